// The selection list's set-up, filling and layout: the column model (defined
// widths, names, the spreading of the width over proportional columns), the
// visible-row count, the sizing asked of an owner, and a real list on an
// offscreen window filled from a small content (rows, columns, titles and
// check boxes painted; a refill keeping the user's checks); screenshots at
// 96 and 144 PPI against the references of tests/fixtures/ecrans/.
#include <gtest/gtest.h>

#include <QtTest/QtTest>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controls/labels/NVLabel.h"
#include "controls/lists/NVComCtrls.h"
#include "controls/panels/NVSkinPanel.h"
#include "grid/InitialisationGrid.h"
#include "grid/core/NorvaneListe.h"
#include "grid/panel/NVSkinListe.h"
#include "platform/forms/Forms.h"
#include "platform/forms/core/WinApi.h"
#include "platform/forms/qt/QtAccess.h"
#include "selection/contents/ContenuSelec.h"
#include "selection/list/ListeSelec.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/selection/FicheListeSelecEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_forms::Pomper;

namespace {

// A small content: texts "Ligne r, colonne c", titles "Colonne c", check states given per row. It
// records what the list hands to Remplir and may rewrite the user's sets as a sorting content does.
class TContenuEssaiListeSelec : public TContenuSelec {
 public:
  TContenuEssaiListeSelec() : TContenuSelec(false) {}

  int32_t lignes = 5;
  // When set, Remplir returns true, which the list takes as "not filled". The call is still
  // counted and its arguments recorded, as that happens before the return.
  bool nonRempli = false;
  // May be shorter than the row count: rows beyond its end read as unchecked, so an empty vector
  // means no initial check.
  std::vector<TypeEtatCoche> etats;
  // Titles by column number; a column beyond the end falls back to "Colonne c".
  std::vector<String> titres;
  // What the last Remplir received.
  std::vector<int32_t> recuesCochees, recuesDecochees;
  bool recuConserver = false;
  int32_t nombreRemplir = 0;
  // Raised by ApresMiseEnPlace, so it stays at 0 when the fill is refused.
  int32_t nombreMisesEnPlace = 0;
  // Rewrites the sets (the rows moved).
  std::function<void(std::vector<int32_t>&, std::vector<int32_t>&)> reecrire;

