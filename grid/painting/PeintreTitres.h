// The painters of a column title's content: a text (a long title with a
// short one for narrow columns), a picture or an icon-font glyph beside it,
// a check box, an optional coloured frame; and the sort arrows drawn in the
// titles of sorted columns. They draw on the grid's current canvas in the
// grid's title font and title colours; while the grid exports they record
// their text and draw nothing. Column titles and screens compose title
// buttons and the two title rows around the rectangles they answer.
#pragma once

#include "drawing/glyphs/NVArdelFontCombinaisons.h"
#include "grid/core/TypesListeNorvane.h"
#include "grid/painting/PeintreCellules.h"
#include "platform/forms/graphics/Canvas.h"

class TPeintreTitres {
 public:
  explicit TPeintreTitres(TPeintreCellules& APeintre) : FPeintre(APeintre), FGrille(APeintre.Grille()) {}

  // The colour that means "no frame".
  static constexpr forms::TColor kSansCadre = 0x1FFFFFFF;
  // The ring inside a coloured frame.
  static constexpr forms::TColor kCouleurCadreTitre = 0xD8D8D8;

  // The title background, an optional frame (its colour, then a ring) and the text; answers the
  // text's rectangle (zero-width at the left edge for no text).
  forms::TRect DrawTitleExt(const forms::TRect& ARect, StringView ATexte, forms::TColor ACouleurCadre,
                            forms::TTextAlign AAlign, forms::TVerticalAlignment AVAlign);
  // The long title, or the short one when the long does not fit (or for the export's measures).
  forms::TRect DrawTitle(const forms::TRect& ARect, StringView ALong, StringView ACourt);
  // Which of the two titles DrawTitle shows in that rectangle.
  String TitreChoisi(const forms::TRect& ARect, StringView ALong, StringView ACourt);
  TypeZonesImageTexte DrawPicTitle(const forms::TRect& ARect, forms::TGraphic* AImage, TPicTextPosition APosition,
                                   StringView ALong, StringView ACourt);
  // A glyph without colour of its own takes the title's text colour.
  TypeZonesImageTexte DrawArdelFontTitle(const forms::TRect& ARect, const TypeInfoChar& AGlyphe,
                                         TPicTextPosition APosition, StringView ALong, StringView ACourt);
  // The big check box of the kind centred in the title; answers its rectangle.
  forms::TRect DrawStdCocheTitle(const forms::TRect& ARect, TypeCocheSelec ACoche);
  TypeZonesImageTexte DrawPicTextTitle(const forms::TRect& ARect, forms::TGraphic* AImage,
                                       const TypeInfoChar& AGlyphe, TPicTextPosition APosition, StringView ALong,
                                       StringView ACourt);

  // The sort arrow's size: three quarters of the height of "0" in the canvas's font, rounded,
  // made odd upwards; ATop: the rectangle's bottom less three quarters of it, plus 1.
  static int TailleFlecheTri(forms::TCanvas& ACanvas, const forms::TRect& ARect, int& ATop);
  // The arrow of sort key 1 or 2 in a title cell, upward for an ascending sort (ASens 1), downward
  // otherwise: key 1 white framed in the accent colour, key 2 two pixels smaller, the reverse.
  forms::TRect DessinerIndicateurTri(const forms::TRect& ARect, int ANumeroTri, int ASens);

  // The gap between a title's picture and its text.
  int EcartImageTitre() const { return FPeintre.Echelle(3); }

 private:
  forms::TCanvas& Canevas() { return *FGrille.GetCanvasCourant(); }
  // The picture or the glyph, aligned in the rectangle (0 left, 1 right, 2 centre; vertically centred).
  forms::TRect DessinerImage(const forms::TRect& ARect, forms::TGraphic* AImage, const TypeInfoChar& AGlyphe,
                             int ALargeur, int AHauteur, int AHorizontal);

  TPeintreCellules& FPeintre;
  TNorvaneListe& FGrille;
};
