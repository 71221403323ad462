// The watch of a file by a secondary thread over the folder's change
// notifications, reported by an idle service of the main thread.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "application/services/AttenteApplicationVcl.h"
#include "application/settings/SurveillantModificationFichier.h"
#include "foundation/system/NVPath.h"
#include "platform/loop/ChangeNotification.h"
#include "platform/system/Ticks.h"
#include "tests/application/BoucleEssai.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

class TraitementSurveille : public TAvecInterfaces<TObjetInterfacable, ITraitementSurModificationFichier> {
 public:
  TraitementSurveille() : TAvecInterfaces(true) {}
  void SurModificationFichier(const String& ANomFichier) override {
    ++modifications;
    nom = ANomFichier;
    if (pendant) pendant();
  }
  void SurErreurSurveillance(const String& ANomFichier, const Exception& AErreur) override {
    ++erreurs;
    nom = ANomFichier;
    message = AErreur.Message();
  }
  int modifications = 0;
  int erreurs = 0;
  String nom;
  String message;
  std::function<void()> pendant;
};

void EcrireFichierSurveille(const fs::path& p, const std::string& texte) {
  std::ofstream(p) << texte;
  // Distinct last-write times, to the millisecond, for successive writes.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

class Surveillance : public ::testing::Test {
 protected:
  void TearDown() override {
    TServicesApplication::Arreter();
    TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
  }

  RefPtr<TSurveillantModificationFichier> Surveiller(const fs::path& fichier) {
    traitement = New<TraitementSurveille>();
    return New<TSurveillantModificationFichier>(CheminDepuisNatif(fichier.string()),
                                                RefPtr<ITraitementSurModificationFichier>(traitement.get()),
                                                FILE_NOTIFY_CHANGE_LAST_WRITE, [this] { return maintenant; });
  }

  // Runs the watcher's idle step until `fini` or 3 s.
  void PasserJusqua(TSurveillantModificationFichier& s, const std::function<bool()>& fini) {
    const uint64_t limite = GetTickCount64() + 3000;
    while (!fini() && GetTickCount64() < limite) {
      s.Executer();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  // A few idle steps spread over `ms` milliseconds.
  void PasserPendant(TSurveillantModificationFichier& s, int ms) {
    const uint64_t limite = GetTickCount64() + ms;
    while (GetTickCount64() < limite) {
      s.Executer();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  RefPtr<TraitementSurveille> traitement;
  int64_t maintenant = 1000;
};

}  // namespace

TEST_F(Surveillance, RealChangesOfTheFileAreReportedOtherFilesOfItsFolderAreNot) {
  const fs::path dossier = nvtest::FreshFolder("surveille");
  const fs::path fichier = dossier / "Config.xcfg";
  EcrireFichierSurveille(fichier, "v1");
  auto s = Surveiller(fichier);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the thread watches

  // The first notification counts (no time seen yet), even for another file.
  EcrireFichierSurveille(dossier / "autre.txt", "x");
  PasserJusqua(*s, [&] { return traitement->modifications == 1; });
  EXPECT_EQ(traitement->modifications, 1);
  EXPECT_EQ(traitement->nom, CheminDepuisNatif(fichier.string()));

  // After that, another file of the folder does not count.
  EcrireFichierSurveille(dossier / "autre.txt", "y");
  PasserPendant(*s, 150);
  EXPECT_EQ(traitement->modifications, 1);

  // Several writes between two idle passes: one report.
  EcrireFichierSurveille(fichier, "v2");
  EcrireFichierSurveille(fichier, "v3");
  EcrireFichierSurveille(fichier, "v4");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  s->Executer();
  EXPECT_EQ(traitement->modifications, 2);
  PasserPendant(*s, 100);
  EXPECT_EQ(traitement->modifications, 2);

  // Deleting the file counts, and so does creating it again.
  fs::remove(fichier);
  PasserJusqua(*s, [&] { return traitement->modifications == 3; });
  EXPECT_EQ(traitement->modifications, 3);
  EcrireFichierSurveille(fichier, "v5");
  PasserJusqua(*s, [&] { return traitement->modifications == 4; });
  EXPECT_EQ(traitement->modifications, 4);
  EXPECT_EQ(traitement->erreurs, 0);

  // Without its treatment the watcher does nothing.
  s->LibererTraitement();
  EcrireFichierSurveille(fichier, "v6");
  PasserPendant(*s, 100);
  EXPECT_EQ(traitement->modifications, 4);
}

TEST_F(Surveillance, AMissingFolderIsReportedThenRetriedEverySixtySeconds) {
  const fs::path dossier = nvtest::FreshFolder("absent") / "pas-la";
  auto s = Surveiller(dossier / "Config.xcfg");
  PasserJusqua(*s, [&] { return traitement->erreurs == 1; });
  ASSERT_EQ(traitement->erreurs, 1);
  EXPECT_NE(traitement->message.find(u"FindFirstChangeNotification"), String::npos) << ToUtf8(traitement->message);
  EXPECT_EQ(traitement->message.rfind(u"Erreur interne (FindFirstChangeNotification, 0x00000002) : ", 0), 0u)
      << ToUtf8(traitement->message);

  s->Executer();  // sets the deadline: now + 60 s
  maintenant += 59999;
  PasserPendant(*s, 50);
  EXPECT_EQ(traitement->erreurs, 1);  // no new thread yet

  // The folder appears: the new thread watches it.
  fs::create_directories(dossier);
  maintenant += 1;
  s->Executer();  // starts the thread
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EcrireFichierSurveille(dossier / "Config.xcfg", "v1");
  PasserJusqua(*s, [&] { return traitement->modifications == 1; });
  EXPECT_EQ(traitement->modifications, 1);
  EXPECT_EQ(traitement->erreurs, 1);

  // The folder goes: the thread fails again, and the cycle starts over.
  fs::remove_all(dossier);
  PasserJusqua(*s, [&] { return traitement->erreurs == 2; });
  EXPECT_EQ(traitement->erreurs, 2);
  s->Executer();
  maintenant += 60000;
  s->Executer();  // a new thread, which fails at once
  PasserJusqua(*s, [&] { return traitement->erreurs == 3; });
  EXPECT_EQ(traitement->erreurs, 3);
}

TEST_F(Surveillance, TheChangeWakesTheSleepingMainLoopAndDestroyingTheWatcherEndsItsThread) {
  essai::Boucle boucle;
  const fs::path dossier = nvtest::FreshFolder("boucle");
  const fs::path fichier = dossier / "Config.xcfg";
  EcrireFichierSurveille(fichier, "v1");
  auto s = Surveiller(fichier);
  traitement->pendant = [&] { boucle.app.Terminate(); };
  TServicesApplication::Ajouter(QueryRef<IServiceNorvane>(s), dsiIdle, psiIndifferent, true);
  std::thread ecrivain([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EcrireFichierSurveille(fichier, "v2");
  });
  RefPtr<IConditionFinDAttente> condition = CreerConditionAttenteBouclePrincipale();
  boucle.app.Run(condition.get());  // asleep until the watching thread wakes it
  ecrivain.join();
  EXPECT_EQ(traitement->modifications, 1);
  EXPECT_TRUE(TServicesApplication::Enlever(QueryRef<IServiceNorvane>(s).get()));
  s = nullptr;  // the thread is asked to end and waited for
}
