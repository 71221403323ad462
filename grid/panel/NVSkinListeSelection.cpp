// The list panel's side of the grid's selection and keyboard: the selection
// by article keys under the panel's name, what a cell click selects, the
// panel's key event, and the type-ahead search over the panel's data (the
// owner's search, then the built-in matcher on the column of sort key 1).
#include <algorithm>
#include <map>

#include "application/settings/OptionsLibrairies.h"
#include "grid/input/ParseurListe.h"
#include "grid/panel/NVSkinListe.h"

void TNVCustomSkinListe::SelectionnerParCle(uint32_t AValeur) { GestionnaireSelection()->SelectionnerParCle(AValeur); }

void TNVCustomSkinListe::SelectionnerLignesDeCle(std::span<const uint32_t> ACle) {
  GestionnaireSelection()->SelectionnerLignesDeCle(ACle);
}

void TNVCustomSkinListe::SelectionnerParCles(std::span<const uint32_t> ACle) {
  GestionnaireSelection()->SelectionnerParCles(ACle);
}

void TNVCustomSkinListe::SelectionnerLignesDeCles(std::span<const std::vector<uint32_t>> ACles) {
  GestionnaireSelection()->SelectionnerLignesDeCles(ACles);
}

uint32_t TNVCustomSkinListe::CleSelectionnee() { return GestionnaireSelection()->CleSelectionnee(); }

std::vector<uint32_t> TNVCustomSkinListe::ClesSelectionnees() { return GestionnaireSelection()->ClesSelectionnees(); }

std::vector<uint32_t> TNVCustomSkinListe::ClesCompletesSelectionnee() {
  return GestionnaireSelection()->ClesCompletesSelectionnee();
}

std::vector<std::vector<uint32_t>> TNVCustomSkinListe::ClesCompletesSelectionnees() {
  return GestionnaireSelection()->ClesCompletesSelectionnees();
}

void TNVCustomSkinListe::MemoriserSelectionParCles() { GestionnaireSelection()->MemoriserSelectionParCles(); }

void TNVCustomSkinListe::RestaurerSelectionParCles() { GestionnaireSelection()->RestaurerSelectionParCles(); }

TypeCellSelectKind TNVCustomSkinListe::GenreSelectionCellule(int32_t ACol, int32_t ARow) {
  TypeCellSelectKind genre = ctkCell;
  if (OnSelectKind) OnSelectKind(this, ACol, ARow, genre);
  return genre;
}

void TNVCustomSkinListe::ToucheGrille(uint16_t& AKey, forms::TShiftState AShift) {
  if (OnKeyDown) OnKeyDown(this, AKey, AShift);
}

int32_t TNVCustomSkinListe::RechercherSaisie(const String& ATexte, int32_t ALigneDepart, int32_t& AMode,
                                              int32_t& AColonne) {
  (void)ALigneDepart;
  AMode = 0;
  AColonne = -1;
  FResultatRechercheSaisie = TMatchParse();
  const int32_t fixes = FListe->FixedRows();
  const int32_t lignes = FListe->RowCount();
  if (!OptionsLibrairies.ForcerParseurListeAutomatique && SurParseur) {
    AMode = 2;
    const int32_t trouvee = SurParseur(this, ATexte);
    if (trouvee >= 0) return trouvee + fixes - 1;
  }
  if (!OptionsLibrairies.AutoriserParseurListeAutomatique || !FParseurAutomatiqueAutorise) return -1;
  const String nom = GetNomColonneTri(1);
  const int32_t numero = nom.empty() ? -1 : FListe->NumeroParNom(nom);
  const int32_t colonne = numero > 0 ? FListe->PositionAfficheeParNumero(numero) - 1 : -1;
  TAbstractInfoColonneBase* infoColonne = colonne >= 0 ? FListe->ColonneAffichee(colonne + 1) : nullptr;
  if (!infoColonne) return -1;
  // The column's cells, one per grid row (the fixed rows stay empty at the front).
  std::vector<TypeInfosCell> cellules(static_cast<size_t>(std::max(0, fixes)));
  std::map<TypeDrawCell, int> frequences;
  for (int32_t r = fixes; r < lignes; ++r) {
    TypeInfosCell infos;
    uint32_t article = 0;
    TListOstraDrawState etat;
    if (FListe->ArticleDeLigne(r, article, false)) infoColonne->GetInfosCell(article, etat, infos);
    infos.ConvertToParseur();
    ++frequences[infos.DrawCell()];
    cellules.push_back(std::move(infos));
  }
  TypeDrawCell genre = dwDefault;
  int meilleure = 0;
  for (const auto& [g, n] : frequences)
    if (n > meilleure) {
      genre = g;
      meilleure = n;
    }
  if (genre == dwDefault || genre == dwImage || genre == dwArdelFont || genre == dwCoche) return -1;
  // A descending list is searched in ascending order, its fixed rows kept at the front.
  IInterfaceurListe* interfaceur = GetInterfaceur();
  const bool descendant = interfaceur && interfaceur->GetSensTri()[1] == -1;
  if (descendant) std::reverse(cellules.begin() + fixes, cellules.end());
  AMode = 1;
  AColonne = colonne;
  const TMatchParse resultat = RechercherLigneParseur(ATexte, cellules, fixes, lignes - 1, genre);
  FResultatRechercheSaisie = resultat;
  if (resultat.Index < 0) return -1;
  return descendant ? lignes + fixes - resultat.Index - 1 : resultat.Index;
}
