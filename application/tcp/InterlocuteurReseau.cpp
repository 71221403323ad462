/*
 * Carries an interlocutor's messages over the connections of a TCP facade, with one hop per
 * connection ident. An assigned ident makes the network interlocutor create a hop and declare
 * routes through it; outgoing messages and requests then meet in Envoyer, which enciphers them and
 * hands them to the connector. Incoming orders come through the fan-out to the hop's delegate,
 * then to the hop, which deciphers them for its interlocutor. A non-zero FIdentConnexion means
 * attached; Detacher zeroes it first and runs once. Sends, closings and deliveries can detach the
 * hop while they run, hence the local references and repeated Attache tests.
 */
#include "application/tcp/InterlocuteurReseau.h"

#include "communication/interlocutors/MessagesInterlocuteur.h"
#include "communication/security/ChiffreurCanal.h"
#include "communication/security/ChiffreurSymetriqueCng.h"
#include "communication/security/ExceptionChiffrement.h"
#include "foundation/containers/OctetsDuThread.h"
#include "platform/loop/Application.h"

// ---------------------------------------------------------------------------
// TConnecteurReseau

TConnecteurReseau::TConnecteurReseau(RefPtr<ICommuniquantReseau> ACommuniquant,
                                     RefPtr<IFabriqueInvocateursInterlocuteurs> AFabriqueInvocateurs)
    : TAvecInterfaces(true),
      FCommuniquant(std::move(ACommuniquant)),
      FFabriqueInvocateurs(std::move(AFabriqueInvocateurs)) {}

void TConnecteurReseau::EnvoyerMessage(int32_t AIdentConnexion, const GUID& AIdSource, const GUID& AIdCible,
                                       int32_t AIdEchange, int32_t AAutorisations, std::span<const uint8_t> ADonnees) {
  if (FCommuniquant->EstActif()) {
    FCommuniquant->EnvoyerMessageReseau(AIdentConnexion, AIdSource, AIdCible, AIdEchange, AAutorisations, ADonnees);
    // The send itself may bring the facade down, so its state is read again. From here the error
    // is raised whatever the flags, whereas a notification or callback that finds the facade
    // already inactive is dropped quietly.
    if (!FCommuniquant->EstActif()) throw EAbort(LoadResString(SEnvoiSurConnexionClose));
    return;
  }
  // Client/server notifications and callbacks have no one waiting for them.
  if (AAutorisations & (FLAG_NOTIFICATION_CS | FLAG_CALLBACK)) return;
  throw EAbort(LoadResString(SEnvoiSurConnexionClose));
}

// ---------------------------------------------------------------------------
// TDelegueIntermediaireReseau

void TDelegueIntermediaireReseau::TraiterOrdreReseau(TOrdreReseauPourIntermediaires& AOrdre) {
  // Held for the call: the hop's own handling may let it go.
  RefPtr<TIntermediaireReseau> intermediaire(FReference ? FReference->Get() : nullptr);
  if (intermediaire) intermediaire->TraiterOrdreReseau(AOrdre);
}

void TDelegueIntermediaireReseau::TesterIdentAttribue(TTestIdentAttribue& ATest) {
  TIntermediaireReseau* intermediaire = FReference ? FReference->Get() : nullptr;
  // Sets the answer to true but never back to false: the same test object passes through the
  // delegates in turn, and one match must survive the others' silence.
  if (intermediaire && intermediaire->IdentConnexion() == ATest.IdentConnexion) ATest.Attribue = true;
}

// ---------------------------------------------------------------------------
// TIntermediaireReseau

