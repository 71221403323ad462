// The form library's components, timers and menus.
#include <gtest/gtest.h>

#include <vector>

#include "platform/loop/Application.h"
#include "platform/loop/Menus.h"
#include "platform/loop/Timer.h"
#include "platform/system/Ticks.h"

namespace {

// A component that records its destruction and the notifications it gets.
class Probe : public TComponent {
 public:
  // The name is set in the body, after the owner has been joined. If SetName throws, the
  // TComponent part is destroyed but ~Probe does not run, so a refused component leaves no line in
  // the log.
  Probe(TComponent* owner, std::vector<String>* log, String name) : TComponent(owner), log_(log) {
    SetName(name);
  }
  // Runs before the TComponent destructor, so the name is still there to be read and the line is
  // logged ahead of those of the owned components.
  ~Probe() override { log_->push_back(u"~" + Name()); }
  std::vector<TComponent*> removed;

 protected:
  void Notification(TComponent* c, TOperation op) override {
    if (op == TOperation::opRemove) removed.push_back(c);
  }

 private:
  std::vector<String>* log_;
};

struct Clicks {
  std::vector<TObject*> senders;
  void OnClick(TObject* sender) { senders.push_back(sender); }
  int ticks = 0;
  void OnTimer(TObject*) { ++ticks; }
  // Counts before it throws, so that ticks can be compared with the exceptions that reached
  // OnException.
  void OnTimerRaise(TObject*) {
    ++ticks;
    throw EConvertError(u"minuterie en échec");
  }
  int exceptions = 0;
  void OnException(TObject*, const Exception&) { ++exceptions; }
};

// Runs the loop's messages for `ms` milliseconds.
void RunFor(TApplication& app, uint64_t ms) {
  const uint64_t end = GetTickCount64() + ms;
  while (GetTickCount64() < end) {
    MainThreadMessageQueue().WaitMessage(static_cast<int>(end - GetTickCount64()));
    TMsg m;
    // One wait may leave several messages, so the queue is emptied before waiting again. The body
    // is empty because ProcessMessage does the work.
    while (app.ProcessMessage(m)) {
    }
  }
}

}  // namespace

TEST(Component, OwnersDestroyTheirComponentsLastFirstAndNotifyThoseWhoAsked) {
  std::vector<String> log;
  // The tree is racine, owning a and b, with a1 under a. The watcher stands outside it and asks
  // about b only, which is why it ends with one removal and not one for each component.
  auto* root = new Probe(nullptr, &log, u"racine");
  auto* a = new Probe(root, &log, u"a");
  auto* b = new Probe(root, &log, u"b");
  new Probe(a, &log, u"a1");
  Probe watcher(nullptr, &log, u"veilleur");
  watcher.FreeNotification(b);

  EXPECT_EQ(root->ComponentCount(), 2);
  EXPECT_EQ(root->FindComponent(u"B"), b);  // names ignore ASCII case
  EXPECT_EQ(root->FindComponent(u"c"), nullptr);
  EXPECT_THROW(b->SetName(u"A"), EComponentError);
  EXPECT_EQ(b->Name(), u"b");
  // A component whose construction fails leaves its owner again.
  EXPECT_THROW(new Probe(root, &log, u"a"), EComponentError);
  EXPECT_EQ(root->ComponentCount(), 2);
  // Emptied so that the size checked below counts the deletion of a alone.
  root->removed.clear();

  // The addresses are kept under other names because they are compared after the objects are gone.
  const TComponent* const seenA = a;
  const TComponent* const seenB = b;
  delete a;  // leaves its owner, takes its own component along
  EXPECT_EQ(root->ComponentCount(), 1);
  ASSERT_EQ(root->removed.size(), 1u);
  EXPECT_EQ(root->removed[0], seenA);
  delete root;
  // Each class's destructor body runs before the owned components go.
  EXPECT_EQ(log, (std::vector<String>{u"~a", u"~a1", u"~racine", u"~b"}));
  ASSERT_EQ(watcher.removed.size(), 1u);
  EXPECT_EQ(watcher.removed[0], seenB);
}

