// Typed display tables: the sort by the list's sort columns and directions,
// the completion of sort columns, rows from 0 with -1 for none, the frozen
// updates while a row is edited, grouping rows and their selectability (the
// row filter's refusal holds), and the selection-list vocabulary.
#include <gtest/gtest.h>

#include <vector>

#include "grid/tables/TableAff.h"

namespace {

// Drives a small typed display table through its public calls and compares the rows it shows with
// orders worked out by hand. TTableAffTypee supplies the comparison, completion, visibility and
// formatting that the base table asks for; AjouterTypee stores rows and LignesTypees reads the
// visible ones back from the top. Adding or changing a row only stores it, so a test runs MajTri
// or MajVisibilitesEtTri before it looks at positions. Article numbers and row positions are kept
// apart: a number of 0 means no article, while rows count from 0. The tests share no state.
struct TypeLigneTypee {
  NV_FIELDS(TypeLigneTypee, (Rang, int32_t), (Visible, bool), (Parent, uint32_t), (Deployable, bool),
            (Deploye, bool), (Ref, uint32_t), (Col2, int32_t), (Col3, int32_t), (Col5, int32_t), (Final, int32_t),
            (Selectionnable, bool))
};

// Compares instead of subtracting, because a - b can overflow int32_t when the signs differ.
int32_t ComparerEntiersTypes(int32_t a, int32_t b) { return a < b ? -1 : a > b ? 1 : 0; }

class TTableAffTypee : public TTableAff<TypeLigneTypee> {
 public:
  // The strings bind the table's roles to fields of TypeLigneTypee by name, so renaming a field
  // means changing its string here too. The filter may be null, in which case the display options
  // alone decide what is selectable.
  explicit TTableAffTypee(TypeFiltre filtre = nullptr)
      : TTableAff(u"Rang", u"Visible", u"Parent", u"Deployable", u"Deploye", {u"Ref"}, std::move(filtre)) {}

  // Counts the rows really filled, not the calls, so a test can tell that a second pass found
  // nothing to do.
  int completions = 0;
  // The answer FormatCumulStd gives for grouping rows; a test flips it to set the options against
  // the filter.
  bool cumulSelectionnable = true;

  // Column -1 is the last criterion, used once the chosen columns tie. An unknown column compares
  // equal, which leaves the order to the article numbers.
  int32_t ComparerArticles(const TypeLigneTypee& a, const TypeLigneTypee& b, int32_t col) override {
    switch (col) {
      case 2: return ComparerEntiersTypes(a.Col2, b.Col2);
      case 3: return ComparerEntiersTypes(a.Col3, b.Col3);
      case 5: return ComparerEntiersTypes(a.Col5, b.Col5);
      case -1: return ComparerEntiersTypes(a.Final, b.Final);
      default: return 0;
    }
  }
  // Zero marks Col3 as not yet filled, and true tells the caller that the row changed. Col2 must
  // not be 100 in a test that completes, since the result would be 0 and count as unfilled again.
  bool Completer(TypeLigneTypee& l, int32_t col) override {
    if (col != 3 || l.Col3 != 0) return false;
    ++completions;
    l.Col3 = 100 - l.Col2;
    return true;
  }
  // Final does two jobs: its sign hides the row and its value breaks ties in the sort.
  bool CalculerVisibiliteArticle(const TypeLigneTypee& l) override { return l.Final >= 0; }
  void FormatCumulStd(uint32_t n, const TypeLigneTypee& l, TypeOptionsAffichageCumul& o) override {
    // The base goes first because the next line reads the FEstUnCumul it leaves in the options;
    // ordinary rows keep what the base decided.
    TTableAff::FormatCumulStd(n, l, o);
    if (o.FEstUnCumul) o.FEstSelectionnable = cumulSelectionnable;
  }
};

uint32_t AjouterTypee(TTableAffTypee& t, int32_t col2, int32_t col5, int32_t final = 0, uint32_t parent = 0) {
  TypeLigneTypee l{};
  l.Col2 = col2;
  l.Col5 = col5;
  l.Final = final;
  l.Parent = parent;
  // Rows with equal Col2 share a reference, which the test of NumerosDeMemeRef counts on.
  l.Ref = 1000 + col2;
  return t.XiAff()->AjouterLigne(l);
}

std::vector<uint32_t> LignesTypees(const TTableAffTypee& t) {
  std::vector<uint32_t> r;
  // Stops at the first row without an article, so it relies on LigneEnNumero giving 0 past the
  // last row.
  for (int32_t row = 0; t.LigneEnNumero(row) != 0; ++row) r.push_back(t.LigneEnNumero(row));
  return r;
}

}  // namespace

