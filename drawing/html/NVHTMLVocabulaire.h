// The fixed vocabulary of the HTML renderer: the element kinds, attribute
// and CSS property names, and the keyword lists of their values, each a
// table of lower-case names indexed by an enumeration and looked up by exact
// comparison (callers lower-case tag, attribute and property names first).
#pragma once

#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"

NV_ENUM(TypeHtmlBlock, hbDiv, hbP, hbTable, hbTr, hbTd, hbTh, hbHead, hbMeta, hbScript, hbLink, hbH1, hbH2, hbH3,
        hbH4, hbH5, hbH6, hbUl, hbOl, hbLi, hbBlockquote, hbFieldSet, hbLegend, hbCaption);
NV_ENUM(TypeHtmlInLine, hiSpan, hiA, hiSub, hiSup, hiStrong, hiEm, hiText, hiB, hiI, hiBr, hiHr, hiDel, hiIns,
        hiMark, hiDfn, hiCode, hiCite, hiVar, hiKbd, hiSamp, hiAddress, hiInput, hiSelect, hiOption, hiTextArea,
        hiPre, hiImg, hiArdelFont);
using TypeHtmlsBlock = TSet<TypeHtmlBlock>;
using TypeHtmlsInLine = TSet<TypeHtmlInLine>;
NV_ENUM(TypeInputAttribute, iaText, iaSubmit, iaButton, iaCheckbox, iaRadio, iaToggleSwitch, iaChips, iaFlat,
        iaHidden);
NV_ENUM(TypeHAlignment, haLeft, haRight, haCenter, haJustify, haInherit);
NV_ENUM(TypeVAlignment, vaInherit, vaAlignTop, vaAlignCenter, vaAlignBottom);
NV_ENUM(TypeFontStyle, ftsNormal, ftsItalic, ftsOblique, ftsNone, ftsInherit);
NV_ENUM(TypeFontWeight, fwNormal, fwBold, fwBolder, fwLighter, fwInherit, fwSize);
NV_ENUM(TypeOlAttribute, Numeric, ABCUpper, ABCLower, RomanUpper, RomanLower);
NV_ENUM(TypeUlAttribute, Disc, Square, Circle, Dash, Arrow, ulNone);
NV_ENUM(TypeUrlType, utDefault, utRollOver);
NV_ENUM(TypeOverflowAttribute, oaVisible, oaHidden, oaInherit);
NV_ENUM(TypeTxtOverflowAttr, toaClip, toaEllipsis, toaInherit);
NV_ENUM(TypeWhiteSpace, whsNormal, whsNoWrap, whsInherit);
NV_ENUM(TypeParamUnit, puPt, puPx, puPerCent, puNotDefined);
NV_ENUM(TypeBorder, bTop, bRight, bBottom, bLeft);
NV_ENUM(TypeFontColorStyle, fcsBkg, fcsFont, fcsFrame);
NV_ENUM(TypeBlockState, opened, closed);
NV_ENUM(TypeOnOffNot, SetOn, SetOff, NotDefined);
// The text-decoration keywords a node keeps.
NV_ENUM(TypeTextDecoration, tdInherit, tdUnderline, tdLineThrough, tdNone);
using TypeTextDecorations = TSet<TypeTextDecoration>;
NV_ENUM(TypeFontSizeKeyword, fsXXSmall, fsXSmall, fsSmall, fsMedium, fsLarge, fsXLarge, fsXXLarge, fsSmaller,
        fsLarger, fsLength, fsPerCent, fsInheritSize);
NV_ENUM(TypeBorderStyleKeyword, bsDotted, bsDashed, bsSolidKw, bsDouble, bsGroove, bsRidge, bsInset, bsOutset,
        bsNoneKw, bsHiddenKw);
// The data-image prefixes of "src", in table order.
NV_ENUM(TypeImageData, idPng, idJpg, idGif, idTiff, idBmp, idWmf, idEmf);

// The attribute indexes (33 names).
NV_ENUM(TypeHtmlAttribut, atId, atStyle, atTObject, atHref, atType, atValue, atBorder, atChecked, atDisabled, atDown,
        atReadOnly, atName, atTitle, atRows, atCols, atMaxLength, atSize, atSrc, atRowSpan, atColSpan, atClass,
        atOnClick, atOnMouseOver, atOnMouseOut, atHidden, atCellPadding, atResourceId, atArdelCode, atArdelSup,
        atArdelSupTxt, atArdelSupClr, atOverrideFtSize, atTag);
// The CSS property indexes (41 names).
NV_ENUM(TypeCssPropriete, cpFontFamily, cpFontSize, cpFontStyle, cpFontWeight, cpTextDecoration, cpTextAlign,
        cpVerticalAlign, cpLineHeight, cpColor, cpBackgroundColor, cpWidth, cpHeight, cpBorderWidth, cpBorderStyle,
        cpBorderColor, cpBorderRadius, cpOutlineWidth, cpOutlineStyle, cpOutlineColor, cpOutline, cpMargin,
        cpMarginLeft, cpMarginTop, cpMarginRight, cpMarginBottom, cpBorder, cpBorderLeft, cpBorderTop, cpBorderRight,
        cpBorderBottom, cpPadding, cpPaddingLeft, cpPaddingTop, cpPaddingRight, cpPaddingBottom, cpListStyleType,
        cpTextShadow, cpTransform, cpOverflow, cpTextOverflow, cpWhiteSpace);

extern const char16_t* const HtmlBlockNames[23];
extern const char16_t* const HtmlInLineNames[28];
extern const char16_t* const InputAttributeNames[9];
extern const char16_t* const HAlignmentNames[5];
extern const char16_t* const VAlignmentNames[4];
extern const char16_t* const FontStyleNames[5];
extern const char16_t* const FontWeightNames[6];
extern const char16_t* const OlAttributeNames[5];
extern const char16_t* const UlAttributeNames[5];  // ulNone has no name
extern const char16_t* const UrlTypeNames[2];
extern const char16_t* const OverflowNames[3];
extern const char16_t* const TxtOverflowNames[3];
extern const char16_t* const WhiteSpaceNames[3];
extern const char16_t* const ParamUnitNames[3];
extern const char16_t* const TextDecorationNames[4];
extern const char16_t* const FontSizeNames[12];
extern const char16_t* const BorderStyleNames[10];
extern const char16_t* const ImageDataPrefixes[7];
extern const char16_t* const HtmlAttributNames[33];
extern const char16_t* const CssProprieteNames[41];

// The index of `name` in a table (exact comparison), -1 when absent.
int IndexNomHtml(StringView name, const char16_t* const* table, int count);
template <size_t N>
int IndexNomHtml(StringView name, const char16_t* const (&table)[N]) {
  return IndexNomHtml(name, table, static_cast<int>(N));
}

// The kind of a lower-cased tag name; false when it is not one.
bool FindBlockTag(StringView name, TypeHtmlBlock& kind);
bool FindInlineTag(StringView name, TypeHtmlInLine& kind);
