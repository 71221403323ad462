// Invokers over an interlocutor: the way a remote-service proxy's call leaves
// the process.
//  - the service invoker sends a request to one target interlocutor and,
//    unless the call is one-way, waits in the caller's thread (IAttente: a
//    nested loop in the main thread) until the response arrives, then answers
//    the response bytes or raises the remote exception;
//  - the callback invoker sends one-way requests to the interlocutor that
//    registered a callback, and tells it when the callback is released;
//  - the notification invoker sends a one-way request to every connected
//    interlocutor that accepts it.
// A call that a maximum-wait manager would refuse (an interruption is in
// progress) is refused before its request leaves, so the server never runs a
// call its caller was told failed. No lock: the interlocutor's thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "communication/interlocutors/AbonneInterlocuteurSansEffet.h"
#include "communication/interlocutors/GestionAttenteMaxInterlocuteur.h"
#include "communication/remote/GestionnaireReponsesServicesInvocables.h"
#include "communication/interlocutors/I_AbonneInterlocuteur.h"
#include "communication/interlocutors/I_Interlocuteur.h"
#include "communication/remote/I_InvocateurService.h"
#include "foundation/system/I_Attente.h"

NV_RESOURCESTRING(SAttenteInterrompue, u"L'attente a été interrompue avant d'obtenir une réponse.");
NV_RESOURCESTRING(SCanalCommunicationFerme, u"Le canal de communication a été fermé.");

// The synchronous waiter's own operation.
struct IAbonneReponseServiceInvocableSynchrone : IAbonneReponseServiceInvocable {
  NV_IID("{909BE5E6-03B4-4C0C-BE28-87D1EF647399}", IAbonneReponseServiceInvocable);
  // Waits on `attente` (checking every `periode` ms, 0: on wake-ups only), then
  // raises the held exception, or EAbort when the wait was abandoned, or
  // answers the response bytes.
  virtual void AttendreReponse(TBytes& resultat, IAttente* attente, int64_t periode) = 0;
};

// The waiter of one synchronous call.
class TAbonneReponseServiceInvocableSynchrone
    : public TAvecInterfaces<TObjetInterfacable, IAbonneReponseServiceInvocableSynchrone, IConditionFinDAttente> {
  NV_CLASSE(TAbonneReponseServiceInvocableSynchrone, TObjetInterfacable);

 public:
  explicit TAbonneReponseServiceInvocableSynchrone(bool interruptible)
      : TAvecInterfaces(true), FInterruptible(interruptible) {}

  void RecevoirReponse(int32_t indiceMethode, IContexteSerialisation* contexte, const TBytes& octets,
                       int32_t options) override;
  void RecevoirException(std::unique_ptr<Exception> exception) override;
  void Terminer(bool enErreur, const String& message) override;
  void AttendreReponse(TBytes& resultat, IAttente* attente, int64_t periode) override;
  bool EstRemplie(bool terminaison, bool avantSommeil) override;

  bool Termine() const { return FTermine; }

 private:
  bool FInterruptible;
  bool FInterrompu = false;
  bool FTermine = false;
  TBytes FReponse;
  std::unique_ptr<Exception> FException;
};

class TInvocateurInterlocuteur : public TAvecInterfaces<TObjetInterfacable, IInvocateurService> {
  NV_CLASSE(TInvocateurInterlocuteur, TObjetInterfacable);

 public:
  TInvocateurInterlocuteur(RefPtr<IInterlocuteur> interlocuteur, int32_t valeurFabrique, int32_t genre)
      : TAvecInterfaces(true),
        FInterlocuteur(std::move(interlocuteur)),
        FValeurFabrique(valeurFabrique),
        FGenre(genre) {}

  int32_t GetValeurFabrique() override { return FValeurFabrique; }
  int32_t GetGenreInvocateur() override { return FGenre; }
  RefPtr<IContexteSerialisation> GetContexteSerialisation() override;
  const RefPtr<IInterlocuteur>& Interlocuteur() const { return FInterlocuteur; }

 protected:
  RefPtr<IInterlocuteur> FInterlocuteur;

 private:
  int32_t FValeurFabrique;
  int32_t FGenre;
};

class TInvocateurServiceInterlocuteur : public TInvocateurInterlocuteur {
  NV_CLASSE(TInvocateurServiceInterlocuteur, TInvocateurInterlocuteur);

 public:
  // `gestionAttenteMax` may be empty.
  TInvocateurServiceInterlocuteur(RefPtr<IInterlocuteur> interlocuteur, int32_t valeurFabrique, const GUID& cible,
                                  RefPtr<IAttente> attente, RefPtr<IGestionAttenteMaxInterlocuteur> gestionAttenteMax);

