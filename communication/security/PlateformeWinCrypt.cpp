// The symmetric CryptoAPI over OpenSSL 3 (EVP_CIPHER and EVP_MD).
#include "communication/security/PlateformeWinCrypt.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <cstring>
#include <new>
#include <vector>

#include "platform/core/Strings.h"

namespace {

// Each kind of object starts with its own mark, which Objet compares before handing out a pointer,
// so a hash handle passed where a key is expected gives ERROR_INVALID_HANDLE.
constexpr uint32_t kMarqueContexte = 0x50524F56u;
constexpr uint32_t kMarqueCleCapi = 0x4B455920u;
constexpr uint32_t kMarqueHachageCapi = 0x48534820u;

// Holds nothing but its mark. Keys and hashes keep no link to the context they were created with,
// so they go on working after it is released.
struct Contexte {
  uint32_t Marque = kMarqueContexte;
};

// An imported key. Vecteur keeps the starting vector while Chaine moves on with the data, so a
// message is restarted by copying Vecteur back into Chaine. Both always hold one block.
struct CleCapi {
  uint32_t Marque = kMarqueCleCapi;
  ALG_ID Algo = 0;
  std::vector<uint8_t> Octets;
  DWORD Mode = CRYPT_MODE_CBC;
  std::vector<uint8_t> Vecteur;  // KP_IV
  std::vector<uint8_t> Chaine;   // the running vector between non-final calls
  // The vector's own release would leave the key bytes in the freed memory, so they are wiped
  // first.
  ~CleCapi() {
    if (!Octets.empty()) OPENSSL_cleanse(Octets.data(), Octets.size());
  }
  // In bytes, and right only once Algo is set: with Algo still 0 it would answer 16 for a Triple
  // DES key too.
  size_t Bloc() const { return Algo == CALG_3DES ? 8 : 16; }
};

// Owns Ctx. Once Termine is true the digest sits in Valeur, and Ctx must not be updated or
// finalised again.
struct HachageCapi {
  uint32_t Marque = kMarqueHachageCapi;
  ALG_ID Algo = 0;
  EVP_MD_CTX* Ctx = nullptr;
  bool Termine = false;
  std::vector<uint8_t> Valeur;
  ~HachageCapi() { EVP_MD_CTX_free(Ctx); }
};

BOOL Echec(DWORD code) {
  SetLastError(code);
  return FALSE;
}

// The handle is the object's address. Marque has to stay the first member of all three types,
// because it is read before the real type is known.
template <class T, uint32_t M>
T* Objet(uintptr_t h) {
  if (!h) return nullptr;
  T* o = reinterpret_cast<T*>(h);
  return o->Marque == M ? o : nullptr;
}

Contexte* ContexteDe(HCRYPTPROV h) { return Objet<Contexte, kMarqueContexte>(h); }
CleCapi* CleDe(HCRYPTKEY h) { return Objet<CleCapi, kMarqueCleCapi>(h); }
HachageCapi* HachageDe(HCRYPTHASH h) { return Objet<HachageCapi, kMarqueHachageCapi>(h); }

// Null is answered only for algorithms that LongueurCle refuses at import. A new algorithm has to
// be added to both switches, and to Bloc if its block size differs.
const EVP_CIPHER* Algorithme(const CleCapi& c) {
  const bool cbc = c.Mode == CRYPT_MODE_CBC;
  switch (c.Algo) {
    case CALG_3DES: return cbc ? EVP_des_ede3_cbc() : EVP_des_ede3_ecb();
    case CALG_AES_128: return cbc ? EVP_aes_128_cbc() : EVP_aes_128_ecb();
    case CALG_AES_192: return cbc ? EVP_aes_192_cbc() : EVP_aes_192_ecb();
    case CALG_AES_256: return cbc ? EVP_aes_256_cbc() : EVP_aes_256_ecb();
    default: return nullptr;
  }
}

// Zero means an unsupported algorithm. Triple DES and AES-192 both take 24 bytes, so the length
// alone cannot tell which cipher a key is for.
size_t LongueurCle(ALG_ID algo) {
  switch (algo) {
    case CALG_3DES: return 24;
    case CALG_AES_128: return 16;
    case CALG_AES_192: return 24;
    case CALG_AES_256: return 32;
    default: return 0;
  }
}

const EVP_MD* Digest(ALG_ID algo) {
  switch (algo) {
    case CALG_MD5: return EVP_md5();
    case CALG_SHA1: return EVP_sha1();
    case CALG_SHA_256: return EVP_sha256();
    case CALG_SHA_384: return EVP_sha384();
    default: return nullptr;
  }
}

// Runs the cipher over `n` bytes of `donnees` into `sortie`, from the key's
// running vector, which is then advanced (or reset after a final block).
bool TransformerCapi(CleCapi& c, bool chiffrer, bool final, const uint8_t* donnees, size_t n, std::vector<uint8_t>& sortie) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  if (!ctx) return false;
  // One extra block leaves room for the padding: 20 bytes under AES reserve 36, of which a final
  // encryption uses 32.
  sortie.assign(n + c.Bloc(), 0);
  int ecrit = 0, fin = 0;
  const bool cbc = c.Mode == CRYPT_MODE_CBC;
  // Padding is on for the final call only. Without it EVP_CipherFinal_ex fails on a leftover
  // partial block, which is why the callers insist on whole blocks first. When decrypting, bad
  // padding also shows up as a failure of this chain.
  bool ok = EVP_CipherInit_ex(ctx, Algorithme(c), nullptr, c.Octets.data(), cbc ? c.Chaine.data() : nullptr,
                              chiffrer ? 1 : 0) == 1 &&
            EVP_CIPHER_CTX_set_padding(ctx, final ? 1 : 0) == 1 &&
            EVP_CipherUpdate(ctx, sortie.data(), &ecrit, n ? donnees : sortie.data(), static_cast<int>(n)) == 1 &&
            EVP_CipherFinal_ex(ctx, sortie.data() + ecrit, &fin) == 1;
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) {
    // After a failed decryption the buffer may already hold plain text.
    OPENSSL_cleanse(sortie.data(), sortie.size());
    sortie.clear();
    return false;
  }
  sortie.resize(static_cast<size_t>(ecrit + fin));
  // The message is over, so the next one starts again from KP_IV.
  if (final) {
    c.Chaine = c.Vecteur;
  } else if (cbc && n >= c.Bloc()) {
    // CBC chains on the last cipher block, which is the output when encrypting and the input when
    // decrypting. The input is still intact here because the result goes to a separate buffer.
    const uint8_t* dernier = chiffrer ? sortie.data() + sortie.size() - c.Bloc() : donnees + n - c.Bloc();
    std::memcpy(c.Chaine.data(), dernier, c.Bloc());
  }
  return true;
}

}  // namespace

