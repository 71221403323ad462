// The grid's keyboard and selection in a shown window, driven by synthetic
// keys: Page Up and Page Down at the ends, Up to a first row that cannot be
// selected (the view stays on a scrolling column), Down over rows that cannot
// be selected, Shift ranges from a deselected anchor, the click rules with
// Ctrl, select-all, the Delete key's request, the type-ahead text handed to
// the owner, and the selection remembered by keys across a re-ordering.
#include <gtest/gtest.h>

#include <set>

#include "grid/core/InterfaceurListe.h"
#include "platform/forms/controls/Button.h"
#include "platform/forms/controls/Edit.h"
#include "platform/forms/controls/Label.h"
#include "platform/forms/core/Messages.h"
#include "tests/grid/FicheGrilleEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_forms::Avancer;
using essai_forms::Pomper;
using essai_forms::Taper;
using essai_forms::Touche;

namespace {

// An owner that refuses some rows, counts deletions and answers the type-ahead search.
class TProprietaireClavier : public essai_grille::TProprietaireEssai {
 public:
  using TProprietaireEssai::TProprietaireEssai;
  bool RequeteSelection(const TListCoord& cellule) override { return !refusees.count(cellule.Y); }
  void RequeteSelectionBloc() override { ++blocs; }
  void NotifierSelection() override { ++notifications; }
  bool RequeteSuppression(const TListCoord& cellule) override {
    demandesSuppression.push_back(cellule);
    return suppressionPermise;
  }
  void NotifierSuppression() override { ++suppressions; }
  void ToucheGrille(uint16_t& key, forms::TShiftState) override { touches.push_back(key); }
  void ClicGrille() override { ++clics; }
  int32_t RechercherSaisie(const String& texte, int32_t depart, int32_t& mode, int32_t& colonne) override {
    textes.push_back(ToUtf8(texte));
    departs.push_back(depart);
    mode = 2;
    colonne = -1;
    // The row whose number is the count of typed characters times ten, for the test.
    return static_cast<int32_t>(texte.size()) * 10;
  }
  std::set<int32_t> refusees;
  int blocs = 0;
  int notifications = 0;
  std::vector<TListCoord> demandesSuppression;
  bool suppressionPermise = true;
  int suppressions = 0;
  std::vector<uint16_t> touches;
  int clics = 0;
  std::vector<std::string> textes;
  std::vector<int32_t> departs;
};

// A shown, focused grid of `lignes` data rows of 20 pixels under one title row, 400 x 200, with
// `colonnes` columns (one fixed) of 90 pixels.
struct FicheClavier : essai_grille::FicheGrilleEssaiDe<TProprietaireClavier> {
  explicit FicheClavier(int lignes, int colonnes = 3) : FicheGrilleEssaiDe(lignes, 20) {
    grille->SetBounds(0, 0, 400, 200);
    grille->SetColCount(colonnes);
    grille->SetDefaultColWidth(90);
    grille->InitialiserLignes(lignes, 0, 0);
    fiche->Show();
    Pomper();
    grille->SetFocus();
    Pomper();
  }

  std::vector<uint32_t> Selection() const { return grille->EnsembleSelection().Items(); }
  // The cursor on a data row, selected alone.
  void Placer(int32_t donnee) {
    grille->SelectionnerLigneUnique(TListCoord{1, donnee + grille->FixedRows() - 1});
    ASSERT_EQ(grille->Current().Y, donnee + grille->FixedRows() - 1);
  }
  bool LigneVisible(int32_t ligne) const {
    TListDrawInfo info;
    grille->CalcDrawInfo(info);
    return ligne >= grille->TopRow() && ligne <= info.LastFullVisibleRow;
  }
};

}  // namespace

