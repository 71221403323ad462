// What every producer and consumer of the console's HTML texts shares: the
// marker that tells an HTML text from a plain one, escaping and plain-text
// conversions, CSS colours read and written (an own table of the 147 CSS
// colour names), small builders that wrap a text in styled markup, the
// four-side records of borders and the renderer's two exceptions.
#pragma once

#include <array>

#include "drawing/glyphs/NVArdelFontCombinaisons.h"
#include "drawing/html/NVHTMLVocabulaire.h"
#include "drawing/painting/NVDrawTypes.h"
#include "platform/core/Exception.h"
#include "platform/forms/graphics/Canvas.h"
#include "platform/forms/graphics/Font.h"

namespace forms {
class TGraphic;
}

NV_EXCEPTION_CLASS(EMultiPageException, Exception);
NV_EXCEPTION_CLASS(EContentException, Exception);

// ---- The HTML marker
inline constexpr char16_t kMarqueurHtml[] = u"<norvanehtml!>";
// The link colour (CSS #1452D2).
inline constexpr forms::TColor kCouleurLienHtml = 0xD25214;

bool EstTexteHtml(StringView texte);
// The marker, "[n]" and the text; an empty text stays empty.
String AjouterMarqueurHtml(StringView texte, int largeur);
// The text without its marker and width; `largeur` is the width read, or
// `defaut` when it is 0 (or no width is written).
String RetirerMarqueurHtml(StringView texte, int& largeur, int defaut);

// ---- Escaping and plain text
// Every occurrence of `quoi` replaced, from left to right, by `par`.
void RemplacerTexteHtml(String& texte, StringView quoi, StringView par);
String HtmlEncode(StringView texte);
String HtmlEncodeAttr(StringView texte);
String TextToHtml(StringView texte);
String MultiLineToHtml(StringView texte);
// Deletes every character of `caracteres`; unless `garderEspaces`, runs of spaces shrink to one.
void RemoveChars(String& texte, StringView caracteres, bool garderEspaces);
String CollapseSpaces(StringView texte);
// Tags whose first characters begin with one of `balises` become
// `remplacement`, the others disappear; then entities are decoded (an "&"
// without a later ";" raises the decoder's error), no-break spaces become
// spaces and the result is trimmed.
String StripTags(StringView texte, std::initializer_list<StringView> balises, StringView remplacement);
String HtmlToPlainText(StringView texte);

// ---- Colours
// "white" for clNone; the CSS name when the colour has one ("Red"), else "#RRGGBB".
String ColorToHtml(forms::TColor couleur);
// The colour of a CSS name (any letter case), as BGR; false when it is not one.
bool CouleurNommeeCss(StringView nom, forms::TColor& couleur);
bool TryParseColor(StringView texte, forms::TColor& couleur, forms::TColor defaut);
bool ParseHtmlColor(StringView texte, forms::TColor& couleur, forms::TColor defaut);

// ---- Four-side records, indexed top, right, bottom, left
using TBorderPixels = std::array<int, 4>;
using TBorderColors = std::array<forms::TColor, 4>;
using TBorderStyles = std::array<forms::TPenStyle, 4>;
TBorderPixels MakeBorderPixels(int haut, int droite, int bas, int gauche);
TBorderColors MakeBorderColors(forms::TColor haut, forms::TColor droite, forms::TColor bas, forms::TColor gauche);
TBorderStyles MakeBorderStyles(forms::TPenStyle haut, forms::TPenStyle droite, forms::TPenStyle bas,
                               forms::TPenStyle gauche);
bool IsZeroBorder(const TBorderPixels& pixels);
bool BordersUniform(const TBorderPixels& pixels, const TBorderColors& couleurs, const TBorderStyles& styles);
void ParseBorderColors(StringView texte, TBorderColors& couleurs, forms::TColor defaut);

void TCtrlColorsNone(TCtrlColors& couleurs);
void TCtrlColorsMake(TCtrlColors& couleurs, forms::TColor a, forms::TColor b, forms::TColor c);
void TCtrlColorsOne(TCtrlColors& couleurs, forms::TColor couleur, int champ);
TypeUrlType UrlTypeFromClass(StringView nom);
void LinkStyle(TypeUrlType genre, forms::TFontStyles& styles, forms::TColor& couleur);

// ---- CSS and markup builders (the triple: background from FFontColor,
// text from FClientColor, border from FBorderColor)
String FontStyleToCss(forms::TFontStyles styles);
void AppendColorCss(String& css, StringView nom, forms::TColor couleur);
String ColorsToCss(const TCtrlColors& couleurs);
String FontStyleSpanFormat(forms::TFontStyles styles);
String FontStyleSpan(StringView texte, forms::TFontStyles styles);
String StyledSpan(StringView texte, forms::TFontStyles styles, const TCtrlColors& couleurs);
String ColoredSpan(StringView texte, const TCtrlColors& couleurs, StringView attributs);
// Margins as a rectangle (Left, Top, Right, Bottom), written top, right, bottom, left.
String MarginStyle(const forms::TRect& marges, bool enAttribut);
String ImgTagFromBase64(StringView donnees, TypeImageData genre, const forms::TRect& marges, StringView titre,
                        StringView id);
String ImgTagFromGraphic(const forms::TGraphic* image, TypeImageData genre, const forms::TRect& marges,
                         StringView titre, StringView id);
String ArdelFontAttributes(const TypeInfoChar& info, StringView titre, int taillePt, StringView styleSupplement);
String ArdelFontToHtml(const TypeInfoChar& info, StringView titre, int taillePt, StringView styleSupplement,
                       StringView attributsSupplement);
String ArdelFontCodeToHtml(TypeCodeChar code, forms::TColor couleur, StringView titre, int taillePt,
                           StringView styleSupplement);
