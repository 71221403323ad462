// The statistics window on real offscreen windows: a list panel in its
// spreadsheet mode, a range of cells dragged with the mouse, the window
// opened beside the list by the factory the list companions register, its
// title, its functions page (one "Nombre" column per source column and
// "Calculs groupés"), its pie (the column's long title, or "Sélection
// personnalisée"), a slice clicked, the Max cell found back in the list, the
// close that ends the mode, and screenshots at two densities.
#include <gtest/gtest.h>

#include <QTest>
#include <QWindow>

#include "controls/charts/NVPieGraph.h"
#include "controls/html/NVRadioCheck.h"
#include "controls/labels/NVLabel.h"
#include "controls/lists/NVComCtrls.h"
#include "controls/titles/NVPanelTitre.h"
#include "controls/waiting/NVToastForm.h"
#include "grid/panel/NVSkinListeColonnesStatistiques.h"
#include "listparts/InitialisationListparts.h"
#include "listparts/statistics/FicheStatistiquesListe.h"
#include "platform/core/Format.h"
#include "platform/forms/controls/PageControl.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/grid/panel/ListeGroupeeEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

namespace {

// A flat list: "Nom" and three number columns over `n` rows, in the spreadsheet mode with the
// real statistics window.
struct ListeStatsEssai : essai_groupes::ListeGroupeeEssai {
  explicit ListeStatsEssai(int n) {
    essai_police::ChargerPoliceArdelFontEssai();
    InitialiserListparts();
    niveauMax = 1;
    fiche->SetBounds(40, 40, 460, 300);
    auto* nom = Colonne(u"Nom", u"Nom", 80);
    auto* a = Colonne(u"Quantite", u"Quantité", 70);
    auto* b = Colonne(u"Prix", u"Prix", 70);
    auto* c = Colonne(u"Poids", u"Poids", 70);
    for (int i = 1; i <= n; ++i) {
      const uint32_t art = Noeud(0, Format(u"Ligne %d", {i}));
      nom->textes[art] = Format(u"Ligne %d", {i});
      a->cellules[art] = TypeInfosCell::CreateNombre(i * 10, 0);
      b->cellules[art] = TypeInfosCell::CreateNombre(i % 3, 0);
      c->cellules[art] = TypeInfosCell::CreateNombre(100 + i, 0);
    }
    forms::Application()->SetMainForm(fiche);
    Lier();
    fiche->Show();
    essai_forms::Pomper();
    liste->OuvrirStatistiques();
    essai_forms::Pomper();
  }
  ~ListeStatsEssai() {
    if (liste->ModeTableur()) liste->FermerStatistiques(nullptr);
    essai_forms::Pomper();
    FinaliserListparts();
  }
  TNorvaneListe* g() const { return liste->Liste(); }
  TFormSkinListeStats* Stats() const { return dynamic_cast<TFormSkinListeStats*>(liste->FicheStats()); }
  // Drags from data row r0 of grid column c0 to data row r1 of grid column c1 (rows from 1).
  void GlisserCellules(int32_t c0, int32_t r0, int32_t c1, int32_t r1) {
    const forms::TRect a = g()->CellRect(c0, g()->FixedRows() + r0 - 1, false);
    const forms::TRect b = g()->CellRect(c1, g()->FixedRows() + r1 - 1, false);
    essai_forms::Glisser(g(), (a.Left + a.Right) / 2, (a.Top + a.Bottom) / 2, (b.Left + b.Right) / 2,
                         (b.Top + b.Bottom) / 2, 6);
    essai_forms::Pomper();
  }
  // The grid column of a list column.
  int32_t Col(StringView nom) const {
    for (int32_t c = 0; c < g()->ColCount(); ++c)
      if (TAbstractInfoColonneBase* col = g()->GetColonne(c); col && col->Nom == nom) return c;
    return -1;
  }
  std::vector<String> TitresFonctions() const {
    std::vector<String> r;
    const TTableInfoColonne& cols = Stats()->PageFonctions()->ListeFunc()->Liste()->ColonnesAffichees();
    for (int32_t i = 0; i < cols.Count(); ++i) r.push_back(cols[i]->TitreLong);
    return r;
  }
};

}  // namespace

