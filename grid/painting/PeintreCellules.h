// The painter of a grid's cells: the dispatch of one cell (creation row,
// titles, data cells described by their column's cell information), the
// colours of cells by draw state and by colour set, the sizes of pictures
// and glyphs in a row, the text layout of a cell and the painters of text
// cells. Every painter draws on the grid's current canvas (the recording
// canvas while one is installed: then it records its text and draws
// nothing) and answers the rectangle its text or picture occupies.
#pragma once

#include <memory>

#include <map>
#include <vector>

#include "drawing/colours/TypeJeuCouleur.h"
#include "drawing/glyphs/NVArdelFontCombinaisons.h"
#include "grid/core/NorvaneListe.h"
#include "grid/core/PeintreCellulesGrille.h"
#include "grid/core/TypeInfosCell.h"
#include "platform/core/ResString.h"
#include "platform/forms/graphics/Canvas.h"

NV_RESOURCESTRING(SErreurCellule, u"Erreur");

// A hint area recorded while painting: a pictogram inside a cell, or the whole cell.
struct TypeDrawHint {
  bool FPicto = false;
  String FTexte;
  forms::TRect FRect;
  static TypeDrawHint CreateHint(StringView ATexte, const forms::TRect& ARect, bool APicto) {
    return TypeDrawHint{APicto, String(ATexte), ARect};
  }
};

// ---- Picture, glyph, shape, check and HTML cells.
class THtmlContent;
// What a picture-and-text painter drew: every field starts at zero.
struct TypeZonesImageTexte {
  forms::TRect ZoneTexte;
  forms::TRect ZoneImage;
  // The title text was wrapped on more than one line.
  bool SurDeuxLignes = false;
  // Text and picture did not fit side by side.
  bool Etroit = false;
};
// ---- End of picture, glyph, shape, check and HTML cells.

// The options of DrawCellText: one line, no ellipsis (kept on texts of
// several lines: a one-line text cut by its cell always ends with one), halo.
inline constexpr int kTexteUneLigne = 1;
inline constexpr int kTexteSansEllipse = 2;
inline constexpr int kTexteHalo = 4;

class TPeintreCellules : public IPeintreCellules {
 public:
  // The grid's default grey set is applied at once.
  explicit TPeintreCellules(TNorvaneListe& AGrille);

  TNorvaneListe& Grille() { return FGrille; }

  // ---- Dispatch
  void DebutPeinture() override {
    FIndicesDessin.clear();
    FDocumentsHtmlDessines.clear();
    FCellulesHtmlCommunes.clear();
  }
  void DrawCell(const TListDrawInfo& ADrawInfo, int ACol, int ARow, forms::TRect& ARect, TListOstraDrawState AState,
                TypeInfosCell& AInfos) override;
  void DrawInfosCell(const forms::TRect& ARect, TypeInfosCell& AInfos, TListOstraDrawState AState, bool AOnCumul);
  void DrawErrorCell(const forms::TRect& ARect);
  // " Erreur ", or " X " when the word is wider than the cell.
  static String TexteCelluleErreur(forms::TCanvas& ACanvas, int ALargeur);

  // ---- Colours
  void AppliquerJeuCouleurs(const TJeuxCouleurs& AJeu);
  const TJeuxCouleurs& JeuCouleurs() const { return FJeuCouleurs; }
  forms::TColor CouleurFondEtat(TListOstraDrawState AState) const;
  // The eight backgrounds CouleurFondEtat picks from (not editable, then editable:
  // alternate 1, alternate 2, fixed, plain), set by each colour set.
  forms::TColor (&CouleursFondEtat())[8] { return FCouleursFondEtat; }
  forms::TColor CouleurTexteEtat(TListOstraDrawState AState, forms::TColor ACouleur) const;
  forms::TColor CouleurSelectionListe();
  forms::TColor CouleurFondCumul(TListOstraDrawState AState, int ALevel, int ACount);
  forms::TColor CouleurTexteCumul(TListOstraDrawState AState, int ALevel, int ACount);
  void CouleursTotal(TListOstraDrawState AState, TypeTotalStyle AStyle, forms::TColor& AFond,
                     forms::TColor& ATexte) const;
  TListOstraDrawState AjouterAlternance(int ARow, TListOstraDrawState AState) const;
  forms::TColor CouleurFondGrille() const { return FGrille.CouleurFond(); }
  forms::TColor CouleurLignes() const { return FGrille.CouleurLigne(); }
  forms::TColor CouleurFondDesactive() const { return FCouleurFondDesactive; }
  forms::TColor CouleurFondGrise() const { return FCouleurFondGrise; }
  forms::TColor CouleurTexteGrise() const { return FCouleurTexteGrise; }
  forms::TColor GetCouleurTexteTitre() const override { return FCouleurTexteTitre; }
  forms::TColor GetCouleurAccent() const override { return FCouleurAccent; }
  forms::TColor CouleurFondTitre() const override { return FCouleurFondTitre; }
  forms::TColor CouleurCercleCaption() const override { return FCouleurCercleCaption; }
  // Overrides the selection colour of the current paint (the painting loop refreshes it).
  void SetCouleurSelectionCourante(forms::TColor ACouleur) { FCouleurSelectionForcee = ACouleur; }

