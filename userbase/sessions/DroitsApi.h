// The rights of a programming-interface session: the names of what it may do,
// given to the session as its associated object.
#pragma once

#include "foundation/containers/GenericsEnsemble.h"
#include "platform/core/Strings.h"
#include "userbase/sessions/Droit.h"

struct IDroitsApi : IInterface {
  NV_IID("{2C76F2F1-054B-469B-90C5-47C91CAFDAB3}", IInterface);
  // A copy: changing it changes nothing of the session.
  virtual TypeEnsemble<String> GetDroits() = 0;
};

class TDroitsApi : public TAvecInterfaces<TDroit, IDroitsApi> {
  NV_CLASSE(TDroitsApi, TDroit);

 public:
  explicit TDroitsApi(const TypeEnsemble<String>& ADroits) : FDroits(ADroits) {}
  TypeEnsemble<String> GetDroits() override { return FDroits; }

 private:
  TypeEnsemble<String> FDroits;
};

inline RefPtr<IDroitsApi> CreerDroitsApi(const TypeEnsemble<String>& ADroits) {
  return RefPtr<IDroitsApi>(New<TDroitsApi>(ADroits).get());
}
