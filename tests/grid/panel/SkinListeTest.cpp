// The list panel: what it makes and how it sizes it (bars from the system's
// scroll-bar metrics, the row-height classes, title heights), its free
// caption zone, its batches of changes, its layout around the grid, the
// scroll-bar style and grouping levels, the grid's row cursor and
// notifications answered through its events, and the bottom bar's ground by
// theme.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "application/settings/OptionsLibrairies.h"
#include "controls/menus/MenuContextuel.h"
#include "controls/menus/NVPopupMenu.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "grid/columns/InfoColonne.h"
#include "grid/panel/NVAscenseursListe.h"
#include "grid/panel/NVSkinListe.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Themes.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/grid/panel/FicheSkinListeEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

using forms::TRect;

namespace {

using essai_skin_liste::FicheSkinListe;

// The owner of a panel in the tests: N data rows behind the row cursor, and a
// journal of the events it received.
struct GestionnaireSkinListe {
  TNVSkinListe* liste = nullptr;
  int lignes = 0;
  int curseur = 0;
  int cellules = 0;
  bool refuserSelection = false;
  bool flecheBas = false;
  bool flecheHaut = true;
  std::vector<std::string> journal;

  void Sauver(TObject* s) {
    EXPECT_EQ(s, liste);
    journal.push_back("sauver");
  }
  bool Premier(TObject*, const TListCoord& c) {
    journal.push_back("premier " + std::to_string(c.Y));
    curseur = c.Y;
    return curseur <= lignes;
  }
  bool Avancer(TObject*, const TListCoord& c) {
    journal.push_back("avancer " + std::to_string(c.Y));
    return ++curseur <= lignes;
  }
  void Restaurer(TObject*) { journal.push_back("restaurer"); }
  void Cellule(TObject* s, int32_t, int32_t, TRect&, TListOstraDrawState) {
    EXPECT_EQ(s, liste);
    ++cellules;
  }
  void Selection(TObject*, int32_t, int32_t, bool& ok) { ok = !refuserSelection; }
  void LignesAvant(TObject*) { journal.push_back("lignes-avant"); }
  void LignesApres(TObject*) { journal.push_back("lignes-apres"); }
  void AvantDefilement(TObject*, const TListCoord& a, const TListCoord& n) {
    journal.push_back("avant-defilement " + std::to_string(a.Y) + ">" + std::to_string(n.Y));
  }
  void Defilement(TObject*) { journal.push_back("defilement"); }
  void EtatFleches(TObject*, bool& bas, bool& haut) {
    bas = flecheBas;
    haut = flecheHaut;
  }
  void Fleche(TObject*, intptr_t tag) { journal.push_back("fleche " + std::to_string(tag)); }
  void Deploiement(TObject*, bool d) { journal.push_back(d ? "deployer" : "reduire"); }
};

}  // namespace

TEST(SkinListe, ConstructionDonneLesTaillesEtLesParties) {
  FicheSkinListe f;
  TNVSkinListe& l = *f.liste;
  // 17-pixel system scroll bars at 96 PPI: bars of 19.
  EXPECT_EQ(l.LargeurAscenseurV(), 19);
  EXPECT_EQ(l.HauteurAscenseurH(), 19);
  ASSERT_NE(l.Liste(), nullptr);
  EXPECT_EQ(l.Liste()->Name(), u"Liste");
  EXPECT_EQ(l.Liste()->Parent(), &l);
  EXPECT_EQ(l.Liste()->ListeParente(), static_cast<IListeParente*>(&l));
  EXPECT_EQ(l.AscenseurV()->Name(), u"AscenseurV");
  EXPECT_EQ(l.AscenseurH()->Name(), u"AscenseurH");
  EXPECT_EQ(l.AscenseurV()->ScrollBar()->Name(), u"ScrollV");
  EXPECT_EQ(l.AscenseurH()->ScrollBar()->Name(), u"ScrollH");
  EXPECT_EQ(l.LibelleExtraction().Label(), l.AscenseurH()->LabelExtraction());
  EXPECT_EQ(l.LibelleSelection().Label(), l.AscenseurH()->LabelSelection());
  EXPECT_EQ(l.DefaultRowHeight(), 22);
  EXPECT_EQ(l.Liste()->HauteurTitre(), 30);
  EXPECT_EQ(l.Liste()->HauteurTitreGroupe(), 16);
  EXPECT_EQ(l.ScrollBars(), forms::ssBoth);
  EXPECT_TRUE(l.AscenseurVVisible());
  EXPECT_TRUE(l.AscenseurHVisible());
  EXPECT_FALSE(l.EnMiseAJour());
  EXPECT_TRUE(l.AvecCadre());
  EXPECT_FALSE(l.ShowHintTitre());
  EXPECT_TRUE(l.ShowHint());
  EXPECT_EQ(l.NiveauCourant(), 0);
  EXPECT_EQ(l.NombreCumuls(), 0);
  EXPECT_EQ(l.HauteurZoneLibre(), 0);
  EXPECT_EQ(l.Liste()->NiveauZoom(), 1);
  EXPECT_EQ(l.Liste()->CouleurLigneCreation(), ModeSombreActif() ? forms::clBlack : forms::TColor(0xFFFFFF));
  EXPECT_TRUE(l.LibelleExtraction().Automatique());
  EXPECT_TRUE(l.LibelleSelection().Automatique());
  EXPECT_EQ(l.LibelleExtraction().Label()->Color(), forms::TColor(0xC5C5C5));
  EXPECT_EQ(l.LibelleSelection().Label()->Color(), forms::TColor(0x808080));
}

