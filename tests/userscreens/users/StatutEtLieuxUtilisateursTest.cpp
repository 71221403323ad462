// The users list's status cell and the status of a selection, played in the
// real status pop-up; the town and country cells and bulk edits, played in
// the console's own places pop-up, which the console lends to the list
// through its start-up registration. Each change crosses the controller's
// user service (through the generated proxy) and is noted with its arguments.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <string>

#include "console/userbase/ChoixAttributsUtilisateursBU.h"
#include "controls/buttons/NVStdCtrls.h"
#include "grid/InitialisationGrid.h"
#include "grid/core/NorvaneListe.h"
#include "platform/forms/Forms.h"
#include "platform/forms/core/Screen.h"
#include "platform/forms/qt/QtAccess.h"
#include "selection/popup/NVSelec.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/selection/FicheListeSelecEssai.h"
#include "tests/selection/popup/PopupSelecEssai.h"
#include "tests/userscreens/users/ControleurUtilisateursEssai.h"
#include "tests/userscreens/users/UtilisateursEssai.h"
#include "userbase/services/I_ServiceRelationFamilleBU.h"
#include "userbase/tables/TableUTI_RelationFamilleBU.h"
#include "userbase/tables/TableUTI_Utilisateur.h"
#include "userscreens/users/ChoixAttributsUtilisateurs.h"
#include "userscreens/users/TableAffTS_Utilisateurs.h"

using essai_selection::CliquerAuMilieu;
using essai_selection::JoueurSelec;

namespace essai_statut_lieux {

// These columns are both shown and declared editable by Montrer. A change here also alters the
// pictures compared in the last test.
const std::vector<int32_t> kColonnes = {ColUtilisateurIdentifiantConnexion, ColUtilisateurNom, ColUtilisateurStatut,
                                        ColUtilisateurFamille, ColUtilisateurVille, ColUtilisateurPays};
const TypeOptionsListeSelec kOptions{cSelecAvecMultiSelection, cSelecEditableDoubleClic};

// Compared character for character with the message noted, so a change of wording or accent in the
// list must be repeated here.
const char16_t* const kSoiMeme =
    u"Attention, vous avez demandé de vous supprimer les droits de superadministrateur. Seul un autre "
    u"superadministrateur pourra vous restituer ces droits. Etes vous certain de vouloir modifier votre statut ?";
const char16_t* const kNonSuper =
    u"Seul un superadministrateur peut permettre à un utilisateur de devenir \"Administrateur de planning\".";

// The pop-up being shown, whichever call made it.
TNVSelec* PopupOuvert() {
  // Other forms, such as the one holding the users list, fail the cast, and hidden pop-ups are
  // passed over. The null result also serves the tests as proof that no pop-up is left open.
  for (int i = 0; i < forms::Screen()->FormCount(); ++i)
    if (auto* f = dynamic_cast<TNVSelec*>(forms::Screen()->Forms(i)); f && f->Visible()) return f;
  return nullptr;
}

// The pop-up's row whose first column reads that text; -1 when none.
int32_t RangPopup(TNVSelec* AFiche, const String& ATexte) {
  TListeSelec* liste = AFiche->ListeSelec();
  // Content columns 0 to 2 are tried on one row before moving to the next, so the first row
  // holding the text in one of them wins.
  for (int32_t r = 0; r < liste->NbLignes(); ++r)
    for (int32_t c = 0; c < 3; ++c)
      if (liste->Contenu()->GetTexteCellule(liste, c, r) == ATexte) return r;
  return -1;
}

// Serves both the users list and the pop-up's list. Column and row are the content's numbers and
// are converted to the grid's, which also counts title lines. It returns void because the ASSERT
// macros require it.
void CliquerLigne(TListeSelec* AListe, int32_t AColonne, int32_t ALigne, bool ACtrl) {
  TNorvaneListe* grille = AListe->Grille();
  QWindow* w = forms::qt::WindowOf(grille);
  ASSERT_NE(w, nullptr);
  const forms::TRect r =
      grille->CellRect(AListe->ColonneContenuVersColonneListe(AColonne), AListe->LigneContenuVersLigneListe(ALigne), true);
  const forms::TPoint ecran = grille->ClientToScreen({r.Left + 12, (r.Top + r.Bottom) / 2});
  QTest::mouseClick(w, Qt::LeftButton, ACtrl ? Qt::ControlModifier : Qt::NoModifier,
                    w->mapFromGlobal(QPoint(ecran.X, ecran.Y)));
  essai_forms::Pomper();
}

// Plays the pop-up: the row of that text clicked, then validated; an empty text cancels.
struct Choix {
  // Must be built before the call that opens the pop-up and stay alive during it, since that call
  // returns only once the pop-up has been answered. When nothing opens, the script is simply not
  // played.
  explicit Choix(const String& ATexte, String* ATitre = nullptr) : joueur(&PopupOuvert) {
    // The text is captured by copy because the script runs after this constructor has returned.
    // The title is captured as a pointer, so the caller's string must outlive the player.
    joueur.Puis([ATexte, ATitre](TNVSelec* f) {
      // The caption is read before the clicks that close the pop-up.
      if (ATitre) *ATitre = f->Caption();
      if (ATexte.empty()) {
        CliquerAuMilieu(f->BoutonFermer());
        return;
      }
      const int32_t rang = RangPopup(f, ATexte);
      ASSERT_GE(rang, 0) << ToUtf8(ATexte);
      // The click goes to column 0 even when the text was found in another column; only the row
      // matters.
      CliquerLigne(f->ListeSelec(), 0, rang, false);
      CliquerAuMilieu(f->BoutonValider());
    });
    joueur.Demarrer();
  }
  JoueurSelec joueur;
};

// The controller's relations of users to sub-families, as its command makes them; noted.
class TServiceRelationsEssai : public TAvecInterfaces<TServiceInvocable, IServiceRelationFamilleBU> {
 public:
  TServiceRelationsEssai(TListeProxiesServicesInvocables* AListe, TBaseXiUTI* ABase)
      : TAvecInterfaces(AListe), Base(ABase) {}
  // Adds the relation to the base as well as noting it, so the list shows the new membership. User
  // 5 put in sub-family 8 is noted as "Creer:5:8".
  void Creer(TypeGenreFamilleBU AGenre, uint32_t AElement, uint32_t ARubrique, uint32_t& ANumeroCree) override {
    Journal.push_back("Creer:" + std::to_string(AElement) + ":" + std::to_string(ARubrique));
    TypeRelationFamilleBU r = Base->RelationsFamilles()->ArticleVide();
    r.GenreElement = AGenre;
    r.NumeroElement = AElement;
    r.NumeroSousFamille = ARubrique;
    // The caller names only the sub-family; its family is looked up so that the relation carries
    // both numbers.
    r.NumeroFamille = Base->SousFamilles()->GetArticle(ARubrique).NumeroFamille;
    ANumeroCree = Base->RelationsFamilles()->CreerArticle(r);
  }
  void Supprimer(uint32_t ANumero) override {
    Journal.push_back("Supprimer:" + std::to_string(ANumero));
    Base->RelationsFamilles()->SupprimerArticles(std::vector<uint32_t>{ANumero});
  }
  RefPtr<IResultat> SupprimerTableau(const std::vector<uint32_t>& ANumeros, TypeOptionOperationTableau) override {
    Journal.push_back("SupprimerTableau:" + essai_utilisateurs::Numeros(ANumeros));
    Base->RelationsFamilles()->SupprimerArticles(ANumeros);
    return {};
  }
  // Not owned: the fixture's base, used by each of the three operations.
  TBaseXiUTI* Base;
  std::vector<std::string> Journal;

