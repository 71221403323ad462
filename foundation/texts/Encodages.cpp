/*
 * Turns UTF-16 text into bytes and back through one class per family of encodings: single-byte
 * pages, UTF-8, UTF-16 and UTF-7. NewEncoding is the one place where a code page number selects a
 * class; Standard keeps one shared object per usual page, while GetEncoding hands a fresh one to
 * its caller. The file name functions build on this by passing the text through ASCII and then
 * filtering what comes out.
 */
#include "foundation/texts/Encodages.h"

#include <array>
#include <memory>

#include "foundation/texts/Chaine.h"
#include "platform/core/Exception.h"
#include "platform/locale/Locale.h"

NV_RESOURCESTRING(SPageCodeNonSupportee, u"La page de codes %d n'est pas prise en charge.");

namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// ---- Single-byte code pages --------------------------------------------------

// Characters with no decomposition whose best fit is still a plain letter or
// sign, as the platform's best-fit tables give them.
struct BestFit {
  char16_t from;
  char16_t to;
};
// Encode reads this table last, after the page itself and the base letter have both failed. Every
// target is below 0x80, so Find accepts it on any page.
constexpr BestFit kBestFits[] = {
    {u'\u00A0', u' '}, {u'\u00D8', u'O'}, {u'\u00F8', u'o'}, {u'\u0110', u'D'}, {u'\u0111', u'd'},
    {u'\u0126', u'H'}, {u'\u0127', u'h'}, {u'\u0131', u'i'}, {u'\u0141', u'L'}, {u'\u0142', u'l'},
    {u'\u0166', u'T'}, {u'\u0167', u't'}, {u'\u0180', u'b'}, {u'\u0192', u'f'}, {u'\u02C6', u'^'},
    {u'\u02DC', u'~'}, {u'\u2002', u' '}, {u'\u2003', u' '}, {u'\u2009', u' '}, {u'\u2010', u'-'},
    {u'\u2011', u'-'}, {u'\u2013', u'-'}, {u'\u2014', u'-'}, {u'\u2018', u'\''}, {u'\u2019', u'\''},
    {u'\u201A', u','}, {u'\u201B', u'\''}, {u'\u201C', u'"'}, {u'\u201D', u'"'}, {u'\u201E', u'"'},
    {u'\u2032', u'\''}, {u'\u2039', u'<'}, {u'\u203A', u'>'}, {u'\u2212', u'-'}, {u'\u2215', u'/'},
    {u'\u2216', u'\\'}, {u'\u2223', u'|'}, {u'\u2236', u':'}, {u'\u223C', u'~'}, {u'\u3000', u' '},
};

// A page is one table from byte to character: decoding indexes it, encoding searches it backwards,
// so the two directions cannot disagree.
class TEncodingPageCode : public TEncoding {
 public:
  // `high`: the characters of bytes 0x80..0xFF (0 for a byte the page lacks).
  TEncodingPageCode(uint32_t codePage, String name, const std::array<char16_t, 128>* high, bool sevenBits)
      : codePage_(codePage), name_(std::move(name)) {
    for (int b = 0; b < 128; ++b) toChar_[b] = static_cast<char16_t>(b);
    // A seven-bit page decodes the upper half to U+FFFD. Without a table each byte is its own code
    // point, which is exactly ISO-8859-1.
    for (int b = 128; b < 256; ++b)
      toChar_[b] = sevenBits ? u'\uFFFD' : (high ? (*high)[b - 128] : static_cast<char16_t>(b));
  }

  TBytes GetBytes(StringView s) const override {
    TBytes out;
    out.reserve(s.size());
    // One byte comes out per UTF-16 unit, so the length is kept and a surrogate pair becomes two
    // question marks.
    for (char16_t c : s) out.push_back(Encode(c));
    return out;
  }

  String GetString(const uint8_t* bytes, size_t count) const override {
    String out(count, u'\0');
    for (size_t i = 0; i < count; ++i) out[i] = toChar_[bytes[i]];
    return out;
  }

  uint32_t CodePage() const override { return codePage_; }
  String EncodingName() const override { return name_; }

