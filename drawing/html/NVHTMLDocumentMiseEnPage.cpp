// The layout pass of the HTML document: Draw, the selection of a node's
// style and font, lines, the overflow check with the page cutting of the
// multi-page mode, and the placing of text runs word by word. One pass both
// places (rectangles recorded in the nodes) and, unless measuring, paints.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "drawing/glyphs/NVArdelFontCodes.h"
#include "drawing/html/NVHTMLDocument.h"
#include "drawing/html/NVHTMLTableManager.h"
#include "drawing/painting/NVDpiScaling.h"
#include "platform/forms/graphics/Smooth.h"
#include "foundation/diagnostics/Debogage.h"

using namespace forms;

namespace {

// The block whose recorded lines place the inline's line: its block when the
// inline is aligned and that block's lines were measured by the layout.
THtmlBlock* BlocLignesAligneesHtml(THtmlInLine* i) {
  if (!i || !i->IsHAligned()) return nullptr;
  THtmlBlock* b = i->ParentBlock();
  return b && b->FLinesInfo && b->FBkpLinesRect.Width() > 0 ? b : nullptr;
}

// The justified block whose lines stretch the words of a text node.
THtmlBlock* BlocJustifieHtml(THtmlInLine* i) {
  THtmlBlock* b = i->ParentBlock();
  return b && b->FHAlign == haJustify && b->FBkpLinesRect.Width() > 0 ? b : nullptr;
}

// What Draw changes on the caller's canvas and gives back at the end.
struct EtatCanvasHtml {
  TCanvas* Canvas;
  TColor CouleurPolice, CouleurBrosse, CouleurPlume;
  int Taille, Ppi;
  String Nom;
  TFontStyles Styles;
  TPenStyle StylePlume;
  TBrushStyle StyleBrosse;
  explicit EtatCanvasHtml(TCanvas* c) : Canvas(c) {
    TFont& f = c->Font();
    CouleurPolice = f.Color();
    Taille = f.Size();
    Ppi = f.PixelsPerInch();
    Nom = f.Name();
    Styles = f.Style();
    CouleurBrosse = c->Brush().Color;
    StyleBrosse = c->Brush().Style;
    CouleurPlume = c->Pen().Color;
    StylePlume = c->Pen().Style;
  }
  void Restaurer() {
    TFont& f = Canvas->Font();
    f.SetPixelsPerInch(Ppi);
    f.SetColor(CouleurPolice);
    f.SetName(Nom);
    f.SetSize(Taille);
    f.SetStyle(Styles);
    Canvas->Brush().Color = CouleurBrosse;
    Canvas->Brush().Style = StyleBrosse;
    Canvas->Pen().Color = CouleurPlume;
    Canvas->Pen().Style = StylePlume;
  }
};

// The separators that end a word (the word keeps the run of them that follows it).
bool EstSeparateurMotHtml(char16_t c) {
  switch (c) {
    case 0: case u'\r': case u'\n': case u' ': case u'!': case u')': case u',': case u'-': case u'.': case u':':
    case u'?': case u']': case u'}': case u'\u00A1': case u'\u00BB': case u'\u00BF':
      return true;
    default: return false;
  }
}

// What ends a path's run: a blank or a line end.
bool EstFinDeMotCheminHtml(char16_t c) { return c == 0 || c == u' ' || c == u'\r' || c == u'\n'; }

// The pieces of a text node, cut once for its text and measured once for a
// font (the canvas's), as the layout places them.
const std::vector<THtmlInLine::TypeMorceauTexte>& MorceauxMesuresHtml(THtmlInLine* t, TCanvas& c) {
  THtmlInLine::TypeMorceauxTexte& m = t->FMorceaux;
  const String& texte = t->FClearText;
  // Compared as bytes: char16_t strings compare character by character.
  const bool meme = m.Coupes && m.Texte.size() == texte.size() &&
                    std::memcmp(m.Texte.data(), texte.data(), texte.size() * sizeof(char16_t)) == 0;
  if (!meme) {
    m.Texte = texte;
    m.Morceaux.clear();
    m.Coupes = true;
    m.Mesures = false;
    const size_t n = texte.size();
    size_t p = 0;
    while (p < n) {
      // A word, then the separators that follow it; a line end closes the piece.
      size_t fin = p;
      while (fin < n && !EstSeparateurMotHtml(texte[fin])) ++fin;
      // A path or an address keeps its "-" and "." (a break there cut
      // "norvane-console" in two): the whole run up to a blank is the word.
      bool chemin = false;
      if (p < n && !EstFinDeMotCheminHtml(texte[p])) {
        size_t bout = fin;
        while (bout < n && !EstFinDeMotCheminHtml(texte[bout])) ++bout;
        if (std::find(texte.begin() + static_cast<std::ptrdiff_t>(p), texte.begin() + static_cast<std::ptrdiff_t>(bout),
                      u'/') != texte.begin() + static_cast<std::ptrdiff_t>(bout)) {
          chemin = true;
          fin = bout;
        }
      }
      bool retour = false;
      while (fin < n && EstSeparateurMotHtml(texte[fin])) {
        if (texte[fin] == u'\r' || texte[fin] == u'\n') {
          retour = true;
          break;
        }
        ++fin;
      }
      m.Morceaux.push_back({static_cast<uint32_t>(p), static_cast<uint32_t>(fin - p), 0, retour, chemin});
      p = fin;
      if (retour) {
        // CR LF counts as one line end.
        if (texte[p] == u'\r' && p + 1 < n && texte[p + 1] == u'\n') ++p;
        ++p;
      }
    }
  }
  const TFont& f = c.Font();
  if (!m.Mesures || m.Hauteur != f.Height() || m.Ppi != f.PixelsPerInch() || m.Styles != f.Style() ||
      m.Qualite != f.Quality() || m.Chasse != f.Pitch() || m.Jeu != f.Charset() || m.Police != f.Name()) {
    for (THtmlInLine::TypeMorceauTexte& k : m.Morceaux)
      k.Largeur = k.Longueur ? c.TextExtent(StringView(texte.data() + k.Debut, k.Longueur)).cx : 0;
    m.Mesures = true;
    m.Police = f.Name();
    m.Hauteur = f.Height();
    m.Ppi = f.PixelsPerInch();
    m.Styles = f.Style();
    m.Qualite = f.Quality();
    m.Chasse = f.Pitch();
    m.Jeu = f.Charset();
  }
  return m.Morceaux;
}

bool EstNoWrapHtml(const THtmlContent* n) { return n->FWhiteSpace == whsNoWrap; }
bool DebordementCacheHtml(const THtmlContent* n) { return n->FOverflowAttribute == oaHidden; }

// A cut word ends with an ellipsis: text-overflow ellipsis, unless the text
// does not wrap and its overflow is not hidden (then it is only clipped).
bool EllipseHtml(const THtmlContent* n) {
  return n->FTxtOverflowAttribute == toaEllipsis && (!EstNoWrapHtml(n) || DebordementCacheHtml(n));
}

// The vertical shift of sub and sup: the alignment a cell's vertical-align
// hands down to its texts places the text in the cell, not on its line.
TypeVAlignment DecalageVerticalHtml(const THtmlContent* n) {
  for (const THtmlContent* p = n; p; p = p->FParent) {
    const THtmlInLine* i = EnLigneHtml(p);
    if (!i) break;
    if (i->FInLineType == hiSup) return vaAlignTop;
    if (i->FInLineType == hiSub) return vaAlignBottom;
  }
  return vaInherit;
}

}  // namespace

