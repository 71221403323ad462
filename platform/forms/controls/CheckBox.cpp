/*
 * Draws check boxes and radio buttons and turns mouse, keyboard, hot key and BM_ messages into
 * state changes. Dispatch and AccelPressed lead to SetState or SetChecked, which store the new
 * state, ask for a repaint and run Click unless clicksDisabled_ is set. Painting shares one path:
 * fill the background, lay out box and caption, let the theme painter draw the box, then write the
 * caption and its focus frame. The pressed_ and hot_ flags of the base class feed both the drawing
 * and the decision whether a released mouse button counts as a click.
 */
#include "platform/forms/controls/CheckBox.h"

#include "platform/forms/core/Form.h"

namespace forms {

// The sizes are given at 96 PPI and scaled with MulDiv, which rounds. A 97 by 17 client area at 96
// PPI gives a 13 pixel box at top 2. With the box on the left the caption runs from 17 to 97; with
// the box on the right it starts at 84 and the caption runs from 0 to 80.
void CheckBoxLayout(TControl* control, TTextAlign alignment, TRect& box, TRect& caption) {
  const TRect r = control->ClientRect();
  const int size = MulDiv(13, control->CurrentPPI(), 96);
  const int gap = MulDiv(4, control->CurrentPPI(), 96);
  const int top = r.Top + (r.Height() - size) / 2;
  if (alignment == taLeftJustify) {
    box = TRect::Bounds(r.Right - size, top, size, size);
    caption = TRect{r.Left, r.Top, box.Left - gap, r.Bottom};
  } else {
    box = TRect::Bounds(r.Left, top, size, size);
    caption = TRect{box.Right + gap, r.Top, r.Right, r.Bottom};
  }
}

namespace {
// The caption of a check box or radio button, its focus frame around it.
void PaintCheckCaption(TButtonControl* control, TCanvas& c, const TRect& caption, TTextAlign alignment, TColor colour,
                       bool wordWrap) {
  c.Font() = control->Font();
  c.Font().SetColor(colour);
  // The background is already filled, so the text must not paint its own behind the letters.
  c.Brush().Style = bsClear;
  UINT format = wordWrap ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER;
  if (alignment == taLeftJustify) format |= DT_RIGHT;
  TRect text = caption;
  c.DrawText(control->Caption(), text, format);
  if (control->Focused() && !control->Caption().empty()) {
    TRect calc = caption;
    // DT_CALCRECT only measures: calc receives the size of the text, and nothing is drawn.
    c.DrawText(control->Caption(), calc, format | DT_CALCRECT);
    TRect frame{caption.Left, caption.Top + (caption.Height() - calc.Height()) / 2, caption.Left + calc.Width(), 0};
    // Right-aligned text ends at the caption's right edge, so the frame follows it: an 80 pixel
    // caption holding 50 pixels of text moves the frame by 30.
    if (alignment == taLeftJustify) frame = frame.Offset(caption.Width() - calc.Width(), 0);
    frame.Bottom = frame.Top + calc.Height();
    ThemePainter().DrawFocusRect(c, frame.Inflate(1, 1).Intersect(control->ClientRect()));
  }
}

void FillBackground(TControl* control, TCanvas& c) {
  c.Brush().Style = bsSolid;
  // The parent's colour shows behind (ParentColor), the theme's face when the style paints the client.
  c.Brush().Color = StylePaints(control, seClient) ? clBtnFace : control->Color();
  c.FillRect(control->ClientRect());
}
}  // namespace

// ---------------------------------------------------------------------------
// TCustomCheckBox

TCustomCheckBox::TCustomCheckBox(TComponent* owner) : TButtonControl(owner) {
  controlStyle_ = TControlStyle{csSetCaption, csDoubleClicks, csCaptureMouse, csOpaque};
  SetBounds(0, 0, 97, 17);
  SetTabStop(true);
  SetParentColor(true);
}

void TCustomCheckBox::SetAlignment(TTextAlign v) {
  if (v == alignment_) return;
  alignment_ = v;
  Invalidate();
}

// An unchanged state returns at once, so it neither repaints nor runs Click. The state is stored
// before Click, so a handler reads the new value, and nothing here uses the control after that
// call. With clicksDisabled_ the state still changes, silently.
void TCustomCheckBox::SetState(TCheckBoxState s) {
  if (s == state_) return;
  state_ = s;
  Invalidate();
  if (!clicksDisabled_) Click();
}

// With grayed allowed the cycle is unchecked, grayed, checked, unchecked. A grayed box moves on to
// checked even when allowGrayed_ is off, since code can set that state regardless.
void TCustomCheckBox::Toggle() {
  switch (state_) {
    case cbUnchecked: SetState(allowGrayed_ ? cbGrayed : cbChecked); break;
    case cbChecked: SetState(cbUnchecked); break;
    case cbGrayed: SetState(cbChecked); break;
  }
}

void TCustomCheckBox::AccelPressed() {
  // Moving the focus can run handlers that destroy this control, hence the reference tested before
  // Toggle.
  TComponentRef<TCustomCheckBox> alive(this);
  SetFocus();
  if (alive) Toggle();
}

void TCustomCheckBox::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_LBUTTONUP: {
      // Worked out before the base class handles the message, as that may reset pressed_ or run
      // code that frees the control.
      const bool inside = pressed_ && ClientRect().Contains({XFromLParam(m.LParam), YFromLParam(m.LParam)});
      TComponentRef<TCustomCheckBox> alive(this);
      TButtonControl::Dispatch(m);
      if (alive && inside) Toggle();
      return;
    }
    case WM_KEYDOWN:
      if (m.WParam == VK_SPACE) {
        // Space only shows the pressed look here; the toggle waits for the key's release.
        keyPressed_ = pressed_ = true;
        Invalidate();
      }
      break;
    case WM_KEYUP:
      // keyPressed_ proves that Space went down in this control: a key pressed elsewhere and
      // released here toggles nothing. The flags are cleared first, so the repaint caused by
      // Toggle shows the box released.
      if (m.WParam == VK_SPACE && keyPressed_) {
        keyPressed_ = pressed_ = false;
        Toggle();
        m.Result = 1;
        return;
      }
      break;
    // Losing the focus forgets a held Space, so its later release cannot toggle the box.
    case WM_KILLFOCUS: keyPressed_ = pressed_ = false; break;
    case BM_GETCHECK: m.Result = static_cast<LRESULT>(state_); return;
    // Values above 2 are clamped, so 7 is taken as 2 and the cast stays within three states. This
    // goes through SetState, so a change runs Click too.
    case BM_SETCHECK: SetState(static_cast<TCheckBoxState>(std::min<WPARAM>(m.WParam, 2))); return;
    case BM_CLICK: Toggle(); return;
    default: break;
  }
  TButtonControl::Dispatch(m);
}

