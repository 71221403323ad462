// Feeds arbitrary bytes to the readers of identity providers' metadata, SAML
// 2.0 and WS-Federation, as the file-update manager's local copy would hand
// them over: the XML parse with its refusals (document types, entities,
// excessive nesting), the check of the metadata's own signature with xmlsec1,
// the selections and the certificates' decoding. A reader never raises: each
// input ends as "contacted" or "error". A crash, an exception, a sanitizer
// report, or anything taken from a file whose signature does not hold, is a
// finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "RacineFuzz.h"
#include "userbase/delegation/InterpreteurMetadataSaml.h"
#include "userbase/delegation/ParametresDelegationWsFed.h"

namespace {

void Verifier(bool condition) {
  if (!condition) std::abort();
}

bool Triees(const TypeClaims& claims) {
  for (size_t i = 1; i < claims.size(); ++i)
    if (claims[i].Description < claims[i - 1].Description) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  (void)RacineFuzz();
  try {
    const auto saml = TInterpreteurMetadataSaml::InterpreterOctets(donnees, taille);
    Verifier(saml.ServeurWsFedContacte == scs_Contacte || saml.ServeurWsFedContacte == scs_Erreur);
    Verifier(Triees(saml.Claims));
    if (saml.EtatSignature == esxInvalide)
      Verifier(saml.ServeurWsFedContacte == scs_Erreur && saml.UrlLogin.empty() && saml.Claims.empty() &&
               saml.CertificatsSignature.empty());

    const auto wsfed = TInterpreteurMetadataWsFed::InterpreterOctets(donnees, taille);
    Verifier(wsfed.ServeurWsFedContacte == scs_Contacte || wsfed.ServeurWsFedContacte == scs_Erreur);
    Verifier(Triees(wsfed.ParamAuthWsFed.Claims));
    Verifier(wsfed.EtatSignature == saml.EtatSignature);
    if (wsfed.EtatSignature == esxInvalide)
      Verifier(wsfed.ServeurWsFedContacte == scs_Erreur && wsfed.ParamAuthWsFed.UrlLogin.empty() &&
               wsfed.CertificatsSignature.empty());
  } catch (...) {
    std::abort();
  }
  return 0;
}
