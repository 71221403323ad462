/*
 * Measures and paints icon-font pictograms with an optional overlay glyph or text at the icon's
 * right edge. A TypeInfoChar goes through DessinerInfo, which settles colours and overlay
 * background, to DrawIconGlyph, which sizes and places both parts, then paints the fill, the icon,
 * the overlay's background and the overlay, in that order. The canvas's font, pen and brush are
 * working state throughout, and EtatGlyphe puts them back when DrawIconGlyph returns. Badges take
 * another path: the shape is drawn first and the pictogram is laid over it.
 */
#include "drawing/glyphs/NVArdelFontDessin.h"

#include <algorithm>
#include <cmath>

#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/painting/NVDrawText.h"
#include "drawing/painting/NVSmoothGraphics.h"
#include "foundation/diagnostics/Debogage.h"
#include "platform/forms/core/WinApi.h"

using namespace forms;

namespace {

// One part to draw (the icon or the overlay).
struct PartieGlyphe {
  TRect rect;
  TPoint decalage;  // of the ink from the drawing point
  TSize encre;
  int hauteurPolice = 0;
  String nomPolice;
  TFontStyles style;
  String texte;
};

// Preparing the overlay leaves its font on the canvas, so each part sets its own font again just
// before it is painted.
void AppliquerPolice(TCanvas& canvas, const PartieGlyphe& p) {
  canvas.Font().SetName(p.nomPolice);
  canvas.Font().SetStyle(p.style);
  canvas.Font().SetHeight(p.hauteurPolice);
}

// Sized to fill a box of `largeur` x `hauteur` with its ink.
PartieGlyphe PreparerPartie(TCanvas& canvas, StringView texte, int largeur, int hauteur) {
  PartieGlyphe p;
  p.texte = String(texte);
  TSize taille{largeur, hauteur};
  // One icon character is enough to put the whole text in the icon font; otherwise it is set in
  // bold Arial.
  if (HasArdelFontCode(texte)) {
    p.nomPolice = kArdelFontFamily;
    p.style = TFontStyles{};
    canvas.Font().SetName(p.nomPolice);
    canvas.Font().SetStyle(p.style);
    FitTextHeight(canvas, taille, texte);
    p.hauteurPolice = canvas.Font().Height();
    // The size left by the fit stands for the ink, with a zero offset; only the plain text branch
    // measures its ink exactly.
    p.encre = taille;
    TDebuggerListeImage::TraceArdelFontChar(texte);
  } else {
    p.nomPolice = u"Arial";
    p.style = TFontStyles{fsBold};
    canvas.Font().SetName(p.nomPolice);
    canvas.Font().SetStyle(p.style);
    FitTextHeight(canvas, taille, texte);
    p.hauteurPolice = canvas.Font().Height();
    TSize encre;
    TPoint decalage;
    ExactTextExtent(canvas, texte, encre, decalage);
    // Blank text has no ink, and the scaling below would divide by zero.
    if (encre.cy > 0 && encre.cx > 0) {
      // Scales the text until its ink, not its line height, fills the box. For a 20 x 20 box and
      // ink 10 wide and 8 high, the height allows 2.5 but the width only 2, so the ink becomes 20
      // x 16. The width limit applies only to ink wider than it is high.
      double k = static_cast<double>(hauteur) / encre.cy;
      if (encre.cx > encre.cy) k = std::min(k, static_cast<double>(largeur) / encre.cx);
      // The offset, the ink and the font height must share one factor, or the ink would land
      // beside its rectangle.
      decalage = TPoint{static_cast<int>(decalage.X * k), static_cast<int>(decalage.Y * k)};
      encre = TSize{static_cast<int>(encre.cx * k), static_cast<int>(encre.cy * k)};
      p.hauteurPolice = static_cast<int>(p.hauteurPolice * k);
    }
    p.encre = encre;
    p.decalage = decalage;
    TDebuggerListeImage::TraceTexteBrut(texte);
  }
  return p;
}

// Placement of a length in a span: 0 start, 1 end, 2 centre.
void PlacerVertical(TRect& r, const TRect& dans, int alignement, int hauteur) {
  switch (alignement) {
    case 1: r.Top = dans.Bottom - hauteur; break;
    // Halves are rounded away from zero: a height of 10 in a span of 15 starts 3 below the top. A
    // part taller than the span starts above it.
    case 2: r.Top = dans.Top + static_cast<int>(std::lround((dans.Height() - hauteur) / 2.0)); break;
    default: r.Top = dans.Top;
  }
  r.Bottom = r.Top + hauteur;
}

void PlacerHorizontal(TRect& r, const TRect& dans, int alignement, int largeur) {
  switch (alignement) {
    case 1: r.Left = dans.Right - largeur; break;
    case 2: r.Left = dans.Left + static_cast<int>(std::lround((dans.Width() - largeur) / 2.0)); break;
    default: r.Left = dans.Left;
  }
  r.Right = r.Left + largeur;
}

// The canvas's font, pen and brush as the painter found them.
struct EtatGlyphe {
  // Copies the state before any part is prepared, since measuring already changes the font.
  explicit EtatGlyphe(TCanvas& c)
      : canvas(c), hauteur(c.Font().Height()), nom(c.Font().Name()), style(c.Font().Style()),
        couleur(c.Font().Color()), crayon(c.Pen().Color), pinceau(c.Brush()) {}
  // Being a destructor, this also covers the early return of a measure. The whole brush is put
  // back, but only the colour of the pen.
  ~EtatGlyphe() {
    canvas.Font().SetHeight(hauteur);
    canvas.Font().SetName(nom);
    canvas.Font().SetStyle(style);
    canvas.Font().SetColor(couleur);
    canvas.Pen().Color = crayon;
    canvas.Brush() = pinceau;
  }
  TCanvas& canvas;
  int hauteur;
  String nom;
  TFontStyles style;
  TColor couleur;
  TColor crayon;
  // DrawIconGlyph also reads its colour as the last choice for the overlay's background.
  TBrush pinceau;
};

}  // namespace

