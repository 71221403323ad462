/*
 * Lays out, paints and runs the mouse logic of two windowless controls, a bar of zones and a row
 * of toggle buttons. Both compute their rectangles while painting, and hit tests, hints and
 * cursors then read those stored rectangles, so mouse handling depends on an earlier paint. In the
 * bar, a press records the zone and a copy of the zones, a drag rebuilds the selection from that
 * copy, and the release announces the pressed zone. In the row, a click changes the checks first
 * and then asks the owner, who can have them put back. State changes are shown through SetHot or
 * Repaint, which lead back to Paint.
 */
#include "drawing/drawncontrols/NVDrawZones.h"

#include <algorithm>
#include <cmath>

#include "drawing/colours/NVCouleursHLS.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/glyphs/NVArdelFontDessin.h"
#include "drawing/painting/NVDpiScaling.h"
#include "drawing/painting/NVDraw6Etats.h"
#include "drawing/painting/NVDrawText.h"
#include "platform/core/Format.h"

using namespace forms;

// Paint indexes this table directly with FActiveClr, so the order must follow TGroupButtonColor:
// clrRed (0) takes the first entry, clrBlue (6) takes 0xFF9966.
const TColor CouleursGroupButton[9] = {0x4F49EF, 0xBBABFA, 0x46A4E6, 0xA2D0F2, 0x478C20,
                                       0xCCDDC3, 0xFF9966, 0xFDCEB7, 0xBDBDBD};

// ---- TDrawZoneRects

void TDrawZoneRects::InitControl() {
  TDrawControl::InitControl();
  FZones.clear();
  FZonesBackup.clear();
  FStretch = true;
  FUseDefaultWidth = true;
  FHotIndex = -1;
  FPressedIndex = -1;
  SetColors(TCtrlColors::CreateMulti(clNone, CouleurFondControle(), GrisNeutres[8]));
}

void TDrawZoneRects::DoneControl() {
  TDrawControl::DoneControl();
  FZones.clear();
  FZonesBackup.clear();
  // The bar owns its button; resetting the pointer here calls Free on it while the bar itself is
  // still whole.
  FButton.reset();
}

// The reference points into the FZones vector, so it holds just until the next AddZone, which may
// move the zones. Fill in the other fields before adding another.
TDrawZoneRects::TZoneRect& TDrawZoneRects::AddZone(double value, TColor color, StringView caption) {
  TZoneRect& z = FZones.emplace_back();
  z.FValue = value;
  z.FColor = color;
  z.FCaption = String(caption);
  FTextsToUpdate = true;
  return z;
}

int TDrawZoneRects::GetActualHeight() {
  PrepareCanvas();
  return 2 * ScaleByFontHeight(ScaleValue(2)) + FCharSize.cy;
}

// An explicit width wins. Otherwise at least three zones are counted in the two flexible modes:
// with a character height of 16, two proportional zones ask for 3 * 16 * 5 = 240 pixels and ten
// equal ones for 320. The fixed mode relies on FZoneWidth, which Paint measures and which is 0
// before that.
int TDrawZoneRects::AutoWidth() {
  if (FWidth != 0) return FWidth;
  const int n = ZoneCount();
  switch (FMode) {
    case kModeProportionnel: return std::max(3, n) * FCharSize.cy * 5;
    case kModeLargeurFixe: return FZoneWidth * n;
    default: return std::max(3, n) * FCharSize.cy * 2;
  }
}

String TDrawZoneRects::FormatValue(double value, int decimals) {
  double integral = 0;
  if (std::modf(value, &integral) == 0) return IntToStr(static_cast<int64_t>(std::trunc(value)));
  // ffGeneral counts significant digits, so the length of the integer part is added: 33.333 with
  // one decimal gives 2 + 1 = 3 digits, hence 33.3.
  const int digits = decimals + static_cast<int>(IntToStr(static_cast<int64_t>(std::trunc(value))).size());
  return FloatToStrF(value, TFloatFormat::ffGeneral, digits, 0, FormatSettings());
}

// Sums absolute values, so a negative zone still takes room: -3 and 1 total 4. The total is 0 when
// there are no zones or all values are zero, which the callers test before dividing.
void TDrawZoneRects::ComputeTotal() {
  FTotal = 0;
  for (const TZoneRect& z : FZones) FTotal += std::fabs(z.FValue);
}

