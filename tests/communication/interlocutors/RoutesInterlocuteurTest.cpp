// Route exchange: declarations and withdrawals between interlocutors over the
// test channel, images of remote peers with their proxies fetched through
// IServiceGestionProxies, the probe of a duplicate route, reflected
// declarations, provisional itineraries and the isolation rule.
#include <gtest/gtest.h>

#include "communication/interlocutors/AbonneInterlocuteurSansEffet.h"
#include "communication/interlocutors/FournisseurInterlocuteur.h"
#include "communication/interlocutors/I_AbonneInterlocuteur.h"
#include "communication/interlocutors/Interlocuteur.h"
#include "communication/remote/InvocateurMultipleCS.h"
#include "communication/interlocutors/MessagesInterlocuteur.h"
#include "communication/remote/ProxyServiceInvocable.h"
#include "communication/interlocutors/ServiceGestionProxies.h"
#include "communication/interlocutors/ServiceVerificationContraintesApplicatives.h"
#include "serialisation/documents/DomXml.h"
#include "serialisation/calls/InfoServiceInvocableAuto.h"
#include "serialisation/calls/SerialisateursParametres.h"
#include "serialisation/Serialisation.h"
#include "tests/communication/AbonneEssaiMultiple.h"
#include "tests/communication/IntermediaireEssai.h"
#include "tests/communication/ServiceProxyEssai.h"
#include "tests/support/TestSupport.h"

using nvtest::TAttenteCanal;
using nvtest::TConnecteurEssai;
using nvtest::TIntermediaireEssai;
using nvtest::TMessageEssai;

namespace {

// The service A offers in these tests. Its methods have simple effects on several kinds of
// parameter, so that what returns through the channel can be compared with a value worked out by
// hand.
class TServiceEssaiRoutes : public TAvecInterfaces<TServiceInvocable, IServiceProxyEssai> {
  NV_CLASSE(TServiceEssaiRoutes, TServiceInvocable);

 public:
  explicit TServiceEssaiRoutes(TListeProxiesServicesInvocables* liste) : TAvecInterfaces(liste) {}
  void Noter(int32_t) override {}
  String Nommer(int32_t& N) override { return u"n" + IntToStr(++N); }
  void Modifier(TObjetProxyEssai*) override {}
  // Throws a serialisable exception so that its class survives the crossing; one that is not
  // serialisable, such as EConvertError, would come back as EExceptionRendueSerialisable.
  int32_t Echouer(const String& Texte) override { throw EExceptionSerialisable(Texte); }
  // Covers a parameter read and written (Total), one that is filled (Copie) and a record updated
  // in place (Fiche). With A = 5, B = 1.5 and Total = 1 it leaves 6 in Total and returns 3.0.
  double Calculer(int32_t A, const double& B, const String& Texte, int64_t& Total, String& Copie, bool,
                  TypeFicheEssai& Fiche) override {
    Total += A;
    Copie = Texte;
    Fiche.Age += 1;
    return B * 2;
  }
  void Restreinte() override {}