TEST(SkinListe, ClassesDeHauteurDeLignes) {
  FicheSkinListe f;
  TNVSkinListe& l = *f.liste;
  struct Cas {
    int classe;
    int hauteur;
  };
  for (const Cas& c : {Cas{0, 18}, Cas{1, 22}, Cas{5, 26}, Cas{2, 26}, Cas{-1, 26}, Cas{0, 18}}) {
    SCOPED_TRACE(c.classe);
    l.Liste()->SetHauteurTitre(12);
    l.DefinirHauteursLignes(c.classe);
    EXPECT_EQ(l.DefaultRowHeight(), c.hauteur);
    EXPECT_EQ(l.Liste()->HauteurTitre(), 30);
    EXPECT_EQ(l.Liste()->HauteurTitreGroupe(), 16);
    EXPECT_EQ(l.Font().Size(), TaillePoliceNiveau(NiveauPoliceListe()));
    EXPECT_EQ(l.Liste()->Canvas().Font().Size(), TaillePoliceNiveau(NiveauPoliceListe()));
  }
}

TEST(SkinListe, HauteurDeLaZoneLibre) {
  FicheSkinListe f;
  TNVSkinListe& l = *f.liste;
  const int hauteurGrille = l.Liste()->Height();
  // One line at rows of 22: one and a half rows.
  l.DefinirZoneLibre(true, u"  Aucun élément  ");
  EXPECT_EQ(l.ZoneLibre().Caption(), u"Aucun élément");
  EXPECT_EQ(l.HauteurZoneLibre(), 33);
  EXPECT_EQ(l.CalculerHauteurZoneLibre(300), 33);
  EXPECT_EQ(l.Liste()->Height(), hauteurGrille - 33);
  // Rows of 26: Trunc(39).
  l.DefinirHauteursLignes(2);
  EXPECT_EQ(l.CalculerHauteurZoneLibre(300), 39);
  l.DefinirHauteursLignes(1);
  // A caption wrapped on many lines in a narrow width: 1.2 times its height wins.
  const String longue = u"Une légende assez longue pour tenir sur plusieurs lignes dans une zone étroite";
  l.DefinirZoneLibre(true, longue);
  TRect r{0, 0, 60, 0};
  l.Liste()->Canvas().DrawText(longue, r, forms::DT_CALCRECT | forms::DT_WORDBREAK | forms::DT_NOPREFIX);
  ASSERT_GT(static_cast<int>(1.2 * r.Height()), 33);
  EXPECT_EQ(l.CalculerHauteurZoneLibre(60), static_cast<int>(1.2 * r.Height()));
  // Hidden, or without caption: no zone, the grid gets its height back.
  l.DefinirZoneLibre(false, u"Aucun élément");
  EXPECT_EQ(l.HauteurZoneLibre(), 0);
  EXPECT_EQ(l.Liste()->Height(), hauteurGrille);
  l.DefinirZoneLibre(true, u"   ");
  EXPECT_EQ(l.ZoneLibre().Caption(), u"");
  EXPECT_EQ(l.HauteurZoneLibre(), 0);
  EXPECT_EQ(l.CalculerHauteurZoneLibre(300), 0);
}