  bool Valider(TListeSelec* /*AListe*/, const std::vector<int32_t>& /*ACochees*/,
               const std::vector<int32_t>& /*ADecochees*/) override {
    return true;
  }
  // The received sets are copied before reecrire touches them: recuesCochees holds what the list
  // sent, not what the content made of it. ANombre is written only on a successful fill.
  bool Remplir(TListeSelec* /*AListe*/, std::vector<int32_t>& ACochees, std::vector<int32_t>& ADecochees,
               int32_t& ANombre, bool AConserver) override {
    ++nombreRemplir;
    recuesCochees = ACochees;
    recuesDecochees = ADecochees;
    recuConserver = AConserver;
    if (nonRempli) return true;
    if (reecrire) reecrire(ACochees, ADecochees);
    ANombre = lignes;
    return false;
  }
  void ApresMiseEnPlace(TListeSelec* /*AListe*/) override { ++nombreMisesEnPlace; }
  String GetTexteCellule(TListeSelec* /*AListe*/, int32_t AColonne, int32_t ALigne) override {
    return u"Ligne " + IntToStr(ALigne) + u", colonne " + IntToStr(AColonne);
  }
  String GetTitreColonne(TListeSelec* /*AListe*/, int32_t AColonne, TypeLigneTitre /*ALigneTitre*/) override {
    // The sign is tested before the cast: -1, the check column, would become a huge index as
    // size_t.
    return AColonne >= 0 && AColonne < static_cast<int32_t>(titres.size()) ? titres[static_cast<size_t>(AColonne)]
                                                                           : u"Colonne " + IntToStr(AColonne);
  }
  TypeEtatCoche GetEtatCoche(TListeSelec* /*AListe*/, int32_t ALigne) override {
    return ALigne >= 0 && ALigne < static_cast<int32_t>(etats.size()) ? etats[static_cast<size_t>(ALigne)]
                                                                      : cEtatDecoche;
  }
};

// An owner that records the sizes asked of it and gives none.
class TContainerEssaiListeSelec : public IContainerListeSelec {
 public:
  // Answers for its own interface and the base one only, and clears the output pointer on refusal,
  // as COM expects.
  HRESULT QueryInterface(const GUID& iid, void** out) override {
    if (iid == IContainerListeSelec::IID || iid == IInterface::IID) {
      *out = static_cast<IContainerListeSelec*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // No counting is done: the object lives on the test's stack, and _Release never deletes it.
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  void SurChangementSelection(IListeSelec* /*AListe*/) override { ++changements; }
  void SurEtatValidation(IListeSelec* /*AListe*/, TypeEtatValidation /*AEtat*/) override {}
  void SurModificationListe(IListeSelec* /*AListe*/, int32_t /*AGenre*/, int32_t /*ALigne*/) override {}
  void SurEditionEnCours(IListeSelec* /*AListe*/, bool /*AEnCours*/) override {}
  // The request is noted and not applied, so any change in the list's bounds would have to come
  // from the list itself.
  void SurDimensionnement(IListeSelec* /*AListe*/, int32_t ALargeur, int32_t AHauteur) override {
    demandes.emplace_back(ALargeur, AHauteur);
  }

  // Width and height of each request, in the order received.
  std::vector<std::pair<int32_t, int32_t>> demandes;
  int32_t changements = 0;
};

// A form with one list, not shown until asked.
struct ListeSelecEssai : essai_selection::FicheListeSelecEssai {
  TContenuEssaiListeSelec contenu;

  explicit ListeSelecEssai(IContainerListeSelec* AContainer = nullptr) : FicheListeSelecEssai(AContainer, 420, 380) {}
  // Detruire has to run in this body: contenu is destroyed right after it, before the base
  // destructor gets its turn.
  ~ListeSelecEssai() { Detruire(); }
};

TypeOptionsListeSelec OptionsCoches() { return TypeOptionsListeSelec{cSelecAvecCheck}; }

}  // namespace

TEST(ListeSelec, UneListeNeuveAUneColonneSurToutSaLargeurSansTitreNiRegroupement) {
  // The test calls neither DefinirColonnes nor Initialiser, so the checks read the state in which
  // a list starts.
  ListeSelecEssai e;
  EXPECT_EQ(e.liste->ColonnesDefinies(), std::vector<int32_t>{0});
  EXPECT_EQ(e.liste->GetColonnesAffichees(), std::vector<int32_t>{0});
  EXPECT_GT(e.liste->LargeurDefinie(0), 0);
  EXPECT_EQ(e.Grille().FixedRows(), 0);
  EXPECT_EQ(e.liste->NbLignesVisiblesMax(), 25);
  EXPECT_FALSE(e.liste->PanelTri()->Visible());
  EXPECT_EQ(e.liste->LibelleCreationCourt, u"Nouveau");
  EXPECT_EQ(e.liste->LibelleCreationLong, u"Nouveau");
  EXPECT_EQ(e.liste->Contenu(), nullptr);
  EXPECT_FALSE(e.liste->EstMisEnPlace());
}

TEST(ListeSelec, DefinirColonnesRameneLesLargeursTropPetitesALaLargeurMinimaleAvecLeurSigne) {
  struct Cas {
    int32_t donnee, attendue;
  };
  // A magnitude from 1 to 9 is raised to 10 and keeps its sign: 5 gives 10, -3 gives -10. Zero
  // stays zero, and values from 10 up pass unchanged. The pairs 9/10 and -9/-10 sit on the edge.
  const std::vector<Cas> cas{{5, 10}, {-3, -10}, {0, 0}, {9, 10}, {-9, -10}, {10, 10}, {-10, -10}, {1, 10},
                             {-1, -10}, {25, 25}, {-120, -120}};
  ListeSelecEssai e;
  std::vector<int32_t> colonnes, largeurs;
  for (size_t i = 0; i < cas.size(); ++i) {
    // Each case gets a column of its own, so that case i is read back as the width of column i.
    colonnes.push_back(static_cast<int32_t>(i));
    largeurs.push_back(cas[i].donnee);
  }
  e.liste->DefinirColonnes(colonnes, largeurs);
  for (size_t i = 0; i < cas.size(); ++i)
    EXPECT_EQ(e.liste->LargeurDefinie(static_cast<int32_t>(i)), cas[i].attendue) << "largeur " << cas[i].donnee;
}

TEST(ListeSelec, LesColonnesSansNomPortentLeNomDeLaClasseEtLeurNumero) {
  ListeSelecEssai e;
  // Names go by position in the list of columns, not by column number: "Nom" belongs to column 0.
  // Columns 2 and 4 end up with the class name followed by their own number, not their position.
  e.liste->DefinirColonnes({0, 2, 4}, {10, 10, 10}, {}, {u"Nom", u""});
  EXPECT_EQ(e.liste->NomColonne(0), u"Nom");
  EXPECT_EQ(e.liste->NomColonne(2), u"TListeSelec_2");
  EXPECT_EQ(e.liste->NomColonne(4), u"TListeSelec_4");
  EXPECT_EQ(e.liste->NomColonne(-1), u"Check");
  // The grid's columns carry those names, and are found back by them.
  ASSERT_NE(e.liste->ListeChoix()->GetInfoColonneParNom(u"TListeSelec_4"), nullptr);
  EXPECT_EQ(e.liste->ColonneDeNom(u"TListeSelec_4"), 4);
  EXPECT_EQ(e.liste->ColonneDeNom(u"Nom"), 0);
  EXPECT_EQ(e.liste->ColonneDeNom(u"Inconnue"), -1);
  // Columns not displayed have no grid column shown.
  e.liste->DefinirColonnes({0, 1, 2}, {10, -40, 10}, {1});
  EXPECT_EQ(e.liste->GetColonnesAffichees(), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(e.Grille().ColCount(), 2);
  // With column 1 hidden, content column 2 moves up to grid column 1, and the reverse conversion
  // gives 2 again. A hidden column has no grid number and yields -1.
  EXPECT_EQ(e.liste->ColonneContenuVersColonneListe(2), 1);
  EXPECT_EQ(e.liste->ColonneContenuVersColonneListe(1), -1);
  EXPECT_EQ(e.liste->ColonneContenuDeColonneListe(1), 2);
}

TEST(ListeSelec, LaLargeurSePartageEntreLesColonnesProportionnelles) {
  ListeSelecEssai e;
  // Without options there is no check column, so grid and content column numbers are the same
  // below.
  e.liste->SetOptions(TypeOptionsListeSelec{});
  // Three equal weights over 100 pixels: 33 each, the third keeps the remainder in its stored width.
  e.liste->DefinirColonnes({0, 1, 2}, {1, 1, 1});
  // The second argument says that the 100 pixels are for the columns alone. The weights of 1 were
  // raised to 10 each, which leaves them equal: 100 / 3 gives 33, and the last stored width is 100
  // - 66 = 34 while the grid shows 33.
  e.liste->AjusterLargeurs(100, true);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(e.Grille().GetColWidths(c), 33) << c;
  EXPECT_EQ(e.liste->LargeurCourante(0), 33);
  EXPECT_EQ(e.liste->LargeurCourante(1), 33);
  EXPECT_EQ(e.liste->LargeurCourante(2), 34);

  // A fixed column keeps its width; the weights share the rest.
  e.liste->DefinirColonnes({0, 1, 2}, {-40, 30, 10});
  // 200 - 40 leaves 160 pixels, shared 30 to 10: 120 and 40. The fixed column's current width
  // keeps its minus sign, which is what marks it as fixed.
  e.liste->AjusterLargeurs(200, true);
  EXPECT_EQ(e.Grille().GetColWidths(0), 40);
  EXPECT_EQ(e.Grille().GetColWidths(1), 120);
  EXPECT_EQ(e.Grille().GetColWidths(2), 40);
  EXPECT_EQ(e.liste->LargeurCourante(0), -40);

  // Less than the least proportional width: the spreading stops, the later columns stay.
  e.liste->DefinirColonnes({0, 1, 2}, {-90, 10, 10});
  // Read after DefinirColonnes, which may itself change the grid's widths, so that the comparison
  // bears on AjusterLargeurs alone.
  const int avant = e.Grille().GetColWidths(2);
  // 105 - 90 leaves 15 pixels for two equal weights, about 7 each, under the minimum of 10.
  e.liste->AjusterLargeurs(105, true);
  EXPECT_EQ(e.Grille().GetColWidths(2), avant);
  EXPECT_EQ(e.liste->LargeurCourante(1), 10) << "the column stays at its scaled weight";

  // The width of the frame includes the part outside the columns.
  e.liste->DefinirColonnes({0, 1}, {1, 1});
  const int32_t hors = e.liste->GetLargeurHorsColonnes();
  // Without the second argument, the outside part is taken off first: 100 + hors comes back to
  // 100, hence 50 for each column.
  e.liste->AjusterLargeurs(100 + hors);
  EXPECT_EQ(e.Grille().GetColWidths(0), 50);
  EXPECT_EQ(e.Grille().GetColWidths(1), 50);
}

TEST(ListeSelec, LaLargeurHorsColonnesCompteLaBarreDuSystemePlusTroisOuDeuxPixelsSansBarre) {
  // One displayed column: its line, then the vertical bar the system gives the list's window plus 3
  // pixels when the bar shows, 2 when it does not; one pixel less without column lines; the check
  // column and its line besides.
  struct Cas {
    const char* nom;
    int32_t lignes;
    TypeOptionsListeSelec options;
    bool barre;
    int32_t attendue;  // beside the bar's own width when it shows
  };
  // The check column is 18 pixels wide, and its line takes one more.
  const int32_t coche = 18 + 1;
  const std::vector<Cas> cas{
      {"avec la barre", 60, {}, true, 1 + 3},
      {"sans séparateur de colonnes", 60, {cSelecSansSeparateurColonne}, true, 1 + 3 - 1},
      {"avec les coches", 60, {cSelecAvecCheck}, true, 1 + 3 + coche},
      // No scroll bar and no search button: nothing for the vertical bar to show.
      {"sans barre", 2, {cSelecSansScrollBars, cSelecSansBoutonRecherche}, false, 1 + 2},
      {"sans barre ni séparateur", 2, {cSelecSansScrollBars, cSelecSansBoutonRecherche, cSelecSansSeparateurColonne},
       false, 1 + 2 - 1},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    ListeSelecEssai e;
    e.contenu.lignes = c.lignes;
    e.liste->DefinirColonnes({0}, {10});
    ASSERT_TRUE(e.liste->Initialiser(&e.contenu, c.options));
    // The list is shown before measuring, since the result depends on whether the vertical bar is
    // visible.
    e.Montrer();
    ASSERT_EQ(e.liste->ListeChoix()->AscenseurVVisible(), c.barre);
    // The terms of 1 in the expected values stand for one grid line, so they hold only for this
    // line width.
    ASSERT_EQ(e.Grille().GridLineWidth(), 1);
    // The bar's width is asked of the system at the list's own PPI instead of being written down,
    // so the expectation follows the platform.
    const int32_t barre = c.barre ? forms::GetSystemMetrics(forms::SM_CXVSCROLL, e.liste->CurrentPPI()) : 0;
    EXPECT_EQ(e.liste->GetLargeurHorsColonnes(), barre + c.attendue);
  }
}

TEST(ListeSelec, LeNombreDeLignesVisiblesNeDescendJamaisSousDeux) {
  ListeSelecEssai e;
  // Both alignments are taken off so that the heights set by hand below are not overridden by the
  // parent's layout.
  e.liste->SetAlign(forms::alNone);
  e.Montrer();
  e.liste->ListeChoix()->SetAlign(forms::alNone);
  e.liste->ListeChoix()->SetBounds(0, 0, 200, 5);
  EXPECT_EQ(e.liste->CalculerNbLignesVisibles(), 2);
  // The limits follow the computed count: the maximum, 25 on a new list, is now 2 like the
  // minimum.
  EXPECT_EQ(e.liste->NbLignesVisiblesMax(), 2);
  EXPECT_EQ(e.liste->NbLignesHauteurMin(), 2);
  e.liste->ListeChoix()->SetBounds(0, 0, 200, 0);
  EXPECT_EQ(e.liste->CalculerNbLignesVisibles(), 2);
  // A taller list shows as many rows as fit.
  const int pas = e.liste->ListeChoix()->DefaultRowHeight() + e.Grille().GridLineWidth();
  e.liste->ListeChoix()->SetBounds(0, 0, 200, 10 * pas + pas / 2);
  const int32_t n = e.liste->CalculerNbLignesVisibles();
  EXPECT_GE(n, 9);
  EXPECT_LE(n, 10);
}

TEST(ListeSelec, UneListeAvecUnProprietaireNeSeRedimensionneJamaisElleMeme) {
  // Declared before the fixture, so it is destroyed after the list that was given a pointer to it.
  TContainerEssaiListeSelec proprietaire;
  ListeSelecEssai e(&proprietaire);
  e.Montrer();
  e.liste->DefinirColonnes({0, 1}, {-60, 10});
  // Taken once the form is shown and the columns are defined; from here on, binding, a forced
  // height and a refill to 40 rows must all leave the bounds alone.
  const forms::TRect avant = e.liste->BoundsRect();
  ASSERT_TRUE(e.liste->Initialiser(&e.contenu, OptionsCoches()));
  e.liste->Rafraichir(123);
  e.contenu.lignes = 40;
  ASSERT_TRUE(e.liste->Actualiser(true));
  Pomper();
  EXPECT_EQ(e.liste->BoundsRect(), avant);
  ASSERT_GE(proprietaire.demandes.size(), 3u);
  // The forced height, then the ideal height within the limits.
  EXPECT_EQ(proprietaire.demandes[1].second, 123);
  EXPECT_EQ(proprietaire.demandes.back().first, e.liste->GetLargeurIdeale());
  EXPECT_GE(proprietaire.demandes.back().second, e.liste->HauteurMin());
}

TEST(ListeSelec, SansProprietaireLaListePrendSaTailleIdeale) {
  ListeSelecEssai e;
  e.Montrer();
  e.liste->DefinirColonnes({0, 1}, {-60, -80});
  ASSERT_TRUE(e.liste->Initialiser(&e.contenu, TypeOptionsListeSelec{}));
  Pomper();
  EXPECT_EQ(e.liste->Width(), e.liste->GetLargeurIdeale());
  // The ideal height is raised to the minimum first and capped by the maximum last, so the maximum
  // wins if the two limits ever cross.
  EXPECT_EQ(e.liste->Height(), std::min(e.liste->HauteurMax(), std::max(e.liste->HauteurMin(),
                                                                         e.liste->GetHauteurIdeale())));
  // Aligned to the client, it keeps the size its parent gives.
  e.liste->SetAlign(forms::alClient);
  const forms::TRect client = e.liste->BoundsRect();
  // Going from five rows to two changes the ideal height, so a list that still sized itself would
  // show it in its bounds.
  e.contenu.lignes = 2;
  ASSERT_TRUE(e.liste->Actualiser(true));
  EXPECT_EQ(e.liste->BoundsRect(), client);
}

TEST(ListeSelec, UnContenuQuiNeSeRemplitPasLaisseLaListeTelleQuelle) {
  ListeSelecEssai e;
  // A refused fill must stop the whole set-up: Initialiser returns false, the content gets no
  // ApresMiseEnPlace, and the row count stays at 0.
  e.contenu.nonRempli = true;
  EXPECT_FALSE(e.liste->Initialiser(&e.contenu, OptionsCoches()));
  EXPECT_FALSE(e.liste->EstMisEnPlace());
  EXPECT_EQ(e.contenu.nombreMisesEnPlace, 0);
  EXPECT_EQ(e.liste->NbLignes(), 0);
  EXPECT_FALSE(e.liste->Actualiser(true));
}

TEST(ListeSelec, UneListeRemplieMontreLesLignesLesColonnesEtLesCoches) {
  essai_police::ChargerPoliceArdelFontEssai();
  ListeSelecEssai e;
  e.Montrer();
  e.contenu.lignes = 4;
  // One row for each of four states, among them the mixed and pseudo ones, which must come through
  // the set-up unchanged.
  e.contenu.etats = {cEtatCoche, cEtatDecoche, cEtatMixte, cEtatPseudoCoche};
  e.liste->DefinirLignesTitre({0});
  e.liste->DefinirColonnes({0, 1, 2}, {-90, 10, 10});
  ASSERT_TRUE(e.liste->Initialiser(&e.contenu, OptionsCoches()));
  Pomper();
  EXPECT_TRUE(e.liste->EstMisEnPlace());
  EXPECT_EQ(e.contenu.nombreMisesEnPlace, 1);
  EXPECT_EQ(e.liste->NbLignes(), 4);
  // The check column first, then the three content columns; one title row.
  EXPECT_EQ(e.Grille().ColCount(), 4);
  EXPECT_EQ(e.Grille().FixedRows(), 1);
  EXPECT_EQ(e.Grille().RowCount(), 5);
  EXPECT_EQ(e.Grille().GetColWidths(0), 18);
  EXPECT_EQ(e.liste->ColonneContenuVersColonneListe(-1), 0);
  EXPECT_EQ(e.liste->ColonneContenuVersColonneListe(0), 1);
  // Both numbers lose one, for the check column and the title row: (2, 3) becomes content column
  // 1, row 2.
  EXPECT_EQ(e.liste->CoordListeVersCoordContenu(TListCoord{2, 3}), TypeCoordListeSelec::Create(1, 2));
  // A point outside the grid does not stay negative: it becomes column 0 and row 4, which is the
  // row count and so one past the last row.
  EXPECT_EQ(e.liste->CoordListeVersCoordContenu(TListCoord{-1, -1}), TypeCoordListeSelec::Create(0, 4));
  // What the grid paints.
  EXPECT_EQ(e.Texte(1, 1), u"Ligne 0, colonne 0");
  // Grid column 3 is content column 2 behind the check column, and grid row 4 is content row 3
  // under the title.
  EXPECT_EQ(e.Texte(3, 4), u"Ligne 3, colonne 2");
  // The initial states are cached; the pure check list hides its selection.
  EXPECT_EQ(e.liste->CacheEtatsCoche().size(), 4u);
  EXPECT_EQ(e.liste->CacheEtatsCoche().at(2), cEtatMixte);
  EXPECT_TRUE(e.liste->Options().Contains(cSelecSansColorierSelection));
  // The pseudo state is read back as itself and not folded into cEtatCoche, although both are
  // drawn with the same picture.
  EXPECT_EQ(e.liste->GetEtatCocheCourant(3), cEtatPseudoCoche);
}

TEST(ListeSelec, UnRemplissageGardeLesCochesDeLUtilisateurEtCellesQuOnAjoute) {
  ListeSelecEssai e;
  e.Montrer();
  e.contenu.lignes = 6;
  e.liste->DefinirColonnes({0}, {10});
  ASSERT_TRUE(e.liste->Initialiser(&e.contenu, OptionsCoches()));
  // The first binding hands over an empty set and false for AConserver: there is nothing of the
  // user's to keep yet.
  EXPECT_TRUE(e.contenu.recuesCochees.empty());
  EXPECT_FALSE(e.contenu.recuConserver);
  // Rows the user checked and unchecked travel through the refill, the extra ones after them.
  ASSERT_TRUE(e.liste->ActualiserAvecSelection(true, {1, 4}, {2}));
  EXPECT_EQ(e.contenu.recuesCochees, (std::vector<int32_t>{1, 4}));
  EXPECT_EQ(e.contenu.recuesDecochees, std::vector<int32_t>{2});
  EXPECT_TRUE(e.contenu.recuConserver);
  EXPECT_EQ(e.liste->GetEtatCocheCourant(1), cEtatCoche);
  EXPECT_EQ(e.liste->GetEtatCocheCourant(2), cEtatDecoche);
  // Row 5 is added to the checks already held, so the content receives 1, 4 and 5 and not row 5
  // alone.
  ASSERT_TRUE(e.liste->ActualiserEnAjoutant({5}, {}));
  EXPECT_EQ(e.contenu.recuesCochees, (std::vector<int32_t>{1, 4, 5}));
  // A content that moved its rows rewrites the sets: the list takes them.
  e.contenu.reecrire = [](std::vector<int32_t>& cochees, std::vector<int32_t>& decochees) {
    // Mirrors the six rows: 1, 4 and 5 become 4, 1 and 0, compared below as the set {0, 1, 4}.
    for (int32_t& l : cochees) l = 5 - l;
    decochees.clear();
  };
  // Passing false changes only what the content is told. The user's sets still travel, or the
  // mirrored result would be empty.
  ASSERT_TRUE(e.liste->Actualiser(false));
  EXPECT_FALSE(e.contenu.recuConserver);
  EXPECT_EQ(e.liste->LignesCocheesParUtilisateur(), (TypeEnsemble<int32_t>{0, 1, 4}));
  EXPECT_TRUE(e.liste->LignesDecocheesParUtilisateur().IsEmpty());
  EXPECT_EQ(e.liste->NbLignes(), 6);
}

TEST(ListeSelec, SansCochesLesLignesCocheesSontLaSelectionDeLaGrille) {
  ListeSelecEssai e;
  e.Montrer();
  e.contenu.lignes = 5;
  e.liste->DefinirColonnes({0}, {10});
  // Multi-selection is needed here: without check boxes the two checked rows are held as a
  // selection of two rows.
  ASSERT_TRUE(e.liste->Initialiser(&e.contenu, TypeOptionsListeSelec{cSelecAvecMultiSelection}));
  ASSERT_TRUE(e.liste->ActualiserAvecSelection(true, {0, 3}, {}));
  // The grid's numbers are one higher than the content's: rows 0 and 3 are selected as 1 and 4.
  TypeEnsemble<uint32_t> attendue{1, 4};
  EXPECT_EQ(e.Grille().EnsembleSelection(), attendue);
  EXPECT_TRUE(e.Grille().OstraOptions().Contains(AvecMultiSelec));
}

TEST(ListeSelec, CapturesDUneListeRemplie) {
  essai_police::ChargerPoliceArdelFontEssai();
  ListeSelecEssai e;
  // The rows, states, titles and widths set here are all part of the reference pictures: changing
  // one calls for new references at both resolutions.
  e.contenu.lignes = 5;
  e.contenu.etats = {cEtatCoche, cEtatDecoche, cEtatCoche, cEtatDecoche, cEtatMixte};
  e.contenu.titres = {u"Serveur", u"Adresse", u"État"};
  e.liste->DefinirLignesTitre({0});
  e.liste->DefinirColonnes({0, 1, 2}, {15, 15, -120});
  e.liste->SetAlign(forms::alClient);
  ASSERT_TRUE(e.liste->Initialiser(&e.contenu, OptionsCoches()));
  e.Montrer();
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(e.liste), "liste-selec-96"));

