// Hints on the queue's manual clock: the pause before CM_HINTSHOW, the hint
// window with the short hint below the pointer, ReshowTimeout asking the
// control again as the clock moves on, the hide pause, OnShowHint and a
// refusal, and what cancels a hint.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>
#include <vector>

#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/WinApi.h"
#include "platform/forms/controls/HintWindow.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Avancer;
using essai_forms::Pomper;

namespace {

// A panel that answers CM_HINTSHOW: its own text each time, ReshowTimeout
// when asked; it remembers what it was given.
class PanneauBulle : public TPanel {
 public:
  using TPanel::TPanel;
  int demandes = 0;
  int reafficher = 0;
  bool refuser = false;
  std::vector<THintInfo> vues;
  void Dispatch(TMessage& m) override {
    if (m.Msg == CM_HINTSHOW) {
      auto* info = reinterpret_cast<THintInfo*>(m.LParam);
      ++demandes;
      vues.push_back(*info);
      info->HintStr = u"essai " + IntToStr(demandes);
      info->ReshowTimeout = reafficher;
      m.Result = refuser ? 1 : 0;
      return;
    }
    TPanel::Dispatch(m);
  }
};

void Survoler(TControl* control, int x, int y) {
  TWinControl* w = control->IsWindowed() ? static_cast<TWinControl*>(control) : control->Parent();
  QWindow* window = qt::WindowOf(w);
  const TPoint ecran = control->ClientToScreen({x, y});
  QTest::mouseMove(window, window->mapFromGlobal(QPoint(ecran.X, ecran.Y)));
  Pomper();
}

struct Scene {
  TForm fiche{nullptr};
  PanneauBulle* panneau;
  TPanel* autre;
  Scene() {
    fiche.SetBounds(100, 100, 400, 300);
    panneau = new PanneauBulle(&fiche);
    panneau->SetParent(&fiche);
    panneau->SetBounds(20, 20, 150, 100);
    panneau->SetHint(u"Court|Le texte long");
    panneau->SetShowHint(true);
    autre = new TPanel(&fiche);
    autre->SetParent(&fiche);
    autre->SetBounds(200, 20, 150, 100);
    fiche.Show();
    Pomper();
    forms::Application()->CancelHint();
  }
  ~Scene() { forms::Application()->CancelHint(); }
  THintWindow* Bulle() const { return forms::Application()->HintWindow(); }
  bool Visible() const { return Bulle() && Bulle()->Active(); }
};

}  // namespace

TEST(Bulles, ReshowTimeoutRedemandeAuFilDeLHorloge) {
  Scene s;
  s.panneau->reafficher = 400;
  Survoler(s.panneau, 10, 10);
  EXPECT_EQ(forms::Application()->Hint(), u"Le texte long") << "la partie longue suit le pointeur";
  // HintPause (500 ms) without moving.
  Avancer(499);
  EXPECT_EQ(s.panneau->demandes, 0);
  Avancer(1);
  ASSERT_EQ(s.panneau->demandes, 1);
  const THintInfo& info = s.panneau->vues[0];
  EXPECT_EQ(info.HintStr, u"Court");
  EXPECT_EQ(info.HintControl, s.panneau);
  EXPECT_EQ(info.CursorPos, (TPoint{10, 10}));
  const TPoint pointeur = s.panneau->ClientToScreen({10, 10});
  EXPECT_EQ(info.HintPos, (TPoint{pointeur.X, pointeur.Y + forms::Application()->CursorHeightMargin()}));
  EXPECT_EQ(info.HideTimeout, forms::Application()->HintHidePause());
  // The window shows the text the control gave, below the pointer, at its size.
  ASSERT_TRUE(s.Visible());
  EXPECT_EQ(s.Bulle()->Caption(), u"essai 1");
  const TRect taille = s.Bulle()->CalcHintRect(info.HintMaxWidth, u"essai 1", nullptr);
  EXPECT_EQ(s.Bulle()->BoundsRect(), taille.Offset(pointeur.X, pointeur.Y + 20));
  // Asked again every 400 ms of the clock.
  Avancer(399);
  EXPECT_EQ(s.panneau->demandes, 1);
  Avancer(1);
  EXPECT_EQ(s.panneau->demandes, 2);
  EXPECT_EQ(s.Bulle()->Caption(), u"essai 2");
  Avancer(400);
  EXPECT_EQ(s.panneau->demandes, 3);
  EXPECT_TRUE(s.Visible());
  // Without a reshow, the hint hides after HideTimeout and is not asked again.
  s.panneau->reafficher = 0;
  Avancer(400);
  EXPECT_EQ(s.panneau->demandes, 4);
  Avancer(forms::Application()->HintHidePause() - 1);
  EXPECT_TRUE(s.Visible());
  Avancer(1);
  EXPECT_FALSE(s.Visible());
  Avancer(5000);
  EXPECT_EQ(s.panneau->demandes, 4);
}

TEST(Bulles, RefusOnShowHintEtAnnulations) {
  Scene s;
  // A refusal: nothing shows.
  s.panneau->refuser = true;
  Survoler(s.panneau, 12, 12);
  Avancer(500);
  EXPECT_EQ(s.panneau->demandes, 1);
  EXPECT_FALSE(s.Visible());
  s.panneau->refuser = false;
  forms::Application()->CancelHint();

  // OnShowHint sees the text and may move the window.
  struct Rappel {
    int appels = 0;
    void Sur(String& texte, bool& peutAfficher, THintInfo& info) {
      ++appels;
      texte = texte + u" !";
      info.HintPos = {5, 6};
      peutAfficher = true;
    }
  } rappel;
  forms::Application()->OnShowHint = TShowHintEvent(&rappel, &Rappel::Sur);
  Survoler(s.panneau, 30, 30);
  Avancer(500);
  EXPECT_EQ(rappel.appels, 1);
  ASSERT_TRUE(s.Visible());
  EXPECT_EQ(s.Bulle()->Caption(), u"essai 2 !");
  EXPECT_EQ(s.Bulle()->BoundsRect().TopLeft(), (TPoint{5, 6}));
  forms::Application()->OnShowHint = nullptr;

  // Moving onto a control without a hint hides it; a click cancels the pause.
  Survoler(s.autre, 10, 10);
  EXPECT_FALSE(s.Visible());
  Survoler(s.panneau, 40, 40);
  essai_forms::Cliquer(s.panneau, 40, 40);
  Avancer(600);
  EXPECT_FALSE(s.Visible());
  // ShowHint off everywhere: never asked.
  const int avant = s.panneau->demandes;
  forms::Application()->SetShowHint(false);
  Survoler(s.panneau, 50, 50);
  Avancer(600);
  EXPECT_EQ(s.panneau->demandes, avant);
  forms::Application()->SetShowHint(true);
}
