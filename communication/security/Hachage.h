// MD5, SHA-1, SHA-256 and SHA-384 digests, the fixed-size fingerprint records
// and their hexadecimal forms.
//
// Algorithms are named by their CNG pseudo-handles (BCRYPT_MD5_ALG_HANDLE,
// BCRYPT_SHA1_ALG_HANDLE, BCRYPT_SHA256_ALG_HANDLE, BCRYPT_SHA384_ALG_HANDLE of
// PlateformeBCrypt.h) or by an opened provider. The digest buffer must have
// exactly the algorithm's digest length, else "La valeur de hachage n'a pas la
// taille attendue" is raised before anything is hashed; failures of the
// underlying calls raise "Échec de l'opération de hachage (%2:s, 0x%0:.8x) :
// %1:s". Texts are hashed as their UTF-8 bytes. Hexadecimal forms are upper
// case, two digits per byte, in byte order. Any thread may hash.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "communication/security/PlateformeBCrypt.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"
#include "platform/core/TypeInfo.h"

class TStream;
using TBytes = std::vector<uint8_t>;

NV_RESOURCESTRING(SValeurHachageTailleInattendue, u"La valeur de hachage n'a pas la taille attendue");

using TValeurEmpreinteMD5 = std::array<uint8_t, 16>;
using TValeurEmpreinteSha1 = std::array<uint8_t, 20>;
using TValeurEmpreinteSha256 = std::array<uint8_t, 32>;
using TValeurEmpreinteSha384 = std::array<uint8_t, 48>;

// A SHA-256 digest; equal when the 32 bytes are.
struct TypeEmpreinteSha256 {
  NV_FIELDS(TypeEmpreinteSha256, (Valeur, TValeurEmpreinteSha256))
  bool operator==(const TypeEmpreinteSha256& autre) const { return Valeur == autre.Valeur; }
};

// A SHA-1 digest, the form of certificate thumbprints.
struct TypeEmpreinteSha1 {
  NV_FIELDS(TypeEmpreinteSha1, (Valeur, TValeurEmpreinteSha1))
  bool operator==(const TypeEmpreinteSha1& autre) const { return Valeur == autre.Valeur; }
};

// The algorithm's digest length ("HashDigestLength").
int32_t TailleEmpreinte(BCRYPT_ALG_HANDLE algorithme);

void HacherTampon(BCRYPT_ALG_HANDLE algorithme, const void* donnees, int32_t longueur, void* empreinte,
                  int32_t longueurEmpreinte);
void HacherOctets(BCRYPT_ALG_HANDLE algorithme, const TBytes& octets, void* empreinte, int32_t longueurEmpreinte);
void HacherTexte(BCRYPT_ALG_HANDLE algorithme, StringView texte, void* empreinte, int32_t longueurEmpreinte);
// The whole content of the stream, whatever its position, which is left as it
// was (restored even on failure). Memory streams are hashed in place; other
// streams are read from the start by blocks of 16384 bytes.
void HacherFlux(BCRYPT_ALG_HANDLE algorithme, TStream& flux, void* empreinte, int32_t longueurEmpreinte);

TValeurEmpreinteMD5 HacherMD5Octets(const TBytes& octets);
TValeurEmpreinteMD5 HacherMD5(StringView texte);
TValeurEmpreinteMD5 HacherMD5Flux(TStream& flux);

TValeurEmpreinteSha256 HacherSHA256Octets(const TBytes& octets);
TValeurEmpreinteSha256 HacherSHA256(StringView texte);
TValeurEmpreinteSha256 HacherSHA256Flux(TStream& flux);

String EmpreinteMD5EnTexte(const TValeurEmpreinteMD5& empreinte);        // 32 digits
String EmpreinteSHA256EnTexte(const TValeurEmpreinteSha256& empreinte);  // 64 digits
String EmpreinteSHA1EnTexte(const TValeurEmpreinteSha1& empreinte);      // 40 digits
// The reverse of EmpreinteSHA1EnTexte; EConvertError "Valeur héxadécimale
// incorrecte" unless the text is exactly 40 hexadecimal digits.
TValeurEmpreinteSha1 EmpreinteSHA1DepuisTexte(StringView texte);
