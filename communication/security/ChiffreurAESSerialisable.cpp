/*
 * Wraps an inner AES cipher so that its key and vector can be written to a formatter and the
 * cipher rebuilt on reading. `Creer` and `Deserialiser` both fill the masked fields and then call
 * `ConstruireInterne`, which needs them in place. Operations that must have a cipher go through
 * `Interne`, which raises without one; those that can answer false test FChiffreur themselves.
 */
#include "communication/security/ChiffreurAESSerialisable.h"

#include <openssl/crypto.h>

#include "communication/security/Chiffreur.h"
#include "communication/security/ClesParDefaut.h"
#include "communication/security/ExceptionChiffrement.h"
#include "serialisation/formatters/Formateur.h"

namespace {

// XOR with the same byte undoes itself, so this function both masks and unmasks: with a mask of
// 0x0F, 0x3C becomes 0x33 and then 0x3C again. The length is kept, so an empty vector stays empty
// and still means "none" after the trip.
TBytes Masquer(const TBytes& octets) {
  TBytes resultat(octets);
  for (uint8_t& o : resultat) o ^= kMasqueChiffreurAESSerialisable;
  return resultat;
}

void Effacer(TBytes& octets) {
  if (!octets.empty()) OPENSSL_cleanse(octets.data(), octets.size());
}

}  // namespace

TChiffreurAESSerialisable::~TChiffreurAESSerialisable() {
  Effacer(FCleMasquee);
  Effacer(FVecteurMasque);
}

RefPtr<TChiffreurAESSerialisable> TChiffreurAESSerialisable::Creer(const TBytes& cle, const TBytes& vecteur) {
  RefPtr<TChiffreurAESSerialisable> objet = New<TChiffreurAESSerialisable>(true);
  objet->FCleMasquee = Masquer(cle);
  objet->FVecteurMasque = Masquer(vecteur);
  objet->ConstruireInterne();
  return objet;
}

void TChiffreurAESSerialisable::ConstruireInterne() {
  TBytes cle = Masquer(FCleMasquee);
  TBytes vecteur = Masquer(FVecteurMasque);
  try {
    // The choice between CNG and CryptoAPI is made here, so an object read from a formatter
    // follows the self-test of the process that reads it.
    FChiffreur = CreerChiffreurAES(cle, vecteur);
  } catch (...) {
    Effacer(cle);
    Effacer(vecteur);
    throw;
  }
  Effacer(cle);
  Effacer(vecteur);
}

void TChiffreurAESSerialisable::Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  TObjetSerialisable::Serialiser(formateur, format);
  // `Deserialiser` reads in this same order, base part, key, vector; a change to one side must be
  // made to the other.
  formateur->EcrireBytes(FCleMasquee);
  formateur->EcrireBytes(FVecteurMasque);
}

void TChiffreurAESSerialisable::Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) {
  TObjetSerialisable::Deserialiser(formateur, format);
  // Dropped before anything is read: if reading or rebuilding raises, the object has no cipher
  // instead of an old one that no longer matches its fields.
  FChiffreur = nullptr;
  Effacer(FCleMasquee);
  Effacer(FVecteurMasque);
  formateur->LireBytes(FCleMasquee);
  formateur->LireBytes(FVecteurMasque);
  ConstruireInterne();
}

IChiffreur& TChiffreurAESSerialisable::Interne() {
  if (!FChiffreur) LeverEchecOperationChiffrement();
  return *FChiffreur;
}

TBytes TChiffreurAESSerialisable::ChiffrerTampon(const void* tampon, int32_t longueur) {
  return Interne().ChiffrerTampon(tampon, longueur);
}
TBytes TChiffreurAESSerialisable::Chiffrer(const TBytes& octets) { return Interne().Chiffrer(octets); }
bool TChiffreurAESSerialisable::PeutDechiffrer() { return FChiffreur && FChiffreur->PeutDechiffrer(); }
bool TChiffreurAESSerialisable::TryDechiffrerTampon(const void* tampon, int32_t longueur, TBytes& resultat) {
  if (!FChiffreur) {
    resultat.clear();
    return false;
  }
  return FChiffreur->TryDechiffrerTampon(tampon, longueur, resultat);
}
bool TChiffreurAESSerialisable::TryDechiffrer(const TBytes& octets, TBytes& resultat) {
  if (!FChiffreur) {
    resultat.clear();
    return false;
  }
  return FChiffreur->TryDechiffrer(octets, resultat);
}
TBytes TChiffreurAESSerialisable::DechiffrerTampon(const void* tampon, int32_t longueur) {
  return Interne().DechiffrerTampon(tampon, longueur);
}
TBytes TChiffreurAESSerialisable::Dechiffrer(const TBytes& octets) { return Interne().Dechiffrer(octets); }
// Without an inner cipher the answer is false, whereas `VerifierChiffrementDe` raises in that case
// as it does for a mismatch.
bool TChiffreurAESSerialisable::EstChiffrementDe(const TBytes& clair, const TBytes& chiffre) {
  return FChiffreur && FChiffreur->EstChiffrementDe(clair, chiffre);
}
void TChiffreurAESSerialisable::VerifierChiffrementDe(const TBytes& clair, const TBytes& chiffre) {
  Interne().VerifierChiffrementDe(clair, chiffre);
}

void RecenserChiffreurAESSerialisable() { DeclarerClasseSerialisable<TChiffreurAESSerialisable>(); }