  // ---- Sizes in pixels
  int Echelle(int AValeur) const { return FGrille.Echelle(AValeur); }
  int MargeTexte() const { return Echelle(4); }
  int EcartElements() const { return Echelle(2); }
  int HauteurLigneElements() const;
  int TailleImage() const;
  int MargeGlyphe(TypeArdelFontRatio ARatio) const;
  int TailleGlyphe(TypeArdelFontRatio ARatio) const;
  forms::TRect RectGlyphe(const forms::TRect& ARect, TypeArdelFontRatio ARatio) const;

  // ---- Export
  bool EstEnExport() const;
  bool EstEnCalculTaille() const;
  bool EstEnCalculInfoCell() const;
  bool AjouterTexteExport(int X, int Y, StringView ATexte, forms::TFontStyles AStyle, forms::TColor ACouleurTexte,
                          forms::TColor ACouleurFond);
  bool AjouterTexteExport(const forms::TRect& ARect, forms::TRect& AUtilise, int ADecalage, StringView ATexte,
                          forms::TFontStyles AStyle, forms::TColor ACouleurTexte, forms::TColor ACouleurFond);

  // ---- Hint areas
  void AjouterZoneHint(StringView ATexte, const forms::TRect& ARect, bool APicto);
  // The glyph's comment, the shape's hint, as pictogram areas (nothing for an empty glyph or shape).
  void AjouterHintGlyphe(const TypeInfoChar& AGlyphe, const forms::TRect& ARect);
  void AjouterHintForme(const TShapeInfos& AForme, const forms::TRect& ARect);
  std::vector<TypeDrawHint>& IndicesDessin() { return FIndicesDessin; }
  // From the last zone recorded: the first pictogram under P, else the first zone under P.
  String TexteZoneHint(const forms::TPoint& P) const override;
  // Whether a column is painted: neither scrolled away nor beyond the last visible column.
  bool EstColonneAffichee(const TListDrawInfo& ADrawInfo, int ACol) const;

  // ---- Text cells
  void FillStdCell(const forms::TRect& ARect, TListOstraDrawState AState);
  forms::TRect DrawCellText(const forms::TRect& ARect, StringView ATexte, TListOstraDrawState AState,
                            int AMargeGauche, forms::TTextAlign AHAlign, forms::TVerticalAlignment AVAlign,
                            forms::TFontStyles AStyle, int AOptions);
  forms::TRect DrawStdCell(const forms::TRect& ARect, StringView ATexte, TListOstraDrawState AState,
                           forms::TTextAlign AHAlign, forms::TFontStyles AStyle, forms::TColor ACouleur,
                           forms::TBrushStyle ABrush, forms::TVerticalAlignment AVAlign, int AMarge);
  forms::TRect DrawFixedCell(const forms::TRect& ARect, StringView ATexte, TListOstraDrawState AState,
                             forms::TTextAlign AHAlign, forms::TFontStyles AStyle, forms::TColor ACouleur,
                             forms::TBrushStyle ABrush);
  forms::TRect DrawEditableCell(const forms::TRect& ARect, StringView ATexte, TListOstraDrawState AState,
                                forms::TColor ACouleurBande, forms::TTextAlign AHAlign, forms::TColor ACouleur,
                                forms::TFontStyles AStyle);
  forms::TRect DrawShadeCell(const forms::TRect& ARect, StringView ATexte, TListOstraDrawState AState,
                             forms::TTextAlign AHAlign, forms::TFontStyles AStyle, int AMarge);
  void DrawDeactivatedCell(const forms::TRect& ARect);
  forms::TRect DrawTotalCell(const forms::TRect& ARect, StringView ATexte, TListOstraDrawState AState,
                             forms::TTextAlign AHAlign, TypeTotalStyle ATotalStyle, forms::TFontStyles AStyle,
                             forms::TColor ACouleur);
  forms::TRect DrawEditableTotalCell(const forms::TRect& ARect, StringView ATexte, TListOstraDrawState AState,
                                     forms::TTextAlign AHAlign, TypeTotalStyle ATotalStyle,
                                     forms::TFontStyles AStyle, forms::TColor ACouleur);
  forms::TRect DrawStdCumul(const forms::TRect& ARect, StringView ATexte, TListOstraDrawState AState, int ALevel,
                            int ACount, forms::TTextAlign AHAlign, forms::TFontStyles AStyle, forms::TColor ACouleur);
  forms::TRect DrawEditableCumul(const forms::TRect& ARect, StringView ATexte, TListOstraDrawState AState,
                                 forms::TTextAlign AHAlign, int ALevel, int ACount, forms::TFontStyles AStyle);

