// TNVCustomSkinListe: the skinned list panel every list of the console is made
// of, and TNVSkinListe, its published face. The panel owns the grid (named
// "Liste"), a vertical bar with the built-in buttons, a horizontal bar with
// two counting labels and a free caption zone under the grid; it lays them
// out, batches its changes, sets the row-height classes and answers the
// grid's questions (IListeParente) through its events, whose defaults are
// those of an event without a handler.
#pragma once

#include <memory>
#include <vector>

#include "controls/panels/NVSkinPanel.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/glyphs/NVArdelFontCombinaisons.h"
// After the glyph types it uses.
#include "controls/waiting/NVToastForm.h"
#include "grid/columns/ChoixColonnes.h"
#include "grid/columns/StatistiquesListe.h"
#include "grid/core/InterfaceurListe.h"
#include "grid/panel/VisuTableAff.h"
#include "grid/core/NorvaneListe.h"
#include "grid/input/ParseurListe.h"
#include "grid/panel/CurseurTri.h"
#include "grid/panel/ExportCSVMultiListes.h"
#include "grid/panel/NVAscenseursListe.h"
#include "platform/forms/controls/RichEdit.h"

class TMenuContextuel;
class TMenuItem;
class TNVPopupMenu;
class TNVCustomSkinListe;
class TNVLabel;
// In-list search.
class TNVFlatBoutonImage;
class TNVSmartSearch;
class TSearchResults;

// One label of the horizontal bar, seen by the owner of the panel.
class TInfosLibelle {
 public:
  TInfosLibelle(TNVCustomSkinListe* AListe, TNVLabel* ALabel);

  forms::TTextAlign Alignment() const;
  void SetAlignment(forms::TTextAlign AValeur);
  String Caption() const;
  // Lays the horizontal bar out again.
  void SetCaption(const String& AValeur);
  bool Visible() const;
  void SetVisible(bool AValeur);
  // Whether the panel writes a count into the caption.
  bool Automatique() const { return FAutomatique; }
  void SetAutomatique(bool AValeur) { FAutomatique = AValeur; }
  // Kept for the forms that set it; the layout ignores it.
  bool Autosize() const { return FAutosize; }
  void SetAutosize(bool AValeur);
  String Hint() const;
  // Also turns the label's hints on.
  void SetHint(const String& AValeur);
  // Colours forced by the owner (kCouleurNonDefinie: none); a change refreshes the counts.
  forms::TColor CustomColor() const { return FCustomColor; }
  void SetCustomColor(forms::TColor AValeur);
  forms::TColor FontColor() const { return FCustomFontColor; }
  void SetFontColor(forms::TColor AValeur);
  TNVLabel* Label() const { return FLabel; }

  static constexpr forms::TColor kCouleurNonDefinie = 0x1FFFFFFF;

 private:
  TNVCustomSkinListe* FSkinListe;
  TNVLabel* FLabel;
  bool FAutomatique = true;
  bool FAutosize = true;
  forms::TColor FCustomColor = kCouleurNonDefinie;
  forms::TColor FCustomFontColor = kCouleurNonDefinie;
};

// The free caption zone under the grid.
class TInfosZoneLibre {
 public:
  explicit TInfosZoneLibre(TNVCustomSkinListe* AListe) : FSkinListe(AListe) {}

  const String& Caption() const { return FCaption; }
  // Stored trimmed; a change lays the panel out again when it is visible.
  void SetCaption(const String& AValeur);
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValeur);

 private:
  TNVCustomSkinListe* FSkinListe;
  bool FVisible = false;
  String FCaption;
};

using TFlechesEvent = TDelegate<void(TObject* sender, bool& basEnabled, bool& hautEnabled)>;
using TNotifyEventTag = TDelegate<void(TObject* sender, intptr_t tag)>;
// The grid's own continuation after an in-place edit ended with a key: the next cell's offset.
using TOstraContinuerEditionProc = TDelegate<void(TObject* sender, const TListCoord& cellule,
                                                 TypeToucheDeValidation toucheFinale, TListCoord& offsetSuivant)>;
using TOstraTerminerEditionProc = TDelegate<void(TObject* sender)>;
using TOstraTerminerCreationProc = TDelegate<bool(TObject* sender)>;
// Whether a drag of rows may start; the owner may give its own drag object.
using TDragCreateEvent =
    TDelegate<bool(TObject* sender, const TListCoord& origin, TDragControlNorvane*& customDragCtrl)>;

// The hover highlight: what a click on a cell would select, and the rectangle highlighted at a stage.
using TSelectKindEvent = TDelegate<void(TObject* sender, int32_t col, int32_t row, TypeCellSelectKind& kind)>;
using TSelectCustomRectEvent = TDelegate<void(TObject* sender, int32_t col, int32_t row, TypeCellSelectKind kind,
                                              TypeSelectRectDrawing stage, forms::TRect& rect)>;
// ==== Copy: what the owner's OnIndexationLigne does with its text.
NV_ENUM(TypeIndexation, idxAjouter, idxRemplacerCellule, idxRemplacerLigne);
// ==== End of copy

class TNVCustomSkinListe : public TNVCustomSkinPanel, public IListeParente {
  NV_OBJET(TNVCustomSkinListe, TNVCustomSkinPanel);

  void PeindreZoneLibre(int AY);

 public:
  // Bits of ChangementsEnAttente.
  static constexpr uint8_t kAttenteRealigner = 1;
  static constexpr uint8_t kAttenteVisibiliteBarres = 2;

  explicit TNVCustomSkinListe(TComponent* AOwner);
  ~TNVCustomSkinListe() override;

