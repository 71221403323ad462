// TNorvaneListe: the mouse. A press starts the sizing of a column or row on
// its boundary, the move of a column or row from its title or fixed cell, or
// selects the cell; moves draw the sizing and moving feedback and start the
// drag of rows; the release applies the sizing or the move, opens the link of
// a contact cell clicked with Ctrl and hands a title click to the sort keys.
// A double click on a column boundary gives the column its optimal width.
#include <algorithm>

#include "drawing/drawncontrols/NVDrawControls.h"
#include "drawing/html/NVHTMLDocument.h"
#include "drawing/html/NVHTMLNoeuds.h"
#include "drawing/html/NVHTMLUtils.h"
#include "foundation/system/OuvertureShell.h"
#include "grid/core/NorvaneListe.h"
#include "grid/core/PeintreCellulesGrille.h"
#include "grid/core/TypeInfosCell.h"
#include "platform/forms/core/FormsApplication.h"
#include "platform/forms/core/Screen.h"
#include "platform/forms/core/WinApi.h"

using namespace forms;

NV_RESOURCESTRING(SHintLienCtrl, u"Maintenir la touche ctrl enfoncée, et cliquer pour naviguer");

namespace {

// An e-mail address as the address part of a "mailto:" link: every byte
// outside the address characters is percent-encoded, so that a "?" or "&" held
// by the data cannot add header fields (attachments, copies) to the message.
String AdresseMailtoSouris(StringView adresse) {
  static const char* const kHex = "0123456789ABCDEF";
  const std::string utf8 = ToUtf8(adresse);
  std::u16string r;
  for (const unsigned char c : utf8) {
    const bool garde = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '@' ||
                       c == '.' || c == '-' || c == '_' || c == '~' || c == '+';
    if (garde) {
      r.push_back(static_cast<char16_t>(c));
    } else {
      r.push_back(u'%');
      r.push_back(static_cast<char16_t>(kHex[c >> 4]));
      r.push_back(static_cast<char16_t>(kHex[c & 15]));
    }
  }
  return String(r);
}

bool EtatRedimensionnement(TListGridState e) { return e == gsRowSizing || e == gsColSizing; }
bool EtatDeplacement(TListGridState e) { return e == gsRowMoving || e == gsColMoving; }

// The move rule of an index when the entry F goes to T.
int IndiceDeplace(int i, int de, int vers) {
  if (i == de) return vers;
  if (i >= std::min(de, vers) && i <= std::max(de, vers)) return vers < de ? i + 1 : i - 1;
  return i;
}

}  // namespace

// ---- Click tolerance

bool TNorvaneListe::BougeEnX(int x) const {
  return std::abs(x - FPointEnfoncement.X) >= GetSystemMetrics(SM_CXDOUBLECLK);
}

bool TNorvaneListe::BougeEnY(int y) const {
  return std::abs(y - FPointEnfoncement.Y) >= GetSystemMetrics(SM_CYDOUBLECLK);
}

bool TNorvaneListe::ClicSurPlace(int x, int y) const {
  return FPointEnfoncement.X >= 0 && FPointEnfoncement.Y >= 0 && !BougeEnX(x) && !BougeEnY(y);
}

bool TNorvaneListe::CurseurDansGrille() const {
  const TPoint p = const_cast<TNorvaneListe*>(this)->ScreenToClient(GetCursorPos());
  return p.X >= 0 && p.Y >= 0 && p.X < Width() && p.Y < Height();
}

// ---- Sizing hit test

