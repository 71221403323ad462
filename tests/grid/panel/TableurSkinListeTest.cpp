// The spreadsheet mode of a list panel: the names of cells and of levels the
// statistics show, the options the mode takes and gives back, the headers
// left of and above the grid (row numbers, column letters) with their
// clicks (plain, Ctrl, Shift) delivered as real mouse input, the cells
// handed to the statistics, and screenshots of the headers at two densities.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>
#include <algorithm>

#include "foundation/diagnostics/Debogage.h"
#include "grid/panel/NVSkinListeBoutonImage.h"
#include "platform/forms/Menus.h"
#include "platform/forms/Messages.h"
#include "platform/core/Format.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/grid/panel/ListeGroupeeEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_groupes::ListeGroupeeEssai;

namespace {

// A flat list of three columns over `n` articles: "Ligne i" and two numbers.
struct ListeTableurEssai : ListeGroupeeEssai {
  explicit ListeTableurEssai(int n) {
    niveauMax = 1;
    auto* nom = Colonne(u"Nom", u"Nom", 90);
    auto* a = Colonne(u"A", u"Quantité", 70);
    auto* b = Colonne(u"B", u"Prix", 70);
    for (int i = 1; i <= n; ++i) {
      const uint32_t art = Noeud(0, Format(u"Ligne %d", {i}));
      nom->textes[art] = Format(u"Ligne %d", {i});
      a->textes[art] = Format(u"%d", {i * 10});
      b->textes[art] = Format(u"%d", {i * 3});
    }
  }
  TNorvaneListe* g() const { return liste->Liste(); }
  // Bound, shown and in the spreadsheet mode.
  void MontrerEnModeTableur() {
    Lier();
    fiche->Show();
    essai_forms::Pomper();
    liste->ActiverModeTableur();
    essai_forms::Pomper();
  }
  // The grid row of data row `n` (from 1).
  int32_t Ligne(int32_t n) const { return g()->FixedRows() + n - 1; }
  // A point of the row header of data row `n`, and of the column header of grid column `c`, in the panel.
  forms::TPoint EnteteLigne(int32_t n) const {
    const forms::TRect r = g()->CellRect(0, Ligne(n), false);
    return {3, g()->Top() + r.Top + r.Height() / 2};
  }
  forms::TPoint EnteteColonne(int32_t c) const {
    const forms::TRect r = g()->CellRect(c, 0, false);
    return {g()->Left() + r.Left + r.Width() / 2, g()->Top() / 2};
  }
  // The grid rows that hold a selected cell, and whether each of them holds all the columns.
  std::vector<int32_t> LignesSelectionnees() const {
    std::vector<int32_t> r;
    for (const TListCoord& c : g()->CellsSelection())
      if (std::find(r.begin(), r.end(), c.Y) == r.end()) r.push_back(c.Y);
    std::sort(r.begin(), r.end());
    return r;
  }
  bool LignesCompletes() const {
    for (int32_t y : LignesSelectionnees())
      for (int32_t x = 0; x < g()->ColCount(); ++x)
        if (!g()->CellsSelection().Contains(TListCoord{x, y})) return false;
    return true;
  }
};

// A left click at a point of the panel with modifiers, through the top-level window.
void CliquerPanneau(TNVCustomSkinListe* liste, forms::TPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QWindow* w = forms::qt::WindowOf(liste);
  ASSERT_NE(w, nullptr);
  const forms::TPoint ecran = liste->ClientToScreen(p);
  QTest::mouseClick(w, Qt::LeftButton, mods, w->mapFromGlobal(QPoint(ecran.X, ecran.Y)));
  essai_forms::Pomper();
}

}  // namespace

