// Two processes, each with an interlocutor over a named pipe: they call each
// other's services through the proxies of their images, a server's
// client/server notification reaches a client's subscribers, and a side
// survives the other side's crash in the middle of a call.
//
// Every child is forked at the start of its test, while the test process
// still has one thread; it builds its own services after the fork, waits for
// the parent's go, and reports through its exit code (and the text of its
// failed checks). Every wait is bounded: a wait that fails fails the test.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define NV_SOUS_TSAN 1
#include <sanitizer/common_interface_defs.h>
#endif
#endif
#ifndef NV_SOUS_TSAN
#define NV_SOUS_TSAN 0
#endif

#include "communication/interlocutors/AbonneInterlocuteurSansEffet.h"
#include "communication/interlocutors/ConnecteurServiceCommunication.h"
#include "communication/remote/DeclProxyNotification.h"
#include "communication/interlocutors/I_AbonneInterlocuteur.h"
#include "communication/InitialisationCommunication.h"
#include "communication/interlocutors/InterlocuteurServiceCommunication.h"
#include "communication/interlocutors/InvocateurInterlocuteur.h"
#include "communication/remote/InvocateurMultipleCS.h"
#include "communication/channels/PointDAttacheTubesNommes.h"
#include "communication/remote/ProxyServiceInvocable.h"
#include "serialisation/calls/InfoServiceInvocableAuto.h"
#include "serialisation/Serialisation.h"
#include "tests/communication/AttenteServicesEssai.h"
#include "tests/communication/NotificationEssai.h"
#include "tests/communication/ServiceCalculEssai.h"
#include "tests/communication/ServiceClientEssai.h"
#include "tests/support/TestSupport.h"

namespace {

const TBytes kCleCanal = {21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36};
const String kFerme = u"Le canal de communication a été fermé.";
// The longest any single wait may take (ms), and a child's whole life (s).
constexpr int64_t kDelaiAttente = 15000;
constexpr unsigned kDureeMaxEnfant = 90;

String NomTubeNeuf() {
  static int compteur = 0;
  return u"\\\\.\\pipe\\Norvane\\Test\\DeuxInterlocuteurs" + IntToStr(::getpid()) + u"-" + IntToStr(++compteur);
}

size_t NombreThreads() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& tache : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

// Whether this process is down to its main thread (a joined thread may show
// in /proc a little longer than it runs). ThreadSanitizer's run-time starts a
// thread of its own with the process's first thread and keeps it: it is
// stopped (and joined) first, through the sanitizers' sandbox notice. The
// wait ends as soon as the last thread has gone; its bound is a loaded
// machine's under a sanitizer (a thread's end took over 2 s under TSan).
bool UnSeulThread() {
#if NV_SOUS_TSAN
  __sanitizer_sandbox_on_notify(nullptr);
#endif
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (NombreThreads() > 1 && std::chrono::steady_clock::now() < limite)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return NombreThreads() == 1;
}

template <class I>
RefPtr<IInfoServiceInvocable> Description() {
  RefPtr<TInfoServiceInvocableAuto> info = TInfoServiceInvocableAuto::Create(*TInterfaceDistante<I>::TypeInterface());
  return RefPtr<IInfoServiceInvocable>(info.get());
}

// ---------------------------------------------------------------------------
// The bounded wait

// A condition that gives up at its deadline: the wrapped condition is then
// asked as if the application were terminating (an interruptible remote call
// ends with its EAbort) and the wait ends whatever it answers.
class TConditionBorneeEssai : public IConditionFinDAttente {
 public:
  explicit TConditionBorneeEssai(IConditionFinDAttente* condition)
      : FCondition(condition),
        FLimite(std::chrono::steady_clock::now() + std::chrono::milliseconds(kDelaiAttente)) {}
  HRESULT QueryInterface(const GUID& iid, void** out) override {
    if (InterfaceCast<IConditionFinDAttente>(this, iid, out)) return S_OK;
    *out = nullptr;
    return E_NOINTERFACE;
  }
  int32_t _AddRef() override { return 1; }  // lives on the waiter's stack
  int32_t _Release() override { return 1; }
  bool EstRemplie(bool terminaison, bool avantSommeil) override {
    if (std::chrono::steady_clock::now() < FLimite) return FCondition->EstRemplie(terminaison, avantSommeil);
    Depassee = true;
    FCondition->EstRemplie(true, avantSommeil);
    return true;
  }
  bool Depassee = false;

