// The nodes' geometry: zoom and resolution scaling, margins, paddings and
// borders, sizes and content boxes, line heights, the drawing of borders and
// outlines, and the line list that aligns and justifies a block's lines.
#include <algorithm>
#include <cmath>

#include "drawing/glyphs/NVArdelFontDessin.h"
#include "drawing/html/NVHTMLDocument.h"
#include "drawing/html/NVHTMLNoeuds.h"

using namespace forms;

namespace {
// Turns node attributes into pixel geometry and paints frames. Declared sizes pass through the
// zoom helpers, then CalcSize and ContentRect build boxes from them, with margins, paddings and
// border widths taken off. DrawFrame leads to DrawBorders, which asks GetBorderRects for the
// rectangles and strokes them on the document's canvas. A block's line list works across two
// passes: StartLines opens it, EndLine records each line's alignment while measuring, and
// StartLines rewinds it so that NextLine can read the offsets while drawing. The document supplies
// the zoom, the font ratio, the canvas and the drawing state.
constexpr TypeHtmlsBlock kBlocsTableauHtml{hbTable, hbTr, hbTd, hbTh};

// Trunc, kept within the integers' range.
int TronquerGeometrieHtml(double v) {
  // NaN is the one value that differs from itself; it becomes 0 because casting it to int is
  // undefined.
  if (!(v == v)) return 0;
  // The clamp comes before the cast, since an int tops out at 2147483647 and converting a larger
  // double is undefined.
  return static_cast<int>(std::trunc(std::clamp(v, -2e9, 2e9)));
}
}  // namespace

// ---------------------------------------------------------------- Scaling

int THtmlContent::RealSize(int taille) const {
  // A node without a document has no zoom to apply and keeps the declared size.
  if (!FDocument) return taille;
  return TronquerGeometrieHtml(static_cast<double>(FDocument->ZoomFactor) * taille);
}

// Zoom and font ratio are multiplied first and truncated once. With zoom 1.5, ratio 2 and size 3
// the result is 9; truncating after the zoom would give 8.
int THtmlContent::RealDPISize(int taille) const {
  if (FDocument && FDocument->FCnvsFontRatio != 1.0f)
    return TronquerGeometrieHtml(taille * static_cast<double>(FDocument->ZoomFactor) *
                                 static_cast<double>(FDocument->FCnvsFontRatio));
  return RealSize(taille);
}

// Pixels win over a percentage, and zero pixels means "not set". The percentage is taken of base
// and not zoomed: 10 with a base of 300 gives 30. The 64-bit product keeps a large base from
// overflowing.
int THtmlContent::SideSize(int pixels, int pourcent, int base) const {
  if (pixels != 0) return RealSize(pixels);
  if (pourcent != 0) return static_cast<int>(static_cast<int64_t>(pourcent) * base / 100);
  return 0;
}

int THtmlContent::MarginLeft(int base) const { return SideSize(FMarginPixels[bLeft], FMarginPerCent.Left, base); }
int THtmlContent::MarginRight(int base) const { return SideSize(FMarginPixels[bRight], FMarginPerCent.Right, base); }
// Vertical margins use the pixel values alone, so they need no base width.
int THtmlContent::MarginTop() const { return RealSize(FMarginPixels[bTop]); }
int THtmlContent::MarginBottom() const { return RealSize(FMarginPixels[bBottom]); }
int THtmlContent::PaddingLeft(int base) { return SideSize(FPaddingPixels[bLeft], FPaddingPerCent.Left, base); }
int THtmlContent::PaddingRight(int base) { return SideSize(FPaddingPixels[bRight], FPaddingPerCent.Right, base); }
int THtmlContent::PaddingTop() { return FPaddingPixels[bTop]; }
int THtmlContent::PaddingBottom() { return FPaddingPixels[bBottom]; }
int THtmlContent::LostBottom() { return PaddingBottom() + BorderWidth() + MarginBottom(); }

