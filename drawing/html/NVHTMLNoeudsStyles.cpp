// The nodes' attributes, CSS declarations and style inheritance.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/html/NVHTMLDocument.h"
#include "drawing/html/NVHTMLNoeuds.h"
#include "drawing/images/NVDecodageImages.h"
#include "drawing/images/NVPNGImage.h"
#include "platform/forms/graphics/Bitmap.h"
#include "serialisation/documents/CodageBase64.h"

using namespace forms;

// Fills a node's fields from tag text. ParseTagAttributes walks the text and hands each known
// attribute to ApplyAttribute, where the inline and block versions run the common one first and
// then add their own cases. A style attribute is cut into declarations that go one by one to
// ApplyCssProperty, which relies on the readers for numbers, units, borders and colours.
// InheritStyles then completes unset fields from the ancestors, so the parent links must be in
// place before it runs. Unknown names and unreadable values are mostly passed over, but a tag
// number that cannot be read raises an error.
NV_RESOURCESTRING(SValeurNonNumeriqueHtml, u"La valeur « %s » de l'attribut « %s » n'est pas un nombre");

namespace {

bool EstBlancCss(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }
bool EstChiffreCss(char16_t c) { return c >= u'0' && c <= u'9'; }

// The integer at the start of the text (blanks skipped, sign kept), and the
// position after its digits; false when no digit comes.
bool LireEntierTeteCss(StringView t, int64_t& v, size_t& fin) {
  // On failure v and fin are left untouched, so callers must test the result. For "-12px", v is
  // -12 and fin is 3, the position of the unit.
  size_t i = 0;
  while (i < t.size() && EstBlancCss(t[i])) ++i;
  bool negatif = false;
  if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) negatif = t[i++] == u'-';
  if (i >= t.size() || !EstChiffreCss(t[i])) return false;
  int64_t n = 0;
  while (i < t.size() && EstChiffreCss(t[i])) {
    // Capping at each digit keeps n * 10 from overflowing however long the number is, while the
    // loop still consumes every digit so that fin lands after the last one.
    n = std::min<int64_t>(n * 10 + (t[i] - u'0'), kLongueurMaxHtml);
    ++i;
  }
  v = negatif ? -n : n;
  fin = i;
  return true;
}

// The clamp must precede the cast, as converting a double beyond the int range is undefined.
int BorneIntCss(double v) {
  return static_cast<int>(std::clamp(v, -static_cast<double>(kLongueurMaxHtml), static_cast<double>(kLongueurMaxHtml)));
}

// A whole 64-bit integer (optional sign, blanks around); false when it is not one.
bool LireEntier64Html(StringView t, int64_t& v) {
  const std::string s = ToUtf8(Trim(t));
  if (s.empty()) return false;
  // std::from_chars accepts a minus sign but not a plus, so a leading plus is stepped over.
  const char* debut = s.data() + (s[0] == '+' ? 1 : 0);
  const auto r = std::from_chars(debut, s.data() + s.size(), v);
  // Both tests matter: "12a" converts but stops before the end, and a number too large for 64 bits
  // reports an error code.
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Empty parts are kept, so n separators always give n + 1 parts: "a", two spaces and "b" give
// three, and an empty text gives one empty part.
std::vector<String> DecouperCss(StringView t, char16_t sep) {
  std::vector<String> parts;
  size_t debut = 0;
  for (;;) {
    const size_t p = t.find(sep, debut);
    parts.emplace_back(t.substr(debut, p == StringView::npos ? StringView::npos : p - debut));
    if (p == StringView::npos) break;
    debut = p + 1;
  }
  return parts;
}

String DesechapperLienHtml(StringView v) {
  String s(v);
  RemplacerTexteHtml(s, u"&gt;", u">");
  RemplacerTexteHtml(s, u"&lt;", u"<");
  // The ampersand comes last. Replacing it first would turn "&amp;gt;" into "&gt;" and then into
  // ">", undoing one level too many.
  RemplacerTexteHtml(s, u"&amp;", u"&");
  return s;
}

// Finds an enumerator by its declared name in the type information; position i stands for MinValue
// + i. When no name matches, valeur keeps what it held.
template <class E>
bool EnumParNomCss(StringView nom, E& valeur) {
  const TTypeInfo* t = TypeInfo<E>();
  for (size_t i = 0; i < t->ValueNames.size(); ++i)
    if (SameText(nom, t->ValueNames[i])) {
      valeur = static_cast<E>(t->MinValue + static_cast<int>(i));
      return true;
    }
  return false;
}

}  // namespace

// ---------------------------------------------------------------- Readers

int ParseInt(StringView texte, int base) {
  int64_t v;
  size_t fin;
  if (!LireEntierTeteCss(texte, v, fin)) return 0;
  // A percentage is taken of base and rounded: "50%" with base 30 gives 15. Any other suffix is
  // ignored, so "12px" gives 12.
  if (fin < texte.size() && texte[fin] == u'%') return BorneIntCss(std::round(static_cast<double>(v) * base / 100.0));
  return static_cast<int>(v);
}

// With a base of 0, a percentage comes out as 0, so this reader suits plain numbers.
int ParseAbsInt(StringView texte) { return std::abs(ParseInt(texte, 0)); }

TypeParamUnit ParseUnit(StringView texte) {
  // The unit is whatever follows the last digit: "1.5pt" gives "pt". A text without digits is
  // looked up whole.
  size_t dernier = StringView::npos;
  for (size_t i = 0; i < texte.size(); ++i)
    if (EstChiffreCss(texte[i])) dernier = i;
  const String unite = LowerCase(dernier == StringView::npos ? texte : texte.substr(dernier + 1));
  const int i = IndexNomHtml(unite, ParamUnitNames);
  return i < 0 ? puNotDefined : static_cast<TypeParamUnit>(i);
}

