/*
 * Draws a small badge or works out where it would go: the font is sized to the rectangle, the
 * text's ink is measured, the shape's rectangle is adjusted and the text centred in it, then the
 * figure and the text are painted. A measuring call stops before the painting but returns the same
 * structure. Measuring changes the canvas's font too, so a guard object puts font, brush and pen
 * back on every way out.
 */
#include "drawing/painting/NVDrawBadges.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "drawing/painting/NVDpiScaling.h"
#include "drawing/painting/NVDrawText.h"
#include "drawing/painting/NVSmoothGraphics.h"

using namespace forms;

namespace {

// The canvas's font, brush and pen as the badge found them. A badge that
// only measures, or draws nothing, leaves the pen's width as it was; one
// that drew leaves a one-pixel pen.
struct EtatBadge {
  explicit EtatBadge(TCanvas& c)
      : canvas(c), hauteur(c.Font().Height()), nom(c.Font().Name()), style(c.Font().Style()),
        couleur(c.Font().Color()), pinceau(c.Brush()), crayon(c.Pen()) {}
  ~EtatBadge() {
    canvas.Font().SetHeight(hauteur);
    canvas.Font().SetName(nom);
    canvas.Font().SetStyle(style);
    canvas.Font().SetColor(couleur);
    canvas.Brush() = pinceau;
    canvas.Pen().Color = crayon.Color;
    canvas.Pen().Style = crayon.Style;
    canvas.Pen().Width = dessine ? 1 : crayon.Width;
  }
  // Set once a figure has been painted; the destructor reads it to choose the pen's width.
  bool dessine = false;
  TCanvas& canvas;
  int hauteur;
  String nom;
  TFontStyles style;
  TColor couleur;
  TBrush pinceau;
  TPen crayon;
};

TRect Retrait(const TRect& r, int d) { return TRect{r.Left + d, r.Top + d, r.Right - d, r.Bottom - d}; }

}  // namespace

// Steps the angle by a full turn / n and scales cosine and sine by each axis's radius. As y grows
// downward the points run clockwise: 20 x 10 at (0, 0) with n = 4 and angle 0 gives (20, 5), (10,
// 10), (0, 5), (10, 0), (20, 5). No points for n of zero or less.
TPointArr RegularPolygonPoints(const TRect& rect, int n, double startAngle) {
  TPointArr points;
  if (n <= 0) return points;
  // Each axis has its own radius: with the width on both, a shape wider than
  // high would reach past its rectangle's bottom.
  const double rx = rect.Width() / 2.0, ry = rect.Height() / 2.0;
  for (int i = 0; i <= n; ++i) {
    // i % n makes the closing point use the very angle of the first, so rounding cannot leave the
    // figure open.
    const double a = startAngle + (i % n) * 2 * std::numbers::pi / n;
    points.push_back(TPoint{rect.Left + static_cast<int>(std::lround(rx + rx * std::cos(a))),
                            rect.Top + static_cast<int>(std::lround(ry + ry * std::sin(a)))});
  }
  return points;
}

