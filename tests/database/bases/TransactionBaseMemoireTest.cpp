// One level of a transaction over a whole in-memory base: levels on every
// table, nesting through the owner's current transaction, participants and
// post-commit treatments, events, simulations, and the end of a transaction
// whose nested one was forgotten.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "communication/remote/InvocateurMultiple.h"
#include "database/bases/TransactionBaseMemoire.h"
#include "tests/database/BaseEssai.h"
#include "tests/support/TestSupport.h"

using namespace nvtest;

namespace {

// The owner of the transactions of one base: current transaction, events.
class TProprietaireTransactionsEssai : public TAvecInterfaces<TObjetInterfacable, IBaseTrans> {
 public:
  // The manager is built with geiPoursuivre, and the last test of the fixture depends on it: a
  // subscriber that throws there keeps neither the other subscriber from being called nor the
  // transaction from committing.
  explicit TProprietaireTransactionsEssai(TBaseXi* ABase) : TAvecInterfaces(true), FBase(ABase), FEvenements(geiPoursuivre) {}

  // Nothing here records the new transaction as current. FCourante changes only in
  // SetTransactionCourante and Oublier, so the transaction itself takes the place when it starts
  // and hands it back to its parent, or to null, when it ends.
  RefPtr<ITransactionBase> DemarrerTransaction(bool ASimulation) override {
    RefPtr<TTransactionBaseMemoire> t = New<TTransactionBaseMemoire>(RefPtr<IBaseTrans>(this), FBase, ASimulation);
    return RefPtr<ITransactionBase>(t.get());
  }
  RefPtr<ITransactionBase> GetTransactionCourante() override { return FCourante; }
  // Keeps a counted reference, while the transaction was handed a counted reference to this owner.
  // A transaction left unfinished could thus keep both alive, which is why Oublier exists.
  void SetTransactionCourante(ITransactionBase* ATransaction) override { FCourante = ATransaction; }
  bool ChangementsRetenus() override { return false; }
  TGestionnaireInvocateursMultiples* GetInvocateurs() override { return &FEvenements; }

  // Lets the current transaction go (a test's end).
  void Oublier() { FCourante = nullptr; }

 private:
  // A raw pointer: the base has to outlive this owner.
  TBaseXi* FBase;
  RefPtr<ITransactionBase> FCourante;
  TGestionnaireInvocateursMultiples FEvenements;
};

// Shared by the participants and the treatments of a test, so that the order between the two kinds
// shows in a single list.
struct TJournalTransactionsEssai {
  std::vector<std::string> Lignes;
  void Ajouter(std::string ALigne) { Lignes.push_back(std::move(ALigne)); }
};

class TParticipantTransactionEssai : public TInfosTransactionSupplementaire {
 public:
  TParticipantTransactionEssai(String ANom, TJournalTransactionsEssai* AJournal) : TInfosTransactionSupplementaire(std::move(ANom)), FJournal(AJournal) {}
  // The case is written as its number, which the tests compare: 0 for a rollback outside a
  // simulation, 1 for one that remains inside a simulation, 2 for the one that leaves it.
  void Rollback(TypeCasSimuRollback ACas) override {
    FJournal->Ajouter("rollback " + ToUtf8(FNom) + " " + std::to_string(static_cast<int>(ACas)));
  }
  void Commit() override { FJournal->Ajouter("commit " + ToUtf8(FNom)); }

 private:
  TJournalTransactionsEssai* FJournal;
};

class TTraitementTransactionEssai : public TTraitementPostCommit {
 public:
  TTraitementTransactionEssai(String ANom, TJournalTransactionsEssai* AJournal) : TTraitementPostCommit(std::move(ANom)), FJournal(AJournal) {}
  void Executer() override { FJournal->Ajouter("traitement " + ToUtf8(FNom)); }

