// Screenshots of the options editor at 96 and 144 PPI, light and dark: two
// sets, one with changed values (bold, no tick), an empty one.
#include <gtest/gtest.h>

#include <memory>

#include "application/settings/OptionsTest.h"
#include "dialogs/application/NVFicheParametrageNorvane.h"
#include "grid/panel/NVSkinListe.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/controls/CaptureFicheEssai.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/grid/GrilleInitialiseeEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

namespace {

class TOptionsWrapperVideCapture : public TOptionsWrapper {
 public:
  void BindOptions(TypeModeLiaison) override {}
  String NomClasse() const override { return u"TOptionsWrapperVideCapture"; }
};

void CapturerParametrage(bool ASombre, const std::string& ANom) {
  essai_controls::ApparenceCapture apparence(ASombre);
  // The list paints its cells through the grid's cell painter, which the
  // program registers at start-up: without it only the rules are drawn.
  essai_police::ChargerPoliceArdelFontEssai();
  const essai_grille::GrilleInitialisee grilleInitialisee;
  TypeTestOptionsParametrables enregistrement = OptionsTestParDefaut();
  enregistrement.NotreBool = !enregistrement.NotreBool;
  enregistrement.MaChaine = u"Une valeur changée";
  TOptionsWrapperTest jeu(&enregistrement);
  jeu.SetNomOptions(u"Test");
  TOptionsWrapperVideCapture vide;
  vide.SetNomOptions(u"Vide");
  auto fiche = std::make_unique<TNVFicheParametrageNorvane>(LoadResString(STitreOptionsDynamiquesServeur), 1, true,
                                                             true);
  fiche->AjouterOptions(&jeu);
  fiche->AjouterOptions(&vide);
  essai_controls::CapturerFiche(fiche.get(), ANom);
  // The columns are wider than the list: it still opens on its first one.
  EXPECT_EQ(fiche->ListeParam()->Liste()->LeftCol(), 0);
}

}  // namespace

TEST(CapturesParametrage, Clair) { CapturerParametrage(false, "parametrage-options-clair"); }

TEST(CapturesParametrage, Sombre) { CapturerParametrage(true, "parametrage-options-sombre"); }
