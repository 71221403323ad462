// The painters of picture, icon-font glyph and shape cells (alone or beside
// a text), of the glyph and shape elements, and of check-box cells.
#include <algorithm>

#include "drawing/glyphs/NVArdelFontDessin.h"
#include "drawing/images/NVPNGImage.h"
#include "drawing/painting/NVDpiScaling.h"
#include "drawing/painting/NVDrawBadges.h"
#include "drawing/painting/NVDrawShapes.h"
#include "drawing/painting/NVDrawTypes.h"
#include "foundation/translation/ModulesRessources.h"
#include "grid/painting/CanvasExportCSV.h"
#include "grid/painting/PeintreCellules.h"

using forms::TBrushStyle;
using forms::TCanvas;
using forms::TColor;
using forms::TFontStyles;
using forms::TGraphic;
using forms::TRect;
using forms::TTextAlign;
using forms::TVerticalAlignment;

namespace {

// Turns the alignment into the code the rectangle helpers take: 0 left, 1 right, 2 centre.
int AlignementHorizontalImage(TTextAlign AAlign) {
  return AAlign == forms::taRightJustify ? 1 : AAlign == forms::taCenter ? 2 : 0;
}

// Here 0 is top, 1 bottom and 2 centre. As 2 means centre on both axes, the calls below that pass
// 2, 2 centre fully.
int AlignementVerticalImage(TVerticalAlignment AAlign) {
  return AAlign == forms::taAlignTop ? 0 : AAlign == forms::taAlignBottom ? 1 : 2;
}

// The shapes that stretch to their text.
bool FormeExtensible(TypeCharShape AForme) { return AForme == csRect || AForme == csRoundRect; }

}  // namespace

// ---- Picture beside a text

