// The two-list transfer control on real offscreen windows: the buttons and
// the destination's arrows are clicked with the mouse, the owner answers the
// row cursors, the requests and the moves as a screen does, and the control's
// two sides, selections and events are checked after each action.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/buttons/NVStdCtrls.h"
#include "controls/waiting/NVDragControlNorvane.h"
#include "grid/InitialisationGrid.h"
#include "grid/columns/InfoColonne.h"
#include "grid/core/NorvaneListe.h"
#include "grid/painting/PeintreCellules.h"
#include "grid/painting/PeintreTitres.h"
#include "grid/panel/NVAscenseursListe.h"
#include "grid/panel/NVSkinListe.h"
#include "grid/panel/NVSkinListeBoutonImage.h"
#include "listparts/transfer/NVSkinTransfert.h"
#include "platform/core/Format.h"
#include "platform/forms/Forms.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/platform/forms/support/FormsTest.h"

using essai_forms::Pomper;

namespace {

// Both overloads give a plain vector, so a list and a set are compared in the same way. A list
// keeps its own order and its duplicates; a set comes out in ascending order.
std::vector<uint32_t> ElementsDe(const TypeListe<uint32_t>& l) { return l.Items(); }
std::vector<uint32_t> ElementsDe(const TypeEnsemble<uint32_t>& e) {
  std::vector<uint32_t> v;
  for (uint32_t x : e) v.push_back(x);
  return v;
}

// The owner of the control: answers both row cursors, paints the rows with the
// elements' names, moves the destination's elements when asked, and journals
// every event it hears.
struct ProprietaireTransfertEssai {
  // Not owned. It must be set before the control calls any handler below, since nearly all of them
  // read the lists through it.
  TNVSkinTransfert* t = nullptr;
  std::vector<std::string> journal;
  // The row each list is on, counted from 1. The row requests set them and Cellule reads them, so
  // a cell is painted from the cursor and not from its row number.
  int curseurOrigine = 0, curseurDestination = 0;
  std::vector<uint32_t> refuses;
  // What the lists showed when the owner heard of a change.
  int lignesOrigineAuChangement = -1, lignesDestinationAuChangement = -1;

  // Turns a grid row into a cursor: with one title row, grid row 3 gives 3 - 1 + 1 = 3, the third
  // element. False means that no element stands on that row.
  bool PremierOrigine(TObject*, const TListCoord& c) {
    curseurOrigine = c.Y - t->ListeOrigine()->FixedRows() + 1;
    return curseurOrigine >= 1 && curseurOrigine <= t->GetOrigine().Count();
  }
  // The cursor moves even when the answer is false, so it can end one past the last element;
  // Cellule checks the range for that reason.
  bool AvancerOrigine(TObject*, const TListCoord&) { return ++curseurOrigine <= t->GetOrigine().Count(); }
  bool PremierDestination(TObject*, const TListCoord& c) {
    curseurDestination = c.Y - t->ListeDestination()->FixedRows() + 1;
    return curseurDestination >= 1 && curseurDestination <= t->GetDestination().Count();
  }
  bool AvancerDestination(TObject*, const TListCoord&) {
    return ++curseurDestination <= t->GetDestination().Count();
  }
  void ListeChange(TObject* s) {
    // The control presents itself as the sender, not the inner list that was used.
    EXPECT_EQ(s, t);
    journal.push_back("change");
    // One row is taken off for the title. Reading the counts inside the event shows whether the
    // lists were already up to date when the owner was told.
    lignesOrigineAuChangement = t->ListeOrigine()->RowCount() - 1;
    lignesDestinationAuChangement = t->ListeDestination()->RowCount() - 1;
  }
  // The control only asks; the owner does the move. The element inf goes to the place of sup: with
  // 10 20 30, "move 20>10" moves index 1 to index 0 and gives 20 10 30.
  void MoveItem(TObject*, uint32_t inf, uint32_t sup) {
    journal.push_back("move " + std::to_string(inf) + ">" + std::to_string(sup));
    const TypeListe<uint32_t> d = t->GetDestination();
    t->DeplacerDestination(d.IndexOf(inf), d.IndexOf(sup));
  }
  // Answers for one element at a time: false keeps that element on its side while the others still
  // pass.
  bool RequetePassage(TObject*, uint32_t e, TypeRequete) {
    return std::find(refuses.begin(), refuses.end(), e) == refuses.end();
  }
  // The journal shows elements asked for, then elements granted: "3/2" means that one of three was
  // refused by RequetePassage. Returning true lets the transfer of the granted ones go on.
  bool RequeteTransfert(TObject*, uint32_t demandes, uint32_t accordes) {
    journal.push_back("transfert " + std::to_string(demandes) + "/" + std::to_string(accordes));
    return true;
  }
  void PassageDestination(TObject*, std::span<const uint32_t> elements) {
    std::string s = "vers destination";
    for (uint32_t e : elements) s += " " + std::to_string(e);
    journal.push_back(s);
  }
  void PassageOrigine(TObject*, std::span<const uint32_t> elements) {
    std::string s = "vers origine";
    for (uint32_t e : elements) s += " " + std::to_string(e);
    journal.push_back(s);
  }
  // The drag title of a destination row: a drag starts only with one.
  String TitreDestination(TObject*, int32_t, int32_t row) {
    const TypeListe<uint32_t> d = t->GetDestination();
    return row >= 0 && row < d.Count() ? NomElement(d[row]) : String();
  }
  // Row 0 may not move at all; nothing may be dropped on row 4.
  bool AcceptMove(TObject*, int32_t de, int32_t vers) { return de != 0 && vers != 4; }

