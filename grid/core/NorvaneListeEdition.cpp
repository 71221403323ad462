// TNorvaneListe: editing. A cell is edited by its column's editing procedure
// (the in-place editor, which pumps messages until it ends); the grid opens
// the edit frame around it, closes it whatever happens, and moves on to the
// next cell as the owner says. The creation row walks the creation columns
// pass after pass, one pass a new record. Also: the click on an in-cell
// drawn control, the context menu for the selection, and the width a cell's
// pictures and controls take beside its text (the hint of a cut text).
#include <algorithm>

#include "drawing/drawncontrols/NVDrawControls.h"
#include "drawing/images/NVPNGImage.h"
#include "drawing/painting/NVDrawBadges.h"
#include "grid/core/NorvaneListe.h"
#include "grid/core/PeintreCellulesGrille.h"
#include "grid/core/TypeInfosCell.h"
#include "platform/forms/controls/Menus.h"
#include "platform/forms/graphics/Graphic.h"
#include "platform/forms/core/WinApi.h"

using namespace forms;

// ---- The edit frame

void TNorvaneListe::DebutEdition(const TListCoord& cellule) {
  FEditionEnCours = true;
  FCelluleEditee = cellule;
  // The frame goes round the whole merged span, not the single column: RectCelluleFusion widens
  // the cell to the span and, asked for the visible part, cuts its right side at the grid's
  // extent.
  FRectEdition = RectCelluleFusion(cellule.X, cellule.Y, true);
  if (FParente) FParente->RectEditionCellule(cellule, FRectEdition);
  // The screen copy is the same rectangle moved by the client area's origin: with that origin at
  // screen (200, 100), a cell at (10, 40) is kept as (210, 140).
  const TPoint origine = ClientToScreen(TPoint{0, 0});
  FRectEditionEcran = FRectEdition.Offset(origine.X, origine.Y);
  Invalidate();
}

// The chain flag goes down along with the frame, so a caller that still has cells to edit must
// raise it again, as EditerUneCellule does. FCelluleEditee keeps its last value and means nothing
// while FEditionEnCours is false.
void TNorvaneListe::FinEdition() {
  FEditionEnCours = false;
  FEditionEnChaine = false;
  FRectEdition = TRect{};
  FRectEditionEcran = TRect{};
}

void TNorvaneListe::PeindreCadreEdition() {
  // The editor pumps messages, so a paint may come after the row or column counts have changed. An
  // edited cell outside the present counts gets no frame.
  if (!FEditionEnCours || FCelluleEditee.X < 0 || FCelluleEditee.Y < 0 || FCelluleEditee.X >= FColCount ||
      FCelluleEditee.Y >= FRowCount)
    return;
  TCanvas* canvas = GetCanvasCourant();
  if (!canvas) return;
  // The thickness follows the screen's density: 2 pixels at 96, 3 at 144, 4 at 192. The minimum of
  // 1 keeps a frame where the division would give 0.
  const int n = std::max(1, 2 * CurrentPPI() / 96);
  TRect r = FRectEdition.Inflate(n, n);
  // The creation row and the title rows keep the frame inside the grid's top.
  if (FCelluleEditee.Y < FFixedRows) r.Top = FRectEdition.Top;
  r.Left = std::max(r.Left, 0);
  r.Right = std::min(r.Right, Width());
  canvas->Brush().Style = bsSolid;
  // The accent of the colour set the panel applied (the theme's), not the built-in one of creation.
  canvas->Brush().Color = CouleurCadre();
  // The rectangle was grown by n, so n one-pixel frames drawn inwards end just outside the edited
  // cell and leave its content uncovered, except on a side that was held back above.
  for (int i = 0; i < n; ++i) {
    canvas->FrameRect(r);
    r = r.Inflate(-1, -1);
  }
}

// ---- The editing loops

