// The interlocutor: its routing table and snapshots, the dispatcher of
// messages received from a hop, the four send operations, blocking,
// notification filtering, the end of pending exchanges and the checks that a
// source and a response really come from where they claim to.
//
// Most cases join two interlocutors A and B by the test channel, so that
// every message crosses as bytes, and call a real service of B (the
// generated IServiceProxyEssai) from A.
#include <gtest/gtest.h>

#include <functional>

#include "communication/interlocutors/AbonneInterlocuteurSansEffet.h"
#include "communication/interlocutors/FournisseurInterlocuteur.h"
#include "communication/remote/GestionnaireReponsesServicesInvocables.h"
#include "communication/interlocutors/I_AbonneInterlocuteur.h"
#include "communication/interlocutors/Interlocuteur.h"
#include "communication/remote/InvocateurMultiple.h"
#include "communication/interlocutors/MessagesInterlocuteur.h"
#include "communication/remote/ProxyServiceInvocable.h"
#include "communication/interlocutors/ServiceGestionProxies.h"
#include "communication/interlocutors/ServiceVerificationContraintesApplicatives.h"
#include "foundation/texts/Encodages.h"
#include "foundation/texts/Horloges.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/documents/DomXml.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "serialisation/calls/InfoServiceInvocableAuto.h"
#include "serialisation/calls/SerialisateursParametres.h"
#include "serialisation/Serialisation.h"
#include "tests/communication/IntermediaireEssai.h"
#include "tests/communication/ServiceProxyEssai.h"
#include "tests/support/TestSupport.h"

using nvtest::TIntermediaireEssai;
using nvtest::TMessageEssai;

namespace {

// Method numbers as they travel in a request. They follow the order of the overrides in the
// service below: Noter is 3, so Echouer, three places further, is 6 and Restreinte 8. A number
// that drifts from the interface would call another method.
constexpr int32_t kNoter = 3, kEchouer = 6, kRestreinte = 8;

// B's service: records what it runs and who asked.
class TServiceEssai : public TAvecInterfaces<TServiceInvocable, IServiceProxyEssai> {
  NV_CLASSE(TServiceEssai, TServiceInvocable);

 public:
  TServiceEssai(TListeProxiesServicesInvocables* liste, IInterlocuteur* interlocuteur)
      : TAvecInterfaces(liste), FInterlocuteur(interlocuteur) {}
  std::vector<int32_t> Notes;
  std::vector<GUID> Sources;
  std::vector<int32_t> Echanges;
  int Restreintes = 0;
  // Called first in Noter, so an exception thrown here leaves no note, no source and no exchange
  // behind.
  std::function<void()> PendantNoter;  // runs while the request is served

  // The record is made before the negative value is refused, so a call that raises still counts in
  // Notes: Noter(-5) leaves -5 there. Source and exchange have to be read here, during the call,
  // because the interlocutor gives an empty source again once the request is over.
  void Noter(int32_t A) override {
    if (PendantNoter) PendantNoter();
    Notes.push_back(A);
    Sources.push_back(FInterlocuteur->GetIdSourceRequeteEnCours());
    Echanges.push_back(FInterlocuteur->GetIdEchangeEnCours());
    if (A < 0) throw EConvertError(u"note négative");
  }
  String Nommer(int32_t& N) override { return IntToStr(++N); }
  void Modifier(TObjetProxyEssai*) override {}
  // Raises a serialisable exception, whose message reaches the caller as it stands; Noter raises
  // EConvertError instead to cover the exceptions that have to be wrapped for the journey.
  int32_t Echouer(const String& Texte) override { throw EExceptionSerialisable(Texte); }
  double Calculer(int32_t, const double&, const String&, int64_t&, String&, bool, TypeFicheEssai&) override {
    return 0;
  }
  void Restreinte() override { ++Restreintes; }

 protected:
  void DefinirProxies() override {
    RefPtr<TInfoServiceInvocableAuto> info =
        TInfoServiceInvocableAuto::Create(*TInterfaceDistante<IServiceProxyEssai>::TypeInterface());
    // The only method that accepts a call without login token.
    info->GetMethodeParNom(u"Restreinte")->AutorisationsSpeciales = FLAG_SANS_JETON_CONNEXION;
    // The special authorisation is set on the description before the proxy is built from it, so
    // the proxy starts with the final rules.
    AjouterProxy(TProxyGeneriqueServiceInvocable::Create(RefPtr<IInfoServiceInvocable>(info.get())));
  }

 private:
  IInterlocuteur* FInterlocuteur;  // owns the list that keeps this service
};

// An exception that must stop the communication rather than travel back.
class EArretEssai : public TAvecInterfaces<EExceptionSerialisable, IArretCommunicationNecessaire> {
  NV_EXCEPTION_SERIALISABLE(EArretEssai, EExceptionSerialisable);

