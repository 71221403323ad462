// The grid's side of its column objects: the creation-order table that owns
// them and numbers them 1..Count without gaps, the display order of every
// column and of the shown ones (grid index i is shown column i), their
// lookups, widths and limits, the creation row's columns, the step after an
// in-place edit, and the column groups.
#include <algorithm>

#include "grid/core/NorvaneListe.h"

using namespace forms;

// Keeps a creation list, an ordered list and a shown list of the same column pointers in step with
// the grid. Adding, removing, showing, hiding or moving a column by number edits these lists, then
// ends in ActualiserColonnes, which rebuilds the display list, sets the grid's column count and
// pushes the stored widths into it. AppliquerLargeursColonnes carries widths the other way, from
// the grid back to the columns. Numbers come from the creation list and change when a column is
// removed, so they identify a column only until then; names do not shift.
int32_t TNorvaneListe::AjouterColonne(TAbstractInfoColonneBase* colonne) {
  FColonnesOrdreCreation.Add(colonne);
  // Taken after the Add, so the first column gets 1 and the number equals its creation index plus
  // one.
  colonne->Numero = FColonnesOrdreCreation.Count();
  colonne->OstraStringList = this;
  // A width restored from persistence is kept. The default must be set before ActualiserColonnes
  // below, which pushes Largeur into the grid.
  if (!colonne->LargeurLuePersistance()) colonne->Largeur = colonne->GetLargeurDefaultAuDPI();
  // A new column is shown, whatever its authorisation.
  FColonnesOrdonnees.Add(colonne);
  FColonnesAffichees.Add(colonne);
  FColonnesCreation.push_back(colonne->Numero);
  ActualiserColonnes();
  return FColonnesOrdreCreation.Count();
}

// Returns false for an unknown number. The column object is used until it leaves the creation
// list, which owns it, so the groups, the cell information and the two display lists are dealt
// with first.
bool TNorvaneListe::SupprimerColonne(int32_t numero) {
  TAbstractInfoColonneBase* colonne = FColonnesOrdreCreation.GetByNumero(numero);
  if (!colonne) return false;
  for (TGroupeColonne& groupe : FGroupes)
    if (groupe.NomsColonnes.Contains(colonne->Nom)) groupe.NomsColonnes.Remove(colonne->Nom);
  colonne->LibererStatInfosCell();
  FColonnesOrdonnees.Remove(colonne);
  FColonnesAffichees.Remove(colonne);
  FColonnesOrdreCreation.Remove(colonne);
  // Closes the gap in the numbering: after removing column 2 of 4, the former 3 and 4 become 2 and
  // 3. Numbers held by a caller from before the call may then designate another column.
  for (int32_t i = 0; i < FColonnesOrdreCreation.Count(); ++i) FColonnesOrdreCreation[i]->Numero = i + 1;
  // The widths follow the shown columns too: the columns after the removed one move down a grid
  // index and would otherwise show, and then keep, the widths of their left neighbours.
  ActualiserColonnes();
  return true;
}

// The lists that only refer to the columns are emptied before the creation list that owns them,
// and the cell information is released while the objects still exist.
void TNorvaneListe::SupprimerColonnes() {
  FColonnesOrdonnees.Clear();
  FColonnesAffichees.Clear();
  for (TAbstractInfoColonneBase* colonne : FColonnesOrdreCreation.Elements()) colonne->LibererStatInfosCell();
  FColonnesOrdreCreation.Clear();
  FColonnesAffichage.clear();
  // No resizing of the extents: nothing is left to size.
  FColCount = 0;
  Initialize();
  FGroupes.clear();
  InvaliderHorsMiseAJour();
}

// Copies the shown columns into the display list as a snapshot, so it has to be called again after
// a change to FColonnesAffichees.
void TNorvaneListe::ColonnesAffichageSuivent() {
  FColonnesAffichage.assign(FColonnesAffichees.Elements().begin(), FColonnesAffichees.Elements().end());
}