bool TNorvaneListe::ActionEditionCorrespond(const TListCoord& cellule, bool doubleClic) {
  TAbstractInfoColonneBase* colonne = GetColonne(cellule.X);
  // A cell without a column has no action of its own to compare, so it answers to the double click
  // only.
  if (!colonne) return doubleClic;
  uint32_t numero = 0;
  if (FParente) FParente->NumeroArticleDeLigne(cellule.Y, numero);
  // The column expects a row number counted from 1 at the first scrolling row: with two fixed
  // rows, row 2 gives 1 and the creation row, row 1, gives 0.
  const TypeActionEdition action = colonne->GetActionEdition(numero, cellule.Y - FFixedRows + 1);
  return (action == aeDblClick && doubleClic) || (action == aeClick && !doubleClic);
}

// Returns true once the column's procedure has run, whether or not a value changed. What happened
// comes back in touche, the key that ended the editor, and in continuer, whether the chain may go
// on.
bool TNorvaneListe::EditerUneCellule(const TListCoord& cellule, TypeToucheDeValidation& touche, bool& continuer) {
  TAbstractInfoColonneBase* colonne = GetColonne(cellule.X);
  if (!colonne) return false;
  FEditionEnChaine = true;
  DebutEdition(cellule);
  // The editor owns the mouse and the right button while it is open.
  TPopupMenu* menu = FParente ? FParente->EcarterMenuContextuel() : nullptr;
  // The press that opened the editor is forgotten. DemarrerGlisser takes its source cell from this
  // point, so a stale one could turn a later mouse move into a drag.
  FPointEnfoncement = TPoint{-1, -1};
  FDeplacementSuivi = false;
  FRedimensionnementSuivi = false;
  // Both results are reset before each call, because EditerCellule passes the same touche to every
  // pass: a procedure that sets nothing means no key and no next cell.
  touche = tvAucune;
  continuer = false;
  try {
    colonne->AppliquerProcedureEdition(cellule.X, cellule.Y, touche, continuer);
  } catch (...) {
    // A failing procedure must still give the owner its menu back and close the frame. The
    // exception then goes on to the calling loop, which does its own closing.
    if (FParente) FParente->RendreMenuContextuel(menu);
    FinEdition();
    Invalidate();
    throw;
  }
  if (FParente) FParente->RendreMenuContextuel(menu);
  Invalidate();
  FinEdition();
  // Between two passes the loop still runs: only its end clears the chain.
  FEditionEnChaine = true;
  return true;
}

