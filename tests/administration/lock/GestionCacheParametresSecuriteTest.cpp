// The console's copy of a server's security settings, refreshed through a real
// interlocutor's proxy calling a served security service: what a refresh
// replaces, what it keeps when it cannot run, and what it keeps when a call
// fails.
#include "administration/lock/GestionCacheParametresSecurite.h"

#include <gtest/gtest.h>

#include "administration/remote/I_ServiceSecuriteServeurTCP.h"
#include "communication/InitialisationCommunication.h"
#include "communication/interlocutors/Interlocuteur.h"
#include "serialisation/Serialisation.h"
#include "tests/support/TestSupport.h"
#include "tests/userbase/AppelDirectEssai.h"

namespace {

// The server's side: settings it answers, or a failure it raises.
class TServiceSecuriteEssai : public TAvecInterfaces<TServiceInvocable, IServiceSecuriteServeurTCP> {
 public:
  // The list passed in is the fixture's `Serveur`, the same one the invoker is built on, which is
  // what ties the two together.
  explicit TServiceSecuriteEssai(TListeProxiesServicesInvocables* AListe) : TAvecInterfaces(AListe) {}
  void GetParametres(int32_t& ANiveauSecurite, bool& AFiltrageDesApplications, bool& AGererParInterdiction,
                     TypeParametreInterdictionApplication& AInterdictionApplication,
                     TypePlagesIpBlacklistage& APlagesIpBlacklistage) override {
    // Counted before the failure check, so a call that throws still counts as received by the
    // service.
    ++Appels;
    // Thrown before any output parameter is written, so a failed call hands back no partial
    // settings.
    if (EchecParametres) throw Exception(u"Service de sécurité indisponible");
    ANiveauSecurite = Niveau;
    AFiltrageDesApplications = true;
    AGererParInterdiction = true;
    AInterdictionApplication.FValeur = 0x2A;
    APlagesIpBlacklistage = Plages;
  }
  TypeListePostesConnectes GetListePostesConnectes() override {
    // A separate flag from `EchecParametres`, so a test can let the settings call succeed and make
    // only this one fail.
    if (EchecPostes) throw Exception(u"Liste des postes indisponible");
    return Postes;
  }
  TypeDatesSaturation GetDatesSaturation() override { return Dates; }

  int32_t Niveau = 3;
  TypePlagesIpBlacklistage Plages{};
  TypeListePostesConnectes Postes;
  TypeDatesSaturation Dates;
  bool EchecParametres = false;
  bool EchecPostes = false;
  int Appels = 0;

 protected:
  void DefinirProxies() override { nvtest::DeclarerProxyService<IServiceSecuriteServeurTCP>(this); }
};

// The cache of a server reached through `Interlocuteur` (none until set).
class TCacheSecuriteEssai : public TGestionCacheParametresSecurite {
  NV_CLASSE(TCacheSecuriteEssai, TGestionCacheParametresSecurite);

 public:
  RefPtr<IInterlocuteur> Interlocuteur;

 protected:
  // The result and the output parameter agree: with a null member the caller receives null and
  // false. A test can therefore remove or swap the peer between two refreshes just by assigning
  // the member.
  bool GetInterlocuteur(RefPtr<IInterlocuteur>& AInterlocuteur) override {
    AInterlocuteur = Interlocuteur;
    return Interlocuteur != nullptr;
  }
};

TypePlageIpv4 PlageV4Essai(uint8_t debut, uint8_t fin) { return TypePlageIpv4{{10, 0, 0, debut}, {10, 0, 0, fin}}; }

TypeIPPosteConnecte PosteConnecteEssai(const char16_t* nom, uint8_t octet) {
  TypeIPPosteConnecte p;
  p.IP = {192, 168, 1, octet};
  p.IdentifiantMachine = nom;
  p.NombreSuspension = octet;
  p.TickcountDernierEvenement = 1000 + octet;
  return p;
}

class GestionCacheParametresSecuriteTest : public ::testing::Test {
 protected:
  // Leaves the cache without a peer and the interlocutor without the security service. Each test
  // makes these two connections itself, by calling `OffrirService` and assigning
  // `Cache->Interlocuteur`, before the first refresh that is meant to succeed.
  void SetUp() override {
    RecenserSerialisation();
    RecenserCommunication();
    Service = New<TServiceSecuriteEssai>(&Serveur);
    Invocateur = New<nvtest::TInvocateurDirectEssai>(&Serveur);
    Interlocuteur = NouvelInterlocuteur();
    Cache = New<TCacheSecuriteEssai>();
  }
  // An active interlocutor keeps references to itself until its owner turns it off.
  void TearDown() override {
    // Covers the interlocutors a test creates along the way as well as the fixture's own. Those no
    // longer connected are skipped.
    for (const RefPtr<TInterlocuteur>& i : FActifs)
      if (i->EstConnecte()) i->Activer(false);
  }
  // Interlocutors must be created here rather than directly with `New`: recording them in
  // `FActifs` is what lets `TearDown` turn them off.
  RefPtr<TInterlocuteur> NouvelInterlocuteur() {
    RefPtr<TInterlocuteur> i = New<TInterlocuteur>(1, nullptr, nullptr, false);
    FActifs.push_back(i);
    return i;
  }
  // The server's security service reachable through the interlocutor's proxies.
  void OffrirService() { nvtest::ProxyDirect<IServiceSecuriteServeurTCP>(*Interlocuteur->GetListeProxies(), Invocateur); }

