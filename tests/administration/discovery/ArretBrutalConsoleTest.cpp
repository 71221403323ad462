// The console's settings under random kills: a child process runs the
// console's list of remote servers on its settings file and adds servers
// without pause, telling each confirmed addition; it is killed (SIGKILL) at a
// random moment, fifty times. Each new run reads every confirmed server back
// (at most the one in flight more), and the file always reads whole.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>

#include "administration/discovery/ImplListeServeursAdministresADistance.h"
#include "application/settings/PersistanceParametresApplicatif.h"
#include "serialisation/documents/DomXml.h"
#include "serialisation/documents/XMLUtils.h"
#include "tests/support/TestSupport.h"

NV_MODE_ENFANT(ListeServeursSansFin) {
  RefPtr<TPersistanceParametresApplicatif> persistance =
      New<TPersistanceParametresApplicatif>(FromUtf8(arguments.at(0)), u"1");
  RefPtr<TListeServeursAdministresADistance> liste = New<TListeServeursAdministresADistance>(
      RefPtr<IPersistanceParametresApplicatif>(static_cast<IPersistanceParametresApplicatif*>(persistance.get())),
      nullptr, std::vector<uint16_t>{});
  size_t n = liste->GetServeurs().size();
  std::printf("LU %zu\n", n);
  std::fflush(stdout);
  for (;;) {
    TypeServeurAdministreADistance serveur;
    serveur.AdresseServeur = u"serveur-" + IntToStr(static_cast<int>(n)) + u".lycee.fr";
    serveur.PortServeur = 8294;
    serveur.Nom = u"Serveur " + IntToStr(static_cast<int>(n));
    liste->AjouterServeur(serveur);
    std::printf("CONFIRME %zu\n", ++n);
    std::fflush(stdout);
  }
}

namespace {

// The lines of the child until it ends; the first "LU n" and the last
// "CONFIRME n" kept.
struct TypeSortieEnfant {
  long Lu = -1;
  long Confirme = -1;
};

TypeSortieEnfant Suivre(int ASortie, std::atomic<bool>& ALu) {
  TypeSortieEnfant r;
  std::string ligne;
  char tampon[4096];
  for (;;) {
    pollfd p{ASortie, POLLIN, 0};
    if (::poll(&p, 1, 20000) <= 0) break;
    const ssize_t lus = ::read(ASortie, tampon, sizeof tampon);
    if (lus <= 0) break;
    for (ssize_t i = 0; i < lus; ++i) {
      if (tampon[i] != '\n') {
        ligne += tampon[i];
        continue;
      }
      if (ligne.rfind("LU ", 0) == 0 && r.Lu < 0) {
        r.Lu = std::stol(ligne.substr(3));
        ALu = true;
      }
      if (ligne.rfind("CONFIRME ", 0) == 0) r.Confirme = std::stol(ligne.substr(9));
      ligne.clear();
    }
  }
  return r;
}

}  // namespace

TEST(ArretBrutalConsole, UnServeurAjouteConfirmeSurvitACinquanteArretsBrutaux) {
  const std::string fichier = (nvtest::FreshFolder("arret-brutal") / "console.xcfg").string();
  std::mt19937 alea(std::random_device{}());
  long confirme = 0;
  int arretsPendantLesAjouts = 0;
  for (int essai = 0; essai < 50; ++essai) {
    int sortie = -1, entree = -1;
    const pid_t pid =
        nvtest::LancerAvecTubes(nvtest::ArgumentsEnfant("ListeServeursSansFin", {fichier}), sortie, entree);
    ASSERT_GT(pid, 0);
    // A few kills counted from the start (while the file is read), the others
    // from the first read (while servers are added): a busy machine slows
    // the start, not the additions.
    const bool depuisLeDebut = essai % 5 == 0;
    const int delai = std::uniform_int_distribution<int>(0, depuisLeDebut ? 100 : 300)(alea);
    std::atomic<bool> lu{false};
    std::jthread tueur([&] {
      const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!depuisLeDebut && !lu && std::chrono::steady_clock::now() < limite)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      std::this_thread::sleep_for(std::chrono::milliseconds(delai));
      ::kill(pid, SIGKILL);
    });
    const TypeSortieEnfant s = Suivre(sortie, lu);
    tueur.join();
    ::waitpid(pid, nullptr, 0);
    ::close(sortie);
    ::close(entree);
    if (s.Lu < 0) continue;  // killed before it had read the file
    EXPECT_TRUE(s.Lu == confirme || s.Lu == confirme + 1)
        << "essai " << essai << " : relu " << s.Lu << ", confirmé " << confirme;
    confirme = s.Lu;
    if (s.Confirme > 0) {
      confirme = s.Confirme;
      ++arretsPendantLesAjouts;
    }
  }
  EXPECT_GT(arretsPendantLesAjouts, 10);
  // The file reads whole, every confirmed server in it.
  TDomDocument document = TDomDocument::DepuisFichier(FromUtf8(fichier));
  const size_t surDisque =
      SelectionnerNoeuds(document.Racine(), u"LISTESERVEURSADMINADISTANCE/SERVEURS/SERVEUR").size();
  EXPECT_TRUE(static_cast<long>(surDisque) == confirme || static_cast<long>(surDisque) == confirme + 1)
      << surDisque << " / " << confirme;
}