// Edits a cell, then the ones the user moves on to, until a pass asks to stop or no next cell is
// found. Returns true only when the last editor was closed with tvRetour; a refused edit returns
// false.
bool TNorvaneListe::EditerCellule(TListCoord cellule) {
  // A cell covered by a merge is replaced by the first cell of its span: with columns 3 to 5
  // merged, asking for column 4 edits column 3.
  cellule = CelluleMaitre(cellule);
  if (!FOstraOptions.Contains(AvecModification)) return false;
  if (FParente && !FParente->RequeteModificationCellule(cellule)) return false;
  // This has to come before the loop, which selects each cell it moves to; the closing step calls
  // RestaurerSelection.
  if (FInterfaceur && FInterfaceur->AvecCles()) MemoriserSelection();
  if (CanFocus()) SetFocus();
  // The scroll position is read before ScrollToColonne can change it, so that the view can return
  // there at the end.
  const int gauche = LeftCol();
  ScrollToColonne(cellule);
  if (FParente) FParente->DebutModificationCellule();
  FActionsEnCours = kActionEdition;
  FEditionEnChaine = true;
  TypeToucheDeValidation touche = tvAucune;
  // Shared by the normal end and the exception path. FActionsEnCours is cleared last, so the
  // owner's FinEditionCellule and the scroll back still run under kActionEdition.
  auto fin = [&]() {
    FEditionEnChaine = false;
    if (FParente) FParente->FinEditionCellule();
    // The columns may have changed during the edit, so the old left column is restored only if it
    // is still a scrolling column within the count.
    if (LeftCol() != gauche && gauche >= FFixedCols && gauche < FColCount) SetLeftCol(gauche);
    RestaurerSelection();
    Invalidate();
    FActionsEnCours = 0;
  };
  try {
    for (;;) {
      // The column is looked up again at each pass instead of being kept, since the editor and the
      // owner's calls run in between and may change the columns or hide the grid.
      TAbstractInfoColonneBase* colonne = GetColonne(cellule.X);
      if (!colonne || !colonne->EditableAvecProcedureEdition() || !Visible()) break;
      MoveCurrent(cellule.X, cellule.Y, true);
      bool continuer = false;
      EditerUneCellule(cellule, touche, continuer);
      if (FParente) FParente->ApresEditionCellule();
      if (!continuer || !Visible()) break;
      TListCoord delta{0, 0};
      // The owner has the first say on the next cell. The grid works out its own offset only
      // without an owner or when the owner answers false, and a zero offset ends the chain.
      if (!FParente || !FParente->ContinuerEditionCellule(cellule, touche, delta)) CalculerOffsetSuivant(touche, delta);
      if (delta.X == 0 && delta.Y == 0) break;
      int col = cellule.X + delta.X;
      if (col < 0 || col >= FColCount) break;
      int ligne = cellule.Y;
      // Rows count only when they show (a positive height).
      bool trouvee = true;
      // Each unit of delta.Y is one row that shows. From row 4 with an offset of 2 and row 5 at
      // height 0, the first step lands on row 6 and the second on row 7. Reaching the fixed rows
      // or the end of the list stops the chain.
      for (int reste = std::abs(delta.Y), pas = delta.Y < 0 ? -1 : 1; reste > 0; --reste) {
        int r = ligne + pas;
        while (r >= FFixedRows && r < FRowCount && GetRowHeights(r) <= 0) r += pas;
        if (r < FFixedRows || r >= FRowCount) {
          trouvee = false;
          break;
        }
        ligne = r;
      }
      if (!trouvee) break;
      // Only a step of one column slides over columns that do not edit. A longer jump, such as
      // back to the first column of the next row, is taken as given, and the test at the top of
      // the loop ends the chain if that column has no editor.
      if (std::abs(delta.X) == 1) {
        // One step: on to the next column that edits.
        while (col >= 0 && col < FColCount && !(GetColonne(col) && GetColonne(col)->EditableAvecProcedureEdition()))
          col += delta.X;
        if (col < 0 || col >= FColCount) break;
      }
      cellule = TListCoord{col, ligne};
      MoveCurrent(cellule.X, cellule.Y, true);
      if (FOptions.Contains(goCellSelect)) {
        SelectionnerCellule(cellule);
        TListDrawInfo info;
        CalcDrawInfo(info);
        // A last row that is only partly visible counts as out of view and is scrolled in.
        if (cellule.Y < TopRow() || cellule.Y > info.LastFullVisibleRow) ScrollToCell(cellule);
      } else {
        SelectionnerLigneUnique(cellule);
        RendreSelectionVisible();
      }
    }
  } catch (...) {
    fin();
    throw;
  }
  fin();
  return touche == tvRetour;
}

