// The interlocutor: the peer of the remote-invocation layer. Every process
// offers and uses remote services through interlocutors that route requests,
// responses and notifications by GUID; each declares the functions it serves
// as a 32-bit mask. This unit holds the interface, its subscriber, the route
// and connection records exchanged between interlocutors, and the exception an
// interrupted waiter receives.
//
// Flag bits of a message that the layer reads or sets:
//   $10 client/server notification      $40 exception response
//   $100 restricted method              $1000 silent routing failure
//   $2000 notification for the chosen interlocutor only
//   $8000 annex data not read           $80000 no response expected
//   $100000 callback request            $40000000 wait kept at application end
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/Flux.h"
#include "foundation/ObjetInterfacable.h"
#include "platform/core/Guid.h"
#include "platform/core/Interface.h"
#include "platform/core/Strings.h"
#include "serialisation/ExceptionSerialisable.h"

struct IContexteSerialisation;
struct IGestionnaireReponsesServicesInvocables;
struct IGestionDonneesAnnexes;
struct IInterlocuteur;
struct IAbonneInterlocuteur;

// Flag bits (see above).
constexpr int32_t FLAG_NOTIFICATION_CS = 0x10;
constexpr int32_t FLAG_REPONSE_EXCEPTION = 0x40;
constexpr int32_t FLAG_ACCES_RESTREINT = 0x100;
constexpr int32_t FLAG_ROUTAGE_SILENCIEUX = 0x1000;
constexpr int32_t FLAG_NOTIFICATION_CHOISIE = 0x2000;
constexpr int32_t FLAG_SANS_DONNEES_ANNEXES = 0x8000;
constexpr int32_t FLAG_SANS_REPONSE = 0x80000;
constexpr int32_t FLAG_CALLBACK = 0x100000;
constexpr int32_t FLAG_ATTENTE_NON_INTERRUPTIBLE = 0x40000000;

// An intermediary: an interlocutor or a hop of a route.
struct IIntermediaire : IInterface {
  NV_IID("{F524DF84-1632-4EFC-8012-9BCBD5F45606}", IInterface);
  virtual String GetNom() = 0;
};

// One step of a route.
struct TypeInfoEtapeItineraire {
  String Nom;
  bool EstInterlocuteur = false;
  GUID IDInterlocuteur{};             // zero for a hop
  RefPtr<IInterlocuteur> Interlocuteur;  // none for a hop

  static TypeInfoEtapeItineraire CreerPourInterlocuteur(IInterlocuteur* interlocuteur);
  static TypeInfoEtapeItineraire CreerPourIntermediaire(IIntermediaire* intermediaire);
};
using TypeInfoItineraire = std::vector<TypeInfoEtapeItineraire>;

// An interlocutor reachable from another.
struct TypeInfoInterlocuteurConnecte {
  GUID Identifiant{};
  RefPtr<IInterlocuteur> Cible;
  GUID IdIsolation{};
  TypeInfoItineraire InfoItineraire;
  bool InfoItineraireProvisoire = false;

  static TypeInfoInterlocuteurConnecte Create(const GUID& identifiant, RefPtr<IInterlocuteur> cible,
                                              const GUID& idIsolation, TypeInfoItineraire infoItineraire,
                                              bool infoItineraireProvisoire);
};
using TypeInfoInterlocuteursConnectes = std::vector<TypeInfoInterlocuteurConnecte>;

using TypeInterlocuteurs = std::vector<RefPtr<IInterlocuteur>>;
using TypeIdInterlocuteurs = std::vector<GUID>;

struct IInterlocuteur : IIntermediaire {
  NV_IID("{C9C09F2B-DEB1-4224-B008-D7852952F4A4}", IIntermediaire);

