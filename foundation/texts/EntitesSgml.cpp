/*
 * Holds the tables of named character entities and the functions that write and read references
 * such as "&eacute;" in text. A base table of four entities is extended by the XML and HTML
 * constructors, and each entity is reachable by character and by name. The encoder asks a table
 * for a character's reference, and the decoder asks it for a name's character, with numeric
 * references computed rather than looked up. The HTML table is shared by the process and built on
 * first use under a mutex; the simple XML escaping needs no table.
 */
#include "foundation/texts/EntitesSgml.h"

#include <mutex>
#include <vector>

#include "foundation/texts/Encodages.h"
#include "platform/core/Exception.h"

namespace {

struct EntiteNommee {
  const char16_t* nom;
  uint32_t caractere;
};

// HTML 4.01 beyond the four of SGML: the Latin-1 set (160..255 in order)...
constexpr const char16_t* kLatin1[96] = {
    u"nbsp",   u"iexcl",  u"cent",   u"pound",  u"curren", u"yen",    u"brvbar", u"sect",   u"uml",
    u"copy",   u"ordf",   u"laquo",  u"not",    u"shy",    u"reg",    u"macr",   u"deg",    u"plusmn",
    u"sup2",   u"sup3",   u"acute",  u"micro",  u"para",   u"middot", u"cedil",  u"sup1",   u"ordm",
    u"raquo",  u"frac14", u"frac12", u"frac34", u"iquest", u"Agrave", u"Aacute", u"Acirc",  u"Atilde",
    u"Auml",   u"Aring",  u"AElig",  u"Ccedil", u"Egrave", u"Eacute", u"Ecirc",  u"Euml",   u"Igrave",
    u"Iacute", u"Icirc",  u"Iuml",   u"ETH",    u"Ntilde", u"Ograve", u"Oacute", u"Ocirc",  u"Otilde",
    u"Ouml",   u"times",  u"Oslash", u"Ugrave", u"Uacute", u"Ucirc",  u"Uuml",   u"Yacute", u"THORN",
    u"szlig",  u"agrave", u"aacute", u"acirc",  u"atilde", u"auml",   u"aring",  u"aelig",  u"ccedil",
    u"egrave", u"eacute", u"ecirc",  u"euml",   u"igrave", u"iacute", u"icirc",  u"iuml",   u"eth",
    u"ntilde", u"ograve", u"oacute", u"ocirc",  u"otilde", u"ouml",   u"divide", u"oslash", u"ugrave",
    u"uacute", u"ucirc",  u"uuml",   u"yacute", u"thorn",  u"yuml",
};

// ...the symbols (Greek letters, mathematics, arrows...) and the special set.
constexpr EntiteNommee kSymbolesEtSpeciaux[] = {
    {u"fnof", 402},      {u"Alpha", 913},   {u"Beta", 914},     {u"Gamma", 915},    {u"Delta", 916},
    {u"Epsilon", 917},   {u"Zeta", 918},    {u"Eta", 919},      {u"Theta", 920},    {u"Iota", 921},
    {u"Kappa", 922},     {u"Lambda", 923},  {u"Mu", 924},       {u"Nu", 925},       {u"Xi", 926},
    {u"Omicron", 927},   {u"Pi", 928},      {u"Rho", 929},      {u"Sigma", 931},    {u"Tau", 932},
    {u"Upsilon", 933},   {u"Phi", 934},     {u"Chi", 935},      {u"Psi", 936},      {u"Omega", 937},
    {u"alpha", 945},     {u"beta", 946},    {u"gamma", 947},    {u"delta", 948},    {u"epsilon", 949},
    {u"zeta", 950},      {u"eta", 951},     {u"theta", 952},    {u"iota", 953},     {u"kappa", 954},
    {u"lambda", 955},    {u"mu", 956},      {u"nu", 957},       {u"xi", 958},       {u"omicron", 959},
    {u"pi", 960},        {u"rho", 961},     {u"sigmaf", 962},   {u"sigma", 963},    {u"tau", 964},
    {u"upsilon", 965},   {u"phi", 966},     {u"chi", 967},      {u"psi", 968},      {u"omega", 969},
    {u"thetasym", 977},  {u"upsih", 978},   {u"piv", 982},      {u"bull", 8226},    {u"hellip", 8230},
    {u"prime", 8242},    {u"Prime", 8243},  {u"oline", 8254},   {u"frasl", 8260},   {u"weierp", 8472},
    {u"image", 8465},    {u"real", 8476},   {u"trade", 8482},   {u"alefsym", 8501}, {u"larr", 8592},
    {u"uarr", 8593},     {u"rarr", 8594},   {u"darr", 8595},    {u"harr", 8596},    {u"crarr", 8629},
    {u"lArr", 8656},     {u"uArr", 8657},   {u"rArr", 8658},    {u"dArr", 8659},    {u"hArr", 8660},
    {u"forall", 8704},   {u"part", 8706},   {u"exist", 8707},   {u"empty", 8709},   {u"nabla", 8711},
    {u"isin", 8712},     {u"notin", 8713},  {u"ni", 8715},      {u"prod", 8719},    {u"sum", 8721},
    {u"minus", 8722},    {u"lowast", 8727}, {u"radic", 8730},   {u"prop", 8733},    {u"infin", 8734},
    {u"ang", 8736},      {u"and", 8743},    {u"or", 8744},      {u"cap", 8745},     {u"cup", 8746},
    {u"int", 8747},      {u"there4", 8756}, {u"sim", 8764},     {u"cong", 8773},    {u"asymp", 8776},
    {u"ne", 8800},       {u"equiv", 8801},  {u"le", 8804},      {u"ge", 8805},      {u"sub", 8834},
    {u"sup", 8835},      {u"nsub", 8836},   {u"sube", 8838},    {u"supe", 8839},    {u"oplus", 8853},
    {u"otimes", 8855},   {u"perp", 8869},   {u"sdot", 8901},    {u"lceil", 8968},   {u"rceil", 8969},
    {u"lfloor", 8970},   {u"rfloor", 8971}, {u"lang", 9001},    {u"rang", 9002},    {u"loz", 9674},
    {u"spades", 9824},   {u"clubs", 9827},  {u"hearts", 9829},  {u"diams", 9830},   {u"OElig", 338},
    {u"oelig", 339},     {u"Scaron", 352},  {u"scaron", 353},   {u"Yuml", 376},     {u"circ", 710},
    {u"tilde", 732},     {u"ensp", 8194},   {u"emsp", 8195},    {u"thinsp", 8201},  {u"zwnj", 8204},
    {u"zwj", 8205},      {u"lrm", 8206},    {u"rlm", 8207},     {u"ndash", 8211},   {u"mdash", 8212},
    {u"lsquo", 8216},    {u"rsquo", 8217},  {u"sbquo", 8218},   {u"ldquo", 8220},   {u"rdquo", 8221},
    {u"bdquo", 8222},    {u"dagger", 8224}, {u"Dagger", 8225},  {u"permil", 8240},  {u"lsaquo", 8249},
    {u"rsaquo", 8250},   {u"euro", 8364},
};

// Writes one code point as UTF-16, with U+FFFD for values beyond Unicode. A surrogate value is
// copied as it is, so callers that must refuse it test it beforehand.
String TexteCaractere(uint32_t c) {
  if (c > 0x10FFFF) return u"\uFFFD";
  String s;
  if (c < 0x10000) {
    s += static_cast<char16_t>(c);
  } else {
    // Above the first 65536 code points, the 20 remaining bits are split in two halves: 0x1F600
    // becomes 0xF600, then 0xD83D and 0xDE00.
    c -= 0x10000;
    s += static_cast<char16_t>(0xD800 + (c >> 10));
    s += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  }
  return s;
}

bool EstBlancSgml(char16_t c) { return c == u' ' || c == u'\t'; }

// The number after "#": decimal, or hexadecimal after x, X, $ or 0x; below 2^32.
bool LireNombre(StringView s, uint32_t& valeur) {
  size_t i = 0;
  while (i < s.size() && EstBlancSgml(s[i])) ++i;
  if (i < s.size() && s[i] == u'+') ++i;
  unsigned base = 10;
  // The "0x" prefix is tested first; read as a decimal, its "0" would pass and its "x" would make
  // the number fail.
  if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) { base = 16; i += 2; }
  else if (i < s.size() && (s[i] == u'x' || s[i] == u'X' || s[i] == u'$')) { base = 16; ++i; }
  // A prefix or sign with no digit after it is not a number.
  if (i >= s.size()) return false;
  uint64_t v = 0;
  // Everything up to the end must be a digit of the base, so a trailing blank is refused. "x20AC"
  // gives 8364.
  for (; i < s.size(); ++i) {
    char16_t c = s[i];
    unsigned d;
    if (c >= u'0' && c <= u'9') d = c - u'0';
    else if (base == 16 && c >= u'a' && c <= u'f') d = c - u'a' + 10;
    else if (base == 16 && c >= u'A' && c <= u'F') d = c - u'A' + 10;
    else return false;
    v = v * base + d;
    // Tested at every digit, so that v stays below 2^32 before the next multiplication and the
    // 64-bit product cannot overflow, however long the input.
    if (v >= (uint64_t{1} << 32)) return false;
  }
  valeur = static_cast<uint32_t>(v);
  return true;
}

