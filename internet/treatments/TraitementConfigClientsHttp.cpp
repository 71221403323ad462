/*
 * Bounds the running workers of each kind with an atomic count of places and lets a thread wait
 * for a treatment that the owner thread steps. A place is taken before a worker starts and given
 * back when it ends.
 */
#include "internet/treatments/TraitementConfigClientsHttp.h"

#include "foundation/system/I_Attente.h"

bool TPlacesTravailleurs::Prendre() {
  int libres = Libres.load();
  // A failed exchange reloads libres, so the loop retries on the current count and never takes it
  // below zero.
  while (libres > 0)
    if (Libres.compare_exchange_weak(libres, libres - 1)) return true;
  return false;
}

TPlacesTravailleurs& PlacesTests() {
  static TPlacesTravailleurs places(kNombreMaxTravailleursParGenre);
  return places;
}

// Kept apart from the tests' places: a test holds its place while waiting for a resolution.
TPlacesTravailleurs& PlacesAutoProxy() {
  static TPlacesTravailleurs places(kNombreMaxTravailleursParGenre);
  return places;
}

bool TThreadTraitementConfigClientsHttp::DemarrerSiPlace() {
  if (Started()) return true;
  if (FPlaces && !FPlaces->Prendre()) return false;
  FPlacePrise = FPlaces != nullptr;
  try {
    Start();
  } catch (...) {
    // A worker that failed to start will not give its place back itself.
    if (FPlacePrise) FPlaces->Rendre();
    FPlacePrise = false;
    throw;
  }
  return true;
}

void TThreadTraitementConfigClientsHttp::DoTerminate() {
  if (FPlacePrise) FPlaces->Rendre();
}

void TThreadTraitementConfigClientsHttp::WakeUpAtEnd() {
  try {
    FThreadConfig->SignalerEvenement();
  } catch (...) {
    // The owner thread's event is gone only when it is being destroyed.
  }
}

bool TConditionFinDAttenteTraitementConfigClientsHttp::EstRemplie(bool, bool) {
  // Checked first, since a dead owner thread would never finish the treatment.
  if (FThreadConfig->Finished()) FThreadConfig->GetExceptionNonGeree(false, true)->Raise();
  return FTraitement->EstAcheve();
}

void ExecuterTraitementConfigClientsHttp(TThreadConfigClientsHttp* AThreadConfig,
                                         ITraitementConfigClientsHttp* ATraitement, IAttente* AAttente) {
  AThreadConfig->AjouterTraitement(ATraitement);
  RefPtr<IConditionFinDAttente> condition(
      new TConditionFinDAttenteTraitementConfigClientsHttp(AThreadConfig, ATraitement));
  AAttente->Attendre(condition.get(), 0);
}
