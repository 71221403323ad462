// The list panel's buttons added by its owner on both bars, the saving and
// restoring of the buttons' states around the in-list search, the light
// grey gap before the horizontal scroll bar, the grid's mouse events raised
// by the panel with the panel as sender, and the last column's edge drawn
// only when the owner lets that column be sized.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing/colours/NVJeuxCouleurs.h"
#include "grid/InitialisationGrid.h"
#include "grid/columns/InfoColonne.h"
#include "grid/painting/PeintreCellules.h"
#include "grid/panel/NVAscenseursListe.h"
#include "grid/panel/NVSkinListe.h"
#include "grid/panel/NVSkinListeBoutonImage.h"
#include "platform/forms/Forms.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/grid/panel/FicheSkinListeEssai.h"
#include "tests/platform/forms/support/FormsTest.h"

namespace {

// Sets three bare columns and eleven rows through the counts alone, with no column descriptions.
// Showing the form is left to Montrer, so a test can install handlers, buttons or extra columns
// before the first painting.
struct FicheEvenementsSkinListe : essai_skin_liste::FicheSkinListe {
  FicheEvenementsSkinListe() {
    liste->SetColCount(3);
    liste->SetRowCount(11);
  }
  void Montrer() {
    fiche->Show();
    essai_forms::Pomper();
  }
};

// Handlers that write each call as text, so one vector comparison checks both the events raised
// and their order. The liste field must be set before a mouse handler runs, since each one
// compares the sender with it; Bouton ignores the sender and works with liste left null.
struct JournalSourisSkinListe {
  TNVSkinListe* liste = nullptr;
  std::vector<std::string> journal;
  // The name and the point are separated by one space, as in "avant 30,50".
  // SourisDeLaGrilleAuNomDuPanneau cuts the text at that space, so the format must stay the same
  // in the three button handlers.
  void Avant(TObject* s, forms::TMouseButton, forms::TShiftState, int x, int y) {
    EXPECT_EQ(s, liste);
    journal.push_back("avant " + std::to_string(x) + "," + std::to_string(y));
  }
  void Enfonce(TObject* s, forms::TMouseButton, forms::TShiftState, int x, int y) {
    EXPECT_EQ(s, liste);
    journal.push_back("enfonce " + std::to_string(x) + "," + std::to_string(y));
  }
  void Relache(TObject* s, forms::TMouseButton, forms::TShiftState, int x, int y) {
    EXPECT_EQ(s, liste);
    journal.push_back("relache " + std::to_string(x) + "," + std::to_string(y));
  }
  void Bouton(TObject*) { journal.push_back("ajoute"); }
  // Moves are counted and kept out of the journal: the number raised by a drag is not fixed, and
  // the journal is compared entry by entry.
  int mouvements = 0;
  void Mouvement(TObject* s, forms::TShiftState, int, int) {
    EXPECT_EQ(s, liste);
    ++mouvements;
  }
};

}  // namespace

