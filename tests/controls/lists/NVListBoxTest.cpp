// The skinned list box and the drop-down list: where it opens (under its
// host's rectangle, above it near the bottom of the screen), its width, and
// how it closes (a click released on an item, Return, Escape, the focus
// lost, the application deactivated, a press on the combo itself).
#include <gtest/gtest.h>

#include "controls/lists/NVListBox.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/painting/NVDpiScaling.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/WinApi.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Pomper;

namespace {

// A form with a "combo" panel whose press opens the drop-down list, as
// the drawn combo boxes do, and an edit elsewhere.
struct FicheListeDeroulante {
  TForm fiche{nullptr};
  TPanel* combo;
  TEdit* ailleurs;
  TAutoCloseListBoxAbstractLinker lien;
  TStringList elements;
  int acceptations = 0;
  int fermetures = 0;
  int indexAccepte = -2;

  explicit FicheListeDeroulante(int haut) {
    fiche.SetBounds(100, haut, 400, 200);
    combo = new TPanel(&fiche);
    combo->SetParent(&fiche);
    combo->SetBounds(20, 20, 150, 20);
    combo->OnMouseDown = TMouseEvent(this, &FicheListeDeroulante::Presse);
    ailleurs = new TEdit(&fiche);
    ailleurs->SetParent(&fiche);
    ailleurs->SetBounds(220, 20, 150, 20);
    lien.CreateControl(&fiche);
    lien.SetOnCloseAccept(TNotifyEvent(this, &FicheListeDeroulante::Acceptee));
    lien.SetOnHide(TNotifyEvent(this, &FicheListeDeroulante::Cachee));
    for (const char16_t* j : {u"Lundi", u"Mardi", u"Mercredi", u"Jeudi", u"Vendredi"}) elements.Add(j);
    fiche.Show();
    Pomper();
  }
  void Presse(TObject*, TMouseButton, TShiftState, int, int) {
    if (lien.DroppedDown()) return;
    lien.SetComboRect(combo->BoundsRect());
    lien.DropDown(combo->BoundsRect().TopLeft(), &elements, combo->Width(), combo->Height(), 1);
  }
  void Acceptee(TObject*) {
    ++acceptations;
    indexAccepte = lien.GetItemIndex();
  }
  void Cachee(TObject*) { ++fermetures; }
  TAutoCloseListBox* Liste() { return lien.ListBox(); }
  void Ouvrir() {
    essai_forms::Cliquer(combo, 10, 10);
    ASSERT_TRUE(lien.DroppedDown());
  }
};

int HauteurZero(TControl* c) {
  TCanvas m;
  m.Font() = static_cast<TAutoCloseListBox*>(c)->Font();
  return m.TextHeight(u"0");
}

}  // namespace

TEST(NVListBox, LaListeSkinneeEstEnGrasSurLeFondDeSaisie) {
  TNVListBox liste(nullptr);
  EXPECT_TRUE(liste.Font().Style().Contains(fsBold));
  EXPECT_EQ(liste.Font().Name(), u"Arial");
  EXPECT_EQ(liste.Color(), CouleurFondSaisie(false));
  EXPECT_EQ(liste.StyleElements(), TStyleElements{seBorder});
}

TEST(NVListBox, LaListeDeroulanteSOuvreSousLeCombo) {
  FicheListeDeroulante f(100);
  f.Ouvrir();
  TAutoCloseListBox* liste = f.Liste();
  const int p = 4, h = HauteurZero(liste);
  const TPoint coin = f.fiche.ClientToScreen(f.combo->BoundsRect().TopLeft());
  const TRect r = liste->BoundsRectListe();
  EXPECT_EQ(r.Left, coin.X);
  EXPECT_EQ(r.Top, coin.Y + 20 + 1);
  EXPECT_EQ(r.Height(), p + (p + h) * 5);
  // Narrow items: the combo's width.
  EXPECT_EQ(r.Width(), 150);
  EXPECT_EQ(liste->FenetreDeroulante()->BoundsRect(), r);
  EXPECT_EQ(liste->ItemHeight(), p + h);
  EXPECT_EQ(liste->ItemIndex(), 1);
  EXPECT_EQ(liste->Items().Count(), 5);
  EXPECT_TRUE(liste->Focused());
}

TEST(NVListBox, PresDuBasDeLEcranLaListeSOuvreAuDessus) {
  // The screen is 1080 high: the combo stands about 90 pixels above its bottom.
  FicheListeDeroulante f(950);
  for (int i = 0; i < 20; ++i) f.elements.Add(u"Jour supplémentaire " + IntToStr(i));
  f.Ouvrir();
  TAutoCloseListBox* liste = f.Liste();
  const TPoint coin = f.fiche.ClientToScreen(f.combo->BoundsRect().TopLeft());
  const TRect r = liste->BoundsRectListe();
  const int p = 4, h = HauteurZero(liste);
  // Eight rows (DropDownCount), above the combo: its bottom on the combo's top.
  EXPECT_EQ(r.Bottom, coin.Y);
  EXPECT_EQ(r.Height(), p + (p + h) * 8);
  // Wider items than the combo, and more than eight: the scroll bar and a "0" height.
  TCanvas m;
  m.Font() = liste->Font();
  const int large = m.TextWidth(u"Jour supplémentaire 19");
  EXPECT_EQ(r.Width(), std::max(150, large + GetSystemMetrics(SM_CXVSCROLL, 96) + h));
  EXPECT_EQ(liste->LargeurContenu(), large + GetSystemMetrics(SM_CXVSCROLL, 96) + h);
}