TEST(FicheStatistiquesListe, UnePlageGlisseeDansUneColonneDonneSesStatistiquesEtSonCamembert) {
  ListeStatsEssai e(8);
  ASSERT_TRUE(e.liste->ModeTableur());
  TFormSkinListeStats* s = e.Stats();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->Visible());
  // Its title waiting for cells.
  EXPECT_EQ(s->Titre(), u"Sélectionner des cellules");
  EXPECT_EQ(s->Caption(), u"Graphique");
  EXPECT_EQ(s->TSFunc()->Caption(), u"Statistiques numériques");
  EXPECT_EQ(s->TSGraph()->Caption(), u"Statistiques graphe");
  EXPECT_FALSE(s->AvecResultat());

  const int32_t q = e.Col(u"Quantite");
  ASSERT_GE(q, 0);
  e.GlisserCellules(q, 1, q, 4);
  EXPECT_EQ(e.liste->CellulesStatistiques().size(), 4u);
  EXPECT_EQ(s->Titre(), Format(u"Plage de sélection de %s à %s",
                               {TNVCustomSkinListe::NomCelluleListe(*e.g(), TListCoord{q, e.g()->FixedRows()}),
                                TNVCustomSkinListe::NomCelluleListe(*e.g(), TListCoord{q, e.g()->FixedRows() + 3})}));
  EXPECT_TRUE(s->AvecResultat());
  // The functions page first: the names, then one number column.
  EXPECT_EQ(s->PageCtrlStats()->ActivePage(), s->TSFunc());
  EXPECT_EQ(e.TitresFonctions(), (std::vector<String>{u"Fonctions", u"Quantité"}));
  TFuncResult r;
  ASSERT_TRUE(s->Stats()->GetTableStats().CalculerFonctions(dwNombre, q, -1, r));
  EXPECT_EQ(r[ftSum].Value(), 100);
  EXPECT_EQ(r[ftCnt].Value(), 4);
  // The pie: one slice per value, the column's long title as caption, shown in the combo.
  TPageGrapheStats* graphe = s->PageGraphe();
  EXPECT_EQ(graphe->PieGraph()->Caption(), u"Quantité");
  EXPECT_EQ(graphe->PieGraph()->Serie().Count(), 4);
  EXPECT_EQ(graphe->PieGraph()->Serie().Items(0)->ValName, u"40");
  EXPECT_EQ(graphe->PieGraph()->Serie().Items(0)->ValColor, 0xC0DCC0);
  ASSERT_GE(graphe->CBColonnes()->ItemIndex(), 0);
  EXPECT_EQ(graphe->CBColonnes()->Items()[graphe->CBColonnes()->ItemIndex()], u"Quantité");
  // The highlighted column is the studied one; the list keeps the dragged cells.
  EXPECT_TRUE(e.g()->GetColonne(q)->Highlighted());
  EXPECT_EQ(e.g()->CellsSelection().size(), 4u);
  // A slice clicked lists its texts.
  graphe->PieGraph()->SelectValue(graphe->PieGraph()->Serie().Items(1), true);
  ASSERT_EQ(graphe->Valeurs().size(), 1u);
  EXPECT_EQ(graphe->Valeurs()[0], (std::pair<String, int32_t>{u"30", 1}));
  EXPECT_EQ(graphe->LblValues()->Caption(), u"Valeurs de 30");
}

