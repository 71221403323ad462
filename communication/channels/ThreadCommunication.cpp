#include "communication/channels/ThreadCommunication.h"

#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include "foundation/objects/ObjetInterfacable.h"
#include "platform/loop/SleepPlace.h"
#include "platform/system/Ticks.h"

namespace {

// The sequencer's subscriber inside the thread: every call becomes an event
// queued for the service.
class TProxyAbonneSequenceurCommunication
    : public TAvecInterfaces<TObjetInterfacable, IAbonneSequenceurCommunication> {
 public:
  explicit TProxyAbonneSequenceurCommunication(TThreadCommunication* AThread)
      : TAvecInterfaces(true), FThread(AThread) {}

  void TraiterFinInitialisation() override { FThread->EmpilerParamPourService(new TParamTraiterFinInitialisation); }
  void TraiterOuvertureCanal(HANDLE ACanal, const String& ANomCanal) override {
    FThread->EmpilerParamPourService(new TParamTraiterOuvertureCanal(ACanal, ANomCanal));
  }
  void TraiterFermetureCanal(HANDLE ACanal) override {
    FThread->EmpilerParamPourService(new TParamTraiterFermetureCanal(ACanal));
  }
  void TraiterReceptionDonnees(HANDLE ACanal, TBytes& ADonnees) override {
    TBytes donnees = std::move(ADonnees);
    ADonnees.clear();
    FThread->EmpilerParamPourService(new TParamTraiterReceptionDonnees(ACanal, std::move(donnees)));
  }
  void TraiterEnvoiDonnees(HANDLE ACanal, uint32_t AIdEchange) override {
    FThread->EmpilerParamPourService(new TParamTraiterEnvoiDonnees(ACanal, AIdEchange));
  }
  void TraiterDiffusionParametre(HANDLE ACanal, RefPtr<IInterface> AParametre) override {
    FThread->EmpilerParamPourService(new TParamTraiterDiffusionParametre(ACanal, std::move(AParametre)));
  }
  void TraiterTrace(const String& ATrace) override { FThread->EmpilerParamPourService(new TParamTraiterTrace(ATrace)); }
  void TraiterErreur(HANDLE ACanal, const String& AErreur) override {
    FThread->EmpilerParamPourService(new TParamTraiterErreur(ACanal, AErreur));
  }

 private:
  TThreadCommunication* FThread;
};

// The command object: runs the queued requests, whatever it is woken with.
class TParamCommandeTraiterPileParamDeService : public TParamOperationOverlapped {
 public:
  explicit TParamCommandeTraiterPileParamDeService(TThreadCommunication* AThread) : FThread(AThread) {}
  void Terminer(DWORD, DWORD) override { FThread->TraiterPileParamDeService(); }

 private:
  TThreadCommunication* FThread;
};

}  // namespace

TThreadCommunication::TThreadCommunication(RefPtr<IReveilThread> AReveilThreadService,
                                           RefPtr<IPointDAttacheCanauxCommunication> APointDAttache,
                                           bool AEncapsulerMessagesEnModeFlux)
    : TNVThread(AReveilThreadService, false),
      FReveilService(std::move(AReveilThreadService)),
      FThreadProprietaire(GetCurrentThreadId()) {
  RefPtr<IAbonneSequenceurCommunication> proxy(NewObject<TProxyAbonneSequenceurCommunication>(this));
  FSequenceur = std::make_unique<TSequenceurCommunication>(std::move(APointDAttache), std::move(proxy),
                                                           AEncapsulerMessagesEnModeFlux);
  FSequenceur->SetParamCommandes(new TParamCommandeTraiterPileParamDeService(this));
  // The loop goes to the owner's sleeps only when they can take it; without
  // the descriptors to wait aside, the thread keeps it.
  if (RefPtr<ILieuSommeilThread> lieu = QueryRef<ILieuSommeilThread>(FReveilService)) {
    FDescripteurParking = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    FDescripteurChien = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (FDescripteurParking >= 0 && FDescripteurChien >= 0) FLieuSommeil = lieu->LieuSommeil();
  }
}

TThreadCommunication::~TThreadCommunication() {
  // A thread waiting aside takes its loop back to end it.
  FArretDemande.store(true);
  FReprise.store(true);
  Debloquer();
  StopAndWait();
  if (FSequenceur) FSequenceur->DetruireParamCommandes();
  FSequenceur.reset();
  if (FDescripteurParking >= 0) ::close(FDescripteurParking);
  if (FDescripteurChien >= 0) ::close(FDescripteurChien);
}