  forms::Application()->SetMainForm(e.fiche);
  // The same form is rescaled from 96 to 144 PPI, one and a half times, and not rebuilt, so the
  // second picture also checks how a list already filled follows the change.
  e.fiche->ScaleForPPI(144);
  Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(e.liste), "liste-selec-144"));
}

TEST(ListeSelec, LesOptionsReglentLaGrilleALaMiseEnPlace) {
  struct Cas {
    TypeOptionsListeSelec options;
    TOstraOptions ostra;
    // Title rows plus the creation row: 1 for the one title defined below, 2 when
    // cSelecAvecLigneNouveau adds its row.
    int lignesFixes;
    bool lignesVerticales;
  };
  // Each list option expected to give the grid an option of its own is paired with it. The grid's
  // whole set is compared, so an extra flag fails just as a missing one does.
  const std::vector<Cas> cas{
      {TypeOptionsListeSelec{}, TOstraOptions{}, 1, true},
      {TypeOptionsListeSelec{cSelecAvecMultiSelection, cSelecSansSeparateurColonne}, TOstraOptions{AvecMultiSelec}, 1,
       false},
      {TypeOptionsListeSelec{cSelecAvecLigneNouveau}, TOstraOptions{AvecCreation}, 2, true},
      {TypeOptionsListeSelec{cSelecEditableDoubleClic, cSelecSupprAvecInfoFantome, cSelecDropAvecInfoFantome},
       TOstraOptions{AvecModification, AvecSuppression, AvecDragDrop}, 1, true},
      // With check boxes a double click does not give the grid its editing.
      {TypeOptionsListeSelec{cSelecAvecCheck, cSelecEditableDoubleClic, cSelecAvecMultiSelection},
       TOstraOptions{AvecMultiSelec}, 1, true},
  };
  for (const Cas& c : cas) {
    ListeSelecEssai e;
    e.liste->DefinirLignesTitre({0});
    e.liste->DefinirColonnes({0, 1}, {10, -50});
    ASSERT_TRUE(e.liste->Initialiser(&e.contenu, c.options));
    EXPECT_EQ(e.Grille().OstraOptions(), c.ostra);
    EXPECT_EQ(e.Grille().FixedRows(), c.lignesFixes);
    EXPECT_EQ(e.Grille().RowCount(), c.lignesFixes + e.contenu.lignes);
    EXPECT_EQ(e.Grille().Options().Contains(goVertLine), c.lignesVerticales);
    EXPECT_EQ(e.Grille().Options().Contains(goFixedVertLine), c.lignesVerticales);
    // None of these cases asks for cSelecSansBoutonRecherche, so the search button is there in
    // each of them.
    EXPECT_EQ(e.liste->ListeChoix()->AvecBouton(bRecherche), true);
  }
}

