/*
 * Draws the text, frames and pictures of a page on a canvas supplied by the caller, keeping no
 * state of its own. One-line text ends in EcrireTexte, which cuts and places it; the fitting
 * methods first choose a font height by measuring. Multi-line text is split at its line breaks,
 * wrapped by DecomposerTexte, then drawn line by line through EcrireTexte. Measurements depend on
 * the font selected in the canvas, so the font must be set before a call. FixerPolice takes its
 * scale from the current converter when there is one.
 */
#include "printing/engine/DessinImp.h"

#include "platform/forms/graphics/Bitmap.h"
#include "platform/forms/graphics/DeviceContext.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Trimmed of the characters at or below space, as the wrapping counts them.
String RognerBlancs(StringView s) {
  // On a string of blanks alone debut runs up to fin, and the result is empty.
  size_t debut = 0, fin = s.size();
  while (debut < fin && s[debut] <= u' ') ++debut;
  while (fin > debut && s[fin - 1] <= u' ') --fin;
  return String(s.substr(debut, fin - debut));
}

// The 1-based position of the last character of s among the separators, 0 when none.
size_t DernierSeparateur(StringView s, StringView separateurs) {
  // The position also serves as a length: substr(0, i) keeps the separator on the left and
  // substr(i) starts just after it.
  for (size_t i = s.size(); i > 0; --i)
    if (separateurs.find(s[i - 1]) != StringView::npos) return i;
  return 0;
}

}  // namespace

bool TDessinImp::AdapterResolutionFont(int APixelsPerInch, forms::TFont& AFont) {
  if (AFont.PixelsPerInch() == APixelsPerInch) return false;
  // The point size has to be read before the resolution changes, then set again so that the font
  // is rescaled to the new one.
  const int taille = AFont.Size();
  AFont.SetPixelsPerInch(APixelsPerInch);
  AFont.SetSize(taille);
  return true;
}

void TDessinImp::TracerTrait(forms::TCanvas& ACanvas, int X1, int Y1, int X2, int Y2) {
  ACanvas.MoveTo(X1, Y1);
  ACanvas.LineTo(X2, Y2);
}

void TDessinImp::EncadrerRect(forms::TCanvas& ACanvas, const forms::TRect& r, TypeTraitsCellule ATraits) {
  // The full frame takes precedence over the single sides, which are then not looked at.
  if (ATraits.Contains(impTraitCadre)) {
    ACanvas.MoveTo(r.Left, r.Top);
    ACanvas.LineTo(r.Right, r.Top);
    ACanvas.LineTo(r.Right, r.Bottom);
    ACanvas.LineTo(r.Left, r.Bottom);
    ACanvas.LineTo(r.Left, r.Top);
    return;
  }
  // The sides run clockwise, like the frame. GDI leaves out the end point of a line, so where two
  // sides meet, the next one draws the corner.
  if (ATraits.Contains(impTraitHaut)) TracerTrait(ACanvas, r.Left, r.Top, r.Right, r.Top);
  if (ATraits.Contains(impTraitDroite)) TracerTrait(ACanvas, r.Right, r.Top, r.Right, r.Bottom);
  if (ATraits.Contains(impTraitBas)) TracerTrait(ACanvas, r.Right, r.Bottom, r.Left, r.Bottom);
  if (ATraits.Contains(impTraitGauche)) TracerTrait(ACanvas, r.Left, r.Bottom, r.Left, r.Top);
}

std::unique_ptr<forms::TFont> TDessinImp::CreerPoliceInclinee(const forms::TFont& AModele, int AAngle) {
  auto police = std::make_unique<forms::TFont>(AModele);
  // Has an effect only if the copy does not already carry the model's resolution.
  AdapterResolutionFont(AModele.PixelsPerInch(), *police);
  police->SetOrientation(AAngle);
  return police;
}

String TDessinImp::CouperTexte(forms::TCanvas& ACanvas, int ALargeur, StringView ATexte, StringView ATexteCoupure) {
  if (ACanvas.TextWidth(ATexte) <= ALargeur) return String(ATexte);
  String texte(ATexte);
  String resultat;
  // One character is dropped before each measurement, which includes the cut mark. With characters
  // 10 pixels wide and 50 available, "ABCDEFG" and "..." end as "AB...". If nothing fits, the mark
  // alone is returned, even when it is too wide.
  do {
    texte.pop_back();
    resultat = texte + String(ATexteCoupure);
  } while (!texte.empty() && ACanvas.TextWidth(resultat) > ALargeur);
  return resultat;
}

