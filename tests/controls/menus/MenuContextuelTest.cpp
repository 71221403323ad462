// The skinned pop-up menu and the context-menu model: the HTML description
// of a menu's tree; the rebuild at each opening (groups, ranks, captions,
// lines, hidden and disabled items, images); Popup with a click, the
// timers ticking while the menu is open, EndMenu, and OnPopupClosed after
// everything, also when showing failed.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "controls/menus/MenuContextuel.h"
#include "controls/menus/NVPopupMenu.h"
#include "platform/forms/Forms.h"
#include "platform/forms/ImgList.h"
#include "platform/forms/WinApi.h"
#include "platform/loop/MessageQueue.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/support/TestSupport.h"

using namespace forms;
using essai_forms::Pomper;

namespace {

struct Journal {
  std::vector<String> lignes;
  void Clic(TObject* sender) { lignes.push_back(u"clic " + static_cast<TMenuItem*>(sender)->Caption()); }
  void Ferme(TObject*) { lignes.push_back(u"fermé"); }
  void Avant(TObject*) { lignes.push_back(u"avant"); }
};

TMenuItem* Element(TComponent* proprietaire, TMenuItem* parent, StringView legende) {
  auto* item = new TMenuItem(proprietaire);
  item->SetCaption(legende);
  if (parent) parent->Add(item);
  return item;
}

// The captions of a level: "|" for a line, "(x)" for a hidden item, "x*" for a disabled one.
std::string Legendes(const TMenuItem* menu) {
  std::string s;
  for (int i = 0; i < menu->Count(); ++i) {
    const TMenuItem* item = menu->Items(i);
    std::string l = item->IsLine() ? "|" : ToUtf8(item->Caption());
    if (!item->Enabled()) l += "*";
    if (!item->Visible()) l = "(" + l + ")";
    s += (s.empty() ? "" : " ") + l;
  }
  return s;
}

}  // namespace

TEST(NVPopupMenu, LaDescriptionHtmlDeLArbre) {
  TComponent proprietaire(nullptr);
  TNVPopupMenu menu(&proprietaire);
  EXPECT_EQ(HtmlDesItems(&menu), u"");
  Journal j;
  TMenuItem* fichier = Element(&proprietaire, menu.Items(), u"&Fichier <1>");
  TMenuItem* ouvrir = Element(&proprietaire, fichier, u"&Ouvrir && lire");
  ouvrir->OnClick = TNotifyEvent(&j, &Journal::Clic);
  ouvrir->SetShortCut(MakeShortCut('O', false, true, false));
  TMenuItem* grise = Element(&proprietaire, fichier, u"Grisé");
  grise->OnClick = TNotifyEvent(&j, &Journal::Clic);
  grise->SetEnabled(false);
  Element(&proprietaire, menu.Items(), u"-");
  TMenuItem* cache = Element(&proprietaire, menu.Items(), u"Caché");
  cache->SetVisible(false);
  Element(&proprietaire, cache, u"Dessous")->OnClick = TNotifyEvent(&j, &Journal::Clic);

  const String bloc = u"border-color: gray; padding-left: 5px; padding-right: 5px;";
  const String attendu =
      u"<table cellpadding=\"0\">"
      // A parent: a bottom border; the first row's top border.
      u"<tr><td style=\"padding-left: 0px;border-top: 1px;\"><div style=\"" +
      bloc + u"border-width: 0 1 1 1px;\">Fichier &lt;1&gt;</div></td></tr>" +
      // Only the first "&" goes; the shortcut in its own cell.
      u"<tr><td style=\"padding-left: 20px;\"><div style=\"" + bloc +
      u"border-width: 0 1 0 1px;\">Ouvrir &amp;&amp; lire</div></td><td>Ctrl+O</td></tr>" +
      u"<tr><td style=\"padding-left: 20px;color: gray;\"><div style=\"" + bloc +
      u"border-width: 0 1 1 1px;\">Grisé</div></td></tr>" +
      // Without a click nor sub-items: bold and centred.
      u"<tr><td style=\"padding-left: 0px;text-align: center; font-weight: bold;\"><div style=\"" + bloc +
      u"border-width: 0 1 0 1px;\">-----------------</div></td></tr>" +
      u"<tr><td style=\"padding-left: 0px;color: red;\"><div style=\"" + bloc +
      u"border-width: 0 1 1 1px;\">Caché</div></td></tr>" +
      // Under a hidden item: red too.
      u"<tr><td style=\"padding-left: 20px;color: red;\"><div style=\"" + bloc +
      u"border-width: 0 1 1 1px;\">Dessous</div></td></tr>" + u"</table>";
  EXPECT_EQ(HtmlDesItems(&menu), attendu);
}

