// CNG over OpenSSL 3: digests through EVP_MD, block ciphers through
// EVP_CIPHER, random bytes through RAND_bytes.
#include "communication/security/PlateformeBCrypt.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "platform/core/Strings.h"

namespace {

enum class Algo { Md5, Sha1, Sha256, Sha384, Aes, TripleDes };

// Every algorithm that is not listed here counts as a hash, so a cipher added to Algo must be
// added to this test too.
bool EstHachage(Algo a) { return a != Algo::Aes && a != Algo::TripleDes; }

// Marks that tell our objects apart (a wrong handle gives an error, not a crash).
constexpr uint32_t kMarqueAlgo = 0x414C474Fu;
constexpr uint32_t kMarqueCle = 0x434C4520u;
constexpr uint32_t kMarqueHachage = 0x48415348u;

// An opened provider. The 16-byte alignment keeps the low four bits of its address at 0, so it
// can't be taken for a pseudo-handle, whose low bits are 1. Marque comes first in the three object
// types, so that a check made through the wrong type still reads a mark.
struct alignas(16) ObjetAlgo {
  uint32_t Marque = kMarqueAlgo;
  Algo Genre;
  bool Cbc = true;
};

// A symmetric key. It copies the algorithm and chaining mode of its provider when it is made, so a
// later change of mode, or the closing of the provider, does not affect it.
struct alignas(16) ObjetCle {
  uint32_t Marque = kMarqueCle;
  Algo Genre;
  bool Cbc;
  std::vector<uint8_t> Cle;
  std::vector<uint8_t> VecteurInterne;  // used when the caller gives no vector
  // One context per direction, keyed once (the key schedule is made once,
  // not for every message); each pass sets only its vector. Under the lock.
  std::mutex Verrou;
  // Indexed by direction: 0 deciphers, 1 enciphers. Each stays null until the first pass in its
  // direction and is owned by the key.
  EVP_CIPHER_CTX* Contextes[2] = {nullptr, nullptr};
  bool ContexteCbc[2] = {false, false};
  int Remplissage[2] = {-1, -1};  // as last set (it outlives an initialisation): -1 unknown
  ~ObjetCle() {
    for (EVP_CIPHER_CTX* c : Contextes) EVP_CIPHER_CTX_free(c);  // cleanses the key schedule
    // The vector would release its memory without wiping it, so the key bytes are cleansed first.
    if (!Cle.empty()) OPENSSL_cleanse(Cle.data(), Cle.size());
  }
};

// A hash in progress. Termine is set by the finishing call; from then on the object can only be
// queried or destroyed.
struct alignas(16) ObjetHachageBCrypt {
  uint32_t Marque = kMarqueHachage;
  Algo Genre;
  EVP_MD_CTX* Contexte = nullptr;
  bool Termine = false;
  ~ObjetHachageBCrypt() { EVP_MD_CTX_free(Contexte); }
};

// What a provider or a key is: its algorithm and its chaining mode.
struct Description {
  Algo Genre;
  bool Cbc;
};

// Ciphers reached this way are in CBC. ECB needs an opened provider whose mode was changed through
// BCryptSetProperty. A value with the low bits of a pseudo-handle that is not in this table is
// refused.
bool DecrirePseudoHandle(uintptr_t valeur, Description& d) {
  switch (valeur) {
    case 0x21: d = {Algo::Md5, false}; return true;
    case 0x31: d = {Algo::Sha1, false}; return true;
    case 0x41: d = {Algo::Sha256, false}; return true;
    case 0x51: d = {Algo::Sha384, false}; return true;
    case 0x141: d = {Algo::TripleDes, true}; return true;
    case 0x1A1: d = {Algo::Aes, true}; return true;
    default: return false;
  }
}

// A provider handle (opened or pseudo) described; null when it is neither.
bool DecrireAlgo(BCRYPT_ALG_HANDLE h, Description& d) {
  if (!h) return false;
  // This test must come before the cast: a pseudo-handle such as 0x21 is a plain number, and
  // reading a mark at that address would crash.
  if (EstPseudoHandleBCrypt(h)) return DecrirePseudoHandle(reinterpret_cast<uintptr_t>(h), d);
  auto* o = static_cast<ObjetAlgo*>(h);
  if (o->Marque != kMarqueAlgo) return false;
  d = {o->Genre, o->Cbc};
  return true;
}

// Answers the key behind a handle, or null when the handle is null, a pseudo-handle or an object
// with another mark. Callers turn null into STATUS_INVALID_HANDLE, or go on to try another type.
ObjetCle* Cle(BCRYPT_KEY_HANDLE h) {
  if (!h || EstPseudoHandleBCrypt(h)) return nullptr;
  auto* o = static_cast<ObjetCle*>(h);
  return o->Marque == kMarqueCle ? o : nullptr;
}

ObjetHachageBCrypt* Hachage(BCRYPT_HASH_HANDLE h) {
  if (!h || EstPseudoHandleBCrypt(h)) return nullptr;
  auto* o = static_cast<ObjetHachageBCrypt*>(h);
  return o->Marque == kMarqueHachage ? o : nullptr;
}

// Null for ciphers, so callers test EstHachage first. The digests are OpenSSL's own constant
// objects and are not freed.
const EVP_MD* Digest(Algo a) {
  switch (a) {
    case Algo::Md5: return EVP_md5();
    case Algo::Sha1: return EVP_sha1();
    case Algo::Sha256: return EVP_sha256();
    case Algo::Sha384: return EVP_sha384();
    default: return nullptr;
  }
}

// In bytes: SHA-256 gives 256 / 8 = 32. The output buffers of the hash functions must have exactly
// this length.
ULONG LongueurEmpreinte(Algo a) {
  switch (a) {
    case Algo::Md5: return 16;
    case Algo::Sha1: return 20;
    case Algo::Sha256: return 32;
    case Algo::Sha384: return 48;
    default: return 0;
  }
}

// In bytes. A hash would get 8 as well, so this is asked only once the algorithm is known to be a
// cipher.
ULONG LongueurBloc(Algo a) { return a == Algo::Aes ? 16 : 8; }

// The provider's implementation, fetched once per process: an algorithm
// named at each initialisation is looked up in the provider's tables again.
const EVP_CIPHER* Chiffre(Algo a, bool cbc, size_t longueurCle) {
  const char* nom = nullptr;
  int rang = 0;
  if (a == Algo::TripleDes) {
    nom = cbc ? "DES-EDE3-CBC" : "DES-EDE3-ECB";
  } else {
    switch (longueurCle) {
      case 16: nom = cbc ? "AES-128-CBC" : "AES-128-ECB"; rang = 1; break;
      case 24: nom = cbc ? "AES-192-CBC" : "AES-192-ECB"; rang = 2; break;
      case 32: nom = cbc ? "AES-256-CBC" : "AES-256-ECB"; rang = 3; break;
      default: return nullptr;
    }
  }
  // Two places per rank, ECB then CBC: 3DES has rank 0 and places 0 and 1, while AES-256 in CBC
  // has rank 3 and place 3 * 2 + 1 = 7. The fetched ciphers are kept until the process ends, so
  // callers must not free them.
  static std::atomic<EVP_CIPHER*> chiffres[8] = {};
  std::atomic<EVP_CIPHER*>& place = chiffres[rang * 2 + (cbc ? 1 : 0)];
  if (EVP_CIPHER* c = place.load(std::memory_order_acquire)) return c;
  EVP_CIPHER* c = EVP_CIPHER_fetch(nullptr, nom, nullptr);
  // A failed fetch is not stored, so the next call tries again.
  if (!c) return nullptr;
  EVP_CIPHER* attendu = nullptr;
  // When the exchange fails, it writes the pointer already stored into `attendu`, so both threads
  // end up using the same object.
  if (!place.compare_exchange_strong(attendu, c, std::memory_order_acq_rel)) {
    EVP_CIPHER_free(c);  // another thread fetched it first
    return attendu;
  }
  return c;
}

// Serves both ways: opening a provider compares the requested name with these texts, and
// "AlgorithmName" answers them.
const char16_t* NomAlgo(Algo a) {
  switch (a) {
    case Algo::Md5: return BCRYPT_MD5_ALGORITHM;
    case Algo::Sha1: return BCRYPT_SHA1_ALGORITHM;
    case Algo::Sha256: return BCRYPT_SHA256_ALGORITHM;
    case Algo::Sha384: return BCRYPT_SHA384_ALGORITHM;
    case Algo::Aes: return BCRYPT_AES_ALGORITHM;
    case Algo::TripleDes: return BCRYPT_3DES_ALGORITHM;
  }
  return u"";
}

// The size of our objects, answered as "ObjectLength".
ULONG LongueurObjet(Algo a) {
  // Callers use this to size the buffer they may supply for a key or a hash. That buffer is only
  // measured: the objects themselves are allocated with new.
  return EstHachage(a) ? static_cast<ULONG>(sizeof(ObjetHachageBCrypt)) : static_cast<ULONG>(sizeof(ObjetCle));
}

// Compares a property value given as raw bytes. Trailing zeros are dropped, so the 15 characters
// of "ChainingModeCBC" match as 30 bytes or, with the terminating zero, as 32. An odd byte count
// can't be UTF-16 text and never matches.
bool MemeTexte(const uint8_t* octets, ULONG nombre, StringView texte) {
  if (nombre % 2 != 0) return false;
  String lu(nombre / 2, u'\0');
  // Copied rather than read in place, since the caller's bytes need not be aligned for char16_t.
  std::memcpy(lu.data(), octets, nombre);
  while (!lu.empty() && lu.back() == u'\0') lu.pop_back();
  return lu == texte;
}

// Copies a property value out, or answers its size.
NTSTATUS Repondre(const void* valeur, ULONG taille, PUCHAR pbOutput, ULONG cbOutput, ULONG* pcbResult) {
  // The size is stored before the buffer is looked at, so a caller whose buffer is too small still
  // learns how much room is needed.
  if (!pcbResult) return STATUS_INVALID_PARAMETER;
  *pcbResult = taille;
  if (!pbOutput) return STATUS_SUCCESS;
  if (cbOutput < taille) return STATUS_BUFFER_TOO_SMALL;
  std::memcpy(pbOutput, valeur, taille);
  return STATUS_SUCCESS;
}

NTSTATUS RepondreTexte(const char16_t* texte, PUCHAR pbOutput, ULONG cbOutput, ULONG* pcbResult) {
  // The size is in bytes and counts the terminating zero: "AES" takes (3 + 1) * 2 = 8.
  ULONG taille = static_cast<ULONG>((StringView(texte).size() + 1) * sizeof(char16_t));
  return Repondre(texte, taille, pbOutput, cbOutput, pcbResult);
}

NTSTATUS RepondreUlong(ULONG valeur, PUCHAR pbOutput, ULONG cbOutput, ULONG* pcbResult) {
  return Repondre(&valeur, sizeof valeur, pbOutput, cbOutput, pcbResult);
}

// One pass of a block cipher over whole input into `sortie` (`place` bytes
// of room: enough for the pass, see Chiffrement); `vecteur` (block length,
// may be null in ECB) is replaced by the last cipher block. `ecrits` gets
// the output's length.
NTSTATUS Transformer(ObjetCle& cle, bool chiffrer, const uint8_t* entree, ULONG nombre, uint8_t* vecteur,
                     bool remplissage, uint8_t* sortie, size_t place, ULONG& ecrits) {
  // The key length picks the AES variant: 16 bytes give AES-128, 32 give AES-256.
  const EVP_CIPHER* algo = Chiffre(cle.Genre, cle.Cbc, cle.Cle.size());
  if (!algo) return STATUS_INVALID_HANDLE;
  const ULONG bloc = LongueurBloc(cle.Genre);
  const int sens = chiffrer ? 1 : 0;
  int ecrit = 0, fin = 0;
  bool ok;
  {
    // The lock covers the whole pass, because the context holds the chaining state between the
    // initialisation and the final call.
    std::lock_guard verrou(cle.Verrou);
    EVP_CIPHER_CTX*& ctx = cle.Contextes[sens];
    if (!ctx || cle.ContexteCbc[sens] != cle.Cbc) {
      if (!ctx) ctx = EVP_CIPHER_CTX_new();
      if (!ctx) return STATUS_NO_MEMORY;
      // First pass in this direction: the cipher and the key are loaded here, and the context then
      // keeps them. ECB has no vector and gets null.
      ok = EVP_CipherInit_ex(ctx, algo, nullptr, cle.Cle.data(), cle.Cbc ? vecteur : nullptr, sens) == 1;
      cle.ContexteCbc[sens] = cle.Cbc;
      cle.Remplissage[sens] = -1;
    } else {
      // A null cipher and a null key keep those already loaded. The call only drops the state of
      // the previous message and sets the new vector.
      ok = EVP_CipherInit_ex(ctx, nullptr, nullptr, nullptr, cle.Cbc ? vecteur : nullptr, sens) == 1;
    }
    // Set only when it changes: each setting goes through the provider's
    // parameters, looked up by name.
    const int voulu = remplissage ? 1 : 0;
    if (ok && cle.Remplissage[sens] != voulu) {
      ok = EVP_CIPHER_CTX_set_padding(ctx, voulu) == 1;
      cle.Remplissage[sens] = ok ? voulu : -1;
    }
    // The final call writes right after the bytes of the update. It adds the padding when
    // enciphering; when deciphering, it checks and removes it, and fails if the padding is
    // malformed.
    ok = ok && EVP_CipherUpdate(ctx, sortie, &ecrit, entree, static_cast<int>(nombre)) == 1 &&
         EVP_CipherFinal_ex(ctx, sortie + ecrit, &fin) == 1;
    if (!ok) {
      // A context left in error is made again at the next pass.
      EVP_CIPHER_CTX_free(ctx);
      ctx = nullptr;
    }
  }
  // What a failed pass has written may be partly deciphered data, so the whole room is wiped,
  // including the part of the caller's buffer that the pass did not reach.
  if (!ok) {
    OPENSSL_cleanse(sortie, place);
    return chiffrer ? STATUS_UNSUCCESSFUL : STATUS_DATA_ERROR;
  }
  ecrits = static_cast<ULONG>(ecrit + fin);
  // CBC chains on the last cipher block, which is in the output when enciphering and in the input
  // when deciphering. With AES, 32 bytes enciphered with padding give 48, so the next vector is
  // the bytes at offsets 32 to 47.
  if (cle.Cbc && vecteur) {
    const uint8_t* dernier = chiffrer ? sortie + ecrits - bloc : entree + nombre - bloc;
    // A pass over no blocks, such as an empty input without padding, leaves the vector as it was.
    if ((chiffrer ? ecrits : nombre) >= bloc) std::memcpy(vecteur, dernier, bloc);
  }
  return STATUS_SUCCESS;
}

// Common path of BCryptEncrypt and BCryptDecrypt: it checks the arguments, works out the output
// size, answers a size query, then runs one Transformer pass either straight into the caller's
// buffer or through a local one.
NTSTATUS Chiffrement(bool chiffrer, BCRYPT_KEY_HANDLE hKey, PUCHAR pbInput, ULONG cbInput, void* pPaddingInfo,
                     PUCHAR pbIV, ULONG cbIV, PUCHAR pbOutput, ULONG cbOutput, ULONG* pcbResult, ULONG dwFlags) {
  ObjetCle* cle = Cle(hKey);
  if (!cle) return STATUS_INVALID_HANDLE;
  // Enciphering refuses a null input even when its length is 0; an empty message needs some valid
  // address. Padding information is refused because the only padding offered is chosen by the
  // flag.
  if (pPaddingInfo || (dwFlags & ~BCRYPT_BLOCK_PADDING) || !pcbResult || (!pbInput && cbInput > 0) ||
      (!pbInput && chiffrer))
    return STATUS_INVALID_PARAMETER;
  const ULONG bloc = LongueurBloc(cle->Genre);
  const bool remplissage = (dwFlags & BCRYPT_BLOCK_PADDING) != 0;
  if (cle->Cbc && pbIV && cbIV != bloc) return STATUS_INVALID_PARAMETER;
  // Only enciphering with padding accepts a partial last block. Cipher text always comes in whole
  // blocks, and without padding nothing fills the gap.
  if ((!remplissage || !chiffrer) && cbInput % bloc != 0) return STATUS_INVALID_BUFFER_SIZE;
  // Padded cipher text has at least one block, since even an empty message is given a full block
  // of padding.
  if (!chiffrer && remplissage && cbInput == 0) return STATUS_DATA_ERROR;
  // Keeps the next computation within 32 bits, as padding can add up to a whole block.
  if (chiffrer && remplissage && cbInput > ULONG_MAX - bloc) return STATUS_INVALID_BUFFER_SIZE;
  // Padding always adds 1 to `bloc` bytes. With AES, 20 bytes give 16 * (1 + 1) = 32, and 16 bytes
  // also give 32, because a full block is added.
  const ULONG attendu = chiffrer && remplissage ? bloc * (cbInput / bloc + 1) : cbInput;
  if (!pbOutput) {
    *pcbResult = attendu;
    return STATUS_SUCCESS;
  }
  // The enciphered size is known in advance, so a short buffer is refused before the pass and the
  // vector keeps its value.
  if (chiffrer && cbOutput < attendu) {
    *pcbResult = attendu;
    return STATUS_BUFFER_TOO_SMALL;
  }
  // Without a vector from the caller, the key's own is used. It starts at zeros and each CBC pass
  // that uses it replaces it, so successive calls chain on from one another. Both directions share
  // it.
  uint8_t* vecteur = pbIV ? pbIV : cle->VecteurInterne.data();
  // Straight into the caller's buffer when it has the room the pass needs
  // and is not the input itself (whose last block gives the next vector);
  // else through a buffer of ours. One pass over the whole input from a
  // fresh start writes whole blocks only as they come: the padded length
  // enciphering, at most the input's length deciphering.
  ULONG ecrits = 0;
  // Two ranges overlap when each starts before the other ends; buffers that merely touch do not.
  const bool chevauche = pbInput && pbOutput < pbInput + cbInput && pbInput < pbOutput + cbOutput;
  const uint64_t place = chiffrer ? attendu : cbInput;
  if (!chevauche && cbOutput >= place) {
    NTSTATUS status = Transformer(*cle, chiffrer, pbInput, cbInput, vecteur, remplissage, pbOutput, cbOutput, ecrits);
    if (!NT_SUCCESS(status)) return status;
    *pcbResult = ecrits;
    return STATUS_SUCCESS;
  }
  // The extra block leaves room for padding when enciphering, and for the margin that OpenSSL asks
  // of a deciphering output buffer.
  std::vector<uint8_t> sortie(static_cast<size_t>(cbInput) + bloc);
  NTSTATUS status =
      Transformer(*cle, chiffrer, pbInput, cbInput, vecteur, remplissage, sortie.data(), sortie.size(), ecrits);
  if (!NT_SUCCESS(status)) return status;
  *pcbResult = ecrits;
  // The plain length is known only once the padding is removed. With AES, 32 bytes that hold 20 of
  // text fit a 24-byte buffer: too small for the direct pass, but large enough for this copy.
  if (cbOutput < ecrits) {
    OPENSSL_cleanse(sortie.data(), sortie.size());
    return STATUS_BUFFER_TOO_SMALL;
  }
  std::memcpy(pbOutput, sortie.data(), ecrits);
  // The local buffer may hold plain text, so it is wiped before its memory is released.
  OPENSSL_cleanse(sortie.data(), sortie.size());
  return STATUS_SUCCESS;
}

}  // namespace

