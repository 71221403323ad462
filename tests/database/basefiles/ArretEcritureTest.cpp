// A process that writes a base file (full writes and appended commands) is
// killed at random points; the base is then opened: it must read without
// error and be one of the states the writer made whole, never a mix: its
// cards are a1..aK for some K, and its commands are whole batches.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "database/InitialisationDatabase.h"
#include "database/commands/LectureEcritureCommandesModifications.h"
#include "serialisation/Serialisation.h"
#include "tests/database/NetBaseEssai.h"
#include "tests/support/TestSupport.h"

using namespace nvtest;
namespace fs = std::filesystem;

namespace {

// A command as the journal block replays it: its number and what its value
// says of its batch (its place in it, the batch's length).
struct TypeCommandeLue {
  int32_t Numero;
  int32_t Place;
  int32_t Longueur;
};

// Opens and reads the base; what went wrong, or "".
std::string Relire(const fs::path& chemin, std::vector<String>& cartes, std::vector<TypeCommandeLue>& commandes,
                   int32_t genreAcces = 1, TBaseFichierEssai** garder = nullptr) {
  auto* b = new TBaseFichierEssai(InstanciateurEssai());
  std::unique_ptr<TBaseFichierEssai> possede(b);
  b->NetBase->BlocJournal()->AvantExecution = [&](TCommandeModification* c) {
    auto* mp = dynamic_cast<TCommandeModificationParametreBase*>(c);
    if (!mp) return;
    const int32_t valeur = mp->Parametres->GetInteger(u"ATailleMin");
    commandes.push_back({mp->Indice, valeur / 100, valeur % 100});
  };
  if (!(*b)->SetNomBase(chemin.u16string(), false)) return "nom refusé";
  if (RefPtr<IResultat> r = b->Fichier()->Ouvrir(genreAcces, false))
    return "ouverture : " + ToUtf8(TexteResultatComplet(r.get(), false, u" | "));
  try {
    if (RefPtr<IResultat> r = b->Fichier()->Lire(0, nullptr, nullptr))
      return "lecture : " + ToUtf8(TexteResultatComplet(r.get(), false, u" | "));
  } catch (const EResultat& e) {
    return "lecture : " + ToUtf8(e.Resultat() ? TexteResultatComplet(e.Resultat().get(), false, u" | ") : e.Message());
  } catch (const Exception& e) {
    return "lecture : " + ToUtf8(e.Message());
  }
  for (uint32_t n : b->Base->Fiches->GetNumeros()) cartes.push_back(b->Base->Fiches->GetArticle(n).Nom);
  if (garder) *garder = possede.release();
  return {};
}

// Whole states only: cards a1..aK, consecutive commands in whole batches.
std::string Verifier(std::vector<String> cartes, const std::vector<TypeCommandeLue>& commandes) {
  std::sort(cartes.begin(), cartes.end(), [](const String& a, const String& b) {
    return std::stoi(ToUtf8(a.substr(1))) < std::stoi(ToUtf8(b.substr(1)));
  });
  for (size_t i = 0; i < cartes.size(); ++i)
    if (cartes[i] != u"a" + IntToStr(static_cast<int64_t>(i) + 1)) return "cartes : " + ToUtf8(cartes[i]);
  for (size_t i = 0; i < commandes.size(); ++i) {
    if (i > 0 && commandes[i].Numero != commandes[i - 1].Numero + 1) return "commandes non consécutives";
    const int32_t attendue = i > 0 && commandes[i - 1].Place + 1 < commandes[i - 1].Longueur ? commandes[i - 1].Place + 1 : 0;
    if (commandes[i].Place != attendue) return "lot de commandes incomplet";
  }
  if (!commandes.empty() && commandes.back().Place + 1 != commandes.back().Longueur) return "dernier lot incomplet";
  return {};
}

// The writer: reads the base, then writes for ever (until killed), telling
// the test through `avancement` after each whole write, so that the test
// kills it only once it has made progress (a loaded machine may take longer
// than the random delay just to open the base).
[[noreturn]] void Ecrire(const fs::path& chemin, uint32_t graine, int avancement) {
  std::vector<String> cartes;
  std::vector<TypeCommandeLue> commandes;
  TBaseFichierEssai* b = nullptr;
  if (!Relire(chemin, cartes, commandes, 2, &b).empty()) _exit(3);
  int32_t k = static_cast<int32_t>(cartes.size());
  int32_t numero = commandes.empty() ? 3 : commandes.back().Numero + 1;
  std::mt19937 alea(graine);
  for (;;) {
    if (alea() % 4 == 0) {
      for (uint32_t i = 0, n = 1 + alea() % 3; i < n; ++i) {
        ++k;
        CreerFiche(b->Base->Fiches, u"a" + IntToStr(k), k);
      }
      b->Fichier()->Ecrire(nullptr, SCC_CertificatActuel, 0.0, false, false, false, nullptr, true);
      numero = 3;
    } else {
      const int32_t longueur = 1 + static_cast<int32_t>(alea() % 3);
      std::vector<TypeCommandeSerialisee> lot;
      for (int32_t place = 0; place < longueur; ++place)
        lot.push_back((*b)->LectureEcritureCommandes()->SerialiserCommande(
            CommandeMP((*b)->BlocJournal(), numero++, place * 100 + longueur).get()));
      b->Fichier()->EcrireCommandes(lot);
    }
    const char un = 1;
    if (::write(avancement, &un, 1) < 0) _exit(4);
  }
}

}  // namespace

