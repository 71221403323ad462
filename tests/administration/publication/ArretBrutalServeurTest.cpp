// The demonstration server killed (SIGKILL) at random moments while a console
// changes one of its settings, fifty times over: every change the console saw
// confirmed is there when the server starts again on the same folder, and the
// state file is never found damaged (the server would set it aside and start
// from its defaults, with a warning on its error output).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "administration/publication/GestionASPublicationServiceWeb.h"
#include "administration/publication/GestionServeurAdministreServiceWebTS.h"
#include "application/update/RecensementMiseAJour.h"
#include "database/InitialisationDatabase.h"
#include "tests/administration/EcransEssai.h"
#include "tests/administration/EntiteEssai.h"
#include "tests/support/TestSupport.h"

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

class ArretBrutalServeur : public nvtest::TAdministrationEssai {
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
};

TEST_F(ArretBrutalServeur, UnReglageConfirmeSurvitACinquanteArretsBrutaux) {
  const std::string tube = "norvane-essai-arret-" + std::to_string(::getpid());
  std::mt19937 alea(std::random_device{}());
  int32_t confirme = 0;  // the last size the console saw the server keep
  int arretsPendantLesChangements = 0;
  for (int essai = 0; essai < 50; ++essai) {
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
      ::kill(pid, SIGKILL);
      tue = true;
    });
    const std::string annonce = serveur.Annonce(15000);
    // A call cut by the kill raises, as the console's screens see it.
    try {
      if (annonce.rfind("PRET ", 0) == 0 && !tue) {
        Ecrans->Informations.clear();
        Ecrans->Saisies = {{u"demo", u"demonstration"}};
        TEntitePossedee<TGestionServeurAdministreServiceWebTS> entite = Entite(tube);
        if (Attendre([&] { return entite->EstConnecte() || tue; }) && entite->EstConnecte() &&
            entite->Deverrouiller()) {
          auto* publication = entite->GetObjet<TGestionASPublicationServiceWeb>();
          ASSERT_NE(publication, nullptr);
          if (Attendre([&] { return publication->InfosValides() || tue; }) && publication->InfosValides()) {
            // What the server kept from the rounds before: at least the last
            // confirmed change, at most the one in flight when it was killed.
            const int32_t lu = publication->ParametresServiceWeb().TailleLimite;
            if (confirme != 0) {
              EXPECT_TRUE(lu == confirme || lu == confirme + 1)
                  << "essai " << essai << " : relu " << lu << ", confirmé " << confirme;
            }
            confirme = lu;
            changements = true;
            while (!tue) {
              publication->SetTailleLimite(confirme + 1);
              if (publication->ParametresServiceWeb().TailleLimite != confirme + 1) break;
              confirme += 1;
            }
            ++arretsPendantLesChangements;
          }
        }
      }
    } catch (const std::exception& e) {
      EXPECT_TRUE(tue) << "essai " << essai << " : " << e.what();
    }
    tueur.join();
    serveur.Tuer();
  }
  // The random moments did fall while changes were being made.
  EXPECT_GT(arretsPendantLesChangements, 10);

  // A last start: the server kept its state file (never set aside as damaged).
  TDemonstration serveur(tube);
  ASSERT_EQ(serveur.Annonce(15000).rfind("PRET ", 0), 0u);
  for (const auto& f : fs::directory_iterator(nvtest::SettingsRoot() / "demonstration")) {
    EXPECT_EQ(f.path().filename().string().find("endommag"), std::string::npos) << f.path();
  }
  Ecrans->Saisies = {{u"demo", u"demonstration"}};
  TEntitePossedee<TGestionServeurAdministreServiceWebTS> entite = Entite(tube);
  ASSERT_TRUE(Attendre([&] { return entite->EstConnecte(); }));
  ASSERT_TRUE(entite->Deverrouiller());
  auto* publication = entite->GetObjet<TGestionASPublicationServiceWeb>();
  ASSERT_TRUE(Attendre([&] { return publication->InfosValides(); }));
  const int32_t lu = publication->ParametresServiceWeb().TailleLimite;
  EXPECT_TRUE(lu == confirme || lu == confirme + 1) << lu << " / " << confirme;
}

}  // namespace