TEST(FicheStatistiquesListe, TroisColonnesDeNombresEtUneSelectionPersonnalisee) {
  ListeStatsEssai e(6);
  TFormSkinListeStats* s = e.Stats();
  ASSERT_NE(s, nullptr);
  const int32_t q = e.Col(u"Quantite");
  const int32_t p = e.Col(u"Poids");
  e.GlisserCellules(q, 2, p, 4);
  EXPECT_EQ(e.liste->CellulesStatistiques().size(), 9u);
  // The function names, three "Nombre" columns under their kind's title, and the grouped calculations.
  EXPECT_EQ(e.TitresFonctions(),
            (std::vector<String>{u"Fonctions", u"Quantité", u"Prix", u"Poids", u"Calculs groupés"}));
  int32_t nombres = 0;
  const TTableInfoColonne& cols = s->PageFonctions()->ListeFunc()->Liste()->ColonnesAffichees();
  for (int32_t i = 0; i < cols.Count(); ++i)
    if (auto* c = dynamic_cast<TInfoColStat*>(cols[i]); c && c->Type() == dwNombre && c->IndexColOrigine() >= 0)
      ++nombres;
  EXPECT_EQ(nombres, 3);
  EXPECT_EQ(TInfoColStat::TitreType(dwNombre), u"Nombre");
  // The grouped column sums the three columns: 20+30+40, 2+0+1, 102+103+104.
  TNVSkinListe* lf = s->PageFonctions()->ListeFunc();
  TListOstraDrawState etat;
  TypeInfosCell somme;
  uint32_t numero = 0;
  ASSERT_TRUE(lf->NumeroArticleDeLigne(lf->Liste()->FixedRows() + 2, numero));
  ASSERT_TRUE(cols[cols.Count() - 1]->GetInfosCell(numero, etat, somme));
  EXPECT_EQ(somme.DrawCell(), dwTotal);
  EXPECT_EQ(somme.Texte(), TypeInfosCell::CreateNombre(402, 2).ToString(iceDefault));
  TypeInfosCell nom;
  ASSERT_TRUE(cols[0]->GetInfosCell(numero, etat, nom));
  EXPECT_EQ(nom.Texte(), u"Somme");
  // Over several columns the pie's caption is the custom selection.
  EXPECT_EQ(s->PageGraphe()->PieGraph()->Caption(), u"Sélection personnalisée");
  EXPECT_EQ(s->PageGraphe()->CBColonnes()->ItemIndex(), -1);

  // The Max cell of "Poids" selected on the functions page frames its cell in the list: row 4.
  const TLigneAffichage* max = nullptr;
  int32_t ligneMax = -1;
  for (int32_t row = lf->Liste()->FixedRows(); row < lf->Liste()->RowCount(); ++row)
    if (lf->NumeroArticleDeLigne(row, numero))
      if (const TLigneAffichage* l = s->PageFonctions()->Ligne(numero); l && !l->FCumul && l->FFuncType == ftMax) {
        max = l;
        ligneMax = row;
      }
  ASSERT_NE(max, nullptr);
  const TLigneAffichage* pere = s->PageFonctions()->Ligne(max->FNumeroPere);
  ASSERT_NE(pere, nullptr);
  EXPECT_EQ(pere->FFuncResults.at(p).at(dwNombre)[ftMax].CellPos(),
            (forms::TPoint{p, e.g()->FixedRows() + 3}));
  EXPECT_GE(ligneMax, 0);
}

