// The communication service and its connector over real named pipes and real
// communication threads, driven by the idle services as the main loop does.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "communication/interlocutors/ConnecteurServiceCommunication.h"
#include "communication/channels/PointDAttacheTubesNommes.h"
#include "communication/interlocutors/ServiceCommunication.h"
#include "communication/channels/ThreadCommunication.h"
#include "foundation/objects/ErreursWindows.h"
#include "foundation/system/ServicesApplication.h"
#include "platform/io/NamedPipes.h"
#include "tests/communication/AttenteServicesEssai.h"
#include "tests/support/TestSupport.h"

using nvtest::AttendreServices;
using nvtest::TAttenteServicesEssai;

namespace {

// ---------------------------------------------------------------------------
// Recording subscriber

struct Ev {
  // Each value stands for one callback of the subscriber below, so a test can count events or find
  // the first one by kind.
  enum Genre { Init, Ouverture, Fermeture, Reception, Envoi, Diffusion, Trace, Erreur, Arret };
  // Callbacks that carry no channel (Init, Trace, Arret) keep INVALID_HANDLE_VALUE here, so they
  // cannot be mistaken for events of a real channel.
  explicit Ev(Genre g, HANDLE c = INVALID_HANDLE_VALUE, String t = {}) : genre(g), canal(c), texte(std::move(t)) {}
  Genre genre;
  HANDLE canal;
  String texte;
  TBytes donnees;
  uint32_t id = 0;
  // A bare address without a reference: it serves to compare identities and must not be
  // dereferenced once the test has released the parcel.
  IInterface* parametre = nullptr;
  // The number handed to TraiterArret; it stays 0 for the other kinds of event.
  int32_t compteur = 0;
};

// Stores the callbacks in the order they arrive, then lets the test react to them. The list has no
// lock, so it relies on callbacks being delivered on the thread that runs the test, during a wait
// or a direct call.
class TAbonneServiceCommunicationEssai : public TAvecInterfaces<TObjetInterfacable, IAbonneServiceCommunication> {
 public:
  TAbonneServiceCommunicationEssai() : TAvecInterfaces(true) {}

  void TraiterFinInitialisation() override { Ajouter(Ev(Ev::Init)); }
  void TraiterOuvertureCanal(HANDLE c, const String& n) override { Ajouter(Ev(Ev::Ouverture, c, n)); }
  void TraiterFermetureCanal(HANDLE c) override { Ajouter(Ev(Ev::Fermeture, c)); }
  void TraiterReceptionDonnees(HANDLE c, TBytes& d) override {
    Ev e(Ev::Reception, c);
    // Taking the bytes must leave the caller's variable empty, because the next subscriber is
    // handed that same variable. When they are not taken, the event is still recorded but its
    // `donnees` stays empty.
    if (prendreDonnees) {
      e.donnees = std::move(d);
      d.clear();
    }
    Ajouter(std::move(e));
  }
  void TraiterEnvoiDonnees(HANDLE c, uint32_t id) override {
    Ev e(Ev::Envoi, c);
    e.id = id;
    Ajouter(std::move(e));
  }
  void TraiterDiffusionParametre(HANDLE c, RefPtr<IInterface> p) override {
    Ev e(Ev::Diffusion, c);
    e.parametre = p.get();
    Ajouter(std::move(e));
  }
  void TraiterTrace(const String& t) override { Ajouter(Ev(Ev::Trace, INVALID_HANDLE_VALUE, t)); }
  void TraiterErreur(HANDLE c, const String& t) override { Ajouter(Ev(Ev::Erreur, c, t)); }
  void TraiterArret(int32_t n) override {
    Ev e(Ev::Arret);
    e.compteur = n;
    Ajouter(std::move(e));
  }

  int Compter(Ev::Genre g) const {
    int n = 0;
    for (auto& e : evenements) n += e.genre == g;
    return n;
  }
  // The result points into `evenements`, so the next recorded event may invalidate it: copy the
  // field you need before waiting again. Null means that no such event has come yet.
  const Ev* Premier(Ev::Genre g) const {
    for (auto& e : evenements)
      if (e.genre == g) return &e;
    return nullptr;
  }
  // Gives one entry per reception, in order of arrival. An empty entry means either an empty
  // message or bytes that were gone before this subscriber saw them.
  std::vector<TBytes> Recus() const {
    std::vector<TBytes> r;
    for (auto& e : evenements)
      if (e.genre == Ev::Reception) r.push_back(e.donnees);
    return r;
  }
  // Joins the error texts in UTF-8, one per line, so that a failed wait can show what the
  // communication thread complained about.
  std::string Erreurs() const {
    std::string r;
    for (auto& e : evenements)
      if (e.genre == Ev::Erreur) r += ToUtf8(e.texte) + "\n";
    return r;
  }

  std::vector<Ev> evenements;
  bool prendreDonnees = true;
  // Optional: an empty function is skipped. It may throw, and the exception then goes back to
  // whoever delivered the event.
  std::function<void(const Ev&)> reaction;  // run after recording