// Makes the grid follow the shown list: display list first, then the column count, then the
// widths, since a width can only be set on an index the grid already has.
void TNorvaneListe::ActualiserColonnes() {
  // Inside a caller's batch the structure waits for its close, which applies it once.
  if (EnMiseAJour() && !FApplicationMisesAJour) {
    // Several structure changes in one batch set the same bit. FApplicationMisesAJour lets the
    // call through while the pending updates are being applied, otherwise it would only postpone
    // itself again.
    FMajEnAttente |= kMajStructure;
    return;
  }
  ColonnesAffichageSuivent();
  SetColCount(FColonnesAffichees.Count());
  BeginUpdate();
  for (int32_t i = 0; i < std::min(FColCount, FColonnesAffichees.Count()); ++i) {
    // The try is inside the loop so that one refused width does not stop the following columns
    // from getting theirs, and EndUpdate is still reached.
    try {
      SetColWidths(i, FColonnesAffichees[i]->Largeur);
    } catch (const Exception&) {
      // A width the grid refuses leaves that column as it is.
    }
  }
  EndUpdate();
}

// Sorts the shown columns by their rank in the ordered list, collecting them apart before the
// shown list is emptied and refilled. With the order A B C D and D, B shown, the result is B, D. A
// shown column that is not authorised drops out here.
void TNorvaneListe::ReordonnerColonnesAffichees() {
  std::vector<TAbstractInfoColonneBase*> notees;
  for (TAbstractInfoColonneBase* colonne : FColonnesOrdonnees.Elements()) {
    // Stops once as many columns are collected as are shown; the rest of the order can only hold
    // hidden ones.
    if (static_cast<int32_t>(notees.size()) == FColonnesAffichees.Count()) break;
    if (FColonnesAffichees.IndexOf(colonne) >= 0) notees.push_back(colonne);
  }
  FColonnesAffichees.Clear();
  for (TAbstractInfoColonneBase* colonne : notees)
    if (colonne->Autorisee) FColonnesAffichees.Add(colonne);
}

// Moves a column to the position pos, counted from 1 over all ordered columns, hidden ones
// included. A pos of zero or less, or an unknown number, changes nothing.
void TNorvaneListe::DeplacerColonne(int32_t numero, int32_t pos) {
  if (pos <= 0) return;
  TAbstractInfoColonneBase* colonne = FColonnesOrdreCreation.GetByNumero(numero);
  if (!colonne) return;
  // Positions past the end mean the last place: with 5 columns, pos 9 gives min(8, 4) = 4. The
  // index stays valid after the Remove because the Insert may then append.
  const int32_t cible = std::min(pos - 1, FColonnesOrdonnees.Count() - 1);
  if (FColonnesOrdonnees.IndexOf(colonne) == cible) return;
  FColonnesOrdonnees.Remove(colonne);
  FColonnesOrdonnees.Insert(cible, colonne);
  ReordonnerColonnesAffichees();
  ActualiserColonnes();
}

void TNorvaneListe::DeplacerColonneParNom(StringView nom, int32_t pos) {
  const int32_t numero = NumeroParNom(nom);
  if (numero > 0) DeplacerColonne(numero, pos);
}

// Replaces both display orders from two parallel lists, and does nothing when their sizes differ.
// Unknown numbers are skipped, and a column left out of numeros stays in the creation list but
// disappears from both orders.
void TNorvaneListe::DefinirOrdreColonnes(const std::vector<int32_t>& numeros, const std::vector<bool>& visibles) {
  if (numeros.size() != visibles.size()) return;
  FColonnesOrdonnees.Clear();
  FColonnesAffichees.Clear();
  for (size_t k = 0; k < numeros.size(); ++k) {
    TAbstractInfoColonneBase* colonne = FColonnesOrdreCreation.GetByNumero(numeros[k]);
    if (!colonne) continue;
    FColonnesOrdonnees.Add(colonne);
    if (visibles[k]) FColonnesAffichees.Add(colonne);
  }
  ColonnesAffichageSuivent();
  SetColCount(FColonnesAffichees.Count());
}

// Brings the lists in line with a move between two grid indexes, which count shown columns only.
// The ordered list also holds hidden columns, so the target there is found through the column that
// stood at vers, not through vers itself.
void TNorvaneListe::ColonneDeplacee(int32_t de, int32_t vers) {
  TAbstractInfoColonneBase* deplacee = GetColonne(de);
  TAbstractInfoColonneBase* place = GetColonne(vers);
  if (deplacee && place && FColonnesOrdonnees.IndexOf(deplacee) >= 0 && FColonnesOrdonnees.IndexOf(place) >= 0) {
    FColonnesAffichees.Remove(deplacee);
    FColonnesAffichees.Insert(vers, deplacee);
    // The rank is read before the removal, which makes both directions work. With A B C D, moving
    // A to C's place gives rank 2; removing A leaves B C D and inserting at 2 gives B C A D.
    // Moving C to A's place gives rank 0 and C A B D.
    const int32_t rang = FColonnesOrdonnees.IndexOf(place);
    FColonnesOrdonnees.Remove(deplacee);
    FColonnesOrdonnees.Insert(rang, deplacee);
    ColonnesAffichageSuivent();
  }
  InvaliderHorsMiseAJour();
  if (FParente) FParente->SurColonneDeplacee(de, vers);
}