TEST(SkinListe, LotsDeModificationsNeSImbriquentPas) {
  FicheSkinListe f;
  TNVSkinListe& l = *f.liste;
  const TRect avant = l.Liste()->BoundsRect();
  ASSERT_TRUE(l.BeginUpdate());
  EXPECT_TRUE(l.EnMiseAJour());
  EXPECT_TRUE(l.Liste()->EnMiseAJour());
  EXPECT_FALSE(l.BeginUpdate());
  EXPECT_TRUE(l.EnMiseAJour());
  // A layout asked during the batch waits for its end.
  l.SetBounds(0, 0, 300, 200);
  l.DefinirZoneLibre(true, u"Texte");
  EXPECT_EQ(l.Liste()->BoundsRect(), avant);
  EXPECT_EQ(l.ChangementsEnAttente() & TNVCustomSkinListe::kAttenteRealigner, TNVCustomSkinListe::kAttenteRealigner);
  l.EndUpdate();
  EXPECT_FALSE(l.EnMiseAJour());
  EXPECT_FALSE(l.Liste()->EnMiseAJour());
  EXPECT_EQ(l.ChangementsEnAttente(), 0);
  EXPECT_EQ(l.HauteurZoneLibre(), 33);
  EXPECT_EQ(l.Liste()->Height(), 200 - 1 - 19 - 33);
  EXPECT_TRUE(l.CellulesFixesARedessiner());
}

TEST(SkinListe, DispositionAutourDeLaGrille) {
  FicheSkinListe f;
  TNVSkinListe& l = *f.liste;
  // Columns filling more than the panel: the grid takes all but the bars and the frame.
  l.SetColCount(10);
  l.Realigner();
  EXPECT_TRUE(l.AscenseurH()->ScrollBar()->Enabled());
  EXPECT_EQ(l.Liste()->BoundsRect(), (TRect{1, 1, 1 + 400 - 1 - 19, 1 + 300 - 1 - 19}));
  EXPECT_EQ(l.AscenseurH()->Top(), 300 - 19);
  EXPECT_EQ(l.AscenseurH()->Height(), 19);
  EXPECT_EQ(l.AscenseurV()->Width(), 19);
  EXPECT_EQ(l.AscenseurV()->Top(), 0);
  EXPECT_EQ(l.AscenseurV()->Height(), l.Liste()->Height() + 2);
  // Few narrow columns: the grid ends at its last column, the vertical bar right after it.
  l.SetColCount(3);
  for (int c = 0; c < 3; ++c) l.Liste()->SetColWidths(c, 50);
  l.Realigner();
  EXPECT_FALSE(l.AscenseurH()->ScrollBar()->Enabled());
  const int ligne = l.Liste()->GridLineWidth();
  EXPECT_EQ(l.Liste()->Width(), 3 * 50 + 2 * ligne);
  EXPECT_EQ(l.AscenseurV()->Left(), l.Liste()->Left() + l.Liste()->Width());
  // Without the vertical bar (no scroll bar, no button) the grid keeps the panel's width.
  l.SetAvecBouton(bExport, false);
  l.SetScrollBars(forms::ssHorizontal);
  EXPECT_FALSE(l.AscenseurVVisible());
  EXPECT_EQ(l.Liste()->Width(), 400 - 1 - 1);
  // Without the horizontal scroll bar nor labels the grid goes down to the frame.
  l.SetScrollBars(forms::ssNone);
  l.LibelleExtraction().SetVisible(false);
  l.LibelleSelection().SetVisible(false);
  EXPECT_FALSE(l.AscenseurHVisible());
  EXPECT_EQ(l.Liste()->Height(), 300 - 1 - 1);
}

