// The layout of an HTML table: its rows and cells turned into a grid that
// honours row and column spans, the natural width of each column, the
// columns fitted into the room (shrunk when the table is too wide, widened
// when the table asks for a width), the row heights, the caption, the
// placing of every cell, and the drawing of backgrounds, contents and frames
// with a page check at each row.
#pragma once

#include <functional>
#include <vector>

#include "platform/forms/graphics/Canvas.h"

class THtmlBlock;
class THtmlDocument;

class TTableManager {
 public:
  enum TypeTableLayout { tlCollapsed, tlExpanded, tlFixed };
  struct TypeCellSizes {
    forms::TSize OrigSize;
    forms::TSize FinalSize;
    THtmlBlock* Block = nullptr;
  };

  explicit TTableManager(THtmlBlock* table);

  forms::TRect FLastContextArea;
  std::vector<std::vector<TypeCellSizes>> Cells;
  int MaxCols = 0, MaxRows = 0;
  std::vector<int> ColFixedWidth, ColPerCentWidth, CellWPaddings;
  TypeTableLayout Layout = tlFixed;
  int SizePxColCnt = 0, SizePerCentColCnt = 0, NoSizeDefinedColCnt = 0;
  int ReservedWidth = 0;
  THtmlBlock* Table;
  forms::TCanvas* Canvas = nullptr;
  forms::TSize TableSize;
  int WidthOrigine = 0;
  int WidthFinal = 0;
  forms::TRect CaptionCalcRect;
  std::vector<int> CacheColWidths, CacheLefts;
  std::vector<int> CacheRowHeights, CacheTops;

  bool WidthChanged(const forms::TRect& place) const { return place.Width() != FLastContextArea.Width(); }
  bool CalcLayout(const forms::TRect& place, forms::TPoint& stylo);
  bool DrawTable(const forms::TRect& place, forms::TPoint& stylo);
  void AfterTable(forms::TPoint& stylo);

  // The spacing between cells: the table's border width, at least 1.
  int Spacing() const;
  forms::TSize MeasureCell(int largeur, int ligne, int colonne, bool noterLignes);
  int ComputeColumnWidths(bool finales);
  // Whether the row did not fit; `continuer` tells whether the next rows may still be placed.
  bool PageCheckRow(const forms::TRect& place, int& y, int hauteur, bool& continuer);

 private:
  THtmlDocument* Document() const;
  void BuildCells();
  void RecompterColonnes();
  void Collapse();
  void Expand();
  void ComputeRowHeights();
  // Walks the rows from the pen's y, each one the page check lets through
  // handed to `ligne` (its index, whether all fitted so far) with the pen
  // below it; the walk ends after a row that did not fit. Answers whether all fitted.
  bool ParcourirLignes(const forms::TRect& place, forms::TPoint& stylo, const std::function<void(int, bool)>& ligne);
  void PreparerCanvas();
  // The tr nodes that hold the grid's rows, in order.
  std::vector<THtmlBlock*> lignes_;
};