TEST(FicheStatistiquesListe, LesColonnesDUnMemeGenreOntLeurTitreSousCeluiDuGenre) {
  // Number cells in one column, then in three: one title row, then two ("Nombre" over the
  // columns of the kind, their own titles under it), and back to one.
  ListeStatsEssai e(6);
  TFormSkinListeStats* s = e.Stats();
  ASSERT_NE(s, nullptr);
  TNVSkinListe* lf = s->PageFonctions()->ListeFunc();
  TNorvaneListe* g = lf->Liste();
  const int32_t q = e.Col(u"Quantite");
  const int32_t p = e.Col(u"Poids");
  struct Cas {
    const char* nom;
    int32_t derniereColonne;
    int fixes;
  };
  for (const Cas& c : {Cas{"une colonne", q, 1}, Cas{"trois colonnes", p, 2}, Cas{"une colonne encore", q, 1}}) {
    SCOPED_TRACE(c.nom);
    e.GlisserCellules(q, 2, c.derniereColonne, 4);
    ASSERT_TRUE(lf->Visible());
    EXPECT_EQ(g->FixedRows(), c.fixes);
    // Five function rows under the titles, whatever their number.
    EXPECT_EQ(g->RowCount(), c.fixes + 5);
    EXPECT_EQ(g->AvecGroupes(), c.fixes == 2);
    uint32_t numero = 0;
    ASSERT_TRUE(lf->NumeroArticleDeLigne(g->FixedRows(), numero));
    TypeInfosCell nom;
    TListOstraDrawState etat;
    ASSERT_TRUE(g->GetColonne(0)->GetInfosCell(numero, etat, nom));
    EXPECT_EQ(nom.Texte(), u"Min");
  }
  e.GlisserCellules(q, 2, p, 4);
  const TTableInfoColonne& cols = g->ColonnesAffichees();
  for (int32_t i = 1; i < cols.Count(); ++i) {
    TGroupeColonne groupe;
    ASSERT_TRUE(g->GroupeParNomColonne(cols[i]->Nom, groupe, 0)) << ToUtf8(cols[i]->TitreLong);
    EXPECT_EQ(groupe.Titre, u"Nombre");
    EXPECT_EQ(groupe.NomsColonnes.Count(), 4);
  }
  TGroupeColonne aucun;
  EXPECT_FALSE(g->GroupeParNomColonne(cols[0]->Nom, aucun, 0));

  // Painted: "Nombre" once across its four columns in the first title row, their own titles in the
  // second, "Fonctions" over both rows.
  auto photo = [&](const std::string& densite) {
    s->PageCtrlStats()->SetActivePage(s->TSFunc());
    essai_forms::Pomper();
    essai_forms::Avancer(200);
    lf->Invalidate();
    essai_forms::Pomper();
    TGroupeColonne groupe;
    ASSERT_TRUE(g->GroupeParNomColonne(cols[1]->Nom, groupe, 0));
    EXPECT_TRUE(groupe.PeintureOk);
    const forms::TRect premiere = g->CellRect(1, 0, false);
    const forms::TRect derniere = g->CellRect(cols.Count() - 1, 0, false);
    EXPECT_EQ(groupe.Rect.Left, premiere.Left);
    EXPECT_EQ(groupe.Rect.Right, derniere.Right);
    EXPECT_EQ(groupe.Rect.Bottom, premiere.Bottom);
    EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(lf),
                                                  "listparts/statistiques-fonctions-groupees-" + densite));
  };
  photo("96");
  s->ScaleForPPI(144);
  essai_forms::Avancer(200);
  s->Invalidate();
  essai_forms::Pomper();
  essai_forms::Avancer(200);
  photo("144");
}

TEST(FicheStatistiquesListe, FermerLaFicheTermineLeMode) {
  ListeStatsEssai e(4);
  TFormSkinListeStats* s = e.Stats();
  ASSERT_NE(s, nullptr);
  s->Close();
  essai_forms::Pomper();
  EXPECT_FALSE(e.liste->ModeTableur());
  EXPECT_EQ(e.liste->FicheStats(), nullptr);
  // And the factory opens a new one.
  e.liste->OuvrirStatistiques();
  essai_forms::Pomper();
  EXPECT_NE(e.Stats(), nullptr);
}

TEST(FicheStatistiquesListe, CapturesAuxDeuxDensites) {
  ListeStatsEssai e(8);
  TFormSkinListeStats* s = e.Stats();
  ASSERT_NE(s, nullptr);
  const int32_t q = e.Col(u"Quantite");
  e.GlisserCellules(q, 1, q, 6);
  essai_forms::Avancer(100);
  // The largest slice chosen: its texts in the value list.
  TNVPieGraph* pie = s->PageGraphe()->PieGraph();
  ASSERT_GT(pie->Serie().Count(), 0);
  pie->SelectValue(pie->Serie().Items(0), true);
  ASSERT_EQ(s->PageGraphe()->Valeurs().size(), 1u);
  auto photos = [&](const std::string& densite) {
    s->PageCtrlStats()->SetActivePage(s->TSFunc());
    essai_forms::Pomper();
    // The deferred resize of a page shown again, then its paint.
    essai_forms::Avancer(200);
    s->PageFonctions()->ListeFunc()->Invalidate();
    essai_forms::Pomper();
    EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(s->PageCtrlStats()),
                                                  "listparts/statistiques-fonctions-" + densite));
    s->PageCtrlStats()->SetActivePage(s->TSGraph());
    essai_forms::Pomper();
    essai_forms::Avancer(100);
    EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(s->PageCtrlStats()),
                                                  "listparts/statistiques-graphe-" + densite));
    EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(s->PanelTitre()),
                                                  "listparts/statistiques-titre-" + densite));
  };
  photos("96");
  s->ScaleForPPI(144);
  essai_forms::Avancer(200);
  s->Invalidate();
  essai_forms::Pomper();
  essai_forms::Avancer(200);
  photos("144");
}

