/*
 * Tests an object that saves its state on the first change of a transaction level and takes it
 * back on rollback. A small counter class supplies the hooks: AvantModification precedes each
 * write, CreerEtat copies the fields out and AffecterEtat copies them back. Levels opened without
 * a change stay pending and hold no snapshot. Two optional external tallies record released
 * snapshots and rollbacks that had no level to undo.
 */
#include <gtest/gtest.h>

#include "database/transactions/ObjetTransactionnel.h"

namespace {

class TEtatCompteur : public TEtatObjetTransactionnel {
 public:
  int32_t Valeur = 0;
  String Nom;
};

// A counter whose value and name follow the transactions.
class TCompteurTransactionnel : public TObjetTransactionnel {
  NV_CLASSE(TCompteurTransactionnel, TObjetTransactionnel);

 public:
  explicit TCompteurTransactionnel(int32_t* liberations = nullptr, int32_t* sansSauvegarde = nullptr)
      : TObjetTransactionnel(false), FLiberations(liberations), FSansSauvegarde(sansSauvegarde) {}

  void Changer(int32_t v, const String& nom) {
    // Must come before the writes: a snapshot taken after them would hold the new values, and a
    // rollback would restore nothing.
    AvantModification();
    Valeur = v;
    Nom = nom;
  }
  void AffecterEtat(const TEtatObjetTransactionnel& etat) override {
    // The unchecked cast holds because CreerEtat makes no other state type than TEtatCompteur.
    const auto& e = static_cast<const TEtatCompteur&>(etat);
    Valeur = e.Valeur;
    Nom = e.Nom;
  }
  void LibererSauvegarde(TEtatObjetTransactionnel&) override {
    if (FLiberations) ++*FLiberations;
  }
  void RollbackSansSauvegarde() override {
    if (FSansSauvegarde) ++*FSansSauvegarde;
  }

  int32_t Valeur = 0;
  String Nom;

 protected:
  std::unique_ptr<TEtatObjetTransactionnel> CreerEtat() const override {
    auto e = std::make_unique<TEtatCompteur>();
    e->Valeur = Valeur;
    e->Nom = Nom;
    return e;
  }

 private:
  // Borrowed and possibly null. The integers must outlive the object, since its destruction can
  // still release snapshots and increment them.
  int32_t* FLiberations;
  int32_t* FSansSauvegarde;
};

TEST(ObjetTransactionnel, TwoLevelsOpenedTogetherShareOneSnapshot) {
  auto* o = NewObject<TCompteurTransactionnel>();
  o->InitTrans();
  o->InitTrans();
  o->Changer(1, u"un");
  // The commit closes only the inner level. The snapshot, with 0 and an empty name, has to survive
  // it for the outer rollback.
  o->Commit();
  EXPECT_TRUE(o->EnTransaction());
  o->Rollback();
  EXPECT_EQ(o->Valeur, 0);
  EXPECT_EQ(o->Nom, u"");
  EXPECT_FALSE(o->EnTransaction());
  o->Free();
}

TEST(ObjetTransactionnel, AnInnerRollbackKeepsTheOuterChange) {
  auto* o = NewObject<TCompteurTransactionnel>();
  o->InitTrans();
  o->Changer(1, u"un");
  o->InitTrans();
  o->Changer(2, u"deux");
  o->Rollback();
  EXPECT_EQ(o->Valeur, 1);
  o->Commit();
  EXPECT_EQ(o->Valeur, 1);
  EXPECT_EQ(o->Nom, u"un");
  EXPECT_FALSE(o->EnTransaction());
  o->Free();
}

TEST(ObjetTransactionnel, SnapshotsAreReleasedAndARollbackWithoutOneIsReported) {
  int32_t liberations = 0, sansSauvegarde = 0;
  auto* o = NewObject<TCompteurTransactionnel>(&liberations, &sansSauvegarde);
  o->InitTrans();
  o->Changer(3, u"trois");
  o->Commit();
  EXPECT_EQ(liberations, 1);
  // No level is open here: the object reports this through RollbackSansSauvegarde and doesn't
  // throw.
  o->Rollback();
  EXPECT_EQ(sansSauvegarde, 1);
  o->InitTrans();
  o->Rollback();  // a pending level: nothing to report
  EXPECT_EQ(sansSauvegarde, 1);
  o->Free();
}

TEST(ObjetTransactionnel, DestructionRollsBackEveryOpenLevel) {
  int32_t liberations = 0;
  auto* o = NewObject<TCompteurTransactionnel>(&liberations);
  o->InitTrans();
  o->Changer(1, u"un");
  o->InitTrans();
  o->Changer(2, u"deux");
  o->InitTrans();
  o->Free();
  // Three levels are open but the third saw no change, so only two snapshots are released.
  EXPECT_EQ(liberations, 2);
}

TEST(ListeObjetsTransactionnels, DrivesEveryObjectAndSkipsEmptyEntries) {
  auto* a = NewObject<TCompteurTransactionnel>();
  auto* b = NewObject<TCompteurTransactionnel>();
  TListeObjetsTransactionnels liste;
  liste.push_back(a);
  liste.push_back(nullptr);
  liste.push_back(b);
  liste.Initialiser();
  liste.InitTransaction();
  a->Changer(1, u"a");
  b->Changer(2, u"b");
  liste.Rollback();
  EXPECT_EQ(a->Valeur, 0);
  EXPECT_EQ(b->Valeur, 0);
  liste.InitTransaction();
  a->Changer(5, u"a");
  // b was not changed in this level, yet its pending level must be closed as well.
  liste.Commit();
  EXPECT_EQ(a->Valeur, 5);
  EXPECT_FALSE(a->EnTransaction());
  EXPECT_FALSE(b->EnTransaction());
  a->Free();
  b->Free();
}

}  // namespace