TEST(TableurSkinListe, NomsDesCellulesEtLibellesDesEntetes) {
  ListeTableurEssai e(5);
  e.Lier();
  ASSERT_EQ(e.g()->FixedRows(), 1);
  struct Cas {
    TListCoord pos;
    const char16_t* nom;
  };
  const Cas cas[] = {{{1, 1}, u"B1"}, {{0, 1}, u"A1"}, {{25, 3}, u"Z3"}, {{26, 1}, u"AA1"},
                     {{27, 2}, u"AB2"}, {{701, 1}, u"ZZ1"}, {{702, 1}, u"AAA1"}, {{2, 0}, u"C0"}};
  for (const Cas& c : cas)
    EXPECT_EQ(TNVCustomSkinListe::NomCelluleListe(*e.g(), c.pos), c.nom) << c.pos.X << "," << c.pos.Y;
  EXPECT_EQ(TNVCustomSkinListe::LibelleColonneTableur(0), u"A");
  EXPECT_EQ(TNVCustomSkinListe::LibelleColonneTableur(25), u"Z");
  EXPECT_EQ(TNVCustomSkinListe::LibelleColonneTableur(-1), u"");
  // The first data row is 1.
  EXPECT_EQ(e.liste->LibelleLigneTableur(1), u"1");
  EXPECT_EQ(e.liste->LibelleLigneTableur(5), u"5");
}

TEST(TableurSkinListe, NomsDesNiveauxParDefautPuisBoutonsDeNiveaux) {
  ListeTableurEssai e(3);
  e.Lier();
  std::vector<String> attendus;
  for (int i = 1; i <= 9; ++i) attendus.push_back(Format(u"Niveau %d", {i}));
  EXPECT_EQ(e.liste->NomsNiveauxListe(), attendus);

  // With level buttons, each button's hint names the level it stands for; the no-grouping
  // button names none.
  e.liste->SetNombreNiveaux(3);
  e.liste->SetAvecBoutonSansCumul(true);
  const std::vector<String> noms = e.liste->NomsNiveauxListe();
  ASSERT_EQ(noms.size(), 9u);
  int remplaces = 0;
  for (int slot = 0; slot < kNombreBoutonsNiveaux; ++slot) {
    const TNVSkinListeBoutonImage* b = e.liste->AscenseurV()->BoutonNiveau(slot);
    if (!b) continue;
    const int64_t index = 3 - b->Tag() - 1;
    if (index < 0 || index > 8) continue;
    EXPECT_EQ(noms[static_cast<size_t>(index)], b->Hint());
    ++remplaces;
  }
  EXPECT_GT(remplaces, 0);
  for (size_t i = 3; i < 9; ++i) EXPECT_EQ(noms[i], attendus[i]);
}

