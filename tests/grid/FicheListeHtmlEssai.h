// A form of 500 x 400 holding a list panel of 400 x 300 whose rows are
// numbered 1, 2..., with one column of HTML cells and a document of its own
// for a cell, shown and painted: what the tests of HTML cells under the mouse
// start from.
#pragma once

#include "drawing/html/NVHTMLDocument.h"
#include "grid/columns/InfoColonne.h"
#include "platform/forms/core/FormsApplication.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/grid/ArticlesEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

namespace essai_grille {

struct FicheListeHtml {
  // Outlives the form: the grid's painter may still ask for it while the form goes.
  THtmlDocument document;
  forms::TForm* fiche = nullptr;
  TSkinListeArticlesEssai* liste = nullptr;

  FicheListeHtml() {
    essai_police::ChargerPoliceArdelFontEssai();
    fiche = new forms::TForm(nullptr);
    fiche->SetBounds(100, 100, 500, 400);
    liste = new TSkinListeArticlesEssai(fiche);
    liste->SetParent(fiche);
    liste->SetBounds(0, 0, 400, 300);
    liste->SetFixedCols(0);
  }
  ~FicheListeHtml() {
    if (forms::Application()->MainForm() == fiche) forms::Application()->SetMainForm(nullptr);
    delete fiche;
  }
  FicheListeHtml(const FicheListeHtml&) = delete;
  FicheListeHtml& operator=(const FicheListeHtml&) = delete;

  // The column added to four rows, the form shown and the grid painted.
  void Montrer(TAbstractInfoColonneBase* colonne) {
    liste->AjouterColonne(colonne);
    liste->SetRowCount(4);
    fiche->Show();
    essai_forms::Pomper();
    liste->Liste()->Repaint();
    essai_forms::Pomper();
  }
};

}  // namespace essai_grille