 private:
  IConditionFinDAttente* FCondition;
  std::chrono::steady_clock::time_point FLimite;
};

// The test wait (services run while it waits), each wait bounded.
class TAttenteBorneeEssai : public nvtest::TAttenteServicesEssai {
 public:
  void Attendre(IConditionFinDAttente* condition, int64_t intervalle) override {
    TConditionBorneeEssai bornee(condition);
    nvtest::TAttenteServicesEssai::Attendre(&bornee, intervalle);
    if (bornee.Depassee) ++Depassements;
  }
  int Depassements = 0;
};

// ---------------------------------------------------------------------------
// Services and subscribers

class TServiceCalcul : public TAvecInterfaces<TServiceInvocable, IServiceCalculEssai> {
 public:
  explicit TServiceCalcul(TListeProxiesServicesInvocables* liste) : TAvecInterfaces(liste) {}
  int Appels = 0;
  String DernierLibelle;

  int32_t Calculer(int32_t A, int32_t B, const String& Libelle, int64_t& Cumul, String& Resume) override {
    ++Appels;
    DernierLibelle = Libelle;
    Cumul += static_cast<int64_t>(A) * B;
    Resume = Libelle + u" = " + IntToStr(static_cast<int64_t>(A) * B);
    return A + B;
  }
  String Repeter(const String& Motif, int32_t Fois) override {
    ++Appels;
    String r;
    for (int32_t i = 0; i < Fois; ++i) r += Motif;
    return r;
  }
  void TerminerProcessus() override { ::raise(SIGKILL); }

 protected:
  void DefinirProxies() override {
    AjouterProxy(TProxyGeneriqueServiceInvocable::Create(Description<IServiceCalculEssai>()));
  }
};

class TServiceClient : public TAvecInterfaces<TServiceInvocable, IServiceClientEssai> {
 public:
  explicit TServiceClient(TListeProxiesServicesInvocables* liste) : TAvecInterfaces(liste) {}
  int Appels = 0;
  String DernierNom;
  int32_t DernierRang = 0;

  int32_t Saluer(const String& Nom, int32_t Rang, String& Reponse) override {
    ++Appels;
    DernierNom = Nom;
    DernierRang = Rang;
    Reponse = u"Bonjour " + Nom + u", n°" + IntToStr(Rang);
    return Rang * 100 + static_cast<int32_t>(Nom.size());
  }
  void TerminerProcessus() override { ::raise(SIGKILL); }

 protected:
  void DefinirProxies() override {
    AjouterProxy(TProxyGeneriqueServiceInvocable::Create(Description<IServiceClientEssai>()));
  }
};

class TRecepteurAvis : public TAvecInterfaces<TObjetInterfacable, INotificationEssai> {
 public:
  TRecepteurAvis() : TAvecInterfaces(true) {}
  std::vector<std::pair<String, int32_t>> Avis;
  void SurAvis(const String& Texte, int32_t Valeur) override { Avis.emplace_back(Texte, Valeur); }
};

// Declares, on a server, the proxy that sends INotificationEssai to its clients.
class TDeclAvis : public TDeclProxyNotification {
 public:
  using TDeclProxyNotification::TDeclProxyNotification;

 protected:
  void DefinirProxies() override { DeclarerProxyInterface(*TInterfaceDistante<INotificationEssai>::TypeInterface()); }
};

// What an interlocutor tells its subscribers. An image of the peer appears
// with its SurConnexion: the channel key is set there, on this side, before
// any keyed message of the peer can arrive.
class TAbonneCote : public TAbonneInterlocuteurSansEffet {
 public:
  TAbonneCote() {}
  int Connexions = 0, Deconnexions = 0, SuppressionsImage = 0;
  std::vector<String> Erreurs, EchecsCle;

