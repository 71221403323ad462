// The protection the console puts on its sendings: each batch to addresses
// outside the organisation's domains is confirmed by the user, once, with
// every outside address of the batch ("Veuillez confirmer ou annuler l'envoi
// de courriers électroniques à ces adresses : a, b"); Cancel refuses the
// whole batch. The console builds its sending-method manager with
// TInstanciateurProtectionEnvoiCasParCas.
#pragma once

#include <vector>

#include "internet/sending/ImplProtectionEnvoi.h"
#include "platform/core/ResString.h"

NV_RESOURCESTRING(SConfirmerEnvoiAdressesExternes,
                  u"Veuillez confirmer ou annuler l'envoi de courriers électroniques à ces adresses : %s");
NV_RESOURCESTRING(STitreConfirmerEnvoiAdressesExternes,
                  u"Message interne : confirmation d'envoi de courriers électroniques à des adresses hors Norvane");

class TProtectionEnvoiCasParCas : public TProtectionEnvoi {
  NV_CLASSE(TProtectionEnvoiCasParCas, TProtectionEnvoi);

 public:
  // Outside addresses are not refused outright: the user is asked.
  TProtectionEnvoiCasParCas() : TProtectionEnvoi(false) {}

 protected:
  bool ConfirmerAdressesExternes(const std::vector<String>& AAdresses) override;
};

class TInstanciateurProtectionEnvoiCasParCas : public TInstanciateurProtectionEnvoi {
  NV_CLASSE(TInstanciateurProtectionEnvoiCasParCas, TInstanciateurProtectionEnvoi);

 protected:
  RefPtr<IProtectionEnvoi> CreerProtection() override;
};
