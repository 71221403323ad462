// The interlocutor: the peer of the remote-invocation layer. Every process
// offers and uses remote services through interlocutors that route requests,
// responses and control messages by GUID, directly to the interlocutors of
// their own process and through hops (IIntermediaire) to those of other
// processes. Each declares the server functions it stands for as a mask.
// This unit holds the interfaces, the route records exchanged between the
// interlocutors of a process, the flag bits of a message and the exception an
// interrupted waiter receives.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "foundation/texts/Flux.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Guid.h"
#include "platform/core/Interface.h"
#include "platform/core/Strings.h"
#include "serialisation/objects/ExceptionSerialisable.h"

struct IContexteSerialisation;
struct IGestionnaireReponsesServicesInvocables;
struct IGestionDonneesAnnexes;
struct IInterlocuteur;
struct IAbonneInterlocuteur;
struct IFabriqueInvocateursInterlocuteurs;
class TListeProxiesServicesInvocables;
class TGestionnaireInvocateursMultiplesCS;
class TDomDocument;
class TObjInvocateurMultipleInterface;

// Flag bits of a message (the word travels as it is between processes).
constexpr int32_t FLAG_DECLARATION_ROUTES = 0x1;       // routing information: declaration
constexpr int32_t FLAG_RETRAIT_ROUTES = 0x2;           // routing information: withdrawal
constexpr int32_t FLAG_REQUETE = 0x4;
constexpr int32_t FLAG_REPONSE = 0x8;
constexpr int32_t FLAG_NOTIFICATION_CS = 0x10;         // client/server notification
constexpr int32_t FLAG_BOUCLE_RETOUR = 0x40;           // comes back from the first hop
constexpr int32_t FLAG_MISE_EN_PLACE = 0x100;          // set-up message, fixed cipher
constexpr int32_t FLAG_ROUTAGE_SILENCIEUX = 0x1000;
constexpr int32_t FLAG_NOTIFICATION_CHOISIE = 0x2000;  // only to the notification filter
constexpr int32_t FLAG_SONDE_ROUTE = 0x4000;
constexpr int32_t FLAG_SANS_DONNEES_ANNEXES = 0x8000;
constexpr int32_t FLAG_SANS_REPONSE = 0x80000;
constexpr int32_t FLAG_CALLBACK = 0x100000;
constexpr int32_t FLAG_NOTIFICATION_INTERMEDIAIRE = 0x200000;
constexpr int32_t FLAG_MESSAGE_GUID = 0x400000;
constexpr int32_t FLAG_SANS_JETON_CONNEXION = 0x800000;
constexpr int32_t FLAG_ATTENTE_NON_INTERRUPTIBLE = 0x40000000;  // local to an invoker, never routed

// The fixed target of routing information.
inline constexpr GUID IdCibleRoutage = "{9610F1A5-4631-47BF-9BE7-4295802E5F43}"_guid;

// A hop that carries interlocutor messages; every interlocutor is also a hop
// for the other interlocutors of its process.
struct IIntermediaire : IInterface {
  NV_IID("{F524DF84-1632-4EFC-8012-9BCBD5F45606}", IInterface);
  virtual String GetDescription() = 0;
  // A message handed over by `AIntermediaire` (the hop that delivers it).
  virtual void TraiterMessage(IIntermediaire* AIntermediaire, const GUID& AIdSource, const GUID& AIdCible,
                              int32_t AIdEchange, int32_t AAutorisations, const TBytes& ADonnees) = 0;
};

// A hop over a channel: receives the channel key and GUID-only messages meant for it.
struct IIntermediaireCommunication : IIntermediaire {
  NV_IID("{6B2D0E55-3A8C-4F71-9E42-0C5D8A1F7B36}", IIntermediaire);
  virtual void AffecterChiffrement(const TBytes& ADonnees) = 0;
  virtual void TraiterGuid() = 0;
};

// A hop that takes a request in its parts: it carries the bytes
// ConstruireRequete makes of them (flags with FLAG_REQUETE, as TraiterMessage
// is given them) without their being gathered into one message first.
struct IIntermediaireRequetes : IInterface {
  NV_IID("{E3EF720A-E7B6-4962-A279-9E9F5F0A5F5B}", IInterface);
  virtual void TraiterRequete(IIntermediaire* AIntermediaire, const GUID& AIdSource, const GUID& AIdCible,
                              int32_t AIdEchange, int32_t AAutorisations, const GUID& AGuidService,
                              int32_t AIndiceMethode, std::span<const uint8_t> AParametres,
                              std::span<const uint8_t> ADonneesAnnexes) = 0;
};

