#include "communication/security/ChiffreurSymetriqueCng.h"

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
  uint8_t vide = 0;
  NTSTATUS status = ::BCryptDecrypt(FCle, longueur ? static_cast<PUCHAR>(const_cast<void*>(tampon)) : &vide,
                                    static_cast<ULONG>(longueur), nullptr, FVecteurTravail.data(),
                                    static_cast<ULONG>(FVecteurTravail.size()), resultat.data(),
                                    static_cast<ULONG>(resultat.size()), &obtenu, BCRYPT_BLOCK_PADDING);
  if (!NT_SUCCESS(status)) {
    resultat.clear();
    return false;
  }
  resultat.resize(obtenu);
  return true;
}
