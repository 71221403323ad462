// The title painters: the long or the short title by the room and by the
// export's measures, the frame and its ring, a left-aligned title one pixel
// left of its box, the picture beside the text and its fall-backs, a glyph
// title in the title colour, and the sort arrows' size, place and colours.
#include <gtest/gtest.h>

#include <memory>

#include "drawing/painting/NVDrawTypes.h"
#include "grid/painting/CanvasExportCSV.h"
#include "grid/painting/PeintreTitres.h"
#include "drawing/glyphs/NVArdelFontCodes.h"
#include "platform/forms/graphics/Bitmap.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/grid/FicheGrilleEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_grille::TProprietaireEssai;
using forms::TColor;
using forms::TRect;

namespace {

// A grid whose off-screen bitmap the title painters draw on.
struct GrilleTitres {
  TProprietaireEssai proprietaire{4};
  std::unique_ptr<TNorvaneListe> grille;
  std::unique_ptr<TPeintreCellules> cellules;
  std::unique_ptr<TPeintreTitres> titres;
  GrilleTitres() {
    grille = std::make_unique<TNorvaneListe>(nullptr, &proprietaire);
    proprietaire.grille = grille.get();
    grille->SetDefaultRowHeight(20);
    grille->SetBounds(0, 0, 400, 120);
    grille->BitmapHorsEcran().SetSize(400, 120);
    grille->MesurerCaractere();
    cellules = std::make_unique<TPeintreCellules>(*grille);
    titres = std::make_unique<TPeintreTitres>(*cellules);
  }
  forms::TCanvas& Canvas() { return grille->BitmapHorsEcran().Canvas(); }
  int LargeurTitre(StringView texte) {
    grille->AppliquerPoliceTitre();
    return Canvas().TextWidth(texte);
  }
  void Effacer() {
    Canvas().Brush().Style = forms::bsSolid;
    Canvas().Brush().Color = 0x00FF00;
    Canvas().FillRect(TRect{0, 0, 400, 120});
  }
  // The bounding box of the pixels of one colour in a rectangle (empty when none).
  TRect Boite(const TRect& dans, TColor couleur) {
    TRect b{10000, 10000, -1, -1};
    for (int y = dans.Top; y < dans.Bottom; ++y)
      for (int x = dans.Left; x < dans.Right; ++x)
        if (Canvas().Pixel(x, y) == couleur) {
          b.Left = std::min(b.Left, x);
          b.Top = std::min(b.Top, y);
          b.Right = std::max(b.Right, x + 1);
          b.Bottom = std::max(b.Bottom, y + 1);
        }
    return b.Right < 0 ? TRect{} : b;
  }
};

}  // namespace

TEST(PeintreTitres, LeTitreLongOuCourtSelonLaPlaceEtLesMesuresDeLExport) {
  GrilleTitres g;
  const String long_ = u"Numéro de la commande client", court = u"N°";
  const int l = g.LargeurTitre(long_);
  ASSERT_GT(l, 40);
  struct Cas {
    int largeur;
    String courtDonne;
    String attendu;
  };
  const Cas cas[] = {
      {l + 10, court, long_},     // room enough: the long title
      {l - 1, court, court},      // one pixel too narrow: the short
      {l - 1, String(), long_},   // no short title: the long, cut
      {40, court, court},
  };
  for (const Cas& c : cas) {
    const TRect r{0, 0, c.largeur, 30};
    EXPECT_EQ(g.titres->TitreChoisi(r, long_, c.courtDonne), c.attendu) << c.largeur;
  }
  // Too low for one line: the short title.
  EXPECT_EQ(g.titres->TitreChoisi(TRect{0, 0, l + 10, 3}, long_, court), court);

  // While measuring for the export: resizable columns at the short title, fixed ones at the long.
  TCanvasExportCSV mesure(g.Canvas(), 4, 2, meCalcSize);
  g.grille->SetCanvasExport(&mesure);
  TListOptions options = g.grille->Options();
  options.Include(goColSizing);
  g.grille->SetOptions(options);
  EXPECT_EQ(g.titres->TitreChoisi(TRect{0, 0, l + 50, 30}, long_, court), court);
  options.Exclude(goColSizing);
  g.grille->SetOptions(options);
  EXPECT_EQ(g.titres->TitreChoisi(TRect{0, 0, 40, 30}, long_, court), long_);
  EXPECT_EQ(g.titres->TitreChoisi(TRect{0, 0, 40, 30}, String(), court), court);
  // The export records the chosen title and draws nothing.
  g.Effacer();
  mesure.PrepareNextCellExportCSV(TRect{0, 0, 40, 30});
  g.titres->DrawTitle(TRect{0, 0, 40, 30}, long_, court);
  EXPECT_EQ(mesure.GetWidth(), g.LargeurTitre(long_) + g.cellules->MargeTexte());
  EXPECT_EQ(g.Canvas().Pixel(20, 15), TColor(0x00FF00));
  g.grille->SetCanvasExport(nullptr);
}

