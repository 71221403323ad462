/*
 * Measures and draws a caption straight on the parent's surface. Settings that change the space
 * the text needs go through AdjustBounds, which asks CanAutoSize for the size and moves the label;
 * the others only repaint. Measuring and painting both take their flags from TextFlags, so the
 * text is laid out the same way in each.
 */
#include "platform/forms/controls/Label.h"

#include "platform/forms/controls/Menus.h"
#include "platform/forms/controls/Themes.h"

namespace forms {

TCustomLabel::TCustomLabel(TComponent* owner) : TGraphicControl(owner) {
  controlStyle_ = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks, csReplicatable};
  SetBounds(0, 0, 65, 17);
  SetParentColor(true);
  // The qualified call bypasses this class's override, so no text is measured during construction.
  TControl::SetAutoSize(true);
}

void TCustomLabel::SetShowAccelChar(bool v) {
  if (v == showAccelChar_) return;
  showAccelChar_ = v;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetTransparent(bool v) {
  if (v == transparent_) return;
  transparent_ = v;
  Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout v) {
  if (v == layout_) return;
  layout_ = v;
  Invalidate();
}

void TCustomLabel::SetAlignment(TTextAlign v) {
  if (v == alignment_) return;
  alignment_ = v;
  Invalidate();
}

void TCustomLabel::SetWordWrap(bool v) {
  if (v == wordWrap_) return;
  wordWrap_ = v;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetAutoSize(bool v) {
  TGraphicControl::SetAutoSize(v);
  // When AutoSize was just turned off this returns at once and the label keeps its last size.
  AdjustBounds();
}

UINT TCustomLabel::TextFlags() const {
  UINT f = DT_EXPANDTABS;
  if (wordWrap_) f |= DT_WORDBREAK;
  if (!showAccelChar_) f |= DT_NOPREFIX;
  if (alignment_ == taCenter) f |= DT_CENTER;
  if (alignment_ == taRightJustify) f |= DT_RIGHT;
  return f;
}

bool TCustomLabel::CanAutoSize(int& newWidth, int& newHeight) {
  TCanvas& c = Canvas();
  c.Font() = Font();
  String text = GetLabelText();
  // An empty label keeps the height of a line.
  if (text.empty() || (showAccelChar_ && text == u"&")) text += u" ";
  // With wrapping, the current width is the limit and only the height is found; otherwise
  // DT_CALCRECT widens the empty rectangle to fit the text.
  TRect r{0, 0, wordWrap_ ? Width() : 0, 0};
  c.DrawText(text, r, TextFlags() | DT_CALCRECT);
  newWidth = wordWrap_ ? Width() : r.Width();
  newHeight = r.Height();
  return true;
}

void TCustomLabel::AdjustBounds() {
  if (!AutoSize() || IsLoading()) return;
  int w = Width(), h = Height();
  CanAutoSize(w, h);
  // A right-aligned label keeps its right edge.
  int left = Left();
  // With Left 100, Width 60 and a text needing 40, the new left is 120 and the right edge stays at
  // 160.
  if (alignment_ == taRightJustify && !wordWrap_) left = Left() + Width() - w;
  if (w != Width() || h != Height() || left != Left()) SetBounds(left, Top(), w, h);
}

void TCustomLabel::Paint() {
  TCanvas& c = Canvas();
  const TRect r = ClientRect();
  if (!transparent_) {
    c.Brush().Style = bsSolid;
    c.Brush().Color = StylePaints(this, seClient) ? clBtnFace : Color();
    c.FillRect(r);
  }
  c.Font() = Font();
  c.Font().SetColor(Enabled() ? ControlColor(this, seFont, Font().Color(), scButtonText) : clGrayText);
  c.Brush().Style = bsClear;
  const String text = GetLabelText();
  TRect box = r;
  // DrawText places several lines from the top only, so the text's height is measured first. A
  // height of 16 in a label of 40 starts at 12 for tlCenter and at 24 for tlBottom.
  if (layout_ != tlTop) {
    TRect calc{0, 0, r.Width(), 0};
    c.DrawText(text, calc, TextFlags() | DT_CALCRECT);
    const int h = calc.Height();
    box.Top = layout_ == tlBottom ? r.Bottom - h : r.Top + (r.Height() - h) / 2;
  }
  c.DrawText(text, box, TextFlags());
}

void TCustomLabel::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case CM_DIALOGCHAR:
      if (TWinControl* target = FocusControl(); target && Enabled() && showAccelChar_ &&
                                                IsAccel(static_cast<char16_t>(m.WParam), GetLabelText()) &&
                                                target->CanFocus()) {
        target->SetFocus();
        // A nonzero result marks the character as taken; when a condition fails, the base class
        // gets the message instead.
        m.Result = 1;
        return;
      }
      break;
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
      AdjustBounds();
      Invalidate();
      return;
    default: break;
  }
  TGraphicControl::Dispatch(m);
}

}  // namespace forms
