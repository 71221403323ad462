// The Windows-administration request: its arguments, the checks of the
// elevated side, and the launcher's two ways (an elevated copy through the
// elevation program, or this process).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "application/information/InfosVersionExecutable.h"
#include "application/winservices/ImplParametresServiceNT.h"
#include "console/elevation/AdministrationWindows.h"
#include "dialogs/application/ValidationRequeteAdminWindows.h"
#include "foundation/system/InfosSysteme.h"
#include "tests/console/elevation/ElevationEssai.h"
#include "platform/forms/core/Messages.h"
#include "platform/forms/qt/InputState.h"
#include "tests/support/TestSupport.h"

namespace {

using essai_elevation::ArgumentsNotes;
using essai_elevation::ProgrammeElevationEssai;

// Takes the place of the executor that carries out a request in this process: Noter only keeps a
// copy. The members are static because the executor is registered as a plain function pointer, so
// the list outlives each test and has to be cleared.
struct ExecutionsEnProcessus {
  static inline std::vector<TypeParamConfigAdminWindows> Requetes;
  static void Noter(TComponent*, const TypeParamConfigAdminWindows& r, ISessionsClientsHttp*, IAttente*) {
    Requetes.push_back(r);
  }
};

// Lets both ways of the launcher leave a trace: a run in this process adds to Requetes, a run
// through the trial elevation program leaves the arguments it got in the test's folder. The tests
// read one trace and check that the other is missing.
class AdministrationWindowsLanceur : public ::testing::Test {
 protected:
  void SetUp() override {
    ExecutionsEnProcessus::Requetes.clear();
    EnregistrerExecuteurAdministrationWindows(&ExecutionsEnProcessus::Noter);
  }
  // The executor and the elevation settings belong to the process, not to the fixture: left in
  // place, they would decide the way taken by the tests that follow.
  void TearDown() override {
    EnregistrerExecuteurAdministrationWindows(nullptr);
    DefinirElevationAdministrationWindows({});
  }
  // Chooses the way the launcher takes: estAdministrateur answers the identity question, programme
  // is what gets run to elevate. A null estAdministrateur leaves the question to the real identity
  // of the process.
  void Elever(const std::filesystem::path& programme, bool (*estAdministrateur)()) {
    TypeElevationAdministrationWindows e;
    e.EstAdministrateur = estAdministrateur;
    e.ProgrammeElevation = FromUtf8(programme.string());
    e.ProgrammeAElever = u"/opt/norvane/console";
    DefinirElevationAdministrationWindows(e);
  }
  static bool Jamais() { return false; }
  static bool Toujours() { return true; }
};

// Values a shell or a command-line splitter would have cut or read.
TypeParamConfigAdminWindows RequeteDifficile() {
  // The semicolon, which separates the fields of the request's text, sits in Titre, DossierConfig
  // and a dependency; the backslash in DossierConfig and the other dependency; double quotes in
  // Titre, UrlAReserver and Executable.
  TypeParamConfigAdminWindows r;
  r.Titre = u"Titre \"entre guillemets\" ; $(id) `id` 'a'";
  r.DossierConfig = u"/données/a b\\c;d";
  r.UrlAReserver = u"http://+:80/a\"b/";
  r.ServiceWindows.Action = GASW_CreationDemarrage;
  r.ServiceWindows.Executable = u"/opt/norvane/svc \"x\".exe";
  r.ServiceWindows.Dependances = {u"a;b", u"c\\d"};
  return r;
}

// Compares the texts the requests turn into, the same form that travels to the elevated copy, so a
// field left out of that text would go unnoticed here.
bool MemesRequetes(const TypeParamConfigAdminWindows& a, const TypeParamConfigAdminWindows& b) {
  return static_cast<String>(a) == static_cast<String>(b);
}

// Keys and buttons held as the last input events left them, released at the end.
class TouchesTenues {
 public:
  explicit TouchesTenues(std::vector<int> ATouches) : FTouches(std::move(ATouches)) {
    for (int t : FTouches) forms::qt::SetKeyDown(t, true);
  }
  ~TouchesTenues() {
    for (int t : FTouches) forms::qt::SetKeyDown(t, false);
  }
  TouchesTenues(const TouchesTenues&) = delete;
  TouchesTenues& operator=(const TouchesTenues&) = delete;