// Needs an up-to-date FTotal. With a total, the text is the share (1 out of 3 gives 33.3%), even
// if numbers are asked for; without one it is the zone's number. If neither applies, the former
// text stays.
void TDrawZoneRects::UpdateTexts() {
  for (TZoneRect& z : FZones) {
    if (FTotal > 0)
      z.FNumCaption = FormatValue(z.FValue * 100 / FTotal, 1) + u"%";
    else if (FShowNumbers)
      z.FNumCaption = IntToStr(z.FNumeroAffiche);
  }
  // Paint skips this work until the flag is set again, so values edited through Zones() need
  // SetTextsToUpdate, or the old shares remain on screen.
  FTextsToUpdate = false;
}

// An index that matches no zone, such as -1, clears the whole selection.
void TDrawZoneRects::SelectOnly(int index) {
  for (int i = 0; i < ZoneCount(); ++i) {
    if (i == index)
      FZones[i].FStates.Include(zsSelected);
    else
      FZones[i].FStates.Exclude(zsSelected);
  }
}

// The first match wins, so the pixel column shared by two proportional neighbours belongs to the
// left one. A disabled or invisible zone ends the search instead of letting a later zone answer.
int TDrawZoneRects::ZoneAt(int x, int y) {
  for (int i = 0; i < ZoneCount(); ++i) {
    if (!FZones[i].FRect.Contains({x, y})) continue;
    if (FZones[i].FStates.Contains(zsDisabled) || FZones[i].FStates.Contains(zsInvisible)) return -1;
    return i;
  }
  return -1;
}

void TDrawZoneRects::DrawSelectionFrame(const TRect& rect) {
  TCanvas* c = GetDrawCanvas();
  if (!c) return;
  c->Pen().Width = 1;
  // A clear brush makes Rectangle draw just the outline, leaving the zones already painted inside
  // visible.
  c->Brush().Style = bsClear;
  c->Pen().Color = clHighlight;
  c->Rectangle(rect);
  c->Pen().Color = clWhite;
  c->Rectangle(rect.Inflate(-1, -1));
}

void TDrawZoneRects::FrameZone(int index, TColor color) {
  TCanvas* c = GetDrawCanvas();
  // The range test lets MouseMove pass FHotIndex while it is still -1.
  if (!c || index < 0 || index >= ZoneCount()) return;
  c->Pen().Width = 1;
  c->Pen().Color = color;
  c->Brush().Style = bsClear;
  c->Rectangle(FZones[index].FRect);
}

// Expects FTotal and, in fixed mode, FZoneWidth to be set already. On a completed layout it moves
// r.Right to the end of the last zone, which limits the background that Paint fills afterwards.
void TDrawZoneRects::LayoutZones(TRect& r) {
  const int n = ZoneCount();
  // Emptied first, so that a layout given up early leaves no old rectangles for the mouse to hit.
  for (TZoneRect& z : FZones) z.FRect = TRect{};
  if (r.Width() <= 0 || n == 0) return;
  if (FMode == kModeProportionnel) {
    if (FTotal <= 0) return;
    int x = r.Left;
    for (int i = 0; i < n; ++i) {
      // For values 1 and 3 in 200 pixels from 0, the widths are 50 and 150 and the rectangles 0 to
      // 51 and 50 to 200. The minimum of 2 keeps tiny values visible but can push the row past the
      // right edge.
      const int w = std::max(static_cast<int>(r.Width() * std::fabs(FZones[i].FValue) / FTotal), 2);
      // Every zone but the last one pixel wider: neighbours share a border.
      FZones[i].FRect = TRect{x, r.Top, x + w + (i < n - 1 ? 1 : 0), r.Bottom};
      x += w;
    }
    r.Right = FZones[n - 1].FRect.Right;
    return;
  }
  int w = FZoneWidth;
  if (FMode == kModeLargeursEgales) {
    if (FButton) {
      // A square as high as the bar is set aside for the button. With 325 by 20 pixels and ten
      // zones, w is 305 / 10 = 30, the zones end at 300 and the button starts at 301.
      w = std::max(2, (r.Width() - r.Height()) / n);
      FButton->SetBounds(n * w + r.Left + 1, r.Top, r.Height(), r.Height());
      FButton->SetVisible(true);
      // SetHot paints the button already here. The later fill does not erase it, because r.Right
      // stops at the last zone, one pixel before the button.
      FButton->SetHot(false, FCharSize);
    } else {
      w = std::max(2, r.Width() / n);
    }
  }
  int x = r.Left;
  for (int i = 0; i < n; ++i) {
    FZones[i].FRect = TRect{x, r.Top, x + w, r.Bottom};
    // Fixed zones are kept one pixel apart: with a width of 16 they start at 0, 17 and 34.
    x += w + (FMode == kModeLargeurFixe ? 1 : 0);
  }
  r.Right = FZones[n - 1].FRect.Right;
}

