// The web-publication service entity against the test server: the end-to-end
// road of a publication parameter (connect over the pipe, log in, read and
// change the message-size limit, the server's notification back through a
// deferred treatment), the publication states with the tab and the actions
// they allow, the diode without a connection, and the companions of local
// and remote entities.
#include <gtest/gtest.h>

#include "administration/entities/GestionASConnexionServeur.h"
#include "administration/entities/GestionASInfoServeur.h"
#include "administration/publication/GestionASPublicationServiceWeb.h"
#include "administration/publication/GestionServeurAdministreServiceWebTS.h"
#include "tests/administration/EcransEssai.h"
#include "tests/administration/EntiteEssai.h"
#include "tests/administration/ServeurEssai.h"
#include "tests/support/TestSupport.h"

namespace {

using nvtest::TEntitePossedee;
using nvtest::TServeurEssaiAdministration;

class TServiceWebEssai : public TGestionServeurAdministreServiceWebTS {
 public:
  using TGestionServeurAdministreServiceWebTS::TGestionServeurAdministreServiceWebTS;
  uint32_t EtatService = 0;

 protected:
  uint32_t EtatServiceWindows() override { return EtatService; }
};

class TInstanciateurDistant : public TAvecInterfaces<TObjetInterfacable, IInstanciateurPointDAttache> {
 public:
  explicit TInstanciateurDistant(String ATube) : TAvecInterfaces(true), FTube(New<TInstanciateurPointDAttacheTubeNomme>(std::move(ATube))) {}
  RefPtr<IPointDAttacheCanauxCommunication> CreerPointDAttache() override { return FTube->CreerPointDAttache(); }
  bool EstLocal() override { return false; }

