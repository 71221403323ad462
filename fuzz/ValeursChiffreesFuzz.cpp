// Feeds arbitrary bytes to the deciphering of the values kept enciphered
// (`DechiffrerChaine` over `DechiffrerValeur`) and to the AES cipher that
// travels in remote-call results (`TChiffreurAESSerialisable`, read from the
// binary formatter). The first byte chooses:
//   0  the rest is an enciphered value, deciphered with a fixed AES cipher;
//   1  sealed: the rest is the clear bytes (4-byte prefix, then the text),
//      enciphered here first, so that what lies behind the cipher is reached;
//   2  the rest is the serialised cipher (masked key, masked vector), read,
//      then used; what it reads writes back unchanged;
//   3  sealed: the next byte gives the key's length, then the key, a 16-byte
//      vector, framed here as the formatter writes them; the rest is a value
//      that this cipher deciphers.
// Every input ends in a text or in the system's own error (an `Exception`,
// "Échec de l'opération de chiffrement" for bad bytes): anything else is a
// finding. A text deciphered, enciphered again, deciphers to a trimmed text
// that is a fixed point of the same way.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "communication/security/Chiffreur.h"
#include "communication/security/ChiffreurAESSerialisable.h"
#include "communication/security/Type_ChaineChiffree.h"
#include "foundation/texts/Encodages.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/formatters/FluxMemoire.h"

namespace {

void Verifier(bool condition) {
  if (!condition) std::abort();
}

IChiffreur* ChiffreurFixe() {
  static RefPtr<IChiffreur> chiffreur = CreerChiffreurAES(TBytes(32, 0x5A), TBytes(16, 0xA5));
  return chiffreur.get();
}

// A deciphered text, enciphered again as the system stores texts (trimmed,
// in UTF-8), deciphers to a text that is a fixed point of the same way.
void VerifierTexte(const String& texte, IChiffreur* chiffreur) {
  const TBytes encore = ChiffrerValeur(texte, chiffreur);
  const String relu = DechiffrerValeur(encore, chiffreur);
  if (!relu.empty()) Verifier(relu.front() > u' ' && relu.back() > u' ');
  Verifier(DechiffrerValeur(ChiffrerValeur(relu, chiffreur), chiffreur) == relu);
}

void Valeur(const TBytes& octets, IChiffreur* chiffreur) {
  RefPtr<TFournisseurChiffreurNormale> fournisseur = New<TFournisseurChiffreurNormale>(chiffreur);
  String texte;
  try {
    texte = DechiffrerChaine(TypeChaineChiffree::CreateValChiffree(octets), fournisseur.get());
  } catch (const Exception&) {
    return;
  }
  Verifier(DechiffrerValeur(octets, chiffreur) == texte);
  VerifierTexte(texte, chiffreur);
}

void Scellee(const TBytes& clair, IChiffreur* chiffreur) {
  if (clair.empty()) return;
  Valeur(chiffreur->Chiffrer(clair), chiffreur);
}

TBytes Serialise(TChiffreurAESSerialisable& objet) {
  TFluxMemoire flux;
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  objet.Serialiser(f.CommeIFormatter(), ClasseFormat<TFSTout>());
  return flux.Octets();
}

// Reads the cipher from the bytes; null when the reader refused them.
RefPtr<TChiffreurAESSerialisable> Lu(const uint8_t* octets, size_t taille, size_t& consommes) {
  RefPtr<TChiffreurAESSerialisable> objet = New<TChiffreurAESSerialisable>(true);
  TFluxMemoire flux(octets, taille);
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  try {
    objet->Deserialiser(f.CommeIFormatter(), ClasseFormat<TFSTout>());
  } catch (const Exception&) {
    // Nothing half-built: a refused cipher cannot be used.
    Verifier(!objet->PeutDechiffrer());
    TBytes resultat;
    Verifier(!objet->TryDechiffrer(TBytes(16, 0), resultat));
    return nullptr;
  }
  consommes = static_cast<size_t>(flux.PositionDirecte());
  return objet;
}

void Utiliser(TChiffreurAESSerialisable& objet, const TBytes& valeur) {
  Verifier(objet.PeutDechiffrer());
  const TBytes clair{'N', 'o', 'r', 'v', 'a', 'n', 'e'};
  Verifier(objet.Dechiffrer(objet.Chiffrer(clair)) == clair);
  TBytes resultat;
  const bool lu = objet.TryDechiffrer(valeur, resultat);
  try {
    Verifier(objet.Dechiffrer(valeur) == resultat && lu);
  } catch (const Exception&) {
    Verifier(!lu);
  }
  Valeur(valeur, &objet);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille) {
  if (taille == 0) return 0;
  const uint8_t* reste = donnees + 1;
  const size_t longueur = taille - 1;
  switch (donnees[0] % 4) {
    case 0:
      Valeur(TBytes(reste, reste + longueur), ChiffreurFixe());
      break;
    case 1:
      Scellee(TBytes(reste, reste + longueur), ChiffreurFixe());
      break;
    case 2: {
      size_t consommes = 0;
      RefPtr<TChiffreurAESSerialisable> objet = Lu(reste, longueur, consommes);
      if (!objet) break;
      // The masked values go back as they came.
      Verifier(Serialise(*objet) == TBytes(reste, reste + consommes));
      Utiliser(*objet, TBytes(reste + consommes, reste + longueur));
      break;
    }
    case 3: {
      if (longueur == 0) break;
      const size_t tailleCle = std::min<size_t>(reste[0] % 40, longueur - 1);
      TBytes cle(reste + 1, reste + 1 + tailleCle);
      const size_t apresCle = 1 + tailleCle;
      const size_t tailleVecteur = std::min<size_t>(16, longueur - apresCle);
      TBytes vecteur(reste + apresCle, reste + apresCle + tailleVecteur);
      TBytes valeur(reste + apresCle + tailleVecteur, reste + longueur);
      RefPtr<TChiffreurAESSerialisable> source;
      try {
        source = TChiffreurAESSerialisable::Creer(cle, vecteur);
      } catch (const Exception&) {
        // A key or vector of a length AES does not take.
        break;
      }
      const TBytes serialise = Serialise(*source);
      size_t consommes = 0;
      RefPtr<TChiffreurAESSerialisable> objet = Lu(serialise.data(), serialise.size(), consommes);
      Verifier(objet && consommes == serialise.size());
      Utiliser(*objet, valeur);
      Scellee(valeur, objet.get());
      break;
    }
  }
  return 0;
}
