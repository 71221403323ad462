/*
 * Keeps one CryptoAPI context per thread, acquired by the first GetContexte and released by
 * Finaliser, after which the next request acquires a new one.
 */
#include "communication/security/SingletonFournisseurCryptoMS.h"

#include "communication/security/NVWinCryptExcept.h"

namespace {
thread_local HCRYPTPROV tContexte = 0;
}

void TSingletonFournisseurCryptoMS::Initialiser() {
  if (tContexte) return;
  // A local receives the handle, so tContexte stays 0 if acquisition raises.
  HCRYPTPROV contexte = 0;
  NVWinCryptExcept::CryptAcquireContext(&contexte, nullptr, MS_ENH_RSA_AES_PROV_W, PROV_RSA_AES, CRYPT_VERIFYCONTEXT);
  tContexte = contexte;
  TClasseFinalisable::Recenser<TSingletonFournisseurCryptoMS>(cfFinalisationThread);
}

HCRYPTPROV TSingletonFournisseurCryptoMS::GetContexte() {
  Initialiser();
  return tContexte;
}

void TSingletonFournisseurCryptoMS::Finaliser() {
  if (tContexte) ::CryptReleaseContext(tContexte, 0);
  tContexte = 0;
}
