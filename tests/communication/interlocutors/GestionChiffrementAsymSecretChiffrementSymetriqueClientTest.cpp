/*
 * Runs the client of the asymmetric encryption service against a fake server living in the same
 * process. A call on the client looks up an interlocutor by function, takes the service proxy from
 * that interlocutor's list, and goes through an invoker to the loop-back, whose Serveur callback
 * invokes the service in the server's own list. The service logs its arguments as text and answers
 * fixed values, so a test compares the log and the out-values. The proxies are serialised and read
 * back during set-up, hence the type registrations have to come first.
 */
#include "communication/interlocutors/GestionChiffrementAsymSecretChiffrementSymetriqueClient.h"

#include <gtest/gtest.h>

#include "communication/security/Chiffreur.h"
#include "communication/security/ChiffreurAESSerialisable.h"
#include "communication/interlocutors/I_ServiceChiffrementAsymSecretChiffrementSymetrique.h"
#include "communication/interlocutors/InvocateurInterlocuteur.h"
#include "communication/remote/ProxyServiceInvocable.h"
#include "foundation/texts/Encodages.h"
#include "serialisation/formatters/BinaryFormatter.h"
#include "serialisation/formatters/FluxMemoire.h"
#include "serialisation/calls/InfoServiceInvocableAuto.h"
#include "serialisation/Serialisation.h"
#include "tests/communication/InterlocuteurBoucle.h"
#include "tests/support/TestSupport.h"

using nvtest::TAttenteBoucle;
using nvtest::TInterlocuteurBoucle;
using nvtest::TRequeteEnvoyee;

