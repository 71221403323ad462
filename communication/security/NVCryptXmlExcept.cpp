/*
 * Turns a negative HRESULT into an exception that carries its 32 bits unsigned; positive results
 * come back as S_OK.
 */
#include "communication/security/NVCryptXmlExcept.h"

#include "communication/security/ExceptionChiffrement.h"

namespace NVCryptXmlExcept {

HRESULT VerifierResultat(HRESULT resultat, const char16_t* nomFonction) {
  if (resultat < 0) LeverEchecAppelCryptographique(static_cast<uint32_t>(resultat), nomFonction);
  return S_OK;
}

}  // namespace NVCryptXmlExcept