 private:
  bool Find(char16_t c, uint8_t& byte) const {
    if (c < 0x80) { byte = static_cast<uint8_t>(c); return true; }
    // U+FFFD is refused because it marks undecodable bytes in the table; otherwise ASCII would
    // encode it as 0x80. Under Windows-1252, U+2019 is found at 0x92.
    for (int b = 128; b < 256; ++b)
      if (toChar_[b] == c && c != u'\uFFFD') { byte = static_cast<uint8_t>(b); return true; }
    return false;
  }

  // Tries from the most to the least faithful: the exact character, its base letter, the best-fit
  // table, then "?".
  uint8_t Encode(char16_t c) const {
    uint8_t b;
    if (Find(c, b)) return b;
    // Each half of a pair arrives here alone and has no meaning by itself, so no decomposition is
    // attempted.
    if (IsHighSurrogate(c) || IsLowSurrogate(c)) return '?';
    // The base letter of a decomposable character ("é" -> "e").
    String base = RemoveDiacritics(StringView(&c, 1));
    // Only a single, different character that the page holds is accepted, since Encode must return
    // exactly one byte.
    if (base.size() == 1 && base[0] != c && Find(base[0], b)) return b;
    for (const BestFit& f : kBestFits)
      if (f.from == c) return Find(f.to, b) ? b : '?';
    return '?';
  }

  uint32_t codePage_;
  String name_;
  std::array<char16_t, 256> toChar_{};
};

// Windows-1252: ISO-8859-1 with printable characters in 0x80..0x9F. The five
// bytes that the page leaves free map to the C1 controls of the same value, as
// the platform does, so that every byte survives a round trip.
constexpr std::array<char16_t, 128> k1252High = [] {
  std::array<char16_t, 128> t{};
  constexpr char16_t c1[32] = {u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020',
                               u'\u2021', u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D',
                               u'\u017D', u'\u008F', u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D',
                               u'\u2022', u'\u2013', u'\u2014', u'\u02DC', u'\u2122', u'\u0161', u'\u203A',
                               u'\u0153', u'\u009D', u'\u017E', u'\u0178'};
  for (int i = 0; i < 32; ++i) t[i] = c1[i];
  // From 0xA0 upwards the page agrees with ISO-8859-1, so byte and code point are equal.
  for (int i = 32; i < 128; ++i) t[i] = static_cast<char16_t>(0x80 + i);
  return t;
}();

// ---- UTF-8 and UTF-16 ----------------------------------------------------------

class TEncodingUTF8 : public TEncoding {
 public:
  TBytes GetBytes(StringView s) const override {
    std::string u = ToUtf8(s);
    return TBytes(u.begin(), u.end());
  }
  String GetString(const uint8_t* bytes, size_t count) const override {
    return FromUtf8(std::string_view(reinterpret_cast<const char*>(bytes), count));
  }
  TBytes GetPreamble() const override { return {0xEF, 0xBB, 0xBF}; }
  uint32_t CodePage() const override { return 65001; }
  String EncodingName() const override { return u"Unicode (UTF-8)"; }
};

class TEncodingUTF16 : public TEncoding {
 public:
  explicit TEncodingUTF16(bool bigEndian) : bigEndian_(bigEndian) {}

  // Units are written one by one without pairing surrogates, so even a lone surrogate survives a
  // round trip. The byte-order mark is not added here; GetPreamble gives it separately.
  TBytes GetBytes(StringView s) const override {
    TBytes out;
    out.reserve(s.size() * 2);
    for (char16_t c : s) {
      uint8_t lo = static_cast<uint8_t>(c & 0xFF), hi = static_cast<uint8_t>(c >> 8);
      out.push_back(bigEndian_ ? hi : lo);
      out.push_back(bigEndian_ ? lo : hi);
    }
    return out;
  }
  String GetString(const uint8_t* bytes, size_t count) const override {
    String out;
    out.reserve(count / 2 + 1);
    // The test on i + 1 keeps the read of the second byte inside the buffer: 5 bytes give two
    // units, then U+FFFD for the fifth.
    for (size_t i = 0; i + 1 < count; i += 2)
      out += static_cast<char16_t>(bigEndian_ ? (bytes[i] << 8) | bytes[i + 1] : (bytes[i + 1] << 8) | bytes[i]);
    if (count % 2) out += u'\uFFFD';  // a lone last byte cannot make a code unit
    return out;
  }
  TBytes GetPreamble() const override {
    return bigEndian_ ? TBytes{0xFE, 0xFF} : TBytes{0xFF, 0xFE};
  }
  uint32_t CodePage() const override { return bigEndian_ ? 1201 : 1200; }
  String EncodingName() const override {
    return bigEndian_ ? u"Unicode (Big-Endian)" : u"Unicode";
  }

