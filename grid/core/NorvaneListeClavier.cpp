// The grid's keyboard: the navigation keys (the cursor, the view and the
// selection follow), the Delete key's request, and the type-ahead search
// whose text the grid keeps while its owner looks the rows up.
#include <unicode/uchar.h>

#include <algorithm>

#include "grid/core/ListeParente.h"
#include "grid/core/NorvaneListe.h"
#include "platform/forms/core/Messages.h"
#include "platform/forms/core/WinApi.h"

using namespace forms;

namespace {

// Letters, digits, punctuation and symbols take part in the type-ahead search.
bool EstCaractereRechercheSaisie(char16_t ACaractere) {
  // The test works on one UTF-16 unit at a time, so half of a surrogate pair matches none of the
  // categories and a character outside the basic plane never enters the search text.
  const auto c = static_cast<UChar32>(ACaractere);
  // The space is named because ICU counts it neither as alphanumeric nor as punctuation. The S
  // mask adds the symbol categories, which u_ispunct leaves out: '+' and '=' pass through it.
  return ACaractere == u' ' || u_isalnum(c) || u_ispunct(c) || (U_GET_GC_MASK(c) & U_GC_S_MASK) != 0;
}

// These are the control characters that KeyPress receives, not the VK_ codes that KeyDown
// compares.
constexpr char16_t kToucheEntree = 13;
constexpr char16_t kToucheRetourArriere = 8;
constexpr char16_t kToucheEchap = 27;

}  // namespace

// Returns the row it was given when there is nowhere to go, so callers read an unchanged value as
// "no move". Selectability is tested in the cursor's column.
int32_t TNorvaneListe::LigneSelectionnableSuivante(int32_t ligne) {
  for (int32_t r = ligne + 1; r <= FRowCount - 1; ++r) {
    if (!EstSelectionnable(TListCoord{FCurrent.X, r}, false)) continue;
    // The scan ends at the first selectable row: if that row has zero height, the answer is to
    // stay put, not to look further down.
    return GetRowHeights(r) == 0 ? ligne : r;
  }
  return ligne;
}

int32_t TNorvaneListe::LigneSelectionnablePrecedente(int32_t ligne) {
  // The loop stops one row short of the first data row, which the final return handles without the
  // selectability test.
  for (int32_t r = ligne - 1; r >= FFixedRows + 1; --r)
    if (EstSelectionnable(TListCoord{FCurrent.X, r}, false)) return r;
  // The first data row is reached even when it cannot be selected (the cursor goes there alone).
  return GetRowHeights(FFixedRows) == 0 ? ligne : FFixedRows;
}

// Left in row mode: an expanded article is collapsed and n stays as it is; otherwise n.Y moves to
// the parent's row. False means there is no data source or no article on the row, and n is then
// untouched.
bool TNorvaneListe::ToucheGauche(TListCoord& n) {
  uint32_t numero = 0;
  if (!FInterfaceur || !ArticleDeLigne(n.Y, numero, false)) return false;
  TypeInfoCumul infos;
  bool imposee = false;
  std::vector<uint32_t> lignes;
  if (FInterfaceur->GetInfosCumul(numero, infos) && infos.EstDeployable() && infos.FEstDeploye) {
    infos.NumeroArticle = numero;
    // Through the panel the rows, its buttons and the selection follow the collapse.
    if (FParente && FParente->InterfaceurListe())
      DeployerCumul(infos, false);
    else if (FInterfaceur->DeployerArticle(numero, false, imposee, lignes) && imposee)
      SelectionnerLignes(std::vector<int32_t>(lignes.begin(), lignes.end()));
    return true;
  }
  // Zero stands for no parent, and a parent without a row also gives 0; in both cases the cursor
  // stays where it is.
  const uint32_t parent = FInterfaceur->GetNumeroParent(numero);
  const int32_t ligne = parent > 0 ? LigneDuNumeroInterfaceur(FInterfaceur.get(), parent) : 0;
  // Data source rows count from 1 and grid rows from 0 with the fixed rows first. With 2 fixed
  // rows, source row 3 is grid row 3 + 2 - 1 = 4.
  if (ligne > 0) n.Y = ligne + FFixedRows - 1;
  return true;
}

