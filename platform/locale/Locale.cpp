/*
 * Compares, cases and folds text and names days and months through ICU, under one locale shared by
 * the process. SetCurrentLocale stores the tag and raises a generation number; each thread keeps
 * its own ICU objects and drops them when it sees that its number is behind, so the lock is taken
 * only to read or change the tag. Sort keys carry the generation they were made in, which lets a
 * comparison notice an outdated key and go back to the texts. The invariant casing, identifier,
 * diacritics and folding functions do not depend on the current locale.
 */
#include "platform/locale/Locale.h"

#include "platform/locale/CleCollation.h"

#include <unicode/coll.h>
#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/uloc.h>
#include <unicode/unistr.h>

#include <atomic>
#include <memory>
#include <mutex>

#include "platform/core/Exception.h"

namespace {

// The platform's "invalid flags" code (ERROR_INVALID_FLAGS), answered by FoldString.

NV_RESOURCESTRING(SLocaleInvalide, u"Nom de langue invalide : \"%0:s\"");

// The current locale, shared; each thread compares the generation with the one
// its cached ICU objects were built for.
std::mutex gLocaleMutex;
// Read and written only under gLocaleMutex.
std::string gLocaleTag = "fr-FR";
// Starts at 1 while a thread's cache starts at 0, so the first call in each thread always loads
// the locale.
std::atomic<unsigned> gGeneration{1};

// One per thread, hence used without a lock. A null pointer means the object has not been built
// yet for `locale`; CollatorFor and SymbolsFor build it on first need.
struct ThreadLocaleCache {
  unsigned generation = 0;
  icu::Locale locale;
  std::unique_ptr<icu::Collator> exact;
  std::unique_ptr<icu::Collator> ignoringCase;
  std::unique_ptr<icu::DateFormatSymbols> symbols;
};

// The reference belongs to the calling thread. A later call may destroy the collators and symbols
// after a locale change, so references to them must not be kept across calls.
ThreadLocaleCache& Cache() {
  thread_local ThreadLocaleCache cache;
  unsigned g = gGeneration.load(std::memory_order_acquire);
  if (cache.generation != g) {
    std::string tag;
    {
      std::lock_guard lock(gLocaleMutex);
      tag = gLocaleTag;
      // Read again under the lock, where SetCurrentLocale also raises it, so that the tag and the
      // number stored in the cache belong together even if the locale changed since the first
      // read.
      g = gGeneration.load(std::memory_order_relaxed);
    }
    UErrorCode st = U_ZERO_ERROR;
    cache.locale = icu::Locale::forLanguageTag(tag, st);
    if (U_FAILURE(st)) cache.locale = icu::Locale("fr", "FR");
    cache.exact.reset();
    cache.ignoringCase.reset();
    cache.symbols.reset();
    cache.generation = g;
  }
  return cache;
}

// The strength is part of a collator's state, so each case mode has its own object rather than one
// being switched at every call. A locale that ICU cannot serve falls back to the root collation.
icu::Collator& CollatorFor(ThreadLocaleCache& c, bool ignoreCase) {
  std::unique_ptr<icu::Collator>& slot = ignoreCase ? c.ignoringCase : c.exact;
  if (!slot) {
    UErrorCode st = U_ZERO_ERROR;
    slot.reset(icu::Collator::createInstance(c.locale, st));
    if (U_FAILURE(st) || !slot) {
      st = U_ZERO_ERROR;
      slot.reset(icu::Collator::createInstance(icu::Locale::getRoot(), st));
    }
    // Secondary strength: base letters and accents count, case does not.
    slot->setStrength(ignoreCase ? icu::Collator::SECONDARY : icu::Collator::TERTIARY);
  }
  // Ignoring case, "été" equals "ÉTÉ" but still differs from "ete"; the exact collator tells all
  // three apart.
  return *slot;
}

icu::DateFormatSymbols& SymbolsFor(ThreadLocaleCache& c) {
  if (!c.symbols) {
    UErrorCode st = U_ZERO_ERROR;
    c.symbols = std::make_unique<icu::DateFormatSymbols>(c.locale, st);
    if (U_FAILURE(st)) {
      st = U_ZERO_ERROR;
      c.symbols = std::make_unique<icu::DateFormatSymbols>(icu::Locale::getRoot(), st);
    }
  }
  return *c.symbols;
}

icu::UnicodeString ToIcu(StringView s) {
  return icu::UnicodeString(s.data(), static_cast<int32_t>(s.size()));
}

String FromIcu(const icu::UnicodeString& u) {
  return String(u.getBuffer(), static_cast<size_t>(u.length()));
}

// Code points above U+FFFF need a surrogate pair: U+1F600 is written as D83D DE00.
void AppendCodePoint(String& out, UChar32 cp) {
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
  } else {
    out += static_cast<char16_t>(U16_LEAD(cp));
    out += static_cast<char16_t>(U16_TRAIL(cp));
  }
}

