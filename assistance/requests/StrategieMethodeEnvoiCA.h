// How support requests leave: the application fixes a strategy once at
// start-up (the console forces the support web service); a strategy that
// lets the user choose reads the choice each request remembers.
#pragma once

#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Interface.h"

enum TypeStrategieMethodeEnvoiCA : uint8_t {
  SME_Applicative,     // ask the application's registered calculator
  SME_ForcerEnvoiHttp,  // always the web service
  SME_PermettreChoix,   // the user may choose; the choice is remembered
};

struct ICalculateurStrategieApplicativeMethodeEnvoiCA : IInterface {
  NV_IID("{D580BADC-5068-40FB-B6A3-93C65EAA1637}", IInterface);
  virtual TypeStrategieMethodeEnvoiCA GetStrategie() = 0;
};

class TCalculateurStrategieApplicativeMethodeEnvoiCAStatique
    : public TAvecInterfaces<TObjetInterfacable, ICalculateurStrategieApplicativeMethodeEnvoiCA> {
  NV_CLASSE(TCalculateurStrategieApplicativeMethodeEnvoiCAStatique, TObjetInterfacable);

 public:
  explicit TCalculateurStrategieApplicativeMethodeEnvoiCAStatique(TypeStrategieMethodeEnvoiCA AStrategie)
      : TAvecInterfaces(true), FStrategie(AStrategie) {}
  TypeStrategieMethodeEnvoiCA GetStrategie() override { return FStrategie; }

 private:
  TypeStrategieMethodeEnvoiCA FStrategie;
};

// Replaces the process-wide calculator (nullptr forgets it).
void RecenserCalculateurStrategie(ICalculateurStrategieApplicativeMethodeEnvoiCA* ACalculateur);
RefPtr<ICalculateurStrategieApplicativeMethodeEnvoiCA> CalculateurStrategieRecense();
// The strategy a request settles at its creation: SME_Applicative asks the
// registered calculator, and forces the web service when there is none.
TypeStrategieMethodeEnvoiCA StrategieEffective(TypeStrategieMethodeEnvoiCA AStrategie);
