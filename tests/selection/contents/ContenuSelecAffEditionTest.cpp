// The display-table content hands its edits to its cell editor: over the
// real table of the servers at a distance, bound to a shown list, a cell edit
// stores on its article and becomes the choice of a list without check boxes,
// the cells of a row under edit show the working copy, only rows with an
// article and the creation row may be edited, and the creation row's cells
// (whose answer is the new row's, no article) leave the choice and the rows to
// keep in view alone until the new row is stored.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

#include "selection/contents/ContenusTablesAff.h"
#include "selection/list/ListeSelec.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/selection/FicheListeSelecEssai.h"

namespace {

struct ServeurEditionEssai {
  String Identifiant, Nom, AdresseServeur;
  uint16_t PortServeur = 0;
  String Description;
};

// The servers' content, filled once, whose edits are played from a queue.
class TContenuServeursEditionEssai : public TContenuServeursADistance {
 public:
  TContenuServeursEditionEssai()
      : TContenuServeursADistance([](TTableAffServeurADistance& ATable) {
          if (ATable.NombreArticles() != 0) return;
          ATable.Configurer(std::vector<ServeurEditionEssai>{{u"a", u"Alpha", u"alpha.local", 443, u""},
                                                             {u"b", u"Bravo", u"bravo.local", 8443, u""},
                                                             {u"c", u"Charlie", u"charlie.local", 80, u""}});
        }) {}

  std::deque<std::function<bool(int32_t, TypeAffServeurADistance&)>> editions;
  std::function<void()> pendantEdition;

  bool EditerContenu(TListeSelec*, TypeModeEditionSelec, int32_t AColonne, int32_t&,
                     TypeAffServeurADistance& AServeur) override {
    if (pendantEdition) pendantEdition();
    if (editions.empty()) return false;
    auto edition = std::move(editions.front());
    editions.pop_front();
    return edition(AColonne, AServeur);
  }
  void EnregistrerEditionCellule(uint32_t ANumero, const TypeAffServeurADistance& AServeur, int32_t) override {
    GetTableXi()->ModifierLigne(ANumero, AServeur);
  }
};

std::function<bool(int32_t, TypeAffServeurADistance&)> SaisieServeurEssai(const char16_t* ATexte) {
  return [ATexte](int32_t AColonne, TypeAffServeurADistance& AServeur) {
    (AColonne == cColonneServeurNom ? AServeur.Nom : AServeur.Description) = ATexte;
    return true;
  };
}

struct ServeursEditionEssai : essai_selection::FicheListeSelecEssai {
  TContenuServeursEditionEssai contenu;

  explicit ServeursEditionEssai(TypeOptionsListeSelec AOptions) : FicheListeSelecEssai(nullptr, 520, 480) {
    liste->DefinirLignesTitre({0});
    liste->DefinirColonnes({cColonneServeurNom, cColonneServeurDescription}, {-150, -200});
    liste->DefinirColonnesEditables({cColonneServeurNom, cColonneServeurDescription},
                                    {cColonneServeurNom, cColonneServeurDescription});
    EXPECT_TRUE(liste->Initialiser(&contenu, AOptions));
    liste->DefinirColonnesEditables({cColonneServeurNom, cColonneServeurDescription},
                                    {cColonneServeurNom, cColonneServeurDescription});
    Montrer();
  }
  ~ServeursEditionEssai() { Detruire(); }
  TTableAffServeurADistance& Table() { return *contenu.Table(); }
  uint32_t Article(int32_t ALigne) { return Table().LigneEnNumero(ALigne); }
  String Nom(uint32_t ANumero) {
    TypeAffServeurADistance s;
    Table().XiAff()->LireLigne(ANumero, s);
    return s.Nom;
  }
};

}  // namespace

TEST(ContenuSelecAffEdition, SeulesLesLignesDArticlesEtLaLigneDeCreationSontEditables) {
  struct Cas {
    bool ligneNouveau;
    int32_t ligne;
    bool verrouillee;
  };
  const Cas cas[] = {{false, 0, false}, {false, 2, false}, {false, 3, true}, {false, -1, true},
                     {true, 1, false},  {true, 3, true},   {true, -1, false}};
  for (const Cas& c : cas) {
    TypeOptionsListeSelec options{cSelecEditableDoubleClic};
    if (c.ligneNouveau) options.Include(cSelecAvecLigneNouveau);
    ServeursEditionEssai e(options);
    EXPECT_EQ(e.contenu.EstCelluleVerrouillee(e.liste, cColonneServeurNom, c.ligne), c.verrouillee)
        << "creation row " << c.ligneNouveau << ", row " << c.ligne;
  }
}

