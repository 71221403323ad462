// The interlocutor over a communication service (named pipes or sockets) and
// the hop of each of its channels.
//
// For every channel the service opens, the interlocutor creates a hop
// (TIntermediaireServiceCommunication) and declares its routes through it;
// from then on every message for the peer behind the channel goes through the
// hop, which wraps it in an envelope (version 14, or 3 for old peers),
// enciphers the body and hands it to the communication thread. In the other
// direction the hop checks each envelope strictly before anything is read,
// deciphers it and gives the message to its interlocutor's dispatcher; bad
// data closes the channel and withdraws every route learnt through it.
//
// Guarantees:
// - set-up messages (0x100) use the built-in set-up cipher, every other one
//   the channel's key; nothing leaves unciphered, and without a key a message
//   fails with "Clé de chiffrement non définie.";
// - a loop-back (0x40) never reaches the channel: it comes back through the
//   thread's queue, after everything already received on that channel;
// - a channel's close runs once, whatever closed it, and a hop that never
//   received data frees itself then;
// - the service's subscribers reach their owners through an indirect
//   reference that the owner clears, so a destroyed owner is never called.
// Everything runs in the interlocutor's thread (the main thread).
#pragma once

#include <cstdint>
#include <memory>

#include "communication/security/I_Chiffreur.h"
#include "communication/interlocutors/I_Interlocuteur.h"
#include "communication/interlocutors/I_ServiceCommunication.h"
#include "communication/interlocutors/Interlocuteur.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/ResString.h"

NV_RESOURCESTRING(SCanalServiceCommunicationFerme, u"Le canal de communication a été fermé.");
NV_RESOURCESTRING(SCleChiffrementCanalNonDefinie, u"Clé de chiffrement non définie.");
NV_RESOURCESTRING(SDonneesRecuesFormatIncorrect, u"Les données reçues ont un format incorrect");
NV_RESOURCESTRING(SErreurInterneIntermediaireCanal, u"Erreur interne");
NV_RESOURCESTRING(SFermetureNegocieeCanal, u"Fermeture négociée du canal de communication.");
NV_RESOURCESTRING(SConnexionRejeteeProcessusDistant,
                  u"Le processus distant a rejeté la connexion (le canal de communication a été ouvert et fermé "
                  u"aussitôt).");
NV_RESOURCESTRING(SCanalAChiffrerNonIdentifie, u"Le canal de communication à chiffrer n'a pas pu être identifié.");

// ---------------------------------------------------------------------------
// Envelopes

inline constexpr int32_t VersionEnveloppeCanal = 14;
inline constexpr int32_t VersionEnveloppeCanalAncienne = 3;
inline constexpr int32_t TailleEnteteEnveloppeCanal = 16;          // version 14
inline constexpr int32_t TailleEnteteEnveloppeCanalAncienne = 36;  // version 3
// Carried by every version-3 header; never checked on reading.
inline constexpr GUID GuidEnteteEnveloppeAncienne = "{7ADC2E09-730C-4963-8A5E-92A1C1D75FB8}"_guid;
// Heads every version-3 request body; dropped unchecked on reading.
inline constexpr GUID GuidCorpsRequeteAncienne = "{1776CAEA-EAFE-41E1-B08C-067413C03608}"_guid;
// Kinds of a version-3 envelope.
inline constexpr uint8_t GenreEnveloppeRequete = 0;
inline constexpr uint8_t GenreEnveloppeReponse = 1;

// One envelope as it travels; the body is enciphered.
struct TypeEnveloppeCanal {
  int32_t Version = VersionEnveloppeCanal;
  int32_t Autorisations = 0;
  int32_t IdEchange = 0;
  uint8_t Genre = GenreEnveloppeRequete;  // version 3 only
  TBytes Corps;
};

// The envelope's bytes (header of its version, then the body); "Erreur
// interne" for a version other than 14 or 3.
TBytes EcrireEnveloppeCanal(const TypeEnveloppeCanal& AEnveloppe);
// Reads an envelope of the expected version; raises "Les données reçues ont un
// format incorrect" unless the data is exactly one whole envelope of that
// version (and, for version 3, of a known kind).
TypeEnveloppeCanal LireEnveloppeCanal(int32_t AVersion, const TBytes& ADonnees);
// The same, taking the bytes: the body is moved out of them, not copied.
TypeEnveloppeCanal LireEnveloppeCanal(int32_t AVersion, TBytes&& ADonnees);

