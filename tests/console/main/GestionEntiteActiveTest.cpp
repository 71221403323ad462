// How the main window follows its active entity, on a real form with the
// real set of servers (two remote servers of the list, unreachable): the
// content panel's states (the tab's frame, the caption of a locked entity or
// of a tab without frame, nothing when the frame fails, the centred
// explanation while unreachable); the switch to an entity and back to none;
// the login of an entity chosen, asked once the change is over; the demand
// actions (one pending bar refresh however many are asked, the
// switch to a server through the set's subscribers); the periodic refresh's
// installation error; the hint and the link of the explanation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "administration/discovery/GestionServeursAdministres.h"
#include "administration/discovery/ImplListeServeursAdministresADistance.h"
#include "administration/lock/ImplVerrouillageAdminAS.h"
#include "application/information/ImplDossierSpecial.h"
#include "application/settings/PersistanceParametresApplicatif.h"
#include "console/main/AffichagesEntiteAS.h"
#include "console/main/GestionEntiteActive.h"
#include "console/main/GestionMenuConfigurationAdminServeur.h"
#include "controls/html/NVHTMLViewer.h"
#include "controls/panels/NVSkinPanel.h"
#include "drawing/html/NVHTMLNoeuds.h"
#include "platform/forms/Forms.h"
#include "platform/locale/Locale.h"
#include "tests/console/ConsoleEssai.h"
#include "tests/console/main/BarreServeursEssai.h"
#include "tests/console/main/OngletsEntiteEssai.h"
#include "tests/listparts/RessourcesProgrammeEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_main::TServiceWebOngletsEssai;

namespace {

class TFabriqueServeursOnglets : public TAvecInterfaces<TObjetInterfacable, IInstanciateurGestionServeurAdministre> {
 public:
  TFabriqueServeursOnglets(RefPtr<IVerrouillageAdministrationAuthentification> AVerrou,
                           RefPtr<IGestionTraitementDiffere> ATraitements, RefPtr<IAttente> AAttente)
      : TAvecInterfaces(true),
        FVerrou(std::move(AVerrou)),
        FTraitements(std::move(ATraitements)),
        FAttente(std::move(AAttente)) {}
  TGestionServeurAdministreSignale* Creer(const RefPtr<IInstanciateurPointDAttache>& AInstanciateur,
                                          const String& AIdentifiant) override {
    return NewObject<TServiceWebOngletsEssai>(AInstanciateur, AIdentifiant, FVerrou, FTraitements,
                                              nvtest::InformationConsoleEssai(), nullptr, FAttente, nullptr);
  }

 private:
  RefPtr<IVerrouillageAdministrationAuthentification> FVerrou;
  RefPtr<IGestionTraitementDiffere> FTraitements;
  RefPtr<IAttente> FAttente;
};

class GestionEntiteActiveTest : public essai_main::TEntitesOngletsEssai {
 protected:
  void SetUp() override {
    TEntitesOngletsEssai::SetUp();
    information = nvtest::InformationConsoleEssai();
    dossiers = New<TDossierSpecial>(information.get());
    static int compteur = 0;
    const char* racine = std::getenv("NORVANE_ROOT");
    const std::filesystem::path dossier =
        std::filesystem::path(racine ? racine : "/tmp") / ("entite-active-" + std::to_string(++compteur));
    std::filesystem::remove_all(dossier);
    std::filesystem::create_directories(dossier);
    persistance = New<TPersistanceParametresApplicatif>(FromUtf8((dossier / "liste.xml").string()), u"1");
    liste = New<TListeServeursAdministresADistance>(
        RefPtr<IPersistanceParametresApplicatif>(static_cast<IPersistanceParametresApplicatif*>(persistance.get())),
        RefPtr<IGestionTraitementDiffere>(Traitements.get()), std::vector<uint16_t>{21200, 21201});
    TSingletonDictionnaireExtensions::AjouterExtensions({IListeServeursAdministresADistance::IID},
                                                        static_cast<IListeServeursAdministresADistance*>(liste.get()));
  }
  void TearDown() override {
    if (enregistrement >= 0) DesenregistrerInstanciateurFrameAS(enregistrement);
    instanciateur = nullptr;
    if (gestion && serveurs) serveurs->GetAbonnes().Desabonner(gestion);
    fiche.reset();
    serveurs = nullptr;
    TSingletonDictionnaireExtensions::SupprimerExtension(IListeServeursAdministresADistance::IID);
    TEntitesOngletsEssai::TearDown();
  }