  // Declared before the service and the invoker, which are given its address. Members are
  // destroyed in reverse order, so the fixture drops its references to both while the list still
  // exists.
  TListeProxiesServicesInvocables Serveur;
  RefPtr<TServiceSecuriteEssai> Service;
  RefPtr<nvtest::TInvocateurDirectEssai> Invocateur;
  RefPtr<TInterlocuteur> Interlocuteur;
  RefPtr<TCacheSecuriteEssai> Cache;

 private:
  std::vector<RefPtr<TInterlocuteur>> FActifs;
};

}  // namespace

TEST_F(GestionCacheParametresSecuriteTest, UnRafraichissementRemplaceToutesLesValeurs) {
  // The two settings filled here use different indexes and different address families, so a mix-up
  // between entries or between IPv4 and IPv6 would show in the comparisons below.
  Service->Plages[ParametreSecurite_AdresseInterdite].PlagesIpv4 = {PlageV4Essai(1, 9), PlageV4Essai(20, 30)};
  Service->Plages[ParametreSecurite_AdresseClientEchangeData].PlagesIpv6 = {
      TypePlageIpv6{{0xfe, 0x80}, {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff}}};
  Service->Postes = {PosteConnecteEssai(u"POSTE-A", 1), PosteConnecteEssai(u"POSTE-B", 2)};
  // The fractions .5 and .25 are exact in binary floating point, so the dates can be compared for
  // strict equality after the round trip.
  Service->Dates = {45000.5, 45001.25};
  OffrirService();
  Cache->Interlocuteur = Interlocuteur;
  Cache->Actualiser();
  EXPECT_EQ(Cache->NiveauSecurite, 3);
  EXPECT_TRUE(Cache->FiltrageDesApplications);
  EXPECT_TRUE(Cache->GererParInterdiction);
  EXPECT_EQ(Cache->InterdictionApplication.FValeur, 0x2Au);
  EXPECT_EQ(Cache->PlagesIpBlacklistage[ParametreSecurite_AdresseInterdite].PlagesIpv4,
            (std::vector<TypePlageIpv4>{PlageV4Essai(1, 9), PlageV4Essai(20, 30)}));
  EXPECT_EQ(Cache->PlagesIpBlacklistage[ParametreSecurite_AdresseClientEchangeData].PlagesIpv6,
            Service->Plages[ParametreSecurite_AdresseClientEchangeData].PlagesIpv6);
  // An entry the server left empty must arrive empty, which shows that the ranges of the other
  // entries did not spill into it.
  EXPECT_TRUE(Cache->PlagesIpBlacklistage[ParametreSecurite_AdresseControlee].PlagesIpv4.empty());
  ASSERT_EQ(Cache->ListePostesConnectes.size(), 2u);
  EXPECT_EQ(Cache->ListePostesConnectes[1].IdentifiantMachine, u"POSTE-B");
  EXPECT_EQ(Cache->ListePostesConnectes[1].IP, (std::vector<uint8_t>{192, 168, 1, 2}));
  EXPECT_EQ(Cache->ListePostesConnectes[1].TickcountDernierEvenement, 1002);
  EXPECT_EQ(Cache->DatesSaturation, (TypeDatesSaturation{45000.5, 45001.25}));

  // A workstation the server no longer lists disappears; ranges are replaced whole.
  Service->Postes = {PosteConnecteEssai(u"POSTE-B", 2)};
  // If ranges were merged, the cache would hold three after the next refresh: 1 to 9, 20 to 30 and
  // 5 to 6. Only the last is expected.
  Service->Plages[ParametreSecurite_AdresseInterdite].PlagesIpv4 = {PlageV4Essai(5, 6)};
  Cache->Actualiser();
  ASSERT_EQ(Cache->ListePostesConnectes.size(), 1u);
  EXPECT_EQ(Cache->ListePostesConnectes[0].IdentifiantMachine, u"POSTE-B");
  EXPECT_EQ(Cache->PlagesIpBlacklistage[ParametreSecurite_AdresseInterdite].PlagesIpv4,
            (std::vector<TypePlageIpv4>{PlageV4Essai(5, 6)}));
}

