// The client side of a delegated login: an object that keeps the parameter
// set of the provider it logs in through. No code of the console creates one;
// a host that runs delegated logins derives its clients from it.
#pragma once

#include "foundation/objects/ObjetInterfacable.h"
#include "userbase/delegation/I_DelegationAuthentification.h"
#include "userbase/delegation/ParametresDelegationAuthentification.h"

struct IClientAuthentification : IInterface {
  NV_IID("{93E05A7B-2F1C-4B68-9D3E-7C4A1B6F2E85}", IInterface);
  virtual RefPtr<IParametresDelegationAuthentification> GetParametres() = 0;
};

class TClientAuthentification : public TAvecInterfaces<TObjetInterfacable, IClientAuthentification> {
  NV_CLASSE(TClientAuthentification, TObjetInterfacable);

 public:
  explicit TClientAuthentification(RefPtr<IParametresDelegationAuthentification> AParametres)
      : TAvecInterfaces(true), FParametres(std::move(AParametres)) {}
  RefPtr<IParametresDelegationAuthentification> GetParametres() override { return FParametres; }

 private:
  RefPtr<IParametresDelegationAuthentification> FParametres;
};
