/*
 * Ties each waiting manager to an idle service that calls its VerifierEchanges, through a map
 * keyed on the manager's address. Inscrire creates the service switched off, Activer switches it
 * with the manager's activity, and Desinscrire cuts the link and drops it. The services hold a
 * bare pointer, so a manager must be unregistered before it is destroyed.
 */
#include "application/services/ServiceAttenteMaxInterlocuteur.h"

#include "foundation/objects/DictionnaireExtensions.h"

bool TServiceAttenteMaxInterlocuteur::Executer() {
  if (FGestion) FGestion->VerifierEchanges();
  return true;
}

TPlanificateurVerificationsAttente::~TPlanificateurVerificationsAttente() {
  // A service can outlive this map when a reference to it is held elsewhere; once detached, its
  // runs do nothing.
  for (auto& [gestion, service] : FServices) service->Detacher();
}

void TPlanificateurVerificationsAttente::Inscrire(TGestionAttenteMaxInterlocuteur* gestion) {
  // A second registration of the same manager is ignored, so the map holds one service per
  // manager.
  if (!gestion || FServices.count(gestion)) return;
  RefPtr<TServiceAttenteMaxInterlocuteur> service = New<TServiceAttenteMaxInterlocuteur>(gestion);
  FServices.emplace(gestion, service);
  TServicesApplication::Ajouter(RefPtr<IServiceNorvane>(service.get()), dsiIdle, psiIndifferent, false);
}

void TPlanificateurVerificationsAttente::Activer(TGestionAttenteMaxInterlocuteur* gestion, bool actif) {
  if (TServiceAttenteMaxInterlocuteur* service = ServiceDe(gestion)) service->SetActif(actif);
}

void TPlanificateurVerificationsAttente::Desinscrire(TGestionAttenteMaxInterlocuteur* gestion) {
  auto it = FServices.find(gestion);
  if (it == FServices.end()) return;
  // Moved out before the erase, so that the service stays alive for the calls below.
  RefPtr<TServiceAttenteMaxInterlocuteur> service = std::move(it->second);
  FServices.erase(it);
  // A pass of the idle services may hold the service still: it must not
  // reach the manager being destroyed.
  service->Detacher();
  service->SetActif(false);
  TServicesApplication::Enlever(service.get());
}

TServiceAttenteMaxInterlocuteur* TPlanificateurVerificationsAttente::ServiceDe(
    TGestionAttenteMaxInterlocuteur* gestion) const {
  auto it = FServices.find(gestion);
  return it == FServices.end() ? nullptr : it->second.get();
}

void RecenserPlanificateurVerificationsAttente() {
  TDictionnaireExtensions* extensions = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  // The scheduler already published is kept: a new one would start with an empty map.
  if (extensions->Connait(IPlanificateurVerificationsAttente::IID)) return;
  RefPtr<TPlanificateurVerificationsAttente> planificateur = New<TPlanificateurVerificationsAttente>();
  extensions->AjouterExtension(IPlanificateurVerificationsAttente::IID,
                               static_cast<IPlanificateurVerificationsAttente*>(planificateur.get()));
}
