/*
 * Paints the content of a title cell and answers the rectangles taken by its text and picture.
 * Text goes through DrawTitleExt, which either hands it to the export or fills the background and
 * draws it. Pictures and glyphs meet in DrawPicTextTitle, which clears the title, places the image
 * through DessinerImage and gives the text the space left beside it. The methods share the grid's
 * current canvas, so the title font must be applied before a text is measured.
 */
#include "grid/painting/PeintreTitres.h"

#include <algorithm>
#include <cmath>

#include "drawing/glyphs/NVArdelFontDessin.h"
#include "drawing/painting/NVDrawShapes.h"
#include "drawing/painting/NVDrawTypes.h"

using forms::TCanvas;
using forms::TColor;
using forms::TRect;
using forms::TTextAlign;
using forms::TVerticalAlignment;

TRect TPeintreTitres::DrawTitleExt(const TRect& ARect, StringView ATexte, TColor ACouleurCadre, TTextAlign AAlign,
                                   TVerticalAlignment AVAlign) {
  const TNorvaneListe::TGardeEspion espion(FGrille, u"DrawTitleExt");
  FGrille.AppliquerPoliceTitre();
  const forms::TFontStyles gras{forms::fsBold};
  TRect utilise;
  // When the export takes the text, the rectangle it filled in is the answer and the canvas is
  // left untouched.
  if (FPeintre.AjouterTexteExport(ARect, utilise, FPeintre.MargeTexte(), ATexte, gras,
                                  FPeintre.GetCouleurTexteTitre(), FPeintre.CouleurFondTitre()))
    return utilise;
  TCanvas& c = Canevas();
  TRect r = ARect;
  // Each layer is painted over the one before, one pixel further in. For a title of 100 by 20, the
  // frame colour covers it all, the ring colour starts at 1 and the background at 2, leaving 96 by
  // 16 for the text.
  if (ACouleurCadre != kSansCadre) {
    c.Pen().Style = forms::psSolid;
    c.Pen().Width = 1;
    c.Pen().Color = ACouleurCadre;
    c.Brush().Style = forms::bsSolid;
    c.Brush().Color = ACouleurCadre;
    c.Rectangle(r);
    r = r.Inflate(-1, -1);
    c.Brush().Color = kCouleurCadreTitre;
    c.FillRect(r);
    r = r.Inflate(-1, -1);
  }
  c.Brush().Style = forms::bsSolid;
  c.Brush().Color = FPeintre.CouleurFondTitre();
  c.FillRect(r);
  // This exit must stay after the fill: DrawPicTextTitle passes an empty text just to clear the
  // title.
  if (ATexte.empty()) return TRect{r.Left, r.Top, r.Left, r.Bottom};
  c.Font().SetColor(FPeintre.GetCouleurTexteTitre());
  // Margin -1: a left-aligned title starts one pixel left of its box.
  return FPeintre.DrawCellText(r, ATexte, TListOstraDrawState{gdFixed}, -1, AAlign, AVAlign, gras, 0);
}

String TPeintreTitres::TitreChoisi(const TRect& ARect, StringView ALong, StringView ACourt) {
  // Without a short title the long one is kept even where it does not fit.
  if (ACourt.empty()) return String(ALong);
  FGrille.AppliquerPoliceTitre();
  const forms::TSize taille = Canevas().TextExtent(ALong);
  const bool mesure = FPeintre.EstEnCalculTaille();
  // Fixed columns are measured at their long title; resizable ones at the short, so that
  // the columns may be narrowed down to it.
  if (mesure && !FGrille.Options().Contains(goColSizing) && !ALong.empty()) return String(ALong);
  // A long title of 75 pixels in a box of 60 gives way to the short one, which is not itself
  // checked for fit.
  if (taille.cy > ARect.Height() || taille.cx > ARect.Width() || mesure) return String(ACourt);
  return String(ALong);
}

TRect TPeintreTitres::DrawTitle(const TRect& ARect, StringView ALong, StringView ACourt) {
  const TNorvaneListe::TGardeEspion espion(FGrille, u"DrawTitle");
  const String titre = TitreChoisi(ARect, ALong, ACourt);
  return DrawTitleExt(ARect, titre, kSansCadre, forms::taCenter, forms::taVerticalCenter);
}

TypeZonesImageTexte TPeintreTitres::DrawPicTitle(const TRect& ARect, forms::TGraphic* AImage,
                                                 TPicTextPosition APosition, StringView ALong, StringView ACourt) {
  const TNorvaneListe::TGardeEspion espion(FGrille, u"DrawPicTitle");
  return DrawPicTextTitle(ARect, AImage, TypeInfoChar{}, APosition, ALong, ACourt);
}