void TNorvaneListe::EditerCreation(int col) {
  if (!FOstraOptions.Contains(AvecCreation) || FFixedRows < 1) return;
  // The creation row is the last fixed row, hence the need for at least one fixed row.
  const int ligneCreation = FFixedRows - 1;
  if (FParente && !FParente->RequeteCreationCellule(TListCoord{col, ligneCreation})) return;
  // Without creation columns no editor opens here: the selection is emptied, the creation cell
  // becomes current and the owner receives an ordinary grid click.
  if (FColonnesCreation.empty()) {
    DefinirSelection(TypeEnsemble<uint32_t>());
    FActionsEnCours = kActionCreation;
    MoveCurrent(col, ligneCreation, true);
    if (FParente) FParente->ClicGrille();
    return;
  }
  const TListCoord memoire = FCurrent;
  FActionsEnCours = kActionCreation;
  FEditionEnChaine = true;
  FEditionCreationEnCours = true;
  // Unlike the closing step of EditerCellule, this one restores no selection, as each creation
  // pass starts by emptying it.
  auto fin = [&]() {
    FEditionCreationEnCours = false;
    FEditionEnChaine = false;
    if (FParente) FParente->FinEditionCellule();
    FActionsEnCours = 0;
    Invalidate();
  };
  try {
    for (;;) {
      DefinirSelection(TypeEnsemble<uint32_t>());
      bool editee = false, continuer = false;
      TypeToucheDeValidation touche = tvAucune;
      // The index runs through the creation list, not the grid's columns, so an offset of 1 means
      // the next creation column wherever it is displayed. With three entries, moving on from
      // index 2 gives 3, which ends the pass with continuer still true.
      for (int i = 0; i >= 0 && i < static_cast<int>(FColonnesCreation.size());) {
        const int numero = FColonnesCreation[static_cast<size_t>(i)];
        if (numero <= 0 || numero > NombreColonnes()) break;
        // The list holds column numbers, which stay the same when columns are displayed in another
        // order; the displayed position less one is the grid's column index.
        const int c = PositionAfficheeParNumero(numero) - 1;
        TAbstractInfoColonneBase* colonne = GetColonne(c);
        if (!colonne || !colonne->EditableAvecProcedureEdition()) {
          ++i;
          continue;
        }
        const TListCoord cellule{c, ligneCreation};
        MoveCurrent(c, ligneCreation, true);
        ScrollToColonne(cellule);
        editee = true;
        EditerUneCellule(cellule, touche, continuer);
        if (FParente) FParente->ApresEditionCellule();
        if (!continuer || !Visible()) break;
        TListCoord delta{0, 0};
        if (!FParente || !FParente->ContinuerEditionCellule(cellule, touche, delta))
          CalculerOffsetSuivant(touche, delta);
        // There is a single creation row, so delta.Y is ignored. A zero delta.X clears continuer
        // as well, which stops the outer loop and not just this pass.
        if (delta.X == 0) {
          continuer = false;
          break;
        }
        i += delta.X;
      }
      // Back to where the cursor was, within the counts.
      const TListCoord retour{std::clamp(memoire.X, 0, std::max(0, FColCount - 1)),
                              std::clamp(memoire.Y, 0, std::max(0, FRowCount - 1))};
      MoveCurrent(retour.X, retour.Y, true);
      ScrollToColonne(retour);
      if (!editee || !continuer || !Visible()) break;
      // Another record is begun only if the owner's FinPasseCreation agrees; without an owner
      // there is one pass.
      if (!FParente || !FParente->FinPasseCreation()) break;
    }
  } catch (...) {
    fin();
    throw;
  }
  fin();
}

// ---- Drawn controls in cells

void TNorvaneListe::DrawControlClick(TDrawControl* controle, int x, int y) {
  // The control handles the click first, so the owner is told after whatever the click changed.
  controle->Click(x, y);
  if (!FParente) return;
  const TListCoord cellule = MouseCoord(x, y);
  uint32_t numero = 0;
  FParente->NumeroArticleDeLigne(cellule.Y, numero);
  FParente->NotifierDrawControlClick(controle, numero, cellule.X, dckInnerCells);
}

// ---- Context menu

