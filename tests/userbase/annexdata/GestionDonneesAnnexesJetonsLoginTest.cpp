// The login token as annex data of real served calls: a generated proxy, the
// caller's token written as 16 raw bytes, the serving side's manager reading
// it under its own context, the token swapped for the time of the call (and
// of the calls made meanwhile), and the tokens refused: none, or one that no
// login session of the serving side holds.
#include "userbase/annexdata/GestionDonneesAnnexesJetonsLogin.h"

#include <gtest/gtest.h>

#include <cstring>

#include "communication/InitialisationCommunication.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "serialisation/Serialisation.h"
#include "tests/support/TestSupport.h"
#include "tests/userbase/AppelDirectEssai.h"
#include "tests/userbase/ServiceJetonEssai.h"
#include "tests/userbase/SessionsEssai.h"
#include "userbase/InitialisationUserbase.h"
#include "userbase/sessions/NotifieurChangementSession.h"

namespace {

const TypeJetonLogin kJetonConsole = StringToGUID(u"{6F9619FF-8B86-D011-B42D-00C04FC964FF}");
const TypeJetonLogin kJetonAutre = StringToGUID(u"{1B4E28BA-2FA1-11D2-883F-0016D3CCA427}");

class TServiceJetonEssai : public TAvecInterfaces<TServiceInvocable, IServiceJetonEssai> {
 public:
  TServiceJetonEssai(TListeProxiesServicesInvocables* AListe, RefPtr<IMemorisationJetonLogin> AMemorisation)
      : TAvecInterfaces(AListe), FMemorisation(std::move(AMemorisation)) {}
  String JetonPendantAppel() override { return GUIDToString(FMemorisation->GetJeton()); }
  // A call of the caller's service made while serving: it carries the token
  // this side remembers now, the one it received.
  String JetonAppelImbrique() override { return Rappel ? Rappel->JetonPendantAppel() : String(); }
  RefPtr<IServiceJetonEssai> Rappel;

 protected:
  void DefinirProxies() override { nvtest::DeclarerProxyService<IServiceJetonEssai>(this); }

 private:
  RefPtr<IMemorisationJetonLogin> FMemorisation;
};

// The console (caller) and a server, each with its token memory; the server's
// context names its memory and its session manager.
class GestionDonneesAnnexesJetonsLoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RecenserSerialisation();
    RecenserCommunication();
    RecenserUserbase();
    MemoireConsole = New<TMemorisationJetonLogin>();
    MemoireServeur = New<TMemorisationJetonLogin>();
    Sessions = New<TGestionSessionsUtilisateurs>(nvtest::InformationServeurEssai(), CreerGestionSessionCourante(),
                                                 New<TNotifieurChangementSession>(), nullptr);
    Sessions->AjouterInstanciateurQui(New<nvtest::TInstanciateurQuiEssai>());
    ContexteServeur = New<TContexteSerialisationMemorisationJeton>(MemoireServeur);
    ContexteServeur->SetInterface(kNomContexteGestionSessionsUtilisateurs, Sessions->InterfaceDeBase());

    Service = New<TServiceJetonEssai>(&Serveur, MemoireServeur);
    auto annexesConsole = New<TGestionDonneesAnnexesJetonsLogin>();
    annexesConsole->SetMemorisation(MemoireConsole);
    AnnexesServeur = New<TGestionDonneesAnnexesJetonsLogin>();
    Invocateur = New<nvtest::TInvocateurDirectEssai>(&Serveur);
    Invocateur->AnnexesAppelant = annexesConsole;
    Invocateur->AnnexesServeur = AnnexesServeur;
    Invocateur->ContexteServeur = ContexteServeur;
    Distant = nvtest::ProxyDirect<IServiceJetonEssai>(Clients, Invocateur);
  }

  // A client session of the server whose identifier is the token.
  void OuvrirSession(const TypeJetonLogin& AJeton) {
    Sessions->CreerSessionClientExecutable(PNV_TS, GANV_Client, TypeVersion::Create({2026}), u"poste", false, GUID{},
                                           false, AJeton, NewGUID(), nullptr, DemandeModif, AutoriseModif, 0, 3,
                                           PL_Norvane, ML_ModeAdministratif, false);
  }

  RefPtr<TMemorisationJetonLogin> MemoireConsole, MemoireServeur;
  RefPtr<TGestionSessionsUtilisateurs> Sessions;
  RefPtr<TContexteSerialisation> ContexteServeur;
  TListeProxiesServicesInvocables Serveur, Clients;
  RefPtr<TServiceJetonEssai> Service;
  RefPtr<TGestionDonneesAnnexesJetonsLogin> AnnexesServeur;
  RefPtr<nvtest::TInvocateurDirectEssai> Invocateur;
  RefPtr<IServiceJetonEssai> Distant;
};

}  // namespace