void TNorvaneListe::CalcSizingState(int x, int y, TListGridState& state, int& line, int& pos, int& ofs,
                                    TListDrawInfo& info) {
  if (!FOptions.Contains(goRowSizing) && !FOptions.Contains(goColSizing)) return;
  info.GridExtentY = ClientHeight();
  info.GridExtentX = ClientWidth();
  // The title rows, the creation row excluded.
  int basTitres = info.FixedBoundaryY;
  if (FOstraOptions.Contains(AvecCreation) && FFixedRows > 0)
    basTitres -= GetRowHeights(FFixedRows - 1) + info.HorzLineWidth;
  if (x > 0 && x < info.RightAreaLeft && FOptions.Contains(goColSizing) && y < basTitres) {
    int range = info.VertLineWidth, back = 0;
    if (info.VertLineWidth < 10) {
      range = 10;
      back = (10 - info.VertLineWidth) / 2;
    }
    int debut = LeftCol(), fin = FColCount - 1, xx = info.FixedBoundaryX;
    if (x <= info.FixedBoundaryX) {
      debut = 0;
      fin = LeftCol() - 1;
      xx = 0;
    }
    for (int c = debut; c <= fin; ++c) {
      const int bord = xx + GetColWidths(c);
      bool touche = false;
      int position = bord;
      if (bord > info.RightAreaLeft) {
        touche = info.RightAreaLeft - back <= x && x <= info.RightAreaLeft;
        position = info.GridExtentX;
      } else {
        touche = bord - back <= x && x <= bord - back + range;
      }
      if (touche) {
        bool permis = true;
        if (FParente) FParente->AutoriserChangerTailleColonne(c, permis);
        if (permis) {
          state = gsColSizing;
          line = c;
          pos = position;
          ofs = position - x;
        }
        return;
      }
      xx = bord + info.VertLineWidth;
    }
  } else if (y > info.FixedBoundaryY && FOptions.Contains(goRowSizing) && x < info.FixedBoundaryX) {
    int range = info.HorzLineWidth, back = 0;
    if (info.HorzLineWidth < 7) {
      range = 7;
      back = (7 - info.HorzLineWidth) / 2;
    }
    int yy = info.FixedBoundaryY;
    for (int r = TopRow(); r < FRowCount; ++r) {
      const int h = GetRowHeights(r);
      yy += h;
      if (yy > ClientHeight()) break;
      if (yy - back <= y && y <= yy - back + range) {
        state = gsRowSizing;
        line = r;
        pos = yy;
        ofs = yy - y;
        return;
      }
      if (h > 0) yy += info.HorzLineWidth;
    }
  }
}

// ---- Cells

bool TNorvaneListe::InfosCellule(const TListCoord& cellule, TypeInfosCell& infos) {
  IColonneAffichage* colonne = ColonneAffichage(cellule.X);
  if (!colonne || !FParente || cellule.Y < FFixedRows || cellule.Y >= FRowCount) return false;
  uint32_t numero = 0;
  if (!FParente->NumeroArticleDeLigne(cellule.Y, numero)) return false;
  TListOstraDrawState etat;
  return colonne->GetInfosCell(numero, etat, infos);
}

bool TNorvaneListe::ClicSurCellule(const TListCoord& cellule, TShiftState shift) {
  // The fixed area selects nothing; a data cell takes the selection's click rules.
  if (cellule.X < 0) return false;
  if (!SelectionnerAuClic(cellule, shift)) return false;
  Invalidate();
  return true;
}

void TNorvaneListe::OuvrirLienCellule(const TListCoord& cellule) {
  TypeInfosCell infos;
  if (!InfosCellule(cellule, infos) || infos.Texte().empty()) return;
  if (infos.DrawCell() == dwMail) {
    // Only through the link opener, which takes web and mail links alone.
    OuvrirLienEtSignalerEchec(u"mailto:" + AdresseMailtoSouris(infos.Texte()));
  } else if (infos.DrawCell() == dwLink) {
    if (infos.LinkProc()) {
      uint32_t numero = 0;
      if (FParente) FParente->NumeroArticleDeLigne(cellule.Y, numero);
      infos.LinkProc()(numero, infos.Texte());
    } else {
      OuvrirLienEtSignalerEchec(infos.Texte());
    }
  }
}

// A press on an in-cell control: it takes the press (and the mouse, when it wants it).
bool TNorvaneListe::ControleCellulesSouris(TMouseButton button, TShiftState /*shift*/, int x, int y) {
  if (EtatRedimensionnement(FGridState) || EtatDeplacement(FGridState) || (FParente && FParente->ModeTableur()))
    return false;
  TDrawControl* controle = DrawControlEn(TPoint{x, y}, false);
  if (!controle) return false;
  const TypeDrawCtrlKind genre = GenreDrawControl(controle);
  if (genre != dckInnerCells && genre != dckInnerCellsOverlay) return false;
  if (button == mbLeft) {
    controle->MouseDown(0, x, y);
    if (controle->WantsCapture()) FControleCapture = controle;
  }
  return true;
}

