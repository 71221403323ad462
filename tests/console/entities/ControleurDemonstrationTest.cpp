// The console's controller client against `norvane-demo` playing the
// controller over loopback TCP, as a person runs it: the program started with
// 10,000 generated users, the client pointed at its address and port, the
// controller's account typed in the connection dialog, the users tab asked
// of the tabs engine as the main window asks it. Its list holds every user
// of the demonstration base, and the End key takes it to the last one, which
// the grid paints.
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include "administration/controller/I_MachineAEtatsClientControleurTS.h"
#include "application/information/ImplInformationApplicationCommuneNorvane.h"
#include "application/services/ServiceAttenteMaxInterlocuteur.h"
#include "application/settings/OptionsLibrairies.h"
#include "communication/network/ImplParametresRechercheUDP.h"
#include "console/entities/FramesParametresConnexion.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/html/NVRadioCheck.h"
#include "dialogs/servers/FicheRechercheServeurParUDP.h"
#include "dialogs/servers/FicheSaisieConnexionClient.h"
#include "platform/system/Registry.h"
#include "tests/dialogs/servers/ServeurRechercheUDPEssai.h"
#include "console/entities/InstanciateurFrameTSUtilisateurs.h"
#include "administration/entities/GestionASMessages.h"
#include "controls/input/ImplMonsieurFiche.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "grid/InitialisationGrid.h"
#include "grid/core/NorvaneListe.h"
#include "grid/panel/NVSkinListe.h"
#include "grid/painting/CanvasExportCSV.h"
#include "platform/forms/graphics/Bitmap.h"
#include "platform/forms/qt/QtAccess.h"
#include "platform/loop/Application.h"
#include "selection/list/ListeSelec.h"
#include "tests/console/entities/EntitesServeurEssai.h"
#include "tests/userbase/GestionBaseEssai.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/management/ImplGestionBaseUtilisateurs.h"
#include "userbase/rights/QuiUTI.h"
#include "userbase/services/I_ServiceUtilisateur.h"
#include "userbase/sessions/GestionSessionsUtilisateurs.h"
#include "userbase/sessions/SessionUtilisateur.h"
#include "userbase/tables/TableUTI_GroupeUtilisateurs.h"
#include "userbase/tables/TableUTI_Utilisateur.h"
#include "userscreens/profiles/CatalogueDroitsProfils.h"
#include "userscreens/profiles/ContenuAutorisationUtilisateur.h"
#include "userscreens/profiles/FicheProfilsUtilisateurs.h"
#include "userscreens/users/OutilsEditionUtilisateurs.h"
#include "userscreens/users/FicheListeUtilisateurs.h"
#include "userscreens/users/FicheTSUtilisateurs.h"
#include "userscreens/users/PagesOngletUtilisateurs.h"
#include "userscreens/users/TableAffTS_Utilisateurs.h"

#ifndef NV_NORVANE_DEMO
#define NV_NORVANE_DEMO "norvane-demo"
#endif

using namespace forms;