double ParseFloat(StringView texte) {
  std::string s;
  for (char16_t c : texte) {
    // Wider characters are refused before the narrowing cast, which could otherwise turn one into
    // a digit: U+0131 would be cut to 0x31, the digit 1.
    if (c > 127) return 0;
    s += c == u',' ? '.' : static_cast<char>(c);
  }
  double v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be a finite number: "1,5" gives 1.5, but "1.5em" gives 0. The finite test
  // is there because from_chars also reads "inf" and "nan".
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return 0;
  return v;
}

bool ParseBorderStyle(StringView motCle, TPenStyle& style) {
  switch (IndexNomHtml(motCle, BorderStyleNames)) {
    case bsDotted: style = psDot; return true;
    case bsDashed: style = psDash; return true;
    case bsNoneKw:
    case bsHiddenKw: style = psClear; return true;
    case -1: return false;
    // Every other known style name is drawn as a solid line. An unknown word returns false above
    // and leaves style as the caller set it.
    default: style = psSolid; return true;
  }
}

double THtmlContent::RatioPolice() const { return FDocument ? FDocument->FCnvsFontRatio : 1.0; }

// Writes only the output that matches the unit, so callers preset both. Points convert at 96
// pixels per 72 points: "12pt" with a ratio of 1 gives 16. Percentages stay raw until the geometry
// knows their base. nuEnPixels decides whether a number without a recognised unit counts as
// pixels; such a number is not multiplied by the font ratio.
TypeParamUnit THtmlContent::ParseSize(StringView texte, int& pixels, int& pourcent, bool nuEnPixels) const {
  const TypeParamUnit unite = ParseUnit(texte);
  int64_t n = 0;
  size_t fin;
  if (!LireEntierTeteCss(texte, n, fin)) n = 0;
  const double r = RatioPolice();
  switch (unite) {
    case puPt: pixels = BorneIntCss(std::trunc(n * r * 96.0 / 72.0)); break;
    case puPx: pixels = BorneIntCss(std::trunc(n * r)); break;
    case puPerCent: pourcent = static_cast<int>(n); break;
    default:
      if (nuEnPixels) pixels = ParseInt(texte, 0);
      break;
  }
  return unite;
}

// Both outputs are reset first, so sides that get no value end at 0. Each side is filled either in
// pixels or as a percentage.
bool THtmlContent::ParseBoxSides(StringView texte, TBorderPixels& pixels, TRect& pourcents) const {
  pixels = {0, 0, 0, 0};
  pourcents = TRect{};
  const std::vector<String> parts = DecouperCss(texte, u' ');
  if (parts.empty()) return false;
  auto lire = [&](const String& part, TypeBorder cote) {
    int px = 0, pc = 0;
    ParseSize(part, px, pc, true);
    pixels[cote] = px;
    switch (cote) {
      case bTop: pourcents.Top = pc; break;
      case bRight: pourcents.Right = pc; break;
      case bBottom: pourcents.Bottom = pc; break;
      case bLeft: pourcents.Left = pc; break;
    }
  };
  if (parts.size() == 1) {
    for (TypeBorder c : {bTop, bRight, bBottom, bLeft}) lire(parts[0], c);
  } else {
    // Several values go to the sides in the order top, right, bottom, left; a fifth and later ones
    // are ignored.
    const TypeBorder ordre[4] = {bTop, bRight, bBottom, bLeft};
    for (size_t k = 0; k < parts.size() && k < 4; ++k) lire(parts[k], ordre[k]);
  }
  return true;
}

// The parts may come in any order: the first that starts with a digit is the width, then the first
// style name and the first readable colour are picked from the rest. "1px solid red" gives 1,
// psSolid and red.
bool THtmlContent::ParseBorder(StringView texte, int& largeur, TPenStyle& style, TColor& couleur) const {
  std::vector<String> parts;
  if (texte.find(u' ') == StringView::npos) parts.push_back(LowerCase(texte));
  else
    for (String& p : DecouperCss(texte, u' '))
      if (!p.empty()) parts.push_back(std::move(p));
  size_t iLargeur = parts.size();
  for (size_t k = 0; k < parts.size(); ++k)
    if (EstChiffreCss(parts[k][0])) {
      iLargeur = k;
      break;
    }
  // Without a width the text is refused before any output is written.
  if (iLargeur == parts.size()) return false;
  int px = largeur, pc = 0;
  const TypeParamUnit unite = ParseSize(parts[iLargeur], px, pc, false);
  // A width without pt or px leaves the caller's value in place.
  if (unite == puPt || unite == puPx) largeur = px;
  size_t iStyle = parts.size();
  // ParseBorderStyle does not touch style on an unknown word, so solid holds when no part names a
  // style. The default border colour below works the same way.
  style = psSolid;
  for (size_t k = 0; k < parts.size(); ++k)
    if (k != iLargeur && ParseBorderStyle(parts[k], style)) {
      iStyle = k;
      break;
    }
  couleur = CouleurBordure();
  for (size_t k = 0; k < parts.size(); ++k) {
    if (k == iLargeur || k == iStyle) continue;
    TColor c = clNone;
    if (ParseHtmlColor(parts[k], c, clNone)) {
      couleur = c;
      break;
    }
  }
  return true;
}

