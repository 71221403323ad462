// A list panel bound to its data table: the binding gives the table the
// grid's change and destruction handlers and its two managers, in order, and
// takes them back from a table left for another; the table's changes reach
// the panel (its in-list search runs again or closes); a table freed while
// bound leaves the panel and its grid without it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/indexes/Xi.h"
#include "grid/panel/NVAscenseursListe.h"
#include "grid/panel/NVSkinListeBoutonImage.h"
#include "tests/grid/panel/ListeGroupeeEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_forms::Pomper;
using essai_groupes::ListeGroupeeEssai;

namespace {

struct TypeLigneLiaisonEssai {
  NV_FIELDS(TypeLigneLiaisonEssai, (Valeur, int32_t))
};

// An interfaceur that journals what the grid sets on it, in order.
class TInterfaceurJournalise : public TInterfaceurListe {
  NV_CLASSE(TInterfaceurJournalise, TInterfaceurListe);

 public:
  TInterfaceurJournalise(TCustomXi* AXi, std::vector<std::string>* AJournal)
      : TInterfaceurListe(AXi), FJournal(AJournal) {}
  void SetSurModification(TProcModificationXi AProc) override {
    FJournal->push_back(AProc ? "modification" : "-modification");
    TInterfaceurListe::SetSurModification(AProc);
  }
  void SetSurDestruction(TProcDestructionTable AProc) override {
    FJournal->push_back(AProc ? "destruction" : "-destruction");
    TInterfaceurListe::SetSurDestruction(AProc);
  }
  void SetDrawControlManager(const RefPtr<IDrawControlManager>& AManager) override {
    FJournal->push_back(AManager ? "controles" : "-controles");
    TInterfaceurListe::SetDrawControlManager(AManager);
  }
  void SetSelectionManager(const RefPtr<ISelectionManager>& AManager) override {
    FJournal->push_back(AManager ? "selection" : "-selection");
    TInterfaceurListe::SetSelectionManager(AManager);
  }

 private:
  std::vector<std::string>* FJournal;
};

// A flat list of names over the tree table, with the search button.
struct ListeLiee : ListeGroupeeEssai {
  essai_groupes::TColonneTexteEssai* nom = nullptr;
  std::vector<uint32_t> articles;
  ListeLiee() {
    niveauMax = 1;
    nom = Colonne(u"Nom", u"Nom", 160);
    for (const char16_t* n : {u"Dupont", u"Martin", u"Durand", u"Moreau"}) articles.push_back(Ajouter(n));
    Lier();
    liste->SetAvecBouton(bRecherche, true);
  }
  uint32_t Ajouter(const char16_t* n) {
    const uint32_t a = Noeud(0, n);
    nom->textes[a] = n;
    return a;
  }
  // The search opened by its button, a word typed in it.
  void Chercher(const char16_t* mot) {
    TNVSkinListeBoutonImage* b = liste->GetBoutonInterne(bRecherche);
    essai_forms::Cliquer(b, b->Width() / 2, b->Height() / 2);
    Pomper();
    ASSERT_TRUE(liste->RechercheAffichee());
    essai_forms::Taper(mot);
    Pomper();
  }
};

}  // namespace

