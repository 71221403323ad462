/*
 * Computes digests through the Windows CNG calls and converts them to and from hexadecimal. The
 * functions named after an algorithm fix the digest size and go through small templates to the
 * general ones. Byte strings and texts end in `HacherTampon`; streams do too when their memory can
 * be reached, and are otherwise fed block by block to an `ObjetHachage`. On both routes the digest
 * length is checked before any data is hashed.
 */
#include "communication/security/Hachage.h"

#include <memory>

#include "communication/security/NVBCryptExcept.h"
#include "communication/security/PseudoHandlesBCrypt.h"
#include "foundation/texts/Flux.h"
#include "foundation/texts/Hexa.h"
#include "foundation/system/RestrictionsApiWindows.h"
#include "platform/core/Exception.h"
#include "serialisation/formatters/FluxMemoire.h"

namespace {

constexpr int64_t kTailleBlocFlux = 16384;

// The length must match exactly, as the result is written into a buffer of the caller's. Callers
// pass a handle that is already substituted and `TailleEmpreinte` substitutes it again, so
// `SubstituerPseudoHandle` must leave an opened provider's handle unchanged.
void VerifierTailleEmpreinte(BCRYPT_ALG_HANDLE algorithme, int32_t longueurEmpreinte) {
  if (longueurEmpreinte != TailleEmpreinte(algorithme)) throw Exception(SValeurHachageTailleInattendue);
}

ULONG LireUlong(BCRYPT_ALG_HANDLE algorithme, LPCWSTR propriete) {
  ULONG valeur = 0, taille = 0;
  NVBCryptExcept::BCryptGetProperty(algorithme, propriete, reinterpret_cast<PUCHAR>(&valeur), sizeof valeur, &taille,
                                    0);
  // A property of another width would leave `valeur` partly filled or meaningless, so it is
  // refused.
  if (taille != sizeof valeur) throw Exception(SValeurHachageTailleInattendue);
  return valeur;
}

// A hash object of the algorithm, destroyed with its holder.
class ObjetHachage {
 public:
  // The provider says how much working memory a hash object needs, and the buffer gets that size
  // before the handle is created. If creation raises, the destructor does not run, but the vector
  // is still released.
  explicit ObjetHachage(BCRYPT_ALG_HANDLE algorithme) : FTampon(LireUlong(algorithme, BCRYPT_OBJECT_LENGTH)) {
    NVBCryptExcept::BCryptCreateHash(algorithme, &FHandle, FTampon.data(), static_cast<ULONG>(FTampon.size()), nullptr,
                                     0, 0);
  }
  // A copy would destroy the same handle a second time.
  ObjetHachage(const ObjetHachage&) = delete;
  ObjetHachage& operator=(const ObjetHachage&) = delete;
  ~ObjetHachage() {
    if (FHandle) ::BCryptDestroyHash(FHandle);
  }

  // Can be called repeatedly: the digest is that of all the pieces joined in order. The cast only
  // satisfies the API's signature, as the data is not modified.
  void Ajouter(const void* donnees, int64_t longueur) {
    NVBCryptExcept::BCryptHashData(FHandle, static_cast<PUCHAR>(const_cast<void*>(donnees)),
                                   static_cast<ULONG>(longueur), 0);
  }
  // Ends the computation; nothing can be added to this object afterwards.
  void Terminer(void* empreinte, int32_t longueurEmpreinte) {
    NVBCryptExcept::BCryptFinishHash(FHandle, static_cast<PUCHAR>(empreinte), static_cast<ULONG>(longueurEmpreinte),
                                     0);
  }

 private:
  // CNG works inside this memory until the handle is destroyed. The destructor's body runs before
  // the members are released, which keeps that order; the vector must not be resized meanwhile.
  std::vector<uint8_t> FTampon;
  BCRYPT_HASH_HANDLE FHandle = nullptr;
};

// The memory of a memory stream, or null for other streams.
const uint8_t* MemoireDeFlux(TStream& flux) {
  // The two classes are tried separately. If `Memory()` is null, the caller falls back to reading
  // by blocks, which for an empty stream gives the digest of no data.
  if (auto* m = dynamic_cast<TCustomMemoryStream*>(&flux)) return m->Memory();
  if (auto* m = dynamic_cast<TFluxMemoire*>(&flux)) return m->Memory();
  return nullptr;
}

// `N` must be the algorithm's digest length, otherwise the check in `HacherTampon` raises.
template <size_t N>
std::array<uint8_t, N> Hacher(BCRYPT_ALG_HANDLE algorithme, const void* donnees, size_t longueur) {
  std::array<uint8_t, N> empreinte{};
  HacherTampon(algorithme, donnees, static_cast<int32_t>(longueur), empreinte.data(), static_cast<int32_t>(N));
  return empreinte;
}

template <size_t N>
std::array<uint8_t, N> HacherTexteEn(BCRYPT_ALG_HANDLE algorithme, StringView texte) {
  std::array<uint8_t, N> empreinte{};
  HacherTexte(algorithme, texte, empreinte.data(), static_cast<int32_t>(N));
  return empreinte;
}

template <size_t N>
std::array<uint8_t, N> HacherFluxEn(BCRYPT_ALG_HANDLE algorithme, TStream& flux) {
  std::array<uint8_t, N> empreinte{};
  HacherFlux(algorithme, flux, empreinte.data(), static_cast<int32_t>(N));
  return empreinte;
}

}  // namespace

