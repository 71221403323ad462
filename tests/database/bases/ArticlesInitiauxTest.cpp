// The initial articles of a base's tables: the managers registered per table
// class, their context, and the classes that received articles during a reading.
#include <gtest/gtest.h>

#include "database/bases/GestionnaireArticlesInitiaux.h"
#include "tests/database/BaseEssai.h"
#include "tests/support/TestSupport.h"

using namespace nvtest;

namespace {

// Runs the creation of a base's initial articles with fake managers and checks which steps happen
// and in what order. A manager is registered under a table class, then CreerArticlesInitiaux runs
// the managers for one class or, given null, for the classes of the base's tables. The fakes
// append each call to a trace vector owned by the test, so a whole run compares as one list of
// strings. A TGestionArticlesInitiauxEtCommandes must be registered on the base before the
// creation for the classes that received articles to be noted.
class TContexteEssai : public TAvecInterfaces<TObjetInterfacable, IContexteArticlesInitiaux> {
 public:
  TContexteEssai() : TAvecInterfaces(true) {}
};

// Creates `Nombre` cards, notes its calls, raises when asked.
class TGestionnaireFichesEssai : public TGestionnaireArticlesInitiaux {
 public:
  // Both pointers are borrowed. The table filled is the one given here, whatever class the manager
  // is registered under, and two tests below rely on that by registering a card manager under
  // another class.
  TGestionnaireFichesEssai(TTableFichesCS* ATable, int32_t ANombre, std::vector<std::string>* ATrace)
      : FTable(ATable), FNombre(ANombre), FTrace(ATrace) {}
  bool Echouer = false;
  void AvantCreation(bool AOption) override { FTrace->push_back(std::string("avant:") + (AOption ? "1" : "0")); }
  // The trace entry comes first and the exception last, so a failing run is still traced and
  // leaves its cards in the table.
  void Creer(bool AOption) override {
    FTrace->push_back(std::string("creer:") + (AOption ? "1" : "0"));
    for (int32_t i = 0; i < FNombre; ++i) CreerFiche(FTable, u"initiale");
    if (Echouer) throw Exception(u"gestionnaire en échec");
  }
  // Receives the article count from before Creer: with one card already present the entry is
  // "apres:1", however many cards were added.
  void ApresCreation(int32_t ANombreAvant) override { FTrace->push_back("apres:" + std::to_string(ANombreAvant)); }

 private:
  TTableFichesCS* FTable;
  int32_t FNombre;
  std::vector<std::string>* FTrace;
};

// Overrides Creer alone and adds no article, so a run leaves the single entry "liens" and its
// class counts as having received nothing.
class TGestionnaireLiensEssai : public TGestionnaireArticlesInitiaux {
 public:
  explicit TGestionnaireLiensEssai(std::vector<std::string>* ATrace) : FTrace(ATrace) {}
  void Creer(bool) override { FTrace->push_back("liens"); }

 private:
  std::vector<std::string>* FTrace;
};

}  // namespace

TEST(ArticlesInitiaux, UneClasseSansGestionnaireOuSansTableEstPassee) {
  TBaseTenue<> base;
  std::vector<std::string> trace;
  // This base has no points table. The manager is aimed at the cards table so that a wrong call
  // would show twice, in the trace and in the card count.
  base->EnregistrerGestionnaireArticlesInitiaux(
      &typeid(TTablePointsCS), New<TGestionnaireFichesEssai>(base->Fiches, 1, &trace));
  base->CreerArticlesInitiaux(&typeid(TTablePointsCS), false);  // no table of that class
  base->CreerArticlesInitiaux(&typeid(TTableFichesCS), false);  // no manager
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(base->Fiches->GetNombre(), 0);
}