  void SurConnexion(RefPtr<IInterlocuteur> interlocuteur) override {
    if (!interlocuteur || !interlocuteur->EstImage()) return;
    ++Connexions;
    try {
      TInterlocuteurServiceCommunication::AffecterChiffrementCanal(interlocuteur.get(), kCleCanal);
    } catch (const Exception& e) {
      EchecsCle.push_back(e.Message());
    }
  }
  void SurDeconnexion(RefPtr<IInterlocuteur> interlocuteur) override {
    if (interlocuteur && interlocuteur->EstImage()) ++Deconnexions;
  }
  void SurSuppressionIdentifiantImage(const GUID&) override { ++SuppressionsImage; }
  void SurErreur(RefPtr<IInterlocuteur>, const String& message) override { Erreurs.push_back(message); }
};

// ---------------------------------------------------------------------------
// One side: an interlocutor over its connector, pipe server or client

class TCote {
 public:
  TCote(bool serveur, const String& nomTube) : FServeur(serveur) {
    Attente = RefPtr<TAttenteBorneeEssai>(new TAttenteBorneeEssai);
    RefPtr<IAttente> attente(Attente.get());
    RefPtr<TFabriqueInvocateursInterlocuteurs> fabrique = New<TFabriqueInvocateursInterlocuteurs>(32, attente, nullptr);
    Connecteur = New<TConnecteurServiceCommunication>(PointDAttache(nomTube), attente,
                                                      RefPtr<IFabriqueInvocateursInterlocuteurs>(fabrique.get()), 14);
    Interlocuteur = New<TInterlocuteurServiceCommunication>(
        serveur ? 1024 : 1, RefPtr<IConnecteurServiceCommunication>(Connecteur.get()), nullptr, false);
    Abonne = New<TAbonneCote>();
    Interlocuteur->GetAbonnes()->Abonner(RefPtr<IInterface>(static_cast<IAbonneInterlocuteur*>(Abonne.get())), false);
    // A server listens once this returns; a client is connected.
    Interlocuteur->Connecter(true);
  }
  ~TCote() { Fermer(); }
  TCote(const TCote&) = delete;
  TCote& operator=(const TCote&) = delete;

  // The same interlocutor over a new attachment point (a client reaching another server).
  void Reconnecter(const String& nomTube) {
    Connecteur->SetPointDAttache(PointDAttache(nomTube).get());
    Interlocuteur->Connecter(true);
  }

  void Fermer() {
    if (Interlocuteur) Interlocuteur->Activer(false);
    if (Connecteur) Connecteur->Connecter(false);
    Interlocuteur = nullptr;
    Connecteur = nullptr;
  }

  bool Attendre(const std::function<bool()>& fin) {
    return nvtest::AttendreServices(Attente.get(), fin, kDelaiAttente);
  }

  // The image of the peer (the one target reached).
  RefPtr<IInterlocuteur> Image() const {
    TypeInterlocuteurs cibles = Interlocuteur->GetCiblesConnectees();
    return cibles.size() == 1 ? cibles[0] : nullptr;
  }
  // Both images exist: this side's of the peer (its key set) and the
  // peer's of this side (declared back only once made, its key set too).
  bool Relie() const { return Image() && !Interlocuteur->GetIdentifiantsImage().empty(); }
  bool Deconnecte() const { return Interlocuteur->GetCiblesConnectees().empty(); }
  // What this side sees, for failure messages.
  std::string Etat() const {
    if (!Interlocuteur) return "fermé";
    std::string etat = std::to_string(Interlocuteur->GetCiblesConnectees().size()) + " cible(s), " +
                       std::to_string(Interlocuteur->GetIdentifiantsImage().size()) + " image(s) chez le pair, " +
                       std::to_string(Abonne->Connexions) + " connexion(s), " +
                       std::to_string(Abonne->Deconnexions) + " déconnexion(s)";
    for (const String& e : Abonne->EchecsCle) etat += "\nclé : " + ToUtf8(e);
    for (const String& e : Abonne->Erreurs) etat += "\nerreur : " + ToUtf8(e);
    return etat;
  }

  RefPtr<TAttenteBorneeEssai> Attente;
  RefPtr<TConnecteurServiceCommunication> Connecteur;
  RefPtr<TInterlocuteurServiceCommunication> Interlocuteur;
  RefPtr<TAbonneCote> Abonne;

 private:
  RefPtr<IPointDAttacheCanauxCommunication> PointDAttache(const String& nomTube) const {
    if (FServeur)
      return RefPtr<IPointDAttacheCanauxCommunication>(NewObject<TPointDAttacheServeurTubesNommes>(
          nomTube, ModeOuvertureTubesSignalement, 0, 255, 65536, 65536, 50, u""));
    return RefPtr<IPointDAttacheCanauxCommunication>(
        NewObject<TPointDAttacheClientTubeNomme>(nomTube, AccesClientTubes, 0));
  }