namespace controleur_demonstration {

class ControleurDemonstration : public essai_entites::TClientControleurEssai {
 protected:
  void SetUp() override {
    TClientControleurEssai::SetUp();
    // The console of this build: the controller it connects to must be of its version.
    Console = CreerInformationApplicationConsole();
    InitialiserGrid();
    EnregistrerPagesOngletUtilisateurs();
    EnregistrerOngletUtilisateurs();
    if (!::Application()) FApplication = std::make_unique<::TApplication>();
    FPompe = New<essai_entites::TPompeMessagesEssai>();
    FPompe->SetActif(true);
    TServicesApplication::Ajouter(RefPtr<IServiceNorvane>(FPompe.get()), dsiIdle, psiIndifferent, true);
    // The console's help sheets, as the program registers them (it carries none of their texts).
    MonsieurFiche = New<TMonsieurFiche>();
    TSingletonDictionnaireExtensions::AjouterExtensions({IMonsieurFiche::IID},
                                                        static_cast<IMonsieurFiche*>(MonsieurFiche.get()));
    EcransControleur = New<essai_entites::TEcransControleurEssai>();
    TSingletonDictionnaireExtensions::AjouterExtensions({IEcransClientControleur::IID},
                                                        static_cast<IEcransClientControleur*>(EcransControleur.get()));
  }
  void TearDown() override {
    TSingletonDictionnaireExtensions::SupprimerExtension(IEcransClientControleur::IID);
    TSingletonDictionnaireExtensions::SupprimerExtension(IMonsieurFiche::IID);
    TServicesApplication::Enlever(FPompe.get());
    FApplication.reset();
    RetirerOngletUtilisateurs();
    RetirerPagesOngletUtilisateurs();
    FinaliserGrid();
    TClientControleurEssai::TearDown();
  }
  bool AttendreEtat(TEntiteRacine* AEntite, TypeEtatClientControleurTS AEtat, int64_t ADelai = 60000) {
    return Attendre([&] { return AEntite->Machine()->GetEtat() == AEtat; }, ADelai);
  }
  // Pointed at the server's controller as a person does it ("Connexion au
  // contrôleur", its address and port), then logged in with the controller's
  // account: the client editing. False, the failure said, otherwise.
  bool ConnecterAuControleur(TEntiteRacine* AEntite, uint16_t APort) {
    AEntite->GestionConnexion()->SetConnexionDirecteAuServeur(false);
    AEntite->GestionConnexion()->SetAdresseIPControleur(u"127.0.0.1");
    AEntite->GestionConnexion()->SetPortTCPControleur(APort);
    if (!AttendreEtat(AEntite, ECC_EnCoursDeSaisieDuLogin) || !EcransControleur->Gestion) {
      ADD_FAILURE() << "no login asked: " << static_cast<int>(AEntite->Machine()->GetEtat());
      return false;
    }
    EcransControleur->Gestion->SurLoginSaisi(TypeLoginChiffre::Create(u"gestionnaire"),
                                             TypeMotDePasseChiffre::Create(u"secret"));
    if (!AttendreEtat(AEntite, ECC_EnEdition)) {
      ADD_FAILURE() << "not logged in: " << static_cast<int>(AEntite->Machine()->GetEtat());
      return false;
    }
    essai_forms::Pomper();
    return true;
  }
  RefPtr<essai_entites::TEcransControleurEssai> EcransControleur;
  RefPtr<TMonsieurFiche> MonsieurFiche;
  std::unique_ptr<::TApplication> FApplication;
  RefPtr<essai_entites::TPompeMessagesEssai> FPompe;
};

// The texts the grid paints in one of its rows.
std::vector<String> TextesPeints(TNorvaneListe* AGrille, int ALigne) {
  TCanvasExportCSV enregistreur(AGrille->BitmapHorsEcran().Canvas(), AGrille->ColCount(), 1, meCSV);
  AGrille->SetCanvasExport(&enregistreur);
  std::vector<String> textes;
  for (int c = 0; c < AGrille->ColCount(); ++c) {
    String texte;
    if (AGrille->TexteCellule(TListCoord{c, ALigne}, texte)) textes.push_back(texte);
  }
  AGrille->SetCanvasExport(nullptr);
  return textes;
}

// The user base the demonstration server keeps under the settings root it shares with the test.
std::string BaseGardeeParLeServeur() {
  const char* racine = std::getenv("NORVANE_ROOT");
  std::ifstream f(std::string(racine ? racine : ".") + "/demonstration/base-utilisateurs.xml", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

}  // namespace controleur_demonstration

using namespace controleur_demonstration;

TEST_F(ControleurDemonstration, LesDixMilleUtilisateursDuControleurJusquAuDernier) {
  nvtest::TServeurEssaiAdministration serveur({"--sans-annonce", "--port-udp", "0", "--port-tcp", "0", "--genre-tcp",
                                               "controleur", "--utilisateurs", "10000"},
                                              NV_NORVANE_DEMO);
  ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
  ASSERT_NE(serveur.PortTcp(), 0);
  auto entite = CreerClientControleur();
  auto affichage = New<nvtest::TControleAffichageEssai>();
  entite->SetControleAffichage(affichage);
  // Where a person points it: "Connexion au contrôleur", its address and port.
  entite->GestionConnexion()->SetConnexionDirecteAuServeur(false);
  entite->GestionConnexion()->SetAdresseIPControleur(u"127.0.0.1");
  entite->GestionConnexion()->SetPortTCPControleur(serveur.PortTcp());

  // A wrong password first, then the controller's account of the demonstration.
  ASSERT_TRUE(AttendreEtat(entite.get(), ECC_EnCoursDeSaisieDuLogin)) << static_cast<int>(entite->Machine()->GetEtat());
  ASSERT_TRUE(EcransControleur->Gestion);
  EcransControleur->Gestion->SurLoginSaisi(TypeLoginChiffre::Create(u"gestionnaire"), TypeMotDePasseChiffre::Create(u"faux"));
  essai_forms::Pomper();
  // Refused: the search stops with the controller's refusal shown; "Se connecter" again.
  ASSERT_TRUE(AttendreEtat(entite.get(), ECC_RechercheSuspendue)) << static_cast<int>(entite->Machine()->GetEtat());
  TGestionASMessages* messages = entite->GetObjet<TGestionASMessages>();
  ASSERT_NE(messages, nullptr);
  TypeMessagesServeur message;
  ASSERT_TRUE(messages->ExtraireMessage(message));
  EXPECT_EQ(message.Titre, u"Échec lors de l'identification");
  entite->BasculerConnexion();
  ASSERT_TRUE(AttendreEtat(entite.get(), ECC_EnCoursDeSaisieDuLogin)) << static_cast<int>(entite->Machine()->GetEtat());
  EcransControleur->Gestion->SurLoginSaisi(TypeLoginChiffre::Create(u"gestionnaire"), TypeMotDePasseChiffre::Create(u"secret"));
  ASSERT_TRUE(AttendreEtat(entite.get(), ECC_EnEdition)) << static_cast<int>(entite->Machine()->GetEtat());
  essai_forms::Pomper();

  // The copy of the base: the school, the controller's account and the 10,000 generated users.
  TBaseXiUTI* base = entite->GestionBaseUtilisateurs()->GetBase();
  ASSERT_NE(base, nullptr);
  const int32_t utilisateurs = NombreArticles(base->Utilisateurs());
  EXPECT_GT(utilisateurs, 10000);

  // The users tab, as the main window asks the engine for it.
  Fiche->SetBounds(0, 0, 1100, 700);
  auto* onglet = Frame<TFrameASUtilisateursPlanning>(entite.get(), kOngletUtilisateurs);
  ASSERT_NE(onglet, nullptr);
  onglet->SetAlign(alClient);
  essai_forms::Pomper();
  ASSERT_EQ(onglet->NombreFeuillesVisibles(), 3);
  auto* page = dynamic_cast<TFicheListeUtilisateurs*>(onglet->FicheListe());
  ASSERT_NE(page, nullptr);
  TListeSelec* liste = page->Liste();
  ASSERT_TRUE(Attendre([&] { return liste->NbLignes() == utilisateurs; }, 30000)) << liste->NbLignes();
  std::set<String> logins;
  for (int32_t r = 0; r < liste->NbLignes(); ++r)
    logins.insert(page->Contenu()->GetTexteCellule(liste, ColUtilisateurIdentifiantConnexion, r));
  const int32_t generes = static_cast<int32_t>(std::count_if(logins.begin(), logins.end(), [](const String& ALogin) {
    return ALogin.rfind(u"utilisateur.", 0) == 0;
  }));
  EXPECT_EQ(generes, 10000);
  for (const char16_t* login : {u"SPR", u"demo", u"gestionnaire", u"claire.martin", u"utilisateur.00001",
                                u"utilisateur.05000", u"utilisateur.10000"})
    EXPECT_TRUE(logins.count(login)) << ToUtf8(login);

  // Page down, then the End key on the grid: the last row becomes the current one, in view and painted.
  TNorvaneListe* grille = liste->Grille();
  grille->SetFocus();
  essai_forms::Pomper();
  const int avantPage = grille->Current().Y;
  QTest::keyClick(qt::WidgetOf(grille), Qt::Key_PageDown);
  essai_forms::Pomper();
  const int apresPage = grille->TopRow();
  EXPECT_GT(grille->Current().Y, avantPage);
  QTest::keyClick(qt::WidgetOf(grille), Qt::Key_End);
  essai_forms::Pomper();
  const int derniere = grille->RowCount() - 1;
  EXPECT_EQ(grille->Current().Y, derniere);
  TListDrawInfo info;
  grille->CalcDrawInfo(info);
  EXPECT_GE(info.LastFullVisibleRow, derniere);
  EXPECT_GT(grille->TopRow(), apresPage);
  const String dernierLogin =
      page->Contenu()->GetTexteCellule(liste, ColUtilisateurIdentifiantConnexion, liste->NbLignes() - 1);
  const std::vector<String> peints = TextesPeints(grille, derniere);
  EXPECT_NE(std::find(peints.begin(), peints.end(), dernierLogin), peints.end()) << ToUtf8(dernierLogin);
  delete onglet;
}

// The server's journal says what a console logged in to: the controller
// through its controller's endpoint, the data server through the data
// server's (both served by one process, over one user base).
TEST_F(ControleurDemonstration, LeJournalDitAQuoiLaConsoleSEstConnectee) {
  nvtest::TServeurEssaiAdministration serveur(
      {"--sans-annonce", "--port-udp", "0", "--port-tcp", "0", "--port-controleur", "0"}, NV_NORVANE_DEMO);
  ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
  const std::string ligne = serveur.LigneAnnonce();
  const size_t controleur = ligne.find("controleur=");
  ASSERT_NE(controleur, std::string::npos) << ligne;
  const uint16_t portControleur = static_cast<uint16_t>(std::stoi(ligne.substr(controleur + 11)));
  const auto journal = [] {
    const char* racine = std::getenv("NORVANE_ROOT");
    std::ifstream f(std::string(racine ? racine : ".") + "/demonstration/etat-demonstration.xml", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  };
  struct Cas {
    bool ParLeControleur;
    const char* Attendu;
  };
  for (const Cas& c : {Cas{true, "Connexion au contrôleur : demo"}, Cas{false, "Connexion au serveur de données : demo"}}) {
    SCOPED_TRACE(c.Attendu);
    auto entite = CreerClientControleur();
    entite->SetControleAffichage(New<nvtest::TControleAffichageEssai>());
    if (c.ParLeControleur) {
      entite->GestionConnexion()->SetConnexionDirecteAuServeur(false);
      entite->GestionConnexion()->SetAdresseIPControleur(u"127.0.0.1");
      entite->GestionConnexion()->SetPortTCPControleur(portControleur);
    } else {
      entite->GestionConnexion()->SetConnexionDirecteAuServeur(true);
      entite->GestionConnexion()->SetAdresseIP(u"127.0.0.1");
      entite->GestionConnexion()->SetPortTCP(serveur.PortTcp());
    }
    ASSERT_TRUE(AttendreEtat(entite.get(), ECC_EnCoursDeSaisieDuLogin)) << static_cast<int>(entite->Machine()->GetEtat());
    EcransControleur->Gestion->SurLoginSaisi(TypeLoginChiffre::Create(u"demo"),
                                             TypeMotDePasseChiffre::Create(u"demonstration"));
    ASSERT_TRUE(AttendreEtat(entite.get(), ECC_EnEdition)) << static_cast<int>(entite->Machine()->GetEtat());
    essai_forms::Pomper();
    EXPECT_EQ(journal().find(c.Attendu) != std::string::npos, true) << journal().substr(journal().rfind("<JOURNAL>"));
  }
  const std::string j = journal();
  EXPECT_EQ(j.find("Connexion au contrôleur : demo"), j.rfind("Connexion au contrôleur : demo")) << "une seule";
}

// The console closing while the users tab is still open: the tab's pages hold
// the user base's manager, and through it the interlocutor over the entity's
// TCP client. After a rename made through the controller, the entity goes
// first; the tab after it.
TEST_F(ControleurDemonstration, LEntiteSeFermeAvantSonOngletUtilisateurs) {
  nvtest::TServeurEssaiAdministration serveur(
      {"--sans-annonce", "--port-udp", "0", "--port-tcp", "0", "--genre-tcp", "controleur"}, NV_NORVANE_DEMO);
  ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
  auto entite = CreerClientControleur();
  auto affichage = New<nvtest::TControleAffichageEssai>();
  entite->SetControleAffichage(affichage);
  ASSERT_TRUE(ConnecterAuControleur(entite.get(), serveur.PortTcp()));

  Fiche->SetBounds(0, 0, 1100, 700);
  std::unique_ptr<TFrameASUtilisateursPlanning> onglet(Frame<TFrameASUtilisateursPlanning>(entite.get(), kOngletUtilisateurs));
  ASSERT_NE(onglet, nullptr);
  onglet->SetAlign(alClient);
  essai_forms::Pomper();
  auto* page = dynamic_cast<TFicheListeUtilisateurs*>(onglet->FicheListe());
  ASSERT_NE(page, nullptr);
  TBaseXiUTI* base = entite->GestionBaseUtilisateurs()->GetBase();
  ASSERT_NE(base, nullptr);
  const int32_t utilisateurs = NombreArticles(base->Utilisateurs());
  ASSERT_TRUE(Attendre([&] { return page->Liste()->NbLignes() == utilisateurs; }, 30000));

  auto nomDansLaCopie = [&] {
    TypeUtilisateur u{};
    base->Utilisateurs()->TryGetArticle(base->Utilisateurs()->ChercherParLoginTexte(u"claire.martin"), u);
    return u.Nom;
  };
  // A rename as the users list makes it: through the user service its copy of the base
  // gives, which is the controller's. The controller pushes it back to the copy.
  ASSERT_EQ(nomDansLaCopie(), u"Martin");
  RefPtr<IServiceUtilisateur> service;
  try {
    service = edition_utilisateurs::Service(base);
  } catch (const std::exception& e) {
    FAIL() << e.what();
  }
  ASSERT_TRUE(service);
  service->ModifierNom(base->Utilisateurs()->ChercherParLoginTexte(u"claire.martin"), u"Martin-Durand");
  service = nullptr;
  EXPECT_TRUE(Attendre([&] { return nomDansLaCopie() == u"Martin-Durand"; }, 30000)) << ToUtf8(nomDansLaCopie());
  // It reached the controller: its kept base holds the new name.
  EXPECT_TRUE(Attendre(
      [&] {
        return BaseGardeeParLeServeur().find("Martin-Durand") != std::string::npos;
      },
      30000));

  // The entity goes with the tab still open: the process must go on.
  entite.reset();
  essai_forms::Pomper();
  onglet.reset();
  essai_forms::Pomper();
  SUCCEED();
}

// "Utilisateurs du réseau" while the client works on the user base (status
// 4): active for the controller's manager, inactive for a session whose
// acting user has no rights on the base, and active while no user session
// exists at all (there is no one whose rights to test yet; the controller
// checks every change).
TEST_F(ControleurDemonstration, LOngletUtilisateursSuitLaSessionEtSesDroits) {
  nvtest::TServeurEssaiAdministration serveur(
      {"--sans-annonce", "--port-udp", "0", "--port-tcp", "0", "--genre-tcp", "controleur"}, NV_NORVANE_DEMO);
  ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
  auto entite = CreerClientControleur();
  entite->SetControleAffichage(New<nvtest::TControleAffichageEssai>());
  ASSERT_TRUE(ConnecterAuControleur(entite.get(), serveur.PortTcp()));

  RefPtr<IGestionSessionCourante> courante = entite->SessionsUtilisateurs()->GetGestionSessionCourante();
  const RefPtr<ISessionUtilisateur> ouverte = courante->GetSessionCourante();
  ASSERT_TRUE(ouverte);
  TBaseXiUTI* base = entite->GestionBaseUtilisateurs()->GetBase();
  ASSERT_NE(base, nullptr);
  const uint32_t julie = base->Utilisateurs()->GetArticle(base->Utilisateurs()->ChercherParLoginTexte(u"julie.moreau")).Ident;
  ASSERT_NE(julie, 0u);
  const RefPtr<ISessionUtilisateur> sansDroits = New<TSessionUtilisateur>(
      gsClientExecutable, NewGUID(), std::vector<RefPtr<IInterface>>{}, GUID{},
      new TQuiUTI(RefPtr<IGestionBaseUtilisateurs>(entite->GestionBaseUtilisateurs().get()), julie),
      TypeInfosConnexionSession{}, TypeRemplisseursSession{});

  struct Cas {
    const char* nom;
    RefPtr<ISessionUtilisateur> session;
    bool actif;
  };
  const Cas cas[] = {{"le gestionnaire connecté", ouverte, true},
                     {"un utilisateur sans droits sur la base", sansDroits, false},
                     {"aucune session", nullptr, true}};
  TOngletAS* onglet = entite->Affichages()->GetItemFromID(kOngletUtilisateurs);
  ASSERT_NE(onglet, nullptr);
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    courante->SetSessionCourante(c.session);
    ASSERT_EQ(entite->GetEtatConnexion(), kEtatConnexionEnEdition);
    onglet->MettreAJour();
    EXPECT_TRUE(onglet->Visible());
    EXPECT_EQ(onglet->Actif(), c.actif);
  }
  courante->SetSessionCourante(ouverte);
}

// A right of a usage profile ticked on "Profils d'utilisation" (a call to the
// controller at once) while the controller no longer answers (its process
// stopped: the connection stays open): left so, the call's maximum wait ends
// it; killed under the call, the connection's loss ends it. Either way the
// person is told, under "Modification impossible !", and the tree shows the
// right as the base holds it: not granted. (The failure used to be
// swallowed: the tick went without a word.)
TEST_F(ControleurDemonstration, UnDroitCocheQueLeControleurNAPasPrisEstDit) {
  struct Cas {
    const char* Nom;
    bool Tuer;
    const char* Raison;
  };
  const Cas cas[] = {{"le contrôleur ne répond plus", false, "La durée d'exécution maximale est dépassée."},
                     {"le contrôleur tué pendant l'appel", true, "Le canal de communication a été fermé."}};
  RecenserPlanificateurVerificationsAttente();
  const int32_t delaiAvant = OptionsLibrairies.Interlocuteur.DelaiAttenteMax;
  OptionsLibrairies.Interlocuteur.DelaiAttenteMax = 2000;
  struct Remettre {
    int32_t Delai;
    ~Remettre() { OptionsLibrairies.Interlocuteur.DelaiAttenteMax = Delai; }
  } remettre{delaiAvant};
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.Nom);
    nvtest::TMessagesUTIPublies messages;
    nvtest::TServeurEssaiAdministration serveur(
        {"--sans-annonce", "--port-udp", "0", "--port-tcp", "0", "--genre-tcp", "controleur"}, NV_NORVANE_DEMO);
    ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
    auto entite = CreerClientControleur();
    entite->SetControleAffichage(New<nvtest::TControleAffichageEssai>());
    ASSERT_TRUE(ConnecterAuControleur(entite.get(), serveur.PortTcp()));

    // "Profils d'utilisation", the profile "Enseignants" clicked: its workgroup accesses.
    Fiche->SetBounds(0, 0, 1100, 700);
    std::unique_ptr<TFrameASUtilisateursPlanning> onglet(
        Frame<TFrameASUtilisateursPlanning>(entite.get(), kOngletUtilisateurs));
    ASSERT_NE(onglet, nullptr);
    onglet->SetAlign(alClient);
    onglet->PageControlUtilisateurs->SetActivePage(onglet->TabSheetProfils);
    essai_forms::Pomper();
    auto* page = dynamic_cast<TFicheProfilsUtilisateurs*>(onglet->FicheProfils());
    ASSERT_NE(page, nullptr);
    TBaseXiUTI* base = entite->GestionBaseUtilisateurs()->GetBase();
    ASSERT_NE(base, nullptr);
    const uint32_t enseignants = base->Groupes()->ChercherParNom(u"Enseignants");
    ASSERT_NE(enseignants, 0u);
    TNorvaneListe* profils = page->ListeProfilsUtilisateurs->Liste();
    const TRect nom = profils->CellRect(0, page->LigneDeProfil(enseignants), true);
    essai_forms::Cliquer(profils, (nom.Left + nom.Right) / 2, (nom.Top + nom.Bottom) / 2);
    essai_forms::Pomper();
    ASSERT_EQ(page->ContenuAutorisations()->Profils(), std::vector<uint32_t>{enseignants});
    TListeSelec* arbre = page->ListeAutorisations();
    int32_t ligne = -1;
    for (int32_t i = 0; i < arbre->NbLignes() && ligne < 0; ++i) {
      TypeContenuLigne l{};
      if (page->ContenuAutorisations()->TryGetContenuDeLigne(i, l) && l.GenreLigne != kGenreLigneTitreDroits &&
          l.NumeroRef == TUAGT_Acces_Planning)
        ligne = i;
    }
    ASSERT_GE(ligne, 0);
    ASSERT_EQ(arbre->GetEtatCocheCourant(ligne), cEtatDecoche);
    TypeDroitsFonctionnels avant{};
    entite->DroitsFonctionnels()->GetDroitsGroupe(avant, enseignants);

    // The controller stops answering; its box clicked (the call waits in the click).
    ASSERT_EQ(::kill(serveur.Pid(), SIGSTOP), 0);
    std::thread tueur;
    if (c.Tuer)
      tueur = std::thread([pid = serveur.Pid()] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ::kill(pid, SIGKILL);
      });
    const TRect coche = arbre->Grille()->CellRect(arbre->ColonneContenuVersColonneListe(-1),
                                                  arbre->LigneContenuVersLigneListe(ligne), true);
    essai_forms::Cliquer(arbre->Grille(), (coche.Left + coche.Right) / 2, (coche.Top + coche.Bottom) / 2);
    if (tueur.joinable()) tueur.join();
    essai_forms::Pomper();

