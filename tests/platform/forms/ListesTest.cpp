// Combo and list boxes: the owner-draw event with its canvas and state (the
// closed box and the dropped list), the dropped width after each item, a
// selection by code (CB_SETCURSEL) that repaints without a notification and
// one by the user that notifies; the list box's items, rectangles, hit test
// and clicks.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QListWidget>
#include <vector>

#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/WinApi.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/support/TestSupport.h"

using namespace forms;
using essai_forms::Pomper;
using essai_forms::Touche;

namespace {

struct Dessin {
  TCanvas* canevas;
  int indice;
  TRect rect;
  TOwnerDrawState etat;
};

// Records each owner-draw call and paints the item in a colour of its own.
struct Dessinateur {
  std::vector<Dessin> appels;
  TCanvas* canevasAttendu = nullptr;
  void Sur(TWinControl* control, int index, TRect rect, TOwnerDrawState state) {
    TCanvas& c = dynamic_cast<TCustomComboBox*>(control) ? static_cast<TCustomComboBox*>(control)->Canvas()
                                                          : static_cast<TCustomListBox*>(control)->Canvas();
    appels.push_back({&c, index, rect, state});
    c.Brush().Color = index == 2 ? clLime : clAqua;
    c.FillRect(rect);
  }
  int Compte(int index, bool fermee) const {
    int n = 0;
    for (const Dessin& d : appels)
      if (d.indice == index && d.etat.Contains(odComboBoxEdit) == fermee) ++n;
    return n;
  }
};

struct Evenements {
  int changements = 0, selections = 0, clics = 0;
  void Change(TObject*) { ++changements; }
  void Select(TObject*) { ++selections; }
  void Clic(TObject*) { ++clics; }
};

TColor Pixel(TWinControl* c, int x, int y) {
  const QRgb p = qt::Capture(c).pixel(x, y);
  return RGB(static_cast<uint8_t>(qRed(p)), static_cast<uint8_t>(qGreen(p)), static_cast<uint8_t>(qBlue(p)));
}

}  // namespace

TEST(Listes, LaComboDessineeParLeProprietaireRecoitUnCanevasEtUnEtat) {
  TForm fiche(nullptr);
  fiche.SetBounds(40, 40, 300, 200);
  auto* combo = new TComboBox(&fiche);
  combo->SetParent(&fiche);
  combo->SetBounds(10, 10, 150, 24);
  combo->SetStyle(csOwnerDrawFixed);
  Dessinateur d;
  combo->OnDrawItem = TDrawItemEvent(&d, &Dessinateur::Sur);
  for (const char16_t* s : {u"zéro", u"un", u"deux"}) combo->Items().Add(s);
  combo->SetItemIndex(0);
  fiche.Show();
  Pomper();
  // The closed box: its item drawn on the combo's canvas, marked odComboBoxEdit.
  ASSERT_FALSE(d.appels.empty());
  EXPECT_EQ(d.appels.back().canevas, &combo->Canvas());
  EXPECT_EQ(d.appels.back().indice, 0);
  EXPECT_TRUE(d.appels.back().etat.Contains(odComboBoxEdit));
  const TRect r = d.appels.back().rect;
  EXPECT_EQ(Pixel(combo, r.Left + 2, r.Top + 2), clAqua);

  // CB_SETCURSEL: no notification, the box repaints with the new item.
  Evenements e;
  combo->OnChange = TNotifyEvent(&e, &Evenements::Change);
  combo->OnSelect = TNotifyEvent(&e, &Evenements::Select);
  d.appels.clear();
  EXPECT_EQ(combo->Perform(CB_SETCURSEL, 2), 2);
  EXPECT_EQ(combo->ItemIndex(), 2);
  Pomper();
  EXPECT_EQ(d.Compte(2, true), 1);
  EXPECT_EQ(Pixel(combo, r.Left + 2, r.Top + 2), clLime);
  EXPECT_EQ(e.changements + e.selections, 0);
  EXPECT_EQ(combo->Perform(CB_SETCURSEL, 7), CB_ERR);
  EXPECT_EQ(combo->ItemIndex(), -1);

  // Dropped: each item of the list drawn through the same event, without odComboBoxEdit;
  // the current one selected.
  combo->SetItemIndex(1);
  d.appels.clear();
  combo->SetDroppedDown(true);
  Pomper();
  ASSERT_TRUE(combo->DroppedDown());
  qt::Capture(combo);
  combo->ComboBox()->view()->grab();
  for (int i = 0; i < 3; ++i) EXPECT_GE(d.Compte(i, false), 1) << i;
  bool selectionVue = false;
  for (const Dessin& a : d.appels)
    if (a.indice == 1 && !a.etat.Contains(odComboBoxEdit)) selectionVue |= a.etat.Contains(odSelected);
  EXPECT_TRUE(selectionVue);
  for (const Dessin& a : d.appels) EXPECT_EQ(a.canevas, &combo->Canvas());
  combo->SetDroppedDown(false);
  Pomper();
  EXPECT_FALSE(combo->DroppedDown());
}

