// The grid's clicks beyond the left button's selection, in a shown window
// driven by synthetic mouse and key events: a drawn control in a cell fires
// its click once for a press and a release on it (none when released
// elsewhere) and tells the owner the row's article; the right button selects
// the row under it unless it is selected; dragging with the range option
// selects the rows passed over; with the drag of several rows a plain click
// narrows the selection; the context menu opens for the selection with the
// right button and with the menu key, never for what is not selected; a drawn
// control lights up under the pointer; the grid repaints when the focus
// changes; the pictures of a cell count in the room of its text's hint.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>
#include <memory>

#include "drawing/drawncontrols/NVDrawControls.h"
#include "grid/columns/InfoColonne.h"
#include "grid/core/ControlesCellules.h"
#include "grid/core/TypeInfosCell.h"
#include "grid/panel/NVSkinListe.h"
#include "platform/forms/Forms.h"
#include "platform/forms/controls/Edit.h"
#include "platform/forms/controls/Menus.h"
#include "platform/forms/core/FormsApplication.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/grid/ArticlesEssai.h"
#include "tests/grid/ColonnesEssai.h"
#include "tests/grid/FicheGrilleEssai.h"
#include "tests/grid/GrilleInitialiseeEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_forms::Cliquer;
using essai_forms::Glisser;
using essai_forms::Pomper;

