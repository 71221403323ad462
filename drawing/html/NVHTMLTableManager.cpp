/*
 * Lays out and paints an HTML table on a rectangular grid of cells. Building turns the child rows
 * into that grid, where a place without a block is covered by a span or is padding, and writes the
 * corrected spans and percentages back to the blocks. CalcLayout then measures the cells, shrinks
 * or grows the columns to the available width, derives the row heights from the final widths and
 * stores the rectangles of the cells it places. DrawTable needs that layout: it moves the stored
 * rectangles to the place it is given and paints through the same row walk, so both apply the same
 * page break rule.
 */
#include "drawing/html/NVHTMLTableManager.h"

#include <algorithm>

#include "drawing/html/NVHTMLDocument.h"

using namespace forms;

namespace {
// Spans that scale one another could trade pixels back and forth: the scans
// start again at most this many times.
constexpr int kRelancesMaxTable = 1000;

// The product is formed in 64 bits, so multiplying two pixel widths does not overflow an int. The
// quotient is truncated, so shares of positive widths add up to the whole or slightly less;
// callers that need an exact sum hand out the remainder themselves.
int64_t MulDivTronqueTable(int64_t a, int64_t b, int64_t c) { return c == 0 ? 0 : a * b / c; }
}  // namespace

TTableManager::TTableManager(THtmlBlock* table) : Table(table) { BuildCells(); }

THtmlDocument* TTableManager::Document() const { return Table->FDocument; }

// At least one pixel, even for a table without border. Widths, lefts, tops and frames all count
// with this same gap, so they must all take it from here.
int TTableManager::Spacing() const { return std::max(1, Table->BorderWidth()); }

// Makes the grid rectangular again after insertions or removals: short rows are padded with empty
// places, so the code after it can index any row up to MaxCols.
void TTableManager::RecompterColonnes() {
  MaxCols = 0;
  for (const auto& ligne : Cells) MaxCols = std::max(MaxCols, static_cast<int>(ligne.size()));
  for (auto& ligne : Cells) ligne.resize(MaxCols);
}

