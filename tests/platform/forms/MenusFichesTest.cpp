// Menus shown on forms: a right click opens the control's pop-up menu, built
// when it opens (actions updated, hidden items out, checks shown); the order
// of OnPopup, OnClose and the chosen item's click; main menus merged by
// group index; the menu bar in the window's top strip, clicked open, the
// arrows going on to the next menu; actions updated in the idle pass and
// disabled when nobody handles them; a control following its action.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QWindow>
#include <vector>

#include "platform/forms/ActnList.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/WinApi.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Pomper;

namespace {

struct Deroule {
  std::vector<String> evenements;
  void Popup(TObject*) { evenements.push_back(u"popup"); }
  void Close(TObject*) { evenements.push_back(u"close"); }
  void Clic(TObject* s) { evenements.push_back(u"clic " + static_cast<TMenuItem*>(s)->Caption()); }
  void Masquer(TObject* s) { static_cast<TAction*>(s)->SetVisible(false); }
};

TMenuItem* Item(TComponent* owner, TMenuItem* parent, StringView caption, int groupe = 0) {
  auto* i = new TMenuItem(owner);
  i->SetCaption(caption);
  i->SetGroupIndex(groupe);
  parent->Add(i);
  return i;
}

std::vector<String> Legendes(const std::vector<TMenuItem*>& items) {
  std::vector<String> out;
  for (TMenuItem* i : items) out.push_back(i->Caption());
  return out;
}

}  // namespace

TEST(MenusFiches, LeClicDroitOuvreLeMenuDuControle) {
  TForm fiche(nullptr);
  fiche.SetBounds(50, 50, 300, 200);
  auto* panneau = new TPanel(&fiche);
  panneau->SetParent(&fiche);
  panneau->SetBounds(10, 10, 200, 100);
  auto* menu = new TPopupMenu(&fiche);
  Deroule d;
  menu->OnPopup = TNotifyEvent(&d, &Deroule::Popup);
  menu->OnClose = TNotifyEvent(&d, &Deroule::Close);
  TMenuItem* copier = Item(&fiche, menu->Items(), u"&Copier");
  copier->OnClick = TNotifyEvent(&d, &Deroule::Clic);
  TMenuItem* coche = Item(&fiche, menu->Items(), u"Coché");
  coche->SetChecked(true);
  // An item whose action hides it when updated, as the menu opens.
  auto* action = new TAction(&fiche);
  action->SetCaption(u"Caché");
  action->OnUpdate = TNotifyEvent(&d, &Deroule::Masquer);
  Item(&fiche, menu->Items(), u"")->SetAction(action);
  panneau->SetPopupMenu(menu);
  fiche.Show();
  Pomper();
  std::vector<QString> textes;
  std::vector<bool> cochees;
  essai_forms::PendantLeProchainMenu([&] {
    auto* q = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    for (QAction* a : q->actions()) {
      textes.push_back(a->text());
      cochees.push_back(a->isChecked());
    }
    essai_forms::ChoisirDansLeMenuOuvert(u"Copier");
  });
  essai_forms::Cliquer(panneau, 30, 40, Qt::RightButton);
  EXPECT_EQ(textes, (std::vector<QString>{QStringLiteral("&Copier"), QStringLiteral("Coché")}));
  EXPECT_EQ(cochees, (std::vector<bool>{false, true}));
  EXPECT_EQ(d.evenements, (std::vector<String>{u"popup", u"close", u"clic &Copier"}));
  EXPECT_EQ(menu->PopupComponent(), panneau);
  EXPECT_EQ(menu->PopupPoint(), panneau->ClientToScreen({30, 40}));
  EXPECT_FALSE(menu->IsOpen());
  // Popup by code at a point, right-aligned: the menu's right edge there.
  int droite = 0;
  essai_forms::PendantLeProchainMenu([&] {
    droite = QApplication::activePopupWidget()->geometry().right() + 1;
    EndMenu();
  });
  menu->SetAlignment(paRight);
  menu->Popup(400, 300);
  EXPECT_EQ(droite, 400);
}

TEST(MenusFiches, LaFusionParIndiceDeGroupe) {
  TComponent proprietaire(nullptr);
  auto* principal = new TMainMenu(&proprietaire);
  Item(&proprietaire, principal->Items(), u"Fichier", 0);
  Item(&proprietaire, principal->Items(), u"Édition", 1);
  Item(&proprietaire, principal->Items(), u"Aide", 9);
  auto* enfant = new TMainMenu(&proprietaire);
  Item(&proprietaire, enfant->Items(), u"Document", 1);
  Item(&proprietaire, enfant->Items(), u"Fenêtre", 5);
  Item(&proprietaire, enfant->Items(), u"Format", 1);
  principal->Merge(enfant);
  // Group 1 replaced by the merged menu's items, group 5 slipped in by its index.
  EXPECT_EQ(Legendes(principal->ShownItems()),
            (std::vector<String>{u"Fichier", u"Document", u"Format", u"Fenêtre", u"Aide"}));
  principal->Unmerge(enfant);
  EXPECT_EQ(Legendes(principal->ShownItems()), (std::vector<String>{u"Fichier", u"Édition", u"Aide"}));
  principal->Merge(enfant);
  delete enfant;
  EXPECT_EQ(Legendes(principal->ShownItems()), (std::vector<String>{u"Fichier", u"Édition", u"Aide"}));
}