 private:
  bool bigEndian_;
};

// ---- UTF-7 (RFC 2152) ------------------------------------------------------------

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The result -1 is what ends a shifted run in the UTF-7 decoder.
int Base64Value(uint8_t b) {
  if (b >= 'A' && b <= 'Z') return b - 'A';
  if (b >= 'a' && b <= 'z') return b - 'a' + 26;
  if (b >= '0' && b <= '9') return b - '0' + 52;
  if (b == '+') return 62;
  if (b == '/') return 63;
  return -1;
}

// Set D of the RFC and the blanks go directly; everything else is shifted.
bool DirectUtf7(char16_t c) {
  // "+" is deliberately not direct, because it opens a shifted run; GetBytes writes it as "+-".
  if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) return true;
  switch (c) {
    case u'\'': case u'(': case u')': case u',': case u'-': case u'.': case u'/': case u':': case u'?':
    case u' ': case u'\t': case u'\r': case u'\n':
      return true;
    default:
      return false;
  }
}

class TEncodingUTF7 : public TEncoding {
 public:
  TBytes GetBytes(StringView s) const override {
    TBytes out;
    size_t i = 0;
    while (i < s.size()) {
      char16_t c = s[i];
      if (DirectUtf7(c)) { out.push_back(static_cast<uint8_t>(c)); ++i; continue; }
      if (c == u'+') { out.push_back('+'); out.push_back('-'); ++i; continue; }
      out.push_back('+');
      // Bit accumulator, refilled 16 bits at a time and drained by sixes. Fewer than 6 bits remain
      // between units, so the old bits pushed out of the 32 have already been written.
      uint32_t bits = 0;
      int nbits = 0;
      // A "+" also ends the run, so that the outer loop writes it in its own form: "é+" gives
      // "+AOk-+-".
      while (i < s.size() && !DirectUtf7(s[i]) && s[i] != u'+') {
        bits = (bits << 16) | s[i++];
        nbits += 16;
        while (nbits >= 6) { nbits -= 6; out.push_back(kBase64[(bits >> nbits) & 0x3F]); }
      }
      // The remaining bits are padded on the right with zeros to make a last digit. For "é"
      // (0x00E9) the groups are 0, 14 and 1001 padded to 36, hence "AOk".
      if (nbits > 0) out.push_back(kBase64[(bits << (6 - nbits)) & 0x3F]);
      out.push_back('-');  // always closed, so that a following '-' or letter reads back
    }
    return out;
  }

  // Bytes from 0x80 upwards do not belong to UTF-7 and each becomes U+FFFD. After a "+", base 64
  // digits are gathered until another byte, or the end, closes the run.
  String GetString(const uint8_t* bytes, size_t count) const override {
    String out;
    size_t i = 0;
    while (i < count) {
      uint8_t b = bytes[i];
      if (b != '+') { out += b < 0x80 ? static_cast<char16_t>(b) : u'\uFFFD'; ++i; continue; }
      ++i;
      if (i < count && bytes[i] == '-') { out += u'+'; ++i; continue; }
      uint32_t bits = 0;
      int nbits = 0;
      while (i < count && Base64Value(bytes[i]) >= 0) {
        bits = (bits << 6) | static_cast<uint32_t>(Base64Value(bytes[i++]));
        nbits += 6;
        // A unit is emitted as soon as 16 bits are there. In "+AOk-" the three digits carry 18
        // bits: one unit comes out and the 2 padding bits are dropped with the run.
        if (nbits >= 16) { nbits -= 16; out += static_cast<char16_t>((bits >> nbits) & 0xFFFF); }
      }
      if (i < count && bytes[i] == '-') ++i;  // the closing '-' is absorbed
    }
    return out;
  }

  uint32_t CodePage() const override { return 65000; }
  String EncodingName() const override { return u"Unicode (UTF-7)"; }
};