// Finds the algorithm by name and allocates a provider that the caller must close. Naming an
// implementation or passing a flag answers STATUS_NOT_FOUND, since there is only one
// implementation and it has no options.
NTSTATUS BCryptOpenAlgorithmProvider(BCRYPT_ALG_HANDLE* phAlgorithm, LPCWSTR pszAlgId, LPCWSTR pszImplementation,
                                     ULONG dwFlags) {
  if (!phAlgorithm || !pszAlgId) return STATUS_INVALID_PARAMETER;
  *phAlgorithm = nullptr;
  if (pszImplementation || dwFlags != 0) return STATUS_NOT_FOUND;
  const Algo tous[] = {Algo::Md5, Algo::Sha1, Algo::Sha256, Algo::Sha384, Algo::Aes, Algo::TripleDes};
  for (Algo a : tous) {
    if (StringView(pszAlgId) == NomAlgo(a)) {
      auto* objet = new (std::nothrow) ObjetAlgo();
      if (!objet) return STATUS_NO_MEMORY;
      objet->Genre = a;
      // Ciphers start in CBC; the field has no use for hashes.
      objet->Cbc = !EstHachage(a);
      *phAlgorithm = objet;
      return STATUS_SUCCESS;
    }
  }
  return STATUS_NOT_FOUND;
}

