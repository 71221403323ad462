// Grouping rows of a list panel over a real tree table: the triangle's zone
// and the title band without one, the indentation by whole columns, the rows
// left by showing one level, the triangle of an article without children,
// the double click that expands a band but never an editable one, and the
// "expand all" button that shows the deployment and reverses it when clicked.
#include <gtest/gtest.h>

#include "grid/panel/NVAscenseursListe.h"
#include "grid/panel/NVSkinListeBoutonImage.h"
#include "tests/grid/panel/ListeGroupeeEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_groupes::ListeGroupeeEssai;

namespace {

// Two top-level articles, each the root of a chain of levels 2 to 4.
struct ArbreQuatreNiveaux {
  uint32_t a = 0, a1 = 0, a11 = 0, a111 = 0, b = 0, b1 = 0, b11 = 0, b111 = 0;
  explicit ArbreQuatreNiveaux(ListeGroupeeEssai& e) {
    a = e.Noeud(0, u"A");
    a1 = e.Noeud(a, u"A1");
    a11 = e.Noeud(a1, u"A11");
    a111 = e.Noeud(a11, u"A111");
    b = e.Noeud(0, u"B");
    b1 = e.Noeud(b, u"B1");
    b11 = e.Noeud(b1, u"B11");
    b111 = e.Noeud(b11, u"B111");
  }
};

// `e` with one column "Nom" over the four levels' tree, expanded by article,
// bound and showing its four levels.
ArbreQuatreNiveaux ListeSurQuatreNiveaux(ListeGroupeeEssai& e) {
  e.niveauMax = 4;
  e.Colonne(u"Nom", u"Nom", 120);
  ArbreQuatreNiveaux arbre(e);
  e.DeploiementParArticles();
  e.Lier();
  e.liste->SetNombreNiveaux(4);
  return arbre;
}

TypeInfoCumul CumulDe(ListeGroupeeEssai& e, uint32_t numero) {
  TypeInfoCumul c;
  EXPECT_TRUE(e.InfosCumul(numero, c)) << numero;
  return c;
}

}  // namespace

TEST(CumulSkinListe, TitreSansFlecheEtZoneDeLaFlecheBornesIncluses) {
  ListeGroupeeEssai e;
  e.Colonne(u"Nom", u"Nom", 120);
  e.Colonne(u"Valeur", u"Valeur", 80);
  const uint32_t groupe = e.Noeud(0, u"Groupe");
  e.Noeud(groupe, u"Détail");
  e.Lier();
  TNorvaneListe& g = *e.liste->Liste();
  TypeInfoCumul ligne = CumulDe(e, groupe);
  ASSERT_EQ(ligne.DessinCumul, dcLigne);
  const int gauche = g.IndentationCumul(ligne, true), droite = g.GetDecalageCumul(ligne);
  EXPECT_EQ(gauche, g.Echelle(4));
  EXPECT_EQ(droite, gauche + g.TailleFlecheCumul(false) + g.Echelle(4));
  EXPECT_TRUE(g.EstSurFlecheCumul(ligne, gauche));
  EXPECT_TRUE(g.EstSurFlecheCumul(ligne, droite));
  EXPECT_FALSE(g.EstSurFlecheCumul(ligne, gauche - 1));
  EXPECT_FALSE(g.EstSurFlecheCumul(ligne, droite + 1));
  EXPECT_TRUE(g.EtatFlecheCumul(ligne).Visible);

  TypeInfoCumul titre = ligne;
  titre.DessinCumul = dcTitre;
  EXPECT_EQ(g.GetDecalageCumul(titre), g.IndentationCumul(titre, true));
  EXPECT_FALSE(g.EtatFlecheCumul(titre).Visible);
  EXPECT_FALSE(titre.EstDeployable());
  forms::TBitmap b;
  b.SetSize(200, 30);
  const forms::TRect u = g.DessinerFlecheCumul(b.Canvas(), groupe, forms::TRect{0, 0, 200, 30}, titre, {}, false);
  EXPECT_EQ(u.Left, g.IndentationCumul(titre, true));
  EXPECT_EQ(u.Right, u.Left);
  // A title band does not expand, neither from the triangle's place nor otherwise.
  EXPECT_FALSE(g.DeployerCumul(titre, !titre.FEstDeploye));
}

