// The main loop over Qt: the order of work, the settle timer after a burst of
// resizes, the sleep of Idle, wake-ups from other threads, the queue flowing
// inside a Qt menu's own loop, and exceptions of handlers.
#include <gtest/gtest.h>
#include <time.h>

#include <QMenu>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/WinApi.h"
#include "platform/forms/qt/QtAccess.h"
#include "platform/loop/MessageQueue.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Journal;
using essai_forms::Pomper;

namespace {

// A control that writes down the messages it receives; on WM_SIZE it starts
// a 1 ms settle timer, as screens do to act once after a burst of resizes.
class Journaliste : public TCustomControl {
 public:
  explicit Journaliste(TComponent* owner) : TCustomControl(owner) {}
  void WndProc(TMessage& m) override {
    if (m.Msg == WM_PAINT || m.Msg == WM_TIMER || m.Msg == WM_SIZE || (m.Msg >= WM_USER && m.Msg < WM_USER + 100))
      journal.push_back(m.Msg);
    if (m.Msg == WM_SIZE && settle) SetTimer(Handle(), 1, 1);
    if (m.Msg == WM_TIMER && m.WParam == 1) KillTimer(Handle(), 1);
    TCustomControl::WndProc(m);
  }
  Journal journal;
  bool settle = false;
};

struct Fiche {
  Fiche() {
    form = new TForm(nullptr);
    form->SetBounds(50, 50, 300, 200);
    control = new Journaliste(form);
    control->SetParent(form);
    control->SetBounds(10, 10, 100, 50);
    form->Show();
    Pomper();
    control->journal.clear();
  }
  ~Fiche() { delete form; }
  TForm* form;
  Journaliste* control;
};

double CpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

}  // namespace

TEST(Boucle, MessagesPostesDansLOrdrePuisPeinturePuisTimer) {
  Fiche f;
  const HWND h = f.control->Handle();
  ASSERT_NE(SetTimer(h, 7, 10), 0u);
  MainThreadMessageQueue().AdvanceClock(20);  // the timer is due, nothing pumped yet
  f.control->Invalidate();
  PostMessage(h, WM_USER + 1, 0, 0);
  PostMessage(h, WM_USER + 2, 0, 0);
  PostMessage(h, WM_USER + 3, 0, 0);
  Pomper();
  KillTimer(h, 7);
  EXPECT_EQ(f.control->journal, (Journal{WM_USER + 1, WM_USER + 2, WM_USER + 3, WM_PAINT, WM_TIMER}));
}

TEST(Boucle, DixSetBoundsDonnentUnSeulTimerApresVidageDeLaFile) {
  Fiche f;
  f.control->settle = true;
  for (int i = 0; i < 10; ++i) f.control->SetBounds(10, 10, 101 + i, 50);
  PostMessage(f.control->Handle(), WM_USER + 1, 0, 0);
  PostMessage(f.control->Handle(), WM_USER + 2, 0, 0);
  Pomper();
  EXPECT_EQ(std::count(f.control->journal.begin(), f.control->journal.end(), WM_SIZE), 10);
  EXPECT_EQ(std::count(f.control->journal.begin(), f.control->journal.end(), WM_TIMER), 0)
      << "le timer n'est pas encore échu";
  f.control->journal.clear();
  essai_forms::Avancer(50);
  EXPECT_EQ(f.control->journal, (Journal{WM_TIMER}));
  essai_forms::Avancer(50);
  EXPECT_EQ(f.control->journal, (Journal{WM_TIMER})) << "le timer s'est arrêté après son unique tic";
}

TEST(Boucle, IdleDortSansRienAFaireEtUnThreadLeReveille) {
  forms::TApplication* app = forms::Application();
  std::atomic<bool> arrive{false};
  int passages = 0;
  struct Compteur {
    int& n;
    void OnIdle(TObject*, bool&) { ++n; }
  } compteur{passages};
  app->AddIdleHandler(::TApplication::TIdleEvent(&compteur, &Compteur::OnIdle));
  const HWND h = AllocateHWnd([&](TMessage& m) {
    if (m.Msg == WM_USER + 5) arrive = true;
  });
  Pomper();
  passages = 0;
  std::thread poste([h] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    PostMessage(h, WM_USER + 5, 0, 0);
  });
  const double debut = CpuMs();
  while (!arrive) app->HandleMessage(nullptr);
  const double cpu = CpuMs() - debut;
  poste.join();
  app->RemoveIdleHandler(::TApplication::TIdleEvent(&compteur, &Compteur::OnIdle));
  DeallocateHWnd(h);
  EXPECT_LE(passages, 3) << "la boucle a tourné au lieu de dormir";
  EXPECT_LT(cpu, 100.0) << "temps processeur pendant l'attente (ms)";
}

