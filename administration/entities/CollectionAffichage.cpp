/*
 * Builds and owns the tabs, and recomputes their state through their callbacks. A tab asks its
 * callback once when constructed, then again at each Update of the collection, which gathers the
 * changes and drops a current tab that can no longer be selected. The pointers handed out stay
 * owned by the collection.
 */
#include "administration/entities/CollectionAffichage.h"

TOngletAS::TOngletAS(TCollectionAffichage*, String AIdentifiant, String ACaption, String ANomIcone,
                     RefPtr<IInterface> AInstanciateurFrame, TypeMiseAJour AMiseAJour)
    : FIdentifiant(std::move(AIdentifiant)),
      FCaption(std::move(ACaption)),
      FNomIcone(std::move(ANomIcone)),
      FInstanciateurFrame(std::move(AInstanciateurFrame)),
      FMiseAJour(std::move(AMiseAJour)) {
  // The callback already runs during construction, so whatever it captures must be usable by then.
  MettreAJour();
}

bool TOngletAS::MettreAJour() {
  if (!FMiseAJour) return false;
  // The copies start from the present state: a callback that sets only one of the two leaves the
  // other as it was.
  bool visible = FVisible, actif = FActif;
  FMiseAJour(visible, actif);
  const bool change = visible != FVisible || actif != FActif;
  FVisible = visible;
  FActif = actif;
  return change;
}

TOngletAS* TCollectionAffichage::Ajouter(String AIdentifiant, String ACaption, String ANomIcone,
                                         RefPtr<IInterface> AInstanciateurFrame, TOngletAS::TypeMiseAJour AMiseAJour) {
  FOnglets.push_back(std::make_unique<TOngletAS>(this, std::move(AIdentifiant), std::move(ACaption),
                                                 std::move(ANomIcone), std::move(AInstanciateurFrame),
                                                 std::move(AMiseAJour)));
  return FOnglets.back().get();
}

// An index out of range, negative included, gives nil.
TOngletAS* TCollectionAffichage::GetItemFromIndex(int32_t AIndex) const {
  return AIndex >= 0 && AIndex < Nombre() ? FOnglets[static_cast<size_t>(AIndex)].get() : nullptr;
}

TOngletAS* TCollectionAffichage::GetItemFromID(StringView AIdentifiant) const {
  for (const auto& onglet : FOnglets)
    if (onglet->Identifiant() == AIdentifiant) return onglet.get();
  return nullptr;
}

bool TCollectionAffichage::Update() {
  bool change = false;
  // MettreAJour stands left of the "or" on purpose: the other way round, the first change would
  // stop the later tabs from being evaluated.
  for (const auto& onglet : FOnglets) change = onglet->MettreAJour() || change;
  if (FCourant && !FCourant->Selectionnable()) {
    FCourant = nullptr;
    change = true;
  }
  return change;
}