// ---- Mouse down

void TNorvaneListe::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  FControleCapture = nullptr;
  // An in-cell control takes the press: only the bookkeeping follows.
  if (ControleCellulesSouris(button, shift, x, y)) {
    MasquerToastListe();
    FDeplacementSuivi = false;
    FRedimensionnementSuivi = false;
    if (!FEditionEnCours) {
      FDerniereCelluleGlissee = TListCoord{-1, -1};
      FPointEnfoncement = TPoint{x, y};
    }
    if (CanFocus()) SetFocus();
    return;
  }
  // A press on an input of an HTML cell is its document's.
  if (PresserSaisieHtml(button, x, y)) return;
  // A search showing without text closes at the first click, selecting again the rows of its opening.
  if (FParente && FParente->RechercheVisible() && FParente->TexteRecherche().empty()) {
    FParente->RelancerOuFermerRecherche(false, true);
    return;
  }
  if (FParente) FParente->AvantMouseDown(button, shift, x, y);
  // A press closes a copy's toast at once.
  MasquerToastListe();
  FDeplacementSuivi = false;
  FRedimensionnementSuivi = false;
  if (FEditionEnCours) {
    if (CanFocus()) SetFocus();
    return;
  }
  ReinitialiserRechercheSaisie();
  FDerniereCelluleGlissee = TListCoord{-1, -1};
  FPointEnfoncement = TPoint{x, y};
  if (CanFocus()) SetFocus();
  FActionsEnCours = 0;
  if (button == mbLeft) {
    TListDrawInfo info;
    CalcDrawInfo(info);
    TListGridState etat = gsNormal;
    CalcSizingState(x, y, etat, FSizingLine, FSizingPos, FSizingOfs, info);
    if (etat != gsNormal) {
      FGridState = etat;
      return;
    }
    const TListCoord cellule = CalcCoordFromPoint(x, y, info);
    if (cellule.Y < 0 || y > info.GridBoundaryY) return;
    const bool doubleClic = shift.Contains(ssDouble);
    const bool ligneCreation = FOstraOptions.Contains(AvecCreation) && cellule.Y == FFixedRows - 1;
    const bool donnees = cellule.Y >= FFixedRows && cellule.X >= 0;
    // The special column edits its cell at the first click.
    if (FColonneSpeciale && cellule.X == 0 && donnees && EditerCellule(cellule)) return;
    if (donnees && ClicLigneCumul(cellule, shift, x, y)) {
      NotifierMouseDownSansErreur(button, shift, x, y);
      return;
    }
    const bool sansTouche = !shift.Contains(ssShift) && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt);
    if (FOstraOptions.Contains(AvecModification) && FEditionAuClic && sansTouche && donnees &&
        ActionEditionCorrespond(cellule, doubleClic)) {
      // Editing by click: the cell (or its row) is selected, then edited.
      if (FOptions.Contains(goCellSelect))
        SelectionnerCellule(cellule);
      else if (!FEnsembleSelection.Contains(static_cast<uint32_t>(cellule.Y - FFixedRows + 1)))
        SelectionnerLigneUnique(cellule);
      EditerCellule(cellule);
    } else if (ligneCreation && FEditionAuClic && cellule.X >= FPremiereColonneCreation) {
      EditerCreation(cellule.X);
    } else if (ClicSurCellule(cellule, shift)) {
      if (FOstraOptions.Contains(AvecDragDrop))
        FActionsEnCours = kActionGlisser;
      else if (FOstraOptions.Contains(AvecSuppression))
        FActionsEnCours = kActionSuppression;
    } else {
      // The band moved: the cell's row across the grid, or its column down the grid, with its line.
      auto demarrer = [&](TListGridState etat, int origine) {
        FGridState = etat;
        FMoveOrigin = FMovePos = origine;
        Update();
        FBandeDeplacee = CellRect(cellule.X, cellule.Y, true);
        if (etat == gsRowMoving) {
          FBandeDeplacee = TRect{0, FBandeDeplacee.Top, Width(), FBandeDeplacee.Bottom + info.HorzLineWidth};
        } else {
          FBandeDeplacee = TRect{FBandeDeplacee.Left, 0, FBandeDeplacee.Right + info.VertLineWidth, Height()};
        }
      };
      if (cellule.X < FFixedCols && cellule.Y >= FFixedRows && FOptions.Contains(goRowMoving))
        demarrer(gsRowMoving, cellule.Y);
      if (cellule.Y < FFixedRows && cellule.X >= FFixedCols && FOptions.Contains(goColMoving) &&
          (!FParente || FParente->AutoriserDeplacementColonne(cellule.X, cellule.X)))
        demarrer(gsColMoving, cellule.X);
    }
  } else if (button == mbRight && FSelectionClicDroit) {
    // A right click on what is not selected selects it alone; a selection under it stays.
    const TListCoord cellule = MouseCoord(x, y);
    if (cellule.X >= 0 && cellule.Y >= FFixedRows) {
      if (FOptions.Contains(goCellSelect)) {
        if (!FCellsSelection.Contains(cellule)) SelectionnerCellule(cellule);
      } else if (!FEnsembleSelection.Contains(static_cast<uint32_t>(cellule.Y - FFixedRows + 1))) {
        SelectionnerLigneUnique(cellule);
      }
    }
  }
  if (CanFocus()) SetFocus();
  NotifierMouseDownSansErreur(button, shift, x, y);
}