// Sets the four sides together or clears them together. "none" contains no width, so ParseBorder
// refuses it and the border is removed by the clearing branch.
bool THtmlContent::ParseBorderAll(StringView texte, TBorderPixels& largeurs, TBorderStyles& styles,
                                  TBorderColors& couleurs) const {
  int l = 0;
  TPenStyle s = psClear;
  TColor c = clNone;
  if (ParseBorder(texte, l, s, c)) {
    largeurs.fill(l);
    styles.fill(s);
    couleurs.fill(c);
    return true;
  }
  largeurs.fill(0);
  styles.fill(psClear);
  couleurs.fill(clNone);
  return false;
}

// ---------------------------------------------------------------- Cursor primitives

const char16_t* NextCharBounded(const char16_t* p, const char16_t* fin, bool& depasse) {
  p = NextChar(p);
  // Standing exactly on fin is not yet past it; the flag is raised only beyond.
  depasse = p > fin;
  return p;
}

// A null pointer or a reversed range gives an empty string, so callers can pass cursors that found
// nothing.
String CopyRange(const char16_t* debut, const char16_t* fin) {
  if (!debut || !fin || debut >= fin) return String();
  return String(debut, fin);
}

String ScanToSet(const char16_t*& p, StringView ensemble) {
  // On success p rests on the stopping character, not after it. If none is found, p goes to the
  // end and the text passed over is not returned.
  const char16_t* debut = p;
  const char16_t* q = p;
  while (*q && ensemble.find(*q) == StringView::npos) ++q;
  if (!*q) {
    p = q;
    return String();
  }
  p = q;
  return String(debut, q);
}

// ---------------------------------------------------------------- Tag attributes

void ApplyBooleanAttribute(THtmlContent* noeud, TypeHtmlAttribut attribut) {
  // These attributes have a meaning without a value and are applied with an empty one; any other
  // name standing alone is ignored.
  switch (attribut) {
    case atChecked:
    case atDisabled:
    case atReadOnly:
    case atHidden:
    case atOverrideFtSize: noeud->ApplyAttribute(u"", attribut, u""); break;
    default: break;
  }
}

void ApplyAttributeValue(THtmlContent* noeud, TypeHtmlAttribut attribut, const char16_t*& p, const char16_t* /*fin*/) {
  // The cursor enters on the opening quote and leaves just after the closing one, or on the
  // terminating null if the quote is never closed. The loops rely on that null and not on an end
  // pointer.
  if (*p == u'"') ++p;
  if (attribut != atStyle) {
    while (*p == u' ') ++p;
    const char16_t* debut = p;
    while (*p && *p != u'"') ++p;
    const String valeur(debut, p);
    if (*p == u'"') ++p;
    // A blank value is dropped, so title="" leaves the field as it was.
    if (!Trim(valeur).empty()) noeud->ApplyAttribute(u"", attribut, valeur);
    return;
  }
  // A list of declarations "name: value;" up to the closing quote.
  for (;;) {
    while (*p == u' ') ++p;
    if (!*p) return;
    if (*p == u'"') {
      ++p;
      return;
    }
    // Each turn reads one declaration: "color: red; width:10px" gives the pair color and "red",
    // then width and "10px".
    const char16_t* debut = p;
    while (*p && *p != u':' && *p != u'"') ++p;
    if (*p != u':') {
      // Text without a colon is passed with an empty property name, which the atStyle case in
      // THtmlContent::ApplyAttribute discards.
      noeud->ApplyAttribute(u"", atStyle, String(debut, p));
      if (*p == u'"') ++p;
      return;
    }
    const String nom = Trim(LowerCase(String(debut, p)));
    ++p;
    while (*p == u' ') ++p;
    const char16_t* debutValeur = p;
    while (*p && *p != u';' && *p != u'"') ++p;
    noeud->ApplyAttribute(nom, atStyle, String(debutValeur, p));
    if (*p == u';') {
      ++p;
      continue;
    }
    if (*p == u'"') ++p;
    return;
  }
}

void ParseTagAttributes(THtmlContent* noeud, const char16_t* debut, const char16_t* fin) {
  const char16_t* p = debut;
  while (*p && p < fin) {
    while (*p && p < fin && EstBlancCss(*p)) ++p;
    if (!*p || p >= fin) return;
    const char16_t* debutNom = p;
    while (*p && *p != u' ' && *p != u'/' && *p != u'=' && *p != u'>') ++p;
    const int i = IndexNomHtml(LowerCase(String(debutNom, p)), HtmlAttributNames);
    if (i < 0) {
      // Stepping over one character guarantees progress. When the cursor stands on a slash or a
      // ">", the name read is empty and the loop would otherwise never end.
      p = NextChar(p);
      continue;
    }
    const auto attribut = static_cast<TypeHtmlAttribut>(i);
    // The equals sign must follow the name directly for a value to be read.
    if (*p == u'=') {
      ++p;
      // Only double-quoted values: anything else ends the tag's attributes.
      if (*p != u'"') return;
      ApplyAttributeValue(noeud, attribut, p, fin);
      continue;
    }
    // A name counts as a valueless attribute only if a space, the tag's end or "/>" follows.
    // Reading p[1] is valid because the text ends with a null.
    if (*p == u' ' || *p == u'>' || p >= fin || (*p == u'/' && p[1] == u'>')) ApplyBooleanAttribute(noeud, attribut);
    p = NextChar(p);
  }
}

// ---------------------------------------------------------------- ApplyAttribute

