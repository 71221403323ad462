// The display tables of the families editor over a real user base: rows
// from its families and rubriques, their order, reference numbers and the
// completion of their columns.
#include <gtest/gtest.h>

#include "selection/contents/ContenusTablesAff.h"
#include "selection/contents/TablesAffFamilles.h"
#include "tests/selection/FicheListeSelecEssai.h"
#include "tests/userbase/BaseUTIEssai.h"

using namespace nvtest;

namespace {

// Each test gets its own user base, writes families or rubriques into it, then fills a display
// table with Configurer and checks what it shows. Three numberings meet here: a row rank counted
// from 0, the display table's own article number, and the number of the family or rubrique in the
// user base, which serves as the reference. LigneEnNumero goes from rank to article,
// NumeroEnNumeroVrai from article to reference, and LigneEnNumeroVrai from rank straight to
// reference. Article numbers change when the table is refilled, so only references may be kept
// across a second Configurer.
class TablesAffFamillesTest : public ::testing::Test {
 protected:
  // Must stay declared before the two pointers below: members are initialised in declaration
  // order, and both pointers are read through it.
  TBaseUTITenue base;
  TXiFamilleBU* familles = base->Familles;
  TXiSousFamilleBU* sousFamilles = base->SousFamilles;

  // The number returned is the one CreerArticle gives in the user base; tests compare it with the
  // reference numbers of the display table.
  uint32_t CreerFamilleAff(const char16_t* nom, TypeGenresFamillesBU genres) {
    TypeFamilleBU f;
    f.GUID = NewGUID();
    f.Nom = nom;
    f.GenresFamilles = genres;
    return familles->CreerArticle(f);
  }
  // The family number stored in the row is the only link to the family; it is what Configurer
  // later selects on.
  uint32_t CreerRubriqueAff(uint32_t famille, const char16_t* nom) {
    TypeSousFamilleBU s;
    s.GUID = NewGUID();
    s.Nom = nom;
    s.NumeroFamille = famille;
    return sousFamilles->CreerArticle(s);
  }
  // The families' names in display order.
  static std::vector<String> NomsAffiches(TTableAffFamillesBU& table) {
    std::vector<String> noms;
    // XiAff is read by article number, not by rank, so each rank goes through LigneEnNumero first.
    // The result therefore follows the sort and not the order of creation.
    for (int32_t r = 0; r < table.XiAff()->NombreLignes(); ++r) {
      TypeAffFamilleBU ligne;
      table.XiAff()->LireLigne(table.LigneEnNumero(r), ligne);
      noms.push_back(ligne.Nom);
    }
    return noms;
  }
};

}  // namespace

TEST_F(TablesAffFamillesTest, OneRowPerFamilyOrderedByNameWithoutCaseThenByNumber) {
  const uint32_t zoo = CreerFamilleAff(u"zoologie", {GFBU_Utilisateur});
  const uint32_t arts = CreerFamilleAff(u"Arts", {GFBU_Utilisateur, GFBU_GroupeUtilisateurs});
  const uint32_t bio = CreerFamilleAff(u"biologie", {GFBU_GroupeUtilisateurs});
  TTableAffFamillesBU table(familles);
  table.Configurer();
  ASSERT_EQ(table.NombreArticles(), 3);
  // Created as zoologie, Arts, biologie and shown as Arts, biologie, zoologie, so the rows cannot
  // simply be following creation order.
  EXPECT_EQ(NomsAffiches(table), (std::vector<String>{u"Arts", u"biologie", u"zoologie"}));
  // Reference numbers are the user base's family numbers, whatever the rows.
  EXPECT_EQ(table.LigneEnNumeroVrai(0), arts);
  EXPECT_EQ(table.LigneEnNumeroVrai(1), bio);
  EXPECT_EQ(table.LigneEnNumeroVrai(2), zoo);
  // Three rows have ranks 0 to 2. Rank 3 is one past the end and gives 0, the answer for no row,
  // instead of raising.
  EXPECT_EQ(table.LigneEnNumeroVrai(3), 0u);
}

