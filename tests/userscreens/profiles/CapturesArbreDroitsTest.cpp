// Screenshots of the rights tree at 96 and 144 PPI, with the program's
// pictures, compared with the references of tests/fixtures/ecrans/: the
// courses' category of two Modifiant profiles (mixed rows, the warning icon
// after "Créer des cours", the web-access icons on the right, the
// information icon of a title), and the administration category of an
// Administration profile seen by a super-administrator on a single
// workstation (locked boxes, the one free row, the greyed row without a box).
#include <gtest/gtest.h>

#include "drawing/images/ImplGestionCacheImages.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "tests/controls/CaptureFicheEssai.h"
#include "tests/listparts/RessourcesProgrammeEssai.h"
#include "tests/userscreens/profiles/ProfilsEssai.h"

using essai_profils::DroitsDe;
using essai_profils::TArbreDroitsEssai;
using essai_profils::TBaseProfilsEssai;

namespace {

// The program's pictures for the length of a test (the web-access icon is one of them).
struct ImagesProgrammeEssai {
  essai_listparts::RessourcesProgrammeEssai ressources;
  RefPtr<IGestionCacheImages> cache = RecenserGestionCacheImages();
  ~ImagesProgrammeEssai() { TSingletonDictionnaireExtensions::SupprimerExtension(IGestionCacheImages::IID); }
};

void ImagesDuProgramme(TArbreDroitsEssai& a) {
  forms::TGraphic* web = GetCachedImage(u"IdentificationApplicationServeurHttpTS");
  ASSERT_NE(web, nullptr);
  a.Contenu->DefinirImages(a.Infos.get(), a.Attention.get(), web);
}

}  // namespace

TEST(CapturesArbreDroits, CoursDeDeuxProfils) {
  ImagesProgrammeEssai images;
  TBaseProfilsEssai b;
  TArbreDroitsEssai a(b);
  ImagesDuProgramme(a);
  const uint32_t p = b.Profil(u"Avec", GA_Modif, DroitsDe({55, 33, 35, 85, 3, 2}));
  const uint32_t q = b.Profil(u"Sans", GA_Modif, DroitsDe({55, 35, 3, 114}));
  a.Montrer({p, q}, kPositionCategorieCours);
  essai_controls::CapturerFiche(a.Fiche, "arbre-droits-cours");
}

TEST(CapturesArbreDroits, AdministrationVerrouilleeEnMonoposte) {
  ImagesProgrammeEssai images;
  TBaseProfilsEssai b;
  TArbreDroitsEssai a(b, FRANCE, GANV_Monoposte, true);
  ImagesDuProgramme(a);
  const uint32_t admin = b.Profil(u"Administration", GA_Admin, DroitsDe({0, 36, 38, 55, 111}));
  a.Montrer({admin}, kPositionCategorieAdministration, true);
  essai_controls::CapturerFiche(a.Fiche, "arbre-droits-administration");
}
