// The non-visual menus and actions: shortcut texts both ways, hot keys in
// captions, radio groups and automatic checks, separators rethought, lookup
// by caption, items following their actions, action lists (their handlers,
// suspension, group indexes, shortcuts) and a menu's shortcuts.
#include <gtest/gtest.h>

#include <vector>

#include "platform/loop/ActnList.h"
#include "platform/loop/Menus.h"
#include "tests/support/TestSupport.h"

namespace {

struct JournalActions {
  std::vector<std::pair<std::string, TObject*>> appels;
  void Execute(TObject* s) { appels.emplace_back("execute", s); }
  void Update(TObject* s) { appels.emplace_back("update", s); }
  void Clic(TObject* s) { appels.emplace_back("clic", s); }
  void ListeExecute(TBasicAction* a, bool& handled) {
    appels.emplace_back("liste", a);
    handled = true;
  }
};

TMenuItem* NouvelElement(TComponent* proprietaire, TMenuItem* parent, StringView legende) {
  auto* item = new TMenuItem(proprietaire);
  item->SetCaption(legende);
  if (parent) parent->Add(item);
  return item;
}

}  // namespace

TEST(ArbreMenus, LesRaccourcisEnTexteEtRetour) {
  struct Cas {
    TShortCut raccourci;
    const char16_t* texte;
  } cas[] = {
      {MakeShortCut('S', false, true, false), u"Ctrl+S"},
      {MakeShortCut(0x79, true, false, false), u"Maj+F10"},
      {MakeShortCut(0x2E, false, false, true), u"Alt+Suppr"},
      {MakeShortCut(0x0D, true, true, false), u"Maj+Ctrl+Entrée"},
      {MakeShortCut(0x6B, false, true, false), u"Ctrl+Num +"},
      {MakeShortCut('5', false, false, false), u"5"},
      {MakeShortCut(0x1B, false, false, false), u"Échap"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(ToUtf8(c.texte));
    EXPECT_EQ(ShortCutToText(c.raccourci), c.texte);
    EXPECT_EQ(TextToShortCut(c.texte), c.raccourci);
  }
  EXPECT_EQ(TextToShortCut(u"ctrl+s"), MakeShortCut('S', false, true, false));
  EXPECT_EQ(TextToShortCut(u"Ctrl+Inconnue"), scNone);
  EXPECT_EQ(ShortCutToText(0x07), u"") << "une touche sans nom";
  EXPECT_EQ(MakeShortCut(0x1FF, false, false, false), scNone);
}

TEST(ArbreMenus, LesTouchesDansLesLegendes) {
  EXPECT_EQ(StripHotkey(u"&Fichier && co&"), u"Fichier & co");
  EXPECT_EQ(GetHotkey(u"&&Pas ça &éditer"), u'É');
  EXPECT_EQ(GetHotkey(u"Rien"), 0);
  EXPECT_TRUE(IsAccel(u'é', u"&Édition"));
  EXPECT_FALSE(IsAccel(u'f', u"F&ichier"));
}

TEST(ArbreMenus, RadiosCochesAutomatiquesEtSeparateurs) {
  TComponent proprietaire(nullptr);
  TMenu menu(&proprietaire);
  TMenuItem* racine = menu.Items();
  auto* a = NouvelElement(&proprietaire, racine, u"A");
  auto* b = NouvelElement(&proprietaire, racine, u"B");
  auto* c = NouvelElement(&proprietaire, racine, u"C");
  for (TMenuItem* i : {a, b, c}) i->SetRadioItem(true);
  c->SetGroupIndex(2);
  a->SetChecked(true);
  c->SetChecked(true);
  b->SetChecked(true);
  EXPECT_FALSE(a->Checked()) << "même groupe : décochée";
  EXPECT_TRUE(b->Checked());
  EXPECT_TRUE(c->Checked()) << "autre groupe";
  // AutoCheck toggles before the click; a disabled item does nothing.
  JournalActions j;
  auto* bascule = NouvelElement(&proprietaire, racine, u"Bascule");
  bascule->SetAutoCheck(true);
  bascule->OnClick = TNotifyEvent(&j, &JournalActions::Clic);
  bascule->Click();
  EXPECT_TRUE(bascule->Checked());
  bascule->Click();
  EXPECT_FALSE(bascule->Checked());
  bascule->SetEnabled(false);
  bascule->Click();
  EXPECT_EQ(j.appels.size(), 2u);

  // Separators: none first, last or after another.
  struct Cas {
    const char16_t* legendes;
    const char* visibles;
  } cas[] = {
      {u"- a - - b -", "011010"},
      {u"a - b", "111"},
      {u"- -", "00"},
      {u"a - (b) - c", "11001"},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(ToUtf8(k.legendes));
    TMenu m(&proprietaire);
    String tout(k.legendes);
    size_t debut = 0;
    while (debut <= tout.size()) {
      size_t fin = tout.find(u' ', debut);
      if (fin == String::npos) fin = tout.size();
      String l = tout.substr(debut, fin - debut);
      const bool cache = l.size() > 2 && l.front() == u'(';
      auto* i = NouvelElement(&proprietaire, m.Items(), cache ? l.substr(1, l.size() - 2) : l);
      if (cache) i->SetVisible(false);
      debut = fin + 1;
    }
    std::string vus;
    m.Items()->RethinkLines();
    for (int i = 0; i < m.Items()->Count(); ++i) vus += m.Items()->Items(i)->Visible() ? '1' : '0';
    EXPECT_EQ(vus, k.visibles);
  }
}

TEST(ArbreMenus, RechercheRetraitEtNotifications) {
  TComponent proprietaire(nullptr);
  TMenu menu(&proprietaire);
  struct Changements {
    std::vector<bool> reconstructions;
    void Sur(TObject*, TMenuItem*, bool rebuild) { reconstructions.push_back(rebuild); }
  } ch;
  menu.OnChange = TMenuChangeEvent(&ch, &Changements::Sur);
  auto* fichier = NouvelElement(&proprietaire, menu.Items(), u"&Fichier");
  auto* ouvrir = NouvelElement(&proprietaire, fichier, u"Ou&vrir");
  EXPECT_EQ(menu.Items()->Find(u"fichier"), fichier) << "sans « & » ni casse";
  EXPECT_EQ(fichier->Find(u"OUVRIR"), ouvrir);
  EXPECT_EQ(fichier->Find(u"Fermer"), nullptr);
  EXPECT_EQ(ouvrir->GetParentMenu(), &menu);
  // A caption change: no rebuild; a visibility change: rebuild.
  ch.reconstructions.clear();
  ouvrir->SetCaption(u"Ouvrir...");
  ouvrir->SetVisible(false);
  EXPECT_EQ(ch.reconstructions, (std::vector<bool>{false, true}));
  // Delete takes the item out without freeing it; Clear frees.
  fichier->Delete(0);
  EXPECT_EQ(fichier->Count(), 0);
  EXPECT_EQ(ouvrir->Parent(), nullptr);
  EXPECT_EQ(proprietaire.ComponentCount(), 3);
  fichier->Add(ouvrir);
  fichier->Clear();
  EXPECT_EQ(proprietaire.ComponentCount(), 2);
  // Sub-menu images owned by the item go with it.
  auto* images = new TCustomImageList(nullptr, 2, 2);
  bool detruite = false;
  struct Temoin : TComponent {
    bool* d;
    Temoin(bool* d) : TComponent(nullptr), d(d) {}
    void Notification(TComponent* c, TOperation op) override {
      if (op == TOperation::opRemove && c) *d = true;
    }
  } temoin(&detruite);
  temoin.FreeNotification(images);
  fichier->SetSubMenuImages(images, true);
  delete fichier;
  EXPECT_TRUE(detruite);
}

TEST(ArbreMenus, UnElementSuitSonAction) {
  TComponent proprietaire(nullptr);
  JournalActions j;
  auto* action = new TAction(&proprietaire);
  action->SetCaption(u"&Enregistrer");
  action->SetShortCut(MakeShortCut('S', false, true, false));
  action->SetImageIndex(3);
  action->OnExecute = TNotifyEvent(&j, &JournalActions::Execute);
  TMenu menu(&proprietaire);
  auto* item = NouvelElement(&proprietaire, menu.Items(), u"");
  item->SetAction(action);
  EXPECT_EQ(item->Caption(), u"&Enregistrer");
  EXPECT_EQ(item->ShortCut(), action->ShortCut());
  EXPECT_EQ(item->ImageIndex(), 3);
  // The action's changes follow, but for what the item changed itself.
  action->SetEnabled(false);
  EXPECT_FALSE(item->Enabled());
  item->SetCaption(u"Sauver");
  action->SetCaption(u"Enregistrer sous");
  EXPECT_EQ(item->Caption(), u"Sauver");
  // A click executes the action (not when it is disabled).
  action->SetEnabled(true);
  item->Click();
  ASSERT_EQ(j.appels.size(), 1u);
  EXPECT_EQ(j.appels[0], std::make_pair(std::string("execute"), static_cast<TObject*>(action)));
  EXPECT_EQ(action->ActionComponent(), nullptr) << "rendu après l'exécution";
  // The menu's shortcut reaches the action.
  EXPECT_TRUE(menu.IsShortCut(MakeShortCut('S', false, true, false)));
  EXPECT_EQ(j.appels.size(), 2u);
  EXPECT_FALSE(menu.IsShortCut(MakeShortCut('T', false, true, false)));
  // The action gone: the item stays, unlinked, with the handler it took.
  delete action;
  EXPECT_EQ(item->Action(), nullptr);
  item->Click();
  ASSERT_EQ(j.appels.size(), 3u);
  EXPECT_EQ(j.appels[2], std::make_pair(std::string("execute"), static_cast<TObject*>(item)));
}

TEST(ArbreMenus, LesListesDActions) {
  TComponent proprietaire(nullptr);
  JournalActions j;
  TActionList liste(&proprietaire);
  auto nouvelle = [&](int groupe) {
    auto* a = new TAction(&proprietaire);
    a->SetActionList(&liste);
    a->SetGroupIndex(groupe);
    a->OnExecute = TNotifyEvent(&j, &JournalActions::Execute);
    return a;
  };
  TAction* a = nouvelle(1);
  TAction* b = nouvelle(1);
  TAction* c = nouvelle(0);
  EXPECT_EQ(liste.ActionCount(), 3);
  EXPECT_EQ(b->Index(), 1);
  // One checked action per group of the list.
  a->SetChecked(true);
  b->SetChecked(true);
  c->SetChecked(true);
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(b->Checked());
  EXPECT_TRUE(c->Checked());
  // AutoCheck: a grouped action is only checked, an ungrouped one toggles.
  a->SetAutoCheck(true);
  c->SetAutoCheck(true);
  a->Execute();
  a->Execute();
  c->Execute();
  EXPECT_TRUE(a->Checked());
  EXPECT_FALSE(b->Checked());
  EXPECT_FALSE(c->Checked());
  EXPECT_EQ(j.appels.size(), 3u);
  // The list's OnExecute may take the execution.
  liste.OnExecute = TActionEvent(&j, &JournalActions::ListeExecute);
  j.appels.clear();
  EXPECT_TRUE(b->Execute());
  EXPECT_EQ(j.appels, (std::vector<std::pair<std::string, TObject*>>{{"liste", b}}));
  liste.OnExecute = nullptr;
  // Suspended: nothing runs; asSuspendedEnabled enables every action.
  b->SetEnabled(false);
  liste.SetState(asSuspended);
  EXPECT_FALSE(a->Execute());
  liste.SetState(asSuspendedEnabled);
  EXPECT_TRUE(b->Enabled());
  liste.SetState(asNormal);
  // Shortcuts of the list; a disabled action does not run.
  b->SetShortCut(MakeShortCut('B', false, true, false));
  j.appels.clear();
  EXPECT_TRUE(liste.IsShortCut(MakeShortCut('B', false, true, false)));
  EXPECT_EQ(j.appels.size(), 1u);
  b->SetEnabled(false);
  liste.IsShortCut(MakeShortCut('B', false, true, false));
  EXPECT_EQ(j.appels.size(), 1u);
  // Without a form library, an action without handler stays enabled when updated.
  auto* seule = new TAction(&proprietaire);
  EXPECT_FALSE(seule->Update());
  EXPECT_TRUE(seule->Enabled());
  // Freed: out of its list.
  delete c;
  EXPECT_EQ(liste.ActionCount(), 2);
}
