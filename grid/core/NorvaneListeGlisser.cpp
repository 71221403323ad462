// TNorvaneListe: the drag and drop of rows. A drag starts when the mouse
// leaves the pressed cell with the button held, when the rows may be deleted
// by dragging them out of the list or moved; the owner is told what the
// target shows and where the rows were dropped. Rows are deleted only when the
// drag is released outside the list and no other control took them: a drag
// cancelled with Escape, or taken by another control, deletes nothing.
#include "grid/core/NorvaneListe.h"
#include "grid/core/TypeInfosCell.h"
#include "platform/forms/core/WinApi.h"

using namespace forms;

void TNorvaneListe::DemarrerGlisser() {
  // The source is the cell that was pressed, not the one under the pointer, which has already left
  // it.
  const TListCoord source = MouseCoord(FPointEnfoncement.X, FPointEnfoncement.Y);
  if (source.X < 0 || source.Y < FFixedRows) return;
  const bool colonneDefilante = source.X >= FFixedCols || FOstraOptions.Contains(AvecSelectionFixedCol);
  // Deleting is tried first, and a fixed column can start it only with AvecSelectionFixedCol. The
  // owner is asked last, once the options allow it.
  const bool suppression = FOstraOptions.Contains(AvecSuppression) && colonneDefilante &&
                           (!FParente || FParente->RequeteSuppression(source));
  // A move is considered only when deletion is ruled out, so the owner gets no RequeteDeplacement
  // for rows it already lets be deleted.
  const bool deplacement = !suppression && FActionsEnCours == kActionGlisser &&
                           FOstraOptions.Contains(AvecDragDrop) && (!FParente || FParente->RequeteDeplacement(source));
  if (!suppression && !deplacement) return;
  // Stays true until DoStartDrag has run or the drag is refused below.
  FDebutGlisser = true;
  FCelluleDepot = TListCoord{-1, -1};
  FCelluleSourceGlisser = source;
  auto drag = std::make_unique<TDragControlNorvane>(this, suppression ? dlaSuppression : dlaAucun);
  String titre = FParente ? FParente->TitreGlisser(source) : String();
  if (titre.empty()) {
    TypeInfosCell infos;
    if (InfosCellule(source, infos))
      titre = infos.ToString(iceDefault);
    else
      TexteCellule(source, titre);
  }
  drag->Title = titre;
  TDragControlNorvane* perso = nullptr;
  const bool permis = !FParente || FParente->AutoriserCreationDrag(source, perso);
  // A drag without a title does not start, even if the owner permits it. An object supplied by the
  // owner replaces the one built here, which is then destroyed on leaving.
  if (permis && !titre.empty()) {
    if (perso) {
      FDragObject = perso;
    } else {
      // FDragPossede owns the object until the drag really starts, while FDragObject is the plain
      // pointer the other methods use.
      FDragPossede = std::move(drag);
      FDragObject = FDragPossede.get();
    }
    BeginDrag(true, 0);
    return;
  }
  FDebutGlisser = false;
  FCelluleSourceGlisser = TListCoord{-1, -1};
}

void TNorvaneListe::DoStartDrag(TDragObject*& dragObject) {
  // A drag that DemarrerGlisser did not prepare has no source cell or no object, and gets none
  // from here.
  if (FCelluleSourceGlisser.X < 0 || !FDragObject) {
    dragObject = nullptr;
    FDebutGlisser = false;
    return;
  }
  TCustomControl::DoStartDrag(dragObject);
  // Set after the inherited call so that the grid's object replaces whatever that call chose.
  dragObject = FDragObject;
  // The drag manager frees the lists' drag objects when the drag ends.
  if (FDragPossede.get() == FDragObject) static_cast<void>(FDragPossede.release());
  DefinirTimer(kTimerDefilementGlisser, 250);
  FDebutGlisser = false;
  // The pointer may have left the grid before the drag began. The message is posted, not sent, so
  // it is handled once this start has finished.
  if (!CurseurDansGrille()) PostMessage(Handle(), kMsgSortieGlisser, 0, 0);
}

