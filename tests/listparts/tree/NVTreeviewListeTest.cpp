// The tree list on real offscreen windows: a three-level tree of nodes,
// expanded and collapsed by clicks on the triangles, selected by the list's
// operations, dragged with the mouse, created with the keypad's + key; the
// counts, the path title and the reading operations; screenshots at 96 and
// 144 PPI against the references of tests/fixtures/ecrans/.
#include <gtest/gtest.h>

#include <QImage>
#include <QtTest/QtTest>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "controls/edits/I_Saisies.h"
#include "controls/waiting/NVDragControlNorvane.h"
#include "drawing/colours/TypeJeuCouleur.h"
#include "drawing/html/NVHTMLDocument.h"
#include "grid/InitialisationGrid.h"
#include "grid/core/NorvaneListe.h"
#include "grid/panel/NVAscenseursListe.h"
#include "grid/painting/PeintreCellules.h"
#include "grid/panel/NVSkinListe.h"
#include "grid/panel/NVSkinListeBoutonImage.h"
#include "listparts/tree/NVTreeviewListe.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/graphics/Bitmap.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_forms::Pomper;

namespace {

// The owner's objects, found back by NoeudDeDonnee.
class TDonneeArbreEssai : public TObject {};

// A form with a tree list of three levels:
//   Documents / Factures / (Janvier, Février), Documents / Contrats,
//   Images / Vacances / Plage.
struct ArbreEssai {
  // The tree is created with this form as its owner, and the destructor deletes the form alone, so
  // the tree must not be deleted separately.
  forms::TForm* fiche = nullptr;
  TNVTreeviewListe* arbre = nullptr;
  // The first two objects are attached to the nodes Factures and Plage, and inconnue is attached
  // to none, which lets the lookup by object be tried with an answer of 0. Nodes hold the
  // addresses of these members, not copies.
  TDonneeArbreEssai donneeFactures, donneePlage, inconnue;
  // Numbers handed out by AjouterNoeud, by which the list names its nodes. 0 stands for no node,
  // and as a parent it means the top level.
  uint32_t documents = 0, factures = 0, janvier = 0, fevrier = 0, contrats = 0, images = 0, vacances = 0,
           plage = 0;

  // Builds the whole tree before the form is shown. The first argument of AjouterNoeud is the
  // parent's number, so a parent has to be added before its children, and siblings end up in the
  // order of the calls.
  ArbreEssai() {
    // The bars' buttons draw icon-font glyphs: with the font from the first tree shown on, every
    // screenshot sees them drawn, whatever ran before in the same process.
    essai_police::ChargerPoliceArdelFontEssai();
    // Paired with FinaliserGrid in the destructor; a test that makes its own tree without this
    // structure has to make both calls itself.
    InitialiserGrid();
    fiche = new forms::TForm(nullptr);
    fiche->SetBounds(100, 100, 360, 260);
    arbre = new TNVTreeviewListe(fiche);
    arbre->SetParent(fiche);
    arbre->SetBounds(8, 8, 320, 220);
    documents = arbre->AjouterNoeud(0, DefaultTreeNode(u"Documents", nullptr));
    factures = arbre->AjouterNoeud(documents, DefaultTreeNode(u"Factures", &donneeFactures));
    janvier = arbre->AjouterNoeud(factures, DefaultTreeNode(u"Janvier", nullptr));
    fevrier = arbre->AjouterNoeud(factures, DefaultTreeNode(u"Février", nullptr));
    contrats = arbre->AjouterNoeud(documents, DefaultTreeNode(u"Contrats", nullptr));
    images = arbre->AjouterNoeud(0, DefaultTreeNode(u"Images", nullptr));
    vacances = arbre->AjouterNoeud(images, DefaultTreeNode(u"Vacances", nullptr));
    plage = arbre->AjouterNoeud(vacances, DefaultTreeNode(u"Plage", &donneePlage));
    // One full refresh after the eight insertions brings the table of rows up to date. Lignes and
    // the row lookups read that table, and at this point it has two rows, since the parents start
    // collapsed.
    arbre->TableNoeuds()->Actualiser(TTableAffTreeList::kTout);
  }
  // Undoes the constructor in reverse: the form goes first, with the tree it owns, then the grid.
  // Tests that change the scale make this form the main one, so the application is told to forget
  // it before the deletion and keeps no pointer to a dead form.
  ~ArbreEssai() {
    if (forms::Application()->MainForm() == fiche) forms::Application()->SetMainForm(nullptr);
    delete fiche;
    FinaliserGrid();
  }
  // A copy would delete the same form twice, and its nodes would still point to the data objects
  // of the first structure.
  ArbreEssai(const ArbreEssai&) = delete;
  ArbreEssai& operator=(const ArbreEssai&) = delete;

  // Kept apart from the constructor so that a test can set options, nodes or fonts before the
  // first display. Events are pumped so that positions read afterwards come from a window already
  // shown.
  void Montrer() {
    fiche->Show();
    Pomper();
  }
  TNorvaneListe& Grille() { return *arbre->Liste(); }
  // The captions of the rows shown.
  std::vector<std::u16string> Lignes() {
    // Rows of the table count from 1 and exist only for nodes whose ancestors are all expanded, so
    // this list tells the state of expansion as well as the order.
    std::vector<std::u16string> r;
    for (int32_t l = 1; l <= arbre->TableNoeuds()->NombreLignes(); ++l)
      r.push_back(arbre->GetNoeud(arbre->NoeudDeLigne(l)).Caption);
    return r;
  }
  // The middle height of a node's row, in grid coordinates. LigneDeNoeud counts from 1 without the
  // fixed rows while the grid counts from 0 with them, hence the sum: with the tree collapsed,
  // Images is row 2 of the table and row 2 + 0 - 1 = 1 of the grid, or 2 when the path title adds
  // a fixed row. The node has to be on a shown row.
  int Milieu(uint32_t numero) {
    const forms::TRect r = Grille().CellRect(0, arbre->LigneDeNoeud(numero) + Grille().FixedRows() - 1, false);
    return (r.Top + r.Bottom) / 2;
  }
  // The x of a node's triangle.
  int XTriangle(uint32_t numero) {
    // The position is asked of the grid itself: the indentation of this node's level plus half of
    // the arrow's width. It therefore follows the depth of the node and the scale of the form,
    // where a fixed offset would miss the triangle of a deeper node.
    TypeInfoCumul cumul;
    TypeInfosCell infos;
    EXPECT_TRUE(Grille().LireInfosCumul(0, arbre->LigneDeNoeud(numero) + Grille().FixedRows() - 1, cumul, infos));
    return Grille().IndentationCumul(cumul, true) + Grille().TailleFlecheCumul(false) / 2;
  }
  // A point 10 pixels to the right of where the node's content starts, past the triangle. On a
  // node with a check box, the test of the counts goes back 6 pixels from here to hit the box.
  int XLibelle(uint32_t numero) {
    TypeInfoCumul cumul;
    TypeInfosCell infos;
    EXPECT_TRUE(Grille().LireInfosCumul(0, arbre->LigneDeNoeud(numero) + Grille().FixedRows() - 1, cumul, infos));
    return Grille().GetDecalageCumul(cumul) + 10;
  }
  std::vector<uint32_t> Selection() { return arbre->GetNoeudsSelectionnes(); }
};

// Collects what the list announces, so that a test can compare whole sequences and notice an event
// fired twice or not at all. Its methods are bound to the list's events as a pair of object and
// method.
struct JournalNoeuds {
  std::vector<uint32_t> changements;
  std::vector<std::pair<uint32_t, uint32_t>> depots;
  std::vector<TypeDropKind> genres;
  std::vector<String> indices;
  std::vector<bool> acceptes;
  void Changement(TTableAffTreeList*, uint32_t numero, const TypeTreeNode&) { changements.push_back(numero); }
  // Notes the drop and leaves destination, genre and the flag as they came, so the list carries
  // out the move it had decided on.
  void Depot(TObject*, TDragControlNorvane*, TDropTargetInfo, const TypeNodeInfo& origine, TypeNodeInfo& destination,
             TypeDropKind& genre, bool&) {
    depots.emplace_back(origine.Numero, destination.Numero);
    genres.push_back(genre);
  }
  // Called during the drag. Moves over no node are skipped, and the two vectors grow together, so
  // the last entry of each describes the last node flown over.
  void Glisse(TObject*, TDragControlNorvane* drag, int32_t, const TypeNodeInfo&, const TypeNodeInfo& destination) {
    if (destination.Numero == 0) return;
    indices.push_back(drag->Hint);
    acceptes.push_back(drag->AcceptDrag());
  }
};

// Presses on a point of the grid, moves there in steps and releases.
void GlisserDansLaGrille(TNorvaneListe& g, int x0, int y0, int x1, int y1) {
  // Plays a complete drag with simulated mouse events, which go to the Qt window holding the grid
  // and not to the grid itself. Events are pumped after each of them, so the list handles one
  // position before the next is sent.
  QWindow* fenetre = forms::qt::WindowOf(&g);
  // Goes through screen coordinates, because the grid does not start at the corner of its window:
  // grid to screen, then screen to window.
  auto point = [&](int x, int y) {
    const forms::TPoint e = g.ClientToScreen({x, y});
    return fenetre->mapFromGlobal(QPoint(e.X, e.Y));
  };
  QTest::mousePress(fenetre, Qt::LeftButton, Qt::NoModifier, point(x0, y0));
  Pomper();
  // Six intermediate points in whole numbers, multiplied before being divided so that the last one
  // falls exactly on the target. From y 90 to y 110 they are 93, 96, 100, 103, 106 and 110. A
  // single jump would not show the list the rows between the two.
  for (int i = 1; i <= 6; ++i) {
    QTest::mouseMove(fenetre, point(x0 + (x1 - x0) * i / 6, y0 + (y1 - y0) * i / 6));
    Pomper();
  }
  QTest::mouseRelease(fenetre, Qt::LeftButton, Qt::NoModifier, point(x1, y1));
  Pomper();
}

// With drag and drop on and Documents expanded, drags one node's caption onto another's.
void GlisserUnNoeud(ArbreEssai& e, JournalNoeuds& journal, uint32_t de, uint32_t vers) {
  // The second argument true expands the descendants as well, so all of Documents is open and
  // Contrats and Février have rows to aim at. The options and the expansion come before the
  // display, and the positions are read after it, when the rows are final.
  e.arbre->SetActiverDragDrop(true);
  e.arbre->DeployerNoeud(e.documents, true);
  e.Montrer();
  e.arbre->OnDropInfos = TTVDropInfosEvent(&journal, &JournalNoeuds::Depot);
  e.arbre->OnDragInfos = TTVDragInfosEvent(&journal, &JournalNoeuds::Glisse);
  GlisserDansLaGrille(e.Grille(), e.XLibelle(de), e.Milieu(de), e.XLibelle(vers), e.Milieu(vers));
}

}  // namespace

