// TGridPanel: a panel whose children sit in the cells of a grid of columns
// and rows. A column or row is absolute (pixels), percent (a share of what
// the absolute and automatic ones leave) or automatic (its widest control).
// Each child has a cell and spans; a child added without a cell takes the
// next free one, the grid growing by rows or columns (ExpandStyle). In its
// cells a child follows its anchors: both sides stretch, one side sticks,
// none centres; alClient fills.
#pragma once

#include <vector>

#include "platform/forms/controls/Panel.h"

namespace forms {

NV_ENUM(TSizeStyle, ssAbsolute, ssPercent, ssAuto);
NV_ENUM(TExpandStyle, emAddRows, emAddColumns, emFixedSize);

NV_RESOURCESTRING(SCellOutOfRange, u"La cellule (%d, %d) est hors de la grille");
NV_RESOURCESTRING(SGridFull, u"La grille est pleine");

struct TCellItem {
  TSizeStyle SizeStyle = ssPercent;
  double Value = 50;
};

struct TControlItem {
  TControl* Control = nullptr;
  int Column = 0;
  int Row = 0;
  int ColumnSpan = 1;
  int RowSpan = 1;
};

class TGridPanel : public TCustomPanel {
  NV_OBJET(TGridPanel, TCustomPanel);

 public:
  // Two columns and two rows of 50 %.
  explicit TGridPanel(TComponent* owner);

  std::vector<TCellItem>& ColumnCollection() { return columns_; }
  std::vector<TCellItem>& RowCollection() { return rows_; }
  const std::vector<TControlItem>& ControlCollection() const { return items_; }
  TExpandStyle ExpandStyle() const { return expandStyle_; }
  void SetExpandStyle(TExpandStyle v) { expandStyle_ = v; }
  // Places a child in a cell (it must be a child); raises EInvalidOperation
  // for a cell outside the grid.
  void SetControlCell(TControl* control, int column, int row, int columnSpan = 1, int rowSpan = 1);
  TControl* ControlAt(int column, int row) const;
  // The cells' sizes after the last layout.
  const std::vector<int>& ColumnWidths() const { return widths_; }
  const std::vector<int>& RowHeights() const { return heights_; }
  // Call after changing the collections.
  void UpdateGrid() { Realign(); }

  void AlignControls(TControl* control, TRect& rect) override;
  void Dispatch(TMessage& message) override;

 private:
  void PlaceNew(TControl* control);
  std::vector<int> Sizes(const std::vector<TCellItem>& cells, int total, bool columns) const;

  std::vector<TCellItem> columns_;
  std::vector<TCellItem> rows_;
  std::vector<TControlItem> items_;
  TExpandStyle expandStyle_ = emAddRows;
  std::vector<int> widths_;
  std::vector<int> heights_;
};

}  // namespace forms