// Changes the tree as well as the grid: FColSpan, FRowSpan and FWidthPerCent of the blocks are
// rewritten. Afterwards a span of 0 means the cell takes a single place and a positive one is at
// least 2, which the later tests on == 0 and > 0 rely on.
void TTableManager::BuildCells() {
  // 1-2. The rows that hold cells.
  for (const auto& enfant : Table->FChildNodes)
    if (TestBlockType(enfant.get(), TypeHtmlsBlock{hbTr}) && !enfant->FChildNodes.empty()) {
      // Filled together with Cells, so both use the same row index; a row without children is in
      // neither.
      lignes_.push_back(static_cast<THtmlBlock*>(enfant.get()));
      std::vector<TypeCellSizes> ligne;
      for (const auto& cellule : enfant->FChildNodes) {
        TypeCellSizes cs;
        cs.Block = dynamic_cast<THtmlBlock*>(cellule.get());
        ligne.push_back(cs);
      }
      Cells.push_back(std::move(ligne));
    }
  MaxRows = static_cast<int>(Cells.size());
  MaxCols = 0;
  for (const auto& ligne : Cells) MaxCols = std::max(MaxCols, static_cast<int>(ligne.size()));
  if (MaxRows == 0 || MaxCols == 0) {
    Cells.clear();
    MaxRows = MaxCols = 0;
    lignes_.clear();
    return;
  }
  // 3. Column spans, cut to the grid's width. A row is as wide as its cells
  // plus the places that row spans from the rows above take in it: a row
  // short of cells because of a row span keeps the column spans that fill
  // it (counting its cells only cut them, and the row span then ran on).
  int largeurGrille = MaxCols;
  {
    // For each row, the places taken in it by row spans from above. If row 0 has three cells, one
    // of them with a row span of 2, and row 1 has two cells, row 1 counts 2 + 1 = 3 places.
    std::vector<int> portees(Cells.size(), 0);
    for (size_t r = 0; r < Cells.size(); ++r) {
      largeurGrille = std::max(largeurGrille, static_cast<int>(Cells[r].size()) + portees[r]);
      for (const TypeCellSizes& cs : Cells[r])
        if (cs.Block && cs.Block->FRowSpan > 1) {
          const int largeur = std::max(1, cs.Block->FColSpan);
          for (size_t rr = r + 1; rr < Cells.size() && rr < r + static_cast<size_t>(cs.Block->FRowSpan); ++rr)
            portees[rr] += largeur;
        }
    }
  }
  for (auto& ligne : Cells)
    for (size_t c = 0; c < ligne.size(); ++c) {
      THtmlBlock* b = ligne[c].Block;
      if (!b || b->FColSpan <= 0) continue;
      int n = b->FColSpan;
      // In a grid 4 wide, a cell at column 1 with a span of 5 is cut to 3, and two empty places
      // are inserted after it. The loop then passes over those places because they hold no block.
      if (static_cast<int>(c) + n > largeurGrille) n = largeurGrille - static_cast<int>(c);
      if (n <= 1) n = 0;
      b->FColSpan = n;
      if (n > 1) ligne.insert(ligne.begin() + static_cast<std::ptrdiff_t>(c) + 1, n - 1, TypeCellSizes{});
    }
  RecompterColonnes();
  // 4. Row spans, from the last row up.
  for (int r = MaxRows - 1; r >= 0; --r)
    for (size_t c = 0; c < Cells[r].size(); ++c) {
      THtmlBlock* b = Cells[r][c].Block;
      if (!b || b->FRowSpan <= 0) continue;
      int n = b->FRowSpan;
      if (r + n > MaxRows) n = MaxRows - r;
      if (n <= 1) n = 0;
      b->FRowSpan = n;
      // The places to reserve in each row below, as wide as the cell itself. A cell spanning 2
      // columns and 3 rows inserts two empty places into each of the two rows under it, pushing
      // their cells to the right.
      const int largeur = 1 + (b->FColSpan > 1 ? b->FColSpan - 1 : 0);
      for (int rr = r + 1; rr < r + n; ++rr) {
        auto& dessous = Cells[rr];
        if (dessous.size() < c) dessous.resize(c);
        dessous.insert(dessous.begin() + static_cast<std::ptrdiff_t>(c), largeur, TypeCellSizes{});
      }
    }
  RecompterColonnes();
  // 5. Columns without any cell.
  bool retiree = false;
  // Goes from right to left so that erasing a column does not shift the ones still to be looked
  // at.
  for (int c = MaxCols - 1; c >= 0; --c) {
    bool vide = true;
    for (const auto& ligne : Cells)
      if (ligne[c].Block) vide = false;
    if (!vide) continue;
    for (auto& ligne : Cells) ligne.erase(ligne.begin() + c);
    retiree = true;
  }
  if (retiree) {
    RecompterColonnes();
    for (auto& ligne : Cells)
      for (int c = 0; c < MaxCols; ++c)
        if (THtmlBlock* b = ligne[c].Block; b && b->FColSpan > 0) {
          // A span is counted again as the cell plus the empty places that follow it. A span of 3
          // that lost one of its columns, with another cell right after it, becomes 2; with no
          // empty place left it becomes 0.
          int vides = 0;
          while (c + 1 + vides < MaxCols && !ligne[c + 1 + vides].Block) ++vides;
          b->FColSpan = vides > 0 ? vides + 1 : 0;
        }
  }
  // 6. Row spans cut to the places below them.
  for (int r = 0; r < MaxRows; ++r)
    for (int c = 0; c < MaxCols; ++c)
      if (THtmlBlock* b = Cells[r][c].Block; b && b->FRowSpan > 0) {
        int vides = 0;
        while (r + 1 + vides < MaxRows && !Cells[r + 1 + vides][c].Block) ++vides;
        // Cut, never grown: an empty place below may be another cell's column span.
        b->FRowSpan = vides > 0 ? std::min(b->FRowSpan, vides + 1) : 0;
      }
  // 7. What each column asks.
  ColFixedWidth.assign(MaxCols, 0);
  ColPerCentWidth.assign(MaxCols, 0);
  CellWPaddings.assign(MaxCols, 0);
  for (const auto& ligne : Cells)
    for (int c = 0; c < MaxCols; ++c)
      if (THtmlBlock* b = ligne[c].Block) {
        // A cell with a pixel width adds nothing to the column's percentage, though another cell
        // of the same column still can. The widest request wins in either case.
        if (b->FWidth > 0) ColFixedWidth[c] = std::max(ColFixedWidth[c], b->RealSize(b->FWidth));
        else ColPerCentWidth[c] = std::max(ColPerCentWidth[c], b->FWidthPerCent);
        CellWPaddings[c] = std::max(CellWPaddings[c], b->RealDPISize(b->FCellPadding));
      }
  // 8. Percentages beyond 100 shared out.
  int somme = 0;
  for (int p : ColPerCentWidth) somme += p;
  // Expand shares out the remaining width by these percentages and counts on their sum not passing
  // 100, or its remainder would turn negative.
  if (somme > 100) {
    int total = 0;
    for (int& p : ColPerCentWidth) {
      p = static_cast<int>(MulDivTronqueTable(p, 100, somme));
      total += p;
    }
    if (total < 100)
      for (int& p : ColPerCentWidth)
        if (p > 0) {
          // The first column with a percentage takes what truncation lost: 50, 50 and 50 become 33
          // each, 99 in total, and the first ends at 34.
          p += 100 - total;
          break;
        }
    for (auto& ligne : Cells)
      for (int c = 0; c < MaxCols; ++c)
        if (THtmlBlock* b = ligne[c].Block; b && b->FWidthPerCent > 0) b->FWidthPerCent = ColPerCentWidth[c];
  }
  // 9-10. Kinds of columns, reserved width, caches.
  ReservedWidth = 0;
  for (int c = 0; c < MaxCols; ++c) {
    if (ColFixedWidth[c] > 0) {
      ++SizePxColCnt;
      ColFixedWidth[c] = std::max(ColFixedWidth[c], ColPerCentWidth[c]);
      // A column asked for in both pixels and percent counts as a pixel column, so Expand must
      // find no percentage for it.
      ColPerCentWidth[c] = 0;
    } else if (ColPerCentWidth[c] > 0) {
      ++SizePerCentColCnt;
    } else {
      ++NoSizeDefinedColCnt;
    }
    if (ColFixedWidth[c] > 0) ReservedWidth += ColFixedWidth[c];
    ReservedWidth += 2 * CellWPaddings[c];
  }
  CacheColWidths.assign(MaxCols, 0);
  CacheLefts.assign(MaxCols, 0);
  CacheRowHeights.assign(MaxRows, 0);
  CacheTops.assign(MaxRows, 0);
}

