// The users list's display table and content over a real user base: flat
// and grouped rows, the rows of one user, section rows, the per-family
// columns and their map, and the checks kept across a regrouping.
#include <array>
#include <gtest/gtest.h>

#include <algorithm>

#include "grid/core/NorvaneListe.h"
#include "platform/forms/qt/QtAccess.h"
#include "selection/contents/ContenusTablesAff.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/selection/FicheListeSelecEssai.h"
#include "tests/userbase/BaseUTIEssai.h"

using namespace nvtest;

namespace {

// The tests write users, families, rubriques and the relations between them into a real user base,
// then fill the users table either flat or grouped by one family. Flat, a user has one row;
// grouped, a user has one row under each of the family's rubriques it is filed in, so several
// articles can share one user number. That user number is the reference used for selection, while
// section rows have reference 0. Texts of the per-family columns are computed on demand by
// DoCompleter and kept in a map inside each row.
class TablesAffUtilisateursTest : public ::testing::Test {
 protected:
  // Declared first because the pointer below is read through it during construction.
  TBaseUTITenue base;
  TXiUtilisateur* utilisateurs = base->Utilisateurs;

  uint32_t Famille(const char16_t* nom) {
    TypeFamilleBU f;
    f.GUID = NewGUID();
    f.Nom = nom;
    f.GenresFamilles = {GFBU_Utilisateur};
    return base->Familles->CreerArticle(f);
  }
  uint32_t Rubrique(uint32_t famille, const char16_t* nom) {
    TypeSousFamilleBU s;
    s.GUID = NewGUID();
    s.Nom = nom;
    s.NumeroFamille = famille;
    return base->SousFamilles->CreerArticle(s);
  }
  // Files one user under one rubrique of a family. Several calls for the same user and family are
  // allowed, and give it several rows once grouped. It returns nothing because the fatal assertion
  // requires a void function.
  void Ranger(uint32_t utilisateur, uint32_t famille, uint32_t rubrique) {
    TypeRelationFamilleBU r;
    r.GenreElement = GFBU_Utilisateur;
    r.NumeroElement = utilisateur;
    r.NumeroFamille = famille;
    r.NumeroSousFamille = rubrique;
    ASSERT_NE(base->Relations->CreerArticle(r), 0u);
  }
  // The caller owns the table; the tests wrap it in a unique_ptr at once.
  TTableAffUtilisateurSelec* NouvelleTable() {
    return new TTableAffUtilisateurSelec(utilisateurs, base->Familles, base->SousFamilles, base->Relations,
                                    ColUtilisateurNom);
  }
  // The result of the read is not passed on, so callers must give an article number they know
  // exists.
  static TypeAffUtilisateur LireUtil(TTableAffUtilisateurSelec& table, uint32_t n) {
    TypeAffUtilisateur ligne;
    table.XiAff()->LireLigne(n, ligne);
    return ligne;
  }
};

}  // namespace

TEST_F(TablesAffUtilisateursTest, FlatRowsOneperUserWithUserNumbersAsReferences) {
  const uint32_t durand = CreerUtilisateur(utilisateurs, u"jdurand", u"Durand", u"Jeanne");
  const uint32_t alba = CreerUtilisateur(utilisateurs, u"palba", u"Alba", u"Paul");
  std::unique_ptr<TTableAffUtilisateurSelec> table(NouvelleTable());
  // Family 0 means no grouping.
  table->Configurer(0);
  ASSERT_EQ(table->XiAff()->NombreLignes(), 2);
  // Sorted by the name column.
  const TypeAffUtilisateur premiere = LireUtil(*table, table->LigneEnNumero(0));
  // Alba was created second but sorts first, and the reference is the user's number in the base,
  // not the rank or article number.
  EXPECT_EQ(premiere.NumeroUtilisateur, alba);
  EXPECT_EQ(table->GetNumeroArticleRef(premiere), alba);
  EXPECT_EQ(premiere.FNiveauAff, NA_Utilisateur);
  EXPECT_EQ(premiere.NumeroRubrique, 0u);
  EXPECT_EQ(table->GetTexteChampStd(0, premiere, ColUtilisateurIdentifiantConnexion), u"palba");
  EXPECT_EQ(table->GetTexteChampStd(0, premiere, ColUtilisateurPrenom), u"Paul");
  EXPECT_EQ(LireUtil(*table, table->LigneEnNumero(1)).NumeroUtilisateur, durand);
  EXPECT_EQ(table->NumerosArticlesDUtilisateurNumero(durand), (std::vector<uint32_t>{table->LigneEnNumero(1)}));
  EXPECT_EQ(table->NumeroArticleDeRubriqueNumero(0), 0u);  // no section rows when flat
}

