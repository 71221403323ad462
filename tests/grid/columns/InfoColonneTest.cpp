// The column objects: their construction (titles, widths, defaults), the
// default width at the grid's resolution (a 96-PPI width, a count of "0",
// a sample text with the short title, the margins), the count of "0" set
// later, the tables' lookups by number and by name, and a column made
// fixed on a grid.
#include <gtest/gtest.h>

#include <memory>

#include "tests/grid/ColonnesEssai.h"

using essai_grille::GrilleAColonnes;

namespace {

// The width of a text in the grid's cell font, bold or not, without margins.
int LargeurTexteGrille(TNorvaneListe& grille, StringView texte, bool gras) {
  grille.AppliquerPolice();
  forms::TCanvas* canvas = grille.GetCanvasCourant();
  if (gras) canvas->Font().SetStyle(forms::TFontStyles{forms::fsBold});
  const int largeur = canvas->TextWidth(texte);
  grille.AppliquerPolice();
  return largeur;
}

}  // namespace

TEST(InfoColonne, ConstructionEtValeursParDefaut) {
  std::unique_ptr<TInfoColonne> courte(TInfoColonne::CreateTitreLargeur(u"A", u"Court", u"", 50, u"aide", true));
  EXPECT_EQ(courte->TitreLong, u"Court");
  EXPECT_EQ(courte->TitreCourt, u"Court");
  EXPECT_EQ(courte->Largeur, 50);
  EXPECT_EQ(courte->LargeurDefautDPI96(), 50);
  EXPECT_EQ(courte->HintCelluleTitre(), u"aide");
  EXPECT_TRUE(courte->ToujoursVisible);
  EXPECT_TRUE(courte->Autorisee);
  EXPECT_TRUE(courte->GetEditable());
  EXPECT_EQ(courte->NombreMinChar, 3);
  EXPECT_EQ(courte->NombreMaxChar, 100);
  EXPECT_EQ(courte->Borders(), (TColonneBorders{cbLeft, cbRight}));
  EXPECT_TRUE(courte->DrawLines());
  EXPECT_TRUE(courte->DrawTitleLine());
  EXPECT_EQ(courte->TitrePicTxtPosition(), ptpRightPicCenterTxt);
  ASSERT_NE(courte->StatInfosCell(), nullptr);
  EXPECT_TRUE(courte->StatInfosCell()->empty());

  std::unique_ptr<TInfoColonne> longue(TInfoColonne::CreateTitreChaine(u"B", u"", u"Long", u"0000", u"", false));
  EXPECT_EQ(longue->TitreCourt, u"Long");
  EXPECT_EQ(longue->TitreLong, u"Long");
  EXPECT_EQ(longue->Largeur, 0);
  EXPECT_EQ(longue->ChaineLargeurInitialeUC, u"0000");

  std::unique_ptr<TInfoColonne> nom(TInfoColonne::CreateNom(u"C", 70, u""));
  EXPECT_TRUE(nom->TitreCourt.empty());
  EXPECT_TRUE(nom->TitreLong.empty());
  EXPECT_EQ(nom->Largeur, 70);

  // A list breaker loses its title underline; without a grid there is no default width.
  nom->SetIsListBreaker(true);
  EXPECT_TRUE(nom->IsListBreaker());
  EXPECT_FALSE(nom->DrawTitleLine());
  EXPECT_EQ(nom->GetLargeurDefaultAuDPI(), 0);
  bool refresh = true;
  nom->DessinerCelluleOverlay(0, 0, forms::TRect{}, nullptr, false, refresh);
  EXPECT_FALSE(refresh);
  TypeInfosCell infos;
  TListOstraDrawState etat{};
  EXPECT_FALSE(nom->GetInfosCell(1, etat, infos));
  EXPECT_EQ(nom->GetActionEdition(1, 0), aeDblClick);
  nom->LibererStatInfosCell();
  EXPECT_EQ(nom->StatInfosCell(), nullptr);
}

TEST(InfoColonne, LargeurParDefautALaResolutionDeLaGrille) {
  GrilleAColonnes g;
  g.grille->ChangeScale(144, 96, true);
  ASSERT_EQ(g.grille->CurrentPPI(), 144);
  // A 96-PPI width of 100 gives 150.
  TInfoColonne* largeur = g.Ajouter(u"L", 100);
  EXPECT_EQ(largeur->Largeur, 150);
  EXPECT_EQ(g.grille->GetColWidths(0), 150);
  // Measured texts get 6 pixels on each side at 144 PPI.
  TInfoColonne* chiffres = TInfoColonne::CreateTitreNbChr(u"N", u"N", u"", u"", 5, false);
  g.grille->AjouterColonne(chiffres);
  EXPECT_EQ(chiffres->Largeur, LargeurTexteGrille(*g.grille, u"00000", false) + 12);
  // A sample: the larger of the short title and the sample, both in bold.
  TInfoColonne* echantillon =
      TInfoColonne::CreateTitreChaine(u"E", u"Un titre assez long", u"", u"00", u"", false);
  g.grille->AjouterColonne(echantillon);
  EXPECT_EQ(echantillon->Largeur, LargeurTexteGrille(*g.grille, u"Un titre assez long", true) + 12);
  EXPECT_GT(LargeurTexteGrille(*g.grille, u"Un titre assez long", true),
            LargeurTexteGrille(*g.grille, u"Un titre assez long", false));
  // Nothing to measure: 0 (the grid keeps its least width).
  TInfoColonne* rien = TInfoColonne::CreateTitreChaine(u"R", u"", u"", u"", u"", false);
  g.grille->AjouterColonne(rien);
  EXPECT_EQ(rien->GetLargeurDefaultAuDPI(), 0);
}