// Lays out the cell's content in the given width and returns the size it takes, padding included.
// An empty place or a width of zero or less gives a zero size. CalcLayout calls it first for
// natural sizes, ComputeRowHeights again for heights at the final widths.
TSize TTableManager::MeasureCell(int largeur, int ligne, int colonne, bool noterLignes) {
  THtmlBlock* b = Cells[ligne][colonne].Block;
  if (largeur <= 0 || !b) return TSize{};
  THtmlDocument* doc = Document();
  const int hpad = b->PaddingLeft(0) + b->PaddingRight(0);
  const int vpad = b->PaddingTop() + b->PaddingBottom();
  const TSize fixe{b->RealSize(b->FWidth) + hpad, b->RealSize(b->FHeight) + vpad};
  doc->SelectContent(b);
  TSize resultat;
  bool tailleFixe = false, centre = false;
  // With both sizes declared the result is known in advance, unless the cell is too wide for the
  // room offered and does not clip. The content still goes through DrawChildren below, because the
  // line records and the content height may be needed.
  if (b->FWidth > 0 && b->FHeight > 0 && (b->ClipsOverflow() || fixe.cx <= largeur)) {
    resultat = fixe;
    tailleFixe = true;
    centre = b->FVAlign == vaAlignCenter || b->FVAlign == vaAlignBottom;
  }
  // A narrower declared width limits the room, so the text wraps where it will wrap in the final
  // cell.
  if (b->FWidth > 0 && fixe.cx <= largeur) largeur = fixe.cx;
  const int haut = b->PaddingTop();
  const TRect contenu{b->PaddingLeft(largeur), haut, largeur - b->PaddingRight(largeur), haut + doc->FDestRect.Height()};
  // The lines of an aligned cell are recorded at the widths the cells get
  // (their painting reuses them when the content width is the same); the
  // measure of natural widths records none, so that it never adds to them.
  const bool lignes = noterLignes && b->IsHAligned();
  if (b->IsHAligned()) {
    b->StartLines();
    if (lignes) b->FBkpLinesRect = contenu;
  }
  // The padding can use up the whole width. The result is then the declared size if it was settled
  // above, and zero otherwise.
  if (contenu.IsEmpty()) {
    doc->ResetLine();
    return resultat;
  }
  TPoint stylo = contenu.TopLeft();
  int maxX = contenu.Left;
  doc->FCurrInline = nullptr;
  const bool ok = doc->DrawChildren(b, contenu, stylo, maxX);
  // A pen back at the left edge means no line is open. Otherwise the height of the open line is
  // still to be added: a pen in mid-line at Y 20 on a 16 pixel line gives 36 plus the bottom
  // padding.
  const int hauteurContenu =
      stylo.X == contenu.Left ? stylo.Y + b->PaddingBottom() : doc->CurrentLineHeight() + stylo.Y + b->PaddingBottom();
  if (lignes && ok) doc->FinirLignesCellule(b, contenu, stylo);
  if (tailleFixe) {
    // On the final pass a centred or bottom-aligned cell reports its content height rather than
    // its declared one, since DrawTable shifts the content by the difference. For a cell 100 high
    // holding 40 of text, without padding, 40 is kept here and the text goes down by 30 when
    // centred.
    if (centre && lignes) resultat.cy = std::min(resultat.cy, hauteurContenu);
    doc->ResetLine();
    return resultat;
  }
  // Content may push the cell past its declared width but never makes it narrower; only a clipping
  // cell is held to its declared sizes.
  resultat = TSize{std::max(maxX + b->PaddingRight(largeur), fixe.cx), hauteurContenu};
  if (b->ClipsOverflow()) {
    if (b->FWidth > 0) resultat.cx = std::min(resultat.cx, fixe.cx);
    if (b->FHeight > 0) resultat.cy = std::min(resultat.cy, fixe.cy);
  }
  doc->ResetLine();
  return resultat;
}