namespace {

// Row n shows the article n * 10; the drawn controls' clicks are journalled.
class TProprietaireClics : public essai_grille::TProprietaireArticlesEssai {
 public:
  using TProprietaireArticlesEssai::TProprietaireArticlesEssai;
  void NotifierDrawControlClick(TDrawControl* controle, uint32_t numero, int32_t col, TypeDrawCtrlKind genre) override {
    clicsControles.push_back({controle, numero, col, genre});
  }
  void NotifierMouseEnter() override { journal.push_back("entree"); }
  void NotifierMouseLeave() override { journal.push_back("sortie"); }
  struct ClicControle {
    TDrawControl* controle;
    uint32_t numero;
    int32_t col;
    TypeDrawCtrlKind genre;
  };
  std::vector<ClicControle> clicsControles;
};

struct CompteurClicsControle {
  int clics = 0;
  void Clic(TObject*) { ++clics; }
};

// A shown grid of 4 columns of 80 pixels and 8 data rows of 20 pixels under a 20-pixel title row.
struct FicheClics : essai_grille::FicheGrilleEssaiDe<TProprietaireClics> {
  essai_grille::GrilleInitialisee grilleInitialisee;
  FicheClics() : FicheGrilleEssaiDe(8, 20) {
    grille->SetBounds(0, 0, 400, 200);
    grille->SetColCount(4);
    for (int c = 0; c < 4; ++c) grille->SetColWidths(c, 80);
    grille->InitialiserLignes(8, 0, 0);
    fiche->Show();
    Pomper();
    grille->SetFocus();
    Pomper();
  }
  forms::TPoint Milieu(int col, int row) {
    const forms::TRect r = grille->CellRect(col, row, true);
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  void CliquerDroit(int col, int row) {
    const forms::TPoint p = Milieu(col, row);
    Cliquer(grille, p.X, p.Y, Qt::RightButton);
    Pomper();
  }
  // The selected data rows, in order.
  std::vector<uint32_t> Selection() {
    std::vector<uint32_t> r;
    for (int32_t i = 1; i <= grille->NombreLignesSelectionnees(); ++i) r.push_back(grille->LigneSelectionnee(i));
    return r;
  }
  // A click zone with its hint over a cell, counting its clicks.
  TDrawControl* Zone(CompteurClicsControle& compteur, int col, int row, const String& bulle = String()) {
    TDrawControl* zone = grille->DrawControlManager()->CreerZoneClic(
        u"z", bulle, IDrawControlManager::TNotifyDrawControl(&compteur, &CompteurClicsControle::Clic), dckInnerCells);
    if (zone)
      grille->PlacerDrawControl(zone, grille->CellRect(col, row, true), forms::taLeftJustify, false,
                                forms::taVerticalCenter);
    return zone;
  }
  void Selectionner(std::initializer_list<int32_t> lignes) {
    TypeEnsemble<uint32_t> e;
    for (int32_t n : lignes) e.Add(static_cast<uint32_t>(n));
    grille->DefinirSelection(e);
  }
};

// Records the context menu's point and keeps the menu from opening.
struct ContextePopupEssai {
  std::vector<forms::TPoint> points;
  void Popup(TObject*, forms::TPoint p, bool& traite) {
    points.push_back(p);
    traite = true;
  }
};

}  // namespace

TEST(ClicsControlesListe, UnControleDeCelluleCliqueUneFoisEtPasRelacheAilleurs) {
  FicheClics f;
  CompteurClicsControle compteur;
  TDrawControl* zone = f.Zone(compteur, 2, 3, u"Bulle de la zone");
  ASSERT_NE(zone, nullptr);
  const forms::TRect r = zone->GetBoundsRect();
  ASSERT_GT(r.Width(), 4);
  const forms::TPoint milieu{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};

  // Press and release on the control: one click, the owner told the row's article and the column.
  const std::vector<uint32_t> avant = f.Selection();
  Cliquer(f.grille, milieu.X, milieu.Y);
  Pomper();
  EXPECT_EQ(compteur.clics, 1);
  ASSERT_EQ(f.proprietaire.clicsControles.size(), 1u);
  EXPECT_EQ(f.proprietaire.clicsControles[0].controle, zone);
  EXPECT_EQ(f.proprietaire.clicsControles[0].numero, 30u);
  EXPECT_EQ(f.proprietaire.clicsControles[0].col, 2);
  EXPECT_EQ(f.proprietaire.clicsControles[0].genre, dckInnerCells);
  // The control took the press: the row under it was not selected by it.
  EXPECT_EQ(f.Selection(), avant);
  EXPECT_FALSE(zone->IsMouseDown());

  // Pressed on the control, released well outside it: no click, and the control is released.
  Glisser(f.grille, milieu.X, milieu.Y, milieu.X, milieu.Y + 60, 4);
  Pomper();
  EXPECT_EQ(compteur.clics, 1);
  EXPECT_EQ(f.proprietaire.clicsControles.size(), 1u);
  EXPECT_FALSE(zone->IsMouseDown());
  EXPECT_EQ(f.grille->ControleCapture(), nullptr);

  // A disabled control takes no click; the cell under it selects as usual.
  zone->SetEnabled(false);
  Cliquer(f.grille, milieu.X, milieu.Y);
  Pomper();
  EXPECT_EQ(compteur.clics, 1);
  EXPECT_EQ(f.Selection(), std::vector<uint32_t>{3});
}

TEST(ClicsControlesListe, LaBulleDUnControleDeCelluleEstLaSienne) {
  FicheClics f;
  CompteurClicsControle compteur;
  TDrawControl* zone = f.Zone(compteur, 1, 2, u"Bulle de la zone");
  ASSERT_NE(zone, nullptr);
  const forms::TRect r = zone->GetBoundsRect();
  // Disabled controls give their hint too.
  for (bool actif : {true, false}) {
    SCOPED_TRACE(actif);
    zone->SetEnabled(actif);
    forms::THintInfo hint;
    hint.HintControl = f.grille;
    hint.CursorPos = {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    f.grille->Perform(forms::CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&hint));
    // Shown as the grid's HTML hints are, in the grid's font size.
    EXPECT_EQ(hint.HintStr, f.grille->FormaterHintHtml(u"Bulle de la zone", TCtrlColors{}, forms::TFontStyles{}));
    EXPECT_NE(hint.HintStr.find(u"Bulle de la zone"), String::npos);
    EXPECT_EQ(hint.ReshowTimeout, 400);
  }
}

TEST(ClicsControlesListe, LeClicDroitSelectionneLaLigneNonSelectionnee) {
  FicheClics f;
  struct Cas {
    bool selectionClicDroit;
    std::initializer_list<int32_t> avant;
    int ligne;  // grid row clicked
    std::vector<uint32_t> apres;
  };
  const Cas cas[] = {
      // An unselected row becomes the only selected row.
      {true, {2, 3}, 5, {5}},
      // A selected row keeps the multiple selection.
      {true, {2, 3}, 2, {2, 3}},
      // Without the option the right button selects nothing.
      {false, {2, 3}, 5, {2, 3}},
      // The title row selects nothing.
      {true, {2, 3}, 0, {2, 3}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.ligne);
    f.grille->SetSelectionClicDroit(c.selectionClicDroit);
    f.Selectionner(c.avant);
    f.CliquerDroit(2, c.ligne);
    EXPECT_EQ(f.Selection(), c.apres);
  }
  // In cell mode, an unselected cell becomes the only selected cell.
  f.grille->SetSelectionClicDroit(true);
  TListOptions options = f.grille->Options();
  options.Include(goCellSelect);
  f.grille->SetOptions(options);
  f.grille->SelectionnerCellule(TListCoord{1, 2});
  f.CliquerDroit(3, 4);
  ASSERT_EQ(f.grille->CellsSelection().size(), 1u);
  EXPECT_EQ(f.grille->CellsSelection()[0], (TListCoord{3, 4}));
}

TEST(ClicsControlesListe, GlisserSelectionneLesLignesParcourues) {
  FicheClics f;
  TListOptions options = f.grille->Options();
  options.Include(goRangeSelect);
  f.grille->SetOptions(options);
  const forms::TPoint de = f.Milieu(2, 2), vers = f.Milieu(2, 6);
  Glisser(f.grille, de.X, de.Y, vers.X, vers.Y, 6);
  Pomper();
  EXPECT_EQ(f.Selection(), (std::vector<uint32_t>{2, 3, 4, 5, 6}));
  EXPECT_EQ(f.grille->GridState(), gsNormal);
  // Back up: the range follows the pointer from the row pressed.
  const forms::TPoint haut = f.Milieu(2, 1);
  Glisser(f.grille, vers.X, vers.Y, haut.X, haut.Y, 6);
  Pomper();
  EXPECT_EQ(f.Selection(), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));
  // Without multiple selection, dragging selects only the row pressed.
  f.grille->SetOstraOptions(TOstraOptions{});
  Glisser(f.grille, de.X, de.Y, vers.X, vers.Y, 6);
  Pomper();
  EXPECT_EQ(f.Selection(), std::vector<uint32_t>{2});
  // In cell mode the block from the first selected cell to the cell under the pointer.
  f.grille->SetOstraOptions(TOstraOptions{AvecMultiSelec});
  options.Include(goCellSelect);
  f.grille->SetOptions(options);
  const forms::TPoint c1 = f.Milieu(1, 2), c2 = f.Milieu(2, 4);
  Glisser(f.grille, c1.X, c1.Y, c2.X, c2.Y, 6);
  Pomper();
  EXPECT_EQ(f.grille->CellsSelection().size(), 6u);
  EXPECT_TRUE(f.grille->CellsSelection().Contains(TListCoord{1, 2}));
  EXPECT_TRUE(f.grille->CellsSelection().Contains(TListCoord{2, 4}));
}

