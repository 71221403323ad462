// The parameter objects of a base: their setters' protocol (former values
// kept per open transaction, changes handed to the persistence) and the
// notifications of their changes.
#include <gtest/gtest.h>

#include "database/bases/ParametresBase.h"
#include "database/bases/PublishSubscribeStd.h"
#include "serialisation/Serialisation.h"
#include "tests/database/BaseEssai.h"
#include "tests/support/TestSupport.h"

using namespace nvtest;

namespace {

// Records what the persistence is told.
class TControleurEssai : public TAvecInterfaces<TObjetInterfacable, IPersistanceParametresBase> {
 public:
  TControleurEssai() : TAvecInterfaces(true) {}
  // When true, a change is accepted as it stands and NotifierModification is not called; when
  // false, the change is reported.
  bool Autoriser = false;
  // Counts the requests for permission, so a test can tell a change that was never submitted from
  // one that was accepted.
  int32_t Questions = 0;
  std::vector<std::pair<int32_t, String>> Changements;  // code, "name=value"
  bool ModificationAutorisee(TParametresBase*) override {
    ++Questions;
    return Autoriser;
  }
  void NotifierModification(TParametresBase*, int32_t ACode, std::span<const RefPtr<ICustomParametre>> AValeurs,
                            bool) override {
    // One entry per parameter, all with the same code, so a call carrying several values gives
    // several entries.
    for (const RefPtr<ICustomParametre>& p : AValeurs) {
      String texte = p->GetNom() + u"=";
      // The value is read through the interface the parameter supports: an integer gives
      // "ATailleMin=12", a boolean gives "vrai" or "faux", and another type would leave only the
      // name and the equals sign.
      if (RefPtr<IParametreInteger> i = QueryRef<IParametreInteger>(p)) texte += IntToStr(i->GetValeur());
      if (RefPtr<IParametreBooleen> b = QueryRef<IParametreBooleen>(p)) texte += b->GetValeur() ? u"vrai" : u"faux";
      Changements.emplace_back(ACode, texte);
    }
  }
};

// Counts the calls and keeps the value visible at that moment, which shows when the setter runs
// its hooks.
class THookParametresEssai : public TAvecInterfaces<TObjetInterfacable, IHookModificationParametresBase> {
 public:
  THookParametresEssai() : TAvecInterfaces(true) {}
  int32_t Appels = 0;
  int32_t ValeurVue = 0;
  void SurModificationParametres(TParametresBase* AParametres) override {
    // The cast holds because this hook is only attached to the TParametresEssai of the test base.
    ++Appels;
    // Told before the field changes: it still sees the former value.
    ValeurVue = static_cast<TParametresEssai*>(AParametres)->TailleMin;
  }
};

class ParametresBaseTest : public ::testing::Test {
 protected:
  // Runs after the fixture's members are built, so the base already exists when the serialisation
  // types are registered.
  void SetUp() override { RecenserSerialisation(); }
  TBaseTenue<> base;
  // Initialised from base, so it must stay declared after it. The pointer is borrowed from the
  // base.
  TParametresEssai* p = base->Parametres;
};

}  // namespace

TEST_F(ParametresBaseTest, LeMemeValeurNeChangeRienEtNeSauveRien) {
  RefPtr<TFournisseurTransactionsEssai> transactions = AttacherTransactions(base.Base);
  RefPtr<TControleurEssai> controleur = New<TControleurEssai>();
  p->SetPersistance(RefPtr<IPersistanceParametresBase>(controleur.get()));
  RefPtr<THookParametresEssai> hook = New<THookParametresEssai>();
  p->AjouterHook(RefPtr<IHookModificationParametresBase>(hook.get()));
  // A transaction is open so that a needless saving of former values would be visible in it.
  RefPtr<ITransactionBase> t = transactions->DemarrerTransaction();

  // 8 is already the current value, so the setter stops before the hook, the permission request
  // and the saving of former values.
  p->SetTailleMin(8);
  EXPECT_EQ(hook->Appels, 0);
  EXPECT_EQ(controleur->Questions, 0);
  EXPECT_EQ(t->ChercherInfosTransaction(p->NomInfoRollback()), nullptr);

  p->SetTailleMin(12);
  EXPECT_EQ(hook->Appels, 1);
  // The hook saw 8 while 12 was being set, so it runs before the field is written.
  EXPECT_EQ(hook->ValeurVue, 8);
  // The saved values are filed under "InfoRollback_" followed by the class name, which gives one
  // entry per parameter class in a transaction.
  EXPECT_NE(t->ChercherInfosTransaction(u"InfoRollback_TParametresEssai"), nullptr);
  ASSERT_EQ(controleur->Changements.size(), 1u);
  EXPECT_EQ(controleur->Changements[0], (std::pair<int32_t, String>(1, u"ATailleMin=12")));
  transactions->Valider();
}

