/*
 * Keeps the application-wide list of forms in z-order and answers questions about windows,
 * monitors, cursor and system fonts from it and from Qt. Forms enter at the bottom through AddForm
 * and rise through BringToFront; window lists and hit tests walk that same order. Monitor queries
 * first rebuild a shared cache and hand out pointers into it, so a returned TMonitor has to be
 * used before the next monitor, size or system font query.
 */
#include "platform/forms/core/Screen.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <functional>

#include "platform/forms/core/Handles.h"
#include "platform/forms/qt/QtAccess.h"
#include "platform/forms/qt/WindowWidget.h"

namespace forms {

TScreen* Screen() {
  // The static holds only a pointer, so no destructor runs at exit and code that runs late can
  // still call this.
  static TScreen* screen = new TScreen;
  return screen;
}

TWinControl* TScreen::ActiveControl() const { return activeForm_ ? activeForm_->ActiveControl() : nullptr; }

void TScreen::AddForm(TCustomForm* form) {
  // A form already listed keeps its place; a new one goes last, at the bottom of the z-order,
  // until BringToFront moves it.
  if (std::find(forms_.begin(), forms_.end(), form) == forms_.end()) forms_.push_back(form);
}

void TScreen::RemoveForm(TCustomForm* form) {
  std::erase(forms_, form);
  // The list holds plain pointers, so the active form is dropped too; otherwise ActiveControl
  // would go through a pointer to a removed form.
  if (activeForm_ == form) activeForm_ = nullptr;
}

void TScreen::BringToFront(TCustomForm* form) {
  auto it = std::find(forms_.begin(), forms_.end(), form);
  if (it == forms_.end()) return;
  forms_.erase(it);
  // Stay-on-top forms stay above the others.
  auto pos = forms_.begin();
  // A normal form is inserted after the leading stay-on-top ones: with S on top and A, B normal,
  // raising B in S, A, B gives S, B, A. A stay-on-top form goes straight to the front.
  if (form->FormStyle() != fsStayOnTop)
    while (pos != forms_.end() && (*pos)->FormStyle() == fsStayOnTop) ++pos;
  forms_.insert(pos, form);
}

void TScreen::SetActiveForm(TCustomForm* form) { activeForm_ = form; }

std::vector<HWND> TScreen::TopLevelWindows() const {
  std::vector<HWND> list;
  for (TCustomForm* f : forms_)
    if (!f->Parent() && f->HandleAllocated()) list.push_back(f->Handle());
  return list;
}

std::vector<HWND> TScreen::OtherTopLevelWindows() const {
  std::vector<HWND> list;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* window = dynamic_cast<qt::WindowWidget*>(w);
    TWinControl* control = window ? window->Control() : nullptr;
    // Forms are left out because TopLevelWindows reports them; controls with a parent or without a
    // handle are skipped as well.
    if (!control || control->Parent() || dynamic_cast<TCustomForm*>(control) || !control->HandleAllocated()) continue;
    list.push_back(control->Handle());
  }
  // Handles grow with each window made: the newest first, as it opened above.
  std::sort(list.begin(), list.end(), std::greater<HWND>());
  return list;
}

void TScreen::SetCursor(TCursor c) {
  if (c == cursor_) return;
  cursor_ = c;
  qt::SetOverrideCursor(c);
}

TWinControl* TScreen::FindControl(HWND handle) const { return ControlOfWindow(handle); }

namespace {
// The system's UI font (Segoe UI, drawn by its substitute) at a size in points.
void SystemFont(TFont& f, int points, int ppi, TColor colour) {
  f.SetName(u"Segoe UI");
  f.SetPixelsPerInch(ppi);
  // A negative height measures the characters without the internal leading. 9 points at 96 PPI
  // give MulDiv(9, 96, 72) = 12, so -12; at 144 PPI it is -18.
  f.SetHeight(-MulDiv(points, ppi, 72));
  f.SetStyle({});
  f.SetColor(colour);
}
}  // namespace

const TFont& TScreen::HintFont() const {
  // Refilled on each call so that a changed PPI is picked up; the reference stays the same, but
  // its contents are rewritten by the next call. The three getters below work alike.
  SystemFont(hintFont_, 9, PixelsPerInch(), clInfoText);
  return hintFont_;
}

const TFont& TScreen::MenuFont() const {
  SystemFont(menuFont_, 9, PixelsPerInch(), clMenuText);
  return menuFont_;
}

const TFont& TScreen::IconFont() const {
  SystemFont(iconFont_, 9, PixelsPerInch(), clWindowText);
  return iconFont_;
}

const TFont& TScreen::MessageFont() const {
  SystemFont(messageFont_, 9, PixelsPerInch(), clWindowText);
  return messageFont_;
}

std::vector<String> TScreen::Fonts() const {
  std::vector<String> list;
  for (const QString& family : QFontDatabase::families()) list.push_back(family.toStdU16String());
  // The sort has to come before unique, which drops only neighbouring duplicates.
  std::sort(list.begin(), list.end());
  list.erase(std::unique(list.begin(), list.end()), list.end());
  return list;
}

