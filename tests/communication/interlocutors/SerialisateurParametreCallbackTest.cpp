/*
 * Exercises callback parameters of remote services: an object passed as an argument crosses the
 * wire as a four-byte handle, and the callee's calls on it travel back to the caller's object
 * under that handle. The first fixture uses a single loop-back interlocutor for both ends, the
 * second joins two real interlocutors by a channel. In both, a call runs from the client's proxy
 * through the invoker to the service, while call backs and end notices go the other way into the
 * caller's response registry. Some of these messages may still be queued when the call returns, so
 * the tests pump before they check the recorded results.
 */
#include "communication/interlocutors/SerialisateurParametreCallback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <tuple>
#include <thread>

#include "communication/InitialisationCommunication.h"
#include "communication/interlocutors/Interlocuteur.h"
#include "communication/interlocutors/InvocateurInterlocuteur.h"
#include "communication/remote/ProxyServiceInvocable.h"
#include "foundation/texts/Encodages.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "serialisation/calls/InfoServiceInvocableAuto.h"
#include "serialisation/Serialisation.h"
#include "tests/communication/CallbackEssai.h"
#include "tests/communication/InterlocuteurBoucle.h"
#include "tests/communication/IntermediaireEssai.h"
#include "tests/communication/ServiceRappelEssai.h"
#include "tests/support/TestSupport.h"

using nvtest::TAttenteBoucle;
using nvtest::TInterlocuteurBoucle;
using nvtest::TRequeteEnvoyee;

namespace {

// The caller's callback object: records what it is told.
class TRappelEssai : public TAvecInterfaces<TObjetInterfacable, ICallbackEssai, ICallbackServiceAsynchrone> {
 public:
  TRappelEssai() : TAvecInterfaces(true) {}
  // Each received call as text=value, so Signaler(u"premier", 2) is stored as premier=2.
  std::vector<String> Recus;
  // One pair per end notice: whether it was an interruption, then the reason. A normal end is
  // {false, empty string}, and a size above one would reveal a callback ended twice.
  std::vector<std::pair<bool, String>> Fins;
  // Makes Signaler throw, but after recording, so Recus still counts the calls that failed.
  bool Echouer = false;

  void Signaler(const String& Texte, int32_t Valeur) override {
    Recus.push_back(Texte + u"=" + IntToStr(Valeur));
    if (Echouer) throw Exception(u"échec du rappel");
  }
  void TerminerCallback(bool AInterrompu, const String& AMessage) override { Fins.emplace_back(AInterrompu, AMessage); }
};

// The caller's progress display.
class TAffichageEssai : public TAvecInterfaces<TObjetInterfacable, IFabriqueProgressionAsync> {
 public:
  TAffichageEssai() : TAvecInterfaces(true) {}
  // One line per call in arrival order, so a single vector comparison checks both contents and
  // sequence. The GUID that identifies the progress is not recorded.
  std::vector<String> Appels;

  void Instancier(const GUID&, TNVPatienceOptions o, const String& c) override {
    Appels.push_back(u"Instancier " + c + u" " + IntToStr(o.Bits));
  }
  void Liberer(const GUID&) override { Appels.push_back(u"Liberer"); }
  void Afficher(const GUID&) override { Appels.push_back(u"Afficher"); }
  void Masquer(const GUID&) override { Appels.push_back(u"Masquer"); }
  void SetChangeTitre(const GUID&, const String& t) override { Appels.push_back(u"Titre " + t); }
  void SetTexteInfo(const GUID&, const String& t) override { Appels.push_back(u"Info " + t); }
  void SetValeur(const GUID&, int32_t v) override { Appels.push_back(u"Valeur " + IntToStr(v)); }
  void SetValeurMin(const GUID&, int32_t v) override { Appels.push_back(u"Min " + IntToStr(v)); }
  void SetValeurMax(const GUID&, int32_t v) override { Appels.push_back(u"Max " + IntToStr(v)); }
  void SetOptions(const GUID&, TNVPatienceOptions o) override { Appels.push_back(u"Options " + IntToStr(o.Bits)); }
};

// The caller's factory, of which the tests need just the asynchronous side. CreerProgression
// returns null, so a progress the callee can use must come from a factory built at its end around
// FAsync; if Progresser's creation call reached this object, it would get null and dereference it.
class TFabriqueLocaleEssai : public TAvecInterfaces<TObjetInterfacable, IFabriqueProgression> {
 public:
  explicit TFabriqueLocaleEssai(RefPtr<IFabriqueProgressionAsync> a) : TAvecInterfaces(true), FAsync(std::move(a)) {}
  RefPtr<IFabriqueProgressionAsync> GetFabriqueAsync() override { return FAsync; }
  RefPtr<IProgression> CreerProgression(TNVPatienceOptions, const String&) override { return nullptr; }