TEST(CumulSkinListe, IndentationParColonnesAvecLaLargeurDesLignesVerticales) {
  ListeGroupeeEssai e;
  e.Colonne(u"A", u"A", 70);
  e.Colonne(u"B", u"B", 90);
  e.Colonne(u"C", u"C", 60);
  e.Noeud(0, u"Groupe");
  e.Lier();
  TNorvaneListe& g = *e.liste->Liste();
  // Vertical lines only: the horizontal line width is 0, the vertical one 3.
  g.SetOptions(TListOptions{goVertLine, goFixedVertLine});
  g.SetGridLineWidth(3);
  TListDrawInfo info;
  g.CalcDrawInfo(info);
  ASSERT_EQ(info.VertLineWidth, 3);
  ASSERT_EQ(info.HorzLineWidth, 0);
  TypeInfoCumul c = TypeInfoCumul::CreateLevel(false, 3, 4, dcCellule);
  EXPECT_EQ(g.IndentationCumul(c, false), g.GetColWidths(0) + 3 + g.GetColWidths(1) + 3);
  EXPECT_EQ(g.IndentationCumul(c, true), g.Echelle(4) + g.GetColWidths(0) + 3 + g.GetColWidths(1) + 3);
  // A custom column: the columns before it, and two characters per level past the negative indent.
  c.CustomColIndex = 1;
  c.CustomIndentNegatif = 1;
  EXPECT_EQ(g.IndentationCumul(c, true), g.Echelle(4) + 2 * g.TailleCaractere().cx + g.GetColWidths(0) + 3);
  // Line kinds: two characters per level below the first.
  const TypeInfoCumul l = TypeInfoCumul::CreateLevel(false, 3, 4, dcLigne);
  EXPECT_EQ(g.IndentationCumul(l, true), g.Echelle(4) + 4 * g.TailleCaractere().cx);
  EXPECT_EQ(g.IndentationCumul(l, false), 0);
}

TEST(CumulSkinListe, AfficherNiveauSurQuatreNiveaux) {
  ListeGroupeeEssai e;
  const ArbreQuatreNiveaux arbre = ListeSurQuatreNiveaux(e);
  TNorvaneListe& g = *e.liste->Liste();
  const int fixes = g.FixedRows();

  EXPECT_TRUE(g.AfficherNiveau(4));
  EXPECT_EQ(e.Lignes(), (std::vector<String>{u"A", u"A1", u"A11", u"A111", u"B", u"B1", u"B11", u"B111"}));
  EXPECT_EQ(g.RowCount(), fixes + 8);

  g.AfficherNiveau(2);
  EXPECT_EQ(e.Lignes(), (std::vector<String>{u"A", u"A1", u"B", u"B1"}));
  EXPECT_EQ(g.RowCount(), fixes + 4);

  g.AfficherNiveau(1);
  EXPECT_EQ(e.Lignes(), (std::vector<String>{u"A", u"B"}));
  EXPECT_EQ(g.RowCount(), fixes + 2);

  g.AfficherNiveau(3);
  EXPECT_EQ(e.Lignes(), (std::vector<String>{u"A", u"A1", u"A11", u"B", u"B1", u"B11"}));

  // The level buttons show their level when the owner does not take their click (slot i holds level 4 - i).
  e.liste->BoutonNiveauClick(2);
  EXPECT_EQ(e.liste->NiveauCourant(), 2);
  EXPECT_EQ(e.Lignes(), (std::vector<String>{u"A", u"A1", u"B", u"B1"}));
  e.liste->BoutonNiveauClick(0);
  EXPECT_EQ(e.Lignes(), (std::vector<String>{u"A", u"A1", u"A11", u"A111", u"B", u"B1", u"B11", u"B111"}));
  g.AfficherNiveau(3);

  // One article: the contract expands it, the rows follow, the panel is told.
  int deploiements = 0;
  struct Compteur {
    int* n;
    void Deploiement(TObject*, bool) { ++*n; }
  } compteur{&deploiements};
  e.liste->SurDeploiement = TDeploiementEvent(&compteur, &Compteur::Deploiement);
  EXPECT_TRUE(g.DeployerCumul(CumulDe(e, arbre.a11), true));
  EXPECT_EQ(e.Lignes(), (std::vector<String>{u"A", u"A1", u"A11", u"A111", u"B", u"B1", u"B11"}));
  EXPECT_EQ(g.RowCount(), fixes + 7);
  EXPECT_EQ(deploiements, 1);
  // Already expanded: nothing changes.
  EXPECT_FALSE(g.DeployerCumul(CumulDe(e, arbre.a11), true));
  EXPECT_EQ(deploiements, 1);
}