TEST_F(TablesAffFamillesTest, ReferenceNumbersOfSeveralRowsComeAscendingAndOnce) {
  // Families 7, 3 and 5 of the user base shown first, in that order (by name).
  for (int i = 1; i <= 7; ++i) {
    // The names are picked so that display order and number order disagree: families 7, 3 and 5
    // sort first, and the remaining ones follow as Z1, Z2, Z4 and Z6.
    const String nom = i == 7   ? String(u"A sept")
                       : i == 3 ? String(u"B trois")
                       : i == 5 ? String(u"C cinq")
                                : u"Z" + IntToStr(i);
    // Asserted because the numbers 3, 5 and 7 are written out as literals below; they only mean
    // these families if the base numbers its articles from 1 upward.
    ASSERT_EQ(CreerFamilleAff(nom.c_str(), {GFBU_Utilisateur}), static_cast<uint32_t>(i));
  }
  TTableAffFamillesBU table(familles);
  table.Configurer();
  ASSERT_EQ(NomsAffiches(table), (std::vector<String>{u"A sept", u"B trois", u"C cinq", u"Z1", u"Z2", u"Z4", u"Z6"}));
  // Ranks 0, 1, 2 and 0 again stand for families 7, 3, 5 and 7. The conversion has to sort them
  // and drop the repeat, which leaves 3, 5, 7.
  const uint32_t articles[] = {table.LigneEnNumero(0), table.LigneEnNumero(1), table.LigneEnNumero(2),
                               table.LigneEnNumero(0)};
  EXPECT_EQ(table.NumerosEnNumerosVrai(articles), (std::vector<uint32_t>{3, 5, 7}));
}

TEST_F(TablesAffFamillesTest, AReloadRenumbersRowsAndKeepsReferences) {
  const uint32_t a = CreerFamilleAff(u"Alpha", {GFBU_Utilisateur});
  const uint32_t b = CreerFamilleAff(u"Bêta", {GFBU_Utilisateur});
  const uint32_t c = CreerFamilleAff(u"Gamma", {GFBU_Utilisateur});
  TTableAffFamillesBU table(familles);
  table.Configurer();
  // Gamma is on the last of three rows. Its article number is kept only to show below that it does
  // not outlive a refill.
  const uint32_t avant = table.LigneEnNumero(2);
  ASSERT_EQ(table.NumeroEnNumeroVrai(avant), c);
  // Alpha goes: the reload gives the others other article numbers.
  const uint32_t supprimees[] = {a};
  familles->SupprimerArticles(supprimees);
  table.Configurer();
  ASSERT_EQ(table.NombreArticles(), 2);
  // With Alpha gone, Gamma moves up from rank 2 to rank 1 and gets another article number, while
  // its family number is still c. Code that must find a row again after a refill has to hold the
  // reference.
  const uint32_t apres = table.LigneEnNumero(1);
  EXPECT_NE(apres, avant);
  EXPECT_EQ(table.NumeroEnNumeroVrai(apres), c);
  EXPECT_EQ(table.NumeroEnNumeroVrai(table.LigneEnNumero(0)), b);
  EXPECT_TRUE(table.Xi()->FVidee);
}

TEST_F(TablesAffFamillesTest, ColumnsAreNameAndKindsTextCompletedFromTheUserBase) {
  const uint32_t n = CreerFamilleAff(u"Services", {GFBU_Utilisateur, GFBU_GroupeUtilisateurs});
  TTableAffFamillesBU table(familles);
  table.Configurer();
  const uint32_t article = table.LigneEnNumero(0);
  TypeAffFamilleBU ligne;
  table.XiAff()->LireLigne(article, ligne);
  EXPECT_EQ(ligne.StrGenres, u"");  // computed only when the column is shown
  const int32_t colonnes[] = {cColonneFamilleNom, cColonneFamilleGenres};
  // Completion works on the listed columns only. It returns the completed row and also stores it,
  // which the second read below confirms.
  ligne = table.DoCompleter(article, colonnes);
  EXPECT_EQ(ligne.StrGenres, LibelleGenresFamilles({GFBU_Utilisateur, GFBU_GroupeUtilisateurs}));
  EXPECT_FALSE(ligne.StrGenres.empty());
  TypeAffFamilleBU relu;
  table.XiAff()->LireLigne(article, relu);
  EXPECT_EQ(relu.StrGenres, ligne.StrGenres);  // written back
  EXPECT_EQ(table.GetTexteChampStd(article, relu, cColonneFamilleNom), u"Services");
  EXPECT_EQ(table.GetTexteChampStd(article, relu, cColonneFamilleGenres), relu.StrGenres);
  // Both known columns gave a non-empty text for this row, so column 2 is neither of them: an
  // unknown column reads as an empty text.
  EXPECT_EQ(table.GetTexteChampStd(article, relu, 2), u"");
  // An empty name comes back from the user base by the family number.
  TypeAffFamilleBU sansNom;
  // Only the family number is set, as it is the key with which Completer looks up the missing
  // name.
  sansNom.NumeroFamille = n;
  EXPECT_TRUE(table.Completer(sansNom, cColonneFamilleNom));
  EXPECT_EQ(sansNom.Nom, u"Services");
  // The result tells whether the row was changed. The first call filled the name and gave true;
  // now the name is present, so there is nothing to do and the answer is false.
  EXPECT_FALSE(table.Completer(sansNom, cColonneFamilleNom));
  TypeAffFamilleBU inconnue;
  // A single family exists, so n + 100 matches none: the lookup fails quietly with false.
  inconnue.NumeroFamille = n + 100;
  EXPECT_FALSE(table.Completer(inconnue, cColonneFamilleNom));
}

