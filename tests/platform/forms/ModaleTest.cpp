// Modal forms run in our own loop: a synthetic click on OK ends it with
// mrOk; the other forms are disabled meanwhile (their input dropped, their
// controls still Enabled) and come back afterwards.
#include <gtest/gtest.h>

#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/WinApi.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/support/TestSupport.h"

using namespace forms;
using essai_forms::Cliquer;
using essai_forms::Pomper;

namespace {
struct Compteur {
  int n = 0;
  void OnClick(TObject*) { ++n; }
};
}  // namespace

TEST(Modale, ShowModalRendMrOkDUnClicEtBloqueLaFichePrincipale) {
  auto* principale = new TForm(nullptr);
  principale->SetBounds(20, 20, 400, 300);
  auto* bouton = new TButton(principale);
  bouton->SetParent(principale);
  bouton->SetBounds(10, 10, 75, 25);
  Compteur clics;
  bouton->OnClick = TNotifyEvent(&clics, &Compteur::OnClick);
  principale->Show();
  Pomper();
  Cliquer(bouton, 5, 5);
  ASSERT_EQ(clics.n, 1) << "la fiche principale reçoit les clics avant le dialogue";

  auto* dialogue = new TForm(nullptr);
  dialogue->SetBounds(500, 100, 200, 120);
  auto* ok = new TButton(dialogue);
  ok->SetParent(dialogue);
  ok->SetBounds(60, 40, 75, 25);
  ok->SetModalResult(mrOk);

  // While the dialogue runs, a posted message plays the user.
  bool pendant = false, boutonActif = false, ficheActivee = true;
  const HWND acteur = AllocateHWnd([&](TMessage& m) {
    if (m.Msg != WM_USER + 1) return;
    pendant = true;
    Cliquer(bouton, 5, 5);  // dropped
    boutonActif = bouton->Enabled();
    ficheActivee = IsWindowEnabled(principale->Handle());
    Cliquer(ok, 5, 5);
  });
  PostMessage(acteur, WM_USER + 1, 0, 0);
  const int resultat = dialogue->ShowModal();
  DeallocateHWnd(acteur);
  EXPECT_TRUE(pendant);
  EXPECT_EQ(resultat, mrOk);
  EXPECT_EQ(clics.n, 1) << "le clic sur la fiche désactivée est ignoré";
  EXPECT_TRUE(boutonActif) << "ses contrôles gardent Enabled";
  EXPECT_FALSE(ficheActivee);
  EXPECT_FALSE(dialogue->Visible());
  EXPECT_TRUE(IsWindowEnabled(principale->Handle())) << "la fiche revient après le dialogue";
  EXPECT_EQ(Screen()->ActiveForm(), principale);
  Cliquer(bouton, 5, 5);
  EXPECT_EQ(clics.n, 2);
  // A visible form cannot become modal.
  EXPECT_EQ(nvtest::MessageLeve([&] { principale->ShowModal(); }), LoadResString(SCannotShowModal));
  delete dialogue;
  delete principale;
}

TEST(Modale, FermerOuLibererUnDialogueModalLeTermineParMrCancel) {
  auto* dialogue = new TForm(nullptr);
  dialogue->SetBounds(100, 100, 200, 120);
  TComponentRef<TForm> ref(dialogue);
  const HWND acteur = AllocateHWnd([&](TMessage& m) {
    if (m.Msg == WM_USER + 1) dialogue->Release();
  });
  PostMessage(acteur, WM_USER + 1, 0, 0);
  EXPECT_EQ(dialogue->ShowModal(), mrCancel);
  EXPECT_TRUE(ref) << "la fiche modale vit jusqu'à la fin de sa boucle";
  Pomper();
  EXPECT_FALSE(ref) << "puis elle est libérée";
  DeallocateHWnd(acteur);
}

TEST(Modale, CloseQueryPeutRefuserLaFermeture) {
  auto* dialogue = new TForm(nullptr);
  dialogue->SetBounds(100, 100, 200, 120);
  int questions = 0;
  struct Garde {
    int& n;
    void OnCloseQuery(TObject*, bool& canClose) { canClose = ++n > 1; }
  } garde{questions};
  dialogue->OnCloseQuery = TCloseQueryEvent(&garde, &Garde::OnCloseQuery);
  const HWND acteur = AllocateHWnd([&](TMessage& m) {
    if (m.Msg == WM_USER + 1) {
      dialogue->SetModalResult(mrOk);  // refused once: the loop goes on
    }
  });
  PostMessage(acteur, WM_USER + 1, 0, 0);
  PostMessage(acteur, WM_USER + 1, 0, 0);
  EXPECT_EQ(dialogue->ShowModal(), mrOk);
  EXPECT_EQ(questions, 2);
  DeallocateHWnd(acteur);
  delete dialogue;
}
