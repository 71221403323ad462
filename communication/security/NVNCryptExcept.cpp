/*
 * Raises on a negative status, handing over its bits as an unsigned code; positive statuses come
 * back as 0.
 */
#include "communication/security/NVNCryptExcept.h"

#include "communication/security/ExceptionChiffrement.h"

namespace NVNCryptExcept {

SECURITY_STATUS VerifierStatut(SECURITY_STATUS status, const char16_t* nomFonction) {
  if (status < 0) LeverEchecAppelCryptographique(static_cast<uint32_t>(status), nomFonction);
  return 0;
}

}  // namespace NVNCryptExcept
