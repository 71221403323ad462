// The entry point: the application object each command line gives, and the
// program file itself run as a person runs it (offscreen, in the test's
// settings root), its exit code and what it leaves behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "administration/discovery/ApplicationInstallationAdminADistance.h"
#include "administration/update/ApplicationAdminServeurPourMaJ.h"
#include "application/information/LigneDeCommande.h"
#include "application/objects/ApplicationFermetureApplicationSoeurs.h"
#include "application/objects/MessageSimple.h"
#include "tests/programme/MessagesRecueillisEssai.h"
#include "dialogs/application/ApplicationConfigAdminWindows.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "programme/ApplicationAdminServeur.h"
#include "programme/PointEntree.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

enum class ModeAttendu { Console, ConfigAdminWindows, MiseAJour, InstallationAdminADistance, FermetureSoeurs };

const char* NomMode(ModeAttendu AMode) {
  switch (AMode) {
    case ModeAttendu::Console: return "console";
    case ModeAttendu::ConfigAdminWindows: return "administration Windows";
    case ModeAttendu::MiseAJour: return "mise à jour";
    case ModeAttendu::InstallationAdminADistance: return "installation de l'administration à distance";
    case ModeAttendu::FermetureSoeurs: return "fermeture des programmes soeurs";
  }
  return "?";
}

bool EstDuMode(TApplicationNorvane* AApplication, ModeAttendu AMode) {
  switch (AMode) {
    case ModeAttendu::Console: return dynamic_cast<TApplicationAdminServiceWebTS*>(AApplication) != nullptr;
    case ModeAttendu::ConfigAdminWindows: return dynamic_cast<TApplicationConfigAdminWindows*>(AApplication) != nullptr;
    case ModeAttendu::MiseAJour: return dynamic_cast<TApplicationAdminServeurPourMaJ*>(AApplication) != nullptr;
    case ModeAttendu::InstallationAdminADistance:
      return dynamic_cast<TApplicationInstallationAdminADistance*>(AApplication) != nullptr;
    case ModeAttendu::FermetureSoeurs:
      return dynamic_cast<TApplicationFermetureApplicationSoeurs*>(AApplication) != nullptr;
  }
  return false;
}

// What a run of the program file gave.
struct Execution {
  int code = -1;         // the exit code, or -1 when it did not end in time (then killed)
  std::string erreurs;   // its standard error
};

// The child's environment: offscreen, its runtime folder in the settings root.
void EnvironnementEnfant() {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const fs::path execution = nvtest::SettingsRoot() / "runtime";
  fs::create_directories(execution);
  fs::permissions(execution, fs::perms::owner_all);
  setenv("XDG_RUNTIME_DIR", execution.c_str(), 1);
}

// A copy of the program file of its own (a link, with the files beside it):
// other tests' consoles are not its siblings.
// `ASans` names the files beside it that the copy lacks (an incomplete
// installation): ".distrib", ".lng" (its language configuration), or the
// language module that configuration names.
std::string ProgrammeAPart(const std::vector<std::string>& ASans = {}) {
  const fs::path dossier = nvtest::FreshFolder("programme");
  const fs::path source(NV_NORVANE_CONSOLE);
  const std::string nom = source.filename().string();
  for (const std::string& fichier : {nom, nom + ".distrib", nom + ".nvres", nom + ".lng",
                                     std::string("console_langues.nvres")}) {
    if (std::find_if(ASans.begin(), ASans.end(), [&](const std::string& s) {
          return fichier == s || fichier == nom + s;
        }) != ASans.end())
      continue;
    const fs::path de = source.parent_path() / fichier;
    const fs::path vers = dossier / fichier;
    std::error_code erreur;
    fs::create_hard_link(de, vers, erreur);
    if (erreur) fs::copy_file(de, vers);
  }
  return (dossier / nom).string();
}