void TDessinImp::EcrireTexte(forms::TCanvas& ACanvas, const forms::TRect& r, StringView ATexte,
                             forms::TTextAlign AAlignHoriz, forms::TTextAlign AAlignVert, bool ACouperSiDepasse,
                             StringView ATexteCoupure) {
  const String texte = ACouperSiDepasse ? CouperTexte(ACanvas, r.Width(), ATexte, ATexteCoupure) : String(ATexte);
  const forms::TSize e = ACanvas.TextExtent(texte);
  // 900 tenths of a degree is a quarter turn: the text runs up the page, so its length e.cx counts
  // vertically.
  const bool tourne = ACanvas.Font().Orientation() == 900;
  int y = r.Top;
  // Centred turned text starts at its lower end: between 0 and 200 with a length of 100, y is 150
  // and the text rises to 50.
  if (AAlignVert == forms::taRightJustify)
    y = r.Bottom - e.cy;
  else if (AAlignVert == forms::taCenter)
    y = tourne ? (r.Top + r.Bottom + e.cx) / 2 : (r.Top + r.Bottom - e.cy) / 2;
  int x = r.Left;
  if (AAlignHoriz == forms::taRightJustify)
    x = r.Right - e.cx;
  else if (AAlignHoriz == forms::taCenter)
    // Turned text stands e.cy wide on the page.
    x = tourne ? (r.Left + r.Right - e.cy) / 2 : (r.Left + r.Right - e.cx) / 2;
  const forms::TBrushStyle style = ACanvas.Brush().Style;
  // A clear brush keeps the text from painting a background over what the cell already shows; the
  // caller's style is put back afterwards.
  ACanvas.Brush().Style = forms::bsClear;
  ACanvas.TextOut(x, y, texte);
  ACanvas.Brush().Style = style;
}

// Answers a positive character height in pixels and leaves the font as it was. The height is first
// limited to that of the rectangle, then reduced in proportion to the excess width. An empty
// rectangle gives 0.
int TDessinImp::CalculerTaillePolice(forms::TCanvas& ACanvas, const forms::TRect& r, StringView ATexte) {
  if (r.Top >= r.Bottom || r.Left >= r.Right) return 0;
  const int sauvee = ACanvas.Font().Height();
  if (r.Height() < std::abs(sauvee)) ACanvas.Font().SetHeight(-r.Height());
  int resultat = std::abs(ACanvas.Font().Height());
  const int largeur = ACanvas.TextWidth(ATexte);
  if (largeur > r.Width()) {
    // A text 200 wide at height 40, in 150 pixels, gives floor(0.75 * 40) = 30.
    const int hauteur = std::max(
        1, static_cast<int>(std::floor(static_cast<double>(r.Width()) / largeur * std::abs(ACanvas.Font().Height()))));
    ACanvas.Font().SetHeight(-hauteur);
    // Glyph widths do not scale exactly with the height, so the text is measured again and one
    // pixel is taken off if it still overflows.
    resultat = ACanvas.TextWidth(ATexte) > r.Width() ? std::max(1, hauteur - 1) : hauteur;
  }
  ACanvas.Font().SetHeight(sauvee);
  return resultat;
}

void TDessinImp::EcrireTexteAjuste(forms::TCanvas& ACanvas, const forms::TRect& ARect, StringView ATexte,
                                   int ATailleMin, forms::TTextAlign AAlignHoriz, forms::TTextAlign AAlignVert,
                                   bool ACouperSiDepasse, StringView ATexteCoupure) {
  const int sauvee = ACanvas.Font().Height();
  // A minimum of zero or less turns fitting off and keeps the current height. Otherwise the
  // minimum wins over the computed height, so the text may still overflow and be cut by
  // EcrireTexte.
  if (ATailleMin > 0)
    ACanvas.Font().SetHeight(-std::max(ATailleMin, CalculerTaillePolice(ACanvas, ARect, ATexte)));
  EcrireTexte(ACanvas, ARect, ATexte, AAlignHoriz, AAlignVert, ACouperSiDepasse, ATexteCoupure);
  ACanvas.Font().SetHeight(sauvee);
}