// A cell adds the cell padding to its own padding on each side. FCellPadding may have been copied
// from the table by THtmlBlock::InheritStyles.
int THtmlBlock::PaddingLeft(int base) {
  return THtmlContent::PaddingLeft(base) + (EstCellule() ? RealDPISize(FCellPadding) : 0);
}
int THtmlBlock::PaddingRight(int base) {
  return THtmlContent::PaddingRight(base) + (EstCellule() ? RealDPISize(FCellPadding) : 0);
}
int THtmlBlock::PaddingTop() { return THtmlContent::PaddingTop() + (EstCellule() ? RealDPISize(FCellPadding) : 0); }
int THtmlBlock::PaddingBottom() {
  return THtmlContent::PaddingBottom() + (EstCellule() ? RealDPISize(FCellPadding) : 0);
}

// The widest side stands for all four, so a node with just a 3-pixel left border reserves 3 pixels
// everywhere this width is used.
int THtmlContent::BorderWidth() { return RealSize(*std::max_element(FBorderPixels.begin(), FBorderPixels.end())); }

int THtmlInLine::BorderWidth() {
  const int l = THtmlContent::BorderWidth();
  return FDocument ? std::min(l, FDocument->BorderCap()) : l;
}

// A cell directly under a table takes at most half the table's border width, in whole pixels: a
// table border of 4 caps it at 2, and one of 1 brings it to 0.
int THtmlBlock::BorderWidth() {
  const int l = THtmlContent::BorderWidth();
  if (EstCellule() && TestBlockType(FParent, TypeHtmlsBlock{hbTable})) return std::min(l, FParent->BorderWidth() / 2);
  return l;
}

bool THtmlContent::HasBorders() { return !IsZeroBorder(FBorderPixels); }

// Border pixels set on an inline type outside this list are ignored, both for drawing and for the
// pen shift in DrawFrame.
bool THtmlInLine::HasBorders() {
  static constexpr TypeHtmlsInLine avecBordures{hiSpan, hiA,    hiSub,  hiSup, hiDel, hiIns, hiMark, hiDfn, hiCode,
                                                hiCite, hiVar,  hiKbd,  hiSamp, hiAddress, hiPre, hiImg, hiArdelFont};
  return avecBordures.Contains(FInLineType) && THtmlContent::HasBorders();
}

// Clipping needs a height to clip to. A percentage counts only once InheritStyles has found the
// ancestor it refers to, and print mode never clips.
bool THtmlContent::ClipsOverflow() const {
  return FOverflowAttribute == oaHidden && (FHeight > 0 || (FHeightPerCent > 0 && FRelativeHCHeight)) &&
         !(FDocument && FDocument->FDrawOptions.Contains(doPrintMode));
}

// ---------------------------------------------------------------- Sizes and boxes

TSize THtmlContent::CalcSize(const TRect& conteneur, bool remplir) {
  // A dimension left at 0 means "not determined", unless remplir asks for the container's size
  // instead. Pixel sizes are capped by the container; a percentage height is taken of the zoomed
  // height of the ancestor in FRelativeHCHeight.
  TSize s;
  if (FWidth != 0) s.cx = std::min(RealSize(FWidth), conteneur.Width());
  else if (FWidthPerCent != 0) s.cx = static_cast<int>(static_cast<int64_t>(FWidthPerCent) * conteneur.Width() / 100);
  if (FHeight != 0) s.cy = std::min(RealSize(FHeight), conteneur.Height());
  else if (FHeightPerCent != 0 && FRelativeHCHeight)
    s.cy = static_cast<int>(static_cast<int64_t>(FHeightPerCent) * RealSize(FRelativeHCHeight->FHeight) / 100);
  else if (remplir) s.cy = conteneur.Height();
  // A container of negative width can make cx negative here. It is raised to 0 in this branch, so
  // it is not mistaken for an unset width and filled in.
  if (s.cx != 0) s.cx = std::max(s.cx, 0);
  else if (remplir) s.cx = conteneur.Width();
  return s;
}