 private:
  // Recording comes before the reaction, so a count made inside the reaction includes the current
  // event. The reaction gets a reference into the vector and must be done with it before anything
  // else is recorded in this subscriber.
  void Ajouter(Ev e) {
    evenements.push_back(std::move(e));
    if (reaction) reaction(evenements.back());
  }
};

// A service that records the stop requests it is given.
class TServiceEspion : public TServiceCommunication {
  NV_CLASSE(TServiceEspion, TServiceCommunication);

 public:
  using TServiceCommunication::TServiceCommunication;
  // Notes the request before passing it on, so the list holds the requests in the order they were
  // made, even if the base call were to throw.
  void DemanderArret(bool AForcerFermeture) override {
    demandesArret.push_back(AForcerFermeture);
    TServiceCommunication::DemanderArret(AForcerFermeture);
  }
  // False is a polite stop, true a forced one: {false, true} reads as a polite stop that was not
  // enough, followed by a forced one.
  std::vector<bool> demandesArret;
};

// Registers a service as the connector does; on exit stops and unregisters it.
struct Inscription {
  explicit Inscription(RefPtr<IServiceNorvane> s) : service(std::move(s)) {
    TServicesApplication::Ajouter(service, dsiIdle, psiIndifferent, false);
  }
  // The stop comes while the service is still registered, because the end of the thread is handled
  // by the service's own run step; once unregistered, it would no longer be driven by the idle
  // services.
  ~Inscription() {
    service->SetActif(false);
    TServicesApplication::Enlever(service.get());
  }
  RefPtr<IServiceNorvane> service;
};

RefPtr<TAttenteServicesEssai> NouvelleAttente() { return RefPtr<TAttenteServicesEssai>(new TAttenteServicesEssai); }

RefPtr<IPointDAttacheCanauxCommunication> ServeurDeService(StringView nom) {
  return RefPtr<IPointDAttacheCanauxCommunication>(NewObject<TPointDAttacheServeurTubesNommes>(
      nom, ModeOuvertureTubesSignalement, 0, 255, 65536, 65536, 50, u""));
}

RefPtr<IPointDAttacheCanauxCommunication> ClientDeService(StringView nom) {
  return RefPtr<IPointDAttacheCanauxCommunication>(NewObject<TPointDAttacheClientTubeNomme>(nom, AccesClientTubes, 0));
}

// Builds repeatable content: byte i is graine + 13 * i, modulo 256. With graine 1 and n 3 this
// gives 1, 14, 27; with graine 9, byte 19 is 9 + 247 = 256, stored as 0. Different seeds differ
// from the first byte on, so swapped messages are noticed.
TBytes OctetsDeGraine(size_t n, uint8_t graine) {
  TBytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(graine + i * 13);
  return b;
}

// A parcel for broadcasts.
class TParcelle : public TObjetInterfacable {
 public:
  // It has no content: the tests only compare its address, to prove that the object broadcast is
  // the one received.
  TParcelle() : TObjetInterfacable(true) {}
};

// An attachment point over a real pipe server whose start and end report
// the given Windows codes; with `leverAuDemarrage`, its start raises instead.
class TPointDAttacheDefaillant : public TAvecInterfaces<TObjetInterfacable, IPointDAttacheCanauxCommunication> {
 public:
  // A code of 0 means "no failure to simulate": the real point is then called and its own result
  // returned. `leverAuDemarrage` wins over `codeInitialiser`, since it is tested first.
  TPointDAttacheDefaillant(RefPtr<IPointDAttacheCanauxCommunication> reel, DWORD codeInitialiser,
                           DWORD codeFinaliser, bool leverAuDemarrage)
      : TAvecInterfaces(true),
        FReel(std::move(reel)),
        FCodeInitialiser(codeInitialiser),
        FCodeFinaliser(codeFinaliser),
        FLever(leverAuDemarrage) {}
  bool GetVerrouille() override { return FReel->GetVerrouille(); }
  void SetVerrouille(bool v) override { FReel->SetVerrouille(v); }
  DWORD Initialiser(HANDLE port) override {
    if (FLever) throw Exception(u"Point d'attache inutilisable pour l'essai.");
    // With a simulated failure the real point is not initialised at all, so no pipe is created for
    // that case.
    return FCodeInitialiser != 0 ? FCodeInitialiser : FReel->Initialiser(port);
  }
  DWORD Finaliser() override {
    // The real point is finalised even when a failure is to be reported; otherwise it would keep
    // what its start took, and the tests could not expect it to be unlocked afterwards.
    const DWORD code = FReel->Finaliser();
    return FCodeFinaliser != 0 ? FCodeFinaliser : code;
  }
  DWORD OuvrirCanal(HANDLE port, OVERLAPPED* o, uint8_t* t, HANDLE& c) override {
    return FReel->OuvrirCanal(port, o, t, c);
  }
  bool ValiderOuvertureCanal(HANDLE c, String& n) override { return FReel->ValiderOuvertureCanal(c, n); }
  DWORD FermerCanal(HANDLE c) override { return FReel->FermerCanal(c); }
  bool GetModeMessage() override { return FReel->GetModeMessage(); }

