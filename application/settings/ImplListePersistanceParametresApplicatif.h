// The list of the application's settings files by folder level.
#pragma once

#include <map>

#include "application/settings/I_ListePersistanceParametresApplicatif.h"
#include "foundation/objects/ObjetInterfacable.h"

// Nothing here removes or replaces an entry: a registered file stays listed until the list itself
// is destroyed.
class TListePersistanceParametresApplicatif
    : public TAvecInterfaces<TObjetInterfacable, IListePersistanceParametresApplicatif> {
  NV_CLASSE(TListePersistanceParametresApplicatif, TObjetInterfacable);

 public:
  TListePersistanceParametresApplicatif() : TAvecInterfaces(true) {}

  RefPtr<IPersistanceParametresApplicatifPartages> GetPersistance(TypeNiveauDossierSpecial ANiveau) override;
  void AjouterPersistance(IPersistanceParametresApplicatifPartages* APersistance) override;

 private:
  // The counted references keep registered files alive as long as the list, even when the
  // registering code drops its own.
  std::map<TypeNiveauDossierSpecial, RefPtr<IPersistanceParametresApplicatifPartages>> FPersistances;
};
