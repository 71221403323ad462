// The secondary thread that runs the channels of one communication service.
//
// The thread owns a channel sequencer and runs its completion loop. Events of
// the sequencer are queued for the service (which is woken once per batch and
// collects them with RecupererParamPourService); requests of the service are
// queued for the thread and announced by a packet on the completion port, so
// the loop runs them in its own thread. Both queues keep their order: every
// subscriber call reaches the service in the order it happened, and requests
// run in the order they were asked.
//
// The lock guards the two shared queues only, for a few pointer operations;
// it is never held while an event or a request runs, nor while waking the
// other side. Requests left when the loop has ended are cancelled by the
// owner with AnnulerParamDeService.
//
// A send needs no hand-off when nothing is ahead of it: while the loop runs,
// with no request queued or running and no write of the sequencer in flight,
// DemanderEnvoiDonnees writes a message of at most TailleMaxEnvoiDirect bytes
// (frame header included, gathered) on a pipe straight from the calling
// thread, if the descriptor takes it whole at once, and queues the
// TraiterEnvoiDonnees event itself. It holds the lock meanwhile (one
// non-blocking write): the thread cannot start a write of its own, nor queue
// an event that would pass this one, so messages leave in the order asked and
// events keep their order. Anything else (a queue not empty, a write pending,
// a descriptor full, an error to report, a socket) takes the thread's way.
// The owner's thread (the one that created this object, which collects the
// events) is not woken for the event of its own direct write: it is awake,
// and collects before it sleeps again (ParamPourServiceEnAttente tells it
// that something waits).
//
// The loop may also run in the owner's sleeps. When the owner's wake-up
// has a sleeping place (ILieuSommeilThread) and the owner sleeps there (or
// woke from it a moment ago), the thread, once it has nothing left to do,
// hands the loop over: the completion port's descriptor joins the owner's
// sleep, and the owner, woken by the kernel when a channel is ready, runs
// the completions itself; its events wake nobody (it collects them when its
// sleep ends). Meanwhile the thread waits aside. It takes the loop back
// when the owner stays away from its sleeps for DelaiAbsenceProprietaire ms
// (a long treatment, a wait of another kind), when a stop is asked, or
// when the loop ends or fails in the owner's hands (the failure is raised
// by the thread as its own), or when the loop waits for a moment rather than
// a completion (a replacement opening's delay: no descriptor tells it). One thread runs the loop at a time (the loop
// lock), and completions keep their order whoever runs them.
//
// Reference counts are not atomic: an object belongs to one thread at a
// time. What a request or an event carries changes hands with it, through
// the queue's lock, and the communication thread never counts a reference of
// the service's thread: a broadcast parameter is moved from the request to
// the sequencer, to the subscriber and into the event, never copied, so the
// thread releases nothing the service's thread may be counting at the same
// time.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>

#include "communication/channels/SequenceurCommunication.h"
#include "foundation/system/NVThread.h"
#include "foundation/objects/PileObjetsEmpilables.h"
#include "platform/system/Synchro.h"

NV_RESOURCESTRING(SCommunicationInterrompue, u"La communication a dû être interrompue.");

// Events for the service.
class TParamPourServiceCommunication : public TObjetEmpilable {
 public:
  virtual void InvoquerAbonne(IAbonneSequenceurCommunication* AAbonne) = 0;
};

class TParamTraiterFinInitialisation : public TParamPourServiceCommunication {
 public:
  void InvoquerAbonne(IAbonneSequenceurCommunication* AAbonne) override { AAbonne->TraiterFinInitialisation(); }
};

class TParamTraiterOuvertureCanal : public TParamPourServiceCommunication {
 public:
  TParamTraiterOuvertureCanal(HANDLE ACanal, String ANomCanal) : FCanal(ACanal), FNomCanal(std::move(ANomCanal)) {}
  void InvoquerAbonne(IAbonneSequenceurCommunication* AAbonne) override {
    AAbonne->TraiterOuvertureCanal(FCanal, FNomCanal);
  }
  HANDLE FCanal;
  String FNomCanal;
};

class TParamTraiterFermetureCanal : public TParamPourServiceCommunication {
 public:
  explicit TParamTraiterFermetureCanal(HANDLE ACanal) : FCanal(ACanal) {}
  void InvoquerAbonne(IAbonneSequenceurCommunication* AAbonne) override { AAbonne->TraiterFermetureCanal(FCanal); }
  HANDLE FCanal;
};

class TParamTraiterReceptionDonnees : public TParamPourServiceCommunication {
 public:
  TParamTraiterReceptionDonnees(HANDLE ACanal, TBytes ADonnees) : FCanal(ACanal), FDonnees(std::move(ADonnees)) {}
  void InvoquerAbonne(IAbonneSequenceurCommunication* AAbonne) override {
    AAbonne->TraiterReceptionDonnees(FCanal, FDonnees);
  }
  HANDLE FCanal;
  TBytes FDonnees;
};