  // ---- Own virtual operations
  virtual void BoutonFlecheClick(int ATag);
  // Asks SurUpdateEtatBoutonsFleches; whether it is assigned.
  virtual bool DemanderEtatBoutonsFleches(bool& ABasEnabled, bool& AHautEnabled);
  // The grid's factory: descendants may make another grid. Called once by the constructor.
  virtual TNorvaneListe* CreerGrille();
  virtual void NotifierDeploiement(bool ADeployer);
  // Enables the bars' buttons from the data: the arrows, the search.
  virtual void MettreAJourEtatBoutons();
  virtual void ApresJeuCouleurs() {}
  // After each colour set, the eight backgrounds the cells take by draw state
  // (see TPeintreCellules::CouleursFondEtat): descendants may change them.
  virtual void AjusterCouleursEtats(forms::TColor (&ACouleurs)[8]) { (void)ACouleurs; }
  // Runs AjusterCouleursEtats over the grid's cell painter.
  void AjusterCouleursEtatsPeintre();
  // The grid's mouse, raised with the panel as sender: OnBeforeMouseDown, OnMouseDown,
  // OnMouseMove, OnMouseUp.
  void AvantMouseDown(forms::TMouseButton AButton, forms::TShiftState AShift, int X, int Y) override;
  void NotifierMouseDown(forms::TMouseButton AButton, forms::TShiftState AShift, int X, int Y) override;
  void NotifierMouseMove(forms::TShiftState AShift, int X, int Y) override;
  void NotifierMouseUp(forms::TMouseButton AButton, forms::TShiftState AShift, int X, int Y) override;
  // ---- The grid's double click, title click, drag title and cell hints (NVSkinListeSouris.cpp)
  void NotifierDblClick() override;
  void CliquerTitre(int X, int Y) override;
  String TitreGlisser(const TListCoord& AOrigine) override;
  void RemplirHintCellule(forms::THintInfo& AHintInfo) override;
  void TypeSelectionSurvol(int32_t ACol, int32_t ARow, TypeCellSelectKind& AGenre) override;
  void RectSelectionSurvol(int32_t ACol, int32_t ARow, TypeCellSelectKind AGenre, TypeSelectRectDrawing AEtape,
                           forms::TRect& ARect) override;
  // What a click on a cell selects (the hover asks it, and select-all in cell mode); ctkCell
  // without handler.
  TSelectKindEvent OnSelectKind;
  TSelectCustomRectEvent OnSelectCustomRect;
  // Whether a drag of rows may start from AOrigin (OnDragCreate; true without it).
  bool AutoriserCreationDrag(const TListCoord& AOrigin, TDragControlNorvane*& ACustomDragCtrl) override;
  void NotifierDragInfos(TDragControlNorvane* ADragInfos, int32_t AState, const TListCoord& AOrigin,
                                 const TListCoord& ADestination) override;
  // OnDropInfos; the buttons' states follow when it is assigned.
  void NotifierDropInfos(TDragControlNorvane* ADragInfos, TDropTargetInfo ATargetInfo,
                                 const TListCoord& AOrigin, const TListCoord& ADestination) override;
  // ==== Editing, drawn-control clicks and the context menu of the grid (begin) ====
  bool RequeteModificationCellule(const TListCoord& ACellule) override;
  bool RequeteCreationCellule(const TListCoord& ACellule) override;
  void DebutModificationCellule() override;
  void RectEditionCellule(const TListCoord& ACellule, forms::TRect& ARect) override;
  bool ContinuerEditionCellule(const TListCoord& ACellule, TypeToucheDeValidation ATouche,
                               TListCoord& ADelta) override;
  void FinEditionCellule() override;
  bool FinPasseCreation() override;
  forms::TPopupMenu* EcarterMenuContextuel() override;
  void RendreMenuContextuel(forms::TPopupMenu* AMenu) override;
  forms::TPopupMenu* MenuContextuelListe() override;
  void NotifierDrawControlClick(TDrawControl* AControle, uint32_t ANumero, int32_t ACol,
                                TypeDrawCtrlKind AGenre) override;
  void NotifierMouseEnter() override;
  void NotifierMouseLeave() override;
  bool ApercuTriTitre(int X, int Y, int32_t ACol, int8_t& ASens) override;
  // The editor's rectangle of a cell, as the owner wants it.
  TDelegate<void(TObject* sender, const TListCoord& cellule, forms::TRect& rect)> OnEditCustomRect;
  // A click on a drawn control in a cell: the control, the row's article, the display column, its kind.
  TDelegate<void(TObject* sender, TDrawControl* controle, uint32_t numero, int32_t col, TypeDrawCtrlKind genre)>
      OnDrawControlClick;
  // ==== Editing, drawn-control clicks and the context menu of the grid (end) ====
  // ==== HTML input elements and node events of cells (begin) ====
  // The mouse released over (moving over) HTML nodes of a cell: sender the grid, the cell, its
  // column (nil outside the columns), the blocks and inline nodes under the mouse.
  using TListeHitTestEvent =
      TDelegate<void(TObject* sender, int32_t col, int32_t row, TAbstractInfoColonneBase* colonne,
                     const std::vector<THtmlBlock*>& blocs, const std::vector<THtmlInLine*>& inlines)>;
  TListeHitTestEvent OnHtmlNodeMouseUp;
  TListeHitTestEvent OnHtmlNodeMouseMove;
  void NotifierNoeudsHtml(bool ARelache, int32_t ACol, int32_t ARow, TAbstractInfoColonneBase* AColonne,
                          const std::vector<THtmlBlock*>& ABlocs, const std::vector<THtmlInLine*>& AInlines) override {
    if (const TListeHitTestEvent& e = ARelache ? OnHtmlNodeMouseUp : OnHtmlNodeMouseMove; e)
      e(FListe, ACol, ARow, AColonne, ABlocs, AInlines);
  }
  // ==== HTML input elements and node events of cells (end) ====

  // Opens a batch of changes: false when one is already open (batches do not
  // nest: the caller that got false must not close it).
  virtual bool BeginUpdate();
  // Closes the batch and applies what was asked meanwhile.
  virtual void EndUpdate();

  // ---- Parts
  TNorvaneListe* Liste() const { return FListe; }
  TNVAscenseurVListe* AscenseurV() const { return FAscenseurV; }
  TNVAscenseurHListe* AscenseurH() const { return FAscenseurH; }
  TInfosLibelle& LibelleExtraction() { return *FLibelleExtraction; }
  TInfosLibelle& LibelleSelection() { return *FLibelleSelection; }
  TInfosZoneLibre& ZoneLibre() { return *FZoneLibre; }

  // ---- Layout
  // Lays out the grid, the bars and the free zone (deferred while a batch is open).
  void Realigner();
  // Row-height class: 0 gives rows of 18 pixels, 1 of 22, any other class 26.
  void DefinirHauteursLignes(int AClasse);
  void DefinirZoneLibre(bool AVisible, const String& ACaption);
  // The free zone's height for a width: 0 when it is hidden or has no caption.
  int CalculerHauteurZoneLibre(int ALargeur);
  int LargeurAscenseurV() const { return FLargeurAscenseurV; }
  int HauteurAscenseurH() const { return FHauteurAscenseurH; }
  int HauteurZoneLibre() const { return FHauteurZoneLibre; }
  bool AscenseurVVisible() const;
  bool AscenseurHVisible() const;
  // The bars' visibility from what the panel asks of them (deferred while a batch is open).
  void RecalculerVisibiliteBarres();
  // Each visible bar's scroll range.
  void MettreAJourPlagesVisibles();
  bool EnMiseAJour() const { return FEnMiseAJour; }
  uint8_t ChangementsEnAttente() const { return FChangementsEnAttente; }
  bool CellulesFixesARedessiner() const { return FCellulesFixesARedessiner; }
  bool AvecCadre() const override { return FAvecCadre; }
  void SetAvecCadre(bool AValeur) { FAvecCadre = AValeur; }
  // Whether the list is being painted in the spreadsheet mode (row and column headers).
  bool ModeTableur() const override { return FModeTableur; }

  // ---- Colours
  // The grid's cells take the colour set (through its cell painter), then ApresJeuCouleurs.
  void AppliquerJeuCouleurs(const TJeuxCouleurs& AJeu);
  // The colour set of the panel's skin data, then the grid repaints.
  void AppliquerCouleursSkin();

  // ---- Counting labels
  // The labels of the horizontal bar: the count of data rows, and of the
  // selected rows (or cells), with their colours; then SurAfficherInfos.
  void AfficherInfos();
  // The caption of a selection of cells: their count, or "rows x columns"
  // when they span at least two distinct rows and two distinct columns.
  static String TexteSelectionCellules(const std::vector<TListCoord>& ACellules);

  // ---- Ideal sizes (pixels)
  int HauteurHorsLignes() const;
  int HauteurMinimale() const;
  int HauteurIdeale() const;
  int HauteurPourLignes(int ANombre) const;
  int LargeurHorsColonnes() const;
  int LargeurIdeale() const;
  // The width that shows every column at its natural width; fills PoidsColonnes.
  int LargeurIdealeContenu();
  // Shares the panel's width among the columns by their natural widths.
  void AjusterLargeursColonnes();
  const std::vector<int32_t>& PoidsColonnes() const { return FPoidsColonnes; }
  // An x of the grid's client area as it would be with the grid scrolled fully left.
  int XNonDefile(int AX);