  // ---- Picture, glyph, shape, check and HTML cells (PeintreCellulesImages.cpp, PeintreCellulesHtml.cpp).
  // The layout of a picture, glyph or shape beside a text; only one of the three is given (the others empty).
  TypeZonesImageTexte DrawPicText(const forms::TRect& ARect, forms::TGraphic* AImage, const TypeInfoChar& AGlyphe,
                                  const TShapeInfos& AForme, forms::TTextAlign APicHAlign,
                                  forms::TVerticalAlignment APicVAlign, TListOstraDrawState AState, StringView ATexte,
                                  forms::TTextAlign ATxtHAlign, forms::TFontStyles AStyle, forms::TColor ACouleur,
                                  forms::TBrushStyle ABrush, bool AAvecMarge);
  TypeZonesImageTexte DrawPicCell(const forms::TRect& ARect, forms::TGraphic* AImage, TListOstraDrawState AState,
                                  forms::TTextAlign APicHAlign, forms::TVerticalAlignment APicVAlign,
                                  StringView ATexte, forms::TTextAlign ATxtHAlign, forms::TFontStyles AStyle,
                                  forms::TColor ACouleur, forms::TBrushStyle ABrush);
  TypeZonesImageTexte DrawArdelFontCell(const forms::TRect& ARect, const TypeInfoChar& AGlyphe,
                                        TListOstraDrawState AState, forms::TTextAlign APicHAlign,
                                        forms::TVerticalAlignment APicVAlign, StringView ATexte,
                                        forms::TTextAlign ATxtHAlign, forms::TFontStyles AStyle,
                                        forms::TColor ACouleur, forms::TBrushStyle ABrush);
  TypeZonesImageTexte DrawShapeCell(const forms::TRect& ARect, const TShapeInfos& AForme, TListOstraDrawState AState,
                                    forms::TTextAlign APicHAlign, forms::TVerticalAlignment APicVAlign,
                                    StringView ATexte, forms::TTextAlign ATxtHAlign, forms::TFontStyles AStyle,
                                    forms::TColor ACouleur, forms::TBrushStyle ABrush);
  // AMarge -1: the default margin.
  TypeZonesImageTexte DrawPicShadeCell(const forms::TRect& ARect, forms::TGraphic* AImage, forms::TTextAlign APicHAlign,
                                       forms::TVerticalAlignment APicVAlign, TListOstraDrawState AState,
                                       StringView ATexte, forms::TTextAlign ATxtHAlign, forms::TFontStyles AStyle,
                                       int AMarge);
  TypeZonesImageTexte DrawPicCumul(const forms::TRect& ARect, forms::TGraphic* AImage, forms::TTextAlign APicHAlign,
                                   forms::TVerticalAlignment APicVAlign, TListOstraDrawState AState, StringView ATexte,
                                   int ALevel, int ACount, forms::TTextAlign ATxtHAlign);
  TypeZonesImageTexte DrawPicEditableCumul(const forms::TRect& ARect, forms::TGraphic* AImage,
                                           forms::TTextAlign APicHAlign, forms::TVerticalAlignment APicVAlign,
                                           TListOstraDrawState AState, StringView ATexte, int ALevel, int ACount,
                                           forms::TTextAlign ATxtHAlign, forms::TFontStyles AStyle);
  // One glyph in a rectangle; AFond kCouleurEtat: the state's background. Answers the glyph's rectangle.
  static constexpr forms::TColor kCouleurEtat = 0x1FFFFFFF;
  forms::TRect DrawArdelFontType(const forms::TRect& ARect, const TypeInfoChar& AGlyphe, TListOstraDrawState AState,
                                 forms::TTextAlign AHAlign, forms::TVerticalAlignment AVAlign, forms::TColor AFond);
  forms::TRect DrawShapeArdelFont(const forms::TRect& ARect, const TypeInfoChar& AGlyphe, TypeCharShape AForme,
                                  const TCtrlColors& ACouleurs, TypeSurface ASurface, TypePerimetre APerimetre,
                                  forms::TTextAlign AHAlign, forms::TVerticalAlignment AVAlign);
  forms::TRect DrawShapeText(const forms::TRect& ARect, StringView ATexte, TypeCharShape AForme,
                             const TCtrlColors& ACouleurs, TypeSurface ASurface, TypePerimetre APerimetre,
                             forms::TTextAlign AHAlign, forms::TVerticalAlignment AVAlign);
  // The check's image drawn centred in the top band of the cell; the image rectangle (empty: no check).
  forms::TRect DrawStdCoche(const forms::TRect& ARect, TypeCocheSelec ACoche, bool AFille);
  // The check picture of the image cache ("...Petit" for a child check); nil for no check or a missing picture.
  static forms::TGraphic* ImageCoche(TypeCocheSelec ACoche, bool APetit);
  static String NomImageCoche(TypeCocheSelec ACoche, bool APetit);
  // An HTML text through the grid's shared document; AGarderFond: painted over a background already drawn.
  forms::TRect DrawStdHTML(const forms::TRect& ARect, StringView AHtml, TListOstraDrawState AState, bool AGarderFond);
  // A cell's own document, its layout kept between paints, with one part shown selected (ANoeud) or none.
  forms::TRect DrawStdHTMLCache(const forms::TRect& ARect, THtmlDocument* ADoc, TListOstraDrawState AState,
                                THtmlContent* ANoeud, bool AGarderFond);
  enum TModeCelluleHtml { mhStandard, mhCache, mhTexte };
  forms::TRect DrawHtmlCell(const forms::TRect& ARect, THtmlDocument& ADoc, TListOstraDrawState AState,
                            THtmlContent* ANoeud, TModeCelluleHtml AMode, bool AGarderFond);
  void SetHtmlCommun(StringView AHtml);
  void PreparerDocumentHtml(THtmlDocument& ADoc);
  // The cached documents laid out in the current paint (emptied when a paint starts), for hit tests.
  const std::vector<THtmlDocument*>& DocumentsHtmlDessines() const { return FDocumentsHtmlDessines; }
  // ==== Mouse input: what the grid hit-tests for HTML titles, links, input elements and nodes
  // (PeintreCellulesHtmlCommun.cpp): the cached documents laid out in the paint, then a document
  // for each cell painted through the shared one (which each cell reloads), made on first demand
  // with the nodes where that paint put them.
  std::vector<THtmlDocument*> DocumentsHtmlPeints() const override;