TEST_F(TablesAffUtilisateursTest, GroupedRowsStandUnderTheSectionsOfTheirRubriques) {
  const uint32_t lieux = Famille(u"Lieux");
  const uint32_t nord = Rubrique(lieux, u"Nord");
  const uint32_t sud = Rubrique(lieux, u"Sud");
  const uint32_t u1 = CreerUtilisateur(utilisateurs, u"u1", u"Un");
  const uint32_t u2 = CreerUtilisateur(utilisateurs, u"u2", u"Deux");
  const uint32_t u3 = CreerUtilisateur(utilisateurs, u"u3", u"Trois");
  Ranger(u1, lieux, nord);
  Ranger(u1, lieux, sud);
  Ranger(u2, lieux, sud);
  std::unique_ptr<TTableAffUtilisateurSelec> table(NouvelleTable());
  table->Configurer(lieux);
  // Three sections (Nord, Sud, without rubrique) and four user rows.
  EXPECT_EQ(table->NombreArticles(), 7);
  const uint32_t sNord = table->NumeroArticleDeRubriqueNumero(nord);
  const uint32_t sSud = table->NumeroArticleDeRubriqueNumero(sud);
  const uint32_t sSans = table->NumeroArticleDeRubriqueNumero(0);
  ASSERT_NE(sNord, 0u);
  ASSERT_NE(sSud, 0u);
  ASSERT_NE(sSans, 0u);
  // The sum is greater than either number, so it names no rubrique of this test, and 0 answers for
  // no section.
  EXPECT_EQ(table->NumeroArticleDeRubriqueNumero(nord + sud + 10), 0u);
  EXPECT_EQ(LireUtil(*table, sSud).StrCumul, u"Sud");
  // A section stands for no user, so its reference is 0; selections rely on this to leave sections
  // out.
  EXPECT_EQ(table->GetNumeroArticleRef(LireUtil(*table, sSud)), 0u);
  const std::vector<uint32_t> lignesU1 = table->NumerosArticlesDUtilisateurNumero(u1);
  ASSERT_EQ(lignesU1.size(), 2u);
  std::vector<uint32_t> parents;
  for (uint32_t n : lignesU1) parents.push_back(table->GetNumeroParent(n));
  // Sorted because which of the two rows comes first does not matter here, only that u1 has one
  // under each section.
  std::sort(parents.begin(), parents.end());
  EXPECT_EQ(parents, (std::vector<uint32_t>{std::min(sNord, sSud), std::max(sNord, sSud)}));
  // A user in no rubrique of the family stands once, in the section of rubrique 0.
  const std::vector<uint32_t> lignesU3 = table->NumerosArticlesDUtilisateurNumero(u3);
  ASSERT_EQ(lignesU3.size(), 1u);
  EXPECT_EQ(LireUtil(*table, lignesU3[0]).NumeroRubrique, 0u);
  EXPECT_EQ(table->GetNumeroParent(lignesU3[0]), sSans);
  // Adding a user row that exists updates it.
  const uint32_t avant = table->NombreArticles();
  // u2 already stands under Sud, so the call gives back the number of that row and the count stays
  // at 7.
  const uint32_t n = table->AjouterArticleUtilisateurNumero(u2, sud);
  EXPECT_EQ(table->NombreArticles(), static_cast<int32_t>(avant));
  EXPECT_EQ(table->NumerosArticlesDUtilisateurNumero(u2), (std::vector<uint32_t>{n}));
  // Sections can be folded; a folded section stays folded when rebuilt.
  bool imposee = false;
  std::vector<uint32_t> aSelectionner;
  ASSERT_TRUE(table->Xi()->DeployerArticle(sSud, false, imposee, aSelectionner));
  // Article numbers taken before this refill may no longer hold, so the sections are looked up
  // again by rubrique number, the key that lasts.
  table->Configurer(lieux);
  EXPECT_FALSE(LireUtil(*table, table->NumeroArticleDeRubriqueNumero(sud)).FDeployee);
  // Nord was not folded, which shows that the state is kept per section and not for the whole
  // table.
  EXPECT_TRUE(LireUtil(*table, table->NumeroArticleDeRubriqueNumero(nord)).FDeployee);
}