  bool FServeur;
};

// The remote service `I` behind an image, its proxies fetched first.
template <class I>
RefPtr<I> ServiceDistant(const RefPtr<IInterlocuteur>& image,
                         TGestionnaireInvocateursMultiplesCS* gestionnaire = nullptr) {
  if (!image) return nullptr;
  image->PreparerProxies(gestionnaire);
  if (!image->ProxiesPrets()) return nullptr;
  return image->GetListeProxies()->GetService<I>();
}

// A server's notification: fired on its client/server manager, sent to every
// client through the declared proxy.
RefPtr<INotificationEssai> Avis(TInterlocuteur* serveur) {
  return serveur->GetGestionnaireInvocateursCS()
      ->GetInvocateurService(Description<INotificationEssai>())
      ->Diffuseur<INotificationEssai>();
}

void DeclarerAvis(TInterlocuteur* serveur) {
  TDeclProxyNotification::Executer<TDeclAvis>(
      serveur->GetGestionnaireInvocateursCS(),
      CreerInvocateurNotificationInterlocuteur(RefPtr<IInterlocuteur>(static_cast<IInterlocuteur*>(serveur)), 1024));
}

// ---------------------------------------------------------------------------
// Child processes

std::string Texte(const String& s) { return ToUtf8(s); }

// The checks of a child; failures are written back to the parent.
class TRapportEnfant {
 public:
  explicit TRapportEnfant(int signal) : FSignal(signal) {}
  bool Verifier(bool condition, const std::string& quoi) {
    if (!condition) FEchecs += quoi + "\n";
    return condition;
  }
  // Tells the parent this child is ready (a server listens).
  void Signaler() {
    const char c = 'p';
    if (::write(FSignal, &c, 1) != 1) Verifier(false, "signal au parent");
  }
  const std::string& Echecs() const { return FEchecs; }

 private:
  int FSignal;
  std::string FEchecs;
};

// A child forked at construction. It waits for Demarrer, runs `corps`, and
// exits 0 when every check passed (1: a check failed, 2: an exception, 3:
// never started). A child still running when the object goes is killed.
class TEnfant {
 public:
  explicit TEnfant(const std::function<void(TRapportEnfant&)>& corps) {
    int depart[2], signal[2], rapport[2];
    if (::pipe(depart) != 0 || ::pipe(signal) != 0 || ::pipe(rapport) != 0) return;
    FPid = ::fork();
    if (FPid < 0) {
      for (int fd : {depart[0], depart[1], signal[0], signal[1], rapport[0], rapport[1]}) ::close(fd);
      return;
    }
    if (FPid == 0) {
      for (int fd : DescripteursParents()) ::close(fd);
      ::close(depart[1]);
      ::close(signal[0]);
      ::close(rapport[0]);
      ::alarm(kDureeMaxEnfant);  // nothing keeps a child for ever
      char c = 0;
      if (::read(depart[0], &c, 1) != 1) ::_exit(3);
      TRapportEnfant r(signal[1]);
      int code = 0;
      try {
        corps(r);
        code = r.Echecs().empty() ? 0 : 1;
      } catch (const Exception& e) {
        r.Verifier(false, "exception : " + Texte(e.Message()));
        code = 2;
      } catch (const std::exception& e) {
        r.Verifier(false, std::string("exception : ") + e.what());
        code = 2;
      }
      const std::string& texte = r.Echecs();
      if (!texte.empty() && ::write(rapport[1], texte.data(), texte.size()) < 0) code = 2;
      ::_exit(code);
    }
    ::close(depart[0]);
    ::close(signal[1]);
    ::close(rapport[1]);
    FDepart = depart[1];
    FSignal = signal[0];
    FRapport = rapport[0];
    ::fcntl(FRapport, F_SETFL, O_NONBLOCK);
    for (int fd : {FDepart, FSignal, FRapport}) DescripteursParents().push_back(fd);
  }