namespace {

// The function bit the client asks for; the fixture's interlocutor is created with 8 | 1 = 9, so
// it matches on that bit.
constexpr int32_t kFonctionsBaseUtilisateurs = 8;

// Repeats one byte over the whole imprint, so that logging a single byte is enough to recognise
// it.
TypeEmpreinteSha1 Empreinte1(uint8_t octet) {
  TypeEmpreinteSha1 e;
  e.Valeur.fill(octet);
  return e;
}

// The server's service: records what it receives and answers fixed values
// and real ciphers that travel as serialised objects.
class TServiceSecretEssai
    : public TAvecInterfaces<TServiceInvocable, IServiceChiffrementAsymSecretChiffrementSymetrique> {
 public:
  explicit TServiceSecretEssai(TListeProxiesServicesInvocables* liste) : TAvecInterfaces(liste) {}

  std::vector<String> Recus;
  // Drawn once per service instance: ciphers built by separate calls of Chiffreurs() share these
  // keys and can read each other's output.
  TBytes Cle0 = OctetsAleatoires(16), Cle1 = OctetsAleatoires(32), Vecteur = OctetsAleatoires(16);
  // When set, Noter throws before recording, so the operation fails before it writes its
  // out-parameters.
  bool Refuser = false;

  TBytes GenererSecretChiffrementSymetrique(const TypeTableauTailleCles& ATailleCles, const int32_t& ATailleIV,
                                            TypeStrategieCertificatChiffrement AStrategie,
                                            TypeEmpreinteSha1& AEmpreinte, TypeTableauChiffreurs& AChiffreurs,
                                            TBytes& ABlocClient, TBytes& ABlocZIR) override {
    Noter(u"Generer " + Tailles(ATailleCles, ATailleIV) + u" " + IntToStr(static_cast<int32_t>(AStrategie)));
    AEmpreinte = Empreinte1(0xA1);
    AChiffreurs = Chiffreurs();
    ABlocClient = {1, 2, 3};
    ABlocZIR = {4, 5};
    return {9};
  }
  void DechiffrerBlocClient(int32_t AVersion, const TypeEmpreinteSha256& AEmpreinteSecret,
                            const TBytes& AContenuChiffre, const TypeTableauTailleCles& ATailleCles,
                            const int32_t& ATailleIV, TypeEmpreinteSha1& AEmpreinteLu, TDateTime& ADate,
                            TypeTableauChiffreurs& AChiffreurs) override {
    // Byte 31 is the last one of the 32-byte imprint, so a truncated transfer would show; with a
    // fill of 0x5A the log reads 90.
    Noter(u"Client v" + IntToStr(AVersion) + u" " + IntToStr(static_cast<int32_t>(AEmpreinteSecret.Valeur[31])) + u" " +
          Octets(AContenuChiffre) + u" " + Tailles(ATailleCles, ATailleIV));
    AEmpreinteLu = Empreinte1(0xB2);
    ADate = TDateTime(45000.5);
    AChiffreurs = Chiffreurs();
  }
  void DechiffrerBlocZIR(int32_t AVersion, const TBytes& AContenuChiffre, const TypeTableauTailleCles& ATailleCles,
                         const int32_t& ATailleIV, TypeTableauChiffreurs& AChiffreurs) override {
    Noter(u"ZIR v" + IntToStr(AVersion) + u" " + Octets(AContenuChiffre) + u" " + Tailles(ATailleCles, ATailleIV));
    AChiffreurs = Chiffreurs();
  }
  TBytes ChiffrerBlocZIRDureeLimitee(const TBytes& AContenu, const TypeTableauTailleCles& ATailleCles,
                                     const int32_t& ATailleIV, TDateTime AFin) override {
    // The cast drops the fraction of the date: 46000.25 is logged as 46000.
    Noter(u"ZIR limité " + Octets(AContenu) + u" " + Tailles(ATailleCles, ATailleIV) + u" " +
          IntToStr(static_cast<int32_t>(static_cast<double>(AFin))));
    return {7, 7};
  }
  TBytes ChiffrerBlocClient(TypeStrategieCertificatChiffrement AStrategie, const TBytes& AContenu,
                            const TypeTableauTailleCles& ATailleCles, const int32_t& ATailleIV,
                            TypeEmpreinteSha1& AEmpreinte) override {
    // The incoming imprint has to be logged before it is overwritten below: 0xA1 gives 161 in the
    // log, and 0xC3 goes back to the caller.
    Noter(u"Rechiffrer " + IntToStr(static_cast<int32_t>(AStrategie)) + u" " + Octets(AContenu) + u" " + Tailles(ATailleCles, ATailleIV) +
          u" " + IntToStr(static_cast<int32_t>(AEmpreinte.Valeur[0])));
    AEmpreinte = Empreinte1(0xC3);
    return {8};
  }
  bool StrategieNecessiteRechiffrement(const TypeEmpreinteSha1& AEmpreinte,
                                       TypeStrategieCertificatChiffrement AStrategie) override {
    Noter(u"Necessite " + IntToStr(static_cast<int32_t>(AEmpreinte.Valeur[0])) + u" " + IntToStr(static_cast<int32_t>(AStrategie)));
    // The answer depends on the strategy alone, which gives the client test one true and one false
    // result for the same imprint.
    return AStrategie == SCC_CertificatActuel;
  }

  TypeTableauChiffreurs Chiffreurs() const {
    // New cipher objects on each call, over the same two keys and the shared vector; index 0 has
    // the 16-byte key and index 1 the 32-byte key.
    return {RefPtr<IChiffreur>(TChiffreurAESSerialisable::Creer(Cle0, Vecteur).get()),
            RefPtr<IChiffreur>(TChiffreurAESSerialisable::Creer(Cle1, Vecteur).get())};
  }

 protected:
  void DefinirProxies() override {
    // The proxy is generic: it is derived from the interface's type description, so no proxy class
    // is written for this service.
    AjouterProxy(TProxyGeneriqueServiceInvocable::Create(RefPtr<IInfoServiceInvocable>(
        TInfoServiceInvocableAuto::Create(
            *TInterfaceDistante<IServiceChiffrementAsymSecretChiffrementSymetrique>::TypeInterface())
            .get())));
  }

 private:
  void Noter(const String& texte) {
    // The check comes before the recording, so a refused call leaves no trace in Recus.
    if (Refuser) throw Exception(u"Certificat introuvable sur le serveur.");
    Recus.push_back(texte);
  }
  static String Tailles(const TypeTableauTailleCles& t, int32_t iv) {
    // Gives for example "16/32/16": the two key sizes, then the vector size.
    return IntToStr(t[0]) + u"/" + IntToStr(t[1]) + u"/" + IntToStr(iv);
  }
  static String Octets(const TBytes& o) {
    String s;
    // Each byte is followed by a dot, so {6, 6} becomes "6.6." and an empty array an empty string.
    for (uint8_t b : o) s += IntToStr(static_cast<int32_t>(b)) + u".";
    return s;
  }
};

// The server's interlocutor as the client sees it: its proxy list holds the
// server's proxies, bound to invokers over the loop-back.
class TInterlocuteurServeur : public TInterlocuteurBoucle {
 public:
  using TInterlocuteurBoucle::TInterlocuteurBoucle;
  TListeProxiesServicesInvocables Proxies;
  // Gives the client a list of its own, distinct from the list in which the service is registered.
  TListeProxiesServicesInvocables* GetListeProxies() override { return &Proxies; }
};

// Fixture holding both ends: `serveur` is the list the service registers in, `interlocuteur` the
// client's view of it, and `client` the object under test.
class GestionChiffrementAsymSecretChiffrementSymetriqueClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RecenserSerialisation();
    RecenserExceptionsInterlocuteur();
    RecenserProxiesServicesInvocables();
    RecenserChiffreurAESSerialisable();
    RecenserServiceChiffrementAsymSecretChiffrementSymetrique();

