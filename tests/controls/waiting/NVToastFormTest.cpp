// Toasts: the factory, the four kinds, their placement over the anchor (in
// the work area), a second showing and the click that hides them; a toast
// takes neither the activation nor the keys, and a pop-up menu opened and
// closed while one shows ends.
#include "controls/waiting/NVToastForm.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "controls/menus/NVPopupMenu.h"
#include "controls/zones/NVDrawingZone.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/WinApi.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Pomper;

TEST(Toast, CreerToastSansControleRepondNil) {
  RefPtr<TInstanciateurToast> fabrique = New<TInstanciateurToast>();
  EXPECT_EQ(fabrique->CreerToast(nullptr), nullptr);
}

TEST(Toast, CentreSurLAncrePuisEnBasADroiteDansLaZoneDeTravail) {
  auto* fiche = new TForm(nullptr);
  fiche->SetBounds(300, 200, 600, 400);
  fiche->Show();
  Pomper();
  RefPtr<TInstanciateurToast> fabrique = New<TInstanciateurToast>();
  RefPtr<IToast> toast = fabrique->CreerToast(fiche);
  ASSERT_TRUE(toast);
  auto* forme = dynamic_cast<TNVToastForm*>(static_cast<TComponent*>(static_cast<TNVToastForm*>(toast.get())));
  ASSERT_NE(forme, nullptr);
  EXPECT_EQ(forme->Owner(), fiche);
  EXPECT_FALSE(toast->EstVisible());
  toast->Afficher(0, u"Enregistré", false);
  Pomper();
  EXPECT_TRUE(toast->EstVisible());
  EXPECT_EQ(forme->ShowCaption(), u"Enregistré");
  EXPECT_EQ(forme->Color(), static_cast<TColor>(0x00345700));
  EXPECT_EQ(forme->ArdelFontImage->Glyph().FCodeChar, 0xF00C);
  EXPECT_EQ(forme->ClientWidth(), 240);
  EXPECT_EQ(forme->ClientHeight(), 50);
  const TPoint coin = fiche->ClientToScreen(TPoint(0, 0));
  const TRect client = fiche->ClientRect();
  EXPECT_EQ(forme->Left(), coin.X + client.Width() / 2 - forme->Width() / 2);
  EXPECT_EQ(forme->Top(), coin.Y + client.Height() / 2 - forme->Height() / 2);

  // Again, another kind, bottom-right: text, glyph and colour change, and it moves.
  toast->Afficher(3, u"Échec de l'envoi", true);
  Pomper();
  EXPECT_EQ(forme->Color(), static_cast<TColor>(0x000000B5));
  EXPECT_EQ(forme->ArdelFontImage->Glyph().FCodeChar, 0xF071);
  const int barre = GetSystemMetrics(SM_CXVSCROLL, 96);
  EXPECT_EQ(forme->Left(), coin.X + client.Width() - forme->Width() - 2 * barre);
  EXPECT_EQ(forme->Top(), coin.Y + client.Height() - forme->Height() - 2 * GetSystemMetrics(SM_CYHSCROLL, 96));

  // An anchor at the screen's right edge: the toast stays in the work area.
  const TRect zone = Screen()->WorkAreaRect();
  fiche->SetBounds(zone.Right - 150, 200, 300, 300);
  Pomper();
  toast->Afficher(1, u"Copié", true);
  Pomper();
  EXPECT_LE(forme->Left() + forme->Width(), zone.Right);

  // A click hides it.
  essai_forms::Cliquer(forme, 200, 10);
  EXPECT_FALSE(toast->EstVisible());
  toast->Afficher(2, u"Nouveau message", false);
  toast->Masquer();
  EXPECT_FALSE(toast->EstVisible());
  // Unknown kinds are not supported: nothing changes.
  toast->Afficher(7, u"?", false);
  EXPECT_FALSE(toast->EstVisible());
  // The form owns its toast: the reference goes before the form takes the
  // toast along (a toast does not count references).
  toast = nullptr;
  delete fiche;
}

TEST(Toast, UnControleDonneSaFicheCommeProprietaire) {
  auto* fiche = new TForm(nullptr);
  // Room on the left for the toast its long text widens, centred on the panel.
  fiche->SetBounds(300, 100, 400, 300);
  auto* panneau = new TPanel(fiche);
  panneau->SetParent(fiche);
  panneau->SetBounds(10, 10, 200, 100);
  fiche->Show();
  Pomper();
  auto* toast = new TNVToastForm(panneau);
  EXPECT_EQ(toast->Owner(), fiche);
  EXPECT_EQ(toast->Ancre(), panneau);
  toast->Afficher(1, u"Trop long pour tenir dans la largeur du toast, bien trop long", false);
  Pomper();
  const TPoint coin = panneau->ClientToScreen(TPoint(0, 0));
  EXPECT_EQ(toast->Left(), coin.X + 100 - toast->Width() / 2);
  delete fiche;
}

