/*
 * Carries requests, answers, notifications and route declarations between interlocutors by means
 * of a table that maps a GUID to a target object, a next hop and an itinerary. A message enters
 * through TraiterMessage and, depending on its kind, reaches a send method that passes it to the
 * next hop, by direct call for a local peer or serialised for another, or handles it here when the
 * route has no hop. Declarations create an image for a peer not yet known, and PreparerProxies
 * later fetches that peer's services. AjouterRoutes and RetirerRoutes change the table, tell the
 * other hops, then notify subscribers from snapshots. An empty table means the interlocutor is
 * closed, so the send methods refuse to start.
 */
#include "communication/interlocutors/Interlocuteur.h"

#include <algorithm>
#include <limits>

#include "communication/interlocutors/FournisseurInterlocuteur.h"
#include "communication/remote/GestionDonneesAnnexes.h"
#include "communication/remote/GestionnaireReponsesServicesInvocables.h"
#include "communication/interlocutors/I_AbonneInterlocuteur.h"
#include "communication/interlocutors/InvocateurInterlocuteur.h"
#include "communication/remote/InvocateurMultiple.h"
#include "communication/remote/InvocateurMultipleCS.h"
#include "communication/remote/ProxyServiceInvocable.h"
#include "communication/interlocutors/ServiceGestionProxies.h"
#include "communication/interlocutors/ServiceVerificationContraintesApplicatives.h"
#include "foundation/texts/Encodages.h"
#include "foundation/texts/Horloges.h"
#include "platform/core/Format.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/formatters/ContexteSerialisation.h"
#include "serialisation/documents/DomXml.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "serialisation/calls/InfoServiceInvocableAuto.h"

