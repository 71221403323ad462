// A form holding one selection list on an offscreen window, not shown until
// asked: what the selection lists' tests share. The grid's start-up runs for
// the fixture's life.
#pragma once

#include <string>

#include "grid/InitialisationGrid.h"
#include "grid/core/NorvaneListe.h"
#include "platform/forms/Forms.h"
#include "selection/list/ListeSelec.h"
#include "tests/platform/forms/support/FormsTest.h"

namespace essai_selection {

struct FicheListeSelecEssai {
  forms::TForm* fiche = nullptr;
  TListeSelec* liste = nullptr;

  FicheListeSelecEssai(IContainerListeSelec* AContainer, int ALargeurFiche, int ALargeurListe) {
    InitialiserGrid();
    fiche = new forms::TForm(nullptr);
    fiche->SetBounds(100, 100, ALargeurFiche, 300);
    liste = new TListeSelec(fiche, AContainer);
    liste->SetParent(fiche);
    liste->SetBounds(8, 8, ALargeurListe, 240);
  }
  ~FicheListeSelecEssai() {
    Detruire();
    FinaliserGrid();
  }
  // The form and its list go; a fixture holding the list's content calls it
  // from its own destructor, since the list tells its content when it goes.
  void Detruire() {
    if (!fiche) return;
    if (forms::Application()->MainForm() == fiche) forms::Application()->SetMainForm(nullptr);
    delete fiche;
    fiche = nullptr;
    liste = nullptr;
  }
  FicheListeSelecEssai(const FicheListeSelecEssai&) = delete;
  FicheListeSelecEssai& operator=(const FicheListeSelecEssai&) = delete;

  void Montrer() {
    fiche->Show();
    essai_forms::Pomper();
  }
  TNorvaneListe& Grille() { return *liste->Grille(); }
  // The text the grid records for a cell (grid coordinates).
  std::u16string Texte(int col, int row) {
    String texte;
    Grille().TexteCellule(TListCoord{col, row}, texte);
    return std::u16string(texte);
  }
};

}  // namespace essai_selection
