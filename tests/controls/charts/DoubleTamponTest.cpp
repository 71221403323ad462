// The double-buffered control: its buffer drawn once and copied on paints,
// the delayed redraw after resizes, batches of updates, drawn controls
// highlighted on the window and erased by copying the buffer back, a
// metafile canvas, and the screenshot of a sample control.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWindow>
#include <cmath>

#include "controls/charts/NVDoubleBufferedCtrl.h"
#include "platform/forms/Forms.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Avancer;
using essai_forms::Pomper;

namespace {

// A drawn control: a grey square, yellow while hot.
class Pastille : public TDrawControl {
 public:
  using TDrawControl::TDrawControl;
  void Paint() override {
    TCanvas* c = GetDrawCanvas();
    if (!c) return;
    c->Brush().Color = IsHot() ? clYellow : clGray;
    c->Brush().Style = bsSolid;
    c->FillRect(GetBoundsRect());
  }
  int AutoWidth() override { return 20; }
};

// A sample control: a background, a pie in three parts, a frame, a line,
// and two drawn controls; it journals its paints and rebuilds.
class Echantillon : public TNVDoubleBufferedCtrl {
 public:
  explicit Echantillon(TComponent* owner, bool gdiPlus = true) : TNVDoubleBufferedCtrl(owner), gdiPlus_(gdiPlus) {
    SetColor(clWhite);
    for (int i = 0; i < 2; ++i) {
      auto* p = CreerDrawControl<Pastille>(this, &Buffer().Canvas(), &Canvas(), false, crDefault);
      p->SetWidth(20);
      p->SetHeight(20);
      AddDrawControl(p);
      pastilles[i] = p;
    }
  }
  void WndProc(TMessage& m) override {
    if (m.Msg == WM_PAINT) journal.push_back(m.Msg);
    TNVDoubleBufferedCtrl::WndProc(m);
  }
  void DrawContent(int width, int height) override {
    TNVDoubleBufferedCtrl::DrawContent(width, height);
    ++dessins;
    if (gdiPlus_ && !IsMetafileCanvas()) NewGPGraphics();
    TCanvas* c = GetDrawCanvas();
    c->Pen().Color = clBlack;
    const TRect disque{10, 10, 110, 110};
    Part(disque, 0, 120, RGB(0x4F, 0x81, 0xBD));
    Part(disque, 120, 150, RGB(0xC0, 0x50, 0x4D));
    Part(disque, 270, 90, RGB(0x9B, 0xBB, 0x59));
    FrameRectColor(TRect{0, 0, width, height}, clGray);
    MoveTo(120, 100);
    LineTo(190, 20);
    for (int i = 0; i < 2; ++i) {
      pastilles[i]->SetBounds(130 + 30 * i, 140, 20, 20);
      pastilles[i]->SetVisible(true);
    }
  }
  // A part of the pie from `start`, clockwise by `sweep` degrees: the
  // angles for antialiased drawing, the radials for the plain canvas
  // (counter-clockwise from the end to the start).
  void Part(const TRect& r, double start, double sweep, TColor couleur) {
    const double cx = (r.Left + r.Right) / 2.0, cy = (r.Top + r.Bottom) / 2.0, rayon = r.Width();
    auto radiale = [&](double degres) {
      const double a = degres * 3.14159265358979 / 180;
      return TPoint{static_cast<int>(std::lround(cx + rayon * std::cos(a))), static_cast<int>(std::lround(cy + rayon * std::sin(a)))};
    };
    GetDrawCanvas()->Brush().Color = couleur;
    Pie(r, radiale(start + sweep), radiale(start), start, sweep, 0, 53);
  }
  Pastille* pastilles[2];
  essai_forms::Journal journal;
  int dessins = 0;

 private:
  bool gdiPlus_;
};

struct Scene {
  TForm fiche{nullptr};
  Echantillon* controle;
  explicit Scene(bool gdiPlus = true) {
    fiche.SetBounds(50, 50, 260, 240);
    fiche.SetColor(clWhite);
    controle = new Echantillon(&fiche, gdiPlus);
    controle->SetBounds(10, 10, 200, 200);
    controle->SetParent(&fiche);
    fiche.Show();
    Pomper();
  }
  TColor Ecran(int x, int y) {
    const QRgb p = qt::Capture(&fiche).pixel(x, y);
    return RGB(static_cast<uint8_t>(qRed(p)), static_cast<uint8_t>(qGreen(p)), static_cast<uint8_t>(qBlue(p)));
  }
  void Survoler(int x, int y) {
    QWindow* w = qt::WindowOf(&fiche);
    const TPoint p = controle->ClientToScreen({x, y});
    QTest::mouseMove(w, w->mapFromGlobal(QPoint(p.X, p.Y)));
    Pomper();
  }
};

}  // namespace

TEST(DoubleTampon, LePremierPaintRendPretEtDessineUneFois) {
  Scene s;
  EXPECT_TRUE(s.controle->Ready());
  EXPECT_TRUE(s.controle->FirstPaintDone());
  EXPECT_EQ(s.controle->dessins, 1);
  EXPECT_EQ(s.controle->BufferRect(), (TRect{0, 0, 200, 200}));
  EXPECT_EQ(s.controle->Buffer().PixelFormat(), pf32bit);
  // A paint of the window (its pixels invalid, the buffer not stale) only copies the buffer.
  s.controle->InvalidateRect(s.controle->ClientRect());
  Pomper();
  EXPECT_EQ(s.controle->dessins, 1);
  // The form library's invalidation marks the buffer stale.
  s.controle->Invalidate();
  Pomper();
  EXPECT_EQ(s.controle->dessins, 2);
  s.controle->Redraw();
  Pomper();
  EXPECT_EQ(s.controle->dessins, 3);
}

