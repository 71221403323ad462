/*
 * Swaps CNG pseudo-handles for real algorithm providers on hosts that refuse them.
 * SubstituerPseudoHandle decides whether a swap is needed, the singleton finds or creates the
 * calling thread's cache, and the cache opens the matching provider once and reuses it. The cache
 * owns those providers, so callers must not close a handle obtained this way or use it after the
 * thread's finalisation.
 */
#include "communication/security/PseudoHandlesBCrypt.h"

#include <memory>

#include "communication/security/NVBCryptExcept.h"
#include "foundation/system/RestrictionsApiWindows.h"

namespace {

thread_local std::unique_ptr<TCacheHandlesBCrypt> tCache;

void Fermer(BCRYPT_ALG_HANDLE& h) {
  if (h) ::BCryptCloseAlgorithmProvider(h, 0);
  h = nullptr;
}

// Opens `algorithme` into `champ` when still empty; `modeCbc` sets the chaining mode.
BCRYPT_ALG_HANDLE Ouvrir(BCRYPT_ALG_HANDLE& champ, LPCWSTR algorithme, bool modeCbc) {
  if (champ) return champ;
  // Kept in a local until fully configured, so that a provider without its chaining mode never
  // enters the cache.
  BCRYPT_ALG_HANDLE h = nullptr;
  NVBCryptExcept::BCryptOpenAlgorithmProvider(&h, algorithme, nullptr, 0);
  if (modeCbc) {
    // Until it is stored in the field, nothing else would close the provider if setting the mode
    // raises.
    try {
      StringView mode(BCRYPT_CHAIN_MODE_CBC);
      NVBCryptExcept::BCryptSetProperty(h, BCRYPT_CHAINING_MODE,
                                        reinterpret_cast<PUCHAR>(const_cast<char16_t*>(mode.data())),
                                        static_cast<ULONG>(mode.size() * 2), 0);
    } catch (...) {
      ::BCryptCloseAlgorithmProvider(h, 0);
      throw;
    }
  }
  champ = h;
  return champ;
}

}  // namespace

TCacheHandlesBCrypt::~TCacheHandlesBCrypt() {
  Fermer(FMd5);
  Fermer(FSha1);
  Fermer(FSha256);
  Fermer(FSha384);
  Fermer(FAesCbc);
  Fermer(F3DesCbc);
}

BCRYPT_ALG_HANDLE TCacheHandlesBCrypt::Substituer(BCRYPT_ALG_HANDLE handle) {
  switch (reinterpret_cast<uintptr_t>(handle)) {
    case 0x21: return Ouvrir(FMd5, BCRYPT_MD5_ALGORITHM, false);
    case 0x31: return Ouvrir(FSha1, BCRYPT_SHA1_ALGORITHM, false);
    case 0x41: return Ouvrir(FSha256, BCRYPT_SHA256_ALGORITHM, false);
    case 0x51: return Ouvrir(FSha384, BCRYPT_SHA384_ALGORITHM, false);
    case 0x141: return Ouvrir(F3DesCbc, BCRYPT_3DES_ALGORITHM, true);
    case 0x1A1: return Ouvrir(FAesCbc, BCRYPT_AES_ALGORITHM, true);
    default:
      throw Exception(SPseudoHandleNonGere, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(handle)));
  }
}

BCRYPT_ALG_HANDLE TSingletonCacheHandlesBCrypt::Substituer(BCRYPT_ALG_HANDLE handle) {
  if (!tCache) {
    tCache = std::make_unique<TCacheHandlesBCrypt>();
    // Registered along with each cache created, so a cache rebuilt after Finaliser is registered
    // again.
    TClasseFinalisable::Recenser<TSingletonCacheHandlesBCrypt>(cfFinalisationThread);
  }
  return tCache->Substituer(handle);
}

void TSingletonCacheHandlesBCrypt::Finaliser() { tCache.reset(); }

BCRYPT_ALG_HANDLE SubstituerPseudoHandle(BCRYPT_ALG_HANDLE handle) {
  // Both tests matter: a real handle passed on to the cache would reach its default case and
  // raise.
  if (RestrictionsApiWindows().SansSupportPseudoHandlesBCrypt && EstPseudoHandleBCrypt(handle))
    return TSingletonCacheHandlesBCrypt::Substituer(handle);
  return handle;
}
