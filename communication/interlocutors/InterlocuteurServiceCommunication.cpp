/*
 * Carries an interlocutor's messages over the channels of a communication service, as envelopes
 * made of a clear header and a ciphered body. When a channel opens, the interlocutor builds an
 * intermediary for it and declares its routes through it. Outgoing messages are then composed,
 * ciphered and given to the connector, and received bytes take the reverse path to the
 * interlocutor. Both classes hear the connector through small subscribers holding a reference that
 * the owner empties when it goes. For a peer of the older envelope version, the intermediary
 * supplies what the envelope lacks: the peer's identifier, its route declaration and the message's
 * target.
 */
#include "communication/interlocutors/InterlocuteurServiceCommunication.h"

#include <cstring>

#include "communication/security/ChiffreurCanal.h"
#include "communication/security/ClesParDefaut.h"
#include "communication/interlocutors/I_AbonneInterlocuteur.h"
#include "communication/remote/InvocateurMultiple.h"
#include "communication/interlocutors/MessagesInterlocuteur.h"

namespace {

// The bits that name the kind of a message; a version-3 envelope names it by
// its kind byte instead.
constexpr int32_t kMasqueGenresMessage = FLAG_DECLARATION_ROUTES | FLAG_RETRAIT_ROUTES | FLAG_REQUETE |
                                         FLAG_REPONSE | FLAG_SONDE_ROUTE | FLAG_NOTIFICATION_INTERMEDIAIRE |
                                         FLAG_MESSAGE_GUID;
// The write tag that asks for a negotiated close once the write is done.
constexpr uint32_t kIdEchangeFermetureNegociee = 0xFFFFFFFFu;

// Used for bytes that do not parse; on reception it reaches TraiterReceptionDonnees, which closes
// the channel with this text.
[[noreturn]] void FormatIncorrect() { throw Exception(SDonneesRecuesFormatIncorrect); }
// Used for states that this side must not produce, as opposed to malformed data from a peer.
[[noreturn]] void ErreurInterne() { throw Exception(SErreurInterneIntermediaireCanal); }

// Exception already holds a String, returned as it stands; any other standard exception has just
// what(), read as UTF-8.
String MessageExceptionCanal(const std::exception& AException) {
  if (const auto* e = dynamic_cast<const Exception*>(&AException)) return e->Message();
  return FromUtf8(AException.what());
}

}  // namespace

// ---------------------------------------------------------------------------
// Envelopes

TBytes EcrireEnveloppeCanal(const TypeEnveloppeCanal& AEnveloppe) {
  const bool ancienne = AEnveloppe.Version == VersionEnveloppeCanalAncienne;
  // Two versions can be written; another one is refused before a byte is laid down.
  if (!ancienne && AEnveloppe.Version != VersionEnveloppeCanal) ErreurInterne();
  TBytes octets;
  octets.reserve((ancienne ? TailleEnteteEnveloppeCanalAncienne : TailleEnteteEnveloppeCanal) +
                 AEnveloppe.Corps.size());
  AjouterInt32Message(octets, AEnveloppe.Version);
  AjouterInt32Message(octets, AEnveloppe.Autorisations);
  AjouterInt32Message(octets, AEnveloppe.IdEchange);
  // The length counts the body without the header. The four integers take 16 bytes, so in the
  // current version a 100-byte body is announced as 100 in an envelope of 116 bytes.
  AjouterInt32Message(octets, static_cast<int32_t>(AEnveloppe.Corps.size()));
  if (ancienne) {
    octets.push_back(AEnveloppe.Genre);
    // Pads the kind byte to four bytes, so the GUID starts at offset 20 and the old header ends at
    // 36.
    octets.insert(octets.end(), 3, 0);
    AjouterGuidMessage(octets, GuidEnteteEnveloppeAncienne);
  }
  octets.insert(octets.end(), AEnveloppe.Corps.begin(), AEnveloppe.Corps.end());
  return octets;
}

namespace {

// Checks an envelope of the expected version and reads its header into
// `AEnveloppe`; answers where the body starts.
size_t LireEnteteEnveloppeCanal(int32_t AVersion, const TBytes& ADonnees, TypeEnveloppeCanal& AEnveloppe) {
  // The size comes first because the version is read from the first four bytes. The caller
  // dictates the version, so a peer that changes it during the life of a channel is refused.
  if (ADonnees.size() < 4 || LireInt32Message(ADonnees, 0) != AVersion) FormatIncorrect();
  const size_t entete = AVersion == VersionEnveloppeCanalAncienne ? TailleEnteteEnveloppeCanalAncienne
                        : AVersion == VersionEnveloppeCanal       ? TailleEnteteEnveloppeCanal
                                                                  : 0;
  // An unknown expected version has left a zero header size and stops here. The second test keeps
  // the reads at fixed offsets below inside the buffer.
  if (entete == 0 || ADonnees.size() < entete) FormatIncorrect();
  const int32_t longueur = LireInt32Message(ADonnees, 12);
  // Compared in 64 bits: a negative or huge length never wraps into a match.
  if (longueur < 0 || static_cast<uint64_t>(entete) + static_cast<uint64_t>(longueur) != ADonnees.size())
    FormatIncorrect();
  AEnveloppe.Version = AVersion;
  AEnveloppe.Autorisations = LireInt32Message(ADonnees, 4);
  AEnveloppe.IdEchange = LireInt32Message(ADonnees, 8);
  if (AVersion == VersionEnveloppeCanalAncienne) {
    AEnveloppe.Genre = ADonnees[16];
    // Other kinds must stop here, because LivrerDonneesRecues takes whatever is not a response for
    // a request.
    if (AEnveloppe.Genre != GenreEnveloppeRequete && AEnveloppe.Genre != GenreEnveloppeReponse) FormatIncorrect();
  }
  return entete;
}

}  // namespace

