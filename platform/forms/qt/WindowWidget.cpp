#include "platform/forms/qt/WindowWidget.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <dlfcn.h>

#include <cstdlib>
#include <vector>

#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
#define NV_FENETRES_XCB 1
#endif

#include "platform/forms/core/Form.h"
#include "platform/forms/core/Handles.h"
#include "platform/forms/core/Messages.h"
#include "platform/forms/qt/Backend.h"
#include "platform/forms/qt/DepotFichiersQt.h"
#include "platform/forms/qt/QtAccess.h"
#include "platform/forms/qt/InputState.h"
#include "platform/forms/qt/QtLoop.h"
#include "platform/forms/core/Screen.h"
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
  setAcceptDrops(AccepteDepotFichiers(control));
}

WindowWidget::~WindowWidget() {
  std::erase(Detached(), this);
  bars_[0].reset();
  bars_[1].reset();
  surface_.reset();
}

ScrollBarRelay& WindowWidget::MakeWindowBar(int index) {
  if (!bars_[index]) {
    auto* bar = new QScrollBar(index == 1 ? Qt::Vertical : Qt::Horizontal, this);
    // Not a client widget: the dispatcher leaves its input to it.
    bar->setProperty("nv_barre_fenetre", true);
    bar->hide();
    const UINT msg = index == 1 ? WM_VSCROLL : WM_HSCROLL;
    bars_[index] = std::make_unique<ScrollBarRelay>(bar, [this, index, msg](int code, int position) {
      if (!control_) return;
      control_->SetWindowScrollTrackPos(index == 1 ? SB_VERT : SB_HORZ, position);
      TMessage m{msg, static_cast<WPARAM>(static_cast<uint16_t>(code)) |
                          (static_cast<WPARAM>(static_cast<uint16_t>(position)) << 16),
                 0, 0};
      control_->MainWndProc(m);
    });
  }
  return *bars_[index];
}

QRect WindowWidget::ClientArea() const {
  if (!control_) return rect();
  const TRect nc = control_->NonClientMargins();
  return QRect(nc.Left, nc.Top, std::max(0, width() - nc.Left - nc.Right), std::max(0, height() - nc.Top - nc.Bottom));
}

