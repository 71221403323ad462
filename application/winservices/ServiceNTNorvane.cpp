/*
 * Tells whether the process runs as a service and takes such a process to its reported stop. The
 * shared state sits in one static pointer: DefinirEtat fills it and registers the finalisation,
 * SignalerArretService ends its threads and reports the stop, and Finaliser releases it last.
 * During long steps a separate thread repeats the pending status, and it must have ended before
 * the stop is reported.
 */
#include "application/winservices/ServiceNTNorvane.h"

#include <chrono>
#include <thread>

#include "application/information/LigneDeCommande.h"
#include "application/settings/OptionsLibrairies.h"
#include "foundation/texts/Horloges.h"
#include "platform/system/Synchro.h"

namespace {

// Returns a reference so that callers can replace or reset the one state. The local static is
// created on first use, whatever the order in which other statics are initialised.
std::unique_ptr<TEtatServiceNT>& EtatProcessus() {
  static std::unique_ptr<TEtatServiceNT> etat;
  return etat;
}

// The length test comes first and protects the reading of the first character. It accepts -svc and
// /SVC, but not --svc, which has five characters.
bool EstCommutateurSvc(StringView AParametre) {
  return AParametre.size() == 4 && (AParametre[0] == u'-' || AParametre[0] == u'/') &&
         SameText(AParametre.substr(1), u"svc");
}

}  // namespace

// An unspecified reason gives 0, which SignalerArretService treats as an ordinary stop without a
// specific error.
uint32_t CodeSortieRaisonArret(TypeRaisonArretServiceNT ARaison) {
  switch (ARaison) {
    case RA_MiseAJour: return 1000;
    case RA_TropInstancesLancees: return 1001;
    case RA_ServeurMemeContexteExecution: return 1002;
    default: return 0;
  }
}

// The status is held as a copy, so raising its check point does not alter the process's own state.
TThreadSignalementStatusEnCours::TThreadSignalementStatusEnCours(SERVICE_STATUS_HANDLE AHServiceStatus,
                                                                 const SERVICE_STATUS_PROCESS& AServiceStatus,
                                                                 int64_t ATickcountMax)
    : FEvenementFinSignalementStatusEnCours(CreateEvent(true, false)),
      FHServiceStatus(AHServiceStatus),
      FServiceStatus(AServiceStatus),
      FTickcountMax(ATickcountMax) {}

TThreadSignalementStatusEnCours::~TThreadSignalementStatusEnCours() {
  // The thread waits on the event, so it must have ended before the handle is closed.
  Arreter();
  CloseHandle(FEvenementFinSignalementStatusEnCours);
}

void TThreadSignalementStatusEnCours::Arreter() {
  // Set before the wait; otherwise the thread could go on until its deadline and hold up the
  // caller.
  SetEvent(FEvenementFinSignalementStatusEnCours);
  StopAndWait();
}

void TThreadSignalementStatusEnCours::Execute() {
  for (;;) {
    // The wait gives the one-second rhythm and still reacts at once to the end event. With a
    // deadline 2.5 s away, reports go out at about 1 s and 2 s, and the thread ends at about 3 s.
    if (WaitForSingleObject(FEvenementFinSignalementStatusEnCours, 1000) != WAIT_TIMEOUT) return;
    if (TickCountMs() > FTickcountMax) return;
    // The rising check point is the sign of progress that makes ChangerEtatServiceNT extend its
    // deadline.
    ++FServiceStatus.dwCheckPoint;
    if (!SetServiceStatus(FHServiceStatus, FServiceStatus)) return;
    ++FNombreSignalements;
  }
}

bool TSingletonServiceNTNorvane::EstLance() {
  // An existing state decides alone, even when its flag is false; the command line is then not
  // read.
  if (const auto& etat = EtatProcessus()) return etat->LanceCommeService;
  for (int32_t i = 1; i <= TLigneDeCommande::ParamCount(); ++i)
    if (EstCommutateurSvc(TLigneDeCommande::ParamStr(i))) return true;
  return false;
}

void TSingletonServiceNTNorvane::DefinirEtat(std::unique_ptr<TEtatServiceNT> AEtat) {
  // Registers for finalisation only when no state is present, so replacing a state does not
  // register twice.
  if (!EtatProcessus()) Recenser<TSingletonServiceNTNorvane>(cfFinalisationPrecoce);
  EtatProcessus() = std::move(AEtat);
}

TEtatServiceNT* TSingletonServiceNTNorvane::Etat() { return EtatProcessus().get(); }

void TSingletonServiceNTNorvane::SignalerArretService() {
  TEtatServiceNT* etat = EtatProcessus().get();
  if (!etat || !etat->HandleStatus) return;
  // Ended first, since a late pending report could otherwise follow the stopped one.
  if (etat->ThreadSignalement) {
    etat->ThreadSignalement->Arreter();
    delete etat->ThreadSignalement;
    etat->ThreadSignalement = nullptr;
  }
  etat->Status.dwCurrentState = SERVICE_STOPPED;
  etat->Status.dwServiceSpecificExitCode = CodeSortieRaisonArret(etat->RaisonArret);
  // Windows considers the service-specific code only when the general code has this value.
  if (etat->Status.dwServiceSpecificExitCode != 0) etat->Status.dwWin32ExitCode = ERROR_SERVICE_SPECIFIC_ERROR;
  SetServiceStatus(etat->HandleStatus, etat->Status);
  if (etat->ThreadService) {
    // A thread that never started would not end, and waiting for it would waste the full 5 s.
    if (etat->ThreadService->Started()) WaitForSingleObject(etat->ThreadService->Handle(), 5000);
    if (etat->ThreadService->Finished() || !etat->ThreadService->Started()) {
      delete etat->ThreadService;
    }
    // A worker that outlives the wait is left to the end of the process.
    etat->ThreadService = nullptr;
  }
}

void TSingletonServiceNTNorvane::Finaliser() {
  if (!EtatProcessus()) return;
  // The pause, in seconds, comes before the stop report, so the system does not yet see the
  // service as stopped.
  if (OptionsLibrairies.TempsRalentissementArretServiceWindows > 0)
    std::this_thread::sleep_for(std::chrono::seconds(OptionsLibrairies.TempsRalentissementArretServiceWindows));
  SignalerArretService();
  if (EtatProcessus()->HandleStatus) CloseHandle(EtatProcessus()->HandleStatus);
  EtatProcessus().reset();
}