TShapeBadgeInfo DrawArdelFontGlyph(TCanvas& canvas, TypeCharShape shape, const TRect& rect, const TCtrlColors& colors,
                                   StringView text, TypeSurface surface, TypePerimetre perimeter, bool measureOnly,
                                   bool smooth) {
  TShapeBadgeInfo info;
  // Must come before the first font change below, as it records the canvas at construction.
  EtatBadge etat(canvas);
  TFont& font = canvas.Font();
  font.SetStyle(TFontStyles{fsBold});
  info.ShapeRect = rect;

  const int hauteur = rect.Height(), largeur = rect.Width();
  // Diamonds and triangles have less room for text: a 20-pixel rectangle gives a font height of 13
  // for them and 15 for the others.
  int hauteurPolice = static_cast<int>(std::lround(hauteur * ((shape == csLosange || shape == csTriangle) ? 2.0 / 3 : 3.0 / 4)));
  font.SetHeight(hauteurPolice);
  String texte(text);
  int largeurTexte = canvas.TextWidth(texte);
  const int m = ScaleByPPI(2, font.PixelsPerInch());
  // Shrinks the font in proportion when the text is wider than the room between the margins. With
  // a width of 20, m = 2 and a text of 24 at height 15, the height becomes 15 * 16 / 24 = 10.
  // csRect and csRoundRect are left out because their width follows the text further down.
  if ((shape == csFixedRect || (texte.size() >= 2 && shape != csRect && shape != csRoundRect)) &&
      largeur - 2 * m < largeurTexte && largeurTexte > 0) {
    hauteurPolice = static_cast<int>(static_cast<int64_t>(hauteurPolice) * (largeur - 2 * m) / largeurTexte);
    font.SetHeight(hauteurPolice);
    largeurTexte = canvas.TextWidth(texte);
  }
  // The face change can alter the widths, so the loop after it measures again; it drops characters
  // from the end but keeps at least one.
  if (hauteurPolice < 11) font.SetName(u"Small Fonts");
  while (texte.size() >= 2 && largeur - 2 * m < canvas.TextWidth(texte)) texte.pop_back();

  TSize encre;
  TPoint decalage;
  ExactTextExtent(canvas, texte, encre, decalage);

  int epaisseur = 1;
  if (surface == sRemplie) {
    canvas.Pen().Color = perimeter == pSans ? colors.FBorderColor : clWhite;
    font.SetColor(colors.FFontColor);
    canvas.Brush().Color = colors.FClientColor;
  } else {
    epaisseur = 2;
    canvas.Pen().Color = colors.FBorderColor;
    font.SetColor(colors.FFontColor);
    canvas.Brush().Color = clWhite;
  }
  canvas.Pen().Width = epaisseur;
  canvas.Pen().Style = psSolid;
  canvas.Brush().Style = bsSolid;
  // Copied now, since the guard resets the canvas's colours on return and a measuring caller still
  // needs these.
  info.PenColor = canvas.Pen().Color;
  info.BrushColor = canvas.Brush().Color;

  // A reference: the changes to forme below are what the caller receives in ShapeRect.
  TRect& forme = info.ShapeRect;
  if (shape == csRect || shape == csRoundRect)
    forme.Right = forme.Left + std::max(4 * m + encre.cx, forme.Height());
  else if (shape == csCircle)
    forme.Bottom = forme.Top + forme.Width();

  // Centres the ink, not the text cell, by taking off the ink's offset; an odd remainder moves it
  // one pixel on. Start 0, shape 21, ink 10, offset 3 gives 0 + 5 - 3 + 1 = 3, so the ink begins
  // at 6.
  auto place = [](int debut, int formeTaille, int texteTaille, int decal) {
    return debut + (formeTaille - texteTaille) / 2 - decal + ((formeTaille - texteTaille) % 2 != 0 ? 1 : 0);
  };
  int x = place(forme.Left, forme.Width(), encre.cx, decalage.X);
  int y = place(forme.Top, forme.Height(), encre.cy, decalage.Y);
  info.TextBounds = TRect{x, y, x + encre.cx, y + encre.cy};
  // Returning before the limits below lets a measuring caller see the size the shape asks for,
  // which may pass the given rectangle.
  if (measureOnly || shape == csInvalid || shape > csOctogon) return info;

  // Drawn inside the rectangle given, whatever size the shape asked for.
  forme.Right = std::min(forme.Right, forme.Left + largeur);
  forme.Bottom = std::min(forme.Bottom, forme.Top + hauteur);
  // Half the pen: 1 for the two-pixel frame, 0 for the filled badge. A wide pen straddles its
  // path, so framed figures are drawn this much further in.
  const int t = epaisseur / 2;
  std::unique_ptr<TGraphicsLisse> g;
  if (smooth) g = CreateSmoothGraphics(canvas);
  // The points end with the first one repeated, so the smooth calls get one less than their
  // number. Smooth filling has no outline of its own, hence the separate polyline; Polygon uses
  // pen and brush together.
  auto polygone = [&](const TPointArr& pts) {
    if (smooth) {
      SmoothFillPolygon(*g, canvas, pts, static_cast<int>(pts.size()) - 1, 0, kSolidHatch);
      if (surface == sEncadree || perimeter == pLisere) SmoothPolyline(*g, canvas, pts, static_cast<int>(pts.size()) - 1);
    } else {
      canvas.Polygon(pts);
    }
  };
  const TRect encadre = surface == sEncadree ? Retrait(forme, t) : forme;
  switch (shape) {
    case csRect:
    case csFixedRect: {
      const TRect r = surface == sEncadree ? TRect{forme.Left + t, forme.Top + t, forme.Right, forme.Bottom} : forme;
      canvas.Rectangle(r);
      break;
    }
    case csRoundRect:
      if (smooth) {
        DrawRoundRectSmooth(canvas, forme, 0, 10);
      } else {
        int coin = ScaleToScreenPPI(10);
        // Corners are held to a quarter of the shorter side: at 96 PPI a 20-pixel badge gets 5
        // instead of 10, and a one-pixel pen.
        const int quart = std::min(forme.Width(), forme.Height()) / 4;
        if (quart < coin) {
          coin = quart;
          canvas.Pen().Width = 1;
        }
        canvas.RoundRect(forme.Left, forme.Top, forme.Right, forme.Bottom, coin, coin);
      }
      break;
    case csCircle:
      if (smooth) {
        SmoothFillEllipse(*g, canvas, forme, 0, kSolidHatch);
        if (surface == sEncadree || perimeter == pLisere) SmoothEllipse(*g, canvas, forme);
      } else {
        canvas.Ellipse(forme);
      }
      break;
    case csTriangle: {
      // The text stands on the base, where the triangle is widest, instead of in the middle.
      y = forme.Bottom - font.Height();
      const int cx = (encadre.Left + encadre.Right) / 2;
      polygone(TPointArr{{cx, encadre.Top}, {encadre.Right, encadre.Bottom}, {encadre.Left, encadre.Bottom},
                         {cx, encadre.Top}});
      break;
    }
    case csFicheT: {
      const int h = forme.Height();
      // The bar takes a quarter of the height and the stem is set in by a fifth of it on both
      // sides: 5 and 4 pixels for a height of 20.
      const int a = forme.Left + h / 5, b = forme.Right - h / 5, c = forme.Top + h / 4;
      polygone(TPointArr{{forme.Left, forme.Top},
                         {forme.Right, forme.Top},
                         {forme.Right, c},
                         {b, c},
                         {b, forme.Bottom},
                         {a, forme.Bottom},
                         {a, c},
                         {forme.Left, c},
                         {forme.Left, forme.Top},
                         {forme.Right, forme.Top}});
      break;
    }
    case csLosange: polygone(RegularPolygonPoints(encadre, 4, 0)); break;
    // Starting at -18 degrees puts one vertex at 270 degrees, the top of the figure.
    case csPentagon: polygone(RegularPolygonPoints(encadre, 5, -std::numbers::pi / 10)); break;
    case csHexagon: polygone(RegularPolygonPoints(encadre, 6, 0)); break;
    // An eighth of a half-turn lays flat sides along the four edges of the rectangle.
    case csOctogon: polygone(RegularPolygonPoints(encadre, 8, std::numbers::pi / 8)); break;
    default: return info;
  }
  etat.dessine = true;
  // Without a clear brush the text's background would cover the figure.
  canvas.Brush().Style = bsClear;
  canvas.TextOut(x, y, texte);
  return info;
}