bool HasArdelFontCode(StringView text) {
  // The comparison is strict, so 0xE000 itself does not count. An empty text has no icon
  // character.
  return std::any_of(text.begin(), text.end(), [](char16_t c) { return c > 0xE000; });
}

TColor ArdelFontColourValue(TypeArdelFontColor kind, TypeArdelFontState state) {
  // The disabled state overrides every colour kind, so a disabled red overlay is not red.
  if (state == efsDisabled) return CouleurPicto(false);
  const bool claire = state == efsDown;
  switch (kind) {
    case fcRed: return CouleurRouge(claire);
    case fcGreen: return CouleurVerte(claire);
    case fcBlue: return CouleurBleue(claire);
    case fcLightBlue: return CouleurBleuClair(claire);
    case fcOrange: return CouleurOrange(claire);
    case fcGrayed: return CouleurGrise(claire);
    // fcNone and fcBaseColor have no colour of their own here; pressed, they take the background
    // colour instead of a light variant.
    default: return claire ? CouleurFond() : CouleurPicto(true);
  }
}

TypeArdelFontColor DefaultOverlayColourKind(TypeArdelFontSuperposition overlay) {
  switch (overlay) {
    case fsCheckNone:
    case fsDelete:
    case fsVS: return fcRed;
    case fsCheckPartial: return fcGrayed;
    case fsCheckAll: return fcGreen;
    // fcNone means that the overlay imposes no colour and the caller's kind applies.
    default: return fcNone;
  }
}

// Weaker than DefaultOverlayColourKind: the red is used only when the caller gives no colour kind.
bool OverlayDefaultsToRed(TypeArdelFontSuperposition overlay) { return overlay == fsLock || overlay == fsNePasDeranger; }

int OverlayBackgroundMode(TypeArdelFontSuperposition overlay) {
  switch (overlay) {
    case fsNone:
    case fsCheckNone:
    case fsCheckPartial:
    case fsCheckAll:
    // No shape is painted behind these; the overlay is drawn with the outline option instead.
    case fsSablier: return kFondContour;
    case fsQuestion:
    case fsExclamation:
    case fsInformation:
    case fsVS:
    case fsEntreprise:
    case fsEditer:
    case fsAlternance:
    case fsListe:
    case fsPremierSecours:
    case fsFicheTVide:
    case fsFicheTPleine: return kFondRectangle;
    default: return kFondDisque;
  }
}