 protected:
  // Builds the proxy from the interface's type description, with no hand-written proxy class. B
  // finds this service on its image of A once PreparerProxies has run.
  void DefinirProxies() override {
    RefPtr<TInfoServiceInvocableAuto> info =
        TInfoServiceInvocableAuto::Create(*TInterfaceDistante<IServiceProxyEssai>::TypeInterface());
    AjouterProxy(TProxyGeneriqueServiceInvocable::Create(RefPtr<IInfoServiceInvocable>(info.get())));
  }
};

class TAbonneEssaiRoutes : public TAbonneInterlocuteurSansEffet {
 public:
  TAbonneEssaiRoutes() {}
  std::vector<GUID> Verifications, Ajouts, Suppressions;
  void SurVerificationContraintesApplicatives(const GUID& id) override { Verifications.push_back(id); }
  void SurAjoutIdentifiantImage(const GUID& id) override { Ajouts.push_back(id); }
  void SurSuppressionIdentifiantImage(const GUID& id) override { Suppressions.push_back(id); }
};

class TAbonneValeurs : public TAvecInterfaces<TObjetInterfacable, IAbonneEssaiMultiple> {
 public:
  TAbonneValeurs() : TAvecInterfaces(true) {}
  std::vector<int32_t> Valeurs;
  void SurValeur(int32_t Valeur) override { Valeurs.push_back(Valeur); }
  void SurSortie(int32_t& Valeur) override { Valeur = 0; }
};

RefPtr<IInfoServiceInvocable> DescriptionAbonne() {
  RefPtr<TInfoServiceInvocableAuto> info =
      TInfoServiceInvocableAuto::Create(*TInterfaceDistante<IAbonneEssaiMultiple>::TypeInterface());
  return RefPtr<IInfoServiceInvocable>(info.get());
}

// Decodes the payload of a declaration or a withdrawal, since both use the same record. Malformed
// bytes throw, which ends the test as a failure.
TypeInfoInterlocuteursConnectesPortableEtDeclarant Lire(const TMessageEssai& m) {
  TypeInfoInterlocuteursConnectesPortableEtDeclarant info;
  info.Deserialiser(m.Donnees);
  return info;
}

// Looks a route up by its identifier; its target and itinerary play no part. The nullptr asks for
// the table without reference to a hop, unlike the listing for L1 in RegleDIsolation.
bool ARoute(IInterlocuteur* i, const GUID& id) {
  for (const auto& r : i->ListerRoutes(nullptr, false))
    if (r.Identifiant == id) return true;
  return false;
}

class RoutesInterlocuteurTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RecenserSerialisation();
    RecenserSerialisateursParametres();
    RecenserExceptionsSerialisables();
    RecenserExceptionsInterlocuteur();
    RecenserExceptionsMessagesInterlocuteur();
    RecenserProxiesServicesInvocables();
    RecenserGestionDonneesAnnexes();
    RecenserServiceGestionProxies();
    RecenserServiceVerificationContraintesApplicatives();
    RecenserInterfaceDistante<IServiceProxyEssai>();
    RecenserInterfaceDistante<IAbonneEssaiMultiple>();
  }

  // versB is null in tests that do not call Joindre, and already closed in
  // ImagesCreeesDePartEtDAutre, so Fermer must accept a second call.
  void TearDown() override {
    // The channel closes first, as a real one does at the end: its queue and
    // the routes through it go, and with them the references between the
    // hops and the interlocutors.
    if (versB) versB->Fermer();
    // Tests such as RetraitDeLaCibleDesactive leave an interlocutor inactive, so it is skipped
    // here.
    for (auto& i : FActifs)
      if (i->EstConnecte()) i->Activer(false);
  }

  RefPtr<TInterlocuteur> Creer(int32_t fonctions = 1, RefPtr<IInterface> connecteur = nullptr,
                               std::shared_ptr<TDomDocument> document = nullptr, bool isolation = false,
                               const GUID& groupe = GUID{}) {
    RefPtr<TInterlocuteur> i = New<TInterlocuteur>(fonctions, std::move(connecteur), document, isolation, groupe);
    // FActifs holds a reference to the interlocutor and gives TearDown its list; one made with New
    // directly has to be added by hand to be deactivated at the end.
    FActifs.push_back(i);
    return i;
  }

  // A (functions 4, a description document, a service) and B (functions 8,
  // a connector whose invokers wait by pumping the channel).
  void Joindre(bool pomper = true) {
    // With pomper false the messages stay queued, so that a test can look at the first declaration
    // or subscribe before the two sides react.
    document = std::make_shared<TDomDocument>(TDomDocument::DepuisXml(u"<protection produit=\"A\"/>"));
    a = Creer(4, nullptr, document);
    service = New<TServiceEssaiRoutes>(a->GetListeProxies());
    // The objects depend on one another in a ring: B needs the connector, which needs the waiter,
    // which needs the channel, which needs B. So the waiter is made first and gets its channel
    // through SetCanal once both ends exist, before the channel opens.
    attente = New<TAttenteCanal>();
    connecteur = New<TConnecteurEssai>(32, RefPtr<IAttente>(attente.get()));
    b = Creer(8, RefPtr<IInterface>(static_cast<IConnecteurInterlocuteur*>(connecteur.get())));
    std::tie(versB, versA) = TIntermediaireEssai::Creer(a.get(), b.get());
    attente->SetCanal(versB.get());
    versB->Ouvrir();
    if (pomper) versB->PomperTout();
  }

  // B's image of A.
  RefPtr<TInterlocuteur> ImageDeA() {
    // Looks among B's connected targets for the image whose target identifier is A's. Gives null
    // when B has no such image, so callers assert the result before using it.
    for (const RefPtr<IInterlocuteur>& cible : b->GetCiblesConnectees())
      if (cible->EstImage() && cible->GetIdCible() == a->GetIdentifiant())
        return RefPtr<TInterlocuteur>(dynamic_cast<TInterlocuteur*>(cible.get()));
    return nullptr;
  }

  std::vector<RefPtr<TInterlocuteur>> FActifs;
  std::shared_ptr<TDomDocument> document;
  RefPtr<TInterlocuteur> a, b;
  RefPtr<TServiceEssaiRoutes> service;
  RefPtr<TConnecteurEssai> connecteur;
  RefPtr<TAttenteCanal> attente;
  // versB carries what goes from A towards B and versA what goes back, so versA->Transmis is the
  // place to look for B's answers.
  RefPtr<TIntermediaireEssai> versB, versA;
};