void TThreadCommunication::Execute() {
  // Direct sends only while the loop runs: before, the channels are not
  // bound; after, they are closed and what is left is cancelled.
  auto activer = [this](bool AActive) {
    CriticalSectionLock verrou(FSectionCritique);
    FBoucleActive = AActive;
  };
  try {
    FSequenceur->Initialiser();
    activer(true);
    Boucler();
  } catch (...) {
    activer(false);
    FSequenceur->Finaliser();
    throw;
  }
  activer(false);
  FSequenceur->Finaliser();
}

// ---------------------------------------------------------------------------
// The loop, in the thread or in the owner's sleeps

void TThreadCommunication::Boucler() {
  if (!FLieuSommeil) {
    FSequenceur->Boucler();
    return;
  }
  const DWORD attente = DelaiAttenteWindows(FSequenceur->AttenteMax());
  // While the owner is too busy to take the loop, the thread looks again
  // after a while (longer each time): the owner is not seen going back to
  // its sleeps otherwise.
  uint64_t relance = 0;
  std::unique_lock boucle(FVerrouBoucle);
  for (;;) {
    if (FErreurProprietaire) std::rethrow_exception(std::exchange(FErreurProprietaire, nullptr));
    if (FSequenceur->NbOperations() == 0) {
      Reprendre();
      return;
    }
    if (FConfiee) {
      if (FReprise.load()) {
        Reprendre();
        continue;
      }
      boucle.unlock();
      Parquer();
      boucle.lock();
      continue;
    }
    // What can be run at once first; then, with nothing left, the loop goes
    // to the owner's sleeps if they can take it, else the thread waits for
    // the next completion itself.
    if (FSequenceur->Etape(0)) continue;
    // A moment the loop waits for (a replacement opening's delay) wakes no
    // sleep of the owner: the thread keeps the loop until it has passed.
    const TConfiance confiance =
        FReprise.load() || FSequenceur->EcheanceEnAttente() ? TConfiance::Impossible : Confier();
    if (confiance == TConfiance::Confiee) {
      relance = 0;
      continue;
    }
    FReprise.store(false);
    DWORD delai = attente;
    if (confiance == TConfiance::ProprietaireOccupe) {
      relance = relance == 0 ? DelaiAbsenceProprietaire : std::min<uint64_t>(2 * relance, 1000);
      if (attente == INFINITE || relance < attente) delai = static_cast<DWORD>(relance);
    } else {
      relance = 0;
    }
    FSequenceur->Etape(delai);
  }
}

TThreadCommunication::TConfiance TThreadCommunication::Confier() {
  if (FArretDemande.load()) return TConfiance::Impossible;
  // An owner that has not slept there yet may still come.
  if (FLieuSommeil->Sleeper() != FThreadProprietaire)
    return FLieuSommeil->Sleeper() == 0 ? TConfiance::ProprietaireOccupe : TConfiance::Impossible;
  const HANDLE port = FSequenceur->PortTerminaison();
  const int descripteur = CompletionPortDescriptor(port);
  if (descripteur < 0) return TConfiance::Impossible;
  // Registered first, then the owner's state is read: an owner that wakes
  // after the registration arms the watch over its absence itself, one that
  // woke before is seen awake here.
  FIdVeille = FLieuSommeil->Watch(
      descripteur, EPOLLIN, [this](uint32_t) { SurPortPret(); }, [this] { SurEveilProprietaire(); });
  if (!FIdVeille) return TConfiance::Impossible;
  uint64_t eveil = 0;
  const bool endormi = FLieuSommeil->Asleep(eveil);
  const uint64_t maintenant = GetTickCount64();
  if (!endormi && (eveil == 0 || maintenant - eveil >= DelaiAbsenceProprietaire / 2)) {
    // Busy for a while already: the thread keeps the loop.
    FLieuSommeil->Unwatch(FIdVeille);
    FIdVeille = 0;
    return TConfiance::ProprietaireOccupe;
  }
  SetCompletionPortWatchedElsewhere(port, true);
  FConfiee = true;
  FConfieeVue.store(true);
  if (!endormi) ArmerChien(DelaiAbsenceProprietaire - (maintenant - eveil));
  return TConfiance::Confiee;
}

