// The pictures the console's screens ask of the image cache by name are among
// the program's resources, at the size their place expects: otherwise the
// cache answers its red placeholder (each journal row's level, the remote
// list's root tile, the web service banner's light, the profiles' notices,
// the assignments' add mark).
#include <gtest/gtest.h>

#include "administration/entities/GestionServeurAdministre.h"
#include "drawing/images/ImplGestionCacheImages.h"
#include "drawing/images/NVPNGImage.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "tests/listparts/RessourcesProgrammeEssai.h"
#include "userscreens/profiles/AffectationsUtilisateurs.h"

TEST(ImagesDemandeesParLaConsole, ChaqueNomEstParmiLesRessourcesALaTailleAttendue) {
  essai_listparts::RessourcesProgrammeEssai ressources;
  struct Cas {
    const char16_t* nom;
    int taille;
  };
  // The journal rows' levels, the profiles' notices, the assignments' add
  // mark, the lights of the tiles and of the web service's banner, the remote
  // list's root tile.
  for (const Cas& c :
       {Cas{u"EvenementInformation", 16}, Cas{u"EvenementAvertissement", 16}, Cas{u"EvenementErreur", 16},
        Cas{u"infos", 16}, Cas{u"AttentionPetit", 16}, Cas{kImageAjoutAuProfil, 16}, Cas{kDiodeGris, 12},
        Cas{kDiodeRouge, 12}, Cas{kDiodeVerte, 12}, Cas{u"DiodeGris24", 24}, Cas{u"DiodeRouge24", 24},
        Cas{u"DiodeVerte24", 24}, Cas{u"IconeAjouterServeur", 48}}) {
    TNVPngImage image;
    try {
      image.LoadFromResourceNameNoDPI(c.nom);
    } catch (const std::exception& e) {
      ADD_FAILURE() << ToUtf8(c.nom) << " : " << e.what();
      continue;
    }
    EXPECT_EQ(image.Width(), c.taille) << ToUtf8(c.nom);
    EXPECT_EQ(image.Height(), c.taille) << ToUtf8(c.nom);
  }
  // Through the cache as the screens ask: the picture, not the placeholder (20 x 20).
  RefPtr<IGestionCacheImages> cache = RecenserGestionCacheImages();
  forms::TGraphic* niveau = GetCachedImage(u"EvenementErreur");
  ASSERT_NE(niveau, nullptr);
  EXPECT_EQ(niveau->Width(), 16);
  TSingletonDictionnaireExtensions::SupprimerExtension(IGestionCacheImages::IID);
}