// Version-14 clear body: payload, source, target.
TBytes ComposerCorpsEnveloppe(const TBytes& ADonnees, const GUID& AIdSource, const GUID& AIdCible);
// At least 32 bytes, else "Les données reçues ont un format incorrect".
void DecomposerCorpsEnveloppe(const TBytes& AClair, TBytes& ADonnees, GUID& AIdSource, GUID& AIdCible);
// The same, taking the clear body: the payload is what is left of it.
void DecomposerCorpsEnveloppe(TBytes&& AClair, TBytes& ADonnees, GUID& AIdSource, GUID& AIdCible);
// Version-3 request body: the fixed GUID, then the request payload.
TBytes ComposerCorpsRequeteAncienne(const TBytes& ARequete);
// Drops the 16 leading bytes; fewer is "Les données reçues ont un format incorrect".
TBytes DecomposerCorpsRequeteAncienne(const TBytes& AClair);
// Version-3 response body: the response payload (kind, length, data) with the
// length first, then the kind, three zero bytes and the data. Fewer than 5
// bytes is "Erreur interne".
TBytes ComposerCorpsReponseAncienne(const TBytes& AReponse);
// Back to kind, length, data; the three bytes after the first five are
// ignored. Fewer than 8 bytes is "Les données reçues ont un format incorrect".
TBytes DecomposerCorpsReponseAncienne(const TBytes& AClair);

// ---------------------------------------------------------------------------

// A counted holder of a plain pointer: subscribers kept alive by a fan-out
// reach their owner through it, and the owner clears it when it goes.
template <class T>
class TReferenceIndirecte : public TObjetInterfacable {
 public:
  explicit TReferenceIndirecte(T* AObjet) : TObjetInterfacable(true), FObjet(AObjet) {}
  T* Get() const { return FObjet; }
  void Set(T* AObjet) { FObjet = AObjet; }

 private:
  T* FObjet;
};

// One interlocutor message parked in the communication thread's queue (the
// loop-back of flag 0x40).
class TPrmDiffusionServiceCommunication : public TObjetInterfacable {
  NV_CLASSE(TPrmDiffusionServiceCommunication, TObjetInterfacable);

 public:
  TPrmDiffusionServiceCommunication(const GUID& AIdSource, const GUID& AIdCible, int32_t AIdEchange,
                                    int32_t AAutorisations, TBytes ADonnees)
      : TObjetInterfacable(true),
        FIdSource(AIdSource),
        FIdCible(AIdCible),
        FIdEchange(AIdEchange),
        FAutorisations(AAutorisations),
        FDonnees(std::move(ADonnees)) {}

  const GUID& GetIdSource() const { return FIdSource; }
  const GUID& GetIdCible() const { return FIdCible; }
  int32_t GetIdEchange() const { return FIdEchange; }
  int32_t GetAutorisations() const { return FAutorisations; }
  const TBytes& GetDonnees() const { return FDonnees; }
  void SetDonnees(TBytes ADonnees) { FDonnees = std::move(ADonnees); }

 private:
  GUID FIdSource;
  GUID FIdCible;
  int32_t FIdEchange;
  int32_t FAutorisations;
  TBytes FDonnees;
};

class TAbonneServiceCommunicationPourIntermediaire;

// The hop of one channel. It lives without references from its creation until
// the first data arrives or the channel closes, then as long as references
// to it (its routes) exist.
class TIntermediaireServiceCommunication : public TAvecInterfaces<TObjetInterfacable, IIntermediaireCommunication> {
  NV_CLASSE(TIntermediaireServiceCommunication, TObjetInterfacable);

 public:
  TIntermediaireServiceCommunication(RefPtr<IInterlocuteur> AInterlocuteur,
                                     RefPtr<IConnecteurServiceCommunication> AConnecteur, HANDLE ACanal,
                                     String ANomCanal);
  ~TIntermediaireServiceCommunication() override;

