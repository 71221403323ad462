// The list panel's side of the selection and the keyboard: the selection
// follows its articles across a sort and is brought into view, the panel
// answers the selection by keys through its grid, the grid's keys raise the
// panel's OnKeyDown, and the type-ahead search by the owner's handler or by
// the built-in matcher over the column of sort key 1 (ascending or not), and
// clicks that select cells or rows by what the owner says of their column.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "application/settings/OptionsLibrairies.h"
#include "database/indexes/Xi.h"
#include "grid/columns/InfoColonne.h"
#include "grid/InitialisationGrid.h"
#include "grid/core/InterfaceurListe.h"
#include "grid/panel/NVSkinListe.h"
#include "platform/forms/Forms.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/grid/panel/FicheSkinListeEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

namespace {

struct TypeLigneSelectionEssai {
  NV_FIELDS(TypeLigneSelectionEssai, (Valeur, int32_t))
};

// A data side over a table of values, its rows ascending or descending by key 1's direction.
class TInterfaceurSelectionEssai : public TInterfaceurListe {
  NV_CLASSE(TInterfaceurSelectionEssai, TInterfaceurListe);

 public:
  TInterfaceurSelectionEssai(TXi<TypeLigneSelectionEssai>* AXi) : TInterfaceurListe(AXi) {
    FCroissant = AXi->CreerIndex(
        [](const TypeLigneSelectionEssai& a, const TypeLigneSelectionEssai& b) {
          return a.Valeur < b.Valeur ? -1 : a.Valeur > b.Valeur;
        },
        false);
    FDecroissant = AXi->CreerIndex(
        [](const TypeLigneSelectionEssai& a, const TypeLigneSelectionEssai& b) {
          return a.Valeur > b.Valeur ? -1 : a.Valeur < b.Valeur;
        },
        false);
    SetOrdreCourant(FCroissant);
  }
  void SetSensTri(const TypeSensTri& ASens) override {
    TInterfaceurListe::SetSensTri(ASens);
    SetOrdreCourant(ASens[1] == 1 ? FCroissant : FDecroissant);
  }

 private:
  TIndexComparaison<TypeLigneSelectionEssai>* FCroissant;
  TIndexComparaison<TypeLigneSelectionEssai>* FDecroissant;
};

// A column whose cells show a text per article.
class TColonneTextesEssai : public TInfoColonne {
 public:
  TColonneTextesEssai(StringView nom, const std::map<uint32_t, String>* textes) : FTextes(textes) {
    TAbstractInfoColonneBase::CreateTitreLargeur(nom, nom, u"", 80, u"", false, nullptr);
  }
  bool GetInfosCell(uint32_t numero, TListOstraDrawState&, TypeInfosCell& infos) override {
    const auto it = FTextes->find(numero);
    if (it == FTextes->end()) return false;
    infos = TypeInfosCell::CreateStd(it->second, forms::taLeftJustify, u"");
    return true;
  }

