// The statistics source over a list panel's grid: the cells gathered once
// for a displayed column, the displayed columns and sort keys, the names of
// cells and of grouping levels, the marking of columns, and the frames of
// the cells shown.
#include <gtest/gtest.h>

#include "grid/panel/NVSkinListeColonnesStatistiques.h"
#include "platform/core/Format.h"
#include "platform/forms/graphics/Bitmap.h"
#include "tests/grid/panel/ListeGroupeeEssai.h"

using essai_groupes::ListeGroupeeEssai;

namespace {

// Two-column list shared by the tests below. The constructor adds both columns, then the rows,
// then calls Lier, and only then builds the statistics source over the list's grid. Only Nombres
// receives cell values; Textes is left without any. The column pointers are kept so tests can
// change cells and read flags, and this struct doesn't delete them.
struct ListeStatistiques : ListeGroupeeEssai {
  essai_groupes::TColonneTexteEssai* nombres = nullptr;
  essai_groupes::TColonneTexteEssai* textes = nullptr;
  std::vector<uint32_t> articles;
  RefPtr<TGenStatsObjectListe> source;
  explicit ListeStatistiques(int lignes) {
    niveauMax = 1;
    nombres = new essai_groupes::TColonneTexteEssai(u"Nombres", u"Nombres", 80);
    textes = new essai_groupes::TColonneTexteEssai(u"Textes", u"Textes", 80);
    liste->AjouterColonne(nombres);
    liste->AjouterColonne(textes);
    for (int i = 0; i < lignes; ++i) {
      // The identifier returned by Noeud is the key of the row's cell, so it is kept in articles
      // for later changes. Labels and values count from 1: i = 0 gives L1 with the number 1.
      articles.push_back(Noeud(0, Format(u"L%d", {i + 1})));
      nombres->cellules[articles.back()] = TypeInfosCell::CreateNombre(i + 1, 0);
    }
    Lier();
    source = New<TGenStatsObjectListe>(liste->Liste());
  }
};

}  // namespace

TEST(StatistiquesSkinListe, ColonneRassembleeUneFois) {
  ListeStatistiques e(3);
  ASSERT_TRUE(e.nombres->StatInfosCell());
  EXPECT_TRUE(e.source->ChargerColonne(e.nombres));
  // One gathered entry per row, indexed from 0, so [2] below is the third row.
  ASSERT_EQ(e.nombres->StatInfosCell()->size(), 3u);
  EXPECT_EQ((*e.nombres->StatInfosCell())[2].DrawCell(), dwNombre);
  EXPECT_EQ(e.nombres->FStatTypeCell, dwNombre);
  // Already gathered: a change of the data is not seen.
  e.nombres->cellules[e.articles[0]] = TypeInfosCell::CreateStd(u"x", forms::taLeftJustify, u"");
  EXPECT_TRUE(e.source->ChargerColonne(e.nombres));
  // Row 0 now supplies a text cell, so still finding dwNombre shows that the second call kept the
  // first gathering.
  EXPECT_EQ((*e.nombres->StatInfosCell())[0].DrawCell(), dwNombre);
  // A hidden column answers false and gathers nothing.
  e.liste->Liste()->SetColonneVisibleParNom(u"Textes", false);
  EXPECT_FALSE(e.source->ChargerColonne(e.textes));
  // The vector exists even for a column not gathered: it is empty, not null.
  EXPECT_TRUE(e.textes->StatInfosCell()->empty());
  EXPECT_FALSE(e.source->ChargerColonne(nullptr));
}

TEST(StatistiquesSkinListe, ColonnesEtTris) {
  ListeStatistiques e(2);
  std::vector<TAbstractInfoColonneBase*> colonnes;
  // Starting from "?" shows that GetColonnes itself empties both names when no sort is set.
  String tri1 = u"?", tri2 = u"?";
  e.source->GetColonnes(colonnes, tri1, tri2);
  EXPECT_EQ(colonnes, (std::vector<TAbstractInfoColonneBase*>{e.nombres, e.textes}));
  EXPECT_TRUE(tri1.empty());
  EXPECT_TRUE(tri2.empty());
  e.liste->SetNombreTris(2);
  // The sort order is the reverse of the column order, so tri1 and tri2 must follow the sort rank
  // and not the column position.
  e.liste->SetNomColonneTri(1, u"Textes");
  e.liste->SetNomColonneTri(2, u"Nombres");
  e.source->GetColonnes(colonnes, tri1, tri2);
  EXPECT_EQ(tri1, u"Textes");
  EXPECT_EQ(tri2, u"Nombres");
  EXPECT_EQ(e.source->GetColonne(1), e.textes);
  // Columns are indexed from 0: with two columns, 2 is one past the end and gives null.
  EXPECT_EQ(e.source->GetColonne(2), nullptr);
}