TEST(EvenementsSkinListe, BoutonsAjoutesSurLesDeuxBarres) {
  FicheEvenementsSkinListe f;
  TNVSkinListe& l = *f.liste;
  l.SetAvecBouton(bCle, true);
  l.SetAvecBouton(bFlecheHaut, true);
  // The three insertions give an order different from the calls: -1 puts b1 in the empty list, 0
  // puts b0 before it, and 9 is past the end, so b9 is appended. The result is b0, b1, b9.
  TNVSkinListeBoutonImage* b1 = l.AjouterBoutonAscenseur(true, -1);
  TNVSkinListeBoutonImage* b0 = l.AjouterBoutonAscenseur(true, 0);
  TNVSkinListeBoutonImage* b9 = l.AjouterBoutonAscenseur(true, 9);
  // At the index asked, at the end for an index out of range.
  const std::vector<TNVSkinListeBoutonImage*> attendus = {b0, b1, b9};
  EXPECT_EQ(l.AscenseurV()->Boutons(), attendus);
  EXPECT_EQ(b1->Parent(), l.AscenseurV());
  EXPECT_FALSE(b1->TabStop());
  for (TNVSkinListeBoutonImage* b : attendus) b->SetVisible(true);
  l.AscenseurV()->PlacerControles();
  // Stacked after the level slots, before the export and arrow buttons.
  const int cote = l.AscenseurV()->Width() - 2;
  TNVSkinListeBoutonImage* cle = l.GetBoutonInterne(bCle);
  TNVSkinListeBoutonImage* exporter = l.GetBoutonInterne(bExport);
  // Each button takes a square of the bar's width less 2, plus one pixel of gap. On a bar 18 wide
  // the side is 16 and each top is 17 below the previous one.
  EXPECT_EQ(b0->Top(), cle->Top() + cote + 1);
  EXPECT_EQ(b1->Top(), b0->Top() + cote + 1);
  EXPECT_EQ(b9->Top(), b1->Top() + cote + 1);
  EXPECT_EQ(exporter->Top(), b9->Top() + cote + 1);

  // On the horizontal bar: squares of the bar's height after the labels, the scroll bar after them.
  TNVSkinListeBoutonImage* h = l.AjouterBoutonAscenseur(false, -1);
  EXPECT_EQ(h->Parent(), l.AscenseurH());
  h->SetVisible(true);
  JournalSourisSkinListe j;
  // The journal's liste stays null here, which is fine because Bouton does not look at the sender.
  h->OnClick = TNotifyEvent(&j, &JournalSourisSkinListe::Bouton);
  f.Montrer();
  l.AscenseurH()->PlacerControles();
  const int hauteur = l.AscenseurH()->Height() - 2;
  EXPECT_EQ(h->Width(), hauteur);
  EXPECT_EQ(h->Top(), 1);
  // Only lower bounds are checked horizontally: the button must not overlap the label, and at
  // least one pixel must separate it from the scroll bar.
  EXPECT_GE(h->Left(), l.AscenseurH()->LabelExtraction()->Left() + l.AscenseurH()->LabelExtraction()->Width());
  EXPECT_GE(l.AscenseurH()->ScrollBar()->Left(), h->Left() + h->Width() + 1);
  essai_forms::Cliquer(h, hauteur / 2, hauteur / 2);
  EXPECT_EQ(j.journal, std::vector<std::string>{"ajoute"});
}

TEST(EvenementsSkinListe, DesactiverPuisRestaurerLesBoutons) {
  FicheEvenementsSkinListe f;
  TNVSkinListe& l = *f.liste;
  for (TypeBoutonInterne k : {bRecherche, bCle, bCrayon, bPlus, bFlecheHaut}) l.SetAvecBouton(k, true);
  l.SetNombreNiveaux(2);
  TNVSkinListeBoutonImage* ajoute = l.AjouterBoutonAscenseur(true, -1);
  // Disabled before the save, so that the restoration can be told from one that simply enables
  // every button: this one must come back disabled.
  l.GetBoutonInterne(bCle)->SetEnabled(false);
  // The down state is set before the save and removed while the buttons are deactivated, so
  // finding it again at the end proves that it came from the saved state.
  l.GetBoutonInterne(bPlus)->IncludeState(ebDown);
  TNVSkinListeBoutonImage* niveau = l.AscenseurV()->BoutonNiveau(0);
  ASSERT_NE(niveau, nullptr);
  l.DesactiverBoutons();
  EXPECT_TRUE(l.AscenseurV()->BoutonsSauvegardes());
  for (TypeBoutonInterne k : {bRecherche, bCle, bPlus, bFlecheHaut, bFlecheBas})
    EXPECT_FALSE(l.GetBoutonInterne(k)->Enabled()) << static_cast<int>(k);
  // The states of added buttons and level buttons are saved as well, not only those of the
  // built-in buttons.
  EXPECT_FALSE(ajoute->Enabled());
  EXPECT_FALSE(niveau->Enabled());
  // The pencil and the export act on no rows: untouched.
  EXPECT_TRUE(l.GetBoutonInterne(bCrayon)->Enabled());
  EXPECT_TRUE(l.GetBoutonInterne(bExport)->Enabled());
  // Restoring gives back each saved state, enabled and down.
  l.GetBoutonInterne(bPlus)->ExcludeState(ebDown);
  l.RestaurerBoutons();
  EXPECT_FALSE(l.AscenseurV()->BoutonsSauvegardes());
  EXPECT_TRUE(l.GetBoutonInterne(bRecherche)->Enabled());
  EXPECT_FALSE(l.GetBoutonInterne(bCle)->Enabled());
  EXPECT_TRUE(l.GetBoutonInterne(bPlus)->Enabled());
  EXPECT_TRUE(l.GetBoutonInterne(bPlus)->IsDown());
  EXPECT_TRUE(ajoute->Enabled());
  EXPECT_TRUE(niveau->Enabled());
  // Without a save, restoring does nothing.
  l.GetBoutonInterne(bRecherche)->SetEnabled(false);
  l.RestaurerBoutons();
  EXPECT_FALSE(l.GetBoutonInterne(bRecherche)->Enabled());
}