TEST(CumulSkinListe, FlecheDUnArticleSansFilsSelonSaGestion) {
  ListeGroupeeEssai e;
  e.Colonne(u"Nom", u"Nom", 120);
  const uint32_t vide = e.Noeud(0, u"Sans fils");
  const uint32_t pere = e.Noeud(0, u"Père");
  e.Noeud(pere, u"Fils");
  e.Lier();
  TNorvaneListe& g = *e.liste->Liste();
  // The article with children always shows an active triangle.
  const auto etatPere = g.EtatFlecheCumul(CumulDe(e, pere));
  EXPECT_TRUE(etatPere.Visible);
  EXPECT_TRUE(etatPere.Active);

  struct Cas {
    TypeGestionFlecheSansFils gestion;
    bool visible, active;
  };
  for (const Cas& cas : {Cas{gfssInvisible, false, false}, Cas{gfssGrisee, true, false},
                         Cas{gfssACalculer, true, true}}) {
    TypeInfoCumul c = CumulDe(e, vide);
    c.GestionFlecheSansFils = cas.gestion;
    const auto etat = g.EtatFlecheCumul(c);
    EXPECT_EQ(etat.Visible, cas.visible) << static_cast<int>(cas.gestion);
    EXPECT_EQ(etat.Active, cas.active) << static_cast<int>(cas.gestion);
    EXPECT_FALSE(etat.Deployee);
    // The drawn triangle: nothing at all when invisible; the greyed colours when inactive.
    forms::TBitmap b;
    b.SetSize(60, 40);
    b.Canvas().Brush().Color = 0x123456;
    b.Canvas().FillRect(forms::TRect{0, 0, 60, 40});
    g.CouleursFlecheCumul().GriseeFond = 0x00FF00;
    g.CouleursFlecheCumul().Fond = 0x0000FF;
    g.DessinerFlecheCumul(b.Canvas(), vide, forms::TRect{0, 0, 60, 40}, c, {}, false);
    int verts = 0, rouges = 0, autres = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 60; ++x) {
        const forms::TColor p = b.Canvas().Pixel(x, y);
        if (p == 0x00FF00)
          ++verts;
        else if (p == 0x0000FF)
          ++rouges;
        else if (p != 0x123456)
          ++autres;
      }
    EXPECT_EQ(verts > 0, cas.visible && !cas.active) << static_cast<int>(cas.gestion);
    EXPECT_EQ(rouges > 0, cas.active) << static_cast<int>(cas.gestion);
    if (!cas.visible) {
      EXPECT_EQ(autres, 0);
    }
  }
}

TEST(CumulSkinListe, DoubleClicDeploieUneBandeMaisPasUnCumulEditable) {
  ListeGroupeeEssai e;
  e.Colonne(u"Nom", u"Nom", 150);
  e.Colonne(u"Valeur", u"Valeur", 100);
  const uint32_t groupe = e.Noeud(0, u"Groupe");
  e.Noeud(groupe, u"Détail");
  bool editable = true;
  e.cumul = [&](uint32_t, const TypeTreeNode& n) {
    TypeInfoCumul c = TypeInfoCumul::CreateLevel(n.EstDeploye, n.Level, 2, dcLigne);
    c.Texte = n.Caption;
    c.AvecCouleurs = true;
    if (editable) c.OptionsCumul.Include(ocEditable);
    return c;
  };
  e.arbre->Replier(groupe, false);
  e.Lier();
  e.fiche->Show();
  essai_forms::Pomper();
  TNorvaneListe& g = *e.liste->Liste();
  ASSERT_EQ(e.arbre->NombreLignes(), 1);
  const forms::TRect r = g.CellRect(1, g.FixedRows(), false);
  const int y = (r.Top + r.Bottom) / 2;

  // Apart from each other: no double click spans two of them.
  auto doubleClic = [&] {
    essai_forms::Avancer(1000);
    essai_forms::DoubleCliquer(&g, 200, y);
  };
  doubleClic();
  EXPECT_EQ(e.arbre->NombreLignes(), 1);
  EXPECT_EQ(g.RowCount(), g.FixedRows() + 1);

  editable = false;
  doubleClic();
  EXPECT_EQ(e.arbre->NombreLignes(), 2);
  EXPECT_EQ(g.RowCount(), g.FixedRows() + 2);

  // A click on the triangle collapses it again.
  const TypeInfoCumul c = CumulDe(e, groupe);
  essai_forms::Avancer(1000);
  essai_forms::Cliquer(&g, g.IndentationCumul(c, true) + 1, y);
  EXPECT_EQ(e.arbre->NombreLignes(), 1);
  editable = true;
  doubleClic();
  EXPECT_EQ(e.arbre->NombreLignes(), 1);
}