// An interlocutor that takes a received request already cut into its parts,
// as TraiterMessage takes the whole (flags with FLAG_REQUETE).
struct IInterlocuteurRequetes : IInterface {
  NV_IID("{CBB4E9B6-37B6-4AC3-8581-DD0D64A65B52}", IInterface);
  virtual void TraiterRequete(IIntermediaire* AIntermediaire, const GUID& AIdSource, const GUID& AIdCible,
                              int32_t AIdEchange, int32_t AAutorisations, const GUID& AGuidService,
                              int32_t AIndiceMethode, const TBytes& AParametres, const TBytes& ADonneesAnnexes) = 0;
};

struct IAvecGestionDonneesAnnexes : IInterface {
  NV_IID("{2E8F4A61-7C3B-4D95-A0B6-5F1E9D2C8A47}", IInterface);
  virtual RefPtr<IGestionDonneesAnnexes> GetGestionDonneesAnnexes() = 0;
};

// What opens and closes an interlocutor's connection.
struct IConnecteurInterlocuteur : IInterface {
  NV_IID("{8D4C1B7E-2F60-4A93-B5E8-71C0A3D95F24}", IInterface);
  virtual bool ConnexionActive() = 0;
  virtual void Connecter(bool AConnecter) = 0;
  virtual RefPtr<IFabriqueInvocateursInterlocuteurs> GetFabriqueInvocateurs() = 0;
};

// One step of a route's itinerary.
struct TypeInfoEtapeItineraire {
  String Nom;
  bool EstInterlocuteur = false;
  GUID IDInterlocuteur{};                // empty for a hop
  RefPtr<IInterlocuteur> Interlocuteur;  // resolved lazily; none for a hop

  static TypeInfoEtapeItineraire CreerPourInterlocuteur(IInterlocuteur* AInterlocuteur);
  static TypeInfoEtapeItineraire CreerPourIntermediaire(IIntermediaire* AIntermediaire);
};
// In the order the steps were appended while the route spread: the first
// names the interlocutor the route leads to.
using TypeInfoItineraire = std::vector<TypeInfoEtapeItineraire>;

// One route as exchanged between the interlocutors of a process.
struct TypeInfoInterlocuteurConnecte {
  GUID Identifiant{};
  RefPtr<IInterlocuteur> Cible;
  GUID IdIsolation{};
  TypeInfoItineraire InfoItineraire;
  bool InfoItineraireProvisoire = false;

  static TypeInfoInterlocuteurConnecte Create(const GUID& AIdentifiant, RefPtr<IInterlocuteur> ACible,
                                              const GUID& AIdIsolation, TypeInfoItineraire AInfoItineraire,
                                              bool AInfoItineraireProvisoire);
};
using TypeInfoInterlocuteursConnectes = std::vector<TypeInfoInterlocuteurConnecte>;

using TypeInterlocuteurs = std::vector<RefPtr<IInterlocuteur>>;
using TypeIdInterlocuteurs = std::vector<GUID>;

struct IInterlocuteur : IIntermediaire {
  NV_IID("{C9C09F2B-DEB1-4224-B008-D7852952F4A4}", IIntermediaire);