 private:
  RefPtr<IFabriqueProgressionAsync> FAsync;
};

// The callee's implementation.
class TServiceRappel : public TAvecInterfaces<TServiceInvocable, IServiceRappelEssai> {
 public:
  // The list given to the base class is where incoming calls look for the service: serveur in the
  // loop-back fixture, the callee's own proxy list over the channel.
  explicit TServiceRappel(TListeProxiesServicesInvocables* liste) : TAvecInterfaces(liste) {}

  // One entry per Rappeler call, so a test sees from the callee's side whether the first callback
  // arrived as null.
  std::vector<bool> PremierNil;
  // Keeps the callback alive after Garder has returned. Setting it to null is what releases the
  // handle, and both fixtures do so before they finish pumping.
  RefPtr<ICallbackEssai> Garde;

  // Calls the two callbacks in turn and skips a null one. With Fois = 2 the order is premier 1,
  // second 1, premier 2, second 2, and the result is 20; the tests rely on this alternation to
  // match handles with requests.
  int32_t Rappeler(const RefPtr<ICallbackEssai>& Premier, const RefPtr<ICallbackEssai>& Second,
                   int32_t Fois) override {
    PremierNil.push_back(!Premier);
    for (int32_t i = 1; i <= Fois; ++i) {
      if (Premier) Premier->Signaler(u"premier", i);
      if (Second) Second->Signaler(u"second", i);
    }
    return Fois * 10;
  }
  void Garder(const RefPtr<ICallbackEssai>& Rappel) override { Garde = Rappel; }
  // Uses the factory as if it were local. The progress is released when p goes out of scope, which
  // the caller's display sees as the closing Liberer.
  void Progresser(const RefPtr<IFabriqueProgression>& Fabrique, const String& Titre) override {
    RefPtr<IProgression> p = Fabrique->CreerProgression(TNVPatienceOptions{NVPOAvecInterruption, NVPOInfoSecondaire},
                                                         Titre);
    p->SetValeurMax(10);
    p->SetTexteInfo(u"étape");
    p->SetValeur(10);
    p->Afficher();
  }

 protected:
  // The client builds its proxy from the same Description(), so both ends agree on method indices
  // and on the order and serialisers of the parameters.
  void DefinirProxies() override { AjouterProxy(TProxyGeneriqueServiceInvocable::Create(Description())); }

 public:
  static RefPtr<IInfoServiceInvocable> Description() {
    return RefPtr<IInfoServiceInvocable>(
        TInfoServiceInvocableAuto::Create(*TInterfaceDistante<IServiceRappelEssai>::TypeInterface()).get());
  }
};

// The loop-back interlocutor as both ends of the call: it holds itself in its
// context, makes callback invokers, and delivers callback requests to its
// response registry as a real interlocutor does.
class TInterlocuteurRappel : public TInterlocuteurBoucle {
 public:
  TInterlocuteurRappel() {
    FContexteRappel = New<TContexteSerialisation>();
    // Writing a non-null callback needs the interlocutor from the context. A context without this
    // entry makes the write throw, as SansInterlocuteurDansLeContexte checks.
    FContexteRappel->SetObjet(u"Interlocuteur", this);  // not counted: no cycle
    FFabrique = New<TFabriqueInvocateursInterlocuteurs>(0, nullptr, nullptr);
  }
  RefPtr<IContexteSerialisation> GetContexteSerialisationInterlocuteur() override {
    return RefPtr<IContexteSerialisation>(FContexteRappel.get());
  }
  RefPtr<IFabriqueInvocateursInterlocuteurs> GetFabriqueInvocateurs() override { return FFabrique; }
  // Both ends are this one object, so the source of the request being served is itself. Call backs
  // are therefore addressed to this identifier, and the tests compare it with their Cible.
  GUID GetIdSourceRequeteEnCours() override { return GetIdentifiant(); }

 private:
  RefPtr<TContexteSerialisation> FContexteRappel;
  RefPtr<IFabriqueInvocateursInterlocuteurs> FFabrique;
};

// Loop-back fixture: requests sent by the interlocutor come straight back to the Serveur function
// set below, which plays the receiving end for service calls and call backs alike.
class SerialisateurParametreCallbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The registrations run before the service and the descriptions are made, because the
    // descriptions carry a serialiser for each callback parameter.
    RecenserSerialisation();
    RecenserExceptionsInterlocuteur();
    RecenserProxiesServicesInvocables();
    RecenserSerialisateursParametresCallback();
    RecenserInterfaceCallback<ICallbackEssai>();
    RecenserInterfaceDistante<IServiceRappelEssai>();

