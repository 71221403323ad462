/*
 * Converts between HTML or CSS text and the program's own values: colours, font styles, margins,
 * images and ardelfont glyphs. Colour text goes through ParseHtmlColor to TryParseColor, which
 * tries the name table and then a number; ColorToHtml goes the other way through the same table.
 * The builders are layered: small functions give CSS declarations, and the span and tag functions
 * wrap them around text that the caller supplies. Nothing is kept between calls, the only shared
 * data being the constant name table. CSS colours are red-first and TColor is blue-first, so every
 * crossing has to swap the two.
 */
#include "drawing/html/NVHTMLUtils.h"

#include <algorithm>
#include <cmath>

#include "drawing/images/NVPNGImage.h"
#include "foundation/texts/EntitesSgml.h"
#include "serialisation/documents/CodageBase64.h"

using namespace forms;

namespace {

// One row of the name table. The value keeps the CSS byte order, so it must go through
// RgbVersBgrHtml before being used as a TColor.
struct TCouleurNommeeHtml {
  const char16_t* Nom;
  int32_t Rgb;  // 0xRRGGBB
};

// The CSS colour names, in alphabetical order (where two share a value the
// first wins when a colour is written).
const TCouleurNommeeHtml kCouleursNommeesHtml[147] = {
    {u"aliceblue", 0xF0F8FF},
    {u"antiquewhite", 0xFAEBD7},
    {u"aqua", 0x00FFFF},
    {u"aquamarine", 0x7FFFD4},
    {u"azure", 0xF0FFFF},
    {u"beige", 0xF5F5DC},
    {u"bisque", 0xFFE4C4},
    {u"black", 0x000000},
    {u"blanchedalmond", 0xFFEBCD},
    {u"blue", 0x0000FF},
    {u"blueviolet", 0x8A2BE2},
    {u"brown", 0xA52A2A},
    {u"burlywood", 0xDEB887},
    {u"cadetblue", 0x5F9EA0},
    {u"chartreuse", 0x7FFF00},
    {u"chocolate", 0xD2691E},
    {u"coral", 0xFF7F50},
    {u"cornflowerblue", 0x6495ED},
    {u"cornsilk", 0xFFF8DC},
    {u"crimson", 0xDC143C},
    {u"cyan", 0x00FFFF},
    {u"darkblue", 0x00008B},
    {u"darkcyan", 0x008B8B},
    {u"darkgoldenrod", 0xB8860B},
    {u"darkgray", 0xA9A9A9},
    {u"darkgreen", 0x006400},
    {u"darkgrey", 0xA9A9A9},
    {u"darkkhaki", 0xBDB76B},
    {u"darkmagenta", 0x8B008B},
    {u"darkolivegreen", 0x556B2F},
    {u"darkorange", 0xFF8C00},
    {u"darkorchid", 0x9932CC},
    {u"darkred", 0x8B0000},
    {u"darksalmon", 0xE9967A},
    {u"darkseagreen", 0x8FBC8F},
    {u"darkslateblue", 0x483D8B},
    {u"darkslategray", 0x2F4F4F},
    {u"darkslategrey", 0x2F4F4F},
    {u"darkturquoise", 0x00CED1},
    {u"darkviolet", 0x9400D3},
    {u"deeppink", 0xFF1493},
    {u"deepskyblue", 0x00BFFF},
    {u"dimgray", 0x696969},
    {u"dimgrey", 0x696969},
    {u"dodgerblue", 0x1E90FF},
    {u"firebrick", 0xB22222},
    {u"floralwhite", 0xFFFAF0},
    {u"forestgreen", 0x228B22},
    {u"fuchsia", 0xFF00FF},
    {u"gainsboro", 0xDCDCDC},
    {u"ghostwhite", 0xF8F8FF},
    {u"gold", 0xFFD700},
    {u"goldenrod", 0xDAA520},
    {u"gray", 0x808080},
    {u"green", 0x008000},
    {u"greenyellow", 0xADFF2F},
    {u"grey", 0x808080},
    {u"honeydew", 0xF0FFF0},
    {u"hotpink", 0xFF69B4},
    {u"indianred", 0xCD5C5C},
    {u"indigo", 0x4B0082},
    {u"ivory", 0xFFFFF0},
    {u"khaki", 0xF0E68C},
    {u"lavender", 0xE6E6FA},
    {u"lavenderblush", 0xFFF0F5},
    {u"lawngreen", 0x7CFC00},
    {u"lemonchiffon", 0xFFFACD},
    {u"lightblue", 0xADD8E6},
    {u"lightcoral", 0xF08080},
    {u"lightcyan", 0xE0FFFF},
    {u"lightgoldenrodyellow", 0xFAFAD2},
    {u"lightgray", 0xD3D3D3},
    {u"lightgreen", 0x90EE90},
    {u"lightgrey", 0xD3D3D3},
    {u"lightpink", 0xFFB6C1},
    {u"lightsalmon", 0xFFA07A},
    {u"lightseagreen", 0x20B2AA},
    {u"lightskyblue", 0x87CEFA},
    {u"lightslategray", 0x778899},
    {u"lightslategrey", 0x778899},
    {u"lightsteelblue", 0xB0C4DE},
    {u"lightyellow", 0xFFFFE0},
    {u"lime", 0x00FF00},
    {u"limegreen", 0x32CD32},
    {u"linen", 0xFAF0E6},
    {u"magenta", 0xFF00FF},
    {u"maroon", 0x800000},
    {u"mediumaquamarine", 0x66CDAA},
    {u"mediumblue", 0x0000CD},
    {u"mediumorchid", 0xBA55D3},
    {u"mediumpurple", 0x9370DB},
    {u"mediumseagreen", 0x3CB371},
    {u"mediumslateblue", 0x7B68EE},
    {u"mediumspringgreen", 0x00FA9A},
    {u"mediumturquoise", 0x48D1CC},
    {u"mediumvioletred", 0xC71585},
    {u"midnightblue", 0x191970},
    {u"mintcream", 0xF5FFFA},
    {u"mistyrose", 0xFFE4E1},
    {u"moccasin", 0xFFE4B5},
    {u"navajowhite", 0xFFDEAD},
    {u"navy", 0x000080},
    {u"oldlace", 0xFDF5E6},
    {u"olive", 0x808000},
    {u"olivedrab", 0x6B8E23},
    {u"orange", 0xFFA500},
    {u"orangered", 0xFF4500},
    {u"orchid", 0xDA70D6},
    {u"palegoldenrod", 0xEEE8AA},
    {u"palegreen", 0x98FB98},
    {u"paleturquoise", 0xAFEEEE},
    {u"palevioletred", 0xDB7093},
    {u"papayawhip", 0xFFEFD5},
    {u"peachpuff", 0xFFDAB9},
    {u"peru", 0xCD853F},
    {u"pink", 0xFFC0CB},
    {u"plum", 0xDDA0DD},
    {u"powderblue", 0xB0E0E6},
    {u"purple", 0x800080},
    {u"red", 0xFF0000},
    {u"rosybrown", 0xBC8F8F},
    {u"royalblue", 0x4169E1},
    {u"saddlebrown", 0x8B4513},
    {u"salmon", 0xFA8072},
    {u"sandybrown", 0xF4A460},
    {u"seagreen", 0x2E8B57},
    {u"seashell", 0xFFF5EE},
    {u"sienna", 0xA0522D},
    {u"silver", 0xC0C0C0},
    {u"skyblue", 0x87CEEB},
    {u"slateblue", 0x6A5ACD},
    {u"slategray", 0x708090},
    {u"slategrey", 0x708090},
    {u"snow", 0xFFFAFA},
    {u"springgreen", 0x00FF7F},
    {u"steelblue", 0x4682B4},
    {u"tan", 0xD2B48C},
    {u"teal", 0x008080},
    {u"thistle", 0xD8BFD8},
    {u"tomato", 0xFF6347},
    {u"turquoise", 0x40E0D0},
    {u"violet", 0xEE82EE},
    {u"wheat", 0xF5DEB3},
    {u"white", 0xFFFFFF},
    {u"whitesmoke", 0xF5F5F5},
    {u"yellow", 0xFFFF00},
    {u"yellowgreen", 0x9ACD32},
};

// Swaps the red and blue bytes and leaves green in place: 0xFF8C00 becomes 0x008CFF. Bits above
// the low 24 are dropped, so an eight-digit value loses its top byte here.
constexpr TColor RgbVersBgrHtml(int64_t v) {
  return static_cast<TColor>(((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF));
}

bool EstChiffreHtml(char16_t c) { return c >= u'0' && c <= u'9'; }

// A whole decimal integer (optional sign) within 32 bits.
bool LireEntierDecimalHtml(StringView s, int64_t& v) {
  // On success v lies between -2147483648 and 4294967295, so both signed and unsigned 32-bit
  // spellings are accepted. An empty text or a lone sign is refused, and v is left untouched on
  // every refusal.
  size_t i = 0;
  bool negatif = false;
  if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) negatif = s[i++] == u'-';
  if (i >= s.size()) return false;
  int64_t n = 0;
  for (; i < s.size(); ++i) {
    if (!EstChiffreHtml(s[i])) return false;
    n = n * 10 + (s[i] - u'0');
    // Checked at each digit, so n stays far below the 64-bit limit however long the text is.
    if (n > 0xFFFFFFFFLL) return false;
  }
  v = negatif ? -n : n;
  return v >= INT32_MIN && v <= 0xFFFFFFFFLL;
}

// A whole hexadecimal number of at most 32 bits.
bool LireEntierHexaHtml(StringView s, int64_t& v) {
  // Both letter cases are accepted. Without digits there is no number, so a bare prefix such as
  // "#" ends up refused here.
  if (s.empty()) return false;
  int64_t n = 0;
  for (char16_t c : s) {
    int d;
    if (c >= u'0' && c <= u'9') d = c - u'0';
    else if (c >= u'a' && c <= u'f') d = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F') d = c - u'A' + 10;
    else return false;
    n = n * 16 + d;
    if (n > 0xFFFFFFFFLL) return false;
  }
  v = n;
  return true;
}

// Gives the name a capital first letter, "white" becoming "White". The subtraction only works on a
// lower-case a to z, which holds for each name in the table.
String NomCouleurHtml(const char16_t* nom) {
  String s(nom);
  if (!s.empty()) s[0] = static_cast<char16_t>(s[0] - u'a' + u'A');
  return s;
}

// One channel of the HSL to RGB conversion: p is the channel's lowest value, q its highest, and t
// the hue shifted for that channel, in turns. The channel climbs from p to q over the first sixth,
// holds q until one half, falls back by two thirds, then stays at p.
double HueVersRgbHtml(double p, double q, double t) {
  // A single wrap is enough because the callers pass a hue in [0, 1) moved by at most one third.
  if (t < 0) t += 1;
  if (t > 1) t -= 1;
  if (t < 1.0 / 6) return p + (q - p) * 6 * t;
  if (t < 1.0 / 2) return q;
  if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
  return p;
}

}  // namespace