// Leaves the caller's buffer intact and copies the body out of it; the overload below reuses the
// buffer instead.
TypeEnveloppeCanal LireEnveloppeCanal(int32_t AVersion, const TBytes& ADonnees) {
  TypeEnveloppeCanal e;
  const size_t entete = LireEnteteEnveloppeCanal(AVersion, ADonnees, e);
  e.Corps.assign(ADonnees.begin() + static_cast<ptrdiff_t>(entete), ADonnees.end());
  return e;
}

// Consumes the buffer: the header is erased in place and the same storage becomes the body, which
// avoids a second allocation. The header must be read before the erase. If it is malformed, the
// exception leaves before the buffer is changed.
TypeEnveloppeCanal LireEnveloppeCanal(int32_t AVersion, TBytes&& ADonnees) {
  TypeEnveloppeCanal e;
  const size_t entete = LireEnteteEnveloppeCanal(AVersion, ADonnees, e);
  ADonnees.erase(ADonnees.begin(), ADonnees.begin() + static_cast<ptrdiff_t>(entete));
  e.Corps = std::move(ADonnees);
  return e;
}

// The identifiers go behind the data, source then target, so the reader finds them from the end
// and needs no length for the data. Ten bytes of data give 42, with the source at offset 10 and
// the target at 26.
TBytes ComposerCorpsEnveloppe(const TBytes& ADonnees, const GUID& AIdSource, const GUID& AIdCible) {
  TBytes corps;
  corps.reserve(ADonnees.size() + 32);
  corps = ADonnees;
  AjouterGuidMessage(corps, AIdSource);
  AjouterGuidMessage(corps, AIdCible);
  return corps;
}

void DecomposerCorpsEnveloppe(const TBytes& AClair, TBytes& ADonnees, GUID& AIdSource, GUID& AIdCible) {
  // Exactly 32 bytes is valid and means a message with empty data.
  if (AClair.size() < 32) FormatIncorrect();
  const size_t fin = AClair.size() - 32;
  AIdSource = LireGuidMessage(AClair, fin);
  AIdCible = LireGuidMessage(AClair, fin + 16);
  ADonnees.assign(AClair.begin(), AClair.begin() + static_cast<ptrdiff_t>(fin));
}

// Same split without copying the data: both identifiers must be read before the resize cuts them
// off, then the storage moves to the caller.
void DecomposerCorpsEnveloppe(TBytes&& AClair, TBytes& ADonnees, GUID& AIdSource, GUID& AIdCible) {
  if (AClair.size() < 32) FormatIncorrect();
  const size_t fin = AClair.size() - 32;
  AIdSource = LireGuidMessage(AClair, fin);
  AIdCible = LireGuidMessage(AClair, fin + 16);
  AClair.resize(fin);
  ADonnees = std::move(AClair);
}

TBytes ComposerCorpsRequeteAncienne(const TBytes& ARequete) {
  TBytes corps;
  corps.reserve(16 + ARequete.size());
  AjouterGuidMessage(corps, GuidCorpsRequeteAncienne);
  corps.insert(corps.end(), ARequete.begin(), ARequete.end());
  return corps;
}

TBytes DecomposerCorpsRequeteAncienne(const TBytes& AClair) {
  // The request follows a 16-byte GUID, so a body of exactly 16 bytes gives an empty request.
  if (AClair.size() < 16) FormatIncorrect();
  return TBytes(AClair.begin() + 16, AClair.end());
}

// Moves the kind behind the length and pads it to four bytes, so the content starts at offset 8.
// The bytes K L0 L1 L2 L3 D become L0 L1 L2 L3 K 0 0 0 D: six bytes grow to nine.
TBytes ComposerCorpsReponseAncienne(const TBytes& AReponse) {
  // The response was built on this side, so one without its kind and four length bytes is an
  // internal error and not a format error.
  if (AReponse.size() < 5) ErreurInterne();
  TBytes corps;
  corps.reserve(AReponse.size() + 3);
  corps.insert(corps.end(), AReponse.begin() + 1, AReponse.begin() + 5);  // length
  corps.push_back(AReponse[0]);                                          // kind
  corps.insert(corps.end(), 3, 0);
  corps.insert(corps.end(), AReponse.begin() + 5, AReponse.end());
  return corps;
}