bool TNorvaneListe::EstColonneVisible(int32_t numero) const { return FColonnesAffichees.GetByNumero(numero) != nullptr; }

bool TNorvaneListe::EstColonneVisibleParNom(StringView nom) const { return FColonnesAffichees.GetByNom(nom) != nullptr; }

// Showing requires Autorisee and hiding is refused for a ToujoursVisible column; both refusals are
// silent.
void TNorvaneListe::SetColonneVisible(int32_t numero, bool visible) {
  TAbstractInfoColonneBase* colonne = FColonnesOrdreCreation.GetByNumero(numero);
  if (colonne && EstColonneVisible(numero) != visible) {
    if (visible) {
      if (colonne->Autorisee) {
        // The column is first appended at the end; ReordonnerColonnesAffichees then puts it back
        // at its rank in the ordered list, which it kept while hidden.
        FColonnesAffichees.Add(colonne);
        ReordonnerColonnesAffichees();
        ActualiserColonnes();
      }
    } else if (!colonne->ToujoursVisible) {
      FColonnesAffichees.Remove(colonne);
      ActualiserColonnes();
    }
  }
  // Runs for every request to hide, even when the column was already hidden, is unknown or refused
  // to disappear.
  if (!visible && FParente) FParente->RafraichirTris();
}

// An unknown name becomes number -1, which the numbered version finds no column for.
void TNorvaneListe::SetColonneVisibleParNom(StringView nom, bool visible) {
  SetColonneVisible(NumeroParNom(nom), visible);
}

// Takes a grid index from 0 and returns null outside the shown columns, so callers can pass an
// unchecked index.
TAbstractInfoColonneBase* TNorvaneListe::GetColonne(int32_t col) const {
  return col >= 0 && col < FColonnesAffichees.Count() ? FColonnesAffichees[col] : nullptr;
}

TAbstractInfoColonneBase* TNorvaneListe::ColonneAffichee(int32_t pos) const { return GetColonne(pos - 1); }

// Takes an index from 0 over all ordered columns, unlike ColonneAffichee and
// NumeroColonneOrdonnee, whose positions start at 1.
TAbstractInfoColonneBase* TNorvaneListe::ColonneOrdonnee(int32_t index) const {
  return index >= 0 && index < FColonnesOrdonnees.Count() ? FColonnesOrdonnees[index] : nullptr;
}

int32_t TNorvaneListe::NumeroColonneAffichee(int32_t pos) const {
  const TAbstractInfoColonneBase* c = ColonneAffichee(pos);
  return c ? c->Numero : -1;
}

int32_t TNorvaneListe::NumeroColonneOrdonnee(int32_t pos) const {
  const TAbstractInfoColonneBase* c = ColonneOrdonnee(pos - 1);
  return c ? c->Numero : -1;
}

int32_t TNorvaneListe::NumeroParNom(StringView nom) const {
  const TAbstractInfoColonneBase* c = FColonnesOrdreCreation.GetByNom(nom);
  return c ? c->Numero : -1;
}

int32_t TNorvaneListe::PositionParNom(StringView nom) const {
  const int32_t rang = FColonnesOrdonnees.RangParNom(nom);
  return rang < 0 ? -1 : rang + 1;
}

// Tells three cases apart: -1 for an unknown number, 0 for a column that exists but is hidden
// (IndexOf gives -1, plus 1), and from 1 its place among the shown columns.
int32_t TNorvaneListe::PositionAfficheeParNumero(int32_t numero) const {
  const TAbstractInfoColonneBase* c = FColonnesOrdreCreation.GetByNumero(numero);
  return c ? FColonnesAffichees.IndexOf(c) + 1 : -1;
}

// Same results as PositionAfficheeParNumero, but ranked over hidden columns too: 0 means the
// column was left out of the ordered list.
int32_t TNorvaneListe::PositionOrdonneeParNumero(int32_t numero) const {
  const TAbstractInfoColonneBase* c = FColonnesOrdreCreation.GetByNumero(numero);
  return c ? FColonnesOrdonnees.IndexOf(c) + 1 : -1;
}

