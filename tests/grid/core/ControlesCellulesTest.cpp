// The grid's factory of in-cell controls: the kinds it hosts, the sizes of
// glyph buttons, the exclusive radio groups, the lookups and the removals by
// class (subclasses included).
#include <gtest/gtest.h>

#include "grid/core/ControlesCellules.h"
#include "tests/grid/FicheGrilleEssai.h"
#include "tests/grid/GrilleInitialiseeEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_grille::FicheGrilleEssai;
using forms::TRect;

namespace {

// A press and release on a control at its middle, as the grid's mouse handling hands them over.
void CliquerControleCellule(TDrawControl* controle) {
  // For the bounds {10, 30, 110, 48} this gives the point (60, 39). The bounds must be set before
  // the call, since the point is read from them here.
  const TRect r = controle->GetBoundsRect();
  const int x = (r.Left + r.Right) / 2, y = (r.Top + r.Bottom) / 2;
  controle->MouseDown(0, x, y);
  controle->Click(x, y);
}

// Receives the click notifications of several controls at once. `dernier` is only compared with a
// control's address, so the counter owns nothing.
struct CompteurClicsCellule {
  int clics = 0;
  TObject* dernier = nullptr;
  void Clic(TObject* s) {
    ++clics;
    dernier = s;
  }
};

}  // namespace

// Each creation method must answer null for a kind it does not know, and must leave the grid's
// list of controls untouched.
TEST(ControlesCellules, UnGenreInconnuNeCreeRien) {
  const essai_grille::GrilleInitialisee grilleInitialisee;
  FicheGrilleEssai f(3, 22);
  RefPtr<IDrawControlManager> fabrique = f.grille->DrawControlManager();
  // The test relies on 9 not being the value of any kind. If a kind is ever given that value,
  // another one must be chosen here.
  const auto inconnu = static_cast<TypeDrawCtrlKind>(9);
  const TypeInfoChar glyphe = TypeInfoChar::CreateBasic(0xF013, 0, efsNormal, rNormal);
  EXPECT_EQ(fabrique->CreerBoutonGlyphe(u"b", 0xF013, u"", {}, 0, 0, inconnu), nullptr);
  EXPECT_EQ(fabrique->CreerBoutonInfoChar(u"b", glyphe, u"", {}, 0, 0, inconnu), nullptr);
  EXPECT_EQ(fabrique->CreerCheckBox(u"c", u"Coche", u"", {}, inconnu), nullptr);
  EXPECT_EQ(fabrique->CreerRadioButton(u"r", u"Radio", u"", 1, {}, inconnu), nullptr);
  EXPECT_EQ(fabrique->CreerComboBox(u"l", u"", {}, inconnu), nullptr);
  EXPECT_EQ(fabrique->CreerZoneClic(u"z", u"", {}, inconnu), nullptr);
  EXPECT_EQ(fabrique->CreerImageGlyphe(u"i", glyphe, u"", 0, inconnu), nullptr);
  // The panel's kinds without a panel to host them make nothing either.
  EXPECT_EQ(fabrique->CreerCheckBox(u"c", u"Coche", u"", {}, dckFixedBottomCells), nullptr);
  EXPECT_EQ(fabrique->CreerCheckBox(u"c", u"Coche", u"", {}, dckFixedRightCells), nullptr);
  // None of the nine refused calls may leave a control behind. This also makes the count of 2
  // further down exact.
  EXPECT_TRUE(f.grille->DrawControls().empty());
  // Known kinds register the control, named, with its hint and the click cursor.
  TDrawControl* coche = fabrique->CreerCheckBox(u"c", u"Coche", u"Bulle", {}, dckInnerCells);
  TDrawControl* surcouche = fabrique->CreerZoneClic(u"z", u"", {}, dckInnerCellsOverlay);
  // The creations return null on refusal, so both pointers are checked before the lines below
  // dereference them.
  ASSERT_NE(coche, nullptr);
  ASSERT_NE(surcouche, nullptr);
  EXPECT_EQ(f.grille->DrawControls().size(), 2u);
  EXPECT_EQ(coche->GetName(), u"c");
  EXPECT_EQ(coche->GetHint(), u"Bulle");
  EXPECT_EQ(coche->GetCaption(), u"Coche");
  EXPECT_EQ(coche->GetCursor(), 25);
  // The grid remembers the kind for each control, so an overlay control is told apart from an
  // ordinary one in the same list.
  EXPECT_EQ(f.grille->GenreDrawControl(coche), dckInnerCells);
  EXPECT_EQ(f.grille->GenreDrawControl(surcouche), dckInnerCellsOverlay);
  EXPECT_NE(dynamic_cast<TCellZoneClick*>(surcouche), nullptr);
}