TEST(Listes, LaLargeurDeLaListeDeroulanteSuitLesElements) {
  TForm fiche(nullptr);
  auto* combo = new TComboBox(&fiche);
  combo->SetParent(&fiche);
  combo->SetBounds(10, 10, 60, 24);
  fiche.Show();
  Pomper();
  TCanvas mesure;
  mesure.Font() = combo->Font();
  const int barre = GetSystemMetrics(SM_CXVSCROLL, 96);
  EXPECT_EQ(barre, 17);
  int plusLarge = 0;
  for (const char16_t* s : {u"court", u"un élément nettement plus long", u"moyen ici"}) {
    combo->Items().Add(s);
    plusLarge = std::max(plusLarge, mesure.TextWidth(s));
    // After each item: the widest + the scroll bar + 10.
    EXPECT_EQ(combo->DroppedWidth(), plusLarge + barre + 10) << ToUtf8(s);
  }
  EXPECT_EQ(combo->Perform(CB_GETDROPPEDWIDTH), plusLarge + barre + 10);
  // CB_SETDROPPEDWIDTH holds until the next item; never narrower than the box.
  EXPECT_EQ(combo->Perform(CB_SETDROPPEDWIDTH, 20), 60);
  combo->Items().Add(u"x");
  EXPECT_EQ(combo->DroppedWidth(), plusLarge + barre + 10);
  // The list that drops is that wide.
  combo->SetDroppedDown(true);
  Pomper();
  EXPECT_GE(combo->ComboBox()->view()->width(), plusLarge + barre + 10);
  combo->SetDroppedDown(false);
  Pomper();
}

TEST(Listes, UnChoixDeLUtilisateurNotifie) {
  TForm fiche(nullptr);
  auto* combo = new TComboBox(&fiche);
  combo->SetParent(&fiche);
  combo->SetStyle(csDropDownList);
  for (const char16_t* s : {u"a", u"b", u"c"}) combo->Items().Add(s);
  Evenements e;
  combo->OnChange = TNotifyEvent(&e, &Evenements::Change);
  combo->OnSelect = TNotifyEvent(&e, &Evenements::Select);
  combo->OnClick = TNotifyEvent(&e, &Evenements::Clic);
  fiche.Show();
  Pomper();
  combo->SetFocus();
  Pomper();
  combo->SetItemIndex(0);
  Touche(Qt::Key_Down);
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_EQ(combo->Text(), u"b");
  // CBN_SELCHANGE: Click, then OnSelect (OnChange only without OnSelect).
  EXPECT_EQ(e.clics, 1);
  EXPECT_EQ(e.selections, 1);
  EXPECT_EQ(e.changements, 0);
  combo->OnSelect = nullptr;
  Touche(Qt::Key_Down);
  EXPECT_EQ(combo->ItemIndex(), 2);
  EXPECT_EQ(e.changements, 1);
  // The messages of the system's combo box.
  const String cherche = u"B";
  EXPECT_EQ(combo->Perform(CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&cherche)), 1);
  EXPECT_EQ(combo->Perform(CB_GETCOUNT), 3);
  EXPECT_EQ(combo->Perform(CB_DELETESTRING, 2), 2);
  EXPECT_EQ(combo->ItemIndex(), -1) << "l'élément choisi est parti";
}

