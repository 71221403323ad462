// TNorvaneListe: the hover feedback. While the pointer moves without a
// button, the grid shows what a click would select (the row, the column or
// the cell, with the row's left-column cell), the drawn control of a cell lit
// under the pointer and the creation row's cell, the title a click would sort
// with its arrow, and while Ctrl is held a frame around the cell under the
// pointer. The overlays are drawn on the window over
// the image of the last painting and erased by copying that image back.
#include "drawing/painting/NVDrawShapes.h"
#include "drawing/html/NVHTMLDocument.h"
#include "drawing/html/NVHTMLNoeuds.h"
#include "grid/core/NorvaneListe.h"
#include "grid/core/PeintreCellulesGrille.h"
#include "platform/forms/core/WinApi.h"

using namespace forms;

TColor TNorvaneListe::CouleurSurvol() {
  if (FOstraOptions.Contains(SansSelection)) return 0x776E6B;
  return Focused() || FEditionEnCours ? ColorToRGB(clHighlight) : 0x776E6B;
}

void TNorvaneListe::MarquerOverlay() {
  FOverlay = true;
  DefinirTimer(kTimerSurvol, 150);
}

void TNorvaneListe::EffacerOverlays() {
  if (!FOverlay) return;
  FOverlay = false;
  RestaurerFenetre();
}

void TNorvaneListe::ReinitialiserSurvol() {
  FEtatSurvol = 0;
  FRectSurvol = TRect{};
  FCelluleSurvol = TListCoord{-1, -1};
  FLienSurvole = nullptr;
  ArreterTimer(kTimerSurvol);
}

void TNorvaneListe::RemplirSurvol(const TRect& rect) {
  const TColor c = CouleurSurvol();
  DrawTranslucentRect(Canvas(), 30, rect, clNone, c);
}

TRect TNorvaneListe::RectColonneGauche(int row) {
  const int col = FFixedCols > 0 ? FFixedCols - 1 : LeftCol();
  TRect r = RectCelluleFusion(col, row, true);
  r.Left = 0;
  return r;
}

void TNorvaneListe::CadreCelluleCtrl() {
  if (FCelluleSurvol.X <= 0 || FCelluleSurvol.Y < FFixedRows) return;
  FOverlay = true;
  EffacerOverlays();
  TRect r = CellRect(FCelluleSurvol.X, FCelluleSurvol.Y, true);
  TCanvas& c = Canvas();
  c.Brush().Style = bsSolid;
  c.Brush().Color = CouleurSurvol();
  for (int i = 0; i < 2; ++i) {
    c.FrameRect(r);
    r = TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
  }
  FEtatSurvol = kSurvolCadreCtrl;
  MarquerOverlay();
}

bool TNorvaneListe::CadrerCelluleSousPointeur() {
  if (FEtatSurvol & kSurvolCadreCtrl) return false;
  const TPoint p = ScreenToClient(GetCursorPos());
  const TListCoord cellule = MouseCoord(p.X, p.Y);
  if (cellule.X < 0 || cellule.Y < 0) return false;
  FCelluleSurvol = cellule;
  CadreCelluleCtrl();
  return (FEtatSurvol & kSurvolCadreCtrl) != 0;
}