TOverlayDrawParams OverlayDrawParams(TypeArdelFontSuperposition overlay, TypeArdelFontColor kind,
                                     TypeArdelFontState state, TColor fontColour) {
  TOverlayDrawParams p;
  p.Mode = OverlayBackgroundMode(overlay);
  p.Code = ArdelFontSuperpositionCode(overlay);
  // Tested first, so the base colour wins even over overlays with a fixed colour such as
  // fsCheckAll.
  if (kind == fcBaseColor) {
    p.Colour = state == efsDisabled ? CouleurPicto(false) : fontColour;
    return p;
  }
  // The overlay's fixed colour goes first, then the caller's kind, then the red default. With
  // fcGreen, fsDelete stays red but fsLock turns green; with fcNone, fsLock is red.
  TypeArdelFontColor genre = DefaultOverlayColourKind(overlay);
  if (genre == fcNone) genre = kind;
  if (genre == fcNone && OverlayDefaultsToRed(overlay)) genre = fcRed;
  p.Colour = ArdelFontColourValue(genre, state);
  return p;
}

bool OverlayIsColoured(const TypeInfoChar& info) {
  // Follows the choices of OverlayDrawParams: true when a kind other than fcNone would come out.
  // fcBaseColor counts too, although it may only repeat the font colour.
  return info.SuperposClr != fcNone || DefaultOverlayColourKind(info.FSuperposition) != fcNone ||
         OverlayDefaultsToRed(info.FSuperposition);
}

// Both parts are prepared and placed before anything is painted, so measuring and drawing give the
// same icon rectangle for the same arguments.
TRect DrawIconGlyph(TCanvas& canvas, const TRect& rect, StringView text, int horizontal, int vertical,
                    TypeCodeChar overlayCode, StringView overlayText, TColor overlayColour, int backgroundMode,
                    int overlayVertical, TColor backgroundColour, TColor fillColour, bool measureOnly) {
  // Without text the whole box is returned and nothing is painted, not even the fill.
  if (text.empty()) return rect;
  EtatGlyphe etat(canvas);

  PartieGlyphe icone = PreparerPartie(canvas, text, rect.Width(), rect.Height());
  const bool avecSuperposition = !overlayText.empty() || overlayCode != 0;
  PartieGlyphe sup;
  if (avecSuperposition) {
    const String texteSup = !overlayText.empty() ? String(overlayText) : String(1, overlayCode);
    // The overlay gets half the box each way: 16 x 16 in a box of 32 x 32.
    sup = PreparerPartie(canvas, texteSup, rect.Width() / 2, rect.Height() / 2);
  }

  PlacerVertical(icone.rect, rect, vertical, icone.encre.cy);
  // A narrow icon is given more width so that the overlay does not cover it entirely. Ink 8 wide
  // and 24 high with a font height of 30 gives max(8, min(30, 24)) = 24; the ink stays at the left
  // of that width.
  const int largeur = avecSuperposition ? std::max(icone.encre.cx, std::min(icone.hauteurPolice, icone.encre.cy))
                                        : icone.encre.cx;
  PlacerHorizontal(icone.rect, rect, horizontal, largeur);
  if (avecSuperposition) {
    sup.rect = icone.rect;
    // The overlay sits against the right edge of the icon's rectangle, not of the whole box, and
    // its vertical alignment is relative to the icon as well.
    sup.rect.Left = icone.rect.Right - sup.encre.cx;
    PlacerVertical(sup.rect, icone.rect, overlayVertical, sup.encre.cy);
  }
  if (measureOnly) return icone.rect;

  const TColor pinceauInitial = etat.pinceau.Color;
  if (fillColour != clNone) {
    canvas.Brush().Style = bsSolid;
    canvas.Brush().Color = fillColour;
    canvas.FillRect(rect);
  }
  // A clear brush keeps the text from painting a box behind its characters.
  canvas.Brush().Style = bsClear;
  AppliquerPolice(canvas, icone);
  // Text is drawn from its cell's corner, so the offset is taken off to bring the ink itself onto
  // the rectangle.
  canvas.TextOut(icone.rect.Left - icone.decalage.X, icone.rect.Top - icone.decalage.Y, icone.texte);

  if (avecSuperposition) {
    // The overlay's surround should match what lies behind the icon: the caller's background
    // first, then the fill just painted, then the brush colour found on entry.
    const TColor fond = backgroundColour != clNone ? backgroundColour
                        : fillColour != clNone     ? fillColour
                                                   : pinceauInitial;
    canvas.Pen().Color = fond;
    canvas.Brush().Color = fond;
    canvas.Brush().Style = bsSolid;
    if (backgroundMode == kFondRectangle) {
      canvas.Rectangle(sup.rect.Left - 1, sup.rect.Top - 1, sup.rect.Right + 1, sup.rect.Top + sup.encre.cy + 1);
    } else if (backgroundMode == kFondDisque) {
      // The disc extends a tenth of the ink on each side: ink 20 wide gives a disc 24 wide. Below
      // 10 pixels the whole division gives 0 and the disc keeps the ink's size.
      const int dx = sup.encre.cx / 10, dy = sup.encre.cy / 10;
      auto g = CreateSmoothGraphics(canvas);
      SmoothFillEllipse(*g, canvas,
                        TRect{sup.rect.Left - dx, sup.rect.Top - dy, sup.rect.Left + sup.encre.cx + dx,
                              sup.rect.Top + sup.encre.cy + dy},
                        0, kSolidHatch);
    }
    canvas.Brush().Style = bsClear;
    AppliquerPolice(canvas, sup);
    canvas.Font().SetColor(overlayColour);
    TTextDrawOptions options{tdoSingleLine, tdoNoEllipsis};
    if (backgroundMode == kFondContour) options.Include(tdoOutline);
    const int x = sup.rect.Left - sup.decalage.X, y = sup.rect.Top - sup.decalage.Y;
    // The box starts at the offset point and is twice the ink's size, which leaves room beyond the
    // ink on the right and below. DT_NOPREFIX keeps an ampersand as an ordinary character.
    DrawTextFormatted(canvas, TRect{x, y, x + 2 * sup.rect.Width(), y + 2 * sup.rect.Height()}, sup.texte, DT_NOPREFIX,
                      options, fond);
  }
  return icone.rect;
}