// Follows the rows through clicks on triangles: one level, two levels, then closed again from the
// top. Both the table's rows and the grid's own row count are compared where the count is read,
// since the grid has to be resized along with the table.
TEST(NVTreeviewListe, LeTriangleDUnNoeudLeDeploieEtLeReplie) {
  ArbreEssai e;
  e.Montrer();
  EXPECT_EQ(e.Lignes(), (std::vector<std::u16string>{u"Documents", u"Images"}));
  EXPECT_EQ(e.Grille().RowCount(), 2);

  essai_forms::Avancer(1000);
  essai_forms::Cliquer(&e.Grille(), e.XTriangle(e.documents), e.Milieu(e.documents));
  // Factures appears but stays collapsed, so Janvier and Février are still missing: a click on a
  // triangle opens a single level.
  EXPECT_EQ(e.Lignes(), (std::vector<std::u16string>{u"Documents", u"Factures", u"Contrats", u"Images"}));
  EXPECT_EQ(e.Grille().RowCount(), 4);

  // The second level's triangle, then the first one's again.
  essai_forms::Avancer(1000);
  essai_forms::Cliquer(&e.Grille(), e.XTriangle(e.factures), e.Milieu(e.factures));
  EXPECT_EQ(e.Lignes(), (std::vector<std::u16string>{u"Documents", u"Factures", u"Janvier", u"Février", u"Contrats",
                                                     u"Images"}));
  essai_forms::Avancer(1000);
  essai_forms::Cliquer(&e.Grille(), e.XTriangle(e.documents), e.Milieu(e.documents));
  // Closing Documents hides its grandchildren too, although Factures was left open: six rows
  // become two.
  EXPECT_EQ(e.Lignes(), (std::vector<std::u16string>{u"Documents", u"Images"}));
  EXPECT_EQ(e.Grille().RowCount(), 2);

  // A node without children has no triangle: a click there changes nothing.
  essai_forms::Avancer(1000);
  // Images has a child, Vacances, so a click on its triangle could open it. The buttons are locked
  // first, and the rows must then stay as they are.
  e.arbre->SetLockButtons(true);
  essai_forms::Cliquer(&e.Grille(), e.XTriangle(e.images), e.Milieu(e.images));
  EXPECT_EQ(e.Lignes(), (std::vector<std::u16string>{u"Documents", u"Images"}));
}

TEST(NVTreeviewListe, AfficherUnNiveauDeploieLesNoeudsDeLArbre) {
  ArbreEssai e;
  e.Montrer();
  // The grid's "show level 2" expands the top nodes through the tree's own expansion.
  e.Grille().AfficherNiveau(2);
  // Levels count from 1 at the top, so level 2 opens Documents and Images and leaves Factures and
  // Vacances closed.
  EXPECT_EQ(e.Lignes(),
            (std::vector<std::u16string>{u"Documents", u"Factures", u"Contrats", u"Images", u"Vacances"}));
  EXPECT_EQ(e.Grille().RowCount(), 5);
  // Both output arguments start with a value opposite to the expected one, true and a list holding
  // 7, so the checks below pass only if the call really writes them.
  bool imposee = true;
  std::vector<uint32_t> lignes{7};
  // 999 is the number of no node. It is passed over without spoiling the answer, which is true
  // because the other two change.
  const uint32_t numeros[] = {e.factures, e.vacances, 999};
  EXPECT_TRUE(e.arbre->TableNoeuds()->Interfaceur()->DeployerArticles(numeros, true, imposee, lignes));
  EXPECT_FALSE(imposee);
  EXPECT_TRUE(lignes.empty());
  // Five rows before, plus Janvier and Février under Factures and Plage under Vacances: 5 + 2 + 1
  // = 8, the whole tree.
  EXPECT_EQ(e.arbre->TableNoeuds()->NombreLignes(), 8);
  // Nothing left to change answers false.
  EXPECT_FALSE(e.arbre->TableNoeuds()->Interfaceur()->DeployerArticles(numeros, true, imposee, lignes));
}

// Thirty nodes are inserted between Documents and Images so that selecting Plage has to do three
// things at once: open its two closed ancestors, select it, and scroll the grid until its row is
// in view.
TEST(NVTreeviewListe, SelectionnerSeulDeploieLesParentsEtMontreLeNoeud) {
  ArbreEssai e;
  // Enough top nodes before the leaf for it to be out of view.
  for (int i = 0; i < 30; ++i)
    e.arbre->TableNoeuds()->InsererNoeud(e.images, pnAvant, DefaultTreeNode(Format(u"Dossier %d", {i}), nullptr));
  e.arbre->TableNoeuds()->Actualiser(TTableAffTreeList::kTout);
  e.Montrer();
  JournalNoeuds journal;
  // Bound before the first selection, so that the silence of SelectionnerSeul can be told from the
  // announcement made by SelectionnerNoeud.
  e.arbre->OnNodeChange = TProcNodeEvent(&journal, &JournalNoeuds::Changement);
  ASSERT_EQ(e.Grille().TopRow(), 0);

  e.arbre->SelectionnerSeul(e.plage);
  Pomper();
  EXPECT_TRUE(e.arbre->GetNoeud(e.images).EstDeploye);
  EXPECT_TRUE(e.arbre->GetNoeud(e.vacances).EstDeploye);
  // Only the ancestors of the chosen node are opened; the unrelated branch keeps its state.
  EXPECT_FALSE(e.arbre->GetNoeud(e.documents).EstDeploye);
  EXPECT_EQ(e.Selection(), (std::vector<uint32_t>{e.plage}));
  EXPECT_EQ(e.arbre->GetNoeudCourant(), e.plage);
  // Documents is row 1, the thirty added nodes are rows 2 to 31, Images 32, Vacances 33 and Plage
  // 34. Without a fixed row that gives 34 + 0 - 1 = 33 in the grid.
  const int32_t rangee = e.arbre->LigneDeNoeud(e.plage) + e.Grille().FixedRows() - 1;
  EXPECT_EQ(rangee, 33);
  TListDrawInfo info;
  // CalcDrawInfo supplies the last row that is entirely visible. The row must lie between the top
  // row and that one, so a row cut by the lower edge does not count as shown.
  e.Grille().CalcDrawInfo(info);
  EXPECT_GT(e.Grille().TopRow(), 0);
  EXPECT_GE(rangee, e.Grille().TopRow());
  EXPECT_LE(rangee, info.LastFullVisibleRow);
  // No node-change event: SelectionnerNoeud is the one that fires it.
  EXPECT_TRUE(journal.changements.empty());
  e.arbre->SelectionnerNoeud(e.documents);
  EXPECT_EQ(journal.changements, (std::vector<uint32_t>{e.documents}));
  EXPECT_EQ(e.Grille().TopRow(), 0);
  // Number 0 empties the selection, and this too is announced, with 0 as the node.
  e.arbre->SelectionnerNoeud(0);
  EXPECT_EQ(journal.changements, (std::vector<uint32_t>{e.documents, 0}));
  EXPECT_TRUE(e.Selection().empty());
}

// The nodes are passed in an order other than that of the rows, and all their parents are closed.
// This separates three things: the order of the selection read back, the node given by the single
// event, and the current node.
TEST(NVTreeviewListe, SelectionnerNoeudsDeclencheUneSeuleFoisLeChangement) {
  ArbreEssai e;
  // Multiple selection has to be switched on before several nodes are chosen.
  e.arbre->SetActiverMultiSelection(true);
  e.Montrer();
  JournalNoeuds journal;
  e.arbre->OnNodeChange = TProcNodeEvent(&journal, &JournalNoeuds::Changement);
  const uint32_t choisis[] = {e.plage, e.janvier, e.contrats};
  e.arbre->SelectionnerNoeuds(choisis);
  Pomper();
  // Three nodes under collapsed parents: the parents open and all three stay selected, in row order.
  EXPECT_EQ(e.Selection(), (std::vector<uint32_t>{e.janvier, e.contrats, e.plage}));
  // The event carries Janvier, the first of the selected rows, while the current node is Plage.
  // Code that handles the change must not take the number it receives for the current node.
  EXPECT_EQ(journal.changements, (std::vector<uint32_t>{e.janvier}));
  EXPECT_EQ(e.arbre->GetNoeudCourant(), e.plage);
  // A user's click on a row fires it once too.
  essai_forms::Avancer(1000);
  essai_forms::Cliquer(&e.Grille(), e.XLibelle(e.images), e.Milieu(e.images));
  EXPECT_EQ(journal.changements, (std::vector<uint32_t>{e.janvier, e.images}));
  // A plain click replaces the three selected nodes with one, even though multiple selection is
  // on.
  EXPECT_EQ(e.Selection(), (std::vector<uint32_t>{e.images}));
}