    interlocuteur = New<TInterlocuteurRappel>();
    attente = New<TAttenteBoucle>(interlocuteur.get());
    service = New<TServiceRappel>(&serveur);
    // Sorts incoming requests. Those flagged FLAG_CALLBACK go to the registry entry whose handle
    // is IdEchange; the others are service calls run by serveur, and the bytes returned are their
    // reply.
    interlocuteur->Serveur = [this](const TRequeteEnvoyee& r) -> TBytes {
      RefPtr<IGestionnaireReponsesServicesInvocables> reponses = interlocuteur->GetGestionnaireReponses();
      if (r.Flags & FLAG_CALLBACK) {
        // Recorded before delivery, so the request is listed even if the callback object then
        // throws.
        Rappels.push_back(r);
        // Method index -1 is not a call but the callee's release of the handle. It ends the entry
        // without interruption or message, which the callback object records as {false, empty
        // string}.
        if (static_cast<int32_t>(r.IndiceMethode) == -1) reponses->Interrompre(r.IdEchange, false, String());
        else
          reponses->TransmettreReponse(r.IdEchange, static_cast<int32_t>(r.IndiceMethode),
                                       interlocuteur->GetContexteSerialisationInterlocuteur().get(), r.Parametres,
                                       r.Flags);
        // A call back is sent one-way, so there is no result to return.
        return {};
      }
      return serveur.InvoquerService(r.GuidService, r.IndiceMethode, r.Parametres, r.Annexes, nullptr,
                                     interlocuteur->GetContexteSerialisationInterlocuteur().get(), r.Flags);
    };
    // The target is the interlocutor's own identifier, which is what makes the call loop back.
    invocateur = New<TInvocateurServiceInterlocuteur>(RefPtr<IInterlocuteur>(interlocuteur.get()), 0,
                                                      interlocuteur->GetIdentifiant(), RefPtr<IAttente>(attente.get()),
                                                      nullptr);
    RefPtr<TProxyGeneriqueServiceInvocable> proxy = TProxyGeneriqueServiceInvocable::Create(TServiceRappel::Description());
    proxy->SetInvocateur(invocateur.get());
    client.AjouterProxy(proxy);
    distant = client.GetService<IServiceRappelEssai>();
  }
  void TearDown() override {
    // The client side goes first, then the callback the service may still hold. That release can
    // queue an end notice, so pumping follows it, and serveur is emptied last, while nothing is
    // left to deliver.
    distant = nullptr;
    client.Vider();
    service->Garde = nullptr;
    interlocuteur->PomperTout();
    serveur.Vider();
  }

  // Indices are positions in the description. The interface's own methods start at 3, so Rappeler
  // is 3 and Progresser is 5. A method with a result has it as parameter 0, which puts Premier at
  // 1, whereas Progresser returns nothing and its Fabrique is at 0. The description is built once
  // and kept in the fixture, so the raw pointer stays valid for the whole test.
  TInfoParametreServiceInvocable* Parametre(int32_t methode, int32_t parametre) {
    if (!description) description = TServiceRappel::Description();
    return description->GetMethode(methode)->GetParametre(parametre);
  }

  // Two separate lists, so that the interface taken from client is the proxy and not the service
  // object itself.
  TListeProxiesServicesInvocables serveur, client;
  RefPtr<TServiceRappel> service;
  RefPtr<TInterlocuteurRappel> interlocuteur;
  RefPtr<TAttenteBoucle> attente;
  RefPtr<IInvocateurService> invocateur;
  RefPtr<IServiceRappelEssai> distant;
  RefPtr<IInfoServiceInvocable> description;
  // Callback requests in delivery order, end notices included.
  std::vector<TRequeteEnvoyee> Rappels;
};