// Latin ligatures and the presentation-form ligatures of the Latin script.
struct Ligature {
  char16_t ch;
  const char16_t* letters;
};
// Each source character is a single UTF-16 unit, which is what allows ExpandLigatures to compare
// unit by unit without decoding surrogates.
constexpr Ligature kLigatures[] = {
    {u'\u00C6', u"AE"}, {u'\u00E6', u"ae"}, {u'\u0152', u"OE"}, {u'\u0153', u"oe"}, {u'\u00DF', u"ss"},
    {u'\u0132', u"IJ"}, {u'\u0133', u"ij"}, {u'\u01C4', u"D\u017D"}, {u'\u01C5', u"D\u017E"},
    {u'\u01C6', u"d\u017E"}, {u'\u01C7', u"LJ"}, {u'\u01C8', u"Lj"}, {u'\u01C9', u"lj"}, {u'\u01CA', u"NJ"},
    {u'\u01CB', u"Nj"}, {u'\u01CC', u"nj"}, {u'\u01F1', u"DZ"}, {u'\u01F2', u"Dz"}, {u'\u01F3', u"dz"},
    {u'\u01E2', u"\u0100E"}, {u'\u01E3', u"\u0101e"}, {u'\u01FC', u"\u00C1E"}, {u'\u01FD', u"\u00E1e"},
    {u'\uFB00', u"ff"}, {u'\uFB01', u"fi"}, {u'\uFB02', u"fl"}, {u'\uFB03', u"ffi"}, {u'\uFB04', u"ffl"},
    {u'\uFB05', u"st"}, {u'\uFB06', u"st"},
};

// The result can be longer than the source, "Œuvre" (5 units) giving "OEuvre" (6), so the reserved
// size is only a starting point.
String ExpandLigatures(StringView s) {
  String out;
  out.reserve(s.size());
  for (char16_t c : s) {
    const Ligature* hit = nullptr;
    for (const Ligature& l : kLigatures)
      if (l.ch == c) { hit = &l; break; }
    if (hit) out += hit->letters;
    else out += c;
  }
  return out;
}

// The compatibility zones (CJK compatibility, half- and full-width forms, small
// forms...) mapped to their ordinary characters by compatibility decomposition.
bool InCompatibilityZone(UChar32 cp) {
  return (cp >= 0x3000 && cp <= 0x33FF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE6F) ||
         (cp >= 0xFF00 && cp <= 0xFFEF);
}

