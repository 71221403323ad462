// The alignment engine: bands by group and position, margins and padding,
// ties, anchors and constraints when the parent is resized, AutoSize and
// scaling. No window is needed: layout is the layer's own arithmetic.
#include <gtest/gtest.h>

#include <memory>

#include "platform/forms/Controls.h"
#include "platform/forms/ExtCtrls.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;

namespace {

struct Parent {
  Parent(int w = 200, int h = 100) : p(new TWinControl(nullptr)) { p->SetBounds(0, 0, w, h); }
  ~Parent() { delete p; }
  TControl* Child(int l, int t, int w, int h) {
    auto* c = new TControl(p);
    c->SetBounds(l, t, w, h);
    c->SetParent(p);
    return c;
  }
  TWinControl* p;
};

struct AlignCase {
  TAlign align;
  int margin;   // AlignWithMargins with this margin on every side (0: off)
  int padding;  // the parent's padding on every side
  TRect expected;
};

// A 50 x 30 child at (10, 10) in a 200 x 100 parent.
const AlignCase kAlignCases[] = {
    {alTop, 0, 0, {0, 0, 200, 30}},        {alTop, 3, 0, {3, 3, 197, 33}},
    {alTop, 0, 5, {5, 5, 195, 35}},        {alTop, 3, 5, {8, 8, 192, 38}},
    {alBottom, 0, 0, {0, 70, 200, 100}},   {alBottom, 3, 0, {3, 67, 197, 97}},
    {alBottom, 0, 5, {5, 65, 195, 95}},    {alBottom, 3, 5, {8, 62, 192, 92}},
    {alLeft, 0, 0, {0, 0, 50, 100}},       {alLeft, 3, 0, {3, 3, 53, 97}},
    {alLeft, 0, 5, {5, 5, 55, 95}},        {alLeft, 3, 5, {8, 8, 58, 92}},
    {alRight, 0, 0, {150, 0, 200, 100}},   {alRight, 3, 0, {147, 3, 197, 97}},
    {alRight, 0, 5, {145, 5, 195, 95}},    {alRight, 3, 5, {142, 8, 192, 92}},
    {alClient, 0, 0, {0, 0, 200, 100}},    {alClient, 3, 0, {3, 3, 197, 97}},
    {alClient, 0, 5, {5, 5, 195, 95}},     {alClient, 3, 5, {8, 8, 192, 92}},
};

}  // namespace

TEST(Alignement, CinqAlignementsAvecMargesEtRembourrage) {
  for (const AlignCase& k : kAlignCases) {
    Parent parent;
    parent.p->Padding().SetBounds(k.padding, k.padding, k.padding, k.padding);
    TControl* c = parent.Child(10, 10, 50, 30);
    if (k.margin) {
      c->Margins().SetBounds(k.margin, k.margin, k.margin, k.margin);
      c->SetAlignWithMargins(true);
    }
    c->SetAlign(k.align);
    EXPECT_EQ(c->BoundsRect(), k.expected) << "alignement " << static_cast<int>(k.align) << ", marge " << k.margin
                                           << ", rembourrage " << k.padding;
  }
}

TEST(Alignement, LesBandesSeCumulentDansLOrdreDesGroupes) {
  Parent parent(300, 200);
  TControl* client = parent.Child(0, 0, 10, 10);
  client->SetAlign(alClient);
  TControl* right = parent.Child(0, 0, 40, 10);
  right->SetAlign(alRight);
  TControl* left = parent.Child(0, 0, 30, 10);
  left->SetAlign(alLeft);
  TControl* bottom = parent.Child(0, 0, 10, 25);
  bottom->SetAlign(alBottom);
  TControl* top = parent.Child(0, 0, 10, 20);
  top->SetAlign(alTop);
  EXPECT_EQ(top->BoundsRect(), (TRect{0, 0, 300, 20}));
  EXPECT_EQ(bottom->BoundsRect(), (TRect{0, 175, 300, 200}));
  EXPECT_EQ(left->BoundsRect(), (TRect{0, 20, 30, 175}));
  EXPECT_EQ(right->BoundsRect(), (TRect{260, 20, 300, 175}));
  EXPECT_EQ(client->BoundsRect(), (TRect{30, 20, 260, 175}));
  // A hidden control gives its band back.
  top->SetVisible(false);
  EXPECT_EQ(client->BoundsRect(), (TRect{30, 0, 260, 175}));
}

