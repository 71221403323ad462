// What a cell shows, as far as the recording canvas builds it from a
// drawing: the kind of the cell, its text (an HTML source) and the elements
// placed from its left edge, its right edge or its centre. The elements own
// nothing: a picture element names its resource.
#pragma once

#include <vector>

#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"
#include "platform/forms/controls/Panel.h"
#include "platform/forms/graphics/Canvas.h"

NV_ENUM(TypeDrawCell, dwDefault, dwTexte, dwNombre, dwDate, dwTime, dwTotal, dwImage, dwShapeTxt, dwArdelFont,
        dwHtml, dwDuree, dwCoche, dwValTexte, dwCustom, dwTel, dwMail, dwLink, dwDrawCtrl);

NV_ENUM(TElementInfoKind, pkEmpty, pkArdel, pkShapeAF, pkShapeTxt, pkPng, pkDrawCtrl);

struct TElementInfo {
  // The resource name of a picture (pkPng).
  String FText;
  String FHint;
  TElementInfoKind FKind = pkEmpty;
  forms::TVerticalAlignment FVAlign = forms::taVerticalCenter;

  static TElementInfo CreatePng(StringView ANomRes, StringView AHint, forms::TVerticalAlignment AVAlign);
};

using TElementInfos = std::vector<TElementInfo>;

class TypeInfosCell {
 public:
  // An HTML cell of that source.
  static TypeInfosCell CreateHtmlStd(StringView AHTML);

  // Appends the elements on the side `AHAlign` names; a cell not filled yet
  // becomes a custom cell (it shows its elements only).
  void AddElementsToCell(const TElementInfos& AElementInfos, forms::TTextAlign AHAlign);
  bool Initialized() const { return FDrawCell != dwDefault; }

  TypeDrawCell DrawCell() const { return FDrawCell; }
  const String& Texte() const { return FTexte; }
  const TElementInfos& LeftElementInfos() const { return FLeftElementInfos; }
  const TElementInfos& RightElementInfos() const { return FRightElementInfos; }
  const TElementInfos& CenterElementInfos() const { return FCenterElementInfos; }

 private:
  TypeDrawCell FDrawCell = dwDefault;
  String FTexte;
  TElementInfos FLeftElementInfos;
  TElementInfos FRightElementInfos;
  TElementInfos FCenterElementInfos;
};