// Forms are tried topmost first and the first whose client area holds the point wins. From there
// the search goes down one child at a time, converting the screen point to each control's own
// coordinates, and stops where no windowed child lies under it.
TWinControl* TScreen::FindVCLWindow(TPoint p) const {
  for (TCustomForm* f : forms_) {
    if (!f->Visible() || f->Parent()) continue;
    const TPoint o = f->ClientOrigin();
    const TRect client = f->ClientRect().Offset(o.X, o.Y);
    if (!client.Contains(p)) continue;
    TWinControl* found = f;
    for (;;) {
      const TPoint local = found->ScreenToClient(p);
      auto* next = dynamic_cast<TWinControl*>(found->ControlAtPos(local, true, true, false));
      if (!next) break;
      found = next;
    }
    return found;
  }
  return nullptr;
}

// ---- Monitors

void TScreen::RefreshMonitors() const {
  // Clearing the vector invalidates the TMonitor pointers given out earlier.
  monitors_.clear();
  const QList<QScreen*> screens = QGuiApplication::screens();
  QScreen* primary = QGuiApplication::primaryScreen();
  int n = 0;
  for (QScreen* s : screens) {
    TMonitor m;
    m.num_ = n++;
    m.primary_ = s == primary;
    const QRect g = s->geometry(), a = s->availableGeometry();
    m.bounds_ = TRect::Bounds(g.x(), g.y(), g.width(), g.height());
    m.workArea_ = TRect::Bounds(a.x(), a.y(), a.width(), a.height());
    // Adding 0.5 before the cut rounds to the nearest integer: 95.6 becomes 96.
    m.ppi_ = static_cast<int>(s->logicalDotsPerInch() + 0.5);
    monitors_.push_back(m);
  }
  // With no screen reported, one primary monitor at the default 96 PPI stands in. The list is thus
  // never empty, which PrimaryMonitor relies on when it falls back to front().
  if (monitors_.empty()) {
    TMonitor m;
    m.primary_ = true;
    m.bounds_ = m.workArea_ = TRect::Bounds(0, 0, 1920, 1080);
    monitors_.push_back(m);
  }
}

int TScreen::MonitorCount() const {
  RefreshMonitors();
  return static_cast<int>(monitors_.size());
}

TMonitor* TScreen::Monitors(int index) const {
  RefreshMonitors();
  // An index out of range, negative ones included since they turn into huge unsigned values, makes
  // at() throw std::out_of_range.
  return &monitors_.at(static_cast<size_t>(index));
}

TMonitor* TScreen::PrimaryMonitor() const {
  RefreshMonitors();
  for (TMonitor& m : monitors_)
    if (m.Primary()) return &m;
  return &monitors_.front();
}

TMonitor* TScreen::MonitorFromPoint(TPoint p, TMonitorDefaultTo def) const {
  RefreshMonitors();
  for (TMonitor& m : monitors_)
    if (m.BoundsRect().Contains(p)) return &m;
  if (def == mdNull) return nullptr;
  if (def == mdPrimary) return PrimaryMonitor();
  TMonitor* best = nullptr;
  long long bestDistance = 0;
  for (TMonitor& m : monitors_) {
    const TRect b = m.BoundsRect();
    // Right and Bottom lie just outside the monitor, hence the + 1: with Right = 1920, a point at
    // X = 1920 is 1 away and one at 1919 is 0.
    const long long dx = p.X < b.Left ? b.Left - p.X : (p.X >= b.Right ? p.X - b.Right + 1 : 0);
    const long long dy = p.Y < b.Top ? b.Top - p.Y : (p.Y >= b.Bottom ? p.Y - b.Bottom + 1 : 0);
    // Squared distances are enough for comparing and need no root; 64 bits keep the squares from
    // overflowing. On a tie the monitor listed first stays.
    const long long d = dx * dx + dy * dy;
    if (!best || d < bestDistance) {
      best = &m;
      bestDistance = d;
    }
  }
  return best;
}

TMonitor* TScreen::MonitorFromRect(const TRect& r, TMonitorDefaultTo def) const {
  RefreshMonitors();
  TMonitor* best = nullptr;
  long long bestArea = 0;
  for (TMonitor& m : monitors_) {
    const TRect i = m.BoundsRect().Intersect(r);
    const long long area = static_cast<long long>(i.Width()) * i.Height();
    // Starting from 0, only a real overlap counts. A rectangle that touches no monitor is judged
    // by its centre point below, where def decides.
    if (area > bestArea) {
      best = &m;
      bestArea = area;
    }
  }
  if (best) return best;
  return MonitorFromPoint({r.Left + r.Width() / 2, r.Top + r.Height() / 2}, def);
}

TMonitor* TScreen::MonitorFromWindow(HWND handle, TMonitorDefaultTo def) const {
  TWinControl* c = ControlOfWindow(handle);
  // A handle without a control has no position to measure, so mdNearest gives the primary monitor
  // here too.
  if (!c) return def == mdNull ? nullptr : PrimaryMonitor();
  const TPoint o = c->ClientOrigin();
  return MonitorFromRect(TRect::Bounds(o.X, o.Y, c->Width(), c->Height()), def);
}

// PrimaryMonitor does not return null, so the result is used unchecked here and in the size
// getters below.
TRect TScreen::WorkAreaRect() const { return PrimaryMonitor()->WorkareaRect(); }

TRect TScreen::DesktopRect() const {
  RefreshMonitors();
  TRect r;
  for (const TMonitor& m : monitors_) r = r.Union(m.BoundsRect());
  return r;
}

int TScreen::Width() const { return PrimaryMonitor()->Width(); }
int TScreen::Height() const { return PrimaryMonitor()->Height(); }
int TScreen::PixelsPerInch() const { return PrimaryMonitor()->PixelsPerInch(); }

}  // namespace forms
