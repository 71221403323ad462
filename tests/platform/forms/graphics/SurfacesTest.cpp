// Retained window surfaces and update regions: a window canvas used outside
// a paint, the order of WM_PAINT, WM_ERASEBKGND and WM_NCPAINT, update
// regions gathered into one paint, the device contexts of windows.
#include <gtest/gtest.h>

#include <QImage>
#include <QWindow>

#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/Themes.h"
#include "platform/forms/WinApi.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Pomper;

namespace {

class ControleJournal : public TCustomControl {
 public:
  explicit ControleJournal(TComponent* owner) : TCustomControl(owner) {}
  void WndProc(TMessage& m) override {
    if (m.Msg == WM_PAINT || m.Msg == WM_ERASEBKGND || m.Msg == WM_NCPAINT) journal.push_back(m.Msg);
    TCustomControl::WndProc(m);
  }
  void SetOpaque() { SetControlStyle(ControlStyle() + TControlStyle{csOpaque}); }
  essai_forms::Journal journal;
  TRect dernierClip;
  TColor couleur = clSilver;

 protected:
  void Paint() override {
    dernierClip = Canvas().ClipRect();
    Canvas().Brush().Color = couleur;
    Canvas().FillRect(TRect{2, 2, ClientWidth() - 2, ClientHeight() - 2});
  }
};

// A shown form with one journal control at (20, 30), 100 x 60.
struct SceneSurfaces {
  TForm fiche{nullptr};
  ControleJournal* controle;
  SceneSurfaces() {
    fiche.SetBounds(100, 100, 300, 200);
    fiche.SetColor(clWhite);
    controle = new ControleJournal(&fiche);
    controle->SetBounds(20, 30, 100, 60);
    controle->SetColor(clYellow);
    controle->SetParent(&fiche);
    fiche.Show();
    Pomper();
    controle->journal.clear();
  }
  TColor Ecran(int x, int y) {
    const QRgb p = qt::Capture(&fiche).pixel(x, y);
    return RGB(static_cast<uint8_t>(qRed(p)), static_cast<uint8_t>(qGreen(p)), static_cast<uint8_t>(qBlue(p)));
  }
};

}  // namespace

TEST(Surfaces, UnDessinHorsDUnPaintSeVoitSansWmPaintJusquAuProchainPaint) {
  SceneSurfaces s;
  EXPECT_EQ(s.Ecran(25, 35), clSilver);
  EXPECT_EQ(s.Ecran(20, 30), clYellow);
  s.controle->Canvas().Brush().Color = clRed;
  s.controle->Canvas().FillRect(TRect{0, 0, 10, 10});
  EXPECT_EQ(s.Ecran(25, 35), clRed);
  EXPECT_EQ(s.Ecran(20, 30), clRed);
  Pomper();
  EXPECT_TRUE(s.controle->journal.empty());
  EXPECT_EQ(s.Ecran(25, 35), clRed);
  // An invalidation paints the window again: the drawing goes.
  s.controle->Invalidate();
  Pomper();
  EXPECT_EQ(s.controle->journal, (essai_forms::Journal{WM_PAINT, WM_ERASEBKGND}));
  EXPECT_EQ(s.Ecran(25, 35), clSilver);
  EXPECT_EQ(s.Ecran(20, 30), clYellow);
}

TEST(Surfaces, LesInvalidationsSeCumulentEnUnSeulPaintDecoupeALaRegion) {
  SceneSurfaces s;
  s.controle->InvalidateRect(TRect{10, 10, 20, 20});
  s.controle->InvalidateRect(TRect{50, 30, 60, 40});
  Pomper();
  EXPECT_EQ(s.controle->journal, (essai_forms::Journal{WM_PAINT, WM_ERASEBKGND}));
  EXPECT_EQ(s.controle->dernierClip, (TRect{10, 10, 60, 40}));
  // Drawing outside the region in the paint changes nothing on the screen.
  s.controle->journal.clear();
  s.controle->couleur = clBlue;
  s.controle->InvalidateRect(TRect{10, 10, 20, 20});
  Pomper();
  EXPECT_EQ(s.Ecran(20 + 15, 30 + 15), clBlue);
  EXPECT_EQ(s.Ecran(20 + 55, 30 + 35), clSilver);
}