void TDessinImp::EcrireTextesDroiteEtGaucheAjustes(forms::TCanvas& ACanvas, const forms::TRect& r,
                                                   StringView ATexteDroite, StringView ATexteGauche, int ATailleMin,
                                                   forms::TTextAlign AAlignVert) {
  if (r.Width() > 0) {
    // The share of the width needed by both texts and a space between them. At 1.2 a height of 40
    // becomes floor(40 / 1.2) = 33, unless ATailleMin is larger. The reduced height stays on the
    // canvas font after the call.
    const double ratio =
        static_cast<double>(ACanvas.TextWidth(ATexteGauche) + ACanvas.TextWidth(ATexteDroite) + ACanvas.TextWidth(u" ")) /
        r.Width();
    if (ratio > 0.999)
      ACanvas.Font().SetHeight(
          -std::max(std::abs(ATailleMin), static_cast<int>(std::floor(std::abs(ACanvas.Font().Height()) / ratio))));
  }
  // The right text has priority: the left one gets what remains after it and the space, measured
  // at the final height, and is skipped if nothing remains.
  if (!ATexteGauche.empty()) {
    forms::TRect gauche = r;
    gauche.Right = r.Right - ACanvas.TextWidth(ATexteDroite) - ACanvas.TextWidth(u" ");
    if (gauche.Right > gauche.Left)
      EcrireTexte(ACanvas, gauche, ATexteGauche, forms::taLeftJustify, AAlignVert, true, u".");
  }
  if (!ATexteDroite.empty()) EcrireTexte(ACanvas, r, ATexteDroite, forms::taRightJustify, AAlignVert, true, u".");
}

// Greedy wrapping from the right: pieces move from the end of reste to the front of suite until
// reste fits and becomes a line, then suite is wrapped in turn. With 10 pixels a character, 70
// available and a space as separator, "un deux trois" gives "un deux" and "trois". The result is
// false when some piece cannot be reduced to anything that fits; lines already appended stay in
// the list.
bool TDessinImp::DecomposerTexte(forms::TCanvas& ACanvas, StringView AChaineADecouper, int ALargeurMax,
                                 StringView ASeparateur, std::vector<String>* ATableauChaine,
                                 bool ACouperChaineSansSeparateur) {
  if (ATableauChaine == nullptr) return false;
  auto tient = [&](StringView s) { return ACanvas.TextWidth(s) <= ALargeurMax; };
  String reste = RognerBlancs(AChaineADecouper);
  String suite;
  // A blank text still counts as one empty line, which preserves blank lines between paragraphs.
  if (reste.empty()) {
    ATableauChaine->push_back(String());
    return true;
  }
  bool resultat = true;
  while (!reste.empty()) {
    if (tient(reste)) {
      ATableauChaine->push_back(reste);
      break;
    }
    size_t p = DernierSeparateur(reste, ASeparateur);
    // A separator in last position would leave nothing on its right, so the search resumes before
    // it.
    if (p == reste.size() && reste.size() > 1) p = DernierSeparateur(StringView(reste).substr(0, reste.size() - 1), ASeparateur);
    String droite = p == 0 ? RognerBlancs(reste) : RognerBlancs(StringView(reste).substr(p));
    if (droite.empty()) {
      resultat = false;
      break;
    }
    String gauche = RognerBlancs(StringView(reste).substr(0, p));
    bool coupe = false;
    // Reached when the last piece is too wide for a line of its own while what precedes it fits,
    // or when there is no separator at all.
    if (!tient(droite) && tient(gauche)) {
      // An overlong piece: broken at its words, else at a character.
      gauche = reste;
      droite.clear();
      // Halved while far too wide, which bounds the measurements; the
      // dropped half goes on the next line rather than being lost.
      while (ACanvas.TextWidth(gauche) > 4 * ALargeurMax && gauche.size() > 1) {
        const size_t moitie = gauche.size() / 2;
        droite = gauche.substr(moitie) + droite;
        gauche.resize(moitie);
      }
      while (!gauche.empty() && !tient(gauche)) {
        // Whole words go first. Characters are removed only once no space is left, and coupe
        // records that a word was broken.
        const size_t espace = gauche.rfind(u' ');
        if (espace != String::npos) {
          const String mot = gauche.substr(espace + 1);
          gauche = RognerBlancs(StringView(gauche).substr(0, espace));
          droite = droite.empty() ? mot : mot + u" " + droite;
        } else {
          droite.insert(droite.begin(), gauche.back());
          gauche.pop_back();
          coupe = true;
        }
      }
      resultat = false;
    }
    // When words may not be broken, the rest of a broken one is not carried over to the next line.
    if (!(coupe && !ACouperChaineSansSeparateur)) suite = suite.empty() ? droite : droite + u" " + suite;
    reste = gauche;
    if (reste.empty()) break;
    // Still too wide: the next turn takes another piece off the same line.
    if (!tient(reste)) continue;
    // The line keeps its first excess character, so it measures wider than ALargeurMax and
    // EcrireTexteMultiligne will have it cut with the mark.
    if (coupe && !ACouperChaineSansSeparateur && !droite.empty())
      ATableauChaine->push_back(reste + droite.front());
    else
      ATableauChaine->push_back(reste);
    reste = suite;
    suite.clear();
    // A line has been placed, so the overlong piece met on the way no longer counts as a failure.
    resultat = true;
  }
  return resultat;
}

