// The grid's painting loop: the whole grid painted into its off-screen
// bitmap, lines then cells area by area, each scrolling pass walking the
// owner's rows with the row cursor; then the bitmap shown on the window.
// However a paint ends, the owner's cursor is given back and the painting
// flag cleared: a paint that left them set would freeze the marching
// rectangles and leave the owner's cursor on another row.
#include <algorithm>

#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/forms/UtilitairesFiches.h"
#include "drawing/painting/NVDrawShapes.h"
#include "drawing/painting/NVSmoothGraphics.h"
#include "foundation/texts/Chaine.h"
#include "grid/core/CanevasEnregistrement.h"
#include "grid/core/PeintreCellulesGrille.h"
#include "drawing/html/NVHTMLDocument.h"
#include "grid/core/NorvaneListe.h"
#include "platform/forms/core/WinApi.h"
#include "platform/forms/graphics/Bitmap.h"
#include "platform/forms/graphics/Canvas.h"
#include "platform/forms/graphics/Smooth.h"
#include "platform/locale/Locale.h"

using namespace forms;

namespace {

// Strict comparisons: rectangles that only share an edge do not cross (a right of 10 against a
// left of 10), yet a rectangle of zero width strictly inside the other one still counts as
// crossing.
bool SeCroisentListe(const TRect& a, const TRect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

}  // namespace

// Picks the drawing target by priority: a recording or export canvas first, then a canvas set for
// the painting, then the off-screen bitmap. The drawing methods ask here instead of using the
// window, which is how TexteCellule redirects a whole cell by setting FCanvasExport alone.
TCanvas* TNorvaneListe::GetCanvasCourant() {
  if (FCanvasExport) return FCanvasExport;
  if (FCanvasPeinture) return FCanvasPeinture;
  return &FBitmap->Canvas();
}

// Copies the finished bitmap to the window without repainting a cell, so it also serves to wipe
// what was drawn straight on the window.
void TNorvaneListe::RestaurerFenetre() {
  FOverlay = false;
  if (!HandleAllocated()) return;
  // The bitmap may be wider than the window, or still have the size of an earlier paint: only the
  // part common to both is copied, at scale one to one.
  const int w = std::min(Width(), FBitmap->Width()), h = std::min(Height(), FBitmap->Height());
  if (w <= 0 || h <= 0) return;
  const TRect r{0, 0, w, h};
  Canvas().CopyRect(r, FBitmap->Canvas(), r);
  // The typed search is drawn on the window and not in the bitmap, so the copy above has just
  // erased it and it has to be drawn again.
  if (FParente && !FTexteRecherche.empty() && FModeRecherche != 0)
    FParente->PeindreRechercheSaisie(Canvas(), FTexteRecherche, FFixedRows, FRowCount - 1, FModeRecherche);
  // The overlay controls lie over the restored image.
  if (FEtatSurvol & kSurvolControle) RafraichirDrawControlsChauds(ScreenToClient(GetCursorPos()));
}

// SurEtapePeinture is called at up to three steps: 0 before anything is drawn, 1 from
// PeindreGrille once the background is filled, 2 when the grid is done. A refusal at step 0 leaves
// the bitmap as it was, and that earlier image is shown again.
void TNorvaneListe::Paint() {
  ArreterTimer(kTimerSurvol);
  RetirerBoutonsSourceHtml();
  bool continuer = true;
  if (SurEtapePeinture) SurEtapePeinture(this, 0, continuer);
  try {
    if (continuer) {
      PeindreGrille();
      // PeindreGrille has returned, so the painting flag is already cleared when the parent draws
      // its overlays.
      if (FParente) FParente->PeindreSurcouchesTableur();
      if (SurEtapePeinture) {
        bool suite = true;
        // The answer to this last step is not read: nothing is left to stop.
        SurEtapePeinture(this, 2, suite);
      }
    }
  } catch (...) {
    // Even a failed paint shows what the bitmap holds before the exception goes on to the caller.
    RestaurerFenetre();
    throw;
  }
  PoserBoutonsSourceHtml();
  RestaurerFenetre();
}

// Builds the image in layers, where the later one covers the earlier: background, lines, cells,
// empty margins, creation row, hosted controls, title underline, highlights, and last the veil of
// a disabled grid. Moving a step changes what hides what.
void TNorvaneListe::PeindreGrille() {
  // While painting is suspended the bitmap keeps its last image, which Paint still copies to the
  // window.
  if (FPeintureSuspendue) return;
  if (FPeintureEnCours) ++FReentreesPeinture;
  FPeintureEnCours = true;
  // Clears the flag and the re-entry count on each way out: the early returns below as well as an
  // exception.
  struct FinPeinture {
    TNorvaneListe* grille;
    ~FinPeinture() {
      grille->FPeintureEnCours = false;
      grille->FReentreesPeinture = 0;
    }
  } fin{this};

  FCouleurSelectionCourante = (FEditionEnCours || Focused()) ? CouleurSelection() : CouleurSelectionInactive();
  FMotsRecherche.clear();
  if (FParente && FParente->RechercheVisible()) {
    const String texte = SupprimerAccents(UpperCaseLocale(FParente->TexteRecherche()));
    size_t debut = 0;
    // Splits on spaces and drops empty words. With "AB  CD" the pieces are "AB", an empty one that
    // is skipped, then "CD"; the start then moves to 7, past the size of 6, and the loop ends.
    while (debut <= texte.size()) {
      size_t fin = texte.find(u' ', debut);
      if (fin == String::npos) fin = texte.size();
      if (fin > debut) FMotsRecherche.push_back(texte.substr(debut, fin - debut));
      debut = fin + 1;
    }
  }
  // The cells' controls are hidden first and PlacerDrawControl shows again those that a cell
  // places during this paint. A control whose cell has scrolled out of view therefore stays
  // hidden.
  MasquerDrawControlsCellules();
  // Without a painting canvas GetCanvasCourant falls back to the bitmap, unless an export canvas
  // is set.
  FCanvasPeinture = nullptr;
  if (IPeintreCellules* peintre = PeintreCellules()) peintre->DebutPeinture();
  if (FParente) FParente->RafraichirLibellesBarres();

  TListDrawInfo info;
  CalcDrawInfo(info);
  MesurerCaractere();
  const int largeurGrille = LargeurGrille(info);
  const int w = Width(), h = Height();
  // At least as wide as the window and as wide as the grid when that is larger: a window of 800
  // with a grid of 1200 gives 1200. The clamp bounds both dimensions to 0..65535.
  FBitmap->SetSize(std::clamp(std::max(w, largeurGrille), 0, 65535), std::clamp(h, 0, 65535));
  TCanvas* c = GetCanvasCourant();
  c->Brush().Color = FCouleurFond;
  c->Brush().Style = bsSolid;
  c->FillRect(TRect{0, 0, FBitmap->Width(), FBitmap->Height()});

  if (SurEtapePeinture) {
    // A refusal here leaves the bitmap with its background alone; the guard above still clears the
    // painting flag.
    bool continuer = true;
    SurEtapePeinture(this, 1, continuer);
    if (!continuer) return;
  }

  const bool fv = FOptions.Contains(goFixedVertLine), fh = FOptions.Contains(goFixedHorzLine);
  const int fbx = info.FixedBoundaryX, fby = info.FixedBoundaryY;
  // Lines come before cells because a cell may widen its fill to cover a line it must not show.
  // The calls go area by area: the fixed corner, the title rows, the fixed columns, the scrolling
  // data, then the last column's right area, above and below its boundary.
  DrawLines(info, fv, fh, 0, 0, 0, 0, fbx, fby, FCouleurLigneFixe, FFixedColor);
  DrawLines(info, fv, fh, LeftCol(), 0, fbx, 0, largeurGrille, fby, FCouleurLigneFixe, FFixedColor);
  DrawLines(info, fv, fh, 0, TopRow(), 0, fby, fbx, info.GridBoundaryY, FCouleurLigneFixe, FFixedColor);
  DrawLines(info, FOptions.Contains(goVertLine), FOptions.Contains(goHorzLine), LeftCol(), TopRow(), fbx, fby,
            largeurGrille, info.GridBoundaryY, FCouleurLigne, Color());
  DrawLines(info, fv, fh, FColCount - 1, 0, info.RightAreaLeft, 0, info.GridBoundaryX, info.RightAreaBottom,
            FCouleurLigneFixe, FFixedColor);
  DrawLines(info, fv, fh, FColCount - 1, TopRow(), info.RightAreaLeft, info.RightAreaBottom, info.GridBoundaryX,
            info.GridBoundaryY, FCouleurLigneFixe, FFixedColor);

  const TListOstraDrawState fixe{gdFixed, gdNotEditable};
  // Same division for the cells. The two calls that start at TopRow each save, walk and restore
  // the owner's cursor, so neither depends on where the other left it.
  DrawCells(info, 0, 0, 0, 0, fbx, fby, FFixedColor, fixe);
  DrawCells(info, LeftCol(), 0, fbx, 0, info.RightAreaLeft, info.RightAreaBottom, FFixedColor, fixe);
  DrawCells(info, 0, TopRow(), 0, fby, fbx, info.GridBoundaryY, FFixedColor, fixe);
  DrawCells(info, LeftCol(), TopRow(), fbx, fby, info.RightAreaLeft, info.GridBoundaryY, Color(),
            TListOstraDrawState{});

  c = GetCanvasCourant();
  c->Brush().Color = FCouleurFond;
  c->Brush().Style = bsSolid;
  // Clears what lies right of the last column and below the last row.
  if (largeurGrille < w) c->FillRect(TRect{largeurGrille, 0, w, info.GridBoundaryY});
  if (info.GridBoundaryY < h) c->FillRect(TRect{0, info.GridBoundaryY, w, h});
  // When columns precede the creation area, the part of the creation row left of it goes back to
  // the background colour, stopping one line width before its edge.
  if (FOstraOptions.Contains(AvecCreation) && FFixedRows > 0 && (FPremiereColonneCreation > 0 || FColonneSpeciale)) {
    const int ligne = FFixedRows - 1, haut = PositionLigne(ligne, info, false);
    c->FillRect(TRect{0, haut, BordGaucheCreation() - info.VertLineWidth, haut + GetRowHeights(ligne)});
  }

  if (FColonneSpeciale && FColCount > 0) {
    // The line that closes the special column runs down the full window height, past the last row
    // too. It moves one pixel left when the parent has a frame.
    const int x = GetColWidths(0) + FGridLineWidth - ((FParente && FParente->AvecCadre()) ? 1 : 0);
    c->Pen().Color = FCouleurLigne;
    c->Pen().Width = 1;
    c->MoveTo(x, 0);
    c->LineTo(x, h);
  }

  if (FOstraOptions.Contains(AvecCreation) && !FEditionEnCours) PeindreLigneCreation(info);
  c->Brush().Style = bsClear;
  RepeindreDrawControlsCellules();
  c->Pen().Width = 1;

  const bool creation = FOstraOptions.Contains(AvecCreation);
  // The single fixed row is the creation row, so there is no title to underline.
  if (FFixedRows == 1 && creation) {
    ApresPeinture();
    c->Brush().Color = FCouleurFond;
    return;
  }
  if (FFixedRows > 0) {
    // The underline belongs below the titles, so the creation row under them is stepped over. With
    // a boundary at 46, lines of 1 and a creation row of 24, y goes from 45 to 20.
    int y = info.FixedBoundaryY - info.HorzLineWidth;
    if (creation) y -= GetRowHeights(FFixedRows - 1) + info.HorzLineWidth;
    c->Pen().Color = CouleurCadre();
    if (FColonnesAffichage.empty()) {
      c->MoveTo(0, y);
      c->LineTo(largeurGrille, y);
    } else {
      for (IColonneAffichage* ca : FColonnesAffichage) {
        const TRect& ra = ca->RectAffichage();
        // A column of no width, or one that refuses its title line, leaves a gap in the underline.
        if (!ca->DrawTitleLine() || ra.Right <= ra.Left) continue;
        c->MoveTo(ra.Left - info.VertLineWidth, y);
        c->LineTo(ra.Right + info.VertLineWidth, y);
      }
    }
  }
  for (IColonneAffichage* ca : FColonnesAffichage)
    if (ca->Highlighted()) DrawTranslucentRect(*c, 30, ca->RectAffichage(), clNone, CouleurCadre());
  ApresPeinture();
  c->Brush().Color = FCouleurFond;
  c->Brush().Style = bsSolid;
  if (FParente) FParente->PeindreLignesFixesBas();
  // Drawn last so that the veil dims everything already in the bitmap.
  if (!Enabled() && FVoileInactif) DrawTranslucentRect(*c, 80, TRect{0, 0, w, h}, clNone, 0xC0C0C0);
}

// Draws the lines of one area, starting from the given column and row. A line kind that is
// switched off is still drawn, in offColor, so the gap between cells takes the background's
// colour; only a zero line width leaves it out.
void TNorvaneListe::DrawLines(const TListDrawInfo& info, bool vertOn, bool horzOn, int col, int row, int startX,
                              int startY, int stopX, int stopY, TColor onColor, TColor offColor) {
  if ((info.VertLineWidth == 0 && info.HorzLineWidth == 0) || startX == stopX || startY == stopY) return;
  TCanvas* c = GetCanvasCourant();
  c->Pen().Width = std::max(1, info.VertLineWidth);
  c->Pen().Style = psSolid;
  auto verticales = [&] {
    if (info.VertLineWidth <= 0) return;
    c->Pen().Color = vertOn ? onColor : offColor;
    int colonne = col;
    // A line sits just after its column. From 0, with widths 50 and 30 and lines of 1, x is 50,
    // then 81, which matches the positions DrawCells gives to the cells.
    int x = startX + info.VertLineWidth / 2 + GetColWidths(colonne);
    do {
      c->MoveTo(x, startY);
      c->LineTo(x, stopY);
      // A column that breaks the list gets a second line two cell margins to the left; DrawCells
      // narrows its cells by the same amount, leaving an empty strip between the two lines.
      if (const IColonneAffichage* ca = ColonneAffichage(colonne); ca && ca->IsListBreaker()) {
        c->MoveTo(x - 2 * FMargeCellule, startY);
        c->LineTo(x - 2 * FMargeCellule, stopY);
      }
      ++colonne;
      x += GetColWidths(colonne) + info.VertLineWidth;
    } while (x <= stopX);
  };
  auto horizontales = [&] {
    if (info.HorzLineWidth <= 0) return;
    c->Pen().Color = horzOn ? onColor : offColor;
    int r = row;
    while (r < FRowCount - 1 && GetRowHeights(r) == 0) ++r;
    int y = startY + info.HorzLineWidth / 2 + GetRowHeights(r);
    int derniere = -1;
    do {
      // Hidden rows give the same line again: it is drawn once.
      if (y != derniere) {
        if (FColonnesAffichage.empty()) {
          c->MoveTo(startX, y);
          c->LineTo(stopX, y);
        } else {
          for (int i = 0; i < NombreColonnesAffichage(); ++i) {
            IColonneAffichage* ca = FColonnesAffichage[static_cast<size_t>(i)];
            const TRect& ra = ca->RectAffichage();
            // A column belongs to this area when the pixel after its left edge falls within it.
            // Columns without lines and the special column are passed over, so the horizontal line
            // is interrupted there.
            if (ra.Left + 1 < startX || ra.Left + 1 > stopX || !ca->DrawLines() || (i == 0 && FColonneSpeciale)) continue;
            c->MoveTo(ra.Left, y);
            c->LineTo(ca->IsListBreaker() ? ra.Right - 2 * FMargeCellule : ra.Right, y);
          }
        }
        derniere = y;
      }
      ++r;
      const int hr = GetRowHeights(r);
      // A hidden row adds neither its height nor a line, so y stays the same and the test above
      // skips the repeat.
      if (hr > 0) y += hr + info.HorzLineWidth;
    } while (y <= stopY && r < FRowCount);
  };
  // Whichever is drawn last wins at the crossings. Vertical lines that are off go first, otherwise
  // their background colour would cut the horizontal ones.
  if (vertOn) {
    horizontales();
    verticales();
  } else {
    verticales();
    horizontales();
  }
}

// Paints one area row by row, from (col, row) until stopX and stopY. Position, column and owner's
// cursor advance together, so a skipped cell or hidden row must still go through the steps that
// move them.
void TNorvaneListe::DrawCells(const TListDrawInfo& info, int col, int row, int startX, int startY, int stopX,
                              int stopY, TColor couleur, TListOstraDrawState etatInclus) {
  if (col > FColCount - 1) return;
  bool premier = true;
  int ligne = row;
  TRect ou{};
  ou.Top = startY;
  // The first visible row of an area switches this to 2, the next to 3, and so on. Hidden rows do
  // not count, so the alternation stays regular on screen.
  FAlternanceLigne = 3;
  TCanvas* c = GetCanvasCourant();
  const TRect clip = c->ClipRect();
  const int ligneCreation = FOstraOptions.Contains(AvecCreation) ? FFixedRows - 1 : -1;
  const bool modeCellule = FOptions.Contains(goCellSelect);
  try {
    // Past the last row nothing is left to paint nor to walk.
    while (ou.Top < stopY && ligne < FRowCount) {
      int colonne = col;
      // Title and creation rows have no owner row behind them and leave the cursor alone. A data
      // row moves it even when its height is zero, since this comes before the height test;
      // otherwise the rows after a hidden one would show the wrong data.
      if (FFixedRows == 0 || ligne >= FFixedRows) {
        const TListCoord cellule{col, ligne};
        if (premier) {
          if (FParente) {
            FParente->SurSauverPointeurs();
            FParente->SurAccederAuPremier(cellule);
          }
          premier = false;
        } else if (FParente) {
          FParente->SurAvancer(cellule);
        }
      }
      const int hauteur = GetRowHeights(ligne);
      if (hauteur > 0) {
        FAlternanceLigne = FAlternanceLigne == 3 ? 2 : 3;
        ou.Left = startX;
        ou.Bottom = ou.Top + hauteur;
        while (ou.Left < stopX) {
          int suivante = colonne + 1;
          ou.Right = ou.Left + GetColWidths(colonne);
          const IColonneAffichage* ca = ColonneAffichage(colonne);
          int extraGauche = 0, extraDroite = 0, extraBas = 0;
          if (ca) {
            // No line is wanted under this column: the fill goes one line lower and covers it.
            if (!ca->DrawLines()) extraBas = info.HorzLineWidth;
            const TColonneBorders bords = ca->Borders();
            const bool lignesVerticales =
                FOptions.Contains(colonne < FFixedCols ? goFixedVertLine : goVertLine);
            // A vertical line stays only if both neighbours ask for it; at the outer edges the
            // column decides alone. Otherwise the fill spreads over it: a column ending at 100
            // without a right border is filled to 101 when lines are 1 wide.
            if (!(bords == TColonneBorders{cbLeft, cbRight}) && lignesVerticales) {
              const IColonneAffichage* avant = ColonneAffichage(colonne - 1);
              const IColonneAffichage* apres = ColonneAffichage(colonne + 1);
              if (!(bords.Contains(cbLeft) && (colonne == 0 || (avant && avant->Borders().Contains(cbRight)))))
                extraGauche = -info.VertLineWidth;
              if (!(bords.Contains(cbRight) &&
                    (colonne == FColCount - 1 || (apres && apres->Borders().Contains(cbLeft)))))
                extraDroite = info.VertLineWidth;
            }
          }
          // A merged cell is painted once over its columns, by its first column; a span that starts
          // left of the view is looked up from the start of the area.
          if (TypeFusionCellule span; ChercherFusion(TListCoord{colonne, ligne}, span, colonne == LeftCol())) {
            // From here the cell is the first column of the span, for selection and colours too,
            // and the walk resumes after its last column.
            colonne = span.Premiere;
            suivante = span.Derniere + 1;
            ou.Right = span.Rect.Right;
          }
          if (SeCroisentListe(ou, clip)) {
            TListOstraDrawState etat = etatInclus;
            if (!(ligne < FFixedRows - 1) && !FOstraOptions.Contains(SansSelection) && !FEditionEnCours) {
              // Row selection counts data rows from 1: with two fixed rows, row 2 is number 1. The
              // last fixed row gives 0, which is never looked up.
              const int numero = ligne - FFixedRows + 1;
              if (modeCellule ? FCellsSelection.Contains(TListCoord{colonne, ligne})
                              : numero > 0 && FEnsembleSelection.Contains(static_cast<uint32_t>(numero)))
                etat.Include(gdSelected);
            }
            if (ca && !ca->GetEditable()) etat.Include(gdNotEditable);
            TColor fond = couleur;
            TColor texte = CouleurTexte(true);
            // The widened rectangle serves the fill and the drawing only. DrawCell takes it by
            // reference and may change it, so the saved one is put back before the next position
            // is computed from it.
            const TRect sauve = ou;
            ou.Left += extraGauche;
            ou.Right += extraDroite;
            ou.Bottom += extraBas;
            if (ca && ca->IsListBreaker()) ou.Right -= 2 * FMargeCellule;
            if (FColonneSpeciale && colonne == 0) {
              c->Font().SetColor(texte);
              c->Brush().Color = FCouleurFond;
              c->FillRect(ou);
            } else {
              // The font is set again for each cell, as the previous cell's drawing may have
              // changed it.
              c->Font() = Font();
              const bool titre = ligne < FFixedRows && ligne != ligneCreation;
              if (titre) texte = CouleurTexteTitre();
              // Selection outranks the creation and title colours, but a fixed column never takes
              // it.
              if (etat.Contains(gdSelected) && FFixedCols <= colonne && colonne < FColCount) {
                fond = FCouleurSelectionCourante;
                texte = CouleurTexteSelection();
              } else if (ligne == ligneCreation) {
                fond = ou.Left < BordGaucheCreation() ? FCouleurFond : FCouleurLigneCreation;
              } else if (titre) {
                fond = FCouleurFondTitre;
              }
              c->Brush().Color = fond;
              c->Brush().Style = bsSolid;
              c->Font().SetColor(texte);
              c->FillRect(ou);
            }
            DrawCell(info, colonne, ligne, ou, etat);
            ou = sauve;
            c->Brush().Color = fond;
            c->Font().SetColor(texte);
          }
          ou.Left = ou.Right + info.VertLineWidth;
          colonne = suivante;
          // Past the last column the row ends, even if the area has room left.
          if (colonne >= FColCount) ou.Left = stopX;
        }
        ou.Top = ou.Bottom + info.HorzLineWidth;
      }
      ++ligne;
    }
  } catch (...) {
    // A cell that failed ends the paint; the owner's cursor still comes back.
    if (!premier && FParente) FParente->SurRestaurerPointeurs();
    throw;
  }
  if (!premier && FParente) FParente->SurRestaurerPointeurs();
}

// A cell painter, when there is one, replaces the parent's drawing entirely. Besides the paint,
// LargeurOptimaleColonne and TexteCellule come through here to measure or read a cell, so it must
// draw on the current canvas.
void TNorvaneListe::DrawCell(const TListDrawInfo& info, int col, int row, TRect& rect, TListOstraDrawState state) {
  if (IPeintreCellules* peintre = PeintreCellules()) {
    TypeInfosCell infos;
    peintre->DrawCell(info, col, row, rect, state, infos);
  } else if (FParente) {
    FParente->OnDrawCell(col, row, rect, state);
  }
}

// Created at the first request and then kept. Without a registered factory the result is null and
// the next call tries again.
IPeintreCellules* TNorvaneListe::PeintreCellules() {
  if (!FPeintreCellules)
    if (const TFabriquePeintreCellules fabrique = FabriquePeintreCellules()) FPeintreCellules = fabrique(*this);
  return FPeintreCellules.get();
}

// One document shared by the whole grid, created on first use: the next SetHtmlCommun replaces its
// content, so the reference must not be kept for an earlier text.
THtmlDocument& TNorvaneListe::DocumentHtmlCommun() {
  if (!FDocumentHtmlCommun) FDocumentHtmlCommun = std::make_unique<THtmlDocument>();
  return *FDocumentHtmlCommun;
}

void TNorvaneListe::PreparerDocumentHtml(THtmlDocument& ADoc) {
  // Must come first: the document's default font is read back from the canvas that this call
  // prepares.
  AppliquerPolice();
  const TFont& police = GetCanvasCourant()->Font();
  ADoc.DocMargin = 0;
  ADoc.SetDefaultFont(police.Name(), police.Size(), police.Style());
  ADoc.SetLineSpacing(lsTiny);
  // Its text in points at the list's own density: a dialog on a denser screen than the main form's.
  ADoc.PPIEcran = CurrentPPI();
}

void TNorvaneListe::SetHtmlCommun(StringView AHtml) {
  THtmlDocument& doc = DocumentHtmlCommun();
  doc.SetHTMLString(AHtml);
  PreparerDocumentHtml(doc);
}

// Replaces the marching rectangles. The old dashes lie on the window, so a repaint is requested to
// remove them; an empty list thus stops the animation and erases it.
void TNorvaneListe::DefinirRectanglesClignotants(const std::vector<TRect>& rects) {
  if (!FRectanglesClignotants.empty()) {
    ArreterTimer(kTimerClignotement);
    Invalidate();
  }
  FRectanglesClignotants = rects;
  if (FRectanglesClignotants.empty()) return;
  MesurerCaractere();
  FLongueurTiret = std::max(1, FTailleCaractere.cy / 2);
  FPasClignotement = 0;
  DefinirTimer(kTimerClignotement, 120);
}

// One step of the animation, drawn straight on the window and never into the bitmap. It stays out
// while a paint, an export or a grid action other than the normal state is under way.
void TNorvaneListe::PeindreClignotement() {
  if (FPeintureEnCours || FPeintureSuspendue || FCanvasExport || FGridState != gsNormal) return;
  const int l = std::max(1, FLongueurTiret);
  // The pattern repeats after one dash and one gap: with a length of 4 the step runs from 0 to 7.
  if (++FPasClignotement >= 2 * l) FPasClignotement = 0;
  if (!HandleAllocated()) return;
  TCanvas& c = Canvas();
  c.Brush().Style = bsSolid;
  // Tells whether pixel i is in a dash. The remainder is taken twice because i minus the step can
  // be negative: length 4, step 3, pixel 0 gives -3, then 5, so off; pixel 3 gives 0, so on.
  // Dashes move forward as the step grows.
  auto allume = [&](int i) { return ((i - FPasClignotement) % (2 * l) + 2 * l) % (2 * l) < l; };
  // One edge from (x0, y0) walking n pixels by (dx, dy): the white band, then the green dashes.
  auto bord = [&](int x0, int y0, int dx, int dy, int n) {
    // Fills pixels de to a, both included, in a band two pixels thick. The min and max are needed
    // for the edges walked backwards.
    auto bande = [&](int de, int a) {
      const int xa = x0 + dx * de, ya = y0 + dy * de, xb = x0 + dx * a, yb = y0 + dy * a;
      TRect r{std::min(xa, xb), std::min(ya, yb), std::max(xa, xb) + 1, std::max(ya, yb) + 1};
      if (dx != 0) {
        r.Top = y0 - 1;
        r.Bottom = y0 + 1;
      } else {
        r.Left = x0 - 1;
        r.Right = x0 + 1;
      }
      c.FillRect(r);
    };
    c.Brush().Color = clWhite;
    bande(0, n - 1);
    c.Brush().Color = clGreen;
    int debut = -1;
    // Goes one past the end so that a dash still open is closed there: with length 4, step 0 and
    // 10 pixels, the dashes are 0 to 3 and 8 to 9.
    for (int i = 0; i <= n; ++i) {
      const bool on = i < n && allume(i);
      if (on && debut < 0) debut = i;
      if (!on && debut >= 0) {
        bande(debut, i - 1);
        debut = -1;
      }
    }
  };
  for (const TRect& r : FRectanglesClignotants) {
    const int w = r.Right - r.Left, h = r.Bottom - r.Top;
    if (w <= 0 || h <= 0) continue;
    // The edges are walked clockwise, so the dashes turn in one direction around the rectangle.
    bord(r.Left, r.Top, 1, 0, w);
    bord(r.Right, r.Top, 0, 1, h);
    bord(r.Right, r.Bottom, -1, 0, w);
    bord(r.Left, r.Bottom, 0, -1, h);
  }
}

// With both captions empty PeindreLigneCreation draws nothing.
void TNorvaneListe::SetLibellesCreation(const String& long_, const String& court) {
  FLibelleCreationLong = long_;
  FLibelleCreationCourt = court;
  Invalidate();
}

// Left edge of the creation area, shared by the cell colours and the creation row so that they
// meet at the same pixel. It returns 0 when the first creation column is out of range.
int TNorvaneListe::BordGaucheCreation() {
  if (FColonneSpeciale && FPremiereColonneCreation < 2) return GetColWidths(0) + FGridLineWidth;
  int colonne = FPremiereColonneCreation;
  if (colonne < 1 || colonne > FColCount - 1) return 0;
  // A scrolled-out start moves to the first visible column: start 3 with LeftCol 5 gives 5. Fixed
  // columns do not scroll and keep their own edge.
  if (colonne >= FFixedCols && colonne < LeftCol()) colonne = LeftCol();
  return CellRect(colonne, std::max(0, FFixedRows - 1), false).Left - FGridLineWidth;
}

void TNorvaneListe::PeindreLigneCreation(const TListDrawInfo& info) {
  if (FLibelleCreationLong.empty() && FLibelleCreationCourt.empty()) return;
  const int ligne = FFixedRows - 1;
  if (ligne < 0) return;
  const int haut = PositionLigne(ligne, info, false), hauteur = GetRowHeights(ligne);
  const TRect zone{BordGaucheCreation(), haut, info.GridBoundaryX - 1, haut + hauteur};
  if (zone.Height() <= 0 || zone.Width() <= 0) return;
  TCanvas* c = GetCanvasCourant();
  c->Brush().Style = bsSolid;
  c->Brush().Color = FCouleurLigneCreation;
  c->FillRect(zone);
  // A separator is needed only when a column other than the special one precedes the area.
  if ((FColonneSpeciale && FPremiereColonneCreation > 1) || (!FColonneSpeciale && FPremiereColonneCreation > 0)) {
    c->Pen().Color = FCouleurLigne;
    c->Pen().Width = 1;
    c->MoveTo(zone.Left, zone.Top);
    c->LineTo(zone.Left, zone.Bottom);
  }
  AppliquerPolice();
  // A grid that takes no input (itself or a parent disabled) draws its creation row disabled: it
  // takes no click.
  const bool actif = ControleEtParentsActifs(this);
  c->Font().SetColor(CouleurTexte(actif));
  const int ecart = Echelle(4);
  // The icon is a square within the row less a gap above and below: height 24 and gap 4 give 16.
  const int cote = std::max(0, hauteur - 2 * ecart);
  if (cote > 0 && !FCanvasExport) {
    TGraphicsLisse lisse(*c);
    DrawCirclePlus(lisse, *c, actif ? CouleurIconeCreation() : CouleurPicto(false),
                   TRect{zone.Left + ecart, zone.Top + ecart, zone.Left + ecart + cote, zone.Top + ecart + cote});
  }
  // The text starts clear of the icon: at height 24 it begins 33 pixels in, while the icon ends at
  // 20.
  const int x = zone.Left + static_cast<int>(1.4 * hauteur);
  // The long caption is kept when it fits up to the right edge, or when there is no short one to
  // replace it.
  const String& texte =
      (FLibelleCreationCourt.empty() || c->TextWidth(FLibelleCreationLong) <= zone.Right - x) ? FLibelleCreationLong
                                                                                                : FLibelleCreationCourt;
  c->Brush().Style = bsClear;
  c->TextOut(x, zone.Top + (hauteur - c->TextHeight(texte)) / 2, texte);
}

// Reads a cell's text by painting it into a recording canvas, so the result is what the cell
// draws. Returns false with an empty text when no recording canvas can be had.
bool TNorvaneListe::TexteCellule(const TListCoord& cellule, String& texte) {
  texte.clear();
  const TFabriqueCanevasEnregistrement fabrique = FabriqueCanevasEnregistrement();
  if (!fabrique) return false;
  // The covered cells of a span read the text of its first cell; spans are looked up on the
  // screen's terms, before the recording canvas is installed.
  TypeFusionCellule span;
  const bool fusion = ChercherFusion(cellule, span, true);
  std::unique_ptr<ICanevasEnregistrement> enregistrement =
      fabrique(*GetCanvasCourant(), Echelle(4), Echelle(2), TModeEnregistrement::meCSV);
  if (!enregistrement) return false;
  // Declared after the recording canvas, hence destroyed before it: FCanvasExport is reset while
  // the canvas still exists, on an exception too.
  struct FinEnregistrement {
    TNorvaneListe* grille;
    ~FinEnregistrement() { grille->FCanvasExport = nullptr; }
  } fin{this};
  FCanvasExport = &enregistrement->Canevas();
  TListDrawInfo info;
  CalcDrawInfo(info);
  // Outside the try on purpose of pairing: the restore below runs only once the save has
  // succeeded.
  if (FParente) FParente->SurSauverPointeurs();
  try {
    TRect r = CellRect(cellule.X, cellule.Y, false);
    // The rectangle is that of the requested cell, but the column drawn is the first of its span.
    const int colonne = fusion ? span.Premiere : cellule.X;
    if (FParente) FParente->SurAccederAuPremier(cellule);
    enregistrement->PreparerCellule(r);
    DrawCell(info, colonne, cellule.Y, r, TListOstraDrawState{});
  } catch (...) {
    if (FParente) FParente->SurRestaurerPointeurs();
    throw;
  }
  if (FParente) FParente->SurRestaurerPointeurs();
  texte = enregistrement->TexteEnregistre();
  return true;
}