TEST(Listes, LaListeDessineeSesRectanglesEtSesClics) {
  TForm fiche(nullptr);
  fiche.SetBounds(40, 40, 300, 300);
  auto* liste = new TListBox(&fiche);
  liste->SetParent(&fiche);
  liste->SetBounds(10, 10, 150, 100);
  liste->SetStyle(lbOwnerDrawFixed);
  liste->SetItemHeight(20);
  Dessinateur d;
  liste->OnDrawItem = TDrawItemEvent(&d, &Dessinateur::Sur);
  Evenements e;
  liste->OnClick = TNotifyEvent(&e, &Evenements::Clic);
  for (int i = 0; i < 10; ++i) liste->Items().Add(u"élément " + IntToStr(i));
  fiche.Show();
  Pomper();
  qt::Capture(liste);
  ASSERT_FALSE(d.appels.empty());
  EXPECT_EQ(d.appels.front().canevas, &liste->Canvas());
  EXPECT_EQ(d.appels.front().rect.Height(), 20);
  // Rectangles and hit test in client coordinates.
  // (The list's own scroll bar takes its width from the items.)
  EXPECT_EQ(liste->ItemRect(2), TRect::Bounds(0, 40, liste->ListWidget()->viewport()->width(), 20));
  EXPECT_EQ(liste->ItemAtPos({5, 45}, true), 2);
  EXPECT_EQ(liste->ItemAtPos({5, 500}, true), -1);
  EXPECT_EQ(Pixel(liste, 2 + 5, 2 + 45), clLime);
  // A click selects and runs OnClick; a change by code runs nothing.
  essai_forms::Cliquer(liste, 5, 25);
  EXPECT_EQ(liste->ItemIndex(), 1);
  EXPECT_EQ(e.clics, 1);
  liste->SetItemIndex(3);
  EXPECT_EQ(e.clics, 1);
  EXPECT_EQ(liste->Perform(LB_GETCURSEL), 3);
  // Scrolled: the top index moves, the rectangles follow.
  liste->SetTopIndex(4);
  Pomper();
  EXPECT_EQ(liste->TopIndex(), 4);
  EXPECT_EQ(liste->ItemAtPos({5, 5}, true), 4);
  EXPECT_EQ(liste->ItemRect(5).Top, 20);
  // Multiple selection.
  liste->SetMultiSelect(true);
  liste->ClearSelection();
  liste->SetSelected(1, true);
  liste->SetSelected(6, true);
  EXPECT_EQ(liste->SelCount(), 2);
  EXPECT_EQ(liste->Perform(LB_GETSEL, 6), 1);
}

namespace {

// Types the text; "\b" is the Backspace key.
void Frapper(const std::u16string& texte) {
  for (char16_t ch : texte) {
    if (ch == u'\b')
      Touche(Qt::Key_Backspace);
    else
      essai_forms::Taper(std::u16string(1, ch));
  }
}

struct FicheListe {
  TForm fiche{nullptr};
  TListBox* liste;
  Evenements e;
  FicheListe() {
    fiche.SetBounds(40, 40, 300, 300);
    liste = new TListBox(&fiche);
    liste->SetParent(&fiche);
    liste->SetBounds(10, 10, 150, 120);
    liste->SetItemHeight(20);
    for (const char16_t* s : {u"Bordeaux", u"Brest", u"Lille", u"Lyon", u"Marseille"}) liste->Items().Add(s);
    liste->OnClick = TNotifyEvent(&e, &Evenements::Clic);
    fiche.Show();
    Pomper();
    liste->SetFocus();
    Pomper();
  }
  std::vector<int> Choisis() const {
    std::vector<int> r;
    for (int i = 0; i < liste->Count(); ++i)
      if (liste->Selected(i)) r.push_back(i);
    return r;
  }
};

}  // namespace

// Several selections: extended (the default), a click chooses one item;
// without, each click toggles its own.
TEST(Listes, LaSelectionMultipleEtendueOuParBascule) {
  const struct {
    bool etendue;
    std::vector<int> apresDeuxClics, apresTroisiemeClic;
  } cas[] = {{true, {3}, {1}}, {false, {1, 3}, {3}}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.etendue);
    FicheListe f;
    EXPECT_TRUE(f.liste->ExtendedSelect());
    f.liste->SetMultiSelect(true);
    f.liste->SetExtendedSelect(c.etendue);
    essai_forms::Cliquer(f.liste, 5, 25);
    essai_forms::Cliquer(f.liste, 5, 65);
    EXPECT_EQ(f.Choisis(), c.apresDeuxClics);
    essai_forms::Cliquer(f.liste, 5, 25);
    EXPECT_EQ(f.Choisis(), c.apresTroisiemeClic);
  }
}