TEST_F(RoutesInterlocuteurTest, DeclarationEnvoyeeALOuvertureDuCanal) {
  Joindre(false);
  // Opening the channel is enough for A to declare itself: nothing has been pumped yet, and one
  // message is already there.
  ASSERT_EQ(versB->Transmis.size(), 1u);
  const TMessageEssai& m = versB->Transmis[0];
  EXPECT_EQ(m.Source, a->GetIdentifiant());
  EXPECT_EQ(m.Cible, "{9610F1A5-4631-47BF-9BE7-4295802E5F43}"_guid);
  EXPECT_EQ(m.IdEchange, 0);
  // 0x101 is a declaration and 0x102, in later tests, a withdrawal; both share the 0x100 bit with
  // the 0x4100 probe.
  EXPECT_EQ(m.Flags, 0x101);
  const auto info = Lire(m);
  EXPECT_EQ(info.IdInterlocuteurDeclarant, a->GetIdentifiant());
  ASSERT_EQ(info.InfoInterlocuteursConnectes.size(), 1u);
  const auto& e = info.InfoInterlocuteursConnectes[0];
  EXPECT_EQ(e.Identifiant, a->GetIdentifiant());
  EXPECT_EQ(e.IdCible, a->GetIdentifiant());
  EXPECT_EQ(e.IdInterlocuteurOrig, a->GetIdentifiant());
  EXPECT_EQ(e.IdInterlocuteurDeclarant, GUID{});
  EXPECT_EQ(e.Fonctions, 4);
  EXPECT_EQ(e.InfoProtection, a->GetInfoProtectionOctets());
  // Its own step, then the hop's.
  ASSERT_EQ(e.InfoItineraire.size(), 2u);
  EXPECT_TRUE(e.InfoItineraire[0].EstInterlocuteur);
  EXPECT_EQ(e.InfoItineraire[0].IDInterlocuteur, a->GetIdentifiant());
  EXPECT_EQ(e.InfoItineraire[0].Nom, a->GetDescription());
  EXPECT_FALSE(e.InfoItineraire[1].EstInterlocuteur);
  EXPECT_EQ(e.InfoItineraire[1].Nom, u"canal-essai-a");
}

