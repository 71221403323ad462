// TNVLabel, the label of every skinned screen: transparent text in the
// theme's font and colours, five label styles (ordinary, link, main
// information, dark band, warning), and a hint that shows the caption only
// when the caption does not fit. TNVCustomLabel holds the behaviour; screens
// derive their link labels from it.
#pragma once

#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"

NV_ENUM(TypeLblStyle, lDefault, lHyperText, LMainInformation, lDark, lWarning);

class TNVCustomLabel : public forms::TCustomLabel {
  NV_OBJET(TNVCustomLabel, forms::TCustomLabel);

 public:
  using TOnHintLabel = TDelegate<void(forms::THintInfo& AMsg)>;

  // Transparent, width 20, its own font, colour and hint setting, lDefault,
  // the hint following the caption, no accelerator character.
  explicit TNVCustomLabel(TComponent* AOwner);

  // Writing the hint stops it from following the caption.
  void SetHint(StringView AHint);
  bool HintSuitCaption() const { return FHintSuitCaption; }
  TypeLblStyle LblStyle() const { return FLblStyle; }
  void SetLblStyle(TypeLblStyle AStyle);
  // AHot: the mouse is over a link label.
  void ApplyStyle(bool AHot);

  bool StyleSetsCursor = true;
  TOnHintLabel OnHint;

  void Dispatch(forms::TMessage& AMessage) override;
  void ChangeScale(int M, int D, bool AIsDpiChange) override;

 private:
  // Whether the caption, measured as the label draws it, fits its client area.
  bool CaptionTient();
  TypeLblStyle FLblStyle = lDefault;
  bool FHintSuitCaption = true;
  bool FApplication = false;
};

class TNVLabel : public TNVCustomLabel {
  NV_OBJET(TNVLabel, TNVCustomLabel);

 public:
  using TNVCustomLabel::TNVCustomLabel;
  // The client rectangle the label takes when auto-sized at that width
  // (0: its own); Align and AutoSize are put back.
  forms::TRect GetAutoSizeRect(int AWidth, bool AIgnoreAlign);
};

// The colour of links: blue, lighter in the dark theme.
forms::TColor CouleurLienLabel();