// Replaces each occurrence in place, from left to right. The search pattern must not be empty, as
// an empty one matches at every position and the loop would not end.
void RemplacerTexteHtml(String& texte, StringView quoi, StringView par) {
  size_t p = 0;
  while ((p = texte.find(quoi, p)) != String::npos) {
    texte.replace(p, quoi.size(), par);
    // Steps over the inserted text so that it is not searched again. Without this, replacing "&"
    // by "&amp;" would keep finding the ampersand it had just written.
    p += par.size();
  }
}

// ---- Marker

bool EstTexteHtml(StringView texte) { return texte.starts_with(kMarqueurHtml); }

// Puts the marker and the width in brackets before the text, the form that RetirerMarqueurHtml
// takes apart. An empty text stays empty, so it does not turn into a marker with nothing behind
// it.
String AjouterMarqueurHtml(StringView texte, int largeur) {
  if (texte.empty()) return String();
  return String(kMarqueurHtml) + u"[" + IntToStr(largeur) + u"]" + String(texte);
}

// Takes the marker off by its length without comparing it, so the caller should have tested the
// text with EstTexteHtml. After the marker, "[300]abc" gives the width 300 and the text "abc";
// without a bracket the width is defaut.
String RetirerMarqueurHtml(StringView texte, int& largeur, int defaut) {
  const size_t debut = StringView(kMarqueurHtml).size();
  largeur = 0;
  String resultat(texte);
  if (texte.size() > debut && texte[debut] == u'[') {
    const size_t fin = texte.find(u']', debut + 1);
    if (fin != StringView::npos) {
      int64_t n = 0;
      if (LireEntierDecimalHtml(texte.substr(debut + 1, fin - debut - 1), n) && n >= INT32_MIN && n <= INT32_MAX)
        largeur = static_cast<int>(n);
      // The bracketed part is removed even if its content is not a number; the width then stays 0
      // and falls back to defaut below.
      resultat = String(texte.substr(fin + 1));
    }
  } else if (texte.size() >= debut) {
    resultat = String(texte.substr(debut));
  }
  // Zero stands for "no width given", so a written "[0]" also yields defaut.
  if (largeur == 0) largeur = defaut;
  return resultat;
}