TEST(ArretEcriture, UneBaseDontLEcrivainEstTueResteLAncienOuLeNouvelEtat) {
  RecenserSerialisation();
  RecenserDatabase();
  const fs::path dossier = FreshFolder("arret");
  const fs::path chemin = dossier / "tuee.base";
  {
    TBaseFichierEssai b(InstanciateurEssai());
    ASSERT_TRUE(b->SetNomBase(chemin.u16string(), false));
    b.Fichier()->Creer(2);
    ASSERT_EQ(b.Fichier()->Ecrire(nullptr, SCC_CertificatActuel, 0.0, false, false, false, nullptr, true), nullptr);
  }
  std::mt19937 alea(20240527);
  size_t etatsVus = 0;
  std::vector<size_t> tailles;
  for (int32_t tour = 0; tour < 60; ++tour) {
    int tube[2];
    ASSERT_EQ(::pipe2(tube, O_CLOEXEC), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(tube[0]);
      Ecrire(chemin, static_cast<uint32_t>(tour), tube[1]);
    }
    ::close(tube[1]);
    // The first whole write, then a random point among the following ones.
    pollfd attente{tube[0], POLLIN, 0};
    ASSERT_EQ(::poll(&attente, 1, 60000), 1) << "l'écrivain n'a rien écrit (tour " << tour << ")";
    ::usleep(static_cast<useconds_t>(alea() % 25000));
    ::kill(pid, SIGKILL);
    int statut = 0;
    ASSERT_EQ(::waitpid(pid, &statut, 0), pid);
    ::close(tube[0]);
    ASSERT_TRUE(WIFSIGNALED(statut)) << "l'écrivain s'est arrêté seul : " << WEXITSTATUS(statut);

    std::vector<String> cartes;
    std::vector<TypeCommandeLue> commandes;
    const std::string lecture = Relire(chemin, cartes, commandes);
    ASSERT_EQ(lecture, "") << "tour " << tour;
    ASSERT_EQ(Verifier(cartes, commandes), "") << "tour " << tour;
    tailles.push_back(cartes.size() * 1000 + commandes.size());
    ++etatsVus;
  }
  // The writer made progress: the states differ from one kill to another.
  std::sort(tailles.begin(), tailles.end());
  EXPECT_GT(std::unique(tailles.begin(), tailles.end()) - tailles.begin(), 5);
  EXPECT_EQ(etatsVus, 60u);
  // A last full write sweeps what the killed writers left beside the file.
  {
    std::vector<String> cartes;
    std::vector<TypeCommandeLue> commandes;
    TBaseFichierEssai* b = nullptr;
    ASSERT_EQ(Relire(chemin, cartes, commandes, 2, &b), "");
    std::unique_ptr<TBaseFichierEssai> possede(b);
    ASSERT_EQ(b->Fichier()->Ecrire(nullptr, SCC_CertificatActuel, 0.0, false, false, false, nullptr, true), nullptr);
  }
  std::vector<std::string> fichiers;
  for (const auto& e : fs::directory_iterator(dossier)) fichiers.push_back(e.path().filename().string());
  EXPECT_EQ(fichiers, std::vector<std::string>{"tuee.base"});
}