// Inverse of ComposerCorpsReponseAncienne: the three padding bytes at offsets 5 to 7 are dropped,
// so nine bytes become six again. The smallest body, 8 bytes, gives a response reduced to its
// 5-byte head.
TBytes DecomposerCorpsReponseAncienne(const TBytes& AClair) {
  if (AClair.size() < 8) FormatIncorrect();
  TBytes reponse;
  reponse.reserve(AClair.size() - 3);
  reponse.push_back(AClair[4]);                                       // kind
  reponse.insert(reponse.end(), AClair.begin(), AClair.begin() + 4);  // length
  reponse.insert(reponse.end(), AClair.begin() + 8, AClair.end());
  return reponse;
}

// ---------------------------------------------------------------------------
// TIntermediaireServiceCommunication

TIntermediaireServiceCommunication::TIntermediaireServiceCommunication(
    RefPtr<IInterlocuteur> AInterlocuteur, RefPtr<IConnecteurServiceCommunication> AConnecteur, HANDLE ACanal,
    String ANomCanal)
    : TAvecInterfaces(false),
      FInterlocuteur(std::move(AInterlocuteur)),
      FConnecteur(std::move(AConnecteur)),
      FCanal(ACanal),
      FDescription(std::move(ANomCanal)),
      FVersion(FConnecteur->GetVersionProtocole()) {
  // This cipher exists from the start, whereas the channel's own waits for AffecterChiffrement.
  // Until then, messages need FLAG_MISE_EN_PLACE to be ciphered.
  FChiffreurMiseEnPlace = CreerChiffreurCanalParDefaut();
  // An old envelope names neither source nor target. This side's identifier is kept as the target
  // of the peer's requests, and a new GUID stands for the peer as long as this intermediary lives.
  if (FVersion == VersionEnveloppeCanalAncienne) {
    FIdInterlocuteur = FInterlocuteur->GetIdentifiant();
    FIdAncienPair = NewGUID();
  }
  // The subscriber reaches this object through a reference that can be emptied. CanalFerme and the
  // destructor empty it, so an event delivered late is ignored and does not reach a dead object.
  FReference = New<TReferenceIndirecte<TIntermediaireServiceCommunication>>(this);
  RefPtr<TAbonneServiceCommunicationPourIntermediaire> abonne =
      New<TAbonneServiceCommunicationPourIntermediaire>(FReference);
  FAbonne = RefPtr<IAbonneServiceCommunication>(abonne.get());
  FConnecteur->GetAbonnes()->Abonner(FAbonne.get(), false);
}

TIntermediaireServiceCommunication::~TIntermediaireServiceCommunication() {
  if (FReference) FReference->Set(nullptr);
}

// An intermediary that goes while its channel is still open closes it here, then runs the same
// steps as for a close reported by the connector. If CanalFerme has already run, FFerme ends the
// work at once.
void TIntermediaireServiceCommunication::AvantDestruction() {
  Herite::AvantDestruction();
  if (FFerme) return;
  if (CanalOuvert() && FConnecteur) {
    try {
      FConnecteur->FermerCanal(FCanal, LoadResString(SCanalServiceCommunicationFerme));
    } catch (...) {
      // The closing steps below still withdraw the routes.
    }
  }
  CanalFerme();
}

// An empty key removes the channel's cipher. Messages without the set-up flag then raise
// SCleChiffrementCanalNonDefinie in Chiffrer.
void TIntermediaireServiceCommunication::AffecterChiffrement(const TBytes& ADonnees) {
  FChiffreurCanal = ADonnees.empty() ? nullptr : CreerChiffreurCanal(ADonnees);
}

// The flags travel in the clear header, so the receiver can choose the cipher before it deciphers
// the body.
IChiffreur* TIntermediaireServiceCommunication::ChoisirChiffreur(int32_t AAutorisations) const {
  return (AAutorisations & FLAG_MISE_EN_PLACE) ? FChiffreurMiseEnPlace.get() : FChiffreurCanal.get();
}

TBytes TIntermediaireServiceCommunication::Chiffrer(int32_t AAutorisations, const TBytes& AClair) const {
  IChiffreur* chiffreur = ChoisirChiffreur(AAutorisations);
  // Without a cipher the message is refused; it is not sent in clear.
  if (!chiffreur) throw Exception(SCleChiffrementCanalNonDefinie);
  return chiffreur->Chiffrer(AClair);
}

