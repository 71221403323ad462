/*
 * Builds picture elements and HTML cells, and appends elements to a cell's left, right or centre
 * list.
 */
#include "grid/painting/TypeInfosCell.h"

TElementInfo TElementInfo::CreatePng(StringView ANomRes, StringView AHint, forms::TVerticalAlignment AVAlign) {
  TElementInfo e;
  e.FText = String(ANomRes);
  e.FHint = String(AHint);
  e.FKind = pkPng;
  e.FVAlign = AVAlign;
  return e;
}

TypeInfosCell TypeInfosCell::CreateHtmlStd(StringView AHTML) {
  TypeInfosCell c;
  c.FDrawCell = dwHtml;
  c.FTexte = String(AHTML);
  return c;
}

void TypeInfosCell::AddElementsToCell(const TElementInfos& AElementInfos, forms::TTextAlign AHAlign) {
  // Any alignment other than left or right means the centre.
  TElementInfos& cible = AHAlign == forms::taLeftJustify    ? FLeftElementInfos
                         : AHAlign == forms::taRightJustify ? FRightElementInfos
                                                            : FCenterElementInfos;
  cible.insert(cible.end(), AElementInfos.begin(), AElementInfos.end());
  // An HTML cell keeps its kind; a default one becomes custom even when the list is empty.
  if (FDrawCell == dwDefault) FDrawCell = dwCustom;
}