TEST(ClavierListe, PageBasEtPageHautAuxExtremites) {
  FicheClavier f(100);
  TNorvaneListe& g = *f.grille;
  const int derniere = g.RowCount() - 1;
  f.Placer(1);
  // Page by page down to the last row, never past it; the selection and the view follow.
  int pages = 0;
  int precedente = -1;
  while (g.Current().Y != precedente && pages < 50) {
    precedente = g.Current().Y;
    Touche(Qt::Key_PageDown);
    ++pages;
    EXPECT_EQ(f.Selection(), std::vector<uint32_t>{static_cast<uint32_t>(g.Current().Y)});
    EXPECT_TRUE(f.LigneVisible(g.Current().Y)) << g.Current().Y;
  }
  EXPECT_EQ(g.Current().Y, derniere);
  // From inside the last page: straight to the last row.
  f.Placer(derniere - 3);
  Touche(Qt::Key_PageDown);
  EXPECT_EQ(g.Current().Y, derniere);
  EXPECT_EQ(f.Selection(), std::vector<uint32_t>{static_cast<uint32_t>(derniere)});
  // Page Up on the first page: the first data row.
  f.Placer(3);
  Touche(Qt::Key_PageUp);
  EXPECT_EQ(g.Current().Y, g.FixedRows());
  EXPECT_EQ(f.Selection(), std::vector<uint32_t>{1});
  // End and Home in row mode go to the last and the first rows.
  Touche(Qt::Key_End);
  EXPECT_EQ(g.Current().Y, derniere);
  EXPECT_TRUE(f.LigneVisible(derniere));
  Touche(Qt::Key_Home);
  EXPECT_EQ(g.Current().Y, g.FixedRows());
  EXPECT_EQ(g.TopRow(), g.FixedRows());
  // The panel's key handling heard every key.
  EXPECT_FALSE(f.proprietaire.touches.empty());
}

TEST(ClavierListe, HautAtteintLaPremiereLigneMemeNonSelectionnable) {
  FicheClavier f(30, 10);
  TNorvaneListe& g = *f.grille;
  f.proprietaire.refusees = {g.FixedRows()};
  // The view scrolled to the right: the move keeps a scrolling column at the left.
  g.SetLeftCol(3);
  f.Placer(2);
  g.SetTopRow(2);
  ASSERT_EQ(g.LeftCol(), 3);
  ASSERT_EQ(g.TopRow(), 2);
  Touche(Qt::Key_Up);
  EXPECT_EQ(g.Current().Y, g.FixedRows());
  EXPECT_EQ(g.TopRow(), g.FixedRows());
  EXPECT_GE(g.LeftCol(), g.FixedCols());
  EXPECT_EQ(g.LeftCol(), 3);
  // The row is the cursor's without being selected; the anchor followed.
  EXPECT_EQ(f.Selection(), std::vector<uint32_t>{2});
  EXPECT_EQ(g.Anchor().Y, g.FixedRows());
  // From a row further down, Up stops at the nearest selectable row.
  f.Placer(6);
  f.proprietaire.refusees = {g.FixedRows(), 5 + g.FixedRows() - 1};
  Touche(Qt::Key_Up);
  EXPECT_EQ(g.Current().Y, 4 + g.FixedRows() - 1);
  EXPECT_EQ(f.Selection(), std::vector<uint32_t>{4});
}

TEST(ClavierListe, BasSauteLesLignesNonSelectionnablesEtSArreteALaDerniere) {
  FicheClavier f(10);
  TNorvaneListe& g = *f.grille;
  f.proprietaire.refusees = {3, 4};
  f.Placer(2);
  Touche(Qt::Key_Down);
  EXPECT_EQ(f.Selection(), std::vector<uint32_t>{5});
  // Nothing selectable below: the cursor stays.
  f.proprietaire.refusees = {8, 9, 10};
  f.Placer(7);
  Touche(Qt::Key_Down);
  EXPECT_EQ(g.Current().Y, 7);
  EXPECT_EQ(f.Selection(), std::vector<uint32_t>{7});
  // A hidden row cannot be selected: Down goes past it.
  f.proprietaire.refusees.clear();
  g.SetRowHeights(8, 0);
  Touche(Qt::Key_Down);
  EXPECT_EQ(g.Current().Y, 9);
  EXPECT_EQ(f.Selection(), std::vector<uint32_t>{9});
}