void TNorvaneListe::NotifierMouseDownSansErreur(TMouseButton button, TShiftState shift, int x, int y) {
  try {
    if (FParente) FParente->NotifierMouseDown(button, shift, x, y);
  } catch (...) {
    // The owner's handling of a press never stops the grid's.
  }
}

// A left press on a grouping row: its buttons act on the release, a double click beside the expand
// button expands or collapses it (SourisEnfonceeCumul), a click that edits edits only a row at its
// deepest level (not a repeated cell) or one that allows it; a row that takes no selection, or a
// press on its expand button, ends there too. Whether the press was the grouping row's.
bool TNorvaneListe::ClicLigneCumul(const TListCoord& cellule, TShiftState shift, int x, int y) {
  TypeInfoCumul cumul;
  TypeInfosCell infos;
  if (!LireInfosCumul(cellule.X, cellule.Y, cumul, infos)) return false;
  const bool groupe = cumul.FLevel < cumul.FLevelMax;
  const bool doubleClic = shift.Contains(ssDouble);
  TypeBoutonCumul bouton = bcPlus;
  const bool avantEdition = (groupe && (BoutonCumulEn(cumul, x, bouton) >= 0 || EstSurFlecheCumul(cumul, x))) ||
                            (doubleClic && cumul.EstDeployable() && !cumul.OptionsCumul.Contains(ocEditable));
  if (!avantEdition && ActionEditionCorrespond(cellule, doubleClic)) {
    if ((!groupe && cumul.FCelluleCumul != ccRepetition) || cumul.OptionsCumul.Contains(ocEditable))
      EditerCellule(cellule);
    return true;
  }
  return SourisEnfonceeCumul(mbLeft, shift, x, y);
}

// ---- Mouse move

