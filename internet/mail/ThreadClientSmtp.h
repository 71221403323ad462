// The SMTP thread of an asynchronous sending: it runs the SMTP client while
// the calling thread waits, and turns everything the client reports into
// queued messages that the calling thread replays on its own callback, in
// order. Nothing is shared between the two threads: texts are copied and
// mails deep-copied when a message is made, and the lock guards only the two
// queues, never a call out.
#pragma once

#include <memory>

#include "foundation/objects/ObjetInterfacable.h"
#include "foundation/objects/PileObjetsEmpilables.h"
#include "foundation/system/NVThread.h"
#include "internet/mail/ClientSmtp.h"
#include "platform/system/Synchro.h"

class TThreadClientSmtp;

// A message for the calling thread.
class TParamThreadClientSmtp : public TObjetEmpilable {
 public:
  virtual void InvoquerCallBack(ICallBackClientSmtp* ACallBack) = 0;
};

class TParamDemanderApprovisionement : public TParamThreadClientSmtp {
 public:
  explicit TParamDemanderApprovisionement(TThreadClientSmtp* AThread) : FThread(AThread) {}
  void InvoquerCallBack(ICallBackClientSmtp* ACallBack) override;

 private:
  TThreadClientSmtp* FThread;
};

class TParamTraiterTraceSmtp : public TParamThreadClientSmtp {
 public:
  explicit TParamTraiterTraceSmtp(const String& ATrace) : FTrace(ATrace) {}
  void InvoquerCallBack(ICallBackClientSmtp* ACallBack) override { ACallBack->TraiterTrace(FTrace); }

 private:
  String FTrace;
};

class TParamTraiterErreurSmtp : public TParamThreadClientSmtp {
 public:
  explicit TParamTraiterErreurSmtp(const String& AErreur) : FErreur(AErreur) {}
  void InvoquerCallBack(ICallBackClientSmtp* ACallBack) override { ACallBack->TraiterErreur(FErreur); }

 private:
  String FErreur;
};

class TParamTraiterEchecCourrierEnvoye : public TParamThreadClientSmtp {
 public:
  TParamTraiterEchecCourrierEnvoye(const String& AErreur, const TypeCourrierSmtp& ACourrier)
      : FErreur(AErreur), FCourrier(ACourrier.Dupliquer()) {}
  void InvoquerCallBack(ICallBackClientSmtp* ACallBack) override {
    ACallBack->TraiterEchecCourrierEnvoye(FErreur, FCourrier);
  }

 private:
  String FErreur;
  TypeCourrierSmtp FCourrier;
};

class TParamTraiterSuccesCourrierEnvoye : public TParamThreadClientSmtp {
 public:
  explicit TParamTraiterSuccesCourrierEnvoye(const TypeCourrierSmtp& ACourrier) : FCourrier(ACourrier.Dupliquer()) {}
  void InvoquerCallBack(ICallBackClientSmtp* ACallBack) override { ACallBack->TraiterSuccesCourrierEnvoye(FCourrier); }

 private:
  TypeCourrierSmtp FCourrier;
};

class TThreadClientSmtp : public TNVThread {
 public:
  // Suspended; the client gets a deep copy of the settings, discovery off.
  TThreadClientSmtp(RefPtr<IReveilThread> AReveilThreadControle, const TypeConfigSmtp& AConfigSmtp);
  ~TThreadClientSmtp() override;

  // Calling thread: asks the callback for mails and queues deep copies of them.
  void Approvisionner(ICallBackClientSmtp* ACallBack);
  // Calling thread: moves every queued message to `APileParam`, in order.
  void RecupererParam(TPileObjetsEmpilables& APileParam);
  // Once; later calls do nothing.
  void DemanderInterruption(const String& ARaison);
  bool InterruptionDemandee() const { return FInterruptionDemandee; }

  // SMTP thread: the mails handed over and not yet taken.
  TypeCourriersSmtp RecupererCourriersNonSoumis();
  // SMTP thread: queues a message and wakes the calling thread when the
  // queue was empty.
  void Poster(TParamThreadClientSmtp* AParam);

 protected:
  void Execute() override;

 private:
  std::unique_ptr<TClientSmtp> FClientSmtp;
  TCriticalSection FSectionCritique;
  TypeCourriersSmtp FCourriers;
  TPileObjetsEmpilables FPileParam;
  bool FInterruptionDemandee = false;
};

// The client's callback inside the SMTP thread: every report becomes a message.
class TProxyCallBackClientSmtp : public TAvecInterfaces<TObjetInterfacable, ICallBackClientSmtp> {
  NV_CLASSE(TProxyCallBackClientSmtp, TObjetInterfacable);

 public:
  explicit TProxyCallBackClientSmtp(TThreadClientSmtp* AThread) : TAvecInterfaces(true), FThread(AThread) {}

  void RecupererCourriers(TypeCourriersSmtp& ACourriers) override;
  void TraiterTrace(const String& ATrace) override { FThread->Poster(new TParamTraiterTraceSmtp(ATrace)); }
  void TraiterErreur(const String& AErreur) override { FThread->Poster(new TParamTraiterErreurSmtp(AErreur)); }
  void TraiterEchecCourrierEnvoye(const String& AErreur, const TypeCourrierSmtp& ACourrier) override {
    FThread->Poster(new TParamTraiterEchecCourrierEnvoye(AErreur, ACourrier));
  }
  void TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp& ACourrier) override {
    FThread->Poster(new TParamTraiterSuccesCourrierEnvoye(ACourrier));
  }

 private:
  TThreadClientSmtp* FThread;
};