// ---------------------------------------------------------------- Draw

TRect THtmlDocument::Draw(TCanvas* ACanvas, const TRect& ARect, TypeDrawOptions AOptions, TypeDrawErrors& AErrors) {
  EtatCanvasHtml etat(ACanvas);
  const auto debut = std::chrono::steady_clock::now();
  Canvas = ACanvas;
  AErrors = {};
  TRect resultat = ARect;
  resultat.Bottom = resultat.Top;
  const TypeDrawOptions appelant = AOptions;
  FDrawOptions = AOptions;
  FDestRect = ARect;
  DocumentLoaded = false;
  FPageBreak = FPageBreakDone = false;
  FSizeOverflow = false;
  // Text in points follows the target's resolution: the printer's canvas
  // font, else the density given by its viewer, else the main form's monitor.
  if (FDrawOptions.Contains(doPrintMode)) {
    FCnvsFontRatio = static_cast<float>(ACanvas->Font().PixelsPerInch()) / 96.0f;
  } else {
    const int ppi = PPIEcran > 0 ? PPIEcran : CurrentScreenPPI();
    FCnvsFontRatio = static_cast<float>(ppi) / 96.0f;
    ACanvas->Font().SetPixelsPerInch(ppi);
  }
  FTextHeight = 0;
  if (IsDrawing()) CreateDocGraphics();
  else FGraphics.reset();
  // A document given its text is built on its first drawing.
  if (!DocumentReady() && !FHTMLString.empty()) PrepareDocument();
  EraseDocBackground(ARect);
  FPartieVisible = {};
  if (IsDrawing() && !FDrawOptions.Contains(doPrintMode) && !FDrawOptions.Contains(doMultiPages))
    FPartieVisible = ACanvas->ClipRect();
  const auto finir = [&] {
    FPartieVisible = {};
    FGraphics.reset();
    FDrawOptions = appelant;
    etat.Restaurer();
    LastDrawingTime =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - debut).count();
  };
  if (FChildNodes.empty()) {
    finir();
    return resultat;
  }
  const int marge = DocMarginPx();
  FDestRect = TRect{ARect.Left + marge, ARect.Top + marge, ARect.Right - marge, ARect.Bottom - marge};
  TPoint stylo = FDestRect.TopLeft();
  FSuggestedCuts.clear();
  FRects = {TRect{stylo.X, stylo.Y, stylo.X, stylo.Y}, TRect{stylo.X, stylo.Y, stylo.X, stylo.Y}};
  int maxX = 0;
  ResetLine();
  const bool decoupe = FDrawOptions.Contains(doMultiPages) && IsDrawing();
  try {
    BeginLayout(stylo);
    // The lines of the pages before this one lie above the rectangle.
    if (decoupe) {
      const TRect page{ARect.Left, FDestRect.Top, ARect.Right, ARect.Bottom};
      ACanvas->SelectClipRect(&page);
    }
    if (!DrawChildren(this, FDestRect, stylo, maxX)) AErrors.Include(deNotFinished);
  } catch (const EMultiPageException&) {
    if (decoupe) ACanvas->SelectClipRect(nullptr);
    if (!FPageBreak) {
      finir();
      throw;
    }
    AErrors.Include(deNotFinished);
  } catch (...) {
    if (decoupe) ACanvas->SelectClipRect(nullptr);
    finir();
    throw;
  }
  if (decoupe && !FPageBreak) ACanvas->SelectClipRect(nullptr);
  FDrawOptions = appelant;
  const bool multi = FDrawOptions.Contains(doMultiPages);
  const bool ligneEntamee = stylo.X > FDestRect.Left;
  resultat.Bottom = std::max(stylo.Y, FCurrentCut) + marge;
  if (!multi && ligneEntamee && FCurrentContent) resultat.Bottom += CurrentLineHeight();
  if (maxX == 0) maxX = ligneEntamee && resultat.Bottom > FDestRect.Bottom ? stylo.X : FDestRect.Left;
  resultat.Right = maxX + marge;
  FRects[0].Right = FDestRect.Right;
  FRects[0].Bottom = resultat.Bottom;
  FRects[1].Right = resultat.Right;
  FRects[1].Bottom = stylo.Y;
  DocumentLoaded = IsDrawing();
  finir();
  return resultat;
}

