// The drawn controls' base: visibility, painting on the host's canvases,
// presses and clicks, hints, widths, positions and cursors.
#include <gtest/gtest.h>

#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/drawncontrols/NVDrawControls.h"
#include "platform/forms/graphics/Bitmap.h"

using namespace forms;

namespace {

// A drawn control that counts its paints and fills its bounds on the canvas it draws on.
class ControleDessine : public TDrawControl {
 public:
  using TDrawControl::TDrawControl;
  void Paint() override {
    ++peintures;
    dernierCanevas = GetDrawCanvas();
    if (TCanvas* c = GetDrawCanvas()) {
      c->Brush().Color = IsHot() ? clRed : clBlue;
      c->FillRect(GetBoundsRect());
    }
  }
  int AutoWidth() override { return 33; }
  int peintures = 0;
  TCanvas* dernierCanevas = nullptr;
};

struct Clics {
  int n = 0;
  void Clic(TObject*) { ++n; }
  double Echelle(TObject*) { return 1.5; }
  bool Refuser(TObject*) { return false; }
};

struct Hote {
  TBitmap tampon{100, 50};
  TBitmap fenetre{100, 50};
  ControleDessine* c;
  explicit Hote(bool direct = false) {
    c = CreerDrawControl<ControleDessine>(nullptr, &tampon.Canvas(), &fenetre.Canvas(), direct, 25);
    c->SetWidth(20);
    c->SetHeight(10);
  }
  ~Hote() { c->Free(); }
};

}  // namespace

TEST(DrawControl, UnNouveauControleEstInvisibleJusquaSetVisible) {
  Hote h;
  EXPECT_FALSE(h.c->GetVisible());
  EXPECT_FALSE(h.c->PtInControl({5, 5}));
  h.c->SetHot(true, TSize{7, 13});
  EXPECT_EQ(h.c->peintures, 0);
  EXPECT_EQ(h.c->CharSize(), (TSize{7, 13}));
  h.c->SetVisible(true);
  EXPECT_TRUE(h.c->PtInControl({5, 5}));
  EXPECT_FALSE(h.c->PtInControl({20, 5}));
  // Hot: painted on the window canvas; not hot: on the buffer's.
  h.c->SetHot(true, h.c->CharSize());
  EXPECT_EQ(h.c->dernierCanevas, &h.fenetre.Canvas());
  h.c->SetHot(false, h.c->CharSize());
  EXPECT_EQ(h.c->dernierCanevas, &h.tampon.Canvas());
  // Direct: always on the window canvas.
  Hote d(true);
  d.c->SetVisible(true);
  d.c->SetHot(false, d.c->CharSize());
  EXPECT_EQ(d.c->dernierCanevas, &d.fenetre.Canvas());
}

TEST(DrawControl, LaMemeLegendeNeRedessinePasEtRepaintPeintLeFond) {
  Hote h;
  h.c->SetVisible(true);
  h.c->SetCaption(u"Titre");
  const int apres = h.c->peintures;
  EXPECT_EQ(apres, 1);
  h.c->SetCaption(u"Titre");
  EXPECT_EQ(h.c->peintures, apres);
  // The background: the client colour, else the controls' default background.
  h.c->SetColors(TCtrlColors::CreateMulti(clNone, clNone, clNone));
  h.c->Repaint();
  EXPECT_EQ(h.c->peintures, apres + 1);
  Clics refus;
  h.c->OnCanPaint = TDrawControl::TCanPaintEvent(&refus, &Clics::Refuser);
  h.c->Repaint();
  EXPECT_EQ(h.c->peintures, apres + 1);
}

