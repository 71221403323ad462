// The announcement pipes between real processes: this test program run again
// as consoles (child mode "ConsoleSignalement"), the test itself playing the
// server that announces its start on "Declaration". The first console hosts
// the pipes, the second listens; an announcement makes both reload; when the
// host ends, the listener takes its place. Another user of the machine can
// neither reach the pipes nor announce anything. A host keeps its role
// through the passing failures of its pipes, and gives it up when a pipe is
// really lost (its name taken by another process, its communication thread
// ended).
//
// Each console writes its state ("<role> <reloads>") into a file of its own
// folder, replaced whole at each change, and ends when a file "arret" appears
// there. A console started "defaillant" serves its pipes through
// TPointDAttacheDefaillant, driven by files of its folder. Every wait is
// bounded.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <thread>

#include "administration/discovery/GestionSignalementServeursAdministrables.h"
#include "communication/InitialisationCommunication.h"
#include "communication/channels/InterfaceSignalementServeursAdministrables.h"
#include "communication/channels/PointDAttacheTubesNommes.h"
#include "foundation/objects/ErreursWindows.h"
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

constexpr int64_t kDelaiSignalementMs = 60000;

// The set of administered servers, reduced to its reload count.
class TRechargementEssai : public TAvecInterfaces<TObjetInterfacable, IRechargementServeursAdministres> {
 public:
  TRechargementEssai() : TAvecInterfaces(true) {}
  int rechargements = 0;
  void Recharger(bool ASilencieux) override {
    if (!ASilencieux) ++rechargements;
  }
};

// A file that another process reads by its content appears whole: written
// beside, then renamed (a reader that saw it created but not yet written
// would take it empty).
void EcrireFichierEntier(const fs::path& chemin, const std::string& texte) {
  fs::path provisoire = chemin;
  provisoire += ".tmp";
  std::ofstream(provisoire) << texte;
  fs::rename(provisoire, chemin);
}

void EcrireEtatConsole(const fs::path& dossier, const std::string& texte) {
  EcrireFichierEntier(dossier / "etat", texte);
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


// The failures a console "defaillant" injects, counted over both its pipes.
std::atomic<int> GEchecsAInjecter{0};
std::atomic<int> GEchecsInjectes{0};

// A served pipe whose openings fail as the console's folder says:
// - "injecter" (a count, read by the console's loop): that many next
//   openings accept no client: the real instance waits, then its wait is
//   cancelled (ERROR_OPERATION_ABORTED), as an accept that fails;
// - "panne": openings create nothing and fail with ERROR_TOO_MANY_OPEN_FILES,
//   as while descriptors are short;
// - "rompre": an opening raises, which ends the communication thread.
// Everything else goes to the real server of the pipe.
class TPointDAttacheDefaillant : public TAvecInterfaces<TObjetInterfacable, IPointDAttacheCanauxCommunication> {
 public:
  TPointDAttacheDefaillant(const String& nom, fs::path dossier)
      : TAvecInterfaces(true), FReel(PointDAttacheServeurSignalement(nom)), FDossier(std::move(dossier)) {}

  bool GetVerrouille() override { return FReel->GetVerrouille(); }
  void SetVerrouille(bool v) override { FReel->SetVerrouille(v); }
  DWORD Initialiser(HANDLE port) override { return FReel->Initialiser(port); }
  DWORD Finaliser() override { return FReel->Finaliser(); }
  DWORD OuvrirCanal(HANDLE port, OVERLAPPED* o, uint8_t* t, HANDLE& c) override {
    if (fs::exists(FDossier / "rompre")) throw Exception(u"Rupture du thread de communication provoquée par l'essai");
    if (fs::exists(FDossier / "panne")) {
      ++GEchecsInjectes;
      return ERROR_TOO_MANY_OPEN_FILES;
    }
    int reste = GEchecsAInjecter.load();
    while (reste > 0 && !GEchecsAInjecter.compare_exchange_weak(reste, reste - 1)) {
    }
    const bool echec = reste > 0;
    const DWORD code = FReel->OuvrirCanal(port, o, t, c);
    if (echec && code == ERROR_IO_PENDING && CancelIo(c))
      ++GEchecsInjectes;
    else if (echec)
      ++GEchecsAInjecter;  // a client was already there: the failure goes to the next opening
    return code;
  }
  bool ValiderOuvertureCanal(HANDLE c, String& n) override { return FReel->ValiderOuvertureCanal(c, n); }
  DWORD FermerCanal(HANDLE c) override { return FReel->FermerCanal(c); }
  bool GetModeMessage() override { return FReel->GetModeMessage(); }

 private:
  RefPtr<IPointDAttacheCanauxCommunication> FReel;
  fs::path FDossier;
};

}  // namespace

