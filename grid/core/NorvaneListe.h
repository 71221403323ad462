// TNorvaneListe: the grid engine of every list. It stores no rows: while it
// paints it walks its owner's rows through the row cursor of IListeParente
// (save, first, one advance per following row, restore), and cells without
// column objects are painted by the owner. This unit holds its structure and
// layout (draw information, points and cells, cell rectangles, the largest
// top-left, size changes, DPI scaling and the font zoom), its dimensions,
// its scrolling and timers, and its painting loop into an off-screen bitmap.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "drawing/glyphs/NVArdelFontCombinaisons.h"
#include "controls/waiting/NVDragControlNorvane.h"
#include "foundation/containers/GenericsEnsemble.h"
#include "grid/core/ColonneAffichage.h"
#include "grid/core/InterfaceurListe.h"
#include "grid/core/ListeParente.h"
#include "grid/core/TypeInfoColonne.h"
#include "grid/core/TypesListeNorvane.h"
#include "platform/forms/controls/Panel.h"
#include "platform/forms/core/WinControl.h"
#include "platform/forms/graphics/Canvas.h"

class ICanevasEnregistrement;
class IPeintreCellules;
class TDragControlNorvane;
class TDrawControl;
class TypeInfosCell;
class TDrawButton;
class TAbstractAutoCloseListBox;
struct IDrawControlManager;
class THtmlDocument;
class THtmlContent;
class THtmlInLine;  // HTML input elements and node events of cells
class TSaisiesHtml;
// ==== Paint spy, debug report and cell inspector (forward declarations)
struct TCtrlColors;
struct TDbgCommand;
class TDbgCommandList;
class TypeDicoDebug;
class TNVSkinListeParametrable;
// ==== End of paint spy, debug report and cell inspector (forward declarations)
namespace forms {
class TBitmap;
class TCanvas;
class TPopupMenu;
}  // namespace forms

// What the mouse is doing.
NV_ENUM(TListGridState, gsNormal, gsRowSizing, gsColSizing, gsRowMoving, gsColMoving, gsSelecting);

// The draw information, computed afresh by every layout, paint and hit test.
struct TListDrawInfo {
  int32_t VertLineWidth = 0;
  int32_t HorzLineWidth = 0;
  int32_t FixedBoundaryX = 0;
  int32_t FixedBoundaryY = 0;
  int32_t GridBoundaryX = 0;
  int32_t GridBoundaryY = 0;
  int32_t RightAreaLeft = 0;
  int32_t RightAreaBottom = 0;
  int32_t GridExtentY = 0;
  int32_t GridExtentX = 0;
  int32_t LastFullVisibleCol = 0;
  int32_t LastFullVisibleRow = 0;
  int32_t LastVisibleCol = 0;
  int32_t FullVisBoundaryX = 0;
  int32_t FullVisBoundaryY = 0;
};

class TNorvaneListe : public forms::TCustomControl {
  NV_OBJET(TNorvaneListe, forms::TCustomControl);

 public:
  // The grid's window timers.
  static constexpr UINT_PTR kTimerSurvol = 1;
  static constexpr UINT_PTR kTimerClignotement = 2;
  static constexpr UINT_PTR kTimerDefilementGlisser = 3;
  static constexpr UINT_PTR kTimerRechercheSaisie = 4;
  static constexpr UINT_PTR kTimerToastCopie = 5;

  // The owner (the list panel) answers the grid's questions; it may be nil.
  TNorvaneListe(TComponent* owner, IListeParente* parente);
  explicit TNorvaneListe(TComponent* owner) : TNorvaneListe(owner, nullptr) {}
  ~TNorvaneListe() override;

  IListeParente* ListeParente() const { return FParente; }
  void SetListeParente(IListeParente* parente) { FParente = parente; }

  // ---- Own virtual operations
  virtual void ChangerTaillePolice(int delta);
  virtual bool SelectCell(int col, int row);
  virtual void TopLeftChanged();
  virtual void RowCountChanging();
  virtual void RowCountChanged();
  virtual void PreTopLeftChanged(const TListCoord& ancien, const TListCoord& nouveau);
  virtual bool EditionPossible();
  virtual bool AutoriserAction() { return true; }
  virtual void RowHeightsChanged();
  virtual void ApresPeinture() { PeindreCadreEdition(); }

  // ---- Layout
  void CalcDrawInfo(TListDrawInfo& info);
  void CalcDrawInfoXY(TListDrawInfo& info, int w, int h);
  void CalcFixedInfo(TListDrawInfo& info, int w);
  TListCoord CalcCoordFromPoint(int x, int y, const TListDrawInfo& info);
  TListCoord MouseCoord(int x, int y);
  void BoxRect(forms::TRect gridRect, forms::TRect& screenRect, bool includeLine, bool visible);
  forms::TRect CellRect(int col, int row, bool visible);
  forms::TRect CellRectEcran(int col, int row, bool visible);
  TListCoord CalcMaxTopLeft(const TListCoord& coord, const TListDrawInfo& info);
  // CalcMaxTopLeft of the last cell with a fresh draw information.
  TListCoord MaxTopLeft();
  TListCoord CalcPageExtents(const TListDrawInfo& info);
  int LargeurGrille(const TListDrawInfo& info);
  void ChangeSize(int newColCount, int newRowCount, bool reselectionner);

  // ---- Dimensions
  int GetColWidths(int col) const;
  int GetRowHeights(int row) const;
  bool AutoHauteursTitre() const;
  void SetColWidths(int col, int width);
  void SetRowHeights(int row, int height);
  void SetDefaultColWidth(int value);
  void SetDefaultRowHeight(int value);
  void SetDefaultMinColWidth(int value);
  void SetColCount(int value);
  void SetRowCount(int value);
  void SetFixedCols(int value);
  void SetFixedRows(int value);
  void SetGridLineWidth(int value);
  void SetCouleurLigneCreation(forms::TColor value);
  void SetOptions(const TListOptions& value);
  void SetOstraOptions(const TOstraOptions& value);
  void SetLeftCol(int value);
  void SetTopRow(int value);
  void InitialiserLignes(int nombre, int mode, int ligne);
  int HauteurAvecMarges(int hauteur);
  int HauteurLigneTexte(int largeur, const String& texte);
  // The row height an HTML text needs at a width (at least DefaultRowHeight),
  // and whether it is shown whole there.
  bool MesurerHtml(int largeur, const String& html, int& hauteur);
  int HauteurLigneHtml(int largeur, const String& html);
  // The zoom alone, and a 96 PPI size at the screen's density then zoomed.
  int EchelleZoom(int v) const;
  int Echelle(int v) const;
  // The sizes of a cell's pictures and glyphs (the cell painters and the
  // placing of drawn controls share them): the elements' row height, the
  // picture side, a glyph's margin and side by ratio.
  int HauteurLigneElements() const;
  int TailleImage() const;
  int MargeGlyphe(TypeArdelFontRatio ARatio) const;
  int TailleGlyphe(TypeArdelFontRatio ARatio) const;
  int NombreLignesTitre() const;

  int ColCount() const { return FColCount; }
  int RowCount() const { return FRowCount; }
  int FixedCols() const { return FFixedCols; }
  int FixedRows() const { return FFixedRows; }
  int DefaultColWidth() const { return FDefaultColWidth; }
  int DefaultRowHeight() const { return FDefaultRowHeight; }
  int DefaultMinColWidth() const { return FDefaultMinColWidth; }
  int GridLineWidth() const { return FGridLineWidth; }
  const TListOptions& Options() const { return FOptions; }
  const TOstraOptions& OstraOptions() const { return FOstraOptions; }
  const TEtendues& ColWidthsArray() const { return FColWidths; }
  const TEtendues& RowHeightsArray() const { return FRowHeights; }
  int HauteurTitre() const { return FHauteurTitre; }
  void SetHauteurTitre(int v) { FHauteurTitre = v; }
  int HauteurTitreGroupe() const { return FHauteurTitreGroupe; }
  void SetHauteurTitreGroupe(int v) { FHauteurTitreGroupe = v; }
  std::vector<TGroupeColonne>& GroupesColonnes() { return FGroupes; }
  // The display columns, in display order (not owned); column i of the grid is display column i.
  void SetColonnesAffichage(std::vector<IColonneAffichage*> colonnes);
  int NombreColonnesAffichage() const { return static_cast<int>(FColonnesAffichage.size()); }
  IColonneAffichage* ColonneAffichage(int col) const {
    return col >= 0 && col < NombreColonnesAffichage() ? FColonnesAffichage[static_cast<size_t>(col)] : nullptr;
  }
  int MargeCellule() const { return FMargeCellule; }