TypeZonesImageTexte TPeintreTitres::DrawArdelFontTitle(const TRect& ARect, const TypeInfoChar& AGlyphe,
                                                       TPicTextPosition APosition, StringView ALong,
                                                       StringView ACourt) {
  const TNorvaneListe::TGardeEspion espion(FGrille, u"DrawArdelFontTitle");
  TypeInfoChar copie = AGlyphe;
  // The changes go to a copy, and colours the caller has set pass through unchanged.
  if (copie.SuperposClr == fcNone && !OverlayIsColoured(copie)) copie.SuperposClr = fcBaseColor;
  if (copie.FontColor == forms::clNone) copie.FontColor = FPeintre.GetCouleurTexteTitre();
  return DrawPicTextTitle(ARect, nullptr, copie, APosition, ALong, ACourt);
}

TRect TPeintreTitres::DrawStdCocheTitle(const TRect& ARect, TypeCocheSelec ACoche) {
  const TNorvaneListe::TGardeEspion espion(FGrille, u"DrawStdCocheTitle");
  // The cell painter fills the rows' check column and draws the check's picture.
  const TRect image = FPeintre.DrawStdCoche(ARect, ACoche, false);
  // The painter is called even for no check, since it also fills the background; the zero-width
  // answer matches that of an empty title.
  if (ACoche == csPasDeCoche) return TRect{ARect.Left, ARect.Top, ARect.Left, ARect.Bottom};
  return image;
}

TRect TPeintreTitres::DessinerImage(const TRect& ARect, forms::TGraphic* AImage, const TypeInfoChar& AGlyphe,
                                    int ALargeur, int AHauteur, int AHorizontal) {
  if (AImage) return DrawGraphicInRect(Canevas(), ARect, AImage, AHorizontal, 2);
  // The box is cut to the rectangle and is answered even when no glyph is drawn, because the
  // caller places the text from it.
  const TRect boite = AlignRectInRect(std::min(ALargeur, ARect.Width()), std::min(AHauteur, ARect.Height()), ARect,
                                      AHorizontal, 2);
  if (!AGlyphe.Initialized() || FPeintre.EstEnExport()) return boite;
  return DrawArdelFontChar(Canevas(), boite, AGlyphe, 2, 2, FPeintre.CouleurFondTitre());
}