 private:
  RefPtr<IPointDAttacheCanauxCommunication> FReel;
  DWORD FCodeInitialiser, FCodeFinaliser;
  bool FLever;
};

// An attachment point whose openings stay pending without a channel until
// the test completes them: no stop, polite or forced, can end its thread.
class TPointDAttacheSansFin : public TAvecInterfaces<TObjetInterfacable, IPointDAttacheCanauxCommunication> {
 public:
  TPointDAttacheSansFin() : TAvecInterfaces(true) {}
  bool GetVerrouille() override { return FVerrouille; }
  void SetVerrouille(bool v) override { FVerrouille = v; }
  DWORD Initialiser(HANDLE port) override {
    // The communication thread calls this method and OuvrirCanal while the test thread calls
    // Liberer, hence the mutex around the port and the pending list.
    std::lock_guard<std::mutex> verrou(FMutex);
    FPort = port;
    return 0;
  }
  DWORD Finaliser() override { return 0; }
  // Answers as an overlapped operation under way: the caller must then wait for a completion on
  // its port, and nothing but Liberer will post one. The OVERLAPPED belongs to the caller, which
  // has to keep it alive until then.
  DWORD OuvrirCanal(HANDLE, OVERLAPPED* o, uint8_t*, HANDLE&) override {
    std::lock_guard<std::mutex> verrou(FMutex);
    FEnAttente.push_back(o);
    return ERROR_IO_PENDING;
  }
  bool ValiderOuvertureCanal(HANDLE, String&) override { return false; }
  DWORD FermerCanal(HANDLE) override { return 0; }
  bool GetModeMessage() override { return false; }

  // Completes every pending opening, without a channel.
  void Liberer() {
    // Posts one completion per pending opening, with no bytes and a zero key. If nothing is
    // pending nothing is posted, so a call made before the start, when the port is still invalid,
    // does no harm.
    std::lock_guard<std::mutex> verrou(FMutex);
    for (OVERLAPPED* o : FEnAttente) PostQueuedCompletionStatus(FPort, 0, 0, o);
    // The list is emptied because the method can run twice, once in the test and once from its
    // clean-up object. Posting the same OVERLAPPED again could hand the port a structure its owner
    // has already released.
    FEnAttente.clear();
  }

 private:
  bool FVerrouille = false;
  // Guards FPort and FEnAttente; the lock flag above is read and written without it.
  std::mutex FMutex;
  HANDLE FPort = INVALID_HANDLE_VALUE;
  std::vector<OVERLAPPED*> FEnAttente;
};

}  // namespace

// ---------------------------------------------------------------------------
// Exchange identifiers

TEST(ServiceCommunication, ExchangeIdentifiersWrapToOne) {
  // `dernier` is the last identifier given out, `suivant` the one that must follow it.
  struct Cas {
    int32_t dernier, suivant;
  };
  // The results stay between 1 and 2147483647. After 2147483647 a plain increment would overflow a
  // signed 32-bit integer, so the count goes back to 1; zero and negative values such as -7 also
  // lead to 1.
  for (Cas c : {Cas{0, 1}, Cas{1, 2}, Cas{2147483646, 2147483647}, Cas{2147483647, 1}, Cas{-7, 1}})
    EXPECT_EQ(IdEchangeSuivant(c.dernier), c.suivant) << c.dernier;
  // The service is never started: numbering needs no thread. The first identifier is 1, which
  // matches a counter that begins at 0.
  RefPtr<IServiceCommunication> service = CreerServiceCommunication(ServeurDeService(u"Norvane\\Essai\\Ids"), NouvelleAttente(), true);
  EXPECT_EQ(service->NouvelIdEchange(), 1);
  EXPECT_EQ(service->NouvelIdEchange(), 2);
  EXPECT_EQ(service->NouvelIdEchange(), 3);
}

// ---------------------------------------------------------------------------
// Without a thread

TEST(ServiceCommunication, StoppedServiceDropsWritesAndBroadcastsAtOnce) {
  RefPtr<IServiceCommunication> service = CreerServiceCommunication(ServeurDeService(u"Norvane\\Essai\\Arrete"), NouvelleAttente(), true);
  RefPtr<TAbonneServiceCommunicationEssai> abonne = New<TAbonneServiceCommunicationEssai>();
  ASSERT_TRUE(service->GetAbonnes()->Abonner(abonne.get(), false));
  EXPECT_FALSE(service->GetAbonnes()->Abonner(abonne.get(), true));  // once only
  EXPECT_EQ(service->GetAbonnes()->GetNombreAbonnes(), 1);

  EXPECT_FALSE(service->GetActif());
  // No channel 7 exists and no thread runs. The write, the close and the stops below must vanish
  // without an error event, which the empty event list checks in one go.
  service->EnvoyerDonnees(7, OctetsDeGraine(10, 1), 3);
  service->FermerCanal(7, u"Sans effet");
  service->DemanderArret(false);
  service->DemanderArret(true);
  service->SetActif(false);  // already stopped: no wait, no event
  EXPECT_TRUE(abonne->evenements.empty());

  RefPtr<TParcelle> parcelle = New<TParcelle>();
  service->DiffuserParametre(9, parcelle->InterfaceDeBase());
  ASSERT_EQ(abonne->evenements.size(), 1u);  // delivered before returning
  EXPECT_EQ(abonne->evenements[0].genre, Ev::Diffusion);
  EXPECT_EQ(abonne->evenements[0].canal, 9u);
  EXPECT_EQ(abonne->evenements[0].parametre, parcelle->InterfaceDeBase());
  EXPECT_TRUE(service->GetAbonnes()->Desabonner(abonne.get()));
  EXPECT_FALSE(service->GetAbonnes()->Desabonner(abonne.get()));
}