TEST(SkinListe, StyleDesBarres) {
  FicheSkinListe f;
  TNVSkinListe& l = *f.liste;
  l.LibelleExtraction().SetVisible(false);
  l.LibelleSelection().SetVisible(false);
  // The export button alone keeps the vertical bar.
  l.SetScrollBars(forms::ssNone);
  EXPECT_TRUE(l.AscenseurVVisible());
  l.SetAvecBouton(bExport, false);
  struct Cas {
    forms::TScrollStyle style;
    bool v;
    bool h;
  };
  for (const Cas& c : {Cas{forms::ssNone, false, false}, Cas{forms::ssVertical, true, false},
                       Cas{forms::ssHorizontal, false, true}, Cas{forms::ssBoth, true, true}}) {
    SCOPED_TRACE(static_cast<int>(c.style));
    l.SetScrollBars(c.style);
    EXPECT_EQ(l.ScrollBars(), c.style);
    EXPECT_EQ(l.AscenseurVVisible(), c.v);
    EXPECT_EQ(l.AscenseurHVisible(), c.h);
  }
  // A visible label keeps the horizontal bar without its scroll bar.
  l.SetScrollBars(forms::ssNone);
  l.LibelleSelection().SetVisible(true);
  EXPECT_TRUE(l.AscenseurHVisible());
  EXPECT_FALSE(l.AscenseurH()->ScrollBar()->Visible());
}

TEST(SkinListe, NiveauxDeRegroupement) {
  FicheSkinListe f;
  TNVSkinListe& l = *f.liste;
  l.SetNombreNiveaux(10);
  EXPECT_EQ(l.NombreNiveaux(), 0);
  l.SetNombreNiveaux(-1);
  EXPECT_EQ(l.NombreNiveaux(), 0);
  l.SetNombreNiveaux(3);
  EXPECT_EQ(l.NombreNiveaux(), 3);
  EXPECT_EQ(l.NiveauCourant(), 1);
  // 0 is refused without the no-grouping button, and beyond the levels.
  l.SetNiveauCourant(0);
  EXPECT_EQ(l.NiveauCourant(), 1);
  l.SetNiveauCourant(4);
  EXPECT_EQ(l.NiveauCourant(), 1);
  l.SetNiveauCourant(3);
  EXPECT_EQ(l.NiveauCourant(), 3);
  l.SetAvecBoutonSansCumul(true);
  l.SetNiveauCourant(0);
  EXPECT_EQ(l.NiveauCourant(), 0);
  // New levels remove the no-grouping button: level 1 then.
  l.SetNombreNiveaux(9);
  EXPECT_FALSE(l.AvecBoutonSansCumul());
  EXPECT_EQ(l.NiveauCourant(), 1);
}

TEST(SkinListe, CurseurDeLignesParLesEvenements) {
  FicheSkinListe f;
  TNVSkinListe& l = *f.liste;
  // Without handlers: no row, cells selectable.
  EXPECT_FALSE(l.SurAccederAuPremier(TListCoord{0, 1}));
  EXPECT_FALSE(l.SurAvancer(TListCoord{0, 2}));
  EXPECT_TRUE(l.SelectCell(1, 1));
  l.SurSauverPointeurs();
  l.SurRestaurerPointeurs();

  GestionnaireSkinListe g;
  g.liste = &l;
  g.lignes = 3;
  l.EvtSurSauverPointeurs = TNotifyListeEvent(&g, &GestionnaireSkinListe::Sauver);
  l.EvtSurAccederAuPremier = TRequeteEvent(&g, &GestionnaireSkinListe::Premier);
  l.EvtSurAvancer = TRequeteEvent(&g, &GestionnaireSkinListe::Avancer);
  l.EvtSurRestaurerPointeurs = TNotifyListeEvent(&g, &GestionnaireSkinListe::Restaurer);
  l.EvtOnDrawCell = TOstraDrawCellEvent(&g, &GestionnaireSkinListe::Cellule);
  l.SetColCount(2);
  l.SetRowCount(1 + g.lignes);
  l.Liste()->PeindreGrille();
  // One walk per pass (fixed column, then the others), each over the data rows.
  const std::vector<std::string> passe = {"sauver", "premier 1", "avancer 2", "avancer 3", "restaurer"};
  std::vector<std::string> attendu = passe;
  attendu.insert(attendu.end(), passe.begin(), passe.end());
  EXPECT_EQ(g.journal, attendu);
  EXPECT_EQ(g.cellules, 2 * (1 + g.lignes));

  // Notifications reach the owner's events.
  l.OnSelectCell = TSelectCellEvent(&g, &GestionnaireSkinListe::Selection);
  g.refuserSelection = true;
  EXPECT_FALSE(l.SelectCell(1, 1));
  g.refuserSelection = false;
  EXPECT_TRUE(l.SelectCell(1, 1));
  l.OnRowCountChanging = TNotifyListeEvent(&g, &GestionnaireSkinListe::LignesAvant);
  l.OnRowCountChanged = TCountEvent(&g, &GestionnaireSkinListe::LignesApres);
  l.OnPreTopLeftChanged = TTopLeftEvent(&g, &GestionnaireSkinListe::AvantDefilement);
  l.OnTopLeftChanged = TNotifyListeEvent(&g, &GestionnaireSkinListe::Defilement);
  g.journal.clear();
  l.SetRowCount(50);
  l.Liste()->SetTopRow(10);
  const std::vector<std::string> notes = {"lignes-avant", "lignes-apres", "avant-defilement 1>10", "defilement"};
  EXPECT_EQ(g.journal, notes);
}