void TNorvaneListe::MouseMove(TShiftState shift, int x, int y) {
  if (CurrentDragObject()) return;
  const bool gauche = shift.Contains(ssLeft);
  // The control that took the press follows the mouse alone.
  // A control removed since the press is forgotten.
  if (FControleCapture && !DrawControlPresent(FControleCapture)) FControleCapture = nullptr;
  if (gauche && FControleCapture) {
    int cx = x, cy = y;
    if (FControleCapture->HitTest(cx, cy)) {
      FControleCapture->MouseMove(0, cx, cy);
      DefinirTimer(kTimerSurvol, 100);
    }
    return;
  }
  if (gauche) SelectionnerAuGlisser(x, y);
  if (EtatRedimensionnement(FGridState)) {
    const bool ligne = FGridState == gsRowSizing;
    if ((ligne ? BougeEnY(y) : BougeEnX(x)) || FRedimensionnementSuivi) {
      FRedimensionnementSuivi = true;
      FSizingPos = ligne ? y : x;
      DessinerRedimensionnement();
    }
  } else if (EtatDeplacement(FGridState)) {
    const bool ligne = FGridState == gsRowMoving;
    const TListCoord cellule =
        MouseCoord(std::clamp(x, 0, std::max(0, ClientWidth() - 1)), std::clamp(y, 0, std::max(0, ClientHeight() - 1)));
    // Rows move by the row-moving option alone; the owner is asked for columns.
    const bool permis = ligne || !FParente || FParente->AutoriserDeplacementColonne(FMoveOrigin, cellule.X);
    const int cible = ligne ? cellule.Y : cellule.X;
    if (permis && cible >= 0) {
      const int t = ligne ? std::max(cible, FFixedRows) : std::max(cible, FFixedCols);
      if (t == FMovePos) {
        if (!FDeplacementSuivi && FPointEnfoncement.X >= 0 && (ligne ? BougeEnY(y) : BougeEnX(x))) {
          FDeplacementSuivi = true;
          DessinerDeplacement();
        }
      } else {
        FDeplacementSuivi = true;
        FMovePos = t;
        DessinerDeplacement();
      }
    }
  } else if (FGridState == gsNormal || FGridState == gsSelecting) {
    if (FGridState == gsNormal && gauche && FPointEnfoncement.X >= 0 && !ClicSurPlace(x, y) && !FOptions.Contains(goRangeSelect)) {
      DemarrerGlisser();
      if (CurrentDragObject()) return;
    }
    // Contact cells: the hand while Ctrl is held.
    const TListCoord cellule = MouseCoord(x, y);
    TypeInfosCell infos;
    if (cellule.X >= 0 && cellule.Y >= FFixedRows && InfosCellule(cellule, infos) &&
        (infos.DrawCell() == dwMail || infos.DrawCell() == dwLink))
      SetCursor(shift.Contains(ssCtrl) ? crHandPoint : crDefault);
    else if (Cursor() == crHandPoint)
      SetCursor(crDefault);
    CurseurSurvolHint(x, y);
    BougerNoeudsHtml(x, y);
  }
  if (FParente) FParente->NotifierMouseMove(shift, x, y);
  SurvolerCellule(shift, x, y);
}

// Selecting by dragging over the rows or cells, from the press.
void TNorvaneListe::SelectionnerAuGlisser(int x, int y) {
  if (!FOptions.Contains(goRangeSelect) || FEditionEnCours || !FOstraOptions.Contains(AvecMultiSelec)) return;
  if (FPointEnfoncement.X < 0 || ClicSurPlace(x, y)) return;
  if (EtatRedimensionnement(FGridState) || EtatDeplacement(FGridState)) return;
  const TListCoord cellule = MouseCoord(x, y);
  if (cellule.Y < FFixedRows || cellule.X < 0) return;
  if (FOptions.Contains(goCellSelect)) {
    if (FDerniereCelluleGlissee.X >= 0 && !(FDerniereCelluleGlissee == cellule) && !FCellsSelection.empty()) {
      SelectionnerPlageCellules(FCellsSelection.front(), cellule);
      FGridState = gsSelecting;
      if (FParente) FParente->RafraichirTableur();
    }
    FDerniereCelluleGlissee = cellule;
  } else if (!FOstraOptions.Contains(AvecDragMulti) && !FOstraOptions.Contains(AvecDragDrop) &&
             cellule.Y != FDerniereCelluleGlissee.Y) {
    FDerniereCelluleGlissee = cellule;
    if (!FEnsembleSelection.IsEmpty()) SelectionnerPlageLignes(cellule);
    FGridState = gsSelecting;
    if (FParente) FParente->RafraichirTableur();
  }
}

// ---- Mouse up