// Runs the program file with these parameters, offscreen, in the test's
// settings root; gives it `ADelai` to end (killed after, code -1). With
// `AAttenteErreur`, it is killed as soon as its standard error holds that text.
Execution Executer(const std::vector<std::string>& AParametres, std::chrono::milliseconds ADelai,
                   const std::string& AAttenteErreur = {}, const std::string& AProgramme = NV_NORVANE_CONSOLE) {
  int tube[2];
  EXPECT_EQ(pipe2(tube, O_CLOEXEC), 0);
  std::vector<std::string> arguments{AProgramme};
  arguments.insert(arguments.end(), AParametres.begin(), AParametres.end());
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(tube[1], 2);
    const int nul = open("/dev/null", O_RDWR);
    dup2(nul, 1);
    EnvironnementEnfant();
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(tube[1]);
  Execution execution;
  const auto fin = std::chrono::steady_clock::now() + ADelai;
  bool termine = false;
  int statut = 0;
  while (std::chrono::steady_clock::now() < fin) {
    pollfd p{tube[0], POLLIN, 0};
    if (poll(&p, 1, 50) > 0) {
      char tampon[1024];
      const ssize_t n = read(tube[0], tampon, sizeof tampon);
      if (n > 0) execution.erreurs.append(tampon, static_cast<size_t>(n));
    }
    if (!AAttenteErreur.empty() && execution.erreurs.find(AAttenteErreur) != std::string::npos) break;
    if (waitpid(pid, &statut, WNOHANG) == pid) {
      termine = true;
      break;
    }
  }
  if (!termine) {
    kill(pid, SIGKILL);
    waitpid(pid, &statut, 0);
  } else if (WIFEXITED(statut)) {
    execution.code = WEXITSTATUS(statut);
  }
  // What is left in the pipe.
  char tampon[1024];
  ssize_t n;
  fcntl(tube[0], F_SETFL, O_NONBLOCK);
  while ((n = read(tube[0], tampon, sizeof tampon)) > 0) execution.erreurs.append(tampon, static_cast<size_t>(n));
  close(tube[0]);
  return execution;
}

// The files of that name under the settings root.
std::vector<fs::path> FichiersNommes(const std::string& ANom) {
  std::vector<fs::path> trouves;
  std::error_code erreur;
  for (auto it = fs::recursive_directory_iterator(nvtest::SettingsRoot(), erreur);
       it != fs::recursive_directory_iterator(); it.increment(erreur)) {
    if (erreur) break;
    if (it->path().filename() == ANom) trouves.push_back(it->path());
  }
  return trouves;
}

std::string Lire(const fs::path& AChemin) {
  std::ifstream flux(AChemin);
  std::stringstream texte;
  texte << flux.rdbuf();
  return texte.str();
}

}  // namespace

TEST(PointEntree, LaLigneDeCommandeChoisitLApplication) {
  struct Cas {
    std::vector<String> parametres;
    ModeAttendu mode;
  };
  const Cas cas[] = {
      {{}, ModeAttendu::Console},
      // The positional commands are compared exactly.
      {{u"config_admin_windows"}, ModeAttendu::Console},
      {{u"Installation_AdminADistance"}, ModeAttendu::Console},
      {{u"CONFIG_ADMIN_WINDOWS"}, ModeAttendu::ConfigAdminWindows},
      {{u"CONFIG_ADMIN_WINDOWS", u"-maj"}, ModeAttendu::ConfigAdminWindows},
      // The switch "maj" comes before the other commands.
      {{u"INSTALLATION_ADMINADISTANCE", u"-maj"}, ModeAttendu::MiseAJour},
      {{u"FERMETUREAPPSOEURS", u"/maj"}, ModeAttendu::MiseAJour},
      {{u"-maj"}, ModeAttendu::MiseAJour},
      // After "--" it counts no more; its case counts.
      {{u"--", u"-maj"}, ModeAttendu::Console},
      {{u"-Maj"}, ModeAttendu::Console},
      {{u"INSTALLATION_ADMINADISTANCE"}, ModeAttendu::InstallationAdminADistance},
      {{u"FERMETUREAPPSOEURS", u"-RechercherUniquement"}, ModeAttendu::FermetureSoeurs},
  };
  for (const Cas& c : cas) {
    std::vector<String> parametres{u"/opt/norvane/norvane-console"};
    parametres.insert(parametres.end(), c.parametres.begin(), c.parametres.end());
    DefinirParametresProcessus(parametres);
    std::string ligne;
    for (const String& p : c.parametres) ligne += " " + ToUtf8(p);
    std::unique_ptr<TApplicationNorvane> application = InstanceApplicationAdminServiceWebTS();
    ASSERT_TRUE(application) << ligne;
    EXPECT_TRUE(EstDuMode(application.get(), c.mode)) << ligne << " : attendu " << NomMode(c.mode);
  }
}

