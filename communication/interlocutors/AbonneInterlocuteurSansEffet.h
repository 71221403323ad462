// A subscriber of an interlocutor that ignores every event: the subscribers
// that care for one or two events derive from it and override only those.
#pragma once

#include "communication/interlocutors/I_AbonneInterlocuteur.h"
#include "foundation/objects/ObjetInterfacable.h"

class TAbonneInterlocuteurSansEffet : public TAvecInterfaces<TObjetInterfacable, IAbonneInterlocuteur> {
  NV_CLASSE(TAbonneInterlocuteurSansEffet, TObjetInterfacable);

 public:
  TAbonneInterlocuteurSansEffet() : TAvecInterfaces(true) {}
  void SurConnexion(RefPtr<IInterlocuteur>) override {}
  void SurDeconnexion(RefPtr<IInterlocuteur>) override {}
  void SurVerificationContraintesApplicatives(const GUID&) override {}
  void SurAjoutIdentifiantImage(const GUID&) override {}
  void SurSuppressionIdentifiantImage(const GUID&) override {}
  void SurTrace(const String&) override {}
  void SurErreur(RefPtr<IInterlocuteur>, const String&) override {}
  void SurEnvoiNotification(RefPtr<IInterlocuteur>, const GUID&, int32_t, bool&) override {}
};