TEST_F(TablesAffUtilisateursTest, PerFamilyColumnsReadTheirFamilyInTheRowMap) {
  const uint32_t lieux = Famille(u"Lieux");
  const uint32_t metiers = Famille(u"Métiers");
  const uint32_t nord = Rubrique(lieux, u"Nord");
  const uint32_t boulanger = Rubrique(metiers, u"Boulanger");
  const uint32_t chimiste = Rubrique(metiers, u"Chimiste");
  const uint32_t u1 = CreerUtilisateur(utilisateurs, u"u1", u"Un");
  Ranger(u1, lieux, nord);
  // Filed under Chimiste first and Boulanger second, the reverse of the order expected in the
  // completed text.
  Ranger(u1, metiers, chimiste);
  Ranger(u1, metiers, boulanger);
  std::unique_ptr<TTableAffUtilisateurSelec> table(NouvelleTable());
  // Family columns are numbered from 25 in the order given: 25 for Lieux, 26 for Métiers. 27 is
  // the first without a family.
  table->DefinirColonnesFamilles({lieux, metiers});
  table->Configurer(0);
  EXPECT_EQ(table->FamilleDeColonne(25), lieux);
  EXPECT_EQ(table->FamilleDeColonne(26), metiers);
  EXPECT_EQ(table->FamilleDeColonne(27), 0u);
  EXPECT_FALSE(table->FNumeroFamilleColonne.ContainsKey(27));
  // Reading an absent key gives the zero value and does not raise, so a caller needing to tell
  // absent from zero must ask ContainsKey.
  EXPECT_EQ(table->FNumeroFamilleColonne.GetItem(27), 0u);
  EXPECT_EQ(table->FamilleDeColonne(ColUtilisateurNom), 0u);
  const uint32_t n = table->LigneEnNumero(0);
  EXPECT_TRUE(LireUtil(*table, n).Rubriques.GetItem(metiers).empty());  // absent key: empty text
  // Only the Métiers column is asked for; Lieux stays uncomputed, which the check on column 25
  // relies on.
  const int32_t colonne[] = {26};
  const TypeAffUtilisateur complete = table->DoCompleter(n, colonne);
  // Two rubriques of one family are joined in a single text, and their order does not follow the
  // order of filing.
  EXPECT_EQ(complete.Rubriques.GetItem(metiers), u"Boulanger, Chimiste");
  const TypeAffUtilisateur relue = LireUtil(*table, n);  // written back
  EXPECT_EQ(table->GetTexteChampStd(n, relue, 26), u"Boulanger, Chimiste");
  EXPECT_EQ(table->GetTexteChampStd(n, relue, 25), u"");  // not computed yet
  // The text is already in the row, so nothing changes and the answer is false.
  EXPECT_FALSE(table->Completer(const_cast<TypeAffUtilisateur&>(relue), 26));  // unchanged
}