TEST_F(TablesAffFamillesTest, ANewRowStartsEmptyAndNoRowIsUnselectable) {
  TTableAffFamillesBU table(familles);
  // Read before Configurer: the model for a new row is ready as soon as the table is constructed.
  const TypeAffFamilleBU& nouvelle = table.FContenuLigneEnCreation;
  EXPECT_EQ(nouvelle.FValeurTri, 0);
  EXPECT_EQ(nouvelle.NumeroFamille, 0u);
  EXPECT_TRUE(nouvelle.Nom.empty());
  EXPECT_TRUE(nouvelle.StrGenres.empty());
  EXPECT_TRUE(nouvelle.GenresFamilles.Empty());
  // One real row is added first, so that the empty set of unselectable articles says something
  // about an existing row.
  CreerFamilleAff(u"X", {GFBU_Utilisateur});
  table.Configurer();
  EXPECT_TRUE(table.ArticlesNonSelectionnables().IsEmpty());
  // Family rows are not nested, and parent 0 means no parent.
  EXPECT_EQ(table.GetNumeroParent(table.LigneEnNumero(0)), 0u);
}

TEST_F(TablesAffFamillesTest, RubriquesOfTheChosenFamilyOnly) {
  const uint32_t f1 = CreerFamilleAff(u"Lieux", {GFBU_Utilisateur});
  const uint32_t f2 = CreerFamilleAff(u"Métiers", {GFBU_Utilisateur});
  const uint32_t nord = CreerRubriqueAff(f1, u"Nord");
  // The lower-case initial matters. By character code N (78) comes before e (101) and Nord would
  // be first; ignoring case, est comes before Nord, as expected below.
  const uint32_t est = CreerRubriqueAff(f1, u"est");
  CreerRubriqueAff(f2, u"Boulanger");
  TTableAffSousFamillesBU table(sousFamilles);
  table.Configurer(f1);
  ASSERT_EQ(table.NombreArticles(), 2);
  EXPECT_EQ(table.LigneEnNumeroVrai(0), est);
  EXPECT_EQ(table.LigneEnNumeroVrai(1), nord);
  TypeAffSousFamilleBU ligne;
  table.XiAff()->LireLigne(table.LigneEnNumero(1), ligne);
  // The article number passed is 0, yet the name comes out, so for this column the text is taken
  // from the row given and not looked up again.
  EXPECT_EQ(table.GetTexteChampStd(0, ligne, cColonneFamilleNom), u"Nord");
  EXPECT_EQ(table.GetTexteChampStd(0, ligne, cColonneFamilleGenres), u"");
  // The same table is filled again for another family: the two rows of the first must give way to
  // the single one of the second, not add to it.
  table.Configurer(f2);
  EXPECT_EQ(table.NombreArticles(), 1);
  // Family 0 stands for no family chosen and gives an empty table, not the rubriques of every
  // family.
  table.Configurer(0);
  EXPECT_EQ(table.NombreArticles(), 0);
  EXPECT_EQ(table.LigneEnNumero(0), 0u);
}

TEST_F(TablesAffFamillesTest, ReadingAMissingRowAnswersFalseOrRaises) {
  TTableAffFamillesBU table(familles);
  TypeAffFamilleBU ligne;
  // A leftover text put in on purpose: a failed read must blank the row it was given, so that a
  // caller ignoring the result does not show the previous row's data.
  ligne.Nom = u"reste";
  EXPECT_FALSE(table.XiAff()->LireLigne(42, ligne));
  EXPECT_TRUE(ligne.Nom.empty());
  // Same missing number, other contract: this variant reports by exception what LireLigne reports
  // by returning false.
  EXPECT_THROW(table.XiAff()->LireLigneOuErreur(42, ligne), EExceptionArticleInexistant);
}

