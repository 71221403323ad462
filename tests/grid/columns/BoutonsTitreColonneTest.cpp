// The title buttons of a column: declared once each (a second declaration
// changes the hint), their default hints, and their layout in the title:
// squares at the edges when they fit, hidden when they do not, then moved
// next to the drawn text and picture.
#include <gtest/gtest.h>

#include <memory>

#include "grid/columns/InfoColonne.h"
#include "grid/core/ControlesCellules.h"
#include "tests/grid/FicheGrilleEssai.h"
#include "tests/grid/GrilleInitialiseeEssai.h"

using forms::TRect;

namespace {

struct ColonneBoutonsTitre {
  essai_grille::FicheGrilleEssai f{3, 22};
  std::unique_ptr<TInfoColonne> colonne{TInfoColonne::CreateNom(u"Nom", 120, u"")};
  essai_grille::GrilleInitialisee grilleInitialisee;
  ColonneBoutonsTitre() { colonne->OstraStringList = f.grille; }
};

}  // namespace

TEST(BoutonsTitreColonne, DeclaresUneFoisAvecLeursBulles) {
  ColonneBoutonsTitre c;
  TAbstractInfoColonne& col = *c.colonne;
  EXPECT_FALSE(col.AvecBoutonsTitre());
  col.DeclarerBtnTitrePopup(nullptr, u"Premier", {});
  TCellButton* popup = col.BtnTitlePopupMenu;
  ASSERT_NE(popup, nullptr);
  col.DeclarerBtnTitrePopup(nullptr, u"Second", {});
  EXPECT_EQ(col.BtnTitlePopupMenu, popup);
  EXPECT_EQ(popup->GetHint(), u"Second");
  EXPECT_EQ(popup->Glyph().FCodeChar, 0xF107u);
  col.DeclarerBtnTitrePopup(nullptr, u"", {});
  EXPECT_EQ(popup->GetHint(), u"Afficher les options");
  col.DeclarerBtnTitreParametre(u"", {});
  ASSERT_NE(col.BtnTitleParametre, nullptr);
  EXPECT_EQ(col.BtnTitleParametre->GetHint(), u"Ouvrir les paramètres");
  EXPECT_EQ(col.BtnTitleParametre->Glyph().FCodeChar, 0xF013u);
  const TypeInfoChar glyphe = TypeInfoChar::CreateBasic(0xF067, 0, efsNormal, rNormal);
  col.DeclarerBtnTitreAction(glyphe, u"Ajouter", {}, u"Nouveau");
  TCellButton* action = col.BtnTitleAction;
  ASSERT_NE(action, nullptr);
  col.DeclarerBtnTitreAction(glyphe, u"Ajouter encore", {}, u"Autre");
  EXPECT_EQ(col.BtnTitleAction, action);
  EXPECT_EQ(action->GetHint(), u"Ajouter encore");
  EXPECT_EQ(action->GetCaption(), u"Autre");
  EXPECT_EQ(c.f.grille->DrawControls().size(), 3u);
}

TEST(BoutonsTitreColonne, UnTitreTropEtroitLaisseLeBoutonCache) {
  ColonneBoutonsTitre c;
  TAbstractInfoColonne& col = *c.colonne;
  col.DeclarerBtnTitrePopup(nullptr, u"", {});
  const int cote = c.f.grille->TailleGlyphe(rNormal);
  TRect R{0, 0, cote, 22};
  EXPECT_EQ(col.PreparerBoutonsTitre(R, ptpLeftPicCenterTxt), ptpCenterPicRightTxt);
  EXPECT_FALSE(col.BtnTitlePopupMenu->GetVisible());
  EXPECT_EQ(R, (TRect{0, 0, cote, 22}));
}

TEST(BoutonsTitreColonne, DispositionAutourDuTitre) {
  ColonneBoutonsTitre c;
  TAbstractInfoColonne& col = *c.colonne;
  col.DeclarerBtnTitreParametre(u"", {});
  col.DeclarerBtnTitrePopup(nullptr, u"", {});
  col.DeclarerBtnTitreAction(TypeInfoChar::CreateBasic(0xF067, 0, efsNormal, rNormal), u"", {}, u"");
  const int cote = std::min(22, c.f.grille->TailleGlyphe(rNormal));
  const TRect titre{100, 0, 300, 22};
  TRect R = titre;
  EXPECT_EQ(col.PreparerBoutonsTitre(R, ptpRightPicCenterTxt), ptpCenterPicLeftTxt);
  for (TCellButton* b : {col.BtnTitleParametre, col.BtnTitlePopupMenu, col.BtnTitleAction})
    EXPECT_TRUE(b->GetVisible());
  const int e3 = c.f.grille->Echelle(3);
  EXPECT_EQ(col.BtnTitleParametre->GetBoundsRect().Right, titre.Right - e3);
  EXPECT_EQ(col.BtnTitleParametre->GetBoundsRect().Top, (22 - cote) / 2);
  EXPECT_EQ(R.Right, titre.Right - e3 - cote);
  EXPECT_EQ(R.Left, titre.Left + 2 * cote);
  // The title drawn with its text at 180 and its picture at 160: the popup button before the picture,
  // the action button before the popup button.
  const int m = c.f.grille->Echelle(4);
  col.PlacerBoutonsTitre(titre, 180, 160);
  EXPECT_EQ(col.BtnTitlePopupMenu->GetBoundsRect().Left, 160 - cote - m);
  EXPECT_EQ(col.BtnTitleAction->GetBoundsRect().Left, 160 - cote - m - cote - m);
  EXPECT_EQ(col.BtnTitleAction->GetBoundsRect().Top, (22 - cote) / 2);
  // Never left of the title.
  col.PlacerBoutonsTitre(titre, 105, 105);
  EXPECT_EQ(col.BtnTitlePopupMenu->GetBoundsRect().Left, titre.Left);
  EXPECT_EQ(col.BtnTitleAction->GetBoundsRect().Left, titre.Left);
}