TEST(SkinListe, BoutonsFlechesEtDeploiement) {
  FicheSkinListe f;
  TNVSkinListe& l = *f.liste;
  GestionnaireSkinListe g;
  g.liste = &l;
  bool bas = true;
  bool haut = false;
  EXPECT_FALSE(l.DemanderEtatBoutonsFleches(bas, haut));
  l.SurUpdateEtatBoutonsFleches = TFlechesEvent(&g, &GestionnaireSkinListe::EtatFleches);
  EXPECT_TRUE(l.DemanderEtatBoutonsFleches(bas, haut));
  EXPECT_FALSE(bas);
  EXPECT_TRUE(haut);
  l.OnBoutonFlecheClick = TNotifyEventTag(&g, &GestionnaireSkinListe::Fleche);
  l.BoutonFlecheClick(7);
  l.SurDeploiement = TDeploiementEvent(&g, &GestionnaireSkinListe::Deploiement);
  l.NotifierDeploiement(true);
  l.NotifierDeploiement(false);
  const std::vector<std::string> attendu = {"fleche 7", "deployer", "reduire"};
  EXPECT_EQ(g.journal, attendu);
}

TEST(SkinListe, TexteDeLaSelectionDeCellules) {
  struct Cas {
    std::vector<TListCoord> cellules;
    const char16_t* texte;
  };
  const std::vector<Cas> cas = {
      {{}, u"0"},
      {{{1, 1}}, u"1"},
      // One row or one column: the count of cells.
      {{{1, 1}, {2, 1}, {3, 1}}, u"3"},
      {{{2, 1}, {2, 2}}, u"2"},
      // 3 rows x 2 columns.
      {{{1, 1}, {2, 1}, {1, 2}, {2, 2}, {1, 3}, {2, 3}}, u"3x2"},
      // Distinct rows and columns, not the cells' count.
      {{{1, 1}, {4, 5}}, u"2x2"},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(static_cast<int>(c.cellules.size()));
    EXPECT_EQ(TNVCustomSkinListe::TexteSelectionCellules(c.cellules), String(c.texte));
  }
}