TEST(InfoColonne, MargesA96PPIEtLargeurLueDesReglages) {
  GrilleAColonnes g;
  TInfoColonne* chiffres = TInfoColonne::CreateTitreNbChr(u"N", u"N", u"", u"", 3, false);
  g.grille->AjouterColonne(chiffres);
  EXPECT_EQ(chiffres->Largeur, LargeurTexteGrille(*g.grille, u"000", false) + 8);
  // A width read from saved settings is kept when the column is added.
  TInfoColonne* lue = TInfoColonne::CreateTitreLargeur(u"S", u"S", u"", 100, u"", false);
  lue->Largeur = 77;
  lue->SetLargeurLuePersistance();
  g.grille->AjouterColonne(lue);
  EXPECT_EQ(lue->Largeur, 77);
  EXPECT_EQ(g.grille->GetColWidths(1), 77);
}

TEST(InfoColonne, NombreDeCaracteresParDefaut) {
  GrilleAColonnes g;
  TInfoColonne* c = TInfoColonne::CreateTitreChaine(u"C", u"Titre", u"", u"échantillon", u"", false);
  g.grille->AjouterColonne(c);
  const int avant = c->Largeur;
  // 0 changes only the stored count.
  c->SetNombreDefaultChar(0);
  EXPECT_EQ(c->NombreDefaultChar(), 0);
  EXPECT_EQ(c->Largeur, avant);
  EXPECT_EQ(c->ChaineLargeurInitialeUC, u"échantillon");
  // 8: the width of eight "0" with the margins; the sample and the 96-PPI width are forgotten.
  c->SetNombreDefaultChar(8);
  EXPECT_EQ(c->Largeur, LargeurTexteGrille(*g.grille, u"00000000", false) + 8);
  EXPECT_TRUE(c->ChaineLargeurInitialeUC.empty());
  EXPECT_EQ(c->LargeurDefautDPI96(), 0);
  // A width read from saved settings stays.
  TInfoColonne* lue = g.Ajouter(u"L", 40);
  lue->SetLargeurLuePersistance();
  lue->SetNombreDefaultChar(8);
  EXPECT_EQ(lue->Largeur, 40);
}

TEST(InfoColonne, TablesParNumeroEtParNom) {
  GrilleAColonnes g;
  g.Ajouter(u"Nom");
  g.Ajouter(u"Prenom");
  const TTableInfoColonneOrdreCreation& creation = g.grille->ColonnesOrdreCreation();
  struct Cas {
    int numero;
    const char16_t* attendu;
  };
  for (const Cas& cas : {Cas{0, nullptr}, Cas{1, u"Nom"}, Cas{2, u"Prenom"}, Cas{3, nullptr}, Cas{-1, nullptr}}) {
    TAbstractInfoColonneBase* c = creation.GetByNumero(cas.numero);
    if (!cas.attendu)
      EXPECT_EQ(c, nullptr) << cas.numero;
    else
      EXPECT_EQ(c ? c->Nom : String(), cas.attendu) << cas.numero;
  }
  EXPECT_NE(creation.GetByNom(u"Nom"), nullptr);
  // Names compare with their case.
  EXPECT_EQ(creation.GetByNom(u"nom"), nullptr);
  EXPECT_EQ(creation.GetByNom(u"NOM"), nullptr);
  EXPECT_EQ(g.grille->ColonnesAffichees().GetByNom(u"prenom"), nullptr);
  EXPECT_EQ(creation.RangParNom(u"Prenom"), 1);
  // The display-order table looks numbers up by the columns' numbers, not by position.
  g.grille->DeplacerColonne(2, 1);
  EXPECT_EQ(g.grille->ColonnesOrdonnees().GetByNumero(2)->Nom, u"Prenom");
  EXPECT_EQ(g.grille->ColonnesOrdonnees()[0]->Nom, u"Prenom");
  EXPECT_EQ(g.grille->ColonnesOrdonnees().GetByNumero(0), nullptr);
}