  // ---- Font and zoom
  int NiveauZoom() const { return FNiveauZoom; }
  double RatioHauteur() const { return FRatioHauteur; }
  double RatioLargeur() const { return FRatioLargeur; }
  bool ZoomAutorise() const { return FZoomAutorise; }
  void SetZoomAutorise(bool v) { FZoomAutorise = v; }
  void RetourNiveauZoom1();
  // ==== Fixed bottom rows of the panel: the height from which rows zoom by the width ratio.
  int SeuilZoom() const { return FSeuilZoom; }
  void AppliquerPolice();
  void AppliquerPoliceTitre();
  void MesurerCaractere();
  forms::TSize TailleCaractere() const { return FTailleCaractere; }
  void ChangeScale(int m, int d, bool isDpiChange) override;
  // Invalidates every windowed child too (drawn controls' windows, edits).
  void Invalidate() override;

  // ---- Scrolling and timers
  const TListCoord& TopLeft() const { return FTopLeft; }
  int LeftCol() const { return FTopLeft.X; }
  int TopRow() const { return FTopLeft.Y; }
  const TListCoord& Current() const { return FCurrent; }
  const TListCoord& Anchor() const { return FAnchor; }
  void MoveTopLeft(int left, int top);
  void TopLeftMoved(const TListCoord& ancien);
  void ScrollToCell(const TListCoord& cellule);
  void ScrollToColonne(const TListCoord& cellule);
  void Initialize();
  void MoveCurrent(int col, int row, bool moveAnchor);
  void DefinirTimer(UINT_PTR id, unsigned periode);
  void ArreterTimer(UINT_PTR id);
  bool TimerActif(UINT_PTR id) const;
  // Each key of the type-ahead search restarts timer 4: 1000 + 300 per typed character, at most five.
  void DemarrerFinRechercheSaisie(int longueurTapee);
  static unsigned PeriodeFinRechercheSaisie(int longueurTapee);
  int LongueurRechercheSaisie() const { return FLongueurRechercheSaisie; }
  TListGridState GridState() const { return FGridState; }
  // One step of the drag auto-scroll for the pointer at a client point: one
  // column and/or one row towards it when it lies in the band around the
  // scrolling area, clamped to the valid top-left positions.
  void DefilerVersPoint(const forms::TPoint& point);

  // ---- Painting
  forms::TCanvas* GetCanvasCourant();
  // The recording canvas the cells are painted into for exports (nil: none).
  void SetCanvasExport(forms::TCanvas* canvas) { FCanvasExport = canvas; }
  forms::TCanvas* CanvasExport() const { return FCanvasExport; }
  void PeindreGrille();
  // The text of one cell, painted into a recording canvas (parser mode); the
  // owner's cursor is given back however it ends. False without a recording canvas.
  bool TexteCellule(const TListCoord& cellule, String& texte);
  // The creation row's captions (long, and short when the long does not fit) and its first column.
  void SetLibellesCreation(const String& long_, const String& court);
  void SetPremiereColonneCreation(int colonne) { FPremiereColonneCreation = colonne; }
  forms::TBitmap& BitmapHorsEcran() { return *FBitmap; }
  bool PeintureEnCours() const { return FPeintureEnCours; }
  bool EditionEnCours() const { return FEditionEnCours; }
  int ReentreesPeinture() const { return FReentreesPeinture; }
  bool PeintureSuspendue() const { return FPeintureSuspendue; }
  void SetPeintureSuspendue(bool v) { FPeintureSuspendue = v; }
  uint8_t AlternanceLigne() const { return FAlternanceLigne; }
  bool ColonneSpeciale() const { return FColonneSpeciale; }
  void SetColonneSpeciale(bool v) { FColonneSpeciale = v; }
  bool VoileInactif() const { return FVoileInactif; }
  void SetVoileInactif(bool v) { FVoileInactif = v; }
  TEtapePeintureEvent SurEtapePeinture;
  void DefinirRectanglesClignotants(const std::vector<forms::TRect>& rects);
  const std::vector<forms::TRect>& RectanglesClignotants() const { return FRectanglesClignotants; }
  int PasClignotement() const { return FPasClignotement; }
  int LongueurTiret() const { return FLongueurTiret; }
  TypeEnsemble<uint32_t>& EnsembleSelection() { return FEnsembleSelection; }
  // The painter of the cells, made on first use by the registered maker (nil without one).
  IPeintreCellules* PeintreCellules();
  // The document the HTML cells and measures lay out, made on first use.
  THtmlDocument& DocumentHtmlCommun();
  // A document laid out as the cells lay it: no margin, the cell font as its default, tiny line
  // spacing, the list's density.
  void PreparerDocumentHtml(THtmlDocument& ADoc);
  // The shared document holding that text, prepared.
  void SetHtmlCommun(StringView AHtml);
  // The words of the panel's in-list search, upper case and without diacritics, for the cell painters.
  const std::vector<String>& MotsRecherche() const { return FMotsRecherche; }

  // ---- Colours
  forms::TColor CouleurFond() const { return FCouleurFond; }
  forms::TColor FixedColor() const { return FFixedColor; }
  forms::TColor CouleurLigne() const { return FCouleurLigne; }
  forms::TColor CouleurLigneFixe() const { return FCouleurLigneFixe; }
  // The titles' colours, the frame's (the title line, the markers of a
  // move or a resize) and the creation row's icon: those of the colour set
  // the cell painter applied last, in the theme of its application; the
  // built-in set's, taken at creation, only without a painter.
  forms::TColor CouleurFondTitre();
  forms::TColor CouleurTexteTitre();
  forms::TColor CouleurCadre();
  forms::TColor CouleurLigneCreation() const { return FCouleurLigneCreation; }
  forms::TColor CouleurIconeCreation();
  forms::TColor CouleurSelectionCourante() const { return FCouleurSelectionCourante; }
  void AppliquerCouleursParDefaut();