void TCustomCheckBox::Paint() {
  TCanvas& c = Canvas();
  FillBackground(this, c);
  TRect box, caption;
  CheckBoxLayout(this, alignment_, box, caption);
  TCheckDrawState s;
  s.State = state_;
  s.Hot = hot_ && Enabled();
  s.Pressed = pressed_;
  s.Disabled = !Enabled();
  ThemePainter().DrawCheckBox(c, box, s, CurrentPPI());
  PaintCheckCaption(this, c, caption, alignment_, Enabled() ? ControlColor(this, seFont, Font().Color(), scButtonText)
                                                            : clGrayText,
                    WordWrap());
}

// ---------------------------------------------------------------------------
// TRadioButton

TRadioButton::TRadioButton(TComponent* owner) : TButtonControl(owner) {
  controlStyle_ = TControlStyle{csSetCaption, csDoubleClicks, csCaptureMouse, csOpaque};
  SetBounds(0, 0, 113, 17);
  SetParentColor(true);
}

void TRadioButton::SetAlignment(TTextAlign v) {
  if (v == alignment_) return;
  alignment_ = v;
  Invalidate();
}

// Checking stores checked_ first, then unchecks the radio buttons among the parent's direct
// children, then runs Click. If A is checked and B gets true, A is off and has lost its tab stop
// before B's Click runs. The nested calls pass false, so they neither walk the siblings again nor
// click.
void TRadioButton::SetChecked(bool v) {
  if (v == checked_) return;
  checked_ = v;
  SetTabStop(v);
  Invalidate();
  if (v) {
    // One checked radio button per parent.
    if (Parent())
      for (int i = 0; i < Parent()->ControlCount(); ++i)
        if (auto* other = dynamic_cast<TRadioButton*>(Parent()->Controls(i)); other && other != this)
          other->SetChecked(false);
    if (!clicksDisabled_) Click();
  }
}

