/*
 * Renders a hint into a bitmap and paints the window from it. CalcHintRect measures the text,
 * draws it into FBitmap and keeps the size in FRectHint; ActivateHintData then places the window
 * at the pointer, and Paint copies the bitmap, so the calculation must come before the painting.
 * Texts that start with the HTML marker go through a replaceable layout object, the others through
 * plain text drawing. THintManager makes the application create these windows for its hints.
 */
#include "controls/hints/NVHint.h"

#include <algorithm>

#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/html/NVHTMLDocument.h"
#include "drawing/painting/NVDpiScaling.h"
#include "drawing/painting/NVDrawText.h"
#include "platform/forms/WinApi.h"
#include "platform/system/Threads.h"

using namespace forms;

namespace {

constexpr int kLargeurInfobulle = 450;
// The horizontal inner margin at 96 PPI.
constexpr int kMargeHorizontale96 = 3;

// A hint's HTML laid out and drawn by the HTML document, with the hint's
// font as default font, the theme's plain background and the horizontal
// inner margin as the document's margin.
class TMiseEnPageInfobulleDocument : public IMiseEnPageInfobulleHtml {
 public:
  // Sets the text, font, colours and margin before PrepareDocument, then runs a size-only draw on
  // a scratch canvas. The width returned is the one asked for, not the text's own; the height is
  // cut at AHauteurMax. Dessiner takes no text, so it draws the one given to the last Mesurer.
  TRect Mesurer(StringView AHtml, int ALargeur, int AHauteurMax, const TFont& APolice, TColor AFond,
                int AEspacement) override {
    FDocument.SetHTMLString(AHtml);
    FDocument.SetDefaultFont(APolice.Name(), APolice.Size(), APolice.Style());
    FDocument.OverrideFontColor = APolice.Color();
    FDocument.SetColorBack(AFond);
    FDocument.DocMargin = AEspacement;
    FDocument.PrepareDocument();
    TCanvas& c = ScreenScratchBitmap().Canvas();
    c.Font() = APolice;
    TypeDrawErrors erreurs;
    const TRect r = FDocument.Draw(&c, TRect{0, 0, ALargeur, std::max(1, AHauteurMax)},
                                   TypeDrawOptions{doCalcSize}, erreurs);
    return TRect{0, 0, ALargeur, std::min(AHauteurMax, r.Height())};
  }
  void Dessiner(TCanvas& ACanvas, const TRect& ARect) override {
    TypeDrawErrors erreurs;
    FDocument.Draw(&ACanvas, ARect, TypeDrawOptions{}, erreurs);
  }
  int Interligne() override { return FDocument.LineSpacingPx; }

 private:
  THtmlDocument FDocument;
};

TFabriqueMiseEnPageInfobulleHtml& Fabrique() {
  static TFabriqueMiseEnPageInfobulleHtml fabrique;
  return fabrique;
}

}  // namespace

// After the marker, a text going on with [300] and some HTML gives a width of 300 and that HTML
// without the bracket. Without the marker it returns false and leaves both outputs untouched.
bool AnalyserInfobulleHtml(StringView ATexte, String& AHtml, int& ALargeur, int ADefaut) {
  const StringView marqueur(kMarqueurHtmlInfobulle);
  if (ATexte.substr(0, marqueur.size()) != marqueur) return false;
  StringView reste = ATexte.substr(marqueur.size());
  ALargeur = ADefaut;
  if (!reste.empty() && reste[0] == u'[') {
    const size_t fin = reste.find(u']');
    int64_t n = 0;
    // The closing bracket's index allows one to nine digits: [300] has fin at 4. Anything else,
    // such as [] or [12a], is not a width and stays part of the HTML.
    bool chiffres = fin != StringView::npos && fin > 1 && fin <= 10;
    for (size_t i = 1; chiffres && i < fin; ++i) {
      if (reste[i] < u'0' || reste[i] > u'9') chiffres = false;
      else n = n * 10 + (reste[i] - u'0');
    }
    if (chiffres) {
      // 0 asks for no particular width.
      if (n > 0) ALargeur = static_cast<int>(std::min<int64_t>(n, 16384));
      // The bracket is dropped for [0] too, which keeps the default width.
      reste = reste.substr(fin + 1);
    }
  }
  AHtml = String(reste);
  return true;
}

void DefinirFabriqueMiseEnPageInfobulleHtml(TFabriqueMiseEnPageInfobulleHtml AFabrique) {
  Fabrique() = std::move(AFabrique);
}

std::unique_ptr<IMiseEnPageInfobulleHtml> CreerMiseEnPageInfobulleHtml() {
  // The factory is asked when a hint window is constructed, so a new factory does not reach the
  // windows that exist already.
  if (Fabrique()) return Fabrique()();
  return std::make_unique<TMiseEnPageInfobulleDocument>();
}

