// The owner of the grid's tests: a list panel's part played by a real owner
// of rows. It keeps N data rows and its own cursor, follows the grid's row
// cursor, paints each cell's text and keeps a journal of what it was asked.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "grid/core/NorvaneListe.h"
#include "platform/core/Format.h"
#include "platform/forms/graphics/Canvas.h"

namespace essai_grille {

// Stands in for the list panel that owns the rows, so a test can check both what the grid asked
// and where the row cursor stood at the time. The row callbacks move one cursor through save,
// first row, advance and restore, and each adds an entry to the shared journal. Painting writes
// the cursor's value into the data cells, so a cursor out of step with the painted row shows in
// the text. The public fields set the answers before a run and hold the counts after it.
class TProprietaireEssai : public IListeParente {
 public:
  explicit TProprietaireEssai(int lignes = 0) : nombreLignes(lignes) {}

  void SurSauverPointeurs() override {
    journal.push_back("sauver");
    // There is a single slot: a second save before the restore replaces the first.
    sauve = curseur;
  }
  bool SurAccederAuPremier(const TListCoord& cellule) override {
    journal.push_back("premier " + std::to_string(cellule.X) + "," + std::to_string(cellule.Y));
    // Data rows count from 1: with one fixed row, Y = 3 gives 3, and with two it gives 2. One
    // fixed row is assumed while no grid is set. A Y inside the fixed rows gives 0 or less, so the
    // answer is false.
    curseur = cellule.Y - (grille ? grille->FixedRows() : 1) + 1;
    return curseur >= 1 && curseur <= nombreLignes;
  }
  bool SurAvancer(const TListCoord& cellule) override {
    journal.push_back("avancer " + std::to_string(cellule.Y));
    // The cursor is not held at the last row: with 5 rows, the advance from 5 leaves it at 6 and
    // answers false.
    ++curseur;
    return curseur <= nombreLignes;
  }
  void SurRestaurerPointeurs() override {
    journal.push_back("restaurer");
    curseur = sauve;
  }
  void OnDrawCell(int32_t col, int32_t row, forms::TRect& rect, TListOstraDrawState state) override {
    ++cellulesPeintes;
    // Zero means nothing recorded yet, so the first nonzero value met on a data row is kept for
    // the rest of the test.
    if (grille && premiereAlternance == 0 && row >= grille->FixedRows()) premiereAlternance = grille->AlternanceLigne();
    if (avantCellule) avantCellule(col, row);
    // The count, the alternation and the hook come before this exit, so they work even with the
    // texts turned off.
    if (!grille || !ecrireTextes) return;
    forms::TCanvas* c = grille->GetCanvasCourant();
    String texte;
    if (row < grille->FixedRows())
      texte = col == 0 ? String(u"N°") : Format(u"Colonne %d", col);
    else if (col == 0)
      texte = Format(u"%d", curseur);
    else
      texte = Format(u"Ligne %d, %d", curseur, col);
    // A clear brush keeps the text from filling its background over what the cell already shows.
    c->Brush().Style = forms::bsClear;
    c->TextOut(rect.Left + 4, rect.Top + (rect.Height() - c->TextHeight(texte)) / 2, texte);
    (void)state;
  }
  void PreTopLeftChanged(const TListCoord& a, const TListCoord& n) override {
    journal.push_back("avant-defilement " + std::to_string(a.Y) + ">" + std::to_string(n.Y));
  }
  void TopLeftChanged() override { journal.push_back("defilement"); }
  void RelancerOuFermerRecherche(bool relancer, bool garder) override {
    journal.push_back(std::string(relancer ? "relancer" : "fermer") + (garder ? " garder" : ""));
  }
  void RowCountChanging() override { journal.push_back("lignes-avant"); }
  void RowCountChanged() override { journal.push_back("lignes-apres"); }
  void SourisQuitteGrille(const forms::TPoint&) override { journal.push_back("souris-sortie"); }
  bool AscenseurVerticalActif() const override { return ascenseurActif; }
  int32_t NombreTris() const override { return nombreTris; }

  // The journal's entries of the row cursor only.
  std::vector<std::string> Curseur() const {
    std::vector<std::string> r;
    // Entries with coordinates are matched by their beginning, the others whole; the order of the
    // calls is kept.
    for (const auto& e : journal)
      if (e == "sauver" || e == "restaurer" || e.rfind("premier", 0) == 0 || e.rfind("avancer", 0) == 0)
        r.push_back(e);
    return r;
  }

  // Not owned; while it is null, painting only counts cells and calls the hook.
  TNorvaneListe* grille = nullptr;
  int nombreLignes = 0;
  int curseur = 0;
  int sauve = 0;
  int cellulesPeintes = 0;
  int premiereAlternance = 0;
  bool ecrireTextes = true;
  bool ascenseurActif = true;
  int nombreTris = 0;
  std::function<void(int col, int row)> avantCellule;
  std::vector<std::string> journal;
};

// A display column whose answers the test sets.
struct TColonneEssai : IColonneAffichage {
  forms::TRect rect;
  bool lignes = true, ligneTitre = true, separateur = false, editable = true, surlignee = false;
  TColonneBorders bords{cbLeft, cbRight};
  // Returned by reference, so a caller can change the rectangle the test reads back.
  forms::TRect& RectAffichage() override { return rect; }
  bool DrawLines() const override { return lignes; }
  bool DrawTitleLine() const override { return ligneTitre; }
  TColonneBorders Borders() const override { return bords; }
  bool IsListBreaker() const override { return separateur; }
  bool GetEditable() const override { return editable; }
  bool Highlighted() const override { return surlignee; }
};

// The message of the list operation's error an action raises, "(rien)" when it raises none.
inline String MessageErreurListe(const std::function<void()>& action) {
  try {
    action();
  } catch (const EInvalidListOperation& e) {
    // Only this exception type is turned into text; another one passes through to the test.
    return e.Message();
  }
  return u"(rien)";
}

}  // namespace essai_grille