// Keys and hashes keep their own copy of what they need, so a provider can be closed while they
// are still in use. Pseudo-handles own nothing and are refused.
NTSTATUS BCryptCloseAlgorithmProvider(BCRYPT_ALG_HANDLE hAlgorithm, ULONG dwFlags) {
  if (!hAlgorithm || EstPseudoHandleBCrypt(hAlgorithm) || dwFlags != 0) return STATUS_INVALID_HANDLE;
  auto* objet = static_cast<ObjetAlgo*>(hAlgorithm);
  if (objet->Marque != kMarqueAlgo) return STATUS_INVALID_HANDLE;
  objet->Marque = 0;
  delete objet;
  return STATUS_SUCCESS;
}

NTSTATUS BCryptGetProperty(BCRYPT_HANDLE hObject, LPCWSTR pszProperty, PUCHAR pbOutput, ULONG cbOutput,
                           ULONG* pcbResult, ULONG dwFlags) {
  if (!pszProperty || dwFlags != 0) return STATUS_INVALID_PARAMETER;
  Description d{};
  // The handle may be of three kinds, told apart by their marks. The provider comes last because
  // that test also takes pseudo-handles.
  if (ObjetCle* cle = Cle(hObject)) d = {cle->Genre, cle->Cbc};
  else if (ObjetHachageBCrypt* h = Hachage(hObject)) d = {h->Genre, false};
  else if (!DecrireAlgo(hObject, d)) return STATUS_INVALID_HANDLE;
  StringView nom(pszProperty);
  if (nom == BCRYPT_ALGORITHM_NAME) return RepondreTexte(NomAlgo(d.Genre), pbOutput, cbOutput, pcbResult);
  if (nom == BCRYPT_OBJECT_LENGTH) return RepondreUlong(LongueurObjet(d.Genre), pbOutput, cbOutput, pcbResult);
  // Digest length exists only for hashes, block length and chaining mode only for ciphers; a
  // property asked of the wrong family falls through to STATUS_NOT_SUPPORTED.
  if (EstHachage(d.Genre)) {
    if (nom == BCRYPT_HASH_LENGTH) return RepondreUlong(LongueurEmpreinte(d.Genre), pbOutput, cbOutput, pcbResult);
  } else {
    if (nom == BCRYPT_BLOCK_LENGTH) return RepondreUlong(LongueurBloc(d.Genre), pbOutput, cbOutput, pcbResult);
    if (nom == BCRYPT_CHAINING_MODE)
      return RepondreTexte(d.Cbc ? BCRYPT_CHAIN_MODE_CBC : BCRYPT_CHAIN_MODE_ECB, pbOutput, cbOutput, pcbResult);
  }
  return STATUS_NOT_SUPPORTED;
}

