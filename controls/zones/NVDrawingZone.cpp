/*
 * Provides a base for light controls that draw either straight on their canvas or into an
 * off-screen bitmap, as FUseBuffer says. Subclasses override Draw, call the inherited one first
 * and then use DrawingCanvas, DrawingWidth and DrawingHeight, which hide the choice. With the
 * buffer, Invalidate draws at once when the control is visible, and Paint mostly copies the
 * bitmap; FBufferValid records whether that bitmap is still current. The classes at the end draw
 * through a handler or show a font glyph.
 */
#include "controls/zones/NVDrawingZone.h"

#include <algorithm>

#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/glyphs/NVArdelFontDessin.h"
#include "drawing/painting/NVDrawTypes.h"
#include "platform/forms/Forms.h"
#include "platform/forms/ImgList.h"
#include "platform/forms/WinApi.h"

using namespace forms;

TNVCustomDrawingZone::TNVCustomDrawingZone(TComponent* AOwner)
    : TGraphicControl(AOwner), FBuffer(std::make_unique<TBitmap>(1, 1, pf32bit)) {
  // Declares that the control covers its whole area, which DrawBackground honours by filling it.
  SetControlStyle(ControlStyle() + TControlStyle{csOpaque});
  InitDefaultFont(&Font());
  InitDefaultFont(&Canvas().Font());
  InitDefaultFont(&FBuffer->Canvas().Font());
  SetBounds(Left(), Top(), 65, 17);
}

TNVCustomDrawingZone::~TNVCustomDrawingZone() = default;

TCanvas& TNVCustomDrawingZone::DrawingCanvas() {
  // An override canvas wins over both surfaces, but the drawing size still comes from the buffer
  // or the control.
  if (OverrideCanvas) return *OverrideCanvas;
  return FUseBuffer ? FBuffer->Canvas() : Canvas();
}

int TNVCustomDrawingZone::DrawingWidth() const { return FUseBuffer ? FBuffer->Width() : Width(); }
int TNVCustomDrawingZone::DrawingHeight() const { return FUseBuffer ? FBuffer->Height() : Height(); }

void TNVCustomDrawingZone::SetUseBuffer(bool AValeur) {
  if (AValeur == FUseBuffer) return;
  FUseBuffer = AValeur;
  FBufferValid = false;
  // Without a parent there is nothing on screen to refresh; the cleared flag is enough for the
  // first Paint.
  if (Parent()) Invalidate();
}

void TNVCustomDrawingZone::AgrandirBuffer(int ADx, int ADy) {
  // One of the two may be negative: from 65x17 to 85x12, ADx is 20 and ADy is -5, and only the new
  // strip from 65 to 85 is filled.
  if (ADx <= 0 && ADy <= 0) return;
  TCanvas& c = FBuffer->Canvas();
  // Pen and brush are put back at the end, so growing the bitmap does not disturb the settings of
  // whoever draws on it.
  const TPen stylo = c.Pen();
  const TBrush pinceau = c.Brush();
  const int ancienneLargeur = FBuffer->Width(), ancienneHauteur = FBuffer->Height();
  // SetSize keeps the pixels already there.
  FBuffer->SetSize(std::max(0, ancienneLargeur + ADx), std::max(0, ancienneHauteur + ADy));
  c.Brush().Style = bsSolid;
  if (ADx > 0) c.FillRect(TRect{ancienneLargeur, 0, FBuffer->Width(), FBuffer->Height()});
  if (ADy > 0) c.FillRect(TRect{0, ancienneHauteur, FBuffer->Width(), FBuffer->Height()});
  c.Pen() = stylo;
  c.Brush() = pinceau;
}

void TNVCustomDrawingZone::SetDrawingSize(int AWidth, int AHeight) {
  AWidth = std::clamp(AWidth, 0, 65535);
  AHeight = std::clamp(AHeight, 0, 65535);
  if (!FUseBuffer) {
    // Calls the inherited SetBounds directly, so a resize from here does not pass through this
    // class's own override.
    if (AWidth != Width() || AHeight != Height()) TGraphicControl::SetBounds(Left(), Top(), AWidth, AHeight);
    return;
  }
  const int dx = AWidth - FBuffer->Width(), dy = AHeight - FBuffer->Height();
  // Growth on either side needs the new area filled; pure shrinking only cuts the bitmap, and an
  // equal size does nothing.
  if (dx > 0 || dy > 0)
    AgrandirBuffer(dx, dy);
  else if (dx != 0 || dy != 0)
    FBuffer->SetSize(AWidth, AHeight);
}