TBytes TIntermediaireServiceCommunication::Dechiffrer(int32_t AAutorisations, const TBytes& AChiffre) const {
  IChiffreur* chiffreur = ChoisirChiffreur(AAutorisations);
  if (!chiffreur) {
    // Throwing here would close the channel. The empty result tells LivrerDonneesRecues to deliver
    // nothing; it cannot be confused with a valid current body, which holds at least the 32 bytes
    // of identifiers.
    if (AAutorisations & FLAG_NOTIFICATION_CS) return {};
    throw Exception(SCleChiffrementCanalNonDefinie);
  }
  return chiffreur->Dechiffrer(AChiffre);
}

// Outgoing side of the hop. The order of the tests matters: closed channel, notification without a
// key, loop-back, then the old peer's cases; what passes them all is written to the channel.
void TIntermediaireServiceCommunication::TraiterMessage(IIntermediaire*, const GUID& AIdSource, const GUID& AIdCible,
                                                        int32_t AIdEchange, int32_t AAutorisations,
                                                        const TBytes& ADonnees) {
  if (!CanalOuvert()) {
    // CanalFerme withdraws the routes after it has given up the channel, so a withdrawal is
    // expected here and has nobody left to inform. Any other message throws, which tells its
    // sender that it was not carried.
    if (AAutorisations & FLAG_RETRAIT_ROUTES) return;
    throw Exception(SCanalServiceCommunicationFerme);
  }
  // Dropped before Chiffrer is asked for a key. The test looks at the channel's cipher alone, so
  // it also comes before the loop-back and old-peer cases.
  if (!FChiffreurCanal && (AAutorisations & FLAG_NOTIFICATION_CS) &&
      (AAutorisations & (FLAG_NOTIFICATION_INTERMEDIAIRE | FLAG_SANS_JETON_CONNEXION)))
    return;
  if (AAutorisations & FLAG_BOUCLE_RETOUR) {
    // Back to the source as if the target had answered, behind what the
    // channel has already delivered.
    RefPtr<TPrmDiffusionServiceCommunication> parametre = New<TPrmDiffusionServiceCommunication>(
        AIdCible, AIdSource, AIdEchange, AAutorisations & ~FLAG_BOUCLE_RETOUR, ADonnees);
    // The connector hands the parameter back through TraiterDiffusionParametre. Source and target
    // are already swapped and the loop-back flag is cleared, so the interlocutor receives it like
    // any message from the peer.
    FConnecteur->DiffuserParametre(FCanal, parametre->InterfaceDeBase());
    return;
  }
  if (FVersion == VersionEnveloppeCanalAncienne && (AAutorisations & FLAG_DECLARATION_ROUTES)) {
    // Nothing is written to the channel: the declaration is answered on the peer's behalf, within
    // this call.
    SimulerDeclarationAncienPair(AIdCible, AIdEchange, AAutorisations);
    return;
  }
  if (FVersion == VersionEnveloppeCanalAncienne && !(AAutorisations & (FLAG_REQUETE | FLAG_REPONSE)) &&
      (AAutorisations & FLAG_RETRAIT_ROUTES))
    return;  // an old peer knows nothing of withdrawals
  TBytes enveloppe = EcrireMessage(AIdSource, AIdCible, AIdEchange, AAutorisations, ADonnees);
  // -1 asks for the negotiated close once written: only a GUID-only message
  // may ask for it, whatever exchange identifier a peer put in its request.
  uint32_t idEcriture = static_cast<uint32_t>(AIdEchange);
  // Only the write tag changes here, since EcrireMessage has already put the exchange identifier
  // in the envelope. Identifier 5 gives tag 5, -1 gives tag 0, and a GUID-only message gives
  // 0xFFFFFFFF whatever its identifier.
  if (AAutorisations & FLAG_MESSAGE_GUID)
    idEcriture = kIdEchangeFermetureNegociee;
  else if (idEcriture == kIdEchangeFermetureNegociee)
    idEcriture = 0;
  FConnecteur->EnvoyerDonnees(FCanal, std::move(enveloppe), idEcriture);
}

TBytes TIntermediaireServiceCommunication::EcrireMessage(const GUID& AIdSource, const GUID& AIdCible,
                                                         int32_t AIdEchange, int32_t AAutorisations,
                                                         const TBytes& ADonnees) {
  TypeEnveloppeCanal e;
  e.Version = FVersion;
  // The header keeps the caller's flags; for an old peer, the set-up bit added below serves just
  // to choose the cipher.
  e.Autorisations = AAutorisations;
  e.IdEchange = AIdEchange;
  if (FVersion == VersionEnveloppeCanal) {
    e.Corps = Chiffrer(AAutorisations, ComposerCorpsEnveloppe(ADonnees, AIdSource, AIdCible));
  } else if (FVersion == VersionEnveloppeCanalAncienne) {
    // First bit found: request, then response; nothing else reaches an old
    // peer. It deciphers everything with the set-up cipher, as this side's
    // reader does, whatever the flags say.
    const int32_t chiffrement = AAutorisations | FLAG_MISE_EN_PLACE;
    if (AAutorisations & FLAG_REQUETE) {
      e.Corps = Chiffrer(chiffrement, ComposerCorpsRequeteAncienne(ADonnees));
      // The old envelope carries no source, so a response coming back is addressed to the last
      // requester remembered here. It is stored after ciphering, so a request that could not be
      // ciphered leaves the previous value in place.
      FIdSourceDerniereRequete = AIdSource;
      e.Genre = GenreEnveloppeRequete;
    } else if (AAutorisations & FLAG_REPONSE) {
      e.Corps = Chiffrer(chiffrement, ComposerCorpsReponseAncienne(ADonnees));
      e.Genre = GenreEnveloppeReponse;
    } else {
      ErreurInterne();
    }
  } else {
    ErreurInterne();
  }
  return EcrireEnveloppeCanal(e);
}