  // ---- Columns: the creation-order table owns them; numbers are 1..Count in creation
  // order; display positions ("Pos") count from 1, grid indexes ("col") from 0.
  // Takes the column (a new column is shown); answers the new count of columns.
  int32_t AjouterColonne(TAbstractInfoColonneBase* colonne);
  bool SupprimerColonne(int32_t numero);
  void SupprimerColonnes();
  void ActualiserColonnes();
  void ReordonnerColonnesAffichees();
  void DeplacerColonne(int32_t numero, int32_t pos);
  void DeplacerColonneParNom(StringView nom, int32_t pos);
  void DefinirOrdreColonnes(const std::vector<int32_t>& numeros, const std::vector<bool>& visibles);
  void ColonneDeplacee(int32_t de, int32_t vers);
  bool EstColonneVisible(int32_t numero) const;
  bool EstColonneVisibleParNom(StringView nom) const;
  void SetColonneVisible(int32_t numero, bool visible);
  void SetColonneVisibleParNom(StringView nom, bool visible);
  TAbstractInfoColonneBase* GetColonne(int32_t col) const;
  TAbstractInfoColonneBase* ColonneAffichee(int32_t pos) const;
  TAbstractInfoColonneBase* ColonneOrdonnee(int32_t index) const;
  TAbstractInfoColonneBase* ColonneParNumero(int32_t numero) const { return FColonnesOrdreCreation.GetByNumero(numero); }
  TAbstractInfoColonneBase* ColonneAfficheeParNom(StringView nom) const { return FColonnesAffichees.GetByNom(nom); }
  TAbstractInfoColonneBase* ColonneOrdonneeParNom(StringView nom) const { return FColonnesOrdonnees.GetByNom(nom); }
  int32_t NumeroColonneAffichee(int32_t pos) const;
  int32_t NumeroColonneOrdonnee(int32_t pos) const;
  int32_t NumeroParNom(StringView nom) const;
  int32_t PositionParNom(StringView nom) const;
  int32_t PositionAfficheeParNumero(int32_t numero) const;
  int32_t PositionOrdonneeParNumero(int32_t numero) const;
  String NomColonneParNumero(int32_t numero) const;
  String NomColonneAffichee(int32_t pos) const;
  int32_t NombreColonnes() const { return FColonnesOrdreCreation.Count(); }
  int32_t LargeurColonneParNumero(int32_t numero) const;
  int32_t LargeurColonneParNom(StringView nom) const;
  void SetLargeurColonneParNumero(int32_t numero, int32_t largeur);
  void SetLargeurColonneParNom(StringView nom, int32_t largeur);
  void SynchroniserLargeursColonnes();
  void LargeursParDefaut();
  int32_t LimiterLargeurColonne(int32_t col, int32_t largeur);
  String NomColonneEnX(int32_t x);
  int32_t XDeColonne(StringView nom);
  int32_t LargeurColonneSpeciale() const;
  const std::vector<int32_t>& ColonnesCreation() const { return FColonnesCreation; }
  void SetColonneCreation(int32_t numero, int32_t pos);
  // The creation row is being edited (the default step after an edit differs there).
  bool EditionCreationEnCours() const { return FEditionCreationEnCours; }
  void SetEditionCreationEnCours(bool v) { FEditionCreationEnCours = v; }
  void CalculerOffsetSuivant(TypeToucheDeValidation toucheFinale, TListCoord& offset) const;
  const TTableInfoColonneOrdreCreation& ColonnesOrdreCreation() const { return FColonnesOrdreCreation; }
  const TTableInfoColonneOrdonnee& ColonnesOrdonnees() const { return FColonnesOrdonnees; }
  const TTableInfoColonneOrdonnee& ColonnesAffichees() const { return FColonnesAffichees; }
  // Column groups: titles spanning adjacent columns in one title row.
  int32_t AjouterColonneAuGroupe(StringView nomColonne, int32_t id, int32_t row, StringView titre);
  void DefinirGroupe(int32_t id, StringView titre, int32_t row);
  bool GroupeParId(int32_t id, TGroupeColonne& groupe, int32_t row) const;
  bool GroupeParNomColonne(StringView nomColonne, TGroupeColonne& groupe, int32_t row) const;
  void MettreAJourGroupe(const TGroupeColonne& groupe);
  void ViderGroupes(bool garder);
  bool AvecGroupes() const { return !FGroupes.empty(); }
  // ==== Column settings (begin)
  // Writes to the store the settings the flags ask for (the flags of grid/columns/DrapeauxColonnes.h):
  // "DPIMemorise" always, then per column in the user's order, then the list's counts.
  void SauverColonnes(struct IPersistanceColonnes* APersistance, uint8_t AFlags);
  // The statistics source framed cells on the back buffer: it shows it on the window.
  void MontrerTamponStatistiques() { RestaurerFenetre(); }
  // ==== Column settings (end)
  // The title rectangle of a column's group at display position `pos` (grid index + 1) in title row
  // `row`, grown from the column's title cell; the group's ID, 0 when none. A title without group
  // spans the title rows no group of its column occupies.
  int32_t RectGroupe(StringView nomColonne, int32_t pos, forms::TRect& rect, int32_t row);

  // ---- Update batches: they nest; changes of widths, heights and structure made inside wait
  // for the close of the outermost batch, which applies them once (widths, heights, structure)
  // and invalidates once.
  // Whether this call opened the outermost batch.
  bool BeginUpdate();
  void EndUpdate();
  bool EnMiseAJour() const { return FNiveauMiseAJour > 0; }
  uint8_t MajEnAttente() const { return FMajEnAttente; }
  static constexpr uint8_t kMajLargeurs = 1;
  static constexpr uint8_t kMajHauteurs = 2;
  static constexpr uint8_t kMajStructure = 4;

  // ---- Drawn controls hosted in the cells: the grid owns them.
  // Takes the control, in registration order, and binds its callbacks to the grid (whether it may draw
  // itself, whether it may move, the window restored after it drew, the zoom as its scale, its font).
  // An overlay control stays drawn over the cells between paintings.
  void EnregistrerDrawControl(TDrawControl* controle, bool surcouche = false);
  // The host kind of a control: the grid's own are drawn with the cells or over them.
  TypeDrawCtrlKind GenreDrawControl(const TDrawControl* controle) const;
  // The canvases and the owner a control of that kind is made with; false for the kinds the grid does
  // not host itself (the panel's fixed rows and columns).
  bool CanevasDrawControl(TypeDrawCtrlKind genre, forms::TCanvas*& canvas, forms::TCanvas*& canvasEcran,
                          forms::TWinControl*& proprietaire, bool& surcouche);
  // Every visible, enabled overlay control in the client area is hot when it holds the point, else not.
  void RafraichirDrawControlsChauds(const forms::TPoint& point);
  const std::vector<TDrawControl*>& DrawControls() const { return FDrawControls; }
  // Places a control of a cell and shows it; answers its rectangle.
  forms::TRect PlacerDrawControl(TDrawControl* controle, const forms::TRect& cellule, forms::TTextAlign alignement,
                                 bool avecMarge, forms::TVerticalAlignment alignementVertical);
  // The first registered control of the grid, visible and enabled (or inactive ones too when asked), holding
  // the point.
  TDrawControl* DrawControlEn(const forms::TPoint& point, bool inactifsAussi);

