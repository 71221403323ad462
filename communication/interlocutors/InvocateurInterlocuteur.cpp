/*
 * Turns a remote method call into requests sent through an interlocutor. For a call that awaits
 * its answer, a waiter is registered with the interlocutor's response manager and the number
 * obtained travels with the request. The response, exception or end of the exchange then lands in
 * the waiter's fields, which the wait loop tests through EstRemplie until AttendreReponse hands
 * the outcome to the caller. Callback and notification calls register no waiter and return an
 * empty result. The order matters: register, send, declare to the maximum-wait manager if there is
 * one, wait, then withdraw.
 */
#include "communication/interlocutors/InvocateurInterlocuteur.h"

#include "communication/remote/InvocateurMultiple.h"
#include "serialisation/formatters/ContexteSerialisation.h"

// ---------------------------------------------------------------------------
// Synchronous waiter

void TAbonneReponseServiceInvocableSynchrone::RecevoirReponse(int32_t, IContexteSerialisation*, const TBytes& octets,
                                                              int32_t) {
  // Storing the bytes does not end the wait: EstRemplie stays false until Terminer sets FTermine.
  FReponse = octets;
}

void TAbonneReponseServiceInvocableSynchrone::RecevoirException(std::unique_ptr<Exception> exception) {
  // Kept rather than raised here, so that it surfaces in the waiting caller's stack, from
  // AttendreReponse.
  FException = std::move(exception);
}

void TAbonneReponseServiceInvocableSynchrone::Terminer(bool enErreur, const String& message) {
  // The first end wins: a Terminer that comes after EstRemplie has abandoned the wait changes
  // nothing.
  if (FTermine) return;
  FTermine = true;
  // An exception already received takes precedence; the message becomes one only when there is
  // none.
  if (enErreur && !FException) FException = std::make_unique<Exception>(message);
}

bool TAbonneReponseServiceInvocableSynchrone::EstRemplie(bool terminaison, bool) {
  // A termination request ends an interruptible wait at once: EstRemplie(true, ...) sets both
  // flags and returns true, and AttendreReponse then raises EAbort. A non-interruptible waiter
  // ignores the request and keeps answering false until Terminer runs.
  if (terminaison && FInterruptible && !FTermine) {
    FInterrompu = true;
    FTermine = true;
  }
  return FTermine;
}

void TAbonneReponseServiceInvocableSynchrone::AttendreReponse(TBytes& resultat, IAttente* attente, int64_t periode) {
  attente->Attendre(static_cast<IConditionFinDAttente*>(this), periode);
  // Tested before FInterrompu, so an exception received just before an interruption reaches the
  // caller instead of EAbort.
  if (FException) {
    std::unique_ptr<Exception> exception = std::move(FException);
    exception->Raise();
  }
  if (FInterrompu) throw EAbort(SAttenteInterrompue);
  resultat = std::move(FReponse);
  FReponse.clear();
}

// ---------------------------------------------------------------------------
// Invokers

RefPtr<IContexteSerialisation> TInvocateurInterlocuteur::GetContexteSerialisation() {
  return FInterlocuteur->GetContexteSerialisationInterlocuteur();
}

TInvocateurServiceInterlocuteur::TInvocateurServiceInterlocuteur(
    RefPtr<IInterlocuteur> interlocuteur, int32_t valeurFabrique, const GUID& cible, RefPtr<IAttente> attente,
    RefPtr<IGestionAttenteMaxInterlocuteur> gestionAttenteMax)
    : TInvocateurInterlocuteur(std::move(interlocuteur), valeurFabrique, 0),
      FCible(cible),
      FAttente(std::move(attente)),
      FGestionAttenteMax(std::move(gestionAttenteMax)) {}

