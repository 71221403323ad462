// The picture, glyph, shape and check cells: a tall picture shrunk to the
// cell, the narrow layout, the order of picture and text when centred, the
// frame of a glyph with its own background in a selected row, the small
// image of a child check, what a copy records of glyphs and shapes, and the
// text beside a grouping row's picture in its band's contrast colour.
#include <gtest/gtest.h>

#include <memory>

#include "application/settings/OptionsLibrairies.h"
#include "grid/painting/CanvasExportCSV.h"
#include "grid/painting/PeintreCellules.h"
#include "platform/forms/graphics/Bitmap.h"
#include "tests/grid/GrilleInitialiseeEssai.h"
#include "tests/grid/GrillePeintreEssai.h"
#include "tests/grid/ImagesCellulesEssai.h"
#include "tests/grid/ProprietaireEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_grille::TProprietaireEssai;
using forms::TRect;

namespace {

// A grid of 22-pixel rows whose off-screen bitmap the picture painters draw on.
// The owner first: a base made before the grid.
struct ProprietaireImagesCellules {
  TProprietaireEssai proprietaire{4};
};
struct GrilleImagesCellules : ProprietaireImagesCellules, essai_grille::GrilleAvecPeintre {
  GrilleImagesCellules() : GrilleAvecPeintre(proprietaire, 22) {}
};

std::unique_ptr<forms::TBitmap> ImageUnie(int largeur, int hauteur, forms::TColor couleur) {
  auto image = std::make_unique<forms::TBitmap>(largeur, hauteur, forms::pf24bit);
  image->Canvas().Brush().Color = couleur;
  image->Canvas().FillRect(TRect{0, 0, largeur, hauteur});
  return image;
}

}  // namespace

TEST(ImagesCellules, UneImageHauteEstReduiteALaHauteurDeLaCellule) {
  GrilleImagesCellules g;
  // 64 x 32 in a 22-pixel cell: 22 high, 64 x 22 / 32 = 44 wide.
  const auto image = ImageUnie(64, 32, 0x0000C0);
  const TRect cellule{0, 10, 250, 32};
  const TypeZonesImageTexte z =
      g.peintre->DrawPicCell(cellule, image.get(), TListOstraDrawState{}, forms::taLeftJustify,
                             forms::taVerticalCenter, u"Texte", forms::taLeftJustify, {}, 0, forms::bsSolid);
  EXPECT_EQ(z.ZoneImage.Height(), 22);
  EXPECT_EQ(z.ZoneImage.Width(), 44);
  EXPECT_EQ(z.ZoneImage.Left, cellule.Left + g.peintre->MargeTexte());
  EXPECT_FALSE(z.Etroit);
  EXPECT_GE(z.ZoneTexte.Left, z.ZoneImage.Right + g.peintre->EcartElements());
  EXPECT_EQ(g.Canvas().Pixel(z.ZoneImage.Left + 20, 11), 0x0000C0);
  EXPECT_EQ(g.Canvas().Pixel(z.ZoneImage.Left + 20, 31), 0x0000C0);
  // A picture no taller than the cell keeps its size.
  const auto petite = ImageUnie(10, 12, 0x00C000);
  const TypeZonesImageTexte p =
      g.peintre->DrawPicCell(cellule, petite.get(), TListOstraDrawState{}, forms::taRightJustify,
                             forms::taVerticalCenter, u"Texte", forms::taLeftJustify, {}, 0, forms::bsSolid);
  EXPECT_EQ(p.ZoneImage.Width(), 10);
  EXPECT_EQ(p.ZoneImage.Height(), 12);
  EXPECT_EQ(p.ZoneImage.Right, cellule.Right - g.peintre->MargeTexte());
}