String TNorvaneListe::NomColonneParNumero(int32_t numero) const {
  const TAbstractInfoColonneBase* c = FColonnesOrdreCreation.GetByNumero(numero);
  return c ? c->Nom : String();
}

String TNorvaneListe::NomColonneAffichee(int32_t pos) const {
  const TAbstractInfoColonneBase* c = ColonneAffichee(pos);
  return c ? c->Nom : String();
}

// ---- Widths

int32_t TNorvaneListe::LargeurColonneParNumero(int32_t numero) const {
  // The column's own width is used even when it is hidden. Only an unknown number falls back on
  // the grid's width at that index.
  const TAbstractInfoColonneBase* c = FColonnesOrdreCreation.GetByNumero(numero);
  return c ? c->Largeur : GetColWidths(numero - 1);
}

int32_t TNorvaneListe::LargeurColonneParNom(StringView nom) const {
  const TAbstractInfoColonneBase* c = FColonnesOrdreCreation.GetByNom(nom);
  return c ? c->Largeur : GetColWidths(0);
}

void TNorvaneListe::SetLargeurColonneParNumero(int32_t numero, int32_t largeur) {
  TAbstractInfoColonneBase* c = FColonnesOrdreCreation.GetByNumero(numero);
  if (!c) return;
  // Stored before the grid is touched, so a hidden column keeps the new width and gets it when
  // ActualiserColonnes runs after it is shown.
  c->Largeur = largeur;
  const int32_t i = FColonnesAffichees.IndexOf(c);
  if (i >= 0 && i < FColCount) SetColWidths(i, largeur);
}

void TNorvaneListe::SetLargeurColonneParNom(StringView nom, int32_t largeur) {
  SetLargeurColonneParNumero(NumeroParNom(nom), largeur);
}

// Skipped inside a batch, where the grid's columns may not match the shown list yet: reading
// widths then could give a column the width of another.
void TNorvaneListe::SynchroniserLargeursColonnes() {
  if (EnMiseAJour() && !FApplicationMisesAJour) return;
  AppliquerLargeursColonnes();
}

// Copies the grid's widths back into the shown columns. The parent is told of each column whose
// width really changed, then once for the whole pass, even if none did.
void TNorvaneListe::AppliquerLargeursColonnes() {
  for (int32_t i = 0; i < std::min(FColCount, FColonnesAffichees.Count()); ++i) {
    TAbstractInfoColonneBase* c = FColonnesAffichees[i];
    if (c->Largeur == GetColWidths(i)) continue;
    // Stored before the parent is notified, so a handler that reads the column's width finds the
    // new one.
    c->Largeur = GetColWidths(i);
    if (FParente) FParente->SurTailleColonneChangee(c->Numero);
  }
  if (FParente) FParente->LargeursColonnesChangees();
}

void TNorvaneListe::LargeursParDefaut() {
  BeginUpdate();
  for (int32_t i = 0; i < std::min(FColCount, FColonnesAffichees.Count()); ++i)
    SetColWidths(i, FColonnesAffichees[i]->GetLargeurDefaultAuDPI());
  EndUpdate();
}

// Bounds a width in multiples of the character width. Without a column at col the range is 3 to
// 100 characters: at 7 pixels a character, 10 becomes 21 and 900 becomes 700.
int32_t TNorvaneListe::LimiterLargeurColonne(int32_t col, int32_t largeur) {
  MesurerCaractere();
  const int32_t w0 = FTailleCaractere.cx;
  int32_t mini = 3 * w0, maxi = 100 * w0;
  if (TAbstractInfoColonneBase* c = GetColonne(col)) {
    mini = c->NombreMinChar * w0;
    int32_t echantillon = 0;
    // A column that can give a sample width for its type uses it as the maximum; otherwise its
    // character count decides.
    maxi = c->LargeurChaineTypeCol(echantillon) ? echantillon : c->NombreMaxChar * w0;
  }
  // The upper bound wins when the bounds cross.
  return std::min(std::max(largeur, mini), maxi);
}