TEST(EvenementsSkinListe, IntervalleGrisAvantLaBarreHorizontale) {
  FicheEvenementsSkinListe f;
  TNVSkinListe& l = *f.liste;
  // Enough columns to overflow the grid's width, so that the horizontal scroll bar is visible; the
  // assertion below stops the test if it is not.
  l.SetColCount(12);
  f.Montrer();
  TNVAscenseurHListe* barre = l.AscenseurH();
  ASSERT_TRUE(barre->ScrollBar()->Visible());
  // Moves the scroll bar's left edge away from the label to open a gap to look at. The value takes
  // effect on the screen only once the controls are placed and the bar is painted again.
  barre->GaucheMinScrollBar = 120;
  barre->PlacerControles();
  barre->Repaint();
  essai_forms::Pomper();
  const QImage image = forms::qt::Capture(barre).convertToFormat(QImage::Format_RGB32);
  TNVLabel* label = barre->LabelExtraction();
  const int droite = label->Left() + label->Width();
  // Guarantees that both pixels read below lie inside the gap. With the label ending at 100, the
  // scroll bar starts at 103 or later, so pixel 101 and the one just before the bar are both free.
  ASSERT_GT(barre->ScrollBar()->Left(), droite + 2);
  const int y = barre->Height() / 2;
  // Between the last label and the scroll bar: light grey $E2E2E2.
  EXPECT_EQ(image.pixel(droite + 1, y) & 0xFFFFFF, 0xE2E2E2u);
  EXPECT_EQ(image.pixel(barre->ScrollBar()->Left() - 1, y) & 0xFFFFFF, 0xE2E2E2u);
}

TEST(EvenementsSkinListe, SourisDeLaGrilleAuNomDuPanneau) {
  FicheEvenementsSkinListe f;
  TNVSkinListe& l = *f.liste;
  JournalSourisSkinListe j;
  j.liste = &l;
  l.OnBeforeMouseDown = forms::TMouseEvent(&j, &JournalSourisSkinListe::Avant);
  l.OnMouseDown = forms::TMouseEvent(&j, &JournalSourisSkinListe::Enfonce);
  l.OnMouseUp = forms::TMouseEvent(&j, &JournalSourisSkinListe::Relache);
  f.Montrer();
  essai_forms::Cliquer(l.Liste(), 30, 50);
  // In the grid's client coordinates, the same point for the three.
  ASSERT_EQ(j.journal.size(), 3u);
  // Keeps the leading space, so " 30,50" can be appended directly to each event name. The test
  // requires the three events to share one point, without fixing which point it is.
  const std::string point = j.journal[0].substr(j.journal[0].find(' '));
  const std::vector<std::string> attendu = {"avant" + point, "enfonce" + point, "relache" + point};
  EXPECT_EQ(j.journal, attendu);
  // Moves of the grid's mouse reach the panel's OnMouseMove.
  l.OnMouseMove = forms::TMouseMoveEvent(&j, &JournalSourisSkinListe::Mouvement);
  // The button handlers are still installed during the drag, but the journal has already been
  // checked and is not read again.
  essai_forms::Glisser(l.Liste(), 40, 60, 80, 60);
  EXPECT_GT(j.mouvements, 0);
}

