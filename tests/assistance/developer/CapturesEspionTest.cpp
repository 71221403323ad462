// Screenshots of the control inspector and of its overlay at 96 and 144 PPI,
// compared with the references of tests/fixtures/ecrans/.
#include <gtest/gtest.h>

#include <memory>

#include "assistance/developer/CadreControle.h"
#include "assistance/developer/FicheEspionStructureF11.h"
#include "controls/labels/NVLabel.h"
#include "grid/InitialisationGrid.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/controls/CaptureFicheEssai.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;

namespace {

// A small window: a panel with a shown and a hidden label and a child panel
// that leaves it on the right, and a label beside.
struct FicheExemple {
  // Owns the form. The raw pointers below are never deleted here, as each control is created with
  // this form as its owner.
  std::unique_ptr<TForm> fiche = std::make_unique<TForm>(nullptr);
  TPanel* panneau;
  TPanel* debord;
  TLabel* etiquette;
  FicheExemple() {
    fiche->SetName(u"Exemple");
    fiche->SetBounds(300, 200, 360, 220);
    panneau = new TPanel(fiche.get());
    panneau->SetName(u"Panneau");
    panneau->SetParent(fiche.get());
    panneau->SetBounds(10, 10, 200, 150);
    auto* visible = new TLabel(fiche.get());
    visible->SetName(u"Visible");
    visible->SetParent(panneau);
    visible->SetBounds(10, 10, 80, 16);
    visible->SetCaption(u"Visible");
    auto* cachee = new TLabel(fiche.get());
    cachee->SetName(u"Cachee");
    cachee->SetParent(panneau);
    cachee->SetBounds(10, 40, 80, 16);
    cachee->SetVisible(false);
    debord = new TPanel(fiche.get());
    debord->SetName(u"Debord");
    debord->SetParent(panneau);
    // Relative to the panel, it runs from 120 to 240 while the panel is 200 wide, so 40 pixels
    // fall outside on the right. Vertically it ends at 120, within the panel's 150.
    debord->SetBounds(120, 70, 120, 50);
    debord->SetTabOrder(0);
    etiquette = new TLabel(fiche.get());
    etiquette->SetName(u"Etiquette");
    etiquette->SetParent(fiche.get());
    etiquette->SetBounds(230, 20, 100, 16);
    etiquette->SetCaption(u"Etiquette");
    fiche->Show();
    essai_forms::Pomper();
  }
};

// Draws the overlay over one control and compares it twice, with the references ANom-96 and
// ANom-144. AControle is a plain function pointer, so only lambdas without captures fit. It
// receives the window because that is created in here.
void CapturerCadre(TWCtrlFrameRect::TDrawingType AType, TControl* (*AControle)(FicheExemple&), const std::string& ANom) {
  essai_controls::ApparenceCapture apparence(false);
  FicheExemple f;
  // Declared after the window, hence destroyed before it: the overlay never outlives the control
  // it was drawn for.
  TWCtrlFrameRect cadre(nullptr);
  cadre.Show();
  cadre.DessinerControle(AControle(f), AType);
  essai_forms::Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(&cadre), ANom + "-96"));
  // The window grows by 144/96 = 1.5 after the first capture. The overlay was drawn for the old
  // bounds, which is why DessinerControle is called again before the second one.
  f.fiche->ScaleForPPI(144);
  essai_forms::Pomper();
  cadre.DessinerControle(AControle(f), AType);
  essai_forms::Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(&cadre), ANom + "-144"));
}

}  // namespace

TEST(CapturesEspion, CadreDesFilsDirects) {
  CapturerCadre(TWCtrlFrameRect::dtControls, [](FicheExemple& f) -> TControl* { return f.panneau; },
                "espion-cadre-fils");
}

TEST(CapturesEspion, CadreDUnControleQuiDebordeDeSonParent) {
  CapturerCadre(TWCtrlFrameRect::dtControl, [](FicheExemple& f) -> TControl* { return f.debord; },
                "espion-cadre-debord");
}

TEST(CapturesEspion, Inspecteur) {
  essai_controls::ApparenceCapture apparence(false);
  essai_police::ChargerPoliceArdelFontEssai();
  // Paired with FinaliserGrid at the end of the test. The inspector contains a tree list, so it
  // has to be created and destroyed between the two calls.
  InitialiserGrid();
  FicheExemple f;
  TypeParametresF11 p;
  p.Reset();
  TInstanciateurF11 lanceur(p);
  // Set by hand, as no key press or mouse position selects the control in this test.
  lanceur.FCtrlCurseur = f.etiquette;
  // The launcher owns the inspector, which in turn receives a pointer to the launcher. The
  // launcher must therefore stay in place as long as the form exists.
  lanceur.FFiche = std::make_unique<TFicheEspionStructureF11>(&lanceur);
  lanceur.FFiche->Preparer(f.etiquette, nullptr, nullptr);
  essai_controls::CapturerFiche(lanceur.FFiche.get(), "espion-inspecteur", [&] {
    // The process's memory changes from run to run.
    lanceur.FFiche->LblInfos->SetCaption(u" RAM: 100Mo - Handles: 0/0 - Handles GDI: 0/0 ");
  });
  // Destroyed explicitly. Left to the launcher's destructor, the form would go at the end of the
  // scope, after FinaliserGrid has run.
  lanceur.FFiche.reset();
  FinaliserGrid();
}
