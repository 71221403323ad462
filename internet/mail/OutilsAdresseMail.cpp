/*
 * Checks addresses against one compiled PCRE2 pattern and prepares text for URLs, form bodies and
 * settings stores. Single addresses go straight to the pattern, while lists are split at ";" and
 * each trimmed piece takes the same path. Escaping works on UTF-8 bytes, and the form encoding is
 * built on top of it by rewriting its result. The enumeration readers and writers share the same
 * names, so a name changed in one has to change in the other.
 */
#include "internet/mail/OutilsAdresseMail.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <string>

namespace {

// The compiled pattern, shared by every thread: PCRE2 code is read-only once
// compiled; each match has its own match data.
class TMotifAdresseMail {
 public:
  TMotifAdresseMail() {
    static const char motif[] = R"(^([^\s@\.]+\.)*[^\s@\.]+@([^\s@\.]+\.)+[^\s@\.]+$)";
    int erreur = 0;
    PCRE2_SIZE position = 0;
    FCode = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(motif), PCRE2_ZERO_TERMINATED,
                          PCRE2_UTF | PCRE2_DOLLAR_ENDONLY, &erreur, &position, nullptr);
  }
  ~TMotifAdresseMail() { pcre2_code_free(FCode); }
  TMotifAdresseMail(const TMotifAdresseMail&) = delete;
  TMotifAdresseMail& operator=(const TMotifAdresseMail&) = delete;

  bool Correspond(StringView ATexte) const {
    // If the pattern did not compile or match data cannot be allocated, no address passes.
    if (!FCode) return false;
    const std::string utf8 = ToUtf8(ATexte);
    pcre2_match_data* donnees = pcre2_match_data_create_from_pattern(FCode, nullptr);
    if (!donnees) return false;
    const int r = pcre2_match(FCode, reinterpret_cast<PCRE2_SPTR>(utf8.data()), utf8.size(), 0, PCRE2_NOTEMPTY,
                              donnees, nullptr);
    pcre2_match_data_free(donnees);
    // PCRE2 returns a negative number both for no match and for an error, so a failed match also
    // refuses the address.
    return r >= 0;
  }

 private:
  pcre2_code* FCode = nullptr;
};

const TMotifAdresseMail& MotifAdresseMail() {
  // Compiled on the first call; C++ guarantees that concurrent first calls initialise it once.
  static const TMotifAdresseMail motif;
  return motif;
}

bool EstNonReserve(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

bool EstDangereuxDansUrl(uint8_t c, uint32_t AFlags) {
  if (c <= 0x20 || c >= 0x7F) return true;
  switch (c) {
    case '"': case '#': case '<': case '>': case '[': case '\\': case ']': case '^': case '`': case '{':
    case '|': case '}':
      return true;
    // Left alone by default, so text already escaped is not escaped twice: "a%20b" stays as it is.
    case '%':
      return (AFlags & URL_ESCAPE_PERCENT) != 0;
    case '/': case '?':
      return (AFlags & URL_ESCAPE_SEGMENT_ONLY) != 0;
    default:
      return false;
  }
}

}  // namespace

bool TOutilsAdresseMail::EstCorrectementFormee(StringView AAdresseMail) {
  return MotifAdresseMail().Correspond(AAdresseMail);
}

bool TOutilsAdresseMail::SontCorrectementFormees(StringView AAdresseMail) {
  if (AAdresseMail.empty()) return true;
  size_t debut = 0;
  for (;;) {
    const size_t fin = AAdresseMail.find(u';', debut);
    const StringView piece = AAdresseMail.substr(debut, fin == StringView::npos ? StringView::npos : fin - debut);
    if (!EstCorrectementFormee(Trim(piece))) return false;
    if (fin == StringView::npos) return true;
    debut = fin + 1;
  }
}

bool TOutilsAdresseMail::EstUtilisable(StringView AAdresseMail) {
  return !AAdresseMail.empty() && EstCorrectementFormee(AAdresseMail);
}

String EchapperUrl(StringView ATexte, uint32_t AFlags) {
  static const char16_t hexa[] = u"0123456789ABCDEF";
  const std::string utf8 = ToUtf8(ATexte);
  String r;
  r.reserve(utf8.size());
  for (char car : utf8) {
    // Made unsigned first: a negative char would give a negative index into hexa after the shift.
    const uint8_t c = static_cast<uint8_t>(car);
    const bool echapper =
        (AFlags & URL_ESCAPE_ASCII_URI_COMPONENT) ? !EstNonReserve(c) : EstDangereuxDansUrl(c, AFlags);
    if (echapper) {
      r += u'%';
      r += hexa[c >> 4];
      r += hexa[c & 15];
    } else {
      r += static_cast<char16_t>(c);
    }
  }
  return r;
}

String EncoderValeurFormulaire(StringView ATexte) {
  String r = EchapperUrl(ATexte, URL_ESCAPE_SEGMENT_ONLY | URL_ESCAPE_ASCII_URI_COMPONENT | URL_ESCAPE_AS_UTF8);
  String sortie;
  sortie.reserve(r.size());
  for (size_t i = 0; i < r.size(); ++i) {
    // A "%20" here can only come from a blank, since a "%" in the text has already become "%25":
    // "a b%20" gives "a%20b%2520", then "a+b%2520".
    if (r.compare(i, 3, u"%20") == 0) {
      sortie += u'+';
      i += 2;
    } else {
      sortie += r[i];
    }
  }
  return sortie;
}

bool TexteVersScenarioOAuth(StringView ATexte, TypeScenarioOAuth& AScenario) {
  if (ATexte == u"CodeGrant") {
    AScenario = soaCodeGrant;
    return true;
  }
  if (ATexte == u"DeviceGrant") {
    AScenario = soaDeviceGrant;
    return true;
  }
  // An unknown name leaves AScenario untouched, so the caller keeps its earlier value.
  return false;
}

bool TexteVersGenreAuthentificationSmtp(StringView ATexte, TypeGenreAuthentificationSmtp& AGenre) {
  if (ATexte == u"IdentifiantMotDePasse") {
    AGenre = gasIdentifiantMotDePasse;
    return true;
  }
  if (ATexte == u"OAuth") {
    AGenre = gasOAuth;
    return true;
  }
  return false;
}

String TexteScenarioOAuth(TypeScenarioOAuth AScenario) {
  // Any value other than soaDeviceGrant is written as "CodeGrant".
  return AScenario == soaDeviceGrant ? String(u"DeviceGrant") : String(u"CodeGrant");
}

String TexteGenreAuthentificationSmtp(TypeGenreAuthentificationSmtp AGenre) {
  return AGenre == gasOAuth ? String(u"OAuth") : String(u"IdentifiantMotDePasse");
}