  ~TEnfant() {
    FermerDescripteur(FDepart);  // a child that never started ends
    if (FPid > 0 && !Termine()) {
      for (int i = 0; i < 200 && !Termine(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (!Termine()) {
        ::kill(FPid, SIGKILL);
        ::waitpid(FPid, &FStatut, 0);
      }
    }
    FermerDescripteur(FSignal);
    FermerDescripteur(FRapport);
  }
  TEnfant(const TEnfant&) = delete;
  TEnfant& operator=(const TEnfant&) = delete;

  bool Cree() const { return FPid > 0; }
  void Demarrer() {
    const char c = 'g';
    if (::write(FDepart, &c, 1) != 1) ADD_FAILURE() << "départ de l'enfant";
  }
  // The child's ready signal, within the bound.
  bool AttendreSignal() {
    pollfd p{FSignal, POLLIN, 0};
    char c = 0;
    return ::poll(&p, 1, static_cast<int>(kDelaiAttente)) == 1 && ::read(FSignal, &c, 1) == 1;
  }
  // Reaped (never blocks).
  bool Termine() {
    if (FTermine) return true;
    if (FPid <= 0) return false;
    if (::waitpid(FPid, &FStatut, WNOHANG) != FPid) return false;
    FTermine = true;
    char tampon[4096];
    for (ssize_t n; (n = ::read(FRapport, tampon, sizeof tampon)) > 0;) FTexteRapport.append(tampon, n);
    return true;
  }
  // Reaped within the bound, without running any service meanwhile.
  bool AttendreFin() {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDelaiAttente);
    while (!Termine() && std::chrono::steady_clock::now() < limite)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return Termine();
  }
  bool Reussi() const { return FTermine && WIFEXITED(FStatut) && WEXITSTATUS(FStatut) == 0; }
  bool TueParSignal(int signal) const { return FTermine && WIFSIGNALED(FStatut) && WTERMSIG(FStatut) == signal; }
  std::string Etat() const {
    if (!FTermine) return "l'enfant n'a pas fini";
    std::string etat = WIFEXITED(FStatut) ? "sorti avec le code " + std::to_string(WEXITSTATUS(FStatut))
                                          : "tué par le signal " + std::to_string(WTERMSIG(FStatut));
    return FTexteRapport.empty() ? etat : etat + " :\n" + FTexteRapport;
  }

 private:
  // The parent's ends of every child's pipes: a later child closes them.
  static std::vector<int>& DescripteursParents() {
    static std::vector<int> descripteurs;
    return descripteurs;
  }
  static void FermerDescripteur(int& fd) {
    if (fd < 0) return;
    ::close(fd);
    std::erase(DescripteursParents(), fd);
    fd = -1;
  }

  pid_t FPid = -1;
  int FDepart = -1, FSignal = -1, FRapport = -1;
  int FStatut = 0;
  bool FTermine = false;
  std::string FTexteRapport;
};

// ---------------------------------------------------------------------------
// What the children do

// A pipe client offering IServiceClientEssai: the notification the server
// sent before its proxies were ready waits in its image, then reaches its
// subscriber; it calls the server's service, is called back, receives a
// second notification, and closes.
void ClientQuiAppelleLeServeur(TRapportEnfant& r, const String& nomTube) {
  TGestionnaireInvocateursMultiplesCS application;
  RefPtr<TRecepteurAvis> recepteur = New<TRecepteurAvis>();
  application.GetInvocateurService(Description<INotificationEssai>())
      ->Abonner(RefPtr<IInterface>(static_cast<INotificationEssai*>(recepteur.get())), false);

  TCote client(false, nomTube);
  RefPtr<TServiceClient> service = New<TServiceClient>(client.Interlocuteur->GetListeProxies());
  if (!r.Verifier(client.Attendre([&] { return client.Relie(); }), "relié au serveur : " + client.Etat())) return;
  RefPtr<IInterlocuteur> image = client.Image();
  auto* imageServeur = dynamic_cast<TInterlocuteur*>(image.get());
  if (!r.Verifier(imageServeur != nullptr, "image du serveur")) return;
  r.Verifier(client.Attendre([&] { return imageServeur->NombreNotificationsCSEnAttente() == 1; }),
             "notification en attente dans l'image");
  r.Verifier(recepteur->Avis.empty(), "aucune notification avant les proxies");

  RefPtr<IServiceCalculEssai> calcul = ServiceDistant<IServiceCalculEssai>(image, &application);
  if (!r.Verifier(calcul != nullptr, "proxy du service du serveur")) return;
  r.Verifier(recepteur->Avis == std::vector<std::pair<String, int32_t>>{{u"Bienvenue à bord", 1}},
             "notification rejouée une fois les proxies prêts");
  r.Verifier(imageServeur->NombreNotificationsCSEnAttente() == 0, "file des notifications vidée");

  int64_t cumul = 5000000000;
  String resume = u"à écraser";
  const int32_t somme = calcul->Calculer(-6, 7, u"produit à calculer", cumul, resume);
  r.Verifier(somme == 1, "Calculer : résultat " + std::to_string(somme));
  r.Verifier(cumul == 4999999958, "Calculer : cumul " + std::to_string(cumul));
  r.Verifier(resume == u"produit à calculer = -42", "Calculer : résumé " + Texte(resume));
  const String repete = calcul->Repeter(u"é-", 3);
  r.Verifier(repete == u"é-é-é-", "Repeter : " + Texte(repete));

  // The server calls back, then notifies; this side closes once both came.
  r.Verifier(client.Attendre([&] { return service->Appels == 1 && recepteur->Avis.size() == 2; }),
             "rappel du serveur et seconde notification");
  r.Verifier(service->DernierNom == u"serveur" && service->DernierRang == 3,
             "arguments du rappel : " + Texte(service->DernierNom) + " " + std::to_string(service->DernierRang));
  r.Verifier(recepteur->Avis.size() == 2 && recepteur->Avis[1] == std::pair<String, int32_t>(u"Au revoir", 2),
             "seconde notification");
  r.Verifier(client.Abonne->Connexions == 1 && client.Abonne->EchecsCle.empty(), "clé du canal affectée");
  r.Verifier(client.Attente->Depassements == 0, "aucune attente dépassée");
  calcul = nullptr;
  image = nullptr;
  client.Fermer();
}

// A pipe client offering IServiceClientEssai that waits to be called; its
// TerminerProcessus kills it.
void ClientAppele(TRapportEnfant& r, const String& nomTube, const String& nomAttendu) {
  TCote client(false, nomTube);
  RefPtr<TServiceClient> service = New<TServiceClient>(client.Interlocuteur->GetListeProxies());
  if (!r.Verifier(client.Attendre([&] { return client.Relie(); }), "relié au serveur : " + client.Etat())) return;
  // The server closes once its call is answered.
  r.Verifier(client.Attendre([&] { return service->Appels == 1 && client.Deconnecte(); }),
             "appelé, puis déconnecté par le serveur");
  r.Verifier(service->DernierNom == nomAttendu, "nom reçu : " + Texte(service->DernierNom));
  r.Verifier(client.Abonne->Connexions == 1 && client.Abonne->EchecsCle.empty(), "clé du canal affectée");
}

// A pipe server offering IServiceCalculEssai: it signals the parent once it
// listens, serves one client and waits for it to leave; its
// TerminerProcessus kills it.
void ServeurAppele(TRapportEnfant& r, const String& nomTube) {
  TCote serveur(true, nomTube);
  RefPtr<TServiceCalcul> calcul = New<TServiceCalcul>(serveur.Interlocuteur->GetListeProxies());
  r.Signaler();
  r.Verifier(serveur.Attendre([&] { return serveur.Relie(); }), "client relié");
  r.Verifier(serveur.Attendre([&] { return calcul->Appels >= 1 && serveur.Deconnecte(); }),
             "appelé, puis déconnecté par le client");
  r.Verifier(calcul->DernierLibelle == u"après la panne", "libellé reçu : " + Texte(calcul->DernierLibelle));
  r.Verifier(serveur.Abonne->Connexions == 1 && serveur.Abonne->EchecsCle.empty(), "clé du canal affectée");
}

class DeuxProcessusInterlocuteurs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RecenserSerialisation();
    RecenserCommunication();
    RecenserInterfaceDistante<IServiceCalculEssai>();
    RecenserInterfaceDistante<IServiceClientEssai>();
    RecenserInterfaceDistante<INotificationEssai>();
    // A child that died early must fail its test, not kill the parent writing to it.
    std::signal(SIGPIPE, SIG_IGN);
  }
  // Children are forked from a process with one thread only.
  void SetUp() override { ASSERT_TRUE(UnSeulThread()) << "un thread d'un essai précédent tourne encore"; }
};

