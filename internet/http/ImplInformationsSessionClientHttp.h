// The information attached to a user session of kind HTTP client: one text,
// given at creation.
#pragma once

#include "foundation/objects/ObjetInterfacable.h"

struct IInformationsSessionClientHttp : IInterface {
  NV_IID("{99B1762A-5A9B-4344-A220-A40164787372}", IInterface);
  virtual String GetInformation() = 0;
};

class TInformationsSessionClientHttp
    : public TAvecInterfaces<TObjetInterfacable, IInformationsSessionClientHttp> {
  NV_CLASSE(TInformationsSessionClientHttp, TObjetInterfacable);

 public:
  explicit TInformationsSessionClientHttp(StringView AInformation)
      : TAvecInterfaces(true), FInformation(AInformation) {}
  String GetInformation() override { return FInformation; }

 private:
  const String FInformation;
};
