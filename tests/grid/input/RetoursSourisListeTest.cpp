// The live feedback of sizing and moving, driven by synthetic mouse events on
// a shown grid and read from the window between the press and the release:
// the width a column would take is veiled up to the pointer with two arrows at
// its new edge (the owner's hook told), the moved row's band shows at its
// target (below it past the origin), the columns between a column move's
// origin and target slide to make room; the release takes it all away.
// Screenshots at 96 and 144 PPI.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWindow>

#include "grid/columns/InfoColonne.h"
#include "grid/InitialisationGrid.h"
#include "grid/panel/NVSkinListe.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/grid/FicheGrilleEssai.h"
#include "tests/grid/panel/FicheSkinListeEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_forms::Pomper;

namespace {

uint32_t PixelRetour(forms::TColor c) {
  const auto v = static_cast<uint32_t>(forms::ColorToRGB(c));
  return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
}

// A button held down over a control: moves and the release are synthetic mouse events of its window.
struct BoutonTenu {
  QWindow* fenetre;
  QPoint depart;
  forms::TWinControl* controle;
  BoutonTenu(forms::TWinControl* c, forms::TPoint p) : controle(c) {
    fenetre = forms::qt::WindowOf(c);
    const forms::TPoint g = c->ClientToScreen(p);
    depart = fenetre->mapFromGlobal(QPoint(g.X, g.Y));
    QTest::mousePress(fenetre, Qt::LeftButton, Qt::NoModifier, depart);
    Pomper();
  }
  void Vers(forms::TPoint p, int pas = 4) {
    const forms::TPoint g = controle->ClientToScreen(p);
    const QPoint fin = fenetre->mapFromGlobal(QPoint(g.X, g.Y));
    for (int i = 1; i <= pas; ++i) {
      QTest::mouseMove(fenetre, dernier + (fin - dernier) * i / pas);
      Pomper();
    }
    dernier = fin;
  }
  void Relacher() {
    QTest::mouseRelease(fenetre, Qt::LeftButton, Qt::NoModifier, dernier);
    Pomper();
  }
  QPoint dernier = depart;
};

struct FenetreEtImage {
  QImage fenetre;
  forms::TBitmap* image;
  explicit FenetreEtImage(TNorvaneListe* g)
      : fenetre(forms::qt::Capture(g).convertToFormat(QImage::Format_RGB32)), image(&g->BitmapHorsEcran()) {}
  uint32_t Fenetre(int x, int y) const { return fenetre.pixel(x, y) & 0xFFFFFF; }
  uint32_t Image(int x, int y) const { return PixelRetour(image->Canvas().Pixel(x, y)); }
  bool Recouvert(int x, int y) const { return Fenetre(x, y) != Image(x, y); }
};

struct AppelsRedimensionnement {
  std::vector<std::pair<int32_t, forms::TRect>> appels;
  void Dessin(forms::TCanvas&, int32_t col, const forms::TRect& zone) { appels.push_back({col, zone}); }
};

// A shown grid of 7 columns of 64 pixels with their texts and 10 data rows of 20 pixels.
struct FicheRetours : essai_grille::FicheGrilleEssai {
  explicit FicheRetours(TListOption option) : FicheGrilleEssai(10, 20) {
    fiche->SetBounds(100, 100, 600, 340);
    grille->SetBounds(0, 0, 560, 260);
    grille->SetColCount(7);
    grille->InitialiserLignes(10, 0, 0);
    proprietaire.ecrireTextes = true;
    TListOptions options = grille->Options();
    options.Include(option);
    grille->SetOptions(options);
    fiche->Show();
    Pomper();
  }
  forms::TPoint Milieu(int col, int row) {
    const forms::TRect r = grille->CellRect(col, row, true);
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
};

}  // namespace

TEST(RetoursSourisListe, LaLargeurEnCoursEstVoileeJusquAuPointeur) {
  FicheRetours f(goColSizing);
  AppelsRedimensionnement hook;
  f.grille->SurDessinRedimensionnement =
      decltype(f.grille->SurDessinRedimensionnement)(&hook, &AppelsRedimensionnement::Dessin);
  const forms::TRect col2 = f.grille->CellRect(2, 0, true);
  const forms::TRect col3 = f.grille->CellRect(3, 0, true);
  BoutonTenu b(f.grille, {col2.Right, 10});
  // Within the double-click tolerance nothing is drawn.
  b.Vers({col2.Right + 1, 10}, 1);
  EXPECT_FALSE(f.grille->RedimensionnementSuivi());
  EXPECT_TRUE(hook.appels.empty());
  b.Vers({col2.Right + 30, 10});
  ASSERT_EQ(f.grille->GridState(), gsColSizing);
  ASSERT_TRUE(f.grille->RedimensionnementSuivi());
  ASSERT_FALSE(hook.appels.empty());
  const int bord = f.grille->SizingPos();
  EXPECT_EQ(hook.appels.back().first, 2);
  EXPECT_EQ(hook.appels.back().second, (forms::TRect{col2.Left, 0, bord, f.grille->ClientHeight()}));
  {
    const FenetreEtImage e(f.grille);
    const int y = f.Milieu(2, 6).Y;
    // The column and what it would take of the next are veiled, down the whole height; past the pointer not.
    EXPECT_TRUE(e.Recouvert(col2.Left + 2, y));
    EXPECT_TRUE(e.Recouvert(bord - 3, y));
    EXPECT_TRUE(e.Recouvert(col2.Left + 2, f.grille->ClientHeight() - 2));
    EXPECT_FALSE(e.Recouvert(bord + 4, y));
    EXPECT_FALSE(e.Recouvert(col3.Right - 3, y));
    EXPECT_FALSE(e.Recouvert(col2.Left - 3, y));
    // The veil is a blend: not the frame colour itself.
    EXPECT_NE(e.Fenetre(col2.Left + 2, y), PixelRetour(f.grille->CouleurCadre()));
    // An arrow on each side of the new edge, white inside, below the titles.
    TListDrawInfo info;
    f.grille->CalcDrawInfo(info);
    const int taille = f.grille->Canvas().TextHeight(u"0");
    const int yFleche = info.FixedBoundaryY + taille / 2;
    EXPECT_EQ(e.Fenetre(bord - 3, yFleche), 0xFFFFFFu);
    EXPECT_EQ(e.Fenetre(bord + 3, yFleche), 0xFFFFFFu);
  }
  b.Relacher();
  EXPECT_EQ(f.grille->GetColWidths(2), f.grille->SizingPos() - col2.Left);
  EXPECT_GT(f.grille->GetColWidths(2), 64);
  Pomper();
  const FenetreEtImage apres(f.grille);
  EXPECT_FALSE(apres.Recouvert(col2.Left + 2, f.Milieu(2, 6).Y));
}

TEST(RetoursSourisListe, LaLigneDeplaceeSeMontreASaCible) {
  FicheRetours f(goRowMoving);
  struct Cas {
    int de, vers;
    bool dessous;
  };
  for (const Cas& c : {Cas{2, 5, true}, Cas{6, 3, false}}) {
    SCOPED_TRACE(c.de);
    const forms::TRect source = f.grille->CellRect(0, c.de, true);
    BoutonTenu b(f.grille, f.Milieu(0, c.de));
    b.Vers(f.Milieu(0, c.vers));
    ASSERT_EQ(f.grille->GridState(), gsRowMoving);
    ASSERT_EQ(f.grille->MovePos(), c.vers);
    const forms::TRect cible = f.grille->CellRect(0, c.dessous ? c.vers + 1 : c.vers, true);
    {
      const FenetreEtImage e(f.grille);
      const int x = f.Milieu(3, 0).X;
      // The band's frame lies on its target's top edge; the target row itself is left uncovered
      // when the band goes below it.
      EXPECT_TRUE(e.Recouvert(x, cible.Top));
      if (c.dessous) {
        EXPECT_FALSE(e.Recouvert(x, f.Milieu(0, c.vers).Y));
      }
      // The text of the moved row shows there: the window's row is not the image's row.
      bool differe = false;
      for (int px = f.grille->CellRect(1, 0, true).Left; px < f.grille->CellRect(2, 0, true).Right; ++px)
        for (int py = cible.Top + 2; py < cible.Top + source.Height() - 2; ++py) differe |= e.Recouvert(px, py);
      EXPECT_TRUE(differe);
    }
    b.Relacher();
  }
}

TEST(RetoursSourisListe, LesColonnesEntreFontPlaceALaColonneDeplacee) {
  FicheRetours f(goColMoving);
  f.grille->SetColWidths(1, 64);
  const forms::TRect c1 = f.grille->CellRect(1, 0, true);
  const forms::TRect c2 = f.grille->CellRect(2, 0, true);
  const forms::TRect c4 = f.grille->CellRect(4, 0, true);
  BoutonTenu b(f.grille, f.Milieu(1, 0));
  b.Vers(f.Milieu(4, 0));
  ASSERT_EQ(f.grille->GridState(), gsColMoving);
  ASSERT_EQ(f.grille->MovePos(), 4);
  {
    const FenetreEtImage e(f.grille);
    const int bande = c2.Left - c1.Left;
    // Columns 2 to 4 slid one band to the left: column 1's place shows column 2's image.
    int differences = 0;
    for (int y = f.grille->CellRect(1, 1, true).Top; y < f.grille->CellRect(1, 5, true).Bottom; y += 2)
      for (int x = c1.Left + 1; x < c1.Right - 1; x += 2)
        if (e.Fenetre(x, y) != e.Image(x + bande, y)) ++differences;
    EXPECT_EQ(differences, 0);
    // The moved column's band stands where column 4 ended, veiled.
    const int yMilieu = f.Milieu(4, 3).Y;
    EXPECT_TRUE(e.Recouvert(c4.Right - 2, yMilieu));
    EXPECT_FALSE(e.Recouvert(c4.Right + 4, yMilieu));
  }
  b.Relacher();
  Pomper();
}

namespace {

struct FicheCaptureRetours : essai_skin_liste::FicheSkinListe {
  FicheCaptureRetours() {
    for (const char16_t* nom : {u"Numero", u"Client", u"Montant"})
      liste->AjouterColonne(TInfoColonne::CreateTitreLargeur(nom, nom, u"", 90, u"", false));
    liste->SetRowCount(8);
    liste->SetFixedCols(0);
    liste->Liste()->SetLeftCol(0);
    TListOptions o = liste->Liste()->Options();
    o.Include(goColSizing);
    liste->Liste()->SetOptions(o);
    fiche->Show();
    Pomper();
  }
  // Holds the sizing of the second column 30 pixels past its edge, captures, releases.
  QImage CaptureRedimensionnement() {
    TNorvaneListe* g = liste->Liste();
    const forms::TRect r = g->CellRect(g->LeftCol() + 1, 0, true);
    BoutonTenu b(g, {r.Right, r.Height() / 2});
    b.Vers({r.Right + g->Echelle(30), r.Height() / 2});
    EXPECT_EQ(g->GridState(), gsColSizing);
    QImage image = forms::qt::Capture(g);
    b.Relacher();
    return image;
  }
};

}  // namespace

TEST(RetoursSourisListe, CapturesAuxDeuxDensites) {
  InitialiserGrid();
  {
    FicheCaptureRetours f;
    EXPECT_TRUE(essai_forms::ConformeALaReference(f.CaptureRedimensionnement(), "liste-redimensionnement-96"));
    forms::Application()->SetMainForm(f.fiche);
    f.fiche->ScaleForPPI(144);
    Pomper();
    EXPECT_TRUE(essai_forms::ConformeALaReference(f.CaptureRedimensionnement(), "liste-redimensionnement-144"));
  }
  FinaliserGrid();
}
