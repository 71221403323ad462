// Who opened a user session from a client executable: product, kind of
// application, version, login mode, workstation ("localhost" on the server's
// own machine), whether it connected directly, and its gateway.
#pragma once

#include "application/information/I_InformationApplication.h"
#include "application/instances/Type_ModeDeLogin.h"
#include "platform/core/Guid.h"

struct IInformationsSessionClientExecutable : IInterface {
  NV_IID("{9D4A1E7C-5F20-4B83-A6C9-1E3F5B7D9A26}", IInterface);
  virtual TypeProduitNorvane GetGenreProduit() = 0;
  virtual TypeGenreApplicationNorvane GetGenreApplication() = 0;
  virtual TypeVersion GetVersion() = 0;
  virtual TypeModeDeLogin GetModeDeLogin() = 0;
  virtual String GetNomPoste() = 0;
  virtual bool GetConnexionDirecte() = 0;
  virtual GUID GetIdentifiantPasserelle() = 0;
  // Stores the gateway and marks the connection direct.
  virtual void SetIdentifiantPasserelle(const GUID& AIdentifiant) = 0;
};
