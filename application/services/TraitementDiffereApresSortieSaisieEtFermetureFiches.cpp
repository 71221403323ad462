/*
 * Keeps a treatment waiting until popups above a control are closed and its input is left. The
 * constructor makes a first request and every non-terminating Etat call repeats it, so progress
 * depends on the queue asking again. A watcher component shares the control pointer and clears it
 * when the control is destroyed, so a long wait does not end on a dangling pointer.
 */
#include "application/services/TraitementDiffereApresSortieSaisieEtFermetureFiches.h"

#include "application/services/I_UtilitairesFiches.h"
#include "foundation/objects/DictionnaireExtensions.h"

// Forgets the control once it is destroyed.
class TTraitementDiffereApresSortieSaisieEtFermetureFiches::TVeille : public TComponent {
 public:
  explicit TVeille(TTraitementDiffereApresSortieSaisieEtFermetureFiches& ATraitement)
      : TComponent(nullptr), FTraitement(ATraitement) {}

 protected:
  void Notification(TComponent* AComposant, TOperation AOperation) override {
    if (AOperation == TOperation::opRemove && AComposant == FTraitement.FControle) FTraitement.FControle = nullptr;
  }

 private:
  TTraitementDiffereApresSortieSaisieEtFermetureFiches& FTraitement;
};

TTraitementDiffereApresSortieSaisieEtFermetureFiches::TTraitementDiffereApresSortieSaisieEtFermetureFiches(
    TComponent* AControle)
    : FControle(AControle) {
  if (!FControle) return;
  FVeille = new TVeille(*this);
  FVeille->FreeNotification(FControle);
  // The result is ignored: the first Etat call asks again and decides.
  FermerAuDessus();
}

TTraitementDiffereApresSortieSaisieEtFermetureFiches::~TTraitementDiffereApresSortieSaisieEtFermetureFiches() {
  delete FVeille;
}

bool TTraitementDiffereApresSortieSaisieEtFermetureFiches::FermerAuDessus() {
  RefPtr<IUtilitairesFiches> fiches;
  // Without a published IUtilitairesFiches this is false, so the treatment counts as ready instead
  // of waiting forever.
  return FControle && TSingletonDictionnaireExtensions::TryGet(fiches) && fiches->FermerPopupsEtSortirSaisie(FControle);
}

TypeEtatTraitementDiffere TTraitementDiffereApresSortieSaisieEtFermetureFiches::Etat(bool AArret) {
  if (AArret) return etdObsolete;
  return FermerAuDessus() ? etdEnAttente : etdPret;
}
