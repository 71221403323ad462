// The grid's data contract on its own: a fresh interfaceur, the directions of
// the sort keys, the answers of unbound operations, the forwarding of bound
// ones (out arrays emptied first) and the order in which a grid binds and
// unbinds it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/indexes/Xi.h"
#include "grid/core/InterfaceurListe.h"

namespace {

struct TypeLigneContrat {
  NV_FIELDS(TypeLigneContrat, (Valeur, int32_t))
};

// Notes every setter a grid calls while binding and unbinding.
class TInterfaceurJournalise : public TInterfaceurListe {
  NV_CLASSE(TInterfaceurJournalise, TInterfaceurListe);

 public:
  using TInterfaceurListe::TInterfaceurListe;
  // Filled in call order and compared as a whole, so a missing, extra or reordered setter call
  // fails the test.
  std::vector<std::string> journal;

  // Logs first, then forwards to the base, so the getters still answer with what was really bound.
  // An empty callback is logged as "vide", a null manager as "nil", which tells binding from
  // unbinding.
  void SetSurModification(TProcModificationXi p) override {
    journal.push_back(p ? "modification" : "modification vide");
    TInterfaceurListe::SetSurModification(p);
  }
  void SetSurDestruction(TProcDestructionTable p) override {
    journal.push_back(p ? "destruction" : "destruction vide");
    TInterfaceurListe::SetSurDestruction(p);
  }
  void SetDrawControlManager(const RefPtr<IDrawControlManager>& m) override {
    journal.push_back(m ? "controles" : "controles nil");
    TInterfaceurListe::SetDrawControlManager(m);
  }
  void SetSelectionManager(const RefPtr<ISelectionManager>& m) override {
    journal.push_back(m ? "selection" : "selection nil");
    TInterfaceurListe::SetSelectionManager(m);
  }
};

// A selection manager that only counts: the grid's own is built with its selection.
class TSelectionContrat : public TAvecInterfaces<TObjetInterfacable, ISelectionManager> {
  NV_CLASSE(TSelectionContrat, TObjetInterfacable);

 public:
  TSelectionContrat() : TAvecInterfaces(true) {}
  void SelectionnerParCle(uint32_t) override {}
  void SelectionnerLignesDeCle(std::span<const uint32_t>) override {}
  void SelectionnerParCles(std::span<const uint32_t>) override {}
  void SelectionnerLignesDeCles(std::span<const std::vector<uint32_t>>) override {}
  // Neutral answers: the binding test looks at which object is held and at its reference count,
  // not at a selection.
  uint32_t CleSelectionnee() override { return 0; }
  std::vector<uint32_t> ClesSelectionnees() override { return {}; }
  std::vector<uint32_t> ClesCompletesSelectionnee() override { return {}; }
  std::vector<std::vector<uint32_t>> ClesCompletesSelectionnees() override { return {}; }
  void MemoriserSelectionParCles() override {}
  void RestaurerSelectionParCles() override {}
};

// Supplies an address and two member functions with the signatures of the notifications. The
// bodies stay empty because the test compares the bindings and does not fire them.
class TGrilleContrat {
 public:
  void SurModification(std::span<const uint32_t>, TypeGenreModificationXi) {}
  void SurDestruction(TCustomXi*) {}
};

}  // namespace

TEST(InterfaceurListe, NeufRepondUnUnEtNonArborescent) {
  TXi<TypeLigneContrat>* xi = NewObject<TXi<TypeLigneContrat>>();
  {
    RefPtr<TInterfaceurListe> i = New<TInterfaceurListe>(xi);
    EXPECT_EQ(i->GetSensTri(), TypeSensTri(1, 1));
    // The index starts at 1: [1] reads the first direction, [2] the second.
    EXPECT_EQ(i->GetSensTri()[1], 1);
    EXPECT_EQ(i->GetSensTri()[2], 1);
    EXPECT_FALSE(i->GetArborescent());
    EXPECT_FALSE(i->GetSurModification());
    EXPECT_FALSE(i->GetSurDestruction());
    EXPECT_FALSE(i->GetSurColonnesAffichees());
    EXPECT_EQ(i->GetOrdreCourant(), nullptr);
    EXPECT_FALSE(i->GetDrawControlManager());
    EXPECT_FALSE(i->GetSelectionManager());
    EXPECT_EQ(i->GetCustomXi(), xi);

    // Two different values show that the directions are kept apart and in order: with (1, -1), [2]
    // must give -1.
    i->SetSensTri(TypeSensTri(1, -1));
    EXPECT_EQ(i->GetSensTri(), TypeSensTri(1, -1));
    EXPECT_EQ(i->GetSensTri()[2], -1);
    i->SetArborescent(true);
    EXPECT_TRUE(i->GetArborescent());

    // Reached through the interfaces it declares.
    RefPtr<IInterfaceurListe> contrat;
    ASSERT_TRUE(Supports(i->InterfaceDeBase(), contrat));
    RefPtr<IGetCustomXi> avecXi;
    // The second interface has to lead to the same table pointer, not just be supported.
    ASSERT_TRUE(Supports(i->InterfaceDeBase(), avecXi));
    EXPECT_EQ(avecXi->GetCustomXi(), xi);
  }
  // Freed after the inner block, once the references declared in it are released, so the
  // interfaceur does not outlive the table it was given.
  xi->Free();
}