TIntermediaireReseau::TIntermediaireReseau(RefPtr<IInterlocuteur> AInterlocuteur,
                                           RefPtr<IConnecteurReseau> AConnecteur, int32_t AIdentConnexion,
                                           String ADescription)
    : TAvecInterfaces(false),
      FInterlocuteur(std::move(AInterlocuteur)),
      FConnecteur(std::move(AConnecteur)),
      FIdentConnexion(AIdentConnexion),
      FDescription(std::move(ADescription)) {
  // Available from construction, so set-up messages can travel before AffecterChiffrement has
  // supplied a channel key.
  FChiffreurMiseEnPlace = CreerChiffreurCanalParDefaut();
  FCngMiseEnPlace = dynamic_cast<TChiffreurSymetriqueCng*>(FChiffreurMiseEnPlace.get());
  // The fan-out is given the delegate, which finds the hop through this reference. Detacher sets
  // it to null, so a delegate that outlives the hop finds nothing instead of a freed object.
  FReference = New<TReferenceIndirecte<TIntermediaireReseau>>(this);
  FDelegue = New<TDelegueIntermediaireReseau>(FReference);
  FEvenements = FConnecteur->GetGestionnaireEvenements();
  AbonnerEvenement(*FEvenements, static_cast<IIntermediaireReseau*>(FDelegue.get()),
                   &IIntermediaireReseau::TraiterOrdreReseau);
  AbonnerEvenement(*FEvenements, static_cast<IIntermediaireReseau*>(FDelegue.get()),
                   &IIntermediaireReseau::TesterIdentAttribue);
  // This subscription is the hop's own, not the delegate's, so Detacher has to withdraw it
  // separately; the flag below records that it was made.
  AbonnerEvenement(*FEvenements, this, &TIntermediaireReseau::SurDeconnexionServeur);
  FAbonneDeconnexion = true;
}

TIntermediaireReseau::~TIntermediaireReseau() {
  if (FReference) FReference->Set(nullptr);
}

void TIntermediaireReseau::AvantDestruction() {
  Herite::AvantDestruction();
  // A hop that was already detached has no connection left to close and no routes to withdraw.
  if (!Attache()) return;
  try {
    TypeInformationsFermetureCanal informations;
    informations.Include(IFC_SurDestructionConnecteur);
    FConnecteur->FermerConnexion(FIdentConnexion, informations, String());
  } catch (...) {
    // The detachment below still withdraws the routes.
  }
  Detacher();
}

void TIntermediaireReseau::Detacher() {
  if (FIdentConnexion == 0) return;
  // Zeroed before anything else: a nested call, for instance from a disconnection event, returns
  // at the test above, and route withdrawals sent back through this hop are dropped by
  // TraiterMessage.
  FIdentConnexion = 0;
  // Held until the end: the last reference may go with the routes.
  RefPtr<TIntermediaireReseau> garde(EstEnDestruction() ? nullptr : this);
  if (FDelegue && FEvenements) {
    DesabonnerEvenement(*FEvenements, static_cast<IIntermediaireReseau*>(FDelegue.get()),
                        &IIntermediaireReseau::TraiterOrdreReseau);
    DesabonnerEvenement(*FEvenements, static_cast<IIntermediaireReseau*>(FDelegue.get()),
                        &IIntermediaireReseau::TesterIdentAttribue);
  }
  if (FReference) FReference->Set(nullptr);
  FDelegue = nullptr;
  if (FAbonneDeconnexion && FEvenements) DesabonnerEvenement(*FEvenements, this, &TIntermediaireReseau::SurDeconnexionServeur);
  FAbonneDeconnexion = false;
  // Released only after the unsubscriptions, because FEvenements is a plain pointer obtained from
  // this connector; both are cleared together.
  FConnecteur = nullptr;
  FEvenements = nullptr;
  // Taken out of the member first, so that the hop no longer holds its interlocutor while the
  // local reference keeps it alive for the withdrawal.
  if (RefPtr<IInterlocuteur> interlocuteur = std::move(FInterlocuteur)) {
    try {
      const TypeInfoInterlocuteursConnectes routes = interlocuteur->ListerRoutes(nullptr, false);
      interlocuteur->RetirerRoutes(routes, this);
    } catch (...) {
      // A detachment always completes.
    }
  }
  if (!EstEnDestruction()) {
    // Freed at its last release from now on; the guard's may be that one,
    // so nothing of the hop is touched after it.
    LibererDesQuePossible();
    garde = nullptr;
  }
}

void TIntermediaireReseau::AffecterChiffrement(const TBytes& ADonnees) {
  // Empty data clears the channel key; Envoyer then refuses whatever is not a set-up message. The
  // typed pointer below must be renewed with it, as it points into the cipher just replaced.
  FChiffreurCanal = ADonnees.empty() ? nullptr : CreerChiffreurCanal(ADonnees);
  FCngCanal = dynamic_cast<TChiffreurSymetriqueCng*>(FChiffreurCanal.get());
}

void TIntermediaireReseau::TraiterGuid() {
  if (!Attache()) return;
  TypeInformationsFermetureCanal informations;
  informations.Include(IFC_SurDemandeFermeture);
  // Only asks for the closing. The hop is detached when the disconnection event reaches
  // SurDeconnexionServeur.
  FConnecteur->FermerConnexion(FIdentConnexion, informations, String());
}

