// The web-publication service entity against the test server: the end-to-end
// road of a publication parameter (connect over the pipe, log in, read and
// change the message-size limit, the server's notification back through a
// deferred treatment), the publication states with the tab and the actions
// they allow, the diode without a connection, and the companions of local
// and remote entities, the security-settings cache read from the server, and
// the deletion of a publication through the real set of administered servers.
#include <gtest/gtest.h>

#include <functional>

#include "administration/discovery/GestionServeursAdministres.h"
#include "administration/discovery/ImplListeServeursAdministresADistance.h"
#include "administration/entities/GestionASCacheParametresSecurite.h"
#include "administration/entities/GestionASConnexionServeur.h"
#include "administration/entities/GestionASInfoServeur.h"
#include "administration/publication/GestionASAdministrationADistance.h"
#include "administration/publication/GestionASPublicationServiceWeb.h"
#include "administration/remote/I_ServiceASAdministrationDistance.h"
#include "administration/remote/I_ServiceSecuriteServeurTCP.h"
#include "administration/publication/GestionServeurAdministreServiceWebTS.h"
#include "application/information/ImplDossierSpecial.h"
#include "application/settings/PersistanceParametresApplicatif.h"
#include "foundation/texts/Mathematique.h"
#include "platform/core/Format.h"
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
  // When set, the state of the Windows service (one the screens can stop).
  std::function<uint32_t()> EtatServiceSuivi;

 protected:
  uint32_t EtatServiceWindows() override { return EtatServiceSuivi ? EtatServiceSuivi() : EtatService; }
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
  // Connected and shown by a window: its publication part.
  void Afficher(TServiceWebEssai* AEntite, TGestionASPublicationServiceWeb*& APublication) {
    ASSERT_TRUE(Attendre([&] { return AEntite->EstConnecte(); })) << ToUtf8(AEntite->DerniereErreur());
    AEntite->SetControleAffichage(RefPtr<IControleAffichageEntite>(New<nvtest::TControleAffichageEssai>().get()));
    APublication = AEntite->GetObjet<TGestionASPublicationServiceWeb>();
    ASSERT_NE(APublication, nullptr);
  }
  // The refresh the screens run, now.
  void Actualiser(TServiceWebEssai* AEntite) { AEntite->ServiceActualisation()->Actualiser(true); }
};