class TParamTraiterEnvoiDonnees : public TParamPourServiceCommunication {
 public:
  TParamTraiterEnvoiDonnees(HANDLE ACanal, uint32_t AIdEchange) : FCanal(ACanal), FIdEchange(AIdEchange) {}
  void InvoquerAbonne(IAbonneSequenceurCommunication* AAbonne) override {
    AAbonne->TraiterEnvoiDonnees(FCanal, FIdEchange);
  }
  HANDLE FCanal;
  uint32_t FIdEchange;
};

class TParamTraiterDiffusionParametre : public TParamPourServiceCommunication {
 public:
  TParamTraiterDiffusionParametre(HANDLE ACanal, RefPtr<IInterface> AParametre)
      : FCanal(ACanal), FParametre(std::move(AParametre)) {}
  void InvoquerAbonne(IAbonneSequenceurCommunication* AAbonne) override {
    AAbonne->TraiterDiffusionParametre(FCanal, std::move(FParametre));
  }
  HANDLE FCanal;
  RefPtr<IInterface> FParametre;
};

class TParamTraiterTrace : public TParamPourServiceCommunication {
 public:
  explicit TParamTraiterTrace(String ATrace) : FTrace(std::move(ATrace)) {}
  void InvoquerAbonne(IAbonneSequenceurCommunication* AAbonne) override { AAbonne->TraiterTrace(FTrace); }
  String FTrace;
};

class TParamTraiterErreur : public TParamPourServiceCommunication {
 public:
  TParamTraiterErreur(HANDLE ACanal, String AErreur) : FCanal(ACanal), FErreur(std::move(AErreur)) {}
  void InvoquerAbonne(IAbonneSequenceurCommunication* AAbonne) override { AAbonne->TraiterErreur(FCanal, FErreur); }
  HANDLE FCanal;
  String FErreur;
};

// Requests for the thread.
class TParamDeServiceCommunication : public TObjetEmpilable {
 public:
  virtual void InvoquerSequenceur(TSequenceurCommunication* ASequenceur) = 0;
  // Run instead when the request can no longer be carried out.
  virtual void Annuler(IAbonneSequenceurCommunication*) {}
};

class TParamDemanderEnvoiDonnees : public TParamDeServiceCommunication {
 public:
  TParamDemanderEnvoiDonnees(HANDLE ACanal, TBytes ADonnees, uint32_t AIdEchange)
      : FCanal(ACanal), FDonnees(std::move(ADonnees)), FIdEchange(AIdEchange) {}
  // Runs once, then the request is freed: its bytes go to the write as they are.
  void InvoquerSequenceur(TSequenceurCommunication* ASequenceur) override {
    ASequenceur->DemanderEnvoiDonnees(FCanal, std::move(FDonnees), FIdEchange);
  }
  void Annuler(IAbonneSequenceurCommunication* AAbonne) override {
    if (FIdEchange != 0) AAbonne->TraiterErreur(FCanal, LoadResString(SCommunicationInterrompue));
  }
  HANDLE FCanal;
  TBytes FDonnees;
  uint32_t FIdEchange;
};

class TParamDemanderDiffusionParametre : public TParamDeServiceCommunication {
 public:
  TParamDemanderDiffusionParametre(HANDLE ACanal, RefPtr<IInterface> AParametre)
      : FCanal(ACanal), FParametre(std::move(AParametre)) {}
  // In the communication thread: the reference goes on, uncounted.
  void InvoquerSequenceur(TSequenceurCommunication* ASequenceur) override {
    ASequenceur->DemanderDiffusionParametre(FCanal, std::move(FParametre));
  }
  void Annuler(IAbonneSequenceurCommunication* AAbonne) override {
    AAbonne->TraiterDiffusionParametre(FCanal, std::move(FParametre));
  }
  HANDLE FCanal;
  RefPtr<IInterface> FParametre;
};

class TParamDemanderFermetureCanal : public TParamDeServiceCommunication {
 public:
  TParamDemanderFermetureCanal(HANDLE ACanal, String ARaison) : FCanal(ACanal), FRaison(std::move(ARaison)) {}
  void InvoquerSequenceur(TSequenceurCommunication* ASequenceur) override {
    ASequenceur->DemanderFermetureCanal(FCanal, FRaison);
  }
  HANDLE FCanal;
  String FRaison;
};

class TParamDemanderArret : public TParamDeServiceCommunication {
 public:
  explicit TParamDemanderArret(bool AForcerFermeture) : FForcerFermeture(AForcerFermeture) {}
  void InvoquerSequenceur(TSequenceurCommunication* ASequenceur) override {
    ASequenceur->DemanderArret(FForcerFermeture);
  }
  bool FForcerFermeture;
};

