// The announcement pipes between real processes: this test program run again
// as consoles (child mode "ConsoleSignalement"), the test itself playing the
// server that announces its start on "Declaration". The first console hosts
// the pipes, the second listens; an announcement makes both reload; when the
// host ends, the listener takes its place. Another user of the machine can
// neither reach the pipes nor announce anything.
//
// Each console writes its state ("<role> <reloads>") into a file of its own
// folder, replaced whole at each change, and ends when a file "arret" appears
// there. Every wait is bounded.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "administration/discovery/GestionSignalementServeursAdministrables.h"
#include "communication/InitialisationCommunication.h"
#include "communication/channels/InterfaceSignalementServeursAdministrables.h"
#include "communication/channels/PointDAttacheTubesNommes.h"
#include "communication/interlocutors/ConnecteurServiceCommunication.h"
#include "foundation/texts/Horloges.h"
#include "platform/io/NamedPipes.h"
#include "platform/system/Processes.h"
#include "platform/system/SettingsRoot.h"
#include "serialisation/Serialisation.h"
#include "tests/application/ProcessusEssai.h"
#include "tests/communication/AttenteServicesEssai.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

constexpr int64_t kDelaiSignalementMs = 20000;

// The set of administered servers, reduced to its reload count.
class TRechargementEssai : public TAvecInterfaces<TObjetInterfacable, IRechargementServeursAdministres> {
 public:
  TRechargementEssai() : TAvecInterfaces(true) {}
  int rechargements = 0;
  void Recharger(bool ASilencieux) override {
    if (!ASilencieux) ++rechargements;
  }
};

void EcrireEtatConsole(const fs::path& dossier, const std::string& texte) {
  const fs::path provisoire = dossier / "etat.tmp";
  std::ofstream(provisoire) << texte;
  fs::rename(provisoire, dossier / "etat");
}

std::string EtatConsole(const fs::path& dossier) { return essai::LireFichier(dossier / "etat"); }