  // ---- Menus, made on first use: the popup menu becomes the panel's; the
  // context-menu builder works over it.
  TNVPopupMenu* GetPopupMenuListe();
  TMenuContextuel* GetMenuContextuel();

  // ---- Operations forwarded to the grid
  int32_t AjouterColonne(TAbstractInfoColonneBase* AColonne) { return FListe->AjouterColonne(AColonne); }
  // The column of that name; false when none has it.
  bool SupprimerColonne(StringView ANom);
  void SupprimerColonnes() { FListe->SupprimerColonnes(); }
  void ActualiserColonnes() { FListe->ActualiserColonnes(); }
  void SetRangColonne(int32_t ANumero, int32_t ARang) { FListe->DeplacerColonne(ANumero, ARang); }
  TAbstractInfoColonneBase* GetInfoColonne(int32_t ANumero) const { return FListe->ColonneParNumero(ANumero); }
  TAbstractInfoColonneBase* GetInfoColonneParNom(StringView ANom) const { return FListe->ColonneOrdonneeParNom(ANom); }
  String NomColonneEnX(int32_t AX) { return FListe->NomColonneEnX(AX); }
  int32_t XDeColonne(StringView ANom) { return FListe->XDeColonne(ANom); }
  forms::TRect CellRect(int ACol, int ARow, bool AVisible) { return FListe->CellRect(ACol, ARow, AVisible); }
  void CalcDrawInfo(TListDrawInfo& AInfo) { FListe->CalcDrawInfo(AInfo); }
  TListCoord CalcCoordFromPoint(int AX, int AY, const TListDrawInfo& AInfo) {
    return FListe->CalcCoordFromPoint(AX, AY, AInfo);
  }
  TListCoord MouseCoord(int AX, int AY) { return FListe->MouseCoord(AX, AY); }
  // With the special column the grid keeps at least one fixed column; repainted outside a batch.
  void SetColonneSpeciale(bool AValeur);
  bool GetColonneSpeciale() const { return FListe->ColonneSpeciale(); }
  void SetCouleurLigneCreation(forms::TColor AValeur) { FListe->SetCouleurLigneCreation(AValeur); }
  int GetColWidths(int AIndex) const { return FListe->GetColWidths(AIndex); }
  void SetColWidths(int AIndex, int ALargeur) { FListe->SetColWidths(AIndex, ALargeur); }
  int GetRowHeights(int AIndex) const { return FListe->GetRowHeights(AIndex); }
  void SetRowHeights(int AIndex, int AHauteur) { FListe->SetRowHeights(AIndex, AHauteur); }
  int GetRow() const { return FListe->TopRow(); }
  void SetRow(int ARow) { FListe->SetTopRow(ARow); }
  int GetCol() const { return FListe->LeftCol(); }
  void SetCol(int ACol) { FListe->SetLeftCol(ACol); }
  // The panel's width plus the column's, less the ideal width: what the column may take.
  int LargeurRestantePourColonne(int32_t ANumero) const;
  // The same by name; 0 when no column has that name.
  int LargeurRestantePourColonneParNom(StringView ANom) const;
  // The I-th (from 1) selected data row, 0 outside 1 to the count.
  uint32_t LigneSelectionnee(int AIndex);
  TypeEnsemble<uint32_t> GetEnsembleSelection() { return FListe->EnsembleSelection(); }
  forms::TCanvas* GetCanvasCourant() { return FListe->GetCanvasCourant(); }
  // The grid's font zoom, then the horizontal bar's visibility.
  void SetZoomAutorise(bool AValeur);

  // ---- Properties
  forms::TScrollStyle ScrollBars() const;
  void SetScrollBars(forms::TScrollStyle AValeur);
  int NombreNiveaux() const { return FNombreNiveaux; }
  // 0 to 9; another value, or the current one, is ignored.
  void SetNombreNiveaux(int AValeur);
  int NiveauCourant() const { return FNiveauCourant; }
  // Accepted within 0..NombreNiveaux, 0 only with the no-grouping button.
  void SetNiveauCourant(int AValeur);
  // The no-grouping button (set after NombreNiveaux, which removes it).
  bool AvecBoutonSansCumul() const;
  void SetAvecBoutonSansCumul(bool AValeur);
  // The built-in buttons by kind (AvecBoutonRecherche, AvecBoutonCle...): whether the button
  // exists and is visible; setting makes it if needed and shows or hides it. The arrows go together.
  bool AvecBouton(TypeBoutonInterne AKind) const;
  void SetAvecBouton(TypeBoutonInterne AKind, bool AValeur);
  TNVSkinListeBoutonImage* GetBoutonInterne(TypeBoutonInterne AKind) { return FAscenseurV->GetBoutonInterne(AKind); }
  // ---- The grid's enabled state and cursors. The form library's Cursor and DragCursor are the
  // panel's own (its bars); those of the grid carry "Liste". Enabled goes to the grid only: the
  // panel's own window stays enabled, so its bars keep answering.
  void SetEnabled(bool AValeur) override;
  // The grid's Enabled; True while the panel has no window.
  bool EnabledListe() const;
  forms::TCursor CursorListe() const;
  void SetCursorListe(forms::TCursor AValeur);
  // Set on both the grid and the panel, read from the grid.
  forms::TCursor DragCursorListe() const;
  void SetDragCursorListe(forms::TCursor AValeur);
  // The cursor over a cell that shows a hint.
  forms::TCursor HintCursor() const { return FHintCursor; }
  void SetHintCursor(forms::TCursor AValeur) { FHintCursor = AValeur; }
  // The grid's cursor outside its special zones.
  forms::TCursor NormalCursor() const { return FNormalCursor; }
  void SetNormalCursor(forms::TCursor AValeur) { FNormalCursor = AValeur; }
  // Shows the export button, its menu made again (the developer's entries follow the options now).
  void ActiverExportCSV();
  // A button of the owner on the vertical or the horizontal bar, at AIndex among the bar's added
  // buttons (at the end for an index below 0 or beyond the count).
  TNVSkinListeBoutonImage* AjouterBoutonAscenseur(bool AVertical, int AIndex);
  // While the in-list search shows, the buttons that act on rows are disabled, then restored.
  void DesactiverBoutons() { FAscenseurV->DesactiverBoutons(); }
  void RestaurerBoutons() { FAscenseurV->RestaurerBoutons(); }
  // A bar button's enabled state; while the search has the buttons saved, their saved state.
  void ActiverBouton(TNVSkinListeBoutonImage* ABouton, bool AActif) { FAscenseurV->ActiverBouton(ABouton, AActif); }
  // A built-in button or a level button was clicked.
  void BoutonInterneClick(TypeBoutonInterne AKind);
  void BoutonNiveauClick(int ATag);
  bool ShowHintTitre() const { return FShowHintTitre; }
  void SetShowHintTitre(bool AValeur) { FShowHintTitre = AValeur; }
  int NombreCumuls() const { return FNombreCumuls; }
  int DefaultRowHeight() const { return FListe->DefaultRowHeight(); }
  void SetDefaultRowHeight(int AValeur) { FListe->SetDefaultRowHeight(AValeur); }
  int FixedCols() const { return FListe->FixedCols(); }
  void SetFixedCols(int AValeur);
  int FixedRows() const { return FListe->FixedRows(); }
  void SetFixedRows(int AValeur);
  int ColCount() const { return FListe->ColCount(); }
  // Then the horizontal bar's range.
  void SetColCount(int AValeur);
  int RowCount() const { return FListe->RowCount(); }
  void SetRowCount(int AValeur) { FListe->SetRowCount(AValeur); }
  int DefaultColWidth() const { return FListe->DefaultColWidth(); }
  void SetDefaultColWidth(int AValeur) { FListe->SetDefaultColWidth(AValeur); }
  int DefaultMinColWidth() const { return FListe->DefaultMinColWidth(); }
  void SetDefaultMinColWidth(int AValeur) { FListe->SetDefaultMinColWidth(AValeur); }
  int ListLineWidth() const { return FListe->GridLineWidth(); }
  void SetListLineWidth(int AValeur) { FListe->SetGridLineWidth(AValeur); }
  const TListOptions& Options() const { return FListe->Options(); }
  void SetOptions(const TListOptions& AValeur) { FListe->SetOptions(AValeur); }
  const TOstraOptions& OstraOptions() const { return FListe->OstraOptions(); }
  void SetOstraOptions(const TOstraOptions& AValeur) { FListe->SetOstraOptions(AValeur); }
  // The creation row's long and short texts.
  const String& LibelleCreationLong() const { return FLibelleCreationLong; }
  void SetLibelleCreationLong(const String& AValeur);
  const String& LibelleCreationCourt() const { return FLibelleCreationCourt; }
  void SetLibelleCreationCourt(const String& AValeur);

