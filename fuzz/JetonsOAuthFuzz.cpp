// Feeds arbitrary bytes to the reader of a token endpoint's answer, as the
// mail settings' OAuth retrieval reads it (status 200, a JSON media type),
// for a first grant and for a refresh, and to the masking of traces that
// writes such answers to the log. Every input must end in tokens or in one
// of the system's own errors (an `Exception`).
#include <cstddef>
#include <cstdint>

#include "dialogs/mail/OutilsJetonsOAuth.h"
#include "dialogs/mail/RecuperateurJetonsOAuth2ClientGraphique.h"
#include "platform/core/Exception.h"
#include "platform/core/Strings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  if (taille == 0) return 0;
  const bool grant = (donnees[0] & 1) != 0;
  const TBytes reponse(donnees + 1, donnees + taille);
  TRecuperateurJetonsOAuth2ClientGraphique recuperateur(
      nullptr, nullptr, soaCodeGrant, u"", u"", u"", u"", TypeLoginChiffre(), TypeMotDePasseChiffre(), u"", u"",
      true, u"");
  bool ok = false, avecJetons = false;
  TypeMotDePasseChiffre acces, actualisation;
  int64_t expiration = 0;
  try {
    recuperateur.InterpreterReponse(u"200", u"OK", u"application/json; charset=utf-8", reponse, grant, ok,
                                    avecJetons, acces, actualisation, expiration);
  } catch (const Exception&) {
    // The answer refused with the reader's own message.
  }
  const String masque = MasquerSecretsTrace(FromUtf8(std::string_view(reinterpret_cast<const char*>(donnees) + 1, taille - 1)));
  (void)masque;
  return 0;
}
