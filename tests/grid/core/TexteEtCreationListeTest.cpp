// A cell's text read back through a recording canvas (the owner's cursor
// given back however it ends, nothing without a recording canvas), and the
// creation row: its area in the creation colour with its caption, and no
// title underline when the creation row is the only fixed row.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "drawing/colours/NVJeuxCouleurs.h"
#include "grid/core/CanevasEnregistrement.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/graphics/Bitmap.h"
#include "tests/grid/ProprietaireEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_grille::TProprietaireEssai;
using forms::TRect;
using PasTexte = std::vector<std::string>;

namespace {

// A canvas that keeps the texts drawn on it, as the recording canvas does in its text mode.
class TCanevasTextesEssai : public forms::TCanvas, public ICanevasEnregistrement {
 public:
  void TextOut(int, int, StringView texte) override {
    if (!textes.empty()) textes += u" ";
    textes += String(texte);
  }
  forms::TSize TextExtent(StringView) override { return forms::TSize{0, 0}; }
  forms::TCanvas& Canevas() override { return *this; }
  void PreparerCellule(const TRect& r) override {
    textes.clear();
    cellule = r;
  }
  String TexteEnregistre() override { return textes; }
  String textes;
  TRect cellule;
};

std::unique_ptr<ICanevasEnregistrement> FabriqueTextesEssai(forms::TCanvas&, int, int, TModeEnregistrement mode) {
  EXPECT_EQ(mode, TModeEnregistrement::meCSV);
  return std::make_unique<TCanevasTextesEssai>();
}

struct GrilleTexte {
  TProprietaireEssai proprietaire{6};
  std::unique_ptr<TNorvaneListe> grille;
  GrilleTexte() {
    grille = std::make_unique<TNorvaneListe>(nullptr, &proprietaire);
    proprietaire.grille = grille.get();
    grille->SetDefaultRowHeight(20);
    grille->SetHauteurTitre(20);
    grille->SetBounds(0, 0, 400, 200);
    grille->InitialiserLignes(6, 0, 0);
    proprietaire.curseur = 5;
  }
};

}  // namespace

TEST(TexteCelluleListe, LuParUnCanevasEnregistreur) {
  GrilleTexte g;
  String texte = u"ancien";
  DefinirFabriqueCanevasEnregistrement(nullptr);
  EXPECT_FALSE(g.grille->TexteCellule(TListCoord{2, 3}, texte));
  EXPECT_TRUE(texte.empty());
  EXPECT_TRUE(g.proprietaire.Curseur().empty());

  DefinirFabriqueCanevasEnregistrement(&FabriqueTextesEssai);
  ASSERT_TRUE(g.grille->TexteCellule(TListCoord{2, 3}, texte));
  EXPECT_EQ(texte, u"Ligne 3, 2");
  EXPECT_EQ(g.proprietaire.Curseur(), (PasTexte{"sauver", "premier 2,3", "restaurer"}));
  EXPECT_EQ(g.proprietaire.curseur, 5);
  EXPECT_EQ(g.grille->CanvasExport(), nullptr);

  // A cell that fails: the owner's position comes back, the recording canvas is let go.
  g.proprietaire.journal.clear();
  g.proprietaire.avantCellule = [](int, int) { throw Exception(u"cellule illisible"); };
  EXPECT_THROW(g.grille->TexteCellule(TListCoord{1, 2}, texte), Exception);
  EXPECT_EQ(g.proprietaire.Curseur(), (PasTexte{"sauver", "premier 1,2", "restaurer"}));
  EXPECT_EQ(g.proprietaire.curseur, 5);
  EXPECT_EQ(g.grille->CanvasExport(), nullptr);
  DefinirFabriqueCanevasEnregistrement(nullptr);
}

