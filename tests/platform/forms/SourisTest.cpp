// The mouse pipeline: graphic children receive the mouse through their
// parent, keep it while the button is down, get enter and leave; double
// clicks come in the system's order only to controls that ask for them; a
// click counts when released inside; the wheel bubbles up by notches.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/WinApi.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Journal;
using essai_forms::Pomper;

namespace {

template <class Base>
class Ecoute : public Base {
 public:
  Ecoute(TComponent* owner, Journal* j) : Base(owner), journal_(j) {}
  void WndProc(TMessage& m) override {
    switch (m.Msg) {
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP:
      case WM_LBUTTONDBLCLK:
      case CM_MOUSEENTER:
      case CM_MOUSELEAVE:
      case WM_MOUSEWHEEL:
      case CM_MOUSEWHEEL: journal_->push_back(m.Msg); break;
      default: break;
    }
    Base::WndProc(m);
  }
  void Click() override {
    journal_->push_back(BM_CLICK);
    Base::Click();
  }

 private:
  Journal* journal_;
};

class Graphique : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
};

struct FicheSouris {
  FicheSouris() {
    form = new TForm(nullptr);
    form->SetBounds(30, 30, 300, 200);
  }
  ~FicheSouris() { delete form; }
  TForm* form;
};

}  // namespace

TEST(Souris, UnControleGraphiqueRecoitLaSourisParSonParent) {
  FicheSouris f;
  Journal j;
  auto* g = new Ecoute<Graphique>(f.form, &j);
  g->SetParent(f.form);
  g->SetBounds(50, 50, 40, 20);
  f.form->Show();
  Pomper();
  essai_forms::Cliquer(g, 5, 5);
  EXPECT_EQ(j, (Journal{CM_MOUSEENTER, WM_LBUTTONDOWN, WM_LBUTTONUP, BM_CLICK}));
  // Pressed inside, released outside: the control keeps the mouse, no click.
  j.clear();
  essai_forms::Glisser(g, 5, 5, 120, 80, 2);
  EXPECT_EQ(j, (Journal{WM_LBUTTONDOWN, CM_MOUSELEAVE, WM_LBUTTONUP}));
  // A disabled graphic control is passed over: its parent gets the mouse.
  j.clear();
  g->SetEnabled(false);
  essai_forms::Cliquer(g, 5, 5);
  EXPECT_EQ(j, Journal{});
}

TEST(Souris, DoubleClicDansLOrdreDuSysteme) {
  FicheSouris f;
  Journal avec, sans;
  auto* a = new Ecoute<TPanel>(f.form, &avec);
  a->SetParent(f.form);
  a->SetBounds(10, 10, 80, 40);
  auto* b = new Ecoute<TPanel>(f.form, &sans);
  b->SetParent(f.form);
  b->SetBounds(150, 10, 80, 40);
  b->SetControlStyle(b->ControlStyle() - TControlStyle{csDoubleClicks});
  f.form->Show();
  Pomper();
  essai_forms::DoubleCliquer(a, 5, 5);
  essai_forms::DoubleCliquer(b, 5, 5);
  std::erase_if(avec, [](UINT m) { return m == CM_MOUSEENTER || m == CM_MOUSELEAVE; });
  std::erase_if(sans, [](UINT m) { return m == CM_MOUSEENTER || m == CM_MOUSELEAVE; });
  EXPECT_EQ(avec, (Journal{WM_LBUTTONDOWN, WM_LBUTTONUP, BM_CLICK, WM_LBUTTONDBLCLK, WM_LBUTTONUP, BM_CLICK}));
  EXPECT_EQ(sans, (Journal{WM_LBUTTONDOWN, WM_LBUTTONUP, BM_CLICK, WM_LBUTTONDOWN, WM_LBUTTONUP, BM_CLICK}));
}