void TDrawZoneRects::Paint() {
  TCanvas* c = GetDrawCanvas();
  if (!c) return;
  // The total comes first because both the texts and the proportional layout divide by it.
  ComputeTotal();
  if (FTextsToUpdate) UpdateTexts();
  PrepareCanvas();
  if (FMode == kModeLargeurFixe) FZoneWidth = FSampleText.empty() ? FCharSize.cx : c->TextWidth(FSampleText);
  const TRect bounds = GetBoundsRect();
  TRect r{bounds.Left, bounds.Top + 1, bounds.Right, bounds.Bottom - 1};
  const TColor background = FColors.FClientColor != clNone ? FColors.FClientColor : CouleurFondControle();
  c->Brush().Style = bsSolid;
  c->Brush().Color = background;
  LayoutZones(r);
  // Set again because LayoutZones may have painted the button, which can leave another brush on
  // the canvas.
  c->Brush().Style = bsSolid;
  c->Brush().Color = background;
  c->FillRect(r);
  const TColor border = FColors.FBorderColor != clNone ? FColors.FBorderColor : GrisNeutres[8];
  c->Pen().Color = border;
  c->Pen().Width = 1;
  c->Pen().Style = psSolid;
  const TFontStyles regular = c->Font().Style() - TFontStyles{fsBold};
  c->Font().SetStyle(regular);
  // Proportional widths without any value: no zone at all.
  if (FMode == kModeProportionnel && FTotal <= 0) return;
  for (int i = 0; i < ZoneCount(); ++i) {
    const TZoneRect& z = FZones[i];
    // Zones run from left to right, so once one passes the right edge the following ones do too.
    if (z.FRect.Right > bounds.Right) break;
    if (z.FStates.Contains(zsInvisible)) continue;
    TColor fill;
    if (FMode != kModeLargeursEgales) {
      fill = z.FColor;
    } else if (z.FStates.Contains(zsDisabled) || z.FStates.Contains(zsFerie)) {
      fill = FInactiveColor;
    } else if (FColor1 == FColor2) {
      // With a single colour, unselected zones are grey and selected ones show their own colour. A
      // zone colour of 0 counts as not set and falls back to FColor1.
      fill = !z.FStates.Contains(zsSelected) ? GrisNeutres[7] : z.FColor != 0 ? z.FColor : FColor1;
    } else {
      fill = (i % 2 != 0) ? FColor2 : FColor1;
      fill = ScaleLumSat(!z.FStates.Contains(zsSelected), fill, 41, 83);
    }
    c->Brush().Style = bsSolid;
    c->Brush().Color = fill;
    c->Rectangle(z.FRect);
    // A zone no wider than one character gets its fill and border but no content.
    if (z.FRect.Width() <= FCharSize.cx) continue;
    c->Font().SetColor(ContrastTextColor(fill));
    c->Brush().Style = bsClear;
    // One content at most is drawn, in this order of preference: caption, glyph, number.
    if (!z.FCaption.empty()) {
      DrawTextFitted(*c, z.FRect, z.FCaption, 2, {}, clNone);
    } else if (z.FArdelFont.Initialized()) {
      DrawArdelFontChar(*c, z.FRect.Inflate(-1, -1), z.FArdelFont, 2, 2, fill);
    } else if (FShowNumbers && !z.FNumCaption.empty()) {
      if (FMode == kModeProportionnel) {
        // A share is left out rather than squeezed: with characters 7 pixels wide, the zone needs
        // at least 28.
        if (z.FRect.Width() >= 4 * FCharSize.cx) DrawTextFitted(*c, z.FRect, z.FNumCaption, 2, {}, clNone);
      } else if (FMode == kModeLargeursEgales) {
        if (z.FStates.Contains(zsFerie)) {
          c->Font().SetStyle(regular + TFontStyles{fsBold});
          c->Font().SetColor(clMaroon);
          DrawTextFitted(*c, z.FRect, u"F", 2, {}, clNone);
          // The bold style must not carry over to the next zone; the colour needs no reset, since
          // it is set again for each zone with content.
          c->Font().SetStyle(regular);
        } else if (z.FRect.Width() < 2 * FCharSize.cx) {
          // Too narrow for two characters, the zone keeps the last one, so 27 shows as 7.
          DrawTextFitted(*c, z.FRect, StringView(z.FNumCaption).substr(z.FNumCaption.size() - 1), 2, {}, clNone);
        } else {
          DrawTextFitted(*c, z.FRect, z.FNumCaption, 2, {}, clNone);
        }
      } else {
        DrawTextFitted(*c, z.FRect, z.FNumCaption, 2, {}, clNone);
      }
    }
  }
}

