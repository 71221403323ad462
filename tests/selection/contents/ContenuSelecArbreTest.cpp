// The tree-like selection content: rows added by depth find their parents,
// categories know the number of levels, adding a row to choose marks its
// ancestors, a category the user folded stays folded across a rebuild, the
// sort strings and their prefixes, the counts by (kind, reference), and the
// pictures of a tree-like list at 96 and 144 PPI; on a real list over the
// real display table, driven by clicks.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "grid/core/NorvaneListe.h"
#include "grid/panel/NVAscenseursListe.h"
#include "grid/panel/NVSkinListe.h"
#include "grid/panel/NVSkinListeBoutonImage.h"
#include "platform/forms/Forms.h"
#include "platform/forms/qt/QtAccess.h"
#include "selection/contents/ContenuSelecArbre.h"
#include "selection/list/ListeSelec.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/selection/FicheListeSelecEssai.h"

using essai_forms::Cliquer;
using essai_forms::DoubleCliquer;
using essai_forms::Pomper;

namespace {

// One row the screen adds: kind, reference, depth, flags, own check and name.
struct LigneArbreEssai {
  TypeGenreLigne genre;
  uint32_t ref;
  TypeIndentation profondeur;
  TypeCliquabiliteLigne drapeaux;
  TypeEtatCoche coche;
  std::u16string nom;
};

const TypeCliquabiliteLigne kCategorie{cCategorie, cDeployee, cNonSelectionnable, cCumulableSiCheck};
const TypeCliquabiliteLigne kChoix{};

// Two categories, unchecked: "Ventes" with two towns, "Achats" with one.
const std::vector<LigneArbreEssai> kVentesEtAchats = {{1, 1, 0, kCategorie, cEtatDecoche, u"Ventes"},
                                                      {2, 11, 1, kChoix, cEtatDecoche, u"Lyon"},
                                                      {2, 12, 1, kChoix, cEtatDecoche, u"Nantes"},
                                                      {1, 2, 0, kCategorie, cEtatDecoche, u"Achats"},
                                                      {2, 21, 1, kChoix, cEtatDecoche, u"Lille"}};

class TContenuArbreEssai : public TContenuSelecBalaise {
 public:
  std::vector<LigneArbreEssai> lignes;
  int32_t constructions = 0;
  std::vector<uint32_t> numeros;

  void ConstruireLignes() override {
    ++constructions;
    numeros.clear();
    for (const LigneArbreEssai& l : lignes)
      numeros.push_back(
          GetTableAffBalaise()->AjouterLigne(l.genre, l.ref, 0, l.profondeur, l.drapeaux, l.coche, cSelectionInitiale));
  }
  String GetTexteChampLigne(uint32_t, const TypeContenuLigne& l, int32_t) override {
    for (const LigneArbreEssai& e : lignes)
      if (e.genre == l.GenreLigne && e.ref == l.NumeroRef) return String(e.nom);
    return {};
  }
};

struct ListeArbreEssai : essai_selection::FicheListeSelecEssai {
  TContenuArbreEssai contenu;

  ListeArbreEssai() : FicheListeSelecEssai(nullptr, 320, 280) {
    liste->DefinirLignesTitre({0});
    liste->DefinirColonnes({0}, {-240});
  }
  ~ListeArbreEssai() { Detruire(); }