TEST(CumulSkinListe, ClicSurUnBoutonDeCumul) {
  ListeGroupeeEssai e;
  e.Colonne(u"Nom", u"Nom", 200);
  const uint32_t groupe = e.Noeud(0, u"Groupe");
  e.Noeud(groupe, u"Détail");
  e.cumul = [](uint32_t, const TypeTreeNode& n) {
    TypeInfoCumul c = TypeInfoCumul::CreateLevel(n.EstDeploye, n.Level, 2, dcLigne);
    c.Texte = n.Caption;
    c.BoutonsCumul = {bcPlus};
    return c;
  };
  e.Lier();
  e.fiche->Show();
  essai_forms::Pomper();
  struct Journal {
    std::vector<uint32_t> numeros;
    forms::TRect rect;
    void Clic(TObject*, uint32_t numero, TypeBoutonCumul, const forms::TRect& r) {
      numeros.push_back(numero);
      rect = r;
    }
  } journal;
  e.liste->OnBoutonCumulClick = TProcBoutonClick(&journal, &Journal::Clic);
  TNorvaneListe& g = *e.liste->Liste();
  const TypeInfoCumul c = CumulDe(e, groupe);
  const forms::TRect ligne = g.CellRect(0, g.FixedRows(), false);
  const int gauche = g.GaucheBoutonCumul(c, bcPlus);
  EXPECT_EQ(gauche, g.GetDecalageCumul(c));
  EXPECT_EQ(g.DroiteBoutonCumul(c, bcPlus), gauche + g.LargeurBoutonCumul());
  EXPECT_EQ(g.FinBoutonsCumul(c), g.DroiteBoutonCumul(c, bcPlus));
  TypeBoutonCumul b = bcPlus;
  EXPECT_EQ(g.BoutonCumulEn(c, gauche, b), 0);
  EXPECT_EQ(g.BoutonCumulEn(c, gauche + g.LargeurBoutonCumul(), b), 0);
  EXPECT_EQ(g.BoutonCumulEn(c, gauche + g.LargeurBoutonCumul() + 1, b), -1);
  essai_forms::Cliquer(&g, gauche + 2, (ligne.Top + ligne.Bottom) / 2);
  ASSERT_EQ(journal.numeros, (std::vector<uint32_t>{groupe}));
  EXPECT_EQ(journal.rect.Left, gauche);
  EXPECT_EQ(journal.rect.Width(), g.TailleCaractere().cy);
  // The button is no triangle: the row did not change.
  EXPECT_EQ(e.arbre->NombreLignes(), 1);
}

