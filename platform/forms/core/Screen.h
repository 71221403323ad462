// The screen object: the forms in z-order (topmost first), the active form
// and control, the monitors with their work areas and pixels per inch, and
// the lookup of our windows by handle or by screen point.
#pragma once

#include <map>
#include <vector>

#include "platform/forms/core/Form.h"
#include "platform/forms/graphics/Font.h"

namespace forms {

class TMonitor {
 public:
  int MonitorNum() const { return num_; }
  bool Primary() const { return primary_; }
  TRect BoundsRect() const { return bounds_; }
  TRect WorkareaRect() const { return workArea_; }
  int Left() const { return bounds_.Left; }
  int Top() const { return bounds_.Top; }
  int Width() const { return bounds_.Width(); }
  int Height() const { return bounds_.Height(); }
  int PixelsPerInch() const { return ppi_; }

 private:
  friend class TScreen;
  int num_ = 0;
  bool primary_ = false;
  TRect bounds_;
  TRect workArea_;
  int ppi_ = 96;
};

NV_ENUM(TMonitorDefaultTo, mdNearest, mdNull, mdPrimary);

class TScreen {
 public:
  // ---- Forms
  int FormCount() const { return static_cast<int>(forms_.size()); }
  // In z-order, topmost first.
  TCustomForm* Forms(int index) const { return forms_.at(static_cast<size_t>(index)); }
  TCustomForm* ActiveForm() const { return activeForm_; }
  TWinControl* ActiveControl() const;

  // ---- Monitors (read from the window system each time: screens come and go)
  int MonitorCount() const;
  TMonitor* Monitors(int index) const;
  TMonitor* PrimaryMonitor() const;
  TMonitor* MonitorFromPoint(TPoint p, TMonitorDefaultTo def = mdNearest) const;
  TMonitor* MonitorFromRect(const TRect& r, TMonitorDefaultTo def = mdNearest) const;
  TMonitor* MonitorFromWindow(HWND handle, TMonitorDefaultTo def = mdNearest) const;
  TRect WorkAreaRect() const;
  TRect DesktopRect() const;
  int Width() const;
  int Height() const;
  // The primary monitor's.
  int PixelsPerInch() const;

  // ---- Cursors
  TCursor Cursor() const { return cursor_; }
  // Overrides every window's cursor while not crDefault.
  void SetCursor(TCursor c);
  // The cursor table: the standard cursors (crArrow ... crSizeAll) and the
  // program's own (1 to OwnCursorCount, and beyond). A number without a
  // cursor gives the default one.
  HCURSOR Cursors(TCursor index) const;
  // Stores a cursor (the table owns it from then on; 0 takes the number's away).
  void SetCursors(TCursor index, HCURSOR cursor);
  // Whether the number has a cursor of its own.
  bool HasCursor(TCursor index) const;

  // ---- Fonts: the system's, at the primary monitor's PPI.
  const TFont& HintFont() const;
  const TFont& MenuFont() const;
  const TFont& IconFont() const;
  const TFont& MessageFont() const;
  // The font families the window system has, sorted.
  std::vector<String> Fonts() const;

  // The control under a screen point (the deepest windowed one), or none.
  TWinControl* FindVCLWindow(TPoint p) const;
  TWinControl* FindControl(HWND handle) const;

  // ---- The layer's bookkeeping
  void AddForm(TCustomForm* form);
  void RemoveForm(TCustomForm* form);
  // Brings a form to the top of its band (stay-on-top forms above the others).
  void BringToFront(TCustomForm* form);
  void SetActiveForm(TCustomForm* form);
  // The top-level windows, topmost first (GetWindow's z-order).
  std::vector<HWND> TopLevelWindows() const;
  // Our top-level windows that are not forms (hint windows...), those that
  // have a window now.
  std::vector<HWND> OtherTopLevelWindows() const;

 private:
  void RefreshMonitors() const;

  std::vector<TCustomForm*> forms_;
  TCustomForm* activeForm_ = nullptr;
  TCursor cursor_ = crDefault;
  std::map<TCursor, HCURSOR> cursors_;
  mutable std::vector<TMonitor> monitors_;
  mutable TFont hintFont_, menuFont_, iconFont_, messageFont_;
};

TScreen* Screen();

}  // namespace forms
