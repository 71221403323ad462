#include "listparts/InitialisationListparts.h"

#include "listparts/columns/FicheCPChoixColonne.h"

namespace {

// The factory this library registered, to withdraw only its own.
IInstanciateurFicheChoixColonne* GInstanciateurEnregistre = nullptr;

}  // namespace

void InitialiserListparts() {
  if (GInstanciateurFicheChoixColonne) return;
  RefPtr<TInstanciateurFicheCPColonne> instanciateur = New<TInstanciateurFicheCPColonne>();
  GInstanciateurFicheChoixColonne = RefPtr<IInstanciateurFicheChoixColonne>(instanciateur.get());
  GInstanciateurEnregistre = GInstanciateurFicheChoixColonne.get();
}

void FinaliserListparts() {
  if (GInstanciateurEnregistre && GInstanciateurFicheChoixColonne.get() == GInstanciateurEnregistre)
    GInstanciateurFicheChoixColonne = nullptr;
  GInstanciateurEnregistre = nullptr;
}
