/*
 * Turns texts into enciphered byte arrays and back, and orders two such arrays by their clear
 * texts. ChiffrerValeur, DechiffrerValeur and ComparerValeurs work on raw bytes with a cipher
 * passed in; the functions on the two string types pick a cipher from the provider and delegate to
 * them. The raw functions settle empty values and identical bytes before they require a cipher.
 */
#include "communication/security/Type_ChaineChiffree.h"

#include <cstring>

#include "communication/security/Brouillage.h"
#include "foundation/containers/Comparaisons.h"

namespace {

// Narrows the view without copying, so the result lives only as long as the caller's text. For "
// ab " debut stops at 2 and fin at 4; for a blank text they meet and the view is empty.
StringView Rogner(StringView s) {
  size_t debut = 0, fin = s.size();
  while (debut < fin && s[debut] <= u' ') ++debut;
  while (fin > debut && s[fin - 1] <= u' ') --fin;
  return s.substr(debut, fin - debut);
}

IChiffreur* Exiger(IChiffreur* chiffreur) {
  if (!chiffreur) throw Exception(SChiffreurChaineNonAssigne);
  return chiffreur;
}

}  // namespace

TBytes ChiffrerValeur(StringView texte, IChiffreur* chiffreur) {
  StringView rogne = Rogner(texte);
  if (rogne.empty()) return {};
  std::string utf8 = ToUtf8(rogne);
  TBytes clair(4 + utf8.size());
  uint32_t prefixe = ValeurAleatoire32();
  // Low byte first: a prefix of 0x11223344 is laid down as 44 33 22 11. The text "A" thus gives a
  // clear buffer of 4 + 1 = 5 bytes.
  for (int i = 0; i < 4; ++i) clair[static_cast<size_t>(i)] = static_cast<uint8_t>(prefixe >> (8 * i));
  std::memcpy(clair.data() + 4, utf8.data(), utf8.size());
  TBytes chiffre = Exiger(chiffreur)->Chiffrer(clair);
  std::fill(clair.begin(), clair.end(), 0);
  return chiffre;
}

String DechiffrerValeur(const TBytes& octets, IChiffreur* chiffreur) {
  if (octets.empty()) return {};
  TBytes clair = Exiger(chiffreur)->Dechiffrer(octets);
  String texte;
  // The test also keeps size() - 4 from wrapping around; a clear buffer of 4 bytes or fewer reads
  // as the empty text.
  if (clair.size() > 4)
    texte = FromUtf8(std::string_view(reinterpret_cast<const char*>(clair.data()) + 4, clair.size() - 4));
  std::fill(clair.begin(), clair.end(), 0);
  return texte;
}

int32_t ComparerValeurs(const TBytes& a, const TBytes& b, IChiffreur* chiffreur) {
  // Equal bytes prove equal texts, but different bytes prove nothing because of the random prefix,
  // so both sides must then be deciphered.
  if (a == b) return 0;
  int32_t ordre = 0;
  ::ComparerChaines(DechiffrerValeur(a, chiffreur), DechiffrerValeur(b, chiffreur), ordre);
  return ordre;
}

TypeChaineChiffree ChiffrerChaine(StringView texte, IFournisseurChiffreurs* fournisseur, bool secretPrecedent) {
  // The temporary RefPtr lives until the end of the full expression, which keeps the raw pointer
  // valid during the call.
  return TypeChaineChiffree::CreateValChiffree(ChiffrerValeur(texte, fournisseur->GetChiffreur(secretPrecedent).get()));
}

String DechiffrerChaine(const TypeChaineChiffree& valeur, IFournisseurChiffreurs* fournisseur, bool secretPrecedent) {
  // Returning here leaves the provider untouched, which matters for one that throws when asked for
  // a cipher.
  if (valeur.FValeurChiffree.empty()) return {};
  return DechiffrerValeur(valeur.FValeurChiffree, fournisseur->GetChiffreur(secretPrecedent).get());
}

int32_t ComparerChaines(const TypeChaineChiffree& a, const TypeChaineChiffree& b, IFournisseurChiffreurs* fournisseur) {
  if (a.FValeurChiffree == b.FValeurChiffree) return 0;
  // Both values are read with the cipher in force, so they must already have been converted to it.
  return ComparerValeurs(a.FValeurChiffree, b.FValeurChiffree, fournisseur->GetChiffreur(false).get());
}

TypeChaineChiffreeSensible ChiffrerChaineSensible(StringView texte, IFournisseurChiffreurs* fournisseur,
                                                  bool secretPrecedent) {
  return TypeChaineChiffreeSensible::CreateValChiffree(
      ChiffrerValeur(texte, fournisseur->GetChiffreurSensible(secretPrecedent).get()));
}

String DechiffrerChaineSensible(const TypeChaineChiffreeSensible& valeur, IFournisseurChiffreurs* fournisseur,
                                bool secretPrecedent) {
  if (valeur.FValeurChiffree.empty()) return {};
  return DechiffrerValeur(valeur.FValeurChiffree, fournisseur->GetChiffreurSensible(secretPrecedent).get());
}

int32_t ComparerChainesSensibles(const TypeChaineChiffreeSensible& a, const TypeChaineChiffreeSensible& b,
                                 IFournisseurChiffreurs* fournisseur) {
  if (a.FValeurChiffree == b.FValeurChiffree) return 0;
  return ComparerValeurs(a.FValeurChiffree, b.FValeurChiffree, fournisseur->GetChiffreurSensible(false).get());
}

bool ChainesDifferentes(const TypeChaineChiffree& a, const TypeChaineChiffree& b, IFournisseurChiffreurs* fournisseur,
                        int32_t& comparaison) {
  comparaison = ComparerChaines(a, b, fournisseur);
  return comparaison != 0;
}

bool ChainesSensiblesDifferentes(const TypeChaineChiffreeSensible& a, const TypeChaineChiffreeSensible& b,
                                 IFournisseurChiffreurs* fournisseur, int32_t& comparaison) {
  comparaison = ComparerChainesSensibles(a, b, fournisseur);
  return comparaison != 0;
}

// Throws even when the text to encipher is empty, since ChiffrerChaineSensible asks for the cipher
// first.
RefPtr<IChiffreur> TFournisseurChiffreurNormale::GetChiffreurSensible(bool) { throw Exception(SAppelHorsDePropos); }

int32_t TComparateurChaineChiffree_::Comparer(const void* a, const void* b) {
  const auto* x = static_cast<const TypeChaineChiffree*>(a);
  const auto* y = static_cast<const TypeChaineChiffree*>(b);
  // Identical entries are settled before the subclass is asked for its cipher.
  if (x->FValeurChiffree == y->FValeurChiffree) return 0;
  return ComparerValeurs(x->FValeurChiffree, y->FValeurChiffree, GetChiffreurComparaison().get());
}
