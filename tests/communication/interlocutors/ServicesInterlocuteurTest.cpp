// The two built-in services of an interlocutor, called by a peer through the
// loop-back interlocutor: the list of proxies offered to a kind of client and
// the check of application constraints.
#include <gtest/gtest.h>

#include "communication/interlocutors/AbonneInterlocuteurSansEffet.h"
#include "communication/remote/GestionDonneesAnnexes.h"
#include "communication/interlocutors/InvocateurInterlocuteur.h"
#include "communication/interlocutors/ServiceGestionProxies.h"
#include "communication/interlocutors/ServiceVerificationContraintesApplicatives.h"
#include "foundation/texts/Encodages.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/formatters/FluxMemoire.h"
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

// Stands in for the owner of the annex-data manager. The manager is handed over when asked for, so
// a test may set it after the services have been created; until then the answer is null.
class TDetenteurEssai : public TAvecInterfaces<TObjetInterfacable, IAvecGestionDonneesAnnexes> {
 public:
  TDetenteurEssai() : TAvecInterfaces(true) {}
  RefPtr<IGestionDonneesAnnexes> Gestion;
  RefPtr<IGestionDonneesAnnexes> GetGestionDonneesAnnexes() override { return Gestion; }
};

// Records the checks of application constraints it is asked for.
class TAbonneVerification : public TAbonneInterlocuteurSansEffet {
 public:
  TAbonneVerification() {}
  std::vector<GUID> Verifications;
  // Keeps the identifier received with each check, so a test can tell both how often it was asked
  // and on whose behalf.
  void SurVerificationContraintesApplicatives(const GUID& id) override { Verifications.push_back(id); }
};

// Builds a proxy from the interface's type description alone, with no object behind it: enough to
// be listed and sent. `typesClients` is a bit mask, and -1 sets all 32 bits.
RefPtr<IProxyServiceInvocable> ProxyNotification(int32_t typesClients) {
  RefPtr<TInfoServiceInvocableAuto> info =
      TInfoServiceInvocableAuto::Create(*TInterfaceDistante<IAbonneEssaiMultiple>::TypeInterface());
  RefPtr<TProxyGeneriqueServiceInvocable> p =
      TProxyGeneriqueServiceInvocable::Create(RefPtr<IInfoServiceInvocable>(info.get()), typesClients, false);
  return RefPtr<IProxyServiceInvocable>(static_cast<IProxyServiceInvocable*>(p.get()));
}

// What the peer receives of a proxy: the proxy serialised and read back.
RefPtr<TProxyGeneriqueServiceInvocable> Transporter(const RefPtr<IProxyServiceInvocable>& origine) {
  // Writes and reads with the same encoding and format class; a mismatch between the two
  // formatters would make the stream unreadable.
  TFluxMemoire flux;
  {
    // The inner block destroys the writer before reading begins, so nothing it might hold back is
    // missing from the stream.
    TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
    f.EcrireObjet(dynamic_cast<TObjetInterfacable*>(origine.get()), ClasseFormat<TFSTout>());
  }
  // Writing has left the position at the end, and reading must start from the first byte.
  flux.SetPosition(0);
  TBinaryFormatter f(TEncoding::UTF8(), &flux, false);
  TObjetInterfacable* lu = f.LireObjet(ClasseFormat<TFSTout>());
  // The reference is taken before the object read is released on the next line; in the other order
  // the proxy could be destroyed too early. An object of another class gives a null result.
  RefPtr<TProxyGeneriqueServiceInvocable> recu(dynamic_cast<TProxyGeneriqueServiceInvocable*>(lu));
  LibererObjetLu(lu);
  return recu;
}