TypeZonesImageTexte TPeintreCellules::DrawPicText(const TRect& ARect, TGraphic* AImage, const TypeInfoChar& AGlyphe,
                                                  const TShapeInfos& AForme, TTextAlign APicHAlign,
                                                  TVerticalAlignment APicVAlign, TListOstraDrawState AState,
                                                  StringView ATexte, TTextAlign ATxtHAlign, TFontStyles AStyle,
                                                  TColor ACouleur, TBrushStyle ABrush, bool AAvecMarge) {
  const TNorvaneListe::TGardeEspion espion(FGrille, u"DrawPicText");
  TypeZonesImageTexte z;
  // The order of choice is picture, then glyph, then shape, and each later test repeats it. A
  // picture object that is empty counts as no picture, so with no glyph or shape either, the cell
  // becomes a plain text cell.
  const bool avecImage = AImage && !AImage->Empty();
  if (!avecImage && !AGlyphe.Initialized() && !AForme.Initialized()) {
    z.ZoneTexte = DrawStdCell(ARect, ATexte, AState, ATxtHAlign, AStyle, ACouleur, ABrush, forms::taVerticalCenter, -1);
    return z;
  }
  const int m = AAvecMarge ? MargeTexte() : 0;
  const int g = EcartElements();
  const int e = Echelle(1);
  TCanvas& c = Canevas();
  // One scaled pixel is left free above and below the shape.
  const int hauteurForme = TailleImage() - 2 * e;
  // The width the shape primitive gives the shape's text, capped to a square but for the stretchable kinds.
  auto largeurForme = [&]() {
    // A measuring call: the flag before the last is true here and false where the shape is really
    // painted. The square at the origin only serves as the reference size.
    const TShapeBadgeInfo mesure =
        DrawArdelFontGlyph(c, AForme.FShape, TRect{0, 0, hauteurForme, hauteurForme}, AForme.FColors, AForme.FText,
                           AForme.FSurface, AForme.FPerimetre, true, true);
    // The width is at least 1, so an empty measure cannot give a box without width.
    const int largeur = std::max(mesure.ShapeRect.Width(), 1);
    return FormeExtensible(AForme.FShape) ? largeur : std::min(largeur, hauteurForme);
  };

  // An export leaves before any background, font or layout work. It only sends the text and the
  // picture, or words standing for it, to the export canvas.
  if (EstEnExport()) {
    auto* enr = dynamic_cast<TCanvasExportCSV*>(&c);
    const TModeExport mode = enr ? enr->ModeExport() : meCSV;
    // Keeps the reading order of the painted cell: the text comes first when the picture is on the
    // right, or centred with a text that is not right-aligned.
    const bool texteAvant =
        APicHAlign == forms::taRightJustify || (APicHAlign == forms::taCenter && ATxtHAlign != forms::taRightJustify);
    TRect utilise;
    // The comma joins both expressions under the condition, so ZoneTexte stays empty when no text
    // is written.
    if (!ATexte.empty() && texteAvant)
      AjouterTexteExport(ARect, utilise, m, ATexte, AStyle, ACouleur, forms::clWhite), z.ZoneTexte = utilise;
    if (avecImage) {
      c.Draw(ARect.Left, ARect.Top, AImage);
      z.ZoneImage = TRect{ARect.Left, ARect.Top, ARect.Left + AImage->Width() + g, ARect.Top + AImage->Height()};
    } else {
      // A glyph or shape has no picture to export, so words replace it: the glyph's comment hint,
      // or the shape's text and, failing that, its hint.
      const String texte = AGlyphe.Initialized() ? AGlyphe.HintCommentaire
                                                 : (!AForme.FText.empty() ? AForme.FText : AForme.FHint);
      z.ZoneImage = AGlyphe.Initialized()
                        ? TRect{ARect.Left, ARect.Top, ARect.Left + ARect.Height() + g, ARect.Bottom}
                        : TRect{ARect.Left, ARect.Top, ARect.Left + largeurForme(), ARect.Top + hauteurForme};
      // The cell-information pass only records the rectangle, and the size pass does nothing for a
      // glyph or shape. The other modes write the replacement words, as does a canvas that is not
      // a CSV export one, since its mode defaults to meCSV.
      if (mode == meCalcInfoCell) {
        if (enr) enr->UpdateRect(z.ZoneImage);
      } else if (mode != meCalcSize) {
        AjouterTexteExport(ARect.Left, ARect.Top, texte, TFontStyles{}, forms::clBlack, forms::clWhite);
      }
    }
    if (!ATexte.empty() && !texteAvant)
      AjouterTexteExport(ARect, utilise, 0, ATexte, AStyle, ACouleur, forms::clWhite), z.ZoneTexte = utilise;
    return z;
  }

  // A clear brush tells that the caller has already painted the background, as the band and shade
  // methods below do; filling here would erase it.
  if (ABrush != forms::bsClear) FillStdCell(ARect, AState);
  // The style must be set before the text is measured, since bold text is wider.
  c.Font().SetStyle(AStyle);
  // Colour 0 means that none is imposed, and the canvas font keeps its own.
  if (ACouleur != 0) c.Font().SetColor(ACouleur);
  c.Brush().Style = ABrush;
  const int largeurTexte = ATexte.empty() ? 0 : c.TextWidth(ATexte);
  const TRect r = ARect;
  z.ZoneImage = TRect{r.Left, r.Top + 1, r.Right, r.Bottom - 1};
  // A graphic taller than the cell is shrunk to the cell's height, its width in proportion.
  bool reduite = false;
  int w = 0;
  if (avecImage) {
    w = AImage->Width();
    // A picture 64 wide and 32 high in a cell 16 high has a ratio of 2, so its width becomes 32.
    // The height test keeps a cell without height out of the division.
    if (r.Height() > 0 && AImage->Height() > r.Height()) {
      w = static_cast<int>(w / (static_cast<double>(AImage->Height()) / r.Height()));
      reduite = true;
    }
  } else if (AGlyphe.Initialized()) {
    // The glyph's width never exceeds the height of its zone, so in a low row it is at most
    // square.
    w = std::min(Echelle(HauteurLigneElements()) + 2 * g, z.ZoneImage.Height());
  } else {
    w = largeurForme();
  }
  const int hImage = avecImage ? (reduite ? r.Height() : AImage->Height())
                               : (AGlyphe.Initialized() ? z.ZoneImage.Height() : hauteurForme);
  const int h = AlignementHorizontalImage(APicHAlign);
  const int v = AlignementVerticalImage(APicVAlign);

  if (!ATexte.empty()) {
    // With a cell of 100, a text of 60, a picture of 32, margins of 4 and a gap of 4, the need is
    // 104 and the cell is narrow. The picture may then take at most 66, two thirds of the width,
    // so some room is left for the text.
    z.Etroit = r.Width() < largeurTexte + w + 2 * m + g;
    z.ZoneTexte = r;
    if (z.Etroit) w = std::min(w, 2 * r.Width() / 3);
    TTextAlign alignTexte = ATxtHAlign;
    if (APicHAlign == forms::taRightJustify) {
      z.ZoneImage.Right = r.Right - m;
      z.ZoneImage.Left = z.ZoneImage.Right - w;
      z.ZoneTexte.Right = z.ZoneImage.Left - g;
      z.ZoneTexte.Left = r.Left + m;
    } else if (APicHAlign == forms::taCenter) {
      // Picture and text are centred as one group. In a cell of 200 with a text of 60, a picture
      // of 20, margins of 4 and a gap of 4, the group starts at 58. The text ends at 118 and the
      // picture runs from 122 to 142, leaving 58 on each side.
      const int tw = std::min(largeurTexte, r.Width() - w - 2 * m - g);
      const int debut = r.Left + (r.Width() - tw - w - g) / 2;
      if (ATxtHAlign == forms::taRightJustify) {
        // The picture first, the text after it.
        z.ZoneImage.Left = debut;
        z.ZoneImage.Right = debut + w;
        z.ZoneTexte.Left = z.ZoneImage.Right + g;
        z.ZoneTexte.Right = r.Right - m;
        // The text zone runs to the cell's right margin, so aligning the text left keeps it
        // against the picture.
        alignTexte = forms::taLeftJustify;
      } else {
        // The text zone starts at the left margin and not at the start of the group; right
        // alignment brings the text against the picture.
        z.ZoneTexte.Left = r.Left + m;
        z.ZoneTexte.Right = debut + tw;
        z.ZoneImage.Left = z.ZoneTexte.Right + g;
        z.ZoneImage.Right = z.ZoneImage.Left + w;
        alignTexte = forms::taRightJustify;
      }
    } else {
      z.ZoneImage.Left = r.Left + m;
      z.ZoneImage.Right = z.ZoneImage.Left + w;
      z.ZoneTexte.Left = z.ZoneImage.Right + g;
      z.ZoneTexte.Right = r.Right - m;
    }
    // The fixed background covers the whole cell, so it has to come before both the text and the
    // picture.
    if (AState.Contains(gdFixed) && !AState.Contains(gdNotEditable))
      DrawFixedCell(ARect, u"", AState, ATxtHAlign, AStyle, ACouleur, ABrush);
    // The zone given to the text is replaced by the rectangle the drawing returns, so the caller
    // gets the result and not the room reserved.
    z.ZoneTexte = DrawStdCell(z.ZoneTexte, ATexte, AState, alignTexte, AStyle, ACouleur, ABrush, APicVAlign, 0);
    if (avecImage) {
      // The zone lost a pixel at the top and bottom, but a shrunk picture had its width computed
      // for the full cell height. It gets that height back to keep its proportions.
      const TRect boite = reduite ? TRect{z.ZoneImage.Left, r.Top, z.ZoneImage.Right, r.Bottom} : z.ZoneImage;
      z.ZoneImage = DrawGraphicInRect(c, boite, AImage, 0, v);
    } else if (AGlyphe.Initialized()) {
      // kCouleurEtat lets the glyph painter take the background colour from the cell's state.
      z.ZoneImage = DrawArdelFontType(z.ZoneImage, AGlyphe, AState, forms::taLeftJustify, APicVAlign, kCouleurEtat);
    } else {
      const TRect boite = AlignRectInRect(w, hImage, z.ZoneImage, h, v);
      z.ZoneImage = DrawArdelFontGlyph(c, AForme.FShape, boite, AForme.FColors, AForme.FText, AForme.FSurface,
                                       AForme.FPerimetre, false, true)
                        .ShapeRect;
    }
  } else {
    w = std::min(w, r.Width());
    // The margin gives way before the picture does: in a cell of 24, a picture of 20 with a margin
    // of 4 keeps only 2 on each side.
    const int retrait = std::max(0, std::min(m, (r.Width() - w) / 2));
    const TRect zone{r.Left + retrait, r.Top + 1, r.Right - retrait, r.Bottom - 1};
    if (avecImage) {
      const TRect boite = reduite ? TRect{zone.Left, r.Top, zone.Right, r.Bottom} : zone;
      // The box is cut to the cell before it is aligned, so a picture wider than the room left
      // cannot spill over the neighbouring cells.
      z.ZoneImage = DrawGraphicInRect(c, AlignRectInRect(std::min(w, boite.Width()), std::min(hImage, boite.Height()),
                                                         boite, h, v),
                                      AImage, h, v);
    } else if (AGlyphe.Initialized()) {
      z.ZoneImage = DrawArdelFontType(zone, AGlyphe, AState, APicHAlign, APicVAlign, kCouleurEtat);
    } else {
      const TRect boite = AlignRectInRect(w, hImage, z.ZoneImage, h, v);
      z.ZoneImage = DrawArdelFontGlyph(c, AForme.FShape, boite, AForme.FColors, AForme.FText, AForme.FSurface,
                                       AForme.FPerimetre, false, true)
                        .ShapeRect;
    }
  }
  if (!avecImage) {
    // A glyph's hint answers over the glyph zone alone, a shape's over the whole cell. A picture
    // registers none.
    if (AGlyphe.Initialized())
      AjouterHintGlyphe(AGlyphe, z.ZoneImage);
    else
      AjouterHintForme(AForme, ARect);
  }
  return z;
}

