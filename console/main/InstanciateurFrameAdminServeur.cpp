/*
 * Holds the two banner factories and picks one by comparing the entity's address with the root
 * entity's.
 */
#include "console/main/InstanciateurFrameAdminServeur.h"

#include <utility>

void TInstanciateursBandeaux::Enregistrer(RefPtr<IInstanciateurFrameAdminServeur> AServeurs,
                                          RefPtr<IInstanciateurFrameAdminServeur> ARacine) {
  FServeurs = std::move(AServeurs);
  FRacine = std::move(ARacine);
}

IInstanciateurFrameAdminServeur* TInstanciateursBandeaux::Pour(const TEntiteAdministrable* AEntite,
                                                               const TEntiteAdministrable* AEntiteRacine) const {
  // Tested first: with no root entity either, null would equal null and select the root's factory.
  if (!AEntite) return nullptr;
  return AEntite == AEntiteRacine ? FRacine.get() : FServeurs.get();
}