TEST_F(RoutesInterlocuteurTest, ImagesCreeesDePartEtDAutre) {
  RefPtr<TAbonneEssaiRoutes> abonneA = New<TAbonneEssaiRoutes>();
  Joindre(false);
  // Subscribed between the opening and the pumping: the new image identifier is reported during
  // PomperTout, and a later subscriber would miss it.
  a->GetAbonnes()->Abonner(RefPtr<IInterface>(static_cast<IAbonneInterlocuteur*>(abonneA.get())), false);
  versB->PomperTout();
  EXPECT_TRUE(versA->Erreurs.empty() && versB->Erreurs.empty());

  RefPtr<TInterlocuteur> image = ImageDeA();
  ASSERT_TRUE(image);
  // The image has an identifier of its own; A's is kept as its target identifier and as its
  // declarant.
  EXPECT_NE(image->GetIdentifiant(), a->GetIdentifiant());
  EXPECT_EQ(image->GetIdDeclarant(), a->GetIdentifiant());
  EXPECT_EQ(image->GetFonctions(), 4);
  EXPECT_FALSE(image->ProxiesPrets());
  EXPECT_FALSE(image->GetConnecteur());
  ASSERT_TRUE(image->GetInfoProtection());
  EXPECT_EQ(image->GetInfoProtection()->Racine().Attribut(u"produit"), u"A");
  // The image stands for A: A's identifier leads to it.
  EXPECT_EQ(image->GetIdentifiantsImage(), TypeIdInterlocuteurs{a->GetIdentifiant()});
  // B's route to A shows the crossing as two hop steps.
  const TypeInfoItineraire itineraire = b->GetItineraire(a->GetIdentifiant());
  // One step for A itself and two for the channel, one named by each end.
  ASSERT_EQ(itineraire.size(), 3u);
  EXPECT_EQ(itineraire[0].IDInterlocuteur, a->GetIdentifiant());
  EXPECT_EQ(itineraire[1].Nom, u"canal-essai-a");
  EXPECT_EQ(itineraire[2].Nom, u"canal-essai-b");
  // And A routes the image's identifier back to itself: a new image identifier.
  EXPECT_TRUE(ARoute(a.get(), image->GetIdentifiant()));
  EXPECT_NE(std::find(abonneA->Ajouts.begin(), abonneA->Ajouts.end(), image->GetIdentifiant()), abonneA->Ajouts.end());
  EXPECT_NE(std::find(a->GetIdentifiantsImage().begin(), a->GetIdentifiantsImage().end(), image->GetIdentifiant()),
            a->GetIdentifiantsImage().end());

  // The channel closes: images deactivate, each side is back to itself.
  versB->Fermer();
  // The local reference keeps the image object alive after the channel has dropped it, so its
  // state can still be read.
  EXPECT_FALSE(image->EstConnecte());
  EXPECT_EQ(a->ListerRoutes(nullptr, false).size(), 1u);
  EXPECT_EQ(b->ListerRoutes(nullptr, false).size(), 1u);
  EXPECT_TRUE(b->GetCiblesConnectees().empty());
  EXPECT_TRUE(a->GetIdentifiantsImage().empty());
  EXPECT_NE(std::find(abonneA->Suppressions.begin(), abonneA->Suppressions.end(), image->GetIdentifiant()),
            abonneA->Suppressions.end());
  EXPECT_TRUE(a->EstConnecte() && b->EstConnecte());
  EXPECT_EQ(connecteur->Deconnexions, 0);  // an image leaves the connection alone
}

