#include "platform/forms/controls/Edit.h"

#include <QLineEdit>

#include "platform/forms/graphics/Canvas.h"
#include "platform/forms/graphics/DeviceContext.h"
#include "platform/forms/qt/QtAccess.h"
#include "platform/forms/qt/WindowWidget.h"
#include "platform/loop/Application.h"

namespace forms {

TEdit::TEdit(TComponent* owner) : TWinControl(owner) {
  controlStyle_ = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  SetBounds(0, 0, 121, 21);
  SetTabStop(true);
  SetColor(clWindow);
}

TEdit::~TEdit() {
  Destroying();
  DestroyHandle();
}


void TEdit::CreateInnerWidgets() {
  qt::WindowWidget* window = Widget();
  lineEdit_ = new QLineEdit(window);
  lineEdit_->setFrame(false);
  lineEdit_->setFocusPolicy(Qt::ClickFocus);
  lineEdit_->setFont(qt::MapFont(Font()));
  lineEdit_->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
  lineEdit_->setReadOnly(readOnly_);
  lineEdit_->setEchoMode(passwordChar_ ? QLineEdit::Password : QLineEdit::Normal);
  syncing_ = true;
  lineEdit_->setText(QString::fromStdU16String(TControl::GetText()));
  syncing_ = false;
  const TRect nc = NonClientMargins();
  lineEdit_->setGeometry(nc.Left, nc.Top, ClientWidth(), ClientHeight());
  window->setFocusProxy(lineEdit_);
  lineEdit_->show();
  QObject::connect(lineEdit_, &QLineEdit::textChanged, [this](const QString&) { TextEdited(); });
}

void TEdit::DestroyInnerWidgets() {
  if (!lineEdit_) return;
  // The text stays with the control while it has no window.
  StoreText(lineEdit_->text().toStdU16String());
  QObject::disconnect(lineEdit_, nullptr, nullptr, nullptr);
  lineEdit_ = nullptr;  // deleted with the window
}

void TEdit::AlignInnerWidgets() {
  if (lineEdit_) {
    const TRect nc = NonClientMargins();
    lineEdit_->setGeometry(nc.Left, nc.Top, ClientWidth(), ClientHeight());
  }
}

void TEdit::FontChanged() {
  TWinControl::FontChanged();
  if (lineEdit_) lineEdit_->setFont(qt::MapFont(Font()));
}

String TEdit::GetText() const {
  if (lineEdit_) return lineEdit_->text().toStdU16String();
  return TControl::GetText();
}

void TEdit::TextChanged() {
  if (lineEdit_ && !syncing_) {
    const QString text = QString::fromStdU16String(TControl::GetText());
    if (lineEdit_->text() != text) {
      lineEdit_->setText(text);  // textChanged runs Change
      return;
    }
  }
  if (!syncing_) {
    TWinControl::TextChanged();
    Change();
  }
}

void TEdit::TextEdited() {
  // Called by the line edit's signal, inside Qt: nothing may escape.
  try {
    if (syncing_) return;
    syncing_ = true;
    struct Reset {
      bool& f;
      ~Reset() { f = false; }
    } reset{syncing_};
    StoreText(lineEdit_->text().toStdU16String());
    Perform(CM_TEXTCHANGED);
    syncing_ = false;
    Change();
  } catch (...) {
    if (::TApplication* app = ::Application()) app->HandleCurrentException();
  }
}

void TEdit::Change() {
  if (OnChange) OnChange(this);
}

void TEdit::SetMaxLength(int v) {
  maxLength_ = std::max(0, v);
  if (lineEdit_) lineEdit_->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
}

void TEdit::SetReadOnly(bool v) {
  readOnly_ = v;
  if (lineEdit_) lineEdit_->setReadOnly(v);
}

void TEdit::SetPasswordChar(char16_t c) {
  passwordChar_ = c;
  if (lineEdit_) lineEdit_->setEchoMode(c ? QLineEdit::Password : QLineEdit::Normal);
}

void TEdit::SelectAll() {
  if (lineEdit_) lineEdit_->selectAll();
}

void TEdit::Dispatch(TMessage& m) {
  if (m.Msg == WM_NCCALCSIZE) {
    TWinControl::Dispatch(m);
    if (auto* p = reinterpret_cast<TNCCalcSizeParams*>(m.LParam)) p->rgrc[0] = p->rgrc[0].Inflate(-1, -1);
    return;
  }
  if (m.Msg == WM_GETDLGCODE) {
    m.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
    return;
  }
  if (m.Msg == WM_NCPAINT) {
    // The strip in Color, then the frame: its outer pixel.
    TWinControl::Dispatch(m);
    const HDC dc = GetWindowDC(Handle());
    TCanvas c;
    c.SetHandle(dc);
    c.Brush().Color = clBtnShadow;
    c.FrameRect(TRect{0, 0, Width(), Height()});
    c.SetHandle(0);
    ReleaseDC(Handle(), dc);
    m.Result = 0;
    return;
  }
  TWinControl::Dispatch(m);
}

}  // namespace forms
