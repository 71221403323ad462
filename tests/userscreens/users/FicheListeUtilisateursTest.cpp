// The users list page in the users tab: the users of the base in their
// rows, the 25 user columns and one hidden column per family of kind users
// (rebuilt when a family comes), the title, the context menu's items in
// their order, and the tab with its list at 96 and 144 PPI.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "controls/InitialisationControls.h"
#include "controls/titles/NVPanelTitre.h"
#include "grid/InitialisationGrid.h"
#include "grid/core/NorvaneListe.h"
#include "platform/forms/Forms.h"
#include "platform/forms/graphics/Canvas.h"
#include "platform/forms/Menus.h"
#include "platform/forms/qt/QtAccess.h"
#include "selection/list/ListeSelec.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/userscreens/users/UtilisateursEssai.h"
#include "userbase/base/UTIBaseXi.h"
#include "userbase/tables/TableUTI_FamilleBU.h"
#include "userscreens/users/FicheListeUtilisateurs.h"
#include "userscreens/users/FicheTSUtilisateurs.h"
#include "userscreens/users/PagesOngletUtilisateurs.h"
#include "userscreens/profiles/FicheListesAffectationUtilisateurs.h"
#include "userscreens/profiles/FicheProfilsUtilisateurs.h"
#include "userscreens/users/TableAffTS_Utilisateurs.h"

using namespace forms;

namespace essai_fiche_liste {

// Fixture whose base holds three users, with the super administrator connected. Pages and tabs are
// built with the form as their owner, so the tests keep plain pointers to them and never delete
// them.
class PageListeUtilisateurs : public ::testing::Test {
 protected:
  void SetUp() override {
    InitialiserControls();
    InitialiserGrid();
    // Must come before a TFicheTSUtilisateurs is built: the tab's sheets get their pages through
    // this registration, and the last test checks their real types.
    EnregistrerPagesOngletUtilisateurs();
    Super = b.Utilisateur(u"chef", u"Martin", u"Claire", {FU_UtilisateurBase, FU_SuperAdministrateur});
    b.Utilisateur(u"jdupont", u"Dupont", u"Jean");
    b.Utilisateur(u"pdurand", u"Durand", u"Paul");
    b.Connecter(Super);
    forme_.reset(new TForm(nullptr));
    forme_->SetClientWidth(760);
    forme_->SetClientHeight(360);
  }
  void TearDown() override {
    // The form goes first, and the pages it owns with it, while the registered pages, the grid and
    // the controls are still initialised. The rest is undone in the reverse order of SetUp.
    forme_.reset();
    RetirerPagesOngletUtilisateurs();
    FinaliserGrid();
    FinaliserControls();
  }
  RefPtr<IGestionBaseUtilisateurs> Acces() { return b.Acces(); }

  essai_utilisateurs::BaseUtilisateursEssai b;
  std::unique_ptr<TForm> forme_;
  uint32_t Super = 0;
};

// The captions of a menu level, "-" for none.
std::vector<String> Legendes(TMenuItem* AItem) {
  std::vector<String> r;
  // Direct children only: a submenu shows as its own caption, and its items need another call on
  // that item.
  for (int i = 0; i < AItem->Count(); ++i) r.push_back(AItem->Items(i)->Caption());
  return r;
}

}  // namespace essai_fiche_liste

using namespace essai_fiche_liste;