TEST(Boucle, IdleTourneTantQueLaConditionSignaleDuTravail) {
  forms::TApplication* app = forms::Application();
  // A condition that reports work left five times, then none.
  struct Condition : IConditionFinDAttente {
    int restant = 5;
    int questions = 0;
    HRESULT QueryInterface(const GUID&, void** out) override {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    int32_t _AddRef() override { return 1; }
    int32_t _Release() override { return 1; }
    bool EstRemplie(bool, bool ADepuisIdle) override {
      if (!ADepuisIdle) return false;
      ++questions;
      return restant-- > 0;
    }
  } condition;
  std::atomic<bool> secours{false};
  const HWND h = AllocateHWnd([&](TMessage&) { secours = true; });
  Pomper();
  // If an idle step slept, only this message would end it, after a second.
  std::thread filet([h] {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    PostMessage(h, WM_USER, 0, 0);
  });
  for (int i = 0; i < 5; ++i) app->HandleMessage(&condition);
  EXPECT_FALSE(secours) << "une étape d'inactivité a dormi alors que la condition signalait du travail";
  EXPECT_EQ(condition.questions, 5);
  // Now it reports none: the next idle step sleeps until the message comes.
  while (!secours) app->HandleMessage(&condition);
  filet.join();
  DeallocateHWnd(h);
}

TEST(Boucle, LesMessagesArriventPendantQuUnMenuQtEstOuvert) {
  QMenu menu;
  menu.addAction(QStringLiteral("Un"));
  Journal recus;
  const HWND h = AllocateHWnd([&](TMessage& m) {
    recus.push_back(m.Msg);
    if (recus.size() == 3) menu.close();
  });
  // Posted before the menu opens, from another thread while it is open, and a timer tick.
  PostMessage(h, WM_USER + 1, 0, 0);
  SetTimer(h, 3, 10);
  MainThreadMessageQueue().AdvanceClock(20);
  std::thread poste;
  QTimer::singleShot(0, [&] { poste = std::thread([h] { PostMessage(h, WM_USER + 2, 0, 0); }); });
  menu.exec(QPoint(20, 20));
  if (poste.joinable()) poste.join();
  KillTimer(h, 3);
  DeallocateHWnd(h);
  ASSERT_EQ(recus.size(), 3u);
  EXPECT_EQ(recus[0], WM_USER + 1);
  EXPECT_TRUE(std::find(recus.begin(), recus.end(), WM_TIMER) != recus.end());
  EXPECT_TRUE(std::find(recus.begin(), recus.end(), WM_USER + 2) != recus.end());
}

TEST(Boucle, UnMenuOuvertDepuisUnClicLaisseCirculerLaFile) {
  Fiche f;
  auto* bouton = new TButton(f.form);
  bouton->SetParent(f.form);
  bouton->SetBounds(150, 10, 75, 25);
  Pomper();
  bool arrive = false;
  QMenu menu;
  menu.addAction(QStringLiteral("Un"));
  const HWND h = AllocateHWnd([&](TMessage& m) {
    if (m.Msg == WM_USER + 7) {
      arrive = true;
      menu.close();
    }
  });
  struct Ouvre {
    QMenu& menu;
    HWND h;
    void OnClick(TObject*) {
      PostMessage(h, WM_USER + 7, 0, 0);
      menu.exec(QPoint(30, 30));
    }
  } ouvre{menu, h};
  bouton->OnClick = TNotifyEvent(&ouvre, &Ouvre::OnClick);
  essai_forms::Cliquer(bouton, 5, 5);
  DeallocateHWnd(h);
  EXPECT_TRUE(arrive);
}

TEST(Boucle, UneExceptionDUnGestionnaireVaAHandleExceptionEtLaBouclePoursuit) {
  forms::TApplication* app = forms::Application();
  std::vector<String> messages;
  struct Recueil {
    std::vector<String>& m;
    void OnException(TObject*, const Exception& e) { m.push_back(e.Message()); }
  } recueil{messages};
  app->OnException = ::TApplication::TExceptionEvent(&recueil, &Recueil::OnException);
  Fiche f;
  auto* bouton = new TButton(f.form);
  bouton->SetParent(f.form);
  bouton->SetBounds(150, 10, 75, 25);
  Pomper();
  struct Leve {
    void OnClick(TObject*) { throw EInvalidOperation(u"clic refusé"); }
  } leve;
  bouton->OnClick = TNotifyEvent(&leve, &Leve::OnClick);
  // From the window system (a click), from the queue (a posted message), from a paint.
  essai_forms::Cliquer(bouton, 5, 5);
  bool suivant = false;
  const HWND h = AllocateHWnd([&](TMessage& m) {
    if (m.Msg == WM_USER + 1) throw Exception(u"message refusé");
    suivant = true;
  });
  PostMessage(h, WM_USER + 1, 0, 0);
  PostMessage(h, WM_USER + 2, 0, 0);
  Pomper();
  // A paint that raises: the window system asked for pixels, it gets them.
  struct Peintre : TCustomControl {
    using TCustomControl::TCustomControl;
    void Paint() override { throw Exception(u"peinture refusée"); }
  };
  auto* peintre = new Peintre(f.form);
  peintre->SetParent(f.form);
  peintre->SetBounds(10, 100, 50, 20);
  Pomper();
  const QImage image = qt::Capture(f.form);
  // Inside a menu's own loop: the message's exception, then the next message.
  QMenu menu;
  menu.addAction(QStringLiteral("Un"));
  bool apresMenu = false;
  const HWND m = AllocateHWnd([&](TMessage& msg) {
    if (msg.Msg == WM_USER + 1) throw Exception(u"menu refusé");
    apresMenu = true;
    menu.close();
  });
  PostMessage(m, WM_USER + 1, 0, 0);
  PostMessage(m, WM_USER + 2, 0, 0);
  menu.exec(QPoint(10, 10));
  DeallocateHWnd(m);
  DeallocateHWnd(h);
  app->OnException = nullptr;
  EXPECT_FALSE(image.isNull());
  ASSERT_GE(messages.size(), 4u);
  EXPECT_EQ(messages[0], u"clic refusé");
  EXPECT_EQ(messages[1], u"message refusé");
  EXPECT_EQ(messages[2], u"peinture refusée");
  EXPECT_EQ(messages.back(), u"menu refusé");
  EXPECT_TRUE(suivant) << "le message suivant a été traité";
  EXPECT_TRUE(apresMenu);
}

TEST(Boucle, UnResultatPoseEnInactiviteFermeLaFicheModaleSansAttendre) {
  forms::TApplication* app = forms::Application();
  TForm fiche(nullptr);
  fiche.SetBounds(10, 10, 200, 100);
  // Work done while idle (as a deferred treatment is) answers the dialog.
  struct Reponse {
    TForm* fiche;
    int passages = 0;
    // Busy for a while (the loop does not sleep) so the shown window settles, then answers.
    void OnIdle(TObject*, bool& done) {
      if (++passages == 200) fiche->SetModalResult(mrOk);
      done = passages >= 200;
    }
  } reponse{&fiche};
  std::atomic<bool> secours{false}, poste{false};
  const HWND h = AllocateHWnd([&](TMessage&) { secours = true; });
  Pomper();
  // If the loop slept after the result was set, only this message would wake it, after three seconds.
  std::thread filet([h, &poste] {
    std::this_thread::sleep_for(std::chrono::seconds(3));
    poste = true;
    PostMessage(h, WM_USER, 0, 0);
  });
  app->AddIdleHandler(::TApplication::TIdleEvent(&reponse, &Reponse::OnIdle));
  EXPECT_EQ(fiche.ShowModal(), mrOk);
  EXPECT_FALSE(poste) << "la boucle de la fiche modale a dormi après que son résultat a été posé";
  app->RemoveIdleHandler(::TApplication::TIdleEvent(&reponse, &Reponse::OnIdle));
  filet.join();
  while (!secours) app->HandleMessage(nullptr);
  DeallocateHWnd(h);
}
