/*
 * Builds the route steps and connection records that interlocutors exchange, and registers the
 * exception an interrupted waiter receives.
 */
#include "communication/I_Interlocuteur.h"

// Reads the argument unchecked, so it must not be null; the step then holds its own reference to
// the interlocutor.
TypeInfoEtapeItineraire TypeInfoEtapeItineraire::CreerPourInterlocuteur(IInterlocuteur* interlocuteur) {
  TypeInfoEtapeItineraire etape;
  etape.Nom = interlocuteur->GetNom();
  etape.EstInterlocuteur = true;
  etape.IDInterlocuteur = interlocuteur->GetIdentifiant();
  etape.Interlocuteur = interlocuteur;
  return etape;
}

TypeInfoEtapeItineraire TypeInfoEtapeItineraire::CreerPourIntermediaire(IIntermediaire* intermediaire) {
  TypeInfoEtapeItineraire etape;
  // Only the name is filled: even an interlocutor passed here, being an IIntermediaire too, yields
  // a step with EstInterlocuteur false.
  etape.Nom = intermediaire->GetNom();
  return etape;
}

TypeInfoInterlocuteurConnecte TypeInfoInterlocuteurConnecte::Create(const GUID& identifiant,
                                                                    RefPtr<IInterlocuteur> cible,
                                                                    const GUID& idIsolation,
                                                                    TypeInfoItineraire infoItineraire,
                                                                    bool infoItineraireProvisoire) {
  TypeInfoInterlocuteurConnecte info;
  info.Identifiant = identifiant;
  // Taken by value, then moved, as is the route below: a caller giving up its own copy pays for no
  // second one.
  info.Cible = std::move(cible);
  info.IdIsolation = idIsolation;
  info.InfoItineraire = std::move(infoItineraire);
  info.InfoItineraireProvisoire = infoItineraireProvisoire;
  return info;
}

void RecenserExceptionsInterlocuteur() {
  EExceptionSerialisable::DeclarerMetaInfoClasse<EInterruptionAttenteReponse>();
}