// ---------------------------------------------------------------------------

// Each process names its own interlocutors: a child forked after its parent
// drew GUIDs does not draw the same ones.
TEST_F(DeuxProcessusInterlocuteurs, ChildDrawsOtherGuidsThanItsParent) {
  NewGUID();
  int tube[2];
  ASSERT_EQ(::pipe(tube), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(tube[0]);
    std::string texte;
    for (int i = 0; i < 4; ++i) texte += Texte(GUIDToString(NewGUID()));
    ::_exit(::write(tube[1], texte.data(), texte.size()) == static_cast<ssize_t>(texte.size()) ? 0 : 1);
  }
  ::close(tube[1]);
  std::vector<String> duParent;
  for (int i = 0; i < 4; ++i) duParent.push_back(GUIDToString(NewGUID()));
  std::string recu;
  char tampon[256];
  for (ssize_t n; (n = ::read(tube[0], tampon, sizeof tampon)) > 0;) recu.append(tampon, n);
  ::close(tube[0]);
  int statut = 0;
  ::waitpid(pid, &statut, 0);
  ASSERT_TRUE(WIFEXITED(statut) && WEXITSTATUS(statut) == 0);
  ASSERT_EQ(recu.size(), 4 * 38u);
  for (int i = 0; i < 4; ++i) {
    const String deLEnfant = FromUtf8(recu.substr(38 * i, 38));
    for (const String& g : duParent) EXPECT_NE(deLEnfant, g);
  }
}