// Works on the natural widths or, with finales, on the final ones, and leaves its results in
// CacheColWidths and CacheLefts. Each column first takes its widest cell, then the column spans
// are fitted over the columns they cover. The sum returned leaves out the gaps between columns,
// while CacheLefts includes them.
int TTableManager::ComputeColumnWidths(bool finales) {
  auto largeur = [finales](TypeCellSizes& cs) -> int& { return finales ? cs.FinalSize.cx : cs.OrigSize.cx; };
  const int s = Spacing();
  int somme = 0;
  for (int c = 0; c < MaxCols; ++c) {
    // Cells that span columns are kept out, as their width belongs to several columns; those that
    // also span rows do count here.
    int w = 0;
    for (auto& ligne : Cells)
      if (THtmlBlock* b = ligne[c].Block; b && (b->FColSpan == 0 || b->FRowSpan > 0)) w = std::max(w, largeur(ligne[c]));
    CacheColWidths[c] = w;
    for (auto& ligne : Cells)
      if (THtmlBlock* b = ligne[c].Block; b && (b->FColSpan == 0 || b->FRowSpan > 0)) largeur(ligne[c]) = w;
    somme += w;
  }
  if (somme == 0) return 0;
  int relances = 0;
  for (int c = 0; c < MaxCols; ++c) {
    bool relancer = false;
    for (auto& ligne : Cells) {
      THtmlBlock* b = ligne[c].Block;
      if (!b || b->FColSpan <= 0) continue;
      const int n = std::min(b->FColSpan, MaxCols - c);
      int total = 0;
      for (int k = c; k < c + n; ++k) total += CacheColWidths[k];
      if (total <= 0) continue;
      // When collapsed, a span takes what its columns have, however much it asks for: widening
      // them again would undo the shrinking. A span that fits also covers the gaps between its
      // columns.
      if (Layout == tlCollapsed || total >= largeur(ligne[c])) {
        largeur(ligne[c]) = total + (n - 1) * s;
        for (int k = c + 1; k < c + n; ++k) largeur(ligne[k]) = 0;
      } else {
        const int besoin = largeur(ligne[c]) - (n - 1) * s;
        // The span needs more than its columns have, so they grow in proportion. For 105 pixels
        // over columns of 30 and 50 with a gap of 5, besoin is 100: the first becomes 30 * 100 /
        // 80 = 37 and the last takes the remaining 63. On the next scan the total is 100, no
        // longer under besoin, and the span is left alone.
        if (besoin > total && relances < kRelancesMaxTable) {
          int pris = 0;
          for (int k = c; k < c + n - 1; ++k) {
            CacheColWidths[k] = static_cast<int>(MulDivTronqueTable(CacheColWidths[k], besoin, total));
            pris += CacheColWidths[k];
          }
          CacheColWidths[c + n - 1] = besoin - pris;
          for (int k = c; k < c + n; ++k)
            for (auto& autre : Cells)
              if (THtmlBlock* x = autre[k].Block; x && x->FColSpan == 0) largeur(autre[k]) = CacheColWidths[k];
          relancer = true;
          break;
        }
      }
    }
    if (relancer) {
      ++relances;
      // The loop's increment brings c back to 0. Spans already passed may cover the columns just
      // widened, so they all have to be fitted again.
      c = -1;
    }
  }
  somme = 0;
  int gauche = 0;
  for (int c = 0; c < MaxCols; ++c) {
    CacheLefts[c] = gauche;
    gauche += CacheColWidths[c] + s;
    somme += CacheColWidths[c];
  }
  return somme;
}

