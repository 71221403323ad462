// The payloads of interlocutor messages and the exceptions of routing.
//
// A message crosses hops as a source GUID, a target GUID, an exchange
// identifier, a flags word and one of these payloads: request, response, hop
// notification, GUID-only message, or routing information. Integers are
// little-endian, a GUID is its 16 bytes in memory order. Every reader checks
// the declared lengths against the bytes it holds before reading anything and
// refuses the payload with the system's own message otherwise, so a peer's
// bytes never size an allocation nor read past the end.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "communication/interlocutors/I_Interlocuteur.h"
#include "platform/core/ResString.h"
#include "serialisation/objects/ExceptionSerialisable.h"

struct IFormatter;

NV_RESOURCESTRING(SRequeteFormatIncorrect, u"La requête a un format incorrect.");
NV_RESOURCESTRING(SReponseFormatIncorrect, u"La réponse a un format incorrect.");
NV_RESOURCESTRING(SInfoRoutageFormatIncorrect, u"Les informations de routage ont un format incorrect");
NV_RESOURCESTRING(SRoutageImpossibleVers, u"Routage impossible vers %s");
NV_RESOURCESTRING(SRoutageImpossibleDepuis, u"Routage impossible depuis %s");
NV_RESOURCESTRING(SCanalPrecedentNonFerme,
                  u"Le canal de communication utilisé précédemment n'est pas encore fermé. "
                  u"Veuillez retenter de vous connecter ultérieurement.");

// No route toward a target (or back to a source).
class ERoutageImpossible : public EExceptionSerialisable {
  NV_EXCEPTION_SERIALISABLE(ERoutageImpossible, EExceptionSerialisable);

 public:
  using EExceptionSerialisable::EExceptionSerialisable;
};

// The same, for messages whose failure nobody reports.
class ERoutageImpossibleSilencieux : public ERoutageImpossible {
  NV_EXCEPTION_SERIALISABLE(ERoutageImpossibleSilencieux, ERoutageImpossible);

 public:
  using ERoutageImpossible::ERoutageImpossible;
};

// Routing information that cannot be read.
class EExceptionMauvaisFormatInfoRoutage : public EExceptionSerialisable {
  NV_EXCEPTION_SERIALISABLE(EExceptionMauvaisFormatInfoRoutage, EExceptionSerialisable);

 public:
  EExceptionMauvaisFormatInfoRoutage() : EExceptionSerialisable(SInfoRoutageFormatIncorrect) {}
  explicit EExceptionMauvaisFormatInfoRoutage(String message) : EExceptionSerialisable(std::move(message)) {}
};

// Declares the serialisable exceptions of this unit (start-up registration;
// idempotent).
void RecenserExceptionsMessagesInterlocuteur();

// ---------------------------------------------------------------------------
// Fields of payloads and envelopes: Int32 little-endian, a GUID as its 16
// bytes in memory order (the first three fields little-endian). Readers
// expect the caller to have checked the length.

int32_t LireInt32Message(const TBytes& AOctets, size_t APosition);
GUID LireGuidMessage(const TBytes& AOctets, size_t APosition);
void EcrireInt32Message(TBytes& AOctets, size_t APosition, int32_t AValeur);
void EcrireGuidMessage(TBytes& AOctets, size_t APosition, const GUID& AGuid);
void AjouterInt32Message(TBytes& AOctets, int32_t AValeur);
void AjouterGuidMessage(TBytes& AOctets, const GUID& AGuid);

// ---------------------------------------------------------------------------
// Payloads

// Request (flag 0x4): service GUID, Int32 method, Int32 P, Int32 A, P bytes
// of parameters, A bytes of annex data.
struct TypeRequeteInterlocuteur {
  GUID GuidService{};
  int32_t IndiceMethode = 0;
  TBytes Parametres;
  TBytes DonneesAnnexes;
};
constexpr size_t kTailleEnTeteRequete = 28;
TBytes ConstruireRequete(const GUID& AGuidService, int32_t AIndiceMethode, const TBytes& AParametres,
                         const TBytes& ADonneesAnnexes);
