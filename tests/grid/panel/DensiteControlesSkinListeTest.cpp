// The drawn controls of a list at two densities: a column draws its own
// title with its title buttons in the title cell (the parameters button
// against the right edge, the popup button before the text), at 96 and 144
// PPI; controls made at 96 PPI are half as big again at 144 PPI, whether or
// not the list's form is the main form.
#include <gtest/gtest.h>

#include <QImage>
#include <set>

#include "grid/core/ControlesCellules.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/grid/panel/ListeGroupeeEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_groupes::ListeGroupeeEssai;
using forms::TRect;

namespace {

// A flat list of one column "Nom" and three rows, shown.
struct ListeDensite : ListeGroupeeEssai {
  essai_groupes::TColonneTexteEssai* nom = nullptr;
  ListeDensite() {
    essai_police::ChargerPoliceArdelFontEssai();
    niveauMax = 1;
    nom = Colonne(u"Nom", u"Nom", 200);
    for (const char16_t* n : {u"Un", u"Deux", u"Trois"}) nom->textes[Noeud(0, n)] = n;
    Lier();
    fiche->Show();
    essai_forms::Pomper();
  }
  TNorvaneListe& Grille() { return *liste->Liste(); }
  void Densite(int ppi) {
    fiche->ScaleForPPI(ppi);
    Grille().Invalidate();
    essai_forms::Pomper();
  }
};

// The distinct colours the grid's window shows in a rectangle.
size_t CouleursDans(TNorvaneListe& g, const TRect& r) {
  const QImage image = forms::qt::Capture(&g).convertToFormat(QImage::Format_RGB32);
  std::set<uint32_t> couleurs;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) couleurs.insert(image.pixel(x, y) & 0xFFFFFF);
  return couleurs.size();
}

}  // namespace

TEST(DensiteControlesSkinListe, BoutonsDeTitreDansLaCelluleAuxDeuxDensites) {
  ListeDensite e;
  e.nom->DeclarerBtnTitrePopup(nullptr, u"", {});
  e.nom->DeclarerBtnTitreParametre(u"", {});
  TCellButton* popup = e.nom->BtnTitlePopupMenu;
  TCellButton* parametres = e.nom->BtnTitleParametre;
  ASSERT_NE(popup, nullptr);
  ASSERT_NE(parametres, nullptr);
  int cotes[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    const int ppi = i == 0 ? 96 : 144;
    SCOPED_TRACE(ppi);
    e.Densite(ppi);
    TNorvaneListe& g = e.Grille();
    ASSERT_EQ(g.CurrentPPI(), ppi);
    const TRect titre = g.CellRect(0, 0, false);
    const int cote = std::min(titre.Height(), g.TailleGlyphe(rNormal));
    cotes[i] = cote;
    const int haut = titre.Top + (titre.Height() - cote) / 2;
    ASSERT_TRUE(parametres->GetVisible());
    ASSERT_TRUE(popup->GetVisible());
    // The parameters button against the right edge, less its gap.
    const int droite = titre.Right - g.Echelle(3);
    EXPECT_EQ(parametres->GetBoundsRect(), (TRect{droite - cote, haut, droite, haut + cote}));
    // The popup button before the centred text, inside the title, at the same height.
    const TRect p = popup->GetBoundsRect();
    EXPECT_EQ(p.Width(), cote);
    EXPECT_EQ(p.Top, haut);
    EXPECT_GE(p.Left, titre.Left);
    g.AppliquerPoliceTitre();
    const int largeurTexte = g.GetCanvasCourant()->TextWidth(u"Nom");
    EXPECT_LE(p.Right + g.Echelle(4), titre.Left + (titre.Width() - largeurTexte) / 2 + 1);
    EXPECT_GT(p.Left, titre.Left + titre.Width() / 4) << "next to the text, not at the cell's edge";
    // Both buttons are drawn: their glyphs show on the window.
    EXPECT_GT(CouleursDans(g, parametres->GetBoundsRect()), 1u);
    EXPECT_GT(CouleursDans(g, p), 1u);
    // The title text itself is drawn between them.
    EXPECT_GT(CouleursDans(g, TRect{p.Right + 1, titre.Top + 2, parametres->GetBoundsRect().Left - 1,
                                    titre.Bottom - 2}),
              1u);
  }
  EXPECT_NEAR(cotes[1], cotes[0] * 3 / 2, 1);
}

TEST(DensiteControlesSkinListe, ControlesAUneFoisEtDemieA144PPI) {
  for (const bool principale : {false, true}) {
    SCOPED_TRACE(principale ? "main form" : "secondary form");
    ListeDensite e;
    if (principale) forms::Application()->SetMainForm(e.fiche);
    TNorvaneListe& g = e.Grille();
    RefPtr<IDrawControlManager> fabrique = g.DrawControlManager();
    const TypeInfoChar glyphe = TypeInfoChar::CreateBasic(0xF013, 0, efsNormal, rNormal);
    TDrawControl* bouton = fabrique->CreerBoutonInfoChar(u"b", glyphe, u"", {}, 0, 12, dckInnerCells);
    TDrawControl* coche = fabrique->CreerCheckBox(u"c", u"Coche", u"", {}, dckInnerCells);
    ASSERT_NE(bouton, nullptr);
    ASSERT_NE(coche, nullptr);
    EXPECT_EQ(bouton->GetActualWidth(), 12);
    const int hauteur96 = bouton->GetActualHeight();
    const int coche96 = coche->AutoWidth();
    EXPECT_EQ(hauteur96, g.TailleGlyphe(rNormal));
    ASSERT_GT(coche96, 0);

    e.Densite(144);
    EXPECT_EQ(bouton->GetActualWidth(), 18);
    EXPECT_NEAR(bouton->GetActualHeight(), hauteur96 * 1.5, 1);
    EXPECT_NEAR(coche->AutoWidth(), coche96 * 1.5, 3);
    if (principale) forms::Application()->SetMainForm(nullptr);
  }
}
