/*
 * Measures, paints and handles clicks for the drawn buttons, images, check boxes, radio buttons,
 * combo boxes and toggle switches. Sizes depend on the canvas font, so measuring follows
 * PrepareCanvas. Painting also records the picture, caption and track rectangles, and the hint
 * methods read the caption ones afterwards. A click acts only while FMouseDown holds a press; in
 * the check, radio, combo and toggle controls a local Release object then ends that press on the
 * way out.
 */
#include "drawing/drawncontrols/NVDrawButtons.h"

#include <algorithm>

#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/glyphs/NVArdelFontDessin.h"
#include "drawing/painting/NVDpiScaling.h"
#include "drawing/painting/NVDrawShapes.h"
#include "drawing/painting/NVDrawText.h"
#include "drawing/painting/NVSmoothGraphics.h"
#include "platform/forms/graphics/Graphic.h"

using namespace forms;

// Disabled wins over the rest, then pressed, then checked; the hot flag only chooses the variant
// of an unpressed state. A pressed button that is checked gives FBITI_Down, whether hot or not.
EnumFBITypeImage ButtonImageState(bool enabled, bool pressed, bool checked, uint8_t flags) {
  if (!enabled) return FBITI_Disabled;
  const bool hot = flags & TDrawControl::kHot;
  if (pressed) return checked ? FBITI_Down : FBITI_Click;
  if (checked) return hot ? FBITI_DownMouseOn : FBITI_Down;
  return hot ? FBITI_MouseOn : FBITI_Normal;
}

// clNone leaves the face colour unset in the light theme. In the dark theme the control's own
// client colour comes first, then the theme's control background.
TColor CouleurFaceDessinee(const TCtrlColors& colors) {
  if (!ModeSombreActif()) return clNone;
  return colors.FClientColor != clNone ? colors.FClientColor : CouleurFondControle();
}

// ---- TDrawPictoClass

int TDrawPictoClass::ScaleByFontHeightOf(int value) { return ScaleByFontHeight(value); }

// A width of 0 asks for a square. The control and its picture receive the same size, in unscaled
// units that the measuring methods convert later.
void TDrawPictoClass::SetPictoSize(int height, int width) {
  if (width == 0) width = height;
  FHeight = height;
  FWidth = width;
  FPictoWidth = width;
  FPictoHeight = height;
  Repaint();
}

void TDrawPictoClass::SetArdelFontCode(TypeCodeChar code, int height, int width) {
  // Created without a colour of its own, so that painting can apply the control's font colour.
  FGlyph = TypeInfoChar::CreateBasic(code, clNone, efsNormal, rNormal);
  SetPictoSize(height, width);
}

void TDrawPictoClass::SetGlyph(const TypeInfoChar& glyph, int height, int width) {
  FGlyph = glyph;
  SetPictoSize(height, width);
}

void TDrawPictoClass::SetGlyphs(const TypeInfoChar& normal, const TypeInfoChar& pressed, int height, int width) {
  FGlyph = normal;
  // Used by TDrawButton::Paint in the clicked and down states; when it is not initialised, the
  // normal glyph serves there too.
  FGlyphDown = pressed;
  SetPictoSize(height, width);
}

void TDrawPictoClass::LoadPng(StringView name) {
  FPng = std::make_unique<TNVPngImage>();
  // TDrawButton::Paint prefers a glyph to the image, so glyphs left in place would hide the new
  // picture.
  FGlyph.Reset();
  FGlyphDown.Reset();
  try {
    FPng->LoadFromResourceNameNoDPI(name);
  } catch (const EInvalidGraphic&) {
    TGestionPngImage::GenericPngLoadFromRessError(FPng.get(), 16);
  }
  // The picture is a strip of six states side by side, so a 96-pixel strip gives a 16-pixel
  // picture. Read after the handler, the size describes whichever picture FPng ended up with.
  FPictoWidth = FPng->Width() / 6;
  FPictoHeight = FPng->Height();
}

void TDrawPictoClass::DoneControl() {
  TDrawControl::DoneControl();
  FPng.reset();
}

// ---- TDrawButton

void TDrawButton::InitControl() {
  TDrawPictoClass::InitControl();
  // Set after the inherited initialisation, so these are the values that remain.
  FFramed = true;
  FMargin = 2;
  FGlyph.Reset();
  FGlyphDown.Reset();
}