  void Lier(TypeOptionsListeSelec AOptions = TypeOptionsListeSelec{cSelecAvecCheck}) {
    Montrer();
    ASSERT_TRUE(liste->Initialiser(&contenu, AOptions));
    Pomper();
  }
  int32_t Ligne(size_t indice) { return contenu.GetTableAff()->NumeroEnLigne(contenu.numeros[indice]); }
  forms::TPoint Milieu(int32_t ALigne, int32_t AColonne) {
    const forms::TRect r = Grille().CellRect(liste->ColonneContenuVersColonneListe(AColonne),
                                             liste->LigneContenuVersLigneListe(ALigne), true);
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  void CliquerCoche(size_t indice) {
    const forms::TPoint p = Milieu(Ligne(indice), -1);
    Cliquer(&Grille(), p.X, p.Y);
  }
  // The texts of the displayed rows, in order.
  std::vector<std::u16string> Textes() {
    std::vector<std::u16string> r;
    for (int32_t i = 0; i < liste->NbLignes(); ++i) r.emplace_back(contenu.GetTexteCellule(liste, 0, i));
    return r;
  }
};

TypeContenuLigne LigneTable(TTableAffBalaise& t, uint32_t n) {
  TypeContenuLigne l{};
  t.XiAff()->LireLigne(n, l);
  return l;
}

}  // namespace

TEST(ContenuSelecArbre, LesProfondeursDonnentLesParentsEtLeNombreDeNiveaux) {
  TTableAffBalaise t(nullptr, nullptr);
  const TypeIndentation profondeurs[] = {0, 1, 1, 0, 1};
  std::vector<uint32_t> n;
  for (TypeIndentation p : profondeurs)
    n.push_back(t.AjouterLigne(1, static_cast<uint32_t>(n.size() + 1), 0, p, p == 0 ? kCategorie : kChoix));
  const uint32_t parents[] = {0, n[0], n[0], 0, n[3]};
  for (size_t i = 0; i < n.size(); ++i) EXPECT_EQ(LigneTable(t, n[i]).FChampParente, parents[i]) << i;
  EXPECT_EQ(t.NbNiveaux(), 2);
  TypeOptionsAffichageCumul options;
  options.Initialiser();
  t.FormatCumulStd(n[3], LigneTable(t, n[3]), options);
  EXPECT_TRUE(options.FEstUnCumul);
  EXPECT_EQ(options.FNiveau, 1);
  EXPECT_EQ(options.FNiveauMax, 2);
  EXPECT_TRUE(options.FPropagerCoche);
  EXPECT_TRUE(options.FEstCheckCumul);
  EXPECT_FALSE(options.FEstSelectionnable);
  // Creation ranks, the category's deployment and what a category may deploy.
  EXPECT_EQ(LigneTable(t, n[4]).FOrdreCreation, 5);
  EXPECT_TRUE(LigneTable(t, n[0]).FEstDeploye);
  EXPECT_TRUE(LigneTable(t, n[0]).FEstDeployable);
  EXPECT_FALSE(LigneTable(t, n[1]).FEstDeployable);
  // Both categories have a row to choose below them.
  EXPECT_FALSE(LigneTable(t, n[0]).FCumulSansEsclave);
  EXPECT_FALSE(LigneTable(t, n[3]).FCumulSansEsclave);
}

TEST(ContenuSelecArbre, UneLigneAChoisirMarqueTousSesAncetresMaisPasUneLigneNonSelectionnable) {
  TTableAffBalaise t(nullptr, nullptr);
  const uint32_t a = t.AjouterLigne(1, 1, 0, 0, kCategorie);
  const uint32_t b = t.AjouterLigne(1, 2, 0, 1, kCategorie);
  t.AjouterLigne(2, 3, 0, 2, TypeCliquabiliteLigne{cNonSelectionnable});
  EXPECT_TRUE(LigneTable(t, a).FCumulSansEsclave);
  EXPECT_TRUE(LigneTable(t, b).FCumulSansEsclave);
  t.AjouterLigne(2, 4, 0, 2, kChoix);
  EXPECT_FALSE(LigneTable(t, a).FCumulSansEsclave);
  EXPECT_FALSE(LigneTable(t, b).FCumulSansEsclave);
  // A bare reference designates the row of the main kind.
  t.FGenreLignePrincipale = 2;
  TypeContenuLigne sonde{};
  sonde.ComplementRef = 9;
  t.RemplirContenuRef(sonde, 4);
  EXPECT_EQ(sonde.GenreLigne, 2);
  EXPECT_EQ(sonde.ComplementRef, 0u);
  EXPECT_EQ(t.GetNumeroArticleRef(sonde), 4u);
}

TEST(ContenuSelecArbre, UneCategorieReplieeParLUtilisateurLeResteApresUnRemplissage) {
  ListeArbreEssai e;
  e.contenu.lignes = kVentesEtAchats;
  e.Lier();
  ASSERT_EQ(e.liste->NbLignes(), 5);
  e.CliquerCoche(2);
  // The user folds the first category with a double click on its cell.
  const forms::TPoint p = e.Milieu(e.Ligne(0), 0);
  DoubleCliquer(&e.Grille(), p.X, p.Y);
  Pomper();
  ASSERT_EQ(e.contenu.GetTableAff()->XiAff()->NombreLignes(), 3) << "la catégorie est repliée";
  const int32_t avant = e.contenu.constructions;
  // The screen builds it deployed again; the user's folding holds, and the check too.
  ASSERT_TRUE(e.liste->Actualiser(true));
  Pomper();
  EXPECT_EQ(e.contenu.constructions, avant + 1);
  EXPECT_EQ(e.Textes(), (std::vector<std::u16string>{u"Ventes", u"Achats", u"Lille"}));
  EXPECT_FALSE(e.contenu.GetTableAff()->EstDeploye(e.contenu.numeros[0]));
  EXPECT_EQ(e.contenu.GetNumerosRefDeGenre(2, true).Items(), (std::vector<uint32_t>{12}));
  // A refill that does not keep the selection takes the screen's deployments again.
  ASSERT_TRUE(e.liste->Actualiser(false));
  EXPECT_EQ(e.liste->NbLignes(), 5);
  EXPECT_TRUE(e.contenu.GetNumerosRefDeGenre(2, true).IsEmpty());
}

TEST(ContenuSelecArbre, ChainesDeTriPrefixeesEtLignesSpecialesDAbord) {
  ListeArbreEssai e;
  e.contenu.lignes = {{1, 1, 0, kChoix, cEtatDecoche, u"banane"},
                      {1, 2, 0, kChoix, cEtatDecoche, u"Abricot"},
                      {cGenreLigneSpeciale, 3, 0, kChoix, cEtatDecoche, u"Tous"},
                      {1, 4, 0, kChoix, cEtatDecoche, u"abricot"},
                      {1, 5, 0, kChoix, cEtatDecoche, u"Zèbre"}};
  e.Lier();
  e.contenu.SetMethodeTriParChaine(e.liste, [&e](const TypeContenuLigne& l, int32_t& position) -> String {
    // The last row goes to the front of the ordinary ones.
    if (l.NumeroRef == 5) position = 1;
    return e.contenu.GetTexteChampLigne(0, l, 0);
  });
  Pomper();
  // Kind -1 first; then by string without regard to case; equal strings in creation order.
  EXPECT_EQ(e.Textes(), (std::vector<std::u16string>{u"Tous", u"Zèbre", u"Abricot", u"abricot", u"banane"}));
  TTableAffBalaise& t = *e.contenu.GetTableAffBalaise();
  EXPECT_EQ(std::u16string(LigneTable(t, e.contenu.numeros[2]).FStringTri), u"0Tous");
  EXPECT_EQ(std::u16string(LigneTable(t, e.contenu.numeros[4]).FStringTri), u"1Zèbre");
  EXPECT_EQ(std::u16string(LigneTable(t, e.contenu.numeros[0]).FStringTri), u"5banane");
  // Each rebuild computes them again.
  ASSERT_TRUE(e.liste->Actualiser(false));
  EXPECT_EQ(std::u16string(LigneTable(t, e.contenu.numeros[1]).FStringTri), u"5Abricot");
}

TEST(ContenuSelecArbre, LesComptesComptentLesPairesGenreReferenceUneFois) {
  ListeArbreEssai e;
  // Reference 5 of kind 2 under two categories, reference 5 of kind 3, a hidden and a non-selectable row.
  e.contenu.lignes = {{1, 1, 0, kCategorie, cEtatDecoche, u"Équipe A"},
                      {2, 5, 1, kChoix, cEtatDecoche, u"Martin"},
                      {3, 5, 1, kChoix, cEtatDecoche, u"Poste 5"},
                      {1, 2, 0, kCategorie, cEtatDecoche, u"Équipe B"},
                      {2, 5, 1, kChoix, cEtatDecoche, u"Martin"},
                      {2, 6, 1, TypeCliquabiliteLigne{cElementMasque}, cEtatDecoche, u"Caché"},
                      {2, 7, 1, TypeCliquabiliteLigne{cNonSelectionnable}, cEtatCoche, u"Fixe"}};
  e.Lier();
  EXPECT_EQ(e.contenu.GetTexteNbLignesExtraites(), u"2");
  EXPECT_EQ(e.contenu.GetTexteNbLignesSelectionnees(), u"0");
  // Checking Martin under one category checks him under the other: one pair.
  e.CliquerCoche(1);
  // (The fixed row is checked by itself.)
  EXPECT_EQ(e.liste->GetLignesCocheesCourantes(), (std::vector<int32_t>{e.Ligne(1), e.Ligne(4), e.Ligne(6)}));
  EXPECT_EQ(e.contenu.GetTexteNbLignesSelectionnees(), u"1");
  e.CliquerCoche(2);
  EXPECT_EQ(e.contenu.GetTexteNbLignesSelectionnees(), u"2");
  EXPECT_EQ(e.contenu.GetNumerosRefDeGenre(2, true).Items(), (std::vector<uint32_t>{5}));
  EXPECT_EQ(e.contenu.GetNumerosRefDeGenre(3, true).Items(), (std::vector<uint32_t>{5}));
  // The categories read the state of their rows.
  EXPECT_EQ(e.liste->GetEtatCocheCourant(e.Ligne(0)), cEtatPseudoCoche);
  // The tree's rows are not added through the editor: nothing is added.
  uint32_t numero = 99;
  e.contenu.AjouterContenu(TypeContenuLigne{}, numero);
  EXPECT_EQ(numero, 0u);
}

TEST(ContenuSelecArbre, CapturesDUneListeArborescente) {
  essai_police::ChargerPoliceArdelFontEssai();
  ListeArbreEssai e;
  e.contenu.lignes = {{1, 1, 0, kCategorie, cEtatDecoche, u"Administrateurs"},
                      {2, 11, 1, kChoix, cEtatCoche, u"Claire Dubois"},
                      {2, 12, 1, kChoix, cEtatDecoche, u"Marc Lefèvre"},
                      {1, 2, 0, kCategorie, cEtatDecoche, u"Enseignants"},
                      {2, 21, 1, kChoix, cEtatCoche, u"Hélène Garnier"},
                      {2, 22, 1, kChoix, cEtatCoche, u"Paul Mercier"},
                      {1, 3, 0, TypeCliquabiliteLigne{cCategorie, cNonSelectionnable, cCumulableSiCheck},
                       cEtatDecoche, u"Personnels (replié)"},
                      {2, 31, 1, kChoix, cEtatDecoche, u"Sophie Martin"}};
  e.liste->SetAlign(forms::alClient);
  e.Lier();
  EXPECT_EQ(e.liste->GetEtatCocheCourant(e.Ligne(0)), cEtatPseudoMixte);
  EXPECT_EQ(e.liste->GetEtatCocheCourant(e.Ligne(3)), cEtatPseudoCoche);
  EXPECT_EQ(e.liste->GetEtatCocheCourant(e.Ligne(6)), cEtatDecoche);
  EXPECT_EQ(e.liste->NbLignes(), 7) << "la dernière catégorie est repliée";
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(e.liste), "liste-selec-arbre-96"));

  forms::Application()->SetMainForm(e.fiche);
  e.fiche->ScaleForPPI(144);
  Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(e.liste), "liste-selec-arbre-144"));
}

