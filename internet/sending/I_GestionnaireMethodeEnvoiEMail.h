// What a sending needs, built from SMTP settings: the sending-method manager
// and the instanciators of the converter and of the sending protection.
//
// The console builds one manager at start-up (standard converter, the
// case-by-case protection, the asynchronous SMTP method) and hands it to the
// storage of the mail settings, which builds through it the e-mail
// parameters of every sending.
#pragma once

#include "internet/mail/I_ConvertisseurEMail.h"
#include "internet/mail/I_MethodeEnvoiEMail.h"
#include "internet/mail/I_ProtectionEnvoi.h"
#include "internet/mail/ParametresInternet.h"

struct IGestionnaireMethodeEnvoiEMail : IInterface {
  NV_IID("{958CE568-CB88-40A3-9083-663F9615BDC1}", IInterface);
  // The method of the first constructor, in registration order, that applies;
  // empty when none does.
  virtual RefPtr<IMethodeEnvoiEMail> CreerMethodeEnvoi(const TypeParametresSmtp& AParametres) = 0;
  virtual RefPtr<IConvertisseurEMail> CreerConvertisseur(const TypeParametresSmtp& AParametres) = 0;
  // Empty when no protection applies.
  virtual RefPtr<IProtectionEnvoi> CreerProtectionEnvoi(const TypeParametresSmtp& AParametres) = 0;
  virtual void AjouterConstructeur(IConstructeurMethodeEnvoiEMail* AConstructeur) = 0;
};

struct IInstanciateurConvertisseurEMail : IInterface {
  NV_IID("{3C78306B-520B-4703-A6D7-EA2EC810B67A}", IInterface);
  virtual RefPtr<IConvertisseurEMail> Instancier(const TypeParametresSmtp& AParametres) = 0;
};

struct IInstanciateurProtectionEnvoi : IInterface {
  NV_IID("{B79481BC-0DC8-4429-8B27-AAD687BCB41E}", IInterface);
  // Empty when no protection applies to these settings.
  virtual RefPtr<IProtectionEnvoi> Instancier(const TypeParametresSmtp& AParametres) = 0;
};
