// The client/server manager of fan-out invokers and the declaration of
// notification proxies, end to end: firing an invoker on one side sends the
// notification through the loop-back interlocutor to the other side's
// manager, whose invoker delivers it to the local subscribers there.
#include <gtest/gtest.h>

#include "communication/remote/DeclProxyNotification.h"
#include "communication/interlocutors/InvocateurInterlocuteur.h"
#include "communication/remote/InvocateurMultipleCS.h"
#include "serialisation/objects/ExceptionSerialisable.h"
#include "serialisation/calls/InfoServiceInvocableAuto.h"
#include "serialisation/calls/SerialisateursParametres.h"
#include "serialisation/Serialisation.h"
#include "tests/communication/AbonneEssaiMultiple.h"
#include "tests/communication/InterlocuteurBoucle.h"
#include "tests/support/TestSupport.h"

using nvtest::TAttenteBoucle;
using nvtest::TInterlocuteurBoucle;
using nvtest::TRequeteEnvoyee;

namespace {

// Has a class of its own so that a catch on the calling side proves the class survived the trip.
// SetUp declares it to the serialisation.
class EErreurAbonneEssai : public EExceptionSerialisable {
  NV_EXCEPTION_SERIALISABLE(EErreurAbonneEssai, EExceptionSerialisable);

 public:
  using EExceptionSerialisable::EExceptionSerialisable;
};

// A subscriber that writes what it receives into a shared trace.
class TAbonneEssaiMultiple : public TAvecInterfaces<TObjetInterfacable, IAbonneEssaiMultiple> {
 public:
  // The trace is borrowed, so the vector must outlive the subscriber.
  TAbonneEssaiMultiple(String nom, std::vector<String>* trace, int32_t sortie = 0)
      : TAvecInterfaces(true), FNom(std::move(nom)), FTrace(trace), FSortie(sortie) {}
  // Makes SurValeur throw after it has written its line, so a failing subscriber still shows in
  // the trace.
  bool Echouer = false;
  void SurValeur(int32_t Valeur) override {
    FTrace->push_back(FNom + u":" + IntToStr(Valeur));
    if (Echouer) throw EErreurAbonneEssai(u"refus de " + FNom);
  }
  // Overwrites the argument whatever it held, so the final value tells which subscriber ran last.
  void SurSortie(int32_t& Valeur) override {
    FTrace->push_back(FNom + u":sortie");
    Valeur = FSortie;
  }

 private:
  String FNom;
  std::vector<String>* FTrace;
  int32_t FSortie;
};

// Builds a new description on each call. The tests count on a manager finding the same invoker for
// two descriptions of the same service.
RefPtr<IInfoServiceInvocable> DescriptionAbonneMultipleCS() {
  RefPtr<TInfoServiceInvocableAuto> info =
      TInfoServiceInvocableAuto::Create(*TInterfaceDistante<IAbonneEssaiMultiple>::TypeInterface());
  return RefPtr<IInfoServiceInvocable>(info.get());
}

// Type -1 matches whatever client mask TableauProxies is given; the final false declares that
// asynchronous calls are not possible.
RefPtr<IProxyServiceInvocable> ProxyAbonne(int32_t typesClients = -1) {
  RefPtr<TProxyGeneriqueServiceInvocable> p =
      TProxyGeneriqueServiceInvocable::Create(DescriptionAbonneMultipleCS(), typesClients, false);
  return RefPtr<IProxyServiceInvocable>(static_cast<IProxyServiceInvocable*>(p.get()));
}

// Declares the notification proxy of IAbonneEssaiMultiple for one peer.
class TDeclProxyAbonneEssai : public TDeclProxyNotification {
 public:
  using TDeclProxyNotification::TDeclProxyNotification;
  // Executer is given the type and hands back no instance, so this static is how a test reaches
  // the declared proxy. It holds a reference until the next declaration replaces it.
  static inline RefPtr<IProxyServiceInvocable> Dernier;

