/*
 * Sets up and tears down the root of the tree and gives the draw routines their shared means:
 * colours, line spacing, strokes and the state of the current line. Colours pass through one test,
 * theme or fixed, so printing falls back to the fixed ones. Strokes go to the smooth graphics
 * while a pass has them, else to the plain canvas. Layout code reads the line's height through
 * CurrentLineHeight, moves with MovePen and calls ResetLine when a line is over.
 */
#include "drawing/html/NVHTMLDocument.h"

#include <algorithm>

#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/html/NVHTMLTableManager.h"
#include "drawing/painting/NVDpiScaling.h"
#include "drawing/painting/NVSmoothGraphics.h"
#include "platform/forms/graphics/Smooth.h"

using namespace forms;

THtmlDocument::THtmlDocument() : JeuCouleur(JeuCouleursStandard(jcNeutre)) {
  // The root is its own document, set before Reset runs on it.
  FDocument = this;
  FBlockType = hbDiv;
  SetDrawFunc();
  Reset();
}

THtmlDocument::~THtmlDocument() {
  if (OnDestruction) {
    // The callback is moved out and cleared before the call, so it cannot run twice, and it runs
    // while the tree still exists.
    const auto prevenir = std::move(OnDestruction);
    OnDestruction = nullptr;
    prevenir(this);
  }
  // The children go before the flat list that points at them.
  FChildNodes.clear();
  FlatChildNodes.clear();
}

void THtmlDocument::SetCouleursAuto(bool AValeur) {
  FCouleursAuto = AValeur;
  Reset();
}

int THtmlDocument::DocMarginPx() const { return RealDPISize(DocMargin < 0 ? 3 : DocMargin); }

void THtmlDocument::SetLineSpacing(TypeLineSpacing espacement) {
  // The pixel value is scaled at the time of the call and stored; lsMemo leaves no space between
  // lines.
  FLineSpacing = espacement;
  switch (espacement) {
    case lsTiny: LineSpacingPx = RealDPISize(3); break;
    case lsNormal: LineSpacingPx = RealDPISize(6); break;
    case lsLarge: LineSpacingPx = RealDPISize(12); break;
    case lsMemo: LineSpacingPx = 0; break;
  }
}

void THtmlDocument::DeclarerObjet(StringView identifiant, TObject* objet) {
  // A null object removes the name, and a known name gets the new object. The table holds bare
  // pointers and frees nothing, so an object must be withdrawn before it dies.
  if (objet) objets_[String(identifiant)] = objet;
  else objets_.erase(String(identifiant));
}