void TNVCustomDrawingZone::PaintBufferToCanvas() {
  if (FUseBuffer) Canvas().Draw(0, 0, FBuffer.get());
}

void TNVCustomDrawingZone::DrawBackground() {
  TCanvas& c = DrawingCanvas();
  c.Font() = Font();
  c.Brush().Color = Color();
  c.Brush().Style = bsSolid;
  c.FillRect(TRect{0, 0, DrawingWidth(), DrawingHeight()});
}

void TNVCustomDrawingZone::Draw() {
  // Set before drawing, so that anything clearing it during the drawing still makes the next Paint
  // draw again.
  FBufferValid = true;
  SetDrawingSize(Width(), Height());
  DrawBackground();
}

void TNVCustomDrawingZone::MouseEntered() {
  if (!RollOverTracking) return;
  // The hover state is only recorded in DrawContexts; it is up to the drawing code to look
  // different for it.
  DrawContexts.Include(dcRollOver);
  Invalidate();
}

void TNVCustomDrawingZone::MouseLeft() {
  if (!RollOverTracking) return;
  DrawContexts.Exclude(dcRollOver);
  Invalidate();
}

void TNVCustomDrawingZone::Paint() {
  if (FUseBuffer) {
    // A buffer of another size than the control (its bounds changed by a
    // density change, which does not pass through SetBounds) is drawn again.
    if (!FBufferValid || DrawingWidth() != Width() || DrawingHeight() != Height()) Draw();
    PaintBufferToCanvas();
  } else {
    Draw();
  }
}

void TNVCustomDrawingZone::Invalidate() {
  // Draw is virtual and must not run while the control is loading or being destroyed; in those
  // cases, or when hidden or unbuffered, the buffer is only marked stale. Each call on a visible
  // buffered control costs a full drawing, so several property changes in a row draw several
  // times.
  if (!(ComponentState() & (csLoading | csReading | csDestroying)) && Visible() && FUseBuffer)
    Draw();
  else
    FBufferValid = false;
  TGraphicControl::Invalidate();
}

void TNVCustomDrawingZone::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TGraphicControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // A plain move ends here, as does any change without a buffer, where the drawing size is the
  // control's own.
  if (Width() == DrawingWidth() && Height() == DrawingHeight()) return;
  // A control lying outside its parent's client area is not drawn now; Paint does it if the
  // control comes into view.
  if (Parent() && BoundsRect().Intersect(Parent()->ClientRect()) != TRect{})
    Invalidate();
  else
    FBufferValid = false;
}

void TNVCustomDrawingZone::Dispatch(TMessage& AMessage) {
  switch (AMessage.Msg) {
    case CM_VISIBLECHANGED:
    case CM_FONTCHANGED:
    // Cleared before the message goes on, so a painting caused by the inherited handling already
    // finds the buffer stale.
    case CM_COLORCHANGED: FBufferValid = false; break;
    case CM_MOUSEENTER:
      // The inherited handling comes first, and the hover state changes after it.
      TGraphicControl::Dispatch(AMessage);
      MouseEntered();
      return;
    case CM_MOUSELEAVE:
      TGraphicControl::Dispatch(AMessage);
      MouseLeft();
      return;
    case CM_HINTSHOW: {
      auto* info = reinterpret_cast<THintInfo*>(AMessage.LParam);
      // Without hint data the message takes the ordinary inherited path.
      if (!info) break;
      String texte = Hint();
      if (OnHintText) {
        // The handler receives the cursor position, so one control can give different hints for
        // its different areas.
        OnHintText(this, info->CursorPos.X, info->CursorPos.Y, texte);
        info->HintColor = static_cast<TColor>(0xFFFFFF);
      }
      info->HintStr = texte;
      if (!texte.empty()) {
        info->ReshowTimeout = 300;
        info->HideTimeout = 5000;
      }
      // Zero lets the hint appear; the message is fully answered here and does not reach the
      // inherited handling.
      AMessage.Result = 0;
      return;
    }
    default: break;
  }
  TGraphicControl::Dispatch(AMessage);
}

