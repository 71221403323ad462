/*
 * Converts sizes designed at 96 PPI to the current density and prepares controls for styled
 * drawing. CurrentScreenPPI is the common source of the screen density, while TDPISize follows the
 * density of its own control. The preparation helpers accept a null control and do nothing with
 * it.
 */
#include "drawing/painting/NVDpiScaling.h"

#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/painting/NVDrawText.h"
#include "platform/forms/core/FormsApplication.h"
#include "platform/forms/core/Screen.h"
#include "platform/forms/core/WinApi.h"

using namespace forms;

// The main form's density comes first, the screen's serves until that form exists. The answer can
// therefore change during a run, and sizes computed from it should not be kept for good.
int CurrentScreenPPI() {
  if (forms::TApplication* app = forms::Application())
    if (TCustomForm* main = app->MainForm()) return main->CurrentPPI();
  return Screen()->PixelsPerInch();
}

bool IsHighDPI() { return CurrentScreenPPI() > 96; }

// The fraction is dropped, not rounded: 5 at 120 PPI is 6.25 and gives 6. Working in double keeps
// the product from overflowing an int.
int ScaleByPPI(int value, int ppi) { return static_cast<int>(static_cast<double>(value) * ppi / 96.0); }

int ScaleToScreenPPI(int value) { return ScaleByPPI(value, CurrentScreenPPI()); }

int ScaledEditButtonWidth() { return ScaleToScreenPPI(20); }

int ScaleByFontHeight(int value) {
  if (!IsHighDPI()) return value;
  TFont font;
  InitDefaultFont(&font);
  const TSize zero = TextExtentAtPPI(&font, u"0", CurrentScreenPPI());
  // Scales by the measured height of "0" in the default font relative to 14: a value of 20 with a
  // height of 21 gives 30.
  return static_cast<int>(static_cast<int64_t>(value) * zero.cy / 14);
}

int MenuCheckHeight() { return GetSystemMetrics(SM_CYMENUCHECK, CurrentScreenPPI()); }

TDPISize TDPISize::Create(TControl* control) {
  TDPISize s;
  s.Control = control;
  if (control) s.PPIWidth = s.PPIHeight = control->CurrentPPI();
  return s;
}

// Controls are never being designed here, so a dimension always keeps its density.
void TDPISize::SetWidth(int value) {
  Width = value;
  PPIWidth = Control ? Control->CurrentPPI() : 96;
}

void TDPISize::SetHeight(int value) {
  Height = value;
  PPIHeight = Control ? Control->CurrentPPI() : 96;
}

int TDPISize::ScaledWidth() const {
  // A density of 0 means none was recorded, so the width is returned unscaled and the division
  // below cannot be by zero.
  if (PPIWidth == 0) return Width;
  const int ppi = Control ? Control->CurrentPPI() : 96;
  // Computed from the stored width at each call, so rounding does not build up: 100 set at 96 PPI
  // reads as 150 at 144 and as 100 again back at 96.
  return static_cast<int>(static_cast<int64_t>(ppi) * Width / PPIWidth);
}

int TDPISize::ScaledHeight() const {
  if (PPIHeight == 0) return Height;
  const int ppi = Control ? Control->CurrentPPI() : 96;
  return static_cast<int>(static_cast<int64_t>(ppi) * Height / PPIHeight);
}

void PrepareStyledControl(TControl* control, TStyleElements elements) {
  if (!control) return;
  control->SetControlStyle(control->ControlStyle() - TControlStyle{csParentBackground});
  if (auto* win = dynamic_cast<TWinControl*>(control)) {
    // Detached from the parent's setting first, so that the control's own value is the one that
    // counts.
    win->SetParentDoubleBuffered(false);
    win->SetDoubleBuffered(false);
  }
  control->SetStyleElements(elements);
}

void PrepareStyledControlDefaultSize(TControl* control, TStyleElements elements) {
  if (!control) return;
  PrepareStyledControl(control, elements);
  // Keeps the position and sets a fixed size, which is not scaled to the density here.
  control->SetBounds(control->Left(), control->Top(), 60, 20);
}

void PrepareStyledButton(TControl* control) {
  if (!control) return;
  PrepareStyledControl(control, kClientEtBordure);
  control->SetBounds(control->Left(), control->Top(), 69, 22);
}

void ScaleControlForPPI(TWinControl* control, int ppi) {
  if (control) control->ScaleForPPI(ppi);
}

void RecreateControlWindow(TWinControl* control) {
  // Without a window there is nothing to rebuild, and asking for it would serve no purpose before
  // the control is first shown.
  if (control && control->HandleAllocated()) control->RecreateWnd();
}

void ApplySkinDefaults(TCustomForm* form) {
  if (!form) return;
  form->SetColor(CouleurFondControle());
  // Visual themes are always active here and the program never runs under
  // the compatibility layer: the border alone, without re-creating the window.
  form->SetStyleElements(kBordureSeule);
  // The form is brought to 96 PPI before its font is set, so that the scaling does not alter the
  // height given below.
  ScaleControlForPPI(form, 96);
  InitDefaultFont(&form->Font());
  // Comes after InitDefaultFont so that this height wins. A negative height measures the
  // characters without their internal leading, here 11 pixels.
  form->Font().SetHeight(-11);
}
