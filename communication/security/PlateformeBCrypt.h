// Our stand-in for the Windows CNG primitives (bcrypt.h), over OpenSSL 3.
//
// The names, arguments and argument order are those of the Windows functions,
// so that the checked wrappers of NVBCryptExcept.h and the ciphers and hashes
// above them read as they would on Windows. What is offered:
// - algorithm providers "MD5", "SHA1", "SHA256", "SHA384", "AES", "3DES",
//   opened by name or used through the pseudo-handles below (every function
//   accepts them, as Windows 10 does);
// - properties "HashDigestLength", "ObjectLength", "BlockLength",
//   "AlgorithmName" (wide text with its terminating zero) and "ChainingMode"
//   ("ChainingModeCBC" or "ChainingModeECB"; CBC by default, as CNG);
// - symmetric keys (AES: 16, 24 or 32 bytes; 3DES: 24 bytes) that encipher and
//   decipher with the chaining mode their provider had when the key was made,
//   with or without PKCS#7 block padding (`BCRYPT_BLOCK_PADDING`); the vector
//   given is overwritten with the last cipher block, as CNG does;
// - one-call and incremental hashing, and the system's random generator.
//
// Statuses are NTSTATUS values: negative on failure. Handles are owned by the
// caller and released with the matching Close/Destroy function; a handle may
// be used by one thread at a time.
#pragma once

#include <cstdint>

using NTSTATUS = int32_t;
using ULONG = uint32_t;
using PUCHAR = uint8_t*;
using LPCWSTR = const char16_t*;

using BCRYPT_HANDLE = void*;
using BCRYPT_ALG_HANDLE = void*;
using BCRYPT_KEY_HANDLE = void*;
using BCRYPT_HASH_HANDLE = void*;

inline constexpr NTSTATUS STATUS_SUCCESS = 0;
inline constexpr NTSTATUS STATUS_UNSUCCESSFUL = static_cast<NTSTATUS>(0xC0000001u);
inline constexpr NTSTATUS STATUS_INVALID_HANDLE = static_cast<NTSTATUS>(0xC0000008u);
inline constexpr NTSTATUS STATUS_INVALID_PARAMETER = static_cast<NTSTATUS>(0xC000000Du);
inline constexpr NTSTATUS STATUS_NO_MEMORY = static_cast<NTSTATUS>(0xC0000017u);
inline constexpr NTSTATUS STATUS_BUFFER_TOO_SMALL = static_cast<NTSTATUS>(0xC0000023u);
inline constexpr NTSTATUS STATUS_DATA_ERROR = static_cast<NTSTATUS>(0xC000003Eu);
inline constexpr NTSTATUS STATUS_NOT_SUPPORTED = static_cast<NTSTATUS>(0xC00000BBu);
inline constexpr NTSTATUS STATUS_INVALID_BUFFER_SIZE = static_cast<NTSTATUS>(0xC0000206u);
inline constexpr NTSTATUS STATUS_NOT_FOUND = static_cast<NTSTATUS>(0xC0000225u);
inline constexpr NTSTATUS STATUS_INVALID_SIGNATURE = static_cast<NTSTATUS>(0xC000A000u);

inline constexpr bool NT_SUCCESS(NTSTATUS status) { return status >= 0; }

// Algorithm identifiers and property names.
inline constexpr LPCWSTR BCRYPT_MD5_ALGORITHM = u"MD5";
inline constexpr LPCWSTR BCRYPT_SHA1_ALGORITHM = u"SHA1";
inline constexpr LPCWSTR BCRYPT_SHA256_ALGORITHM = u"SHA256";
inline constexpr LPCWSTR BCRYPT_SHA384_ALGORITHM = u"SHA384";
inline constexpr LPCWSTR BCRYPT_AES_ALGORITHM = u"AES";
inline constexpr LPCWSTR BCRYPT_3DES_ALGORITHM = u"3DES";
inline constexpr LPCWSTR BCRYPT_HASH_LENGTH = u"HashDigestLength";
inline constexpr LPCWSTR BCRYPT_OBJECT_LENGTH = u"ObjectLength";
inline constexpr LPCWSTR BCRYPT_BLOCK_LENGTH = u"BlockLength";
inline constexpr LPCWSTR BCRYPT_ALGORITHM_NAME = u"AlgorithmName";
inline constexpr LPCWSTR BCRYPT_CHAINING_MODE = u"ChainingMode";
inline constexpr LPCWSTR BCRYPT_CHAIN_MODE_CBC = u"ChainingModeCBC";
inline constexpr LPCWSTR BCRYPT_CHAIN_MODE_ECB = u"ChainingModeECB";

inline constexpr ULONG BCRYPT_BLOCK_PADDING = 0x00000001;
inline constexpr ULONG BCRYPT_USE_SYSTEM_PREFERRED_RNG = 0x00000002;