void TRadioButton::AccelPressed() {
  TComponentRef<TRadioButton> alive(this);
  SetFocus();
  if (alive) SetChecked(true);
}

void TRadioButton::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_LBUTTONUP: {
      const bool inside = pressed_ && ClientRect().Contains({XFromLParam(m.LParam), YFromLParam(m.LParam)});
      TComponentRef<TRadioButton> alive(this);
      TButtonControl::Dispatch(m);
      if (alive && inside) SetChecked(true);
      return;
    }
    // Claims the arrow keys, which dialog navigation would otherwise take before the WM_KEYDOWN
    // case below sees them.
    case WM_GETDLGCODE: m.Result = DLGC_WANTARROWS; return;
    case WM_KEYDOWN:
      // Space acts on the press, unlike in the check box; key repeat does no harm because an
      // already checked button returns early.
      if (m.WParam == VK_SPACE) {
        SetChecked(true);
        m.Result = 1;
        return;
      }
      if ((m.WParam == VK_UP || m.WParam == VK_DOWN || m.WParam == VK_LEFT || m.WParam == VK_RIGHT) && Parent()) {
        // The next radio button of the parent, round the group.
        const bool forward = m.WParam == VK_DOWN || m.WParam == VK_RIGHT;
        std::vector<TWinControl*> list;
        Parent()->GetTabControlList(list);
        std::vector<TRadioButton*> radios;
        // This button is kept even when it cannot take the focus, so that its position can be
        // found; the others must be focusable.
        for (TWinControl* w : list)
          if (auto* r = dynamic_cast<TRadioButton*>(w); r && (r == this || r->CanFocus())) radios.push_back(r);
        const auto it = std::find(radios.begin(), radios.end(), this);
        if (radios.size() > 1 && it != radios.end()) {
          const size_t i = static_cast<size_t>(it - radios.begin());
          // Going back adds size - 1 instead of subtracting, which keeps the unsigned index from
          // wrapping below zero. With three buttons, Up from 0 gives (0 + 2) % 3 = 2, and Down
          // from 2 gives 3 % 3 = 0.
          TRadioButton* next = radios[(i + (forward ? 1 : radios.size() - 1)) % radios.size()];
          // The focus change may destroy the target, so it is checked only if it still exists.
          TComponentRef<TRadioButton> target(next);
          next->SetFocus();
          if (target) target->SetChecked(true);
        }
        // The arrow counts as handled even when there is no other button to go to.
        m.Result = 1;
        return;
      }
      break;
    case BM_GETCHECK: m.Result = checked_ ? static_cast<LRESULT>(BST_CHECKED) : 0; return;
    // A value other than BST_CHECKED unchecks the button, which may leave the group with none
    // checked, and runs no Click.
    case BM_SETCHECK: SetChecked(m.WParam == BST_CHECKED); return;
    case BM_CLICK: SetChecked(true); return;
    default: break;
  }
  TButtonControl::Dispatch(m);
}

void TRadioButton::Paint() {
  TCanvas& c = Canvas();
  FillBackground(this, c);
  TRect box, caption;
  CheckBoxLayout(this, alignment_, box, caption);
  TCheckDrawState s;
  s.State = checked_ ? cbChecked : cbUnchecked;
  s.Hot = hot_ && Enabled();
  s.Pressed = pressed_;
  s.Disabled = !Enabled();
  ThemePainter().DrawRadioButton(c, box, s, CurrentPPI());
  PaintCheckCaption(this, c, caption, alignment_, Enabled() ? ControlColor(this, seFont, Font().Color(), scButtonText)
                                                            : clGrayText,
                    WordWrap());
}

}  // namespace forms