TEST(ImagesCellules, ImageEtTexteTropLargesSontEtroits) {
  GrilleImagesCellules g;
  const auto image = ImageUnie(100, 16, 0x0000C0);
  const TRect cellule{0, 0, 60, 22};
  const TypeZonesImageTexte z = g.peintre->DrawPicCell(cellule, image.get(), TListOstraDrawState{},
                                                       forms::taLeftJustify, forms::taVerticalCenter,
                                                       u"Un texte bien trop long", forms::taLeftJustify, {}, 0,
                                                       forms::bsSolid);
  EXPECT_TRUE(z.Etroit);
  EXPECT_GT(z.ZoneImage.Width(), 0);
  EXPECT_LE(z.ZoneImage.Width(), 2 * cellule.Width() / 3);
  // Side by side when there is room.
  const TypeZonesImageTexte large = g.peintre->DrawPicCell(TRect{0, 30, 290, 52}, image.get(), TListOstraDrawState{},
                                                           forms::taLeftJustify, forms::taVerticalCenter, u"Court",
                                                           forms::taLeftJustify, {}, 0, forms::bsSolid);
  EXPECT_FALSE(large.Etroit);
  EXPECT_EQ(large.ZoneImage.Width(), 100);
}

TEST(ImagesCellules, ImageCentreeAvantOuApresLeTexte) {
  GrilleImagesCellules g;
  const auto image = ImageUnie(16, 16, 0x0000C0);
  const TRect cellule{0, 0, 280, 22};
  // A right-aligned text follows the picture; any other precedes it.
  const TypeZonesImageTexte droite =
      g.peintre->DrawPicCell(cellule, image.get(), TListOstraDrawState{}, forms::taCenter, forms::taVerticalCenter,
                             u"Texte", forms::taRightJustify, {}, 0, forms::bsSolid);
  EXPECT_LT(droite.ZoneImage.Right, droite.ZoneTexte.Left + 1);
  const TypeZonesImageTexte gauche =
      g.peintre->DrawPicCell(cellule, image.get(), TListOstraDrawState{}, forms::taCenter, forms::taVerticalCenter,
                             u"Texte", forms::taLeftJustify, {}, 0, forms::bsSolid);
  EXPECT_LE(gauche.ZoneTexte.Right, gauche.ZoneImage.Left);
  // The group stays around the middle of the cell.
  EXPECT_LT(std::abs((droite.ZoneImage.Left + droite.ZoneTexte.Right) / 2 - 140), 40);
}

TEST(ImagesCellules, UnGlypheAFondPropreEstEncadreDansUneLigneSelectionnee) {
  const essai_grille::GrilleInitialisee grilleInitialisee;
  GrilleImagesCellules g;
  forms::TCanvas& c = g.Canvas();
  TypeInfoChar glyphe = TypeInfoChar::CreateBasic(0xF013, 0, efsNormal, rNormal);
  glyphe.BkgColor = 0x00A0FF;
  const TRect cellule{10, 10, 60, 32};
  TListOstraDrawState selection{gdSelected};
  c.Brush().Color = forms::clBlack;
  c.FillRect(TRect{0, 0, 300, 120});
  const TRect r = g.peintre->DrawArdelFontType(cellule, glyphe, selection, forms::taLeftJustify,
                                               forms::taVerticalCenter, TPeintreCellules::kCouleurEtat);
  const TRect boite = g.peintre->RectGlyphe(cellule, rNormal);
  EXPECT_EQ(r.Left >= boite.Left, true);
  EXPECT_EQ(c.Pixel(boite.Left - 1, boite.Top + 2), forms::ColorToRGB(forms::clHighlightText));
  // Not selected, or without its own background: no frame.
  c.FillRect(TRect{0, 0, 300, 120});
  g.peintre->DrawArdelFontType(cellule, glyphe, TListOstraDrawState{}, forms::taLeftJustify, forms::taVerticalCenter,
                               TPeintreCellules::kCouleurEtat);
  EXPECT_EQ(c.Pixel(boite.Left - 1, boite.Top + 2), 0);
  // Its comment is the hint of the glyph's area.
  glyphe.HintCommentaire = u"Réglages";
  g.peintre->DebutPeinture();
  const TRect r2 = g.peintre->DrawArdelFontType(cellule, glyphe, TListOstraDrawState{}, forms::taLeftJustify,
                                                forms::taVerticalCenter, TPeintreCellules::kCouleurEtat);
  ASSERT_EQ(g.peintre->IndicesDessin().size(), 1u);
  EXPECT_EQ(g.peintre->IndicesDessin()[0].FTexte, u"Réglages");
  EXPECT_EQ(g.peintre->IndicesDessin()[0].FRect, r2);
}

