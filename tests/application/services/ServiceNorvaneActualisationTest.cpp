// The periodic refresh of displayed objects, on a clock the test moves.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "application/services/I_UtilitairesFiches.h"
#include "application/services/ServiceNorvaneActualisation.h"
#include "communication/interlocutors/I_Interlocuteur.h"
#include "foundation/system/ServicesApplication.h"
#include "foundation/objects/DictionnaireExtensions.h"

namespace {

// A subscriber that leaves a trace: each refresh appends its letter to the shared journal, so one
// string shows which objects were refreshed, how often and in what order.
class Objet : public TAvecInterfaces<TObjetInterfacable, IActualisable> {
 public:
  Objet(std::string* AJournal, char ANom, std::function<void()> AAction = nullptr)
      : TAvecInterfaces(true), FJournal(AJournal), FNom(ANom), FAction(std::move(AAction)) {}
  void Actualiser() override {
    *FJournal += FNom;
    // The letter is written first, so an object whose action throws or stops the service still
    // appears in the journal.
    if (FAction) FAction();
  }

 private:
  std::string* FJournal;
  char FNom;
  std::function<void()> FAction;
};

// The returned reference counts for itself, so an object built in the call, as in
// A(New<Objet>(...)), survives the end of that temporary.
RefPtr<IActualisable> A(const RefPtr<Objet>& o) { return RefPtr<IActualisable>(o.get()); }

class Fiches : public TAvecInterfaces<TObjetInterfacable, IUtilitairesFiches> {
 public:
  Fiches() : TAvecInterfaces(true) {}
  bool FermerPopupsEtSortirSaisie(TComponent*) override { return false; }
  bool ListeDeroulanteOuverte() override { return ouverte; }
  bool ouverte = false;
};

class ServiceNorvaneActualisation : public ::testing::Test {
 protected:
  void SetUp() override {
    // The period is in seconds and the clock in milliseconds: 10 means 10000. The lambda reads
    // maintenant at each call, so a test moves time by assigning the field.
    service = NewObject<TServiceNorvaneActualisation>(10, [this] { return maintenant; });
  }
  void TearDown() override {
    // The fixture holds a bare pointer, so it must ask the service to free itself.
    if (service) service->ArreterEtLiberer();
    TClasseFinalisable::FinaliserTout(cfFinalisationPrecoce);
  }
  int64_t maintenant = 1000;
  TServiceNorvaneActualisation* service = nullptr;
  std::string journal;
};

}  // namespace

TEST_F(ServiceNorvaneActualisation, RefreshesAtOnceThenAtLeastOnePeriodApartAndOnlyWhileOn) {
  // The flag picks the list: true for objects refreshed by complete passes only, false for those
  // refreshed by every pass. The idle pass is a complete one, since it reaches this object.
  service->Ajouter(A(New<Objet>(&journal, 'c')), true);
  TServicesApplication::Invoquer(dsiIdle);  // registered, but off
  EXPECT_EQ(journal, "");

  service->SetActif(true);
  struct Pas {
    int64_t instant;
    std::string attendu;
  } pas[] = {
      {1000, "c"},    // the first pass at once
      {1001, "c"},    {10999, "c"},    // not before the period
      {11000, "cc"},  // due at 1000 + 10000
      {15000, "cc"},  {25000, "ccc"},  // late: the next one is 10000 after this one
      {34999, "ccc"}, {35000, "cccc"},
  };
  // Each row compares the whole journal so far. The pass due at 21000 runs late at 25000, so the
  // next is due at 35000; counting from 21000 instead would give 31000 and a fourth letter already
  // at 34999.
  for (const Pas& p : pas) {
    maintenant = p.instant;
    EXPECT_TRUE(TServicesApplication::Invoquer(dsiIdle));  // never keeps the loop awake
    EXPECT_EQ(journal, p.attendu) << p.instant;
  }

  // Off and on again: due at once.
  service->SetActif(false);
  maintenant = 36000;
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(journal, "cccc");
  // The last refresh was at 35000, so the next would be due at 45000. Switching off and on drops
  // that due time, and the pass at 36000 refreshes.
  service->SetActif(true);
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(journal, "ccccc");
}

TEST_F(ServiceNorvaneActualisation, CompletePassesRefreshBothListsEveryPassListOnlyOnceEach) {
  auto deuxFois = New<Objet>(&journal, 'd');
  service->Ajouter(A(New<Objet>(&journal, 'c')), true);
  service->Ajouter(A(deuxFois), true);
  service->Ajouter(A(deuxFois), true);   // once per list
  service->Ajouter(A(deuxFois), false);  // but in both lists
  service->Ajouter(A(New<Objet>(&journal, 'p')), false);
  service->SetActif(true);
  service->Actualiser(true);
  // The complete-only list gives c and d, then the every-pass list gives d and p.
  EXPECT_EQ(journal, "cddp");
  journal.clear();
  service->Actualiser(false);
  EXPECT_EQ(journal, "dp");
  // Removal concerns the chosen list only: d stays in the other one, hence "cdp" below.
  service->Enlever(deuxFois.get(), true);
  journal.clear();
  service->Actualiser(true);
  EXPECT_EQ(journal, "cdp");
}