TEST(ListeSelec, LaLigneDeCreationEtLesLignesDeTitreSeDistinguent) {
  ListeSelecEssai e;
  e.liste->LibelleCreationLong = u"Ajouter une adresse de test";
  // Two title rows, the first of default height and the second of size 2. With the creation row
  // they make the three fixed rows expected below.
  e.liste->DefinirLignesTitre({0, 2});
  e.liste->DefinirColonnes({0}, {10});
  ASSERT_TRUE(e.liste->Initialiser(&e.contenu, TypeOptionsListeSelec{cSelecAvecLigneNouveau}));
  EXPECT_EQ(e.Grille().FixedRows(), 3);
  // Rows above the content count down from -1, starting with the nearest. Here -1 is the creation
  // row and -2 the lower title; content row 0 is grid row 3.
  EXPECT_TRUE(e.liste->EstLigneCreation(-1));
  EXPECT_FALSE(e.liste->EstLigneTitre(-1));
  EXPECT_TRUE(e.liste->EstLigneTitre(-2));
  EXPECT_FALSE(e.liste->EstLigneTitre(0));
  EXPECT_EQ(e.liste->LigneContenuVersLigneListe(0), 3);
  EXPECT_EQ(e.liste->ListeChoix()->LibelleCreationLong(), u"Ajouter une adresse de test");
  // A title row of size 2 is two default rows high; a size 0 keeps the default.
  EXPECT_EQ(e.Grille().GetRowHeights(1), 2 * e.Grille().DefaultRowHeight());
  EXPECT_EQ(e.Grille().GetRowHeights(0), e.Grille().DefaultRowHeight());

  // Without a creation row nothing stands between titles and content, so -1 is a title row.
  ListeSelecEssai sans;
  sans.liste->DefinirColonnes({0}, {10});
  ASSERT_TRUE(sans.liste->Initialiser(&sans.contenu, TypeOptionsListeSelec{}));
  EXPECT_FALSE(sans.liste->EstLigneCreation(-1));
  EXPECT_TRUE(sans.liste->EstLigneTitre(-1));
}