// ---- Escaping and plain text

String HtmlEncode(StringView texte) {
  // The ampersand has to be replaced first. Done later, it would also hit the entities already
  // written, and "<" would come out as "&amp;lt;".
  String s(texte);
  RemplacerTexteHtml(s, u"&", u"&amp;");
  RemplacerTexteHtml(s, u"<", u"&lt;");
  RemplacerTexteHtml(s, u">", u"&gt;");
  RemplacerTexteHtml(s, u"\"", u"&quot;");
  return s;
}

String HtmlEncodeAttr(StringView texte) { return HtmlEncode(texte); }

String TextToHtml(StringView texte) {
  // Encoding comes before the line breaks are inserted, otherwise the br tags themselves would be
  // escaped. Only the pair CR LF becomes a break here; a lone LF stays as it is.
  String s = HtmlEncode(texte);
  RemplacerTexteHtml(s, u"\r\n", u"<br />");
  return s;
}

String MultiLineToHtml(StringView texte) {
  String s = HtmlEncode(texte);
  // With the CR characters removed first, CR LF and a lone LF both give exactly one break. A CR
  // without LF disappears and gives none.
  RemplacerTexteHtml(s, u"\r", u"");
  RemplacerTexteHtml(s, u"\n", u"<br />");
  return s;
}