// The request's header alone, for parts sent as they lie behind it.
std::array<uint8_t, kTailleEnTeteRequete> EnteteRequete(const GUID& AGuidService, int32_t AIndiceMethode,
                                                        size_t ATailleParametres, size_t ATailleAnnexes);
// Reads a header whose request is `ATaille` bytes long (the header
// included); answers the parameters' length. Raises as LireRequete.
size_t LireEnteteRequete(const uint8_t* AEntete, size_t ATaille, GUID& AGuidService, int32_t& AIndiceMethode);
// Raises EExceptionSerialisable "La requête a un format incorrect.".
TypeRequeteInterlocuteur LireRequete(const TBytes& ADonnees);

// Response (flag 0x8): kind byte (0 result, anything else an exception),
// Int32 L, L bytes.
struct TypeReponseInterlocuteur {
  bool EstException = false;
  TBytes Donnees;
};
constexpr size_t kTailleEnTeteReponse = 5;
TBytes ConstruireReponse(bool AEstException, const TBytes& ADonnees);
// Raises EExceptionSerialisable "La réponse a un format incorrect.".
TypeReponseInterlocuteur LireReponse(const TBytes& ADonnees);

// Hop notification (flag 0x200000): the GUID of the interlocutor whose hop
// the data is for, Int32 L, L bytes.
struct TypeNotificationIntermediaire {
  GUID IdInterlocuteur{};
  TBytes Donnees;
};
constexpr size_t kTailleEnTeteNotification = 20;
TBytes ConstruireNotificationIntermediaire(const GUID& AIdInterlocuteur, const TBytes& ADonnees);
// Raises EExceptionSerialisable "La réponse a un format incorrect.".
TypeNotificationIntermediaire LireNotificationIntermediaire(const TBytes& ADonnees);

// GUID-only message (flag 0x400000): exactly 16 bytes.
TBytes ConstruireMessageGuid(const GUID& AIdInterlocuteur);
// Raises EExceptionSerialisable "La réponse a un format incorrect.".
GUID LireMessageGuid(const TBytes& ADonnees);

// A client/server notification kept until the notification proxies are ready.
struct TypeNotificationCSEnAttente {
  GUID GuidService{};
  int32_t IndiceMethode = 0;
  TBytes Parametres;
  TBytes DonneesAnnexes;
  int32_t Autorisations = 0;
};

// ---------------------------------------------------------------------------
// Routing information (flags 0x1 and 0x2)

// One route in the form that crosses processes.
struct TypeInfoInterlocuteurConnectePortable {
  GUID Identifiant{};                // the key under which the route is known
  GUID IdCible{};                    // the identifier of the route's local target
  GUID IdInterlocuteurOrig{};        // the interlocutor the route finally leads to
  GUID IdInterlocuteurDeclarant{};
  int32_t Fonctions = 0;
  TBytes InfoProtection;             // the target's description document, or empty
  GUID IdIsolation{};
  TypeInfoItineraire InfoItineraire;  // steps: name, interlocutor flag, its GUID (only when set)

  // From a route of the process: identifiers, functions and description of
  // its target; no itinerary when the route's one is provisional.
  static TypeInfoInterlocuteurConnectePortable Create(const TypeInfoInterlocuteurConnecte& AInfo);

  void SerialiserDans(IFormatter* AFormateur) const;
  // Raises EExceptionMauvaisFormatInfoRoutage when the bytes run out.
  void DeserialiserDepuis(IFormatter* AFormateur);
};
using TypeInfoInterlocuteursConnectesPortables = std::vector<TypeInfoInterlocuteurConnectePortable>;

// The whole routing information: Int32 version 2, the declarant's GUID,
// Int32 N, N entries; written with the binary formatter in UTF-8.
struct TypeInfoInterlocuteursConnectesPortableEtDeclarant {
  static constexpr int32_t kVersion = 2;
  GUID IdInterlocuteurDeclarant{};
  TypeInfoInterlocuteursConnectesPortables InfoInterlocuteursConnectes;

  TBytes Serialiser() const;
  // Raises EExceptionMauvaisFormatInfoRoutage for another version, a count
  // larger than the payload's byte length, or bytes that run out.
  void Deserialiser(const TBytes& ADonnees);
};