void TDrawButton::DoneControl() {
  TDrawPictoClass::DoneControl();
  // Paint fills these per-state images on demand from FPng, so they are dropped along with it.
  for (auto& image : FStateImages) image.reset();
}

void TDrawButton::SetCaption(StringView caption) {
  // A caption turns the frame on; clearing the caption does not turn it off again.
  if (!caption.empty()) FFramed = true;
  TDrawPictoClass::SetCaption(caption);
}

void TDrawButton::SetEllipsis(bool value) {
  FEllipsis = value;
  // The glyph reserves the ellipsis button's place in the glyph branch, although Paint draws the
  // three dots itself. Clearing the flag leaves this glyph set.
  if (value) FGlyph = TypeInfoChar::CreateBasic(0xF141, clNone, efsNormal, rNormal);
}

int TDrawButton::GetMargin() { return std::max(2, ScaleToScreenPPI(FMargin)); }

void TDrawButton::MeasureText() {
  TCanvas* c = GetDrawCanvas();
  // Without a caption or a canvas the size of a character stands in, so the height-based measures
  // still have a value.
  FTextSize = (!FCaption.empty() && c) ? c->TextExtent(FCaption) : FCharSize;
}

int TDrawButton::AutoWidth() {
  PrepareCanvas();
  MeasureText();
  // The text height is added as side space: a caption of 60 by 13 asks for a width of 73.
  if (!FCaption.empty()) return FTextSize.cx + FTextSize.cy;
  return FPictoWidth > 0 ? PictureSize(FPictoWidth) : FTextSize.cy;
}

int TDrawButton::GetActualHeight() {
  const int c = std::max(PictureSize(FPictoHeight), 2 * DesignHeight(2) + FCharSize.cy);
  // FHeight can only reduce the natural height: with a natural 21, an FHeight of 16 gives 16 and
  // one of 30 gives 21. Zero means no limit.
  return FHeight > 0 ? std::min(c, FHeight) : c;
}

// Works in three steps: choose the state and its image, lay out picture and caption as one centred
// group, then draw the face with its picture and the caption on top.
void TDrawButton::Paint() {
  TCanvas* c = GetDrawCanvas();
  if (!c) return;
  const bool pressed = FMouseDown || FDown;
  const EnumFBITypeImage state = ButtonImageState(FEnabled, pressed, FChecked, FFlags);
  const TRect r = GetBoundsRect();
  TRect r2 = r, r3 = r;
  if (FFramed && !FPng) r2 = r2.Inflate(-2, -2);
  // Has to come before the lookup in FStateImages below, which takes a plain pointer to the image
  // the array owns.
  if (FPng) TGestionPngImage::AddOrUpdateState(FStateImages, FPng.get(), state, 6);
  PrepareCanvas();
  MeasureText();
  TNVPngImage* image = FStateImages[state].get();
  const bool glyph = FGlyph.Initialized();
  const int margin = GetMargin();
  if (!FCaption.empty()) {
    // The room the picture needs; it stays empty when there is no picture, and the caption then
    // has the width to itself.
    TRect box;
    if (FEllipsis)
      box = TRect::Bounds(0, 0, FTextSize.cy, FTextSize.cy);
    else if (glyph)
      box = MeasureArdelFontChar(*c, r2, FGlyph);
    else if (image)
      box = TRect::Bounds(0, 0, image->Width(), image->Height());
    // Width 100, picture 16 and margin 2 give bw = 20 and room = 78. A text of 50 then starts the
    // group at (100 - 50 - 20) / 2 = 15: layout 1 puts the picture slot at 15 and the text at 35,
    // the other layout the text at 17 and the picture at 69.
    const int bw = box.IsEmpty() ? 0 : box.Width() + 2 * margin;
    const int room = bw > 0 ? r.Width() - bw - margin : r.Width() - 2 * margin;
    // Never negative, even when the picture alone is wider than the button; a long text is cut to
    // the room left.
    const int tw = std::max(0, std::min(FTextSize.cx, room));
    const int x0 = r.Left + (r.Width() - tw - bw) / 2;
    int tx, px;
    if (FGlyphLayout == 1) {
      tx = x0 + bw;
      px = x0;
    } else {
      tx = x0 + margin;
      px = tx + tw + margin;
    }
    r3.Left = tx;
    r3.Right = tx + tw;
    r2.Left = px;
    if (bw > 0) r2.Right = std::min(r2.Right, px + bw);
  }
  // Provisional: a glyph or an image replaces it with the area actually drawn, while the ellipsis
  // keeps it.
  FPictureRect = r2;
  if (glyph || FEllipsis) {
    // Drawn first because the glyph code below reads the brush and font colours that the face
    // leaves on the canvas.
    DrawSixStateBackground(*c, r, state, FFramed, CouleurFaceDessinee(FColors), clNone, clNone);
    if (FEllipsis) {
      DrawThreeDots(*c, r2, 2 * margin, CouleurTexte(FEnabled));
    } else {
      const bool down = state == FBITI_Click || state == FBITI_Down || state == FBITI_DownMouseOn;
      TypeInfoChar info = down && FGlyphDown.Initialized() ? FGlyphDown : FGlyph;
      const TColor background =
          down || FColors.FClientColor == clNone ? c->Brush().Color : FColors.FClientColor;
      // A glyph without a colour of its own takes the control's; without
      // either, the state's text colour set by the face stays.
      if (info.FontColor == clNone && FColors.FFontColor != clNone) c->Font().SetColor(FColors.FFontColor);
      // info is a copy, so the colours chosen for this paint do not alter the stored glyph.
      if (info.SuperposClr == fcNone && !OverlayIsColoured(info)) info.SuperposClr = fcBaseColor;
      FPictureRect = DrawArdelFontChar(*c, r2, info, 0, 2, background);
    }
  } else if (image) {
    // An image is drawn at its own size, without the six-state face behind it.
    c->Draw(r2.Left, r2.Top, image);
    FPictureRect = TRect::Bounds(r2.Left, r2.Top, image->Width(), image->Height());
  }
  if (!FCaption.empty()) {
    // A clear brush keeps the text from painting a rectangle over the face.
    c->Brush().Style = bsClear;
    DrawTextFitted(*c, r3, FCaption, 0, {}, clNone);
    FCaptionRect = r3;
  }
}

