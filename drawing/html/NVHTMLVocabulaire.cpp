/*
 * Gives the HTML renderer's enumerations their spelling and turns a written name back into its
 * number. Each table lists its names in the order of the matching enumeration in the header, so a
 * position is both the result of a search and the enumerator's value. IndexNomHtml does the
 * searching; FindBlockTag and FindInlineTag run it over the two tag tables and cast the position
 * to a kind. Inserting or moving a name therefore means making the same change in the enumeration,
 * or later names silently take the wrong meaning.
 */
#include "drawing/html/NVHTMLVocabulaire.h"

const char16_t* const HtmlBlockNames[23] = {
    u"div", u"p",  u"table", u"tr", u"td", u"th", u"head", u"meta", u"script", u"link",       u"h1",     u"h2",
    u"h3",  u"h4", u"h5",    u"h6", u"ul", u"ol", u"li",   u"blockquote",      u"fieldset", u"legend", u"caption"};
const char16_t* const HtmlInLineNames[28] = {
    u"span", u"a",    u"sub",  u"sup",  u"strong", u"em",      u"txt",   u"b",      u"i",        u"br",
    u"hr",   u"del",  u"ins",  u"mark", u"dfn",    u"code",    u"cite",  u"var",    u"kbd",      u"samp",
    u"address", u"input", u"select", u"option", u"textarea", u"pre", u"img", u"ardelfont"};
const char16_t* const InputAttributeNames[9] = {u"text",         u"submit", u"button", u"checkbox", u"radio",
                                                u"toggleswitch", u"chips",  u"flat",   u"hidden"};
const char16_t* const HAlignmentNames[5] = {u"left", u"right", u"center", u"justify", u"inherit"};
// "inherit" comes first here but last in HAlignmentNames, so index 0 means inherit vertically and
// left horizontally.
const char16_t* const VAlignmentNames[4] = {u"inherit", u"top", u"center", u"bottom"};
const char16_t* const FontStyleNames[5] = {u"normal", u"italic", u"oblique", u"none", u"inherit"};
const char16_t* const FontWeightNames[6] = {u"normal", u"bold", u"bolder", u"lighter", u"inherit", u"size"};
// Case carries the meaning: "A" gives 1 (ABCUpper) and "a" gives 2 (ABCLower), so a value
// lower-cased before the search would lose the upper-case kinds.
const char16_t* const OlAttributeNames[5] = {u"1", u"A", u"a", u"I", u"i"};
const char16_t* const UlAttributeNames[5] = {u"disc", u"square", u"circle", u"dash", u"arrow"};
const char16_t* const UrlTypeNames[2] = {u"default", u"over"};
const char16_t* const OverflowNames[3] = {u"visible", u"hidden", u"inherit"};
const char16_t* const TxtOverflowNames[3] = {u"clip", u"ellipsis", u"inherit"};
const char16_t* const WhiteSpaceNames[3] = {u"normal", u"nowrap", u"inherit"};
// puNotDefined has no name here; an unknown unit gives -1, not that enumerator's value of 3.
const char16_t* const ParamUnitNames[3] = {u"pt", u"px", u"%"};
const char16_t* const TextDecorationNames[4] = {u"inherit", u"underline", u"line-through", u"none"};
const char16_t* const FontSizeNames[12] = {u"xx-small", u"x-small", u"small",   u"medium", u"large", u"x-large",
                                           u"xx-large", u"smaller", u"larger", u"length", u"%",     u"inherit"};
const char16_t* const BorderStyleNames[10] = {u"dotted", u"dashed", u"solid",  u"double", u"groove",
                                              u"ridge",  u"inset",  u"outset", u"none",   u"hidden"};
// These are beginnings of a value, ending just before the base64 data, so the whole-name search of
// IndexNomHtml does not match a "src" that carries data.
const char16_t* const ImageDataPrefixes[7] = {u"data:image/png;base64,",  u"data:image/jpg;base64,",
                                              u"data:image/gif;base64,",  u"data:image/tiff;base64,",
                                              u"data:image/bmp;base64,",  u"data:image/x-wmf;base64,",
                                              u"data:image/x-emf;base64,"};
const char16_t* const HtmlAttributNames[33] = {
    u"id",       u"style",     u"tobject", u"href",      u"type",        u"value",       u"border",
    u"checked",  u"disabled",  u"down",    u"readonly",  u"name",        u"title",       u"rows",
    u"cols",     u"maxlength", u"size",    u"src",       u"rowspan",     u"colspan",     u"class",
    u"onclick",  u"onmouseover", u"onmouseout", u"hidden", u"cellpadding", u"resourceid", u"ardelcode",
    u"ardelsup", u"ardelsuptxt", u"ardelsupclr", u"overrideftsize", u"tag"};
const char16_t* const CssProprieteNames[41] = {
    u"font-family",   u"font-size",    u"font-style",     u"font-weight",   u"text-decoration", u"text-align",
    u"vertical-align", u"line-height", u"color",          u"background-color", u"width",        u"height",
    u"border-width",  u"border-style", u"border-color",   u"border-radius", u"outline-width",   u"outline-style",
    u"outline-color", u"outline",      u"margin",         u"margin-left",   u"margin-top",      u"margin-right",
    u"margin-bottom", u"border",       u"border-left",    u"border-top",    u"border-right",    u"border-bottom",
    u"padding",       u"padding-left", u"padding-top",    u"padding-right", u"padding-bottom",  u"list-style-type",
    u"text-shadow",   u"transform",    u"overflow",       u"text-overflow", u"white-space"};

int IndexNomHtml(StringView name, const char16_t* const* table, int count) {
  // The first character first: most names differ there, and a full
  // comparison measures the table's name each time.
  if (name.empty()) {
    // An empty name has no first character for the loop below to read. It matches only an empty
    // table entry, and none of the tables above has one, so they give -1.
    for (int i = 0; i < count; ++i)
      if (table[i][0] == 0) return i;
    return -1;
  }
  // With "td" in HtmlBlockNames, "table" (2) and "tr" (3) pass the first-character test but fail
  // the full one, and "td" gives 4, which is hbTd.
  for (int i = 0; i < count; ++i)
    if (table[i][0] == name[0] && name == table[i]) return i;
  return -1;
}

// On failure `kind` keeps the caller's value, so the result must be tested first. No name is in
// both tag tables, so the two searches can run in either order.
bool FindBlockTag(StringView name, TypeHtmlBlock& kind) {
  const int i = IndexNomHtml(name, HtmlBlockNames);
  if (i < 0) return false;
  kind = static_cast<TypeHtmlBlock>(i);
  return true;
}

bool FindInlineTag(StringView name, TypeHtmlInLine& kind) {
  const int i = IndexNomHtml(name, HtmlInLineNames);
  if (i < 0) return false;
  kind = static_cast<TypeHtmlInLine>(i);
  return true;
}