TEST(MenuContextuel, LesEntreesSontRangeesParGroupeRangEtLegende) {
  TComponent proprietaire(nullptr);
  auto* menu = new TNVPopupMenu(&proprietaire);
  TMenuContextuel modele(menu);
  Journal j;
  auto source = [&](StringView legende) {
    TMenuItem* item = Element(&proprietaire, nullptr, legende);
    item->OnClick = TNotifyEvent(&j, &Journal::Clic);
    return item;
  };
  // Added in the order group 1, group 0, group 1.
  modele.Ajouter(source(u"Zèbre"), 1, 0);
  modele.Ajouter(source(u"Copier"), 0, 0);
  modele.Ajouter(source(u"Abeille"), 1, 0);
  // Same group and rank: the caption decides, case and accents as the locale has them.
  modele.Ajouter(source(u"éditer"), 2, 7);
  modele.Ajouter(source(u"Effacer"), 2, 7);
  modele.Ajouter(source(u"coller"), 2, 7);
  EXPECT_EQ(modele.Liste().GetItems(2)->Rang(), 2) << "le rang 0 devient le nombre d'entrées déjà là";
  struct Suivi {
    std::vector<std::string> quoi;
    TMenuContextuel* vu = nullptr;
    void Avant(TMenuContextuel* m) {
      vu = m;
      quoi.push_back("avant " + std::to_string(m->Menu()->Items()->Count()));
    }
    void Apres(TObject* sender) {
      quoi.push_back("après " + std::to_string(static_cast<TMenu*>(sender)->Items()->Count()));
    }
  } suivi;
  modele.OnAvantRemplissage = TMenuContextuelEvent(&suivi, &Suivi::Avant);
  modele.OnApresRemplissage = TNotifyEvent(&suivi, &Suivi::Apres);
  menu->OnInitBeforePopup(menu);
  EXPECT_EQ(Legendes(menu->Items()), "Copier | Zèbre Abeille | coller éditer Effacer");
  EXPECT_EQ(suivi.quoi, (std::vector<std::string>{"avant 0", "après 8"}));
  EXPECT_EQ(suivi.vu, &modele);
  // The items are copies that belong to the menu and click like their sources.
  TMenuItem* copie = menu->Items()->Items(0);
  EXPECT_EQ(copie->Owner(), menu);
  EXPECT_NE(copie, modele.Liste().GetItems(0)->MenuItem());
  copie->Click();
  EXPECT_EQ(j.lignes, (std::vector<String>{u"clic Copier"}));
  // A second opening rebuilds the same menu, the old items gone.
  const int avant = menu->ComponentCount();
  menu->OnInitBeforePopup(menu);
  EXPECT_EQ(menu->ComponentCount(), avant);
  EXPECT_EQ(Legendes(menu->Items()), "Copier | Zèbre Abeille | coller éditer Effacer");
}

TEST(MenuContextuel, VisibiliteEtatsImagesEtSousMenus) {
  TComponent proprietaire(nullptr);
  auto* menu = new TNVPopupMenu(&proprietaire);
  TMenuContextuel modele(menu);
  TImageList images(&proprietaire);
  images.SetSize(2, 2);
  for (uint32_t c : {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u})
    images.Add(TImageListeImage{2, 2, std::vector<uint32_t>(4, c)});
  modele.Liste().SetImageList(&images);

  TMenuItem* cache = Element(&proprietaire, nullptr, u"Caché");
  cache->SetVisible(false);
  TMenuItem* parent = Element(&proprietaire, nullptr, u"Parent");
  parent->SetEnabled(false);
  parent->SetImageIndex(1);
  Element(&proprietaire, parent, u"Enfant");
  TMenuItem* avecImages = Element(&proprietaire, nullptr, u"Images");
  avecImages->SetSubMenuImages(&images);
  Element(&proprietaire, avecImages, u"Une")->SetImageIndex(2);
  TMenuItem* actif = Element(&proprietaire, nullptr, u"Actif");
  actif->SetTag(42);

  modele.Ajouter(cache, 0, 1);
  TMenuContextuelItem* entreeParent = modele.Liste().Ajouter(parent, 0, 2, u"", -1, 0);
  modele.Liste().Ajouter(avecImages, 0, 3, u"Autres images", 2, -1);
  modele.Liste().Ajouter(actif, 0, 4, u"", 1, 0);
  EXPECT_FALSE(entreeParent->Enabled());
  menu->OnInitBeforePopup(menu);
  // A hidden item is still there, hidden; under a disabled parent the sub-item hides.
  EXPECT_EQ(Legendes(menu->Items()), "(Caché) Parent* Autres images Actif");
  TMenuItem* copieParent = menu->Items()->Items(1);
  EXPECT_EQ(Legendes(copieParent), "(Enfant)");
  // A disabled source takes the entry's image for disabled entries.
  EXPECT_EQ(copieParent->ImageIndex(), 0);
  EXPECT_EQ(menu->Items()->Items(3)->ImageIndex(), 1);
  EXPECT_EQ(menu->Items()->Items(3)->Tag(), 42);
  // The entry's caption wins; the sub-menu images are a copy owned by the copy.
  TMenuItem* copieImages = menu->Items()->Items(2);
  EXPECT_EQ(copieImages->ImageIndex(), 2);
  ASSERT_NE(copieImages->SubMenuImages(), nullptr);
  EXPECT_NE(copieImages->SubMenuImages(), &images);
  EXPECT_TRUE(copieImages->OwnsSubMenuImages());
  EXPECT_EQ(copieImages->SubMenuImages()->Count(), 3);
  EXPECT_EQ(copieImages->SubMenuImages()->Image(2), images.Image(2));
  EXPECT_EQ(copieImages->Items(0)->ImageIndex(), 2);
  // The menu had no images: it takes the list's.
  EXPECT_EQ(menu->Images(), &images);
  // Entries follow their items.
  entreeParent->SetEnabled(true);
  EXPECT_TRUE(parent->Enabled());
  menu->OnInitBeforePopup(menu);
  EXPECT_EQ(Legendes(menu->Items()->Items(1)), "Enfant");
  EXPECT_EQ(menu->Items()->Items(1)->ImageIndex(), 1);
}