void TDrawZoneRects::MouseDown(uint16_t shift, int x, int y) {
  TDrawControl::MouseDown(shift, x, y);
  FPressedIndex = -1;
  if (FEnabled && FSelectionMode != kSelectionAucune) {
    const int i = ZoneAt(x, y);
    FPressedIndex = i;
    if (i >= 0) {
      switch (FSelectionMode) {
        case kSelectionUnique: SelectOnly(i); break;
        case kSelectionPlage:
          SelectOnly(i);
          // Saved after the selection is reduced to the pressed zone, so each drag step starts
          // from that zone alone.
          FZonesBackup = FZones;
          break;
        default:
          if (FZones[i].FStates.Contains(zsSelected))
            FZones[i].FStates.Exclude(zsSelected);
          else
            FZones[i].FStates.Include(zsSelected);
          // Saved after the toggle, so the copy holds the pressed zone's new state, which
          // MouseMove spreads over the range.
          FZonesBackup = FZones;
          break;
      }
      if (OnSelectionChange) OnSelectionChange(this, i, i, true);
      SetHot(false, FCharSize);
    }
  }
  // The button receives its press whatever the bar's selection mode or enabled state.
  if (FButton && FButton->PtInControl({x, y})) FButton->MouseDown(shift, x, y);
}

void TDrawZoneRects::MouseMove(uint16_t shift, int x, int y) {
  TDrawControl::MouseMove(shift, x, y);
  if (!FEnabled || FSelectionMode == kSelectionAucune) return;
  const int i = ZoneAt(x, y);
  if (FButton) {
    if (FButton->PtInControl({x, y})) {
      if (!FButton->IsHot()) FButton->SetHot(true, FCharSize);
    } else if (FButton->IsHot()) {
      // Painted not hot where this control draws now, then back on the buffer.
      FButton->SetCanvases(GetDrawCanvas(), FWindowCanvas);
      FButton->SetHot(false, FCharSize);
      FButton->SetCanvases(FCanvas, FWindowCanvas);
    }
  }
  // Off the zones the last hover frame stays, and moves within the same zone cost no repaint.
  if (i == -1 || i == FHotIndex) return;
  if (FPressedIndex >= 0 && i != FPressedIndex && (shift & 8)) {
    FHotIndex = i;
    const int lo = std::min(FPressedIndex, i), hi = std::max(FPressedIndex, i);
    if (FSelectionMode == kSelectionUnique) {
      SelectOnly(i);
      if (OnSelectionChange) OnSelectionChange(this, i, i, true);
    } else {
      // The selection saved at the press, then the new range: moving back shrinks it.
      FZones = FZonesBackup;
      // The range takes the state the press gave its first zone: if the press switched zone 2 off,
      // dragging to zone 5 switches 2 to 5 off.
      const bool selected = FZones[FPressedIndex].FStates.Contains(zsSelected);
      for (int k = lo; k <= hi; ++k) {
        if (selected)
          FZones[k].FStates.Include(zsSelected);
        else
          FZones[k].FStates.Exclude(zsSelected);
      }
      if (OnSelectionChange) OnSelectionChange(this, lo, hi, selected);
    }
    // Repaint before framing, since painting the zones would cover the selection frame.
    SetHot(false, FCharSize);
    if (FSelectionMode == kSelectionUnique)
      DrawSelectionFrame(FZones[i].FRect);
    else
      DrawSelectionFrame(FZones[lo].FRect.Union(FZones[hi].FRect));
    return;
  }
  const TColor border = FColors.FBorderColor != clNone ? FColors.FBorderColor : GrisNeutres[8];
  // The old frame is removed before the new one is drawn: neighbours may share a border, and the
  // hot zone's colour has to end on top.
  FrameZone(FHotIndex, border);
  FHotIndex = i;
  FrameZone(i, ContrastTextColor(border));
}

