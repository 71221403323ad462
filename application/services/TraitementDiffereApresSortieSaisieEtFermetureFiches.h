// A deferred treatment that waits until the user has left the current
// in-place input and the pop-up windows above a control are closed: created,
// it asks the screens to close them; asked for its state, it asks again and
// waits while something still had to be closed or left. It runs on the first
// pass where nothing was left open. Without a control (or once the control is
// destroyed) it is ready at once; when the application terminates it is
// obsolete. Subclasses write Executer.
#pragma once

#include "application/services/TraitementDiffere.h"

class TTraitementDiffereApresSortieSaisieEtFermetureFiches : public TTraitementDiffere {
  NV_CLASSE(TTraitementDiffereApresSortieSaisieEtFermetureFiches, TTraitementDiffere);

 public:
  explicit TTraitementDiffereApresSortieSaisieEtFermetureFiches(TComponent* AControle);
  ~TTraitementDiffereApresSortieSaisieEtFermetureFiches() override;

  TypeEtatTraitementDiffere Etat(bool AArret) override;

 protected:
  TComponent* Controle() const { return FControle; }

 private:
  class TVeille;
  // Closes what is open above the control; true when something had to be.
  bool FermerAuDessus();

  TComponent* FControle;
  TVeille* FVeille = nullptr;
};