// The mirror of ToucheGauche: a collapsed article is expanded in place, and on any other article
// n.Y goes to the first child's row, if it has one.
bool TNorvaneListe::ToucheDroite(TListCoord& n) {
  uint32_t numero = 0;
  if (!FInterfaceur || !ArticleDeLigne(n.Y, numero, false)) return false;
  TypeInfoCumul infos;
  bool imposee = false;
  std::vector<uint32_t> lignes;
  if (FInterfaceur->GetInfosCumul(numero, infos) && infos.EstDeployable() && !infos.FEstDeploye) {
    infos.NumeroArticle = numero;
    if (FParente && FParente->InterfaceurListe())
      DeployerCumul(infos, true);
    else if (FInterfaceur->DeployerArticle(numero, true, imposee, lignes) && imposee)
      SelectionnerLignes(std::vector<int32_t>(lignes.begin(), lignes.end()));
    return true;
  }
  const std::vector<uint32_t> fils = FInterfaceur->GetListeFils(numero, true, true);
  // The empty check must come first, since front() on an empty list is undefined.
  const int32_t ligne = fils.empty() ? 0 : LigneDuNumeroInterfaceur(FInterfaceur.get(), fils.front());
  if (ligne > 0) n.Y = ligne + FFixedRows - 1;
  return true;
}

// The grid deletes nothing itself: it checks the option and the row, asks the owner, and notifies
// it only if the request was accepted.
void TNorvaneListe::DemanderSuppression() {
  if (FEnsembleSelection.IsEmpty()) return;
  // The first selected row stands for the whole selection. Its number counts from 1, so it is
  // shifted past the fixed rows; the next test drops a number that no longer falls on a data row.
  const TListCoord cellule{FFixedCols, static_cast<int32_t>(FEnsembleSelection[0]) + FFixedRows - 1};
  if (!FOstraOptions.Contains(AvecSuppression) || cellule.Y < FFixedRows || cellule.Y >= FRowCount) return;
  if (cellule.X < FFixedCols && !FOstraOptions.Contains(AvecSelectionFixedCol)) return;
  if (FParente && !FParente->RequeteSuppression(cellule)) return;
  if (FParente) FParente->NotifierSuppression();
}