// Builds the declaration that the peer cannot send and gives it to the interlocutor in serialised
// form, with the exchange identifier and flags of the declaration being sent. It then goes through
// the interlocutor's ordinary message handling.
void TIntermediaireServiceCommunication::SimulerDeclarationAncienPair(const GUID& AIdCible, int32_t AIdEchange,
                                                                      int32_t AAutorisations) {
  // One entry: the old peer, known under its stand-in identifier, with no
  // functions, document, group or itinerary.
  TypeInfoInterlocuteurConnectePortable entree;
  entree.Identifiant = FIdAncienPair;
  entree.IdCible = FIdAncienPair;
  entree.IdInterlocuteurOrig = FIdAncienPair;
  TypeInfoInterlocuteursConnectesPortableEtDeclarant declaration;
  declaration.IdInterlocuteurDeclarant = FIdAncienPair;
  declaration.InfoInterlocuteursConnectes.push_back(std::move(entree));
  RefPtr<IInterlocuteur> interlocuteur = FInterlocuteur;
  interlocuteur->TraiterMessage(this, FIdAncienPair, AIdCible, AIdEchange, AAutorisations, declaration.Serialiser());
}

// Expects one whole envelope. An exception from parsing, deciphering or the interlocutor's own
// handling leaves this method, and TraiterReceptionDonnees answers it by closing the channel.
void TIntermediaireServiceCommunication::LivrerDonneesRecues(TBytes ADonnees) {
  const TypeEnveloppeCanal e = LireEnveloppeCanal(FVersion, std::move(ADonnees));
  int32_t autorisations = e.Autorisations;
  GUID source, cible;
  TBytes donnees;
  if (FVersion == VersionEnveloppeCanal) {
    TBytes clair = Dechiffrer(autorisations, e.Corps);
    if (clair.empty()) return;  // a notification that came before the key
    DecomposerCorpsEnveloppe(std::move(clair), donnees, source, cible);
  } else {
    // An old peer ciphers everything with the set-up cipher; its kind byte,
    // not its flags, says what the message is.
    autorisations |= FLAG_MISE_EN_PLACE;
    const TBytes clair = Dechiffrer(autorisations, e.Corps);
    // The peer's kind bits are wiped before one is set from the kind byte. A request envelope
    // whose flags also claim FLAG_RETRAIT_ROUTES is thus delivered as a plain request; flags
    // outside the mask are kept.
    autorisations &= ~kMasqueGenresMessage;
    source = FIdAncienPair;
    if (e.Genre == GenreEnveloppeReponse) {
      autorisations |= FLAG_REPONSE;
      cible = FIdSourceDerniereRequete;
      donnees = DecomposerCorpsReponseAncienne(clair);
    } else {
      autorisations |= FLAG_REQUETE;
      // With no target in the envelope, an old peer's request is taken as meant for this side's
      // interlocutor.
      cible = FIdInterlocuteur;
      donnees = DecomposerCorpsRequeteAncienne(clair);
    }
  }
  // The local reference keeps the interlocutor alive during the call, because handling the message
  // may close the channel and CanalFerme then clears FInterlocuteur.
  RefPtr<IInterlocuteur> interlocuteur = FInterlocuteur;
  interlocuteur->TraiterMessage(this, source, cible, e.IdEchange, autorisations, donnees);
}

void TIntermediaireServiceCommunication::TraiterReceptionDonnees(TBytes& ADonnees) {
  // The connector's buffer is taken over and left empty on every path, even when the channel is
  // already closed.
  TBytes donnees = std::move(ADonnees);
  ADonnees.clear();
  if (FFerme) return;
  // The first data, whatever it holds, ends the wait, so a later close is no longer reported as a
  // rejected connection. The subscriber's counted reference keeps this object alive for the rest
  // of the call.
  if (FAttentePremieresDonnees) {
    FAttentePremieresDonnees = false;
    LibererDesQuePossible();
  }
  String erreur;
  try {
    LivrerDonneesRecues(std::move(donnees));
    return;
  } catch (const std::exception& e) {
    erreur = MessageExceptionCanal(e);
  } catch (...) {
    erreur = LoadResString(SErreurInterneIntermediaireCanal);
  }
  // The delivery may have closed the channel before it failed, and FConnecteur is then empty; the
  // test avoids asking for a second close.
  if (CanalOuvert() && FConnecteur) {
    try {
      FConnecteur->FermerCanal(FCanal, erreur);
    } catch (...) {
      // The routes go below all the same.
    }
  }
  // If FermerCanal has already reported the close back to this object, this call returns at once.
  CanalFerme();
}