// Reads the tree without showing the form and with its nodes collapsed, so none of these answers
// depends on what is displayed.
TEST(NVTreeviewListe, LecturesDUnArbreATroisNiveaux) {
  ArbreEssai e;
  EXPECT_EQ(e.arbre->NiveauMax(), 3);
  EXPECT_EQ(e.arbre->NombreNoeuds(), 8);
  EXPECT_EQ(e.arbre->NoeudDeDonnee(&e.donneeFactures), e.factures);
  EXPECT_EQ(e.arbre->NoeudDeDonnee(&e.donneePlage), e.plage);
  EXPECT_EQ(e.arbre->NoeudDeDonnee(&e.inconnue), 0u);
  // Descendants come depth first, each node before its own children, and without the node asked
  // about. Factures is thus followed by Janvier and Février before Contrats.
  EXPECT_EQ(e.arbre->NoeudsDescendants(e.documents),
            (std::vector<uint32_t>{e.factures, e.janvier, e.fevrier, e.contrats}));
  EXPECT_EQ(e.arbre->NoeudsDescendants(e.images), (std::vector<uint32_t>{e.vacances, e.plage}));
  EXPECT_TRUE(e.arbre->NoeudsDescendants(e.plage).empty());
  EXPECT_TRUE(e.arbre->NoeudsDescendants(999).empty());
  EXPECT_EQ(e.arbre->GetNumerosNoeuds(), (std::vector<uint32_t>{e.documents, e.factures, e.janvier, e.fevrier,
                                                                e.contrats, e.images, e.vacances, e.plage}));
  EXPECT_EQ(e.arbre->PremierNoeudRacine(), e.documents);
  EXPECT_EQ(e.arbre->NoeudPere(e.janvier), e.factures);
  EXPECT_EQ(e.arbre->NoeudPere(e.documents), 0u);
  // Next and previous are searched among the children of the same parent. The next of Factures is
  // Contrats and not its child Janvier, and the first child has 0 before it and not its parent.
  EXPECT_EQ(e.arbre->NoeudSuivant(e.factures), e.contrats);
  EXPECT_EQ(e.arbre->NoeudPrecedent(e.factures), 0u);
  EXPECT_EQ(e.arbre->NoeudSuivant(999), 0u);
  // The node comes first and the supposed ancestor second; swapping them gives false, as the next
  // line shows. Any depth counts, Documents being two levels above Février.
  EXPECT_TRUE(e.arbre->EstAncetre(e.fevrier, e.documents));
  EXPECT_FALSE(e.arbre->EstAncetre(e.documents, e.fevrier));
  EXPECT_FALSE(e.arbre->EstAncetre(e.plage, e.documents));
  TypeTreeNode n;
  // Two ways to read a node that may be missing: TryGetNoeud answers false and leaves an empty
  // caption, while GetNoeud throws. The second suits only a number known to exist.
  EXPECT_FALSE(e.arbre->TryGetNoeud(999, n));
  EXPECT_TRUE(n.Caption.empty());
  EXPECT_ANY_THROW(e.arbre->GetNoeud(999));
  const TypeNodeInfo info = e.arbre->InfosNoeud(e.contrats);
  EXPECT_EQ(info.Numero, e.contrats);
  // The index counts from 0 among the children of one parent: Contrats is the second child of
  // Documents, hence 1, although its row would be different.
  EXPECT_EQ(info.Index, 1);
  EXPECT_EQ(info.Node.Caption, u"Contrats");
  // A node added under the deepest one deepens the tree.
  e.arbre->AjouterNoeud(e.plage, DefaultTreeNode(u"Sable", nullptr));
  EXPECT_EQ(e.arbre->NiveauMax(), 4);
}

TEST(NVTreeviewListe, GlisserUnNoeudSurUnAutreRapporteOrigineEtDestination) {
  ArbreEssai e;
  JournalNoeuds journal;
  // Contrats (row 5) dragged down onto Images (row 6): placed after it, at the top level.
  GlisserUnNoeud(e, journal, e.contrats, e.images);
  // Stops the test here if nothing was dropped, as the lines below read the first element of the
  // journal.
  ASSERT_EQ(journal.depots.size(), 1u);
  EXPECT_EQ(journal.depots[0], std::make_pair(e.contrats, e.images));
  // The drop kind explains the new place: at the bottom of Images means after it and beside it, so
  // Contrats leaves Documents and its parent becomes 0.
  EXPECT_EQ(journal.genres[0], dkBottom);
  EXPECT_EQ(e.arbre->NoeudPere(e.contrats), 0u);
  EXPECT_EQ(e.arbre->NoeudPrecedent(e.contrats), e.images);
  EXPECT_EQ(e.Selection(), (std::vector<uint32_t>{e.contrats}));
}

// A node moved under its own descendant would cut the branch from the tree. The refusal is checked
// at three points: the hint and the acceptance during the drag, the absence of a drop event at the
// release, and the tree left unchanged.
TEST(NVTreeviewListe, GlisserUnNoeudSurSonDescendantEstRefuse) {
  ArbreEssai e;
  JournalNoeuds journal;
  GlisserUnNoeud(e, journal, e.documents, e.fevrier);
  // Without this stop, reading the last element of an empty journal would be undefined. An empty
  // journal would mean that the drag never passed over a node.
  ASSERT_FALSE(journal.indices.empty());
  EXPECT_EQ(journal.indices.back(), u"Cette action n'est pas possible");
  EXPECT_FALSE(journal.acceptes.back());
  EXPECT_TRUE(journal.depots.empty());
  EXPECT_EQ(e.arbre->NoeudPere(e.documents), 0u);
  EXPECT_EQ(e.arbre->NoeudsDescendants(e.documents),
            (std::vector<uint32_t>{e.factures, e.janvier, e.fevrier, e.contrats}));
}

TEST(NVTreeviewListe, CompteDesCochesEtDesFils) {
  ArbreEssai e;
  // One case: the two options, the node, and the text expected in its count. The node is given as
  // a pointer to a member of ArbreEssai, resolved on the actual tree in the loop.
  struct Cas {
    bool coches, fils;
    uint32_t ArbreEssai::*noeud;
    std::u16string attendu;
  };
  // Three checkable descendants at two depths, one checked, whatever their expansion.
  for (uint32_t n : {e.factures, e.janvier, e.contrats}) {
    // Works on a copy of the node, which changes nothing in the tree until ModifierNoeud writes it
    // back.
    TypeTreeNode noeud = e.arbre->GetNoeud(n);
    noeud.CheckType = ncCheck;
    noeud.Checked = n == e.janvier;
    e.arbre->ModifierNoeud(n, noeud);
  }
  EXPECT_TRUE(e.arbre->GetNoeud(e.janvier).Checked);
  EXPECT_FALSE(e.arbre->GetNoeud(e.documents).EstDeploye);
  // The checks are counted over all descendants, without the node itself: Documents has one
  // checked out of Factures, Janvier and Contrats, and Factures counts only Janvier. The
  // children's count takes direct children alone, so Documents shows 2. With both options on, the
  // checks win. A parent without check boxes shows 0/0 and a leaf shows nothing.
  for (const Cas& cas : {Cas{true, false, &ArbreEssai::documents, u"(1/3)"},
                         Cas{true, true, &ArbreEssai::documents, u"(1/3)"},
                         Cas{false, true, &ArbreEssai::documents, u"(2)"},
                         Cas{true, false, &ArbreEssai::factures, u"(1/1)"},
                         Cas{true, true, &ArbreEssai::images, u"(0/0)"},
                         Cas{true, true, &ArbreEssai::plage, u""},
                         Cas{false, false, &ArbreEssai::documents, u""}}) {
    e.arbre->SetShowCheckCount(cas.coches);
    e.arbre->SetShowChildCount(cas.fils);
    EXPECT_EQ(e.arbre->ColonneArbre()->TexteCompteur(e.*cas.noeud), cas.attendu) << cas.coches << cas.fils;
  }
  // A click on a check box toggles it (the table's rule, as the user's action).
  e.arbre->DeployerNoeud(e.documents, true);
  e.Montrer();
  essai_forms::Avancer(1000);
  // XLibelle lies 10 pixels into the content, so 6 less lands 4 pixels in, on the box drawn before
  // the caption.
  essai_forms::Cliquer(&e.Grille(), e.XLibelle(e.contrats) - 6, e.Milieu(e.contrats));
  EXPECT_TRUE(e.arbre->GetNoeud(e.contrats).Checked);
  e.arbre->SetShowCheckCount(true);
  // Contrats joins Janvier among the checked descendants, so the count goes from 1 to 2 out of the
  // same 3.
  EXPECT_EQ(e.arbre->ColonneArbre()->TexteCompteur(e.documents), u"(2/3)");
}

// Builds one branch of four levels whose captions each try a rule of the path title: a long one,
// one with two lines, one with spaces around it, and a long last one.
TEST(NVTreeviewListe, CheminDuNoeudRaccourcitLesAncetresLongs) {
  ArbreEssai e;
  const uint32_t a = e.arbre->AjouterNoeud(0, DefaultTreeNode(u"Administration centrale", nullptr));
  // Only the first line of a caption enters the path, and the spaces around a caption, as in the
  // next node, are dropped.
  const uint32_t b = e.arbre->AjouterNoeud(a, DefaultTreeNode(u"Court\r\nseconde ligne", nullptr));
  const uint32_t c = e.arbre->AjouterNoeud(b, DefaultTreeNode(u"  Ressources humaines  ", nullptr));
  const uint32_t d = e.arbre->AjouterNoeud(c, DefaultTreeNode(u"Feuille au libellé très long", nullptr));
  // The path is shown in a fixed row at the top of the grid, which shifts the grid rows by one.
  // This is why the helpers above add FixedRows.
  e.arbre->SetShowNodePath(true);
  EXPECT_EQ(e.Grille().FixedRows(), 1);
  e.Montrer();
  // Measures one unit per character, so the result depends on no font. The full path is 80 units
  // wide and fits in 1000 but not in 40. Shortened, an ancestor keeps 9 characters and three dots,
  // 12 in all; the last node is left whole, so the text is still 62 wide and may exceed the width
  // asked for.
  auto mesure = [](const String& s) { return static_cast<int32_t>(s.size()); };
  EXPECT_TRUE(e.arbre->ColonneArbre()->TexteChemin(1000, mesure).empty());
  e.arbre->SelectionnerSeul(d);
  EXPECT_EQ(e.arbre->ColonneArbre()->TexteChemin(1000, mesure),
            u" \\Administration centrale\\Court\\Ressources humaines\\Feuille au libellé très long");
  // Too wide: only the ancestors' labels longer than 12 characters are shortened.
  EXPECT_EQ(e.arbre->ColonneArbre()->TexteChemin(40, mesure),
            u" \\Administr...\\Court\\Ressource...\\Feuille au libellé très long");
  // Removing the title takes its fixed row away again and must not lose the selection.
  e.arbre->SetShowNodePath(false);
  EXPECT_EQ(e.Grille().FixedRows(), 0);
  EXPECT_EQ(e.arbre->GetNoeudsSelectionnes().empty(), false);
}