TEST(ListeSelec, LaBarreDeRegroupementAppelleLeContenuEtLeProprietaire) {
  // Keeps the order of the calls around a change of grouping; the owner's callback writes into the
  // same journal.
  struct ContenuRegroupe : TContenuEssaiListeSelec {
    std::vector<std::string> journal;
    void AvantChangementRegroupement(TListeSelec* /*AListe*/) override { journal.push_back("avant"); }
    void ApresChangementRegroupement(TListeSelec* /*AListe*/) override { journal.push_back("apres"); }
  };
  ListeSelecEssai e;
  // Declared after the fixture, so it is destroyed first, while still bound. This relies on the
  // list forgetting a content that is freed.
  ContenuRegroupe contenu;
  e.Montrer();
  e.liste->DefinirColonnes({0}, {10});
  ASSERT_TRUE(e.liste->Initialiser(&contenu, TypeOptionsListeSelec{}));
  EXPECT_FALSE(e.liste->PanelTri()->Visible());
  int32_t choisi = -1;
  // The argument 1 is the item selected at the start, as the combo's index shows. The callback
  // gets the list and the index chosen.
  e.liste->SetRegroupements({u"Aucun", u"Famille", u"Serveur"}, 2, 1, [&](TListeSelec* liste, int32_t index) {
    EXPECT_EQ(liste, e.liste);
    choisi = index;
    contenu.journal.push_back("choix");
  });
  EXPECT_EQ(e.liste->ComboBoxTri()->ItemIndex(), 1);
  e.liste->Rafraichir();
  EXPECT_TRUE(e.liste->PanelTri()->Visible());
  // The combo stands right of the caption; the list is at least as wide as the combo's right edge.
  EXPECT_GT(e.liste->ComboBoxTri()->Left(), e.liste->LabelPar()->Left() + e.liste->LabelPar()->Width());
  EXPECT_GE(e.liste->GetLargeurIdeale(), e.liste->LargeurMin());
  e.liste->ComboBoxTri()->SetItemIndex(2);
  // The index is set first, then the change handler is called by hand, as it reads the new choice
  // from the combo.
  e.liste->ComboBoxTriChange(e.liste->ComboBoxTri());
  EXPECT_EQ(choisi, 2);
  // The content is told before and after, with the owner's callback in between. The exact match
  // also shows that the sequence ran once.
  EXPECT_EQ(contenu.journal, (std::vector<std::string>{"avant", "choix", "apres"}));
  e.liste->SetLibelleRegroupement(u"Grouper selon :");
  EXPECT_EQ(e.liste->LabelPar()->Caption(), u"Grouper selon :");
}

