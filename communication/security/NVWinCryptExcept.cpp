/*
 * Puts each CryptoAPI call through one check, so that a failure leaves as an exception and not as
 * a FALSE result. A wrapper passes its arguments on unchanged and hands the answer, with the name
 * of the call, to the checking function. Output parameters are therefore meaningful only when the
 * wrapper returns.
 */
#include "communication/security/NVWinCryptExcept.h"

#include "communication/security/ExceptionChiffrement.h"

namespace NVWinCryptExcept {

BOOL VerifierResultat(BOOL resultat, const char16_t* nomFonction) {
  // The last error belongs to the thread and a later system call may replace it, so it is read at
  // once, before anything else runs.
  if (!resultat) LeverEchecAppelCryptographique(GetLastError(), nomFonction);
  return TRUE;
}

BOOL CryptAcquireContext(HCRYPTPROV* phProv, const char16_t* szContainer, const char16_t* szProvider,
                         DWORD dwProvType, DWORD dwFlags) {
  // The wide function is called, but the name reported has no W suffix.
  return VerifierResultat(::CryptAcquireContextW(phProv, szContainer, szProvider, dwProvType, dwFlags),
                          u"CryptAcquireContext");
}

BOOL CryptSetKeyParam(HCRYPTKEY hKey, DWORD dwParam, const BYTE* pbData, DWORD dwFlags) {
  return VerifierResultat(::CryptSetKeyParam(hKey, dwParam, pbData, dwFlags), u"CryptSetKeyParam");
}

BOOL CryptImportKey(HCRYPTPROV hProv, const BYTE* pbData, DWORD dwDataLen, HCRYPTKEY hPubKey, DWORD dwFlags,
                    HCRYPTKEY* phKey) {
  return VerifierResultat(::CryptImportKey(hProv, pbData, dwDataLen, hPubKey, dwFlags, phKey), u"CryptImportKey");
}

BOOL CryptEncrypt(HCRYPTKEY hKey, HCRYPTHASH hHash, BOOL Final, DWORD dwFlags, BYTE* pbData, DWORD* pdwDataLen,
                  DWORD dwBufLen) {
  return VerifierResultat(::CryptEncrypt(hKey, hHash, Final, dwFlags, pbData, pdwDataLen, dwBufLen), u"CryptEncrypt");
}

BOOL CryptCreateHash(HCRYPTPROV hProv, ALG_ID Algid, HCRYPTKEY hKey, DWORD dwFlags, HCRYPTHASH* phHash) {
  return VerifierResultat(::CryptCreateHash(hProv, Algid, hKey, dwFlags, phHash), u"CryptCreateHash");
}

BOOL CryptHashData(HCRYPTHASH hHash, const BYTE* pbData, DWORD dwDataLen, DWORD dwFlags) {
  return VerifierResultat(::CryptHashData(hHash, pbData, dwDataLen, dwFlags), u"CryptHashData");
}

}  // namespace NVWinCryptExcept