TEST(NVTreeviewListe, PlusDuPaveNumeriqueCreeUnNoeudEnTeteEtOuvreSonEditeur) {
  ArbreEssai e;
  e.arbre->SetActiverCreation(true);
  e.arbre->SetActiverEdition(true);
  std::vector<int32_t> lignesEditees;
  std::u16string saisie = u"Nouveau dossier";
  // Replaces the real editor, so no window opens and no nested loop runs. True with a text
  // validates the caption, false cancels; the content of saisie, changed between the steps,
  // decides which.
  e.arbre->SaisieTexte = [&](TNVTreeviewListe& liste, const forms::TRect&, String& texte, int32_t longueur) {
    EXPECT_EQ(longueur, 255);
    // The row selected at the moment the editor is called. It proves that the new node already
    // exists and is selected before its caption is asked for.
    lignesEditees.push_back(static_cast<int32_t>(liste.Liste()->LigneSelectionnee(1)));
    if (saisie.empty()) return false;
    texte = saisie;
    return true;
  };
  e.Montrer();
  // Keys go to the control that has the focus, so the grid must have it before the first one is
  // sent.
  e.Grille().SetFocus();
  Pomper();
  ASSERT_TRUE(e.Selection().empty());
  essai_forms::Touche(Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_EQ(lignesEditees, (std::vector<int32_t>{1}));
  EXPECT_EQ(e.Lignes(), (std::vector<std::u16string>{u"Nouveau dossier", u"Documents", u"Images"}));
  EXPECT_EQ(e.Selection(), (std::vector<uint32_t>{e.arbre->NoeudDeLigne(1)}));
  // Under a selected node: its first child, on the next row; a cancelled editor leaves no node.
  e.arbre->SelectionnerNoeud(e.images);
  saisie.clear();
  essai_forms::Touche(Qt::Key_Plus, Qt::KeypadModifier);
  // The new node of the first step is row 1, Documents 2 and Images 3, so the first child of
  // Images takes row 4. Images is therefore opened before the editor is called.
  EXPECT_EQ(lignesEditees, (std::vector<int32_t>{1, 4}));
  // Eight nodes at the start and one validated. The cancelled one was in the tree while its editor
  // was open and has been removed since.
  EXPECT_EQ(e.arbre->NombreNoeuds(), 9);
  EXPECT_EQ(e.arbre->GetFils(e.images), (std::vector<uint32_t>{e.vacances}));
  // Without creation the key does nothing.
  e.arbre->SetActiverCreation(false);
  saisie = u"Jamais";
  essai_forms::Touche(Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_EQ(e.arbre->NombreNoeuds(), 9);
}

// An empty caption is not a cancellation: Return keeps the node without a caption, Escape removes
// it. Each answer is tried with P selected and with nothing selected, which decides where the node
// is created.
TEST(NVTreeviewListe, UnNoeudCreeSansLibelleResteQuandSonEditeurAEteValide) {
  // Nodes A, P, B; the real caption editor, closed at once by Return (no caption) or by Escape.
  struct Cas {
    const char* nom;
    bool sousP;    // P selected, else nothing
    bool valide;   // Return, else Escape
    std::vector<std::u16string> lignes;
    int32_t ligneSelectionnee;  // 0: none
  };
  // With P selected the node becomes its child, on row 3; otherwise it goes to the head, on row 1.
  // After Escape the selection returns to what it was: P on row 2, or nothing.
  const Cas cas[] = {
      {"sous P, Entrée", true, true, {u"A", u"P", u"", u"B"}, 3},
      {"sous P, Échap", true, false, {u"A", u"P", u"B"}, 2},
      {"en tête, Entrée", false, true, {u"", u"A", u"P", u"B"}, 1},
      {"en tête, Échap", false, false, {u"A", u"P", u"B"}, 0},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    // Each case starts from a new grid, form and tree, released at the end of the turn, so that no
    // selection or expansion passes from one case to the next.
    InitialiserGrid();
    auto* fiche = new forms::TForm(nullptr);
    fiche->SetBounds(100, 100, 360, 260);
    auto* arbre = new TNVTreeviewListe(fiche);
    arbre->SetParent(fiche);
    arbre->SetBounds(8, 8, 320, 220);
    arbre->AjouterNoeud(0, DefaultTreeNode(u"A", nullptr));
    const uint32_t p = arbre->AjouterNoeud(0, DefaultTreeNode(u"P", nullptr));
    arbre->AjouterNoeud(0, DefaultTreeNode(u"B", nullptr));
    arbre->TableNoeuds()->Actualiser(TTableAffTreeList::kTout);
    arbre->SetActiverCreation(true);
    arbre->SetActiverEdition(true);
    fiche->Show();
    Pomper();
    if (c.sousP) arbre->SelectionnerSeul(p);
    bool ouvert = false;
    // Set before CreerNoeud because the editor runs its own event loop and the call returns only
    // once it is closed. The timer fires inside that loop, notes that the editor is there, and
    // sends the key that ends it. Started after the call, it would come too late.
    QTimer::singleShot(300, [&] {
      ouvert = TSingletonGestionSaisies::ControleDynamiqueSaisie() != nullptr;
      essai_forms::Touche(c.valide ? Qt::Key_Return : Qt::Key_Escape);
    });
    arbre->CreerNoeud();
    Pomper();
    EXPECT_TRUE(ouvert);
    std::vector<std::u16string> lignes;
    for (int32_t l = 1; l <= arbre->TableNoeuds()->NombreLignes(); ++l)
      lignes.push_back(arbre->GetNoeud(arbre->NoeudDeLigne(l)).Caption);
    EXPECT_EQ(lignes, c.lignes);
    // Counting the nodes as well as the rows would reveal a cancelled node that is no longer
    // displayed but remains in the tree.
    EXPECT_EQ(arbre->NombreNoeuds(), static_cast<int32_t>(c.lignes.size()));
    const std::vector<uint32_t> selection = arbre->GetNoeudsSelectionnes();
    if (c.ligneSelectionnee == 0)
      EXPECT_TRUE(selection.empty());
    else
      EXPECT_EQ(selection, (std::vector<uint32_t>{arbre->NoeudDeLigne(c.ligneSelectionnee)}));
    // The parent has to be left open, or the validated node would have no row.
    if (c.sousP && c.valide) {
      EXPECT_TRUE(arbre->GetNoeud(p).EstDeploye);
      EXPECT_EQ(arbre->GetFils(p).size(), 1u);
    }
    delete fiche;
    FinaliserGrid();
  }
}

// The first click on a node selects it, and a further click on the node already current edits it.
// The replacement editor counts its calls, which makes the difference between the two visible.
TEST(NVTreeviewListe, UnSecondClicSurLeNoeudCourantOuvreLEditeur) {
  ArbreEssai e;
  e.arbre->SetActiverEdition(true);
  int ouvertures = 0;
  e.arbre->SaisieTexte = [&](TNVTreeviewListe&, const forms::TRect&, String& texte, int32_t) {
    ++ouvertures;
    texte = u"Photos";
    return true;
  };
  std::vector<uint32_t> editees;
  // A class declared inside a function cannot use that function's local variables, so it receives
  // the address of the vector.
  struct Journal {
    std::vector<uint32_t>* editees;
    void Edite(TTableAffTreeList*, uint32_t n, const TypeTreeNode&) { editees->push_back(n); }
  } journal{&editees};
  e.arbre->OnNodeEdited = TProcNodeEvent(&journal, &Journal::Edite);
  e.Montrer();
  essai_forms::Avancer(1000);
  essai_forms::Cliquer(&e.Grille(), e.XLibelle(e.images), e.Milieu(e.images));
  EXPECT_EQ(ouvertures, 0);
  essai_forms::Avancer(1000);
  essai_forms::Cliquer(&e.Grille(), e.XLibelle(e.images), e.Milieu(e.images));
  EXPECT_EQ(ouvertures, 1);
  EXPECT_EQ(e.arbre->GetNoeud(e.images).Caption, u"Photos");
  EXPECT_EQ(editees, (std::vector<uint32_t>{e.images}));
  // A disabled node opens no editor.
  TypeTreeNode n = e.arbre->GetNoeud(e.documents);
  // Refusal is checked through EditerNoeudSelectionne, which answers false for a selected but
  // disabled node, and through the counter, which must stay at 1.
  n.Enabled = false;
  e.arbre->ModifierNoeud(e.documents, n);
  e.arbre->SelectionnerSeul(e.documents);
  EXPECT_FALSE(e.arbre->EditerNoeudSelectionne());
  EXPECT_EQ(ouvertures, 1);
}

// Same two clicks as with the replacement editor, here with the real one. The timer is set before
// them, as the second click stays in the editor's loop until Return is sent.
TEST(NVTreeviewListe, LeLibelleSEditeAvecLEditeurDeTexteDesListes) {
  ArbreEssai e;
  e.arbre->SetActiverEdition(true);
  e.Montrer();
  bool ouvert = false;
  // Typed while the editor's own loop runs.
  QTimer::singleShot(300, [&] {
    ouvert = TSingletonGestionSaisies::ControleDynamiqueSaisie() != nullptr;
    // Selects the existing caption first, so that the typed text replaces Images and is not added
    // to it.
    essai_forms::Touche(Qt::Key_A, Qt::ControlModifier);
    essai_forms::Taper(u"Photos");
    essai_forms::Touche(Qt::Key_Return);
  });
  essai_forms::Avancer(1000);
  essai_forms::Cliquer(&e.Grille(), e.XLibelle(e.images), e.Milieu(e.images));
  essai_forms::Avancer(1000);
  essai_forms::Cliquer(&e.Grille(), e.XLibelle(e.images), e.Milieu(e.images));
  essai_forms::Pomper();
  EXPECT_TRUE(ouvert);
  EXPECT_EQ(e.arbre->GetNoeud(e.images).Caption, u"Photos");
  // No input control may stay registered after the validation, or a later test would believe an
  // editor open.
  EXPECT_EQ(TSingletonGestionSaisies::ControleDynamiqueSaisie(), nullptr);
}

// A node read with GetNoeud carries a pointer to its HTML document, not a copy of the document.
// Writing the node back can thus hand over the pointer it already has, and ModifierNoeud has to
// tell that case from a real replacement.
TEST(NVTreeviewListe, ModifierNoeudGardeLeMemeDocumentEtLibereLAncien) {
  ArbreEssai e;
  const uint32_t n = e.arbre->AjouterNoeud(0, DefaultHtmlTreeNode(u"<b>Gras</b>", nullptr));
  TypeTreeNode noeud = e.arbre->GetNoeud(n);
  // Kept to compare addresses, then to read the document after the node has been written back.
  THtmlDocument* document = noeud.HtmlDocument;
  ASSERT_NE(document, nullptr);
  // The same document written back stays alive and in use.
  noeud.Caption = u"Sans effet";
  e.arbre->ModifierNoeud(n, noeud);
  EXPECT_EQ(e.arbre->GetNoeud(n).HtmlDocument, document);
  // Reading through the old pointer shows that the document is still usable. A ModifierNoeud that
  // freed the old one without comparing would break here.
  EXPECT_EQ(document->ToPlainText(u" "), u"Gras");
  // Another one replaces it.
  noeud.HtmlDocument = new THtmlDocument();
  noeud.HtmlDocument->SetHTMLString(u"<i>Italique</i>");
  e.arbre->ModifierNoeud(n, noeud);
  EXPECT_EQ(e.arbre->GetNoeud(n).HtmlDocument, noeud.HtmlDocument);
  // A missing node changes nothing.
  e.arbre->ModifierNoeud(999, noeud);
  // Neither an unknown number nor 0 creates a node: the eight of the tree and the HTML one make 9.
  e.arbre->ModifierNoeud(0, noeud);
  EXPECT_EQ(e.arbre->NombreNoeuds(), 9);
}

TEST(NVTreeviewListe, LesFlechesDeplacentLeNoeudParmiSesFreresEtLesEvenementsDeLaTable) {
  ArbreEssai e;
  e.arbre->DeployerNoeud(e.documents, false);
  e.Montrer();
  // Answers or records three events of the table. The collapse handler obeys refuserRepli, so one
  // binding serves for both a refused and an accepted collapse.
  struct Journal {
    std::vector<std::pair<uint32_t, uint32_t>> echanges;
    bool refuserRepli = false;
    std::vector<uint32_t> supprimes;
    void Echange(TObject*, const TypeNodeInfo& a, const TypeNodeInfo& b, bool&) { echanges.emplace_back(a.Numero, b.Numero); }
    void Repli(TTableAffTreeList*, uint32_t, const TypeTreeNode&, bool& accepte) { accepte = !refuserRepli; }
    // The span only looks at numbers held elsewhere, so they are copied to be compared after the
    // call.
    void Suppression(TTableAffTreeList*, std::span<const uint32_t> numeros, bool&) {
      supprimes.assign(numeros.begin(), numeros.end());
    }
  } journal;
  e.arbre->OnNodeUpDown = TTVUpDownEvent(&journal, &Journal::Echange);
  e.arbre->OnNodeCollapsing = TProcAcceptNodeEvent(&journal, &Journal::Repli);
  e.arbre->OnNodeDeleting = TProcDeletingEvent(&journal, &Journal::Suppression);
  e.arbre->SelectionnerSeul(e.factures);
  // Set to the opposite of the expected answers, so that a call which wrote nothing would fail the
  // checks. Factures is the first of two children and can only go down.
  bool bas = false, haut = true;
  EXPECT_TRUE(e.arbre->DemanderEtatBoutonsFleches(bas, haut));
  EXPECT_TRUE(bas);
  EXPECT_FALSE(haut);
  e.arbre->BoutonFlecheClick(1);
  // The value 1 moves the node down. The event names the moved node first and then the neighbour
  // it changes places with.
  EXPECT_EQ(journal.echanges, (std::vector<std::pair<uint32_t, uint32_t>>{{e.factures, e.contrats}}));
  EXPECT_EQ(e.arbre->GetFils(e.documents), (std::vector<uint32_t>{e.contrats, e.factures}));
  EXPECT_EQ(e.Lignes(), (std::vector<std::u16string>{u"Documents", u"Contrats", u"Factures", u"Images"}));
  // The selection follows the node to its new row and does not stay on the old one.
  EXPECT_EQ(e.Selection(), (std::vector<uint32_t>{e.factures}));
  EXPECT_TRUE(e.arbre->DemanderEtatBoutonsFleches(bas, haut));
  EXPECT_FALSE(bas);
  EXPECT_TRUE(haut);
  // The last one cannot go further down: nothing asked, nothing moved.
  e.arbre->BoutonFlecheClick(1);
  EXPECT_EQ(journal.echanges.size(), 1u);
  EXPECT_EQ(e.arbre->GetFils(e.documents), (std::vector<uint32_t>{e.contrats, e.factures}));

  // A refused collapse keeps the rows; a click on the triangle then changes nothing.
  journal.refuserRepli = true;
  essai_forms::Avancer(1000);
  essai_forms::Cliquer(&e.Grille(), e.XTriangle(e.documents), e.Milieu(e.documents));
  EXPECT_EQ(e.Lignes().size(), 4u);
  journal.refuserRepli = false;
  essai_forms::Avancer(1000);
  essai_forms::Cliquer(&e.Grille(), e.XTriangle(e.documents), e.Milieu(e.documents));
  EXPECT_EQ(e.Lignes().size(), 2u);

  // Deleting asks for every node, descendants included.
  const uint32_t aSupprimer[] = {e.factures};
  e.arbre->SupprimerNoeuds(aSupprimer);
  std::vector<uint32_t> attendus{e.factures, e.janvier, e.fevrier};
  // The event is expected to list the numbers in ascending order, whatever node was asked for, so
  // the expected list is sorted the same way.
  std::sort(attendus.begin(), attendus.end());
  EXPECT_EQ(journal.supprimes, attendus);
  // Factures takes its two children with it: 8 - 3 = 5.
  EXPECT_EQ(e.arbre->NombreNoeuds(), 5);
}

// Compares the tree with reference pictures at two densities. Expansion, check boxes, children's
// counts and a selected row are all set, so one picture covers them together.
TEST(NVTreeviewListe, CapturesDUnArbreATroisNiveaux) {
  essai_police::ChargerPoliceArdelFontEssai();
  ArbreEssai e;
  e.arbre->SetShowChildCount(true);
  TypeTreeNode n = e.arbre->GetNoeud(e.janvier);
  n.CheckType = ncCheck;
  n.Checked = true;
  e.arbre->ModifierNoeud(e.janvier, n);
  n = e.arbre->GetNoeud(e.fevrier);
  n.CheckType = ncCheck;
  e.arbre->ModifierNoeud(e.fevrier, n);
  // Groups the two expansions in one update. BeginUpdate has to answer true, and the matching
  // EndUpdate must follow before the tree is shown.
  ASSERT_TRUE(e.arbre->BeginUpdate());
  e.arbre->DeployerNoeud(e.documents, true);
  e.arbre->DeployerNoeud(e.images, true);
  e.arbre->EndUpdate();
  e.Montrer();
  e.arbre->SelectionnerSeul(e.contrats);
  Pomper();
  essai_forms::Avancer(1000);
  Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(e.arbre), "arbre-liste-96"));

  // The form that changes scale is made the main form, so that the application's main form and the
  // tree have the same density. The destructor of ArbreEssai undoes this.
  forms::Application()->SetMainForm(e.fiche);
  e.fiche->ScaleForPPI(144);
  Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(e.arbre), "arbre-liste-144"));
}