namespace {

// The families list on a form, with its content.
class ListeFamillesTest : public TablesAffFamillesTest {
 protected:
  // Families are normally created before this call, since Initialiser makes the first fill; later
  // changes need RemplirDeNouveau. The list receives a plain pointer to the content, which the
  // fixture keeps owning.
  void Lier() {
    contenu = std::make_unique<TContenuFamillesBU>(familles);
    fiche = std::make_unique<essai_selection::FicheListeSelecEssai>(nullptr, 420, 400);
    fiche->liste->DefinirLignesTitre({0});
    fiche->liste->DefinirColonnes({cColonneFamilleNom, cColonneFamilleGenres}, {-180, -180});
    ASSERT_TRUE(fiche->liste->Initialiser(contenu.get(), TypeOptionsListeSelec{cSelecAvecCheck}));
    fiche->Montrer();
  }
  // The form goes before the content because its list still points to that content. The null test
  // and the resets let this run several times: one test calls it by hand inside a loop, and the
  // framework calls it again at the end.
  void TearDown() override {
    if (fiche) fiche->Detruire();
    fiche.reset();
    contenu.reset();
  }
  // Rank in the content, without the list's title row; -1 when the family is not shown. It is
  // searched anew on each call, so it stays right after a refill.
  int32_t RangDeFamille(uint32_t famille) {
    TTableAffFamillesBU& table = *contenu->Table();
    for (int32_t r = 0; r < table.XiAff()->NombreLignes(); ++r)
      if (table.LigneEnNumeroVrai(r) == famille) return r;
    return -1;
  }
  // Declared before the form so that, even without TearDown, reverse destruction would release the
  // form first.
  std::unique_ptr<TContenuFamillesBU> contenu;
  std::unique_ptr<essai_selection::FicheListeSelecEssai> fiche;
};

}  // namespace

TEST_F(ListeFamillesTest, FamiliesSevenThreeAndFiveCheckedGiveThreeFiveSeven) {
  for (int i = 1; i <= 7; ++i) {
    const String nom = i == 7   ? String(u"A sept")
                       : i == 3 ? String(u"B trois")
                       : i == 5 ? String(u"C cinq")
                                : u"Z" + IntToStr(i);
    ASSERT_EQ(CreerFamilleAff(nom.c_str(), {GFBU_Utilisateur}), static_cast<uint32_t>(i));
  }
  Lier();
  // Right after a fill nothing is checked and the list cannot be validated.
  EXPECT_TRUE(contenu->GetNumerosRefSelectionnes().empty());
  EXPECT_EQ(contenu->GetNumeroRefSelectionne(), 0u);
  EXPECT_FALSE(fiche->liste->EstValidable());
  EXPECT_EQ(contenu->GetTexteNbRefsVisibles(), u"7");
  // Exactly one family checked: its number, whatever its row.
  fiche->liste->CocherLigne(RangDeFamille(5), 0);
  EXPECT_EQ(contenu->GetNumeroRefSelectionne(), 5u);
  fiche->liste->CocherLigne(RangDeFamille(7), 0);
  fiche->liste->CocherLigne(RangDeFamille(3), 0);
  // Checked in the order 5, 7, 3 and shown in the order 7, 3, 5, the families still come back by
  // ascending number.
  EXPECT_EQ(contenu->GetNumerosRefSelectionnes(), (std::vector<uint32_t>{3, 5, 7}));
  EXPECT_EQ(contenu->GetNumeroRefSelectionne(), 7u);  // first in display order
  EXPECT_EQ(contenu->GetTexteNbRefsCochees(), u"3");
  EXPECT_TRUE(fiche->liste->EstValidable());
  // Unchecked again by the user: left out.
  fiche->liste->CocherLigne(RangDeFamille(5), 0);
  EXPECT_EQ(contenu->GetNumerosRefSelectionnes(), (std::vector<uint32_t>{3, 7}));
  // A fill that does not keep the selection forgets it.
  fiche->liste->RemplirDeNouveau(false);
  EXPECT_TRUE(contenu->GetNumerosRefSelectionnes().empty());
  EXPECT_EQ(contenu->GetNumeroRefSelectionne(), 0u);
}