TEST(SkinListe, LibellesDeComptage) {
  FicheSkinListe f;
  TNVSkinListe& l = *f.liste;
  int infos = 0;
  struct Compteur {
    int* n;
    void Infos(TObject*) { ++*n; }
  } compteur{&infos};
  l.SurAfficherInfos = TNotifyListeEvent(&compteur, &Compteur::Infos);
  l.SetRowCount(13);
  l.AfficherInfos();
  // 12 data rows, none selected: grey background, black text.
  EXPECT_EQ(l.LibelleExtraction().Caption(), u"12");
  EXPECT_EQ(l.LibelleSelection().Caption(), u"0");
  EXPECT_EQ(l.LibelleSelection().Label()->Color(), forms::TColor(0x808080));
  EXPECT_EQ(l.LibelleSelection().Label()->Font().Color(), forms::clBlack);
  EXPECT_EQ(l.LibelleExtraction().Label()->Color(), l.AscenseurH()->Color());
  EXPECT_EQ(infos, 1);
  // Two selected rows: the selection colours.
  l.Liste()->EnsembleSelection().Add(2);
  l.Liste()->EnsembleSelection().Add(5);
  l.AfficherInfos();
  EXPECT_EQ(l.LibelleSelection().Caption(), u"2");
  EXPECT_EQ(l.LibelleSelection().Label()->Color(), l.Liste()->CouleurSelectionCourante());
  EXPECT_EQ(l.LibelleSelection().Label()->Font().Color(), CouleurTexteSelection());
  // Forced colours; a caption the owner writes itself stays.
  l.LibelleSelection().SetCustomColor(0x00FFFF);
  EXPECT_EQ(l.LibelleSelection().Label()->Color(), forms::TColor(0x00FFFF));
  l.LibelleExtraction().SetFontColor(0x0000FF);
  EXPECT_EQ(l.LibelleExtraction().Label()->Font().Color(), forms::TColor(0x0000FF));
  l.LibelleExtraction().SetAutomatique(false);
  l.LibelleExtraction().SetCaption(u"Extraction");
  l.AfficherInfos();
  EXPECT_EQ(l.LibelleExtraction().Caption(), u"Extraction");
  EXPECT_EQ(infos, 5);
  // The labels sit at the left of the bar, the selection's first, each its caption's width and 10;
  // the scroll bar after them.
  const auto* barre = l.AscenseurH();
  EXPECT_EQ(barre->LabelSelection()->Left(), 1);
  EXPECT_EQ(barre->LabelSelection()->Width(),
            barre->LabelSelection()->Canvas().TextWidth(barre->LabelSelection()->Caption()) + 10);
  EXPECT_EQ(barre->LabelExtraction()->Left(), barre->LabelSelection()->BoundsRect().Right);
  EXPECT_EQ(barre->ScrollBar()->Left(), barre->LabelExtraction()->BoundsRect().Right);
  EXPECT_EQ(barre->ScrollBar()->BoundsRect().Right, barre->Width());
  EXPECT_EQ(barre->ScrollBar()->Height(), barre->Height() - 2);
}

TEST(SkinListe, TaillesIdeales) {
  FicheSkinListe f;
  TNVSkinListe& l = *f.liste;
  l.SetColCount(3);
  l.SetRowCount(5);
  for (int c = 0; c < 3; ++c) l.Liste()->SetColWidths(c, 40 + 10 * c);
  // 1 + 4 lines + the horizontal bar; the rows: 22 each.
  EXPECT_EQ(l.HauteurHorsLignes(), 1 + 4 + 19);
  EXPECT_EQ(l.HauteurPourLignes(3), 2 + 3 * 22 + 1 + 19);
  int lignes = 0;
  for (int r = 0; r < 5; ++r) lignes += l.Liste()->GetRowHeights(r);
  EXPECT_EQ(l.HauteurIdeale(), 1 + 4 + 19 + lignes);
  EXPECT_EQ(l.LargeurHorsColonnes(), 1 + 2 + 19);
  EXPECT_EQ(l.LargeurIdeale(), 1 + 2 + 19 + 40 + 50 + 60);
  EXPECT_EQ(l.LargeurIdealeContenu(), 1 + 2 + 19 + 40 + 50 + 60);
  EXPECT_EQ(l.PoidsColonnes(), (std::vector<int32_t>{40, 50, 60}));
  // Without the horizontal bar: one pixel of frame.
  l.SetScrollBars(forms::ssVertical);
  l.LibelleExtraction().SetVisible(false);
  l.LibelleSelection().SetVisible(false);
  EXPECT_EQ(l.HauteurPourLignes(1), 22 + 1 + 1);
  // A grid of few rows still asks the vertical bar's minimum.
  l.SetRowCount(1);
  l.Liste()->SetRowHeights(0, 2);
  EXPECT_EQ(l.HauteurMinimale(), l.AscenseurV()->HauteurMinimale());
  EXPECT_EQ(l.HauteurIdeale(), l.AscenseurV()->HauteurMinimale());
}