TEST(LigneCreationListe, ZoneEtLibelle) {
  GrilleTexte g;
  g.grille->SetFixedRows(2);
  g.grille->SetOstraOptions(TOstraOptions{AvecMultiSelec, AvecCreation});
  g.grille->SetLibellesCreation(u"Créer un nouvel élément", u"Créer");
  g.grille->SetPremiereColonneCreation(1);
  g.grille->PeindreGrille();
  forms::TCanvas& c = g.grille->BitmapHorsEcran().Canvas();
  // Row 1 (21 to 41) is the creation row: left of column 1 the background, from it on the creation colour.
  EXPECT_EQ(c.Pixel(30, 38), g.grille->CouleurFond());
  EXPECT_EQ(c.Pixel(320, 38), g.grille->CouleurLigneCreation());
  // The title underline under the title row, in the frame colour.
  EXPECT_EQ(c.Pixel(200, 20), g.grille->CouleurCadre());
  // Its caption's text is drawn in the area: some pixel of it differs from the creation colour.
  int encre = 0;
  for (int x = 95; x < 300; ++x)
    for (int y = 24; y < 38; ++y)
      if (c.Pixel(x, y) != g.grille->CouleurLigneCreation()) ++encre;
  EXPECT_GT(encre, 20);
  // The creation row's cells are not data rows: no owner event for row 1.
  for (const auto& pas : g.proprietaire.Curseur()) EXPECT_NE(pas, "premier 1,1");

  GrilleTexte seule;
  seule.grille->SetOstraOptions(TOstraOptions{AvecMultiSelec, AvecCreation});
  seule.grille->SetDefaultRowHeight(20);
  seule.grille->PeindreGrille();
  forms::TCanvas& s = seule.grille->BitmapHorsEcran().Canvas();
  EXPECT_FALSE(seule.grille->PeintureEnCours());
  for (int x = 0; x < 325; x += 7) EXPECT_NE(s.Pixel(x, 20), seule.grille->CouleurCadre()) << x;
}

TEST(LigneCreationListe, UneGrilleQuiNePrendPasLaMainPeintSaLigneDeCreationInactive) {
  // The creation row's caption and its circled plus: in the main text colour and the creation icon's
  // colour while the grid takes clicks; in the secondary text colour and the disabled pictures' grey
  // when the grid or a parent is disabled (a click there does nothing).
  struct Cas {
    const char* nom;
    bool grille, parent;
  };
  for (const Cas& c : {Cas{"active", true, true}, Cas{"grille désactivée", false, true},
                       Cas{"parent désactivé", true, false}}) {
    SCOPED_TRACE(c.nom);
    forms::TPanel panneau(nullptr);
    GrilleTexte g;
    g.grille->SetParent(&panneau);
    g.grille->SetFixedRows(2);
    g.grille->SetOstraOptions(TOstraOptions{AvecMultiSelec, AvecCreation});
    g.grille->SetLibellesCreation(u"Créer un nouvel élément", u"Créer");
    g.grille->SetEnabled(c.grille);
    panneau.SetEnabled(c.parent);
    g.grille->PeindreGrille();
    forms::TCanvas& toile = g.grille->BitmapHorsEcran().Canvas();
    // Row 1 (21 to 41): the plus in the square after a gap of 4, the caption 28 pixels further right.
    auto contient = [&](int x0, int x1, forms::TColor couleur) {
      for (int x = x0; x < x1; ++x)
        for (int y = 21; y < 41; ++y)
          if (toile.Pixel(x, y) == couleur) return true;
      return false;
    };
    int sombre = 3 * 255;
    for (int x = 28; x < 200; ++x)
      for (int y = 21; y < 41; ++y) {
        const forms::TColor p = toile.Pixel(x, y);
        sombre = std::min(sombre, int(p & 0xFF) + int((p >> 8) & 0xFF) + int((p >> 16) & 0xFF));
      }
    const bool active = c.grille && c.parent;
    EXPECT_EQ(contient(0, 24, g.grille->CouleurIconeCreation()), active);
    EXPECT_EQ(contient(0, 24, CouleurPicto(false)), !active);
    const forms::TColor secondaire = CouleurTexte(false);
    const int gris = int(secondaire & 0xFF) + int((secondaire >> 8) & 0xFF) + int((secondaire >> 16) & 0xFF);
    if (active)
      EXPECT_LT(sombre, 100) << "the caption in black";
    else
      EXPECT_TRUE(sombre >= gris && sombre < gris + 60) << "the caption in the secondary grey, nothing darker: " << sombre;
    g.grille->SetParent(nullptr);
  }
}