namespace {

// A panel that notes its colour hook.
class TSkinListeCouleursEssai : public TNVSkinListe {
 public:
  using TNVSkinListe::TNVSkinListe;
  int apres = 0;
  // Replaces the hook without calling the inherited one; the count tells how many times the panel
  // raised it.
  void ApresJeuCouleurs() override { ++apres; }
};

}  // namespace

TEST(EvenementsSkinListe, JeuDeCouleursDuPanneauEtDeSaPeau) {
  InitialiserGrid();
  {
    // The form owns both the panel and the skin created below, so the single delete at the end of
    // the block frees them, before FinaliserGrid runs.
    auto* fiche = new forms::TForm(nullptr);
    auto* l = new TSkinListeCouleursEssai(fiche);
    l->SetParent(fiche);
    TPeintreCellules* peintre = PeintreCellulesDe(*l->Liste());
    ASSERT_NE(peintre, nullptr);
    const TJeuxCouleurs bleu = JeuCouleursSupplementaire(jsBleu);
    // The painter must start from another set, otherwise the equality after the change would prove
    // nothing.
    ASSERT_NE(peintre->JeuCouleurs(), bleu);
    // The hook may already have run while the panel was built, so the checks are relative to this
    // count.
    const int avant = l->apres;
    l->AppliquerJeuCouleurs(bleu);
    EXPECT_EQ(peintre->JeuCouleurs(), bleu);
    EXPECT_EQ(l->apres, avant + 1);
    // The skin's set.
    auto* skin = new TNVSkinData(fiche);
    const TJeuxCouleurs vert = JeuCouleursSupplementaire(jsVert);
    skin->SetJeuxCouleurs(vert);
    l->SetNVSkinData(skin);
    l->AppliquerCouleursSkin();
    EXPECT_EQ(peintre->JeuCouleurs(), vert);
    // Exactly one more call since the previous check: attaching the skin and applying its colours
    // raise the hook once between them.
    EXPECT_EQ(l->apres, avant + 2);
    delete fiche;
  }
  FinaliserGrid();
}

TEST(EvenementsSkinListe, LeCadreSOuvreAuDessusDesSeparateursDeListes) {
  FicheEvenementsSkinListe f;
  TNVSkinListe& l = *f.liste;
  // Without fixed columns, index 0 is column A, the one made a list breaker.
  l.SetFixedCols(0);
  for (const char16_t* nom : {u"A", u"B", u"C"})
    l.AjouterColonne(TInfoColonne::CreateTitreLargeur(nom, nom, u"", 80, u"", false));
  l.GetInfoColonneParNom(u"A")->SetIsListBreaker(true);
  f.Montrer();
  l.Repaint();
  essai_forms::Pomper();
  // The panel is captured, not its grid: the frame line examined is row 0 of the panel's own
  // image.
  const QImage image = forms::qt::Capture(&l).convertToFormat(QImage::Format_RGB32);
  IColonneAffichage* a = l.Liste()->ColonneAffichage(0);
  ASSERT_TRUE(a->IsListBreaker());
  // The position just past the grid line that closes column A, from which the pixels checked below
  // are measured.
  const int bord = a->RectAffichage().Right + l.Liste()->GridLineWidth();
  const unsigned fond = static_cast<unsigned>(forms::ColorToRGB(l.Liste()->CouleurFond())) & 0xFFFFFF;
  const unsigned ligne = static_cast<unsigned>(forms::ColorToRGB(l.Liste()->CouleurLigne())) & 0xFFFFFF;
  // Repacks the pixel with red in the low byte, the layout of the forms colours, whereas QRgb
  // keeps blue there. Pure red is 0x0000FF in the first and 0xFF0000 in the second.
  auto rgb = [&](int x) {
    const QRgb p = image.pixel(x, 0);
    return static_cast<unsigned>(qRed(p) | (qGreen(p) << 8) | (qBlue(p) << 16));
  };
  // The gap over the breaker's right edge, the line elsewhere.
  EXPECT_EQ(rgb(bord - 2), fond);
  EXPECT_EQ(rgb(bord - 2 * l.Liste()->MargeCellule()), fond);
  EXPECT_EQ(rgb(bord - 2 * l.Liste()->MargeCellule() - 3), ligne);
  EXPECT_EQ(rgb(bord + 40), ligne);
}

