// Focus and keys: Tab over visible, enabled tab stops; the CM_EXIT / CM_ENTER
// chain; focusing a control that cannot take the focus; the path of Enter
// and Escape to the default and cancel buttons.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <utility>
#include <vector>

#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/WinApi.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/support/TestSupport.h"

using namespace forms;
using essai_forms::Pomper;
using essai_forms::Touche;

namespace {

using Piste = std::vector<std::pair<String, UINT>>;

// Filter for the trace. The tests compare whole traces for equality, so a message added here shows
// up in each expected list that involves it.
bool Suivi(UINT m) {
  return m == CM_ENTER || m == CM_EXIT || m == WM_SETFOCUS || m == WM_KILLFOCUS || m == CN_KEYDOWN ||
         m == CM_DIALOGKEY;
}

// Records a tracked message before handing it to Base, so a message sent while another is being
// handled lands after the one that caused it. That is why the form's CM_DIALOGKEY precedes the
// edit's in the Enter test.
template <class Base>
class Traceur : public Base {
 public:
  Traceur(TComponent* owner, Piste* trace) : Base(owner), trace_(trace) {}
  void WndProc(TMessage& m) override {
    // The name is read when the message arrives, so a control has to be named before the messages
    // a test wants to recognise.
    if (Suivi(m.Msg)) trace_->emplace_back(this->Name(), m.Msg);
    Base::WndProc(m);
  }

 private:
  // Borrowed, and dereferenced without a check at each tracked message: it must be non-null and
  // outlive the control. The tests declare the Piste before the FicheFocus, so the form is
  // destroyed first.
  Piste* trace_;
};

struct FicheFocus {
  // With a trace the form itself is recorded too; without one, only the Traceur controls added to
  // it are.
  explicit FicheFocus(Piste* t = nullptr) {
    form = t ? new Traceur<TForm>(nullptr, t) : new TForm(nullptr);
    form->SetName(u"FicheFocus");
    form->SetBounds(40, 40, 400, 300);
  }
  ~FicheFocus() { delete form; }
  // The form owns each control whatever its parent, so deleting the form frees those inside panels
  // as well. Creation order matters to callers, since the tests expect Tab to follow it.
  template <class C>
  C* Add(TWinControl* parent, const char16_t* name, int l, int t, Piste* trace = nullptr) {
    C* c;
    // Has to be a compile-time branch: a plain TEdit or TButton has no constructor taking a trace,
    // so the first form would not compile for it. For those classes the trace argument is ignored.
    if constexpr (std::is_constructible_v<C, TComponent*, Piste*>)
      c = new C(form, trace);
    else
      c = new C(form);
    c->SetName(name);
    c->SetParent(parent);
    c->SetLeft(l);
    c->SetTop(t);
    return c;
  }
  TForm* form;
};

}  // namespace