// Full-width "Ａ" (U+FF21) becomes "A", while "²" (U+00B2) lies outside the zones and is copied.
// Each code point is mapped alone, so a letter and a mark coming from two source characters are
// not joined here.
String FoldCompatibilityZone(StringView s) {
  UErrorCode st = U_ZERO_ERROR;
  const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(st);
  String out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    UChar32 cp;
    size_t start = i;
    // Moves `i` past one or two units. An unpaired surrogate comes out as itself, and the copy
    // from `start` then keeps it unchanged.
    U16_NEXT(s.data(), i, s.size(), cp);
    icu::UnicodeString mapped;
    if (U_SUCCESS(st) && InCompatibilityZone(cp) && nfkc->getDecomposition(cp, mapped)) {
      // The decomposition is composed again because the zones also hold ordinary letters: "が"
      // (U+304C) splits into "か" and a voicing mark, and would stay split without this step.
      out += FromIcu(nfkc->normalize(mapped, st));
      // A failure midway gives back the whole source rather than a half-converted text.
      if (U_FAILURE(st)) return String(s);
    } else {
      out.append(s.substr(start, i - start));
    }
  }
  return out;
}

// Decimal digits of any script become ASCII: Arabic-Indic U+0663 gives "3". The category test
// leaves "²" alone, as it is not a decimal digit. A digit stored as a surrogate pair shrinks to
// one unit, so the length may change.
String FoldDigits(StringView s) {
  String out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    UChar32 cp;
    size_t start = i;
    U16_NEXT(s.data(), i, s.size(), cp);
    int32_t digit = u_charType(cp) == U_DECIMAL_DIGIT_NUMBER ? u_charDigitValue(cp) : -1;
    if (digit >= 0) out += static_cast<char16_t>(u'0' + digit);
    else out.append(s.substr(start, i - start));
  }
  return out;
}

}  // namespace

void SetCurrentLocale(StringView bcp47) {
  std::string tag = ToUtf8(bcp47);
  UErrorCode st = U_ZERO_ERROR;
  int32_t parsed = 0;
  char buffer[ULOC_FULLNAME_CAPACITY];
  uloc_forLanguageTag(tag.c_str(), buffer, sizeof buffer, &parsed, &st);
  // ICU can stop at a bad subtag without reporting an error, so the parsed length must cover the
  // whole tag. The throw comes before anything is stored, and the current locale then stays in
  // force.
  if (tag.empty() || U_FAILURE(st) || parsed != static_cast<int32_t>(tag.size()))
    throw EArgumentException(SLocaleInvalide, String(bcp47));
  std::lock_guard lock(gLocaleMutex);
  gLocaleTag = tag;
  // Raised even when the tag is the same as before, so every earlier key becomes outdated and
  // every thread reloads.
  gGeneration.fetch_add(1, std::memory_order_release);
}

String CurrentLocale() {
  std::lock_guard lock(gLocaleMutex);
  return FromUtf8(gLocaleTag);
}

int CompareStringLocale(StringView a, StringView b, bool ignoreCase) {
  icu::Collator& coll = CollatorFor(Cache(), ignoreCase);
  UErrorCode st = U_ZERO_ERROR;
  UCollationResult r = coll.compare(a.data(), static_cast<int32_t>(a.size()), b.data(),
                                    static_cast<int32_t>(b.size()), st);
  // If ICU fails, plain UTF-16 unit order still gives a definite answer, though not the linguistic
  // one: "é" would then come after "z".
  if (U_FAILURE(st)) return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
  return r == UCOL_LESS ? -1 : (r == UCOL_EQUAL ? 0 : 1);
}

