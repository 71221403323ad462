// Menus built from actions: the sectors' order and the rebuild that keeps
// items, the action lists' categories and images, the internal-use menu.
#include <gtest/gtest.h>

#include "application/information/ImplInformationApplication.h"
#include "application/menus/MenuNorvane.h"
#include "application/menus/StructureMenu.h"
#include "application/menus/UtilAffichageListeActions.h"
#include "application/settings/OptionsCommunProduits.h"
#include "platform/system/Registry.h"
#include "tests/support/TestSupport.h"

namespace {

// The captions of a menu's items ("|" for a visible line, "(x)" for a hidden item).
std::string Legendes(const TMenuItem* menu) {
  std::string s;
  for (int i = 0; i < menu->Count(); ++i) {
    const TMenuItem* item = menu->Items(i);
    if (!s.empty()) s += ' ';
    const std::string legende = item->IsLine() ? "|" : ToUtf8(item->Caption());
    s += item->Visible() ? legende : "(" + legende + ")";
  }
  return s;
}

// Holds the actions of one test. Each is created with proprietaire as its owner, so no test
// deletes them, and the struct is declared ahead of the TStructureMenu that refers to them so that
// it is destroyed after it.
struct Actions {
  TComponent proprietaire{nullptr};
  TAction* Nouvelle(const char16_t* legende, const char16_t* categorie = u"") {
    TAction* a = new TAction(&proprietaire);
    a->SetCaption(legende);
    a->SetCategory(categorie);
    return a;
  }
};

TImageListeImage Image(uint32_t couleur) { return {2, 2, std::vector<uint32_t>(4, couleur)}; }

}  // namespace

TEST(StructureMenu, LesPositionsDansUnSecteurEtLOrdreDesSecteurs) {
  Actions a;
  TStructureMenu s;
  s.AjouterSecteurs(u"Racine", {u"Fichier", u"Edition"});
  s.AjouterSecteurs(u"Fichier", {u"Export"});
  EXPECT_EQ(s.AjouterActionMenu(u"Inconnu", a.Nouvelle(u"x"), aLaSuite), -1);
  EXPECT_TRUE(s.Elements().empty());
  // Edition is filled before Fichier, yet must come out after it: the menu follows the order in
  // which the sectors were declared, not the order of these calls.
  s.AjouterActionMenu(u"Edition", a.Nouvelle(u"Copier"), aLaSuite);
  // The three positions are interleaved. An aLaSuite entry added after Fin1 still lands before it,
  // two aLaFin entries keep their order (Fin1, Fin2), and an auDebut entry goes ahead of the
  // previous one, hence Debut2 before Debut1.
  s.AjouterActionMenu(u"Fichier", a.Nouvelle(u"Fin1"), aLaFin);
  s.AjouterActionMenu(u"Fichier", a.Nouvelle(u"Ouvrir"), aLaSuite);
  s.AjouterActionMenu(u"Fichier", a.Nouvelle(u"Fin2"), aLaFin);
  s.AjouterActionMenu(u"Fichier", a.Nouvelle(u"Debut1"), auDebut);
  s.AjouterActionMenu(u"Fichier", a.Nouvelle(u"Debut2"), auDebut);
  s.AjouterActionMenu(u"Fichier", a.Nouvelle(u"Fermer"), aLaSuite);
  s.AjouterActionMenu(u"Export", a.Nouvelle(u"PDF"), aLaSuite);
  s.AjouterActionMenu(u"edition", a.Nouvelle(u"Coller"), aLaSuite);  // names without regard to case

  TMenu menu(nullptr);
  s.MettreAJourMenu(menu.Items(), u"");
  // Root sector has no entry; Fichier's entries then its sub-sector Export, then Edition.
  EXPECT_EQ(Legendes(menu.Items()), "Debut2 Debut1 Ouvrir Fermer Fin1 Fin2 | PDF | Copier Coller");
  // A sector alone: its entries and its sub-sectors'.
  TStructureMenu t;
  t.AjouterSecteurs(u"Racine", {u"Fichier", u"Edition"});
  t.AjouterSecteurs(u"Fichier", {u"Export"});
  t.AjouterActionMenu(u"Fichier", a.Nouvelle(u"Ouvrir"), aLaSuite);
  t.AjouterActionMenu(u"Export", a.Nouvelle(u"PDF"), aLaSuite);
  t.AjouterActionMenu(u"Edition", a.Nouvelle(u"Copier"), aLaSuite);
  TMenu fichier(nullptr);
  t.MettreAJourMenu(fichier.Items(), u"Fichier");
  EXPECT_EQ(Legendes(fichier.Items()), "Ouvrir | PDF");
}

