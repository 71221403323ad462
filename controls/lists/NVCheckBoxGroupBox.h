// The skinned group box with a check box in place of its caption: the
// frame line stops under the check box.
#pragma once

#include "controls/lists/NVGroupBox.h"

class TNVCheckBox;

class TNVCustomCheckBoxGroupBox : public TNVCustomGroupBox {
  NV_OBJET(TNVCustomCheckBoxGroupBox, TNVCustomGroupBox);

 public:
  explicit TNVCustomCheckBoxGroupBox(TComponent* AOwner);

  // The check box's caption; the box's own caption becomes as many blanks
  // as fit in the check box's width.
  String Caption() const;
  void SetCaption(StringView ATexte);

  bool CBChecked() const;
  void SetCBChecked(bool AValeur);
  forms::TCheckBoxState CBState() const;
  void SetCBState(forms::TCheckBoxState AValeur);
  bool CBAllowGrayed() const;
  void SetCBAllowGrayed(bool AValeur);
  TNotifyEvent& OnCBClick();
  // Stored on the box and on the check box.
  void SetTag(intptr_t AValeur);
  // Changes the check box without firing its click.
  void SetCBCheckedSilently(bool AChecked);

  TNVCheckBox* CheckBox() const { return FCheckBox; }

 private:
  TNVCheckBox* FCheckBox;
};

class TNVCheckBoxGroupBox : public TNVCustomCheckBoxGroupBox {
  NV_OBJET(TNVCheckBoxGroupBox, TNVCustomCheckBoxGroupBox);

 public:
  using TNVCustomCheckBoxGroupBox::TNVCustomCheckBoxGroupBox;
};
