// The display table and content of the servers administered at a distance,
// filled from the administration model's list of those servers (kept in a
// settings file of the test's own folder).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "administration/discovery/ImplListeServeursAdministresADistance.h"
#include "application/settings/PersistanceParametresApplicatif.h"
#include "selection/contents/ContenusTablesAff.h"
#include "tests/selection/FicheListeSelecEssai.h"

namespace {

// Servers are added to a real administration list, and the content's fill callback copies that
// list into the display table each time the grid is filled. A server is identified by a text,
// whereas the selection works with numbers, so the table gives each identifier a reference number
// that stays the same when rows are renumbered. Tests add servers first, call Lier to build
// content and form, and after a later change ask the grid to refill.
class TablesAffServeursTest : public ::testing::Test {
 protected:
  // A fatal assertion here makes the framework skip the test body but still run TearDown, which
  // therefore has to cope with a form and content never made.
  void SetUp() override {
    // Under the test's own settings root.
    const char* racine = std::getenv("NORVANE_ROOT");
    ASSERT_NE(racine, nullptr);
    // The running test's name is part of the path, so tests of this fixture do not read each
    // other's settings file.
    const std::filesystem::path dossier = std::filesystem::path(racine) / "serveursadistance" /
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(dossier);
    const String fichier = FromUtf8((dossier / "console.xcfg").string());
    persistance = New<TPersistanceParametresApplicatif>(fichier, u"1");
    liste = New<TListeServeursAdministresADistance>(
        RefPtr<IPersistanceParametresApplicatif>(static_cast<IPersistanceParametresApplicatif*>(persistance.get())),
        RefPtr<IGestionTraitementDiffere>(), std::vector<uint16_t>{});
  }
  // The list on the form holds a plain pointer to the content, so the form is destroyed first.
  // Callable repeatedly; the server list is left as it is.
  void TearDown() override {
    if (fiche) fiche->Detruire();
    fiche.reset();
    contenu.reset();
  }
  // Returns the identifier given by the list, the key with which tests find the row again through
  // NumeroDeServeur.
  String Ajouter(const char16_t* nom, const char16_t* adresse, uint16_t port, const char16_t* description = u"") {
    TypeServeurAdministreADistance s;
    s.Nom = nom;
    s.AdresseServeur = adresse;
    s.PortServeur = port;
    s.Description = description;
    return liste->AjouterServeur(s);
  }
  void Lier() {
    // The callback reads the list at each fill instead of keeping a copy, which is how a deletion
    // shows up after RemplirDeNouveau. It captures the fixture, so the content must not outlive
    // it.
    contenu = std::make_unique<TContenuServeursADistance>(
        [this](TTableAffServeurADistance& table) { table.Configurer(liste->GetServeurs()); });
    fiche = std::make_unique<essai_selection::FicheListeSelecEssai>(nullptr, 600, 560);
    fiche->liste->DefinirLignesTitre({0});
    fiche->liste->DefinirColonnes({cColonneServeurNom, cColonneServeurNomDomaine, cColonneServeurPort,
                                   cColonneServeurDescription},
                                  {-150, -150, -60, -180});
    ASSERT_TRUE(fiche->liste->Initialiser(contenu.get(), TypeOptionsListeSelec{cSelecAvecCheck}));
    fiche->Montrer();
  }
  // Valid only after Lier, as the content does not exist before.
  TTableAffServeurADistance& Table() { return *contenu->Table(); }
  std::vector<String> Noms() {
    std::vector<String> noms;
    for (int32_t r = 0; r < Table().XiAff()->NombreLignes(); ++r) {
      TypeAffServeurADistance ligne;
      Table().XiAff()->LireLigne(Table().LigneEnNumero(r), ligne);
      noms.push_back(ligne.Nom);
    }
    return noms;
  }

  // The order of these four matters at destruction, which runs backwards: form, content, server
  // list, then the settings it was built on.
  RefPtr<TPersistanceParametresApplicatif> persistance;
  RefPtr<TListeServeursAdministresADistance> liste;
  std::unique_ptr<TContenuServeursADistance> contenu;
  std::unique_ptr<essai_selection::FicheListeSelecEssai> fiche;
};

}  // namespace

TEST_F(TablesAffServeursTest, OneRowPerServerOrderedByNameWithItsColumns) {
  const String lyon = Ajouter(u"lyon", u"srv-lyon.exemple.fr", 21200, u"Rectorat");
  Ajouter(u"Annecy", u"10.1.2.3", 21201);
  Ajouter(u"brest", u"brest.exemple.fr", 0);
  Lier();
  // Added as lyon, Annecy, brest; the sort ignores that order.
  EXPECT_EQ(Noms(), (std::vector<String>{u"Annecy", u"brest", u"lyon"}));
  const uint32_t n = Table().NumeroDeServeur(lyon);
  ASSERT_NE(n, 0u);
  TypeAffServeurADistance ligne;
  ASSERT_TRUE(Table().XiAff()->LireLigne(n, ligne));
  EXPECT_EQ(ligne.IdentifiantUnique, lyon);
  EXPECT_EQ(Table().GetTexteChampStd(n, ligne, cColonneServeurNom), u"lyon");
  EXPECT_EQ(Table().GetTexteChampStd(n, ligne, cColonneServeurNomDomaine), u"srv-lyon.exemple.fr");
  EXPECT_EQ(Table().GetTexteChampStd(n, ligne, cColonneServeurPort), u"21200");
  EXPECT_EQ(Table().GetTexteChampStd(n, ligne, cColonneServeurDescription), u"Rectorat");
  // Column 0 belongs to none of the server's fields and gives an empty text.
  EXPECT_EQ(Table().GetTexteChampStd(n, ligne, 0), u"");
  // Rank 2 is lyon, the last by name. Ranks and columns of the content must be converted to those
  // of the grid, which also counts its title row.
  EXPECT_EQ(fiche->Texte(fiche->liste->ColonneContenuVersColonneListe(cColonneServeurNomDomaine),
                         fiche->liste->LigneContenuVersLigneListe(2)),
            u"srv-lyon.exemple.fr");
  EXPECT_EQ(contenu->GetTitreColonne(fiche->liste, cColonneServeurPort, 0), u"Port");
}