void TDrawButton::Click(int x, int y) {
  // A disabled or unpressed button opens no popup either.
  const bool fires = FEnabled && FMouseDown;
  // The decision was taken before this call, so changes it makes to the press or the enabled state
  // do not affect the popup.
  TDrawPictoClass::Click(x, y);
  if (fires && FPopup) {
    const TPoint o = GetScreenOrigin();
    // Screen coordinates of the button's bottom-left corner, for a popup hanging below it.
    PopupAt(o.X, o.Y + GetActualHeight());
  }
}

// Opens nothing in this class; Click passes the screen point where a popup would go.
void TDrawButton::PopupAt(int, int) {}

// ---- TDrawImage

void TDrawImage::Paint() {
  TCanvas* c = GetDrawCanvas();
  if (!c) return;
  // The image comes before the glyph here, the reverse of TDrawButton, and is drawn whole without
  // a state.
  if (FPng) {
    c->Draw(FPosition.X, FPosition.Y, FPng.get());
  } else if (FGlyph.Initialized()) {
    PrepareCanvas();
    // Applied after PrepareCanvas so that the control's font colour is the one in force for the
    // glyph.
    c->Font().SetColor(FColors.FFontColor);
    DrawArdelFontChar(*c, GetBoundsRect(), FGlyph, 2, 2, c->Brush().Color);
  }
}

int TDrawImage::AutoWidth() { return PictureSize(FPictoWidth); }

int TDrawImage::GetActualHeight() {
  if (FPng) return DesignHeight(FPng->Height());
  if (FGlyph.Initialized()) return ScaleValue(FHeight);
  // Without a picture the control takes no height.
  return 0;
}

// ---- TDrawCBRB

void TDrawCBRB::MeasureText() {
  TCanvas* c = GetDrawCanvas();
  FTextSize = c ? c->TextExtent(FCaption) : TSize{};
}

int TDrawCBRB::AutoWidth() {
  PrepareCanvas();
  MeasureText();
  const int h = GetActualHeight();
  // The box takes one height and a second is kept as spacing: a height of 13 and a text of 50 give
  // 76.
  return FCaption.empty() ? h : 2 * h + FTextSize.cx;
}

