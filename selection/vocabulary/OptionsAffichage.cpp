/*
 * Fills the records that say how a cell, a title or a picture is to be painted. Create applies the
 * standard look to a fresh record; the Init methods then overwrite only their own fields, so
 * values set earlier in the others persist. GetState finally turns the cell's flags into the
 * grid's draw state.
 */
#include "selection/vocabulary/OptionsAffichage.h"

#include "grid/core/NorvaneListe.h"

TypeOptionsAffichageCellule TypeOptionsAffichageCellule::Create(TNorvaneListe* AListe, int32_t ARang, bool AFixe) {
  TypeOptionsAffichageCellule o;
  o.FListe = AListe;
  o.FRang = ARang;
  o.InitStandard();
  o.RowsViewAFusionner = {ARang, ARang};
  // Must follow InitStandard, which sets the font colour to 0.
  if (AFixe) {
    o.FFixedCell = true;
    o.FontColor = cCouleurNonDefinie;
  }
  return o;
}

void TypeOptionsAffichageCellule::InitStandard() {
  // Buttons, merges, editability and the fixed flag are not reset here.
  FTypeCellule = caa_Standard;
  FAfficherEnHtml = false;
  FConserverFondCelluleHtml = true;
  HAlign = forms::taLeftJustify;
  VAlign = forms::taAlignTop;
  FontStyles = {};
  Indentation = 0;
  MargeGauche = 0;
  BrushStyle = forms::bsSolid;
  FontColor = 0;
  FontColorMemeSurSelection = false;
  DecalageDroiteTexte = -1;
}

void TypeOptionsAffichageCellule::InitTotal(TypeTotalStyle ATotalStyle) {
  FTypeCellule = caa_Total;
  HAlign = forms::taRightJustify;
  FTotalStyle = ATotalStyle;
  FontStyles = {forms::fsBold};
  FontColor = cCouleurNonDefinie;
}

void TypeOptionsAffichageCellule::InitCumul(int32_t ANiveau, bool AEditable) {
  FTypeCellule = caa_Cumul;
  // This can only withdraw editing: a cell that was not editable stays so even when AEditable is
  // true.
  EstEditable = EstEditable && AEditable;
  HAlign = forms::taLeftJustify;
  FTotalStyle = tsDarkTotal;
  FontStyles = {forms::fsBold};
  FontColor = 0;
  FusionLigneEntiere = true;
  // At an unchanged level the existing grouping information is kept whole; otherwise only its
  // expanded flag is carried into the new one.
  if (ANiveau != InfosCumul.FLevel)
    InfosCumul = TypeInfoCumul::CreateLevel(InfosCumul.FEstDeploye, ANiveau, ANiveau + 1, dcLigne);
  FFixedCell = false;
}

void TypeOptionsAffichageCellule::AfficherHtml(bool AConserverFond) {
  FConserverFondCelluleHtml = AConserverFond;
  FAfficherEnHtml = true;
  // A clear brush keeps the background already painted visible under the HTML.
  if (AConserverFond) BrushStyle = forms::bsClear;
}

TListOstraDrawState TypeOptionsAffichageCellule::GetState() const {
  TListOstraDrawState etat;
  if (FEstSelectionne) etat.Include(gdSelected);
  if (!EstEditable) etat.Include(gdNotEditable);
  if (AlternerCouleurs && FListe) {
    // The grid's alternation, for the grid row after this content row.
    int32_t ligne = FRang + 1 - FListe->FixedRows();
    // With two fixed rows, content row 3 gives 3 + 1 - 2 = 2, hence gdAlternate1, and row 4 gives
    // gdAlternate2. Comparing with 0 also suits negative odd numbers, whose remainder is -1.
    etat.Include(ligne % 2 == 0 ? gdAlternate1 : gdAlternate2);
  }
  if (FFixedCell) etat.Include(gdFixed);
  return etat;
}

TypeOptionsAffichageTitre TypeOptionsAffichageTitre::Create() { return TypeOptionsAffichageTitre{}; }

void TypeOptionsAffichageTitre::FusionnerCellules(const std::vector<int32_t>& AColonnes, TypeLigneTitre ATopRow,
                                                  TypeLigneTitre ABottomRow) {
  // A second call replaces the earlier merge.
  FCelluleFusionnee = true;
  FColsContenuFusion = AColonnes;
  FTopRowFusion = ATopRow;
  FBottomRowFusion = ABottomRow;
}

void TypeOptionsAffichageTitre::AjouterBoutonParametres(const String& AHint,
                                                        TDelegate<void(TObject* ASender)> AOnClick) {
  TypeBoutonCellule bouton{};
  bouton.GenreBouton = GB_Parametre;
  bouton.Hint = AHint;
  bouton.OnClick = std::move(AOnClick);
  // Buttons accumulate in the order of the calls.
  FBoutonsCellule.push_back(std::move(bouton));
}

void TypeOptionsAffichageTitre::AjouterBoutonPopup(forms::TPopupMenu* AMenu, const String& AHint,
                                                   TDelegate<void(TObject* ASender)> AOnClick) {
  TypeBoutonCellule bouton{};
  bouton.GenreBouton = GB_Popup;
  bouton.PopupMenu = AMenu;
  bouton.Hint = AHint;
  bouton.OnClick = std::move(AOnClick);
  FBoutonsCellule.push_back(std::move(bouton));
}

TypeOptionsAffichageImageCellule TypeOptionsAffichageImageCellule::Create() {
  return TypeOptionsAffichageImageCellule{};
}