// Plays both sides in one process. A proxy in `client` calls through `invocateur`, the loop-back
// interlocutor passes the request to its `Serveur` function, and this runs it on the services in
// `serveur` and returns the response.
class ServicesInterlocuteurTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The types must be registered before anything is serialised. This runs again for each test,
    // so the registrations have to accept being repeated.
    RecenserSerialisation();
    RecenserSerialisateursParametres();
    RecenserExceptionsInterlocuteur();
    RecenserProxiesServicesInvocables();
    RecenserGestionDonneesAnnexes();
    RecenserInterfaceDistante<IAbonneEssaiMultiple>();

    detenteur = New<TDetenteurEssai>();
    // Owns the subscribers that a check must reach. It is distinct from the interlocutor that
    // carries the calls, so the tests can tell which of the two was used.
    proprietaire = New<TInterlocuteurBoucle>(1, u"Propriétaire");
    interlocuteur = New<TInterlocuteurBoucle>();
    attente = New<TAttenteBoucle>(interlocuteur.get());
    // Passes the request on unchanged, flags included, because the server side refuses a call
    // whose options are missing.
    interlocuteur->Serveur = [this](const TRequeteEnvoyee& r) {
      return serveur.InvoquerService(r.GuidService, r.IndiceMethode, r.Parametres, r.Annexes, nullptr,
                                     interlocuteur->GetContexteSerialisationInterlocuteur().get(), r.Flags);
    };
    invocateur = New<TInvocateurServiceInterlocuteur>(RefPtr<IInterlocuteur>(interlocuteur.get()), 0, NewGUID(),
                                                      RefPtr<IAttente>(attente.get()), nullptr);
  }

  // `classeFormat`: how the list's service writes its responses (the peer's
  // proxy reads them as TFSTout unless told otherwise).
  void CreerServices(TGestionnaireInvocateursMultiplesCS* cs, TypeClasseFormatSerialisation classeFormat = nullptr) {
    // The constructor publishes the service in `serveur`, which is why the reference returned by
    // New can be dropped.
    New<TServiceGestionProxies>(&serveur, cs, RefPtr<IAvecGestionDonneesAnnexes>(detenteur.get()),
                                classeFormat);
    New<TServiceVerificationContraintesApplicatives>(&serveur, proprietaire.get());
  }

  // The calling side's interface of a served service, from its proxy as sent.
  template <class I>
  RefPtr<I> Client() {
    // Goes through serialisation on purpose: the caller works with what a remote peer would
    // receive, not with the server's own proxy object.
    RefPtr<TProxyGeneriqueServiceInvocable> recu = Transporter(serveur.GetProxy(I::IID));
    // A proxy that has been read back has no way to call anybody yet; it needs its invoker before
    // the service is used.
    recu->SetInvocateur(invocateur.get());
    client.AjouterProxy(RefPtr<IProxyServiceInvocable>(static_cast<IProxyServiceInvocable*>(recu.get())));
    return client.GetService<I>();
  }

  TListeProxiesServicesInvocables serveur, client;
  RefPtr<TDetenteurEssai> detenteur;
  RefPtr<TInterlocuteurBoucle> proprietaire, interlocuteur;
  RefPtr<TAttenteBoucle> attente;
  RefPtr<IInvocateurService> invocateur;
};

TEST_F(ServicesInterlocuteurTest, LesDeuxServicesSontPubliesAvecLeursOptions) {
  CreerServices(nullptr, ClasseFormat<TFSSerialisationGeneriqueV1>());
  RefPtr<IProxyServiceInvocable> gestion = serveur.GetProxy(IServiceGestionProxies::IID);
  RefPtr<IProxyServiceInvocable> verification = serveur.GetProxy(IServiceVerificationContraintesApplicatives::IID);
  // Only the highest bit is set, so the list of proxies is offered to that kind of client alone,
  // while the check, with -1, is offered to any kind that has at least one bit.
  EXPECT_EQ(gestion->GetTypesClients(), static_cast<int32_t>(0x80000000u));
  EXPECT_EQ(verification->GetTypesClients(), -1);
  EXPECT_FALSE(gestion->GetAsynchronePossible());
  EXPECT_FALSE(verification->GetAsynchronePossible());

  auto info = [](const RefPtr<IProxyServiceInvocable>& p) { return QueryRef<IAvecInfoServiceInvocable>(p)->GetInfoService(); };
  // The value combines 0x8000 and 0x100 for the service as a whole. The check asks for nothing at
  // service level and puts 0x100 on its method instead.
  EXPECT_EQ(info(gestion)->GetAutorisationsSpeciales(), 0x8100);
  EXPECT_EQ(info(verification)->GetAutorisationsSpeciales(), 0);
  EXPECT_EQ(info(verification)->GetMethodeParNom(u"VerifierContraintesApplicatives")->AutorisationsSpeciales, 0x100);
  EXPECT_EQ(dynamic_cast<TProxyGeneriqueServiceInvocable*>(gestion.get())->ClasseFormat(),
            ClasseFormat<TFSSerialisationGeneriqueV1>());
  EXPECT_EQ(dynamic_cast<TProxyGeneriqueServiceInvocable*>(verification.get())->ClasseFormat(),
            ClasseFormat<TFSTout>());

  // A request without the expected options is refused and never served.
  EXPECT_THROW(serveur.InvoquerService(IServiceVerificationContraintesApplicatives::IID, 3, {}, {}, nullptr, nullptr, 0),
               Exception);
  // One of the two options is not enough: 0x100 is present but 0x8000 is missing from the 0x8100
  // required, so the call must raise.
  EXPECT_THROW(serveur.InvoquerService(IServiceGestionProxies::IID, 3, {0, 0, 0, 0x80}, {}, nullptr, nullptr, 0x100),
               Exception);
  RefPtr<TAbonneVerification> abonne = New<TAbonneVerification>();
  proprietaire->GetAbonnes()->Abonner(RefPtr<IInterface>(static_cast<IAbonneInterlocuteur*>(abonne.get())), false);
  EXPECT_TRUE(abonne->Verifications.empty());
}