// getSortKey returns the length it needs even when the buffer is too small. Short keys are
// therefore done in one call on the stack; one needing 150 bytes is made again in a string of
// exactly that size. A key without bytes tells the comparison to use the texts.
TypeCleCollation CleCollationLocale(StringView s, bool ignoreCase) {
  ThreadLocaleCache& cache = Cache();
  icu::Collator& coll = CollatorFor(cache, ignoreCase);
  TypeCleCollation cle;
  uint8_t tampon[64];
  const int32_t taille = static_cast<int32_t>(s.size());
  // The length asked for counts the final zero byte.
  int32_t n = coll.getSortKey(s.data(), taille, tampon, static_cast<int32_t>(sizeof tampon));
  if (n <= 0) return cle;
  if (n <= static_cast<int32_t>(sizeof tampon)) {
    cle.Octets.assign(reinterpret_cast<const char*>(tampon), static_cast<size_t>(n));
  } else {
    cle.Octets.resize(static_cast<size_t>(n));
    const int32_t m = coll.getSortKey(s.data(), taille, reinterpret_cast<uint8_t*>(cle.Octets.data()), n);
    if (m != n) return TypeCleCollation{};
  }
  // The ignoring-case key differs from the exact one by the generation's low bit.
  cle.Generation = cache.generation * 2 + (ignoreCase ? 1 : 0);
  return cle;
}

bool CleCollationAJour(const TypeCleCollation& cle) {
  // Halving drops the case bit: 6 and 7 both give 3. The answer says nothing of which case mode
  // the key has.
  return !cle.Octets.empty() && cle.Generation / 2 == gGeneration.load(std::memory_order_acquire);
}

int CompareStringLocaleCles(StringView a, const TypeCleCollation& cleA, StringView b, const TypeCleCollation& cleB,
                            bool ignoreCase) {
  const unsigned generation = gGeneration.load(std::memory_order_acquire) * 2 + (ignoreCase ? 1 : 0);
  // One missing, outdated or other-mode key is enough to fall back to the texts, since bytes from
  // different collations have no common order.
  if (!cleA.Octets.empty() && !cleB.Octets.empty() && cleA.Generation == generation &&
      cleB.Generation == generation) {
    // std::string compares its bytes as unsigned, which is the order sort keys are made for.
    const int c = cleA.Octets.compare(cleB.Octets);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  return CompareStringLocale(a, b, ignoreCase);
}

// Full casing under the locale's rules, so the length may change: "ß" becomes "SS", and in Turkish
// "i" becomes "İ".
String UpperCaseLocale(StringView s) {
  icu::UnicodeString u = ToIcu(s);
  u.toUpper(Cache().locale);
  return FromIcu(u);
}

String LowerCaseLocale(StringView s) {
  icu::UnicodeString u = ToIcu(s);
  u.toLower(Cache().locale);
  return FromIcu(u);
}

// Decomposition splits "é" into "e" and U+0301, and the mark is then dropped. Letters that do not
// decompose, such as "ø", stay. The result is not composed again, so a Korean syllable comes back
// as separate jamo.
String RemoveDiacritics(StringView s) {
  UErrorCode st = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(st);
  if (U_FAILURE(st)) return String(s);
  icu::UnicodeString decomposed = nfd->normalize(ToIcu(s), st);
  if (U_FAILURE(st)) return String(s);
  String out;
  out.reserve(static_cast<size_t>(decomposed.length()));
  for (int32_t i = 0; i < decomposed.length();) {
    UChar32 cp = decomposed.char32At(i);
    int32_t n = U16_LENGTH(cp);
    if (u_charType(cp) != U_NON_SPACING_MARK) out.append(decomposed.getBuffer() + i, static_cast<size_t>(n));
    i += n;
  }
  return out;
}

namespace {
// Maps each code point whose mapping keeps its UTF-16 length, so that the
// text's length never changes.
String MapperCasseInvariante(StringView s, UChar32 (*mapper)(UChar32)) {
  String out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    UChar32 cp;
    size_t start = i;
    U16_NEXT(s.data(), i, s.size(), cp);
    UChar32 mapped = mapper(cp);
    if (U16_LENGTH(mapped) == static_cast<int32_t>(i - start)) AppendCodePoint(out, mapped);
    else out.append(s.substr(start, i - start));
  }
  return out;
}
}  // namespace

