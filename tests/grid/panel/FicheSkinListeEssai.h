// A form (not shown unless a test shows it) holding a list panel of 400 x
// 300, with the buttons' icon font loaded first (a glyph drawn without it
// stays so in the process).
#pragma once

#include "grid/panel/NVAscenseursListe.h"
#include "grid/panel/NVSkinListe.h"
#include "platform/forms/Forms.h"
#include "tests/drawing/glyphs/EssaiPolice.h"

namespace essai_skin_liste {

struct FicheSkinListe {
  forms::TForm* fiche = nullptr;
  TNVSkinListe* liste = nullptr;
  FicheSkinListe() {
    essai_police::ChargerPoliceArdelFontEssai();
    fiche = new forms::TForm(nullptr);
    fiche->SetBounds(100, 100, 500, 400);
    liste = new TNVSkinListe(fiche);
    liste->SetParent(fiche);
    liste->SetBounds(0, 0, 400, 300);
  }
  ~FicheSkinListe() {
    if (forms::Application()->MainForm() == fiche) forms::Application()->SetMainForm(nullptr);
    delete fiche;
  }
  FicheSkinListe(const FicheSkinListe&) = delete;
  FicheSkinListe& operator=(const FicheSkinListe&) = delete;
  TNVAscenseurVListe* Barre() const { return liste->AscenseurV(); }
};

}  // namespace essai_skin_liste