 protected:
  // The mask 0x400 decides which lists the proxy appears in: TableauProxies(0x400) returns it,
  // TableauProxies(0x001) does not.
  void DefinirProxies() override {
    Dernier = DeclarerProxyInterface(*TInterfaceDistante<IAbonneEssaiMultiple>::TypeInterface(), 0x400);
  }
};

// A proxy of a service it cannot describe.
class TProxySansDescription : public TProxyServiceInvocable {
 public:
  // Implements no description interface, which is what the manager must notice when the proxy is
  // added.
  explicit TProxySansDescription(const GUID& guid) : TProxyServiceInvocable(true, guid, -1, false) {}
  bool SansParametresSortants() override { return true; }
  void InvoquerLocalement(TBytes& resultat, int32_t, IContexteSerialisation*, const TBytes&, int32_t,
                          IJournalInvocationsServices*) override {
    resultat.clear();
  }
};

class InvocateurMultipleCSTest : public ::testing::Test {
 protected:
  // Runs before each test in the same process, so the registrations must tolerate being repeated.
  void SetUp() override {
    RecenserSerialisation();
    RecenserSerialisateursParametres();
    RecenserExceptionsInterlocuteur();
    RecenserProxiesServicesInvocables();
    EExceptionSerialisable::DeclarerMetaInfoClasse<EErreurAbonneEssai>();
    RecenserInterfaceDistante<IAbonneEssaiMultiple>();

    interlocuteur = New<TInterlocuteurBoucle>();
    attente = New<TAttenteBoucle>(interlocuteur.get());
    // The peer: its client/server manager serves what arrives.
    interlocuteur->Serveur = [this](const TRequeteEnvoyee& r) {
      TBytes reponse;
      // The request is served synchronously by the peer's manager. When one of its subscribers
      // throws, the exception leaves through this call and no response is returned.
      distant.InvoquerService(reponse, r.GuidService, r.IndiceMethode, r.Parametres, r.Annexes, nullptr,
                              interlocuteur->GetContexteSerialisationInterlocuteur().get(), r.Flags);
      return reponse;
    };
    invocateurService = New<TInvocateurServiceInterlocuteur>(RefPtr<IInterlocuteur>(interlocuteur.get()), 512,
                                                             NewGUID(), RefPtr<IAttente>(attente.get()), nullptr);
    // The peer delivers received notifications to its own subscribers.
    distant.AjouterProxy(ProxyAbonne(), apiProxyDelencheInvocateur);
  }

  // Fetches the invoker again on each use; subscribers added through Invocateur are reached
  // because the manager returns the same one.
  RefPtr<IAbonneEssaiMultiple> Diffuseur(TGestionnaireInvocateursMultiplesCS& g) {
    return g.GetInvocateurService(DescriptionAbonneMultipleCS())->Diffuseur<IAbonneEssaiMultiple>();
  }
  RefPtr<TObjInvocateurMultipleInterface> Invocateur(TGestionnaireInvocateursMultiplesCS& g) {
    return g.GetInvocateurService(DescriptionAbonneMultipleCS());
  }
  // Keeps a typed reference in creation order, so a test can later set a field such as Echouer
  // through abonnes[0], and hands the invoker the base interface.
  RefPtr<IInterface> Abonne(const String& nom, int32_t sortie = 0) {
    abonnes.push_back(New<TAbonneEssaiMultiple>(nom, &trace, sortie));
    return abonnes.back()->InterfaceDeBase();
  }