namespace {

// The expansion events, in order: +n expanded, -n collapsed.
struct JournalDeploiements {
  // Signed and wider than a node number, so that one sequence can hold both kinds of event in the
  // order they arrive.
  std::vector<int64_t> evenements;
  void Deploye(TTableAffTreeList*, uint32_t n, const TypeTreeNode&) { evenements.push_back(n); }
  // The conversion comes before the minus sign: negating the unsigned 3 would give 4294967293 and
  // not -3.
  void Replie(TTableAffTreeList*, uint32_t n, const TypeTreeNode&) { evenements.push_back(-static_cast<int64_t>(n)); }
};

// What the drag feedback answered at each move over a node.
struct JournalSurvol {
  // Each answer pairs the action offered with the place of the drop line. The same pair can come
  // several times in a row, once for each move.
  std::vector<std::pair<TDragAction, TDropLinePosition>> reponses;
  std::vector<TypeDropKind> genres;
  void Glisse(TObject*, TDragControlNorvane* drag, int32_t, const TypeNodeInfo&, const TypeNodeInfo& destination) {
    // The action and the line are read from the drag control when the event arrives, so they are
    // what the list has chosen for this position.
    if (destination.Numero != 0) reponses.emplace_back(drag->LookDragAction(), drag->OverlayLine);
  }
  void Depot(TObject*, TDragControlNorvane*, TDropTargetInfo, const TypeNodeInfo&, TypeNodeInfo&, TypeDropKind& genre,
             bool&) {
    genres.push_back(genre);
  }
};

// Presses on a point, then moves through the points given and releases on the last one.
void GlisserParLesPoints(TNorvaneListe& g, int x0, int y0, const std::vector<std::pair<int, int>>& points) {
  // Unlike the drag in even steps, this one visits exact points, which lets a test choose the part
  // of a row under the pointer. At least one point is needed, since the release takes place on the
  // last.
  QWindow* fenetre = forms::qt::WindowOf(&g);
  auto point = [&](int x, int y) {
    const forms::TPoint e = g.ClientToScreen({x, y});
    return fenetre->mapFromGlobal(QPoint(e.X, e.Y));
  };
  QTest::mousePress(fenetre, Qt::LeftButton, Qt::NoModifier, point(x0, y0));
  Pomper();
  // Leaves the origin row in steps, so that the drag starts.
  for (int i = 1; i <= 3; ++i) {
    // Goes up by 4, 8 and 12 pixels from the point pressed.
    QTest::mouseMove(fenetre, point(x0, y0 - 4 * i));
    Pomper();
  }
  for (const auto& [x, y] : points) {
    QTest::mouseMove(fenetre, point(x, y));
    Pomper();
  }
  QTest::mouseRelease(fenetre, Qt::LeftButton, Qt::NoModifier, point(points.back().first, points.back().second));
  Pomper();
}

// Documents expanded; Factures takes drops inside and moves: Images (row 4) dragged up onto it.
void PreparerSurvolFactures(ArbreEssai& e, JournalSurvol& journal) {
  // Images is dragged from below, so its pointer meets Contrats before Factures. Events are bound
  // after the display, when the tree is ready.
  e.arbre->SetActiverDragDrop(true);
  e.arbre->DeployerNoeud(e.documents, false);
  TypeTreeNode n = e.arbre->GetNoeud(e.factures);
  // Both actions are allowed on this node, so the height of the pointer within the row has to
  // decide between dropping inside and moving beside.
  n.ActionDrop = TypeActionDrop{adDropIn, adMovePos};
  e.arbre->ModifierNoeud(e.factures, n);
  e.Montrer();
  e.arbre->OnDragInfos = TTVDragInfosEvent(&journal, &JournalSurvol::Glisse);
  e.arbre->OnDropInfos = TTVDropInfosEvent(&journal, &JournalSurvol::Depot);
}

}  // namespace

