// A form (not yet shown) holding a grid over a test owner of `lignes` rows,
// with 20-pixel rows and the given title height; the tests of windows start
// from it. Freed with the form, the main form given back first.
#pragma once

#include "platform/forms/Forms.h"
#include "tests/grid/ProprietaireEssai.h"

namespace essai_grille {

// The owner may be a test owner of its own, derived from TProprietaireEssai.
template <class TProprietaire = TProprietaireEssai>
struct FicheGrilleEssaiDe {
  TProprietaire proprietaire;
  forms::TForm* fiche = nullptr;
  TNorvaneListe* grille = nullptr;
  FicheGrilleEssaiDe(int lignes, int hauteurTitre) : proprietaire(lignes) {
    fiche = new forms::TForm(nullptr);
    fiche->SetBounds(100, 100, 440, 240);
    grille = new TNorvaneListe(fiche, &proprietaire);
    proprietaire.grille = grille;
    grille->SetParent(fiche);
    grille->SetDefaultRowHeight(20);
    grille->SetHauteurTitre(hauteurTitre);
  }
  ~FicheGrilleEssaiDe() {
    if (forms::Application()->MainForm() == fiche) forms::Application()->SetMainForm(nullptr);
    delete fiche;
  }
  FicheGrilleEssaiDe(const FicheGrilleEssaiDe&) = delete;
  FicheGrilleEssaiDe& operator=(const FicheGrilleEssaiDe&) = delete;
};

struct FicheGrilleEssai : FicheGrilleEssaiDe<> {
  using FicheGrilleEssaiDe::FicheGrilleEssaiDe;
};

}  // namespace essai_grille
