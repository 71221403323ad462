// A base of tables: its declaration and linking, base transactions over all
// its tables, the notifications of article operations, its remote services
// and the purge of articles nobody refers to.
#include <gtest/gtest.h>

#include "communication/remote/ProxyServiceInvocable.h"
#include "serialisation/Serialisation.h"
#include "serialisation/calls/InfoServiceInvocableAuto.h"
#include "tests/database/BaseEssai.h"
#include "tests/database/NotificationBaseEssai.h"
#include "tests/support/TestSupport.h"

using namespace nvtest;

// Checks a base of tables as a whole: how it declares and links its tables, opens a transaction
// across them, publishes article operations, finds remote services and purges unreferenced
// articles. Each test builds its own TBaseTenue, which holds a cards table Fiches and a links
// table Liens, plus as many points tables as its argument asks for. Operations go from the base's
// publisher to subscribers that write to a trace, and an attached transaction provider can hold
// them back. Services go through a provider set on the base, without which every lookup here
// fails.
TEST(BaseXi, LesEtapesDeDeclarationPuisLesLiensDesTables) {
  TBaseTenue<> base;
  EXPECT_EQ(base->Etapes, (std::vector<std::string>{"Parametres", "Tables", "Genres", "Requetes", "RequetesVisu"}));
  // The references are declared once every table exists, each table once.
  EXPECT_EQ(base->ReferencesAuxEtapes, 0);
  EXPECT_EQ(base->Liens->ReferencesDeclarees, 1);
  EXPECT_EQ(base->Liens->References().size(), 1u);
  EXPECT_EQ(base->Fiches->AssociationsGenres(), &base->AssociationsGenres());
  EXPECT_EQ(base->Requetes->AssociationsGenres(), &base->AssociationsGenres());
  EXPECT_EQ(base->Requetes->ExtensionsBase(), base->Extensions());
  EXPECT_EQ(base->Fiches->ExtensionsBase(), base->Extensions());
  EXPECT_EQ(base->Parametres->Extensions(), base->Extensions());
  EXPECT_EQ(base->Parametres->Publisher(), base->Publisher());
  EXPECT_EQ(base->Valeur(), 7);
  // Tables by class: a class without table answers none.
  EXPECT_EQ(base->NombreTables(), 2);
  EXPECT_EQ(base->TableDeClasse<TTableFichesCS>(), base->Fiches);
  EXPECT_EQ(base->TableDeClasse(&typeid(TTableLiensCS)), base->Liens);
  EXPECT_EQ(base->TableDeClasse<TTablePointsCS>(), nullptr);
  EXPECT_EQ(base->TableDeClasse(nullptr), nullptr);
}

TEST(BaseXi, UneTableDeMemeClasseAjouteePlusTardPrendLEntree) {
  // The two points tables follow the cards and links tables, so they sit at indexes 2 and 3. They
  // share one class, and the lookup by class answers the later one.
  TBaseTenue<> base(2);
  TXiClientServeur_* derniere = base->Table(3);
  EXPECT_EQ(base->TableDeClasse<TTablePointsCS>(), derniere);
  EXPECT_NE(base->Table(2), derniere);
}

TEST(BaseXi, UneTransactionSurDixTablesNOuvreQueLaTableModifiee) {
  // Eight points tables plus the cards and links tables make ten.
  TBaseTenue<> base(8);
  ASSERT_EQ(base->NombreTables(), 10);
  const uint32_t a = CreerFiche(base->Fiches, u"a", 1);
  TypeTransactionBaseXi transaction;
  transaction.Demarrer(*base.Base);
  ASSERT_EQ(transaction.Tables.size(), 10u);
  // The article is a local copy: changing f touches nothing in the table until ModifierArticle is
  // called.
  TypeFicheEssai f = base->Fiches->GetArticle(a);
  f.Valeur = 2;
  base->Fiches->ModifierArticle(a, f);
  for (int32_t i = 0; i < 10; ++i) {
    TXiClientServeur_* t = base->Table(i);
    // Demarrer leaves one pending level on each table, and only a write turns it into a real one.
    // The cards table at index 0 was modified, so it has 0 pending and 1 materialised; the nine
    // others have 1 and 0.
    EXPECT_EQ(t->NbTransEnAttente(), i == 0 ? 0 : 1) << i;
    EXPECT_EQ(t->NbNiveauxMaterialises(), i == 0 ? 1 : 0) << i;
  }
  // Cancelling restores the value 1, closes the level of each table and empties the transaction
  // object, which is why the same object can be started again below.
  transaction.Annuler();
  EXPECT_TRUE(transaction.Tables.empty());
  EXPECT_EQ(transaction.Objets, nullptr);
  EXPECT_EQ(base->Fiches->GetArticle(a).Valeur, 1);
  for (int32_t i = 0; i < 10; ++i) EXPECT_FALSE(base->Table(i)->EnTransaction()) << i;

  transaction.Demarrer(*base.Base);
  // f still holds the copy taken before the cancellation; only Valeur differs from what the table
  // now contains.
  f.Valeur = 3;
  base->Fiches->ModifierArticle(a, f);
  transaction.Valider();
  EXPECT_EQ(base->Fiches->GetArticle(a).Valeur, 3);
  for (int32_t i = 0; i < 10; ++i) EXPECT_FALSE(base->Table(i)->EnTransaction()) << i;

  // Forgotten levels stay with their tables.
  transaction.Demarrer(*base.Base);
  // Unlike Annuler and Valider, this lets go of the tables without closing their levels, so the
  // cards table has to be committed directly.
  transaction.Abandonner();
  EXPECT_TRUE(base->Fiches->EnTransaction());
  base->Fiches->Commit();
}

