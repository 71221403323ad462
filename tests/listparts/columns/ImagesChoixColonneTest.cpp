// The pictures the list companions' screens ask for, loaded from the
// program's own resources as the program loads them: through the image cache
// (the sum signs, the colour palette) and cut from their strips (the level
// badges), at their size at 96 PPI and scaled at 144 PPI. The statistics
// window asks for none (its marks are drawn or come from the icon font).
#include <gtest/gtest.h>

#include "drawing/images/ImplGestionCacheImages.h"
#include "drawing/images/NVPNGImage.h"
#include "drawing/painting/NVDpiScaling.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "foundation/translation/ModulesRessources.h"
#include "listparts/columns/InfoColChoixColonne.h"
#include "platform/core/Format.h"
#include "platform/forms/Forms.h"
#include "tests/listparts/RessourcesProgrammeEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

namespace {

struct ImageChoixEssai {
  String nom;
  int largeur;
  int hauteur;
};

// Every name the chooser loads, at its size in the resources (the badges are strips of six states).
std::vector<ImageChoixEssai> ImagesDuChoix() {
  std::vector<ImageChoixEssai> r = {
      {u"Sigma", 16, 16}, {u"SigmaInactif", 16, 16}, {u"PaletteDesCouleurs", 16, 16}, {u"CumulSans", 96, 16}};
  for (int n = 1; n <= 9; ++n) r.push_back({Format(u"DeployerPourListe%d", {n}), 96, 16});
  return r;
}

// The pixels of a picture that are not fully transparent.
int PixelsVisibles(forms::TGraphic* AImage) {
  auto* png = dynamic_cast<forms::TPngImage*>(AImage);
  if (!png) return -1;
  int n = 0;
  for (int y = 0; y < png->Height(); ++y) {
    const uint8_t* p = png->ScanLine(y);
    for (int x = 0; x < png->Width(); ++x)
      if (!png->HasAlpha() || p[4 * x + 3] > 0) ++n;
  }
  return n;
}

}  // namespace

TEST(ImagesChoixColonne, ChaqueImageDuChoixSeChargeDesRessourcesASaTailleAuxDeuxDensites) {
  essai_listparts::RessourcesProgrammeEssai ressources;
  for (const int ppi : {96, 144}) {
    SCOPED_TRACE(ppi);
    forms::TForm principale(nullptr);
    if (ppi != 96) principale.ScaleForPPI(ppi);
    forms::Application()->SetMainForm(&principale);
    ASSERT_EQ(CurrentScreenPPI(), ppi);
    // A cache per density: it keeps each picture at the density of its first load.
    RefPtr<IGestionCacheImages> cache = RecenserGestionCacheImages();
    for (const ImageChoixEssai& i : ImagesDuChoix()) {
      SCOPED_TRACE(std::string(i.nom.begin(), i.nom.end()));
      TOctets octets;
      // In the resources themselves (a missing picture would load as the loader's substitute).
      EXPECT_TRUE(TrouverRessourceToutesLangues(ModuleRessourcesImages(), RT_RCDATA_NOM, i.nom, octets));
      forms::TGraphic* image = GetCachedImage(i.nom);
      ASSERT_NE(image, nullptr);
      EXPECT_EQ(image->Width(), ScaleByPPI(i.largeur, ppi));
      EXPECT_EQ(image->Height(), ScaleByPPI(i.hauteur, ppi));
      EXPECT_GT(PixelsVisibles(image), 0);
    }
    // The badges as the chooser's column cuts them: the first of six states, square.
    TInfoColonneChoixColonne* colonne = TInfoColonneChoixColonne::CreateChxCol(nullptr, Origine, u"2", u"Colonnes", 150);
    for (int n = 1; n <= 10; ++n) {
      SCOPED_TRACE(n);
      forms::TGraphic* badge = colonne->ImageNiveau(n);
      ASSERT_NE(badge, nullptr);
      EXPECT_EQ(badge->Width(), ScaleByPPI(16, ppi));
      EXPECT_EQ(badge->Height(), ScaleByPPI(16, ppi));
    }
    delete colonne;
    TSingletonDictionnaireExtensions::SupprimerExtension(IGestionCacheImages::IID);
    forms::Application()->SetMainForm(nullptr);
  }
}