TEST(PointEntree, LaConsoleInterditLesPorts21200Et21201) {
  DefinirParametresProcessus(std::vector<String>{u"/opt/norvane/norvane-console"});
  std::unique_ptr<TApplicationNorvane> application = InstanceApplicationAdminServiceWebTS();
  auto* console = dynamic_cast<TApplicationAdminServiceWebTS*>(application.get());
  ASSERT_NE(console, nullptr);
  EXPECT_EQ(console->PortInterdits(), (std::vector<uint16_t>{21200, 21201}));
}

// ---- The program file itself.

TEST(PointEntree, LInstallationDeLAdministrationADistanceActiveLaListeEtFinitAZero) {
  const Execution execution = Executer({"INSTALLATION_ADMINADISTANCE"}, std::chrono::seconds(60));
  EXPECT_EQ(execution.code, 0) << execution.erreurs;
  // The console's own settings file, named after the program file.
  const std::vector<fs::path> fichiers = FichiersNommes("norvane-console.xcfg");
  ASSERT_EQ(fichiers.size(), 1u);
  EXPECT_NE(Lire(fichiers[0]).find("<ACTIVE>true</ACTIVE>"), std::string::npos) << Lire(fichiers[0]);
  // Not an update run.
  EXPECT_TRUE(FichiersNommes("TracesMaj").empty());
}

TEST(PointEntree, AvecLeCommutateurMajCEstLaMiseAJourQuiTourne) {
  const Execution execution = Executer({"INSTALLATION_ADMINADISTANCE", "-maj"}, std::chrono::seconds(60));
  // No remote server: the run ends at once.
  EXPECT_EQ(execution.code, 0) << execution.erreurs;
  EXPECT_EQ(FichiersNommes("TracesMaj").size(), 1u);
  // The list was not switched on.
  for (const fs::path& f : FichiersNommes("norvane-console.xcfg"))
    EXPECT_EQ(Lire(f).find("<ACTIVE>true</ACTIVE>"), std::string::npos);
}

TEST(PointEntree, LaFermetureDesProgrammesSoeursDonneSonCodeDeSortie) {
  // Only searching, no sibling runs: 1.
  const Execution execution =
      Executer({"FERMETUREAPPSOEURS", "-RechercherUniquement"}, std::chrono::seconds(60), {}, ProgrammeAPart());
  EXPECT_EQ(execution.code, 1) << execution.erreurs;
}

// A console started in the background, stopped when the object goes.
struct ConsoleEnFond {
  pid_t pid = -1;
  int tube = -1;
  bool finie = false;

