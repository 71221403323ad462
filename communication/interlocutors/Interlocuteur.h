// The interlocutor: one peer of the remote-invocation layer, with its GUID,
// the services it offers (its proxy list) and the routing table of every
// other interlocutor it can reach, directly inside the process or through
// hops. Requests, responses and control messages travel along these routes;
// routes spread by routing information from hop to hop, and a remote peer is
// represented locally by an image (an interlocutor created by route exchange).
//
// Guarantees:
// - while active, the routing table holds the interlocutor's own identifier;
//   `EstConnecte` is whether the table is not empty; the snapshots of
//   connected targets and image identifiers follow every change of the table
//   and their subscribers are told of every difference;
// - a received message is taken only from the hop its source is routed
//   through; a response completes only an exchange this interlocutor sent to
//   that peer; lengths of every payload are checked before reading;
// - a request that expects an answer always gets one (result or serialised
//   exception), except when the exception must stop the communication.
// Main thread only; nothing is locked. The route to itself is not counted,
// but linked interlocutors, its built-in services and its derived
// serialisation context refer back to it: owners deactivate an interlocutor
// (Activer(false)) to release it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "communication/interlocutors/I_Interlocuteur.h"
#include "communication/interlocutors/MessagesInterlocuteur.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/ResString.h"
#include "serialisation/formatters/Formateur.h"

NV_RESOURCESTRING(SInterlocuteurSansDeclaration,
                  u"Erreur interne : cet interlocuteur ne sait pas déclarer ses routes à un intermédiaire.");
NV_RESOURCESTRING(SDescriptionInterlocuteur, u"{\"type\":\"endpoint\",\"id\":\"%0:s\",\"attributes\":\"0x%1:.8x\"}");

// One route of the routing table.
struct TypeInfoRoutageInterlocuteur {
  RefPtr<IInterlocuteur> Cible;  // empty for the interlocutor's own route (itself, not counted)
  GUID IdIsolation{};
  RefPtr<IIntermediaire> Intermediaire;  // the next hop; empty when the route ends here
  TypeInfoItineraire InfoItineraire;
  bool InfoItineraireProvisoire = false;
};

// A source whose requests are refused until `TickcountMax`.
struct TypeBlocageInterlocuteur {
  GUID IdSource{};
  int64_t TickcountMax = 0;  // INT64_MAX: no end
  String Raison;
};
using TypeBlocagesInterlocuteur = std::vector<TypeBlocageInterlocuteur>;

// What the isolation rule lets through to one hop.
struct TypeGroupesIntermediaire {
  RefPtr<IIntermediaire> Intermediaire;
  bool Filtre = false;         // false: every route
  std::vector<GUID> Groupes;   // otherwise: the isolation groups let through
};

class TListeProxiesServicesInvocables;
class TGestionnaireInvocateursMultiplesCS;
struct IInvocateurService;