namespace {

// Writes each operation as name, operation code, then article numbers: "premier:4,4,9" is
// operation 4 on articles 4 and 9.
struct TAbonneOperations {
  std::vector<std::string>* Trace;
  std::string Nom;
  bool Echouer = false;
  void Recevoir(const TypeOperationXi& operation) {
    std::string texte = Nom + ":" + std::to_string(operation.Operation);
    for (uint32_t n : operation.Numeros) texte += "," + std::to_string(n);
    Trace->push_back(texte);
    // Raised after the trace entry, so a failing subscriber still shows that it was reached.
    if (Echouer) throw Exception(u"abonné en échec");
  }
};

}  // namespace

TEST(BaseXi, LesNotificationsDOperationsAtteignentLesAbonnesDansLOrdre) {
  TBaseTenue<> base;
  RefPtr<TFournisseurTransactionsEssai> transactions = AttacherTransactions(base.Base);
  TPublisherBaseXi* publisher = base->Publisher();
  std::vector<std::string> trace;
  // Only "premier" raises, and it is subscribed ahead of "second" on the same table, so "second"
  // being reached proves that the failure was contained.
  TAbonneOperations tous{&trace, "tous"}, premier{&trace, "premier", true}, second{&trace, "second"},
      liens{&trace, "liens"};
  // A null table subscribes to the operations of every table.
  EXPECT_TRUE(publisher->Abonner(nullptr, TypeCallbackNotificationXi(&tous, &TAbonneOperations::Recevoir)));
  EXPECT_TRUE(publisher->Abonner(base->Fiches, TypeCallbackNotificationXi(&premier, &TAbonneOperations::Recevoir)));
  EXPECT_TRUE(publisher->Abonner(base->Fiches, TypeCallbackNotificationXi(&second, &TAbonneOperations::Recevoir)));
  // The same object and method are already subscribed to this table, so the second request is
  // refused and adds no second call.
  EXPECT_FALSE(publisher->Abonner(base->Fiches, TypeCallbackNotificationXi(&second, &TAbonneOperations::Recevoir)));
  EXPECT_TRUE(publisher->Abonner(base->Liens, TypeCallbackNotificationXi(&liens, &TAbonneOperations::Recevoir)));

  const uint32_t numeros[] = {4, 9};
  publisher->NotifierOperation(base->Fiches, cNotifApresModification, numeros);
  // The table's subscribers in order, the one that raises does not stop the
  // others, then the subscribers to every table.
  EXPECT_EQ(trace, (std::vector<std::string>{"premier:4,4,9", "second:4,4,9", "tous:4,4,9"}));

  trace.clear();
  // While changes are held back the notification reaches nobody. It is not replayed either: the
  // list compared after the last lift contains no trace of it.
  transactions->Retenus = true;
  publisher->NotifierOperation(base->Fiches, cNotifApresCreation, numeros);
  EXPECT_TRUE(trace.empty());
  transactions->Retenus = false;

  // Inhibited twice, lifted twice: quiet until the last lift.
  publisher->InhiberEvenementsBase();
  publisher->InhiberEvenementsBase();
  EXPECT_EQ(publisher->Inhibitions(), 2);
  publisher->NotifierOperation(base->Fiches, cNotifApresCreation, numeros);
  // The count goes from 2 to 1, which is still enough to silence the next notification.
  publisher->DesinhiberEvenementsBase();
  publisher->NotifierOperation(base->Fiches, cNotifApresCreation, numeros);
  EXPECT_TRUE(trace.empty());
  publisher->DesinhiberEvenementsBase();
  // An operation on the links table reaches its own subscriber and the one for all tables, but
  // neither of the two cards subscribers.
  publisher->NotifierOperation(base->Liens, cNotifAvantSuppression, numeros);
  EXPECT_EQ(trace, (std::vector<std::string>{"liens:5,4,9", "tous:5,4,9"}));

  // The last subscriber of a table takes its entry with it.
  EXPECT_EQ(publisher->NombreTablesAbonnees(), 3);
  EXPECT_TRUE(publisher->Desabonner(base->Liens, TypeCallbackNotificationXi(&liens, &TAbonneOperations::Recevoir)));
  // Nothing is left to remove, so the second attempt answers false and the count drops by one
  // only.
  EXPECT_FALSE(publisher->Desabonner(base->Liens, TypeCallbackNotificationXi(&liens, &TAbonneOperations::Recevoir)));
  EXPECT_EQ(publisher->NombreTablesAbonnees(), 2);
}