  explicit ConsoleEnFond(const std::string& AProgramme) {
    int t[2];
    EXPECT_EQ(pipe2(t, O_CLOEXEC), 0);
    pid = fork();
    if (pid == 0) {
      dup2(t[1], 2);
      EnvironnementEnfant();
      execl(AProgramme.c_str(), AProgramme.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(t[1]);
    tube = t[0];
  }
  ~ConsoleEnFond() {
    int statut = 0;
    if (!finie) {
      kill(pid, SIGKILL);
      waitpid(pid, &statut, 0);
    }
    close(tube);
  }
  ConsoleEnFond(const ConsoleEnFond&) = delete;
  ConsoleEnFond& operator=(const ConsoleEnFond&) = delete;

  // Its instance is reserved as its loop starts: a lock file named with the
  // suffix "LOCAL" in the settings root. False when it ended before.
  bool AttendreReservation() {
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    int statut = 0;
    while (std::chrono::steady_clock::now() < fin) {
      if (waitpid(pid, &statut, WNOHANG) == pid) {
        finie = true;
        return false;
      }
      std::error_code erreur;
      for (auto it = fs::recursive_directory_iterator(nvtest::SettingsRoot(), erreur);
           it != fs::recursive_directory_iterator(); it.increment(erreur)) {
        if (erreur) break;
        if (it->is_regular_file() && it->path().filename().string().find("LOCAL") != std::string::npos) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  bool EnCours() {
    int statut = 0;
    if (finie) return false;
    if (waitpid(pid, &statut, WNOHANG) == pid) finie = true;
    return !finie;
  }
  std::string Erreurs() {
    std::string texte;
    char tampon[4096];
    fcntl(tube, F_SETFL, O_NONBLOCK);
    ssize_t n;
    while ((n = read(tube, tampon, sizeof tampon)) > 0) texte.append(tampon, static_cast<size_t>(n));
    return texte;
  }
};

TEST(PointEntree, UneSecondeConsoleSeRetireSansRienDireEtLaPremiereContinue) {
  ConsoleEnFond premiere(NV_NORVANE_CONSOLE);
  ASSERT_TRUE(premiere.AttendreReservation()) << premiere.Erreurs();
  const Execution seconde = Executer({}, std::chrono::seconds(60));
  EXPECT_EQ(seconde.code, 0) << seconde.erreurs;
  EXPECT_TRUE(seconde.erreurs.empty()) << seconde.erreurs;
  // The first one still runs.
  EXPECT_TRUE(premiere.EnCours()) << premiere.Erreurs();
}

TEST(PointEntree, LaRechercheDesProgrammesSoeursTrouveUneConsoleEnCours) {
  const std::string programme = ProgrammeAPart();
  ConsoleEnFond console(programme);
  ASSERT_TRUE(console.AttendreReservation()) << console.Erreurs();
  // Only searching, a sibling runs: 2; it is left running.
  const Execution recherche =
      Executer({"FERMETUREAPPSOEURS", "-RechercherUniquement"}, std::chrono::seconds(60), {}, programme);
  EXPECT_EQ(recherche.code, 2) << recherche.erreurs;
  EXPECT_TRUE(console.EnCours());
}

TEST(PointEntree, UnDemarrageEchoueLeDitSurLaSortieDErreur) {
  // A file missing beside the program: a start-up check fails, said on the
  // standard error before the message box shows (the box waits for a
  // person: the program is stopped here).
  struct Cas {
    const char* sans;
    const char* message;
  };
  const Cas cas[] = {
      {".distrib", "norvane-console: Installation incorrecte.\n"},
      // The language configuration, or the module it names: the translation's check.
      {".lng", "norvane-console: Installation incorrecte : impossible de charger le module de ressources.\n"},
      {"console_langues.nvres",
       "norvane-console: Installation incorrecte : impossible de charger le module de ressources.\n"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.sans);
    const Execution execution = Executer({}, std::chrono::seconds(60), c.message, ProgrammeAPart({c.sans}));
    EXPECT_NE(execution.erreurs.find(c.message), std::string::npos) << execution.erreurs;
  }
}

namespace {

class TFabriqueImpossible : public TFabriqueFormePrincipaleAdminServeur {
 public:
  forms::TCustomForm* Creer(const TypeDependancesFormePrincipaleAdminServeur&) override {
    throw Exception(u"La fenêtre principale ne peut être créée.");
  }
  void InitialiserPersonnalisation(forms::TCustomForm*, bool, const TypePersonnalisationAffichage&,
                                   const TypePersonnalisationInstanciationServeursAdministres&,
                                   const TypePersonnalisationInstanciateurServeurs&) override {}
};

}  // namespace

TEST(PointEntree, UneConsoleQuiNePeutDemarrerFinitAvecUnCodeNonNulEtSonMessage) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  RefPtr<nvtest::TMessagesRecueillis> messages = nvtest::TMessagesRecueillis::Installer();
  TFabriqueImpossible fabrique;
  EnregistrerFabriqueFormePrincipaleAdminServeur(&fabrique);
  const char* const argv[] = {"/opt/norvane/norvane-console"};
  testing::internal::CaptureStderr();
  const int code = ExecuterProgramme(1, argv);
  const std::string erreurs = testing::internal::GetCapturedStderr();
  EnregistrerFabriqueFormePrincipaleAdminServeur(nullptr);
  EXPECT_EQ(code, 1);
  const std::string attendu = "La fenêtre principale ne peut être créée.";
  EXPECT_NE(erreurs.find(attendu), std::string::npos) << erreurs;
  ASSERT_FALSE(messages->Messages.empty());
  EXPECT_EQ(ToUtf8(messages->Messages.back()), attendu);
  TSingletonDictionnaireExtensions::SupprimerExtension(IPileGestionMessageSimple::IID);
}