TEST_F(TablesAffServeursTest, ACheckedServerSurvivesADeletionThatRebuildsTheTable) {
  const String a = Ajouter(u"Alpha", u"alpha", 1);
  const String b = Ajouter(u"Bravo", u"bravo", 2);
  const String c = Ajouter(u"Charlie", u"charlie", 3);
  Lier();
  // The reference is computed from the row itself, so the row has to be fetched by article number
  // first.
  const uint32_t refC = Table().GetNumeroArticleRef(*Table().XiAff()->GetArticle(Table().NumeroDeServeur(c), 1));
  ASSERT_NE(refC, 0u);
  fiche->liste->CocherLigne(Table().NumeroEnLigne(Table().NumeroDeServeur(c)), 0);
  ASSERT_EQ(contenu->GetNumerosRefSelectionnes(), (std::vector<uint32_t>{refC}));
  const uint32_t articleAvant = Table().NumeroDeServeur(c);
  // Removing the middle server shifts Charlie from rank 2 to rank 1, so neither its rank nor its
  // article number can carry the check over.
  liste->SupprimerServeur(b);
  fiche->liste->RemplirDeNouveau(true);
  EXPECT_EQ(Noms(), (std::vector<String>{u"Alpha", u"Charlie"}));
  EXPECT_EQ(Table().NumeroDeServeur(b), 0u);
  EXPECT_NE(Table().NumeroDeServeur(c), articleAvant);  // renumbered
  EXPECT_EQ(contenu->GetNumerosRefSelectionnes(), (std::vector<uint32_t>{refC}));
  EXPECT_EQ(fiche->liste->GetEtatCocheCourant(Table().NumeroEnLigne(Table().NumeroDeServeur(c))), cEtatCoche);
  EXPECT_EQ(fiche->liste->GetEtatCocheCourant(Table().NumeroEnLigne(Table().NumeroDeServeur(a))), cEtatDecoche);
  // The reference stands for the identifier.
  TypeAffServeurADistance ligne;
  Table().RemplirContenuRef(ligne, refC);
  EXPECT_EQ(ligne.IdentifiantUnique, c);
  // No such reference was given out. The row still holds Charlie's identifier from the call
  // before, so the empty result shows that it is cleared and not left over.
  Table().RemplirContenuRef(ligne, 999);
  EXPECT_TRUE(ligne.IdentifiantUnique.empty());
}

TEST_F(TablesAffServeursTest, TheLastServerCheckedIsChosenWhateverTheNumberOfServers) {
  // One, two and three servers: the last added, last by name, is checked and chosen (a lone one included).
  const char16_t* noms[] = {u"Alpha", u"Bravo", u"Charlie"};
  for (int nombre = 1; nombre <= 3; ++nombre) {
    SCOPED_TRACE(nombre);
    // Servers added in earlier passes remain in the list: the pass for 3 shows Alpha, Bravo and
    // Charlie and checks Charlie.
    TearDown();
    const String dernier = Ajouter(noms[nombre - 1], noms[nombre - 1], static_cast<uint16_t>(nombre));
    Lier();
    const uint32_t n = Table().NumeroDeServeur(dernier);
    ASSERT_NE(n, 0u);
    const uint32_t ref = Table().GetNumeroArticleRef(*Table().XiAff()->GetArticle(n, 1));
    ASSERT_NE(ref, 0u);
    fiche->liste->CocherLigne(Table().NumeroEnLigne(n), 0);
    ASSERT_EQ(fiche->liste->GetEtatCocheCourant(Table().NumeroEnLigne(n)), cEtatCoche);
    EXPECT_EQ(contenu->GetNumerosRefSelectionnes(), (std::vector<uint32_t>{ref}));
    EXPECT_EQ(contenu->GetNumeroRefSelectionne(), ref);
    EXPECT_TRUE(fiche->liste->EstValidable());
  }
}

TEST_F(TablesAffServeursTest, WithoutServersTheTableIsEmptyAndReadsFail) {
  Lier();
  EXPECT_EQ(Table().NombreArticles(), 0);
  EXPECT_EQ(contenu->GetNbLignes(fiche->liste), 0);
  TypeAffServeurADistance ligne;
  // Leftover text that the failed read must wipe.
  ligne.Nom = u"reste";
  EXPECT_FALSE(Table().XiAff()->LireLigne(1, ligne));
  EXPECT_TRUE(ligne.Nom.empty());
  EXPECT_THROW(Table().XiAff()->LireLigneOuErreur(1, ligne), EExceptionArticleInexistant);
  // A row without an identifier has no reference, and 0 says so.
  EXPECT_EQ(Table().GetNumeroArticleRef(ligne), 0u);
}