 private:
  std::vector<int> FTouches;
};

}  // namespace

TEST(AdministrationWindows, SeulsShiftEtCtrlTenusForcentLesDeuxPages) {
  using namespace forms;
  struct Cas {
    const char* Nom;
    std::vector<int> Touches;
    bool Force;
  };
  const Cas cas[] = {
      {"rien", {}, false},
      {"Shift", {VK_SHIFT}, false},
      {"Ctrl", {VK_CONTROL}, false},
      {"Shift+Ctrl", {VK_SHIFT, VK_CONTROL}, true},
      {"Shift+Ctrl+Alt", {VK_SHIFT, VK_CONTROL, VK_MENU}, false},
      {"Shift+Ctrl+Windows gauche", {VK_SHIFT, VK_CONTROL, VK_LWIN}, false},
      {"Shift+Ctrl+Windows droite", {VK_SHIFT, VK_CONTROL, 0x5C}, false},
      {"Shift+Ctrl+bouton gauche", {VK_SHIFT, VK_CONTROL, VK_LBUTTON}, false},
      {"Shift+Ctrl+bouton droit", {VK_SHIFT, VK_CONTROL, VK_RBUTTON}, false},
      {"Shift+Ctrl+bouton du milieu", {VK_SHIFT, VK_CONTROL, VK_MBUTTON}, false},
      {"Shift+Ctrl+lettre", {VK_SHIFT, VK_CONTROL, 'A'}, true},
  };
  for (const Cas& c : cas) {
    // Lives for one turn of the loop: the keys of a case are up before the next begins, or "Shift"
    // then "Ctrl" would add up to the pair.
    TouchesTenues tenues(c.Touches);
    EXPECT_EQ(ShiftCtrlSeulsEnfonces(), c.Force) << c.Nom;
  }
}

TEST(AdministrationWindows, LaRequeteVoyageEnUnSeulArgumentApresLeMotCle) {
  TypeParamConfigAdminWindows vide;
  vide.Affichages = {cawServeurHttp, cawServices};
  const std::vector<String> a = ArgumentsAdministrationWindows(vide);
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0], u"CONFIG_ADMIN_WINDOWS");
  // The whole text is pinned, not just read back: the two sides of the elevation are separate
  // processes that meet through this format. A change in the fields or their order shows here even
  // if writing and reading still agree.
  EXPECT_EQ(a[1], u"CAW3;0;0;03;;0;;0;;;;GASW_Aucune;;;;;;;;;");
  EXPECT_TRUE(MemesRequetes(TypeParamConfigAdminWindows::Depuis(a[1]), vide));

  const TypeParamConfigAdminWindows difficile = RequeteDifficile();
  const std::vector<String> b = ArgumentsAdministrationWindows(difficile);
  ASSERT_EQ(b.size(), 2u);
  // Read back field by field, as the separators sit inside the values: the dependency "a;b" must
  // come back as one entry, not two.
  const TypeParamConfigAdminWindows relue = TypeParamConfigAdminWindows::Depuis(b[1]);
  EXPECT_EQ(relue.Titre, difficile.Titre);
  EXPECT_EQ(relue.DossierConfig, difficile.DossierConfig);
  EXPECT_EQ(relue.ServiceWindows.Executable, difficile.ServiceWindows.Executable);
  EXPECT_EQ(relue.ServiceWindows.Dependances, difficile.ServiceWindows.Dependances);
}