TObject* THtmlDocument::ObjetDeclare(StringView identifiant) const {
  const auto it = objets_.find(String(identifiant));
  return it == objets_.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------- Colours

TColor THtmlDocument::BackgroundColour() const { return CouleursDuTheme() ? CouleurFond() : clWhite; }
TColor THtmlDocument::FrameColour() const { return CouleursDuTheme() ? CouleurNeutreMoyenne() : TColor(0x808080); }
TColor THtmlDocument::GreyTextColour() const { return CouleursDuTheme() ? CouleurTexte(false) : clGrayText; }

TColor THtmlDocument::ThemeColour(TColor couleur) const {
  if (!CouleursDuTheme()) return couleur;
  // On a selected document (a selected list cell) the colours are the light
  // ones that stand out on the selection.
  const bool selectionne = FSelected;
  // The three plain colours are matched first, so they keep their hue on a selection; there, every
  // other colour becomes the selection's text colour. Off a selection, clNone is read as ordinary
  // text.
  switch (couleur) {
    case clRed: return CouleurRouge(selectionne);
    case 0x008000: return CouleurVerte(selectionne);
    case clBlue: return CouleurBleue(selectionne);
    default: break;
  }
  if (selectionne) return CouleurTexteSelection();
  if (couleur == clBlack || couleur == clNone || couleur == clWindowText) return CouleurTexte(true);
  if (couleur == kCouleurLienHtml) return CouleurBleuAccent();
  if (couleur == clGrayText) return CouleurNeutreMoyenne();
  return couleur;
}

int THtmlDocument::BorderCap() const { return RealDPISize(std::max(1, LineSpacingPx)); }

// ---------------------------------------------------------------- Primitives

void THtmlDocument::CreateDocGraphics() {
  // The former graphics go first, so a print pass or a missing canvas leaves none and the strokes
  // use the canvas.
  FGraphics.reset();
  if (Canvas && !FDrawOptions.Contains(doPrintMode)) FGraphics = CreateSmoothGraphics(*Canvas);
}

void THtmlDocument::Line(TPoint a, TPoint b) {
  if (!Canvas) return;
  if (FGraphics) {
    SmoothLine(*FGraphics, *Canvas, a, b);
    return;
  }
  Canvas->MoveTo(a.X, a.Y);
  Canvas->LineTo(b.X, b.Y);
}

void THtmlDocument::Rectangle(const TRect& r) {
  if (Canvas) Canvas->Rectangle(r);
}

void THtmlDocument::RoundRectangle(const TRect& r, int rayon) {
  if (!Canvas) return;
  // Anti-aliased corners have one size, scaled to the screen, whatever the radius asked.
  if (FGraphics) DrawRoundRectSmooth(*Canvas, r, 0, ScaleToScreenPPI(10));
  else Canvas->RoundRect(r.Left, r.Top, r.Right, r.Bottom, 2 * rayon, 2 * rayon);
}

void THtmlDocument::Ellipse(const TRect& r, uint8_t AAlpha) {
  if (!Canvas) return;
  if (!FGraphics) {
    Canvas->Ellipse(r);
    return;
  }
  // Fill and outline are separate calls here, so each one checks its own style.
  if (Canvas->Brush().Style != bsClear) SmoothFillEllipse(*FGraphics, *Canvas, r, AAlpha, kSolidHatch);
  if (Canvas->Pen().Style != psClear) SmoothEllipse(*FGraphics, *Canvas, r);
}

TColor THtmlDocument::InputBackColor() const { return CouleursDuTheme() ? CouleurFond() : clWhite; }
TColor THtmlDocument::InputTextColor() const {
  return CouleursDuTheme() && ModeSombreActif() ? clWhite : clBlack;
}
TColor THtmlDocument::ChipsFrameColor() const {
  return CouleursDuTheme() && ModeSombreActif() ? TColor(0xC0C0C0) : TColor(0x808080);
}
TColor THtmlDocument::ChipsBackColor() const {
  return CouleursDuTheme() && ModeSombreActif() ? TColor(0x808080) : TColor(0xC0C0C0);
}

// ---------------------------------------------------------------- Layout pass
// The pass itself, the draw routines of blocks and of inlines live in
// NVHTMLDocumentMiseEnPage.cpp, NVHTMLDessinBlocs.cpp and NVHTMLDessinEnLigne.cpp.

int THtmlDocument::CurrentLineHeight() {
  if (!FCurrentContent) throw EContentException(SContenuNul);
  // A size of 0 means that the line has not been measured yet; selecting the current content again
  // lets it be set.
  if (FLineSize == 0) SelectContent(FCurrentContent);
  return FLineSize + FIncreaseLineInputTop + FIncreaseLineInputBottom;
}

void THtmlDocument::ResetLine() {
  // Only the line's state is cleared; the pen is the caller's to move.
  FLineSize = 0;
  FIncreaseLineInputTop = FIncreaseLineInputBottom = 0;
  FFirstOfTheLine = true;
  FMotSurLigne = FEspaceApresMot = false;
}

void THtmlDocument::MovePen(TPoint& stylo, int x, int& maxX) {
  stylo.X = x;
  // The extent only grows, even when the pen goes back to the left.
  maxX = std::max(maxX, x);
}