void TNorvaneListe::SurvolerCellule(TShiftState shift, int x, int y) {
  if (FEditionEnCours) return;
  const bool redimensionne = FGridState == gsRowSizing || FGridState == gsColSizing;
  const bool deplace = FGridState == gsRowMoving || FGridState == gsColMoving;
  if (shift.Contains(ssLeft) || shift.Contains(ssRight) || shift.Contains(ssMiddle)) {
    if (!redimensionne && !deplace) EffacerOverlays();
    return;
  }
  TListDrawInfo info;
  CalcDrawInfo(info);
  {
    TListGridState etat = gsNormal;
    int l = 0, pos = 0, ofs = 0;
    TListDrawInfo infoFrontiere = info;
    CalcSizingState(x, y, etat, l, pos, ofs, infoFrontiere);
    if (etat != gsNormal && !redimensionne) {
      EffacerOverlays();
      return;
    }
  }
  if (SurvolerDrawControl(x, y)) return;
  if (SurvolerLienHtml(x, y)) return;
  SurvolerSaisieHtml(x, y);
  const TListCoord cellule = CelluleMaitre(CalcCoordFromPoint(x, y, info));
  // The triangle and the cumul buttons of grouping rows light up on their own.
  if (SurvolerCumul(cellule, x)) return;
  // Within the same cell nothing is redrawn, unless an overlay control lights up or goes out.
  if (cellule == FCelluleSurvol && !shift.Contains(ssCtrl) && FEtatSurvol != 0 && !SurcouchesAReveiller(x, y))
    return;
  FCelluleSurvol = cellule;
  if (shift.Contains(ssCtrl)) {
    if (!redimensionne && !deplace) CadreCelluleCtrl();
    return;
  }
  if (redimensionne || deplace) {
    ReinitialiserSurvol();
    return;
  }
  const uint8_t avant = FEtatSurvol;
  uint8_t voulu = 0;
  const int limiteTitres = FOstraOptions.Contains(AvecCreation) ? FFixedRows - 1 : FFixedRows;
  // The overlay controls follow the hovered cell: its column places those it wants there. Until
  // then no restore of the window draws them.
  MasquerSurcouches();
  FEtatSurvol &= static_cast<uint8_t>(~kSurvolControle);
  if (cellule.X >= 0 && cellule.Y >= limiteTitres) {
    const bool ligneCreation = FOstraOptions.Contains(AvecCreation) && cellule.Y == FFixedRows - 1;
    TypeCellSelectKind genre = FOptions.Contains(goCellSelect) ? ctkCell : ctkRow;
    if (FParente) FParente->TypeSelectionSurvol(cellule.X, cellule.Y, genre);
    if (genre != ctkNoSelection) voulu |= kSurvolSelection;
    if (DessinerSurcoucheColonne(cellule, ligneCreation)) voulu |= kSurvolColonne;
    if (SurcoucheVisible()) voulu |= kSurvolControle;
    if (voulu) {
      // The column may have drawn before: its drawing goes too.
      FOverlay = true;
      EffacerOverlays();
      if (voulu & kSurvolColonne) DessinerSurcoucheColonne(cellule, ligneCreation);
      if ((voulu & kSurvolSelection) && (cellule.Y >= FFixedRows || ligneCreation)) {
        TRect r = RectCelluleFusion(cellule.X, cellule.Y, true);
        r.Right += info.VertLineWidth;
        r.Bottom = std::min(r.Bottom + info.HorzLineWidth, info.GridExtentY);
        TRect h = r;
        if (genre == ctkRow || ligneCreation)
          h = TRect{0, r.Top, info.GridExtentX, r.Bottom};
        else if (genre == ctkCol)
          h = TRect{r.Left, 0, r.Right, info.GridExtentY};
        if (FParente) FParente->RectSelectionSurvol(cellule.X, cellule.Y, genre, srdCellOverlay, h);
        if (h.IsEmpty()) {
          voulu &= static_cast<uint8_t>(~kSurvolSelection);
        } else {
          RemplirSurvol(h);
          if (h.Left > 0 && genre != ctkCol) {
            TRect g = RectColonneGauche(cellule.Y);
            g.Top = h.Top;
            g.Bottom = h.Bottom;
            if (FParente) FParente->RectSelectionSurvol(cellule.X, cellule.Y, genre, srdLeftColOverlay, g);
            if (!g.IsEmpty()) RemplirSurvol(g);
          }
        }
        // The creation row's cell invites to type.
        if (ligneCreation && FOstraOptions.Contains(AvecModification)) {
          DrawTranslucentRect(Canvas(), 30, r, clNone, CouleurIconeCreation());
          voulu |= kSurvolSelection;
        }
      }
    }
    if (voulu & kSurvolControle) RafraichirDrawControlsChauds(TPoint{x, y});
  }
  if (cellule.X >= 0 && cellule.Y >= 0 && cellule.Y < limiteTitres) voulu = SurvolerTitre(cellule, x, y, info);
  FEtatSurvol = voulu;
  if (voulu)
    MarquerOverlay();
  else if (avant)
    EffacerOverlays();
}

// ---- Titles

int TNorvaneListe::TailleFlecheTri(const TRect& rect, int& haut) {
  int taille = (GetCanvasCourant()->TextHeight(u"0") * 3 + 2) / 4;
  if (taille % 2 == 0) ++taille;
  haut = rect.Bottom - taille * 3 / 4 + 1;
  return taille;
}