// Returns null for an unknown page and leaves the error to the caller. Each call makes a new
// object, even for a page that Standard also shares.
std::unique_ptr<TEncoding> NewEncoding(uint32_t codePage) {
  switch (codePage) {
    case 20127: return std::make_unique<TEncodingPageCode>(20127, u"US-ASCII", nullptr, true);
    case 1252: return std::make_unique<TEncodingPageCode>(1252, u"Europe de l'Ouest (Windows)", &k1252High, false);
    case 28591: return std::make_unique<TEncodingPageCode>(28591, u"Europe de l'Ouest (ISO)", nullptr, false);
    case 65000: return std::make_unique<TEncodingUTF7>();
    case 65001: return std::make_unique<TEncodingUTF8>();
    case 1200: return std::make_unique<TEncodingUTF16>(false);
    case 1201: return std::make_unique<TEncodingUTF16>(true);
    default: return nullptr;
  }
}

// The standard encodings live as long as the process (function statics:
// created on first use, thread-safe).
TEncoding* Standard(uint32_t codePage) {
  // Each case has its own static, so an encoding is built only when its page is first asked for.
  // The default case stands for 1201, so callers must pass no other unlisted page.
  switch (codePage) {
    case 20127: { static const std::unique_ptr<TEncoding> e = NewEncoding(20127); return e.get(); }
    case 1252: { static const std::unique_ptr<TEncoding> e = NewEncoding(1252); return e.get(); }
    case 65000: { static const std::unique_ptr<TEncoding> e = NewEncoding(65000); return e.get(); }
    case 65001: { static const std::unique_ptr<TEncoding> e = NewEncoding(65001); return e.get(); }
    case 1200: { static const std::unique_ptr<TEncoding> e = NewEncoding(1200); return e.get(); }
    default: { static const std::unique_ptr<TEncoding> e = NewEncoding(1201); return e.get(); }
  }
}

// ---- File names ------------------------------------------------------------------

bool InterditDansNomFichier(char16_t c) {
  switch (c) {
    case u'?': case u'*': case u',': case u'"': case u'~': case u'/': case u'\\': case u'<': case u'>':
    case u':': case u'|':
      return true;
    default:
      // Control characters are refused by the file systems too.
      return c < 0x20 || c == 0x7F;
  }
}

String FaireNomFichier(StringView text, bool remplacerEspaces) {
  // Ligatures are expanded first, while they are still recognisable; after the conversion to ASCII
  // they could already have become "?".
  String ascii = ConvertirParEncodage(DevelopperLigatures(text), TEncoding::ASCII());
  String out;
  out.reserve(ascii.size());
  for (char16_t c : ascii) {
    // The "?" left by an unrepresentable character is forbidden and so disappears: "Prix : 5 €"
    // gives "Prix__5_" with spaces replaced. A text made only of such characters gives an empty
    // name.
    if (remplacerEspaces && c == u' ') out += u'_';
    else if (!InterditDansNomFichier(c)) out += c;
  }
  return out;
}

}  // namespace

TEncoding* TEncoding::ASCII() { return Standard(20127); }
TEncoding* TEncoding::ANSI() { return Standard(1252); }
TEncoding* TEncoding::UTF7() { return Standard(65000); }
TEncoding* TEncoding::UTF8() { return Standard(65001); }
TEncoding* TEncoding::Unicode() { return Standard(1200); }
TEncoding* TEncoding::BigEndianUnicode() { return Standard(1201); }
TEncoding* TEncoding::Default() { return ANSI(); }

// Compares addresses, not code pages: an object from GetEncoding(1252) is not standard, and its
// owner must free it. Default() needs no test of its own because it returns the ANSI object.
bool TEncoding::IsStandardEncoding(const TEncoding* e) {
  return e != nullptr && (e == ASCII() || e == ANSI() || e == UTF7() || e == UTF8() || e == Unicode() ||
                          e == BigEndianUnicode());
}

TEncoding* TEncoding::GetEncoding(uint32_t codePage) {
  std::unique_ptr<TEncoding> e = NewEncoding(codePage);
  if (!e) throw ENotSupportedException(SPageCodeNonSupportee, codePage);
  // Ownership passes to the caller as a raw pointer; nothing here keeps track of it.
  return e.release();
}

String ConvertirParEncodage(StringView text, const TEncoding* encoding) {
  // The encoding is used without a test, so it must not be null. A result equal to the text means
  // that the encoding holds all of it.
  return encoding->GetString(encoding->GetBytes(text));
}

String NomFichierSansEspaces(StringView text) { return FaireNomFichier(text, true); }

String NettoyerNomFichier(StringView text) { return FaireNomFichier(text, false); }
