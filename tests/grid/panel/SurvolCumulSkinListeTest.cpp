// The grouping rows under the keyboard and the pointer: Left collapses an
// expanded row and Right expands a collapsed one (and otherwise they move to
// the parent or the first child, not tested here); the triangle and the cumul buttons light up
// under the pointer with the click cursor; the hint of a cumul button comes
// from the owner, the hint of a band is its text in bold when it does not fit.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWindow>

#include "platform/forms/graphics/Bitmap.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/grid/panel/ListeGroupeeEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_groupes::ListeGroupeeEssai;

namespace {

TypeInfoCumul CumulSurvolDe(ListeGroupeeEssai& e, uint32_t numero) {
  TypeInfoCumul c;
  EXPECT_TRUE(e.InfosCumul(numero, c)) << numero;
  return c;
}

// The pointer moved over a point of the grid, coming from elsewhere.
void BougerSurGrille(TNorvaneListe& g, int x, int y) {
  QWindow* fenetre = forms::qt::WindowOf(&g);
  const forms::TPoint a = g.ClientToScreen({g.Width() - 3, g.Height() - 3});
  QTest::mouseMove(fenetre, fenetre->mapFromGlobal(QPoint(a.X, a.Y)));
  essai_forms::Pomper();
  const forms::TPoint p = g.ClientToScreen({x, y});
  QTest::mouseMove(fenetre, fenetre->mapFromGlobal(QPoint(p.X, p.Y)));
  essai_forms::Pomper();
}

// Pixels of one colour shown by the window in a rectangle.
int PixelsDeCouleur(TNorvaneListe& g, const forms::TRect& r, forms::TColor c) {
  const QImage image = forms::qt::Capture(&g).convertToFormat(QImage::Format_RGB32);
  const auto v = static_cast<uint32_t>(c);
  const uint32_t voulu = ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
  int n = 0;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == voulu) ++n;
  return n;
}

String HintGrilleEn(TNorvaneListe& g, int x, int y, int reaffichageInitial, int* reaffichage) {
  forms::THintInfo info;
  info.HintControl = &g;
  info.CursorPos = {x, y};
  info.ReshowTimeout = reaffichageInitial;
  g.Perform(forms::CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
  if (reaffichage) *reaffichage = info.ReshowTimeout;
  return info.HintStr;
}

}  // namespace

TEST(SurvolCumulSkinListe, GaucheRepliePuisDroiteDeploie) {
  ListeGroupeeEssai e;
  e.DeuxGroupesEnDeuxNiveaux();
  // Rows the cursor may stand on.
  const auto base = e.cumul;
  e.cumul = [base](uint32_t numero, const TypeTreeNode& n) {
    TypeInfoCumul c = base(numero, n);
    c.OptionsCumul.Include(ocSelectionnable);
    return c;
  };
  e.fiche->Show();
  essai_forms::Pomper();
  TNorvaneListe& g = *e.liste->Liste();
  g.DeployerTout(false);
  g.SetFocus();
  essai_forms::Pomper();
  const int premiere = g.FixedRows();
  ASSERT_EQ(e.Lignes(), (std::vector<String>{u"A", u"B"}));
  g.SelectionnerLigneUnique(TListCoord{0, premiere});
  ASSERT_EQ(g.Current().Y, premiere);
  struct Deploiements {
    std::vector<bool> vus;
    void Noter(TObject*, bool deployer) { vus.push_back(deployer); }
  } deploiements;
  e.liste->SurDeploiement = decltype(e.liste->SurDeploiement)(&deploiements, &Deploiements::Noter);

  // Right on the collapsed group expands it: the rows, the grid's row count and the panel follow.
  essai_forms::Touche(Qt::Key_Right);
  EXPECT_EQ(e.Lignes(), (std::vector<String>{u"A", u"A1", u"B"}));
  EXPECT_EQ(g.RowCount(), premiere + 3);
  EXPECT_EQ(g.Current().Y, premiere);
  // Left on the expanded group collapses it.
  essai_forms::Touche(Qt::Key_Left);
  EXPECT_EQ(e.Lignes(), (std::vector<String>{u"A", u"B"}));
  EXPECT_EQ(g.RowCount(), premiere + 2);
  EXPECT_EQ(g.Current().Y, premiere);
  EXPECT_EQ(deploiements.vus, (std::vector<bool>{true, false}));
  // On the second group: Right expands it, Left collapses it again.
  g.SelectionnerLigneUnique(TListCoord{0, premiere + 1});
  ASSERT_EQ(g.Current().Y, premiere + 1);
  essai_forms::Touche(Qt::Key_Right);
  EXPECT_EQ(e.Lignes(), (std::vector<String>{u"A", u"B", u"B1"}));
  essai_forms::Touche(Qt::Key_Left);
  EXPECT_EQ(e.Lignes(), (std::vector<String>{u"A", u"B"}));
}

