// The selection list's check model and validation, over a small content whose
// states, locks, linked and incompatible rows and validation answers each case
// sets: toggles, SetLignesCochees, the row families, EstValidable, Valider and
// what the owner hears; then real clicks on an offscreen window (the general
// box, Shift ranges, the double click that validates a first check).
#include <gtest/gtest.h>

#include <QtTest/QtTest>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "grid/InitialisationGrid.h"
#include "grid/core/NorvaneListe.h"
#include "grid/panel/NVSkinListe.h"
#include "platform/forms/Forms.h"
#include "platform/forms/qt/QtAccess.h"
#include "selection/contents/ContenuSelec.h"
#include "selection/list/ListeSelec.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_forms::Cliquer;
using essai_forms::DoubleCliquer;
using essai_forms::Pomper;

namespace {

using Lignes = std::vector<int32_t>;

// A content with a state per row, locked rows, linked rows, pairs of incompatible rows, and a
// validation that accepts, refuses (then refills or not) or raises. It counts the follow-ups.
class TContenuCochesEssai : public TContenuSelec {
 public:
  TContenuCochesEssai() : TContenuSelec(false) {}

  int32_t lignes = 6;
  std::vector<TypeEtatCoche> etats;
  std::set<int32_t> verrouillees;
  std::map<int32_t, Lignes> liees;
  // {a, b}: a checked row a is unchecked when b gets checked.
  std::set<std::pair<int32_t, int32_t>> incompatibles;
  bool reponseValider = true;
  bool leverDansValider = false;
  bool nonRempliApresRefus = false;
  bool reponseEstValidable = true;

  int32_t ajustements = 0;
  int32_t validations = 0;
  int32_t remplissages = 0;
  Lignes decochagesAutomatiques;