    EXPECT_EQ(messages.Textes(), std::vector<std::string>{std::string(c.Raison) + "|Modification impossible !"});
    EXPECT_EQ(arbre->GetEtatCocheCourant(ligne), cEtatDecoche);
    TypeDroitsFonctionnels apres{};
    entite->DroitsFonctionnels()->GetDroitsGroupe(apres, enseignants);
    EXPECT_EQ(apres, avant);

    ::kill(serveur.Pid(), SIGKILL);
    ::kill(serveur.Pid(), SIGCONT);
    onglet.reset();
    entite.reset();
    essai_forms::Pomper();
  }
}

// "Rechercher un contrôleur sur le réseau" from the controller's block of
// "Paramètres de connexion", the search's port this machine's (the test's),
// its requests reaching the loopback: the demonstration server started as
// scripts/run-console starts it answers twice, its data server and its
// controller. Only the controller is listed (the data server's row, its
// version in red, could not be chosen and said nothing of why), and it can
// be chosen.
TEST_F(ControleurDemonstration, LaRechercheDuControleurNeListeQueLeControleur) {
  uint16_t portUdp = 0;
  {
    const int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t taille = sizeof a;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &taille) == 0)
      portUdp = ntohs(a.sin_port);
    ::close(s);
  }
  ASSERT_NE(portUdp, 0);
  nvtest::TServeurEssaiAdministration serveur({"--sans-annonce", "--port-udp", std::to_string(portUdp), "--port-tcp",
                                               "0", "--port-controleur", "0"},
                                              NV_NORVANE_DEMO);
  ASSERT_TRUE(serveur.Pret()) << serveur.LigneAnnonce();
  const std::string ligne = serveur.LigneAnnonce();
  const size_t controleur = ligne.find("controleur=");
  ASSERT_NE(controleur, std::string::npos) << ligne;
  const uint16_t portControleur = static_cast<uint16_t>(std::stoi(ligne.substr(controleur + 11)));

  // This machine's search port, and the console's search settings and
  // identity as the program registers them.
  ASSERT_EQ(RegWriteDword(HKEY_LOCAL_MACHINE, kCleRegistreRechercheUDP, kValeurPortRechercheUDP, portUdp),
            ERROR_SUCCESS);
  essai_serveurs::CiblesBoucleLocaleEssai cibles("127.0.0.1");
  RefPtr<TParametresRechercheUDP> parametres =
      New<TParametresRechercheUDP>(Persistance.get(), ParametresRechercheUDPParDefaut());
  TSingletonDictionnaireExtensions::AjouterExtensions({IParametresRechercheUDP::IID},
                                                      static_cast<IParametresRechercheUDP*>(parametres.get()));
  TSingletonDictionnaireExtensions::AjouterExtensions({IInformationApplication::IID}, Console.get());

  auto entite = CreerClientControleur();
  ASSERT_TRUE(Attendre([&] { return entite->GestionConnexion()->GetEtatRecherche() == 0; }));
  auto* frame = Frame<TFramePlanningsParametresConnexionControleurOuServeur>(entite.get(), u"PARAMETRESPUBLICATION");
  ASSERT_NE(frame, nullptr);
  // "Connexion au contrôleur": its block, with the search, opens.
  essai_forms::Cliquer(frame->RBConnexionControleur, 6, frame->RBConnexionControleur->Height() / 2);
  essai_forms::Pomper();
  TNVFlatBoutonImage* bouton = frame->FrameControleur->BoutonRecherche();
  ASSERT_TRUE(bouton->Visible() && bouton->Enabled());

  // What the search window lists once the controller's row is there and
  // every answer to that request has come, read inside its modal loop.
  std::vector<TypeAffichageServeurUDP> lignes;
  bool choisissable = false;
  String titre;
  HWND acteur = 0;
  acteur = forms::AllocateHWnd([&](forms::TMessage& m) {
    if (m.Msg != WM_USER + 78) return;
    auto* fiche = dynamic_cast<TFicheRechercheServeurParUDP*>(forms::Screen()->ActiveForm());
    if (!fiche) {
      PostMessage(acteur, WM_USER + 78, 0, 0);
      return;
    }
    titre = fiche->Caption();
    const auto avecControleur = [&] {
      for (const TypeAffichageServeurUDP& l : fiche->Recherche().Lignes())
        if (l.PortTCP == portControleur) return true;
      return false;
    };
    EXPECT_TRUE(essai_serveurs::PomperJusqua(avecControleur)) << "the controller did not answer";
    // Both endpoints answer the same request: the other answer is in by now.
    const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    essai_serveurs::PomperJusqua([&] { return std::chrono::steady_clock::now() >= fin; });
    lignes = fiche->Recherche().Lignes();
    if (lignes.size() == 1) {
      TListeSelec* liste = fiche->Liste();
      const forms::TRect r = liste->Grille()->CellRect(liste->ColonneContenuVersColonneListe(colNomPoste),
                                                       liste->LigneContenuVersLigneListe(0), true);
      essai_forms::Cliquer(liste->Grille(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
      essai_forms::Pomper();
      choisissable = fiche->BoutonChoisir()->Enabled();
    }
    fiche->SetModalResult(forms::mrCancel);
  });
  PostMessage(acteur, WM_USER + 78, 0, 0);
  essai_forms::Cliquer(bouton, bouton->Width() / 2, bouton->Height() / 2);
  essai_forms::Pomper();
  forms::DeallocateHWnd(acteur);
  TSingletonDictionnaireExtensions::SupprimerExtension(IInformationApplication::IID);
  TSingletonDictionnaireExtensions::SupprimerExtension(IParametresRechercheUDP::IID);

  EXPECT_EQ(titre, u"Rechercher un contrôleur sur le réseau");
  std::vector<uint16_t> ports;
  for (const TypeAffichageServeurUDP& l : lignes) ports.push_back(l.PortTCP);
  EXPECT_EQ(ports, std::vector<uint16_t>{portControleur}) << "data server's port: " << serveur.PortTcp();
  EXPECT_TRUE(choisissable);
}