TEST(FicheStatistiquesListe, DetaillerParNiveauDonneUneLigneParNiveau) {
  essai_police::ChargerPoliceArdelFontEssai();
  InitialiserGrid();
  {
    auto* fiche = new forms::TForm(nullptr);
    fiche->SetBounds(40, 40, 600, 400);
    RefPtr<TGenStatsObjectListe> source = New<TGenStatsObjectListe>(nullptr);
    RefPtr<TStatistiquesCellules> stats = New<TStatistiquesCellules>();
    source->AttacherCalcul(stats.get());
    auto* page = new TPageFonctionsStats(fiche, source.get(), stats.get());
    page->SetParent(fiche);
    page->SetAlign(forms::alClient);
    fiche->Show();
    std::vector<TypeInfosCell> cellules;
    for (int i = 0; i < 4; ++i) {
      TypeInfosCell c = TypeInfosCell::CreateNombre(10 * (i + 1), 0);
      c.DefaultsProps(forms::TRect{}, forms::TPoint{1, i + 1});
      c.Level = 1 + i % 2;
      cellules.push_back(c);
    }
    source->SetCellules(-1, cellules);
    page->Actualiser();
    essai_forms::Pomper();
    // Two levels: the band and its check box show; unchecked, five function rows over every level.
    EXPECT_TRUE(page->PanelTitre()->Visible());
    EXPECT_TRUE(page->CBSepLvl()->Enabled());
    TNVSkinListe* l = page->ListeFunc();
    auto lignes = [&] {
      std::vector<String> r;
      for (int32_t row = l->Liste()->FixedRows(); row < l->Liste()->RowCount(); ++row) {
        uint32_t n = 0;
        if (!l->NumeroArticleDeLigne(row, n)) continue;
        const TLigneAffichage* a = page->Ligne(n);
        if (!a) continue;
        if (a->FCumul) {
          r.push_back(a->FLevelString);
        } else {
          TypeInfosCell nom;
          TListOstraDrawState etat;
          l->Liste()->GetColonne(0)->GetInfosCell(n, etat, nom);
          r.push_back(nom.Texte());
        }
      }
      return r;
    };
    EXPECT_EQ(lignes(), (std::vector<String>{u"Min", u"Max", u"Somme", u"Moyenne", u"Occurence"}));
    page->CBSepLvl()->SetChecked(true);
    page->Actualiser();
    EXPECT_EQ(lignes(), (std::vector<String>{u"Niveau 1", u"Min", u"Max", u"Somme", u"Moyenne", u"Occurence",
                                             u"Niveau 2", u"Min", u"Max", u"Somme", u"Moyenne", u"Occurence"}));
    source->AttacherCalcul(nullptr);
    delete fiche;
  }
  FinaliserGrid();
}

TEST(FicheStatistiquesListe, LesCombosChoisissentLaColonneEtLesLibellesDuCamembert) {
  ListeStatsEssai e(6);
  TFormSkinListeStats* s = e.Stats();
  ASSERT_NE(s, nullptr);
  TPageGrapheStats* graphe = s->PageGraphe();
  // Every column offered, "<Données sources>" first among the labels.
  ASSERT_EQ(graphe->CBColonnes()->Items().Count(), 4);
  EXPECT_EQ(graphe->CBCaptions()->Items()[0], u"<Données sources>");
  EXPECT_EQ(graphe->CBCaptions()->Items()[3], u"Prix");
  // "Prix" chosen: its cells (1, 2, 0, 1, 2, 0) make three groups, the column's title as caption.
  graphe->CBColonnes()->SetItemIndex(2);
  graphe->CBColonnesChange(nullptr);
  EXPECT_EQ(graphe->PieGraph()->Caption(), u"Prix");
  ASSERT_EQ(graphe->PieGraph()->Serie().Count(), 3);
  EXPECT_EQ(graphe->PieGraph()->Serie().Items(0)->ValName, u"2");
  EXPECT_EQ(graphe->PieGraph()->Serie().Items(0)->ValDouble, 4);
  // Labels from "Nom": the slice "2" lists the names of rows 2 and 5.
  graphe->CBCaptions()->SetItemIndex(1);
  graphe->CBCaptionsChange(nullptr);
  graphe->PieGraph()->SelectValue(graphe->PieGraph()->Serie().Items(0), true);
  EXPECT_EQ(graphe->Valeurs(), (std::vector<std::pair<String, int32_t>>{{u"Ligne 2", 1}, {u"Ligne 5", 1}}));
  EXPECT_TRUE(e.g()->GetColonne(e.Col(u"Nom"))->Highlighted());
}