TEST_F(RoutesInterlocuteurTest, ProxiesDistantsEtAppelDeBoutEnBout) {
  RefPtr<TAbonneEssaiRoutes> abonneA = New<TAbonneEssaiRoutes>();
  Joindre();
  a->GetAbonnes()->Abonner(RefPtr<IInterface>(static_cast<IAbonneInterlocuteur*>(abonneA.get())), false);
  // A offers a notification proxy to its peers.
  RefPtr<TProxyGeneriqueServiceInvocable> notification = TProxyGeneriqueServiceInvocable::Create(DescriptionAbonne());
  a->GetGestionnaireInvocateursCS()->AjouterProxy(
      RefPtr<IProxyServiceInvocable>(static_cast<IProxyServiceInvocable*>(notification.get())), apiInvocateurDelencheProxy);
  RefPtr<TInterlocuteur> image = ImageDeA();
  ASSERT_TRUE(image);

  // A notification from A before the proxies are ready waits in the image.
  a->EnvoyerRequete(a->GetIdentifiant(), image->GetIdentifiant(), 0, FLAG_NOTIFICATION_CS | FLAG_ROUTAGE_SILENCIEUX,
                    IAbonneEssaiMultiple::IID, 3, {5, 0, 0, 0}, {});
  // The four bytes are the int32 5 in little-endian form, which reaches SurValeur as 5 after the
  // replay. Sending only queues the message: the pump delivers it, and the image then holds it
  // back.
  versB->PomperTout();
  EXPECT_EQ(image->NombreNotificationsCSEnAttente(), 1u);

  // The subscriber is in place before PreparerProxies, because the waiting notifications are
  // replayed within that call; subscribed later, it would miss the 5.
  TGestionnaireInvocateursMultiplesCS application;
  RefPtr<TAbonneValeurs> valeurs = New<TAbonneValeurs>();
  application.GetInvocateurService(DescriptionAbonne())
      ->Abonner(RefPtr<IInterface>(static_cast<IAbonneEssaiMultiple*>(valeurs.get())), false);

  // Makes calls to A and waits for the answers; they arrive because B's connector has a waiter
  // that pumps the channel meanwhile.
  image->PreparerProxies(&application);
  EXPECT_TRUE(image->ProxiesPrets());
  EXPECT_TRUE(versA->Erreurs.empty() && versB->Erreurs.empty());
  // The calls of the proxy-management service travelled as set-up messages.
  bool miseEnPlace = false;
  // Both bits of 0x8100 must be set, hence the comparison with the mask: a plain non-zero test
  // would also pass with 0x100 alone, the bit that declarations carry.
  for (const TMessageEssai& m : versA->Transmis)
    if ((m.Flags & FLAG_REQUETE) && (m.Flags & 0x8100) == 0x8100) miseEnPlace = true;
  EXPECT_TRUE(miseEnPlace);
  // A checked the constraints of the image that called it.
  EXPECT_EQ(abonneA->Verifications, std::vector<GUID>{image->GetIdentifiant()});
  // The queued notification was replayed to the application's subscribers.
  EXPECT_EQ(image->NombreNotificationsCSEnAttente(), 0u);
  EXPECT_EQ(valeurs->Valeurs, std::vector<int32_t>{5});

  // A real remote call through the image's proxy of A's service.
  TListeProxiesServicesInvocables* proxies = image->GetListeProxies();
  ASSERT_TRUE(proxies->ProxyRecense(IServiceProxyEssai::IID));
  EXPECT_FALSE(proxies->ProxyRecense(IServiceGestionProxies::IID));  // offered to set-up clients only
  RefPtr<IServiceProxyEssai> distant = proxies->GetService<IServiceProxyEssai>();
  int32_t n = 41;
  EXPECT_EQ(distant->Nommer(n), u"n42");
  EXPECT_EQ(n, 42);
  int64_t total = 1;
  String copie;
  TypeFicheEssai fiche{u"Anne", 30};
  EXPECT_DOUBLE_EQ(distant->Calculer(5, 1.5, u"texte", total, copie, true, fiche), 3.0);
  EXPECT_EQ(total, 6);
  EXPECT_EQ(copie, u"texte");
  EXPECT_EQ(fiche.Age, 31);
  // An ordinary return and an exception of an unrelated class both count as failures: the first
  // through ADD_FAILURE, the second because gtest reports what escapes the catch.
  try {
    distant->Echouer(u"Refus distant.");
    ADD_FAILURE() << "l'exception distante devait revenir";
  } catch (const EExceptionSerialisable& e) {
    EXPECT_EQ(e.Message(), u"Refus distant.");
  }

  // Once ready, notifications go straight through.
  a->EnvoyerRequete(a->GetIdentifiant(), image->GetIdentifiant(), 0, FLAG_NOTIFICATION_CS | FLAG_ROUTAGE_SILENCIEUX,
                    IAbonneEssaiMultiple::IID, 3, {6, 0, 0, 0}, {});
  versB->PomperTout();
  EXPECT_EQ(valeurs->Valeurs, (std::vector<int32_t>{5, 6}));

  // Undoes PreparerProxies and takes the same application manager. The proxies pointer can still
  // be queried afterwards because the image is still held.
  image->LibererProxies(&application);
  EXPECT_FALSE(image->ProxiesPrets());
  EXPECT_FALSE(proxies->ProxyRecense(IServiceProxyEssai::IID));
}

TEST_F(RoutesInterlocuteurTest, RouteEnDoubleParUnNouveauCanalSondeEtRefuse) {
  Joindre();
  const size_t routesB = b->ListerRoutes(nullptr, false).size();
  auto [versB2, versA2] = TIntermediaireEssai::Creer(a.get(), b.get(), u"second-a", u"second-b");
  versB2->Ouvrir();
  versB2->PomperTout();
  EXPECT_TRUE(versA2->Erreurs.empty() && versB2->Erreurs.empty());  // nothing raised out of the dispatcher
  EXPECT_EQ(b->ListerRoutes(nullptr, false).size(), routesB);
  // One probe through the older hop, for the first route that was already known.
  std::vector<TMessageEssai> sondes;
  // versA is the older hop from B to A: on hearing of A a second time, B questions the route it
  // already has rather than replacing it.
  for (const TMessageEssai& m : versA->Transmis)
    if (m.Flags & FLAG_SONDE_ROUTE) sondes.push_back(m);
  ASSERT_EQ(sondes.size(), 1u);
  EXPECT_EQ(sondes[0].Flags, 0x4100);
  EXPECT_EQ(sondes[0].IdEchange, 0);
  EXPECT_TRUE(sondes[0].Donnees.empty());
  EXPECT_EQ(sondes[0].Source, b->GetIdentifiant());
  EXPECT_EQ(sondes[0].Cible, a->GetIdentifiant());
  // No route goes through the refused channel.
  for (const auto& r : b->ListerRoutes(nullptr, false)) {
    // On the first channel B's end appears as the last step, canal-essai-b; a route accepted
    // through the second would show second-b in the same way.
    const TypeInfoItineraire it = b->GetItineraire(r.Identifiant);
    for (const auto& etape : it) EXPECT_NE(etape.Nom, u"second-b");
  }
}