  RefPtr<TInterlocuteurBoucle> interlocuteur;
  RefPtr<TAttenteBoucle> attente;
  RefPtr<IInvocateurService> invocateurService;
  // Declared before the subscribers that point to it, hence destroyed after them.
  std::vector<String> trace;
  std::vector<RefPtr<TAbonneEssaiMultiple>> abonnes;
  TGestionnaireInvocateursMultiplesCS distant;  // the peer's manager
  TGestionnaireInvocateursMultiplesCS local;    // this side's manager
};

TEST_F(InvocateurMultipleCSTest, UneNotificationLocaleAtteintLesAbonnesDuPair) {
  Invocateur(distant)->Abonner(Abonne(u"D1", 11), false);
  Invocateur(distant)->Abonner(Abonne(u"D2", 22), false);
  // L is subscribed before the proxy is declared, which puts it ahead of the proxy in the delivery
  // order.
  Invocateur(local)->Abonner(Abonne(u"L", 5), false);
  TDeclProxyNotification::Executer<TDeclProxyAbonneEssai>(&local, invocateurService);

  // The declared proxy carries the peer's invoker and is the last subscriber.
  RefPtr<IProxyServiceInvocable> proxy = TDeclProxyAbonneEssai::Dernier;
  ASSERT_TRUE(proxy);
  EXPECT_EQ(proxy->GetInvocateur().get(), invocateurService.get());
  // L and the proxy: to the local invoker, the whole peer counts as one subscriber.
  EXPECT_EQ(Invocateur(local)->GetNombreAbonnes(), 2);
  ASSERT_EQ(local.TableauProxies(0x400).size(), 1u);
  EXPECT_TRUE(local.TableauProxies(0x001).empty());

  Diffuseur(local)->SurValeur(7);
  EXPECT_EQ(trace, (std::vector<String>{u"L:7", u"D1:7", u"D2:7"}));
  // One request serves both D1 and D2, because the second fan-out takes place on the peer's side.
  ASSERT_EQ(interlocuteur->Envoyees.size(), 1u);
  EXPECT_EQ(interlocuteur->Envoyees[0].GuidService, IAbonneEssaiMultiple::IID);
  // SurValeur is the first method of the service itself; indexes 0 to 2 come before it.
  EXPECT_EQ(interlocuteur->Envoyees[0].IndiceMethode, 3u);

  // An out argument: the proxy runs last, and brings back the value the
  // peer's last subscriber wrote.
  trace.clear();
  int32_t valeur = -1;
  // L writes 5, then the proxy runs: on the peer D1 writes 11 and D2 writes 22, and 22 comes back
  // over the 5.
  Diffuseur(local)->SurSortie(valeur);
  EXPECT_EQ(valeur, 22);
  EXPECT_EQ(trace, (std::vector<String>{u"L:sortie", u"D1:sortie", u"D2:sortie"}));
}

TEST_F(InvocateurMultipleCSTest, LExceptionDUnAbonneDuPairRevientALAppelant) {
  Invocateur(distant)->Abonner(Abonne(u"D1"), false);
  Invocateur(distant)->Abonner(Abonne(u"D2"), false);
  // D1 was created first, so it is abonnes[0]; D2, subscribed after it, would show in the trace if
  // the peer went on.
  abonnes[0]->Echouer = true;
  TDeclProxyNotification::Executer<TDeclProxyAbonneEssai>(&local, invocateurService);
  Invocateur(local)->Abonner(Abonne(u"L"), false);  // after the proxy

  try {
    Diffuseur(local)->SurValeur(3);
    FAIL() << "l'exception du pair devait revenir";
  } catch (const EErreurAbonneEssai& e) {
    EXPECT_EQ(e.Message(), u"refus de D1");
  }
  // The peer stopped at D1; here the subscriber after the proxy was skipped.
  EXPECT_EQ(trace, (std::vector<String>{u"D1:3"}));
}

TEST_F(InvocateurMultipleCSTest, ViderDetacheLesProxiesDeLeursInvocateurs) {
  Invocateur(distant)->Abonner(Abonne(u"D"), false);
  // Taken while the proxy is still listed, so that its state can be checked once the list is
  // empty.
  RefPtr<IProxyServiceInvocable> serveur = distant.ListeProxies().GetProxy(IAbonneEssaiMultiple::IID);
  // A proxy that fires an invoker has a service to deliver to; a null service is how these tests
  // recognise a detached proxy.
  EXPECT_TRUE(serveur->GetService());
  TDeclProxyNotification::Executer<TDeclProxyAbonneEssai>(&local, invocateurService);
  EXPECT_EQ(Invocateur(local)->GetNombreAbonnes(), 1);

  // Empties the list and also unsubscribes the proxy from the local invoker. Were it left
  // subscribed, the SurValeur call below would still send a request.
  local.ViderListeProxies();
  EXPECT_EQ(Invocateur(local)->GetNombreAbonnes(), 0);
  EXPECT_TRUE(local.TableauProxies(-1).empty());
  Diffuseur(local)->SurValeur(1);
  EXPECT_TRUE(interlocuteur->Envoyees.empty());

  // A request for a service no longer registered is refused with its own class.
  distant.ViderListeProxies();
  EXPECT_FALSE(serveur->GetService());
  TBytes reponse;
  // The body is a well-formed Int32 of 1, so the refusal can come only from the missing service.
  EXPECT_THROW(distant.InvoquerService(reponse, IAbonneEssaiMultiple::IID, 3, {1, 0, 0, 0}, {}, nullptr, nullptr, 0),
               EProxyNonRecense_GraveNePasIgnorer);
  EXPECT_TRUE(trace.empty());

  // The destructor detaches too.
  RefPtr<IProxyServiceInvocable> garde = ProxyAbonne();
  {
    TGestionnaireInvocateursMultiplesCS ephemere;
    // garde is held outside the block and survives the manager, so the check after the block sees
    // what the destructor did to it.
    ephemere.AjouterProxy(garde, apiProxyDelencheInvocateur);
    EXPECT_TRUE(garde->GetService());
  }
  EXPECT_FALSE(garde->GetService());
}

TEST_F(InvocateurMultipleCSTest, AbonnerLesProxiesDUnAutreGestionnaire) {
  // `autre` holds the proxies of a peer; `local` ties them to its invokers
  // without taking them in its list.
  TGestionnaireInvocateursMultiplesCS autre;
  RefPtr<IProxyServiceInvocable> proxy = ProxyAbonne();
  proxy->SetInvocateur(invocateurService.get());
  // Goes straight into the list, without the association that AjouterProxy on a manager asks for,
  // so autre ties the proxy to none of its own invokers.
  autre.ListeProxies().AjouterProxy(proxy);
  Invocateur(distant)->Abonner(Abonne(u"D"), false);

  // In this direction the proxy becomes a subscriber of local's invoker, and a local notification
  // goes out to the peer.
  local.AbonnerProxies(autre, apiInvocateurDelencheProxy);
  EXPECT_TRUE(local.TableauProxies(-1).empty());
  EXPECT_EQ(autre.TableauProxies(-1).size(), 1u);
  Diffuseur(local)->SurValeur(9);
  EXPECT_EQ(trace, (std::vector<String>{u"D:9"}));

  // Undoes the subscription alone; the proxy stays in the list of autre, which the size check
  // below confirms.
  local.DesabonnerProxies(autre);
  EXPECT_EQ(Invocateur(local)->GetNombreAbonnes(), 0);
  Diffuseur(local)->SurValeur(10);
  EXPECT_EQ(trace, (std::vector<String>{u"D:9"}));
  EXPECT_EQ(autre.TableauProxies(-1).size(), 1u);

  // The other association: received calls reach local subscribers.
  Invocateur(local)->Abonner(Abonne(u"L"), false);
  // The same proxy now works the other way: a request received by autre with body {4, 0, 0, 0}
  // fires local's invoker and gives "L:4".
  local.AbonnerProxies(autre, apiProxyDelencheInvocateur);
  ASSERT_TRUE(proxy->GetService());
  TBytes reponse;
  autre.InvoquerService(reponse, IAbonneEssaiMultiple::IID, 3, {4, 0, 0, 0}, {}, nullptr, nullptr, 0);
  EXPECT_EQ(trace, (std::vector<String>{u"D:9", u"L:4"}));
  local.DesabonnerProxies(autre);
  EXPECT_FALSE(proxy->GetService());
}

TEST_F(InvocateurMultipleCSTest, UnProxySansDescriptionEstRefuse) {
  const GUID guid = "{0A0B0C0D-1111-2222-3333-444455556666}"_guid;
  // The temporary reference returned by New lives until the end of this statement, so proxy has
  // taken its own before the first is dropped.
  RefPtr<IProxyServiceInvocable> proxy(New<TProxySansDescription>(guid).get());
  try {
    local.AjouterProxy(proxy, apiInvocateurDelencheProxy);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Le proxy du service {0A0B0C0D-1111-2222-3333-444455556666} n'a pas de description.");
  }
  EXPECT_TRUE(local.TableauProxies(-1).empty());  // not registered half-way
}

TEST_F(InvocateurMultipleCSTest, UnProxyRemplaceSousLeMemeGuidEstDetache) {
  RefPtr<IProxyServiceInvocable> premier = ProxyAbonne(), second = ProxyAbonne();
  local.AjouterProxy(premier, apiProxyDelencheInvocateur);
  // Both proxies come from the same description and so share a GUID. The first leaves the list and
  // must lose its service as well, or it could still fire the invoker.
  local.AjouterProxy(second, apiProxyDelencheInvocateur);
  EXPECT_FALSE(premier->GetService());
  EXPECT_TRUE(second->GetService());
  EXPECT_EQ(local.ListeProxies().GetProxy(IAbonneEssaiMultiple::IID).get(), second.get());
}

}  // namespace