TEST(ContenuSelecAffEdition, UneCelluleEditeeEstEnregistreeEtDevientLeChoix) {
  ServeursEditionEssai e(TypeOptionsListeSelec{cSelecEditableDoubleClic});
  const uint32_t bravo = e.Article(1);
  e.contenu.editions = {SaisieServeurEssai(u"Bravo-2")};
  int32_t ligne = 1;
  EXPECT_TRUE(e.liste->EditerCellule(ligne, cColonneServeurNom, forms::TRect{}, true));
  EXPECT_EQ(e.Nom(bravo), u"Bravo-2");
  EXPECT_EQ(e.contenu.GetTexteCellule(e.liste, cColonneServeurNom, e.Table().NumeroEnLigne(bravo)), u"Bravo-2");
  EXPECT_TRUE(e.contenu.NumerosCoches().IsEqual({bravo})) << "the edited article is the choice";
  EXPECT_FALSE(e.Table().FEnEdition);
  // A refused edit stores nothing and re-sorts.
  e.contenu.editions = {[](int32_t, TypeAffServeurADistance&) { return false; }};
  ligne = e.Table().NumeroEnLigne(bravo);
  EXPECT_FALSE(e.liste->EditerCellule(ligne, cColonneServeurNom, forms::TRect{}, true));
  EXPECT_EQ(e.Nom(bravo), u"Bravo-2");
  EXPECT_FALSE(e.Table().FEnEdition);
}

TEST(ContenuSelecAffEdition, PendantLEditionDUneLigneSesCellulesMontrentLaCopie) {
  ServeursEditionEssai e(TypeOptionsListeSelec{cSelecEditableCrayon});
  const uint32_t charlie = e.Article(2);
  String vuLigne, vuAutre;
  e.contenu.pendantEdition = [&] {
    vuLigne = e.contenu.GetTexteCellule(e.liste, cColonneServeurNom, 2);
    vuAutre = e.contenu.GetTexteCellule(e.liste, cColonneServeurNom, 0);
  };
  e.contenu.editions = {SaisieServeurEssai(u"Charlie-2"), SaisieServeurEssai(u"secours")};
  int32_t ligne = 2;
  EXPECT_TRUE(e.liste->CreerLigne(ligne));
  EXPECT_EQ(vuLigne, u"Charlie-2") << "while the second column is edited, the row shows the first's value";
  EXPECT_EQ(vuAutre, u"Alpha");
  EXPECT_EQ(e.Nom(charlie), u"Charlie-2");
  EXPECT_EQ(e.contenu.Editeur().NumeroArticleEnEdition(), 0u);
}

TEST(ContenuSelecAffEdition, UneCelluleDeLaLigneDeCreationNEstJamaisPrisePourUnArticle) {
  ServeursEditionEssai e(TypeOptionsListeSelec{cSelecEditableDoubleClic, cSelecAvecLigneNouveau});
  const uint32_t alpha = e.Article(0);
  e.contenu.editions = {SaisieServeurEssai(u"Alpha-2")};
  int32_t ligne = 0;
  ASSERT_TRUE(e.liste->EditerCellule(ligne, cColonneServeurNom, forms::TRect{}, true));
  ASSERT_TRUE(e.contenu.NumerosCoches().IsEqual({alpha}));

  // The creation row's first cell, through the content as the list calls it: accepted, and nothing else.
  const int32_t visiblesAvant = e.Table().FNumerosSouhaitesVisibles.Count();
  e.contenu.SurEtatValidationCreation(e.liste, cValidationDebut);
  e.contenu.editions = {SaisieServeurEssai(u"Delta")};
  int32_t creation = -1;
  EXPECT_TRUE(e.contenu.Editer(e.liste, cEditSelecNouveau, cColonneServeurNom, creation)) << "the cell stays accepted";
  EXPECT_EQ(e.contenu.Editeur().NumeroArticleEnEdition(), cNumeroArticleNouveauSelec);
  EXPECT_FALSE(e.Table().FNumerosSouhaitesVisibles.Contains(cNumeroArticleNouveauSelec));
  EXPECT_EQ(e.Table().FNumerosSouhaitesVisibles.Count(), visiblesAvant) << "nothing added to the rows to keep in view";
  EXPECT_TRUE(e.contenu.NumerosCoches().IsEqual({alpha})) << "the choice of a list without checks is left alone";
  EXPECT_EQ(e.contenu.GetTexteCellule(e.liste, cColonneServeurNom, -1), u"Delta") << "the creation row shows it";
  EXPECT_FALSE(e.Table().FEnEdition);
  e.contenu.SurEtatValidationCreation(e.liste, cValidationAbort);
  EXPECT_EQ(e.contenu.GetTexteCellule(e.liste, cColonneServeurNom, -1), u"");

  // The same through the list: the first cell waits, the last one stores the new row, which becomes the choice.
  e.contenu.editions = {SaisieServeurEssai(u"Delta"), SaisieServeurEssai(u"nouveau")};
  EXPECT_TRUE(e.liste->EditerLigneCreation(cColonneServeurNom, forms::TRect{}, true));
  EXPECT_EQ(e.Table().NombreArticles(), 3);
  EXPECT_TRUE(e.contenu.NumerosCoches().IsEqual({alpha}));
  EXPECT_TRUE(e.liste->EditerLigneCreation(cColonneServeurDescription, forms::TRect{}, true));
  ASSERT_EQ(e.Table().NombreArticles(), 4);
  uint32_t delta = 0;
  for (int32_t r = 0; r < 4; ++r)
    if (e.Nom(e.Article(r)) == u"Delta") delta = e.Article(r);
  ASSERT_NE(delta, 0u) << "the new row is shown";
  EXPECT_TRUE(e.contenu.NumerosCoches().IsEqual({delta})) << "the new article is the choice";
  EXPECT_EQ(e.contenu.Editeur().NumeroArticleEnEdition(), 0u);
}