TEST_F(SerialisateurParametreCallbackTest, LesParametresDInterfaceCallbackOntLeurSerialisateur) {
  // Rappeler: Result, Premier, Second, Fois; Progresser: Fabrique, Titre.
  EXPECT_TRUE(dynamic_cast<TSerialisateurParametreCallback*>(Parametre(3, 1)->Serialisateur.get()));
  EXPECT_TRUE(dynamic_cast<TSerialisateurParametreCallback*>(Parametre(3, 2)->Serialisateur.get()));
  EXPECT_TRUE(dynamic_cast<TSerialisateurFabriqueProgression*>(Parametre(5, 0)->Serialisateur.get()));
  RefPtr<ISerialisateurParametreInterface> i = QueryRef<ISerialisateurParametreInterface>(Parametre(5, 0)->Serialisateur);
  ASSERT_TRUE(i);
  // The serialiser reports the interface declared in the method's signature, although the calls
  // themselves travel through IFabriqueProgressionAsync.
  EXPECT_EQ(i->GetGuid(), IFabriqueProgression::IID);
  // An ordinary interface keeps travelling by value.
  RefPtr<ISerialisateurParametre> ordinaire = SerialisateurDuType(TypeInfo<RefPtr<IProgression>>());
  EXPECT_FALSE(dynamic_cast<TSerialisateurParametreCallback*>(ordinaire.get()));
  EXPECT_TRUE(dynamic_cast<TSerialisateurParametreInterface*>(ordinaire.get()));
}

// A nil callback travels as four zero bytes and reads back as nil, without a
// registration or a proxy; the in-place mode writes and reads nothing.
TEST_F(SerialisateurParametreCallbackTest, UnCallbackNilVoyageCommeQuatreOctetsNuls) {
  TInfoParametreServiceInvocable* p = Parametre(3, 1);
  RefPtr<TRappelEssai> rappel = New<TRappelEssai>();
  RefPtr<ICallbackEssai> valeur(rappel.get()), nil;

  TConteneurParametre* ecrit = p->CreerConteneur();
  TFluxMemoire flux;
  {
    TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
    // The container has not been given a value yet, so this write meets a null callback and
    // produces the four zero bytes.
    p->EcrireValeur(ecrit, f.CommeIFormatter(), nullptr, false);
    // The value is now non-null, so a write in the in-place mode that produced anything would
    // lengthen the stream or fail for lack of an interlocutor in the context.
    p->CopierValeur(&valeur, ecrit->AdresseValeur, false);
    p->EcrireValeur(ecrit, f.CommeIFormatter(), nullptr, true);  // in place: nothing
  }
  EXPECT_EQ(flux.Octets(), TBytes(4, 0));
  p->LibererConteneur(ecrit, false);

  TConteneurParametre* lu = p->CreerConteneur();
  // Starting from a non-null value shows that reading a zero handle really clears the slot.
  p->CopierValeur(&valeur, lu->AdresseValeur, false);
  TFluxMemoire lecture(TBytes(4, 0));
  TBinaryFormatter f(TEncoding::UTF8(), &lecture, false);
  p->LireValeur(lu, f.CommeIFormatter(), nullptr, false);
  // AdresseValeur is the address of the interface pointer, so the slot is read directly, without
  // taking a reference.
  EXPECT_EQ(*static_cast<IInterface**>(lu->AdresseValeur), nullptr);
  EXPECT_EQ(lecture.Position(), 4);
  p->LibererConteneur(lu, true);
  EXPECT_TRUE(interlocuteur->GetGestionnaireReponses()->EstVide());

  // Through a call: the first parameter's four bytes are zero and the callee gets nil.
  EXPECT_EQ(distant->Rappeler(nil, valeur, 1), 10);
  interlocuteur->PomperTout();
  ASSERT_FALSE(interlocuteur->Envoyees.empty());
  // The service call is the first request sent, ahead of its call backs. Its parameters begin with
  // the two handles, Premier at bytes 0 to 3 and Second at bytes 4 to 7.
  const TBytes& requete = interlocuteur->Envoyees.front().Parametres;
  ASSERT_GE(requete.size(), 8u);
  EXPECT_EQ(TBytes(requete.begin(), requete.begin() + 4), TBytes(4, 0));
  EXPECT_EQ(service->PremierNil, std::vector<bool>{true});
  EXPECT_EQ(rappel->Recus, std::vector<String>{u"second=1"});
}

