// Stand-ins for the CNG algorithm pseudo-handles on systems that refuse them.
//
// `SubstituerPseudoHandle` is what every CNG caller passes its algorithm
// handle through before use: when the host's restrictions say that
// pseudo-handles are not accepted (foundation/system/RestrictionsApiWindows.h), a
// pseudo-handle becomes a real provider opened on first demand and cached
// for the calling thread; otherwise, and for handles that are not
// pseudo-handles, the handle comes back unchanged.
//
// The cache is private to each thread (no locks) and lives until the thread
// finalises its per-thread singletons (TClasseFinalisable, cfFinalisationThread).
#pragma once

#include "communication/security/PlateformeBCrypt.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/ResString.h"

NV_RESOURCESTRING(SPseudoHandleNonGere, u"Le pseudo-handle cryptographique %x n'est pas géré sur ce système");

// Six providers, each opened on first demand and closed with the cache.
class TCacheHandlesBCrypt {
 public:
  TCacheHandlesBCrypt() = default;
  TCacheHandlesBCrypt(const TCacheHandlesBCrypt&) = delete;
  TCacheHandlesBCrypt& operator=(const TCacheHandlesBCrypt&) = delete;
  ~TCacheHandlesBCrypt();

  // The opened provider for a pseudo-handle: MD5 0x21, SHA-1 0x31, SHA-256
  // 0x41, SHA-384 0x51, 3DES-CBC 0x141, AES-CBC 0x1A1. Another value raises
  // "Le pseudo-handle cryptographique %x n'est pas géré sur ce système". A
  // failed opening raises and leaves the field empty for the next try.
  BCRYPT_ALG_HANDLE Substituer(BCRYPT_ALG_HANDLE handle);

 private:
  BCRYPT_ALG_HANDLE FMd5 = nullptr;
  BCRYPT_ALG_HANDLE FSha1 = nullptr;
  BCRYPT_ALG_HANDLE FSha256 = nullptr;
  BCRYPT_ALG_HANDLE FSha384 = nullptr;
  BCRYPT_ALG_HANDLE FAesCbc = nullptr;
  BCRYPT_ALG_HANDLE F3DesCbc = nullptr;
};

// One cache per thread.
class TSingletonCacheHandlesBCrypt : public TClasseFinalisable {
 public:
  // Creates the calling thread's cache on first use (and registers the class
  // for per-thread finalisation), then asks it.
  static BCRYPT_ALG_HANDLE Substituer(BCRYPT_ALG_HANDLE handle);
  // Destroys the calling thread's cache.
  static void Finaliser();
};

BCRYPT_ALG_HANDLE SubstituerPseudoHandle(BCRYPT_ALG_HANDLE handle);