  static String NomElement(uint32_t e) {
    static const char16_t* const noms[] = {u"Nom",      u"Prénom",   u"Service", u"Téléphone", u"Courriel",
                                           u"Fonction", u"Bureau",   u"Arrivée", u"Statut",    u"Identifiant"};
    return e < 10 ? String(noms[e]) : Format(u"Élément %d", static_cast<int>(e));
  }
  // One handler paints both lists and tells the side from the sender. The title row is handled
  // first because no cursor stands for it.
  void Cellule(TObject* sender, int32_t col, int32_t row, forms::TRect& rect, TListOstraDrawState) {
    auto* liste = static_cast<TNVSkinListe*>(sender);
    const bool origine = liste == t->ListeOrigine();
    if (row < liste->FixedRows()) {
      TPeintreTitres titres(*PeintreCellulesDe(*liste->Liste()));
      titres.DrawTitle(rect, origine ? u"Colonnes disponibles" : u"Colonnes affichées", origine ? u"Dispo." : u"Aff.");
      return;
    }
    static_cast<void>(col);
    uint32_t e = 0;
    const int r = origine ? curseurOrigine : curseurDestination;
    if (origine) {
      // The cursor counts from 1 and the collections from 0, hence the r - 1 below. A cursor out
      // of range paints nothing.
      const TypeEnsemble<uint32_t> o = t->GetOrigine();
      if (r < 1 || r > o.Count()) return;
      e = o[r - 1];
    } else {
      const TypeListe<uint32_t> d = t->GetDestination();
      if (r < 1 || r > d.Count()) return;
      e = d[r - 1];
    }
    forms::TCanvas* c = liste->Liste()->GetCanvasCourant();
    // With a clear brush the text is written without a filled box behind it, so the background
    // already painted in the cell stays visible.
    c->Brush().Style = forms::bsClear;
    const String texte = NomElement(e);
    // Centres the text in height: a row of 20 pixels with a text of 14 starts it 3 pixels down.
    c->TextOut(rect.Left + 4, rect.Top + (rect.Height() - c->TextHeight(texte)) / 2, texte);
  }
};

// A form holding the control, bound to its owner, shown.
struct FicheTransfertEssai {
  forms::TForm* fiche = nullptr;
  TNVSkinTransfert* t = nullptr;
  ProprietaireTransfertEssai p;
  explicit FicheTransfertEssai(int largeur = 315) {
    essai_police::ChargerPoliceArdelFontEssai();
    // The grid's painters, which the owner's cells use.
    InitialiserGrid();
    // The form has no owner, so the destructor has to delete it. The control is created with the
    // form as its owner and goes with it.
    fiche = new forms::TForm(nullptr);
    fiche->SetBounds(100, 100, 420, 260);
    t = new TNVSkinTransfert(fiche);
    t->SetParent(fiche);
    t->SetBounds(8, 8, largeur, 200);
    // Set before the handlers are bound, since they go through this pointer as soon as the lists
    // are painted.
    p.t = t;
    t->SurAccederAuPremierOrigine = TRequeteEvent(&p, &ProprietaireTransfertEssai::PremierOrigine);
    t->SurAvancerOrigine = TRequeteEvent(&p, &ProprietaireTransfertEssai::AvancerOrigine);
    t->SurAccederAuPremierDestination = TRequeteEvent(&p, &ProprietaireTransfertEssai::PremierDestination);
    t->SurAvancerDestination = TRequeteEvent(&p, &ProprietaireTransfertEssai::AvancerDestination);
    for (TNVSkinListe* l : {t->ListeOrigine(), t->ListeDestination()})
      l->EvtOnDrawCell = TOstraDrawCellEvent(&p, &ProprietaireTransfertEssai::Cellule);
    // The requests for a passage or a transfer, the moves and the drag events are left unbound. A
    // test binds the ones it needs, which is why "transfert" appears in some journals and not in
    // others.
    t->SetOnListeChange(TNotifyEvent(&p, &ProprietaireTransfertEssai::ListeChange));
    t->SetSurPassageVersDestination(TPassageEvent(&p, &ProprietaireTransfertEssai::PassageDestination));
    t->SetSurPassageVersOrigine(TPassageEvent(&p, &ProprietaireTransfertEssai::PassageOrigine));
    // One column on each side, as an owner gives them.
    for (TypeListeSelection cote : {Origine, Destination})
      t->AjouterColonne(cote, TInfoColonne::CreateTitreLargeur(u"Nom", u"Nom", u"", 100, u"", false));
    fiche->Show();
    // The parts are laid out once the form is shown, and the messages are then handled, so that a
    // test starts from settled positions it can click on.
    t->Disposer();
    Pomper();
  }
  ~FicheTransfertEssai() {
    // The application must not keep a pointer to a deleted form. The capture test makes this form
    // the main one.
    if (forms::Application()->MainForm() == fiche) forms::Application()->SetMainForm(nullptr);
    // The form goes before the grid is finalised, and while p is still alive: the members are
    // destroyed after this body, so the handlers bound to p stay valid during the deletion.
    delete fiche;
    FinaliserGrid();
  }
  // The events hold the address of p, so a copy would have its control still calling the handlers
  // of the first object, and both would delete the same form.
  FicheTransfertEssai(const FicheTransfertEssai&) = delete;
  FicheTransfertEssai& operator=(const FicheTransfertEssai&) = delete;

