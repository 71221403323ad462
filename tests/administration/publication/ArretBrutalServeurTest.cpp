// The demonstration server killed (SIGKILL) at random moments while a console
// makes one kind of change after another, as its screens make them on
// confirmation, fifty times over, one case per kind of change: every change
// the console saw confirmed is there when the server starts again on the same
// folder, and its state and user-base files are never found damaged (the
// server would set them aside and start from its defaults, with a warning on
// its error output).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "administration/publication/GestionASPublicationServiceWeb.h"
#include "administration/publication/GestionServeurAdministreServiceWebTS.h"
#include "application/update/RecensementMiseAJour.h"
#include "database/InitialisationDatabase.h"
#include "serialisation/documents/DomXml.h"
#include "tests/administration/CopieBaseServie.h"
#include "tests/administration/EcransEssai.h"
#include "tests/administration/EntiteEssai.h"
#include "tests/support/TestSupport.h"
#include "userbase/services/I_ServiceUtilisateur.h"

#ifndef NV_NORVANE_DEMO
#define NV_NORVANE_DEMO "norvane-demo"
#endif

namespace {

namespace fs = std::filesystem;
using nvtest::TEntitePossedee;

// norvane-demo on a pipe of this test, no announcement, no fixed port.
class TDemonstration {
 public:
  explicit TDemonstration(const std::string& ATube) {
    FPid = nvtest::LancerAvecTubes(
        {NV_NORVANE_DEMO, "--tube", ATube, "--sans-annonce", "--port-tcp", "0", "--port-udp", "0"}, FSortie, FEntree);
  }
  ~TDemonstration() {
    Tuer();
    if (FEntree >= 0) ::close(FEntree);
    if (FSortie >= 0) ::close(FSortie);
  }
  pid_t Pid() const { return FPid; }
  // The "PRET ..." line, or what came before the process ended.
  std::string Annonce(int ADelaiMs) {
    std::string ligne;
    const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(ADelaiMs);
    while (std::chrono::steady_clock::now() < limite) {
      pollfd p{FSortie, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      char c;
      if (::read(FSortie, &c, 1) != 1 || c == '\n') break;
      ligne += c;
    }
    return ligne;
  }
  void Tuer() {
    if (FPid <= 0) return;
    ::kill(FPid, SIGKILL);
    ::waitpid(FPid, nullptr, 0);
    FPid = -1;
  }

 private:
  pid_t FPid = -1;
  int FSortie = -1, FEntree = -1;
};

// Runs the console's services until the condition holds (false when it never did).
using TAttendre = std::function<bool(const std::function<bool()>&)>;

// ---- The cases: one kind of change, made again and again by a console
// logged in to the server. Each round opens the case on a fresh login; `Lire`
// answers the number of the last change the server kept, as the console reads
// it; `Changer(n)` makes change n as the console's screen does on
// confirmation, and answers whether the server confirmed it.

class TReglageServeur {
 public:
  virtual ~TReglageServeur() = default;
  // False when the server went away meanwhile (`ATue`).
  virtual bool Ouvrir(TGestionServeurAdministreServiceWebTS& AEntite, const TAttendre& AAttendre,
                      const std::atomic<bool>& ATue) = 0;
  virtual long Lire() = 0;
  virtual bool Changer(long ANumero) = 0;
  // Drops what the round opened (before its server goes).
  virtual void Fermer() {}
};

// The web publication's size limit, typed in its tab.
class TTailleLimitePublication : public TReglageServeur {
 public:
  bool Ouvrir(TGestionServeurAdministreServiceWebTS& AEntite, const TAttendre& AAttendre,
              const std::atomic<bool>& ATue) override {
    FPublication = AEntite.GetObjet<TGestionASPublicationServiceWeb>();
    if (!FPublication) throw std::runtime_error("pas d'onglet de publication");
    return AAttendre([&] { return FPublication->InfosValides() || ATue; }) && FPublication->InfosValides();
  }
  long Lire() override { return FPublication->ParametresServiceWeb().TailleLimite; }
  bool Changer(long ANumero) override {
    FPublication->SetTailleLimite(static_cast<int32_t>(ANumero));
    return FPublication->ParametresServiceWeb().TailleLimite == ANumero;
  }

