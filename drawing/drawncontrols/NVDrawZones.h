// Drawn controls with several clickable parts: a bar of coloured zones
// (widths proportional to values, fixed, or equal) with captions, glyphs,
// numbers or shares, hover frames, selection by mouse (one zone, a range,
// toggles) and hints giving value, share and total; and a row of coloured
// toggle buttons with optional counters, exclusive or independent, whose
// owner may refuse a click.
#pragma once

#include <memory>
#include <vector>

#include "drawing/drawncontrols/NVDrawButtons.h"

// The states of a zone; zsFerie: a public holiday (shown "F" in equal-width mode).
NV_ENUM(TZoneState, zsSelected, zsDisabled, zsInvisible, zsFerie);
using TZoneStates = TSet<TZoneState>;

NV_ENUM(TGroupButtonColor, clrRed, clrLightRed, clrOrange, clrLightOrange, clrGreen, clrLightGreen, clrBlue,
        clrLightBlue, clrGray);

class TDrawZoneRects : public TDrawControl {
  NV_OBJET(TDrawZoneRects, TDrawControl);

 public:
  using TZoneStates = ::TZoneStates;

  struct TZoneRect {
    forms::TRect FRect;
    forms::TColor FColor = 0;
    String FCaption;
    String FNumCaption;
    String FHint;
    TypeInfoChar FArdelFont;
    TZoneStates FStates;
    double FValue = 0;
    int FNumeroAffiche = 0;
    uint32_t FNumero = 0;
    int FTag = 0;
    TObject* FData = nullptr;
  };

  using TZoneClickEvent = TDelegate<void(TObject* sender, int index)>;
  using TSelectionChangeEvent = TDelegate<void(TObject* sender, int first, int last, bool selected)>;

  // Widths: 0 proportional to the values, 1 fixed (the sample text's), 2 equal.
  static constexpr uint8_t kModeProportionnel = 0;
  static constexpr uint8_t kModeLargeurFixe = 1;
  static constexpr uint8_t kModeLargeursEgales = 2;
  // Selection: 0 none, 1 one zone, 2 a range, 3 toggles.
  static constexpr uint8_t kSelectionAucune = 0;
  static constexpr uint8_t kSelectionUnique = 1;
  static constexpr uint8_t kSelectionPlage = 2;
  static constexpr uint8_t kSelectionBascule = 3;

  using TDrawControl::TDrawControl;

  void InitControl() override;
  void DoneControl() override;
  int GetActualHeight() override;
  int AutoWidth() override;
  void Paint() override;
  void MouseDown(uint16_t shift, int x, int y) override;
  void MouseMove(uint16_t shift, int x, int y) override;
  bool MouseUp(uint16_t shift, int x, int y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  bool HitTest(int& x, int& y) override;
  String GetHintAt(int x, int y) override;
  forms::TCursor GetCursorAt(int x, int y) override;
  void Click(int x, int y) override;

  // Without fractional part the integer; else `decimals` significant digits
  // after those of the integer part, with the user's decimal separator.
  static String FormatValue(double value, int decimals);
  void UpdateTexts();
  void SelectOnly(int index);
  // -1 over no zone, or over a disabled or invisible one.
  int ZoneAt(int x, int y);
  void DrawSelectionFrame(const forms::TRect& rect);

  std::vector<TZoneRect>& Zones() { return FZones; }
  TZoneRect& AddZone(double value, forms::TColor color, StringView caption = {});
  int ZoneCount() const { return static_cast<int>(FZones.size()); }
  double Total() const { return FTotal; }
  void SetMode(uint8_t mode) { FMode = mode; }
  void SetSelectionMode(uint8_t mode) { FSelectionMode = mode; }
  void SetShowNumbers(bool value) {
    FShowNumbers = value;
    FTextsToUpdate = true;
  }
  void SetTextsToUpdate() { FTextsToUpdate = true; }
  void SetColors2(forms::TColor color1, forms::TColor color2, forms::TColor inactive) {
    FColor1 = color1;
    FColor2 = color2;
    FInactiveColor = inactive;
  }
  void SetSampleText(StringView text) { FSampleText = String(text); }
  int ZoneWidth() const { return FZoneWidth; }
  // Owned from now on; placed after the last zone in equal-width mode.
  void SetButton(TDrawControl* button) { FButton.reset(button); }
  TDrawControl* Button() const { return FButton.get(); }
  int HotIndex() const { return FHotIndex; }
  int PressedIndex() const { return FPressedIndex; }

  TZoneClickEvent OnZoneClick;
  TSelectionChangeEvent OnSelectionChange;

 protected:
  void ComputeTotal();
  void LayoutZones(forms::TRect& r);
  void FrameZone(int index, forms::TColor color);

  std::vector<TZoneRect> FZones;
  std::vector<TZoneRect> FZonesBackup;
  int FHotIndex = -1;
  int FPressedIndex = -1;
  bool FShowNumbers = false;
  bool FTextsToUpdate = false;
  double FTotal = 0;
  forms::TColor FColor1 = forms::clNone;
  forms::TColor FColor2 = forms::clNone;
  forms::TColor FInactiveColor = forms::clNone;
  uint8_t FMode = 0;
  int FZoneWidth = 0;
  String FSampleText;
  std::unique_ptr<TDrawControl, TLibererDrawControl> FButton;
  uint8_t FSelectionMode = 0;
};

class TDrawGroupButtons : public TDrawControl {
  NV_OBJET(TDrawGroupButtons, TDrawControl);

 public:
  using TGroupButtonColor = ::TGroupButtonColor;

  struct TGroupButton {
    forms::TRect FRect;
    forms::TRect FDrawTextRect;
    TGroupButtonColor FActiveClr = clrBlue;
    String FCaption;
    String FHint;
    bool FEnabled = true;
    bool FChecked = false;
    uint32_t FNumero = 0;
    int FTag = 0;
    TObject* FData = nullptr;
    int FCompteurMulti = 0;
  };

  using TButtonClickEvent = TDelegate<void(TObject* sender, int index, bool& accept)>;

  // Selection: 0 one at most (a click toggles it), 1 exactly one, 2 several.
  static constexpr uint8_t kSelectionUnSeul = 0;
  static constexpr uint8_t kSelectionExclusive = 1;
  static constexpr uint8_t kSelectionPlusieurs = 2;

  using TDrawControl::TDrawControl;

  int GetActualHeight() override;
  int AutoWidth() override;
  void PaintBackground() override;
  void Paint() override;
  void MouseDown(uint16_t shift, int x, int y) override;
  void MouseMove(uint16_t shift, int x, int y) override;
  forms::TCursor GetCursorAt(int x, int y) override;
  String GetHintAt(int x, int y) override;

  void LayoutButtons();
  bool IsChecked(int index) const;
  String GetButtonCaption(int index) const;
  int ButtonAt(int x, int y) const;
  int ButtonCount() const { return static_cast<int>(FButtons.size()); }
  void SetChecked(int index, bool value);
  std::vector<TGroupButton>& Buttons() { return FButtons; }
  TGroupButton& AddButton(StringView caption, TGroupButtonColor color);
  void SetSelectionMode(uint8_t mode) { FSelectionMode = mode; }
  int HotIndex() const { return FHotIndex; }

  TButtonClickEvent OnButtonClick;

 protected:
  std::vector<TGroupButton> FButtons;
  int FHotIndex = -1;
  uint8_t FSelectionMode = 0;
};

// The colours of the grouped buttons, by TGroupButtonColor.
extern const forms::TColor CouleursGroupButton[9];