// The pointer over a title: the title a click would sort gets the hover fill and the arrow of the
// direction it would sort in; a title that may be moved is framed. The bits of the hover drawn.
uint8_t TNorvaneListe::SurvolerTitre(const TListCoord& cellule, int x, int y, const TListDrawInfo& info) {
  const bool apercuVoulu = FParente && FParente->NombreTris() > 0 && !(FColonneSpeciale && cellule.X == 0);
  const bool deplacable = FOptions.Contains(goColMoving) && cellule.X >= FFixedCols &&
                          (!FParente || FParente->AutoriserDeplacementColonne(cellule.X, cellule.X));
  if (!apercuVoulu && !deplacable) return 0;
  EffacerOverlays();
  int8_t sens = 1;
  const bool apercu = apercuVoulu && FParente->ApercuTriTitre(x, y, cellule.X, sens);
  int bas = info.FixedBoundaryY - info.HorzLineWidth;
  if (FOstraOptions.Contains(AvecCreation) && FFixedRows > 0) bas -= GetRowHeights(FFixedRows - 1) + info.HorzLineWidth;
  const TRect cellRect = CellRect(cellule.X, cellule.Y, true);
  const TRect titre{cellRect.Left, 0, cellRect.Right, bas};
  const TColor couleur = CouleurSurvol();
  if (deplacable) {
    DrawTranslucentRect(Canvas(), 30, titre, couleur, couleur);
  } else if (!apercu) {
    FCelluleSurvol = TListCoord{-1, -1};
    return apercuVoulu ? kSurvolTitre : 0;
  } else {
    RemplirSurvol(titre);
  }
  if (apercu) {
    AppliquerPoliceTitre();
    int haut = 0;
    const int taille = TailleFlecheTri(titre, haut);
    DrawTriangle(Canvas(), titre.Left + (titre.Width() - taille) / 2, haut, taille, sens < 0 ? 3 : 2,
                 couleur, couleur);
  }
  MarquerOverlay();
  return apercuVoulu ? kSurvolTitre : static_cast<uint8_t>(0);
}

// ---- Links in HTML cells

namespace {
constexpr forms::TCursor kCurseurLienHtml = 25;

void UnirRectsLien(const THtmlContent* noeud, TRect& zone) {
  for (const TRect& r : noeud->FRects)
    if (!r.IsEmpty()) zone = zone.IsEmpty() ? r : TRect{std::min(zone.Left, r.Left), std::min(zone.Top, r.Top),
                                                        std::max(zone.Right, r.Right), std::max(zone.Bottom, r.Bottom)};
  for (const auto& enfant : noeud->FChildNodes) UnirRectsLien(enfant.get(), zone);
}
}  // namespace

THtmlContent* TNorvaneListe::LienHtmlEn(int x, int y, TRect& zone) {
  zone = TRect{};
  IPeintreCellules* peintre = PeintreCellules();
  if (!peintre) return nullptr;
  for (THtmlDocument* doc : peintre->DocumentsHtmlPeints()) {
    THtmlContent* noeud = nullptr;
    if (!doc->HitTest(x, y, noeud) || !noeud) continue;
    THtmlContent* lien = THtmlDocument::GetAHrefParent(noeud);
    if (!lien || lien->URL().empty()) return nullptr;
    UnirRectsLien(lien, zone);
    return zone.IsEmpty() ? nullptr : lien;
  }
  return nullptr;
}

// A link under the pointer is filled and framed in the hover colour, with the pointing cursor;
// whether the pass ends here.
bool TNorvaneListe::SurvolerLienHtml(int x, int y) {
  TRect zone;
  THtmlContent* lien = LienHtmlEn(x, y, zone);
  if (!lien) {
    if (!FLienSurvole) return false;
    FLienSurvole = nullptr;
    EffacerOverlays();
    SetCursor(forms::crDefault);
    return false;
  }
  if (lien != FLienSurvole) {
    EffacerOverlays();
    FLienSurvole = lien;
    const TColor couleur = CouleurSurvol();
    DrawTranslucentRect(Canvas(), 30, zone, couleur, couleur);
    MarquerOverlay();
    FCelluleSurvol = TListCoord{-1, -1};
    SetCursor(kCurseurLienHtml);
  }
  return true;
}