  // ==== Selection and keyboard ====
  // Row mode: the set of selected data rows (from 1). Cell mode (goCellSelect): the selected
  // cells, in the order they were added, never twice.
  class TGridCellsSelection : public std::vector<TListCoord> {
   public:
    bool Contains(const TListCoord& cellule) const;
    bool ContainsY(int32_t ligne) const;
  };
  const TGridCellsSelection& CellsSelection() const { return FCellsSelection; }
  // The start of the last Shift range (a data row), 0 for none.
  uint32_t AnchorRow() const { return FAnchorRow; }
  // The data side: the grid registers there its change and destruction handlers and its draw-control
  // and selection managers (the former interfaceur unbound first), then tells its panel.
  void SetInterfaceur(IInterfaceurListe* interfaceur);
  IInterfaceurListe* Interfaceur() const { return FInterfaceur.get(); }
  // The selection by article keys, answered by this grid (held by the grid).
  RefPtr<ISelectionManager> GestionnaireSelection();
  // Whether a cell may be selected (with VerifierColonnesFixes, a fixed column only with
  // AvecSelectionFixedCol); the twin without the panel's request decides the hover highlight.
  bool EstSelectionnable(const TListCoord& cellule, bool verifierColonnesFixes);
  bool EstSurlignable(const TListCoord& cellule, bool verifierColonnesFixes);
  void DefinirSelection(const TypeEnsemble<uint32_t>& lignes);
  bool SelectionnerLigne(int32_t n);
  bool DeselectionnerLigne(int32_t n);
  void SelectionnerLignes(std::span<const int32_t> lignes);
  void ViderSelection();
  void ToutSelectionner();
  int32_t NombreLignesSelectionnees() const { return FEnsembleSelection.Count(); }
  // The i-th (from 1) selected data row, 0 out of range.
  uint32_t LigneSelectionnee(int32_t i) const;
  void RendreSelectionVisible();
  void SelectionnerPlageLignes(const TListCoord& cellule);
  void SelectionnerCellule(TListCoord cellule);
  void SelectionnerLigneUnique(const TListCoord& cellule);
  void SelectionnerPlageCellules(const TListCoord& de, const TListCoord& vers);
  void SelectionnerColonne(int32_t col, bool selectionner);
  void SelectionnerColonneUnique(int32_t col);
  void SelectionnerPlageColonnes(int32_t de, int32_t vers);
  void ViderSelectionColonnes();
  // The rules of a left click; false when the cell takes no click.
  bool SelectionnerAuClic(const TListCoord& cellule, forms::TShiftState shift);
  // Around a change of the rows: by keys when the data side has some, else by articles.
  void MemoriserSelection();
  void RestaurerSelection();
  bool SelectionMemorisee() const { return FSelectionMemorisee; }
  // The article shown on a grid row (only in a tree with ArborescentSeulement).
  bool ArticleDeLigne(int32_t ligne, uint32_t& numero, bool arborescentSeulement);
  // The Delete key and the panel's delete button.
  void DemanderSuppression();
  // Whether a key reaches the grid's own handling.
  virtual bool AutoriserTouche(uint16_t /*key*/, forms::TShiftState /*shift*/) { return true; }
  // The type-ahead search: the text typed so far and the row it found (-1 none).
  const String& TexteRecherche() const { return FTexteRecherche; }
  int32_t ModeRecherche() const { return FModeRecherche; }
  int32_t LigneResultatRecherche() const { return FLigneResultatRecherche; }
  // ==== end of selection and keyboard ====
  // ==== Spreadsheet mode (begin) ====
  // The headers of the spreadsheet mode drive the mouse state and the cell selection themselves.
  void SetGridState(TListGridState etat) { FGridState = etat; }
  // Replaces the cell selection as given (no cell twice), then repaints.
  void DefinirCellsSelection(const std::vector<TListCoord>& cellules);
  // In the spreadsheet mode a released key hands the selection to the statistics unless a selection
  // is still being made; then the panel's shortcuts.
  void KeyUp(uint16_t& key, forms::TShiftState shift) override;
  // The panel around the grid draws its overlays over the last painting, and passes on the wheel
  // turned over its own surface.
  void RestaurerImage() { RestaurerFenetre(); }
  bool MoletteParente(bool bas, forms::TShiftState shift, forms::TPoint point) {
    return bas ? DoMouseWheelDown(shift, point) : DoMouseWheelUp(shift, point);
  }
  // ==== Spreadsheet mode (end) ====

  // ==== Mouse, links, drag and drop and hints (begin) ====
  // The grid's private messages: the optimal width of the column whose boundary was double-clicked,
  // and the drag that left the grid as it started.
  static constexpr UINT kMsgLargeurOptimale = 0x2400;
  static constexpr UINT kMsgSortieGlisser = 0x2401;
  // Bits of ActionsEnCours.
  static constexpr uint8_t kActionCreation = 4;
  static constexpr uint8_t kActionSuppression = 8;
  static constexpr uint8_t kActionEdition = 16;
  static constexpr uint8_t kActionGlisser = 64;

  // A column or row boundary under a client point: the state becomes gsColSizing or gsRowSizing
  // with the line, the boundary's position and its offset from the point; unchanged otherwise.
  void CalcSizingState(int x, int y, TListGridState& state, int& line, int& pos, int& ofs, TListDrawInfo& info);
  // After a row was moved by the mouse.
  virtual void RowMoved(int fromIndex, int toIndex);
  // The cell information of a data cell from its display column; false without one.
  bool InfosCellule(const TListCoord& cellule, TypeInfosCell& infos);
  // The text of the hint zone recorded by the last paint under P (the cell painters record them).
  String TexteZoneHint(const forms::TPoint& p);
  int SizingLine() const { return FSizingLine; }
  int SizingPos() const { return FSizingPos; }
  int MoveOrigin() const { return FMoveOrigin; }
  int MovePos() const { return FMovePos; }
  uint8_t ActionsEnCours() const { return FActionsEnCours; }
  const forms::TPoint& PointEnfoncement() const { return FPointEnfoncement; }
  bool IgnorerMouseUp() const { return FIgnorerMouseUp; }
  bool DeplacementSuivi() const { return FDeplacementSuivi; }
  bool RedimensionnementSuivi() const { return FRedimensionnementSuivi; }
  TDragControlNorvane* DragObject() const { return FDragObject; }
  const TListCoord& CelluleSourceGlisser() const { return FCelluleSourceGlisser; }
  const TListCoord& CelluleDepot() const { return FCelluleDepot; }
  TListGridState EtatCurseur() const { return FEtatCurseur; }

  // ---- Hover feedback, drawn on the window over the image of the last painting
  // Bits of EtatSurvol.
  static constexpr uint8_t kSurvolControle = 1;
  static constexpr uint8_t kSurvolColonne = 2;
  static constexpr uint8_t kSurvolSelection = 4;
  static constexpr uint8_t kSurvolCadreCtrl = 8;
  static constexpr uint8_t kSurvolTitre = 16;
  static constexpr uint8_t kSurvolBoutonCumul = 32;
  uint8_t EtatSurvol() const { return FEtatSurvol; }
  const TListCoord& CelluleSurvol() const { return FCelluleSurvol; }
  bool Overlay() const { return FOverlay; }
  // Something is drawn over the image: timer 1 erases it once the pointer left the grid.
  void MarquerOverlay();
  void EffacerOverlays();
  void ReinitialiserSurvol();
  // The Ctrl frame on the hovered cell; the one under the pointer (Ctrl went down): whether one shows.
  void CadreCelluleCtrl();
  bool CadrerCelluleSousPointeur();
  void RemplirSurvol(const forms::TRect& rect);
  forms::TRect RectColonneGauche(int row);

 protected:
  void MouseDown(forms::TMouseButton button, forms::TShiftState shift, int x, int y) override;
  void MouseMove(forms::TShiftState shift, int x, int y) override;
  void MouseUp(forms::TMouseButton button, forms::TShiftState shift, int x, int y) override;
  void DoStartDrag(forms::TDragObject*& dragObject) override;
  void DragOver(TObject* source, int x, int y, forms::TDragState state, bool& accept) override;
  void DragDrop(TObject* source, int x, int y) override;
  void DoEndDrag(TObject* target, int x, int y) override;
  // The messages the mouse handling answers itself; true when handled.
  bool MessageSouris(forms::TMessage& message);

 private:
  // The release is a click in place: the mouse moved less than the double-click tolerance.
  bool ClicSurPlace(int x, int y) const;
  bool BougeEnX(int x) const;
  bool BougeEnY(int y) const;
  // A left click on a cell (the selection's part of it): whether it was a data cell.
  bool ClicSurCellule(const TListCoord& cellule, forms::TShiftState shift);
  void DemarrerGlisser();
  void OuvrirLienCellule(const TListCoord& cellule);
  void DessinerRedimensionnement();
  void DessinerDeplacement();
  void AppliquerRedimensionnement(const TListDrawInfo& info);
  void AppliquerDeplacement();
  void SignalerDepot(TDragControlNorvane* drag, TDropTargetInfo genre);
  void AfficherHint(forms::TMessage& message);
  bool CurseurDansGrille() const;
  void SurvolerCellule(forms::TShiftState shift, int x, int y);
  forms::TColor CouleurSurvol();

  forms::TPoint FPointEnfoncement{-1, -1};
  TListCoord FDerniereCelluleGlissee{-1, -1};
  forms::TRect FBandeDeplacee;
  bool FDeplacementSuivi = false;
  bool FRedimensionnementSuivi = false;
  uint8_t FActionsEnCours = 0;
  int FSizingLine = 0;
  int FSizingPos = 0;
  int FSizingOfs = 0;
  int FMoveOrigin = 0;
  int FMovePos = 0;
  bool FIgnorerMouseUp = false;
  TListGridState FEtatCurseur = gsNormal;
  TDragControlNorvane* FDragObject = nullptr;
  // The drag object the grid made, until the drag manager takes it (it frees it when the drag ends).
  std::unique_ptr<TDragControlNorvane> FDragPossede;
  TListCoord FCelluleSourceGlisser{-1, -1};
  TListCoord FCelluleDepot{-1, -1};
  bool FDebutGlisser = false;
  bool FSortieGlisser = false;
  uint8_t FEtatSurvol = 0;
  TListCoord FCelluleSurvol{-1, -1};
  bool FOverlay = false;
  // ==== Mouse, links, drag and drop and hints (end) ====