  // These additions raise no event, so the journal is still empty afterwards. The destination
  // keeps the order given here; the origin shows its elements in ascending order.
  void Remplir(std::initializer_list<uint32_t> origine, std::initializer_list<uint32_t> destination) {
    for (uint32_t e : origine) t->AjouterOrigine(e);
    for (uint32_t e : destination) t->AjouterDestination(e);
    t->Actualiser();
    Pomper();
  }
  static void Clic(forms::TControl* c) {
    essai_forms::Cliquer(c, c->Width() / 2, c->Height() / 2);
    Pomper();
  }
};

}  // namespace

TEST(NVSkinTransfert, ToutVersLaDestinationSurUneOrigineVideNeFaitRien) {
  FicheTransfertEssai f;
  f.Remplir({}, {3, 1});
  f.t->SetSurRequeteTransfert(TRequeteTransfert(&f.p, &ProprietaireTransfertEssai::RequeteTransfert));
  EXPECT_FALSE(f.t->BoutonToutVersDestination()->Enabled());
  FicheTransfertEssai::Clic(f.t->BoutonToutVersDestination());
  // Called directly as well, because the disabled button alone would not show that the method
  // itself does nothing on an empty side.
  f.t->TransfererToutVersDestination();
  EXPECT_TRUE(f.p.journal.empty());  // not even OnListeChange, nor the transfer's request
  EXPECT_EQ(ElementsDe(f.t->GetDestination()), (std::vector<uint32_t>{3, 1}));
  EXPECT_TRUE(f.t->GetOrigine().IsEmpty());

  // With elements, the same click moves them all, in ascending order.
  f.t->AjouterOrigine(7);
  f.t->AjouterOrigine(5);
  f.t->Actualiser();
  ASSERT_TRUE(f.t->BoutonToutVersDestination()->Enabled());
  FicheTransfertEssai::Clic(f.t->BoutonToutVersDestination());
  // The order of the events matters: the request first, then the elements that passed, and the
  // change last, once for the whole transfer.
  EXPECT_EQ(f.p.journal, (std::vector<std::string>{"transfert 2/2", "vers destination 5 7", "change"}));
  EXPECT_EQ(ElementsDe(f.t->GetDestination()), (std::vector<uint32_t>{3, 1, 5, 7}));
  // A selection holds rows counted from 1, not elements: 5 and 7 were added after 3 and 1, so they
  // are on rows 3 and 4. The row count below also includes the title, hence 5.
  EXPECT_EQ(ElementsDe(f.t->GetSelectionDestination()), (std::vector<uint32_t>{3, 4}));
  EXPECT_EQ(f.t->ListeDestination()->RowCount(), 5);
}