TEST(Souris, LaMoletteRemonteJusquAuParentQuiLaTraite) {
  FicheSouris f;
  Journal j;
  auto* parent = new Ecoute<TPanel>(f.form, &j);
  parent->SetParent(f.form);
  parent->SetBounds(10, 10, 200, 150);
  auto* enfant = new TPanel(f.form);
  enfant->SetParent(parent);
  enfant->SetBounds(10, 10, 50, 50);
  int bas = 0, haut = 0;
  struct Compte {
    int &bas, &haut;
    void Bas(TObject*, TShiftState, TPoint, bool& handled) {
      ++bas;
      handled = true;
    }
    void Haut(TObject*, TShiftState, TPoint, bool& handled) {
      ++haut;
      handled = true;
    }
  } compte{bas, haut};
  parent->OnMouseWheelDown = TMouseWheelUpDownEvent(&compte, &Compte::Bas);
  parent->OnMouseWheelUp = TMouseWheelUpDownEvent(&compte, &Compte::Haut);
  f.form->Show();
  Pomper();
  essai_forms::Molette(enfant, 5, 5, -240);
  EXPECT_EQ(bas, 2) << "120 unités par cran";
  EXPECT_EQ(j, (Journal{CM_MOUSEWHEEL})) << "l'enfant ne la traite pas : elle remonte";
  essai_forms::Molette(enfant, 5, 5, 120);
  EXPECT_EQ(haut, 1);
}

// A window shown under a pointer that stays still, then clicked there: no
// move comes before the press, and the control still gets its enter first,
// as when the pointer came onto it (an edit's hot frame in the picture of a
// click), in its client area as on a strip outside it (a field's button).
TEST(Souris, UnClicSansMouvementEntreDAbordDansLeControle) {
  // A panel whose right strip is outside its client area.
  class PanneauAMarge : public Ecoute<TPanel> {
   public:
    PanneauAMarge(TComponent* owner, Journal* j, int marge) : Ecoute(owner, j), marge_(marge) {}
    void WndProc(TMessage& m) override {
      Ecoute::WndProc(m);
      if (m.Msg == WM_NCCALCSIZE && m.LParam) reinterpret_cast<TNCCalcSizeParams*>(m.LParam)->rgrc[0].Right -= marge_;
    }

   private:
    int marge_;
  };
  const struct {
    const char* nom;
    int marge;
    int x;  // client coordinates
  } cas[] = {{"zone client", 0, 10}, {"bande hors client", 20, 70}};
  for (const auto& c : cas) {
    for (int fois = 0; fois < 2; ++fois) {
      SCOPED_TRACE(std::string(c.nom) + (fois ? ", seconde fenêtre sous le pointeur" : ""));
      FicheSouris f;
      Journal j;
      auto* p = new PanneauAMarge(f.form, &j, c.marge);
      p->SetParent(f.form);
      p->SetBounds(40, 40, 80, 30);
      f.form->Show();
      Pomper();
      // The same point each time: the second window opens under the pointer.
      essai_forms::Cliquer(p, c.x, 10);
      ASSERT_FALSE(j.empty());
      EXPECT_EQ(j.front(), static_cast<UINT>(CM_MOUSEENTER));
    }
  }
}

// A click that opens a combo box's list: its release goes to the list, a
// window of Qt's own. The button is up again for GetKeyState all the same;
// it stayed held, and every edit entered afterwards, for the rest of the
// process, took the entry for a click and left its text unselected.
TEST(Souris, LeBoutonLacheSurLaListeOuverteDUnComboNEstPlusEnfonce) {
  FicheSouris f;
  auto* combo = new TComboBox(f.form);
  combo->SetParent(f.form);
  combo->SetStyle(csDropDownList);
  combo->SetBounds(20, 20, 150, 24);
  for (const char16_t* e : {u"Un", u"Deux", u"Trois"}) combo->Items().Add(e);
  auto* edit = new TEdit(f.form);
  edit->SetParent(f.form);
  edit->SetBounds(20, 80, 150, 24);
  edit->SetText(u"Texte saisi");
  f.form->Show();
  Pomper();
  essai_forms::Cliquer(combo, combo->Width() - 5, combo->Height() / 2);
  ASSERT_TRUE(combo->DroppedDown());
  EXPECT_GE(GetKeyState(VK_LBUTTON), 0);
  essai_forms::Touche(Qt::Key_Escape);
  Pomper();
  ASSERT_FALSE(combo->DroppedDown());
  edit->SetFocus();
  Pomper();
  EXPECT_EQ(edit->SelLength(), static_cast<int>(edit->Text().size()));
}