TEST(StructureMenu, UneSecondeReconstructionGardeLesMemesElements) {
  Actions a;
  TStructureMenu s;
  s.AjouterSecteurs(u"Menu", {u"A", u"B"});
  s.AjouterActionMenu(u"A", a.Nouvelle(u"a1"), aLaSuite);
  s.AjouterActionMenu(u"B", a.Nouvelle(u"b1"), aLaSuite);
  s.AjouterActionMenu(u"B", a.Nouvelle(u"b2"), aLaSuite);
  TMenu menu(nullptr);
  TMenuItem* racine = menu.Items();
  racine->SetCaption(u"Configuration");
  s.MettreAJourMenu(racine, u"Menu");
  EXPECT_EQ(Legendes(racine), "a1 | b1 b2");
  std::vector<TMenuItem*> avant;
  // Pointers are compared rather than captions: a rebuild that deleted the items and made new ones
  // would give the same text but would break whoever holds an item.
  for (int i = 0; i < racine->Count(); ++i) avant.push_back(racine->Items(i));
  s.MettreAJourMenu(racine, u"Menu");
  std::vector<TMenuItem*> apres;
  for (int i = 0; i < racine->Count(); ++i) apres.push_back(racine->Items(i));
  EXPECT_EQ(avant, apres);
  EXPECT_EQ(racine->AutoLineReduction(), TMenuAutoFlag::maAutomatic);
  // The menu's own action keeps its caption and, updated, hides what is not
  // visible and the lines left alone.
  ASSERT_TRUE(dynamic_cast<TAction_RethinkLines*>(racine->Action()));
  EXPECT_EQ(racine->Caption(), u"Configuration");
  // Element 0 is a1, the sole entry of sector A. With it hidden, the line after it would open the
  // menu, so it has to go too; that is worked out when the menu's own action is updated by
  // InitiateAction.
  s.Elements()[0].action->SetVisible(false);
  racine->InitiateAction();
  EXPECT_EQ(Legendes(racine), "(a1) (|) b1 b2");
  // An entry's action follows the item: a click runs it.
  int executions = 0;
  struct Compteur {
    int* n;
    void Sur(TObject*) { ++*n; }
  } compteur{&executions};
  s.Elements()[1].action->OnExecute = TNotifyEvent(&compteur, &Compteur::Sur);
  // Index 2 because hidden items keep their place: 0 is a1, 1 the line, 2 b1. Lines are not
  // elements, so the same entry is Elements()[1].
  racine->Items(2)->Click();
  EXPECT_EQ(executions, 1);
}

TEST(StructureMenu, ViderUnConteneurVideSesSousSecteursEtLesSeparateursSuiventLeursDrapeaux) {
  Actions a;
  TStructureMenu s;
  s.AjouterSecteurs(u"Menu", {u"A", u"B", u"C"});
  s.AjouterSecteurs(u"B", {u"B1"});
  // The flag belongs to the sector that follows the line: with it off, C's first entry comes
  // straight after what precedes it, here b1.
  s.SetSeparateur(u"C", false);
  s.SetSeparateur(u"Inconnu", true);  // ignored
  s.AjouterActionMenu(u"A", a.Nouvelle(u"a"), aLaSuite);
  s.AjouterActionMenu(u"B", a.Nouvelle(u"b"), aLaSuite);
  s.AjouterActionMenu(u"B1", a.Nouvelle(u"b1"), aLaSuite);
  s.AjouterActionMenu(u"C", a.Nouvelle(u"c"), aLaSuite);
  TMenu menu(nullptr);
  s.MettreAJourMenu(menu.Items(), u"");
  EXPECT_EQ(Legendes(menu.Items()), "a | b | b1 c");
  // Emptying B also empties its sub-sector B1, so of the four elements b and b1 go and a and c
  // remain. The two lines stay side by side until the next rebuild.
  s.ViderContenu(u"B");
  EXPECT_EQ(s.Elements().size(), 2u);
  EXPECT_EQ(Legendes(menu.Items()), "a | | c");  // the items went with their elements
  s.MettreAJourMenu(menu.Items(), u"");
  // Between a and c, the line belongs to C, which asks for none.
  EXPECT_EQ(Legendes(menu.Items()), "a c");
  s.SetSeparateur(u"C", true);
  s.MettreAJourMenu(menu.Items(), u"");
  EXPECT_EQ(Legendes(menu.Items()), "a | c");
}