TEST(PeintreTitres, LeCadreSonAnneauPuisLeFondEtLeTexteAGaucheUnPixelAvantSaBoite) {
  GrilleTitres g;
  g.Effacer();
  const TRect r{10, 10, 150, 40};
  const TRect texte = g.titres->DrawTitleExt(r, u"Titre", 0x0000FF, forms::taLeftJustify, forms::taVerticalCenter);
  EXPECT_EQ(g.Canvas().Pixel(10, 10), TColor(0x0000FF));
  EXPECT_EQ(g.Canvas().Pixel(149, 39), TColor(0x0000FF));
  EXPECT_EQ(g.Canvas().Pixel(11, 11), TPeintreTitres::kCouleurCadreTitre);
  EXPECT_EQ(g.Canvas().Pixel(148, 38), TPeintreTitres::kCouleurCadreTitre);
  EXPECT_EQ(g.Canvas().Pixel(12, 12), g.cellules->CouleurFondTitre());
  EXPECT_EQ(g.Canvas().Pixel(9, 9), TColor(0x00FF00));
  // Inside the frame and the ring (12), one pixel left of the box.
  EXPECT_EQ(texte.Left, 11);
  // Without a frame the background fills the whole rectangle; the text starts one pixel left of it.
  g.Effacer();
  const TRect sansCadre =
      g.titres->DrawTitleExt(r, u"Titre", TPeintreTitres::kSansCadre, forms::taLeftJustify, forms::taVerticalCenter);
  EXPECT_EQ(g.Canvas().Pixel(10, 10), g.cellules->CouleurFondTitre());
  EXPECT_EQ(sansCadre.Left, 9);
  const TRect encre = g.Boite(r, g.cellules->GetCouleurTexteTitre());
  ASSERT_GT(encre.Width(), 0);
  EXPECT_LT(encre.Left, 10 + g.cellules->MargeTexte());
  // A centred one does not move; an empty text answers the left edge over the height.
  const TRect centre =
      g.titres->DrawTitleExt(r, u"Titre", TPeintreTitres::kSansCadre, forms::taCenter, forms::taVerticalCenter);
  EXPECT_GT(centre.Left, 10 + g.cellules->MargeTexte());
  const TRect vide =
      g.titres->DrawTitleExt(r, u"", 0x0000FF, forms::taLeftJustify, forms::taVerticalCenter);
  EXPECT_EQ(vide, (TRect{12, 12, 12, 38}));
}