void TInvocateurServiceInterlocuteur::Invoquer(TBytes& resultat, const GUID& guidService, uint32_t indiceMethode,
                                               TBytes& parametres, int32_t flags, bool sensUnique) {
  // Refused before anything leaves: once sent, the server would run a call
  // whose caller had been told it failed.
  if (!sensUnique && FGestionAttenteMax && FGestionAttenteMax->InterruptionEnCours())
    throw Exception(SInterruptionEnCours);

  const GUID source = FInterlocuteur->GetIdentifiant();
  const TBytes annexes = FInterlocuteur->GetDonneesAnnexes(flags);
  // A one-way call carries exchange number 0 and registers no waiter; only a failure of the
  // sending itself can reach the caller.
  if (sensUnique) {
    FInterlocuteur->EnvoyerRequete(source, FCible, 0, flags, guidService, indiceMethode, parametres, annexes);
    resultat.clear();
    return;
  }

  RefPtr<TAbonneReponseServiceInvocableSynchrone> attenteReponse =
      New<TAbonneReponseServiceInvocableSynchrone>((flags & FLAG_ATTENTE_NON_INTERRUPTIBLE) == 0);
  RefPtr<IGestionnaireReponsesServicesInvocables> reponses = FInterlocuteur->GetGestionnaireReponses();
  // Registered before sending because the request must carry this number, and a response handled
  // during the send already finds its waiter.
  const int32_t idEchange = reponses->Enregistrer(attenteReponse.get());
  try {
    // The parameters are left as they are (a clear would not free them): the
    // caller may write its next request over them.
    FInterlocuteur->EnvoyerRequete(source, FCible, idEchange, flags, guidService, indiceMethode, parametres,
                                   annexes);
    // Inside the try, so a failure to declare the exchange also drops its waiter.
    if (FGestionAttenteMax) FGestionAttenteMax->AjouterEchange(FInterlocuteur.get(), source, FCible, idEchange, flags);
  } catch (...) {
    // Nobody will wait for this exchange: forget its waiter.
    reponses->Interrompre(idEchange, false, String());
    throw;
  }

  // Without a manager the period is 0 and the wait relies on wake-ups alone; with one, the
  // condition is also tested every 500 ms.
  if (!FGestionAttenteMax) {
    attenteReponse->AttendreReponse(resultat, FAttente.get(), 0);
    return;
  }
  try {
    attenteReponse->AttendreReponse(resultat, FAttente.get(), 500);
  } catch (...) {
    // Withdrawn on failure as well as on success, so the manager does not keep an exchange nobody
    // waits for.
    FGestionAttenteMax->EnleverEchange(FInterlocuteur.get(), idEchange);
    throw;
  }
  FGestionAttenteMax->EnleverEchange(FInterlocuteur.get(), idEchange);
}

TInvocateurCallbackInterlocuteur::TInvocateurCallbackInterlocuteur(RefPtr<IInterlocuteur> interlocuteur,
                                                                   int32_t valeurFabrique, const GUID& cible,
                                                                   int32_t idCallback, int32_t flags)
    : TInvocateurInterlocuteur(std::move(interlocuteur), valeurFabrique, 1),
      FCible(cible),
      FIdCallback(idCallback),
      FFlags(flags | FLAG_SANS_REPONSE | FLAG_ROUTAGE_SILENCIEUX) {}

void TInvocateurCallbackInterlocuteur::ApresConstruction() {
  TInvocateurInterlocuteur::ApresConstruction();
  FAbonne = New<TAbonneInterlocuteurPourCallback>(this);
  FInterlocuteur->GetAbonnes()->Abonner(RefPtr<IInterface>(FAbonne.get()), true);
}

TInvocateurCallbackInterlocuteur::~TInvocateurCallbackInterlocuteur() {
  try {
    // Unsubscribed first, since the watcher holds a plain pointer to this object. FAbonne is empty
    // if ApresConstruction did not get as far as creating it.
    if (FAbonne) FInterlocuteur->GetAbonnes()->Desabonner(RefPtr<IInterface>(FAbonne.get()));
    FAbonne = nullptr;
    // The release uses the same callback number as the calls, with an empty service and method
    // index -1, which is $FFFFFFFF once unsigned. The surrounding catch matters because an
    // exception leaving a destructor would end the process.
    if (!FCibleDisparue)
      FInterlocuteur->EnvoyerRequete(FInterlocuteur->GetIdentifiant(), FCible, FIdCallback, FFlags, GUID{},
                                     -1, TBytes(), FInterlocuteur->GetDonneesAnnexes(FFlags));
  } catch (...) {
    // The release of a callback is a courtesy to a peer that may be gone.
  }
}