 private:
  struct TCelluleHtmlCommune {
    String Html;
    std::vector<String> Mots;
    bool Active = true;
    // The document's rectangles, then those of each node of its flat list.
    std::vector<std::vector<forms::TRect>> Rects;
    std::shared_ptr<THtmlDocument> Document;
    bool Echec = false;
  };
  mutable std::vector<TCelluleHtmlCommune> FCellulesHtmlCommunes;
  // After the shared document painted a cell: what it takes to make that cell's document again.
  void NoterCelluleHtmlCommune(const THtmlDocument& ADoc);

 public:
  // ==== End of mouse input
  // A document no longer drawn leaves the list and the painter forgets its state.
  void OublierDocumentHtml(THtmlDocument* ADoc);

 private:
  // What the painter remembers of a cached document between paints.
  struct TEtatDocumentHtml {
    bool Selectionne = false;
    THtmlContent* Noeud = nullptr;
    bool FondSauve = false;
    forms::TColor FondNoeud = forms::clNone;
  };
  // Whether the node still belongs to the document (its tree may have been rebuilt).
  static bool NoeudDuDocument(THtmlDocument& ADoc, THtmlContent* ANoeud);
  std::vector<THtmlDocument*> FDocumentsHtmlDessines;
  std::map<THtmlDocument*, TEtatDocumentHtml> FEtatsHtml;
  // Expires with the painter: a document destroyed later tells no one.
  std::shared_ptr<TPeintreCellules*> FJetonHtml = std::make_shared<TPeintreCellules*>(this);
  // A cached document tells the painter when it is destroyed (the handler before it is still told).
  void SurveillerDocumentHtml(THtmlDocument& ADoc);