// Two callbacks of one call: two handles, each call back reaching its own
// object in order; the callee's release ends each once, not interrupted.
TEST_F(SerialisateurParametreCallbackTest, DeuxCallbacksDUnAppelOntDeuxHandles) {
  RefPtr<TRappelEssai> un = New<TRappelEssai>(), deux = New<TRappelEssai>();
  EXPECT_EQ(distant->Rappeler(RefPtr<ICallbackEssai>(un.get()), RefPtr<ICallbackEssai>(deux.get()), 2), 20);
  interlocuteur->PomperTout();

  const TBytes& requete = interlocuteur->Envoyees.front().Parametres;
  // Twelve bytes are two four-byte handles followed by the 32-bit Fois.
  ASSERT_GE(requete.size(), 12u);
  int32_t h1, h2;
  // Copying avoids reading an int32_t through a byte pointer that may not be aligned for it.
  std::memcpy(&h1, requete.data(), 4);
  std::memcpy(&h2, requete.data() + 4, 4);
  EXPECT_NE(h1, 0);
  EXPECT_NE(h2, 0);
  EXPECT_NE(h1, h2);

  EXPECT_EQ(un->Recus, (std::vector<String>{u"premier=1", u"premier=2"}));
  EXPECT_EQ(deux->Recus, (std::vector<String>{u"second=1", u"second=2"}));
  // Four one-way call backs, then the two releases, addressed by handle.
  ASSERT_EQ(Rappels.size(), 6u);
  // The service alternates, so the handles must come as h1, h2, h1, h2.
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(Rappels[i].IdEchange, i % 2 == 0 ? h1 : h2);
    EXPECT_TRUE(Rappels[i].Flags & FLAG_SANS_REPONSE);
    EXPECT_EQ(Rappels[i].Cible, interlocuteur->GetIdentifiant());
  }
  // Both releases must follow the calls, but which handle is released first is left open.
  EXPECT_EQ(static_cast<int32_t>(Rappels[4].IndiceMethode), -1);
  EXPECT_EQ(static_cast<int32_t>(Rappels[5].IndiceMethode), -1);
  const std::vector<std::pair<bool, String>> finNormale = {{false, String()}};
  EXPECT_EQ(un->Fins, finNormale);
  EXPECT_EQ(deux->Fins, finNormale);
  EXPECT_TRUE(interlocuteur->GetGestionnaireReponses()->EstVide());
}

// What the caller's object raises while called back stays with the caller.
TEST_F(SerialisateurParametreCallbackTest, LesExceptionsDuRappelRestentChezLAppelant) {
  RefPtr<TRappelEssai> un = New<TRappelEssai>();
  un->Echouer = true;
  // The call backs expect no reply, so a throw on the caller's side cannot stop the service's
  // loop: it sends three and returns 3 * 10.
  EXPECT_EQ(distant->Rappeler(RefPtr<ICallbackEssai>(un.get()), nullptr, 3), 30);
  EXPECT_NO_THROW(interlocuteur->PomperTout());
  EXPECT_EQ(un->Recus.size(), 3u);
  EXPECT_EQ(un->Fins.size(), 1u);
}

// A callback kept by the callee lives until the caller's registry is
// interrupted (what a deactivating interlocutor does): told once, interrupted,
// with the reason; later call backs and the release are ignored.
TEST_F(SerialisateurParametreCallbackTest, LInterruptionDuRegistreTermineLeCallbackUneFois) {
  RefPtr<TRappelEssai> un = New<TRappelEssai>();
  distant->Garder(RefPtr<ICallbackEssai>(un.get()));
  interlocuteur->PomperTout();
  ASSERT_TRUE(service->Garde);
  // Called outside any service call: the kept reference still reaches the caller's object after
  // Garder has returned.
  service->Garde->Signaler(u"encore", 1);
  interlocuteur->PomperTout();
  EXPECT_EQ(un->Recus, std::vector<String>{u"encore=1"});
  // The registry entry lasts as long as the callee holds Garde.
  EXPECT_FALSE(interlocuteur->GetGestionnaireReponses()->EstVide());

  // Zero is the written form of nil and so never names a callback. Passed here, it interrupts the
  // registered one without giving its handle.
  interlocuteur->GetGestionnaireReponses()->Interrompre(0, true, u"Le canal de communication a été fermé.");
  const std::vector<std::pair<bool, String>> interrompu = {{true, u"Le canal de communication a été fermé."}};
  EXPECT_EQ(un->Fins, interrompu);
  // The handle is no longer registered, so neither this call nor the release sent by clearing
  // Garde may add to Recus or Fins.
  service->Garde->Signaler(u"trop tard", 2);
  service->Garde = nullptr;
  interlocuteur->PomperTout();
  EXPECT_EQ(un->Recus, std::vector<String>{u"encore=1"});
  EXPECT_EQ(un->Fins, interrompu);
}

// The callee gets a local IFabriqueProgression whose progress reaches the
// caller's display; the remote display cannot offer an interruption.
TEST_F(SerialisateurParametreCallbackTest, UneFabriqueDeProgressionAtteintLAffichageDeLAppelant) {
  RefPtr<TAffichageEssai> affichage = New<TAffichageEssai>();
  RefPtr<TFabriqueLocaleEssai> fabrique =
      New<TFabriqueLocaleEssai>(RefPtr<IFabriqueProgressionAsync>(affichage.get()));
  distant->Progresser(RefPtr<IFabriqueProgression>(fabrique.get()), u"Copie");
  interlocuteur->PomperTout();
  // The service asked for NVPOAvecInterruption and NVPOInfoSecondaire. The mask that arrives is 8,
  // which is what remains once the interruption option is taken out.
  const std::vector<String> attendus = {u"Instancier Copie 8", u"Max 10", u"Info étape", u"Valeur 10", u"Afficher",
                                        u"Liberer"};
  EXPECT_EQ(affichage->Appels, attendus);
  EXPECT_TRUE(interlocuteur->GetGestionnaireReponses()->EstVide());
}