// Receives the tag given to EnvoyerDonnees. Closing here, and not right after the send, lets the
// GUID-only message be written first.
void TIntermediaireServiceCommunication::TraiterEnvoiDonnees(uint32_t AIdEchange) {
  if (AIdEchange != kIdEchangeFermetureNegociee || FFerme) return;
  if (CanalOuvert() && FConnecteur) {
    try {
      FConnecteur->FermerCanal(FCanal, LoadResString(SFermetureNegocieeCanal));
    } catch (...) {
      // The routes go below all the same.
    }
  }
  CanalFerme();
}

void TIntermediaireServiceCommunication::TraiterDiffusionParametre(IInterface* AParametre) {
  // Parameters of another type are not ours to handle; the cast gives null and they are ignored.
  auto* parametre = dynamic_cast<TPrmDiffusionServiceCommunication*>(AParametre);
  if (!parametre || !FInterlocuteur) return;
  // This is a copy by value, so emptying the parameter on the next line leaves it intact.
  const TBytes donnees = parametre->GetDonnees();
  parametre->SetDonnees({});
  RefPtr<IInterlocuteur> interlocuteur = FInterlocuteur;
  try {
    interlocuteur->TraiterMessage(this, parametre->GetIdSource(), parametre->GetIdCible(), parametre->GetIdEchange(),
                                  parametre->GetAutorisations(), donnees);
  } catch (...) {
    // A loop-back nobody can take any more is dropped.
  }
}

// Just informs the interlocutor's subscribers: the channel stays as it is. After CanalFerme there
// is no interlocutor left and the error is dropped.
void TIntermediaireServiceCommunication::TraiterErreur(const String& AErreur) {
  RefPtr<IInterlocuteur> interlocuteur = FInterlocuteur;
  if (!interlocuteur) return;
  interlocuteur->GetAbonnes()->Diffuseur<IAbonneInterlocuteur>()->SurErreur(interlocuteur, AErreur);
}

void TIntermediaireServiceCommunication::TraiterFermetureCanal() { CanalFerme(); }

// Common end of every close, whether it comes from the connector, a failure, the negotiated close
// or destruction. FFerme is set first because the steps below can lead back here.
void TIntermediaireServiceCommunication::CanalFerme() {
  if (FFerme) return;
  FFerme = true;
  // Dropping the routes may drop the last reference: keep the hop until the
  // steps are done (not while it is being destroyed already).
  RefPtr<TIntermediaireServiceCommunication> garde;
  // During destruction, a counted reference taken here would bring the count back to zero on
  // release and start the destruction again.
  if (!EstEnDestruction()) garde = RefPtr<TIntermediaireServiceCommunication>(this);

  // With the handle gone, Proprietaire no longer matches events of this channel, even if the
  // unsubscription below fails.
  FCanal = INVALID_HANDLE_VALUE;
  if (FConnecteur && FAbonne) {
    try {
      if (RefPtr<IAbonnesServiceCommunication> abonnes = FConnecteur->GetAbonnes()) abonnes->Desabonner(FAbonne.get());
    } catch (...) {
      // The cleared reference below keeps the subscriber from calling us.
    }
  }
  if (FReference) FReference->Set(nullptr);
  FAbonne = nullptr;
  FConnecteur = nullptr;

  RefPtr<IInterlocuteur> interlocuteur = FInterlocuteur;
  if (interlocuteur) {
    try {
      interlocuteur->RetirerRoutes(interlocuteur->ListerRoutes(nullptr, false), this);
    } catch (...) {
      // Withdrawals that cannot be sent are not reported.
    }
    // Closed before any data arrived: the subscribers are told that the remote process rejected
    // the connection.
    if (FAttentePremieresDonnees) {
      try {
        interlocuteur->GetAbonnes()->Diffuseur<IAbonneInterlocuteur>()->SurErreur(
            interlocuteur, LoadResString(SConnexionRejeteeProcessusDistant));
      } catch (...) {
        // A subscriber's failure does not keep the hop alive.
      }
    }
  }
  // Reception has not released the hop in this case, so it is done here. The flag makes the
  // release happen in one of the two places, not in both.
  if (FAttentePremieresDonnees) LibererDesQuePossible();
  // Cleared after the withdrawal, which still needs it. The routes hold the hop and the hop holds
  // the interlocutor; this ends the cycle.
  FInterlocuteur = nullptr;
}

// ---------------------------------------------------------------------------
// TAbonneServiceCommunicationPourIntermediaire

