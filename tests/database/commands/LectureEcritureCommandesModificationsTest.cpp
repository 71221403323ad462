// Playing streams of modification commands on a client: order, streams that
// wait (re-entrance, updates held back, refusals under a transaction), the
// subscribers' notifications and the failures that stop the client.
#include <gtest/gtest.h>

#include "communication/remote/InvocateurMultiple.h"
#include "database/InitialisationDatabase.h"
#include "database/commands/LectureEcritureCommandesModifications.h"
#include "serialisation/Serialisation.h"
#include "serialisation/calls/InfoServiceInvocableAuto.h"
#include "tests/database/FormateurEssai.h"
#include "tests/support/TestSupport.h"

using namespace nvtest;

namespace {

// Records each notification as text in a vector supplied by the caller, so a test can compare both
// the order and the emitter flag, for instance "avant:1" then "apres:1". With AEchouer set it also
// throws from both methods.
class TAbonneCommandesEssai : public TAvecInterfaces<TObjetInterfacable, IAbonneExecutionCommandesSurClient> {
 public:
  explicit TAbonneCommandesEssai(std::vector<std::string>* ATrace, bool AEchouer = false)
      : TAvecInterfaces(true), FTrace(ATrace), FEchouer(AEchouer) {}
  void SurAvantExecutionCommandes(bool AEstEmetteur) override {
    // The entry is written before the throw, so the trace proves that a failing subscriber was
    // still called.
    FTrace->push_back(std::string("avant:") + (AEstEmetteur ? "1" : "0"));
    if (FEchouer) throw Exception(u"abonné en échec");
  }
  void SurApresExecutionCommandes(bool AEstEmetteur) override {
    FTrace->push_back(std::string("apres:") + (AEstEmetteur ? "1" : "0"));
    if (FEchouer) throw Exception(u"abonné en échec");
  }

 private:
  // Borrowed from the test: the vector has to stay alive for as long as notifications can arrive.
  std::vector<std::string>* FTrace;
  bool FEchouer;
};

class LectureCommandesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RecenserSerialisation();
    RecenserDatabase();
    // Both names lead to the same object, so MP and NO commands end up in one Executees list and
    // their relative order can be checked.
    contexte->SetObjet(u"PARAMBASE", bloc);
    contexte->SetObjet(u"NOTIFICATIONS", bloc);
    RefPtr<IInfoServiceInvocable> description(
        TInfoServiceInvocableAuto::Create(*TInterfaceDistante<IAbonneExecutionCommandesSurClient>::TypeInterface())
            .get());
    abonnes.GetInvocateurService(description)->Abonner(New<TAbonneCommandesEssai>(&notifications)->InterfaceDeBase(),
                                                       false);
  }
  // bloc is a plain pointer, unlike liste and contexte, so it has to be released by hand.
  void TearDown() override { bloc->Free(); }

  // A stream of "MP" commands of these codes ("NO" for a code of 0).
  TBytes Flux(std::initializer_list<int32_t> codes) {
    // A stream is simply the frames of its commands laid end to end, each serialised separately:
    // Flux({1, 0}) is the MP frame of code 1 followed by a NO frame. The same lecteur writes the
    // frames and later plays them.
    TBytes octets;
    for (int32_t code : codes) {
      RefPtr<TCommandeModification> c = code == 0 ? RefPtr<TCommandeModification>(CommandeNO(bloc, 0).get())
                                                  : RefPtr<TCommandeModification>(CommandeMP(bloc, code, code).get());
      const TBytes f = lecteur.SerialiserCommande(c.get()).Flux;
      octets.insert(octets.end(), f.begin(), f.end());
    }
    return octets;
  }

  // liste and contexte must stay declared above lecteur: members are initialised in declaration
  // order, and lecteur's initialiser reads both.
  RefPtr<TListeFormateursEssai> liste = New<TListeFormateursEssai>();
  RefPtr<TContexteSerialisation> contexte = New<TContexteSerialisation>();
  TBlocCommandesEssai* bloc = NewObject<TBlocCommandesEssai>(u"PARAMBASE");
  TLectureEcritureCommandesModifications lecteur{RefPtr<IListeNetFormatterClass>(liste.get()),
                                                 RefPtr<IContexteSerialisation>(contexte.get())};
  TGestionnaireInvocateursMultiples abonnes{geiPoursuivre};
  std::vector<std::string> notifications;
};

// Builds the expected content of Executees from the codes given to Flux: MP({1, 0}) gives
// "TParametresEssai:1", "NO:0".
std::vector<std::string> MP(std::initializer_list<int32_t> codes) {
  std::vector<std::string> r;
  for (int32_t c : codes) r.push_back(c == 0 ? "NO:0" : "TParametresEssai:" + std::to_string(c));
  return r;
}

}  // namespace