 private:
  TGestionASPublicationServiceWeb* FPublication = nullptr;
};

// The console's copy of the server's user base, read at each round.
class TReglageBaseUtilisateurs : public TReglageServeur {
 public:
  bool Ouvrir(TGestionServeurAdministreServiceWebTS& AEntite, const TAttendre&,
              const std::atomic<bool>&) override {
    FCopie = std::make_unique<nvtest::TCopieBaseServie>(&AEntite);
    return true;
  }
  void Fermer() override { FCopie.reset(); }

 protected:
  RefPtr<IServiceUtilisateur> Service() { return FCopie->Pair->GetListeProxies()->GetService<IServiceUtilisateur>(); }
  std::unique_ptr<nvtest::TCopieBaseServie> FCopie;
};

// A user created in the users list's creation row: "essai-1", "essai-2"...
// All the confirmed ones are read back, none missing between them.
class TUtilisateurCree : public TReglageBaseUtilisateurs {
 public:
  long Lire() override {
    long n = 0;
    while (FCopie->Utilisateur(Login(n + 1))) ++n;
    for (long apres = n + 2; apres <= n + 4; ++apres)
      EXPECT_EQ(FCopie->Utilisateur(Login(apres)), 0u) << ToUtf8(Login(apres)) << " relu sans " << ToUtf8(Login(n + 1));
    return n;
  }
  bool Changer(long ANumero) override {
    uint32_t cree = 0;
    Service()->Creer(u"M.", u"Essai", u"Numéro " + IntToStr(static_cast<int>(ANumero)),
                     TypeLoginChiffre::Create(Login(ANumero)),
                     TypeFonctionsUtilisateur{FU_UtilisateurBase, FU_Enseignant}, cree);
    return cree != 0;
  }

 private:
  static String Login(long ANumero) { return u"essai-" + IntToStr(static_cast<int>(ANumero)); }
};

// A user's password reset ("Réinitialiser le mot de passe...", confirmed):
// the server draws a password nobody is told, so the reset shows only in the
// fingerprint its base file keeps. The fingerprint read once each reset was
// confirmed is that reset's; the one read at a new start must be the last
// confirmed reset's, or a new one (the reset in flight), never an older one.
class TMotDePasseReinitialise : public TReglageBaseUtilisateurs {
 public:
  long Lire() override {
    const std::string empreinte = EmpreinteSurDisque();
    for (size_t i = 0; i < FEmpreintes.size(); ++i)
      if (FEmpreintes[i] == empreinte) return static_cast<long>(i);
    FEmpreintes.push_back(empreinte);
    return static_cast<long>(FEmpreintes.size()) - 1;
  }
  bool Changer(long ANumero) override {
    const uint32_t utilisateur = FCopie->Utilisateur(kLogin);
    EXPECT_NE(utilisateur, 0u);
    RefPtr<IResultat> resultat = Service()->GenererAutomatiquementMotDePasseTableau({utilisateur}, 0);
    if (resultat && resultat->EstErreur()) return false;
    // Confirmed: the server's file holds it now, a fingerprint never seen.
    const std::string empreinte = EmpreinteSurDisque();
    EXPECT_EQ(std::find(FEmpreintes.begin(), FEmpreintes.end(), empreinte), FEmpreintes.end())
        << "réinitialisation " << ANumero << " confirmée, absente du fichier";
    FEmpreintes.resize(static_cast<size_t>(ANumero));
    FEmpreintes.push_back(empreinte);
    return true;
  }