// Reports the zone where the press began, not the one under the pointer at release. The indices
// are reset after OnZoneClick, so a handler can still read PressedIndex. The result tells whether
// a zone had been pressed.
bool TDrawZoneRects::MouseUp(uint16_t shift, int x, int y) {
  TDrawControl::MouseUp(shift, x, y);
  const int pressed = FPressedIndex;
  if (pressed >= 0) {
    SetHot(false, FCharSize);
    if (OnZoneClick) OnZoneClick(this, pressed);
  }
  if (FButton && FButton->PtInControl({x, y})) FButton->MouseUp(shift, x, y);
  FHotIndex = -1;
  FPressedIndex = -1;
  return pressed >= 0;
}

void TDrawZoneRects::MouseEnter() {
  FHotIndex = -1;
  FPressedIndex = -1;
}

void TDrawZoneRects::MouseLeave() {
  FHotIndex = -1;
  FPressedIndex = -1;
}

// Pulls the point into the bar instead of rejecting it: for zones from 10 to 110, x = 150 becomes
// 109 and x = 5 becomes 11. It fails just when there are no zones.
bool TDrawZoneRects::HitTest(int& x, int& y) {
  if (FZones.empty()) return false;
  const TRect& first = FZones.front().FRect;
  const TRect& last = FZones.back().FRect;
  // The inner max keeps the upper bound from falling below the lower one when the rectangles are
  // empty, which std::clamp does not allow.
  x = std::clamp(x, first.Left + 1, std::max(first.Left + 1, last.Right - 1));
  y = std::clamp(y, first.Top + 1, std::max(first.Top + 1, first.Bottom - 1));
  return true;
}

// Searches the zones itself rather than through ZoneAt, because a disabled zone still has a hint.
// The button's hint is used when no visible zone is hit.
String TDrawZoneRects::GetHintAt(int x, int y) {
  int index = -1;
  for (int i = 0; i < ZoneCount(); ++i) {
    if (FZones[i].FRect.Contains({x, y}) && !FZones[i].FStates.Contains(zsInvisible)) {
      index = i;
      break;
    }
  }
  if (index < 0) return FButton && FButton->PtInControl({x, y}) ? FButton->GetHint() : String();
  ComputeTotal();
  const TZoneRect& z = FZones[index];
  String hint = z.FHint;
  if (FTotal > 0) {
    if (!hint.empty()) hint += u"\r\n";
    // A value of 1 out of 3 adds " 33.333 (1/3)", on a second line if the zone has its own hint.
    hint += Format(u" %s (%s/%s)", FormatValue(z.FValue * 100 / FTotal, 3), FormatValue(z.FValue, 3),
                   FormatValue(FTotal, 3));
  }
  return hint;
}

TCursor TDrawZoneRects::GetCursorAt(int x, int y) {
  return FSelectionMode != kSelectionAucune && ZoneAt(x, y) >= 0 ? crHandPoint : crDefault;
}

// Works from the recorded press point and ignores the coordinates passed in.
void TDrawZoneRects::Click(int, int) {
  const TPoint p = FMouseDownPoint;
  if (FButton && FButton->PtInControl(p)) FButton->Click(p.X, p.Y);
  // A click in place is a release too: the pressed zone is announced and
  // the bar does not stay pressed.
  if (FMouseDown) MouseUp(8, p.X, p.Y);
}

// ---- TDrawGroupButtons

TDrawGroupButtons::TGroupButton& TDrawGroupButtons::AddButton(StringView caption, TGroupButtonColor color) {
  // As with AddZone, the reference is valid until the next button is added.
  TGroupButton& b = FButtons.emplace_back();
  b.FCaption = String(caption);
  b.FActiveClr = color;
  return b;
}

int TDrawGroupButtons::GetActualHeight() {
  PrepareCanvas();
  return 2 * ScaleByFontHeight(ScaleValue(2)) + FCharSize.cy;
}

