#include "platform/forms/qt/MenuPresenter.h"

#include <QAbstractNativeEventFilter>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <deque>
#include <map>
#include <memory>

#include "platform/forms/core/FormsApplication.h"
#include "platform/forms/core/Screen.h"
#include "platform/forms/graphics/Bitmap.h"
#include "platform/forms/graphics/ImageList.h"
#include "platform/forms/qt/Backend.h"
#include "platform/forms/qt/QtAccess.h"
#include "platform/forms/qt/QtLoop.h"
#include "platform/forms/qt/Raster.h"

#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
#define NV_MENUS_XCB 1
#endif

namespace forms::qt {

namespace {

int g_openMenus = 0;

// The X windows of the pop-ups (menus, a name completion's list) shown
// lately. Qt destroys a pop-up's window as it hides it; an open pop-up grabs
// the keyboard, so a key typed right after the one that closed it (Escape,
// Return) reached the X server while the grab held, for that window, and may
// come once the window is gone: Qt then drops it unread. Such a key is the
// person's typing for the window that had the keys before the pop-up opened:
// before Qt reads it, it is readdressed to the active window (Qt hands it on
// to a pop-up open by then). Those that came while the hidden pop-up still
// had its window are the dispatcher's.
constexpr size_t kPopupWindowsKept = 16;
std::deque<WId>& PopupWindows() {
  static auto* ids = new std::deque<WId>;
  return *ids;
}

#ifdef NV_MENUS_XCB
bool WindowExists(WId id) {
  const QWindowList windows = QGuiApplication::allWindows();
  return std::any_of(windows.begin(), windows.end(),
                     [id](QWindow* w) { return w->handle() && w->winId() == id; });
}

class KeysForClosedPopups : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    const uint8_t kind = event->response_type & 0x7f;
    if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE) return false;
    // (A key press and a release have the same layout.)
    auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
    const std::deque<WId>& ids = PopupWindows();
    if (std::find(ids.begin(), ids.end(), static_cast<WId>(key->event)) == ids.end() || WindowExists(key->event))
      return false;
    QWidget* active = QApplication::activeWindow();
    QWindow* target = active ? active->windowHandle() : nullptr;
    if (!target || !target->handle() || !target->isVisible()) return false;
    const QPoint origin = target->mapToGlobal(QPoint(0, 0));
    key->event = static_cast<xcb_window_t>(target->winId());
    key->child = XCB_NONE;
    key->event_x = static_cast<int16_t>(key->root_x - origin.x());
    key->event_y = static_cast<int16_t>(key->root_y - origin.y());
    return false;
  }
};
#endif

#ifdef NV_MENUS_XCB
KeysForClosedPopups* g_keysFilter = nullptr;

// The application keeps only a pointer to the filter, and its list goes with
// it: the filter is taken off and freed as the application ends (not left to
// the process's end, unreachable), so that a later application installs its own.
void RemoveKeysForClosedPopups() {
  if (!g_keysFilter) return;
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeNativeEventFilter(g_keysFilter);
  delete g_keysFilter;
  g_keysFilter = nullptr;
}
#endif

void WatchKeysForClosedPopups() {
#ifdef NV_MENUS_XCB
  if (g_keysFilter || QGuiApplication::platformName() != QLatin1String("xcb")) return;
  g_keysFilter = new KeysForClosedPopups;
  QCoreApplication::instance()->installNativeEventFilter(g_keysFilter);
  qAddPostRoutine(&RemoveKeysForClosedPopups);
#endif
}

QString MenuText(TMenuItem* item) {
  QString text = QString::fromStdU16String(item->Caption());
  if (item->ShortCut() != scNone) text += QLatin1Char('\t') + QString::fromStdU16String(ShortCutToText(item->ShortCut()));
  return text;
}

QIcon MenuIcon(TMenuItem* item) {
  ::TCustomImageList* images = item->GetImageList();
  if (!images || item->ImageIndex() < 0 || item->ImageIndex() >= images->Count()) return {};
  // Lists of any kind give their pixels (straight 0xAARRGGBB).
  const TImageListeImage px = images->Image(item->ImageIndex());
  if (px.Largeur <= 0 || px.Hauteur <= 0) return {};
  QImage image(px.Largeur, px.Hauteur, QImage::Format_ARGB32);
  for (int y = 0; y < px.Hauteur; ++y)
    std::copy_n(px.Pixels.begin() + static_cast<ptrdiff_t>(y) * px.Largeur, px.Largeur,
                reinterpret_cast<QRgb*>(image.scanLine(y)));
  return QIcon(QPixmap::fromImage(image));
}

// One menu shown: the items its actions stand for, alive or not.
class MenuSession : public QObject {
 public:
  explicit MenuSession(const MenuTrackOptions& options) : options_(options) {}

