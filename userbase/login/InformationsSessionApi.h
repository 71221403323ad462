// What a programming-interface session tells of itself: the product code of
// the program that serves it.
#pragma once

#include "application/information/Type_ProduitNorvane.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Interface.h"

struct IInformationsSessionApi : IInterface {
  NV_IID("{CD8DB529-87A5-4309-B359-064D6064692D}", IInterface);
  virtual TypeProduitNorvane GetProduit() = 0;
};

class TInformationsSessionApi : public TAvecInterfaces<TObjetInterfacable, IInformationsSessionApi> {
  NV_CLASSE(TInformationsSessionApi, TObjetInterfacable);

 public:
  explicit TInformationsSessionApi(TypeProduitNorvane AProduit) : TAvecInterfaces(true), FProduit(AProduit) {}
  TypeProduitNorvane GetProduit() override { return FProduit; }

 private:
  TypeProduitNorvane FProduit;
};