  // The set of servers over the list (active), holding the given servers.
  void CreerServeurs(const std::vector<String>& ANoms) {
    liste->SetActif(true);
    for (const String& nom : ANoms) {
      TypeServeurAdministreADistance s;
      s.AdresseServeur = u"127.0.0.1";
      s.PortServeur = 9;
      s.Nom = nom;
      identifiants.push_back(liste->AjouterServeur(s));
    }
    fabrique = New<TFabriqueServeursOnglets>(RefPtr<IVerrouillageAdministrationAuthentification>(Verrou.get()),
                                             RefPtr<IGestionTraitementDiffere>(Traitements.get()),
                                             RefPtr<IAttente>(Attente.get()));
    serveurs = New<TGestionServeursAdministres>(
        RefPtr<IInstanciateurGestionServeurAdministre>(fabrique.get()), u"Norvane\\Essai\\EntiteActive", 5,
        TypeTextesAjoutServeur{u"Ajouter", u"", u"", u""}, TypeInfosAdministrationADistance{},
        RefPtr<IListeServeursAdministresADistance>(liste.get()), RefPtr<IGestionTraitementDiffere>(Traitements.get()),
        information, RefPtr<IAttente>(Attente.get()), RefPtr<IDossierSpecial>(dossiers.get()), u"SERVICEWEB", nullptr);
    serveurs->Initialiser(nullptr);
  }
  // One server, "Alpha", of that accessibility, its tab AOnglet's frame made
  // by the test's `instanciateur`.
  TServiceWebOngletsEssai* AlphaAvecPage(const char16_t* AOnglet, int AAccessibilite) {
    CreerServeurs({u"Alpha"});
    TServiceWebOngletsEssai* entite = Serveur(0);
    entite->Accessibilite = AAccessibilite;
    instanciateur = New<essai_main::TInstanciateurFrameEssai>(entite);
    enregistrement = EnregistrerInstanciateurFrameAS<TServiceWebOngletsEssai>(
        AOnglet, [this](TEntiteAdministrable*) { return RefPtr<IInstanciateurFrameAS>(instanciateur.get()); });
    return entite;
  }
  TServiceWebOngletsEssai* Serveur(size_t AIndice) {
    return dynamic_cast<TServiceWebOngletsEssai*>(serveurs->GetServeur(identifiants.at(AIndice)));
  }

  // The main window's controls: the strip at the left, the scroll box with
  // the rounded panel and the viewer in it at the right.
  void CreerFenetre() {
    fiche = std::make_unique<TForm>(nullptr);
    fiche->SetPosition(poDesigned);
    fiche->SetBounds(80, 80, 700, 420);
    configuration = new TMenuItem(fiche.get());
    bande = new affichage::TNVControleCollectionAffichageAS(fiche.get());
    bande->SetParent(fiche.get());
    bande->SetBounds(0, 0, 180, 420);
    zone = new TScrollBox(fiche.get());
    zone->SetParent(fiche.get());
    zone->SetBounds(180, 0, 500, 400);
    panel = new TNVSkinPanel(fiche.get());
    panel->SetParent(zone);
    html = new TNVCustomHTMLViewer(fiche.get());
    html->SetParent(panel);
    gestion =
        new TGestionEntiteActive(fiche.get(), &fenetre, bande, zone, panel, html, serveurs.get(), Traitements.get());
    gestion->CmdConfiguration = configuration;
    gestion->TitreApplication = u"Console 2026";
    if (serveurs) serveurs->GetAbonnes().Abonner(gestion);
    fiche->Show();
    essai_forms::Pomper();
  }