TEST(DoubleTampon, UnControleDessineSurLeCanevasDeFenetreSeVoitEtLaCopieDuTamponLEfface) {
  Scene s;
  // The pointer away from the drawn controls first: a test before may have
  // left it on the first one, and a move to where the pointer already is
  // never reaches the window.
  s.Survoler(5, 5);
  s.controle->journal.clear();
  const int x = 10 + 135, y = 10 + 145;
  EXPECT_EQ(s.Ecran(x, y), clGray);
  // Hot: painted on the window canvas outside any paint.
  s.Survoler(135, 145);
  EXPECT_EQ(s.controle->HotControl(), s.controle->pastilles[0]);
  EXPECT_EQ(s.Ecran(x, y), clYellow);
  EXPECT_EQ(s.controle->Buffer().Canvas().Pixel(135, 145), clGray);
  // To the other one: the buffer copied back first, then the new highlight.
  s.Survoler(165, 145);
  EXPECT_EQ(s.Ecran(x, y), clGray);
  EXPECT_EQ(s.Ecran(10 + 165, y), clYellow);
  // Away: CopyBufferToScreen removes it.
  s.Survoler(5, 5);
  EXPECT_EQ(s.controle->HotControl(), nullptr);
  EXPECT_EQ(s.Ecran(10 + 165, y), clGray);
  EXPECT_TRUE(s.controle->journal.empty()) << "aucun WM_PAINT";
}

TEST(DoubleTampon, LeBoutonDroitNeClicquePasLesControlesDessines) {
  Scene s;
  struct Compteur {
    int n = 0;
    void Clic(TObject*) { ++n; }
  } clics;
  s.controle->pastilles[0]->SetOnClick(TNotifyEvent(&clics, &Compteur::Clic));
  essai_forms::Cliquer(s.controle, 135, 145, Qt::RightButton);
  EXPECT_EQ(clics.n, 0);
  EXPECT_FALSE(s.controle->pastilles[0]->IsMouseDown());
  essai_forms::Cliquer(s.controle, 135, 145);
  EXPECT_EQ(clics.n, 1);
}

TEST(DoubleTampon, RedimensionnerGardeLAncienneImageJusquA100MsApresLeDernierChangement) {
  Scene s;
  const int avant = s.controle->dessins;
  for (int i = 1; i <= 5; ++i) {
    s.controle->SetBounds(10, 10, 200 - 10 * i, 200);
    Avancer(50);
    EXPECT_TRUE(s.controle->ResizeTimerRunning());
  }
  EXPECT_EQ(s.controle->dessins, avant);
  EXPECT_EQ(s.controle->BufferRect().Width(), 200);  // the old image
  Avancer(100);
  EXPECT_EQ(s.controle->dessins, avant + 1);
  EXPECT_EQ(s.controle->BufferRect().Width(), 150);
  EXPECT_FALSE(s.controle->ResizeTimerRunning());
  Avancer(500);
  EXPECT_EQ(s.controle->dessins, avant + 1);
}

TEST(DoubleTampon, InvalidateAvantLePremierPaintOuDansUnLotNeRedessinePas) {
  TForm fiche(nullptr);
  auto* c = new Echantillon(&fiche);
  c->SetParent(&fiche);
  c->Invalidate();
  EXPECT_FALSE(c->Ready());
  fiche.Show();
  Pomper();
  EXPECT_EQ(c->dessins, 1);
  struct Fin {
    int n = 0;
    void Fini() { ++n; }
  } fin;
  c->OnEndUpdate = TUpdatePrc(&fin, &Fin::Fini);
  c->BeginUpdate();
  c->BeginUpdate();
  c->Repaint();
  c->Invalidate();
  Pomper();
  EXPECT_EQ(c->dessins, 1);
  c->EndUpdate();
  Pomper();
  EXPECT_EQ(c->dessins, 1);
  EXPECT_EQ(fin.n, 0);
  c->EndUpdate();
  EXPECT_EQ(fin.n, 1);
  Pomper();
  EXPECT_EQ(c->dessins, 2);
  c->EndUpdate();  // without BeginUpdate: nothing
  EXPECT_EQ(fin.n, 1);
}

TEST(DoubleTampon, SurUnCanevasDeMetafichierLeDessinEstSimpleEtLeTamponGardeSaTaille) {
  class CanevasMetafichier : public TCanvas {
   public:
    bool IsMetafileCanvas() const override { return true; }
  };
  Scene s;
  CanevasMetafichier meta;
  TBitmap page(300, 300);
  meta.SetHandle(page.Canvas().Handle());
  s.controle->SetExternalCanvas(&meta);
  EXPECT_TRUE(s.controle->IsGdiOnly());
  EXPECT_FALSE(s.controle->UseGdiPlus());
  s.controle->DrawContent(300, 300);
  EXPECT_EQ(s.controle->Buffer().Width(), 200);
  EXPECT_EQ(s.controle->BufferRect(), (TRect{0, 0, 300, 300}));
  EXPECT_EQ(page.Canvas().Pixel(90, 80), RGB(0x4F, 0x81, 0xBD)) << "drawn on the metafile's canvas";
  EXPECT_EQ(page.Canvas().Pixel(80, 25), RGB(0x9B, 0xBB, 0x59));
  EXPECT_EQ(page.Canvas().Pixel(30, 60), RGB(0xC0, 0x50, 0x4D));
  meta.SetHandle(0);
  s.controle->SetExternalCanvas(nullptr);
}

TEST(DoubleTampon, LaCaptureDUnControleEchantillonEstConformeALaReference) {
  Scene s;
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(s.controle), "double-tampon"));
  // Plain drawing: the same shapes without antialiasing, drawn controls not painted.
  Scene simple(false);
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(simple.controle), "double-tampon-simple"));
}