void THtmlContent::ApplyAttribute(StringView propriete, TypeHtmlAttribut attribut, StringView valeur) {
  switch (attribut) {
    case atId: FId = String(valeur); break;
    case atTObject:
      // An identifier of the programme's table, never an address.
      if (FDocument)
        if (TObject* o = FDocument->ObjetDeclare(valeur)) FNodeData = o;
      break;
    case atBorder: {
      const int n = ParseAbsInt(valeur);
      // Zero leaves the borders as they were; a positive number gives all four sides a solid line
      // in the default colour.
      if (n > 0) {
        FBorderPixels.fill(BorneIntCss(std::trunc(n * RatioPolice())));
        FBorderStyles.fill(psSolid);
        FBorderColors.fill(CouleurBordure());
      }
      break;
    }
    case atTitle: FTitle = String(valeur); break;
    case atClass:
      FClass = String(valeur);
      // The hook runs after FClass is stored and receives the node, so it can set further fields
      // itself.
      if (FDocument && FDocument->OnDecodeClass) FDocument->OnDecodeClass(FClass, this);
      break;
    case atOnClick: FOnClick = String(valeur); break;
    case atOnMouseOver: FOnMouseOver = String(valeur); break;
    case atOnMouseOut: FOnMouseOut = String(valeur); break;
    case atHidden: FHidden = true; break;
    case atOverrideFtSize: FOverrideFtSize = true; break;
    case atTag: {
      int64_t v;
      // Here a bad value raises an exception, unlike the numeric attributes read with ParseAbsInt,
      // which give 0. FNodeTag is unchanged in that case.
      if (!LireEntier64Html(valeur, v))
        throw EConvertError(SValeurNonNumeriqueHtml, Trim(valeur), HtmlAttributNames[atTag]);
      FNodeTag = v;
      break;
    }
    case atStyle: {
      bool accepte;
      // Inline nodes take styles only if their type is listed, while blocks take them unless
      // theirs is.
      if (auto* i = dynamic_cast<THtmlInLine*>(this))
        accepte = TypeHtmlsInLine{hiSpan, hiA, hiHr, hiInput, hiSelect, hiPre, hiImg, hiArdelFont}.Contains(
            i->FInLineType);
      else
        accepte = !TestBlockType(this, TypeHtmlsBlock{hbHead, hbMeta, hbScript, hbLink, hbCaption});
      if (!accepte || propriete.empty()) break;
      const int p = IndexNomHtml(propriete, CssProprieteNames);
      // Values are lowercased here, and ApplyCssProperty counts on it when it searches for "none"
      // or "rotate(". Font family names are therefore stored in lower case too.
      if (p >= 0) ApplyCssProperty(static_cast<TypeCssPropriete>(p), LowerCase(valeur));
      break;
    }
    default: break;
  }
}

void THtmlInLine::ApplyAttribute(StringView propriete, TypeHtmlAttribut attribut, StringView valeur) {
  THtmlContent::ApplyAttribute(propriete, attribut, valeur);
  // Both href and class call this, so their order in the tag does not matter: whichever comes
  // second sees the address and the link type together. An address starting with "#" takes the
  // document's grey text colour.
  auto styleLien = [&] {
    if (FURL.empty()) return;
    TColor c = clNone;
    LinkStyle(FUrlType, FftStyles, c);
    FColors[fcsFont] = c;
    if (FURL[0] == u'#' && FDocument) FColors[fcsFont] = FDocument->GreyTextColour();
  };
  switch (attribut) {
    case atHref:
      if (FInLineType == hiA) {
        FURL = DesechapperLienHtml(valeur);
        styleLien();
      }
      break;
    case atClass:
      if (FInLineType == hiA) {
        FUrlType = UrlTypeFromClass(valeur);
        styleLien();
      }
      break;
    case atType:
      if (FInLineType == hiInput) {
        const int i = IndexNomHtml(valeur, InputAttributeNames);
        if (i >= 0) {
          FInputAttribute = static_cast<TypeInputAttribute>(i);
          // A recognised input type aligns the field to the right unless an alignment was already
          // chosen.
          if (FHAlign == haInherit) FHAlign = haRight;
        }
      }
      break;
    case atValue:
      FValue = String(valeur);
      // The flag is dropped whenever FValue or FMaxLength changes; a new case that alters either
      // must do the same.
      FMaxLValueValide = false;
      break;
    case atChecked: FChecked = true; break;
    case atDisabled: FDisabled = true; break;
    case atDown: FDown = true; break;
    case atReadOnly: FReadOnly = true; break;
    case atName: FName = String(valeur); break;
    case atRows: FRows = ParseAbsInt(valeur); break;
    case atCols: FCols = ParseAbsInt(valeur); break;
    case atMaxLength:
      FMaxLength = ParseAbsInt(valeur);
      FMaxLValueValide = false;
      break;
    case atSize: FInputSize = ParseAbsInt(valeur); break;
    case atSrc:
      if (FInLineType == hiImg) ChargerImageSource(valeur);
      break;
    case atResourceId:
      FResourceId = String(valeur);
      ChargerImageRessource(valeur);
      break;
    case atArdelCode:
      // A single UTF-16 unit is kept: the first one of the value.
      if (!valeur.empty()) FArdelCode = valeur[0];
      break;
    case atArdelSup: EnumParNomCss(valeur, FArdelSuperPos); break;
    case atArdelSupClr: EnumParNomCss(valeur, FArdelSupClr); break;
    case atArdelSupTxt: FArdelStateText = String(valeur); break;
    default: break;
  }
}

