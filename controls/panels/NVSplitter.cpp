/*
 * Keeps a splitter and a separator line at a fixed thickness across their length. Alignment,
 * orientation, scaling and the line's own resizing all end in SetBounds with the current size, and
 * the thickness is forced there, whatever the caller asked for.
 */
#include "controls/panels/NVSplitter.h"

#include "drawing/colours/NVJeuxCouleurs.h"

using namespace forms;

TNVSplitter::TNVSplitter(TComponent* AOwner) : TSplitter(AOwner) {
  SetResizeStyle(rsUpdate);
  // Setting the same alignment again gives the starting cursor and thickness.
  SetAlign(Align());
}

bool TNVSplitter::Horizontal() const { return Align() == alTop || Align() == alBottom; }

void TNVSplitter::SetAlign(TAlign AAlign) {
  TSplitter::SetAlign(AAlign);
  SetCursor(Horizontal() ? crVSplit : crHSplit);
  SetBounds(Left(), Top(), Width(), Height());
}

void TNVSplitter::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // The thickness is forced only under one of the two split cursors, so SetAlign sets the cursor
  // first. With alTop, a request for 200 by 3 becomes 200 by 8.
  if (Cursor() == crVSplit || Cursor() == crHSplit) {
    if (Horizontal())
      AHeight = kEpaisseur;
    else
      AWidth = kEpaisseur;
  }
  TSplitter::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TNVSplitter::ChangeScale(int M, int D, bool AIsDpiChange) {
  TSplitter::ChangeScale(M, D, AIsDpiChange);
  SetBounds(Left(), Top(), Width(), Height());
}

void TNVSplitter::Dispatch(TMessage& AMessage) {
  if (AMessage.Msg == CM_MOUSEENTER || AMessage.Msg == CM_MOUSELEAVE) {
    FSurvole = AMessage.Msg == CM_MOUSEENTER;
    Invalidate();
  }
  TSplitter::Dispatch(AMessage);
}

void TNVSplitter::Paint() {
  TCanvas& c = Canvas();
  c.Brush().Style = bsSolid;
  c.Brush().Color = Color();
  c.FillRect(TRect{0, 0, Width(), Height()});
  c.Pen().Style = psSolid;
  c.Pen().Width = 1;
  const TColor sillon = FSurvole ? static_cast<TColor>(0x4B4B4B) : CouleurBordure();
  // The groove's light edge: white, a mid grey in the dark theme.
  const TColor reflet = ModeSombreActif() ? GrisNeutres[7] : clWhite;
  if (!Horizontal()) {
    c.Pen().Color = sillon;
    // LineTo leaves out its end point, so Height() reaches the last row. Columns 3 and 4 are the
    // middle of the 8.
    c.MoveTo(3, 0);
    c.LineTo(3, Height());
    c.Pen().Color = reflet;
    c.MoveTo(4, 0);
    c.LineTo(4, Height());
  } else {
    c.Pen().Color = sillon;
    c.MoveTo(0, 3);
    c.LineTo(Width(), 3);
    c.Pen().Color = reflet;
    c.MoveTo(0, 4);
    c.LineTo(Width(), 4);
  }
}

TNVLineSep::TNVLineSep(TComponent* AOwner) : TBevel(AOwner) { SetVertical(false); }

void TNVLineSep::SetVertical(bool AValeur) {
  // Stored first, because SetBounds picks the side to force from it.
  FVertical = AValeur;
  SetShape(AValeur ? bsLeftLine : bsTopLine);
  SetBounds(Left(), Top(), Width(), Height());
}

void TNVLineSep::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (FVertical)
    AWidth = kEpaisseur;
  else
    AHeight = kEpaisseur;
  TBevel::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TNVLineSep::ChangeScale(int M, int D, bool AIsDpiChange) {
  TBevel::ChangeScale(M, D, AIsDpiChange);
  SetBounds(Left(), Top(), Width(), Height());
}

void TNVLineSep::Resize() {
  TBevel::Resize();
  // The test ends the recursion: SetBounds can bring Resize back, and by then the thickness
  // matches.
  if ((FVertical ? Width() : Height()) != kEpaisseur) SetBounds(Left(), Top(), Width(), Height());
}