// Typing chooses an item: with AutoComplete, the characters typed within
// AutoCompleteDelay make a prefix (whatever the case); without, each
// character goes to the next item starting with it. Each choice is the
// user's: OnClick runs.
TEST(Listes, LaFrappeChoisitUnElementDeLaListe) {
  // One character each.
  struct Frappe {
    std::u16string texte;
    unsigned attenteAvant;
    int element;
  };
  const struct {
    const char* nom;
    bool autoComplete;
    int delai;
    std::vector<Frappe> frappes;
  } cas[] = {
      {"préfixe", true, 500, {{u"b", 0, 0}, {u"R", 100, 1}, {u"l", 600, 2}, {u"y", 499, 3}}},
      {"délai écoulé", true, 50, {{u"l", 0, 2}, {u"y", 60, 2}}},
      {"retour arrière", true, 500, {{u"l", 0, 2}, {u"y", 0, 3}, {u"\b", 0, 2}, {u"y", 0, 3}}},
      {"sans complétion", false, 500, {{u"l", 0, 2}, {u"l", 0, 3}, {u"l", 0, 2}, {u"y", 0, 2}}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    FicheListe f;
    EXPECT_EQ(f.liste->AutoCompleteDelay(), 500);
    f.liste->SetAutoComplete(c.autoComplete);
    f.liste->SetAutoCompleteDelay(c.delai);
    int attendus = 0, precedent = -1;
    for (const Frappe& k : c.frappes) {
      if (k.attenteAvant) essai_forms::Avancer(k.attenteAvant);
      Frapper(k.texte);
      EXPECT_EQ(f.liste->ItemIndex(), k.element) << ToUtf8(k.texte);
      if (k.element != precedent) ++attendus;
      precedent = k.element;
    }
    EXPECT_EQ(f.e.clics, attendus);
  }
  // Several selections: the item typed is the only one selected.
  FicheListe f;
  f.liste->SetMultiSelect(true);
  f.liste->SetSelected(0, true);
  f.liste->SetSelected(4, true);
  essai_forms::Taper(u"ly");
  EXPECT_EQ(f.Choisis(), (std::vector<int>{3}));
}

// The combo box: an edit part is completed from the items (the added part
// selected, that item chosen); a drop-down list chooses by the typed prefix.
TEST(Listes, LaComboCompleteCeQuiEstTape) {
  const struct {
    const char* nom;
    TComboBoxStyle style;
    bool autoComplete;
    std::u16string frappe;
    String texte;
    int element;
    int selection;
  } cas[] = {
      {"saisie complétée", csDropDown, true, u"ly", u"Lyon", 3, 2},
      {"saisie effacée", csDropDown, true, u"ly\b", u"Ly", -1, 0},
      {"saisie sans complétion", csDropDown, false, u"ly", u"ly", -1, 0},
      {"liste par préfixe", csDropDownList, true, u"ly", u"Lyon", 3, 0},
      {"liste sans complétion", csDropDownList, false, u"ly", u"Lille", 2, 0},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    TForm fiche(nullptr);
    fiche.SetBounds(40, 40, 300, 200);
    auto* combo = new TComboBox(&fiche);
    combo->SetParent(&fiche);
    combo->SetStyle(c.style);
    for (const char16_t* s : {u"Bordeaux", u"Brest", u"Lille", u"Lyon", u"Marseille"}) combo->Items().Add(s);
    EXPECT_TRUE(combo->AutoComplete());
    combo->SetAutoComplete(c.autoComplete);
    fiche.Show();
    Pomper();
    combo->SetFocus();
    Pomper();
    Frapper(c.frappe);
    Pomper();
    EXPECT_EQ(combo->Text(), c.texte);
    EXPECT_EQ(combo->ItemIndex(), c.element);
    if (c.style == csDropDown) {
      EXPECT_EQ(combo->SelLength(), c.selection);
    }
  }
}