void TNorvaneListe::AfficherMenuContextuel(TPoint point, TPopupMenu* menu) {
  if (!menu) return;
  TPoint menuPoint = point;
  // Windows sends (-1, -1) for the menu key. It is kept unconverted so that it fails the test
  // below; on a screen left of and above the main one, conversion could turn it into a point
  // inside the grid.
  const TPoint client = point.X == -1 && point.Y == -1 ? point : ScreenToClient(point);
  const bool dedans = client.X >= 0 && client.Y >= 0 && client.X < ClientWidth() && client.Y < ClientHeight();
  if (!dedans) {
    // The menu key (or a point outside): at the first selected cell's bottom-right corner.
    TListCoord cellule{-1, -1};
    if (FOptions.Contains(goCellSelect) && !FCellsSelection.empty())
      cellule = FCellsSelection.front();
    else if (!FOptions.Contains(goCellSelect) && !FEnsembleSelection.IsEmpty())
      cellule = TListCoord{0, static_cast<int32_t>(FEnsembleSelection[0]) + FFixedRows - 1};
    // With nothing selected the row is still -1 and no menu opens.
    if (cellule.Y < 0) return;
    const TRect r = CellRectEcran(cellule.X, cellule.Y, false);
    menuPoint = TPoint{r.Right, r.Bottom};
  } else {
    const TListCoord cellule = MouseCoord(client.X, client.Y);
    bool choisie = false;
    if (FOptions.Contains(goCellSelect))
      choisie = FCellsSelection.Contains(cellule);
    else
      choisie = cellule.Y >= FFixedRows && FEnsembleSelection.Contains(static_cast<uint32_t>(cellule.Y - FFixedRows + 1));
    // Inside the grid the menu belongs to the selection, so a click on an unselected cell shows
    // none. Selected rows are numbered from 1: with two fixed rows, grid row 2 is looked up as 1.
    if (!choisie) return;
  }
  if (FInterfaceur && FInterfaceur->AvecCles()) MemoriserSelection();
  bool traite = false;
  // The handler takes client coordinates while Popup below takes screen ones. A handler that sets
  // traite has dealt with the request itself.
  DoContextPopup(ScreenToClient(menuPoint), traite);
  if (traite || !menu->AutoPopup()) return;
  // Any mouse operation under way is cancelled before the menu takes over the input.
  SendCancelMode(this);
  menu->SetPopupComponent(this);
  menu->Popup(menuPoint.X, menuPoint.Y);
}

// ---- Messages of editing and of the context menu