TEST(TableAff, TriSurDeuxColonnesEtSensDepartageParLaSecondeDecroissante) {
  TTableAffTypee t;
  const uint32_t a = AjouterTypee(t, 1, 1);
  const uint32_t b = AjouterTypee(t, 1, 9);
  const uint32_t c = AjouterTypee(t, 0, 0);
  const uint32_t d = AjouterTypee(t, 1, 5, 2);
  const uint32_t e = AjouterTypee(t, 1, 5, 1);
  const uint32_t f = AjouterTypee(t, 1, 5, 1);
  t.GetInterfaceurListe()->SetSensTri(TypeSensTri(1, -1));
  t.SetColonnesTri({2, 5}, true);
  t.MajVisibilitesEtTri();
  // Column 2 ascending, ties by column 5 descending, then column -1, then number.
  EXPECT_EQ(LignesTypees(t), (std::vector<uint32_t>{c, b, e, f, d, a}));
  EXPECT_EQ(t.GetColonnesTri(), (std::vector<int32_t>{2, 5}));
  t.GetInterfaceurListe()->SetSensTri(TypeSensTri(-1, 1));
  t.MajTri();
  // Now the rows with Col2 at 1 come before c, and Col5 rises: a (1), the three rows at 5, then b
  // (9). Those three stay e, f, d as before, because column -1 is not reversed by these
  // directions.
  EXPECT_EQ(LignesTypees(t), (std::vector<uint32_t>{a, e, f, d, b, c}));
}

TEST(TableAff, ColonnesTriSautentMoinsUnEtCompletentAvant) {
  TTableAffTypee t;
  const uint32_t a = AjouterTypee(t, 10, 0);
  const uint32_t b = AjouterTypee(t, 30, 0);
  const uint32_t c = AjouterTypee(t, 20, 0);
  // Column -1 is dropped from the list since it already ends each comparison. Col3 is filled
  // before any sort: 10 gives 90, 30 gives 70 and 20 gives 80, hence the order b, c, a below.
  t.SetColonnesTri({-1, 3}, true);
  EXPECT_EQ(t.GetColonnesTri(), (std::vector<int32_t>{3}));
  EXPECT_EQ(t.completions, 3);
  EXPECT_EQ(t.XiAff()->GetArticle(a, 1)->Col3, 90);
  // Rows are added with Visible false, so visibility has to be computed before any of them can be
  // listed.
  t.MajVisibilite();
  t.MajTri();
  EXPECT_EQ(LignesTypees(t), (std::vector<uint32_t>{b, c, a}));
  // Completed once: a second pass changes nothing.
  t.CompleterColonne(3);
  EXPECT_EQ(t.completions, 3);
}

