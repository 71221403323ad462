// Subscriptions by server function: the parts of a client that depend on a
// remote server function (a bit of an interlocutor's functions mask) learn
// when an interlocutor offering it connects or goes.
//
// A TAbonneurInterlocuteur subscribes once to the subscribers of one
// interlocutor (a client's network interlocutor) and fans its connection and
// disconnection notices out to the subscribers registered per functions mask:
// a subscriber for mask M hears of every interlocutor whose functions hold
// all the bits of M (mask 0: of every interlocutor), in subscription order.
// A late subscriber is told at once when a suitable interlocutor is already
// there (found through the process's published interlocutors). A notice walks
// a copy of the subscriptions taken before its calls: a subscriber that
// subscribes or unsubscribes while it is told changes only later notices.
// Terminer (also at destruction) leaves the interlocutor and tells every
// subscriber that its interlocutor went.
//
// TAbonneNotifCS is the base of such subscribers: it remembers the
// interlocutor it was given, so that a disconnection notice always names it.
// Main thread only, as the interlocutors.
#pragma once

#include <cstdint>
#include <vector>

#include "communication/interlocutors/AbonneInterlocuteurSansEffet.h"
#include "communication/interlocutors/I_AbonneInterlocuteur.h"
#include "communication/interlocutors/I_Interlocuteur.h"
#include "foundation/objects/ObjetInterfacable.h"

// A subscriber of the interlocutors offering a function.
struct IAbonneNotifCS : IInterface {
  NV_IID("{7C3E5A19-2D84-4B6F-9E07-A1C5D83F2B64}", IInterface);
  // `AInterlocuteur` may be none in a disconnection notice.
  virtual void SurChangementInterlocuteur(bool AConnecte, RefPtr<IInterlocuteur> AInterlocuteur) = 0;
};

struct IAbonneurInterlocuteur : IInterface {
  NV_IID("{B58D2E70-4A1C-4F93-8D26-3E9F07C1A5B2}", IInterface);
  // Subscribes `AAbonne` to the interlocutors whose functions hold `AFonction`;
  // tells it at once of one already there (the one published for `AFonction`,
  // else a target of the one published for `AFonctionAcces`).
  virtual void Abonner(int32_t AFonction, int32_t AFonctionAcces, RefPtr<IAbonneNotifCS> AAbonne) = 0;
  // Removes the first subscription of `AAbonne` for `AFonction`.
  virtual void Desabonner(int32_t AFonction, IAbonneNotifCS* AAbonne) = 0;
  virtual void Terminer() = 0;
};

// The subscribers of one functions mask, in subscription order (one may appear twice).
struct TypeAbonnesParFonction {
  int32_t FonctionServeur = 0;
  std::vector<RefPtr<IAbonneNotifCS>> Abonnes;
};

class TAbonneurInterlocuteur;

// The subscriber a TAbonneurInterlocuteur puts on its interlocutor: passes
// connections and disconnections on to its owner (held without counting,
// forgotten when the owner ends).
class TAbonneInterlocuteur : public TAbonneInterlocuteurSansEffet {
  NV_CLASSE(TAbonneInterlocuteur, TAbonneInterlocuteurSansEffet);

 public:
  explicit TAbonneInterlocuteur(TAbonneurInterlocuteur* AProprietaire)
      : FProprietaire(AProprietaire) {}
  void Oublier() { FProprietaire = nullptr; }

  void SurConnexion(RefPtr<IInterlocuteur> AInterlocuteur) override;
  void SurDeconnexion(RefPtr<IInterlocuteur> AInterlocuteur) override;

 private:
  TAbonneurInterlocuteur* FProprietaire;
};

class TAbonneurInterlocuteur : public TAvecInterfaces<TObjetInterfacable, IAbonneurInterlocuteur> {
  NV_CLASSE(TAbonneurInterlocuteur, TObjetInterfacable);

 public:
  // Subscribes to `AInterlocuteur`'s subscribers.
  explicit TAbonneurInterlocuteur(RefPtr<IInterlocuteur> AInterlocuteur);

  void Abonner(int32_t AFonction, int32_t AFonctionAcces, RefPtr<IAbonneNotifCS> AAbonne) override;
  void Desabonner(int32_t AFonction, IAbonneNotifCS* AAbonne) override;
  void Terminer() override;

  // Tells the subscribers whose mask `AInterlocuteur`'s functions hold.
  void Notifier(bool AConnecte, const RefPtr<IInterlocuteur>& AInterlocuteur);
  const std::vector<TypeAbonnesParFonction>& AbonnesParFonction() const { return FAbonnesParFonction; }

 protected:
  void AvantDestruction() override;

 private:
  RefPtr<IInterlocuteur> FInterlocuteur;
  RefPtr<TAbonneInterlocuteur> FAbonne;
  std::vector<TypeAbonnesParFonction> FAbonnesParFonction;
};

// The base of the subscribers by function: remembers the current interlocutor.
class TAbonneNotifCS : public TAvecInterfaces<TObjetInterfacable, IAbonneNotifCS> {
  NV_CLASSE(TAbonneNotifCS, TObjetInterfacable);

 public:
  TAbonneNotifCS() : TAvecInterfaces(true) {}

  // Connected: handled, then remembered. Gone: handled with the given
  // interlocutor, or the remembered one when none is given (nothing when
  // there is neither), then forgotten.
  void SurChangementInterlocuteur(bool AConnecte, RefPtr<IInterlocuteur> AInterlocuteur) override;
  const RefPtr<IInterlocuteur>& InterlocuteurCourant() const { return FInterlocuteur; }

 protected:
  virtual void TraiterChangementInterlocuteur(bool AConnecte, const RefPtr<IInterlocuteur>& AInterlocuteur) = 0;

 private:
  RefPtr<IInterlocuteur> FInterlocuteur;
};
