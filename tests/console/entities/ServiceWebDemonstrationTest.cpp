// The console's web-service entity against `norvane-demo` over its real pipe,
// as a person meets it: logged in with the demonstration account, its copy
// of the served user base is loaded by the entity's own loader, and the
// changes the console's screens make through that copy's services (a user
// renamed, the publication renamed through the publication settings' access)
// reach the server's kept base file. Connected to its controller, the
// service publishes its base and the entity reads it as published.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "administration/entities/GestionASConnexionServeur.h"
#include "administration/publication/GestionASPublicationServiceWeb.h"
#include "administration/publication/GestionServeurAdministreServiceWebTS.h"
#include "application/information/ImplInformationApplicationCommuneNorvane.h"
#include "console/servers/AccesParametresPublicationBU.h"
#include "database/InitialisationDatabase.h"
#include "tests/administration/EcransEssai.h"
#include "tests/administration/EntiteEssai.h"
#include "tests/administration/ServeurEssai.h"
#include "userbase/base/I_GestionBaseUtilisateurs.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/management/I_GestionNetBaseUtilisateurs.h"
#include "userbase/services/I_ServiceServeurSecondaire.h"
#include "userbase/services/I_ServiceUtilisateur.h"
#include "userbase/tables/TableUTI_ServeurSecondaire.h"
#include "userbase/tables/TableUTI_Utilisateur.h"
#include "userscreens/InitialisationUserscreens.h"
#include "userscreens/loading/GestionASBaseUTI.h"

#ifndef NV_NORVANE_DEMO
#define NV_NORVANE_DEMO "norvane-demo"
#endif

namespace fs = std::filesystem;

namespace service_web_demonstration {

class TServiceWebDemo : public TGestionServeurAdministreServiceWebTS {
 public:
  using TGestionServeurAdministreServiceWebTS::TGestionServeurAdministreServiceWebTS;

 protected:
  uint32_t EtatServiceWindows() override { return 0; }
};

class ServiceWebDemonstration : public nvtest::TAdministrationEssai {
 protected:
  void SetUp() override {
    TAdministrationEssai::SetUp();
    RecenserDatabase();
    InitialiserUserscreens();
    // The program keeps its state under the settings root: a folder of this test, inherited.
    Racine = nvtest::FreshFolder("racine-demo-service-web");
    ::setenv("NORVANE_ROOT", Racine.c_str(), 1);
  }
  void TearDown() override {
    FinaliserUserscreens();
    TAdministrationEssai::TearDown();
  }
  // As the console makes it for the server it found: its pipe, its identifier.
  nvtest::TEntitePossedee<TServiceWebDemo> Entite(const nvtest::TServeurEssaiAdministration& AServeur) {
    return nvtest::TEntitePossedee<TServiceWebDemo>(NewObject<TServiceWebDemo>(
        RefPtr<IInstanciateurPointDAttache>(New<TInstanciateurPointDAttacheTubeNomme>(AServeur.Tube())),
        AServeur.Guid(), RefPtr<IVerrouillageAdministrationAuthentification>(Verrou.get()),
        RefPtr<IGestionTraitementDiffere>(Traitements.get()),
        nvtest::InformationConsoleEssai(CreerInformationApplicationConsole()->GetVersion()), nullptr,
        RefPtr<IAttente>(Attente.get()), nullptr));
  }
  std::string Fichier(const char* ANom) const {
    std::ifstream f(Racine / "demonstration" / ANom, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  std::string BaseGardee() const { return Fichier("base-utilisateurs.xml"); }
  // The server's kept operations, as one text.
  std::string EtatGarde() const { return Fichier("etat-demonstration.xml"); }
  void Actualiser(TServiceWebDemo* AEntite) { AEntite->ServiceActualisation()->Actualiser(true); }

  fs::path Racine;
};

}  // namespace service_web_demonstration

using namespace service_web_demonstration;

TEST_F(ServiceWebDemonstration, LesModificationsFaitesParLaCopieAtteignentLaBaseGardeeParLeServeur) {
  nvtest::TServeurEssaiAdministration serveur({"--sans-annonce", "--port-udp", "0"}, NV_NORVANE_DEMO);
  ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
  auto entite = Entite(serveur);
  ASSERT_TRUE(Attendre([&] { return entite->EstConnecte(); })) << ToUtf8(entite->DerniereErreur());
  TGestionASBaseUTI* chargeur = entite->GetObjet<TGestionASBaseUTI>();
  ASSERT_NE(chargeur, nullptr);
  Ecrans->Saisies = {{u"demo", u"demonstration"}};
  ASSERT_TRUE(entite->Deverrouiller());
  ASSERT_TRUE(Attendre([&] { return chargeur->BaseChargee(); }));
  TBaseXiUTI* base = chargeur->GestionBase()->GetBase();
  const uint32_t claire = base->Utilisateurs()->ChercherParLoginTexte(u"claire.martin");
  ASSERT_NE(claire, 0u);
  const uint32_t publication = base->ServeursSecondaires()->NumeroDeGUID(entite->IdentifiantServeur());
  ASSERT_NE(publication, 0u) << "la publication du service n'est pas dans la copie";

  // A user renamed through the user service the copy gives (the users screens' way).
  try {
    ServiceUtilisateur(base)->ModifierNom(claire, u"Martin-Durand");
  } catch (const std::exception& e) {
    FAIL() << e.what();
  }
  EXPECT_TRUE(Attendre([&] { return BaseGardee().find("Martin-Durand") != std::string::npos; }));
  // The server pushes it back to the copy.
  EXPECT_TRUE(Attendre([&] { return base->Utilisateurs()->GetArticle(claire).Nom == u"Martin-Durand"; }));

  // The publication renamed through the publication settings' access to the base.
  RefPtr<TAccesParametresPublicationBU> acces = New<TAccesParametresPublicationBU>(chargeur->GestionBase());
  try {
    acces->GetServiceServeurSecondaire()->ModifierNomPublie(publication, u"Lycée - ENT");
  } catch (const std::exception& e) {
    FAIL() << e.what();
  }
  EXPECT_TRUE(Attendre([&] { return BaseGardee().find("Lycée - ENT") != std::string::npos; }));
  EXPECT_TRUE(
      Attendre([&] { return base->ServeursSecondaires()->GetArticle(publication).NomPublie == u"Lycée - ENT"; }));

  // After a lock and a new login, the new copy's services reach the server too.
  entite->SetVerrouille(true);
  Attendre([&] { return !chargeur->BaseChargee(); }, 5000);
  Ecrans->Saisies = {{u"demo", u"demonstration"}};
  ASSERT_TRUE(entite->Deverrouiller());
  ASSERT_TRUE(Attendre([&] { return chargeur->BaseChargee(); }));
  base = chargeur->GestionBase()->GetBase();
  try {
    ServiceUtilisateur(base)->ModifierNom(claire, u"Martin-Leroy");
  } catch (const std::exception& e) {
    FAIL() << e.what();
  }
  EXPECT_TRUE(Attendre([&] { return BaseGardee().find("Martin-Leroy") != std::string::npos; }));
}
