// The first vertical slice: a form with a top panel, an edit anchored left
// and right and a default button, driven by synthetic input from show to
// close, with screenshots at 96 and 144 PPI compared with references; then a
// second form shown modally over it.
#include <gtest/gtest.h>

#include "platform/forms/ComCtrls.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/WinApi.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Pomper;

namespace {

class TFicheTranche : public TForm {
  NV_OBJET(TFicheTranche, TForm);

 public:
  explicit TFicheTranche(TComponent* owner) : TForm(owner) {
    SetBorderStyle(bsSingle);
    SetKeyPreview(true);
    SetCaption(u"Tranche");
    SetBounds(100, 100, 320, 140);
    panneau = new TPanel(this);
    panneau->SetParent(this);
    panneau->SetHeight(40);
    panneau->SetAlign(alTop);
    panneau->SetCaption(u"Norvane");
    saisie = new TEdit(this);
    saisie->SetParent(this);
    saisie->SetBounds(8, 52, 304, 21);
    saisie->SetAnchors(TAnchors{akLeft, akTop, akRight});
    saisie->OnChange = TNotifyEvent(this, &TFicheTranche::SurChangement);
    bouton = new TButton(this);
    bouton->SetParent(this);
    bouton->SetBounds(8, 84, 75, 25);
    bouton->SetCaption(u"Valider");
    bouton->SetDefault(true);
    bouton->OnClick = TNotifyEvent(this, &TFicheTranche::SurClic);
    // The standard controls the layer draws, in the theme's colours.
    memoriser = new TCheckBox(this);
    memoriser->SetParent(this);
    memoriser->SetBounds(96, 88, 110, 17);
    memoriser->SetCaption(u"&Mémoriser");
    progression = new TProgressBar(this);
    progression->SetParent(this);
    progression->SetBounds(214, 88, 98, 17);
    progression->SetPosition(60);
    OnKeyDown = TKeyEvent(this, &TFicheTranche::SurTouche);
    saisie->OnExit = TNotifyEvent(this, &TFicheTranche::SurSortie);
    bouton->OnEnter = TNotifyEvent(this, &TFicheTranche::SurEntree);
  }
  void WndProc(TMessage& m) override {
    if (m.Msg == WM_SIZE) SetTimer(Handle(), 1, 1);
    if (m.Msg == WM_TIMER && m.WParam == 1) {
      KillTimer(Handle(), 1);
      ++reglages;
    }
    TForm::WndProc(m);
  }
  void SurChangement(TObject*) { ++changements; }
  void SurSortie(TObject*) { passages += u"sortie-saisie "; }
  void SurEntree(TObject*) { passages += u"entree-bouton "; }
  void SurClic(TObject*) { ++clics; }
  void SurTouche(TObject*, uint16_t& key, TShiftState) {
    if (key == VK_ESCAPE) {
      Close();
      key = 0;
    }
  }

  TPanel* panneau;
  TEdit* saisie;
  TButton* bouton;
  TCheckBox* memoriser;
  TProgressBar* progression;
  int changements = 0, clics = 0, reglages = 0;
  String passages;
};

}  // namespace

TEST(TrancheVerticale, DeLAffichageALaFermeture) {
  auto* fiche = new TFicheTranche(nullptr);
  fiche->Show();
  Pomper();
  EXPECT_EQ(fiche->panneau->BoundsRect(), (TRect{0, 0, 320, 40}));
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(fiche), "tranche-96"));

  // Click in the edit and type.
  essai_forms::Cliquer(fiche->saisie, 10, 5);
  EXPECT_TRUE(fiche->saisie->Focused());
  essai_forms::Taper(u"Bonjour");
  EXPECT_EQ(fiche->changements, 7);
  EXPECT_EQ(fiche->saisie->Text(), u"Bonjour");

  // Alt and the check box's hot key check it; the edit keeps the focus.
  essai_forms::Touche(Qt::Key_M, Qt::AltModifier);
  EXPECT_TRUE(fiche->memoriser->Checked());
  fiche->saisie->SetFocus();
  Pomper();
  fiche->passages.clear();

  // Tab to the button, Enter clicks the default button.
  essai_forms::Touche(Qt::Key_Tab);
  EXPECT_EQ(fiche->ActiveControl(), fiche->bouton);
  EXPECT_EQ(fiche->passages, u"sortie-saisie entree-bouton ");
  essai_forms::Touche(Qt::Key_Return);
  EXPECT_EQ(fiche->clics, 1);

  // A resize: the panel and the edit follow, the settle timer fires once.
  fiche->reglages = 0;
  for (int w = 330; w <= 420; w += 10) fiche->SetBounds(fiche->Left(), fiche->Top(), w, 160);
  Pomper();
  EXPECT_EQ(fiche->reglages, 0);
  essai_forms::Avancer(20);
  EXPECT_EQ(fiche->reglages, 1);
  EXPECT_EQ(fiche->panneau->Width(), 420);
  EXPECT_EQ(fiche->saisie->Width(), 404);

  // 144 PPI: everything scales by 1.5.
  fiche->SetBounds(fiche->Left(), fiche->Top(), 320, 140);
  fiche->ScaleForPPI(144);
  Pomper();
  EXPECT_EQ(fiche->Width(), 480);
  EXPECT_EQ(fiche->panneau->Height(), 60);
  EXPECT_EQ(fiche->saisie->BoundsRect(), TRect::Bounds(12, 78, 456, 32));
  EXPECT_EQ(fiche->memoriser->BoundsRect(), TRect::Bounds(144, 132, 165, 26));
  EXPECT_EQ(fiche->Font().Height(), -17);
  EXPECT_TRUE(essai_forms::ConformeALaReference(qt::Capture(fiche), "tranche-144"));

  // Escape closes the form through KeyPreview.
  essai_forms::Touche(Qt::Key_Escape);
  EXPECT_FALSE(fiche->Visible());
  delete fiche;
}

TEST(TrancheVerticale, UneSecondeFicheModaleAuDessus) {
  auto* fiche = new TFicheTranche(nullptr);
  fiche->Show();
  Pomper();
  auto* seconde = new TForm(nullptr);
  seconde->SetPosition(poMainFormCenter);
  seconde->SetBounds(0, 0, 200, 100);
  auto* ok = new TButton(seconde);
  ok->SetParent(seconde);
  ok->SetBounds(60, 40, 75, 25);
  ok->SetCaption(u"OK");
  ok->SetModalResult(mrOk);
  const HWND acteur = AllocateHWnd([&](TMessage& m) {
    if (m.Msg != WM_USER + 1) return;
    essai_forms::Cliquer(fiche->bouton, 5, 5);
    essai_forms::Cliquer(ok, 5, 5);
  });
  PostMessage(acteur, WM_USER + 1, 0, 0);
  EXPECT_EQ(seconde->ShowModal(), mrOk);
  EXPECT_EQ(fiche->clics, 0) << "la première fiche ne reçoit rien pendant le dialogue";
  DeallocateHWnd(acteur);
  delete seconde;
  delete fiche;
}