// ---------------------------------------------------------------------------
// Fan-out

TEST(AbonnesServiceCommunication, CallsMadeDuringADeliveryAreStackedInOrder) {
  // The fan-out is tested alone, without a service: GetDiffuseur gives the entry point through
  // which a service would notify its subscribers.
  RefPtr<TAbonnesServiceCommunication> abonnes = New<TAbonnesServiceCommunication>();
  RefPtr<TAbonneServiceCommunicationEssai> a = New<TAbonneServiceCommunicationEssai>(), b = New<TAbonneServiceCommunicationEssai>(), c = New<TAbonneServiceCommunicationEssai>();
  std::vector<std::string> journal;
  // Starts at true so that the check further down also fails if the reaction never runs.
  bool secondLivreAvantRetour = true;
  // Only `a` misbehaves, and only on "premier": it makes a nested call, removes another subscriber
  // and then fails. The other two merely write to the journal.
  a->reaction = [&](const Ev& e) {
    journal.push_back("a:" + ToUtf8(e.texte));
    if (e.texte == u"premier") {
      // Made in the middle of a delivery, this call must return before anybody has received
      // "second". The count of traces for `a` is therefore still 1 on the next line, and the flag
      // becomes false.
      abonnes->GetDiffuseur()->TraiterTrace(u"second");
      secondLivreAvantRetour = a->Compter(Ev::Trace) == 2;
      abonnes->Desabonner(c.get());  // c's delivery of "premier" is still stacked: skipped
      // The fan-out has to absorb this exception: `b` must still get "premier", and the stacked
      // "second" must still be delivered.
      throw Exception(u"Un abonné qui échoue n'arrête pas les autres.");
    }
  };
  b->reaction = [&](const Ev& e) { journal.push_back("b:" + ToUtf8(e.texte)); };
  c->reaction = [&](const Ev& e) { journal.push_back("c:" + ToUtf8(e.texte)); };
  // The second argument places a subscriber at the head. Adding b, then c, then a with true gives
  // the order a, b, c.
  abonnes->Abonner(b.get(), false);
  abonnes->Abonner(c.get(), false);
  abonnes->Abonner(a.get(), true);  // first

  abonnes->GetDiffuseur()->TraiterTrace(u"premier");
  EXPECT_FALSE(secondLivreAvantRetour);
  // Traced through: a gets "premier", stacks "second", removes c and throws; b gets "premier"; c
  // is skipped; then the stacked call goes to a and b. Nothing of "second" may come before b's
  // "premier".
  EXPECT_EQ(journal, (std::vector<std::string>{"a:premier", "b:premier", "a:second", "b:second"}));
  // The outermost call empties the stack before it returns, so no delivery is left over for a
  // later call.
  EXPECT_FALSE(abonnes->InvocationsEmpilees());

  // Received bytes: the subscriber that takes them leaves the caller's variable empty.
  TBytes donnees = OctetsDeGraine(5, 2);
  // The subscribers share one variable and are served in order: `a` empties it, so `b` records a
  // reception with no bytes.
  abonnes->GetDiffuseur()->TraiterReceptionDonnees(4, donnees);
  EXPECT_TRUE(donnees.empty());
  EXPECT_EQ(a->Recus(), std::vector<TBytes>{OctetsDeGraine(5, 2)});
  EXPECT_EQ(b->Recus(), std::vector<TBytes>{TBytes{}});  // a, first, took them
  a->prendreDonnees = b->prendreDonnees = false;
  donnees = OctetsDeGraine(3, 3);
  abonnes->GetDiffuseur()->TraiterReceptionDonnees(4, donnees);
  EXPECT_EQ(donnees, OctetsDeGraine(3, 3));  // nobody took them
}

// ---------------------------------------------------------------------------
// Activation condition