TEST_F(RoutesInterlocuteurTest, SondeSansRouteRenvoieUnRetrait) {
  Joindre();
  const GUID inconnu = NewGUID();
  // Clearing the record makes index 0 below the message caused by the direct call, not one left
  // from the opening.
  versA->Transmis.clear();
  // Handed to B as if it had arrived through versA, a probe for an identifier B has no route to. B
  // answers with a withdrawal, which tells the sender that the route no longer exists.
  b->TraiterMessage(versA.get(), a->GetIdentifiant(), inconnu, 0, 0x4100, {});
  ASSERT_EQ(versA->Transmis.size(), 1u);
  EXPECT_EQ(versA->Transmis[0].Flags, 0x102);
  EXPECT_EQ(versA->Transmis[0].Cible, IdCibleRoutage);
  const auto retrait = Lire(versA->Transmis[0]);
  EXPECT_EQ(retrait.IdInterlocuteurDeclarant, b->GetIdentifiant());
  ASSERT_EQ(retrait.InfoInterlocuteursConnectes.size(), 1u);
  EXPECT_EQ(retrait.InfoInterlocuteursConnectes[0].Identifiant, inconnu);
  EXPECT_EQ(retrait.InfoInterlocuteursConnectes[0].IdCible, inconnu);
  EXPECT_EQ(retrait.InfoInterlocuteursConnectes[0].IdInterlocuteurOrig, GUID{});
  // Not passed back through the hop it came from.
  b->TraiterMessage(versA.get(), a->GetIdentifiant(), a->GetIdentifiant(), 0, 0x4100, {});
  // The count includes the earlier withdrawal, so 1 means that this second probe sent nothing.
  EXPECT_EQ(versA->Transmis.size(), 1u);
  // From elsewhere, a route with a hop passes it on unchanged; at A, the
  // target, it stops.
  RefPtr<TInterlocuteur> c = Creer();
  // C is linked directly, without a channel. The pump that follows lets pending route messages
  // cross before the record is cleared, so that they are not mistaken for the relayed probe.
  RelierInterlocuteurs(c.get(), b.get());
  versB->PomperTout();
  versA->Transmis.clear();
  b->TraiterMessage(c.get(), c->GetIdentifiant(), a->GetIdentifiant(), 0, 0x4100, {});
  ASSERT_EQ(versA->Transmis.size(), 1u);
  EXPECT_EQ(versA->Transmis[0].Flags, 0x4100);
  EXPECT_EQ(versA->Transmis[0].Source, c->GetIdentifiant());
  EXPECT_EQ(versA->Transmis[0].Cible, a->GetIdentifiant());
  EXPECT_TRUE(versA->Transmis[0].Donnees.empty());
  versB->PomperTout();
  EXPECT_TRUE(versA->Erreurs.empty());
}

// A reflected declaration names B itself as the declarant of the entry, so the route goes back to
// something B announced. As B no longer knows the origin, it answers by withdrawing that origin,
// not the identifier under which the entry came back, and creates no image.
TEST_F(RoutesInterlocuteurTest, DeclarationReflechieReponduParUnRetrait) {
  Joindre();
  TypeInfoInterlocuteursConnectesPortableEtDeclarant declaration;
  declaration.IdInterlocuteurDeclarant = a->GetIdentifiant();
  TypeInfoInterlocuteurConnectePortable e;
  e.Identifiant = NewGUID();
  e.IdCible = e.Identifiant;
  e.IdInterlocuteurOrig = NewGUID();  // gone from B meanwhile
  e.IdInterlocuteurDeclarant = b->GetIdentifiant();
  declaration.InfoInterlocuteursConnectes.push_back(e);
  const size_t cibles = b->GetCiblesConnectees().size();
  versA->Transmis.clear();
  b->TraiterMessage(versA.get(), a->GetIdentifiant(), IdCibleRoutage, 0, 0x101, declaration.Serialiser());
  ASSERT_EQ(versA->Transmis.size(), 1u);
  EXPECT_EQ(versA->Transmis[0].Flags, 0x102);
  const auto retrait = Lire(versA->Transmis[0]);
  EXPECT_EQ(retrait.IdInterlocuteurDeclarant, b->GetIdentifiant());
  ASSERT_EQ(retrait.InfoInterlocuteursConnectes.size(), 1u);
  EXPECT_EQ(retrait.InfoInterlocuteursConnectes[0].Identifiant, e.IdInterlocuteurOrig);
  EXPECT_EQ(retrait.InfoInterlocuteursConnectes[0].IdCible, e.IdInterlocuteurOrig);
  EXPECT_EQ(b->GetCiblesConnectees().size(), cibles);  // no image for it
  EXPECT_FALSE(ARoute(b.get(), e.Identifiant));
}

