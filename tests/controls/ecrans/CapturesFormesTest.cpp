// Screenshots of a skinned form with panels and their captions, a splitter,
// a line separator, a panel edit, a progress bar with its percentage and a
// button, in the light and the dark theme, at 96 and 144 PPI, compared with
// the references of tests/fixtures/ecrans/.
#include <gtest/gtest.h>

#include "controls/buttons/NVStdCtrls.h"
#include "controls/forms/NVSkinForm.h"
#include "controls/panels/NVSkinPanel.h"
#include "controls/panels/NVSplitter.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Pomper;

namespace {

// Lays out a form in its constructor, then shows it, checks some sizes and captures it twice, the
// second time after scaling the same instance from 96 to 144 PPI. Both tests go through one helper
// and differ only in the appearance object they hold and in the prefix of their reference names.
// The children stay reachable through public pointers so that the helper can check them directly.
class TFicheCapture : public TNVSkinForm {
  NV_OBJET(TFicheCapture, TNVSkinForm);

 public:
  explicit TFicheCapture(TComponent* owner) : TNVSkinForm(owner) {
    SetCaption(u"Fiche d'essai");
    SetBounds(100, 100, 420, 240);
    titre = new TNVSkinPanel(this);
    titre->SetParent(this);
    titre->SetBounds(0, 0, 100, 36);
    titre->SetAlign(alTop);
    titre->SetCaption(u"Identité de l'utilisateur");
    titre->SetCaptionFormat(pcfMainInformation);
    titre->SetAlignment(taLeftJustify);
    titre->SetShowCaption(true);
    liste = new TNVSkinPanel(this);
    liste->SetParent(this);
    liste->SetBounds(0, 0, 110, 100);
    liste->SetAlign(alLeft);
    liste->SetCaption(u"Aucun élément");
    liste->SetShowCaption(true);
    separateur = new TNVSplitter(this);
    separateur->SetParent(this);
    // The left of 110 equals the list's width, so the splitter starts at the list's right edge.
    separateur->SetBounds(110, 0, 8, 100);
    separateur->SetAlign(alLeft);
    corps = new TNVSkinPanel(this);
    corps->SetParent(this);
    corps->SetAlign(alClient);
    saisie = new TNVPanelEdit(this);
    saisie->SetParent(corps);
    saisie->SetBounds(12, 12, 200, 20);
    saisie->SetCaption(u"Dupont Jean");
    ligne = new TNVLineSep(this);
    ligne->SetParent(corps);
    ligne->SetBounds(12, 44, 260, 2);
    progression = new TNVProgressBar(this);
    progression->SetParent(corps);
    progression->SetBounds(12, 58, 200, 20);
    // A minimum other than zero makes the range count: (100 - 50) / (150 - 50) gives the 50%
    // checked below, where position over maximum would give 67%.
    progression->SetMin(50);
    progression->SetMax(150);
    progression->SetPosition(100);
    bouton = new TNVButton(this);
    bouton->SetParent(corps);
    bouton->SetBounds(12, 150, 69, 22);
    bouton->SetGroupeAlignement(taLeftJustify);
    bouton->SetCaption(u"Valider");
  }
  TNVSkinPanel *titre, *liste, *corps;
  TNVSplitter* separateur;
  TNVPanelEdit* saisie;
  TNVLineSep* ligne;
  TNVProgressBar* progression;
  TNVButton* bouton;
};

void CapturerLesDeuxDensites(const char* nom) {
  // Without an owner, the form is freed by the delete below. The checks are EXPECT, not ASSERT,
  // because an early return would skip that delete and leave the main form set.
  auto* fiche = new TFicheCapture(nullptr);
  fiche->Show();
  Pomper();
  EXPECT_EQ(fiche->progression->TexteAffiche(), u"50%");
  EXPECT_EQ(fiche->bouton->BoundsRect(), TRect::Bounds(12, 150, 69, 22));
  EXPECT_EQ(fiche->separateur->Width(), 8);
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(fiche), std::string(nom) + "-96"));

  forms::Application()->SetMainForm(fiche);
  fiche->ScaleForPPI(144);
  Pomper();
  // The factor is 144 / 96 = 1.5: 420 becomes 630, 20 becomes 30, 22 becomes 33. The splitter's 8
  // and the line's 2 pixels must not grow.
  EXPECT_EQ(fiche->Width(), 630);
  EXPECT_EQ(fiche->separateur->Width(), 8);
  EXPECT_EQ(fiche->saisie->Height(), 30);
  EXPECT_EQ(fiche->bouton->Height(), 33);
  EXPECT_EQ(fiche->ligne->Height(), 2);
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(fiche), std::string(nom) + "-144"));
  forms::Application()->SetMainForm(nullptr);
  delete fiche;
}

}  // namespace

TEST(CapturesFormes, FicheSkinneeClaire) {
  // Declared before the helper runs, so it lives through both captures.
  essai_controls::ApparenceCapture claire(false);
  CapturerLesDeuxDensites("fiche-skinnee-claire");
}

TEST(CapturesFormes, FicheSkinneeSombre) {
  essai_controls::ApparenceCapture sombre(true);
  CapturerLesDeuxDensites("fiche-skinnee-sombre");
}