void RemoveChars(String& texte, StringView caracteres, bool garderEspaces) {
  String r;
  r.reserve(texte.size());
  for (char16_t c : texte) {
    if (caracteres.find(c) != StringView::npos) continue;
    // The test looks at the last character kept, not the last one read. Spaces on either side of a
    // removed character therefore merge too: "a - b" without "-" becomes "a b".
    if (!garderEspaces && c == u' ' && !r.empty() && r.back() == u' ') continue;
    r += c;
  }
  texte = std::move(r);
}

String CollapseSpaces(StringView texte) {
  String s = Trim(texte);
  // With an empty set no character is removed for itself, and only the merging of spaces is left.
  // Tabs and line ends inside the text are not merged.
  RemoveChars(s, StringView(), false);
  return s;
}

// Removes the tags from left to right, putting remplacement where a tag begins with one of balises
// and passes the tests below. The comparison is case-sensitive and sees at most six characters
// after the "<", so a longer entry in balises could not match.
String StripTags(StringView texte, std::initializer_list<StringView> balises, StringView remplacement) {
  String s(texte);
  size_t pos = 0;
  for (;;) {
    const size_t lt = s.find(u'<', pos);
    if (lt == String::npos) break;
    const size_t gt = s.find(u'>', lt);
    // A "<" that is never closed ends the pass, and the rest of the text is kept as it stands.
    if (gt == String::npos) break;
    const size_t longueur = gt - lt + 1;
    const StringView dedans = StringView(s).substr(lt + 1, std::min<size_t>(6, gt - lt - 1));
    bool remplacer = false;
    if (s.size() - (gt + 1) >= 7)
      for (StringView b : balises)
        if (dedans.starts_with(b)) {
          remplacer = true;
          break;
        }
    if (remplacer && remplacement.size() + 1 < longueur)
      s.replace(lt, longueur, remplacement);
    else
      s.erase(lt, longueur);
    // The text has shifted left, so the search resumes where the tag began. A tag directly behind
    // the removed one is therefore not skipped.
    pos = lt;
  }
  // Entities are decoded only once the tags are gone, so "&lt;b&gt;" survives as the visible text
  // "<b>" and is not taken for a tag. Non-breaking spaces become ordinary ones before the final
  // Trim.
  s = DecoderEntites(s, EntitesHtmlParDefaut());
  std::replace(s.begin(), s.end(), u'\u00A0', u' ');
  return Trim(s);
}