// Moving an aligned control to the position of another puts it there: on
// equal positions the control that moved goes first; the others keep their
// order.
TEST(Alignement, EgalitesDePositionTrancheesEnFaveurDuControleDeplace) {
  struct TieCase {
    TAlign align;
    int moved;     // index of the control moved
    int position;  // its new Top (alTop/alBottom) or Left (alLeft/alRight)
    int expected[3];
  };
  // Three controls of extents 30, 20 and 10 stacked in that order.
  const TieCase cases[] = {
      {alTop, 2, 0, {10, 40, 0}},     // C to the top: C, A, B
      {alTop, 1, 0, {20, 0, 50}},     // B to the top: B, A, C
      {alLeft, 2, 0, {10, 40, 0}},
      {alBottom, 2, 90, {60, 40, 90}},  // C to the very bottom: C, A, B from the bottom
      {alRight, 2, 190, {160, 140, 190}},
  };
  for (const TieCase& k : cases) {
    Parent parent(200, 100);
    const int extents[3] = {30, 20, 10};
    TControl* c[3];
    for (int i = 0; i < 3; ++i) {
      const bool vertical = k.align == alTop || k.align == alBottom;
      c[i] = parent.Child(0, 0, vertical ? 10 : extents[i], vertical ? extents[i] : 10);
    }
    // Stack A, B, C from the edge.
    int pos = 0;
    for (int i = 0; i < 3; ++i) {
      if (k.align == alTop) c[i]->SetTop(pos);
      if (k.align == alLeft) c[i]->SetLeft(pos);
      if (k.align == alBottom) c[i]->SetTop(100 - pos - extents[i]);
      if (k.align == alRight) c[i]->SetLeft(200 - pos - extents[i]);
      pos += extents[i];
      c[i]->SetAlign(k.align);
    }
    if (k.align == alTop || k.align == alBottom)
      c[k.moved]->SetTop(k.position);
    else
      c[k.moved]->SetLeft(k.position);
    for (int i = 0; i < 3; ++i) {
      const int actual = (k.align == alTop || k.align == alBottom) ? c[i]->Top() : c[i]->Left();
      EXPECT_EQ(actual, k.expected[i]) << "alignement " << static_cast<int>(k.align) << ", contrôle " << i;
    }
  }
}

TEST(Alignement, SansControleDeclencheurLesEgalitesGardentLOrdreDeLaListe) {
  Parent parent;
  TControl* a = parent.Child(0, 0, 10, 10);
  TControl* b = parent.Child(0, 0, 10, 20);
  parent.p->DisableAlign();
  a->SetAlign(alTop);
  b->SetAlign(alTop);
  parent.p->EnableAlign();
  EXPECT_EQ(a->Top(), 0);
  EXPECT_EQ(b->Top(), 10);
}

TEST(Alignement, DisableAlignRegroupeLesRealignements) {
  Parent parent;
  int resizes = 0;
  TControl* a = parent.Child(0, 0, 10, 10);
  struct Compteur {
    int& n;
    void OnResize(TObject*) { ++n; }
  } compteur{resizes};
  a->OnResize = TNotifyEvent(&compteur, &Compteur::OnResize);
  parent.p->DisableAlign();
  a->SetAlign(alClient);
  EXPECT_EQ(a->Width(), 10) << "aucun réalignement tant que l'alignement est suspendu";
  parent.p->SetBounds(0, 0, 300, 150);
  parent.p->EnableAlign();
  EXPECT_EQ(a->BoundsRect(), (TRect{0, 0, 300, 150}));
  EXPECT_EQ(resizes, 1);
}

TEST(Ancres, RedimensionnementDuParent) {
  struct AnchorCase {
    TAnchors anchors;
    int maxW, maxH;
    TRect expected;
  };
  // A child at (20, 10) of 50 x 30 in a 200 x 100 parent resized to 300 x 160.
  const AnchorCase cases[] = {
      {TAnchors{akLeft, akTop}, 0, 0, TRect::Bounds(20, 10, 50, 30)},
      {TAnchors{akLeft, akTop, akRight}, 0, 0, TRect::Bounds(20, 10, 150, 30)},
      {TAnchors{akTop, akRight}, 0, 0, TRect::Bounds(120, 10, 50, 30)},
      {TAnchors{akLeft, akTop, akBottom}, 0, 0, TRect::Bounds(20, 10, 50, 90)},
      {TAnchors{akLeft, akBottom}, 0, 0, TRect::Bounds(20, 70, 50, 30)},
      {TAnchors{}, 0, 0, TRect::Bounds(43, 25, 50, 30)},  // the centre keeps its proportion
      {TAnchors{akLeft, akTop, akRight, akBottom}, 120, 50, TRect::Bounds(20, 10, 120, 50)},
  };
  for (const AnchorCase& k : cases) {
    Parent parent;
    TControl* c = parent.Child(20, 10, 50, 30);
    c->Constraints().SetMaxWidth(k.maxW);
    c->Constraints().SetMaxHeight(k.maxH);
    c->SetAnchors(k.anchors);
    parent.p->SetBounds(0, 0, 300, 160);
    EXPECT_EQ(c->BoundsRect(), k.expected) << "cas " << (&k - cases);
    // Back to the first size: back to the first bounds.
    parent.p->SetBounds(0, 0, 200, 100);
    EXPECT_EQ(c->BoundsRect(), TRect::Bounds(20, 10, 50, 30)) << "retour, cas " << (&k - cases);
  }
}