TEST_F(GestionDonneesAnnexesJetonsLoginTest, LeJetonVoyageEnSeizeOctetsBruts) {
  MemoireConsole->Memoriser(kJetonConsole);
  OuvrirSession(kJetonConsole);
  EXPECT_EQ(Distant->JetonPendantAppel(), GUIDToString(kJetonConsole));
  ASSERT_EQ(Invocateur->DernieresAnnexes.size(), 16u);
  EXPECT_EQ(std::memcmp(Invocateur->DernieresAnnexes.data(), &kJetonConsole, 16), 0);
  // The server's own token is back once the call is served.
  EXPECT_EQ(MemoireServeur->GetJeton(), TypeJetonLogin{});
}

TEST_F(GestionDonneesAnnexesJetonsLoginTest, SansJetonLAccesEstInterdit) {
  const String refus = u"L'accès est interdit aux utilisateurs non authentifiés.";
  // Leaving: nothing remembered.
  EXPECT_EQ(nvtest::MessageLeve([&] { Distant->JetonPendantAppel(); }), refus);
  // Arriving: a zero token written by a caller of its own.
  TFluxMemoire flux(TBytes(16, 0));
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  f.SetContexteSerialisation(ContexteServeur.get());
  EXPECT_EQ(nvtest::MessageLeve([&] { AnnexesServeur->LireDonneesAnnexes(&f, 0); }), refus);
}

TEST_F(GestionDonneesAnnexesJetonsLoginTest, UnJetonInconnuEstRefuse) {
  const String refus = u"L'accès est interdit aux utilisateurs non authentifiés.";
  const TypeJetonLogin jetonTiers = StringToGUID(u"{0E984725-C51C-4BF4-9960-E1C80E27ABA0}");
  OuvrirSession(kJetonAutre);  // someone else's session is no help
  MemoireConsole->Memoriser(kJetonConsole);
  EXPECT_EQ(nvtest::MessageLeve([&] { Distant->JetonPendantAppel(); }), refus);
  // The session of the token opened: served.
  OuvrirSession(kJetonConsole);
  EXPECT_EQ(Distant->JetonPendantAppel(), GUIDToString(kJetonConsole));
  // The token the serving side remembers for its peer: served too.
  MemoireConsole->Memoriser(jetonTiers);
  EXPECT_EQ(nvtest::MessageLeve([&] { Distant->JetonPendantAppel(); }), refus);
  MemoireServeur->Memoriser(jetonTiers);
  EXPECT_EQ(Distant->JetonPendantAppel(), GUIDToString(jetonTiers));
  EXPECT_EQ(MemoireServeur->GetJeton(), jetonTiers);
}

TEST_F(GestionDonneesAnnexesJetonsLoginTest, LesRequetesSansJetonPassentMemeDeconnecte) {
  // A client/server notification, served through the whole call.
  Invocateur->Options = 0x10;
  EXPECT_EQ(nvtest::MessageLeve([&] { Distant->JetonPendantAppel(); }), u"(rien)");
  EXPECT_TRUE(Invocateur->DernieresAnnexes.empty());
  // Every kind of request without token: nothing written, nothing read.
  auto annexes = New<TGestionDonneesAnnexesJetonsLogin>();
  annexes->SetMemorisation(MemoireConsole);
  for (int32_t options : {0x10, 0x100, 0x800000, 0x100 | 0x4}) {
    TFluxMemoire flux;
    TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
    f.SetContexteSerialisation(ContexteServeur.get());
    annexes->EcrireDonneesAnnexes(&f, options);
    EXPECT_EQ(flux.Size(), 0) << options;
    EXPECT_FALSE(AnnexesServeur->LireDonneesAnnexes(&f, options)) << options;
    EXPECT_EQ(flux.Position(), 0) << options;
  }
}