String HtmlToPlainText(StringView texte) {
  // Break, list, paragraph and div tags can leave a space so that the words around them do not run
  // together: "Hello<br />everyone" gives "Hello everyone". Inline tags such as b vanish without a
  // trace.
  return StripTags(texte, {u"br /", u"ol", u"/ol", u"ul", u"/ul", u"/li", u"p", u"/p", u"div", u"/div", u"br/"},
                   u" ");
}

// ---- Colours

String ColorToHtml(TColor couleur) {
  // No colour is written as white, so callers that want to leave the colour out must test for
  // clNone themselves, as AppendColorCss does.
  if (couleur == clNone) return u"white";
  const TColor bgr = ColorToRGB(couleur) & 0xFFFFFF;
  // Rebuilds the red-first value that the table and the "#" notation use. Red and blue are
  // exchanged again here, the reverse of RgbVersBgrHtml.
  const int32_t rgb = (GetRValue(bgr) << 16) | (GetGValue(bgr) << 8) | GetBValue(bgr);
  // The first row with the value wins, so 0x00FFFF is written "Aqua" and not "Cyan". A value
  // without a name falls through to six hexadecimal digits.
  for (const TCouleurNommeeHtml& c : kCouleursNommeesHtml)
    if (c.Rgb == rgb) return NomCouleurHtml(c.Nom);
  return u"#" + IntToHex(static_cast<uint64_t>(rgb), 6);
}

// The comparison ignores case. When the name is unknown, couleur is left unchanged.
bool CouleurNommeeCss(StringView nom, TColor& couleur) {
  for (const TCouleurNommeeHtml& c : kCouleursNommeesHtml)
    if (SameText(nom, c.Nom)) {
      couleur = RgbVersBgrHtml(c.Rgb);
      return true;
    }
  return false;
}

// Reads a name or a number. When nothing can be read the answer is false and couleur holds defaut;
// an empty text, however, counts as read and gives black.
bool TryParseColor(StringView texte, TColor& couleur, TColor defaut) {
  couleur = defaut;
  if (texte.empty()) {
    couleur = clBlack;
    return true;
  }
  int64_t v = 0;
  bool lu;
  // These prefixes can be tested before the names because no name in the table begins with "x" or
  // "#". The "$" prefix and plain decimals are tried after the names.
  if (texte[0] == u'#' || texte[0] == u'x') {
    lu = LireEntierHexaHtml(texte.substr(1), v);
  } else {
    TColor nommee;
    if (CouleurNommeeCss(texte, nommee)) {
      couleur = nommee;
      return true;
    }
    lu = texte[0] == u'$' ? LireEntierHexaHtml(texte.substr(1), v) : LireEntierDecimalHtml(texte, v);
  }
  if (!lu) return false;
  // Numbers are taken red-first whatever their notation: "255" and "$0000FF" both mean blue. The
  // mask turns a negative decimal into its 32-bit pattern, so "-1" gives white.
  couleur = RgbVersBgrHtml(v & 0xFFFFFFFF);
  return true;
}

