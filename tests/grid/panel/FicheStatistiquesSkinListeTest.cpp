// The statistics form of the spreadsheet mode, with a registered factory: the
// developer entry of the export menu offered and choosing it opening the form
// beside the list over the mode's statistics source; the cells of a click or
// of a range dragged across the grid handed to the source and the form told
// to compute, the wait shown while the range grows; the source naming cells
// and levels as the headers do; the form's own closing, the column-settings
// button and a second choice of the entry each ending the mode.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

#include "foundation/diagnostics/Debogage.h"
#include "grid/panel/NVSkinListeBoutonImage.h"
#include "grid/panel/NVSkinListeColonnesStatistiques.h"
#include "platform/core/Format.h"
#include "platform/forms/Menus.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/grid/panel/ListeGroupeeEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

namespace {

// A real form that tells when it is freed.
class TFormeStatsEssai : public forms::TForm {
 public:
  explicit TFormeStatsEssai(bool* detruite) : forms::TForm(nullptr), FDetruite(detruite) {
    SetBounds(0, 0, 220, 160);
    SetCaption(u"Statistiques");
  }
  ~TFormeStatsEssai() override { *FDetruite = true; }

 private:
  bool* FDetruite;
};

// The statistics form: counts what the list asks of it.
class TFicheStatsEssai : public TAvecInterfaces<TObjetInterfacable, IFicheStats> {
 public:
  TFicheStatsEssai() : TAvecInterfaces(true), forme(new TFormeStatsEssai(&detruite)) {}
  void Actualiser() override { ++actualisations; }
  void Reinitialiser() override { ++reinitialisations; }
  void SignalerSelection() override { ++signalements; }
  forms::TCustomForm* GetFiche() override { return detruite ? nullptr : forme; }
  TFormeStatsEssai* forme;
  bool detruite = false;
  int actualisations = 0;
  int reinitialisations = 0;
  int signalements = 0;
};

class TInstanciateurStatsEssai : public TAvecInterfaces<TObjetInterfacable, IInstanciateurStatistiquesListe> {
 public:
  TInstanciateurStatsEssai() : TAvecInterfaces(true) {}
  RefPtr<IFicheStats> Instancier(forms::TControl* AControle, IDataSourceListe* ASource) override {
    ++appels;
    controle = AControle;
    source = ASource;
    derniere = New<TFicheStatsEssai>();
    return RefPtr<IFicheStats>(derniere.get());
  }
  int appels = 0;
  forms::TControl* controle = nullptr;
  RefPtr<IDataSourceListe> source;
  RefPtr<TFicheStatsEssai> derniere;
};

// The factory registered and the developer option on for the time of a test.
// Made before the test's list: when it goes, the list is gone, and the
// statistics form it let go (a list freed with its form open releases it) is
// freed here, within the test. Left to the next test's messages, it was freed
// after its factory, and told a freed fake that it went.
struct StatistiquesEnregistrees {
  RefPtr<TInstanciateurStatsEssai> fabrique = New<TInstanciateurStatsEssai>();
  TOptionsDebogage avant = OptionsDebogage();
  StatistiquesEnregistrees() {
    GInstanciateurStatistiquesListe = RefPtr<IInstanciateurStatistiquesListe>(fabrique.get());
    TOptionsDebogage o = avant;
    o.EspionStructureNorvane = true;
    DefinirOptionsDebogage(o);
  }
  ~StatistiquesEnregistrees() {
    essai_forms::Pomper();
    EXPECT_TRUE(!fabrique->derniere || fabrique->derniere->detruite) << "fiche statistique laissée au test suivant";
    GInstanciateurStatistiquesListe = nullptr;
    DefinirOptionsDebogage(avant);
  }
};

// Three columns over `n` articles ("Ligne i", i × 10, i × 3), shown, with the export and key buttons.
struct ListeStatsTableurEssai : essai_groupes::ListeGroupeeEssai {
  explicit ListeStatsTableurEssai(int n) {
    essai_police::ChargerPoliceArdelFontEssai();
    niveauMax = 1;
    auto* nom = Colonne(u"Nom", u"Nom", 90);
    auto* a = Colonne(u"A", u"Quantité", 70);
    auto* b = Colonne(u"B", u"Prix", 70);
    for (int i = 1; i <= n; ++i) {
      const uint32_t art = Noeud(0, Format(u"Ligne %d", {i}));
      nom->textes[art] = Format(u"Ligne %d", {i});
      a->textes[art] = Format(u"%d", {i * 10});
      b->textes[art] = Format(u"%d", {i * 3});
    }
    Lier();
    liste->SetAvecBouton(bCle, true);
    liste->ActiverExportCSV();
    fiche->Show();
    essai_forms::Pomper();
  }
  TNorvaneListe* g() const { return liste->Liste(); }
  int32_t Ligne(int32_t n) const { return g()->FixedRows() + n - 1; }
  // The developer entry of the export menu, chosen (its command runs as the menu's click runs it).
  void ChoisirDansExport(const std::u16string& debut) {
    TMenuItem* entree = liste->AscenseurV()->EntreeModeTableur();
    ASSERT_NE(entree, nullptr);
    ASSERT_EQ(entree->Caption().substr(0, debut.size()), debut);
    entree->Click();
    essai_forms::Pomper();
  }
  // The cells the source holds, their texts in order.
  std::vector<String> CellulesSource() const {
    std::vector<String> textes;
    if (auto* s = dynamic_cast<TGenStatsObject*>(liste->SourceStats()))
      for (const TypeInfosCell& c : s->Cellules()) textes.push_back(c.Texte());
    return textes;
  }
};

}  // namespace