TypeZonesImageTexte TPeintreTitres::DrawPicTextTitle(const TRect& ARect, forms::TGraphic* AImage,
                                                     const TypeInfoChar& AGlyphe, TPicTextPosition APosition,
                                                     StringView ALong, StringView ACourt) {
  const TNorvaneListe::TGardeEspion espion(FGrille, u"DrawPicTextTitle");
  TypeZonesImageTexte zones;
  const int g = EcartImageTitre();
  TRect r = ARect;
  DrawTitleExt(r, StringView(), kSansCadre, forms::taLeftJustify, forms::taVerticalCenter);
  String texte(ALong.empty() ? ACourt : ALong);
  TCanvas& c = Canevas();
  FGrille.AppliquerPoliceTitre();
  int pw = 0, ph = 0;
  TPicTextPosition position = APosition;
  bool avecTexte = !texte.empty();
  if (avecTexte) {
    forms::TSize taille = c.TextExtent(texte);
    int tw = taille.cx, th = taille.cy;
    if (AImage) {
      pw = std::min(AImage->Width(), r.Width());
      ph = std::min(AImage->Height(), r.Height());
    } else {
      // A glyph takes a square as high as the text line.
      pw = ph = th;
    }
    if (!FPeintre.EstEnExport()) {
      // With a gap of 3, a picture of 16 and a text of 70, the group needs 89 pixels; in a title
      // of 80 it is narrow and the short title, if both exist, replaces the long one.
      zones.Etroit = tw + g + pw > r.Width();
      if (zones.Etroit && !ALong.empty() && !ACourt.empty()) {
        texte = String(ACourt);
        taille = c.TextExtent(texte);
        tw = taille.cx;
        th = taille.cy;
      }
      // Tested again with the text now chosen: a short title of 40 needs 59 of the 80 pixels, so
      // the flag stays false.
      zones.SurDeuxLignes = tw + g + pw > r.Width();
      // Wrapping is measured only if two lines fit in the height and the width left exceeds one
      // line's height. DT_CALCRECT changes the rectangle and draws nothing.
      if (zones.SurDeuxLignes && 2 * th < r.Height() && r.Width() - pw - g > th) {
        TRect mesure{0, 0, r.Width() - g - pw, 0};
        c.DrawText(texte, mesure,
                   forms::DT_CALCRECT | forms::DT_WORDBREAK | forms::DT_NOPREFIX | forms::DT_WORD_ELLIPSIS);
        tw = mesure.Width();
        th = std::min(mesure.Height(), r.Height());
      }
      // With less than two character heights left beside the picture, the text is dropped and the
      // picture centred alone, keeping the size found above.
      if (r.Width() - g - pw < 2 * FGrille.TailleCaractere().cy) {
        avecTexte = false;
        position = ptpCenterPicRightTxt;
      }
    }
    if (avecTexte) {
      zones.ZoneTexte = r;
      const int total = tw + g + pw;
      switch (position) {
        case ptpCenterPicLeftTxt: {
          // The picture is held one gap inside the right edge: in a title too narrow for the group it
          // stays there and the text, right-aligned, ends one gap before it (cut as it must be).
          const int x = std::min(r.Right - g - pw, r.Left + (r.Width() - total) / 2 + tw + g);
          zones.ZoneImage = DessinerImage(TRect{x, r.Top, r.Right, r.Bottom}, AImage, AGlyphe, pw, ph, 0);
          zones.ZoneTexte = DrawTitleExt(TRect{r.Left, r.Top, x - g, r.Bottom}, texte, kSansCadre,
                                         forms::taRightJustify, forms::taVerticalCenter);
          break;
        }
        case ptpCenterPicRightTxt: {
          const int x = r.Left + (r.Width() - total) / 2;
          // A group too wide to centre starts again with the picture at the left. That position
          // falls in the default case, so the call cannot repeat itself. One pixel too many still
          // passes, as -1 / 2 is 0.
          if (x < r.Left) return DrawPicTextTitle(ARect, AImage, AGlyphe, ptpLeftPicCenterTxt, ALong, ACourt);
          zones.ZoneImage = DessinerImage(TRect{x, r.Top, r.Right, r.Bottom}, AImage, AGlyphe, pw, ph, 0);
          zones.ZoneTexte = DrawTitleExt(TRect{zones.ZoneImage.Right + g, r.Top, r.Right, r.Bottom}, texte,
                                         kSansCadre, forms::taLeftJustify, forms::taVerticalCenter);
          break;
        }
        case ptpRightPicCenterTxt:
          zones.ZoneImage = DessinerImage(TRect{r.Left, r.Top, r.Right - g, r.Bottom}, AImage, AGlyphe, pw, ph, 1);
          // DrawTitle chooses between long and short again for the width that remains, so the
          // choice measured above does not bind it.
          zones.ZoneTexte = DrawTitle(TRect{r.Left, r.Top, zones.ZoneImage.Left, r.Bottom}, ALong, ACourt);
          break;
        default:
          zones.ZoneImage = DessinerImage(TRect{r.Left + g, r.Top, r.Right, r.Bottom}, AImage, AGlyphe, pw, ph, 0);
          zones.ZoneTexte = DrawTitle(TRect{zones.ZoneImage.Right, r.Top, r.Right, r.Bottom}, ALong, ACourt);
          break;
      }
    }
  }
  if (!avecTexte) {
    if (!AImage) {
      const int cote = std::min(c.TextHeight(u"0"), r.Height());
      // A size already set belongs to a text that was dropped, and is kept.
      if (pw == 0) pw = ph = cote;
    } else if (pw == 0) {
      pw = std::min(AImage->Width(), r.Width());
      ph = std::min(AImage->Height(), r.Height());
    }
    r.Left += g;
    r.Right -= g;
    const int h = position == ptpLeftPicCenterTxt ? 0 : position == ptpRightPicCenterTxt ? 1 : 2;
    zones.ZoneImage = DessinerImage(r, AImage, AGlyphe, pw, ph, h);
  }
  // The hint needs the final glyph rectangle, so it is added last.
  if (!AImage) FPeintre.AjouterHintGlyphe(AGlyphe, zones.ZoneImage);
  return zones;
}

int TPeintreTitres::TailleFlecheTri(TCanvas& ACanvas, const TRect& ARect, int& ATop) {
  // A height of 16 gives 12, made 13; with the bottom at 20, ATop is 20 - 9 + 1 = 12. The caller
  // must have set the font.
  const int s = MakeOdd(static_cast<int>(std::lround(ACanvas.TextHeight(u"0") * 3.0 / 4.0)), true);
  ATop = ARect.Bottom - (3 * s) / 4 + 1;
  return s;
}

TRect TPeintreTitres::DessinerIndicateurTri(const TRect& ARect, int ANumeroTri, int ASens) {
  if (FPeintre.EstEnExport()) return TRect{};
  FGrille.AppliquerPoliceTitre();
  TCanvas& c = Canevas();
  int haut = 0;
  const int s = TailleFlecheTri(c, ARect, haut);
  const int direction = ASens == 1 ? 2 : 3;
  const TColor accent = FPeintre.GetCouleurAccent();
  c.Pen().Style = forms::psSolid;
  c.Pen().Width = 1;
  if (ANumeroTri == 1)
    return DrawTriangle(c, ARect.Left + (ARect.Width() - s) / 2, haut, s, direction, accent, 0xFFFFFF);
  // Used for any key but 1. The size s - 2 stays odd, and the added 2 keeps the smaller arrow
  // centred.
  return DrawTriangle(c, ARect.Left + (ARect.Width() - s + 2) / 2, haut, s - 2, direction, 0xFFFFFF, accent);
}