TEST_F(TablesAffUtilisateursTest, ChangingTheMapOfACopiedRowLeavesTheStoredRowAlone) {
  const uint32_t lieux = Famille(u"Lieux");
  Ranger(CreerUtilisateur(utilisateurs, u"u1", u"Un"), lieux, Rubrique(lieux, u"Nord"));
  std::unique_ptr<TTableAffUtilisateurSelec> table(NouvelleTable());
  table->DefinirColonnesFamilles({lieux});
  table->Configurer(0);
  const uint32_t n = table->LigneEnNumero(0);
  const int32_t colonne[] = {25};
  // Completes the stored row, so that the copy taken next has a text in its map to alter.
  table->DoCompleter(n, colonne);
  TypeAffUtilisateur copie = LireUtil(*table, n);
  ASSERT_EQ(copie.Rubriques.GetItem(lieux), u"Nord");
  copie.Rubriques.AddOrSetValue(lieux, u"Changé");
  // Adds a key the stored row lacks, so the test covers a new entry as well as a replaced one.
  copie.Rubriques.Add(lieux + 1, u"Ajouté");
  TypeAffUtilisateur copie2 = copie;
  // Copies must be independent of each other too, not just of the table: emptying the second
  // leaves the first with its changed text.
  copie2.Rubriques.Clear();
  EXPECT_EQ(copie.Rubriques.GetItem(lieux), u"Changé");
  // Read again after all the changes: a map shared between copies would show the altered text or
  // the added key here.
  const TypeAffUtilisateur stockee = LireUtil(*table, n);
  EXPECT_EQ(stockee.Rubriques.GetItem(lieux), u"Nord");
  EXPECT_FALSE(stockee.Rubriques.ContainsKey(lieux + 1));
  // Clearing a row releases the map with the texts.
  TypeAffUtilisateur videe = stockee;
  // Blanks only the row passed in; the stored one still has its text, as the last line checks.
  table->XiAff()->LigneVierge(videe);
  EXPECT_EQ(videe.Rubriques.Count(), 0);
  EXPECT_EQ(LireUtil(*table, n).Rubriques.GetItem(lieux), u"Nord");
}

TEST_F(TablesAffUtilisateursTest, ThePasswordShownToAdministratorsAppearsInNoColumn) {
  const uint32_t u1 = CreerUtilisateur(utilisateurs, u"u1", u"Un");
  std::unique_ptr<TTableAffUtilisateurSelec> table(NouvelleTable());
  table->Configurer(0);
  const uint32_t n = table->NumerosArticlesDUtilisateurNumero(u1).at(0);
  TypeAffUtilisateur ligne = LireUtil(*table, n);
  ligne.StrMotDePasseVisu = u"Secret-1234";
  // Stored as well as held locally, so the text is present wherever GetTexteChampStd might take it
  // from.
  table->XiAff()->ModifierLigne(n, ligne);
  // Goes beyond the defined columns on both sides: -1 lies before the first, and 25 to 39 are
  // numbers where family columns would go, none being defined here.
  for (int32_t col = -1; col < 40; ++col) {
    const String texte = table->GetTexteChampStd(n, ligne, col);
    EXPECT_EQ(texte.find(u"Secret"), String::npos) << col;
  }
  EXPECT_EQ(table->GetTexteChampStd(n, ligne, ColUtilisateurMotDePasse), LoadResString(SMotDePasseMasque));
  ligne.StrMotDePasseVisu = u"x";
  // An 11-character text and a single character give the same mask, so the display does not reveal
  // the length.
  EXPECT_EQ(table->GetTexteChampStd(n, ligne, ColUtilisateurMotDePasse), LoadResString(SMotDePasseMasque));
  ligne.StrMotDePasseVisu.clear();
  // With nothing stored the column is empty and not masked, so the mask also tells that there is a
  // password.
  EXPECT_EQ(table->GetTexteChampStd(n, ligne, ColUtilisateurMotDePasse), u"");
}