void TNorvaneListe::DragOver(TObject* source, int x, int y, TDragState state, bool& accept) {
  TCustomControl::DragOver(source, x, y, state, accept);
  auto* drag = dynamic_cast<TDragControlNorvane*>(source);
  if (!drag) return;
  TControl* controleSource = drag->Control();
  if (controleSource != this) {
    // Rows coming from another grid need AvecDragDrop on both sides; a drag within the same grid
    // skips this test.
    if (!FOstraOptions.Contains(AvecDragDrop)) return;
    if (auto* autre = dynamic_cast<TNorvaneListe*>(controleSource))
      if (!autre->OstraOptions().Contains(AvecDragDrop)) return;
  }
  // A cancelled drag only has its traces wiped from the screen; the owner is not consulted.
  if (state == dsDragLeave && drag->Cancelling) {
    accept = drag->AcceptDrag();
    RestaurerFenetre();
    if (TControl* cible = drag->DragTarget(); cible && cible != this) cible->Invalidate();
    return;
  }
  TListCoord brute{-1, -1}, depot{-1, -1};
  TListDrawInfo info;
  CalcDrawInfo(info);
  if (drag->DragTarget() == this) {
    brute = CalcCoordFromPoint(x, y, info);
    // A point beyond the cells is brought back to the nearest usable one: the last visible column
    // on the right, the first scrolling column on the left. With one fixed column, a pointer over
    // it gives column 1. Rows follow the same rule.
    depot.X = x >= info.GridBoundaryX                        ? info.LastVisibleCol
              : (x <= info.FixedBoundaryX || brute.X == -1) ? FFixedCols
                                                             : brute.X;
    depot.Y = y >= info.GridBoundaryY                        ? info.LastFullVisibleRow
              : (y <= info.FixedBoundaryY || brute.Y == -1) ? FFixedRows
                                                             : brute.Y;
  }
  // While the pointer stays on the same cell the last answer stands, which spares the owner a call
  // and the screen a repaint at each mouse move.
  if (depot == FCelluleDepot && state == dsDragMove && !FSortieGlisser) {
    accept = drag->AcceptDrag();
    return;
  }
  FCelluleDepot = brute;
  drag->SetLookDragAction(drag->OnOrigin() ? dlaAucun : drag->DefaultAction());
  drag->OverlayRect = TRect{};
  drag->OverlayLine = dlpNone;
  // The proposal is wiped before the owner is asked, so nothing remains of the previous cell's
  // answer and a drop is refused unless the owner accepts it.
  drag->SetAcceptDrag(false);
  if (FParente) FParente->NotifierDragInfos(drag, static_cast<int32_t>(state), FCelluleSourceGlisser, depot);
  accept = drag->AcceptDrag();
  // Putting back the last painting removes the previous frame before a new one is drawn.
  RestaurerFenetre();
  if (state != dsDragLeave) {
    const TDragAction action = drag->LookDragAction();
    if (action == dlaChangerPosition ||
        (drag->AcceptDrag() && (action == dlaDeplacement || action == dlaInsererDedans))) {
      // A rectangle set by the owner wins. Otherwise a move frames the whole client area and the
      // other actions frame the cell, widened to the full row when the grid selects rows.
      if (drag->OverlayRect.IsEmpty()) {
        if (action == dlaDeplacement) {
          drag->OverlayRect = ClientRect();
        } else {
          drag->OverlayRect = CellRect(FCelluleDepot.X, FCelluleDepot.Y, true);
          if (!FOptions.Contains(goCellSelect)) {
            drag->OverlayRect.Left = 0;
            drag->OverlayRect.Right = Width();
          }
        }
      }
      TCanvas& c = Canvas();
      c.Brush().Style = bsSolid;
      // Red can appear only for dlaChangerPosition, the one action framed even when the drop is
      // refused.
      c.Brush().Color = drag->AcceptDrag() ? CouleurCadre() : clRed;
      c.FrameRect(drag->OverlayRect);
    }
  }
  drag->RecreateImgDrag(this, state);
}

void TNorvaneListe::DragDrop(TObject* source, int x, int y) {
  TCustomControl::DragDrop(source, x, y);
  auto* drag = dynamic_cast<TDragControlNorvane*>(source);
  // Only rows from elsewhere are reported here. A drop within the same grid is reported by
  // DoEndDrag, so it is not signalled twice.
  if (drag && drag->Dropped && drag->AcceptDrag() && drag->LookDragAction() != dlaSuppression && drag->Control() != this)
    SignalerDepot(drag, dtiReceiveDrop);
}

void TNorvaneListe::SignalerDepot(TDragControlNorvane* drag, TDropTargetInfo genre) {
  if (FParente) FParente->NotifierDropInfos(drag, genre, FCelluleSourceGlisser, FCelluleDepot);
}

void TNorvaneListe::DoEndDrag(TObject* target, int x, int y) {
  // The destructor clears the drag's state on each return and on an exception, and only after
  // SignalerDepot has read the source and drop cells. It drops the pointer without freeing the
  // object, which belongs to the drag manager.
  struct Fin {
    TNorvaneListe* g;
    ~Fin() {
      g->ArreterTimer(kTimerDefilementGlisser);
      g->FCelluleDepot = TListCoord{-1, -1};
      g->FCelluleSourceGlisser = TListCoord{-1, -1};
      g->FDragObject = nullptr;
      g->FActionsEnCours = 0;
      g->FDebutGlisser = false;
      g->RestaurerFenetre();
    }
  } fin{this};
  TCustomControl::DoEndDrag(target, x, y);
  auto* cible = dynamic_cast<TControl*>(target);
  if (cible && cible != this) cible->Invalidate();
  TDragControlNorvane* drag = FDragObject;
  if (!drag) return;
  if (drag->DefaultAction() == dlaSuppression && !CurseurDansGrille() && !cible) {
    // Deleting by dragging out of the list: only a drag released there that no control took
    // (a drag cancelled with Escape deletes nothing).
    if (drag->Dropped && !drag->Cancelling && FParente) FParente->NotifierSuppression();
    // Leaves even when nothing was deleted, so a drag out of the list that no control took is not
    // reported as a drop.
    return;
  }
  if (drag->Dropped && cible) {
    if (cible == this && (drag->LookDragAction() == dlaChangerPosition || drag->LookDragAction() == dlaInsererDedans))
      SignalerDepot(drag, dtiExchangePos);
    else if (cible != this)
      SignalerDepot(drag, dtiOuterDrop);
  }
}
