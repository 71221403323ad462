// Flow and grid panels place their children themselves; a splitter resizes
// its aligned neighbour under the mouse, within MinSize; a panel's single
// border takes its line from the client area.
#include <gtest/gtest.h>

#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/support/TestSupport.h"

using namespace forms;
using essai_forms::Pomper;

namespace {
TControl* Bloc(TWinControl* parent, int w, int h) {
  auto* c = new TControl(parent);
  c->SetBounds(0, 0, w, h);
  c->SetParent(parent);
  return c;
}
}  // namespace

TEST(FlowPanel, DispositionSelonLeStyleDeFlux) {
  struct Cas {
    TFlowStyle style;
    TPoint attendus[3];
  };
  // Blocks of 60x20, 50x30 and 40x10 in a 120 x 100 panel (no bevel): the
  // third one does not fit on the first line.
  const Cas cas[] = {
      {fsLeftRightTopBottom, {{0, 0}, {60, 0}, {0, 30}}},
      {fsRightLeftTopBottom, {{60, 0}, {10, 0}, {80, 30}}},
      {fsLeftRightBottomTop, {{0, 80}, {60, 70}, {0, 60}}},
      {fsTopBottomLeftRight, {{0, 0}, {0, 20}, {0, 50}}},
      {fsBottomTopRightLeft, {{60, 80}, {70, 50}, {80, 40}}},
  };
  for (const Cas& k : cas) {
    TFlowPanel panneau(nullptr);
    panneau.SetBevelOuter(bvNone);
    panneau.SetBounds(0, 0, 120, 100);
    panneau.SetFlowStyle(k.style);
    TControl* b[3] = {Bloc(&panneau, 60, 20), Bloc(&panneau, 50, 30), Bloc(&panneau, 40, 10)};
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(b[i]->BoundsRect().TopLeft(), k.attendus[i]) << "style " << static_cast<int>(k.style) << ", bloc " << i;
  }
}

TEST(FlowPanel, SansRetourALaLigneEtAvecMarges) {
  TFlowPanel panneau(nullptr);
  panneau.SetBevelOuter(bvNone);
  panneau.SetBounds(0, 0, 100, 100);
  panneau.SetAutoWrap(false);
  TControl* a = Bloc(&panneau, 60, 20);
  TControl* b = Bloc(&panneau, 60, 20);
  EXPECT_EQ(b->Left(), 60) << "sans AutoWrap la ligne déborde";
  a->Margins().SetBounds(2, 3, 4, 5);
  a->SetAlignWithMargins(true);
  EXPECT_EQ(a->BoundsRect().TopLeft(), (TPoint{2, 3}));
  EXPECT_EQ(b->Left(), 66);
}

TEST(GridPanel, ColonnesAbsoluesPourcentagesEtAutomatiques) {
  TGridPanel grille(nullptr);
  grille.SetBevelOuter(bvNone);
  grille.SetBounds(0, 0, 300, 100);
  grille.ColumnCollection() = {{ssAbsolute, 50}, {ssPercent, 25}, {ssPercent, 75}, {ssAuto, 0}};
  grille.RowCollection() = {{ssPercent, 100}};
  TControl* cellules[4];
  for (int i = 0; i < 4; ++i) cellules[i] = Bloc(&grille, 30 + i, 10);
  grille.UpdateGrid();
  // 300 - 50 (absolute) - 33 (the auto column's control) = 217, shared 1:3.
  EXPECT_EQ(grille.ColumnWidths(), (std::vector<int>{50, 54, 163, 33}));
  EXPECT_EQ(grille.RowHeights(), (std::vector<int>{100}));
  // Default anchors: the top-left corner of the cell.
  EXPECT_EQ(cellules[1]->BoundsRect().TopLeft(), (TPoint{50, 0}));
  // No anchors: centred; both sides: stretched; alClient: the whole cell.
  cellules[1]->SetAnchors(TAnchors{});
  EXPECT_EQ(cellules[1]->BoundsRect(), TRect::Bounds(50 + (54 - 31) / 2, 45, 31, 10));
  cellules[2]->SetAnchors(TAnchors{akLeft, akRight, akTop});
  EXPECT_EQ(cellules[2]->BoundsRect(), TRect::Bounds(104, 0, 163, 10));
  cellules[0]->SetAlign(alClient);
  EXPECT_EQ(cellules[0]->BoundsRect(), TRect::Bounds(0, 0, 50, 100));
}

