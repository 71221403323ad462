// The check that every screen sending mail makes first: whether the
// workstation's mail settings allow a sending, asking the user to complete
// them ("Veuillez compléter vos paramètres de connexion au serveur de
// messagerie.", then the settings editor) as long as he validates
// incomplete ones. Main thread, through the published storage.
#pragma once

#include "platform/core/ResString.h"

NV_RESOURCESTRING(SCompleterParametresMessagerie,
                  u"Veuillez compléter vos paramètres de connexion au serveur de messagerie.");

class TUtilitaireMailSMTP {
 public:
  TUtilitaireMailSMTP() = delete;
  // True when the mails go through the product's server or the settings are
  // complete; false when the user gave up the editor.
  static bool VerificationParamSMTP();
};
