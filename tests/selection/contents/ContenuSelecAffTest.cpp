// The content over a typed display table, bound to a real selection list on
// an offscreen form and driven by clicks on the check boxes: rows of one
// reference check together and count once, checks survive a regrouping that
// renumbers the articles, validability follows the user's changes, group rows
// pass their check to their rows and read a computed state, unchecking a row
// unchecks its checked parent, and the general box's cycle.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/lists/NVComCtrls.h"
#include "grid/core/NorvaneListe.h"
#include "platform/forms/Forms.h"
#include "selection/contents/ContenuSelecAff.h"
#include "selection/list/ListeSelec.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/selection/FicheListeSelecEssai.h"

using essai_forms::Cliquer;
using essai_forms::Pomper;

namespace {

using LignesAff = std::vector<int32_t>;

struct TypeLigneAffEssai {
  NV_FIELDS(TypeLigneAffEssai, (Rang, int32_t), (Visible, bool), (Parent, uint32_t), (Deployable, bool),
            (Deploye, bool), (Ref, uint32_t), (Nom, String), (Cle, int32_t), (Groupe, bool), (Propage, bool),
            (CheckCumul, bool), (Coche, bool), (Masque, bool))
};

class TTableAffEssai : public TTableAff<TypeLigneAffEssai> {
 public:
  TTableAffEssai() : TTableAff(u"Rang", u"Visible", u"Parent", u"Deployable", u"Deploye", {u"Ref"}, nullptr) {}

  int32_t ComparerArticles(const TypeLigneAffEssai& a, const TypeLigneAffEssai& b, int32_t) override {
    return a.Cle < b.Cle ? -1 : a.Cle > b.Cle ? 1 : 0;
  }
  bool CalculerVisibiliteArticle(const TypeLigneAffEssai& l) override { return !l.Masque; }
  String GetTexteChampStd(uint32_t, const TypeLigneAffEssai& l, int32_t) override { return l.Nom; }
  void FormatCumulStd(uint32_t, const TypeLigneAffEssai& l, TypeOptionsAffichageCumul& o) override {
    if (!l.Groupe) return;
    o.InitCumulLigne(l.Deploye, false, 1, 2);
    o.FPropagerCoche = l.Propage;
    o.FEstCheckCumul = l.CheckCumul;
  }
};

// Rows described by the test; each fill may rebuild them (then in reverse order: new article numbers).
class TContenuAffEssai : public TContenuSelecAff<TypeLigneAffEssai> {
 public:
  TContenuAffEssai() : TContenuSelecAff(new TTableAffEssai) {}

  std::vector<TypeLigneAffEssai> lignes;
  bool reconstruireAuRemplissage = false;
  bool inverser = false;
  // Parents by index in `lignes` (-1: none).
  std::vector<int> parents;

  void Construire() {
    GetTableXi()->Vider();
    std::vector<uint32_t> numeros(lignes.size(), 0);
    std::vector<size_t> ordre;
    for (size_t i = 0; i < lignes.size(); ++i) ordre.push_back(inverser ? lignes.size() - 1 - i : i);
    // Parents first, so that their numbers are known.
    for (int passe = 0; passe < 2; ++passe)
      for (size_t i : ordre) {
        const bool racine = parents.empty() || parents[i] < 0;
        if (racine != (passe == 0)) continue;
        TypeLigneAffEssai l = lignes[i];
        l.Parent = racine ? 0 : numeros[static_cast<size_t>(parents[i])];
        l.Deployable = l.Groupe;
        numeros[i] = GetTableXi()->AjouterLigne(l);
      }
    numerosParIndice = numeros;
  }
  std::vector<uint32_t> numerosParIndice;