TEST(ConditionAttenteActivationServiceCommunication, EndsAndGathersErrors) {
  // The text expected when a start ends in a stop although no error was reported: the caller must
  // get some reason for the failure.
  const String echec = u"Échec de l'ouverture du canal de communication.";
  const String arretAppli = u"Arrêt de l'application en cours...";
  struct Cas {
    const char* nom;
    // True waits for the service to be ready, false waits for its stop; the same events are judged
    // differently in the two modes.
    bool activation;
    std::function<void(TConditionAttenteActivationServiceCommunication&)> evenements;
    // What EstRemplie must answer once the events have been played, with neither of its arguments
    // set.
    bool termine;
    // The message VerifierErreur must raise; an empty text means it must not raise.
    String erreur;
  };
  // In start mode, readiness or a stop ends the wait. A stop with count 1 is a failure, with the
  // collected errors or a general text as its reason; the case with count 2 ends without an error.
  const std::vector<Cas> cas = {
      {"start ready", true, [](auto& c) { c.TraiterFinInitialisation(); }, true, u""},
      {"start errors then stop", true,
       [](auto& c) {
         // The two errors are joined with a line break whatever their channel, -1 or 5, and the
         // trace between them is left out: "un" and "deux" give "un\r\ndeux".
         c.TraiterErreur(INVALID_HANDLE_VALUE, u"un");
         c.TraiterTrace(u"ignorée");
         c.TraiterErreur(5, u"deux");
         c.TraiterArret(1);
       },
       true, u"un\r\ndeux"},
      {"start stop without error", true, [](auto& c) { c.TraiterArret(1); }, true, echec},
      {"start stop in a nested run", true, [](auto& c) { c.TraiterArret(2); }, true, u""},
      {"start errors after ready ignored", true,
       [](auto& c) {
         // Once the start has succeeded its result is settled, so an error that arrives afterwards
         // must not turn it into a failure.
         c.TraiterFinInitialisation();
         c.TraiterErreur(5, u"tard");
       },
       true, u""},
      {"start application ending", true, [](auto& c) { c.EstRemplie(true, false); }, true, arretAppli},
      {"start still waiting", true, [](auto& c) { c.TraiterOuvertureCanal(5, u"x"); }, false, u""},
      {"stop ignores ready and errors", false,
       [](auto& c) {
         // When waiting for a stop, none of these may end the wait: the thread can report errors
         // or see the application end and still be running. Only the stop event, or the deadline
         // tested below, does.
         c.TraiterFinInitialisation();
         c.TraiterErreur(5, u"ignorée");
         c.EstRemplie(true, false);
       },
       false, u""},
      {"stop ends at stop", false, [](auto& c) { c.TraiterArret(1); }, true, u""},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    RefPtr<TConditionAttenteActivationServiceCommunication> condition =
        New<TConditionAttenteActivationServiceCommunication>(c.activation);
    c.evenements(*condition);
    // For the case of the application ending, the true argument was given during the events. This
    // second call, without it, shows that the condition remembers the end it has seen.
    EXPECT_EQ(condition->EstRemplie(false, false), c.termine);
    if (c.erreur.empty()) {
      EXPECT_NO_THROW(condition->VerifierErreur());
    } else {
      try {
        condition->VerifierErreur();
        ADD_FAILURE() << "no exception";
      } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), c.erreur);
      }
    }
  }
}

TEST(ConditionAttenteActivationServiceCommunication, DeadlineEndsTheWait) {
  RefPtr<TConditionAttenteActivationServiceCommunication> condition =
      New<TConditionAttenteActivationServiceCommunication>(false);
  // An hour cannot run out during the test, so this shows that a deadline which is set but not
  // reached leaves the condition waiting.
  condition->Armer(3600000);
  EXPECT_FALSE(condition->EstRemplie(false, false));
  condition->Armer(1);
  // Twenty times the 1 ms deadline, to stay clear of the clock's resolution.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(condition->EstRemplie(false, false));
  EXPECT_EQ(condition->TexteErreur(), u"Le délai maximal pour l'ouverture du canal de communication est dépassé.");
  // Arming again also clears the expired state: the same condition, just found ended, is waiting
  // once more.
  condition->Armer(0);  // no deadline: waits again, for ever
  EXPECT_FALSE(condition->EstRemplie(false, false));
  condition->TraiterArret(1);
  EXPECT_TRUE(condition->EstRemplie(false, false));
}

// ---------------------------------------------------------------------------
// Real threads