class TInterlocuteur
    : public TAvecInterfaces<TObjetInterfacable, IInterlocuteur, IAvecGestionDonneesAnnexes, IInterlocuteurRequetes> {
  NV_CLASSE(TInterlocuteur, TObjetInterfacable);

 public:
  // `AConnecteur` is held as IConnecteurInterlocuteur (may be empty);
  // `AClasseFiltre` empty: TFSTout; `AIdCible` empty: the new identifier.
  // Created active (see ApresConstruction).
  TInterlocuteur(int32_t AFonctions, RefPtr<IInterface> AConnecteur, std::shared_ptr<TDomDocument> AInfoProtection,
                 bool AIsolation, const GUID& AIdIsolation = GUID{}, TypeClasseFormatSerialisation AClasseFiltre = nullptr,
                 bool AEstImage = false, const GUID& AIdCible = GUID{}, const GUID& AIdDeclarant = GUID{});
  ~TInterlocuteur() override;

  // Activates the new interlocutor (its own route, its built-in services).
  void ApresConstruction() override;

  // ---- IIntermediaire
  String GetDescription() override { return FDescription; }
  // The dispatcher of a message delivered by a hop.
  void TraiterMessage(IIntermediaire* AIntermediaire, const GUID& AIdSource, const GUID& AIdCible, int32_t AIdEchange,
                      int32_t AAutorisations, const TBytes& ADonnees) override;
  // ---- IInterlocuteurRequetes
  void TraiterRequete(IIntermediaire* AIntermediaire, const GUID& AIdSource, const GUID& AIdCible, int32_t AIdEchange,
                      int32_t AAutorisations, const GUID& AGuidService, int32_t AIndiceMethode,
                      const TBytes& AParametres, const TBytes& ADonneesAnnexes) override;

  // ---- IInterlocuteur
  int32_t GetFonctions() override { return FFonctions; }
  std::shared_ptr<TDomDocument> GetInfoProtection() override { return FInfoProtection; }
  TBytes GetInfoProtectionOctets() override;
  TListeProxiesServicesInvocables* GetListeProxies() override { return FListeProxies.get(); }
  TGestionnaireInvocateursMultiplesCS* GetGestionnaireInvocateursCS() override { return FGestionnaireCS.get(); }
  RefPtr<IGestionDonneesAnnexes> GetGestionDonneesAnnexes() override;
  void SetGestionDonneesAnnexes(IGestionDonneesAnnexes* AGestion) override;
  RefPtr<IContexteSerialisation> GetContexteSerialisation() override;
  void SetContexteSerialisation(IContexteSerialisation* AContexte) override;
  RefPtr<IContexteSerialisation> GetContexteSerialisationInterlocuteur() override;
  bool EstConnecte() override { return !FRoutes.empty(); }
  void Activer(bool AActif) override;
  RefPtr<IConnecteurInterlocuteur> GetConnecteur() override;
  bool ConnexionActive() override;
  void Connecter(bool AConnecter) override;
  RefPtr<IFabriqueInvocateursInterlocuteurs> GetFabriqueInvocateurs() override;
  bool EstImage() override { return FEstImage; }
  GUID GetIdentifiant() override { return FIdentifiant; }
  GUID GetIdCible() override { return FIdCible; }
  GUID GetIdDeclarant() override { return FIdDeclarant; }
  GUID GetIdSourceRequeteEnCours() override { return FIdSourceRequeteEnCours; }
  int32_t GetIdEchangeEnCours() override { return FIdEchangeEnCours; }
  GUID GetIdFiltreNotifications() override { return FIdFiltreNotifications; }
  void SetIdFiltreNotifications(const GUID& AId) override { FIdFiltreNotifications = AId; }
  TypeInterlocuteurs GetCiblesConnectees() override { return FCiblesConnectees; }
  TypeIdInterlocuteurs GetIdentifiantsImage() override { return FIdentifiantsImage; }
  RefPtr<IGestionnaireReponsesServicesInvocables> GetGestionnaireReponses() override;
  RefPtr<TObjInvocateurMultipleInterface> GetAbonnes() override;
  TypeInfoInterlocuteursConnectes ListerRoutes(IIntermediaire* AIntermediaire, bool AAvecEtape) override;
  void AjouterRoutes(const TypeInfoInterlocuteursConnectes& ARoutes, IIntermediaire* AIntermediaire,
                     bool ARefuserDoublon) override;
  void RetirerRoutes(const TypeInfoInterlocuteursConnectes& ARoutes, IIntermediaire* AIntermediaire) override;
  TypeInfoItineraire GetItineraire(const GUID& AId) override;
  void EnvoyerRequete(const GUID& AIdSource, const GUID& AIdCible, int32_t AIdEchange, int32_t AAutorisations,
                      const GUID& AGuidService, int32_t AIndiceMethode, const TBytes& AParametres,
                      const TBytes& ADonneesAnnexes) override;
  void EnvoyerReponse(const GUID& AIdSource, const GUID& AIdCible, int32_t AIdEchange, int32_t AAutorisations,
                      bool AEstException, const TBytes& ADonnees) override;
  void EnvoyerNotification(const GUID& AIdSource, const GUID& AIdCible, const GUID& AIdInterlocuteur,
                           const TBytes& ADonnees) override;
  void EnvoyerGuid(const GUID& AIdSource, const GUID& AIdCible, const GUID& AIdInterlocuteur) override;
  bool AutoriserEnvoiNotification(const GUID& AIdCible, int32_t AAutorisations) override;
  TBytes SerialiserException(const std::exception& AException) override;
  std::unique_ptr<Exception> DeserialiserException(const TBytes& ADonnees) override;
  void InterrompreAttente(const GUID& AIdSource, const GUID& AIdCible, int32_t AIdEchange, int32_t AAutorisations,
                          const String& AMessage) override;
  // Called (in the thread that delivers responses) when a peer answers an
  // exchange of this interlocutor whose wait was interrupted: the peer works
  // again, and what the call asked of it may have been done after all. The
  // peer's identifier is given; nothing else is told of the answer.
  void DefinirSurReponseApresInterruption(std::function<void(const GUID& AIdPair)> ASurReponse);
  void Bloquer(const GUID& AIdSource, int32_t ADureeMinutes, const String& ARaison) override;
  void PreparerProxies(TGestionnaireInvocateursMultiplesCS* AGestionnaire) override;
  void LibererProxies(TGestionnaireInvocateursMultiplesCS* AGestionnaire) override;
  bool ProxiesPrets() override { return FEtatProxies == 2; }
  void ViderNotificationsCSEnAttente() override { FNotificationsCSEnAttente.clear(); }
  void VerifierContraintesApplicatives() override;
  TBytes GetDonneesAnnexes(int32_t AAutorisations) override;

  // Sends every route (filtered for the hop, own step and the hop's step
  // appended) to a new hop as a declaration.
  void DeclarerRoutes(IIntermediaire* AIntermediaire);
  // The same on any interlocutor of this class (for hops that hold only the
  // interface); raises EInvalidOperation for another implementation.
  static void DeclarerRoutesPar(IInterlocuteur* AInterlocuteur, IIntermediaire* AIntermediaire);

  // Handlers of received routing information (the dispatcher calls them).
  void TraiterDeclaration(IIntermediaire* AIntermediaire, const GUID& AIdSource,
                          const TypeInfoInterlocuteursConnectesPortableEtDeclarant& ADeclaration);
  void TraiterRetrait(IIntermediaire* AIntermediaire, const GUID& AIdSource,
                      const TypeInfoInterlocuteursConnectesPortableEtDeclarant& ADeclaration);
  void TraiterSonde(IIntermediaire* AIntermediaire, const GUID& AIdSource, const GUID& AIdCible,
                    int32_t AAutorisations);

  // Fills `AListe` with the proxies of the peer that `AInvocateur` reaches
  // (through its IServiceGestionProxies); the peer's annex-data manager in
  // `AGestionDonneesAnnexes`. `AGestionnaireCS` may be empty.
  static void RecupererProxiesDistants(TListeProxiesServicesInvocables* AListe, IInvocateurService* AInvocateur,
                                       TGestionnaireInvocateursMultiplesCS* AGestionnaireCS,
                                       TypeClasseFormatSerialisation AClasseFiltre,
                                       RefPtr<IGestionDonneesAnnexes>& AGestionDonneesAnnexes);

  // While a request that expects an answer is served here: `AAction` runs
  // right after that answer has left (a service that hands its caller a new
  // channel key switches its own side only once the answer, still ciphered
  // with the old key, is gone). Dropped when the request fails; an action's
  // own failure is dropped too (the answer has left). False, and nothing
  // kept, when no such request is being served.
  bool ExecuterApresReponse(std::function<void()> AAction);

  // Read-only views for owners and diagnostics.
  const TypeBlocagesInterlocuteur& Blocages() const { return FBlocages; }
  size_t NombreNotificationsCSEnAttente() const { return FNotificationsCSEnAttente.size(); }
  bool EstIsole() const { return FIsolation; }
  GUID GetIdIsolation() const { return FIdIsolation; }
  TypeClasseFormatSerialisation ClasseFiltre() const { return FClasseFiltre; }

 private:
  using TypeTableRoutage = std::unordered_map<GUID, TypeInfoRoutageInterlocuteur>;

  // The route's target as a counted interface (itself for its own route).
  RefPtr<IInterlocuteur> CibleDe(const TypeInfoRoutageInterlocuteur& route);
  TypeInfoRoutageInterlocuteur* Route(const GUID& id);
  // The routes in a stable order (insertion), for snapshots and listings.
  std::vector<GUID> ClesOrdonnees() const;
  void InsererRoute(const GUID& id, TypeInfoRoutageInterlocuteur route);
  void SupprimerRoute(const GUID& id);

  // Route selection shared by the send operations: raises when closed.
  void VerifierOuvert();
  // Whether `AIdSource`'s route goes through the hop that delivered a message.
  bool SourceViaIntermediaire(const GUID& AIdSource, IIntermediaire* AIntermediaire);

  // The distinct hops of the table, `AExclu` apart.
  std::vector<RefPtr<IIntermediaire>> IntermediairesAutorises(IIntermediaire* AExclu);
  // The isolation rule for one hop, from the table as it stands.
  TypeGroupesIntermediaire GroupesIntermediaire(IIntermediaire* AIntermediaire);
  static TypeInfoInterlocuteursConnectes Filtrer(const TypeInfoInterlocuteursConnectes& ARoutes,
                                                 const TypeGroupesIntermediaire& AGroupes);
  TypeInfoInterlocuteursConnectes FiltrerPourIntermediaire(const TypeInfoInterlocuteursConnectes& ARoutes,
                                                          IIntermediaire* AIntermediaire);
  void EnvoyerInfoRoutage(IIntermediaire* AIntermediaire, const TypeInfoInterlocuteursConnectes& ARoutes,
                          int32_t AAutorisations, bool AAvecEtapes);
  void ActualiserInstantanes();
  void NotifierInstantanes();
  void NettoyerBlocages();
  void AppliquerBlocages(const GUID& AIdSource);

  void ExecuterRequeteLocale(const GUID& AIdSource, int32_t AIdEchange, int32_t AAutorisations,
                             const GUID& AGuidService, int32_t AIndiceMethode, const TBytes& AParametres,
                             const TBytes& ADonneesAnnexes, TBytes& AResultat, bool& AAvecResultat);
  void LivrerReponseLocale(const GUID& AIdSource, const GUID& AIdCible, int32_t AIdEchange, int32_t AAutorisations,
                           bool AEstException, const TBytes& ADonnees);
  void CreerServicesIntegres();

  int32_t FFonctions;
  RefPtr<IConnecteurInterlocuteur> FConnecteur;
  std::shared_ptr<TDomDocument> FInfoProtection;
  TBytes FInfoProtectionOctets;
  bool FInfoProtectionOctetsCalcules = false;
  bool FEstImage;
  bool FIsolation;
  GUID FIdIsolation;
  TypeClasseFormatSerialisation FClasseFiltre;
  std::unique_ptr<TListeProxiesServicesInvocables> FListeProxies;
  std::unique_ptr<TGestionnaireInvocateursMultiplesCS> FGestionnaireCS;
  RefPtr<IGestionDonneesAnnexes> FGestionDonneesAnnexes;
  GUID FIdentifiant;
  GUID FIdCible;
  GUID FIdDeclarant;
  GUID FIdSourceRequeteEnCours{};
  GUID FIdFiltreNotifications{};
  String FDescription;
  uint8_t FEtatProxies;
  std::deque<TypeNotificationCSEnAttente> FNotificationsCSEnAttente;
  RefPtr<IContexteSerialisation> FContexteSerialisation;
  RefPtr<IContexteSerialisation> FContexteSerialisationInterlocuteur;
  TypeTableRoutage FRoutes;
  std::vector<GUID> FOrdreRoutes;  // keys in insertion order
  TypeInterlocuteurs FCiblesConnectees, FCiblesConnecteesPrecedentes;
  TypeIdInterlocuteurs FIdentifiantsImage, FIdentifiantsImagePrecedents;
  RefPtr<IGestionnaireReponsesServicesInvocables> FGestionnaireReponses;
  RefPtr<TObjInvocateurMultipleInterface> FAbonnes;
  int32_t FIdEchangeEnCours = 0;
  // The actions of the request being served, run after its answer (null when none is served).
  std::vector<std::function<void()>>* FActionsApresReponse = nullptr;
  TypeBlocagesInterlocuteur FBlocages;
  // Exchanges this interlocutor sent and still waits for: exchange → target.
  std::map<int32_t, GUID> FEchangesEnvoyes;
  // Its exchanges whose wait was interrupted (the last few): exchange → target.
  std::map<int32_t, GUID> FEchangesInterrompus;
  std::function<void(const GUID&)> FSurReponseApresInterruption;
};

// A hop's way to declare the routes of the interlocutor it belongs to.
inline void DeclarerRoutes(IInterlocuteur* AInterlocuteur, IIntermediaire* AIntermediaire) {
  TInterlocuteur::DeclarerRoutesPar(AInterlocuteur, AIntermediaire);
}
