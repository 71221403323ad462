/*
 * Polls a worker thread from the idle passes and finishes its work in the main thread. Executer
 * does nothing until the thread reports its end, then unregisters, waits, handles the result and
 * frees the thread, in that order. SetActif(false) waits and frees at once, after which Executer
 * finds no thread.
 */
#include "application/services/ServiceTraitementLongBloquantThreadSecondaire.h"

#include "foundation/system/ServicesApplication.h"

TServiceTraitementLongBloquantThreadSecondaire::~TServiceTraitementLongBloquantThreadSecondaire() = default;

void TServiceTraitementLongBloquantThreadSecondaire::InscrireServiceIdle() {
  TServicesApplication::Ajouter(RefPtr<IServiceNorvane>(this), dsiIdle, psiIndifferent, true);
}

void TServiceTraitementLongBloquantThreadSecondaire::SetActif(bool AActif) {
  if (AActif || !FThread) return;
  // A thread that was never started has no end to wait for; the wait would block forever.
  if (FThread->Started()) WaitForSingleObject(FThread->Handle(), INFINITE);
  FThread.reset();
}

bool TServiceTraitementLongBloquantThreadSecondaire::Entrer() {
  if (FCompteurReentrance != 0) return false;
  FCompteurReentrance = 1;
  return true;
}

bool TServiceTraitementLongBloquantThreadSecondaire::Executer() {
  if (!FThread || !FThread->Finished()) return true;
  // Kept alive through the unregistration, which may drop the last reference.
  RefPtr<IServiceNorvane> garde(this);
  TServicesApplication::Enlever(this);
  WaitForSingleObject(FThread->Handle(), INFINITE);
  {
    // Frees the thread on leaving the block, by exception too, so ApresTraitement finds FThread
    // empty.
    struct Liberation {
      std::unique_ptr<TThread>& thread;
      ~Liberation() { thread.reset(); }
    } liberation{FThread};
    TraiterFinThread();
  }
  ApresTraitement();
  return true;
}