// A text that would not fit widens the toast (a sentence fitted down into the
// designed width could no longer be read); a short one gives the designed
// width back; never wider than the work area.
TEST(Toast, UnTexteQuiNeTientPasElargitLeToast) {
  auto* fiche = new TForm(nullptr);
  fiche->SetBounds(100, 100, 400, 300);
  fiche->Show();
  Pomper();
  auto* toast = new TNVToastForm(fiche);
  auto largeurTexte = [&](const String& ATexte) {
    TCanvas& c = toast->Canvas();
    c.Font().SetName(u"Arial");
    c.Font().SetHeight(-MulDiv(10, toast->CurrentPPI(), 72));
    c.Font().SetStyle(TFontStyles{fsBold});
    return c.TextWidth(ATexte);
  };
  const String longue = u"« é » refusé : une racine ne contient que des lettres sans accent, des chiffres et _ - . /";
  const String demesuree(400, u'm');
  const int zone = Screen()->WorkAreaRect().Width();
  struct Cas {
    String texte;
    bool elargi;
  };
  for (const Cas& c : {Cas{u"Copié", false}, Cas{longue, true}, Cas{u"Enregistré", false}, Cas{demesuree, true}}) {
    SCOPED_TRACE(ToUtf8(c.texte.substr(0, 20)));
    toast->Afficher(3, c.texte, false);
    Pomper();
    if (!c.elargi) {
      EXPECT_EQ(toast->ClientWidth(), 240);
      continue;
    }
    if (largeurTexte(c.texte) < zone - 60)
      EXPECT_GT(toast->ClientWidth() - 40, largeurTexte(c.texte));
    EXPECT_LE(toast->Width(), zone);
    EXPECT_GT(toast->ClientWidth(), 240);
  }
  delete fiche;
}

namespace {

// A form with an edit that has the focus, and a toast anchored on the form.
struct FicheAvecToast {
  TForm* fiche = new TForm(nullptr);
  TEdit* saisie = new TEdit(fiche);
  TNVToastForm* toast = nullptr;
  FicheAvecToast() {
    fiche->SetBounds(200, 150, 500, 350);
    saisie->SetParent(fiche);
    saisie->SetBounds(10, 10, 200, 24);
    fiche->Show();
    Pomper();
    fiche->FocusControl(saisie);
    Pomper();
    toast = new TNVToastForm(fiche);
  }
  ~FicheAvecToast() { delete fiche; }
};

}  // namespace

// A toast shows without activating its window: the form and the control that
// had the focus keep it, and the next keys go to that control.
TEST(Toast, LeToastNePrendNiLActivationNiLeClavier) {
  FicheAvecToast f;
  essai_forms::Taper(u"ab");
  ASSERT_EQ(f.saisie->Text(), u"ab");
  f.toast->Afficher(1, u"Copié", true);
  Pomper();
  ASSERT_TRUE(f.toast->EstVisible());
  EXPECT_EQ(Screen()->ActiveForm(), f.fiche);
  EXPECT_FALSE(f.toast->Active());
  EXPECT_EQ(f.fiche->ActiveControl(), f.saisie);
  EXPECT_TRUE(f.saisie->Focused());
  essai_forms::Taper(u"cd");
  EXPECT_EQ(f.saisie->Text(), u"abcd");
  // Shown again and clicked away: the keys still go to the edit.
  f.toast->Afficher(0, u"Enregistré", false);
  Pomper();
  essai_forms::Cliquer(f.toast, 100, 10);
  EXPECT_FALSE(f.toast->EstVisible());
  essai_forms::Taper(u"e");
  EXPECT_EQ(f.saisie->Text(), u"abcde");
  EXPECT_EQ(Screen()->ActiveForm(), f.fiche);
}

// Opening and closing a pop-up menu while a toast shows ends: the windows do
// not hand the activation to each other without end.
TEST(Toast, UnMenuOuvertEtFermePendantUnToastSeTermine) {
  FicheAvecToast f;
  auto* menu = new TPopupMenu(f.fiche);
  for (const char16_t* texte : {u"Copier", u"Coller"}) {
    auto* element = new TMenuItem(menu);
    element->SetCaption(texte);
    menu->Items()->Add(element);
  }
  f.toast->Afficher(1, u"Copié", true);
  Pomper();
  // Were it not to end, the watchdog ends the program with a message.
  std::atomic<bool> fini{false};
  std::thread garde([&fini] {
    for (int i = 0; i < 100 && !fini; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!fini) {
      std::fprintf(stderr, "le menu ouvert pendant un toast ne se termine pas\n");
      std::_Exit(1);
    }
  });
  const auto debut = std::chrono::steady_clock::now();
  for (int i = 0; i < 3; ++i) {
    essai_forms::PendantLeProchainMenu();
    const TPoint p = f.fiche->ClientToScreen(TPoint{50, 50});
    menu->Popup(p.X, p.Y);
    Pomper();
  }
  // The skinned menu, its item showing the toast again from inside the
  // menu's loop, as a copy does.
  auto* menuSkin = new TNVPopupMenu(f.fiche);
  auto* copier = new TMenuItem(menuSkin);
  copier->SetCaption(u"Copier");
  struct Copie {
    TNVToastForm* toast;
    void Clic(TObject*) { toast->Afficher(0, u"Copié", true); }
  } copie{f.toast};
  copier->OnClick = TNotifyEvent(&copie, &Copie::Clic);
  menuSkin->Items()->Add(copier);
  for (int i = 0; i < 2; ++i) {
    essai_forms::PendantLeProchainMenu([] { essai_forms::ChoisirDansLeMenuOuvert(u"Copier"); });
    const TPoint p = f.fiche->ClientToScreen(TPoint{60, 60});
    menuSkin->Popup(p.X, p.Y);
    Pomper();
  }
  const auto duree = std::chrono::steady_clock::now() - debut;
  fini = true;
  garde.join();
  EXPECT_LT(duree, std::chrono::seconds(1));
  EXPECT_TRUE(f.toast->EstVisible());
  EXPECT_EQ(Screen()->ActiveForm(), f.fiche);
  essai_forms::Taper(u"x");
  EXPECT_EQ(f.saisie->Text(), u"x");
}