TEST(TableurSkinListe, LeModePermetLaSelectionDeCellulesEtRendLesOptions) {
  ListeTableurEssai e(8);
  e.Lier();
  const TOstraOptions ostra{SansSelection, AvecSuppression, AvecDragDrop};
  e.liste->SetOstraOptions(ostra);
  const TListOptions options = e.g()->Options();
  ASSERT_FALSE(options.Contains(goCellSelect));
  e.fiche->Show();
  essai_forms::Pomper();
  const forms::TRect avant = e.g()->BoundsRect();
  EXPECT_EQ(avant.Left, 1);
  EXPECT_EQ(avant.Top, 1);

  // Without the mode a click selects nothing.
  const forms::TRect cellule = e.g()->CellRect(1, e.Ligne(2), false);
  essai_forms::Cliquer(e.g(), cellule.Left + 5, cellule.Top + 5);
  EXPECT_TRUE(e.g()->CellsSelection().empty());
  EXPECT_EQ(e.g()->NombreLignesSelectionnees(), 0);

  e.liste->ActiverModeTableur();
  essai_forms::Pomper();
  EXPECT_TRUE(e.liste->ModeTableur());
  EXPECT_TRUE(e.g()->Options().Contains(goCellSelect));
  EXPECT_TRUE(e.g()->Options().Contains(goRangeSelect));
  EXPECT_EQ(e.g()->OstraOptions(), (TOstraOptions{AvecMultiSelec, AvecSuppression, AvecDragDrop, AvecSelectionFixedCol}));
  EXPECT_EQ(e.liste->OptionsAvantTableur(), options);
  EXPECT_EQ(e.liste->OstraOptionsAvantTableur(), ostra);
  // The grid makes room for the row numbers (two spaces and the row count) and the letters.
  e.g()->AppliquerPolice();
  forms::TCanvas& c = *e.g()->GetCanvasCourant();
  EXPECT_EQ(e.g()->Left(), c.TextWidth(Format(u"  %d", {e.g()->RowCount()})));
  EXPECT_EQ(e.g()->Top(), static_cast<int>(1.2 * e.g()->TailleCaractere().cy));

  const forms::TRect cellule2 = e.g()->CellRect(1, e.Ligne(2), false);
  essai_forms::Cliquer(e.g(), cellule2.Left + 5, cellule2.Top + 5);
  ASSERT_EQ(e.g()->CellsSelection().size(), 1u);
  EXPECT_EQ(e.g()->CellsSelection().front(), (TListCoord{1, e.Ligne(2)}));
  // The selected cell went to the statistics.
  ASSERT_EQ(e.liste->CellulesStatistiques().size(), 1u);
  EXPECT_EQ(e.liste->CellulesStatistiques().front().Texte(), u"20");

  // Options changed meanwhile do not survive the mode.
  e.liste->SetOstraOptions(TOstraOptions{AvecMultiSelec});
  e.liste->FermerStatistiques(nullptr);
  essai_forms::Pomper();
  EXPECT_FALSE(e.liste->ModeTableur());
  EXPECT_EQ(e.g()->Options(), options);
  EXPECT_EQ(e.g()->OstraOptions(), ostra);
  EXPECT_EQ(e.g()->BoundsRect().Left, 1);
  EXPECT_EQ(e.g()->BoundsRect().Top, 1);
  EXPECT_TRUE(e.liste->CellulesStatistiques().empty());
  // Leaving twice, or entering twice, changes nothing more.
  e.liste->DesactiverModeTableur();
  EXPECT_EQ(e.g()->OstraOptions(), ostra);
}

TEST(TableurSkinListe, ClicsSurLesEntetesDeLignes) {
  ListeTableurEssai e(12);
  e.MontrerEnModeTableur();
  const int32_t colonnes = e.g()->ColCount();

  // A click on the header of row 3 selects its cells in every column.
  CliquerPanneau(e.liste, e.EnteteLigne(3));
  EXPECT_EQ(e.LignesSelectionnees(), (std::vector<int32_t>{e.Ligne(3)}));
  EXPECT_EQ(static_cast<int32_t>(e.g()->CellsSelection().size()), colonnes);
  EXPECT_TRUE(e.LignesCompletes());
  EXPECT_EQ(e.liste->AncreTableur(), (TListCoord{0, e.Ligne(3)}));
  EXPECT_EQ(static_cast<int32_t>(e.liste->CellulesStatistiques().size()), colonnes);

  // Ctrl-clicking it again unselects it.
  CliquerPanneau(e.liste, e.EnteteLigne(3), Qt::ControlModifier);
  EXPECT_TRUE(e.g()->CellsSelection().empty());

  // Ctrl adds rows; Shift selects from the first selected cell's row to the row clicked.
  CliquerPanneau(e.liste, e.EnteteLigne(3));
  CliquerPanneau(e.liste, e.EnteteLigne(5), Qt::ControlModifier);
  EXPECT_EQ(e.LignesSelectionnees(), (std::vector<int32_t>{e.Ligne(3), e.Ligne(5)}));
  CliquerPanneau(e.liste, e.EnteteLigne(7), Qt::ShiftModifier);
  std::vector<int32_t> attendues;
  for (int32_t n = 3; n <= 7; ++n) attendues.push_back(e.Ligne(n));
  EXPECT_EQ(e.LignesSelectionnees(), attendues);
  EXPECT_TRUE(e.LignesCompletes());
  EXPECT_EQ(static_cast<int32_t>(e.g()->CellsSelection().size()), 5 * colonnes);

  // Ctrl on a row of the middle takes it out alone.
  CliquerPanneau(e.liste, e.EnteteLigne(5), Qt::ControlModifier);
  attendues.erase(std::find(attendues.begin(), attendues.end(), e.Ligne(5)));
  EXPECT_EQ(e.LignesSelectionnees(), attendues);
  EXPECT_TRUE(e.LignesCompletes());

  // A plain click starts over; Shift with an empty selection selects the row alone.
  CliquerPanneau(e.liste, e.EnteteLigne(2));
  EXPECT_EQ(e.LignesSelectionnees(), (std::vector<int32_t>{e.Ligne(2)}));
  CliquerPanneau(e.liste, e.EnteteLigne(2), Qt::ControlModifier);
  CliquerPanneau(e.liste, e.EnteteLigne(4), Qt::ShiftModifier);
  EXPECT_EQ(e.LignesSelectionnees(), (std::vector<int32_t>{e.Ligne(4)}));

  // The corner selects every cell.
  CliquerPanneau(e.liste, {2, 2});
  EXPECT_EQ(static_cast<int32_t>(e.g()->CellsSelection().size()), 12 * colonnes);
}