namespace {

// A source over no grid that notes the cells it is asked to show.
class TSourceStatsEssai : public TGenStatsObjectListe {
 public:
  TSourceStatsEssai() : TGenStatsObjectListe(nullptr) {}
  void MontrerCellules(const std::vector<forms::TPoint>& ACellules) override { montrees = ACellules; }
  std::vector<forms::TPoint> montrees;
};

}  // namespace

TEST(FicheStatistiquesListe, ChoisirLeMaxMontreLaCelluleQuiLeTient) {
  essai_police::ChargerPoliceArdelFontEssai();
  InitialiserGrid();
  {
    auto* fiche = new forms::TForm(nullptr);
    fiche->SetBounds(40, 40, 600, 400);
    RefPtr<TSourceStatsEssai> source = New<TSourceStatsEssai>();
    RefPtr<TStatistiquesCellules> stats = New<TStatistiquesCellules>();
    source->AttacherCalcul(stats.get());
    auto* page = new TPageFonctionsStats(fiche, source.get(), stats.get());
    page->SetParent(fiche);
    page->SetAlign(forms::alClient);
    fiche->Show();
    std::vector<TypeInfosCell> cellules;
    const double valeurs[] = {5, 42, 17};
    for (int i = 0; i < 3; ++i) {
      TypeInfosCell c = TypeInfosCell::CreateNombre(valeurs[i], 0);
      c.DefaultsProps(forms::TRect{}, forms::TPoint{2, 3 + i});
      cellules.push_back(c);
    }
    source->SetCellules(-1, cellules);
    page->Actualiser();
    essai_forms::Pomper();
    // A click on the Max row of the number column: the cell holding 42.
    TNorvaneListe* g = page->ListeFunc()->Liste();
    const forms::TRect r = g->CellRect(1, g->FixedRows() + 1, false);
    essai_forms::Cliquer(g, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    essai_forms::Pomper();
    EXPECT_EQ(source->montrees, (std::vector<forms::TPoint>{{2, 4}}));
    // The Somme row points at no cell.
    source->montrees.clear();
    const forms::TRect s = g->CellRect(1, g->FixedRows() + 2, false);
    essai_forms::Cliquer(g, (s.Left + s.Right) / 2, (s.Top + s.Bottom) / 2);
    essai_forms::Pomper();
    EXPECT_TRUE(source->montrees.empty());
    source->AttacherCalcul(nullptr);
    delete fiche;
  }
  FinaliserGrid();
}

TEST(FicheStatistiquesListe, UneSelectionEnCoursMontreLeToastQueLeResultatCache) {
  InstanciateurToast = RefPtr<IInstanciateurToast>(New<TInstanciateurToast>().get());
  {
    ListeStatsEssai e(5);
    TFormSkinListeStats* s = e.Stats();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->Toast(), nullptr);
    s->SignalerSelection();
    essai_forms::Pomper();
    EXPECT_TRUE(s->Toast()->EstVisible());
    auto* toast = dynamic_cast<TNVToastForm*>(s->Toast());
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->ShowCaption(), u"En cours de sélection");
    const int32_t q = e.Col(u"Quantite");
    e.GlisserCellules(q, 1, q, 2);
    EXPECT_FALSE(s->Toast()->EstVisible());
    // Back to the empty state: the title waits, the pie is empty.
    s->Reinitialiser();
    EXPECT_EQ(s->Titre(), u"Sélectionner des cellules");
    EXPECT_EQ(s->PageGraphe()->PieGraph()->Serie().Count(), 0);
  }
  InstanciateurToast = nullptr;
}

