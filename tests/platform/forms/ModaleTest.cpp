// Modal forms run in our own loop: a synthetic click on OK ends it with
// mrOk; the other forms are disabled meanwhile (their clicks dropped, their
// keys given to the dialog, their controls still Enabled) and come back afterwards.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>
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

namespace {
// Keys the window system hands to a given window, whichever has the focus.
void TaperDans(QWindow* fenetre, const std::u16string& texte) {
  ASSERT_NE(fenetre, nullptr);
  for (char16_t ch : texte) {
    const QChar qc(ch);
    const int touche = qc.isLetter() ? Qt::Key_A + (qc.toUpper().unicode() - 'A') : qc.unicode();
    QTest::sendKeyEvent(QTest::KeyAction::Click, fenetre, static_cast<Qt::Key>(touche), QString(qc),
                        qc.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
    Pomper();
  }
}

TEdit* SaisieDans(TForm* fiche) {
  auto* saisie = new TEdit(fiche);
  saisie->SetParent(fiche);
  saisie->SetBounds(10, 10, 150, 23);
  fiche->SetActiveControl(saisie);
  return saisie;
}
}  // namespace

// Under X11 the keyboard focus follows the activation late: keys typed just
// as a modal form shows over stacked ones may still come to a window it
// disables (the main form, or the modal form under it). They belong to the
// active modal form, as the system would have given them; none is lost.
TEST(Modale, UneFrappeRecueParUneFicheDesactiveeVaAuDialogueModalActif) {
  auto* principale = new TForm(nullptr);
  principale->SetBounds(20, 20, 400, 300);
  TEdit* saisiePrincipale = SaisieDans(principale);
  principale->Show();
  Pomper();
  auto* configuration = new TForm(nullptr);
  configuration->SetBounds(60, 60, 300, 200);
  TEdit* saisieConfiguration = SaisieDans(configuration);
  auto* identification = new TForm(nullptr);
  identification->SetBounds(100, 100, 240, 120);
  TEdit* saisieIdentification = SaisieDans(identification);

  String tape;
  TForm* activeApres = nullptr;
  const HWND acteur = AllocateHWnd([&](TMessage& m) {
    if (m.Msg == WM_USER + 1) {
      EXPECT_EQ(identification->ShowModal(), mrOk);
      return;
    }
    if (m.Msg != WM_USER + 2) return;
    // The main form's and the first modal form's windows get the keys.
    TaperDans(qt::WindowOf(principale), u"Pa-");
    TaperDans(qt::WindowOf(configuration), u"s1");
    tape = saisieIdentification->Text();
    activeApres = static_cast<TForm*>(Screen()->ActiveForm());
    identification->SetModalResult(mrOk);
    configuration->SetModalResult(mrOk);
  });
  PostMessage(acteur, WM_USER + 1, 0, 0);
  PostMessage(acteur, WM_USER + 2, 0, 0);
  EXPECT_EQ(configuration->ShowModal(), mrOk);
  DeallocateHWnd(acteur);
  EXPECT_EQ(tape, u"Pa-s1") << "des touches reçues par une fenêtre désactivée sont perdues";
  EXPECT_EQ(activeApres, identification);
  EXPECT_EQ(saisiePrincipale->Text(), u"");
  EXPECT_EQ(saisieConfiguration->Text(), u"");
  // Once the dialogs are gone, the main form takes its own keys again.
  ASSERT_EQ(Screen()->ActiveForm(), principale);
  TaperDans(qt::WindowOf(principale), u"ok");
  EXPECT_EQ(saisiePrincipale->Text(), u"ok");
  delete identification;
  delete configuration;
  delete principale;
}

// A modeless dialog up (a login asked again by itself) and a modal box shown
// over it, the keyboard still at the dialog's window (X11's late focus): one
// Return closes the box and only it; the dialog takes the next one.
TEST(Modale, UnRetourFermeLaBoiteModaleSansValiderLeDialogueNonModalDessous) {
  auto* principale = new TForm(nullptr);
  principale->SetBounds(20, 20, 400, 300);
  principale->Show();
  auto* connexion = new TForm(nullptr);
  connexion->SetBounds(100, 100, 260, 140);
  SaisieDans(connexion);
  auto* valider = new TButton(connexion);
  valider->SetParent(connexion);
  valider->SetBounds(150, 80, 75, 25);
  valider->SetDefault(true);
  Compteur validations;
  valider->OnClick = TNotifyEvent(&validations, &Compteur::OnClick);
  connexion->Show();
  Pomper();
  ASSERT_EQ(Screen()->ActiveForm(), connexion);

  auto* boite = new TForm(nullptr);
  boite->SetBounds(80, 120, 300, 120);
  auto* fermer = new TButton(boite);
  fermer->SetParent(boite);
  fermer->SetBounds(200, 80, 75, 25);
  fermer->SetDefault(true);
  fermer->SetModalResult(mrOk);
  boite->SetActiveControl(fermer);
  int validationsPendantLaBoite = -1;
  const HWND acteur = AllocateHWnd([&](TMessage& m) {
    if (m.Msg != WM_USER + 1) return;
    QTest::keyClick(qt::WindowOf(connexion), Qt::Key_Return);
    for (int i = 0; i < 5; ++i) Pomper();
    validationsPendantLaBoite = validations.n;
    // A box a lost Return left up ends the test all the same.
    if (boite->ModalResult() == mrNone) boite->SetModalResult(mrCancel);
  });
  PostMessage(acteur, WM_USER + 1, 0, 0);
  EXPECT_EQ(boite->ShowModal(), mrOk) << "le Retour n'a pas fermé la boîte";
  DeallocateHWnd(acteur);
  for (int i = 0; i < 5; ++i) Pomper();
  EXPECT_EQ(validationsPendantLaBoite, 0) << "le Retour qui fermait la boîte a aussi validé le dialogue";
  EXPECT_EQ(validations.n, 0) << "le Retour de la boîte a été rendu au dialogue après elle";
  // The next Return is the dialog's.
  QTest::keyClick(qt::WindowOf(connexion), Qt::Key_Return);
  Pomper();
  EXPECT_EQ(validations.n, 1);
  delete boite;
  delete connexion;
  delete principale;
}

// A wait disables every form, the active one too, while the application
// still reads its input: the keys typed meanwhile are kept, and the form
// gets them in their order once it is enabled again; its clicks too when the
// program, not the person's click, started the wait.
TEST(Modale, UneFrappePendantQueLaFicheEstDesactiveeLuiParvientUneFoisReactivee) {
  auto* fiche = new TForm(nullptr);
  fiche->SetBounds(20, 20, 400, 300);
  TEdit* saisie = SaisieDans(fiche);
  auto* bouton = new TButton(fiche);
  bouton->SetParent(fiche);
  bouton->SetBounds(10, 50, 75, 25);
  Compteur clics;
  bouton->OnClick = TNotifyEvent(&clics, &Compteur::OnClick);
  fiche->Show();
  Pomper();
  ASSERT_EQ(Screen()->ActiveForm(), fiche);

  // A wait of the program's own (no click of the person started it): the
  // typing and the click made meanwhile reach the form afterwards, in order.
  EnableWindow(fiche->Handle(), false);
  TaperDans(qt::WindowOf(fiche), u"Ab");
  Cliquer(bouton, 5, 5);
  EXPECT_EQ(saisie->Text(), u"") << "une fiche désactivée ne prend pas la frappe";
  EXPECT_EQ(clics.n, 0) << "une fiche désactivée ne prend pas le clic";
  EnableWindow(fiche->Handle(), true);
  Pomper();
  EXPECT_EQ(saisie->Text(), u"Ab") << "la frappe gardée n'est pas rendue";
  EXPECT_EQ(clics.n, 1) << "le clic gardé n'est pas rendu";

  // Typed again at once after the wait, the new keys come after the kept
  // ones (in the field again: the click gave the button the focus).
  saisie->SetFocus();
  essai_forms::Touche(Qt::Key_End);
  EnableWindow(fiche->Handle(), false);
  TaperDans(qt::WindowOf(fiche), u"cd");
  EnableWindow(fiche->Handle(), true);
  TaperDans(qt::WindowOf(fiche), u"e");
  EXPECT_EQ(saisie->Text(), u"Abcde");
  delete fiche;
}

// The same wait over a modal dialog: keys reaching the dialog and the form
// under it are the dialog's once the wait ends.
TEST(Modale, UneFrappePendantUneAttenteSurUnDialogueModalVaAuDialogue) {
  auto* principale = new TForm(nullptr);
  principale->SetBounds(20, 20, 400, 300);
  TEdit* saisiePrincipale = SaisieDans(principale);
  principale->Show();
  Pomper();
  auto* dialogue = new TForm(nullptr);
  dialogue->SetBounds(100, 100, 240, 120);
  TEdit* saisieDialogue = SaisieDans(dialogue);
  String pendant, apres;
  const HWND acteur = AllocateHWnd([&](TMessage& m) {
    if (m.Msg != WM_USER + 1) return;
    EnableWindow(dialogue->Handle(), false);  // the wait
    TaperDans(qt::WindowOf(dialogue), u"Pa");
    TaperDans(qt::WindowOf(principale), u"ss");
    pendant = saisieDialogue->Text();
    EnableWindow(dialogue->Handle(), true);
    Pomper();
    apres = saisieDialogue->Text();
    dialogue->SetModalResult(mrOk);
  });
  PostMessage(acteur, WM_USER + 1, 0, 0);
  EXPECT_EQ(dialogue->ShowModal(), mrOk);
  DeallocateHWnd(acteur);
  EXPECT_EQ(pendant, u"");
  EXPECT_EQ(apres, u"Pass");
  EXPECT_EQ(saisiePrincipale->Text(), u"");
  delete dialogue;
  delete principale;
}