// Shrinks the columns when the natural widths exceed the room. Only FinalSize is written; the
// second call of ComputeColumnWidths turns it into column widths and refits the spans.
void TTableManager::Collapse() {
  Layout = tlCollapsed;
  // Column spans forget their natural width, so that the second fitting gives them the sum of
  // their new columns instead of forcing those columns wider.
  for (auto& ligne : Cells)
    for (auto& cs : ligne)
      if (cs.Block && cs.Block->FColSpan > 0) cs.FinalSize.cx = 0;
  const std::vector<int> largeurs = CacheColWidths;
  const bool egales = std::all_of(largeurs.begin(), largeurs.end(), [&](int w) { return w == largeurs[0]; });
  if (!egales) {
    // Columns no wider than an equal part keep their width, and the others share the rest in
    // proportion. With 300 pixels for columns of 50, 150 and 400 the part is 100: the first stays
    // at 50 and the others get 250 * 150 / 550 = 68 and 250 * 400 / 550 = 181. Some column always
    // exceeds the part here because the widths add up to more than TableSize.cx, so the divisor is
    // not zero.
    const int part = TableSize.cx / MaxCols;
    int etroites = 0;
    for (int w : largeurs)
      if (w <= part) etroites += w;
    std::vector<int> nouvelles = largeurs;
    for (int c = 0; c < MaxCols; ++c)
      if (largeurs[c] > part)
        nouvelles[c] = static_cast<int>(MulDivTronqueTable(TableSize.cx - etroites, largeurs[c], WidthOrigine - etroites));
    for (auto& ligne : Cells)
      for (int c = 0; c < MaxCols; ++c)
        if (ligne[c].Block && ligne[c].Block->FColSpan == 0) ligne[c].FinalSize.cx = nouvelles[c];
  } else {
    for (auto& ligne : Cells)
      for (int c = 0; c < MaxCols; ++c)
        if (ligne[c].Block && ligne[c].Block->FColSpan == 0 && ligne[c].FinalSize.cx > 0)
          ligne[c].FinalSize.cx = static_cast<int>(MulDivTronqueTable(TableSize.cx, largeurs[c], WidthOrigine));
  }
}

void TTableManager::Expand() {
  // Only a table with a width of its own is stretched; any other keeps its natural width and the
  // fixed layout.
  if (Table->FWidth <= 0 && Table->FWidthPerCent <= 0) return;
  Layout = tlExpanded;
  for (auto& ligne : Cells)
    for (auto& cs : ligne)
      if (cs.Block && cs.Block->FColSpan > 0) cs.FinalSize.cx = 0;
  std::vector<int> travail = CacheColWidths;
  if (SizePerCentColCnt == 0) {
    const bool toutesFixes = SizePxColCnt == MaxCols;
    // Without percentages the extra goes to the columns that declare no size, or to all of them
    // when every column has a pixel width. An extra of 100 over three columns gives 33 each, and
    // the first gets one more.
    const int n = toutesFixes ? MaxCols : NoSizeDefinedColCnt;
    const int extra = TableSize.cx - WidthOrigine;
    const int par = n ? extra / n : 0;
    const int reste = n ? extra % n : 0;
    for (auto& ligne : Cells) {
      int k = 0;
      for (int c = 0; c < MaxCols; ++c) {
        TypeCellSizes& cs = ligne[c];
        if (!cs.Block || cs.Block->FColSpan > 0 || cs.OrigSize.cx <= 0) continue;
        if (!toutesFixes && ColFixedWidth[c] > 0) continue;
        cs.FinalSize.cx = cs.OrigSize.cx + par + (k < reste ? 1 : 0);
        ++k;
      }
    }
    return;
  }
  int fixe = 0;
  for (int c = 0; c < MaxCols; ++c)
    if (ColPerCentWidth[c] == 0) fixe += travail[c];
  // A percentage column whose natural width is above its share keeps that width and counts as
  // fixed. With 500 pixels, a plain column of 100, a 20% column of 50 and a 30% column of 200,
  // place is 400; the last would get 120, so it stays at 200.
  const int place = TableSize.cx - fixe;
  std::vector<int> pourcentages;
  for (int c = 0; c < MaxCols; ++c) {
    if (ColPerCentWidth[c] == 0) continue;
    if (travail[c] > MulDivTronqueTable(ColPerCentWidth[c], place, 100)) fixe += travail[c];
    else pourcentages.push_back(c);
  }
  int reste = TableSize.cx - fixe;
  // Percentages apply to this starting amount, not to the shrinking remainder, so the order of the
  // columns does not change their base. Continuing the example, 200 is left: the 20% column gets
  // 40, then the unshared 160, and the three columns fill the 500 exactly.
  const int depart = reste;
  for (int c : pourcentages) {
    travail[c] = static_cast<int>(MulDivTronqueTable(ColPerCentWidth[c], depart, 100));
    reste -= travail[c];
  }
  if (!pourcentages.empty()) {
    const int nombre = static_cast<int>(pourcentages.size());
    const int par = reste / nombre, plus = reste % nombre;
    for (int k = 0; k < nombre; ++k) travail[pourcentages[k]] += par + (k < plus ? 1 : 0);
  }
  for (auto& ligne : Cells)
    for (int c = 0; c < MaxCols; ++c)
      if (ligne[c].Block && ligne[c].Block->FColSpan == 0) ligne[c].FinalSize.cx = travail[c];
}