  // IIntermediaire: the channel's name; TraiterMessage writes the envelope.
  String GetDescription() override { return FDescription; }
  void TraiterMessage(IIntermediaire* AIntermediaire, const GUID& AIdSource, const GUID& AIdCible,
                      int32_t AIdEchange, int32_t AAutorisations, const TBytes& ADonnees) override;
  // IIntermediaireCommunication: the channel key (empty data: none).
  void AffecterChiffrement(const TBytes& ADonnees) override;
  void TraiterGuid() override {}

  HANDLE GetCanal() const { return FCanal; }
  bool CanalOuvert() const { return FCanal != INVALID_HANDLE_VALUE; }
  bool AttendPremieresDonnees() const { return FAttentePremieresDonnees; }
  bool ChiffrementCanalDefini() const { return static_cast<bool>(FChiffreurCanal); }

  // Events of its own channel, from its subscriber.
  void TraiterFermetureCanal();
  void TraiterReceptionDonnees(TBytes& ADonnees);
  void TraiterEnvoiDonnees(uint32_t AIdEchange);
  void TraiterDiffusionParametre(IInterface* AParametre);
  void TraiterErreur(const String& AErreur);

 protected:
  // A hop destroyed with its channel open closes it first.
  void AvantDestruction() override;

 private:
  IChiffreur* ChoisirChiffreur(int32_t AAutorisations) const;
  TBytes Chiffrer(int32_t AAutorisations, const TBytes& AClair) const;
  // Empty for a notification (0x10) received before the key is set.
  TBytes Dechiffrer(int32_t AAutorisations, const TBytes& AChiffre) const;
  TBytes EcrireMessage(const GUID& AIdSource, const GUID& AIdCible, int32_t AIdEchange, int32_t AAutorisations,
                       const TBytes& ADonnees);
  // Version 3: the old peer "declares" itself to the interlocutor.
  void SimulerDeclarationAncienPair(const GUID& AIdCible, int32_t AIdEchange, int32_t AAutorisations);
  void LivrerDonneesRecues(TBytes ADonnees);
  // The closed-channel steps, once.
  void CanalFerme();

  bool FAttentePremieresDonnees = true;
  RefPtr<IInterlocuteur> FInterlocuteur;
  RefPtr<IConnecteurServiceCommunication> FConnecteur;
  HANDLE FCanal;
  String FDescription;
  RefPtr<IAbonneServiceCommunication> FAbonne;
  RefPtr<TReferenceIndirecte<TIntermediaireServiceCommunication>> FReference;
  RefPtr<IChiffreur> FChiffreurCanal;
  RefPtr<IChiffreur> FChiffreurMiseEnPlace;
  GUID FIdInterlocuteur{};
  GUID FIdSourceDerniereRequete{};
  GUID FIdAncienPair{};
  int32_t FVersion;
  bool FFerme = false;
};

// The hop's subscriber to the service's events: only its own channel's.
class TAbonneServiceCommunicationPourIntermediaire
    : public TAvecInterfaces<TObjetInterfacable, IAbonneServiceCommunication> {
  NV_CLASSE(TAbonneServiceCommunicationPourIntermediaire, TObjetInterfacable);

 public:
  explicit TAbonneServiceCommunicationPourIntermediaire(
      RefPtr<TReferenceIndirecte<TIntermediaireServiceCommunication>> AReference)
      : TAvecInterfaces(true), FReference(std::move(AReference)) {}

  void TraiterFinInitialisation() override {}
  void TraiterOuvertureCanal(HANDLE, const String&) override {}
  void TraiterFermetureCanal(HANDLE ACanal) override;
  void TraiterReceptionDonnees(HANDLE ACanal, TBytes& ADonnees) override;
  void TraiterEnvoiDonnees(HANDLE ACanal, uint32_t AIdEchange) override;
  void TraiterDiffusionParametre(HANDLE ACanal, RefPtr<IInterface> AParametre) override;
  void TraiterTrace(const String&) override {}
  void TraiterErreur(HANDLE ACanal, const String& AErreur) override;
  void TraiterArret(int32_t) override {}

 private:
  // The hop, held for the call, when it is alive and owns the channel.
  RefPtr<TIntermediaireServiceCommunication> Proprietaire(HANDLE ACanal) const;

  RefPtr<TReferenceIndirecte<TIntermediaireServiceCommunication>> FReference;
};

class TAbonneServiceCommunicationPourInterlocuteur;