TEST(NVSkinTransfert, LaSelectionPasseEtLesRefusesRestentSelectionnes) {
  FicheTransfertEssai f;
  f.Remplir({1, 2, 3, 4, 5}, {9});
  f.p.refuses = {3};
  f.t->SetSurRequetePassage(TRequetePassage(&f.p, &ProprietaireTransfertEssai::RequetePassage));
  f.t->SetSurRequeteTransfert(TRequeteTransfert(&f.p, &ProprietaireTransfertEssai::RequeteTransfert));
  f.t->ListeOrigine()->Liste()->DefinirSelection(TypeEnsemble<uint32_t>{2, 3, 4});
  Pomper();
  ASSERT_TRUE(f.t->BoutonSelectionVersDestination()->Enabled());
  FicheTransfertEssai::Clic(f.t->BoutonSelectionVersDestination());
  // Three elements were asked for and element 3 was refused, so two were granted. The refusal does
  // not stop the others.
  EXPECT_EQ(f.p.journal, (std::vector<std::string>{"transfert 3/2", "vers destination 2 4", "change"}));
  EXPECT_EQ(ElementsDe(f.t->GetOrigine()), (std::vector<uint32_t>{1, 3, 5}));
  EXPECT_EQ(ElementsDe(f.t->GetDestination()), (std::vector<uint32_t>{9, 2, 4}));
  // The refused element keeps its selection at its new row; the moved ones are selected at the end.
  EXPECT_EQ(ElementsDe(f.t->ListeOrigine()->GetEnsembleSelection()), (std::vector<uint32_t>{2}));
  EXPECT_EQ(ElementsDe(f.t->GetSelectionDestination()), (std::vector<uint32_t>{2, 3}));
  EXPECT_EQ(f.p.lignesOrigineAuChangement, 3);
  EXPECT_EQ(f.p.lignesDestinationAuChangement, 3);

  // Back with "<<": the owner hears of the change once the lists are counted again.
  f.p.journal.clear();
  f.p.refuses.clear();
  // Rows 1 and 3 of the list 9 2 4 hold 9 and 4. The event reports them in ascending order, "4 9",
  // whatever their order in the destination.
  f.t->ListeDestination()->Liste()->DefinirSelection(TypeEnsemble<uint32_t>{1, 3});
  Pomper();
  EXPECT_TRUE(f.t->ListeOrigine()->GetEnsembleSelection().IsEmpty());  // one list holds the selection
  FicheTransfertEssai::Clic(f.t->BoutonSelectionVersOrigine());
  EXPECT_EQ(f.p.journal, (std::vector<std::string>{"transfert 2/2", "vers origine 4 9", "change"}));
  EXPECT_EQ(ElementsDe(f.t->GetOrigine()), (std::vector<uint32_t>{1, 3, 4, 5, 9}));
  EXPECT_EQ(ElementsDe(f.t->GetDestination()), (std::vector<uint32_t>{2}));
  EXPECT_EQ(f.p.lignesOrigineAuChangement, 5);
  EXPECT_EQ(f.p.lignesDestinationAuChangement, 1);
  // The elements that came back are selected where they now stand: in 1 3 4 5 9, the 4 is on row 3
  // and the 9 on row 5.
  EXPECT_EQ(ElementsDe(f.t->ListeOrigine()->GetEnsembleSelection()), (std::vector<uint32_t>{3, 5}));
}

TEST(NVSkinTransfert, MonterEtDescendreAppellentOnMoveItemDansLOrdre) {
  FicheTransfertEssai f;
  f.Remplir({}, {10, 20, 30, 40, 50});
  f.t->SetOnMoveItem(TTriEvent(&f.p, &ProprietaireTransfertEssai::MoveItem));
  TNVSkinListe* d = f.t->ListeDestination();
  // The arrows exist because OnMoveItem is bound; they go again when the event is emptied at the
  // end of this test.
  ASSERT_TRUE(d->AvecBouton(bFlecheHaut));
  d->Liste()->DefinirSelection(TypeEnsemble<uint32_t>{2, 3});
  Pomper();
  TNVSkinListeBoutonImage* haut = d->GetBoutonInterne(bFlecheHaut);
  TNVSkinListeBoutonImage* bas = d->GetBoutonInterne(bFlecheBas);
  ASSERT_TRUE(haut->Enabled());
  FicheTransfertEssai::Clic(haut);
  // Each selected element passes the one above it, the upper row first: 10 20 30 becomes 20 10 30,
  // then 20 30 10. The pair keeps its order, and a single change is raised after both moves.
  EXPECT_EQ(f.p.journal, (std::vector<std::string>{"move 20>10", "move 30>10", "change"}));
  EXPECT_EQ(ElementsDe(f.t->GetDestination()), (std::vector<uint32_t>{20, 30, 10, 40, 50}));
  EXPECT_EQ(ElementsDe(f.t->GetSelectionDestination()), (std::vector<uint32_t>{1, 2}));

  // Down: the lower row first.
  f.p.journal.clear();
  ASSERT_TRUE(bas->Enabled());
  FicheTransfertEssai::Clic(bas);
  // From 20 30 10, the 30 passes the 10 first, then the 20 does. Starting with 20 would make it
  // pass 30 and turn the order of the pair round.
  EXPECT_EQ(f.p.journal, (std::vector<std::string>{"move 30>10", "move 20>10", "change"}));
  EXPECT_EQ(ElementsDe(f.t->GetDestination()), (std::vector<uint32_t>{10, 20, 30, 40, 50}));
  EXPECT_EQ(ElementsDe(f.t->GetSelectionDestination()), (std::vector<uint32_t>{2, 3}));

  // With row 1 selected, up does nothing.
  f.p.journal.clear();
  d->Liste()->DefinirSelection(TypeEnsemble<uint32_t>{1, 2});
  // The method is called directly with -1 for up. Row 2 could move on its own, but the selection
  // moves as a block, and row 1 has nowhere to go.
  f.t->DeplacerSelection(d, -1);
  EXPECT_TRUE(f.p.journal.empty());
  EXPECT_EQ(ElementsDe(f.t->GetDestination()), (std::vector<uint32_t>{10, 20, 30, 40, 50}));

  // No event: the arrows go.
  f.t->SetOnMoveItem(TTriEvent());
  EXPECT_FALSE(d->AvecBouton(bFlecheHaut));
}