TEST(ContenuSelecArbre, LeBoutonToutDeployerDUneListeArborescenteRepliePuisDeploie) {
  // The list's "expand all" button shows pressed while every category is expanded; a click folds them
  // all, a second click expands them all again, the content re-sorting the rows each time.
  ListeArbreEssai e;
  e.contenu.lignes = kVentesEtAchats;
  e.liste->SetBoutonDeploiement(true, false);
  e.Lier();
  TNVSkinListeBoutonImage* bouton = e.liste->ListeChoix()->GetBoutonInterne(bDeploiement);
  ASSERT_NE(bouton, nullptr);
  const std::vector<std::u16string> tout = {u"Ventes", u"Lyon", u"Nantes", u"Achats", u"Lille"};
  ASSERT_EQ(e.Textes(), tout);
  EXPECT_TRUE(bouton->IsDown());
  const int32_t constructions = e.contenu.constructions;
  Cliquer(bouton, bouton->Width() / 2, bouton->Height() / 2);
  Pomper();
  EXPECT_EQ(e.Textes(), (std::vector<std::u16string>{u"Ventes", u"Achats"}));
  EXPECT_FALSE(bouton->IsDown());
  Cliquer(bouton, bouton->Width() / 2, bouton->Height() / 2);
  Pomper();
  EXPECT_EQ(e.Textes(), tout);
  EXPECT_TRUE(bouton->IsDown());
  // The rows were re-sorted, never rebuilt.
  EXPECT_EQ(e.contenu.constructions, constructions);
}