// Letters of any script are accepted, digits only after the first character: "a1" passes, "1a"
// does not. Combining marks are refused, so an "é" written as "e" and U+0301 fails.
bool IsValidIdent(StringView s) {
  if (s.empty()) return false;
  for (size_t i = 0; i < s.size();) {
    const bool premier = i == 0;
    UChar32 c;
    U16_NEXT(s.data(), i, s.size(), c);
    if (c != u'_' && !u_isalpha(c) && (premier || !u_isdigit(c))) return false;
  }
  return true;
}

String LowerCaseInvariant(StringView s) { return MapperCasseInvariante(s, u_tolower); }

// One-to-one mapping whatever the locale: "i" always gives "I", and "ß" stays as it is, unlike in
// UpperCaseLocale.
String UpperCaseInvariant(StringView s) { return MapperCasseInvariante(s, u_toupper); }

bool FoldString(DWORD mapFlags, StringView src, String& dest) {
  constexpr DWORD kKnown = MAP_FOLDCZONE | MAP_PRECOMPOSED | MAP_COMPOSITE | MAP_FOLDDIGITS | MAP_EXPAND_LIGATURES;
  const DWORD forms = mapFlags & (MAP_PRECOMPOSED | MAP_COMPOSITE | MAP_EXPAND_LIGATURES);
  // At most one of the three forms may be asked for. `forms & (forms - 1)` clears the lowest set
  // bit, so something remains only if two were set: 6 & 5 is 4, but 4 & 3 is 0.
  if (mapFlags == 0 || (mapFlags & ~kKnown) != 0 || (forms & (forms - 1)) != 0) {
    SetLastError(ERROR_INVALID_FLAGS);
    return false;
  }
  if (src.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  // All work is done on a copy and `dest` is assigned only at the end, so a failure leaves it
  // untouched.
  String text(src);
  if (mapFlags & MAP_EXPAND_LIGATURES) text = ExpandLigatures(text);
  if (mapFlags & MAP_FOLDCZONE) text = FoldCompatibilityZone(text);
  if (mapFlags & MAP_FOLDDIGITS) text = FoldDigits(text);
  // Composition comes last so that it also covers what the folds produced: half-width "ｶ" and its
  // voicing mark, folded separately, are joined into "ガ" by MAP_PRECOMPOSED.
  if (mapFlags & (MAP_PRECOMPOSED | MAP_COMPOSITE)) {
    UErrorCode st = U_ZERO_ERROR;
    const icu::Normalizer2* n = (mapFlags & MAP_COMPOSITE) ? icu::Normalizer2::getNFDInstance(st)
                                                           : icu::Normalizer2::getNFCInstance(st);
    icu::UnicodeString r;
    if (U_SUCCESS(st)) r = n->normalize(ToIcu(text), st);
    if (U_FAILURE(st)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
    text = FromIcu(r);
  }
  dest = std::move(text);
  return true;
}

String DayName(int dayOfWeek, bool shortForm) {
  if (dayOfWeek < 1 || dayOfWeek > 7) return String();
  int32_t count = 0;
  const icu::UnicodeString* names = SymbolsFor(Cache()).getWeekdays(
      count, icu::DateFormatSymbols::FORMAT,
      shortForm ? icu::DateFormatSymbols::ABBREVIATED : icu::DateFormatSymbols::WIDE);
  // ICU's table starts with an empty entry, then Sunday at index 1.
  if (names == nullptr || dayOfWeek >= count) return String();
  return FromIcu(names[dayOfWeek]);
}

String MonthName(int month, bool shortForm) {
  if (month < 1 || month > 12) return String();
  int32_t count = 0;
  const icu::UnicodeString* names = SymbolsFor(Cache()).getMonths(
      count, icu::DateFormatSymbols::FORMAT,
      shortForm ? icu::DateFormatSymbols::ABBREVIATED : icu::DateFormatSymbols::WIDE);
  // Months start at index 0, without an empty entry: December (12) is read at index 11 and needs
  // only 12 entries, hence `>` here.
  if (names == nullptr || month > count) return String();
  return FromIcu(names[month - 1]);
}