// Handles the rgb( and hsl( notations and passes a text without a parenthesis to TryParseColor. On
// failure couleur is not dependable: it may be unchanged, or already black.
bool ParseHtmlColor(StringView texte, TColor& couleur, TColor defaut) {
  const size_t par = texte.find(u'(');
  if (par == StringView::npos) return TryParseColor(texte, couleur, defaut);
  // At least three characters, the length of "rgb" or "hsl", must stand before the parenthesis.
  if (par <= 2) return false;
  couleur = clBlack;
  size_t nom = texte.find(u"rgb");
  const bool rgb = nom != StringView::npos;
  if (!rgb) nom = texte.find(u"hsl");
  if (nom == StringView::npos) return false;
  int64_t n[3] = {0, 0, 0};
  size_t i = nom + 3;
  // Skips anything that is not a digit and then reads a run of digits, so commas, spaces and
  // percent signs all act as separators. Numbers that are not found stay 0, and a fourth one, such
  // as the alpha of rgba, is not read.
  for (int k = 0; k < 3; ++k) {
    while (i < texte.size() && !EstChiffreHtml(texte[i])) ++i;
    if (i >= texte.size()) break;
    int64_t v = 0;
    while (i < texte.size() && EstChiffreHtml(texte[i])) {
      // The cap keeps a very long run of digits from overflowing the 64-bit value.
      v = std::min<int64_t>(v * 10 + (texte[i] - u'0'), 1'000'000'000'000LL);
      ++i;
    }
    // A third number that ends the text is not counted.
    if (k == 2 && i >= texte.size()) break;
    n[k] = v;
  }
  if (rgb) {
    // Components above 255 wrap round instead of being clamped: 300 becomes 44.
    couleur = RGB(static_cast<uint8_t>(n[0] % 256), static_cast<uint8_t>(n[1] % 256),
                  static_cast<uint8_t>(n[2] % 256));
  } else {
    // The hue is turned into a fraction of a full turn, so 480 degrees is the same as 120.
    // Saturation and lightness are clamped as percentages.
    const double h = std::fmod(static_cast<double>(n[0]) / 360.0, 1.0);
    const double s = std::clamp(static_cast<double>(n[1]) / 100.0, 0.0, 1.0);
    const double l = std::clamp(static_cast<double>(n[2]) / 100.0, 0.0, 1.0);
    // Without saturation the three channels equal the lightness, which is a grey, and the hue has
    // no effect.
    double r = l, g = l, b = l;
    if (s > 0) {
      // For hsl(120, 100%, 25%), q is 0.5 and p is 0. Green lands on q while red and blue land on
      // p, giving RGB(0, 128, 0).
      const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
      const double p = 2 * l - q;
      r = HueVersRgbHtml(p, q, h + 1.0 / 3);
      g = HueVersRgbHtml(p, q, h);
      b = HueVersRgbHtml(p, q, h - 1.0 / 3);
    }
    auto octet = [](double x) { return static_cast<uint8_t>(std::lround(std::clamp(x, 0.0, 1.0) * 255)); };
    couleur = RGB(octet(r), octet(g), octet(b));
  }
  return true;
}

// Reads the text as a single colour and gives it to all four sides.
void ParseBorderColors(StringView texte, TBorderColors& couleurs, TColor defaut) {
  TColor c = defaut;
  // The default is set again because a failed parse may have left black in c.
  if (!ParseHtmlColor(texte, c, defaut)) c = defaut;
  couleurs = {c, c, c, c};
}

// ---- Four-side records

TBorderPixels MakeBorderPixels(int haut, int droite, int bas, int gauche) { return {haut, droite, bas, gauche}; }
TBorderColors MakeBorderColors(TColor haut, TColor droite, TColor bas, TColor gauche) {
  return {haut, droite, bas, gauche};
}
TBorderStyles MakeBorderStyles(TPenStyle haut, TPenStyle droite, TPenStyle bas, TPenStyle gauche) {
  return {haut, droite, bas, gauche};
}
bool IsZeroBorder(const TBorderPixels& pixels) {
  return std::all_of(pixels.begin(), pixels.end(), [](int v) { return v == 0; });
}
bool BordersUniform(const TBorderPixels& pixels, const TBorderColors& couleurs, const TBorderStyles& styles) {
  // Comparing the three other sides with the left one is enough to show that all four agree in
  // width, colour and style.
  for (int i = bTop; i <= bBottom; ++i)
    if (pixels[i] != pixels[bLeft] || couleurs[i] != couleurs[bLeft] || styles[i] != styles[bLeft]) return false;
  return true;
}

void TCtrlColorsNone(TCtrlColors& couleurs) { couleurs = TCtrlColors{clNone, clNone, clNone}; }
void TCtrlColorsMake(TCtrlColors& couleurs, TColor a, TColor b, TColor c) { couleurs = TCtrlColors{a, b, c}; }
void TCtrlColorsOne(TCtrlColors& couleurs, TColor couleur, int champ) {
  // Clearing first means that at most one field is set; a champ other than 0, 1 or 2 leaves all
  // three at clNone.
  TCtrlColorsNone(couleurs);
  if (champ == 0) couleurs.FFontColor = couleur;
  else if (champ == 1) couleurs.FClientColor = couleur;
  else if (champ == 2) couleurs.FBorderColor = couleur;
}