TSize THtmlInLine::CalcSize(const TRect& conteneur, bool remplir) {
  // Only a text area with a canvas to measure on is sized in characters; other nodes take the
  // general rule.
  if (FInLineType != hiTextArea || !FDocument || !FDocument->Canvas) return THtmlContent::CalcSize(conteneur, remplir);
  const TSize cellule = FDocument->Canvas->TextExtent(u"M");
  const TSize base = THtmlContent::CalcSize(conteneur, false);
  TSize s;
  s.cx = FCols > 0 ? std::min(FCols * cellule.cx, conteneur.Width()) : base.cx;
  // Two extra line heights are added to the declared rows: 4 rows with a cell 16 pixels high give
  // 96.
  s.cy = FRows > 0 ? (FRows + 2) * cellule.cy : base.cy;
  // With neither columns nor a width, the area is 25 cells wide; the height falls back to two
  // cells in the same way.
  if (s.cx == 0) s.cx = 25 * cellule.cx;
  if (s.cy == 0) s.cy = 2 * cellule.cy;
  return s;
}

// The box starts at the pen, not at the container's left edge, and percentage paddings are taken
// of the node's own computed width.
TRect THtmlInLine::ContentRect(const TRect& conteneur, TPoint stylo) {
  const TSize s = CalcSize(conteneur, true);
  TRect r;
  r.Left = stylo.X + PaddingLeft(s.cx);
  r.Top = stylo.Y + PaddingTop();
  r.Right = r.Left + s.cx - PaddingRight(s.cx);
  r.Bottom = r.Top + s.cy - PaddingBottom();
  return r;
}

TRect THtmlBlock::ContentRect(const TRect& conteneur, TPoint stylo) {
  const TSize s = CalcSize(conteneur, true);
  const int bord = BorderWidth();
  TRect r;
  r.Left = conteneur.Left + MarginLeft(s.cx) + PaddingLeft(s.cx) + bord;
  r.Top = stylo.Y + MarginTop() + PaddingTop() + bord;
  // The right edge is the nearer of the declared width's end and the container's inner limit. For
  // a container from 0 to 200, width 100, margins 5, paddings 3 and border 1, Left is 9 and Right
  // is min(109, 192) - 1 = 108.
  r.Right = std::min(r.Left + s.cx, conteneur.Right - MarginRight(s.cx) - PaddingRight(s.cx)) - bord;
  r.Bottom = conteneur.Bottom;
  // The bottom stays at the container's unless the node clips. The inner max keeps the clamp's
  // upper bound from falling below r.Top, which std::clamp does not allow.
  if (ClipsOverflow())
    r.Bottom = std::clamp(r.Top + s.cy - MarginBottom() - PaddingBottom() - bord, r.Top,
                          std::max(r.Top, conteneur.Bottom));
  return r;
}

// The nearest node that BlocHtml accepts, this one included, decides alone; blocks further up are
// not consulted. Fixed height comes before percentage, then factor. For text 16 and spacing 4, 150
// percent gives 24 (text only), while a factor of 1.5 gives 30 (text and spacing).
int THtmlContent::LineHeight(int hauteurTexte, int interligne) {
  for (THtmlContent* n = this; n; n = n->FParent) {
    if (!BlocHtml(n)) continue;
    if (n->FLineHeight != 0) return RealSize(n->FLineHeight);
    if (n->FLineHPerCent != 0) return static_cast<int>(static_cast<int64_t>(hauteurTexte) * n->FLineHPerCent / 100);
    if (n->FLineHFactor != 0) return TronquerGeometrieHtml(n->FLineHFactor * (hauteurTexte + interligne));
    return hauteurTexte + interligne;
  }
  return hauteurTexte + interligne;
}

int THtmlInLine::LineHeight(int hauteurTexte, int interligne) {
  if (FInLineType == hiTextArea) return hauteurTexte;
  return THtmlContent::LineHeight(hauteurTexte, interligne);
}

// ---------------------------------------------------------------- Borders

bool THtmlInLine::DrawFrame(TPoint& stylo, int& maxX) {
  if (!HasBorders()) return false;
  if (FDocument && FDocument->IsDrawing()) DrawBorders();
  // The pen moves in the measuring pass too, so both passes place the following text at the same
  // spot.
  THtmlDocument::MovePen(stylo, stylo.X + 2, maxX);
  return true;
}

bool THtmlBlock::DrawFrame(TPoint& /*stylo*/, int& /*maxX*/) {
  const bool bordures = HasBorders();
  if (bordures && FDocument && FDocument->IsDrawing()) DrawBorders();
  return bordures;
}