TEST(SkinListe, LargeursPartageesSelonLesPoids) {
  FicheSkinListe f;
  TNVSkinListe& l = *f.liste;
  l.SetColCount(3);
  l.SetFixedCols(0);
  for (int c = 0; c < 3; ++c) l.Liste()->SetColWidths(c, 50 * (c + 1));  // weights 1, 2, 3
  l.AjusterLargeursColonnes();
  const int disponible = l.Width() - l.LargeurHorsColonnes();
  const int w0 = l.Liste()->GetColWidths(0);
  const int w1 = l.Liste()->GetColWidths(1);
  const int w2 = l.Liste()->GetColWidths(2);
  // The whole width is shared, in the weights' proportions (the rounding to the first column).
  EXPECT_EQ(w0 + w1 + w2, disponible);
  EXPECT_EQ(w1, disponible * 2 / 6);
  EXPECT_EQ(w2, disponible * 3 / 6);
  EXPECT_FALSE(l.EnMiseAJour());
  // A column whose share is below its minimum gets its minimum; the others share the rest.
  const int mini = l.Liste()->LimiterLargeurColonne(0, 0);
  ASSERT_GT(mini, 0);
  l.SetBounds(0, 0, l.LargeurHorsColonnes() + 3 * mini, 300);
  l.LargeurIdealeContenu();
  l.AjusterLargeursColonnes();
  EXPECT_GE(l.Liste()->GetColWidths(0), mini);
  EXPECT_GE(l.Liste()->GetColWidths(1), mini);
  EXPECT_GE(l.Liste()->GetColWidths(2), mini);
}

TEST(SkinListe, AbscisseNonDefilee) {
  FicheSkinListe f;
  TNVSkinListe& l = *f.liste;
  l.SetColCount(20);
  for (int c = 0; c < 20; ++c) l.Liste()->SetColWidths(c, 60);
  l.Realigner();
  TListDrawInfo info;
  l.Liste()->CalcDrawInfo(info);
  // In the fixed column and without scrolling: x itself.
  EXPECT_EQ(l.XNonDefile(10), 10);
  EXPECT_EQ(l.XNonDefile(100), 100);
  // Scrolled by three columns: three columns and their lines further.
  l.Liste()->SetLeftCol(4);
  ASSERT_EQ(l.Liste()->LeftCol(), 4);
  EXPECT_EQ(l.XNonDefile(10), 10);
  EXPECT_EQ(l.XNonDefile(100), 100 + 3 * (60 + info.VertLineWidth));
}

namespace {

// Journals the column notifications the panel passes on.
struct JournalColonnesListe {
  std::vector<std::string> journal;
  void Largeurs(TObject*) { journal.push_back("largeurs"); }
  void Taille(TObject*, int32_t n) { journal.push_back("taille " + std::to_string(n)); }
  void Deplacee(TObject*, int32_t de, int32_t vers) {
    journal.push_back("deplacee " + std::to_string(de) + ">" + std::to_string(vers));
  }
};

}  // namespace

TEST(SkinListe, ColonnesParLePanneau) {
  FicheSkinListe f;
  TNVSkinListe& l = *f.liste;
  JournalColonnesListe j;
  l.OnColWidthsChanged = TNotifyListeEvent(&j, &JournalColonnesListe::Largeurs);
  l.EvtSurTailleColonneChangee = TSizeEvent(&j, &JournalColonnesListe::Taille);
  l.OnColumnMoved = TMovedEvent(&j, &JournalColonnesListe::Deplacee);
  for (const char16_t* nom : {u"A", u"B", u"C"})
    l.AjouterColonne(TInfoColonne::CreateTitreLargeur(nom, nom, u"", 60, u"", false));
  EXPECT_EQ(l.Liste()->NombreColonnes(), 3);
  ASSERT_NE(l.GetInfoColonneParNom(u"B"), nullptr);
  EXPECT_EQ(l.GetInfoColonneParNom(u"B")->Nom, u"B");
  EXPECT_EQ(l.GetInfoColonne(3)->Nom, u"C");
  // What the column may take: the panel's width plus its own, less the ideal width.
  EXPECT_EQ(l.LargeurRestantePourColonneParNom(u"B"),
            l.Width() + l.Liste()->LargeurColonneParNom(u"B") - l.LargeurIdeale());
  EXPECT_EQ(l.LargeurRestantePourColonneParNom(u"Z"), 0);
  // The grid's notifications reach the owner through the panel.
  j.journal.clear();
  l.Liste()->SetLargeurColonneParNom(u"A", 80);
  l.Liste()->DeplacerColonneParNom(u"C", 1);
  EXPECT_FALSE(j.journal.empty());
  bool largeurs = false;
  for (const std::string& e : j.journal) largeurs = largeurs || e == "largeurs";
  EXPECT_TRUE(largeurs);
  l.Liste()->ColonneDeplacee(2, 3);
  EXPECT_EQ(j.journal.back(), "deplacee 2>3");
  // Removing by name.
  EXPECT_TRUE(l.SupprimerColonne(u"B"));
  EXPECT_FALSE(l.SupprimerColonne(u"B"));
  EXPECT_EQ(l.Liste()->NombreColonnes(), 2);
  // The special column keeps a fixed column.
  l.SetFixedCols(0);
  l.SetColonneSpeciale(true);
  EXPECT_TRUE(l.GetColonneSpeciale());
  EXPECT_EQ(l.FixedCols(), 1);
}