TEST(Contraintes, MinimumsMaximumsEtVeto) {
  Parent parent;
  TControl* c = parent.Child(0, 0, 50, 30);
  c->Constraints().SetMinWidth(40);
  c->Constraints().SetMaxHeight(60);
  c->SetBounds(0, 0, 10, 100);
  EXPECT_EQ(c->Width(), 40);
  EXPECT_EQ(c->Height(), 60);
  // An aligned control stays within its constraints; the band is what it took.
  c->Constraints().SetMaxWidth(80);
  c->SetAlign(alTop);
  EXPECT_EQ(c->BoundsRect(), (TRect{0, 0, 80, 60}));
  TControl* below = parent.Child(0, 70, 10, 10);
  below->SetAlign(alTop);
  EXPECT_EQ(below->Top(), 60) << "la bande suivante commence sous la hauteur prise";
  // At the bottom, a control kept smaller stays flush with the edge.
  c->Constraints().SetMaxHeight(25);
  c->SetAlign(alBottom);
  EXPECT_EQ(c->BoundsRect(), (TRect{0, 75, 80, 100}));
  // OnCanResize refuses a size: the bounds stay.
  struct Veto {
    void OnCanResize(TObject*, int&, int&, bool& resize) { resize = false; }
  } veto;
  c->SetAlign(alNone);
  c->OnCanResize = TCanResizeEvent(&veto, &Veto::OnCanResize);
  c->SetBounds(0, 0, 70, 50);
  EXPECT_EQ(c->Width(), 80);
  EXPECT_EQ(c->Height(), 25);
  EXPECT_EQ(c->Left(), 0) << "la position change, la taille refusée non";
}

TEST(AutoSize, UnPanneauSuitSonContenu) {
  std::unique_ptr<TPanel> panel(new TPanel(nullptr));
  panel->SetBevelOuter(bvNone);
  panel->SetBounds(0, 0, 300, 200);
  auto* first = new TPanel(panel.get());
  first->SetParent(panel.get());
  first->SetBounds(0, 0, 100, 20);
  first->SetAlign(alTop);
  auto* second = new TPanel(panel.get());
  second->SetParent(panel.get());
  second->SetBounds(0, 30, 100, 30);
  second->SetAlign(alTop);
  auto* free = new TPanel(panel.get());
  free->SetParent(panel.get());
  free->SetBounds(10, 60, 40, 15);
  panel->SetAutoSize(true);
  EXPECT_EQ(panel->Height(), 75) << "bandes 20 + 30, puis le contrôle libre jusqu'à 75";
  EXPECT_EQ(panel->Width(), 300);
  free->SetVisible(false);
  EXPECT_EQ(panel->Height(), 50);
  // Padding and bevels count around the content.
  panel->Padding().SetBounds(0, 4, 0, 6);
  EXPECT_EQ(panel->Height(), 60);
  panel->SetBevelOuter(bvRaised);
  EXPECT_EQ(panel->Height(), 62);
}

TEST(Echelle, ChangeScaleMetALEchelleBornesMargesContraintesEtPolices) {
  std::unique_ptr<TWinControl> parent(new TWinControl(nullptr));
  parent->SetBounds(0, 0, 200, 100);
  parent->Padding().SetBounds(4, 4, 4, 4);
  auto* child = new TControl(parent.get());
  child->SetParent(parent.get());
  child->SetBounds(10, 20, 50, 30);
  child->Margins().SetBounds(2, 2, 2, 2);
  child->Constraints().SetMaxWidth(100);
  child->SetParentFont(false);
  child->Font().SetHeight(-11);
  auto* follower = new TControl(parent.get());
  follower->SetParent(parent.get());
  parent->Font().SetHeight(-12);
  parent->ScaleForPPI(144);
  EXPECT_EQ(parent->BoundsRect(), (TRect{0, 0, 300, 150}));
  EXPECT_EQ(parent->Padding().Left(), 6);
  EXPECT_EQ(child->BoundsRect(), TRect::Bounds(15, 30, 75, 45));
  EXPECT_EQ(child->Margins().Top(), 3);
  EXPECT_EQ(child->Constraints().MaxWidth(), 150);
  EXPECT_EQ(child->Font().Height(), -17);  // -11 x 1.5 = -16.5, away from zero
  EXPECT_EQ(child->Font().PixelsPerInch(), 144);
  EXPECT_EQ(child->CurrentPPI(), 144);
  EXPECT_EQ(follower->Font().Height(), -18) << "une police héritée suit celle du parent";
  EXPECT_EQ(MulDiv(-11, 3, 2), -17);
  EXPECT_EQ(MulDiv(11, 3, 2), 17);
  EXPECT_EQ(MulDiv(5, 1, 0), -1);
}