  void RemplirTable(TListeSelec*, bool) override {
    if (reconstruireAuRemplissage) Construire();
  }
  TypeEtatCoche GetEtatCocheContenu(TListeSelec*, uint32_t, const TypeLigneAffEssai& l) override {
    return l.Coche ? cEtatCoche : cEtatDecoche;
  }
  TypeLigneAffEssai GetContenuRecherche(TListeSelec*, const String& ATexte, int32_t) override {
    TypeLigneAffEssai l{};
    l.Cle = static_cast<int32_t>(ATexte.size()) * 100;
    return l;
  }
};

TypeLigneAffEssai LigneAff(const char16_t* nom, uint32_t ref, int32_t cle, bool coche = false) {
  TypeLigneAffEssai l{};
  l.Nom = nom;
  l.Ref = ref;
  l.Cle = cle;
  l.Coche = coche;
  l.Deploye = true;
  return l;
}

TypeLigneAffEssai GroupeAff(const char16_t* nom, uint32_t ref, int32_t cle, bool checkCumul) {
  TypeLigneAffEssai l = LigneAff(nom, ref, cle);
  l.Groupe = true;
  l.Propage = true;
  l.CheckCumul = checkCumul;
  return l;
}

// A shown form, its list with one title row above the check column, and the content.
struct ListeAffEssai : essai_selection::FicheListeSelecEssai {
  TContenuAffEssai contenu;

  ListeAffEssai() : FicheListeSelecEssai(nullptr, 420, 380) {
    liste->DefinirLignesTitre({0});
    liste->DefinirColonnes({0}, {-200});
  }
  ~ListeAffEssai() { Detruire(); }

