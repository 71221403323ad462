// The exception of cipher, signature and encryption failures, and how a failed
// cryptographic call becomes an exception.
//
// `EExceptionChiffrement` adds nothing to the base exception but its class, so
// that callers can tell a cryptographic failure from other errors. It carries
// either a plain resource text ("Échec de l'opération de chiffrement") or the
// failure of a named cryptographic call, "(%2:s, 0x%0:.8x) : %1:s" after a
// description: %0 the status or error code, %1 the system's text for it, %2 the
// name of the call. Which class and which description a call gets is fixed
// per call name (`LeverEchecAppelCryptographique`); the checked wrappers of
// NVBCryptExcept.h, NVNCryptExcept.h, NVWinCryptExcept.h and NVCryptXmlExcept.h
// all go through it.
#pragma once

#include <cstdint>

#include "platform/core/Exception.h"
#include "platform/core/ResString.h"

NV_EXCEPTION_CLASS(EExceptionChiffrement, Exception);

NV_RESOURCESTRING(SEchecOperationChiffrement, u"Échec de l'opération de chiffrement");
NV_RESOURCESTRING(SImpossibleAccederClePubliqueCertificat, u"Impossible d'accéder à la clé publique du certificat.");
NV_RESOURCESTRING(SImpossibleAccederClePriveeCertificat, u"Impossible d'accéder à la clé privée du certificat.");

NV_RESOURCESTRING(SErreurInterneAppelCrypto, u"Erreur interne (%2:s, 0x%0:.8x) : %1:s");
NV_RESOURCESTRING(SChiffrementImpossible, u"Chiffrement impossible (%2:s, 0x%0:.8x) : %1:s");
NV_RESOURCESTRING(SVerificationSignatureEchouee, u"La vérification de la signature a échoué (%2:s, 0x%0:.8x) : %1:s");
NV_RESOURCESTRING(SEchecOperationHachage, u"Échec de l'opération de hachage (%2:s, 0x%0:.8x) : %1:s");
NV_RESOURCESTRING(SSignatureImpossible, u"Signature impossible (%2:s, 0x%0:.8x) : %1:s");
NV_RESOURCESTRING(SImpossibleObtenirNomCertificat,
                  u"Impossible d'obtenir le nom du certificat (%2:s, 0x%0:.8x) : %1:s");

// Raises EExceptionChiffrement "Échec de l'opération de chiffrement".
[[noreturn]] void LeverEchecOperationChiffrement();

// Raises the failure of the cryptographic call `nomFonction` (the name as the
// messages write it, "BCryptEncrypt", "CryptImportKey"...) with its status or
// error code: EExceptionChiffrement for "BCryptEncrypt",
// "BCryptVerifySignature" and "NCryptSignHash", the base exception for the
// others, each with its description. A name outside the known calls gets the
// base exception with "Erreur interne (%2:s, 0x%0:.8x) : %1:s".
[[noreturn]] void LeverEchecAppelCryptographique(uint32_t code, const char16_t* nomFonction);

// The system's text for a code of the cryptographic layer (NTSTATUS, CryptoAPI
// and Windows codes), without its final period; empty when unknown.
String TexteErreurCryptographique(uint32_t code);