TEST(ClicsControlesListe, AvecDragMultiUnClicSimpleResserreLaSelection) {
  FicheClics f;
  f.grille->SetOstraOptions(TOstraOptions{AvecMultiSelec, AvecDragMulti});
  // A plain click on one of several selected rows leaves only that row.
  f.Selectionner({2, 3, 4});
  Cliquer(f.grille, f.Milieu(2, 3).X, f.Milieu(2, 3).Y);
  Pomper();
  EXPECT_EQ(f.Selection(), std::vector<uint32_t>{3});
  // The same click with Ctrl keeps the others (it takes the clicked row away only).
  f.Selectionner({2, 3, 4});
  QWindow* w = forms::qt::WindowOf(f.grille);
  ASSERT_NE(w, nullptr);
  const forms::TPoint ecran = f.grille->ClientToScreen(f.Milieu(2, 3));
  QTest::mouseClick(w, Qt::LeftButton, Qt::ControlModifier, w->mapFromGlobal(QPoint(ecran.X, ecran.Y)));
  Pomper();
  EXPECT_EQ(f.Selection(), (std::vector<uint32_t>{2, 4}));
  // The press alone keeps the whole selection, ready to be dragged.
  f.Selectionner({2, 3, 4});
  QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, w->mapFromGlobal(QPoint(ecran.X, ecran.Y)));
  Pomper();
  EXPECT_EQ(f.Selection(), (std::vector<uint32_t>{2, 3, 4}));
  QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, w->mapFromGlobal(QPoint(ecran.X, ecran.Y)));
  Pomper();
  EXPECT_EQ(f.Selection(), std::vector<uint32_t>{3});
}

TEST(ClicsControlesListe, LeMenuContextuelSuitLaSelection) {
  FicheClics f;
  auto* menu = new forms::TPopupMenu(f.fiche);
  f.grille->SetPopupMenu(menu);
  ContextePopupEssai popup;
  f.grille->OnContextPopup = forms::TContextPopupEvent(&popup, &ContextePopupEssai::Popup);

  // The menu key without a selection: no menu.
  f.grille->ViderSelection();
  essai_forms::Touche(Qt::Key_Menu);
  Pomper();
  EXPECT_TRUE(popup.points.empty());
  // With a selected row: at the bottom-right corner of the row's first cell.
  f.Selectionner({4});
  essai_forms::Touche(Qt::Key_Menu);
  Pomper();
  ASSERT_EQ(popup.points.size(), 1u);
  const forms::TRect r = f.grille->CellRect(0, 4, false);
  EXPECT_EQ(popup.points[0], (forms::TPoint{r.Right, r.Bottom}));

  // Right click on an unselected row without the right-click selection: no menu.
  f.grille->SetSelectionClicDroit(false);
  f.CliquerDroit(2, 6);
  EXPECT_EQ(popup.points.size(), 1u);
  // With it the row is selected first, and the menu opens where the pointer is.
  f.grille->SetSelectionClicDroit(true);
  f.CliquerDroit(2, 6);
  ASSERT_EQ(popup.points.size(), 2u);
  EXPECT_EQ(popup.points[1], f.Milieu(2, 6));
  EXPECT_EQ(f.Selection(), std::vector<uint32_t>{6});
}

