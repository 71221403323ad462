/*
 * Connects the application's error reporting and language module refresh to HTTP, and registers
 * the mail types. Both HTTP paths build a short-lived session, client and request through the same
 * session helper. Reports run each on a thread of its own and lose their failures, while language
 * module requests run in the caller's thread and hand back status and body. Finalisation withdraws
 * the registrations first, then waits for the reports still under way before destroying their
 * sender.
 */
#include "internet/InitialisationInternet.h"

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "foundation/diagnostics/RapportErreur.h"
#include "foundation/system/AttenteBloquante.h"
#include "foundation/translation/ChangementDeLangue.h"
#include "internet/http/ClientHttp.h"
#include "internet/http/Type_UrlDecomposee.h"
#include "internet/mail/RecensementMail.h"
#include "internet/sending/ResultatEnvoiMailServeur.h"
#include "internet/sessions/SessionsClientsHttp.h"

namespace {

constexpr char16_t kAgentRapportErreur[] = u"NorvaneRapportErreur";

TypeInfoCreationSessionClientsHttp SessionParDefaut(StringView AAgent) {
  TypeInfoCreationSessionClientsHttp info;
  info.UserAgent = String(AAgent);
  info.InfoProxy.GenreConfig = WINHTTP_ACCESS_TYPE_DEFAULT_PROXY;
  return info;
}

// The session of a sender: the application's configured one (its proxy, its
// credentials, its TLS options) once the application published its HTTP
// sessions, else one on the machine's default proxy.
struct TSessionEnvoi {
  // `AAgent` serves only the fallback session; a session taken from the application keeps its own
  // configuration.
  explicit TSessionEnvoi(StringView AAgent) : Sessions(CreerSessionsClientsHttpPourThread()) {
    if (Sessions) {
      Session = Sessions->GetSessionClientsHttp();
    } else {
      Propre = std::make_unique<TSessionClientsHttp>(SessionParDefaut(AAgent));
      Session = Propre.get();
    }
  }
  // `Session` is a bare pointer into one of these two holders, so this object must outlive every
  // client built on it.
  RefPtr<ISessionsClientsHttp> Sessions;
  std::unique_ptr<TSessionClientsHttp> Propre;
  TSessionClientsHttp* Session = nullptr;
};

// Posts each report from a thread of its own; the answer is not read and a
// failure is dropped, as every failure of reporting is.
class TEnvoiRapportErreurHttp : public IEnvoiRapportErreur {
 public:
  // Destroying a `std::thread` that is still joinable ends the process, hence the wait before the
  // members go.
  ~TEnvoiRapportErreurHttp() override { AttendreEnvois(); }

  void Envoyer(const TypeRequeteRapportErreur& ARequete) override {
    std::lock_guard verrou(FVerrou);
    // The request is captured by copy because the thread can outlive the caller's object.
    FEnvois.emplace_back([ARequete] {
      try {
        // An exception leaving a thread's function would call `std::terminate`, so nothing may
        // escape this block.
        Executer(ARequete);
      } catch (...) {
      }
    });
  }

  void AttendreEnvois() {
    std::vector<std::thread> envois;
    {
      std::lock_guard verrou(FVerrou);
      // The list is swapped out under the lock and joined outside it, so `Envoyer` is not blocked
      // during a slow post. A report added after the swap is left for the next call.
      envois.swap(FEnvois);
    }
    for (std::thread& t : envois) t.join();
  }

 private:
  static void Executer(const TypeRequeteRapportErreur& ARequete) {
    const TypeUrlDecomposee url = TypeUrlDecomposee::Create(ARequete.Adresse);
    TSessionEnvoi session(kAgentRapportErreur);
    TClientHttp client(session.Session, url.NomServeur, url.PortTcp);
    RefPtr<IAttente> attente(new TAttenteBloquante);
    TRequeteHttp requete(&client, attente.get(), ARequete.Methode, url.ParamUrl + url.ExtraInfo, url.Https, false,
                         u"HTTP/1.1");
    requete.AffecterTimeOuts(static_cast<int>(ARequete.DelaiResolution), static_cast<int>(ARequete.DelaiConnexion),
                             static_cast<int>(ARequete.DelaiEnvoi), static_cast<int>(ARequete.DelaiReception));
    String entetes = ARequete.Entete;
    // The URL's credentials go only over HTTPS.
    const String authentification = url.AuthentificationBasiqueSecurisee();
    // The line break goes in only between two parts: with an empty `Entete` the credentials line
    // stands alone.
    if (!authentification.empty()) entetes += (entetes.empty() ? u"" : u"\r\n") + authentification;
    requete.Executer(TBytes(ARequete.Corps.begin(), ARequete.Corps.end()), entetes);
  }

  std::mutex FVerrou;
  std::vector<std::thread> FEnvois;
};

// The requests of the language modules' refresh, run in the calling thread.
class TClientHttpModulesRessourcesHttp
    : public TAvecInterfaces<TObjetInterfacable, IClientHttpModulesRessources> {
 public:
  TClientHttpModulesRessourcesHttp() : TAvecInterfaces(true) {}
  void Get(const TypeUrlModuleRessources& AUrl, StringView AAgent, StringView AChemin, StringView AEntete,
           String& ACodeStatut, TOctets& ACorps) override {
    TSessionEnvoi session(AAgent);
    TClientHttp client(session.Session, AUrl.Serveur, AUrl.Port);
    RefPtr<IAttente> attente(new TAttenteBloquante);
    TRequeteHttp requete(&client, attente.get(), u"GET", AChemin, AUrl.Https, false, u"HTTP/1.1");
    // An authorisation line never travels in the clear.
    const bool authentification = AEntete.size() >= 14 && SameText(AEntete.substr(0, 14), u"Authorization:");
    // Over plain HTTP the request is still sent, but with the whole `AEntete` left out. A failure
    // here is not caught and reaches the caller.
    requete.Executer({}, authentification && !AUrl.Https ? StringView() : AEntete);
    ACodeStatut = requete.StatutReponse();
    ACorps.assign(requete.Reponse().begin(), requete.Reponse().end());
  }
};

std::unique_ptr<TEnvoiRapportErreurHttp> gEnvoiRapportErreur;

}  // namespace

void InitialiserInternet() {
  RecenserMail();
  RecenserResultatsEnvoiMailServeur();
  // A repeated call keeps the existing sender and its running threads; replacing it would first
  // wait for them all.
  if (!gEnvoiRapportErreur) gEnvoiRapportErreur = std::make_unique<TEnvoiRapportErreurHttp>();
  DefinirEnvoiRapportErreur(gEnvoiRapportErreur.get());
  DefinirClientHttpModulesRessources(New<TClientHttpModulesRessourcesHttp>().get());
}

void FinaliserInternet() {
  DefinirClientHttpModulesRessources(nullptr);
  if (!gEnvoiRapportErreur) return;
  // Withdrawn before the wait, so that the reporting code no longer holds the pointer when the
  // sender is destroyed.
  DefinirEnvoiRapportErreur(nullptr);
  gEnvoiRapportErreur->AttendreEnvois();
  gEnvoiRapportErreur.reset();
}