TEST_F(GestionDonneesAnnexesJetonsLoginTest, LesAppelsImbriquesPortentLeJetonDeLAppelant) {
  // The server calls the console back while serving: the console (logged out
  // meanwhile on this side) serves it with the token it receives, then has its
  // empty memory back.
  MemoireConsole->Memoriser(kJetonConsole);
  OuvrirSession(kJetonConsole);

  TListeProxiesServicesInvocables serveurConsole, clientsServeur;
  auto memoireConsoleServie = New<TMemorisationJetonLogin>();
  RefPtr<TServiceJetonEssai> serviceConsole = New<TServiceJetonEssai>(&serveurConsole, memoireConsoleServie);
  auto annexesRappel = New<TGestionDonneesAnnexesJetonsLogin>();
  annexesRappel->SetMemorisation(MemoireServeur);  // the server writes what it remembers now
  auto annexesConsoleServie = New<TGestionDonneesAnnexesJetonsLogin>();
  RefPtr<nvtest::TInvocateurDirectEssai> rappel = New<nvtest::TInvocateurDirectEssai>(&serveurConsole);
  rappel->AnnexesAppelant = annexesRappel;
  rappel->AnnexesServeur = annexesConsoleServie;
  auto sessionsConsole = New<TGestionSessionsUtilisateurs>(nvtest::InformationServeurEssai(),
                                                            CreerGestionSessionCourante(),
                                                            New<TNotifieurChangementSession>(), nullptr);
  sessionsConsole->AjouterInstanciateurQui(New<nvtest::TInstanciateurQuiEssai>());
  sessionsConsole->CreerSessionClientExecutable(PNV_TS, GANV_Client, TypeVersion::Create({2026}), u"poste", false,
                                                GUID{}, false, kJetonConsole, NewGUID(), nullptr, DemandeModif,
                                                AutoriseModif, 0, 3, PL_Norvane, ML_ModeAdministratif, false);
  RefPtr<TContexteSerialisation> contexteConsole = New<TContexteSerialisationMemorisationJeton>(memoireConsoleServie);
  contexteConsole->SetInterface(kNomContexteGestionSessionsUtilisateurs, sessionsConsole->InterfaceDeBase());
  rappel->ContexteServeur = contexteConsole;
  Service->Rappel = nvtest::ProxyDirect<IServiceJetonEssai>(clientsServeur, rappel);

  EXPECT_EQ(Distant->JetonAppelImbrique(), GUIDToString(kJetonConsole));
  EXPECT_EQ(memoireConsoleServie->GetJeton(), TypeJetonLogin{});
  EXPECT_EQ(MemoireServeur->GetJeton(), TypeJetonLogin{});
}

TEST_F(GestionDonneesAnnexesJetonsLoginTest, LeGestionnaireVoyageEtSeLieALaMemoireDuContexte) {
  TFluxMemoire flux;
  {
    TBinaryFormatter f(nullptr, &flux, false);
    f.EcrireObjetInterface(AnnexesServeur->InterfaceDeBase(), nullptr);
  }
  const TBytes octets = flux.Octets();
  {
    TFluxMemoire lecture(octets);
    TBinaryFormatter f(nullptr, &lecture, false);
    f.SetContexteSerialisation(ContexteServeur.get());
    RefPtr<IInterface> relu = f.LireObjetInterface(nullptr);
    auto* gestion = dynamic_cast<TGestionDonneesAnnexesJetonsLogin*>(relu.get());
    ASSERT_NE(gestion, nullptr);
    EXPECT_EQ(gestion->Memorisation().get(), static_cast<IMemorisationJetonLogin*>(MemoireServeur.get()));
    EXPECT_EQ(lecture.Position(), lecture.Size());
  }
  {
    // Without a context: the process's memory, which must exist.
    TFluxMemoire lecture(octets);
    TBinaryFormatter f(nullptr, &lecture, false);
    EXPECT_NE(nvtest::MessageLeve([&] { f.LireObjetInterface(nullptr); }).find(u"Extension non recensée"),
              String::npos);
    TSingletonDictionnaireExtensions::AjouterExtensions({IMemorisationJetonLogin::IID},
                                                        MemoireConsole->InterfaceDeBase());
    TFluxMemoire encore(octets);
    TBinaryFormatter g(nullptr, &encore, false);
    RefPtr<IInterface> relu = g.LireObjetInterface(nullptr);
    auto* gestion = dynamic_cast<TGestionDonneesAnnexesJetonsLogin*>(relu.get());
    ASSERT_NE(gestion, nullptr);
    EXPECT_EQ(gestion->Memorisation().get(), static_cast<IMemorisationJetonLogin*>(MemoireConsole.get()));
    TSingletonDictionnaireExtensions::SupprimerExtension(IMemorisationJetonLogin::IID);
  }
}