 private:
  TJournalTransactionsEssai* FJournal;
};

struct TObservateurTransactions {
  std::vector<std::string> Evenements;
  // The event's value is the index into the names, so their order must follow that of the
  // enumeration. With the depth appended, the rollback of a first nested level reads "rollback1".
  void Recevoir(ITransactionBase* ATransaction, TypeEvenementTransaction AEvenement) {
    static const char* noms[] = {"debut", "commit", "rollback"};
    Evenements.push_back(std::string(noms[AEvenement]) + std::to_string(ATransaction->GetProfondeur()));
  }
};

// The participant travels in a list of one and belongs to the transaction from then on. It keeps
// only a pointer to the journal, which must therefore live until the transaction has ended.
int32_t AjouterParticipantEssai(ITransactionBase* ATransaction, const String& ANom, TJournalTransactionsEssai* AJournal) {
  TypeInfosTransaction infos;
  infos.push_back(std::make_unique<TParticipantTransactionEssai>(ANom, AJournal));
  return ATransaction->AjouterInfosTransaction(std::move(infos));
}

class TransactionBaseMemoireTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The observer subscribes before a transaction is started; otherwise "debut0" would be missing
    // from the lists the tests compare.
    proprietaire = New<TProprietaireTransactionsEssai>(base.Base);
    proprietaire->GetInvocateurs()->GetInvocateur<void(ITransactionBase*, TypeEvenementTransaction)>()->Abonner(
        TEvenementTransaction(&observateur, &TObservateurTransactions::Recevoir), false);
  }
  // Also runs after a fatal assertion, when a transaction may still be current. Dropping it here
  // breaks the cycle of references between the owner and that transaction.
  void TearDown() override { proprietaire->Oublier(); }

  // Declared first, so destroyed last: the owner below holds only a raw pointer to this base.
  TBaseTenue<> base;
  RefPtr<TProprietaireTransactionsEssai> proprietaire;
  TObservateurTransactions observateur;
  TJournalTransactionsEssai journal;
};

}  // namespace

TEST_F(TransactionBaseMemoireTest, UnCommitExterneValideLesTablesPuisLesParticipantsEtLesTraitements) {
  RefPtr<ITransactionBase> t = proprietaire->DemarrerTransaction(false);
  EXPECT_EQ(proprietaire->GetTransactionCourante(), t);
  EXPECT_EQ(t->GetProfondeur(), 0);
  EXPECT_EQ(t->GetTransactionParente(), nullptr);
  EXPECT_FALSE(t->EstSimulation());
  const uint32_t n = CreerFiche(base->Fiches, u"Ada");
  EXPECT_EQ(AjouterParticipantEssai(t.get(), u"P1", &journal), 1);
  AjouterParticipantEssai(t.get(), u"P2", &journal);
  t->AjouterTraitementPostCommit(std::make_unique<TTraitementTransactionEssai>(u"T1", &journal));
  t->Commit();
  EXPECT_EQ(proprietaire->GetTransactionCourante(), nullptr);
  EXPECT_TRUE(base->Fiches->Existe(n));
  EXPECT_FALSE(base->Fiches->EnTransaction());
  // Participants commit in the order they were added, and the treatment runs only once both are
  // done.
  EXPECT_EQ(journal.Lignes, (std::vector<std::string>{"commit P1", "commit P2", "traitement T1"}));
  EXPECT_EQ(observateur.Evenements, (std::vector<std::string>{"debut0", "commit0"}));
}

TEST_F(TransactionBaseMemoireTest, UnRollbackRamenerLesTablesEtPrevientLesParticipants) {
  const uint32_t avant = CreerFiche(base->Fiches, u"Avant");
  RefPtr<ITransactionBase> t = proprietaire->DemarrerTransaction(false);
  CreerFiche(base->Fiches, u"Pendant");
  // The deletion comes after the creation of "Pendant". The other way round, the new article might
  // take over the freed number and make the check on this one succeed by accident.
  base->Fiches->SupprimerArticles(std::vector<uint32_t>{avant});
  AjouterParticipantEssai(t.get(), u"P", &journal);
  t->AjouterTraitementPostCommit(std::make_unique<TTraitementTransactionEssai>(u"T", &journal));
  t->Rollback();
  // The count alone proves little: one article, plus one created, minus one deleted, gives 1
  // without any rollback too. The next check tells that the article left is the former one.
  EXPECT_EQ(base->Fiches->GetNombre(), 1);
  EXPECT_TRUE(base->Fiches->Existe(avant));
  // The treatments after a commit do not run after a rollback.
  EXPECT_EQ(journal.Lignes, (std::vector<std::string>{"rollback P 0"}));
  EXPECT_EQ(observateur.Evenements, (std::vector<std::string>{"debut0", "rollback0"}));
  EXPECT_EQ(proprietaire->GetTransactionCourante(), nullptr);
}

