/*
 * Takes a server's options through one round trip: the service's XML fills the wrappers, the
 * editor works on those same wrappers, and they are turned back into XML for the service.
 */
#include "administration/entities/GestionOptionsDynamiques.h"

#include "administration/entities/GestionServeurAdministre.h"
#include "application/settings/ServiceASOptionsDynamiquesServeur.h"

TGestionOptionsDynamiques::TGestionOptionsDynamiques(TGestionServeurAdministre* AServeur,
                                                     std::vector<std::unique_ptr<TOptionsWrapper>> AWrappers)
    : FServeur(AServeur), FWrappers(std::move(AWrappers)) {}

// Borrowed pointers: they stay valid as long as this object lives, and the caller must not delete
// them.
std::vector<TOptionsWrapper*> TGestionOptionsDynamiques::Wrappers() const {
  std::vector<TOptionsWrapper*> wrappers;
  for (const auto& w : FWrappers) wrappers.push_back(w.get());
  return wrappers;
}

bool TGestionOptionsDynamiques::ChargerOptionsServeur() {
  RefPtr<IServiceASOptionsDynamiquesServeur> service = FServeur->GetService<IServiceASOptionsDynamiquesServeur>();
  const std::vector<TOptionsWrapper*> wrappers = Wrappers();
  LireFluxOptions(service->GetFluxXML(), wrappers);
  std::vector<String> aSauvegarder, aSupprimer;
  // A cancelled edit leaves before SetFluxXML, so the server keeps its options.
  if (!EcransAdministration()->EditerOptions(wrappers, LoadResString(STitreOptionsDynamiquesServeurAdministre), aSauvegarder, aSupprimer))
    return false;
  service->SetFluxXML(ConstruireFluxOptions(wrappers, false), aSauvegarder, aSupprimer);
  return true;
}