TEST(Surfaces, UnControleOpaqueNEffacePasSonFondEtUpdatePeintTouteDeSuite) {
  SceneSurfaces s;
  s.controle->SetOpaque();
  s.controle->Invalidate();
  s.controle->Update();
  EXPECT_EQ(s.controle->journal, (essai_forms::Journal{WM_PAINT}));
  s.controle->journal.clear();
  Pomper();
  EXPECT_TRUE(s.controle->journal.empty());
  // A region validated before the loop comes: no paint.
  s.controle->Invalidate();
  s.controle->ValidateRect(nullptr);
  Pomper();
  EXPECT_TRUE(s.controle->journal.empty());
}

// A window covered whole by an opaque sibling is not painted by the loop
// (no surface is made for it); once uncovered, the paint Qt asks for takes
// the region kept invalid and the window shows whole, as it now paints.
TEST(Surfaces, UneFenetreCouverteNEstPeinteQuUneFoisDecouverte) {
  SceneSurfaces s;
  auto* cache = new TPanel(&s.fiche);
  cache->SetBounds(10, 20, 150, 100);
  cache->SetParent(&s.fiche);
  Pomper();
  s.controle->journal.clear();
  s.controle->couleur = clBlue;
  s.controle->Invalidate();
  Pomper();
  EXPECT_TRUE(s.controle->journal.empty());
  EXPECT_EQ(s.Ecran(25, 35), ColorToRGB(cache->Color()));
  cache->Hide();
  Pomper();
  EXPECT_EQ(s.controle->journal, (essai_forms::Journal{WM_PAINT, WM_ERASEBKGND}));
  EXPECT_EQ(s.Ecran(20 + 2, 30 + 2), clBlue);
  EXPECT_EQ(s.Ecran(20 + 97, 30 + 57), clBlue);
  EXPECT_EQ(s.Ecran(20, 30), clYellow);
  EXPECT_EQ(s.Ecran(20 + 99, 30 + 59), clYellow);
  // Partly covered, it is painted as before.
  cache->SetBounds(10, 20, 50, 100);
  cache->Show();
  Pomper();
  s.controle->journal.clear();
  s.controle->couleur = clGreen;
  s.controle->Invalidate();
  Pomper();
  EXPECT_EQ(s.controle->journal, (essai_forms::Journal{WM_PAINT, WM_ERASEBKGND}));
  EXPECT_EQ(s.Ecran(20 + 60, 30 + 30), clGreen);
}

// A form its controls cover whole is not painted by the loop (no surface for
// it); it is told once that its window's first frame is on the screen, which
// a grab of a hidden form is not.
TEST(Surfaces, UneFicheCouverteParSesControlesApprendSaPremiereImageSansEtrePeinte) {
  struct Fiche : TForm {
    using TForm::TForm;
    int peintures = 0;
    int premieresImages = 0;
    void Paint() override { ++peintures; }
    void FirstFramePainted() override { ++premieresImages; }
  };
  Fiche cachee(nullptr);
  cachee.SetBounds(10, 10, 120, 80);
  (void)qt::Capture(&cachee);
  EXPECT_EQ(cachee.premieresImages, 0);

  Fiche fiche(nullptr);
  fiche.SetBounds(10, 10, 200, 120);
  auto* panneau = new TPanel(&fiche);
  panneau->SetAlign(alClient);
  panneau->SetColor(clTeal);
  panneau->SetParent(&fiche);
  fiche.Show();
  Pomper();
  EXPECT_EQ(fiche.premieresImages, 1);
  EXPECT_EQ(fiche.peintures, 0);
  fiche.Invalidate();
  panneau->Invalidate();
  Pomper();
  EXPECT_EQ(fiche.premieresImages, 1);
  EXPECT_EQ(fiche.peintures, 0);
  EXPECT_EQ(qt::Capture(&fiche).pixel(100, 60), QColor(qt::MapColor(clTeal)).rgb());
  // Uncovered, it paints.
  panneau->SetAlign(alNone);
  panneau->SetBounds(0, 0, 50, 50);
  Pomper();
  EXPECT_GE(fiche.peintures, 1);
  EXPECT_EQ(qt::Capture(&fiche).pixel(100, 60), QColor(qt::MapColor(clBtnFace)).rgb());
}