void TIntermediaireReseau::TraiterMessage(IIntermediaire*, const GUID& AIdSource, const GUID& AIdCible,
                                          int32_t AIdEchange, int32_t AAutorisations, const TBytes& ADonnees) {
  if (!Attache()) {
    // A withdrawal has no purpose on a detached hop, whose routes go with the detachment; other
    // messages must fail so that their sender learns of it.
    if (AAutorisations & FLAG_RETRAIT_ROUTES) return;
    throw Exception(SCanalServiceCommunicationFerme);
  }
  // Before the channel key is set, these notifications are dropped here; further on, Envoyer would
  // raise the missing key error for them.
  if (!FChiffreurCanal && (AAutorisations & FLAG_NOTIFICATION_CS) &&
      (AAutorisations & (FLAG_NOTIFICATION_INTERMEDIAIRE | FLAG_SANS_JETON_CONNEXION)))
    return;
  if (AAutorisations & FLAG_BOUCLE_RETOUR) {
    // Behind what has already arrived: the pending messages first.
    if (TApplication* application = Application()) {
      TMsg msg;
      while (application->ProcessMessage(msg)) {
      }
    }
    // Read after the pending messages, since one of them may have detached the hop, in which case
    // the message is dropped. Source and target are swapped and the loop flag removed: a message
    // from A to B is delivered locally as one from B to A, without being enciphered or sent.
    RefPtr<IInterlocuteur> interlocuteur = FInterlocuteur;
    if (interlocuteur)
      interlocuteur->TraiterMessage(this, AIdCible, AIdSource, AIdEchange, AAutorisations & ~FLAG_BOUCLE_RETOUR,
                                    ADonnees);
    return;
  }
  const std::span<const uint8_t> clair[1] = {ADonnees};
  Envoyer(AIdSource, AIdCible, AIdEchange, AAutorisations, clair);
}

void TIntermediaireReseau::TraiterRequete(IIntermediaire*, const GUID& AIdSource, const GUID& AIdCible,
                                          int32_t AIdEchange, int32_t AAutorisations, const GUID& AGuidService,
                                          int32_t AIndiceMethode, std::span<const uint8_t> AParametres,
                                          std::span<const uint8_t> ADonneesAnnexes) {
  if (!Attache()) throw Exception(SCanalServiceCommunicationFerme);
  // Both sizes go into the header so that the receiver can tell where the parameters end and the
  // annexed data begin. The three pieces are passed separately, which spares joining them when the
  // cipher accepts pieces.
  const auto entete = EnteteRequete(AGuidService, AIndiceMethode, AParametres.size(), ADonneesAnnexes.size());
  const std::span<const uint8_t> clair[3] = {entete, AParametres, ADonneesAnnexes};
  Envoyer(AIdSource, AIdCible, AIdEchange, AAutorisations, clair);
}

void TIntermediaireReseau::Envoyer(const GUID& AIdSource, const GUID& AIdCible, int32_t AIdEchange,
                                   int32_t AAutorisations, std::span<const std::span<const uint8_t>> AClair) {
  const bool miseEnPlace = (AAutorisations & FLAG_MISE_EN_PLACE) != 0;
  IChiffreur* chiffreur = miseEnPlace ? FChiffreurMiseEnPlace.get() : FChiffreurCanal.get();
  // Raised before any byte leaves. The set-up flag alone selects the cipher, so a set-up message
  // never uses the channel key even when there is one.
  if (!chiffreur) throw Exception(SCleChiffrementCanalNonDefinie);
  // Both buffers are declared outside the branches because the span only points into one of them
  // and is still read by the send.
  std::unique_ptr<uint8_t[]> tampon;
  TBytes chiffre;
  std::span<const uint8_t> envoye;
  if (TChiffreurSymetriqueCng* cng = miseEnPlace ? FCngMiseEnPlace : FCngCanal) {
    // The pieces enciphered from where they lie into a buffer the cipher
    // fills whole (not zero-filled first).
    size_t total = 0;
    for (const std::span<const uint8_t> m : AClair) total += m.size();
    tampon.reset(new uint8_t[cng->TailleChiffree(total)]);
    // The span takes the length returned by the cipher, not the size reserved for the buffer.
    envoye = std::span<const uint8_t>(tampon.get(), cng->ChiffrerMorceaux(AClair, tampon.get()));
  } else {
    // Other ciphers take a single block, so the pieces are first joined in their order.
    TBytes ensemble;
    for (const std::span<const uint8_t> m : AClair) ensemble.insert(ensemble.end(), m.begin(), m.end());
    chiffre = chiffreur->Chiffrer(ensemble);
    envoye = chiffre;
  }
  // Held for the send: a peer already gone closes the connection within it,
  // and the detachment frees a hop that nothing holds yet (its first routes
  // are declared before any order reached it).
  RefPtr<TIntermediaireReseau> garde(EstEnDestruction() ? nullptr : this);
  // A detachment during the send clears the member, so the connector is called through a local
  // reference.
  RefPtr<IConnecteurReseau> connecteur = FConnecteur;
  connecteur->EnvoyerMessage(FIdentConnexion, AIdSource, AIdCible, AIdEchange, AAutorisations, envoye);
  // The send can return normally although the hop was detached within it; the caller is then told
  // that the channel is closed. A route withdrawal is excused, since the detachment withdraws the
  // routes itself.
  if (!Attache() && !(AAutorisations & FLAG_RETRAIT_ROUTES)) throw Exception(SCanalServiceCommunicationFerme);
}

