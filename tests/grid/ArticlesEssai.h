// Owners whose data rows show articles: the grid's test owner with data row
// n showing the article n * 10, and the list panel with data row n showing
// the article n. The tests of clicks, links and hints read the articles.
#pragma once

#include "grid/panel/NVSkinListe.h"
#include "tests/grid/ProprietaireEssai.h"

namespace essai_grille {

class TProprietaireArticlesEssai : public TProprietaireEssai {
 public:
  using TProprietaireEssai::TProprietaireEssai;
  bool NumeroArticleDeLigne(int32_t ligne, uint32_t& numero) override {
    if (!grille || ligne < grille->FixedRows()) return false;
    numero = static_cast<uint32_t>(ligne - grille->FixedRows() + 1) * 10;
    return true;
  }
};

class TSkinListeArticlesEssai : public TNVSkinListe {
 public:
  using TNVSkinListe::TNVSkinListe;
  bool NumeroArticleDeLigne(int32_t ligne, uint32_t& numero) override {
    if (ligne < Liste()->FixedRows()) return false;
    numero = static_cast<uint32_t>(ligne - Liste()->FixedRows() + 1);
    return true;
  }
};

}  // namespace essai_grille