bool AttendreEtatConsole(const fs::path& dossier, const std::string& attendu) {
  for (int i = 0; i < kDelaiSignalementMs / 10; ++i) {
    if (EtatConsole(dossier) == attendu) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

void PreparerSignalement() {
  RecenserSerialisation();
  RecenserCommunication();
  RecenserInterfacesSignalementServeursAdministrables();
}

// Short: the socket files have a bounded name.
String PrefixeEssai() { return u"\\\\.\\pipe\\NvSig" + IntToStr(static_cast<int64_t>(::getpid())); }

}  // namespace

// A console: its announcement manager in a loop of its own until "arret".
// Arguments: the pipe prefix, the folder of its state.
NV_MODE_ENFANT(ConsoleSignalement) {
  if (arguments.size() < 2) return 3;
  PreparerSignalement();
  TServicesApplication::OuvrirDeclencheurBouclePrincipale();
  RefPtr<nvtest::TAttenteServicesEssai> attente(new nvtest::TAttenteServicesEssai);
  auto gestion = New<TGestionTraitementDiffere>();
  auto serveurs = New<TRechargementEssai>();
  const fs::path dossier = arguments[1];
  auto signalement = New<TGestionSignalementServeursAdministrables>(
      serveurs.get(), RefPtr<IGestionTraitementDiffere>(static_cast<IGestionTraitementDiffere*>(gestion.get())),
      FromUtf8(arguments[0]), RefPtr<IAttente>(attente.get()), nullptr);
  std::string dernier;
  nvtest::AttendreServices(
      attente.get(),
      [&] {
        const std::string role = signalement->EstHote()          ? "hote"
                                 : signalement->EcouteurRelie() ? "ecouteur"
                                                                : "aucun";
        const std::string texte = role + " " + std::to_string(serveurs->rechargements);
        if (texte != dernier) {
          EcrireEtatConsole(dossier, texte);
          std::ofstream(dossier / "journal", std::ios::app) << texte << "\n";
          dernier = texte;
        }
        return fs::exists(dossier / "arret");
      },
      120000);
  signalement = nullptr;
  return 0;
}

namespace {

// The server's side: connects to "Declaration", calls the host's service and closes.
std::string AnnoncerDemarrage(const String& prefixe) {
  RefPtr<nvtest::TAttenteServicesEssai> attente(new nvtest::TAttenteServicesEssai);
  // A server's kind of client: the host offers its service to that kind only.
  auto fabrique = New<TFabriqueInvocateursInterlocuteurs>(2048, RefPtr<IAttente>(attente.get()), nullptr);
  auto connecteur = New<TConnecteurServiceCommunication>(
      RefPtr<IPointDAttacheCanauxCommunication>(
          NewObject<TPointDAttacheClientTubeNomme>(NomTubeDeclaration(prefixe), AccesClientTubes, 0)),
      RefPtr<IAttente>(attente.get()), RefPtr<IFabriqueInvocateursInterlocuteurs>(fabrique.get()), 14);
  auto interlocuteur = New<TInterlocuteurServiceCommunication>(
      1, RefPtr<IConnecteurServiceCommunication>(connecteur.get()), nullptr, false);
  std::string erreur;
  try {
    interlocuteur->Connecter(true);
    RefPtr<IInterlocuteur> image;
    if (!nvtest::AttendreServices(attente.get(), [&] {
          TypeInterlocuteurs cibles = interlocuteur->GetCiblesConnectees();
          image = cibles.size() == 1 ? cibles[0] : nullptr;
          return static_cast<bool>(image);
        }))
      erreur = "l'hôte n'a pas été joint";
    if (image) {
      image->PreparerProxies(nullptr);
      if (!image->ProxiesPrets())
        erreur = "services de l'hôte inconnus";
      else
        image->GetListeProxies()->GetService<IServiceSignalerServeurAdministrable>()->SignalerDemarrageServeur();
    }
  } catch (const Exception& e) {
    erreur = ToUtf8(e.Message());
  }
  interlocuteur->Activer(false);
  return erreur;
}

class ConsoleEssai {
 public:
  ConsoleEssai(const std::string& nom, const String& prefixe) : dossier(nvtest::FreshFolder(nom)) {
    ProcessStart depart = essai::DepartEnfant("ConsoleSignalement", {ToUtf8(prefixe), dossier.string()});
    processus = CreateProcess(depart);
  }
  ~ConsoleEssai() {
    Arreter();
    if (processus && essai::AttendreFin(processus) == STILL_ACTIVE) TerminateProcess(processus, 1);
    if (processus) CloseHandle(processus);
  }
  ConsoleEssai(const ConsoleEssai&) = delete;
  ConsoleEssai& operator=(const ConsoleEssai&) = delete;
  void Arreter() { std::ofstream(dossier / "arret") << "1"; }
  // What it went through, and how it ended if it did: for failure messages.
  std::string Diagnostic() const {
    DWORD code = 0;
    GetExitCodeProcess(processus, &code);
    return dossier.filename().string() + " [" + essai::LireFichier(dossier / "journal") + "] " +
           (code == STILL_ACTIVE ? std::string("en cours") : "fin " + std::to_string(code)) + "\n";
  }
  // The exit code once it ended.
  DWORD Fin() { return essai::AttendreFin(processus); }
  fs::path dossier;
  HANDLE processus = 0;
};

class SignalementServeursAdministrables : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    PreparerSignalement();
    std::signal(SIGPIPE, SIG_IGN);
  }
};