void TNorvaneListe::AppliquerRedimensionnement(const TListDrawInfo& info) {
  if (FGridState == gsColSizing) {
    const int largeur = FSizingPos - BordGaucheColonne(FSizingLine, info);
    if (largeur > 1) SetColWidths(FSizingLine, largeur);
  } else {
    int haut = info.FixedBoundaryY;
    for (int r = TopRow(); r < FSizingLine; ++r) {
      const int h = GetRowHeights(r);
      if (h > 0) haut += h + info.HorzLineWidth;
    }
    const int hauteur = FSizingPos - haut;
    if (hauteur > 1) SetRowHeights(FSizingLine, hauteur);
  }
}

void TNorvaneListe::AppliquerDeplacement() {
  const int de = FMoveOrigin, vers = FMovePos;
  if (FGridState == gsColMoving) {
    DeplacerEtendue(FColWidths, de + 1, vers + 1);
    MoveCurrent(IndiceDeplace(FCurrent.X, de, vers), FCurrent.Y, true);
    ColonneDeplacee(de, vers);
  } else {
    if (NombreEtendues(FRowHeights) > 0) {
      DeplacerEtendue(FRowHeights, de + 1, vers + 1);
      FSommeHauteurs.Invalider();
      RowHeightsChanged();
    }
    MoveCurrent(FCurrent.X, IndiceDeplace(FCurrent.Y, de, vers), true);
    RowMoved(de, vers);
  }
  Repaint();
}

void TNorvaneListe::RowMoved(int fromIndex, int toIndex) {
  Invalidate();
  if (FParente) FParente->NotifierRowMoved(fromIndex, toIndex);
}

void TNorvaneListe::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  bool titrePermis = !(EtatRedimensionnement(FGridState) || (EtatDeplacement(FGridState) && FDeplacementSuivi));
  const bool clic = ClicSurPlace(x, y);
  // An input pressed in an HTML cell acts first (a check box toggles), the node events after.
  RelacherSaisieHtml(button, x, y);
  // Whether the release reaches the owner's OnMouseUp (the early exits do not).
  auto corps = [&]() -> bool {
    if (FParente && FParente->ModeTableur()) {
      // The end of a range drag: the statistics get the cells.
      FParente->TransmettreStatistiques();
      return false;
    }
    // In-cell controls: a click in place on one is its click; the control that took the press
    // hears a release elsewhere.
    if (clic) {
      TDrawControl* controle = DrawControlEn(TPoint{x, y}, false);
      if (controle && (GenreDrawControl(controle) == dckInnerCells || GenreDrawControl(controle) == dckInnerCellsOverlay)) {
        titrePermis = false;
        if (controle == FControleCapture || !FControleCapture) DrawControlClick(controle, x, y);
        return false;
      }
    } else if (FControleCapture && DrawControlPresent(FControleCapture) && button == mbLeft) {
      FControleCapture->MouseUp(0, x, y);
      RestaurerFenetre();
      titrePermis = false;
      return false;
    }
    if (EtatRedimensionnement(FGridState)) {
      TListDrawInfo info;
      CalcDrawInfo(info);
      // A sizing whose line was never drawn changes nothing.
      if (FPointEnfoncement.X < 0 || !FRedimensionnementSuivi) return false;
      AppliquerRedimensionnement(info);
      return true;
    }
    if (EtatDeplacement(FGridState)) {
      if (FMoveOrigin != FMovePos) AppliquerDeplacement();
      return true;
    }
    if (FGridState == gsNormal) {
      const TListCoord cellule = MouseCoord(x, y);
      if (FDebutGlisser) return false;
      if (Dragging()) {
        EndDrag(true);
        return false;
      }
      // With the drag of several rows, a plain click narrows the selection to the clicked row or cell.
      if (FOstraOptions.Contains(AvecMultiSelec) && FOstraOptions.Contains(AvecDragMulti) && !shift.Contains(ssShift) &&
          !shift.Contains(ssCtrl) && !FOptions.Contains(goRangeSelect) && clic && cellule.X >= 0 && cellule.Y >= 0 &&
          button == mbLeft) {
        if (FOptions.Contains(goCellSelect)) {
          if (!(FCellsSelection.size() == 1 && FCellsSelection.front() == cellule)) SelectionnerCellule(cellule);
        } else if (!(FEnsembleSelection.Count() == 1 &&
                     FEnsembleSelection[0] == static_cast<uint32_t>(cellule.Y - FFixedRows + 1))) {
          SelectionnerLigneUnique(cellule);
        }
      }
      // The HTML nodes under the release go to the owner (a link lit up is left to Ctrl);
      // otherwise Ctrl follows a contact cell's link.
      const bool noeuds = (button != mbLeft || !FLienSurvole) && RelacherNoeudsHtml(x, y);
      if (!noeuds && button == mbLeft && shift.Contains(ssCtrl) && cellule.X >= 0 && cellule.Y >= 0)
        OuvrirLienCellule(cellule);
    }
    return true;
  };
  auto fin = [&]() {
    FIgnorerMouseUp = false;
    FGridState = gsNormal;
    FPointEnfoncement = TPoint{-1, -1};
    FCelluleSurvol = TListCoord{-1, -1};
    // Every in-cell control leaves its pressed and hot state.
    FControleCapture = nullptr;
    for (TDrawControl* controle : FDrawControls)
      if (controle->Owner() == this && (controle->IsMouseDown() || controle->IsHot())) controle->ResetMouse();
  };
  try {
    if (corps() && !FIgnorerMouseUp && FParente) FParente->NotifierMouseUp(button, shift, x, y);
  } catch (...) {
    fin();
    throw;
  }
  fin();
  // Grouping rows: a click on the triangle expands or collapses, one on a button raises its event.
  if (clic) SourisRelacheeCumul(button, shift, x, y);
  // A click in place on the title rows sorts on the column there.
  if (titrePermis && button == mbLeft && clic && FParente && FParente->NombreTris() > 0) {
    TListDrawInfo info;
    CalcDrawInfo(info);
    int bas = info.FixedBoundaryY - info.HorzLineWidth;
    if (FOstraOptions.Contains(AvecCreation) && FFixedRows > 0)
      bas -= GetRowHeights(FFixedRows - 1) + info.HorzLineWidth;
    if (y <= bas) FParente->CliquerTitre(x, y);
  }
}

