/*
 * Paints a flat tool button and keeps at most one button down per group. SetDown, SetEnabled and
 * the mouse handlers record a state and call Invalidate, and Draw reads those states at the next
 * paint to choose the ground, the border and the glyph's colour. Grouping works through the
 * parent: a button going down walks the parent's controls and raises its siblings.
 */
#include "printing/preview/BoutonOutilApercu.h"

#include <algorithm>

#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/glyphs/NVArdelFontDessin.h"
#include "drawing/painting/NVDrawTypes.h"

using namespace forms;

TBoutonOutilApercu::TBoutonOutilApercu(TComponent* AOwner, TWinControl* AParent, TypeCodeChar ACode,
                                       const String& AHint)
    : TNVArdelFontImage(AOwner) {
  SetParent(AParent);
  SetBounds(0, 0, 26, 26);
  // Draw compares with this same value to pick the theme's text colour, so the two must change
  // together.
  SetCodeChar(ACode, static_cast<TColor>(0x1FFFFFFF));
  SetGlyphSize(18);
  SetHint(AHint);
  SetShowHint(true);
  RollOverTracking = true;
}

void TBoutonOutilApercu::SetDown(bool AValeur) {
  // Stopping on an unchanged value spares a repaint. The siblings are raised with false, which
  // skips the loop below, so the recursion ends after one level.
  if (FDown == AValeur) return;
  FDown = AValeur;
  if (FDown && GroupIndex != 0 && Parent() != nullptr)
    for (int i = 0; i < Parent()->ControlCount(); ++i)
      if (auto* autre = dynamic_cast<TBoutonOutilApercu*>(Parent()->Controls(i)))
        if (autre != this && autre->GroupIndex == GroupIndex) autre->SetDown(false);
  Invalidate();
}

void TBoutonOutilApercu::MouseEntered() {
  TNVArdelFontImage::MouseEntered();
  FSurvole = true;
  Invalidate();
}

void TBoutonOutilApercu::MouseLeft() {
  TNVArdelFontImage::MouseLeft();
  FSurvole = false;
  Invalidate();
}

void TBoutonOutilApercu::Draw() {
  // The base sizes the buffer and gives it the font; the face is ours.
  TNVCustomDrawingZone::Draw();
  TCanvas& c = DrawingCanvas();
  const TRect r{0, 0, DrawingWidth(), DrawingHeight()};
  c.Brush().Style = bsSolid;
  c.Brush().Color = FDown ? CouleurNeutreMoyenne() : CouleurFondControle();
  c.FillRect(r);
  if (FDown || (FSurvole && Enabled())) {
    c.Pen().Style = psSolid;
    c.Pen().Color = CouleurBordure();
    c.Brush().Style = bsClear;
    c.Rectangle(r.Left, r.Top, r.Right, r.Bottom);
  }
  // A glyph size of 0 fills the shorter side: 26 in a 30 x 26 face.
  const int taille = GlyphSize() != 0 ? GlyphSize() : std::min(r.Width(), r.Height());
  const TRect g = AlignRectInRect(taille, taille, r, 2, 2);
  TypeInfoChar glyphe = Glyph();
  // Without a colour of its own the glyph takes the theme's text colour, greyed while disabled.
  if (glyphe.FontColor == static_cast<TColor>(0x1FFFFFFF)) glyphe.FontColor = Enabled() ? CouleurTexte(true) : CouleurTexteSecondaire();
  if (!Enabled()) glyphe.PictoState = efsDisabled;
  DrawArdelFontChar(c, g, glyphe, 2, 2, clNone);
}

void TBoutonOutilApercu::SetEnabled(bool AValeur) {
  TNVArdelFontImage::SetEnabled(AValeur);
  Invalidate();
}

void TBoutonOutilApercu::ChangeScale(int M, int D, bool AIsDpiChange) {
  TNVArdelFontImage::ChangeScale(M, D, AIsDpiChange);
  Invalidate();
}