TEST(ClavierListe, CtrlHautEtBasDefilentSansBougerLeCurseur) {
  FicheClavier f(60);
  TNorvaneListe& g = *f.grille;
  f.Placer(1);
  Touche(Qt::Key_Down, Qt::ControlModifier);
  Touche(Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(g.TopRow(), 3);
  EXPECT_EQ(g.Current().Y, 1);
  Touche(Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(g.TopRow(), 2);
  EXPECT_EQ(f.Selection(), std::vector<uint32_t>{1});
  // Ctrl + Page Down: the last fully visible row.
  TListDrawInfo info;
  g.CalcDrawInfo(info);
  Touche(Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(g.Current().Y, info.LastFullVisibleRow);
  Touche(Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(g.Current().Y, g.TopRow());
}

TEST(ClavierListe, PlageShiftDepuisUneAncreDeselectionnee) {
  FicheClavier f(20);
  TNorvaneListe& g = *f.grille;
  g.SetOstraOptions(TOstraOptions{AvecMultiSelec});
  ASSERT_TRUE(g.SelectionnerAuClic(TListCoord{1, 3}, {}));
  ASSERT_TRUE(g.SelectionnerAuClic(TListCoord{1, 6}, forms::TShiftState{forms::ssCtrl}));
  EXPECT_EQ(f.Selection(), (std::vector<uint32_t>{3, 6}));
  EXPECT_EQ(g.AnchorRow(), 6u);
  // The anchor deselected; the cursor stays on its row.
  ASSERT_TRUE(g.SelectionnerAuClic(TListCoord{1, 6}, forms::TShiftState{forms::ssCtrl}));
  EXPECT_EQ(f.Selection(), std::vector<uint32_t>{3});
  ASSERT_EQ(g.Current().Y, 6);
  const int blocs = f.proprietaire.blocs;
  Touche(Qt::Key_Down, Qt::ShiftModifier);
  // The range starts from the first selected row.
  EXPECT_EQ(f.Selection(), (std::vector<uint32_t>{3, 4, 5, 6, 7}));
  EXPECT_EQ(g.AnchorRow(), 3u);
  EXPECT_EQ(g.Current().Y, 7);
  EXPECT_EQ(f.proprietaire.blocs, blocs + 1);
  EXPECT_EQ(g.GridState(), gsSelecting);
  // A refused row inside the range stays out of it.
  f.proprietaire.refusees = {9};
  Touche(Qt::Key_Down, Qt::ShiftModifier);
  Touche(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(f.Selection(), (std::vector<uint32_t>{3, 4, 5, 6, 7, 8, 10}));
}

TEST(ClavierListe, CtrlClicSelonLaMultiSelection) {
  FicheClavier f(20);
  TNorvaneListe& g = *f.grille;
  const forms::TShiftState ctrl{forms::ssCtrl};
  struct Cas {
    bool multi;
    std::vector<uint32_t> apresCtrl;
  };
  for (const Cas& c : {Cas{false, {5}}, Cas{true, {2, 5}}}) {
    SCOPED_TRACE(c.multi);
    g.SetOstraOptions(c.multi ? TOstraOptions{AvecMultiSelec} : TOstraOptions{});
    ASSERT_TRUE(g.SelectionnerAuClic(TListCoord{1, 2}, {}));
    EXPECT_EQ(f.Selection(), std::vector<uint32_t>{2});
    // Ctrl on an unselected row: only that row without multi-selection, added with it.
    ASSERT_TRUE(g.SelectionnerAuClic(TListCoord{1, 5}, ctrl));
    EXPECT_EQ(f.Selection(), c.apresCtrl);
    EXPECT_EQ(g.Current().Y, 5);
    // Ctrl on a selected row removes it.
    ASSERT_TRUE(g.SelectionnerAuClic(TListCoord{1, 5}, ctrl));
    EXPECT_EQ(f.Selection(), c.multi ? std::vector<uint32_t>{2} : std::vector<uint32_t>{});
  }
  // Titles and fixed columns take no click.
  EXPECT_FALSE(g.SelectionnerAuClic(TListCoord{1, 0}, {}));
  EXPECT_FALSE(g.SelectionnerAuClic(TListCoord{0, 4}, {}));
  g.SetOstraOptions(TOstraOptions{AvecSelectionFixedCol});
  EXPECT_TRUE(g.SelectionnerAuClic(TListCoord{0, 4}, {}));
  EXPECT_EQ(f.Selection(), std::vector<uint32_t>{4});
  // With multi drag, a plain click on a selected row keeps the whole selection.
  g.SetOstraOptions(TOstraOptions{AvecMultiSelec, AvecDragMulti});
  g.SelectionnerAuClic(TListCoord{1, 7}, ctrl);
  g.SelectionnerAuClic(TListCoord{1, 4}, {});
  EXPECT_EQ(f.Selection(), (std::vector<uint32_t>{4, 7}));
}

TEST(ClavierListe, SansSelectionLeCurseurBougeSeul) {
  FicheClavier f(20);
  TNorvaneListe& g = *f.grille;
  g.SetOstraOptions(TOstraOptions{AvecMultiSelec, SansSelection});
  EXPECT_FALSE(g.EstSelectionnable(TListCoord{1, 3}, true));
  g.ToutSelectionner();
  EXPECT_TRUE(f.Selection().empty());
  g.MoveCurrent(1, 3, true);
  Touche(Qt::Key_Down);
  // The next selectable row below: none, so the cursor stays.
  EXPECT_EQ(g.Current().Y, 3);
  Touche(Qt::Key_End);
  EXPECT_EQ(g.Current().Y, g.RowCount() - 1);
  EXPECT_EQ(g.TopRow(), g.RowCount() - 1);
  EXPECT_TRUE(f.Selection().empty());
  // Select-all with multi-selection takes every selectable row.
  g.SetOstraOptions(TOstraOptions{AvecMultiSelec});
  f.proprietaire.refusees = {2};
  g.ToutSelectionner();
  EXPECT_EQ(g.NombreLignesSelectionnees(), 19);
  EXPECT_FALSE(g.EnsembleSelection().Contains(2));
  EXPECT_EQ(g.LigneSelectionnee(1), 1u);
  EXPECT_EQ(g.LigneSelectionnee(2), 3u);
  EXPECT_EQ(g.LigneSelectionnee(19), 20u);
  EXPECT_EQ(g.LigneSelectionnee(20), 0u);
  g.ViderSelection();
  EXPECT_TRUE(f.Selection().empty());
  EXPECT_EQ(g.Current().Y, g.FixedRows() - 1);
}

TEST(ClavierListe, SupprimerDemandeAuProprietaire) {
  FicheClavier f(10);
  TNorvaneListe& g = *f.grille;
  f.Placer(4);
  // Without AvecSuppression nothing is asked.
  Touche(Qt::Key_Delete);
  EXPECT_TRUE(f.proprietaire.demandesSuppression.empty());
  g.SetOstraOptions(TOstraOptions{AvecMultiSelec, AvecSuppression});
  f.proprietaire.suppressionPermise = false;
  Touche(Qt::Key_Delete);
  ASSERT_EQ(f.proprietaire.demandesSuppression.size(), 1u);
  EXPECT_EQ(f.proprietaire.demandesSuppression[0], (TListCoord{g.FixedCols(), 4}));
  EXPECT_EQ(f.proprietaire.suppressions, 0);
  f.proprietaire.suppressionPermise = true;
  Touche(Qt::Key_Delete);
  EXPECT_EQ(f.proprietaire.suppressions, 1);
  // No selection, no request.
  g.ViderSelection();
  Touche(Qt::Key_Delete);
  EXPECT_EQ(f.proprietaire.demandesSuppression.size(), 2u);
}

TEST(ClavierListe, RechercheSaisieParLeProprietaire) {
  FicheClavier f(40);
  TNorvaneListe& g = *f.grille;
  f.Placer(3);
  Taper(u"ab");
  EXPECT_EQ(f.proprietaire.textes, (std::vector<std::string>{"a", "ab"}));
  // Each search starts from the first selected row.
  EXPECT_EQ(f.proprietaire.departs, (std::vector<int32_t>{3, 10}));
  EXPECT_EQ(g.TexteRecherche(), u"ab");
  EXPECT_EQ(g.ModeRecherche(), 2);
  EXPECT_EQ(g.Current().Y, 20);
  EXPECT_EQ(f.Selection(), std::vector<uint32_t>{20});
  EXPECT_TRUE(f.LigneVisible(20));
  EXPECT_EQ(f.proprietaire.clics, 2);
  EXPECT_TRUE(g.TimerActif(TNorvaneListe::kTimerRechercheSaisie));
  // Backspace takes the last character off.
  Touche(Qt::Key_Backspace);
  EXPECT_EQ(g.TexteRecherche(), u"a");
  EXPECT_EQ(g.Current().Y, 10);
  // Escape ends the search.
  Touche(Qt::Key_Escape);
  EXPECT_EQ(g.TexteRecherche(), u"");
  EXPECT_EQ(g.ModeRecherche(), 0);
  // The timer ends it too, 1000 + 300 ms per character after the last key.
  Taper(u"x");
  EXPECT_EQ(g.TexteRecherche(), u"x");
  Avancer(1299);
  EXPECT_EQ(g.TexteRecherche(), u"x");
  Avancer(1);
  EXPECT_EQ(g.TexteRecherche(), u"");
  // A navigation key that selects another row ends it as well.
  Taper(u"y");
  Touche(Qt::Key_Down);
  EXPECT_EQ(g.TexteRecherche(), u"");
}

TEST(ClavierListe, LesLettresTapeesVontALaRechercheMemeAupresDeRaccourcis) {
  // The grid asks for the characters as well as the arrows: in a form whose button and label have
  // mnemonics, the letters typed in the list feed its type-ahead search and never press the button
  // (mnemonics without Alt go to the dialog only from a control that leaves it the characters).
  FicheClavier f(40);
  struct Clics {
    int n = 0;
    void Clic(TObject*) { ++n; }
  } clics;
  auto* annuler = new forms::TButton(f.fiche);
  annuler->SetParent(f.fiche);
  annuler->SetBounds(402, 4, 34, 24);
  annuler->SetCaption(u"&Annuler");
  annuler->OnClick = forms::TNotifyEvent(&clics, &Clics::Clic);
  auto* champ = new forms::TEdit(f.fiche);
  champ->SetParent(f.fiche);
  champ->SetBounds(402, 60, 34, 24);
  auto* libelle = new forms::TLabel(f.fiche);
  libelle->SetParent(f.fiche);
  libelle->SetBounds(402, 36, 34, 20);
  libelle->SetCaption(u"&Bravo");
  libelle->SetFocusControl(champ);
  Pomper();
  TNorvaneListe& g = *f.grille;
  g.SetFocus();
  Pomper();
  ASSERT_TRUE(g.Focused());
  EXPECT_EQ(g.Perform(forms::WM_GETDLGCODE), forms::DLGC_WANTARROWS | forms::DLGC_WANTCHARS);
  f.Placer(3);
  Taper(u"ab");
  EXPECT_EQ(f.proprietaire.textes, (std::vector<std::string>{"a", "ab"}));
  EXPECT_EQ(g.TexteRecherche(), u"ab");
  EXPECT_EQ(clics.n, 0);
  EXPECT_TRUE(g.Focused());
  // The mnemonics still answer with Alt.
  Touche(Qt::Key_B, Qt::AltModifier);
  EXPECT_TRUE(champ->Focused());
  // Tab goes to the next control unless the grid's options keep it for the cells.
  TListOptions options = g.Options();
  options.Include(goTabs);
  g.SetOptions(options);
  EXPECT_EQ(g.Perform(forms::WM_GETDLGCODE), forms::DLGC_WANTARROWS | forms::DLGC_WANTCHARS | forms::DLGC_WANTTAB);
}

namespace {

// A data side whose rows carry keys: row r (from 1) shows the article ordre[r - 1], whose key is its number.
class TDonneesClesEssai {
 public:
  std::vector<uint32_t> ordre;
  bool AvecCles() { return true; }
  std::vector<uint32_t> ClesCompletesDeLigne(uint32_t ligne) {
    return ligne >= 1 && ligne <= ordre.size() ? std::vector<uint32_t>{ordre[ligne - 1], 7} : std::vector<uint32_t>{};
  }
  uint32_t LigneDeCles(std::span<const uint32_t> cle) {
    for (size_t i = 0; i < ordre.size(); ++i)
      if (!cle.empty() && ordre[i] == cle[0]) return static_cast<uint32_t>(i + 1);
    return 0;
  }
  uint32_t LigneDeCle(uint32_t valeur) {
    const uint32_t c[] = {valeur};
    return LigneDeCles(c);
  }
  uint32_t CleDeLigne(uint32_t ligne) { return ligne >= 1 && ligne <= ordre.size() ? ordre[ligne - 1] : 0; }
  std::vector<uint32_t> ClesDeLignes(std::span<const uint32_t> lignes) {
    std::vector<uint32_t> r;
    for (uint32_t l : lignes) r.push_back(CleDeLigne(l));
    return r;
  }
  std::vector<int32_t> LignesDeCle(std::span<const uint32_t> cle) {
    std::vector<int32_t> r;
    for (uint32_t v : cle)
      if (const uint32_t l = LigneDeCle(v)) r.push_back(static_cast<int32_t>(l));
    return r;
  }
};

}  // namespace

TEST(ClavierListe, SelectionParClesMemoriseeEtRestauree) {
  FicheClavier f(6);
  TNorvaneListe& g = *f.grille;
  g.SetOstraOptions(TOstraOptions{AvecMultiSelec});
  TDonneesClesEssai donnees;
  donnees.ordre = {11, 12, 13, 14, 15, 16};
  RefPtr<TInterfaceurListe> interfaceur = New<TInterfaceurListe>(nullptr);
  TMethodesInterfaceur m;
  m.AvecCles = {&donnees, &TDonneesClesEssai::AvecCles};
  m.ClesCompletesDeLigne = {&donnees, &TDonneesClesEssai::ClesCompletesDeLigne};
  m.LigneDeCles = {&donnees, &TDonneesClesEssai::LigneDeCles};
  m.LigneDeCle = {&donnees, &TDonneesClesEssai::LigneDeCle};
  m.CleDeLigne = {&donnees, &TDonneesClesEssai::CleDeLigne};
  m.ClesDeLignes = {&donnees, &TDonneesClesEssai::ClesDeLignes};
  m.LignesDeCle = {&donnees, &TDonneesClesEssai::LignesDeCle};
  interfaceur->LierMethodes(m);
  g.SetInterfaceur(interfaceur.get());
  // The grid answers the data side's selection by keys.
  RefPtr<ISelectionManager> gestionnaire = interfaceur->GetSelectionManager();
  ASSERT_TRUE(gestionnaire);
  gestionnaire->SelectionnerParCle(13);
  EXPECT_EQ(f.Selection(), std::vector<uint32_t>{3});
  const uint32_t cles[] = {12, 15, 99};
  gestionnaire->SelectionnerLignesDeCle(cles);
  EXPECT_EQ(f.Selection(), (std::vector<uint32_t>{2, 5}));
  EXPECT_EQ(gestionnaire->CleSelectionnee(), 12u);
  EXPECT_EQ(gestionnaire->ClesSelectionnees(), (std::vector<uint32_t>{12, 15}));
  EXPECT_EQ(gestionnaire->ClesCompletesSelectionnee(), (std::vector<uint32_t>{12, 7}));
  // Remembered by keys, the rows re-ordered, the selection follows its rows; a row gone is dropped.
  gestionnaire->MemoriserSelectionParCles();
  EXPECT_TRUE(g.SelectionMemorisee());
  donnees.ordre = {15, 16, 11, 12, 13, 14};
  gestionnaire->RestaurerSelectionParCles();
  EXPECT_EQ(f.Selection(), (std::vector<uint32_t>{1, 4}));
  EXPECT_FALSE(g.SelectionMemorisee());
  g.MemoriserSelection();
  donnees.ordre = {16, 11, 13, 14, 12, 10};
  g.RestaurerSelection();
  EXPECT_EQ(f.Selection(), std::vector<uint32_t>{5});
  // Restoring again without remembering changes nothing.
  g.DefinirSelection(TypeEnsemble<uint32_t>{1});
  g.RestaurerSelection();
  EXPECT_EQ(f.Selection(), std::vector<uint32_t>{1});
  // Unbound, the data side no longer reaches the grid.
  g.SetInterfaceur(nullptr);
  EXPECT_FALSE(interfaceur->GetSelectionManager());
}

TEST(ClavierListe, TableVideeEtRempliePuisChangeSizeReselectionne) {
  FicheClavier f(4);
  TNorvaneListe& g = *f.grille;
  g.SetOstraOptions(TOstraOptions{AvecMultiSelec});
  TDonneesClesEssai donnees;
  donnees.ordre = {21, 22, 23, 24};
  RefPtr<TInterfaceurListe> interfaceur = New<TInterfaceurListe>(nullptr);
  TMethodesInterfaceur m;
  m.AvecCles = {&donnees, &TDonneesClesEssai::AvecCles};
  m.ClesCompletesDeLigne = {&donnees, &TDonneesClesEssai::ClesCompletesDeLigne};
  m.LigneDeCles = {&donnees, &TDonneesClesEssai::LigneDeCles};
  interfaceur->LierMethodes(m);
  g.SetInterfaceur(interfaceur.get());
  g.SelectionnerLignes(std::vector<int32_t>{2, 4});
  // Emptied by the data side: the selection is remembered first.
  g.MemoriserSelection();
  donnees.ordre.clear();
  g.ChangeSize(g.ColCount(), g.FixedRows(), false);
  EXPECT_TRUE(g.SelectionMemorisee());
  // Refilled: the rows that still exist are selected again, wherever they are.
  donnees.ordre = {30, 24, 31, 21, 32, 33};
  g.ChangeSize(g.ColCount(), g.FixedRows() + 6, true);
  EXPECT_EQ(f.Selection(), std::vector<uint32_t>{2});
  EXPECT_FALSE(g.SelectionMemorisee());
  g.SetInterfaceur(nullptr);
}

TEST(ClavierListe, ModeCelluleFlechesPlagesEtColonnes) {
  FicheClavier f(10, 5);
  TNorvaneListe& g = *f.grille;
  g.SetOptions(TListOptions{goCellSelect});
  g.SetOstraOptions(TOstraOptions{AvecMultiSelec});
  g.SelectionnerCellule(TListCoord{2, 3});
  ASSERT_EQ(g.CellsSelection(), (TNorvaneListe::TGridCellsSelection{{TListCoord{2, 3}}}));
  EXPECT_TRUE(f.Selection().empty());
  // Right and Left move the cursor by one column, never onto the fixed column.
  Touche(Qt::Key_Right);
  EXPECT_EQ(g.Current(), (TListCoord{3, 3}));
  EXPECT_TRUE(g.CellsSelection().Contains(TListCoord{3, 3}));
  Touche(Qt::Key_Left);
  Touche(Qt::Key_Left);
  Touche(Qt::Key_Left);
  EXPECT_EQ(g.Current(), (TListCoord{1, 3}));
  // Home and End go to the first and the last columns.
  Touche(Qt::Key_End);
  EXPECT_EQ(g.Current().X, 4);
  Touche(Qt::Key_Home);
  EXPECT_EQ(g.Current().X, 1);
  // Shift extends a rectangle from the first selected cell, its corner first, row by row.
  Touche(Qt::Key_Right, Qt::ShiftModifier);
  Touche(Qt::Key_Down, Qt::ShiftModifier);
  const TNorvaneListe::TGridCellsSelection attendu{{TListCoord{1, 3}, TListCoord{2, 3}, TListCoord{1, 4}, TListCoord{2, 4}}};
  EXPECT_EQ(g.CellsSelection(), attendu);
  EXPECT_TRUE(g.CellsSelection().ContainsY(4));
  EXPECT_FALSE(g.CellsSelection().ContainsY(5));
  // Walked from AFrom towards ATo: from the lower-right corner, the lower row first, right to left.
  g.SelectionnerPlageCellules(TListCoord{3, 6}, TListCoord{2, 5});
  const TNorvaneListe::TGridCellsSelection inverse{{TListCoord{3, 6}, TListCoord{2, 6}, TListCoord{3, 5}, TListCoord{2, 5}}};
  EXPECT_EQ(g.CellsSelection(), inverse);
  // A coordinate of -1 changes nothing; refused cells stay out.
  g.SelectionnerPlageCellules(TListCoord{-1, 2}, TListCoord{2, 5});
  EXPECT_EQ(g.CellsSelection(), inverse);
  f.proprietaire.refusees = {5};
  g.SelectionnerPlageCellules(TListCoord{3, 6}, TListCoord{2, 5});
  EXPECT_EQ(g.CellsSelection().size(), 2u);
  // Ctrl + click toggles a cell with multi-selection; without it, Ctrl empties the cells.
  f.proprietaire.refusees.clear();
  g.SelectionnerAuClic(TListCoord{4, 8}, forms::TShiftState{forms::ssCtrl});
  EXPECT_TRUE(g.CellsSelection().Contains(TListCoord{4, 8}));
  g.SelectionnerAuClic(TListCoord{4, 8}, forms::TShiftState{forms::ssCtrl});
  EXPECT_FALSE(g.CellsSelection().Contains(TListCoord{4, 8}));
  g.SetOstraOptions(TOstraOptions{});
  g.SelectionnerAuClic(TListCoord{4, 8}, forms::TShiftState{forms::ssCtrl});
  EXPECT_TRUE(g.CellsSelection().empty());
  g.SelectionnerAuClic(TListCoord{4, 8}, {});
  EXPECT_EQ(g.CellsSelection(), (TNorvaneListe::TGridCellsSelection{{TListCoord{4, 8}}}));
  // Select-all in cell mode takes what the owner lets a click select.
  g.SetOstraOptions(TOstraOptions{AvecMultiSelec});
  g.ToutSelectionner();
  EXPECT_EQ(g.CellsSelection().size(), static_cast<size_t>(10 * 5));
}

TEST(ClavierListe, ChangerDeModeVideLaSelectionDuModeQuitte) {
  FicheClavier f(10, 5);
  TNorvaneListe& g = *f.grille;
  g.SetOstraOptions(TOstraOptions{AvecMultiSelec});
  g.SelectionnerLignes(std::vector<int32_t>{2, 4});
  ASSERT_EQ(f.Selection(), (std::vector<uint32_t>{2, 4}));
  // To cells: the selected rows go.
  g.SetOptions(TListOptions{goCellSelect});
  EXPECT_TRUE(f.Selection().empty());
  g.SelectionnerPlageCellules(TListCoord{1, 2}, TListCoord{2, 3});
  ASSERT_EQ(g.CellsSelection().size(), 4u);
  // Another option changed in cell mode keeps the cells.
  g.SetOptions(TListOptions{goCellSelect, goRowSizing});
  EXPECT_EQ(g.CellsSelection().size(), 4u);
  // Back to rows: the selected cells go too.
  g.SetOptions(TListOptions{});
  EXPECT_TRUE(g.CellsSelection().empty());
}