void THtmlBlock::ApplyAttribute(StringView propriete, TypeHtmlAttribut attribut, StringView valeur) {
  THtmlContent::ApplyAttribute(propriete, attribut, valeur);
  switch (attribut) {
    case atType:
      // The same attribute is read against a different name list for ul and for ol, and other
      // blocks ignore it.
      if (FBlockType == hbUl) {
        const int i = IndexNomHtml(valeur, UlAttributeNames);
        if (i >= 0) FUlAttribute = static_cast<TypeUlAttribute>(i);
      } else if (FBlockType == hbOl) {
        const int i = IndexNomHtml(valeur, OlAttributeNames);
        if (i >= 0) FOlAttribute = static_cast<TypeOlAttribute>(i);
      }
      break;
    case atRowSpan:
      FRowSpan = ParseAbsInt(valeur);
      // A span of 1 is the same as none and is stored as 0, so a non-zero field always means at
      // least 2.
      if (FRowSpan <= 1) FRowSpan = 0;
      break;
    case atColSpan:
      FColSpan = ParseAbsInt(valeur);
      if (FColSpan <= 1) FColSpan = 0;
      break;
    case atCellPadding: FCellPadding = ParseAbsInt(valeur); break;
    default: break;
  }
}

// ---------------------------------------------------------------- Pictures

void THtmlInLine::ChargerImageSource(StringView valeur) {
  String v(valeur);
  // Line breaks go first, as they may fall inside the prefix or the encoded data.
  v.erase(std::remove_if(v.begin(), v.end(), [](char16_t c) { return c == u'\r' || c == u'\n'; }), v.end());
  int genre = -1;
  for (int k = 0; k < 7; ++k)
    if (StringView(v).starts_with(ImageDataPrefixes[k])) {
      genre = k;
      break;
    }
  // Only embedded pictures with a known prefix are loaded; any other source leaves the current
  // picture in place.
  if (genre < 0) return;
  std::vector<uint8_t> octets;
  if (!EssayerDecoderBase64(StringView(v).substr(StringView(ImageDataPrefixes[genre]).size()), octets)) return;
  // The old picture is given up once the Base64 text has decoded. If the image itself then fails
  // to load, the node ends without one.
  FImage.reset();
  FImagePlaceholder = false;
  if (genre == idWmf || genre == idEmf) {
    // No metafile renderer here: a framed square stands for the picture.
    auto b = std::make_unique<TBitmap>(16, 16);
    b->Canvas().Brush().Color = clWhite;
    b->Canvas().Pen().Color = clGray;
    b->Canvas().Rectangle(0, 0, 16, 16);
    FImage = std::move(b);
    FImagePlaceholder = true;
    return;
  }
  try {
    // Pictures in HTML texts stay small: larger ones are not decoded at all.
    const TEnteteImage entete = VerifierEnteteImage(octets.data(), octets.size());
    // The header check comes before the decoding, so an oversized picture is turned away by its
    // announced dimensions.
    if (entete.Largeur > kCoteMaxImageHtml || entete.Hauteur > kCoteMaxImageHtml) return;
    std::unique_ptr<TGraphic> image = DecoderImage(octets.data(), octets.size());
    if (!image || image->Width() <= 0 || image->Height() <= 0) return;
    if (genre == idBmp) image->SetTransparent(true);
    FImage = std::move(image);
  } catch (const Exception&) {
    // A picture that does not load leaves the node without one.
  }
}

// Tries the image cache, then a JPEG resource, then a bitmap resource; an exception at one stage
// leads on to the next. A cached picture is held through FPng, which is not freed here, while
// FImage owns the picture it receives.
void THtmlInLine::ChargerImageRessource(StringView nom) {
  FPng = nullptr;
  try {
    FPng = GetCachedImage(nom);
  } catch (const Exception&) {
  }
  if (!FPng) {
    try {
      FImage = LoadJpegFromResource(nom);
    } catch (const Exception&) {
      try {
        FImage = LoadBitmapFromResource(nom);
      } catch (const Exception&) {
      }
    }
    return;
  }
  // For printing, a PNG is converted to a bitmap prepared with the document's background colour.
  // FPng is then cleared, so that FImage alone holds the picture.
  if (FDocument && FDocument->FDrawOptions.Contains(doPrintMode))
    if (auto* png = dynamic_cast<TNVPngImage*>(FPng)) {
      auto b = std::make_unique<TBitmap>();
      png->InitTransparentBitmap(*b, FDocument->BackgroundColour());
      FImage = std::move(b);
      FPng = nullptr;
    }
}

// ---------------------------------------------------------------- CSS

