// A form (not yet shown) holding a grid over a test owner of `lignes` rows,
// with 20-pixel rows and the given title height; the tests of windows start
// from it. Freed with the form, the main form given back first.
#pragma once

#include "platform/forms/Forms.h"
#include "tests/grid/ProprietaireEssai.h"

namespace essai_grille {

// The same with an owner of the test's own class (constructed with the count of rows).
template <class TProprio>
struct FicheGrilleAvec {
  TProprio proprietaire;
  forms::TForm* fiche = nullptr;
  TNorvaneListe* grille = nullptr;
  FicheGrilleAvec(int lignes, int hauteurTitre) : proprietaire(lignes) {
    fiche = new forms::TForm(nullptr);
    fiche->SetBounds(100, 100, 440, 240);
    grille = new TNorvaneListe(fiche, &proprietaire);
    proprietaire.grille = grille;
    grille->SetParent(fiche);
    grille->SetDefaultRowHeight(20);
    grille->SetHauteurTitre(hauteurTitre);
  }
  ~FicheGrilleAvec() {
    if (forms::Application()->MainForm() == fiche) forms::Application()->SetMainForm(nullptr);
    delete fiche;
  }
  FicheGrilleAvec(const FicheGrilleAvec&) = delete;
  FicheGrilleAvec& operator=(const FicheGrilleAvec&) = delete;
};

struct FicheGrilleEssai : FicheGrilleAvec<TProprietaireEssai> {
  using FicheGrilleAvec::FicheGrilleAvec;
};

}  // namespace essai_grille
