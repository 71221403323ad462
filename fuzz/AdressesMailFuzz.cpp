// Feeds arbitrary text to the checks and conversions of mail addresses and
// of the mail settings' names: the address pattern (one address, a list cut
// at ";"), the ASCII form of an address's labels (Punycode), the URL and form
// escaping of the OAuth requests and the reading of the scenario and
// authentication names. The addresses come from the users' base, from
// servers' settings and from the settings files. The first byte chooses the
// text's form (bit 0: UTF-16). Nothing may crash or raise, except the
// Punycode's own EConvertError on an overflow; a list of one address is
// judged as that address trimmed; an escaped text is plain ASCII; a name read
// writes back to a name that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/TexteFuzz.h"
#include "internet/mail/OutilsAdresseMail.h"
#include "internet/mail/Punycode.h"
#include "platform/core/Exception.h"

namespace {

void Verifier(bool condition) {
  if (!condition) std::abort();
}

bool Ascii(const String& texte) {
  for (char16_t c : texte)
    if (c < 0x21 || c > 0x7E) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  if (taille == 0) return 0;
  const String texte = TexteDesOctets(donnees + 1, taille - 1, (donnees[0] & 1) != 0);
  try {
    const bool une = TOutilsAdresseMail::EstCorrectementFormee(texte);
    (void)TOutilsAdresseMail::EstUtilisable(texte);
    const bool liste = TOutilsAdresseMail::SontCorrectementFormees(texte);
    if (texte.find(u';') == String::npos && !texte.empty())
      Verifier(liste == TOutilsAdresseMail::EstCorrectementFormee(Trim(texte)));
    if (une) Verifier(texte.find(u'\n') == String::npos && texte.find(u'\r') == String::npos);
    try {
      (void)EnAsciiIdna(texte);
      (void)EncoderPunycode(texte);
    } catch (const EConvertError&) {
    }
    for (uint32_t drapeaux : {0u, URL_ESCAPE_SEGMENT_ONLY | URL_ESCAPE_PERCENT, URL_ESCAPE_ASCII_URI_COMPONENT})
      Verifier(Ascii(EchapperUrl(texte, drapeaux)));
    Verifier(Ascii(EncoderValeurFormulaire(texte)));
    TypeScenarioOAuth scenario{};
    if (TexteVersScenarioOAuth(texte, scenario)) {
      TypeScenarioOAuth relu{};
      Verifier(TexteVersScenarioOAuth(TexteScenarioOAuth(scenario), relu) && relu == scenario);
    }
    TypeGenreAuthentificationSmtp genre{};
    if (TexteVersGenreAuthentificationSmtp(texte, genre)) {
      TypeGenreAuthentificationSmtp relu{};
      Verifier(TexteVersGenreAuthentificationSmtp(TexteGenreAuthentificationSmtp(genre), relu) && relu == genre);
    }
  } catch (...) {
    std::abort();
  }
  return 0;
}