TEST(NVTreeviewListe, LeTriangleAnnonceUneFoisChaqueDeploiementEtRepliement) {
  ArbreEssai e;
  JournalDeploiements journal;
  e.arbre->OnNodeExpanded = TProcNodeEvent(&journal, &JournalDeploiements::Deploye);
  e.arbre->OnNodeCollapsed = TProcNodeEvent(&journal, &JournalDeploiements::Replie);
  e.Montrer();
  // Converted to signed 64 bits so that the expected sequence can contain their negatives.
  const int64_t documents = e.documents, factures = e.factures;
  essai_forms::Avancer(1000);
  essai_forms::Cliquer(&e.Grille(), e.XTriangle(e.documents), e.Milieu(e.documents));
  EXPECT_EQ(journal.evenements, (std::vector<int64_t>{documents}));
  essai_forms::Avancer(1000);
  essai_forms::Cliquer(&e.Grille(), e.XTriangle(e.factures), e.Milieu(e.factures));
  essai_forms::Avancer(1000);
  essai_forms::Cliquer(&e.Grille(), e.XTriangle(e.factures), e.Milieu(e.factures));
  essai_forms::Avancer(1000);
  essai_forms::Cliquer(&e.Grille(), e.XTriangle(e.documents), e.Milieu(e.documents));
  EXPECT_EQ(journal.evenements, (std::vector<int64_t>{documents, factures, -factures, -documents}));
  // A refused expansion changes no row and announces nothing; the list's own operations neither.
  struct Refus {
    void Refuser(TTableAffTreeList*, uint32_t, const TypeTreeNode&, bool& accepte) { accepte = false; }
  } refus;
  // This handler is asked before the expansion and can refuse it, whereas OnNodeExpanded comes
  // after. It is removed before Images is opened by code, so that the refusal does not interfere.
  e.arbre->OnNodeExpanding = TProcAcceptNodeEvent(&refus, &Refus::Refuser);
  essai_forms::Avancer(1000);
  essai_forms::Cliquer(&e.Grille(), e.XTriangle(e.documents), e.Milieu(e.documents));
  e.arbre->OnNodeExpanding = {};
  e.arbre->DeployerNoeud(e.images, false);
  // Still the four events of the clicks: neither the refused expansion nor DeployerNoeud adds one.
  EXPECT_EQ(journal.evenements.size(), 4u);
  EXPECT_EQ(e.Lignes(), (std::vector<std::u16string>{u"Documents", u"Images", u"Vacances"}));
}

// Two drags over the same row, each on its own tree because the first drop changes the order of
// the nodes. The first goes back and forth between two zones; the second is released in the
// middle.
TEST(NVTreeviewListe, LaMoitieDeLaLigneSousLePointeurChoisitEntreDevantEtDedans) {
  {
    ArbreEssai e;
    JournalSurvol journal;
    PreparerSurvolFactures(e, journal);
    ASSERT_EQ(e.Lignes(), (std::vector<std::u16string>{u"Documents", u"Factures", u"Contrats", u"Images"}));
    const forms::TRect r = e.Grille().CellRect(0, e.arbre->LigneDeNoeud(e.factures) - 1, false);
    // A fifth of the height falls in the upper zone. For a row of 20 pixels starting at 20, haut
    // is 24 and milieu is 30.
    const int x = e.XLibelle(e.factures), haut = r.Top + r.Height() / 5, milieu = (r.Top + r.Bottom) / 2;
    // Upper part, middle, upper part again, without leaving the row: each move answers again.
    GlisserParLesPoints(e.Grille(), e.XLibelle(e.images), e.Milieu(e.images),
                        {{x, haut}, {x, milieu}, {x + 4, milieu}, {x, haut + 1}});
    using R = std::pair<TDragAction, TDropLinePosition>;
    const std::vector<R> attendus{R{dlaChangerPosition, dlpTop}, R{dlaInsererDedans, dlpInside},
                                  R{dlaChangerPosition, dlpTop}};
    // Successive equal answers are merged, so the two moves in the middle of the row, 4 pixels
    // apart, count once. Only the last three changes are compared, which leaves out the rows
    // crossed on the way.
    std::vector<R> vus;
    for (const R& rep : journal.reponses)
      if (vus.empty() || vus.back() != rep) vus.push_back(rep);
    // The rows met on the way (Contrats) answer a plain reposition at the top before Factures is reached.
    ASSERT_GE(vus.size(), 3u);
    EXPECT_EQ(std::vector<R>(vus.end() - 3, vus.end()), attendus);
    // Released over the upper part: Images goes before Factures, under Documents.
    EXPECT_EQ(journal.genres, (std::vector<TypeDropKind>{dkUp}));
    EXPECT_EQ(e.arbre->GetFils(e.documents), (std::vector<uint32_t>{e.images, e.factures, e.contrats}));
  }
  {
    ArbreEssai e;
    JournalSurvol journal;
    PreparerSurvolFactures(e, journal);
    const forms::TRect r = e.Grille().CellRect(0, e.arbre->LigneDeNoeud(e.factures) - 1, false);
    const int x = e.XLibelle(e.factures);
    // From the upper part to the middle, released there: inside Factures.
    GlisserParLesPoints(e.Grille(), e.XLibelle(e.images), e.Milieu(e.images),
                        {{x, r.Top + 2}, {x, (r.Top + r.Bottom) / 2}});
    ASSERT_FALSE(journal.reponses.empty());
    EXPECT_EQ(journal.reponses.back(), std::make_pair(dlaInsererDedans, dlpInside));
    EXPECT_EQ(journal.genres, (std::vector<TypeDropKind>{dkInside}));
    EXPECT_EQ(e.arbre->NoeudPere(e.images), e.factures);
    // Dropped inside, the node becomes the last child, after Janvier and Février.
    EXPECT_EQ(e.arbre->GetFils(e.factures), (std::vector<uint32_t>{e.janvier, e.fevrier, e.images}));
  }
}

// Deletes with the Delete key, which needs the option switched on and the focus in the grid. What
// follows depends on the row left vacant: its next occupant is selected, or nothing if there is
// none.
TEST(NVTreeviewListe, LaSuppressionParLaListeSelectionneLeVoisin) {
  ArbreEssai e;
  e.arbre->SetActiverSuppression(true);
  e.arbre->DeployerNoeud(e.documents, true);
  e.Montrer();
  JournalNoeuds journal;
  e.arbre->OnNodeChange = TProcNodeEvent(&journal, &JournalNoeuds::Changement);
  essai_forms::Avancer(1000);
  essai_forms::Cliquer(&e.Grille(), e.XLibelle(e.factures), e.Milieu(e.factures));
  ASSERT_EQ(e.Selection(), (std::vector<uint32_t>{e.factures}));
  // The click has itself announced Factures; clearing leaves only what the deletion announces.
  journal.changements.clear();
  e.Grille().SetFocus();
  Pomper();
  essai_forms::Touche(Qt::Key_Delete);
  // Factures goes with its children; Contrats, now on its row, is selected and announced once.
  EXPECT_EQ(e.Lignes(), (std::vector<std::u16string>{u"Documents", u"Contrats", u"Images"}));
  EXPECT_EQ(e.arbre->NombreNoeuds(), 5);
  EXPECT_EQ(e.Selection(), (std::vector<uint32_t>{e.contrats}));
  EXPECT_EQ(journal.changements, (std::vector<uint32_t>{e.contrats}));
  // The last row deleted leaves nothing at its row: nothing selected, announced as 0.
  e.arbre->SelectionnerNoeud(e.plage);
  // Documents, Contrats, Images, Vacances, Plage: the node is on the fifth and last row, which the
  // second deletion needs to find nothing after it.
  ASSERT_EQ(e.arbre->LigneDeNoeud(e.plage), 5);
  journal.changements.clear();
  essai_forms::Touche(Qt::Key_Delete);
  EXPECT_EQ(e.arbre->NombreNoeuds(), 4);
  EXPECT_TRUE(e.Selection().empty());
  EXPECT_EQ(journal.changements, (std::vector<uint32_t>{0}));
}

// The state of each button depends on something different: the bin and the pencil on the
// selection, expansion and export on the presence of nodes. MettreAJourEtatBoutons is called
// before each reading to apply the current situation.
TEST(NVTreeviewListe, BoutonsBullesTailleEtHauteursDeLignes) {
  ArbreEssai e;
  e.arbre->SetActiverSuppression(true);
  e.arbre->SetActiverEdition(true);
  e.arbre->SetAvecBouton(bExport, true);
  e.Montrer();
  TNVAscenseurVListe& barre = *e.arbre->AscenseurV();
  // False for a button that does not exist as well as for a disabled one; the checks for true
  // therefore prove both presence and state.
  auto etat = [&](TypeBoutonInterne b) { return barre.BoutonInterne(b) && barre.BoutonInterne(b)->Enabled(); };
  e.arbre->MettreAJourEtatBoutons();
  EXPECT_FALSE(etat(bPoubelle));
  EXPECT_FALSE(etat(bCrayon));
  EXPECT_TRUE(etat(bDeploiement));
  EXPECT_TRUE(etat(bExport));
  e.arbre->SelectionnerNoeud(e.images);
  e.arbre->MettreAJourEtatBoutons();
  EXPECT_TRUE(etat(bPoubelle));
  EXPECT_TRUE(etat(bCrayon));
  // The owner's question decides the bin for the first selected row.
  std::vector<int32_t> demandes;
  struct Requete {
    std::vector<int32_t>* demandes;
    // Refuses every deletion and notes the row it was asked about, so the bin must go off although
    // a node is selected.
    bool Repondre(TObject*, const TListCoord& cellule) {
      demandes->push_back(cellule.Y);
      return false;
    }
  } requete{&demandes};
  e.arbre->SurRequeteSuppression = TRequeteEvent(&requete, &Requete::Repondre);
  e.arbre->MettreAJourEtatBoutons();
  EXPECT_FALSE(etat(bPoubelle));
  ASSERT_FALSE(demandes.empty());
  // The question uses the grid's numbering from 0: Images is row 2 of the table, so Y is 1.
  EXPECT_EQ(demandes.back(), e.arbre->LigneDeNoeud(e.images) - 1);
  e.arbre->Vider();
  e.arbre->MettreAJourEtatBoutons();
  EXPECT_FALSE(etat(bDeploiement));
  EXPECT_FALSE(etat(bExport));
}