void TThreadCommunication::Reprendre() {
  if (!FConfiee) return;
  FLieuSommeil->Unwatch(FIdVeille);
  FIdVeille = 0;
  SetCompletionPortWatchedElsewhere(FSequenceur->PortTerminaison(), false);
  FConfiee = false;
  FConfieeVue.store(false);
  FReprise.store(false);
}

bool TThreadCommunication::BoucleConfiee() { return FConfieeVue.load(); }

void TThreadCommunication::Parquer() {
  pollfd attentes[2] = {{FDescripteurParking, POLLIN, 0}, {FDescripteurChien, POLLIN, 0}};
  if (::poll(attentes, 2, -1) <= 0) return;
  uint64_t valeur;
  if (attentes[0].revents & POLLIN) {
    [[maybe_unused]] ssize_t n = ::read(FDescripteurParking, &valeur, sizeof valeur);
  }
  if (attentes[1].revents & POLLIN) {
    [[maybe_unused]] ssize_t n = ::read(FDescripteurChien, &valeur, sizeof valeur);
    SurChien();
  }
}

void TThreadCommunication::Debloquer() {
  if (FDescripteurParking < 0) return;
  const uint64_t un = 1;
  [[maybe_unused]] ssize_t n = ::write(FDescripteurParking, &un, sizeof un);
}

void TThreadCommunication::ArmerChien(uint64_t AMillisecondes) {
  if (FChienArme.exchange(true)) return;
  AMillisecondes = std::max<uint64_t>(AMillisecondes, 1);
  itimerspec echeance{};
  echeance.it_value.tv_sec = static_cast<time_t>(AMillisecondes / 1000);
  echeance.it_value.tv_nsec = static_cast<long>((AMillisecondes % 1000) * 1000000);
  ::timerfd_settime(FDescripteurChien, 0, &echeance, nullptr);
}

void TThreadCommunication::SurEveilProprietaire() {
  if (!FChienArme.load(std::memory_order_relaxed)) ArmerChien(DelaiAbsenceProprietaire);
}

void TThreadCommunication::SurChien() {
  FChienArme.store(false);
  uint64_t eveil = 0;
  if (FLieuSommeil->Asleep(eveil)) return;  // asleep with the port: nothing to do
  const uint64_t absence = GetTickCount64() - eveil;
  if (absence >= DelaiAbsenceProprietaire)
    FReprise.store(true);
  else
    ArmerChien(DelaiAbsenceProprietaire - absence);
}

void TThreadCommunication::SurPortPret() {
  // The thread may hold the lock a moment (handing over, taking back): the
  // descriptor stays readable and the next sleep comes back here.
  std::unique_lock boucle(FVerrouBoucle, std::try_to_lock);
  if (!boucle.owns_lock() || !FConfiee) return;
  TCompletionPortWork travail(FSequenceur->PortTerminaison());
  try {
    // One look at the channels, then what it and the completions queued;
    // what gets ready meanwhile keeps the descriptor readable for the next
    // sleep, which comes back at once.
    bool encore = FSequenceur->Etape(0);
    while (encore && FSequenceur->NbOperations() != 0) encore = FSequenceur->Etape(0, true);
  } catch (...) {
    FErreurProprietaire = std::current_exception();
  }
  if (FErreurProprietaire || FSequenceur->NbOperations() == 0 || FSequenceur->EcheanceEnAttente()) {
    // The thread raises the failure or ends the loop as its own, or waits
    // for the moment that no descriptor announces.
    Reprendre();
    Debloquer();
  }
}

void TThreadCommunication::Reveiller() {
  if (FReveilService)
    FReveilService->Reveiller();
  else
    WakeMainThread();
}

void TThreadCommunication::EmpilerParamPourService(TParamPourServiceCommunication* AParam) {
  bool etaitVide;
  {
    CriticalSectionLock verrou(FSectionCritique);
    etaitVide = FPileParamPourService.EstVide();
    FPileParamPourService.Empiler(AParam);
  }
  // The owner running the loop in its sleep collects when the sleep ends.
  if (etaitVide && GetCurrentThreadId() != FThreadProprietaire) Reveiller();
}

void TThreadCommunication::EmpilerParamDeService(TParamDeServiceCommunication* AParam) {
  {
    CriticalSectionLock verrou(FSectionCritique);
    FPileParamDeService.Empiler(AParam);
    ++FRequetesEnCours;
  }
  FSequenceur->SignalerCommandes();
}

