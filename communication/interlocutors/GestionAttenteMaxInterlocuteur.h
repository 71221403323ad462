// Maximum waits of an interlocutor's synchronous calls: the manager follows
// the exchanges that wait for a response, has them checked periodically from
// the main loop while at least one is followed, and can interrupt them all;
// each interrupted waiter receives an EInterruptionAttenteReponse as its
// response.
//
// The periodic check runs from an idle service of the application framework,
// which sits above this library: the framework registers an
// IPlanificateurVerificationsAttente in the extension dictionary, and the
// manager asks it to run or stop its checks. Without one, nothing runs the
// checks on its own (a process without a main loop calls VerifierEchanges).
//
// Two ways of ending waits: `Interrompre` ends every followed exchange at
// once (an interruption of the whole busy period); `InterrompreEchange` ends
// one exchange alone (a call that overran its own limit) and leaves the others
// and new calls free. Each exchange is answered at most once either way.
//
// Synchronous calls of one thread nest: a call made while another waits (from
// the nested loop of its wait) must end before the one below can return. So
// interrupting an exchange, either way, first abandons, with the same message,
// every exchange of that thread that joined after it through another manager
// and still waits (a manager's own exchanges keep their own terms: each of a
// time-out's has its own deadline): a maximum wait or a user's interruption
// ends the wait even with a call above it, made by other screens, whose peer
// never answers and whose wait has no limit. Until an interrupted exchange has
// left, no exchange of its thread can join through another manager
// ("Interruption en cours.").
//
// The person's interruption (`InterrompreAttentesDuThread`, the wait form's
// "Interrompre") ends every wait of the thread, those below this manager's
// exchanges too: the call that waited below a nested one (another server's,
// through another manager, with a limit of its own or none) would otherwise
// keep the person waiting after they asked to stop, the screens they chose
// meanwhile blank until it returns.
//
// Guarantees: while an interruption of every exchange is in progress no
// exchange can join ("Interruption en cours."); that interruption ends when
// the list is empty again. No lock: one thread, that of the interlocutors.
#pragma once

#include <cstdint>
#include <vector>

#include "communication/interlocutors/I_Interlocuteur.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/ResString.h"

NV_RESOURCESTRING(SInterruptionEnCours, u"Interruption en cours.");

// One followed exchange.
struct IInfoEchangeInterlocuteur : IInterface {
  NV_IID("{B587C50D-9D46-4CF5-85AA-19390BD7B5AA}", IInterface);
  virtual RefPtr<IInterlocuteur> GetInterlocuteur() = 0;
  virtual int32_t GetIdEchange() = 0;
  virtual void Interrompre(const String& message) = 0;
};

struct IGestionAttenteMaxInterlocuteur : IInterface {
  NV_IID("{60D12B3A-2F24-4351-99B0-8F4A5354A189}", IInterface);
  // Raises "Interruption en cours." while an interruption is in progress.
  virtual void AjouterEchange(IInterlocuteur* interlocuteur, const GUID& source, const GUID& cible,
                              int32_t idEchange, int32_t flags) = 0;
  // The interlocutor is compared by reference.
  virtual void EnleverEchange(IInterlocuteur* interlocuteur, int32_t idEchange) = 0;
  // True while an interruption is in progress: a call started now would be
  // refused, so callers check before sending anything.
  virtual bool InterruptionEnCours() = 0;
};

class TGestionAttenteMaxInterlocuteur;

// Runs a manager's VerifierEchanges from the main loop while it is active
// (registered by the application framework).
struct IPlanificateurVerificationsAttente : IInterface {
  NV_IID("{3C1B5E0A-7D44-4F0B-9A2E-6B8D1F5C2A71}", IInterface);
  virtual void Inscrire(TGestionAttenteMaxInterlocuteur* gestion) = 0;
  virtual void Activer(TGestionAttenteMaxInterlocuteur* gestion, bool actif) = 0;
  virtual void Desinscrire(TGestionAttenteMaxInterlocuteur* gestion) = 0;
};

class TInfoEchangeInterlocuteur : public TAvecInterfaces<TObjetInterfacable, IInfoEchangeInterlocuteur> {
  NV_CLASSE(TInfoEchangeInterlocuteur, TObjetInterfacable);

 public:
  TInfoEchangeInterlocuteur(RefPtr<IInterlocuteur> interlocuteur, const GUID& source, const GUID& cible,
                            int32_t idEchange, int32_t flags);

  RefPtr<IInterlocuteur> GetInterlocuteur() override { return FInterlocuteur; }
  int32_t GetIdEchange() override { return FIdEchange; }
  // Answers the exchange with an EInterruptionAttenteReponse carrying `message`.
  void Interrompre(const String& message) override;

 private:
  RefPtr<IInterlocuteur> FInterlocuteur;
  GUID FSource, FCible;
  int32_t FIdEchange, FFlags;
};

class TGestionAttenteMaxInterlocuteur : public TAvecInterfaces<TObjetInterfacable, IGestionAttenteMaxInterlocuteur> {
  NV_CLASSE(TGestionAttenteMaxInterlocuteur, TObjetInterfacable);

 public:
  TGestionAttenteMaxInterlocuteur();
  ~TGestionAttenteMaxInterlocuteur() override;
  void ApresConstruction() override;

  void AjouterEchange(IInterlocuteur* interlocuteur, const GUID& source, const GUID& cible, int32_t idEchange,
                      int32_t flags) override;
  void EnleverEchange(IInterlocuteur* interlocuteur, int32_t idEchange) override;
  bool InterruptionEnCours() override { return FInterruptionEnCours; }

  // Interrupts every followed exchange (a snapshot of the list, in order);
  // ignored while an interruption is in progress.
  void Interrompre(const String& message);
  // Interrupts every followed exchange, as `Interrompre`, then every other
  // manager's exchange of this thread still waiting below them, innermost
  // first; ignored while an interruption is in progress.
  void InterrompreAttentesDuThread(const String& message);
  // Interrupts one followed exchange (the interlocutor compared by reference)
  // without refusing new ones; false when it is not followed or was already
  // interrupted.
  bool InterrompreEchange(IInterlocuteur* interlocuteur, int32_t idEchange, const String& message);

  size_t NombreEchanges() const { return FEchanges.size(); }
  bool ServiceActif() const { return FServiceActif; }

  // The periodic check, written by each kind of maximum wait.
  virtual void VerifierEchanges() = 0;

 protected:
  // The first exchange joined an empty list: the checks start.
  virtual void ActiverService();
  // The list became empty: the interruption ends and the checks stop.
  virtual void DesactiverService();

 private:
  struct TEchangeSuivi {
    RefPtr<IInfoEchangeInterlocuteur> Info;
    bool Interrompu = false;  // answered already: never twice
  };
  // Marks this exchange interrupted for its thread and abandons, innermost
  // first, the other managers' exchanges of the thread that joined after it
  // and still wait.
  void AbandonnerAuDessus(IInterlocuteur* interlocuteur, int32_t idEchange, const String& message);

  std::vector<TEchangeSuivi> FEchanges;
  RefPtr<IPlanificateurVerificationsAttente> FPlanificateur;
  bool FInterruptionEnCours = false;
  bool FServiceActif = false;
};