RefPtr<TIntermediaireServiceCommunication> TAbonneServiceCommunicationPourIntermediaire::Proprietaire(
    HANDLE ACanal) const {
  // Filters every event of this subscriber: it is dropped if the owner is gone, its channel is
  // closed or the handle belongs to another channel. The counted reference returned keeps the
  // owner alive during the forwarded call, even if that call closes the channel.
  TIntermediaireServiceCommunication* intermediaire = FReference ? FReference->Get() : nullptr;
  if (!intermediaire || !intermediaire->CanalOuvert() || intermediaire->GetCanal() != ACanal) return nullptr;
  return RefPtr<TIntermediaireServiceCommunication>(intermediaire);
}

void TAbonneServiceCommunicationPourIntermediaire::TraiterFermetureCanal(HANDLE ACanal) {
  if (RefPtr<TIntermediaireServiceCommunication> i = Proprietaire(ACanal)) i->TraiterFermetureCanal();
}

void TAbonneServiceCommunicationPourIntermediaire::TraiterReceptionDonnees(HANDLE ACanal, TBytes& ADonnees) {
  if (RefPtr<TIntermediaireServiceCommunication> i = Proprietaire(ACanal)) i->TraiterReceptionDonnees(ADonnees);
}

void TAbonneServiceCommunicationPourIntermediaire::TraiterEnvoiDonnees(HANDLE ACanal, uint32_t AIdEchange) {
  if (RefPtr<TIntermediaireServiceCommunication> i = Proprietaire(ACanal)) i->TraiterEnvoiDonnees(AIdEchange);
}

void TAbonneServiceCommunicationPourIntermediaire::TraiterDiffusionParametre(HANDLE ACanal,
                                                                             RefPtr<IInterface> AParametre) {
  if (RefPtr<TIntermediaireServiceCommunication> i = Proprietaire(ACanal))
    i->TraiterDiffusionParametre(AParametre.get());
}

void TAbonneServiceCommunicationPourIntermediaire::TraiterErreur(HANDLE ACanal, const String& AErreur) {
  // An error without a channel is left to TInterlocuteurServiceCommunication::TraiterErreur, which
  // accepts just that case.
  if (ACanal == INVALID_HANDLE_VALUE) return;
  if (RefPtr<TIntermediaireServiceCommunication> i = Proprietaire(ACanal)) i->TraiterErreur(AErreur);
}

// ---------------------------------------------------------------------------
// TInterlocuteurServiceCommunication

TInterlocuteurServiceCommunication::TInterlocuteurServiceCommunication(
    int32_t AFonctions, RefPtr<IConnecteurServiceCommunication> AConnecteur,
    std::shared_ptr<TDomDocument> AInfoProtection, bool AIsolation, const GUID& AIdIsolation,
    TypeClasseFormatSerialisation AClasseFiltre)
    : TInterlocuteur(AFonctions, RefPtr<IInterface>(AConnecteur.get()), std::move(AInfoProtection), AIsolation,
                     AIdIsolation, AClasseFiltre),
      FConnecteurService(std::move(AConnecteur)) {
  // The base class is built before FConnecteurService, so it reads AConnecteur before the move
  // empties it. The subscriber again gets a reference that can be emptied, here by the destructor.
  FReference = New<TReferenceIndirecte<TInterlocuteurServiceCommunication>>(this);
  RefPtr<TAbonneServiceCommunicationPourInterlocuteur> abonne =
      New<TAbonneServiceCommunicationPourInterlocuteur>(FReference);
  FAbonne = RefPtr<IAbonneServiceCommunication>(abonne.get());
  // A null connector is accepted; the interlocutor then hears of no channel.
  if (FConnecteurService) FConnecteurService->GetAbonnes()->Abonner(FAbonne.get(), false);
}

TInterlocuteurServiceCommunication::~TInterlocuteurServiceCommunication() {
  if (FConnecteurService && FAbonne) {
    try {
      if (RefPtr<IAbonnesServiceCommunication> abonnes = FConnecteurService->GetAbonnes())
        abonnes->Desabonner(FAbonne.get());
    } catch (...) {
      // The cleared reference below keeps the subscriber from calling us.
    }
  }
  if (FReference) FReference->Set(nullptr);
}

// Gives the new channel its intermediary and announces this side's routes through it. If either
// step fails, the channel is closed with the error's text, so it does not stay open without a
// working hop.
void TInterlocuteurServiceCommunication::TraiterOuvertureCanal(HANDLE ACanal, const String& ANomCanal) {
  String erreur;
  try {
    // The hop lives without references until its first data or its close.
    RefPtr<TIntermediaireServiceCommunication> intermediaire(NewObject<TIntermediaireServiceCommunication>(
        RefPtr<IInterlocuteur>(this), FConnecteurService, ACanal, ANomCanal));
    DeclarerRoutes(intermediaire.get());
    return;
  } catch (const std::exception& e) {
    erreur = MessageExceptionCanal(e);
  } catch (...) {
    erreur = LoadResString(SErreurInterneIntermediaireCanal);
  }
  try {
    // Works from the handle alone, because the failure may have come before the intermediary
    // existed.
    FConnecteurService->FermerCanal(ACanal, erreur);
  } catch (...) {
    // Nothing more can be done for this channel.
  }
}

