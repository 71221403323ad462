// What the layer's core asks of the window system, without Qt types: the
// window of a windowed control and its state. Implemented over Qt in
// WindowWidget.cpp.
#pragma once

#include <vector>

#include "platform/core/Strings.h"
#include "platform/forms/core/Messages.h"
#include "platform/forms/core/Types.h"
#include "platform/forms/graphics/Canvas.h"

namespace forms {
class TCustomForm;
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
// The controls of the top-level windows `widget` owns (created with it as
// their WndParent): the window system would free their windows with it.
std::vector<TWinControl*> OwnedWindowControls(WindowWidget* widget);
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
// Raises shown top-level windows, the first given lowest, without
// activating any (none on a platform without stacking).
void RaiseWidgetWindows(const std::vector<WindowWidget*>& lowestFirst);
// Keys (and clicks) kept while the forms they came to were disabled go to
// them once the message loop runs again (a form was enabled).
void DeliverHeldInputsLater();
// A top-level form's window was enabled or disabled (its own flag): the
// dispatcher keeps, for a disabled one, whether the person's input disabled
// it (a call their click started: clicks made meanwhile are dropped) or the
// program's own work (a refresh on a timer: they are kept until it ends).
void FormWindowEnabledChanged(TCustomForm* form);
// The program showed a form and activated it (a dialog asked by a click).
// Its owner's window activated by the window system right after (the second
// click of the double click that opened it, which a window manager gives to
// the window under the pointer) hands the activation back to it.
void FormShownActive(TCustomForm* form);
// Gives the keyboard focus to the window (or the widget it wraps).
void SetWidgetFocus(WindowWidget* widget);
bool WidgetHasFocus(WindowWidget* widget);
void SetWidgetTitle(WindowWidget* widget, StringView title);
// A top-level window's opacity (0 to 1).
void SetWidgetOpacity(WindowWidget* widget, double opacity);
// ---- Update regions and surfaces (client coordinates)
// Adds a rectangle to the window's update region (its background erased
// first when `erase`); the loop paints it later (WM_PAINT).
void InvalidateWidget(WindowWidget* widget, const TRect& r, bool erase);
// Removes a rectangle (all with none) from the update region.
void ValidateWidget(WindowWidget* widget, const TRect* r);
bool WidgetNeedsPaint(WindowWidget* widget);
// Whether some of the window can be seen: shown, within its parents, not
// covered whole by opaque siblings. A window that cannot be seen is left to
// the paint Qt asks for once it can (its region stays invalid until then).
bool WidgetExposed(WindowWidget* widget);
// The non-client strip is to be painted again (WM_NCPAINT before the next paint).
void InvalidateWidgetFrame(WindowWidget* widget);
bool TakeWidgetFrameDirty(WindowWidget* widget);
// A paint of the update region: a device context on the surface clipped to
// the region (none when the region is empty); EndPaint copies the painted
// pixels to the screen.
TCanvas::Device* BeginPaint(WindowWidget* widget, TRect& paintRect, bool& erase);
void EndPaint(WindowWidget* widget, TCanvas::Device* dc);
// A device context on the client area (or the whole window), outside a
// paint: what it draws shows without WM_PAINT. Owned by the caller.
TCanvas::Device* NewWindowDevice(WindowWidget* widget, bool wholeWindow);
// The frame the platform draws around a top-level window (0 when none).
TRect WidgetFrameMargins(WindowWidget* widget);
// A top-level window's area on the screen, its frame excluded, as the
// window system has it.
TRect WidgetWindowRect(WindowWidget* widget);
// Whether the window is mapped, so that its frame is the window manager's.
bool WidgetFrameKnown(WindowWidget* widget);
// Whether the platform puts frames around top-level windows (not offscreen,
// nor an X display without a window manager).
bool PlatformHasWindowFrames();
// Asks the window system to move the top-level window with the mouse (X11,
// Wayland); false when it does not (offscreen, or refused).
bool StartSystemMove(WindowWidget* widget);
// The window's own scroll bars: their rectangles (window coordinates),
// whether they show and their state.
struct WindowScrollBarState {
  TRect rect;
  bool shown = false;
  TScrollInfo info;
};
void SyncWindowScrollBars(WindowWidget* widget, const WindowScrollBarState& horz, const WindowScrollBarState& vert,
                          bool enabled);
// The wrapped widgets' palette follows the active theme's colours.
void ApplyThemePalette();
// The logical PPI of the screen the window is on.
int WidgetScreenPPI(WindowWidget* widget);

}  // namespace forms::qt