  void Lier(TypeOptionsListeSelec AOptions = TypeOptionsListeSelec{cSelecAvecCheck}) {
    contenu.Construire();
    Montrer();
    ASSERT_TRUE(liste->Initialiser(&contenu, AOptions));
    Pomper();
  }
  int32_t Ligne(size_t indice) { return contenu.GetTableAff()->NumeroEnLigne(contenu.numerosParIndice[indice]); }
  forms::TPoint Milieu(int32_t ALigne, int32_t AColonne) {
    const forms::TRect r = Grille().CellRect(liste->ColonneContenuVersColonneListe(AColonne),
                                             liste->LigneContenuVersLigneListe(ALigne), true);
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  void CliquerCoche(int32_t ALigne) {
    const forms::TPoint p = Milieu(ALigne, -1);
    Cliquer(&Grille(), p.X, p.Y);
  }
  void CliquerCocheIndice(size_t indice) { CliquerCoche(Ligne(indice)); }
  LignesAff Cochees() { return liste->GetLignesCocheesCourantes(); }
  LignesAff LignesDesIndices(std::initializer_list<size_t> indices) {
    TypeEnsemble<int32_t> r;
    for (size_t i : indices) r.Add(Ligne(i));
    return r.Items();
  }
};

}  // namespace

TEST(ContenuSelecAff, DeuxLignesDeMemeReferenceSeCochentEnsembleEtComptentPourUne) {
  ListeAffEssai e;
  e.contenu.lignes = {LigneAff(u"Alpha", 10, 1), LigneAff(u"Alpha bis", 10, 2), LigneAff(u"Bêta", 20, 3),
                      LigneAff(u"Sans référence", 0, 4)};
  e.Lier();
  EXPECT_EQ(e.contenu.GetTexteNbRefsVisibles(), u"2");
  EXPECT_EQ(e.contenu.GetTexteNbRefsCochees(), u"0");
  EXPECT_EQ(e.contenu.GetLignesLiees(e.Ligne(0)), e.LignesDesIndices({0, 1}));

  e.CliquerCocheIndice(0);
  EXPECT_EQ(e.Cochees(), e.LignesDesIndices({0, 1}));
  EXPECT_EQ(e.contenu.NumerosCoches().Items(),
            (std::vector<uint32_t>{e.contenu.numerosParIndice[0], e.contenu.numerosParIndice[1]}));
  EXPECT_EQ(e.contenu.GetTexteNbRefsCochees(), u"1");
  EXPECT_EQ(e.contenu.GetNumerosRefSelectionnes(), (std::vector<uint32_t>{10}));

  e.CliquerCocheIndice(2);
  EXPECT_EQ(e.contenu.GetTexteNbRefsCochees(), u"2");
  EXPECT_EQ(e.contenu.GetNumerosRefSelectionnes(), (std::vector<uint32_t>{10, 20}));
  EXPECT_EQ(e.contenu.GetNumeroRefSelectionne(), 10u);

  // Unchecking the second row of the reference unchecks the first.
  e.CliquerCocheIndice(1);
  EXPECT_EQ(e.Cochees(), e.LignesDesIndices({2}));
  EXPECT_EQ(e.contenu.GetNumerosRefSelectionnes(), (std::vector<uint32_t>{20}));
  // A row without reference may be checked; it is never chosen as reference 0.
  e.CliquerCocheIndice(3);
  EXPECT_EQ(e.Cochees(), e.LignesDesIndices({2, 3}));
  EXPECT_EQ(e.contenu.GetNumerosRefSelectionnes(), (std::vector<uint32_t>{20}));
  EXPECT_EQ(e.contenu.GetTexteNbRefsCochees(), u"1");
}

TEST(ContenuSelecAff, UneCocheSurvitAUnRegroupementQuiRenumeroteLesArticles) {
  for (const bool parRegroupement : {true, false}) {
    SCOPED_TRACE(parRegroupement ? "regroupement" : "table reconstruite");
    ListeAffEssai e;
    e.contenu.lignes = {LigneAff(u"Un", 1, 1), LigneAff(u"Deux", 2, 2), LigneAff(u"Trois", 3, 3, true),
                        LigneAff(u"Quatre", 4, 4)};
    e.Lier();
    e.CliquerCocheIndice(1);
    e.CliquerCocheIndice(2);  // checked by itself: the user unchecks it
    const uint32_t avantDeux = e.contenu.numerosParIndice[1];
    e.contenu.reconstruireAuRemplissage = true;
    e.contenu.inverser = true;
    if (parRegroupement) {
      e.liste->SetRegroupements({u"Nom", u"Numéro"}, 1, 0, [](TListeSelec*, int32_t) {});
      e.liste->ComboBoxTri()->SetItemIndex(1);
      e.liste->ComboBoxTriChange(e.liste->ComboBoxTri());
    }
    ASSERT_TRUE(e.liste->Actualiser(true));
    Pomper();
    ASSERT_NE(e.contenu.numerosParIndice[1], avantDeux) << "les articles sont renumérotés";
    EXPECT_EQ(e.liste->GetLignesCocheesParUtilisateur(), e.LignesDesIndices({1}));
    EXPECT_EQ(e.liste->GetLignesDecocheesParUtilisateur(), e.LignesDesIndices({2}));
    EXPECT_EQ(e.Cochees(), e.LignesDesIndices({1}));
    EXPECT_EQ(e.contenu.GetNumerosRefSelectionnes(), (std::vector<uint32_t>{2}));
    // A refill that does not keep the selection forgets it.
    ASSERT_TRUE(e.liste->Actualiser(false));
    EXPECT_EQ(e.Cochees(), e.LignesDesIndices({2}));
    EXPECT_EQ(e.contenu.GetNumerosRefSelectionnes(), (std::vector<uint32_t>{3}));
  }
}

TEST(ContenuSelecAff, ValidableApresLePremierChangementDeLUtilisateurSeulement) {
  for (const bool coche : {false, true}) {
    ListeAffEssai e;
    e.contenu.lignes = {LigneAff(u"Un", 1, 1, coche), LigneAff(u"Deux", 2, 2)};
    e.Lier();
    EXPECT_FALSE(e.liste->EstValidable()) << "après le premier remplissage";
    ASSERT_TRUE(e.liste->Actualiser(true));
    EXPECT_FALSE(e.liste->EstValidable());
    e.CliquerCocheIndice(0);  // checks, or unchecks a row checked by itself
    EXPECT_TRUE(e.liste->EstValidable());
    EXPECT_EQ(e.Cochees(), coche ? LignesAff{} : e.LignesDesIndices({0}));
  }
}

TEST(ContenuSelecAff, UnGroupeQuiPropageCocheSesLignesVisiblesEtLitUnEtatPseudo) {
  ListeAffEssai e;
  // A group with a check of its own (computed), three rows, one of them hidden.
  e.contenu.lignes = {GroupeAff(u"Groupe", 100, 1, true), LigneAff(u"Un", 1, 2), LigneAff(u"Deux", 2, 3),
                      LigneAff(u"Caché", 3, 4)};
  e.contenu.lignes[3].Masque = true;
  e.contenu.parents = {-1, 0, 0, 0};
  e.Lier();
  const int32_t groupe = e.Ligne(0);
  ASSERT_EQ(e.liste->NbLignes(), 3);
  EXPECT_EQ(e.liste->GetEtatCocheCourant(groupe), cEtatDecoche);

  e.CliquerCoche(groupe);
  EXPECT_EQ(e.liste->GetLignesCocheesParUtilisateur(), e.LignesDesIndices({1, 2}));
  EXPECT_FALSE(e.contenu.NumerosCoches().Contains(e.contenu.numerosParIndice[0])) << "le groupe ne se coche pas";
  EXPECT_FALSE(e.contenu.NumerosCoches().Contains(e.contenu.numerosParIndice[3])) << "la ligne cachée non plus";
  EXPECT_EQ(e.liste->GetEtatCocheCourant(groupe), cEtatPseudoCoche);

  e.CliquerCocheIndice(1);
  EXPECT_EQ(e.liste->GetLignesCocheesParUtilisateur(), e.LignesDesIndices({2}));
  EXPECT_EQ(e.liste->GetEtatCocheCourant(groupe), cEtatPseudoMixte);
  // A click on a partly checked group checks its rows again; a second one unchecks them.
  e.CliquerCoche(groupe);
  EXPECT_EQ(e.liste->GetEtatCocheCourant(groupe), cEtatPseudoCoche);
  e.CliquerCoche(groupe);
  EXPECT_EQ(e.liste->GetEtatCocheCourant(groupe), cEtatDecoche);
  EXPECT_TRUE(e.contenu.NumerosCoches().IsEmpty());
}

TEST(ContenuSelecAff, DecocherUneLigneDecocheSonParentCoche) {
  ListeAffEssai e;
  // A group that propagates without a check of its own: it takes the check itself.
  e.contenu.lignes = {GroupeAff(u"Parent", 100, 1, false), LigneAff(u"Un", 1, 2), LigneAff(u"Deux", 2, 3),
                      LigneAff(u"Autre", 3, 4)};
  e.contenu.parents = {-1, 0, 0, -1};
  e.Lier();
  e.CliquerCocheIndice(0);
  EXPECT_EQ(e.Cochees(), e.LignesDesIndices({0, 1, 2}));
  e.CliquerCocheIndice(1);
  EXPECT_EQ(e.Cochees(), e.LignesDesIndices({2}));
  EXPECT_FALSE(e.contenu.NumerosCoches().Contains(e.contenu.numerosParIndice[0]));
  // Unchecking a row of an unchecked parent leaves the others alone.
  e.CliquerCocheIndice(3);
  e.CliquerCocheIndice(3);
  EXPECT_EQ(e.Cochees(), e.LignesDesIndices({2}));
}

TEST(ContenuSelecAff, LeCycleDeLaCaseGenerale) {
  {
    // No row checked by itself: check all in sort order, then uncheck all.
    ListeAffEssai e;
    e.contenu.lignes = {LigneAff(u"C", 3, 3), LigneAff(u"A", 1, 1), LigneAff(u"B", 2, 2)};
    e.Lier();
    EXPECT_EQ(e.liste->GetEtatCocheCourant(-1), cEtatDecoche);
    e.CliquerCoche(-1);
    EXPECT_EQ(e.Cochees(), (LignesAff{0, 1, 2}));
    EXPECT_EQ(e.liste->GetEtatCocheCourant(-1), cEtatCoche);
    EXPECT_EQ(e.contenu.GetNumeroRefSelectionne(), 1u);
    e.CliquerCoche(-1);
    EXPECT_TRUE(e.Cochees().empty());
    EXPECT_EQ(e.liste->GetEtatCocheCourant(-1), cEtatDecoche);
  }
  {
    // Every row checked by itself, one unchecked by the user: the mixed box unchecks them all.
    ListeAffEssai e;
    e.contenu.lignes = {LigneAff(u"A", 1, 1, true), LigneAff(u"B", 2, 2, true), LigneAff(u"C", 3, 3, true)};
    e.Lier();
    EXPECT_EQ(e.liste->GetEtatCocheCourant(-1), cEtatCoche);
    e.CliquerCocheIndice(1);
    EXPECT_EQ(e.liste->GetEtatCocheCourant(-1), cEtatMixte);
    e.CliquerCoche(-1);
    EXPECT_TRUE(e.Cochees().empty());
    EXPECT_EQ(e.contenu.NumerosDecoches().Count(), 3);
    // Unchecked box, rows checked by themselves: back to their own states.
    e.CliquerCoche(-1);
    EXPECT_EQ(e.Cochees(), (LignesAff{0, 1, 2}));
    EXPECT_TRUE(e.contenu.NumerosDecoches().IsEmpty());
  }
  {
    // Some rows checked by themselves, others not: the mixed box checks them all.
    ListeAffEssai e;
    e.contenu.lignes = {LigneAff(u"A", 1, 1, true), LigneAff(u"B", 2, 2), LigneAff(u"C", 3, 3)};
    e.Lier();
    EXPECT_EQ(e.liste->GetEtatCocheCourant(-1), cEtatMixte);
    e.CliquerCoche(-1);
    EXPECT_EQ(e.Cochees(), (LignesAff{0, 1, 2}));
  }
}

TEST(ContenuSelecAff, RechercheSurLaColonneDeTriEtLignesSansArticle) {
  ListeAffEssai e;
  e.contenu.lignes = {LigneAff(u"A", 1, 100), LigneAff(u"B", 2, 200), LigneAff(u"C", 3, 300)};
  e.liste->SetColonnesTri(0, -1);
  e.Lier(TypeOptionsListeSelec{cSelecAvecCheck, cSelecParseurSurColonneDeTri});
  // The probe's key is 100 per character.
  EXPECT_EQ(e.contenu.ChercherLigne(e.liste, u"xx", e.liste), 1);
  EXPECT_EQ(e.contenu.ChercherLigne(e.liste, u"xxxxxxx", e.liste), 2) << "au-delà de toutes: la dernière";
  // Rows that map to no article answer neutral values.
  EXPECT_EQ(e.contenu.GetTexteCellule(e.liste, 0, 7), u"");
  EXPECT_EQ(e.contenu.GetEtatCoche(e.liste, 7), cEtatDecoche);
  EXPECT_TRUE(e.contenu.EstSelectionnable(e.liste, 7, 0));
  EXPECT_EQ(e.contenu.GetTexteCellule(e.liste, 0, 1), u"B");
  EXPECT_EQ(e.Texte(1, 2), u"B");

  ListeAffEssai f;
  f.contenu.lignes = {LigneAff(u"A", 1, 100)};
  f.Lier();
  EXPECT_EQ(f.contenu.ChercherLigne(f.liste, u"x", f.liste), cChercherLigneParLaListe);
}

TEST(ContenuSelecAff, SetNumerosCochesRendExactementCesArticlesCoches) {
  ListeAffEssai e;
  e.contenu.lignes = {LigneAff(u"A", 1, 3, true), LigneAff(u"B", 2, 2), LigneAff(u"C", 3, 1)};
  e.Lier();
  const std::vector<uint32_t>& n = e.contenu.numerosParIndice;
  e.contenu.SetNumerosCoches(e.liste, {n[1], n[2]});
  EXPECT_EQ(e.Cochees(), e.LignesDesIndices({1, 2}));
  EXPECT_EQ(e.contenu.NumerosDecoches().Items(), (std::vector<uint32_t>{n[0]})) << "cochée d'elle-même, décochée";
  EXPECT_EQ(e.contenu.GetNumerosRefSelectionnes(), (std::vector<uint32_t>{2, 3}));
  // The first in the display order: C sorts first.
  EXPECT_EQ(e.contenu.GetNumeroRefSelectionne(), 3u);
  EXPECT_TRUE(e.liste->EstValidable());
  // A fill that does not keep the selection leaves only the rows' own checks.
  ASSERT_TRUE(e.liste->Actualiser(false));
  EXPECT_EQ(e.contenu.GetNumerosRefSelectionnes(), (std::vector<uint32_t>{1}));
  e.contenu.SetNumerosCoches(e.liste, {});
  EXPECT_TRUE(e.Cochees().empty());
  EXPECT_EQ(e.contenu.GetNumeroRefSelectionne(), 0u);
}