TEST(PeintreTitres, LImageACoteDuTexteEtSesReplis) {
  GrilleTitres g;
  forms::TBitmap image;
  image.SetSize(12, 12);
  image.Canvas().Brush().Color = 0xFF0000;
  image.Canvas().FillRect(TRect{0, 0, 12, 12});
  const int gap = g.titres->EcartImageTitre();
  const int tw = g.LargeurTitre(u"Montant");
  struct Cas {
    TPicTextPosition position;
    int largeur;
    TPicTextPosition placement;  // where the picture ends up
    bool etroit;
  };
  const int large = tw + gap + 12 + 40, juste = tw + gap + 12 - 2;
  const Cas cas[] = {
      {ptpLeftPicCenterTxt, large, ptpLeftPicCenterTxt, false},
      {ptpRightPicCenterTxt, large, ptpRightPicCenterTxt, false},
      {ptpCenterPicRightTxt, large, ptpCenterPicRightTxt, false},
      {ptpCenterPicLeftTxt, large, ptpCenterPicLeftTxt, false},
      // Narrower than picture plus text: the picture-first group falls back to a picture at the left; the
      // text-first group keeps its picture one gap inside the right edge, the text before it.
      {ptpCenterPicRightTxt, juste, ptpLeftPicCenterTxt, true},
      {ptpCenterPicLeftTxt, juste, ptpRightPicCenterTxt, true},
  };
  for (const Cas& c : cas) {
    g.Effacer();
    const TRect r{0, 0, c.largeur, 30};
    const TypeZonesImageTexte z = g.titres->DrawPicTitle(r, &image, c.position, u"Montant", u"");
    const TRect bleu = g.Boite(r, 0xFF0000);
    EXPECT_EQ(bleu, z.ZoneImage) << static_cast<int>(c.position);
    EXPECT_EQ(z.ZoneImage.Width(), 12);
    EXPECT_EQ(z.Etroit, c.etroit);
    switch (c.placement) {
      case ptpLeftPicCenterTxt:
        EXPECT_EQ(z.ZoneImage.Left, gap) << c.largeur;
        break;
      case ptpRightPicCenterTxt:
        EXPECT_EQ(z.ZoneImage.Right, c.largeur - gap) << c.largeur;
        break;
      case ptpCenterPicRightTxt:
        // The group centred, the picture first, the text after the gap.
        EXPECT_EQ(z.ZoneImage.Left, (c.largeur - (tw + gap + 12)) / 2);
        EXPECT_GE(z.ZoneTexte.Left, z.ZoneImage.Right + gap - 1);
        break;
      case ptpCenterPicLeftTxt:
        EXPECT_EQ(z.ZoneImage.Left, (c.largeur - (tw + gap + 12)) / 2 + tw + gap);
        EXPECT_LE(z.ZoneTexte.Right, z.ZoneImage.Left - gap + 1);
        break;
    }
  }
  // Less than two character heights beside the picture: the picture alone, centred.
  g.Effacer();
  const int etroite = 12 + gap + g.grille->TailleCaractere().cy;
  const TypeZonesImageTexte seule =
      g.titres->DrawPicTitle(TRect{0, 0, etroite, 30}, &image, ptpLeftPicCenterTxt, u"Montant", u"");
  EXPECT_EQ(seule.ZoneImage.Left, (etroite - 12 + 1) / 2);
  EXPECT_EQ(g.Boite(TRect{0, 0, etroite, 30}, g.cellules->GetCouleurTexteTitre()), TRect{});
  // With both titles, a narrow title takes the short one beside the picture.
  g.Effacer();
  const TypeZonesImageTexte court =
      g.titres->DrawPicTitle(TRect{0, 0, juste, 30}, &image, ptpLeftPicCenterTxt, u"Montant", u"Mt");
  EXPECT_TRUE(court.Etroit);
  EXPECT_FALSE(court.SurDeuxLignes);
}

TEST(PeintreTitres, UnGlypheSansCouleurPropreSeDessineDansLaCouleurDesTitres) {
  essai_police::ChargerPoliceArdelFontEssai();
  GrilleTitres g;
  g.Effacer();
  TypeInfoChar glyphe = TypeInfoChar::CreateBasic(ArdelFontCode(u"C_icon_ok"), forms::clNone, efsNormal, rNormal);
  ASSERT_TRUE(glyphe.Initialized());
  glyphe.HintCommentaire = u"Glyphe";
  const TRect r{0, 0, 40, 30};
  const TypeZonesImageTexte z = g.titres->DrawArdelFontTitle(r, glyphe, ptpLeftPicCenterTxt, u"", u"");
  EXPECT_GT(z.ZoneImage.Width(), 0);
  EXPECT_GT(g.Boite(z.ZoneImage, g.cellules->GetCouleurTexteTitre()).Width(), 0);
  // Its hint is registered on the picture.
  ASSERT_EQ(g.cellules->IndicesDessin().size(), 1u);
  EXPECT_EQ(g.cellules->IndicesDessin()[0].FTexte, u"Glyphe");
  EXPECT_EQ(g.cellules->IndicesDessin()[0].FRect, z.ZoneImage);
}

TEST(PeintreTitres, LaFlecheDeTriFaitLesTroisQuartsDu0ArrondisEtRendusImpairs) {
  GrilleTitres g;
  forms::TCanvas& c = g.Canvas();
  for (int points : {6, 7, 8, 9, 10, 11, 12, 14, 16, 20, 24, 30}) {
    c.Font().SetSize(points);
    const int h = c.TextHeight(u"0");
    int attendu = (3 * h * 2 + 4) / 8;  // 3/4 of h, to the nearest
    if (attendu % 2 == 0) ++attendu;
    int haut = 0;
    const int s = TPeintreTitres::TailleFlecheTri(c, TRect{0, 0, 50, 40}, haut);
    EXPECT_EQ(s, attendu) << points << " pt, h " << h;
    EXPECT_EQ(s % 2, 1);
    EXPECT_EQ(haut, 40 - (3 * s) / 4 + 1);
  }
}