    service = New<TServiceSecretEssai>(&serveur);
    interlocuteur = New<TInterlocuteurServeur>(kFonctionsBaseUtilisateurs | 1);
    attente = New<TAttenteBoucle>(interlocuteur.get());
    // Serves a request at once, inside the sending call, by handing the service GUID, method
    // index, parameters and annexes to the server's list. It captures the fixture, whose members
    // must therefore outlive the calls.
    interlocuteur->Serveur = [this](const TRequeteEnvoyee& r) {
      return serveur.InvoquerService(r.GuidService, r.IndiceMethode, r.Parametres, r.Annexes, nullptr,
                                     interlocuteur->GetContexteSerialisationInterlocuteur().get(), r.Flags);
    };
    // The proxies the client received from the server, as they travel.
    RefPtr<IInvocateurService> invocateur = New<TInvocateurServiceInterlocuteur>(
        RefPtr<IInterlocuteur>(interlocuteur.get()), 0, NewGUID(), RefPtr<IAttente>(attente.get()), nullptr);
    // Each server proxy goes through the binary formatter and back, so the client works with
    // copies that carry only what serialisation preserves.
    for (const RefPtr<IProxyServiceInvocable>& p : serveur.TableauProxies(-1)) {
      TFluxMemoire flux;
      TBinaryFormatter ecriture(TEncoding::UTF8(), &flux, false);
      ecriture.EcrireObjetInterface(p.get(), nullptr);
      // The same stream is read after being written, so it must be rewound first.
      flux.SetPosition(0);
      TBinaryFormatter lecture(TEncoding::UTF8(), &flux, false);
      RefPtr<IProxyServiceInvocable> copie = QueryRef<IProxyServiceInvocable>(lecture.LireObjetInterface(nullptr));
      // A fatal failure here ends SetUp early, and Google Test then skips the test body instead of
      // running it with a null client.
      ASSERT_TRUE(copie);
      // The copy is bound to the loop-back invoker, through which its calls reach the server's
      // list.
      copie->SetInvocateur(invocateur.get());
      interlocuteur->Proxies.AjouterProxy(copie);
    }
    client = New<TGestionChiffrementAsymSecretChiffrementSymetriqueClient>(
        New<TFournisseurInterlocuteur>(RefPtr<IInterlocuteur>(interlocuteur.get())), kFonctionsBaseUtilisateurs);
  }
  void TearDown() override {
    // The copies were bound to an invoker built on this same interlocutor; emptying both lists
    // unties the two ends before the members are destroyed.
    interlocuteur->Proxies.Vider();
    serveur.Vider();
  }

  // The ciphers received are the server's: each deciphers what the server's enciphers.
  void VerifierChiffreurs(const TypeTableauChiffreurs& recus) {
    // A second set of ciphers from the same keys, used to encipher what the received ones must
    // read.
    const TypeTableauChiffreurs duServeur = service->Chiffreurs();
    const TBytes clair = {10, 20, 30, 40, 50};
    for (size_t i = 0; i < 2; ++i) {
      ASSERT_TRUE(recus[i]) << i;
      // A different address proves that the cipher was rebuilt from serialised data and is not the
      // server's object passed along.
      EXPECT_NE(recus[i].get(), duServeur[i].get());
      EXPECT_EQ(recus[i]->Dechiffrer(duServeur[i]->Chiffrer(clair)), clair) << i;
    }
    // Equal plaintext and vector must still give different results, because the keys differ; the
    // same cipher returned twice would fail here.
    EXPECT_NE(recus[0]->Chiffrer(clair), recus[1]->Chiffrer(clair));
  }

  TListeProxiesServicesInvocables serveur;
  RefPtr<TServiceSecretEssai> service;
  RefPtr<TInterlocuteurServeur> interlocuteur;
  RefPtr<TAttenteBoucle> attente;
  RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> client;
};

