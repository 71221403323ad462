/*
 * Gives buttons their mouse, keyboard, focus and painting behaviour. TButtonControl tracks hot_
 * and pressed_ from messages and repaints when they change; TCustomButton adds the push button's
 * Enter, Escape and Space handling, the modal result and the themed face. Messages reach the most
 * derived Dispatch first and pass down to the base unless a case returns. Focus changes and clicks
 * can run code that destroys the control, so members are used after them only behind a
 * TComponentRef check.
 */
#include "platform/forms/controls/Button.h"

#include "platform/forms/controls/Menus.h"
#include "platform/forms/controls/Themes.h"
#include "platform/forms/core/Form.h"

namespace forms {

// ---------------------------------------------------------------------------
// TButtonActionLink

TButtonActionLink::TButtonActionLink(TButtonControl* control) : TControlActionLink(control) {}

// The link holds only while the control and its action agree, so a button whose state was changed
// separately stops following the action.
bool TButtonActionLink::IsCheckedLinked() const {
  return TControlActionLink::IsCheckedLinked() &&
         static_cast<TButtonControl*>(control_)->GetChecked() == CustomAction()->Checked();
}

void TButtonActionLink::SetChecked(bool v) {
  auto* b = static_cast<TButtonControl*>(control_);
  // The action's change must not click the control again.
  b->SetChecked(v);
}

// ---------------------------------------------------------------------------
// TButtonControl

TButtonControl::TButtonControl(TComponent* owner) : TCustomControl(owner) {}

void TButtonControl::SetWordWrap(bool v) {
  if (v == wordWrap_) return;
  wordWrap_ = v;
  Invalidate();
}

void TButtonControl::ActionChange(TBasicAction* sender, bool checkDefaults) {
  TCustomControl::ActionChange(sender, checkDefaults);
  if (auto* a = dynamic_cast<TCustomAction*>(sender)) {
    // With checkDefaults set, a control that is already checked keeps its state; otherwise the
    // action's value wins.
    if (!checkDefaults || !GetChecked()) {
      clicksDisabled_ = true;
      // Clears the flag on every way out, including an exception from SetChecked; a flag left set
      // would keep clicks disabled.
      struct Reset {
        bool& f;
        ~Reset() { f = false; }
      } reset{clicksDisabled_};
      SetChecked(a->Checked());
    }
  }
}

TColor TButtonControl::CaptionColor() {
  if (!Enabled()) return StylePaints(this, seFont) ? StyleColor(scButtonTextDisabled) : clGrayText;
  // The default window text colour is swapped for the button text colour, while a colour chosen by
  // the user is kept.
  return ControlColor(this, seFont, Font().Color() == clWindowText ? clBtnText : Font().Color(), scButtonText);
}

void TButtonControl::DrawCaption(TCanvas& c, TRect r, UINT format, TColor colour) {
  c.Font() = Font();
  c.Font().SetColor(colour);
  c.Brush().Style = bsClear;
  // DT_SINGLELINE has to go, since it would prevent the line breaks.
  if (wordWrap_) format = (format & ~DT_SINGLELINE) | DT_WORDBREAK;
  c.DrawText(Caption(), r, format);
}

void TButtonControl::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case CM_MOUSEENTER:
      hot_ = true;
      Invalidate();
      break;
    case CM_MOUSELEAVE:
      hot_ = false;
      Invalidate();
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // A button takes the focus when it is clicked.
      if (TabStop() && CanFocus() && !Focused()) {
        // Focus handlers may delete this button, so it is checked before pressed_ is touched.
        TComponentRef<TButtonControl> alive(this);
        SetFocus();
        if (!alive) return;
      }
      pressed_ = true;
      Invalidate();
      break;
    case WM_MOUSEMOVE:
      // While the mouse is captured, the button pops up when the pointer leaves it and sinks again
      // on return.
      if (MouseCapture()) {
        const bool inside = ClientRect().Contains({XFromLParam(m.LParam), YFromLParam(m.LParam)});
        if (inside != pressed_) {
          pressed_ = inside;
          Invalidate();
        }
      }
      break;
    case WM_LBUTTONUP:
    case WM_CANCELMODE:
    case CM_CANCELMODE:
      if (pressed_) {
        pressed_ = false;
        Invalidate();
      }
      break;
    case CM_DIALOGCHAR:
      if (IsAccel(static_cast<char16_t>(m.WParam), Caption()) && CanFocus()) {
        m.Result = 1;
        AccelPressed();
        return;
      }
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case CM_ENABLEDCHANGED:
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED: Invalidate(); break;
    default: break;
  }
  TCustomControl::Dispatch(m);
}

