// Left and Right in row mode over a real tree display table bound to a
// shown list panel, the table answering the grouping of its own nodes: Left
// on a child row moves to its parent, on an expanded parent collapses it;
// Right on a collapsed parent expands it, on an expanded one moves to its
// first child; on a leaf Right stays. Synthetic keys on the grid's window.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

#include "grid/columns/InfoColonne.h"
#include "grid/InitialisationGrid.h"
#include "grid/panel/NVSkinListe.h"
#include "grid/tables/TableAffTreeList.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/grid/panel/FicheSkinListeEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

namespace {

// The captions of the nodes as the column's texts.
class TColonneNoeudsEssai : public TAbstractInfoColonne {
 public:
  explicit TColonneNoeudsEssai(TTableAffTreeList* arbre) : FArbre(arbre) {
    CreateTitreLargeur(u"Noeud", u"Noeud", u"", 160, u"", false, nullptr);
  }
  bool GetInfosCell(uint32_t numero, TListOstraDrawState&, TypeInfosCell& infos) override {
    TypeTreeNode n;
    if (!FArbre->LireNoeud(numero, n)) return false;
    infos = TypeInfosCell::CreateStd(n.Caption, forms::taLeftJustify, u"");
    return true;
  }

 private:
  TTableAffTreeList* FArbre;
};

// Racine (expanded) > Branche (collapsed) > Feuille; Racine > Soeur; Autre.
struct FicheFlechesArbre : essai_skin_liste::FicheSkinListe {
  TTableAffTreeList* arbre = NewObject<TTableAffTreeList>();
  uint32_t racine = 0, branche = 0, feuille = 0, soeur = 0, autre = 0;
  FicheFlechesArbre() {
    liste->SetFixedCols(0);
    liste->AjouterColonne(new TColonneNoeudsEssai(arbre));
    racine = Noeud(0, u"Racine");
    branche = Noeud(racine, u"Branche");
    feuille = Noeud(branche, u"Feuille");
    soeur = Noeud(racine, u"Soeur");
    autre = Noeud(0, u"Autre");
    arbre->Deployer(racine, false);
    arbre->Replier(branche, false);
    liste->SetInterfaceur(arbre->Interfaceur());
    liste->Liste()->InitialiserLignes(arbre->NombreLignes(), 0, 0);
    liste->Liste()->SetLeftCol(0);
    fiche->Show();
    essai_forms::Pomper();
    liste->Liste()->SetFocus();
    essai_forms::Pomper();
  }
  ~FicheFlechesArbre() {
    if (forms::Application()->MainForm() == fiche) forms::Application()->SetMainForm(nullptr);
    delete fiche;
    fiche = nullptr;
    arbre->Free();
  }
  uint32_t Noeud(uint32_t pere, StringView caption) {
    return arbre->AjouterNoeud(pere, pnDernierFils, DefaultTreeNode(String(caption), nullptr));
  }
  TNorvaneListe* Grille() { return liste->Liste(); }
  // The grid row of a node (0 when it is not shown).
  int Ligne(uint32_t numero) {
    for (int32_t i = 1; i <= arbre->NombreLignes(); ++i)
      if (arbre->NumeroALaLigne(i) == numero) return i + Grille()->FixedRows() - 1;
    return 0;
  }
  uint32_t Courant() {
    const int32_t rang = Grille()->Current().Y - Grille()->FixedRows() + 1;
    return rang >= 1 && rang <= arbre->NombreLignes() ? arbre->NumeroALaLigne(rang) : 0;
  }
  void Aller(uint32_t numero) {
    Grille()->MoveCurrent(0, Ligne(numero), true);
    essai_forms::Pomper();
  }
  void Touche(int qt) {
    QTest::keyClick(forms::qt::WindowOf(Grille()), static_cast<Qt::Key>(qt));
    essai_forms::Pomper();
  }
  bool Deploye(uint32_t numero) {
    TypeTreeNode n;
    return arbre->LireNoeud(numero, n) && n.EstDeploye;
  }
};

}  // namespace

TEST(FlechesArbreListe, GaucheVaAuParentEtDroiteAuPremierFils) {
  InitialiserGrid();
  {
    FicheFlechesArbre f;
    ASSERT_GT(f.Ligne(f.soeur), 0);
    ASSERT_EQ(f.Ligne(f.feuille), 0);

    // Left on a child row: its parent.
    f.Aller(f.soeur);
    f.Touche(Qt::Key_Left);
    EXPECT_EQ(f.Courant(), f.racine);

    // Right on an expanded parent: its first child.
    f.Touche(Qt::Key_Right);
    EXPECT_EQ(f.Courant(), f.branche);

    // Right on a collapsed parent: it expands, the cursor stays, the child shows.
    f.Touche(Qt::Key_Right);
    EXPECT_TRUE(f.Deploye(f.branche));
    EXPECT_EQ(f.Courant(), f.branche);
    ASSERT_GT(f.Ligne(f.feuille), 0);
    EXPECT_EQ(f.Grille()->RowCount(), f.Grille()->FixedRows() + f.arbre->NombreLignes());

    // Right again: down to the first child, a leaf; Right on the leaf stays there.
    f.Touche(Qt::Key_Right);
    EXPECT_EQ(f.Courant(), f.feuille);
    f.Touche(Qt::Key_Right);
    EXPECT_EQ(f.Courant(), f.feuille);

    // Left from the leaf: its parent; Left on the expanded parent collapses it and stays.
    f.Touche(Qt::Key_Left);
    EXPECT_EQ(f.Courant(), f.branche);
    f.Touche(Qt::Key_Left);
    EXPECT_FALSE(f.Deploye(f.branche));
    EXPECT_EQ(f.Courant(), f.branche);
    EXPECT_EQ(f.Ligne(f.feuille), 0);
    EXPECT_EQ(f.Grille()->RowCount(), f.Grille()->FixedRows() + f.arbre->NombreLignes());

    // Left on a collapsed child: its parent. Left on a top-level collapsed node: it stays.
    f.Touche(Qt::Key_Left);
    EXPECT_EQ(f.Courant(), f.racine);
    f.Aller(f.autre);
    f.Touche(Qt::Key_Left);
    EXPECT_EQ(f.Courant(), f.autre);
  }
  FinaliserGrid();
}