TypeUrlType UrlTypeFromClass(StringView nom) { return nom == u"over" ? utRollOver : utDefault; }

void LinkStyle(TypeUrlType genre, TFontStyles& styles, TColor& couleur) {
  // Only the underline is touched, the caller's other styles being kept. The colour is the same
  // for both kinds of link.
  if (genre == utRollOver) styles.Exclude(fsUnderline);
  else styles.Include(fsUnderline);
  couleur = kCouleurLienHtml;
}

// ---- CSS and markup builders

String FontStyleToCss(TFontStyles styles) {
  // An empty set writes its normal values out in full, so that the text does not take on the
  // weight or slant of the element around it.
  if (styles.Empty()) return u"text-decoration:none; font-weight: normal; font-style: normal;";
  String s = styles.Contains(fsBold) ? u"font-weight:bold;" : u"font-weight:normal;";
  if (styles.Contains(fsItalic)) s += u" font-style:italic;";
  if (styles.Contains(fsUnderline)) s += u" text-decoration:underline;";
  if (styles.Contains(fsStrikeOut)) s += u" text-decoration:line-through;";
  return s;
}

void AppendColorCss(String& css, StringView nom, TColor couleur) {
  // Tested here because ColorToHtml would turn clNone into white, whereas an unset colour must
  // give no declaration at all.
  if (couleur != clNone) css += String(nom) + u": " + ColorToHtml(couleur) + u";";
}

String ColorsToCss(const TCtrlColors& couleurs) {
  String css;
  AppendColorCss(css, u"color", couleurs.FClientColor);
  AppendColorCss(css, u"background-color", couleurs.FFontColor);
  if (couleurs.FBorderColor != clNone) css += u"border: 1px " + ColorToHtml(couleurs.FBorderColor) + u" solid;";
  return css;
}

String FontStyleSpanFormat(TFontStyles styles) {
  // Leaves a %s for the text to be formatted in later. The CSS from FontStyleToCss contains no
  // percent sign, so this is the only placeholder.
  return u"<span style=\"" + FontStyleToCss(styles) + u"\">%s</span>";
}

String FontStyleSpan(StringView texte, TFontStyles styles) {
  return u"<span style=\"" + FontStyleToCss(styles) + u"\">" + String(texte) + u"</span>";
}

namespace {
bool UneCouleurHtml(const TCtrlColors& c) {
  return c.FFontColor != clNone || c.FClientColor != clNone || c.FBorderColor != clNone;
}
}  // namespace

String StyledSpan(StringView texte, TFontStyles styles, const TCtrlColors& couleurs) {
  const bool couleur = UneCouleurHtml(couleurs);
  // With neither style nor colour the text comes back without a span. Otherwise it is inserted as
  // markup, so plain text has to be encoded beforehand.
  if (styles.Empty() && !couleur) return String(texte);
  const String css = couleur ? ColorsToCss(couleurs) + u" " + FontStyleToCss(styles) : FontStyleToCss(styles);
  return u"<span style=\"" + css + u"\">" + String(texte) + u"</span>";
}

String ColoredSpan(StringView texte, const TCtrlColors& couleurs, StringView attributs) {
  // Without a colour the attributes are dropped along with the span.
  if (!UneCouleurHtml(couleurs)) return String(texte);
  return u"<span " + String(attributs) + u" style=\"" + ColorsToCss(couleurs) + u"\">" + String(texte) + u"</span>";
}

// The rectangle holds four distances, not a position, written in the CSS order top, right, bottom,
// left. Left 4, Top 1, Right 2, Bottom 3 give "margin: 1px 2px 3px 4px;". When all are zero the
// result is empty in both forms.
String MarginStyle(const TRect& marges, bool enAttribut) {
  if (marges.Left == 0 && marges.Top == 0 && marges.Right == 0 && marges.Bottom == 0) return String();
  const String d = u"margin: " + IntToStr(marges.Top) + u"px " + IntToStr(marges.Right) + u"px " +
                   IntToStr(marges.Bottom) + u"px " + IntToStr(marges.Left) + u"px;";
  return enAttribut ? u"style=\"" + d + u"\"" : d;
}