bool TNorvaneListe::MessageEdition(TMessage& message) {
  // True means the message is finished with. The cases that need the inherited handling call
  // WndProc themselves before returning true, so it must not be run again for them.
  switch (message.Msg) {
    case WM_CONTEXTMENU: {
      TPopupMenu* menu = PopupMenu();
      if (!menu && FParente) menu = FParente->MenuContextuelListe();
      // The grid's own menu comes before the owner's, and a positive result means the request was
      // already answered.
      if (!menu || message.Result > 0) return false;
      AfficherMenuContextuel(TPoint{XFromLParam(message.LParam), YFromLParam(message.LParam)}, menu);
      message.Result = 1;
      return true;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The selection's colour follows the focus.
      TCustomControl::WndProc(message);
      Invalidate();
      return true;
    case WM_ERASEBKGND:
      // The last painting covers the window: nothing is erased.
      if (FBitmap->Width() > 0 && FBitmap->Height() > 0) {
        // Before the first painting the bitmap is empty and the default erasing applies.
        // Afterwards the result of 1 tells Windows that the background is done, which avoids a
        // flash.
        RestaurerFenetre();
        message.Result = 1;
        return true;
      }
      return false;
    case WM_NCHITTEST:
      TCustomControl::WndProc(message);
      FPointHitTest = TPoint{XFromLParam(message.LParam), YFromLParam(message.LParam)};
      return true;
    case CM_MOUSEENTER:
      TCustomControl::WndProc(message);
      if (FParente) FParente->NotifierMouseEnter();
      return true;
    case CM_MOUSELEAVE:
      TCustomControl::WndProc(message);
      if (FParente) FParente->NotifierMouseLeave();
      return true;
    default:
      return false;
  }
}

// ---- Width of a cell's elements

int TNorvaneListe::LargeurElementsCellule(const TypeInfosCell& infos) {
  const int boite = TailleGlyphe(rNormal);
  int total = 0, nombre = 0;
  auto ajouter = [&](const TElementInfo& e) {
    // Counted before its kind is known, so an empty element or a missing picture adds no width but
    // still adds a gap.
    ++nombre;
    switch (e.FKind) {
      case pkEmpty:
        break;
      case pkArdel:
        total += TailleGlyphe(e.FInfoChar.FRatio);
        break;
      case pkShapeAF:
        total += TailleImage();
        break;
      case pkShapeTxt:
        // The glyph is measured through the rectangle its drawing routine returns; without a
        // current canvas it adds only its gap.
        if (TCanvas* c = GetCanvasCourant())
          total += DrawArdelFontGlyph(*c, e.FInfoShape.FShape, infos.CellRect(), e.FInfoShape.FColors,
                                      e.FInfoShape.FText, e.FInfoShape.FSurface, e.FInfoShape.FPerimetre, true, true)
                       .ShapeRect.Width();
        break;
      case pkPng:
        try {
          if (TGraphic* image = GestionCacheImages()->GetImage(e.FText)) total += image->Width();
        } catch (const Exception&) {
          // A picture the cache cannot give takes no room.
        }
        break;
      case pkDrawCtrl:
        total += e.FDrawCtrl ? e.FDrawCtrl->GetActualWidth() : boite;
        break;
    }
  };
  ajouter(infos.SingleElementInfo());
  for (const TElementInfos* liste : {&infos.LeftElementInfos(), &infos.CenterElementInfos(), &infos.RightElementInfos()})
    for (const TElementInfo& e : *liste) ajouter(e);
  // Each element brings a gap of 3 and the whole a margin of 4, both scaled. At scale one, two
  // pictures of 16 beside an empty single element give 32 + 3 * 3 + 4 = 45. Without any width the
  // result is 0, with no gaps.
  return total > 0 ? total + nombre * Echelle(3) + Echelle(4) : 0;
}

// ---- Hover of drawn controls

bool TNorvaneListe::DrawControlPresent(const TDrawControl* controle) const {
  // Only addresses are compared and the control itself is not touched, so the question can be
  // asked about a pointer whose control may be gone.
  return controle && std::find(FDrawControls.begin(), FDrawControls.end(), controle) != FDrawControls.end();
}

// The active drawn control of a cell under the pointer lights up and takes the move; whether one did.
bool TNorvaneListe::SurvolerDrawControl(int x, int y) {
  // A control that has left the list is forgotten without MouseLeave, as calling it could reach a
  // destroyed object.
  if (!DrawControlPresent(FDrawControlSurvole)) FDrawControlSurvole = nullptr;
  TDrawControl* controle = DrawControlEn(TPoint{x, y}, false);
  if (controle && GenreDrawControl(controle) != dckInnerCells) controle = nullptr;
  if (!controle) {
    if (FDrawControlSurvole) {
      TDrawControl* ancien = FDrawControlSurvole;
      // The field is cleared before the control is called, so anything those calls set off finds
      // no hovered control.
      FDrawControlSurvole = nullptr;
      ancien->MouseLeave();
      ancien->SetHot(false, FTailleCaractere);
      FOverlay = true;
      EffacerOverlays();
      SetCursor(crDefault);
    }
    return false;
  }
  // Entering and lighting up happen only when the control changes; further moves over the same one
  // go straight to MouseMove and the cursor.
  if (controle != FDrawControlSurvole) {
    if (FDrawControlSurvole) FDrawControlSurvole->MouseLeave();
    EffacerOverlays();
    FDrawControlSurvole = controle;
    controle->MouseEnter();
    controle->SetHot(true, FTailleCaractere);
    MarquerOverlay();
    FCelluleSurvol = TListCoord{-1, -1};
  }
  controle->MouseMove(0, x, y);
  SetCursor(controle->GetCursorAt(x, y));
  return true;
}
