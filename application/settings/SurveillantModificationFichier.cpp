/*
 * A secondary thread does the blocking wait and the disk access, and leaves only an atomic flag
 * for the main thread. The treatment is therefore called from Executer, on the thread that runs
 * the idle pass. An exception ends the secondary thread and stays stored in it until an idle pass
 * reports it and discards the thread.
 */
#include "application/settings/SurveillantModificationFichier.h"

#include <cmath>

#include "foundation/objects/ErreursWindows.h"
#include "foundation/texts/Horloges.h"
#include "foundation/system/NVFile.h"
#include "foundation/system/NVPath.h"
#include "platform/loop/ChangeNotification.h"
#include "platform/system/Synchro.h"

namespace {

constexpr int64_t kDelaiRelanceMs = 60000;

Exception ErreurAppel(const char16_t* AAppel) {
  return CreerExceptionDerniereErreurWindows(SErreurInterneAppelSysteme, AAppel);
}

int64_t EnMillisecondes(TDateTime ADate) { return std::llround(ADate.Value * 86400000.0); }

}  // namespace

// ---------------------------------------------------------------------------
// The watching thread

TThreadNotificationsFichier::TThreadNotificationsFichier(const String& ANomFichier, uint32_t AFlagNotifications)
    : TNVThread(nullptr, false), FNomFichier(ANomFichier), FFlagNotifications(AFlagNotifications) {
  FEventFinThreadPrincipal = CreateEvent(false, false);
  if (!FEventFinThreadPrincipal) throw ErreurAppel(u"CreateEvent");
}

TThreadNotificationsFichier::~TThreadNotificationsFichier() {
  // Must come before CloseHandle, because Execute waits on that event.
  StopAndWait();
  CloseHandle(FEventFinThreadPrincipal);
}

void TThreadNotificationsFichier::TerminatedSet() { SetEvent(FEventFinThreadPrincipal); }

void TThreadNotificationsFichier::Arreter() {
  SetEvent(FEventFinThreadPrincipal);
  if (Started()) WaitFor();
}

void TThreadNotificationsFichier::Execute() {
  std::string dossier;
  DWORD erreur = 0;
  if (!EssayerCheminNatif(ExtraireDossier(FNomFichier), dossier, &erreur)) {
    // Put back as the last error, from which ErreurAppel builds its exception.
    SetLastError(erreur);
    throw ErreurAppel(u"FindFirstChangeNotification");
  }
  if (dossier.empty()) dossier.push_back('.');  // a bare name lies in the current folder
  const HANDLE notification = FindFirstChangeNotification(dossier, FFlagNotifications);
  if (notification == INVALID_HANDLE_VALUE) throw ErreurAppel(u"FindFirstChangeNotification");
  // Closes the notification on every way out of the loop, its exceptions included.
  struct Fermeture {
    HANDLE h;
    ~Fermeture() { FindCloseChangeNotification(h); }
  } fermeture{notification};

  // The end event comes first because the lowest signalled index is reported: when both are set,
  // the thread ends.
  const HANDLE objets[2] = {FEventFinThreadPrincipal, notification};
  for (;;) {
    const DWORD resultat = WaitForMultipleObjects(2, objets, false, INFINITE);
    if (resultat == WAIT_OBJECT_0) return;
    if (resultat != WAIT_OBJECT_0 + 1) throw ErreurAppel(u"WaitForMultipleObjects");
    // Re-armed before the file is read: a change that comes meanwhile signals
    // again instead of being lost with this one.
    const bool rearme = FindNextChangeNotification(notification);
    // Saved now, since reading the file may overwrite the last error. The change just signalled is
    // still compared before a failed re-arming is raised.
    const DWORD erreurRearmement = rearme ? 0 : GetLastError();
    const TDateTime ecriture = TFile::LastWriteTime(FNomFichier);
    if (EnMillisecondes(ecriture) != EnMillisecondes(FLastWriteTime)) {
      FLastWriteTime = ecriture;
      FFichierModifie.store(true);
      WakeMainThread();
    }
    if (!rearme) {
      SetLastError(erreurRearmement);
      throw ErreurAppel(u"FindNextChangeNotification");
    }
  }
}

// ---------------------------------------------------------------------------
// The watcher

TSurveillantModificationFichier::TSurveillantModificationFichier(const String& ANomFichier,
                                                                 RefPtr<ITraitementSurModificationFichier> ATraitement,
                                                                 uint32_t AFlagNotifications,
                                                                 TypeHorlogeSurveillance AHorloge)
    : TAvecInterfaces(true),
      FTraitement(std::move(ATraitement)),
      FNomFichier(ANomFichier),
      FFlagNotifications(AFlagNotifications),
      FHorloge(AHorloge ? std::move(AHorloge) : TypeHorlogeSurveillance(&TickCountMs)) {
  DemarrerThread();
}

TSurveillantModificationFichier::~TSurveillantModificationFichier() {
  if (FThread && !FThread->Finished()) FThread->Arreter();
  FThread.reset();
}

void TSurveillantModificationFichier::DemarrerThread() {
  auto thread = std::make_unique<TThreadNotificationsFichier>(FNomFichier, FFlagNotifications);
  // Started before the move: if this raises, FThread stays empty.
  thread->Start();
  FThread = std::move(thread);
}

bool TSurveillantModificationFichier::Executer() {
  if (!FTraitement) return true;
  // Kept while it is called: it may release the watcher's reference.
  RefPtr<ITraitementSurModificationFichier> traitement = FTraitement;
  if (FThread) {
    if (FThread->Finished()) {
      // A thread that ended without an exception is kept and not replaced.
      if (const Exception* erreur = FThread->FatalException()) {
        struct Liberation {
          TSurveillantModificationFichier& s;
          // Runs even if the callback raises, so one failure is reported once, and the next pass
          // sets a new deadline.
          ~Liberation() {
            s.FThread.reset();
            s.FEcheanceRelance = 0;
          }
        } liberation{*this};
        traitement->SurErreurSurveillance(FNomFichier, *erreur);
      }
    } else if (FThread->FFichierModifie.exchange(false)) {
      traitement->SurModificationFichier(FNomFichier);
    }
    return true;
  }
  const int64_t maintenant = FHorloge();
  // Zero means no deadline yet. A pass at 5000 sets 65000; the first pass at or after 65000 starts
  // the thread.
  if (FEcheanceRelance == 0)
    FEcheanceRelance = maintenant + kDelaiRelanceMs;
  else if (maintenant >= FEcheanceRelance)
    DemarrerThread();
  return true;
}