void TTableManager::ComputeRowHeights() {
  const int s = Spacing();
  for (int r = 0; r < MaxRows; ++r)
    for (int c = 0; c < MaxCols; ++c) {
      TypeCellSizes& cs = Cells[r][c];
      if (!cs.Block) {
        cs.FinalSize.cy = cs.OrigSize.cy;
        continue;
      }
      cs.OrigSize.cy = MeasureCell(cs.FinalSize.cx, r, c, true).cy;
      cs.FinalSize.cy = std::max(cs.OrigSize.cy, cs.Block->RealSize(cs.Block->FHeight));
    }
  for (int r = 0; r < MaxRows; ++r) {
    int h = 0;
    // A row is as high as its tallest cell without row span; spanning cells are fitted afterwards
    // over the rows they cover.
    for (auto& cs : Cells[r])
      if (cs.Block && cs.Block->FRowSpan == 0) h = std::max(h, cs.FinalSize.cy);
    CacheRowHeights[r] = h;
    if (h > 0)
      for (auto& cs : Cells[r])
        if (cs.Block && cs.Block->FRowSpan == 0) cs.FinalSize.cy = h;
  }
  int relances = 0;
  for (int r = 0; r < MaxRows; ++r) {
    bool relancer = false;
    for (int c = 0; c < MaxCols && !relancer; ++c) {
      TypeCellSizes& cs = Cells[r][c];
      if (!cs.Block || cs.Block->FRowSpan <= 0) continue;
      const int n = std::min(cs.Block->FRowSpan, MaxRows - r);
      int total = 0;
      for (int k = r; k < r + n; ++k) total += CacheRowHeights[k];
      if (total <= 0) continue;
      if (total < cs.FinalSize.cy) {
        // Same sharing as for the columns: a cell of 120 over two rows of 40 with a gap of 2 needs
        // 118, so both rows become 59 and the scan starts again from the first row.
        const int besoin = cs.FinalSize.cy - (n - 1) * s;
        if (besoin > total && relances < kRelancesMaxTable) {
          int pris = 0;
          for (int k = r; k < r + n - 1; ++k) {
            CacheRowHeights[k] = static_cast<int>(MulDivTronqueTable(CacheRowHeights[k], besoin, total));
            pris += CacheRowHeights[k];
          }
          CacheRowHeights[r + n - 1] = besoin - pris;
          for (int k = r; k < r + n; ++k)
            for (auto& autre : Cells[k])
              if (autre.Block && autre.Block->FRowSpan == 0) autre.FinalSize.cy = CacheRowHeights[k];
          relancer = true;
        }
      } else {
        cs.FinalSize.cy = total + (n - 1) * s;
        for (int k = r + 1; k < r + n; ++k) Cells[k][c].FinalSize.cy = 0;
      }
    }
    if (relancer) {
      ++relances;
      r = -1;
    }
  }
}

// Tells whether a row breaks the page, and through continuer whether it is still to be placed. In
// multi-page mode, or when even an empty band at y would break, the row is left out. Otherwise y
// moves to the bottom of the place and the row is handled as the last one.
bool TTableManager::PageCheckRow(const TRect& place, int& y, int hauteur, bool& continuer) {
  THtmlDocument* doc = Document();
  continuer = true;
  if (!doc->CheckPageBreak(y, y + hauteur, place)) return false;
  if (doc->FDrawOptions.Contains(doMultiPages) || doc->CheckPageBreak(y, y, place)) continuer = false;
  else y = place.Bottom;
  return true;
}

