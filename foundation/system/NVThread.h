// The base of the system's own threads.
//
// A TNVThread wakes the thread that controls it when its run ends (through the
// IReveilThread given at creation, else the process's main-thread wake-up),
// and offers a start-up handshake: the thread calls SignalerFinInitialisation
// once its start-up work is done, and its creator, after Start, waits for that
// in AttendreFinInitialisation, which raises the thread's own exception when
// the thread ended first.
//
// Life: created suspended; started by its creator; optionally signals its
// initialisation; runs; ends (wakes the controller); destroyed by its owner,
// which asks it to terminate and waits for its end. A subclass with state of
// its own calls StopAndWait() first in its destructor.
#pragma once

#include <memory>

#include "foundation/system/I_ReveilThread.h"
#include "platform/core/Exception.h"
#include "platform/system/ThreadClass.h"

NV_RESOURCESTRING(SAucunMessage, u"Aucun message");
NV_RESOURCESTRING(SErreurInterneAppelSysteme, u"Erreur interne (%2:s, 0x%0:.8x) : %1:s");

class TNVThread : public TThread {
 public:
  // `reveilThreadControle`: the controller's wake-up, or empty for the main
  // thread's. `avecInitialisation`: create the start-up handshake.
  TNVThread(RefPtr<IReveilThread> reveilThreadControle, bool avecInitialisation);
  ~TNVThread() override;

  // Called by the thread itself once its start-up work is done (only for a
  // thread created with the handshake).
  void SignalerFinInitialisation();
  // Called by the creator after Start: returns once the thread has signalled
  // its start-up; raises the exception that ended the thread when it ended
  // first ("Aucun message" when it ended normally); raises an internal error
  // naming WaitForMultipleObjects when the wait itself fails.
  void AttendreFinInitialisation();

  // On a finished thread, the exception that ended its run: with `prendre`
  // the thread forgets it and the caller owns it (else a copy); when there is
  // none and `creerSiBesoin`, a new exception "Aucun message". On a thread
  // still running, nothing.
  std::unique_ptr<Exception> GetExceptionNonGeree(bool prendre, bool creerSiBesoin);

 protected:
  void WakeUpAtEnd() override;

 private:
  RefPtr<IReveilThread> FReveilThreadControle;
  HANDLE FEvtFinInitialisation = 0;
};