TEST(Focus, TabSauteLesControlesCachesEtDesactives) {
  FicheFocus f;
  auto* e1 = f.Add<TEdit>(f.form, u"E1", 10, 10);
  auto* e2 = f.Add<TEdit>(f.form, u"E2", 10, 40);
  auto* e3 = f.Add<TEdit>(f.form, u"E3", 10, 70);
  auto* panel = f.Add<TPanel>(f.form, u"Cache", 200, 10);
  auto* e4 = f.Add<TEdit>(panel, u"E4", 5, 5);
  auto* e5 = f.Add<TEdit>(f.form, u"E5", 10, 100);
  auto* sansArret = f.Add<TEdit>(f.form, u"SansArret", 10, 130);
  e2->SetVisible(false);
  e3->SetEnabled(false);
  // E4 stays visible and enabled in its own right; its hidden parent alone takes it out of the tab
  // order. Only E1 and E5 remain as stops.
  panel->SetVisible(false);
  sansArret->SetTabStop(false);
  f.form->Show();
  Pomper();
  EXPECT_EQ(f.form->ActiveControl(), e1) << "le premier contrôle dans l'ordre de tabulation reçoit le focus";
  EXPECT_TRUE(e1->Focused());
  Touche(Qt::Key_Tab);
  EXPECT_EQ(f.form->ActiveControl(), e5);
  Touche(Qt::Key_Tab);
  EXPECT_EQ(f.form->ActiveControl(), e1) << "la tabulation reboucle";
  Touche(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(f.form->ActiveControl(), e5);
  EXPECT_EQ(GetFocus(), e5->Handle());
  EXPECT_FALSE(e4->CanFocus());
  // Once shown again, the panel's edit takes its turn (after E3 in the form's order).
  panel->SetVisible(true);
  // Going back from E5 skips SansArret's neighbours as before: E3 is still disabled, so the panel,
  // created just before E5, supplies the next stop.
  Touche(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(f.form->ActiveControl(), e4);
}

// The expected order is window focus first (kill, then set), then CM_EXIT from the inner control
// outwards, then CM_ENTER from the outer container inwards. The form is built without a trace, so
// its own messages are absent.
TEST(Focus, SortiesEtEntreesDansLOrdre) {
  Piste t;
  FicheFocus f;
  auto* p1 = f.Add<Traceur<TPanel>>(f.form, u"P1", 10, 10, &t);
  auto* a = f.Add<Traceur<TEdit>>(p1, u"A", 5, 5, &t);
  auto* p2 = f.Add<Traceur<TPanel>>(f.form, u"P2", 10, 100, &t);
  auto* b = f.Add<Traceur<TEdit>>(p2, u"B", 5, 5, &t);
  f.form->Show();
  Pomper();
  ASSERT_EQ(f.form->ActiveControl(), a);
  // No exit entries here, because no control of the form held the focus before it was shown.
  EXPECT_EQ(t, (Piste{{u"A", WM_SETFOCUS}, {u"P1", CM_ENTER}, {u"A", CM_ENTER}}));
  t.clear();
  Touche(Qt::Key_Tab);
  EXPECT_EQ(f.form->ActiveControl(), b);
  EXPECT_EQ(t, (Piste{{u"A", CN_KEYDOWN},
                        {u"A", WM_KILLFOCUS},
                        {u"B", WM_SETFOCUS},
                        {u"A", CM_EXIT},
                        {u"P1", CM_EXIT},
                        {u"P2", CM_ENTER},
                        {u"B", CM_ENTER}}));
  // A click in the other edit moves the focus the same way.
  t.clear();
  essai_forms::Cliquer(a, 5, 5);
  EXPECT_EQ(f.form->ActiveControl(), a);
  EXPECT_EQ(t, (Piste{{u"B", WM_KILLFOCUS},
                        {u"A", WM_SETFOCUS},
                        {u"B", CM_EXIT},
                        {u"P2", CM_EXIT},
                        {u"P1", CM_ENTER},
                        {u"A", CM_ENTER}}));
  (void)p2;
}

TEST(Focus, SetFocusSurUnControleDansUnPanneauCacheLeve) {
  FicheFocus f;
  auto* visible = f.Add<TEdit>(f.form, u"Visible", 10, 10);
  auto* panel = f.Add<TPanel>(f.form, u"Cache", 10, 50);
  auto* dedans = f.Add<TEdit>(panel, u"Dedans", 5, 5);
  panel->SetVisible(false);
  f.form->Show();
  Pomper();
  // Dedans itself is visible and enabled, so the refusal comes from its parent. The message text
  // is checked, not just the exception type.
  EXPECT_EQ(nvtest::MessageLeve([&] { dedans->SetFocus(); }), LoadResString(SCannotFocus));
  EXPECT_TRUE(visible->Focused()) << "le focus n'a pas bougé";
  auto* desactive = f.Add<TEdit>(f.form, u"Desactive", 10, 100);
  desactive->SetEnabled(false);
  EXPECT_THROW(desactive->SetFocus(), EInvalidOperation);
}

TEST(Focus, EntreeVaDeCnKeydownACmDialogkeyAuBoutonParDefaut) {
  Piste t;
  FicheFocus f(&t);
  auto* edit = f.Add<Traceur<TEdit>>(f.form, u"Saisie", 10, 10, &t);
  auto* ok = f.Add<TButton>(f.form, u"Ok", 10, 50);
  auto* annuler = f.Add<TButton>(f.form, u"Annuler", 100, 50);
  ok->SetDefault(true);
  annuler->SetCancel(true);
  // Puts clicks in the same trace as the messages, so their relative order can be checked. Suivi
  // does not let BM_CLICK through, so a BM_CLICK entry can only come from this handler.
  struct Clics {
    Piste& t;
    void OnClick(TObject* s) { t.emplace_back(static_cast<TComponent*>(s)->Name(), BM_CLICK); }
  } clics{t};
  ok->OnClick = TNotifyEvent(&clics, &Clics::OnClick);
  annuler->OnClick = TNotifyEvent(&clics, &Clics::OnClick);
  f.form->Show();
  Pomper();
  ASSERT_TRUE(edit->Focused());
  // Drops the focus messages produced by showing the form.
  t.clear();
  Touche(Qt::Key_Return);
  // The form passes the dialog key to its children in z-order until one takes it.
  EXPECT_EQ(t, (Piste{{u"Saisie", CN_KEYDOWN}, {u"FicheFocus", CM_DIALOGKEY}, {u"Saisie", CM_DIALOGKEY}, {u"Ok", BM_CLICK}}));
  t.clear();
  Touche(Qt::Key_Escape);
  EXPECT_EQ(t,
            (Piste{{u"Saisie", CN_KEYDOWN}, {u"FicheFocus", CM_DIALOGKEY}, {u"Saisie", CM_DIALOGKEY}, {u"Annuler", BM_CLICK}}));
  // A focused button takes Enter instead of the default one.
  annuler->SetFocus();
  // Cleared after SetFocus, which would otherwise leave the edit's exit messages in the trace.
  // Annuler is a plain TButton, so no CN_KEYDOWN of its own appears below.
  t.clear();
  Touche(Qt::Key_Return);
  EXPECT_EQ(t, (Piste{{u"FicheFocus", CM_DIALOGKEY}, {u"Saisie", CM_DIALOGKEY}, {u"Annuler", BM_CLICK}}));
  // Ctrl+V reaches KeyPress as 22, never as text.
  edit->SetFocus();
  // V is the 22nd letter, and Ctrl plus a letter gives its rank as a control character: 0x56 &
  // 0x1F = 0x16 = 22.
  char16_t vu = 0;
  struct Frappe {
    char16_t& vu;
    void OnKeyPress(TObject*, char16_t& key) {
      vu = key;
      key = 0;
    }
  } frappe{vu};
  edit->OnKeyPress = TKeyPressEvent(&frappe, &Frappe::OnKeyPress);
  Touche(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(vu, 22);
}

TEST(Focus, KeyPressPeutRemplacerLeCaractereTape) {
  FicheFocus f;
  auto* edit = f.Add<TEdit>(f.form, u"Saisie", 10, 10);
  struct Majuscule {
    void OnKeyPress(TObject*, char16_t& key) {
      // The key is passed by reference, so the new value replaces the typed character: 'a' is 97,
      // and 97 - 32 = 65 is 'A'. Anything outside a to z passes unchanged.
      if (key >= u'a' && key <= u'z') key = static_cast<char16_t>(key - 32);
    }
  } majuscule;
  edit->OnKeyPress = TKeyPressEvent(&majuscule, &Majuscule::OnKeyPress);
  f.form->Show();
  Pomper();
  essai_forms::Taper(u"abc");
  EXPECT_EQ(edit->Text(), u"ABC");
  // Checks the underlying Qt widget as well, so the control's text and what is displayed cannot
  // differ unnoticed.
  EXPECT_EQ(edit->LineEdit()->text(), QStringLiteral("ABC"));
}

TEST(Focus, LaToucheMenuDemandeLeMenuContextuelAuControleFocalise) {
  FicheFocus f;
  auto* edit = f.Add<TEdit>(f.form, u"Saisie", 10, 10);
  std::vector<LPARAM> demandes;
  // Replaces the control's message entry point, so it must forward everything to WndProc or the
  // edit would stop responding. Calling WindowProc here instead would recurse without end.
  edit->WindowProc = [&, edit](TMessage& m) {
    if (m.Msg == WM_CONTEXTMENU) demandes.push_back(m.LParam);
    edit->WndProc(m);
  };
  f.form->Show();
  Pomper();
  // The edit answers with its own menu, closed as soon as it opens.
  essai_forms::PendantLeProchainMenu();
  Touche(Qt::Key_Menu);
  essai_forms::PendantLeProchainMenu();
  Touche(Qt::Key_F10, Qt::ShiftModifier);
  // Both keys must give one request each, with -1, -1 in place of a mouse position: the Win32
  // convention for a context menu asked for from the keyboard.
  EXPECT_EQ(demandes, (std::vector<LPARAM>{MakeLParam(-1, -1), MakeLParam(-1, -1)}));
}

TEST(Focus, UnRaccourciDeLaFichePasseAvantLaToucheDuControle) {
  FicheFocus f;
  auto* edit = f.Add<TEdit>(f.form, u"Saisie", 10, 10);
  int raccourcis = 0, touches = 0;
  // Inside this test the struct hides the message filter of the same name.
  struct Suivi {
    int &raccourcis, &touches;
    void OnShortCut(uint16_t key, TShiftState shift, bool& handled) {
      // Setting handled keeps the key from the focused control. Other keys leave it untouched and
      // go on to OnKeyDown.
      if (key == 'S' && shift.Contains(ssCtrl)) {
        ++raccourcis;
        handled = true;
      }
    }
    void OnKeyDown(TObject*, uint16_t& key, TShiftState) {
      if (key != VK_CONTROL) ++touches;  // the modifier comes as a key of its own
    }
  } suivi{raccourcis, touches};
  f.form->OnShortCut = TShortCutEvent(&suivi, &Suivi::OnShortCut);
  edit->OnKeyDown = TKeyEvent(&suivi, &Suivi::OnKeyDown);
  f.form->Show();
  Pomper();
  Touche(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(raccourcis, 1);
  EXPECT_EQ(touches, 0) << "le raccourci a consommé la touche";
  // The counterpart: Ctrl+D is not claimed by the form and reaches the edit, which shows that the
  // zero above was not due to an unconnected handler.
  Touche(Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(touches, 1);
}