TEST_F(ParametresBaseTest, UnChangementQuiPeutResterSimpleNEstPasRapporte) {
  RefPtr<TControleurEssai> controleur = New<TControleurEssai>();
  controleur->Autoriser = true;
  p->SetPersistance(RefPtr<IPersistanceParametresBase>(controleur.get()));
  p->SetActif(true);
  EXPECT_TRUE(p->Actif);
  // The controller was asked once and agreed, so nothing was reported although the field did
  // change.
  EXPECT_EQ(controleur->Questions, 1);
  EXPECT_TRUE(controleur->Changements.empty());
  // Without a controller a change stands as it is.
  p->SetPersistance(nullptr);
  p->SetTailleMin(3);
  EXPECT_EQ(p->TailleMin, 3);
}

TEST_F(ParametresBaseTest, LesTransactionsImbriqueesRestaurentChacuneSesValeurs) {
  RefPtr<TFournisseurTransactionsEssai> transactions = AttacherTransactions(base.Base);
  RefPtr<ITransactionBase> externe = transactions->DemarrerTransaction();
  p->SetTailleMin(10);
  p->SetTailleMin(11);  // a second change saves nothing more
  // The copy made at the first change already holds the oldest value, 8; saving again would
  // replace it with 10 and spoil the rollback.
  ASSERT_EQ(static_cast<TTransactionEssai*>(externe.get())->Infos.size(), 1u);

  // A nested transaction opened in between gets its own copy at its first change.
  RefPtr<ITransactionBase> interne = transactions->DemarrerTransaction();
  EXPECT_EQ(interne->ChercherInfosTransaction(p->NomInfoRollback()), nullptr);
  // The first change in the inner transaction saves the whole object, so the change of TailleMin
  // that follows needs no copy of its own.
  p->SetActif(true);
  p->SetTailleMin(20);
  EXPECT_EQ(static_cast<TTransactionEssai*>(interne.get())->Infos.size(), 1u);
  EXPECT_EQ(static_cast<TTransactionEssai*>(externe.get())->Infos.size(), 1u);
  // Only the inner transaction is undone: TailleMin returns to 11, its value when the inner copy
  // was made, and not to 8.
  transactions->Annuler();
  EXPECT_EQ(p->TailleMin, 11);
  EXPECT_FALSE(p->Actif);

  // An inner commit keeps nothing: the outer rollback restores the values from before it.
  transactions->DemarrerTransaction();
  p->SetTailleMin(30);
  p->SetActif(true);
  transactions->Valider();
  EXPECT_EQ(p->TailleMin, 30);
  // The outer copy dates from before the first change, so the values go from 30 and true straight
  // back to 8 and false.
  transactions->Annuler();
  EXPECT_EQ(p->TailleMin, 8);
  EXPECT_FALSE(p->Actif);
}

TEST_F(ParametresBaseTest, UnChangementHorsTransactionNeSauveRien) {
  RefPtr<TFournisseurTransactionsEssai> transactions = AttacherTransactions(base.Base);
  p->SetTailleMin(15);
  EXPECT_EQ(p->TailleMin, 15);
  // A transaction opened afterwards saves the values of that moment.
  transactions->DemarrerTransaction();
  // The copy is made here, at the first change inside the transaction, and holds 15. The change
  // from 8 to 15 made outside is therefore kept by the rollback.
  p->SetTailleMin(16);
  transactions->Annuler();
  EXPECT_EQ(p->TailleMin, 15);
}