 public:
  explicit EArretEssai(String message = {}) : TAvecInterfaces(std::move(message)) {}
};

// A pending exchange's waiter.
class TAttenteEssai : public TAvecInterfaces<TObjetInterfacable, IAbonneReponseServiceInvocable> {
 public:
  TAttenteEssai() : TAvecInterfaces(true) {}
  // The first member is the index received with the bytes: -1 for the answer to an ordinary
  // request, the method number for a callback, such as 4 in the callback test.
  std::vector<std::pair<int32_t, TBytes>> Reponses;
  // The waiter takes ownership of each exception, so the raw pointers that tests get from
  // dynamic_cast live only as long as this vector keeps them.
  std::vector<std::unique_ptr<Exception>> Exceptions;
  // Pairs of error flag and message. A closed interlocutor ends a wait with true and a text, a
  // released callback with false.
  std::vector<std::pair<bool, String>> Fins;
  void RecevoirReponse(int32_t indice, IContexteSerialisation*, const TBytes& octets, int32_t) override {
    Reponses.emplace_back(indice, octets);
  }
  void RecevoirException(std::unique_ptr<Exception> e) override { Exceptions.push_back(std::move(e)); }
  void Terminer(bool enErreur, const String& message) override { Fins.emplace_back(enErreur, message); }
};

// Records what an interlocutor tells its subscribers.
class TAbonneEssai : public TAbonneInterlocuteurSansEffet {
 public:
  TAbonneEssai() {}
  std::vector<String> Evenements;
  // The verdict given to the next notifications; tests change it between two calls.
  bool Autoriser = true;
  void SurConnexion(RefPtr<IInterlocuteur> i) override { Evenements.push_back(u"connexion " + GUIDToString(i->GetIdentifiant())); }
  void SurDeconnexion(RefPtr<IInterlocuteur> i) override { Evenements.push_back(u"déconnexion " + GUIDToString(i->GetIdentifiant())); }
  void SurVerificationContraintesApplicatives(const GUID& id) override { Evenements.push_back(u"vérification " + GUIDToString(id)); }
  void SurAjoutIdentifiantImage(const GUID& id) override { Evenements.push_back(u"ajout " + GUIDToString(id)); }
  void SurSuppressionIdentifiantImage(const GUID& id) override { Evenements.push_back(u"suppression " + GUIDToString(id)); }
  // The event is recorded before the verdict is given, so a refused notification leaves a trace
  // too. Tests use this to tell a refusal by the subscriber from one by the filter, which comes
  // without any event.
  void SurEnvoiNotification(RefPtr<IInterlocuteur>, const GUID& id, int32_t, bool& autoriser) override {
    Evenements.push_back(u"envoi " + GUIDToString(id));
    autoriser = Autoriser;
  }
};

// Gives back the subscriber so that the test can read its events. Subscribe before linking
// interlocutors, or the connection events are missed. The cast settles which base the IInterface
// pointer is taken from.
RefPtr<TAbonneEssai> Abonner(IInterlocuteur* interlocuteur) {
  RefPtr<TAbonneEssai> abonne = New<TAbonneEssai>();
  interlocuteur->GetAbonnes()->Abonner(RefPtr<IInterface>(static_cast<IAbonneInterlocuteur*>(abonne.get())), false);
  return abonne;
}

// The left operand is taken by value and extended, so both operands of the caller stay as they
// were.
TBytes operator+(TBytes a, const TBytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Writes the low byte first, whatever the machine: 41 gives 29 00 00 00 in hexadecimal, and -1
// gives FF four times. This is the form in which Noter's parameter is sent.
TBytes Entier(int32_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)}; }

// Encodes a text parameter with the formatter itself rather than by hand. The inner block ends the
// formatter's life before the stream is read, so the result does not depend on what it might still
// hold.
TBytes OctetsTexte(const String& texte) {
  TFluxMemoire flux;
  {
    TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
    f.EcrireString(texte);
  }
  return flux.Octets();
}

using nvtest::MessageLeve;

// Tests get their interlocutors from Creer or add them to FActifs themselves. Those that need a
// channel call Joindre first, then Appeler, which only queues a request; nothing reaches the other
// side until PomperTout is called, which lets a test look at the traffic in between.
class InterlocuteurTest : public ::testing::Test {
 protected:
  // Runs before each test, so in one process these registrations are repeated and must bear it.
  // They come before any interlocutor is made, since exceptions and services that cross as bytes
  // have to be known on arrival.
  void SetUp() override {
    RecenserSerialisation();
    RecenserSerialisateursParametres();
    RecenserExceptionsSerialisables();
    RecenserExceptionsInterlocuteur();
    RecenserExceptionsMessagesInterlocuteur();
    RecenserProxiesServicesInvocables();
    RecenserServiceGestionProxies();
    RecenserServiceVerificationContraintesApplicatives();
    RecenserInterfaceDistante<IServiceProxyEssai>();
  }

  void TearDown() override {
    // The channel closes first, as a real one does at the end: its queue and
    // the routes through it go, and with them the references between the
    // hops and the interlocutors.
    if (versB) versB->Fermer();
    // Closing the channel leaves the interlocutors active, so each is stopped here, except those a
    // test has already stopped. The vector still holds its references during the loop, so none
    // disappears while it is being deactivated.
    for (auto& i : FActifs)
      if (i->EstConnecte()) i->Activer(false);
  }

  // Remembers the interlocutor so that TearDown deactivates it. The third argument is the
  // protection document, left null here; a test that needs one builds its interlocutor itself and
  // must add it to FActifs.
  RefPtr<TInterlocuteur> Creer(int32_t fonctions = 1) {
    RefPtr<TInterlocuteur> i = New<TInterlocuteur>(fonctions, nullptr, nullptr, false);
    FActifs.push_back(i);
    return i;
  }

  // A and B joined by the test channel, routes exchanged, B serving IServiceProxyEssai.
  void Joindre() {
    // versB is the hop on A's side and versA the one on B's side. A's messages are therefore found
    // in versB->Transmis, B's answers in versA->Transmis, and what B's dispatcher raises in
    // versA->Erreurs. The service is built before the channel opens, so B can serve from the first
    // message on.
    a = Creer(1);
    b = Creer(2);
    service = New<TServiceEssai>(b->GetListeProxies(), b.get());
    std::tie(versB, versA) = TIntermediaireEssai::Creer(a.get(), b.get());
    versB->Ouvrir();
    // Lets the exchange of routes finish. Before that, A could not address B, and the messages of
    // the opening would mix with those a test looks at.
    versB->PomperTout();
    // Fatal assertions need a function returning void, which is why this helper fills members
    // instead of returning what it builds.
    ASSERT_TRUE(versB->Erreurs.empty() && versA->Erreurs.empty());
  }

  // A request from A to B's service under a fresh exchange of A's registry.
  int32_t Appeler(RefPtr<TAttenteEssai>& attente, int32_t methode, const TBytes& parametres, int32_t flags = 0) {
    // Replaces the waiter the caller held, so the counts of a second call start again at zero even
    // when the same variable is passed.
    attente = New<TAttenteEssai>();
    // Registration comes before sending: a request that cannot be routed is answered inside
    // EnvoyerRequete, and that answer must already find its waiter.
    const int32_t id = a->GetGestionnaireReponses()->Enregistrer(attente.get());
    a->EnvoyerRequete(a->GetIdentifiant(), b->GetIdentifiant(), id, flags, IServiceProxyEssai::IID, methode,
                      parametres, {});
    return id;
  }

  // Tests the bit and not the whole value, because a response carries other flags as well, such as
  // the silent routing one. The result holds copies, so it does not follow later traffic: call
  // again after pumping.
  static std::vector<TMessageEssai> Reponses(const TIntermediaireEssai& hop) {
    std::vector<TMessageEssai> r;
    for (const auto& m : hop.Transmis)
      if (m.Flags & FLAG_REPONSE) r.push_back(m);
    return r;
  }

  // Holds a reference to each interlocutor until the fixture is destroyed, beyond the local
  // variables of the test.
  std::vector<RefPtr<TInterlocuteur>> FActifs;
  RefPtr<TInterlocuteur> a, b;
  RefPtr<TServiceEssai> service;
  // The two ends of one channel, null in tests that do not call Joindre.
  RefPtr<TIntermediaireEssai> versB, versA;
};