BOOL CryptAcquireContextW(HCRYPTPROV* phProv, const char16_t* szContainer, const char16_t* szProvider,
                          DWORD dwProvType, DWORD dwFlags) {
  if (!phProv) return Echec(ERROR_INVALID_PARAMETER);
  *phProv = 0;
  if (dwProvType != PROV_RSA_AES) return Echec(NTE_PROV_TYPE_NOT_DEF);
  if (szProvider && StringView(szProvider) != MS_ENH_RSA_AES_PROV_W) return Echec(NTE_KEYSET_NOT_DEF);
  // The flags must equal CRYPT_VERIFYCONTEXT exactly; another bit added to it is refused, as is
  // any named container.
  if (dwFlags != CRYPT_VERIFYCONTEXT || szContainer) return Echec(NTE_BAD_FLAGS);
  auto* c = new (std::nothrow) Contexte();
  if (!c) return Echec(ERROR_NOT_ENOUGH_MEMORY);
  *phProv = reinterpret_cast<HCRYPTPROV>(c);
  return TRUE;
}

BOOL CryptReleaseContext(HCRYPTPROV hProv, DWORD dwFlags) {
  Contexte* c = ContexteDe(hProv);
  if (!c) return Echec(ERROR_INVALID_HANDLE);
  if (dwFlags != 0) return Echec(NTE_BAD_FLAGS);
  c->Marque = 0;
  delete c;
  return TRUE;
}

