// Checking of the NCrypt calls of the certificate layer: a negative status of
// "NCryptSignHash" raises EExceptionChiffrement "Signature impossible (%2:s,
// 0x%0:.8x) : %1:s"; other names get "Erreur interne (%2:s, 0x%0:.8x) : %1:s".
// Positive statuses are not failures.
#pragma once

#include <cstdint>

using SECURITY_STATUS = int32_t;

namespace NVNCryptExcept {

// Raises when `status` is negative; answers 0 otherwise.
SECURITY_STATUS VerifierStatut(SECURITY_STATUS status, const char16_t* nomFonction);

}  // namespace NVNCryptExcept