TEST_F(ParametresBaseTest, LaNotificationSuitLeCheminDuParametreEtSesAncetres) {
  TPublisherBaseXi* publisher = base->Publisher();
  // Each entry pairs the subscriber's name with the part of the path that lies below its
  // subscription.
  std::vector<std::pair<std::string, TypeCheminEvenement>> recus;
  struct TAbonne {
    std::vector<std::pair<std::string, TypeCheminEvenement>>* Recus;
    std::string Nom;
    void Recevoir(TPublisher*, const TypeCheminEvenement& reste, void*) { Recus->emplace_back(Nom, reste); }
  };
  TAbonne racine{&recus, "PARAMBASE"}, classe{&recus, "classe"}, precis{&recus, "precis"};
  // Subscribing to a path covers whatever lies under it, so the three subscribers listen at depths
  // one, two and four of the same branch.
  publisher->Abonner({u"PARAMBASE"}, TypeCallbackNotification(&racine, &TAbonne::Recevoir));
  publisher->Abonner({u"PARAMBASE", u"TParametresEssai"}, TypeCallbackNotification(&classe, &TAbonne::Recevoir));
  publisher->Abonner({u"PARAMBASE", u"TParametresEssai", u"ApresModification", u"ATailleMinMotDePasse"},
                     TypeCallbackNotification(&precis, &TAbonne::Recevoir));

  // Delivery starts at the full path and climbs to its ancestors: "precis", then "classe", then
  // "PARAMBASE", the last receiving the three elements below its own.
  publisher->NotifierParametreBase(p, cNotifApresModification, u"ATailleMinMotDePasse", nullptr);
  ASSERT_EQ(recus.size(), 3u);
  EXPECT_EQ(recus[0].first, "precis");
  EXPECT_EQ(recus[1].first, "classe");
  EXPECT_EQ(recus[2].first, "PARAMBASE");
  EXPECT_EQ(recus[2].second, (TypeCheminEvenement{u"TParametresEssai", u"ApresModification", u"ATailleMinMotDePasse"}));

  // A generic notification carries neither the operation nor the name.
  recus.clear();
  publisher->NotifierParametreBase(p, cNotifGenerique, u"ATailleMinMotDePasse", nullptr);
  ASSERT_EQ(recus.size(), 2u);
  // The generic path stops at the class, so "classe" has nothing left below it and "precis", which
  // sits deeper, is not called.
  EXPECT_EQ(recus[0].second, TypeCheminEvenement{});

  // While the base's events are inhibited, twice, neither "PARAMBASE" nor "API" is heard.
  int32_t api = 0;
  struct TCompteur {
    int32_t* N;
    void Recevoir(TPublisher*, const TypeCheminEvenement&, void*) { ++*N; }
  } compteur{&api};
  publisher->Abonner({u"API"}, TypeCallbackNotification(&compteur, &TCompteur::Recevoir));
  recus.clear();
  publisher->InhiberEvenementsBase();
  publisher->InhiberEvenementsBase();
  publisher->NotifierParametreBase(p, cNotifApresModification, u"X", nullptr);
  publisher->Notifier({u"API", u"Appel"});
  // One inhibition of the two remains, so the next notification is still silent.
  publisher->DesinhiberEvenementsBase();
  publisher->NotifierParametreBase(p, cNotifApresModification, u"X", nullptr);
  EXPECT_TRUE(recus.empty());
  EXPECT_EQ(api, 0);
  publisher->DesinhiberEvenementsBase();
  publisher->NotifierParametreBase(p, cNotifApresModification, u"X", nullptr);
  publisher->Notifier({u"API", u"Appel"});
  // The parameter "X" is not the one "precis" listens to, so only "classe" and "PARAMBASE" hear
  // it.
  EXPECT_EQ(recus.size(), 2u);
  EXPECT_EQ(api, 1);
  // A lift too many does not switch the families on one step too far.
  publisher->DesinhiberEvenementsBase();
  // If the extra lift had taken the count to -1, this inhibition would only bring it back to 0 and
  // "API" would be heard. api staying at 1 shows that the count stops at zero.
  publisher->InhiberEvenementsBase();
  publisher->Notifier({u"API", u"Appel"});
  EXPECT_EQ(api, 1);
  publisher->DesinhiberEvenementsBase();
}

TEST_F(ParametresBaseTest, UneNotificationAttendTantQueLaBaseRetientSesChangements) {
  RefPtr<TFournisseurTransactionsEssai> transactions = AttacherTransactions(base.Base);
  int32_t appels = 0;
  struct TCompteur {
    int32_t* N;
    void Recevoir(TPublisher*, const TypeCheminEvenement&, void*) {
      // Counted before the exception, so the failed call is still seen.
      ++*N;
      throw Exception(u"abonné en échec");
    }
  } compteur{&appels};
  base->Publisher()->Abonner({u"PARAMBASE"}, TypeCallbackNotification(&compteur, &TCompteur::Recevoir));
  transactions->Retenus = true;
  base->Publisher()->NotifierParametreBase(p, cNotifApresModification, u"A", nullptr);
  EXPECT_EQ(appels, 0);
  transactions->Retenus = false;
  // A subscriber's failure does not come back to the notifier.
  base->Publisher()->NotifierParametreBase(p, cNotifApresModification, u"A", nullptr);
  // Two notifications were sent and one call was made: the one held back was not delivered once
  // Retenus was cleared.
  EXPECT_EQ(appels, 1);
}

TEST(NomEvenementOperation, ChaqueOperationASonNom) {
  // Covers the generic notification and the before and after steps of creation, modification and
  // deletion. Only the generic name keeps the "Notif" prefix; these names are also the third
  // element of the paths used above.
  const std::pair<TypeOperation, const char16_t*> attendus[] = {
      {cNotifGenerique, u"NotifGenerique"},       {cNotifAvantCreation, u"AvantCreation"},
      {cNotifApresCreation, u"ApresCreation"},    {cNotifAvantModification, u"AvantModification"},
      {cNotifApresModification, u"ApresModification"}, {cNotifAvantSuppression, u"AvantSuppression"},
      {cNotifApresSuppression, u"ApresSuppression"}};
  for (const auto& [operation, nom] : attendus) EXPECT_EQ(NomEvenementOperation(operation), String(nom));
}