TEST(ControlesCellules, TaillesDesBoutonsAGlyphe) {
  const essai_grille::GrilleInitialisee grilleInitialisee;
  FicheGrilleEssai f(3, 22);
  RefPtr<IDrawControlManager> fabrique = f.grille->DrawControlManager();
  // The side is asked of the grid, not written as a number, so the expected sizes follow its own
  // measure. It must be above zero, or the default size could not be told from a zero passed
  // straight through.
  const int cote = f.grille->TailleGlyphe(rNormal);
  ASSERT_GT(cote, 0);
  const TypeInfoChar glyphe = TypeInfoChar::CreateBasic(0xF013, 0, efsNormal, rNormal);
  // Heights come before widths, as in the factory's arguments. Each zero is replaced by the
  // glyph's side independently of the other dimension: {9, 0} gives a button 9 high and `cote`
  // wide, while {14, 30} is kept as given.
  struct Cas {
    int hauteur, largeur, attenduH, attenduL;
  } cas[] = {{0, 12, cote, 12}, {0, 0, cote, cote}, {9, 0, 9, cote}, {14, 30, 14, 30}};
  for (const Cas& c : cas) {
    auto* b = dynamic_cast<TCellButton*>(fabrique->CreerBoutonInfoChar(u"", glyphe, u"", {}, c.hauteur, c.largeur,
                                                                        dckInnerCells));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetActualWidth(), c.attenduL) << c.hauteur << "x" << c.largeur;
    EXPECT_EQ(b->GetActualHeight(), c.attenduH) << c.hauteur << "x" << c.largeur;
    EXPECT_EQ(b->Glyph().FCodeChar, 0xF013u);
  }
  // Two glyphs: the second is shown while the button is pressed or hovered.
  auto* deux = dynamic_cast<TCellButton*>(
      fabrique->CreerBoutonDeuxGlyphes(u"deux", 0xF107, 0xF106, u"", {}, 0, 0, dckInnerCells));
  ASSERT_NE(deux, nullptr);
  EXPECT_EQ(deux->Glyph().FCodeChar, 0xF107u);
  EXPECT_EQ(deux->GlyphDown().FCodeChar, 0xF106u);
  // The "..." button shows the three-dots glyph.
  auto* points = dynamic_cast<TCellButton*>(fabrique->CreerBoutonTroisPoints(u"p", u"", {}, 0, dckInnerCells));
  ASSERT_NE(points, nullptr);
  EXPECT_EQ(points->Glyph().FCodeChar, 0xF141u);
  // The lookup by name is case-sensitive, so "Deux" finds nothing. Asking for a class filters as
  // well: "deux" exists, but it is not a checkbox.
  EXPECT_EQ(f.grille->ChercherBouton(u"deux"), deux);
  EXPECT_EQ(f.grille->ChercherBouton(u"Deux"), nullptr);
  EXPECT_EQ(f.grille->ChercherDrawControl(u"deux", ClasseDe<TDrawCheckbox>()), nullptr);
}

TEST(ControlesCellules, LesGroupesDeRadiosSontExclusifs) {
  const essai_grille::GrilleInitialisee grilleInitialisee;
  FicheGrilleEssai f(3, 22);
  f.fiche->Show();
  essai_forms::Pomper();
  RefPtr<IDrawControlManager> fabrique = f.grille->DrawControlManager();
  CompteurClicsCellule compteur;
  // Binds the counter and its method into one callback, shared by the three radio buttons. The
  // counter must therefore still exist whenever one of them is clicked.
  const IDrawControlManager::TNotifyDrawControl compter(&compteur, &CompteurClicsCellule::Clic);
  // The number after the hint is the group: a1 and a2 share group 1, and b1 is alone in group 2.
  auto* a1 = dynamic_cast<TDrawRadioButton*>(fabrique->CreerRadioButton(u"a1", u"Un", u"", 1, compter, dckInnerCells));
  auto* a2 = dynamic_cast<TDrawRadioButton*>(fabrique->CreerRadioButton(u"a2", u"Deux", u"", 1, compter, dckInnerCells));
  auto* b1 = dynamic_cast<TDrawRadioButton*>(fabrique->CreerRadioButton(u"b1", u"Trois", u"", 2, compter, dckInnerCells));
  ASSERT_TRUE(a1 && a2 && b1);
  int y = 30;
  // Stacks the buttons without overlap, with tops at 30, 52 and 74 and 18 pixels of height each.
  for (TDrawRadioButton* r : {a1, a2, b1}) {
    r->SetBoundsRect(TRect{10, y, 110, y + 18});
    r->SetVisible(true);
    y += 22;
  }
  // One button is checked in each group first, so that the click on a2 has both something to
  // uncheck and something to leave alone.
  CliquerControleCellule(a1);
  CliquerControleCellule(b1);
  EXPECT_TRUE(a1->GetChecked());
  EXPECT_TRUE(b1->GetChecked());
  CliquerControleCellule(a2);
  EXPECT_FALSE(a1->GetChecked());
  EXPECT_TRUE(a2->GetChecked());
  EXPECT_TRUE(b1->GetChecked()) << "another group is left as it is";
  // Three clicks give three notifications: a1 losing its check because of a2 does not call the
  // callback.
  EXPECT_EQ(compteur.clics, 3);
  EXPECT_EQ(compteur.dernier, a2);
  // Unchecking changes no other.
  a2->SetChecked(false);
  // The button checked earlier does not come back, so a group may end up with none checked.
  EXPECT_FALSE(a1->GetChecked());
  EXPECT_TRUE(b1->GetChecked());
}

