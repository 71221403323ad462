// The cells of grouping rows: a band over the row with its triangle and text
// (line kinds), or cells indented by whole columns (cell kinds), painted
// with the level colours; detail rows are ordinary cells, maybe indented.
#include <algorithm>

#include "grid/painting/PeintreCellules.h"

using forms::TColor;
using forms::TRect;

// Writes through a reference into the grid's own arrow colours, so the change reaches the arrows
// without a setter call. Only the hover background comes from the colour set; the rest are white
// or neutral greys, and GrisNeutres must hold at least nine entries because index 8 is read.
void TPeintreCellules::AppliquerCouleursCumul(const TJeuxCouleurs& AJeu) {
  const TColor* g = GrisNeutres;
  TNorvaneListe::TypeCouleursFlecheCumul& c = FGrille.CouleursFlecheCumul();
  c.SurvolCadre = 0xFFFFFF;
  c.SurvolFond = static_cast<TColor>(AJeu.CouleurFoncee);
  c.CadreSelection = 0xFFFFFF;
  c.DeployeeCadre = g[7];
  c.DeployeeFond = g[8];
  c.Cadre = g[7];
  c.FondSelection = g[7];
  c.Fond = 0xFFFFFF;
  c.GriseeCadre = g[5];
  c.GriseeFond = g[4];
}

void TPeintreCellules::DessinerInfosCell(const TRect& ARect, TypeInfosCell& AInfos) {
  DrawInfosCell(ARect, AInfos, TListOstraDrawState{}, false);
}

void TPeintreCellules::DrawCumulText(TRect R, const TypeInfoCumul& ACumul, TypeInfosCell& AInfos,
                                     TListOstraDrawState AState) {
  // Once initialized, the cell's own contents win over the grouping text: ACumul.Texte is then not
  // drawn by any branch.
  const bool avecInfos = AInfos.Initialized();
  const int L = ACumul.FLevel, M = ACumul.FLevelMax;
  const forms::TTextAlign alignement = ACumul.DessinCumul == dcTitre ? forms::taCenter : AInfos.TxtHAlign();
  // An editable grouping paints its own background. With cell contents, that background is drawn
  // with an empty text first, then the contents go over it; the reverse order would cover them.
  if (ACumul.OptionsCumul.Contains(ocEditable) && ACumul.AvecCouleurs && ACumul.FCelluleCumul != ccRepetition) {
    if (avecInfos) {
      DrawEditableCumul(R, u"", AState, AInfos.TxtHAlign(), L, M, forms::TFontStyles{forms::fsBold});
      DrawInfosCell(R, AInfos, AState, true);
    } else {
      DrawEditableCumul(R, ACumul.Texte, AState, alignement, L, M, forms::TFontStyles{forms::fsBold});
    }
    return;
  }
  if (avecInfos) {
    DrawInfosCell(R, AInfos, AState, true);
  } else if (EstEnExport()) {
    AjouterTexteExport(R.Left, R.Top, ACumul.Texte, Canevas().Font().Style(), forms::clBlack, forms::clWhite);
  } else {
    DrawCellText(R, ACumul.Texte, AState, 0, alignement, forms::taVerticalCenter, Canevas().Font().Style(),
                 kTexteUneLigne);
  }
}