// Works on two candidates, n for the cursor and t for the view's top left cell. The switches
// mostly just adjust them; selection, scrolling and cursor move are applied together at the end. A
// key set to 0 has been consumed.
void TNorvaneListe::KeyDown(uint16_t& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  if (FParente) FParente->ToucheGrille(key, shift);
  // The base class or the owner may already have consumed the key.
  if (key == 0) return;
  // Past this point at least one data row exists, which the row arithmetic below relies on.
  if (!AutoriserTouche(key, shift) || FFixedRows >= FRowCount) {
    key = 0;
    return;
  }
  TListCoord n = FCurrent;
  TListCoord t = FTopLeft;
  TListDrawInfo info;
  CalcDrawInfo(info);
  const TListCoord page = CalcPageExtents(info);
  const bool modeCellule = FOptions.Contains(goCellSelect);
  // Set before any move, so the selecting state is already in place when the range is extended.
  if (shift.Contains(ssShift) && (key == VK_PRIOR || key == VK_NEXT || key == VK_LEFT || key == VK_UP ||
                                  key == VK_RIGHT || key == VK_DOWN)) {
    FGridState = gsSelecting;
    if (FParente) FParente->RafraichirTableur();
  }
  if (shift.Contains(ssCtrl)) {
    switch (key) {
      case VK_PRIOR:
        n.Y = TopRow();
        break;
      case VK_NEXT:
        n.Y = info.LastFullVisibleRow;
        break;
      case VK_END:
        n = TListCoord{FColCount - 1, FRowCount - 1};
        break;
      case VK_HOME:
        n = TListCoord{FFixedCols, FFixedRows};
        break;
      case VK_UP:
        t.Y = LigneSelectionnablePrecedente(t.Y);
        break;
      case VK_DOWN:
        t.Y = LigneSelectionnableSuivante(t.Y);
        break;
      default:
        break;
    }
    // Ctrl with Up or Down scrolls the view alone.
    if (!(t == FTopLeft)) {
      const TListCoord max = MaxTopLeft();
      // std::clamp needs its low bound not to exceed its high one, hence the std::max on the upper
      // limit here and below.
      t.Y = std::clamp(t.Y, FFixedRows, std::max(FFixedRows, max.Y));
      if (!(t == FTopLeft)) MoveTopLeft(t.X, t.Y);
      // The key is consumed even when the clamp brings t back to the current position, and the
      // return keeps the cursor and selection out of it.
      key = 0;
      return;
    }
  } else {
    switch (key) {
      case VK_ESCAPE:
        if (EditionPossible() && FEditionCreationEnCours) RafraichirSelection();
        break;
      case VK_PRIOR:
        // With 1 fixed row and a page of 10, row 15 goes to 5, while row 10 or less goes to row 1.
        n.Y = n.Y > FFixedRows + page.Y - 1 ? n.Y - page.Y : FFixedRows;
        break;
      case VK_NEXT:
        // With 100 rows and a page of 10, row 88 goes to 98, and row 89 or more goes to the last
        // row, 99.
        n.Y = n.Y < FRowCount - 1 - page.Y ? n.Y + page.Y : FRowCount - 1;
        break;
      case VK_END:
        if (modeCellule)
          n.X = FColCount - 1;
        else
          n.Y = FRowCount - 1;
        break;
      case VK_HOME:
        if (modeCellule)
          n.X = FFixedCols;
        else
          n.Y = FFixedRows;
        break;
      // A merged cell is one step: the next cell lies past its span on either side.
      case VK_LEFT:
        if (TypeFusionCellule span; modeCellule) {
          // From column 4 inside a span of 3 to 5, Left starts from 3 and lands on 2; Right starts
          // from 5 and lands on 6.
          if (ChercherFusion(n, span, true)) n.X = span.Premiere;
          n.X = std::clamp(n.X - 1, FFixedCols, std::max(FFixedCols, FColCount - 1));
        } else {
          ToucheGauche(n);
        }
        break;
      case VK_RIGHT:
        if (TypeFusionCellule span; modeCellule) {
          if (ChercherFusion(n, span, true)) n.X = span.Derniere;
          n.X = std::clamp(n.X + 1, FFixedCols, std::max(FFixedCols, FColCount - 1));
        } else {
          ToucheDroite(n);
        }
        break;
      case VK_UP:
        if (n.Y > FFixedRows) n.Y = LigneSelectionnablePrecedente(n.Y);
        break;
      case VK_DOWN:
        if (n.Y < FRowCount - 1) n.Y = LigneSelectionnableSuivante(n.Y);
        break;
      case VK_DELETE:
        DemanderSuppression();
        return;
      default:
        break;
    }
  }
  if (!(n == FCurrent)) {
    n.X = std::clamp(n.X, FFixedCols, std::max(FFixedCols, FColCount - 1));
    n.Y = std::clamp(n.Y, FFixedRows, std::max(FFixedRows, FRowCount - 1));
  }
  // No move: the key is left unconsumed and the selection is not remade.
  if (n == FCurrent) {
    if (CanFocus()) SetFocus();
    return;
  }
  if (EstSelectionnable(n, true)) {
    // Moving the cursor by key ends the type-ahead search, so the next character typed starts a
    // new text.
    ReinitialiserRechercheSaisie();
    const bool etendre = FOstraOptions.Contains(AvecMultiSelec) && shift.Contains(ssShift);
    if (modeCellule) {
      // The first selected cell is the anchor of the range; without one, Shift selects just the
      // target cell.
      if (etendre && !FCellsSelection.empty())
        SelectionnerPlageCellules(FCellsSelection.front(), n);
      else
        SelectionnerCellule(n);
    } else if (etendre && !FEnsembleSelection.IsEmpty()) {
      SelectionnerPlageLignes(n);
    } else {
      SelectionnerLigneUnique(n);
    }
    // A target outside the page becomes the top row: with t.Y at 5 and a page of 10, rows 5 to 14
    // need no scroll and row 15 does. The clamp below then keeps the view within MaxTopLeft.
    if (n.Y < t.Y || n.Y > t.Y + page.Y - 1) t.Y = n.Y;
    if (n.X < t.X || n.X > t.X + page.X) t.X = n.X;
    if (!(t == FTopLeft)) {
      const TListCoord max = MaxTopLeft();
      t.X = std::clamp(t.X, FFixedCols, std::max(FFixedCols, max.X));
      t.Y = std::clamp(t.Y, FFixedRows, std::max(FFixedRows, max.Y));
      if (!(t == FTopLeft)) MoveTopLeft(t.X, t.Y);
    }
    MoveCurrent(n.X, n.Y, false);
    key = 0;
    if (CanFocus()) SetFocus();
    return;
  }
  // A row that cannot be selected becomes the top row and the cursor row without being selected;
  // the view stays on a scrolling column.
  MoveTopLeft(std::clamp(LeftCol(), FFixedCols, std::max(FFixedCols, FColCount - 1)), n.Y);
  MoveCurrent(FCurrent.X, n.Y, true);
}