 public:
  // ---- End of picture, glyph, shape, check and HTML cells.

  // ==== Grouping rows (PeintreCellulesCumul.cpp): the cumul-row branch of DrawCell and its steps.
  void DrawCumulCell(const TListDrawInfo& ADrawInfo, TypeInfoCumul& ACumul, TypeInfosCell& AInfos, int ACol,
                     int ARow, const forms::TRect& ARect, TListOstraDrawState AState);
  // The triangle's colours of the grid from the colour set (the same in both themes).
  void AppliquerCouleursCumul(const TJeuxCouleurs& AJeu);
  void DessinerInfosCell(const forms::TRect& ARect, TypeInfosCell& AInfos) override;
  // ==== End of grouping rows

 private:
  // ==== Grouping rows
  void DrawCumulText(forms::TRect R, const TypeInfoCumul& ACumul, TypeInfosCell& AInfos,
                     TListOstraDrawState AState);
  bool DrawCumulIndent(forms::TRect& R, int ACol, TypeInfoCumul& ACumul, TypeInfosCell& AInfos,
                       TListOstraDrawState AState);
  int DrawCumulHead(const forms::TRect& R, const TypeInfoCumul& ACumul, const TypeInfosCell& AInfos,
                    TListOstraDrawState AState);
  // ==== End of grouping rows
  void DrawTitleCell(int ACol, int ARow, const forms::TRect& ARect, TListOstraDrawState AState);
  void DrawDataCell(int ACol, int ARow, const forms::TRect& ARect, TListOstraDrawState AState,
                    TypeInfosCell& AInfos);
  TListOstraDrawState AjusterEtatDessin(TListOstraDrawState AState, const TypeInfosCell& AInfos) const;
  void DrawElements(const TElementInfos& AElements, forms::TTextAlign AMode, forms::TRect& R,
                    TListOstraDrawState S, int AGap, int ABox, int AMaxWidth, forms::TColor AFond);
  forms::TCanvas& Canevas() { return *FGrille.GetCanvasCourant(); }
  // One line with the search words' occurrences on a light blue; false when none occurs.
  bool SurlignerMotsRecherche(const forms::TRect& r, StringView ATexte, TListOstraDrawState AState,
                              forms::TTextAlign AHAlign, int L, forms::TRect& AResultat);
  forms::TColor SelectionCourante() const;

  TNorvaneListe& FGrille;
  TJeuxCouleurs FJeuCouleurs;
  forms::TColor FCouleursNiveaux2 = 0;
  forms::TColor FCouleursNiveaux5[4] = {};
  forms::TColor FCouleursNiveaux6[5] = {};
  // Per style (dark, light, average): plain, alternate 1, alternate 2, text.
  forms::TColor FCouleursTotaux[3][4] = {};
  forms::TColor FCouleurFondDesactive = 0;
  forms::TColor FCouleurFondGrise = 0;
  forms::TColor FCouleurTexteGrise = 0;
  forms::TColor FCouleurFondTitre = 0;
  forms::TColor FCouleurTexteTitre = 0;
  forms::TColor FCouleurAccent = 0;
  forms::TColor FCouleurCercleCaption = 0;
  forms::TColor FCouleursFondEtat[8] = {};
  forms::TColor FCouleurSelectionForcee = forms::clNone;
  // While set, the colour of every text drawn (a grouping band's contrast colour).
  forms::TColor FCouleurTexteImposee = forms::clNone;
  std::vector<TypeDrawHint> FIndicesDessin;
};

// The grid's maker of cell painters (registered at start-up).
std::unique_ptr<IPeintreCellules> CreerPeintreCellules(TNorvaneListe& AGrille);
// The cell painter of a grid (made by the registered maker), nil when none is registered.
TPeintreCellules* PeintreCellulesDe(TNorvaneListe& AGrille);
// A cell of a one-text column: the state's background and text colours (the
// grid's painter, white and the grid's font without one), the text on one
// line, ellipsed, inset from the cell's sides.
void DessinerTexteCellule(forms::TCanvas& ACanvas, TNorvaneListe& AGrille, const forms::TRect& ARect,
                          TListOstraDrawState AState, const String& ATexte);