TEST(ClicsControlesListe, LeMenuContextuelSOuvreVraiment) {
  FicheClics f;
  auto* menu = new forms::TPopupMenu(f.fiche);
  auto* item = new forms::TMenuItem(menu);
  item->SetCaption(u"Ouvrir la fiche");
  menu->Items()->Add(item);
  f.grille->SetPopupMenu(menu);
  std::vector<essai_forms::ElementMenuOuvert> vus;
  essai_forms::PendantLeProchainMenu([&] {
    vus = essai_forms::MenuOuvert();
    forms::EndMenu();
  });
  f.CliquerDroit(1, 3);
  Pomper();
  ASSERT_EQ(vus.size(), 1u);
  EXPECT_EQ(vus[0].texte, u"Ouvrir la fiche");
  EXPECT_EQ(f.Selection(), std::vector<uint32_t>{3});
  EXPECT_EQ(menu->PopupComponent(), f.grille);
}

TEST(ClicsControlesListe, LEntreeEtLaSortieDeLaSourisVontAuProprietaire) {
  FicheClics f;
  QWindow* w = forms::qt::WindowOf(f.grille);
  ASSERT_NE(w, nullptr);
  auto bouger = [&](forms::TPoint client) {
    const forms::TPoint ecran = f.grille->ClientToScreen(client);
    QTest::mouseMove(w, w->mapFromGlobal(QPoint(ecran.X, ecran.Y)));
    Pomper();
  };
  f.proprietaire.journal.clear();
  bouger(f.Milieu(1, 2));
  bouger(f.Milieu(2, 3));
  // Out of the grid, onto the form beside it.
  bouger({f.grille->Width() + 20, f.grille->Height() + 20});
  std::vector<std::string> vus;
  for (const std::string& e : f.proprietaire.journal)
    if (e == "entree" || e == "sortie") vus.push_back(e);
  EXPECT_EQ(vus, (std::vector<std::string>{"entree", "sortie"}));
}

