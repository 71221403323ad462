// The calling thread's CryptoAPI provider context: a verification context of
// the enhanced RSA and AES provider, acquired on first demand and released
// when the thread finalises its per-thread singletons (TClasseFinalisable,
// cfFinalisationThread). No locks: each thread has its own.
#pragma once

#include "communication/security/PlateformeWinCrypt.h"
#include "foundation/objects/ObjetInterfacable.h"

class TSingletonFournisseurCryptoMS : public TClasseFinalisable {
 public:
  // Acquires the thread's context when it has none (raising "Erreur interne
  // (%2:s, 0x%0:.8x) : %1:s" naming "CryptAcquireContext" on failure).
  static void Initialiser();
  static HCRYPTPROV GetContexte();
  // Releases the calling thread's context and forgets it.
  static void Finaliser();
};