TEST(NVListBox, UneListeTropHauteEstCoupeeDuPlusGrandCote) {
  FicheListeDeroulante f(600);
  for (int i = 0; i < 200; ++i) f.elements.Add(IntToStr(i));
  f.Liste()->DropDownCount = 200;
  f.Ouvrir();
  const TPoint coin = f.fiche.ClientToScreen(f.combo->BoundsRect().TopLeft());
  const TRect r = f.Liste()->BoundsRectListe();
  // More room above (about 640) than below (about 420): cut to the room above, opened there.
  const int t = coin.Y + 21;
  EXPECT_EQ(r.Height(), t);
  EXPECT_EQ(r.Top, coin.Y - t);
}

TEST(NVListBox, UneListeVideAUneLargeurMinimale) {
  TAutoCloseListBox liste(nullptr);
  const int h = HauteurZero(&liste);
  EXPECT_EQ(liste.LargeurContenu(), 5 * h);
  EXPECT_EQ(liste.Style(), lbOwnerDrawFixed);
  EXPECT_EQ(liste.DropDownCount, 8);
  EXPECT_FALSE(liste.Deroulee());
}

TEST(NVListBox, UnClicRelacheSurUnElementLAccepte) {
  FicheListeDeroulante f(100);
  f.Ouvrir();
  TAutoCloseListBox* liste = f.Liste();
  const TRect troisieme = liste->ItemRect(3);
  essai_forms::Cliquer(liste, troisieme.Left + 10, troisieme.Top + 3);
  EXPECT_FALSE(f.lien.DroppedDown());
  EXPECT_EQ(f.acceptations, 1);
  EXPECT_EQ(f.indexAccepte, 3);
  EXPECT_GE(f.fermetures, 1);
  // The focus went back to the host.
  EXPECT_TRUE(f.fiche.Active());
}

TEST(NVListBox, UnClicSurLaBarreDeDefilementNAcceptePas) {
  FicheListeDeroulante f(100);
  for (int i = 0; i < 20; ++i) f.elements.Add(u"Jour " + IntToStr(i));
  f.Ouvrir();
  TAutoCloseListBox* liste = f.Liste();
  const int barre = GetSystemMetrics(SM_CXVSCROLL, 96);
  essai_forms::Cliquer(liste, liste->ClientWidth() - barre / 2, liste->ClientHeight() - 5);
  EXPECT_TRUE(f.lien.DroppedDown());
  EXPECT_EQ(f.acceptations, 0);
}

TEST(NVListBox, EntreeAccepteEchapFermeSansAccepter) {
  FicheListeDeroulante f(100);
  f.Ouvrir();
  essai_forms::Touche(Qt::Key_Down);
  essai_forms::Touche(Qt::Key_Return);
  EXPECT_FALSE(f.lien.DroppedDown());
  EXPECT_EQ(f.acceptations, 1);
  EXPECT_EQ(f.indexAccepte, 2);

  f.Ouvrir();
  const int fermetures = f.fermetures;
  essai_forms::Touche(Qt::Key_Down);
  essai_forms::Touche(Qt::Key_Escape);
  EXPECT_FALSE(f.lien.DroppedDown());
  EXPECT_EQ(f.acceptations, 1);
  EXPECT_EQ(f.fermetures, fermetures + 1);
}

TEST(NVListBox, LaPerteDuFocusFermeLaListe) {
  FicheListeDeroulante f(100);
  f.Ouvrir();
  // A press elsewhere on the form: the window system activates it first.
  const TPoint surEdit = f.ailleurs->ClientToScreen({5, 5});
  SetCursorPos(surEdit.X, surEdit.Y);
  f.fiche.BringToFrontAndActivate();
  essai_forms::Cliquer(f.ailleurs, 5, 5);
  EXPECT_FALSE(f.lien.DroppedDown());
  EXPECT_EQ(f.acceptations, 0);
  EXPECT_TRUE(f.ailleurs->Focused());
}

TEST(NVListBox, UnePressionSurLeComboGardeLaListeOuverte) {
  FicheListeDeroulante f(100);
  f.Ouvrir();
  TAutoCloseListBox* liste = f.Liste();
  // A press on the combo: the window system activates the form under the
  // pointer, which takes the focus from the list; the list stays open.
  const TPoint surCombo = f.fiche.ClientToScreen({30, 30});
  SetCursorPos(surCombo.X, surCombo.Y);
  f.fiche.BringToFrontAndActivate();
  Pomper();
  EXPECT_TRUE(f.lien.DroppedDown());
  EXPECT_FALSE(liste->Focused());
  EXPECT_EQ(f.acceptations, 0);
}

TEST(NVListBox, DesactiverLApplicationFermeLaListe) {
  FicheListeDeroulante f(100);
  f.Ouvrir();
  f.Liste()->Perform(WM_ACTIVATEAPP, 0, 0);
  EXPECT_FALSE(f.lien.DroppedDown());
  EXPECT_EQ(f.acceptations, 0);
}