bool TTableManager::CalcLayout(const TRect& place, TPoint& stylo) {
  THtmlDocument* doc = Document();
  FLastContextArea = place;
  const int s = Spacing();
  // The gaps are taken off in advance, one per column, so widths compare directly with the sum of
  // the columns: 300 pixels with three columns and a gap of 2 leave 294.
  TableSize = TSize{place.Width() - s * MaxCols, place.Height() - s};
  // Zero until the layout succeeds, which makes DrawTable refuse to paint after one of the early
  // returns below.
  WidthFinal = 0;
  if (Cells.empty() || TableSize.cx <= 0 || TableSize.cy < doc->FLineSize) return false;
  for (int r = 0; r < MaxRows; ++r)
    for (int c = 0; c < MaxCols; ++c) {
      Cells[r][c].OrigSize = MeasureCell(TableSize.cx, r, c, false);
      Cells[r][c].FinalSize = Cells[r][c].OrigSize;
    }
  // Reset on each layout, because a table collapsed last time would otherwise have its spans
  // squeezed in the first, natural fitting.
  Layout = tlFixed;
  WidthOrigine = WidthFinal = ComputeColumnWidths(false);
  if (WidthOrigine == 0) return false;
  if (WidthOrigine > TableSize.cx) Collapse();
  else if (WidthOrigine < TableSize.cx) Expand();
  WidthFinal = ComputeColumnWidths(true) + MaxCols * s;
  // The gaps are added only now: Collapse and Expand need the sum of the bare columns.
  WidthOrigine += MaxCols * s;
  // The caption, above the rows.
  CaptionCalcRect = TRect{};
  for (const auto& enfant : Table->FChildNodes)
    if (TestBlockType(enfant.get(), TypeHtmlsBlock{hbCaption})) {
      // The caption needs the final table width to wrap, and it moves the pen so that the rows
      // start below it.
      CaptionCalcRect = place;
      CaptionCalcRect.Right = place.Left + WidthFinal;
      int maxX = stylo.X;
      doc->DrawNode(enfant.get(), CaptionCalcRect, stylo, maxX, false);
      CaptionCalcRect.Bottom = doc->CurrentLineHeight() + stylo.Y;
      stylo.Y = CaptionCalcRect.Bottom;
      doc->ResetLine();
      break;
    }
  PreparerCanvas();
  ComputeRowHeights();
  // Row tops, with the rows' own heights and the empty spacer rows.
  int somme = 0;
  // Counts only the rows that have cells, as the grid does. An empty row with a height just pushes
  // the next tops down by that height and a gap.
  int r = 0;
  for (const auto& enfant : Table->FChildNodes) {
    if (!TestBlockType(enfant.get(), TypeHtmlsBlock{hbTr})) continue;
    const int hauteurTr = enfant->RealSize(enfant->FHeight);
    if (enfant->FChildNodes.empty()) {
      if (hauteurTr > 0) somme += hauteurTr + s;
      continue;
    }
    if (r >= MaxRows) break;
    CacheTops[r] = somme;
    if (hauteurTr > CacheRowHeights[r]) {
      CacheRowHeights[r] = hauteurTr;
      for (auto& cs : Cells[r])
        if (cs.Block && cs.Block->FRowSpan == 0) cs.FinalSize.cy = hauteurTr;
    }
    somme += CacheRowHeights[r] + s;
    ++r;
  }
  // Placing.
  const int haut = stylo.Y;
  return ParcourirLignes(place, stylo, [&](int rang, bool resultat) {
    for (int c = 0; c < MaxCols; ++c) {
      TypeCellSizes& cs = Cells[rang][c];
      if (!cs.Block) continue;
      const TRect boite = TRect::Bounds(CacheLefts[c], CacheTops[rang], cs.FinalSize.cx, cs.FinalSize.cy);
      TRect contenu{boite.Left + cs.Block->PaddingLeft(cs.FinalSize.cx), boite.Top + cs.Block->PaddingTop(),
                    boite.Right - cs.Block->PaddingRight(cs.FinalSize.cx), boite.Bottom};
      if (resultat) contenu.Bottom -= cs.Block->PaddingBottom();
      // Kept relative to the corner of the rows, the whole box first and the content second;
      // FRects holds the same two in place. DrawTable can so move the table without a new layout.
      cs.Block->FCalcRects = {boite, contenu};
      cs.Block->FRects = {boite.Offset(place.Left, haut), contenu.Offset(place.Left, haut)};
    }
  });
}

// Calls ligne for each row that is placed and stops at the first page break, returning false then.
// The pen ends below the last row placed, which DrawTable uses as the bottom of the frame.
bool TTableManager::ParcourirLignes(const TRect& place, TPoint& stylo, const std::function<void(int, bool)>& ligne) {
  bool resultat = true;
  const int haut = stylo.Y;
  for (int r = 0; r < MaxRows; ++r) {
    stylo.Y = haut + CacheTops[r];
    int h = CacheRowHeights[r];
    // A cell spanning rows counts with its full height, so the break is tested for the whole cell:
    // a row of 40 with a spanning cell of 120 needs 120. The next row still starts at its own top.
    for (auto& cs : Cells[r]) h = std::max(h, cs.FinalSize.cy);
    bool continuer = true;
    const bool deborde = PageCheckRow(place, stylo.Y, h, continuer);
    if (deborde) resultat = false;
    if (!continuer) break;
    stylo.Y += h;
    ligne(r, resultat);
    if (deborde) break;
  }
  return resultat;
}