bool TThreadCommunication::EnvoyerDirectement(HANDLE ACanal, const TBytes& ADonnees, uint32_t AIdEchange) {
  if (ADonnees.size() > TailleMaxEnvoiDirect) return false;
  uint8_t entete[TailleEnteteTrame];
  uint32_t tailleEntete = 0;
  if (FSequenceur->EncapsulerMessages()) {
    EcrireEnteteTrame(ADonnees.size(), entete);
    tailleEntete = TailleEnteteTrame;
  }
  auto evenement = AIdEchange != 0 ? std::make_unique<TParamTraiterEnvoiDonnees>(ACanal, AIdEchange) : nullptr;
  bool etaitVide;
  {
    CriticalSectionLock verrou(FSectionCritique);
    // Nothing may be ahead of this message: no request queued or running
    // (only requests start writes), no write of the sequencer in flight.
    if (!FBoucleActive || FRequetesEnCours != 0 || FSequenceur->EcrituresEnCours() != 0) return false;
    if (!WriteFileNow(ACanal, entete, tailleEntete, ADonnees.data(), static_cast<DWORD>(ADonnees.size())))
      return false;  // nothing written: the thread writes it, or reports its error
    if (!evenement) return true;
    etaitVide = FPileParamPourService.EstVide();
    FPileParamPourService.Empiler(evenement.release());
  }
  // The owner's thread is awake (it is this one) and collects before it sleeps.
  if (etaitVide && GetCurrentThreadId() != FThreadProprietaire) Reveiller();
  return true;
}

bool TThreadCommunication::ParamPourServiceEnAttente() {
  CriticalSectionLock verrou(FSectionCritique);
  return !FPileParamPourService.EstVide();
}

void TThreadCommunication::RecupererParamPourService(TPileObjetsEmpilables& APile) {
  CriticalSectionLock verrou(FSectionCritique);
  APile.TransfererDepuis(FPileParamPourService);
}

void TThreadCommunication::TraiterPileParamDeService() {
  {
    CriticalSectionLock verrou(FSectionCritique);
    FPileParamDeServiceInterne.TransfererDepuis(FPileParamDeService);
  }
  TObjetEmpilable* objet = nullptr;
  int32_t executees = 0;
  try {
    while (FPileParamDeServiceInterne.TryDepiler(objet)) {
      std::unique_ptr<TParamDeServiceCommunication> requete(static_cast<TParamDeServiceCommunication*>(objet));
      ++executees;
      requete->InvoquerSequenceur(FSequenceur.get());
    }
  } catch (...) {
    CriticalSectionLock verrou(FSectionCritique);
    FRequetesEnCours -= executees;
    throw;
  }
  CriticalSectionLock verrou(FSectionCritique);
  FRequetesEnCours -= executees;
}

void TThreadCommunication::AnnulerParamDeService(IAbonneSequenceurCommunication* AAbonne) {
  FPileParamDeServiceInterne.TransfererDepuis(FPileParamDeService);
  TObjetEmpilable* objet = nullptr;
  while (FPileParamDeServiceInterne.TryDepiler(objet)) {
    std::unique_ptr<TParamDeServiceCommunication> requete(static_cast<TParamDeServiceCommunication*>(objet));
    requete->Annuler(AAbonne);
  }
}

void TThreadCommunication::DemanderEnvoiDonnees(HANDLE ACanal, TBytes ADonnees, uint32_t AIdEchange) {
  if (EnvoyerDirectement(ACanal, ADonnees, AIdEchange)) return;
  EmpilerParamDeService(new TParamDemanderEnvoiDonnees(ACanal, std::move(ADonnees), AIdEchange));
}

void TThreadCommunication::DemanderDiffusionParametre(HANDLE ACanal, RefPtr<IInterface> AParametre) {
  EmpilerParamDeService(new TParamDemanderDiffusionParametre(ACanal, std::move(AParametre)));
}

void TThreadCommunication::DemanderFermetureCanal(HANDLE ACanal, const String& ARaison) {
  EmpilerParamDeService(new TParamDemanderFermetureCanal(ACanal, ARaison));
}

void TThreadCommunication::DemanderArret(bool AForcerFermeture) {
  EmpilerParamDeService(new TParamDemanderArret(AForcerFermeture));
  // The thread ends its loop itself, whatever its owner does meanwhile.
  FArretDemande.store(true);
  FReprise.store(true);
  Debloquer();
}