 private:
  RefPtr<TInstanciateurPointDAttacheTubeNomme> FTube;
};

class ServiceWebTest : public nvtest::TAdministrationEssai {
 protected:
  TEntitePossedee<TServiceWebEssai> Entite(const String& ATube, bool ALocal = true) {
    RefPtr<IInstanciateurPointDAttache> instanciateur =
        ALocal ? RefPtr<IInstanciateurPointDAttache>(New<TInstanciateurPointDAttacheTubeNomme>(ATube))
               : RefPtr<IInstanciateurPointDAttache>(New<TInstanciateurDistant>(ATube));
    return TEntitePossedee<TServiceWebEssai>(NewObject<TServiceWebEssai>(
        instanciateur, u"", RefPtr<IVerrouillageAdministrationAuthentification>(Verrou.get()),
        RefPtr<IGestionTraitementDiffere>(Traitements.get()), nvtest::InformationConsoleEssai(), nullptr,
        RefPtr<IAttente>(Attente.get()), nullptr));
  }
  RefPtr<IServiceControleServeurEssai> Controle(TServiceWebEssai* AEntite) {
    return AEntite->GetService<IServiceControleServeurEssai>();
  }
  // The refresh the screens run, now.
  void Actualiser(TServiceWebEssai* AEntite) { AEntite->ServiceActualisation()->Actualiser(true); }
};

TEST_F(ServiceWebTest, LaTailleLimiteFaitLAllerRetourJusquAuServeurEtSaNotificationRevient) {
  TServeurEssaiAdministration serveur;
  ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
  TEntitePossedee<TServiceWebEssai> entite = Entite(serveur.Tube());
  ASSERT_TRUE(Attendre([&] { return entite->EstConnecte(); })) << ToUtf8(entite->DerniereErreur());
  RefPtr<nvtest::TControleAffichageEssai> controle = New<nvtest::TControleAffichageEssai>();
  entite->SetControleAffichage(RefPtr<IControleAffichageEntite>(controle.get()));
  auto* publication = entite->GetObjet<TGestionASPublicationServiceWeb>();
  ASSERT_NE(publication, nullptr);
  // The refresh service reads the service's information.
  ASSERT_TRUE(Attendre([&] { return publication->InfosValides(); }));
  EXPECT_EQ(publication->ParametresServiceWeb().TailleLimite, 4 * 1024 * 1024);
  EXPECT_TRUE(publication->ParametresServiceWeb().AppliquerTailleLimite);
  EXPECT_EQ(publication->ParametresPublication().Racine, u"sw");

  // Not logged in: the server refuses, the refusal is shown, the value stays.
  publication->SetTailleLimite(1024 * 1024);
  EXPECT_EQ(Ecrans->Informations, std::vector<String>{u"Vos droits sont insuffisants."});
  EXPECT_EQ(publication->ParametresServiceWeb().TailleLimite, 4 * 1024 * 1024);
  EXPECT_EQ(Controle(entite.get())->NombreRefusSansLogin(), 1);

  // Logged in: the server keeps it; its notification comes back as a server
  // message, queued, and shown by the refresh that the arrival posted.
  Ecrans->Informations.clear();
  Ecrans->Saisies = {{u"admin", u"admin"}};
  ASSERT_TRUE(entite->Deverrouiller());
  publication->SetTailleLimite(1024 * 1024);
  EXPECT_TRUE(Ecrans->Informations.empty());
  EXPECT_EQ(publication->ParametresServiceWeb().TailleLimite, 1024 * 1024);
  ASSERT_TRUE(Attendre([&] { return !Ecrans->Messages.empty(); }));
  EXPECT_EQ(Ecrans->Messages[0].Texte, u"Taille limite modifiée : 1048576");
  EXPECT_EQ(Ecrans->Messages[0].Titre, u"Service web");

  // A value the server refuses: its own text, and the frame keeps the server's value.
  publication->SetTailleLimite(-5);
  EXPECT_EQ(Ecrans->Informations, std::vector<String>{u"La taille limite doit être positive."});
  EXPECT_EQ(publication->ParametresServiceWeb().TailleLimite, 1024 * 1024);
  publication->SetAppliquerTailleLimite(false);
  EXPECT_FALSE(publication->ParametresServiceWeb().AppliquerTailleLimite);
}

TEST_F(ServiceWebTest, LOngletDePublicationNEstActifQuAuxEtatsCinqEtSix) {
  TServeurEssaiAdministration serveur({"--nom", "SRV1"});
  TEntitePossedee<TServiceWebEssai> entite = Entite(serveur.Tube());
  TOngletAS* onglet = entite->Affichages()->GetItemFromID(u"PARAMETRESCONNEXION");
  ASSERT_NE(onglet, nullptr);
  EXPECT_EQ(entite->Affichages()->Courant(), onglet) << "l'onglet courant à la construction";
  ASSERT_TRUE(Attendre([&] { return entite->EstConnecte(); }));
  Ecrans->Saisies = {{u"admin", u"admin"}};
  ASSERT_TRUE(entite->Deverrouiller());
  auto etat = [&](bool connecte, bool recherche, bool guidNonValide, bool base) {
    Controle(entite.get())->DefinirEtatConnexion(connecte, recherche, guidNonValide, base);
    Actualiser(entite.get());
    entite->Affichages()->Update();
    entite->ActionPublication()->Update();
    entite->ActionConnexion()->Update();
    return entite->GetEtatPublication();
  };
  struct Cas {
    bool connecte, recherche, guid, base;
    uint8_t attendu;
    const char16_t* connexion;
  };
  for (const Cas& c : {Cas{false, false, false, false, 2, u"Se connecter"}, Cas{false, false, true, false, 1, u"Se connecter"},
                       Cas{false, true, false, false, 3, u"Interrompre"}, Cas{true, false, false, false, 4, u"Se déconnecter"},
                       Cas{true, false, false, true, 5, u"Se déconnecter"}}) {
    EXPECT_EQ(etat(c.connecte, c.recherche, c.guid, c.base), c.attendu);
    EXPECT_EQ(onglet->Actif(), c.attendu == 5) << int(c.attendu);
    EXPECT_TRUE(onglet->Visible());
    EXPECT_EQ(entite->ActionPublication()->Enabled(), c.attendu == 5) << int(c.attendu);
    EXPECT_EQ(entite->ActionPublication()->Caption(), u"Publier la base");
    EXPECT_EQ(entite->ActionConnexion()->Caption(), c.connexion);
    String diode, libelle;
    entite->GetDiodeEtLibelleEtat(diode, libelle);
    EXPECT_EQ(libelle, u"Indisponible");
    EXPECT_EQ(diode, u"DiodeRouge");
  }
  // Ready: publishing makes state 6, the stop caption, the green diode.
  entite->ActionPublication()->Execute();
  Actualiser(entite.get());
  EXPECT_EQ(entite->GetEtatPublication(), kPublicationPubliee);
  entite->Affichages()->Update();
  EXPECT_TRUE(onglet->Actif());
  entite->ActionPublication()->Update();
  EXPECT_EQ(entite->ActionPublication()->Caption(), u"Arrêter la publication");
  String diode, libelle;
  entite->GetDiodeEtLibelleEtat(diode, libelle);
  EXPECT_EQ(diode, u"DiodeVerte");
  EXPECT_EQ(libelle, u"Publié");
  entite->ActionConnexion()->Update();
  EXPECT_FALSE(entite->ActionConnexion()->Enabled());

  // A publication the controller forgot, on a local entity.
  entite->ActionPublication()->Execute();  // stops publishing
  EXPECT_EQ(etat(false, false, true, false), kPublicationDisparue);
}

TEST_F(ServiceWebTest, SansConnexionLaDiodeSuitLeServiceWindows) {
  TEntitePossedee<TServiceWebEssai> entite = Entite(u"\\\\.\\pipe\\Norvane\\Essai\\Absent");
  Patienter(50);
  struct Cas {
    uint32_t service;
    const char16_t* diode;
  };
  for (const Cas& c : {Cas{0, u""}, Cas{1, u"DiodeGris"}, Cas{4, u"DiodeRouge"}}) {
    entite->EtatService = c.service;
    String diode, libelle;
    entite->GetDiodeEtLibelleEtat(diode, libelle);
    EXPECT_EQ(diode, c.diode) << c.service;
    EXPECT_EQ(libelle, u"Indisponible");
  }
  entite->ActionPublication()->Update();
  EXPECT_FALSE(entite->ActionPublication()->Enabled());
  EXPECT_EQ(entite->GetMessageInaccessibilite(),
            u"Le service Windows associé à cette publication Service Web TESSARO est arrêté, vous devez le redémarrer "
            u"pour pouvoir le piloter.");
  EXPECT_EQ(entite->GetLibelleActionServiceWindows(0), u"Installer le service Windows du Service Web");
  EXPECT_EQ(entite->GetLibelleActionServiceWindows(1), u"Démarrer le service Windows du Service Web");
  EXPECT_EQ(entite->GetLibelleActionServiceWindows(2), u"Arrêter le service Windows du Service Web");
}

TEST_F(ServiceWebTest, UneEntiteDistanteAUnClientDInformationEtPasDOngletDAdministrationADistance) {
  TServeurEssaiAdministration serveur({"--guid", "{0A0B0C0D-1111-2222-3333-444455556666}"});
  TEntitePossedee<TServiceWebEssai> locale = Entite(serveur.Tube());
  EXPECT_NE(locale->Affichages()->GetItemFromID(u"ADMINISTRATIONDISTANCE"), nullptr);
  EXPECT_EQ(locale->GetObjet<TGestionASInfoServeur>(), nullptr);
  TEntitePossedee<TServiceWebEssai> distante = Entite(serveur.Tube(), false);
  EXPECT_EQ(distante->Affichages()->GetItemFromID(u"ADMINISTRATIONDISTANCE"), nullptr);
  EXPECT_EQ(distante->Affichages()->Nombre(), 4);
  EXPECT_NE(distante->GetObjet<TGestionASInfoServeur>(), nullptr);
  // Connected, the remote entity learns the server's GUID.
  ASSERT_TRUE(Attendre([&] { return distante->EstConnecte(); })) << ToUtf8(distante->DerniereErreur());
  ASSERT_TRUE(Attendre([&] { return distante->GetEtat() >= kEtatArrete; }));
  EXPECT_EQ(distante->IdentifiantServeur(), u"{0A0B0C0D-1111-2222-3333-444455556666}");
}

}  // namespace