NTSTATUS BCryptSetProperty(BCRYPT_HANDLE hObject, LPCWSTR pszProperty, PUCHAR pbInput, ULONG cbInput, ULONG dwFlags) {
  if (!hObject || EstPseudoHandleBCrypt(hObject)) return STATUS_INVALID_HANDLE;
  auto* objet = static_cast<ObjetAlgo*>(hObject);
  // A genuine key or hash is told apart from an unknown handle: the first is valid but has nothing
  // that can be set.
  if (objet->Marque != kMarqueAlgo) return Cle(hObject) || Hachage(hObject) ? STATUS_NOT_SUPPORTED : STATUS_INVALID_HANDLE;
  if (!pszProperty || !pbInput || dwFlags != 0) return STATUS_INVALID_PARAMETER;
  if (StringView(pszProperty) != BCRYPT_CHAINING_MODE || EstHachage(objet->Genre)) return STATUS_NOT_SUPPORTED;
  // The new mode applies to keys made from now on; existing keys keep the one they copied.
  if (MemeTexte(pbInput, cbInput, BCRYPT_CHAIN_MODE_CBC)) objet->Cbc = true;
  else if (MemeTexte(pbInput, cbInput, BCRYPT_CHAIN_MODE_ECB)) objet->Cbc = false;
  else return STATUS_NOT_SUPPORTED;
  return STATUS_SUCCESS;
}

