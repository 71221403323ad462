// The zoom keys of a list, typed into the grid: Ctrl with numpad + and -
// step the font zoom, Ctrl+0 (or numpad 0) brings it back to level 1, and a
// grid locked against zooming ignores all three.
#include <gtest/gtest.h>

#include "platform/core/Format.h"
#include "tests/grid/panel/ListeGroupeeEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

namespace {

struct ListeZoomClavier : essai_groupes::ListeGroupeeEssai {
  ListeZoomClavier() {
    niveauMax = 1;
    auto* nom = Colonne(u"Nom", u"Nom", 120);
    for (int i = 1; i <= 20; ++i) nom->textes[Noeud(0, u"x")] = Format(u"Ligne %d", {i});
    Lier();
    fiche->Show();
    essai_forms::Pomper();
    liste->Liste()->SetFocus();
    essai_forms::Pomper();
  }
  int Niveau() const { return liste->Liste()->NiveauZoom(); }
  void Plus() { essai_forms::Touche(Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier); }
  void Moins() { essai_forms::Touche(Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier); }
};

}  // namespace

TEST(ZoomClavierSkinListe, CtrlZeroRevientAuNiveauUn) {
  ListeZoomClavier e;
  ASSERT_EQ(e.Niveau(), 1);
  const int hauteur = e.liste->Liste()->DefaultRowHeight();
  e.Plus();
  e.Plus();
  ASSERT_EQ(e.Niveau(), 3);
  EXPECT_GT(e.liste->Liste()->DefaultRowHeight(), hauteur);
  e.Moins();
  EXPECT_EQ(e.Niveau(), 2);
  e.Plus();
  essai_forms::Touche(Qt::Key_0, Qt::ControlModifier);
  EXPECT_EQ(e.Niveau(), 1);
  EXPECT_EQ(e.liste->Liste()->DefaultRowHeight(), hauteur);
  // The numpad's 0 as well; 0 without Ctrl is no zoom key.
  e.Plus();
  ASSERT_EQ(e.Niveau(), 2);
  essai_forms::Touche(Qt::Key_0);
  EXPECT_EQ(e.Niveau(), 2);
  essai_forms::Touche(Qt::Key_0, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_EQ(e.Niveau(), 1);
}

TEST(ZoomClavierSkinListe, UneGrilleVerrouilleeIgnoreLesTouchesDeZoom) {
  ListeZoomClavier e;
  e.Plus();
  ASSERT_EQ(e.Niveau(), 2);
  e.liste->Liste()->SetZoomAutorise(false);
  essai_forms::Touche(Qt::Key_0, Qt::ControlModifier);
  EXPECT_EQ(e.Niveau(), 2);
  e.Plus();
  EXPECT_EQ(e.Niveau(), 2);
  e.Moins();
  EXPECT_EQ(e.Niveau(), 2);
}