// A call of the received factory from another thread (a progress's delayed
// value) never reaches the interlocutor from that thread: it is sent, in
// order, with the next call made in the receiving thread.
TEST_F(SerialisateurParametreCallbackTest, LesAppelsDUnAutreFilAttendentLeFilDeLaFabrique) {
  RefPtr<TAffichageEssai> affichage = New<TAffichageEssai>();
  // The converter is used directly, with no interlocutor. The factory is made in the test's
  // thread, which thereby becomes the one its calls are sent from.
  RefPtr<IInterface> locale =
      New<TConvertisseurFabriqueProgression>()->VersLocal(static_cast<IFabriqueProgressionAsync*>(affichage.get()));
  RefPtr<IFabriqueProgression> fabrique = QueryRef<IFabriqueProgression>(locale);
  ASSERT_TRUE(fabrique);
  RefPtr<IFabriqueProgressionAsync> async = fabrique->GetFabriqueAsync();
  const GUID id = NewGUID();
  std::thread livraison([&] { async->SetValeur(id, 42); });
  // Joining first means the empty list below shows a value held back, not one that has yet to be
  // set.
  livraison.join();
  EXPECT_TRUE(affichage->Appels.empty());
  // This call comes from the factory's own thread, so it sends the waiting value before itself.
  async->Afficher(id);
  EXPECT_EQ(affichage->Appels, (std::vector<String>{u"Valeur 42", u"Afficher"}));
}

// A description sent to a peer carries its callback serialisers with the
// travelling interface's description; a proxy built on the copy works.
TEST_F(SerialisateurParametreCallbackTest, LaDescriptionVoyageAvecSesSerialisateursDeCallback) {
  TFluxMemoire flux;
  {
    TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
    FormatOuDefaut(nullptr)->SerialiserInterface(TServiceRappel::Description().get(), f.CommeIFormatter());
  }
  // Created without the interface's type information, so the serialisers checked below come from
  // the stream.
  RefPtr<TInfoServiceInvocable> copie = TInfoServiceInvocable::Create();
  {
    TFluxMemoire lecture(flux.Octets());
    TBinaryFormatter f(TEncoding::UTF8(), &lecture, false);
    FormatOuDefaut(nullptr)->DeserialiserObjet(copie.get(), f.CommeIFormatter());
  }
  auto* rappel = dynamic_cast<TSerialisateurParametreCallback*>(copie->GetMethode(3)->GetParametre(1)->Serialisateur.get());
  ASSERT_TRUE(rappel);
  EXPECT_EQ(rappel->Guid, ICallbackEssai::IID);
  EXPECT_EQ(rappel->GetInfoService()->GetNomService(), u"ICallbackEssai");
  auto* progression =
      dynamic_cast<TSerialisateurFabriqueProgression*>(copie->GetMethode(5)->GetParametre(0)->Serialisateur.get());
  ASSERT_TRUE(progression);
  EXPECT_EQ(progression->Guid, IFabriqueProgression::IID);
  EXPECT_EQ(progression->GetInfoService()->GetGuidService(), IFabriqueProgressionAsync::IID);
  // Ten methods of its own, the ones TAffichageEssai overrides, after the three slots that also
  // precede Rappeler: 10 + 3 = 13.
  EXPECT_EQ(progression->GetInfoService()->GetNombreMethodes(), 13);

  RefPtr<TProxyGeneriqueServiceInvocable> proxy =
      TProxyGeneriqueServiceInvocable::Create(RefPtr<IInfoServiceInvocable>(copie.get()));
  proxy->SetInvocateur(invocateur.get());
  // A list of its own makes GetService return the proxy built on the copy. It shares the fixture's
  // invoker, so the call still reaches the same service.
  TListeProxiesServicesInvocables autre;
  autre.AjouterProxy(proxy);
  RefPtr<TRappelEssai> un = New<TRappelEssai>();
  EXPECT_EQ(autre.GetService<IServiceRappelEssai>()->Rappeler(RefPtr<ICallbackEssai>(un.get()), nullptr, 1), 10);
  interlocuteur->PomperTout();
  EXPECT_EQ(un->Recus, std::vector<String>{u"premier=1"});
}

