// The list panel's side of the grid's mouse and drag events: raised to the
// owner with the panel as sender.
#include "grid/panel/NVSkinListe.h"

using forms::TMouseButton;
using forms::TShiftState;

void TNVCustomSkinListe::AvantMouseDown(TMouseButton AButton, TShiftState AShift, int X, int Y) {
  // The click selects what its cell's zone selects: cells where the owner asks for cells, rows where
  // it asks for rows (OnSelectKind); the grid's cell mode follows before the press is handled. The
  // spreadsheet mode selects cells only.
  const TListCoord cellule = FListe->MouseCoord(X, Y);
  // A negative column or row is no cell, so there is no zone to ask about and the grid keeps its
  // present mode.
  if (!FModeTableur && cellule.X >= 0 && cellule.Y >= 0) {
    const TypeCellSelectKind genre = GenreSelectionCellule(cellule.X, cellule.Y);
    TListOptions options = FListe->Options();
    // The options are written back only when the flag has to change, so repeated clicks in the
    // same zone do not set them again. A kind other than ctkCell and ctkRow leaves the mode alone.
    if (genre == ctkCell && !options.Contains(goCellSelect)) {
      options.Include(goCellSelect);
      FListe->SetOptions(options);
    } else if (genre == ctkRow && options.Contains(goCellSelect)) {
      options.Exclude(goCellSelect);
      FListe->SetOptions(options);
    }
  }
  // Raised after the mode change, so the handler finds the grid already selecting by cell or by
  // row. It is raised in spreadsheet mode too.
  if (OnBeforeMouseDown) OnBeforeMouseDown(this, AButton, AShift, X, Y);
}

void TNVCustomSkinListe::NotifierMouseDown(TMouseButton AButton, TShiftState AShift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(this, AButton, AShift, X, Y);
}

void TNVCustomSkinListe::NotifierMouseMove(TShiftState AShift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(this, AShift, X, Y);
}

void TNVCustomSkinListe::NotifierMouseUp(TMouseButton AButton, TShiftState AShift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(this, AButton, AShift, X, Y);
}

bool TNVCustomSkinListe::AutoriserCreationDrag(const TListCoord& AOrigin, TDragControlNorvane*& ACustomDragCtrl) {
  // Without a handler the drag is allowed and ACustomDragCtrl stays as the grid passed it.
  return OnDragCreate ? OnDragCreate(this, AOrigin, ACustomDragCtrl) : true;
}

void TNVCustomSkinListe::NotifierDragInfos(TDragControlNorvane* ADragInfos, int32_t AState,
                                           const TListCoord& AOrigin, const TListCoord& ADestination) {
  if (OnDragInfos) OnDragInfos(this, ADragInfos, AState, AOrigin, ADestination);
}

void TNVCustomSkinListe::NotifierDropInfos(TDragControlNorvane* ADragInfos, TDropTargetInfo ATargetInfo,
                                           const TListCoord& AOrigin, const TListCoord& ADestination) {
  if (!OnDropInfos) return;
  OnDropInfos(this, ADragInfos, ATargetInfo, AOrigin, ADestination);
  // Comes after the handler, since the drop may have changed the rows that the buttons depend on.
  MettreAJourEtatBoutons();
}

// ---- Requests and notifications

bool TNVCustomSkinListe::RequeteSelection(const TListCoord& ACellule) {
  // No handler means yes. The requests to modify, delete and move below follow the same rule, so
  // an owner assigns a handler only to refuse.
  return SurRequeteSelection ? SurRequeteSelection(this, ACellule) : true;
}

void TNVCustomSkinListe::RequeteSelectionBloc() {
  // Block selection is not reported in spreadsheet mode, where NotifierSelection passes the
  // selection on to the statistics.
  if (!FModeTableur && SurRequeteSelectionBloc) SurRequeteSelectionBloc(this);
}

bool TNVCustomSkinListe::RequeteCreation(const TListCoord& ACellule) {
  // No creation under the search's filter: the new row could not be shown.
  if (RechercheVisible()) return false;
  return SurRequeteCreation ? SurRequeteCreation(this, ACellule) : true;
}

