/*
 * Checks how links and documents are handed to the desktop's programs, and what the user is told
 * when that fails. One fixture puts recording scripts ahead of the real commands in PATH, so that
 * a test can compare the exact arguments of the runs. The other builds a private home for the real
 * xdg-open and collects the failures that arrive later through the reporter. Refusals come back at
 * once as false with a message, whereas a handler's own failure follows a call that returned true.
 * Programs run on their own, so the tests poll or wait with a time limit before comparing.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/system/OuvertureShell.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Stand-ins of xdg-open and lp placed first in PATH: each run writes its name
// and its arguments, one per line, into a file of its own.
class OuvertureShell : public testing::Test {
 protected:
  void SetUp() override {
    bin_ = nvtest::FreshFolder("faux-programmes");
    sorties_ = nvtest::FreshFolder("sorties");
    for (const char* nom : {"xdg-open", "lp"}) {
      fs::path p = bin_ / nom;
      // The shell's process number gives each run a file of its own. The text goes to a .tmp file
      // that is renamed when complete, so a reader that skips .tmp does not see half an output.
      // The brackets around each argument show where it begins and ends, spaces included.
      std::ofstream(p) << "#!/bin/sh\n"
                          "f=\"$NV_TEST_SORTIES/$$\"\n"
                          "{ basename \"$0\"; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } > \"$f.tmp\"\n"
                          "mv \"$f.tmp\" \"$f\"\n";
      fs::permissions(p, fs::perms::owner_all);
    }
    const char* path = getenv("PATH");
    savedPath_ = path ? path : "";
    // The folder is put in front of the old PATH, not in its place: the scripts themselves still
    // need basename and mv.
    setenv("PATH", (bin_.string() + ":" + savedPath_).c_str(), 1);
    setenv("NV_TEST_SORTIES", sorties_.c_str(), 1);
  }
  void TearDown() override { setenv("PATH", savedPath_.c_str(), 1); }

  // The runs' outputs once `n` of them are complete (waits at most a minute).
  std::multiset<std::string> Sorties(size_t n) {
    // A multiset, because runs started one after the other may finish in another order, and two
    // identical outputs must count as two.
    std::multiset<std::string> r;
    for (int i = 0; i < 600; ++i) {
      // Each pass reads the whole folder again, so what the previous pass found has to go or it
      // would be counted twice.
      r.clear();
      for (const auto& e : fs::directory_iterator(sorties_)) {
        if (e.path().extension() == ".tmp") continue;
        std::ifstream in(e.path());
        std::stringstream s;
        s << in.rdbuf();
        r.insert(s.str());
      }
      if (r.size() >= n) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // When time runs out the outputs found so far are returned, and the caller's comparison then
    // shows which are missing.
    return r;
  }

  fs::path bin_, sorties_;
  std::string savedPath_;
};

}  // namespace

TEST_F(OuvertureShell, OpensOnlyWebLinksTrimmedAndWithoutAShell) {
  // Filled beforehand, so that the empty message checked below proves that a successful call
  // clears it.
  String message = u"x";
  // Only the blanks at both ends are removed. The inner space, the semicolon, $HOME and the
  // backquotes must reach the program unchanged within a single argument; a shell in between would
  // have split or expanded them.
  EXPECT_TRUE(OuvrirLienInternet(u"  \thttps://exemple.fr/a b;echo $HOME&x=`id`  \r\n", &message));
  EXPECT_EQ(message, u"");
  EXPECT_TRUE(OuvrirLienInternet(u"mailto:jean.dupont@exemple.fr"));
  // The scheme is recognised in any case, and the link is passed on as typed, as the list at the
  // end shows.
  EXPECT_TRUE(OuvrirLienInternet(u"HTTP://EXEMPLE.FR"));
  // A host name without a scheme is a web address.
  EXPECT_TRUE(OuvrirLienInternet(u" exemple.org ", &message));
  EXPECT_EQ(message, u"");
  EXPECT_TRUE(OuvrirLienInternet(u"www.exemple.fr/page?a=b:c"));

  // A refused scheme stays refused (nothing is put in front of it), and a path
  // or an option is not taken for a host name.
  for (const char16_t* refuse :
       {u"file:///etc/passwd", u"javascript:alert(1)", u"JavaScript:alert(1)", u"ms-settings:typing", u"http://",
        u"-x http://exemple.fr", u"httpx://y", u"C:\\Windows\\notepad.exe", u"/etc/passwd", u"\\\\serveur\\partage",
        u"./exemple.org", u"data:text/html,x", u"vbscript:x"}) {
    SCOPED_TRACE(ToUtf8(refuse));
    EXPECT_FALSE(OuvrirLienInternet(refuse, &message));
    String attendu = u"Le lien \"";
    attendu.append(refuse).append(
        u"\" n'a pas été ouvert : seuls les liens web (http, https) et les adresses de messagerie (mailto) peuvent "
        u"être ouverts.");
    EXPECT_EQ(message, attendu);
  }
  // A line break inside the link is refused with a message of its own, while those at the ends are
  // trimmed as blanks.
  EXPECT_FALSE(OuvrirLienInternet(u"https://exemple.fr/\nSet-Cookie: x", &message));
  EXPECT_NE(message.find(u"caractères de contrôle"), String::npos);
  message = String(1, u'x');
  EXPECT_FALSE(OuvrirLienInternet(u" \t\r\n ", &message));  // blank: nothing happens
  EXPECT_EQ(message, u"");

  // Five calls above succeeded, hence five runs. A refused link that had been launched and
  // recorded by then would make the sets differ.
  EXPECT_EQ(Sorties(5), (std::multiset<std::string>{
                            "xdg-open\n[https://exemple.fr/a b;echo $HOME&x=`id`]\n",
                            "xdg-open\n[mailto:jean.dupont@exemple.fr]\n",
                            "xdg-open\n[HTTP://EXEMPLE.FR]\n",
                            "xdg-open\n[http://exemple.org]\n",
                            "xdg-open\n[http://www.exemple.fr/page?a=b:c]\n",
                        }));
}

TEST_F(OuvertureShell, OpensDocumentsByVerb) {
  // The space in the name shows that the path travels as one argument.
  fs::path doc = nvtest::FreshFolder("documents") / "rapport final.pdf";
  std::ofstream(doc) << "%PDF";
  String chemin = FromUtf8(doc.string());
  String message;
  EXPECT_TRUE(OuvrirDocument(chemin));
  // The print verb goes to lp, with -- before the path so that a file name starting with a dash is
  // not read as an option.
  EXPECT_TRUE(OuvrirDocument(chemin, u"print", &message));
  EXPECT_TRUE(OuvrirDocument(u"https://exemple.fr", u""));
  // A verb that is not supported is refused even though the document exists, with the text for a
  // missing file association.
  EXPECT_FALSE(OuvrirDocument(chemin, u"runas", &message));
  EXPECT_EQ(message, u"\"" + chemin +
                         u"\" n'a pas pu être ouvert : Aucune application n'est associée au fichier spécifié pour "
                         u"cette opération.");
  EXPECT_FALSE(OuvrirDocument(chemin + u".absent", u"", &message));
  EXPECT_NE(message.find(u"Le fichier spécifié est introuvable."), String::npos);
  // A Windows path and a file: address are both refused, so neither adds a run to the three
  // expected below.
  EXPECT_FALSE(OuvrirDocument(u"C:\\Documents\\x.pdf"));
  EXPECT_FALSE(OuvrirDocument(u"file:///etc/passwd"));

  EXPECT_EQ(Sorties(3), (std::multiset<std::string>{
                            "xdg-open\n[" + doc.string() + "]\n",
                            "lp\n[--]\n[" + doc.string() + "]\n",
                            "xdg-open\n[https://exemple.fr]\n",
                        }));
}

TEST_F(OuvertureShell, AMissingHandlerIsReported) {
  setenv("PATH", nvtest::FreshFolder("vide").c_str(), 1);
  String message;
  EXPECT_FALSE(OuvrirLienInternet(u"https://exemple.fr", &message));
  // What failed and what to install, not the code of a missing file.
  EXPECT_EQ(message, u"\"https://exemple.fr\" n'a pas pu être ouvert : aucun programme du bureau n'ouvre les liens et "
                     u"les fichiers sur ce poste (la commande « xdg-open » est introuvable). Installez le paquet "
                     u"« xdg-utils » (sudo apt install xdg-utils), puis recommencez.");
}

namespace {

// The desktop as xdg-open (the real one, /usr/bin/xdg-open) finds it under a
// home of the test's own: no desktop environment, and either no program at
// all for links, files and folders ("aucun"), or, for each kind, a desktop
// entry whose program notes what it was given and fails ("en échec"). The
// failures the opener says are collected from its reporter.
class BureauSansProgramme : public testing::Test {
 protected:
  void SetUp() override {
    const fs::path racine = nvtest::FreshFolder("bureau");
    const fs::path maison = racine / "maison", donnees = maison / ".local" / "share";
    notes_ = racine / "notes";
    fs::create_directories(maison / ".config");
    fs::create_directories(donnees / "applications");
    fs::create_directories(racine / "systeme");
    // An empty mailcap, named by MAILCAPS below, leaves no entry to fall back on.
    std::ofstream(racine / "mailcap") << "";
    const fs::path programme = racine / "programme-en-echec";
    // Appends its first argument to the notes and then exits with 1, so a test can tell that the
    // program was really reached and that it failed.
    std::ofstream(programme) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << notes_.string() << "'\nexit 1\n";
    fs::permissions(programme, fs::perms::owner_all);
    // The entry declares no MimeType, so it is not offered for any kind of file until
    // mimeapps.list names it.
    std::ofstream(donnees / "applications" / "echec-norvane.desktop")
        << "[Desktop Entry]\nType=Application\nName=Echec\nExec=" << programme.string() << " %u\n";
    // Only the path is kept here. The file stays absent until ProgrammesEnEchec writes it, which
    // is the state with no program chosen.
    mimeapps_ = maison / ".config" / "mimeapps.list";
    for (const auto& [nom, valeur] :
         std::vector<std::pair<const char*, std::string>>{{"HOME", maison.string()},
                                                          {"XDG_CONFIG_HOME", (maison / ".config").string()},
                                                          {"XDG_DATA_HOME", donnees.string()},
                                                          {"XDG_CONFIG_DIRS", (racine / "systeme").string()},
                                                          {"XDG_DATA_DIRS", (racine / "systeme").string()},
                                                          {"XDG_CURRENT_DESKTOP", "X-Generic"},
                                                          {"DISPLAY", ":0"},
                                                          {"BROWSER", "false"},
                                                          {"MAILCAPS", (racine / "mailcap").string()}})
      variables_.push_back(std::make_unique<nvtest::VariableEnvironnementEssai>(nom, valeur));
    // The reporter can be called while the test waits in Message, hence the lock and the
    // notification. It captures this fixture, so it must be withdrawn before the fixture's members
    // go.
    ancien_ = DefinirSignalementOuverture([this](const String& m) {
      std::lock_guard verrou(verrou_);
      messages_.push_back(m);
      arrive_.notify_all();
    });
  }
  void TearDown() override {
    // The previous reporter comes back first, so that a late failure is not sent to a fixture
    // being taken down.
    DefinirSignalementOuverture(ancien_);
    // This variable was set on top of the XDG_DATA_DIRS in variables_, so it is released before
    // them; they then go in reverse order of their creation.
    donneesSysteme_.reset();
    while (!variables_.empty()) variables_.pop_back();
  }

  // The programs chosen for links, PDF files and folders fail (the system's
  // kinds of file known again: a PDF is told from its content).
  void ProgrammesEnEchec() {
    // Made once, even when several cases of a test ask for the failing programs. Writing the list
    // again below just replaces it with the same text.
    if (!donneesSysteme_)
      donneesSysteme_ = std::make_unique<nvtest::VariableEnvironnementEssai>("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
    std::ofstream(mimeapps_) << "[Default Applications]\nx-scheme-handler/https=echec-norvane.desktop\n"
                                "application/pdf=echec-norvane.desktop\ninode/directory=echec-norvane.desktop\n";
  }
  // The next failure said (waits at most a minute).
  String Message() {
    std::unique_lock verrou(verrou_);
    // The condition is tested under the lock before sleeping, so a failure that arrived before
    // this call is found at once and a spurious wake-up goes back to waiting.
    arrive_.wait_for(verrou, std::chrono::minutes(1), [&] { return !messages_.empty(); });
    // A marker in place of a message makes the caller's comparison fail readably instead of
    // blocking the test for good.
    if (messages_.empty()) return u"(rien)";
    String m = messages_.front();
    // Messages leave in order of arrival, and taking one out makes the next call wait for the
    // following failure.
    messages_.erase(messages_.begin());
    return m;
  }
  std::string Notes() { return nvtest::ContenuFichier(notes_); }

  fs::path notes_, mimeapps_;
  std::vector<std::unique_ptr<nvtest::VariableEnvironnementEssai>> variables_;
  std::unique_ptr<nvtest::VariableEnvironnementEssai> donneesSysteme_;
  TSignalementOuverture ancien_;
  // Guards messages_, which the reporter fills and the tests read.
  std::mutex verrou_;
  std::condition_variable arrive_;
  std::vector<String> messages_;
};

}  // namespace

TEST_F(BureauSansProgramme, UnLienUnFichierOuUnDossierQueLeBureauNOuvrePasEstDitEnMots) {
  const fs::path documents = nvtest::FreshFolder("documents");
  const fs::path lettre = documents / "lettre code PIN.pdf";
  std::ofstream(lettre) << "%PDF-1.4\n";
  // The folder ends with a slash here, as the expected messages show it; the notes checked at the
  // end keep that slash too.
  const String dossier = FromUtf8(documents.string()) + u"/";
  const String fichier = FromUtf8(lettre.string());
  struct Cas {
    bool programmes;
    std::function<bool(String*)> ouvrir;
    String attendu;
  };
  // The cases without programs must come first: once ProgrammesEnEchec has run, nothing in the
  // loop goes back to a desktop without handlers.
  const std::vector<Cas> cas = {
      {false, [](String* m) { return OuvrirLienInternet(u"https://exemple.fr/aide", m); },
       u"Le lien « https://exemple.fr/aide » n'a pas pu être ouvert : aucun navigateur web n'est installé ou choisi "
       u"sur ce poste. Installez-en un (par exemple : sudo apt install firefox-esr) ou choisissez celui du bureau, "
       u"puis recommencez ; l'adresse peut aussi être copiée dans un navigateur."},
      {false, [&](String* m) { return OuvrirDocument(fichier, u"open", m); },
       u"Le fichier « " + fichier + u" » n'a pas pu être ouvert : aucun programme de ce poste n'ouvre ce type de "
       u"fichier. Installez-en un (pour un PDF, par exemple : sudo apt install evince) ou ouvrez le fichier avec le "
       u"programme de votre choix. Il se trouve dans le dossier « " + dossier + u" »."},
      {false, [&](String* m) { return OuvrirDocument(dossier, u"explore", m); },
       u"Le dossier « " + dossier + u" » n'a pas pu être ouvert : aucun gestionnaire de fichiers n'est installé ou "
       u"choisi sur ce poste. Installez-en un (par exemple : sudo apt install pcmanfm) ou ouvrez ce dossier depuis "
       u"un terminal."},
      {true, [](String* m) { return OuvrirLienInternet(u"https://exemple.fr/aide", m); },
       u"Le lien « https://exemple.fr/aide » n'a pas pu être ouvert : le navigateur web choisi sur ce poste s'est "
       u"arrêté en échec. Choisissez-en un autre pour le bureau, puis recommencez ; l'adresse peut aussi être "
       u"copiée dans un navigateur."},
      {true, [&](String* m) { return OuvrirDocument(fichier, u"", m); },
       u"Le fichier « " + fichier + u" » n'a pas pu être ouvert : le programme choisi sur ce poste pour ce type de "
       u"fichier s'est arrêté en échec. Ouvrez le fichier avec un autre programme, ou choisissez-en un autre pour ce "
       u"type de fichier. Il se trouve dans le dossier « " + dossier + u" »."},
      {true, [&](String* m) { return OuvrirDocument(dossier, u"open", m); },
       u"Le dossier « " + dossier + u" » n'a pas pu être ouvert : le gestionnaire de fichiers choisi sur ce poste "
       u"s'est arrêté en échec. Ouvrez ce dossier avec un autre programme ou depuis un terminal."},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(ToUtf8(c.attendu));
    if (c.programmes) ProgrammesEnEchec();
    // Handed over: the handler's own failure comes later, in words.
    String message = u"x";
    // True means that the opener was started, not that the document was shown, so the message
    // stays empty at this point.
    EXPECT_TRUE(c.ouvrir(&message));
    EXPECT_EQ(message, u"");
    // Waiting for the failure before the next case pairs each message with its call and keeps the
    // notes in the order of the cases.
    const String dit = Message();
    EXPECT_EQ(dit, c.attendu);
    EXPECT_EQ(dit.find_first_of(u"0123456789"), c.attendu.find_first_of(u"0123456789"));
  }
  // The programs that failed were given the link, the file and the folder.
  EXPECT_EQ(Notes(), "https://exemple.fr/aide\n" + lettre.string() + "\n" + documents.string() + "/\n");
}

// A handler that opens what it is given says nothing: the one failure said
// after it is the next link's, whose handler fails.
TEST_F(BureauSansProgramme, UnProgrammeQuiOuvreNeDitRien) {
  const fs::path racine = nvtest::FreshFolder("navigateur");
  const fs::path programme = racine / "navigateur";
  // Records its argument like the failing program, but ends with the status of printf, so a
  // successful write counts as a successful opening.
  std::ofstream(programme) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << (racine / "ouverts").string() << "'\n";
  fs::permissions(programme, fs::perms::owner_all);
  {
    // Stands in for the fixture's failing BROWSER within this block only; the link opened after
    // the block is expected to fail again.
    nvtest::VariableEnvironnementEssai navigateur("BROWSER", programme.string());
    EXPECT_TRUE(OuvrirLienInternet(u"https://exemple.fr/"));
    // Waits until the browser has left its note, so that the second link is not opened before the
    // first has been handled.
    for (int i = 0; i < 600 && nvtest::ContenuFichier(racine / "ouverts").empty(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(nvtest::ContenuFichier(racine / "ouverts"), "https://exemple.fr/\n");
  }
  EXPECT_TRUE(OuvrirLienInternet(u"https://exemple.fr/echec"));
  // A search backwards from position 0 can match only at the very start, so this tests the
  // beginning of the message. Had the first link reported a failure, its message would have come
  // out here instead.
  EXPECT_EQ(Message().rfind(u"Le lien « https://exemple.fr/echec » n'a pas pu être ouvert", 0), 0u);
  std::lock_guard verrou(verrou_);
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(messages_.empty()) << ToUtf8(messages_.front());
}

// The print command's failure, and a desktop without it, said in words.
TEST(OuvertureShellImpression, UneImpressionQuiEchoueDitOuEstLeFichier) {
  // The last argument is a wait status, with the exit code in the second byte: 1 << 8 is 256, exit
  // code 1, and 2 << 8 is 512, exit code 2, which xdg-open uses for a file that does not exist.
  // The folder named in the text is the path up to its last slash, so /tmp/a/lettre.pdf gives
  // /tmp/a/.
  EXPECT_EQ(MessageOuvertureEchouee(TGenreOuverture::Impression, u"/tmp/a/lettre.pdf", 1 << 8),
            u"Le fichier « /tmp/a/lettre.pdf » n'a pas pu être imprimé : la commande d'impression du poste (lp) a "
            u"échoué. Vérifiez qu'une imprimante par défaut est installée (lpstat -d), ou imprimez le fichier depuis "
            u"le programme de votre choix. Il se trouve dans le dossier « /tmp/a/ ».");
  // A file gone before its handler looked: said so, with where it was.
  EXPECT_EQ(MessageOuvertureEchouee(TGenreOuverture::Fichier, u"/tmp/a/lettre.pdf", 2 << 8),
            u"Le fichier « /tmp/a/lettre.pdf » n'a pas pu être ouvert : il n'existe plus dans le dossier « /tmp/a/ ».");
}
