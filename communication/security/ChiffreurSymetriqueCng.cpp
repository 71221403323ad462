/*
 * Enciphers and deciphers with a CNG key handle: whole messages, a message given in pieces, or one
 * whose head and rest go to separate buffers. CNG overwrites the vector it is given, so each
 * operation first copies FVecteur, the fixed initial one, into FVecteurTravail. Operations of
 * several passes let that working copy carry the chaining from one pass to the next. It is shared
 * by the whole object, so two operations on one cipher must not overlap.
 */
#include "communication/security/ChiffreurSymetriqueCng.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cstring>

#include "communication/security/ExceptionChiffrement.h"
#include "communication/security/NVBCryptExcept.h"
#include "communication/security/PseudoHandlesBCrypt.h"

TChiffreurSymetriqueCng::TChiffreurSymetriqueCng(BCRYPT_ALG_HANDLE algorithme, const TBytes& cle,
                                                 const TBytes& vecteur) {
  algorithme = SubstituerPseudoHandle(algorithme);
  ULONG taille = 0, nombre = 0;
  NVBCryptExcept::BCryptGetProperty(algorithme, BCRYPT_BLOCK_LENGTH, reinterpret_cast<PUCHAR>(&taille), sizeof taille,
                                    &nombre, 0);
  if (nombre != sizeof taille) LeverEchecOperationChiffrement();
  FTailleBloc = static_cast<int32_t>(taille);
  FVecteur.assign(taille, 0);
  FVecteurTravail.assign(taille, 0);
  // An empty vector keeps the zeros set above; any other must be exactly one block, 16 bytes for
  // AES or 8 for Triple DES.
  if (!vecteur.empty()) {
    if (vecteur.size() != taille) LeverEchecOperationChiffrement();
    FVecteur = vecteur;
  }
  NVBCryptExcept::BCryptGenerateSymmetricKey(algorithme, &FCle, nullptr, 0, const_cast<PUCHAR>(cle.data()),
                                             static_cast<ULONG>(cle.size()), 0);
}

TChiffreurSymetriqueCng::~TChiffreurSymetriqueCng() {
  if (FCle) ::BCryptDestroyKey(FCle);
}

TBytes TChiffreurSymetriqueCng::ChiffrerTampon(const void* tampon, int32_t longueur) {
  if (longueur < 0) LeverEchecOperationChiffrement();
  const ULONG attendu = static_cast<ULONG>(FTailleBloc * (longueur / FTailleBloc + 1));
  TBytes sortie(attendu);
  FVecteurTravail = FVecteur;
  ULONG obtenu = 0;
  NVBCryptExcept::BCryptEncrypt(FCle, static_cast<PUCHAR>(const_cast<void*>(tampon)), static_cast<ULONG>(longueur),
                                nullptr, FVecteurTravail.data(), static_cast<ULONG>(FVecteurTravail.size()),
                                sortie.data(), attendu, &obtenu, BCRYPT_BLOCK_PADDING);
  if (obtenu != attendu) LeverEchecOperationChiffrement();
  return sortie;
}

bool TChiffreurSymetriqueCng::TryDechiffrerTampon(const void* tampon, int32_t longueur, TBytes& resultat) {
  if (longueur < 0) return false;
  resultat.assign(static_cast<size_t>(longueur), 0);
  FVecteurTravail = FVecteur;
  ULONG obtenu = 0;
  // An empty input may come with a null pointer, so CNG gets the address of this byte with a count
  // of 0.
  uint8_t vide = 0;
  NTSTATUS status = ::BCryptDecrypt(FCle, longueur ? static_cast<PUCHAR>(const_cast<void*>(tampon)) : &vide,
                                    static_cast<ULONG>(longueur), nullptr, FVecteurTravail.data(),
                                    static_cast<ULONG>(FVecteurTravail.size()), resultat.data(),
                                    static_cast<ULONG>(resultat.size()), &obtenu, BCRYPT_BLOCK_PADDING);
  if (!NT_SUCCESS(status)) {
    resultat.clear();
    return false;
  }
  // `obtenu` is the length without padding: 32 enciphered bytes made from 20 clear ones shrink
  // back to 20.
  resultat.resize(obtenu);
  return true;
}

