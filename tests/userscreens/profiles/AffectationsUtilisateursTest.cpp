// The assignments page on a real offscreen window over a real user base,
// the controller's services reached through their proxies: rows clicked,
// dragged and deleted with the mouse and the context menu's action; the
// candidates' pop-up played from inside its own loop; the data-server list
// and the model buttons; the model pop-up and the name entry.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "controls/buttons/NVStdCtrls.h"
#include "application/information/ImplInformationApplication.h"
#include "controls/dialogs/NVBoiteDeDialogue.h"
#include "controls/input/ImplMonsieurFiche.h"
#include "controls/input/SaisirTexte.h"
#include "controls/edits/NVComCtrls.h"
#include "controls/panels/NVSkinPanel.h"
#include "controls/titles/NVPanelTitre.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/texts/Flux.h"
#include "grid/panel/NVSkinListe.h"
#include "grid/panel/NVSkinListeBoutonImage.h"
#include "platform/forms/WinApi.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/controls/input/SaisiesEssai.h"
#include "tests/dialogs/ActeurModalImbrique.h"
#include "tests/selection/popup/PopupSelecEssai.h"
#include "tests/userscreens/profiles/AffectationsEssai.h"
#include "userscreens/profiles/AffectationsUtilisateurs.h"
#include "userscreens/profiles/FicheListesAffectationUtilisateurs.h"
#include "userscreens/profiles/ModelesAffectation.h"

using essai_forms::Pomper;

namespace {

// Finds the pop-up that is showing, or null while there is none. The players are given this
// function to spot the pop-up once its own loop runs.
TNVSelec* PopupAffectationsOuvert() {
  for (int i = 0; i < forms::Screen()->FormCount(); ++i)
    if (auto* popup = dynamic_cast<TNVSelec*>(forms::Screen()->Forms(i)); popup && popup->Visible()) return popup;
  return nullptr;
}

// The common ground: on LYCEE, admin is in Administration, five users are in Professeurs and Vie
// scolaire is empty, which makes 3 profile rows and 6 user rows, 9 in all. On COLLEGE admin alone
// is assigned, and zoe is assigned nowhere.
class AffectationsProfils : public ::testing::Test {
 protected:
  // Groups, users and data servers come first because the assignments need their numbers. Agir
  // comes last because it reads the acting user's row.
  void SetUp() override {
    Administration = b.Groupe(u"Administration", GA_Admin);
    Professeurs = b.Groupe(u"Professeurs");
    Vie = b.Groupe(u"Vie scolaire");
    Admin = b.Utilisateur(u"admin", u"Proviseur", {FU_UtilisateurBase, FU_AdminBasePotentiel});
    // The order gives the indexes used below: Profs[0] is alice, Profs[1] bruno, Profs[2] chloe,
    // Profs[3] denis and Profs[4] emma.
    for (const char16_t* login : {u"alice", u"bruno", u"chloe", u"denis", u"emma"})
      Profs.push_back(b.Utilisateur(login, String(login) + u" Nom"));
    Libre = b.Utilisateur(u"zoe", u"Zoé");
    Lycee = b.Planning(u"LYCEE");
    College = b.Planning(u"COLLEGE");
    b.Affecter(Lycee, Admin, Administration);
    b.Affecter(College, Admin, Administration);
    for (uint32_t p : Profs) b.Affecter(Lycee, p, Professeurs);
    b.Agir(Admin);
  }
  void TearDown() override {
    // The application must not keep pointing to a main form that is about to be destroyed. The
    // window goes here, before the base it displays, which is freed with the fixture.
    if (forms::Application()->MainForm() == Hote.get()) forms::Application()->SetMainForm(nullptr);
    Hote.reset();
  }

