// What the grid asks of the list panel that owns it: the row cursor, the
// cells painted by the owner, the notifications of scrolling and of counts,
// and the few states of the panel the grid reads. The panel implements it;
// every answer has the default of an event without a handler (requests
// True, row-cursor questions False, states off).
#pragma once

#include <cstdint>
#include <vector>

#include "grid/core/TypesListeNorvane.h"
#include "grid/core/TypeInfoColonne.h"

class ICanevasEnregistrement;
class THtmlBlock;  // HTML input elements and node events of cells
class THtmlInLine;
class TDragControlNorvane;
class TDrawControl;
struct IInterfaceurListe;

namespace forms {
class TCanvas;
struct THintInfo;
class TPopupMenu;
}

class IListeParente {
 public:
  virtual ~IListeParente() = default;

  // ---- Row cursor: between the first and the last the owner's cursor belongs to the grid
  virtual void SurSauverPointeurs() {}
  // Positions the owner on data row Cell.Y - FixedRows + 1; whether a row is there.
  virtual bool SurAccederAuPremier(const TListCoord& /*cellule*/) { return false; }
  // Moves the owner to the next row (Cell.Y).
  virtual bool SurAvancer(const TListCoord& /*cellule*/) { return false; }
  virtual void SurRestaurerPointeurs() {}
  // The article number shown on a grid row, when the owner has a data contract.
  virtual bool NumeroArticleDeLigne(int32_t /*ligne*/, uint32_t& /*numero*/) { return false; }

  // ---- Painting: a cell without column object, on the grid's current canvas
  virtual void OnDrawCell(int32_t /*col*/, int32_t /*row*/, forms::TRect& /*rect*/, TListOstraDrawState /*state*/) {}
  // The overlays of the spreadsheet-and-statistics mode, the fixed bottom rows and right columns.
  virtual void PeindreSurcouchesTableur() {}
  virtual void PeindreLignesFixesBas() {}
  virtual void RafraichirLibellesBarres() {}

  // ---- Notifications
  virtual bool SelectCell(int32_t /*col*/, int32_t /*row*/) { return true; }
  virtual void PreTopLeftChanged(const TListCoord& /*ancien*/, const TListCoord& /*nouveau*/) {}
  virtual void TopLeftChanged() {}
  virtual void RowCountChanging() {}
  virtual void RowCountChanged() {}
  virtual void RowHeightsChanged() {}
  // The number of columns changed (the panel's bottom rows follow it).
  virtual void ColCountChanged() {}
  // The rows or columns changed: the spreadsheet-and-statistics view refreshes; the in-list
  // search runs again (relancer) or closes, keeping its rows only when asked.
  virtual void RafraichirTableur() {}
  virtual void RelancerOuFermerRecherche(bool /*relancer*/, bool /*garderLignes*/) {}
  // The grid was bound to another data interfaceur, or unbound (its table destroyed).
  virtual void InterfaceurChange() {}
  // Columns: one column's width changed (the panel refreshes its bar first), the widths changed
  // (the panel refreshes its layout, then raises OnColWidthsChanged), a column was dragged to
  // another position (layout, then OnColumnMoved), a column was hidden (the sort keys follow).
  virtual void SurTailleColonneChangee(int32_t /*numero*/) {}
  virtual void LargeursColonnesChangees() {}
  virtual void SurColonneDeplacee(int32_t /*de*/, int32_t /*vers*/) {}
  virtual void RafraichirTris() {}
  // The mouse left the grid (hover end), with the cursor's screen position.
  virtual void SourisQuitteGrille(const forms::TPoint& /*point*/) {}