 private:
  const std::map<uint32_t, String>* FTextes;
};

// A shown panel bound to a table of values (one data row each), with a column N of names.
struct FicheSelectionDonnees : essai_skin_liste::FicheSkinListe {
  TXi<TypeLigneSelectionEssai>* xi = nullptr;
  RefPtr<TInterfaceurSelectionEssai> interfaceur;
  std::vector<uint32_t> numeros;
  std::map<uint32_t, String> noms;
  FicheSelectionDonnees(std::initializer_list<int32_t> valeurs, std::initializer_list<const char16_t*> textes = {}) {
    liste->SetFixedCols(0);
    xi = NewObject<TXi<TypeLigneSelectionEssai>>();
    for (int32_t v : valeurs) numeros.push_back(xi->Ajouter(TypeLigneSelectionEssai{v}));
    size_t i = 0;
    for (const char16_t* t : textes) noms[numeros[i++]] = t;
    liste->AjouterColonne(new TColonneTextesEssai(u"N", &noms));
    liste->AjouterColonne(TInfoColonne::CreateTitreLargeur(u"V", u"V", u"", 60, u"", false));
    interfaceur = New<TInterfaceurSelectionEssai>(xi);
    liste->SetRowCount(1 + static_cast<int>(valeurs.size()));
    liste->SetInterfaceur(interfaceur.get());
    fiche->Show();
    essai_forms::Pomper();
    liste->Liste()->SetFocus();
    essai_forms::Pomper();
  }
  ~FicheSelectionDonnees() {
    liste->SetInterfaceur(nullptr);
    interfaceur = nullptr;
    xi->Free();
  }
  FicheSelectionDonnees(const FicheSelectionDonnees&) = delete;
  FicheSelectionDonnees& operator=(const FicheSelectionDonnees&) = delete;
  // The data row of an article now.
  uint32_t LigneDe(uint32_t numero) const {
    return static_cast<uint32_t>(LigneDuNumeroInterfaceur(interfaceur.get(), numero));
  }
  std::vector<uint32_t> Selection() const { return liste->GetEnsembleSelection().Items(); }
  bool LigneVisible(uint32_t donnee) const {
    TNorvaneListe* g = liste->Liste();
    TListDrawInfo info;
    g->CalcDrawInfo(info);
    const int r = static_cast<int>(donnee) + g->FixedRows() - 1;
    return r >= g->TopRow() && r <= info.LastFullVisibleRow;
  }
};

// The libraries' options of the built-in search, put back after the test.
struct OptionsParseurEssai {
  bool autoriser = OptionsLibrairies.AutoriserParseurListeAutomatique;
  bool forcer = OptionsLibrairies.ForcerParseurListeAutomatique;
  OptionsParseurEssai(bool a, bool f) {
    OptionsLibrairies.AutoriserParseurListeAutomatique = a;
    OptionsLibrairies.ForcerParseurListeAutomatique = f;
  }
  ~OptionsParseurEssai() {
    OptionsLibrairies.AutoriserParseurListeAutomatique = autoriser;
    OptionsLibrairies.ForcerParseurListeAutomatique = forcer;
  }
};

struct JournalClavierSkinListe {
  TObject* liste = nullptr;
  std::vector<uint16_t> touches;
  std::vector<std::string> recherches;
  int32_t reponse = -1;
  int clics = 0;
  void Touche(TObject* s, uint16_t& key, forms::TShiftState) {
    EXPECT_EQ(s, liste);
    touches.push_back(key);
  }
  int32_t Parseur(TObject* s, const String& texte) {
    EXPECT_EQ(s, liste);
    recherches.push_back(ToUtf8(texte));
    return reponse;
  }
  void Clic(TObject*) { ++clics; }
};

}  // namespace