// Gives the same bytes as `ChiffrerTampon` over the joined pieces and returns their number.
// `sortie` must have room for the padded size of the whole: CNG is told only what each pass should
// write, not what the buffer holds.
size_t TChiffreurSymetriqueCng::ChiffrerMorceaux(std::span<const std::span<const uint8_t>> morceaux,
                                                 uint8_t* sortie) {
  const auto bloc = static_cast<size_t>(FTailleBloc);
  FVecteurTravail = FVecteur;
  // A piece's bytes short of a whole block wait for the next piece's.
  uint8_t reste[32];
  size_t enReste = 0, ecrits = 0;
  const auto passe = [&](const uint8_t* entree, size_t nombre, bool derniere) {
    // Passes before the last take whole blocks and write as many bytes as they read; only the last
    // one grows, by its padding.
    const size_t place = derniere ? TailleChiffree(nombre) : nombre;
    ULONG obtenu = 0;
    NVBCryptExcept::BCryptEncrypt(FCle, const_cast<PUCHAR>(entree), static_cast<ULONG>(nombre), nullptr,
                                  FVecteurTravail.data(), static_cast<ULONG>(FVecteurTravail.size()), sortie + ecrits,
                                  static_cast<ULONG>(place), &obtenu, derniere ? BCRYPT_BLOCK_PADDING : 0);
    if (obtenu != place) LeverEchecOperationChiffrement();
    ecrits += obtenu;
  };
  if (bloc == 0 || bloc > sizeof reste) LeverEchecOperationChiffrement();
  // Short pieces gathered and enciphered in one pass: the passes without
  // padding and the last one with it would each set the context's padding.
  size_t total = 0;
  for (const std::span<const uint8_t> m : morceaux) total += m.size();
  if (total <= 4096) {
    uint8_t ensemble[4096];
    size_t n = 0;
    for (const std::span<const uint8_t> m : morceaux) {
      if (!m.empty()) std::memcpy(ensemble + n, m.data(), m.size());
      n += m.size();
    }
    passe(ensemble, n, true);
    OPENSSL_cleanse(ensemble, n);
    return ecrits;
  }
  // With blocks of 16, pieces of 5000 and 3000 bytes go as follows: 4992 bytes directly and 8
  // kept; then 8 to complete that block and 2992 directly; then a last pass over nothing, which
  // writes 16 bytes of padding. That makes 8016 bytes in all.
  for (const std::span<const uint8_t> m : morceaux) {
    size_t i = 0;
    if (enReste > 0) {
      i = std::min(bloc - enReste, m.size());
      if (i > 0) std::memcpy(reste + enReste, m.data(), i);  // an empty piece may have no data at all
      enReste += i;
      // The piece ended before the block was full. Going on would set `enReste` to 0 below and
      // lose the bytes gathered so far.
      if (enReste < bloc) continue;
      passe(reste, bloc, false);
      enReste = 0;
    }
    const size_t entiers = (m.size() - i) / bloc * bloc;
    if (entiers > 0) passe(m.data() + i, entiers, false);
    i += entiers;
    enReste = m.size() - i;
    if (enReste > 0) std::memcpy(reste, m.data() + i, enReste);
  }
  passe(reste, enReste, true);
  OPENSSL_cleanse(reste, sizeof reste);
  return ecrits;
}

bool TChiffreurSymetriqueCng::TryDechiffrerScinde(const uint8_t* tampon, size_t longueur, uint8_t* tete,
                                                  size_t tailleTete, TBytes& suite) {
  const auto bloc = static_cast<size_t>(FTailleBloc);
  // The whole blocks that hold the head, deciphered apart; the rest straight
  // into `suite`, behind the clear bytes of those blocks past the head.
  const size_t debut = (tailleTete + bloc - 1) / bloc * bloc;
  uint8_t premiers[32];
  // At least one block must follow the head's blocks, since the last one carries the padding.
  // False can therefore mean only that the message is too short to split this way.
  if (bloc == 0 || debut > sizeof premiers || longueur % bloc != 0 || longueur <= debut) return false;
  FVecteurTravail = FVecteur;
  ULONG obtenu = 0;
  // No padding flag, because these are not the last blocks. FVecteurTravail must not be reset
  // afterwards: the second call continues the chaining from it.
  NTSTATUS status = ::BCryptDecrypt(FCle, const_cast<PUCHAR>(tampon), static_cast<ULONG>(debut), nullptr,
                                    FVecteurTravail.data(), static_cast<ULONG>(FVecteurTravail.size()), premiers,
                                    static_cast<ULONG>(debut), &obtenu, 0);
  if (!NT_SUCCESS(status) || obtenu != debut) return false;
  const size_t deborde = debut - tailleTete;
  suite.resize(deborde + longueur - debut);
  status = ::BCryptDecrypt(FCle, const_cast<PUCHAR>(tampon + debut), static_cast<ULONG>(longueur - debut), nullptr,
                           FVecteurTravail.data(), static_cast<ULONG>(FVecteurTravail.size()), suite.data() + deborde,
                           static_cast<ULONG>(longueur - debut), &obtenu, BCRYPT_BLOCK_PADDING);
  if (!NT_SUCCESS(status)) {
    OPENSSL_cleanse(premiers, sizeof premiers);
    suite.clear();
    return false;
  }
  // The head is copied out only once both passes have succeeded, so on failure `tete` is left
  // untouched.
  std::memcpy(tete, premiers, tailleTete);
  std::memcpy(suite.data(), premiers + tailleTete, deborde);
  suite.resize(deborde + obtenu);
  OPENSSL_cleanse(premiers, sizeof premiers);
  return true;
}