// Checks the provider and the key length, then builds a key that the caller releases with
// BCryptDestroyKey.
NTSTATUS BCryptGenerateSymmetricKey(BCRYPT_ALG_HANDLE hAlgorithm, BCRYPT_KEY_HANDLE* phKey, PUCHAR pbKeyObject,
                                    ULONG cbKeyObject, PUCHAR pbSecret, ULONG cbSecret, ULONG dwFlags) {
  Description d{};
  if (!DecrireAlgo(hAlgorithm, d)) return STATUS_INVALID_HANDLE;
  if (!phKey || (!pbSecret && cbSecret > 0) || dwFlags != 0) return STATUS_INVALID_PARAMETER;
  *phKey = nullptr;
  if (EstHachage(d.Genre)) return STATUS_NOT_SUPPORTED;
  if (pbKeyObject && cbKeyObject < LongueurObjet(d.Genre)) return STATUS_BUFFER_TOO_SMALL;
  // 3DES takes three 8-byte keys, hence 24 bytes only.
  const bool tailleValide = d.Genre == Algo::Aes ? (cbSecret == 16 || cbSecret == 24 || cbSecret == 32) : cbSecret == 24;
  if (!tailleValide) return STATUS_INVALID_PARAMETER;
  auto* cle = new (std::nothrow) ObjetCle();
  if (!cle) return STATUS_NO_MEMORY;
  cle->Genre = d.Genre;
  cle->Cbc = d.Cbc;
  // The secret is copied, so the caller may wipe its own buffer as soon as this returns.
  cle->Cle.assign(pbSecret, pbSecret + cbSecret);
  cle->VecteurInterne.assign(LongueurBloc(d.Genre), 0);
  *phKey = cle;
  return STATUS_SUCCESS;
}