void TInvocateurCallbackInterlocuteur::Invoquer(TBytes& resultat, const GUID& guidService, uint32_t indiceMethode,
                                                TBytes& parametres, int32_t flags, bool) {
  if (FCibleDisparue) throw Exception(SCanalCommunicationFerme);
  const int32_t tous = flags | FFlags;
  const TBytes annexes = FInterlocuteur->GetDonneesAnnexes(tous);
  // The callback number takes the place of the exchange number: for callback 7, each call goes out
  // with 7 there. The one-way argument is ignored, as no response is ever awaited.
  FInterlocuteur->EnvoyerRequete(FInterlocuteur->GetIdentifiant(), FCible, FIdCallback, tous, guidService,
                                 indiceMethode, parametres, annexes);
  resultat.clear();
}

void TAbonneInterlocuteurPourCallback::SurSuppressionIdentifiantImage(const GUID& identifiant) {
  // Nothing sets the flag back: from then on Invoquer raises and the destructor sends no release.
  if (FInvocateur && identifiant == FInvocateur->FCible) FInvocateur->FCibleDisparue = true;
}

void TInvocateurNotificationInterlocuteur::Invoquer(TBytes& resultat, const GUID& guidService,
                                                    uint32_t indiceMethode, TBytes& parametres, int32_t flags, bool) {
  resultat.clear();
  const int32_t tous = flags | FLAG_NOTIFICATION_CS | FLAG_ROUTAGE_SILENCIEUX;
  const TBytes annexes = FInterlocuteur->GetDonneesAnnexes(tous);
  const GUID source = FInterlocuteur->GetIdentifiant();
  try {
    // Each peer is asked about separately with the complete flags. An exception stops the loop, so
    // the peers after it receive nothing.
    for (const GUID& id : FInterlocuteur->GetIdentifiantsImage())
      if (FInterlocuteur->AutoriserEnvoiNotification(id, tous))
        FInterlocuteur->EnvoyerRequete(source, id, 0, tous, guidService, indiceMethode, parametres, annexes);
  } catch (...) {
    // The filter is cleared on both exits, otherwise the recipient chosen for this notification
    // would still apply to the next one.
    if (flags & FLAG_NOTIFICATION_CHOISIE) FInterlocuteur->SetIdFiltreNotifications(GUID{});
    throw;
  }
  if (flags & FLAG_NOTIFICATION_CHOISIE) FInterlocuteur->SetIdFiltreNotifications(GUID{});
}

RefPtr<IInvocateurService> CreerInvocateurNotificationInterlocuteur(RefPtr<IInterlocuteur> interlocuteur,
                                                                    int32_t valeur) {
  return New<TInvocateurNotificationInterlocuteur>(std::move(interlocuteur), valeur);
}

RefPtr<IInvocateurService> TFabriqueInvocateursInterlocuteurs::CreerInvocateur(IInterlocuteur* interlocuteur,
                                                                               const GUID& cible, int32_t idCallback,
                                                                               int32_t flags) {
  // The callback invoker receives neither the wait object nor the manager, because it never waits.
  if (idCallback != 0)
    return New<TInvocateurCallbackInterlocuteur>(RefPtr<IInterlocuteur>(interlocuteur), FValeur, cible, idCallback,
                                                 flags);
  return New<TInvocateurServiceInterlocuteur>(RefPtr<IInterlocuteur>(interlocuteur), FValeur, cible, FAttente,
                                              FGestionAttenteMax);
}