TEST(FicheStatistiquesListe, LaListeDesFonctionsMontreSesLignesJusquADix) {
  essai_police::ChargerPoliceArdelFontEssai();
  InitialiserGrid();
  {
    auto* fiche = new forms::TForm(nullptr);
    fiche->SetBounds(40, 40, 600, 500);
    RefPtr<TGenStatsObjectListe> source = New<TGenStatsObjectListe>(nullptr);
    RefPtr<TStatistiquesCellules> stats = New<TStatistiquesCellules>();
    source->AttacherCalcul(stats.get());
    auto* page = new TPageFonctionsStats(fiche, source.get(), stats.get());
    page->SetParent(fiche);
    page->SetAlign(forms::alClient);
    fiche->Show();
    std::vector<TypeInfosCell> cellules;
    for (int i = 0; i < 6; ++i) {
      TypeInfosCell c = TypeInfosCell::CreateNombre(10 * (i + 1), 0);
      c.DefaultsProps(forms::TRect{}, forms::TPoint{1, i + 1});
      c.Level = 1 + i % 3;
      cellules.push_back(c);
    }
    source->SetCellules(-1, cellules);
    TNVSkinListe* l = page->ListeFunc();
    TNorvaneListe* g = l->Liste();
    const int dixLignes = (g->DefaultRowHeight() + g->GridLineWidth()) * 10;
    struct Cas {
      bool parNiveau;
      int lignes;  // title and data rows
      bool dix;    // held to ten rows
    };
    for (const Cas& c : {Cas{false, 6, false}, Cas{true, 19, true}, Cas{false, 6, false}}) {
      SCOPED_TRACE(c.parNiveau);
      page->CBSepLvl()->SetChecked(c.parNiveau);
      page->Actualiser();
      essai_forms::Pomper();
      ASSERT_EQ(g->RowCount(), c.lignes);
      // The five function rows and the title: the list ends under its last row, the page below stays empty.
      if (c.dix) {
        EXPECT_EQ(l->Height(), dixLignes);
        EXPECT_LT(l->Height(), l->HauteurIdeale());
      } else {
        EXPECT_EQ(l->Height(), l->HauteurIdeale());
        EXPECT_LT(l->Height(), dixLignes);
      }
      EXPECT_LT(l->Top() + l->Height(), page->ClientHeight());
    }
    // A page lower than the list's rows: the list takes the page, under the band of levels.
    page->CBSepLvl()->SetChecked(true);
    page->Actualiser();
    fiche->SetClientHeight(page->PanelTitre()->Height() + dixLignes / 2);
    essai_forms::Pomper();
    EXPECT_EQ(l->Top() + l->Height(), page->ClientHeight());
    source->AttacherCalcul(nullptr);
    delete fiche;
  }
  FinaliserGrid();
}

TEST(FicheStatistiquesListe, LeCamembertEcritDansLaPoliceDIcones) {
  ListeStatsEssai e(3);
  TFormSkinListeStats* s = e.Stats();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->PageGraphe()->PieGraph()->Font().Name(), u"Ardel-Font");
  EXPECT_EQ(s->PageGraphe()->PieGraph()->TitleFontSize(), 11);
}

TEST(FicheStatistiquesListe, AgrandirOuRestaurerLaFicheRecalculeLesStatistiques) {
  ListeStatsEssai e(6);
  TFormSkinListeStats* s = e.Stats();
  ASSERT_NE(s, nullptr);
  const int32_t q = e.Col(u"Quantite");
  e.GlisserCellules(q, 1, q, 3);
  const String titre = s->Titre();
  ASSERT_NE(titre, u"Sélectionner des cellules");
  // Back to the empty state by hand: the next display is the window's own doing.
  for (const forms::TWindowState etat : {forms::wsMaximized, forms::wsNormal}) {
    SCOPED_TRACE(static_cast<int>(etat));
    s->Reinitialiser();
    ASSERT_EQ(s->Titre(), u"Sélectionner des cellules");
    s->SetWindowState(etat);
    essai_forms::Pomper();
    essai_forms::Avancer(100);
    EXPECT_EQ(s->WindowState(), etat);
    EXPECT_EQ(s->Titre(), titre);
    EXPECT_EQ(s->PageGraphe()->PieGraph()->Serie().Count(), 3);
  }
  // A plain resize is no maximise: nothing is recomputed.
  s->Reinitialiser();
  s->SetBounds(s->Left(), s->Top(), s->Width() + 40, s->Height() + 20);
  essai_forms::Pomper();
  EXPECT_EQ(s->Titre(), u"Sélectionner des cellules");
}
