// Sizes are designed at 96 pixels per inch and scaled to the density of the
// main form's monitor: the scaling functions, a size that remembers the
// density each dimension was set at, and the preparation of skinned
// controls and forms (background, style elements, default size and font).
#pragma once

#include "platform/forms/core/Control.h"
#include "platform/forms/core/Form.h"

// The main form's density, or the screen's when there is no main form.
int CurrentScreenPPI();
bool IsHighDPI();
// value * ppi / 96, truncated toward zero.
int ScaleByPPI(int value, int ppi);
int ScaleToScreenPPI(int value);
int ScaledEditButtonWidth();
// value itself at 96 PPI or less; otherwise value * (height of "0" in the
// default font at the screen's density) / 14, truncated.
int ScaleByFontHeight(int value);
// The height of a menu check mark at the main form's density.
int MenuCheckHeight();

struct TDPISize {
  int PPIWidth = 0;
  int PPIHeight = 0;
  int Width = 0;
  int Height = 0;
  forms::TControl* Control = nullptr;

  static TDPISize Create(forms::TControl* control);
  void Clear() { Width = Height = 0; }
  void SetWidth(int value);
  void SetHeight(int value);
  int ScaledWidth() const;
  int ScaledHeight() const;
};

// ---- Controls and forms for the style engine
inline const forms::TStyleElements kSansElementsDeStyle{};
inline const forms::TStyleElements kBordureSeule{forms::seBorder};
inline const forms::TStyleElements kClientEtBordure{forms::seClient, forms::seBorder};

// Without the parent's background nor double buffering, with these style elements.
void PrepareStyledControl(forms::TControl* control, forms::TStyleElements elements);
// The same, at the control's place, 60 x 20.
void PrepareStyledControlDefaultSize(forms::TControl* control, forms::TStyleElements elements);
// Client and border elements, 69 x 22.
void PrepareStyledButton(forms::TControl* control);
void ScaleControlForPPI(forms::TWinControl* control, int ppi);
void RecreateControlWindow(forms::TWinControl* control);
// The defaults of every skinned form: background, border style element,
// 96 PPI, the default font at Height -11.
void ApplySkinDefaults(forms::TCustomForm* form);