 private:
  static constexpr const char16_t* kLogin = u"lucas.petit";
  // Read whole (a torn file raises), as the server reads it at its start.
  static std::string EmpreinteSurDisque() {
    const TDomDocument base = TDomDocument::DepuisFichier(
        FromUtf8((nvtest::SettingsRoot() / "demonstration" / "base-utilisateurs.xml").string()));
    for (const TDomNoeud& u : SelectionnerNoeuds(base.Racine(), u"UTILISATEURS/UTILISATEUR"))
      if (u.Attribut(u"login") == kLogin) return ToUtf8(u.Attribut(u"empreinte"));
    throw std::runtime_error("utilisateur absent du fichier de la base");
  }
  std::vector<std::string> FEmpreintes;  // [n]: the fingerprint after reset n ([0]: before any)
};

// What a round opened, dropped before its console's entity goes.
struct TFermerReglage {
  TReglageServeur& Reglage;
  ~TFermerReglage() { Reglage.Fermer(); }
};

struct TypeCasServeur {
  const char* Nom;
  std::unique_ptr<TReglageServeur> (*Creer)();
};

void PrintTo(const TypeCasServeur& ACas, std::ostream* AFlux) { *AFlux << ACas.Nom; }

template <class T>
std::unique_ptr<TReglageServeur> CreerReglage() {
  return std::make_unique<T>();
}

const TypeCasServeur kCasServeur[] = {
    {"TailleLimitePublication", CreerReglage<TTailleLimitePublication>},
    {"UtilisateurCree", CreerReglage<TUtilisateurCree>},
    {"MotDePasseReinitialise", CreerReglage<TMotDePasseReinitialise>},
};

class ArretBrutalServeur : public nvtest::TAdministrationEssai, public ::testing::WithParamInterface<TypeCasServeur> {
 protected:
  // The demonstration server also serves its user base and its update
  // client: its consoles know the base's notifications and that service
  // (the console registers them at start).
  void SetUp() override {
    TAdministrationEssai::SetUp();
    RecenserDatabase();
    RecenserMiseAJour();
  }
  TEntitePossedee<TGestionServeurAdministreServiceWebTS> Entite(const std::string& ATube) {
    return TEntitePossedee<TGestionServeurAdministreServiceWebTS>(NewObject<TGestionServeurAdministreServiceWebTS>(
        RefPtr<IInstanciateurPointDAttache>(New<TInstanciateurPointDAttacheTubeNomme>(FromUtf8(ATube))), u"",
        RefPtr<IVerrouillageAdministrationAuthentification>(Verrou.get()),
        RefPtr<IGestionTraitementDiffere>(Traitements.get()), nvtest::InformationConsoleEssai(), nullptr,
        RefPtr<IAttente>(Attente.get()), nullptr));
  }
  // Logged in with the demonstration account; false when the server went away.
  bool Connecter(TEntitePossedee<TGestionServeurAdministreServiceWebTS>& AEntite, const std::atomic<bool>& ATue) {
    Ecrans->Informations.clear();
    Ecrans->Saisies = {{u"demo", u"demonstration"}};
    return Attendre([&] { return AEntite->EstConnecte() || ATue; }) && AEntite->EstConnecte() &&
           AEntite->Deverrouiller();
  }
  TAttendre Attenteur() {
    return [this](const std::function<bool()>& AFin) { return Attendre(AFin); };
  }
};

TEST_P(ArretBrutalServeur, UnChangementConfirmeSurvitAVingtCinqArretsBrutaux) {
  const std::string tube = "norvane-essai-arret-" + std::to_string(::getpid());
  std::unique_ptr<TReglageServeur> reglage = GetParam().Creer();
  std::mt19937 alea(std::random_device{}());
  std::optional<long> confirme;  // the last change the console saw the server keep
  int arretsPendantLesChangements = 0;
  // Twenty-five rounds: each starts the server again, and the entry must end
  // within its time on a loaded machine.
  for (int essai = 0; essai < 25; ++essai) {
    TDemonstration serveur(tube);
    ASSERT_GT(serveur.Pid(), 0);
    // Killed at a random moment: one round in five counted from its start
    // (loading its state, serving), the others from the console's first
    // change (writing changes): a busy machine slows the start and the login,
    // not the changes.
    const bool depuisLeDebut = essai % 5 == 0;
    const int delai = std::uniform_int_distribution<int>(0, depuisLeDebut ? 150 : 400)(alea);
    std::atomic<bool> tue{false}, changements{false};
    const pid_t pid = serveur.Pid();
    std::jthread tueur([&] {
      const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!depuisLeDebut && !changements && std::chrono::steady_clock::now() < limite)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      std::this_thread::sleep_for(std::chrono::milliseconds(delai));
      // Said before it is done: the console may see the channel close
      // before this thread runs again.
      tue = true;
      ::kill(pid, SIGKILL);
    });
    const std::string annonce = serveur.Annonce(15000);
    // A call cut by the kill raises, as the console's screens see it.
    try {
      if (annonce.rfind("PRET ", 0) == 0 && !tue) {
        TEntitePossedee<TGestionServeurAdministreServiceWebTS> entite = Entite(tube);
        TFermerReglage fermer{*reglage};
        if (Connecter(entite, tue) && reglage->Ouvrir(*entite, Attenteur(), tue)) {
          // What the server kept from the rounds before: at least the last
          // confirmed change, at most the one in flight when it was killed.
          const long lu = reglage->Lire();
          if (confirme) {
            EXPECT_TRUE(lu == *confirme || lu == *confirme + 1)
                << "essai " << essai << " : relu " << lu << ", confirmé " << *confirme;
          }
          confirme = lu;
          changements = true;
          ++arretsPendantLesChangements;
          while (!tue && reglage->Changer(*confirme + 1)) *confirme += 1;
        }
      }
    } catch (const std::exception& e) {
      EXPECT_TRUE(tue) << "essai " << essai << " : " << e.what();
    }
    tueur.join();
    serveur.Tuer();
  }
  // The random moments did fall while changes were being made.
  EXPECT_GT(arretsPendantLesChangements, 5);
  ASSERT_TRUE(confirme);