// Every remote operation: the arguments reach the server, its results and
// out-values come back, the ciphers as working objects.
TEST_F(GestionChiffrementAsymSecretChiffrementSymetriqueClientTest, ChaqueOperationPasseParLeServiceDuServeur) {
  const TypeTableauTailleCles tailles = kTaillesClesBase;

  TypeEmpreinteSha1 empreinte = Empreinte1(0);
  TypeTableauChiffreurs chiffreurs;
  TBytes blocClient, blocSupport;
  client->GenererSecret(tailles, 16, SCC_ForcerCertificatRessource, empreinte, chiffreurs, blocClient, blocSupport);
  EXPECT_EQ(empreinte, Empreinte1(0xA1));
  EXPECT_EQ(blocClient, (TBytes{1, 2, 3}));
  EXPECT_EQ(blocSupport, (TBytes{4, 5}));
  VerifierChiffreurs(chiffreurs);

  TypeEmpreinteSha256 secret;
  secret.Valeur.fill(0x5A);
  TDateTime date = 0;
  // Emptied before each reuse, so the ciphers checked next cannot be left over from the previous
  // call.
  chiffreurs = {};
  client->DechiffrerBlocClient(3, secret, {6, 6}, tailles, 16, empreinte, date, chiffreurs);
  EXPECT_EQ(empreinte, Empreinte1(0xB2));
  EXPECT_DOUBLE_EQ(static_cast<double>(date), 45000.5);
  VerifierChiffreurs(chiffreurs);

  chiffreurs = {};
  client->DechiffrerBlocZIR(2, {4, 5}, tailles, 16, chiffreurs);
  VerifierChiffreurs(chiffreurs);

  EXPECT_EQ(client->ChiffrerBlocZIRDureeLimitee({1, 2, 3}, tailles, 16, TDateTime(46000.25)), (TBytes{7, 7}));

  empreinte = Empreinte1(0xA1);
  EXPECT_EQ(client->ChiffrerBlocClient(SCC_CertificatActuel, {1, 2, 3}, {4, 5}, tailles, 16, empreinte), TBytes{8});
  EXPECT_EQ(empreinte, Empreinte1(0xC3));  // var: updated by the server

  // 0xD4 is logged as 212; the last number in the log entry is the strategy, 2 here and 0 for the
  // next call.
  EXPECT_TRUE(client->StrategieNecessiteRechiffrement(Empreinte1(0xD4), SCC_CertificatActuel));
  EXPECT_FALSE(client->StrategieNecessiteRechiffrement(Empreinte1(0xD4), SCC_CertificatConfigure));

  const std::vector<String> attendus = {
      u"Generer 16/32/16 1",
      u"Client v3 90 6.6. 16/32/16",
      u"ZIR v2 4.5. 16/32/16",
      u"ZIR limité 1.2.3. 16/32/16 46000",
      u"Rechiffrer 2 1.2.3. 16/32/16 161",  // the support block is not sent
      u"Necessite 212 2",
      u"Necessite 212 0",
  };
  EXPECT_EQ(service->Recus, attendus);
  // One request served per logged entry: no operation needs a second round trip.
  EXPECT_EQ(interlocuteur->Servies.size(), attendus.size());
}