bool THtmlContent::ApplyCssProperty(TypeCssPropriete propriete, StringView valeur) {
  // The result tells whether the property is known, not whether its value was usable. False lets
  // THtmlBlock try its own properties.
  if (valeur.empty()) return true;
  int px = 0, pc = 0;
  switch (propriete) {
    case cpFontFamily: {
      String s(valeur);
      s.erase(std::remove(s.begin(), s.end(), u'\''), s.end());
      // Quotes are removed and the first family kept: "'arial', sans-serif" gives "arial". Without
      // a comma the whole text is used.
      FftName = s.substr(0, s.find(u','));
      return true;
    }
    case cpFontSize: {
      // Inheritance runs first so that "smaller" and "larger" move from the inherited step, not
      // from zero.
      InheritStyles();
      FAttrDecoded = true;
      const int i = IndexNomHtml(valeur, FontSizeNames);
      // A named size becomes a relative step, its position in the list minus 2; it does not set
      // FftSize.
      if (i >= fsXXSmall && i <= fsXXLarge) FDeltaFtSize = i - 2;
      else if (i == fsSmaller) --FDeltaFtSize;
      else if (i == fsLarger) ++FDeltaFtSize;
      else if (i < 0) {
        const TypeParamUnit u = ParseUnit(valeur);
        if (u == puPt) {
          FftSize = ParseAbsInt(valeur);
          FFtUnit = puPt;
        } else if (u == puPx) {
          // Pixel sizes are multiplied by the font ratio here, whereas point sizes are stored as
          // written.
          FftSize = BorneIntCss(std::trunc(ParseAbsInt(valeur) * RatioPolice()));
          FFtUnit = puPx;
        } else {
          FFtUnit = puNotDefined;
        }
      }
      return true;
    }
    case cpFontStyle: {
      const int i = IndexNomHtml(valeur, FontStyleNames);
      if (i < 0) return true;
      // The keyword is kept beside the style flag: InheritStyles adds an ancestor's italic only
      // while it is still ftsInherit, so "normal" really stops the inheritance. FFontWeight does
      // the same for bold.
      FFontStyle = static_cast<TypeFontStyle>(i);
      if (i == ftsItalic || i == ftsOblique) FftStyles.Include(fsItalic);
      else if (i == ftsNormal || i == ftsNone) FftStyles.Exclude(fsItalic);
      return true;
    }
    case cpFontWeight: {
      const int i = IndexNomHtml(valeur, FontWeightNames);
      if (i >= 0) {
        FFontWeight = static_cast<TypeFontWeight>(i);
        if (i == fwBold || i == fwBolder) FftStyles.Include(fsBold);
        else if (i == fwNormal || i == fwLighter) FftStyles.Exclude(fsBold);
      } else {
        int64_t n;
        size_t fin;
        if (LireEntierTeteCss(valeur, n, fin)) {
          // Numeric weights reduce to two: 500 is bold, 400 is normal.
          FFontWeight = n > 400 ? fwBold : fwNormal;
          if (n > 400) FftStyles.Include(fsBold);
          else FftStyles.Exclude(fsBold);
        }
      }
      return true;
    }
    case cpTextDecoration: {
      const int i = IndexNomHtml(valeur, TextDecorationNames);
      if (i == tdInherit) FTextDeco = TypeTextDecorations{tdInherit};
      else if (i == tdUnderline) FftStyles.Include(fsUnderline);
      else if (i == tdLineThrough) FftStyles.Include(fsStrikeOut);
      else if (i == tdNone) {
        // "none" removes both lines at once; the other keywords only add theirs.
        FftStyles.Exclude(fsUnderline);
        FftStyles.Exclude(fsStrikeOut);
      }
      if (i > tdInherit) FTextDeco.Include(static_cast<TypeTextDecoration>(i));
      return true;
    }
    case cpTextAlign: {
      const int i = IndexNomHtml(valeur, HAlignmentNames);
      if (i >= 0) FHAlign = static_cast<TypeHAlignment>(i);
      return true;
    }
    case cpVerticalAlign: {
      const int i = IndexNomHtml(valeur, VAlignmentNames);
      if (i >= 0) FVAlign = static_cast<TypeVAlignment>(i);
      return true;
    }
    case cpColor: {
      const TColor defaut = FDocument ? FDocument->ColorFont() : clNone;
      TColor c = defaut;
      // An unreadable colour falls back to the document's font colour, not to the node's previous
      // one.
      if (!ParseHtmlColor(valeur, c, defaut)) c = defaut;
      FColors[fcsFont] = c;
      return true;
    }
    case cpBackgroundColor: {
      TColor c = clNone;
      // An unreadable background becomes clNone, which the inheritance code treats as not set.
      if (!ParseHtmlColor(valeur, c, clNone)) c = clNone;
      FColors[fcsBkg] = c;
      return true;
    }
    case cpWidth:
    case cpHeight: {
      // A bare number is refused here, so "100" changes nothing while "100px" does. A minus sign
      // is dropped below.
      const TypeParamUnit u = ParseSize(valeur, px, pc, false);
      int& pixels = propriete == cpWidth ? FWidth : FHeight;
      int& pourcent = propriete == cpWidth ? FWidthPerCent : FHeightPerCent;
      if (u == puPt || u == puPx) pixels = std::abs(px);
      else if (u == puPerCent) pourcent = std::abs(pc);
      return true;
    }
    case cpBorderWidth: {
      // Border widths have no percentage form, so that half of the result is thrown away.
      TRect inutile;
      ParseBoxSides(valeur, FBorderPixels, inutile);
      return true;
    }
    case cpBorderStyle: {
      TPenStyle s;
      if (ParseBorderStyle(valeur, s)) FBorderStyles.fill(s);
      return true;
    }
    case cpBorderColor: ParseBorderColors(valeur, FBorderColors, CouleurBordure()); return true;
    case cpBorderRadius: {
      const TypeParamUnit u = ParseSize(valeur, px, pc, true);
      FBorderRadius = u == puPerCent ? pc : px;
      return true;
    }
    case cpOutlineWidth: {
      TRect inutile;
      ParseBoxSides(valeur, FOutlinePixels, inutile);
      return true;
    }
    case cpOutlineStyle: {
      TPenStyle s;
      // DessinerBorduresRect reads only the top entry for the outline's style, so the other sides
      // need no value.
      if (ParseBorderStyle(valeur, s)) FOutlineStyles[bTop] = s;
      return true;
    }
    case cpOutlineColor: ParseBorderColors(valeur, FOutlineColors, CouleurBordure()); return true;
    case cpOutline: ParseBorderAll(valeur, FOutlinePixels, FOutlineStyles, FOutlineColors); return true;
    case cpMargin: ParseBoxSides(valeur, FMarginPixels, FMarginPerCent); return true;
    case cpPadding: ParseBoxSides(valeur, FPaddingPixels, FPaddingPerCent); return true;
    case cpMarginLeft: case cpMarginTop: case cpMarginRight: case cpMarginBottom:
    case cpPaddingLeft: case cpPaddingTop: case cpPaddingRight: case cpPaddingBottom: {
      // This depends on the enumeration's order: margins stand before paddings, and each group
      // runs left, top, right, bottom. Reordering the constants would send values to the wrong
      // side.
      const bool marge = propriete <= cpMarginBottom;
      TBorderPixels& pixels = marge ? FMarginPixels : FPaddingPixels;
      TRect& pourcents = marge ? FMarginPerCent : FPaddingPerCent;
      const TypeParamUnit u = ParseSize(valeur, px, pc, true);
      const int k = marge ? propriete - cpMarginLeft : propriete - cpPaddingLeft;  // left, top, right, bottom
      static const TypeBorder cotes[4] = {bLeft, bTop, bRight, bBottom};
      if (u == puPerCent) {
        int* champs[4] = {&pourcents.Left, &pourcents.Top, &pourcents.Right, &pourcents.Bottom};
        *champs[k] = pc;
      } else {
        pixels[cotes[k]] = px;
      }
      return true;
    }
    case cpBorder: ParseBorderAll(valeur, FBorderPixels, FBorderStyles, FBorderColors); return true;
    case cpBorderLeft: case cpBorderTop: case cpBorderRight: case cpBorderBottom: {
      static const TypeBorder cotes[4] = {bLeft, bTop, bRight, bBottom};
      const TypeBorder c = cotes[propriete - cpBorderLeft];
      // The current width is the starting value and survives when the text gives a number without
      // pt or px. Style and colour are replaced whenever ParseBorder succeeds.
      int l = FBorderPixels[c];
      TPenStyle s = FBorderStyles[c];
      TColor col = FBorderColors[c];
      if (ParseBorder(valeur, l, s, col)) {
        FBorderPixels[c] = l;
        FBorderStyles[c] = s;
        FBorderColors[c] = col;
      }
      return true;
    }
    case cpTextShadow: {
      if (valeur.find(u"none") != StringView::npos) {
        FShadowText = SetOff;
        return true;
      }
      FShadowText = SetOn;
      const std::vector<String> parts = DecouperCss(valeur, u' ');
      // The first two parts are the horizontal and vertical offsets; a missing one leaves its
      // field as it was.
      if (parts.size() > 0) FShadowSize.cx = ParseInt(parts[0], 100);
      if (parts.size() > 1) FShadowSize.cy = ParseInt(parts[1], 100);
      if (parts.size() > 2) {
        // The remaining parts are joined again because a colour may contain spaces: "2px 3px
        // rgb(1, 2, 3)" is split into five parts, and the last three make up the colour.
        String reste;
        for (size_t k = 2; k < parts.size(); ++k) reste += (k > 2 ? u" " : u"") + parts[k];
        TColor c = clBlack;
        if (!ParseHtmlColor(Trim(reste), c, clBlack)) c = clBlack;
        FShadowClr = c;
      }
      return true;
    }
    case cpOverflow: {
      const int i = IndexNomHtml(valeur, OverflowNames);
      if (i >= 0) FOverflowAttribute = static_cast<TypeOverflowAttribute>(i);
      return true;
    }
    case cpTextOverflow: {
      const int i = IndexNomHtml(valeur, TxtOverflowNames);
      if (i >= 0) FTxtOverflowAttribute = static_cast<TypeTxtOverflowAttr>(i);
      return true;
    }
    case cpWhiteSpace: {
      const int i = IndexNomHtml(valeur, WhiteSpaceNames);
      if (i >= 0) FWhiteSpace = static_cast<TypeWhiteSpace>(i);
      return true;
    }
    default: return false;
  }
}