 public:
  // ---- In-cell controls: the factory and its lookups (grid/core/NorvaneListeControles.cpp).
  // The factory as an interface (every control made belongs to the grid); it makes nothing once the grid is gone.
  RefPtr<IDrawControlManager> DrawControlManager();
  // The owner and surfaces of the kinds the panel hosts (its fixed bottom rows and right columns),
  // answered by the panel; without it, those kinds make nothing.
  using TSurfacesDrawControl = TDelegate<bool(TypeDrawCtrlKind genre, forms::TCanvas*& canvas,
                                              forms::TCanvas*& canvasEcran, forms::TWinControl*& proprietaire)>;
  TSurfacesDrawControl OnSurfacesDrawControl;
  // The origin, in the panel, of the surface of a kind the panel hosts (answered by the panel).
  using TOrigineSurfaceDrawControl = TDelegate<forms::TPoint(TypeDrawCtrlKind genre)>;
  TOrigineSurfaceDrawControl OnOrigineSurfaceDrawControl;
  // A combo cell of the panel's fixed bottom rows or right columns: its list opens under its cell,
  // the position moved by the origin of its surface.
  void RectListeDeroulante(TObject* ACombo, forms::TPoint& APosition);
  // Owner, surfaces and overlay flag of a kind; false (nothing to make) for an unknown kind.
  bool ResoudreGenreDrawControl(TypeDrawCtrlKind genre, forms::TCanvas*& canvas, forms::TCanvas*& canvasEcran,
                                forms::TWinControl*& proprietaire, bool& surcouche);
  void ViderDrawControls();
  // The grid's density changed by m / d: the sizes the controls were given follow it.
  void MettreAEchelleDrawControls(int m, int d);
  void SupprimerDrawControl(TDrawControl* controle);
  // Every control of that class or a derived one, from the last.
  void SupprimerDrawControlsDeClasse(const TClasse* classe);
  // The first control of that class (or a derived one) named exactly so; nil when none.
  TDrawControl* ChercherDrawControl(StringView nom, const TClasse* classe) const;
  TDrawButton* ChercherBouton(StringView nom) const;
  // The drop-down list shared by the combo boxes of the grid, made on the first one.
  TAbstractAutoCloseListBox* ListeDeroulanteCombos();
  // A radio button made by the factory changed: a checked one unchecks the others of its group.
  void RadioDrawControlChange(TObject* sender);

 private:
  // Expires with the grid: the factory objects handed out hold it weakly.
  std::shared_ptr<TNorvaneListe*> FJetonDrawControls = std::make_shared<TNorvaneListe*>(this);
  std::shared_ptr<TAbstractAutoCloseListBox> FListeDeroulanteCombos;
  // ---- End of in-cell controls.

 public:
  // ==== Grouping rows, copy and measuring (NorvaneListeCumul.cpp, NorvaneListeCopie.cpp,
  // NorvaneListeMesure.cpp)
  // ---- Grouping rows: a row whose article the data contract describes with a TypeInfoCumul.
  // Whether the cell belongs to a cumul row; both records are filled from the contract and the column.
  bool LireInfosCumul(int ACol, int ARow, TypeInfoCumul& ACumul, TypeInfosCell& AInfos);
  int IndentationCumul(const TypeInfoCumul& ACumul, bool AAvecMarge);
  int GetDecalageCumul(const TypeInfoCumul& ACumul);
  int TailleFlecheCumul(bool AMoinsUn);
  // The triangle's hit area, both bounds included.
  bool EstSurFlecheCumul(const TypeInfoCumul& ACumul, int X);
  int LargeurBoutonCumul();
  int GaucheBoutonCumul(const TypeInfoCumul& ACumul, TypeBoutonCumul ABouton);
  int DroiteBoutonCumul(const TypeInfoCumul& ACumul, TypeBoutonCumul ABouton);
  int FinBoutonsCumul(const TypeInfoCumul& ACumul);
  // The position in BoutonsCumul of the button under X, -1 when none.
  int BoutonCumulEn(const TypeInfoCumul& ACumul, int X, TypeBoutonCumul& ABouton);
  // How a row's triangle shows: at all, expanded, active (it expands on a click).
  struct TypeEtatFlecheCumul {
    bool Visible = false;
    bool Deployee = false;
    bool Active = false;
  };
  TypeEtatFlecheCumul EtatFlecheCumul(const TypeInfoCumul& ACumul);
  forms::TRect DessinerFlecheCumul(forms::TCanvas& ACanvas, uint32_t ANumero, const forms::TRect& ARect,
                                   const TypeInfoCumul& ACumul, TListOstraDrawState AEtat, bool ASurvol);
  void DessinerBoutonCumul(forms::TCanvas& ACanvas, const forms::TRect& ARect, const TypeInfoCumul& ACumul,
                           TListOstraDrawState AEtat, TypeBoutonCumul ABouton, bool ASurvol);
  forms::TRect DessinerBoutonsCumul(const forms::TRect& ARect, const TypeInfoCumul& ACumul,
                                    TListOstraDrawState AEtat);
  // True for a flat contract, else whether the article has children.
  bool EstParent(uint32_t ANumero);
  bool DeployerCumul(const TypeInfoCumul& ACumul, bool ADeployer);
  void DeployerTout(bool ADeployer);
  bool AfficherNiveau(int ANiveau);
  // The cumul part of a press and a release of the mouse on the grid (client coordinates): whether
  // the press is taken (nothing is to be selected).
  bool SourisEnfonceeCumul(forms::TMouseButton AButton, forms::TShiftState AShift, int X, int Y);
  void SourisRelacheeCumul(forms::TMouseButton AButton, forms::TShiftState AShift, int X, int Y);
  // The triangle colours AppliquerJeuCouleurs sets (the same in both themes).
  struct TypeCouleursFlecheCumul {
    forms::TColor SurvolCadre = 0xFFFFFF, SurvolFond = 0, CadreSelection = 0xFFFFFF, DeployeeCadre = 0,
                  DeployeeFond = 0, Cadre = 0, FondSelection = 0, Fond = 0xFFFFFF, GriseeCadre = 0,
                  GriseeFond = 0;
  };
  TypeCouleursFlecheCumul& CouleursFlecheCumul() { return FCouleursFlecheCumul; }
  // A grouping row restarts the alternation: the painting loop flips it before each row.
  void SetAlternanceLigne(uint8_t AValeur) { FAlternanceLigne = AValeur; }
  // The hover pass over a grouping row's triangle or cumul buttons (client coordinates): whether it
  // took the pass (a zone lit, or the lit zone just left).
  bool SurvolerCumul(const TListCoord& ACellule, int X);
  // The lit triangle or cumul button, empty when none.
  const forms::TRect& RectSurvolCumul() const { return FRectSurvol; }
  // The hint of the cumul button under P (OnBoutonCumulHint): whether one answered.
  bool HintBoutonCumul(const forms::TPoint& P, String& AHint);
  // The hint of a grouping row above the deepest level: its text, the room the text has in the
  // cell rectangle, and the bold face of grouping texts; false for any other row.
  bool HintLigneCumul(const TListCoord& ACellule, const forms::TRect& ARect, String& AHint, int& APlace);

