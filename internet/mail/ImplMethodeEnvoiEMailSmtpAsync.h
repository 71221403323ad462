// The asynchronous SMTP sending method: the SMTP client runs in a thread of its
// own while the calling thread waits in its IAttente (in the main thread, a
// nested message loop that keeps the screens alive). The wait condition
// replays the thread's reports on the caller's callback, in the calling
// thread and in the order the client made them, those posted just before the
// thread ended included; an application that ends during the wait asks the
// thread to stop once, with "Arrêt de l'application en cours...".
#pragma once

#include "foundation/system/I_Attente.h"
// SArretApplicationEnCours, the text every wait shows when the application ends.
#include "internet/http/ClientHttp.h"
#include "internet/mail/MethodeEnvoiEMail.h"
#include "internet/mail/ThreadClientSmtp.h"

class TConditionAttenteThreadClientSmtp : public TAvecInterfaces<TObjetInterfacable, IConditionFinDAttente> {
  NV_CLASSE(TConditionAttenteThreadClientSmtp, TObjetInterfacable);

 public:
  TConditionAttenteThreadClientSmtp(TThreadClientSmtp* AThread, ICallBackClientSmtp* ACallBack)
      : TAvecInterfaces(true), FThread(AThread), FCallBack(ACallBack) {}

  // Does its work at every question: a secondary thread's blocking wait never
  // says that it may process, and replaying in the waiting thread is safe at
  // any point of its wait.
  bool EstRemplie(bool AArret, bool AAvantSommeil) override;

 private:
  void Rejouer();

  TThreadClientSmtp* FThread;
  RefPtr<ICallBackClientSmtp> FCallBack;
  TPileObjetsEmpilables FPileParam;
  bool FTermine = false;
};

class TMethodeSmtpAsync : public TMethodeSmtp {
  NV_CLASSE(TMethodeSmtpAsync, TMethodeSmtp);

 public:
  TMethodeSmtpAsync(const TypeParametresSmtp& AParametres, IAttente* AAttente);
  // Forwarded to the running thread, when there is one.
  void DemanderInterruption(const String& ARaison) override;
  void EnvoyerCourriers(ICallBackClientSmtp* ACallBack) override;

 private:
  TThreadClientSmtp* FThread = nullptr;
  RefPtr<IAttente> FAttente;
};

class TConstructeurMethodeSmtpAsync : public TConstructeurMethodeEnvoiEMail {
  NV_CLASSE(TConstructeurMethodeSmtpAsync, TConstructeurMethodeEnvoiEMail);

 public:
  explicit TConstructeurMethodeSmtpAsync(IAttente* AAttente) : FAttente(AAttente) {}
  bool EstApplicable(const TypeParametresSmtp&) override { return true; }
  RefPtr<IMethodeEnvoiEMail> Construire(const TypeParametresSmtp& AParametres) override;

 private:
  RefPtr<IAttente> FAttente;
};