TEST(MenusFiches, LaBarreDeMenus) {
  TForm fiche(nullptr);
  fiche.SetBounds(50, 50, 400, 250);
  auto* barre = new TMainMenu(&fiche);
  TMenuItem* fichier = Item(&fiche, barre->Items(), u"&Fichier");
  Item(&fiche, fichier, u"&Nouveau");
  TMenuItem* edition = Item(&fiche, barre->Items(), u"&Edition");
  Item(&fiche, edition, u"&Copier");
  Deroule d;
  TMenuItem* aide = Item(&fiche, barre->Items(), u"&Aide");
  aide->OnClick = TNotifyEvent(&d, &Deroule::Clic);
  fiche.SetMenu(barre);
  fiche.Show();
  Pomper();
  const int hauteur = MenuBarHeight(barre, 96);
  EXPECT_GE(hauteur, 20);
  EXPECT_EQ(fiche.NonClientMargins().Top, hauteur);
  EXPECT_EQ(fiche.ClientHeight(), fiche.Height() - hauteur - fiche.FrameMargins().Top - fiche.FrameMargins().Bottom);
  const std::vector<TRect> rects = MenuBarItemRects(barre, fiche.ClientWidth(), 96);
  ASSERT_EQ(rects.size(), 3u);
  EXPECT_EQ(rects[1].Left, rects[0].Right);
  // A click on "Fichier" opens it; Right goes on to "Edition".
  std::vector<essai_forms::ElementMenuOuvert> premier, second;
  essai_forms::PendantLeProchainMenu([&] {
    premier = essai_forms::MenuOuvert();
    essai_forms::PendantLeProchainMenu([&] {
      second = essai_forms::MenuOuvert();
      EndMenu();
    });
    QTest::keyClick(QApplication::activePopupWidget()->windowHandle(), Qt::Key_Right);
  });
  essai_forms::Cliquer(&fiche, rects[0].Left + 5, -hauteur / 2);
  ASSERT_EQ(premier.size(), 1u);
  EXPECT_EQ(premier[0].texte, u"&Nouveau");
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].texte, u"&Copier");
  // A top-level item without sub-items is clicked at once.
  essai_forms::Cliquer(&fiche, rects[2].Left + 5, -hauteur / 2);
  EXPECT_EQ(d.evenements, (std::vector<String>{u"clic &Aide"}));
  // Hidden top-level items leave the bar; no item: no bar.
  fichier->SetVisible(false);
  edition->SetVisible(false);
  aide->SetVisible(false);
  Pomper();
  EXPECT_EQ(fiche.NonClientMargins().Top, 0);
}

TEST(MenusFiches, LesActionsDansLaPasseInactive) {
  TForm fiche(nullptr);
  fiche.SetBounds(50, 50, 300, 200);
  auto* bouton = new TButton(&fiche);
  bouton->SetParent(&fiche);
  bouton->SetBounds(10, 10, 75, 25);
  auto* liste = new TActionList(&fiche);
  auto* action = new TAction(&fiche);
  action->SetActionList(liste);
  action->SetCaption(u"&Imprimer");
  struct Etat {
    bool permis = true;
    int executions = 0;
    void Update(TObject* s) { static_cast<TAction*>(s)->SetEnabled(permis); }
    void Execute(TObject*) { ++executions; }
  } etat;
  action->OnUpdate = TNotifyEvent(&etat, &Etat::Update);
  action->OnExecute = TNotifyEvent(&etat, &Etat::Execute);
  bouton->SetAction(action);
  // Without an update handler nor OnExecute, an action is disabled by the dispatch.
  auto* orpheline = new TAction(&fiche);
  orpheline->SetActionList(liste);
  auto* autre = new TButton(&fiche);
  autre->SetParent(&fiche);
  autre->SetBounds(10, 40, 75, 25);
  autre->SetAction(orpheline);
  fiche.Show();
  Pomper();
  EXPECT_EQ(bouton->Caption(), u"&Imprimer");
  auto inactif = [] {
    struct Encore {
      void Sur(TObject*, bool& done) { done = false; }
    } static encore;
    forms::Application()->SetOnIdle(::TApplication::TIdleEvent(&encore, &Encore::Sur));
    forms::Application()->Idle(nullptr);
    forms::Application()->SetOnIdle(nullptr);
  };
  etat.permis = false;
  inactif();
  EXPECT_FALSE(bouton->Enabled()) << "le bouton suit son action mise à jour";
  EXPECT_FALSE(orpheline->Enabled());
  EXPECT_FALSE(autre->Enabled());
  etat.permis = true;
  inactif();
  EXPECT_TRUE(bouton->Enabled());
  essai_forms::Cliquer(bouton, 5, 5);
  EXPECT_EQ(etat.executions, 1);
  // The application's OnActionUpdate may take the update: no disabling then.
  struct Appli {
    void Sur(TBasicAction*, bool& handled) { handled = true; }
  } appli;
  orpheline->SetEnabled(true);
  forms::Application()->OnActionUpdate = TActionEvent(&appli, &Appli::Sur);
  inactif();
  EXPECT_TRUE(orpheline->Enabled());
  forms::Application()->OnActionUpdate = nullptr;
}
