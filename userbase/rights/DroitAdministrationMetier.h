// The business rights of an administrative acting user: a right's code is
// mapped to a kind, and the kind decides. Kind 0 is granted to a
// super-administrator; kinds 1 and 2 are the business clients' own and never
// granted to the console's acting users. An unknown code is refused loudly:
// "Droit non géré (%x)".
#pragma once

#include <cstdint>

#include "platform/core/ResString.h"
#include "userbase/sessions/Droit.h"

class TQuiUTI;
struct IGestionBaseUtilisateurs;

NV_RESOURCESTRING(SDroitNonGere, u"Droit non géré (%x)");

struct IDroitsAdministrationMetier : IInterface {
  NV_IID("{7065C3B8-4B8A-47F5-988C-D0B79F456493}", IInterface);
  virtual bool ADroit(uint32_t ACodeDroit) = 0;
};

class TDroitsAdministrationMetierAdministratif : public TAvecInterfaces<TDroit, IDroitsAdministrationMetier> {
  NV_CLASSE(TDroitsAdministrationMetierAdministratif, TDroit);

 public:
  static constexpr int32_t kGenreDroitInconnu = -1;

  TDroitsAdministrationMetierAdministratif(RefPtr<IGestionBaseUtilisateurs> AGestionBase, TQuiUTI* AQui)
      : FGestionBase(std::move(AGestionBase)), FQui(AQui) {}
  bool ADroit(uint32_t ACodeDroit) override;

 protected:
  // The kind of a code; kGenreDroitInconnu when the code is not handled.
  virtual int32_t GenreDroit(uint32_t ACodeDroit);

  RefPtr<IGestionBaseUtilisateurs> FGestionBase;
  TQuiUTI* FQui;
};