namespace {

// The vector a large request's parameters are deciphered into.
struct TParametresDechiffres {};

}  // namespace

void TIntermediaireReseau::TraiterOrdreReseau(TOrdreReseauPourIntermediaires& AOrdre) {
  // Every hop's delegate may see the order. The second test matters for ident 0, which would
  // otherwise match a detached hop.
  if (AOrdre.IdentConnexion != FIdentConnexion || !Attache()) return;
  LibererDesQuePossible();
  // Marked before the work starts: a failure further down is settled here by closing the
  // connection, so the order still counts as taken.
  AOrdre.Traite = true;
  try {
    TBytes clair;
    const bool miseEnPlace = (AOrdre.Autorisations & FLAG_MISE_EN_PLACE) != 0;
    IChiffreur* chiffreur = miseEnPlace ? FChiffreurMiseEnPlace.get() : FChiffreurCanal.get();
    // A large request (as the interlocutor reads the flags: routing
    // information first) is deciphered in its parts, its parameters straight
    // into a buffer of their own, instead of being cut out of the whole clear
    // text; a small one is cut at less cost than a second pass of the cipher.
    constexpr int32_t kAvantRequete = FLAG_DECLARATION_ROUTES | FLAG_RETRAIT_ROUTES | FLAG_SONDE_ROUTE;
    // Compared with the enciphered size: 16383 bytes take the ordinary path, 16384 the split one.
    constexpr size_t kRequeteScindee = 16 * 1024;
    TChiffreurSymetriqueCng* cng = miseEnPlace ? FCngMiseEnPlace : FCngCanal;
    RefPtr<IInterlocuteurRequetes> parParties;
    if (cng && (AOrdre.Autorisations & FLAG_REQUETE) && !(AOrdre.Autorisations & kAvantRequete) &&
        AOrdre.Donnees.size() >= kRequeteScindee)
      parParties = QueryRef<IInterlocuteurRequetes>(FInterlocuteur);
    // Null also when the interlocutor does not offer the request interface; the order then goes
    // through the ordinary path below.
    if (parParties) {
      uint8_t entete[kTailleEnTeteRequete];
      // Must live until TraiterRequete returns, because the parameters passed to it lie in this
      // buffer.
      TOctetsDuThread<TParametresDechiffres> garde;
      TBytes& parametres = *garde;
      if (!cng->TryDechiffrerScinde(AOrdre.Donnees.data(), AOrdre.Donnees.size(), entete, sizeof entete, parametres))
        LeverEchecOperationChiffrement();
      GUID service;
      int32_t methode = 0;
      const size_t p = LireEnteteRequete(entete, kTailleEnTeteRequete + parametres.size(), service, methode);
      // After the header, the buffer holds parameters and annexed data end to end, and p is where
      // the former stop. With 100 bytes of parameters and 20 annexed, p is 100: the last 20 are
      // copied out before the resize cuts them off.
      const TBytes annexes(parametres.begin() + static_cast<ptrdiff_t>(p), parametres.end());
      parametres.resize(p);
      parParties->TraiterRequete(this, AOrdre.IdSource, AOrdre.IdCible, AOrdre.IdEchange, AOrdre.Autorisations,
                                 service, methode, parametres, annexes);
      return;
    }
    if (chiffreur) {
      // Deciphered straight from the received frame, in one pass.
      clair = chiffreur->DechiffrerTampon(AOrdre.Donnees.data(), static_cast<int32_t>(AOrdre.Donnees.size()));
    } else if (!(AOrdre.Autorisations & FLAG_NOTIFICATION_CS)) {
      // Without a cipher only a client/server notification goes on, and with empty data: the
      // received bytes are not passed to the interlocutor.
      throw Exception(SCleChiffrementCanalNonDefinie);
    }
    RefPtr<IInterlocuteur> interlocuteur = FInterlocuteur;
    if (interlocuteur)
      interlocuteur->TraiterMessage(this, AOrdre.IdSource, AOrdre.IdCible, AOrdre.IdEchange, AOrdre.Autorisations,
                                    clair);
  } catch (const std::exception& e) {
    // The handling may have detached the hop before failing; there is then no connection left to
    // close.
    if (!Attache()) return;
    TypeInformationsFermetureCanal informations;
    // The two routing failures are named in the closing information. Other failures, such as a
    // deciphering error, leave it empty and are described by the message alone.
    if (dynamic_cast<const EExceptionMauvaisFormatInfoRoutage*>(&e))
      informations.Include(IFC_ErreurFormatRoutes);
    else if (dynamic_cast<const ERoutageImpossible*>(&e))
      informations.Include(IFC_RoutageImpossible);
    const auto* exception = dynamic_cast<const Exception*>(&e);
    const String message = exception ? exception->Message() : FromUtf8(e.what());
    RefPtr<IConnecteurReseau> connecteur = FConnecteur;
    try {
      connecteur->FermerConnexion(FIdentConnexion, informations, message);
    } catch (...) {
    }
    // If the closing has already detached the hop through the disconnection event, this call
    // returns at once; otherwise it finishes the work.
    Detacher();
  }
}

