#include "platform/forms/qt/WindowWidget.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <vector>

#include "platform/forms/core/Form.h"
#include "platform/forms/core/Handles.h"
#include "platform/forms/qt/Backend.h"
#include "platform/forms/qt/QtAccess.h"
#include "platform/forms/qt/QtLoop.h"
#include "platform/loop/Application.h"

namespace forms::qt {

namespace {
std::vector<WindowWidget*>& Detached() {
  static auto* list = new std::vector<WindowWidget*>;
  return *list;
}
}  // namespace

WindowWidget::WindowWidget(TWinControl* control, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), control_(control) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_DeleteOnClose, false);
  setFocusPolicy(Qt::NoFocus);
  setMouseTracking(true);
}

WindowWidget::~WindowWidget() { std::erase(Detached(), this); }

void WindowWidget::paintEvent(QPaintEvent*) {
  if (!control_) return;
  QtLoopBackend::CallbackScope scope;
  QPainter painter(this);
  TCanvas::Device device{&painter, 0};
  const TRect nc = control_->NonClientMargins();
  painter.translate(nc.Left, nc.Top);
  TCanvas canvas;
  canvas.BindDevice(&device);
  canvas.Font() = control_->Font();
  try {
    control_->PaintWindow(canvas);
  } catch (...) {
    if (::TApplication* app = ::Application()) app->HandleCurrentException();
  }
  canvas.BindDevice(nullptr);
}

WindowWidget* OwningWindowWidget(QObject* object) {
  for (QObject* o = object; o; o = o->parent()) {
    if (auto* w = dynamic_cast<WindowWidget*>(o)) return w;
    if (o->isWidgetType() && static_cast<QWidget*>(o)->isWindow() && !dynamic_cast<WindowWidget*>(o)) return nullptr;
  }
  return nullptr;
}

void CollectDetachedWidgets() {
  std::vector<WindowWidget*> list;
  list.swap(Detached());
  // Children of a detached parent go with it.
  for (WindowWidget* w : list)
    if (w->parent() == nullptr || !dynamic_cast<WindowWidget*>(w->parent())) delete w;
}

// ---------------------------------------------------------------------------
// Backend.h

WindowWidget* CreateWindowWidget(TWinControl* control, const TCreateParams& params, WindowWidget* parent) {
  if (parent) return new WindowWidget(control, parent, Qt::Widget);
  Qt::WindowFlags flags = Qt::Window;
  if (params.ExStyle & WS_EX_TOOLWINDOW) flags = Qt::Tool;
  if (params.ExStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
  if (!(params.Style & WS_BORDER)) flags |= Qt::FramelessWindowHint;
  QWidget* transientParent = nullptr;
  if (params.WndParent)
    if (TWinControl* owner = ControlOfWindow(params.WndParent)) transientParent = owner->Widget();
  auto* w = new WindowWidget(control, transientParent, flags);
  if (params.ExStyle & WS_EX_NOACTIVATE) w->setAttribute(Qt::WA_ShowWithoutActivating);
  w->setWindowTitle(QString::fromStdU16String(params.Caption));
  return w;
}

void DestroyWindowWidget(WindowWidget* widget) {
  if (!widget) return;
  widget->Detach();
  widget->hide();
  // Its child windows were detached before it; they go with it.
  if (QtLoopBackend::CallbackDepth() == 0 && QApplication::instance()) {
    delete widget;
    return;
  }
  Detached().push_back(widget);
}

namespace {
int g_settingGeometry = 0;
}

bool SettingWidgetGeometry() { return g_settingGeometry > 0; }

void SetWidgetGeometry(WindowWidget* widget, const TRect& r) {
  if (!widget) return;
  ++g_settingGeometry;
  widget->setGeometry(r.Left, r.Top, r.Width(), r.Height());
  --g_settingGeometry;
}

void SetWidgetVisible(WindowWidget* widget, bool visible) {
  if (widget) widget->setVisible(visible);
}

void SetWidgetWindowState(WindowWidget* widget, int state) {
  if (!widget || !widget->isWindow()) return;
  widget->setWindowState(state == 1 ? Qt::WindowMinimized : state == 2 ? Qt::WindowMaximized : Qt::WindowNoState);
}

void StackWidget(WindowWidget* widget, bool top) {
  if (!widget) return;
  if (top)
    widget->raise();
  else
    widget->lower();
}

void ActivateWidgetWindow(WindowWidget* widget) {
  if (!widget || !widget->isVisible()) return;
  QtLoopBackend::CallbackScope scope;
  // The offscreen platform has no stacking of its own (and says so on each raise).
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) widget->raise();
  widget->activateWindow();
}

void SetWidgetFocus(WindowWidget* widget) {
  if (!widget) return;
  QtLoopBackend::CallbackScope scope;
  widget->setFocus(Qt::OtherFocusReason);
}

bool WidgetHasFocus(WindowWidget* widget) {
  if (!widget) return false;
  QWidget* target = widget->focusProxy() ? widget->focusProxy() : widget;
  return QApplication::focusWidget() == target;
}

void SetWidgetTitle(WindowWidget* widget, StringView title) {
  if (widget) widget->setWindowTitle(QString::fromStdU16String(std::u16string(title)));
}

void RepaintWidget(WindowWidget* widget, const TRect& r) {
  if (!widget || !widget->isVisible()) return;
  TWinControl* c = widget->Control();
  const TRect nc = c ? c->NonClientMargins() : TRect{};
  QtLoopBackend::CallbackScope scope;
  widget->repaint(QRect(r.Left + nc.Left, r.Top + nc.Top, r.Width(), r.Height()));
}

TRect WidgetFrameMargins(WindowWidget* widget) {
  if (!widget || !widget->isWindow() || !widget->windowHandle() || !widget->isVisible()) return {};
  const QMargins m = widget->windowHandle()->frameMargins();
  return TRect{m.left(), m.top(), m.right(), m.bottom()};
}

int WidgetScreenPPI(WindowWidget* widget) {
  QScreen* s = widget ? widget->screen() : QGuiApplication::primaryScreen();
  return s ? static_cast<int>(s->logicalDotsPerInch() + 0.5) : 96;
}

// ---------------------------------------------------------------------------
// QtAccess.h

QWidget* WidgetOf(TWinControl* control) { return control ? control->Widget() : nullptr; }

QWindow* WindowOf(TWinControl* control) {
  QWidget* w = WidgetOf(control);
  if (!w) return nullptr;
  return w->window()->windowHandle();
}

QImage Capture(TWinControl* control) {
  while (PaintOneQueued()) {
  }
  QWidget* w = WidgetOf(control);
  if (!w) return {};
  QtLoopBackend::CallbackScope scope;
  return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QColor MapColor(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

Qt::CursorShape CursorShapeOf(TCursor cursor) {
  switch (cursor) {
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crHourGlass: return Qt::WaitCursor;
    case crHSplit: return Qt::SplitHCursor;
    case crVSplit: return Qt::SplitVCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    default: return Qt::ArrowCursor;
  }
}

void SetOverrideCursor(TCursor cursor) {
  while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  if (cursor != crDefault) QGuiApplication::setOverrideCursor(QCursor(CursorShapeOf(cursor)));
}

}  // namespace forms::qt