TEST(ServiceCommunication, ServerAndClientExchangeCloseAndStop) {
  const String nom = u"\\\\.\\pipe\\Norvane\\Essai\\Echange";
  RefPtr<TAttenteServicesEssai> attente = NouvelleAttente();
  RefPtr<TServiceEspion> serveur = New<TServiceEspion>(ServeurDeService(nom), attente, true);
  Inscription inscriptionServeur(RefPtr<IServiceNorvane>(serveur.get()));
  RefPtr<TAbonneServiceCommunicationEssai> abonneServeur = New<TAbonneServiceCommunicationEssai>();
  serveur->GetAbonnes()->Abonner(abonneServeur.get(), false);

  // Returns only when the service is ready, which is why the Init event can be checked at once
  // without a further wait.
  serveur->SetActif(true);
  ASSERT_TRUE(serveur->GetActif());
  EXPECT_EQ(abonneServeur->Compter(Ev::Init), 1);

  // The client side through a connector (version 3, as the update client).
  RefPtr<TConnecteurServiceCommunication> connecteur =
      New<TConnecteurServiceCommunication>(ClientDeService(nom), attente, nullptr, 3);
  EXPECT_EQ(connecteur->GetVersionProtocole(), 3);
  EXPECT_EQ(connecteur->GetFabriqueInvocateurs().get(), nullptr);
  RefPtr<TAbonneServiceCommunicationEssai> abonneClient = New<TAbonneServiceCommunicationEssai>();
  connecteur->GetAbonnes()->Abonner(abonneClient.get(), false);
  connecteur->EnvoyerDonnees(1, OctetsDeGraine(8, 9), 0);  // not connected: dropped, never sent later
  EXPECT_FALSE(connecteur->ConnexionActive());

  // The server must already be running, as its pipe has to exist for the client to open it. Both
  // services share one wait object.
  connecteur->Connecter(true);
  ASSERT_TRUE(connecteur->ConnexionActive());
  // Connecting does not imply that the channel openings have been announced: those events come
  // through later service steps, so both sides are driven until each has seen one.
  ASSERT_TRUE(AttendreServices(attente.get(), [&] {
    return abonneClient->Compter(Ev::Ouverture) == 1 && abonneServeur->Compter(Ev::Ouverture) == 1;
  })) << abonneClient->Erreurs() << abonneServeur->Erreurs();
  // The two ends have their own handles for the same pipe, so each side must use the channel
  // announced to its own subscriber.
  const HANDLE canalClient = abonneClient->Premier(Ev::Ouverture)->canal;
  const HANDLE canalServeur = abonneServeur->Premier(Ev::Ouverture)->canal;

  // One byte, a large block and an empty message: the receiver must find the same three
  // boundaries, with the large block in one piece and the empty one not lost.
  const std::vector<TBytes> messages = {OctetsDeGraine(1, 1), OctetsDeGraine(300000, 2), {}};
  for (auto& m : messages) connecteur->EnvoyerDonnees(canalClient, m, connecteur->GetService()->NouvelIdEchange());
  ASSERT_TRUE(AttendreServices(attente.get(), [&] {
    return abonneServeur->Compter(Ev::Reception) == 3 && abonneClient->Compter(Ev::Envoi) == 3;
  }));
  EXPECT_EQ(abonneServeur->Recus(), messages);
  std::vector<uint32_t> ids;
  for (auto& e : abonneClient->evenements)
    if (e.genre == Ev::Envoi) ids.push_back(e.id);
  // Completions come in the order of the writes. The write dropped before the connection has left
  // no trace here.
  EXPECT_EQ(ids, (std::vector<uint32_t>{1, 2, 3}));

  // The server answers; a broadcast comes back through the thread's queue.
  serveur->EnvoyerDonnees(canalServeur, OctetsDeGraine(70000, 4), 0);
  RefPtr<TParcelle> parcelle = New<TParcelle>();
  // With a running thread the broadcast is not delivered within the call, unlike on a stopped
  // service, so the test has to wait for it.
  connecteur->DiffuserParametre(canalClient, parcelle->InterfaceDeBase());
  ASSERT_TRUE(AttendreServices(attente.get(), [&] {
    return abonneClient->Compter(Ev::Reception) == 1 && abonneClient->Compter(Ev::Diffusion) == 1;
  }));
  EXPECT_EQ(abonneClient->Recus(), std::vector<TBytes>{OctetsDeGraine(70000, 4)});
  EXPECT_EQ(abonneClient->Premier(Ev::Diffusion)->parametre, parcelle->InterfaceDeBase());

  // The client closes its channel; its run then ends by itself.
  connecteur->FermerCanal(canalClient, u"Fin de l'essai");
  // Each side learns of the close in its own way: the client's run stops, while the server only
  // loses a channel and goes on running.
  ASSERT_TRUE(AttendreServices(attente.get(), [&] {
    return abonneClient->Compter(Ev::Arret) == 1 && abonneServeur->Compter(Ev::Fermeture) == 1;
  }));
  EXPECT_FALSE(connecteur->ConnexionActive());
  // The reason given to FermerCanal reaches the client's subscriber as an error text.
  EXPECT_EQ(abonneClient->Premier(Ev::Erreur)->texte, u"Fin de l'essai");
  EXPECT_EQ(abonneClient->Premier(Ev::Fermeture)->canal, canalClient);
  EXPECT_EQ(abonneClient->evenements.back().genre, Ev::Arret);
  EXPECT_EQ(abonneClient->evenements.back().compteur, 1);

  // A server whose thread ends at once: one polite stop, no force.
  serveur->SetActif(false);
  EXPECT_FALSE(serveur->GetActif());
  // A single false: the polite stop sufficed, so the service never went on to the forced one.
  EXPECT_EQ(serveur->demandesArret, std::vector<bool>{false});
  EXPECT_EQ(abonneServeur->Compter(Ev::Arret), 1);
  EXPECT_EQ(abonneServeur->evenements.back().genre, Ev::Arret);
  // The attachment point is locked while a run uses it and must be free again once the run is
  // over.
  EXPECT_FALSE(serveur->PointDAttache()->GetVerrouille());
}

