/*
 * Turns the code of a failed cryptographic call into an exception with a readable message. One
 * constant table, searched by call name, decides the exception class and the message format;
 * another, searched by code, gives the system's text, with the common Windows table as fallback.
 * `LeverEchecAppelCryptographique` joins the two lookups and throws.
 */
#include "communication/security/ExceptionChiffrement.h"

#include <cstring>

#include "foundation/objects/ErreursWindows.h"
#include "platform/core/Format.h"

namespace {

struct TypeAppelCrypto {
  const char16_t* Nom;
  bool Chiffrement;  // raised as EExceptionChiffrement
  // Each format is filled with the same three arguments, so a new one must accept code, text and
  // call name in that order.
  const ResString* Message;
};

// Names are matched whole, so "BCryptHash" and "BCryptHashData" are separate rows, as are
// "NCryptSignHash" and "CryptSignHash", which raise different classes. They carry no W suffix, and
// callers must pass the same spelling. A call without a row still raises, with the general
// description.
const TypeAppelCrypto kAppels[] = {
    {u"BCryptOpenAlgorithmProvider", false, &SErreurInterneAppelCrypto},
    {u"BCryptGetProperty", false, &SErreurInterneAppelCrypto},
    {u"BCryptSetProperty", false, &SErreurInterneAppelCrypto},
    {u"BCryptCloseAlgorithmProvider", false, &SErreurInterneAppelCrypto},
    {u"BCryptGenerateSymmetricKey", false, &SErreurInterneAppelCrypto},
    {u"BCryptEncrypt", true, &SChiffrementImpossible},
    {u"BCryptVerifySignature", true, &SVerificationSignatureEchouee},
    {u"BCryptCreateHash", false, &SEchecOperationHachage},
    {u"BCryptHashData", false, &SEchecOperationHachage},
    {u"BCryptFinishHash", false, &SEchecOperationHachage},
    {u"BCryptHash", false, &SEchecOperationHachage},
    {u"BCryptGenRandom", false, &SErreurInterneAppelCrypto},
    {u"CryptXmlSign", false, &SErreurInterneAppelCrypto},
    {u"NCryptSignHash", true, &SSignatureImpossible},
    {u"CryptAcquireContext", false, &SErreurInterneAppelCrypto},
    {u"CryptSetKeyParam", false, &SErreurInterneAppelCrypto},
    {u"CryptImportKey", false, &SErreurInterneAppelCrypto},
    {u"CryptEncrypt", false, &SErreurInterneAppelCrypto},
    {u"CryptCreateHash", false, &SErreurInterneAppelCrypto},
    {u"CryptHashData", false, &SErreurInterneAppelCrypto},
    {u"CryptSignHash", false, &SErreurInterneAppelCrypto},
    {u"CryptVerifySignature", false, &SErreurInterneAppelCrypto},
    {u"CertStrToName", false, &SImpossibleObtenirNomCertificat},
};

// The system's texts of the NTSTATUS, CryptoAPI and security-descriptor codes
// that the platform's cryptography answers; other Windows codes come from the
// common table.
struct TypeTexteCodeChiffrement {
  // Holds status codes with the high bit set as well as small Windows error numbers. Unsigned
  // storage lets both be compared directly with the code received.
  uint32_t Code;
  const char16_t* Texte;
};

const TypeTexteCodeChiffrement kTextes[] = {
    {0xC0000001u, u"L'opération demandée a échoué"},
    {0xC0000008u, u"Un handle non valide a été spécifié"},
    {0xC000000Du, u"Un paramètre non valide a été passé à un service ou à une fonction"},
    {0xC0000017u, u"Mémoire insuffisante pour terminer l'opération spécifiée"},
    {0xC0000023u, u"La mémoire tampon est trop petite pour contenir l'entrée"},
    {0xC000003Eu, u"Erreur de données"},
    {0xC00000BBu, u"La demande n'est pas prise en charge"},
    {0xC0000206u, u"La taille de la mémoire tampon spécifiée n'est pas valide"},
    {0xC0000225u, u"L'objet est introuvable"},
    {0xC000A000u, u"La signature cryptographique n'est pas valide"},
    {0x80090001u, u"Identificateur non valide"},
    {0x80090002u, u"Hachage non valide"},
    {0x80090003u, u"Clé non valide"},
    {0x80090004u, u"Longueur non valide"},
    {0x80090005u, u"Données non valides"},
    {0x80090006u, u"Signature non valide"},
    {0x80090008u, u"Algorithme spécifié non valide"},
    {0x80090009u, u"Indicateurs spécifiés non valides"},
    {0x8009000Au, u"Type spécifié non valide"},
    {0x8009000Bu, u"Clé non valide pour une utilisation dans l'état spécifié"},
    {0x80090017u, u"Type de fournisseur non défini"},
    {0x80090019u, u"Le jeu de clés n'est pas défini"},
    {0x80090020u, u"Une erreur interne s'est produite"},
    {0x80090029u, u"L'opération demandée n'est pas prise en charge"},
    {1305, u"Le niveau de révision est inconnu"},
    {1332, u"Le mappage entre les noms de compte et les ID de sécurité n'a pas été effectué"},
    {1336, u"La structure de la liste de contrôle d'accès (ACL) n'est pas valide"},
    {1337, u"La structure de l'ID de sécurité n'est pas valide"},
    {1338, u"La structure du descripteur de sécurité n'est pas valide"},
};

// Compares the characters: two equal literals may have different addresses, so comparing the
// pointers would not do.
bool MemeNom(const char16_t* a, const char16_t* b) {
  return StringView(a) == StringView(b);
}

}  // namespace

void LeverEchecOperationChiffrement() { throw EExceptionChiffrement(SEchecOperationChiffrement); }

// This table is searched first, so its wording wins over the common table for a code present in
// both.
String TexteErreurCryptographique(uint32_t code) {
  for (const TypeTexteCodeChiffrement& t : kTextes)
    if (t.Code == code) return t.Texte;
  return TexteErreurWindows(code);
}

void LeverEchecAppelCryptographique(uint32_t code, const char16_t* nomFonction) {
  const TypeAppelCrypto* appel = nullptr;
  // No early exit is needed, since each name has a single row; with duplicates the last one would
  // win.
  for (const TypeAppelCrypto& a : kAppels)
    if (MemeNom(a.Nom, nomFonction)) appel = &a;
  const ResString& format = appel ? *appel->Message : SErreurInterneAppelCrypto;
  // For "NCryptSignHash" and 0x80090005 this gives "Signature impossible (NCryptSignHash,
  // 0x80090005) : Données non valides", raised below as EExceptionChiffrement.
  String message = Format(format, code, TexteErreurCryptographique(code), nomFonction);
  if (appel && appel->Chiffrement) throw EExceptionChiffrement(message);
  throw Exception(message);
}
