// The list panel's own input: the mouse over what surrounds the grid (the
// headers of the spreadsheet mode), the wheel handed to the grid, the keys
// the grid passes on (Escape for the in-list search) and the list's Ctrl
// shortcuts after a key's release (copy, select all, zoom, search), and the
// target shown under files dragged from the system.
#include <algorithm>
#include <cctype>

#include "drawing/drawncontrols/NVDrawControls.h"
#include "drawing/forms/UtilitairesFiches.h"
#include "drawing/painting/NVDrawShapes.h"
#include "drawing/painting/NVDrawTypes.h"
#include "grid/panel/NVSkinListe.h"
#include "grid/panel/NVSkinListeBoutonImage.h"
#include "platform/forms/core/FormsApplication.h"
#include "platform/forms/core/Messages.h"
#include "platform/forms/core/WinApi.h"

using namespace forms;

// ---- Mouse

void TNVCustomSkinListe::MouseDown(TMouseButton AButton, TShiftState AShift, int X, int Y) {
  TNVCustomSkinPanel::MouseDown(AButton, AShift, X, Y);
  FAncreTableur = TListCoord{-1, -1};
  FCelluleFixeSurvolee = TListCoord{-1, -1};
  const bool entete = FModeTableur && AShift.Contains(ssLeft) && CliquerEntetesTableur(AShift, X, Y);
  // A drawn control of the fixed cells takes the press.
  const bool controle = !entete && AButton == mbLeft && !FModeTableur && PresseControleFixe(AShift, X, Y);
  // A double click on a bottom cell is its column's.
  if (!entete && !controle && AShift.Contains(ssDouble) && FListe) DoubleClicLignesBas(X, Y);
  if (FListe) TrySetFocus(FListe);
}

void TNVCustomSkinListe::MouseMove(TShiftState AShift, int X, int Y) {
  TNVCustomSkinPanel::MouseMove(AShift, X, Y);
  if (!FModeTableur && FListe && !IsDestroying() && SurvolControleFixe(X, Y)) return;
  if (FModeTableur && SurvolEntetesTableur(AShift, X, Y)) return;
  // Over the bottom rows: the cursor their column gives.
  if (FListe && !IsDestroying()) SourisLignesBas(X, Y);
}

void TNVCustomSkinListe::MouseUp(TMouseButton AButton, TShiftState AShift, int X, int Y) {
  TNVCustomSkinPanel::MouseUp(AButton, AShift, X, Y);
  if (AButton != mbLeft || !FListe) return;
  if (FModeTableur && FListe->GridState() == gsSelecting) TransmettreStatistiques();
  FListe->SetGridState(gsNormal);
  if (!FModeTableur) RelacheControleFixe(X, Y);
}

bool TNVCustomSkinListe::DoMouseWheelDown(TShiftState AShift, TPoint AMousePos) {
  return FListe ? FListe->MoletteParente(true, AShift, AMousePos) : false;
}

bool TNVCustomSkinListe::DoMouseWheelUp(TShiftState AShift, TPoint AMousePos) {
  return FListe ? FListe->MoletteParente(false, AShift, AMousePos) : false;
}

void TNVCustomSkinListe::Dispatch(TMessage& AMessage) {
  switch (AMessage.Msg) {
    case CM_MOUSEENTER:
      TNVCustomSkinPanel::Dispatch(AMessage);
      FCelluleFixeSurvolee = TListCoord{-1, -1};
      return;
    case CM_MOUSELEAVE:
      TNVCustomSkinPanel::Dispatch(AMessage);
      // The cell under the mouse is forgotten, a bottom cell's as a header's.
      FCelluleFixeSurvolee = TListCoord{-1, -1};
      if (FModeTableur) FAncreTableur = TListCoord{-1, -1};
      if (FControleSurvole) FControleSurvole->MouseLeave();
      FControleSurvole = nullptr;
      if (FListe && !IsDestroying()) {
        FListe->Invalidate();
        Invalidate();
      }
      return;
    case CM_HINTSHOW:
      TNVCustomSkinPanel::Dispatch(AMessage);
      HintSurfacePanneau(AMessage);
      return;
    case WM_CONTEXTMENU:
      // The grid shows the menu for the point, or for the selection when the point is not a valid one.
      if (PopupMenu() && AMessage.Result <= 0 && FListe) {
        FListe->AfficherMenuContextuel(TPoint{XFromLParam(AMessage.LParam), YFromLParam(AMessage.LParam)}, PopupMenu());
        AMessage.Result = 1;
        return;
      }
      TNVCustomSkinPanel::Dispatch(AMessage);
      return;
    default:
      TNVCustomSkinPanel::Dispatch(AMessage);
  }
}

