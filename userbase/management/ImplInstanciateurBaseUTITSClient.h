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

// A copy published on the peer that serves its base (the copy's services are
// that peer's). The peer serves its client beyond the copy: closing the copy
// leaves it its serialisation context, which carries the login's token.
class TInstanciateurBaseUTITSClientPublie : public TInstanciateurBaseUTITSClient {
  NV_CLASSE(TInstanciateurBaseUTITSClientPublie, TInstanciateurBaseUTITSClient);

 public:
  using TInstanciateurBaseUTITSClient::TInstanciateurBaseUTITSClient;
  void SurFermetureBase(TNetBase* ANetBase, bool AFlag) override;
};