// Surrogates are halves of a UTF-16 pair, not characters, so a numeric reference may not name one.
bool EstValeurScalaire(uint32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// Splits UTF-16 into code points. A surrogate without its partner is kept as an element of its
// own, so no input is lost or refused.
std::vector<uint32_t> EnUcs4(StringView s) {
  std::vector<uint32_t> r;
  r.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char16_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      r.push_back(0x10000 + ((static_cast<uint32_t>(c) - 0xD800) << 10) + (s[i + 1] - 0xDC00));
      ++i;
    } else {
      r.push_back(c);
    }
  }
  return r;
}

String RemplacerTout(StringView texte, StringView quoi, StringView par) {
  // An empty search text would be found at the same place forever, and the loop below would not
  // end.
  if (quoi.empty()) return String(texte);
  String r;
  r.reserve(texte.size());
  size_t debut = 0;
  for (;;) {
    size_t p = texte.find(quoi, debut);
    if (p == StringView::npos) break;
    r.append(texte.substr(debut, p - debut));
    r.append(par);
    // The search resumes after the match in the source text, so replacements are not themselves
    // searched.
    debut = p + quoi.size();
  }
  r.append(texte.substr(debut));
  return r;
}

// Protects gTableHtml, both its creation and its release; take it before touching the pointer.
std::mutex gMutexTableHtml;
std::unique_ptr<TEntitesHtml> gTableHtml;

}  // namespace

