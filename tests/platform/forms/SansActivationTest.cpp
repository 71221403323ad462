// Windows shown without activation (WS_EX_NOACTIVATE: toasts, drop-downs):
// Show leaves the active form and its focused control as they were, the
// keys keep going to that control, hiding such a window or the active form
// never hands the activation to one, and a pop-up menu opened while one
// shows ends.
#include <gtest/gtest.h>

#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/WinApi.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Pomper;

namespace {

class TFicheSansActivation : public TForm {
 public:
  explicit TFicheSansActivation(TComponent* owner) : TForm(owner) { SetBorderStyle(bsNone); }

 protected:
  void CreateParams(TCreateParams& params) override {
    TForm::CreateParams(params);
    params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
  }
};

}  // namespace

TEST(SansActivation, MontreeSansPrendreNiLActivationNiLeClavier) {
  TForm fiche(nullptr);
  fiche.SetBounds(100, 100, 400, 300);
  auto* saisie = new TEdit(&fiche);
  saisie->SetParent(&fiche);
  saisie->SetBounds(10, 10, 150, 24);
  fiche.Show();
  Pomper();
  fiche.FocusControl(saisie);
  Pomper();
  TFicheSansActivation bandeau(nullptr);
  bandeau.SetBounds(150, 150, 200, 40);
  auto* bouton = new TButton(&bandeau);
  bouton->SetParent(&bandeau);
  bouton->SetBounds(5, 5, 80, 25);
  EXPECT_FALSE(bandeau.ShowsWithoutActivation());  // no window yet
  bandeau.Show();
  Pomper();
  EXPECT_TRUE(bandeau.ShowsWithoutActivation());
  EXPECT_TRUE(bandeau.Visible());
  EXPECT_FALSE(bandeau.Active());
  EXPECT_EQ(Screen()->ActiveForm(), &fiche);
  EXPECT_TRUE(saisie->Focused());
  essai_forms::Taper(u"oui");
  EXPECT_EQ(saisie->Text(), u"oui");
  // Shown again while visible: still nothing taken.
  bandeau.Show();
  Pomper();
  EXPECT_EQ(Screen()->ActiveForm(), &fiche);
  // Hidden: the form stays active.
  bandeau.Hide();
  Pomper();
  EXPECT_EQ(Screen()->ActiveForm(), &fiche);
  EXPECT_TRUE(saisie->Focused());

  // The active form hidden while it shows: the activation does not go to it.
  TForm autre(nullptr);
  autre.SetBounds(500, 100, 300, 200);
  autre.Show();
  Pomper();
  bandeau.Show();
  Pomper();
  ASSERT_EQ(Screen()->ActiveForm(), &autre);
  autre.Hide();
  Pomper();
  EXPECT_FALSE(bandeau.Active());
  EXPECT_NE(Screen()->ActiveForm(), &bandeau);

  // A menu opened and closed while it shows ends, the form active again.
  fiche.BringToFrontAndActivate();
  Pomper();
  TPopupMenu menu(&fiche);
  auto* element = new TMenuItem(&menu);
  element->SetCaption(u"Copier");
  menu.Items()->Add(element);
  for (int i = 0; i < 3; ++i) {
    essai_forms::PendantLeProchainMenu();
    menu.Popup(200, 200);
    Pomper();
  }
  EXPECT_EQ(Screen()->ActiveForm(), &fiche);
  EXPECT_FALSE(bandeau.Active());
}