// An interlocutor that listens to a communication service: a hop per channel
// that opens, its routes declared through it.
class TInterlocuteurServiceCommunication : public TInterlocuteur {
  NV_CLASSE(TInterlocuteurServiceCommunication, TInterlocuteur);

 public:
  // Not an image; subscribes to the connector's service events.
  TInterlocuteurServiceCommunication(int32_t AFonctions, RefPtr<IConnecteurServiceCommunication> AConnecteur,
                                     std::shared_ptr<TDomDocument> AInfoProtection, bool AIsolation,
                                     const GUID& AIdIsolation = GUID{},
                                     TypeClasseFormatSerialisation AClasseFiltre = nullptr);
  ~TInterlocuteurServiceCommunication() override;

  const RefPtr<IConnecteurServiceCommunication>& GetConnecteurServiceCommunication() const {
    return FConnecteurService;
  }

  // Sets (or, with empty data, clears) the key of the channel that carries
  // the route to `AInterlocuteur`'s target (an image of a remote peer): a hop
  // notification reaches the hop of that channel on this side. Raises "Le
  // canal de communication à chiffrer n'a pas pu être identifié." when the
  // route crosses no channel.
  static void AffecterChiffrementCanal(IInterlocuteur* AInterlocuteur, const TBytes& ADonnees);
  // The same for the channel that carries the route from `AInterlocuteur` to
  // the peer `AIdPair` (the source of a request it serves, for instance).
  static void AffecterChiffrementCanalVers(IInterlocuteur* AInterlocuteur, const GUID& AIdPair,
                                           const TBytes& ADonnees);
  static void ReinitialiserChiffrementCanal(IInterlocuteur* AInterlocuteur);
  // Back to the key of channels without a secret (CleCanalParDefaut), which
  // both ends set when the channel opens: the end of a secret agreed at a
  // login, after which the channel still carries calls.
  static void RetablirChiffrementCanalParDefaut(IInterlocuteur* AInterlocuteur);
  // The interlocutor right behind the last channel crossing of an itinerary,
  // on the holder's side (`AIdDefaut` when the itinerary ends at the
  // crossing); false when there is no such crossing.
  static bool TrouverInterlocuteurCanal(const GUID& AIdDefaut, const TypeInfoItineraire& AItineraire, GUID& AId);

  // Events of the service, from its subscriber.
  void TraiterOuvertureCanal(HANDLE ACanal, const String& ANomCanal);
  void TraiterTrace(const String& ATrace);
  void TraiterErreur(HANDLE ACanal, const String& AErreur);

 private:
  RefPtr<IConnecteurServiceCommunication> FConnecteurService;
  RefPtr<IAbonneServiceCommunication> FAbonne;
  RefPtr<TReferenceIndirecte<TInterlocuteurServiceCommunication>> FReference;
};

// The interlocutor's subscriber: channel openings, traces and the errors
// that concern no channel.
class TAbonneServiceCommunicationPourInterlocuteur
    : public TAvecInterfaces<TObjetInterfacable, IAbonneServiceCommunication> {
  NV_CLASSE(TAbonneServiceCommunicationPourInterlocuteur, TObjetInterfacable);

 public:
  explicit TAbonneServiceCommunicationPourInterlocuteur(
      RefPtr<TReferenceIndirecte<TInterlocuteurServiceCommunication>> AReference)
      : TAvecInterfaces(true), FReference(std::move(AReference)) {}

  void TraiterFinInitialisation() override {}
  void TraiterOuvertureCanal(HANDLE ACanal, const String& ANomCanal) override;
  void TraiterFermetureCanal(HANDLE) override {}
  void TraiterReceptionDonnees(HANDLE, TBytes&) override {}
  void TraiterEnvoiDonnees(HANDLE, uint32_t) override {}
  void TraiterDiffusionParametre(HANDLE, RefPtr<IInterface>) override {}
  void TraiterTrace(const String& ATrace) override;
  void TraiterErreur(HANDLE ACanal, const String& AErreur) override;
  void TraiterArret(int32_t) override {}

 private:
  RefPtr<TInterlocuteurServiceCommunication> Proprietaire() const;

  RefPtr<TReferenceIndirecte<TInterlocuteurServiceCommunication>> FReference;
};