namespace {
TRect DessinerInfo(TCanvas& canvas, const TRect& rect, const TypeInfoChar& info, int horizontal, int vertical,
                   TColor backgroundColour, bool measureOnly) {
  const TColor couleurInitiale = canvas.Font().Color();
  // Must come before OverlayDrawParams, which takes the canvas's font colour for fcBaseColor.
  if (info.FontColor != clNone) canvas.Font().SetColor(info.FontColor);
  TOverlayDrawParams p = OverlayDrawParams(info.FSuperposition, info.SuperposClr, info.PictoState, canvas.Font().Color());
  // An overlay text always gets a rectangle behind it, whatever mode its overlay glyph would have
  // chosen.
  if (!info.FSuperpositionText.empty()) p.Mode = kFondRectangle;
  // The alignment is passed as its ordinal, and PlacerVertical reads 0 as start, 1 as end and 2 as
  // centre, so the enum's order matters here.
  const TRect r = DrawIconGlyph(canvas, rect, info.CharsString(), horizontal, vertical, p.Code,
                                info.FSuperpositionText, p.Colour, p.Mode, static_cast<int>(info.FSupVAlign),
                                backgroundColour, info.BkgColor, measureOnly);
  // EtatGlyphe saved the colour after it was changed above, so the caller's colour has to be put
  // back here.
  canvas.Font().SetColor(couleurInitiale);
  return r;
}
}  // namespace

TRect DrawArdelFontChar(TCanvas& canvas, const TRect& rect, const TypeInfoChar& info, int horizontal, int vertical,
                        TColor backgroundColour) {
  return DessinerInfo(canvas, rect, info, horizontal, vertical, backgroundColour, false);
}

TRect MeasureArdelFontChar(TCanvas& canvas, const TRect& rect, const TypeInfoChar& info) {
  // Measured from the top left, so the result gives the icon's size but not the place a centred
  // drawing would have.
  return DessinerInfo(canvas, rect, info, 0, 0, clNone, true);
}

