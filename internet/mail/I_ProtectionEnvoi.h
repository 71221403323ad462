// The check of a whole batch's recipients before anything is sent. Implemented
// with the sending protection.
#pragma once

#include "internet/mail/I_ConvertisseurEMail.h"

struct IProtectionEnvoi : IInterface {
  NV_IID("{4135A525-A2B4-4F97-949E-576D42896ECA}", IInterface);
  // The batch may be sent.
  virtual bool Verifier() = 0;
  // The mails to check (not owned); empty releases them.
  virtual void SetCourriers(const TListeCourriersHtml* ACourriers) = 0;
};