bool THtmlBlock::ApplyCssProperty(TypeCssPropriete propriete, StringView valeur) {
  // The common properties are tried first; those below are reached only when the base class does
  // not know the name.
  if (THtmlContent::ApplyCssProperty(propriete, valeur)) return true;
  switch (propriete) {
    case cpLineHeight: {
      int px = 0, pc = 0;
      const TypeParamUnit u = ParseSize(valeur, px, pc, false);
      if (u == puPt || u == puPx) FLineHeight = px;
      else if (u == puPerCent) FLineHPerCent = pc;
      else {
        FLineHFactor = std::clamp(ParseFloat(valeur), -kFacteurLigneMaxHtml, kFacteurLigneMaxHtml);
        // LineHeight tests the fixed height before the factor, so an earlier pixel value must be
        // cleared for "1.5" to take effect. A text that is no number gives a factor of 0, which
        // LineHeight treats as unset.
        FLineHeight = 0;
      }
      return true;
    }
    case cpListStyleType: {
      const int i = IndexNomHtml(valeur, UlAttributeNames);
      if (i >= 0) FUlAttribute = static_cast<TypeUlAttribute>(i);
      return true;
    }
    case cpTransform: {
      const size_t p = valeur.find(u"rotate(");
      // The offset 7 skips "rotate(" itself: "rotate(90deg)" reads "90d" and gives 90. The
      // remainder turns a full 360 into 0.
      if (p != StringView::npos) FTextAngle = ParseInt(valeur.substr(p + 7, 3), 0) % 360;
      return true;
    }
    default: return false;
  }
}

// ---------------------------------------------------------------- Inheritance

