// Where a part of the administration finds the servers of the user base of a
// managed server, when that base is loaded.
#pragma once

#include "platform/core/Interface.h"

class TXiServeurDonnees;
class TXiServeurSecondaire;

struct IFournisseurServeursUTI : IInterface {
  NV_IID("{5C2E9A41-8D7B-4F03-B6E1-0A94D3C78F52}", IInterface);
  // Whether a user base is loaded; the tables below are there only then.
  virtual bool BaseChargee() = 0;
  virtual TXiServeurDonnees* GetServeursDonnees() = 0;
  virtual TXiServeurSecondaire* GetServeursSecondaires() = 0;
};