  // ==== Selection and keyboard ====
  // The panel's spreadsheet-and-statistics mode (selection by positive row height alone).
  virtual bool ModeTableur() const { return false; }
  // Whether the owner lets a cell be selected; a block selection was made (not in the spreadsheet mode).
  virtual bool RequeteSelection(const TListCoord& /*cellule*/) { return true; }
  virtual void RequeteSelectionBloc() {}
  // The selection changed: repaint and the counts' labels, then the owner's events.
  virtual void NotifierSelection() {}
  // What a click on a cell selects (select-all in cell mode asks it for every cell).
  virtual TypeCellSelectKind GenreSelectionCellule(int32_t /*col*/, int32_t /*row*/) { return ctkCell; }
  virtual bool RequeteSuppression(const TListCoord& /*cellule*/) { return true; }
  virtual void NotifierSuppression() {}
  // The panel's own key handling and its OnKeyDown, after the grid's inherited handling.
  virtual void ToucheGrille(uint16_t& /*key*/, forms::TShiftState /*shift*/) {}
  // The type-ahead search was answered by a new row: the panel's Click.
  virtual void ClicGrille() {}
  // The type-ahead search over the panel's data: the grid row found (-1 none) for the text typed,
  // from the grid row the search starts at; `mode` 2 when the owner's search answered, 1 for the
  // built-in matcher (0: no search); `colonne` the grid column searched (-1 none).
  virtual int32_t RechercherSaisie(const String& /*texte*/, int32_t /*ligneDepart*/, int32_t& /*mode*/,
                                   int32_t& /*colonne*/) {
    return -1;
  }
  // While a type-ahead text is set and a search ran, each presentation of the grid's bitmap ends
  // with the search box drawn on the window canvas over the rows searched.
  virtual void PeindreRechercheSaisie(forms::TCanvas& /*canvas*/, const String& /*texte*/, int32_t /*premiere*/,
                                      int32_t /*derniere*/, int32_t /*mode*/) {}
  // ==== end of selection and keyboard ====

  // ==== Spreadsheet mode and the panel's shortcuts (begin) ====
  // After the grid's key-up handling: the list's Ctrl shortcuts.
  virtual void TraiterRaccourci(uint16_t& /*key*/, forms::TShiftState /*shift*/) {}
  // In the spreadsheet mode, the cells of the selection go to the statistics.
  virtual void TransmettreStatistiques() {}
  // ==== Spreadsheet mode and the panel's shortcuts (end) ====

  // ==== The grid's mouse, links, drag and drop and hints (begin) ====
  // The grid's mouse, raised by the panel with itself as sender.
  virtual void AvantMouseDown(forms::TMouseButton /*b*/, forms::TShiftState /*s*/, int /*x*/, int /*y*/) {}
  virtual void NotifierMouseDown(forms::TMouseButton /*b*/, forms::TShiftState /*s*/, int /*x*/, int /*y*/) {}
  virtual void NotifierMouseMove(forms::TShiftState /*s*/, int /*x*/, int /*y*/) {}
  virtual void NotifierMouseUp(forms::TMouseButton /*b*/, forms::TShiftState /*s*/, int /*x*/, int /*y*/) {}
  virtual void NotifierDblClick() {}
  // A left click in place on the title rows: the sort keys take it.
  virtual void CliquerTitre(int /*x*/, int /*y*/) {}
  // Requests (deletion above): may rows be moved by dragging from a cell, may a column move or be sized.
  virtual bool RequeteDeplacement(const TListCoord& /*cellule*/) { return true; }
  virtual bool AutoriserDeplacementColonne(int32_t /*col*/, int32_t /*posColDest*/) { return true; }
  virtual void AutoriserChangerTailleColonne(int32_t /*col*/, bool& /*accepte*/) {}
  // Drag and drop of rows: the title of a drag (empty: the cell's text), whether it may start
  // (the owner may give its own drag object), what the target shows, a drop, a deletion.
  virtual String TitreGlisser(const TListCoord& /*origine*/) { return String(); }
  virtual bool AutoriserCreationDrag(const TListCoord& /*origine*/, TDragControlNorvane*& /*dragPerso*/) {
    return true;
  }
  virtual void NotifierDragInfos(TDragControlNorvane* /*drag*/, int32_t /*etat*/, const TListCoord& /*origine*/,
                                 const TListCoord& /*destination*/) {}
  virtual void NotifierDropInfos(TDragControlNorvane* /*drag*/, TDropTargetInfo /*cible*/,
                                 const TListCoord& /*origine*/, const TListCoord& /*destination*/) {}
  virtual void NotifierRowMoved(int32_t /*de*/, int32_t /*vers*/) {}
  // The hint of a title or data cell at the hint's cursor position.
  virtual void RemplirHintCellule(forms::THintInfo& /*hintInfo*/) {}
  // The hover highlight: what a click on the cell would select (OnSelectKind), and the rectangle
  // highlighted at a stage (OnSelectCustomRect; emptied: none).
  virtual void TypeSelectionSurvol(int32_t /*col*/, int32_t /*row*/, TypeCellSelectKind& /*genre*/) {}
  virtual void RectSelectionSurvol(int32_t /*col*/, int32_t /*row*/, TypeCellSelectKind /*genre*/,
                                   TypeSelectRectDrawing /*etape*/, forms::TRect& /*rect*/) {}
  // ==== The grid's mouse, links, drag and drop and hints (end) ====
  // ==== HTML input elements and node events of cells (begin) ====
  // OnHtmlNodeMouseUp (ARelache) or OnHtmlNodeMouseMove, raised with the grid as sender: the
  // blocks and inline nodes of a cell's HTML under the mouse, the cell and its column (nil outside).
  virtual void NotifierNoeudsHtml(bool /*ARelache*/, int32_t /*col*/, int32_t /*row*/,
                                  TAbstractInfoColonneBase* /*colonne*/, const std::vector<THtmlBlock*>& /*blocs*/,
                                  const std::vector<THtmlInLine*>& /*inlines*/) {}
  // ==== HTML input elements and node events of cells (end) ====