TEST_F(LectureCommandesTest, UnFluxSeJoueDansLOrdreEntreLesDeuxNotifications) {
  const TBytes flux = Flux({1, 2, 0, 3});
  lecteur.LireCommandes(flux, &abonnes, true);
  EXPECT_EQ(bloc->Executees, MP({1, 2, 0, 3}));
  EXPECT_EQ(notifications, (std::vector<std::string>{"avant:1", "apres:1"}));
  EXPECT_FALSE(lecteur.EnLecture());
  // An empty stream: both notifications, nothing executed.
  notifications.clear();
  // The flag is false this time, which shows that the value received by the subscribers is the one
  // passed to this call. The count of 4 checked below is what the first stream left.
  lecteur.LireCommandes({}, &abonnes, false);
  EXPECT_EQ(notifications, (std::vector<std::string>{"avant:0", "apres:0"}));
  EXPECT_EQ(bloc->Executees.size(), 4u);
  // Serialising leaves nothing behind: the same command gives the same bytes.
  EXPECT_EQ(Flux({5}), Flux({5}));
}

TEST_F(LectureCommandesTest, UnFluxRecuPendantUnAutreEstJoueJusteApres) {
  const TBytes premier = Flux({1, 2});
  const TBytes second = Flux({10});
  const TBytes troisieme = Flux({20});
  bool fait = false;
  // This hook runs inside LireCommandes, just before a command is executed. The fait flag limits
  // it to the first command; without it, each command of the queued streams would queue two more
  // and the playing would not end.
  bloc->AvantExecution = [&](TCommandeModification*) {
    if (fait) return;
    fait = true;
    lecteur.LireCommandes(second, &abonnes, false);
    lecteur.LireCommandes(troisieme, &abonnes, false);
    // The nested calls have returned without playing anything. The stream in progress is not
    // counted, hence 2 and not 3.
    EXPECT_EQ(lecteur.NombreFluxEnAttente(), 2);
    // A command written meanwhile does not touch the stream being played.
    lecteur.SerialiserCommande(CommandeMP(bloc, 99, 99).get());
  };
  lecteur.LireCommandes(premier, &abonnes, true);
  // Command 2 comes before 10: the stream in progress is finished before the queue is taken, first
  // in, first out.
  EXPECT_EQ(bloc->Executees, MP({1, 2, 10, 20}));
  EXPECT_EQ(lecteur.NombreFluxEnAttente(), 0);
  // Each queued stream keeps its own pair of notifications and its own emitter flag: 1 for the
  // outer call, 0 for the two nested ones.
  EXPECT_EQ(notifications,
            (std::vector<std::string>{"avant:1", "apres:1", "avant:0", "apres:0", "avant:0", "apres:0"}));
}

TEST_F(LectureCommandesTest, TenusALEcartLesFluxAttendentEtPerdentLeursNotifications) {
  lecteur.VerrouillerMAJ();
  // The NO command is last in this stream and first in the next, so its removal is checked at both
  // ends: {1, 0} and {0, 2} leave 1, 2 after the release.
  lecteur.LireCommandes(Flux({1, 0}), &abonnes, false);
  lecteur.LireCommandes(Flux({0, 2}), &abonnes, false);
  EXPECT_TRUE(bloc->Executees.empty());
  EXPECT_EQ(lecteur.NombreFluxEnAttente(), 2);
  EXPECT_TRUE(notifications.empty());
  // What a transaction's end asks for waits too while updates are held back.
  lecteur.ExecuterCommandesNonTraiteesCarTransaction(&abonnes);
  EXPECT_TRUE(bloc->Executees.empty());
  // The release itself plays the waiting streams, which is why it needs the subscribers.
  lecteur.DeverrouillerMAJ(&abonnes);
  EXPECT_FALSE(lecteur.MajVerrouillee());
  EXPECT_EQ(bloc->Executees, MP({1, 2}));
  // Received after the release, a notification is played again.
  lecteur.LireCommandes(Flux({0}), &abonnes, false);
  EXPECT_EQ(bloc->Executees, MP({1, 2, 0}));
}

TEST_F(LectureCommandesTest, UnFluxRefuseSousTransactionReprendApresLaDerniereCommandeJouee) {
  bool transaction = true;
  // Throwing here happens before the command is executed, so a refused command leaves no entry in
  // Executees. The static_cast holds because the streams of this test contain MP commands only.
  bloc->AvantExecution = [&](TCommandeModification* c) {
    if (transaction && static_cast<TCommandeModificationParametreBase*>(c)->Indice == 2)
      throw EExceptionTraitementCommandeSousTransaction();
  };
  lecteur.LireCommandes(Flux({1, 2, 3}), &abonnes, false);
  // The refusal does not come out of LireCommandes. Command 1 stays played, and the stream is kept
  // from command 2 onwards.
  EXPECT_EQ(bloc->Executees, MP({1}));
  EXPECT_EQ(lecteur.NombreFluxNonJouesCarTransaction(), 1);
  // Still under the transaction: the next streams wait behind it, in order.
  lecteur.LireCommandes(Flux({4}), &abonnes, false);
  // The hook would accept 4 and 5; they wait only because playing them now would overtake 2 and 3.
  lecteur.LireCommandes(Flux({5}), &abonnes, false);
  EXPECT_EQ(bloc->Executees, MP({1}));
  // The transaction is over: everything once, in the order received.
  transaction = false;
  lecteur.ExecuterCommandesNonTraiteesCarTransaction(&abonnes);
  // Command 1 appears once: playing resumes at the refused command, not at the start of its
  // stream.
  EXPECT_EQ(bloc->Executees, MP({1, 2, 3, 4, 5}));
  EXPECT_EQ(lecteur.NombreFluxNonJouesCarTransaction(), 0);
  EXPECT_EQ(lecteur.NombreFluxEnAttente(), 0);

  // Refused again and again, then played before the next received stream.
  transaction = true;
  bloc->Executees.clear();
  // Refused at its very first command, so nothing of it is played, and the {2, 7} stream queues
  // behind it.
  lecteur.LireCommandes(Flux({2, 6}), &abonnes, false);
  lecteur.LireCommandes(Flux({2, 7}), &abonnes, false);
  EXPECT_TRUE(bloc->Executees.empty());
  transaction = false;
  // No explicit call to ExecuterCommandesNonTraiteesCarTransaction this time: receiving a stream
  // is enough to play the kept ones first, giving 2, 6, 2, 7 and then 8.
  lecteur.LireCommandes(Flux({8}), &abonnes, false);
  EXPECT_EQ(bloc->Executees, MP({2, 6, 2, 7, 8}));
}