TEST(ServiceCommunication, StartFailureRaisesEveryErrorJoined) {
  struct Cas {
    const char* nom;
    DWORD codeInitialiser, codeFinaliser;
    bool lever;
    String attendu;
  };
  // The expected texts are built with the formatter instead of being spelled out, since Windows
  // words its error messages in the language of the system.
  const String impossible5 = FormaterErreurWindowsRes(SCommunicationImpossible, 5);
  const String malTerminee6 = FormaterErreurWindowsRes(SCommunicationMalTerminee, 6);
  // The joined order follows the order of events. With codes 5 and 6 the start error comes first,
  // then the end error. In the last case the end error precedes the exception's text, because the
  // point is finalised before the exception is reported.
  const std::vector<Cas> cas = {
      {"start refused", 5, 0, false, impossible5},
      {"start refused, end failed", 5, 6, false, impossible5 + u"\r\n" + malTerminee6},
      {"thread dies on an exception", 0, 0, true, u"Point d'attache inutilisable pour l'essai."},
      {"thread dies after an end error", 0, 6, true, malTerminee6 + u"\r\nPoint d'attache inutilisable pour l'essai."},
  };
  RefPtr<TAttenteServicesEssai> attente = NouvelleAttente();
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    // Kept apart from its failing wrapper so that the real point's lock can be checked after the
    // run.
    auto reel = ServeurDeService(u"\\\\.\\pipe\\Norvane\\Essai\\Defaillant");
    RefPtr<IPointDAttacheCanauxCommunication> point(
        New<TPointDAttacheDefaillant>(reel, c.codeInitialiser, c.codeFinaliser, c.lever));
    RefPtr<IServiceCommunication> service = CreerServiceCommunication(point, attente, true);
    Inscription inscription(RefPtr<IServiceNorvane>(service.get()));
    RefPtr<TAbonneServiceCommunicationEssai> abonne = New<TAbonneServiceCommunicationEssai>();
    service->GetAbonnes()->Abonner(abonne.get(), false);
    try {
      service->SetActif(true);
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.attendu);
    }
    // The thread's end was handled: errors (the exception's on channel -1), then the stop.
    EXPECT_FALSE(service->GetActif());
    EXPECT_FALSE(reel->GetVerrouille());
    ASSERT_FALSE(abonne->evenements.empty());
    EXPECT_EQ(abonne->evenements.back().genre, Ev::Arret);
    EXPECT_EQ(abonne->Compter(Ev::Init), 0);
    if (c.lever) {
      // The last event is the stop, so the exception's error must be the one before it. In the
      // last case the end of the list reads: end error, exception text, stop.
      const Ev& avantArret = abonne->evenements[abonne->evenements.size() - 2];
      EXPECT_EQ(avantArret.genre, Ev::Erreur);
      EXPECT_EQ(avantArret.canal, INVALID_HANDLE_VALUE);
    }
    EXPECT_EQ(service->GetAbonnes()->GetNombreAbonnes(), 1);  // the wait's condition has left
  }
}

