// The console's web-service entity against `norvane-demo` over its real pipe,
// as a person meets it: logged in with the demonstration account, its copy
// of the served user base is loaded by the entity's own loader, and the
// changes the console's screens make through that copy's services (a user
// renamed, the publication renamed through the publication settings' access)
// reach the server's kept base file. Connected to its controller (the
// banner's "Se connecter", the account typed), the service publishes its base:
// the entity and its banner read it as published, and so it stays after a
// restart of the server.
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
#include "application/update/RecensementMiseAJour.h"
#include "console/entities/FrameBandeauServiceWebTS.h"
#include "console/servers/AccesParametresPublicationBU.h"
#include "controls/labels/NVLabel.h"
#include "database/InitialisationDatabase.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "platform/forms/Forms.h"
#include "tests/administration/EcransEssai.h"
#include "tests/administration/EntiteEssai.h"
#include "tests/administration/ServeurEssai.h"
#include "tests/platform/forms/support/FormsTest.h"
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
    // The server's update client, as the console knows it.
    RecenserMiseAJour();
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
  // Connected, logged in with the demonstration account, its publication's state read.
  void OuvrirPublication(TServiceWebDemo* AEntite) {
    ASSERT_TRUE(Attendre([&] { return AEntite->EstConnecte(); })) << ToUtf8(AEntite->DerniereErreur());
    Ecrans->Saisies = {{u"demo", u"demonstration"}};
    ASSERT_TRUE(AEntite->Deverrouiller());
    auto* publication = AEntite->GetObjet<TGestionASPublicationServiceWeb>();
    ASSERT_NE(publication, nullptr);
    ASSERT_TRUE(Attendre([&] { return publication->InfosValides(); }));
    Actualiser(AEntite);
  }
  // The banner the main window shows for the entity.
  TFrameBandeauServiceWebTS* Bandeau(TServiceWebDemo* AEntite) {
    if (!Hote) {
      Hote = std::make_unique<forms::TForm>(nullptr);
      Hote->SetBounds(100, 100, 900, 600);
    }
    std::vector<TypeInfosMenus> menus;
    RefPtr<IInterface> fournisseur;
    auto* bandeau =
        dynamic_cast<TFrameBandeauServiceWebTS*>(New<TInstanciateurFrameBandeauServiceWebTS>()->CreerFrameBandeau(
            Hote.get(), nullptr, AEntite, nullptr, CouleurFondControle(), u"", nullptr, menus, fournisseur));
    if (!bandeau) return nullptr;
    bandeau->SetParent(Hote.get());
    bandeau->SetAlign(forms::alTop);
    Hote->Show();
    essai_forms::Pomper();
    return bandeau;
  }
  void LibelleEtDiode(TServiceWebDemo* AEntite, String& ALibelle, String& ADiode) {
    AEntite->GetDiodeEtLibelleEtat(ADiode, ALibelle);
  }

  fs::path Racine;
  std::unique_ptr<forms::TForm> Hote;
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

