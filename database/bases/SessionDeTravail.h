// The working session of a base: a state that is opened and closed, each
// change announced to the subscribers of the base's events, through the
// fan-out the base's instantiator gives (a `TSessionDeTravailChangeEvent`
// carrying the session). A session opens only while the base does not hold
// its changes back.
#pragma once

#include "database/bases/BaseXi.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Delegate.h"

class TGestionnaireInvocateursMultiples;

struct ISessionDeTravail : IInterface {
  NV_IID("{2D4ADD2A-F179-4C63-ABBE-9228CC915B10}", IInterface);
  // Closes an open session (nothing otherwise).
  virtual void Fermer() = 0;
  // Opens a closed session when it may be (nothing otherwise).
  virtual void Ouvrir() = 0;
  virtual bool EstOuverte() = 0;
};

// The event raised, with the session, when it opens or closes.
using TSessionDeTravailChangeEvent = TDelegate<void(ISessionDeTravail*)>;

class TNetSessionDeTravail : public TAvecInterfaces<TObjetInterfacable, ISessionDeTravail> {
  NV_CLASSE(TNetSessionDeTravail, TObjetInterfacable);

 public:
  // `AEvenements` (not owned) carries the change events; `AProprietaire`, the
  // base file object that creates the session, is held for its lifetime.
  TNetSessionDeTravail(TGestionnaireInvocateursMultiples* AEvenements, TBaseXi* ABase,
                       RefPtr<IInterface> AProprietaire);
  ~TNetSessionDeTravail() override;

  void Fermer() override;
  void Ouvrir() override;
  bool EstOuverte() override { return FOuverte; }

  // True while the base does not hold its changes back.
  virtual bool PeutOuvrir();

 private:
  void Signaler();

  TGestionnaireInvocateursMultiples* FEvenements;
  bool FOuverte = false;
  TBaseXi* FBase;
  RefPtr<IInterface> FProprietaire;
};
