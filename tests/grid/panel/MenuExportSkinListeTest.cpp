// The export button's menu of the list panel: opened by a click on the
// button, the copy of the whole list and of the selection chosen in it (read
// back from the clipboard), the owner's own copy, and for the developer the
// entries that copy the rows of one level of grouping.
#include <gtest/gtest.h>

#include <ostream>

#include "controls/menus/NVPopupMenu.h"
#include "foundation/diagnostics/Debogage.h"
#include "grid/panel/NVSkinListeBoutonImage.h"
#include "platform/forms/Menus.h"
#include "platform/forms/controls/Clipboard.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/grid/panel/ListeGroupeeEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_groupes::ListeGroupeeEssai;

namespace {

// A flat list of two columns, one article per row, shown.
struct ListeMenuExport : ListeGroupeeEssai {
  std::vector<uint32_t> articles;
  explicit ListeMenuExport(const std::vector<std::pair<String, String>>& lignes) {
    essai_police::ChargerPoliceArdelFontEssai();
    niveauMax = 1;
    auto* nom = Colonne(u"Nom", u"Nom", 120);
    auto* valeur = Colonne(u"Valeur", u"Valeur", 90);
    for (const auto& [n, v] : lignes) {
      const uint32_t a = Noeud(0, n);
      nom->textes[a] = n;
      valeur->textes[a] = v;
      articles.push_back(a);
    }
    Lier();
    fiche->Show();
    essai_forms::Pomper();
  }
  // Clicks the export button; `pendant` runs while its menu is open (which it closes or chooses in).
  void CliquerExport(std::function<void()> pendant) {
    TNVSkinListeBoutonImage* b = liste->GetBoutonInterne(bExport);
    // The pointer comes from elsewhere, as a user's does (the button lights on entering).
    essai_forms::Cliquer(fiche, 2, fiche->ClientHeight() - 2);
    essai_forms::PendantLeProchainMenu(std::move(pendant));
    essai_forms::Cliquer(b, b->Width() / 2, b->Height() / 2);
  }
};

// The developer option for the time of a test.
struct OptionEspionStructure {
  TOptionsDebogage avant = OptionsDebogage();
  explicit OptionEspionStructure(bool valeur) {
    TOptionsDebogage o = avant;
    o.EspionStructureNorvane = valeur;
    DefinirOptionsDebogage(o);
  }
  ~OptionEspionStructure() { DefinirOptionsDebogage(avant); }
};

struct EntreeMenuExport {
  String caption;
  intptr_t tag;
  bool operator==(const EntreeMenuExport&) const = default;
};

std::vector<EntreeMenuExport> SousEntrees(TMenuItem* entree) {
  std::vector<EntreeMenuExport> r;
  for (int i = 0; i < entree->Count(); ++i) r.push_back({entree->Items(i)->Caption(), entree->Items(i)->Tag()});
  return r;
}

void PrintTo(const EntreeMenuExport& e, std::ostream* os) { *os << ToUtf8(e.caption) << " [" << e.tag << "]"; }

}  // namespace

TEST(MenuExportSkinListe, LeBoutonOuvreLeMenuDesCopies) {
  ListeMenuExport e({{u"un", u"1"}, {u"deux", u"2"}, {u"trois", u"3"}});
  TNVSkinListeBoutonImage* b = e.liste->GetBoutonInterne(bExport);
  EXPECT_EQ(b->Hint(), u"Copier dans le presse-papier (format CSV)");
  ASSERT_NE(b->MenuDeroulant(), nullptr);
  TNVAscenseurVListe* barre = e.liste->AscenseurV();
  EXPECT_EQ(barre->EntreeCopierListe()->ShortCut(), MakeShortCut('C', true, true, false));
  EXPECT_EQ(barre->EntreeCopierSelection()->ShortCut(), MakeShortCut('C', false, true, false));
  // Without the developer option: the two copies only, the selection's disabled while nothing is selected.
  EXPECT_EQ(barre->EntreeModeTableur(), nullptr);
  std::vector<essai_forms::ElementMenuOuvert> vus;
  e.CliquerExport([&] {
    vus = essai_forms::MenuOuvert();
    forms::EndMenu();
  });
  ASSERT_EQ(vus.size(), 2u);
  EXPECT_EQ(vus[0].texte.substr(0, 41), u"Copier dans le presse-papier (format CSV)");
  EXPECT_TRUE(vus[0].actif);
  EXPECT_EQ(vus[1].texte.substr(0, 54), u"Copier la sélection dans le presse-papier (format CSV)");
  EXPECT_FALSE(vus[1].actif);

  // The whole list. (The entry is clicked once the menu has closed, and the copy's toast is hidden
  // before the menu opens again: a toast shown with a menu sets the offscreen windows activating
  // each other without end.)
  forms::Clipboard()->SetAsText(u"avant");
  e.CliquerExport([] { forms::EndMenu(); });
  barre->EntreeCopierListe()->Click();
  EXPECT_EQ(forms::Clipboard()->AsText(), u"Nom\tValeur\r\nun\t1\r\ndeux\t2\r\ntrois\t3\r\n");
  EXPECT_TRUE(e.liste->MasquerToast());

  // One row selected: the selection's entry is enabled and copies it.
  TNorvaneListe& g = *e.liste->Liste();
  g.EnsembleSelection().Add(e.articles[1]);
  e.CliquerExport([&] {
    vus = essai_forms::MenuOuvert();
    forms::EndMenu();
  });
  ASSERT_EQ(vus.size(), 2u);
  EXPECT_TRUE(vus[1].actif);
  barre->EntreeCopierSelection()->Click();
  EXPECT_EQ(forms::Clipboard()->AsText(), u"Nom\tValeur\r\ndeux\t2\r\n");
}