TDragImageList* TNVCustomDrawingZone::GetDragImages() {
  if (!FImagesGlisser) FImagesGlisser = std::make_unique<TDragImageList>(nullptr);
  FImagesGlisser->Clear();
  // The size is kept at 1 or more, so an empty control still gives a usable image size.
  FImagesGlisser->SetSize(std::max(1, DrawingWidth()), std::max(1, DrawingHeight()));
  // The control is drawn once in its drag look for the picture, then again without dcDrag so that
  // the buffer returns to its normal look.
  DrawContexts.Include(dcDrag);
  Draw();
  FImagesGlisser->Add(*FBuffer, nullptr);
  DrawContexts.Exclude(dcDrag);
  Draw();
  // The list stays owned by the control and is refilled at the next call, so the caller must not
  // free it.
  return FImagesGlisser.get();
}

void TNVDrawingZone::Draw() {
  TNVCustomDrawingZone::Draw();
  TCanvas& c = DrawingCanvas();
  // Brush and font are set here so that the handler starts from the control's own colour and font,
  // on a filled background.
  c.Brush().Style = bsSolid;
  c.Brush().Color = Color();
  c.Font() = Font();
  c.FillRect(TRect{0, 0, DrawingWidth(), DrawingHeight()});
  if (OnCustomDraw) OnCustomDraw(this, c, DrawContexts);
}

TNVArdelFontImage::TNVArdelFontImage(TComponent* AOwner) : TNVCustomDrawingZone(AOwner) {
  FGlyph = TypeInfoChar::CreateBasic(0xF188, static_cast<TColor>(0x1FFFFFFF), efsNormal, rNormal);
}

void TNVArdelFontImage::SetGlyph(const TypeInfoChar& AGlyph) {
  FGlyph = AGlyph;
  Invalidate();
}

void TNVArdelFontImage::SetCodeChar(TypeCodeChar ACode, TColor ACouleur) {
  FGlyph = TypeInfoChar::CreateBasic(ACode, ACouleur, efsNormal, rNormal);
  Invalidate();
}

void TNVArdelFontImage::SetEncadre(bool AValeur) {
  FEncadre = AValeur;
  Invalidate();
}

void TNVArdelFontImage::SetGlyphSize(uint16_t AValeur) {
  FGlyphSize = AValeur;
  Invalidate();
}

void TNVArdelFontImage::SetVerticalAlignment(TVerticalAlignment AValeur) {
  FVerticalAlignment = AValeur;
  Invalidate();
}

void TNVArdelFontImage::ChangeScale(int M, int D, bool AIsDpiChange) {
  TNVCustomDrawingZone::ChangeScale(M, D, AIsDpiChange);
  // Zero means that the size follows the control and must stay zero; a fixed size of 16 becomes 24
  // when going from 96 to 144.
  if (FGlyphSize != 0) FGlyphSize = static_cast<uint16_t>(MulDiv(FGlyphSize, M, D));
}

void TNVArdelFontImage::Draw() {
  TNVCustomDrawingZone::Draw();
  TCanvas& c = DrawingCanvas();
  const int w = DrawingWidth(), h = DrawingHeight();
  if (FEncadre) {
    c.Brush().Style = bsSolid;
    c.Brush().Color = CouleurFondControle();
    c.Pen().Color = CouleurBordure();
    c.Pen().Style = psSolid;
    c.Rectangle(0, 0, w, h);
  }
  // Without a fixed size the glyph takes the shorter side: 20 in a control of 20 by 24.
  const int taille = FGlyphSize != 0 ? FGlyphSize : std::min(w, h);
  FRectGlyphe = AlignRectInRect(taille, taille, TRect{0, 0, w, h}, 2, static_cast<int>(FVerticalAlignment));
  // The disabled look is applied to a copy, so FGlyph keeps its own state for when the control is
  // enabled again.
  TypeInfoChar glyphe = FGlyph;
  if (!Enabled()) glyphe.PictoState = efsDisabled;
  DrawArdelFontChar(c, FRectGlyphe, glyphe, 2, 2, clNone);
}
