// The list panel's side of the grid's mouse and drag events: raised to the
// owner with the panel as sender; a left click on a title runs the sort.
#include "grid/panel/NVSkinListe.h"

using forms::TMouseButton;
using forms::TShiftState;

void TNVCustomSkinListe::AvantMouseDown(TMouseButton AButton, TShiftState AShift, int X, int Y) {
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
  MettreAJourEtatBoutons();
}

void TNVCustomSkinListe::SourisEnfonceeGrille(TObject*, TMouseButton AButton, TShiftState AShift, int X, int Y) {
  AvantMouseDown(AButton, AShift, X, Y);
  NotifierMouseDown(AButton, AShift, X, Y);
}

void TNVCustomSkinListe::SourisDeplaceeGrille(TObject*, TShiftState AShift, int X, int Y) {
  NotifierMouseMove(AShift, X, Y);
}

void TNVCustomSkinListe::SourisRelacheeGrille(TObject*, TMouseButton AButton, TShiftState AShift, int X, int Y) {
  NotifierMouseUp(AButton, AShift, X, Y);
  // A left click on the title rows, neither sizing nor moving a column, sorts on the column there.
  if (AButton != forms::mbLeft || FNombreTris <= 0 || FListe->GridState() != gsNormal) return;
  TListDrawInfo info;
  FListe->CalcDrawInfo(info);
  if (Y >= info.FixedBoundaryY) return;
  const String nom = NomColonneEnX(XNonDefile(X));
  if (!nom.empty()) CliquerTitreTri(nom, X, Y);
}