TEST_F(ServiceWebTest, LaTailleLimiteFaitLAllerRetourJusquAuServeurEtSaNotificationRevient) {
  TServeurEssaiAdministration serveur;
  ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
  TEntitePossedee<TServiceWebEssai> entite = Entite(serveur.Tube());
  TGestionASPublicationServiceWeb* publication = nullptr;
  ASSERT_NO_FATAL_FAILURE(Afficher(entite.get(), publication));
  // The refresh service reads the service's information.
  ASSERT_TRUE(Attendre([&] { return publication->InfosValides(); }));
  EXPECT_EQ(publication->ParametresServiceWeb().TailleLimite, 4 * 1024 * 1024);
  EXPECT_TRUE(publication->ParametresServiceWeb().AppliquerTailleLimite);
  EXPECT_EQ(publication->ParametresPublication().Racine, u"sw");

  // Not logged in: the server refuses, the refusal is shown, the value stays.
  publication->SetTailleLimite(1024 * 1024);
  EXPECT_EQ(Ecrans->Informations,
            std::vector<String>{u"Vos droits sont insuffisants : le serveur ne reconnaît pas l'identification de cette "
                                u"console. Verrouillez-la par le cadenas (en haut à droite), puis cliquez de nouveau "
                                u"dessus pour vous identifier."});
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

TEST_F(ServiceWebTest, UnReglageChangeQuandLeServeurVientDeSArreterLeDitSansLeLever) {
  // Each action of the publication frame once the server has stopped: the lookup of the service
  // fails ("Service non recensé"), the failure is one message, the last values stay.
  struct Cas {
    const char* nom;
    std::function<void(TGestionASPublicationServiceWeb*)> action;
  };
  const Cas cas[] = {
      {"taille limite", [](TGestionASPublicationServiceWeb* p) { p->SetTailleLimite(2048); }},
      {"appliquer la limite", [](TGestionASPublicationServiceWeb* p) { p->SetAppliquerTailleLimite(false); }},
      {"différer 401", [](TGestionASPublicationServiceWeb* p) { p->SetDiffererErreur401(true); }},
      {"publier", [](TGestionASPublicationServiceWeb* p) { p->Publier(); }},
  };
  TServeurEssaiAdministration serveur;
  ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
  TEntitePossedee<TServiceWebEssai> entite = Entite(serveur.Tube());
  TGestionASPublicationServiceWeb* publication = nullptr;
  ASSERT_NO_FATAL_FAILURE(Afficher(entite.get(), publication));
  ASSERT_TRUE(Attendre([&] { return publication->InfosValides(); }));
  const TypeParametresServiceWeb avant = publication->ParametresServiceWeb();
  serveur.Arreter();
  ASSERT_TRUE(Attendre([&] { return !entite->EstConnecte(); }));
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    Ecrans->Informations.clear();
    EXPECT_NO_THROW(c.action(publication));
    ASSERT_EQ(Ecrans->Informations.size(), 1u);
    EXPECT_EQ(Ecrans->Informations[0].rfind(u"Service non recensé", 0), 0u) << ToUtf8(Ecrans->Informations[0]);
    EXPECT_EQ(publication->ParametresServiceWeb().TailleLimite, avant.TailleLimite);
    EXPECT_EQ(publication->ParametresServiceWeb().AppliquerTailleLimite, avant.AppliquerTailleLimite);
    EXPECT_EQ(publication->ParametresServiceWeb().DiffererErreur401, avant.DiffererErreur401);
  }
  // Stopping a publication the server no longer offers does nothing at all.
  Ecrans->Informations.clear();
  EXPECT_NO_THROW(publication->ArreterPublication());
  EXPECT_TRUE(Ecrans->Informations.empty());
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

// The parameters of the Windows service that installs a publication: named
// after the web service's version and the server's identifier, shown with
// the server's name (its GUID without one), started with the identifier on
// its command line, after the system's HTTP service, with no account.
TEST_F(ServiceWebTest, LesParametresDuServiceWindowsSontCeuxDUnServiceWeb) {
  TEntitePossedee<TServiceWebEssai> entite = Entite(u"\\\\.\\pipe\\Norvane\\Essai\\Absent");
  const String guid = u"{0A0B0C0D-1111-2222-3333-444455556666}";
  entite->SetIdentifiantServeur(guid);
  entite->SetCheminExecutable(u"/opt/norvane/ServiceWebTS");
  ASSERT_TRUE(entite->InformationApplication());
  const TypeVersion version = entite->InformationApplication()->GetVersion();
  ASSERT_GE(version.Numeros.size(), 2u);
  const uint32_t crc = TMethodesMathematique::Crc32_Old(guid);
  struct Cas {
    const char16_t* nom;
    String instance;
  };
  for (const Cas& c : {Cas{u"Publication IUT", u"Publication IUT"}, Cas{u"", guid}}) {
    entite->MettreAJourLibelles(c.nom, u"");
    for (bool option : {false, true}) {
      RefPtr<IParametresServicesNT> parametres = entite->GetParametresServiceNT(option, !option);
      ASSERT_TRUE(parametres);
      EXPECT_EQ(parametres->GetIdentifiant(),
                Format(u"SVCWEBTS%d%dService%x", version.Numeros[0], version.Numeros[1], crc));
      EXPECT_EQ(parametres->GetTitreService(), Format(u"Service Web TS %d%d %s (%x)", version.Numeros[0],
                                                      version.Numeros[1], c.instance, crc));
      EXPECT_EQ(parametres->GetDescription(),
                u"Service web TESSARO. Gestion de plannings annuels pour l'enseignement supérieur et la formation.");
      EXPECT_EQ(parametres->GetExecutable(), u"/opt/norvane/ServiceWebTS");
      EXPECT_EQ(parametres->GetParametresLigneDeCommande(), u" -Serveur \"" + guid + u"\"");
      EXPECT_EQ(parametres->GetDependances(), std::vector<String>{u"HTTP"});
      EXPECT_TRUE(parametres->GetCompte().FValeurChiffree.empty());
      EXPECT_TRUE(parametres->GetMotDePasseCompte().FValeurChiffree.empty());
    }
  }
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

// The two copies of the server's settings stand among the entity's
// companions, reach the server through the administration peer while it is
// connected, and keep what they hold when it is not.
TEST_F(ServiceWebTest, LesCopiesDesParametresDuServeurSuiventSaConnexion) {
  // The companions of an entity; `garder` gives them known values.
  auto copies = [](TServiceWebEssai* e) {
    auto* cache = dynamic_cast<TGestionASCacheParametresSecurite*>(e->GetObjet<TGestionCacheParametresSecurite>());
    EXPECT_NE(cache, nullptr);
    auto* administration = e->GetObjet<TGestionASAdministrationADistance>();
    EXPECT_NE(administration, nullptr);
    return std::make_pair(cache, administration);
  };
  auto garder = [](TGestionASCacheParametresSecurite* cache) {
    cache->NiveauSecurite = 3;
    TypeIPPosteConnecte poste;
    poste.IP = {10, 0, 0, 1};
    poste.IdentifiantMachine = u"POSTE-CONNU";
    cache->ListePostesConnectes = {poste};
  };

  // Never connected (its server's pipe does not exist): no peer, nothing
  // asked, nothing changed.
  {
    TEntitePossedee<TServiceWebEssai> seule = Entite(u"\\\\.\\pipe\\Norvane\\Essai\\Absent");
    auto [cache, administration] = copies(seule.get());
    ASSERT_TRUE(cache && administration);
    RefPtr<IInterlocuteur> pair;
    EXPECT_FALSE(cache->GetInterlocuteur(pair));
    garder(cache);
    cache->Actualiser();
    administration->Actualiser();
    EXPECT_EQ(cache->NiveauSecurite, 3);
    ASSERT_EQ(cache->ListePostesConnectes.size(), 1u);
    EXPECT_EQ(cache->ListePostesConnectes[0].IdentifiantMachine, u"POSTE-CONNU");
    EXPECT_TRUE(administration->Parametres().AdresseEcoute.empty());
  }

  TServeurEssaiAdministration serveur;
  ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
  TEntitePossedee<TServiceWebEssai> entite = Entite(serveur.Tube());
  auto [cache, administration] = copies(entite.get());
  ASSERT_TRUE(cache && administration);
  // The screens find the cache under the cache's own class.
  EXPECT_EQ(cache->MasqueFonctions(), 256);
  RefPtr<IInterlocuteur> pair;

  // Connected: the administration peer, which offers both services.
  ASSERT_TRUE(Attendre([&] { return entite->EstConnecte(); })) << ToUtf8(entite->DerniereErreur());
  ASSERT_TRUE(cache->GetInterlocuteur(pair));
  EXPECT_EQ(pair, entite->InterlocuteurServeur());
  EXPECT_TRUE(entite->ServiceRecense(IServiceSecuriteServeurTCP::IID));
  EXPECT_TRUE(entite->ServiceRecense(IServiceASAdministrationDistance::IID));

  // Both read the server's values over the pipe, lists of records included
  // (the proxies the server sent describe them without C++ types).
  cache->Actualiser();
  administration->Actualiser();
  EXPECT_EQ(cache->NiveauSecurite, 2);
  EXPECT_TRUE(cache->FiltrageDesApplications);
  ASSERT_EQ(cache->ListePostesConnectes.size(), 1u);
  EXPECT_EQ(cache->ListePostesConnectes[0].IdentifiantMachine, u"POSTE-ESSAI");
  EXPECT_EQ(cache->ListePostesConnectes[0].IP, (std::vector<uint8_t>{127, 0, 0, 1}));
  EXPECT_TRUE(cache->DatesSaturation.empty());
  EXPECT_EQ(administration->Parametres().AdresseEcoute, u"0.0.0.0");
  EXPECT_EQ(administration->Parametres().PortTCP, 21290);
  EXPECT_EQ(administration->Message(), u"Administration à distance inactive");
  EXPECT_EQ(administration->PlagesIp().PlagesIpv4, (std::vector<TypePlageIpv4>{{{127, 0, 0, 1}, {127, 0, 0, 1}}}));
  EXPECT_TRUE(administration->PlagesIp().PlagesIpv6.empty());

  // Allowed ranges sent as a parameter come back as they were sent.
  RefPtr<IServiceASAdministrationDistance> distance;
  ASSERT_TRUE(entite->TryGetService(distance));
  TypePlagesIp autorisees;
  autorisees.PlagesIpv4 = {{{10, 0, 0, 0}, {10, 0, 0, 255}}, {{192, 168, 1, 1}, {192, 168, 1, 9}}};
  TypePlageIpv6 v6;
  v6.Debut[0] = 0xFE;
  v6.Debut[1] = 0x80;
  v6.Fin = v6.Debut;
  v6.Fin[15] = 0xFF;
  autorisees.PlagesIpv6 = {v6};
  distance->AffecterPlagesIpAutorisees(autorisees);
  administration->Actualiser();
  EXPECT_EQ(administration->PlagesIp().PlagesIpv4, autorisees.PlagesIpv4);
  EXPECT_EQ(administration->PlagesIp().PlagesIpv6, autorisees.PlagesIpv6);

  // The server gone: no peer again, and the copies keep what they hold.
  garder(cache);
  serveur.Arreter();
  ASSERT_TRUE(Attendre([&] { return !entite->EstConnecte(); }));
  EXPECT_FALSE(cache->GetInterlocuteur(pair));
  cache->Actualiser();
  administration->Actualiser();
  EXPECT_EQ(cache->NiveauSecurite, 3);
  ASSERT_EQ(cache->ListePostesConnectes.size(), 1u);
  EXPECT_EQ(cache->ListePostesConnectes[0].IdentifiantMachine, u"POSTE-CONNU");
  EXPECT_EQ(administration->Parametres().AdresseEcoute, u"0.0.0.0");
  EXPECT_EQ(administration->PlagesIp().PlagesIpv4, autorisees.PlagesIpv4);
}

TEST_F(ServiceWebTest, SupprimerUnePublicationDontLeServiceTourneSansLeDroitNePosteRien) {
  TServeurEssaiAdministration serveur;
  TEntitePossedee<TServiceWebEssai> entite = Entite(serveur.Tube());
  ASSERT_TRUE(Attendre([&] { return entite->EstConnecte(); })) << ToUtf8(entite->DerniereErreur());
  entite->SetIdentifiantServiceWindows(u"SVCWEBTS-ESSAI");
  // The service runs until the screens stop it.
  entite->EtatServiceSuivi = [this] { return Ecrans->ServicesArretes.empty() ? 4u : 1u; };
  EXPECT_EQ(entite->ActionSuppression()->Caption(), u"Supprimer le service web");

  // Without the right: the service keeps running and no deletion is posted.
  Ecrans->Saisies = {{u"lecteur", u"lecteur"}};
  entite->ActionSuppression()->Execute();
  EXPECT_EQ(Ecrans->Informations, std::vector<String>{u"Droits insuffisants"});
  EXPECT_TRUE(Ecrans->ServicesArretes.empty());
  EXPECT_FALSE(Traitements->EnAttente());
  EXPECT_FALSE(Traitements->Contient(kIdentifiantSuppressionServeur));
}

// The deletion through the real set of administered servers, in its mode of
// the list of remote servers: the action posts it, the main loop runs it, the
// set asks the user and removes the entity; a deletion posted for an entity
// the set has let go since then touches nothing.
class SuppressionServiceWebTest : public ServiceWebTest {
 protected:
  void SetUp() override {
    ServiceWebTest::SetUp();
    TSingletonDictionnaireExtensions::AjouterExtensions(
        {IVerrouillageAdministrationAuthentification::IID},
        static_cast<IVerrouillageAdministrationAuthentification*>(Verrou.get()));
    information = nvtest::InformationConsoleEssai();
    dossiers = New<TDossierSpecial>(information.get());
    const String fichier = FromUtf8((nvtest::FreshFolder("suppression") / "liste.xml").string());
    persistance = New<TPersistanceParametresApplicatif>(fichier, u"1");
    liste = New<TListeServeursAdministresADistance>(
        RefPtr<IPersistanceParametresApplicatif>(static_cast<IPersistanceParametresApplicatif*>(persistance.get())),
        RefPtr<IGestionTraitementDiffere>(Traitements.get()), std::vector<uint16_t>{21200});
    // One remote server listed, the list active before the set reads it.
    id = liste->AjouterServeur({{}, u"127.0.0.1", 21300, u"Publication", u"", {}});
    liste->SetActif(true);
    fabrique = New<TInstanciateurGestionServeurAdministreServiceWebTS>(
        nullptr, RefPtr<IAttente>(Attente.get()), RefPtr<IGestionTraitementDiffere>(Traitements.get()), information,
        nullptr);
    serveurs = New<TGestionServeursAdministres>(
        RefPtr<IInstanciateurGestionServeurAdministre>(fabrique.get()), u"Norvane\\Essai\\Suppression", 3,
        TypeTextesAjoutServeur{u"Ajouter un service web", {}, {}, {}}, TypeInfosAdministrationADistance{},
        RefPtr<IListeServeursAdministresADistance>(liste.get()), RefPtr<IGestionTraitementDiffere>(Traitements.get()),
        information, RefPtr<IAttente>(Attente.get()), RefPtr<IDossierSpecial>(dossiers.get()), u"SERVICEWEB", nullptr);
    TSingletonDictionnaireExtensions::AjouterExtensions(
        {ISuppressionServeursAdministres::IID}, static_cast<ISuppressionServeursAdministres*>(serveurs.get()));
    serveurs->Initialiser(nullptr);
  }
  void TearDown() override {
    TSingletonDictionnaireExtensions::SupprimerExtension(ISuppressionServeursAdministres::IID);
    TSingletonDictionnaireExtensions::SupprimerExtension(IVerrouillageAdministrationAuthentification::IID);
    Traitements->Vider();
    if (serveurs) serveurs->Vider();
    serveurs = nullptr;
    ServiceWebTest::TearDown();
  }

  RefPtr<IInformationApplication> information;
  RefPtr<TDossierSpecial> dossiers;
  RefPtr<TPersistanceParametresApplicatif> persistance;
  RefPtr<TListeServeursAdministresADistance> liste;
  RefPtr<TInstanciateurGestionServeurAdministreServiceWebTS> fabrique;
  RefPtr<TGestionServeursAdministres> serveurs;
  String id;
};

TEST_F(SuppressionServiceWebTest, LActionPosteLaSuppressionQueLEnsembleConfirmeEtFait) {
  auto* entite = dynamic_cast<TGestionServeurAdministreServiceWebTS*>(serveurs->GetServeur(id));
  ASSERT_NE(entite, nullptr);
  EXPECT_FALSE(entite->EstLocal());

  // Posted, not done within the action: the entity outlives its own handler.
  entite->ActionSuppression()->Execute();
  EXPECT_TRUE(Traitements->EnAttente());
  EXPECT_TRUE(serveurs->ContientServeur(id));
  EXPECT_TRUE(Ecrans->Messages.empty());

  // Refused: the entity stays. Accepted: the list and the set let it go.
  Ecrans->ReponseBoites = 7;
  ASSERT_TRUE(Attendre([&] { return !Ecrans->Messages.empty(); }));
  EXPECT_EQ(Ecrans->Messages.back().Texte,
            u"Confirmez-vous la suppression de l'administration à distance de ce serveur ?");
  EXPECT_TRUE(serveurs->ContientServeur(id));
  Ecrans->Messages.clear();
  Ecrans->ReponseBoites = kReponseOui;
  entite->ActionSuppression()->Execute();
  // Posted twice: the second finds the entity gone and touches nothing.
  entite->ActionSuppression()->Execute();
  ASSERT_TRUE(Attendre([&] { return !serveurs->ContientServeur(id); }));
  ASSERT_TRUE(Attendre([&] { return !Traitements->Contient(kIdentifiantSuppressionServeur); }));
  EXPECT_EQ(Ecrans->Messages.size(), 1u);
  EXPECT_TRUE(liste->GetServeurs().empty());
}

TEST_F(SuppressionServiceWebTest, LeServiceEnMarcheEstDAbordArretePuisLaSuppressionEstPostee) {
  TServeurEssaiAdministration serveur;
  TEntitePossedee<TServiceWebEssai> entite = Entite(serveur.Tube());
  ASSERT_TRUE(Attendre([&] { return entite->EstConnecte(); })) << ToUtf8(entite->DerniereErreur());
  entite->SetIdentifiantServiceWindows(u"SVCWEBTS-ESSAI");
  entite->EtatServiceSuivi = [this] { return Ecrans->ServicesArretes.empty() ? 4u : 1u; };
  Ecrans->Saisies = {{u"admin", u"admin"}};
  entite->ActionSuppression()->Execute();
  EXPECT_EQ(Ecrans->ServicesArretes, std::vector<String>{u"SVCWEBTS-ESSAI"});
  EXPECT_TRUE(Traitements->Contient(kIdentifiantSuppressionServeur));
  // This entity is none of the set's: the deletion leaves it and asks nothing.
  ASSERT_TRUE(Attendre([&] { return !Traitements->Contient(kIdentifiantSuppressionServeur); }));
  EXPECT_TRUE(Ecrans->Messages.empty());
}

}  // namespace