TypeZonesImageTexte TPeintreCellules::DrawPicCell(const TRect& ARect, TGraphic* AImage, TListOstraDrawState AState,
                                                  TTextAlign APicHAlign, TVerticalAlignment APicVAlign,
                                                  StringView ATexte, TTextAlign ATxtHAlign, TFontStyles AStyle,
                                                  TColor ACouleur, TBrushStyle ABrush) {
  const TNorvaneListe::TGardeEspion espion(FGrille, u"DrawPicCell");
  // The empty glyph and shape leave DrawPicText only the picture, or the text alone when the
  // picture is null or empty.
  return DrawPicText(ARect, AImage, TypeInfoChar{}, TShapeInfos{}, APicHAlign, APicVAlign, AState, ATexte, ATxtHAlign,
                     AStyle, ACouleur, ABrush, true);
}

TypeZonesImageTexte TPeintreCellules::DrawArdelFontCell(const TRect& ARect, const TypeInfoChar& AGlyphe,
                                                        TListOstraDrawState AState, TTextAlign APicHAlign,
                                                        TVerticalAlignment APicVAlign, StringView ATexte,
                                                        TTextAlign ATxtHAlign, TFontStyles AStyle, TColor ACouleur,
                                                        TBrushStyle ABrush) {
  const TNorvaneListe::TGardeEspion espion(FGrille, u"DrawArdelFontCell");
  // The null picture makes DrawPicText go on to the glyph.
  return DrawPicText(ARect, nullptr, AGlyphe, TShapeInfos{}, APicHAlign, APicVAlign, AState, ATexte, ATxtHAlign,
                     AStyle, ACouleur, ABrush, true);
}

