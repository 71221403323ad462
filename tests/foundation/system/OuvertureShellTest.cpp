#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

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
      std::ofstream(p) << "#!/bin/sh\n"
                          "f=\"$NV_TEST_SORTIES/$$\"\n"
                          "{ basename \"$0\"; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } > \"$f.tmp\"\n"
                          "mv \"$f.tmp\" \"$f\"\n";
      fs::permissions(p, fs::perms::owner_all);
    }
    const char* path = getenv("PATH");
    savedPath_ = path ? path : "";
    setenv("PATH", (bin_.string() + ":" + savedPath_).c_str(), 1);
    setenv("NV_TEST_SORTIES", sorties_.c_str(), 1);
  }
  void TearDown() override { setenv("PATH", savedPath_.c_str(), 1); }

  // The runs' outputs once `n` of them are complete (waits at most a minute).
  std::multiset<std::string> Sorties(size_t n) {
    std::multiset<std::string> r;
    for (int i = 0; i < 600; ++i) {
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
    return r;
  }

  fs::path bin_, sorties_;
  std::string savedPath_;
};

}  // namespace

TEST_F(OuvertureShell, OpensOnlyWebLinksTrimmedAndWithoutAShell) {
  String message = u"x";
  EXPECT_TRUE(OuvrirLienInternet(u"  \thttps://exemple.fr/a b;echo $HOME&x=`id`  \r\n", &message));
  EXPECT_EQ(message, u"");
  EXPECT_TRUE(OuvrirLienInternet(u"mailto:jean.dupont@exemple.fr"));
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
  EXPECT_FALSE(OuvrirLienInternet(u"https://exemple.fr/\nSet-Cookie: x", &message));
  EXPECT_NE(message.find(u"caractères de contrôle"), String::npos);
  message = String(1, u'x');
  EXPECT_FALSE(OuvrirLienInternet(u" \t\r\n ", &message));  // blank: nothing happens
  EXPECT_EQ(message, u"");

  EXPECT_EQ(Sorties(5), (std::multiset<std::string>{
                            "xdg-open\n[https://exemple.fr/a b;echo $HOME&x=`id`]\n",
                            "xdg-open\n[mailto:jean.dupont@exemple.fr]\n",
                            "xdg-open\n[HTTP://EXEMPLE.FR]\n",
                            "xdg-open\n[http://exemple.org]\n",
                            "xdg-open\n[http://www.exemple.fr/page?a=b:c]\n",
                        }));
}

TEST_F(OuvertureShell, OpensDocumentsByVerb) {
  fs::path doc = nvtest::FreshFolder("documents") / "rapport final.pdf";
  std::ofstream(doc) << "%PDF";
  String chemin = FromUtf8(doc.string());
  String message;
  EXPECT_TRUE(OuvrirDocument(chemin));
  EXPECT_TRUE(OuvrirDocument(chemin, u"print", &message));
  EXPECT_TRUE(OuvrirDocument(u"https://exemple.fr", u""));
  EXPECT_FALSE(OuvrirDocument(chemin, u"runas", &message));
  EXPECT_EQ(message, u"\"" + chemin +
                         u"\" n'a pas pu être ouvert : Aucune application n'est associée au fichier spécifié pour "
                         u"cette opération.");
  EXPECT_FALSE(OuvrirDocument(chemin + u".absent", u"", &message));
  EXPECT_NE(message.find(u"Le fichier spécifié est introuvable."), String::npos);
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