  // ---- Copy: the rows as delimited lines (title lines, data rows, in this order).
  std::vector<String> ExporterCSV(char16_t ADelimiteur, int32_t ANiveau, bool ASelectionSeule,
                                  bool AVersPressePapiers);
  // One line of cells joined by the delimiter, quoted where needed.
  static String JoindreCellulesCSV(const std::vector<String>& ACellules, char16_t ADelimiteur);
  // The lines of the whole list as a copy to the clipboard makes them (formula-like cells kept
  // texts), without copying them: a copy of several lists joins them.
  std::vector<String> LignesCSVPressePapiers(char16_t ADelimiteur);
  String TexteCelluleDessinee(int ACol, int ARow);
  String TexteHtmlRendu(const TypeInfosCell& AInfos);
  void CopierTexteDansPressePapiers(const String& ATexte, const String& AMessage);
  void AfficherToastListe(const String& AMessage);
  void MasquerToastListe();
  // The selected cells of the cell-selection mode, in the order of their selection.
  std::vector<TListCoord>& CellulesSelectionnees() { return FCellsSelection; }

  // ---- Measuring and collection of one column
  int LargeurOptimaleColonne(int ACol, bool AAppliquer);
  void CollecterInfosColonne(int ACol, TypeInfoCellExport AMode);
  std::vector<TypeInfosCell>& InfosCellColonne() { return FInfosCellColonne; }
  TypeDrawCell GenreDominant() const { return FGenreDominant; }
  // After a sort the collected cells no longer follow their rows.
  void ViderInfosCellColonne() {
    FInfosCellColonne.clear();
    FGenreDominant = dwDefault;
  }
  bool RequeteCelluleEnCours() const { return FRequeteCelluleEnCours; }
  // ==== End of grouping rows, copy and measuring

 public:
  // ==== Paint spy, debug report and cell inspector (grid/core/NorvaneListeEspion.cpp)
  // The spy is one switch for the whole process (every grid reads it); each grid keeps the
  // painters of the cell being painted and the cell drawn by the most painters.
  static bool EspionPeintures();
  static void SetEspionPeintures(bool AActif);
  // Every cell painter calls these on entry and exit; painters called from another are not listed.
  void EspionDebutPeinture(StringView ANom);
  void EspionFinPeinture();
  // Reports a painter for its whole run: `const TNorvaneListe::TGardeEspion espion(grille, u"DrawStdCell");`.
  class TGardeEspion {
   public:
    TGardeEspion(TNorvaneListe& AGrille, StringView ANom) : FGrille(AGrille) { FGrille.EspionDebutPeinture(ANom); }
    ~TGardeEspion() { FGrille.EspionFinPeinture(); }
    TGardeEspion(const TGardeEspion&) = delete;
    TGardeEspion& operator=(const TGardeEspion&) = delete;

   private:
    TNorvaneListe& FGrille;
  };
  const std::vector<String>& PeintresCellule() const { return FPeintresCellule; }
  int ProfondeurEspion() const { return FProfondeurEspion; }
  int PireNombre() const { return FPireNombre; }
  forms::TPoint PireCellule() const { return FPireCellule; }
  // Before a cell, its painters are forgotten; after it, their count is drawn over it.
  void DebutCelluleEspion();
  void DessinerCompteEspion(forms::TCanvas& ACanvas, const forms::TRect& ARect, int ACol, int ARow);
  // Paints a cell again into a canvas that keeps nothing, to learn its painters; the owner's
  // row cursor is given back however it ends.
  void PeindreCelluleEspion(const TListCoord& ACellule);
  // The hint followed by the list of the painters of the cell at (X, Y), when there are any.
  String AjouterPeintresHint(const String& AHint, int X, int Y);
  // The developer tools' commands and report (the caller frees them).
  TDbgCommandList* GetCommandesDebug();
  TypeDicoDebug* GetInfosDebug();
  void ClampInViewPireCellule();
  // The hint followed by the table describing how the cell under (X, Y) was obtained.
  String InspecterCellule(const String& AHint, int X, int Y);
  // A hint text as an HTML block at the grid's font size (empty for a blank text); the raw
  // form inserts a text that already holds HTML as it is, at a layout width.
  String FormaterHintHtml(const String& ATexte, const TCtrlColors& ACouleurs, forms::TFontStyles AStyle);
  String FormaterHintHtmlBrut(const String& ATexte, const TCtrlColors& ACouleurs, forms::TFontStyles AStyle,
                              int ALargeur);
  // The print layout list that hosts this list (not owned; nil: none).
  void SetListeParametrable(TNVSkinListeParametrable* AListe) { FListeParametrable = AListe; }
  TNVSkinListeParametrable* ListeParametrable() const { return FListeParametrable; }
  // The mouse moved over (x, y): over a cell that shows a hint the panel's hint cursor, and its normal
  // cursor again when the mouse leaves such a cell.
  void CurseurSurvolHint(int x, int y);

 private:
  void ExecuterCommandeEspion(const TDbgCommand& ACommande);
  String StyleHintHtml(const TCtrlColors& ACouleurs, forms::TFontStyles AStyle);
  String TableColonnesDebug(const TTableInfoColonneOrdonnee& AColonnes, bool AAvecRect,
                            const TTableInfoColonneOrdonnee* AExclues, int& ARang);
  std::vector<String> FPeintresCellule;
  int FProfondeurEspion = 0;
  int FPireNombre = 0;
  forms::TPoint FPireCellule{0, 0};
  TNVSkinListeParametrable* FListeParametrable = nullptr;
  bool FCurseurHintPose = false;
  // ==== End of paint spy, debug report and cell inspector

 protected:
  void Paint() override;
  // A tab stop, double clicks as such.
  void CreateParams(forms::TCreateParams& params) override;
  void WndProc(forms::TMessage& message) override;
  bool DoMouseWheelDown(forms::TShiftState shift, forms::TPoint mousePos) override;
  bool DoMouseWheelUp(forms::TShiftState shift, forms::TPoint mousePos) override;
  // Whether a drag of rows that may scroll is running (its action neither deletion nor none):
  // the drag and drop of rows answers it.
  virtual bool GlisserAvecDefilement() { return false; }
  // ==== Selection and keyboard ====
  void KeyDown(uint16_t& key, forms::TShiftState shift) override;
  void KeyPress(char16_t& key) override;
  // ==== end of selection and keyboard ====
  // The end of the type-ahead search (its state belongs to the keyboard handling).
  virtual void ReinitialiserRechercheSaisie();
  // One cell: without column objects the owner paints it.
  virtual void DrawCell(const TListDrawInfo& info, int col, int row, forms::TRect& rect, TListOstraDrawState state);
  // The bitmap shown on the window.
  virtual void RestaurerFenetre();

 private:
  bool MoletteVerticale(bool bas, forms::TShiftState shift);
  void DrawLines(const TListDrawInfo& info, bool vertOn, bool horzOn, int col, int row, int startX, int startY,
                 int stopX, int stopY, forms::TColor onColor, forms::TColor offColor);
  void DrawCells(const TListDrawInfo& info, int col, int row, int startX, int startY, int stopX, int stopY,
                 forms::TColor couleur, TListOstraDrawState etatInclus);
  void PeindreLigneCreation(const TListDrawInfo& info);
  // The left edge of the creation area in the creation row.
  int BordGaucheCreation();
  void PeindreClignotement();
  void TimerSurvenu(UINT_PTR id);
  int PositionColonne(int n, const TListDrawInfo& info, bool visible);
  int PositionLigne(int n, const TListDrawInfo& info, bool visible);
  void RedimensionnerExtents(int anciennesColonnes, int anciennesLignes);