TypeZonesImageTexte TPeintreCellules::DrawShapeCell(const TRect& ARect, const TShapeInfos& AForme,
                                                    TListOstraDrawState AState, TTextAlign APicHAlign,
                                                    TVerticalAlignment APicVAlign, StringView ATexte,
                                                    TTextAlign ATxtHAlign, TFontStyles AStyle, TColor ACouleur,
                                                    TBrushStyle ABrush) {
  const TNorvaneListe::TGardeEspion espion(FGrille, u"DrawShapeCell");
  // With neither picture nor glyph, DrawPicText reaches the shape.
  return DrawPicText(ARect, nullptr, TypeInfoChar{}, AForme, APicHAlign, APicVAlign, AState, ATexte, ATxtHAlign,
                     AStyle, ACouleur, ABrush, true);
}

TypeZonesImageTexte TPeintreCellules::DrawPicShadeCell(const TRect& ARect, TGraphic* AImage, TTextAlign APicHAlign,
                                                       TVerticalAlignment APicVAlign, TListOstraDrawState AState,
                                                       StringView ATexte, TTextAlign ATxtHAlign, TFontStyles AStyle,
                                                       int AMarge) {
  const TNorvaneListe::TGardeEspion espion(FGrille, u"DrawPicShadeCell");
  // Without a picture, the shaded cell draws the text itself, and the result holds only a text
  // zone.
  if (!AImage) {
    TypeZonesImageTexte z;
    z.ZoneTexte = DrawShadeCell(ARect, ATexte, AState, ATxtHAlign, AStyle, AMarge);
    return z;
  }
  // The shade goes first with an empty text; the text is then drawn beside the picture over a
  // clear brush, so that it appears only once.
  DrawShadeCell(ARect, u"", AState, ATxtHAlign, AStyle, AMarge);
  // The shaded text colour the background left on the canvas.
  return DrawPicCell(ARect, AImage, TListOstraDrawState{}, APicHAlign, APicVAlign, ATexte, ATxtHAlign, AStyle,
                     Canevas().Font().Color(), forms::bsClear);
}