TEST_F(GestionCacheParametresSecuriteTest, SansPairOuSansServiceRienNeChange) {
  Service->Plages[ParametreSecurite_AdresseInterdite].PlagesIpv4 = {PlageV4Essai(1, 9)};
  Service->Postes = {PosteConnecteEssai(u"POSTE-A", 1)};
  OffrirService();
  Cache->Interlocuteur = Interlocuteur;
  Cache->Actualiser();
  // The server now differs from the cache on every value checked below, so a refresh that got
  // through would be visible: level 7 instead of 3, no ranges and no workstations.
  Service->Niveau = 7;
  Service->Plages[ParametreSecurite_AdresseInterdite].PlagesIpv4.clear();
  Service->Postes.clear();

  Cache->Interlocuteur = nullptr;  // no peer
  Cache->Actualiser();
  // A peer without the security service.
  Cache->Interlocuteur = NouvelInterlocuteur();
  // Neither of these two refreshes may throw, since an exception leaving the test body would fail
  // the test.
  Cache->Actualiser();
  // The single call is the first, successful refresh; the two later ones must not reach the
  // service.
  EXPECT_EQ(Service->Appels, 1);
  EXPECT_EQ(Cache->NiveauSecurite, 3);
  EXPECT_EQ(Cache->PlagesIpBlacklistage[ParametreSecurite_AdresseInterdite].PlagesIpv4,
            (std::vector<TypePlageIpv4>{PlageV4Essai(1, 9)}));
  EXPECT_EQ(Cache->ListePostesConnectes.size(), 1u);
}

TEST_F(GestionCacheParametresSecuriteTest, UnAppelEchoueGardeLesDernieresValeursConnues) {
  Service->Plages[ParametreSecurite_AdresseInterdite].PlagesIpv4 = {PlageV4Essai(1, 9)};
  Service->Plages[ParametreSecurite_AdresseRelais].PlagesIpv4 = {PlageV4Essai(40, 41)};
  Service->Postes = {PosteConnecteEssai(u"POSTE-A", 1)};
  OffrirService();
  Cache->Interlocuteur = Interlocuteur;
  // Sets the last known values that the failures below are measured against: level 3, both ranges
  // and POSTE-A.
  Cache->Actualiser();

  // The settings call fails: the blocked ranges stay as last known.
  Service->EchecParametres = true;
  // The list changes together with the settings failure, so finding POSTE-A afterwards shows that
  // the failed refresh did not replace the list either.
  Service->Postes = {PosteConnecteEssai(u"POSTE-C", 3)};
  // The failure is not swallowed: it leaves `Actualiser` and reaches the caller with the service's
  // own message.
  EXPECT_EQ(nvtest::MessageLeve([&] { Cache->Actualiser(); }), u"Service de sécurité indisponible");
  EXPECT_EQ(Cache->PlagesIpBlacklistage[ParametreSecurite_AdresseInterdite].PlagesIpv4,
            (std::vector<TypePlageIpv4>{PlageV4Essai(1, 9)}));
  EXPECT_EQ(Cache->PlagesIpBlacklistage[ParametreSecurite_AdresseRelais].PlagesIpv4,
            (std::vector<TypePlageIpv4>{PlageV4Essai(40, 41)}));
  EXPECT_EQ(Cache->ListePostesConnectes[0].IdentifiantMachine, u"POSTE-A");

  // The list of workstations fails: the settings before it are refreshed, the list kept.
  Service->EchecParametres = false;
  Service->EchecPostes = true;
  Service->Niveau = 5;
  // An empty answer is not a failure. The range 40 to 41 must disappear from the cache, whereas a
  // failed call would have left it there.
  Service->Plages[ParametreSecurite_AdresseRelais].PlagesIpv4.clear();
  EXPECT_EQ(nvtest::MessageLeve([&] { Cache->Actualiser(); }), u"Liste des postes indisponible");
  EXPECT_EQ(Cache->NiveauSecurite, 5);
  EXPECT_TRUE(Cache->PlagesIpBlacklistage[ParametreSecurite_AdresseRelais].PlagesIpv4.empty());
  // The server has listed POSTE-C since the first failure, but no call for the list has succeeded
  // since, so POSTE-A remains.
  EXPECT_EQ(Cache->ListePostesConnectes[0].IdentifiantMachine, u"POSTE-A");
}