namespace {
// Walks the descendants depth first and joins neighbouring rectangles of one line. Rectangles from
// 10 to 40 and from 40 to 90 with the same Top become one from 10 to 90. Left is never lowered, so
// the pieces must come from left to right.
void CollecterRectsBordureHtml(const THtmlContent* noeud, std::vector<TRect>& rects) {
  for (const auto& enfant : noeud->FChildNodes) {
    if (!TestInLineType(enfant.get(), TypeHtmlsInLine{hiBr}))
      for (const TRect& r : enfant->FRects) {
        if (r.IsEmpty()) continue;
        if (!rects.empty() && rects.back().Top == r.Top) {
          rects.back().Right = std::max(rects.back().Right, r.Right);
          rects.back().Bottom = std::max(rects.back().Bottom, r.Bottom);
        } else {
          rects.push_back(r);
        }
      }
    CollecterRectsBordureHtml(enfant.get(), rects);
  }
}
}  // namespace

// Descendants' rectangles come first, then the node's own, then FDrawBorderRect; each fallback is
// tried only if nothing was found before it.
bool THtmlInLine::GetBorderRects(std::vector<TRect>& rects) {
  rects.clear();
  CollecterRectsBordureHtml(this, rects);
  if (rects.empty())
    for (const TRect& r : FRects)
      if (!r.IsEmpty()) rects.push_back(r);
  if (rects.empty() && FDrawBorderRect.Height() > 0) rects.push_back(FDrawBorderRect);
  // The frame is pushed out past the padding by half the border plus one pixel: a border of 3
  // gives 2.
  const int h = BorderWidth() / 2 + 1;
  const int base = FBckUpDrawingRect.Width();
  for (TRect& r : rects) {
    r.Left -= PaddingLeft(base) + h;
    r.Top -= PaddingTop() + h;
    r.Right += PaddingRight(base) + h;
    r.Bottom += PaddingBottom() + h;
  }
  return !rects.empty();
}

bool THtmlBlock::GetBorderRects(std::vector<TRect>& rects) {
  rects.clear();
  // After this test, an empty FDrawBorderRect implies at least one entry in FRects, which makes
  // FRects[0] below valid.
  if (FDrawBorderRect.IsEmpty() && FRects.empty()) return false;
  if (!FDrawBorderRect.IsEmpty()) rects.push_back(FDrawBorderRect);
  else if (kBlocsTableauHtml.Contains(FBlockType)) rects.push_back(FRects[0]);
  else if (FRects.size() >= 2) rects.push_back(FRects[1]);
  return !rects.empty();
}

// The caller must have checked the document and its canvas, as DrawBorders does. The clear brush
// keeps the rectangles from covering the content already drawn.
void THtmlContent::DessinerBorduresRect(const std::vector<TRect>& rects) {
  TCanvas& c = *FDocument->Canvas;
  c.Brush().Style = bsClear;
  for (const TRect& r : rects) {
    if (IsZeroBorder(FBorderPixels)) continue;
    // Four identical sides are drawn as one shape, the only case where the corner radius applies.
    if (BordersUniform(FBorderPixels, FBorderColors, FBorderStyles)) {
      c.Pen().Color = FBorderColors[bTop];
      c.Pen().Style = FBorderStyles[bTop];
      c.Pen().Width = RealSize(FBorderPixels[bTop]);
      if (FBorderRadius != 0) FDocument->RoundRectangle(r, FBorderRadius);
      else FDocument->Rectangle(r);
    } else {
      // Right and Bottom lie one past the box, so the last pixel column and row are one less: a
      // box from 0 to 100 has its right side at 99.
      const int droite = r.Right - 1, bas = r.Bottom - 1;
      const TPoint debut[4] = {{r.Left, r.Top}, {r.Left, r.Top}, {droite, bas}, {droite, bas}};
      const TPoint fin[4] = {{r.Left, bas}, {droite, r.Top}, {droite, r.Top}, {r.Left, bas}};
      const TypeBorder ordre[4] = {bLeft, bTop, bRight, bBottom};
      for (int k = 0; k < 4; ++k) {
        const TypeBorder cote = ordre[k];
        if (FBorderPixels[cote] == 0) continue;
        c.Pen().Color = FBorderColors[cote];
        c.Pen().Style = FBorderStyles[cote];
        c.Pen().Width = RealSize(FBorderPixels[cote]);
        FDocument->Line(debut[k], fin[k]);
      }
    }
  }
  // The outline reads just the top entry of each array and uses it for the whole rectangle,
  // whether or not the node has borders.
  if (FOutlineStyles[bTop] != psClear && FOutlinePixels[bTop] != 0 && FOutlineColors[bTop] != clNone) {
    const int d = FOutlinePixels[bTop] / 2;
    for (const TRect& r : rects) {
      c.Pen().Color = FOutlineColors[bTop];
      c.Pen().Style = FOutlineStyles[bTop];
      c.Pen().Width = RealSize(FOutlinePixels[bTop]);
      FDocument->Rectangle(r.Inflate(d, d));
    }
  }
}