TEST(ImagesCellules, UneFormeRectangleSElargitAuTexte) {
  const essai_grille::GrilleInitialisee grilleInitialisee;
  GrilleImagesCellules g;
  const TCtrlColors couleurs = TCtrlColors::CreateMulti(forms::clWhite, 0x0080FF, 0x0060C0);
  const TRect cellule{0, 0, 200, 22};
  const TRect rect =
      g.peintre->DrawShapeText(cellule, u"1234", csRect, couleurs, sRemplie, pLisere, forms::taLeftJustify,
                               forms::taVerticalCenter);
  const TRect cercle =
      g.peintre->DrawShapeText(cellule, u"1234", csCircle, couleurs, sRemplie, pLisere, forms::taLeftJustify,
                               forms::taVerticalCenter);
  EXPECT_GT(rect.Width(), cercle.Width());
  EXPECT_LE(cercle.Width(), g.peintre->TailleImage() - 2 * g.peintre->Echelle(1) + 1);
  EXPECT_GE(rect.Left, cellule.Left);
}

TEST(ImagesCellules, UneCocheFilleUtiliseLaPetiteImage) {
  // The names of the pictures, by kind and size.
  struct Cas {
    TypeCocheSelec coche;
    const char16_t* nom;
    const char16_t* petit;
  } cas[] = {{csPasDeCoche, u"", u""},
             {csCocheVerteAvecCadre, u"CocheVerteAvecCadre", u"CocheVerteAvecCadrePetit"},
             {csCocheGriseAvecCadre, u"CocheGriseAvecCadre", u"CocheGriseAvecCadrePetit"},
             {csCocheVideAvecCadre, u"CocheVideAvecCadre", u"CocheVideAvecCadrePetit"},
             {csCocheVerteInactiveAvecCadre, u"CocheCocheeInactiveAvecCadre", u"CocheCocheeInactiveAvecCadrePetit"},
             {csCocheGriseInactiveAvecCadre, u"CocheCocheeGriseInactiveAvecCadre",
              u"CocheCocheeGriseInactiveAvecCadrePetit"},
             {csCocheVideInactiveAvecCadre, u"cocheInactiveAvecCadre", u"CocheInactiveAvecCadrePetit"}};
  for (const Cas& c : cas) {
    EXPECT_EQ(TPeintreCellules::NomImageCoche(c.coche, false), c.nom);
    EXPECT_EQ(TPeintreCellules::NomImageCoche(c.coche, true), c.petit);
  }
  const essai_grille::GrilleInitialisee grilleInitialisee;
  const essai_images::CacheImagesPublie cacheImages;
  essai_images::RessourcesEssai ressources({essai_grille::ImageUnieEssai(u"CocheVerteAvecCadre", 16, 16, qRgb(0, 160, 0)),
                                            essai_grille::ImageUnieEssai(u"CocheVerteAvecCadrePetit", 12, 12,
                                                                         qRgb(0, 0, 200))});
  EXPECT_EQ(TPeintreCellules::ImageCoche(csCocheGriseAvecCadre, false), nullptr) << "a missing picture gives none";
  EXPECT_EQ(TPeintreCellules::ImageCoche(csPasDeCoche, false), nullptr);
  GrilleImagesCellules g;
  forms::TCanvas& c = g.Canvas();
  const TRect cellule{0, 0, 60, 22};
  const TRect fille = g.peintre->DrawStdCoche(cellule, csCocheVerteAvecCadre, true);
  EXPECT_EQ(fille.Width(), 12);
  EXPECT_EQ(c.Pixel(fille.Left + 6, fille.Top + 6), 0xC80000);
  const TRect mere = g.peintre->DrawStdCoche(TRect{100, 0, 160, 22}, csCocheVerteAvecCadre, false);
  EXPECT_EQ(mere.Width(), 16);
  EXPECT_EQ(c.Pixel(mere.Left + 8, mere.Top + 8), 0x00A000);
  // Centred in the band of the picture's height at the top of the cell.
  EXPECT_EQ(mere.Left, 100 + (60 - 16) / 2);
  EXPECT_EQ(g.peintre->DrawStdCoche(cellule, csPasDeCoche, false), TRect{});
}