TEST(UtilAffichageListeActions, LesCategoriesDonnentDesSousMenusCreesUneFois) {
  TMenu menu(nullptr);
  TActionList liste(nullptr);
  TCustomImageList images(nullptr, 2, 2);
  // Indexes 0 to 3 are taken by these four, which is why the image of the second list is later
  // expected at 4.
  for (uint32_t c : {1u, 2u, 3u, 4u}) images.Add(Image(c));
  liste.SetImages(&images);
  auto action = [&](const char16_t* legende, const char16_t* categorie, int32_t image = -1) {
    TAction* a = new TAction(&liste);
    a->SetCaption(legende);
    a->SetCategory(categorie);
    a->SetImageIndex(image);
    a->SetActionList(&liste);
    return a;
  };
  action(u"Imprimer", u"");
  // The category is a path: "/" separates the levels and "<3>" is the image index of the sub-menu,
  // removed from its caption. This one gives Outils, then Export with image 3, and the next
  // action, with the same category, joins the existing Export.
  action(u"PDF", u"Outils/Export<3>", 1);
  action(u"Image", u"Outils/Export<3>");
  TAction* cachee = action(u"Seule", u"Outils/Vide");
  cachee->SetVisible(false);
  TMenuItem* racine = menu.Items();
  // Four actions are in the list but 3 is returned, matching the visible ones Imprimer, PDF and
  // Image; the sub-menus do not add to it.
  EXPECT_EQ(TUtilAffichageListeActions::ConstruireMenu(&liste, racine, true), 3);
  EXPECT_EQ(Legendes(racine), "Imprimer Outils");
  TMenuItem* outils = racine->Find(u"Outils");
  ASSERT_TRUE(outils);
  EXPECT_EQ(Legendes(outils), "Export (Vide)");  // a sub-menu without a visible action hides
  TMenuItem* exporter = outils->Find(u"Export");
  EXPECT_EQ(exporter->ImageIndex(), 3);
  EXPECT_EQ(Legendes(exporter), "PDF Image");
  EXPECT_EQ(exporter->Items(0)->ImageIndex(), 1);
  // The menu's images are a copy of the list's; the items belong to the menu.
  ASSERT_TRUE(racine->SubMenuImages());
  EXPECT_NE(racine->SubMenuImages(), &images);
  EXPECT_EQ(racine->SubMenuImages()->Count(), 4);
  EXPECT_EQ(exporter->Owner(), &menu);
  // An empty list adds nothing.
  TActionList vide(nullptr);
  // It adds no line either: the captions checked after the next list hold a single one.
  EXPECT_EQ(TUtilAffichageListeActions::ConstruireMenu(&vide, racine, true), 0);

  // A second list: its images are appended and its indexes remapped; a line first.
  TActionList seconde(nullptr);
  TCustomImageList autres(nullptr, 2, 2);
  autres.Add(Image(9));
  seconde.SetImages(&autres);
  TAction* b = new TAction(&seconde);
  b->SetCaption(u"Aide");
  b->SetImageIndex(0);
  b->SetActionList(&seconde);
  // One action, yet 2, as the line put before it counts.
  EXPECT_EQ(TUtilAffichageListeActions::ConstruireMenu(&seconde, racine, true), 2);
  EXPECT_EQ(Legendes(racine), "Imprimer Outils | Aide");
  // Position 3 comes after Imprimer, Outils and the line. The image index was 0 in its own list
  // and becomes 4 + 0 = 4, behind the four images already there.
  EXPECT_EQ(racine->Items(3)->ImageIndex(), 4);
  EXPECT_EQ(racine->SubMenuImages()->Image(4), Image(9));
  // A list given to a menu without images becomes its list.
  TMenu autre(nullptr);
  // Unlike ConstruireMenu, which gave the menu a copy, this call attaches the very list it gets,
  // and a second list does not take its place.
  TUtilAffichageListeActions::AjouterListeImage(&autres, autre.Items());
  EXPECT_EQ(autre.Items()->SubMenuImages(), &autres);
  TUtilAffichageListeActions::AjouterListeImage(&images, autre.Items());
  EXPECT_EQ(autre.Items()->SubMenuImages(), &autres);
  autre.Items()->SetSubMenuImages(nullptr);
}