TEST(BaseXi, UnAbonneQuiSeDesabonnePendantLaNotificationNeChangePasLesAppelsEnCours) {
  TBaseTenue<> base;
  TPublisherBaseXi* publisher = base->Publisher();
  std::vector<std::string> trace;
  // Removes itself from the subscriber list while that list is being notified.
  struct TAbonneQuiPart {
    TPublisherBaseXi* Publisher;
    TXiClientServeur_* Table;
    std::vector<std::string>* Trace;
    void Recevoir(const TypeOperationXi&) {
      Trace->push_back("part");
      // A callback built afresh from the same object and method matches the one subscribed, so no
      // handle has to be kept.
      Publisher->Desabonner(Table, TypeCallbackNotificationXi(this, &TAbonneQuiPart::Recevoir));
    }
  } part{publisher, base->Fiches, &trace};
  TAbonneOperations reste{&trace, "reste"};
  publisher->Abonner(base->Fiches, TypeCallbackNotificationXi(&part, &TAbonneQuiPart::Recevoir));
  publisher->Abonner(base->Fiches, TypeCallbackNotificationXi(&reste, &TAbonneOperations::Recevoir));
  const uint32_t numeros[] = {1};
  publisher->NotifierOperation(base->Fiches, cNotifApresCreation, numeros);
  publisher->NotifierOperation(base->Fiches, cNotifApresCreation, numeros);
  // "reste" comes right after the subscriber that leaves and is still called in the first round,
  // neither skipped nor doubled. In the second round it is alone.
  EXPECT_EQ(trace, (std::vector<std::string>{"part", "reste:2,1", "reste:2,1"}));
}

namespace {

class TFournisseurServicesEssai : public TAvecInterfaces<TObjetInterfacable, IFournisseurServicesBase> {
 public:
  TFournisseurServicesEssai() : TAvecInterfaces(true) {}
  // Answers the list only if it holds a proxy for the identifier; null makes the base treat the
  // service as unknown. The pointer leads into this object, so it is valid only while the provider
  // lives.
  TListeProxiesServicesInvocables* ListeProxiesDuService(const GUID& AGuid, int64_t AValeur) override {
    ValeurRecue = AValeur;
    return Liste.ProxyRecense(AGuid) ? &Liste : nullptr;
  }
  TListeProxiesServicesInvocables Liste;
  // Keeps the value the base passes along, so the test can check that it arrives unchanged.
  int64_t ValeurRecue = 0;
};

}  // namespace

TEST(BaseXi, LesServicesDuPairViennentDuFournisseur) {
  RecenserSerialisation();
  // The interface is registered before its type is used further down to build the service
  // description.
  RecenserInterfaceDistante<INotificationBaseEssai>();
  TBaseTenue<> base;
  RefPtr<IInterface> service;
  // No provider: nothing, and GetService raises.
  EXPECT_FALSE(base->TryGetService(INotificationBaseEssai::IID, service));
  // TryGetService answers false where GetService raises, with the service identifier in the
  // message.
  EXPECT_EQ(MessageLeve([&] { base->GetService(INotificationBaseEssai::IID); }),
            Format(u"Service non recensé %s", GUIDToString(INotificationBaseEssai::IID)));

  RefPtr<TFournisseurServicesEssai> fournisseur = New<TFournisseurServicesEssai>();
  RefPtr<IInfoServiceInvocable> description(
      TInfoServiceInvocableAuto::Create(*TInterfaceDistante<INotificationBaseEssai>::TypeInterface()).get());
  RefPtr<TProxyGeneriqueServiceInvocable> proxy = TProxyGeneriqueServiceInvocable::Create(description, -1, false);
  fournisseur->Liste.AjouterProxy(RefPtr<IProxyServiceInvocable>(static_cast<IProxyServiceInvocable*>(proxy.get())));
  // The number given here with the provider is handed back to it at each lookup, as ValeurRecue
  // confirms with 42.
  TSetupBaseXi::AffecterFournisseurServices(*base.Base, RefPtr<IFournisseurServicesBase>(fournisseur.get()), 42);
  EXPECT_TRUE(base->TryGetService(INotificationBaseEssai::IID, service));
  EXPECT_TRUE(service);
  EXPECT_EQ(fournisseur->ValeurRecue, 42);
  EXPECT_TRUE(base->GetService<INotificationBaseEssai>());
  const GUID inconnu = NewGUID();
  EXPECT_FALSE(base->TryGetService(inconnu, service));
  // service still held the proxy found earlier, so this also checks that a failed lookup clears
  // the output reference.
  EXPECT_FALSE(service);
  EXPECT_EQ(MessageLeve([&] { base->GetService(inconnu); }), Format(u"Service non recensé %s", GUIDToString(inconnu)));
}

