// The product's client instantiator of user bases: the console's
// instantiator, then the product PNV_TS (no other product's files) and the
// initial-article managers of the data servers ("MonoServeur"), of the users
// (the supervisor may be created) and of the groups (the product's three).
#pragma once

#include "userbase/persistence/ImplInstanciateurBaseUTIClient.h"

class TInstanciateurBaseUTITSClient : public TInstanciateurBaseUTIClient {
  NV_CLASSE(TInstanciateurBaseUTITSClient, TInstanciateurBaseUTIClient);

 public:
  using TInstanciateurBaseUTIClient::TInstanciateurBaseUTIClient;
  void Instancier(int32_t AGenre, TBaseXi*& ABase, TNetBase*& ANetBase) override;
};