void TInterlocuteurServiceCommunication::TraiterTrace(const String& ATrace) {
  GetAbonnes()->Diffuseur<IAbonneInterlocuteur>()->SurTrace(ATrace);
}

void TInterlocuteurServiceCommunication::TraiterErreur(HANDLE ACanal, const String& AErreur) {
  if (ACanal != INVALID_HANDLE_VALUE) return;  // a channel's error is its hop's
  GetAbonnes()->Diffuseur<IAbonneInterlocuteur>()->SurErreur(RefPtr<IInterlocuteur>(this), AErreur);
}

bool TInterlocuteurServiceCommunication::TrouverInterlocuteurCanal(const GUID& AIdDefaut,
                                                                   const TypeInfoItineraire& AItineraire, GUID& AId) {
  // A crossing is two hop steps in a row: the sender's, then the receiver's.
  const size_t n = AItineraire.size();
  // The index runs from n - 1 down to 1, so i - 1 is always valid. An itinerary of zero or one
  // step skips the loop and gives false.
  for (size_t i = n; i-- > 1;) {
    if (AItineraire[i].EstInterlocuteur) continue;
    if (AItineraire[i - 1].EstInterlocuteur) return false;
    // The crossing ends the itinerary, so no step behind it names the interlocutor and the
    // caller's default is used.
    if (i == n - 1) {
      AId = AIdDefaut;
      return true;
    }
    if (!AItineraire[i + 1].EstInterlocuteur) return false;
    AId = AItineraire[i + 1].IDInterlocuteur;
    return true;
  }
  return false;
}

void TInterlocuteurServiceCommunication::AffecterChiffrementCanal(IInterlocuteur* AInterlocuteur,
                                                                  const TBytes& ADonnees) {
  AffecterChiffrementCanalVers(AInterlocuteur, AInterlocuteur->GetIdCible(), ADonnees);
}

// The key is not set on an intermediary directly: it leaves as a notification that names the
// interlocutor found at the crossing towards AIdPair. Without a crossing, nothing is sent and the
// call throws.
void TInterlocuteurServiceCommunication::AffecterChiffrementCanalVers(IInterlocuteur* AInterlocuteur,
                                                                      const GUID& AIdPair, const TBytes& ADonnees) {
  GUID idInterlocuteurCanal;
  if (!TrouverInterlocuteurCanal(AInterlocuteur->GetIdentifiant(), AInterlocuteur->GetItineraire(AIdPair),
                                 idInterlocuteurCanal))
    throw Exception(SCanalAChiffrerNonIdentifie);
  AInterlocuteur->EnvoyerNotification(AInterlocuteur->GetIdentifiant(), AIdPair, idInterlocuteurCanal, ADonnees);
}

void TInterlocuteurServiceCommunication::ReinitialiserChiffrementCanal(IInterlocuteur* AInterlocuteur) {
  // Empty data stands for no key, which AffecterChiffrement reads as removing the channel's
  // cipher.
  AffecterChiffrementCanal(AInterlocuteur, TBytes());
}

void TInterlocuteurServiceCommunication::RetablirChiffrementCanalParDefaut(IInterlocuteur* AInterlocuteur) {
  // Sends the default key as an explicit key, so the channel keeps a cipher, unlike after
  // ReinitialiserChiffrementCanal.
  AffecterChiffrementCanal(AInterlocuteur, CleCanalParDefaut());
}

// ---------------------------------------------------------------------------
// TAbonneServiceCommunicationPourInterlocuteur

RefPtr<TInterlocuteurServiceCommunication> TAbonneServiceCommunicationPourInterlocuteur::Proprietaire() const {
  // There is no handle to compare here: a channel being opened has no intermediary yet, and a
  // trace names no channel. An emptied reference gives null, and the callers then drop the event.
  return RefPtr<TInterlocuteurServiceCommunication>(FReference ? FReference->Get() : nullptr);
}

void TAbonneServiceCommunicationPourInterlocuteur::TraiterOuvertureCanal(HANDLE ACanal, const String& ANomCanal) {
  if (RefPtr<TInterlocuteurServiceCommunication> i = Proprietaire()) i->TraiterOuvertureCanal(ACanal, ANomCanal);
}

void TAbonneServiceCommunicationPourInterlocuteur::TraiterTrace(const String& ATrace) {
  if (RefPtr<TInterlocuteurServiceCommunication> i = Proprietaire()) i->TraiterTrace(ATrace);
}

void TAbonneServiceCommunicationPourInterlocuteur::TraiterErreur(HANDLE ACanal, const String& AErreur) {
  if (RefPtr<TInterlocuteurServiceCommunication> i = Proprietaire()) i->TraiterErreur(ACanal, AErreur);
}