  // ---- The grid's requests and notifications, answered by the owner's events (a request
  // without handler answers true)
  bool RequeteSelection(const TListCoord& ACellule) override;
  void RequeteSelectionBloc() override;
  // False without asking while the in-list search shows.
  bool RequeteCreation(const TListCoord& ACellule);
  bool RequeteModification(const TListCoord& ACellule);
  bool RequeteSuppression(const TListCoord& ACellule) override;
  bool RequeteDeplacement(const TListCoord& ACellule) override;
  // The creation row was validated: the owner's answer, false without handler.
  bool NotifierCreation();
  void NotifierModification();
  // The next cell after an edit ended with a key: the owner's, else the grid's own continuation.
  void ContinuerEdition(const TListCoord& ACellule, TypeToucheDeValidation AToucheFinale, TListCoord& AOffsetSuivant);
  // Then the buttons' states.
  void TerminerEdition();
  bool TerminerCreation();
  // Allowed by the options (goColMoving; in the spreadsheet mode both positions above 0); then
  // the owner's answer when it has a handler.
  bool AutoriserDeplacementColonne(int32_t ACol, int32_t APosColDest) override;
  void AutoriserChangerTailleColonne(int32_t ACol, bool& AAccept) override;
  // The selection changed: the grid paints at once, the counts' event, SurSelection and the
  // buttons' states.
  void NotifierSelection() override;
  // Rows were deleted: SurSuppression, then the buttons' states.
  void NotifierSuppression() override;
  void NotifierRowMoved(int32_t ADe, int32_t AVers) override;
  // The hint of a title cell, empty without handler.
  String HintTitre(int32_t ACol, int32_t ARow);

  // ---- Sort keys: the panel keeps each key's column and direction, hands the directions to the
  // data side (the interfaceur re-orders its rows) and tells its owner which keys changed.
  int32_t NombreTris() const override { return FNombreTris; }
  // Clamped to 0..2; a new count makes the missing keys; the sort popup is rebuilt in every case.
  void SetNombreTris(int AValeur);
  // Key 1 or 2, made on first need; nil for another number.
  TCurseurTri* GetCurseurTri(int AIdxTri);
  // Makes key 1 or 2 and rebuilds the sort popup; other numbers are ignored.
  void ActiverTri(int AIdxTri);
  String GetNomColonneTri(int AIdxTri) const;
  void SetNomColonneTri(int AIdxTri, StringView ANom);
  // Gives the key its column and direction; with keys, the data side re-orders its rows (each
  // row keeping its height with its article), the owner is told, the titles repaint.
  void AppliquerTri(TCurseurTri* ACurseur, int32_t AColonne, int8_t ASens);
  // Each key asks for its own column again: a key whose column is no longer usable moves.
  void ValiderTris();
  // The popup of a list with two keys: key 1 or 2, ascending or descending (ascending only
  // without data side).
  void ConstruireMenuTri();
  void ChoisirTri(TObject* AEntree);
  // A click on the title of column ANom at (X, Y) of the grid: one key sorts on it (a second click
  // reverses it when a data side sorts); with two keys the sort popup opens there.
  void CliquerTitreTri(StringView ANom, int X, int Y);
  // Whether key AIdxTri may sort on column ANumero: not the other key's, and shown.
  bool ColonneUtilisableTri(int AIdxTri, int32_t ANumero) const;
  int32_t ColonneDeTri() const { return FColonneDeTri; }
  TNVPopupMenu* MenuTri() const { return FMenuTri; }
  // The direction of a key as the titles show it: the data side's, ascending without one.
  int8_t SensTriAffiche(int AIdxTri) const;

  // ==== Column settings and personalisation (begin)
  // The flags are those of grid/columns/DrapeauxColonnes.h. The grid writes.
  void SauverColonnes(struct IPersistanceColonnes* APersistance, uint8_t AFlags);
  // Reads the settings the flags ask for, inside a batch; the grid goes back to its top-left
  // position in every case. True when the store knows at least one column of the list.
  bool ChargerColonnes(struct IPersistanceColonnes* APersistance, uint8_t AFlags);
  // Runs the registered column chooser; True when the user validated (the columns then follow
  // the chosen order and visibility, ANombreCumuls the chosen count). False without a chooser.
  bool PersonnaliserColonnes(const std::vector<String>& AColonnesFixes, const std::vector<String>& AColonnesCachees,
                             const std::vector<String>& AColonnesAvecPalette,
                             const std::vector<String>& AColonnesCumulables, int32_t& ANombreCumuls,
                             int32_t ADefinitionCumul, IDecorateurChoixColonne* ADecorateur,
                             bool AAvecLargeursParDefaut);
  // The key button: the owner's OnBoutonCleClick, else the chooser when one is registered.
  void BoutonCleClick();
  // The chooser's button of default widths.
  void LargeursParDefautChoixColonnes();
  void SetNombreCumuls(int AValeur) { FNombreCumuls = AValeur; }
  int32_t NombreCumulsListe() const override { return FNombreCumuls; }
  int32_t NiveauCourantListe() const override { return FNiveauCourant; }
  String NomColonneTriListe(int32_t ACle) const override { return GetNomColonneTri(ACle); }
  TActionPersoColonneEvent OnActionPersoColonne;
  // ==== Column settings and personalisation (end)
  // ==== selection lists: the check column (begin)
  // The first grid column holds the rows' check boxes: it neither moves, takes another column's
  // place nor changes width by the mouse.
  bool AvecColonneCoche() const { return FAvecColonneCoche; }
  void SetAvecColonneCoche(bool AValeur) { FAvecColonneCoche = AValeur; }

 private:
  bool FAvecColonneCoche = false;

 public:
  // ==== selection lists: the check column (end)
  // The grid row whose titles carry the sort arrows: the last title row, above the creation row.
  int LigneTitreTri() const;
  // A column was hidden: the keys follow.
  void RafraichirTris() override { ValiderTris(); }