TEST_F(TransactionBaseMemoireTest, LesTransactionsImbriqueesRendentLaMainALeurParente) {
  RefPtr<ITransactionBase> externe = proprietaire->DemarrerTransaction(false);
  const uint32_t a = CreerFiche(base->Fiches, u"A");
  RefPtr<ITransactionBase> interne = externe->DemarrerSousTransaction();
  EXPECT_EQ(interne->GetProfondeur(), 1);
  EXPECT_EQ(interne->GetTransactionParente(), externe);
  EXPECT_EQ(proprietaire->GetTransactionCourante(), interne);
  const uint32_t b = CreerFiche(base->Fiches, u"B");
  interne->Rollback();
  EXPECT_EQ(proprietaire->GetTransactionCourante(), externe);
  // Checked before the next creation, which may reuse the number that the rollback has freed.
  EXPECT_FALSE(base->Fiches->Existe(b));
  // The parent is current again, so it can open a second child, at the same depth 1 as the first.
  RefPtr<ITransactionBase> seconde = externe->DemarrerSousTransaction();
  const uint32_t c = CreerFiche(base->Fiches, u"C");
  seconde->Commit();
  externe->Commit();
  EXPECT_TRUE(base->Fiches->Existe(a));
  EXPECT_TRUE(base->Fiches->Existe(c));
  EXPECT_EQ(observateur.Evenements,
            (std::vector<std::string>{"debut0", "debut1", "rollback1", "debut1", "commit1", "commit0"}));
}

// Ending a level above an open one first rolls back the nested level, then the one asked for, and
// raises only afterwards. The caller gets an error, but the base is left with no level open.
TEST_F(TransactionBaseMemoireTest, FinirUneTransactionDontLaFilleEstOuverteAnnuleToutEtEchoue) {
  const uint32_t avant = CreerFiche(base->Fiches, u"Avant");
  RefPtr<ITransactionBase> externe = proprietaire->DemarrerTransaction(false);
  CreerFiche(base->Fiches, u"Externe");
  AjouterParticipantEssai(externe.get(), u"E", &journal);
  RefPtr<ITransactionBase> interne = externe->DemarrerSousTransaction();
  CreerFiche(base->Fiches, u"Interne");
  AjouterParticipantEssai(interne.get(), u"I", &journal);
  EXPECT_EQ(MessageLeve([&] { externe->Commit(); }), u"GestionOubliFinTransaction");
  // Both rolled back, the child first; no commit; nothing open is left.
  EXPECT_EQ(observateur.Evenements, (std::vector<std::string>{"debut0", "debut1", "rollback1", "rollback0"}));
  // Case 0 for both, since neither level is a simulation, and a rollback although Commit was
  // called.
  EXPECT_EQ(journal.Lignes, (std::vector<std::string>{"rollback I 0", "rollback E 0"}));
  EXPECT_EQ(proprietaire->GetTransactionCourante(), nullptr);
  EXPECT_EQ(base->Fiches->GetNombre(), 1);
  EXPECT_TRUE(base->Fiches->Existe(avant));
  EXPECT_FALSE(base->Fiches->EnTransaction());

  // A rollback in the same situation fails the same way.
  RefPtr<ITransactionBase> e2 = proprietaire->DemarrerTransaction(false);
  RefPtr<ITransactionBase> i2 = e2->DemarrerSousTransaction();
  // Two levels under the one that is ended: closing only its direct child would leave the table in
  // a transaction.
  RefPtr<ITransactionBase> i3 = i2->DemarrerSousTransaction();
  CreerFiche(base->Fiches, u"Profond");
  EXPECT_EQ(MessageLeve([&] { e2->Rollback(); }), u"GestionOubliFinTransaction");
  EXPECT_EQ(proprietaire->GetTransactionCourante(), nullptr);
  EXPECT_EQ(base->Fiches->GetNombre(), 1);
  EXPECT_FALSE(base->Fiches->EnTransaction());
  // A transaction already ended: nothing open, the end is refused.
  EXPECT_EQ(MessageLeve([&] { e2->Commit(); }), u"GestionOubliFinTransaction");
}

