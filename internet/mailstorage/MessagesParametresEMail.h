// The messages that the prompts of the e-mail settings show: an information
// with an OK button and a confirmation with OK and Cancel. The dialogs belong
// to the screens, which register their implementation in the process-wide
// extension dictionary under IMessagesParametresEMail. Without one nothing is
// shown: an information is skipped and a confirmation answers "Cancel", so
// that nothing is sent to outside addresses without somebody's agreement.
#pragma once

#include "platform/core/Interface.h"
#include "platform/core/Strings.h"

struct IMessagesParametresEMail : IInterface {
  NV_IID("{82D1E13E-7EE1-4795-AF5D-1AC7958F0C2F}", IInterface);
  virtual void AfficherInformation(StringView ATexte) = 0;
  // True only when the user chose OK.
  virtual bool ConfirmerOKAnnuler(StringView ATitre, StringView ATexte) = 0;
};

// Through the registered implementation, in the main thread; see above without one.
void AfficherInformationParametresEMail(StringView ATexte);
bool ConfirmerOKAnnulerParametresEMail(StringView ATitre, StringView ATexte);
