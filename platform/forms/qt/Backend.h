// What the layer's core asks of the window system, without Qt types: the
// window of a windowed control and its state. Implemented over Qt in
// WindowWidget.cpp.
#pragma once

#include "platform/core/Strings.h"
#include "platform/forms/core/Types.h"

namespace forms {
class TWinControl;
struct TCreateParams;
}  // namespace forms

namespace forms::qt {

class WindowWidget;

// A child window inside `parent`'s, or a top-level window when `parent` is none.
WindowWidget* CreateWindowWidget(TWinControl* control, const TCreateParams& params, WindowWidget* parent);
// Detaches the window from its control at once and deletes it later (the
// window system may still be delivering an event to it).
void DestroyWindowWidget(WindowWidget* widget);
// Child windows: in the parent window's coordinates; top-level: on the screen.
void SetWidgetGeometry(WindowWidget* widget, const TRect& r);
// True while the layer itself places a window (its resize events are ours).
bool SettingWidgetGeometry();
void SetWidgetVisible(WindowWidget* widget, bool visible);
// A top-level window normal (0), minimised (1) or maximised (2).
void SetWidgetWindowState(WindowWidget* widget, int state);
// Moves the window to the top (or bottom) of its siblings.
void StackWidget(WindowWidget* widget, bool top);
void ActivateWidgetWindow(WindowWidget* widget);
// Gives the keyboard focus to the window (or the widget it wraps).
void SetWidgetFocus(WindowWidget* widget);
bool WidgetHasFocus(WindowWidget* widget);
void SetWidgetTitle(WindowWidget* widget, StringView title);
// Paints the window's pixels in `r` (client coordinates) now.
void RepaintWidget(WindowWidget* widget, const TRect& r);
// The frame the platform draws around a top-level window (0 when none).
TRect WidgetFrameMargins(WindowWidget* widget);
// The logical PPI of the screen the window is on.
int WidgetScreenPPI(WindowWidget* widget);

}  // namespace forms::qt