// ---------------------------------------------------------------------------
// TCustomButton

TCustomButton::TCustomButton(TComponent* owner) : TButtonControl(owner) {
  controlStyle_ = TControlStyle{csSetCaption, csDoubleClicks, csOpaque, csCaptureMouse, csClickEvents};
  SetBounds(0, 0, 75, 25);
  SetTabStop(true);
  SetColor(clBtnFace);
}

void TCustomButton::SetDefault(bool v) {
  if (v == default_) return;
  default_ = v;
  TCustomForm* form = GetParentForm();
  // A default button does not take Enter while another button has the focus.
  active_ = v && (!form || !dynamic_cast<TCustomButton*>(form->ActiveControl()));
  Invalidate();
}

void TCustomButton::Click() {
  TComponentRef<TCustomButton> alive(this);
  // The modal result is set before the inherited Click, so code run by the click can still replace
  // it.
  if (TCustomForm* form = GetParentForm())
    if (modalResult_ != mrNone) form->SetModalResult(modalResult_);
  if (alive) TButtonControl::Click();
}

void TCustomButton::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case CM_DIALOGKEY: {
      const uint16_t key = static_cast<uint16_t>(m.WParam);
      const uint32_t bits = static_cast<uint32_t>(m.LParam);
      const bool plain = (bits & (0x01000000 | 0x02000000 | static_cast<uint32_t>(AltMask))) == 0;
      if (plain && ((key == VK_RETURN && active_) || (key == VK_ESCAPE && cancel_)) && CanFocus()) {
        Click();
        m.Result = 1;
        return;
      }
      break;
    }
    case CM_FOCUSCHANGED: {
      auto* focused = reinterpret_cast<TWinControl*>(m.LParam);
      const bool wasActive = active_;
      // A focused button takes over Enter; when focus moves to an edit, for example, it returns to
      // the button with default_ set.
      if (dynamic_cast<TCustomButton*>(focused))
        active_ = focused == this;
      else
        active_ = default_;
      if (wasActive != active_) Invalidate();
      return;
    }
    case WM_GETDLGCODE: m.Result = active_ ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON; return;
    case WM_KEYDOWN:
      if (m.WParam == VK_SPACE) {
        keyPressed_ = true;
        pressed_ = true;
        Invalidate();
      }
      break;
    case WM_KEYUP:
      // Space clicks on release, and only if it also went down here. Losing the focus clears
      // keyPressed_, so a release after that does nothing.
      if (m.WParam == VK_SPACE && keyPressed_) {
        keyPressed_ = false;
        pressed_ = false;
        Invalidate();
        Click();
        m.Result = 1;
        return;
      }
      break;
    case WM_KILLFOCUS:
      keyPressed_ = false;
      pressed_ = false;
      break;
    case BM_CLICK: Click(); return;
    case BM_GETSTATE:
      m.Result = (pressed_ ? static_cast<LRESULT>(BST_PUSHED) : 0) | (Focused() ? static_cast<LRESULT>(BST_FOCUS) : 0);
      return;
    default: break;
  }
  TButtonControl::Dispatch(m);
}

void TCustomButton::Paint() {
  TCanvas& c = Canvas();
  const TRect r = ClientRect();
  TButtonDrawState s;
  s.Hot = hot_ && Enabled();
  s.Pressed = pressed_;
  s.Focused = Focused();
  s.Default = active_;
  s.Disabled = !Enabled();
  // The theme's face, or the control's Color when it paints its client itself.
  const TColor face = StylePaints(this, seClient) || Color() == clBtnFace ? clDefault : Color();
  ThemePainter().DrawButton(c, r, s, face);
  // At the initial 75 by 25 the caption gets 67 by 21, moved one pixel down and right while
  // pressed.
  TRect text = r.Inflate(-4, -2);
  if (pressed_) text = text.Offset(1, 1);
  DrawCaption(c, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE, CaptionColor());
  if (s.Focused) ThemePainter().DrawFocusRect(c, r.Inflate(-3, -3));
}

}  // namespace forms