TEST(ImagesCellules, LaCopieDUneCelluleGlypheDonneSaBulle) {
  const essai_grille::GrilleInitialisee grilleInitialisee;
  GrilleImagesCellules g;
  TCanvasExportCSV enregistreur(g.Canvas(), 4, 2, meCSV);
  g.grille->SetCanvasExport(&enregistreur);
  TypeInfoChar glyphe = TypeInfoChar::CreateBasic(0xF013, 0, efsNormal, rNormal);
  glyphe.HintCommentaire = u"Réglages";
  const TRect cellule{0, 0, 200, 22};
  enregistreur.PrepareNextCellExportCSV(cellule);
  g.peintre->DrawArdelFontCell(cellule, glyphe, TListOstraDrawState{}, forms::taLeftJustify, forms::taVerticalCenter,
                               u"", forms::taLeftJustify, {}, 0, forms::bsSolid);
  EXPECT_EQ(enregistreur.GetTexte(), u"Réglages");
  // With a text, the picture on the left: the glyph's hint first.
  enregistreur.PrepareNextCellExportCSV(cellule);
  g.peintre->DrawArdelFontCell(cellule, glyphe, TListOstraDrawState{}, forms::taLeftJustify, forms::taVerticalCenter,
                               u"Compte", forms::taLeftJustify, {}, 0, forms::bsSolid);
  EXPECT_EQ(enregistreur.GetTexte(), u"Réglages Compte");
  // A shape gives its text, or its hint when it has none.
  TShapeInfos forme;
  forme.FShape = csCircle;
  forme.FText = u"A";
  forme.FHint = u"Actif";
  enregistreur.PrepareNextCellExportCSV(cellule);
  g.peintre->DrawShapeCell(cellule, forme, TListOstraDrawState{}, forms::taLeftJustify, forms::taVerticalCenter, u"",
                           forms::taLeftJustify, {}, 0, forms::bsSolid);
  EXPECT_EQ(enregistreur.GetTexte(), u"A");
  forme.FText.clear();
  enregistreur.PrepareNextCellExportCSV(cellule);
  g.peintre->DrawShapeCell(cellule, forme, TListOstraDrawState{}, forms::taLeftJustify, forms::taVerticalCenter, u"",
                           forms::taLeftJustify, {}, 0, forms::bsSolid);
  EXPECT_EQ(enregistreur.GetTexte(), u"Actif");
  g.grille->SetCanvasExport(nullptr);
  // While measuring, the glyph's area counts and no text is recorded.
  TCanvasExportCSV mesure(g.Canvas(), 4, 2, meCalcSize);
  g.grille->SetCanvasExport(&mesure);
  mesure.PrepareNextCellExportCSV(cellule);
  g.peintre->DrawArdelFontCell(cellule, glyphe, TListOstraDrawState{}, forms::taLeftJustify, forms::taVerticalCenter,
                               u"", forms::taLeftJustify, {}, 0, forms::bsSolid);
  EXPECT_EQ(mesure.GetTexte(), u"");
  g.grille->SetCanvasExport(nullptr);
}