TEST_F(ServicesInterlocuteurTest, RecupererProxiesParTypeDeClient) {
  TGestionnaireInvocateursMultiplesCS cs;
  RefPtr<IProxyServiceInvocable> notifPourTous = ProxyNotification(-1);
  // Adds the notification proxy to the manager given to the list's service, which is where the
  // third result of RecupererProxies comes from.
  cs.AjouterProxy(notifPourTous, apiInvocateurDelencheProxy);
  CreerServices(&cs);
  RefPtr<TGestionDonneesAnnexesComposee> annexes = New<TGestionDonneesAnnexesComposee>();
  RefPtr<TGestionDonneesAnnexesPreferencesLinguistiques> langues = New<TGestionDonneesAnnexesPreferencesLinguistiques>();
  annexes->Ajouter(RefPtr<IGestionDonneesAnnexes>(langues.get()));
  detenteur->Gestion = RefPtr<IGestionDonneesAnnexes>(annexes.get());
  RefPtr<IServiceGestionProxies> service = Client<IServiceGestionProxies>();

  // A proxy is listed when its mask and the client's type share a bit. Type 0x80000000 meets both
  // services, type 1 meets only the mask -1, and type 0 meets none, not even -1.
  struct {
    uint32_t TypeDeClient;
    std::vector<GUID> Proxies;
    size_t Notifications;
  } cas[] = {{0x80000000u, {IServiceGestionProxies::IID, IServiceVerificationContraintesApplicatives::IID}, 1},
             {0x00000001u, {IServiceVerificationContraintesApplicatives::IID}, 1},
             {0u, {}, 0}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.TypeDeClient);
    TypeTableauProxies proxies, notifications;
    RefPtr<IGestionDonneesAnnexes> gestion;
    service->RecupererProxies(c.TypeDeClient, proxies, gestion, notifications);
    // The set-up message: restricted, annex data not read.
    EXPECT_EQ(interlocuteur->Envoyees.back().Flags & 0x8100, 0x8100);
    std::vector<GUID> guids;
    for (const auto& p : proxies) guids.push_back(p->GetGuidService());
    // The comparison covers the order too: the proxies come back in the order in which
    // CreerServices published them.
    EXPECT_EQ(guids, c.Proxies);
    ASSERT_EQ(notifications.size(), c.Notifications);
    if (!notifications.empty()) {
      EXPECT_EQ(notifications[0]->GetGuidService(), IAbonneEssaiMultiple::IID);
      EXPECT_NE(notifications[0].get(), notifPourTous.get());  // a copy, read from the response
    }
    // The annex-data manager travels with its parts.
    ASSERT_TRUE(gestion);
    auto* compose = dynamic_cast<TGestionDonneesAnnexesComposee*>(gestion.get());
    ASSERT_NE(compose, nullptr);
    // The single part is the language preferences added above. It is expected for type 0 as well:
    // the manager does not depend on the kind of client.
    EXPECT_EQ(compose->Parties().size(), 1u);
  }
}

TEST_F(ServicesInterlocuteurTest, SansGestionnaireNiDetenteurLesReponsesSontVides) {
  // Neither a manager of invokers nor a holder of annex data: both are optional, and the service
  // must answer with empty values instead of failing.
  New<TServiceGestionProxies>(&serveur, nullptr, nullptr);
  RefPtr<IServiceGestionProxies> service = Client<IServiceGestionProxies>();
  // Filled beforehand so that the test can tell a list that was emptied by the call from one that
  // was left untouched.
  TypeTableauProxies proxies, notifications{ProxyNotification(-1)};
  RefPtr<TGestionDonneesAnnexesComposee> ancienne = New<TGestionDonneesAnnexesComposee>();
  RefPtr<IGestionDonneesAnnexes> gestion(ancienne.get());  // out values are replaced
  service->RecupererProxies(0x80000000u, proxies, gestion, notifications);
  // Only this service was published here, and its mask matches the client's type, so it lists
  // itself and nothing else.
  ASSERT_EQ(proxies.size(), 1u);
  EXPECT_EQ(proxies[0]->GetGuidService(), IServiceGestionProxies::IID);
  EXPECT_TRUE(notifications.empty());
  EXPECT_FALSE(gestion);
}

TEST_F(ServicesInterlocuteurTest, LaVerificationDistanteFaitVerifierLesAbonnesDuProprietaire) {
  CreerServices(nullptr);
  RefPtr<TAbonneVerification> a = New<TAbonneVerification>(), b = New<TAbonneVerification>();
  // The cast selects the subscriber interface explicitly before it becomes a plain IInterface, so
  // that the pointer handed over is the one belonging to that interface.
  proprietaire->GetAbonnes()->Abonner(RefPtr<IInterface>(static_cast<IAbonneInterlocuteur*>(a.get())), false);
  proprietaire->GetAbonnes()->Abonner(RefPtr<IInterface>(static_cast<IAbonneInterlocuteur*>(b.get())), false);
  RefPtr<IServiceVerificationContraintesApplicatives> service = Client<IServiceVerificationContraintesApplicatives>();
  // The call is synchronous: by the time it returns, the request has gone through the loop and
  // both subscribers have been asked.
  service->VerifierContraintesApplicatives();
  EXPECT_EQ(interlocuteur->Envoyees.back().Flags & 0x100, 0x100);
  // The identifier is that of the owner given to the service, not that of the interlocutor which
  // carried the request, and it appears exactly once.
  EXPECT_EQ(a->Verifications, std::vector<GUID>{proprietaire->GetIdentifiant()});
  EXPECT_EQ(b->Verifications, std::vector<GUID>{proprietaire->GetIdentifiant()});
}

}  // namespace