TEST_F(ServiceNorvaneActualisation, AnAbortEndsItsListOnlyOtherErrorsAreSwallowedAndSwitchingOffStopsThePass) {
  // The abort keeps b, next in the same list, from being refreshed, but the second list still
  // runs.
  service->Ajouter(A(New<Objet>(&journal, 'a', [] { throw EAbort(u"abandon"); })), true);
  service->Ajouter(A(New<Objet>(&journal, 'b')), true);
  // Any other error costs only its own object's refresh: f still follows e.
  service->Ajouter(A(New<Objet>(&journal, 'e', [] { throw EConvertError(u"échec"); })), false);
  service->Ajouter(A(New<Objet>(&journal, 'f')), false);
  service->SetActif(true);
  service->Actualiser(true);
  EXPECT_EQ(journal, "aef");

  journal.clear();
  // Once x has switched the service off, y behind it in the same list is not reached.
  service->Ajouter(A(New<Objet>(&journal, 'x', [this] { service->SetActif(false); })), false);
  service->Ajouter(A(New<Objet>(&journal, 'y')), false);
  service->Actualiser(false);
  EXPECT_EQ(journal, "efx");
}

TEST_F(ServiceNorvaneActualisation, AnOpenDropDownListSkipsThePassButTheDueTimeMovesOn) {
  auto fiches = New<Fiches>();
  // The dictionary is shared by the whole process, so the entry is removed at the end of the test;
  // otherwise later tests would find this object.
  TSingletonDictionnaireExtensions::AjouterExtensions({IUtilitairesFiches::IID}, fiches->InterfaceDeBase());
  service->Ajouter(A(New<Objet>(&journal, 'c')), true);
  service->SetActif(true);
  fiches->ouverte = true;
  // The pass at 1000 refreshes nothing but still sets the next due time to 11000, which is why
  // 5000 gives nothing either.
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(journal, "");
  fiches->ouverte = false;
  maintenant = 5000;
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(journal, "");  // the next pass is one period after the skipped one
  maintenant = 11000;
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(journal, "c");
  TSingletonDictionnaireExtensions::SupprimerExtension(IUtilitairesFiches::IID);
}

TEST_F(ServiceNorvaneActualisation, StoppingReleasesTheSubscribersAndUnregisters) {
  auto objet = New<Objet>(&journal, 'c');
  service->Ajouter(A(objet), true);
  service->SetActif(true);
  service->Arreter();
  EXPECT_FALSE(service->GetActif());
  // Only the test's own reference is left.
  EXPECT_EQ(objet->CompteReferences(), 1);
  EXPECT_FALSE(TServicesApplication::Enlever(service));
  // Switching on after a stop brings back neither the registration nor the subscribers.
  service->SetActif(true);
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(journal, "");

  // Freed from inside its own pass: the pass ends first.
  auto autre = NewObject<TServiceNorvaneActualisation>(10, [this] { return maintenant; });
  // The pointer is captured by value and the service frees itself during its own refresh. It has
  // to outlive the running pass, and the second Invoquer must no longer find it.
  autre->Ajouter(A(New<Objet>(&journal, 'z', [autre] { autre->ArreterEtLiberer(); })), true);
  autre->SetActif(true);
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(journal, "z");
  TServicesApplication::Invoquer(dsiIdle);
  EXPECT_EQ(journal, "z");
}

namespace {

// A refresh service that says when it is destroyed.
class TActualisationObservee : public TServiceNorvaneActualisation {
 public:
  TActualisationObservee(bool* ADetruit, TypeHorlogeMs AHorloge)
      : TServiceNorvaneActualisation(10, std::move(AHorloge)), FDetruit(ADetruit) {}
  // The flag tells real destruction apart from a mere stop; it belongs to the test and must
  // outlive the service.
  ~TActualisationObservee() override { *FDetruit = true; }

 private:
  bool* FDetruit;
};

}  // namespace

// A pass ended by an abandoned call (the person's "Interrompre") leaves
// nothing holding the service: freed after the pass, or from inside it
// (then once the pass is over), as its owners free it.
TEST_F(ServiceNorvaneActualisation, APassEndedByAnInterruptionLetsTheServiceBeFreed) {
  for (const bool dedans : {false, true}) {
    SCOPED_TRACE(dedans ? "libéré pendant la passe" : "libéré après la passe");
    bool detruit = false;
    TActualisationObservee* observe = NewObject<TActualisationObservee>(&detruit, [this] { return maintenant; });
    journal.clear();
    observe->Ajouter(A(New<Objet>(&journal, 'i',
                                  [&] {
                                    if (dedans) observe->ArreterEtLiberer();
                                    // Unlike EAbort, which ends one list, this exception ends
                                    // both: neither n nor p is refreshed.
                                    throw EInterruptionAttenteReponse(u"Appel interrompu sur demande de l'utilisateur");
                                  })),
                     true);
    observe->Ajouter(A(New<Objet>(&journal, 'n')), true);
    observe->Ajouter(A(New<Objet>(&journal, 'p')), false);
    observe->SetActif(true);
    TServicesApplication::Invoquer(dsiIdle);
    EXPECT_EQ(journal, "i");  // the whole pass ended
    // Freed from inside, the service is already gone when Invoquer returns. Otherwise it is still
    // alive, and only then may the next line use the pointer.
    EXPECT_EQ(detruit, dedans);
    if (!dedans) observe->ArreterEtLiberer();
    // Destroyed, so nothing holds it any more: the registry neither.
    EXPECT_TRUE(detruit);
  }
}
