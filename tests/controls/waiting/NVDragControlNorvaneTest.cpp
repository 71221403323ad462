// The drag object of lists: the drag state table, the texts and glyphs of
// the action box, the saved title and width of the source, and the picture
// built beside the cursor.
#include "controls/waiting/NVDragControlNorvane.h"

#include <gtest/gtest.h>

#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;

namespace {

struct FicheDrag {
  TForm* fiche;
  TPanel* source;
  TPanel* autre;
  FicheDrag() {
    fiche = new TForm(nullptr);
    fiche->SetBounds(100, 100, 500, 300);
    source = new TPanel(fiche);
    source->SetParent(fiche);
    source->SetBounds(10, 10, 200, 200);
    autre = new TPanel(fiche);
    autre->SetParent(fiche);
    autre->SetBounds(250, 10, 200, 200);
  }
  ~FicheDrag() { delete fiche; }
};

struct CasEtat {
  TDragAction action;
  int lieu;  // 0 nowhere, 1 on the origin, 2 somewhere else
  bool accepte;
  int etat;
};

}  // namespace

TEST(DragControlNorvane, TableDesEtats) {
  FicheDrag f;
  TDragControlNorvane drag(f.source, dlaChangerPosition);
  const CasEtat cas[] = {
      {dlaSuppression, 0, false, 1},     {dlaSuppression, 2, true, 1},      {dlaChangerPosition, 0, true, 0},
      {dlaChangerPosition, 2, false, 5}, {dlaChangerPosition, 2, true, 4},  {dlaChangerPosition, 1, false, 7},
      {dlaChangerPosition, 1, true, 6},  {dlaDeplacement, 2, false, 3},     {dlaDeplacement, 1, true, 2},
      {dlaInsererDedans, 2, false, 9},   {dlaInsererDedans, 2, true, 8},    {dlaExtraire, 1, false, 11},
      {dlaExtraire, 2, true, 10},        {dlaAucun, 2, false, 0},           {dlaAucun, 1, true, 0},
  };
  for (const CasEtat& c : cas) {
    drag.SetDragTarget(c.lieu == 0 ? nullptr : c.lieu == 1 ? static_cast<TControl*>(f.source) : f.autre);
    drag.SetLookDragAction(c.action);
    drag.SetAcceptDrag(c.accepte);
    EXPECT_EQ(drag.EtatDrag(), c.etat) << c.action << " " << c.lieu << " " << c.accepte;
  }
  drag.SetDragTarget(f.source);
  EXPECT_TRUE(drag.OnOrigin());
  drag.SetDragTarget(nullptr);
  EXPECT_TRUE(drag.NoWhere());
  drag.SetDragTarget(f.autre);
  EXPECT_TRUE(drag.SomeWhereElse());
}

TEST(DragControlNorvane, TextesGlyphesEtCurseursDesEtats) {
  FicheDrag f;
  TDragControlNorvane drag(f.source, dlaAucun);
  EXPECT_EQ(drag.TexteStandard(1), u"Supprimer la sélection");
  EXPECT_EQ(drag.TexteStandard(3), u"Ce déplacement ne peut pas être effectué");
  EXPECT_EQ(drag.TexteStandard(6), u"Changer de rang");
  drag.OverlayLine = dlpBottom;
  EXPECT_EQ(drag.TexteStandard(6), u"Déplacer en-dessous");
  drag.OverlayLine = dlpTop;
  EXPECT_EQ(drag.TexteStandard(6), u"Déplacer au-dessus");
  drag.OverlayLine = dlpInside;
  EXPECT_EQ(drag.TexteStandard(6), u"");
  EXPECT_EQ(drag.TexteStandard(0), u"");
  EXPECT_EQ(drag.TexteStandard(9), u"Impossible d'ajouter ici");
  EXPECT_EQ(TDragControlNorvane::GlypheEtat(1).FCodeChar, C_icon_remove);
  EXPECT_EQ(TDragControlNorvane::GlypheEtat(8).FCodeChar, C_icon_signin);
  EXPECT_EQ(TDragControlNorvane::GlypheEtat(9).FCodeChar, 0);
  EXPECT_EQ(TDragControlNorvane::GlypheEtat(0).FCodeChar, 0);
  EXPECT_EQ(TDragControlNorvane::GlypheEtat(2).FontColor, clNone);
  EXPECT_EQ(TDragControlNorvane::CurseurEtat(0), crDrag);
  EXPECT_EQ(TDragControlNorvane::CurseurEtat(9), 38);
  EXPECT_EQ(TDragControlNorvane::CurseurEtat(8), 31);
}