TEST(PeintreTitres, LesFlechesDesDeuxClesCentreesAuBasDuTitre) {
  GrilleTitres g;
  const TRect cellule{100, 0, 181, 34};
  const TColor accent = g.cellules->GetCouleurAccent();
  g.grille->AppliquerPoliceTitre();
  int haut = 0;
  const int s = TPeintreTitres::TailleFlecheTri(g.Canvas(), cellule, haut);
  struct Cas {
    int cle, sens;
    TColor cadre, fond;
    int taille;
  };
  const Cas cas[] = {{1, 1, accent, 0xFFFFFF, s}, {1, -1, accent, 0xFFFFFF, s}, {2, 1, 0xFFFFFF, accent, s - 2},
                     {2, -1, 0xFFFFFF, accent, s - 2}};
  for (const Cas& k : cas) {
    g.Effacer();
    const TRect t = g.titres->DessinerIndicateurTri(cellule, k.cle, k.sens);
    EXPECT_EQ(t.Top, haut) << k.cle << " " << k.sens;
    EXPECT_EQ(t.Left, cellule.Left + (cellule.Width() - k.taille) / 2);
    // The drawing base's triangle of size n spans n + 2 pixels with its outline, its apex at n / 2 + 1.
    const TRect cadre = g.Boite(cellule, k.cadre);
    EXPECT_EQ(cadre.Width(), k.taille + 2) << k.cle;
    EXPECT_EQ(cadre.Left, t.Left);
    EXPECT_EQ(cadre.Top, haut);
    // Upward: the apex row (one pixel) on top; downward: at the bottom.
    const int yApex = k.sens == 1 ? cadre.Top : cadre.Bottom - 1;
    const int yBase = k.sens == 1 ? cadre.Bottom - 1 : cadre.Top;
    const TRect apex = g.Boite(TRect{cellule.Left, yApex, cellule.Right, yApex + 1}, k.cadre);
    EXPECT_EQ(apex.Width(), 1);
    EXPECT_EQ(apex.Left, t.Left + k.taille / 2 + 1);
    EXPECT_EQ(g.Boite(TRect{cellule.Left, yBase, cellule.Right, yBase + 1}, k.cadre).Width(), k.taille + 2);
    if (k.taille > 3) {
      EXPECT_GT(g.Boite(cellule, k.fond).Width(), 0);
    }
  }
}

TEST(PeintreTitres, UnTitreEtroitAuTexteAGaucheDeLImageGardeSonTexteAvantLImage) {
  // Text left of a centred glyph in a 60-pixel title, too narrow for both: the glyph goes against the
  // right edge (one gap inside) and the text ends one gap before it, never past it nor past the cell.
  essai_police::ChargerPoliceArdelFontEssai();
  GrilleTitres g;
  const TypeInfoChar glyphe = TypeInfoChar::CreateBasic(ArdelFontCode(u"C_icon_ok"), forms::clNone, efsNormal, rNormal);
  const int gap = g.titres->EcartImageTitre();
  struct Cas {
    const char16_t* titre;
    int hauteur;
  };
  const Cas cas[] = {{u"Montant total", 20}, {u"Montant total", 30}, {u"Désignations", 20}, {u"Montant", 20}};
  for (const Cas& c : cas) {
    SCOPED_TRACE(ToUtf8(c.titre) + " " + std::to_string(c.hauteur));
    g.Effacer();
    const TRect r{0, 0, 60, c.hauteur};
    const TypeZonesImageTexte z = g.titres->DrawArdelFontTitle(r, glyphe, ptpCenterPicLeftTxt, c.titre, u"");
    ASSERT_GE(g.LargeurTitre(c.titre) + gap + z.ZoneImage.Width(), r.Width());
    EXPECT_EQ(z.ZoneImage.Right, r.Right - gap);
    EXPECT_EQ(z.ZoneTexte.Right, z.ZoneImage.Left - gap);
    // Nothing of the text is painted between its end and the glyph.
    EXPECT_EQ(g.Boite(TRect{z.ZoneTexte.Right, 0, z.ZoneImage.Left, r.Bottom}, g.cellules->GetCouleurTexteTitre()),
              TRect{});
  }
}
