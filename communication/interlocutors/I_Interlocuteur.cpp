/*
 * Builds the itinerary steps and route records that interlocutors exchange, and prepares what
 * their subscribers need. The two step builders distinguish an interlocutor from a plain hop, and
 * Create gathers a finished itinerary into one route. The subscriber fan-out is built from a
 * description of the remote interface, which therefore has to be registered first.
 */
#include "communication/interlocutors/I_Interlocuteur.h"

#include "communication/interlocutors/I_AbonneInterlocuteur.h"
#include "communication/remote/InvocateurMultiple.h"
#include "serialisation/calls/InfoServiceInvocableAuto.h"

TypeInfoEtapeItineraire TypeInfoEtapeItineraire::CreerPourInterlocuteur(IInterlocuteur* interlocuteur) {
  TypeInfoEtapeItineraire etape;
  etape.Nom = interlocuteur->GetDescription();
  etape.EstInterlocuteur = true;
  etape.IDInterlocuteur = interlocuteur->GetIdentifiant();
  // The step holds a reference, so a stored itinerary keeps its interlocutor alive.
  etape.Interlocuteur = interlocuteur;
  return etape;
}

TypeInfoEtapeItineraire TypeInfoEtapeItineraire::CreerPourIntermediaire(IIntermediaire* intermediaire) {
  TypeInfoEtapeItineraire etape;
  // The other fields keep their defaults, which are what mark the step as a hop.
  etape.Nom = intermediaire->GetDescription();
  return etape;
}

TypeInfoInterlocuteurConnecte TypeInfoInterlocuteurConnecte::Create(const GUID& identifiant,
                                                                    RefPtr<IInterlocuteur> cible,
                                                                    const GUID& idIsolation,
                                                                    TypeInfoItineraire infoItineraire,
                                                                    bool infoItineraireProvisoire) {
  TypeInfoInterlocuteurConnecte info;
  info.Identifiant = identifiant;
  // Target and itinerary arrive by value and are moved, which spares a second copy of the steps.
  info.Cible = std::move(cible);
  info.IdIsolation = idIsolation;
  info.InfoItineraire = std::move(infoItineraire);
  info.InfoItineraireProvisoire = infoItineraireProvisoire;
  return info;
}

void RecenserExceptionsInterlocuteur() {
  EExceptionSerialisable::DeclarerMetaInfoClasse<EInterruptionAttenteReponse>();
  RecenserInterfaceDistante<IAbonneInterlocuteur>();
}

RefPtr<TObjInvocateurMultipleInterface> CreerAbonnesInterlocuteur() {
  RecenserInterfaceDistante<IAbonneInterlocuteur>();  // idempotent; interlocutors may precede the start-up registrations
  RefPtr<IInfoServiceInvocable> description(
      TInfoServiceInvocableAuto::Create(*TInterfaceDistante<IAbonneInterlocuteur>::TypeInterface()).get());
  return TInvocateurMultiple::CreerPourService(description, geiAbandonner);
}