TEST_F(InterlocuteurTest, NouvelInterlocuteurActifEtDecrit) {
  // 1024 is 400 in hexadecimal, so the expected description also shows the padding to eight
  // digits: 0x00000400.
  RefPtr<TInterlocuteur> i = Creer(1024);
  EXPECT_TRUE(i->EstConnecte());
  EXPECT_EQ(i->GetDescription(),
            u"{\"type\":\"endpoint\",\"id\":\"" + GUIDToString(i->GetIdentifiant()) + u"\",\"attributes\":\"0x00000400\"}");
  EXPECT_EQ(i->GetIdCible(), i->GetIdentifiant());
  EXPECT_EQ(i->GetIdDeclarant(), GUID{});
  EXPECT_FALSE(i->EstImage());
  EXPECT_TRUE(i->ProxiesPrets());
  EXPECT_TRUE(i->GetCiblesConnectees().empty());
  EXPECT_TRUE(i->GetIdentifiantsImage().empty());
  // The two built-in services.
  EXPECT_TRUE(i->GetListeProxies()->ProxyRecense(IServiceGestionProxies::IID));
  EXPECT_TRUE(i->GetListeProxies()->ProxyRecense(IServiceVerificationContraintesApplicatives::IID));
  // Its own route, without hop nor itinerary.
  const TypeInfoInterlocuteursConnectes routes = i->ListerRoutes(nullptr, false);
  ASSERT_EQ(routes.size(), 1u);
  EXPECT_EQ(routes[0].Identifiant, i->GetIdentifiant());
  EXPECT_EQ(routes[0].Cible.get(), static_cast<IInterlocuteur*>(i.get()));

  // Idempotent both ways.
  i->Activer(true);
  // A second activation that ran in full would add the interlocutor's own route again and give
  // two.
  EXPECT_EQ(i->ListerRoutes(nullptr, false).size(), 1u);
  i->Activer(false);
  EXPECT_FALSE(i->EstConnecte());
  // Deactivation withdraws the built-in services and reactivation brings them back, so both
  // transitions are checked on the list and not only on the connected state.
  EXPECT_FALSE(i->GetListeProxies()->ProxyRecense(IServiceGestionProxies::IID));
  i->Activer(false);
  EXPECT_FALSE(i->EstConnecte());
  i->Activer(true);
  EXPECT_TRUE(i->EstConnecte());
  EXPECT_TRUE(i->GetListeProxies()->ProxyRecense(IServiceGestionProxies::IID));

  // The derived context knows the interlocutor.
  RefPtr<IInterface> trouve;
  ASSERT_TRUE(i->GetContexteSerialisationInterlocuteur()->TryGetInterface(u"Interlocuteur", trouve));
  EXPECT_EQ(QueryRef<IInterlocuteur>(trouve).get(), static_cast<IInterlocuteur*>(i.get()));
}

TEST_F(InterlocuteurTest, InfoProtectionOctetsCalculesUneFois) {
  EXPECT_TRUE(Creer()->GetInfoProtectionOctets().empty());
  auto document = std::make_shared<TDomDocument>(TDomDocument::DepuisXml(u"<protection version=\"1\"/>"));
  RefPtr<TInterlocuteur> i = New<TInterlocuteur>(1, nullptr, document, false);
  FActifs.push_back(i);
  // The first call must come before the document is changed, since it is the one that fixes the
  // bytes.
  const TBytes premiers = i->GetInfoProtectionOctets();
  // Taken now because the document is altered below; its text afterwards would hold version 2 and
  // no longer match the first bytes.
  const std::string xml = ToUtf8(document->Xml());
  EXPECT_EQ(premiers, TBytes(xml.begin(), xml.end()));
  // The document is shared with the interlocutor, so this change reaches it. Equal bytes
  // afterwards mean that the first result was kept and not computed again.
  document->Racine().SetAttribut(u"version", u"2");
  EXPECT_EQ(i->GetInfoProtectionOctets(), premiers);
}

TEST_F(InterlocuteurTest, RelierDeuxInterlocuteursEtInstantanes) {
  RefPtr<TInterlocuteur> x = Creer(), y = Creer();
  RefPtr<TAbonneEssai> abonneX = Abonner(x.get()), abonneY = Abonner(y.get());
  RelierInterlocuteurs(x.get(), y.get());
  ASSERT_EQ(x->GetCiblesConnectees().size(), 1u);
  EXPECT_EQ(x->GetCiblesConnectees()[0].get(), static_cast<IInterlocuteur*>(y.get()));
  ASSERT_EQ(y->GetCiblesConnectees().size(), 1u);
  EXPECT_EQ(y->GetCiblesConnectees()[0].get(), static_cast<IInterlocuteur*>(x.get()));
  // A target's subscribers learn who reached it.
  EXPECT_EQ(abonneX->Evenements, std::vector<String>{u"connexion " + GUIDToString(y->GetIdentifiant())});
  // Comparing the whole list also proves that the link was announced once on each side, not once
  // per direction.
  EXPECT_EQ(abonneY->Evenements, std::vector<String>{u"connexion " + GUIDToString(x->GetIdentifiant())});
  // Each one's route to the other carries the other's step.
  const TypeInfoItineraire itineraire = x->GetItineraire(y->GetIdentifiant());
  ASSERT_EQ(itineraire.size(), 1u);
  EXPECT_EQ(itineraire[0].IDInterlocuteur, y->GetIdentifiant());

  // Stopping one side is enough to undo the link for both: each subscriber is told about the
  // other, and X is left with its own route alone.
  y->Activer(false);
  EXPECT_TRUE(x->GetCiblesConnectees().empty());
  EXPECT_EQ(abonneX->Evenements.back(), u"déconnexion " + GUIDToString(y->GetIdentifiant()));
  EXPECT_EQ(abonneY->Evenements.back(), u"déconnexion " + GUIDToString(x->GetIdentifiant()));
  EXPECT_EQ(x->ListerRoutes(nullptr, false).size(), 1u);
}