TEST(SkinListe, SelectionMenusEtCreation) {
  FicheSkinListe f;
  TNVSkinListe& l = *f.liste;
  l.SetRowCount(20);
  l.Liste()->EnsembleSelection().Add(7);
  l.Liste()->EnsembleSelection().Add(3);
  // In the order of the set, from 1; 0 outside.
  EXPECT_EQ(l.LigneSelectionnee(1), 3u);
  EXPECT_EQ(l.LigneSelectionnee(2), 7u);
  EXPECT_EQ(l.LigneSelectionnee(0), 0u);
  EXPECT_EQ(l.LigneSelectionnee(3), 0u);
  EXPECT_EQ(l.GetEnsembleSelection().Count(), 2);
  // The popup menu is made once and becomes the panel's; the builder works over it.
  EXPECT_EQ(l.PopupMenu(), nullptr);
  TNVPopupMenu* menu = l.GetPopupMenuListe();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(l.GetPopupMenuListe(), menu);
  EXPECT_EQ(l.PopupMenu(), menu);
  TMenuContextuel* contexte = l.GetMenuContextuel();
  ASSERT_NE(contexte, nullptr);
  EXPECT_EQ(l.GetMenuContextuel(), contexte);
  EXPECT_EQ(contexte->Menu(), menu);
  // The creation row's texts reach the grid's; the font zoom can be turned off.
  l.SetLibelleCreationLong(u"Créer un élément");
  l.SetLibelleCreationCourt(u"Créer");
  EXPECT_EQ(l.LibelleCreationLong(), u"Créer un élément");
  EXPECT_EQ(l.LibelleCreationCourt(), u"Créer");
  l.SetZoomAutorise(false);
  EXPECT_FALSE(l.Liste()->ZoomAutorise());
  // Scrolling by the panel.
  l.SetRow(5);
  EXPECT_EQ(l.GetRow(), 5);
  EXPECT_EQ(l.Liste()->TopRow(), 5);
}

// The bottom bar where neither its counts nor a scroll bar cover it: the border
// grey of the light theme; in the dark theme the theme's scroll bar colour, dark,
// not its border colour (white) in a light band under a dark list.
TEST(SkinListe, LeFondDeLaBarreDuBasSuitLeTheme) {
  const bool avant = OptionsLibrairies.GestionThemesVCL.ModeSombre;
  for (const bool sombre : {false, true}) {
    SCOPED_TRACE(sombre);
    OptionsLibrairies.GestionThemesVCL.ModeSombre = sombre;
    if (sombre) forms::TStyleManager::SetStyle(forms::TStyleManager::LoadFromResource(u"THEME_NVSOMBRE"));
    {
      FicheSkinListe f;
      TNVAscenseurHListe* barre = f.liste->AscenseurH();
      // The counts alone, as under a list whose columns fit.
      barre->SetScrollBarDemandee(false);
      f.liste->RecalculerVisibiliteBarres();
      f.fiche->Show();
      essai_forms::Pomper();
      ASSERT_TRUE(barre->Visible());
      ASSERT_FALSE(barre->ScrollBar()->Visible());
      const QImage image = forms::qt::Capture(barre).convertToFormat(QImage::Format_RGB32);
      const forms::TColor c = sombre ? forms::ColorToRGB(forms::clScrollBar) : CouleurBordure();
      const QRgb attendu = qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
      if (sombre) EXPECT_LT(qGray(attendu), 0x60);
      // The right half of the bar, within its border line.
      int autres = 0;
      for (int y = 1; y < image.height() - 1; ++y)
        for (int x = image.width() / 2; x < image.width() - 1; ++x) autres += image.pixel(x, y) != attendu;
      EXPECT_EQ(autres, 0);
    }
    forms::TStyleManager::Reset();
  }
  OptionsLibrairies.GestionThemesVCL.ModeSombre = avant;
}