class TThreadCommunication : public TNVThread {
 public:
  // Created suspended; the owner starts it. Raises when another sequencer
  // holds the attachment point.
  TThreadCommunication(RefPtr<IReveilThread> AReveilThreadService,
                       RefPtr<IPointDAttacheCanauxCommunication> APointDAttache, bool AEncapsulerMessagesEnModeFlux);
  ~TThreadCommunication() override;

  // Takes the bytes: a caller that keeps no use for them moves them in.
  void DemanderEnvoiDonnees(HANDLE ACanal, TBytes ADonnees, uint32_t AIdEchange);
  void DemanderDiffusionParametre(HANDLE ACanal, RefPtr<IInterface> AParametre);
  void DemanderFermetureCanal(HANDLE ACanal, const String& ARaison);
  void DemanderArret(bool AForcerFermeture);

  // Moves every queued event to the end of `APile` (the service's thread).
  void RecupererParamPourService(TPileObjetsEmpilables& APile);
  // Whether an event waits: the service checks it before it lets its thread sleep.
  bool ParamPourServiceEnAttente();
  // After the end of the thread: cancels the requests it never ran, in order.
  void AnnulerParamDeService(IAbonneSequenceurCommunication* AAbonne);

  // From the thread's proxy subscriber.
  void EmpilerParamPourService(TParamPourServiceCommunication* AParam);
  // From the command object, in the thread.
  void TraiterPileParamDeService();

  TSequenceurCommunication* Sequenceur() const { return FSequenceur.get(); }
  // Whether the owner's sleeps run the loop now (for tests).
  bool BoucleConfiee();

 protected:
  void Execute() override;

 private:
  // The thread's loop, handing over to the owner's sleeps when it can.
  void Boucler();
  // Under the loop lock, in the thread: hands the loop to the owner's sleeps
  // when the owner sleeps there or has just woken. Otherwise, with an owner
  // busy for a while (or not asleep there yet), the thread tries again later.
  enum class TConfiance { Confiee, ProprietaireOccupe, Impossible };
  TConfiance Confier();
  // Under the loop lock, any thread: the loop is the thread's again.
  void Reprendre();
  // The thread waits while the owner runs the loop; Debloquer ends the wait.
  void Parquer();
  void Debloquer();
  void ArmerChien(uint64_t AMillisecondes);
  // In the owner's sleep: the port has work.
  void SurPortPret();
  // In the owner, when one of its sleeps ends.
  void SurEveilProprietaire();
  // In the thread: the owner's absence is measured; the loop is taken back
  // when it has lasted too long.
  void SurChien();
  void EmpilerParamDeService(TParamDeServiceCommunication* AParam);
  // The direct write of DemanderEnvoiDonnees; false when the thread must do it.
  bool EnvoyerDirectement(HANDLE ACanal, const TBytes& ADonnees, uint32_t AIdEchange);
  void Reveiller();

  RefPtr<IReveilThread> FReveilService;
  std::unique_ptr<TSequenceurCommunication> FSequenceur;
  TCriticalSection FSectionCritique;
  TPileObjetsEmpilables FPileParamPourService;
  TPileObjetsEmpilables FPileParamDeService;
  TPileObjetsEmpilables FPileParamDeServiceInterne;
  // Under the lock: requests queued or running, and whether the loop runs.
  int32_t FRequetesEnCours = 0;
  bool FBoucleActive = false;
  // The thread that created this object: the one that collects its events.
  DWORD FThreadProprietaire;

  // The owner's sleeping place, when it has one.
  TSleepPlace* FLieuSommeil = nullptr;
  std::mutex FVerrouBoucle;
  // Under the loop lock: the owner's sleeps run the loop, through this registration.
  bool FConfiee = false;
  uint64_t FIdVeille = 0;
  // Under the loop lock: what failed in the owner's hands, raised by the thread.
  std::exception_ptr FErreurProprietaire;
  std::atomic<bool> FConfieeVue{false};
  std::atomic<bool> FReprise{false};
  // Once a stop is asked, the thread keeps its loop to the end.
  std::atomic<bool> FArretDemande{false};
  std::atomic<bool> FChienArme{false};
  int FDescripteurParking = -1;
  int FDescripteurChien = -1;
};

// How long the owner may stay away from its sleeps while it runs the loop
// before the thread takes the loop back (ms).
inline constexpr uint64_t DelaiAbsenceProprietaire = 5;

// The largest message written straight from the calling thread: one write a
// Unix socket takes whole or not at all.
inline constexpr size_t TailleMaxEnvoiDirect = 16384;