  bool Valider(TListeSelec* /*AListe*/, const Lignes& /*ACochees*/, const Lignes& /*ADecochees*/) override {
    ++validations;
    if (leverDansValider) throw Exception(u"Le serveur a refusé l'enregistrement du choix");
    return reponseValider;
  }
  bool Remplir(TListeSelec* /*AListe*/, Lignes& ACochees, Lignes& ADecochees, int32_t& ANombre,
               bool /*AConserver*/) override {
    ++remplissages;
    if (remplissages > 1 && nonRempliApresRefus) return true;
    if (remplissages > 1) {
      // A refill after a refused validation starts the choice again.
      ACochees.clear();
      ADecochees.clear();
    }
    ANombre = lignes;
    return false;
  }
  String GetTexteCellule(TListeSelec* /*AListe*/, int32_t AColonne, int32_t ALigne) override {
    return u"Ligne " + IntToStr(ALigne) + u", colonne " + IntToStr(AColonne);
  }
  TypeEtatCoche GetEtatCoche(TListeSelec* /*AListe*/, int32_t ALigne) override {
    return ALigne >= 0 && ALigne < static_cast<int32_t>(etats.size()) ? etats[static_cast<size_t>(ALigne)]
                                                                      : cEtatDecoche;
  }
  bool EstCocheVerrouillee(int32_t ALigne) override { return verrouillees.count(ALigne) > 0; }
  Lignes GetLignesLiees(int32_t ALigne) override {
    const auto it = liees.find(ALigne);
    return it == liees.end() ? Lignes{ALigne} : it->second;
  }
  bool SontCompatibles(TListeSelec* /*AListe*/, int32_t ARang, int32_t ARangCoche) override {
    return incompatibles.count({ARang, ARangCoche}) == 0;
  }
  void SurDecochageAutomatique(TListeSelec* /*AListe*/, int32_t ALigne) override {
    decochagesAutomatiques.push_back(ALigne);
  }
  bool AjusterCoches(TListeSelec* /*AListe*/, bool /*AAjout*/, bool /*AParCoches*/, Lignes& /*ACochees*/,
                     Lignes& /*ADecochees*/) override {
    ++ajustements;
    return false;
  }
  bool EstValidable(TListeSelec* /*AListe*/, const Lignes& /*ACochees*/, const Lignes& /*ADecochees*/) override {
    return reponseEstValidable;
  }
};

// An owner that records what the list tells it.
class TProprietaireCochesEssai : public IContainerListeSelec {
 public:
  HRESULT QueryInterface(const GUID& iid, void** out) override {
    if (iid == IContainerListeSelec::IID || iid == IInterface::IID) {
      *out = static_cast<IContainerListeSelec*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  void SurChangementSelection(IListeSelec* /*AListe*/) override { ++changements; }
  void SurEtatValidation(IListeSelec* /*AListe*/, TypeEtatValidation AEtat) override { etats.push_back(AEtat); }
  void SurModificationListe(IListeSelec* /*AListe*/, int32_t /*AGenre*/, int32_t /*ALigne*/) override {}
  void SurEditionEnCours(IListeSelec* /*AListe*/, bool /*AEnCours*/) override {}
  // Gives the list the size it asks for, as a form that lays it out does.
  void SurDimensionnement(IListeSelec* AListe, int32_t ALargeur, int32_t AHauteur) override {
    if (dimensionnement) return;
    dimensionnement = true;
    AListe->GetListeSelec()->SetBounds(8, 8, ALargeur, AHauteur);
    dimensionnement = false;
  }
  bool dimensionnement = false;

  int32_t changements = 0;
  std::vector<TypeEtatValidation> etats;
};

// A shown form with a list bound to the content; one title row above the check column and one text column.
struct ListeCochesEssai {
  TProprietaireCochesEssai proprietaire;
  TContenuCochesEssai contenu;
  forms::TForm* fiche = nullptr;
  TListeSelec* liste = nullptr;

  ListeCochesEssai() {
    InitialiserGrid();
    fiche = new forms::TForm(nullptr);
    fiche->SetBounds(100, 100, 420, 320);
    liste = new TListeSelec(fiche, &proprietaire);
    liste->SetParent(fiche);
    liste->SetBounds(8, 8, 380, 280);
    liste->DefinirLignesTitre({0});
    liste->DefinirColonnes({0}, {-200});
    fiche->Show();
    Pomper();
  }
  ~ListeCochesEssai() {
    if (forms::Application()->MainForm() == fiche) forms::Application()->SetMainForm(nullptr);
    delete fiche;
    FinaliserGrid();
  }
  ListeCochesEssai(const ListeCochesEssai&) = delete;
  ListeCochesEssai& operator=(const ListeCochesEssai&) = delete;

  void Lier(TypeOptionsListeSelec AOptions = TypeOptionsListeSelec{cSelecAvecCheck}) {
    ASSERT_TRUE(liste->Initialiser(&contenu, AOptions));
    Pomper();
    proprietaire.changements = 0;
    contenu.ajustements = 0;
  }
  TNorvaneListe* Grille() { return liste->Grille(); }
  Lignes A() { return liste->GetLignesCocheesParUtilisateur(); }
  Lignes B() { return liste->GetLignesDecocheesParUtilisateur(); }
  // The middle of a content cell (row -1: the title row), in the grid's client coordinates.
  forms::TPoint Milieu(int32_t ALigne, int32_t AColonne) {
    const forms::TRect r = Grille()->CellRect(liste->ColonneContenuVersColonneListe(AColonne),
                                              liste->LigneContenuVersLigneListe(ALigne), true);
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  void CliquerCoche(int32_t ALigne) {
    const forms::TPoint p = Milieu(ALigne, -1);
    Cliquer(Grille(), p.X, p.Y);
  }
  void CliquerAvecMaj(int32_t ALigne) {
    const forms::TPoint p = Milieu(ALigne, -1);
    QWindow* fenetre = forms::qt::WindowOf(fiche);
    ASSERT_NE(fenetre, nullptr);
    const forms::TPoint ecran = Grille()->ClientToScreen(p);
    QTest::mouseClick(fenetre, Qt::LeftButton, Qt::ShiftModifier, fenetre->mapFromGlobal(QPoint(ecran.X, ecran.Y)));
    Pomper();
  }
};

}  // namespace

TEST(ListeSelecCoches, BasculerUneLigneSuitLEtatDuContenuEtSesLignesLiees) {
  struct Cas {
    const char* nom;
    TypeEtatCoche etat;
    bool verrouillee;
    Lignes liees;
    int32_t clics;
    Lignes a, b;
    TypeEtatCoche affiche;
    int32_t suivis;
  };
  const std::vector<Cas> cas{
      {"cochée, une fois", cEtatCoche, false, {}, 1, {}, {2}, cEtatDecoche, 1},
      {"cochée, deux fois", cEtatCoche, false, {}, 2, {}, {}, cEtatCoche, 2},
      {"décochée, une fois", cEtatDecoche, false, {}, 1, {2}, {}, cEtatCoche, 1},
      {"décochée, deux fois", cEtatDecoche, false, {}, 2, {}, {}, cEtatDecoche, 2},
      {"mixte, une fois", cEtatMixte, false, {}, 1, {2}, {}, cEtatCoche, 1},
      {"mixte, deux fois", cEtatMixte, false, {}, 2, {}, {2}, cEtatDecoche, 2},
      {"pseudo-cochée", cEtatPseudoCoche, false, {}, 1, {}, {}, cEtatPseudoCoche, 1},
      {"pseudo-mixte", cEtatPseudoMixte, false, {}, 1, {}, {}, cEtatPseudoMixte, 1},
      {"verrouillée", cEtatDecoche, true, {}, 1, {}, {}, cEtatDecoche, 0},
      {"trois liées", cEtatDecoche, false, {1, 2, 4}, 1, {1, 2, 4}, {}, cEtatCoche, 3},
      {"trois liées, deux fois", cEtatDecoche, false, {1, 2, 4}, 2, {}, {}, cEtatDecoche, 6},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    ListeCochesEssai e;
    e.contenu.etats = {cEtatDecoche, cEtatDecoche, c.etat, cEtatDecoche, cEtatDecoche, cEtatDecoche};
    if (c.verrouillee) e.contenu.verrouillees = {2};
    if (!c.liees.empty()) e.contenu.liees[2] = c.liees;
    e.Lier();
    for (int32_t i = 0; i < c.clics; ++i) e.liste->CocherLigne(2, 0);
    EXPECT_EQ(e.A(), c.a);
    EXPECT_EQ(e.B(), c.b);
    EXPECT_EQ(e.liste->GetEtatCocheCourant(2), c.affiche);
    // In mode 0 the follow-up runs once per linked row: the content adjusts, the owner hears.
    EXPECT_EQ(e.contenu.ajustements, c.suivis);
    EXPECT_EQ(e.proprietaire.changements, c.suivis);
    // Modes 1 and 2 toggle without follow-up; twice over, the sets come back (a mixed row goes on
    // from checked to unchecked instead).
    e.contenu.ajustements = 0;
    e.liste->CocherLigne(2, 1);
    e.liste->CocherLigne(2, 2);
    if (c.etat != cEtatMixte) {
      EXPECT_EQ(e.A(), c.a);
      EXPECT_EQ(e.B(), c.b);
    }
    EXPECT_EQ(e.contenu.ajustements, 0);
  }
}

TEST(ListeSelecCoches, CocherUneLigneDecocheLesLignesIncompatiblesSaufEnMode1) {
  for (int32_t mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    ListeCochesEssai e;
    e.contenu.etats = {cEtatDecoche, cEtatCoche, cEtatDecoche, cEtatPseudoCoche, cEtatDecoche, cEtatDecoche};
    // Rows 1 (the content's) and 3 (pseudo-checked) do not go with row 4; row 0, checked by the user, does.
    e.contenu.incompatibles = {{1, 4}, {3, 4}};
    e.Lier();
    e.liste->CocherLigne(0, 1);
    e.liste->CocherLigne(4, mode);
    if (mode == 1) {
      EXPECT_EQ(e.A(), (Lignes{0, 4}));
      EXPECT_TRUE(e.B().empty());
      EXPECT_TRUE(e.contenu.decochagesAutomatiques.empty());
    } else {
      EXPECT_EQ(e.A(), (Lignes{0, 4}));
      // Row 1 is unchecked against the content; a pseudo-state is not put into the user's sets.
      EXPECT_EQ(e.B(), (Lignes{1}));
      EXPECT_EQ(e.contenu.decochagesAutomatiques, (Lignes{1, 3}));
    }
  }
}

TEST(ListeSelecCoches, SetEtatCocheEtRemplacerCoches) {
  ListeCochesEssai e;
  e.contenu.etats = {cEtatCoche, cEtatDecoche, cEtatMixte, cEtatDecoche, cEtatDecoche, cEtatDecoche};
  e.Lier();
  e.liste->SetEtatCoche(0, 0, 2, false);
  e.liste->SetEtatCoche(1, 1, 2, false);
  e.liste->SetEtatCoche(2, 0, 2, false);
  EXPECT_EQ(e.A(), (Lignes{1}));
  EXPECT_EQ(e.B(), (Lignes{0, 2}));
  EXPECT_EQ(e.proprietaire.changements, 0) << "le mode 2 ne rafraîchit pas";
  // State 2 gives the content's state back; with a refresh the owner hears.
  e.liste->SetEtatCoche(0, 2, 0, false);
  EXPECT_EQ(e.B(), (Lignes{2}));
  EXPECT_EQ(e.liste->GetEtatCocheCourant(0), cEtatCoche);
  EXPECT_EQ(e.proprietaire.changements, 1);
  // A checked content row asked checked stays out of the sets.
  e.liste->SetEtatCoche(0, 1, 2, false);
  EXPECT_EQ(e.A(), (Lignes{1}));
  // Replaced whole, a row never in both sets.
  e.liste->RemplacerCoches({3, 5}, {5, 0});
  EXPECT_EQ(e.A(), (Lignes{3, 5}));
  EXPECT_EQ(e.B(), (Lignes{0}));
  EXPECT_EQ(e.proprietaire.changements, 2);
}

TEST(ListeSelecCoches, SetLignesCocheesRendExactementCesLignesCocheesEtPrevientToujours) {
  struct Cas {
    const char* nom;
    Lignes voulues;
    Lignes a, b;
  };
  // Content states: 0 and 3 checked, 5 locked unchecked.
  for (const Cas& c : std::vector<Cas>{
           {"les mêmes lignes", {0, 3}, {}, {}},
           {"ajout et retrait", {0, 1, 4}, {1, 4}, {3}},
           {"aucune", {}, {}, {0, 3}},
           {"une ligne verrouillée reste telle quelle", {0, 3, 5}, {}, {}},
       }) {
    SCOPED_TRACE(c.nom);
    ListeCochesEssai e;
    e.contenu.etats = {cEtatCoche, cEtatDecoche, cEtatDecoche, cEtatCoche, cEtatDecoche, cEtatDecoche};
    e.contenu.verrouillees = {5};
    e.Lier();
    e.liste->SetLignesCochees(c.voulues);
    EXPECT_EQ(e.A(), c.a);
    EXPECT_EQ(e.B(), c.b);
    EXPECT_EQ(e.proprietaire.changements, 1) << "le propriétaire est prévenu, même sans changement";
  }
  // Linked rows toggle once: 1 brings 2 along, 2 is not toggled back.
  ListeCochesEssai e;
  e.contenu.liees[1] = {1, 2};
  e.contenu.liees[2] = {1, 2};
  e.Lier();
  e.liste->SetLignesCochees({1, 2});
  EXPECT_EQ(e.liste->GetLignesCocheesCourantes(), (Lignes{1, 2}));
  e.liste->CocherLignesSelectionnables();
  EXPECT_EQ(e.liste->GetLignesCocheesCourantes(), (Lignes{0, 1, 2, 3, 4, 5}));
}

TEST(ListeSelecCoches, LesFamillesDeLignesEtLeLibelleDeSelection) {
  ListeCochesEssai e;
  e.contenu.etats = {cEtatCoche, cEtatDecoche, cEtatMixte, cEtatPseudoCoche, cEtatCoche, cEtatDecoche};
  e.contenu.verrouillees = {0, 1};
  e.Lier();
  e.liste->CocherLigne(4, 0);
  e.liste->CocherLigne(5, 0);
  EXPECT_EQ(e.liste->GetLignesAvecCoche(), (Lignes{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(e.liste->GetLignesCochesEditables(), (Lignes{2, 3, 4, 5}));
  EXPECT_EQ(e.liste->GetLignesCocheesNonEditables(), (Lignes{0}));
  EXPECT_EQ(e.liste->GetLignesDEtatCocheInitial({cEtatCoche}), (Lignes{0, 4}));
  EXPECT_EQ(e.liste->GetLignesDEtatsCoches({cEtatCoche}), (Lignes{0, 5}));
  EXPECT_EQ(e.liste->GetLignesDEtatsCoches({cEtatMixte, cEtatPseudoCoche}), (Lignes{2, 3}));
  EXPECT_EQ(e.liste->GetLibelleSelectionAvecCheck(), u"4");
  EXPECT_EQ(e.liste->GetNbChoix(), 4);
  EXPECT_TRUE(e.liste->EstLigneCochee(5));
  EXPECT_FALSE(e.liste->EstLigneCochee(4));
  EXPECT_FALSE(e.liste->EstLigneCochee(2));
  EXPECT_EQ(e.liste->FiltrerLignesVisibles({1, 3}), (Lignes{1, 3})) << "sans recherche, toutes";
  EXPECT_FALSE(e.liste->EstSelectionUnique());
}

TEST(ListeSelecCoches, EstValidableSelonLesOptions) {
  struct Cas {
    const char* nom;
    TypeOptionsListeSelec options;
    bool coche;
    bool reponseContenu;
    bool attendu;
  };
  for (const Cas& c : std::vector<Cas>{
           {"vide non validable l'emporte sur toujours validable",
            {cSelecAvecCheck, cSelecSelectionVideNonValidable, cSelecToujoursValidable}, false, true, false},
           {"vide non validable avec une coche", {cSelecAvecCheck, cSelecSelectionVideNonValidable, cSelecToujoursValidable},
            true, false, true},
           {"toujours validable sans coche", {cSelecAvecCheck, cSelecToujoursValidable}, false, false, true},
           {"lecture seule", {cSelecAvecCheck, cSelecLectureSeule, cSelecToujoursValidable}, true, true, false},
           {"le contenu décide (non)", {cSelecAvecCheck}, true, false, false},
           {"le contenu décide (oui)", {cSelecAvecCheck}, false, true, true},
       }) {
    SCOPED_TRACE(c.nom);
    ListeCochesEssai e;
    e.contenu.reponseEstValidable = c.reponseContenu;
    e.Lier(c.options);
    if (c.coche) e.liste->CocherLigne(1, 0);
    EXPECT_EQ(e.liste->EstValidable(), c.attendu);
  }
}

TEST(ListeSelecCoches, ValiderDitAuProprietaireCeQuIlEnEst) {
  forms::TApplication* app = forms::Application();
  std::vector<String> messages;
  struct Recueil {
    std::vector<String>& m;
    void OnException(TObject*, const Exception& e) { m.push_back(e.Message()); }
  } recueil{messages};
  app->OnException = ::TApplication::TExceptionEvent(&recueil, &Recueil::OnException);
  struct Cas {
    const char* nom;
    bool reponse, lever, nonRempli, editionPure;
    std::vector<TypeEtatValidation> entendus;
    int32_t remplissages;
  };
  for (const Cas& c : std::vector<Cas>{
           {"accepté", true, false, false, false, {cValidationOk}, 1},
           {"refusé puis rempli à nouveau", false, false, false, false, {cValidationDebut}, 2},
           {"refusé sans pouvoir remplir", false, false, true, false, {cValidationAbort}, 2},
           {"le contenu lève une erreur", true, true, false, false, {cValidationAbort}, 1},
           {"édition pure", true, false, false, true, {}, 1},
       }) {
    SCOPED_TRACE(c.nom);
    messages.clear();
    ListeCochesEssai e;
    e.contenu.reponseValider = c.reponse;
    e.contenu.leverDansValider = c.lever;
    e.contenu.nonRempliApresRefus = c.nonRempli;
    TypeOptionsListeSelec options{cSelecAvecCheck};
    if (c.editionPure) options.Include(cSelecEditionPure);
    e.Lier(options);
    e.liste->CocherLigne(1, 0);
    ASSERT_EQ(e.A(), Lignes{1});
    e.liste->Valider();
    EXPECT_EQ(e.contenu.validations, 1);
    EXPECT_EQ(e.proprietaire.etats, c.entendus);
    EXPECT_EQ(e.contenu.remplissages, c.remplissages);
    if (c.lever) {
      ASSERT_EQ(messages.size(), 1u) << "l'erreur est montrée";
      EXPECT_EQ(messages[0], u"Le serveur a refusé l'enregistrement du choix");
    } else {
      EXPECT_TRUE(messages.empty());
    }
    // A refill after a refusal takes the content's sets.
    if (c.remplissages == 2 && !c.nonRempli) {
      EXPECT_TRUE(e.A().empty());
    }
    if (c.nonRempli) {
      EXPECT_EQ(e.A(), Lignes{1});
    }
  }
  app->OnException = nullptr;
}

TEST(ListeSelecCoches, LaCaseGeneraleCocheToutPuisNeLaisseQueLesVerrouilleesCocheesAuDepart) {
  {
    ListeCochesEssai e;
    // Row 0 locked and checked at set-up, row 3 checked and free, the others unchecked and free.
    e.contenu.etats = {cEtatCoche, cEtatDecoche, cEtatDecoche, cEtatCoche, cEtatDecoche, cEtatDecoche};
    e.contenu.verrouillees = {0};
    e.Lier();
    EXPECT_EQ(e.liste->GetEtatCocheCourant(-1), cEtatMixte);
    e.CliquerCoche(-1);
    EXPECT_EQ(e.liste->GetLignesCocheesCourantes(), (Lignes{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(e.liste->GetEtatCocheCourant(-1), cEtatCoche);
    EXPECT_EQ(e.proprietaire.changements, 1);
    e.CliquerCoche(-1);
    EXPECT_EQ(e.liste->GetLignesCocheesCourantes(), (Lignes{0}));
    EXPECT_TRUE(e.A().empty());
    EXPECT_EQ(e.B(), (Lignes{3}));
    EXPECT_EQ(e.proprietaire.changements, 2);
  }
  {
    // A locked unchecked row keeps the general state mixed: every click checks the free rows again.
    ListeCochesEssai e;
    e.contenu.etats = {cEtatCoche, cEtatDecoche, cEtatDecoche, cEtatDecoche, cEtatDecoche, cEtatDecoche};
    e.contenu.verrouillees = {0, 1};
    e.Lier();
    for (int i = 0; i < 2; ++i) {
      e.CliquerCoche(-1);
      EXPECT_EQ(e.liste->GetLignesCocheesCourantes(), (Lignes{0, 2, 3, 4, 5}));
      EXPECT_EQ(e.liste->GetEtatCocheCourant(-1), cEtatMixte);
    }
  }
  // Without the general box, a click on it does nothing.
  ListeCochesEssai f;
  f.Lier(TypeOptionsListeSelec{cSelecAvecCheck, cSelecSansCocheGenerale});
  f.CliquerCoche(-1);
  EXPECT_TRUE(f.liste->GetLignesCocheesCourantes().empty());
  EXPECT_EQ(f.proprietaire.changements, 0);
}

TEST(ListeSelecCoches, UnClicAvecMajAppliqueLEtatDeLAncreALaPlage) {
  struct Cas {
    const char* nom;
    TypeEtatCoche etatAncre;
    Lignes cocheesApres;
  };
  // Row 1 is the anchor (locked, so that its click leaves its state); rows 2 to 4 start checked by the
  // content, row 5 checked too, outside the range.
  for (const Cas& c : std::vector<Cas>{
           {"ancre décochée: la plage est décochée, l'ancre laissée", cEtatDecoche, {5}},
           {"ancre cochée: la plage est cochée", cEtatCoche, {1, 2, 3, 4, 5}},
           {"ancre mixte: l'ancre et la plage sont cochées", cEtatMixte, {1, 2, 3, 4, 5}},
           {"ancre pseudo-cochée: la plage est cochée, l'ancre laissée", cEtatPseudoCoche, {2, 3, 4, 5}},
       }) {
    SCOPED_TRACE(c.nom);
    ListeCochesEssai e;
    e.contenu.etats = {cEtatDecoche, c.etatAncre, cEtatCoche, cEtatCoche, cEtatCoche, cEtatCoche};
    e.contenu.verrouillees = {1};
    e.Lier();
    e.CliquerCoche(1);
    EXPECT_TRUE(e.A().empty());
    EXPECT_TRUE(e.B().empty());
    e.CliquerAvecMaj(4);
    EXPECT_EQ(e.liste->GetLignesCocheesCourantes(), c.cocheesApres);
    if (c.etatAncre == cEtatDecoche) {
      EXPECT_EQ(e.B(), (Lignes{2, 3, 4}));
      EXPECT_EQ(e.liste->GetEtatCocheCourant(1), cEtatDecoche);
    }
  }
  // Without an anchor set before, a Shift click toggles its row only.
  ListeCochesEssai e;
  e.Lier();
  e.CliquerAvecMaj(3);
  EXPECT_EQ(e.A(), (Lignes{3}));
  // From below: the range goes up.
  e.CliquerAvecMaj(1);
  EXPECT_EQ(e.A(), (Lignes{1, 2, 3}));
}

TEST(ListeSelecCoches, UnDoubleClicSurUnPremierChoixValideSaufEnEditionPure) {
  struct Cas {
    const char* nom;
    TypeOptionsListeSelec options;
    bool choixVide;
    bool doubleClic;
    std::vector<TypeEtatValidation> entendus;
  };
  for (const Cas& c : std::vector<Cas>{
           {"premier choix puis double clic", {cSelecAvecCheck}, true, true, {cValidationOk}},
           {"édition pure", {cSelecAvecCheck, cSelecEditionPure}, true, true, {}},
           {"un choix existait déjà", {cSelecAvecCheck}, false, true, {}},
           {"deux clics séparés", {cSelecAvecCheck}, true, false, {}},
       }) {
    SCOPED_TRACE(c.nom);
    ListeCochesEssai e;
    e.Lier(c.options);
    if (!c.choixVide) e.CliquerCoche(0);
    const forms::TPoint p = e.Milieu(3, 0);
    if (c.doubleClic) {
      DoubleCliquer(e.Grille(), p.X, p.Y);
    } else {
      Cliquer(e.Grille(), p.X, p.Y);
      Cliquer(e.Grille(), p.X, p.Y);
    }
    EXPECT_EQ(e.proprietaire.etats, c.entendus);
    EXPECT_EQ(e.contenu.validations, static_cast<int32_t>(c.entendus.size()));
    if (c.choixVide && c.doubleClic) {
      EXPECT_EQ(e.A(), Lignes{3}) << "le premier appui a coché la ligne";
    }
  }
}

TEST(ListeSelecCoches, SansCasesLaSelectionDeLaGrilleFaitLeChoixEtLeDoubleClicLeValide) {
  for (bool validable : {true, false}) {
    SCOPED_TRACE(validable);
    ListeCochesEssai e;
    e.contenu.reponseEstValidable = validable;
    e.Lier(TypeOptionsListeSelec{cSelecAvecMultiSelection});
    const forms::TPoint p = e.Milieu(2, 0);
    Cliquer(e.Grille(), p.X, p.Y);
    EXPECT_EQ(e.A(), Lignes{2}) << "la ligne sélectionnée est choisie";
    EXPECT_GE(e.proprietaire.changements, 1);
    EXPECT_TRUE(e.proprietaire.etats.empty());
    DoubleCliquer(e.Grille(), p.X, p.Y);
    EXPECT_EQ(e.A(), Lignes{2});
    EXPECT_EQ(e.proprietaire.etats, validable ? std::vector<TypeEtatValidation>{cValidationOk}
                                              : std::vector<TypeEtatValidation>{});
  }
}