namespace {

// The owner's answers to the grid's requests and its journal of notifications.
struct ProprietaireRequetesSkinListe {
  // Must be set before Requete or Continuer is called, as both check the sender against it.
  TNVSkinListe* liste = nullptr;
  // The one answer given by both Requete and Deplacement; it refuses until a test changes it.
  bool reponse = false;
  std::vector<std::string> journal;
  bool Requete(TObject* s, const TListCoord& c) {
    EXPECT_EQ(s, liste);
    journal.push_back("requete " + std::to_string(c.X) + "," + std::to_string(c.Y));
    return reponse;
  }
  bool Creation(TObject*) { return true; }
  void Infos(TObject*) { journal.push_back("infos"); }
  void Selection(TObject*) { journal.push_back("selection"); }
  void Suppression(TObject*) { journal.push_back("suppression"); }
  bool Deplacement(TObject*, int32_t col, int32_t dest) {
    journal.push_back("deplacement " + std::to_string(col) + ">" + std::to_string(dest));
    return reponse;
  }
  // Here the sender is the grid, not the panel as in Requete. The offset is overwritten with a
  // fixed value so the test can recognise the owner's decision.
  void Continuer(TObject* s, const TListCoord&, TypeToucheDeValidation, TListCoord& offset) {
    EXPECT_EQ(s, liste->Liste());
    offset = TListCoord{7, 7};
  }
};

}  // namespace