// A console: its announcement manager in a loop of its own until "arret".
// Arguments: the pipe prefix, the folder of its state, and "defaillant" for
// served pipes that fail on demand (its folder's file "echecs" then tells
// how many openings failed).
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
  const bool defaillant = arguments.size() > 2 && arguments[2] == "defaillant";
  if (defaillant)
    signalement->SetFabriquePointDAttacheServeur([dossier](const String& ANom) {
      return RefPtr<IPointDAttacheCanauxCommunication>(NewObject<TPointDAttacheDefaillant>(ANom, dossier));
    });
  std::string dernier;
  int echecsEcrits = -1;
  nvtest::AttendreServices(
      attente.get(),
      [&] {
        if (defaillant) {
          if (fs::exists(dossier / "injecter")) {
            GEchecsAInjecter += std::stoi("0" + essai::LireFichier(dossier / "injecter"));
            fs::remove(dossier / "injecter");
          }
          if (const int echecs = GEchecsInjectes.load(); echecs != echecsEcrits) {
            EcrireFichierEntier(dossier / "echecs", std::to_string(echecs));
            echecsEcrits = echecs;
          }
        }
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

// The server's side, as a server announces itself: the product's announcement
// on "Declaration", its reason when no host was told.
std::string AnnoncerDemarrage(const String& prefixe) {
  RefPtr<nvtest::TAttenteServicesEssai> attente(new nvtest::TAttenteServicesEssai);
  String raison;
  AnnoncerDemarrageServeur(NomTubeDeclaration(prefixe), RefPtr<IAttente>(attente.get()), kDelaiSignalementMs, raison);
  return ToUtf8(raison);
}

// An announcement tried again while the host's openings fail: a passing
// failure leaves no instance to connect to until its replacement, which may
// wait, is there (a real server's announcement meets the same). Tried for
// the announcement delay, each failed try ending with its connection.
std::string AnnoncerDemarrageMalgreLesEchecs(const String& prefixe) {
  const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDelaiSignalementMs);
  std::string erreur;
  do {
    erreur = AnnoncerDemarrage(prefixe);
    if (erreur.empty()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  } while (std::chrono::steady_clock::now() < limite);
  return erreur;
}

class ConsoleEssai {
 public:
  ConsoleEssai(const std::string& nom, const String& prefixe, bool defaillant = false)
      : dossier(nvtest::FreshFolder(nom)) {
    std::vector<std::string> arguments{ToUtf8(prefixe), dossier.string()};
    if (defaillant) arguments.push_back("defaillant");
    ProcessStart depart = essai::DepartEnfant("ConsoleSignalement", arguments);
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
  std::string Journal() const { return essai::LireFichier(dossier / "journal"); }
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


// A socket bound to the "Declaration" pipe's socket file, not listening yet;
// -1 on failure. Bound under a short name through its folder (the socket
// file's path may be longer than an address holds).
int LierSocketDeclaration(const String& nomTube) {
  const fs::path chemin = NamedPipeSocketPath(nomTube);
  fs::create_directories(chemin.parent_path());
  int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int dossier = ::open(chemin.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  sockaddr_un adresse{};
  adresse.sun_family = AF_UNIX;
  const std::string court = "/proc/self/fd/" + std::to_string(dossier) + "/" + chemin.filename().string();
  std::strncpy(adresse.sun_path, court.c_str(), sizeof adresse.sun_path - 1);
  if (s >= 0 && (dossier < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) != 0)) {
    ::close(s);
    s = -1;
  }
  if (dossier >= 0) ::close(dossier);
  return s;
}

// A peer on the "Declaration" pipe's socket that is no console: it takes
// one connection, does what it is told with it, and closes it.
class PairDeclaration {
 public:
  using Conduite = std::function<void(int)>;
  PairDeclaration(const String& nomTube, Conduite conduite) {
    FEcoute = LierSocketDeclaration(nomTube);
    FPret = FEcoute >= 0 && ::listen(FEcoute, 4) == 0;
    if (FPret)
      FFil = std::thread([this, conduite = std::move(conduite)] {
        pollfd p{FEcoute, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(kDelaiSignalementMs)) != 1) return;
        const int client = ::accept4(FEcoute, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) return;
        conduite(client);
        ::close(client);
      });
  }
  ~PairDeclaration() {
    if (FFil.joinable()) FFil.join();
    if (FEcoute >= 0) ::close(FEcoute);
  }
  PairDeclaration(const PairDeclaration&) = delete;
  PairDeclaration& operator=(const PairDeclaration&) = delete;
  bool Pret() const { return FPret; }

 private:
  int FEcoute = -1;
  bool FPret = false;
  std::thread FFil;
};

// The socket file of a console gone without removing it: bound, then closed
// without ever listening, so that a connection is refused (ECONNREFUSED).
bool LaisserSocketOrpheline(const String& nomTube) {
  const int s = LierSocketDeclaration(nomTube);
  if (s < 0) return false;
  ::close(s);
  return fs::exists(NamedPipeSocketPath(nomTube));
}

// The announcing server waits for the host within a delay (a minute here);
// a connection that fails or ends before the host is reached ends the wait
// at once, with what the channel said, whichever end closed it: no console
// (no socket file), a console gone (its socket file left, the connection
// refused), a peer that closes. A peer that keeps the connection without a
// word is waited for the whole delay.
TEST_F(SignalementServeursAdministrables, UneConnexionFermeeMetFinALAttenteDeLAnnonce) {
  enum class Cible { Pair, SansFichier, FichierOrphelin };
  const struct {
    const char* nom;
    Cible cible;
    PairDeclaration::Conduite conduite;
    int64_t delaiMs;
    bool delaiEpuise;
  } cas[] = {
      {"no socket file", Cible::SansFichier, nullptr, kDelaiSignalementMs, false},
      {"socket file left, connection refused", Cible::FichierOrphelin, nullptr, kDelaiSignalementMs, false},
      {"peer closes at once", Cible::Pair, [](int) {}, kDelaiSignalementMs, false},
      {"peer sends bytes that are no message, the client closes", Cible::Pair,
       [](int client) {
         // The pipe layer's length, then what no header starts with.
         std::vector<uint8_t> octets{16, 0, 0, 0};
         octets.resize(20, 0x5A);
         [[maybe_unused]] const ssize_t envoye = ::send(client, octets.data(), octets.size(), MSG_NOSIGNAL);
         pollfd p{client, POLLIN, 0};
         char tampon[256];
         // Until the client closes its end.
         while (::poll(&p, 1, static_cast<int>(kDelaiSignalementMs)) == 1 &&
                ::recv(client, tampon, sizeof tampon, 0) > 0) {
         }
       },
       kDelaiSignalementMs, false},
      {"peer silent until the delay runs out", Cible::Pair,
       [](int client) {
         pollfd p{client, POLLRDHUP, 0};
         ::poll(&p, 1, static_cast<int>(kDelaiSignalementMs));
       },
       500, true},
  };
  int numero = 0;
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    const String nomTube = NomTubeDeclaration(PrefixeEssai() + u"-ferme" + IntToStr(++numero));
    std::optional<PairDeclaration> pair;
    if (c.cible == Cible::Pair) {
      pair.emplace(nomTube, c.conduite);
      ASSERT_TRUE(pair->Pret()) << std::strerror(errno);
    } else if (c.cible == Cible::FichierOrphelin) {
      ASSERT_TRUE(LaisserSocketOrpheline(nomTube)) << std::strerror(errno);
    }
    RefPtr<nvtest::TAttenteServicesEssai> attente(new nvtest::TAttenteServicesEssai);
    String raison;
    const auto debut = std::chrono::steady_clock::now();
    EXPECT_FALSE(AnnoncerDemarrageServeur(nomTube, RefPtr<IAttente>(attente.get()), c.delaiMs, raison));
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - debut).count();
    if (c.delaiEpuise) {
      EXPECT_EQ(raison, LoadResString(SAnnonceAucunHote));
      EXPECT_GE(ms, c.delaiMs);
    } else {
      EXPECT_FALSE(raison.empty());
      EXPECT_NE(raison, LoadResString(SAnnonceAucunHote));
      // Well under the delay, even on a loaded machine.
      EXPECT_LT(ms, 15000) << ToUtf8(raison);
    }
    std::cout << c.nom << ": " << ms << " ms, " << ToUtf8(raison) << "\n";
  }
}

// Whether `condition` holds within the announcement delay (polled).
template <class F>
bool AttendreQue(F condition) {
  for (int i = 0; i < kDelaiSignalementMs / 10; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return condition();
}

// Clients that connect to a pipe and leave before a word.
void ClientsMuets(const String& nom, int nombre) {
  for (int i = 0; i < nombre; ++i) {
    HANDLE client = OpenNamedPipe(nom, AccesClientTubes);
    ASSERT_NE(client, INVALID_HANDLE_VALUE) << ToUtf8(nom);
    CloseHandle(client);
  }
}

// A host meets passing failures: clients gone before a word on both pipes,
// then accepts that fail, more in a row than the openings it keeps waiting.
// It stays the host all along, and a console that comes later listens to it
// and hears its announcements.
TEST_F(SignalementServeursAdministrables, UnHoteGardeSonRoleMalgreDesEchecsPassagers) {
  const String prefixe = PrefixeEssai() + u"-passagers";
  ConsoleEssai hote("console-tenace", prefixe, true);
  ASSERT_TRUE(hote.processus);
  ASSERT_TRUE(AttendreEtatConsole(hote.dossier, "hote 0")) << hote.Diagnostic();
  ClientsMuets(NomTubeDeclaration(prefixe), 3);
  ClientsMuets(NomTubeDiffusion(prefixe), 3);

  // Five failures armed; the announcement's connection starts the openings
  // that fail.
  EcrireFichierEntier(hote.dossier / "injecter", "5");
  ASSERT_TRUE(AttendreQue([&] { return !fs::exists(hote.dossier / "injecter"); })) << hote.Diagnostic();
  EXPECT_EQ(AnnoncerDemarrageMalgreLesEchecs(prefixe), "");
  EXPECT_TRUE(AttendreEtatConsole(hote.dossier, "hote 1")) << hote.Diagnostic();
  ASSERT_TRUE(AttendreQue([&] { return essai::LireFichier(hote.dossier / "echecs") == "5"; }))
      << essai::LireFichier(hote.dossier / "echecs") << " " << hote.Diagnostic();

  ConsoleEssai ecouteur("console-venue-apres", prefixe);
  ASSERT_TRUE(AttendreEtatConsole(ecouteur.dossier, "ecouteur 0")) << ecouteur.Diagnostic() << hote.Diagnostic();
  EXPECT_EQ(AnnoncerDemarrageMalgreLesEchecs(prefixe), "");
  EXPECT_TRUE(AttendreEtatConsole(hote.dossier, "hote 2")) << hote.Diagnostic();
  EXPECT_TRUE(AttendreEtatConsole(ecouteur.dossier, "ecouteur 1")) << ecouteur.Diagnostic();

  hote.Arreter();
  EXPECT_EQ(hote.Fin(), 0u);
  // Never anything but the host, once the role taken ("aucun" before).
  std::string journal = hote.Journal();
  if (journal.rfind("aucun 0\n", 0) == 0) journal.erase(0, 8);
  EXPECT_EQ(journal, "hote 0\nhote 1\nhote 2\n");
  EXPECT_TRUE(AttendreEtatConsole(ecouteur.dossier, "hote 1")) << ecouteur.Diagnostic();
}

// A host whose pipes are really lost gives the role up: it listens to the
// console that serves the names now, and hosts again when that one ends.
// - Its names taken: its openings fail for a while (nothing created), the
//   clients that held its last instances leave, so the names are free and a
//   new console takes them; its next openings are refused (the names'
//   locks are another process's).
// - Its communication thread ended: an opening raises.
TEST_F(SignalementServeursAdministrables, UnHoteQuiPerdSesTubesDevientEcouteur) {
  enum class Perte { NomPris, FinThread };
  const struct {
    const char* nom;
    Perte perte;
  } cas[] = {{"names taken by another process", Perte::NomPris},
             {"communication thread ended", Perte::FinThread}};
  int numero = 0;
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    const String prefixe = PrefixeEssai() + u"-perte" + IntToStr(++numero);
    const fs::path declaration = NamedPipeSocketPath(NomTubeDeclaration(prefixe));
    const fs::path diffusion = NamedPipeSocketPath(NomTubeDiffusion(prefixe));
    ConsoleEssai premiere("console-perd-" + std::to_string(numero), prefixe, true);
    ASSERT_TRUE(premiere.processus);
    ASSERT_TRUE(AttendreEtatConsole(premiere.dossier, "hote 0")) << premiere.Diagnostic();

    const fs::path declencheur = premiere.dossier / (c.perte == Perte::NomPris ? "panne" : "rompre");
    std::ofstream(declencheur) << "1";
    if (c.perte == Perte::NomPris) {
      // Two clients on each pipe take the instances that wait; none comes
      // in their place. Once they leave, no instance is left.
      for (const String& nom : {NomTubeDeclaration(prefixe), NomTubeDiffusion(prefixe)}) {
        HANDLE clients[2];
        for (HANDLE& client : clients) {
          client = OpenNamedPipe(nom, AccesClientTubes);
          ASSERT_NE(client, INVALID_HANDLE_VALUE);
        }
        for (HANDLE client : clients) CloseHandle(client);
      }
      ASSERT_TRUE(AttendreQue([&] { return !fs::exists(declaration) && !fs::exists(diffusion); }))
          << premiere.Diagnostic();
      // Passing failures so far: still the host.
      EXPECT_EQ(EtatConsole(premiere.dossier), "hote 0");
    } else {
      // A client's connection starts the next opening, which raises.
      ClientsMuets(NomTubeDeclaration(prefixe), 1);
      ASSERT_TRUE(AttendreEtatConsole(premiere.dossier, "aucun 0")) << premiere.Diagnostic();
    }

    ConsoleEssai seconde("console-prend-" + std::to_string(numero), prefixe);
    ASSERT_TRUE(AttendreEtatConsole(seconde.dossier, "hote 0")) << seconde.Diagnostic() << premiere.Diagnostic();
    // The failures pass: too late, the names are the other console's.
    fs::remove(declencheur);
    ASSERT_TRUE(AttendreEtatConsole(premiere.dossier, "ecouteur 0")) << premiere.Diagnostic() << seconde.Diagnostic();
    EXPECT_EQ(AnnoncerDemarrage(prefixe), "");
    EXPECT_TRUE(AttendreEtatConsole(seconde.dossier, "hote 1")) << seconde.Diagnostic();
    EXPECT_TRUE(AttendreEtatConsole(premiere.dossier, "ecouteur 1")) << premiere.Diagnostic();

    seconde.Arreter();
    EXPECT_EQ(seconde.Fin(), 0u);
    ASSERT_TRUE(AttendreEtatConsole(premiere.dossier, "hote 1")) << premiere.Diagnostic();
    EXPECT_EQ(AnnoncerDemarrage(prefixe), "");
    EXPECT_TRUE(AttendreEtatConsole(premiere.dossier, "hote 2")) << premiere.Diagnostic();
  }
}

// The errors of a served pipe's service that mean its name is lost: the
// openings refused because the name is another's or cannot be a socket
// file; not an accept that fails nor a shortage, nor any other report.
TEST(PerteTubeServi, SeulsLesRefusDuNomPerdentLeRole) {
  const struct {
    String erreur;
    bool perdu;
  } cas[] = {
      {FormaterErreurWindowsRes(SErreurConnexion, ERROR_ACCESS_DENIED), true},
      {FormaterErreurWindowsRes(SErreurConnexion, ERROR_PIPE_BUSY), true},
      {FormaterErreurWindowsRes(SErreurConnexion, ERROR_INVALID_NAME), true},
      {FormaterErreurWindowsRes(SErreurConnexion, ERROR_OPERATION_ABORTED), false},
      {FormaterErreurWindowsRes(SErreurConnexion, ERROR_TOO_MANY_OPEN_FILES), false},
      {FormaterErreurWindowsRes(SErreurConnexion, ERROR_PIPE_CONNECTED), false},
      {FormaterErreurWindowsRes(SErreurLecture, ERROR_ACCESS_DENIED), false},
      {LoadResString(SConnexionRejeteeProcessusDistant), false},
      {u"", false},
  };
  for (const auto& c : cas) EXPECT_EQ(ErreurPerteTubeServi(c.erreur), c.perdu) << ToUtf8(c.erreur);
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
