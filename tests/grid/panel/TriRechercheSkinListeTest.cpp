// A sort while the in-list search shows: the rows hidden by the search stay
// hidden with their articles, the heights saved by the search follow their
// articles, so that closing the search puts back each article's own height.
#include <gtest/gtest.h>

#include "database/indexes/Xi.h"
#include "grid/InitialisationGrid.h"
#include "grid/columns/InfoColonne.h"
#include "grid/core/InterfaceurListe.h"
#include "controls/search/NVSmartSearch.h"
#include "grid/panel/NVAscenseursListe.h"
#include "grid/panel/NVSkinListeBoutonImage.h"
#include "platform/core/Format.h"
#include "tests/grid/panel/FicheSkinListeEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_forms::Pomper;

namespace {

struct TypeLigneTriRecherche {
  NV_FIELDS(TypeLigneTriRecherche, (Valeur, int32_t))
};

// Ascending or descending by key 1's direction.
class TInterfaceurTriRecherche : public TInterfaceurListe {
  NV_CLASSE(TInterfaceurTriRecherche, TInterfaceurListe);

 public:
  explicit TInterfaceurTriRecherche(TXi<TypeLigneTriRecherche>* AXi) : TInterfaceurListe(AXi) {
    FCroissant = AXi->CreerIndex(
        [](const TypeLigneTriRecherche& a, const TypeLigneTriRecherche& b) { return a.Valeur < b.Valeur ? -1 : a.Valeur > b.Valeur; },
        false);
    FDecroissant = AXi->CreerIndex(
        [](const TypeLigneTriRecherche& a, const TypeLigneTriRecherche& b) { return a.Valeur > b.Valeur ? -1 : a.Valeur < b.Valeur; },
        false);
    SetOrdreCourant(FCroissant);
  }
  void SetSensTri(const TypeSensTri& ASens) override {
    TInterfaceurListe::SetSensTri(ASens);
    SetOrdreCourant(ASens[1] == 1 ? FCroissant : FDecroissant);
  }

 private:
  TIndexComparaison<TypeLigneTriRecherche>* FCroissant;
  TIndexComparaison<TypeLigneTriRecherche>* FDecroissant;
};

// The cell: "Valeur n" of the article.
class TColonneTriRecherche : public TAbstractInfoColonne {
 public:
  explicit TColonneTriRecherche(TXi<TypeLigneTriRecherche>* AXi) : FXi(AXi) {
    CreateTitreLargeur(u"B", u"B", u"", 120, u"", false, nullptr);
  }
  bool GetInfosCell(uint32_t numero, TListOstraDrawState& /*etat*/, TypeInfosCell& infos) override {
    const TypeLigneTriRecherche* l = FXi->ArticleSiExiste(numero);
    if (!l) return false;
    infos = TypeInfosCell::CreateStd(Format(u"Valeur %d", l->Valeur), forms::taLeftJustify, u"");
    return true;
  }

 private:
  TXi<TypeLigneTriRecherche>* FXi;
};

}  // namespace

TEST(TriRechercheSkinListe, LesHauteursSuiventLeursArticlesPendantLaRecherche) {
  // The copy walk that gives the rows' texts records through the grid's registered canvas.
  InitialiserGrid();
  essai_skin_liste::FicheSkinListe f;
  TNVSkinListe& l = *f.liste;
  auto* xi = NewObject<TXi<TypeLigneTriRecherche>>();
  std::vector<uint32_t> a;
  for (int32_t v : {11, 20, 12, 30}) a.push_back(xi->Ajouter(TypeLigneTriRecherche{v}));
  RefPtr<TInterfaceurTriRecherche> interfaceur = New<TInterfaceurTriRecherche>(xi);
  l.SetFixedCols(0);
  l.AjouterColonne(new TColonneTriRecherche(xi));
  l.SetRowCount(5);
  l.SetInterfaceur(interfaceur.get());
  l.SetAvecBouton(bRecherche, true);
  l.SetNombreTris(1);
  l.SetNomColonneTri(1, u"B");
  // Ascending: 11, 12, 20, 30; the row of 12 set taller on purpose.
  l.SetRowHeights(2, 40);
  auto articles = [&] {
    std::vector<uint32_t> v;
    for (int32_t r = 1; r <= NombreLignesInterfaceur(interfaceur.get()); ++r)
      v.push_back(NumeroALaLigneInterfaceur(interfaceur.get(), r));
    return v;
  };
  auto hauteurs = [&] {
    std::vector<int> h;
    for (int r = l.FixedRows(); r < l.RowCount(); ++r) h.push_back(l.GetRowHeights(r));
    return h;
  };
  ASSERT_EQ(articles(), (std::vector<uint32_t>{a[0], a[2], a[1], a[3]}));
  f.fiche->Show();
  Pomper();
  TNVSkinListeBoutonImage* b = l.GetBoutonInterne(bRecherche);
  essai_forms::Cliquer(b, b->Width() / 2, b->Height() / 2);
  Pomper();
  ASSERT_TRUE(l.RechercheAffichee());
  essai_forms::Taper(u"valeur 1");
  Pomper();
  EXPECT_EQ(hauteurs(), (std::vector<int>{22, 40, 0, 0}));

  // Descending while searching: 30, 20, 12, 11.
  l.AppliquerTri(l.GetCurseurTri(1), l.Liste()->NumeroParNom(u"B"), -1);
  Pomper();
  ASSERT_EQ(articles(), (std::vector<uint32_t>{a[3], a[1], a[2], a[0]}));
  EXPECT_TRUE(l.RechercheAffichee());
  EXPECT_EQ(hauteurs(), (std::vector<int>{0, 0, 40, 22}));
  EXPECT_EQ(l.HauteursAvantRecherche()[2].Numero, a[2]);
  EXPECT_EQ(l.HauteursAvantRecherche()[2].Height, 40);
  EXPECT_FALSE(l.EnMiseAJour());
  // Typing on searches the rows in their new order.
  l.EditRecherche()->SetFocus();
  essai_forms::Taper(u"2");
  Pomper();
  EXPECT_EQ(hauteurs(), (std::vector<int>{0, 0, 40, 0}));

  l.FermerRecherche(true);
  EXPECT_EQ(hauteurs(), (std::vector<int>{22, 22, 40, 22}));
  l.SetInterfaceur(nullptr);
  interfaceur = nullptr;
  xi->Free();
  FinaliserGrid();
}
