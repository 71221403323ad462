// The main-thread side of the interlocutors' maximum waits: each maximum-wait
// manager of the communication library gets an idle service
// (TServiceAttenteMaxInterlocuteur) that runs its periodic check at every
// idle pass while it follows exchanges.
//
// TPlanificateurVerificationsAttente is what the communication library asks
// for through IPlanificateurVerificationsAttente: it registers a manager's
// service with TServicesApplication (idle trigger, indifferent priority, not
// active) when the manager is created, switches it on and off with the
// manager's busy periods, and removes it when the manager goes away.
// `RecenserPlanificateurVerificationsAttente` publishes it in the extension
// dictionary; managers created before that have no periodic check.
//
// Guarantees: a service never keeps the loop from sleeping (each run answers
// done); a service whose manager is gone never calls it, even from a pass
// that had already copied the list. Main thread only.
#pragma once

#include <map>

#include "foundation/system/ServicesApplication.h"
#include "communication/interlocutors/GestionAttenteMaxInterlocuteur.h"

class TServiceAttenteMaxInterlocuteur : public TServiceNorvaneNonReentrant {
  NV_CLASSE(TServiceAttenteMaxInterlocuteur, TServiceNorvaneNonReentrant);

 public:
  explicit TServiceAttenteMaxInterlocuteur(TGestionAttenteMaxInterlocuteur* AGestion) : FGestion(AGestion) {}

  // Runs the manager's check; always done.
  bool Executer() override;

  // The manager is going away: later runs do nothing.
  void Detacher() { FGestion = nullptr; }
  TGestionAttenteMaxInterlocuteur* Gestion() const { return FGestion; }

 private:
  TGestionAttenteMaxInterlocuteur* FGestion;  // not counted: the manager owns its service
};

class TPlanificateurVerificationsAttente
    : public TAvecInterfaces<TObjetInterfacable, IPlanificateurVerificationsAttente> {
  NV_CLASSE(TPlanificateurVerificationsAttente, TObjetInterfacable);

 public:
  TPlanificateurVerificationsAttente() : TAvecInterfaces(true) {}
  ~TPlanificateurVerificationsAttente() override;

  void Inscrire(TGestionAttenteMaxInterlocuteur* gestion) override;
  void Activer(TGestionAttenteMaxInterlocuteur* gestion, bool actif) override;
  void Desinscrire(TGestionAttenteMaxInterlocuteur* gestion) override;

  // The service of a registered manager, or null.
  TServiceAttenteMaxInterlocuteur* ServiceDe(TGestionAttenteMaxInterlocuteur* gestion) const;

 private:
  std::map<TGestionAttenteMaxInterlocuteur*, RefPtr<TServiceAttenteMaxInterlocuteur>> FServices;
};

// Publishes the scheduler in the process-wide extension dictionary; running it
// again does nothing.
void RecenserPlanificateurVerificationsAttente();