// Returns false, with nothing painted or changed, when the column lies outside the indentation.
// Otherwise it moves R.Left past the indentation and may also change the caller's ACumul and
// AInfos, which the later text and custom drawing then see.
bool TPeintreCellules::DrawCumulIndent(TRect& R, int ACol, TypeInfoCumul& ACumul, TypeInfosCell& AInfos,
                                       TListOstraDrawState AState) {
  IColonneAffichage* colonne = FGrille.ColonneAffichage(ACol);
  if (!colonne || !colonne->EstDansIndentationCumul(ACumul.NumeroArticle, ACol, ACumul, FGrille.ColonneSpeciale()))
    return false;
  if (!ACumul.OptionsCumul.Contains(ocEditable)) {
    ACumul.OptionsCumul.Exclude(ocSelectionnable);
    // The shade is painted before R.Left moves, so it also covers the indentation strip.
    DrawShadeCell(R, u"", AState, forms::taLeftJustify, forms::TFontStyles{forms::fsBold}, -1);
  }
  const bool avecInfos = AInfos.Initialized();
  if (avecInfos && AInfos.FontColor() == 0) AInfos.SetFontColor(FCouleurTexteGrise);
  // The indentation of a cell of the column's own level.
  TypeInfoCumul niveau = TypeInfoCumul::CreateLevel(ACumul.FEstDeploye, ACol + 1, ACumul.FLevelMax, dcCellule);
  // The level is the column index plus one: column 0 is indented as level 1, column 2 as level 3.
  R.Left = FGrille.GetDecalageCumul(niveau);
  // With an offset of 2, a 16-pixel arrow and a margin of 4, the text moves 36 pixels further, or
  // 32 once the margin is taken back for a cell with its own contents.
  if (ACumul.CustomRepetitionOffset > 0)
    R.Left += ACumul.CustomRepetitionOffset * FGrille.TailleFlecheCumul(true) + MargeTexte();
  if (avecInfos) R.Left -= MargeTexte();
  return true;
}

// Paints the arrow and any buttons, then returns the x where the text may start. Call it after the
// background, which would otherwise cover the arrow, and before the text, which needs the result.
int TPeintreCellules::DrawCumulHead(const TRect& R, const TypeInfoCumul& ACumul, const TypeInfosCell& AInfos,
                                    TListOstraDrawState AState) {
  const TRect u = FGrille.DessinerFlecheCumul(Canevas(), ACumul.NumeroArticle, R, ACumul, AState, false);
  int x = u.Right;
  if (!ACumul.BoutonsCumul.empty()) x = FGrille.DessinerBoutonsCumul(R, ACumul, AState).Right;
  if (AInfos.Initialized()) x -= MargeTexte();
  return x;
}