TEST(DrawControl, PressionsEtClics) {
  Hote h;
  h.c->SetVisible(true);
  Clics clics;
  h.c->SetOnClick(TNotifyEvent(&clics, &Clics::Clic));
  // A click without a press fires nothing.
  h.c->Click(5, 5);
  EXPECT_EQ(clics.n, 0);
  h.c->MouseDown(8, 5, 6);
  EXPECT_TRUE(h.c->IsMouseDown());
  EXPECT_EQ(h.c->MouseDownPoint(), (TPoint{5, 6}));
  h.c->Click(5, 6);
  EXPECT_EQ(clics.n, 1);
  EXPECT_FALSE(h.c->IsMouseDown());
  EXPECT_EQ(h.c->MouseDownPoint(), (TPoint{-1, -1}));
  // Disabled: a press resets, a click fires nothing.
  h.c->SetEnabled(false);
  h.c->MouseDown(8, 5, 6);
  EXPECT_FALSE(h.c->IsMouseDown());
  EXPECT_EQ(h.c->MouseDownPoint(), (TPoint{-1, -1}));
  h.c->Click(5, 6);
  EXPECT_EQ(clics.n, 1);
  EXPECT_EQ(h.c->GetCursor(), crDefault);
  h.c->SetEnabled(true);
  EXPECT_EQ(h.c->GetCursor(), 25);
  // Held pressed from outside: painted hot.
  h.c->BeginPressLock();
  EXPECT_TRUE(h.c->IsHot());
  h.c->EndPressLock();
  EXPECT_FALSE(h.c->IsHot());
}

TEST(DrawControl, LIndicationEtLaLegendeCoupee) {
  Hote h;
  h.c->SetVisible(true);
  h.c->SetCaption(u"Une légende assez longue");
  // The caption rectangle is emptied at each SetHot: the caption is wider than nothing.
  EXPECT_EQ(h.c->GetHintAt(0, 0), u"Une légende assez longue");
  h.c->SetHint(u"Aide");
  EXPECT_EQ(h.c->GetHintAt(0, 0), u"Aide");
}

TEST(DrawControl, LargeursPositionsEtEchelle) {
  Hote h;
  EXPECT_EQ(h.c->GetWidth(), 33);  // automatic
  h.c->SetFixedWidth(40);
  Clics echelle;
  h.c->OnGetScale = TDrawControl::TGetScaleEvent(&echelle, &Clics::Echelle);
  EXPECT_EQ(h.c->GetWidth(), 60);
  h.c->SetFixedWidth(0);
  EXPECT_EQ(h.c->GetWidth(), 33);  // AutoWidth, not scaled
  h.c->SetWidth(0);
  EXPECT_EQ(h.c->GetActualWidth(), 33);
  // SetPosition repaints a plain control, not a hot or direct one.
  h.c->SetWidth(20);
  h.c->SetVisible(true);
  const int avant = h.c->peintures;
  h.c->SetPosition({10, 10});
  EXPECT_EQ(h.c->peintures, avant + 1);
  EXPECT_EQ(h.c->GetBoundsRect(), (TRect{10, 10, 30, 20}));
  h.c->SetHot(true, h.c->CharSize());
  const int chaud = h.c->peintures;
  h.c->SetPosition({12, 10});
  EXPECT_EQ(h.c->peintures, chaud);
  h.c->SetOffset({100, 200});
  EXPECT_EQ(h.c->GetScreenOrigin(), (TPoint{112, 210}));
  EXPECT_EQ(h.c->GetDropDownPoint(), (TPoint{112, 220}));
  // Painted elsewhere, then back in place.
  h.c->PaintAt({50, 30}, false);
  EXPECT_EQ(h.c->GetPosition(), (TPoint{12, 10}));
  // The background colour follows the host canvas under it until fixed.
  h.tampon.Canvas().Brush().Color = clYellow;
  h.c->SetHot(false, h.c->CharSize());
  EXPECT_TRUE(h.c->UsesCanvas(&h.tampon.Canvas()));
}

TEST(DrawControl, PrepareCanvasPrendLaPoliceEtLesCouleurs) {
  Hote h;
  h.c->SetColors(TCtrlColors::CreateMulti(clNone, clBlack, clRed));
  h.c->PrepareCanvas();
  TCanvas& c = h.tampon.Canvas();
  EXPECT_EQ(c.Font().Name(), u"Arial");
  EXPECT_EQ(c.Brush().Color, clBlack);
  EXPECT_EQ(c.Font().Color(), 0xFFFFFF);  // the contrast of the background
  EXPECT_EQ(c.Pen().Color, clRed);
  EXPECT_EQ(h.c->GetTextColor(true), CouleurTexte(true));
}