TEST(ListeSelec, LesImagesDesCochesSuiventLEtat) {
  struct Cas {
    TypeEtatCoche etat;
    TypeCocheSelec active, inactive;
  };
  // Pseudo states share the picture of the plain ones, so the five states give three pictures,
  // each in an active and an inactive form.
  for (const Cas& c : std::vector<Cas>{
           {cEtatDecoche, csCocheVideAvecCadre, csCocheVideInactiveAvecCadre},
           {cEtatCoche, csCocheVerteAvecCadre, csCocheVerteInactiveAvecCadre},
           {cEtatPseudoCoche, csCocheVerteAvecCadre, csCocheVerteInactiveAvecCadre},
           {cEtatMixte, csCocheGriseAvecCadre, csCocheGriseInactiveAvecCadre},
           {cEtatPseudoMixte, csCocheGriseAvecCadre, csCocheGriseInactiveAvecCadre},
       }) {
    EXPECT_EQ(TInfoColonneListeSelec::ImageCoche(c.etat, true), c.active) << static_cast<int>(c.etat);
    EXPECT_EQ(TInfoColonneListeSelec::ImageCoche(c.etat, false), c.inactive) << static_cast<int>(c.etat);
  }
}

TEST(ListeSelec, UneCleDeTriSurUneColonneQuiDisparaitPasseALaPremiereColonne) {
  struct ContenuTrie : TContenuEssaiListeSelec {
    std::vector<std::pair<int32_t, int32_t>> tris;
    std::vector<bool> avecListe;
    // Notes whether a list was passed as well as the two keys, because the content is also sorted
    // with a null list.
    void Trier(TListeSelec* AListe, int32_t A1, int32_t A2) override {
      tris.emplace_back(A1, A2);
      avecListe.push_back(AListe != nullptr);
    }
  };
  ListeSelecEssai e;
  ContenuTrie contenu;
  e.liste->DefinirColonnes({0, 1, 2}, {10, 10, 10});
  // The keys are set before a content is bound: the list keeps them and hands them over at
  // binding.
  e.liste->SetColonnesTri(2, 1);
  EXPECT_EQ(e.liste->ColonneTri1(), 2);
  EXPECT_EQ(e.liste->ColonneTri2(), 1);
  EXPECT_EQ(e.liste->ListeChoix()->GetNomColonneTri(1), u"TListeSelec_2");
  ASSERT_TRUE(e.liste->Initialiser(&contenu, TypeOptionsListeSelec{}));
  // At binding the content sorts without a list, then at set-up with it.
  ASSERT_GE(contenu.tris.size(), 2u);
  // A content's Trier must therefore accept a null list: the call made at binding has none.
  EXPECT_FALSE(contenu.avecListe[0]);
  EXPECT_TRUE(contenu.avecListe[1]);
  EXPECT_EQ(contenu.tris[1], (std::pair<int32_t, int32_t>{2, 1}));
  // Both keys' columns leave the display: the first key moves to the first column, the second to
  // the second column rather than repeat it; the content sorts again and the list refills.
  const int32_t remplissages = contenu.nombreRemplir;
  // Hiding columns 1 and 2 leaves only column 0 on display. The keys (2, 1) become (0, 1): the
  // second key takes column 1 although it is hidden, since 0 would repeat the first.
  e.liste->DefinirColonnes({0, 1, 2}, {10, 10, 10}, {1, 2});
  EXPECT_EQ(e.liste->ColonneTri1(), 0);
  EXPECT_EQ(e.liste->ColonneTri2(), 1);
  EXPECT_EQ(contenu.tris.back(), (std::pair<int32_t, int32_t>{0, 1}));
  // Redefining the columns costs a single refill, even though both keys moved.
  EXPECT_EQ(contenu.nombreRemplir, remplissages + 1);
}

