#include "communication/channels/ThreadCommunication.h"

#include "foundation/objects/ObjetInterfacable.h"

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
}

TThreadCommunication::~TThreadCommunication() {
  StopAndWait();
  if (FSequenceur) FSequenceur->DetruireParamCommandes();
  FSequenceur.reset();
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
    FSequenceur->Boucler();
  } catch (...) {
    activer(false);
    FSequenceur->Finaliser();
    throw;
  }
  activer(false);
  FSequenceur->Finaliser();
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
  if (etaitVide) Reveiller();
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
}