void TDrawCBRB::Paint() {
  TCanvas* c = GetDrawCanvas();
  if (!c) return;
  // The box is a square as high as the control, placed at its left; the caption follows after a
  // third of a character height.
  const int side = GetActualHeight();
  TCheckStates states;
  states.Checked = FChecked;
  states.Enabled = FEnabled;
  states.Focused = IsHot();
  PaintBox(TRect::Bounds(FPosition.X, FPosition.Y, side, side), states);
  if (FCaption.empty()) return;
  PrepareCanvas();
  TRect text = GetBoundsRect();
  text.Left += side + FCharSize.cy / 3;
  // A hot paint over the host's buffer redraws the box only; the caption's
  // place stays known for the hint.
  FCaptionRect = text;
  if (IsHot() && !FFondRepeint) return;
  if (!FEnabled) c->Font().SetColor(GetTextColor(false));
  c->Brush().Style = bsClear;
  DrawTextFitted(*c, text, FCaption, 0, {}, clNone);
}

// Shared by both box controls. The new state is set before FOnClick, so the handler reads the
// updated value. Release runs on each exit after the first test, even when a handler throws, and
// still uses the control, so a handler must not destroy it.
void TDrawCBRB::ClickBox(bool toggle) {
  if (!FEnabled || !FMouseDown) return;
  struct Release {
    TDrawCBRB* c;
    ~Release() {
      c->MouseUp(8, c->FMouseDownPoint.X, c->FMouseDownPoint.Y);
      c->Repaint();
    }
  } release{this};
  // A check box inverts its state; a radio button passes false and is always set, so clicking it
  // again cannot clear it.
  SetChecked(toggle ? !FChecked : true);
  if (FOnClick) FOnClick(this);
}

int TDrawCheckbox::GetActualHeight() { return ScaleByFontHeight(ScaleValue(11)); }

void TDrawCheckbox::PaintBox(const TRect& rect, const TCheckStates& states) {
  TCanvas* c = GetDrawCanvas();
  auto g = CreateSmoothGraphics(*c);
  DrawSmoothCheckBox(*g, *c, rect, states);
}

void TDrawCheckbox::Click(int, int) { ClickBox(true); }

int TDrawRadioButton::GetActualHeight() { return ScaleByFontHeight(ScaleValue(13)); }

void TDrawRadioButton::PaintBox(const TRect& rect, const TCheckStates& states) {
  TCanvas* c = GetDrawCanvas();
  // The caller's states are constant, so the round shape is requested on a copy.
  TCheckStates round = states;
  round.Round = true;
  auto g = CreateSmoothGraphics(*c);
  DrawSmoothRadioButton(*g, *c, rect, round);
}

void TDrawRadioButton::Click(int, int) { ClickBox(false); }

void TDrawRadioButton::SetChecked(bool value) {
  FChecked = value;
  // A handler replaces the repaint here, so code that sets FOnCheck must see to the redraw when
  // the change does not come from a click.
  if (FOnCheck)
    FOnCheck(this);
  else
    Repaint();
}

void TDrawRadioButton::SetGroupIndex(int value) {
  FGroupIndex = value;
  // Applies the current state again once the new index is stored, so an FOnCheck handler runs with
  // the new group.
  SetChecked(FChecked);
}

// ---- TDrawCombobox

void TDrawCombobox::InitControl() {
  TDrawControl::InitControl();
  // The combo box owns its items from here until DoneControl, which is why GetText and Paint test
  // the pointer.
  FItems = std::make_unique<TStringList>();
  FWidthInChars = 15;
}

void TDrawCombobox::DoneControl() {
  TDrawControl::DoneControl();
  FItems.reset();
}

String TDrawCombobox::GetText() {
  // An index of -1, or one past a shortened list, yields an empty text.
  if (FItems && FItemIndex >= 0 && FItemIndex <= FItems->Count() - 1) return FItems->Strings(FItemIndex);
  return {};
}

// Measures nothing: it adds bold to the canvas font, which Paint then uses for the chosen item.
void TDrawCombobox::MeasureText() {
  if (TCanvas* c = GetDrawCanvas()) c->Font().SetStyle(c->Font().Style() + TFontStyles{fsBold});
}

