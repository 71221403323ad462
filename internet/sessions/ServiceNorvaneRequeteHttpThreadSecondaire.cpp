/*
 * Runs an HTTP request in a thread of its own and reports the outcome to a service. The thread
 * works from values copied at its construction and leaves the reply in its fields. Once it has
 * ended, TraiterFinThread takes the reply and any exception to SurReponseHttp, which turns a bad
 * status into an exception and calls SurResultatRequete, the operation to override.
 */
#include "internet/sessions/ServiceNorvaneRequeteHttpThreadSecondaire.h"

#include "foundation/system/AttenteBloquante.h"
#include "internet/http/Type_UrlDecomposee.h"

TThreadRequeteHttp::TThreadRequeteHttp(ISessionsClientsHttp* ASessionsHttp, StringView AUrl, StringView AMethode,
                                       StringView AEntetes, const TBytes& ARequete, int AnResolveTimeout,
                                       int AnConnectTimeout, int AnSendTimeout, int AnReceiveTimeout)
    : FSessionsHttp(ASessionsHttp->CreerSessionsClientsHttp()), FUrl(AUrl), FMethode(AMethode), FEntetes(AEntetes),
      FRequete(ARequete), FnResolveTimeout(AnResolveTimeout), FnConnectTimeout(AnConnectTimeout),
      FnSendTimeout(AnSendTimeout), FnReceiveTimeout(AnReceiveTimeout) {}

TThreadRequeteHttp::~TThreadRequeteHttp() {
  // The wait must be here and not left to the base destructor, which runs after the fields of this
  // class, used by Execute, are destroyed.
  StopAndWait();
  // The thread's sessions object was used only by the thread, which has ended.
  FSessionsHttp = nullptr;
}

void TThreadRequeteHttp::Execute() {
  RefPtr<IAttente> attente(new TAttenteBloquante);
  const TypeUrlDecomposee url = TypeUrlDecomposee::Create(FUrl);
  TClientHttp client(FSessionsHttp->GetSessionClientsHttp(), url.NomServeur, url.PortTcp);
  TRequeteHttp requete(&client, attente.get(), FMethode, url.ParamUrl + url.ExtraInfo, url.Https, false, u"HTTP/1.1");
  requete.AffecterTimeOuts(FnResolveTimeout, FnConnectTimeout, FnSendTimeout, FnReceiveTimeout);
  // A user name in the URL becomes a Basic authorisation line, over HTTPS only:
  // credentials never travel in the clear.
  const String authentification = url.AuthentificationBasiqueSecurisee();
  // The separator is added only when there are headers already, so the text never starts with an
  // empty line.
  if (!authentification.empty()) FEntetes += (FEntetes.empty() ? u"" : u"\r\n") + authentification;
  requete.Executer(FRequete, FEntetes, true, 0, nullptr);
  // Copied into the fields because the request is local to Execute. If Executer throws, they stay
  // empty.
  FReponse = requete.Reponse();
  FTypeMimeReponse = requete.TypeMimeReponse();
  FSetCookieReponse = requete.SetCookie();
  FStatutReponse = requete.StatutReponse();
  FStrStatutReponse = requete.StrStatutReponse();
}

void TServiceRequeteHttpThreadSecondaire::TraiterFinThread() {
  // The cast relies on FThread holding a TThreadRequeteHttp, which LancerThread ensures by its
  // parameter type.
  auto* thread = static_cast<TThreadRequeteHttp*>(FThread.get());
  std::unique_ptr<Exception> exception = thread->TakeFatalException();
  SurReponseHttp(thread->Reponse(), thread->StatutReponse(), thread->StrStatutReponse(), thread->TypeMimeReponse(),
                 exception);
}

void TServiceRequeteHttpThreadSecondaire::SurResultatRequete(const TBytes&, const String&, std::unique_ptr<Exception>) {}

void TServiceRequeteHttpThreadSecondaire::SurReponseHttp(const TBytes& AReponse, const String& AStatut,
                                                         const String& AStrStatut, const String& ATypeMime,
                                                         std::unique_ptr<Exception>& AException) {
  // "204" is a success; "302", "404" and the empty status of a request that never ended are not.
  const bool succes = AStatut.size() == 3 && AStatut[0] == u'2';
  // An exception from the thread is kept, as it tells more than the empty status that goes with
  // it.
  if (!AException && !succes) AException = std::make_unique<Exception>(AStrStatut);
  SurResultatRequete(AReponse, ATypeMime, std::move(AException));
}