  essai_listparts::RessourcesProgrammeEssai ressources;
  RefPtr<IInformationApplication> information;
  RefPtr<TDossierSpecial> dossiers;
  RefPtr<TPersistanceParametresApplicatif> persistance;
  RefPtr<TListeServeursAdministresADistance> liste;
  RefPtr<TFabriqueServeursOnglets> fabrique;
  RefPtr<TGestionServeursAdministres> serveurs;
  std::vector<String> identifiants;
  essai_main::TFenetreEssai fenetre;
  std::unique_ptr<TForm> fiche;
  TMenuItem* configuration = nullptr;
  affichage::TNVControleCollectionAffichageAS* bande = nullptr;
  TScrollBox* zone = nullptr;
  TNVSkinPanel* panel = nullptr;
  TNVCustomHTMLViewer* html = nullptr;
  TGestionEntiteActive* gestion = nullptr;
  RefPtr<essai_main::TInstanciateurFrameEssai> instanciateur;
  int enregistrement = -1;
};

}  // namespace

TEST_F(GestionEntiteActiveTest, LePanneauMontreLaFrameLeLibelleOuRienSelonLOngletEtLEntite) {
  essai_console::MessagesConsole messages;
  TServiceWebOngletsEssai* entite = AlphaAvecPage(u"MISEAJOUR", 1);
  CreerFenetre();
  gestion->SurChangementServeurActif(nullptr, entite, false);
  ExecuterTraitements();
  affichage::TCollectionAffichage* collection = bande->Collection();
  ASSERT_EQ(collection, TAffichagesEntiteAS::CollectionDe(entite));
  auto* miseAJour = collection->GetItemFromID(u"MISEAJOUR");
  auto* journal = collection->GetItemFromID(u"JOURNALADMIN");

  // Unlocked, a tab with a frame: the frame, aligned in the panel, which is
  // as large as the frame's design or the scroll box.
  entite->ReponseDeverrouillage = true;
  entite->Deverrouiller();
  instanciateur->Largeur = 640;
  gestion->ChangerAffichage(miseAJour);
  ASSERT_NE(gestion->FrameOnglet(), nullptr);
  EXPECT_EQ(gestion->FrameOnglet()->Parent(), panel);
  EXPECT_EQ(gestion->FrameOnglet()->Align(), alClient);
  EXPECT_EQ(gestion->FrameOnglet()->Name(), u"");
  EXPECT_EQ(gestion->LargeurFrame(), 640);
  EXPECT_EQ(gestion->HauteurFrame(), 200);
  EXPECT_EQ(panel->Width(), 640);
  EXPECT_EQ(panel->Height(), 400) << "the scroll box's height, before its scroll bar showed";
  EXPECT_TRUE(panel->Visible());
  EXPECT_FALSE(html->Visible());
  EXPECT_EQ(panel->Caption(), u"");

  // A tab without frame: its caption; the old frame is gone.
  TComponentRef<TNVSkinFrame> ancienne(gestion->FrameOnglet());
  gestion->ChangerAffichage(journal);
  EXPECT_EQ(ancienne.Get(), nullptr);
  EXPECT_EQ(gestion->FrameOnglet(), nullptr);
  EXPECT_EQ(panel->Caption(), u"Journal des opérations");

  // Locked: the caption, no frame made.
  entite->SetVerrouille(true);
  const int creations = instanciateur->Creations;
  gestion->ChangerAffichage(miseAJour);
  EXPECT_EQ(instanciateur->Creations, creations);
  EXPECT_EQ(panel->Caption(), u"Mise à jour automatique");

  // A frame that cannot be made: no frame, the panel says which tab and why
  // (no box over a display change).
  entite->Deverrouiller();
  instanciateur->Echec = true;
  gestion->ChangerAffichage(miseAJour);
  EXPECT_EQ(instanciateur->Creations, creations + 1);
  EXPECT_EQ(gestion->FrameOnglet(), nullptr);
  EXPECT_EQ(panel->Caption(), u"L'onglet « Mise à jour automatique » n'a pas pu être affiché : Frame impossible");
  EXPECT_TRUE(panel->Visible());
  EXPECT_TRUE(messages.Textes().empty());
  // Made again: the frame, and the panel's words gone.
  instanciateur->Echec = false;
  gestion->ChangerAffichage(miseAJour);
  EXPECT_NE(gestion->FrameOnglet(), nullptr);
  EXPECT_EQ(panel->Caption(), u"");
  EXPECT_FALSE(gestion->ChangementAffichageEnCours());

  gestion->SurChangementServeurActif(entite, nullptr, false);
}

