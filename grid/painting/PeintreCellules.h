// The painter of a grid's cells: the dispatch of one cell (creation row,
// titles, data cells described by their column's cell information), the
// colours of cells by draw state and by colour set, the sizes of pictures
// and glyphs in a row, the text layout of a cell and the painters of text
// cells. Every painter draws on the grid's current canvas (the recording
// canvas while one is installed: then it records its text and draws
// nothing) and answers the rectangle its text or picture occupies.
#pragma once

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

// The options of DrawCellText: one line, no ellipsis, halo.
inline constexpr int kTexteUneLigne = 1;
inline constexpr int kTexteSansEllipse = 2;
inline constexpr int kTexteHalo = 4;

class TPeintreCellules : public IPeintreCellules {
 public:
  // The grid's default grey set is applied at once.
  explicit TPeintreCellules(TNorvaneListe& AGrille);

  TNorvaneListe& Grille() { return FGrille; }

  // ---- Dispatch
  void DebutPeinture() override { FIndicesDessin.clear(); }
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
  forms::TColor GetCouleurTexteTitre() const { return FCouleurTexteTitre; }
  forms::TColor GetCouleurAccent() const { return FCouleurAccent; }
  forms::TColor CouleurFondTitre() const { return FCouleurFondTitre; }
  forms::TColor CouleurCercleCaption() const { return FCouleurCercleCaption; }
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

  // ---- Picture, check and HTML cells (their simple forms)
  forms::TRect DrawStdHTML(const forms::TRect& ARect, StringView AHtml, TListOstraDrawState AState, bool AOnCumul);
  void DrawStdCoche(const forms::TRect& ARect, TypeCocheSelec ACoche, bool AFille);
  forms::TRect DrawPicCell(const forms::TRect& ARect, forms::TGraphic* AImage, TListOstraDrawState AState,
                           forms::TTextAlign APicHAlign, forms::TVerticalAlignment APicVAlign, StringView ATexte,
                           forms::TTextAlign ATxtHAlign, forms::TFontStyles AStyle, forms::TColor ACouleur,
                           bool AOnCumul, forms::TRect* ARectImage = nullptr);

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
  std::vector<TypeDrawHint> FIndicesDessin;
};

// The grid's maker of cell painters (registered at start-up).
std::unique_ptr<IPeintreCellules> CreerPeintreCellules(TNorvaneListe& AGrille);
// The cell painter of a grid (made by the registered maker), nil when none is registered.
TPeintreCellules* PeintreCellulesDe(TNorvaneListe& AGrille);