TEST(MenuExportSkinListe, LeProprietaireCopieLuiMeme) {
  ListeMenuExport e(std::vector<std::pair<String, String>>{{u"un", u"1"}});
  struct Journal {
    int copies = 0;
    void Csv(TObject*) { ++copies; }
  } journal;
  e.liste->OnBoutonCSVClick = TNotifyListeEvent(&journal, &Journal::Csv);
  forms::Clipboard()->SetAsText(u"avant");
  e.CliquerExport([] { essai_forms::ChoisirDansLeMenuOuvert(u"Copier dans le presse-papier"); });
  EXPECT_EQ(journal.copies, 1);
  EXPECT_EQ(forms::Clipboard()->AsText(), u"avant");
}

TEST(MenuExportSkinListe, EntreesParNiveauPourLeDeveloppeur) {
  ListeGroupeeEssai e;
  OptionEspionStructure espion(true);
  essai_police::ChargerPoliceArdelFontEssai();
  e.DeuxGroupesEnDeuxNiveaux();
  e.fiche->Show();
  essai_forms::Pomper();
  // The menu was made before the option was on: turning the export on makes it again.
  TNVAscenseurVListe* barre = e.liste->AscenseurV();
  EXPECT_EQ(barre->EntreeModeTableur(), nullptr);
  e.liste->ActiverExportCSV();
  ASSERT_NE(barre->EntreeModeTableur(), nullptr);
  EXPECT_EQ(barre->EntreeModeTableur()->Caption(), u"DEBUG - Activer le mode \"Tableur et statistiques\"");
  // No statistics form can be made here: the spreadsheet mode's entry stays hidden.
  EXPECT_FALSE(barre->EntreeModeTableur()->Visible());

  TNVSkinListeBoutonImage* bouton = e.liste->GetBoutonInterne(bExport);
  auto ouvrirEtFermer = [&] {
    essai_forms::Cliquer(e.fiche, 2, e.fiche->ClientHeight() - 2);
    essai_forms::PendantLeProchainMenu([] { forms::EndMenu(); });
    essai_forms::Cliquer(bouton, bouton->Width() / 2, bouton->Height() / 2);
  };
  // Rows of levels 1 and 2, no level buttons: the levels by number.
  ouvrirEtFermer();
  const std::vector<EntreeMenuExport> sansBoutons = {
      {u"Copier les lignes sans les groupements", 2},
      {u"Copier toutes les lignes avec les groupements", -1},
      {u"-", 0},
      {u"Copier les lignes affichées de niveau 1", 1},
  };
  EXPECT_EQ(SousEntrees(barre->EntreeCopierListe()), sansBoutons);

  // With the level buttons (and the no-grouping one, which stands for no level): their hints.
  e.liste->SetNombreNiveaux(2);
  e.liste->SetAvecBoutonSansCumul(true);
  ouvrirEtFermer();
  const std::vector<EntreeMenuExport> avecBoutons = {
      {u"Copier toutes les lignes avec les groupements", -1},
      {u"-", 0},
      {u"Copier les lignes affichées de niveau \"Réduire / Déployer le 2ème niveau\"", 2},
      {u"Copier les lignes affichées de niveau \"Réduire / Déployer le 1er niveau\"", 1},
      {u"Copier les lignes sans les groupements", 2},
  };
  EXPECT_EQ(SousEntrees(barre->EntreeCopierListe()), avecBoutons);

  // A level's entry copies the rows of that level.
  barre->EntreeCopierListe()->Items(3)->Click();
  EXPECT_EQ(forms::Clipboard()->AsText(), u"Nom\r\nA\r\nB\r\n");
  barre->EntreeCopierListe()->Items(2)->Click();
  EXPECT_EQ(forms::Clipboard()->AsText(), u"Nom\r\nA1\r\nB1\r\n");
  e.liste->MasquerToast();

  // Without the option the entry has no sub-entries (made again at each opening).
  OptionEspionStructure sansEspion(false);
  ouvrirEtFermer();
  EXPECT_EQ(barre->EntreeCopierListe()->Count(), 0);
}