// Without the call's interlocutor in the context, a callback cannot be written.
TEST_F(SerialisateurParametreCallbackTest, SansInterlocuteurDansLeContexte) {
  TInfoParametreServiceInvocable* p = Parametre(3, 1);
  RefPtr<TRappelEssai> rappel = New<TRappelEssai>();
  RefPtr<ICallbackEssai> valeur(rappel.get());
  TConteneurParametre* c = p->CreerConteneur();
  // The value must be non-null: nil is written without looking for an interlocutor and would not
  // fail.
  p->CopierValeur(&valeur, c->AdresseValeur, false);
  TFluxMemoire flux;
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  f.SetContexteSerialisation(New<TContexteSerialisation>().get());
  // A try block rather than EXPECT_THROW, because the message is checked as well as the throw.
  try {
    p->EcrireValeur(c, f.CommeIFormatter(), nullptr, false);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Elément introuvable");
  }
  p->LibererConteneur(c, false);
  // The failed write must not leave a handle registered, since no callee would ever release it.
  EXPECT_TRUE(interlocuteur->GetGestionnaireReponses()->EstVide());
}

}  // namespace

// ---------------------------------------------------------------------------
// End to end: two real interlocutors joined by a test channel, every message
// encoded and decoded as between processes.

namespace {

// Channel fixture: appelant makes the calls and appele hosts the service, each with its own
// registry and proxy list, so a callback must really cross from one to the other.
class SerialisateurParametreCallbackCanalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RecenserSerialisation();
    RecenserCommunication();
    RecenserInterfaceCallback<ICallbackEssai>();
    RecenserInterfaceDistante<IServiceRappelEssai>();

    appelant = New<TInterlocuteur>(1, nullptr, nullptr, false);
    // The callee's connector gives the invokers of its callbacks.
    appele = New<TInterlocuteur>(2, RefPtr<IInterface>(New<nvtest::TConnecteurEssai>(0, nullptr)->InterfaceDeBase()),
                                 nullptr, false);
    // versAppele carries messages toward the callee and versAppelant carries them toward the
    // caller, call backs included.
    std::tie(versAppele, versAppelant) = nvtest::TIntermediaireEssai::Creer(appelant.get(), appele.get());
    versAppele->Ouvrir();
    // Opening exchanges messages, which must be delivered before the caller can know the callee
    // and address it.
    versAppele->PomperTout();
    ASSERT_TRUE(appelant->GetItineraire(appele->GetIdentifiant()).size() > 0 ||
                !appelant->GetCiblesConnectees().empty());

    service = New<TServiceRappel>(appele->GetListeProxies());
    // Waiting for a reply moves the channel's messages, so call backs can run on the caller's
    // object while its own call is still pending.
    attente = New<nvtest::TAttenteCanal>(versAppele.get());
    RefPtr<IInvocateurService> invocateur = New<TInvocateurServiceInterlocuteur>(
        RefPtr<IInterlocuteur>(appelant.get()), 0, appele->GetIdentifiant(), RefPtr<IAttente>(attente.get()), nullptr);
    RefPtr<TProxyGeneriqueServiceInvocable> proxy =
        TProxyGeneriqueServiceInvocable::Create(TServiceRappel::Description());
    proxy->SetInvocateur(invocateur.get());
    client.AjouterProxy(proxy);
    distant = client.GetService<IServiceRappelEssai>();
  }
  void TearDown() override {
    distant = nullptr;
    client.Vider();
    // If the assertion in SetUp fails, SetUp returns before the service is made, yet GoogleTest
    // still runs TearDown.
    if (service) service->Garde = nullptr;
    // Pumped while both interlocutors are active, so a pending release ends its callback normally.
    // Deactivating first would report an interruption instead.
    versAppele->PomperTout();
    appelant->Activer(false);
    appele->Activer(false);
  }

  // The handles the callee's call backs carried toward the caller.
  std::vector<int32_t> HandlesDesRappels() const {
    std::vector<int32_t> handles;
    for (const nvtest::TMessageEssai& m : versAppelant->Transmis)
      if ((m.Flags & FLAG_CALLBACK) && std::find(handles.begin(), handles.end(), m.IdEchange) == handles.end())
        handles.push_back(m.IdEchange);
    return handles;
  }

  RefPtr<TInterlocuteur> appelant, appele;
  RefPtr<nvtest::TIntermediaireEssai> versAppele, versAppelant;
  RefPtr<nvtest::TAttenteCanal> attente;
  TListeProxiesServicesInvocables client;
  RefPtr<TServiceRappel> service;
  RefPtr<IServiceRappelEssai> distant;
};