TEST_F(SignalementServeursAdministrables, DeuxConsolesRechargentEtLEcouteurPrendLaPlaceDeLHote) {
  const String prefixe = PrefixeEssai() + u"-deux";
  ConsoleEssai premiere("console-1", prefixe);
  ASSERT_TRUE(premiere.processus);
  ASSERT_TRUE(AttendreEtatConsole(premiere.dossier, "hote 0")) << premiere.Diagnostic();
  ConsoleEssai seconde("console-2", prefixe);
  ASSERT_TRUE(seconde.processus);
  ASSERT_TRUE(AttendreEtatConsole(seconde.dossier, "ecouteur 0"))
      << seconde.Diagnostic() << premiere.Diagnostic();

  // A server announces itself: the host reloads and tells the listener, which reloads.
  EXPECT_EQ(AnnoncerDemarrage(prefixe), "");
  EXPECT_TRUE(AttendreEtatConsole(premiere.dossier, "hote 1")) << premiere.Diagnostic();
  EXPECT_TRUE(AttendreEtatConsole(seconde.dossier, "ecouteur 1")) << seconde.Diagnostic();

  // The host ends: the listener takes its place, and the next announcement reaches it.
  premiere.Arreter();
  EXPECT_EQ(premiere.Fin(), 0u);
  ASSERT_TRUE(AttendreEtatConsole(seconde.dossier, "hote 1")) << seconde.Diagnostic();
  EXPECT_EQ(AnnoncerDemarrage(prefixe), "");
  EXPECT_TRUE(AttendreEtatConsole(seconde.dossier, "hote 2")) << seconde.Diagnostic();

  // A third console arriving now listens to the new host and hears the next one.
  ConsoleEssai troisieme("console-3", prefixe);
  ASSERT_TRUE(AttendreEtatConsole(troisieme.dossier, "ecouteur 0")) << troisieme.Diagnostic() << seconde.Diagnostic();
  EXPECT_EQ(AnnoncerDemarrage(prefixe), "");
  EXPECT_TRUE(AttendreEtatConsole(seconde.dossier, "hote 3")) << seconde.Diagnostic();
  EXPECT_TRUE(AttendreEtatConsole(troisieme.dossier, "ecouteur 1")) << troisieme.Diagnostic();
  seconde.Arreter();
  EXPECT_EQ(seconde.Fin(), 0u);
  EXPECT_TRUE(AttendreEtatConsole(troisieme.dossier, "hote 1")) << troisieme.Diagnostic();
}

// A host killed outright (no polite close) is taken over as well.
TEST_F(SignalementServeursAdministrables, UnHoteTueEstRemplace) {
  const String prefixe = PrefixeEssai() + u"-tue";
  ConsoleEssai premiere("console-tuee", prefixe);
  ASSERT_TRUE(AttendreEtatConsole(premiere.dossier, "hote 0")) << premiere.Diagnostic();
  ConsoleEssai seconde("console-survivante", prefixe);
  ASSERT_TRUE(AttendreEtatConsole(seconde.dossier, "ecouteur 0")) << seconde.Diagnostic() << premiere.Diagnostic();
  ASSERT_TRUE(TerminateProcess(premiere.processus, 9));
  ASSERT_TRUE(AttendreEtatConsole(seconde.dossier, "hote 0")) << seconde.Diagnostic();
  EXPECT_EQ(AnnoncerDemarrage(prefixe), "");
  EXPECT_TRUE(AttendreEtatConsole(seconde.dossier, "hote 1")) << seconde.Diagnostic();
}

// Another user of the machine reaches neither pipe: its connection is
// refused by the socket's rights, and, the rights opened on purpose, dropped
// at once by the check of its credentials. No announcement gets through.
TEST_F(SignalementServeursAdministrables, UnEtrangerNePeutRienAnnoncer) {
  const String prefixe = PrefixeEssai() + u"-etranger";
  ConsoleEssai hote("console-hote", prefixe);
  ASSERT_TRUE(AttendreEtatConsole(hote.dossier, "hote 0")) << hote.Diagnostic();
  const fs::path declaration = NamedPipeSocketPath(NomTubeDeclaration(prefixe));
  const fs::path diffusion = NamedPipeSocketPath(NomTubeDiffusion(prefixe));
  struct stat etat {};
  ASSERT_EQ(::stat(declaration.c_str(), &etat), 0);
  EXPECT_EQ(etat.st_mode & 0007, 0u) << "socket open to everyone";
  // Let the other user through the folders, so that only the pipe decides.
  for (fs::path d = declaration.parent_path(); d.string().size() >= nvtest::SettingsRoot().string().size();
       d = d.parent_path()) {
    struct stat e {};
    ASSERT_EQ(::stat(d.c_str(), &e), 0);
    ASSERT_EQ(::chmod(d.c_str(), (e.st_mode & 07777) | 0001), 0);
  }

  // What the other user gets: "refusé" (connect refused) or "fermé" (closed
  // by the peer without a byte) for each pipe.
  auto tenter = [&] {
    return nvtest::DansProcessusSansPrivileges([&]() -> std::string {
      std::string resultat;
      for (const fs::path& chemin : {declaration, diffusion}) {
        const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un adresse{};
        adresse.sun_family = AF_UNIX;
        // By its name in its folder: the full path may be longer than an address holds.
        if (::chdir(chemin.parent_path().c_str()) != 0) return std::string("chdir : ") + std::strerror(errno);
        std::strncpy(adresse.sun_path, chemin.filename().c_str(), sizeof adresse.sun_path - 1);
        if (::connect(s, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) != 0) {
          resultat += errno == EACCES ? "refusé;" : std::string("connect : ") + std::strerror(errno) + ";";
        } else {
          // A few bytes that a real announcement would start with.
          const char octets[16] = {14, 0, 0, 0};
          [[maybe_unused]] const ssize_t envoye = ::send(s, octets, sizeof octets, MSG_NOSIGNAL);
          pollfd p{s, POLLIN, 0};
          char tampon[64];
          if (::poll(&p, 1, 10000) != 1)
            resultat += "resté ouvert;";
          else
            resultat += ::recv(s, tampon, sizeof tampon, 0) <= 0 ? "fermé;" : "des données reçues;";
        }
        ::close(s);
      }
      return resultat;
    });
  };
  EXPECT_EQ(tenter(), "refusé;refusé;");
  ASSERT_EQ(::chmod(declaration.c_str(), 0666), 0);
  ASSERT_EQ(::chmod(diffusion.c_str(), 0666), 0);
  EXPECT_EQ(tenter(), "fermé;fermé;");
  // The host still serves its own users, and heard nothing from the stranger.
  EXPECT_EQ(EtatConsole(hote.dossier), "hote 0");
  EXPECT_EQ(AnnoncerDemarrage(prefixe), "");
  EXPECT_TRUE(AttendreEtatConsole(hote.dossier, "hote 1")) << hote.Diagnostic();
}

}  // namespace