// ---- Messages

bool TNorvaneListe::MessageSouris(TMessage& message) {
  if (MessageEdition(message)) return true;
  switch (message.Msg) {
    case WM_LBUTTONDBLCLK:
      TCustomControl::WndProc(message);
      // A double click on a column boundary: the column takes its optimal width, and the
      // release that follows is not the owner's.
      if (FGridState == gsColSizing) {
        FIgnorerMouseUp = true;
        PostMessage(Handle(), kMsgLargeurOptimale, message.WParam, message.LParam);
      }
      if (FParente) FParente->NotifierDblClick();
      return true;
    case kMsgLargeurOptimale:
      static_cast<void>(LargeurOptimaleColonne(FSizingLine, true));
      return true;
    case kMsgSortieGlisser: {
      FSortieGlisser = true;
      bool accepte = false;
      try {
        if (FDragObject) DragOver(FDragObject, 0, 0, dsDragLeave, accepte);
      } catch (...) {
        FSortieGlisser = false;
        throw;
      }
      FSortieGlisser = false;
      return true;
    }
    case WM_KEYDOWN:
      // Ctrl frames the cell under the pointer; the keys go on to the keyboard's handling.
      if (message.WParam == VK_CONTROL) CadrerCelluleSousPointeur();
      return false;
    case WM_KEYUP:
      // Any key released takes the Ctrl frame away.
      if (FEtatSurvol & kSurvolCadreCtrl) {
        FEtatSurvol &= static_cast<uint8_t>(~kSurvolCadreCtrl);
        FOverlay = false;
        RestaurerFenetre();
      }
      return false;
    case WM_SETCURSOR: {
      FEtatCurseur = FGridState;
      if (LoWord(static_cast<uintptr_t>(message.LParam)) != HTCLIENT) return false;
      if (FGridState == gsNormal) {
        const TPoint p = ScreenToClient(GetCursorPos());
        TListDrawInfo info;
        CalcDrawInfo(info);
        int l = 0, pos = 0, ofs = 0;
        TListGridState etat = gsNormal;
        CalcSizingState(p.X, p.Y, etat, l, pos, ofs, info);
        FEtatCurseur = etat;
      }
      if (FEtatCurseur == gsRowSizing || FEtatCurseur == gsColSizing) {
        ::SetCursor(Screen()->Cursors(FEtatCurseur == gsRowSizing ? crVSplit : crHSplit));
        message.Result = 1;
        return true;
      }
      return false;
    }
    case CM_HINTSHOW:
      TCustomControl::WndProc(message);
      AfficherHint(message);
      return true;
    default:
      return false;
  }
}