void THtmlContent::DrawBorders() {
  if (!FDocument || !FDocument->Canvas) return;
  std::vector<TRect> rects;
  if (!GetBorderRects(rects)) return;
  DessinerBorduresRect(rects);
}

void THtmlBlock::DrawBorders() {
  if (FBlockType != hbFieldSet || BorderWidth() <= 0) {
    THtmlContent::DrawBorders();
    return;
  }
  // Entry 1 of FRects is the frame's box, so a fieldset with fewer than two rectangles is not
  // drawn.
  if (!FDocument || !FDocument->Canvas || FRects.size() < 2) return;
  TCanvas& c = *FDocument->Canvas;
  const int pen = std::min(BorderWidth(), FDocument->BorderCap());
  const TRect R = FRects[1];
  c.Brush().Style = bsClear;
  c.Pen().Width = pen;
  c.Pen().Style = psSolid;
  c.Pen().Color = FBorderColors[bTop];
  // A legend counts only as the first child.
  const THtmlContent* legende =
      !FChildNodes.empty() && TestBlockType(FChildNodes[0].get(), TypeHtmlsBlock{hbLegend}) ? FChildNodes[0].get()
                                                                                             : nullptr;
  if (legende && !legende->FRects.empty()) {
    const TRect L = legende->FRects[0];
    // The top edge runs through the legend's middle: for a legend from 10 to 30 and a pen of 2, y
    // is 18.
    const int y = L.Top + L.Height() / 2 - pen;
    // The path is open: it leaves from the legend's left, goes round the box and stops at its
    // right, so no line crosses the text.
    const TPoint chemin[6] = {{L.Left - pen, y}, {R.Left, y},  {R.Left, R.Bottom},
                              {R.Right, R.Bottom}, {R.Right, y}, {L.Right + pen, y}};
    for (int k = 0; k < 5; ++k) FDocument->Line(chemin[k], chemin[k + 1]);
    c.Pen().Color = FDocument->BackgroundColour();
    // A background-coloured line follows just under the top edge. The max and min keep its ends in
    // order when the legend reaches the box's sides.
    FDocument->Line({R.Left + pen, y + pen}, {std::max(L.Left - pen, R.Left + pen), y + pen});
    FDocument->Line({std::min(L.Right + pen, R.Right - pen), y + pen}, {R.Right - pen, y + pen});
  } else {
    FDocument->Rectangle(R);
    c.Pen().Color = FDocument->BackgroundColour();
    FDocument->Line({R.Left + pen, R.Top + pen}, {R.Right - pen, R.Top + pen});
  }
}

// ---------------------------------------------------------------- Line list

void THtmlBlock::StartLines() {
  if (!FLinesInfo) FLinesInfo = std::make_unique<std::vector<TypeLineInfo>>();
  // The lines measured before drawing are kept for the drawing pass.
  if (!FDocument || !FDocument->IsDrawing()) FLinesInfo->clear();
  // Rewinding the index lets NextLine hand out the kept lines from the first one again.
  FLinesIndex = 0;
  FWordsCount = 0;
  FBkpLinesRect = TRect{};
  FOffsetNextInline = true;
}