int32_t TailleEmpreinte(BCRYPT_ALG_HANDLE algorithme) {
  return static_cast<int32_t>(LireUlong(SubstituerPseudoHandle(algorithme), BCRYPT_HASH_LENGTH));
}

void HacherTampon(BCRYPT_ALG_HANDLE algorithme, const void* donnees, int32_t longueur, void* empreinte,
                  int32_t longueurEmpreinte) {
  algorithme = SubstituerPseudoHandle(algorithme);
  VerifierTailleEmpreinte(algorithme, longueurEmpreinte);
  // Cast to ULONG, a negative length would become a huge one and read far beyond the buffer.
  if (longueur < 0) throw Exception(SValeurHachageTailleInattendue);
  // Where the one-shot call is ruled out, the create, add and finish sequence gives the same
  // digest.
  if (RestrictionsApiWindows().SansBCryptHash) {
    ObjetHachage hachage(algorithme);
    hachage.Ajouter(donnees, longueur);
    hachage.Terminer(empreinte, longueurEmpreinte);
  } else {
    NVBCryptExcept::BCryptHash(algorithme, nullptr, 0, static_cast<PUCHAR>(const_cast<void*>(donnees)),
                               static_cast<ULONG>(longueur), static_cast<PUCHAR>(empreinte),
                               static_cast<ULONG>(longueurEmpreinte));
  }
}

void HacherOctets(BCRYPT_ALG_HANDLE algorithme, const TBytes& octets, void* empreinte, int32_t longueurEmpreinte) {
  HacherTampon(algorithme, octets.data(), static_cast<int32_t>(octets.size()), empreinte, longueurEmpreinte);
}

void HacherTexte(BCRYPT_ALG_HANDLE algorithme, StringView texte, void* empreinte, int32_t longueurEmpreinte) {
  std::string utf8 = ToUtf8(texte);
  // The length is counted in UTF-8 bytes, not characters: "é" is hashed as the two bytes C3 A9.
  HacherTampon(algorithme, utf8.data(), static_cast<int32_t>(utf8.size()), empreinte, longueurEmpreinte);
}

void HacherFlux(BCRYPT_ALG_HANDLE algorithme, TStream& flux, void* empreinte, int32_t longueurEmpreinte) {
  algorithme = SubstituerPseudoHandle(algorithme);
  const int64_t taille = flux.Size();
  // This route never moves the stream's position, so there is nothing to restore.
  if (const uint8_t* memoire = MemoireDeFlux(flux)) {
    HacherTampon(algorithme, memoire, static_cast<int32_t>(taille), empreinte, longueurEmpreinte);
    return;
  }
  VerifierTailleEmpreinte(algorithme, longueurEmpreinte);
  ObjetHachage hachage(algorithme);
  const int64_t position = flux.Position();
  try {
    flux.SetPosition(0);
    std::vector<uint8_t> bloc(kTailleBlocFlux);
    // A stream of 40000 bytes is read as 16384, 16384 and 7232. An empty one skips the loop and
    // still gets a valid digest.
    for (int64_t reste = taille; reste > 0;) {
      int64_t nombre = std::min(reste, kTailleBlocFlux);
      flux.ReadBuffer(bloc.data(), nombre);
      hachage.Ajouter(bloc.data(), nombre);
      reste -= nombre;
    }
  } catch (...) {
    flux.SetPosition(position);
    throw;
  }
  // Restored before finishing, so a failure of the last call also leaves the stream where it was.
  flux.SetPosition(position);
  hachage.Terminer(empreinte, longueurEmpreinte);
}

// The template argument, here 16 bytes and 32 for SHA-256, has to agree with the array type
// returned.
TValeurEmpreinteMD5 HacherMD5Octets(const TBytes& octets) {
  return Hacher<16>(BCRYPT_MD5_ALG_HANDLE, octets.data(), octets.size());
}
TValeurEmpreinteMD5 HacherMD5(StringView texte) { return HacherTexteEn<16>(BCRYPT_MD5_ALG_HANDLE, texte); }
TValeurEmpreinteMD5 HacherMD5Flux(TStream& flux) { return HacherFluxEn<16>(BCRYPT_MD5_ALG_HANDLE, flux); }

TValeurEmpreinteSha256 HacherSHA256Octets(const TBytes& octets) {
  return Hacher<32>(BCRYPT_SHA256_ALG_HANDLE, octets.data(), octets.size());
}
TValeurEmpreinteSha256 HacherSHA256(StringView texte) { return HacherTexteEn<32>(BCRYPT_SHA256_ALG_HANDLE, texte); }
TValeurEmpreinteSha256 HacherSHA256Flux(TStream& flux) { return HacherFluxEn<32>(BCRYPT_SHA256_ALG_HANDLE, flux); }

String EmpreinteMD5EnTexte(const TValeurEmpreinteMD5& empreinte) {
  return OctetsEnHexa(empreinte.data(), empreinte.size());
}
String EmpreinteSHA256EnTexte(const TValeurEmpreinteSha256& empreinte) {
  return OctetsEnHexa(empreinte.data(), empreinte.size());
}
String EmpreinteSHA1EnTexte(const TValeurEmpreinteSha1& empreinte) {
  return OctetsEnHexa(empreinte.data(), empreinte.size());
}

TValeurEmpreinteSha1 EmpreinteSHA1DepuisTexte(StringView texte) {
  TValeurEmpreinteSha1 empreinte{};
  // The array's size sets the number of digits expected: 20 bytes, so 40 digits.
  HexaEnOctets(texte, empreinte.data(), empreinte.size());
  return empreinte;
}