TEST(NVSkinTransfert, LesIndicationsDuGlisserDansLaDestination) {
  FicheTransfertEssai f;
  f.Remplir({1}, {10, 20, 30, 40, 50});
  // AcceptMove receives data rows from 0, while the positions given to survoler are grid rows.
  // Grid row 1 is therefore data row 0, which may not move, and grid row 5 is data row 4, where
  // nothing may be dropped.
  f.t->SetOnAcceptMove(TTriAcceptEvent(&f.p, &ProprietaireTransfertEssai::AcceptMove));
  TNVSkinListe* d = f.t->ListeDestination();
  TDragControlNorvane glisser(d->Liste(), dlaChangerPosition);
  // Plays one drag move over the destination. The hint and the drop line are reset to known values
  // first, so that what is read afterwards was set by this call and not left by the one before.
  auto survoler = [&](int de, int vers) {
    glisser.Hint = u"avant";
    glisser.OverlayLine = dlpNone;
    d->NotifierDragInfos(&glisser, static_cast<int32_t>(forms::dsDragMove), TListCoord{0, de}, TListCoord{0, vers});
  };
  // Grid rows: the title is row 0, data row r is grid row r.
  d->Liste()->DefinirSelection(TypeEnsemble<uint32_t>{1});
  survoler(1, 3);
  EXPECT_EQ(glisser.Hint, u"Cette ligne ne peut pas être déplacée");
  EXPECT_FALSE(glisser.AcceptDrag());
  d->Liste()->DefinirSelection(TypeEnsemble<uint32_t>{3});
  survoler(3, 5);
  EXPECT_EQ(glisser.Hint, u"Cette ligne ne peut pas être déposée ici");
  d->Liste()->DefinirSelection(TypeEnsemble<uint32_t>{2, 3});
  survoler(3, 5);
  // The wording follows the size of the selection: with two rows selected the message turns to the
  // plural, for the same refused target.
  EXPECT_EQ(glisser.Hint, u"Ces lignes ne peuvent pas être déposées ici");
  // Accepted: the drop line on top of a row above, at the bottom of one below.
  survoler(4, 2);
  EXPECT_TRUE(glisser.AcceptDrag());
  EXPECT_EQ(glisser.Hint, u"");
  EXPECT_EQ(glisser.LookDragAction(), dlaChangerPosition);
  // Going from row 4 to row 2 the line is drawn on top of the target, and from row 2 to row 4 at
  // its bottom: it marks the side on which the row will land.
  EXPECT_EQ(glisser.OverlayLine, dlpTop);
  survoler(2, 4);
  EXPECT_EQ(glisser.OverlayLine, dlpBottom);
  // Beyond the rows: no action, no hint.
  survoler(2, 7);
  // The title and five elements fill grid rows 0 to 5, so row 7 is past the end. The "avant" set
  // beforehand must be cleared as well.
  EXPECT_EQ(glisser.LookDragAction(), dlaAucun);
  EXPECT_EQ(glisser.Hint, u"");

  // A drag from the origin's grid adds, when ">>" may run.
  TDragControlNorvane venu(f.t->ListeOrigine()->Liste(), dlaDeplacement);
  d->NotifierDragInfos(&venu, static_cast<int32_t>(forms::dsDragMove), TListCoord{-1, -1}, TListCoord{0, 1});
  // Nothing is selected in the origin yet, so there is nothing to add. The same call is accepted
  // once row 1 is selected there.
  EXPECT_FALSE(venu.AcceptDrag());
  EXPECT_EQ(venu.Hint, u"Ces lignes ne peuvent pas être ajoutées");
  f.t->ListeOrigine()->Liste()->DefinirSelection(TypeEnsemble<uint32_t>{1});
  d->NotifierDragInfos(&venu, static_cast<int32_t>(forms::dsDragMove), TListCoord{-1, -1}, TListCoord{0, 1});
  EXPECT_TRUE(venu.AcceptDrag());
  EXPECT_EQ(venu.Hint, u"Ajouter les lignes sélectionnées de la liste de gauche");
}