  virtual int32_t GetFonctions() = 0;
  // The description document (an XML document) or null.
  virtual std::shared_ptr<TDomDocument> GetInfoProtection() = 0;
  // The document's persisted XML, taken once and kept; empty without one.
  virtual TBytes GetInfoProtectionOctets() = 0;
  virtual TListeProxiesServicesInvocables* GetListeProxies() = 0;
  virtual TGestionnaireInvocateursMultiplesCS* GetGestionnaireInvocateursCS() = 0;
  virtual RefPtr<IGestionDonneesAnnexes> GetGestionDonneesAnnexes() = 0;
  virtual void SetGestionDonneesAnnexes(IGestionDonneesAnnexes* AGestion) = 0;
  // The base context, set by the owner; setting it drops the derived one.
  virtual RefPtr<IContexteSerialisation> GetContexteSerialisation() = 0;
  virtual void SetContexteSerialisation(IContexteSerialisation* AContexte) = 0;
  // Built on first use over the base context; holds the interlocutor under
  // "Interlocuteur" (what proxies and callback parameters look up).
  virtual RefPtr<IContexteSerialisation> GetContexteSerialisationInterlocuteur() = 0;
  // Whether the routing table is not empty.
  virtual bool EstConnecte() = 0;
  virtual void Activer(bool AActif) = 0;
  virtual RefPtr<IConnecteurInterlocuteur> GetConnecteur() = 0;
  virtual bool ConnexionActive() = 0;
  virtual void Connecter(bool AConnecter) = 0;
  virtual RefPtr<IFabriqueInvocateursInterlocuteurs> GetFabriqueInvocateurs() = 0;
  virtual bool EstImage() = 0;
  virtual GUID GetIdentifiant() = 0;
  virtual GUID GetIdCible() = 0;
  virtual GUID GetIdDeclarant() = 0;
  virtual GUID GetIdSourceRequeteEnCours() = 0;
  virtual int32_t GetIdEchangeEnCours() = 0;
  virtual GUID GetIdFiltreNotifications() = 0;
  virtual void SetIdFiltreNotifications(const GUID& AId) = 0;
  // Distinct route targets other than itself, in table order.
  virtual TypeInterlocuteurs GetCiblesConnectees() = 0;
  // Identifiers other than its own whose route leads to itself.
  virtual TypeIdInterlocuteurs GetIdentifiantsImage() = 0;
  virtual RefPtr<IGestionnaireReponsesServicesInvocables> GetGestionnaireReponses() = 0;
  // The fan-out of the IAbonneInterlocuteur subscribers.
  // (subscribe with Abonner(subscriber, true), fire through Diffuseur<IAbonneInterlocuteur>()).
  virtual RefPtr<TObjInvocateurMultipleInterface> GetAbonnes() = 0;
  virtual TypeInfoInterlocuteursConnectes ListerRoutes(IIntermediaire* AIntermediaire, bool AAvecEtape) = 0;
  virtual void AjouterRoutes(const TypeInfoInterlocuteursConnectes& ARoutes, IIntermediaire* AIntermediaire,
                             bool ARefuserDoublon) = 0;
  virtual void RetirerRoutes(const TypeInfoInterlocuteursConnectes& ARoutes, IIntermediaire* AIntermediaire) = 0;
  virtual TypeInfoItineraire GetItineraire(const GUID& AId) = 0;
  virtual void EnvoyerRequete(const GUID& AIdSource, const GUID& AIdCible, int32_t AIdEchange,
                              int32_t AAutorisations, const GUID& AGuidService, int32_t AIndiceMethode,
                              const TBytes& AParametres, const TBytes& ADonneesAnnexes) = 0;
  virtual void EnvoyerReponse(const GUID& AIdSource, const GUID& AIdCible, int32_t AIdEchange,
                              int32_t AAutorisations, bool AEstException, const TBytes& ADonnees) = 0;
  virtual void EnvoyerNotification(const GUID& AIdSource, const GUID& AIdCible, const GUID& AIdInterlocuteur,
                                   const TBytes& ADonnees) = 0;
  virtual void EnvoyerGuid(const GUID& AIdSource, const GUID& AIdCible, const GUID& AIdInterlocuteur) = 0;
  virtual bool AutoriserEnvoiNotification(const GUID& AIdCible, int32_t AAutorisations) = 0;
  virtual TBytes SerialiserException(const std::exception& AException) = 0;
  virtual std::unique_ptr<Exception> DeserialiserException(const TBytes& ADonnees) = 0;
  // Ends the wait of a pending exchange with an EInterruptionAttenteReponse
  // carrying `AMessage` (loop-back through the first hop toward the target).
  virtual void InterrompreAttente(const GUID& AIdSource, const GUID& AIdCible, int32_t AIdEchange,
                                  int32_t AAutorisations, const String& AMessage) = 0;
  // Refuses the source's requests for the given minutes (0: for ever).
  virtual void Bloquer(const GUID& AIdSource, int32_t ADureeMinutes, const String& ARaison) = 0;
  virtual void PreparerProxies(TGestionnaireInvocateursMultiplesCS* AGestionnaire) = 0;
  virtual void LibererProxies(TGestionnaireInvocateursMultiplesCS* AGestionnaire) = 0;
  virtual bool ProxiesPrets() = 0;
  virtual void ViderNotificationsCSEnAttente() = 0;
  virtual void VerifierContraintesApplicatives() = 0;
  // The annex bytes of an outgoing call made with these flags (the writer of
  // annex data takes the call's flags); empty without a manager.
  virtual TBytes GetDonneesAnnexes(int32_t AAutorisations) = 0;
};

// Supported by the exceptions that must stop the communication instead of
// travelling back to the caller as an answer.
struct IArretCommunicationNecessaire : IInterface {
  NV_IID("{4A7C2E91-5B3D-4F08-9C16-8E2D0B7A5F43}", IInterface);
};

// What an interrupted waiter receives as its response; travels serialised.
class EInterruptionAttenteReponse : public EExceptionSerialisable {
  NV_EXCEPTION_SERIALISABLE(EInterruptionAttenteReponse, EExceptionSerialisable);

 public:
  using EExceptionSerialisable::EExceptionSerialisable;
};

// Declares the serialisable exceptions of this unit (start-up registration).
void RecenserExceptionsInterlocuteur();

// A new fan-out of IAbonneInterlocuteur subscribers: each call reaches every
// subscriber at once, in subscription order; the first that raises stops it.
RefPtr<TObjInvocateurMultipleInterface> CreerAbonnesInterlocuteur();