TEST(NVPopupMenu, UnClicPendantQueLesMinuteriesTournentPuisLaFermeture) {
  TForm fiche(nullptr);
  fiche.SetBounds(10, 10, 200, 100);
  fiche.Show();
  Pomper();
  auto* menu = new TNVPopupMenu(&fiche);
  TMenuContextuel modele(menu);
  Journal j;
  TMenuItem* copier = Element(&fiche, nullptr, u"&Copier");
  copier->OnClick = TNotifyEvent(&j, &Journal::Clic);
  TMenuItem* coller = Element(&fiche, nullptr, u"C&oller");
  coller->OnClick = TNotifyEvent(&j, &Journal::Clic);
  modele.Ajouter(copier, 0, 0);
  modele.Ajouter(coller, 0, 0);
  menu->OnPopupClosed = TNotifyEvent(&j, &Journal::Ferme);

  // A timer of 100 ms: each tick moves the clock on, the third chooses "Coller".
  int tops = 0;
  bool ouvertAuTroisieme = false;
  std::vector<essai_forms::ElementMenuOuvert> vus;
  const HWND minuterie = AllocateHWnd([&](TMessage& m) {
    if (m.Msg != WM_TIMER) return;
    ++tops;
    if (tops < 3) {
      MainThreadMessageQueue().AdvanceClock(100);
    } else if (tops == 3) {
      ouvertAuTroisieme = MenuIsOpen();
      vus = essai_forms::MenuOuvert();
      essai_forms::ChoisirDansLeMenuOuvert(u"Coller");
    }
  });
  SetTimer(minuterie, 1, 100);
  essai_forms::PendantLeProchainMenu([] { MainThreadMessageQueue().AdvanceClock(100); });
  menu->Popup(50, 50);
  EXPECT_EQ(tops, 3) << "les minuteries tournent pendant que le menu est ouvert";
  EXPECT_TRUE(ouvertAuTroisieme);
  ASSERT_EQ(vus.size(), 2u);
  EXPECT_EQ(vus[0].texte, u"&Copier");
  EXPECT_EQ(vus[1].texte, u"C&oller");
  EXPECT_EQ(j.lignes, (std::vector<String>{u"clic C&oller", u"fermé"}));
  EXPECT_FALSE(MenuIsOpen());
  KillTimer(minuterie, 1);
  DeallocateHWnd(minuterie);

  // EndMenu closes it: no click, the closing still told.
  j.lignes.clear();
  essai_forms::PendantLeProchainMenu([] { EXPECT_TRUE(EndMenu()); });
  menu->Popup(50, 50);
  EXPECT_EQ(j.lignes, (std::vector<String>{u"fermé"}));
  EXPECT_FALSE(EndMenu()) << "plus aucun menu ouvert";
}

TEST(NVPopupMenu, UneErreurAvantOuPendantLAffichage) {
  TForm fiche(nullptr);
  fiche.Show();
  Pomper();
  auto* menu = new TNVPopupMenu(&fiche);
  Element(&fiche, menu->Items(), u"Un");
  Journal j;
  menu->OnPopupClosed = TNotifyEvent(&j, &Journal::Ferme);
  struct Echecs {
    void Init(TObject*) { throw Exception(u"préparation impossible"); }
    void Popup(TObject*) { throw Exception(u"affichage impossible"); }
  } echecs;
  // A failure while preparing: no menu, no closing.
  menu->OnInitBeforePopup = TNotifyEvent(&echecs, &Echecs::Init);
  EXPECT_THROW(menu->Popup(10, 10), Exception);
  EXPECT_TRUE(j.lignes.empty());
  // A failure while showing: the closing is told, the error goes on.
  menu->OnInitBeforePopup = TNotifyEvent(&j, &Journal::Avant);
  menu->OnPopup = TNotifyEvent(&echecs, &Echecs::Popup);
  EXPECT_THROW(menu->Popup(10, 10), Exception);
  EXPECT_EQ(j.lignes, (std::vector<String>{u"avant", u"fermé"}));
  // A model freed before its menu leaves the menu without a rebuild to call.
  auto* modele = new TMenuContextuel(menu);
  EXPECT_TRUE(static_cast<bool>(menu->OnInitBeforePopup));
  delete modele;
  EXPECT_FALSE(static_cast<bool>(menu->OnInitBeforePopup));
}