// The renewal settings and the support context are answered here, without a call.
TEST_F(GestionChiffrementAsymSecretChiffrementSymetriqueClientTest, DeuxOperationsSansAppelDistant) {
  // Both variables start with values other than the expected ones, so the checks prove that the
  // method really wrote them.
  bool actif = true;
  int32_t age = 77;
  client->GetParametresRenouvellement(actif, age);
  EXPECT_FALSE(actif);
  EXPECT_EQ(age, 0);
  EXPECT_FALSE(client->EstDansUnContexteEmploye());
  EXPECT_TRUE(interlocuteur->Envoyees.empty());
}

// Failures reach the caller as they are: no interlocutor for the functions,
// no such service on the interlocutor, an exception of the server.
TEST_F(GestionChiffrementAsymSecretChiffrementSymetriqueClientTest, LesEchecsPassentTelsQuels) {
  // Returns the text of the exception raised by the call, or a fixed text when there is none, so a
  // call that wrongly succeeds shows up as a mismatch.
  auto message = [](auto appel) -> String {
    try {
      appel();
    } catch (const Exception& e) {
      return e.Message();
    }
    return u"aucune exception";
  };
  const TypeTableauTailleCles tailles = kTaillesClesBase;
  TypeTableauChiffreurs chiffreurs;

  // 0x40 shares no bit with the interlocutor's 9, so the lookup itself fails, before any proxy is
  // involved.
  RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> autreFonction =
      New<TGestionChiffrementAsymSecretChiffrementSymetriqueClient>(
          New<TFournisseurInterlocuteur>(RefPtr<IInterlocuteur>(interlocuteur.get())), 0x40);
  EXPECT_EQ(message([&] { autreFonction->DechiffrerBlocZIR(1, {}, tailles, 16, chiffreurs); }),
            u"Interlocuteur non trouvé.");

  // This interlocutor has the right function but an empty proxy list, so the failure moves one
  // step further, to the search for the service.
  RefPtr<TInterlocuteurServeur> sansService = New<TInterlocuteurServeur>(kFonctionsBaseUtilisateurs);
  RefPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> vide =
      New<TGestionChiffrementAsymSecretChiffrementSymetriqueClient>(
          New<TFournisseurInterlocuteur>(RefPtr<IInterlocuteur>(sansService.get())), kFonctionsBaseUtilisateurs);
  try {
    vide->StrategieNecessiteRechiffrement(Empreinte1(1), SCC_CertificatActuel);
    ADD_FAILURE();
  } catch (const EProxyNonRecense_GraveNePasIgnorer& e) {
    EXPECT_EQ(e.Message(), u"Service non recensé {D2FFC42D-6ACA-466C-9E6F-3410BC025190}");
  }

  service->Refuser = true;
  // The exception is thrown inside the server's service and must reach the caller of the client
  // with its message unchanged.
  EXPECT_EQ(message([&] { client->DechiffrerBlocZIR(1, {4}, tailles, 16, chiffreurs); }),
            u"Certificat introuvable sur le serveur.");
  // None of the failed calls may have filled the out-parameter.
  EXPECT_FALSE(chiffreurs[0]);
}

}  // namespace