TypeZonesImageTexte TPeintreCellules::DrawPicCumul(const TRect& ARect, TGraphic* AImage, TTextAlign APicHAlign,
                                                   TVerticalAlignment APicVAlign, TListOstraDrawState AState,
                                                   StringView ATexte, int ALevel, int ACount, TTextAlign ATxtHAlign) {
  const TNorvaneListe::TGardeEspion espion(FGrille, u"DrawPicCumul");
  const TFontStyles gras{forms::fsBold};
  const TColor texte = CouleurTexteCumul(AState, ALevel, ACount);
  DrawStdCumul(ARect, u"", AState, ALevel, ACount, forms::taLeftJustify, gras, texte);
  // The text beside the picture in the band's contrast colour, as the band's other texts: the theme's
  // text colour (white in the dark theme) does not read on a light band.
  struct Imposee {
    // The imposed colour is a field that other drawings read, so it must not outlive this call.
    // The destructor resets it to clNone once the returned value is computed, and also when the
    // drawing throws.
    TColor& c;
    ~Imposee() { c = forms::clNone; }
  } imposee{FCouleurTexteImposee};
  // Set only after the band is drawn and the guard exists. The final call passes colour 0, leaving
  // the choice to this field.
  FCouleurTexteImposee = texte;
  return DrawPicText(ARect, AImage, TypeInfoChar{}, TShapeInfos{}, APicHAlign, APicVAlign, AState, ATexte, ATxtHAlign,
                     gras, 0, forms::bsClear, true);
}

TypeZonesImageTexte TPeintreCellules::DrawPicEditableCumul(const TRect& ARect, TGraphic* AImage,
                                                           TTextAlign APicHAlign, TVerticalAlignment APicVAlign,
                                                           TListOstraDrawState AState, StringView ATexte, int ALevel,
                                                           int ACount, TTextAlign ATxtHAlign, TFontStyles AStyle) {
  const TNorvaneListe::TGardeEspion espion(FGrille, u"DrawPicEditableCumul");
  // AStyle serves the background call alone; the text beside the picture is bold whatever the
  // caller asks.
  DrawEditableCumul(ARect, u"", AState, ATxtHAlign, ALevel, ACount, AStyle);
  return DrawPicText(ARect, AImage, TypeInfoChar{}, TShapeInfos{}, APicHAlign, APicVAlign, AState, ATexte, ATxtHAlign,
                     TFontStyles{forms::fsBold}, 0, forms::bsClear, true);
}