TEST_F(InterlocuteurTest, AppelDeBoutEnBoutParLeCanal) {
  Joindre();
  RefPtr<TAttenteEssai> attente;
  const int32_t id = Appeler(attente, kNoter, Entier(41));
  // Read before pumping: the request is still waiting in the channel, and it is the last message A
  // sent. Equality of the flags shows that nothing was added to the request bit.
  ASSERT_EQ(versB->Transmis.back().Flags, FLAG_REQUETE);
  EXPECT_EQ(versB->Transmis.back().Donnees, ConstruireRequete(IServiceProxyEssai::IID, kNoter, Entier(41), {}));
  // One call carries the request to B, runs the service and brings the answer back to A's waiter.
  versB->PomperTout();
  EXPECT_EQ(service->Notes, std::vector<int32_t>{41});
  // The service sees who called and under which exchange.
  EXPECT_EQ(service->Sources, std::vector<GUID>{a->GetIdentifiant()});
  EXPECT_EQ(service->Echanges, std::vector<int32_t>{id});
  // The source is known only while a request is being served, so it is empty again here.
  EXPECT_EQ(b->GetIdSourceRequeteEnCours(), GUID{});
  ASSERT_EQ(attente->Reponses.size(), 1u);
  EXPECT_EQ(attente->Reponses[0].first, -1);
  EXPECT_TRUE(attente->Exceptions.empty());
  // The response crossed as a kind-0 payload, flags of the forwarded request plus 0x8.
  const auto reponses = Reponses(*versA);
  ASSERT_EQ(reponses.size(), 1u);
  EXPECT_EQ(reponses[0].Flags, FLAG_REPONSE | FLAG_ROUTAGE_SILENCIEUX);
  EXPECT_EQ(reponses[0].Donnees[0], 0);
}

TEST_F(InterlocuteurTest, SansEchangeOuSansReponseRienNeRevient) {
  Joindre();
  // Two ways to ask for silence: no exchange number at all, or a number together with the flag. 77
  // is not registered anywhere, so the test looks at the channel rather than at a waiter.
  struct {
    const char* Cas;
    int32_t IdEchange;
    int32_t Flags;
  } cas[] = {{"échange 0", 0, 0}, {"drapeau 0x80000", 77, FLAG_SANS_REPONSE}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Cas);
    // Four requests in all, two methods for each case, and each of them raises. An exception is
    // the harder case, since it would normally come back as a response.
    for (int32_t methode : {kNoter, kEchouer}) {
      const TBytes parametres = methode == kNoter ? Entier(-5) : OctetsTexte(u"échec voulu");  // both raise
      a->EnvoyerRequete(a->GetIdentifiant(), b->GetIdentifiant(), c.IdEchange, c.Flags, IServiceProxyEssai::IID,
                        methode, parametres, {});
      versB->PomperTout();
    }
    EXPECT_TRUE(Reponses(*versA).empty());
    // The exception is not raised out of B's dispatcher either: it ends with the request.
    EXPECT_TRUE(versA->Erreurs.empty());
  }
  // One note per case, from Noter, which records -5 before raising; Echouer leaves none.
  EXPECT_EQ(service->Notes.size(), 2u);  // the requests did run
}

TEST_F(InterlocuteurTest, ServiceQuiLeveDonneUneSeuleReponseException) {
  Joindre();
  RefPtr<TAttenteEssai> attente;
  Appeler(attente, kEchouer, OctetsTexte(u"Le service refuse."));
  versB->PomperTout();
  const auto reponses = Reponses(*versA);
  ASSERT_EQ(reponses.size(), 1u);
  // The first byte of a response gives its kind: 1 for an exception, 0 for a result.
  EXPECT_EQ(reponses[0].Donnees[0], 1);
  ASSERT_EQ(attente->Exceptions.size(), 1u);
  EXPECT_EQ(attente->Exceptions[0]->Message(), u"Le service refuse.");
  EXPECT_TRUE(attente->Reponses.empty());

  // A non-serialisable exception comes back with its class name.
  Appeler(attente, kNoter, Entier(-1));
  versB->PomperTout();
  // This count covers the whole life of the channel, hence 2, while the waiter is a new one and
  // has received a single exception.
  EXPECT_EQ(Reponses(*versA).size(), 2u);
  ASSERT_EQ(attente->Exceptions.size(), 1u);
  // EConvertError cannot cross as itself, so it arrives inside a serialisable exception that keeps
  // its message and the name of its class. The pointer is borrowed from the waiter.
  auto* rendue = dynamic_cast<EExceptionRendueSerialisable*>(attente->Exceptions[0].get());
  ASSERT_NE(rendue, nullptr);
  EXPECT_EQ(rendue->Message(), u"note négative");
  EXPECT_EQ(rendue->NomClasseExceptionOrigine(), u"EConvertError");
}

TEST_F(InterlocuteurTest, ExceptionDArretNeVoyagePas) {
  Joindre();
  // EArretEssai is serialisable and could have travelled back like the exception of Echouer. Only
  // the interface it implements makes the dispatcher let it out.
  service->PendantNoter = [] { throw EArretEssai(u"Arrêt nécessaire."); };
  RefPtr<TAttenteEssai> attente;
  Appeler(attente, kNoter, Entier(1));
  versB->PomperTout();
  EXPECT_TRUE(Reponses(*versA).empty());
  EXPECT_EQ(versA->Erreurs, std::vector<String>{u"Arrêt nécessaire."});  // raised out of B's dispatcher
  EXPECT_TRUE(attente->Exceptions.empty() && attente->Reponses.empty());
}

