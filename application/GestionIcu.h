// `TGestionIcu`: ICU collators for the program's comparisons when the library
// option `ComparaisonsParIcu` is given to it; native comparers otherwise.
// On Linux ICU is linked with the program, so "loading" is `u_init`.
#pragma once

#include "application/I_GestionIcu.h"
#include "foundation/ObjetInterfacable.h"
#include "platform/core/ResString.h"

NV_RESOURCESTRING(SErreurComposantIcu, u"Erreur dans le composant ICU (%1:s, code %0:d)");

// Comparison flags of the platform's CompareStringEx.
inline constexpr uint32_t NORM_IGNORECASE = 1;
inline constexpr uint32_t NORM_IGNORENONSPACE = 2;

class TGestionIcu : public TAvecInterfaces<TObjetInterfacable, IGestionIcu> {
  NV_CLASSE(TGestionIcu, TObjetInterfacable);

 public:
  explicit TGestionIcu(bool AComparaisonsParIcu);
  bool IcuChargee() override { return FChargee; }
  RefPtr<IComparateurChaines> ComparateurLcid(uint32_t AForce, uint32_t ALcid) override;
  RefPtr<IComparateurChaines> ComparateurLocale(uint32_t AForce, StringView ALocale) override;

 private:
  bool FChargee = false;
};

// The native comparison (CompareStringEx): 1 less, 2 equal, 3 greater.
int32_t CompareStringExNatif(StringView ALocale, uint32_t AOptions, StringView a, StringView b);
// The locale name of a Windows language identifier; raises the internal error
// naming "LCIDToLocaleName" for an unknown one. 127 is the invariant locale "".
String NomLocaleDepuisLcid(uint32_t ALcid);