  // ---- Data side
  // Binds the list to its data (nil unbinds): with one, the table viewer's button shows exactly
  // when the developers' structure spy is on; the sort popup is rebuilt.
  void SetInterfaceur(IInterfaceurListe* AInterfaceur);
  IInterfaceurListe* GetInterfaceur() const { return FInterfaceur.get(); }

  // ==== Selection and keyboard ====
  // The grid's selection under the panel's name.
  void RestaurerSelection() { FListe->RestaurerSelection(); }
  void MemoriserSelection() { FListe->MemoriserSelection(); }
  void RendreSelectionVisible() { FListe->RendreSelectionVisible(); }
  void ViderSelection() { FListe->ViderSelection(); }
  void ToutSelectionner() { FListe->ToutSelectionner(); }
  void DemanderSuppression() { FListe->DemanderSuppression(); }
  // The selection by article keys (ISelectionManager), answered by the grid.
  RefPtr<ISelectionManager> GestionnaireSelection() { return FListe->GestionnaireSelection(); }
  void SelectionnerParCle(uint32_t AValeur);
  void SelectionnerLignesDeCle(std::span<const uint32_t> ACle);
  void SelectionnerParCles(std::span<const uint32_t> ACle);
  void SelectionnerLignesDeCles(std::span<const std::vector<uint32_t>> ACles);
  uint32_t CleSelectionnee();
  std::vector<uint32_t> ClesSelectionnees();
  std::vector<uint32_t> ClesCompletesSelectionnee();
  std::vector<std::vector<uint32_t>> ClesCompletesSelectionnees();
  void MemoriserSelectionParCles();
  void RestaurerSelectionParCles();
  // The article of a grid row through the data side's display order.
  bool NumeroArticleDeLigne(int32_t ALigne, uint32_t& ANumero) override;
  // The grid's questions on selection and keys.
  TypeCellSelectKind GenreSelectionCellule(int32_t ACol, int32_t ARow) override;
  void ToucheGrille(uint16_t& AKey, forms::TShiftState AShift) override;
  void ClicGrille() override { Click(); }
  // The owner's search first (SurParseur, unless the libraries force the built-in one), then the
  // built-in matcher over the column of sort key 1 when the libraries allow it.
  int32_t RechercherSaisie(const String& ATexte, int32_t ALigneDepart, int32_t& AMode, int32_t& AColonne) override;
  // The search box over the rows searched, with the typed text in a label beside the selected row.
  void PeindreRechercheSaisie(forms::TCanvas& ACanvas, const String& ATexte, int32_t APremiere, int32_t ADerniere,
                              int32_t AMode) override;
  // Whether the built-in type-ahead search may run in this list.
  bool ParseurAutomatiqueAutorise() const { return FParseurAutomatiqueAutorise; }
  void SetParseurAutomatiqueAutorise(bool AValeur) { FParseurAutomatiqueAutorise = AValeur; }
  // How the built-in matcher answered the last typed text.
  const TMatchParse& ResultatRechercheSaisie() const { return FResultatRechercheSaisie; }
  // ==== end of selection and keyboard ====

  // ---- Events. Those named as a question of the grid the panel answers
  // itself (IListeParente) carry "Evt": the row cursor first.
  TNotifyListeEvent EvtSurSauverPointeurs;
  TRequeteEvent EvtSurAccederAuPremier;
  TRequeteEvent EvtSurAvancer;
  TNotifyListeEvent EvtSurRestaurerPointeurs;
  // ---- Events: notifications
  TSelectCellEvent OnSelectCell;
  TOstraDrawCellEvent EvtOnDrawCell;
  TTopLeftEvent OnPreTopLeftChanged;
  TNotifyListeEvent OnTopLeftChanged;
  TNotifyListeEvent OnRowCountChanging;
  TCountEvent OnRowCountChanged;
  TNotifyListeEvent OnRowHeightsChanged;
  TDeploiementEvent SurDeploiement;
  TFlechesEvent SurUpdateEtatBoutonsFleches;
  TNotifyEventTag OnBoutonFlecheClick;
  TNotifyListeEvent SurAfficherInfos;
  TNotifyListeEvent OnBoutonCleClick;
  TNotifyListeEvent OnBoutonCrayonClick;
  TNotifyListeEvent OnBoutonPoubelleClick;
  TNotifyListeEvent OnBoutonPlusClick;
  TNotifyListeEvent OnBoutonCSVClick;
  TNotifyListeEvent OnBoutonImportClick;
  TNotifyListeEvent OnBoutonDeploiementClick;
  TNotifyListeEvent OnBoutonStatClick;
  TNotifyListeEvent OnBoutonNiveauClick;
  TNotifyListeEvent OnBoutonFamillesClick;
  TOnCalcColWidth OnCalcColWidth;
  TNotifyListeEvent OnColWidthsChanged;
  TSizeEvent EvtSurTailleColonneChangee;
  TMovedEvent OnColumnMoved;
  TTriAutoriseEvent SurAutoriserTri;
  TTrisChangesEvent SurTrierColonnes;
  TNotifyListeEvent SurSuppression;
  TNotifyListeEvent SurSelection;
  TRequeteEvent SurRequeteSelection;
  TNotifyListeEvent SurRequeteSelectionBloc;
  TRequeteEvent SurRequeteCreation;
  TRequeteEvent SurRequeteModification;
  TRequeteEvent SurRequeteSuppression;
  TRequeteEvent SurRequeteDeplacement;
  TCreationEvent SurCreation;
  TNotifyListeEvent SurModification;
  TOstraContinuerEditionProc SurContinuerEdition;
  TOstraTerminerEditionProc SurTerminerEdition;
  TOstraTerminerCreationProc SurTerminerCreation;
  TAutoriserMoveEvent SurAutoriserDeplacementColonne;
  TAutoriserSizeEvent SurAutoriserChangerTailleColonne;
  TParseurEvent SurParseur;
  TChaineEvent OnHintTitre;
  TSurAccederHintEvent SurAccederHint;
  TSurForcerHintEvent SurForcerHint;
  TProcBoutonClick OnBoutonCumulClick;
  TFuncBoutonHint OnBoutonCumulHint;
  TMovedEvent OnRowMoved;
  forms::TMouseEvent OnBeforeMouseDown;
  TDragCreateEvent OnDragCreate;
  TDragInfosEvent OnDragInfos;
  TDropInfosEvent OnDropInfos;
  TChaineEvent OnDragTitle;
  // ==== grid/panel: the bars' scroll events, for what an owner keeps over the cells
  // (NVSkinListeDefilementBarres.cpp)
  // A gesture of one of the bars is about to move the grid (each line, page or thumb step).
  TNotifyListeEvent OnBeforeScroll;
  // The mouse button released on one of the bars' scroll bars: the scroll they ran is over (once per release).
  TNotifyListeEvent OnScrollBarMouseUp;
  // What the bars tell: a gesture before it moves the grid, then the end of their scroll.
  void AvantDefilementBarre();
  void FinDefilementBarre();
  // ==== end of grid/panel bars' scroll events