void THtmlBlock::EndLine(THtmlInLine* dernier, const TRect& ligne, TPoint stylo) {
  if (!FLinesInfo) return;
  TypeLineInfo info;
  // A cell's line rectangle is already its content box; other blocks must first take off margins,
  // paddings and borders.
  const TRect contenu = EstCellule() ? ligne : ContentRect(ligne, stylo);
  // The room between pen and right edge is what alignment shares out. With 40 pixels free, right
  // alignment shifts by 40 and centring by 20; justifying over 6 gaps gives 6 pixels each and
  // leaves 4 in LineModulo.
  const int libre = contenu.Right - stylo.X;
  switch (FHAlign) {
    case haRight: info.LineOffsetX = libre; break;
    case haCenter: info.LineOffsetX = libre / 2; break;
    case haJustify:
      // The free room goes to the line's word gaps; a block's last line and
      // a line a forced break ends keep their natural spacing.
      if (FWordsCount > 0 && !FEndingBlock && !TestInLineType(dernier, TypeHtmlsInLine{hiBr, hiHr})) {
        info.WordSpacingX = libre / FWordsCount;
        info.LineModulo = info.TmpLineModulo = libre % FWordsCount;
      }
      break;
    default: break;
  }
  FLinesInfo->push_back(info);
  FWordsCount = 0;
}

// Returns the line's offset alone; the word spacing stays in the list. Past the end, info keeps
// its initial values, but the index still advances.
THtmlBlock::TypeLineInfo THtmlBlock::NextLine() {
  TypeLineInfo info;
  if (FLinesInfo && FLinesIndex >= 0 && FLinesIndex < static_cast<int>(FLinesInfo->size()))
    info.LineOffsetX = (*FLinesInfo)[FLinesIndex].LineOffsetX;
  ++FLinesIndex;
  if (FDocument) FDocument->FFirstOfTheLine = true;
  return info;
}

void THtmlBlock::ResetLineModulos() {
  // LineModulo keeps the remainder EndLine computed, so the working copy can be restored from it.
  if (FLinesInfo)
    for (TypeLineInfo& l : *FLinesInfo) l.TmpLineModulo = l.LineModulo;
}

void THtmlBlock::ClearLines() {
  // The list survives while drawing, because NextLine is reading it then.
  if (FLinesInfo && (!FDocument || !FDocument->IsDrawing())) FLinesInfo->clear();
}

// ---------------------------------------------------------------- Icon-font glyphs

TypeInfoChar ArdelFontInfo(THtmlInLine* noeud, TypeArdelFontState etat) {
  TypeInfoChar info;
  info.FCodeChar = noeud->FArdelCode;
  info.PictoState = efsNormal;
  info.FRatio = rNormal;
  // A superposed picture takes precedence; the state text is used only without one.
  if (noeud->FArdelSuperPos != fsNone) info.FSuperposition = noeud->FArdelSuperPos;
  else info.FSuperpositionText = noeud->FArdelStateText;
  // The node's own superposition and background colours apply to the normal state; other states
  // get the base colour and no background.
  info.SuperposClr = etat == efsNormal ? noeud->FArdelSupClr : fcBaseColor;
  switch (noeud->FVAlign) {
    case vaAlignCenter: info.FSupVAlign = taVerticalCenter; break;
    case vaAlignBottom: info.FSupVAlign = taAlignBottom; break;
    default: info.FSupVAlign = taAlignTop; break;
  }
  info.FontColor = noeud->ColorFont();
  info.BkgColor = etat == efsNormal ? noeud->ColorBack() : clNone;
  return info;
}

TSize ArdelFontSize(THtmlInLine* noeud, const TypeInfoChar& info, int hauteurTexte) {
  // With no canvas to measure on, the glyph is taken as a square of the text height.
  if (!noeud->FDocument || !noeud->FDocument->Canvas) return TSize{hauteurTexte, hauteurTexte};
  const TRect r = MeasureArdelFontChar(*noeud->FDocument->Canvas, TRect{0, 0, hauteurTexte, hauteurTexte}, info);
  return TSize{r.Width(), r.Height()};
}