// The pseudo-handles of CNG: fixed values whose low four bits are 1.
#define BCRYPT_MD5_ALG_HANDLE ((BCRYPT_ALG_HANDLE)0x00000021)
#define BCRYPT_SHA1_ALG_HANDLE ((BCRYPT_ALG_HANDLE)0x00000031)
#define BCRYPT_SHA256_ALG_HANDLE ((BCRYPT_ALG_HANDLE)0x00000041)
#define BCRYPT_SHA384_ALG_HANDLE ((BCRYPT_ALG_HANDLE)0x00000051)
#define BCRYPT_3DES_CBC_ALG_HANDLE ((BCRYPT_ALG_HANDLE)0x00000141)
#define BCRYPT_AES_CBC_ALG_HANDLE ((BCRYPT_ALG_HANDLE)0x000001A1)

// Whether a handle value is a CNG pseudo-handle (low four bits equal to 1).
inline bool EstPseudoHandleBCrypt(BCRYPT_HANDLE handle) {
  return (reinterpret_cast<uintptr_t>(handle) & 0xF) == 1;
}

NTSTATUS BCryptOpenAlgorithmProvider(BCRYPT_ALG_HANDLE* phAlgorithm, LPCWSTR pszAlgId, LPCWSTR pszImplementation,
                                     ULONG dwFlags);
NTSTATUS BCryptCloseAlgorithmProvider(BCRYPT_ALG_HANDLE hAlgorithm, ULONG dwFlags);
// `hObject`: an algorithm provider (or pseudo-handle), a key or a hash. With a
// null output, answers the size only.
NTSTATUS BCryptGetProperty(BCRYPT_HANDLE hObject, LPCWSTR pszProperty, PUCHAR pbOutput, ULONG cbOutput,
                           ULONG* pcbResult, ULONG dwFlags);
// Only "ChainingMode" of an opened provider can be set (pseudo-handles are fixed).
NTSTATUS BCryptSetProperty(BCRYPT_HANDLE hObject, LPCWSTR pszProperty, PUCHAR pbInput, ULONG cbInput, ULONG dwFlags);

NTSTATUS BCryptGenerateSymmetricKey(BCRYPT_ALG_HANDLE hAlgorithm, BCRYPT_KEY_HANDLE* phKey, PUCHAR pbKeyObject,
                                    ULONG cbKeyObject, PUCHAR pbSecret, ULONG cbSecret, ULONG dwFlags);
NTSTATUS BCryptDestroyKey(BCRYPT_KEY_HANDLE hKey);
// With a null output, answers in *pcbResult the size the output needs.
NTSTATUS BCryptEncrypt(BCRYPT_KEY_HANDLE hKey, PUCHAR pbInput, ULONG cbInput, void* pPaddingInfo, PUCHAR pbIV,
                       ULONG cbIV, PUCHAR pbOutput, ULONG cbOutput, ULONG* pcbResult, ULONG dwFlags);
NTSTATUS BCryptDecrypt(BCRYPT_KEY_HANDLE hKey, PUCHAR pbInput, ULONG cbInput, void* pPaddingInfo, PUCHAR pbIV,
                       ULONG cbIV, PUCHAR pbOutput, ULONG cbOutput, ULONG* pcbResult, ULONG dwFlags);

// The hash-object buffer may be null; when given it must hold "ObjectLength" bytes.
NTSTATUS BCryptCreateHash(BCRYPT_ALG_HANDLE hAlgorithm, BCRYPT_HASH_HANDLE* phHash, PUCHAR pbHashObject,
                          ULONG cbHashObject, PUCHAR pbSecret, ULONG cbSecret, ULONG dwFlags);
NTSTATUS BCryptHashData(BCRYPT_HASH_HANDLE hHash, PUCHAR pbInput, ULONG cbInput, ULONG dwFlags);
// The output length must be the digest length.
NTSTATUS BCryptFinishHash(BCRYPT_HASH_HANDLE hHash, PUCHAR pbOutput, ULONG cbOutput, ULONG dwFlags);
NTSTATUS BCryptDestroyHash(BCRYPT_HASH_HANDLE hHash);
NTSTATUS BCryptHash(BCRYPT_ALG_HANDLE hAlgorithm, PUCHAR pbSecret, ULONG cbSecret, PUCHAR pbInput, ULONG cbInput,
                    PUCHAR pbOutput, ULONG cbOutput);

// Without an algorithm handle the flag BCRYPT_USE_SYSTEM_PREFERRED_RNG is required.
NTSTATUS BCryptGenRandom(BCRYPT_ALG_HANDLE hAlgorithm, PUCHAR pbBuffer, ULONG cbBuffer, ULONG dwFlags);
