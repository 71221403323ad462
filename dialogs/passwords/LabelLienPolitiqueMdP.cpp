/*
 * Builds a self-sizing hyperlink label whose model supplies the caption and, on a click, opens the
 * page.
 */
#include "dialogs/passwords/LabelLienPolitiqueMdP.h"

#include "platform/forms/Forms.h"

using namespace forms;

TLabelLienPolitiqueMdP::TLabelLienPolitiqueMdP(TComponent* AOwner, IInformationApplication* AInformationApplication)
    : TNVCustomLabel(AOwner) {
  FModele = New<TModeleLienPolitiqueMdP>(AInformationApplication);
  SetAutoSize(true);
  SetLblStyle(lHyperText);
  SetCaption(FModele->GetLibelle());
}

void TLabelLienPolitiqueMdP::Click() {
  // The inherited click handling runs first, so it still happens if Ouvrir raises.
  TNVCustomLabel::Click();
  FModele->Ouvrir(GetParentForm(), Name());
}
