/*
 * Arranges children in a grid, with items_ recording the cell and spans of each child. Child list
 * messages add and remove these records, and SetControlCell changes them. On each alignment pass
 * Sizes turns the column and row definitions into pixels, then AlignControls places each visible
 * child inside its cells. The definitions are exposed by reference, so UpdateGrid must be called
 * after editing them.
 */
#include "platform/forms/layout/GridPanel.h"

#include <algorithm>
#include <cmath>

namespace forms {

TGridPanel::TGridPanel(TComponent* owner) : TCustomPanel(owner) {
  columns_ = {TCellItem{}, TCellItem{}};
  rows_ = {TCellItem{}, TCellItem{}};
}

// Cells covered by a span count as occupied. If items overlap, the earliest in items_ is returned.
TControl* TGridPanel::ControlAt(int column, int row) const {
  for (const TControlItem& it : items_)
    if (column >= it.Column && column < it.Column + it.ColumnSpan && row >= it.Row && row < it.Row + it.RowSpan)
      return it.Control;
  return nullptr;
}

// Only the starting cell is checked against the grid. Spans below 1 become 1, and a control
// without a record is ignored without an error.
void TGridPanel::SetControlCell(TControl* control, int column, int row, int columnSpan, int rowSpan) {
  if (column < 0 || row < 0 || column >= static_cast<int>(columns_.size()) || row >= static_cast<int>(rows_.size()))
    throw EInvalidOperation(SCellOutOfRange, column, row);
  for (TControlItem& it : items_)
    if (it.Control == control) {
      it.Column = column;
      it.Row = row;
      it.ColumnSpan = std::max(1, columnSpan);
      it.RowSpan = std::max(1, rowSpan);
      Realign();
      return;
    }
}

// Searches row by row, left to right. In a full 2x2 grid, emAddRows appends a third row and the
// next search finds column 0, row 2; emFixedSize raises instead.
void TGridPanel::PlaceNew(TControl* control) {
  for (;;) {
    for (size_t r = 0; r < rows_.size(); ++r)
      for (size_t c = 0; c < columns_.size(); ++c)
        if (!ControlAt(static_cast<int>(c), static_cast<int>(r))) {
          items_.push_back(TControlItem{control, static_cast<int>(c), static_cast<int>(r), 1, 1});
          return;
        }
    switch (expandStyle_) {
      case emAddRows: rows_.push_back(TCellItem{ssPercent, 50}); break;
      case emAddColumns: columns_.push_back(TCellItem{ssPercent, 50}); break;
      default: throw EInvalidOperation(SGridFull);
    }
  }
}

void TGridPanel::Dispatch(TMessage& m) {
  if (m.Msg == CM_CONTROLLISTCHANGE) {
    auto* control = reinterpret_cast<TControl*>(m.WParam);
    // A non-zero LParam means the child was added, zero that it was removed. The record is updated
    // before the inherited handling, which therefore sees current items.
    if (m.LParam != 0) {
      PlaceNew(control);
    } else {
      std::erase_if(items_, [control](const TControlItem& it) { return it.Control == control; });
    }
  }
  TCustomPanel::Dispatch(m);
}

// Works in two steps: absolute and automatic cells first, then percent cells from the remainder.
// `columns` selects widths or heights.
std::vector<int> TGridPanel::Sizes(const std::vector<TCellItem>& cells, int total, bool columns) const {
  std::vector<int> sizes(cells.size(), 0);
  int fixed = 0;
  double percentSum = 0;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (cells[i].SizeStyle == ssAbsolute) {
      sizes[i] = static_cast<int>(std::lround(cells[i].Value));
    } else if (cells[i].SizeStyle == ssAuto) {
      for (const TControlItem& it : items_) {
        const int start = columns ? it.Column : it.Row;
        const int span = columns ? it.ColumnSpan : it.RowSpan;
        // A child spanning several cells does not widen an automatic one, and neither does a
        // hidden child. An automatic cell with nothing to measure gets size 0.
        if (start != static_cast<int>(i) || span != 1 || !it.Control->Visible()) continue;
        int extent = columns ? it.Control->Width() : it.Control->Height();
        if (it.Control->AlignWithMargins())
          extent += columns ? it.Control->Margins().Left() + it.Control->Margins().Right()
                            : it.Control->Margins().Top() + it.Control->Margins().Bottom();
        sizes[i] = std::max(sizes[i], extent);
      }
    } else {
      percentSum += cells[i].Value;
      // Skips the addition to `fixed`, since a percent cell has no size yet.
      continue;
    }
    fixed += sizes[i];
  }
  // Percent cells share what is left in proportion to their values; the
  // last one takes the rounding rest so that the cells fill the total.
  const int left = std::max(0, total - fixed);
  int given = 0;
  int last = -1;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (cells[i].SizeStyle != ssPercent) continue;
    // Values are weights and need not add up to 100. With 100 pixels left and three cells of 50,
    // each gets 33, and the last then receives the missing pixel for 34.
    sizes[i] = percentSum > 0 ? static_cast<int>(std::floor(left * cells[i].Value / percentSum)) : 0;
    given += sizes[i];
    last = static_cast<int>(i);
  }
  if (last >= 0) sizes[static_cast<size_t>(last)] += left - given;
  return sizes;
}