TEST(NVSkinTransfert, DisposerDonneLePixelImpairALaDestination) {
  // Two widths that follow each other: whatever the width of the button panel, one of them leaves
  // an odd number of pixels to share between the lists.
  for (int largeur : {315, 316}) {
    SCOPED_TRACE(largeur);
    FicheTransfertEssai f(largeur);
    const int a = f.t->PanneauBoutons()->Width();
    const int reste = f.t->ClientWidth() - a;
    TNVSkinListe* o = f.t->ListeOrigine();
    TNVSkinListe* d = f.t->ListeDestination();
    EXPECT_EQ(o->Left(), 0);
    // The integer division rounds down here and the destination takes the remainder: 275 pixels
    // give 137 to the origin and 138 to the destination.
    EXPECT_EQ(o->Width(), reste / 2);
    EXPECT_EQ(f.t->PanneauBoutons()->Left(), reste / 2);
    EXPECT_EQ(d->Left(), reste / 2 + a);
    EXPECT_EQ(d->Width(), reste / 2 + reste % 2);
    EXPECT_EQ(o->Height(), f.t->ClientHeight());
    // The buttons, as wide as the widest, stacked in the middle with 2-pixel gaps.
    const TNVButton* boutons[] = {f.t->BoutonSelectionVersDestination(), f.t->BoutonSelectionVersOrigine(),
                                  f.t->BoutonToutVersDestination(), f.t->BoutonToutVersOrigine()};
    // The total counts a gap of 2 after each button, the last one included. Four buttons of 25
    // pixels make 108, so in a panel of 200 the first one starts at 46.
    int s = 0;
    for (const TNVButton* b : boutons) {
      EXPECT_EQ(b->Width(), a);
      s += b->Height() + 2;
    }
    int y = (f.t->PanneauBoutons()->Height() - s) / 2;
    for (const TNVButton* b : boutons) {
      EXPECT_EQ(b->Top(), y);
      y += b->Height() + 2;
    }
  }
}

TEST(NVSkinTransfert, RetirerGardeLesMemesElementsSelectionnes) {
  FicheTransfertEssai f;
  f.Remplir({}, {10, 20, 30, 40, 50});
  f.t->ListeDestination()->Liste()->DefinirSelection(TypeEnsemble<uint32_t>{1, 4, 5});
  f.t->Retirer(20);
  EXPECT_EQ(ElementsDe(f.t->GetDestination()), (std::vector<uint32_t>{10, 30, 40, 50}));
  // The selection follows the elements and not the rows: 10, 40 and 50 were on rows 1, 4 and 5,
  // and once 20 is gone they are on rows 1, 3 and 4.
  EXPECT_EQ(ElementsDe(f.t->GetSelectionDestination()), (std::vector<uint32_t>{1, 3, 4}));
  f.t->Retirer(99);  // on neither side
  EXPECT_EQ(f.t->GetDestination().Count(), 4);
  // Added twice by hand, listed twice; with Ajouter, once.
  f.t->AjouterDestination(10);
  EXPECT_EQ(f.t->GetDestination().Count(), 5);
  // Ajouter answers whether the element was added: 30 is already there, so false, while 60 is new.
  // The list then holds 10 30 40 50 10 60, which with the title makes seven rows.
  EXPECT_FALSE(f.t->Ajouter(30, Destination, true));
  EXPECT_TRUE(f.t->Ajouter(60, Destination, true));
  EXPECT_EQ(f.t->ListeDestination()->RowCount(), 7);
}

TEST(NVSkinTransfert, CapturesAuxDeuxDensites) {
  {
    FicheTransfertEssai f(360);
    f.Remplir({2, 4, 5, 6, 7, 8}, {0, 1, 3});
    f.t->ListeOrigine()->Liste()->DefinirSelection(TypeEnsemble<uint32_t>{2});
    Pomper();
    EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(f.t), "listparts/transfert-96"));
    forms::Application()->SetMainForm(f.fiche);
    f.fiche->ScaleForPPI(144);
    // Going from 96 to 144 dots per inch makes everything one and a half times larger, so the
    // parts are laid out again before the second capture.
    f.t->Disposer();
    Pomper();
    EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(f.t), "listparts/transfert-144"));
  }
}

