// Modal forms run in our own loop: a synthetic click on OK ends it with
// mrOk; the other forms are disabled meanwhile (their input dropped, their
// controls still Enabled) and come back afterwards.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QWindow>

#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/WinApi.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/support/TestSupport.h"

using namespace forms;
using essai_forms::Cliquer;
using essai_forms::Pomper;
using essai_forms::Taper;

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

// The window system activates later than asked (X11): the activation the
// main form asked for before a modal dialog showed may come once the dialog
// is up. The disabled form does not take it: the dialog keeps the keys.
TEST(Modale, UneActivationTardiveDeLaFicheDesactiveeLaisseLeClavierAuDialogue) {
  auto* principale = new TForm(nullptr);
  principale->SetBounds(20, 20, 400, 300);
  principale->Show();
  Pomper();
  ASSERT_EQ(Screen()->ActiveForm(), principale);

  auto* dialogue = new TForm(nullptr);
  dialogue->SetBounds(100, 100, 240, 120);
  auto* saisie = new TEdit(dialogue);
  saisie->SetParent(dialogue);
  saisie->SetBounds(10, 10, 150, 23);
  dialogue->SetActiveControl(saisie);
  TForm* activeApres = nullptr;
  QWindow* clavierApres = nullptr;
  String tape;
  const HWND acteur = AllocateHWnd([&](TMessage& m) {
    if (m.Msg != WM_USER + 1) return;
    // The main form's late activation, given by the window system.
    qt::WindowOf(principale)->requestActivate();
    for (int i = 0; i < 10; ++i) Pomper();
    activeApres = static_cast<TForm*>(Screen()->ActiveForm());
    clavierApres = QGuiApplication::focusWindow();
    Taper(u"abc");
    tape = saisie->Text();
    dialogue->SetModalResult(mrOk);
  });
  PostMessage(acteur, WM_USER + 1, 0, 0);
  EXPECT_EQ(dialogue->ShowModal(), mrOk);
  DeallocateHWnd(acteur);
  EXPECT_EQ(activeApres, dialogue) << "la fiche désactivée a pris l'activation";
  EXPECT_EQ(clavierApres, qt::WindowOf(dialogue));
  EXPECT_EQ(tape, u"abc") << "la frappe n'est pas allée au dialogue";
  EXPECT_EQ(Screen()->ActiveForm(), principale) << "la fiche revient après le dialogue";
  delete dialogue;
  delete principale;
}
