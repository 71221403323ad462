// One HTTP request run whole in a secondary thread (TThreadRequeteHttp), and
// the main-thread idle service that collects its end and hands the reply, or
// the failure, to a virtual operation its users override.
//
// Use: create the thread (suspended) with the application's sessions, put it
// in the service's thread field, start it, register the service as an idle
// service. A failure in the thread, and a status outside 2xx, arrive in the
// main thread as the exception given to SurResultatRequete.
#pragma once

#include <memory>

#include "application/services/ServiceTraitementLongBloquantThreadSecondaire.h"
#include "internet/sessions/SessionsClientsHttp.h"

class TThreadRequeteHttp : public TThread {
 public:
  // Texts and body are copied; the thread works on sessions of its own asked
  // from ASessionsHttp (CreerSessionsClientsHttp), in the creating thread.
  TThreadRequeteHttp(ISessionsClientsHttp* ASessionsHttp, StringView AUrl, StringView AMethode, StringView AEntetes,
                     const TBytes& ARequete, int AnResolveTimeout, int AnConnectTimeout, int AnSendTimeout,
                     int AnReceiveTimeout);
  ~TThreadRequeteHttp() override;

  const TBytes& Reponse() const { return FReponse; }
  const String& TypeMimeReponse() const { return FTypeMimeReponse; }
  const String& SetCookieReponse() const { return FSetCookieReponse; }
  const String& StatutReponse() const { return FStatutReponse; }
  const String& StrStatutReponse() const { return FStrStatutReponse; }

 protected:
  void Execute() override;

 private:
  RefPtr<ISessionsClientsHttp> FSessionsHttp;
  String FUrl, FMethode, FEntetes;
  TBytes FRequete;
  TBytes FReponse;
  String FTypeMimeReponse, FSetCookieReponse, FStatutReponse, FStrStatutReponse;
  int FnResolveTimeout, FnConnectTimeout, FnSendTimeout, FnReceiveTimeout;
};

class TServiceRequeteHttpThreadSecondaire : public TServiceTraitementLongBloquantThreadSecondaire {
  NV_CLASSE(TServiceRequeteHttpThreadSecondaire, TServiceTraitementLongBloquantThreadSecondaire);

 public:
  using TServiceTraitementLongBloquantThreadSecondaire::TServiceTraitementLongBloquantThreadSecondaire;
  // Takes the thread (owned by the service from now on) and starts it; the
  // caller then registers the service (InscrireServiceIdle).
  void LancerThread(std::unique_ptr<TThreadRequeteHttp> AThread) {
    FThread = std::move(AThread);
    FThread->Start();
  }

 protected:
  void TraiterFinThread() override;
  // The outcome, in the main thread; the exception (or none) is handed over.
  virtual void SurResultatRequete(const TBytes& AReponse, const String& ATypeMime, std::unique_ptr<Exception> AException);
  // A status that is not a success (three characters, the first "2") becomes
  // an exception with the status text.
  virtual void SurReponseHttp(const TBytes& AReponse, const String& AStatut, const String& AStrStatut,
                              const String& ATypeMime, std::unique_ptr<Exception>& AException);
};