namespace {

// Role changes wait for their time, and none runs once the application
// terminates or the manager has gone.
TEST(TraitementsSignalement, EnAttenteObsoletesALArretOuSansGestionnaire) {
  auto reference = New<TReferenceGestionSignalement>(nullptr);
  auto sansGestionnaire = New<TTraitementDiffereGestionSignalementServeur>(reference, true, 0);
  EXPECT_EQ(sansGestionnaire->Etat(false), etdObsolete);
  EXPECT_EQ(New<TTraitementDiffereSignalementDemarrageServeur>(reference)->Etat(false), etdObsolete);

  TServicesApplication::OuvrirDeclencheurBouclePrincipale();
  RefPtr<nvtest::TAttenteServicesEssai> attente(new nvtest::TAttenteServicesEssai);
  auto gestion = New<TGestionTraitementDiffere>();
  auto serveurs = New<TRechargementEssai>();
  auto signalement = New<TGestionSignalementServeursAdministrables>(
      serveurs.get(), RefPtr<IGestionTraitementDiffere>(static_cast<IGestionTraitementDiffere*>(gestion.get())),
      PrefixeEssai() + u"-traitements", RefPtr<IAttente>(attente.get()), nullptr);
  // The first role is posted, not taken: no pipe before the loop runs.
  EXPECT_FALSE(signalement->EstHote());
  EXPECT_TRUE(gestion->EnAttente());
  gestion->Vider();
  auto vivante = New<TReferenceGestionSignalement>(signalement.get());
  EXPECT_EQ(New<TTraitementDiffereGestionSignalementServeur>(vivante, true, TickCountMs() + 60000)->Etat(false),
            etdEnAttente);
  EXPECT_EQ(New<TTraitementDiffereGestionSignalementServeur>(vivante, false, 0)->Etat(false), etdPret);
  EXPECT_EQ(New<TTraitementDiffereGestionSignalementServeur>(vivante, false, 0)->Etat(true), etdObsolete);
  EXPECT_EQ(New<TTraitementDiffereSignalementDemarrageServeur>(vivante)->Etat(true), etdObsolete);
  // Its role taken, then the manager gone: its pipes are closed.
  New<TTraitementDiffereGestionSignalementServeur>(vivante, true, 0)->Executer();
  EXPECT_TRUE(signalement->EstHote());
  const fs::path declaration = NamedPipeSocketPath(signalement->GetNomTubeDeclaration());
  EXPECT_TRUE(fs::exists(declaration));
  vivante = nullptr;
  signalement = nullptr;
  EXPECT_FALSE(fs::exists(declaration));
}

}  // namespace