// Gives all buttons the room of the widest caption, measured in bold because checked buttons with
// a counter are drawn bold. A widest caption of 50 pixels gives 70 each; three buttons with a gap
// of 2 need 210 + 8 = 218.
int TDrawGroupButtons::AutoWidth() {
  PrepareCanvas();
  TCanvas* c = GetDrawCanvas();
  const int n = ButtonCount();
  if (!c || n == 0) return 0;
  const TFontStyles style = c->Font().Style();
  c->Font().SetStyle(style + TFontStyles{fsBold});
  int a = 0;
  for (const TGroupButton& b : FButtons) a = std::max(a, static_cast<int>(std::trunc(c->TextWidth(b.FCaption) * 1.4)));
  c->Font().SetStyle(style);
  const int gap = ScaleToScreenPPI(2);
  return a * n + (2 * n - 2) * gap;
}

// The last button is pinned to the right edge and takes what remains. For 200 pixels, three
// buttons and a gap of 2, w is 65 and the rectangles are 0 to 65, 69 to 134 and 138 to 200.
void TDrawGroupButtons::LayoutButtons() {
  const int n = ButtonCount();
  if (n == 0) return;
  const TRect r = GetBoundsRect();
  const int gap = ScaleToScreenPPI(2);
  const int w = static_cast<int>(std::trunc(static_cast<double>(r.Width() - (n - 1) * gap) / n));
  int x = r.Left;
  for (int i = 0; i < n; ++i) {
    const int right = i == n - 1 ? r.Right : x + w;
    FButtons[i].FRect = TRect{x, r.Top, right, r.Bottom};
    x = right + 2 * gap;
  }
}

void TDrawGroupButtons::PaintBackground() {
  TCanvas* c = GetDrawCanvas();
  if (!c) return;
  c->Brush().Style = bsSolid;
  c->Brush().Color = FColors.FClientColor != clNone ? FColors.FClientColor : CouleurFondControle();
  // Paint has no layout call of its own and relies on this one for the button rectangles.
  LayoutButtons();
  for (const TGroupButton& b : FButtons) c->FillRect(b.FRect);
}

void TDrawGroupButtons::Paint() {
  TCanvas* c = GetDrawCanvas();
  if (!c) return;
  PrepareCanvas();
  // Once the control is no longer hot the hovered button is forgotten, so coming back to the same
  // button counts as a change in MouseMove.
  if (!IsHot()) FHotIndex = -1;
  PaintBackground();
  const int gap = ScaleToScreenPPI(2);
  const TFontStyles regular = c->Font().Style() - TFontStyles{fsBold};
  for (int i = 0; i < ButtonCount(); ++i) {
    TGroupButton& b = FButtons[i];
    c->Font().SetStyle(regular);
    c->Pen().Width = 1;
    c->Pen().Style = psSolid;
    const bool hot = i == FHotIndex && b.FEnabled && FEnabled;
    TRect r = b.FRect;
    if (b.FChecked) {
      const TColor colour = CouleursGroupButton[b.FActiveClr];
      c->Brush().Style = bsSolid;
      if (b.FCompteurMulti <= 0) {
        c->Pen().Color = colour;
        c->Brush().Color = colour;
      } else {
        c->Pen().Width = 2;
        c->Pen().Color = colour;
        c->Brush().Color = PastelColor(colour);
        c->Font().SetStyle(regular + TFontStyles{fsBold});
      }
      // Shifts by 0 for a pen of width 1 and by 1 for width 2, so the thicker outline does not
      // spill over the left and top edges.
      r.Left += c->Pen().Width - 1;
      r.Top += c->Pen().Width - 1;
      c->Pen().Color = hot ? ContrastTextColor(c->Brush().Color) : GrisNeutres[5];
      c->Font().SetColor(ContrastTextColor(c->Brush().Color));
      c->Rectangle(r);
    } else {
      DrawSixStateBackground(*c, r, ButtonImageState(b.FEnabled, FMouseDown, false, hot ? kHot : 0), true,
                             CouleurFaceDessinee(FColors), clNone, clNone);
    }
    r = TRect{r.Left + gap, r.Top, r.Right - gap, r.Bottom};
    // Kept for GetHintAt, which checks whether the caption fits in this rectangle.
    b.FDrawTextRect = r;
    c->Brush().Style = bsClear;
    if (b.FCompteurMulti > 0) {
      const String counter = Format(u" x%d", b.FCompteurMulti);
      // The counter is drawn first and the caption gets the space to its left. The clamp below
      // keeps that space from turning negative when the counter fills the button.
      const TRect drawn = DrawTextFitted(*c, r, counter, 1, {}, clNone);
      TRect left = r;
      left.Right = std::max(left.Left, std::min(left.Right, drawn.Left));
      DrawTextFitted(*c, left, b.FCaption, 2, {}, clNone);
    } else {
      DrawTextFitted(*c, r, b.FCaption, 2, {}, clNone);
    }
    c->Pen().Width = 1;
  }
}