// ---- Entities and tables -------------------------------------------------------------

TEntiteSgml::TEntiteSgml(uint32_t caractere, StringView nom)
    : TAvecInterfaces<TObjetInterfacable, IEntiteSgml>(true),
      FCaractere(caractere),
      FChaine(TexteCaractere(caractere)),
      FEntiteNumerique(u"&#" + UIntToStr(caractere) + u";") {
  // An entity without a name shows its numeric form in both fields; 233 with "eacute" has
  // "&eacute;" and "&#233;".
  FEntite = nom.empty() ? FEntiteNumerique : u"&" + String(nom) + u";";
}

// Runs before the derived constructors, so these four are present in every table and cannot be
// replaced by later registrations.
TEntitesSgml::TEntitesSgml() {
  Enregistrer(34, u"quot");
  Enregistrer(38, u"amp");
  Enregistrer(60, u"lt");
  Enregistrer(62, u"gt");
}

TEntitesSgml::~TEntitesSgml() = default;

void TEntitesSgml::Enregistrer(uint32_t caractere, StringView nom) {
  // The first registration wins: if either the character or the name is taken, nothing is added.
  // This keeps the two dictionaries in step, one name for one character.
  if (FDictParCaractere.contains(caractere) || FDictParNom.contains(String(nom))) return;
  RefPtr<TEntiteSgml> e = New<TEntiteSgml>(caractere, nom);
  FDictParCaractere.emplace(caractere, e);
  FDictParNom.emplace(String(nom), e);
}

// The pointer is borrowed from the table, which keeps its own reference; null means that the
// character has no registered entity.
const TEntiteSgml* TEntitesSgml::TrouverParCaractere(uint32_t caractere) const {
  auto it = FDictParCaractere.find(caractere);
  return it == FDictParCaractere.end() ? nullptr : it->second.get();
}

