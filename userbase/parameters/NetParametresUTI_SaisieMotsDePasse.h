// The password-entry policy as a user-base file holds it: the set named
// "PSM" of the block "PARAMBASE".
//
// Written: the set's name, then the seven values of the policy in the
// current layout. Read: the name, checked without regard to case ("Nom de
// paramètres de base incorrect (décalage ?)" otherwise), then the values in
// the layout of the version of the file being read
// (`TParametresSaisieMotsDePasse_::LirePersistanceVersion`).
#pragma once

#include "database/journalling/NetParametresBase.h"
#include "userbase/parameters/ParametresUTI_SaisieMotsDePasse.h"

inline constexpr char16_t kNomParametresSaisieMotsDePasse[] = u"PSM";

class TNetParametresSaisieMotsDePasse : public TNetParametresBase {
  NV_CLASSE(TNetParametresSaisieMotsDePasse, TNetParametresBase);

 public:
  // `ABase`: the user-base file; `AParametres`: the policy, kept, not owned.
  TNetParametresSaisieMotsDePasse(TNetBase* ABase, TParametresSaisieMotsDePasse* AParametres);

  void EcrireEnteteParametres(IFormatter* AFormateur) override;
  // Without a base the values are read in the current layout.
  void LireEnteteParametres(IFormatter* AFormateur) override;

  TParametresSaisieMotsDePasse* ParametresSaisieMotsDePasse() const { return FParametresSaisie; }

 private:
  TParametresSaisieMotsDePasse* FParametresSaisie;
};
