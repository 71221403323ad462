// The column suites' grid: a grid without window over an owner that also
// journals the column notifications and the row-height refresh, and that
// counts the grid's invalidations; columns are added by name.
#pragma once

#include <memory>
#include <string>

#include "grid/columns/InfoColonne.h"
#include "tests/grid/ProprietaireEssai.h"

namespace essai_grille {

class TProprietaireColonnes : public TProprietaireEssai {
 public:
  TProprietaireColonnes() : TProprietaireEssai(3) { ecrireTextes = false; }
  void SurTailleColonneChangee(int32_t numero) override { journal.push_back("taille " + std::to_string(numero)); }
  void LargeursColonnesChangees() override { journal.push_back("largeurs"); }
  void SurColonneDeplacee(int32_t de, int32_t vers) override {
    journal.push_back("deplacee " + std::to_string(de) + ">" + std::to_string(vers));
  }
  void RafraichirTris() override { journal.push_back("tris"); }
  void RowHeightsChanged() override { journal.push_back("hauteurs"); }
};

// Counts the invalidations that reach the grid.
class TGrilleComptee : public TNorvaneListe {
 public:
  using TNorvaneListe::TNorvaneListe;
  void Invalidate() override {
    ++invalidations;
    TNorvaneListe::Invalidate();
  }
  int invalidations = 0;
};

struct GrilleAColonnes {
  TProprietaireColonnes proprietaire;
  std::unique_ptr<TGrilleComptee> grille;
  GrilleAColonnes() {
    grille = std::make_unique<TGrilleComptee>(nullptr, &proprietaire);
    proprietaire.grille = grille.get();
    grille->SetDefaultRowHeight(20);
    grille->SetBounds(0, 0, 600, 200);
  }
  // A column of a 96-PPI width, its short title its name.
  TInfoColonne* Ajouter(const char16_t* nom, int largeur = 60, bool toujoursVisible = false) {
    TInfoColonne* c = TInfoColonne::CreateTitreLargeur(nom, nom, u"", largeur, u"", toujoursVisible);
    grille->AjouterColonne(c);
    return c;
  }
  // The names of the columns of a table, in its order (one letter each in these suites).
  static std::string Noms(const TTableInfoColonne& table) {
    std::string r;
    for (int i = 0; i < table.Count(); ++i) r += std::string(table[i]->Nom.begin(), table[i]->Nom.end());
    return r;
  }
  // The shown columns, in grid order, and every column in display order.
  std::string Affichees() const { return Noms(grille->ColonnesAffichees()); }
  std::string Ordonnees() const { return Noms(grille->ColonnesOrdonnees()); }
};

}  // namespace essai_grille