TEST(EvenementsSkinListe, RequetesSansGestionnaireAccepteesSinonLeProprietaireDecide) {
  FicheEvenementsSkinListe f;
  TNVSkinListe& l = *f.liste;
  using Requete = bool (TNVCustomSkinListe::*)(const TListCoord&);
  // Pairs a request method with the event it consults, through member pointers, so the same checks
  // run on the five requests. A new request only needs a line in the table.
  struct Cas {
    Requete requete;
    TRequeteEvent TNVCustomSkinListe::*evenement;
  };
  const Cas cas[] = {
      {&TNVCustomSkinListe::RequeteSelection, &TNVCustomSkinListe::SurRequeteSelection},
      {&TNVCustomSkinListe::RequeteCreation, &TNVCustomSkinListe::SurRequeteCreation},
      {&TNVCustomSkinListe::RequeteModification, &TNVCustomSkinListe::SurRequeteModification},
      {&TNVCustomSkinListe::RequeteSuppression, &TNVCustomSkinListe::SurRequeteSuppression},
      {&TNVCustomSkinListe::RequeteDeplacement, &TNVCustomSkinListe::SurRequeteDeplacement},
  };
  const TListCoord cellule{2, 3};
  for (const Cas& c : cas) {
    EXPECT_TRUE((l.*c.requete)(cellule));
    ProprietaireRequetesSkinListe p;
    p.liste = &l;
    l.*c.evenement = TRequeteEvent(&p, &ProprietaireRequetesSkinListe::Requete);
    EXPECT_FALSE((l.*c.requete)(cellule));
    p.reponse = true;
    EXPECT_TRUE((l.*c.requete)(cellule));
    // Three calls leave two entries, because the first was made before the handler was installed.
    // The same cell reaches the owner each time.
    EXPECT_EQ(p.journal, (std::vector<std::string>{"requete 2,3", "requete 2,3"}));
    // The owner is local to this turn of the loop, so the event must be emptied before it is
    // destroyed, or the panel would keep a handler on a dead object.
    l.*c.evenement = nullptr;
  }
  // The creation row validated: false without handler.
  EXPECT_FALSE(l.NotifierCreation());
  ProprietaireRequetesSkinListe p;
  p.liste = &l;
  l.SurCreation = TCreationEvent(&p, &ProprietaireRequetesSkinListe::Creation);
  EXPECT_TRUE(l.NotifierCreation());
  EXPECT_TRUE(l.TerminerCreation());
  // The next cell after an edit: the grid's own continuation, or the owner's.
  TListCoord propre{0, 0}, grille{0, 0};
  // The grid's own answer for the same key serves as the reference, so the test does not depend on
  // which cell comes next.
  l.Liste()->CalculerOffsetSuivant(tvRetour, grille);
  l.ContinuerEdition(TListCoord{1, 1}, tvRetour, propre);
  EXPECT_EQ(propre, grille);
  l.SurContinuerEdition = TOstraContinuerEditionProc(&p, &ProprietaireRequetesSkinListe::Continuer);
  l.ContinuerEdition(TListCoord{1, 1}, tvRetour, propre);
  EXPECT_EQ(propre, (TListCoord{7, 7}));
}

TEST(EvenementsSkinListe, DeplacementDeColonnePermisParLesOptionsPuisLeProprietaire) {
  FicheEvenementsSkinListe f;
  TNVSkinListe& l = *f.liste;
  ProprietaireRequetesSkinListe p;
  p.liste = &l;
  TListOptions options = l.Options();
  options.Exclude(goColMoving);
  // The options are changed in a local copy and have no effect until they are given back to the
  // panel.
  l.SetOptions(options);
  l.SurAutoriserDeplacementColonne = TAutoriserMoveEvent(&p, &ProprietaireRequetesSkinListe::Deplacement);
  p.reponse = true;
  // Not allowed by the options: the owner is not asked.
  EXPECT_FALSE(l.AutoriserDeplacementColonne(1, 2));
  EXPECT_TRUE(p.journal.empty());
  options.Include(goColMoving);
  l.SetOptions(options);
  EXPECT_TRUE(l.AutoriserDeplacementColonne(1, 2));
  p.reponse = false;
  EXPECT_FALSE(l.AutoriserDeplacementColonne(2, 1));
  EXPECT_EQ(p.journal, (std::vector<std::string>{"deplacement 1>2", "deplacement 2>1"}));
  // Allowed and no handler: allowed.
  l.SurAutoriserDeplacementColonne = nullptr;
  EXPECT_TRUE(l.AutoriserDeplacementColonne(0, 2));
  // The size request keeps the grid's answer without handler.
  bool accepte = true;
  // The flag goes in with the grid's answer and comes out with the final one; with no handler it
  // must come out as it went in.
  l.AutoriserChangerTailleColonne(1, accepte);
  EXPECT_TRUE(accepte);
}