BOOL CryptImportKey(HCRYPTPROV hProv, const BYTE* pbData, DWORD dwDataLen, HCRYPTKEY hPubKey, DWORD dwFlags,
                    HCRYPTKEY* phKey) {
  if (!ContexteDe(hProv)) return Echec(ERROR_INVALID_HANDLE);
  if (!phKey || !pbData) return Echec(ERROR_INVALID_PARAMETER);
  *phKey = 0;
  // CRYPT_EXPORTABLE is accepted but not recorded on the key.
  if (hPubKey != 0 || (dwFlags & ~CRYPT_EXPORTABLE)) return Echec(NTE_BAD_FLAGS);
  if (dwDataLen < 12 || pbData[0] != PLAINTEXTKEYBLOB || pbData[1] != CUR_BLOB_VERSION) return Echec(NTE_BAD_TYPE);
  ALG_ID algo;
  DWORD longueur;
  // Copied rather than read through a cast, since the caller's bytes need not be aligned for a
  // DWORD.
  std::memcpy(&algo, pbData + 4, 4);
  std::memcpy(&longueur, pbData + 8, 4);
  const size_t attendue = LongueurCle(algo);
  if (attendue == 0) return Echec(NTE_BAD_ALGID);
  // The total must match exactly: an AES-128 blob is 12 + 16 = 28 bytes. Comparing with the
  // expected length first keeps the addition from overflowing.
  if (longueur != attendue || dwDataLen != 12 + longueur) return Echec(NTE_BAD_DATA);
  auto* c = new (std::nothrow) CleCapi();
  if (!c) return Echec(ERROR_NOT_ENOUGH_MEMORY);
  c->Algo = algo;
  c->Octets.assign(pbData + 12, pbData + 12 + longueur);
  // Needs Algo, set just above, to get 8 or 16 bytes.
  c->Vecteur.assign(c->Bloc(), 0);
  c->Chaine = c->Vecteur;
  *phKey = reinterpret_cast<HCRYPTKEY>(c);
  return TRUE;
}

BOOL CryptSetKeyParam(HCRYPTKEY hKey, DWORD dwParam, const BYTE* pbData, DWORD dwFlags) {
  CleCapi* c = CleDe(hKey);
  if (!c) return Echec(ERROR_INVALID_HANDLE);
  if (!pbData) return Echec(ERROR_INVALID_PARAMETER);
  if (dwFlags != 0) return Echec(NTE_BAD_FLAGS);
  if (dwParam == KP_MODE) {
    DWORD mode;
    std::memcpy(&mode, pbData, sizeof mode);
    if (mode != CRYPT_MODE_CBC && mode != CRYPT_MODE_ECB) return Echec(NTE_BAD_DATA);
    c->Mode = mode;
    // A mode change drops any chaining in progress, even when the mode is the same as before.
    c->Chaine = c->Vecteur;
    return TRUE;
  }
  if (dwParam == KP_IV) {
    // No length comes with the pointer: the caller must supply 8 bytes for Triple DES or 16 for
    // AES.
    c->Vecteur.assign(pbData, pbData + c->Bloc());
    c->Chaine = c->Vecteur;
    return TRUE;
  }
  return Echec(NTE_BAD_TYPE);
}

BOOL CryptGetKeyParam(HCRYPTKEY hKey, DWORD dwParam, BYTE* pbData, DWORD* pdwDataLen, DWORD dwFlags) {
  CleCapi* c = CleDe(hKey);
  if (!c) return Echec(ERROR_INVALID_HANDLE);
  if (!pdwDataLen) return Echec(ERROR_INVALID_PARAMETER);
  if (dwFlags != 0) return Echec(NTE_BAD_FLAGS);
  std::vector<uint8_t> valeur;
  auto dword = [&](DWORD v) { valeur.resize(4); std::memcpy(valeur.data(), &v, 4); };
  // KP_BLOCKLEN gives 64 for Triple DES and 128 for AES. KP_IV gives the starting vector, not the
  // running one, so it does not change as data is processed.
  if (dwParam == KP_MODE) dword(c->Mode);
  else if (dwParam == KP_BLOCKLEN) dword(static_cast<DWORD>(c->Bloc() * 8));
  else if (dwParam == KP_IV) valeur = c->Vecteur;
  else return Echec(NTE_BAD_TYPE);
  const DWORD taille = static_cast<DWORD>(valeur.size());
  if (!pbData) {
    *pdwDataLen = taille;
    return TRUE;
  }
  if (*pdwDataLen < taille) {
    *pdwDataLen = taille;
    return Echec(ERROR_MORE_DATA);
  }
  std::memcpy(pbData, valeur.data(), taille);
  *pdwDataLen = taille;
  return TRUE;
}