  void Invoquer(TBytes& resultat, const GUID& guidService, uint32_t indiceMethode, TBytes& parametres,
                int32_t flags, bool sensUnique) override;

 private:
  GUID FCible;
  RefPtr<IAttente> FAttente;
  RefPtr<IGestionAttenteMaxInterlocuteur> FGestionAttenteMax;
};

class TAbonneInterlocuteurPourCallback;

class TInvocateurCallbackInterlocuteur : public TInvocateurInterlocuteur {
  NV_CLASSE(TInvocateurCallbackInterlocuteur, TInvocateurInterlocuteur);

 public:
  TInvocateurCallbackInterlocuteur(RefPtr<IInterlocuteur> interlocuteur, int32_t valeurFabrique, const GUID& cible,
                                   int32_t idCallback, int32_t flags);
  // Subscribes the invoker's watcher at the head of the interlocutor's subscribers.
  void ApresConstruction() override;
  // Unsubscribes the watcher and, unless the target is gone, tells it the
  // callback is released (method index $FFFFFFFF).
  ~TInvocateurCallbackInterlocuteur() override;

  void Invoquer(TBytes& resultat, const GUID& guidService, uint32_t indiceMethode, TBytes& parametres,
                int32_t flags, bool sensUnique) override;

  bool CibleDisparue() const { return FCibleDisparue; }

 private:
  friend class TAbonneInterlocuteurPourCallback;
  GUID FCible;
  int32_t FIdCallback;
  int32_t FFlags;
  bool FCibleDisparue = false;
  RefPtr<IAbonneInterlocuteur> FAbonne;
};

// The callback invoker's watcher: notes when the target's identifier goes.
class TAbonneInterlocuteurPourCallback : public TAbonneInterlocuteurSansEffet {
  NV_CLASSE(TAbonneInterlocuteurPourCallback, TAbonneInterlocuteurSansEffet);

 public:
  // Refers to the invoker without holding it; the invoker unsubscribes it first.
  explicit TAbonneInterlocuteurPourCallback(TInvocateurCallbackInterlocuteur* invocateur)
      : FInvocateur(invocateur) {}

  void SurSuppressionIdentifiantImage(const GUID& identifiant) override;

 private:
  TInvocateurCallbackInterlocuteur* FInvocateur;
};

class TInvocateurNotificationInterlocuteur : public TInvocateurInterlocuteur {
  NV_CLASSE(TInvocateurNotificationInterlocuteur, TInvocateurInterlocuteur);

 public:
  TInvocateurNotificationInterlocuteur(RefPtr<IInterlocuteur> interlocuteur, int32_t valeurFabrique)
      : TInvocateurInterlocuteur(std::move(interlocuteur), valeurFabrique, 1) {}

  void Invoquer(TBytes& resultat, const GUID& guidService, uint32_t indiceMethode, TBytes& parametres,
                int32_t flags, bool sensUnique) override;
};

// A notification invoker (kind 1, no target).
RefPtr<IInvocateurService> CreerInvocateurNotificationInterlocuteur(RefPtr<IInterlocuteur> interlocuteur,
                                                                    int32_t valeur);

struct IFabriqueInvocateursInterlocuteurs : IInterface {
  NV_IID("{D1558057-22F9-4E24-86F7-BAFECF3197DF}", IInterface);
  // A callback id other than 0 gives a callback invoker; 0 a service invoker
  // (the flags are then not used).
  virtual RefPtr<IInvocateurService> CreerInvocateur(IInterlocuteur* interlocuteur, const GUID& cible,
                                                     int32_t idCallback, int32_t flags) = 0;
};

class TFabriqueInvocateursInterlocuteurs
    : public TAvecInterfaces<TObjetInterfacable, IFabriqueInvocateursInterlocuteurs> {
  NV_CLASSE(TFabriqueInvocateursInterlocuteurs, TObjetInterfacable);

 public:
  TFabriqueInvocateursInterlocuteurs(int32_t valeur, RefPtr<IAttente> attente,
                                     RefPtr<IGestionAttenteMaxInterlocuteur> gestionAttenteMax)
      : TAvecInterfaces(true),
        FValeur(valeur),
        FAttente(std::move(attente)),
        FGestionAttenteMax(std::move(gestionAttenteMax)) {}

  RefPtr<IInvocateurService> CreerInvocateur(IInterlocuteur* interlocuteur, const GUID& cible, int32_t idCallback,
                                             int32_t flags) override;

 private:
  int32_t FValeur;
  RefPtr<IAttente> FAttente;
  RefPtr<IGestionAttenteMaxInterlocuteur> FGestionAttenteMax;
};