// ---- Glyph and shape elements

TRect TPeintreCellules::DrawArdelFontType(const TRect& ARect, const TypeInfoChar& AGlyphe, TListOstraDrawState AState,
                                          TTextAlign AHAlign, TVerticalAlignment AVAlign, TColor AFond) {
  const TNorvaneListe::TGardeEspion espion(FGrille, u"DrawArdelFontType");
  // An export gets a rectangle without width at the left edge, so a caller placing elements side
  // by side does not move on.
  if (EstEnExport()) return TRect{ARect.Left, ARect.Top, ARect.Left, ARect.Bottom};
  // The colours are changed on a copy; the caller's glyph stays as it was and is the one
  // registered for the hint.
  TypeInfoChar copie = AGlyphe;
  const bool fondPropre = AGlyphe.BkgColor != forms::clNone;
  const bool selectionne = AState.Contains(gdSelected);
  // A glyph without a background of its own takes the text colour of the state, selection
  // included, and its overlay is recoloured when selected. One with its own background keeps the
  // unselected text colour, because the selection colour is meant for another background; a frame
  // shows the selection instead.
  if (!fondPropre) {
    copie.FontColor = CouleurTexteEtat(AState, copie.FontColor);
    if (selectionne) copie.UpdateSuperposition(copie.FSuperposition, fcBaseColor, copie.FSupVAlign);
  } else {
    TListOstraDrawState sansSelection = AState;
    sansSelection.Exclude(gdSelected);
    copie.FontColor = CouleurTexteEtat(sansSelection, copie.FontColor);
  }
  const TColor fond = AFond == kCouleurEtat ? CouleurFondEtat(AState) : AFond;
  // The glyph's ratio sets the size of the box first, then the alignment places it in the cell.
  const TRect carre = RectGlyphe(ARect, AGlyphe.FRatio);
  const TRect boite = AlignRectInRect(carre.Width(), carre.Height(), ARect, AlignementHorizontalImage(AHAlign),
                                      AlignementVerticalImage(AVAlign));
  TCanvas& c = Canevas();
  const TRect resultat = DrawArdelFontChar(c, boite, copie, 2, 2, fond);
  // The frame lies one pixel outside the box and uses a clear brush, so the glyph just drawn stays
  // visible. The canvas colours are restored so that the next drawing does not inherit the frame's
  // pen or brush.
  if (fondPropre && selectionne) {
    const TCanvasColours sauve = SaveCanvasColours(c);
    c.Brush().Style = forms::bsClear;
    c.Pen().Color = forms::clHighlightText;
    c.Pen().Style = forms::psSolid;
    c.Rectangle(TRect{boite.Left - 1, boite.Top - 1, boite.Right + 1, boite.Bottom + 1});
    RestoreCanvasColours(c, sauve);
  }
  AjouterHintGlyphe(AGlyphe, resultat);
  return resultat;
}

namespace {

// The square box of a shape element aligned in the rectangle, then moved by the text margin less a pixel
// towards the inside.
TRect BoiteFormeElement(int ALargeur, int AHauteur, const TRect& ARect, TTextAlign AHAlign, TVerticalAlignment AVAlign,
                        int ADecalage) {
  TRect boite = AlignRectInRect(ALargeur, AHauteur, ARect, AlignementHorizontalImage(AHAlign),
                                AlignementVerticalImage(AVAlign));
  // A centred box does not move, and the vertical position is untouched in every case.
  if (AHAlign == forms::taLeftJustify)
    boite = boite.Offset(ADecalage, 0);
  else if (AHAlign == forms::taRightJustify)
    boite = boite.Offset(-ADecalage, 0);
  return boite;
}

}  // namespace