  // ---- IListeParente: the grid's questions, answered by the events
  void SurSauverPointeurs() override;
  bool SurAccederAuPremier(const TListCoord& ACellule) override;
  bool SurAvancer(const TListCoord& ACellule) override;
  void SurRestaurerPointeurs() override;
  void OnDrawCell(int32_t ACol, int32_t ARow, forms::TRect& ARect, TListOstraDrawState AState) override;
  bool SelectCell(int32_t ACol, int32_t ARow) override;
  void PreTopLeftChanged(const TListCoord& AAncien, const TListCoord& ANouveau) override;
  void TopLeftChanged() override;
  void RowCountChanging() override;
  void RowCountChanged() override;
  void RowHeightsChanged() override;
  bool AscenseurVerticalActif() const override;
  // At the start of every painting of the whole grid (its selection colour set).
  void RafraichirLibellesBarres() override { AfficherInfos(); }
  void SurTailleColonneChangee(int32_t ANumero) override;
  void LargeursColonnesChangees() override;
  void SurColonneDeplacee(int32_t ADe, int32_t AVers) override;

  // The skinned panel's report with the grid's merged in, then the sort keys and the items of the popup menu.
  TypeDicoDebug* GetInfosDebug() override;

  void Invalidate() override;
  // The bars follow the system's scroll bars at the new density, then the panel is laid out again.
  void ChangeScale(int M, int D, bool AIsDpiChange) override;

  // ==== Grouping rows, copy and measuring (NVSkinListeCopie.cpp)
  // OnIndexationLigne: asked for each cell of a copied data row (data row from 0).
  using TIndexationLigneEvent =
      TDelegate<void(TObject* sender, int32_t col, int32_t row, TypeIndexation& type, String& texte)>;
  TIndexationLigneEvent OnIndexationLigne;
  // The command of the export button and of its menu's levels: the whole list (-1) or one level's rows.
  void CopierListeCSV(int32_t ANiveau);
  // The command of the menu's selection entry and of the copy keys.
  void CopierCSV(bool ASelectionSeule);
  // The text of GestionExportCSVMultiListes to the clipboard, when it is set.
  bool CopierMultiListesCSV();
  // The levels the export menu offers: those of the first column's collected cells, each once, in order.
  std::vector<int32_t> NiveauxExport();
  // The smallest and the largest of those levels (the first column's cells collected again); false without any.
  bool BornesNiveauxExport(int32_t& AMin, int32_t& AMax);
  IToast* ToastListe() const { return FToastListe.get(); }
  IInterfaceurListe* InterfaceurListe() const override { return FInterfaceur.get(); }
  // The grid's interfaceur is the panel's: bound, rebound or unbound when its table goes.
  void InterfaceurChange() override;
  int32_t NombreNiveauxListe() const override { return FNombreNiveaux; }
  void RafraichirBoutonsListe() override { MettreAJourEtatBoutons(); }
  void DeploiementTermine(bool ADeployer) override { NotifierDeploiement(ADeployer); }
  void IndexationLigne(int32_t ACol, int32_t ALigne, int32_t& AType, String& ATexte) override;
  bool AccederHint(int32_t AColonne, int32_t ALigne, const String& ANomCol, String& ATexte) override;
  void AfficherToast(const String& AMessage) override;
  bool MasquerToast() override;
  void CalculerLargeurColonne(int32_t ACol, int32_t& ALargeur, bool& AAccepte) override;
  int32_t LargeurDisponibleColonnes() const override { return Width() - LargeurHorsColonnes(); }
  bool AvecClicBoutonCumul() const override { return static_cast<bool>(OnBoutonCumulClick); }
  void BoutonCumulClic(uint32_t ANumero, TypeBoutonCumul ABouton, const forms::TRect& ARect) override {
    OnBoutonCumulClick(this, ANumero, ABouton, ARect);
  }
  // Set: the copies of the whole list take its text instead (several lists copied as one).
  RefPtr<IGestionExportCSVMultiListes> GestionExportCSVMultiListes;
  bool ExportCSVMultiListes() const override { return static_cast<bool>(GestionExportCSVMultiListes); }
  bool HintBoutonCumul(uint32_t ANumero, TypeBoutonCumul ABouton, String& ATexte) override {
    if (!OnBoutonCumulHint) return false;
    ATexte = OnBoutonCumulHint(ANumero, ABouton);
    return true;
  }
  // ==== End of grouping rows, copy and measuring

 protected:
  void CreateWnd() override;
  void Resize() override;
  // The background, the free zone and the frame around the grid and the bars.
  void Paint() override;
  // The natural width of a column: the answer of OnCalcColWidth when it
  // accepts, else the column's width.
  virtual int LargeurNaturelleColonne(int ACol);

 private:
  TNorvaneListe* FListe = nullptr;
  TNVAscenseurVListe* FAscenseurV = nullptr;
  TNVAscenseurHListe* FAscenseurH = nullptr;
  std::unique_ptr<TInfosLibelle> FLibelleExtraction;
  std::unique_ptr<TInfosLibelle> FLibelleSelection;
  std::unique_ptr<TInfosZoneLibre> FZoneLibre;
  int FLargeurAscenseurV = 0;
  int FHauteurAscenseurH = 0;
  int FHauteurZoneLibre = 0;
  bool FEnMiseAJour = true;
  uint8_t FChangementsEnAttente = 0;
  bool FAvecCadre = true;
  bool FCellulesFixesARedessiner = false;
  bool FModeTableur = false;
  forms::TCursor FHintCursor = forms::crDefault;
  forms::TCursor FNormalCursor = forms::crDefault;
  bool FShowHintTitre = false;
  int FNombreNiveaux = 0;
  int FNiveauCourant = 0;
  int FNombreCumuls = 0;
  std::vector<int32_t> FPoidsColonnes;
  String FLibelleCreationLong;
  String FLibelleCreationCourt;
  TNVPopupMenu* FPopupMenu = nullptr;
  RefPtr<TMenuContextuel> FMenuContextuel;
  int FNombreTris = 0;
  int32_t FColonneDeTri = 0;
  std::unique_ptr<TCurseurTri> FCurseursTri[2];
  TNVPopupMenu* FMenuTri = nullptr;
  RefPtr<IInterfaceurListe> FInterfaceur;
  // ==== Selection and keyboard ====
  bool FParseurAutomatiqueAutorise = true;
  TMatchParse FResultatRechercheSaisie;
  // The searched column's cells while a type-ahead search lasts, and their kind.
  std::vector<TypeInfosCell> FCellulesRecherche;
  TypeDrawCell FGenreCellulesRecherche = dwDefault;
  bool PlageRechercheGroupee(int32_t ALigneDepart, int32_t AColonne, int32_t& APremiere, int32_t& ADerniere);
  // ==== end of selection and keyboard ====
  // ==== Copy: the toast of the copies, made on first use.
  RefPtr<IToast> FToastListe;
  // ==== End of copy
  // The arrows of the sort keys in a title cell of the last title row.
  void PeindreIndicateursTri(int32_t ACol, int32_t ARow, const forms::TRect& ARect);
  // The articles of the data rows in display order (empty without data side).
  std::vector<uint32_t> ArticlesAffiches() const;

