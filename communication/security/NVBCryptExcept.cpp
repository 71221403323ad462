/*
 * Wraps the Windows CNG functions under their own names so that callers need not test a status
 * after each call. Each wrapper passes its arguments to the system function and hands the status,
 * with the function's name, to VerifierStatut, which sends failures to
 * LeverEchecAppelCryptographique.
 */
#include "communication/security/NVBCryptExcept.h"

#include "communication/security/ExceptionChiffrement.h"

namespace NVBCryptExcept {

// NT_SUCCESS accepts every non-negative status, so informational codes also pass and come back as
// STATUS_SUCCESS. A code such as 0xC0000023 is negative as an NTSTATUS and takes the failure path.
NTSTATUS VerifierStatut(NTSTATUS status, const char16_t* nomFonction) {
  if (!NT_SUCCESS(status)) LeverEchecAppelCryptographique(static_cast<uint32_t>(status), nomFonction);
  return STATUS_SUCCESS;
}

NTSTATUS BCryptOpenAlgorithmProvider(BCRYPT_ALG_HANDLE* phAlgorithm, LPCWSTR pszAlgId, LPCWSTR pszImplementation,
                                     ULONG dwFlags) {
  // The leading :: is essential in every wrapper: without it the name would resolve to this
  // namespace's own function, which would call itself endlessly.
  return VerifierStatut(::BCryptOpenAlgorithmProvider(phAlgorithm, pszAlgId, pszImplementation, dwFlags),
                        u"BCryptOpenAlgorithmProvider");
}

NTSTATUS BCryptGetProperty(BCRYPT_HANDLE hObject, LPCWSTR pszProperty, PUCHAR pbOutput, ULONG cbOutput,
                           ULONG* pcbResult, ULONG dwFlags) {
  return VerifierStatut(::BCryptGetProperty(hObject, pszProperty, pbOutput, cbOutput, pcbResult, dwFlags),
                        u"BCryptGetProperty");
}

NTSTATUS BCryptSetProperty(BCRYPT_HANDLE hObject, LPCWSTR pszProperty, PUCHAR pbInput, ULONG cbInput, ULONG dwFlags) {
  return VerifierStatut(::BCryptSetProperty(hObject, pszProperty, pbInput, cbInput, dwFlags), u"BCryptSetProperty");
}

// A failed close is reported like any other failure, which matters to a caller that closes handles
// in a destructor.
NTSTATUS BCryptCloseAlgorithmProvider(BCRYPT_ALG_HANDLE hAlgorithm, ULONG dwFlags) {
  return VerifierStatut(::BCryptCloseAlgorithmProvider(hAlgorithm, dwFlags), u"BCryptCloseAlgorithmProvider");
}

// When the caller supplies pbKeyObject, that memory holds the key and must live as long as the
// handle.
NTSTATUS BCryptGenerateSymmetricKey(BCRYPT_ALG_HANDLE hAlgorithm, BCRYPT_KEY_HANDLE* phKey, PUCHAR pbKeyObject,
                                    ULONG cbKeyObject, PUCHAR pbSecret, ULONG cbSecret, ULONG dwFlags) {
  return VerifierStatut(
      ::BCryptGenerateSymmetricKey(hAlgorithm, phKey, pbKeyObject, cbKeyObject, pbSecret, cbSecret, dwFlags),
      u"BCryptGenerateSymmetricKey");
}

NTSTATUS BCryptEncrypt(BCRYPT_KEY_HANDLE hKey, PUCHAR pbInput, ULONG cbInput, void* pPaddingInfo, PUCHAR pbIV,
                       ULONG cbIV, PUCHAR pbOutput, ULONG cbOutput, ULONG* pcbResult, ULONG dwFlags) {
  // An empty buffer may have a null address, so a local byte stands in for it. The length stays 0,
  // so the byte is not read as data; it only has to exist until the call returns. pbIV is passed
  // as it is and CNG may update it in place, so a caller that needs the vector again must keep a
  // copy.
  uint8_t vide = 0;
  if (cbInput == 0) pbInput = &vide;
  return VerifierStatut(
      ::BCryptEncrypt(hKey, pbInput, cbInput, pPaddingInfo, pbIV, cbIV, pbOutput, cbOutput, pcbResult, dwFlags),
      u"BCryptEncrypt");
}

NTSTATUS BCryptCreateHash(BCRYPT_ALG_HANDLE hAlgorithm, BCRYPT_HASH_HANDLE* phHash, PUCHAR pbHashObject,
                          ULONG cbHashObject, PUCHAR pbSecret, ULONG cbSecret, ULONG dwFlags) {
  return VerifierStatut(
      ::BCryptCreateHash(hAlgorithm, phHash, pbHashObject, cbHashObject, pbSecret, cbSecret, dwFlags),
      u"BCryptCreateHash");
}

NTSTATUS BCryptHashData(BCRYPT_HASH_HANDLE hHash, PUCHAR pbInput, ULONG cbInput, ULONG dwFlags) {
  return VerifierStatut(::BCryptHashData(hHash, pbInput, cbInput, dwFlags), u"BCryptHashData");
}

NTSTATUS BCryptFinishHash(BCRYPT_HASH_HANDLE hHash, PUCHAR pbOutput, ULONG cbOutput, ULONG dwFlags) {
  return VerifierStatut(::BCryptFinishHash(hHash, pbOutput, cbOutput, dwFlags), u"BCryptFinishHash");
}

NTSTATUS BCryptHash(BCRYPT_ALG_HANDLE hAlgorithm, PUCHAR pbSecret, ULONG cbSecret, PUCHAR pbInput, ULONG cbInput,
                    PUCHAR pbOutput, ULONG cbOutput) {
  return VerifierStatut(::BCryptHash(hAlgorithm, pbSecret, cbSecret, pbInput, cbInput, pbOutput, cbOutput),
                        u"BCryptHash");
}

// The check matters here because a failed call could leave the buffer's earlier content to be
// taken for random bytes.
NTSTATUS BCryptGenRandom(BCRYPT_ALG_HANDLE hAlgorithm, PUCHAR pbBuffer, ULONG cbBuffer, ULONG dwFlags) {
  return VerifierStatut(::BCryptGenRandom(hAlgorithm, pbBuffer, cbBuffer, dwFlags), u"BCryptGenRandom");
}

}  // namespace NVBCryptExcept