BOOL CryptDestroyKey(HCRYPTKEY hKey) {
  CleCapi* c = CleDe(hKey);
  if (!c) return Echec(ERROR_INVALID_HANDLE);
  c->Marque = 0;
  delete c;
  return TRUE;
}

BOOL CryptEncrypt(HCRYPTKEY hKey, HCRYPTHASH hHash, BOOL Final, DWORD dwFlags, BYTE* pbData, DWORD* pdwDataLen,
                  DWORD dwBufLen) {
  CleCapi* c = CleDe(hKey);
  if (!c) return Echec(ERROR_INVALID_HANDLE);
  if (hHash != 0 || dwFlags != 0) return Echec(NTE_BAD_FLAGS);
  if (!pdwDataLen) return Echec(ERROR_INVALID_PARAMETER);
  const DWORD n = *pdwDataLen;
  const DWORD bloc = static_cast<DWORD>(c->Bloc());
  if (!Final && n % bloc != 0) return Echec(NTE_BAD_LEN);
  // A final call always adds padding, even to whole blocks: with AES, 20 bytes need 32 and 16 also
  // need 32, while a non-final 16 stays 16.
  const DWORD besoin = Final ? bloc * (n / bloc + 1) : n;
  if (!pbData) {
    *pdwDataLen = besoin;
    return TRUE;
  }
  // Checked before the cipher runs, so a retry with a larger buffer finds the running vector
  // unchanged.
  if (dwBufLen < besoin) {
    *pdwDataLen = besoin;
    return Echec(ERROR_MORE_DATA);
  }
  std::vector<uint8_t> sortie;
  if (!TransformerCapi(*c, true, Final != FALSE, pbData, n, sortie)) return Echec(NTE_FAIL);
  std::memcpy(pbData, sortie.data(), sortie.size());
  *pdwDataLen = static_cast<DWORD>(sortie.size());
  return TRUE;
}

BOOL CryptDecrypt(HCRYPTKEY hKey, HCRYPTHASH hHash, BOOL Final, DWORD dwFlags, BYTE* pbData, DWORD* pdwDataLen) {
  CleCapi* c = CleDe(hKey);
  if (!c) return Echec(ERROR_INVALID_HANDLE);
  if (hHash != 0 || dwFlags != 0) return Echec(NTE_BAD_FLAGS);
  if (!pdwDataLen || (!pbData && *pdwDataLen > 0)) return Echec(ERROR_INVALID_PARAMETER);
  const DWORD n = *pdwDataLen;
  if (n % c->Bloc() != 0) return Echec(NTE_BAD_LEN);
  // Padded cipher text has at least one block, so an empty final call cannot be valid.
  if (Final && n == 0) return Echec(NTE_BAD_DATA);
  std::vector<uint8_t> sortie;
  if (!TransformerCapi(*c, false, Final != FALSE, pbData, n, sortie)) {
    // A failure abandons the message, and the next decryption starts from KP_IV.
    c->Chaine = c->Vecteur;
    return Echec(NTE_BAD_DATA);
  }
  // The plain text is never longer than the input, so it fits in place. After a final call it is
  // shorter by 1 to 16 bytes with AES.
  std::memcpy(pbData, sortie.data(), sortie.size());
  OPENSSL_cleanse(sortie.data(), sortie.size());
  *pdwDataLen = static_cast<DWORD>(n == 0 ? 0 : sortie.size());
  return TRUE;
}