 public:
  // ==== Paint spy, table viewer and parametrable list (NVSkinListeEspion.cpp, NVSkinListeVisuTable.cpp)
  // The developer commands are the grid's.
  TDbgCommandList* GetCommandesDebug() override;
  void ExporterPourEspion() override;
  bool VisuTableAffOuverte() const override { return FVisuTableAff != nullptr; }
  forms::TCursor CurseurHintListe() const override { return FHintCursor; }
  forms::TCursor CurseurNormalListe() const override { return FNormalCursor; }
  // The developer's table viewer of the bound display table: opened (or brought to the front), closed.
  void OuvrirVisuTableAff();
  void FermerVisuTableAff();
  IFicheVisuTableAff* VisuTableAff() const { return FVisuTableAff.get(); }
  // The viewer asks for an article: its row alone is selected and shown; whether there is one.
  bool SelectionnerArticleVisuTable(uint32_t ANumero);
  // The selection changed: the open viewer is told the article of the first selected row.
  void SignalerSelectionVisuTable();
  // Records in the grid the print layout list that hosts this list.
  void SetListeParametrable(TNVSkinListeParametrable* AListe);

 private:
  void VisuTableAffFermee(TObject* ASender, forms::TCloseAction& AAction);
  RefPtr<IFicheVisuTableAff> FVisuTableAff;
  RefPtr<THandlerEventFicheVisuTableAff> FHandlerVisuTable;
  bool FOptionVisuTableAff = true;
  // ==== End of paint spy, table viewer and parametrable list
  // ==== Spreadsheet mode and panel input (begin) (NVSkinListeTableur.cpp, NVSkinListeSaisie.cpp) ====
 public:
  // The mode is on exactly while the statistics form is open: the form opens with it and closes it.
  void OuvrirStatistiques();
  void FermerStatistiques(TObject* ASender);
  // The developer entry of the export menu: opens or closes.
  void BasculerModeTableur(TObject* ASender);
  // The grid selects rectangles of cells, multi-selection and fixed columns included; its options
  // come back unchanged when the mode ends.
  void ActiverModeTableur();
  void DesactiverModeTableur();
  void EffacerStatsColonnes();
  void ReinitialiserStatistiques();
  // A selection is being made: the statistics wait.
  void DebutSelectionTableur();
  void TransmettreStatistiques() override;
  // Size changes and Shift with a moving key (the grid's selecting state).
  void RafraichirTableur() override;
  // The row numbers left of the grid and the column letters above it, on the panel's canvas.
  void PeindreEntetesTableur();
  void PeindreSurcouchesTableur() override { PeindreEntetesTableur(); }
  // The hover and the drag over the headers (panel coordinates); whether it was handled.
  bool SurvolEntetesTableur(forms::TShiftState AShift, int X, int Y);
  // A left press on the headers; whether it was one.
  bool CliquerEntetesTableur(forms::TShiftState AShift, int X, int Y);
  bool EstDansCoinTableur(int X, int Y);
  // The labels: the data row number of a grid row, the letters of a grid column (fixed ones counted).
  String LibelleLigneTableur(int32_t ARow) const;
  static String LibelleColonneTableur(int32_t ACol);
  // The name of a grid cell as the statistics show it ("B1": column 1, first data row).
  static String NomCelluleListe(const TNorvaneListe& AListe, const TListCoord& APos);
  // The nine names of the grouping levels: "Niveau 1" to "Niveau 9", replaced by the level buttons' hints.
  std::vector<String> NomsNiveauxListe();
  const TListCoord& AncreTableur() const { return FAncreTableur; }
  const TListCoord& CelluleFixeSurvolee() const { return FCelluleFixeSurvolee; }
  TListOptions OptionsAvantTableur() const { return FOptionsAvantTableur; }
  TOstraOptions OstraOptionsAvantTableur() const { return FOstraOptionsAvantTableur; }
  // The cells last handed to the statistics (purpose iceStat, in the selection's order).
  const std::vector<TypeInfosCell>& CellulesStatistiques() const { return FCellulesStatistiques; }

  // ---- Panel input: the grid's keys, the list's shortcuts, the file-drop target
  void TraiterToucheEnfoncee(uint16_t& AKey, forms::TShiftState AShift);
  void TraiterRaccourci(uint16_t& AKey, forms::TShiftState AShift) override;
  const forms::TRect& RectCibleFichiers() const { return FRectCibleFichiers; }
  bool SurFileDragEnter(forms::TShiftState AShift, forms::TPoint AMousePos, TDragCursor& ACursor) override;
  bool SurFileDrop(forms::TShiftState AShift, forms::TPoint AMousePos, TDragCursor& ACursor) override;
  bool SurFileDragOver(forms::TShiftState AShift, forms::TPoint AMousePos, TDragCursor& ACursor,
                       bool& AAfficherZone) override;
  bool SurFileDragLeave() override;
  void Dispatch(forms::TMessage& AMessage) override;

 protected:
  void MouseDown(forms::TMouseButton AButton, forms::TShiftState AShift, int X, int Y) override;
  void MouseMove(forms::TShiftState AShift, int X, int Y) override;
  void MouseUp(forms::TMouseButton AButton, forms::TShiftState AShift, int X, int Y) override;
  bool DoMouseWheelDown(forms::TShiftState AShift, forms::TPoint AMousePos) override;
  bool DoMouseWheelUp(forms::TShiftState AShift, forms::TPoint AMousePos) override;

  // ==== Drawn controls in the fixed cells (grid/panel/NVSkinListeControlesFixes.cpp) ====
 public:
  // The drawn control placed in the fixed bottom rows or right columns under a point of the panel:
  // visible ones, enabled ones only unless AInclureInactifs.
  TDrawControl* ControleDessineEnPoint(int X, int Y, bool AInclureInactifs);
  TDrawControl* ControleSurvole() const { return FControleSurvole; }

 private:
  TDrawControl* FControleSurvole = nullptr;
  // Where the control's surface lies in the panel; its kind.
  forms::TPoint OrigineControleFixe(const TDrawControl* AControle, TypeDrawCtrlKind* AGenre = nullptr) const;
  bool PresseControleFixe(forms::TShiftState AShift, int X, int Y);
  bool SurvolControleFixe(int X, int Y);
  void RelacheControleFixe(int X, int Y);
  bool HintControleFixe(forms::THintInfo& AHint);
  // The fixed cells drawn again from their image, which puts out a lit control.
  void RedessinerCellulesFixes();
  // ==== Drawn controls in the fixed cells (end) ====

 private:
  // The target rectangle of files dragged over a point of the panel (empty: none).
  forms::TRect CibleFichiersEn(forms::TPoint APoint);
  void SelectionnerLigneTableur(int32_t ALigne, forms::TShiftState AShift);
  TListOptions FOptionsAvantTableur;
  TOstraOptions FOstraOptionsAvantTableur;
  TListCoord FAncreTableur{-1, -1};
  TListCoord FCelluleFixeSurvolee{-1, -1};
  std::vector<TypeInfosCell> FCellulesStatistiques;
  forms::TRect FRectCibleFichiers{};
  // ---- Statistics form and source of the spreadsheet mode (w2-panel)
 public:
  IFicheStats* FicheStats() const { return FFicheStats.get(); }
  IDataSourceListe* SourceStats() const { return FSourceStats.get(); }

 private:
  void FicheStatsFermee(TObject* ASender, forms::TCloseAction& AAction);
  RefPtr<IFicheStats> FFicheStats;
  RefPtr<IDataSourceListe> FSourceStats;

  // ---- The fixed bottom rows in the copy and the measuring (w2-panel, NVSkinListeCopie.cpp)
 public:
  bool AvecLignesBas() const override { return !FLignesBas.empty(); }
  void AjouterLignesBasCSV(ICanevasEnregistrement& ACanevas, std::vector<String>& ALignes) override;
  int LargeurLignesBasColonne(ICanevasEnregistrement& ACanevas, int ACol) override;

