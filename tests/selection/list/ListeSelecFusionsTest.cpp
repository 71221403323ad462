// The geometry of merged cells in a selection list: the zone of grid columns
// a merged cell covers (the whole row, or the run of consecutive listed
// columns holding it), its width, and rows merged down whose first row grows
// only by what the span's own heights do not already give the text.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "grid/core/NorvaneListe.h"
#include "selection/contents/ContenuSelec.h"
#include "selection/list/ListeSelec.h"
#include "selection/vocabulary/OptionsAffichage.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/selection/FicheListeSelecEssai.h"

namespace {

class TContenuFusionsEssai : public TContenuSelec {
 public:
  TContenuFusionsEssai() : TContenuSelec(false) {}
  std::function<String(int32_t, int32_t)> texte;
  std::function<void(int32_t, int32_t, TypeOptionsAffichageCellule&)> fusions;

  bool Valider(TListeSelec*, const std::vector<int32_t>&, const std::vector<int32_t>&) override { return true; }
  bool Remplir(TListeSelec*, std::vector<int32_t>&, std::vector<int32_t>&, int32_t& ANombre, bool) override {
    ANombre = 6;
    return false;
  }
  String GetTexteCellule(TListeSelec*, int32_t AColonne, int32_t ALigne) override {
    return texte ? texte(AColonne, ALigne) : String(u"x");
  }
  bool GetOptionsAffichageCellule(TListeSelec* AListe, int32_t AColonne, int32_t ALigne,
                                  TypeOptionsAffichageCellule& AOptions) override {
    TContenuSelec::GetOptionsAffichageCellule(AListe, AColonne, ALigne, AOptions);
    if (fusions) fusions(AColonne, ALigne, AOptions);
    return true;
  }
};

struct ListeFusionsEssai : essai_selection::FicheListeSelecEssai {
  TContenuFusionsEssai contenu;
  ListeFusionsEssai() : FicheListeSelecEssai(nullptr, 460, 420) {}
  ~ListeFusionsEssai() { Detruire(); }
};

}  // namespace

TEST(ListeSelecFusions, ZonesEtLargeursDesCellulesFusionnees) {
  ListeFusionsEssai e;
  e.liste->DefinirColonnes({0, 1, 2, 3}, {-40, -50, -60, -70});
  ASSERT_TRUE(e.liste->Initialiser(&e.contenu, TypeOptionsListeSelec{}));
  e.Montrer();
  auto grille = [&](int32_t AColonne) { return e.liste->ColonneContenuVersColonneListe(AColonne); };
  struct Cas {
    const char* nom;
    bool ligneEntiere;
    std::vector<int32_t> colonnes;
    int32_t colonne;
    int32_t premiere, derniere;  // content columns
    int32_t largeur;
  };
  const std::vector<Cas> cas = {
      {"no merge", false, {}, 1, 1, 1, 50},
      {"whole row", true, {}, 2, 0, 3, 220},
      {"run holding the cell", false, {0, 1, 3}, 1, 0, 1, 90},
      {"a run of one column", false, {0, 1, 3}, 3, 3, 3, 70},
      {"a column outside the list", false, {0, 1}, 2, 2, 2, 60},
      {"columns not displayed are left out", false, {1, 2, 9}, 2, 1, 2, 110},
  };
  for (const Cas& c : cas) {
    TypeOptionsAffichageCellule options = TypeOptionsAffichageCellule::Create(e.liste->Grille(), 0, false);
    options.FusionLigneEntiere = c.ligneEntiere;
    options.ColsContenuAFusionner = c.colonnes;
    const auto zone = e.liste->GetZoneFusion(options, c.colonne);
    EXPECT_EQ(zone.first, grille(c.premiere)) << c.nom;
    EXPECT_EQ(zone.second, grille(c.derniere)) << c.nom;
    EXPECT_EQ(e.liste->GetLargeurFusion(options, c.colonne), c.largeur) << c.nom;
  }
  TypeOptionsAffichageCellule options = TypeOptionsAffichageCellule::Create(e.liste->Grille(), 0, false);
  EXPECT_EQ(e.liste->GetZoneFusion(options, 7), std::make_pair(-1, -1)) << "a column the list does not show";
}

TEST(ListeSelecFusions, LesLignesFusionneesPartagentLaHauteurDuTexte) {
  ListeFusionsEssai e;
  const String court = u"Un";
  const String moyen = u"Un texte sur deux lignes environ";
  const String long_ =
      u"Un texte bien plus long, qui passe sur de nombreuses lignes de la cellule fusionnée et dépasse "
      u"largement la hauteur des trois lignes qu'elle couvre ensemble, même avec leurs marges";
  String texteFusion = moyen;
  e.contenu.texte = [&](int32_t AColonne, int32_t ALigne) -> String {
    if (AColonne == 0 && ALigne == 0) return texteFusion;
    return ALigne == 4 && AColonne == 1 ? moyen : court;
  };
  // Column 0 of rows 0 to 2 is one cell.
  e.contenu.fusions = [](int32_t AColonne, int32_t ALigne, TypeOptionsAffichageCellule& AOptions) {
    if (AColonne == 0 && ALigne <= 2) AOptions.RowsViewAFusionner = {0, 2};
  };
  e.liste->DefinirLignesTitre({0});
  e.liste->DefinirColonnes({0, 1}, {-60, -60});
  ASSERT_TRUE(e.liste->Initialiser(&e.contenu, TypeOptionsListeSelec{cSelecAdapterHauteurLignes}));
  e.Montrer();
  const int32_t base = e.contenu.GetHauteurLigne(e.liste, 0);
  const int32_t fixes = e.Grille().FixedRows();

  // The span: three base heights, two of them beyond the first row's own.
  TypeOptionsAffichageCellule options = TypeOptionsAffichageCellule::Create(e.liste->Grille(), 0, false);
  e.contenu.GetOptionsAffichageCellule(e.liste, 0, 0, options);
  int32_t surplus = -1;
  EXPECT_EQ(e.liste->GetHauteurFusion(options, 0, surplus), 3 * base);
  EXPECT_EQ(surplus, 2 * base);
  EXPECT_EQ(e.liste->GetHauteurFusion(options, 1, surplus), 0) << "only at the first row";
  EXPECT_EQ(surplus, 0);

  // A text the span holds: the first row keeps its base height (a plain cell of two lines would grow).
  const int32_t largeur = 60 - std::max(0, options.MargeGauche) - std::max(0, options.MargeDroite);
  ASSERT_GT(e.Grille().HauteurLigneTexte(largeur, moyen), base) << "two lines at least";
  ASSERT_LT(e.Grille().HauteurLigneTexte(largeur, moyen), 3 * base);
  e.liste->AdapterHauteursLignes();
  EXPECT_EQ(e.Grille().GetRowHeights(fixes + 0), base);
  EXPECT_GT(e.Grille().GetRowHeights(fixes + 4), base) << "the plain cell of row 4 grows";

  // A text longer than the span: the first row grows by the overflow only.
  texteFusion = long_;
  const int32_t texte = e.Grille().HauteurLigneTexte(largeur, long_);
  ASSERT_GT(texte, 3 * base);
  e.liste->AdapterHauteurLigne(0, false, true);
  EXPECT_EQ(e.Grille().GetRowHeights(fixes + 0), texte - 2 * base);
  EXPECT_EQ(e.Grille().GetRowHeights(fixes + 1), base) << "covered rows keep theirs";
}