bool TDessinImp::DecomposerTexteAvecRetourChariot(forms::TCanvas& ACanvas, StringView AChaineADecouper,
                                                  int ALargeurMax, StringView ASeparateur,
                                                  std::vector<String>* ATableauChaine,
                                                  bool ACouperChaineSansSeparateur) {
  std::vector<StringView> morceaux;
  size_t debut = 0;
  while (true) {
    const size_t fin = AChaineADecouper.find(u"\r\n", debut);
    if (fin == StringView::npos) {
      // A final line break adds no empty line: "A\r\n" gives one piece, "A\r\n\r\nB" gives three.
      // An empty text still gives one.
      if (debut < AChaineADecouper.size() || morceaux.empty()) morceaux.push_back(AChaineADecouper.substr(debut));
      break;
    }
    morceaux.push_back(AChaineADecouper.substr(debut, fin - debut));
    debut = fin + 2;
  }
  bool resultat = true;
  // The call stands before && so that the remaining pieces are wrapped even after one has failed.
  for (StringView m : morceaux)
    resultat = DecomposerTexte(ACanvas, m, ALargeurMax, ASeparateur, ATableauChaine, ACouperChaineSansSeparateur) &&
               resultat;
  return resultat;
}

// True when the text was drawn wrapped. False means either that nothing was drawn (blank text, or
// no room for one line) or that the text was drawn as a single cut line.
bool TDessinImp::EcrireTexteMultiligne(forms::TCanvas& ACanvas, const forms::TRect& ARect, StringView ATexte,
                                       forms::TTextAlign AAlignHoriz, forms::TTextAlign AAlignVert,
                                       int AMargeVertical, StringView ASeparateur, StringView ATexteCoupure,
                                       bool ACouperChaineSansSeparateur) {
  const int hauteurLigne = std::abs(ACanvas.Font().Height()) + AMargeVertical;
  // Only whole lines count: a height of 100 with lines of 20 + 4 holds 4.
  const int n = hauteurLigne > 0 ? ARect.Height() / hauteurLigne : 0;
  if (n <= 0 || RognerBlancs(ATexte).empty()) return false;
  std::vector<String> lignes;
  forms::TRect r = ARect;
  if (DecomposerTexteAvecRetourChariot(ACanvas, ATexte, r.Width(), ASeparateur, &lignes,
                                       ACouperChaineSansSeparateur)) {
    // The last visible line takes in the one after it, so that if the two are too wide together,
    // the cut mark shows that text is missing.
    if (static_cast<int>(lignes.size()) > n) lignes[n - 1] += String(ASeparateur.substr(0, 1)) + lignes[n];
    const int k = std::min(static_cast<int>(lignes.size()), n);
    if (AAlignVert == forms::taCenter) {
      // Shrinks r around the block of lines: for 2 lines of 24 in a height of 100, 50 - 24 = 26
      // pixels go at the top and at the bottom.
      const int milieu = (r.Bottom - r.Top) / 2;
      const int demi = (k * hauteurLigne) / 2;
      r = forms::TRect{r.Left, r.Top + milieu - demi, r.Right, r.Bottom - milieu + demi};
    }
    for (int i = 0; i < k; ++i) {
      forms::TRect ligne = r;
      if (AAlignVert == forms::taRightJustify) {
        // Lines are stacked up from the bottom edge, so the last one ends exactly at r.Bottom.
        ligne.Top = std::max(r.Top, r.Bottom - (k - i) * hauteurLigne);
        ligne.Bottom = r.Bottom - (k - i - 1) * hauteurLigne;
      } else {
        ligne.Top = r.Top + i * hauteurLigne;
        ligne.Bottom = std::min(r.Top + (i + 1) * hauteurLigne, r.Bottom);
      }
      EcrireTexte(ACanvas, ligne, lignes[i], AAlignHoriz, forms::taCenter, true, ATexteCoupure);
    }
    return true;
  }
  // Wrapping failed: the whole text goes on one line, in a band one line high at the top or
  // bottom, or in the full rectangle when centred.
  forms::TRect ligne = r;
  if (AAlignVert == forms::taLeftJustify)
    ligne.Bottom = std::min(r.Bottom, r.Top + hauteurLigne);
  else if (AAlignVert == forms::taRightJustify)
    ligne.Top = std::max(r.Top, r.Bottom - hauteurLigne);
  EcrireTexte(ACanvas, ligne, ATexte, AAlignHoriz, forms::taCenter, true, ATexteCoupure);
  return false;
}

