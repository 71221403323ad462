// The cursor handles: each HCURSOR is an entry of a table holding a QCursor
// (a standard shape, or a picture with its hot spot). Handles are never
// reused, so a destroyed one stays invalid.
#include <QCursor>
#include <QGuiApplication>
#include <QPixmap>
#include <map>

#include "platform/forms/core/Screen.h"
#include "platform/forms/core/WinApi.h"
#include "platform/forms/graphics/CursorFile.h"
#include "platform/forms/graphics/Graphic.h"
#include "platform/forms/qt/QtAccess.h"
#include "platform/forms/qt/Raster.h"

namespace forms {

namespace {

// Handle 0 is never issued because numbering starts at 0x1000, which leaves 0 free to mean "no
// cursor" or failure.
struct CursorTable {
  std::map<HCURSOR, QCursor> cursors;
  std::map<TCursor, HCURSOR> standard;
  HCURSOR next = 0x1000;
  HCURSOR current = 0;
};

// Built on first use and never deleted, so no QCursor is destroyed during static teardown, when
// the application object may already be gone.
CursorTable& Table() {
  static auto* t = new CursorTable;
  return *t;
}

// Takes the next number and stores a copy of the cursor under it: the first call yields 0x1000,
// the second 0x1001.
HCURSOR Register(const QCursor& cursor) {
  CursorTable& t = Table();
  const HCURSOR h = t.next++;
  t.cursors.emplace(h, cursor);
  return h;
}

}  // namespace

namespace qt {

// Each standard shape is registered once, on first request, and later calls return the same
// handle. Callers therefore share it, which is why DestroyCursor leaves it alone.
HCURSOR StandardCursor(TCursor cursor) {
  CursorTable& t = Table();
  auto it = t.standard.find(cursor);
  if (it != t.standard.end()) return it->second;
  const HCURSOR h = Register(cursor == crNone ? QCursor(Qt::BlankCursor) : QCursor(CursorShapeOf(cursor)));
  t.standard.emplace(cursor, h);
  return h;
}

// Handle 0 and destroyed handles fall back to the arrow.
QCursor QCursorOf(HCURSOR cursor) {
  auto it = Table().cursors.find(cursor);
  return it == Table().cursors.end() ? QCursor(Qt::ArrowCursor) : it->second;
}

// Searches by value, since the map is keyed by TCursor; it finds only shapes that StandardCursor
// has already made.
bool IsStandardCursorHandle(HCURSOR cursor) {
  for (auto& [n, h] : Table().standard)
    if (h == cursor) return true;
  return false;
}

}  // namespace qt

// Decoding errors pass to the caller as exceptions. The new handle stays in the table until
// DestroyCursor removes it.
HCURSOR CreateCursorFromData(const uint8_t* data, size_t size) {
  const TCursorImage c = DecodeCursor(data, size);
  const QImage image = qt::ToQImage(c.Image);
  return Register(QCursor(QPixmap::fromImage(image), c.HotSpot.X, c.HotSpot.Y));
}

HCURSOR LoadCursorFromFile(const String& path) {
  std::vector<uint8_t> bytes;
  try {
    bytes = ReadGraphicFile(path);
  } catch (const Exception&) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  // A separate try, so that bytes which were read but don't decode report ERROR_INVALID_DATA
  // instead of ERROR_FILE_NOT_FOUND.
  try {
    return CreateCursorFromData(bytes.data(), bytes.size());
  } catch (const Exception&) {
    SetLastError(ERROR_INVALID_DATA);
    return 0;
  }
}

// The first argument is ignored; the ids map to shared standard handles.
HCURSOR LoadCursor(uintptr_t, int id) {
  switch (id) {
    case IDC_ARROW: return qt::StandardCursor(crArrow);
    case IDC_IBEAM: return qt::StandardCursor(crIBeam);
    case IDC_WAIT: return qt::StandardCursor(crHourGlass);
    case IDC_CROSS: return qt::StandardCursor(crCross);
    case IDC_UPARROW: return qt::StandardCursor(crUpArrow);
    case IDC_SIZENWSE: return qt::StandardCursor(crSizeNWSE);
    case IDC_SIZENESW: return qt::StandardCursor(crSizeNESW);
    case IDC_SIZEWE: return qt::StandardCursor(crSizeWE);
    case IDC_SIZENS: return qt::StandardCursor(crSizeNS);
    case IDC_SIZEALL: return qt::StandardCursor(crSizeAll);
    case IDC_NO: return qt::StandardCursor(crNo);
    case IDC_HAND: return qt::StandardCursor(crHandPoint);
    case IDC_APPSTARTING: return qt::StandardCursor(crAppStart);
    case IDC_HELP: return qt::StandardCursor(crHelp);
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
  }
}

bool DestroyCursor(HCURSOR cursor) {
  // Reports success but keeps the entry, because the cached handle would otherwise resolve to the
  // arrow from then on.
  if (qt::IsStandardCursorHandle(cursor)) return true;
  return Table().cursors.erase(cursor) > 0;
}

HCURSOR SetCursor(HCURSOR cursor) {
  const HCURSOR previous = Table().current;
  Table().current = cursor;
  // The handle is recorded even when no widget lies under the pointer; in that case nothing
  // changes on screen.
  if (QWidget* w = qt::WidgetUnderPointer()) w->setCursor(qt::QCursorOf(cursor));
  return previous;
}

HCURSOR GetCursor() { return Table().current; }

// ---- The screen's table

HCURSOR TScreen::Cursors(TCursor index) const {
  auto it = cursors_.find(index);
  if (it != cursors_.end()) return it->second;
  // Built-in indexes are negative, with crSizeAll as the lowest accepted; an unregistered index
  // outside that range gets the arrow.
  if (index < 0 && index >= crSizeAll) return qt::StandardCursor(index);
  return qt::StandardCursor(crArrow);
}

bool TScreen::HasCursor(TCursor index) const { return cursors_.contains(index); }

// The screen's table owns its handles: replacing an entry destroys the old one, and passing 0 just
// removes it.
void TScreen::SetCursors(TCursor index, HCURSOR cursor) {
  auto it = cursors_.find(index);
  if (it != cursors_.end()) {
    // Setting the same handle again must not destroy it, as it is stored once more below.
    if (it->second != cursor) DestroyCursor(it->second);
    cursors_.erase(it);
  }
  if (cursor) cursors_[index] = cursor;
  // The index in use may now mean another picture, so the override is applied again.
  if (index == cursor_ && cursor_ != crDefault) qt::SetOverrideCursor(cursor_);
}

}  // namespace forms