TEST_F(InterlocuteurTest, DispatcherRefuseLesChargesMalFormees) {
  Joindre();
  const GUID ida = a->GetIdentifiant(), idb = b->GetIdentifiant();
  // A valid request to start from: 28 bytes, 4 for the parameter and none for the last block, so
  // 32. The copy below has a 33rd byte that no length accounts for.
  const TBytes requete = ConstruireRequete(IServiceProxyEssai::IID, kNoter, Entier(1), {});
  TBytes tropLongue = requete;
  tropLongue.push_back(0);
  // Rows stay close to a valid size, so that only one rule is broken at a time. The response
  // announces 2 bytes and should measure 7, but has 8; the zeroed notification announces 0 and
  // should measure 20, but has 21; the GUID has 17 bytes for 16. The unknown kind carries a valid
  // request, so its flag alone is wrong. Notification and GUID share the text of the response.
  struct {
    const char* Cas;
    int32_t Flags;
    TBytes Donnees;
    const char16_t* Message;
  } cas[] = {
      {"requête de 27 octets", FLAG_REQUETE, TBytes(27, 0), u"La requête a un format incorrect."},
      {"requête pas 28+P+A", FLAG_REQUETE, tropLongue, u"La requête a un format incorrect."},
      {"réponse de 4 octets", FLAG_REPONSE, TBytes(4, 0), u"La réponse a un format incorrect."},
      {"réponse pas 5+L", FLAG_REPONSE, ConstruireReponse(false, {1, 2}) + TBytes{3}, u"La réponse a un format incorrect."},
      {"notification pas 20+L", FLAG_NOTIFICATION_INTERMEDIAIRE, TBytes(21, 0), u"La réponse a un format incorrect."},
      {"guid de 17 octets", FLAG_MESSAGE_GUID, TBytes(17, 0), u"La réponse a un format incorrect."},
      {"genre inconnu", FLAG_NOTIFICATION_CS, requete, u"La requête a un format incorrect."},
      {"info de routage version 3", FLAG_DECLARATION_ROUTES | FLAG_MISE_EN_PLACE, Entier(3) + TBytes(20, 0),
       u"Les informations de routage ont un format incorrect"},
      {"retrait version 1", FLAG_RETRAIT_ROUTES | FLAG_MISE_EN_PLACE, Entier(1) + TBytes(20, 0),
       u"Les informations de routage ont un format incorrect"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Cas);
    try {
      // Called directly, without the channel, so that the exception reaches the test. Source,
      // target and hop are valid ones, which leaves the payload as the only reason to refuse.
      b->TraiterMessage(versA.get(), ida, idb, 3, c.Flags, c.Donnees);
      // Reached only when nothing was raised. This failure is not fatal, so the remaining rows
      // still run. An exception of another type is not caught below and fails the test.
      ADD_FAILURE() << "accepté";
    } catch (const EExceptionSerialisable& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
  }
  EXPECT_TRUE(service->Notes.empty());
  EXPECT_TRUE(versA->Transmis.empty() || Reponses(*versA).empty());
}

TEST_F(InterlocuteurTest, SourceNonRouteeParLeSautQuiLivreEstRefusee) {
  Joindre();
  const TBytes requete = ConstruireRequete(IServiceProxyEssai::IID, kNoter, Entier(9), {});
  // B's own identifier cannot arrive from A's side; neither can an unknown one.
  for (const GUID& source : {b->GetIdentifiant(), NewGUID()}) {
    SCOPED_TRACE(ToUtf8(GUIDToString(source)));
    // Removes the messages of the opening and those of the previous source, so that the counts
    // below concern this source alone.
    versA->Transmis.clear();
    b->TraiterMessage(versA.get(), source, b->GetIdentifiant(), 0, FLAG_REQUETE, requete);  // no answer expected
    EXPECT_TRUE(versA->Transmis.empty());
    // The same request with an exchange number is refused aloud: 12 comes back in the answer, so
    // the sender can match it.
    b->TraiterMessage(versA.get(), source, b->GetIdentifiant(), 12, FLAG_REQUETE, requete);
    ASSERT_EQ(versA->Transmis.size(), 1u);
    const TMessageEssai& m = versA->Transmis[0];
    EXPECT_EQ(m.Flags, FLAG_REPONSE);
    EXPECT_EQ(m.Source, b->GetIdentifiant());
    // The refusal is addressed to the claimed source although B has no route to it through this
    // hop, so it leaves by the hop that delivered the request.
    EXPECT_EQ(m.Cible, source);
    EXPECT_EQ(m.IdEchange, 12);
    const TypeReponseInterlocuteur reponse = LireReponse(m.Donnees);
    ASSERT_TRUE(reponse.EstException);
    std::unique_ptr<Exception> e = b->DeserialiserException(reponse.Donnees);
    EXPECT_NE(dynamic_cast<ERoutageImpossibleSilencieux*>(e.get()), nullptr);
    EXPECT_EQ(e->Message(), u"Routage impossible depuis " + GUIDToString(source));
  }
  EXPECT_TRUE(service->Notes.empty());
}

TEST_F(InterlocuteurTest, UneReponseNeTermineQueLEchangeEnvoyeACePair) {
  Joindre();
  // An exchange nobody sent: a response for it is dropped.
  RefPtr<TAttenteEssai> orpheline = New<TAttenteEssai>();
  // Registered but never sent, so the registry knows the number without any peer being attached to
  // it. Knowing the number is not enough to complete it.
  const int32_t idOrphelin = a->GetGestionnaireReponses()->Enregistrer(orpheline.get());
  a->TraiterMessage(versB.get(), b->GetIdentifiant(), a->GetIdentifiant(), idOrphelin, FLAG_REPONSE,
                    ConstruireReponse(false, {1}));
  EXPECT_TRUE(orpheline->Reponses.empty() && orpheline->Fins.empty());

  // An exchange sent to B: a response claiming another peer behind the same
  // hop is dropped; B's own completes it, once.
  RefPtr<TAttenteEssai> attente;
  const int32_t id = Appeler(attente, kNoter, Entier(3));
  // The false peer has to be one that A does route through this hop. An unknown identifier would
  // be refused for lack of a route, and the comparison with the peer the request was sent to would
  // never be reached.
  GUID autreParLeCanal{};
  for (const auto& route : a->ListerRoutes(nullptr, false))
    if (route.Identifiant != b->GetIdentifiant() && a->GetItineraire(route.Identifiant).size() > 2 &&
        route.Cible.get() == static_cast<IInterlocuteur*>(a.get()))
      autreParLeCanal = route.Identifiant;
  ASSERT_NE(autreParLeCanal, GUID{});  // B's image of A, routed back through the channel
  // The exchange number is right and only the source differs. The wait must remain open after
  // this, since B's own answer is expected just below.
  a->TraiterMessage(versB.get(), autreParLeCanal, a->GetIdentifiant(), id, FLAG_REPONSE, ConstruireReponse(false, {}));
  EXPECT_TRUE(attente->Reponses.empty());
  versB->PomperTout();
  ASSERT_EQ(attente->Reponses.size(), 1u);
  // The exchange was completed by the answer above. The late one is an exception so that, if it
  // were accepted, it would show in a list that is still empty.
  a->TraiterMessage(versB.get(), b->GetIdentifiant(), a->GetIdentifiant(), id, FLAG_REPONSE,
                    ConstruireReponse(true, a->SerialiserException(Exception(u"tard"))));
  EXPECT_TRUE(attente->Exceptions.empty());
}

TEST_F(InterlocuteurTest, SansJetonAccepteSeulementSiLaMethodeLePermet) {
  Joindre();
  // The rule works in both directions: the method has to permit a call without token, and the call
  // has to declare itself as such. Hence the third row, where the permissive method refuses a call
  // that lacks the flag.
  struct {
    const char* Cas;
    int32_t Methode;
    int32_t Flags;
    bool Accepte;
  } cas[] = {
      {"méthode qui le permet", kRestreinte, FLAG_SANS_JETON_CONNEXION, true},
      {"méthode qui ne le permet pas", kNoter, FLAG_SANS_JETON_CONNEXION, false},
      {"méthode qui l'exige, appel sans", kRestreinte, 0, false},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Cas);
    // The service is shared by the rows, so each one is judged against the counts at its start.
    const size_t notes = service->Notes.size();
    const int restreintes = service->Restreintes;
    RefPtr<TAttenteEssai> attente;
    Appeler(attente, c.Methode, c.Methode == kNoter ? Entier(1) : TBytes(), c.Flags);
    versB->PomperTout();
    // The last message A sent is still the request, even after pumping. Its flag must cross
    // unchanged, because B decides from what it receives.
    EXPECT_EQ(versB->Transmis.back().Flags & FLAG_SANS_JETON_CONNEXION, c.Flags & FLAG_SANS_JETON_CONNEXION);
    if (c.Accepte) {
      EXPECT_EQ(attente->Reponses.size(), 1u);
      EXPECT_EQ(service->Restreintes, restreintes + 1);
    } else {
      ASSERT_EQ(attente->Exceptions.size(), 1u);
      EXPECT_EQ(attente->Exceptions[0]->Message(),
                u"Accès refusé, les options de sécurité de communication n'ont pas les valeurs attendues.");
      EXPECT_EQ(service->Restreintes, restreintes);
      EXPECT_EQ(service->Notes.size(), notes);
    }
  }
}

