// The server-administration rights: five queries answered by the bits 0 to 4
// of a mask. The super administrator has the first four (mask 15); the
// anonymous server administrator only the fourth (mask 8), without which the
// managed server answers "Droits insuffisants".
#pragma once

#include <cstdint>

#include "foundation/objects/ObjetInterfacable.h"

struct IDroitAdministrationServeur : IInterface {
  NV_IID("{5A8F90C0-4C0D-41CD-AAE0-0095BFC7B6F7}", IInterface);
  virtual bool Droit1() = 0;
  virtual bool Droit2() = 0;
  virtual bool Droit3() = 0;
  virtual bool Droit4() = 0;
  virtual bool Droit5() = 0;
};

class TDroitAdministrationServeur : public TAvecInterfaces<TObjetInterfacable, IDroitAdministrationServeur> {
  NV_CLASSE(TDroitAdministrationServeur, TObjetInterfacable);

 public:
  explicit TDroitAdministrationServeur(uint8_t AMasque) : TAvecInterfaces(true), FMasque(AMasque) {}
  bool Droit1() override { return FMasque & 0x01; }
  bool Droit2() override { return FMasque & 0x02; }
  bool Droit3() override { return FMasque & 0x04; }
  bool Droit4() override { return FMasque & 0x08; }
  bool Droit5() override { return FMasque & 0x10; }

 private:
  uint8_t FMasque;
};

class TDroitAdministrationServeurSuperAdministrateur : public TDroitAdministrationServeur {
  NV_CLASSE(TDroitAdministrationServeurSuperAdministrateur, TDroitAdministrationServeur);

 public:
  TDroitAdministrationServeurSuperAdministrateur() : TDroitAdministrationServeur(15) {}
};

// The mask of the anonymous server administrator.
inline constexpr uint8_t kMasqueDroitsAdminServeurAnonyme = 8;