// Deleting the object runs its destructor, which frees both contexts and wipes the key bytes.
NTSTATUS BCryptDestroyKey(BCRYPT_KEY_HANDLE hKey) {
  ObjetCle* cle = Cle(hKey);
  if (!cle) return STATUS_INVALID_HANDLE;
  cle->Marque = 0;
  delete cle;
  return STATUS_SUCCESS;
}

NTSTATUS BCryptEncrypt(BCRYPT_KEY_HANDLE hKey, PUCHAR pbInput, ULONG cbInput, void* pPaddingInfo, PUCHAR pbIV,
                       ULONG cbIV, PUCHAR pbOutput, ULONG cbOutput, ULONG* pcbResult, ULONG dwFlags) {
  return Chiffrement(true, hKey, pbInput, cbInput, pPaddingInfo, pbIV, cbIV, pbOutput, cbOutput, pcbResult, dwFlags);
}

// Malformed padding and input that is not in whole blocks come back as statuses that the caller
// must test.
NTSTATUS BCryptDecrypt(BCRYPT_KEY_HANDLE hKey, PUCHAR pbInput, ULONG cbInput, void* pPaddingInfo, PUCHAR pbIV,
                       ULONG cbIV, PUCHAR pbOutput, ULONG cbOutput, ULONG* pcbResult, ULONG dwFlags) {
  return Chiffrement(false, hKey, pbInput, cbInput, pPaddingInfo, pbIV, cbIV, pbOutput, cbOutput, pcbResult, dwFlags);
}

