// What the contents over display tables ask of the list that binds them: the
// list's own check operations, reached through the services it hands them.
#include "selection/list/ListeSelec.h"

void TListeSelec::ChangerEtatCoche(int32_t ARang, int32_t AEtat, int32_t AModeRafraichissement,
                                   bool ADecocherIncompatibles) {
  SetEtatCoche(ARang, AEtat, AModeRafraichissement, ADecocherIncompatibles);
}

void TListeSelec::SuivreChangementCoche(bool ANouvellementCochee) { ApresChangementCoche(ANouvellementCochee); }

bool TListeSelec::RemplirDeNouveau(bool AConserverSelection) { return Actualiser(AConserverSelection); }

void TListeSelec::RemplacerCochesUtilisateur(const std::vector<int32_t>& ACochees,
                                             const std::vector<int32_t>& ADecochees) {
  RemplacerCoches(ACochees, ADecochees);
}

void TListeSelec::FixerLignesCochees(const std::vector<int32_t>& ALignes) { SetLignesCochees(ALignes); }

bool TListeSelec::ListeMiseEnPlace() { return EstMisEnPlace(); }

int32_t TListeSelec::ColonneTriListe(int32_t ACle) { return ACle == 2 ? ColonneTri2() : ColonneTri1(); }