TEST_F(PageListeUtilisateurs, LesColonnesEtLesLignesDesUtilisateurs) {
  // Created before the page, so that its column is already in the first build: 25 + 1 = 26.
  const uint32_t lieux = b.Famille(u"Lieux");
  auto* page = new TFicheListeUtilisateurs(forme_.get(), Acces(), nullptr, 0, nullptr);
  page->SetParent(forme_.get());
  page->SetAlign(alClient);
  forme_->Show();
  essai_forms::Pomper();
  EXPECT_EQ(page->PanelTitre->Caption(), u"Utilisateurs TESSARO");
  TListeSelec* liste = page->Liste();
  // The 25 user columns, then the family's.
  ASSERT_EQ(liste->GetNbColonnes(), 26);
  EXPECT_EQ(page->Familles(), std::vector<uint32_t>{lieux});
  EXPECT_EQ(page->Contenu()->Table()->FamilleDeColonne(kPremiereColonneFamille), lieux);
  EXPECT_TRUE(liste->EstColonneAffichee(ColUtilisateurIdentifiantConnexion));
  EXPECT_TRUE(liste->EstColonneAffichee(ColUtilisateurNom));
  // A hidden column still counts in GetNbColonnes: these three are among the 26, just not
  // displayed.
  EXPECT_FALSE(liste->EstColonneAffichee(ColUtilisateurTelPortable));
  EXPECT_FALSE(liste->EstColonneAffichee(ColUtilisateurVille));
  EXPECT_FALSE(liste->EstColonneAffichee(kPremiereColonneFamille));
  std::vector<String> logins;
  for (int32_t r = 0; r < liste->NbLignes(); ++r)
    logins.push_back(page->Contenu()->GetTexteCellule(liste, ColUtilisateurIdentifiantConnexion, r));
  // Each login is searched for, wherever its row is: neither the order of the rows nor their
  // number is checked here.
  for (const char16_t* login : {u"chef", u"jdupont", u"pdurand"})
    EXPECT_NE(std::find(logins.begin(), logins.end(), login), logins.end()) << ToUtf8(login);

  // A new family of kind users: its column comes at the next refresh.
  const uint32_t classes = b.Famille(u"Classes");
  // The page and its list stay the same objects through the rebuild, so the pointer taken above is
  // still good and now counts 25 + 2 = 27.
  page->Actualiser();
  EXPECT_EQ(liste->GetNbColonnes(), 27);
  EXPECT_EQ(page->Familles().size(), 2u);
  // Familles() is called once for each iterator, which holds only while it returns a reference to
  // one and the same vector, not a copy.
  EXPECT_NE(std::find(page->Familles().begin(), page->Familles().end(), classes), page->Familles().end());
}

// The civility column's default width reads "Mme" whole between the cell's
// text margins, at 96 and at 144 PPI (the table's 30 px at 96 PPI does not
// hold it in the list's font).
TEST_F(PageListeUtilisateurs, LaCiviliteSeLitEnEntierA96Et144PPI) {
  auto* page = new TFicheListeUtilisateurs(forme_.get(), Acces(), nullptr, 0, nullptr);
  page->SetParent(forme_.get());
  page->SetAlign(alClient);
  forme_->Show();
  essai_forms::Pomper();
  TListeSelec* liste = page->Liste();
  // Stops here if the column is hidden, since its width would then prove nothing.
  ASSERT_TRUE(liste->EstColonneAffichee(ColUtilisateurCivilite));
  // The form starts at 96 PPI, so only the second pass scales it. The page is not rebuilt: the
  // same column must have followed the change.
  for (const int ppi : {96, 144}) {
    SCOPED_TRACE(ppi);
    if (ppi != 96) {
      forme_->ScaleForPPI(ppi);
      essai_forms::Pomper();
    }
    TNorvaneListe* grille = liste->Grille();
    ASSERT_EQ(grille->CurrentPPI(), ppi);
    // The content's column number is not the list's position, so it is converted before the width
    // is asked for. A negative result means no such column, and must not reach GetColWidths.
    const int32_t c = liste->ColonneContenuVersColonneListe(ColUtilisateurCivilite);
    ASSERT_GE(c, 0);
    // Puts the grid's font on the canvas before measuring; otherwise the text could be measured in
    // another font than the one the cells use.
    grille->AppliquerPolice();
    const int texte = grille->GetCanvasCourant()->TextWidth(u"Mme");
    // The margin is 4 px on each side at 96 PPI, so the column must hold the text plus 8. At 144
    // PPI each margin becomes 4 * 144 / 96 = 6, so the text plus 12.
    EXPECT_GE(grille->GetColWidths(c), texte + 2 * grille->Echelle(4));
  }
}

