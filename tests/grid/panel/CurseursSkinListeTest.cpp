// The list panel's enabled state and cursors, which are its grid's: a
// disabled grid takes no click while the bars keep answering, and the
// cursors are set on the grid (the drag cursor on the panel too).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/panel/NVSkinListeBoutonImage.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "tests/grid/panel/FicheSkinListeEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

namespace {

struct JournalCurseursSkinListe {
  int enfonces = 0;
  void Enfonce(TObject*, forms::TMouseButton, forms::TShiftState, int, int) { ++enfonces; }
};

}  // namespace

TEST(CurseursSkinListe, EnabledEstCeluiDeLaGrille) {
  essai_skin_liste::FicheSkinListe f;
  TNVSkinListe& l = *f.liste;
  l.SetColCount(3);
  l.SetRowCount(6);
  // Before the panel has a window: read True, whatever the grid.
  l.SetEnabled(false);
  EXPECT_FALSE(l.Liste()->Enabled());
  EXPECT_TRUE(l.EnabledListe());
  f.fiche->Show();
  essai_forms::Pomper();
  EXPECT_FALSE(l.EnabledListe());
  // The panel's own window stays enabled: its bars answer.
  EXPECT_TRUE(l.Enabled());

  JournalCurseursSkinListe j;
  l.OnMouseDown = forms::TMouseEvent(&j, &JournalCurseursSkinListe::Enfonce);
  essai_forms::Cliquer(l.Liste(), 30, 50);
  EXPECT_EQ(j.enfonces, 0) << "une grille inactive ne prend pas le clic";
  bool menuOuvert = false;
  TNVSkinListeBoutonImage* exporter = l.GetBoutonInterne(bExport);
  essai_forms::PendantLeProchainMenu([&] {
    menuOuvert = true;
    forms::EndMenu();
  });
  essai_forms::Cliquer(exporter, exporter->Width() / 2, exporter->Height() / 2);
  EXPECT_TRUE(menuOuvert);

  l.SetEnabled(true);
  EXPECT_TRUE(l.EnabledListe());
  essai_forms::Cliquer(l.Liste(), 30, 50);
  EXPECT_EQ(j.enfonces, 1);
}

TEST(CurseursSkinListe, CurseursPosesSurLaGrille) {
  essai_skin_liste::FicheSkinListe f;
  TNVSkinListe& l = *f.liste;
  // Defaults: the grid's cursor crDefault, the drag cursor crDrag, the hint and normal cursors 0.
  EXPECT_EQ(l.CursorListe(), forms::crDefault);
  EXPECT_EQ(l.DragCursorListe(), forms::crDrag);
  EXPECT_EQ(l.HintCursor(), 0);
  EXPECT_EQ(l.NormalCursor(), 0);

  l.SetCursorListe(forms::crHandPoint);
  EXPECT_EQ(l.Liste()->Cursor(), forms::crHandPoint);
  EXPECT_EQ(l.CursorListe(), forms::crHandPoint);
  // The panel's own cursor (over its bars) is left alone.
  EXPECT_EQ(l.Cursor(), forms::crDefault);

  l.SetDragCursorListe(forms::crNoDrop);
  EXPECT_EQ(l.Liste()->DragCursor(), forms::crNoDrop);
  EXPECT_EQ(l.DragCursor(), forms::crNoDrop);
  EXPECT_EQ(l.DragCursorListe(), forms::crNoDrop);

  l.SetHintCursor(forms::crHelp);
  l.SetNormalCursor(forms::crArrow);
  EXPECT_EQ(l.HintCursor(), forms::crHelp);
  EXPECT_EQ(l.NormalCursor(), forms::crArrow);
}