TEST(SurvolCumulSkinListe, FlecheEtBoutonSEclairentSousLePointeur) {
  ListeGroupeeEssai e;
  e.Colonne(u"Nom", u"Nom", 200);
  const uint32_t groupe = e.Noeud(0, u"Groupe");
  e.Noeud(groupe, u"Détail");
  const uint32_t vide = e.Noeud(0, u"Vide");
  e.cumul = [](uint32_t, const TypeTreeNode& n) {
    TypeInfoCumul c = TypeInfoCumul::CreateLevel(n.EstDeploye, n.Level, 2, dcLigne);
    c.Texte = n.Caption;
    c.BoutonsCumul = {bcPlus};
    return c;
  };
  e.arbre->Deployer(groupe, false);
  e.Lier();
  e.fiche->Show();
  essai_forms::Pomper();
  TNorvaneListe& g = *e.liste->Liste();
  ASSERT_EQ(e.Lignes(), (std::vector<String>{u"Groupe", u"Détail", u"Vide"}));
  g.CouleursFlecheCumul().SurvolFond = 0x00FF00;
  const TypeInfoCumul c = CumulSurvolDe(e, groupe);
  const forms::TRect ligne = g.CellRect(0, g.FixedRows(), false);
  const int y = (ligne.Top + ligne.Bottom) / 2;
  const forms::TRect zone{g.IndentationCumul(c, true), ligne.Top, g.GetDecalageCumul(c), ligne.Bottom};

  BougerSurGrille(g, zone.Left + 1, y);
  EXPECT_EQ(g.RectSurvolCumul(), zone);
  EXPECT_TRUE(g.EtatSurvol() & TNorvaneListe::kSurvolBoutonCumul);
  EXPECT_EQ(g.Cursor(), 25);
  EXPECT_GT(PixelsDeCouleur(g, zone, 0x00FF00), 0);

  // The cumul button: its own box, drawn lit.
  const forms::TRect bouton{g.GaucheBoutonCumul(c, bcPlus), ligne.Top, g.DroiteBoutonCumul(c, bcPlus), ligne.Bottom};
  BougerSurGrille(g, bouton.Left + 2, y);
  EXPECT_EQ(g.RectSurvolCumul(), bouton);
  EXPECT_EQ(g.Cursor(), 25);
  EXPECT_EQ(PixelsDeCouleur(g, zone, 0x00FF00), 0);

  // The text of the band: nothing lit any more, the normal cursor.
  BougerSurGrille(g, 180, y);
  EXPECT_TRUE(g.RectSurvolCumul().IsEmpty());
  EXPECT_FALSE(g.EtatSurvol() & TNorvaneListe::kSurvolBoutonCumul);
  EXPECT_EQ(g.Cursor(), forms::crDefault);

  // The triangle of an article without children (gfssInvisible) does not light up.
  ASSERT_EQ(CumulSurvolDe(e, vide).GestionFlecheSansFils, gfssInvisible);
  const forms::TRect ligneVide = g.CellRect(0, g.FixedRows() + 2, false);
  BougerSurGrille(g, zone.Left + 1, (ligneVide.Top + ligneVide.Bottom) / 2);
  EXPECT_TRUE(g.RectSurvolCumul().IsEmpty());
  EXPECT_NE(g.Cursor(), 25);
}