void THtmlDocument::BeginLayout(TPoint& stylo) {
  FCurrentCut = 0;
  FLiIndent = 0;
  FLiLeftSpace = 0;
  FListCounter = 0;
  FTextHeight = 0;
  FCurrInline = nullptr;
  FLastBlock = nullptr;
  FCurrentUlOl = nullptr;
  FCurrentContent = nullptr;
  FIgnoreSpace = true;
  FTextHappened = false;
  MarqueursListes.clear();
  FFullyVisible = true;
  for (THtmlContent* n : FlatChildNodes) {
    n->FRects.clear();
    n->FDrawBorderRect = TRect{};
    n->FFullyVisible = true;
  }
  if (FDefaultFontName.empty()) FDefaultFontName = Canvas->Font().Name();
  if (FDefaultFontSize == 0) FDefaultFontSize = Canvas->Font().Size();
  const bool multi = FDrawOptions.Contains(doMultiPages);
  if (!multi || !IsDrawing()) {
    FLastPageY = 0;
    PageIndex = 0;
    FPageTopsSum = 0;
    // Measuring goes at least 65,535 pixels down, further when the caller
    // gives more room (a viewer lays out a taller document whole).
    if (!IsDrawing()) FDestRect.Bottom = std::max(FDestRect.Bottom, FDestRect.Top + 65535);
    return;
  }
  if (FLastPageY <= 0) {
    FLastPageY = 0;
    PageIndex = 0;
    FPageTopsSum = FDestRect.Top;
    if (PagesHeights.empty()) throw EMultiPageException(SPagesSansHauteurs);
    return;
  }
  if (FLastPageY > 65534) throw EContentException(SDepassementImpression);
  // The content moves up so that the next page starts at the rectangle's top.
  stylo.Y = FDestRect.Top + FPageTopsSum - FLastPageY;
  FPageTopsSum += FDestRect.Top;
}

void THtmlDocument::EraseDocBackground(const TRect& ARect) {
  if (!IsDrawing()) return;
  if (!FDrawOptions.Contains(doDoNotEraseBkg)) {
    const bool brosseVide = Canvas->Brush().Style == bsClear;
    const TColor fond = FColors[fcsBkg] == clNone || brosseVide ? BackgroundColour()
                                                                : FColors[fcsBkg];
    Canvas->Brush().Style = bsSolid;
    Canvas->Brush().Color = fond;
    Canvas->FillRect(ARect);
  }
  if (OnBackgroundReady) OnBackgroundReady(this, Canvas, ARect);
  Canvas->Brush().Style = bsClear;
}

// ---------------------------------------------------------------- After a painting pass

void THtmlDocument::ReDrawNode(THtmlContent* AHC) {
  if (!AHC || !Canvas || !DocumentLoaded || AHC->FRects.empty()) return;
  const TPoint depart = AHC->FBckUpTopLeftPos;
  if (depart.X < FDestRect.Left || depart.X > FDestRect.Right || depart.Y < FDestRect.Top ||
      depart.Y > FDestRect.Bottom)
    return;
  EtatCanvasHtml etat(Canvas);
  const TypeDrawOptions options = FDrawOptions;
  FDrawOptions.Exclude(doCalcSize);
  FDrawOptions.Exclude(doMultiPages);
  FLineSize = AHC->FBckUpLineSize;
  FIncreaseLineInputTop = AHC->FBckUpIncreaseLineInputTop;
  FIncreaseLineInputBottom = AHC->FBckUpIncreaseLineInputBottom;
  FFirstOfTheLine = AHC->FBckUpFirstOfTheLine;
  FTextHeight = 0;  // the node's font is set again
  FIgnoreSpace = false;
  FDebutLigneDecalee = INT_MIN;
  // What was painted there goes under the background the node was painted on.
  const TColor fond = AHC->FBckUpBrushColor != clNone ? AHC->FBckUpBrushColor
                      : FColors[fcsBkg] != clNone      ? FColors[fcsBkg]
                                                       : BackgroundColour();
  if (auto* parent = AHC->FParent) SelectContent(parent);
  SelectContent(AHC);
  Canvas->Brush().Style = bsSolid;
  Canvas->Brush().Color = fond;
  std::vector<TRect> zones = AHC->FRects;
  if (TestInLineType(AHC, TypeHtmlsInLine{hiInput}) &&
      static_cast<THtmlInLine*>(AHC)->FInputAttribute == iaRadio)
    zones[0] = zones[0].Inflate(1, 1);
  for (const TRect& r : zones) Canvas->FillRect(r);
  Canvas->Brush().Style = bsClear;
  SelectContent(AHC);
  TPoint stylo = depart;
  int maxX = stylo.X;
  CreateDocGraphics();
  const auto finir = [&] {
    FGraphics.reset();
    FDrawOptions = options;
    etat.Restaurer();
  };
  try {
    DrawNode(AHC, AHC->FBckUpDrawingRect, stylo, maxX, true);
  } catch (const EMultiPageException&) {
    // A page end while painting one node again: what fitted stays painted.
  } catch (...) {
    finir();
    throw;
  }
  finir();
}

