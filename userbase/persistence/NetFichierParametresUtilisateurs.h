// The file of a user base ("<name>.profils"): the base file whose parameter
// section holds the password-entry policy (files of a version above 4.0).
#pragma once

#include "database/basefiles/FichierNetBase.h"

class TNetBaseUTI;

inline constexpr char16_t kExtensionFichierProfils[] = u".profils";

class TNetFichierParametresUtilisateurs : public TFichierNetBase {
  NV_CLASSE(TNetFichierParametresUtilisateurs, TFichierNetBase);

 public:
  explicit TNetFichierParametresUtilisateurs(TNetBaseUTI* ABase);
  RefPtr<IResultat> LireParametres(IFormatter* AFormateur) override;
  RefPtr<IResultat> EcrireParametres(IFormatter* AFormateur) override;

 private:
  TNetBaseUTI* FBaseUTI;
};
