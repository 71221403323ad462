// Screenshots of the group boxes, the list box, the combo boxes (placeholder
// and chosen item), the page control, the tool bar and an open drop-down
// list, in the light and the dark theme, at 96 and 144 PPI, compared with
// the references of tests/fixtures/ecrans/.
#include <gtest/gtest.h>

#include "controls/forms/NVSkinForm.h"
#include "controls/lists/NVCheckBoxGroupBox.h"
#include "controls/lists/NVComCtrls.h"
#include "controls/lists/NVListBox.h"
#include "controls/panels/NVSkinPanel.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Pomper;

namespace {

// Builds one form holding the controls and compares its picture with the references, first at 96
// PPI, then after the same instance is rescaled to 144. The drop-down list goes through a separate
// function that makes a new form for each density and captures the list's window alone. Each test
// creates its ApparenceCapture, false for light and true for dark, before any form, and keeps it
// alive until the captures are done. The test passes a name prefix and the density completes it,
// so "listes-clair" is compared as "listes-clair-96" and "listes-clair-144".
class TFicheListesCapture : public TNVSkinForm {
  NV_OBJET(TFicheListesCapture, TNVSkinForm);

 public:
  explicit TFicheListesCapture(TComponent* owner) : TNVSkinForm(owner) {
    SetCaption(u"Listes");
    SetBounds(100, 100, 470, 320);
    barre = new TNVToolBar(this);
    barre->SetParent(this);
    barre->SetAlign(alTop);
    barre->SetShowCaptions(true);
    barre->SetButtonWidth(70);
    for (const char16_t* t : {u"Fichier", u"Affichage"}) {
      auto* b = new TNVToolButton(this);
      b->SetParent(barre);
      b->SetCaption(t);
    }
    corps = new TNVSkinPanel(this);
    corps->SetParent(this);
    // Takes the room left under the tool bar; the bounds of the groups and pages count from this
    // panel, not from the form.
    corps->SetAlign(alClient);

    groupe = new TNVGroupBox(this);
    groupe->SetParent(corps);
    groupe->SetBounds(10, 10, 210, 110);
    groupe->SetCaption(u"Jours ouvrés");
    liste = new TNVListBox(this);
    liste->SetParent(groupe);
    liste->SetAlign(alClient);
    for (const char16_t* j : {u"Lundi", u"Mardi", u"Mercredi", u"Jeudi"}) liste->Items().Add(j);
    liste->SetItemIndex(1);

    coche = new TNVCheckBoxGroupBox(this);
    coche->SetParent(corps);
    coche->SetBounds(230, 10, 220, 110);
    coche->SetCaption(u"Relais de messagerie");
    coche->SetCBCheckedSilently(true);
    vide = new TNVComboBox(this);
    vide->SetParent(coche);
    vide->SetBounds(10, 30, 190, 20);
    vide->Items().Add(u"smtp.exemple.fr");
    // The one item is left unselected, so the closed box shows this placeholder.
    vide->SetDefaultText(u"Choisissez un serveur");
    choisi = new TNVComboBox(this);
    choisi->SetParent(coche);
    choisi->SetBounds(10, 60, 190, 20);
    choisi->Items().Add(u"Port 587 (STARTTLS)");
    // Selecting the item makes the closed box show its text.
    choisi->SetItemIndex(0);

    pages = new TNVPageControl(this);
    pages->SetParent(corps);
    pages->SetBounds(10, 130, 440, 120);
    for (const char16_t* t : {u"Général", u"Sécurité"}) {
      auto* p = new TTabSheet(this);
      p->SetPageControl(pages);
      p->SetCaption(t);
    }
  }
  TNVToolBar* barre;
  TNVSkinPanel* corps;
  TNVGroupBox* groupe;
  TNVListBox* liste;
  TNVCheckBoxGroupBox* coche;
  TNVComboBox* vide;
  TNVComboBox* choisi;
  TNVPageControl* pages;
};

void CapturerListes(const char* nom) {
  auto* fiche = new TFicheListesCapture(nullptr);
  fiche->Show();
  Pomper();
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(fiche), std::string(nom) + "-96"));
  forms::Application()->SetMainForm(fiche);
  fiche->ScaleForPPI(144);
  Pomper();
  // 20 pixels at 96 PPI become 20 * 144 / 96 = 30; the tabs follow the same ratio.
  EXPECT_EQ(fiche->choisi->Height(), 30);
  EXPECT_EQ(fiche->pages->TabHeight(), 30);
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(fiche), std::string(nom) + "-144"));
  // The application must drop its main form before the delete, or it would keep a pointer to a
  // destroyed form.
  forms::Application()->SetMainForm(nullptr);
  delete fiche;
}

void CapturerListeDeroulante(const char* nom) {
  for (int ppi : {96, 144}) {
    TForm fiche(nullptr);
    fiche.SetBounds(100, 100, 300, 200);
    // Declared after the form, so the linker is destroyed before the form its control was created
    // on.
    TAutoCloseListBoxAbstractLinker lien;
    lien.CreateControl(&fiche);
    TStringList jours;
    for (const char16_t* j : {u"Lundi", u"Mardi", u"Mercredi", u"Jeudi", u"Vendredi"}) jours.Add(j);
    fiche.Show();
    Pomper();
    forms::Application()->SetMainForm(&fiche);
    if (ppi != 96) fiche.ScaleForPPI(ppi);
    Pomper();
    // The host rectangle is 120 by 20 at (10, 10), the same numbers at both densities; index 2
    // selects "Mercredi".
    lien.DropDown(TPoint{10, 10}, &jours, 120, 20, 2);
    Pomper();
    ASSERT_TRUE(lien.DroppedDown());
    EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(lien.ListBox()->FenetreDeroulante()),
                                                  std::string(nom) + "-" + std::to_string(ppi)));
    // The list must have taken the density of its host form, not stayed at 96.
    EXPECT_EQ(lien.ListBox()->CurrentPPI(), ppi);
    lien.Hide();
    forms::Application()->SetMainForm(nullptr);
  }
}

}  // namespace

TEST(CapturesListes, Clair) {
  essai_controls::ApparenceCapture claire(false);
  CapturerListes("listes-clair");
}

TEST(CapturesListes, Sombre) {
  essai_controls::ApparenceCapture sombre(true);
  CapturerListes("listes-sombre");
}

TEST(CapturesListes, ListeDeroulante) {
  essai_controls::ApparenceCapture claire(false);
  CapturerListeDeroulante("liste-deroulante");
}