TEST(SelectionSkinListe, LeTriGardeLaSelectionEtLaMontre) {
  FicheSelectionDonnees f({5, 1, 9, 3, 7, 2, 8, 4, 6, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
  TNVSkinListe& l = *f.liste;
  l.SetNombreTris(1);
  l.SetOstraOptions(TOstraOptions{AvecMultiSelec});
  const uint32_t a1 = f.numeros[1], a2 = f.numeros[5];
  ASSERT_EQ(f.LigneDe(a1), 1u);
  ASSERT_EQ(f.LigneDe(a2), 2u);
  TNorvaneListe* g = l.Liste();
  g->SelectionnerLignes(std::vector<int32_t>{1, 2});
  ASSERT_EQ(f.Selection(), (std::vector<uint32_t>{1, 2}));
  // Descending: the two smallest values go to the end; the selection goes with them, into view.
  l.AppliquerTri(l.GetCurseurTri(1), l.Liste()->NumeroParNom(u"V"), -1);
  EXPECT_EQ(f.LigneDe(a1), 20u);
  EXPECT_EQ(f.LigneDe(a2), 19u);
  EXPECT_EQ(f.Selection(), (std::vector<uint32_t>{19, 20}));
  EXPECT_TRUE(f.LigneVisible(19));
  EXPECT_FALSE(g->SelectionMemorisee());
  // Back to ascending: back at the top.
  l.AppliquerTri(l.GetCurseurTri(1), l.Liste()->NumeroParNom(u"V"), 1);
  EXPECT_EQ(f.Selection(), (std::vector<uint32_t>{1, 2}));
  EXPECT_TRUE(f.LigneVisible(1));
  EXPECT_EQ(g->TopRow(), g->FixedRows());
  // The panel restores on its own too: remembered, re-ordered by the data side, restored.
  l.MemoriserSelection();
  f.interfaceur->SetSensTri(TypeSensTri(-1, 1));
  l.RestaurerSelection();
  EXPECT_EQ(f.Selection(), (std::vector<uint32_t>{19, 20}));
}

TEST(SelectionSkinListe, LePanneauRepondALaSelectionParClesParSaGrille) {
  FicheSelectionDonnees f({1, 2, 3});
  TNVSkinListe& l = *f.liste;
  // The data side reaches the grid's selection manager, the panel's is the same.
  ASSERT_TRUE(f.interfaceur->GetSelectionManager());
  EXPECT_EQ(f.interfaceur->GetSelectionManager().get(), l.GestionnaireSelection().get());
  // Without keys on the data side, nothing is selected by key and no key is answered.
  l.SelectionnerParCle(2);
  EXPECT_TRUE(f.Selection().empty());
  l.Liste()->SelectionnerLignes(std::vector<int32_t>{2});
  EXPECT_EQ(l.CleSelectionnee(), 0u);
  EXPECT_TRUE(l.ClesCompletesSelectionnee().empty());
  // Unbound, the data side lets the grid go.
  l.SetInterfaceur(nullptr);
  EXPECT_FALSE(f.interfaceur->GetSelectionManager());
  l.SetInterfaceur(f.interfaceur.get());
}

TEST(SelectionSkinListe, ToucheDeLaGrilleEtRechercheDuProprietaire) {
  OptionsParseurEssai options(false, false);
  FicheSelectionDonnees f({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  TNVSkinListe& l = *f.liste;
  JournalClavierSkinListe j;
  j.liste = &l;
  l.OnKeyDown = forms::TKeyEvent(&j, &JournalClavierSkinListe::Touche);
  l.SurParseur = TParseurEvent(&j, &JournalClavierSkinListe::Parseur);
  l.OnClick = forms::TNotifyEvent(&j, &JournalClavierSkinListe::Clic);
  l.Liste()->SelectionnerLignes(std::vector<int32_t>{1});
  // The grid's keys reach the panel's OnKeyDown, the panel as sender.
  essai_forms::Touche(Qt::Key_Down);
  ASSERT_FALSE(j.touches.empty());
  EXPECT_EQ(j.touches.back(), forms::VK_DOWN);
  EXPECT_EQ(f.Selection(), std::vector<uint32_t>{2});
  // The owner's search answers a data row.
  j.reponse = 7;
  essai_forms::Taper(u"ab");
  EXPECT_EQ(j.recherches, (std::vector<std::string>{"a", "ab"}));
  EXPECT_EQ(f.Selection(), std::vector<uint32_t>{7});
  EXPECT_EQ(l.Liste()->ModeRecherche(), 2);
  EXPECT_EQ(j.clics, 1);
  // Nothing found: the selection stays.
  j.reponse = -1;
  essai_forms::Taper(u"c");
  EXPECT_EQ(f.Selection(), std::vector<uint32_t>{7});
}

TEST(SelectionSkinListe, RechercheIntegreeSurLaColonneDuTri) {
  OptionsParseurEssai options(true, false);
  // Values give the order; the names are what the search reads.
  FicheSelectionDonnees f({1, 2, 3, 4}, {u"Dupont", u"Durand", u"Dutour", u"Martin"});
  TNVSkinListe& l = *f.liste;
  l.SetNombreTris(1);
  l.SetNomColonneTri(1, u"N");
  ASSERT_EQ(l.GetNomColonneTri(1), u"N");
  l.Liste()->SelectionnerLignes(std::vector<int32_t>{1});
  essai_forms::Taper(u"DUR");
  EXPECT_EQ(f.Selection(), std::vector<uint32_t>{2});
  EXPECT_EQ(l.Liste()->ModeRecherche(), 1);
  EXPECT_EQ(l.ResultatRechercheSaisie().Methode, apStartsWith);
  essai_forms::Touche(Qt::Key_Escape);
  // Descending: the list is searched in its shown order; "ma" finds Martin on the first row.
  f.interfaceur->SetSensTri(TypeSensTri(-1, 1));
  l.Liste()->SelectionnerLignes(std::vector<int32_t>{4});
  essai_forms::Taper(u"ma");
  EXPECT_EQ(f.Selection(), std::vector<uint32_t>{1});
  essai_forms::Touche(Qt::Key_Escape);
  // The owner's handler comes first unless the libraries force the built-in search.
  JournalClavierSkinListe j;
  j.liste = &l;
  j.reponse = 3;
  l.SurParseur = TParseurEvent(&j, &JournalClavierSkinListe::Parseur);
  essai_forms::Taper(u"d");
  EXPECT_EQ(f.Selection(), std::vector<uint32_t>{3});
  essai_forms::Touche(Qt::Key_Escape);
  OptionsLibrairies.ForcerParseurListeAutomatique = true;
  essai_forms::Taper(u"dut");
  EXPECT_EQ(j.recherches.size(), 1u);
  // Descending: Dutour is on the second row.
  EXPECT_EQ(f.Selection(), std::vector<uint32_t>{2});
  // A list that forbids the built-in search does not search.
  essai_forms::Touche(Qt::Key_Escape);
  l.SetParseurAutomatiqueAutorise(false);
  essai_forms::Taper(u"ma");
  EXPECT_EQ(f.Selection(), std::vector<uint32_t>{2});
}

TEST(SelectionSkinListe, CadreDeRechercheSaisieAuxDeuxDensites) {
  OptionsParseurEssai options(true, false);
  InitialiserGrid();
  {
    FicheSelectionDonnees f({1, 2, 3, 4, 5, 6}, {u"Bernard", u"Dupont", u"Durand", u"Dutour", u"Martin", u"Petit"});
    TNVSkinListe& l = *f.liste;
    l.SetNombreTris(1);
    l.SetNomColonneTri(1, u"N");
    l.Liste()->SelectionnerLignes(std::vector<int32_t>{1});
    essai_forms::Pomper();
    // A start: the green label half a row below the row found.
    essai_forms::Taper(u"dur");
    ASSERT_EQ(f.Selection(), std::vector<uint32_t>{3});
    EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(&l), "liste-recherche-saisie-96"));
    // The nearest text: the red label a whole row below.
    essai_forms::Touche(Qt::Key_Escape);
    essai_forms::Taper(u"dz");
    ASSERT_EQ(l.ResultatRechercheSaisie().Methode, apOrd);
    forms::Application()->SetMainForm(f.fiche);
    f.fiche->ScaleForPPI(144);
    essai_forms::Pomper();
    l.Liste()->Invalidate();
    essai_forms::Pomper();
    EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(&l), "liste-recherche-saisie-144"));
    // The timer's end takes the box away.
    essai_forms::Avancer(3000);
    EXPECT_EQ(l.Liste()->TexteRecherche(), u"");
  }
  FinaliserGrid();
}