  IListeParente* FParente = nullptr;
  int FColCount = 5;
  int FRowCount = 5;
  int FFixedCols = 1;
  int FFixedRows = 1;
  int FDefaultColWidth = 64;
  // The panel sets it; a grid without panel gets the class library's default.
  int FDefaultRowHeight = 24;
  int FDefaultMinColWidth = 5;
  int FGridLineWidth = 1;
  TEtendues FColWidths;
  TEtendues FRowHeights;
  TListOptions FOptions = kOptionsListeParDefaut;
  TOstraOptions FOstraOptions{AvecMultiSelec};
  TListCoord FCurrent{1, 1};
  TListCoord FAnchor{1, 1};
  TListCoord FTopLeft{1, 1};
  TListGridState FGridState = gsNormal;
  TypeEnsemble<uint32_t> FEnsembleSelection;
  std::vector<TGroupeColonne> FGroupes;
  std::vector<IColonneAffichage*> FColonnesAffichage;
  int FMargeCellule = 5;
  int FHauteurTitre = 0;
  int FHauteurTitreGroupe = 0;
  int FNiveauZoom = 1;
  double FRatioHauteur = 1.0;
  double FRatioLargeur = 1.0;
  bool FZoomAutorise = true;
  bool FZoomEnCours = false;
  int FSeuilZoom = 0;
  std::vector<int> FHauteursSauvees;
  bool FHauteursSauveesParLigne = false;
  forms::TSize FTailleCaractere;
  bool FColonneSpeciale = false;
  bool FVoileInactif = false;
  bool FEditionEnCours = false;
  bool FDestruction = false;
  int FPremiereColonneCreation = 0;
  String FLibelleCreationLong;
  String FLibelleCreationCourt;

  forms::TColor FCouleurFond = 0;
  forms::TColor FFixedColor = 0;
  forms::TColor FCouleurLigne = 0xD8D8D8;
  forms::TColor FCouleurLigneFixe = 0xD8D8D8;
  forms::TColor FCouleurFondTitre = 0;
  forms::TColor FCouleurTexteTitre = 0;
  forms::TColor FCouleurCadre = 0;
  forms::TColor FCouleurLigneCreation = 0;
  forms::TColor FCouleurIconeCreation = 0;
  forms::TColor FCouleurSelectionCourante = 0;

  std::unique_ptr<forms::TBitmap> FBitmap;
  // The document the HTML measures lay out, made on first use.
  std::unique_ptr<THtmlDocument> FDocumentHtmlCommun;
  std::unique_ptr<IPeintreCellules> FPeintreCellules;
  forms::TCanvas* FCanvasExport = nullptr;
  forms::TCanvas* FCanvasPeinture = nullptr;
  bool FPeintureEnCours = false;
  int FReentreesPeinture = 0;
  bool FPeintureSuspendue = false;
  uint8_t FAlternanceLigne = 3;
  std::vector<forms::TRect> FRectanglesClignotants;
  std::vector<String> FMotsRecherche;
  int FPasClignotement = 0;
  int FLongueurTiret = 0;
  unsigned FTimersActifs = 0;
  int FLongueurRechercheSaisie = 0;

  // Columns and batches.
  void InvaliderHorsMiseAJour();
  void AppliquerLargeursColonnes();
  void AppliquerMisesAJour();
  void ColonnesAffichageSuivent();
  // The callbacks of the drawn controls.
  double EchelleDrawControl(TObject* sender);
  bool PeutDessinerDrawControl(TObject* sender);
  bool DrawControlAffiche(TObject* sender);
  void InvaliderDrawControl(TObject* sender);
  void PreparerPoliceDrawControl(TObject* sender);
  // The painting hides the controls drawn with the cells first (the cell painters show again those they
  // place), and at its end repaints those shown, not hot.
  void MasquerDrawControlsCellules();
  void RepeindreDrawControlsCellules();
  TTableInfoColonneOrdreCreation FColonnesOrdreCreation;
  TTableInfoColonneOrdonnee FColonnesOrdonnees;
  TTableInfoColonneOrdonnee FColonnesAffichees;
  std::vector<int32_t> FColonnesCreation;
  bool FEditionCreationEnCours = false;
  int FNiveauMiseAJour = 0;
  uint8_t FMajEnAttente = 0;
  bool FApplicationMisesAJour = false;
  std::vector<TDrawControl*> FDrawControls;
  std::vector<TDrawControl*> FDrawControlsSurcouches;
  // ==== Selection and keyboard ====
  TGridCellsSelection FCellsSelection;
  uint32_t FAnchorRow = 0;
  RefPtr<IInterfaceurListe> FInterfaceur;
  RefPtr<ISelectionManager> FGestionnaireSelection;
  std::vector<std::vector<uint32_t>> FClesSelection;
  // Grid row to a position in FClesSelection, or to an article number without keys.
  std::unordered_map<int32_t, uint32_t> FCorrespondanceLignes;
  bool FSelectionMemorisee = false;
  bool FSelectionParArticles = false;
  String FTexteRecherche;
  int32_t FModeRecherche = 0;
  int32_t FLigneResultatRecherche = -1;
  bool SelectionnableSansRequete(const TListCoord& cellule, bool verifierColonnesFixes, bool& decide);
  int32_t LigneSelectionnableSuivante(int32_t ligne);
  int32_t LigneSelectionnablePrecedente(int32_t ligne);
  void RafraichirSelection();
  bool ToucheGauche(TListCoord& n);
  bool ToucheDroite(TListCoord& n);
  void RechercherSaisie();
  // The data side no longer reaches this grid's selection.
  void DetacherSelection();
  // The bound table changed (before its indexes absorb the change), or is being destroyed.
  void SurModificationTable(std::span<const uint32_t> ANumeros, TypeGenreModificationXi AGenre);
  void SurDestructionTable(TCustomXi* ATable);
  // ==== end of selection and keyboard ====
  // ==== Grouping rows, copy and measuring
  TypeCouleursFlecheCumul FCouleursFlecheCumul;
  std::vector<TypeInfosCell> FInfosCellColonne;
  TypeDrawCell FGenreDominant = dwDefault;
  bool FRequeteCelluleEnCours = false;
  // The recording of the walk running (nil outside one).
  ICanevasEnregistrement* FEnregistrementCourant = nullptr;
  forms::TRect FRectSurvol{};
  bool FLignesCSVSeules = false;
  // ==== End of grouping rows, copy and measuring
  // ==== Merged cells: a cell spanning several columns (grid/core/NorvaneListeFusion.cpp) (begin) ====
 public:
  // A span of columns of one row: its first and last columns, the count the cell asked for, whether
  // the last column or the end of the fixed columns cut it, and its rectangle (not clipped to the view).
  struct TypeFusionCellule {
    int Premiere = 0;
    int Derniere = 0;
    int Nombre = 1;
    bool Coupee = false;
    forms::TRect Rect{};
  };
  // The number of columns a cell asks to cover (0 or 1: none).
  int NombreColonnesFusion(const TListCoord& ACellule);
  // The span covering a cell; none without a data contract or while painting into a recording canvas.
  // With ADepuisDebutZone the spans are searched from the first column of the cell's area.
  bool ChercherFusion(const TListCoord& ACellule, TypeFusionCellule& ASpan, bool ADepuisDebutZone);
  // The first cell of the span covering a cell, else the cell itself.
  TListCoord CelluleMaitre(const TListCoord& ACellule);
  // A cell's rectangle, the whole span's when the cell lies in one (kept within the view when visible).
  forms::TRect RectCelluleFusion(int ACol, int ARow, bool AVisible);

 private:
  // The search itself, also for the passes that record cells yet measure spanned cells.
  bool ChercherFusionColonnes(const TListCoord& ACellule, TypeFusionCellule& ASpan, bool ADepuisDebutZone);
  // ==== Merged cells (end) ====
  // ==== Editing by click and the editing loops, drawn-control clicks, the context menu (begin) ====
 public:
  // A click (or double click, as the column says) on an editable cell opens its editor; a right
  // click on an unselected row or cell selects it first.
  bool EditionAuClic() const { return FEditionAuClic; }
  void SetEditionAuClic(bool v) { FEditionAuClic = v; }
  bool SelectionClicDroit() const { return FSelectionClicDroit; }
  void SetSelectionClicDroit(bool v) { FSelectionClicDroit = v; }
  // The cell editing loop: each pass opens the edit frame, runs the column's editing procedure
  // (the in-place editor) and moves on as the owner says; whether the last edit ended with Enter.
  bool EditerCellule(TListCoord cellule);
  // The creation row's editing, from the creation column ACol.
  void EditerCreation(int col);
  void DebutEdition(const TListCoord& cellule);
  void FinEdition();
  const TListCoord& CelluleEditee() const { return FCelluleEditee; }
  // The editor's rectangle in the grid and on the screen (empty when no editor is open).
  const forms::TRect& RectEdition() const { return FRectEdition; }
  const forms::TRect& RectEditionEcran() const { return FRectEditionEcran; }
  bool EditionEnChaine() const { return FEditionEnChaine; }
  // The accent frame around the open editor, at the end of every paint.
  void PeindreCadreEdition();
  // A click on an in-cell drawn control: its own click, then the owner's event.
  void DrawControlClick(TDrawControl* controle, int x, int y);
  TDrawControl* ControleCapture() const { return FControleCapture; }
  // The drawn control lit under the pointer (none: nil).
  TDrawControl* DrawControlSurvole() const { return FDrawControlSurvole; }
  // Where the last hit test of the window was asked (screen).
  const forms::TPoint& PointHitTest() const { return FPointHitTest; }
  // The context menu at a screen point ((-1, -1): the menu key) for the selection under it.
  void AfficherMenuContextuel(forms::TPoint point, forms::TPopupMenu* menu);
  // The width the pictures, glyphs, shapes and controls of a cell need beside its text (0: none).
  int LargeurElementsCellule(const TypeInfosCell& infos);

