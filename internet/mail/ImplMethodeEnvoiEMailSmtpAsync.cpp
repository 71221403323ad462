/*
 * Runs the SMTP client in its own thread while the caller waits in FAttente. EnvoyerCourriers
 * starts the thread and gives the wait a condition; each time the wait questions it before the
 * end, EstRemplie hands the thread's queued reports to the callback. FThread lets
 * DemanderInterruption reach the client meanwhile, and is null outside a sending.
 */
#include "internet/mail/ImplMethodeEnvoiEMailSmtpAsync.h"

#include <memory>

// ---------------------------------------------------------------------------
// TConditionAttenteThreadClientSmtp

bool TConditionAttenteThreadClientSmtp::EstRemplie(bool AArret, bool) {
  if (!FTermine) {
    // Read before replaying: what the thread posted before ending is replayed
    // before the wait ends.
    FTermine = FThread->Finished();
    Rejouer();
    // A request already made, by the user for instance, is not repeated, so its reason is not
    // replaced by this one.
    if (AArret && !FTermine && !FThread->InterruptionDemandee())
      FThread->DemanderInterruption(LoadResString(SArretApplicationEnCours));
  }
  return FTermine;
}

void TConditionAttenteThreadClientSmtp::Rejouer() {
  FThread->RecupererParam(FPileParam);
  TObjetEmpilable* objet = nullptr;
  while (FPileParam.TryDepiler(objet)) {
    // The popped object belongs to this loop and is freed even when the callback throws.
    std::unique_ptr<TObjetEmpilable> garde(objet);
    static_cast<TParamThreadClientSmtp*>(objet)->InvoquerCallBack(FCallBack.get());
  }
}

// ---------------------------------------------------------------------------
// TMethodeSmtpAsync

TMethodeSmtpAsync::TMethodeSmtpAsync(const TypeParametresSmtp& AParametres, IAttente* AAttente)
    : TMethodeSmtp(AParametres), FAttente(AAttente) {}

void TMethodeSmtpAsync::DemanderInterruption(const String& ARaison) {
  if (FThread) FThread->DemanderInterruption(ARaison);
}

void TMethodeSmtpAsync::EnvoyerCourriers(ICallBackClientSmtp* ACallBack) {
  const TypeParametresSmtp parametres = GetParametresSmtp();
  std::unique_ptr<TThreadClientSmtp> thread = std::make_unique<TThreadClientSmtp>(
      RefPtr<IReveilThread>(static_cast<IReveilThread*>(FAttente.get())), parametres.ConfigSmtp);
  // Borrowed pointer: both ways out below reset it before the local owner destroys the thread, or
  // a later DemanderInterruption would reach a dead object.
  FThread = thread.get();
  try {
    // The whole batch is queued before the thread starts.
    thread->Approvisionner(ACallBack);
    thread->Start();
    RefPtr<IConditionFinDAttente> condition = New<TConditionAttenteThreadClientSmtp>(thread.get(), ACallBack);
    try {
      FAttente->Attendre(condition.get(), 0);
    } catch (const Exception& e) {
      // The thread must not go on sending for a caller that left.
      thread->DemanderInterruption(e.Message());
      throw;
    }
    thread->WaitFor();
    // An exception left unhandled in the thread is raised again here, in the caller's thread, once
    // the other has ended.
    if (std::unique_ptr<Exception> exception = thread->GetExceptionNonGeree(true, false)) exception->Raise();
  } catch (...) {
    FThread = nullptr;
    throw;
  }
  FThread = nullptr;
}

// ---------------------------------------------------------------------------
// TConstructeurMethodeSmtpAsync

RefPtr<IMethodeEnvoiEMail> TConstructeurMethodeSmtpAsync::Construire(const TypeParametresSmtp& AParametres) {
  return New<TMethodeSmtpAsync>(AParametres, FAttente.get());
}