// A withdrawal takes effect when its declarant has a route through the hop that delivers it;
// otherwise the table and the image stay as they were.
TEST_F(RoutesInterlocuteurTest, RetraitsTardifsOuUsurpesIgnores) {
  Joindre();
  RefPtr<TInterlocuteur> image = ImageDeA();
  ASSERT_TRUE(image);
  // The payload withdraws A's route in each trial; the declarant is what varies, and the calls
  // below pass the same one as the message source.
  auto retrait = [&](const GUID& declarant) {
    TypeInfoInterlocuteursConnectesPortableEtDeclarant r;
    r.IdInterlocuteurDeclarant = declarant;
    TypeInfoInterlocuteurConnectePortable e;
    e.Identifiant = a->GetIdentifiant();
    e.IdCible = e.Identifiant;
    r.InfoInterlocuteursConnectes.push_back(e);
    return r.Serialiser();
  };
  // A declarant without route (a late withdrawal), and one not routed through
  // the delivering hop: ignored, nothing raised.
  for (const GUID& declarant : {NewGUID(), b->GetIdentifiant()}) {
    EXPECT_NO_THROW(b->TraiterMessage(versA.get(), declarant, IdCibleRoutage, 0, 0x102, retrait(declarant)));
    EXPECT_TRUE(ARoute(b.get(), a->GetIdentifiant()));
    EXPECT_TRUE(image->EstConnecte());
  }
  // From A itself: the route goes and, with it, the image (its own target's route).
  b->TraiterMessage(versA.get(), a->GetIdentifiant(), IdCibleRoutage, 0, 0x102, retrait(a->GetIdentifiant()));
  EXPECT_FALSE(ARoute(b.get(), a->GetIdentifiant()));
  EXPECT_FALSE(image->EstConnecte());
}

TEST_F(RoutesInterlocuteurTest, ItineraireProvisoireRemplace) {
  RefPtr<TInterlocuteur> r = Creer(), x = Creer();
  // A fresh key, different from X's identifier: itineraries are looked up by the route's
  // identifier, not by that of its target.
  const GUID cle = NewGUID();
  TypeInfoEtapeItineraire etape = TypeInfoEtapeItineraire::CreerPourInterlocuteur(x.get());
  // Added with the provisional flag and no steps, the route exists, but a later call under the
  // same key may still give it an itinerary.
  r->AjouterRoutes({TypeInfoInterlocuteurConnecte::Create(cle, RefPtr<IInterlocuteur>(x.get()), GUID{}, {}, true)},
                   x.get(), false);
  EXPECT_TRUE(r->GetItineraire(cle).empty());
  r->AjouterRoutes({TypeInfoInterlocuteurConnecte::Create(cle, RefPtr<IInterlocuteur>(x.get()), GUID{}, {etape}, false)},
                   x.get(), false);
  ASSERT_EQ(r->GetItineraire(cle).size(), 1u);
  EXPECT_EQ(r->GetItineraire(cle)[0].IDInterlocuteur, x->GetIdentifiant());
  // A settled itinerary stays.
  TypeInfoEtapeItineraire autre = TypeInfoEtapeItineraire::CreerPourInterlocuteur(r.get());
  // The same key again, now with R's step. The route is no longer provisional, so this itinerary
  // is dropped and the step for X remains.
  r->AjouterRoutes({TypeInfoInterlocuteurConnecte::Create(cle, RefPtr<IInterlocuteur>(x.get()), GUID{}, {autre}, false)},
                   x.get(), false);
  EXPECT_EQ(r->GetItineraire(cle)[0].IDInterlocuteur, x->GetIdentifiant());
  // Steps of interlocutors are resolved through the table.
  EXPECT_EQ(r->GetItineraire(cle)[0].Interlocuteur.get(), static_cast<IInterlocuteur*>(x.get()));
}