TEST_F(ListeFamillesTest, TheLastFamilyCheckedIsChosenWhateverTheNumberOfFamilies) {
  // One, two and three families: the last created is checked and chosen (a lone one included).
  const char16_t* noms[] = {u"Alpha", u"Bêta", u"Gamma"};
  for (int nombre = 1; nombre <= 3; ++nombre) {
    SCOPED_TRACE(nombre);
    // Only the form and content are dropped; the user base stays. Each pass adds one family to
    // those of earlier passes, hence exactly nombre rows.
    TearDown();
    uint32_t derniere = CreerFamilleAff(noms[nombre - 1], {GFBU_Utilisateur});
    Lier();
    ASSERT_EQ(contenu->Table()->XiAff()->NombreLignes(), nombre);
    fiche->liste->CocherLigne(RangDeFamille(derniere), 0);
    ASSERT_EQ(fiche->liste->GetEtatCocheCourant(RangDeFamille(derniere)), cEtatCoche);
    EXPECT_EQ(contenu->GetNumerosRefSelectionnes(), (std::vector<uint32_t>{derniere}));
    EXPECT_EQ(contenu->GetNumeroRefSelectionne(), derniere);
    EXPECT_TRUE(fiche->liste->EstValidable());
  }
}

TEST_F(ListeFamillesTest, ACheckedFamilySurvivesAReloadThatRenumbersItsRow) {
  const uint32_t a = CreerFamilleAff(u"Alpha", {GFBU_Utilisateur});
  CreerFamilleAff(u"Bêta", {GFBU_Utilisateur});
  const uint32_t c = CreerFamilleAff(u"Gamma", {GFBU_GroupeUtilisateurs});
  Lier();
  fiche->liste->CocherLigne(RangDeFamille(c), 0);
  const uint32_t articleAvant = contenu->Table()->LigneEnNumero(RangDeFamille(c));
  const uint32_t supprimees[] = {a};
  familles->SupprimerArticles(supprimees);
  // True asks to keep the selection. Gamma's row gets a new article number, so the check can only
  // be restored through the family number.
  fiche->liste->RemplirDeNouveau(true);
  EXPECT_NE(contenu->Table()->LigneEnNumero(RangDeFamille(c)), articleAvant);
  EXPECT_EQ(contenu->GetNumerosRefSelectionnes(), (std::vector<uint32_t>{c}));
  EXPECT_EQ(fiche->liste->GetEtatCocheCourant(RangDeFamille(c)), cEtatCoche);
  // The list shows the names and the kinds, completed from the user base.
  EXPECT_EQ(fiche->Texte(fiche->liste->ColonneContenuVersColonneListe(cColonneFamilleGenres),
                         fiche->liste->LigneContenuVersLigneListe(RangDeFamille(c))),
            std::u16string(LibelleGenresFamilles({GFBU_GroupeUtilisateurs})));
  EXPECT_EQ(contenu->GetTitreColonne(fiche->liste, cColonneFamilleNom, 0), u"Famille");
}

TEST_F(ListeFamillesTest, ANewFamilyIsCreatedInTheUserBaseThenListed) {
  Lier();
  // A copy of the empty model row; the fields set next do not touch the model itself.
  TypeAffFamilleBU nouvelle = contenu->Table()->FContenuLigneEnCreation;
  nouvelle.Nom = u"Équipes";
  nouvelle.GenresFamilles = {GFBU_Utilisateur};
  uint32_t numero = 0;
  // The number handed back is the article of the display table. The family's number in the user
  // base has to be read from that row, as done below.
  contenu->AjouterContenu(nouvelle, numero);
  ASSERT_NE(numero, 0u);
  TypeAffFamilleBU ligne;
  ASSERT_TRUE(contenu->GetTableXi()->LireLigne(numero, ligne));
  ASSERT_NE(ligne.NumeroFamille, 0u);
  EXPECT_EQ(familles->GetArticle(ligne.NumeroFamille).Nom, u"Équipes");
  // A rename goes to the user base.
  ligne.Nom = u"Équipes B";
  contenu->EnregistrerEditionCellule(numero, ligne, cColonneFamilleNom);
  EXPECT_EQ(familles->GetArticle(ligne.NumeroFamille).Nom, u"Équipes B");
  // Rubriques: none can be added while no family is chosen.
  TContenuSousFamillesBU rubriques(sousFamilles);
  TypeAffSousFamilleBU r;
  r.Nom = u"Nord";
  // Starts at a non-zero value so that the 0 expected below proves the refused call wrote its
  // answer.
  uint32_t n = 7;
  rubriques.AjouterContenu(r, n);
  EXPECT_EQ(n, 0u);
  // The chosen family supplies the link the row r does not carry; the same call that was refused
  // now succeeds.
  rubriques.SetFamille(ligne.NumeroFamille);
  rubriques.AjouterContenu(r, n);
  ASSERT_NE(n, 0u);
  EXPECT_EQ(sousFamilles->ListerSousFamilles(ligne.NumeroFamille).size(), 1u);
}
