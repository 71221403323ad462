// The link under the password fields that opens the maker's page on password
// security, drawn as a web link over the user base's model of it.
#pragma once

#include "controls/labels/NVLabel.h"
#include "userbase/parameters/LienPolitiqueMdP.h"

class TLabelLienPolitiqueMdP : public TNVCustomLabel {
  NV_OBJET(TLabelLienPolitiqueMdP, TNVCustomLabel);

 public:
  // Auto-sized, in the link style, captioned by the model.
  TLabelLienPolitiqueMdP(TComponent* AOwner, IInformationApplication* AInformationApplication);
  ILienPolitiqueMdP* Modele() const { return FModele.get(); }

 protected:
  // Opens the page (its failure raises to the screen's error handling).
  void Click() override;

 private:
  RefPtr<ILienPolitiqueMdP> FModele;
};