namespace {

class TBasePurgeEssai : public TBaseEssai {
  NV_CLASSE(TBasePurgeEssai, TBaseEssai);

 public:
  // Names the classes whose articles may be purged, whatever the arguments. The links table is
  // left out, so the link that protects a card is not itself a candidate.
  std::vector<TClassXiCS> ClassesAPurger(int32_t, int32_t) override { return {&typeid(TTableFichesCS)}; }
};

}  // namespace

TEST(BaseXi, LaPurgeSupprimeLesArticlesQuePersonneNeReference) {
  TBaseTenue<TBasePurgeEssai> base;
  const uint32_t garde = CreerFiche(base->Fiches, u"gardée");
  const uint32_t orpheline = CreerFiche(base->Fiches, u"orpheline");
  // The link is the only thing that tells the two cards apart: it refers to garde, and nothing
  // refers to orpheline.
  TypeLienEssai lien;
  lien.Fiche = garde;
  base->Liens->CreerArticle(lien);
  base->PurgerArticlesNonReferences(0, 0);
  EXPECT_TRUE(base->Fiches->Existe(garde));
  EXPECT_FALSE(base->Fiches->Existe(orpheline));
  // The base of the system purges nothing.
  TBaseTenue<> autre;
  // This card has no reference either, yet it stays, because the plain test base does not redefine
  // ClassesAPurger.
  CreerFiche(autre->Fiches, u"seule");
  autre->PurgerArticlesNonReferences(0, 0);
  EXPECT_EQ(autre->Fiches->GetNombre(), 1);
}

TEST(BaseXi, ViderTablesEtReinitialiserLesObjetsTransactionnels) {
  TBaseTenue<> base;
  // Counts its initialisations, to show that emptying the tables also resets the transactional
  // objects of the base.
  struct TObjetEssai : TObjetTransactionnel {
    TObjetEssai() : TObjetTransactionnel(false) {}
    int32_t Initialisations = 0;
    void Initialiser() override { ++Initialisations; }
  } objet;
  // The base receives a raw pointer to a local object, which is destroyed before the base.
  base->ObjetsTransactionnels().push_back(&objet);
  CreerFiche(base->Fiches, u"a");
  base->ViderTables();
  EXPECT_EQ(base->Fiches->GetNombre(), 0);
  EXPECT_EQ(objet.Initialisations, 1);
  // Taken out by hand so that the base does not keep a pointer to objet once the test ends.
  base->ObjetsTransactionnels().clear();
}

TEST(BaseXi, LeChargementEtLeNomDeLaBase) {
  TBaseTenue<> base;
  EXPECT_EQ(base->EtatChargement(), 0);
  base->SignalerChargement(1);
  EXPECT_EQ(base->EtatChargement(), 1);
  TSetupBaseXi::AffecterNomBase(*base.Base, u"Utilisateurs");
  EXPECT_EQ(base->NomBase(), u"Utilisateurs");
  // No transaction provider was attached in this test, and the base then reports no changes held
  // back.
  EXPECT_FALSE(base->ChangementsRetenus());
}

TEST(BaseXi, LesObjetsAuxiliairesParClasse) {
  TBaseTenue<> base;
  EXPECT_EQ(base->Objet<TGestionArticlesInitiauxEtCommandes>(), nullptr);
  // The object is found by the class it was registered under; the lookup gives null before this
  // call and again after DeEnregistrerObjet.
  base->EnregistrerObjet<TGestionArticlesInitiauxEtCommandes>(new TGestionArticlesInitiauxEtCommandes(base.Base), true);
  ASSERT_NE(base->Objet<TGestionArticlesInitiauxEtCommandes>(), nullptr);
  EXPECT_EQ(base->Objet<TGestionArticlesInitiauxEtCommandes>()->Base(), base.Base);
  base->DeEnregistrerObjet<TGestionArticlesInitiauxEtCommandes>(true);
  EXPECT_EQ(base->Objet<TGestionArticlesInitiauxEtCommandes>(), nullptr);
}