  // Its files read whole: the state, the user base, the operations journal.
  for (const auto& f : fs::recursive_directory_iterator(nvtest::SettingsRoot() / "demonstration")) {
    if (f.path().extension() == ".xml") {
      EXPECT_NO_THROW(TDomDocument::DepuisFichier(FromUtf8(f.path().string()))) << f.path();
    }
  }
  // A last start: the server kept its files (never set aside as damaged),
  // and the last confirmed change is there.
  TDemonstration serveur(tube);
  ASSERT_EQ(serveur.Annonce(15000).rfind("PRET ", 0), 0u);
  for (const auto& f : fs::directory_iterator(nvtest::SettingsRoot() / "demonstration")) {
    EXPECT_EQ(f.path().filename().string().find("endommag"), std::string::npos) << f.path();
  }
  const std::atomic<bool> vivant{false};
  TEntitePossedee<TGestionServeurAdministreServiceWebTS> entite = Entite(tube);
  TFermerReglage fermer{*reglage};
  ASSERT_TRUE(Connecter(entite, vivant));
  ASSERT_TRUE(reglage->Ouvrir(*entite, Attenteur(), vivant));
  const long lu = reglage->Lire();
  EXPECT_TRUE(lu == *confirme || lu == *confirme + 1) << lu << " / " << *confirme;
}

INSTANTIATE_TEST_SUITE_P(Changements, ArretBrutalServeur, ::testing::ValuesIn(kCasServeur),
                         [](const ::testing::TestParamInfo<TypeCasServeur>& AInfo) { return AInfo.param.Nom; });

}  // namespace