TEST(MenuNorvane, LeMenuInterneSeConfigureSelonLeRegistre) {
  auto information = New<TInformationApplication>(u"TESSARO", PNV_TS, GANV_AdminServiceWeb,
                                                   TypeVersion::Create({2024, 0}), win64, FRANCE,
                                                   sedVariableEnvironnement);
  // The option is shared by the whole program, so its value is kept and put back at the end of the
  // test.
  const bool verifier = OptionsCommunProduits.VerifRegistreMenuNorvane;
  OptionsCommunProduits.VerifRegistreMenuNorvane = true;
  TMenu menu(nullptr);
  TMenuItem* interne = menu.Items();
  TMenuItem* ancien = new TMenuItem(interne);
  ancien->SetCaption(u"Ancien");
  interne->Add(ancien);
  TActionMenuNorvane* trace = new TActionMenuNorvane(interne, u"Traces");
  TActionMenuNorvane* table = new TActionMenuNorvane(interne, u"Tables");
  EXPECT_FALSE(TMenuNorvane::EstVisible());
  // With the check on and no registry value yet, Configurer answers false and leaves the menu
  // untouched; the same two actions can then be given again.
  EXPECT_FALSE(TMenuNorvane::Configurer(interne, information.get(), {trace, table}));
  EXPECT_EQ(Legendes(interne), "Ancien");

  HKEY cle = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, u"Software\\Norvane\\UsageInterne\\", 0, KEY_ALL_ACCESS, &cle, nullptr),
            ERROR_SUCCESS);
  const char16_t un[] = u"1";
  // sizeof counts bytes and includes the final null: two characters of 2 bytes, 4 in all, as a
  // REG_SZ value is stored with its terminator.
  ASSERT_EQ(RegSetValueEx(cle, u"MenuNorvane", REG_SZ, un, sizeof un), ERROR_SUCCESS);
  RegCloseKey(cle);
  EXPECT_TRUE(TMenuNorvane::Configurer(interne, information.get(), {trace, table}));
  EXPECT_EQ(Legendes(interne),
            "Environnement Développement Environnement PréProduction Environnement Production | Traces Tables | "
            "Ancien");
  // The environment entries: checked for the application's, chosen when run.
  TMenuItem* production = interne->Items(2);
  auto* environnement = dynamic_cast<TActionMenuNorvaneEnvironnement*>(production->Action());
  ASSERT_TRUE(environnement);
  production->InitiateAction();
  EXPECT_TRUE(production->Checked());
  TMenuItem* developpement = interne->Items(0);
  developpement->Click();
  EXPECT_EQ(information->GetEnvironnementDeploiement(), edDevelopment);
  // The click changes the environment held by the information object. Both entries are updated
  // before their marks are read, since the one that loses its mark must be refreshed as well.
  developpement->InitiateAction();
  production->InitiateAction();
  EXPECT_TRUE(developpement->Checked());
  EXPECT_FALSE(production->Checked());
  // Without the check, always visible.
  OptionsCommunProduits.VerifRegistreMenuNorvane = false;
  EXPECT_TRUE(TMenuNorvane::EstVisible());
  OptionsCommunProduits.VerifRegistreMenuNorvane = verifier;
}