TEST(InterfaceurListe, SansMethodeLieeRepondFauxZeroOuVide) {
  TXi<TypeLigneContrat>* xi = NewObject<TXi<TypeLigneContrat>>();
  // The returned number is the one existing article, used below as the valid argument.
  const uint32_t n = xi->Ajouter(TypeLigneContrat{7});
  {
    RefPtr<TInterfaceurListe> i = New<TInterfaceurListe>(xi);
    TypeInfoCumul infos;
    bool imposee = false;
    // Starts filled so that the emptiness check means something: leftover 9s would show that an
    // unbound operation had not cleared the array.
    std::vector<uint32_t> lignes{9, 9};
    EXPECT_FALSE(i->GetInfosCumul(n, infos));
    EXPECT_FALSE(i->DeployerArticle(n, true, imposee, lignes));
    EXPECT_TRUE(lignes.empty());
    // Filled again because the call before left it empty.
    lignes = {9};
    // One array serves as article numbers, keys and row numbers in turn; with nothing bound, its
    // content does not matter.
    const uint32_t numeros[] = {n};
    EXPECT_FALSE(i->DeployerArticles(numeros, true, imposee, lignes));
    EXPECT_TRUE(lignes.empty());
    EXPECT_FALSE(i->ToutDeployer(true, imposee, lignes));
    EXPECT_FALSE(i->EstToutDeploye());
    EXPECT_TRUE(i->GetListeFils(n, true, true).empty());
    EXPECT_EQ(i->GetNumeroParent(n), 0u);
    EXPECT_FALSE(i->AFils(n));
    EXPECT_FALSE(i->AvecCles());
    EXPECT_EQ(i->LigneDeCle(1), 0u);
    EXPECT_TRUE(i->LignesDeCle(numeros).empty());
    EXPECT_EQ(i->LigneDeCles(numeros), 0u);
    // The temporary lives until the end of the statement, so a view of it stays valid during the
    // call.
    EXPECT_TRUE(i->LignesDeCles(std::vector<std::vector<uint32_t>>{{1}}).empty());
    EXPECT_EQ(i->CleDeLigne(1), 0u);
    EXPECT_TRUE(i->ClesDeLignes(numeros).empty());
    EXPECT_TRUE(i->ClesCompletesDeLigne(1).empty());
    EXPECT_TRUE(i->ClesCompletesDeLignes(numeros).empty());
    // Only the table's own numbers exist.
    EXPECT_TRUE(i->ArticleExiste(n));
    EXPECT_FALSE(i->ArticleExiste(n + 1));
    EXPECT_FALSE(i->ArticleExiste(0));
    // No display index: no rows.
    EXPECT_EQ(NombreLignesInterfaceur(i.get()), 0);
    EXPECT_EQ(NumeroALaLigneInterfaceur(i.get(), 1), 0u);
    EXPECT_EQ(LigneDuNumeroInterfaceur(i.get(), n), 0);
  }
  xi->Free();
}