TEST_F(InterlocuteurTest, RequeteTransmiseSansRouteVersLaCible) {
  Joindre();
  // A believes B's side reaches Z; B does not.
  const GUID z = NewGUID();
  // Gives A a route to Z through the hop towards B. A therefore sends the request in good faith,
  // and the refusal can come only from B, which knows nothing of Z.
  a->AjouterRoutes({TypeInfoInterlocuteurConnecte::Create(z, a->GetCiblesConnectees()[0], GUID{}, {}, false)},
                   versB.get(), false);
  RefPtr<TAttenteEssai> attente = New<TAttenteEssai>();
  const int32_t id = a->GetGestionnaireReponses()->Enregistrer(attente.get());
  a->EnvoyerRequete(a->GetIdentifiant(), z, id, 0, IServiceProxyEssai::IID, kNoter, Entier(1), {});
  versB->PomperTout();
  ASSERT_EQ(attente->Exceptions.size(), 1u);
  // The refusal made at a distance is the silent type; the one made locally, further down, is not.
  EXPECT_NE(dynamic_cast<ERoutageImpossibleSilencieux*>(attente->Exceptions[0].get()), nullptr);
  EXPECT_EQ(attente->Exceptions[0]->Message(), u"Routage impossible vers " + GUIDToString(z));

  // Locally: no route at all to the target.
  const int32_t id2 = a->GetGestionnaireReponses()->Enregistrer(attente.get());
  const GUID w = NewGUID();
  // Nothing is pumped: with no route, the exception is given to the waiter before this call
  // returns. The waiter is the same as above, so its count goes to 2.
  a->EnvoyerRequete(a->GetIdentifiant(), w, id2, 0, IServiceProxyEssai::IID, kNoter, Entier(1), {});
  ASSERT_EQ(attente->Exceptions.size(), 2u);
  EXPECT_EQ(attente->Exceptions[1]->Message(), u"Routage impossible vers " + GUIDToString(w));
  EXPECT_NE(dynamic_cast<ERoutageImpossible*>(attente->Exceptions[1].get()), nullptr);
  // Needed besides the previous check, which a silent exception would also pass if its type
  // derives from the ordinary one.
  EXPECT_EQ(dynamic_cast<ERoutageImpossibleSilencieux*>(attente->Exceptions[1].get()), nullptr);
  // A request without answer that cannot be routed disappears; one whose
  // source has no route is refused to the caller.
  EXPECT_NO_THROW(a->EnvoyerRequete(a->GetIdentifiant(), w, 0, 0, IServiceProxyEssai::IID, kNoter, {}, {}));
  EXPECT_EQ(MessageLeve([&] { a->EnvoyerRequete(w, b->GetIdentifiant(), 5, 0, IServiceProxyEssai::IID, kNoter, {}, {}); }),
            u"Routage impossible depuis " + GUIDToString(w));
}

TEST_F(InterlocuteurTest, MessagesPourCibleInconnueOuInterlocuteurFerme) {
  RefPtr<TInterlocuteur> i = Creer();
  const GUID inconnu = NewGUID();
  // While the interlocutor is active, a message without a route is dropped without a word, since
  // its sender waits for no answer.
  EXPECT_NO_THROW(i->EnvoyerReponse(i->GetIdentifiant(), inconnu, 1, 0, false, {}));
  EXPECT_NO_THROW(i->EnvoyerNotification(i->GetIdentifiant(), inconnu, inconnu, {1}));
  EXPECT_NO_THROW(i->EnvoyerGuid(i->GetIdentifiant(), inconnu, inconnu));
  i->Activer(false);
  const String ferme = u"Le canal de communication a été fermé.";
  EXPECT_EQ(MessageLeve([&] { i->EnvoyerReponse(i->GetIdentifiant(), inconnu, 1, 0, false, {}); }), ferme);
  EXPECT_EQ(MessageLeve([&] { i->EnvoyerNotification(i->GetIdentifiant(), inconnu, inconnu, {}); }), ferme);
  EXPECT_EQ(MessageLeve([&] { i->EnvoyerGuid(i->GetIdentifiant(), inconnu, inconnu); }), ferme);
  // Exchange 0 makes an unroutable request disappear on an active interlocutor, yet here it
  // raises. The closed state is therefore tested before the route, for all four operations.
  EXPECT_EQ(MessageLeve([&] { i->EnvoyerRequete(i->GetIdentifiant(), inconnu, 0, 0, GUID{}, 3, {}, {}); }), ferme);
}

TEST_F(InterlocuteurTest, DesactivationTermineLesEchangesEnAttente) {
  Joindre();
  RefPtr<TAttenteEssai> premiere, seconde;
  Appeler(premiere, kNoter, Entier(1));
  Appeler(seconde, kNoter, Entier(2));
  // Both requests are still in the channel, so neither wait can have been completed by an answer
  // before this point.
  a->Activer(false);
  EXPECT_FALSE(a->EstConnecte());
  for (auto* attente : {premiere.get(), seconde.get()}) {
    ASSERT_EQ(attente->Fins.size(), 1u);
    EXPECT_TRUE(attente->Fins[0].first);
    EXPECT_EQ(attente->Fins[0].second, u"Le canal de communication a été fermé.");
  }
  // Ending a wait also takes it out of the registry, which is why the answers pumped afterwards
  // have nothing to complete.
  EXPECT_TRUE(a->GetGestionnaireReponses()->EstVide());
  // Late answers find nobody.
  versB->PomperTout();
  EXPECT_TRUE(premiere->Reponses.empty());
}