TEST_F(TablesAffUtilisateursTest, ARowThatShowsNoArticleReadsEmptyAndWritesNothing) {
  CreerUtilisateur(utilisateurs, u"u1", u"Un");
  std::unique_ptr<TTableAffUtilisateurSelec> table(NouvelleTable());
  table->Configurer(0);
  // The table has one row, so rank 5 shows no article: a blank row comes back and no exception is
  // raised.
  const TypeAffUtilisateur vide = table->GetContenuDeLigne(5, {});
  // The level of a blank row is that of a section, so it cannot be taken for a user's row; the
  // user number 0 says the same.
  EXPECT_EQ(vide.FNiveauAff, NA_Rubrique);
  EXPECT_EQ(vide.NumeroUtilisateur, 0u);
  EXPECT_EQ(vide.Rubriques.Count(), 0);
  const TypeAffUtilisateur premiere = table->GetContenuDeLigne(0, {});
  EXPECT_EQ(premiere.FNiveauAff, NA_Utilisateur);
}

namespace {

// A users list on a form: the content and the list that shows it.
class ListeUtilisateursTest : public TablesAffUtilisateursTest {
 protected:
  // Builds content and form for a flat list (family 0) or a grouped one. Users and relations to be
  // shown must exist by then, as Initialiser makes the first fill.
  void Lier(uint32_t famille, TypeOptionsListeSelec options = TypeOptionsListeSelec{cSelecAvecCheck}) {
    // The icon font before any list, as the console loads it at start: a list made without it keeps
    // blank glyph buttons, and the pictures would depend on the tests run before.
    essai_police::ChargerPoliceArdelFontEssai();
    contenu = std::make_unique<TContenuAffUtilisateurSelec>(utilisateurs, base->Familles, base->SousFamilles,
                                                       base->Relations, ColUtilisateurNom);
    // Set before the list is initialised, so that the first fill is already grouped and no refresh
    // is needed.
    contenu->SetFamilleGroupement(famille);
    fiche = std::make_unique<essai_selection::FicheListeSelecEssai>(nullptr, 500, 480);
    fiche->liste->DefinirLignesTitre({0});
    fiche->liste->DefinirColonnes({ColUtilisateurIdentifiantConnexion, ColUtilisateurNom}, {-150, -200});
    ASSERT_TRUE(fiche->liste->Initialiser(contenu.get(), options));
    fiche->Montrer();
  }
  // Form first, then the content its list points to. It can run with nothing built, or twice, as
  // the test looping over user counts requires.
  void TearDown() override {
    if (fiche) fiche->Detruire();
    fiche.reset();
    contenu.reset();
  }
  // The family "Lieux" with its sections "Nord" and "Sud", and the users u1 and u2, not yet filed.
  std::array<uint32_t, 5> LieuxNordSudEtDeuxUtilisateurs() {
    const uint32_t lieux = Famille(u"Lieux");
    const uint32_t nord = Rubrique(lieux, u"Nord");
    const uint32_t sud = Rubrique(lieux, u"Sud");
    // Elements of a braced list are evaluated from left to right, so u1 is created before u2.
    // Callers unpack the five numbers in this same order.
    return {lieux, nord, sud, CreerUtilisateur(utilisateurs, u"u1", u"Un"), CreerUtilisateur(utilisateurs, u"u2", u"Deux")};
  }
  // The list row of an article.
  int32_t Rang(uint32_t n) { return contenu->Table()->NumeroEnLigne(n); }

  std::unique_ptr<TContenuAffUtilisateurSelec> contenu;
  std::unique_ptr<essai_selection::FicheListeSelecEssai> fiche;
};

}  // namespace

