// An AES cipher that travels inside remote-call results: the ciphers of a
// database's secret that the server's secret service returns arrive this way.
//
// On the wire, after the base class's part: the masked key, then the masked
// vector, each as a byte array of the formatter (a 32-bit count and the bytes
// in the binary formatter). Masking XORs every byte with
// kMasqueChiffreurAESSerialisable (ClesParDefaut.h); it only keeps the key
// from showing as such in a dump, it protects nothing. The object keeps only
// the masked values, which it writes back unchanged; the unmasked copies made
// to build the inner cipher are wiped after use.
//
// Every IChiffreur operation goes to the inner cipher. An object that has not
// been read (or built by `Creer`) has none: it cannot decipher, its Try forms
// answer false and its other operations raise "Échec de l'opération de
// chiffrement".
#pragma once

#include "communication/security/I_Chiffreur.h"
#include "serialisation/objects/ObjetSerialisable.h"

class TChiffreurAESSerialisable : public TAvecInterfaces<TObjetSerialisable, IChiffreur> {
  NV_OBJET_SERIALISABLE(TChiffreurAESSerialisable, TObjetSerialisable);

 public:
  explicit TChiffreurAESSerialisable(bool AAvecLiberation = true) : TAvecInterfaces(AAvecLiberation) {}
  ~TChiffreurAESSerialisable() override;

  // A cipher over a clear key and vector, as the serving side sends it.
  static RefPtr<TChiffreurAESSerialisable> Creer(const TBytes& cle, const TBytes& vecteur);

  void Serialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;
  void Deserialiser(IFormatter* formateur, TypeClasseFormatSerialisation format) override;

  TBytes ChiffrerTampon(const void* tampon, int32_t longueur) override;
  TBytes Chiffrer(const TBytes& octets) override;
  bool PeutDechiffrer() override;
  bool TryDechiffrerTampon(const void* tampon, int32_t longueur, TBytes& resultat) override;
  bool TryDechiffrer(const TBytes& octets, TBytes& resultat) override;
  TBytes DechiffrerTampon(const void* tampon, int32_t longueur) override;
  TBytes Dechiffrer(const TBytes& octets) override;
  bool EstChiffrementDe(const TBytes& clair, const TBytes& chiffre) override;
  void VerifierChiffrementDe(const TBytes& clair, const TBytes& chiffre) override;

 private:
  IChiffreur& Interne();
  void ConstruireInterne();

  TBytes FCleMasquee;
  TBytes FVecteurMasque;
  RefPtr<IChiffreur> FChiffreur;
};

// Declares the class among the serialisable classes, so that readers can
// re-create it by name; part of the console application's declarations.
void RecenserChiffreurAESSerialisable();
