// Toasts: the factory, the four kinds, their placement over the anchor (in
// the work area), a second showing and the click that hides them.
#include "controls/waiting/NVToastForm.h"

#include <gtest/gtest.h>

#include "controls/zones/NVDrawingZone.h"
#include "platform/forms/Forms.h"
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
  delete fiche;  // takes its toast along
}

TEST(Toast, UnControleDonneSaFicheCommeProprietaire) {
  auto* fiche = new TForm(nullptr);
  fiche->SetBounds(100, 100, 400, 300);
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