TEST_F(ListeUtilisateursTest, OneUserCheckedUnderTwoSectionsCountsOnceAndSectionsAddNothing) {
  const auto [lieux, nord, sud, u1, u2] = LieuxNordSudEtDeuxUtilisateurs();
  Ranger(u1, lieux, nord);
  Ranger(u1, lieux, sud);
  Ranger(u2, lieux, sud);
  Lier(lieux);
  const std::vector<uint32_t> lignes = contenu->Table()->NumerosArticlesDUtilisateurNumero(u1);
  ASSERT_EQ(lignes.size(), 2u);
  EXPECT_TRUE(contenu->GetNumerosRefSelectionnes().empty());
  EXPECT_EQ(contenu->GetNumeroRefSelectionne(), 0u);
  // Two articles are checked, but both have the reference u1, so the result holds that user once.
  contenu->SetNumerosCoches(fiche->liste, lignes);
  EXPECT_EQ(contenu->GetNumerosRefSelectionnes(), (std::vector<uint32_t>{u1}));
  // A checked section row gives no user 0 (a deletion would send it to the server).
  const uint32_t section = contenu->Table()->NumeroArticleDeRubriqueNumero(nord);
  std::vector<uint32_t> avecSection = lignes;
  avecSection.push_back(section);
  contenu->SetNumerosCoches(fiche->liste, avecSection);
  const std::vector<uint32_t> refs = contenu->GetNumerosRefSelectionnes();
  EXPECT_EQ(std::count(refs.begin(), refs.end(), 0u), 0);
  // The list has three user rows and two users: the count is of distinct references, not of rows.
  EXPECT_EQ(contenu->GetTexteNbRefsVisibles(), u"2");
}

TEST_F(ListeUtilisateursTest, AUserCheckedFlatIsCheckedInEverySectionAfterRegrouping) {
  const auto [lieux, nord, sud, u1, u2] = LieuxNordSudEtDeuxUtilisateurs();
  Ranger(u1, lieux, nord);
  Ranger(u1, lieux, sud);
  Ranger(u2, lieux, nord);
  Lier(0);
  // Only good for the flat fill; after the regrouping the rows of u1 must be asked for again.
  const uint32_t ligneU1 = contenu->Table()->NumerosArticlesDUtilisateurNumero(u1).at(0);
  fiche->liste->CocherLigne(Rang(ligneU1), 0);
  ASSERT_EQ(contenu->GetNumerosRefSelectionnes(), (std::vector<uint32_t>{u1}));
  // Choosing the family does not suffice: Rafraichir is called next so that the list shows the
  // grouped rows. The checks are carried over by user number, the one thing the flat and grouped
  // rows share.
  contenu->SetFamilleGroupement(lieux);
  contenu->Rafraichir(fiche->liste);
  const std::vector<uint32_t> lignes = contenu->Table()->NumerosArticlesDUtilisateurNumero(u1);
  ASSERT_EQ(lignes.size(), 2u);
  // One check on the flat list becomes two, one under Nord and one under Sud, since both rows
  // stand for the same user.
  for (uint32_t n : lignes) EXPECT_EQ(fiche->liste->GetEtatCocheCourant(Rang(n)), cEtatCoche) << n;
  // u2 shares the section Nord with u1 but was not checked: the check must follow the user and not
  // spread through the section.
  const uint32_t ligneU2 = contenu->Table()->NumerosArticlesDUtilisateurNumero(u2).at(0);
  EXPECT_EQ(fiche->liste->GetEtatCocheCourant(Rang(ligneU2)), cEtatDecoche);
  // Two checked rows still give a single reference.
  EXPECT_EQ(contenu->GetNumerosRefSelectionnes(), (std::vector<uint32_t>{u1}));
}

