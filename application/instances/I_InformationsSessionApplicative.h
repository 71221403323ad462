// Who opened an applicative user session: the product, the kind of application
// and its version. Filled at creation, never changed.
#pragma once

#include "application/information/I_InformationApplication.h"

struct IInformationsSessionApplicative : IInterface {
  NV_IID("{6E2B8F14-0C3A-4D7E-9B51-A2C4D6E8F013}", IInterface);
  virtual TypeProduitNorvane GetGenreProduit() = 0;
  virtual TypeGenreApplicationNorvane GetGenreApplication() = 0;
  virtual TypeVersion GetVersion() = 0;
};