TEST(CumulSkinListe, ColonneDuTexteEtIndentationSelonLeDessinEtLaColonneSpeciale) {
  ListeGroupeeEssai e;
  essai_groupes::TColonneTexteEssai* colonne = e.Colonne(u"A", u"A", 70);
  struct Cas {
    TypeDessinCumul dessin;
    int32_t niveau;
    int32_t colonnePerso;
    bool speciale;
    int32_t col;
    bool texte, indentation;
  };
  const Cas cas[] = {
      {dcCellule, 1, -1, false, 0, true, false},
      {dcCellule, 2, -1, false, 0, false, true},
      {dcCellule, 2, -1, false, 1, true, false},
      // The special column 0 stands apart: the text and the indentation move one column right.
      {dcCellule, 1, -1, true, 0, false, false},
      {dcCellule, 1, -1, true, 1, true, false},
      {dcCellule, 2, -1, true, 0, false, false},
      {dcCellule, 2, -1, true, 1, false, true},
      {dcCustom, 1, 2, false, 1, false, true},
      {dcCustom, 1, 2, true, 0, false, false},
      // Rows drawn as one band have neither.
      {dcLigne, 1, -1, false, 0, false, false},
      {dcLigne, 2, -1, false, 0, false, false},
      {dcLigneCustom, 2, -1, true, 1, false, false},
      {dcTitre, 1, 2, false, 1, false, false},
  };
  for (const Cas& c : cas) {
    TypeInfoCumul cumul = TypeInfoCumul::CreateLevel(false, c.niveau, 3, c.dessin);
    cumul.CustomColIndex = c.colonnePerso;
    const std::string quoi = std::to_string(static_cast<int>(c.dessin)) + " niveau " + std::to_string(c.niveau) +
                             (c.speciale ? " speciale" : "") + " col " + std::to_string(c.col);
    EXPECT_EQ(colonne->EstColonneTexteCumul(1, c.col, cumul, c.speciale), c.texte) << quoi;
    EXPECT_EQ(colonne->EstDansIndentationCumul(1, c.col, cumul, c.speciale), c.indentation) << quoi;
  }

  // On the grid: with its special column, a group's text cell is column 1 alone.
  e.Colonne(u"B", u"B", 90);
  e.cumul = [](uint32_t, const TypeTreeNode& n) {
    TypeInfoCumul c = TypeInfoCumul::CreateLevel(false, n.Level, 2, dcCellule);
    c.Texte = n.Caption;
    return c;
  };
  e.Noeud(0, u"Groupe");
  e.Lier();
  TNorvaneListe& g = *e.liste->Liste();
  g.SetColonneSpeciale(true);
  const int ligne = g.FixedRows();
  TypeInfoCumul lu;
  TypeInfosCell infos;
  ASSERT_TRUE(g.LireInfosCumul(0, ligne, lu, infos));
  EXPECT_EQ(lu.FCelluleCumul, ccNonDefinie);
  ASSERT_TRUE(g.LireInfosCumul(1, ligne, lu, infos));
  EXPECT_EQ(lu.FCelluleCumul, ccPremiereCelluleDeNiveau);
}

TEST(CumulSkinListe, LeBoutonToutDeployerSuitLaListeEtSonClicLaRenverse) {
  // The "expand all" button shows pressed exactly when every article is expanded; a click on it acts
  // from that state: a fully expanded list collapses, a collapsed one expands, then the owner hears.
  ListeGroupeeEssai e;
  const ArbreQuatreNiveaux arbre = ListeSurQuatreNiveaux(e);
  e.liste->SetAvecBouton(bDeploiement, true);
  struct Proprietaire {
    TNVSkinListeBoutonImage* bouton = nullptr;
    std::vector<bool> clics;
    void Clic(TObject*) { clics.push_back(bouton->IsDown()); }
  } proprietaire;
  TNVSkinListeBoutonImage* bouton = e.liste->AscenseurV()->BoutonInterne(bDeploiement);
  ASSERT_NE(bouton, nullptr);
  proprietaire.bouton = bouton;
  e.liste->OnBoutonDeploiementClick = TNotifyListeEvent(&proprietaire, &Proprietaire::Clic);
  e.fiche->Show();
  essai_forms::Pomper();
  TNorvaneListe& g = *e.liste->Liste();
  const std::vector<String> tout = {u"A", u"A1", u"A11", u"A111", u"B", u"B1", u"B11", u"B111"};
  const std::vector<String> replie = {u"A", u"B"};
  g.AfficherNiveau(1);
  ASSERT_EQ(e.Lignes(), replie);
  EXPECT_FALSE(bouton->IsDown());
  // Everything expanded by the levels: the button shows it.
  g.AfficherNiveau(4);
  ASSERT_EQ(e.Lignes(), tout);
  EXPECT_TRUE(bouton->IsDown());
  // A click collapses the fully expanded list, a second expands it again.
  essai_forms::Cliquer(bouton, bouton->Width() / 2, bouton->Height() / 2);
  EXPECT_EQ(e.Lignes(), replie);
  EXPECT_FALSE(bouton->IsDown());
  essai_forms::Cliquer(bouton, bouton->Width() / 2, bouton->Height() / 2);
  EXPECT_EQ(e.Lignes(), tout);
  EXPECT_TRUE(bouton->IsDown());
  EXPECT_EQ(proprietaire.clics, (std::vector<bool>{false, true}));
  // One article collapsed by its own triangle: not everything is expanded any more.
  TypeInfoCumul a11 = CumulDe(e, arbre.a11);
  ASSERT_TRUE(g.DeployerCumul(a11, false));
  EXPECT_FALSE(bouton->IsDown());
}