TEST_F(LectureCommandesTest, UnAutreEchecArreteLeClient) {
  // An ordinary Exception, unlike the transaction refusal, is not kept for later: it reaches the
  // caller as EExceptionArretClientNecessaire with the original message.
  bloc->AvantExecution = [&](TCommandeModification* c) {
    if (static_cast<TCommandeModificationParametreBase*>(c)->Indice == 2) throw Exception(u"commande impossible");
  };
  try {
    lecteur.LireCommandes(Flux({1, 2, 3}), &abonnes, false);
    FAIL() << "no stop";
  } catch (const EExceptionArretClientNecessaire& e) {
    EXPECT_EQ(e.Message(), u"commande impossible");
  }
  // Command 3 is not played after the failure, yet the reader leaves its reading state and the
  // closing notification is still sent.
  EXPECT_EQ(bloc->Executees, MP({1}));
  EXPECT_FALSE(lecteur.EnLecture());
  EXPECT_EQ(notifications.back(), "apres:0");
  // A frame cut short stops it too, with the reader's error.
  bloc->AvantExecution = nullptr;
  TBytes coupe = Flux({4});
  coupe.resize(coupe.size() - 3);
  EXPECT_THROW(lecteur.LireCommandes(coupe, &abonnes, false), EExceptionArretClientNecessaire);
  // Bytes that are no frame at all play nothing.
  lecteur.LireCommandes({1, 2, 3, 4, 5}, &abonnes, false);
  EXPECT_EQ(bloc->Executees, MP({1}));
}

TEST_F(LectureCommandesTest, LesEchecsDesAbonnesSontIgnores) {
  // A separate manager, in the other error mode, whose one subscriber fails on both notifications.
  TGestionnaireInvocateursMultiples fragiles(geiAbandonner);
  std::vector<std::string> trace;
  RefPtr<IInfoServiceInvocable> description(
      TInfoServiceInvocableAuto::Create(*TInterfaceDistante<IAbonneExecutionCommandesSurClient>::TypeInterface()).get());
  fragiles.GetInvocateurService(description)->Abonner(New<TAbonneCommandesEssai>(&trace, true)->InterfaceDeBase(),
                                                      false);
  lecteur.LireCommandes(Flux({1}), &fragiles, false);
  EXPECT_EQ(bloc->Executees, MP({1}));
  // The failure in the first notification prevents neither the commands nor the second
  // notification.
  EXPECT_EQ(trace, (std::vector<std::string>{"avant:0", "apres:0"}));
  // Without subscribers at all.
  lecteur.LireCommandes(Flux({2}), nullptr, false);
  EXPECT_EQ(bloc->Executees, MP({1, 2}));
}

TEST_F(LectureCommandesTest, UnVerrouillagePendantUnFluxTientLesSuivantsALEcart) {
  const TBytes avecNotification = Flux({0, 3});
  bool fait = false;
  bloc->AvantExecution = [&](TCommandeModification* c) {
    // The hook acts on command 1 only. Updates are then held back while a stream is being played,
    // and the new stream arrives under that hold.
    auto* mp = dynamic_cast<TCommandeModificationParametreBase*>(c);
    if (fait || !mp || mp->Indice != 1) return;
    fait = true;
    lecteur.VerrouillerMAJ();
    lecteur.LireCommandes(avecNotification, &abonnes, false);
  };
  lecteur.LireCommandes(Flux({1, 2}), &abonnes, false);
  // Holding updates back does not interrupt the stream in progress, so 2 is still played. Its end
  // does not start the waiting stream either, which remains counted until the release.
  EXPECT_EQ(bloc->Executees, MP({1, 2}));
  EXPECT_EQ(lecteur.NombreFluxEnAttente(), 1);
  lecteur.DeverrouillerMAJ(&abonnes);
  // The waiting stream was {0, 3}: its NO command is dropped and only 3 is played.
  EXPECT_EQ(bloc->Executees, MP({1, 2, 3}));
}
