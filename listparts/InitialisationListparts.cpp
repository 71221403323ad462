#include "listparts/InitialisationListparts.h"

#include "foundation/objects/JonctionsProcessus.h"

#include "listparts/columns/FicheCPChoixColonne.h"
#include "listparts/statistics/FicheStatistiquesListe.h"

namespace {

// The factory this library registered, to withdraw only its own.
IInstanciateurFicheChoixColonne* GInstanciateurEnregistre = nullptr;
// statistics: the statistics factory this library registered.
IInstanciateurStatistiquesListe* GInstanciateurStatsEnregistre = nullptr;
// Records of what this library registered, not what it reads.
NV_PAS_UNE_JONCTION(GInstanciateurEnregistre);
NV_PAS_UNE_JONCTION(GInstanciateurStatsEnregistre);

}  // namespace

void InitialiserListparts() {
  // statistics: the window of the lists' spreadsheet-and-statistics mode.
  if (!GInstanciateurStatistiquesListe) {
    RefPtr<TInstanciateurStatistiquesListe> stats = New<TInstanciateurStatistiquesListe>();
    GInstanciateurStatistiquesListe = RefPtr<IInstanciateurStatistiquesListe>(stats.get());
    GInstanciateurStatsEnregistre = GInstanciateurStatistiquesListe.get();
  }
  if (GInstanciateurFicheChoixColonne) return;
  RefPtr<TInstanciateurFicheCPColonne> instanciateur = New<TInstanciateurFicheCPColonne>();
  GInstanciateurFicheChoixColonne = RefPtr<IInstanciateurFicheChoixColonne>(instanciateur.get());
  GInstanciateurEnregistre = GInstanciateurFicheChoixColonne.get();
}

void FinaliserListparts() {
  // statistics
  if (GInstanciateurStatsEnregistre && GInstanciateurStatistiquesListe.get() == GInstanciateurStatsEnregistre)
    GInstanciateurStatistiquesListe = nullptr;
  GInstanciateurStatsEnregistre = nullptr;
  if (GInstanciateurEnregistre && GInstanciateurFicheChoixColonne.get() == GInstanciateurEnregistre)
    GInstanciateurFicheChoixColonne = nullptr;
  GInstanciateurEnregistre = nullptr;
}