// Inserting inside, refused: the standard text and no glyph.
TEST(DragControlNorvane, InsererDedansRefuseSansGlyphe) {
  FicheDrag f;
  f.fiche->Show();
  essai_forms::Pomper();
  TDragControlNorvane drag(f.source, dlaAucun);
  drag.Title = u"3 éléments";
  drag.SetDragTarget(f.autre);
  drag.SetLookDragAction(dlaInsererDedans);
  drag.SetAcceptDrag(false);
  drag.RecreateImgDrag(f.autre, dsDragMove);
  EXPECT_EQ(drag.TexteAction(), u"Impossible d'ajouter ici");
  EXPECT_EQ(drag.FIcone.FCodeChar, 0);
  EXPECT_GT(drag.Image().Width(), 0);
  EXPECT_EQ(drag.GetDragImages()->Count(), 1);
  // A hint of the target replaces the text, not the glyph.
  drag.SetAcceptDrag(true);
  drag.Hint = u"Ajouter au groupe";
  drag.RecreateImgDrag(f.autre, dsDragMove);
  EXPECT_EQ(drag.TexteAction(), u"Ajouter au groupe");
  EXPECT_EQ(drag.FIcone.FCodeChar, C_icon_signin);
  // An empty title leaves the picture as it was.
  const int largeur = drag.Image().Width();
  drag.Title = u"";
  drag.Hint = u"Un texte bien plus long que le précédent, sur plusieurs lignes sans doute";
  drag.RecreateImgDrag(f.autre, dsDragMove);
  EXPECT_EQ(drag.Image().Width(), largeur);
  EXPECT_EQ(drag.TexteAction(), u"Ajouter au groupe");
}

// Leaving the source saves its title and width once; coming back over it
// restores the first saved values.
TEST(DragControlNorvane, RevenirSurLaSourceRestaureLePremierTitreEtLaLargeur) {
  FicheDrag f;
  f.fiche->Show();
  essai_forms::Pomper();
  TDragControlNorvane drag(f.source, dlaChangerPosition);
  drag.Title = u"Dupont";
  drag.DefaultWidth = 240;
  drag.SetDragTarget(f.autre);
  drag.GetDragCursor(false, 0, 0);  // first move: elsewhere
  EXPECT_EQ(drag.FTarget, f.autre);
  drag.SetDragTarget(f.source);
  drag.GetDragCursor(false, 0, 0);  // over the source: saved
  // The lists change the title and width while the drag goes on.
  drag.Title = u"Dupont (copie)";
  drag.DefaultWidth = 300;
  drag.Backup();  // a second backup keeps the first values
  drag.Title = u"Autre";
  drag.DefaultWidth = 100;
  drag.SetDragTarget(f.autre);
  drag.GetDragCursor(false, 0, 0);  // elsewhere: restored
  EXPECT_EQ(drag.Title, u"Dupont");
  EXPECT_EQ(drag.DefaultWidth, 240);
  EXPECT_EQ(drag.LookDragAction(), dlaChangerPosition);
  EXPECT_FALSE(drag.AcceptDrag());
}

TEST(DragControlNorvane, ImageVideInvisible) {
  FicheDrag f;
  TDragImageList* vide = TDragControlNorvane::CreateEmptyDragImageList(f.fiche);
  EXPECT_EQ(vide->Count(), 1);
  EXPECT_EQ(vide->GetHotSpot(), TPoint(0, -1));
}

// The picture's image list belongs to the dragged control: a control freed
// before the drag object takes it along, and the object does not free it again.
TEST(DragControlNorvane, LeControleLiberePremierEmporteLaListeDImages) {
  auto* f = new FicheDrag;
  TDragControlNorvane drag(f->source, dlaAucun);
  ASSERT_NE(drag.GetDragImages(), nullptr);
  delete f;
  EXPECT_EQ(drag.GetDragImages(), nullptr);
  drag.Title = u"Orphelin";
  drag.RecreateImgDrag(nullptr, dsDragLeave);
  EXPECT_GT(drag.Image().Width(), 0);
}