TEST(Surfaces, LaBandeNonClienteEstPeinteParWmNcPaintAvantLePaint) {
  SceneSurfaces s;
  s.controle->SetBorderWidth(3);
  Pomper();
  ASSERT_FALSE(s.controle->journal.empty());
  EXPECT_EQ(s.controle->journal.front(), WM_PAINT);
  EXPECT_EQ(s.controle->journal[1], WM_NCPAINT);
  // The strip is in the control's colour; the client area starts inside it.
  EXPECT_EQ(s.Ecran(21, 31), clYellow);
  EXPECT_EQ(s.Ecran(20 + 3 + 2, 30 + 3 + 2), clSilver);
  EXPECT_EQ(s.controle->ClientRect(), (TRect{0, 0, 94, 54}));
  // An edit's frame is its non-client strip, in the theme's edit border.
  auto* edit = new TEdit(&s.fiche);
  edit->SetBounds(150, 30, 100, 21);
  edit->SetParent(&s.fiche);
  Pomper();
  EXPECT_EQ(s.Ecran(150, 30), ColorToRGB(StyleColor(scEditBorder)));
}

TEST(Surfaces, LesContextesDeFenetreEtLeursCapacites) {
  SceneSurfaces s;
  const HDC client = GetDC(s.controle->Handle());
  const HDC fenetre = GetWindowDC(s.controle->Handle());
  ASSERT_NE(client, 0u);
  EXPECT_EQ(GetDeviceCaps(client, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(client, HORZRES), 1920);
  EXPECT_EQ(GetDeviceCaps(client, VERTRES), 1080);
  EXPECT_EQ(GetDeviceCaps(client, BITSPIXEL), 32);
  TRect boite;
  EXPECT_EQ(GetClipBox(client, &boite), SIMPLEREGION);
  EXPECT_EQ(boite, (TRect{0, 0, 100, 60}));
  // Through the handle, with a canvas attached to it.
  TCanvas c;
  c.SetHandle(client);
  c.Brush().Color = clGreen;
  c.FillRect(TRect{0, 0, 5, 5});
  c.SetHandle(0);
  EXPECT_EQ(s.Ecran(22, 32), clGreen);
  EXPECT_EQ(SetBkMode(client, TRANSPARENT), OPAQUE);
  EXPECT_EQ(GetBkMode(client), TRANSPARENT);
  EXPECT_EQ(SetTextColor(client, 0x0000FF), ColorToRGB(clWindowText));
  EXPECT_EQ(GetTextColor(client), 0x0000FFu);
  EXPECT_EQ(SaveDC(client), 1);
  EXPECT_NE(IntersectClipRect(client, 0, 0, 10, 10), ERROR);
  GetClipBox(client, &boite);
  EXPECT_EQ(boite, (TRect{0, 0, 10, 10}));
  EXPECT_TRUE(RestoreDC(client, -1));
  // A font object selected into the context.
  LOGFONT lf;
  lf.lfHeight = -20;
  lf.lfWeight = FW_BOLD;
  lf.lfFaceName = u"Arial";
  const HFONT police = CreateFontIndirect(&lf);
  const HGDIOBJ ancienne = SelectObject(client, police);
  EXPECT_NE(ancienne, 0u);
  TEXTMETRIC tm;
  ASSERT_TRUE(GetTextMetrics(client, &tm));
  EXPECT_GT(tm.tmHeight, 20);
  SelectObject(client, ancienne);
  GetTextMetrics(client, &tm);
  EXPECT_EQ(tm.tmHeight, 13);
  DeleteObject(police);
  DeleteObject(ancienne);
  // The window context reaches the corner of the window.
  TCanvas w;
  w.SetHandle(fenetre);
  EXPECT_EQ(w.ClipRect(), (TRect{0, 0, 100, 60}));
  w.SetHandle(0);
  EXPECT_EQ(ReleaseDC(s.controle->Handle(), client), 1);
  EXPECT_EQ(ReleaseDC(s.controle->Handle(), fenetre), 1);
  EXPECT_EQ(ReleaseDC(s.controle->Handle(), client), 0);
  EXPECT_EQ(GetDC(0x7FFFFFF0), 0u);
  // The screen's measuring context has the screen's resolution.
  const HDC ecran = GetDC(0);
  EXPECT_EQ(GetDeviceCaps(ecran, LOGPIXELSY), 96);
  ReleaseDC(0, ecran);
}

// A Win32-shaped call gives a window context a canvas of its own, kept
// after the context is released until the next lookup forgets it: that
// canvas must not reach the released context any more (under the
// sanitizers, a use after free).
TEST(Surfaces, UnContexteLibereNeLaissePasSonCanevasLAtteindre) {
  SceneSurfaces s;
  const HDC premier = GetDC(s.controle->Handle());
  EXPECT_EQ(SaveDC(premier), 1);
  EXPECT_EQ(ReleaseDC(s.controle->Handle(), premier), 1);
  const HDC second = GetDC(s.controle->Handle());
  EXPECT_NE(second, premier);
  EXPECT_EQ(SaveDC(second), 1);
  EXPECT_TRUE(RestoreDC(second, -1));
  EXPECT_EQ(ReleaseDC(s.controle->Handle(), second), 1);
}

TEST(Surfaces, DesPixelsIndependantsCopiesSurUnContexte) {
  SceneSurfaces s;
  // Two rows of two 32-bit pixels, bottom-up: the first row in memory is the bottom one.
  const uint32_t pixels[4] = {0x000000FF, 0x000000FF, 0x00FF0000, 0x00FF0000};
  BITMAPINFO info;
  info.bmiHeader.biWidth = 2;
  info.bmiHeader.biHeight = 2;
  const HDC dc = GetDC(s.controle->Handle());
  SetStretchBltMode(dc, COLORONCOLOR);
  EXPECT_EQ(StretchDIBits(dc, 0, 0, 20, 20, 0, 0, 2, 2, pixels, &info, DIB_RGB_COLORS, SRCCOPY), 2);
  EXPECT_EQ(s.Ecran(20 + 5, 30 + 5), clRed);
  EXPECT_EQ(s.Ecran(20 + 5, 30 + 15), clBlue);
  ReleaseDC(s.controle->Handle(), dc);
}

TEST(Surfaces, UnControleGraphiqueDessineHorsPaintASaPlaceEtDansSesBornes) {
  SceneSurfaces s;
  class Graphique : public TGraphicControl {
   public:
    using TGraphicControl::TGraphicControl;
  };
  auto* g = new Graphique(&s.fiche);
  g->SetBounds(150, 100, 20, 10);
  g->SetParent(&s.fiche);
  Pomper();
  g->Canvas().Brush().Color = clBlack;
  g->Canvas().FillRect(TRect{-5, -5, 100, 100});
  EXPECT_EQ(s.Ecran(150, 100), clBlack);
  EXPECT_EQ(s.Ecran(169, 109), clBlack);
  EXPECT_EQ(s.Ecran(170, 110), clWhite);
  EXPECT_EQ(s.Ecran(149, 99), clWhite);
  // Moved: its canvas follows (a paint set its brush meanwhile).
  g->SetLeft(200);
  Pomper();
  g->Canvas().Brush().Color = clBlack;
  g->Canvas().FillRect(TRect{0, 0, 1, 1});
  EXPECT_EQ(s.Ecran(200, 100), clBlack);
}

TEST(Surfaces, UnAgrandissementGardeLImageEtPeintLaPartieNouvelle) {
  SceneSurfaces s;
  s.controle->Canvas().Brush().Color = clRed;
  s.controle->Canvas().FillRect(TRect{0, 0, 10, 10});
  s.controle->journal.clear();
  s.controle->SetBounds(20, 30, 150, 80);
  Pomper();
  EXPECT_EQ(s.controle->journal.front(), WM_PAINT);
  EXPECT_EQ(s.Ecran(20 + 140, 30 + 70), clSilver);
  // The canvas made before the resize reaches the new area (a paint set its brush meanwhile).
  s.controle->Canvas().Brush().Color = clRed;
  s.controle->Canvas().FillRect(TRect{140, 70, 141, 71});
  EXPECT_EQ(s.Ecran(20 + 140, 30 + 70), clRed);
}

TEST(Surfaces, UneFichePeintParOnPaintEtDessineSurSonCanevasHorsPaint) {
  struct Peintre {
    int n = 0;
    void Peindre(TObject* sender) {
      ++n;
      TCanvas& c = static_cast<TForm*>(sender)->Canvas();
      c.Brush().Color = clNavy;
      c.FillRect(TRect{0, 0, 10, 10});
    }
  } peintre;
  TForm fiche(nullptr);
  fiche.SetBounds(10, 10, 100, 80);
  fiche.OnPaint = TNotifyEvent(&peintre, &Peintre::Peindre);
  fiche.Show();
  Pomper();
  const int peintures = peintre.n;
  EXPECT_GE(peintures, 1);
  QImage image = qt::Capture(&fiche);
  EXPECT_EQ(image.pixel(5, 5), qRgb(0, 0, 128));
  EXPECT_EQ(image.pixel(50, 50), QColor(qt::MapColor(clBtnFace)).rgb());
  fiche.Canvas().Brush().Color = clRed;
  fiche.Canvas().FillRect(TRect{40, 40, 50, 50});
  image = qt::Capture(&fiche);
  EXPECT_EQ(image.pixel(45, 45), qRgb(255, 0, 0));
  EXPECT_EQ(peintre.n, peintures);
}