// Adds up column widths from the left until they reach x. With widths 50 and 30 and a line of 1, x
// = 51 gives the first column and 52 the second. Past the last edge the last shown column answers;
// a negative x or an empty list gives an empty name.
String TNorvaneListe::NomColonneEnX(int32_t x) {
  if (x < 0 || FColonnesAffichees.Count() == 0) return String();
  TListDrawInfo info;
  CalcDrawInfo(info);
  int32_t s = 0;
  const int32_t n = std::min(FColCount, FColonnesAffichees.Count());
  for (int32_t i = 0; i < n; ++i) {
    s += GetColWidths(i) + info.VertLineWidth;
    if (s >= x) return FColonnesAffichees[i]->Nom;
  }
  return FColonnesAffichees[FColonnesAffichees.Count() - 1]->Nom;
}

// Gives the left edge by adding the widths before the column. With widths 50 and 30 and a line of
// 1, the first starts at 1 and the second at 52. An unknown or hidden name runs through the loop
// and gives the end of the last column, 83.
int32_t TNorvaneListe::XDeColonne(StringView nom) {
  TListDrawInfo info;
  CalcDrawInfo(info);
  int32_t x = info.VertLineWidth;
  const int32_t n = std::min(FColCount, FColonnesAffichees.Count());
  for (int32_t i = 0; i < n && FColonnesAffichees[i]->Nom != nom; ++i) x += GetColWidths(i) + info.VertLineWidth;
  return x;
}

int32_t TNorvaneListe::LargeurColonneSpeciale() const {
  return FColonneSpeciale && FColonnesAffichees.Count() > 0 ? GetColWidths(0) + FGridLineWidth : 0;
}

// Here pos is an index from 0, and one outside the existing entries is ignored; the list only
// grows through AjouterColonne.
void TNorvaneListe::SetColonneCreation(int32_t numero, int32_t pos) {
  if (pos >= 0 && pos < static_cast<int32_t>(FColonnesCreation.size())) FColonnesCreation[static_cast<size_t>(pos)] = numero;
}

// Turns the key that ended an edit into a step of at most one cell: X is columns, Y is rows. Page
// keys move a single row and Home or End a single column, like the arrows.
void TNorvaneListe::CalculerOffsetSuivant(TypeToucheDeValidation touche, TListCoord& offset) const {
  offset = TListCoord{0, 0};
  // In the creation row, validating moves to the next field on the right, and other keys give no
  // step, so the edit never leaves the row through this offset.
  if (FEditionCreationEnCours) {
    if (touche == tvRetour || touche == tvTabulationAvant) offset = TListCoord{1, 0};
    return;
  }
  switch (touche) {
    case tvRetour:
    case tvFlecheBas:
    case tvPageBas:
      offset = TListCoord{0, 1};
      break;
    case tvTabulationAvant:
    case tvFin:
    case tvFlecheDroite:
      offset = TListCoord{1, 0};
      break;
    case tvFlecheHaut:
    case tvPageHaut:
      offset = TListCoord{0, -1};
      break;
    case tvTabulationArriere:
    case tvDebut:
    case tvFlecheGauche:
      offset = TListCoord{-1, 0};
      break;
    case tvAucune:
      break;
  }
}

// ---- Column groups

int32_t TNorvaneListe::AjouterColonneAuGroupe(StringView nomColonne, int32_t id, int32_t row, StringView titre) {
  // A group is identified by its ID together with its row, so the same ID may exist on several
  // title rows. An existing group keeps its title: titre only serves when the group is created.
  for (TGroupeColonne& groupe : FGroupes) {
    if (groupe.ID != id || groupe.Row != row) continue;
    if (!groupe.NomsColonnes.Contains(String(nomColonne))) {
      groupe.NomsColonnes.Add(String(nomColonne));
      ActualiserColonnes();
    }
    return groupe.Index;
  }
  TGroupeColonne nouveau;
  nouveau.Row = row;
  nouveau.ID = id;
  nouveau.NomsColonnes.Add(String(nomColonne));
  // Index is the group's place in FGroupes, and MettreAJourGroupe writes back through it.
  // Reordering or erasing single groups would break that link.
  nouveau.Index = static_cast<int32_t>(FGroupes.size());
  nouveau.Titre = String(titre);
  FGroupes.push_back(std::move(nouveau));
  ActualiserColonnes();
  return static_cast<int32_t>(FGroupes.size()) - 1;
}

// Sets the title of an existing group or creates one without columns; AjouterColonneAuGroupe can
// fill it later under the same ID and row.
void TNorvaneListe::DefinirGroupe(int32_t id, StringView titre, int32_t row) {
  for (TGroupeColonne& groupe : FGroupes)
    if (groupe.ID == id && groupe.Row == row) {
      groupe.Titre = String(titre);
      return;
    }
  TGroupeColonne nouveau;
  nouveau.Row = row;
  nouveau.ID = id;
  nouveau.Index = static_cast<int32_t>(FGroupes.size());
  nouveau.Titre = String(titre);
  FGroupes.push_back(std::move(nouveau));
}