TEST(NVSkinTransfert, UnTransfertRefuseNeDeplaceRienMaisLaFinAlieu) {
  FicheTransfertEssai f;
  f.Remplir({1, 2, 3}, {});
  struct Refus {
    // Starts at -1 so that a handler that was never called can be told from one called with 0
    // elements.
    int demandes = -1;
    bool Refuser(TObject*, uint32_t d, uint32_t) {
      demandes = static_cast<int>(d);
      return false;
    }
  } refus;
  f.t->SetSurRequeteTransfert(TRequeteTransfert(&refus, &Refus::Refuser));
  // With this option the whole origin is selected before the owner is asked, so the selection is
  // there even though the transfer is then refused.
  f.t->ToutSelectionnerSurToutTransferer = true;
  FicheTransfertEssai::Clic(f.t->BoutonToutVersDestination());
  EXPECT_EQ(refus.demandes, 3);
  // No passage is reported, since nothing moved, but the change is still raised: an owner cannot
  // take that event as proof that the lists differ.
  EXPECT_EQ(f.p.journal, std::vector<std::string>{"change"});
  EXPECT_EQ(ElementsDe(f.t->GetOrigine()), (std::vector<uint32_t>{1, 2, 3}));
  EXPECT_TRUE(f.t->GetDestination().IsEmpty());
  // Only the select-all that comes first stays.
  EXPECT_EQ(ElementsDe(f.t->ListeOrigine()->GetEnsembleSelection()), (std::vector<uint32_t>{1, 2, 3}));
}

TEST(NVSkinTransfert, AucunRameneToutEtSelectionneLesElementsRevenus) {
  FicheTransfertEssai f;
  f.Remplir({2}, {5, 1, 9});
  ASSERT_TRUE(f.t->BoutonToutVersOrigine()->Enabled());
  FicheTransfertEssai::Clic(f.t->BoutonToutVersOrigine());
  // No "transfert" entry here, because this test binds no transfer request; without one the
  // transfer goes ahead.
  EXPECT_EQ(f.p.journal, (std::vector<std::string>{"vers origine 1 5 9", "change"}));
  EXPECT_EQ(ElementsDe(f.t->GetOrigine()), (std::vector<uint32_t>{1, 2, 5, 9}));
  EXPECT_TRUE(f.t->GetDestination().IsEmpty());
  // Only the elements that came back are selected: in 1 2 5 9 they are on rows 1, 3 and 4, while
  // the 2 that was already there, on row 2, is not.
  EXPECT_EQ(ElementsDe(f.t->ListeOrigine()->GetEnsembleSelection()), (std::vector<uint32_t>{1, 3, 4}));
  EXPECT_EQ(f.t->ListeOrigine()->RowCount(), 5);
  EXPECT_FALSE(f.t->BoutonToutVersOrigine()->Enabled());
}

TEST(NVSkinTransfert, UnDoubleClicFaitPasserLaLigne) {
  FicheTransfertEssai f;
  f.Remplir({1, 2, 3}, {7});
  TNVSkinListe* o = f.t->ListeOrigine();
  const forms::TRect r = o->CellRect(0, 2, true);
  essai_forms::DoubleCliquer(o->Liste(), r.Left + 10, (r.Top + r.Bottom) / 2);
  Pomper();
  EXPECT_EQ(ElementsDe(f.t->GetOrigine()), (std::vector<uint32_t>{1, 3}));
  // The element is added at the end of the destination. On the way back, 7 takes its ascending
  // place in the origin instead.
  EXPECT_EQ(ElementsDe(f.t->GetDestination()), (std::vector<uint32_t>{7, 2}));
  // And back from the destination.
  TNVSkinListe* d = f.t->ListeDestination();
  // The rectangle is asked for after the first passage, when row 1 of the destination still holds
  // 7 and 2 has come in below it.
  const forms::TRect rd = d->CellRect(0, 1, true);
  essai_forms::DoubleCliquer(d->Liste(), rd.Left + 10, (rd.Top + rd.Bottom) / 2);
  Pomper();
  EXPECT_EQ(ElementsDe(f.t->GetOrigine()), (std::vector<uint32_t>{1, 3, 7}));
  EXPECT_EQ(ElementsDe(f.t->GetDestination()), (std::vector<uint32_t>{2}));
}