TEST(NVTreeviewListe, BullesDesNoeudsEtLargeurDeLaColonne) {
  ArbreEssai e;
  e.Montrer();
  struct Bulles {
    std::vector<uint32_t> demandes;
    // Adds to the text received, which already holds the node's caption, so the final hint reads
    // Images (dossier).
    void Texte(TTableAffTreeList*, uint32_t n, const TypeTreeNode&, String& texte) {
      demandes.push_back(n);
      texte += u" (dossier)";
    }
    void Forcer(TTableAffTreeList*, uint32_t n, const TypeTreeNode&, bool& force) { force = n != 0; }
  } bulles;
  // The list's own hint callbacks are empty until an owner's event is set. The setters install
  // them, and they turn a row into a node before asking the owner.
  EXPECT_FALSE(e.arbre->SurAccederHint);
  e.arbre->SetOnNodeAccederHint(TProcNodeStringEvent(&bulles, &Bulles::Texte));
  e.arbre->SetOnNodeForcerHint(TProcAcceptNodeEvent(&bulles, &Bulles::Forcer));
  ASSERT_TRUE(e.arbre->SurAccederHint);
  ASSERT_TRUE(e.arbre->SurForcerHint);
  int32_t sup = 0;
  EXPECT_EQ(e.arbre->SurAccederHint(e.arbre, 1, e.arbre->LigneDeNoeud(e.images), u"0", sup), u"Images (dossier)");
  EXPECT_EQ(bulles.demandes, (std::vector<uint32_t>{e.images}));
  EXPECT_TRUE(e.arbre->SurForcerHint(e.arbre, e.arbre->LigneDeNoeud(e.images), u"0"));
  // A row without a node: no text, nothing forced, the owner not asked.
  EXPECT_EQ(e.arbre->SurAccederHint(e.arbre, 1, 40, u"0", sup), u"");
  // Row 40 is well past the two rows shown. The owner's handler would accept any node other than
  // 0, so a false answer here comes from the list itself.
  EXPECT_FALSE(e.arbre->SurForcerHint(e.arbre, 40, u"0"));
  EXPECT_EQ(bulles.demandes.size(), 1u);

  // The column fits the width after a resize and after a change of scale.
  EXPECT_EQ(e.Grille().GetColWidths(0), e.arbre->Width() - e.arbre->LargeurHorsColonnes());
  // The single column must take all the width that LargeurHorsColonnes does not count, and be
  // recalculated when the list becomes narrower.
  e.arbre->SetBounds(8, 8, 260, 220);
  essai_forms::Avancer(600);
  Pomper();
  EXPECT_EQ(e.arbre->Width(), 260);
  EXPECT_EQ(e.Grille().GetColWidths(0), 260 - e.arbre->LargeurHorsColonnes());
  forms::Application()->SetMainForm(e.fiche);
  e.fiche->ScaleForPPI(144);
  Pomper();
  // Compared with the width read after the change of scale, since the list itself has grown along
  // with the form.
  EXPECT_EQ(e.Grille().GetColWidths(0), e.arbre->Width() - e.arbre->LargeurHorsColonnes());
}

// A height belongs to a node but is applied to a grid row, so it has to move with the node when
// the rows change. Images asks for three lines and is watched on its successive rows.
TEST(NVTreeviewListe, HauteursVariablesDesLignes) {
  ArbreEssai e;
  TypeTreeNode n = e.arbre->GetNoeud(e.images);
  n.NombreLignes = 3;
  e.arbre->ModifierNoeud(e.images, n);
  e.Montrer();
  const int defaut = e.Grille().DefaultRowHeight();
  // Without the option every row has the default height.
  EXPECT_EQ(e.Grille().GetRowHeights(1), defaut);
  e.arbre->SetVariableRowHeight(true);
  EXPECT_EQ(e.Grille().GetRowHeights(0), defaut);
  EXPECT_EQ(e.Grille().GetRowHeights(1), 3 * defaut);
  // The heights follow the rows as they change.
  e.arbre->DeployerNoeud(e.documents, false);
  EXPECT_EQ(e.Lignes(), (std::vector<std::u16string>{u"Documents", u"Factures", u"Contrats", u"Images"}));
  EXPECT_EQ(e.Grille().GetRowHeights(1), defaut);
  // Opening Documents pushes Images from row 1 to row 3. The triple height goes with it, and row
  // 1, now Factures, is back to the default.
  EXPECT_EQ(e.Grille().GetRowHeights(3), 3 * defaut);
  e.arbre->SetVariableRowHeight(false);
  for (int r = 0; r < e.Grille().RowCount(); ++r) EXPECT_EQ(e.Grille().GetRowHeights(r), defaut) << r;
}

TEST(NVTreeviewListe, CapturesDesLibellesHtmlEtDesImages) {
  essai_police::ChargerPoliceArdelFontEssai();
  ArbreEssai e;
  // Two glyphs and one icon (a red disc on a white square).
  TypeInfoChar dossier;
  dossier.FCodeChar = 0xF067;
  dossier.FontColor = forms::TColor(0x00A06000);
  dossier.BkgColor = forms::clNone;
  TypeInfoChar echange;
  echange.FCodeChar = C_icon_exchange;
  echange.FontColor = forms::TColor(0x000080C0);
  echange.BkgColor = forms::clNone;
  e.arbre->Glyphes() = {dossier, echange};
  forms::TBitmap image(32, 32);
  image.Canvas().Brush().Color = forms::clWhite;
  image.Canvas().FillRect(forms::TRect{0, 0, 32, 32});
  image.Canvas().Brush().Color = forms::clRed;
  image.Canvas().Pen().Color = forms::clRed;
  image.Canvas().Ellipse(forms::TRect{4, 4, 28, 28});
  auto icone = std::make_unique<forms::TIcon>();
  icone->AddImage(image);
  // Glyphs and icons share one numbering in a node's image lists: 0 and 1 are the two glyphs, so
  // the icon is stored at 2 and the first two places of this vector stay empty.
  e.arbre->Icones().resize(3);
  e.arbre->Icones()[2] = std::move(icone);
  // Documents: one glyph on the left, the icon on the right; Factures: two glyphs and the icon on the left;
  // Contrats: an HTML caption with a bold part.
  TypeTreeNode n = e.arbre->GetNoeud(e.documents);
  n.LeftImageIndex = {0};
  n.RightImageIndex = {2};
  e.arbre->ModifierNoeud(e.documents, n);
  n = e.arbre->GetNoeud(e.factures);
  n.LeftImageIndex = {0, 1, 2};
  e.arbre->ModifierNoeud(e.factures, n);
  n = e.arbre->GetNoeud(e.contrats);
  // Handed to the list with the node, like the document of the replacement test; nothing here
  // deletes it.
  n.HtmlDocument = new THtmlDocument();
  n.HtmlDocument->SetHTMLString(u"Contrat <b>signé</b> en 2024");
  e.arbre->ModifierNoeud(e.contrats, n);
  ASSERT_TRUE(e.arbre->BeginUpdate());
  e.arbre->DeployerNoeud(e.documents, true);
  e.arbre->EndUpdate();
  e.Montrer();
  e.arbre->SelectionnerSeul(e.janvier);
  Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(e.arbre), "arbre-liste-images-96"));

  forms::Application()->SetMainForm(e.fiche);
  e.fiche->ScaleForPPI(144);
  Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(e.arbre), "arbre-liste-images-144"));
}

TEST(NVTreeviewListe, LaCelluleDuCompteVientDuProprietaireSaufAvecLesCoches) {
  ArbreEssai e;
  // Gives a fixed text that the list would not produce itself and notes the nodes asked about.
  struct Comptes {
    std::vector<uint32_t> demandes;
    TypeInfosCell Compte(TObject*, uint32_t n, const TypeTreeNode&) {
      demandes.push_back(n);
      return TypeInfosCell::CreateStd(u"[7]", forms::taRightJustify, u"");
    }
  } comptes;
  e.arbre->OnNodeCountInfos = TTVNodeCountEvent(&comptes, &Comptes::Compte);
  e.Montrer();
  // Without either count the event is never asked.
  e.Grille().Repaint();
  Pomper();
  // Painting alone does not trigger the question; one of the count options is needed as well.
  EXPECT_TRUE(comptes.demandes.empty());
  // With the children's count it gives every painted node's cell, a leaf's too.
  e.arbre->SetShowChildCount(true);
  e.arbre->DeployerNoeud(e.images, false);
  e.Grille().Repaint();
  Pomper();
  std::sort(comptes.demandes.begin(), comptes.demandes.end());
  // Several paintings may ask about the same node, so repetitions are removed before comparing.
  // Plage is absent from the expected nodes because its parent Vacances is closed and it has no
  // row.
  comptes.demandes.erase(std::unique(comptes.demandes.begin(), comptes.demandes.end()), comptes.demandes.end());
  std::vector<uint32_t> attendus{e.documents, e.images, e.vacances};
  std::sort(attendus.begin(), attendus.end());
  EXPECT_EQ(comptes.demandes, attendus);
  // The checks' count wins over it: the event is not asked any more.
  e.arbre->SetShowCheckCount(true);
  comptes.demandes.clear();
  e.Grille().Repaint();
  Pomper();
  EXPECT_TRUE(comptes.demandes.empty());
  // The built-in text is back: no node has a check box, hence 0 out of 0.
  EXPECT_EQ(e.arbre->ColonneArbre()->TexteCompteur(e.documents), u"(0/0)");
}