TEST(ClicsControlesListe, UnControleDeCelluleSAllumeSousLePointeurEtSEteintEnSortant) {
  FicheClics f;
  CompteurClicsControle compteur;
  TDrawControl* zone = f.Zone(compteur, 2, 3);
  ASSERT_NE(zone, nullptr);
  const forms::TRect r = zone->GetBoundsRect();
  QWindow* w = forms::qt::WindowOf(f.grille);
  ASSERT_NE(w, nullptr);
  auto bouger = [&](forms::TPoint client) {
    const forms::TPoint ecran = f.grille->ClientToScreen(client);
    QTest::mouseMove(w, w->mapFromGlobal(QPoint(ecran.X, ecran.Y)));
    Pomper();
  };
  bouger(f.Milieu(1, 1));
  EXPECT_EQ(f.grille->DrawControlSurvole(), nullptr);
  const forms::TPoint dessus{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  bouger(dessus);
  EXPECT_EQ(f.grille->DrawControlSurvole(), zone);
  EXPECT_TRUE(zone->IsHot());
  EXPECT_EQ(f.grille->Cursor(), zone->GetCursorAt(dessus.X, dessus.Y));
  EXPECT_TRUE(f.grille->Overlay());
  // Off the control, in another cell: it goes out and the normal cursor is back.
  bouger(f.Milieu(1, 5));
  EXPECT_EQ(f.grille->DrawControlSurvole(), nullptr);
  EXPECT_FALSE(zone->IsHot());
  EXPECT_EQ(f.grille->Cursor(), forms::crDefault);
  // A disabled control does not light up.
  zone->SetEnabled(false);
  bouger(dessus);
  EXPECT_EQ(f.grille->DrawControlSurvole(), nullptr);
}

TEST(ClicsControlesListe, LaGrilleSeRepeintQuandElleGagneOuPerdLeFocus) {
  const essai_grille::GrilleInitialisee grilleInitialisee;
  essai_grille::TProprietaireEssai proprietaire(4);
  auto* fiche = new forms::TForm(nullptr);
  fiche->SetBounds(100, 100, 440, 300);
  auto* grille = new essai_grille::TGrilleComptee(fiche, &proprietaire);
  proprietaire.grille = grille;
  grille->SetParent(fiche);
  grille->SetBounds(0, 0, 300, 200);
  grille->InitialiserLignes(4, 0, 0);
  auto* autre = new forms::TEdit(fiche);
  autre->SetParent(fiche);
  autre->SetBounds(0, 220, 100, 24);
  fiche->Show();
  Pomper();
  autre->SetFocus();
  Pomper();
  int avant = grille->invalidations;
  grille->SetFocus();
  Pomper();
  EXPECT_GT(grille->invalidations, avant);
  avant = grille->invalidations;
  autre->SetFocus();
  Pomper();
  EXPECT_GT(grille->invalidations, avant);
  if (forms::Application()->MainForm() == fiche) forms::Application()->SetMainForm(nullptr);
  delete fiche;
}

// The hint of a data cell whose text fits alone but not beside the cell's glyph: the room the
// cell's pictures take counts, and the hint shows the whole text.
namespace {

// Every cell shows one text; article 2's cell has a glyph before it.
class TColonneElementsEssai : public TAbstractInfoColonne {
 public:
  TColonneElementsEssai() {
    TAbstractInfoColonneBase::CreateTitreLargeur(u"E", u"E", u"", 110, u"", false, nullptr);
  }
  bool GetInfosCell(uint32_t numero, TListOstraDrawState&, TypeInfosCell& infos) override {
    infos = TypeInfosCell::CreateStd(texte, forms::taLeftJustify, u"");
    if (numero == 2) {
      const TypeInfoChar glyphe = TypeInfoChar::CreateBasic(0xF013, 0, efsNormal, rNormal);
      infos.AddElementsToCell({TElementInfo::CreateArdelFont(glyphe, forms::taVerticalCenter)}, forms::taLeftJustify);
    }
    return true;
  }
  String texte;
};

}  // namespace

TEST(ClicsControlesListe, LesImagesDUneCelluleComptentDansLaPlaceDuTexte) {
  const essai_grille::GrilleInitialisee grilleInitialisee;
  essai_police::ChargerPoliceArdelFontEssai();
  auto* fiche = new forms::TForm(nullptr);
  fiche->SetBounds(100, 100, 500, 400);
  auto* liste = new essai_grille::TSkinListeArticlesEssai(fiche);
  liste->SetParent(fiche);
  liste->SetBounds(0, 0, 400, 300);
  liste->SetFixedCols(0);
  auto* colonne = new TColonneElementsEssai();
  liste->AjouterColonne(colonne);
  liste->SetRowCount(4);
  fiche->Show();
  essai_forms::Pomper();
  TNorvaneListe* g = liste->Liste();
  auto hint = [&](int row) {
    const forms::TRect r = g->CellRect(0, row, true);
    forms::THintInfo info;
    info.HintControl = g;
    info.CursorPos = {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    g->Perform(forms::CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
    return info.HintStr;
  };
  // A text a little narrower than the cell's room.
  g->AppliquerPolice();
  const int place = g->CellRect(0, 1, false).Width() - g->Echelle(4);
  String texte;
  while (g->GetCanvasCourant()->TextWidth(texte + u"m") < place - 4) texte += u"m";
  ASSERT_GT(g->GetCanvasCourant()->TextWidth(texte), place - 20);
  colonne->texte = texte;
  // Alone it fits: no hint; beside its glyph it does not: the whole text.
  EXPECT_TRUE(hint(1).empty());
  const String avecGlyphe = hint(2);
  EXPECT_NE(avecGlyphe.find(texte), String::npos) << ToUtf8(avecGlyphe);
  // The width counted: the glyph, a gap for each element (the cell's single element, empty here,
  // counts as one) and the text's margin.
  TypeInfosCell infos;
  ASSERT_TRUE(g->InfosCellule(TListCoord{0, 2}, infos));
  ASSERT_EQ(infos.LeftElementInfos().size(), 1u);
  const TypeArdelFontRatio ratio = infos.LeftElementInfos()[0].FInfoChar.FRatio;
  EXPECT_EQ(g->LargeurElementsCellule(infos), g->TailleGlyphe(ratio) + 2 * g->Echelle(3) + g->Echelle(4));
  ASSERT_TRUE(g->InfosCellule(TListCoord{0, 1}, infos));
  EXPECT_EQ(g->LargeurElementsCellule(infos), 0);
  if (forms::Application()->MainForm() == fiche) forms::Application()->SetMainForm(nullptr);
  delete fiche;
}