TEST_F(DeuxProcessusInterlocuteurs, CrossCallsAndNotifications) {
  const String nomTube = NomTubeNeuf();
  TEnfant enfant([&](TRapportEnfant& r) { ClientQuiAppelleLeServeur(r, nomTube); });
  ASSERT_TRUE(enfant.Cree());

  TCote serveur(true, nomTube);
  RefPtr<TServiceCalcul> calcul = New<TServiceCalcul>(serveur.Interlocuteur->GetListeProxies());
  DeclarerAvis(serveur.Interlocuteur.get());
  enfant.Demarrer();
  ASSERT_TRUE(serveur.Attendre([&] { return serveur.Relie(); })) << enfant.Etat();
  EXPECT_EQ(serveur.Abonne->Connexions, 1);
  EXPECT_TRUE(serveur.Abonne->EchecsCle.empty());

  // Sent before the client prepares its proxies: it waits in the client's image.
  Avis(serveur.Interlocuteur.get())->SurAvis(u"Bienvenue à bord", 1);

  // The client calls this side's service.
  ASSERT_TRUE(serveur.Attendre([&] { return calcul->Appels == 2 || enfant.Termine(); }));
  ASSERT_EQ(calcul->Appels, 2) << enfant.Etat();
  EXPECT_EQ(calcul->DernierLibelle, u"produit à calculer");

  // This side calls the client's service back through its image.
  RefPtr<IServiceClientEssai> client = ServiceDistant<IServiceClientEssai>(serveur.Image());
  ASSERT_TRUE(client);
  String reponse = u"à écraser";
  EXPECT_EQ(client->Saluer(u"serveur", 3, reponse), 307);
  EXPECT_EQ(reponse, u"Bonjour serveur, n°3");

  // Once proxies are ready on the client, a notification goes straight through.
  Avis(serveur.Interlocuteur.get())->SurAvis(u"Au revoir", 2);

  // The client checks everything and closes its side.
  EXPECT_TRUE(serveur.Attendre([&] { return enfant.Termine(); }));
  EXPECT_TRUE(enfant.Reussi()) << enfant.Etat();
  EXPECT_TRUE(serveur.Attendre([&] { return serveur.Deconnecte() && serveur.Abonne->Deconnexions == 1; }));
  EXPECT_EQ(serveur.Attente->Depassements, 0);
}