void THtmlDocument::ShowDebugBorders(TCanvas* ACanvas, bool ABlocks, bool AInlines) {
  if (!ACanvas || !DocumentLoaded || (!ABlocks && !AInlines)) return;
  TPen& plume = ACanvas->Pen();
  const TColor couleurAvant = plume.Color;
  const int largeurAvant = plume.Width;
  const TPenStyle styleAvant = plume.Style;
  const TBrushStyle brosseAvant = ACanvas->Brush().Style;
  ACanvas->Brush().Style = bsClear;
  const auto cadre = [&](const TRect& r, TColor couleur, int largeur, TPenStyle style) {
    if (r.IsEmpty()) return;
    plume.Color = couleur;
    plume.Width = largeur;
    plume.Style = style;
    ACanvas->Rectangle(r);
  };
  for (THtmlContent* n : FlatChildNodes) {
    if (auto* b = dynamic_cast<THtmlBlock*>(n)) {
      if (!ABlocks) continue;
      TColor couleur = clAqua;
      int largeur = 1;
      if (b->FBlockType == hbTable) {
        largeur = 2;
        const auto disposition = b->FTM ? b->FTM->Layout : TTableManager::tlFixed;
        couleur = disposition == TTableManager::tlCollapsed  ? clRed
                  : disposition == TTableManager::tlExpanded ? clBlue
                                                             : clGreen;
      } else if (b->EstCellule()) {
        couleur = clNavy;
      }
      for (const TRect& r : b->FRects) cadre(r, couleur, largeur, psSolid);
      for (const TRect& r : b->FCalcRects) cadre(r, clLime, 1, psDot);
    } else if (AInlines) {
      for (const TRect& r : n->FRects) cadre(r, clLime, 1, psSolid);
    }
  }
  plume.Color = couleurAvant;
  plume.Width = largeurAvant;
  plume.Style = styleAvant;
  ACanvas->Brush().Style = brosseAvant;
}

// ---------------------------------------------------------------- Styles

int THtmlDocument::FontSizeOf(THtmlContent* noeud) {
  int taille = FDefaultFontSize;
  if (noeud->FOverrideFtSize || !FDrawOptions.Contains(doForceFontSize)) {
    if (noeud->FftSize > 0 && noeud->FFtUnit == puPt) {
      taille = noeud->FftSize;
    } else if (noeud->FftSize > 0 && noeud->FFtUnit == puPx) {
      // Pixels at the reference resolution of 96: the points they stand for
      // (the canvas font's resolution scales them to the target).
      taille = std::max(1, MulDiv(noeud->FftSize, 72, 96));
    }
  }
  taille += noeud->FDeltaFtSize;
  if (taille == 0) taille = FDefaultFontSize;
  return RealSize(std::max(1, taille));
}

void THtmlDocument::SelectContent(THtmlContent* noeud) {
  if (!noeud) return;
  if (!noeud->FAttrDecoded) {
    noeud->FAttrDecoded = true;
    noeud->InheritStyles();
  }
  FCurrentContent = noeud;
  if (!Canvas) return;
  TFont& police = Canvas->Font();
  police.SetColor(noeud->ColorFont());
  if (noeud == this || noeud->FColors[fcsBkg] == clNone) {
    Canvas->Brush().Style = bsClear;
  } else {
    Canvas->Brush().Style = bsSolid;
    Canvas->Brush().Color = noeud->FColors[fcsBkg];
  }
  const int taille = std::max(1, FontSizeOf(noeud));
  const String& nom = noeud->FftName.empty() ? FDefaultFontName : noeud->FftName;
  // The font changes only when it differs: a change costs a new font on the canvas.
  if (FTextHeight == 0 || police.Size() != taille || police.Style() != noeud->FftStyles || police.Name() != nom) {
    police.SetStyle(noeud->FftStyles);
    police.SetName(nom);
    police.SetSize(taille);
    const TSize espace = Canvas->TextExtent(u" ");
    FSpaceWidth = espace.cx;
    FTextHeight = espace.cy;
  }
  FLineSize = std::max(FLineSize, FTextHeight);
}

// ---------------------------------------------------------------- Children and nodes

bool THtmlDocument::DrawChildren(THtmlContent* noeud, const TRect& rect, TPoint& stylo, int& maxX) {
  if (rect.Width() < 1) return noeud->ClipsOverflow();
  SelectContent(noeud);
  FIgnoreSpace = true;
  if (noeud == this && Canvas) {
    const TSize m = Canvas->TextExtent(u"M");
    FDefaultCharHeight = m.cy;
    SetLineSpacing(FLineSpacing);
    FComponentSpace = RealDPISize(3);
    FInputPadding = RealDPISize(1);
    FButtonSpace = m.cy;
    FMinInputWidth = 5 * m.cx;
    FMinButtonWidth = 2 * m.cx;
  }
  bool r = true;
  for (size_t k = 0; k < noeud->FChildNodes.size(); ++k) {
    THtmlContent* enfant = noeud->FChildNodes[k].get();
    r = DrawNode(enfant, rect, stylo, maxX, false);
    maxX = std::max(maxX, stylo.X);
    if (!r) {
      if (enfant->ClipsOverflow()) {
        r = true;
        continue;
      }
      MarkNotFullyVisible(noeud);
      break;
    }
  }
  return r;
}

void THtmlDocument::MarkNotFullyVisible(THtmlContent* noeud) {
  for (THtmlContent* n = noeud; n && n != this; n = n->FParent) n->FFullyVisible = false;
}