BOOL CryptCreateHash(HCRYPTPROV hProv, ALG_ID Algid, HCRYPTKEY hKey, DWORD dwFlags, HCRYPTHASH* phHash) {
  if (!ContexteDe(hProv)) return Echec(ERROR_INVALID_HANDLE);
  if (!phHash) return Echec(ERROR_INVALID_PARAMETER);
  *phHash = 0;
  if (hKey != 0 || dwFlags != 0) return Echec(NTE_BAD_FLAGS);
  const EVP_MD* md = Digest(Algid);
  if (!md) return Echec(NTE_BAD_ALGID);
  auto* h = new (std::nothrow) HachageCapi();
  if (!h) return Echec(ERROR_NOT_ENOUGH_MEMORY);
  h->Algo = Algid;
  h->Ctx = EVP_MD_CTX_new();
  if (!h->Ctx || EVP_DigestInit_ex(h->Ctx, md, nullptr) != 1) {
    // The destructor frees Ctx, and EVP_MD_CTX_free accepts null if its creation was what failed.
    delete h;
    return Echec(NTE_FAIL);
  }
  *phHash = reinterpret_cast<HCRYPTHASH>(h);
  return TRUE;
}

BOOL CryptHashData(HCRYPTHASH hHash, const BYTE* pbData, DWORD dwDataLen, DWORD dwFlags) {
  HachageCapi* h = HachageDe(hHash);
  if (!h) return Echec(ERROR_INVALID_HANDLE);
  if (!pbData && dwDataLen > 0) return Echec(ERROR_INVALID_PARAMETER);
  if (dwFlags != 0) return Echec(NTE_BAD_FLAGS);
  // Reading HP_HASHVAL has already finalised the context, so more data needs a new hash object.
  if (h->Termine) return Echec(NTE_BAD_HASH_STATE);
  if (dwDataLen > 0 && EVP_DigestUpdate(h->Ctx, pbData, dwDataLen) != 1) return Echec(NTE_FAIL);
  return TRUE;
}

BOOL CryptGetHashParam(HCRYPTHASH hHash, DWORD dwParam, BYTE* pbData, DWORD* pdwDataLen, DWORD dwFlags) {
  HachageCapi* h = HachageDe(hHash);
  if (!h) return Echec(ERROR_INVALID_HANDLE);
  if (!pdwDataLen) return Echec(ERROR_INVALID_PARAMETER);
  if (dwFlags != 0) return Echec(NTE_BAD_FLAGS);
  std::vector<uint8_t> valeur;
  const DWORD taille = static_cast<DWORD>(EVP_MD_get_size(EVP_MD_CTX_get0_md(h->Ctx)));
  if (dwParam == HP_HASHVAL) {
    // The digest is computed only when it can be delivered. A size query or a short buffer leaves
    // the hash open for more data, and later reads reuse Valeur.
    if (!h->Termine && pbData && *pdwDataLen >= taille) {
      h->Valeur.assign(taille, 0);
      if (EVP_DigestFinal_ex(h->Ctx, h->Valeur.data(), nullptr) != 1) return Echec(NTE_FAIL);
      h->Termine = true;
    }
    // The zero-filled vector only carries the size: while the hash is unfinished, one of the two
    // returns below is taken before the copy.
    valeur = h->Termine ? h->Valeur : std::vector<uint8_t>(taille);
  } else if (dwParam == HP_HASHSIZE || dwParam == HP_ALGID) {
    DWORD v = dwParam == HP_HASHSIZE ? taille : h->Algo;
    valeur.resize(4);
    std::memcpy(valeur.data(), &v, 4);
  } else {
    return Echec(NTE_BAD_TYPE);
  }
  const DWORD besoin = static_cast<DWORD>(valeur.size());
  if (!pbData) {
    *pdwDataLen = besoin;
    return TRUE;
  }
  if (*pdwDataLen < besoin) {
    *pdwDataLen = besoin;
    return Echec(ERROR_MORE_DATA);
  }
  std::memcpy(pbData, valeur.data(), besoin);
  *pdwDataLen = besoin;
  return TRUE;
}

BOOL CryptDestroyHash(HCRYPTHASH hHash) {
  HachageCapi* h = HachageDe(hHash);
  if (!h) return Echec(ERROR_INVALID_HANDLE);
  h->Marque = 0;
  delete h;
  return TRUE;
}