  // The function mask the interlocutor was created with.
  virtual uint32_t GetFonctions() = 0;
  // Attaches (or, with null, detaches) the writer of outgoing annex data.
  virtual void SetGestionDonneesAnnexes(IGestionDonneesAnnexes* gestion) = 0;
  // Created on first use; holds the interlocutor under "Interlocuteur".
  virtual RefPtr<IContexteSerialisation> GetContexteSerialisation() = 0;
  virtual bool EstActif() = 0;
  // Activation publishes the built-in services; no effect when unchanged.
  virtual void SetActif(bool actif) = 0;
  // The interlocutor's own GUID, the source of what it sends.
  virtual GUID GetIdentifiant() = 0;
  // The one interlocutor accepting notifications with $2000; zero clears.
  virtual void SetIdInterlocuteurChoisi(const GUID& id) = 0;
  // Known interlocutors, in the order searches examine them.
  virtual TypeInterlocuteurs GetInterlocuteurs() = 0;
  virtual TypeIdInterlocuteurs GetIdsInterlocuteursConnectes() = 0;
  // The pending-response registry of the responses routed back here.
  virtual RefPtr<IGestionnaireReponsesServicesInvocables> GetGestionnaireReponses() = 0;
  // The interlocutor's subscribers, fired in order; `enTete` puts the new one first.
  virtual void Abonner(IAbonneInterlocuteur* abonne, bool enTete) = 0;
  virtual void Desabonner(IAbonneInterlocuteur* abonne) = 0;
  // The interlocutors reachable from this one, for a peer reaching them through `etape`.
  virtual TypeInfoInterlocuteursConnectes GetInfosInterlocuteursConnectes(IIntermediaire* etape, bool drapeau) = 0;
  virtual void AjouterInterlocuteursConnectes(const TypeInfoInterlocuteursConnectes& liste, IIntermediaire* etape,
                                              bool drapeau) = 0;
  virtual void EnleverInterlocuteursConnectes(const TypeInfoInterlocuteursConnectes& liste,
                                              IIntermediaire* etape) = 0;
  // Routes a request to `cible`, locally or through a hop.
  virtual void EnvoyerRequete(const GUID& source, const GUID& cible, int32_t idEchange, int32_t flags,
                              const GUID& guidService, uint32_t indiceMethode, const TBytes& parametres,
                              const TBytes& donneesAnnexes) = 0;
  // Whether the notification may go to `cible` with these flags.
  virtual bool AccepteNotification(const GUID& cible, int32_t flags) = 0;
  // Answers the exchange itself with an EInterruptionAttenteReponse carrying `message`.
  virtual void InterrompreEchange(const GUID& source, const GUID& cible, int32_t idEchange, int32_t flags,
                                  const String& message) = 0;
  virtual void VerifierContraintesApplicatives() = 0;
  // The annex bytes of a request sent with these flags (empty without a manager).
  virtual TBytes DonneesAnnexes(int32_t flags) = 0;
};

// The subscriber of an interlocutor.
struct IAbonneInterlocuteur : IInterface {
  NV_IID("{9E81C8CE-FD73-4EB6-B124-7D4A04DD4EAD}", IInterface);
  virtual void SurConnexion(IInterlocuteur* interlocuteur) = 0;
  virtual void SurDeconnexion(IInterlocuteur* interlocuteur) = 0;
  virtual void SurVerificationContraintesApplicatives(const GUID& idInterlocuteurImage) = 0;
  virtual void SurAjoutIdentifiantImage(const GUID& identifiant) = 0;
  virtual void SurSuppressionIdentifiantImage(const GUID& identifiant) = 0;
  virtual void SurTrace(const String& message) = 0;
  virtual void SurErreur(IInterlocuteur* interlocuteur, const String& message) = 0;
  virtual void SurEnvoiNotification(IInterlocuteur* interlocuteur, const GUID& idCible, int32_t autorisations,
                                    bool& autoriserEnvoi) = 0;
};

// What an interrupted waiter receives as its response; travels serialised.
class EInterruptionAttenteReponse : public EExceptionSerialisable {
  NV_EXCEPTION_SERIALISABLE(EInterruptionAttenteReponse, EExceptionSerialisable);

 public:
  using EExceptionSerialisable::EExceptionSerialisable;
};

// Declares the serialisable exceptions of this unit (start-up registration).
void RecenserExceptionsInterlocuteur();
