// How a content wants a cell, a title cell or a picture of a selection list
// shown. The list's column prepares these records, asks the content to fill
// them and paints from the answer; they are plain values, filled afresh for
// every paint. Rows are content rows (data rows from 0, the creation row -1,
// title rows numbered by `TypeLigneTitre`); a colour of `cCouleurNonDefinie`
// is not set.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "grid/core/TypeInfosCell.h"
#include "grid/core/TypesListeNorvane.h"
#include "grid/tables/TypeListeSelec.h"
#include "platform/forms/controls/Panel.h"
#include "platform/forms/graphics/Canvas.h"
#include "platform/forms/graphics/Font.h"

class TNorvaneListe;

// A colour left to the painter.
inline constexpr forms::TColor cCouleurNonDefinie = 0x1FFFFFFF;

// How one cell is shown.
struct TypeOptionsAffichageCellule {
  int32_t FRang = 0;
  TNorvaneListe* FListe = nullptr;  // not owned; the grid the cell belongs to
  bool FFixedCell = false;
  TypeAffichageCellule FTypeCellule = caa_Standard;
  bool FAfficherEnHtml = false;
  // With HTML: the cell's standard painting runs first (with one space as its
  // text), then the HTML is drawn over it; else only the HTML is drawn.
  bool FConserverFondCelluleHtml = false;
  forms::TColor FCouleur = 0;  // shown by a `caa_Couleur` cell
  bool FEstSelectionne = false;
  TypeTotalStyle FTotalStyle = tsDarkTotal;
  std::vector<TypeBoutonCellule> FBoutonsCellule;
  bool AlternerCouleurs = false;
  bool EstEditable = false;
  bool FusionLigneEntiere = false;
  std::vector<int32_t> ColsContenuAFusionner;
  // First and last content rows merged vertically; equal values merge nothing.
  std::pair<int32_t, int32_t> RowsViewAFusionner{0, 0};
  forms::TTextAlign HAlign = forms::taLeftJustify;
  forms::TVerticalAlignment VAlign = forms::taAlignTop;
  forms::TFontStyles FontStyles;
  forms::TColor FontColor = 0;
  bool FontColorMemeSurSelection = false;
  // `bsClear` leaves the background unfilled; any other style fills it with
  // the background colour of the cell's state.
  forms::TBrushStyle BrushStyle = forms::bsSolid;
  int32_t Indentation = 0;
  int32_t MargeGauche = 0;
  int32_t MargeDroite = 0;
  int32_t DecalageDroiteTexte = 0;  // -1: none
  // The row-height fitting does not measure this cell's text.
  bool AppliquerHauteurLigneDefaut = false;
  TypeInfoCumul InfosCumul;
  TypeInfosCell SpecialiserCell;

  // Everything cleared, then the standard look for that row of that grid; a
  // fixed cell leaves its font colour to the painter.
  static TypeOptionsAffichageCellule Create(TNorvaneListe* AListe, int32_t ARang, bool AFixe);
  // The standard look (the right margin is kept).
  void InitStandard();
  // A total cell: right-aligned, bold, in that style.
  void InitTotal(TypeTotalStyle ATotalStyle);
  // A grouping cell spanning its row; grouping information rebuilt for another level.
  void InitCumul(int32_t ANiveau, bool AEditable);
  // The text is HTML; keeping the background draws it over the standard cell.
  void AfficherHtml(bool AConserverFond);
  // The grid's draw state of the cell.
  TListOstraDrawState GetState() const;
};

// How one title cell is shown.
struct TypeOptionsAffichageTitre {
  bool FCelluleFusionnee = false;
  std::vector<int32_t> FColsContenuFusion;
  TypeLigneTitre FBottomRowFusion = 0;
  TypeLigneTitre FTopRowFusion = 0;
  std::vector<TypeBoutonCellule> FBoutonsCellule;
  bool FAfficherCoche = false;
  TypeCocheSelec FEtatCocheSelec = csPasDeCoche;
  // Replaces the column's title in the column descriptions built from the last title row.
  String FTitreColBtnCle;
  forms::TBrushStyle BrushStyle = forms::bsSolid;  // not read by the title painting

  static TypeOptionsAffichageTitre Create();
  // Merges the title cells of these content columns over those title rows.
  void FusionnerCellules(const std::vector<int32_t>& AColonnes, TypeLigneTitre ATopRow, TypeLigneTitre ABottomRow);
  void AjouterBoutonParametres(const String& AHint, TDelegate<void(TObject* ASender)> AOnClick);
  void AjouterBoutonPopup(forms::TPopupMenu* AMenu, const String& AHint, TDelegate<void(TObject* ASender)> AOnClick);
};

// How the picture or glyph of a cell is placed.
struct TypeOptionsAffichageImageCellule {
  forms::TTextAlign HAlign = forms::taCenter;
  forms::TVerticalAlignment VAlign = forms::taVerticalCenter;
  // The cell's text serves the grid's export only, never painted beside the picture.
  bool TextePourExportCSVUniquement = false;
  forms::TColor FontColor = 0;  // not read by the column
  String Hint;

  static TypeOptionsAffichageImageCellule Create();
};

// How the picture of a title cell is placed.
struct TypeOptionsAffichageImageTitre {
  TPicTextPosition PositionImage = ptpCenterPicRightTxt;
  bool ImageSeulementSiTexteTropLong = false;
};