TEST(ListeSelec, LeRedimensionnementRepartitLaLargeurSaufSansAjustementAutomatique) {
  for (const bool sansAjustement : {false, true}) {
    SCOPED_TRACE(sansAjustement ? "cSansAjusterLargeurAuto" : "ajustement");
    ListeSelecEssai e;
    e.liste->DefinirColonnes({0, 1}, {10, 10});
    TypeOptionsListeSelec options;
    if (sansAjustement) options.Include(cSansAjusterLargeurAuto);
    ASSERT_TRUE(e.liste->Initialiser(&e.contenu, options));
    e.Montrer();
    // Read after the form is shown, so that any adjustment made on showing is already in the
    // starting widths.
    const int avant0 = e.Grille().GetColWidths(0), avant1 = e.Grille().GetColWidths(1);
    e.liste->SetBounds(e.liste->Left(), e.liste->Top(), e.liste->Width() + 100, e.liste->Height());
    Pomper();
    if (sansAjustement) {
      EXPECT_EQ(e.Grille().GetColWidths(0), avant0);
      EXPECT_EQ(e.Grille().GetColWidths(1), avant1);
    } else {
      // The sum is compared and not each column: the 100 added pixels must all go to the columns,
      // however they are split.
      EXPECT_EQ(e.Grille().GetColWidths(0) + e.Grille().GetColWidths(1), avant0 + avant1 + 100);
    }
  }
}