void THtmlContent::InheritStyles() {
  // These three are worked out afresh on each call. The walk then goes from the parent to the
  // root, and as a field stops being unset once filled, the nearest ancestor that defines it wins.
  FRelativeHCHeight = nullptr;
  FCumulDeltaFtSize = false;
  FPreStyle = false;
  for (THtmlContent* a = FParent; a; a = a->FParent) {
    if (FftSize == 0 && a->FftSize > 0) {
      FftSize = a->FftSize;
      FFtUnit = a->FFtUnit;
    }
    if (FDeltaFtSize == 0) FDeltaFtSize = a->FDeltaFtSize;
    if (FFontWeight == fwInherit && a->FftStyles.Contains(fsBold)) FftStyles.Include(fsBold);
    if (FFontStyle == ftsInherit && a->FftStyles.Contains(fsItalic)) FftStyles.Include(fsItalic);
    if (FTextDeco.Contains(tdInherit)) {
      if (a->FftStyles.Contains(fsUnderline)) FftStyles.Include(fsUnderline);
      if (a->FftStyles.Contains(fsStrikeOut)) FftStyles.Include(fsStrikeOut);
    }
    // Numeric serves as the "not set" value for ordered lists, so an ancestor's numbering style
    // replaces it.
    if (FOlAttribute == Numeric) FOlAttribute = a->FOlAttribute;
    if (FftName.empty()) FftName = a->FftName;
    if (InheritsFontColor() && FColors[fcsFont] == clNone) FColors[fcsFont] = a->FColors[fcsFont];
    // The shadow state, size and colour come from the same ancestor. One that switched the shadow
    // off ends the search too, because the field is then no longer NotDefined.
    if (FShadowText == NotDefined) {
      FShadowText = a->FShadowText;
      if (a->FShadowText == SetOn) {
        FShadowSize = a->FShadowSize;
        FShadowClr = a->FShadowClr;
      }
    }
    if (!FOverrideFtSize) FOverrideFtSize = a->FOverrideFtSize;
    if (TestInLineType(a, TypeHtmlsInLine{hiSub, hiSup})) {
      // A sub or sup ancestor takes one step off the font size, and the flag records that the step
      // includes it.
      --FDeltaFtSize;
      FCumulDeltaFtSize = true;
    } else if (TestInLineType(a, TypeHtmlsInLine{hiPre})) {
      FPreStyle = true;
    } else if (TestBlockType(a, TypeHtmlsBlock{hbTh})) {
      FftStyles.Include(fsBold);
    }
    if (FOverflowAttribute == oaInherit) FOverflowAttribute = a->FOverflowAttribute;
    if (FTxtOverflowAttribute == toaInherit) FTxtOverflowAttribute = a->FTxtOverflowAttribute;
    if (FWhiteSpace == whsInherit) FWhiteSpace = a->FWhiteSpace;
    // A percentage height refers to the nearest ancestor with a fixed height. A table met first
    // without one cancels the percentage.
    if (FHeightPerCent > 0 && !FRelativeHCHeight) {
      if (a->FHeight > 0) FRelativeHCHeight = a;
      else if (TestBlockType(a, TypeHtmlsBlock{hbTable})) FHeightPerCent = 0;
    }
  }
  // With no reference height the percentage is dropped, so after this call a positive
  // FHeightPerCent always comes with FRelativeHCHeight.
  if (FHeightPerCent > 0 && !FRelativeHCHeight) FHeightPerCent = 0;
}

void THtmlInLine::InheritStyles() {
  THtmlContent::InheritStyles();
  if (FColors[fcsBkg] != clNone) return;
  for (THtmlContent* a = FParent; a; a = a->FParent) {
    // An ordinary inline node looks only through its inline ancestors and stops at the first
    // block; an icon-font node goes on through blocks until it finds a background.
    if (FInLineType != hiArdelFont && !dynamic_cast<THtmlInLine*>(a)) break;
    if (a->FColors[fcsBkg] != clNone) {
      FColors[fcsBkg] = a->FColors[fcsBkg];
      break;
    }
  }
}

void THtmlBlock::InheritStyles() {
  THtmlContent::InheritStyles();
  if (!TypeHtmlsBlock{hbTable, hbTr, hbTd, hbTh}.Contains(FBlockType)) return;
  bool enteteParDefaut = false;
  // The walk starts at the node itself, so its own colour is considered before those of its row
  // and table. The document is skipped although it is a block.
  for (THtmlContent* n = this; n; n = n->FParent) {
    auto* b = dynamic_cast<THtmlBlock*>(n);
    if (!b || b == FDocument) continue;
    const TColor fond = b->FColors[fcsBkg];
    switch (b->FBlockType) {
      case hbTable:
        if (fond != clNone) FColors[fcsBkg] = fond;
        // A walk that gets as far as the table also takes its cell padding, which the block's
        // padding methods add for cells.
        FCellPadding = b->FCellPadding;
        return;
      case hbTr:
      case hbTd:
        if (fond != clNone) {
          FColors[fcsBkg] = fond;
          return;
        }
        // A row without a colour must not erase the default background a header cell has just
        // received. For a plain th in a plain tr, the flag keeps the neutral colour, and only a
        // coloured table replaces it further up.
        if (b->FBlockType == hbTd || !enteteParDefaut) FColors[fcsBkg] = clNone;
        break;
      case hbTh:
        if (fond != clNone) {
          FColors[fcsBkg] = fond;
          return;
        }
        // A header cell without a colour of its own gets a neutral background with a matching text
        // colour. The walk goes on, so a coloured row or table can still replace the background.
        FColors[fcsBkg] = CouleurNeutreMoyenne();
        FColors[fcsFont] = CouleurTexte(true);
        enteteParDefaut = true;
        break;
      default: break;
    }
  }
}