TNVHintCommun::TNVHintCommun(TComponent* AOwner) : THintWindow(AOwner), FBitmap(1, 1, pf32bit) {
  SetColor(clWhite);
  FMiseEnPage = CreerMiseEnPageInfobulleHtml();
}

TNVHintCommun::~TNVHintCommun() = default;

TRect TNVHintCommun::CalcHintRect(int AMaxWidth, StringView AHint, void* /*AData*/) {
  TCustomForm* active = Screen()->ActiveForm();
  // Without an active form the hint is empty, and the bitmap keeps its former contents.
  if (!active) return FRectHint = TRect{};
  const int margeH = ScaleToScreenPPI(kMargeHorizontale96), margeV = ScaleToScreenPPI(1);
  TCanvas& c = FBitmap.Canvas();
  c.Font().SetName(Screen()->HintFont().Name());
  InitFont(&c.Font(), TFontStyles{}, 8, CouleurTexte(true));
  // Set after InitFont, so that the hint font's name is the one that remains.
  c.Font().SetName(Screen()->HintFont().Name());
  // The HTML engine scales the default font and spacing to the screen's
  // density as it does the HTML's own sizes: it gets them as at 96 PPI.
  const TFont police96 = c.Font();
  // Only the canvas font is scaled, after the copy was taken: at 144 PPI a height of -12 becomes
  // -18.
  c.Font().SetHeight(MulDiv(c.Font().Height(), CurrentScreenPPI(), 96));

  String html;
  int largeur = 0;
  if (AnalyserInfobulleHtml(AHint, html, largeur, kLargeurInfobulle)) {
    largeur = ScaleToScreenPPI(largeur);
    // The HTML is measured again only when it changes or no measure is kept. For the same text, a
    // bitmap still of the hint's size is reused as drawn; otherwise it is redrawn from the kept
    // measure.
    if (html != FHtmlCourant || FRectMesure.IsEmpty()) {
      FHtmlCourant = html;
      TMonitor* moniteur = active->Monitor();
      const int hauteur = (moniteur ? moniteur->WorkareaRect() : Screen()->WorkAreaRect()).Height();
      FRectMesure = FMiseEnPage->Mesurer(html, largeur, hauteur, police96, clWhite, kMargeHorizontale96);
    } else if (FBitmap.Width() == FRectHint.Width() && FBitmap.Height() == FRectHint.Height()) {
      return FRectHint;
    }
    FRectHint = FRectMesure;
    FBitmap.SetSize(std::max(1, FRectHint.Width()), std::max(1, FRectHint.Height()));
    c.Brush().Color = clWhite;
    c.Brush().Style = bsSolid;
    c.FillRect(TRect{0, 0, FBitmap.Width(), FBitmap.Height()});
    FMiseEnPage->Dessiner(c, FRectHint);
    // One line spacing is taken off the bottom after the drawing, so the bitmap is first sized to
    // the full measure and then cut. FRectMesure keeps the full height for a later redraw.
    FRectHint.Bottom -= FMiseEnPage->Interligne();
    FBitmap.SetSize(std::max(1, FRectHint.Width()), std::max(1, FRectHint.Height()));
    return FRectHint;
  }

  // A plain hint forgets the HTML state, because it overwrites the bitmap: the next HTML hint is
  // then measured and drawn again, even with the same text as before.
  FHtmlCourant.clear();
  FRectMesure = TRect{};
  // An AMaxWidth of 0 or less sets no limit of its own, which leaves the scaled 450.
  const int largeurMax = std::min(AMaxWidth > 0 ? AMaxWidth : INT32_MAX, ScaleToScreenPPI(kLargeurInfobulle));
  TRect r{0, 0, std::max(1, largeurMax), 0};
  // DT_CALCRECT only fits r to the wrapped text. The other flags must match those of the drawing
  // below, or lines could break elsewhere than measured; DT_NOPREFIX shows an ampersand as itself.
  c.DrawText(AHint, r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  FRectHint = TRect{0, 0, r.Width() + 2 * margeH, r.Height() + 2 * margeV};
  FBitmap.SetSize(std::max(1, FRectHint.Width()), std::max(1, FRectHint.Height()));
  c.Brush().Color = clWhite;
  c.Brush().Style = bsSolid;
  c.FillRect(TRect{0, 0, FBitmap.Width(), FBitmap.Height()});
  c.Brush().Style = bsClear;
  TRect texte{margeH, margeV, FRectHint.Right - margeH, FRectHint.Bottom - margeV};
  c.DrawText(AHint, texte, DT_WORDBREAK | DT_NOPREFIX);
  return FRectHint;
}

// Flips the hint to the other side of the point when it would pass the bottom or right edge. With
// the area's bottom at 1000, a point at Y 950 and a height of 80 reach 1030, so the hint moves to
// 870 to 950. The left and top tests come last and win for a hint too large to fit, whose size is
// then cut to the area.
TRect TNVHintCommun::PlacerDansZoneDeTravail(TPoint APoint, TSize ATaille) {
  TRect r = TRect::Bounds(APoint.X, APoint.Y, ATaille.cx, ATaille.cy);
  TMonitor* moniteur = Screen()->MonitorFromRect(r);
  const TRect z = moniteur ? moniteur->WorkareaRect() : Screen()->WorkAreaRect();
  if (r.Bottom > z.Bottom) r = r.Offset(0, APoint.Y - r.Bottom);
  if (r.Right > z.Right) r = r.Offset(APoint.X - r.Right, 0);
  if (r.Left < z.Left) r = r.Offset(z.Left - r.Left, 0);
  if (r.Top < z.Top) r = r.Offset(0, z.Top - r.Top);
  r.Right = std::min(r.Right, r.Left + z.Width());
  r.Bottom = std::min(r.Bottom, r.Top + z.Height());
  return r;
}

void TNVHintCommun::ActivateHintData(const TRect& ARect, StringView AHint, void* AData) {
  // AData, when not null, must point to a TNVHintData, as the cast checks nothing. Only the size
  // of ARect is used below; its position is ignored.
  const TPoint point = AData ? static_cast<TNVHintData*>(AData)->FCursorPos : GetCursorPos();
  const TRect r = PlacerDansZoneDeTravail(point, TSize{ARect.Width(), ARect.Height()});
  THintWindow::ActivateHintData(r, AHint, AData);
}

bool TNVHintCommun::ShouldHideHint() {
  // The window and the application's hint state belong to the main thread.
  if (GetCurrentThreadId() != MainThreadID()) return false;
  return THintWindow::ShouldHideHint();
}

void TNVHintCommun::Paint() {
  TCanvas& c = Canvas();
  const TRect client = ClientRect();
  c.Brush().Color = clWhite;
  c.Brush().Style = bsSolid;
  c.FillRect(client);
  int x = 0, y = 0;
  // A client area larger than the hint centres the bitmap: a width of 120 around a bitmap of 100
  // gives x = 10. Otherwise it is drawn from the corner.
  if (client.Width() > FRectHint.Width() || client.Height() > FRectHint.Height()) {
    x = std::max(0, (client.Width() - FBitmap.Width()) / 2);
    y = std::max(0, (client.Height() - FBitmap.Height()) / 2);
  }
  c.Draw(x, y, &FBitmap);
  // The border is drawn last, or the bitmap would cover it.
  c.Brush().Color = CouleurBordure();
  c.FrameRect(client);
}

THintManager::THintManager() {
  if (forms::TApplication* application = forms::Application()) {
    application->SetHintColor(clWhite);
    application->SetHintWindowClass([](TComponent* AOwner) -> THintWindow* { return new TNVHintCommun(AOwner); });
    application->OnShowHint = TShowHintEvent(this, &THintManager::OnShowHint);
  }
}

THintManager::~THintManager() {
  if (forms::TApplication* application = forms::Application()) {
    // Cleared only while the event is still this manager's own, so a handler assigned by other
    // code since then stays.
    if (application->OnShowHint == TShowHintEvent(this, &THintManager::OnShowHint)) application->OnShowHint = {};
    application->SetHintWindowClass(nullptr);
  }
}

void THintManager::OnShowHint(String& AHintStr, bool& /*ACanShow*/, THintInfo& AHintInfo) {
  if (!AHintStr.empty()) AHintInfo.HintColor = clWhite;
}

// Measures on the scratch canvas that Mesurer also uses. The font stays set on it afterwards, so
// each user sets its own before measuring.
int LargeurTexteSelonPolice(const TFont& AFont, StringView ATexte) {
  TCanvas& c = ScreenScratchBitmap().Canvas();
  c.Font() = AFont;
  return c.TextExtent(ATexte).cx;
}

TRect EcranRectControle(TControl* AControl) {
  if (!AControl) return {};
  // Bounds without a parent are taken as screen coordinates already; otherwise the corner is
  // relative to the parent's client area and has to be converted.
  if (!AControl->Parent()) return AControl->BoundsRect();
  const TPoint p = AControl->Parent()->ClientToScreen(TPoint{AControl->Left(), AControl->Top()});
  return TRect::Bounds(p.X, p.Y, AControl->Width(), AControl->Height());
}