TEST(ControlesCellules, SuppressionParClasseAvecLesSousClasses) {
  const essai_grille::GrilleInitialisee grilleInitialisee;
  FicheGrilleEssai f(3, 22);
  RefPtr<IDrawControlManager> fabrique = f.grille->DrawControlManager();
  TDrawControl* bouton = fabrique->CreerBoutonGlyphe(u"g", 0xF013, u"", {}, 0, 0, dckInnerCells);
  TDrawControl* coche = fabrique->CreerCheckBox(u"c", u"Coche", u"", {}, dckInnerCells);
  forms::TCanvas* canvas = nullptr;
  forms::TCanvas* ecran = nullptr;
  forms::TWinControl* proprietaire = nullptr;
  bool surcouche = false;
  // Supplies the owner and the canvases that the constructors below need. The test stops on
  // failure, because the pointers would not be usable.
  ASSERT_TRUE(f.grille->ResoudreGenreDrawControl(dckInnerCells, canvas, ecran, proprietaire, surcouche));
  // Built directly and then registered by hand, because registration is what puts a control in the
  // grid's list. The test never deletes it.
  auto* debug = new THtmlDebugButton(proprietaire, canvas, ecran, false, 25);
  f.grille->EnregistrerDrawControl(debug);
  auto* simple = new TDrawButton(proprietaire, canvas, ecran, false, 25);
  f.grille->EnregistrerDrawControl(simple);
  TDrawControl* zone = fabrique->CreerZoneClic(u"z", u"", {}, dckInnerCellsOverlay);
  ASSERT_EQ(f.grille->DrawControls().size(), 5u);
  // Takes out three of the five controls: the factory's glyph button, the debug button and the
  // plain one.
  fabrique->SupprimerDrawControlsDeClasse(ClasseDe<TDrawButton>());
  // The comparison covers order too: the survivors stay in the order they were registered.
  EXPECT_EQ(f.grille->DrawControls(), (std::vector<TDrawControl*>{coche, zone}));
  (void)bouton;
  fabrique->SupprimerDrawControl(zone);
  EXPECT_EQ(f.grille->DrawControls(), (std::vector<TDrawControl*>{coche}));
  // Removing its neighbours must not disturb the kind recorded for the remaining control.
  EXPECT_EQ(f.grille->GenreDrawControl(coche), dckInnerCells);
  fabrique->ViderDrawControls();
  EXPECT_TRUE(f.grille->DrawControls().empty());
}

TEST(ControlesCellules, LaFabriqueSurvitALaGrille) {
  const essai_grille::GrilleInitialisee grilleInitialisee;
  // Declared outside the block so that this reference outlives the form and its grid, which are
  // destroyed at the closing brace.
  RefPtr<IDrawControlManager> fabrique;
  {
    FicheGrilleEssai f(3, 22);
    fabrique = f.grille->DrawControlManager();
    ASSERT_NE(fabrique->CreerCheckBox(u"c", u"Coche", u"", {}, dckInnerCells), nullptr);
  }
  // With the grid gone, a creation answers null, just as for an unknown kind, so holders of a
  // factory must test the result.
  EXPECT_EQ(fabrique->CreerCheckBox(u"c", u"Coche", u"", {}, dckInnerCells), nullptr);
  // There is nothing to compare here: the call only has to return normally without a grid.
  fabrique->ViderDrawControls();
}

TEST(ControlesCellules, LesCombosPartagentUneListeDeroulante) {
  const essai_grille::GrilleInitialisee grilleInitialisee;
  FicheGrilleEssai f(3, 22);
  RefPtr<IDrawControlManager> fabrique = f.grille->DrawControlManager();
  auto* c1 = dynamic_cast<TCellComboBox*>(fabrique->CreerComboBox(u"c1", u"", {}, dckInnerCells));
  auto* c2 = dynamic_cast<TCellComboBox*>(fabrique->CreerComboBox(u"c2", u"", {}, dckInnerCells));
  // A null here means either a refused creation or a control of another class, since the cast
  // gives null for both.
  ASSERT_TRUE(c1 && c2);
  EXPECT_NE(f.grille->ListeDeroulanteCombos(), nullptr);
  // The marker that keeps a combo's own look in titles.
  EXPECT_NE(dynamic_cast<IRejetterLookTitre*>(c1), nullptr);
  EXPECT_EQ(dynamic_cast<IRejetterLookTitre*>(static_cast<TDrawControl*>(f.grille->ChercherBouton(u"c1"))), nullptr);
}