bool THtmlDocument::DrawNode(THtmlContent* noeud, const TRect& rect, TPoint& stylo, int& maxX, bool redessiner) {
  if (IsDrawing()) {
    noeud->FBckUpTopLeftPos = stylo;
    noeud->FBckUpDrawingRect = rect;
    noeud->FBckUpLineSize = FLineSize;
    noeud->FBckUpIncreaseLineInputTop = FIncreaseLineInputTop;
    noeud->FBckUpIncreaseLineInputBottom = FIncreaseLineInputBottom;
    noeud->FBckUpBrushColor = Canvas && Canvas->Brush().Style != bsClear ? Canvas->Brush().Color : clNone;
    noeud->FBckUpFirstOfTheLine = FFirstOfTheLine;
  }
  if (noeud->FHidden) return true;
  if (THtmlInLine* i = EnLigneHtml(noeud)) {
    FCurrInline = i;
    if (i->FInLineType != hiBr && i->FInLineType != hiHr) SelectContent(i);
    if (IsDrawing() && !redessiner) {
      THtmlBlock* aligne = BlocLignesAligneesHtml(i);
      if (aligne && aligne->FOffsetNextInline) {
        const int decalage = aligne->NextLine().LineOffsetX;
        if (i->FInLineType != hiHr) DecalerDebutLigne(stylo, decalage);
        aligne->FOffsetNextInline = false;
      }
    }
    if (CheckOverflow(stylo.Y, stylo.Y, rect)) return false;
    // Painting again starts where the routine started, the line's shift included.
    if (IsDrawing()) i->FBckUpTopLeftPos = stylo;
    const bool ok = i->FDrawFunc ? (this->*(i->FDrawFunc))(i, rect, stylo, maxX) : true;
    i->DrawFrame(stylo, maxX);
    SelectContent(i);
    if (stylo.X > rect.Left) FFirstOfTheLine = false;
    return ok;
  }
  auto* b = static_cast<THtmlBlock*>(noeud);
  b->FEndingBlock = false;
  FIgnoreSpace = true;
  SelectContent(b);
  if (CheckOverflow(stylo.Y, stylo.Y, rect)) return false;
  if (!b->FDrawFunc) return true;
  if (!redessiner) {
    // The line of the aligned block around ends here: measuring records it,
    // painting takes the next recorded line after this block.
    THtmlBlock* enAttente = BlocLignesAligneesHtml(FCurrInline);
    if (!IsDrawing()) {
      if (enAttente) {
        // A line a nested block ends is a last line too: never stretched.
        const bool fin = enAttente->FEndingBlock;
        enAttente->FEndingBlock = true;
        enAttente->EndLine(FCurrInline, enAttente->FBkpLinesRect, stylo);
        enAttente->FEndingBlock = fin;
      }
      if (b->IsHAligned()) {
        b->StartLines();
        b->FBkpLinesRect = rect;
      }
    } else {
      if (b->IsHAligned()) {
        if (b->FLinesInfo && rect.Width() > 0 && b->FBkpLinesRect.Width() == rect.Width()) {
          b->ResetLineModulos();
          b->FLinesIndex = 0;
          b->FOffsetNextInline = true;
        } else {
          MesurerLignesAlignees(b, rect, stylo, maxX);
        }
      }
      if (enAttente) enAttente->FOffsetNextInline = true;
    }
  }
  FCurrInline = nullptr;
  const bool ok = (this->*(b->FDrawFunc))(b, rect, stylo, maxX);
  FLastBlock = b;
  SelectContent(b);
  ResetLine();
  FDebutLigneDecalee = INT_MIN;
  return ok;
}

void THtmlDocument::MesurerLignesAlignees(THtmlBlock* bloc, const TRect& ARect, TPoint stylo, int maxX,
                                          bool cellule) {
  // The block is laid out once without painting, on copies of the pen, to
  // record the free room of its lines; what that run changes is given back.
  const TypeDrawOptions options = FDrawOptions;
  const int ligne = FLineSize, haut = FIncreaseLineInputTop, bas = FIncreaseLineInputBottom;
  const bool premiere = FFirstOfTheLine, ignorer = FIgnoreSpace, texte = FTextHappened, deborde = FSizeOverflow;
  const bool motSurLigne = FMotSurLigne, espaceApresMot = FEspaceApresMot;
  THtmlBlock* const dernier = FLastBlock;
  THtmlBlock* const liste = FCurrentUlOl;
  const int compteur = FListCounter, retrait = FLiIndent, placeGauche = FLiLeftSpace;
  const auto retablir = [&] {
    FDrawOptions = options;
    FLineSize = ligne;
    FIncreaseLineInputTop = haut;
    FIncreaseLineInputBottom = bas;
    FFirstOfTheLine = premiere;
    FMotSurLigne = motSurLigne;
    FEspaceApresMot = espaceApresMot;
    FIgnoreSpace = ignorer;
    FTextHappened = texte;
    FSizeOverflow = deborde;
    FLastBlock = dernier;
    FCurrentUlOl = liste;
    FListCounter = compteur;
    FLiIndent = retrait;
    FLiLeftSpace = placeGauche;
    FDebutLigneDecalee = INT_MIN;
  };
  FDrawOptions.Include(doCalcSize);
  FDrawOptions.Exclude(doMultiPages);
  bloc->StartLines();
  bloc->FBkpLinesRect = ARect;
  FCurrInline = nullptr;
  try {
    if (!cellule) {
      (this->*(bloc->FDrawFunc))(bloc, ARect, stylo, maxX);
    } else if (DrawChildren(bloc, ARect, stylo, maxX)) {
      FinirLignesCellule(bloc, ARect, stylo);
    }
  } catch (...) {
    retablir();
    throw;
  }
  retablir();
  FCurrInline = nullptr;
  SelectContent(bloc);
  bloc->ResetLineModulos();
  bloc->FLinesIndex = 0;
  bloc->FOffsetNextInline = true;
}

void THtmlDocument::FinirLignesCellule(THtmlBlock* cellule, const TRect& contenu, TPoint stylo) {
  // A cell has no closing line break of its own: its last line, when
  // something is on it, is recorded as the block's last (never stretched).
  if (!FCurrInline || FCurrInline->ParentBlock() != cellule || stylo.X <= contenu.Left) return;
  cellule->FEndingBlock = true;
  cellule->EndLine(FCurrInline, contenu, stylo);
  cellule->FEndingBlock = false;
}

