/*
 * Adds the password-entry values after the header that the base class writes and reads. Both
 * directions must keep that order, and both skip the values when there is no policy object.
 */
#include "userbase/parameters/NetParametresUTI_SaisieMotsDePasse.h"

#include "database/basefiles/NetBase.h"
#include "serialisation/formatters/FormatsSerialisation.h"

TNetParametresSaisieMotsDePasse::TNetParametresSaisieMotsDePasse(TNetBase* ABase,
                                                                 TParametresSaisieMotsDePasse* AParametres)
    : TNetParametresBase(ABase, kNomParametresSaisieMotsDePasse, AParametres), FParametresSaisie(AParametres) {}

void TNetParametresSaisieMotsDePasse::EcrireEnteteParametres(IFormatter* AFormateur) {
  TNetParametresBase::EcrireEnteteParametres(AFormateur);
  if (FParametresSaisie)
    ClasseFormat<TFSPersistanceParametresBase>()->SerialiserObjet(FParametresSaisie, AFormateur);
}

void TNetParametresSaisieMotsDePasse::LireEnteteParametres(IFormatter* AFormateur) {
  TNetParametresBase::LireEnteteParametres(AFormateur);
  if (!FParametresSaisie) return;
  const TypeClasseFormatSerialisation format = ClasseFormat<TFSPersistanceParametresBase>();
  // The base supplies its own version and the version read, from which the policy picks the layout
  // of an older file.
  if (TNetBase* base = Base())
    FParametresSaisie->LirePersistanceVersion(AFormateur, format, base->GetVersion(), base->GetVersionLue());
  else
    format->DeserialiserObjet(FParametresSaisie, AFormateur);
}
