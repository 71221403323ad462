/*
 * Ties a thread's start-up and end to the threads that depend on them. An optional event carries
 * the start-up signal, and waiting on it together with the thread's own handle lets the creator
 * notice a run that ended too early. The fatal exception kept by the base class is then either
 * handed over or copied.
 */
#include "foundation/system/NVThread.h"

#include "foundation/system/AttenteBloquante.h"
#include "foundation/objects/ErreursWindows.h"
#include "platform/system/Synchro.h"

TNVThread::TNVThread(RefPtr<IReveilThread> reveilThreadControle, bool avecInitialisation)
    : FReveilThreadControle(std::move(reveilThreadControle)) {
  if (avecInitialisation) {
    // Manual-reset and initially unsignalled, so a signal given before the creator starts waiting
    // is not lost.
    FEvtFinInitialisation = CreateEvent(true, false);
    if (!FEvtFinInitialisation) throw CreerExceptionDerniereErreurWindows(SEchecCreationEvenementSynchro);
  }
}

TNVThread::~TNVThread() {
  // The run must be over before the event is closed, since the thread may still signal it.
  StopAndWait();
  if (FEvtFinInitialisation) CloseHandle(FEvtFinInitialisation);
}

void TNVThread::SignalerFinInitialisation() {
  if (FEvtFinInitialisation) SetEvent(FEvtFinInitialisation);
}

void TNVThread::AttendreFinInitialisation() {
  // The initialisation comes first, so it wins when both are signalled.
  const HANDLE objets[] = {FEvtFinInitialisation, Handle()};
  const DWORD resultat = WaitForMultipleObjects(2, objets, false, INFINITE);
  if (resultat == WAIT_OBJECT_0) return;
  if (resultat == WAIT_OBJECT_0 + 1) GetExceptionNonGeree(true, true)->Raise();
  throw CreerExceptionDerniereErreurWindows(SErreurInterneAppelSysteme, u"WaitForMultipleObjects");
}

std::unique_ptr<Exception> TNVThread::GetExceptionNonGeree(bool prendre, bool creerSiBesoin) {
  if (!Finished()) return nullptr;
  std::unique_ptr<Exception> exception;
  if (prendre) {
    exception = TakeFatalException();
  } else if (const Exception* gardee = FatalException()) {
    exception = gardee->Clone();
  }
  if (!exception && creerSiBesoin) exception = std::make_unique<Exception>(LoadResString(SAucunMessage));
  return exception;
}

void TNVThread::WakeUpAtEnd() {
  if (FReveilThreadControle)
    FReveilThreadControle->Reveiller();
  else
    TThread::WakeUpAtEnd();
}