TEST(TableurSkinListe, ClicsSurLesEntetesDeColonnes) {
  ListeTableurEssai e(6);
  e.MontrerEnModeTableur();
  auto selectionnees = [&] {
    std::vector<int32_t> r;
    for (int32_t i = 0; i < e.g()->NombreColonnesAffichage(); ++i)
      if (e.g()->ColonneAffichee(i + 1)->Selected) r.push_back(i);
    return r;
  };
  const int32_t c1 = e.g()->FixedCols();
  const int32_t c2 = c1 + 1;
  CliquerPanneau(e.liste, e.EnteteColonne(c1));
  EXPECT_EQ(selectionnees(), (std::vector<int32_t>{c1}));
  EXPECT_EQ(e.g()->CellsSelection().size(), 6u);
  EXPECT_EQ(e.liste->AncreTableur(), (TListCoord{c1, 0}));
  // Ctrl adds a column; Ctrl on a selected column takes it away and leaves the others.
  CliquerPanneau(e.liste, e.EnteteColonne(c2), Qt::ControlModifier);
  EXPECT_EQ(selectionnees(), (std::vector<int32_t>{c1, c2}));
  CliquerPanneau(e.liste, e.EnteteColonne(c1), Qt::ControlModifier);
  EXPECT_EQ(selectionnees(), (std::vector<int32_t>{c2}));
  EXPECT_EQ(e.g()->CellsSelection().size(), 6u);
  for (const TListCoord& c : e.g()->CellsSelection()) EXPECT_EQ(c.X, c2);
  // Shift selects from the first selected column to the one clicked.
  CliquerPanneau(e.liste, e.EnteteColonne(0), Qt::ShiftModifier);
  std::vector<int32_t> attendues;
  for (int32_t i = 0; i <= c2; ++i) attendues.push_back(i);
  EXPECT_EQ(selectionnees(), attendues);
  // A plain click keeps the one column.
  CliquerPanneau(e.liste, e.EnteteColonne(c2));
  EXPECT_EQ(selectionnees(), (std::vector<int32_t>{c2}));
}

