/*
 * Chooses between the stored and in-force ciphers of a base, and converts strings read from a base
 * file into their in-memory form. TChiffreurBase holds no cipher itself: each choice goes through
 * ChoisirChiffreur to the secret manager. The conversions take the same object under two
 * interfaces, IChiffreurBase to learn whether the secret changed and IFournisseurChiffreurs to
 * decipher and encipher. Whatever branch they take, their result is meant to be readable with the
 * cipher in force.
 */
#include "communication/security/Type_ChiffrementBase.h"

#include <atomic>

namespace {

// One flag for the whole process, off by default; being atomic, it can be set while other threads
// are reading values.
std::atomic<bool> gVerifierDechiffrementALaLecture{false};

// Asks the object for its provider interface; a base cipher that does not offer it is refused
// here, before any conversion starts.
RefPtr<IFournisseurChiffreurs> Fournisseur(IChiffreurBase* chiffreurBase) {
  RefPtr<IFournisseurChiffreurs> f = QueryRef<IFournisseurChiffreurs>(chiffreurBase);
  if (!f) throw Exception(SChiffreurNonAssigne);
  return f;
}

RefPtr<IChiffreur> Exiger(RefPtr<IChiffreur> chiffreur) {
  if (!chiffreur) throw Exception(SChiffreurNonAssigne);
  return chiffreur;
}

}  // namespace

void DefinirVerificationDechiffrementALaLecture(bool verifier) { gVerifierDechiffrementALaLecture = verifier; }

bool VerificationDechiffrementALaLecture() { return gVerifierDechiffrementALaLecture; }

// ---------------------------------------------------------------------------
// TChiffreurBase

RefPtr<IChiffreur> TChiffreurBase::GetChiffreur(bool secretPrecedent) {
  // The previous secret maps to pair 0 and the current one to pair 1; the second argument is the
  // sensitivity index.
  return ChoisirChiffreur(secretPrecedent ? 0 : 1, 0);
}

RefPtr<IChiffreur> TChiffreurBase::GetChiffreurSensible(bool secretPrecedent) {
  return ChoisirChiffreur(secretPrecedent ? 0 : 1, 1);
}

// Without a secret manager nothing counts as changed, so stored bytes are then taken over as they
// are.
bool TChiffreurBase::DoitRechiffrer() { return FGestionSecret && FGestionSecret->ChiffreursChanges(); }

RefPtr<IChiffreur> TChiffreurBase::ChoisirChiffreur(int32_t quel, int32_t indice) {
  if (!FGestionSecret) return nullptr;
  if (quel == 0) return FGestionSecret->GetChiffreurStocke(indice);
  if (quel == 1) return FGestionSecret->GetChiffreurEnVigueur(indice);
  return nullptr;
}

// Call this only once the stored values have been converted: afterwards DoitRechiffrer answers
// false and remaining old bytes would be copied as if written with the secret in force.
void TChiffreurBase::OublierSecretStocke() {
  if (FGestionSecret) FGestionSecret->OublierChiffreursStockes();
}

// The fallback covers a missing stored cipher, not a failed one: an exception from the stored
// cipher propagates without a second try. With `quel` 2, neither branch applies and the call
// throws.
TBytes TChiffreurBase::DechiffrerOctets(const TBytes& octets, int32_t quel, int32_t indice) {
  if (quel == 0)
    if (RefPtr<IChiffreur> stocke = ChoisirChiffreur(0, indice)) return stocke->Dechiffrer(octets);
  if (quel == 0 || quel == 1)
    if (RefPtr<IChiffreur> enVigueur = ChoisirChiffreur(1, indice)) return enVigueur->Dechiffrer(octets);
  throw Exception(SChiffreurNonAssigne);
}

TBytes TChiffreurBase::ChiffrerOctets(const TBytes& octets, int32_t indice) {
  return Exiger(ChoisirChiffreur(1, indice))->Chiffrer(octets);
}

// ---------------------------------------------------------------------------
// Stored forms

TypeChaineChiffree TypeNetChaineChiffree::EnChaineChiffree(IChiffreurBase* chiffreurBase) const {
  RefPtr<IFournisseurChiffreurs> fournisseur = Fournisseur(chiffreurBase);
  TypeChaineChiffree resultat;
  // Decipher with the old secret, then encipher with the new one; swapping the two flags would
  // read the bytes with the wrong cipher.
  if (chiffreurBase->DoitRechiffrer()) {
    String texte = DechiffrerChaine(TypeChaineChiffree::CreateValChiffree(FValeurChiffree), fournisseur.get(), true);
    resultat = ChiffrerChaine(texte, fournisseur.get(), false);
  } else {
    resultat.FValeurChiffree = FValeurChiffree;
  }
  // The text is discarded; the call matters for the exception it raises when the result cannot be
  // deciphered.
  if (VerificationDechiffrementALaLecture()) DechiffrerChaine(resultat, fournisseur.get(), false);
  return resultat;
}

TypeChaineChiffreeSensible TypeNetChaineChiffreeSensible::EnChaineChiffreeSensible(IChiffreurBase* chiffreurBase,
                                                                                   bool stockeeSensible) const {
  RefPtr<IFournisseurChiffreurs> fournisseur = Fournisseur(chiffreurBase);
  TypeChaineChiffreeSensible resultat;
  // Only a value already stored as sensitive under an unchanged secret can keep its bytes; a
  // change of sensitivity alone means another cipher.
  if (chiffreurBase->DoitRechiffrer() || !stockeeSensible) {
    String texte;
    if (stockeeSensible) {
      texte = DechiffrerChaineSensible(TypeChaineChiffreeSensible::CreateValChiffree(FValeurChiffree),
                                       fournisseur.get(), true);
    } else if (!FValeurChiffree.empty()) {
      // An older base kept it as ordinary data: its stored ordinary cipher (or,
      // once the stored pair is forgotten, the one in force) reads it.
      RefPtr<IChiffreur> ordinaire = chiffreurBase->ChoisirChiffreur(0, 0);
      if (!ordinaire) ordinaire = Exiger(chiffreurBase->ChoisirChiffreur(1, 0));
      // Wraps the chosen cipher in a fixed provider so that DechiffrerChaine can be reused; that
      // provider ignores the `false` flag.
      RefPtr<TFournisseurChiffreurNormale> normal = New<TFournisseurChiffreurNormale>(ordinaire.get());
      texte = DechiffrerChaine(TypeChaineChiffree::CreateValChiffree(FValeurChiffree), normal.get(), false);
    }
    resultat = ChiffrerChaineSensible(texte, fournisseur.get(), false);
  } else {
    resultat.FValeurChiffree = FValeurChiffree;
  }
  if (VerificationDechiffrementALaLecture()) DechiffrerChaineSensible(resultat, fournisseur.get(), false);
  return resultat;
}