// A refusal is an exception. The executable must be below the program's folder, not the folder
// itself, while DossierConfig may be the data folder or anything below it. The target need not
// exist: "Config/Neuf" is accepted though nothing creates it.
TEST(AdministrationWindows, LeCoteEleveRefuseCeQuiSortDuProgrammeOuDesDonnees) {
  const std::filesystem::path racine = nvtest::FreshFolder("validation");
  const std::filesystem::path programme = racine / "programme", donnees = racine / "donnees";
  std::filesystem::create_directories(programme / "bin");
  std::filesystem::create_directories(donnees / "Config");
  // With these links, a path that begins with the right folder leads elsewhere:
  // programme/lien/passwd is /etc/passwd. Comparing the texts alone would accept it.
  std::filesystem::create_directory_symlink("/etc", programme / "lien");
  std::filesystem::create_directory_symlink("/etc", donnees / "lien");
  const String p = FromUtf8(programme.string()), d = FromUtf8(donnees.string());
  struct Cas {
    const char* Nom;
    TypeGenreActionServiceWindows Action;
    String Executable;
    String Dossier;
    // From programme/bin, "../../donnees/x" climbs to racine and goes down into donnees, so it is
    // refused although its text begins with the program's folder. The neighbour "donnees2" begins
    // with the letters of "donnees" without being under it. A removal is not checked on its
    // executable: /bin/sh passes.
    bool Accepte;
  } cas[] = {
      {"exécutable du programme", GASW_Creation, p + u"/bin/svc", u"", true},
      {"exécutable à démarrer", GASW_CreationDemarrage, p + u"/svc", u"", true},
      {"exécutable du système", GASW_Creation, u"/bin/sh", u"", false},
      {"remontée par ..", GASW_CreationDemarrage, p + u"/bin/../../donnees/x", u"", false},
      {"lien vers ailleurs", GASW_Creation, p + u"/lien/passwd", u"", false},
      {"chemin relatif", GASW_Creation, u"bin/svc", u"", false},
      {"le dossier du programme", GASW_Creation, p, u"", false},
      {"installation sans exécutable", GASW_Creation, u"", u"", false},
      {"suppression sans exécutable", GASW_Suppression, u"/bin/sh", u"", true},
      {"dossier des données", GASW_Aucune, u"", d + u"/Config/Neuf", true},
      {"la racine des données", GASW_Aucune, u"", d, true},
      {"dossier du système", GASW_Aucune, u"", u"/etc", false},
      {"dossier voisin", GASW_Aucune, u"", d + u"2", false},
      {"dossier par un lien", GASW_Aucune, u"", d + u"/lien", false},
      {"dossier par ..", GASW_Aucune, u"", d + u"/../programme", false},
  };
  for (const Cas& c : cas) {
    TypeParamConfigAdminWindows r;
    r.ServiceWindows.Action = c.Action;
    r.ServiceWindows.Executable = c.Executable;
    r.DossierConfig = c.Dossier;
    // MessageLeve gives the message of the exception raised, or "(rien)" when there was none.
    const String leve = nvtest::MessageLeve([&] { ValiderRequeteAdministrationWindows(r, p, d); });
    if (c.Accepte) {
      EXPECT_EQ(leve, u"(rien)") << c.Nom;
    } else if (c.Dossier.empty()) {
      // A refused case fills at most one of the two paths, so an empty Dossier means that the
      // executable's message is expected. A missing executable gives that message with nothing
      // between the quotes.
      EXPECT_EQ(leve, u"L'exécutable du service Windows \"" + c.Executable +
                          u"\" doit se trouver dans le dossier du programme \"" + p + u"\".")
          << c.Nom;
    } else {
      EXPECT_EQ(leve, u"Le dossier \"" + c.Dossier + u"\" doit se trouver dans le dossier des données \"" + d +
                          u"\".")
          << c.Nom;
    }
  }
}

TEST_F(AdministrationWindowsLanceur, UnUtilisateurOrdinaireRelanceLeProgrammeParLElevation) {
  const std::filesystem::path dossier = nvtest::FreshFolder("elevation");
  Elever(ProgrammeElevationEssai(dossier, 0), &Jamais);
  const TypeParamConfigAdminWindows r = RequeteDifficile();
  LancerAdministrationWindows(nullptr, r, nullptr);
  const std::vector<std::string> a = ArgumentsNotes(dossier);
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[0], "/opt/norvane/console");
  EXPECT_EQ(a[1], "CONFIG_ADMIN_WINDOWS");
  EXPECT_EQ(a[2], ToUtf8(static_cast<String>(r)));
  EXPECT_TRUE(ExecutionsEnProcessus::Requetes.empty());
}