TEST(Component, ComponentsChangeOwnersAndAnUnnamedOneNeverClashes) {
  // Declared before the components so that it outlives them: ~Probe still writes to it when they
  // go at the end of the test.
  std::vector<String> log;
  Probe first(nullptr, &log, u"premier");
  Probe second(nullptr, &log, u"second");
  auto* c = new Probe(&first, &log, u"");
  new Probe(&first, &log, u"");  // two unnamed components may live side by side
  // The insertion alone takes c away from its former owner, whose count falls from 2 to 1.
  second.InsertComponent(c);
  EXPECT_EQ(c->Owner(), &second);
  EXPECT_EQ(first.ComponentCount(), 1);
  second.RemoveComponent(c);
  EXPECT_EQ(c->Owner(), nullptr);
  // Without an owner nobody else would destroy it; the other unnamed one goes with first.
  delete c;
}

TEST(Timer, TicksOnlyWhenEnabledWithAnIntervalAndAHandler) {
  TApplication app;
  Clicks k;
  TTimer timer(nullptr);
  EXPECT_TRUE(timer.Enabled());
  EXPECT_EQ(timer.Interval(), 1000u);
  timer.SetInterval(20);
  RunFor(app, 80);  // no handler: no timer at all
  EXPECT_FALSE(MainThreadMessageQueue().HasMessage());

  timer.SetOnTimer(TNotifyEvent(&k, &Clicks::OnTimer));
  RunFor(app, 130);
  // About six intervals of 20 ms fit in 130 ms. Asking for three leaves room for a slow machine.
  EXPECT_GE(k.ticks, 3);

  timer.SetEnabled(false);
  const int stopped = k.ticks;
  RunFor(app, 80);
  EXPECT_EQ(k.ticks, stopped);

  timer.SetEnabled(true);
  // An interval of 0 stops the ticks even though the timer is enabled and has its handler.
  timer.SetInterval(0);
  RunFor(app, 60);
  EXPECT_EQ(k.ticks, stopped);
}

TEST(Timer, AnExceptionOfTheHandlerGoesToTheApplication) {
  TApplication app;
  Clicks k;
  app.OnException = TApplication::TExceptionEvent(&k, &Clicks::OnException);
  auto* timer = new TTimer(&app);  // owned: destroyed with the application
  timer->SetInterval(15);
  timer->SetOnTimer(TNotifyEvent(&k, &Clicks::OnTimerRaise));
  RunFor(app, 70);
  // At least two ticks show that the first exception stopped neither the timer nor the loop.
  EXPECT_GE(k.ticks, 2);
  EXPECT_EQ(k.exceptions, k.ticks);
}

TEST(Menus, ItemsFormATreeThatDestroysItsSubItemsAndClicksOnlyWhenEnabled) {
  Clicks k;
  // Two relations are at work: the form owns the menu and both items, while Add places the items
  // in the menu's tree. Deleting an item has to undo both.
  TComponent form(nullptr);
  auto* menu = new TMenu(&form);
  auto* file = new TMenuItem(&form);
  file->SetName(u"Fichier");
  auto* open = new TMenuItem(&form);
  open->SetName(u"Ouvrir");
  open->OnClick = TNotifyEvent(&k, &Clicks::OnClick);
  menu->Items()->Add(file);
  file->Add(open);
  EXPECT_EQ(open->Parent(), file);
  EXPECT_EQ(file->Count(), 1);

  open->Click();
  open->SetEnabled(false);
  open->Click();
  // Of the two clicks only the one made while the item was enabled is recorded.
  EXPECT_EQ(k.senders, (std::vector<TObject*>{open}));

  delete file;  // takes its sub-item along, out of the owner too
  EXPECT_EQ(menu->Items()->Count(), 0);
  EXPECT_EQ(form.FindComponent(u"Ouvrir"), nullptr);
  // Only the menu is left of the three components.
  EXPECT_EQ(form.ComponentCount(), 1);
}
