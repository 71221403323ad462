/*
 * Turns a word list's bytes into lines and back. LireLignesDictionnaire decides the encoding,
 * decodes to UTF-16, lets CouperLignes cut the text and reports the encoding in AEncodage. Passing
 * that value to EcrireLignesDictionnaire writes the lines in the same encoding, though with CR LF
 * whatever the ends were. The helpers share no state besides the constant table, which serves both
 * directions of Windows-1252.
 */
#include "controls/spelling/FichierDictionnaire.h"

namespace {

// Windows-1252's characters 0x80 to 0x9F (0: undefined, kept as the byte).
constexpr char16_t kCp1252Haut[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Each lead byte gives the number of continuation bytes and the first bits of the code point; each
// continuation byte adds six. E2 82 AC: 2, then 0x82, then 0x20AC. Empty input is valid.
bool Utf8Valide(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    int suite = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      suite = 1;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      suite = 2;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      suite = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    // A sequence cut off by the end of the bytes is invalid; this also keeps the reads below
    // within bounds.
    if (i + static_cast<size_t>(suite) >= s.size()) return false;
    for (int k = 1; k <= suite; ++k) {
      const auto d = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // No overlong forms, surrogates or code points past U+10FFFF.
    if ((suite == 2 && cp < 0x800) || (suite == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += static_cast<size_t>(suite) + 1;
  }
  return true;
}

String DepuisCp1252(std::string_view s) {
  String r;
  r.reserve(s.size());
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    // An undefined byte such as 0x81 becomes U+0081, which VersCp1252 turns back into 0x81.
    r += (c >= 0x80 && c <= 0x9F && kCp1252Haut[c - 0x80]) ? kCp1252Haut[c - 0x80] : static_cast<char16_t>(c);
  }
  return r;
}

std::string VersCp1252(StringView s) {
  std::string r;
  r.reserve(s.size());
  for (char16_t c : s) {
    // The last test is reached only from 0x80 on, so the table index cannot be negative.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF) || (c <= 0x9F && kCp1252Haut[c - 0x80] == 0)) {
      r += static_cast<char>(c);
      continue;
    }
    // Stays '?' for a character Windows-1252 lacks; a surrogate pair gives two. U+20AC is found at
    // k = 0 and gives 0x80.
    char octet = '?';
    for (int k = 0; k < 32; ++k)
      if (kCp1252Haut[k] == c) octet = static_cast<char>(0x80 + k);
    r += octet;
  }
  return r;
}

String DepuisUtf16(std::string_view s, bool grandBout) {
  String r;
  r.reserve(s.size() / 2);
  // An odd last byte is dropped. Little endian 41 00 gives 0x0041.
  for (size_t i = 0; i + 1 < s.size(); i += 2) {
    const auto a = static_cast<unsigned char>(s[i]), b = static_cast<unsigned char>(s[i + 1]);
    r += static_cast<char16_t>(grandBout ? (a << 8) | b : (b << 8) | a);
  }
  return r;
}

std::vector<String> CouperLignes(StringView texte) {
  std::vector<String> lignes;
  String ligne;
  for (size_t i = 0; i < texte.size(); ++i) {
    const char16_t c = texte[i];
    if (c == u'\r' || c == u'\n') {
      lignes.push_back(std::move(ligne));
      // A moved-from string has no specified content, so it is cleared before reuse.
      ligne.clear();
      // CR LF counts as one end; without this skip it would add an empty line after each word.
      if (c == u'\r' && i + 1 < texte.size() && texte[i + 1] == u'\n') ++i;
    } else {
      ligne += c;
    }
  }
  if (!ligne.empty()) lignes.push_back(std::move(ligne));
  return lignes;
}

}  // namespace

std::vector<String> LireLignesDictionnaire(std::string_view AOctets, TypeEncodageDic& AEncodage) {
  if (AOctets.size() >= 3 && AOctets.substr(0, 3) == "\xEF\xBB\xBF") {
    AEncodage = edUtf8Bom;
    const std::string_view corps = AOctets.substr(3);
    // The signature fixes the encoding reported even when the body is not valid UTF-8 and is read
    // as Windows-1252.
    return CouperLignes(Utf8Valide(corps) ? FromUtf8(corps) : DepuisCp1252(corps));
  }
  if (AOctets.size() >= 2 && AOctets.substr(0, 2) == "\xFF\xFE") {
    AEncodage = edUtf16LE;
    return CouperLignes(DepuisUtf16(AOctets.substr(2), false));
  }
  if (AOctets.size() >= 2 && AOctets.substr(0, 2) == "\xFE\xFF") {
    AEncodage = edUtf16BE;
    return CouperLignes(DepuisUtf16(AOctets.substr(2), true));
  }
  // Plain ASCII ends here too and is reported as edUtf8, so an accented word added later is
  // written in UTF-8.
  if (Utf8Valide(AOctets)) {
    AEncodage = edUtf8;
    return CouperLignes(FromUtf8(AOctets));
  }
  AEncodage = edAnsi;
  return CouperLignes(DepuisCp1252(AOctets));
}

std::string EcrireLignesDictionnaire(const std::vector<String>& ALignes, TypeEncodageDic AEncodage) {
  String texte;
  for (const String& ligne : ALignes) {
    texte += ligne;
    texte += u"\r\n";
  }
  std::string octets;
  switch (AEncodage) {
    case edUtf8Bom: octets = "\xEF\xBB\xBF" + ToUtf8(texte); break;
    case edUtf16LE:
    case edUtf16BE:
      octets = AEncodage == edUtf16LE ? "\xFF\xFE" : "\xFE\xFF";
      for (char16_t c : texte) {
        const char haut = static_cast<char>(c >> 8), bas = static_cast<char>(c & 0xFF);
        octets += AEncodage == edUtf16LE ? bas : haut;
        octets += AEncodage == edUtf16LE ? haut : bas;
      }
      break;
    case edAnsi: octets = VersCp1252(texte); break;
    default: octets = ToUtf8(texte); break;
  }
  return octets;
}