TEST(ListeSelec, LesConstructeursStandardEtEcran) {
  // The lists are built here directly on a form, without the fixture, so the test calls
  // InitialiserGrid itself before creating the first one.
  InitialiserGrid();
  forms::TForm fiche(nullptr);
  TListeSelec* standard = TListeSelec::CreateStd(&fiche, nullptr);
  EXPECT_EQ(standard->ListeChoix()->DefaultRowHeight(), 18);
  EXPECT_EQ(standard->NbLignesVisiblesMax(), 25);
  TListeSelec* ecran = TListeSelec::CreateEcran(&fiche, nullptr);
  // The largest integer amounts to no limit on the visible rows, where the standard list stops at
  // 25.
  EXPECT_EQ(ecran->NbLignesVisiblesMax(), TListeSelec::kMaxInt);
  EXPECT_EQ(ecran->Constraints().MinWidth(), 0);
  EXPECT_TRUE(ecran->ListeChoix()->AvecBouton(bExport));
  EXPECT_EQ(ecran->ListeChoix()->ScrollBars(), forms::ssVertical);
  EXPECT_EQ(standard->ListeChoix()->ScrollBars(), forms::ssBoth);
  FinaliserGrid();
}

TEST(ListeSelec, LeChoixDansUneEnumerationNaQuUneColonneALaLargeurDonnee) {
  ListeSelecEssai e;
  // Four rows, row 2 checked, 200 pixels wide. The check box and multi-selection options are
  // passed on purpose, to see them taken out while cSelecCentrer stays.
  e.liste->InitialiserAvecEnum(&e.contenu, 4, 2,
                               TypeOptionsListeSelec{cSelecAvecCheck, cSelecAvecMultiSelection, cSelecCentrer}, 200);
  EXPECT_FALSE(e.liste->Options().Contains(cSelecAvecCheck));
  EXPECT_FALSE(e.liste->Options().Contains(cSelecAvecMultiSelection));
  EXPECT_TRUE(e.liste->Options().Contains(cSelecCentrer));
  EXPECT_EQ(e.liste->NbLignes(), 4);
  EXPECT_EQ(e.liste->GetLignesCocheesParUtilisateur(), std::vector<int32_t>{2});
  EXPECT_EQ(e.liste->ColonnesDefinies(), std::vector<int32_t>{0});
  // The 200 pixels are for the whole list: the column gets what is left once the part outside the
  // columns is taken off.
  EXPECT_EQ(e.liste->LargeurDefinie(0) + e.liste->GetLargeurHorsColonnes(), 200);
  EXPECT_TRUE(e.liste->EstMisEnPlace());
  EXPECT_EQ(e.contenu.nombreRemplir, 0) << "the enumeration is not filled";
  // The checked row is the grid's selected row.
  EXPECT_EQ(e.Grille().EnsembleSelection(), TypeEnsemble<uint32_t>{3});
}

TEST(ListeSelec, DetacherLeContenuLeRendSansLeLiberer) {
  ListeSelecEssai e;
  e.liste->DefinirColonnes({0}, {10});
  ASSERT_TRUE(e.liste->Initialiser(&e.contenu, OptionsCoches()));
  // Bound, the content's defaults read the list: its row count.
  EXPECT_EQ(e.contenu.TContenuSelec::GetNbLignes(e.liste), 5);
  EXPECT_EQ(e.liste->DetacherContenu(), &e.contenu);
  EXPECT_EQ(e.liste->Contenu(), nullptr);
  EXPECT_EQ(e.contenu.TContenuSelec::GetNbLignes(e.liste), 0);
  // Detaching twice is allowed: the second call finds nothing and returns null.
  EXPECT_EQ(e.liste->DetacherContenu(), nullptr);
  EXPECT_FALSE(e.liste->Actualiser(true));
}

// A content freed while bound: the list forgets it, and its own destruction
// does not reach it.
TEST(ListeSelec, UnContenuLibereSansEtreDetacheEstOublie) {
  ListeSelecEssai e;
  e.liste->DefinirColonnes({0}, {10});
  // Held on the heap so that it can be destroyed before the list, in the middle of the test.
  auto contenu = std::make_unique<TContenuEssaiListeSelec>();
  ASSERT_TRUE(e.liste->Initialiser(contenu.get(), OptionsCoches()));
  ASSERT_EQ(e.liste->Contenu(), contenu.get());
  contenu.reset();
  EXPECT_EQ(e.liste->Contenu(), nullptr);
  EXPECT_EQ(e.liste->DetacherContenu(), nullptr);
}

TEST(ListeSelec, PlacerDansUnPanneauEtHauteurMinimale) {
  ListeSelecEssai e;
  auto* panneau = new TNVSkinPanel(e.fiche);
  panneau->SetParent(e.fiche);
  panneau->SetBounds(0, 0, 400, 280);
  // Three sides are anchored, so that a list which kept its own anchors would be likely to differ
  // from the panel when compared below.
  panneau->SetAnchors(forms::TAnchors{forms::akLeft, forms::akTop, forms::akRight});
  e.liste->PlacerDansPanel(panneau, 5, 7);
  EXPECT_EQ(e.liste->Parent(), panneau);
  EXPECT_EQ(e.liste->Left(), 5);
  EXPECT_EQ(e.liste->Top(), 7);
  EXPECT_EQ(e.liste->Anchors(), panneau->Anchors());
  e.liste->SetBounds(5, 7, 200, 50);
  // Raising the minimum acts at once: the height of 50 set just before becomes 120 without a
  // refresh.
  e.liste->SetHauteurMin(120);
  EXPECT_EQ(e.liste->Height(), 120);
  EXPECT_EQ(e.liste->HauteurMin(), 120);
}
