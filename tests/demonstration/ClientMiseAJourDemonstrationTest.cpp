// The update client of `norvane-demo` and the padlock's logout, over its real
// pipe, as the console's tab "Mise à jour automatique" and its tile call
// them: a version offered when asked, downloaded, its installation asked,
// the settings changed and an update scheduled; all of it in the update
// client's journal, and the settings, the best version and the download
// still there once the program is killed and started again on its folder.
#include <gtest/gtest.h>

#include <ctime>

#include "administration/remote/I_ServiceAdministrationApplicatifServeur.h"
#include "administration/remote/I_ServiceFournisseurJournalEvenements.h"
#include "application/information/ImplInformationApplicationCommuneNorvane.h"
#include "application/update/I_ServiceASConfigMaj.h"
#include "tests/demonstration/BaseServieDemonstrationEssai.h"
#include "userbase/login/I_ServiceASAuthentificationAsync.h"

namespace {

using essai_demo::BaseServieDemonstrationTest;
using essai_demo::Message;
using essai_demo::TServiceWebDemo;
using nvtest::TEntitePossedee;

class ClientMiseAJourDemonstrationTest : public BaseServieDemonstrationTest {};

// The minutes after midnight, local time, `ADecalage` minutes from now.
int32_t HeureDansMinutes(int ADecalage) {
  const std::time_t dans = std::time(nullptr) + ADecalage * 60;
  std::tm local{};
  localtime_r(&dans, &local);
  return local.tm_hour * 60 + local.tm_min;
}

}  // namespace

TEST_F(ClientMiseAJourDemonstrationTest, UneVersionEstProposeeTelechargeeEtLeJournalLeGarde) {
  TypeVersion propre;
  TypeVersion proposee;
  TypeParamClientSvcMaj reglage;
  reglage.OptionsMaj = {osmMajAutomatique, osmMajHeureFixe};
  // Half an hour from now: within the two hours of the first notice.
  reglage.HeureMaj = HeureDansMinutes(30);
  // The server's own version, with its last number one higher.
  propre = TypeVersion::Create(CreerInformationApplicationConsole()->GetVersion(), 4);
  std::vector<uint32_t> numeros = propre.Numeros;
  numeros.back() += 1;
  const TypeVersion offerte = TypeVersion::Create(std::move(numeros));
  const std::vector<std::string> avecVersion = {"--version-disponible", ToUtf8(offerte.EnChaine())};
  {
    TDemoConnectee demo;
    ASSERT_NO_FATAL_FAILURE(DemarrerConnecte(demo, u"demo", avecVersion));
    auto& [serveur, entite] = demo;
    auto maj = entite->GetService<IServiceASConfigMaj>();
    TypeParamClientSvcMaj param;
    bool connecte = false;
    TypeVersion meilleure;
    maj->GetInformations(param, connecte, meilleure);
    EXPECT_TRUE(connecte);
    // Found by its update client itself: the tab offers its search.
    EXPECT_EQ(meilleure, offerte);
    // Asked, the update service offers it.
    maj->ChercherDerniereVersionEx(true, proposee);
    ASSERT_EQ(proposee, offerte);
    maj->SetMeilleureVersion(proposee);
    EXPECT_FALSE(maj->VersionDisponible(proposee));
    maj->TelechargerVersion(proposee);
    EXPECT_TRUE(maj->VersionDisponible(proposee));
    maj->InstallerVersion(proposee);
    const TypeVersion autre = TypeVersion::Create({proposee.Numeros[0], 99, 0, 0});
    EXPECT_EQ(Message([&] { maj->TelechargerVersion(autre); }),
              u"La version " + autre.EnChaine() + u" n'est pas proposée par le service de mise à jour.");
    // Automatic update at a fixed hour half an hour from now: scheduled, the long notice.
    maj->SetParam(reglage);
    TypeProduitNorvane produit{};
    TypeGenreApplicationNorvane genre{};
    TypeVersion programmee;
    int32_t secondes = 0;
    TypeNatureDelaiAvantMaj nature = ndmDelaiCourt;
    ASSERT_TRUE(maj->MajProgrammee(produit, genre, programmee, secondes, nature));
    EXPECT_EQ(programmee, proposee);
    EXPECT_EQ(nature, ndmDelaiLong);
    EXPECT_GT(secondes, 25 * 60);
    EXPECT_LE(secondes, 30 * 60);
    TypeParamClientSvcMaj horsLimites = reglage;
    horsLimites.HeureMaj = 1440;
    EXPECT_EQ(Message([&] { maj->SetParam(horsLimites); }), u"Heure de mise à jour incorrecte : 1440");
  }
  // Started again on its folder: what it was given, and what it did.
  TDemoConnectee demo;
  ASSERT_NO_FATAL_FAILURE(DemarrerConnecte(demo, u"demo", avecVersion));
  auto& [serveur, entite] = demo;
  auto maj = entite->GetService<IServiceASConfigMaj>();
  TypeParamClientSvcMaj param;
  bool connecte = false;
  TypeVersion meilleure;
  maj->GetInformations(param, connecte, meilleure);
  EXPECT_EQ(param, reglage);
  EXPECT_EQ(meilleure, proposee);
  EXPECT_TRUE(maj->VersionDisponible(proposee));
  const String journal = maj->GetJournal({u"HIST"}, 0);
  for (const String& attendu :
       {u"Recherche d'une nouvelle version : version " + proposee.EnChaine() + u" disponible",
        u"Version " + proposee.EnChaine() + u" téléchargée",
        u"Installation de la version " + proposee.EnChaine() + u" demandée : le serveur de démonstration garde son "
                                                               u"programme (version " + propre.EnChaine() + u")"})
    EXPECT_NE(journal.find(attendu), String::npos) << ToUtf8(attendu) << "\n" << ToUtf8(journal);
}