  // ---- States of the panel
  virtual int32_t NombreTris() const { return 0; }
  virtual bool HauteursTitreManuelles() const { return false; }
  // Whether the slider of the panel's vertical scroll bar is enabled.
  virtual bool AscenseurVerticalActif() const { return false; }
  virtual bool RechercheVisible() const { return false; }
  // The text of the in-list search (read while it shows).
  virtual String TexteRecherche() const { return String(); }
  virtual bool AvecCadre() const { return false; }
  // Part of a multi-list CSV export: the font zoom is off.
  virtual bool ExportCSVMultiListes() const { return false; }
  // ==== Grouping rows, copy and measuring
  // The data contract the panel is bound to (nil: none), and the panel's count of grouping levels.
  virtual IInterfaceurListe* InterfaceurListe() const { return nullptr; }
  virtual int32_t NombreNiveauxListe() const { return 0; }
  // Rows were expanded or collapsed: the panel refreshes its built-in buttons, then, once the
  // selection is back, raises SurDeploiement.
  virtual void RafraichirBoutonsListe() {}
  virtual void DeploiementTermine(bool /*deployer*/) {}
  // OnIndexationLigne for a cell of a copied data row (data row from 0): the type and text by reference.
  virtual void IndexationLigne(int32_t /*col*/, int32_t /*ligneDonnees*/, int32_t& /*typeIndexation*/,
                               String& /*texte*/) {}
  // SurAccederHint for a cell that paints only a picture (column and data row from 1).
  virtual bool AccederHint(int32_t /*colonne*/, int32_t /*ligne*/, const String& /*nomCol*/, String& /*texte*/) {
    return false;
  }
  // The panel's toast: shown at its bottom right; hidden, answering whether it showed.
  virtual void AfficherToast(const String& /*message*/) {}
  virtual bool MasquerToast() { return false; }
  // OnCalcColWidth: the width (0 on input) and whether the handler accepts.
  virtual void CalculerLargeurColonne(int32_t /*col*/, int32_t& /*largeur*/, bool& /*accepte*/) {}
  // The panel's width less what is not columns (-1: no panel).
  virtual int32_t LargeurDisponibleColonnes() const { return -1; }
  // A cumul button was clicked (OnBoutonCumulClick); whether the panel has a handler for it.
  virtual bool AvecClicBoutonCumul() const { return false; }
  virtual void BoutonCumulClic(uint32_t /*numero*/, TypeBoutonCumul /*bouton*/, const forms::TRect& /*rect*/) {}
  // OnBoutonCumulHint: the hint of a cumul button; whether the panel has a handler.
  virtual bool HintBoutonCumul(uint32_t /*numero*/, TypeBoutonCumul /*bouton*/, String& /*texte*/) { return false; }
  // ==== End of grouping rows, copy and measuring

