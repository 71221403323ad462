// The tab strip on a real offscreen window, driven by synthetic mouse input:
// the fit of the tabs (short captions, then narrowed tabs), clicks and their
// veto, the hover menu on its timer, menu choices, the activation by
// address, the assignment of a collection and the disabled strip.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "console/tabs/NVControleCollectionAffichage.h"
#include "platform/forms/Forms.h"
#include "platform/forms/WinApi.h"
#include "platform/forms/qt/QtAccess.h"
#include "platform/loop/MessageQueue.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;

namespace affichage {

namespace {

// A tab whose preferred lengths come from a table (by identifier and level),
// so that the fit can be checked to the pixel.
std::map<std::u16string, std::pair<int, int>> GLargeursOngletsEssai;

class TOngletLargeursFixes : public TGraphicTab {
  NV_OBJET(TOngletLargeursFixes, TGraphicTab);

 public:
  using TGraphicTab::TGraphicTab;
  int LargeurPreferee(int ANiveau) const override {
    auto it = GLargeursOngletsEssai.find(ObjetAffichage()->ID());
    if (it == GLargeursOngletsEssai.end()) return TGraphicTab::LargeurPreferee(ANiveau);
    return ANiveau == 0 ? it->second.first : it->second.second;
  }
  static TGraphicTab* Creer(TNVControleCollectionAffichage* AOwner, TObjetAffichage* AObjet) {
    return new TOngletLargeursFixes(AOwner, AObjet);
  }
};

// What the strip and the objects reported, in order.
struct JournalBande {
  std::vector<std::string> evenements;
  bool refuser = false;
  bool survols = true;  // enter and leave noted too
  void Activate(TObject*, TObjetAffichage* o) { evenements.push_back("page:" + ToUtf8(o->ID())); }
  void Query(TObject*, TObjetAffichage* o, bool& activer) {
    evenements.push_back("demande:" + ToUtf8(o->ID()));
    activer = !refuser;
  }
  void Enter(TObject*, TObjetAffichage* o) {
    if (survols) evenements.push_back("entree:" + ToUtf8(o->ID()));
  }
  void Leave(TObject*, TObjetAffichage* o) {
    if (survols) evenements.push_back("sortie:" + ToUtf8(o->ID()));
  }
  void ObjetActive(TObjetAffichage* o, bool, bool cible) {
    evenements.push_back("active:" + ToUtf8(o->ID()) + (cible ? "*" : ""));
  }
};

// A form with a 600 x 30 strip at its top and a collection of five pages
// A..E (C with sub-pages C1, C2 and C3 without caption), A current.
struct BandeEssai {
  JournalBande journal;
  std::unique_ptr<TForm> fiche;
  TNVControleCollectionAffichage* bande = nullptr;
  std::unique_ptr<TCollectionAffichage> collection = std::make_unique<TCollectionAffichage>(nullptr);
  std::vector<TObjetAffichage*> pages;