TEST_F(AdministrationWindowsLanceur, UneElevationRefuseeOuImpossibleSeFaitDansCeProcessus) {
  const std::filesystem::path dossier = nvtest::FreshFolder("refus");
  TypeParamConfigAdminWindows r;
  r.UrlAReserver = u"http://+:8080/essai/";
  // Either code from the elevation program makes the launcher fall back on this process, once and
  // with the same request.
  for (int code : {126, 127}) {
    // SetUp clears the list once per test; each turn needs it empty for its count of 1.
    ExecutionsEnProcessus::Requetes.clear();
    Elever(ProgrammeElevationEssai(dossier, code), &Jamais);
    LancerAdministrationWindows(nullptr, r, nullptr);
    ASSERT_EQ(ExecutionsEnProcessus::Requetes.size(), 1u) << code;
    EXPECT_TRUE(MemesRequetes(ExecutionsEnProcessus::Requetes[0], r));
  }
  ExecutionsEnProcessus::Requetes.clear();
  // Nothing creates a file of this name, so the program cannot even be started; the fallback is
  // the same.
  Elever(dossier / "absent", &Jamais);
  LancerAdministrationWindows(nullptr, r, nullptr);
  EXPECT_EQ(ExecutionsEnProcessus::Requetes.size(), 1u);
}

TEST_F(AdministrationWindowsLanceur, UnAdministrateurLExecuteDansCeProcessusSansElevation) {
  const std::filesystem::path dossier = nvtest::FreshFolder("administrateur");
  Elever(ProgrammeElevationEssai(dossier, 0), &Toujours);
  TypeParamConfigAdminWindows r;
  r.Affichages = {cawServices};
  LancerAdministrationWindows(nullptr, r, nullptr);
  // The trial program would have left this file, so its absence shows that no elevation was tried.
  EXPECT_FALSE(std::filesystem::exists(dossier / "arguments"));
  ASSERT_EQ(ExecutionsEnProcessus::Requetes.size(), 1u);
  EXPECT_TRUE(MemesRequetes(ExecutionsEnProcessus::Requetes[0], r));
}

TEST_F(AdministrationWindowsLanceur, ShiftEtCtrlTenusAuLancementMontrentLesDeuxPages) {
  TypeParamConfigAdminWindows r;
  r.Titre = u"Services";
  r.Affichages = {cawServices};
  TypeParamConfigAdminWindows attendue = r;
  attendue.Affichages = {cawServeurHttp, cawServices};

  // In this process (an administrator).
  const std::filesystem::path dossier = nvtest::FreshFolder("shift-ctrl");
  Elever(ProgrammeElevationEssai(dossier, 0), &Toujours);
  {
    // The keys have to be down during the call itself; the block lets them up before the next
    // launch.
    TouchesTenues tenues({forms::VK_SHIFT, forms::VK_CONTROL});
    LancerAdministrationWindows(nullptr, r, nullptr);
  }
  ASSERT_EQ(ExecutionsEnProcessus::Requetes.size(), 1u);
  EXPECT_TRUE(MemesRequetes(ExecutionsEnProcessus::Requetes[0], attendue));
  // With Alt too, or with nothing held, the request stays as asked.
  {
    TouchesTenues tenues({forms::VK_SHIFT, forms::VK_CONTROL, forms::VK_MENU});
    LancerAdministrationWindows(nullptr, r, nullptr);
  }
  LancerAdministrationWindows(nullptr, r, nullptr);
  // The list was not cleared since the first launch: index 0 is that one, 1 the launch with Alt, 2
  // the launch with no key held.
  ASSERT_EQ(ExecutionsEnProcessus::Requetes.size(), 3u);
  EXPECT_TRUE(MemesRequetes(ExecutionsEnProcessus::Requetes[1], r));
  EXPECT_TRUE(MemesRequetes(ExecutionsEnProcessus::Requetes[2], r));

  // Through the elevation: the elevated copy gets both pages in its argument.
  ExecutionsEnProcessus::Requetes.clear();
  Elever(ProgrammeElevationEssai(dossier, 0), &Jamais);
  {
    TouchesTenues tenues({forms::VK_SHIFT, forms::VK_CONTROL});
    LancerAdministrationWindows(nullptr, r, nullptr);
  }
  const std::vector<std::string> a = ArgumentsNotes(dossier);
  ASSERT_EQ(a.size(), 3u);
  EXPECT_EQ(a[2], ToUtf8(static_cast<String>(attendue)));
  // Shows that the two texts differ: if Affichages were missing from the text, the line above
  // would pass and prove nothing.
  EXPECT_NE(a[2], ToUtf8(static_cast<String>(r)));
  EXPECT_TRUE(ExecutionsEnProcessus::Requetes.empty());
}