// A tree has one background whatever the row's state, also after a new colour
// set, while a plain list keeps its alternate and fixed shades.
TEST(NVTreeviewListe, UnSeulFondQuelQueSoitLEtatDeLaLigne) {
  ArbreEssai e;
  // A plain list on the same form serves as the reference, given the same colours as the tree.
  auto* liste = new TNVSkinListe(e.fiche);
  liste->SetParent(e.fiche);
  // The first state, empty, is the ordinary row to which the others are compared. The order
  // matters, as the checks below use positions 1 and 3 for the first alternate and the fixed
  // shade.
  const std::vector<TListOstraDrawState> etats = {
      {}, {gdAlternate1}, {gdAlternate2}, {gdFixed}, {gdNotEditable}, {gdNotEditable, gdAlternate1},
      {gdNotEditable, gdAlternate2}, {gdNotEditable, gdFixed}};
  auto fonds = [&](TNVCustomSkinListe& APanel) {
    std::vector<forms::TColor> couleurs;
    TPeintreCellules* peintre = PeintreCellulesDe(*APanel.Liste());
    for (const TListOstraDrawState& etat : etats) couleurs.push_back(peintre->CouleurFondEtat(etat));
    return couleurs;
  };
  for (int passe = 0; passe < 2; ++passe) {
    const std::vector<forms::TColor> arbre = fonds(*e.arbre);
    const std::vector<forms::TColor> plate = fonds(*liste);
    for (size_t i = 0; i < etats.size(); ++i) EXPECT_EQ(arbre[i], plate[0]) << passe << " " << i;
    // Makes sure that the states do differ in a plain list; without this, a painter that ignored
    // the state altogether would pass.
    EXPECT_NE(plate[1], plate[0]);
    EXPECT_NE(plate[3], plate[0]);
    // The second pass after a colour set applied to both.
    const TJeuxCouleurs jeu = JeuCouleursSupplementaire(jsBleu);
    e.arbre->AppliquerJeuCouleurs(jeu);
    liste->AppliquerJeuCouleurs(jeu);
  }
}

namespace {

// How many pixel rows of a node's line, right of where its content starts, hold a pixel other
// than the line's background: its caption's height as drawn.
int HauteurLibelle(ArbreEssai& e, const QImage& image, uint32_t numero) {
  const int ligne = e.arbre->LigneDeNoeud(numero) + e.Grille().FixedRows() - 1;
  TypeInfoCumul cumul;
  TypeInfosCell infos;
  EXPECT_TRUE(e.Grille().LireInfosCumul(0, ligne, cumul, infos));
  const forms::TRect r = e.Grille().CellRect(0, ligne, false);
  // Starts after the triangle and the indentation, which would otherwise be measured with the
  // caption.
  const int gauche = std::max(r.Left, e.Grille().GetDecalageCumul(cumul));
  // The background is taken from a point near the right edge, which supposes that the caption does
  // not reach that far.
  const QRgb fond = image.pixel(r.Right - 2, r.Top + 1);
  // Records the first and last pixel rows that differ, leaving out the row's top and bottom edges.
  // One differing pixel is enough for a row, hence the break. With 5 and 14 the height is 14 - 5 +
  // 1 = 10, any gap between them included; a blank row gives 0.
  int haut = -1, bas = -1;
  for (int y = r.Top + 1; y < r.Bottom - 1; ++y)
    for (int x = gauche; x < r.Right - 2; ++x)
      if (image.pixel(x, y) != fond) {
        if (haut < 0) haut = y;
        bas = y;
        break;
      }
  return haut < 0 ? 0 : bas - haut + 1;
}

}  // namespace

// A tree in a dialog on a denser screen than the main form's: an HTML caption has the height
// of a plain caption of the same text at either density.
TEST(NVTreeviewListe, UnLibelleHtmlSuitLaDensiteDeLArbre) {
  // The main form stays on the 96 PPI screen.
  struct FichePrincipale {
    forms::TForm fiche{nullptr};
    FichePrincipale() { forms::Application()->SetMainForm(&fiche); }
    // Runs before the member form is destroyed, so the application no longer refers to it by then.
    // Declared after the tree, this structure also goes before it.
    ~FichePrincipale() { forms::Application()->SetMainForm(nullptr); }
  };
  ArbreEssai e;
  const FichePrincipale principale;
  TypeTreeNode n = e.arbre->GetNoeud(e.fevrier);
  n.HtmlDocument = new THtmlDocument();
  // The HTML says Janvier although the node is Février, so that the two captions compared have the
  // same letters and therefore the same height.
  n.HtmlDocument->SetHTMLString(u"Janvier");
  e.arbre->ModifierNoeud(e.fevrier, n);
  ASSERT_TRUE(e.arbre->BeginUpdate());
  e.arbre->DeployerNoeud(e.documents, true);
  e.arbre->EndUpdate();
  e.Montrer();
  // First index the density, 96 then 144 PPI; second index the caption, plain then HTML.
  int hauteurs[2][2] = {};
  for (int densite : {0, 1}) {
    // Only the tree's form changes scale. A caption sized from the main form's density would keep
    // its 96 PPI height and fail the last comparison.
    if (densite == 1) e.fiche->ScaleForPPI(144);
    e.Grille().Invalidate();
    Pomper();
    const QImage image = forms::qt::Capture(&e.Grille());
    hauteurs[densite][0] = HauteurLibelle(e, image, e.janvier);
    hauteurs[densite][1] = HauteurLibelle(e, image, e.fevrier);
  }
  // A caption that was not drawn measures 0, and zeros everywhere would satisfy the comparisons
  // that follow.
  ASSERT_GT(hauteurs[0][0], 5);
  // 144 / 96 is 3 / 2, so a height of 10 becomes 15, with one pixel allowed for rounding.
  EXPECT_NEAR(hauteurs[1][0], hauteurs[0][0] * 3 / 2, 1);
  EXPECT_NEAR(hauteurs[0][1], hauteurs[0][0], 1) << "HTML at 96 PPI";
  EXPECT_NEAR(hauteurs[1][1], hauteurs[1][0], 1) << "HTML at 144 PPI";
}

TEST(NVTreeviewListe, LeBoutonToutDeployerDeploieEtReplieLArbre) {
  // The tree's "expand all" button: up while a node is collapsed, a click expands the whole tree and
  // shows the button pressed; a click on the pressed button collapses the whole tree.
  ArbreEssai e;
  e.Montrer();
  TNVSkinListeBoutonImage* bouton = e.arbre->AscenseurV()->BoutonInterne(bDeploiement);
  ASSERT_NE(bouton, nullptr);
  const std::vector<std::u16string> replie = {u"Documents", u"Images"};
  const std::vector<std::u16string> tout = {u"Documents", u"Factures", u"Janvier", u"Février",
                                            u"Contrats",  u"Images",   u"Vacances", u"Plage"};
  ASSERT_EQ(e.Lignes(), replie);
  e.arbre->MettreAJourEtatBoutons();
  EXPECT_FALSE(bouton->IsDown());
  // The second turn starts from the state left by the first and shows that the button can be used
  // again after a full cycle.
  for (int tour = 0; tour < 2; ++tour) {
    SCOPED_TRACE(tour);
    essai_forms::Cliquer(bouton, bouton->Width() / 2, bouton->Height() / 2);
    EXPECT_EQ(e.Lignes(), tout);
    EXPECT_TRUE(bouton->IsDown());
    essai_forms::Cliquer(bouton, bouton->Width() / 2, bouton->Height() / 2);
    EXPECT_EQ(e.Lignes(), replie);
    EXPECT_FALSE(bouton->IsDown());
  }
  // Expanded node by node, the button follows once the last parent is open.
  e.arbre->DeployerNoeud(e.documents, false);
  e.arbre->DeployerNoeud(e.factures, false);
  e.arbre->DeployerNoeud(e.images, false);
  e.arbre->MettreAJourEtatBoutons();
  // Three parents out of four are open, and Vacances alone keeps the button up. The state is
  // refreshed by hand because the nodes are opened by code and not by a click on the button.
  EXPECT_FALSE(bouton->IsDown());
  e.arbre->DeployerNoeud(e.vacances, false);
  e.arbre->MettreAJourEtatBoutons();
  EXPECT_TRUE(bouton->IsDown());
}

TEST(NVTreeviewListe, UnArbreQuiNePrendPlusLaMainDessineSesCochesEtSesLibellesInactifs) {
  // "Documents" ticked, painted for real: its box and caption in black while the tree takes clicks;
  // in grey, nothing of its row in black, once the tree or the panel holding it is disabled.
  for (const bool parent : {false, true}) {
    SCOPED_TRACE(parent ? "le panneau qui le tient" : "l'arbre");
    ArbreEssai e;
    // Puts a panel between the form and the tree, so that the tree can be made inactive through
    // its parent while its own setting stays untouched.
    auto* panneau = new forms::TPanel(e.fiche);
    panneau->SetParent(e.fiche);
    panneau->SetAlign(forms::alClient);
    e.arbre->SetParent(panneau);
    TypeTreeNode n = e.arbre->GetNoeud(e.documents);
    n.CheckType = ncCheck;
    n.Checked = true;
    e.arbre->ModifierNoeud(e.documents, n);
    e.Montrer();
    // Counts the pixels of the row of Documents that have exactly the given colour, in a picture
    // taken anew at each call. Blended shades at the edges of letters do not match, so the checks
    // ask for more than 10 and not for a precise number.
    auto couleurs = [&](QRgb ACouleur) {
      Pomper();
      const QImage image = forms::qt::Capture(&e.Grille());
      const forms::TRect r =
          e.Grille().CellRect(0, e.arbre->LigneDeNoeud(e.documents) + e.Grille().FixedRows() - 1, false);
      int n = 0;
      for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) n += image.pixel(x, y) == ACouleur;
      return n;
    };
    const QRgb noir = qRgb(0, 0, 0), gris = qRgb(0x80, 0x80, 0x80);
    EXPECT_GT(couleurs(noir), 10);
    // The conversion gives both branches of the choice the same type, since a panel and a tree
    // list share only a base class.
    forms::TControl* controle = parent ? static_cast<forms::TControl*>(panneau) : e.arbre;
    controle->SetEnabled(false);
    EXPECT_EQ(couleurs(noir), 0);
    EXPECT_GT(couleurs(gris), 10);
    controle->SetEnabled(true);
    // Black must return once the control is enabled again: the grey depends on the current state
    // and is not kept from the previous painting.
    EXPECT_GT(couleurs(noir), 10);
  }
}