void THtmlDocument::PreparerLignesCellule(THtmlBlock* cellule, const TRect& contenu, TPoint stylo) {
  if (cellule->FLinesInfo && contenu.Width() > 0 && cellule->FBkpLinesRect.Width() == contenu.Width()) {
    cellule->ResetLineModulos();
    cellule->FLinesIndex = 0;
    cellule->FOffsetNextInline = true;
  } else {
    MesurerLignesAlignees(cellule, contenu, stylo, stylo.X, true);
  }
  cellule->FBkpLinesRect = contenu;
}

void THtmlDocument::DecalerDebutLigne(TPoint& stylo, int decalage) {
  // A line wider than its block (nothing to share) stays at the left edge.
  if (decalage <= 0) return;
  stylo.X += decalage;
  FDebutLigneDecalee = stylo.X;
}

// ---------------------------------------------------------------- Lines

bool THtmlDocument::NewLine(const TRect& ARect, TPoint& ACurrentPos, int& AMaxXPos) {
  if (FLineSize == 0) FLineSize = FTextHeight;
  const int avance = FCurrentContent ? FCurrentContent->LineHeight(CurrentLineHeight(), LineSpacingPx)
                                     : FLineSize + LineSpacingPx;
  // An aligned block records the line that ends (measuring) or gives the
  // shift of the line that starts (painting).
  int decalage = 0;
  if (THtmlBlock* aligne = BlocLignesAligneesHtml(FCurrInline)) {
    if (IsDrawing()) decalage = aligne->NextLine().LineOffsetX;
    else aligne->EndLine(FCurrInline, aligne->FBkpLinesRect, ACurrentPos);
  }
  FDebutLigneDecalee = INT_MIN;
  if (CheckOverflow(ACurrentPos.Y, ACurrentPos.Y + avance, ARect)) return false;
  MovePen(ACurrentPos, ARect.Left, AMaxXPos);
  if (ARect.Bottom < ACurrentPos.Y + avance) return false;
  ACurrentPos.Y += avance;
  ResetLine();
  DecalerDebutLigne(ACurrentPos, decalage);
  FIgnoreSpace = true;
  return true;
}

bool THtmlDocument::EnsureLineStart(const TRect& ARect, TPoint& ACurrentPos, int& AMaxXPos) {
  if (ACurrentPos.X > ARect.Left && ACurrentPos.X == FDebutLigneDecalee) {
    // An aligned line with nothing on it yet: a line start, as when measuring.
    ACurrentPos.X = ARect.Left;
    FDebutLigneDecalee = INT_MIN;
    return true;
  }
  return ACurrentPos.X <= ARect.Left || NewLine(ARect, ACurrentPos, AMaxXPos);
}

bool THtmlDocument::EndBlockLine(THtmlBlock* bloc, const TRect& ARect, TPoint& ACurrentPos, int& AMaxXPos) {
  bloc->FEndingBlock = true;
  return EnsureLineStart(ARect, ACurrentPos, AMaxXPos);
}

void THtmlDocument::GrowMaxX(const TRect& exterieur, const TRect& interieur, int x, int& AMaxXPos) {
  AMaxXPos = std::max(AMaxXPos, x + exterieur.Right - interieur.Right);
}

void THtmlDocument::GrowLineInput(int haut, int bas) {
  FIncreaseLineInputTop = std::max(FIncreaseLineInputTop, haut);
  FIncreaseLineInputBottom = std::max(FIncreaseLineInputBottom, bas);
}

// ---------------------------------------------------------------- Overflow and pages

bool THtmlDocument::CheckPageBreak(int y, int bas, const TRect& place) { return CheckOverflow(y, bas, place); }

bool THtmlDocument::CheckOverflow(int haut, int bas, const TRect& place) {
  if (!FDrawOptions.Contains(doMultiPages)) {
    FSizeOverflow = place.Bottom < bas;
    return FSizeOverflow;
  }
  if (FPageBreak) return false;
  int taille;
  if (!IsDrawing()) {
    taille = PageSize;
  } else {
    if (PageIndex < 0 || PageIndex >= static_cast<int>(PagesHeights.size()))
      throw EMultiPageException(SIndexPageIncorrect);
    taille = PagesHeights[PageIndex];
  }
  if (taille < bas - FDestRect.Top) {
    if (!IsDrawing()) {
      if (FSuggestedCuts.empty() || bas >= taille + FSuggestedCuts.back()) FSuggestedCuts.push_back(haut);
    }
    DoPageBreak(haut);
  }
  return false;
}

void THtmlDocument::DoPageBreak(int y) {
  if (!FDrawOptions.Contains(doMultiPages) || FPageBreakDone) return;
  FPageBreakDone = true;
  FCurrentCut = y;
  if (!IsDrawing()) return;
  FLastPageY += y;
  PageIndex += 1;
  FPageBreak = true;
  throw EMultiPageException(SNouvellePage);
}

// ---------------------------------------------------------------- Text runs

bool THtmlDocument::DrawTextNode(THtmlInLine* AHI, const TRect& ARect, TPoint& ACurrentPos, int& AMaxXPos) {
  if (!Canvas) return true;
  const int angle = ((AHI->TextAngle() % 360) + 360) % 360;
  if (angle == 0) return DrawTextRun(AHI, ARect, ACurrentPos, AMaxXPos);
  return DrawRotatedText(AHI, angle, ARect, ACurrentPos, AMaxXPos);
}

