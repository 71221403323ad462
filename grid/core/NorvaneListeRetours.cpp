// TNorvaneListe: the live feedback of sizing and moving rows and columns,
// drawn on the window over the image of the last painting (the next
// presentation of the image takes it away): the new edge of a row, the width a
// column would take, veiled, with two arrows at its edge, and the band of a
// moved row or column at its target, the columns between making room.
#include <algorithm>

#include "drawing/painting/NVDrawShapes.h"
#include "grid/core/NorvaneListe.h"

using namespace forms;

// ---- Sizing and move feedback, drawn on the window; the next presentation of the image erases it

int TNorvaneListe::BordGaucheColonne(int col, const TListDrawInfo& info) {
  int bord = 0;
  if (col < FFixedCols) {
    for (int c = 0; c < col; ++c) bord += GetColWidths(c) + info.VertLineWidth;
  } else {
    bord = info.FixedBoundaryX;
    for (int c = LeftCol(); c < col; ++c) bord += GetColWidths(c) + info.VertLineWidth;
  }
  return bord;
}

void TNorvaneListe::DessinerRedimensionnement() {
  RestaurerFenetre();
  TCanvas& c = Canvas();
  TListDrawInfo info;
  CalcDrawInfo(info);
  if (FGridState == gsRowSizing) {
    c.Brush().Style = bsSolid;
    c.Brush().Color = CouleurCadre();
    const int epaisseur = std::max(1, static_cast<int>(2 * FRatioHauteur + 0.5));
    c.FillRect(TRect{0, FSizingPos, info.GridBoundaryX, FSizingPos + epaisseur});
    return;
  }
  // The width the column would take, veiled over the whole height, and two arrows pointing at its new edge.
  const TRect zone{BordGaucheColonne(FSizingLine, info), 0, FSizingPos, ClientHeight()};
  DrawTranslucentRect(c, 30, zone, clNone, CouleurCadre());
  AppliquerPolice();
  c.Font() = GetCanvasCourant()->Font();
  const int taille = std::max(3, c.TextHeight(u"0"));
  const int largeur = taille / 2 + 1;
  DrawTriangle(c, FSizingPos - largeur - 1, info.FixedBoundaryY, taille, 1, CouleurCadre(), clWhite);
  DrawTriangle(c, FSizingPos + 1, info.FixedBoundaryY, taille, 0, CouleurCadre(), clWhite);
  if (SurDessinRedimensionnement) SurDessinRedimensionnement(c, FSizingLine, zone);
}

void TNorvaneListe::DessinerDeplacement() {
  RestaurerFenetre();
  TCanvas& c = Canvas();
  TCanvas& image = FBitmap->Canvas();
  TRect cible;
  if (FGridState == gsRowMoving) {
    // Past its origin the row goes after the target row: the band shows below it.
    const TRect r = CellRect(0, FMovePos, true);
    TListDrawInfo info;
    CalcDrawInfo(info);
    const int haut = FMovePos > FMoveOrigin ? r.Bottom + info.HorzLineWidth : r.Top;
    cible = TRect::Bounds(0, haut, FBandeDeplacee.Width(), FBandeDeplacee.Height());
  } else {
    // The columns between make room: they slide one band towards the origin.
    const int bande = FBandeDeplacee.Width();
    const TRect origine = CellRect(FMoveOrigin, 0, true);
    const TRect arrivee = CellRect(FMovePos, 0, true);
    TListDrawInfo info;
    CalcDrawInfo(info);
    if (FMovePos > FMoveOrigin) {
      const TRect entre{origine.Right + info.VertLineWidth, 0, arrivee.Right + info.VertLineWidth, Height()};
      if (entre.Width() > 0) c.CopyRect(entre.Offset(-bande, 0), image, entre);
      cible = TRect::Bounds(entre.Right - bande, 0, bande, FBandeDeplacee.Height());
    } else {
      const TRect entre{arrivee.Left, 0, origine.Left, Height()};
      if (entre.Width() > 0) c.CopyRect(entre.Offset(bande, 0), image, entre);
      cible = TRect::Bounds(arrivee.Left, 0, bande, FBandeDeplacee.Height());
    }
  }
  c.CopyRect(cible, image, FBandeDeplacee);
  DrawTranslucentRect(c, 30, cible, CouleurCadre(), CouleurCadre());
}