bool TNVCustomSkinListe::RequeteModification(const TListCoord& ACellule) {
  return SurRequeteModification ? SurRequeteModification(this, ACellule) : true;
}

bool TNVCustomSkinListe::RequeteSuppression(const TListCoord& ACellule) {
  return SurRequeteSuppression ? SurRequeteSuppression(this, ACellule) : true;
}

bool TNVCustomSkinListe::RequeteDeplacement(const TListCoord& ACellule) {
  return SurRequeteDeplacement ? SurRequeteDeplacement(this, ACellule) : true;
}

// Unlike the requests above, no handler means false here: creating the row is the owner's work,
// and without it nothing was created.
bool TNVCustomSkinListe::NotifierCreation() { return SurCreation ? SurCreation(this) : false; }

void TNVCustomSkinListe::NotifierModification() {
  if (SurModification) SurModification(this);
}

void TNVCustomSkinListe::ContinuerEdition(const TListCoord& ACellule, TypeToucheDeValidation AToucheFinale,
                                          TListCoord& AOffsetSuivant) {
  // The handler replaces the grid's own calculation and does not complete it: if it leaves
  // AOffsetSuivant alone, the caller gets back the offset it passed. It receives the grid as
  // sender, not the panel.
  if (SurContinuerEdition)
    SurContinuerEdition(FListe, ACellule, AToucheFinale, AOffsetSuivant);
  else
    FListe->CalculerOffsetSuivant(AToucheFinale, AOffsetSuivant);
}

void TNVCustomSkinListe::TerminerEdition() {
  if (SurTerminerEdition) SurTerminerEdition(FListe);
  MettreAJourEtatBoutons();
}

bool TNVCustomSkinListe::TerminerCreation() {
  // The answer is held until the buttons are updated, so they follow the row's new state whether
  // the creation was accepted or not.
  const bool resultat = SurTerminerCreation ? SurTerminerCreation(FListe) : true;
  MettreAJourEtatBoutons();
  return resultat;
}

bool TNVCustomSkinListe::AutoriserDeplacementColonne(int32_t ACol, int32_t APosColDest) {
  // Column 0 stays in place in spreadsheet mode or with the check column: a move from 2 to 0 or
  // from 0 to 2 is refused, one from 2 to 1 is not. The owner is asked only once these rules allow
  // the move, so it can forbid a move but cannot permit a refused one.
  const bool permis = FListe->Options().Contains(goColMoving) &&
                      (!(FModeTableur || FAvecColonneCoche) || (ACol > 0 && APosColDest > 0));
  if (permis && SurAutoriserDeplacementColonne) return SurAutoriserDeplacementColonne(this, ACol, APosColDest);
  return permis;
}

void TNVCustomSkinListe::AutoriserChangerTailleColonne(int32_t ACol, bool& AAccept) {
  // The check column is refused first, but the handler still runs afterwards and receives AAccept
  // already false.
  if (FAvecColonneCoche && ACol == 0) AAccept = false;
  if (SurAutoriserChangerTailleColonne) SurAutoriserChangerTailleColonne(this, ACol, AAccept);
}

void TNVCustomSkinListe::NotifierSelection() {
  // The new selection shows at once, before the owner's handlers run.
  FListe->Repaint();
  // Raised in both modes, whereas SurSelection below is kept for the list mode.
  if (SurAfficherInfos) SurAfficherInfos(this);
  SignalerSelectionVisuTable();
  if (!FModeTableur) {
    if (SurSelection) SurSelection(this);
    // Asks for another paint after the handlers, so that what they changed in the rows is shown.
    FListe->Invalidate();
  } else if (FListe->GridState() != gsSelecting) {
    TransmettreStatistiques();
  }
  MettreAJourEtatBoutons();
}

void TNVCustomSkinListe::NotifierSuppression() {
  if (SurSuppression) SurSuppression(this);
  MettreAJourEtatBoutons();
}

void TNVCustomSkinListe::NotifierRowMoved(int32_t ADe, int32_t AVers) {
  if (OnRowMoved) OnRowMoved(this, ADe, AVers);
}

String TNVCustomSkinListe::HintTitre(int32_t ACol, int32_t ARow) {
  return OnHintTitre ? OnHintTitre(this, ACol, ARow) : String();
}