TEST(EvenementsSkinListe, SelectionEtSuppressionNotifieesApresLesComptes) {
  FicheEvenementsSkinListe f;
  TNVSkinListe& l = *f.liste;
  ProprietaireRequetesSkinListe p;
  p.liste = &l;
  l.SurAfficherInfos = TNotifyListeEvent(&p, &ProprietaireRequetesSkinListe::Infos);
  l.SurSelection = TNotifyListeEvent(&p, &ProprietaireRequetesSkinListe::Selection);
  l.SurSuppression = TNotifyListeEvent(&p, &ProprietaireRequetesSkinListe::Suppression);
  f.Montrer();
  // Showing the form has already painted the grid and may have raised notifications, so the
  // journal restarts here.
  p.journal.clear();
  l.NotifierSelection();
  l.NotifierSuppression();
  // The grid painted at once raises the counts too (at the start of its painting).
  ASSERT_GE(p.journal.size(), 3u);
  // Read from the end, because a painting may add "infos" entries in front. With four entries, the
  // first is ignored and entries 1, 2 and 3 are checked.
  EXPECT_EQ(p.journal[p.journal.size() - 3], "infos");
  EXPECT_EQ(p.journal[p.journal.size() - 2], "selection");
  EXPECT_EQ(p.journal.back(), "suppression");
  EXPECT_EQ(l.HintTitre(1, 0), u"");
}

TEST(EvenementsSkinListe, LeBordDeLaDerniereColonneNeSeDessineQueSiElleSeRedimensionne) {
  // The owner refuses the sizing of the last column: its edge is not drawn, as the mouse cannot size it.
  InitialiserGrid();
  {
    essai_skin_liste::FicheSkinListe f;
    TNVSkinListe& l = *f.liste;
    for (const char16_t* nom : {u"A", u"B", u"C"})
      l.AjouterColonne(TInfoColonne::CreateTitreLargeur(nom, nom, u"", 70, u"", false));
    l.SetRowCount(5);
    TListOptions options = l.Options();
    options.Include(goColSizing);
    l.SetOptions(options);
    // Only ever turns the answer to false, and for one column; for the others it leaves the grid's
    // answer as received. With -1 no column matches and nothing is refused.
    struct Refus {
      int32_t colonne = -1;
      void Demander(TObject*, int32_t col, bool& accepte) {
        if (col == colonne) accepte = false;
      }
    } refus;
    l.SurAutoriserChangerTailleColonne = TAutoriserSizeEvent(&refus, &Refus::Demander);
    f.fiche->Show();
    essai_forms::Pomper();
    TNorvaneListe& g = *l.Liste();
    TListDrawInfo info;
    // Computed once the form is shown, when the grid has its final size, and used again for the
    // cursor check on each turn.
    g.CalcDrawInfo(info);
    const int derniere = g.ColCount() - 1;
    // The last column must be on screen, otherwise there would be no edge to look for.
    ASSERT_EQ(info.LastVisibleCol, derniere);
    const forms::TRect r = g.CellRect(derniere, 0, true);
    // The right bound is exclusive, hence the -1, and it is limited to the grid's visible extent.
    // With a cell ending at 211 in a grid extending to 400, the pixel read is at 210, halfway down
    // the title row.
    const int x = std::min(info.GridExtentX, r.Right) - 1, y = (r.Top + r.Bottom) / 2;
    // The same pixel is read twice: first with nothing refused, where the edge must be drawn, then
    // with the last column refused, where it must be missing.
    for (const int32_t refusee : {-1, derniere}) {
      SCOPED_TRACE(refusee);
      refus.colonne = refusee;
      g.Repaint();
      essai_forms::Pomper();
      // Reads the grid's off-screen bitmap, so the grid has to be painted again after the refusal
      // changes; without that the pixel would date from the previous turn.
      const bool bord = g.BitmapHorsEcran().Canvas().Pixel(x, y) == g.CouleurLigne();
      EXPECT_EQ(bord, refusee != derniere);
      // The cursor over that edge agrees.
      TListGridState etat = gsNormal;
      int ligne = 0, pos = 0, ofs = 0;
      // Asks the grid what a mouse at that same point would do, so the drawn edge and the sizing
      // zone are held to the same answer from the owner.
      g.CalcSizingState(x, y, etat, ligne, pos, ofs, info);
      EXPECT_EQ(etat == gsColSizing, refusee != derniere);
    }
  }
  FinaliserGrid();
}
