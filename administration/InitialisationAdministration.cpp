#include "administration/InitialisationAdministration.h"

#include "administration/journal/AdminServeurJournalEvenement.h"
#include "foundation/objects/DictionnaireExtensions.h"

// The areas add their registrations here as they come.
void RecenserAdministration() {
  // The common start-up builds the operations journal through this factory.
  if (!TSingletonDictionnaireExtensions::GetDictionnaireExtensions()->Connait(IFabriqueAdminJournalEvenement::IID))
    TSingletonDictionnaireExtensions::AjouterExtensions({IFabriqueAdminJournalEvenement::IID},
                                                        New<TFabriqueAdminJournalEvenement>()->InterfaceDeBase());
}

void FinaliserAdministration() {
  TSingletonDictionnaireExtensions::SupprimerExtension(IFabriqueAdminJournalEvenement::IID);
}