TEST_F(TransactionBaseMemoireTest, LesSimulationsEtLeursFilles) {
  RefPtr<ITransactionBase> normale = proprietaire->DemarrerTransaction(false);
  // Started through the owner and not from the first transaction, yet the first is still open, so
  // this one must end before it.
  RefPtr<ITransactionBase> simulation = proprietaire->DemarrerTransaction(true);
  // The call has no argument for a simulation: the child takes that state from its parent.
  RefPtr<ITransactionBase> fille = simulation->DemarrerSousTransaction();
  EXPECT_FALSE(normale->EstSimulation());
  EXPECT_TRUE(simulation->EstSimulation());
  EXPECT_TRUE(fille->EstSimulation());
  // The question is put to the concrete class. The cast from the interface holds because this
  // owner builds nothing else than TTransactionBaseMemoire.
  EXPECT_EQ(static_cast<TTransactionBaseMemoire*>(normale.get())->CasSimulation(), cRollbackHorsSimu);
  EXPECT_EQ(static_cast<TTransactionBaseMemoire*>(simulation.get())->CasSimulation(), cRollBackSortieSimu);
  EXPECT_EQ(static_cast<TTransactionBaseMemoire*>(fille.get())->CasSimulation(), cRollbackRestantSimu);
  AjouterParticipantEssai(fille.get(), u"F", &journal);
  AjouterParticipantEssai(simulation.get(), u"S", &journal);
  // From the innermost level outwards; any other order would raise the error of a forgotten end.
  fille->Rollback();
  simulation->Rollback();
  normale->Rollback();
  EXPECT_EQ(journal.Lignes, (std::vector<std::string>{"rollback F 1", "rollback S 2"}));
}

TEST_F(TransactionBaseMemoireTest, ChercherDonneLePremierDuNom) {
  RefPtr<ITransactionBase> t = proprietaire->DemarrerTransaction(false);
  TypeInfosTransaction infos;
  infos.push_back(std::make_unique<TParticipantTransactionEssai>(u"Double", &journal));
  infos.push_back(std::make_unique<TParticipantTransactionEssai>(u"Double", &journal));
  // A null entry is accepted and skipped: the call below returns 2, not 3, and the commit writes
  // two participant lines.
  infos.push_back(nullptr);
  // Taken before the list is moved away. The object itself does not move with its unique_ptr, so
  // the address stays good for the comparison.
  TInfosTransactionSupplementaire* premier = infos[0].get();
  EXPECT_EQ(t->AjouterInfosTransaction(std::move(infos)), 2);
  EXPECT_EQ(t->ChercherInfosTransaction(u"Double"), premier);
  EXPECT_EQ(t->ChercherInfosTransaction(u"Absent"), nullptr);
  auto traitement = std::make_unique<TTraitementTransactionEssai>(u"T", &journal);
  TTraitementPostCommit* attendu = traitement.get();
  t->AjouterTraitementPostCommit(std::move(traitement));
  t->AjouterTraitementPostCommit(std::make_unique<TTraitementTransactionEssai>(u"T", &journal));
  EXPECT_EQ(t->ChercherTraitementPostCommit(u"T"), attendu);
  EXPECT_EQ(t->ChercherTraitementPostCommit(u"X"), nullptr);
  t->Commit();
  // The lookup stops at the first of a name, but namesakes are all kept: both participants and
  // both treatments run.
  EXPECT_EQ(journal.Lignes, (std::vector<std::string>{"commit Double", "commit Double", "traitement T", "traitement T"}));
}

TEST_F(TransactionBaseMemoireTest, UnAbonneQuiEchoueNArretePasLesAutres) {
  // Declared inside the test and known to the event by its address, so the transaction has to end
  // before this body does.
  struct TFautif {
    void Recevoir(ITransactionBase*, TypeEvenementTransaction) { throw Exception(u"abonné fautif"); }
  } fautif;
  auto invocateur = proprietaire->GetInvocateurs()->GetInvocateur<void(ITransactionBase*, TypeEvenementTransaction)>();
  invocateur->Abonner(TEvenementTransaction(&fautif, &TFautif::Recevoir), true);
  RefPtr<ITransactionBase> t = proprietaire->DemarrerTransaction(false);
  t->Commit();
  EXPECT_EQ(observateur.Evenements, (std::vector<std::string>{"debut0", "commit0"}));
}