// A handler of the page shown runs a nested loop (its call waits for the
// server; the windows stay enabled) and another tile is chosen in that loop:
// the page stays, hidden, until the handler has left that loop and returned,
// then goes from the main loop.
TEST_F(GestionEntiteActiveTest, UneFrameQuitteeDansUneBoucleImbriqueeVitJusquAuRetourDeSonGestionnaire) {
  TServiceWebOngletsEssai* entite = AlphaAvecPage(u"MISEAJOUR", 1);
  CreerFenetre();
  gestion->SurChangementServeurActif(nullptr, entite, false);
  ExecuterTraitements();
  entite->ReponseDeverrouillage = true;
  entite->Deverrouiller();
  gestion->ChangerAffichage(bande->Collection()->GetItemFromID(u"MISEAJOUR"));
  TComponentRef<TNVSkinFrame> page(gestion->FrameOnglet());
  ASSERT_NE(page.Get(), nullptr);

  // One step of a loop that never sleeps.
  struct TSansSommeil : IConditionFinDAttente {
    HRESULT QueryInterface(const GUID&, void** out) override {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    int32_t _AddRef() override { return 1; }
    int32_t _Release() override { return 1; }
    bool EstRemplie(bool, bool) override { return true; }
  } sansSommeil;
  auto boucler = [&](const bool& AFait) {
    for (int i = 0; i < 1000 && !AFait; ++i) forms::Application()->HandleMessage(&sansSommeil);
  };
  bool gestionnaireFini = false, tuileChangee = false;
  bool pageApresLeChangement = false, pageCachee = false, pageApresLesTraitements = false;
  forms::Application()->Queue([&] {
    // The page's handler: its nested loop, in which the other tile is chosen.
    forms::Application()->Queue([&] {
      gestion->SurChangementServeurActif(entite, nullptr, false);
      pageApresLeChangement = page.Get() != nullptr;
      pageCachee = pageApresLeChangement && !page.Get()->Visible();
      // The main loop's treatments asked meanwhile: the page stays.
      ExecuterTraitements();
      pageApresLesTraitements = page.Get() != nullptr;
      tuileChangee = true;
    });
    boucler(tuileChangee);
    // The handler goes on with its page.
    pageApresLeChangement = pageApresLeChangement && page.Get() != nullptr;
    gestionnaireFini = true;
  });
  boucler(gestionnaireFini);
  ASSERT_TRUE(gestionnaireFini);
  EXPECT_TRUE(pageApresLeChangement) << "la page est libérée sous son gestionnaire";
  EXPECT_TRUE(pageCachee);
  EXPECT_TRUE(pageApresLesTraitements) << "la page est libérée dans la boucle imbriquée";
  EXPECT_EQ(gestion->FrameOnglet(), nullptr);
  EXPECT_EQ(gestion->EntiteActive(), nullptr);

  // Back in the main loop: the page goes.
  ExecuterTraitements();
  EXPECT_EQ(page.Get(), nullptr);
}

TEST_F(GestionEntiteActiveTest, UneEntiteInaccessibleMontreSonExplicationCentreeEtAucuneFrame) {
  TServiceWebOngletsEssai* entite = AlphaAvecPage(u"PARAMETRESPUBLICATION", 0);
  CreerFenetre();
  gestion->SurChangementServeurActif(nullptr, entite, true);
  ExecuterTraitements();

  EXPECT_FALSE(bande->Enabled());
  EXPECT_EQ(instanciateur->Creations, 0);
  EXPECT_EQ(gestion->FrameOnglet(), nullptr);
  EXPECT_EQ(entite->Deverrouillages, 0) << "no login asked of an unreachable entity";
  EXPECT_TRUE(html->Visible());
  EXPECT_EQ(html->Parent(), panel);
  EXPECT_EQ(panel->Width(), zone->ClientWidth());
  EXPECT_EQ(panel->Height(), zone->ClientHeight());
  // Centred both ways, within the panel.
  EXPECT_LE(html->Width(), panel->ClientWidth());
  EXPECT_LE(html->Height(), panel->ClientHeight());
  EXPECT_LE(std::abs(html->Left() - (panel->ClientWidth() - html->Width() - html->Left())), 1);
  EXPECT_LE(std::abs(html->Top() - (panel->ClientHeight() - html->Height() - html->Top())), 1);
  EXPECT_EQ(fenetre.BoutonVerrou, entite->BoutonVerrouVisible());
  // Laid out at that size (as its timer does), the whole explanation shows.
  html->Relayout(0);
  EXPECT_FALSE(html->VerticalScrollBarShown()) << "the explanation does not fit its viewer";

  // Reachable again: the tabs come back and the first one shows its frame.
  entite->Accessibilite = 1;
  entite->Deverrouiller();
  gestion->ActualiserEtatEntite(entite);
  ExecuterTraitements();
  EXPECT_TRUE(bande->Enabled());
  EXPECT_EQ(instanciateur->Creations, 1);
  EXPECT_NE(gestion->FrameOnglet(), nullptr);
  EXPECT_FALSE(html->Visible());

  // Unreachable once more, as the entity notifies it: shown at the next idle pass.
  entite->Accessibilite = 0;
  gestion->SurChangementEtat(entite);
  EXPECT_TRUE(bande->Enabled()) << "not inside the notification";
  for (int i = 0; i < 5 && Traitements->EnAttente(); ++i) Traitements->ExecuterProchain(false);
  EXPECT_FALSE(bande->Enabled());
  EXPECT_EQ(gestion->FrameOnglet(), nullptr);
  EXPECT_TRUE(html->Visible());

  gestion->SurChangementServeurActif(entite, nullptr, false);
}

// A console starting on a busy machine chooses its server before the server
// answers: the login goes with the choice and is asked once it answers, once.
TEST_F(GestionEntiteActiveTest, LeLoginDUnServeurChoisiAvantSaReponseEstDemandeQuandIlRepond) {
  CreerServeurs({u"Alpha", u"Beta"});
  CreerFenetre();
  Serveur(0)->ReponseDeverrouillage = false;  // the login cancelled: it stays locked for the next case
  struct Cas {
    const char* nom;
    bool deverrouiller;
    bool autreChoisiEntreTemps;
    int attendus;
  };
  for (const Cas& cas : {Cas{"choisi avec son login", true, false, 1}, Cas{"choisi sans login", false, false, 0},
                         Cas{"un autre choisi avant sa réponse", true, true, 0}}) {
    SCOPED_TRACE(cas.nom);
    TServiceWebOngletsEssai* entite = Serveur(0);
    entite->Accessibilite = 0;
    entite->Deverrouillages = 0;
    gestion->SurChangementServeurActif(nullptr, entite, cas.deverrouiller);
    ExecuterTraitements();
    EXPECT_EQ(entite->Deverrouillages, 0);
    if (cas.autreChoisiEntreTemps) gestion->SurChangementServeurActif(entite, Serveur(1), false);

    entite->Accessibilite = 1;
    gestion->SurChangementEtat(entite);
    EXPECT_EQ(entite->Deverrouillages, 0) << "not inside the entity's notification";
    ExecuterTraitements();
    gestion->SurChangementEtat(entite);
    ExecuterTraitements();
    EXPECT_EQ(entite->Deverrouillages, cas.attendus);
    gestion->SurChangementServeurActif(gestion->EntiteActive(), nullptr, false);
    ExecuterTraitements();
  }
}

// A server that answers when it is chosen: its login, a modal box, comes
// once the change of active entity is over, for the window (its title
// buttons laid out for it) and for the subscribers of the set told after the
// window (the server bar), not from inside that change; once.
TEST_F(GestionEntiteActiveTest, LeLoginDUnServeurQuiRepondVientApresLeChangement) {
  CreerServeurs({u"Alpha"});
  CreerFenetre();
  TServiceWebOngletsEssai* entite = Serveur(0);
  entite->Accessibilite = 1;
  ASSERT_TRUE(entite->Verrouille());
  RefPtr<essai_barre::TAbonneActifEssai> suivant = New<essai_barre::TAbonneActifEssai>();
  serveurs->GetAbonnes().Abonner(suivant.get());
  int arrangements = -1;
  size_t changementsVus = 0;
  entite->AuDeverrouillage = [&] {
    arrangements = fenetre.Arrangements;
    changementsVus = suivant->Changements.size();
  };
  serveurs->NotifierChangementServeurActif(nullptr, entite, true);
  const int arrangementsDuChangement = fenetre.Arrangements;
  EXPECT_EQ(entite->Deverrouillages, 0) << "le login est demandé pendant le changement";
  ExecuterTraitements();
  EXPECT_EQ(entite->Deverrouillages, 1);
  EXPECT_GE(arrangements, arrangementsDuChangement) << "les boutons du titre ne sont pas disposés pendant le login";
  EXPECT_EQ(changementsVus, 1u) << "l'abonné suivant n'est pas informé pendant le login";
  EXPECT_FALSE(entite->Verrouille());
  serveurs->GetAbonnes().Desabonner(suivant.get());
  gestion->SurChangementServeurActif(entite, nullptr, false);
}

TEST_F(GestionEntiteActiveTest, ChangerDEntitePuisNAvoirPlusRienEfface) {
  CreerServeurs({u"Alpha", u"Beta"});
  CreerFenetre();
  TServiceWebOngletsEssai* alpha = Serveur(0);
  TServiceWebOngletsEssai* beta = Serveur(1);
  alpha->Accessibilite = beta->Accessibilite = 1;

  gestion->SurChangementServeurActif(nullptr, alpha, false);
  EXPECT_EQ(gestion->EntiteActive(), alpha);
  EXPECT_TRUE(alpha->ActualisationActive());
  EXPECT_TRUE(alpha->EstAffichee());
  ASSERT_NE(gestion->GestionMenu(), nullptr);
  EXPECT_EQ(gestion->GestionMenu()->Entite(), alpha);
  EXPECT_EQ(gestion->GestionMenu()->MenuConfiguration(), configuration);
  EXPECT_EQ(fenetre.GestionMenuRecu, gestion->GestionMenu());
  EXPECT_EQ(fenetre.Titre, alpha->GetLibelleVersion());
  EXPECT_EQ(fenetre.Indication, alpha->GetDescription());
  EXPECT_EQ(bande->Collection(), TAffichagesEntiteAS::CollectionDe(alpha));

  gestion->SurChangementServeurActif(alpha, beta, false);
  EXPECT_FALSE(alpha->ActualisationActive());
  EXPECT_FALSE(alpha->EstAffichee());
  EXPECT_EQ(gestion->GestionMenu()->Entite(), beta);
  EXPECT_EQ(bande->Collection(), TAffichagesEntiteAS::CollectionDe(beta));
  // The old entity's notifications no longer reach the window.
  fenetre.Indication = u"";
  alpha->MettreAJourLibelles(u"Autre nom", u"");
  EXPECT_EQ(fenetre.Indication, u"");
  beta->MettreAJourLibelles(u"Beta bis", u"Décrit");
  EXPECT_EQ(fenetre.Indication, beta->GetDescription());

  // The active server removed: banner, menus, tabs and panel cleared, the application's title back.
  fenetre.Journal.clear();
  gestion->SurChangementServeurActif(beta, nullptr, false);
  EXPECT_EQ(gestion->EntiteActive(), nullptr);
  EXPECT_EQ(gestion->GestionMenu(), nullptr);
  EXPECT_EQ(bande->Collection(), nullptr);
  EXPECT_TRUE(bande->Onglets().empty());
  EXPECT_EQ(gestion->FrameOnglet(), nullptr);
  EXPECT_EQ(fenetre.Titre, u"Console 2026");
  EXPECT_EQ(fenetre.Journal, std::vector<String>{u"retirer bandeau"});
  EXPECT_FALSE(beta->EstAffichee());
}

TEST_F(GestionEntiteActiveTest, BeaucoupDActualisationsNeLaissentQuUneActualisationDeBarreEnAttente) {
  CreerServeurs({u"Alpha", u"Beta"});
  CreerFenetre();
  Traitements->Vider();
  for (int i = 0; i < 10; ++i) {
    gestion->Actualiser(identifiants[0]);
    gestion->Actualiser(identifiants[1]);
  }
  gestion->ActualisationPeriodique();
  EXPECT_TRUE(Traitements->Contient(kIdTraitementDiffActualisationBarre));
  int enAttente = 0;
  while (Traitements->Contient(kIdTraitementDiffActualisationBarre) && enAttente < 20) {
    Traitements->ExecuterProchain(true);
    ++enAttente;
  }
  EXPECT_EQ(enAttente, 1);
  EXPECT_EQ(fenetre.Tuiles, std::vector<String>{identifiants[0]});
  EXPECT_FALSE(fenetre.ErreurInstallation);

  // An identifier in other letters' case is the same server; an unknown one, nothing.
  gestion->Actualiser(UpperCaseLocale(identifiants[1]));
  gestion->Actualiser(u"{00000000-0000-0000-0000-000000000000}");
  ExecuterTraitements();
  EXPECT_EQ(fenetre.Tuiles, (std::vector<String>{identifiants[0], identifiants[1]}));

  // A server removed before its refresh runs: nothing.
  gestion->Actualiser(identifiants[0]);
  liste->SupprimerServeur(identifiants[0]);
  ExecuterTraitements();
  EXPECT_EQ(fenetre.Tuiles.size(), 2u);
}

TEST_F(GestionEntiteActiveTest, BasculerVersUnServeurPasseParLesAbonnesDeLEnsemble) {
  CreerServeurs({u"Alpha", u"Beta"});
  CreerFenetre();
  Serveur(0)->Accessibilite = Serveur(1)->Accessibilite = 1;
  // The console's lock over the set: its padlock locks the entity it was told is active.
  RefPtr<TVerrouillageAdminAS> verrou = New<TVerrouillageAdminAS>(serveurs->SourceVerrouillage().get());
  gestion->SurChangementServeurActif(nullptr, Serveur(0), false);
  Traitements->Vider();
  gestion->BasculerVers(identifiants[1]);
  EXPECT_EQ(gestion->EntiteActive(), Serveur(0)) << "not inside the demand";
  ExecuterTraitements();
  EXPECT_EQ(gestion->EntiteActive(), Serveur(1));
  EXPECT_EQ(verrou->GetEntiteActive(), static_cast<IEntiteVerrouillable*>(Serveur(1)));
  EXPECT_EQ(Serveur(1)->Deverrouillages, 1) << "the unlock asked after the switch";
  gestion->BasculerVers(u"inconnu");
  ExecuterTraitements();
  EXPECT_EQ(gestion->EntiteActive(), Serveur(1));
  gestion->SurChangementServeurActif(Serveur(1), nullptr, false);
}

TEST_F(GestionEntiteActiveTest, SansServeurNiRacineLErreurDInstallationSAffiche) {
  CreerServeurs({});
  CreerFenetre();
  gestion->ActualisationPeriodique();
  EXPECT_TRUE(fenetre.ErreurInstallation);
  EXPECT_TRUE(fenetre.Tuiles.empty());
}

TEST_F(GestionEntiteActiveTest, LIndicationEtLeLienDeLExplicationViennentDuServeurNomme) {
  CreerServeurs({u"Alpha"});
  CreerFenetre();
  auto* entite = Serveur(0);
  THtmlBlock bloc;
  bloc.FId = kIDErreurConnexion;
  bloc.FTitle = identifiants[0];
  std::vector<THtmlContent*> survoles = {&bloc};
  String indication;
  // No error recorded yet (the attempts to reach the server record theirs).
  entite->SetDerniereErreur(u"");
  gestion->NVHtmlViewerHint(html, survoles, indication);
  EXPECT_EQ(indication, u"Aucun message n'est actuellement disponible");
  entite->SetDerniereErreur(u"Connexion refusée");
  gestion->NVHtmlViewerHint(html, survoles, indication);
  EXPECT_EQ(indication, u"Connexion refusée");
  THtmlBlock autre;
  String rien;
  gestion->NVHtmlViewerHint(html, {&autre}, rien);
  EXPECT_EQ(rien, u"");

  // The link: never followed; the record edited and written back when confirmed.
  THtmlBlock lien;
  lien.FURL = identifiants[0];
  bool executer = true;
  fenetre.ReponseSaisie = false;
  gestion->NVHtmlViewerBeforeBrowse(html, &lien, executer);
  EXPECT_FALSE(executer);
  EXPECT_EQ(liste->GetServeur(identifiants[0]).Nom, u"Alpha");
  fenetre.ReponseSaisie = true;
  gestion->NVHtmlViewerBeforeBrowse(html, &lien, executer);
  EXPECT_EQ(fenetre.Saisis, (std::vector<String>{identifiants[0], identifiants[0]}));
  EXPECT_EQ(liste->GetServeur(identifiants[0]).Nom, u"Renommé");
}

// The explanation of a server that does not answer, shown while the lock
// picture shows in the same panel, goes under the picture, not over it;
// centred otherwise, or when there is no room under it.
TEST(GestionEntiteActivePlacement, LeMessageNeSePoseJamaisSurLImageDuVerrou) {
  TForm fiche(nullptr);
  fiche.SetBounds(0, 0, 820, 620);
  auto* panel = new TPanel(&fiche);
  panel->SetParent(&fiche);
  panel->SetBevelOuter(bvNone);
  panel->SetBounds(0, 0, 800, 600);
  auto* image = new TImage(&fiche);
  image->SetParent(panel);
  image->SetAlign(alClient);
  image->SetCenter(true);
  TBitmap cadenas;
  cadenas.SetSize(200, 200);
  image->Picture().SetGraphic(&cadenas);
  fiche.Show();
  essai_forms::Pomper();
  ASSERT_EQ(panel->ClientHeight(), 600);
  const int marge = MulDiv(12, panel->CurrentPPI(), 96);
  struct Cas {
    int hauteurImage;
    bool visible;
    int hauteurMessage;
    int haut;
  };
  const Cas cas[] = {
      {200, true, 40, 400 + marge},       // under the picture (200..400)
      {200, false, 40, 280},              // no picture shown: centred
      {500, true, 40, 280},               // no room under the picture (50..550): centred
      {100, true, 40, 350 + marge},       // a smaller picture (250..350)
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(&k - cas);
    cadenas.SetSize(200, k.hauteurImage);
    image->Picture().SetGraphic(&cadenas);
    image->SetVisible(k.visible);
    essai_forms::Pomper();
    EXPECT_EQ(TGestionEntiteActive::PlaceHorsImage(panel, k.hauteurMessage), k.haut);
  }
}