TEST_F(ClientMiseAJourDemonstrationTest, SansVersionProposeeLaRechercheRendLaVersionDuServeur) {
  // By default its update service offers none.
  TDemoConnectee demo;
  ASSERT_NO_FATAL_FAILURE(DemarrerConnecte(demo, u"demo"));
  auto& [serveur, entite] = demo;
  auto maj = entite->GetService<IServiceASConfigMaj>();
  TypeVersion trouvee;
  maj->ChercherDerniereVersionEx(true, trouvee);
  EXPECT_EQ(trouvee, entite->InformationApplication()->GetVersion());
  TypeParamClientSvcMaj param;
  bool connecte = false;
  TypeVersion meilleure;
  maj->GetInformations(param, connecte, meilleure);
  EXPECT_TRUE(meilleure.EstVide());
  TypeParamClientSvcMaj reglage;
  reglage.OptionsMaj = {osmMajAutomatique, osmMajHeureFixe};
  reglage.HeureMaj = HeureDansMinutes(10);
  maj->SetParam(reglage);
  TypeProduitNorvane produit{};
  TypeGenreApplicationNorvane genre{};
  TypeVersion programmee;
  int32_t secondes = 0;
  TypeNatureDelaiAvantMaj nature{};
  EXPECT_FALSE(maj->MajProgrammee(produit, genre, programmee, secondes, nature));
  EXPECT_NE(maj->GetJournal({u"HIST"}, 0).find(u"aucune version plus récente"), String::npos);
}

// The padlock of the server's tile: the console's login is forgotten at
// once (its next change is refused with the reason), and the journal keeps it.
TEST_F(ClientMiseAJourDemonstrationTest, LeCadenasDeconnecteLaConsoleDuServeur) {
  {
    TDemoConnectee demo;
    ASSERT_NO_FATAL_FAILURE(DemarrerConnecte(demo, u"demo"));
    auto& [serveur, entite] = demo;
    auto administration = entite->GetService<IServiceAdministrationApplicatifServeur>();
    administration->SetConfigRapportErreur(false);
    entite->GetService<IServiceASAuthentificationAsync>()->SeDeloguer();
    EXPECT_EQ(Message([&] { administration->SetConfigRapportErreur(true); }),
              LoadResString(SConsoleNonIdentifieeDemonstration));
  }
  TDemoConnectee demo;
  ASSERT_NO_FATAL_FAILURE(DemarrerConnecte(demo, u"demo"));
  auto& [serveur, entite] = demo;
  const String journal = entite->GetService<IServiceFournisseurJournalEvenements>()->GetJournal({u"HIST"}, 0);
  EXPECT_NE(journal.find(u"Déconnexion : demo"), String::npos) << ToUtf8(journal);
}