// Starts an incremental hash: any number of BCryptHashData calls follow, then one
// BCryptFinishHash, and BCryptDestroyHash in every case.
NTSTATUS BCryptCreateHash(BCRYPT_ALG_HANDLE hAlgorithm, BCRYPT_HASH_HANDLE* phHash, PUCHAR pbHashObject,
                          ULONG cbHashObject, PUCHAR pbSecret, ULONG cbSecret, ULONG dwFlags) {
  Description d{};
  if (!DecrireAlgo(hAlgorithm, d)) return STATUS_INVALID_HANDLE;
  if (!phHash || dwFlags != 0) return STATUS_INVALID_PARAMETER;
  *phHash = nullptr;
  if (!EstHachage(d.Genre)) return STATUS_NOT_SUPPORTED;
  if (pbSecret || cbSecret > 0) return STATUS_NOT_SUPPORTED;  // keyed hashes are not offered
  if (pbHashObject && cbHashObject < LongueurObjet(d.Genre)) return STATUS_BUFFER_TOO_SMALL;
  auto* h = new (std::nothrow) ObjetHachageBCrypt();
  if (!h) return STATUS_NO_MEMORY;
  h->Genre = d.Genre;
  h->Contexte = EVP_MD_CTX_new();
  // Deleting the object also frees the context, and copes with one that could not be created.
  if (!h->Contexte || EVP_DigestInit_ex(h->Contexte, Digest(d.Genre), nullptr) != 1) {
    delete h;
    return STATUS_UNSUCCESSFUL;
  }
  *phHash = h;
  return STATUS_SUCCESS;
}