TEST(StatistiquesSkinListe, NomsDeCellules) {
  ListeStatistiques e(2);
  struct Cas {
    int x, y;
    const char16_t* nom;
  };
  ASSERT_EQ(e.liste->Liste()->FixedRows(), 1);
  // The letters have no zero digit: 0 to 25 take one letter, the next 676 take two, so 26 is AA,
  // 701 is ZZ and 702 starts at AAA. Most of these x values lie beyond the list's two columns, so
  // the name comes from the coordinates alone.
  for (const Cas& c : {Cas{1, 1, u"B1"}, Cas{0, 3, u"A3"}, Cas{25, 1, u"Z1"}, Cas{26, 2, u"AA2"}, Cas{27, 1, u"AB1"},
                       Cas{51, 1, u"AZ1"}, Cas{52, 1, u"BA1"}, Cas{701, 1, u"ZZ1"}, Cas{702, 1, u"AAA1"}}) {
    EXPECT_EQ(e.source->NomCellule(forms::TPoint{c.x, c.y}), c.nom) << c.x << "," << c.y;
  }
}

TEST(StatistiquesSkinListe, NomsDesNiveaux) {
  ListeStatistiques e(2);
  std::vector<String> noms;
  e.source->GetNomsNiveaux(noms);
  ASSERT_EQ(noms.size(), 9u);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(noms[static_cast<size_t>(i)], Format(u"Niveau %d", {i + 1}));
  // Three levels: their buttons' hints name them; the no-grouping button changes nothing.
  e.liste->SetNombreNiveaux(3);
  e.liste->SetAvecBoutonSansCumul(true);
  e.source->GetNomsNiveaux(noms);
  // The same vector is passed again and still holds nine names, so the call replaces its content
  // instead of appending.
  ASSERT_EQ(noms.size(), 9u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(noms[static_cast<size_t>(i)], HintNiveau(i + 1));
  for (int i = 3; i < 9; ++i) EXPECT_EQ(noms[static_cast<size_t>(i)], Format(u"Niveau %d", {i + 1}));
}

TEST(StatistiquesSkinListe, MarquerColonnes) {
  ListeStatistiques e(2);
  // Highlighted beforehand so that the call with two nulls has a mark to remove.
  e.nombres->SetHighlighted(true);
  e.source->MarquerColonnes(nullptr, nullptr);
  EXPECT_FALSE(e.nombres->Highlighted());
  EXPECT_FALSE(e.textes->Highlighted());
  EXPECT_FALSE(e.textes->Selected);
  // The first argument becomes the selected column and the second the highlighted one; neither
  // receives the other's mark.
  e.source->MarquerColonnes(e.textes, e.nombres);
  EXPECT_TRUE(e.nombres->Highlighted());
  EXPECT_FALSE(e.textes->Highlighted());
  EXPECT_TRUE(e.textes->Selected);
  EXPECT_FALSE(e.nombres->Selected);
}

TEST(StatistiquesSkinListe, CadrerCellule) {
  forms::TBitmap b(80, 60);
  b.Canvas().Brush().Color = forms::clBlack;
  // A black ground makes each pixel left undrawn recognisable.
  b.Canvas().FillRect(forms::TRect{0, 0, 80, 60});
  const forms::TColor rouge = 0x0000FF;
  TGenStatsObjectListe::CadrerCellule(b.Canvas(), forms::TRect{30, 30, 50, 40}, rouge);
  struct Cas {
    int x, y;
    forms::TColor couleur;
  };
  // Across the cell's left edge at mid-height: white ring inside, two rings of the frame colour, white outside.
  for (const Cas& c : {Cas{30, 35, forms::clBlack}, Cas{29, 35, forms::clWhite}, Cas{28, 35, rouge}, Cas{27, 35, rouge},
                       Cas{26, 35, forms::clWhite}, Cas{25, 35, forms::clBlack},
                       // The row band from the left edge, the column band from the top.
                       Cas{5, 29, rouge}, Cas{5, 28, forms::clWhite}, Cas{5, 40, rouge}, Cas{5, 41, forms::clWhite},
                       Cas{5, 35, forms::clBlack}, Cas{29, 5, rouge}, Cas{28, 5, forms::clWhite}, Cas{50, 5, rouge},
                       Cas{51, 5, forms::clWhite}, Cas{40, 5, forms::clBlack}, Cas{60, 35, forms::clBlack}}) {
    EXPECT_EQ(b.Canvas().Pixel(c.x, c.y), c.couleur) << c.x << "," << c.y;
  }
}

TEST(StatistiquesSkinListe, MontrerCellulesAmeneLaPremiere) {
  ListeStatistiques e(40);
  e.fiche->Show();
  TNorvaneListe& g = *e.liste->Liste();
  ASSERT_EQ(g.TopRow(), 1);
  // A selection made first gives the final count something to lose if showing cells disturbed it.
  g.SelectionnerLigne(2);
  const auto avant = g.EnsembleSelection().Count();
  e.source->MontrerCellules({});
  EXPECT_EQ(g.TopRow(), 1);
  // Row 35 comes first in the list although row 2 is higher in the grid, so the scrolling must
  // follow list order. The top row moves down, but not past row 35, which would hide it.
  e.source->MontrerCellules({forms::TPoint{1, 35}, forms::TPoint{0, 2}});
  EXPECT_GT(g.TopRow(), 1);
  EXPECT_LE(g.TopRow(), 35);
  EXPECT_EQ(g.EnsembleSelection().Count(), avant);
}