 protected:
  // The hint of the panel's own surface: the grid's hint zones, then the bottom cell under the mouse.
  void HintSurfacePanneau(forms::TMessage& AMessage);

 private:
  // ==== Spreadsheet mode and panel input (end) ====
  // ==== In-list search and fixed bottom rows (NVSkinListeRecherche.cpp, NVSkinListeLignesBas.cpp)
 public:
  // The search edit of the panel (NVSkinListeRecherche.cpp).
  class TListeSmartSearch;
  // A data row's height when the search opened: by article when the data side gives one per row.
  struct TypeRowHeight {
    uint32_t Numero = 0;
    int32_t Height = 0;
  };
  // Opens and shows the search: the bars' buttons disabled, the edit focused.
  void AfficherRecherche();
  // Prepares the search (the rows' texts, the saved heights and selection); false when there is
  // nothing to search.
  bool OuvrirRecherche();
  // Closes the search and shows every row again; AReselectionner brings back the earlier selection.
  void FermerRecherche(bool AReselectionner);
  // The same text searched again over the rows as they are now.
  void RelancerRecherche();
  void RelancerRechercheUneFois();
  // The saved heights by position; with AAvecLigneCreation, the creation row's too.
  void RestaurerHauteurs(bool AAvecLigneCreation);
  // The edit's results: the rows that match, and the grouping rows above them, stay.
  void AppliquerResultats(const String& ATexte, const TSearchResults& AResultats);
  void PlacerRecherche();
  bool RechercheAffichee() const;
  // Enables the relaunch button while the search shows a text.
  void ActiverRelance();
  bool RechercheVisible() const override { return RechercheAffichee(); }
  String TexteRecherche() const override;
  void RelancerOuFermerRecherche(bool ARelancer, bool AGarderLignes) override;
  TNVSkinPanel* PanneauRecherche() const { return FPanneauRecherche; }
  TNVSmartSearch* EditRecherche() const;
  TNVFlatBoutonImage* BoutonRelance() const { return FBoutonRelance; }
  const std::vector<TypeRowHeight>& HauteursAvantRecherche() const { return FHauteursAvantRecherche; }
  const std::vector<int32_t>& SelectionAvantRecherche() const { return FSelectionAvantRecherche; }

  // One cell of a bottom row: its content and, on the cell after the merged ones, the title
  // cell's content, in the panel's client coordinates after painting (empty: not shown).
  struct TypeFixedCell {
    forms::TRect Rect;
    forms::TRect TitleRect;
  };
  // A fixed row under the grid (NVSkinListeLignesBas.cpp); one cell per grid column.
  class TypeFixedBottomRow {
   public:
    explicit TypeFixedBottomRow(TNVCustomSkinListe* ASkinListe);
    // The grid's default height while none was set, else its own; both at the zoom and density.
    int RowHeight() const;
    // Then the panel is laid out.
    void SetRowHeight(int AValeur);
    bool DefaultRowHeight() const { return FDefaultRowHeight; }
    std::vector<TypeFixedCell> Cells;

   private:
    friend class TNVCustomSkinListe;
    TNorvaneListe* FNorvaneListe;
    TNVCustomSkinListe* FSkinListe;
    int FRowHeight = 0;
    bool FDefaultRowHeight = true;
  };
  // Rows appended or the last ones removed; then the export button, the cells and the layout.
  void SetNombreLignesBas(int ANombre);
  int NombreLignesBas() const { return static_cast<int>(FLignesBas.size()); }
  TypeFixedBottomRow* LigneBas(int AIndex) const;
  int NombreColonnesTitreBas() const { return FNombreColonnesTitreBas; }
  // The leading columns merged into each bottom row's title cell; then the layout.
  void SetNombreColonnesTitreBas(int ANombre);
  int HauteurLignesBas() const;
  // Every row gets exactly ColCount cells; then the layout.
  void AjusterCellulesLignesBas();
  // Every bottom row keeps one cell per column of the grid.
  void ColCountChanged() override {
    if (!FLignesBas.empty()) AjusterCellulesLignesBas();
  }
  // The rows of default height follow the grid's DefaultRowHeight.
  void AppliquerHauteurParDefautLignesBas();
  // Where the bottom rows' bitmap is drawn on the panel.
  forms::TPoint OrigineLignesBas() const;
  // The column of the bottom cell at APoint (panel coordinates) and its coordinate (column from the
  // title cell, row); nil and (-1, -1) when none.
  TAbstractInfoColonneBase* CelluleLigneBasEnPoint(const forms::TPoint& APoint, TListCoord& ACoord);
  // Paints the bottom rows into their bitmap (the cells' rectangles with them).
  void PeindreLignesBas();
  // The bottom rows' bitmap (nil before the first painting).
  forms::TBitmap* BitmapLignesBas() const { return FBitmapLignesBas.get(); }
  // The mouse over the bottom rows: the column's cursor on entering a cell, double click, hint.
  void SourisLignesBas(int X, int Y);
  bool DoubleClicLignesBas(int X, int Y);
  String HintLignesBas(int X, int Y);

 private:
  TNVSkinPanel* FPanneauRecherche = nullptr;
  TNVFlatBoutonImage* FBoutonRelance = nullptr;
  TListeSmartSearch* FEditRecherche = nullptr;
  std::vector<TypeRowHeight> FHauteursAvantRecherche;
  std::vector<int32_t> FSelectionAvantRecherche;
  int FHauteurLigneCreationAvantRecherche = 0;
  int FLargeurMaxRecherche = 0;
  // A relaunch under way (the rows' walk lets the peer's changes in), and one asked for meanwhile.
  bool FRelanceEnCours = false;
  bool FRelanceDemandee = false;
  // In-list search speed: per data row, the row of its nearest shown
  // grouping row (-1: none), taken when the search opens; empty when the
  // rows could not be matched to articles (the ancestors are then asked of
  // the data at each search).
  std::vector<int32_t> FParentsRecherche;
  std::vector<std::unique_ptr<TypeFixedBottomRow>> FLignesBas;
  int FNombreColonnesTitreBas = 0;
  std::shared_ptr<forms::TBitmap> FBitmapLignesBas;
  std::shared_ptr<forms::TBitmap> FBitmapColonnesDroite;
  void CreerRecherche();
  // After a sort: the saved heights follow their articles to the new display order.
  void ReordonnerHauteursRecherche(const std::vector<uint32_t>& AArticles);
  void SurRechercheFaite(TNVSmartSearch* ASender, StringView AText, const TSearchResults& AResultats);
  void SurResultatChoisi(TObject* ASender);
  void SurBoutonRecherche(TObject* ASender);
  void SurTouchesRecherche(TObject* ASender, char16_t& AKey);
  void SurPerteFocusRecherche(TObject* ASender);
  void SurBoutonRelance(TObject* ASender);
  bool SurfacesDrawControl(TypeDrawCtrlKind AGenre, forms::TCanvas*& ACanvas, forms::TCanvas*& ACanvasEcran,
                           forms::TWinControl*& AProprietaire);
  // ==== End of in-list search and fixed bottom rows
};

// The published face that forms place and configure; no behaviour of its own.
class TNVSkinListe : public TNVCustomSkinListe {
  NV_OBJET(TNVSkinListe, TNVCustomSkinListe);

 public:
  explicit TNVSkinListe(TComponent* AOwner) : TNVCustomSkinListe(AOwner) {}
};