TEST_F(InterlocuteurTest, InterrompreAttenteParLeCanalFinitEnLocal) {
  Joindre();
  RefPtr<TAttenteEssai> attente;
  std::vector<GUID> reponsesTardives;
  a->DefinirSurReponseApresInterruption([&](const GUID& pair) { reponsesTardives.push_back(pair); });
  const int32_t id = Appeler(attente, kNoter, Entier(1));
  // The interruption travels like a message and is queued behind the request, which is why the
  // channel has at least two messages just below.
  a->InterrompreAttente(a->GetIdentifiant(), b->GetIdentifiant(), id, 0, u"Délai dépassé.");
  ASSERT_EQ(versB->Transmis.size() >= 2, true);
  // It is a response sent towards B, marked to turn back. It ends A's wait and must not end up as
  // an answer at B.
  EXPECT_EQ(versB->Transmis.back().Flags, FLAG_REPONSE | FLAG_BOUCLE_RETOUR);
  // Carries the request, the interruption and B's late answer in one go. The waiter must receive
  // the interruption alone.
  versB->PomperTout();
  ASSERT_EQ(attente->Exceptions.size(), 1u);
  EXPECT_NE(dynamic_cast<EInterruptionAttenteReponse*>(attente->Exceptions[0].get()), nullptr);
  EXPECT_EQ(attente->Exceptions[0]->Message(), u"Délai dépassé.");
  // B ran the request once and got nothing else; its late answer reached
  // nobody's wait, and told A's owner once that B answers again.
  EXPECT_EQ(service->Notes.size(), 1u);
  EXPECT_TRUE(attente->Reponses.empty());
  EXPECT_EQ(reponsesTardives, std::vector<GUID>{b->GetIdentifiant()});
  // An answer of a call not interrupted tells nothing.
  RefPtr<TAttenteEssai> suivante;
  // A new exchange with the same peer: the callback depends on the interrupted exchange, not on
  // the peer, so its count stays at 1.
  Appeler(suivante, kNoter, Entier(2));
  versB->PomperTout();
  EXPECT_EQ(suivante->Reponses.size(), 1u);
  EXPECT_EQ(reponsesTardives.size(), 1u);
}

TEST_F(InterlocuteurTest, InterrompreAttenteApresFermetureDuCanal) {
  Joindre();
  RefPtr<TAttenteEssai> attente;
  const int32_t id = Appeler(attente, kNoter, Entier(1));
  versB->Fermer();  // B's routes leave A, which stays active
  ASSERT_TRUE(a->EstConnecte());
  // With no route left to B, the interruption cannot use the channel and ends the wait during this
  // call, without pumping. Otherwise the caller would wait for ever.
  a->InterrompreAttente(a->GetIdentifiant(), b->GetIdentifiant(), id, 0, u"Délai dépassé.");
  ASSERT_EQ(attente->Exceptions.size(), 1u);
  EXPECT_NE(dynamic_cast<EInterruptionAttenteReponse*>(attente->Exceptions[0].get()), nullptr);
  EXPECT_TRUE(a->GetGestionnaireReponses()->EstVide());
}

TEST_F(InterlocuteurTest, InterrompreAttenteEnPassantParUnInterlocuteurLocal) {
  Joindre();
  RefPtr<TInterlocuteur> c = Creer();
  RelierInterlocuteurs(c.get(), a.get());  // C reaches B through A, then the channel
  RefPtr<TAttenteEssai> attente = New<TAttenteEssai>();
  // The exchange belongs to C's registry, not to A's: the interruption has to come back through A
  // to the one that made the call.
  const int32_t id = c->GetGestionnaireReponses()->Enregistrer(attente.get());
  c->EnvoyerRequete(c->GetIdentifiant(), b->GetIdentifiant(), id, 0, IServiceProxyEssai::IID, kNoter, Entier(4), {});
  c->InterrompreAttente(c->GetIdentifiant(), b->GetIdentifiant(), id, 0, u"Arrêt.");
  versB->PomperTout();
  ASSERT_EQ(attente->Exceptions.size(), 1u);
  EXPECT_EQ(attente->Exceptions[0]->Message(), u"Arrêt.");

  // A call whose target is in the process turns back at the target: here
  // the wait is interrupted while the target serves the request, and the
  // target's own answer, coming after, is dropped.
  RefPtr<TInterlocuteur> d = Creer();
  RefPtr<TServiceEssai> serviceD = New<TServiceEssai>(d->GetListeProxies(), d.get());
  RelierInterlocuteurs(c.get(), d.get());
  RefPtr<TAttenteEssai> locale = New<TAttenteEssai>();
  const int32_t id2 = c->GetGestionnaireReponses()->Enregistrer(locale.get());
  // Set before the request is sent, because a local target serves it inside EnvoyerRequete. The
  // interruption thus arrives while the wait is open and before D has answered.
  serviceD->PendantNoter = [&] { c->InterrompreAttente(c->GetIdentifiant(), d->GetIdentifiant(), id2, 0, u"Local."); };
  c->EnvoyerRequete(c->GetIdentifiant(), d->GetIdentifiant(), id2, 0, IServiceProxyEssai::IID, kNoter, Entier(8), {});
  // The note is written after the hook, so its presence shows that the interruption ended C's wait
  // without stopping the service.
  EXPECT_EQ(serviceD->Notes, std::vector<int32_t>{8});
  ASSERT_EQ(locale->Exceptions.size(), 1u);
  EXPECT_EQ(locale->Exceptions[0]->Message(), u"Local.");
  EXPECT_TRUE(locale->Reponses.empty());
}