TRect TPeintreCellules::DrawShapeArdelFont(const TRect& ARect, const TypeInfoChar& AGlyphe, TypeCharShape AForme,
                                           const TCtrlColors& ACouleurs, TypeSurface ASurface,
                                           TypePerimetre APerimetre, TTextAlign AHAlign, TVerticalAlignment AVAlign) {
  const TNorvaneListe::TGardeEspion espion(FGrille, u"DrawShapeArdelFont");
  if (EstEnExport()) return TRect{ARect.Left, ARect.Top, ARect.Left, ARect.Bottom};
  const int e = Echelle(1);
  const int cote = TailleImage() - 2 * e;
  // Width and height are the same here, so this shape stays square whatever its kind.
  const TRect boite = BoiteFormeElement(cote, cote, ARect, AHAlign, AVAlign, MargeTexte() - e);
  const TRect resultat =
      DrawArdelFontShape(Canevas(), boite, AGlyphe, AForme, ACouleurs, ASurface, APerimetre, false, true).ShapeRect;
  AjouterHintGlyphe(AGlyphe, resultat);
  return resultat;
}

TRect TPeintreCellules::DrawShapeText(const TRect& ARect, StringView ATexte, TypeCharShape AForme,
                                      const TCtrlColors& ACouleurs, TypeSurface ASurface, TypePerimetre APerimetre,
                                      TTextAlign AHAlign, TVerticalAlignment AVAlign) {
  const TNorvaneListe::TGardeEspion espion(FGrille, u"DrawShapeText");
  if (EstEnExport()) return TRect{ARect.Left, ARect.Top, ARect.Left, ARect.Bottom};
  TCanvas& c = Canevas();
  const int e = Echelle(1);
  const int cote = TailleImage() - 2 * e;
  int largeur = cote;
  // Only a stretchable shape with at least two characters is measured; a single character keeps
  // the square. The result is never narrower than the square, so short texts give shapes of equal
  // width.
  if (FormeExtensible(AForme) && ATexte.size() > 1)
    largeur = std::max(cote, DrawArdelFontGlyph(c, AForme, TRect{0, 0, cote, cote}, ACouleurs, ATexte, ASurface,
                                                APerimetre, true, true)
                                 .ShapeRect.Width());
  TRect boite = BoiteFormeElement(largeur, cote, ARect, AHAlign, AVAlign, MargeTexte() - e);
  // A shape wider than its cell can begin too far left. A box starting at 87 in a cell starting at
  // 100 moves by 13, so the beginning of the text stays visible and the excess goes to the right.
  if (boite.Left < ARect.Left) boite = boite.Offset(ARect.Left - boite.Left, 0);
  return DrawArdelFontGlyph(c, AForme, boite, ACouleurs, ATexte, ASurface, APerimetre, false, true).ShapeRect;
}

// ---- Check-box cells

String TPeintreCellules::NomImageCoche(TypeCocheSelec ACoche, bool APetit) {
  // Indexed by the value of TypeCocheSelec, so the names must follow the order of that
  // enumeration. A new value needs its name at the same position.
  static const char16_t* const kNoms[] = {u"",
                                          u"CocheVerteAvecCadre",
                                          u"CocheGriseAvecCadre",
                                          u"CocheVideAvecCadre",
                                          u"CocheCocheeInactiveAvecCadre",
                                          u"CocheCocheeGriseInactiveAvecCadre",
                                          u"cocheInactiveAvecCadre"};
  const int i = static_cast<int>(ACoche);
  // Zero, negative and too large values give an empty name, which ImageCoche turns into no
  // picture.
  if (i <= 0 || i >= static_cast<int>(std::size(kNoms))) return String();
  if (!APetit) return kNoms[i];
  // The small inactive empty check is spelt with a capital.
  return ACoche == csCocheVideInactiveAvecCadre ? String(u"CocheInactiveAvecCadrePetit")
                                                 : String(kNoms[i]) + u"Petit";
}

