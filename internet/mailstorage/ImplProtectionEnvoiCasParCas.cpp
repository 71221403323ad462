/*
 * Asks the user to approve the outside addresses of a sending, in one dialog for the whole list.
 */
#include "internet/mailstorage/ImplProtectionEnvoiCasParCas.h"

#include "internet/mailstorage/MessagesParametresEMail.h"
#include "platform/core/Format.h"

bool TProtectionEnvoiCasParCas::ConfirmerAdressesExternes(const std::vector<String>& AAdresses) {
  String liste;
  for (const String& adresse : AAdresses) {
    if (!liste.empty()) liste += u", ";
    liste += adresse;
  }
  // The answer is passed on unchanged, so without a registered dialog the batch is refused.
  return ConfirmerOKAnnulerParametresEMail(LoadResString(STitreConfirmerEnvoiAdressesExternes),
                                           Format(LoadResString(SConfirmerEnvoiAdressesExternes), {liste}));
}

RefPtr<IProtectionEnvoi> TInstanciateurProtectionEnvoiCasParCas::CreerProtection() {
  return New<TProtectionEnvoiCasParCas>();
}