TEST(GridPanel, ExtensionEtFusionDeCellules) {
  TGridPanel grille(nullptr);
  grille.SetBevelOuter(bvNone);
  grille.SetBounds(0, 0, 200, 200);
  TControl* b[5];
  for (int i = 0; i < 5; ++i) b[i] = Bloc(&grille, 10, 10);
  EXPECT_EQ(grille.RowCollection().size(), 3u) << "une ligne ajoutée pour le cinquième contrôle";
  EXPECT_EQ(grille.ControlAt(0, 2), b[4]);
  grille.SetControlCell(b[4], 0, 2, 2, 1);
  b[4]->SetAlign(alClient);
  EXPECT_EQ(b[4]->Width(), 200) << "la cellule couvre deux colonnes";
  EXPECT_EQ(nvtest::MessageLeve([&] { grille.SetControlCell(b[0], 5, 0); }), u"La cellule (5, 0) est hors de la grille");
  grille.SetExpandStyle(emFixedSize);
  delete b[3];
  Bloc(&grille, 10, 10);  // takes the freed cell
  EXPECT_THROW(Bloc(&grille, 10, 10), EInvalidOperation);
}

TEST(Splitter, RedimensionneSonVoisinDansLesLimites) {
  TForm fiche(nullptr);
  fiche.SetBounds(100, 100, 400, 200);
  auto* gauche = new TPanel(&fiche);
  gauche->SetParent(&fiche);
  gauche->SetBounds(0, 0, 100, 200);
  gauche->SetAlign(alLeft);
  auto* barre = new TSplitter(&fiche);
  barre->SetParent(&fiche);
  barre->SetLeft(150);
  barre->SetResizeStyle(rsUpdate);
  auto* reste = new TPanel(&fiche);
  reste->SetParent(&fiche);
  reste->SetAlign(alClient);
  fiche.Show();
  Pomper();
  ASSERT_EQ(barre->Left(), 100);
  ASSERT_EQ(barre->FindControl(), gauche);
  int deplacements = 0;
  struct Compte {
    int& n;
    void OnMoved(TObject*) { ++n; }
  } compte{deplacements};
  barre->OnMoved = TNotifyEvent(&compte, &Compte::OnMoved);
  essai_forms::Glisser(barre, 1, 50, 41, 50);
  EXPECT_EQ(gauche->Width(), 140);
  EXPECT_EQ(barre->Left(), 140);
  EXPECT_EQ(reste->Left(), 143);
  EXPECT_EQ(deplacements, 1);
  // Not below MinSize, nor leaving less than MinSize beside.
  essai_forms::Glisser(barre, 1, 50, -200, 50);
  EXPECT_EQ(gauche->Width(), 30);
  essai_forms::Glisser(barre, 1, 50, 350, 50);
  EXPECT_EQ(gauche->Width(), 400 - 3 - 30);
  // The other styles resize once, on release.
  barre->SetResizeStyle(rsPattern);
  barre->SetLeft(gauche->Width());
  essai_forms::Glisser(barre, 1, 50, -100, 50);
  EXPECT_EQ(gauche->Width(), 367 - 101);
}

// A panel's border: none by default; bsSingle takes a one-pixel line in the
// window-frame colour from the client area, around the bevels.
TEST(Panel, LaBordureSimpleEntoureLaZoneClient) {
  TForm fiche(nullptr);
  fiche.SetBounds(60, 60, 300, 200);
  auto* panneau = new TPanel(&fiche);
  panneau->SetParent(&fiche);
  panneau->SetBounds(10, 10, 100, 60);
  panneau->SetBevelOuter(bvNone);
  panneau->SetColor(clWhite);
  auto* enfant = new TPanel(&fiche);
  enfant->SetParent(panneau);
  enfant->SetAlign(alClient);
  enfant->SetBevelOuter(bvNone);
  enfant->SetColor(clLime);
  fiche.Show();
  Pomper();
  EXPECT_EQ(panneau->BorderStyle(), bsNone);
  EXPECT_EQ(enfant->BoundsRect(), TRect::Bounds(0, 0, 100, 60));
  panneau->SetBorderStyle(bsSingle);
  Pomper();
  EXPECT_EQ(panneau->ClientRect(), TRect::Bounds(0, 0, 98, 58));
  EXPECT_EQ(enfant->BoundsRect(), TRect::Bounds(0, 0, 98, 58));
  const auto rgb = [](QRgb p) {
    return RGB(static_cast<uint8_t>(qRed(p)), static_cast<uint8_t>(qGreen(p)), static_cast<uint8_t>(qBlue(p)));
  };
  const QImage image = qt::Capture(panneau);
  EXPECT_EQ(rgb(image.pixel(0, 0)), ColorToRGB(clWindowFrame));
  EXPECT_EQ(rgb(image.pixel(99, 30)), ColorToRGB(clWindowFrame));
  EXPECT_EQ(rgb(image.pixel(1, 1)), clLime);
  // Back to none: the child fills the panel again.
  panneau->SetBorderStyle(bsNone);
  Pomper();
  EXPECT_EQ(enfant->BoundsRect(), TRect::Bounds(0, 0, 100, 60));
}