  explicit BandeEssai(bool largeursFixes = false, bool montrer = true) {
    fiche = std::make_unique<TForm>(nullptr);
    fiche->SetPosition(poDesigned);
    fiche->SetBounds(100, 100, 700, 200);
    bande = new TNVControleCollectionAffichage(fiche.get());
    if (largeursFixes) bande->ClasseOnglet = &TOngletLargeursFixes::Creer;
    bande->SetParent(fiche.get());
    bande->SetBounds(0, 0, 600, 30);
    bande->OnPageActivate = TNotifyActionObjetAffichage(&journal, &JournalBande::Activate);
    bande->OnQueryPageActivate = TNotifyQueryActionObjetAffichage(&journal, &JournalBande::Query);
    bande->OnPageEnter = TNotifyActionObjetAffichage(&journal, &JournalBande::Enter);
    bande->OnPageLeave = TNotifyActionObjetAffichage(&journal, &JournalBande::Leave);
    const char16_t* ids[] = {u"A", u"B", u"C", u"D", u"E"};
    const char16_t* libelles[] = {u"Accueil", u"Utilisateurs", u"Journaux", u"Services", u"Paramètres"};
    for (int i = 0; i < 5; ++i) {
      TObjetAffichage* o = TObjetAffichage::Creer<TObjetAffichage>(collection.get(), ids[i]);
      o->Libelle = libelles[i];
      o->OnActivate = TNotifyActivateObjetAffichage(&journal, &JournalBande::ObjetActive);
      pages.push_back(o);
    }
    TObjetAffichage* c = pages[2];
    c->AffecterSousCollection(new TCollectionAffichage(c));
    for (const char16_t* id : {u"C1", u"C2", u"C3"}) {
      TObjetAffichage* s = TObjetAffichage::Creer<TObjetAffichage>(c->SousCollection(), id);
      s->OnActivate = TNotifyActivateObjetAffichage(&journal, &JournalBande::ObjetActive);
    }
    c->SousCollection()->GetItemFromID(u"C1")->Libelle = u"Journal des opérations";
    c->SousCollection()->GetItemFromID(u"C2")->Libelle = u"Journal des connexions";
    c->SousCollection()->SetObjetAffichageCourant(c->SousCollection()->GetItemFromID(u"C1"));
    collection->SetObjetAffichageCourant(pages[0]);
    if (montrer) {
      fiche->Show();
      essai_forms::Pomper();
    }
  }
  ~BandeEssai() {
    fiche.reset();
    GLargeursOngletsEssai.clear();
  }
  TGraphicTab* Onglet(const char16_t* id) { return bande->OngletParID(id); }
};

// The mouse moved to a point of a control (client coordinates), through the form's window.
void BougerSourisSur(TControl* AControle, int AX, int AY) {
  TWinControl* win = AControle->IsWindowed() ? static_cast<TWinControl*>(AControle) : AControle->Parent();
  while (win->Parent()) win = win->Parent();
  QWindow* fenetre = forms::qt::WindowOf(win);
  const TPoint e = AControle->ClientToScreen({AX, AY});
  QTest::mouseMove(fenetre, fenetre->mapFromGlobal(QPoint(e.X, e.Y)));
  essai_forms::Pomper();
}

std::vector<std::u16string> TextesMenuOuvert() {
  std::vector<std::u16string> textes;
  for (const auto& e : essai_forms::MenuOuvert()) textes.push_back(e.texte);
  return textes;
}

}  // namespace

TEST(NVControleCollectionAffichage, AjustementDesOngletsALaBande) {
  struct Cas {
    const char* nom;
    std::vector<std::pair<int, int>> largeurs;  // (caption, short caption) of A..E
    int niveau;
    std::vector<int> attendues;  // widths of A..E, C current
  };
  const Cas cas[] = {
      // 700 px of captions, 560 of short ones: short captions, unshrunk.
      {"courts", {{140, 112}, {140, 112}, {140, 112}, {140, 112}, {140, 112}}, 1, {112, 112, 112, 112, 112}},
      // Short ones need 650: C keeps 150, the others scale by (600 - 150) / (650 - 150).
      {"reduits", {{140, 125}, {140, 125}, {160, 150}, {140, 125}, {130, 125}}, 1, {112, 112, 150, 112, 112}},
      // An exact fit of the captions still takes the short ones (strict test).
      {"exact", {{120, 100}, {120, 100}, {120, 100}, {120, 100}, {120, 100}}, 1, {100, 100, 100, 100, 100}},
      {"tient", {{120, 100}, {120, 100}, {119, 100}, {120, 100}, {120, 100}}, 0, {120, 120, 119, 120, 120}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    BandeEssai t(true);
    const char16_t* ids[] = {u"A", u"B", u"C", u"D", u"E"};
    for (int i = 0; i < 5; ++i) GLargeursOngletsEssai[ids[i]] = c.largeurs[static_cast<size_t>(i)];
    t.collection->SetObjetAffichageCourant(t.pages[2]);
    t.bande->AffecterCollection(t.collection.get());
    EXPECT_EQ(t.bande->NiveauCompaction(), c.niveau);
    int x = 0;
    for (int i = 0; i < 5; ++i) {
      TGraphicTab* o = t.Onglet(ids[i]);
      ASSERT_NE(o, nullptr);
      EXPECT_EQ(o->Width(), c.attendues[static_cast<size_t>(i)]) << i;
      EXPECT_EQ(o->Left(), x) << i;
      EXPECT_EQ(o->Height(), 30);
      x += o->Width();
    }
    EXPECT_LE(x, 600);
  }
}

TEST(NVControleCollectionAffichage, AlignementADroiteEtOrdreDesOnglets) {
  BandeEssai t(true);
  for (const char16_t* id : {u"A", u"B", u"C", u"D", u"E"}) GLargeursOngletsEssai[id] = {100, 80};
  t.bande->AffecterCollection(t.collection.get());
  // Kept in the reverse of the collection's order.
  ASSERT_EQ(t.bande->Onglets().size(), 5u);
  EXPECT_EQ(t.bande->Onglets().front()->ObjetAffichage(), t.pages[4]);
  EXPECT_EQ(t.Onglet(u"A")->Left(), 0);
  t.bande->SetAlignment(taRightJustify);
  EXPECT_EQ(t.Onglet(u"E")->Left(), 500);
  EXPECT_EQ(t.Onglet(u"A")->Left(), 100);
}

TEST(NVControleCollectionAffichage, OrientationVerticale) {
  BandeEssai t(true);
  t.bande->SetOrientation(OGT_Vertical);
  t.bande->SetBounds(0, 0, 90, 190);
  const char16_t* ids[] = {u"A", u"B", u"C", u"D", u"E"};
  for (int i = 0; i < 5; ++i) GLargeursOngletsEssai[ids[i]] = {30 + 5 * i, 45};
  t.bande->AffecterCollection(t.collection.get());
  // Captions: 30 + 35 + 40 + 45 + 50 = 200, not below 190: short captions, 40 pixels at least.
  EXPECT_EQ(t.bande->NiveauCompaction(), 1);
  int y = 0;
  for (int i = 0; i < 5; ++i) {
    TGraphicTab* o = t.Onglet(ids[i]);
    EXPECT_EQ(o->Top(), y) << i;
    EXPECT_EQ(o->Height(), 45) << i;
    EXPECT_EQ(o->Width(), 90) << i;
    y += o->Height();
  }
}

TEST(NVControleCollectionAffichage, LargeurDesLibellesMesuree) {
  BandeEssai t;
  t.pages[1]->Libelle = u"U";
  t.pages[1]->LibelleCourt = u"";
  t.pages[3]->LibelleCourt = u"Svc";
  t.bande->AffecterCollection(t.collection.get());
  TGraphicTab* u = t.Onglet(u"B");
  // A one-letter caption takes the 40-pixel minimum.
  EXPECT_EQ(u->LargeurTexte(u"U"), 40);
  EXPECT_EQ(u->TexteSelonNiveau(1), u"U");
  EXPECT_EQ(t.Onglet(u"D")->TexteSelonNiveau(1), u"Svc");
  EXPECT_EQ(t.Onglet(u"D")->TexteSelonNiveau(0), u"Services");
  // A long caption: its bold width plus twice 6 pixels, wider than in regular style.
  TGraphicTab* d = t.Onglet(u"D");
  const int large = d->LargeurTexte(u"Paramètres du serveur");
  EXPECT_GT(large, 100);
  EXPECT_EQ(d->Width(), d->LargeurTexte(u"Services"));
  EXPECT_EQ(t.bande->NiveauCompaction(), 0);
}

TEST(NVControleCollectionAffichage, UnClicActiveLOngletSaufRefus) {
  BandeEssai t;
  t.journal.survols = false;
  t.bande->AffecterCollection(t.collection.get());
  EXPECT_EQ(t.journal.evenements, (std::vector<std::string>{"page:A"}));
  t.journal.evenements.clear();

  TGraphicTab* b = t.Onglet(u"B");
  essai_forms::Cliquer(b, 5, 5);
  EXPECT_EQ(t.journal.evenements, (std::vector<std::string>{"demande:B", "active:B*", "page:B"}));
  EXPECT_EQ(t.collection->ObjetAffichageCourant(), t.pages[1]);

  // The current tab again: nothing.
  t.journal.evenements.clear();
  essai_forms::Cliquer(b, 5, 5);
  EXPECT_TRUE(t.journal.evenements.empty());

  // A refusal: asked, nothing else.
  t.journal.refuser = true;
  essai_forms::Cliquer(t.Onglet(u"D"), 5, 5);
  EXPECT_EQ(t.journal.evenements, (std::vector<std::string>{"demande:D"}));
  EXPECT_EQ(t.collection->ObjetAffichageCourant(), t.pages[1]);

  // An inactive object's tab is disabled and ignores the click.
  t.journal.refuser = false;
  t.journal.evenements.clear();
  TSetupObjetAffichage::SetActif(t.pages[4], false);
  t.bande->Rafraichir(false);
  t.journal.evenements.clear();
  EXPECT_FALSE(t.Onglet(u"E")->Enabled());
  essai_forms::Cliquer(t.Onglet(u"E"), 5, 5);
  EXPECT_TRUE(t.journal.evenements.empty());
}

TEST(NVControleCollectionAffichage, LeMenuDeSurvolSOuvreAuSeiziemeTop) {
  BandeEssai t;
  t.bande->AffecterCollection(t.collection.get());
  t.journal.evenements.clear();
  TGraphicTab* c = t.Onglet(u"C");
  BougerSourisSur(c, 10, 10);
  EXPECT_TRUE(c->Survole());
  EXPECT_EQ(t.journal.evenements, (std::vector<std::string>{"entree:C"}));
  ASSERT_NE(TUTabTimer::Instance(false), nullptr);
  EXPECT_EQ(TUTabTimer::Instance(false)->Onglet, c);
  EXPECT_TRUE(forms::Application()->Active());
  EXPECT_TRUE(TUTabTimer::Instance(false)->Enabled());

  bool ouvert = false;
  std::vector<std::u16string> textes;
  for (int tick = 1; tick <= 15; ++tick) {
    essai_forms::Avancer(100);
    ASSERT_FALSE(MenuIsOpen()) << tick;
  }
  EXPECT_EQ(TUTabTimer::Instance(false)->Ecoule, 1500);
  essai_forms::PendantLeProchainMenu([&] {
    ouvert = true;
    textes = TextesMenuOuvert();
    EndMenu();
  });
  essai_forms::Avancer(100);
  EXPECT_TRUE(ouvert);
  // Visible sub-objects in order; the one without caption names itself.
  EXPECT_EQ(textes, (std::vector<std::u16string>{u"Journal des opérations", u"Journal des connexions",
                                                  u"C3 Oubli de la description !"}));
  EXPECT_EQ(TUTabTimer::Instance(false)->Onglet, nullptr);
  EXPECT_FALSE(TUTabTimer::Instance(false)->Enabled());
  EXPECT_NE(TUTabTimer::Instance(false)->HeureFermeture, 0u);
  // The closed menu is freed on the posted message.
  essai_forms::Pomper();
  EXPECT_EQ(c->ComponentCount(), 0);

  // The next tab within 1.5 s: its menu opens on the first tick.
  TGraphicTab* d = t.Onglet(u"D");
  BougerSourisSur(d, 10, 10);
  bool ouvertD = false;
  essai_forms::PendantLeProchainMenu([&] {
    ouvertD = true;
    EndMenu();
  });
  essai_forms::Avancer(100);
  EXPECT_TRUE(ouvertD);
}

TEST(NVControleCollectionAffichage, SortieDeLOngletArreteLeDecompte) {
  BandeEssai t;
  t.bande->AffecterCollection(t.collection.get());
  TGraphicTab* c = t.Onglet(u"C");
  BougerSourisSur(c, 10, 10);
  essai_forms::Avancer(500);
  t.journal.evenements.clear();
  // Below the strip, on the form.
  BougerSourisSur(t.fiche.get(), 300, 150);
  EXPECT_FALSE(c->Survole());
  EXPECT_EQ(t.journal.evenements, (std::vector<std::string>{"sortie:C"}));
  for (int i = 0; i < 20; ++i) essai_forms::Avancer(100);
  EXPECT_FALSE(MenuIsOpen());
  EXPECT_FALSE(TUTabTimer::Instance(false)->Enabled());
}

TEST(NVControleCollectionAffichage, LeMenuSeFermeQuandLaSourisSEloigne) {
  BandeEssai t;
  t.bande->AffecterCollection(t.collection.get());
  TGraphicTab* c = t.Onglet(u"C");
  BougerSourisSur(c, 10, 10);
  for (int tick = 1; tick <= 15; ++tick) essai_forms::Avancer(100);
  bool fermeParLeTimer = false;
  essai_forms::PendantLeProchainMenu([&] {
    // Still over the tab: the menu stays.
    essai_forms::Avancer(100);
    const bool resteOuvert = !essai_forms::MenuOuvert().empty();
    EXPECT_TRUE(resteOuvert);
    // Away from the tab and the menu: the next tick closes it.
    const TPoint loin = t.fiche->ClientToScreen({650, 180});
    SetCursorPos(loin.X, loin.Y);
    essai_forms::Avancer(100);
    // The menu's window is gone (its loop ends once this returns).
    fermeParLeTimer = resteOuvert && essai_forms::MenuOuvert().empty();
    if (MenuIsOpen()) EndMenu();
  });
  essai_forms::Avancer(100);
  EXPECT_TRUE(fermeParLeTimer);
}

// At a real X server (Xvfb with no window manager, xdotool: the CTest entry
// menu-onglet-sous-x runs it; the offscreen platform skips it), with the
// real clock, as a person does it: the pointer rests on a tab and its menu
// opens; the pointer then leaves both the tab and the menu, once over the
// form beneath, once off every window of the program: the menu closes by
// itself and OnPageLeave comes, without a click or Escape.
TEST(NVControleCollectionAffichage, SousXLeMenuDeSurvolSeFermeQuandLePointeurLeQuitte) {
  if (QGuiApplication::platformName() != u"xcb") GTEST_SKIP() << "needs an X display";
  struct HorlogeReelle {
    HorlogeReelle() { MainThreadMessageQueue().UseMonotonicClock(); }
    ~HorlogeReelle() { MainThreadMessageQueue().UseManualClock(); }
  } horloge;
  const TPoint departs[] = {{200, 170}, {1000, 700}};
  for (size_t n = 0; n < std::size(departs); ++n) {
    SCOPED_TRACE(n == 0 ? "over the form beneath" : "off the program's windows");
    BandeEssai t;
    t.bande->AffecterCollection(t.collection.get());
    t.fiche->BringToFrontAndActivate();
    QWindow* fenetre = qt::WindowOf(t.fiche.get());
    for (int i = 0; i < 500 && !(fenetre->isExposed() && forms::Application()->Active()); ++i) {
      essai_forms::Pomper();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(fenetre->isExposed());
    TGraphicTab* c = t.Onglet(u"C");
    const TPoint surC = c->ClientToScreen({c->Width() / 2, c->Height() / 2});
    const TPoint ailleurs = n == 0 ? t.fiche->ClientToScreen({departs[n].X - 100, departs[n].Y - 100}) : departs[n];
    t.journal.evenements.clear();
    // The program's state, read on its own thread, also inside the menu's loop.
    std::atomic<bool> menuOuvert{false}, sortie{false}, fini{false};
    QTimer sonde;
    QObject::connect(&sonde, &QTimer::timeout, [&] {
      menuOuvert = MenuIsOpen();
      sortie = std::find(t.journal.evenements.begin(), t.journal.evenements.end(), "sortie:C") !=
               t.journal.evenements.end();
    });
    sonde.start(20);
    bool ouvert = false, ferme = false, echap = false;
    std::thread personne([&] {
      const auto bouger = [](TPoint p) {
        essai_forms::Xdotool("mousemove " + std::to_string(p.X) + " " + std::to_string(p.Y));
      };
      bouger({surC.X + 1, surC.Y + 1});
      bouger(surC);
      ouvert = essai_forms::AttendreQue([&] { return menuOuvert.load(); }, 20000);
      if (ouvert) {
        essai_forms::CaptureEcranX(n == 0 ? "menu-ouvert" : "menu-ouvert-2");
        bouger(ailleurs);
        ferme = essai_forms::AttendreQue([&] { return !menuOuvert && sortie; }, 5000);
        essai_forms::CaptureEcranX(n == 0 ? "pointeur-sur-la-fiche" : "pointeur-hors-des-fenetres");
        if (!ferme && menuOuvert) {
          // Left open: closed as a person must, so that the test ends.
          echap = true;
          essai_forms::Xdotool("key Escape");
        }
      }
      fini = true;
    });
    for (int i = 0; i < 6000 && !fini; ++i) {
      essai_forms::Pomper();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    personne.join();
    sonde.stop();
    essai_forms::Pomper();
    ASSERT_TRUE(ouvert) << "the tab's menu did not open under the resting pointer";
    EXPECT_TRUE(ferme) << "the menu stayed open after the pointer left the tab and the menu";
    EXPECT_FALSE(echap);
    EXPECT_FALSE(c->Survole());
    EXPECT_NE(std::find(t.journal.evenements.begin(), t.journal.evenements.end(), "sortie:C"),
              t.journal.evenements.end());
  }
}

TEST(NVControleCollectionAffichage, UnChoixDuMenuActiveAvecLesParents) {
  BandeEssai t;
  t.journal.survols = false;
  t.bande->AffecterCollection(t.collection.get());
  t.journal.evenements.clear();
  TGraphicTab* c = t.Onglet(u"C");
  essai_forms::PendantLeProchainMenu([] { essai_forms::ChoisirDansLeMenuOuvert(u"Journal des connexions"); });
  essai_forms::Cliquer(c, 10, 10, Qt::RightButton);
  essai_forms::Pomper();
  // Asked for the tab that owns the menu, then C (the parent) and C2 activated.
  EXPECT_EQ(t.journal.evenements,
            (std::vector<std::string>{"demande:C", "active:C", "active:C2*", "page:C"}));
  EXPECT_EQ(t.collection->ObjetAffichageCourant(), t.pages[2]);
  EXPECT_EQ(t.pages[2]->SousCollection()->ObjetAffichageCourant()->ID(), u"C2");

  // A refusal: nothing.
  t.journal.evenements.clear();
  t.journal.refuser = true;
  essai_forms::PendantLeProchainMenu([] { essai_forms::ChoisirDansLeMenuOuvert(u"Journal des opérations"); });
  essai_forms::Cliquer(c, 10, 10, Qt::RightButton);
  essai_forms::Pomper();
  EXPECT_EQ(t.journal.evenements, (std::vector<std::string>{"demande:C"}));
  EXPECT_EQ(t.pages[2]->SousCollection()->ObjetAffichageCourant()->ID(), u"C2");
}

TEST(NVControleCollectionAffichage, AffectationRafraichissementEtBandeDesactivee) {
  BandeEssai t;
  // The current object hidden: the last visible one becomes current, without activation.
  TSetupObjetAffichage::SetVisible(t.pages[0], false);
  TSetupObjetAffichage::SetVisible(t.pages[4], false);
  t.bande->AffecterCollection(t.collection.get());
  EXPECT_EQ(t.collection->ObjetAffichageCourant(), t.pages[3]);
  EXPECT_EQ(t.journal.evenements, (std::vector<std::string>{"page:D"}));
  EXPECT_EQ(t.bande->Onglets().size(), 3u);
  EXPECT_EQ(t.Onglet(u"A"), nullptr);

  // A shown again: the refresh makes its tab, in order, and raises the activation again.
  t.journal.evenements.clear();
  TSetupObjetAffichage::SetVisible(t.pages[0], true);
  t.bande->Rafraichir(false);
  ASSERT_NE(t.Onglet(u"A"), nullptr);
  EXPECT_EQ(t.bande->Onglets().back()->ObjetAffichage(), t.pages[0]);
  EXPECT_EQ(t.Onglet(u"A")->Left(), 0);
  EXPECT_EQ(t.journal.evenements, (std::vector<std::string>{"page:D"}));
  // B hidden: its tab goes.
  TSetupObjetAffichage::SetVisible(t.pages[1], false);
  t.bande->Rafraichir(false);
  EXPECT_EQ(t.Onglet(u"B"), nullptr);
  EXPECT_EQ(t.Onglet(u"C")->Left(), t.Onglet(u"A")->Width());

  // Disabled: no current object, every tab disabled.
  t.bande->SetEnabled(false);
  EXPECT_EQ(t.collection->ObjetAffichageCourant(), nullptr);
  for (TGraphicTab* o : t.bande->Onglets()) EXPECT_FALSE(o->Enabled());
  t.bande->AffecterCollection(nullptr);
  EXPECT_TRUE(t.bande->Onglets().empty());
}

TEST(NVControleCollectionAffichage, ActivationParAdresse) {
  BandeEssai t;
  t.bande->AffecterCollection(t.collection.get());
  t.journal.evenements.clear();
  // The current top-level object: nothing unless forced.
  EXPECT_EQ(t.bande->ActiverParAdresse(u"a", false), nullptr);
  EXPECT_TRUE(t.journal.evenements.empty());
  EXPECT_EQ(t.bande->ActiverParAdresse(u"", true), nullptr);
  EXPECT_EQ(t.bande->ActiverParAdresse(u"X", true), nullptr);

  // C.C2: C's sub-page C2, with its parents.
  TGraphicTab* c = t.bande->ActiverParAdresse(u"c.c2", false);
  EXPECT_EQ(c, t.Onglet(u"C"));
  EXPECT_EQ(t.journal.evenements, (std::vector<std::string>{"active:C", "active:C2*", "page:C"}));
  EXPECT_EQ(t.pages[2]->SousCollection()->ObjetAffichageCourant()->ID(), u"C2");
  // Deeper than the tree: the descent stops at the deepest level.
  t.journal.evenements.clear();
  EXPECT_EQ(t.bande->ActiverParAdresse(u"C.C1.Z.Y", true), t.Onglet(u"C"));
  EXPECT_EQ(t.pages[2]->SousCollection()->ObjetAffichageCourant()->ID(), u"C1");
  // An unknown sub-identifier: the sub-collection's current object.
  t.journal.evenements.clear();
  EXPECT_EQ(t.bande->ActiverParAdresse(u"C.INCONNU", true), t.Onglet(u"C"));
  EXPECT_EQ(t.journal.evenements, (std::vector<std::string>{"active:C1*", "page:C"}));
}

TEST(NVControleCollectionAffichage, UnOngletAPictoEstCarreEtSansMenu) {
  BandeEssai t;
  t.pages[1]->Picto = TypeInfoChar::CreateBasic(0xE001, 0, efsNormal, rGrand);
  t.bande->AffecterCollection(t.collection.get());
  TGraphicTab* b = t.Onglet(u"B");
  EXPECT_EQ(b->Width(), b->Height());
  EXPECT_FALSE(b->AvecMenu());
  BougerSourisSur(b, 5, 5);
  for (int i = 0; i < 20; ++i) essai_forms::Avancer(100);
  EXPECT_FALSE(MenuIsOpen());
  // Nor on a right click.
  // The wait outlives the test when no menu opens (as expected): it holds its flag itself, so that a
  // later test's menu does not make it write into this test's gone frame.
  auto ouvert = std::make_shared<bool>(false);
  essai_forms::PendantLeProchainMenu([ouvert] { *ouvert = true; });
  essai_forms::Cliquer(b, 5, 5, Qt::RightButton);
  EXPECT_FALSE(*ouvert);
  EndMenu();
}

TEST(NVControleCollectionAffichage, SurvolEnLookMainFormSansGroupeDeTravail) {
  // A hovered tab whose object is no working group paints in the neutral grey, with no fault.
  BandeEssai t;
  t.bande->SetLook(lookMainForm);
  auto* g = TObjetAffichage::Creer<TGroupeDeTravail>(t.collection.get(), u"G");
  g->Libelle = u"Groupe";
  g->JeuxCouleurs = {0xF0E0D0, 0x0000C0, 0x000080, 0x000040, u"Essai"};
  t.bande->AffecterCollection(t.collection.get());
  for (const char16_t* id : {u"B", u"G"}) {
    TGraphicTab* o = t.Onglet(id);
    BougerSourisSur(o, 8, 8);
    ASSERT_TRUE(o->Survole());
    const QImage image = forms::qt::Capture(t.bande);
    const QColor couleur = image.pixelColor(o->Left() + o->Width() - 3, 3);
    if (id[0] == u'B')
      EXPECT_EQ(couleur, QColor(0xED, 0xED, 0xED));
    else
      EXPECT_EQ(couleur, QColor(0xC0, 0x00, 0x00));
  }
}

}  // namespace affichage