// Expects the name without "&" and ";". A name starting with "#" is read as a number, whether the
// table knows that character or not. Named lookups are case-sensitive, as "Alpha" and "alpha" are
// different letters. On failure the output is left untouched.
bool TEntitesSgml::TrouverCaractereParNom(StringView nom, uint32_t& caractere) const {
  if (!nom.empty() && nom[0] == u'#') {
    uint32_t v;
    if (!LireNombre(nom.substr(1), v) || !EstValeurScalaire(v)) return false;
    caractere = v;
    return true;
  }
  auto it = FDictParNom.find(String(nom));
  if (it == FDictParNom.end()) return false;
  caractere = it->second->Caractere();
  return true;
}

RefPtr<IEntiteSgml> TEntitesSgml::ChercherEntiteParCaractere(uint32_t caractere) const {
  // The table is const but its entities are shared by reference counting, so the constness is
  // removed to hand out a counted reference.
  if (const TEntiteSgml* e = TrouverParCaractere(caractere)) return RefPtr<IEntiteSgml>(const_cast<TEntiteSgml*>(e));
  // An unregistered character gets a temporary entity that is not added to the table, so lookups
  // leave the dictionaries unchanged.
  return New<TEntiteSgml>(caractere);
}

// Goes from name to character and then to entity, so "#233" on the HTML table returns the same
// entity as "eacute". The output is assigned only on success.
bool TEntitesSgml::TryChercherEntiteParNom(StringView nom, RefPtr<IEntiteSgml>& entite) const {
  uint32_t c;
  if (!TrouverCaractereParNom(nom, c)) return false;
  entite = ChercherEntiteParCaractere(c);
  return true;
}

RefPtr<IEntiteSgml> TEntitesSgml::ChercherEntiteParNom(StringView nom) const {
  RefPtr<IEntiteSgml> e;
  if (!TryChercherEntiteParNom(nom, e)) throw Exception(SEntiteInconnue, nom);
  return e;
}

TEntitesXml::TEntitesXml() { Enregistrer(39, u"apos"); }

TEntitesHtml::TEntitesHtml() {
  // The position in the array gives the character: "eacute" is at index 73, hence 160 + 73 = 233.
  // Inserting or removing a name would shift all those after it.
  for (uint32_t i = 0; i < 96; ++i) Enregistrer(160 + i, kLatin1[i]);
  for (const EntiteNommee& e : kSymbolesEtSpeciaux) Enregistrer(e.caractere, e.nom);
}

// The lock covers the creation, not the use of the returned reference, which remains valid only
// until Finaliser runs.
TEntitesHtml& TEntitesHtmlParDefaut::Instance() {
  // Guarded although the first call is expected in the main thread: a first
  // use from a mail thread must not build two tables.
  std::lock_guard lock(gMutexTableHtml);
  if (!gTableHtml) {
    gTableHtml = std::make_unique<TEntitesHtml>();
    // Registered each time a table is built, so that Finaliser is called only if there is
    // something to release.
    TClasseFinalisable::Recenser<TEntitesHtmlParDefaut>(cfFinalisationPrecoce);
  }
  return *gTableHtml;
}

void TEntitesHtmlParDefaut::Finaliser() {
  // The table is moved out under the lock and destroyed when this local ends, after the lock is
  // released, so its destructor does not run with the mutex held.
  std::unique_ptr<TEntitesHtml> table;
  {
    std::lock_guard lock(gMutexTableHtml);
    table = std::move(gTableHtml);
  }
}

TEntitesHtml& EntitesHtmlParDefaut() { return TEntitesHtmlParDefaut::Instance(); }

// ---- Text functions ---------------------------------------------------------------------

String EncoderEntitesNonRepresentables(StringView texte, const TEncoding* encodage, const TEntitesSgml& table) {
  String t(texte);
  // Each pass finds the first character that the encoding changes and replaces all its
  // occurrences, until a round trip changes nothing. With ASCII and the HTML table, "é€" becomes
  // "&eacute;€", then "&eacute;&euro;". Best fits count as changes too, so "é" is not silently
  // reduced to "e". An "&" already in the text is not escaped.
  for (;;) {
    String converti = ConvertirParEncodage(t, encodage);
    if (converti == t) return t;
    // Compared by code point because a character outside the first plane may come back as two
    // question marks; by units, only half of it would be identified.
    std::vector<uint32_t> a = EnUcs4(t), b = EnUcs4(converti);
    size_t n = std::min(a.size(), b.size()), i = 0;
    while (i < n && a[i] == b[i]) ++i;
    // The common part is identical and only the lengths differ, so there is no character to blame
    // and replace.
    if (i == n) throw Exception(SErreurConversionUcs4);
    uint32_t c = a[i];
    const TEntiteSgml* connue = table.TrouverParCaractere(c);
    String reference = connue ? connue->Entite() : u"&#" + UIntToStr(c) + u";";
    // Replaced by code point, so that a lone surrogate never splits a pair.
    String remplace;
    remplace.reserve(t.size() + reference.size());
    for (uint32_t x : a) {
      if (x == c) remplace += reference;
      else if (x < 0x10000) remplace += static_cast<char16_t>(x);
      else remplace += TexteCaractere(x);
    }
    if (remplace == t) throw Exception(SErreurConversionUcs4);  // the encoding cannot even hold the reference
    t = std::move(remplace);
  }
}

