// TNorvaneListe: the grid engine of every list. It stores no rows: while it
// paints it walks its owner's rows through the row cursor of IListeParente
// (save, first, one advance per following row, restore), and cells without
// column objects are painted by the owner. This unit holds its structure and
// layout (draw information, points and cells, cell rectangles, the largest
// top-left, size changes, DPI scaling and the font zoom), its dimensions,
// its scrolling and timers, and its painting loop into an off-screen bitmap.
#pragma once

#include <memory>
#include <vector>

#include "foundation/containers/GenericsEnsemble.h"
#include "grid/core/ColonneAffichage.h"
#include "grid/core/ListeParente.h"
#include "grid/core/TypesListeNorvane.h"
#include "platform/forms/core/WinControl.h"

class IPeintreCellules;
class THtmlDocument;
namespace forms {
class TBitmap;
class TCanvas;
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
  virtual void ApresPeinture() {}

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
  // The words of the panel's in-list search, upper case and without diacritics, for the cell painters.
  const std::vector<String>& MotsRecherche() const { return FMotsRecherche; }

  // ---- Colours
  forms::TColor CouleurFond() const { return FCouleurFond; }
  forms::TColor FixedColor() const { return FFixedColor; }
  forms::TColor CouleurLigne() const { return FCouleurLigne; }
  forms::TColor CouleurLigneFixe() const { return FCouleurLigneFixe; }
  forms::TColor CouleurFondTitre() const { return FCouleurFondTitre; }
  forms::TColor CouleurTexteTitre() const { return FCouleurTexteTitre; }
  forms::TColor CouleurCadre() const { return FCouleurCadre; }
  forms::TColor CouleurLigneCreation() const { return FCouleurLigneCreation; }
  forms::TColor CouleurSelectionCourante() const { return FCouleurSelectionCourante; }
  void AppliquerCouleursParDefaut();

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
  // The end of the type-ahead search (its state belongs to the keyboard handling).
  virtual void ReinitialiserRechercheSaisie() { FLongueurRechercheSaisie = 0; }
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
};
