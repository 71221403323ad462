#include "communication/interlocutors/GestionAttenteMaxInterlocuteur.h"

#include "foundation/objects/DictionnaireExtensions.h"

TInfoEchangeInterlocuteur::TInfoEchangeInterlocuteur(RefPtr<IInterlocuteur> interlocuteur, const GUID& source,
                                                     const GUID& cible, int32_t idEchange, int32_t flags)
    : TAvecInterfaces(true),
      FInterlocuteur(std::move(interlocuteur)),
      FSource(source),
      FCible(cible),
      FIdEchange(idEchange),
      FFlags(flags) {}

void TInfoEchangeInterlocuteur::Interrompre(const String& message) {
  FInterlocuteur->InterrompreAttente(FSource, FCible, FIdEchange, FFlags, message);
}

TGestionAttenteMaxInterlocuteur::TGestionAttenteMaxInterlocuteur() : TAvecInterfaces(true) {}

void TGestionAttenteMaxInterlocuteur::ApresConstruction() {
  TAvecInterfaces::ApresConstruction();
  if (TSingletonDictionnaireExtensions::TryGet(FPlanificateur)) FPlanificateur->Inscrire(this);
}

TGestionAttenteMaxInterlocuteur::~TGestionAttenteMaxInterlocuteur() {
  if (FPlanificateur) FPlanificateur->Desinscrire(this);
}

void TGestionAttenteMaxInterlocuteur::AjouterEchange(IInterlocuteur* interlocuteur, const GUID& source,
                                                     const GUID& cible, int32_t idEchange, int32_t flags) {
  if (FInterruptionEnCours) throw Exception(SInterruptionEnCours);
  FEchanges.push_back({New<TInfoEchangeInterlocuteur>(interlocuteur, source, cible, idEchange, flags), false});
  if (FEchanges.size() == 1) ActiverService();
}

void TGestionAttenteMaxInterlocuteur::EnleverEchange(IInterlocuteur* interlocuteur, int32_t idEchange) {
  for (auto it = FEchanges.begin(); it != FEchanges.end(); ++it) {
    if (it->Info->GetInterlocuteur().get() == interlocuteur && it->Info->GetIdEchange() == idEchange) {
      FEchanges.erase(it);
      if (FEchanges.empty()) DesactiverService();
      return;
    }
  }
}

void TGestionAttenteMaxInterlocuteur::Interrompre(const String& message) {
  if (FInterruptionEnCours) return;
  FInterruptionEnCours = true;
  // A snapshot: answering an exchange may remove it (or others) from the list.
  std::vector<RefPtr<IInfoEchangeInterlocuteur>> echanges;
  for (TEchangeSuivi& echange : FEchanges) {
    if (echange.Interrompu) continue;
    echange.Interrompu = true;
    echanges.push_back(echange.Info);
  }
  for (const auto& echange : echanges) echange->Interrompre(message);
}

bool TGestionAttenteMaxInterlocuteur::InterrompreEchange(IInterlocuteur* interlocuteur, int32_t idEchange,
                                                         const String& message) {
  for (TEchangeSuivi& echange : FEchanges) {
    if (echange.Info->GetInterlocuteur().get() != interlocuteur || echange.Info->GetIdEchange() != idEchange) continue;
    if (echange.Interrompu) return false;
    echange.Interrompu = true;
    // Held: answering may remove the exchange from the list.
    RefPtr<IInfoEchangeInterlocuteur> info = echange.Info;
    info->Interrompre(message);
    return true;
  }
  return false;
}

void TGestionAttenteMaxInterlocuteur::ActiverService() {
  FServiceActif = true;
  if (FPlanificateur) FPlanificateur->Activer(this, true);
}

void TGestionAttenteMaxInterlocuteur::DesactiverService() {
  FInterruptionEnCours = false;
  FServiceActif = false;
  if (FPlanificateur) FPlanificateur->Activer(this, false);
}