// Works on single characters in one pass, so the "&" of an inserted reference is not escaped
// again. Quotes are escaped only on request, as attribute values need; apostrophes are copied.
String EchapperXml(StringView texte, bool guillemets) {
  String r;
  r.reserve(texte.size() + texte.size() / 8);
  for (char16_t c : texte) {
    switch (c) {
      case u'&': r += u"&amp;"; break;
      case u'<': r += u"&lt;"; break;
      case u'>': r += u"&gt;"; break;
      case u'"':
        if (guillemets) r += u"&quot;";
        else r += c;
        break;
      default: r += c;
    }
  }
  return r;
}

String DesechapperXml(StringView texte, bool guillemets) {
  String r(texte);
  if (guillemets) r = RemplacerTout(r, u"&quot;", u"\"");
  r = RemplacerTout(r, u"&gt;", u">");
  r = RemplacerTout(r, u"&lt;", u"<");
  // The ampersand must come last: "&amp;lt;" has to give "&lt;", whereas decoding it first would
  // go on to produce "<".
  return RemplacerTout(r, u"&amp;", u"&");
}

String DecoderEntites(StringView texte, const TEntitesSgml& table, bool seulementNonAscii) {
  // One pass from left to right. Every "&" opens a reference that its next ";"
  // closes, and a known name never holds "&" or ";", so references never
  // overlap and a decoded character is never read again: "&amp;lt;" gives
  // "&lt;", as decoding the ampersand last would.
  size_t p = texte.find(u'&');
  if (p == StringView::npos) return String(texte);
  // Remembers the names already resolved in this call, so that a repeated reference skips the
  // table or the number parsing.
  std::unordered_map<String, uint32_t> connus;
  connus.reserve(10);
  String r;
  r.reserve(texte.size());
  // Start of the source text not yet copied to the result; it moves only when a reference is
  // really replaced.
  size_t copie = 0;
  while (p != StringView::npos) {
    size_t fin = texte.find(u';', p + 1);
    // A bare "&" is therefore an error as soon as no ";" follows it anywhere in the text.
    if (fin == StringView::npos) throw Exception(SEntiteNonTerminee, texte);
    StringView nom = texte.substr(p + 1, fin - p - 1);
    uint32_t c;
    auto it = connus.find(String(nom));
    if (it != connus.end()) {
      c = it->second;
    } else {
      if (!table.TrouverCaractereParNom(nom, c)) throw Exception(SEntiteInconnue, nom);
      connus.emplace(String(nom), c);
    }
    // When only non-ASCII characters are wanted, an ASCII reference stays as written and is copied
    // later with the surrounding text: "&lt;&eacute;" gives "&lt;é". This keeps markup escapes
    // intact, but the name must still be known.
    if (!seulementNonAscii || c > 127) {
      r.append(texte.substr(copie, p - copie));
      r += TexteCaractere(c);
      copie = fin + 1;
    }
    p = texte.find(u'&', fin + 1);
  }
  r.append(texte.substr(copie));
  return r;
}

// Only the pair CR LF counts as a line end; a lone LF passes unchanged. The original line end is
// kept after the tag.
String FinsDeLigneEnHtml(StringView texte) { return RemplacerTout(texte, u"\r\n", u"<br>\r\n"); }

// Escaping comes first; in the other order the "<br>" tags would themselves be escaped and shown
// as text.
String TexteEnHtml(StringView texte) { return FinsDeLigneEnHtml(EchapperXml(texte, false)); }
