// The draw routines of the HTML blocks: the box of a block (margins, border,
// paddings, background), divisions and paragraphs, headings, lists with
// their markers, block quotes, field sets with their legend, captions and
// tables (whose grid the table manager lays out).
#include <algorithm>

#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/html/NVHTMLDocument.h"
#include "drawing/html/NVHTMLTableManager.h"
#include "drawing/painting/NVDrawShapes.h"
#include "foundation/texts/Numerotations.h"

using namespace forms;

namespace {

// Depth-first search in document order for the first text that already has a rectangle; null when
// there is none. List items use it to line their bullet up with the first line of text, so it has
// to run after the children are placed.
THtmlInLine* PremierTextePlaceHtml(THtmlContent* n) {
  for (const auto& e : n->FChildNodes) {
    auto* i = dynamic_cast<THtmlInLine*>(e.get());
    if (i && i->FInLineType == hiText && !i->FRects.empty()) return i;
    if (THtmlInLine* t = PremierTextePlaceHtml(e.get())) return t;
  }
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- Boxes

void THtmlDocument::InitBlockRects(THtmlBlock* bloc, const TRect& ARect, TPoint stylo) {
  // FRects[0] is the box with its margins and FRects[1] the box inside them. Both bottoms are
  // provisional, at the pen: with the pen at 100 and a top margin of 10, FRects[1] starts at 110
  // with its bottom still at 100. FinishBlockRects sets the real ones.
  const int largeur = ARect.Width();
  bloc->FRects = {TRect{ARect.Left, stylo.Y, ARect.Right, stylo.Y},
                  TRect{ARect.Left + bloc->MarginLeft(largeur), stylo.Y + bloc->MarginTop(),
                        ARect.Right - bloc->MarginRight(largeur), stylo.Y}};
  // FCalcRects is written only outside drawing, so painting leaves the measured rectangle as it
  // was.
  if (!IsDrawing()) bloc->FCalcRects = {bloc->FRects[0]};
}

void THtmlDocument::FinishBlockRects(THtmlBlock* bloc, const TRect& ARect, const TRect& contenu, TPoint& ACurrentPos,
                                     bool deborde) {
  // Must come before the references below are taken, since InitBlockRects replaces the whole list.
  if (bloc->FRects.size() < 2) InitBlockRects(bloc, ARect, ACurrentPos);
  TRect& r0 = bloc->FRects[0];
  TRect& r1 = bloc->FRects[1];
  int bas;
  if (bloc->ClipsOverflow()) {
    bas = contenu.Bottom;
  } else {
    const TSize s = bloc->CalcSize(ARect, false);
    // A declared height is a minimum: with content at 50 and a height of 80, a pen at 100 gives a
    // bottom of 130, but a pen at 150 keeps 150.
    bas = s.cy > 0 && contenu.Top + s.cy > ACurrentPos.Y ? contenu.Top + s.cy : ACurrentPos.Y;
    // The content stopped before the pen got past the top of the box, so the box takes the full
    // height offered.
    if (deborde && r1.Top >= ACurrentPos.Y) bas = contenu.Bottom;
  }
  const int bord = bloc->BorderWidth();
  const int largeur = ARect.Width();
  r0.Bottom = bas;
  // FRects[1] is derived while r0.Bottom still holds the bare content bottom. For 200 with a
  // padding of 5, a border of 2 and a margin of 10, the inner box ends at 207 and the outer one at
  // 217.
  r1.Bottom = r0.Bottom + bloc->PaddingBottom() + bord;
  r0.Bottom += bloc->PaddingBottom() + bord + bloc->MarginBottom();
  r1.Right = contenu.Right + bloc->PaddingRight(largeur) + bord;
  const int demi = bord / 2;
  // Half the border is taken off each side, so the rectangle runs along the middle of the border:
  // a width of 4 moves it in by 2, a width of 1 leaves it in place.
  r1 = TRect{r1.Left + demi, r1.Top + demi, r1.Right - demi, r1.Bottom - demi};
  ACurrentPos = TPoint{ARect.Left, r0.Bottom};
  if (!IsDrawing()) bloc->FCalcRects = {r0};
}

bool THtmlDocument::BeginBackground(THtmlContent* noeud) {
  // When this answers true, the caller lays out its children, closes the box with FinishBlockRects
  // and then calls PaintBackgroundAndChildren, which is what puts the draw options back.
  if (!IsDrawing() || noeud->FColors[fcsBkg] == clNone) return false;
  // Laid out once without painting, so that the box is known before its fill.
  FOptionsAvantFond = FDrawOptions;
  FDrawOptions.Include(doCalcSize);
  FDrawOptions.Exclude(doMultiPages);
  return true;
}

void THtmlDocument::PaintBackgroundAndChildren(THtmlBlock* bloc, const TRect& contenu, size_t premier) {
  // The options come back before any child is drawn, because a child with a background of its own
  // overwrites FOptionsAvantFond.
  FDrawOptions = FOptionsAvantFond;
  const TColor fond = bloc->FColors[fcsBkg];
  Canvas->Brush().Style = bsSolid;
  Canvas->Brush().Color = fond;
  Canvas->FillRect(bloc->FRects[1]);
  // The first pass already left the line state where the content after the block must continue. It
  // is saved here and restored at the end, and the second pass uses its own pen and maximum.
  const int ligne = FLineSize, haut = FIncreaseLineInputTop, bas = FIncreaseLineInputBottom;
  const bool premiere = FFirstOfTheLine;
  ResetLine();
  TPoint stylo = contenu.TopLeft();
  int maxX = contenu.Left;
  SelectContent(bloc);
  FIgnoreSpace = true;
  FCurrInline = nullptr;
  // Starts at `premier` so that a field set can leave out its legend, and stops at the first child
  // that cannot be completed.
  for (size_t k = premier; k < bloc->FChildNodes.size(); ++k)
    if (!DrawNode(bloc->FChildNodes[k].get(), contenu, stylo, maxX, false)) break;
  FLineSize = ligne;
  FIncreaseLineInputTop = haut;
  FIncreaseLineInputBottom = bas;
  FFirstOfTheLine = premiere;
  SelectContent(bloc);
}

// ---------------------------------------------------------------- Divisions and paragraphs

bool THtmlDocument::ParagraphBreak(THtmlBlock* bloc, bool ouverture, const TRect& ARect, TPoint& ACurrentPos,
                                   int& AMaxXPos) {
  const bool compact = FDrawOptions.Contains(doCompactMode);
  // No blank line in compact mode, after a paragraph or quote, or directly inside a paragraph,
  // list item or quote.
  const bool sansBlanc = compact || TestBlockType(FLastBlock, TypeHtmlsBlock{hbP, hbBlockquote}) ||
                         TestBlockType(bloc->FParent, TypeHtmlsBlock{hbP, hbLi, hbBlockquote});
  if (ouverture) {
    if (!EnsureLineStart(ARect, ACurrentPos, AMaxXPos)) return false;
    InitBlockRects(bloc, ARect, ACurrentPos);
    // The box was opened before this blank line, so the blank line lies inside the paragraph's
    // outer rectangle.
    return sansBlanc || NewLine(ARect, ACurrentPos, AMaxXPos);
  }
  // In compact mode a paragraph without text takes no line at all; only the pen goes back to the
  // left edge.
  if (compact && !FTextHappened) {
    ACurrentPos.X = ARect.Left;
    return true;
  }
  // The closing blank line follows the same rule as the opening one: a
  // paragraph after a paragraph adds no blank line on either side.
  if (!EndBlockLine(bloc, ARect, ACurrentPos, AMaxXPos)) return false;
  return sansBlanc || NewLine(ARect, ACurrentPos, AMaxXPos);
}

bool THtmlDocument::DrawBlockNode(THtmlBlock* AHB, const TRect& ARect, TPoint& ACurrentPos, int& AMaxXPos) {
  const bool paragraphe = AHB->FBlockType == hbP;
  if (paragraphe) {
    if (!ParagraphBreak(AHB, true, ARect, ACurrentPos, AMaxXPos)) return false;
  } else {
    if (!EnsureLineStart(ARect, ACurrentPos, AMaxXPos)) return false;
    InitBlockRects(AHB, ARect, ACurrentPos);
  }
  // Cleared so that, after the children, it tells whether text appeared; a division without any
  // ends no line.
  FTextHappened = false;
  const TRect contenu = AHB->ContentRect(ARect, ACurrentPos);
  ACurrentPos = contenu.TopLeft();
  const TSize s = AHB->CalcSize(ARect, false);
  // Tested with the declared height before any child is drawn, so a block of fixed height that
  // does not fit is refused whole.
  if (CheckOverflow(contenu.Top, contenu.Top + s.cy + AHB->LostBottom(), ARect)) return false;
  const bool fond = BeginBackground(AHB);
  int maxLocal = ARect.Left;
  bool ok = DrawChildren(AHB, contenu, ACurrentPos, maxLocal);
  GrowMaxX(ARect, contenu, maxLocal, AMaxXPos);
  // At the start of a content line the pen goes back to the outer left edge; otherwise the block's
  // left margin and padding would look like an open line to the caller.
  if (AuDebutDeLigne(ACurrentPos, contenu.Left)) ACurrentPos.X = ARect.Left;
  if (ok) {
    if (paragraphe) ok = ParagraphBreak(AHB, false, ARect, ACurrentPos, AMaxXPos);
    else if (FTextHappened) ok = EndBlockLine(AHB, ARect, ACurrentPos, AMaxXPos);
  }
  // Needed before the fill, which paints FRects[1]; the frame comes last so that the background
  // does not cover it.
  FinishBlockRects(AHB, ARect, contenu, ACurrentPos, !ok);
  if (fond) PaintBackgroundAndChildren(AHB, contenu, 0);
  AHB->DrawFrame(ACurrentPos, AMaxXPos);
  return ok;
}

bool THtmlDocument::DrawHeadingNode(THtmlBlock* AHB, const TRect& ARect, TPoint& ACurrentPos, int& AMaxXPos) {
  // A heading always starts a line: a blank one when already at a line start.
  if (!NewLine(ARect, ACurrentPos, AMaxXPos)) return false;
  // Opened after the line break, so the space above a heading stays outside its box, while the
  // break that closes it is counted inside.
  InitBlockRects(AHB, ARect, ACurrentPos);
  const TRect contenu = AHB->ContentRect(ARect, ACurrentPos);
  ACurrentPos = contenu.TopLeft();
  const bool fond = BeginBackground(AHB);
  int maxLocal = ARect.Left;
  bool ok = DrawChildren(AHB, contenu, ACurrentPos, maxLocal);
  GrowMaxX(ARect, contenu, maxLocal, AMaxXPos);
  if (ok) ok = NewLine(ARect, ACurrentPos, AMaxXPos);
  FinishBlockRects(AHB, ARect, contenu, ACurrentPos, !ok);
  if (fond) PaintBackgroundAndChildren(AHB, contenu, 0);
  AHB->DrawFrame(ACurrentPos, AMaxXPos);
  return ok;
}

// ---------------------------------------------------------------- Lists

int THtmlDocument::BulletSize() const {
  // A third of the character height, made odd so that the mark has a middle pixel: 16 gives 5, and
  // 18 gives 6, then 7.
  int b = FDefaultCharHeight / 3;
  if (b % 2 == 0) ++b;
  return b;
}

String THtmlDocument::ListMarkerText(const THtmlBlock* liste, int numero) const {
  // Without a list the marker is a decimal number. Lower-case styles are converted from the same
  // numbering, so 4 in RomanLower becomes "iv.".
  const TypeOlAttribute style = liste ? liste->FOlAttribute : Numeric;
  String t;
  switch (style) {
    case ABCUpper: t = TNumerotation::IntToTypeNumerotation(numero, nABC); break;
    case ABCLower: t = LowerCase(TNumerotation::IntToTypeNumerotation(numero, nABC)); break;
    case RomanUpper: t = TNumerotation::IntToTypeNumerotation(numero, NRoman); break;
    case RomanLower: t = LowerCase(TNumerotation::IntToTypeNumerotation(numero, NRoman)); break;
    default: t = TNumerotation::IntToTypeNumerotation(numero, n123); break;
  }
  return t + u".";
}

bool THtmlDocument::DrawListNode(THtmlBlock* AHB, const TRect& ARect, TPoint& ACurrentPos, int& AMaxXPos) {
  ++FLiIndent;
  THtmlBlock* const listeAvant = FCurrentUlOl;
  const int compteurAvant = FListCounter, placeAvant = FLiLeftSpace;
  // Lists nest, so the enclosing list, its counter, its marker room and the depth have to be put
  // back on every way out, including the early failures.
  const auto retablir = [&] {
    FCurrentUlOl = listeAvant;
    FListCounter = compteurAvant;
    FLiLeftSpace = placeAvant;
    --FLiIndent;
  };
  if (!EnsureLineStart(ARect, ACurrentPos, AMaxXPos)) {
    retablir();
    return false;
  }
  InitBlockRects(AHB, ARect, ACurrentPos);
  FCurrentUlOl = AHB;
  // Items add one before reading the counter, so the first is number 1.
  FListCounter = 0;
  if (AHB->FBlockType == hbOl) {
    int items = 0;
    for (const auto& e : AHB->FChildNodes)
      if (TestBlockType(e.get(), TypeHtmlsBlock{hbLi})) ++items;
    // The room is measured on the last number, counting direct items only. An empty list is
    // measured as if it had one.
    String modele = ListMarkerText(AHB, std::max(1, items));
    modele.pop_back();  // the room is for the number; the dot stands in the bullet's place
    int largeur = Canvas->TextWidth(modele);
    // The last Roman numeral is not always the widest: a list of 10 measures "X" while item 8
    // needs "VIII".
    if (AHB->FOlAttribute == RomanUpper || AHB->FOlAttribute == RomanLower) largeur *= 2;
    FLiLeftSpace = largeur * 3 / 2;
  } else {
    FLiLeftSpace = BulletSize();
  }
  TRect contenu = AHB->ContentRect(ARect, ACurrentPos);
  const TSize s = AHB->CalcSize(ARect, false);
  // Without a declared height, at least one line must fit before the list is started.
  if (CheckOverflow(contenu.Top, contenu.Top + std::max(s.cy, CurrentLineHeight()) + AHB->LostBottom(), ARect)) {
    retablir();
    return false;
  }
  // Indents the items by one character height; the right edge does not move.
  contenu.Left += FDefaultCharHeight;
  ACurrentPos = contenu.TopLeft();
  const bool fond = BeginBackground(AHB);
  int maxLocal = ARect.Left;
  bool ok = DrawChildren(AHB, contenu, ACurrentPos, maxLocal);
  GrowMaxX(ARect, contenu, maxLocal, AMaxXPos);
  // Items end their own lines; only content outside an item may leave one open.
  if (ok && !AuDebutDeLigne(ACurrentPos, contenu.Left)) {
    AHB->FEndingBlock = true;
    ok = NewLine(contenu, ACurrentPos, AMaxXPos);
  }
  ACurrentPos.X = ARect.Left;
  FinishBlockRects(AHB, ARect, contenu, ACurrentPos, !ok);
  if (fond) PaintBackgroundAndChildren(AHB, contenu, 0);
  AHB->DrawFrame(ACurrentPos, AMaxXPos);
  retablir();
  return ok;
}

bool THtmlDocument::DrawListItemNode(THtmlBlock* AHB, const TRect& ARect, TPoint& ACurrentPos, int& AMaxXPos) {
  const TRect contenu = AHB->ContentRect(ARect, ACurrentPos);
  // An item needs room for one line. The test precedes the counter, so a refused item uses up no
  // number.
  if (CheckOverflow(contenu.Top, contenu.Top + CurrentLineHeight(), ARect)) return false;
  const int b = BulletSize();
  const bool ordonnee = FCurrentUlOl && FCurrentUlOl->FBlockType == hbOl;
  if (ordonnee) ++FListCounter;
  const int numero = FListCounter;
  // Right edge of the marker. With content at 40 and bullets of 5, an unordered item has its
  // bullet from 40 to 45 and its text at 50. An ordered item with a room of 30 ends its number at
  // 75 and starts its text at 80.
  const int bordMarqueur = contenu.Left + FLiLeftSpace + (ordonnee ? b : 0);
  const TRect zone{bordMarqueur + b, contenu.Top, contenu.Right, contenu.Bottom};
  AHB->FRects = {TRect{zone.Left, zone.Top, zone.Right, zone.Top}};
  if (!IsDrawing()) AHB->FCalcRects = AHB->FRects;
  ACurrentPos = zone.TopLeft();
  bool ok = DrawChildren(AHB, zone, ACurrentPos, AMaxXPos);
  const bool derniereEstListe =
      !AHB->FChildNodes.empty() && TestBlockType(AHB->FChildNodes.back().get(), TypeHtmlsBlock{hbUl, hbOl});
  // A nested list at the end has already closed its line, so the item adds none. An empty item
  // still takes one line, which gives its marker a place.
  if (ok && (AHB->FChildNodes.empty() || (!derniereEstListe && !AuDebutDeLigne(ACurrentPos, zone.Left)))) {
    // The item's last line, never stretched.
    AHB->FEndingBlock = true;
    ok = NewLine(zone, ACurrentPos, AMaxXPos);
  }
  // Set before the bottom margin is added, so that margin stays outside the item's rectangle.
  AHB->FRects[0].Bottom = ACurrentPos.Y;
  // The marker is drawn after the children, because the bullet takes its height and colour from
  // the first text placed. Each one is also recorded in MarqueursListes with its box and either
  // its shape or its text.
  if (IsDrawing()) {
    TypeMarqueurListe marqueur;
    marqueur.Item = AHB;
    TCanvas& c = *Canvas;
    const TColor brosse = c.Brush().Color;
    const TBrushStyle styleBrosse = c.Brush().Style;
    if (!ordonnee) {
      THtmlInLine* texte = PremierTextePlaceHtml(AHB);
      SelectContent(texte ? static_cast<THtmlContent*>(texte) : AHB);
      const int h = texte ? texte->FRects.front().Height() : FTextHeight;
      TColor couleur = (texte ? static_cast<THtmlContent*>(texte) : AHB)->ColorFont();
      if (couleur == clNone) couleur = GrisNeutres[8];
      TypeUlAttribute genre = FCurrentUlOl ? FCurrentUlOl->FUlAttribute : ulNone;
      // Without an explicit shape, the depth chooses one in a cycle of five: depth 1 gives value
      // 0, depth 5 value 4, and depth 6 value 0 again.
      if (genre == ulNone) genre = static_cast<TypeUlAttribute>((std::max(1, FLiIndent) - 1) % 5);
      const int haut = contenu.Top + (h - b) / 2;
      const TRect boite{bordMarqueur - b, haut, bordMarqueur, haut + b};
      c.Brush().Style = bsSolid;
      c.Brush().Color = couleur;
      c.Pen().Style = psSolid;
      c.Pen().Color = couleur;
      c.Pen().Width = RealDPISize(1);
      switch (genre) {
        case Disc: c.Ellipse(boite); break;
        case Square: c.Rectangle(boite); break;
        case Circle:
          c.Brush().Style = bsClear;
          c.Ellipse(boite);
          break;
        case Dash: DrawTick(c, bordMarqueur - b, contenu.Top + h / 2, b, tkLine, clBlack, clWhite); break;
        default:
          DrawTick(c, bordMarqueur - FDefaultCharHeight / 2, contenu.Top + h / 4, h / 2, tkArrow, clBlack, clWhite);
          break;
      }
      c.Pen().Width = 1;
      marqueur.Puce = genre;
      marqueur.Boite = boite;
    } else {
      SelectContent(AHB);
      marqueur.Texte = ListMarkerText(FCurrentUlOl, numero);
      const TSize e = c.TextExtent(marqueur.Texte);
      // Numbers are aligned on the right so that their dots line up: a text 12 wide ending at 75
      // starts at 63.
      marqueur.Boite = TRect{bordMarqueur - e.cx, contenu.Top, bordMarqueur, contenu.Top + e.cy};
      c.Brush().Style = bsClear;
      c.TextOut(marqueur.Boite.Left, marqueur.Boite.Top, marqueur.Texte);
    }
    c.Brush().Color = brosse;
    c.Brush().Style = styleBrosse;
    MarqueursListes.push_back(marqueur);
  }
  const int margeBas = AHB->MarginBottom();
  if (margeBas > 0) {
    // The item is already drawn here; a margin that does not fit only stops the flow after it.
    if (CheckOverflow(ACurrentPos.Y, ACurrentPos.Y + margeBas, ARect)) return false;
    ACurrentPos.Y += margeBas;
  }
  ACurrentPos.X = ARect.Left;
  return ok;
}

// ---------------------------------------------------------------- Quotes, field sets, captions

bool THtmlDocument::DrawBlockquoteNode(THtmlBlock* AHB, const TRect& ARect, TPoint& ACurrentPos, int& AMaxXPos) {
  if (!ParagraphBreak(AHB, true, ARect, ACurrentPos, AMaxXPos)) return false;
  const int retrait = 3 * CurrentLineHeight();
  const TSize s = AHB->CalcSize(ARect, true);
  // The indent is three line heights on both sides: with lines of 16 and a width of 500 from 0,
  // the text runs from 48 to 452.
  TRect zone{ARect.Left + retrait, ACurrentPos.Y, ARect.Left + s.cx - retrait, ACurrentPos.Y + s.cy};
  // Without a declared height the quote may use all the height left in the area.
  if (AHB->FHeight == 0 && AHB->FHeightPerCent == 0) zone.Bottom = ARect.Bottom;
  // A width smaller than the two indents would put the right edge before the left one; the zone
  // then becomes empty instead of inverted.
  zone.Right = std::max(zone.Left, zone.Right);
  ACurrentPos.X = zone.Left;
  FTextHappened = false;
  int maxLocal = zone.Left;
  bool ok = DrawChildren(AHB, zone, ACurrentPos, maxLocal);
  if (ok) ok = ParagraphBreak(AHB, false, ARect, ACurrentPos, AMaxXPos);
  GrowMaxX(ARect, zone, maxLocal, AMaxXPos);
  FinishBlockRects(AHB, ARect, zone, ACurrentPos, !ok);
  AHB->DrawFrame(ACurrentPos, AMaxXPos);
  return ok;
}

bool THtmlDocument::DrawFieldSetNode(THtmlBlock* AHB, const TRect& ARect, TPoint& ACurrentPos, int& AMaxXPos) {
  if (!EnsureLineStart(ARect, ACurrentPos, AMaxXPos)) return false;
  InitBlockRects(AHB, ARect, ACurrentPos);
  TRect contenu = AHB->ContentRect(ARect, ACurrentPos);
  // Only a legend that is the first child is set on the border; one placed later is drawn with the
  // ordinary content.
  THtmlBlock* legende = !AHB->FChildNodes.empty() && TestBlockType(AHB->FChildNodes[0].get(), TypeHtmlsBlock{hbLegend})
                            ? static_cast<THtmlBlock*>(AHB->FChildNodes[0].get())
                            : nullptr;
  TRect zoneLegende;
  int hLegende = 0;
  if (legende) {
    zoneLegende = TRect{contenu.Left + FButtonSpace, AHB->FRects[1].Top, contenu.Right - FButtonSpace, ARect.Bottom};
    // The legend is measured first, without cutting pages, because its height decides where the
    // border and the content start. It is painted at the end.
    const TypeDrawOptions options = FDrawOptions;
    FDrawOptions.Include(doCalcSize);
    FDrawOptions.Exclude(doMultiPages);
    TPoint stylo = zoneLegende.TopLeft();
    int maxL = zoneLegende.Left;
    ResetLine();
    const bool mesuree = DrawChildren(legende, zoneLegende, stylo, maxL);
    // The pen stays at the top of an open line, so the height of that line still has to be added.
    if (stylo.X > zoneLegende.Left) stylo.Y += CurrentLineHeight();
    FDrawOptions = options;
    ResetLine();
    if (!mesuree) {
      // A legend that cannot be laid out in the remaining room breaks the page at the pen and ends
      // the field set here.
      DoPageBreak(ACurrentPos.Y);
      return false;
    }
    hLegende = stylo.Y - zoneLegende.Top;
    zoneLegende.Right = std::min(zoneLegende.Right, maxL);
    zoneLegende.Bottom = zoneLegende.Top + hLegende;
    // The top of the box drops by half the legend and the content by all of it: a legend 20 high
    // on a box starting at 100 puts the box top at 110, level with the legend's middle.
    AHB->FRects[1].Top += hLegende / 2;
    contenu.Top += hLegende;
  }
  if (CheckOverflow(contenu.Top, contenu.Top, ARect)) return false;
  const bool fond = BeginBackground(AHB);
  ACurrentPos = contenu.TopLeft();
  int maxLocal = ARect.Left;
  bool ok = true;
  for (size_t k = legende ? 1 : 0; k < AHB->FChildNodes.size(); ++k) {
    ok = DrawNode(AHB->FChildNodes[k].get(), contenu, ACurrentPos, maxLocal, false);
    maxLocal = std::max(maxLocal, ACurrentPos.X);
  }
  if (ok) ok = EndBlockLine(AHB, contenu, ACurrentPos, maxLocal);
  GrowMaxX(ARect, contenu, maxLocal, AMaxXPos);
  FinishBlockRects(AHB, ARect, contenu, ACurrentPos, !ok);
  if (fond) PaintBackgroundAndChildren(AHB, contenu, legende ? 1 : 0);
  // Painted after the background and content so that the fill cannot cover it. The legend lies
  // above the current pen, so the pen and line size are saved and put back.
  if (IsDrawing() && legende) {
    const TPoint suite = ACurrentPos;
    const int ligne = FLineSize;
    ResetLine();
    TPoint stylo = zoneLegende.TopLeft();
    int maxL = zoneLegende.Left;
    DrawChildren(legende, zoneLegende, stylo, maxL);
    const int largeur = ARect.Width();
    // The side margins widen the legend's rectangle beyond its text, and it is set before the
    // frame is drawn.
    legende->FRects = {TRect{zoneLegende.Left - legende->MarginLeft(largeur), zoneLegende.Top,
                             zoneLegende.Right + legende->MarginRight(largeur), zoneLegende.Bottom}};
    ACurrentPos = suite;
    FLineSize = ligne;
  }
  AHB->DrawFrame(ACurrentPos, AMaxXPos);
  return ok;
}

bool THtmlDocument::DrawCaptionNode(THtmlBlock* AHB, const TRect& ARect, TPoint& ACurrentPos, int& AMaxXPos) {
  InitBlockRects(AHB, ARect, ACurrentPos);
  FTextHappened = false;
  // A caption's children use the whole of ARect; the box is recorded, but no frame is drawn here.
  bool ok = DrawChildren(AHB, ARect, ACurrentPos, AMaxXPos);
  if (ok && FTextHappened) ok = EndBlockLine(AHB, ARect, ACurrentPos, AMaxXPos);
  FinishBlockRects(AHB, ARect, ARect, ACurrentPos, !ok);
  return ok;
}

// ---------------------------------------------------------------- Tables

bool THtmlDocument::DrawTableNode(THtmlBlock* AHB, const TRect& ARect, TPoint& ACurrentPos, int& AMaxXPos) {
  if (!EnsureLineStart(ARect, ACurrentPos, AMaxXPos)) return false;
  AHB->ClearLines();
  const TRect contenu = AHB->ContentRect(ARect, ACurrentPos);
  // The rows start below the table's top margin, border and padding, as painting places them.
  ACurrentPos = contenu.TopLeft();
  // Created on the first pass and kept by the block, so painting can reuse the measured grid. The
  // canvas is assigned on each call because the manager outlives the call.
  if (!AHB->FTM) AHB->FTM = std::make_unique<TTableManager>(AHB);
  TTableManager& tm = *AHB->FTM;
  tm.Canvas = Canvas;
  bool ok;
  if (!IsDrawing()) {
    ok = tm.CalcLayout(contenu, ACurrentPos);
  } else {
    // The measured columns hold only for the width they were computed for; another width needs a
    // new layout before painting.
    if (tm.WidthChanged(contenu)) {
      // Measured on a copy of the pen, without cutting pages.
      const TypeDrawOptions options = FDrawOptions;
      FDrawOptions.Include(doCalcSize);
      FDrawOptions.Exclude(doMultiPages);
      TPoint copie = ACurrentPos;
      tm.CalcLayout(contenu, copie);
      FDrawOptions = options;
    }
    ok = tm.DrawTable(contenu, ACurrentPos);
  }
  if (ok) tm.AfterTable(ACurrentPos);
  // FRects takes the final width and FCalcRects the original one, so the two can differ for the
  // same table.
  AHB->FRects = {TRect{contenu.Left, contenu.Top, contenu.Left + tm.WidthFinal, ACurrentPos.Y}};
  AHB->FCalcRects = {TRect{contenu.Left, contenu.Top, contenu.Left + tm.WidthOrigine, ACurrentPos.Y}};
  // While measuring, an expanded table reports its original width, so the room it was stretched to
  // does not count as width its content needs.
  const bool etendue = !IsDrawing() && tm.Layout == TTableManager::tlExpanded;
  // The table's own right margin, border and padding count too: painting in
  // the measured width then gives the table the same room.
  GrowMaxX(ARect, contenu, contenu.Left + (etendue ? tm.WidthOrigine : tm.WidthFinal), AMaxXPos);
  ACurrentPos.X = ARect.Left;
  ResetLine();
  return ok;
}
