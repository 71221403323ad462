// The conversion of outgoing HTML mails into ready-to-send SMTP records, where
// the sender identity is finally applied. Implemented with the sending-method
// manager.
#pragma once

#include <vector>

#include "internet/mail/Type_CourrierSmtp.h"
#include "platform/core/Interface.h"

class TCourrierHtml;
// The mails of a batch, in order; not owned.
using TListeCourriersHtml = std::vector<TCourrierHtml*>;

struct IConvertisseurEMail : IInterface {
  NV_IID("{66B23102-31BF-47B3-9B2F-9743944DCC2B}", IInterface);
  // The records in list order; `AExpediteurImpose` is empty when the sending
  // method imposes no sender.
  virtual void Convertir(TypeCourriersSmtp& ACourriers, const TListeCourriersHtml& ACourriersHtml,
                         const TypeNomEtAdresseEMail& AExpediteurImpose, bool AInhiberCopieCourrier) = 0;
};
