/*
 * Converts text between UTF-16 and UTF-8, widens Latin-1, writes integers in decimal and
 * hexadecimal, and compares, changes case and trims. Malformed input does not stop a conversion:
 * U+FFFD takes the place of what cannot be decoded. Case work touches only the letters a to z, so
 * accented letters stay as they are. The functions share no state.
 */
#include "platform/core/Strings.h"

namespace {

bool EstTete(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool EstQueue(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Expects a code point of 0x80 or more, as the caller writes ASCII itself. The last byte has the
// same form at each length, so it is written once at the end: U+00E9 gives C3 A9.
char* EcrireUtf8(char* o, char32_t cp) {
  if (cp < 0x800) {
    *o++ = static_cast<char>(0xC0 | (cp >> 6));
  } else if (cp < 0x10000) {
    *o++ = static_cast<char>(0xE0 | (cp >> 12));
    *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  } else {
    *o++ = static_cast<char>(0xF0 | (cp >> 18));
    *o++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  }
  *o++ = static_cast<char>(0x80 | (cp & 0x3F));
  return o;
}

}  // namespace

// Both conversions size their result first and write it in place: a text of a
// megabyte crosses them at every call that carries it, and a check of the
// capacity at each character cost more than the conversion itself.
std::string ToUtf8(StringView s) {
  const char16_t* p = s.data();
  const size_t n = s.size();
  size_t taille = 0;
  for (size_t i = 0; i < n; ++i) {
    const char16_t c = p[i];
    if (c < 0x80) {
      taille += 1;
    } else if (c < 0x800) {
      taille += 2;
    } else if (EstTete(c) && i + 1 < n && EstQueue(p[i + 1])) {
      taille += 4;
      ++i;
    } else {
      taille += 3;  // a lone surrogate becomes U+FFFD, 3 bytes too
    }
  }
  std::string out(taille, '\0');
  char* o = out.data();
  // This pass must class each unit just as the sizing pass did, since it writes without checking
  // the room left.
  for (size_t i = 0; i < n; ++i) {
    char32_t c = p[i];
    if (c < 0x80) {
      *o++ = static_cast<char>(c);
      continue;
    }
    if (EstTete(p[i]) && i + 1 < n && EstQueue(p[i + 1])) {
      // Each half carries 10 bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (p[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    o = EcrireUtf8(o, c);
  }
  return out;
}

String FromUtf8(std::string_view s) {
  // Never more UTF-16 units than bytes: each sequence, whole or refused,
  // gives at most as many units as it has bytes.
  String out(s.size(), u'\0');
  char16_t* const debutSortie = out.data();
  char16_t* o = debutSortie;
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char b = p[i];
    if (b < 0x80) {
      *o++ = b;
      ++i;
      continue;
    }
    int extra;
    char32_t cp;
    // The smallest code point that needs this length; an overlong form such as C0 80, which
    // decodes to 0, falls below it and is refused.
    char32_t min;
    if ((b & 0xE0) == 0xC0) { extra = 1; cp = b & 0x1F; min = 0x80; }
    else if ((b & 0xF0) == 0xE0) { extra = 2; cp = b & 0x0F; min = 0x800; }
    else if ((b & 0xF8) == 0xF0) { extra = 3; cp = b & 0x07; min = 0x10000; }
    else { *o++ = u'\uFFFD'; ++i; continue; }
    size_t j = i + 1;
    bool ok = true;
    for (int k = 0; k < extra; ++k, ++j) {
      if (j >= n || (p[j] & 0xC0) != 0x80) { ok = false; break; }
      cp = (cp << 6) | (p[j] & 0x3F);
    }
    if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      *o++ = u'\uFFFD';
      // A broken sequence skips only its lead byte, so what follows is read afresh: C3 41 gives
      // U+FFFD, then "A". A complete but forbidden one is skipped whole.
      i = ok ? j : i + 1;
      continue;
    }
    if (cp < 0x10000) {
      *o++ = static_cast<char16_t>(cp);
    } else {
      cp -= 0x10000;
      *o++ = static_cast<char16_t>(0xD800 + (cp >> 10));
      *o++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
    i = j;
  }
  const auto taille = static_cast<size_t>(o - debutSortie);
  out.resize(taille);
  // A text mostly of multi-byte characters leaves much unused room: given back.
  if (taille < out.capacity() / 2) out.shrink_to_fit();
  return out;
}

String FromLatin1(std::string_view s) {
  String out(s.size(), u'\0');
  // Without the unsigned cast, a signed char E9 would widen to U+FFE9 instead of U+00E9.
  for (size_t i = 0; i < s.size(); ++i) out[i] = static_cast<unsigned char>(s[i]);
  return out;
}

String IntToStr(int64_t v) {
  // Negated as unsigned, so the lowest value does not overflow.
  uint64_t u = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  String s = UIntToStr(u);
  return v < 0 ? u"-" + s : s;
}

String UIntToStr(uint64_t v) {
  char16_t buf[24];
  int n = 0;
  // Digits come out last first and are reversed below. The loop runs at least once, so 0 gives
  // "0"; 64 bits need at most 20 digits.
  do { buf[n++] = static_cast<char16_t>(u'0' + v % 10); v /= 10; } while (v);
  String s;
  while (n) s += buf[--n];
  return s;
}

String IntToHex(uint64_t v, int digits) {
  static const char16_t kHex[] = u"0123456789ABCDEF";
  String s;
  do { s.insert(s.begin(), kHex[v & 15]); v >>= 4; } while (v);
  // `digits` is a minimum: 0x1F with 4 gives "001F", and a longer value is not cut.
  if (static_cast<int>(s.size()) < digits) s.insert(0, digits - s.size(), u'0');
  return s;
}

String UpperCase(StringView s) {
  String r(s);
  for (auto& c : r) if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  return r;
}

String LowerCase(StringView s) {
  String r(s);
  for (auto& c : r) if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return r;
}

bool SameText(StringView a, StringView b) {
  // Folding keeps the length, so texts of different lengths cannot match.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'a' && x <= u'z') x = static_cast<char16_t>(x - 32);
    if (y >= u'a' && y <= u'z') y = static_cast<char16_t>(y - 32);
    if (x != y) return false;
  }
  return true;
}

String Trim(StringView s) {
  // Control characters count as blanks, like the space. In a text of blanks alone the two ends
  // meet and the result is empty.
  size_t debut = 0, fin = s.size();
  while (debut < fin && s[debut] <= u' ') ++debut;
  while (fin > debut && s[fin - 1] <= u' ') --fin;
  return String(s.substr(debut, fin - debut));
}
