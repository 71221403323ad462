// The right to reach the hosting console: a user of the base whose account allows it.
#pragma once

#include <cstdint>

#include "userbase/sessions/Droit.h"

class TQuiUTI;
struct IGestionBaseUtilisateurs;

struct IDroitHebergement : IInterface {
  NV_IID("{3F51FA9F-AD8B-4D2F-82FC-E322511DB571}", IInterface);
  virtual bool AccesConsoleHebergement() = 0;
};

class TDroitHebergementAdministratif : public TAvecInterfaces<TDroit, IDroitHebergement> {
  NV_CLASSE(TDroitHebergementAdministratif, TDroit);

 public:
  TDroitHebergementAdministratif(RefPtr<IGestionBaseUtilisateurs> AGestionBase, TQuiUTI* AQui, uint8_t AMode)
      : FGestionBase(std::move(AGestionBase)), FQui(AQui), FMode(AMode) {}
  bool AccesConsoleHebergement() override;
  uint8_t Mode() const { return FMode; }

 private:
  RefPtr<IGestionBaseUtilisateurs> FGestionBase;
  TQuiUTI* FQui;
  uint8_t FMode;
};