TEST_F(ListeUtilisateursTest, TheLastUserCheckedIsChosenAndKeptByARegroupingWhateverTheNumberOfUsers) {
  // One, two and three users, each in the section "Nord": the last is checked flat, chosen, then
  // checked again under its section once the list is grouped (a lone user included).
  const uint32_t lieux = Famille(u"Lieux");
  const uint32_t nord = Rubrique(lieux, u"Nord");
  const char16_t* identifiants[] = {u"u1", u"u2", u"u3"};
  for (int nombre = 1; nombre <= 3; ++nombre) {
    SCOPED_TRACE(nombre);
    // Drops the previous form and content only. Users and their relations stay in the base, so
    // pass 3 lists u1, u2 and u3 and checks u3.
    TearDown();
    const uint32_t dernier = CreerUtilisateur(utilisateurs, identifiants[nombre - 1], identifiants[nombre - 1]);
    Ranger(dernier, lieux, nord);
    Lier(0);
    const uint32_t ligne = contenu->Table()->NumerosArticlesDUtilisateurNumero(dernier).at(0);
    fiche->liste->CocherLigne(Rang(ligne), 0);
    ASSERT_EQ(fiche->liste->GetEtatCocheCourant(Rang(ligne)), cEtatCoche);
    EXPECT_EQ(contenu->GetNumerosRefSelectionnes(), (std::vector<uint32_t>{dernier}));
    EXPECT_EQ(contenu->GetNumeroRefSelectionne(), dernier);
    contenu->SetFamilleGroupement(lieux);
    contenu->Rafraichir(fiche->liste);
    const std::vector<uint32_t> groupees = contenu->Table()->NumerosArticlesDUtilisateurNumero(dernier);
    // Each user is filed in Nord alone, so grouping gives one row; the size is asserted before the
    // element is read.
    ASSERT_EQ(groupees.size(), 1u);
    EXPECT_EQ(fiche->liste->GetEtatCocheCourant(Rang(groupees[0])), cEtatCoche);
    EXPECT_EQ(contenu->GetNumerosRefSelectionnes(), (std::vector<uint32_t>{dernier}));
    EXPECT_EQ(contenu->GetNumeroRefSelectionne(), dernier);
  }
}

TEST_F(ListeUtilisateursTest, ASectionFoldedByTheGridHidesItsUsersAndDropsAChoiceAmongThem) {
  const auto [lieux, nord, sud, u1, u2] = LieuxNordSudEtDeuxUtilisateurs();
  Ranger(u1, lieux, nord);
  Ranger(u2, lieux, sud);
  // A list without check boxes: the chosen row is the choice.
  Lier(lieux, TypeOptionsListeSelec{});
  const uint32_t ligneU1 = contenu->Table()->NumerosArticlesDUtilisateurNumero(u1).at(0);
  const uint32_t ligneU2 = contenu->Table()->NumerosArticlesDUtilisateurNumero(u2).at(0);
  fiche->liste->CocherLigne(Rang(ligneU1), 0);
  ASSERT_EQ(contenu->GetNumerosRefSelectionnes(), (std::vector<uint32_t>{u1}));
  // Counts sections and users together, and serves as the base for the difference after folding.
  const int32_t lignesAvant = contenu->GetNbLignes(fiche->liste);
  // Folded as a click on its triangle folds it.
  TNorvaneListe& grille = *fiche->liste->Grille();
  const uint32_t section = contenu->Table()->NumeroArticleDeRubriqueNumero(nord);
  TypeInfoCumul cumul;
  TypeInfosCell infos;
  // The grid describes the section by the cell that shows it. The section's content rank is
  // converted first, because the grid's own rows include the title.
  ASSERT_TRUE(grille.LireInfosCumul(0, fiche->liste->LigneContenuVersLigneListe(Rang(section)), cumul, infos));
  ASSERT_TRUE(grille.DeployerCumul(cumul, false));
  essai_forms::Pomper();
  // The row of u1 keeps its article number but no longer has a rank. u2, in the section left open,
  // still has one.
  EXPECT_LT(Rang(ligneU1), 0) << "hidden";
  EXPECT_GE(Rang(ligneU2), 0);
  // Nord contains only u1, so folding removes a single row; the section row itself remains
  // visible.
  EXPECT_EQ(contenu->GetNbLignes(fiche->liste), lignesAvant - 1);
  // A choice that can no longer be seen must not stay active, or an action could apply to a user
  // the list does not show.
  EXPECT_TRUE(contenu->GetNumerosRefSelectionnes().empty());
  EXPECT_EQ(contenu->GetNumeroRefSelectionne(), 0u);
}