PaintTarget& WindowWidget::Surface() {
  if (!surface_) {
    surface_ = std::make_unique<PaintTarget>();
    QImage img(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    img.fill(Qt::white);
    surface_->Image() = img;
    surface_->PixelsPerInch = WidgetScreenPPI(this);
    surface_->OnDrawn = [this](const QRect& r) { update(r); };
    const QRect client = ClientArea();
    region_ = QRegion(QRect(QPoint(0, 0), client.size()));
    erase_ = true;
    frameDirty_ = true;
  }
  return *surface_;
}

void WindowWidget::Invalidate(const QRect& r, bool erase) {
  const QRect client(QPoint(0, 0), ClientArea().size());
  const QRect part = r.intersected(client);
  if (part.isEmpty()) return;
  region_ += part;
  if (erase) erase_ = true;
}

void WindowWidget::Validate(const QRect* r) {
  if (!r) {
    region_ = QRegion();
    erase_ = false;
    return;
  }
  region_ -= *r;
  if (region_.isEmpty()) erase_ = false;
}

bool WindowWidget::TakeFrameDirty() {
  const bool dirty = frameDirty_;
  frameDirty_ = false;
  return dirty;
}

bool WindowWidget::TakeRegion(QRegion& region, bool& erase) {
  Surface();
  if (region_.isEmpty()) return false;
  region = region_;
  erase = erase_;
  region_ = QRegion();
  erase_ = false;
  return true;
}

void WindowWidget::resizeEvent(QResizeEvent*) {
  if (!surface_) return;
  const QImage& old = surface_->Image();
  if (old.size() == size()) return;
  // The surface follows the window: the pixels that stay are kept, the new
  // ones are painted; the contexts made outside a paint are made again.
  QImage next(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
  next.fill(Qt::white);
  {
    surface_->End();
    QPainter p(&next);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, old);
  }
  surface_->DetachContexts();
  surface_->Image() = next;
  surface_->Resized();
  frameDirty_ = true;
  const QRect client(QPoint(0, 0), ClientArea().size());
  const QRegion fresh = QRegion(client) - QRegion(QRect(QPoint(0, 0), old.size()));
  if (!fresh.isEmpty()) {
    region_ += fresh;
    erase_ = true;
  }
  if (control_ && !region_.isEmpty()) QueuePaint(control_);
}

void WindowWidget::paintEvent(QPaintEvent* event) {
  if (!control_) return;
  QtLoopBackend::CallbackScope scope;
  Surface();
  if (!painting_ && (NeedsPaint() || frameDirty_)) {
    // Qt asks for pixels still invalid (a show, an expose, a grab): paint them first.
    painting_ = true;
    try {
      UnqueuePaint(control_);
      TMessage m{WM_PAINT, 0, 0, 0};
      control_->MainWndProc(m);
    } catch (...) {
    }
    painting_ = false;
    if (!control_) return;
  }
  {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QRect r = event->rect();
    painter.drawImage(r, surface_->Image(), r);
  }
  // A frame of a shown form's window (a form its controls cover whole gets
  // no paint of its own; a grab of a hidden one is no frame on the screen).
  if (auto* top = dynamic_cast<WindowWidget*>(window()); top && top->isVisible() && top->Control())
    if (auto* form = dynamic_cast<TCustomForm*>(top->Control())) form->WindowFramePainted();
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
  // A window shown without activation never takes the focus either.
  if (params.ExStyle & WS_EX_NOACTIVATE) flags |= Qt::WindowDoesNotAcceptFocus;
  if (!(params.Style & WS_BORDER)) flags |= Qt::FramelessWindowHint;
  QWidget* transientParent = nullptr;
  if (params.WndParent)
    if (TWinControl* owner = ControlOfWindow(params.WndParent)) transientParent = owner->Widget();
  auto* w = new WindowWidget(control, transientParent, flags);
  if (params.ExStyle & WS_EX_NOACTIVATE) w->setAttribute(Qt::WA_ShowWithoutActivating);
  w->setWindowTitle(QString::fromStdU16String(params.Caption));
  return w;
}

std::vector<TWinControl*> OwnedWindowControls(WindowWidget* widget) {
  std::vector<TWinControl*> owned;
  if (!widget) return owned;
  for (QObject* child : widget->children())
    if (auto* w = dynamic_cast<WindowWidget*>(child))
      if (w->isWindow() && w->Control()) owned.push_back(w->Control());
  return owned;
}

void DestroyWindowWidget(WindowWidget* widget) {
  if (!widget) return;
  widget->Detach();
  widget->hide();
  // An owned window leaves its owner's, which may live on: collected with
  // the other detached windows rather than kept until its owner goes.
  if (widget->isWindow() && widget->parentWidget()) widget->setParent(nullptr);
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

void RaiseWidgetWindows(const std::vector<WindowWidget*>& lowestFirst) {
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) return;
  QtLoopBackend::CallbackScope scope;
  for (WindowWidget* w : lowestFirst)
    if (w && w->isWindow() && w->isVisible()) w->raise();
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

void InvalidateWidget(WindowWidget* widget, const TRect& r, bool erase) {
  if (widget) widget->Invalidate(QRect(r.Left, r.Top, r.Width(), r.Height()), erase);
}

void ValidateWidget(WindowWidget* widget, const TRect* r) {
  if (!widget) return;
  if (r) {
    const QRect q(r->Left, r->Top, r->Width(), r->Height());
    widget->Validate(&q);
  } else {
    widget->Validate(nullptr);
  }
}

bool WidgetNeedsPaint(WindowWidget* widget) { return widget && widget->NeedsPaint(); }

bool WidgetExposed(WindowWidget* widget) {
  return widget && widget->isVisible() && !widget->visibleRegion().isEmpty();
}

void InvalidateWidgetFrame(WindowWidget* widget) {
  if (widget) widget->InvalidateFrame();
}

bool TakeWidgetFrameDirty(WindowWidget* widget) { return widget && widget->TakeFrameDirty(); }

TCanvas::Device* BeginPaint(WindowWidget* widget, TRect& paintRect, bool& erase) {
  if (!widget) return nullptr;
  QRegion region;
  if (!widget->TakeRegion(region, erase)) return nullptr;
  const QRect client = widget->ClientArea();
  auto* dc = new TCanvas::Device(&widget->Surface(), client);
  dc->state.origin = client.topLeft();
  dc->state.clip = region.translated(client.topLeft());
  dc->inPaint = true;
  dc->Touch();
  const QRect box = region.boundingRect();
  paintRect = TRect{box.left(), box.top(), box.right() + 1, box.bottom() + 1};
  return dc;
}

void EndPaint(WindowWidget* widget, TCanvas::Device* dc) {
  if (!dc) return;
  QRegion painted = dc->EffectiveClip();
  const bool alive = dc->target != nullptr;
  delete dc;
  if (widget && alive && widget->isVisible()) widget->update(painted);
}

TCanvas::Device* NewWindowDevice(WindowWidget* widget, bool wholeWindow) {
  if (!widget) return nullptr;
  PaintTarget& surface = widget->Surface();
  const QRect area = wholeWindow ? widget->rect() : widget->ClientArea();
  auto* dc = new TCanvas::Device(&surface, area);
  dc->state.origin = area.topLeft();
  dc->Touch();
  return dc;
}

bool WidgetFrameKnown(WindowWidget* widget) {
  return widget && widget->isWindow() && widget->windowHandle() && widget->isVisible();
}

namespace {

#ifdef NV_FENETRES_XCB
template <typename F>
F* Symbole(void* ALib, const char* ANom) {
  return reinterpret_cast<F*>(dlsym(ALib, ANom));
}
#endif

// Whether a window manager frames the X display's windows: one that follows
// the window-manager hints names itself on the root window
// (_NET_SUPPORTING_WM_CHECK). A bare X server (a test display) frames none.
bool GestionnaireDeFenetresX11() {
#ifdef NV_FENETRES_XCB
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connexion = x11 ? x11->connection() : nullptr;
  if (!connexion) return true;
  // The platform plugin has loaded the library: taken from there, not linked.
  void* lib = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD);
  if (!lib) return true;
  struct Fermeture {
    void* lib;
    ~Fermeture() { dlclose(lib); }
  } fermeture{lib};
  auto* getSetup = Symbole<decltype(xcb_get_setup)>(lib, "xcb_get_setup");
  auto* racines = Symbole<decltype(xcb_setup_roots_iterator)>(lib, "xcb_setup_roots_iterator");
  auto* internAtom = Symbole<decltype(xcb_intern_atom)>(lib, "xcb_intern_atom");
  auto* reponseAtom = Symbole<decltype(xcb_intern_atom_reply)>(lib, "xcb_intern_atom_reply");
  auto* getProperty = Symbole<decltype(xcb_get_property)>(lib, "xcb_get_property");
  auto* reponsePropriete = Symbole<decltype(xcb_get_property_reply)>(lib, "xcb_get_property_reply");
  auto* longueurValeur = Symbole<decltype(xcb_get_property_value_length)>(lib, "xcb_get_property_value_length");
  if (!getSetup || !racines || !internAtom || !reponseAtom || !getProperty || !reponsePropriete || !longueurValeur)
    return true;
  static const char kNom[] = "_NET_SUPPORTING_WM_CHECK";
  xcb_intern_atom_reply_t* atome = reponseAtom(connexion, internAtom(connexion, 1, sizeof(kNom) - 1, kNom), nullptr);
  if (!atome) return true;
  const xcb_atom_t nom = atome->atom;
  std::free(atome);
  if (nom == XCB_ATOM_NONE) return false;
  const xcb_screen_t* ecran = racines(getSetup(connexion)).data;
  if (!ecran) return true;
  xcb_get_property_reply_t* propriete =
      reponsePropriete(connexion, getProperty(connexion, 0, ecran->root, nom, XCB_ATOM_WINDOW, 0, 1), nullptr);
  const bool present = propriete && longueurValeur(propriete) > 0;
  std::free(propriete);
  return present;
#else
  return true;
#endif
}

}  // namespace

bool PlatformHasWindowFrames() {
  const QString name = QGuiApplication::platformName();
  if (name == QLatin1String("offscreen") || name == QLatin1String("minimal")) return false;
  // Asked once: the frames' table is filled once too.
  static const bool frames = name != QLatin1String("xcb") || GestionnaireDeFenetresX11();
  return frames;
}

void SetWidgetOpacity(WindowWidget* widget, double opacity) {
  if (widget && widget->isWindow()) widget->setWindowOpacity(opacity);
}

bool StartSystemMove(WindowWidget* widget) {
  if (!widget || !widget->isWindow() || !PlatformHasWindowFrames()) return false;
  QWindow* window = widget->windowHandle();
  return window && window->startSystemMove();
}

void SyncWindowScrollBars(WindowWidget* widget, const WindowScrollBarState& horz, const WindowScrollBarState& vert,
                          bool enabled) {
  if (!widget) return;
  const WindowScrollBarState* states[2] = {&horz, &vert};
  for (int i = 0; i < 2; ++i) {
    const WindowScrollBarState& st = *states[i];
    ScrollBarRelay* relay = widget->WindowBar(i);
    if (!st.shown) {
      if (relay) relay->Bar()->hide();
      continue;
    }
    ScrollBarRelay& r = relay ? *relay : widget->MakeWindowBar(i);
    r.SetState(st.info, enabled);
    r.Bar()->setGeometry(st.rect.Left, st.rect.Top, st.rect.Width(), st.rect.Height());
    r.Bar()->show();
  }
}

TRect WidgetFrameMargins(WindowWidget* widget) {
  if (!widget || !widget->isWindow() || !widget->windowHandle() || !widget->isVisible()) return {};
  const QMargins m = widget->windowHandle()->frameMargins();
  return TRect{m.left(), m.top(), m.right(), m.bottom()};
}

TRect WidgetWindowRect(WindowWidget* widget) {
  if (!widget) return {};
  const QRect r = widget->geometry();
  return TRect::Bounds(r.x(), r.y(), r.width(), r.height());
}

void ApplyThemePalette() {
  if (!QApplication::instance()) return;
  QPalette p;
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
    p.setColor(g, QPalette::Window, MapColor(clBtnFace));
    p.setColor(g, QPalette::WindowText, MapColor(clWindowText));
    p.setColor(g, QPalette::Base, MapColor(clWindow));
    p.setColor(g, QPalette::AlternateBase, MapColor(clBtnFace));
    p.setColor(g, QPalette::Text, MapColor(clWindowText));
    p.setColor(g, QPalette::Button, MapColor(clBtnFace));
    p.setColor(g, QPalette::ButtonText, MapColor(clBtnText));
    p.setColor(g, QPalette::Highlight, MapColor(clHighlight));
    p.setColor(g, QPalette::HighlightedText, MapColor(clHighlightText));
    p.setColor(g, QPalette::Light, MapColor(clBtnHighlight));
    p.setColor(g, QPalette::Midlight, MapColor(cl3DLight));
    p.setColor(g, QPalette::Mid, MapColor(clBtnShadow));
    p.setColor(g, QPalette::Dark, MapColor(clBtnShadow));
    p.setColor(g, QPalette::Shadow, MapColor(cl3DDkShadow));
    p.setColor(g, QPalette::ToolTipBase, MapColor(clInfoBk));
    p.setColor(g, QPalette::ToolTipText, MapColor(clInfoText));
    p.setColor(g, QPalette::PlaceholderText, MapColor(clGrayText));
  }
  p.setColor(QPalette::Disabled, QPalette::Window, MapColor(clBtnFace));
  p.setColor(QPalette::Disabled, QPalette::Base, MapColor(clBtnFace));
  p.setColor(QPalette::Disabled, QPalette::Button, MapColor(clBtnFace));
  p.setColor(QPalette::Disabled, QPalette::Text, MapColor(clGrayText));
  p.setColor(QPalette::Disabled, QPalette::WindowText, MapColor(clGrayText));
  p.setColor(QPalette::Disabled, QPalette::ButtonText, MapColor(clGrayText));
  p.setColor(QPalette::Disabled, QPalette::Highlight, MapColor(clBtnShadow));
  p.setColor(QPalette::Disabled, QPalette::HighlightedText, MapColor(clHighlightText));
  QApplication::setPalette(p);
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
    case crNone: return Qt::BlankCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crUpArrow: return Qt::UpArrowCursor;
    case crHourGlass:
    case crSQLWait: return Qt::WaitCursor;
    case crDrag:
    case crMultiDrag: return Qt::DragCopyCursor;
    case crNoDrop:
    case crNo: return Qt::ForbiddenCursor;
    case crHSplit: return Qt::SplitHCursor;
    case crVSplit: return Qt::SplitVCursor;
    case crAppStart: return Qt::BusyCursor;
    case crHelp: return Qt::WhatsThisCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
  }
}

QCursor CursorOf(TCursor cursor) { return QCursorOf(Screen()->Cursors(cursor)); }

QWidget* WidgetUnderPointer() {
  const TPoint p = LastCursorPos();
  QWidget* w = QApplication::widgetAt(p.X, p.Y);
  return w && OwningWindowWidget(w) ? w : nullptr;
}

void SetOverrideCursor(TCursor cursor) {
  while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  if (cursor != crDefault) QGuiApplication::setOverrideCursor(CursorOf(cursor));
}

}  // namespace forms::qt