namespace {

// A tree over the panel's rows: the first article is the parent of the second and the third; the
// fourth is a grouping row that expands and collapses.
struct ArbreSelectionEssai {
  uint32_t pere = 0, fils1 = 0, fils2 = 0, groupe = 0;
  bool groupeDeploye = true;
  bool groupeSelectionnable = true;
  std::vector<std::string> journal;
  bool GetInfosCumul(uint32_t numero, TypeInfoCumul& infos) {
    if (numero != groupe) return false;
    infos = TypeInfoCumul::CreateLevel(groupeDeploye, 1, 2, dcLigne);
    infos.OptionsCumul = groupeSelectionnable ? TypeOptionsCumul{ocSelectionnable, ocDeployable}
                                              : TypeOptionsCumul{ocDeployable};
    return true;
  }
  bool DeployerArticle(uint32_t numero, bool deployer, bool& imposee, std::vector<uint32_t>&) {
    journal.push_back((deployer ? "deployer " : "replier ") + std::to_string(numero == groupe));
    groupeDeploye = deployer;
    imposee = false;
    return true;
  }
  std::vector<uint32_t> GetListeFils(uint32_t numero, bool, bool) {
    return numero == pere ? std::vector<uint32_t>{fils1, fils2} : std::vector<uint32_t>{};
  }
  uint32_t GetNumeroParent(uint32_t numero) { return numero == fils1 || numero == fils2 ? pere : 0; }
};

}  // namespace