TEST(SurvolCumulSkinListe, HintsDuBoutonEtDeLaBande) {
  ListeGroupeeEssai e;
  e.Colonne(u"Nom", u"Nom", 160);
  const uint32_t court = e.Noeud(0, u"Court");
  e.Noeud(court, u"Détail");
  const String texteLong = u"Un groupe dont le libellé ne tient pas dans la largeur de la liste, loin de là";
  e.Noeud(0, texteLong);
  e.cumul = [](uint32_t, const TypeTreeNode& n) {
    TypeInfoCumul c = TypeInfoCumul::CreateLevel(n.EstDeploye, n.Level, 2, dcLigne);
    c.Texte = n.Caption;
    c.BoutonsCumul = {bcPlus};
    return c;
  };
  e.arbre->Deployer(court, false);
  e.Lier();
  e.fiche->Show();
  essai_forms::Pomper();
  TNorvaneListe& g = *e.liste->Liste();
  ASSERT_EQ(e.Lignes(), (std::vector<String>{u"Court", u"Détail", texteLong}));
  const TypeInfoCumul c = CumulSurvolDe(e, court);
  const forms::TRect ligneCourt = g.CellRect(0, g.FixedRows(), false);
  const forms::TRect ligneLong = g.CellRect(0, g.FixedRows() + 2, false);
  const int yCourt = (ligneCourt.Top + ligneCourt.Bottom) / 2, yLong = (ligneLong.Top + ligneLong.Bottom) / 2;
  const int xBouton = g.GaucheBoutonCumul(c, bcPlus) + 2, xFleche = g.IndentationCumul(c, true) + 1;

  // Without OnBoutonCumulHint, the button is part of the band: the short text fits, no hint.
  EXPECT_EQ(HintGrilleEn(g, xBouton, yCourt, 0, nullptr), u"");
  struct Hints {
    std::vector<uint32_t> numeros;
    String Hint(uint32_t numero, TypeBoutonCumul) {
      numeros.push_back(numero);
      return u"Ajouter au groupe";
    }
  } hints;
  e.liste->OnBoutonCumulHint = TFuncBoutonHint(&hints, &Hints::Hint);
  int reaffichage = -1;
  EXPECT_EQ(HintGrilleEn(g, xBouton, yCourt, 1234, &reaffichage), u"Ajouter au groupe");
  EXPECT_EQ(hints.numeros, (std::vector<uint32_t>{court}));
  // The reshow delay stays the form library's.
  EXPECT_EQ(reaffichage, 1234);
  // Over the triangle no button answers: the band's own hint, empty for a text that fits.
  EXPECT_EQ(HintGrilleEn(g, xFleche, yCourt, 0, &reaffichage), u"");
  EXPECT_EQ(reaffichage, 0);
  EXPECT_EQ(hints.numeros.size(), 1u);
  // A detail row is no grouping row: its button zone gives no button hint.
  const forms::TRect ligneDetail = g.CellRect(0, g.FixedRows() + 1, false);
  EXPECT_EQ(HintGrilleEn(g, xBouton, (ligneDetail.Top + ligneDetail.Bottom) / 2, 0, nullptr), u"");
  EXPECT_EQ(hints.numeros.size(), 1u);

  // The band whose text is too long for the row: over its triangle, the whole text in bold.
  const String hintLong = HintGrilleEn(g, xFleche, yLong, 0, &reaffichage);
  EXPECT_NE(hintLong.find(u"<b>"), String::npos) << ToUtf8(hintLong);
  EXPECT_NE(hintLong.find(u"loin de l"), String::npos) << ToUtf8(hintLong);
  EXPECT_EQ(reaffichage, 400);
}