TEST_F(ListeUtilisateursTest, TheSearchProbeOfAFamilyColumnHoldsOnlyThatFamily) {
  const uint32_t lieux = Famille(u"Lieux");
  const uint32_t metiers = Famille(u"Métiers");
  CreerUtilisateur(utilisateurs, u"u1", u"Un");
  Lier(0);
  // Gives Lieux column 25 and Métiers column 26, the numbers used in the searches and titles
  // below.
  contenu->Table()->DefinirColonnesFamilles({lieux, metiers});
  // The probe is a row carrying just the typed text in the field of the searched column. For
  // column 26 that field is the map entry of Métiers; an entry for Lieux would mix another column
  // into the comparison.
  const TypeAffUtilisateur sonde = contenu->GetContenuRecherche(fiche->liste, u"Nor", 26);
  EXPECT_EQ(sonde.Rubriques.Count(), 1);
  EXPECT_EQ(sonde.Rubriques.GetItem(metiers), u"Nor");
  EXPECT_FALSE(sonde.Rubriques.ContainsKey(lieux));
  // For an ordinary column the text goes into the user's own field, and the map stays empty.
  const TypeAffUtilisateur parNom = contenu->GetContenuRecherche(fiche->liste, u"Dur", ColUtilisateurNom);
  EXPECT_EQ(parNom.Utilisateur.Nom, u"Dur");
  EXPECT_EQ(parNom.Rubriques.Count(), 0);
  // A family column is titled with the family's name from the user base; 27 has no family and so
  // no title.
  EXPECT_EQ(contenu->GetTitreColonne(fiche->liste, 26, TypeLigneTitre{}), u"Métiers");
  EXPECT_EQ(contenu->GetTitreColonne(fiche->liste, 27, TypeLigneTitre{}), u"");
}

TEST_F(ListeUtilisateursTest, CapturesDeLaListeGroupeeParRubriques) {
  const uint32_t lieux = Famille(u"Lieux");
  const uint32_t nord = Rubrique(lieux, u"Nord");
  const uint32_t sud = Rubrique(lieux, u"Sud");
  const uint32_t durand = CreerUtilisateur(utilisateurs, u"jdurand", u"Durand", u"Jeanne");
  const uint32_t alba = CreerUtilisateur(utilisateurs, u"palba", u"Alba", u"Paul");
  // Filed nowhere, so the pictures also show a user in the section without rubrique.
  CreerUtilisateur(utilisateurs, u"mmartin", u"Martin", u"Marc");
  Ranger(durand, lieux, nord);
  Ranger(durand, lieux, sud);
  Ranger(alba, lieux, sud);
  Lier(lieux);
  // Alba is filed in Sud only, so one row is checked, next to Durand's unchecked row in the same
  // section.
  contenu->SetNumerosCoches(fiche->liste, contenu->Table()->NumerosArticlesDUtilisateurNumero(alba));
  fiche->liste->Rafraichir();
  essai_forms::Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(fiche->liste), "liste-utilisateurs-rubriques-96"));
  forms::Application()->SetMainForm(fiche->fiche);
  // 144 is one and a half times the 96 of the first picture. The same form is scaled, not rebuilt,
  // so the second capture also covers a change of scale on a list already shown.
  fiche->fiche->ScaleForPPI(144);
  essai_forms::Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(fiche->liste), "liste-utilisateurs-rubriques-144"));
}