void TDessinImp::FixerPolice(forms::TFont& APolice, StringView ANomPolice, TypePica AHauteur) {
  APolice.SetName(ANomPolice);
  TConvertisseurUnitesImp* c = ConvertisseurImpressionCourant();
  // A negative height asks for the character height, without the internal leading. 10 points give
  // 83 pixels at 600 dots per inch through the converter; without one, the font's own resolution
  // is used and the division truncates.
  APolice.SetHeight(-(c ? c->PicasEnPixelsY(AHauteur) : AHauteur * APolice.PixelsPerInch() / 72));
}

// ATaux is the fraction kept around the centre: 0.8 on 100 by 50 takes 10 off the left and right,
// 5 off the top and bottom.
forms::TRect TDessinImp::ReduireRect(const forms::TRect& ARect, double ATaux) {
  const int dy = static_cast<int>(std::nearbyint((ARect.Bottom - ARect.Top) * (1 - ATaux) / 2));
  const int dx = static_cast<int>(std::nearbyint((ARect.Right - ARect.Left) * (1 - ATaux) / 2));
  forms::TRect r{ARect.Left + dx, ARect.Top + dy, ARect.Right - dx, ARect.Bottom - dy};
  // Rounding can make the edges cross: a width of 3 at rate 0 takes 2 off each side. The rectangle
  // then becomes empty rather than inverted.
  if (r.Right < r.Left) r.Right = r.Left;
  if (r.Bottom < r.Top) r.Bottom = r.Top;
  return r;
}

void TDessinImp::DessinerImageSurCanvas(forms::TCanvas& ACanvas, const forms::TRect& ARect, forms::TGraphic* AImage,
                                        bool ANiveauDeGris, forms::TColor AColorFondImage) {
  if (AImage == nullptr || AImage->Empty()) return;
  const forms::TColor fond = AColorFondImage == forms::clNone ? ACanvas.Brush().Color : AColorFondImage;
  const int largeur = AImage->Width(), hauteur = AImage->Height();
  // The working bitmap: the picture over the background (an opaque picture
  // simply covers it), so that transparent pixels take the background colour.
  forms::TBitmap travail(largeur, hauteur, forms::pf32bit);
  travail.Canvas().Brush().Color = fond;
  travail.Canvas().Brush().Style = forms::bsSolid;
  travail.Canvas().FillRect(forms::TRect{0, 0, largeur, hauteur});
  travail.Canvas().Draw(0, 0, AImage);
  // Top-down rows of B, G, R and a zero byte.
  std::vector<uint8_t> pixels(static_cast<size_t>(largeur) * hauteur * 4);
  for (int y = 0; y < hauteur; ++y) {
    uint8_t* ligne = pixels.data() + static_cast<size_t>(y) * largeur * 4;
    // Rows are copied one at a time through ScanLine, so the buffer is top-down whatever the order
    // in which the bitmap stores them.
    std::memcpy(ligne, travail.ScanLine(y), static_cast<size_t>(largeur) * 4);
    for (int x = 0; x < largeur; ++x) {
      uint8_t* p = ligne + x * 4;
      if (ANiveauDeGris) {
        // Halves go to the even neighbour, as the converter's roundings.
        const auto gris = static_cast<uint8_t>(std::nearbyint(0.3 * p[2] + 0.59 * p[1] + 0.11 * p[0]));
        p[0] = p[1] = p[2] = gris;
      }
      p[3] = 0;
    }
  }
  forms::BITMAPINFO info;
  info.bmiHeader.biWidth = largeur;
  // A negative height declares the rows top-down, as the buffer holds them; a positive one would
  // draw the picture upside down.
  info.bmiHeader.biHeight = -hauteur;
  info.bmiHeader.biBitCount = 32;
  // The lock covers the direct use of the handle and must be released on an exception too, hence
  // the catch that rethrows.
  ACanvas.Lock();
  try {
    const forms::HDC dc = ACanvas.Handle();
    // Rows and columns dropped when shrinking are discarded, not combined with their neighbours.
    forms::SetStretchBltMode(dc, forms::COLORONCOLOR);
    forms::StretchDIBits(dc, ARect.Left, ARect.Top, ARect.Width(), ARect.Height(), 0, 0, largeur, hauteur,
                         pixels.data(), &info, forms::DIB_RGB_COLORS, forms::SRCCOPY);
  } catch (...) {
    ACanvas.Unlock();
    throw;
  }
  ACanvas.Unlock();
}
