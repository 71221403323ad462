// Checking of the XML-signature calls of the certificate layer: a failing
// HRESULT (negative) of "CryptXmlSign" raises the base exception "Erreur
// interne (%2:s, 0x%0:.8x) : %1:s" naming the call.
#pragma once

#include "platform/core/WinError.h"

namespace NVCryptXmlExcept {

// Raises when `resultat` is negative; answers S_OK otherwise.
HRESULT VerifierResultat(HRESULT resultat, const char16_t* nomFonction);

}  // namespace NVCryptXmlExcept