// ---- Type-ahead search

void TNorvaneListe::ReinitialiserRechercheSaisie() {
  FLongueurRechercheSaisie = 0;
  // Must be read before the fields are cleared, otherwise the timer would never be stopped here.
  const bool active = !FTexteRecherche.empty() || FModeRecherche != 0;
  FTexteRecherche.clear();
  FModeRecherche = 0;
  FLigneResultatRecherche = -1;
  if (active && TimerActif(kTimerRechercheSaisie)) {
    ArreterTimer(kTimerRechercheSaisie);
    RestaurerFenetre();
  }
}

void TNorvaneListe::KeyPress(char16_t& key) {
  TCustomControl::KeyPress(key);
  // A negative GetKeyState means the key is held down; characters typed with Ctrl or Alt are not
  // search text.
  if (key == 0 || GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return;
  if (key == kToucheEntree) {
    // Enter is consumed only where editing is possible, but it ends the search in both cases.
    if (EditionPossible()) key = 0;
    ReinitialiserRechercheSaisie();
    return;
  }
  if (!(EstCaractereRechercheSaisie(key) || key == kToucheRetourArriere || key == kToucheEchap) ||
      FFixedRows >= FRowCount)
    return;
  if (key == kToucheEchap) {
    DefinirRectanglesClignotants({});
    if (!FTexteRecherche.empty()) ReinitialiserRechercheSaisie();
    key = 0;
    return;
  }
  if (key == kToucheRetourArriere) {
    // Backspace on an empty text removes nothing, yet the search below still runs and clears the
    // previous result.
    if (!FTexteRecherche.empty()) FTexteRecherche.pop_back();
  } else {
    FTexteRecherche += key;
  }
  RechercherSaisie();
}

// Looks up the whole text again after each keystroke. The timer is stopped first and started again
// at the end, so the delay counts from the last key.
void TNorvaneListe::RechercherSaisie() {
  ArreterTimer(kTimerRechercheSaisie);
  FLigneResultatRecherche = -1;
  // The lookup starts from the selected cell or row, or from the first data row when nothing is
  // selected.
  int32_t depart = FFixedRows;
  if (FOptions.Contains(goCellSelect)) {
    if (!FCellsSelection.empty()) depart = FCellsSelection.front().Y;
  } else if (!FEnsembleSelection.IsEmpty()) {
    depart = static_cast<int32_t>(FEnsembleSelection[0]) + FFixedRows - 1;
  }
  int32_t mode = 0, colonne = -1;
  // Without an owner or a text there is no lookup: the result is -1, the mode goes back to 0 and
  // the selection stays.
  const int32_t trouvee = FParente && !FTexteRecherche.empty()
                              ? FParente->RechercherSaisie(FTexteRecherche, depart, mode, colonne)
                              : -1;
  FModeRecherche = mode;
  if (trouvee >= 0) {
    const int32_t ligne = std::clamp(trouvee, FFixedRows, FRowCount - 1);
    FLigneResultatRecherche = ligne;
    // When the match is the row already selected, selection and cursor are left alone and the
    // owner gets no click.
    if (ligne != depart || FEnsembleSelection.IsEmpty()) {
      // The column found counts only in cell mode; otherwise the cursor keeps its own.
      const TListCoord cellule{FOptions.Contains(goCellSelect) && colonne >= 0 ? colonne : FCurrent.X, ligne};
      if (FOptions.Contains(goCellSelect))
        SelectionnerCellule(cellule);
      else
        SelectionnerLigneUnique(cellule);
      ScrollToCell(cellule);
      MoveCurrent(cellule.X, cellule.Y, true);
      if (FParente) FParente->ClicGrille();
    }
    if (CanFocus()) SetFocus();
  }
  DemarrerFinRechercheSaisie(static_cast<int>(FTexteRecherche.size()));
  RestaurerFenetre();
}