// The arrow square plus the character columns, at least two: height 21 and 15 characters of 7
// pixels give 126.
int TDrawCombobox::AutoWidth() { return GetActualHeight() + FCharSize.cx * std::max(2, FWidthInChars); }

int TDrawCombobox::GetActualHeight() {
  PrepareCanvas();
  return 2 * ScaleByFontHeight(ScaleValue(2)) + FCharSize.cy;
}

void TDrawCombobox::MouseDown(uint16_t shift, int x, int y) {
  TDrawControl::MouseDown(shift, x, y);
  // A press on an open combo box closes its list instead of opening it again.
  if (FListBox && FListBox->DroppedDown()) {
    FListBox->Hide();
    // Click opens the list only while FMouseDown is set, so clearing it keeps this same press from
    // dropping the list again.
    FMouseDown = false;
  }
}

void TDrawCombobox::Click(int, int) {
  if (!FEnabled) return;
  struct Release {
    TDrawCombobox* c;
    ~Release() { c->MouseUp(8, c->FMouseDownPoint.X, c->FMouseDownPoint.Y); }
  } release{this};
  // The list opens while the press is still recorded; Release sends the MouseUp afterwards, using
  // the point where the press began.
  if (FMouseDown) DropDown();
}

String TDrawCombobox::GetHintAt(int, int) {
  const String t = HintOrCaption(String(), GetText(), FCaptionRect);
  if (t.empty()) return FHint;
  // The control's own hint comes first, the item text on a line below it.
  if (!FHint.empty()) return FHint + u"\r\n" + t;
  return t;
}

void TDrawCombobox::Paint() {
  TCanvas* c = GetDrawCanvas();
  if (!c) return;
  PrepareCanvas();
  const TRect r = GetBoundsRect();
  MeasureText();
  const bool highlighted = IsHot() || FDroppedDown;
  c->Pen().Width = 1;
  c->Pen().Style = psSolid;
  c->Brush().Style = bsSolid;
  c->Brush().Color = CouleurFondSaisie(false);
  c->Pen().Color = highlighted ? clHighlight : CouleurTexteSecondaire();
  c->Rectangle(r);
  c->Brush().Style = bsClear;
  // Centres one character height: a control 21 high with characters of 13 leaves 4 on each side.
  const int inset = (r.Height() - FCharSize.cy) / 2;
  TRect r2 = r.Inflate(-inset, -inset);
  FCaptionRect = r2;
  if (FItemIndex >= 0 && FItems && FItemIndex < FItems->Count()) {
    c->Font().SetColor(CouleurTexte(FEnabled));
    if (OnDrawItem)
      OnDrawItem(this, c, FItemIndex, r2);
    else
      DrawTextInRect(*c, r2, GetText(), 0, c->Font().Style(), {}, clNone);
  }
  // The arrow square: the control's height at its right.
  r2.Left = r2.Right - r.Height();
  // Painted after the item, so it covers the end of a text that runs under the arrow.
  TRect square{r.Right - r.Height(), r.Top, r.Right, r.Bottom};
  c->Brush().Style = bsSolid;
  if (highlighted) {
    const int middle = square.Top + square.Height() / 2;
    c->Brush().Color = GrisNeutres[0];
    c->FillRect(TRect{square.Left, square.Top, square.Right, middle});
    c->Brush().Color = GrisNeutres[3];
    c->FillRect(TRect{square.Left, middle, square.Right, square.Bottom});
    c->Brush().Color = GrisNeutres[7];
    c->FrameRect(square);
  } else {
    c->Brush().Color = CouleurFondSaisie(false);
    c->FillRect(square.Inflate(-1, -1));
  }
  const int size = r.Height() / 3;
  const int pen = c->Pen().Width;
  const int tx = square.Left + (square.Width() - size) / 2 - pen;
  const int ty = square.Top + (square.Height() - size) / 2 + pen;
  DrawTriangle(*c, tx, ty, size, 3, GrisNeutres[8], GrisNeutres[8]);
  // The hint needs the part of the text area left of the arrow, not the area covered by it.
  FCaptionRect.Right = std::min(FCaptionRect.Right, tx);
}