void TNVCustomSkinListe::HintSurfacePanneau(TMessage& AMessage) {
  auto* hint = reinterpret_cast<THintInfo*>(AMessage.LParam);
  if (!hint || !FListe || IsDestroying()) return;
  // A drawn control of the fixed cells: its own hint, nothing more.
  if (HintControleFixe(*hint)) {
    hint->ReshowTimeout = hint->HintStr.empty() ? 0 : 400;
    return;
  }
  // The grid's hint zones first (in its own coordinates), then the bottom cell under the mouse.
  if (hint->HintStr.empty()) hint->HintStr = FListe->TexteZoneHint(FListe->ScreenToClient(ClientToScreen(hint->CursorPos)));
  if (hint->HintStr.empty()) {
    const String texte = HintLignesBas(hint->CursorPos.X, hint->CursorPos.Y);
    if (!texte.empty()) hint->HintStr = FListe->FormaterHintHtml(texte, TCtrlColors{}, TFontStyles{});
  }
  hint->ReshowTimeout = hint->HintStr.empty() ? 0 : 400;
}

// ---- Keys

void TNVCustomSkinListe::TraiterToucheEnfoncee(uint16_t& AKey, TShiftState AShift) {
  if (OnKeyDown) OnKeyDown(this, AKey, AShift);
  // Escape closes the in-list search, which selects again the rows of its opening when none is selected.
  if (AKey == VK_ESCAPE && RechercheVisible()) RelancerOuFermerRecherche(false, true);
}

void TNVCustomSkinListe::TraiterRaccourci(uint16_t& AKey, TShiftState AShift) {
  if (!AShift.Contains(ssCtrl) || !FListe) return;
  const char16_t lettre = AKey < 0x80 ? static_cast<char16_t>(std::toupper(static_cast<int>(AKey))) : u'\0';
  // The zoom keys do nothing while the grid refuses zooming.
  const bool zoom = FListe->ZoomAutorise();
  if (lettre == u'A') {
    if (FModeTableur) FListe->ToutSelectionner();
  } else if (lettre == u'C') {
    if (!AShift.Contains(ssShift)) {
      CopierCSV(true);
    } else if (OnBoutonCSVClick) {
      OnBoutonCSVClick(this);
    } else {
      CopierListeCSV(-1);
    }
  } else if (lettre == u'F') {
    // The search opens through its button, as a click would.
    TNVSkinListeBoutonImage* b = FAscenseurV->BoutonInterne(bRecherche);
    if (b && b->Visible() && b->Enabled() && !RechercheVisible()) b->Click();
  } else if (AKey == u'0' || AKey == VK_NUMPAD0) {
    if (zoom) FListe->RetourNiveauZoom1();
  } else if (AKey == VK_ADD) {
    if (zoom) FListe->ChangerTaillePolice(1);
  } else if (AKey == VK_SUBTRACT) {
    if (zoom) FListe->ChangerTaillePolice(-1);
  }
}

// ---- Files dragged from the system

TRect TNVCustomSkinListe::CibleFichiersEn(TPoint APoint) {
  if (!FListe) return TRect{};
  const TPoint p = FListe->ScreenToClient(ClientToScreen(APoint));
  const TListCoord cellule = FListe->MouseCoord(p.X, p.Y);
  TRect r{};
  if (cellule.X >= 0 && cellule.Y >= 0) {
    const int fixes = FListe->FixedRows();
    r = FListe->CellRect(cellule.X, cellule.Y, false);
    if (FListe->OstraOptions().Contains(AvecCreation) && cellule.Y == fixes - 1) {
      TListDrawInfo info;
      FListe->CalcDrawInfo(info);
      r.Left = 0;
      r.Right = std::min(info.GridBoundaryX, FListe->Width());
    } else if (cellule.Y < fixes - 1 || (cellule.Y < fixes && !FListe->OstraOptions().Contains(AvecCreation))) {
      // The title rows take no files.
      r = TRect{};
    }
  }
  if (OnFileCustomDrag) OnFileCustomDrag(this, APoint, r);
  return r;
}

bool TNVCustomSkinListe::SurFileDragEnter(TShiftState AShift, TPoint AMousePos, TDragCursor& ACursor) {
  const bool r = TNVCustomSkinPanel::SurFileDragEnter(AShift, AMousePos, ACursor);
  FRectCibleFichiers = TRect{};
  return r;
}

bool TNVCustomSkinListe::SurFileDragOver(TShiftState AShift, TPoint AMousePos, TDragCursor& ACursor,
                                         bool& AAfficherZone) {
  const bool accepte = TNVCustomSkinPanel::SurFileDragOver(AShift, AMousePos, ACursor, AAfficherZone);
  const TRect r = CibleFichiersEn(AMousePos);
  if (!(r == FRectCibleFichiers)) {
    if (FListe) {
      FListe->Invalidate();
      if (!r.IsEmpty() && FListe->HandleAllocated()) {
        FListe->RestaurerImage();
        DrawTranslucentRectPreset(FListe->Canvas(), r, accepte ? 1 : 0);
      }
    }
    FRectCibleFichiers = r;
  }
  return accepte;
}

bool TNVCustomSkinListe::SurFileDrop(TShiftState AShift, TPoint AMousePos, TDragCursor& ACursor) {
  const bool r = TNVCustomSkinPanel::SurFileDrop(AShift, AMousePos, ACursor);
  FRectCibleFichiers = TRect{};
  if (FListe) FListe->Invalidate();
  return r;
}

bool TNVCustomSkinListe::SurFileDragLeave() {
  const bool r = TNVCustomSkinPanel::SurFileDragLeave();
  FRectCibleFichiers = TRect{};
  if (FListe) FListe->Invalidate();
  return r;
}
