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
    : TNVThread(AReveilThreadService, false), FReveilService(std::move(AReveilThreadService)) {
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
  try {
    FSequenceur->Initialiser();
    FSequenceur->Boucler();
  } catch (...) {
    FSequenceur->Finaliser();
    throw;
  }
  FSequenceur->Finaliser();
}

void TThreadCommunication::EmpilerParamPourService(TParamPourServiceCommunication* AParam) {
  bool etaitVide;
  {
    CriticalSectionLock verrou(FSectionCritique);
    etaitVide = FPileParamPourService.EstVide();
    FPileParamPourService.Empiler(AParam);
  }
  if (etaitVide) {
    if (FReveilService)
      FReveilService->Reveiller();
    else
      WakeMainThread();
  }
}

void TThreadCommunication::EmpilerParamDeService(TParamDeServiceCommunication* AParam) {
  {
    CriticalSectionLock verrou(FSectionCritique);
    FPileParamDeService.Empiler(AParam);
  }
  FSequenceur->SignalerCommandes();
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
  while (FPileParamDeServiceInterne.TryDepiler(objet)) {
    std::unique_ptr<TParamDeServiceCommunication> requete(static_cast<TParamDeServiceCommunication*>(objet));
    requete->InvoquerSequenceur(FSequenceur.get());
  }
}

void TThreadCommunication::AnnulerParamDeService(IAbonneSequenceurCommunication* AAbonne) {
  FPileParamDeServiceInterne.TransfererDepuis(FPileParamDeService);
  TObjetEmpilable* objet = nullptr;
  while (FPileParamDeServiceInterne.TryDepiler(objet)) {
    std::unique_ptr<TParamDeServiceCommunication> requete(static_cast<TParamDeServiceCommunication*>(objet));
    requete->Annuler(AAbonne);
  }
}

void TThreadCommunication::DemanderEnvoiDonnees(HANDLE ACanal, const TBytes& ADonnees, uint32_t AIdEchange) {
  EmpilerParamDeService(new TParamDemanderEnvoiDonnees(ACanal, ADonnees, AIdEchange));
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
