/*
 * Maps each folder level to its settings file, using the level the file reports on registration.
 */
#include "application/settings/ImplListePersistanceParametresApplicatif.h"

#include "platform/core/Exception.h"

RefPtr<IPersistanceParametresApplicatifPartages> TListePersistanceParametresApplicatif::GetPersistance(
    TypeNiveauDossierSpecial ANiveau) {
  auto it = FPersistances.find(ANiveau);
  // A lookup adds no entry for an unknown level.
  return it == FPersistances.end() ? nullptr : it->second;
}

void TListePersistanceParametresApplicatif::AjouterPersistance(IPersistanceParametresApplicatifPartages* APersistance) {
  if (!APersistance) return;
  const TypeNiveauDossierSpecial niveau = APersistance->GetNiveauDossierSpecial();
  // Tested beforehand because emplace would silently keep the old entry.
  if (FPersistances.contains(niveau)) throw EListError(SGenericDuplicateItem);
  FPersistances.emplace(niveau, RefPtr<IPersistanceParametresApplicatifPartages>(APersistance));
}