TEST(TableurSkinListe, CtrlASelectionneToutesLesCellulesDansLeModeSeulement) {
  ListeTableurEssai e(4);
  e.Lier();
  e.fiche->Show();
  essai_forms::Pomper();
  e.g()->SetFocus();
  essai_forms::Pomper();
  essai_forms::Touche(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(e.g()->NombreLignesSelectionnees(), 0);
  EXPECT_TRUE(e.g()->CellsSelection().empty());
  e.liste->ActiverModeTableur();
  essai_forms::Pomper();
  e.g()->SetFocus();
  essai_forms::Touche(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(static_cast<int32_t>(e.g()->CellsSelection().size()), 4 * e.g()->ColCount());
}

TEST(TableurSkinListe, EntetesAuxDeuxDensites) {
  // The bar's buttons draw icon-font glyphs, as in the program: the font
  // registered here, whatever ran before in the process.
  essai_police::ChargerPoliceArdelFontEssai();
  ListeTableurEssai e(14);
  e.MontrerEnModeTableur();
  CliquerPanneau(e.liste, e.EnteteLigne(2));
  CliquerPanneau(e.liste, e.EnteteLigne(3), Qt::ShiftModifier);
  // The pointer leaves the panel: no hover overlay in the picture.
  QTest::mouseMove(forms::qt::WindowOf(e.liste), QPoint(440, 290));
  essai_forms::Pomper();
  e.liste->Invalidate();
  e.g()->Invalidate();
  essai_forms::Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(e.liste), "liste-tableur-96"));

  forms::Application()->SetMainForm(e.fiche);
  e.fiche->ScaleForPPI(144);
  essai_forms::Pomper();
  EXPECT_TRUE(e.liste->ModeTableur());
  e.g()->AppliquerPolice();
  forms::TCanvas& c = *e.g()->GetCanvasCourant();
  EXPECT_EQ(e.g()->Left(), c.TextWidth(Format(u"  %d", {e.g()->RowCount()})));
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(e.liste), "liste-tableur-144"));
}

TEST(TableurSkinListe, UnNouveauCoteDonneesOuLaDestructionQuittentLeMode) {
  ListeTableurEssai e(5);
  e.Lier();
  e.fiche->Show();
  essai_forms::Pomper();
  const TOstraOptions ostra = e.g()->OstraOptions();
  e.liste->ActiverModeTableur();
  ASSERT_TRUE(e.liste->ModeTableur());
  e.liste->SetInterfaceur(e.arbre->Interfaceur());
  EXPECT_FALSE(e.liste->ModeTableur());
  EXPECT_EQ(e.g()->OstraOptions(), ostra);
  EXPECT_FALSE(e.g()->Options().Contains(goCellSelect));
  // The panel destroyed in the mode: nothing is left to restore, nothing breaks.
  e.liste->ActiverModeTableur();
  ASSERT_TRUE(e.liste->ModeTableur());
  delete e.liste;
  e.liste = nullptr;
  essai_forms::Pomper();
}

TEST(TableurSkinListe, LEntreeDuMenuExportResteCacheeSansStatistiques) {
  ListeTableurEssai e(3);
  e.Lier();
  const TOptionsDebogage avant = OptionsDebogage();
  TOptionsDebogage o = avant;
  o.EspionStructureNorvane = true;
  DefinirOptionsDebogage(o);
  e.liste->SetAvecBouton(bExport, true);
  e.liste->AscenseurV()->PreparerMenuExport();
  TMenuItem* entree = e.liste->AscenseurV()->EntreeModeTableur();
  ASSERT_NE(entree, nullptr);
  EXPECT_EQ(entree->Caption(), u"DEBUG - Activer le mode \"Tableur et statistiques\"");
  // No statistics factory in this program: the mode is not offered, and its command opens nothing.
  EXPECT_FALSE(entree->Visible());
  entree->Click();
  EXPECT_FALSE(e.liste->ModeTableur());
  DefinirOptionsDebogage(avant);
}

