// The console's hint window: plain and HTML hints in the console's look, a
// white window with a one-pixel frame in the theme's border colour, drawn
// once into a bitmap and painted from it; placed at a given point (or the
// pointer) and kept inside the work area of the monitor that holds it.
//
// HTML hints (texts that start with the marker "<norvanehtml!>", optionally
// followed by "[n]", the layout width at 96 PPI) are laid out and drawn by a
// layout engine given through DefinirFabriqueMiseEnPageInfobulleHtml; the
// HTML document joins there. Until one is given, the default engine shows
// the HTML's text without its tags, word-wrapped. The same HTML asked twice
// is laid out once.
#pragma once

#include <functional>
#include <memory>

#include "platform/forms/Forms.h"
#include "platform/forms/Graphics.h"
#include "platform/forms/controls/HintWindow.h"

inline constexpr char16_t kMarqueurHtmlInfobulle[] = u"<norvanehtml!>";

// Whether the text starts with the HTML marker; then AHtml is what follows
// the marker and its "[n]", and ALargeur n (ADefaut without one).
bool AnalyserInfobulleHtml(StringView ATexte, String& AHtml, int& ALargeur, int ADefaut);

// What lays out and draws an HTML hint.
class IMiseEnPageInfobulleHtml {
 public:
  virtual ~IMiseEnPageInfobulleHtml() = default;
  // Lays AHtml out in ALargeur pixels (at most AHauteurMax high) with the
  // default font, background and spacing; answers the measured rectangle
  // (top-left 0, 0). The font and the spacing are given as at 96 PPI: the
  // engine scales them to the screen's density with the HTML's own sizes.
  virtual forms::TRect Mesurer(StringView AHtml, int ALargeur, int AHauteurMax, const forms::TFont& APolice,
                               forms::TColor AFond, int AEspacement) = 0;
  // Draws what was laid out last into ARect of the canvas.
  virtual void Dessiner(forms::TCanvas& ACanvas, const forms::TRect& ARect) = 0;
  // The line spacing in pixels the hint's bitmap is shortened by.
  virtual int Interligne() = 0;
};
using TFabriqueMiseEnPageInfobulleHtml = std::function<std::unique_ptr<IMiseEnPageInfobulleHtml>()>;
// Nil gives back the default engine (the HTML document).
void DefinirFabriqueMiseEnPageInfobulleHtml(TFabriqueMiseEnPageInfobulleHtml AFabrique);
std::unique_ptr<IMiseEnPageInfobulleHtml> CreerMiseEnPageInfobulleHtml();

// Data a hint may carry: the point its window opens at (screen).
class TNVHintData : public TObject {
 public:
  explicit TNVHintData(forms::TPoint APoint) : FCursorPos(APoint) {}
  forms::TPoint FCursorPos;
};

class TNVHintCommun : public forms::THintWindow {
  NV_OBJET(TNVHintCommun, forms::THintWindow);

 public:
  explicit TNVHintCommun(TComponent* AOwner);
  ~TNVHintCommun() override;

  forms::TRect CalcHintRect(int AMaxWidth, StringView AHint, void* AData) override;
  // At the TNVHintData's point (kept by the caller) or the pointer, fitted
  // into the work area; then shown.
  void ActivateHintData(const forms::TRect& ARect, StringView AHint, void* AData) override;
  // The rectangle of a hint of this size opening at APoint, fitted into the
  // work area of the monitor that holds it.
  static forms::TRect PlacerDansZoneDeTravail(forms::TPoint APoint, forms::TSize ATaille);
  // The form library's answer in the main thread; any other thread may ask
  // and gets false, touching nothing of the window.
  bool ShouldHideHint() override;

  const forms::TBitmap& Image() const { return FBitmap; }

 protected:
  void Paint() override;

 private:
  std::unique_ptr<IMiseEnPageInfobulleHtml> FMiseEnPage;
  String FHtmlCourant;
  forms::TRect FRectMesure{};
  forms::TBitmap FBitmap;
  forms::TRect FRectHint{};
};

// Makes every hint of the application a TNVHintCommun on white; installs
// itself as the application's OnShowHint.
class THintManager {
 public:
  THintManager();
  ~THintManager();
  void OnShowHint(String& AHintStr, bool& ACanShow, forms::THintInfo& AHintInfo);
};

// The width of the text in that font, measured on the screen's context.
int LargeurTexteSelonPolice(const forms::TFont& AFont, StringView ATexte);
// The control's bounds in screen coordinates.
forms::TRect EcranRectControle(forms::TControl* AControl);