TEST_F(DeuxProcessusInterlocuteurs, ServerSurvivesTheCrashOfItsClientDuringACall) {
  const String nomTube = NomTubeNeuf();
  TEnfant premier([&](TRapportEnfant& r) { ClientAppele(r, nomTube, u"avant"); });
  TEnfant second([&](TRapportEnfant& r) { ClientAppele(r, nomTube, u"second"); });
  ASSERT_TRUE(premier.Cree() && second.Cree());

  TCote serveur(true, nomTube);
  premier.Demarrer();
  ASSERT_TRUE(serveur.Attendre([&] { return serveur.Relie(); })) << serveur.Etat() << "\n" << premier.Etat();
  RefPtr<IInterlocuteur> image = serveur.Image();
  RefPtr<IServiceClientEssai> client = ServiceDistant<IServiceClientEssai>(image);
  ASSERT_TRUE(client);
  String reponse;
  EXPECT_EQ(client->Saluer(u"avant", 1, reponse), 105);

  // The client's process dies while it runs this call.
  EXPECT_EQ(nvtest::MessageLeve([&] { client->TerminerProcessus(); }), kFerme);
  EXPECT_TRUE(serveur.Attendre([&] { return premier.Termine(); }));
  EXPECT_TRUE(premier.TueParSignal(SIGKILL)) << premier.Etat();
  EXPECT_TRUE(serveur.Attendre([&] { return serveur.Deconnecte() && serveur.Abonne->Deconnexions == 1; }));
  EXPECT_GE(serveur.Abonne->SuppressionsImage, 1);
  EXPECT_FALSE(image->EstConnecte());
  client = nullptr;
  image = nullptr;

  // The server still serves: a new client connects and is called.
  second.Demarrer();
  ASSERT_TRUE(serveur.Attendre([&] { return serveur.Relie(); })) << second.Etat();
  EXPECT_EQ(serveur.Abonne->Connexions, 2);
  client = ServiceDistant<IServiceClientEssai>(serveur.Image());
  ASSERT_TRUE(client);
  EXPECT_EQ(client->Saluer(u"second", 2, reponse), 206);
  EXPECT_EQ(reponse, u"Bonjour second, n°2");
  client = nullptr;
  EXPECT_TRUE(serveur.Abonne->EchecsCle.empty());
  EXPECT_EQ(serveur.Attente->Depassements, 0);

  serveur.Fermer();
  EXPECT_TRUE(second.AttendreFin());
  EXPECT_TRUE(second.Reussi()) << second.Etat();
}

TEST_F(DeuxProcessusInterlocuteurs, ClientSurvivesTheCrashOfItsServerDuringACall) {
  const String premierTube = NomTubeNeuf();
  const String secondTube = NomTubeNeuf();
  TEnfant premier([&](TRapportEnfant& r) { ServeurAppele(r, premierTube); });
  TEnfant second([&](TRapportEnfant& r) { ServeurAppele(r, secondTube); });
  ASSERT_TRUE(premier.Cree() && second.Cree());

  premier.Demarrer();
  ASSERT_TRUE(premier.AttendreSignal()) << premier.Etat();
  TCote client(false, premierTube);
  ASSERT_TRUE(client.Attendre([&] { return client.Relie(); })) << client.Etat();
  RefPtr<IInterlocuteur> image = client.Image();
  RefPtr<IServiceCalculEssai> calcul = ServiceDistant<IServiceCalculEssai>(image);
  ASSERT_TRUE(calcul);
  int64_t cumul = 1;
  String resume;
  EXPECT_EQ(calcul->Calculer(4, 5, u"avant la panne", cumul, resume), 9);
  EXPECT_EQ(cumul, 21);
  EXPECT_EQ(resume, u"avant la panne = 20");

  // The server's process dies while it runs this call.
  EXPECT_EQ(nvtest::MessageLeve([&] { calcul->TerminerProcessus(); }), kFerme);
  EXPECT_TRUE(client.Attendre([&] { return premier.Termine(); }));
  EXPECT_TRUE(premier.TueParSignal(SIGKILL)) << premier.Etat();
  EXPECT_TRUE(client.Attendre([&] { return client.Deconnecte() && client.Abonne->Deconnexions == 1; }));
  EXPECT_FALSE(image->EstConnecte());
  EXPECT_TRUE(client.Interlocuteur->EstConnecte());
  calcul = nullptr;
  image = nullptr;

  // The same interlocutor reaches a new server and calls it.
  second.Demarrer();
  ASSERT_TRUE(second.AttendreSignal()) << second.Etat();
  client.Reconnecter(secondTube);
  ASSERT_TRUE(client.Attendre([&] { return client.Relie(); })) << second.Etat();
  calcul = ServiceDistant<IServiceCalculEssai>(client.Image());
  ASSERT_TRUE(calcul);
  cumul = -10;
  EXPECT_EQ(calcul->Calculer(3, -3, u"après la panne", cumul, resume), 0);
  EXPECT_EQ(cumul, -19);
  EXPECT_EQ(resume, u"après la panne = -9");
  EXPECT_EQ(calcul->Repeter(u"ok", 2), u"okok");
  calcul = nullptr;
  EXPECT_EQ(client.Abonne->Connexions, 2);
  EXPECT_TRUE(client.Abonne->EchecsCle.empty());
  EXPECT_EQ(client.Attente->Depassements, 0);

  client.Fermer();
  EXPECT_TRUE(second.AttendreFin());
  EXPECT_TRUE(second.Reussi()) << second.Etat();
}

}  // namespace