// Hands out a copy, left untouched when the result is false. Changes to it reach the grid only
// through MettreAJourGroupe.
bool TNorvaneListe::GroupeParId(int32_t id, TGroupeColonne& groupe, int32_t row) const {
  for (const TGroupeColonne& g : FGroupes)
    if (g.ID == id && g.Row == row) {
      groupe = g;
      return true;
    }
  return false;
}

bool TNorvaneListe::GroupeParNomColonne(StringView nomColonne, TGroupeColonne& groupe, int32_t row) const {
  for (const TGroupeColonne& g : FGroupes)
    if (g.Row == row && g.NomsColonnes.Contains(String(nomColonne))) {
      groupe = g;
      return true;
    }
  return false;
}

void TNorvaneListe::MettreAJourGroupe(const TGroupeColonne& groupe) {
  if (groupe.Index >= 0 && groupe.Index < static_cast<int32_t>(FGroupes.size()))
    FGroupes[static_cast<size_t>(groupe.Index)] = groupe;
}

void TNorvaneListe::ViderGroupes(bool garder) {
  if (!garder) FGroupes.clear();
}

// Widens rect, given as the cell of the shown column pos (from 1), to the neighbouring columns of
// its group on this row, and returns the group's ID. It returns 0 when the column has no group
// here, in which case rect may grow vertically instead.
int32_t TNorvaneListe::RectGroupe(StringView nomColonne, int32_t pos, TRect& rect, int32_t row) {
  if (FGroupes.empty()) return 0;
  TListDrawInfo info;
  CalcDrawInfo(info);
  const int32_t w = info.VertLineWidth;
  const int32_t n = std::min(FColCount, FColonnesAffichees.Count());
  const String nom(nomColonne);
  auto dansGroupe = [&](const TGroupeColonne& groupe, int32_t i) {
    return groupe.NomsColonnes.Contains(FColonnesAffichees[i]->Nom);
  };
  for (TGroupeColonne& groupe : FGroupes) {
    if (groupe.Row != row || !groupe.NomsColonnes.Contains(nom)) continue;
    groupe.PeintureOk = false;
    // Fixed columns extend among the fixed ones, the others among those scrolled into view.
    for (int32_t i = pos - 2;; --i) {
      const bool valide = i < FFixedCols ? i >= 0 : i >= LeftCol() && i < n;
      if (!valide || !dansGroupe(groupe, i) || FColonnesAffichees[i]->IsListBreaker()) break;
      rect.Left -= GetColWidths(i) + w;
    }
    const bool fixe = pos < FFixedCols;
    for (int32_t i = pos;; ++i) {
      const bool valide = fixe ? i >= 0 && i < FFixedCols : i >= LeftCol() && i < n;
      if (!valide || !dansGroupe(groupe, i)) break;
      if (FColonnesAffichees[i]->IsListBreaker()) {
        // A list breaker ends the group on its right, and the rectangle is drawn in by two cell
        // margins before it.
        rect.Right -= 2 * FMargeCellule;
        break;
      }
      rect.Right += GetColWidths(i) + w;
    }
    groupe.Rect = rect;
    return groupe.ID;
  }
  // No group of this row: the title spans the rows below the groups of its column.
  const int32_t derniereTitre = FFixedRows - 1 - (FOstraOptions.Contains(AvecCreation) ? 1 : 0);
  int32_t derniereAvecGroupe = -1;
  for (int32_t r = 0; r <= derniereTitre; ++r)
    for (const TGroupeColonne& groupe : FGroupes)
      if (groupe.Row == r && groupe.NomsColonnes.Contains(nom)) derniereAvecGroupe = r;
  // With title rows 0 to 2 and the column's last group on row 0, a title on row 1 takes in row 2
  // below and stops under row 0. If a group lies on this row or lower, rect stays as it is.
  if (derniereAvecGroupe < row) {
    for (int32_t r = row - 1; r >= derniereAvecGroupe + 1; --r) rect.Top -= GetRowHeights(r) + w;
    for (int32_t r = row + 1; r <= derniereTitre; ++r) rect.Bottom += GetRowHeights(r) + w;
  }
  return 0;
}