// Null means that no picture can be had, and DrawStdCoche then draws a plain check box. The
// picture comes from the cache and the caller does not free it.
TGraphic* TPeintreCellules::ImageCoche(TypeCocheSelec ACoche, bool APetit) {
  const String nom = NomImageCoche(ACoche, APetit);
  if (nom.empty()) return nullptr;
  // A missing picture gives none (the cache would give its red stand-in).
  TOctets octets;
  // The bytes read are not used: the lookup only proves that the resource exists before the cache
  // is asked.
  if (!TrouverRessourceToutesLangues(ModuleRessourcesImages(), RT_RCDATA_NOM, nom, octets)) return nullptr;
  try {
    return GetCachedImage(nom);
  } catch (const Exception&) {
    return nullptr;
  }
}

TRect TPeintreCellules::DrawStdCoche(const TRect& ARect, TypeCocheSelec ACoche, bool AFille) {
  const TNorvaneListe::TGardeEspion espion(FGrille, u"DrawStdCoche");
  // This comes before the test for no check, so a cell of the special column that has none is
  // still cleared of what was there.
  if (FGrille.ColonneSpeciale() && ARect.Left < FGrille.GetColWidths(0) && !EstEnExport()) {
    TCanvas& c = Canevas();
    c.Brush().Style = forms::bsSolid;
    c.Brush().Color = CouleurFondGrille();
    c.FillRect(ARect);
  }
  if (ACoche == csPasDeCoche) return TRect{};
  // The picture is centred in a band one image high at the top of the cell, so in a tall row the
  // check stays level with the first line.
  const TRect bande{ARect.Left, ARect.Top, ARect.Right, ARect.Top + TailleImage()};
  if (TGraphic* image = ImageCoche(ACoche, AFille)) {
    // The picture at the grid's density (the cache keeps it at the screen's).
    auto* png = dynamic_cast<TNVPngImage*>(image);
    // An upscaled picture is counted at the screen's density, any other at 96. A picture of 32
    // pixels upscaled for 192 is brought back to 16, then scaled for the grid.
    const int ppi = png && png->FUpscaled ? CurrentScreenPPI() : 96;
    const int largeur = Echelle(image->Width() * 96 / ppi), hauteur = Echelle(image->Height() * 96 / ppi);
    // Stretching happens only when the size differs and never in an export, which passes through
    // DrawPicCell to reach the export canvas.
    if (!EstEnExport() && (largeur != image->Width() || hauteur != image->Height())) {
      const TRect boite = AlignRectInRect(largeur, hauteur, bande, 2, 2);
      Canevas().StretchDraw(boite, image);
      return boite;
    }
    return DrawPicCell(bande, image, TListOstraDrawState{}, forms::taCenter, forms::taVerticalCenter, u"",
                       forms::taLeftJustify, TFontStyles{}, 0, forms::bsClear)
        .ZoneImage;
  }
  // Without the pictures (a program carrying none), the drawing base's check box.
  if (EstEnExport()) return TRect{};
  TCheckStates etats;
  // A grey check also counts as checked, and the inactive kinds are disabled:
  // csCocheGriseInactiveAvecCadre gives grayed and checked, but not enabled.
  etats.Grayed = ACoche == csCocheGriseAvecCadre || ACoche == csCocheGriseInactiveAvecCadre;
  etats.Checked = etats.Grayed || ACoche == csCocheVerteAvecCadre || ACoche == csCocheVerteInactiveAvecCadre;
  etats.Enabled = ACoche == csCocheVerteAvecCadre || ACoche == csCocheGriseAvecCadre || ACoche == csCocheVideAvecCadre;
  const int cote = TailleGlyphe(AFille ? rPetit : rNormal);
  // Unlike the picture, this box is centred in the whole cell and not in the top band.
  const TRect place = AlignRectInRect(cote, cote, ARect, 2, 2);
  DrawClassicCheckBox(Canevas(), place.Left, place.Top, cote, etats);
  return place;
}