TEST(FicheStatistiquesSkinListe, LEntreeDuMenuOuvreLaFicheACoteDeLaListe) {
  StatistiquesEnregistrees stats;
  ListeStatsTableurEssai e(6);
  TMenuItem* entree = e.liste->AscenseurV()->EntreeModeTableur();
  ASSERT_NE(entree, nullptr);
  // A factory is registered: the developer entry is offered.
  EXPECT_TRUE(entree->Visible());
  const TOstraOptions ostra = e.g()->OstraOptions();
  const TListOptions options = e.g()->Options();

  e.ChoisirDansExport(u"DEBUG - Activer le mode");
  ASSERT_EQ(stats.fabrique->appels, 1);
  ASSERT_NE(e.liste->FicheStats(), nullptr);
  EXPECT_TRUE(e.liste->ModeTableur());
  TFicheStatsEssai* fiche = stats.fabrique->derniere.get();
  // Made for this panel over the mode's source, a source over this grid.
  EXPECT_EQ(stats.fabrique->controle, e.liste);
  ASSERT_NE(e.liste->SourceStats(), nullptr);
  EXPECT_EQ(stats.fabrique->source.get(), e.liste->SourceStats());
  EXPECT_NE(dynamic_cast<TGenStatsObjectListe*>(e.liste->SourceStats()), nullptr);
  // Shown beside the list: its top-left corner at the panel's top-right corner.
  EXPECT_TRUE(fiche->forme->Visible());
  const forms::TPoint coin = e.liste->ClientToScreen(forms::TPoint{e.liste->Width(), 0});
  EXPECT_EQ(fiche->forme->Left(), coin.X);
  EXPECT_EQ(fiche->forme->Top(), coin.Y);
  EXPECT_EQ(entree->Caption(), u"Quitter le mode \"Tableur et statistiques\"");

  // The source names the cells as the headers do, and the levels.
  IDataSourceListe* source = e.liste->SourceStats();
  EXPECT_EQ(source->NomCellule(forms::TPoint{1, e.Ligne(1)}), u"B1");
  EXPECT_EQ(source->NomCellule(forms::TPoint{2, e.Ligne(4)}), u"C4");
  std::vector<String> niveaux;
  source->GetNomsNiveaux(niveaux);
  ASSERT_EQ(niveaux.size(), 9u);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(niveaux[static_cast<size_t>(i)], Format(u"Niveau %d", {i + 1}));
  EXPECT_EQ(niveaux, e.liste->NomsNiveauxListe());

  // A click on a cell: the source gets it and the form computes.
  const int avant = fiche->actualisations;
  const forms::TRect cellule = e.g()->CellRect(1, e.Ligne(2), false);
  essai_forms::Cliquer(e.g(), cellule.Left + 5, cellule.Top + 5);
  EXPECT_EQ(e.CellulesSource(), (std::vector<String>{u"20"}));
  EXPECT_GT(fiche->actualisations, avant);

  // The entry chosen again closes the form and leaves the mode, the grid's options back.
  e.ChoisirDansExport(u"Quitter le mode");
  EXPECT_FALSE(e.liste->ModeTableur());
  EXPECT_EQ(e.liste->FicheStats(), nullptr);
  EXPECT_EQ(e.liste->SourceStats(), nullptr);
  EXPECT_EQ(e.g()->OstraOptions(), ostra);
  EXPECT_EQ(e.g()->Options(), options);
  EXPECT_EQ(entree->Caption(), u"Activer le mode \"Tableur et statistiques\"");
  // Released: freed once its messages are handled.
  essai_forms::Pomper();
  EXPECT_TRUE(fiche->detruite);
}