namespace {
class TTableContrat {
 public:
  int appelsCumul = 0;
  // Fills the record whatever it answers, and returns true for article 3 alone. The counter tells
  // a false given by the table from a false given because nothing is bound.
  bool GetInfosCumul(uint32_t numero, TypeInfoCumul& infos) {
    ++appelsCumul;
    infos.NumeroArticle = numero;
    infos.FLevel = 1;
    return numero == 3;
  }
  // Notes the size on entry, before adding its own row, so the test sees what the interfaceur
  // passed on rather than the final result.
  bool DeployerArticle(uint32_t numero, bool deployer, bool& imposee, std::vector<uint32_t>& lignes) {
    taillesRecues.push_back(lignes.size());
    imposee = true;
    lignes.push_back(numero);
    return deployer;
  }
  std::vector<size_t> taillesRecues;
};
}  // namespace

TEST(InterfaceurListe, OperationsLieesRepondentCommeLaTableEtVidentLesSorties) {
  TXi<TypeLigneContrat>* xi = NewObject<TXi<TypeLigneContrat>>();
  TTableContrat table;
  {
    RefPtr<TInterfaceurListe> i = New<TInterfaceurListe>(xi);
    // A selection-list content over a plain table binds the grouping alone.
    i->SetGetInfosCumul({&table, &TTableContrat::GetInfosCumul});
    TypeInfoCumul infos;
    EXPECT_TRUE(i->GetInfosCumul(3, infos));
    EXPECT_EQ(infos.NumeroArticle, 3u);
    EXPECT_FALSE(i->GetInfosCumul(4, infos));
    // Two calls for articles 3 and 4: the false for 4 came from the table itself.
    EXPECT_EQ(table.appelsCumul, 2);
    bool imposee = false;
    std::vector<uint32_t> lignes{1, 2, 3};
    EXPECT_FALSE(i->DeployerArticle(5, true, imposee, lignes));  // still unbound

    // Works on a copy of the current set, so the grouping bound above is still in it when it is
    // handed back; nothing changes until LierMethodes.
    TMethodesInterfaceur m = i->Methodes();
    m.DeployerArticle = {&table, &TTableContrat::DeployerArticle};
    i->LierMethodes(m);
    lignes = {1, 2, 3};
    EXPECT_TRUE(i->DeployerArticle(5, true, imposee, lignes));
    EXPECT_TRUE(imposee);
    EXPECT_EQ(lignes, (std::vector<uint32_t>{5}));
    // A single entry, of size 0: the three old values were removed before the table was called,
    // and the earlier unbound call never reached it. The table then added 5, hence the result {5}.
    EXPECT_EQ(table.taillesRecues, (std::vector<size_t>{0}));
    EXPECT_TRUE(i->GetInfosCumul(3, infos));  // the grouping stays bound
  }
  xi->Free();
}

TEST(InterfaceurListe, LaGrilleLieGestionnairesApresNotificationsEtDelieDansLOrdreInverse) {
  TXi<TypeLigneContrat>* xi = NewObject<TXi<TypeLigneContrat>>();
  TGrilleContrat grille;
  {
    RefPtr<TInterfaceurJournalise> i = New<TInterfaceurJournalise>(xi);
    RefPtr<ISelectionManager> selection(NewObject<TSelectionContrat>());
    // The draw control manager is deliberately null: its setter is still called and leaves
    // "controles nil" in the journal.
    LierInterfaceur(*i, {{&grille, &TGrilleContrat::SurModification},
                         {&grille, &TGrilleContrat::SurDestruction},
                         nullptr,
                         selection});
    EXPECT_EQ(i->journal, (std::vector<std::string>{"modification", "destruction", "controles nil", "selection"}));
    EXPECT_EQ(i->GetSelectionManager().get(), selection.get());
    // Equality covers both the target object and the member function.
    EXPECT_EQ(i->GetSurModification(), TProcModificationXi(&grille, &TGrilleContrat::SurModification));
    EXPECT_EQ(selection->_AddRef(), 3);  // ours, the interfaceur's, and this one
    // Gives back the count taken just above by _AddRef; without it the object would never drop to
    // zero.
    selection->_Release();

    // Cleared so that the next comparison sees the unbinding calls alone.
    i->journal.clear();
    DelierInterfaceur(*i);
    // The reversal is by group: managers go before notifications, but inside each group the order
    // is the same as when binding, controls before selection and modification before destruction.
    EXPECT_EQ(i->journal,
              (std::vector<std::string>{"controles nil", "selection nil", "modification vide", "destruction vide"}));
    EXPECT_FALSE(i->GetSelectionManager());
    EXPECT_FALSE(i->GetSurModification());
    EXPECT_FALSE(i->GetSurDestruction());
  }
  xi->Free();
}
