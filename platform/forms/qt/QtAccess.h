// The Qt side of the layer, for the layer itself and for tests: the widget and
// window of a control, the painter bound to a canvas, the font mapper and
// screenshots. No other public header of the layer names a Qt type.
#pragma once

#include <QCursor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <vector>

#include "platform/forms/core/WinControl.h"
#include "platform/forms/graphics/Canvas.h"
#include "platform/forms/qt/CanvasDevice.h"

class QWidget;
class QWindow;

namespace forms {

namespace qt {

// A text of ours as Qt's (both UTF-16: a copy).
inline QString QStr(StringView s) { return QString::fromStdU16String(std::u16string(s)); }

// The window's widget and its top-level QWindow (for synthetic input), or none.
QWidget* WidgetOf(TWinControl* control);
QWindow* WindowOf(TWinControl* control);
// The control's window as it shows now, paints waiting for it done first.
QImage Capture(TWinControl* control);
// The Qt font for a font of the layer: face substitution (Arial and the
// system faces by Liberation Sans, ...), a pixel size, no kerning, full hinting.
QFont MapFont(const TFont& font);
QColor MapColor(TColor color);
// Loads the faces of the layer's default family (Liberation Sans, with DejaVu
// Sans for the characters it lacks), by path (once).
void LoadFonts();
// Loads the faces of one of the families the layer substitutes (Liberation
// Sans, Serif or Mono, DejaVu Sans) the first time it is asked; other names
// are left to the system.
void LoadFontFamily(const QString& family);
// Screen.Cursor: overrides every window's cursor while not crDefault.
void SetOverrideCursor(TCursor cursor);
Qt::CursorShape CursorShapeOf(TCursor cursor);
// The cursor of a handle (the arrow for an unknown one), and of a standard cursor number.
QCursor QCursorOf(HCURSOR cursor);
HCURSOR StandardCursor(TCursor cursor);
bool IsStandardCursorHandle(HCURSOR cursor);
// The cursor of a number of the screen's table.
QCursor CursorOf(TCursor cursor);
// The widget of ours under the pointer, or none.
QWidget* WidgetUnderPointer();

}  // namespace qt
}  // namespace forms
