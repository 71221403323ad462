// The overrides of the Windows roots that a program publishes: a dictionary
// from override name to folder. The special folders write them to the machine
// registry when they are built (ImplDossierSpecial.h).
#pragma once

#include <map>

#include "application/information/I_DossierSpecial.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/ResString.h"

// The dictionary's missing-key error (EListError).
NV_RESOURCESTRING(SSurchargeElementIntrouvable, u"Élément introuvable");

class TSurchargeRepertoireWindows : public TAvecInterfaces<TObjetInterfacable, ISurchargeRepertoiresWindows> {
  NV_CLASSE(TSurchargeRepertoireWindows, TObjetInterfacable);

 public:
  TSurchargeRepertoireWindows() : TAvecInterfaces(true) {}

  bool AjouterSurcharge(StringView ANom, StringView ADossier) override;
  // In the order of the names.
  std::vector<String> GetNomsSurcharges() override;
  String GetSurcharge(StringView ANom) override;

 private:
  std::map<String, String, std::less<>> FSurcharges;
};
