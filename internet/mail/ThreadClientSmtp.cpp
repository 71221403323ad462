/*
 * Carries mails to the SMTP thread and its reports back, through two queues under one lock.
 * Approvisionner fills FCourriers on the calling thread and RecupererCourriersNonSoumis empties it
 * on the SMTP thread; Poster fills FPileParam and RecupererParam empties it.
 */
#include "internet/mail/ThreadClientSmtp.h"

void TParamDemanderApprovisionement::InvoquerCallBack(ICallBackClientSmtp* ACallBack) {
  FThread->Approvisionner(ACallBack);
}

void TProxyCallBackClientSmtp::RecupererCourriers(TypeCourriersSmtp& ACourriers) {
  // An empty batch posts no request for more, so the requests stop once nothing is left to take.
  ACourriers = FThread->RecupererCourriersNonSoumis();
  // The calling thread is asked for more while these are sent.
  if (!ACourriers.empty()) FThread->Poster(new TParamDemanderApprovisionement(FThread));
}

TThreadClientSmtp::TThreadClientSmtp(RefPtr<IReveilThread> AReveilThreadControle, const TypeConfigSmtp& AConfigSmtp)
    : TNVThread(std::move(AReveilThreadControle), false) {
  RefPtr<ICallBackClientSmtp> proxy = New<TProxyCallBackClientSmtp>(this);
  FClientSmtp = std::make_unique<TClientSmtp>(AConfigSmtp.Dupliquer(), proxy.get(), false);
}

TThreadClientSmtp::~TThreadClientSmtp() {
  // Execute uses the client until the thread ends, so the thread is stopped before the client is
  // destroyed.
  StopAndWait();
  FClientSmtp.reset();
}

void TThreadClientSmtp::Execute() { FClientSmtp->EnvoyerTout(); }

void TThreadClientSmtp::Approvisionner(ICallBackClientSmtp* ACallBack) {
  TypeCourriersSmtp courriers;
  // Called before the lock is taken, so a slow callback cannot hold up Poster on the SMTP thread.
  ACallBack->RecupererCourriers(courriers);
  if (courriers.empty()) return;
  CriticalSectionLock verrou(FSectionCritique);
  for (const auto& courrier : courriers) FCourriers.push_back(courrier.Dupliquer());
}

void TThreadClientSmtp::RecupererParam(TPileObjetsEmpilables& APileParam) {
  CriticalSectionLock verrou(FSectionCritique);
  APileParam.TransfererDepuis(FPileParam);
}

void TThreadClientSmtp::DemanderInterruption(const String& ARaison) {
  if (FInterruptionDemandee) return;
  FInterruptionDemandee = true;
  FClientSmtp->DemanderInterruption(ARaison);
}

TypeCourriersSmtp TThreadClientSmtp::RecupererCourriersNonSoumis() {
  CriticalSectionLock verrou(FSectionCritique);
  TypeCourriersSmtp r;
  r.swap(FCourriers);
  return r;
}

void TThreadClientSmtp::Poster(TParamThreadClientSmtp* AParam) {
  bool etaitVide;
  {
    CriticalSectionLock verrou(FSectionCritique);
    // Read before the push: the message that ends an empty queue wakes the other side, and later
    // ones leave with it.
    etaitVide = FPileParam.EstVide();
    FPileParam.Empiler(AParam);
  }
  // The controlling thread's wake-up, as at the end of the run.
  if (etaitVide) TNVThread::WakeUpAtEnd();
}