TEST_F(ServiceWebDemonstration, ConnecteASonControleurLeServiceEstPublieEtLaConsoleLeLit) {
  String libelle, diode;
  {
    nvtest::TServeurEssaiAdministration serveur({"--sans-annonce", "--port-udp", "0"}, NV_NORVANE_DEMO);
    ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
    auto entite = Entite(serveur);
    ASSERT_NO_FATAL_FAILURE(OuvrirPublication(entite.get()));
    // At first start the service is not connected to its controller, and says so.
    ASSERT_EQ(entite->GetEtatPublication(), kPublicationSansControleur);
    TFrameBandeauServiceWebTS* bandeau = Bandeau(entite.get());
    ASSERT_NE(bandeau, nullptr);
    EXPECT_EQ(bandeau->LabelEtatConnexionServeur->Caption(), u"Déconnecté du serveur");
    ASSERT_EQ(bandeau->BtnAction->Action(), entite->ActionConnexion());

    // "Se connecter" in the banner, the account typed: connected, its base published.
    Ecrans->Saisies = {{u"demo", u"demonstration"}};
    bandeau->BtnAction->Click();
    Actualiser(entite.get());
    EXPECT_EQ(entite->GetEtatPublication(), kPublicationPubliee);
    LibelleEtDiode(entite.get(), libelle, diode);
    EXPECT_EQ(libelle, u"Publié");
    EXPECT_EQ(diode, u"DiodeVerte");
    bandeau->MettreAJourBoutons();
    EXPECT_EQ(bandeau->LabelEtat->Caption(), entite->Nom() + u" publié");
    EXPECT_EQ(bandeau->LabelEtatConnexionServeur->Caption(), u"");
    EXPECT_FALSE(bandeau->LabelNomBase->Caption().empty());
    EXPECT_EQ(bandeau->BtnAction->Caption(), u"Arrêter la publication");
    const std::string etat = EtatGarde();
    EXPECT_NE(etat.find("Connecté au contrôleur"), std::string::npos);
    EXPECT_NE(etat.find("Base publiée"), std::string::npos);
    delete bandeau;
  }

  // Started again on the same settings root: still published.
  nvtest::TServeurEssaiAdministration serveur({"--sans-annonce", "--port-udp", "0"}, NV_NORVANE_DEMO);
  ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
  auto entite = Entite(serveur);
  ASSERT_NO_FATAL_FAILURE(OuvrirPublication(entite.get()));
  EXPECT_EQ(entite->GetEtatPublication(), kPublicationPubliee);
  LibelleEtDiode(entite.get(), libelle, diode);
  EXPECT_EQ(libelle, u"Publié");
}

// A request the server refuses is said with its reason, and the server's
// journal keeps the refusal: a console it does not count as logged in (its
// banner's "Se connecter" before any login), and a user of the base without
// the right (a teacher renaming a user).
TEST_F(ServiceWebDemonstration, UnRefusDuServeurEstDitAvecSaRaisonEtGardeAuJournal) {
  nvtest::TServeurEssaiAdministration serveur({"--sans-annonce", "--port-udp", "0"}, NV_NORVANE_DEMO);
  ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
  auto entite = Entite(serveur);
  ASSERT_TRUE(Attendre([&] { return entite->EstConnecte(); })) << ToUtf8(entite->DerniereErreur());
  // The web service's connection asked without the console's login (the
  // console itself asks the login first: this is the server's own check).
  String message;
  try {
    entite->GetService<IServiceASConnexionServeurSecondaireTS>()->SeConnecter(
        TypeLoginChiffre::Create(u"claire.martin"), TypeMotDePasseChiffre::Create(u"demonstration"),
        TypeConfirmationSurConnexion{});
  } catch (const Exception& e) {
    message = e.Message();
  }
  EXPECT_EQ(message, u"Vos droits sont insuffisants : le serveur ne reconnaît pas l'identification de cette console. "
                     u"Verrouillez-la par le cadenas (en haut à droite), puis cliquez de nouveau dessus pour vous "
                     u"identifier.");
  EXPECT_TRUE(Attendre([&] { return EtatGarde().find("Refusé : console non identifiée") != std::string::npos; }));
  EXPECT_EQ(EtatGarde().find("Connecté au contrôleur"), std::string::npos);

  // A teacher logged in: the base's rights refuse her change, and the journal names her.
  Ecrans->Informations.clear();
  Ecrans->Saisies = {{u"sophie.bernard", u"demonstration"}};
  ASSERT_TRUE(entite->Deverrouiller());
  TGestionASBaseUTI* chargeur = entite->GetObjet<TGestionASBaseUTI>();
  ASSERT_TRUE(Attendre([&] { return chargeur->BaseChargee(); }));
  TBaseXiUTI* base = chargeur->GestionBase()->GetBase();
  const uint32_t claire = base->Utilisateurs()->ChercherParLoginTexte(u"claire.martin");
  ASSERT_NE(claire, 0u);
  message.clear();
  try {
    ServiceUtilisateur(base)->ModifierNom(claire, u"Martin-Durand");
  } catch (const std::exception& e) {
    message = FromUtf8(e.what());
  }
  EXPECT_EQ(message, u"Vos droits sont insuffisants pour effectuer cette modification.");
  EXPECT_TRUE(Attendre([&] { return EtatGarde().find("Refusé : droits insuffisants : sophie.bernard") != std::string::npos; }));
  EXPECT_EQ(BaseGardee().find("Martin-Durand"), std::string::npos);
}