TEST(SelectionSkinListe, GaucheEtDroiteDansUnArbre) {
  FicheSelectionDonnees f({1, 2, 3, 4, 5});
  TNVSkinListe& l = *f.liste;
  ArbreSelectionEssai arbre;
  arbre.pere = f.numeros[0];
  arbre.fils1 = f.numeros[1];
  arbre.fils2 = f.numeros[2];
  arbre.groupe = f.numeros[3];
  TMethodesInterfaceur m;
  m.GetInfosCumul = {&arbre, &ArbreSelectionEssai::GetInfosCumul};
  m.DeployerArticle = {&arbre, &ArbreSelectionEssai::DeployerArticle};
  m.GetListeFils = {&arbre, &ArbreSelectionEssai::GetListeFils};
  m.GetNumeroParent = {&arbre, &ArbreSelectionEssai::GetNumeroParent};
  f.interfaceur->LierMethodes(m);
  TNorvaneListe* g = l.Liste();
  // Left on a child: its parent's row.
  g->SelectionnerLignes(std::vector<int32_t>{3});
  essai_forms::Touche(Qt::Key_Left);
  EXPECT_EQ(f.Selection(), std::vector<uint32_t>{1});
  // Right on a parent: its first child's row.
  essai_forms::Touche(Qt::Key_Right);
  EXPECT_EQ(f.Selection(), std::vector<uint32_t>{2});
  // On an expanded grouping row Left collapses it and the cursor stays; Right expands it again.
  g->SelectionnerLignes(std::vector<int32_t>{4});
  essai_forms::Touche(Qt::Key_Left);
  EXPECT_EQ(f.Selection(), std::vector<uint32_t>{4});
  essai_forms::Touche(Qt::Key_Right);
  EXPECT_EQ(arbre.journal, (std::vector<std::string>{"replier 1", "deployer 1"}));
  EXPECT_EQ(f.Selection(), std::vector<uint32_t>{4});
  // A row without parent nor children stays where it is.
  g->SelectionnerLignes(std::vector<int32_t>{5});
  essai_forms::Touche(Qt::Key_Left);
  essai_forms::Touche(Qt::Key_Right);
  EXPECT_EQ(f.Selection(), std::vector<uint32_t>{5});
  // A grouping row without ocSelectionnable cannot be selected, whatever the owner says.
  EXPECT_TRUE(g->EstSelectionnable(TListCoord{0, 4}, true));
  arbre.groupeSelectionnable = false;
  EXPECT_FALSE(g->EstSelectionnable(TListCoord{0, 4}, true));
  essai_forms::Touche(Qt::Key_Up);
  EXPECT_EQ(f.Selection(), std::vector<uint32_t>{3});
  f.interfaceur->LierMethodes(TMethodesInterfaceur{});
}

