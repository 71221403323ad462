// The drag of rows out of a grid, driven by synthetic mouse and key events:
// a drag without a title never starts; rows that may be deleted by dragging
// are deleted when the drag is released outside the list where no control
// takes them, never when it is cancelled with Escape or taken by another
// control (which hears of the drop instead).
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

#include "platform/forms/Controls.h"
#include "platform/forms/core/DragDrop.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/grid/FicheGrilleEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_forms::Pomper;

namespace {

class TProprietaireGlisser : public essai_grille::TProprietaireEssai {
 public:
  using TProprietaireEssai::TProprietaireEssai;
  String TitreGlisser(const TListCoord& origine) override {
    origines.push_back(origine);
    return titre;
  }
  void NotifierSuppression() override { ++suppressions; }
  void NotifierDropInfos(TDragControlNorvane*, TDropTargetInfo cible, const TListCoord&, const TListCoord&) override {
    depots.push_back(cible);
  }
  String titre = u"2 lignes";
  std::vector<TListCoord> origines;
  int suppressions = 0;
  std::vector<TDropTargetInfo> depots;
};

// A control that takes every drop.
struct TCibleGlisser {
  void Dessus(TObject*, TObject*, int, int, forms::TDragState, bool& accepte) { accepte = true; }
  void Depot(TObject*, TObject*, int, int) { ++depots; }
  int depots = 0;
};

// A grid of 400 x 200 with deletion by dragging, on a form of 600 x 320; a panel beside it takes drops.
struct FicheGlisserListe : essai_grille::FicheGrilleEssaiDe<TProprietaireGlisser> {
  forms::TPanel* voisin = nullptr;
  TCibleGlisser cible;
  FicheGlisserListe() : FicheGrilleEssaiDe(8, 20) {
    fiche->SetBounds(100, 100, 600, 320);
    grille->SetBounds(0, 0, 400, 200);
    grille->InitialiserLignes(8, 0, 0);
    TOstraOptions o = grille->OstraOptions();
    o.Include(AvecSuppression);
    grille->SetOstraOptions(o);
    voisin = new forms::TPanel(fiche);
    voisin->SetParent(fiche);
    voisin->SetBounds(450, 0, 100, 200);
    voisin->OnDragOver = forms::TDragOverEvent(&cible, &TCibleGlisser::Dessus);
    voisin->OnDragDrop = forms::TDragDropEvent(&cible, &TCibleGlisser::Depot);
    fiche->Show();
    Pomper();
  }

  QWindow* Fenetre() { return forms::qt::WindowOf(grille); }
  // A point of the form's client area in the window's coordinates.
  QPoint Point(int x, int y) {
    const forms::TPoint e = fiche->ClientToScreen({x, y});
    return Fenetre()->mapFromGlobal(QPoint(e.X, e.Y));
  }
  // Presses on row 2, moves in steps to (x, y) of the form; whether a drag was going on there.
  bool PresserEtAller(int x, int y) {
    QTest::mousePress(Fenetre(), Qt::LeftButton, Qt::NoModifier, Point(100, 52));
    Pomper();
    for (int i = 1; i <= 5; ++i) {
      QTest::mouseMove(Fenetre(), Point(100 + (x - 100) * i / 5, 52 + (y - 52) * i / 5));
      Pomper();
    }
    return forms::CurrentDragObject() != nullptr;
  }
  void Relacher(int x, int y) {
    QTest::mouseRelease(Fenetre(), Qt::LeftButton, Qt::NoModifier, Point(x, y));
    Pomper();
  }
};

}  // namespace

TEST(GlisserListe, UnGlisserSansTitreNeCommenceJamais) {
  FicheGlisserListe f;
  f.proprietaire.titre.clear();
  f.proprietaire.ecrireTextes = false;
  EXPECT_FALSE(f.PresserEtAller(300, 260));
  f.Relacher(300, 260);
  EXPECT_FALSE(f.proprietaire.origines.empty());
  EXPECT_EQ(f.proprietaire.suppressions, 0);
  EXPECT_EQ(f.grille->DragObject(), nullptr);
}

TEST(GlisserListe, RelacherHorsDeLaListeSupprime) {
  FicheGlisserListe f;
  ASSERT_TRUE(f.PresserEtAller(300, 260));
  ASSERT_NE(f.grille->DragObject(), nullptr);
  EXPECT_EQ(f.grille->DragObject()->Title, u"2 lignes");
  EXPECT_EQ(f.grille->DragObject()->DefaultAction(), dlaSuppression);
  EXPECT_EQ(f.grille->CelluleSourceGlisser().Y, 2);
  f.Relacher(300, 260);
  EXPECT_EQ(f.proprietaire.suppressions, 1);
  // The drag's state is given back.
  EXPECT_EQ(f.grille->DragObject(), nullptr);
  EXPECT_EQ(f.grille->CelluleSourceGlisser(), (TListCoord{-1, -1}));
  EXPECT_FALSE(f.grille->TimerActif(TNorvaneListe::kTimerDefilementGlisser));
}

TEST(GlisserListe, RelacherDansLaListeNeSupprimeRien) {
  FicheGlisserListe f;
  ASSERT_TRUE(f.PresserEtAller(200, 120));
  f.Relacher(200, 120);
  EXPECT_EQ(f.proprietaire.suppressions, 0);
}

TEST(GlisserListe, UnGlisserAnnuleParEchapNeSupprimeRien) {
  FicheGlisserListe f;
  ASSERT_TRUE(f.PresserEtAller(300, 260));
  QTest::keyClick(f.Fenetre(), Qt::Key_Escape);
  Pomper();
  EXPECT_EQ(forms::CurrentDragObject(), nullptr);
  f.Relacher(300, 260);
  EXPECT_EQ(f.proprietaire.suppressions, 0);
  EXPECT_EQ(f.grille->DragObject(), nullptr);
}

TEST(GlisserListe, DeposerSurUnAutreControleNeSupprimeRien) {
  FicheGlisserListe f;
  ASSERT_TRUE(f.PresserEtAller(500, 100));
  f.Relacher(500, 100);
  EXPECT_EQ(f.cible.depots, 1);
  EXPECT_EQ(f.proprietaire.suppressions, 0);
  // The owner hears that its rows were dropped elsewhere.
  EXPECT_EQ(f.proprietaire.depots, (std::vector<TDropTargetInfo>{dtiOuterDrop}));
}

TEST(GlisserListe, SansSuppressionNiGlisserDeposerRienNeCommence) {
  FicheGlisserListe f;
  f.grille->SetOstraOptions(TOstraOptions{AvecMultiSelec});
  EXPECT_FALSE(f.PresserEtAller(300, 260));
  f.Relacher(300, 260);
  EXPECT_EQ(f.proprietaire.suppressions, 0);
  EXPECT_TRUE(f.proprietaire.origines.empty());
}