bool TDrawGroupButtons::IsChecked(int index) const {
  return index >= 0 && index < ButtonCount() && FButtons[index].FChecked;
}

String TDrawGroupButtons::GetButtonCaption(int index) const {
  return index >= 0 && index < ButtonCount() ? FButtons[index].FCaption : String();
}

int TDrawGroupButtons::ButtonAt(int x, int y) const {
  for (int i = 0; i < ButtonCount(); ++i)
    if (FButtons[i].FRect.Contains({x, y})) return i;
  return -1;
}

// An index out of range or an unchanged value does nothing, not even a repaint. Outside the
// multiple mode all checks are cleared first; in exclusive mode the value is then forced to true,
// so unchecking the checked button leaves it checked. OnButtonClick is not raised here.
void TDrawGroupButtons::SetChecked(int index, bool value) {
  if (index < 0 || index >= ButtonCount() || FButtons[index].FChecked == value) return;
  if (FSelectionMode != kSelectionPlusieurs) {
    for (TGroupButton& b : FButtons) b.FChecked = false;
    if (FSelectionMode == kSelectionExclusive) value = true;
  }
  FButtons[index].FChecked = value;
  Repaint();
}

void TDrawGroupButtons::MouseDown(uint16_t, int x, int y) {
  if (!FEnabled) return;
  const int i = ButtonAt(x, y);
  if (i < 0 || !FButtons[i].FEnabled) return;
  std::vector<bool> saved;
  // The checks of all buttons are saved, because SetChecked may clear others besides the clicked
  // one.
  for (const TGroupButton& b : FButtons) saved.push_back(b.FChecked);
  if (FSelectionMode == kSelectionExclusive)
    SetChecked(i, true);
  else
    SetChecked(i, !FButtons[i].FChecked);
  bool accept = true;
  // Called after the change, so the handler sees the new checks. In exclusive mode it is also
  // called for a click on the button already checked.
  if (OnButtonClick) OnButtonClick(this, i, accept);
  if (!accept) {
    // The double limit covers a handler that added or removed buttons.
    for (int k = 0; k < ButtonCount() && k < static_cast<int>(saved.size()); ++k) FButtons[k].FChecked = saved[k];
    // The refused state was already shown: show the restored one.
    Repaint();
  }
}

void TDrawGroupButtons::MouseMove(uint16_t shift, int x, int y) {
  TDrawControl::MouseMove(shift, x, y);
  const int i = ButtonAt(x, y);
  if (i != FHotIndex) {
    // Set before SetHot, because Paint reads it to choose the highlighted button. Between buttons
    // it is -1 and the repaint removes the highlight.
    FHotIndex = i;
    SetHot(true, FCharSize);
  }
}

TCursor TDrawGroupButtons::GetCursorAt(int x, int y) {
  const int i = ButtonAt(x, y);
  if (!FEnabled || i < 0 || !FButtons[i].FEnabled) return crDefault;
  return FCursor;
}

String TDrawGroupButtons::GetHintAt(int x, int y) {
  if (!FEnabled) return {};
  const int i = ButtonAt(x, y);
  if (i < 0 || !FButtons[i].FEnabled) return {};
  const TGroupButton& b = FButtons[i];
  const String text = b.FCompteurMulti >= 1 ? Format(u"%s x%d", b.FCaption, b.FCompteurMulti) : b.FCaption;
  PrepareCanvas();
  TCanvas* c = GetDrawCanvas();
  TFontStyles saved;
  if (c) {
    saved = c->Font().Style();
    // The style affects the measured width of the text, so it is set before HintOrCaption and put
    // back afterwards for the canvas's other users.
    if (b.FChecked) c->Font().SetStyle(saved + TFontStyles{fsBold});
  }
  String hint = HintOrCaption(b.FHint, text, b.FDrawTextRect);
  if (c) c->Font().SetStyle(saved);
  return hint;
}