TEST(InfoColonne, ColonneFixeeSurUneGrille) {
  GrilleAColonnes g;
  g.Ajouter(u"A");
  TInfoColonne* b = g.Ajouter(u"B", 60, true);
  g.Ajouter(u"C");
  ASSERT_TRUE(b->ToujoursVisible);
  b->SetFixed(true);
  EXPECT_TRUE(b->Fixed());
  EXPECT_FALSE(b->ToujoursVisible);
  EXPECT_FALSE(b->Autorisee);
  EXPECT_FALSE(g.grille->EstColonneVisible(b->Numero));
  EXPECT_EQ(g.Affichees(), "AC");
  EXPECT_EQ(g.grille->ColCount(), 2);
  // No longer authorised: it cannot be shown again.
  g.grille->SetColonneVisible(b->Numero, true);
  EXPECT_EQ(g.Affichees(), "AC");
  // Without a grid only the flags change.
  std::unique_ptr<TInfoColonne> seule(TInfoColonne::CreateTitreLargeur(u"S", u"S", u"", 10, u"", true));
  seule->SetFixed(true);
  EXPECT_FALSE(seule->ToujoursVisible);
  EXPECT_FALSE(seule->Autorisee);
}

TEST(InfoColonne, CelluleTypeMesureeCommeElleSAffiche) {
  // The typical cell gives the default width and the bound of a user-set width by its display
  // text in its own font style: a number's text is not its raw text, and a bold cell is wider.
  TypeInfosCell gras = TypeInfosCell::CreateStd(u"Une cellule en gras", forms::taLeftJustify, u"");
  gras.SetFontStyle(forms::TFontStyles{forms::fsBold});
  struct Cas {
    const char* nom;
    TypeInfosCell cellule;
    const char16_t* texte;
    bool gras;
  };
  const Cas cas[] = {
      {"nombre", TypeInfosCell::CreateNombre(12345.67, 2), u"12345,67", false},
      {"gras", gras, u"Une cellule en gras", true},
  };
  for (const Cas& c : cas) {
    GrilleAColonnes g;
    ASSERT_EQ(c.cellule.ToString(iceDefault), c.texte) << c.nom;
    TInfoColonne* colonne = TInfoColonne::CreateTitreLargeur(u"T", u"T", u"", 60, u"", false);
    colonne->ChaineTypeCol = c.cellule;
    g.grille->AjouterColonne(colonne);
    const int texte = LargeurTexteGrille(*g.grille, c.texte, c.gras);
    ASSERT_GT(texte, 0) << c.nom;
    EXPECT_EQ(colonne->Largeur, texte + 8) << c.nom;
    int32_t borne = 0;
    ASSERT_TRUE(colonne->LargeurChaineTypeCol(borne)) << c.nom;
    EXPECT_EQ(borne, texte) << c.nom;
    EXPECT_EQ(g.grille->LimiterLargeurColonne(0, 5000), texte) << c.nom;
    // The canvas keeps the grid's regular style after a measurement.
    EXPECT_FALSE(g.grille->GetCanvasCourant()->Font().Style().Contains(forms::fsBold)) << c.nom;
  }
}

TEST(InfoColonne, BornesDesNiveauxDesCellulesRecueillies) {
  auto cellules = [](std::initializer_list<int32_t> niveaux) {
    std::vector<TypeInfosCell> r;
    for (int32_t n : niveaux) {
      r.push_back(TypeInfosCell::CreateStd(u"x", forms::taLeftJustify, u""));
      r.back().Level = n;
    }
    return r;
  };
  struct Cas {
    std::vector<TypeInfosCell> cellules;
    int32_t index;
    bool trouve;
    int32_t mini, maxi;
  };
  const Cas cas[] = {
      {cellules({}), 0, false, -1, -1},
      {cellules({2, 1, 3}), 0, true, 1, 3},
      // From the index on: the title rows before it do not count.
      {cellules({0, 2, 3, 2}), 1, true, 2, 3},
      {cellules({0, 2}), 2, false, -1, -1},
      {cellules({5}), -1, true, 5, 5},
  };
  for (const Cas& c : cas) {
    int32_t mini = 7, maxi = 7;
    EXPECT_EQ(BornesNiveaux(c.cellules, c.index, mini, maxi), c.trouve) << c.index;
    EXPECT_EQ(mini, c.mini) << c.index;
    EXPECT_EQ(maxi, c.maxi) << c.index;
  }
  // A column's own statistics' cells; none after they are freed.
  std::unique_ptr<TInfoColonne> colonne(TInfoColonne::CreateNom(u"C", 40, u""));
  *colonne->StatInfosCell() = cellules({1, 4, 2});
  int32_t mini = 0, maxi = 0;
  EXPECT_TRUE(colonne->BornesNiveaux(1, mini, maxi));
  EXPECT_EQ(mini, 2);
  EXPECT_EQ(maxi, 4);
  colonne->LibererStatInfosCell();
  EXPECT_FALSE(colonne->BornesNiveaux(0, mini, maxi));
  EXPECT_EQ(mini, -1);
  EXPECT_EQ(maxi, -1);
}