TEST(ServiceCommunication, PoliteStopHeldByAWriteIsForced) {
  const String nom = u"\\\\.\\pipe\\Norvane\\Essai\\Force";
  RefPtr<TAttenteServicesEssai> attente = NouvelleAttente();
  RefPtr<TServiceEspion> serveur = New<TServiceEspion>(ServeurDeService(nom), attente, true);
  Inscription inscription(RefPtr<IServiceNorvane>(serveur.get()));
  RefPtr<TAbonneServiceCommunicationEssai> abonne = New<TAbonneServiceCommunicationEssai>();
  serveur->GetAbonnes()->Abonner(abonne.get(), false);
  serveur->SetActif(true);

  // A client that never reads: a large write stays in progress, and a write
  // in progress keeps a polite stop from closing its channel.
  HANDLE client = OpenNamedPipe(nom, AccesClientTubes);
  ASSERT_NE(client, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(AttendreServices(attente.get(), [&] { return abonne->Compter(Ev::Ouverture) == 1; }));
  const HANDLE canal = abonne->Premier(Ev::Ouverture)->canal;
  // 32 MiB is far more than the pipe can take in without a reader, so the write remains pending
  // when the stop is requested.
  serveur->EnvoyerDonnees(canal, TBytes(32u * 1024 * 1024, 0x5A), 1);

  // Asks politely, waits in vain because of the pending write, then forces the stop and waits
  // again; the call returns once the thread has ended.
  serveur->SetActif(false);
  EXPECT_EQ(serveur->demandesArret, (std::vector<bool>{false, true}));
  EXPECT_FALSE(serveur->GetActif());
  EXPECT_EQ(abonne->evenements.back().genre, Ev::Arret);
  EXPECT_EQ(abonne->Compter(Ev::Envoi), 0);  // the write never completed
  bool fermeSurForce = false;
  // The forced stop must still announce the closing of this very channel, so that subscribers can
  // drop what they keep for it.
  for (auto& e : abonne->evenements) fermeSurForce |= e.genre == Ev::Fermeture && e.canal == canal;
  EXPECT_TRUE(fermeSurForce);
  // The report of a forced stop that timed out contains these words; their absence shows that the
  // second wait ended in time.
  EXPECT_EQ(abonne->Erreurs().find("arrêt forcé"), std::string::npos) << abonne->Erreurs();
  // Closed only now: doing it before the stop would break the pending write and let the polite
  // stop succeed.
  CloseHandle(client);
}

TEST(ServiceCommunication, ForcedStopThatNeverEndsIsReportedNotAwaited) {
  RefPtr<TAttenteServicesEssai> attente = NouvelleAttente();
  RefPtr<TPointDAttacheSansFin> point = New<TPointDAttacheSansFin>();
  RefPtr<TServiceEspion> service = New<TServiceEspion>(RefPtr<IPointDAttacheCanauxCommunication>(point.get()), attente, true);
  Inscription inscription(RefPtr<IServiceNorvane>(service.get()));
  // Declared after the registration, hence destroyed before it: the pending openings are completed
  // first, and the registration's own stop then finds a thread that can end.
  struct Liberation {
    TPointDAttacheSansFin* p;
    ~Liberation() { p->Liberer(); }  // whatever happens, the thread can end
  } liberation{point.get()};
  RefPtr<TAbonneServiceCommunicationEssai> abonne = New<TAbonneServiceCommunicationEssai>();
  service->GetAbonnes()->Abonner(abonne.get(), false);
  // Succeeds although no channel ever opens: being ready depends on the point's initialisation,
  // not on a first client.
  service->SetActif(true);

  service->SetActif(false);  // returns although the thread still runs
  EXPECT_EQ(service->demandesArret, (std::vector<bool>{false, true}));
  // The service stays active because its thread is alive; claiming otherwise would allow a second
  // run over the same point.
  EXPECT_TRUE(service->GetActif());
  ASSERT_NE(abonne->Premier(Ev::Erreur), nullptr);
  EXPECT_EQ(abonne->Premier(Ev::Erreur)->canal, INVALID_HANDLE_VALUE);
  // Raised on no channel, since the report concerns the thread as a whole. It also shows that the
  // forced wait lasts 5000 ms, which this test has to sit through.
  EXPECT_EQ(abonne->Premier(Ev::Erreur)->texte,
            u"Le thread de communication ne s'est pas arrêté dans les 5000 ms qui ont suivi la demande d'arrêt "
            u"forcé ; la fin de son exécution sera traitée dès qu'elle surviendra.");
  EXPECT_EQ(abonne->Compter(Ev::Arret), 0);

  // When the thread finally ends, the run step handles its end as usual.
  point->Liberer();
  // Nobody calls SetActif again: driving the idle services is enough for the late end to be
  // noticed, the stop announced and the point unlocked.
  ASSERT_TRUE(AttendreServices(attente.get(), [&] { return abonne->Compter(Ev::Arret) == 1; }));
  EXPECT_FALSE(service->GetActif());
  EXPECT_FALSE(point->GetVerrouille());
}

// ---------------------------------------------------------------------------
// Connector

TEST(ConnecteurServiceCommunication, NilAttachmentPointStopsAndUnregistersTheService) {
  const String nom = u"\\\\.\\pipe\\Norvane\\Essai\\Connecteur";
  RefPtr<TAttenteServicesEssai> attente = NouvelleAttente();
  auto point = ServeurDeService(nom);
  RefPtr<TConnecteurServiceCommunication> connecteur =
      New<TConnecteurServiceCommunication>(point, attente, nullptr, 14);
  EXPECT_EQ(connecteur->GetVersionProtocole(), 14);
  EXPECT_EQ(connecteur->GetPointDAttache().get(), point.get());
  RefPtr<TAbonneServiceCommunicationEssai> abonne = New<TAbonneServiceCommunicationEssai>();
  connecteur->GetAbonnes()->Abonner(abonne.get(), false);

  connecteur->Connecter(true);
  ASSERT_TRUE(connecteur->ConnexionActive());
  // Holds a reference of its own so that the service can still be examined after the connector has
  // let go of it.
  RefPtr<IServiceCommunication> service = connecteur->GetService();
  ASSERT_TRUE(point->GetVerrouille());

  // Removing the point is more than a change of property: the running service is stopped first,
  // then unregistered and dropped, all before the call returns.
  connecteur->SetPointDAttache(nullptr);
  EXPECT_FALSE(connecteur->ConnexionActive());
  EXPECT_EQ(connecteur->GetPointDAttache().get(), nullptr);
  EXPECT_EQ(connecteur->GetService().get(), nullptr);
  EXPECT_FALSE(service->GetActif());
  EXPECT_FALSE(point->GetVerrouille());
  EXPECT_FALSE(TServicesApplication::Enlever(service.get()));  // no longer registered
  EXPECT_EQ(abonne->Compter(Ev::Arret), 1);

  // Without a point: no connection, writes dropped, broadcasts at once.
  try {
    // Asking for a connection without a point is an error, whereas asking for a disconnection,
    // further down, is accepted in silence.
    connecteur->Connecter(true);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Connexion impossible : aucun point d'attache n'est défini pour la communication.");
  }
  connecteur->Connecter(false);
  connecteur->EnvoyerDonnees(1, OctetsDeGraine(3, 1), 1);
  connecteur->FermerCanal(1, u"Sans effet");
  // Reaches the subscriber although no service exists, as the list of subscribers belongs to the
  // connector. A null parameter is delivered like any other.
  connecteur->DiffuserParametre(2, nullptr);
  EXPECT_EQ(abonne->evenements.back().genre, Ev::Diffusion);

  // A new point: a new service, and the subscribers taken before still hear it.
  connecteur->SetPointDAttache(point.get());
  RefPtr<IServiceCommunication> second = connecteur->GetService();
  ASSERT_TRUE(second);
  EXPECT_NE(second.get(), service.get());
  EXPECT_FALSE(connecteur->ConnexionActive());  // registered inactive
  connecteur->Connecter(true);
  // One Init per run: the first came from the old service, the second from the new one, through a
  // subscription made only once.
  EXPECT_EQ(abonne->Compter(Ev::Init), 2);

  // Releasing the connector stops and unregisters its service.
  connecteur = nullptr;
  // The test's own reference keeps the service alive here, so what is checked is that the
  // connector stopped it, not that it was destroyed.
  EXPECT_FALSE(second->GetActif());
  EXPECT_FALSE(TServicesApplication::Enlever(second.get()));
  EXPECT_EQ(abonne->Compter(Ev::Arret), 2);
}