TEST(LiaisonTableSkinListe, LierPuisRelierDansLOrdre) {
  ListeGroupeeEssai e;
  std::vector<std::string> journal1, journal2;
  auto* xi = NewObject<TXi<TypeLigneLiaisonEssai>>();
  RefPtr<TInterfaceurJournalise> premier = New<TInterfaceurJournalise>(xi, &journal1);
  RefPtr<TInterfaceurJournalise> second = New<TInterfaceurJournalise>(xi, &journal2);
  e.liste->SetInterfaceur(premier.get());
  EXPECT_EQ(journal1, (std::vector<std::string>{"modification", "destruction", "controles", "selection"}));
  EXPECT_TRUE(premier->GetSurModification());
  EXPECT_TRUE(premier->GetSurDestruction());
  EXPECT_NE(premier->GetDrawControlManager(), nullptr);
  EXPECT_NE(premier->GetSelectionManager(), nullptr);
  // Another table: the first is unbound (managers, then handlers) before the second is bound.
  journal1.clear();
  e.liste->SetInterfaceur(second.get());
  EXPECT_EQ(journal1, (std::vector<std::string>{"-controles", "-selection", "-modification", "-destruction"}));
  EXPECT_EQ(journal2, (std::vector<std::string>{"modification", "destruction", "controles", "selection"}));
  EXPECT_FALSE(premier->GetSurModification());
  EXPECT_EQ(premier->GetSelectionManager(), nullptr);
  EXPECT_EQ(e.liste->GetInterfaceur(), second.get());
  EXPECT_EQ(e.liste->Liste()->Interfaceur(), second.get());
  journal2.clear();
  e.liste->SetInterfaceur(nullptr);
  EXPECT_EQ(journal2, (std::vector<std::string>{"-controles", "-selection", "-modification", "-destruction"}));
  EXPECT_EQ(e.liste->GetInterfaceur(), nullptr);
  xi->Free();
}

TEST(LiaisonTableSkinListe, LesChangementsDeLaTableAtteignentLaRecherche) {
  ListeLiee e;
  e.fiche->Show();
  Pomper();
  IInterfaceurListe* interfaceur = e.arbre->Interfaceur();
  ASSERT_EQ(e.liste->GetInterfaceur(), interfaceur);
  EXPECT_TRUE(interfaceur->GetSurModification());
  EXPECT_TRUE(interfaceur->GetSurDestruction());
  EXPECT_NE(interfaceur->GetDrawControlManager(), nullptr);

  // A replaced article: the search runs again over the rows and stays open with its word.
  e.Chercher(u"du");
  const int lignes = e.liste->RowCount();
  auto hauteurs = [&e, lignes] {
    std::vector<int> h;
    for (int r = e.liste->FixedRows(); r < lignes; ++r) h.push_back(e.liste->GetRowHeights(r));
    return h;
  };
  ASSERT_EQ(hauteurs()[1], 0);  // "Martin" hidden by the search
  e.nom->textes[e.articles[1]] = u"Dubois";
  TypeTreeNode n;
  ASSERT_TRUE(e.arbre->LireNoeud(e.articles[1], n));
  n.Caption = u"Dubois";
  e.arbre->ModifierNoeud(e.articles[1], n);
  Pomper();
  EXPECT_TRUE(e.liste->RechercheAffichee());
  EXPECT_GT(hauteurs()[1], 0);
  // An added article closes it: every row shows again.
  e.Ajouter(u"Petit");
  Pomper();
  EXPECT_FALSE(e.liste->RechercheAffichee());
  for (int h : hauteurs()) EXPECT_GT(h, 0);
}

TEST(LiaisonTableSkinListe, UneTableLibereeQuitteLePanneau) {
  ListeLiee e;
  e.fiche->Show();
  Pomper();
  // A second table bound in place of the first, then freed while bound.
  TTableAffTreeList* autre = NewObject<TTableAffTreeList>();
  autre->AjouterNoeud(0, pnDernierFils, DefaultTreeNode(u"Seul", nullptr));
  e.liste->SetInterfaceur(autre->Interfaceur());
  ASSERT_EQ(e.liste->Liste()->Interfaceur(), autre->Interfaceur());
  // The first table no longer reaches the panel.
  EXPECT_FALSE(e.arbre->Interfaceur()->GetSurModification());
  EXPECT_EQ(e.arbre->Interfaceur()->GetSelectionManager(), nullptr);
  autre->Free();
  EXPECT_EQ(e.liste->GetInterfaceur(), nullptr);
  EXPECT_EQ(e.liste->Liste()->Interfaceur(), nullptr);
  // The panel goes on without a table: painted without reaching the freed one.
  e.liste->Invalidate();
  e.liste->Repaint();
  Pomper();
  // The first table bound again works as before.
  e.liste->SetInterfaceur(e.arbre->Interfaceur());
  EXPECT_TRUE(e.arbre->Interfaceur()->GetSurModification());
  EXPECT_EQ(NombreLignesInterfaceur(e.liste->GetInterfaceur()), 4);
}
