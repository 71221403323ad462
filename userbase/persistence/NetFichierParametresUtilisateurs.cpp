/*
 * Reads and writes the password-entry policy in the parameter section of a user-base file,
 * reaching it through the base's parameter block at each call.
 */
#include "userbase/persistence/NetFichierParametresUtilisateurs.h"

#include "userbase/parameters/NetParametresUTI_SaisieMotsDePasse.h"
#include "userbase/persistence/NetBaseUTI.h"

TNetFichierParametresUtilisateurs::TNetFichierParametresUtilisateurs(TNetBaseUTI* ABase)
    : TFichierNetBase(ABase, kExtensionFichierProfils), FBaseUTI(ABase) {}

RefPtr<IResultat> TNetFichierParametresUtilisateurs::LireParametres(IFormatter* AFormateur) {
  // The comparison is strict, so data of version 4.0 itself reads no policy here.
  if (FBaseUTI->GetVersion() > TypeVersion::Create({4, 0}))
    if (TNetParametresSaisieMotsDePasse* politique = FBaseUTI->NetParametresSaisie())
      politique->LireEnteteParametres(AFormateur);
  return nullptr;
}

RefPtr<IResultat> TNetFichierParametresUtilisateurs::EcrireParametres(IFormatter* AFormateur) {
  // The inherited parameters come first in the section, then the policy, which is left out when
  // its block is absent.
  TFichierNetBase::EcrireParametres(AFormateur);
  if (TNetParametresSaisieMotsDePasse* politique = FBaseUTI->NetParametresSaisie())
    politique->EcrireEnteteParametres(AFormateur);
  return nullptr;
}