// Without a seam on the identity: root runs it here; a process without
// privileges goes through the elevation program.
TEST_F(AdministrationWindowsLanceur, LIdentiteReelleChoisitLeChemin) {
  const std::filesystem::path dossier = nvtest::FreshFolder("identite");
  nvtest::DonnerAUtilisateurSansPrivileges(dossier);
  const std::filesystem::path script = ProgrammeElevationEssai(dossier, 0);
  // Given a second time because the script was written after the first call, and the unprivileged
  // process has to run it.
  nvtest::DonnerAUtilisateurSansPrivileges(dossier);
  Elever(script, nullptr);
  // The checks answer with a text instead of assertions, since a failure noted in another process
  // would not count in this one. An empty text means that they all passed.
  const std::string resultat = nvtest::DansProcessusSansPrivileges([&]() -> std::string {
    if (EstMembreAdministrateurs()) return "administrateur sans privilèges ?";
    TypeParamConfigAdminWindows r;
    r.Titre = u"Sans privilèges";
    LancerAdministrationWindows(nullptr, r, nullptr);
    if (!ExecutionsEnProcessus::Requetes.empty()) return "exécutée dans le processus";
    const std::vector<std::string> a = ArgumentsNotes(dossier);
    if (a.size() != 3 || a[1] != "CONFIG_ADMIN_WINDOWS" || a[2] != ToUtf8(static_cast<String>(r)))
      return "arguments inattendus";
    return "";
  });
  EXPECT_EQ(resultat, "");
  // This process takes the path its own identity gives: here when it is an
  // administrator (root always is), through the elevation program otherwise.
  EXPECT_TRUE(getuid() != 0 || EstMembreAdministrateurs());
  const bool administrateur = EstMembreAdministrateurs();
  TypeParamConfigAdminWindows r;
  r.Titre = u"Ce processus";
  // The unprivileged launch left this file; if it stayed, the existence check below would speak of
  // that launch and fail for an administrator.
  std::filesystem::remove(dossier / "arguments");
  LancerAdministrationWindows(nullptr, r, nullptr);
  EXPECT_EQ(ExecutionsEnProcessus::Requetes.size(), administrateur ? 1u : 0u);
  EXPECT_EQ(std::filesystem::exists(dossier / "arguments"), !administrateur);
}

