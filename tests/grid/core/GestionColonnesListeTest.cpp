// The grid's columns: numbering in creation order and after a removal, the
// display order and the shown columns (moving, hiding and showing, an order
// given whole, a column dragged with the mouse), the lookups by number, name
// and position, the widths and their limits, positions along the grid, the
// step after an in-place edit and the column groups.
#include <gtest/gtest.h>

#include "tests/grid/ColonnesEssai.h"

using essai_grille::GrilleAColonnes;
using forms::TRect;

TEST(GestionColonnes, NumerosEnOrdreDeCreation) {
  GrilleAColonnes g;
  EXPECT_EQ(g.grille->AjouterColonne(TInfoColonne::CreateNom(u"A", 40, u"")), 1);
  EXPECT_EQ(g.grille->AjouterColonne(TInfoColonne::CreateNom(u"B", 50, u"")), 2);
  EXPECT_EQ(g.grille->AjouterColonne(TInfoColonne::CreateNom(u"C", 60, u"")), 3);
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(g.grille->ColonneParNumero(n)->Numero, n);
  EXPECT_EQ(g.grille->ColonneParNumero(1)->OstraStringList, g.grille.get());
  EXPECT_EQ(g.grille->ColCount(), 3);
  EXPECT_EQ(g.grille->GetColWidths(2), 60);
  // The painting reads the shown columns as its display columns.
  EXPECT_EQ(g.grille->ColonneAffichage(1), g.grille->GetColonne(1));
  EXPECT_EQ(g.grille->ColonnesCreation(), (std::vector<int32_t>{1, 2, 3}));

  EXPECT_TRUE(g.grille->SupprimerColonne(2));
  EXPECT_EQ(g.grille->NombreColonnes(), 2);
  EXPECT_EQ(g.grille->ColonneParNumero(2)->Nom, u"C");
  EXPECT_EQ(g.grille->NumeroParNom(u"C"), 2);
  EXPECT_EQ(g.grille->NumeroParNom(u"B"), -1);
  EXPECT_EQ(g.grille->ColCount(), 2);
  EXPECT_EQ(g.Affichees(), "AC");
  EXPECT_EQ(g.grille->ColonneAffichage(1), g.grille->ColonneParNumero(2));
  // The column that moved down a grid index keeps its own width.
  EXPECT_EQ(g.grille->GetColWidths(1), 60);
  EXPECT_EQ(g.grille->ColonneParNumero(2)->Largeur, 60);
  // The creation row's list is left as it was.
  EXPECT_EQ(g.grille->ColonnesCreation(), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_FALSE(g.grille->SupprimerColonne(3));
  EXPECT_FALSE(g.grille->SupprimerColonne(0));

  g.grille->AjouterColonneAuGroupe(u"A", 7, 0, u"Groupe");
  g.grille->SupprimerColonnes();
  EXPECT_EQ(g.grille->NombreColonnes(), 0);
  EXPECT_EQ(g.grille->ColCount(), 0);
  EXPECT_FALSE(g.grille->AvecGroupes());
  EXPECT_EQ(g.grille->NombreColonnesAffichage(), 0);
  EXPECT_EQ(g.grille->ColonneParNumero(1), nullptr);
}

TEST(GestionColonnes, DeplacerColonne) {
  GrilleAColonnes g;
  for (const char16_t* nom : {u"A", u"B", u"C", u"D", u"E"}) g.Ajouter(nom);
  g.grille->DeplacerColonne(2, 100);
  EXPECT_EQ(g.Ordonnees(), "ACDEB");
  EXPECT_EQ(g.Affichees(), "ACDEB");
  EXPECT_EQ(g.grille->PositionOrdonneeParNumero(2), 5);
  EXPECT_EQ(g.grille->GetColonne(4)->Nom, u"B");
  EXPECT_EQ(g.grille->ColonneAffichage(4), g.grille->ColonneParNumero(2));
  // Nowhere to go, or no such column: nothing.
  g.grille->DeplacerColonne(1, 0);
  g.grille->DeplacerColonne(9, 1);
  EXPECT_EQ(g.Ordonnees(), "ACDEB");
  g.grille->DeplacerColonneParNom(u"E", 1);
  EXPECT_EQ(g.Ordonnees(), "EACDB");
  g.grille->DeplacerColonneParNom(u"e", 3);
  EXPECT_EQ(g.Ordonnees(), "EACDB");
  // A hidden column moves among all the columns; the shown ones keep that order.
  g.grille->SetColonneVisible(3, false);
  g.grille->DeplacerColonne(3, 1);
  EXPECT_EQ(g.Ordonnees(), "CEADB");
  EXPECT_EQ(g.Affichees(), "EADB");
}

TEST(GestionColonnes, PositionsEtRecherches) {
  GrilleAColonnes g;
  for (const char16_t* nom : {u"A", u"B", u"C"}) g.Ajouter(nom);
  g.grille->SetColonneVisible(2, false);
  struct Cas {
    int numero, affichee, ordonnee;
  };
  for (const Cas& cas : {Cas{1, 1, 1}, Cas{2, 0, 2}, Cas{3, 2, 3}, Cas{4, -1, -1}, Cas{0, -1, -1}}) {
    EXPECT_EQ(g.grille->PositionAfficheeParNumero(cas.numero), cas.affichee) << cas.numero;
    EXPECT_EQ(g.grille->PositionOrdonneeParNumero(cas.numero), cas.ordonnee) << cas.numero;
  }
  EXPECT_EQ(g.grille->NumeroColonneAffichee(2), 3);
  EXPECT_EQ(g.grille->NumeroColonneAffichee(3), -1);
  EXPECT_EQ(g.grille->NumeroColonneOrdonnee(2), 2);
  EXPECT_EQ(g.grille->NumeroColonneOrdonnee(0), -1);
  EXPECT_EQ(g.grille->PositionParNom(u"C"), 3);
  EXPECT_EQ(g.grille->PositionParNom(u"Z"), -1);
  EXPECT_EQ(g.grille->NomColonneParNumero(2), u"B");
  EXPECT_EQ(g.grille->NomColonneParNumero(5), u"");
  EXPECT_EQ(g.grille->NomColonneAffichee(2), u"C");
  EXPECT_EQ(g.grille->NomColonneAffichee(0), u"");
  EXPECT_EQ(g.grille->ColonneAfficheeParNom(u"B"), nullptr);
  EXPECT_NE(g.grille->ColonneOrdonneeParNom(u"B"), nullptr);
  EXPECT_FALSE(g.grille->EstColonneVisibleParNom(u"B"));
  EXPECT_TRUE(g.grille->EstColonneVisibleParNom(u"C"));
  EXPECT_EQ(g.grille->ColonneOrdonnee(3), nullptr);
  EXPECT_EQ(g.grille->ColonneAffichee(1)->Nom, u"A");
}

TEST(GestionColonnes, MasquerPuisAfficher) {
  GrilleAColonnes g;
  for (const char16_t* nom : {u"A", u"B", u"C", u"D"}) g.Ajouter(nom);
  g.grille->SetLargeurColonneParNumero(2, 90);
  g.proprietaire.journal.clear();
  g.grille->SetColonneVisible(2, false);
  EXPECT_EQ(g.Affichees(), "ACD");
  EXPECT_EQ(g.grille->ColCount(), 3);
  EXPECT_EQ(g.grille->GetColWidths(1), 60);
  // Back at its place, not at the end, with its width.
  g.grille->SetColonneVisible(2, true);
  EXPECT_EQ(g.Affichees(), "ABCD");
  EXPECT_EQ(g.grille->GetColWidths(1), 90);
  EXPECT_EQ(g.grille->ColonneAffichage(1), g.grille->ColonneParNumero(2));

  // An always-visible column stays shown; the sort keys are refreshed for every hiding asked.
  g.grille->ColonneParNumero(3)->ToujoursVisible = true;
  g.proprietaire.journal.clear();
  g.grille->SetColonneVisible(3, false);
  EXPECT_EQ(g.Affichees(), "ABCD");
  g.grille->SetColonneVisibleParNom(u"D", false);
  EXPECT_EQ(g.Affichees(), "ABC");
  g.grille->SetColonneVisible(9, false);
  std::vector<std::string> colonnes;
  for (const std::string& e : g.proprietaire.journal)
    if (e.rfind("fermer", 0) != 0) colonnes.push_back(e);
  EXPECT_EQ(colonnes, (std::vector<std::string>{"tris", "largeurs", "tris", "tris"}));
  // A column not authorised is not shown.
  g.grille->ColonneParNumero(4)->Autorisee = false;
  g.grille->SetColonneVisible(4, true);
  EXPECT_EQ(g.Affichees(), "ABC");
}

TEST(GestionColonnes, OrdreDonneEtColonneGlissee) {
  GrilleAColonnes g;
  for (const char16_t* nom : {u"A", u"B", u"C", u"D"}) g.Ajouter(nom);
  // Different lengths: nothing.
  g.grille->DefinirOrdreColonnes({4, 3}, {true});
  EXPECT_EQ(g.Ordonnees(), "ABCD");
  // A number absent leaves both lists; authorisation is not asked.
  g.grille->ColonneParNumero(3)->Autorisee = false;
  g.grille->DefinirOrdreColonnes({4, 3, 1, 9}, {true, true, false, true});
  EXPECT_EQ(g.Ordonnees(), "DCA");
  EXPECT_EQ(g.Affichees(), "DC");
  EXPECT_EQ(g.grille->ColCount(), 2);

  g.grille->DefinirOrdreColonnes({1, 2, 3, 4}, {true, true, true, true});
  g.proprietaire.journal.clear();
  g.grille->ColonneDeplacee(0, 2);
  EXPECT_EQ(g.Affichees(), "BCAD");
  EXPECT_EQ(g.Ordonnees(), "BCAD");
  EXPECT_EQ(g.grille->ColonneAffichage(2), g.grille->ColonneParNumero(1));
  // Out of the shown columns: only the notification.
  g.grille->ColonneDeplacee(0, 7);
  EXPECT_EQ(g.Affichees(), "BCAD");
  EXPECT_EQ(g.proprietaire.journal, (std::vector<std::string>{"deplacee 0>2", "deplacee 0>7"}));
}

TEST(GestionColonnes, LargeursEtLimites) {
  GrilleAColonnes g;
  g.Ajouter(u"A", 40);
  g.Ajouter(u"B", 50);
  g.grille->SetColonneVisible(2, false);
  g.grille->SetLargeurColonneParNom(u"B", 120);
  EXPECT_EQ(g.grille->LargeurColonneParNom(u"B"), 120);
  EXPECT_EQ(g.grille->LargeurColonneParNumero(2), 120);
  EXPECT_EQ(g.grille->GetColWidths(0), 40);
  g.grille->SetLargeurColonneParNumero(1, 45);
  EXPECT_EQ(g.grille->GetColWidths(0), 45);
  // Without such a column: the grid's widths.
  EXPECT_EQ(g.grille->LargeurColonneParNumero(1), 45);
  EXPECT_EQ(g.grille->LargeurColonneParNom(u"Z"), 45);

  // The grid's widths flow back into the columns, each change told to the panel.
  g.grille->SetColonneVisible(2, true);
  g.proprietaire.journal.clear();
  g.grille->SetColWidths(1, 80);
  EXPECT_EQ(g.grille->ColonneParNumero(2)->Largeur, 80);
  EXPECT_EQ(g.proprietaire.journal, (std::vector<std::string>{"taille 2", "largeurs"}));

  g.grille->MesurerCaractere();
  const int w0 = g.grille->TailleCaractere().cx;
  ASSERT_GT(w0, 0);
  TAbstractInfoColonneBase* a = g.grille->ColonneParNumero(1);
  a->NombreMinChar = 4;
  a->NombreMaxChar = 10;
  struct Cas {
    int col, largeur, attendu;
  };
  for (const Cas& cas : {Cas{0, 1, 4 * w0}, Cas{0, 1000, 10 * w0}, Cas{0, 5 * w0, 5 * w0}, Cas{9, 1, 3 * w0},
                         Cas{9, 100000, 100 * w0}})
    EXPECT_EQ(g.grille->LimiterLargeurColonne(cas.col, cas.largeur), cas.attendu) << cas.col << " " << cas.largeur;
  // Crossed bounds: the upper one wins.
  a->NombreMinChar = 20;
  EXPECT_EQ(g.grille->LimiterLargeurColonne(0, 1), 10 * w0);

  // Default widths again.
  g.grille->LargeursParDefaut();
  EXPECT_EQ(g.grille->GetColWidths(0), 40);
  EXPECT_EQ(g.grille->GetColWidths(1), 50);
  EXPECT_EQ(g.grille->ColonneParNumero(2)->Largeur, 50);
}

TEST(GestionColonnes, PositionsHorizontales) {
  GrilleAColonnes g;
  g.Ajouter(u"A", 40);
  g.Ajouter(u"B", 50);
  g.Ajouter(u"C", 60);
  struct Cas {
    int x;
    const char16_t* nom;
  };
  for (const Cas& cas : {Cas{-1, u""}, Cas{0, u"A"}, Cas{41, u"A"}, Cas{42, u"B"}, Cas{92, u"B"}, Cas{93, u"C"},
                         Cas{5000, u"C"}})
    EXPECT_EQ(g.grille->NomColonneEnX(cas.x), cas.nom) << cas.x;
  EXPECT_EQ(g.grille->XDeColonne(u"A"), 1);
  EXPECT_EQ(g.grille->XDeColonne(u"C"), 1 + 41 + 51);
  EXPECT_EQ(g.grille->XDeColonne(u"Z"), 1 + 41 + 51 + 61);
  EXPECT_EQ(g.grille->LargeurColonneSpeciale(), 0);
  g.grille->SetColonneSpeciale(true);
  EXPECT_EQ(g.grille->LargeurColonneSpeciale(), 41);
}

TEST(GestionColonnes, PasApresEdition) {
  GrilleAColonnes g;
  struct Cas {
    TypeToucheDeValidation touche;
    TListCoord pas, pasCreation;
  };
  const Cas cas[] = {
      {tvAucune, {0, 0}, {0, 0}},           {tvRetour, {0, 1}, {1, 0}},
      {tvTabulationAvant, {1, 0}, {1, 0}},  {tvTabulationArriere, {-1, 0}, {0, 0}},
      {tvFlecheHaut, {0, -1}, {0, 0}},      {tvFlecheBas, {0, 1}, {0, 0}},
      {tvDebut, {-1, 0}, {0, 0}},           {tvFin, {1, 0}, {0, 0}},
      {tvPageHaut, {0, -1}, {0, 0}},        {tvPageBas, {0, 1}, {0, 0}},
      {tvFlecheGauche, {-1, 0}, {0, 0}},    {tvFlecheDroite, {1, 0}, {0, 0}},
  };
  for (const Cas& c : cas) {
    TListCoord pas{9, 9};
    g.grille->SetEditionCreationEnCours(false);
    g.grille->CalculerOffsetSuivant(c.touche, pas);
    EXPECT_EQ(pas, c.pas) << static_cast<int>(c.touche);
    g.grille->SetEditionCreationEnCours(true);
    g.grille->CalculerOffsetSuivant(c.touche, pas);
    EXPECT_EQ(pas, c.pasCreation) << static_cast<int>(c.touche);
  }
}

TEST(GestionColonnes, GroupesDeColonnes) {
  GrilleAColonnes g;
  for (const char16_t* nom : {u"A", u"B", u"C"}) g.Ajouter(nom);
  EXPECT_FALSE(g.grille->AvecGroupes());
  EXPECT_EQ(g.grille->AjouterColonneAuGroupe(u"A", 10, 0, u"Identité"), 0);
  EXPECT_EQ(g.grille->AjouterColonneAuGroupe(u"B", 10, 0, u"autre titre"), 0);
  EXPECT_EQ(g.grille->AjouterColonneAuGroupe(u"C", 10, 1, u"Ligne 1"), 1);
  EXPECT_TRUE(g.grille->AvecGroupes());
  TGroupeColonne groupe;
  ASSERT_TRUE(g.grille->GroupeParNomColonne(u"B", groupe, 0));
  EXPECT_EQ(groupe.ID, 10);
  EXPECT_EQ(groupe.Titre, u"Identité");
  EXPECT_EQ(groupe.NomsColonnes.Count(), 2);
  EXPECT_FALSE(g.grille->GroupeParNomColonne(u"C", groupe, 0));
  ASSERT_TRUE(g.grille->GroupeParId(10, groupe, 1));
  EXPECT_EQ(groupe.Index, 1);
  // A title given later; a group without columns.
  g.grille->DefinirGroupe(10, u"Personne", 0);
  g.grille->DefinirGroupe(11, u"Vide", 0);
  ASSERT_TRUE(g.grille->GroupeParId(10, groupe, 0));
  EXPECT_EQ(groupe.Titre, u"Personne");
  ASSERT_TRUE(g.grille->GroupeParId(11, groupe, 0));
  EXPECT_EQ(groupe.NomsColonnes.Count(), 0);
  groupe.Titre = u"Écrit";
  g.grille->MettreAJourGroupe(groupe);
  ASSERT_TRUE(g.grille->GroupeParId(11, groupe, 0));
  EXPECT_EQ(groupe.Titre, u"Écrit");
  // A removed column leaves its groups.
  g.grille->SupprimerColonne(1);
  ASSERT_TRUE(g.grille->GroupeParId(10, groupe, 0));
  EXPECT_FALSE(groupe.NomsColonnes.Contains(u"A"));
  EXPECT_TRUE(groupe.NomsColonnes.Contains(u"B"));
  g.grille->ViderGroupes(true);
  EXPECT_TRUE(g.grille->AvecGroupes());
  g.grille->ViderGroupes(false);
  EXPECT_FALSE(g.grille->AvecGroupes());
}

TEST(GestionColonnes, RectangleDeGroupe) {
  GrilleAColonnes g;
  for (const char16_t* nom : {u"A", u"B", u"C", u"D"}) g.Ajouter(nom, 50);
  g.grille->SetFixedCols(0);
  g.grille->SetFixedRows(3);
  g.grille->SetRowCount(10);
  g.grille->SetRowHeights(0, 18);
  g.grille->SetRowHeights(1, 20);
  g.grille->SetRowHeights(2, 22);
  TRect r{0, 0, 50, 18};
  // No group at all: nothing.
  EXPECT_EQ(g.grille->RectGroupe(u"A", 1, r, 0), 0);
  EXPECT_EQ(r, (TRect{0, 0, 50, 18}));

  g.grille->AjouterColonneAuGroupe(u"A", 5, 0, u"Groupe");
  g.grille->AjouterColonneAuGroupe(u"B", 5, 0, u"Groupe");
  // Either title of the group spans both columns.
  r = TRect{0, 0, 50, 18};
  EXPECT_EQ(g.grille->RectGroupe(u"A", 1, r, 0), 5);
  EXPECT_EQ(r, (TRect{0, 0, 101, 18}));
  r = TRect{51, 0, 101, 18};
  EXPECT_EQ(g.grille->RectGroupe(u"B", 2, r, 0), 5);
  EXPECT_EQ(r, (TRect{0, 0, 101, 18}));
  TGroupeColonne groupe;
  ASSERT_TRUE(g.grille->GroupeParId(5, groupe, 0));
  EXPECT_EQ(groupe.Rect, (TRect{0, 0, 101, 18}));
  EXPECT_FALSE(groupe.PeintureOk);

  // A title without group in the first row spans every title row down to the column titles.
  r = TRect{102, 0, 152, 18};
  EXPECT_EQ(g.grille->RectGroupe(u"C", 3, r, 0), 0);
  EXPECT_EQ(r, (TRect{102, 0, 152, 18 + 21 + 23}));
  // Below its group, the column's title rises no further than the row under the group.
  r = TRect{0, 19, 50, 39};
  EXPECT_EQ(g.grille->RectGroupe(u"A", 1, r, 1), 0);
  EXPECT_EQ(r, (TRect{0, 19, 50, 39 + 23}));
  r = TRect{102, 40, 152, 62};
  EXPECT_EQ(g.grille->RectGroupe(u"C", 3, r, 2), 0);
  EXPECT_EQ(r, (TRect{102, 40 - 21 - 19, 152, 62}));

  // A list breaker inside the group stops the right extension and trims twice the cell margin.
  g.grille->ColonneParNumero(2)->SetIsListBreaker(true);
  r = TRect{0, 0, 50, 18};
  EXPECT_EQ(g.grille->RectGroupe(u"A", 1, r, 0), 5);
  EXPECT_EQ(r, (TRect{0, 0, 50 - 2 * g.grille->MargeCellule(), 18}));
  // Nor does the title of a column after a breaker reach over it.
  g.grille->AjouterColonneAuGroupe(u"C", 5, 0, u"Groupe");
  r = TRect{102, 0, 152, 18};
  g.grille->RectGroupe(u"C", 3, r, 0);
  EXPECT_EQ(r, (TRect{102, 0, 152, 18}));
}

TEST(GestionColonnes, ReordonnerGardeLesColonnesAutorisees) {
  GrilleAColonnes g;
  for (const char16_t* nom : {u"A", u"B", u"C", u"D"}) g.Ajouter(nom);
  g.grille->DefinirOrdreColonnes({4, 3, 2, 1}, {true, false, true, true});
  EXPECT_EQ(g.Affichees(), "DBA");
  // A column shown without authorisation leaves the shown columns when they are put in order again.
  g.grille->ColonneParNumero(2)->Autorisee = false;
  g.grille->ReordonnerColonnesAffichees();
  EXPECT_EQ(g.Affichees(), "DA");
  EXPECT_EQ(g.Ordonnees(), "DCBA");
}