// Nothing opens without a list box. The events, combo rectangle and font size are set before the
// list is shown, and renewed at each opening.
void TDrawCombobox::DropDown() {
  if (!FListBox) return;
  PrepareCanvas();
  FDroppedDown = true;
  FListBox->SetOnCloseAccept(TNotifyEvent(this, &TDrawCombobox::ListCloseAccept));
  FListBox->SetOnHide(TNotifyEvent(this, &TDrawCombobox::ListHide));
  FListBox->SetComboRect(GetBoundsRect());
  // An empty event is installed when the combo has no drawing handler, replacing whatever an
  // earlier opening left there.
  FListBox->SetOnDrawItem(OnDrawItem ? forms::TDrawItemEvent(this, &TDrawCombobox::ListDrawItem)
                                     : forms::TDrawItemEvent());
  if (TCanvas* c = GetDrawCanvas())
    if (TFont* font = FListBox->GetFont()) font->SetSize(c->Font().Size());
  TPoint p = GetPosition();
  // Called before the items are handed over, so a handler can still fill or change them.
  if (OnDropDown) OnDropDown(this, p);
  FListBox->DropDown(p, FItems.get(), GetActualWidth(), GetActualHeight(), FItemIndex);
}

void TDrawCombobox::ListCloseAccept(TObject*) {
  // Cleared before OnChange, so the handler sees a closed combo box with its new index.
  FDroppedDown = false;
  FItemIndex = FListBox->GetItemIndex();
  if (OnChange) OnChange(this, FItemIndex);
  Repaint();
}

// Leaves FItemIndex alone, so a list hidden without acceptance keeps the previous choice.
void TDrawCombobox::ListHide(TObject*) {
  FDroppedDown = false;
  FMouseDown = false;
  SetHot(false, FCharSize);
}

void TDrawCombobox::ListDrawItem(TWinControl*, int index, TRect rect, TOwnerDrawState) {
  // The handler gets the combo box as sender but must draw on the list's canvas.
  if (OnDrawItem) OnDrawItem(this, FListBox->GetCanvas(), index, rect);
}

// ---- TDrawToggleSwitch

void TDrawToggleSwitch::SetTexts(StringView off, StringView on) {
  FTextOff = String(off);
  FTextOn = String(on);
  MeasureText();
}

// Both texts are measured regular and bold because the active side is shown in bold and changes
// with the state. The font style is restored at the end; without a canvas the earlier sizes stay.
void TDrawToggleSwitch::MeasureText() {
  TCanvas* c = GetDrawCanvas();
  if (!c) return;
  const TFontStyles saved = c->Font().Style();
  c->Font().SetStyle(saved - TFontStyles{fsBold});
  FSizeOff = c->TextExtent(FTextOff);
  FSizeOn = c->TextExtent(FTextOn);
  c->Font().SetStyle(saved + TFontStyles{fsBold});
  FSizeOffBold = c->TextExtent(FTextOff);
  FSizeOnBold = c->TextExtent(FTextOn);
  c->Font().SetStyle(saved);
}

int TDrawToggleSwitch::GetActualHeight() { return ScaleByFontHeight(ScaleValue(14)); }

int TDrawToggleSwitch::AutoWidth() {
  PrepareCanvas();
  MeasureText();
  const int h = GetActualHeight();
  // The track is twice as wide as high, and each text adds half a height. With a height of 16,
  // checked, a regular off text of 20 and a bold on text of 24: 32 + 28 + 32 = 92.
  int w = 2 * h;
  if (!FTextOff.empty()) w += (FChecked ? FSizeOff.cx : FSizeOffBold.cx) + h / 2;
  if (!FTextOn.empty()) w += (FChecked ? FSizeOnBold.cx : FSizeOn.cx) + h / 2;
  return w;
}

void TDrawToggleSwitch::SetChecked(bool value) {
  FChecked = value;
  Repaint();
}

void TDrawToggleSwitch::Click(int, int) {
  if (!FEnabled || !FMouseDown) return;
  struct Release {
    TDrawToggleSwitch* c;
    ~Release() {
      c->MouseUp(8, c->FMouseDownPoint.X, c->FMouseDownPoint.Y);
      c->Repaint();
    }
  } release{this};
  // Changed before FOnClick so that the handler reads the new state; Release ends the press and
  // repaints after the handler returns.
  SetChecked(!FChecked);
  if (FOnClick) FOnClick(this);
}