 protected:
  void DefinirProxies() override { nvtest::DeclarerProxyService<IServiceRelationFamilleBU>(this); }
};

// A click on the check box of the families pop-up's row.
void CliquerCoche(TNVSelec* APopup, int32_t ARang) {
  // RangPopup gives -1 for an unknown sub-family; the check stops here before that number reaches
  // the grid.
  ASSERT_GE(ARang, 0);
  TListeSelec* liste = APopup->ListeSelec();
  TNorvaneListe* grille = liste->Grille();
  // The check boxes are content column -1, which the conversion turns into a real grid column. The
  // click is at the centre of the cell, where the box is expected.
  const forms::TRect r = grille->CellRect(liste->ColonneContenuVersColonneListe(-1),
                                          liste->LigneContenuVersLigneListe(ARang), true);
  essai_forms::Cliquer(grille, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

// Each test connects a user, calls Montrer, then edits a cell or a selection while a player
// answers the pop-up. The outcome is read in three places: the messages noted, the journals of the
// services and the base itself. Places and families also need the console's pop-ups registered,
// and families need ServirRelations.
class StatutEtLieuxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitialiserGrid();
    Controleur.Brancher(b.Base());
    Superviseur = b.Utilisateur(u"SPR", u"Superviseur", u"",
                                {FU_UtilisateurBase, FU_SuperAdministrateur, FU_AdminBasePotentiel});
    // The supervisor has the same functions as Admin; this number alone sets him apart.
    b.Base()->Utilisateurs()->SetNumeroUtilisateurSPR(Superviseur);
    Admin = b.Utilisateur(u"cadmin", u"Admin", u"Claire",
                          {FU_UtilisateurBase, FU_SuperAdministrateur, FU_AdminBasePotentiel});
    Martin = b.Utilisateur(u"jmartin", u"Martin", u"Jeanne");
    Durand = b.Utilisateur(u"pdurand", u"Durand", u"Paul");
  }
  void TearDown() override {
    // The form goes first because its list uses the content, and the grid is finalised once both
    // are gone.
    if (Fiche) Fiche->Detruire();
    Fiche.reset();
    Contenu.reset();
    // An empty registration undoes the one some tests make. It is shared by the whole process, so
    // without this the test that expects no console pop-up would depend on the order of the tests.
    EnregistrerChoixAttributsUtilisateurs({});
    FinaliserGrid();
  }
  // Sectioned by that family when one is given; the frame's refresh rebuilds the table and the list.
  void Montrer(uint32_t AFamilleCumul = 0) {
    auto* table = new TTableAffUtilisateur(b.Acces(), nullptr, ColUtilisateurNom);
    // "Sans rubrique" unfolded.
    if (AFamilleCumul != 0) table->RubriquesDeployees().Add(0);
    // With no family this is Configurer(false, 0, 0), and the table then settles on a current
    // family by itself, as the family cell test checks. With one, it serves as both the sectioning
    // and the current family.
    table->Configurer(AFamilleCumul != 0, AFamilleCumul, AFamilleCumul);
    Contenu = std::make_unique<TContenuAffUtilisateur>(
        table, b.Acces(), nvtest::InformationApplicationUTI(), 0, [this, table] {
          ++Rafraichissements;
          // The table is configured again with its own present settings, so a refresh keeps the
          // sectioning and the families.
          table->Configurer(table->AffichageParCumul(), table->NumeroFamilleCumul(), table->NumeroFamilleCourante());
          table->MajVisibilitesEtTri();
          // The list is looked up when the refresh runs, as the form does not exist yet when this
          // function is made.
          Liste()->Actualiser(true);
        });
    Fiche = std::make_unique<essai_selection::FicheListeSelecEssai>(nullptr, 760, 400);
    TListeSelec* liste = Fiche->liste;
    liste->DefinirLignesTitre({0});
    liste->DefinirColonnes(kColonnes, std::vector<int32_t>(kColonnes.size(), -100));
    ASSERT_TRUE(liste->Initialiser(Contenu.get(), kOptions));
    liste->DefinirColonnesEditables(kColonnes, {});
    Fiche->Montrer();
  }
  TListeSelec* Liste() { return Fiche->liste; }
  // Gives the first row showing that login, or -1. In a sectioned list a user can have several
  // rows, and those of a folded section are not found.
  int32_t Rang(const String& ALogin) {
    for (int32_t r = 0; r < Liste()->NbLignes(); ++r)
      if (Contenu->GetTexteCellule(Liste(), ColUtilisateurIdentifiantConnexion, r) == ALogin) return r;
    return -1;
  }
  // The cell's edit, its pop-up played as told.
  void Editer(const String& ALogin, int32_t AColonne, const String& AChoix, String* ATitre = nullptr) {
    // The player is started before the edit, which waits for the pop-up's answer.
    Choix choix(AChoix, ATitre);
    int32_t rang = Rang(ALogin);
    ASSERT_GE(rang, 0);
    // The result is not checked, because several tests expect the edit to be refused; they look at
    // the messages and the journal instead.
    Liste()->EditerCellule(rang, AColonne, forms::TRect{}, true);
    essai_forms::Pomper();
    EXPECT_EQ(PopupOuvert(), nullptr);
  }
  void Selectionner(const std::vector<String>& ALogins) {
    bool premier = true;
    for (const String& login : ALogins) {
      CliquerLigne(Liste(), ColUtilisateurNom, Rang(login), !premier);
      premier = false;
    }
    // Only the number of selected rows is compared, not which rows they are.
    ASSERT_EQ(Liste()->GetLignesSelectionnees().size(), ALogins.size());
  }
  // Keeps the entries that start with the given text: "ModifierTableau" gathers the calls for
  // towns, countries and both status flags. The entries are copies, so they survive a cleared
  // journal.
  std::vector<std::string> Appels(const std::string& ADebut) const {
    std::vector<std::string> r;
    for (const std::string& s : Controleur.Journal())
      if (s.rfind(ADebut, 0) == 0) r.push_back(s);
    return r;
  }
  std::vector<String> Textes() const {
    std::vector<String> r;
    for (const auto& n : const_cast<essai_utilisateurs::MessagesUtilisateurs&>(Messages).Notes()) r.push_back(n.Texte);
    return r;
  }
  // The number starts at 0; the one CreerArticle returns is what the journal and the user's record
  // show later.
  uint32_t Ville(const String& ANom) {
    TypeVilleBU v{0, ANom};
    return b.Base()->Villes()->CreerArticle(v);
  }
  uint32_t Pays(const String& ACode, const String& ANom) {
    TypePaysBU p{0, ACode, ANom, String()};
    return b.Base()->Pays()->CreerArticle(p);
  }
  std::string N(uint32_t ANumero) const { return std::to_string(ANumero); }
  // The controller serves the relations to sub-families too.
  void ServirRelations() {
    // The service is put on the controller's server and its proxy on the client side; the pop-up's
    // changes need both. Relations is null until this is called, so a test reading its journal
    // must call it first.
    Relations = New<TServiceRelationsEssai>(&Controleur.Serveur, b.Base());
    nvtest::ProxyDirect<IServiceRelationFamilleBU>(Controleur.Fournisseur->Clients, Controleur.Invocateur);
  }
  // The families pop-up played: those sub-families' boxes clicked, then validated.
  struct Cocher {
    explicit Cocher(const std::vector<String>& ARubriques) : joueur(&PopupOuvert) {
      joueur.Puis([ARubriques](TNVSelec* f) {
        // The boxes are clicked in the order given, which one test uses to show that this order
        // has no effect on the section opened.
        for (const String& r : ARubriques) CliquerCoche(f, RangPopup(f, r));
        CliquerAuMilieu(f->BoutonValider());
      });
      joueur.Demarrer();
    }
    JoueurSelec joueur;
  };
  RefPtr<TServiceRelationsEssai> Relations;
  int32_t Rafraichissements = 0;

  essai_utilisateurs::BaseUtilisateursEssai b;
  essai_utilisateurs::TControleurUtilisateursEssai Controleur;
  essai_utilisateurs::MessagesUtilisateurs Messages;
  std::unique_ptr<TContenuAffUtilisateur> Contenu;
  std::unique_ptr<essai_selection::FicheListeSelecEssai> Fiche;
  uint32_t Superviseur = 0, Admin = 0, Martin = 0, Durand = 0;
};

// ---- The status cell

TEST_F(StatutEtLieuxTest, LeStatutDuSuperviseurEtCeluiQueDonneUnNonSuperNeChangentPas) {
  b.Connecter(Martin);
  Montrer();
  // Martin is not a super-administrator either, yet the message about the supervisor is the one
  // given, so that refusal comes first.
  Editer(u"SPR", ColUtilisateurStatut, u"");
  Editer(u"pdurand", ColUtilisateurStatut, u"");
  // Nor the status of a selection.
  Selectionner({u"jmartin", u"pdurand"});
  // The whole selection gives one message, not one per user: with Durand's cell above, that makes
  // the two expected below.
  EXPECT_FALSE(Contenu->ModifierStatut(Liste()));
  // No pop-up opened: the cancels the players held were never played.
  EXPECT_EQ(Textes(),
            (std::vector<String>{u"Le superviseur est toujours superadministrateur !", kNonSuper, kNonSuper}));
  EXPECT_TRUE(Controleur.Journal().empty());
}

TEST_F(StatutEtLieuxTest, UnSuperadministrateurQuiSeRetrogradeEstAvertiPasPourUnAutre) {
  const uint32_t autre = b.Utilisateur(u"bautre", u"Autre", u"Bruno",
                                       {FU_UtilisateurBase, FU_SuperAdministrateur, FU_AdminBasePotentiel});
  b.Connecter(Admin);
  Montrer();
  // Another super-administrator demoted: no warning.
  String titre;
  Editer(u"bautre", ColUtilisateurStatut, u"Administrateur de base", &titre);
  EXPECT_EQ(titre, u"Statut de l'utilisateur");
  EXPECT_TRUE(Textes().empty());
  // The full set of functions is sent, not the difference. As the calls below show, a user is {0},
  // a base administrator {0+2} and a super-administrator {0+2+6}, so this demotion drops only 6.
  EXPECT_EQ(Appels("ModifierFonctions"), std::vector<std::string>{"ModifierFonctions:" + N(autre) + ":{0+2}"});

  // Himself, answering No: warned, nothing sent.
  Messages.notes->Reponse = kReponseNon;
  Editer(u"cadmin", ColUtilisateurStatut, u"Utilisateur");
  EXPECT_EQ(Textes(), std::vector<String>{kSoiMeme});
  EXPECT_EQ(Appels("ModifierFonctions").size(), 1u);
  EXPECT_TRUE(b.Base()->Utilisateurs()->EstSuperAdministrateur(Admin));
  EXPECT_FALSE(Contenu->EditionEnCours());

  // Keeping his status: no warning, the same functions sent.
  Editer(u"cadmin", ColUtilisateurStatut, u"Superadministrateur");
  // Still the single warning from the refused demotion. Messages and journal are not cleared in
  // this test, so the counts are cumulative.
  EXPECT_EQ(Textes().size(), 1u);
  ASSERT_EQ(Appels("ModifierFonctions").size(), 2u);
  EXPECT_EQ(Appels("ModifierFonctions")[1], "ModifierFonctions:" + N(Admin) + ":{0+2+6}");

  // A user made base administrator, then back to user.
  Editer(u"jmartin", ColUtilisateurStatut, u"Administrateur de base");
  Editer(u"jmartin", ColUtilisateurStatut, u"Utilisateur");
  ASSERT_EQ(Appels("ModifierFonctions").size(), 4u);
  EXPECT_EQ(Appels("ModifierFonctions")[2], "ModifierFonctions:" + N(Martin) + ":{0+2}");
  EXPECT_EQ(Appels("ModifierFonctions")[3], "ModifierFonctions:" + N(Martin) + ":{0}");
}

// ---- The status of a selection

TEST_F(StatutEtLieuxTest, LeStatutDUneSelection) {
  b.Connecter(Admin);
  Montrer();
  Selectionner({u"jmartin", u"pdurand"});
  {
    Choix choix(u"Administrateur de base");
    EXPECT_TRUE(Contenu->ModifierStatut(Liste()));
  }
  EXPECT_EQ(Textes(), std::vector<String>{u"Voulez vous vraiment modifier le statut de la sélection ?"});
  // The calls list the users by ascending number, whatever the order of the clicks or of their
  // creation.
  const std::string deux = N(std::min(Martin, Durand)) + "," + N(std::max(Martin, Durand));
  // A status of base administrator takes two calls: one gives the base administrator flag, the
  // other removes the super-administrator flag.
  EXPECT_EQ(Appels("ModifierTableau"),
            (std::vector<std::string>{"ModifierTableauAdminPotentiel:" + deux + ":1",
                                      "ModifierTableauSuperAdministrateur:" + deux + ":0"}));
  EXPECT_TRUE(b.Base()->Utilisateurs()->EstAdminBasePotentiel(Martin));

  // Himself among them, made super-administrators: no warning, only the super-administrator call.
  Selectionner({u"cadmin", u"jmartin"});
  // Cleared so that the checks below count only what this change produces.
  Messages.Notes().clear();
  Controleur.Etat.Journal.clear();
  {
    Choix choix(u"Superadministrateur");
    EXPECT_TRUE(Contenu->ModifierStatut(Liste()));
  }
  EXPECT_EQ(Textes(), std::vector<String>{u"Voulez vous vraiment modifier le statut de la sélection ?"});
  ASSERT_EQ(Appels("ModifierTableau").size(), 1u);
  // Only the start is compared; the test leaves the users and the value out of this check.
  EXPECT_EQ(Appels("ModifierTableau")[0].rfind("ModifierTableauSuperAdministrateur:", 0), 0u);

  // A cancelled pop-up asks nothing.
  Messages.Notes().clear();
  {
    Choix choix(u"");
    EXPECT_FALSE(Contenu->ModifierStatut(Liste()));
  }
  EXPECT_TRUE(Textes().empty());
  // With himself and the supervisor, made users: warned; the supervisor stays as he is.
  Messages.Notes().clear();
  // Martin became a super-administrator above, so this selection holds three of them, the
  // connected user included.
  Selectionner({u"SPR", u"cadmin", u"jmartin"});
  Messages.Notes().clear();
  Controleur.Etat.Journal.clear();
  {
    Choix choix(u"Utilisateur");
    EXPECT_TRUE(Contenu->ModifierStatut(Liste()));
  }
  ASSERT_EQ(Textes().size(), 2u);
  // The warning takes the place of the usual confirmation question, which is not asked as well.
  EXPECT_EQ(Textes()[0], kSoiMeme);
  EXPECT_EQ(Textes()[1], u"1/3 utilisateurs n'ont pas pu être modifiés");
  // The supervisor is removed before anything is sent, and is the one counted in the 1/3 message.
  const std::string sansSuperviseur = N(std::min(Admin, Martin)) + "," + N(std::max(Admin, Martin));
  EXPECT_EQ(Appels("ModifierTableau"),
            (std::vector<std::string>{"ModifierTableauAdminPotentiel:" + sansSuperviseur + ":0",
                                      "ModifierTableauSuperAdministrateur:" + sansSuperviseur + ":0"}));
  EXPECT_TRUE(b.Base()->Utilisateurs()->EstSuperAdministrateur(Superviseur));

}

TEST_F(StatutEtLieuxTest, LesRefusDuControleurSontComptes) {
  // The controller's service will refuse Durand's change of status while accepting Martin's.
  Controleur.Utilisateurs->EchecsStatut = {Durand};
  b.Connecter(Admin);
  Montrer();
  Selectionner({u"jmartin", u"pdurand"});
  {
    Choix choix(u"Administrateur de base");
    EXPECT_TRUE(Contenu->ModifierStatut(Liste()));
  }
  // The frames of this process carry the failures as a count (no table names them):
  // both users go on to the second call, the failure is counted.
  const std::string deux = N(std::min(Martin, Durand)) + "," + N(std::max(Martin, Durand));
  EXPECT_EQ(Appels("ModifierTableau"),
            (std::vector<std::string>{"ModifierTableauAdminPotentiel:" + deux + ":1",
                                      "ModifierTableauSuperAdministrateur:" + deux + ":0"}));
  ASSERT_EQ(Textes().size(), 2u);
  // Durand is named in both calls but counted once: one failure for two users. The first message,
  // at index 0, is the confirmation question.
  EXPECT_EQ(Textes()[1], u"1/2 utilisateurs n'ont pas pu être modifiés");
  // The rows show what the controller kept.
  EXPECT_TRUE(b.Base()->Utilisateurs()->EstAdminBasePotentiel(Martin));
  EXPECT_FALSE(b.Base()->Utilisateurs()->EstAdminBasePotentiel(Durand));
}

// ---- Places, through the console's pop-ups

TEST_F(StatutEtLieuxTest, SansLaConsoleLesLieuxNOuvrentRien) {
  // A town exists, so the cell's refusal to open comes from the absent registration and not from
  // an empty list.
  Ville(u"Lyon");
  b.Connecter(Admin);
  Montrer();
  int32_t rang = Rang(u"jmartin");
  EXPECT_FALSE(Liste()->EditerCellule(rang, ColUtilisateurVille, forms::TRect{}, true));
  EXPECT_EQ(PopupOuvert(), nullptr);
  Selectionner({u"jmartin"});
  Contenu->ModifierPays(Liste());
  EXPECT_TRUE(Controleur.Journal().empty());
  EXPECT_FALSE(Contenu->EditionEnCours());
}

TEST_F(StatutEtLieuxTest, LaVilleDUneCelluleSeChoisitDansLaFenetreDeLaConsole) {
  EnregistrerChoixAttributsUtilisateursBU();
  const uint32_t lyon = Ville(u"Lyon");
  // A second town, so that picking Lyon is a real choice between rows.
  Ville(u"Nantes");
  b.Connecter(Admin);
  Montrer();
  String titre;
  Editer(u"jmartin", ColUtilisateurVille, u"Lyon", &titre);
  EXPECT_EQ(titre, u"Villes");
  // A single cell goes through the same call as a selection, with a list of one user.
  EXPECT_EQ(Appels("ModifierTableauVille"), std::vector<std::string>{"ModifierTableauVille:" + N(Martin) + ":" + N(lyon)});
  EXPECT_EQ(b.Base()->Utilisateurs()->GetArticle(Martin).NumeroVille, lyon);
  EXPECT_EQ(Contenu->GetTexteCellule(Liste(), ColUtilisateurVille, Rang(u"jmartin")), u"Lyon");
  // The same town again, or a cancel, sends nothing.
  Editer(u"jmartin", ColUtilisateurVille, u"Lyon");
  Editer(u"jmartin", ColUtilisateurVille, u"");
  // The count has not moved since the first choice: an unchanged town is recognised before the
  // controller is called.
  EXPECT_EQ(Appels("ModifierTableauVille").size(), 1u);
  EXPECT_FALSE(Contenu->EditionEnCours());
}

TEST_F(StatutEtLieuxTest, LePaysDUneSelectionLaisseLeSuperviseurAuxSuperadministrateurs) {
  EnregistrerChoixAttributsUtilisateursBU();
  const uint32_t italie = Pays(u"IT", u"ITALIE");
  b.Connecter(Martin);
  Montrer();
  Selectionner({u"SPR", u"pdurand"});
  {
    String titre;
    Choix choix(u"ITALIE", &titre);
    Contenu->ModifierPays(Liste());
    EXPECT_EQ(titre, u"Pays");
  }
  // The supervisor is taken out of the list before the call, because Martin is not a
  // super-administrator; Durand's change still goes through.
  EXPECT_EQ(Appels("ModifierTableauPays"),
            std::vector<std::string>{"ModifierTableauPays:" + N(Durand) + ":" + N(italie)});
  EXPECT_EQ(Textes(), std::vector<String>{u"1/2 utilisateurs n'ont pas pu être modifiés"});
  EXPECT_EQ(b.Base()->Utilisateurs()->GetArticle(Durand).NumeroPays, italie);
  // 0 means no country: the supervisor's record is as it was created.
  EXPECT_EQ(b.Base()->Utilisateurs()->GetArticle(Superviseur).NumeroPays, 0u);
}

// ---- Families, through the console's pop-up

TEST_F(StatutEtLieuxTest, LaFamilleDUneCelluleSeChoisitDansLaFenetreDeLaConsole) {
  EnregistrerChoixAttributsUtilisateursBU();
  ServirRelations();
  const uint32_t matieres = b.Famille(u"Matières");
  const uint32_t musique = b.Rubrique(matieres, u"Musique");
  b.Rubrique(matieres, u"Physique");
  b.Connecter(Admin);
  Montrer();
  EXPECT_EQ(Contenu->Table()->NumeroFamilleCourante(), matieres);
  {
    Cocher cocher({u"Musique"});
    int32_t rang = Rang(u"jmartin");
    // True here, where the list has no sections and the row keeps its place; the sectioned tests
    // below expect false for the same edit.
    EXPECT_TRUE(Liste()->EditerCellule(rang, ColUtilisateurFamille, forms::TRect{}, true));
    essai_forms::Pomper();
  }
  EXPECT_EQ(Relations->Journal, std::vector<std::string>{"Creer:" + N(Martin) + ":" + N(musique)});
  // The test refreshes the list itself before reading the cell again.
  Liste()->Actualiser(true);
  EXPECT_EQ(Contenu->GetTexteCellule(Liste(), ColUtilisateurFamille, Rang(u"jmartin")), u"Musique");
  EXPECT_TRUE(Controleur.Journal().empty()) << "the memberships are the pop-up's business";
  EXPECT_FALSE(Contenu->EditionEnCours());
}

TEST_F(StatutEtLieuxTest, LesFamillesDUneSelectionLaissentLeSuperviseurAuxSuperadministrateurs) {
  EnregistrerChoixAttributsUtilisateursBU();
  ServirRelations();
  const uint32_t matieres = b.Famille(u"Matières");
  const uint32_t physique = b.Rubrique(matieres, u"Physique");
  b.Connecter(Martin);
  Montrer();
  Selectionner({u"SPR", u"jmartin", u"pdurand"});
  {
    Cocher cocher({u"Physique"});
    Contenu->ModifierFamille(Liste(), matieres);
  }
  std::vector<std::string> attendu = {"Creer:" + N(Martin) + ":" + N(physique),
                                      "Creer:" + N(Durand) + ":" + N(physique)};
  std::vector<std::string> journal = Relations->Journal;
  // Both sides are sorted so that the test does not depend on the order in which the two
  // memberships are made.
  std::sort(journal.begin(), journal.end());
  std::sort(attendu.begin(), attendu.end());
  EXPECT_EQ(journal, attendu);
  EXPECT_EQ(Textes(), std::vector<String>{u"1/3 utilisateurs n'ont pas pu être modifiés"});
  // Read without a refresh by the test, unlike after the edit of a single cell above.
  EXPECT_EQ(Contenu->GetTexteCellule(Liste(), ColUtilisateurFamille, Rang(u"pdurand")), u"Physique");
  EXPECT_EQ(Contenu->GetTexteCellule(Liste(), ColUtilisateurFamille, Rang(u"SPR")), u"");
}

TEST_F(StatutEtLieuxTest, ParSectionsLaLigneVaDansSaNouvelleRubriqueDeployeeEtSelectionnee) {
  EnregistrerChoixAttributsUtilisateursBU();
  ServirRelations();
  const uint32_t matieres = b.Famille(u"Matières");
  const uint32_t musique = b.Rubrique(matieres, u"Musique");
  b.Rubrique(matieres, u"Physique");
  b.Connecter(Admin);
  // Sectioned by this family with only "Sans rubrique" unfolded, so a user moved to another
  // section would vanish from view unless that section is opened too.
  Montrer(matieres);
  ASSERT_TRUE(Contenu->Table()->AffichageParCumul());
  // Martin's row is under "Sans rubrique".
  ASSERT_GE(Rang(u"jmartin"), 0);
  {
    Cocher cocher({u"Musique"});
    int32_t rang = Rang(u"jmartin");
    // Sectioned, the row moved: nothing left to write back.
    EXPECT_FALSE(Liste()->EditerCellule(rang, ColUtilisateurFamille, forms::TRect{}, true));
    essai_forms::Pomper();
  }
  EXPECT_EQ(Relations->Journal, std::vector<std::string>{"Creer:" + N(Martin) + ":" + N(musique)});
  EXPECT_TRUE(Contenu->Table()->RubriquesDeployees().Contains(musique));
  // Exactly one refresh: the list is rebuilt once for the move, not once per step.
  EXPECT_EQ(Rafraichissements, 1);
  const std::vector<int32_t> selection = Liste()->GetLignesSelectionnees();
  ASSERT_EQ(selection.size(), 1u);
  // The selected row is traced back to its record in the display table. The sub-family is checked
  // along with the user, since one user can have a row in several sections.
  const uint32_t article = Contenu->Table()->LigneEnNumero(selection[0]);
  TypeAffUtilisateur ligne;
  ASSERT_TRUE(Contenu->Table()->XiAff()->LireLigne(article, ligne));
  EXPECT_EQ(ligne.NumeroUtilisateur, Martin);
  EXPECT_EQ(ligne.NumeroRubrique, musique);
  EXPECT_FALSE(Contenu->EditionEnCours());
}

// A user put in two sections at once: the section opened for him is the
// first of them as the list shows them, in the sub-families' name order,
// whatever the order they were made in (by the cell's pop-up and by the bulk
// change of a selection).
TEST_F(StatutEtLieuxTest, ParSectionsLaRubriqueOuverteEstLaPremiereDansLOrdreDesNoms) {
  EnregistrerChoixAttributsUtilisateursBU();
  ServirRelations();
  const uint32_t matieres = b.Famille(u"Matières");
  // Made first: the smaller number, the later name.
  const uint32_t zoologie = b.Rubrique(matieres, u"Zoologie");
  const uint32_t anglais = b.Rubrique(matieres, u"Anglais");
  // Guards the point of the test: if the numbers followed the names, choosing by number and
  // choosing by name would give the same section.
  ASSERT_LT(zoologie, anglais);
  b.Connecter(Admin);
  struct Cas {
    const char* nom;
    bool selection;
  };
  for (const Cas& cas : {Cas{"la cellule", false}, Cas{"la sélection", true}}) {
    SCOPED_TRACE(cas.nom);
    // Every earlier membership undone: Martin and Durand under "Sans rubrique".
    b.Base()->RelationsFamilles()->SupprimerArticles(b.Base()->RelationsFamilles()->GetNumeros());
    // A new list for each case, because the unfolded sections belong to the table and those of the
    // first pass would otherwise remain open.
    Montrer(matieres);
    ASSERT_TRUE(Contenu->Table()->AffichageParCumul());
    ASSERT_FALSE(Contenu->Table()->RubriquesDeployees().Contains(anglais));
    ASSERT_FALSE(Contenu->Table()->RubriquesDeployees().Contains(zoologie));
    if (cas.selection) Selectionner({u"jmartin", u"pdurand"});
    {
      // Zoologie is also clicked first, so neither creation order nor click order leads to
      // Anglais; only the name does.
      Cocher cocher({u"Zoologie", u"Anglais"});
      if (cas.selection) {
        Contenu->ModifierFamille(Liste(), matieres);
      } else {
        int32_t rang = Rang(u"jmartin");
        EXPECT_FALSE(Liste()->EditerCellule(rang, ColUtilisateurFamille, forms::TRect{}, true));
      }
      essai_forms::Pomper();
    }
    EXPECT_EQ(PopupOuvert(), nullptr);
    EXPECT_TRUE(Contenu->Table()->RubriquesDeployees().Contains(anglais));
    EXPECT_FALSE(Contenu->Table()->RubriquesDeployees().Contains(zoologie));
    // Martin shows in the section opened, selected there.
    bool vu = false;
    for (int32_t l : Liste()->GetLignesSelectionnees()) {
      TypeAffUtilisateur ligne;
      ASSERT_TRUE(Contenu->Table()->XiAff()->LireLigne(Contenu->Table()->LigneEnNumero(l), ligne));
      if (ligne.NumeroUtilisateur == Martin) {
        EXPECT_EQ(ligne.NumeroRubrique, anglais);
        vu = true;
      }
    }
    EXPECT_TRUE(vu);
    // The same order as in TearDown, done here because the next Montrer replaces the content while
    // the old form would still use it. After the last pass the form is null, which TearDown allows
    // for.
    Fiche->Detruire();
    Fiche.reset();
    Contenu.reset();
  }
}

// ---- Pictures

TEST_F(StatutEtLieuxTest, CapturesApresStatutVilleEtFamilleA96Et144) {
  // Loaded before the list is built, so that the text in both pictures is drawn with the test
  // font.
  essai_police::ChargerPoliceArdelFontEssai();
  EnregistrerChoixAttributsUtilisateursBU();
  ServirRelations();
  const uint32_t matieres = b.Famille(u"Matières");
  b.Rubrique(matieres, u"Musique");
  Ville(u"Lyon");
  b.Connecter(Admin);
  Montrer();
  Editer(u"jmartin", ColUtilisateurStatut, u"Administrateur de base");
  Editer(u"jmartin", ColUtilisateurVille, u"Lyon");
  {
    Cocher cocher({u"Musique"});
    int32_t rang = Rang(u"jmartin");
    Liste()->EditerCellule(rang, ColUtilisateurFamille, forms::TRect{}, true);
    essai_forms::Pomper();
  }
  Liste()->Actualiser(true);
  essai_forms::Pomper();
  // Taken before the scaling below, which changes this same form in place.
  EXPECT_TRUE(
      essai_forms::ConformeALaReference(forms::qt::Capture(Fiche->fiche), "liste-utilisateurs-statut-lieux-96"));
  forms::Application()->SetMainForm(Fiche->fiche);
  // From 96 to 144 PPI is a factor of 1.5; the edited cells must still match their reference at
  // that size.
  Fiche->fiche->ScaleForPPI(144);
  essai_forms::Pomper();
  EXPECT_TRUE(
      essai_forms::ConformeALaReference(forms::qt::Capture(Fiche->fiche), "liste-utilisateurs-statut-lieux-144"));
  // The application outlives the test, so it must not keep the form that TearDown is about to
  // destroy.
  forms::Application()->SetMainForm(nullptr);
}

}  // namespace essai_statut_lieux