TEST(SelectionSkinListe, GenreDeSelectionSelonLeModeCellule) {
  essai_skin_liste::FicheSkinListe f;
  TListOptions lignes = f.liste->Liste()->Options();
  ASSERT_FALSE(lignes.Contains(goCellSelect));
  TListOptions cellules = lignes;
  cellules.Include(goCellSelect);
  struct Choix {
    TypeCellSelectKind genre = ctkNoSelection;
    void Choisir(TObject*, int32_t col, int32_t, TypeCellSelectKind& k) {
      if (col == 2) k = genre;
    }
  } choix;
  struct Cas {
    TListOptions options;
    bool gestionnaire;
    int32_t col;
    TypeCellSelectKind attendu;
  };
  const Cas cas[] = {
      {lignes, false, 1, ctkRow},
      {cellules, false, 1, ctkCell},
      // The owner's handler has the last word, from the mode's kind.
      {lignes, true, 1, ctkRow},
      {cellules, true, 1, ctkCell},
      {lignes, true, 2, ctkNoSelection},
  };
  for (const Cas& c : cas) {
    f.liste->Liste()->SetOptions(c.options);
    f.liste->OnSelectKind = c.gestionnaire ? TSelectKindEvent(&choix, &Choix::Choisir) : TSelectKindEvent();
    EXPECT_EQ(f.liste->GenreSelectionCellule(c.col, 1), c.attendu)
        << c.options.Contains(goCellSelect) << c.gestionnaire << c.col;
  }
}

TEST(SelectionSkinListe, UnClicSelectionneCelluleOuLigneSelonLeGenreDeSaColonne) {
  // Column 2 selects cells, the others rows: real clicks switch the grid's cell mode by the owner's answer.
  InitialiserGrid();
  {
    essai_skin_liste::FicheSkinListe f;
    TNVSkinListe& l = *f.liste;
    for (const char16_t* nom : {u"A", u"B", u"C"})
      l.AjouterColonne(TInfoColonne::CreateTitreLargeur(nom, nom, u"", 80, u"", false));
    l.SetRowCount(6);
    struct Choix {
      std::vector<std::pair<int32_t, int32_t>> demandes;
      void Choisir(TObject*, int32_t col, int32_t row, TypeCellSelectKind& k) {
        demandes.emplace_back(col, row);
        k = col == 2 ? ctkCell : ctkRow;
      }
    } choix;
    l.OnSelectKind = TSelectKindEvent(&choix, &Choix::Choisir);
    f.fiche->Show();
    essai_forms::Pomper();
    TNorvaneListe& g = *l.Liste();
    auto cliquer = [&](int col, int row) {
      const forms::TRect r = g.CellRect(col, row, true);
      essai_forms::Cliquer(&g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    };
    struct Cas {
      int col, row;
      bool cellules;
    };
    const Cas cas[] = {{2, 3, true}, {1, 4, false}, {2, 2, true}, {1, 5, false}};
    for (const Cas& c : cas) {
      SCOPED_TRACE(std::to_string(c.col) + "," + std::to_string(c.row));
      choix.demandes.clear();
      cliquer(c.col, c.row);
      EXPECT_NE(std::find(choix.demandes.begin(), choix.demandes.end(), std::make_pair(c.col, c.row)),
                choix.demandes.end());
      EXPECT_EQ(g.Options().Contains(goCellSelect), c.cellules);
      if (c.cellules) {
        EXPECT_EQ(std::vector<TListCoord>(g.CellsSelection().begin(), g.CellsSelection().end()),
                  (std::vector<TListCoord>{{c.col, c.row}}));
        EXPECT_EQ(g.EnsembleSelection().Count(), 0);
      } else {
        EXPECT_TRUE(g.CellsSelection().empty());
        EXPECT_EQ(g.EnsembleSelection().Items(), std::vector<uint32_t>{static_cast<uint32_t>(c.row - g.FixedRows() + 1)});
      }
    }
    // The spreadsheet mode keeps to cells, whatever the column.
    l.ActiverModeTableur();
    cliquer(1, 4);
    EXPECT_TRUE(g.Options().Contains(goCellSelect));
    l.DesactiverModeTableur();
  }
  FinaliserGrid();
}