TEST(NVSkinTransfert, InfobullesTitresDeGlisserEtGroupeDeTitres) {
  FicheTransfertEssai f;
  f.Remplir({4, 8}, {6});
  // A hint belongs to an element, not to a row: element 8 is on row 2 of the origin, which is
  // where its text is read back.
  f.t->DefinirHint(8, u"Le bureau de la personne");
  f.t->DefinirHint(8, u"Autre texte");  // the first text stays
  TNVSkinListe* o = f.t->ListeOrigine();
  int32_t supplement = 0;
  EXPECT_EQ(o->SurAccederHint(o, 1, 2, u"", supplement), u"Le bureau de la personne");
  EXPECT_EQ(o->SurAccederHint(o, 1, 1, u"", supplement), u"");
  EXPECT_EQ(o->SurAccederHint(o, 1, 9, u"", supplement), u"");  // beyond the side
  EXPECT_TRUE(o->SurForcerHint(o, 1, u""));
  f.t->ViderHints();
  EXPECT_EQ(o->SurAccederHint(o, 1, 2, u"", supplement), u"");

  // The drag title: the list as sender, the data row from 0.
  struct Titres {
    TObject* emetteur = nullptr;
    String Titre(TObject* s, int32_t col, int32_t row) {
      emetteur = s;
      return Format(u"%d,%d", col, row);
    }
  } titres;
  f.t->SetSurInfoDragOrigine(TChaineEvent(&titres, &Titres::Titre));
  // The list's own event counts grid rows and the owner's counts data rows, so grid row 2 arrives
  // as 1.
  EXPECT_EQ(o->OnDragTitle(o, 0, 2), u"0,1");
  EXPECT_EQ(titres.emetteur, o);
  // The title handler was given for the origin only, so the destination answers with an empty
  // title.
  EXPECT_EQ(f.t->ListeDestination()->OnDragTitle(f.t->ListeDestination(), 0, 1), u"");

  // One heading over the destination's columns, the first long title.
  f.t->SupprimerColonnes();
  f.t->AjouterColonne(Destination,
                      TInfoColonne::CreateTitreLargeur(u"Code", u"Code", u"Colonnes affichées", 60, u"", false));
  f.t->AjouterColonne(Destination, TInfoColonne::CreateTitreLargeur(u"Nom", u"Nom", u"Nom de la colonne", 60, u"", false));
  f.t->AjouterColonne(Origine, TInfoColonne::CreateTitreLargeur(u"Nom", u"Nom", u"", 60, u"", false));
  EXPECT_EQ(f.t->ListeDestination()->Liste()->NombreColonnes(), 2);
  // A plain object that is no column: the origin must keep its single column after the call.
  TObject pasUneColonne;
  f.t->AjouterColonne(Origine, &pasUneColonne);  // ignored
  EXPECT_EQ(o->Liste()->NombreColonnes(), 1);
  f.t->GrouperTitresColonnes();
  TGroupeColonne groupe;
  // The group is found through its second column, yet it bears the long title of the first.
  ASSERT_TRUE(f.t->ListeDestination()->Liste()->GroupeParNomColonne(u"Nom", groupe, 0));
  EXPECT_EQ(groupe.Titre, u"Colonnes affichées");
  EXPECT_TRUE(groupe.NomsColonnes.Contains(u"Code"));
  EXPECT_TRUE(groupe.NomsColonnes.Contains(u"Nom"));
  EXPECT_FALSE(o->Liste()->AvecGroupes());  // one column: no group
  // Vider: both sides and their columns go; the texts of tooltips stay.
  f.t->DefinirHint(6, u"Texte");
  f.t->Vider();
  EXPECT_TRUE(f.t->GetOrigine().IsEmpty());
  EXPECT_TRUE(f.t->GetDestination().IsEmpty());
  EXPECT_EQ(f.t->ListeDestination()->Liste()->NombreColonnes(), 0);
  // The element comes back after Vider and finds its text again, since hints are kept by element
  // until ViderHints.
  f.t->AjouterDestination(6);
  f.t->Actualiser();
  EXPECT_EQ(f.t->ListeDestination()->SurAccederHint(f.t->ListeDestination(), 1, 1, u"", supplement), u"Texte");
}

TEST(NVSkinTransfert, GlisserUneLigneDeLaDestinationLaDeplace) {
  FicheTransfertEssai f;
  f.Remplir({}, {10, 20, 30, 40, 50});
  f.t->SetOnMoveItem(TTriEvent(&f.p, &ProprietaireTransfertEssai::MoveItem));
  // Without a title for the row the drag would not start, so this event is needed as much as the
  // move event.
  f.t->SetSurInfoDragDestination(TChaineEvent(&f.p, &ProprietaireTransfertEssai::TitreDestination));
  TNVSkinListe* d = f.t->ListeDestination();
  const forms::TRect de = d->CellRect(0, 4, true), vers = d->CellRect(0, 2, true);
  // The click selects the row first, since the drag carries the selection. The rectangles of both
  // rows were read beforehand, while the order was still the initial one.
  essai_forms::Cliquer(d->Liste(), de.Left + 10, (de.Top + de.Bottom) / 2);
  ASSERT_EQ(ElementsDe(f.t->GetSelectionDestination()), (std::vector<uint32_t>{4}));
  essai_forms::Glisser(d->Liste(), de.Left + 10, (de.Top + de.Bottom) / 2, vers.Left + 10, (vers.Top + vers.Bottom) / 2,
                       8);
  Pomper();
  // The row goes straight to its target in one move, not step by step: 40 takes the place of 20,
  // and 20 and 30 each shift down by one.
  EXPECT_EQ(f.p.journal, (std::vector<std::string>{"move 40>20", "change"}));
  EXPECT_EQ(ElementsDe(f.t->GetDestination()), (std::vector<uint32_t>{10, 40, 20, 30, 50}));
  EXPECT_EQ(ElementsDe(f.t->GetSelectionDestination()), (std::vector<uint32_t>{2}));
}
