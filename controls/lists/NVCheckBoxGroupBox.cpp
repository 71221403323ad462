/*
 * Puts a check box over the caption band of a group box and forwards the checked state, the click
 * event and the visible caption to it. The group box itself keeps a caption of blanks, sized from
 * the check box, so the two captions differ.
 */
#include "controls/lists/NVCheckBoxGroupBox.h"

#include "controls/html/NVRadioCheck.h"

using namespace forms;

TNVCustomCheckBoxGroupBox::TNVCustomCheckBoxGroupBox(TComponent* AOwner) : TNVCustomGroupBox(AOwner) {
  // Qualified call: this class's own SetCaption would use FCheckBox, which is not created yet.
  TNVCustomGroupBox::SetCaption(u"");
  FCheckBox = new TNVCheckBox(this);
  FCheckBox->SetParent(this);
  FCheckBox->SetCaption(Name());
  FCheckBox->SetBounds(0, 0, FCheckBox->Width(), FCheckBox->Height());
}

String TNVCustomCheckBoxGroupBox::Caption() const { return FCheckBox->Caption(); }

void TNVCustomCheckBoxGroupBox::SetCaption(StringView ATexte) {
  FCheckBox->SetCaption(ATexte);
  TCanvas& c = Canvas();
  c.Font() = Font();
  const int espace = std::max(1, c.TextWidth(u" "));
  // A check box 103 wide with blanks of 4 gives 25 blanks; rounding down keeps them within its
  // width.
  TNVCustomGroupBox::SetCaption(String(static_cast<size_t>(FCheckBox->Width() / espace), u' '));
}

bool TNVCustomCheckBoxGroupBox::CBChecked() const { return FCheckBox->Checked(); }
void TNVCustomCheckBoxGroupBox::SetCBChecked(bool AValeur) { FCheckBox->SetChecked(AValeur); }
TCheckBoxState TNVCustomCheckBoxGroupBox::CBState() const { return FCheckBox->State(); }
void TNVCustomCheckBoxGroupBox::SetCBState(TCheckBoxState AValeur) { FCheckBox->SetState(AValeur); }
bool TNVCustomCheckBoxGroupBox::CBAllowGrayed() const { return FCheckBox->AllowGrayed(); }
void TNVCustomCheckBoxGroupBox::SetCBAllowGrayed(bool AValeur) { FCheckBox->SetAllowGrayed(AValeur); }
TNotifyEvent& TNVCustomCheckBoxGroupBox::OnCBClick() { return FCheckBox->OnClick; }

void TNVCustomCheckBoxGroupBox::SetTag(intptr_t AValeur) {
  TNVCustomGroupBox::SetTag(AValeur);
  FCheckBox->SetTag(AValeur);
}

void TNVCustomCheckBoxGroupBox::SetCBCheckedSilently(bool AChecked) {
  FCheckBox->SetCheckedSilently(AChecked);
  Invalidate();
}