// CreerServiceWindows checks the path itself and throws before the launcher chooses a way, so
// neither trace is left.
TEST_F(AdministrationWindowsLanceur, UneInstallationSansExecutableEstRefuseeAvantToutLancement) {
  const std::filesystem::path dossier = nvtest::FreshFolder("sansexe");
  Elever(ProgrammeElevationEssai(dossier, 0), &Jamais);
  // The fifth argument, the executable's path, is the empty one that counts here.
  RefPtr<IParametresServicesNT> p = New<TParametresServiceNTStd>(
      nullptr, u"NvEssai", u"Essai", u"", u"", u"", std::vector<String>{}, TypeLoginChiffre{}, TypeMotDePasseChiffre{});
  for (bool demarrer : {false, true}) {
    EXPECT_EQ(nvtest::MessageLeve([&] { CreerServiceWindows(p.get(), u"Essai", false, false, demarrer); }),
              u"Chemin de l'exécutable du service Windows non renseigné");
  }
  EXPECT_FALSE(std::filesystem::exists(dossier / "arguments"));
  EXPECT_TRUE(ExecutionsEnProcessus::Requetes.empty());
}

TEST_F(AdministrationWindowsLanceur, LesPointsDEntreeDesServicesFontLeurRequete) {
  const std::filesystem::path dossier = nvtest::FreshFolder("points");
  // As an administrator, each request comes straight to Noter and can be read field by field,
  // without parsing a text.
  Elever(ProgrammeElevationEssai(dossier, 0), &Toujours);
  RefPtr<IParametresServicesNT> p =
      New<TParametresServiceNTStd>(nullptr, u"NvEssai", u"Essai", u"Description", u"/opt/n/svc", u"-x",
                                   std::vector<String>{u"Dep"}, TypeLoginChiffre{}, TypeMotDePasseChiffre{});
  // The two flags after the application's name become ModeSilencieux and SansMessageReussite: true
  // and false here, false and true in the removal below. The last one asks for a start too, hence
  // GASW_CreationDemarrage.
  CreerServiceWindows(p.get(), u"Appli", true, false, true);
  SupprimerServiceWindows(p.get(), u"Appli", false, true);
  // The calls by name have no parameters object: the name becomes Identifiant, and NomApplication
  // stays empty.
  SupprimerServiceWindowsParNom(u"Nom1", false, false);
  DemarrerServiceWindows(p.get(), u"Appli", false, false);
  DemarrerServiceWindowsParNom(u"Nom2", false, false);
  ArreterServiceWindows(p.get(), u"Appli", false, false);
  ArreterServiceWindowsParNom(u"Nom3", false, false);
  const auto& r = ExecutionsEnProcessus::Requetes;
  ASSERT_EQ(r.size(), 7u);
  // In the order of the calls above, since Noter appends: a call by name leads to the same action
  // as its counterpart with parameters.
  const TypeGenreActionServiceWindows attendues[] = {GASW_CreationDemarrage, GASW_Suppression, GASW_Suppression,
                                                     GASW_Demarrage,         GASW_Demarrage,   GASW_Arret,
                                                     GASW_Arret};
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(r[i].ServiceWindows.Action, attendues[i]) << i;
    EXPECT_EQ(r[i].Titre, u"Gestion des services Windows");
    EXPECT_TRUE(r[i].Affichages.Empty());
    EXPECT_TRUE(r[i].ServiceWindows.CritereTitre.empty());
  }
  EXPECT_TRUE(r[0].ModeSilencieux);
  EXPECT_FALSE(r[0].SansMessageReussite);
  EXPECT_TRUE(r[1].SansMessageReussite);
  EXPECT_EQ(r[0].ServiceWindows.Identifiant, u"NvEssai");
  EXPECT_EQ(r[0].ServiceWindows.Description, u"Description");
  EXPECT_EQ(r[0].ServiceWindows.Executable, u"/opt/n/svc");
  EXPECT_EQ(r[0].ServiceWindows.LigneDeCommande, u"-x");
  EXPECT_EQ(r[0].ServiceWindows.Dependances, std::vector<String>{u"Dep"});
  EXPECT_EQ(r[0].ServiceWindows.NomApplication, u"Appli");
  EXPECT_EQ(r[2].ServiceWindows.Identifiant, u"Nom1");
  EXPECT_TRUE(r[2].ServiceWindows.NomApplication.empty());
  EXPECT_EQ(r[4].ServiceWindows.Identifiant, u"Nom2");
  EXPECT_EQ(r[6].ServiceWindows.Identifiant, u"Nom3");
}