  void Fill(QMenu* menu, TMenuItem* parent) {
    menu->clear();
    for (QActionGroup* g : menu->findChildren<QActionGroup*>()) delete g;
    const TFont font = MenuFontAt(Screen()->PixelsPerInch());
    menu->setFont(MapFont(font));
    // The items update their actions before they show (they may hide themselves).
    std::vector<TComponentRef<TMenuItem>> items;
    for (int i = 0; i < parent->Count(); ++i) items.emplace_back(parent->Items(i));
    for (auto& ref : items)
      if (TMenuItem* item = ref.Get()) item->InitiateAction();
    if (parent->AutoLineReduction() == maAutomatic ||
        (parent->AutoLineReduction() == maParent && parent->GetParentMenu() &&
         parent->GetParentMenu()->AutoLineReduction() == maAutomatic))
      parent->RethinkLines();
    std::map<int, QActionGroup*> groups;
    for (int i = 0; i < parent->Count(); ++i) {
      TMenuItem* item = parent->Items(i);
      if (!item->Visible()) continue;
      if (item->IsLine()) {
        menu->addSeparator();
        continue;
      }
      QAction* action;
      if (item->Count() > 0) {
        QMenu* sub = menu->addMenu(MenuIcon(item), MenuText(item));
        sub->setFont(MapFont(font));
        action = sub->menuAction();
        TComponentRef<TMenuItem> subRef(item);
        QObject::connect(sub, &QMenu::aboutToShow, this, [this, sub, subRef]() {
          if (TMenuItem* p = subRef.Get()) Guarded([&] { Fill(sub, p); });
        });
        sub->installEventFilter(this);
      } else {
        action = menu->addAction(MenuIcon(item), MenuText(item));
        const int id = static_cast<int>(refs_.size());
        refs_.push_back(std::make_unique<TComponentRef<TMenuItem>>(item));
        action->setData(id);
      }
      action->setEnabled(item->Enabled());
      if (item->Checked() || item->RadioItem() || item->AutoCheck()) {
        action->setCheckable(true);
        action->setChecked(item->Checked());
      }
      if (item->RadioItem()) {
        QActionGroup*& g = groups[item->GroupIndex()];
        if (!g) {
          g = new QActionGroup(menu);
          g->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
        }
        g->addAction(action);
      }
      if (item->Default()) {
        QFont bold = MapFont(font);
        bold.setBold(true);
        action->setFont(bold);
      }
      TComponentRef<TMenuItem> hoverRef(item);
      QObject::connect(action, &QAction::hovered, this, [hoverRef]() {
        if (TMenuItem* it = hoverRef.Get())
          if (TApplication* app = Application()) app->SetHint(GetLongHint(it->Hint()));
      });
    }
    if (menu->actions().isEmpty()) {
      QAction* empty = menu->addAction(QString());
      empty->setEnabled(false);
    }
  }

  TMenuItem* ItemOf(QAction* action) const {
    if (!action) return nullptr;
    bool ok = false;
    const int id = action->data().toInt(&ok);
    if (!ok || id < 0 || id >= static_cast<int>(refs_.size())) return nullptr;
    return refs_[static_cast<size_t>(id)]->Get();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* menu = qobject_cast<QMenu*>(watched);
    if (!menu || !options_.fromBar) return false;
    const bool top = menu == top_;
    if (event->type() == QEvent::KeyPress && top) {
      auto* e = static_cast<QKeyEvent*>(event);
      if (e->key() == Qt::Key_Left) {
        Switch(-1, true);
        return true;
      }
      if (e->key() == Qt::Key_Right) {
        QAction* a = menu->activeAction();
        if (!a || !a->menu()) {
          Switch(+1, true);
          return true;
        }
      }
    }
    if (event->type() == QEvent::MouseMove && options_.barHit) {
      const QPoint g = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
      const int index = options_.barHit({g.x(), g.y()});
      if (index >= 0 && index != options_.barIndex) {
        result_.next = index;
        result_.nextByKeyboard = false;
        CloseOpenMenus();
        return true;
      }
    }
    return false;
  }

  void Switch(int delta, bool keyboard) {
    result_.next = options_.barIndex + delta;
    result_.nextByKeyboard = keyboard;
    CloseOpenMenus();
  }

  template <class F>
  void Guarded(F f) {
    QtLoopBackend::CallbackScope scope;
    try {
      f();
    } catch (...) {
      if (::TApplication* app = ::Application()) app->HandleCurrentException();
    }
  }

  QMenu* top_ = nullptr;
  MenuTrackOptions options_;
  MenuTrackResult result_;

 private:
  std::vector<std::unique_ptr<TComponentRef<TMenuItem>>> refs_;
};

}  // namespace

MenuTrackResult TrackMenuItems(TMenuItem* parent, TPoint screen, const MenuTrackOptions& options) {
  MenuSession session(options);
  QMenu menu;
  session.top_ = &menu;
  menu.installEventFilter(&session);
  TComponentRef<TMenuItem> parentRef(parent);
  session.Fill(&menu, parent);
  QPoint at(screen.X, screen.Y);
  const QSize size = menu.sizeHint();
  if (options.alignment == paRight) at.rx() -= size.width();
  if (options.alignment == paCenter) at.rx() -= size.width() / 2;
  if (options.selectFirst)
    for (QAction* a : menu.actions())
      if (a->isEnabled() && !a->isSeparator()) {
        menu.setActiveAction(a);
        break;
      }
  ++g_openMenus;
  struct Count {
    ~Count() {
      // Keys typed as the menu closed, kept by the dispatcher, go on now
      // that its loop has ended.
      if (--g_openMenus == 0) DeliverHeldInputsLater();
    }
  } count;
  QAction* chosen = menu.exec(at);
  session.result_.item = session.ItemOf(chosen);
  return session.result_;
}

void NotePopupWindow(QWidget* popup) {
  WatchKeysForClosedPopups();
  QWindow* window = popup->windowHandle();
  if (!window || !window->handle()) return;
  const WId id = window->winId();
  std::deque<WId>& ids = PopupWindows();
  if (std::find(ids.begin(), ids.end(), id) != ids.end()) return;
  ids.push_back(id);
  if (ids.size() > kPopupWindowsKept) ids.pop_front();
}

bool CloseOpenMenus() {
  bool closed = false;
  while (QWidget* popup = QApplication::activePopupWidget()) {
    if (!qobject_cast<QMenu*>(popup)) break;
    popup->close();
    closed = true;
  }
  return closed;
}

bool AnyMenuOpen() { return g_openMenus > 0; }

}  // namespace forms::qt