  // Shows the page in a new window. A data server's number in AFixe ties the page to it; 0 brings
  // the left list to choose from. A second call destroys the former window, so ranks and pointers
  // taken from its page no longer hold.
  TFicheListesAffectationUtilisateurs* Montrer(uint32_t AFixe, int ALargeur = 760, int AHauteur = 360,
                                              RefPtr<IInformationApplication> AInformation = nullptr) {
    Hote = std::make_unique<forms::TForm>(nullptr);
    Hote->SetPosition(forms::poDesigned);
    Hote->SetBounds(60, 60, ALargeur, AHauteur);
    Fiche = new TFicheListesAffectationUtilisateurs(Hote.get(), RefPtr<IGestionBaseUtilisateurs>(b.Gestion.get()),
                                                    AInformation, AFixe);
    Fiche->SetParent(Hote.get());
    Hote->Show();
    Pomper();
    return Fiche;
  }
  // Gives the row's present rank, or -1 when it is not shown. Kind and number are compared
  // together, as a user and a profile may have the same number. A refresh moves rows, so ask again
  // after each change.
  int32_t Rang(TypeGenreLigne AGenre, uint32_t ARef) {
    TListeSelec* liste = Fiche->ListeAffectations();
    for (int32_t i = 0; i < liste->NbLignes(); ++i) {
      TypeContenuLigne l;
      if (Fiche->ContenuAffectations()->TryGetContenuDeLigne(i, l) && l.GenreLigne == AGenre && l.NumeroRef == ARef)
        return i;
    }
    return -1;
  }
  int32_t RangUtilisateur(uint32_t AUtilisateur) { return Rang(kGenreLigneUtilisateurAffectation, AUtilisateur); }
  int32_t RangProfil(uint32_t AGroupe) { return Rang(kGenreLigneProfilAffectation, AGroupe); }
  // Gives a point in the grid's own coordinates, as the click and drag helpers that receive the
  // grid expect, unlike CliquerLignes, which goes on to window coordinates.
  forms::TPoint Centre(int32_t ARang, int32_t AColonne = kColonneNomUtilisateurAffectation) {
    TListeSelec* liste = Fiche->ListeAffectations();
    const forms::TRect r = liste->Grille()->CellRect(liste->ColonneContenuVersColonneListe(AColonne),
                                                     liste->LigneContenuVersLigneListe(ARang), true);
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  std::vector<String> Textes(TListeSelec* AListe, int32_t AColonne) {
    std::vector<String> t;
    for (int32_t i = 0; i < AListe->NbLignes(); ++i) t.push_back(AListe->Contenu()->GetTexteCellule(AListe, AColonne, i));
    return t;
  }

  // Declared before the window, so it is destroyed after it: the page can still reach the base
  // while it closes.
  essai_affectations::BaseAffectationsEssai b;
  uint32_t Administration = 0, Professeurs = 0, Vie = 0, Admin = 0, Libre = 0, Lycee = 0, College = 0;
  std::vector<uint32_t> Profs;
  std::unique_ptr<forms::TForm> Hote;
  // Belongs to Hote, which is its owner and parent; it is not to be freed here.
  TFicheListesAffectationUtilisateurs* Fiche = nullptr;
};

namespace {

// Answers for this one sheet and returns false for any other resource. The title in the text is
// the one the test expects both as the button's hint and as the caption of the box.
bool ChargeurFicheAffectations(uintptr_t module, StringView nom, StringView type, TBytes& contenu) {
  if (module != 0 || type != u"HTML" || nom != u"MFicheAffectationUtilisateurs") return false;
  const std::string texte = R"({"titre":"Affecter les utilisateurs","html":"<p>Glissez un utilisateur.</p>"})";
  contenu.assign(texte.begin(), texte.end());
  return true;
}

// The information-sheet service registered for the test, over the screen's sheet.
struct FicheAideAffectations {
  // Installs the test's loader and keeps the former one in the same step, for the destructor to
  // put back.
  TChargeurRessources avant = DefinirChargeurRessources(&ChargeurFicheAffectations);
  RefPtr<TMonsieurFiche> service = New<TMonsieurFiche>();
  FicheAideAffectations() {
    TSingletonDictionnaireExtensions::AjouterExtensions({IMonsieurFiche::IID},
                                                        static_cast<IMonsieurFiche*>(service.get()));
  }
  ~FicheAideAffectations() {
    // The service is withdrawn while the object still exists, since the member is released after
    // this body. Left registered, it would reach the tests that follow.
    TSingletonDictionnaireExtensions::SupprimerExtension(IMonsieurFiche::IID);
    DefinirChargeurRessources(avant);
  }
};

}  // namespace

// The page is rebuilt for each kind of application because the information is given at its
// construction. The single-user kind must have no help button, the three others must have one.
TEST_F(AffectationsProfils, LeBoutonAideDuTitreSaufEnMonoposte) {
  FicheAideAffectations aide;
  for (TypeGenreApplicationNorvane genre : {GANV_Monoposte, GANV_Client, GANV_ServeurDonnees, GANV_AdminServiceWeb}) {
    SCOPED_TRACE(static_cast<int>(genre));
    auto information = New<TInformationApplication>(u"CONSOLE", PNV_TS, genre, TypeVersion::Create({2026, 0, 1, 0}),
                                                     win64, FRANCE, sedAucune);
    Montrer(Lycee, 760, 360, RefPtr<IInformationApplication>(information.get()));
    TNVBoutonTitre* bouton = Fiche->PanelTitreUtilisateurs->BoutonStandard(TNVCustomPanelTitre::kBoutonAide);
    if (genre == GANV_Monoposte) {
      EXPECT_EQ(bouton, nullptr);
      continue;
    }
    ASSERT_NE(bouton, nullptr);
    EXPECT_EQ(Fiche->PanelTitreUtilisateurs->IdentifiantAide(), u"MFicheAffectationUtilisateurs");
    EXPECT_EQ(bouton->Hint(), u"Affecter les utilisateurs");
    // A click shows the screen's sheet.
    essai_dialogues::ActeurModalImbrique acteur;
    String titre;
    // Prepared before the click, because the click runs the box's own loop and comes back once the
    // box is closed. If no box came, titre would stay empty and the check after the click would
    // fail.
    acteur.Pendant([&](forms::TCustomForm* f) {
      titre = f->Caption();
      auto* boite = dynamic_cast<TNVCustomBoiteDeDialogue*>(f);
      ASSERT_NE(boite, nullptr);
      ASSERT_NE(boite->BoutonCree(NVBFermer), nullptr);
      essai_forms::Cliquer(boite->BoutonCree(NVBFermer), 5, 5);
    });
    essai_forms::Cliquer(bouton, 5, 5);
    EXPECT_EQ(titre, u"Affecter les utilisateurs");
  }
}

// A profile's row shows its name in the login column, followed by its users. Vie scolaire has no
// user and still has its row, without which nobody could be dropped on it.
TEST_F(AffectationsProfils, ChaqueProfilEstUneSectionAvecSesUtilisateurs) {
  Montrer(Lycee);
  TListeSelec* liste = Fiche->ListeAffectations();
  ASSERT_TRUE(liste->Visible());
  EXPECT_FALSE(Fiche->PanelGauche->Visible()) << "a fixed data server hides the left list";
  EXPECT_TRUE(Fiche->ContenuAffectations()->PeutAdministrer());
  // Sorted on the name column; the profiles by their names, the empty one too.
  EXPECT_EQ(Textes(liste, kColonneLoginAffectation),
            (std::vector<String>{u"Administration", u"admin", u"Professeurs", u"alice", u"bruno", u"chloe", u"denis",
                                 u"emma", u"Vie scolaire"}));
  EXPECT_EQ(liste->Contenu()->GetTitreColonne(liste, 0, -1), u"Identifiant de connexion");
  EXPECT_EQ(liste->Contenu()->GetTitreColonne(liste, 1, -1), u"Nom");
  // With a fixed data server the title does not name it; with the left list the name comes first,
  // as " LYCEE : ...".
  EXPECT_EQ(Fiche->PanelTitreUtilisateurs->Caption(), u" Affectation des utilisateurs dans les profils");
}

// The partial failure: the controller raises nothing and returns a result in which two rows out of
// five failed. The page must report "2/5" and show the three removals that succeeded.
TEST_F(AffectationsProfils, DeuxEchecsSurCinqSontAnnonces) {
  // These are user numbers, bruno and denis; the service finds each user from the assignment row
  // it is asked to delete.
  b.Etat.RetraitsRefuses = {Profs[1], Profs[3]};
  Montrer(Lycee);
  std::vector<int32_t> lignes;
  for (uint32_t p : Profs) lignes.push_back(RangUtilisateur(p));
  essai_affectations::CliquerLignes(Fiche->ListeAffectations(), lignes);
  ASSERT_EQ(Fiche->ListeAffectations()->GetLignesSelectionnees().size(), 5u);
  Fiche->RetirerDuProfil(nullptr);
  Pomper();
  ASSERT_EQ(b.Etat.Journal.size(), 1u);
  // A search from the end limited to position 0 finds the text only at the start, so this tests
  // the prefix. The order of the five numbers is left open.
  EXPECT_EQ(b.Etat.Journal[0].rfind("SupprimerTableau:", 0), 0u);
  EXPECT_EQ(b.Messages(), (std::vector<std::string>{"Confirmez-vous le retrait des utilisateurs de leur profil ?",
                                                     "2/5 affectations n'ont pas pu être supprimées|Suppression "
                                                     "impossible !"}));
  // The list shows the base as the controller left it.
  EXPECT_EQ(b.GroupeDe(Lycee, Profs[0]), 0u);
  EXPECT_EQ(b.GroupeDe(Lycee, Profs[1]), Professeurs);
  EXPECT_GE(RangUtilisateur(Profs[1]), 0);
  EXPECT_EQ(RangUtilisateur(Profs[0]), -1);
}

// The acting user's own row is the whole selection, so nothing is left to remove: no question, no
// message and no call.
TEST_F(AffectationsProfils, RetirerSaPropreLigneSeuleNeDemandeRien) {
  Montrer(Lycee);
  essai_affectations::CliquerLignes(Fiche->ListeAffectations(), {RangUtilisateur(Admin)});
  ASSERT_EQ(Fiche->ListeAffectations()->GetLignesSelectionnees().size(), 1u);
  // The list's delete key.
  essai_forms::Touche(Qt::Key_Delete);
  Pomper();
  EXPECT_TRUE(b.Messages().empty());
  EXPECT_TRUE(b.Etat.Journal.empty());
  EXPECT_EQ(b.GroupeDe(Lycee, Admin), Administration);
}

// Here the refusal is an exception and not a failed row. The call is still in the journal, because
// the service notes it before refusing, and the base must be unchanged.
TEST_F(AffectationsProfils, UnRefusDuControleurDitLesDroitsInsuffisants) {
  b.Etat.ToutRefuser = true;
  Montrer(Lycee);
  essai_affectations::CliquerLignes(Fiche->ListeAffectations(), {RangUtilisateur(Profs[0]), RangUtilisateur(Admin)});
  Fiche->RetirerDuProfil(nullptr);
  Pomper();
  EXPECT_EQ(b.Messages(), (std::vector<std::string>{"Confirmez-vous le retrait des utilisateurs de leur profil ?",
                                                     "Vos droits sont insuffisants.|Suppression impossible !"}));
  // Only the other user's assignment was sent: one's own row is left out.
  ASSERT_EQ(b.Etat.Journal.size(), 1u);
  // The row's number can be looked up after the attempt because the refused call deleted nothing.
  EXPECT_EQ(b.Etat.Journal[0],
            "SupprimerTableau:" + std::to_string(b.Base->Affectations()->NumeroAffectation(Lycee, Profs[0])));
  EXPECT_EQ(b.GroupeDe(Lycee, Profs[0]), Professeurs);
}

// Drags chloe from Professeurs to Vie scolaire with the mouse. Both points are computed before the
// drag, since the refresh after the drop moves the rows.
TEST_F(AffectationsProfils, GlisserUnUtilisateurSurUnAutreProfilLeDeplace) {
  Montrer(Lycee);
  TNorvaneListe* grille = Fiche->ListeAffectations()->Grille();
  const forms::TPoint de = Centre(RangUtilisateur(Profs[2]));
  essai_affectations::CliquerLignes(Fiche->ListeAffectations(), {RangUtilisateur(Profs[2])});
  const forms::TPoint vers = Centre(RangProfil(Vie));
  essai_forms::Glisser(grille, de.X, de.Y, vers.X, vers.Y, 8);
  Pomper();
  // One drop gives one call for one user: server, user and new group, with no separate removal
  // from the old profile.
  EXPECT_EQ(b.Etat.Journal, (std::vector<std::string>{"Affecter:" + essai_affectations::Nombres({Lycee, Profs[2], Vie})}));
  EXPECT_EQ(b.GroupeDe(Lycee, Profs[2]), Vie);
  EXPECT_TRUE(b.Messages().empty());
  // Refreshed from the base: the user now stands under its new profile.
  EXPECT_GT(RangUtilisateur(Profs[2]), RangProfil(Vie));
}

TEST_F(AffectationsProfils, LeProfilAdministrationRefuseUnUtilisateurOrdinaire) {
  Montrer(Lycee);
  TContenuTS_AffectationsUtilisateurs* contenu = Fiche->ContenuAffectations();
  // The ranks are computed once and stay good for the four cases, since asking whether a drop is
  // accepted changes neither the list nor the base.
  struct Cas {
    int32_t origine, cible;
    bool accepte;
  } cas[] = {
      {RangUtilisateur(Profs[0]), RangProfil(Administration), false},  // not a potential administrator
      {RangUtilisateur(Profs[0]), RangProfil(Vie), true},
      {RangUtilisateur(Profs[0]), RangUtilisateur(Admin), false},      // a user row gives its profile
      {RangProfil(Professeurs), RangProfil(Vie), false},               // a profile is not dragged
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(testing::Message() << c.origine << ">" << c.cible);
    EXPECT_EQ(contenu->AccepteDepot(c.origine, c.cible), c.accepte);
  }
  // Dropped anyway (the menu's road), the refusal is told and nothing is sent.
  essai_affectations::CliquerLignes(Fiche->ListeAffectations(), {RangUtilisateur(Profs[0])});
  // Uses the selected row as the origin. AccepteDepot merely answers no, while this road must also
  // tell the user why.
  contenu->DeplacerVersLigne(Fiche->ListeAffectations(), RangProfil(Administration));
  EXPECT_TRUE(b.Etat.Journal.empty());
  ASSERT_EQ(b.Messages().size(), 1u);
  EXPECT_EQ(b.Messages()[0],
            "\r\nUn utilisateur doit être désigné comme administrateur (cf liste des utilisateurs) pour appartenir "
            "au profil d'utilisation \"Administration\"|Affectation impossible !");
}

// Clicking a profile's row opens the list of candidates; the one checked there is sent as a table
// holding a single user.
TEST_F(AffectationsProfils, CliquerUnProfilOuvreLesCandidatsEtAffecte) {
  // emma gets a profile on the other data server. This must not change the candidates of LYCEE,
  // where she is already in Professeurs.
  b.Affecter(College, Profs[4], Vie);
  Montrer(Lycee);
  std::vector<String> candidats;
  String titre;
  // The player is started before the click because the pop-up runs its own loop: the click returns
  // once the player has validated.
  essai_selection::JoueurSelec joueur(&PopupAffectationsOuvert);
  joueur.Puis([&](TNVSelec* f) {
    titre = f->Caption();
    candidats = Textes(f->ListeSelec(), 0);
    // The free user is checked; validated.
    essai_affectations::CliquerLignes(f->ListeSelec(), {0}, 0);
    essai_selection::CliquerAuMilieu(f->BoutonValider());
  });
  joueur.Demarrer();
  const forms::TPoint p = Centre(RangProfil(Vie));
  essai_forms::Cliquer(Fiche->ListeAffectations()->Grille(), p.X, p.Y);
  Pomper();
  EXPECT_EQ(titre, u"Utilisateurs");
  // Every user without a profile on this server, by login; those of other profiles are not offered.
  EXPECT_EQ(candidats, (std::vector<String>{u"zoe"}));
  EXPECT_EQ(b.Etat.Journal, (std::vector<std::string>{"AffecterTableau:" + std::to_string(Libre) + ">" +
                                                       std::to_string(Vie)}));
  EXPECT_EQ(b.GroupeDe(Lycee, Libre), Vie);
  EXPECT_GT(RangUtilisateur(Libre), RangProfil(Vie));
}

TEST_F(AffectationsProfils, SansCandidatRienNEstOuvert) {
  // The acting user is in Administration: himself is the only candidate, checked.
  EXPECT_EQ(CandidatsAffectation(b.Base, Lycee, Administration), (std::vector<uint32_t>{Admin}));
  // On COLLEGE admin alone has a profile, so the five of Profs and zoe are free: 6 candidates.
  EXPECT_TRUE(CandidatsAffectation(b.Base, College, Professeurs).size() == 6u);
  // Takes away the last candidates: zoe leaves the base and the five others get another profile on
  // COLLEGE. The choice must then answer false with a message, and no player is needed as no
  // pop-up opens.
  b.Base->Utilisateurs()->SupprimerArticles(std::vector<uint32_t>{Libre});
  for (uint32_t p : Profs) b.Affecter(College, p, Vie);
  EXPECT_TRUE(CandidatsAffectation(b.Base, College, Professeurs).empty());
  EXPECT_FALSE(ChoisirUtilisateursAAffecter(RefPtr<IGestionBaseUtilisateurs>(b.Gestion.get()), College, Professeurs));
  EXPECT_EQ(b.Messages().back(), "Pas d'utilisateur disponible.|Affectation impossible !");
}

// Follows the page through no data server chosen, then one, then two. Applying a model is possible
// from one upwards, while creating a model needs exactly one to copy.
TEST_F(AffectationsProfils, PlusieursPlanningsChoisisDemandentUnSeul) {
  const uint32_t super = b.Utilisateur(u"super", u"Super", {FU_UtilisateurBase, FU_SuperAdministrateur});
  b.Agir(super);
  // No fixed data server, so the left list is shown. The super administrator sees both, though
  // assigned to neither.
  Montrer(0);
  TListeSelec* gauche = Fiche->ListeServeurs();
  ASSERT_TRUE(Fiche->PanelGauche->Visible());
  EXPECT_EQ(Textes(gauche, 1), (std::vector<String>{u"COLLEGE", u"LYCEE"}));
  EXPECT_EQ(Fiche->PanelDroit->Caption(), u"Sélectionnez un planning") << "none selected";
  EXPECT_FALSE(Fiche->ibtnAppliquerModele->Enabled());

  // Row 1 is LYCEE, the list being sorted by name: COLLEGE is row 0.
  essai_affectations::CliquerLignes(gauche, {1});
  EXPECT_TRUE(Fiche->ListeAffectations()->Visible());
  EXPECT_EQ(Fiche->ContenuAffectations()->ServeurDonnees(), Lycee);
  // The title follows at the next refresh.
  Fiche->Actualiser();
  EXPECT_EQ(Fiche->PanelTitreUtilisateurs->Caption(), u" LYCEE : Affectation des utilisateurs dans les profils");
  EXPECT_EQ(Fiche->ServeursConcernes(), std::vector<uint32_t>{Lycee}) << "the refresh keeps the selection";
  EXPECT_TRUE(Fiche->ibtnAppliquerModele->Enabled());
  EXPECT_TRUE(Fiche->ibtnCreerModele->Enabled());

  // The first click is plain and selects LYCEE alone again; the second, with Ctrl, adds COLLEGE.
  essai_affectations::CliquerLignes(gauche, {1, 0});
  ASSERT_EQ(Fiche->ServeursConcernes().size(), 2u);
  EXPECT_EQ(Fiche->PanelDroit->Caption(), u"Sélectionnez un planning");
  EXPECT_FALSE(Fiche->ListeAffectations()->Visible());
  EXPECT_TRUE(Fiche->ibtnAppliquerModele->Enabled());
  EXPECT_FALSE(Fiche->ibtnCreerModele->Enabled());
}

// AUTRE exists in the base but admin has no assignment on it, so it must not be in the list.
TEST_F(AffectationsProfils, UnAdministrateurNeVoitQueSesPlannings) {
  const uint32_t autre = b.Planning(u"AUTRE");
  static_cast<void>(autre);
  Montrer(0);
  EXPECT_EQ(Textes(Fiche->ListeServeurs(), 1), (std::vector<String>{u"COLLEGE", u"LYCEE"}));
  // An ordinary user of the base administers none: an empty list.
  b.Agir(Profs[0]);
  Fiche->Actualiser();
  EXPECT_EQ(Fiche->ListeServeurs()->NbLignes(), 0);
}

// The name the page proposes for LYCEE is already that of a model. Accepting it as it stands must
// give a message and leave a single model.
TEST_F(AffectationsProfils, UnNomDeModeleDejaPrisEstRefuse) {
  uint32_t n = 0;
  b.Modeles->Creer(u"Modèle LYCEE", n);
  Montrer(Lycee);
  essai_saisies::ActeurModal acteur;
  String propose, caption;
  // Prepared before the button is clicked, since the name entry runs its own loop. Return
  // validates the proposed name unchanged.
  acteur.Pendant([&](forms::TCustomForm* f) {
    auto* fiche = dynamic_cast<TFicheTexteSkin*>(f);
    ASSERT_NE(fiche, nullptr);
    caption = f->Caption();
    propose = fiche->Edit()->Text();
    essai_forms::Touche(Qt::Key_Return);
  });
  essai_selection::CliquerAuMilieu(Fiche->ibtnCreerModele);
  Pomper();
  EXPECT_EQ(caption, u"Créer un modèle");
  EXPECT_EQ(propose, u"Modèle LYCEE");
  EXPECT_EQ(b.Messages(), (std::vector<std::string>{"Un modèle de ce nom existe déjà|Création impossible !"}));
  EXPECT_EQ(b.Base->ModelesServeursDonnees()->GetNombre(), 1);
}

// A round trip: the assignments of LYCEE are saved as a model, one is changed, and applying the
// model must put it back.
TEST_F(AffectationsProfils, EnregistrerPuisAppliquerUnModele) {
  Montrer(Lycee);
  {
    essai_saisies::ActeurModal acteur;
    acteur.Pendant([&](forms::TCustomForm*) {
      // Selects the proposed name so that the typed one replaces it and is not added to it.
      essai_forms::Touche(Qt::Key_A, Qt::ControlModifier);
      essai_forms::Taper(u"Rentrée");
      essai_forms::Touche(Qt::Key_Return);
    });
    essai_selection::CliquerAuMilieu(Fiche->ibtnCreerModele);
    Pomper();
  }
  // Stops the test here if no model was made, since front() below needs at least one number.
  ASSERT_EQ(b.Base->ModelesServeursDonnees()->GetNombre(), 1);
  const uint32_t modele = b.Base->ModelesServeursDonnees()->GetNumeros().front();
  // The server changes; the model brings back what it copied.
  b.Affecter(Lycee, Profs[0], Vie);
  std::vector<String> lignes;
  essai_selection::JoueurSelec joueur(&PopupAffectationsOuvert);
  joueur.Puis([&](TNVSelec* f) {
    EXPECT_EQ(f->Caption(), u"Sélectionnez le modèle à appliquer");
    lignes = Textes(f->ListeSelec(), 0);
    essai_affectations::CliquerLignes(f->ListeSelec(), {0}, 0);
    essai_selection::CliquerAuMilieu(f->BoutonValider());
  });
  joueur.Demarrer();
  essai_selection::CliquerAuMilieu(Fiche->ibtnAppliquerModele);
  Pomper();
  // The models come folded: their profiles and users show when one is unfolded.
  EXPECT_EQ(lignes, std::vector<String>{u"Rentrée"});
  // The last entry is read because the model was created earlier in the same test; likewise for
  // the last message.
  EXPECT_EQ(b.Etat.Journal.back(), "AppliquerUnModele:" + std::to_string(Lycee) + ":" + std::to_string(modele));
  EXPECT_EQ(b.Messages().back(),
            "Les affectations existantes seront remplacées par les affectations du modèle. Confirmez-vous cette "
            "modification ?");
  EXPECT_EQ(b.GroupeDe(Lycee, Profs[0]), Professeurs);
}

// In the pop-up a checked user is a member. The page compares the checks with the members it had:
// zoe is added, alice is removed, and the four who stay checked are sent in neither call.
TEST_F(AffectationsProfils, DecocherUnMembreDuProfilLeRetire) {
  Montrer(Lycee);
  std::vector<String> candidats;
  std::vector<int32_t> coches;
  essai_selection::JoueurSelec joueur(&PopupAffectationsOuvert);
  joueur.Puis([&](TNVSelec* f) {
    candidats = Textes(f->ListeSelec(), 0);
    coches = f->ListeSelec()->GetLignesCocheesCourantes();
    // alice (row 0) unchecked, zoe (the last row) checked.
    essai_affectations::CliquerLignes(f->ListeSelec(), {0}, 0);
    // There are six rows, so the last one is rank 5. In this list a click changes the check of its
    // row, so this second plain click leaves alice unchecked.
    essai_affectations::CliquerLignes(f->ListeSelec(), {f->ListeSelec()->NbLignes() - 1}, 0);
    essai_selection::CliquerAuMilieu(f->BoutonValider());
  });
  joueur.Demarrer();
  Fiche->ContenuAffectations()->AffecterAuProfil(Fiche->ListeAffectations(), Professeurs);
  Pomper();
  // The profile's members come checked, with the users free on this server.
  EXPECT_EQ(candidats,
            (std::vector<String>{u"alice", u"bruno", u"chloe", u"denis", u"emma", u"zoe"}));
  EXPECT_EQ(coches, (std::vector<int32_t>{0, 1, 2, 3, 4}));
  // The order matters: the additions are sent first, then the removals.
  EXPECT_EQ(b.Etat.Journal,
            (std::vector<std::string>{"AffecterTableau:" + std::to_string(Libre) + ">" + std::to_string(Professeurs),
                                      "RetirerTableau:" + std::to_string(Profs[0]) + "<" +
                                          std::to_string(Professeurs)}));
  EXPECT_EQ(b.GroupeDe(Lycee, Profs[0]), 0u);
  EXPECT_EQ(b.GroupeDe(Lycee, Libre), Professeurs);
}

// The refusal comes from the page and not from the controller, which is not told to refuse here.
// The delete key, the drop and the assignment each end without a call and without a message.
TEST_F(AffectationsProfils, SansDroitSurLePlanningRienNeChange) {
  // A user of the base who administers no data server: the list shows, every change is refused.
  b.Agir(Profs[0]);
  Montrer(Lycee);
  TContenuTS_AffectationsUtilisateurs* contenu = Fiche->ContenuAffectations();
  EXPECT_FALSE(contenu->PeutAdministrer());
  // Reading is still allowed: the 3 profiles and 6 users are shown.
  EXPECT_EQ(Fiche->ListeAffectations()->NbLignes(), 9);
  essai_affectations::CliquerLignes(Fiche->ListeAffectations(), {RangUtilisateur(Profs[1])});
  essai_forms::Touche(Qt::Key_Delete);
  Pomper();
  EXPECT_FALSE(contenu->AccepteDepot(RangUtilisateur(Profs[1]), RangProfil(Vie)));
  contenu->DeplacerVersLigne(Fiche->ListeAffectations(), RangProfil(Vie));
  contenu->AffecterAuProfil(Fiche->ListeAffectations(), Vie);
  Pomper();
  EXPECT_TRUE(b.Etat.Journal.empty());
  EXPECT_TRUE(b.Messages().empty());
  EXPECT_EQ(b.GroupeDe(Lycee, Profs[1]), Professeurs);
}

// Deletes a model from inside the pop-up, then cancels the choice. The deletion stands, as it was
// sent at once, but no model is chosen.
TEST_F(AffectationsProfils, UnModeleSeSupprimeDansLaFenetreDeChoix) {
  uint32_t ancien = 0, autre = 0;
  // Creer leaves no journal entry, so the deletion can be compared with the whole journal at the
  // end.
  b.Modeles->Creer(u"Ancien", ancien);
  b.Modeles->Creer(u"Autre", autre);
  Montrer(Lycee);
  std::vector<String> avant, apres;
  essai_selection::JoueurSelec joueur(&PopupAffectationsOuvert);
  joueur.Puis([&](TNVSelec* f) {
    avant = Textes(f->ListeSelec(), 0);
    essai_affectations::CliquerLignes(f->ListeSelec(), {0}, 0);
    // The pop-up's bin.
    TNVSkinListeBoutonImage* poubelle = f->ListeSelec()->ListeChoix()->GetBoutonInterne(bPoubelle);
    ASSERT_NE(poubelle, nullptr);
    essai_forms::Cliquer(poubelle, poubelle->Width() / 2, poubelle->Height() / 2);
    Pomper();
    apres = Textes(f->ListeSelec(), 0);
    // Cancelled: nothing is applied.
    essai_selection::CliquerAuMilieu(f->BoutonFermer());
  });
  joueur.Demarrer();
  // A value that is no result of the call, to show that a cancelled choice leaves the caller's
  // variable untouched.
  uint32_t modele = 99;
  EXPECT_FALSE(ChoisirModeleAffectation(modele, b.Base));
  EXPECT_EQ(modele, 99u);
  EXPECT_EQ(avant, (std::vector<String>{u"Ancien", u"Autre"}));
  EXPECT_EQ(apres, std::vector<String>{u"Autre"});
  EXPECT_EQ(b.Messages(), std::vector<std::string>{"Confirmez vous la suppression de ce modèle ?"});
  EXPECT_EQ(b.Etat.Journal, std::vector<std::string>{"SupprimerModele:" + std::to_string(ancien)});
}

// The base changes while the page is told that a list is validating. The first refresh must leave
// the rows as they are; the one after the end of the validation shows zoe, one row more.
TEST_F(AffectationsProfils, PendantUneValidationLeRafraichissementAttend) {
  Montrer(Lycee);
  const int32_t avant = Fiche->ListeAffectations()->NbLignes();
  // Written straight to the base, so the page learns of it through a refresh and not through a
  // command of its own.
  b.Affecter(Lycee, Libre, Vie);
  // A list of the page tells that it validates: the refresh that comes meanwhile does nothing.
  Fiche->SurEtatValidation(Fiche->ListeAffectations(), cValidationDebut);
  Fiche->Actualiser();
  EXPECT_EQ(Fiche->ListeAffectations()->NbLignes(), avant);
  Fiche->SurEtatValidation(Fiche->ListeAffectations(), cValidationOk);
  Fiche->Actualiser();
  EXPECT_EQ(Fiche->ListeAffectations()->NbLignes(), avant + 1);
  EXPECT_GT(RangUtilisateur(Libre), RangProfil(Vie));
}

}  // namespace


// At a real X server (Xvfb with no window manager, xdotool: the CTest entry
// modele-affectations-sous-x runs it; the offscreen platform skips it), as a
// person does it: "Appliquer un modèle d'affectations" clicked opens the
// choice of the model by the button, one cursor width right of the pointer
// that clicked it, on the screen beside the window (it opened at the
// screen's top-left corner); Escape typed closes it, nothing applied.
TEST_F(AffectationsProfils, SousXLeChoixDuModeleSOuvreAuBoutonCliqueEtSeFermeSurEchap) {
  // The offscreen platform has no X server for xdotool to act on, so the test is skipped there,
  // not failed.
  if (QGuiApplication::platformName() != u"xcb") GTEST_SKIP() << "needs an X display";
  uint32_t modele = 0;
  b.Modeles->Creer(u"Rentrée", modele);
  Montrer(Lycee);
  essai_forms::FichePrincipaleDuTest principale(Hote.get());
  Hote->BringToFrontAndActivate();
  QWindow* hote = forms::qt::WindowOf(Hote.get());
  ASSERT_NE(hote, nullptr);
  // Handles events until the condition holds, for at most 6000 turns of 10 ms, about a minute plus
  // the handling itself. It also returns when the time is up, so the condition is checked again
  // after it.
  auto pomperJusqua = [](const std::function<bool()>& AFini) {
    for (int i = 0; i < 6000 && !AFini(); ++i) {
      Pomper();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  };
  pomperJusqua([&] { return hote->isExposed(); });
  ASSERT_TRUE(hote->isExposed());
  ASSERT_TRUE(Fiche->ibtnAppliquerModele->Enabled());
  // Computed before the thread starts, so that the thread need not touch the page's controls. The
  // same point serves later to check the pop-up's position.
  const forms::TPoint clic = Fiche->ibtnAppliquerModele->ClientToScreen(
      {Fiche->ibtnAppliquerModele->Width() / 2, Fiche->ibtnAppliquerModele->Height() / 2});
  const std::string titre = "Sélectionnez le modèle à appliquer";
  // Gives the X number of the pop-up's window. With no such window the command prints nothing,
  // which strtoul turns into 0; the waits below read 0 as "not shown".
  auto fenetreDuChoix = [&] {
    return std::strtoul(
        essai_forms::SortieCommande("xdotool search --onlyvisible --name '^" + titre + "$' | head -1").c_str(), nullptr,
        10);
  };
  std::atomic<bool> fini{false}, vu{false}, ferme{false};
  // Not atomic: the thread writes it and the test reads it after join(), which puts the two in
  // order.
  essai_forms::GeometrieX montree;
  // The person's part runs in its own thread, because this one must go on handling the events that
  // the click and the key produce.
  std::thread personne([&] {
    essai_forms::Xdotool("mousemove " + std::to_string(clic.X) + " " + std::to_string(clic.Y) + " click 1");
    unsigned long id = 0;
    if (essai_forms::AttendreQue([&] { return (id = fenetreDuChoix()) != 0; }, 20000)) {
      vu = true;
      // Once the server has it where it stays.
      essai_forms::GeometrieX g = essai_forms::LireGeometrieX(id);
      // The window has settled when two readings 200 ms apart agree and the width is not 0. An
      // earlier reading could give a place the window is about to leave.
      essai_forms::AttendreQue([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const essai_forms::GeometrieX n = essai_forms::LireGeometrieX(id);
        const bool stable = n == g && n.Largeur > 0;
        g = n;
        return stable;
      });
      montree = g;
      essai_forms::CaptureEcranX("choix-du-modele");
      essai_forms::Xdotool("key Escape");
      ferme = essai_forms::AttendreQue([&] { return fenetreDuChoix() == 0; });
    }
    // Set as the last step and on each path, also when the pop-up did not show; otherwise the
    // event loop below would wait its full time.
    fini = true;
  });
  pomperJusqua([&] { return fini.load(); });
  // A choice left open by a lost Escape is closed by the test, so that it ends.
  if (!fini)
    for (int i = 0; i < forms::Screen()->FormCount(); ++i)
      if (auto* popup = dynamic_cast<TNVSelec*>(forms::Screen()->Forms(i))) popup->Fermer(kResultatSelecAnnule);
  pomperJusqua([&] { return fini.load(); });
  // Must come before the assertions: an ASSERT that returned with the thread still joinable would
  // end the whole program in std::terminate.
  personne.join();
  ASSERT_TRUE(vu.load()) << "the choice of the model did not show";
  EXPECT_TRUE(ferme.load()) << "Escape did not close the choice of the model";
  const int curseur = forms::GetSystemMetrics(forms::SM_CXCURSOR, 96);
  // With a click at X 400 and a cursor 32 wide, the pop-up is expected at 432, level with the
  // click, so that the pointer does not cover it.
  EXPECT_EQ(montree.X, clic.X + curseur) << "shown at " << montree;
  EXPECT_EQ(montree.Y, clic.Y) << "shown at " << montree;
  const forms::TRect ecran = forms::Screen()->PrimaryMonitor()->WorkareaRect();
  // The whole pop-up must also fit the work area, to the right and at the bottom.
  EXPECT_LE(montree.X + montree.Largeur, ecran.Right);
  EXPECT_LE(montree.Y + montree.Hauteur, ecran.Bottom);
  EXPECT_TRUE(b.Etat.Journal.empty()) << "nothing applied";
}