TEST_F(InterlocuteurTest, BlocageDUneSource) {
  Joindre();
  // A duration of 0 sets no end: the limit becomes the largest 64-bit value, as checked below.
  b->Bloquer(a->GetIdentifiant(), 0, u"Trop de tentatives.");
  RefPtr<TAttenteEssai> attente;
  Appeler(attente, kNoter, Entier(1));
  versB->PomperTout();
  // The blocked source is answered with the reason given to Bloquer, and the service is not
  // called.
  ASSERT_EQ(attente->Exceptions.size(), 1u);
  EXPECT_EQ(attente->Exceptions[0]->Message(), u"Trop de tentatives.");
  EXPECT_TRUE(service->Notes.empty());
  ASSERT_EQ(b->Blocages().size(), 1u);
  EXPECT_EQ(b->Blocages()[0].TickcountMax, std::numeric_limits<int64_t>::max());

  // A block of one minute ends 60000 ms of tick count later.
  const GUID autre = NewGUID();
  // The clock is read on both sides of the call because it may advance meanwhile. With 1000 before
  // and 1002 after, the limit must lie between 61000 and 61002.
  const int64_t avant = TickCountMs();
  b->Bloquer(autre, 1, u"Une minute.");
  const int64_t apres = TickCountMs();
  ASSERT_EQ(b->Blocages().size(), 2u);
  EXPECT_GE(b->Blocages()[1].TickcountMax, avant + 60000);
  EXPECT_LE(b->Blocages()[1].TickcountMax, apres + 60000);
  // A block of a source without route goes with the next removal of routes.
  b->RetirerRoutes({}, nullptr);
  ASSERT_EQ(b->Blocages().size(), 1u);
  EXPECT_EQ(b->Blocages()[0].IdSource, a->GetIdentifiant());
}

TEST_F(InterlocuteurTest, FiltreDesNotifications) {
  RefPtr<TInterlocuteur> i = Creer();
  RefPtr<TAbonneEssai> abonne = Abonner(i.get());
  const GUID choisi = NewGUID(), autre = NewGUID();
  i->SetIdFiltreNotifications(choisi);
  // The filter comes first and refuses by itself; the subscriber has no say.
  EXPECT_FALSE(i->AutoriserEnvoiNotification(autre, FLAG_NOTIFICATION_CHOISIE));
  EXPECT_TRUE(abonne->Evenements.empty());  // not even asked
  EXPECT_TRUE(i->AutoriserEnvoiNotification(choisi, FLAG_NOTIFICATION_CHOISIE));
  EXPECT_TRUE(i->AutoriserEnvoiNotification(autre, 0));  // the filter holds only with 0x2000
  // Three questions but two events: the one stopped by the filter did not reach the subscriber.
  EXPECT_EQ(abonne->Evenements.size(), 2u);
  // Passing the filter is not enough, the subscriber can still refuse the chosen identifier.
  abonne->Autoriser = false;
  EXPECT_FALSE(i->AutoriserEnvoiNotification(choisi, FLAG_NOTIFICATION_CHOISIE));
  // An empty identifier removes the filter. The next notification is refused all the same, but by
  // the subscriber, as its last event shows.
  i->SetIdFiltreNotifications(GUID{});
  EXPECT_FALSE(i->AutoriserEnvoiNotification(autre, FLAG_NOTIFICATION_CHOISIE));
  EXPECT_EQ(abonne->Evenements.back(), u"envoi " + GUIDToString(autre));
}

TEST_F(InterlocuteurTest, NotificationsEtMessagesGuidPourLesSauts) {
  Joindre();
  RefPtr<TInterlocuteur> c = Creer();
  RelierInterlocuteurs(c.get(), a.get());
  versB->PomperTout();  // C's route crosses to B
  // For A's own hop: met where A routes B through the channel.
  c->EnvoyerNotification(c->GetIdentifiant(), b->GetIdentifiant(), a->GetIdentifiant(), {7, 7});
  c->EnvoyerGuid(c->GetIdentifiant(), b->GetIdentifiant(), a->GetIdentifiant());
  // The outer parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(versB->Cles, (std::vector<TBytes>{TBytes{7, 7}}));
  EXPECT_EQ(versB->Guids, 1);
  // Nothing is waiting in the channel, so both messages were consumed by the hop and not passed on
  // as well.
  EXPECT_EQ(versB->EnAttente(), 0u);

  // For a hop further on: crosses as a payload with exactly its flag.
  const GUID loin = NewGUID();
  // No interlocutor on A's side answers to this identifier, so A forwards the message in case a
  // later one does.
  c->EnvoyerNotification(c->GetIdentifiant(), b->GetIdentifiant(), loin, {1});
  ASSERT_FALSE(versB->Transmis.empty());
  EXPECT_EQ(versB->Transmis.back().Flags, FLAG_NOTIFICATION_INTERMEDIAIRE);
  // Exchange 0, since a notification expects no answer.
  EXPECT_EQ(versB->Transmis.back().IdEchange, 0);
  EXPECT_EQ(versB->Transmis.back().Donnees, ConstruireNotificationIntermediaire(loin, {1}));
  c->EnvoyerGuid(c->GetIdentifiant(), b->GetIdentifiant(), loin);
  EXPECT_EQ(versB->Transmis.back().Flags, FLAG_MESSAGE_GUID);
  EXPECT_EQ(versB->Transmis.back().Donnees, ConstruireMessageGuid(loin));
  versB->PomperTout();  // at B, the target: nothing happens
  EXPECT_TRUE(versA->Erreurs.empty());
  // B is the final target and not an intermediate step, so its hop is not given the payload even
  // though the message got there.
  EXPECT_TRUE(versA->Cles.empty());
}

TEST_F(InterlocuteurTest, InvocationEtLiberationDUnCallback) {
  Joindre();
  RefPtr<TAttenteEssai> rappel = New<TAttenteEssai>();
  // The number from A's registry serves as the callback's handle: B sends it back in the place of
  // the exchange number.
  const int32_t handle = a->GetGestionnaireReponses()->Enregistrer(rappel.get());
  const int32_t flags = FLAG_CALLBACK | FLAG_SANS_REPONSE | FLAG_ROUTAGE_SILENCIEUX;
  // The roles are reversed: B calls and A receives. The GUID stays empty because the handle
  // already designates the receiver, and 4 is the method number that the waiter gets as its index.
  b->EnvoyerRequete(b->GetIdentifiant(), a->GetIdentifiant(), handle, flags, GUID{}, 4, {1, 2}, {});
  versA->PomperTout();
  ASSERT_EQ(rappel->Reponses.size(), 1u);
  EXPECT_EQ(rappel->Reponses[0], (std::pair<int32_t, TBytes>{4, {1, 2}}));
  EXPECT_TRUE(rappel->Fins.empty());  // stays registered
  // Method -1 releases the callback: the waiter is ended without error and leaves the registry.
  // Until then the handle can be invoked again, unlike an ordinary exchange, which its first
  // answer completes.
  b->EnvoyerRequete(b->GetIdentifiant(), a->GetIdentifiant(), handle, flags, GUID{}, -1, {}, {});
  versA->PomperTout();
  ASSERT_EQ(rappel->Fins.size(), 1u);
  EXPECT_FALSE(rappel->Fins[0].first);
  EXPECT_TRUE(a->GetGestionnaireReponses()->EstVide());
}

}  // namespace