bool THtmlDocument::DrawRotatedText(THtmlInLine* AHI, int angle, const TRect& ARect, TPoint& ACurrentPos,
                                    int& AMaxXPos) {
  // The whole text in one piece, turned clockwise by the angle about its
  // origin; the box holds the turned text and the pen goes past it.
  AHI->FRects.clear();
  AHI->FCalcRects.clear();
  AHI->FTextArray.clear();
  const String& texte = AHI->FClearText;
  const TSize e = Canvas->TextExtent(texte);
  const double rad = angle * 3.14159265358979323846 / 180.0;
  int w = static_cast<int>(std::lround(std::fabs(std::cos(rad)) * e.cx + e.cy));
  int h = static_cast<int>(std::lround(std::fabs(std::sin(rad)) * e.cx + e.cy));
  if (ARect.Left < ACurrentPos.X && ARect.Right < ACurrentPos.X + w && !NewLine(ARect, ACurrentPos, AMaxXPos))
    return false;
  const int x = ACurrentPos.X, y = ACurrentPos.Y;
  TPoint origine{x, y};
  if (angle < 45) {
    origine.X = x + e.cy / 2;
  } else if (angle == 45) {
    origine.X = x + e.cy / 2;
    w -= e.cy / 2;
  } else if (angle < 90) {
    origine.X = x + e.cy;
  } else if (angle == 90) {
    origine.X = x + e.cy;
    h -= e.cy;
  } else if (angle < 180) {
    origine = TPoint{x + w, y + e.cy};
  } else if (angle == 180) {
    w -= e.cy;
    origine = TPoint{x + w, y + e.cy};
  } else if (angle < 270) {
    origine = TPoint{x + w - e.cy, y + h};
  } else if (angle == 270) {
    h -= e.cy;
    origine = TPoint{x + w - e.cy, y + h};
  } else {
    origine = TPoint{x, y + h - e.cy};
  }
  if (!texte.empty()) FTextHappened = true;
  const TRect boite{x, y, x + w, y + h};
  AHI->FRects = {boite};
  if (!IsDrawing()) AHI->FCalcRects = {boite};
  // The pen goes past the whole box, so that what follows does not overlap the turned text.
  MovePen(ACurrentPos, boite.Right, AMaxXPos);
  FLineSize = std::max(FLineSize, h);
  if (IsDrawing()) {
    TFont& police = Canvas->Font();
    const int avant = police.Orientation();
    police.SetOrientation(-10 * angle);
    const TBrushStyle brosse = Canvas->Brush().Style;
    Canvas->Brush().Style = bsClear;
    Canvas->TextOut(origine.X, origine.Y, texte);
    Canvas->Brush().Style = brosse;
    police.SetOrientation(avant);
  }
  return true;
}

bool THtmlDocument::DrawTextRun(THtmlInLine* AHI, const TRect& ARect, TPoint& ACurrentPos, int& AMaxXPos) {
  AHI->FRects.clear();
  AHI->FCalcRects.clear();
  AHI->FTextArray.clear();
  if (AHI->FShadowText == SetOn) Canvas->Brush().Style = bsClear;
  const String& texte = AHI->FClearText;
  TypeApresMot apres = amSuite;
  const TypeRunTexte run{DecalageVerticalHtml(AHI), SameText(Canvas->Font().Name(), kArdelFontFamily)};
  for (const THtmlInLine::TypeMorceauTexte& morceau : MorceauxMesuresHtml(AHI, *Canvas)) {
    StringView mot(texte.data() + morceau.Debut, morceau.Longueur);
    int largeur = morceau.Largeur;
    if (apres == amLignePleine) {
      if (!NewLine(ARect, ACurrentPos, AMaxXPos)) return false;
      apres = amSuite;
    }
    // Past the edge of a line that neither wraps nor shows its overflow, the
    // rest of the line is hidden: its words get no place, not even an empty one.
    if (apres == amBordAtteint) {
      if (morceau.Retour) {
        if (!NewLine(ARect, ACurrentPos, AMaxXPos)) return false;
        apres = amSuite;
      }
      continue;
    }
    if (AHI->FPreStyle) FIgnoreSpace = false;
    if (FIgnoreSpace) {
      size_t k = 0;
      while (k < mot.size() && mot[k] == u' ') ++k;
      if (k > 0) {
        mot = mot.substr(k);
        largeur = -1;
      }
    }
    if (!mot.empty()) {
      FIgnoreSpace = false;
      if (morceau.Chemin && !EstNoWrapHtml(AHI) && largeur > ARect.Width()) {
        // Wider than a line: placed part by part, each ending at a "/",
        // so that a line ends after one.
        size_t debut = 0;
        while (debut < mot.size()) {
          const size_t barre = mot.find(u'/', debut);
          size_t fin = barre == StringView::npos ? mot.size() : barre + 1;
          // The blanks and separators after the last "/" stay with it.
          if (fin < mot.size() && mot.find(u'/', fin) == StringView::npos &&
              std::all_of(mot.begin() + static_cast<std::ptrdiff_t>(fin), mot.end(), EstSeparateurMotHtml))
            fin = mot.size();
          if (apres == amLignePleine) {
            if (!NewLine(ARect, ACurrentPos, AMaxXPos)) return false;
            apres = amSuite;
          }
          if (!PlaceWord(AHI, mot.substr(debut, fin - debut), -1, run, ARect, ACurrentPos, AMaxXPos, apres))
            return false;
          debut = fin;
        }
      } else if (!PlaceWord(AHI, mot, largeur, run, ARect, ACurrentPos, AMaxXPos, apres)) {
        return false;
      }
    }
    if (morceau.Retour) {
      if (!NewLine(ARect, ACurrentPos, AMaxXPos)) return false;
      apres = amSuite;
    }
  }
  return true;
}

