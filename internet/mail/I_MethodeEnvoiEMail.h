// The pluggable way in which a prepared batch of mails leaves the workstation,
// and the constructor that builds it from SMTP settings.
#pragma once

#include "foundation/objects/ObjetInterfacable.h"
#include "internet/mail/I_CallbackEMail.h"
#include "internet/mail/ParametresInternet.h"
#include "internet/mail/Type_CourrierSmtp.h"
#include "serialisation/objects/I_Resultat.h"

struct IProgression;
class TCustomTraceur;

struct IMethodeEnvoiEMail : IInterface {
  NV_IID("{FFE91A49-CAE6-40B0-9B7D-AE6BBDB2EC1A}", IInterface);
  // Sends and hands out the result; `ACallback` (may be empty) is told at the end.
  virtual void Envoyer(RefPtr<IResultat>& AResultat, const TypeCourriersSmtp& ACourriers, ICallbackEMail* ACallback,
                       bool APrioritaire) = 0;
  // The sender the method imposes; empty when it imposes none.
  virtual TypeNomEtAdresseEMail GetExpediteurImpose() = 0;
  virtual bool ParametresComplets() = 0;
  // Asks a running sending to stop.
  virtual void DemanderInterruption(const String& ARaison) = 0;
  virtual void SetProgression(IProgression* AProgression) = 0;
  // Not owned; may be empty.
  virtual void SetTraceur(TCustomTraceur* ATraceur) = 0;
};

struct IConstructeurMethodeEnvoiEMail : IInterface {
  NV_IID("{C8E97CDF-CCF2-4367-9028-43B11ECFF2F9}", IInterface);
  virtual bool EstApplicable(const TypeParametresSmtp& AParametres) = 0;
  virtual RefPtr<IMethodeEnvoiEMail> Construire(const TypeParametresSmtp& AParametres) = 0;
};

class TConstructeurMethodeEnvoiEMail : public TAvecInterfaces<TObjetInterfacable, IConstructeurMethodeEnvoiEMail> {
  NV_CLASSE(TConstructeurMethodeEnvoiEMail, TObjetInterfacable);

 public:
  TConstructeurMethodeEnvoiEMail() : TAvecInterfaces(true) {}
};