 private:
  bool ActionEditionCorrespond(const TListCoord& cellule, bool doubleClic);
  bool EditerUneCellule(const TListCoord& cellule, TypeToucheDeValidation& touche, bool& continuer);
  bool ControleCellulesSouris(forms::TMouseButton button, forms::TShiftState shift, int x, int y);
  void SelectionnerAuGlisser(int x, int y);
  bool ClicLigneCumul(const TListCoord& cellule, forms::TShiftState shift, int x, int y);
  void NotifierMouseDownSansErreur(forms::TMouseButton button, forms::TShiftState shift, int x, int y);
  bool MessageEdition(forms::TMessage& message);
  bool FEditionAuClic = true;
  bool FSelectionClicDroit = true;
  bool FEditionEnChaine = false;
  bool FDoubleClicEnCours = false;
  TListCoord FCelluleEditee{-1, -1};
  forms::TRect FRectEdition;
  forms::TRect FRectEditionEcran;
  TDrawControl* FControleCapture = nullptr;
  TDrawControl* FDrawControlSurvole = nullptr;
  forms::TPoint FPointHitTest;
  bool DrawControlPresent(const TDrawControl* controle) const;
  bool SurvolerDrawControl(int x, int y);
  uint8_t SurvolerTitre(const TListCoord& cellule, int x, int y, const TListDrawInfo& info);
 public:
  // The sort arrow's size in a title (odd) and its top.
  int TailleFlecheTri(const forms::TRect& rect, int& haut);
  // A link as a hint: the link in its colour (underlined when asked), and below it how to follow it.
  static String HintLienHtml(StringView lien, forms::TColor couleur, bool souligne);
  // The hint of the HTML node under a point of the last paint's HTML cells: the nearest title up
  // its parents, a link's address for a link; empty when none.
  String HintNoeudHtml(const forms::TPoint& point);
  // The HTML link the pointer lights up, null when none (compared, never read after the paint).
  const void* LienSurvole() const { return FLienSurvole; }

 private:
  const void* FLienSurvole = nullptr;
  // The link of the last paint's HTML cells under a point and its zone, null when none.
  THtmlContent* LienHtmlEn(int x, int y, forms::TRect& zone);
  bool SurvolerLienHtml(int x, int y);

 public:

 private:
  // ==== Editing by click and the editing loops, drawn-control clicks, the context menu (end) ====
  // ==== HTML input elements and node events of cells (begin) (grid/core/NorvaneListeSaisiesHtml.cpp) ====
 public:
  // The input element (kind input) of a painted HTML cell under a point: the first document with
  // inline nodes there decides, its first input the answer.
  bool ElementSaisieHtmlEn(int x, int y, THtmlInLine*& AElement);
  // The nodes of a painted document under a point, when there are any, go to the panel's
  // OnHtmlNodeMouseUp (ARelache) or OnHtmlNodeMouseMove with the cell; whether there were any.
  bool TesterNoeudHtml(THtmlDocument* ADoc, int x, int y, bool ARelache);
  // Whether the pointer is over a changeable input of an HTML cell (the grid shows the click cursor).
  bool SaisieHtmlSurvolee() const { return FSaisieHtmlSurvolee; }

 private:
  // A press on an input of an HTML cell is left to its document (a button goes down); the
  // release there acts on it (a check box toggles) before the node events.
  std::shared_ptr<TSaisiesHtml> FSaisieHtmlPressee;
  forms::TPoint FPointSaisieHtml{-1, -1};
  bool FSaisieHtmlSurvolee = false;
  bool DocumentHtmlPeint(const THtmlDocument* ADoc);
  bool PresserSaisieHtml(forms::TMouseButton button, int x, int y);
  void RelacherSaisieHtml(forms::TMouseButton button, int x, int y);
  // The node events of a release (the first document with nodes there); whether one took it.
  bool RelacherNoeudsHtml(int x, int y);
  void BougerNoeudsHtml(int x, int y);
  void SurvolerSaisieHtml(int x, int y);
  // ==== HTML input elements and node events of cells (end) ====

  // ==== Overlay controls, sizing and move feedback (grid/core/NorvaneListeSurcouches.cpp) ====
 public:
  // The overlay controls placed in the hovered cell by its column, drawn on the window only.
  bool EstSurcouche(const TDrawControl* controle) const;
  void MasquerSurcouches();
  // A control the panel around the grid hosts in its fixed cells.
  bool EstControlePanneau(const TDrawControl* controle) const;

 private:
  // The pointer moved within the hovered cell: the overlay control under it takes the move;
  // whether the hover must be drawn again (a control to light up or to put out).
  bool SurcouchesAReveiller(int x, int y);
  // The column's own overlay for the hovered cell: whether it drew.
  bool DessinerSurcoucheColonne(const TListCoord& cellule, bool ligneCreation);
  bool SurcoucheVisible();
  // The left edge of a column on the window (a fixed one, or one from LeftCol on).
  int BordGaucheColonne(int col, const TListDrawInfo& info);

 public:
  // Told after the column sizing feedback is drawn: the canvas, the column, the area of its new width.
  TDelegate<void(forms::TCanvas& ACanvas, int32_t ACol, const forms::TRect& AZone)> SurDessinRedimensionnement;

  // ---- The HTML source button of the developers (grid/core/NorvaneListeSourceHtml.cpp)
  // With the library option "debug", each painting ends with a "DebugHtml" button in the bottom right
  // corner of each HTML document it painted; a click shows the document's source, editable.
  void OnShowSourceButtonClick(TObject* ASender);
  const std::vector<TDrawControl*>& BoutonsSourceHtml() const { return FBoutonsSourceHtml; }
  // Shows a source modally in its bounds (given back) and hands the edited text to the callback;
  // the HTML memo's source window by default.
  using TAfficheurSourceHtml =
      std::function<bool(StringView ATexte, forms::TRect& ARect, std::function<void(const String&)> AAppliquer)>;
  static TAfficheurSourceHtml AfficheurSourceHtml;

 private:
  void RetirerBoutonsSourceHtml();
  void PoserBoutonsSourceHtml();
  std::vector<TDrawControl*> FBoutonsSourceHtml;
  std::unordered_map<const TDrawControl*, THtmlDocument*> FDocumentsBoutonsSource;
  // ==== Overlay controls, sizing and move feedback (end) ====

  // ==== Running total of the row heights (grid/core/NorvaneListeEtendue.cpp) ====
 public:
  // The extent of the scrolling rows: every row from FixedRows on of non-zero height, and a line of
  // AEpaisseurLigne between two of them. O(fixed rows) after a change of heights by SetRowHeights.
  int EtendueLignesDefilantes(int AEpaisseurLigne) const;

 private:
  // Changed with each SetRowHeights; invalidated by every other change of FRowHeights.
  mutable TSommeEtendues FSommeHauteurs;
  // ==== Running total of the row heights (end) ====
};