bool THtmlDocument::PlaceWord(THtmlInLine* AHI, StringView mot, int largeur, const TypeRunTexte& run,
                              const TRect& ARect, TPoint& ACurrentPos, int& AMaxXPos, TypeApresMot& apres) {
  const TSize e{largeur >= 0 ? largeur : Canvas->TextExtent(mot).cx, FTextHeight};
  const int h = FTextHeight;
  apres = amSuite;
  const bool nowrap = EstNoWrapHtml(AHI);
  const bool cache = DebordementCacheHtml(AHI);
  const bool horsPlace = (ARect.Width() < e.cx && ACurrentPos.X > ARect.Left) ||
                         (ARect.Width() >= e.cx && ARect.Right < ACurrentPos.X + e.cx);
  if (horsPlace) {
    if (!CheckOverflow(ACurrentPos.Y, ACurrentPos.Y + FLineSize, ARect) &&
        CheckOverflow(ACurrentPos.Y, ACurrentPos.Y + 2 * FLineSize, ARect)) {
      apres = amLignePleine;  // the last line that fits: the word is clipped on it
    } else if (!nowrap) {
      if (!NewLine(ARect, ACurrentPos, AMaxXPos)) {
        if (FDrawOptions.Contains(doMultiPages) || !cache) return false;
      }
    }
  }
  if (nowrap && cache && ACurrentPos.X > ARect.Right) {
    MarkNotFullyVisible(AHI);
    return true;
  }
  // A justified line stretches its word gaps only: a break opportunity inside
  // a word ("anti-virus", "exemple.fr") where the line does not break adds nothing.
  const bool ecartMots = FMotSurLigne && (FEspaceApresMot || mot.front() == u' ');
  FMotSurLigne = true;
  FEspaceApresMot = mot.back() == u' ';
  if (THtmlBlock* justifie = ecartMots ? BlocJustifieHtml(AHI) : nullptr) {
    if (!IsDrawing()) {
      ++justifie->FWordsCount;
    } else if (justifie->FLinesInfo && justifie->FLinesIndex > 0 &&
               justifie->FLinesIndex <= static_cast<int>(justifie->FLinesInfo->size())) {
      // The line's free room shared before each word that follows a gap, one
      // more pixel while the remainder lasts.
      THtmlBlock::TypeLineInfo& l = (*justifie->FLinesInfo)[justifie->FLinesIndex - 1];
      int extra = std::max(0, l.WordSpacingX);
      if (l.TmpLineModulo > 0) {
        ++extra;
        --l.TmpLineModulo;
      }
      ACurrentPos.X += extra;
    }
  }
  if (ARect.Bottom < ACurrentPos.Y + h && CheckOverflow(ACurrentPos.Y, ACurrentPos.Y + h, ARect)) return false;
  TRect r{ACurrentPos.X, ACurrentPos.Y, 0, ACurrentPos.Y + h};
  if (nowrap) r.Right = cache ? ARect.Right : FDestRect.Right;
  else r.Right = std::min(ACurrentPos.X + e.cx + FSpaceWidth, ARect.Right);
  if (r.Right < ACurrentPos.X + e.cx) MarkNotFullyVisible(AHI);
  if (!FTextHappened)
    for (char16_t c : mot)
      if (c > u' ') {
        FTextHappened = true;
        break;
      }
  // sub and sup: raised by half the font's height, or lowered by all of it.
  const int ecart = std::abs(h + Canvas->Font().Height());
  const TypeVAlignment decalage = run.Decalage;
  if (decalage == vaAlignTop) {
    r.Top -= ecart / 2;
    r.Bottom -= ecart / 2;
  } else if (decalage == vaAlignBottom) {
    r.Top += ecart;
    r.Bottom += ecart;
    FLineSize = std::max(FLineSize, h + ecart);
  }
  // Words in the icon font are glyphs: the developer aids list them with the glyphs, not the pictures.
  if (run.PoliceIcones) TDebuggerListeImage::TraceArdelFontChar(mot);
  const TRect place{r.Left, r.Top, std::min(r.Right, ACurrentPos.X + e.cx), r.Bottom};
  const bool horsVue = !FPartieVisible.IsEmpty() &&
                       (r.Bottom + h < FPartieVisible.Top || r.Top - h > FPartieVisible.Bottom);
  if (IsDrawing() && !horsVue) {
    if (AHI->FShadowText == SetOn) {
      const TColor couleur = Canvas->Font().Color();
      Canvas->Font().SetColor(AHI->FShadowClr);
      const int dx = RealDPISize(std::max(1, AHI->FShadowSize.cx)), dy = RealDPISize(std::max(1, AHI->FShadowSize.cy));
      Canvas->TextOut(r.Left + dx, r.Top + dy, mot);
      Canvas->Font().SetColor(couleur);
    }
    const bool coupe = place.Right < r.Left + e.cx;
    if (Canvas->Brush().Style != bsClear) Canvas->FillRect(TRect{r.Left, r.Top, std::min(r.Right, ARect.Right), r.Bottom});
    const TBrushStyle brosse = Canvas->Brush().Style;
    Canvas->Brush().Style = bsClear;
    if (coupe && EllipseHtml(AHI)) {
      // The word cut at the end of the last line that fits shows that it goes on.
      TRect boite = place;
      Canvas->DrawText(mot, boite, DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | DT_TOP | DT_END_ELLIPSIS);
    } else if (coupe) {
      Canvas->TextRect(place, r.Left, r.Top, mot);
    } else {
      Canvas->TextOut(r.Left, r.Top, mot);
    }
    Canvas->Brush().Style = brosse;
  }
  if (IsDrawing()) {
    AHI->FRects.push_back(place);
    if (FDrawOptions.Contains(doViewerMode)) AHI->FTextArray.emplace_back(mot);
  } else {
    AHI->FRects.push_back(place);
    AHI->FCalcRects.push_back(place);
  }
  FLineSize = std::max(FLineSize, h);
  if (nowrap && cache && ACurrentPos.X + e.cx > ARect.Right) {
    MovePen(ACurrentPos, ARect.Right, AMaxXPos);
    apres = amBordAtteint;
    return true;
  }
  if (e.cx > ARect.Width()) {
    MovePen(ACurrentPos, ARect.Right, AMaxXPos);
    apres = amLignePleine;
    return true;
  }
  MovePen(ACurrentPos, ACurrentPos.X + e.cx, AMaxXPos);
  return true;
}