TEST_F(SerialisateurParametreCallbackCanalTest, NilEtDeuxCallbacksATraversLeCanal) {
  RefPtr<TRappelEssai> un = New<TRappelEssai>(), deux = New<TRappelEssai>();
  EXPECT_EQ(distant->Rappeler(RefPtr<ICallbackEssai>(un.get()), RefPtr<ICallbackEssai>(deux.get()), 2), 20);
  versAppele->PomperTout();
  EXPECT_EQ(un->Recus, (std::vector<String>{u"premier=1", u"premier=2"}));
  EXPECT_EQ(deux->Recus, (std::vector<String>{u"second=1", u"second=2"}));
  const std::vector<int32_t> handles = HandlesDesRappels();
  ASSERT_EQ(handles.size(), 2u);
  EXPECT_NE(handles[0], handles[1]);
  const std::vector<std::pair<bool, String>> finNormale = {{false, String()}};
  EXPECT_EQ(un->Fins, finNormale);
  EXPECT_EQ(deux->Fins, finNormale);
  EXPECT_TRUE(appelant->GetGestionnaireReponses()->EstVide());

  EXPECT_EQ(distant->Rappeler(nullptr, RefPtr<ICallbackEssai>(deux.get()), 1), 10);
  versAppele->PomperTout();
  // The first call passed a real first callback and the second passed nil, giving one entry per
  // call.
  EXPECT_EQ(service->PremierNil, (std::vector<bool>{false, true}));
  // Two calls from the first round and one from the second. The same object may be passed again
  // after its earlier handle has ended.
  EXPECT_EQ(deux->Recus.size(), 3u);
}

// The caller's interlocutor deactivates while its call waits (from inside a
// call back): the call fails and the callback object is told it was
// interrupted because the channel closed.
TEST_F(SerialisateurParametreCallbackCanalTest, LaDesactivationPendantLAppelInterromptLeCallback) {
  class TRappelDesactivant : public TRappelEssai {
   public:
    // Not counted: the fixture owns the interlocutor and outlives the call.
    TInterlocuteur* Appelant = nullptr;
    void Signaler(const String& Texte, int32_t Valeur) override {
      TRappelEssai::Signaler(Texte, Valeur);
      // Runs inside the delivery of a call back, while Rappeler is still waiting for its reply.
      // The call is recorded beforehand, so Recus shows that it arrived.
      Appelant->Activer(false);
    }
  };
  RefPtr<TRappelDesactivant> un = New<TRappelDesactivant>();
  un->Appelant = appelant.get();
  // Stays empty if the call returns normally, which then fails the comparison below.
  String message;
  try {
    distant->Rappeler(RefPtr<ICallbackEssai>(un.get()), nullptr, 1);
  } catch (const Exception& e) {
    message = e.Message();
  }
  EXPECT_EQ(message, u"Le canal de communication a été fermé.");
  EXPECT_EQ(un->Recus, std::vector<String>{u"premier=1"});
  const std::vector<std::pair<bool, String>> interrompu = {{true, u"Le canal de communication a été fermé."}};
  EXPECT_EQ(un->Fins, interrompu);
  versAppele->PomperTout();  // the callee's late release finds nobody
  EXPECT_EQ(un->Fins, interrompu);
}

// Expects the same sequence as the loop-back test, including the mask of 8, but with the factory's
// calls encoded and decoded between two interlocutors.
TEST_F(SerialisateurParametreCallbackCanalTest, LaProgressionDuServeurAtteintLAffichageDeLAppelant) {
  RefPtr<TAffichageEssai> affichage = New<TAffichageEssai>();
  RefPtr<TFabriqueLocaleEssai> fabrique =
      New<TFabriqueLocaleEssai>(RefPtr<IFabriqueProgressionAsync>(affichage.get()));
  distant->Progresser(RefPtr<IFabriqueProgression>(fabrique.get()), u"Sauvegarde");
  versAppele->PomperTout();
  const std::vector<String> attendus = {u"Instancier Sauvegarde 8", u"Max 10", u"Info étape", u"Valeur 10",
                                        u"Afficher", u"Liberer"};
  EXPECT_EQ(affichage->Appels, attendus);
  EXPECT_TRUE(appelant->GetGestionnaireReponses()->EstVide());
  // A message that failed on the way is noted in Erreurs, so both directions are checked as well
  // as the display.
  EXPECT_TRUE(versAppele->Erreurs.empty());
  EXPECT_TRUE(versAppelant->Erreurs.empty());
}

}  // namespace