TEST(ArticlesInitiaux, LesClassesQuiOntRecuDesArticlesSontNotees) {
  TBaseTenue<> base;
  std::vector<std::string> trace;
  // One card exists beforehand so that the count passed to ApresCreation is 1 and cannot be
  // confused with a default 0.
  CreerFiche(base->Fiches, u"existante");
  base->EnregistrerObjet<TGestionArticlesInitiauxEtCommandes>(new TGestionArticlesInitiauxEtCommandes(base.Base), true);
  base->EnregistrerGestionnaireArticlesInitiaux(&typeid(TTableFichesCS),
                                                New<TGestionnaireFichesEssai>(base->Fiches, 2, &trace));
  base->EnregistrerGestionnaireArticlesInitiaux(&typeid(TTableLiensCS), New<TGestionnaireLiensEssai>(&trace));

  // Without a class: every table's class, in list order.
  base->CreerArticlesInitiaux(nullptr, false);
  EXPECT_EQ(trace, (std::vector<std::string>{"avant:0", "creer:0", "apres:1", "liens"}));
  // One existing card plus the two created by the manager.
  EXPECT_EQ(base->Fiches->GetNombre(), 3);
  auto* suivi = base->Objet<TGestionArticlesInitiauxEtCommandes>();
  EXPECT_FALSE(suivi->SansArticlesInitiaux(&typeid(TTableFichesCS)));
  // The links manager did run, as the trace shows; what counts is that articles were added, not
  // that a manager was called.
  EXPECT_TRUE(suivi->SansArticlesInitiaux(&typeid(TTableLiensCS)));

  // With the option set, no closing step.
  trace.clear();
  base->CreerArticlesInitiaux(&typeid(TTableFichesCS), true);
  EXPECT_EQ(trace, (std::vector<std::string>{"avant:1", "creer:1"}));
}

TEST(ArticlesInitiaux, UnGestionnaireEnEchecNArretePasLesAutres) {
  TBaseTenue<> base;
  std::vector<std::string> trace;
  base->EnregistrerObjet<TGestionArticlesInitiauxEtCommandes>(new TGestionArticlesInitiauxEtCommandes(base.Base), true);
  RefPtr<TGestionnaireFichesEssai> fiches = New<TGestionnaireFichesEssai>(base->Fiches, 1, &trace);
  // The test keeps its own reference to the manager, so the flag can be set on the very object
  // that gets registered.
  fiches->Echouer = true;
  base->EnregistrerGestionnaireArticlesInitiaux(&typeid(TTableFichesCS), fiches);
  base->EnregistrerGestionnaireArticlesInitiaux(&typeid(TTableLiensCS), New<TGestionnaireLiensEssai>(&trace));
  base->CreerArticlesInitiaux(nullptr, false);
  // There is no "apres:" entry because the exception skips the closing step of that manager, while
  // "liens" shows that the next class is still handled.
  EXPECT_EQ(trace, (std::vector<std::string>{"avant:0", "creer:0", "liens"}));
  // What it created before failing is noted all the same.
  EXPECT_FALSE(base->Objet<TGestionArticlesInitiauxEtCommandes>()->SansArticlesInitiaux(&typeid(TTableFichesCS)));
}

TEST(ArticlesInitiaux, LeContexteVaAuxGestionnairesDAvantEtDApres) {
  TBaseTenue<> base;
  std::vector<std::string> trace;
  // With a count of 0 Creer only writes to the trace, which the last check of this test needs.
  RefPtr<TGestionnaireFichesEssai> avant = New<TGestionnaireFichesEssai>(base->Fiches, 0, &trace);
  base->EnregistrerGestionnaireArticlesInitiaux(&typeid(TTableFichesCS), avant);
  EXPECT_FALSE(avant->Contexte());
  RefPtr<TContexteEssai> contexte = New<TContexteEssai>();
  // The context reaches managers that are already registered; the one registered after this call
  // gets the same object at its registration.
  base->AffecterContexteArticlesInitiaux(RefPtr<IContexteArticlesInitiaux>(contexte.get()));
  EXPECT_EQ(avant->Contexte().get(), static_cast<IContexteArticlesInitiaux*>(contexte.get()));
  RefPtr<TGestionnaireFichesEssai> apres = New<TGestionnaireFichesEssai>(base->Fiches, 0, &trace);
  base->EnregistrerGestionnaireArticlesInitiaux(&typeid(TTableLiensCS), apres);
  EXPECT_EQ(apres->Contexte().get(), static_cast<IContexteArticlesInitiaux*>(contexte.get()));
  // A manager that adds nothing leaves its class out of the set.
  base->EnregistrerObjet<TGestionArticlesInitiauxEtCommandes>(new TGestionArticlesInitiauxEtCommandes(base.Base), true);
  base->CreerArticlesInitiaux(&typeid(TTableFichesCS), false);
  EXPECT_TRUE(base->Objet<TGestionArticlesInitiauxEtCommandes>()->SansArticlesInitiaux(&typeid(TTableFichesCS)));
}