String TNorvaneListe::TexteZoneHint(const TPoint& p) {
  const IPeintreCellules* peintre = PeintreCellules();
  return peintre ? peintre->TexteZoneHint(p) : String();
}

void TNorvaneListe::AfficherHint(TMessage& message) {
  auto* hint = reinterpret_cast<THintInfo*>(message.LParam);
  if (!hint || Dragging()) return;
  // The title of an HTML node comes first, then a control in a cell (disabled ones too).
  hint->HintStr = HintNoeudHtml(hint->CursorPos);
  if (TDrawControl* controle = hint->HintStr.empty() ? DrawControlEn(hint->CursorPos, true) : nullptr;
      controle && (GenreDrawControl(controle) == dckInnerCells || GenreDrawControl(controle) == dckInnerCellsOverlay))
    hint->HintStr = FormaterHintHtml(controle->GetHintAt(hint->CursorPos.X, hint->CursorPos.Y), TCtrlColors{},
                                     forms::TFontStyles{});
  if (hint->HintStr.empty()) hint->HintStr = TexteZoneHint(hint->CursorPos);
  // A cumul button's hint ends the query, its reshow delay left as the form library gave it.
  if (hint->HintStr.empty() && HintBoutonCumul(hint->CursorPos, hint->HintStr)) return;
  if (hint->HintStr.empty() && !EtatRedimensionnement(FGridState) && !EtatDeplacement(FGridState) && FParente)
    FParente->RemplirHintCellule(*hint);
  if (EspionPeintures()) hint->HintStr = AjouterPeintresHint(hint->HintStr, hint->CursorPos.X, hint->CursorPos.Y);
  if (EspionPeintures() || (FParente && FParente->VisuTableAffOuverte()))
    hint->HintStr = InspecterCellule(hint->HintStr, hint->CursorPos.X, hint->CursorPos.Y);
  hint->ReshowTimeout = hint->HintStr.empty() ? 0 : 400;
}

String TNorvaneListe::HintLienHtml(StringView lien, TColor couleur, bool souligne) {
  int largeur = 0;
  const String texte = EstTexteHtml(lien) ? RetirerMarqueurHtml(lien, largeur, 0) : String(lien);
  String style = u"color:" + ColorToHtml(couleur);
  if (souligne) style += u";text-decoration:underline";
  return AjouterMarqueurHtml(u"<span style=\"" + style + u"\">" + TextToHtml(texte) + u"</span>", 0) +
         u"<br /><span style=\"font-style:italic\">" + LoadResString(SHintLienCtrl) + u"</span>";
}

String TNorvaneListe::HintNoeudHtml(const TPoint& point) {
  IPeintreCellules* peintre = PeintreCellules();
  if (!peintre) return String();
  for (THtmlDocument* doc : peintre->DocumentsHtmlPeints()) {
    THtmlContent* noeud = nullptr;
    if (!doc->HitTest(point.X, point.Y, noeud) || !noeud) continue;
    for (THtmlContent* n = noeud; n; n = n->Parent()) {
      if (n->Title().empty()) continue;
      if (TestInLineType(n, TypeHtmlsInLine{hiA}) && !n->URL().empty())
        return HintLienHtml(n->URL(), static_cast<TColor>(0xD25214), true);
      return n->Title();
    }
    return String();
  }
  return String();
}
