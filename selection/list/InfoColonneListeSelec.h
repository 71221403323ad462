// The grid column of a selection list: one per displayed content column,
// and the check column "Check" (content column -1). The grid asks it to
// paint each data cell, title cell, creation-row cell, grouping row and
// fixed bottom row, and to run the in-place edit of a cell; it asks the
// list's content how each is to be shown (the display options it fills),
// and paints the answer with the grid's painters: texts, pictures, glyphs,
// HTML, drawn buttons, merged cells, indentation and margins, check boxes.
//
// HTML cells: the text a content gives with `FAfficherEnHtml` is markup
// that the content writes; every piece of it that comes from data (names,
// addresses, anything a server sends) must go through `TexteHtml`, so that
// a name such as "<b>x</b>" shows as those characters. Links in these
// cells open only through the program's link opener (web and mail links).
#pragma once

#include <cstdint>

#include "grid/columns/InfoColonne.h"
#include "grid/tables/TypeListeSelec.h"
#include "selection/vocabulary/OptionsAffichage.h"

class TListeSelec;
class THtmlDocument;
class TPeintreCellules;
namespace forms {
class TGraphic;
}

class TInfoColonneListeSelec : public TAbstractInfoColonne {
  NV_OBJET(TInfoColonneListeSelec, TAbstractInfoColonne);

 public:
  TInfoColonneListeSelec(TListeSelec* AListeSelec, StringView ANom, int32_t AColContenu, int32_t ALargeur,
                         StringView ADefaultHintCelluleTitre, bool AEditable);

  void DessinerCellule(int32_t ACol, int32_t ARow, forms::TRect& ARect, TListOstraDrawState AState) override;
  void DessinerCumulPersonnalise(uint32_t ANumero, const forms::TRect& ACellRect, const forms::TRect& ALineRect,
                                 TListOstraDrawState AState, const TypeInfoCumul& AInfosCumul) override;
  bool CompleterInfosCumul(uint32_t ANumero, TypeInfoCumul& AInfosCumul, TypeInfosCell& ASpecialiserCell) override;
  void DessinerCelluleOverlay(int32_t ACol, int32_t ARow, const forms::TRect& ARect, forms::TCanvas* ACanvasOverlay,
                              bool ASurLigneCreation, bool& ARefresh) override;
  void DessinerCelluleTitre(int32_t ACol, int32_t ARow, forms::TRect& ARect, TListOstraDrawState AState) override;
  void DessinerCelluleCreation(int32_t ACol, int32_t ARow, forms::TRect& ARect, TListOstraDrawState AState) override;
  void AppliquerProcedureEdition(int32_t ACol, int32_t ARow, TypeToucheDeValidation& AToucheFinale,
                                 bool& AContinuerEdition) override;
  void DessinerFixedBottomRowTitre(int32_t ACol, int32_t ARow, const forms::TRect& ATitleRect,
                                   TListOstraDrawState AState) override;
  void DessinerFixedBottomRow(int32_t ACol, int32_t ARow, const forms::TRect& ACellRect,
                              TListOstraDrawState AState) override;
  void DoubleClickFixedBottomRow(int32_t ACol, int32_t ARow) override;
  String HintFixedBottomRow(int32_t ARow) override;

  TListeSelec* ListeSelec() const { return FListeSelec; }
  int32_t ColContenu() const { return FColContenu; }
  // Pixels added to the widest content when the list sizes the column to it.
  int32_t MargeLargeurMaxCol() const { return FMargeLargeurMaxCol; }

  // The picture of a check state, active or not (csPasDeCoche for an unknown state).
  static TypeCocheSelec ImageCoche(TypeEtatCoche AEtat, bool AActive);
  // A text from data, made safe to write inside the HTML of a cell.
  static String TexteHtml(StringView ATexteDonnee);

 private:
  // What a cell shows, fetched from the content before it is painted.
  struct TypeContenuCellule {
    String Texte;
    forms::TGraphic* Image = nullptr;
    TypeInfoChar Glyphe;
    THtmlDocument* Document = nullptr;
    TypeOptionsAffichageImageCellule OptionsImage;
    TypeOptionsAffichageImageCellule OptionsGlyphe;
  };
  void DessinerCaseCoche(int32_t ALigne, const forms::TRect& ARect);
  void DeclarerBoutonsCellule(const std::vector<TypeBoutonCellule>& ABoutons, forms::TRect& ARect);
  void DessinerContenuCellule(const TypeContenuCellule& AContenu, const forms::TRect& ARect,
                              const TypeOptionsAffichageCellule& AOptions, int32_t ACleCol, int32_t ACleRow);
  void AjouterZoneHint(const forms::TRect& ARect, const String& AHint, int32_t ACleCol, int32_t ACleRow);
  // The picture, then (with something to show) the text, the document and the glyph of a cell.
  void LireContenuCellule(int32_t AColonne, int32_t ALigne, bool ADessiner,
                          const TypeOptionsAffichageCellule& AOptions, TypeContenuCellule& AContenu);
  // The content column and the options of a fixed bottom row's cell, then its painting.
  void DessinerCelluleLigneBas(int32_t AColonne, int32_t ARow, const forms::TRect& ARect,
                               TypeOptionsAffichageCellule& AOptions);
  // The grid's painter when the column can paint (a grid, a bound content); nil otherwise.
  TPeintreCellules* PeintrePret() const;
  // Title rows are numbered -N to -1 from the top, the creation row aside.
  int32_t NombreLignesTitre() const;

  TListeSelec* FListeSelec = nullptr;
  int32_t FColContenu = 0;
  int32_t FMargeLargeurMaxCol = 0;
};