namespace {

// Two interface pointers of the same object (hops are compared by identity,
// whatever interface of theirs a caller passed).
bool MemeObjet(IInterface* a, IInterface* b) {
  // Two nulls count as the same object, a null and an object do not. AjouterRoutes and
  // RetirerRoutes do pass a null hop, so both cases occur.
  if (a == b) return true;
  if (!a || !b) return false;
  // Two interfaces of one object can have different addresses; asking both for IInterface gives
  // pointers that can be compared.
  RefPtr<IInterface> ia = QueryRef<IInterface>(a);
  RefPtr<IInterface> ib = QueryRef<IInterface>(b);
  return ia.get() == ib.get();
}

// Exchange number 0 means that nobody waits, whatever the flags. With number 7 an answer is
// expected unless FLAG_SANS_REPONSE is set.
bool ReponseAttendue(int32_t idEchange, int32_t autorisations) {
  return idEchange != 0 && (autorisations & FLAG_SANS_REPONSE) == 0;
}

// The routing failure of a message, silent when the flags ask for it.
[[noreturn]] void LeverRoutageImpossible(const ResString& format, const GUID& id, int32_t autorisations) {
  if (autorisations & FLAG_ROUTAGE_SILENCIEUX) throw ERoutageImpossibleSilencieux(format, GUIDToString(id));
  throw ERoutageImpossible(format, GUIDToString(id));
}

// The project's own exceptions carry a String, taken as it is; for other exceptions the bytes of
// what() are read as UTF-8.
String MessageDe(const std::exception& e) {
  if (auto* exception = dynamic_cast<const Exception*>(&e)) return exception->Message();
  return FromUtf8(e.what());
}

template <class T>
bool Contient(const std::vector<T>& liste, const T& valeur) {
  return std::find(liste.begin(), liste.end(), valeur) != liste.end();
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

TInterlocuteur::TInterlocuteur(int32_t fonctions, RefPtr<IInterface> connecteur,
                               std::shared_ptr<TDomDocument> infoProtection, bool isolation, const GUID& idIsolation,
                               TypeClasseFormatSerialisation classeFiltre, bool estImage, const GUID& idCible,
                               const GUID& idDeclarant)
    : TAvecInterfaces(true),
      FFonctions(fonctions),
      FConnecteur(QueryRef<IConnecteurInterlocuteur>(connecteur)),
      FInfoProtection(std::move(infoProtection)),
      FEstImage(estImage),
      FIsolation(isolation),
      FIdIsolation(idIsolation),
      FClasseFiltre(classeFiltre ? classeFiltre : ClasseFormat<TFSTout>()),
      FListeProxies(std::make_unique<TListeProxiesServicesInvocables>()),
      FGestionnaireCS(std::make_unique<TGestionnaireInvocateursMultiplesCS>()),
      FIdentifiant(NewGUID()),
      FIdDeclarant(idDeclarant),
      FEtatProxies(estImage ? 0 : 2) {
  RecenserExceptionsMessagesInterlocuteur();
  // Without a target id the interlocutor is its own target. RetirerRoutes closes an interlocutor
  // once FIdCible has no route, so this choice decides whether it lives as long as its own entry
  // or, for an image, as long as its peer's.
  FIdCible = idCible == GUID{} ? FIdentifiant : idCible;
  FDescription = Format(SDescriptionInterlocuteur, GUIDToString(FIdentifiant), FFonctions);
  FGestionnaireReponses = New<TGestionnaireReponsesServicesInvocables>();
  FAbonnes = CreerAbonnesInterlocuteur();
}

// The routes release their hops and targets while both proxy managers still exist; the managers
// then go in an explicit order that does not depend on how the members are declared.
TInterlocuteur::~TInterlocuteur() {
  FRoutes.clear();
  FOrdreRoutes.clear();
  FGestionnaireCS.reset();
  FListeProxies.reset();
}

// Activation waits until the constructor has finished because it hands out references to this
// object, among others to the built-in services.
void TInterlocuteur::ApresConstruction() {
  TAvecInterfaces::ApresConstruction();
  Activer(true);
}

// Runs again at each activation of an interlocutor that is not an image, because deactivation
// empties the proxy list these services are given.
void TInterlocuteur::CreerServicesIntegres() {
  New<TServiceGestionProxies>(FListeProxies.get(), FGestionnaireCS.get(),
                              RefPtr<IAvecGestionDonneesAnnexes>(static_cast<IAvecGestionDonneesAnnexes*>(this)),
                              FClasseFiltre);
  New<TServiceVerificationContraintesApplicatives>(FListeProxies.get(), static_cast<IInterlocuteur*>(this));
}

// ---------------------------------------------------------------------------
// Simple accessors

TBytes TInterlocuteur::GetInfoProtectionOctets() {
  // A flag marks the work as done, not a non-empty result, so an absent document is not looked at
  // again. The bytes stay those of the first call, even if the document changes later.
  if (!FInfoProtectionOctetsCalcules) {
    FInfoProtectionOctetsCalcules = true;
    if (FInfoProtection) {
      const std::string xml = ToUtf8(FInfoProtection->Xml());
      FInfoProtectionOctets.assign(xml.begin(), xml.end());
    }
  }
  return FInfoProtectionOctets;
}

RefPtr<IGestionDonneesAnnexes> TInterlocuteur::GetGestionDonneesAnnexes() { return FGestionDonneesAnnexes; }

void TInterlocuteur::SetGestionDonneesAnnexes(IGestionDonneesAnnexes* gestion) { FGestionDonneesAnnexes = gestion; }

RefPtr<IContexteSerialisation> TInterlocuteur::GetContexteSerialisation() { return FContexteSerialisation; }

void TInterlocuteur::SetContexteSerialisation(IContexteSerialisation* contexte) {
  FContexteSerialisation = contexte;
  // The derived context was built on the previous one. Dropping it makes
  // GetContexteSerialisationInterlocuteur build another on the new context at its next call.
  FContexteSerialisationInterlocuteur = nullptr;
}

RefPtr<IContexteSerialisation> TInterlocuteur::GetContexteSerialisationInterlocuteur() {
  if (FContexteSerialisationInterlocuteur) return FContexteSerialisationInterlocuteur;
  // Built from the general context, with this interlocutor added under a name, so that code which
  // serialises can find the interlocutor it works for.
  RefPtr<TContexteSerialisation> contexte = New<TContexteSerialisation>(FContexteSerialisation);
  contexte->SetInterface(u"Interlocuteur", static_cast<IInterlocuteur*>(this));
  RefPtr<IContexteSerialisation> resultat(contexte.get());
  // The kept context refers back to this interlocutor; deactivation breaks
  // that cycle, so an inactive one (a proxy kept after its image went) gets a
  // context of its own that is not kept.
  if (EstConnecte()) FContexteSerialisationInterlocuteur = resultat;
  return resultat;
}

// An image stands for a peer behind its receiver's connection: it neither
// shows nor drives that connection (only its invoker factory serves it).
RefPtr<IConnecteurInterlocuteur> TInterlocuteur::GetConnecteur() { return FEstImage ? nullptr : FConnecteur; }

// False for an image, whose GetConnecteur gives null, as well as for an interlocutor that has no
// connector.
bool TInterlocuteur::ConnexionActive() {
  RefPtr<IConnecteurInterlocuteur> connecteur = GetConnecteur();
  return connecteur && connecteur->ConnexionActive();
}

// Disconnecting only reaches the connector and does not empty the table here. Connecting also
// reactivates a closed interlocutor, which puts its own route back; an image has no connector to
// drive and is just activated.
void TInterlocuteur::Connecter(bool connecter) {
  if (RefPtr<IConnecteurInterlocuteur> connecteur = GetConnecteur()) connecteur->Connecter(connecter);
  if (connecter) Activer(true);
}

RefPtr<IFabriqueInvocateursInterlocuteurs> TInterlocuteur::GetFabriqueInvocateurs() {
  return FConnecteur ? FConnecteur->GetFabriqueInvocateurs() : nullptr;
}

RefPtr<IGestionnaireReponsesServicesInvocables> TInterlocuteur::GetGestionnaireReponses() {
  return FGestionnaireReponses;
}

RefPtr<TObjInvocateurMultipleInterface> TInterlocuteur::GetAbonnes() { return FAbonnes; }

// ---------------------------------------------------------------------------
// Routing table

RefPtr<IInterlocuteur> TInterlocuteur::CibleDe(const TypeInfoRoutageInterlocuteur& route) {
  // A null Cible stands for this interlocutor itself, which is how InsererRoute stores it. Read a
  // target through here when it has to be an object.
  if (route.Cible) return route.Cible;
  return RefPtr<IInterlocuteur>(static_cast<IInterlocuteur*>(this));
}

// Gives null for an unknown id. The pointer leads into the table and ends with the route, so the
// send methods copy the hop out of it before they make a call that may change the table.
TypeInfoRoutageInterlocuteur* TInterlocuteur::Route(const GUID& id) {
  auto it = FRoutes.find(id);
  return it == FRoutes.end() ? nullptr : &it->second;
}

// Returns a copy, so that RetirerRoutes can remove routes while it loops over the keys.
std::vector<GUID> TInterlocuteur::ClesOrdonnees() const { return FOrdreRoutes; }

void TInterlocuteur::InsererRoute(const GUID& id, TypeInfoRoutageInterlocuteur route) {
  // The route to itself is not counted, so that its own table does not keep it alive.
  if (route.Cible && MemeObjet(route.Cible.get(), static_cast<IInterlocuteur*>(this))) route.Cible = nullptr;
  // FRoutes and FOrdreRoutes must hold the same ids. Only a new key is appended: replacing the
  // route of B in the order A, B, C leaves that order unchanged.
  if (FRoutes.insert_or_assign(id, std::move(route)).second) FOrdreRoutes.push_back(id);
}

void TInterlocuteur::SupprimerRoute(const GUID& id) {
  // The order list is searched only when the table did hold the id, so an unknown id costs nothing
  // and changes nothing.
  if (FRoutes.erase(id)) std::erase(FOrdreRoutes, id);
}

// Activer inserts the interlocutor's own route, so an empty table is the sign of a closed one.
void TInterlocuteur::VerifierOuvert() {
  if (FRoutes.empty()) throw Exception(SCanalCommunicationFerme);
}

// Tells whether a message in the name of idSource came by the hop that id is routed through. False
// too for an unknown id and for a route without a hop, such as the interlocutor's own, so a peer
// cannot speak in this one's name.
bool TInterlocuteur::SourceViaIntermediaire(const GUID& idSource, IIntermediaire* intermediaire) {
  const TypeInfoRoutageInterlocuteur* route = Route(idSource);
  return route && route->Intermediaire && MemeObjet(route->Intermediaire.get(), intermediaire);
}

void TInterlocuteur::Activer(bool actif) {
  // Besides making repeated calls harmless, this test ends a recursion: deactivation calls
  // RetirerRoutes, which calls Activer(false) again once the target's route is gone.
  if (EstConnecte() == actif) return;
  if (actif) {
    TypeInfoRoutageInterlocuteur route;
    route.IdIsolation = FIdIsolation;
    // With neither hop nor target in the route, messages for this id are handled here.
    InsererRoute(FIdentifiant, std::move(route));
    // Nothing needs to be notified yet: the own route is the one just added, and snapshots leave
    // it out.
    ActualiserInstantanes();
    // An image offers no services of its own; PreparerProxies fills its list with those of the
    // peer.
    if (!FEstImage) CreerServicesIntegres();
    return;
  }

  // The proxies go before the peers are told, so a peer that reacts to the disconnection by
  // calling finds no service here any more.
  FGestionnaireCS->ViderListeProxies();
  FListeProxies->Vider();
  // A PreparerProxies that is still waiting for the peer's answer sees this 0 when it resumes and
  // drops what it fetched.
  if (FEstImage) FEtatProxies = 0;
  FContexteSerialisationInterlocuteur = nullptr;
  // Local peers are told (directly); remote hops are not.
  RetirerRoutes(ListerRoutes(nullptr, false), nullptr);
  // RetirerRoutes has already notified the losses. Emptying both the current and the previous
  // snapshots lets a later activation start without stale differences.
  FCiblesConnectees.clear();
  FCiblesConnecteesPrecedentes.clear();
  FIdentifiantsImage.clear();
  FIdentifiantsImagePrecedents.clear();
  FRoutes.clear();
  FOrdreRoutes.clear();
  // From here on a late answer matches no exchange and LivrerReponseLocale would drop it, so the
  // waits that remain are ended below with the closed-channel message.
  FEchangesEnvoyes.clear();
  if (!FGestionnaireReponses->EstVide()) FGestionnaireReponses->Interrompre(0, true, LoadResString(SCanalCommunicationFerme));
  // Last, once the table and the waits are gone. For an image GetConnecteur gives null, so closing
  // an image never cuts the connection it shares with its receiver.
  if (RefPtr<IConnecteurInterlocuteur> connecteur = GetConnecteur()) connecteur->Connecter(false);
}

TypeInfoInterlocuteursConnectes TInterlocuteur::ListerRoutes(IIntermediaire* intermediaire, bool avecEtape) {
  TypeInfoInterlocuteursConnectes routes;
  for (const GUID& id : FOrdreRoutes) {
    const TypeInfoRoutageInterlocuteur& route = FRoutes.at(id);
    routes.push_back(TypeInfoInterlocuteurConnecte::Create(id, CibleDe(route), route.IdIsolation,
                                                           route.InfoItineraire, false));
  }
  // Groups are compared only when there is a hop to list for; with a null hop, as when closing,
  // the whole table is listed.
  if (FIsolation && intermediaire) routes = FiltrerPourIntermediaire(routes, intermediaire);
  if (avecEtape) {
    // Each relay adds its step at the end, so an itinerary reads from the far interlocutor towards
    // the one that holds the route.
    const TypeInfoEtapeItineraire etape = TypeInfoEtapeItineraire::CreerPourInterlocuteur(this);
    for (TypeInfoInterlocuteurConnecte& route : routes) route.InfoItineraire.push_back(etape);
  }
  return routes;
}

TypeInfoItineraire TInterlocuteur::GetItineraire(const GUID& id) {
  TypeInfoRoutageInterlocuteur* route = Route(id);
  if (!route) return {};
  // Works on a copy and stores it back if a step was resolved, so that the next call need not
  // search again. An unknown id gives an empty itinerary.
  TypeInfoItineraire itineraire = route->InfoItineraire;
  bool resolu = false;
  for (TypeInfoEtapeItineraire& etape : itineraire) {
    // Some steps carry only an id. If this table has a route for that id, the step gets its
    // interlocutor object; otherwise it stays as it is and is tried again at the next call.
    if (!etape.EstInterlocuteur || etape.Interlocuteur) continue;
    if (TypeInfoRoutageInterlocuteur* autre = Route(etape.IDInterlocuteur)) {
      etape.Interlocuteur = CibleDe(*autre);
      resolu = true;
    }
  }
  // Looked up again: resolving may not change the table, but stay safe.
  if (resolu)
    if (TypeInfoRoutageInterlocuteur* courante = Route(id)) courante->InfoItineraire = itineraire;
  return itineraire;
}

// ---------------------------------------------------------------------------
// Isolation rule

TypeGroupesIntermediaire TInterlocuteur::GroupesIntermediaire(IIntermediaire* intermediaire) {
  TypeGroupesIntermediaire groupes;
  groupes.Intermediaire = intermediaire;
  // Without isolation the groups are not worked out, and Filtrer lets the routes through
  // unchanged.
  if (!FIsolation) return groupes;
  groupes.Filtre = true;
  // Routes without a group and those of the interlocutor's own group may go to the hop in any
  // case; the groups of the routes that come through the hop are added below. With own group A and
  // a hop whose routes are in B and C, the hop is told of groupless routes and of A, B and C, but
  // not of D.
  groupes.Groupes = {GUID{}, FIdIsolation};
  for (const GUID& id : FOrdreRoutes) {
    const TypeInfoRoutageInterlocuteur& route = FRoutes.at(id);
    if (!route.Intermediaire || !MemeObjet(route.Intermediaire.get(), intermediaire)) continue;
    if (route.IdIsolation == GUID{}) {
      groupes.Filtre = false;  // a hop with a route without group takes everything
      groupes.Groupes.clear();
      return groupes;
    }
    if (!Contient(groupes.Groupes, route.IdIsolation)) groupes.Groupes.push_back(route.IdIsolation);
  }
  return groupes;
}

TypeInfoInterlocuteursConnectes TInterlocuteur::Filtrer(const TypeInfoInterlocuteursConnectes& routes,
                                                       const TypeGroupesIntermediaire& groupes) {
  if (!groupes.Filtre) return routes;
  TypeInfoInterlocuteursConnectes filtrees;
  for (const TypeInfoInterlocuteurConnecte& route : routes)
    if (Contient(groupes.Groupes, route.IdIsolation)) filtrees.push_back(route);
  return filtrees;
}

TypeInfoInterlocuteursConnectes TInterlocuteur::FiltrerPourIntermediaire(const TypeInfoInterlocuteursConnectes& routes,
                                                                        IIntermediaire* intermediaire) {
  // Works out the groups from the table as it stands now. RetirerRoutes cannot use this after its
  // removals, since the hop's groups would then be missing; it calls GroupesIntermediaire first
  // and Filtrer afterwards.
  return Filtrer(routes, GroupesIntermediaire(intermediaire));
}

// Gives each distinct hop once, in the order of its first route, so that a hop carrying ten routes
// gets one message and not ten. With a null exclu none is left out. Groups are not considered
// here; the callers filter for each hop.
std::vector<RefPtr<IIntermediaire>> TInterlocuteur::IntermediairesAutorises(IIntermediaire* exclu) {
  std::vector<RefPtr<IIntermediaire>> intermediaires;
  for (const GUID& id : FOrdreRoutes) {
    const RefPtr<IIntermediaire>& intermediaire = FRoutes.at(id).Intermediaire;
    if (!intermediaire || MemeObjet(intermediaire.get(), exclu)) continue;
    bool connu = false;
    for (const RefPtr<IIntermediaire>& deja : intermediaires) connu = connu || MemeObjet(deja.get(), intermediaire.get());
    if (!connu) intermediaires.push_back(intermediaire);
  }
  return intermediaires;
}

void TInterlocuteur::EnvoyerInfoRoutage(IIntermediaire* intermediaire, const TypeInfoInterlocuteursConnectes& routes,
                                        int32_t autorisations, bool avecEtapes) {
  TypeInfoInterlocuteursConnectesPortableEtDeclarant info;
  info.IdInterlocuteurDeclarant = FIdentifiant;
  const TypeInfoEtapeItineraire etapeSoi = TypeInfoEtapeItineraire::CreerPourInterlocuteur(this);
  const TypeInfoEtapeItineraire etapeIntermediaire = TypeInfoEtapeItineraire::CreerPourIntermediaire(intermediaire);
  for (const TypeInfoInterlocuteurConnecte& route : routes) {
    TypeInfoInterlocuteurConnectePortable portable = TypeInfoInterlocuteurConnectePortable::Create(route);
    if (avecEtapes) {
      // This interlocutor first, then the hop, in the order DeclarerRoutes uses too. RetirerRoutes
      // sends without these steps, because the receiver of a withdrawal looks only at the ids.
      portable.InfoItineraire.push_back(etapeSoi);
      portable.InfoItineraire.push_back(etapeIntermediaire);
    }
    info.InfoInterlocuteursConnectes.push_back(std::move(portable));
  }
  // Exchange number 0: routing messages are not answered, so a failure to send shows only as an
  // exception from this call.
  intermediaire->TraiterMessage(this, FIdentifiant, IdCibleRoutage, 0, autorisations, info.Serialiser());
}

// ---------------------------------------------------------------------------
// Snapshots

void TInterlocuteur::ActualiserInstantanes() {
  // Derives two views from the table: the distinct other interlocutors it leads to, and the ids,
  // apart from its own, that lead back to this one. A target reached by three ids appears once.
  FCiblesConnectees.clear();
  FIdentifiantsImage.clear();
  for (const GUID& id : FOrdreRoutes) {
    const TypeInfoRoutageInterlocuteur& route = FRoutes.at(id);
    if (route.Cible) {
      bool connue = false;
      for (const RefPtr<IInterlocuteur>& cible : FCiblesConnectees) connue = connue || cible.get() == route.Cible.get();
      if (!connue) FCiblesConnectees.push_back(route.Cible);
    } else if (id != FIdentifiant) {
      FIdentifiantsImage.push_back(id);
    }
  }
}

void TInterlocuteur::NotifierInstantanes() {
  ActualiserInstantanes();
  // The previous snapshots move first: a subscriber that changes the table
  // from its notification is told only of what it changed.
  const TypeInterlocuteurs anciennes = std::exchange(FCiblesConnecteesPrecedentes, FCiblesConnectees);
  const TypeIdInterlocuteurs anciensIds = std::exchange(FIdentifiantsImagePrecedents, FIdentifiantsImage);
  // Local copies, because a subscriber told below may change the table, and with it the members,
  // in the middle of these loops.
  const TypeInterlocuteurs nouvelles = FCiblesConnectees;
  const TypeIdInterlocuteurs nouveauxIds = FIdentifiantsImage;
  RefPtr<IInterlocuteur> soi(static_cast<IInterlocuteur*>(this));

  // Each target's own subscribers are told that this interlocutor has gone or come. Losses are
  // told before gains, while changes of image ids go to this interlocutor's subscribers
  // afterwards.
  for (const RefPtr<IInterlocuteur>& cible : anciennes)
    if (!Contient(nouvelles, cible)) cible->GetAbonnes()->Diffuseur<IAbonneInterlocuteur>()->SurDeconnexion(soi);
  for (const RefPtr<IInterlocuteur>& cible : nouvelles)
    if (!Contient(anciennes, cible)) cible->GetAbonnes()->Diffuseur<IAbonneInterlocuteur>()->SurConnexion(soi);
  RefPtr<IAbonneInterlocuteur> abonnes = FAbonnes->Diffuseur<IAbonneInterlocuteur>();
  for (const GUID& id : anciensIds)
    if (!Contient(nouveauxIds, id)) abonnes->SurSuppressionIdentifiantImage(id);
  for (const GUID& id : nouveauxIds)
    if (!Contient(anciensIds, id)) abonnes->SurAjoutIdentifiantImage(id);
}

// ---------------------------------------------------------------------------
// Adding and removing routes

void TInterlocuteur::AjouterRoutes(const TypeInfoInterlocuteursConnectes& routes, IIntermediaire* intermediaire,
                                   bool refuserDoublon) {
  // A closed interlocutor ignores the routes without an error, so a caller that must know has to
  // look at the table afterwards, as TraiterDeclaration does for its images.
  if (!EstConnecte()) return;
  // Counts a reference on itself for the length of the call: the peers and subscribers called
  // below may drop the last one held elsewhere. The other methods with a garde do so for the same
  // reason.
  RefPtr<IInterlocuteur> garde(static_cast<IInterlocuteur*>(this));
  TypeInfoInterlocuteursConnectes ajoutees;
  for (const TypeInfoInterlocuteurConnecte& info : routes) {
    if (!info.Cible) continue;  // a route leads to an interlocutor of the process
    // The first route to an id is kept. A second one is ignored, or refused when refuserDoublon is
    // set and the kept route has a different hop; only a provisional itinerary can still be
    // replaced.
    TypeInfoRoutageInterlocuteur* existante = Route(info.Identifiant);
    if (!existante) {
      TypeInfoRoutageInterlocuteur route;
      route.Cible = info.Cible;
      route.IdIsolation = info.IdIsolation;
      route.Intermediaire = intermediaire;
      route.InfoItineraire = info.InfoItineraire;
      route.InfoItineraireProvisoire = info.InfoItineraireProvisoire;
      InsererRoute(info.Identifiant, std::move(route));
      ajoutees.push_back(info);
    } else if (existante->InfoItineraireProvisoire) {
      // Target, hop and group stay as they are, and the entry does not join ajoutees, so the other
      // hops do not hear of the id a second time.
      existante->InfoItineraire = info.InfoItineraire;
      existante->InfoItineraireProvisoire = info.InfoItineraireProvisoire;
    } else if (refuserDoublon && existante->Intermediaire &&
               !MemeObjet(existante->Intermediaire.get(), intermediaire)) {
      // The older connection may be stale: the probe lets its far side
      // withdraw what it no longer routes, so that a later attempt succeeds.
      RefPtr<IIntermediaire> ancien = existante->Intermediaire;
      try {
        // The message goes out through the old hop and asks about the very id in conflict. If the
        // far side has no route for it, its TraiterSonde answers with a withdrawal, which removes
        // the old route here.
        ancien->TraiterMessage(this, FIdentifiant, info.Identifiant, 0, FLAG_SONDE_ROUTE | FLAG_MISE_EN_PLACE, {});
      } catch (...) {
        // The refusal below is what the caller must learn.
      }
      // Thrown before the try below, so routes inserted earlier in this loop are not taken back
      // here; the caller has to withdraw them, as the catch of TraiterDeclaration does.
      throw ERoutageImpossibleSilencieux(SCanalPrecedentNonFerme);
    }
  }
  // This also ends the spread among peers linked in a ring: a declaration that brings nothing new
  // goes no further.
  if (ajoutees.empty()) return;

  try {
    ActualiserInstantanes();
    const TypeInfoEtapeItineraire etape = TypeInfoEtapeItineraire::CreerPourInterlocuteur(this);
    for (const RefPtr<IIntermediaire>& autre : IntermediairesAutorises(intermediaire)) {
      // The hop that brought the routes was left out of this loop; the others get only what their
      // groups allow.
      TypeInfoInterlocuteursConnectes transmises = FiltrerPourIntermediaire(ajoutees, autre.get());
      if (transmises.empty()) continue;
      // A hop that is itself an interlocutor lives in this process and is called directly, with
      // objects instead of serialised entries.
      if (RefPtr<IInterlocuteur> local = QueryRef<IInterlocuteur>(autre)) {
        for (TypeInfoInterlocuteurConnecte& route : transmises) route.InfoItineraire.push_back(etape);
        // The peer records this interlocutor as its hop for these routes. It is told not to refuse
        // duplicates, since with several local peers the same id may well arrive by two paths.
        local->AjouterRoutes(transmises, this, false);
      } else {
        EnvoyerInfoRoutage(autre.get(), transmises, FLAG_DECLARATION_ROUTES | FLAG_MISE_EN_PLACE, true);
      }
    }
    NotifierInstantanes();
  } catch (...) {
    // Undoes the whole step: the routes leave this table, and the local peers and other hops that
    // were already told get the withdrawal.
    RetirerRoutes(ajoutees, intermediaire);
    throw;
  }
}

void TInterlocuteur::RetirerRoutes(const TypeInfoInterlocuteursConnectes& routes, IIntermediaire* intermediaire) {
  RefPtr<IInterlocuteur> garde(static_cast<IInterlocuteur*>(this));
  // Hops and their groups are taken before the removal: a local peer whose
  // only routes go must still be told.
  std::vector<TypeGroupesIntermediaire> intermediaires;
  for (const RefPtr<IIntermediaire>& autre : IntermediairesAutorises(intermediaire))
    intermediaires.push_back(GroupesIntermediaire(autre.get()));

  TypeInfoInterlocuteursConnectes retirees;
  auto retirer = [&](const GUID& id) {
    const TypeInfoRoutageInterlocuteur& route = FRoutes.at(id);
    // The record is made before the route is erased, because it reads the route through a
    // reference that the erase ends.
    retirees.push_back(TypeInfoInterlocuteurConnecte::Create(id, CibleDe(route), route.IdIsolation,
                                                             route.InfoItineraire, false));
    SupprimerRoute(id);
  };
  // Routes to targets that are no longer connected go first, whatever was asked.
  for (const GUID& id : ClesOrdonnees()) {
    const TypeInfoRoutageInterlocuteur* route = Route(id);
    if (route && route->Cible && !route->Cible->EstConnecte()) retirer(id);
  }
  for (const TypeInfoInterlocuteurConnecte& info : routes) {
    const TypeInfoRoutageInterlocuteur* route = Route(info.Identifiant);
    if (!route) continue;
    // With a hop given, only routes through that hop may go: if X is routed through A, a
    // withdrawal that came by B leaves it alone. A null hop removes the listed routes whatever
    // their hop.
    if (intermediaire && !(route->Intermediaire && MemeObjet(route->Intermediaire.get(), intermediaire))) continue;
    retirer(info.Identifiant);
  }

  if (!retirees.empty()) {
    ActualiserInstantanes();
    for (const TypeGroupesIntermediaire& groupes : intermediaires) {
      const RefPtr<IIntermediaire>& autre = groupes.Intermediaire;
      // Uses the groups taken before the removal, so a hop is told of exactly the kind of routes
      // it could have been given.
      TypeInfoInterlocuteursConnectes transmises = Filtrer(retirees, groupes);
      if (transmises.empty()) continue;
      if (RefPtr<IInterlocuteur> local = QueryRef<IInterlocuteur>(autre)) {
        // The peer drops these routes only where they pass through this interlocutor; a path it
        // has through another hop stays.
        local->RetirerRoutes(transmises, this);
      } else if (intermediaire) {
        try {
          EnvoyerInfoRoutage(autre.get(), transmises, FLAG_RETRAIT_ROUTES | FLAG_MISE_EN_PLACE, false);
        } catch (...) {
          // A hop that cannot carry the withdrawal is closing: its own close removes the routes.
        }
      }
    }
  }

  // For an image FIdCible is the peer's id, so the image closes as soon as its peer is no longer
  // reachable.
  if (!Route(FIdCible)) Activer(false);
  NettoyerBlocages();
  // If the deactivation above ran in full it left the snapshots empty, so nothing is notified
  // twice.
  NotifierInstantanes();
}

// ---------------------------------------------------------------------------
// Blocking

void TInterlocuteur::Bloquer(const GUID& idSource, int32_t dureeMinutes, const String& raison) {
  TypeBlocageInterlocuteur blocage;
  blocage.IdSource = idSource;
  // Zero minutes means no time limit. Five minutes give the current tick plus 300000 ms. The cast
  // comes before the product because 40000 minutes make 2400000000 ms, more than 32 signed bits
  // hold.
  blocage.TickcountMax = dureeMinutes == 0 ? std::numeric_limits<int64_t>::max()
                                           : TickCountMs() + static_cast<int64_t>(dureeMinutes) * 60000;
  blocage.Raison = raison;
  FBlocages.push_back(std::move(blocage));
}

void TInterlocuteur::AppliquerBlocages(const GUID& idSource) {
  const int64_t maintenant = TickCountMs();
  // Going from the end, an erase does not move the entries still to be visited. It also finds the
  // newest block of a source first, so its reason is the one reported.
  for (size_t i = FBlocages.size(); i-- > 0;) {
    if (FBlocages[i].TickcountMax < maintenant) {
      FBlocages.erase(FBlocages.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (FBlocages[i].IdSource == idSource) throw Exception(FBlocages[i].Raison);
  }
}

void TInterlocuteur::NettoyerBlocages() {
  const int64_t maintenant = TickCountMs();
  std::erase_if(FBlocages, [&](const TypeBlocageInterlocuteur& b) {
    // A block ends with its source's route as well, even one without a time limit: a peer that
    // leaves and comes back under the same id is no longer blocked.
    return b.TickcountMax < maintenant || !Route(b.IdSource);
  });
}

// ---------------------------------------------------------------------------
// Dispatcher

void TInterlocuteur::TraiterMessage(IIntermediaire* intermediaire, const GUID& idSource, const GUID& idCible,
                                    int32_t idEchange, int32_t autorisations, const TBytes& donnees) {
  RefPtr<IInterlocuteur> garde(static_cast<IInterlocuteur*>(this));
  // The first flag found in this order decides, so a message that carries two of them is treated
  // as the earlier kind. Routing messages come first and make their own checks on hop and
  // declarant.
  if (autorisations & FLAG_DECLARATION_ROUTES) {
    TypeInfoInterlocuteursConnectesPortableEtDeclarant declaration;
    declaration.Deserialiser(donnees);
    TraiterDeclaration(intermediaire, idSource, declaration);
    return;
  }
  if (autorisations & FLAG_RETRAIT_ROUTES) {
    TypeInfoInterlocuteursConnectesPortableEtDeclarant retrait;
    retrait.Deserialiser(donnees);
    TraiterRetrait(intermediaire, idSource, retrait);
    return;
  }
  if (autorisations & FLAG_SONDE_ROUTE) {
    TraiterSonde(intermediaire, idSource, idCible, autorisations);
    return;
  }
  if (autorisations & FLAG_REQUETE) {
    const TypeRequeteInterlocuteur requete = LireRequete(donnees);
    TraiterRequete(intermediaire, idSource, idCible, idEchange, autorisations, requete.GuidService,
                   requete.IndiceMethode, requete.Parametres, requete.DonneesAnnexes);
    return;
  }
  if (autorisations & FLAG_REPONSE) {
    const TypeReponseInterlocuteur reponse = LireReponse(donnees);
    // An answer that did not come by its source's hop is dropped without a word. The data were
    // read before this, so malformed data raise an error whatever the source.
    if (!SourceViaIntermediaire(idSource, intermediaire)) return;
    // FLAG_REPONSE is taken off because EnvoyerReponse adds it again itself when the answer has to
    // leave as a message.
    EnvoyerReponse(idSource, idCible, idEchange, autorisations & ~FLAG_REPONSE, reponse.EstException,
                   reponse.Donnees);
    return;
  }
  if (autorisations & FLAG_NOTIFICATION_INTERMEDIAIRE) {
    const TypeNotificationIntermediaire notification = LireNotificationIntermediaire(donnees);
    if (!SourceViaIntermediaire(idSource, intermediaire)) return;
    EnvoyerNotification(idSource, idCible, notification.IdInterlocuteur, notification.Donnees);
    return;
  }
  if (autorisations & FLAG_MESSAGE_GUID) {
    const GUID idInterlocuteur = LireMessageGuid(donnees);
    if (!SourceViaIntermediaire(idSource, intermediaire)) return;
    EnvoyerGuid(idSource, idCible, idInterlocuteur);
    return;
  }
  // No known kind of message: the error goes to the hop that delivered it, not back to the source.
  throw EExceptionSerialisable(SRequeteFormatIncorrect);
}

void TInterlocuteur::TraiterRequete(IIntermediaire* intermediaire, const GUID& idSource, const GUID& idCible,
                                    int32_t idEchange, int32_t autorisations, const GUID& guidService,
                                    int32_t indiceMethode, const TBytes& parametres, const TBytes& donneesAnnexes) {
  RefPtr<IInterlocuteur> garde(static_cast<IInterlocuteur*>(this));
  // FLAG_REQUETE is put back by EnvoyerRequete if the request travels on as a message. Routing
  // failures raised through LeverRoutageImpossible from here on are of the silent kind, whatever
  // the sender asked for.
  const int32_t transmises = (autorisations & ~FLAG_REQUETE) | FLAG_ROUTAGE_SILENCIEUX;
  try {
    // A source is taken only from the hop it is routed through.
    if (!SourceViaIntermediaire(idSource, intermediaire)) {
      // Nobody waits for an answer, so a request from a source that is not routed through this hop
      // is simply dropped.
      if (!ReponseAttendue(idEchange, transmises)) return;
      LeverRoutageImpossible(SRoutageImpossibleDepuis, idSource, transmises);
    }
    EnvoyerRequete(idSource, idCible, idEchange, transmises, guidService, indiceMethode, parametres, donneesAnnexes);
  } catch (const ERoutageImpossible& e) {
    // Source and target change places, so the answer looks as if the target had sent it. It goes
    // straight to the hop that brought the request, because this table may hold no route to the
    // source.
    intermediaire->TraiterMessage(this, idCible, idSource, idEchange, (autorisations & ~FLAG_REQUETE) | FLAG_REPONSE,
                                  ConstruireReponse(true, SerialiserException(e)));
  }
}

// ---------------------------------------------------------------------------
// Send operations

void TInterlocuteur::EnvoyerRequete(const GUID& idSource, const GUID& idCible, int32_t idEchange,
                                    int32_t autorisations, const GUID& guidService, int32_t indiceMethode,
                                    const TBytes& parametres, const TBytes& donneesAnnexes) {
  VerifierOuvert();
  RefPtr<IInterlocuteur> garde(static_cast<IInterlocuteur*>(this));
  const bool reponseAttendue = ReponseAttendue(idEchange, autorisations);
  // An answer could not find its way back to an unknown source. Thrown before the try, this
  // reaches the caller directly and is not turned into an answer.
  if (reponseAttendue && !Route(idSource)) LeverRoutageImpossible(SRoutageImpossibleDepuis, idSource, autorisations);

  // Only an exchange sent from here can be completed here.
  const bool noter = reponseAttendue && idSource == FIdentifiant;
  // Noted before the request leaves, because a local peer can answer within the very call that
  // sends it. The target is kept too, so that only its answer is accepted.
  if (noter) FEchangesEnvoyes[idEchange] = idCible;

  TBytes resultat;
  bool avecResultat = false;
  std::vector<std::function<void()>> apresReponse;
  try {
    const TypeInfoRoutageInterlocuteur* route = Route(idCible);
    // Raised inside the try on purpose. For an own exchange that expects an answer, the catch
    // below sends the error as an answer from idCible, and LivrerReponseLocale finds the exchange
    // just noted and ends the wait.
    if (!route) LeverRoutageImpossible(SRoutageImpossibleVers, idCible, autorisations);
    if (route->Intermediaire) {
      // A counted copy keeps the hop alive even if the call removes its route.
      RefPtr<IIntermediaire> suivant = route->Intermediaire;
      if (RefPtr<IInterlocuteur> local = QueryRef<IInterlocuteur>(suivant))
        local->EnvoyerRequete(idSource, idCible, idEchange, autorisations, guidService, indiceMethode, parametres,
                              donneesAnnexes);
      else if (RefPtr<IIntermediaireRequetes> parParties = QueryRef<IIntermediaireRequetes>(suivant))
        // The parameters go from where they lie (a large one is not copied
        // into a message first).
        parParties->TraiterRequete(this, idSource, idCible, idEchange, autorisations | FLAG_REQUETE, guidService,
                                   indiceMethode, parametres, donneesAnnexes);
      else
        suivant->TraiterMessage(this, idSource, idCible, idEchange, autorisations | FLAG_REQUETE,
                                ConstruireRequete(guidService, indiceMethode, parametres, donneesAnnexes));
      return;
    }
    // A route without a hop can be served here only under the interlocutor's own id; for another
    // id there is nowhere to send the message.
    if (idCible != FIdentifiant) throw ERoutageImpossible(SRoutageImpossibleVers, GUIDToString(idCible));
    std::vector<std::function<void()>>* const actionsPrecedentes = FActionsApresReponse;
    // While the request runs, ExecuterApresReponse adds to this call's own list; null, when no
    // answer is expected, makes it refuse.
    FActionsApresReponse = reponseAttendue ? &apresReponse : nullptr;
    // Puts back the list of the enclosing request, also when the service throws. It does so as the
    // try block is left, thus before the answer is sent and before the actions run.
    struct TRestauration {
      TInterlocuteur* Soi;
      std::vector<std::function<void()>>* Actions;
      ~TRestauration() { Soi->FActionsApresReponse = Actions; }
    } restauration{this, actionsPrecedentes};
    ExecuterRequeteLocale(idSource, idEchange, autorisations, guidService, indiceMethode, parametres, donneesAnnexes,
                          resultat, avecResultat);
  } catch (const std::exception& e) {
    // An exception that also carries this interface must reach the caller and is not turned into
    // an answer. None will come, so the noted exchange is forgotten.
    if (dynamic_cast<const IArretCommunicationNecessaire*>(&e)) {
      if (noter) FEchangesEnvoyes.erase(idEchange);
      throw;
    }
    // Other failures, of the service or of a hop that could not send, become an exception answer,
    // or vanish if none is expected. The request may have closed this interlocutor, in which case
    // EnvoyerReponse would throw here.
    if (reponseAttendue && EstConnecte())
      EnvoyerReponse(idCible, idSource, idEchange, autorisations, true, SerialiserException(e));
    return;
  }
  // Callbacks and CS notifications leave avecResultat false, so they are never answered on
  // success, even if they carry an exchange number.
  if (!(reponseAttendue && avecResultat)) return;
  EnvoyerReponse(idCible, idSource, idEchange, autorisations, false, resultat);
  // Run in the order they were registered. When the request failed, the catch above has already
  // returned and they are discarded.
  for (std::function<void()>& action : apresReponse) {
    try {
      action();
    } catch (...) {
      // The answer has left: there is nobody left to tell.
    }
  }
}

// False means that the action was not kept, either because no request expecting an answer is
// running here or because the action is empty; the caller then has to see to it itself.
bool TInterlocuteur::ExecuterApresReponse(std::function<void()> AAction) {
  if (!FActionsApresReponse || !AAction) return false;
  FActionsApresReponse->push_back(std::move(AAction));
  return true;
}

void TInterlocuteur::ExecuterRequeteLocale(const GUID& idSource, int32_t idEchange, int32_t autorisations,
                                           const GUID& guidService, int32_t indiceMethode, const TBytes& parametres,
                                           const TBytes& donneesAnnexes, TBytes& resultat, bool& avecResultat) {
  // Comes before everything else, so callbacks and notifications of a blocked source are stopped
  // too. The reason of the block goes back as an exception answer if one is expected.
  AppliquerBlocages(idSource);
  const GUID sourcePrecedente = FIdSourceRequeteEnCours;
  const int32_t echangePrecedent = FIdEchangeEnCours;
  FIdSourceRequeteEnCours = idSource;
  FIdEchangeEnCours = idEchange;
  // Requests can nest, when a service calls out and another request is handled meanwhile. The
  // destructor gives the outer request its source and exchange number back, even after an
  // exception.
  struct TRestauration {
    TInterlocuteur* Soi;
    GUID Source;
    int32_t Echange;
    ~TRestauration() {
      Soi->FIdSourceRequeteEnCours = Source;
      Soi->FIdEchangeEnCours = Echange;
    }
  } restauration{this, sourcePrecedente, echangePrecedent};

  if (autorisations & FLAG_NOTIFICATION_CS) {
    // An image cannot serve these before its proxies have been fetched. Those that arrive earlier
    // are copied into a queue, in order, and PreparerProxies plays them once it has finished.
    if (ProxiesPrets()) {
      TBytes ignore;
      FGestionnaireCS->InvoquerService(ignore, guidService, static_cast<uint32_t>(indiceMethode), parametres,
                                       donneesAnnexes, FGestionDonneesAnnexes.get(), FContexteSerialisation.get(),
                                       autorisations);
    } else {
      FNotificationsCSEnAttente.push_back(
          TypeNotificationCSEnAttente{guidService, indiceMethode, parametres, donneesAnnexes, autorisations});
    }
    return;
  }
  if (autorisations & FLAG_CALLBACK) {
    // In a callback, method index -1 ends the exchange without a message; another index hands the
    // parameters to the response manager under that index.
    if (indiceMethode == -1)
      FGestionnaireReponses->Interrompre(idEchange, false, String());
    else
      FGestionnaireReponses->TransmettreReponse(idEchange, indiceMethode, GetContexteSerialisationInterlocuteur().get(),
                                                parametres, autorisations);
    return;
  }
  // The only path that gives a result, and so the only one after which EnvoyerRequete sends a
  // normal answer.
  resultat = FListeProxies->InvoquerService(guidService, static_cast<uint32_t>(indiceMethode), parametres,
                                            donneesAnnexes, FGestionDonneesAnnexes.get(),
                                            GetContexteSerialisationInterlocuteur().get(), autorisations);
  avecResultat = true;
}

void TInterlocuteur::EnvoyerReponse(const GUID& idSource, const GUID& idCible, int32_t idEchange,
                                    int32_t autorisations, bool estException, const TBytes& donnees) {
  // Stands outside the try: a closed interlocutor throws to the caller, while a failure to route
  // or deliver is dropped below.
  VerifierOuvert();
  RefPtr<IInterlocuteur> garde(static_cast<IInterlocuteur*>(this));
  try {
    const TypeInfoRoutageInterlocuteur* route = Route(idCible);
    // Thrown only to leave through the catch below, so an answer without a route is dropped like
    // the others.
    if (!route) throw ERoutageImpossibleSilencieux(SRoutageImpossibleVers, GUIDToString(idCible));
    if (route->Intermediaire) {
      RefPtr<IIntermediaire> suivant = route->Intermediaire;
      if (RefPtr<IInterlocuteur> local = QueryRef<IInterlocuteur>(suivant))
        local->EnvoyerReponse(idSource, idCible, idEchange, autorisations, estException, donnees);
      else
        suivant->TraiterMessage(this, idSource, idCible, idEchange, autorisations | FLAG_REPONSE,
                                ConstruireReponse(estException, donnees));
      return;
    }
    if (idCible != FIdentifiant) throw ERoutageImpossible(SRoutageImpossibleVers, GUIDToString(idCible));
    LivrerReponseLocale(idSource, idCible, idEchange, autorisations, estException, donnees);
  } catch (...) {
    // An undeliverable response is dropped: nobody can be told.
  }
}

void TInterlocuteur::LivrerReponseLocale(const GUID& idSource, const GUID& idCible, int32_t idEchange,
                                         int32_t autorisations, bool estException, const TBytes& donnees) {
  if (autorisations & FLAG_BOUCLE_RETOUR) {
    // The turning point of a loop-back: back to the source as if the target answered.
    EnvoyerReponse(idCible, idSource, idEchange, autorisations & ~FLAG_BOUCLE_RETOUR, estException, donnees);
    return;
  }
  auto envoye = FEchangesEnvoyes.find(idEchange);
  // The number alone is not enough: the answer must come from the interlocutor the request was
  // sent to. Answer 12 from B does not end exchange 12 sent to A.
  if (envoye == FEchangesEnvoyes.end() || envoye->second != idSource) {
    // Not an exchange waited for: the late answer of an interrupted one tells
    // that its peer works again; anything else is dropped.
    auto interrompu = FEchangesInterrompus.find(idEchange);
    if (interrompu != FEchangesInterrompus.end() && interrompu->second == idSource) {
      // Erased before the call, so that the function called may interrupt or send again without
      // finding this entry.
      FEchangesInterrompus.erase(interrompu);
      if (FSurReponseApresInterruption) FSurReponseApresInterruption(idSource);
    }
    return;
  }
  if (estException) {
    std::unique_ptr<Exception> exception = DeserialiserException(donnees);
    // The exchange is removed before the waiting side is told, because that side may send or close
    // at once and change this map.
    FEchangesEnvoyes.erase(envoye);
    // The peer's own answer came before the interruption turned back: nothing late is left.
    if (!dynamic_cast<const EInterruptionAttenteReponse*>(exception.get())) FEchangesInterrompus.erase(idEchange);
    FGestionnaireReponses->TransmettreException(idEchange, std::move(exception));
  } else {
    FEchangesEnvoyes.erase(envoye);
    FEchangesInterrompus.erase(idEchange);
    // Index -1 marks the answer to the request itself; callbacks reach the same manager with their
    // own method index.
    FGestionnaireReponses->TransmettreReponse(idEchange, -1, GetContexteSerialisationInterlocuteur().get(), donnees,
                                              autorisations);
  }
}

void TInterlocuteur::EnvoyerNotification(const GUID& idSource, const GUID& idCible, const GUID& idInterlocuteur,
                                         const TBytes& donnees) {
  VerifierOuvert();
  RefPtr<IInterlocuteur> garde(static_cast<IInterlocuteur*>(this));
  try {
    const TypeInfoRoutageInterlocuteur* route = Route(idCible);
    if (!route) throw ERoutageImpossibleSilencieux(SRoutageImpossibleVers, GUIDToString(idCible));
    // The walk ends at the target without effect, even when idInterlocuteur names the target.
    if (!route->Intermediaire) return;  // for hops on the way, never for the target
    RefPtr<IIntermediaire> suivant = route->Intermediaire;
    if (RefPtr<IInterlocuteur> local = QueryRef<IInterlocuteur>(suivant)) {
      local->EnvoyerNotification(idSource, idCible, idInterlocuteur, donnees);
      return;
    }
    // idInterlocuteur names the one whose outgoing hop is meant. Interlocutors before it pass the
    // message on, and the one named applies the data to the encryption of its own hop towards
    // idCible. A hop of another kind ignores it.
    if (idInterlocuteur == FIdentifiant) {
      if (RefPtr<IIntermediaireCommunication> propre = QueryRef<IIntermediaireCommunication>(suivant))
        propre->AffecterChiffrement(donnees);
      return;
    }
    suivant->TraiterMessage(this, idSource, idCible, 0, FLAG_NOTIFICATION_INTERMEDIAIRE,
                            ConstruireNotificationIntermediaire(idInterlocuteur, donnees));
  } catch (...) {
    // Hop notifications are never answered: a failure is dropped.
  }
}

void TInterlocuteur::EnvoyerGuid(const GUID& idSource, const GUID& idCible, const GUID& idInterlocuteur) {
  VerifierOuvert();
  RefPtr<IInterlocuteur> garde(static_cast<IInterlocuteur*>(this));
  try {
    const TypeInfoRoutageInterlocuteur* route = Route(idCible);
    if (!route) throw ERoutageImpossibleSilencieux(SRoutageImpossibleVers, GUIDToString(idCible));
    if (!route->Intermediaire) return;
    RefPtr<IIntermediaire> suivant = route->Intermediaire;
    if (RefPtr<IInterlocuteur> local = QueryRef<IInterlocuteur>(suivant)) {
      local->EnvoyerGuid(idSource, idCible, idInterlocuteur);
      return;
    }
    // Same walk as in EnvoyerNotification: the interlocutor named acts on its own outgoing hop,
    // and those before it only pass the GUID on.
    if (idInterlocuteur == FIdentifiant) {
      if (RefPtr<IIntermediaireCommunication> propre = QueryRef<IIntermediaireCommunication>(suivant))
        propre->TraiterGuid();
      return;
    }
    suivant->TraiterMessage(this, idSource, idCible, 0, FLAG_MESSAGE_GUID, ConstruireMessageGuid(idInterlocuteur));
  } catch (...) {
    // As for hop notifications.
  }
}

bool TInterlocuteur::AutoriserEnvoiNotification(const GUID& idCible, int32_t autorisations) {
  // An empty filter id means no filter. When one is set, notifications that carry this flag go to
  // that target alone; the others are left to the subscribers.
  if ((autorisations & FLAG_NOTIFICATION_CHOISIE) && FIdFiltreNotifications != GUID{} &&
      idCible != FIdFiltreNotifications)
    return false;
  // Passed by reference: sending is allowed unless a subscriber sets it to false.
  bool autoriser = true;
  FAbonnes->Diffuseur<IAbonneInterlocuteur>()->SurEnvoiNotification(RefPtr<IInterlocuteur>(static_cast<IInterlocuteur*>(this)), idCible,
                                                                     autorisations, autoriser);
  return autoriser;
}

TBytes TInterlocuteur::SerialiserException(const std::exception& e) {
  TFluxMemoire flux;
  {
    // The inner block destroys the formatter before the bytes are taken, so nothing it may still
    // hold can be missing from them.
    TBinaryFormatter formateur(TEncoding::UTF8(), &flux, false);
    formateur.SetContexteSerialisation(FContexteSerialisation.get());
    ::SerialiserException(formateur.CommeIFormatter(), e);
  }
  return flux.Octets();
}

std::unique_ptr<Exception> TInterlocuteur::DeserialiserException(const TBytes& donnees) {
  TFluxMemoire flux(donnees);
  TBinaryFormatter formateur(TEncoding::UTF8(), &flux, false);
  formateur.SetContexteSerialisation(FContexteSerialisation.get());
  // Reading the data throws the exception they describe. It is caught at once and cloned, which
  // gives the waiting side an object of its own that keeps its concrete type. Something thrown
  // that is not an Exception passes through to the caller.
  try {
    LeverExceptionSerialisee(formateur.CommeIFormatter());
  } catch (const Exception& e) {
    return e.Clone();
  }
}

void TInterlocuteur::DefinirSurReponseApresInterruption(std::function<void(const GUID&)> surReponse) {
  FSurReponseApresInterruption = std::move(surReponse);
}

void TInterlocuteur::InterrompreAttente(const GUID& idSource, const GUID& idCible, int32_t idEchange,
                                        int32_t autorisations, const String& message) {
  const TBytes octets = SerialiserException(EInterruptionAttenteReponse(message));
  if (idSource == FIdentifiant) {
    // Its peer's answer may still come: it is then told (the last few kept).
    constexpr size_t kInterrompusGardes = 32;
    // Noted before the interruption is sent, since its return can happen within the same call.
    // LivrerReponseLocale uses the entry to recognise a late answer; beyond 32 entries one is
    // dropped, and its late answer then goes unnoticed.
    FEchangesInterrompus[idEchange] = idCible;
    while (FEchangesInterrompus.size() > kInterrompusGardes) FEchangesInterrompus.erase(FEchangesInterrompus.begin());
  }
  if (idSource == FIdentifiant && !FRoutes.empty() && !Route(idCible)) {
    // The target's routes are gone (its channel closed): nothing can turn the
    // message back, so the wait of this interlocutor's own exchange ends here.
    auto envoye = FEchangesEnvoyes.find(idEchange);
    // If the answer has arrived in the meantime the exchange is gone from the map and there is no
    // wait left to end.
    if (envoye != FEchangesEnvoyes.end() && envoye->second == idCible) {
      FEchangesEnvoyes.erase(envoye);
      FGestionnaireReponses->TransmettreException(idEchange, DeserialiserException(octets));
    }
    return;
  }
  // Goes towards the target like an answer and is turned round there. A closed interlocutor gets
  // here too, and EnvoyerReponse then throws the closed-channel error.
  EnvoyerReponse(idSource, idCible, idEchange, autorisations | FLAG_BOUCLE_RETOUR, true, octets);
}

void TInterlocuteur::VerifierContraintesApplicatives() {
  // The source is the one set by ExecuterRequeteLocale, so this call makes sense only while a
  // request is running here.
  FAbonnes->Diffuseur<IAbonneInterlocuteur>()->SurVerificationContraintesApplicatives(FIdSourceRequeteEnCours);
}

TBytes TInterlocuteur::GetDonneesAnnexes(int32_t autorisations) {
  TBytes octets;
  if (FGestionDonneesAnnexes) {
    TFluxMemoire flux;
    {
      TBinaryFormatter formateur(TEncoding::UTF8(), &flux, false);
      try {
        FGestionDonneesAnnexes->EcrireDonneesAnnexes(&formateur, autorisations);
      } catch (const std::exception& e) {
        // Callbacks registered while writing will never be called.
        FGestionnaireReponses->InterrompreRecents(MessageDe(e));
        throw;
      }
    }
    octets = flux.Octets();
  }
  // Writing has succeeded: the callbacks registered meanwhile stay, but no longer count as recent,
  // so a failure in a later call does not interrupt them.
  FGestionnaireReponses->OublierRecents();
  return octets;
}

// ---------------------------------------------------------------------------
// Route exchange

void TInterlocuteur::DeclarerRoutes(IIntermediaire* intermediaire) {
  TypeInfoInterlocuteursConnectesPortableEtDeclarant info;
  info.IdInterlocuteurDeclarant = FIdentifiant;
  const TypeInfoEtapeItineraire etape = TypeInfoEtapeItineraire::CreerPourIntermediaire(intermediaire);
  // ListerRoutes has already filtered the routes for this hop and added this interlocutor's step;
  // the hop's own step then ends each itinerary.
  for (const TypeInfoInterlocuteurConnecte& route : ListerRoutes(intermediaire, true)) {
    TypeInfoInterlocuteurConnectePortable portable = TypeInfoInterlocuteurConnectePortable::Create(route);
    portable.InfoItineraire.push_back(etape);
    info.InfoInterlocuteursConnectes.push_back(std::move(portable));
  }
  intermediaire->TraiterMessage(this, FIdentifiant, IdCibleRoutage, 0, FLAG_DECLARATION_ROUTES | FLAG_MISE_EN_PLACE,
                                info.Serialiser());
}

void TInterlocuteur::DeclarerRoutesPar(IInterlocuteur* interlocuteur, IIntermediaire* intermediaire) {
  // Declaring needs the table of this class, so another implementation of the interface is refused
  // with an exception.
  auto* soi = dynamic_cast<TInterlocuteur*>(interlocuteur);
  if (!soi) throw EInvalidOperation(SInterlocuteurSansDeclaration);
  soi->DeclarerRoutes(intermediaire);
}

void TInterlocuteur::TraiterDeclaration(IIntermediaire* intermediaire, const GUID&,
                                        const TypeInfoInterlocuteursConnectesPortableEtDeclarant& declaration) {
  RefPtr<IInterlocuteur> garde(static_cast<IInterlocuteur*>(this));
  TypeInfoInterlocuteursConnectes enAttente;
  TypeInfoInterlocuteursConnectesPortables reflechies;
  std::vector<RefPtr<TInterlocuteur>> images;

  for (const TypeInfoInterlocuteurConnectePortable& entree : declaration.InfoInterlocuteursConnectes) {
    GUID groupe = entree.IdIsolation;
    // On an isolating receiver a route without a group falls into the group of its declarant. What
    // P declares without a group thus gets group P and is not passed to the hop of Q, unless Q's
    // hop has a route in that group or one without a group.
    if (FIsolation && groupe == GUID{}) groupe = declaration.IdInterlocuteurDeclarant;

    RefPtr<IInterlocuteur> cible;
    // The search for a target goes from the most direct match to the least: this interlocutor, a
    // route for the declared target id, a route for the origin id, then an image made for an
    // earlier entry of this declaration, which is not in the table yet.
    if (entree.IdInterlocuteurOrig == FIdCible) {
      cible = static_cast<IInterlocuteur*>(this);
    } else if (const TypeInfoRoutageInterlocuteur* route = Route(entree.IdCible)) {
      cible = CibleDe(*route);
    } else if (const TypeInfoRoutageInterlocuteur* routeOrig = Route(entree.IdInterlocuteurOrig)) {
      cible = CibleDe(*routeOrig);
    } else {
      for (const RefPtr<TInterlocuteur>& image : images)
        if (image->GetIdCible() == entree.IdInterlocuteurOrig) cible = static_cast<IInterlocuteur*>(image.get());
    }

    if (!cible && entree.IdInterlocuteurDeclarant == FIdentifiant) {
      // Its own declaration came back: the far side is told to forget it.
      TypeInfoInterlocuteurConnectePortable reflechie = entree;
      // The far side looks up a withdrawal by Identifiant, so the origin id is put there in place
      // of the id it was declared under.
      reflechie.Identifiant = entree.IdInterlocuteurOrig;
      reflechie.IdCible = entree.IdInterlocuteurOrig;
      reflechies.push_back(std::move(reflechie));
      continue;
    }
    if (!cible) {
      std::shared_ptr<TDomDocument> document;
      if (!entree.InfoProtection.empty()) {
        document = std::make_shared<TDomDocument>();
        // Bytes that cannot be read count as no document; the image is made all the same.
        if (!document->ChargerOctets(entree.InfoProtection.data(), entree.InfoProtection.size())) document = nullptr;
      }
      RefPtr<TInterlocuteur> image =
          New<TInterlocuteur>(entree.Fonctions, RefPtr<IInterface>(FConnecteur.get()), document, false, groupe,
                              FClasseFiltre, true, entree.IdInterlocuteurOrig, declaration.IdInterlocuteurDeclarant);
      // Kept in this list until the end: later entries for the same origin find the image here,
      // and the closing steps know which images to link or close.
      images.push_back(image);
      cible = static_cast<IInterlocuteur*>(image.get());
    }
    enAttente.push_back(TypeInfoInterlocuteurConnecte::Create(entree.Identifiant, cible, groupe, entree.InfoItineraire,
                                                              entree.InfoItineraire.empty()));
    // Each entry gives two routes to one target, under the declared id and under the origin id.
    // The second has no itinerary yet and is marked provisional, so that a later declaration can
    // supply it.
    enAttente.push_back(TypeInfoInterlocuteurConnecte::Create(entree.IdInterlocuteurOrig, cible, groupe, {}, true));
  }

  try {
    if (!reflechies.empty()) {
      TypeInfoInterlocuteursConnectesPortableEtDeclarant retrait;
      retrait.IdInterlocuteurDeclarant = FIdentifiant;
      retrait.InfoInterlocuteursConnectes = reflechies;
      intermediaire->TraiterMessage(this, FIdentifiant, IdCibleRoutage, 0, FLAG_RETRAIT_ROUTES | FLAG_MISE_EN_PLACE,
                                    retrait.Serialiser());
    }
    if (!enAttente.empty()) {
      // Only a hop without routes counts as a new connection, for which AjouterRoutes refuses ids
      // held through another hop. Later declarations over the same hop may repeat known ids, and
      // those are then ignored.
      bool nouvelleConnexion = true;
      for (const auto& [id, route] : FRoutes)
        if (route.Intermediaire && MemeObjet(route.Intermediaire.get(), intermediaire)) nouvelleConnexion = false;
      const TypeInfoEtapeItineraire etape = TypeInfoEtapeItineraire::CreerPourIntermediaire(intermediaire);
      for (TypeInfoInterlocuteurConnecte& route : enAttente) route.InfoItineraire.push_back(etape);
      AjouterRoutes(enAttente, intermediaire, nouvelleConnexion);
    }
    for (const RefPtr<TInterlocuteur>& image : images) {
      // AjouterRoutes may have kept an older route, or a subscriber may have closed the image.
      // Only an image that the table really leads to is linked; the others are deactivated.
      const TypeInfoRoutageInterlocuteur* route = Route(image->GetIdCible());
      if (image->EstConnecte() && route && route->Cible && route->Cible.get() == static_cast<IInterlocuteur*>(image.get()))
        RelierInterlocuteurs(this, image.get());
      else
        image->Activer(false);
    }
  } catch (...) {
    // The new peer simply gets no routes; its connection stays up.
    for (const RefPtr<TInterlocuteur>& image : images) {
      // One try for each image, so that a failure while closing one does not keep the others open
      // or prevent the withdrawal of the routes below.
      try {
        image->Activer(false);
      } catch (...) {
      }
    }
    try {
      RetirerRoutes(enAttente, intermediaire);
    } catch (...) {
    }
  }
}

void TInterlocuteur::TraiterRetrait(IIntermediaire* intermediaire, const GUID&,
                                    const TypeInfoInterlocuteursConnectesPortableEtDeclarant& retrait) {
  RefPtr<IInterlocuteur> garde(static_cast<IInterlocuteur*>(this));
  TypeInfoInterlocuteursConnectes retirees;
  // Ids this table does not hold are skipped. Target and group are taken from the table, not from
  // the message.
  for (const TypeInfoInterlocuteurConnectePortable& entree : retrait.InfoInterlocuteursConnectes)
    if (const TypeInfoRoutageInterlocuteur* route = Route(entree.Identifiant))
      retirees.push_back(
          TypeInfoInterlocuteurConnecte::Create(entree.Identifiant, CibleDe(*route), route->IdIsolation, {}, false));
  if (retirees.empty()) return;
  // Only routes through the hop that brought the withdrawal, and only when
  // its declarant is routed through that hop: a late withdrawal (its
  // declarant already gone) or one claiming another peer's name is ignored.
  const TypeInfoRoutageInterlocuteur* declarant = Route(retrait.IdInterlocuteurDeclarant);
  if (!declarant || !declarant->Intermediaire) return;
  if (intermediaire && !MemeObjet(declarant->Intermediaire.get(), intermediaire)) return;
  RefPtr<IIntermediaire> suivant = declarant->Intermediaire;
  // Passing the declarant's hop limits the removal to routes through it. A null here would remove
  // the listed routes whatever their hop.
  RetirerRoutes(retirees, suivant.get());
}

void TInterlocuteur::TraiterSonde(IIntermediaire* intermediaire, const GUID& idSource, const GUID& idCible,
                                  int32_t autorisations) {
  if (const TypeInfoRoutageInterlocuteur* route = Route(idCible)) {
    // Passed on, but never back where it came from (tables out of step would bounce it for ever).
    if (route->Intermediaire && !MemeObjet(route->Intermediaire.get(), intermediaire)) {
      RefPtr<IIntermediaire> suivant = route->Intermediaire;
      suivant->TraiterMessage(this, idSource, idCible, 0, autorisations, {});
    }
    return;
  }
  // The id is unknown here, so the path ends. The withdrawal below is sent back in this
  // interlocutor's own name, since TraiterRetrait on the other side accepts it only from a
  // declarant routed through the same hop.
  if (!intermediaire) return;
  TypeInfoInterlocuteursConnectesPortableEtDeclarant retrait;
  retrait.IdInterlocuteurDeclarant = FIdentifiant;
  TypeInfoInterlocuteurConnectePortable entree;
  entree.Identifiant = idCible;
  entree.IdCible = idCible;
  retrait.InfoInterlocuteursConnectes.push_back(entree);
  intermediaire->TraiterMessage(this, FIdentifiant, IdCibleRoutage, 0, FLAG_RETRAIT_ROUTES | FLAG_MISE_EN_PLACE,
                                retrait.Serialiser());
}

// ---------------------------------------------------------------------------
// Proxies of an image

void TInterlocuteur::PreparerProxies(TGestionnaireInvocateursMultiplesCS* gestionnaire) {
  // State 0 means not fetched, 1 being fetched, 2 ready. An interlocutor that is not an image
  // starts at 2 and leaves here. A nested call during the fetch also returns at once, without the
  // proxies being ready.
  if (FEtatProxies != 0 || !EstConnecte()) return;
  RefPtr<IInterlocuteur> garde(static_cast<IInterlocuteur*>(this));
  FEtatProxies = 1;
  try {
    RefPtr<IFabriqueInvocateursInterlocuteurs> fabrique = GetFabriqueInvocateurs();
    if (!fabrique) throw Exception(SCanalCommunicationFerme);
    RefPtr<IInvocateurService> invocateur = fabrique->CreerInvocateur(this, FIdCible, 0, 0);
    // Drops the manager of an earlier fetch, so that asking for the proxies carries no annex data
    // from it.
    FGestionDonneesAnnexes = nullptr;
    // The manager becomes the image's as the peer's answer is read, before the
    // check of application constraints that follows it within the same step:
    // that call carries the annex data the peer reads (without them, a peer
    // that hands a manager refused every connection).
    RecupererProxiesDistants(FListeProxies.get(), invocateur.get(), FGestionnaireCS.get(), FClasseFiltre,
                             FGestionDonneesAnnexes);
    // Activer(false) or LibererProxies may have run during the fetch and set the state to 0; what
    // arrived after they emptied the lists is then thrown away.
    if (FEtatProxies != 0) {
      FEtatProxies = 2;
      // Subscribed before the queue is played, so that the caller's proxies also receive the
      // notifications that came during the fetch.
      if (gestionnaire) gestionnaire->AbonnerProxies(*FGestionnaireCS, apiProxyDelencheInvocateur);
      while (!FNotificationsCSEnAttente.empty()) {
        // Taken off the queue before the call, so a notification that throws or leads back here is
        // not played twice.
        TypeNotificationCSEnAttente notification = std::move(FNotificationsCSEnAttente.front());
        FNotificationsCSEnAttente.pop_front();
        TBytes ignore;
        FGestionnaireCS->InvoquerService(ignore, notification.GuidService,
                                         static_cast<uint32_t>(notification.IndiceMethode), notification.Parametres,
                                         notification.DonneesAnnexes, FGestionDonneesAnnexes.get(),
                                         FContexteSerialisation.get(), notification.Autorisations);
      }
    } else {
      FListeProxies->Vider();
      FGestionnaireCS->ViderListeProxies();
    }
  } catch (...) {
    // Back to 0, so that a later call can try again; the caller still gets the error.
    FEtatProxies = 0;
    FListeProxies->Vider();
    FGestionnaireCS->ViderListeProxies();
    throw;
  }
}

void TInterlocuteur::LibererProxies(TGestionnaireInvocateursMultiplesCS* gestionnaire) {
  // The list of an interlocutor that is not an image holds its own services, which must not be
  // emptied here.
  if (!FEstImage) return;
  if (gestionnaire) gestionnaire->DesabonnerProxies(*FGestionnaireCS);
  FEtatProxies = 0;
  FListeProxies->Vider();
  FGestionnaireCS->ViderListeProxies();
}

void TInterlocuteur::RecupererProxiesDistants(TListeProxiesServicesInvocables* liste, IInvocateurService* invocateur,
                                              TGestionnaireInvocateursMultiplesCS* gestionnaireCS,
                                              TypeClasseFormatSerialisation classeFiltre,
                                              RefPtr<IGestionDonneesAnnexes>& gestionDonneesAnnexes) {
  RecenserServiceGestionProxies();
  // No proxy has been received yet, so the first one, for the service that hands out the others,
  // is built from the interface's local type information.
  RefPtr<TInfoServiceInvocableAuto> info =
      TInfoServiceInvocableAuto::Create(*TInterfaceDistante<IServiceGestionProxies>::TypeInterface());
  info->SetAutorisationsSpeciales(TServiceGestionProxies::kAutorisationsService);
  RefPtr<TProxyGeneriqueServiceInvocable> proxy = TProxyGeneriqueServiceInvocable::Create(
      RefPtr<IInfoServiceInvocable>(info.get()), TServiceGestionProxies::kTypesClients, false, classeFiltre);
  proxy->SetInvocateur(invocateur);
  RefPtr<IServiceGestionProxies> service = QueryRef<IServiceGestionProxies>(static_cast<IProxyServiceInvocable*>(proxy.get()));
  if (!service) throw TListeProxiesServicesInvocables::CreerExceptionServiceNonRecense(IServiceGestionProxies::IID);

  TypeTableauProxies proxies, proxiesNotification;
  // Fills both tables and the caller's manager in one exchange with the peer. From PreparerProxies
  // the last argument is the image's own member, so the calls that follow already use it.
  service->RecupererProxies(static_cast<uint32_t>(invocateur->GetValeurFabrique()), proxies, gestionDonneesAnnexes,
                            proxiesNotification);
  for (const RefPtr<IProxyServiceInvocable>& distant : proxies) {
    // The proxies need an invoker before they can be called; with this one their calls go to the
    // same peer.
    distant->SetInvocateur(invocateur);
    liste->AjouterProxy(distant);
  }
  if (gestionnaireCS)
    for (const RefPtr<IProxyServiceInvocable>& notification : proxiesNotification)
      gestionnaireCS->AjouterProxy(notification, apiProxyDelencheInvocateur);

  // Made only if the peer offers this service. If it refuses, the exception leaves through the
  // catch of PreparerProxies, which empties the lists just filled.
  if (liste->ProxyRecense(IServiceVerificationContraintesApplicatives::IID))
    liste->GetService<IServiceVerificationContraintesApplicatives>()->VerifierContraintesApplicatives();
}
