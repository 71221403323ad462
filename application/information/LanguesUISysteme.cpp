/*
 * Translates between language identifiers and locale names through one constant table, and stores
 * the preferred interface languages of each thread and of the process. Both setters decode and
 * check a whole multi-string before replacing their list, and the getter merges the lists and
 * encodes them back. The thread list is thread-local and needs no lock; the process list is read
 * and written under gVerrouProcessus.
 */
#include "application/information/LanguesUISysteme.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/locale/Locale.h"

namespace {

struct Langue {
  uint32_t Lcid;
  const char16_t* Nom;
};

// Every country form has its neutral form in the table, so that a language and
// its primary-language fallback can both be named.
constexpr Langue kLangues[] = {
    {0x007F, u""},      {0x000C, u"fr"},    {0x040C, u"fr-FR"}, {0x080C, u"fr-BE"}, {0x0C0C, u"fr-CA"},
    {0x100C, u"fr-CH"}, {0x140C, u"fr-LU"}, {0x180C, u"fr-MC"}, {0x0009, u"en"},    {0x0409, u"en-US"},
    {0x0809, u"en-GB"}, {0x0C09, u"en-AU"}, {0x1009, u"en-CA"}, {0x1809, u"en-IE"}, {0x0007, u"de"},
    {0x0407, u"de-DE"}, {0x0807, u"de-CH"}, {0x0C07, u"de-AT"}, {0x1007, u"de-LU"}, {0x0010, u"it"},
    {0x0410, u"it-IT"}, {0x0810, u"it-CH"}, {0x000A, u"es"},    {0x0C0A, u"es-ES"}, {0x0013, u"nl"},
    {0x0413, u"nl-NL"}, {0x0813, u"nl-BE"}, {0x0016, u"pt"},    {0x0816, u"pt-PT"}, {0x0416, u"pt-BR"},
    {0x0003, u"ca"},    {0x0403, u"ca-ES"}, {0x001D, u"sv"},    {0x041D, u"sv-SE"}, {0x0015, u"pl"},
    {0x0415, u"pl-PL"}, {0x0019, u"ru"},    {0x0419, u"ru-RU"}, {0x0011, u"ja"},    {0x0411, u"ja-JP"},
};

const Langue* ParLcid(uint32_t lcid) {
  for (const Langue& l : kLangues)
    if (l.Lcid == lcid) return &l;
  return nullptr;
}

const Langue* ParNom(StringView nom) {
  for (const Langue& l : kLangues)
    if (SameText(l.Nom, nom)) return &l;
  return nullptr;
}

thread_local std::vector<LANGID> tLanguesThread;
std::mutex gVerrouProcessus;
std::vector<LANGID> gLanguesProcessus;

bool Echec(DWORD code) {
  SetLastError(code);
  return false;
}

int ValeurHexa(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

// The languages of a multi-string, or false when one entry is not a known language.
bool Decoder(DWORD flags, const char16_t* tampon, std::vector<LANGID>& langues) {
  langues.clear();
  if (!tampon) return true;
  // An empty entry ends the list: p then stands on the extra NUL. Otherwise p moves past the entry
  // and its own NUL.
  for (const char16_t* p = tampon; *p;) {
    StringView entree(p);
    p += entree.size() + 1;
    const Langue* l = nullptr;
    if (flags & MUI_LANGUAGE_ID) {
      if (entree.size() != 4) return false;
      uint32_t id = 0;
      for (char16_t c : entree) {
        const int v = ValeurHexa(c);
        if (v < 0) return false;
        // "040C" goes through 0, 4, 0x40 and ends at 0x40C, which the table knows as fr-FR.
        id = id * 16 + static_cast<uint32_t>(v);
      }
      l = ParLcid(id);
    } else {
      l = ParNom(entree);
    }
    // Since the invariant locale and unknown languages are refused here, whatever reaches the two
    // lists has a table entry with a non-empty name.
    if (!l || l->Lcid == 0x007F) return false;
    const LANGID id = static_cast<LANGID>(l->Lcid);
    // A repeated language keeps its first, higher place, so the count given back by the setters
    // can be smaller than the number of entries received.
    if (std::find(langues.begin(), langues.end(), id) == langues.end()) langues.push_back(id);
  }
  return true;
}

bool FormatUnique(DWORD flags) {
  return ((flags & MUI_LANGUAGE_ID) != 0) != ((flags & MUI_LANGUAGE_NAME) != 0);
}

}  // namespace

bool LCIDToLocaleName(uint32_t ALcid, String& ANom) {
  if (ALcid == 0x0400 || ALcid == 0x0800 || ALcid == LOCALE_CUSTOM_DEFAULT) {
    ANom = CurrentLocale();
    return true;
  }
  const Langue* l = ParLcid(ALcid);
  if (!l) return Echec(ERROR_INVALID_PARAMETER);
  ANom = l->Nom;
  return true;
}

uint32_t LocaleNameToLCID(StringView ANom) {
  const Langue* l = ParNom(ANom);
  if (!l) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return l->Lcid;
}

uint32_t GetUserDefaultLCID() {
  const String locale = CurrentLocale();
  if (const Langue* l = ParNom(locale)) return l->Lcid;
  // A locale such as "fr-XX", whose country is not in the table, is cut to "fr" and gives 0x000C.
  // Without a hyphen, find answers npos and substr keeps the whole name.
  if (const Langue* l = ParNom(StringView(locale).substr(0, locale.find(u'-')))) return l->Lcid;
  return LOCALE_CUSTOM_DEFAULT;
}

LANGID GetUserDefaultUILanguage() { return static_cast<LANGID>(GetUserDefaultLCID()); }

bool GetThreadPreferredUILanguages(DWORD AFlags, ULONG* ANombre, char16_t* ABuffer, ULONG* ABufferSize) {
  constexpr DWORD kConnus = MUI_LANGUAGE_ID | MUI_LANGUAGE_NAME | MUI_UI_FALLBACK | MUI_THREAD_LANGUAGES;
  if ((AFlags & ~kConnus) || ((AFlags & MUI_LANGUAGE_ID) && (AFlags & MUI_LANGUAGE_NAME)) || !ANombre ||
      !ABufferSize)
    return Echec(ERROR_INVALID_PARAMETER);
  // The thread's languages come first, so they outrank those of the process. Working on a copy
  // leaves the stored list untouched by the merge.
  std::vector<LANGID> langues = tLanguesThread;
  if (!(AFlags & MUI_THREAD_LANGUAGES)) {
    std::lock_guard verrou(gVerrouProcessus);
    for (LANGID l : gLanguesProcessus)
      if (std::find(langues.begin(), langues.end(), l) == langues.end()) langues.push_back(l);
  }
  String multi;
  for (LANGID l : langues) {
    // ParLcid cannot answer null here, because Decoder, the one source of both lists, accepts only
    // identifiers of the table.
    if (AFlags & MUI_LANGUAGE_ID)
      multi += IntToHex(l, 4);
    else
      multi += ParLcid(l)->Nom;
    multi += u'\0';
  }
  multi += u'\0';
  // With no entry to bring its own NUL, a second one is added to make the empty form. For fr-FR
  // and en-US as names, the size is 6 + 6 + 1 = 13 characters.
  if (langues.empty()) multi += u'\0';
  const ULONG taille = static_cast<ULONG>(multi.size());
  if (ABuffer) {
    if (*ABufferSize < taille) {
      *ABufferSize = taille;
      // The caller has the needed size by now and can retry with a larger buffer; ANombre is left
      // unset.
      return Echec(ERROR_INSUFFICIENT_BUFFER);
    }
    std::copy(multi.begin(), multi.end(), ABuffer);
  }
  *ABufferSize = taille;
  *ANombre = static_cast<ULONG>(langues.size());
  return true;
}

bool SetThreadPreferredUILanguages(DWORD AFlags, const char16_t* ABuffer, ULONG* ANombre) {
  std::vector<LANGID> langues;
  // The order of the tests matters: Decoder runs only once exactly one format is known to be asked
  // for. A failure leaves before the assignment, so the previous list stays.
  if (!FormatUnique(AFlags) || (AFlags & ~(MUI_LANGUAGE_ID | MUI_LANGUAGE_NAME)) || !Decoder(AFlags, ABuffer, langues))
    return Echec(ERROR_INVALID_PARAMETER);
  tLanguesThread = std::move(langues);
  if (ANombre) *ANombre = static_cast<ULONG>(tLanguesThread.size());
  return true;
}

bool SetProcessPreferredUILanguages(DWORD AFlags, const char16_t* ABuffer, ULONG* ANombre) {
  std::vector<LANGID> langues;
  if (!FormatUnique(AFlags) || (AFlags & ~(MUI_LANGUAGE_ID | MUI_LANGUAGE_NAME)) || !Decoder(AFlags, ABuffer, langues))
    return Echec(ERROR_INVALID_PARAMETER);
  // Locked only after decoding, so that other threads wait just for the replacement and never see
  // a half-built list.
  std::lock_guard verrou(gVerrouProcessus);
  gLanguesProcessus = std::move(langues);
  if (ANombre) *ANombre = static_cast<ULONG>(gLanguesProcessus.size());
  return true;
}
