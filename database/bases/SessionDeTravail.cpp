/*
 * Holds an open or closed state and announces each real change of it. Repeated calls to Ouvrir or
 * Fermer are silent, and destroying an open session announces nothing.
 */
#include "database/bases/SessionDeTravail.h"

#include "communication/remote/InvocateurMultiple.h"

TNetSessionDeTravail::TNetSessionDeTravail(TGestionnaireInvocateursMultiples* AEvenements, TBaseXi* ABase,
                                           RefPtr<IInterface> AProprietaire)
    : TAvecInterfaces(true), FEvenements(AEvenements), FBase(ABase), FProprietaire(std::move(AProprietaire)) {}

TNetSessionDeTravail::~TNetSessionDeTravail() {
  FEvenements = nullptr;
  FProprietaire = nullptr;
}

// A session without a base may open at any time.
bool TNetSessionDeTravail::PeutOuvrir() { return !FBase || !FBase->ChangementsRetenus(); }

void TNetSessionDeTravail::Ouvrir() {
  if (FOuverte || !PeutOuvrir()) return;
  // Set before the announcement, so that a subscriber asking EstOuverte gets the new state.
  FOuverte = true;
  Signaler();
}

void TNetSessionDeTravail::Fermer() {
  if (!FOuverte) return;
  FOuverte = false;
  Signaler();
}

void TNetSessionDeTravail::Signaler() {
  if (!FEvenements) return;
  RefPtr<IInterface> garde(InterfaceDeBase());  // a subscriber may drop the last outside reference
  ISessionDeTravail* session = this;
  FEvenements->GetInvocateur<void(ISessionDeTravail*)>()->Diffuser(session);
}
