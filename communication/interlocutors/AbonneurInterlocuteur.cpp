/*
 * Turns the connection notices of one interlocutor into calls on subscribers grouped by functions
 * mask. The constructor places a small relay among the interlocutor's subscribers, and the relay
 * hands each notice to Notifier, which filters by mask. Abonner and Desabonner edit the list that
 * Notifier and Terminer copy before calling out. Terminer leaves the interlocutor and empties that
 * list; destruction runs it when an interlocutor is still held, then cuts the relay's back
 * pointer.
 */
#include "communication/interlocutors/AbonneurInterlocuteur.h"

#include <algorithm>

#include "communication/interlocutors/FournisseurInterlocuteur.h"
#include "communication/remote/InvocateurMultiple.h"

// ---------------------------------------------------------------------------
// TAbonneInterlocuteur

void TAbonneInterlocuteur::SurConnexion(RefPtr<IInterlocuteur> AInterlocuteur) {
  if (FProprietaire) FProprietaire->Notifier(true, AInterlocuteur);
}

void TAbonneInterlocuteur::SurDeconnexion(RefPtr<IInterlocuteur> AInterlocuteur) {
  if (FProprietaire) FProprietaire->Notifier(false, AInterlocuteur);
}

// ---------------------------------------------------------------------------
// TAbonneurInterlocuteur

TAbonneurInterlocuteur::TAbonneurInterlocuteur(RefPtr<IInterlocuteur> AInterlocuteur)
    : TAvecInterfaces(true), FInterlocuteur(std::move(AInterlocuteur)) {
  FAbonne = New<TAbonneInterlocuteur>(this);
  if (FInterlocuteur)
    FInterlocuteur->GetAbonnes()->Abonner(RefPtr<IInterface>(static_cast<IAbonneInterlocuteur*>(FAbonne.get())),
                                          false);
}

void TAbonneurInterlocuteur::AvantDestruction() {
  Herite::AvantDestruction();
  if (FInterlocuteur) {
    try {
      Terminer();
    } catch (...) {
      // A subscriber's failure must not keep the interlocutor's subscription alive.
    }
  }
  // The relay is reference-counted and may outlive this object, while its owner pointer is not
  // counted. Clearing it makes a late notice a no-op instead of a call on a destroyed owner.
  if (FAbonne) FAbonne->Oublier();
}

void TAbonneurInterlocuteur::Notifier(bool AConnecte, const RefPtr<IInterlocuteur>& AInterlocuteur) {
  const int32_t fonctions = AInterlocuteur ? AInterlocuteur->GetFonctions() : 0;
  // A copy: what the subscribers change while they are told counts for later notices.
  const std::vector<TypeAbonnesParFonction> copie = FAbonnesParFonction;
  for (const TypeAbonnesParFonction& entree : copie) {
    // Every bit of the entry's mask must be present: mask 6 against functions 4 gives 4 and is
    // skipped, against functions 7 gives 6 and passes. Mask 0 passes even for an empty
    // interlocutor, whose functions count as 0.
    if ((entree.FonctionServeur & fonctions) != entree.FonctionServeur) continue;
    for (const RefPtr<IAbonneNotifCS>& abonne : entree.Abonnes) abonne->SurChangementInterlocuteur(AConnecte, AInterlocuteur);
  }
}

void TAbonneurInterlocuteur::Abonner(int32_t AFonction, int32_t AFonctionAcces, RefPtr<IAbonneNotifCS> AAbonne) {
  if (!AAbonne) return;
  auto entree = std::find_if(FAbonnesParFonction.begin(), FAbonnesParFonction.end(),
                             [&](const TypeAbonnesParFonction& e) { return e.FonctionServeur == AFonction; });
  if (entree == FAbonnesParFonction.end()) {
    FAbonnesParFonction.push_back(TypeAbonnesParFonction{AFonction, {}});
    // Adding an entry may move the array, so the iterator has to be taken again.
    entree = std::prev(FAbonnesParFonction.end());
  }
  // Stored before the immediate notice below, so the subscriber can already unsubscribe from
  // inside it. The iterator is not used after that call, which may change the list.
  entree->Abonnes.push_back(AAbonne);
  RefPtr<IInterlocuteur> offrant =
      ChercherInterlocuteurPublie(static_cast<uint32_t>(AFonction), static_cast<uint32_t>(AFonctionAcces));
  if (offrant) AAbonne->SurChangementInterlocuteur(true, offrant);
}

void TAbonneurInterlocuteur::Desabonner(int32_t AFonction, IAbonneNotifCS* AAbonne) {
  for (TypeAbonnesParFonction& entree : FAbonnesParFonction) {
    if (entree.FonctionServeur != AFonction) continue;
    // The entry stays, even empty.
    auto abonne = std::find_if(entree.Abonnes.begin(), entree.Abonnes.end(),
                               [&](const RefPtr<IAbonneNotifCS>& a) { return a.get() == AAbonne; });
    if (abonne != entree.Abonnes.end()) entree.Abonnes.erase(abonne);
    // Abonner keeps a single entry per exact mask, so no later entry can match. A subscriber
    // registered twice keeps its second subscription.
    return;
  }
}

void TAbonneurInterlocuteur::Terminer() {
  // FInterlocuteur is emptied before any outside call, so a second Terminer does not unsubscribe
  // the relay again.
  if (RefPtr<IInterlocuteur> interlocuteur = std::move(FInterlocuteur))
    interlocuteur->GetAbonnes()->Desabonner(RefPtr<IInterface>(static_cast<IAbonneInterlocuteur*>(FAbonne.get())));
  const std::vector<TypeAbonnesParFonction> abonnes = FAbonnesParFonction;
  for (const TypeAbonnesParFonction& entree : abonnes)
    for (const RefPtr<IAbonneNotifCS>& abonne : entree.Abonnes) abonne->SurChangementInterlocuteur(false, nullptr);
  FAbonnesParFonction.clear();
}

// ---------------------------------------------------------------------------
// TAbonneNotifCS

void TAbonneNotifCS::SurChangementInterlocuteur(bool AConnecte, RefPtr<IInterlocuteur> AInterlocuteur) {
  if (AConnecte) {
    // The handler runs before the store, so InterlocuteurCourant still returns the previous
    // interlocutor during the call, and an exception leaves that one in place.
    TraiterChangementInterlocuteur(true, AInterlocuteur);
    FInterlocuteur = std::move(AInterlocuteur);
    return;
  }
  RefPtr<IInterlocuteur> parti = AInterlocuteur ? std::move(AInterlocuteur) : FInterlocuteur;
  if (!parti) return;
  TraiterChangementInterlocuteur(false, parti);
  FInterlocuteur = nullptr;
}