void TGridPanel::AlignControls(TControl*, TRect& rect) {
  // Kept in members so that ColumnWidths and RowHeights can report this layout.
  widths_ = Sizes(columns_, rect.Width(), true);
  heights_ = Sizes(rows_, rect.Height(), false);
  // Sums the sizes before `index` and stops at the last cell, so a span running past the grid ends
  // at its edge.
  auto offset = [](const std::vector<int>& sizes, int index) {
    int o = 0;
    for (int i = 0; i < index && i < static_cast<int>(sizes.size()); ++i) o += sizes[static_cast<size_t>(i)];
    return o;
  };
  for (const TControlItem& it : items_) {
    TControl* c = it.Control;
    if (!c->Visible()) continue;
    const int cellX = rect.Left + offset(widths_, it.Column), cellY = rect.Top + offset(heights_, it.Row);
    // Widths 40, 60 and 50 with column 1 and span 2 give 150 - 40 = 110.
    const int cellW = offset(widths_, it.Column + it.ColumnSpan) - offset(widths_, it.Column);
    const int cellH = offset(heights_, it.Row + it.RowSpan) - offset(heights_, it.Row);
    int ml = 0, mt = 0, mr = 0, mb = 0;
    if (c->AlignWithMargins()) {
      ml = c->Margins().Left();
      mt = c->Margins().Top();
      mr = c->Margins().Right();
      mb = c->Margins().Bottom();
    }
    const TAnchors a = c->Anchors();
    const bool fill = c->Align() == alClient;
    int w = c->Width(), h = c->Height();
    int x, y;
    const int innerW = cellW - ml - mr, innerH = cellH - mt - mb;
    // alClient takes precedence over the anchors, on both axes.
    if (fill || (a.Contains(akLeft) && a.Contains(akRight))) {
      w = innerW;
      x = cellX + ml;
    } else if (a.Contains(akRight)) {
      x = cellX + cellW - mr - w;
    } else if (a.Contains(akLeft)) {
      x = cellX + ml;
    } else {
      // Centres within the margins: 100 available and a width of 40 leave 30 on each side. A wider
      // child overhangs both sides.
      x = cellX + ml + (innerW - w) / 2;
    }
    if (fill || (a.Contains(akTop) && a.Contains(akBottom))) {
      h = innerH;
      y = cellY + mt;
    } else if (a.Contains(akBottom)) {
      y = cellY + cellH - mb - h;
    } else if (a.Contains(akTop)) {
      y = cellY + mt;
    } else {
      y = cellY + mt + (innerH - h) / 2;
    }
    // Margins larger than the cell would make a stretched size negative, so it is limited to 0.
    c->UpdateBoundsFromLayout(x, y, std::max(0, w), std::max(0, h));
  }
}

}  // namespace forms