TEST(TableurSkinListe, GlisserSurLesEntetesEtendLaSelectionPuisDonneLesStatistiques) {
  ListeTableurEssai e(10);
  e.MontrerEnModeTableur();
  const int32_t colonnes = e.g()->ColCount();
  // Down the row headers from row 2 to row 5.
  const forms::TPoint de = e.EnteteLigne(2);
  const forms::TPoint vers = e.EnteteLigne(5);
  essai_forms::Glisser(e.liste, de.X, de.Y, vers.X, vers.Y, 6);
  std::vector<int32_t> attendues;
  for (int32_t n = 2; n <= 5; ++n) attendues.push_back(e.Ligne(n));
  EXPECT_EQ(e.LignesSelectionnees(), attendues);
  EXPECT_TRUE(e.LignesCompletes());
  // The release ends the selecting state and hands the cells over.
  EXPECT_EQ(e.g()->GridState(), gsNormal);
  EXPECT_EQ(static_cast<int32_t>(e.liste->CellulesStatistiques().size()), 4 * colonnes);

  // Across the column headers: the columns from the first to the one reached.
  const int32_t c0 = e.g()->FixedCols();
  const forms::TPoint a = e.EnteteColonne(c0);
  const forms::TPoint b = e.EnteteColonne(c0 + 1);
  essai_forms::Glisser(e.liste, a.X, a.Y, b.X, b.Y, 4);
  int32_t choisies = 0;
  for (int32_t i = 0; i < e.g()->NombreColonnesAffichage(); ++i)
    if (e.g()->ColonneAffichee(i + 1)->Selected) ++choisies;
  EXPECT_EQ(choisies, 2);
  EXPECT_EQ(e.g()->CellsSelection().size(), 20u);
  EXPECT_EQ(e.liste->CellulesStatistiques().size(), 20u);

  // Hovering a header without a button remembers the cell under the pointer; leaving forgets it.
  QWindow* w = forms::qt::WindowOf(e.liste);
  const forms::TPoint ecran = e.liste->ClientToScreen(e.EnteteLigne(3));
  QTest::mouseMove(w, w->mapFromGlobal(QPoint(ecran.X, ecran.Y)));
  essai_forms::Pomper();
  EXPECT_EQ(e.liste->CelluleFixeSurvolee(), (TListCoord{0, e.Ligne(3)}));
  forms::TMessage quitte{forms::CM_MOUSELEAVE, 0, 0, 0};
  e.liste->Dispatch(quitte);
  EXPECT_EQ(e.liste->CelluleFixeSurvolee(), (TListCoord{-1, -1}));
  EXPECT_EQ(e.liste->AncreTableur(), (TListCoord{-1, -1}));
}

// The selection label counts the grid's selected cells, by rows and columns once both are two or more.
TEST(TableurSkinListe, LeLibelleDeSelectionCompteLesCellulesDeLaGrille) {
  for (const bool tableur : {false, true}) {
    ListeTableurEssai e(8);
    if (tableur) {
      e.MontrerEnModeTableur();
    } else {
      e.Lier();
      TListOptions options = e.g()->Options();
      options.Include(goCellSelect);
      options.Include(goRangeSelect);
      e.liste->SetOptions(options);
      e.fiche->Show();
      essai_forms::Pomper();
    }
    ASSERT_TRUE(e.liste->LibelleSelection().Visible());
    ASSERT_TRUE(e.liste->LibelleSelection().Automatique());
    // Dragged from the first scrolling column of data row 2 to the next column of data row 4.
    const int32_t c0 = e.g()->FixedCols();
    const forms::TRect de = e.g()->CellRect(c0, e.Ligne(2), false);
    const forms::TRect vers = e.g()->CellRect(c0 + 1, e.Ligne(4), false);
    essai_forms::Glisser(e.g(), de.Left + 5, de.Top + 5, vers.Left + 5, vers.Top + 5, 6);
    ASSERT_EQ(e.g()->CellsSelection().size(), 6u) << "tableur " << tableur;
    EXPECT_EQ(e.liste->LibelleSelection().Caption(), u"3x2") << "tableur " << tableur;
    if (!tableur) continue;
    // A row header: one row of every column, counted as cells.
    CliquerPanneau(e.liste, e.EnteteLigne(3));
    ASSERT_EQ(e.g()->ColCount(), 3);
    ASSERT_EQ(e.g()->CellsSelection().size(), 3u);
    EXPECT_EQ(e.liste->LibelleSelection().Caption(), u"3");
  }
}