NTSTATUS BCryptHashData(BCRYPT_HASH_HANDLE hHash, PUCHAR pbInput, ULONG cbInput, ULONG dwFlags) {
  ObjetHachageBCrypt* h = Hachage(hHash);
  // A finished hash takes no more data; hashing another message needs a new object.
  if (!h || h->Termine) return STATUS_INVALID_HANDLE;
  if ((!pbInput && cbInput > 0) || dwFlags != 0) return STATUS_INVALID_PARAMETER;
  // An empty piece leaves the digest unchanged and may come with a null pointer, so OpenSSL is not
  // called for it.
  if (cbInput > 0 && EVP_DigestUpdate(h->Contexte, pbInput, cbInput) != 1) return STATUS_UNSUCCESSFUL;
  return STATUS_SUCCESS;
}

NTSTATUS BCryptFinishHash(BCRYPT_HASH_HANDLE hHash, PUCHAR pbOutput, ULONG cbOutput, ULONG dwFlags) {
  ObjetHachageBCrypt* h = Hachage(hHash);
  if (!h || h->Termine) return STATUS_INVALID_HANDLE;
  // OpenSSL writes the full digest without being told the buffer's size, so the length is checked
  // here.
  if (!pbOutput || cbOutput != LongueurEmpreinte(h->Genre) || dwFlags != 0) return STATUS_INVALID_PARAMETER;
  // Set before the final call, so the hash is closed even if that call fails.
  h->Termine = true;
  return EVP_DigestFinal_ex(h->Contexte, pbOutput, nullptr) == 1 ? STATUS_SUCCESS : STATUS_UNSUCCESSFUL;
}

NTSTATUS BCryptDestroyHash(BCRYPT_HASH_HANDLE hHash) {
  ObjetHachageBCrypt* h = Hachage(hHash);
  if (!h) return STATUS_INVALID_HANDLE;
  h->Marque = 0;
  delete h;
  return STATUS_SUCCESS;
}

// Hashes a whole message in one call, with no object to create or destroy; it is the shortest path
// for data already in memory.
NTSTATUS BCryptHash(BCRYPT_ALG_HANDLE hAlgorithm, PUCHAR pbSecret, ULONG cbSecret, PUCHAR pbInput, ULONG cbInput,
                    PUCHAR pbOutput, ULONG cbOutput) {
  Description d{};
  if (!DecrireAlgo(hAlgorithm, d)) return STATUS_INVALID_HANDLE;
  if (!EstHachage(d.Genre) || pbSecret || cbSecret > 0) return STATUS_NOT_SUPPORTED;
  if ((!pbInput && cbInput > 0) || !pbOutput || cbOutput != LongueurEmpreinte(d.Genre)) return STATUS_INVALID_PARAMETER;
  // Gives an empty message a valid address when the caller passes null; with a length of 0 the
  // byte is not read.
  static const uint8_t kRien = 0;
  return EVP_Digest(cbInput ? pbInput : &kRien, cbInput, pbOutput, nullptr, Digest(d.Genre), nullptr) == 1
             ? STATUS_SUCCESS
             : STATUS_UNSUCCESSFUL;
}

NTSTATUS BCryptGenRandom(BCRYPT_ALG_HANDLE hAlgorithm, PUCHAR pbBuffer, ULONG cbBuffer, ULONG dwFlags) {
  // Any algorithm handle is refused, and the flag must be the only one set.
  if (hAlgorithm || dwFlags != BCRYPT_USE_SYSTEM_PREFERRED_RNG) return STATUS_INVALID_HANDLE;
  if (!pbBuffer && cbBuffer > 0) return STATUS_INVALID_PARAMETER;
  while (cbBuffer > 0) {
    // RAND_bytes takes its length as an int, so large requests go in pieces of at most 1,048,576
    // bytes: 2,500,000 bytes take two full pieces and one of 402,848.
    int morceau = static_cast<int>(std::min<ULONG>(cbBuffer, 1u << 20));
    // On failure, the pieces already written stay in the buffer, so its content must not be used
    // unless the call succeeds.
    if (RAND_bytes(pbBuffer, morceau) != 1) return STATUS_UNSUCCESSFUL;
    pbBuffer += morceau;
    cbBuffer -= static_cast<ULONG>(morceau);
  }
  return STATUS_SUCCESS;
}
