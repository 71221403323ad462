#include "platform/forms/controls/Button.h"

#include "platform/forms/core/Form.h"

namespace forms {

TButton::TButton(TComponent* owner) : TCustomControl(owner) {
  controlStyle_ = TControlStyle{csSetCaption, csDoubleClicks, csOpaque, csCaptureMouse, csClickEvents};
  SetBounds(0, 0, 75, 25);
  SetTabStop(true);
  SetColor(clBtnFace);
}

void TButton::SetDefault(bool v) {
  if (v == default_) return;
  default_ = v;
  TCustomForm* form = GetParentForm();
  active_ = v && (!form || !dynamic_cast<TButton*>(form->ActiveControl()));
  Invalidate();
}

void TButton::Click() {
  if (TCustomForm* form = GetParentForm())
    if (modalResult_ != mrNone) form->SetModalResult(modalResult_);
  TCustomControl::Click();
}

void TButton::Dispatch(TMessage& m) {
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
      if (dynamic_cast<TButton*>(focused))
        active_ = focused == this;
      else
        active_ = default_;
      if (wasActive != active_) Invalidate();
      return;
    }
    case WM_GETDLGCODE:
      m.Result = active_ ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON;
      return;
    case WM_KEYDOWN:
      if (m.WParam == VK_SPACE) {
        pressed_ = true;
        Invalidate();
      }
      break;
    case WM_KEYUP:
      if (m.WParam == VK_SPACE && pressed_) {
        pressed_ = false;
        Invalidate();
        Click();
        m.Result = 1;
        return;
      }
      break;
    case BM_CLICK: Click(); return;
    case WM_LBUTTONDOWN:
      pressed_ = true;
      Invalidate();
      break;
    case WM_LBUTTONUP:
      pressed_ = false;
      Invalidate();
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: Invalidate(); break;
    default: break;
  }
  TCustomControl::Dispatch(m);
}

void TButton::Paint() {
  TCanvas& c = Canvas();
  TRect r = ClientRect();
  c.Brush().Style = bsSolid;
  c.Brush().Color = Color();
  c.FillRect(r);
  // A dark frame marks the button that answers Enter.
  if (active_) {
    c.Brush().Color = cl3DDkShadow;
    c.FrameRect(r);
    r = r.Inflate(-1, -1);
  }
  c.Brush().Color = pressed_ ? clBtnShadow : clBtnHighlight;
  c.FillRect(TRect{r.Left, r.Top, r.Right, r.Top + 1});
  c.FillRect(TRect{r.Left, r.Top, r.Left + 1, r.Bottom});
  c.Brush().Color = pressed_ ? clBtnHighlight : clBtnShadow;
  c.FillRect(TRect{r.Left, r.Bottom - 1, r.Right, r.Bottom});
  c.FillRect(TRect{r.Right - 1, r.Top, r.Right, r.Bottom});
  c.Brush().Style = bsClear;
  c.Font() = Font();
  c.TextRect(r.Inflate(-2, -2).Offset(pressed_ ? 1 : 0, pressed_ ? 1 : 0), Caption(), taCenter);
}

}  // namespace forms