// A row whose level equals the maximum is a detail row; any other is a grouping row. The drawing
// kind then chooses between one band over the row, a band painted cell by cell, and cells indented
// by columns.
void TPeintreCellules::DrawCumulCell(const TListDrawInfo& ADrawInfo, TypeInfoCumul& ACumul, TypeInfosCell& AInfos,
                                     int ACol, int ARow, const TRect& ARect, TListOstraDrawState AState) {
  const int L = ACumul.FLevel, M = ACumul.FLevelMax;
  TRect R = ARect;
  TListOstraDrawState S = AState;
  if (L != M) FGrille.SetAlternanceLigne(static_cast<uint8_t>(gdAlternate1));
  if (L != M) {
    if (ACumul.OptionsCumul.Contains(ocEditable))
      S.Exclude(gdNotEditable);
    else
      S.Include(gdNotEditable);
  } else if (AInfos.NonEditable) {
    // A detail row can only gain the not-editable state here, whereas a grouping row has it set or
    // cleared from its options.
    S.Include(gdNotEditable);
  }
  const bool speciale = FGrille.ColonneSpeciale();
  if (speciale && ACol == 0 && AInfos.DrawCell() == dwCoche) {
    DrawCumulText(R, ACumul, AInfos, S);
    return;
  }
  IColonneAffichage* colonne = FGrille.ColonneAffichage(ACol);
  const forms::TFontStyles gras{forms::fsBold};
  // The band starts after the special column and its grid line: a width of 20 and a line of 1 give
  // 21.
  const int x0 = speciale && FGrille.ColCount() > 0 ? FGrille.GetColWidths(0) + FGrille.GridLineWidth() : 0;
  TRect B{x0, ARect.Top, ADrawInfo.GridExtentX, ARect.Bottom};
  auto fond = [&](const TRect& r) {
    if (ACumul.AvecCouleurs)
      DrawStdCumul(r, u"", S, L, M, forms::taLeftJustify, gras, 0);
    else
      FillStdCell(r, S);
  };
  const TypeDessinCumul dessin = ACumul.DessinCumul;
  if (dessin == dcLigne || dessin == dcLigneCustom || dessin == dcTitre) {
    if (L == M) {
      if (dessin == dcLigneCustom && ACumul.CustomColIndex == -1)
        R.Left = std::max(R.Left, FGrille.GetDecalageCumul(ACumul));
      DrawDataCell(ACol, ARow, R, S, AInfos);
      return;
    }
    if (dessin != dcLigneCustom) {
      if (EstEnExport()) {
        // An export writes the grouping text once per row, from column 0, and paints neither
        // background nor arrow.
        if (ACol == 0) {
          B.Left = 0;
          DrawCumulText(B, ACumul, AInfos, S);
        }
        return;
      }
      // One band for the whole row, painted with its last visible cell (the first cell of the span
      // covering it, when it is merged).
      if (ACol != ADrawInfo.LastVisibleCol &&
          ACol != FGrille.CelluleMaitre(TListCoord{ADrawInfo.LastVisibleCol, ARow}).X)
        return;
      fond(B);
      B.Left = DrawCumulHead(B, ACumul, AInfos, S);
      DrawCumulText(B, ACumul, AInfos, S);
      return;
    }
    if (!(speciale && ACol == 0)) fond(R);
    // Only the head column paints the arrow and buttons. The other cells ask for the end of the
    // buttons instead, so they find the text start without painting anything twice.
    const bool tete = ACumul.CustomColIndex != -1 ? ACol == ACumul.CustomColIndex : ACol == 0;
    B.Left = tete ? DrawCumulHead(B, ACumul, AInfos, S) : FGrille.FinBoutonsCumul(ACumul);
    // In a cell from 0 to 100, a head ending at 40 pushes the text to 40. One ending at 120 would
    // leave no room, so the cell keeps its own left edge.
    if (B.Left < R.Right) R.Left = std::max(R.Left, B.Left);
    DrawCumulText(R, ACumul, AInfos, S);
    if (colonne) colonne->DessinerCumulPersonnalise(ACumul.NumeroArticle, R, B, S, ACumul);
    return;
  }
  const TRect ligne{FGrille.FinBoutonsCumul(ACumul), ARect.Top, ADrawInfo.GridExtentX, ARect.Bottom};
  if (L == M) {
    if (!DrawCumulIndent(R, ACol, ACumul, AInfos, S)) {
      DrawDataCell(ACol, ARow, R, S, AInfos);
      return;
    }
    if (AInfos.Initialized()) {
      // The selection is painted as a background, then removed from the state, so the text and any
      // custom drawing that follow are handled as unselected.
      if (S.Contains(gdSelected) && FGrille.Options().Contains(goCellSelect)) {
        FillStdCell(R, S);
        S.Exclude(gdSelected);
      }
      DrawCumulText(R, ACumul, AInfos, S);
    } else if (ACumul.OptionsCumul.Contains(ocEditable)) {
      DrawStdCell(R, ACumul.Texte, S, forms::taLeftJustify, forms::TFontStyles{}, forms::clBlack, forms::bsSolid,
                  forms::taVerticalCenter, 0);
    } else {
      DrawShadeCell(R, ACumul.Texte, S, forms::taLeftJustify, gras, 0);
    }
    if (dessin == dcCustom && colonne)
      colonne->DessinerCumulPersonnalise(ACumul.NumeroArticle, ARect, ligne, S, ACumul);
    return;
  }
  if (!DrawCumulIndent(R, ACol, ACumul, AInfos, S)) fond(R);
  int colonneTete = ACumul.CustomColIndex;
  if (colonneTete == -1) {
    // Level 1 has its head in column 0, level 2 in column 1. If that column is scrolled away, the
    // head shifts with the view: level 2 with LeftCol 5 and one fixed column gives 1 + 5 - 1 = 5.
    colonneTete = L - 1;
    if (!EstColonneAffichee(ADrawInfo, colonneTete)) colonneTete = L - 1 + FGrille.LeftCol() - FGrille.FixedCols();
  }
  if (ACol == colonneTete) R.Left = DrawCumulHead(R, ACumul, AInfos, S);
  DrawCumulText(R, ACumul, AInfos, S);
  if (dessin == dcCustom && colonne) colonne->DessinerCumulPersonnalise(ACumul.NumeroArticle, ARect, ligne, S, ACumul);
}