String ImgTagFromBase64(StringView donnees, TypeImageData genre, const TRect& marges, StringView titre,
                        StringView id) {
  String s = u"<img ";
  if (!id.empty()) s += u"id=\"" + String(id) + u"\" ";
  if (!titre.empty()) s += u"title=\"" + HtmlEncodeAttr(titre) + u"\" ";
  s += MarginStyle(marges, true);
  // genre only selects the data prefix; the bytes are not examined, so it must match the format in
  // which donnees was encoded.
  s += u" src=\"" + String(ImageDataPrefixes[genre]) + String(donnees) + u"\"/>";
  return s;
}

String ImgTagFromGraphic(const TGraphic* image, TypeImageData genre, const TRect& marges, StringView titre,
                         StringView id) {
  // A missing or empty image gives an empty string and not a broken tag, as does one that saves to
  // no bytes.
  if (!image || image->Width() <= 0 || image->Height() <= 0) return String();
  std::vector<uint8_t> octets;
  // A picture scaled up for the screen is written as the resource it came from.
  const auto* png = dynamic_cast<const TNVPngImage*>(image);
  if (png && png->FUpscaled && !png->FNomRessource.empty())
    octets = png->CloneNoDPI()->SaveToBytes();
  else
    octets = image->SaveToBytes();
  if (octets.empty()) return String();
  return ImgTagFromBase64(EncoderBase64(octets), genre, marges, titre, id);
}

// Builds the attribute list of an ardelfont tag. Values left at their "none" setting are not
// written, while ardelcode and style are always present.
String ArdelFontAttributes(const TypeInfoChar& info, StringView titre, int taillePt, StringView styleSupplement) {
  String s;
  if (!titre.empty()) s += u"title=\"" + HtmlEncodeAttr(titre) + u"\" ";
  // A superposition given as text takes precedence over the enumerated one; the two are never
  // written together.
  if (!info.FSuperpositionText.empty())
    s += u"ardelsuptxt=\"" + info.FSuperpositionText + u"\" ";
  else if (info.FSuperposition != fsNone)
    s += u"ardelsup=\"" + TypeInfo<TypeArdelFontSuperposition>()->NomValeur(info.FSuperposition) + u"\" ";
  if (info.SuperposClr != fcNone)
    s += u"ardelsupclr=\"" + TypeInfo<TypeArdelFontColor>()->NomValeur(info.SuperposClr) + u"\" ";
  s += u"ardelcode=\"" + String(1, info.FCodeChar) + u"\" ";
  String style;
  if (taillePt > 0) style += u"font-size: " + IntToStr(taillePt) + u"pt;";
  if (info.FontColor != clNone) style += u"color: " + ColorToHtml(info.FontColor) + u"; ";
  if (info.FSupVAlign == taAlignBottom) style += u"vertical-align: bottom;";
  else if (info.FSupVAlign == taVerticalCenter) style += u"vertical-align: center;";
  if (info.BkgColor != clNone) style += u"background-color: " + ColorToHtml(info.BkgColor) + u";";
  // Added last, so under the CSS rules a supplement that repeats a property overrides the value
  // computed above.
  style += styleSupplement;
  s += u"style=\"" + style + u"\"";
  return s;
}

String ArdelFontToHtml(const TypeInfoChar& info, StringView titre, int taillePt, StringView styleSupplement,
                       StringView attributsSupplement) {
  return u"<ardelfont " + ArdelFontAttributes(info, titre, taillePt, styleSupplement) + u" " +
         String(attributsSupplement) + u"/>";
}

String ArdelFontCodeToHtml(TypeCodeChar code, TColor couleur, StringView titre, int taillePt,
                           StringView styleSupplement) {
  TypeInfoChar info = TypeInfoChar::CreateBasic(code, couleur, efsNormal, rNormal);
  // Clearing these fields keeps the background, the enumerated superposition and its colour out of
  // the tag, whatever CreateBasic put there.
  info.BkgColor = clNone;
  info.FSuperposition = fsNone;
  info.SuperposClr = fcNone;
  return ArdelFontToHtml(info, titre, taillePt, styleSupplement, u"");
}
