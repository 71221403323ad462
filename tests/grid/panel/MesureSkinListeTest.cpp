// Measuring a column of a list panel and collecting its cells: the owner's
// refusal kept as it is, the sample cell's width, an empty column, the kind
// that occurs most often, the copy of one level's rows from the collected
// levels, and the collection forgotten by a sort.
#include <gtest/gtest.h>

#include "platform/core/Format.h"
#include "tests/grid/panel/ListeGroupeeEssai.h"

using essai_groupes::ListeGroupeeEssai;

namespace {

using TColonneInfosEssai = essai_groupes::TColonneTexteEssai;

struct ListeMesuree : ListeGroupeeEssai {
  TColonneInfosEssai* premiere = nullptr;
  TColonneInfosEssai* seconde = nullptr;
  std::vector<uint32_t> articles;
  explicit ListeMesuree(int lignes) {
    niveauMax = 1;
    premiere = new TColonneInfosEssai(u"Premiere", u"Premiere", 80);
    seconde = new TColonneInfosEssai(u"Seconde", u"Seconde", 80);
    liste->AjouterColonne(premiere);
    liste->AjouterColonne(seconde);
    for (int i = 0; i < lignes; ++i) articles.push_back(Noeud(0, Format(u"L%d", {i + 1})));
    Lier();
  }
};

struct RefusLargeur {
  int32_t largeur = 0;
  void Calculer(TObject*, int32_t, int32_t& l, bool& accepte) {
    l = largeur;
    accepte = false;
  }
};

}  // namespace

TEST(MesureSkinListe, UnRefusDuProprietaireRendSaLargeurTelleQuelle) {
  ListeMesuree e(3);
  TNorvaneListe& g = *e.liste->Liste();
  const int avant = g.GetColWidths(1);
  RefusLargeur refus{5000};
  e.liste->OnCalcColWidth = TOnCalcColWidth(&refus, &RefusLargeur::Calculer);
  EXPECT_EQ(g.LargeurOptimaleColonne(1, true), 5000);
  EXPECT_EQ(g.GetColWidths(1), avant);
  refus.largeur = 1;
  EXPECT_EQ(g.LargeurOptimaleColonne(1, false), 1);
  EXPECT_EQ(g.LargeurOptimaleColonne(7, true), 0);
}

TEST(MesureSkinListe, CelluleTypeEtColonneVide) {
  ListeMesuree e(3);
  TNorvaneListe& g = *e.liste->Liste();
  // A sample cell: its text's width, plus the margins, without measuring any row.
  e.premiere->ChaineTypeCol = TypeInfosCell::CreateStd(u"MMMMMMMMMMMM", forms::taLeftJustify, u"");
  for (uint32_t a : e.articles)
    e.premiere->cellules[a] = TypeInfosCell::CreateStd(u"un texte bien plus long que l'échantillon des cellules",
                                                       forms::taLeftJustify, u"");
  int32_t echantillon = 0;
  ASSERT_TRUE(e.premiere->LargeurChaineTypeCol(echantillon));
  ASSERT_GT(echantillon, 0);
  EXPECT_EQ(g.LargeurOptimaleColonne(0, false), echantillon + 2 * g.Echelle(4));
  EXPECT_EQ(g.LargeurOptimaleColonne(0, true), echantillon + 2 * g.Echelle(4));
  EXPECT_EQ(g.GetColWidths(0), echantillon + 2 * g.Echelle(4));

  // Every cell empty, the title too: nothing is applied.
  e.seconde->TitreCourt.clear();
  e.seconde->TitreLong.clear();
  for (uint32_t a : e.articles) e.seconde->cellules[a] = TypeInfosCell::CreateStd(u"", forms::taLeftJustify, u"");
  const int avant = g.GetColWidths(1);
  EXPECT_EQ(g.LargeurOptimaleColonne(1, true), 0);
  EXPECT_EQ(g.GetColWidths(1), avant);
  EXPECT_EQ(g.LargeurOptimaleColonne(1, false), g.DefaultRowHeight());

  // Measured row by row: the longest text, plus the margins.
  e.seconde->cellules[e.articles[1]] = TypeInfosCell::CreateStd(u"Une valeur", forms::taLeftJustify, u"");
  const int mesuree = g.LargeurOptimaleColonne(1, false);
  EXPECT_GT(mesuree, g.GetCanvasCourant()->TextWidth(u"Une valeur"));
  EXPECT_LT(mesuree, g.GetCanvasCourant()->TextWidth(u"Une valeur") + 6 * g.Echelle(4));
}

TEST(MesureSkinListe, GenreDominantEtNiveauxCollectes) {
  ListeMesuree e(4);
  TNorvaneListe& g = *e.liste->Liste();
  // Two texts and two numbers: the text comes first.
  e.premiere->cellules[e.articles[0]] = TypeInfosCell::CreateStd(u"a", forms::taLeftJustify, u"");
  e.premiere->cellules[e.articles[1]] = TypeInfosCell::CreateNombre(2, 0);
  e.premiere->cellules[e.articles[2]] = TypeInfosCell::CreateStd(u"b", forms::taLeftJustify, u"");
  e.premiere->cellules[e.articles[3]] = TypeInfosCell::CreateNombre(4, 0);
  g.CollecterInfosColonne(0, iceDefault);
  ASSERT_EQ(g.InfosCellColonne().size(), static_cast<size_t>(g.RowCount()));
  EXPECT_FALSE(g.InfosCellColonne()[0].Initialized());
  EXPECT_EQ(g.InfosCellColonne()[2].DrawCell(), dwNombre);
  EXPECT_EQ(g.GenreDominant(), dwTexte);

  // Empty texts do not count: one check among them wins.
  for (uint32_t a : e.articles) e.seconde->cellules[a] = TypeInfosCell::CreateStd(u"", forms::taLeftJustify, u"");
  e.seconde->cellules[e.articles[2]] = TypeInfosCell::CreateCoche(csCocheVerteAvecCadre, false);
  g.CollecterInfosColonne(1, iceDefault);
  EXPECT_EQ(g.GenreDominant(), dwCoche);
  g.CollecterInfosColonne(-1, iceDefault);
  EXPECT_EQ(g.GenreDominant(), dwCoche);

  // A sort forgets the collection.
  e.liste->SetNombreTris(1);
  e.liste->AppliquerTri(e.liste->GetCurseurTri(1), e.premiere->Numero, 1);
  EXPECT_TRUE(g.InfosCellColonne().empty());
  EXPECT_EQ(g.GenreDominant(), dwDefault);
}

TEST(MesureSkinListe, CopieDesLignesDUnNiveau) {
  ListeGroupeeEssai e;
  e.DeuxGroupesEnDeuxNiveaux();
  TNorvaneListe& g = *e.liste->Liste();
  g.CollecterInfosColonne(0, iceCsv);
  EXPECT_EQ(e.liste->NiveauxExport(), (std::vector<int32_t>{1, 2}));
  int32_t mini = 0, maxi = 0;
  EXPECT_TRUE(e.liste->BornesNiveauxExport(mini, maxi));
  EXPECT_EQ(mini, 1);
  EXPECT_EQ(maxi, 2);
  EXPECT_EQ(g.ExporterCSV(u'\t', 2, false, false), (std::vector<String>{u"Nom", u"A1", u"B1"}));
  EXPECT_EQ(g.ExporterCSV(u'\t', 1, false, false), (std::vector<String>{u"Nom", u"A", u"B"}));
}
