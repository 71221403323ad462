/*
 * Forwards messages and confirmations to the dialogs registered in the extension dictionary. The
 * lookup is repeated for each message, so an implementation registered later is picked up without
 * any reset here.
 */
#include "internet/mailstorage/MessagesParametresEMail.h"

#include "foundation/objects/DictionnaireExtensions.h"
#include "platform/core/Exception.h"

namespace {

RefPtr<IMessagesParametresEMail> MessagesParametresEMail() {
  RefPtr<IMessagesParametresEMail> messages;
  try {
    TSingletonDictionnaireExtensions::TryGet(messages);
  } catch (const Exception&) {
    // Outside the main thread nothing is shown.
    messages = nullptr;
  }
  return messages;
}

}  // namespace

void AfficherInformationParametresEMail(StringView ATexte) {
  if (RefPtr<IMessagesParametresEMail> messages = MessagesParametresEMail()) messages->AfficherInformation(ATexte);
}

bool ConfirmerOKAnnulerParametresEMail(StringView ATitre, StringView ATexte) {
  RefPtr<IMessagesParametresEMail> messages = MessagesParametresEMail();
  // A null implementation gives false, which callers read as Cancel.
  return messages && messages->ConfirmerOKAnnuler(ATitre, ATexte);
}