void TTableManager::PreparerCanvas() {
  if (!Canvas) return;
  Canvas->Pen().Width = Table->RealDPISize(1);
  Canvas->Brush().Style = bsSolid;
}

bool TTableManager::DrawTable(const TRect& place, TPoint& stylo) {
  THtmlDocument* doc = Document();
  if (WidthFinal < 1 || TableSize.cy < 1) return false;
  stylo = place.TopLeft();
  if (!CaptionCalcRect.IsEmpty())
    for (const auto& enfant : Table->FChildNodes)
      if (TestBlockType(enfant.get(), TypeHtmlsBlock{hbCaption})) {
        int maxX = stylo.X;
        doc->DrawNode(enfant.get(), CaptionCalcRect, stylo, maxX, false);
        stylo.Y = CaptionCalcRect.Bottom;
        doc->ResetLine();
        break;
      }
  PreparerCanvas();
  const int s = Spacing();
  const int haut = stylo.Y;
  const bool resultat = ParcourirLignes(place, stylo, [&](int rang, bool) {
    for (int c = 0; c < MaxCols; ++c) {
      TypeCellSizes& cs = Cells[rang][c];
      THtmlBlock* b = cs.Block;
      // Cells in rows the layout did not reach have no rectangles yet and are passed over.
      if (!b || b->FCalcRects.size() < 2) continue;
      b->FRects = {b->FCalcRects[0].Offset(place.Left, haut), b->FCalcRects[1].Offset(place.Left, haut)};
      const TRect contenu = b->FRects[1];
      if (contenu.Width() <= 0) continue;
      doc->SelectContent(b);
      if (Canvas && b->FColors[fcsBkg] != clNone) {
        Canvas->Brush().Style = bsSolid;
        Canvas->Brush().Color = b->FColors[fcsBkg];
        Canvas->FillRect(contenu);
      }
      TPoint depart = contenu.TopLeft();
      // The free height is split evenly, and an inherited alignment is treated as centred.
      if (b->FVAlign == vaInherit || b->FVAlign == vaAlignCenter) depart.Y += (cs.FinalSize.cy - cs.OrigSize.cy) / 2;
      else if (b->FVAlign == vaAlignBottom) depart.Y = contenu.Bottom - cs.OrigSize.cy;
      // An aligned cell starts each line at the offset its measure recorded,
      // measured again here when it was measured at another width.
      if (b->IsHAligned()) doc->PreparerLignesCellule(b, contenu, depart);
      int maxX = depart.X;
      doc->DrawChildren(b, contenu, depart, maxX);
      doc->ResetLine();
    }
  });
  if (Table->HasBorders()) {
    // Each box grows by half a gap: with a gap of 4, two neighbours grow by 2 and their outlines
    // meet in the middle.
    const int demi = s < 2 ? 1 : s / 2;
    TRect cadre = TRect{place.Left, haut, place.Left + WidthFinal, stylo.Y}.Inflate(demi, demi);
    // WidthFinal counts a gap after the last column too, which the frame must not enclose.
    cadre.Right -= s;
    Table->FDrawBorderRect = cadre;
    Table->DrawBorders();
    for (auto& ligne : Cells)
      for (auto& cs : ligne)
        if (cs.Block && !cs.Block->FRects.empty() && !cs.Block->FRects[0].IsEmpty()) {
          Table->FDrawBorderRect = cs.Block->FRects[0].Inflate(demi, demi);
          Table->DrawBorders();
        }
  }
  // Drawn last, so that a cell's own borders lie over the outlines the table drew for it.
  for (auto& ligne : Cells)
    for (auto& cs : ligne) {
      THtmlBlock* b = cs.Block;
      if (!b || b->FRects.empty() || !b->HasBorders()) continue;
      TRect cadre = b->FRects[0];
      if (s % 2 == 0 && s > 1 && b->FRowSpan == 0) {
        cadre.Right -= 1;
        cadre.Bottom -= 1;
      }
      b->FDrawBorderRect = cadre;
      b->DrawBorders();
    }
  return resultat;
}

void TTableManager::AfterTable(TPoint& stylo) {
  // With a line spacing of 3, a gap of 2 and a bottom margin of 10, the pen goes down by 17.
  stylo.Y += Document()->LineSpacingPx + 2 * Spacing() + Table->MarginBottom();
}