TEST(ImagesCellules, ImagesSurFondGriseEtSurRegroupement) {
  GrilleImagesCellules g;
  forms::TCanvas& c = g.Canvas();
  const auto image = ImageUnie(16, 16, 0x0000C0);
  const TRect cellule{0, 0, 200, 22};
  // Greyed: the shaded background under picture and text.
  const TypeZonesImageTexte grise = g.peintre->DrawPicShadeCell(cellule, image.get(), forms::taLeftJustify,
                                                                forms::taVerticalCenter, TListOstraDrawState{},
                                                                u"Gris", forms::taLeftJustify, {}, -1);
  EXPECT_EQ(grise.ZoneImage.Width(), 16);
  EXPECT_EQ(c.Pixel(cellule.Right - 2, 1), g.peintre->CouleurFondGrise());
  // Without a picture, only the text.
  const TypeZonesImageTexte texte = g.peintre->DrawPicShadeCell(cellule, nullptr, forms::taLeftJustify,
                                                                forms::taVerticalCenter, TListOstraDrawState{},
                                                                u"Gris", forms::taLeftJustify, {}, -1);
  EXPECT_EQ(texte.ZoneImage, TRect{});
  EXPECT_GT(texte.ZoneTexte.Width(), 0);
  // A grouping row: its level's background, the picture and the text over it.
  const TRect cumul{0, 30, 200, 52};
  const TypeZonesImageTexte z = g.peintre->DrawPicCumul(cumul, image.get(), forms::taLeftJustify,
                                                        forms::taVerticalCenter, TListOstraDrawState{}, u"Total", 1, 2,
                                                        forms::taLeftJustify);
  EXPECT_EQ(z.ZoneImage.Width(), 16);
  EXPECT_EQ(c.Pixel(cumul.Right - 2, cumul.Top + 1), g.peintre->CouleurFondCumul(TListOstraDrawState{}, 1, 2));
  EXPECT_EQ(c.Pixel(z.ZoneImage.Left + 8, z.ZoneImage.Top + 8), 0x0000C0);
}

// The text beside a grouping row's picture is in its band's contrast colour, as
// the band's other texts: dark on the light band in both themes, never the dark
// theme's white text colour, which does not read there.
TEST(ImagesCellules, LeTexteDUnRegroupementAImageSeLitSurSaBande) {
  const bool avant = OptionsLibrairies.GestionThemesVCL.ModeSombre;
  for (const bool sombre : {false, true}) {
    SCOPED_TRACE(sombre);
    OptionsLibrairies.GestionThemesVCL.ModeSombre = sombre;
    GrilleImagesCellules g;
    const auto image = ImageUnie(16, 16, 0x0000C0);
    const TRect cumul{0, 0, 200, 22};
    const TypeZonesImageTexte z =
        g.peintre->DrawPicCumul(cumul, image.get(), forms::taLeftJustify, forms::taVerticalCenter,
                                TListOstraDrawState{}, u"LYCEE", 1, 2, forms::taLeftJustify);
    const forms::TColor bande = g.peintre->CouleurFondCumul(TListOstraDrawState{}, 1, 2);
    ASSERT_GE(bande & 0xFF, 0xC0) << "une bande claire";
    int sombres = 0, plusClairs = 0;
    for (int y = z.ZoneTexte.Top; y < z.ZoneTexte.Bottom; ++y)
      for (int x = z.ZoneTexte.Left; x < z.ZoneTexte.Right; ++x) {
        const forms::TColor p = g.Canvas().Pixel(x, y);
        sombres += (p & 0xFF) < 0x60;
        plusClairs += (p & 0xFF) > (bande & 0xFF);
      }
    EXPECT_GT(sombres, 20);
    EXPECT_EQ(plusClairs, 0);
  }
  OptionsLibrairies.GestionThemesVCL.ModeSombre = avant;
}