TEST_F(RoutesInterlocuteurTest, RegleDIsolation) {
  const GUID groupeR = NewGUID(), g1 = NewGUID(), g = NewGUID();
  RefPtr<TInterlocuteur> r = Creer(1, nullptr, nullptr, true, groupeR);
  RefPtr<TInterlocuteur> l1 = Creer(), l2 = Creer(), l3 = Creer();
  // Makes a list of one settled route in the given group; the zero GUID stands for a route without
  // group.
  auto route = [](const GUID& id, IInterlocuteur* cible, const GUID& groupe) {
    return TypeInfoInterlocuteursConnectes{
        TypeInfoInterlocuteurConnecte::Create(id, RefPtr<IInterlocuteur>(cible), groupe, {}, false)};
  };
  // The hops are not linked explicitly: being the target of a route in R's table is enough for R
  // to pass on to them the routes added afterwards.
  r->AjouterRoutes(route(l1->GetIdentifiant(), l1.get(), g1), l1.get(), false);  // L1 carries group G1 only
  r->AjouterRoutes(route(l2->GetIdentifiant(), l2.get(), GUID{}), l2.get(), false);  // L2 has a route without group

  const GUID x = NewGUID(), y = NewGUID(), z = NewGUID();
  // L3 delivers three routes that differ by group: G, G1 and R's own. Their target and hop are the
  // same, so the group alone decides who hears of them.
  r->AjouterRoutes(route(x, l3.get(), g), l3.get(), false);
  r->AjouterRoutes(route(y, l3.get(), g1), l3.get(), false);
  r->AjouterRoutes(route(z, l3.get(), groupeR), l3.get(), false);
  EXPECT_FALSE(ARoute(l1.get(), x));  // group G does not reach a hop of other groups
  EXPECT_TRUE(ARoute(l1.get(), y));   // its own group does
  EXPECT_TRUE(ARoute(l1.get(), z));   // and R's own group
  EXPECT_TRUE(ARoute(l2.get(), x));   // a hop with a route without group takes everything
  EXPECT_TRUE(ARoute(l2.get(), y));

  // The listing for a hop follows the same rule.
  bool xListe = false;
  for (const auto& e : r->ListerRoutes(l1.get(), false)) xListe = xListe || e.Identifiant == x;
  EXPECT_FALSE(xListe);

  // Withdrawals follow it too.
  r->RetirerRoutes(route(y, l3.get(), g1), l3.get());
  // Y had reached both hops, so its withdrawal must reach both as well.
  EXPECT_FALSE(ARoute(l1.get(), y));
  EXPECT_FALSE(ARoute(l2.get(), y));
}

TEST_F(RoutesInterlocuteurTest, RetraitDeLaCibleDesactive) {
  RefPtr<TInterlocuteur> r = Creer(), l = Creer();
  RelierInterlocuteurs(r.get(), l.get());
  // An interlocutor standing for X (target identifier X) while X's route is there.
  const GUID x = NewGUID();
  // Created with New because Creer has no parameter for the target identifier, and therefore added
  // to FActifs by hand.
  RefPtr<TInterlocuteur> pour = New<TInterlocuteur>(1, nullptr, nullptr, false, GUID{}, nullptr, false, x);
  FActifs.push_back(pour);
  pour->AjouterRoutes({TypeInfoInterlocuteurConnecte::Create(x, RefPtr<IInterlocuteur>(l.get()), GUID{}, {}, false)},
                      l.get(), false);
  ASSERT_TRUE(pour->EstConnecte());
  // The record gives no target interlocutor: the identifier and the hop passed as second argument
  // are enough to withdraw the route. Since X is also the target identifier of this interlocutor,
  // losing the route deactivates it.
  pour->RetirerRoutes({TypeInfoInterlocuteurConnecte::Create(x, nullptr, GUID{}, {}, false)}, l.get());
  EXPECT_FALSE(pour->EstConnecte());
  // Inactive: routes are neither added nor linked.
  pour->AjouterRoutes({TypeInfoInterlocuteurConnecte::Create(x, RefPtr<IInterlocuteur>(l.get()), GUID{}, {}, false)},
                      l.get(), false);
  EXPECT_FALSE(pour->EstConnecte());
  RelierInterlocuteurs(r.get(), pour.get());
  EXPECT_EQ(r->GetCiblesConnectees().size(), 1u);
}

}  // namespace