TEST_F(PageListeUtilisateurs, LeMenuDeLaSelection) {
  b.Famille(u"Classes");
  b.Famille(u"Ateliers");
  auto* page = new TFicheListeUtilisateurs(forme_.get(), Acces(), nullptr, 0, nullptr);
  page->SetParent(forme_.get());
  forme_->Show();
  essai_forms::Pomper();
  // The page only fills the menu; the test owns it. As a local, it is destroyed before TearDown
  // frees the page that filled it.
  std::unique_ptr<TPopupMenu> menu(new TPopupMenu(nullptr));
  page->SurMenuPopupListe(menu.get(), page->Liste(), {});
  EXPECT_EQ(Legendes(menu->Items()), (std::vector<String>{u"Modifier", u"Supprimer la sélection"}));
  TMenuItem* modifier = menu->Items()->Items(0);
  EXPECT_EQ(Legendes(modifier),
            (std::vector<String>{u"Familles", u"Code postal", u"Ville", u"Etat/Province/Région", u"Pays",
                                 u"Indicatif téléphonique", u"Statut de l'utilisateur...",
                                 u"Réinitialiser le mot de passe...", u"Mot de passe...",
                                 u"Forcer le changement de mot de passe", u"Générer un nouveau code PIN",
                                 u"Effacer les identifiants CAS", u"Effacer les identifiants Ws-Federation",
                                 u"Effacer les identifiants SAML"}));
  // Counting from 0, item 5 is "Indicatif téléphonique", the entry that opens on the two kinds of
  // number.
  EXPECT_EQ(Legendes(modifier->Items(5)), (std::vector<String>{u"Fixe...", u"Portable..."}));
  // "Toutes les familles..." then each family of kind users, in name order.
  std::vector<String> familles{u"Toutes les familles..."};
  // The expected captions follow the order of page->Familles(), so the submenu must list the
  // families in the same order as the page does.
  for (uint32_t numero : page->Familles()) {
    TypeFamilleBU famille{};
    ASSERT_TRUE(Acces()->GetBase()->Familles()->TryGetArticle(numero, famille));
    familles.push_back(famille.Nom);
  }
  // Without any family both sides would hold just the first entry and still be equal; this makes
  // sure that at least one family was compared.
  EXPECT_GT(familles.size(), 1u);
  EXPECT_EQ(Legendes(modifier->Items(0)), familles);
  // Nothing selected: no password cell to edit, both password items disabled.
  EXPECT_FALSE(modifier->Items(7)->Enabled());
  EXPECT_FALSE(modifier->Items(8)->Enabled());
}

TEST_F(PageListeUtilisateurs, LOngletEtSaListeA96Et144PPI) {
  // Lives to the end of the test, so that both captures are taken under the same appearance.
  essai_controls::ApparenceCapture apparence(false);
  // Loaded before the tab is built, so that its glyphs are there for the first capture.
  essai_police::ChargerPoliceArdelFontEssai();
  auto* onglet = new TFicheTSUtilisateurs(forme_.get(), Acces(), nullptr, nullptr, kPagesOngletUtilisateurs, 0,
                                          nullptr, nullptr, nullptr);
  onglet->SetParent(forme_.get());
  forme_->Show();
  essai_forms::Pomper();
  // The three sheets hold the real pages.
  ASSERT_NE(dynamic_cast<TFicheListeUtilisateurs*>(onglet->FicheListe()), nullptr);
  EXPECT_NE(dynamic_cast<TFicheProfilsUtilisateurs*>(onglet->FicheProfils()), nullptr);
  EXPECT_NE(dynamic_cast<TFicheListesAffectationUtilisateurs*>(onglet->FicheAffectations()), nullptr);
  EXPECT_EQ(onglet->NombreFeuillesVisibles(), 3);
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(forme_.get()), "onglet-utilisateurs-96"));
  forms::Application()->SetMainForm(forme_.get());
  forme_->ScaleForPPI(144);
  essai_forms::Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(forme_.get()), "onglet-utilisateurs-144"));
  // The application would otherwise keep a pointer to a form that TearDown destroys. No ASSERT may
  // come between the two SetMainForm calls, as a fatal failure would return before this line.
  forms::Application()->SetMainForm(nullptr);
}