void TIntermediaireReseau::SurDeconnexionServeur(TEvenementDeconnexionServeur& AEvenement) {
  // Matched by name, not by ident: the description is the InfoConnexion received when the ident
  // was assigned, and must equal the channel name given by this event.
  if (AEvenement.NomCanal == FDescription) Detacher();
}

// ---------------------------------------------------------------------------
// TInterlocuteurReseau

TInterlocuteurReseau::TInterlocuteurReseau(int32_t AFonctions, RefPtr<IConnecteurReseau> AConnecteur,
                                           std::shared_ptr<TDomDocument> AInfoProtection, bool AIsolation,
                                           const GUID& AIdIsolation)
    : TInterlocuteur(AFonctions, RefPtr<IInterface>(AConnecteur.get()), std::move(AInfoProtection), AIsolation,
                     AIdIsolation),
      FConnecteurReseau(std::move(AConnecteur)) {
  FEvenements = FConnecteurReseau->GetGestionnaireEvenements();
  AbonnerEvenement(*FEvenements, this, &TInterlocuteurReseau::SurIdentAttribue);
}

TInterlocuteurReseau::~TInterlocuteurReseau() { Desabonner(); }

void TInterlocuteurReseau::Desabonner() {
  if (FEvenements) DesabonnerEvenement(*FEvenements, this, &TInterlocuteurReseau::SurIdentAttribue);
  // Cleared so that a second call, such as the destructor's after an explicit one, does nothing.
  FEvenements = nullptr;
}

void TInterlocuteurReseau::SurIdentAttribue(TEvenementIdentConnexionAttribueEtPropage& AEvenement) {
  // Asks the existing hops whether one already serves this ident. If ident 5 is announced again
  // while its hop is attached, that hop's delegate answers true and no second hop is created.
  TTestIdentAttribue test{AEvenement.IdentConnexion, false};
  DiffuserEvenement(*FEvenements, test);
  if (test.Attribue) return;
  try {
    // Lives without references until its first order or its detachment.
    auto* intermediaire = NewObject<TIntermediaireReseau>(RefPtr<IInterlocuteur>(this), FConnecteurReseau,
                                                          AEvenement.IdentConnexion, AEvenement.InfoConnexion);
    DeclarerRoutes(intermediaire);
  } catch (const Exception& e) {
    // If the hop cannot be created or its routes declared, the connection is closed with the
    // error's text, as it would otherwise stay open without usable routes.
    FConnecteurReseau->FermerConnexion(AEvenement.IdentConnexion, TypeInformationsFermetureCanal(), e.Message());
  }
}

void TInterlocuteurReseau::AffecterChiffrementCanal(IInterlocuteur* AInterlocuteur, const TBytes& ADonnees) {
  TInterlocuteurServiceCommunication::AffecterChiffrementCanal(AInterlocuteur, ADonnees);
}