String TDrawToggleSwitch::GetHintAt(int x, int y) {
  if (!FHint.empty()) return FHint;
  // The rectangles come from the last Paint that handled the texts, so a text never painted has no
  // hint of its own.
  if (FTextRectOff.Contains({x, y})) return HintOrCaption(String(), FTextOff, FTextRectOff);
  if (FTextRectOn.Contains({x, y})) return HintOrCaption(String(), FTextOn, FTextRectOn);
  return {};
}

void TDrawToggleSwitch::Paint() {
  TCanvas* c = GetDrawCanvas();
  if (!c) return;
  PrepareCanvas();
  MeasureText();
  const int h = GetActualHeight();
  const int w = GetActualWidth();
  const bool hot = IsHot();
  // Texts are drawn when not hot, or when Repaint has just erased them.
  const bool texts = !hot || FFondRepeint;
  TRect r = TRect::Bounds(FPosition.X, FPosition.Y, h, h);
  TCheckStates states;
  states.Checked = FChecked;
  states.Enabled = FEnabled;
  states.Focused = hot;
  const TFontStyles style = c->Font().Style();
  if (!FTextOff.empty()) {
    c->Brush().Style = bsClear;
    int room = w, tw;
    if (!FTextOn.empty()) {
      tw = FSizeOffBold.cx;
      // The off text keeps its right end where the bold text would end.
      r.Left += FSizeOffBold.cx - FSizeOff.cx;
      room = FPosition.X + w - r.Left;
    } else {
      tw = FSizeOff.cx;
    }
    if (texts) {
      FTextRectOff = TRect{r.Left, r.Top, r.Left + std::min(room, tw), r.Bottom};
      c->Font().SetStyle(FChecked ? style - TFontStyles{fsBold} : style + TFontStyles{fsBold});
      if (!FEnabled) c->Font().SetColor(GetTextColor(false));
      DrawTextInRect(*c, FTextRectOff, FTextOff, 0, c->Font().Style(), {}, clNone);
      c->Font().SetStyle(style);
    }
    // Advances even when the texts are skipped, so a hot paint puts the track exactly where the
    // full paint put it.
    r.Left += tw + h / 3;
  } else if (texts) {
    // Zero width, so that the hint lookup finds no off text.
    FTextRectOff = TRect{r.Left, r.Top, r.Left, r.Bottom};
  }
  r.Right = r.Left + 2 * h;
  // Cleared before the width test, so a switch too narrow for its track keeps an empty track
  // rectangle.
  FTrackRect = TRect{};
  if (FPosition.X + w < r.Right) return;
  FTrackRect = r;
  {
    // The inner block destroys the smooth graphics object before the on text is drawn on the same
    // canvas.
    auto g = CreateSmoothGraphics(*c);
    DrawSmoothToggleSwitch(*g, *c, r, states, ScaleValue(1));
  }
  if (FTextOn.empty() || !texts) {
    if (texts) FTextRectOn = TRect{r.Right, r.Top, r.Right, r.Bottom};
    return;
  }
  FTextRectOn = TRect{r.Right + h / 3, r.Top, FPosition.X + w, r.Bottom};
  if (FTextRectOn.Width() < 1) return;
  // Bold marks the active side only when there are two texts; a lone on text keeps the prepared
  // style.
  if (!FTextOff.empty()) c->Font().SetStyle(FChecked ? style + TFontStyles{fsBold} : style - TFontStyles{fsBold});
  c->Font().SetColor(GetTextColor(FEnabled));
  c->Brush().Style = bsClear;
  DrawTextInRect(*c, FTextRectOn, FTextOn, 0, c->Font().Style(), {}, clNone);
  c->Font().SetStyle(style);
}

// ---- TTransparentZoneClick

void TTransparentZoneClick::SetZone(int x, int y, int width, int height) {
  // Placing a zone also makes it visible again, and the size is stored before SetPosition is
  // called.
  SetVisible(true);
  FWidth = width;
  FHeight = height;
  SetPosition({x, y});
}

void TTransparentZoneClick::SetZoneRect(const TRect& rect) {
  SetZone(rect.Left, rect.Top, rect.Width(), rect.Height());
}
