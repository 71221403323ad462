/*
 * Runs the library's registrations in turn and publishes the journal factory in the extension
 * dictionary, unless one is already known under the same identifier.
 */
#include "administration/InitialisationAdministration.h"

#include "administration/controller/RecensementControleur.h"
#include "administration/discovery/RecensementDecouverte.h"
#include "administration/journal/AdminServeurJournalEvenement.h"
#include "administration/remote/ServicesAdministres.h"
#include "foundation/objects/DictionnaireExtensions.h"

void RecenserAdministration() {
  RecenserServicesAdministres();
  // The common start-up builds the operations journal through this factory.
  if (!TSingletonDictionnaireExtensions::GetDictionnaireExtensions()->Connait(IFabriqueAdminJournalEvenement::IID))
    TSingletonDictionnaireExtensions::AjouterExtensions({IFabriqueAdminJournalEvenement::IID},
                                                        New<TFabriqueAdminJournalEvenement>()->InterfaceDeBase());
  RecenserDecouverte();
  RecenserControleur();
}

void FinaliserAdministration() {
  // Removes the entry by its identifier, so a factory that was already there when
  // RecenserAdministration ran, and was therefore kept, goes too.
  TSingletonDictionnaireExtensions::SupprimerExtension(IFabriqueAdminJournalEvenement::IID);
}