  // ==== Paint spy, debug report and cell inspector
  // Whether the developer's table viewer of the panel is open (the hints then inspect their cell).
  virtual bool VisuTableAffOuverte() const { return false; }
  // The spy's search for the worst cell: the panel shows its export button and exports the list.
  virtual void ExporterPourEspion() {}
  // The grid's cursors over a cell that shows a hint (crDefault: the cursor stays) and outside the special zones.
  virtual forms::TCursor CurseurHintListe() const { return forms::crDefault; }
  virtual forms::TCursor CurseurNormalListe() const { return forms::crDefault; }
  // ==== End of paint spy, debug report and cell inspector

  // ==== Column settings (begin): what the grid writes of its panel with the columns' settings
  virtual int32_t NombreCumulsListe() const { return 0; }
  virtual int32_t NiveauCourantListe() const { return 0; }
  // The name of the column of sort key 1 or 2, empty when the key has none.
  virtual String NomColonneTriListe(int32_t /*cle*/) const { return String(); }
  // ==== Column settings (end)
  // ==== Editing, drawn-control clicks and the context menu (begin) ====
  // Whether a cell may be edited (SurRequeteModification) or the creation row's cell (SurRequeteCreation).
  virtual bool RequeteModificationCellule(const TListCoord& /*cellule*/) { return true; }
  virtual bool RequeteCreationCellule(const TListCoord& /*cellule*/) { return true; }
  // An editing loop starts on a cell (SurModification).
  virtual void DebutModificationCellule() {}
  // The editor's rectangle of a cell, as the owner wants it (OnEditCustomRect).
  virtual void RectEditionCellule(const TListCoord& /*cellule*/, forms::TRect& /*rect*/) {}
  // After an edit ended with a key: the move to the next cell; false leaves it to the grid's own rule.
  virtual bool ContinuerEditionCellule(const TListCoord& /*cellule*/, TypeToucheDeValidation /*touche*/,
                                       TListCoord& /*delta*/) {
    return false;
  }
  // An editing loop ended (SurTerminerEdition); a creation pass ended: whether another starts.
  virtual void FinEditionCellule() {}
  virtual bool FinPasseCreation() { return false; }
  // After each edit: the panel repaints what it draws beside the grid (fixed bottom rows, right columns).
  virtual void ApresEditionCellule() {}
  // The panel's context menu is set aside while an editor is open (nil: give it back).
  virtual forms::TPopupMenu* EcarterMenuContextuel() { return nullptr; }
  virtual void RendreMenuContextuel(forms::TPopupMenu* /*menu*/) {}
  // The panel's context menu, shown by the grid for the selection (nil: none).
  virtual forms::TPopupMenu* MenuContextuelListe() { return nullptr; }
  // A click on an in-cell drawn control (OnDrawControlClick) with the row's article and the display column.
  virtual void NotifierDrawControlClick(TDrawControl* /*controle*/, uint32_t /*numero*/, int32_t /*col*/,
                                        TypeDrawCtrlKind /*genre*/) {}
  // The mouse entered or left the grid (OnMouseEnter, OnMouseLeave).
  virtual void NotifierMouseEnter() {}
  virtual void NotifierMouseLeave() {}
  // The pointer over a column's title: whether a click would sort on it (the owner may refuse), and the
  // direction its arrow shows (1 up: no key or ascending, -1 down: descending).
  virtual bool ApercuTriTitre(int /*x*/, int /*y*/, int32_t /*col*/, int8_t& /*sens*/) { return false; }
  // ==== Editing, drawn-control clicks and the context menu (end) ====
  // ==== Fixed bottom rows in the copy and the measuring (begin) ====
  // Whether the panel shows fixed rows under the grid.
  virtual bool AvecLignesBas() const { return false; }
  // Appends one line per bottom row, TAB-delimited and never quoted, painted into `canevas`.
  virtual void AjouterLignesBasCSV(ICanevasEnregistrement& /*canevas*/, std::vector<String>& /*lignes*/) {}
  // The widest of a column's cells in the bottom rows, painted into `canevas`; 0 without bottom rows.
  virtual int LargeurLignesBasColonne(ICanevasEnregistrement& /*canevas*/, int /*col*/) { return 0; }
  // ==== Fixed bottom rows in the copy and the measuring (end) ====
};