TEST(TableAff, LignesDepuisZeroEtLigneCacheeAMoinsUn) {
  TTableAffTypee t;
  const uint32_t a = AjouterTypee(t, 1, 0);
  const uint32_t cachee = AjouterTypee(t, 2, 0, -1);
  const uint32_t c = AjouterTypee(t, 3, 0);
  t.SetColonnesTri({2}, false);
  t.MajVisibilitesEtTri();
  EXPECT_EQ(t.NumeroEnLigne(a), 0);
  EXPECT_EQ(t.NumeroEnLigne(c), 1);
  EXPECT_EQ(t.NumeroEnLigne(cachee), -1);
  EXPECT_EQ(t.NumeroEnLigne(999), -1);
  EXPECT_EQ(t.LigneEnNumero(-1), 0u);
  EXPECT_EQ(t.LigneEnNumero(2), 0u);
  const uint32_t trois[] = {c, cachee, a};
  // The hidden article is left out rather than reported as -1, and the rows come in the order
  // asked. The references below differ on both points: they include the hidden article and come
  // out ascending.
  EXPECT_EQ(t.NumerosEnLignes(trois), (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(t.NumeroEnNumeroVrai(a), 1001u);
  EXPECT_EQ(t.NumeroEnNumeroVrai(999), 0u);
  EXPECT_EQ(t.NumerosEnNumerosVrai(trois), (std::vector<uint32_t>{1001, 1002, 1003}));
  EXPECT_EQ(t.LigneEnNumeroVrai(1), 1003u);
  EXPECT_EQ(t.NombreArticles(), 3);
  // Rows of the same reference.
  const uint32_t double1 = AjouterTypee(t, 1, 7);
  // The new row has Col2 at 1, so it shares reference 1001 with a. It is found although no update
  // has run since it was added, and the unknown 999 adds nothing.
  const uint32_t un[] = {a, 999};
  EXPECT_EQ(t.NumerosDeMemeRef(un), (std::vector<uint32_t>{a, double1}));
}

TEST(TableAff, EnEditionMajTriNeBougeRien) {
  TTableAffTypee t;
  const uint32_t a = AjouterTypee(t, 2, 0);
  const uint32_t b = AjouterTypee(t, 1, 0);
  t.SetColonnesTri({2}, true);
  t.MajVisibilitesEtTri();
  EXPECT_EQ(LignesTypees(t), (std::vector<uint32_t>{b, a}));
  t.FEnEdition = true;
  TypeLigneTypee l = *t.XiAff()->GetArticle(b, 1);
  l.Col2 = 5;
  // The change is stored at once; only the order of the rows is held back. With Col2 now 5 against
  // 2, b moves behind a at the first MajTri after the flag is cleared.
  t.XiAff()->ModifierLigne(b, l);
  t.MajTri();
  t.MajVisibilitesEtTri();
  EXPECT_EQ(LignesTypees(t), (std::vector<uint32_t>{b, a}));
  t.FEnEdition = false;
  t.MajTri();
  EXPECT_EQ(LignesTypees(t), (std::vector<uint32_t>{a, b}));
}

TEST(TableAff, ContenuDeLigneRecalculeUnIndexVide) {
  TTableAffTypee t;
  const uint32_t a = AjouterTypee(t, 1, 0);
  // Nothing recomputed yet: no row is visible.
  EXPECT_EQ(t.XiAff()->NombreLignes(), 0);
  const int32_t colonnes[] = {3};
  // Asking for row 0 makes the table compute its rows first, then completes column 3 as 100 - 1 =
  // 99. The completed value is stored in the article as well as returned.
  TypeLigneTypee l = t.GetContenuDeLigne(0, colonnes);
  EXPECT_EQ(l.Col2, 1);
  EXPECT_EQ(l.Col3, 99);
  EXPECT_EQ(t.XiAff()->GetArticle(a, 1)->Col3, 99);
  // A row past the end gives false and clears the output, so the 1 that Col2 held from the
  // previous read is gone.
  EXPECT_FALSE(t.TryGetContenuDeLigne(5, colonnes, l));
  EXPECT_EQ(l.Col2, 0);
}

TEST(TableAff, CumulSelectionnableSelonLeFiltrePuisLesOptions) {
  TTableAffTypee t([](const TypeLigneTypee& l) { return l.Selectionnable; });
  TypeLigneTypee p{};
  p.Deployable = true;
  p.Deploye = true;
  p.Col2 = 1;
  const uint32_t refuse = t.XiAff()->AjouterLigne(p);
  p.Selectionnable = true;
  const uint32_t accepte = t.XiAff()->AjouterLigne(p);
  const uint32_t fils = AjouterTypee(t, 2, 0, 0, refuse);
  const uint32_t simple = AjouterTypee(t, 3, 0);
  t.MajVisibilitesEtTri();

  TypeInfoCumul infos;
  ASSERT_TRUE(t.GetInfosCumul(refuse, infos));
  // The options say selectable, the filter refuses: the refusal holds.
  EXPECT_FALSE(infos.OptionsCumul.Contains(ocSelectionnable));
  EXPECT_TRUE(infos.OptionsCumul.Contains(ocDeployable));
  EXPECT_TRUE(infos.FEstDeploye);
  EXPECT_EQ(infos.FLevel, 1);
  // The grouping row is at level 1 and its child one below, so the maximum is 2.
  EXPECT_EQ(infos.FLevelMax, 2);
  EXPECT_EQ(infos.CustomColIndex, -1);
  EXPECT_TRUE(infos.AvecCouleurs);
  ASSERT_TRUE(t.GetInfosCumul(accepte, infos));
  EXPECT_TRUE(infos.OptionsCumul.Contains(ocSelectionnable));
  // No children: not expandable, not shown expanded.
  EXPECT_FALSE(infos.OptionsCumul.Contains(ocDeployable));
  EXPECT_FALSE(infos.FEstDeploye);
  // Not a grouping row: False and a cleared info.
  infos.FLevel = 7;
  EXPECT_FALSE(t.GetInfosCumul(simple, infos));
  EXPECT_EQ(infos.FLevel, 0);
  EXPECT_FALSE(t.GetInfosCumul(999, infos));
  // AjouterTypee leaves Selectionnable false, so the filter refuses ordinary rows too; accepte is
  // the one row it lets through.
  EXPECT_EQ(t.ArticlesNonSelectionnables().Items(), (std::vector<uint32_t>{refuse, fils, simple}));

  // Without a filter the options decide.
  TTableAffTypee sansFiltre;
  const uint32_t q = sansFiltre.XiAff()->AjouterLigne(p);
  ASSERT_TRUE(sansFiltre.GetInfosCumul(q, infos));
  EXPECT_TRUE(infos.OptionsCumul.Contains(ocSelectionnable));
  sansFiltre.cumulSelectionnable = false;
  ASSERT_TRUE(sansFiltre.GetInfosCumul(q, infos));
  EXPECT_FALSE(infos.OptionsCumul.Contains(ocSelectionnable));
  // Empty even though the options now refuse q: this list does not take in a refusal that comes
  // from the options.
  EXPECT_TRUE(sansFiltre.ArticlesNonSelectionnables().Items().empty());
}

TEST(TableAff, DeploiementEtVidage) {
  TTableAffTypee t;
  TypeLigneTypee p{};
  p.Deployable = true;
  p.Deploye = true;
  const uint32_t parent = t.XiAff()->AjouterLigne(p);
  const uint32_t fils = AjouterTypee(t, 1, 0, 0, parent);
  t.MajVisibilitesEtTri();
  EXPECT_EQ(LignesTypees(t), (std::vector<uint32_t>{parent, fils}));
  EXPECT_TRUE(t.EstToutDeploye());
  // Both outputs start with the opposite of what is expected, so the checks show that the call
  // writes them.
  bool imposee = true;
  std::vector<uint32_t> lignes{4};
  EXPECT_TRUE(t.GetInterfaceurListe()->ToutDeployer(false, imposee, lignes));
  EXPECT_FALSE(imposee);
  EXPECT_TRUE(lignes.empty());
  EXPECT_FALSE(t.EstDeploye(parent));
  EXPECT_EQ(LignesTypees(t), (std::vector<uint32_t>{parent}));
  // Collapsing hides the child's row but keeps it in its parent's list.
  EXPECT_EQ(t.GetListeFils(parent, true), (std::vector<uint32_t>{fils}));
  EXPECT_EQ(t.GetNumeroParent(fils), parent);
  EXPECT_FALSE(t.XiAff()->FVidee);
  t.XiAff()->Vider();
  EXPECT_TRUE(t.XiAff()->FVidee);
}

TEST(TableAff, DetruireLaTableTypeeDelieLaGrille) {
  RefPtr<IInterfaceurListe> garde;
  bool delie = false;
  struct TGrilleTypee {
    bool* delie;
    void SurDestruction(TCustomXi*) { *delie = true; }
  } grille{&delie};
  {
    TTableAffTypee t;
    // This reference keeps the interface alive after the table is gone. The inner block destroys
    // the table first, while grille and delie still exist for the handler to write to.
    garde = t.GetInterfaceurListe();
    LierInterfaceur(*garde, {{}, {&grille, &TGrilleTypee::SurDestruction}, {}, {}});
  }
  EXPECT_TRUE(delie);
  EXPECT_FALSE(garde->GetSurColonnesAffichees());
}

TEST(TypeListeSelec, InitCumulLigneEtInitialiser) {
  TypeOptionsAffichageCumul o;
  // Starts from used options, with two buttons and level 4, to show that InitCumulLigne overwrites
  // old content.
  o.FBoutonsCumul = {bcPlus, bcPlus};
  o.FNiveau = 4;
  o.InitCumulLigne(false, false, 1, 2);
  EXPECT_TRUE(o.FEstUnCumul);
  EXPECT_EQ(o.FGenreCumul, dcLigne);
  EXPECT_TRUE(o.FAvecCouleurs);
  EXPECT_EQ(o.FCustomColIndex, -1);
  EXPECT_TRUE(o.FPropagerCoche);
  EXPECT_TRUE(o.FEstCheckCumul);
  EXPECT_FALSE(o.FEstDeploye);
  EXPECT_FALSE(o.FEstSelectionnable);
  EXPECT_EQ(o.FNiveau, 1);
  EXPECT_EQ(o.FNiveauMax, 2);
  EXPECT_TRUE(o.FBoutonsCumul.empty());
  o.InitCumulLigne(true, true, 2, 3);
  EXPECT_EQ(o.FGenreCumul, dcLigneCustom);
  EXPECT_TRUE(o.FEstDeploye);
  o.FBoutonsCumul = {bcPlus};
  o.Initialiser();
  EXPECT_TRUE(o.FBoutonsCumul.empty());
  EXPECT_FALSE(o.FEstUnCumul);
  EXPECT_FALSE(o.FPropagerCoche);
  EXPECT_TRUE(o.FAvecCouleurs);
  EXPECT_EQ(o.FCustomColIndex, -1);
  EXPECT_EQ(TypeCoordListeSelec::Create(3, 4), (TypeCoordListeSelec{3, 4}));
  // Pins the numeric values: an enumerator inserted ahead of either of these would shift it and
  // fail here.
  EXPECT_EQ(static_cast<int>(cSelecParseurSurColonneDeTri), 27);
  EXPECT_EQ(static_cast<int>(cEtatPseudoMixte), 4);
}