TRect DrawArdelFontText(TCanvas& canvas, const TRect& rect, StringView text, int horizontal, int vertical,
                        TypeArdelFontSuperposition overlay, TypeArdelFontColor overlayColour, int overlayVertical,
                        TypeArdelFontState state, TColor backgroundColour, TColor fillColour) {
  // The state affects only the overlay's colour; the icon itself keeps the canvas's current font
  // colour.
  const TOverlayDrawParams p = OverlayDrawParams(overlay, overlayColour, state, canvas.Font().Color());
  return DrawIconGlyph(canvas, rect, text, horizontal, vertical, p.Code, u"", p.Colour, p.Mode, overlayVertical,
                       backgroundColour, fillColour, false);
}

std::unique_ptr<TBitmap> ArdelFontCharBitmap(const TypeInfoChar& info, int width, int height, TColor color) {
  // A negative size gives an empty bitmap.
  auto b = std::make_unique<TBitmap>(std::max(0, width), std::max(0, height));
  TCanvas& c = b->Canvas();
  c.Brush().Color = color;
  c.Brush().Style = bsSolid;
  c.FillRect(TRect{0, 0, width, height});
  DrawArdelFontChar(c, TRect{0, 0, width, height}, info, 2, 2, color);
  // The same colour fills the bitmap, surrounds the overlay and marks transparency, so the gap
  // around the overlay is see-through too. Icon pixels of exactly this colour would also vanish.
  b->SetTransparentColor(color);
  b->SetTransparent(true);
  return b;
}

bool FitArdelFontHeight(TCanvas& canvas, TSize& size, StringView text) {
  const String nom = canvas.Font().Name();
  const int hauteur = canvas.Font().Height();
  canvas.Font().SetName(kArdelFontFamily);
  canvas.Font().SetStyle(HasArdelFontCode(text) ? TFontStyles{} : TFontStyles{fsBold});
  const bool ok = FitTextHeight(canvas, size, text);
  canvas.Font().SetName(nom);
  // The fitted height is not left on the canvas, so a caller who wants to draw with it must set it
  // again.
  canvas.Font().SetHeight(hauteur);
  return ok;
}

TShapeBadgeInfo DrawArdelFontShape(TCanvas& canvas, const TRect& rect, const TypeInfoChar& info, TypeCharShape shape,
                                   const TCtrlColors& colors, TypeSurface surface, TypePerimetre perimeter,
                                   bool measureOnly, bool smooth) {
  const String nom = canvas.Font().Name();
  canvas.Font().SetName(kArdelFontFamily);
  const String icone = info.CharsString();
  TShapeBadgeInfo r;
  if (info.FSuperposition == fsNone && info.FSuperpositionText.empty()) {
    r = DrawArdelFontGlyph(canvas, shape, rect, colors, icone, surface, perimeter, measureOnly, smooth);
  } else {
    // With an overlay the badge takes two passes: this one only measures where the icon would go,
    // the next paints the shape with an empty text, and the pictogram is then drawn in that place.
    r = DrawArdelFontGlyph(canvas, shape, rect, colors, icone, surface, perimeter, true, smooth);
    if (!measureOnly) {
      const TShapeBadgeInfo dessin =
          DrawArdelFontGlyph(canvas, shape, rect, colors, u"", surface, perimeter, false, smooth);
      TRect carre = r.TextBounds;
      // The longer side makes the square, from the same top left corner: bounds of 12 x 18 become
      // 18 x 18.
      const int cote = std::max(carre.Width(), carre.Height());
      carre.Right = carre.Left + cote;
      carre.Bottom = carre.Top + cote;
      TypeInfoChar copie = info;
      copie.FontColor = colors.FFontColor;
      const TColor couleur = canvas.Font().Color();
      // The badge's own brush colour goes behind the overlay, so its surround blends into the
      // shape.
      DrawArdelFontChar(canvas, carre, copie, 2, 2, dessin.BrushColor);
      canvas.Font().SetColor(couleur);
      r = dessin;
      // The painting pass had no text, so its text bounds are replaced by the square the pictogram
      // was drawn in.
      r.TextBounds = carre;
    }
  }
  canvas.Font().SetName(nom);
  return r;
}