TEST(FicheStatistiquesSkinListe, GlisserSurLaGrilleSignaleLaSelectionPuisDonneLaPlage) {
  StatistiquesEnregistrees stats;
  ListeStatsTableurEssai e(8);
  e.ChoisirDansExport(u"DEBUG - Activer le mode");
  ASSERT_NE(e.liste->FicheStats(), nullptr);
  TFicheStatsEssai* fiche = stats.fabrique->derniere.get();
  const int actualisations = fiche->actualisations;

  // Pressed on B2, dragged to C4: while the range grows the form waits, at the release it computes.
  const forms::TRect de = e.g()->CellRect(1, e.Ligne(2), false);
  const forms::TRect vers = e.g()->CellRect(2, e.Ligne(4), false);
  essai_forms::Glisser(e.g(), de.Left + 5, de.Top + 5, vers.Left + 5, vers.Top + 5, 6);
  EXPECT_GT(fiche->signalements, 0);
  EXPECT_GT(fiche->reinitialisations, 0);
  EXPECT_GT(fiche->actualisations, actualisations);
  EXPECT_EQ(e.g()->GridState(), gsNormal);
  ASSERT_EQ(e.g()->CellsSelection().size(), 6u);
  std::vector<String> textes = e.CellulesSource();
  std::sort(textes.begin(), textes.end());
  EXPECT_EQ(textes, (std::vector<String>{u"12", u"20", u"30", u"40", u"6", u"9"}));
  // The source studies every column of the range.
  EXPECT_EQ(dynamic_cast<TGenStatsObject*>(e.liste->SourceStats())->Colonne(), -1);
}

TEST(FicheStatistiquesSkinListe, LaFermetureDeLaFicheOuLeBoutonDesColonnesQuittentLeMode) {
  StatistiquesEnregistrees stats;
  ListeStatsTableurEssai e(5);
  const TOstraOptions ostra = e.g()->OstraOptions();

  // The form closed by its window, as the user closes it.
  e.ChoisirDansExport(u"DEBUG - Activer le mode");
  TFicheStatsEssai* premiere = stats.fabrique->derniere.get();
  ASSERT_NE(premiere, nullptr);
  ASSERT_TRUE(e.liste->ModeTableur());
  QWindow* fenetre = forms::qt::WindowOf(premiere->forme);
  ASSERT_NE(fenetre, nullptr);
  fenetre->close();
  essai_forms::Pomper();
  EXPECT_FALSE(e.liste->ModeTableur());
  EXPECT_EQ(e.liste->FicheStats(), nullptr);
  EXPECT_EQ(e.g()->OstraOptions(), ostra);
  EXPECT_TRUE(premiere->detruite);

  // Opened again, then the column-settings button: the statistics end first.
  e.ChoisirDansExport(u"Activer le mode");
  ASSERT_EQ(stats.fabrique->appels, 2);
  TFicheStatsEssai* seconde = stats.fabrique->derniere.get();
  ASSERT_TRUE(e.liste->ModeTableur());
  int cles = 0;
  struct Journal {
    int* compte;
    void Cle(TObject*) { ++*compte; }
  } journal{&cles};
  e.liste->OnBoutonCleClick = TNotifyListeEvent(&journal, &Journal::Cle);
  TNVSkinListeBoutonImage* cle = e.liste->GetBoutonInterne(bCle);
  ASSERT_TRUE(cle->Visible());
  essai_forms::Cliquer(cle, cle->Width() / 2, cle->Height() / 2);
  essai_forms::Pomper();
  EXPECT_EQ(cles, 1);
  EXPECT_FALSE(e.liste->ModeTableur());
  EXPECT_EQ(e.liste->FicheStats(), nullptr);
  EXPECT_TRUE(seconde->detruite);
  EXPECT_EQ(e.g()->OstraOptions(), ostra);
}

TEST(FicheStatistiquesSkinListe, LaListeDetruiteAvecSaFicheOuverteLaLibere) {
  StatistiquesEnregistrees stats;
  auto e = std::make_unique<ListeStatsTableurEssai>(3);
  e->ChoisirDansExport(u"DEBUG - Activer le mode");
  TFicheStatsEssai* fiche = stats.fabrique->derniere.get();
  ASSERT_NE(fiche, nullptr);
  ASSERT_TRUE(e->liste->ModeTableur());
  e.reset();
  essai_forms::Pomper();
  EXPECT_TRUE(fiche->detruite);
}
