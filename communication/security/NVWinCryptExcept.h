// Checked wrappers of the CryptoAPI functions: same names, arguments and
// argument order as the functions of PlateformeWinCrypt.h, reached as
// `NVWinCryptExcept::CryptImportKey(...)`. A wrapper calls the function and,
// when it answers FALSE, raises "Erreur interne (%2:s, 0x%0:.8x) : %1:s" with
// the calling thread's last error and the call's name; when it returns, the
// call succeeded and it answers TRUE.
//
// `VerifierResultat` gives the same checking to the calls of the certificate
// layer ("CryptSignHash", "CryptVerifySignature", "CertStrToName"...), whose
// keys and names live there.
#pragma once

#include "communication/security/PlateformeWinCrypt.h"

namespace NVWinCryptExcept {

// Raises the failure of `nomFonction` with the thread's last error when
// `resultat` is FALSE; answers TRUE otherwise.
BOOL VerifierResultat(BOOL resultat, const char16_t* nomFonction);

BOOL CryptAcquireContext(HCRYPTPROV* phProv, const char16_t* szContainer, const char16_t* szProvider,
                         DWORD dwProvType, DWORD dwFlags);
BOOL CryptSetKeyParam(HCRYPTKEY hKey, DWORD dwParam, const BYTE* pbData, DWORD dwFlags);
BOOL CryptImportKey(HCRYPTPROV hProv, const BYTE* pbData, DWORD dwDataLen, HCRYPTKEY hPubKey, DWORD dwFlags,
                    HCRYPTKEY* phKey);
BOOL CryptEncrypt(HCRYPTKEY hKey, HCRYPTHASH hHash, BOOL Final, DWORD dwFlags, BYTE* pbData, DWORD* pdwDataLen,
                  DWORD dwBufLen);
BOOL CryptCreateHash(HCRYPTPROV hProv, ALG_ID Algid, HCRYPTKEY hKey, DWORD dwFlags, HCRYPTHASH* phHash);
BOOL CryptHashData(HCRYPTHASH hHash, const BYTE* pbData, DWORD dwDataLen, DWORD dwFlags);

}  // namespace NVWinCryptExcept
