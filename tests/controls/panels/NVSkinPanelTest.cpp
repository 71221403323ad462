// The skinned containers: the panel's caption, format, activation
// transmitter, skin data from its parent and the service, settled resizes
// and inspector answers; frames with their scroll bars; the splitter's and
// the line separator's forced thickness and the splitter's hover.
#include <gtest/gtest.h>

#include <functional>

#include <QTest>
#include <QWindow>
#include <string>
#include <vector>

#include "controls/forms/NVSkinForm.h"
#include "controls/panels/NVFrame.h"
#include "controls/panels/NVGridPanel.h"
#include "controls/panels/NVSkinPanel.h"
#include "controls/panels/NVSplitter.h"
#include "drawing/colours/NVJeuxCouleurs.h"
#include "drawing/forms/UtilitairesFiches.h"
#include "drawing/skin/ImplGestionSkin.h"
#include "foundation/objects/DictionnaireExtensions.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Pomper;

namespace {

// Drives skinned panels, frames, splitters, line separators and grids on forms, and checks their
// layout, events, skin data and drawn pixels. A typical test creates controls owned by a form,
// shows it, lets pending messages run with Pomper and then reads the result; settled resizes also
// need the clock moved on with Avancer. Small witnesses bound to the events count calls, remember
// the sender or write a journal whose order is compared. Tests about skin data first register a
// skin service, because forms and panels take their data from it.
TNVSkinPanel* PanneauSkin(TComponent* owner, TWinControl* parent, int w, int h, TAlign a) {
  auto* p = new TNVSkinPanel(owner);
  p->SetParent(parent);
  p->SetBounds(0, 0, w, h);
  p->SetAlign(a);
  return p;
}

// The pointer moved to a point of a control (no button down).
void SurvolerPanneau(TControl* control, int x, int y) {
  // A control without a window of its own receives the mouse through its parent's window.
  TWinControl* w = control->IsWindowed() ? static_cast<TWinControl*>(control) : control->Parent();
  QWindow* window = qt::WindowOf(w);
  const TPoint ecran = control->ClientToScreen({x, y});
  // The point goes through screen coordinates because the control may sit anywhere inside the
  // window, while QTest expects a position relative to the window.
  QTest::mouseMove(window, window->mapFromGlobal(QPoint(ecran.X, ecran.Y)));
  Pomper();
}

// Counts the events it is given.
struct TemoinPanneau {
  int activations = 0, avant = 0, apres = 0, chargements = 0;
  TObject* emetteur = nullptr;
  void Activation(TObject* s) {
    emetteur = s;
    ++activations;
  }
  // Keeps the sender only. For OnPostInitSkinData that is the skin data received, not the panel.
  void Recue(TObject* s) { emetteur = s; }
  void Avant(TObject*) { ++avant; }
  void Apres(TObject*) { ++apres; }
  void Charge() { ++chargements; }
};

// The skin service registered for the test's time.
struct ServiceSkinRecense {
  RefPtr<TGestionSkin> service = New<TGestionSkin>(nullptr);
  ServiceSkinRecense() {
    TSingletonDictionnaireExtensions::AjouterExtensions({IGestionSkin::IID},
                                                        static_cast<IGestionSkin*>(service.get()));
  }
  // Takes the service out of the dictionary while the RefPtr still holds it, so the tests that
  // need no service do not find this one.
  ~ServiceSkinRecense() { TSingletonDictionnaireExtensions::SupprimerExtension(IGestionSkin::IID); }
};

}  // namespace

TEST(NVSkinPanel, TailleDuContenuDeDeuxEnfantsAlignes) {
  TForm fiche(nullptr);
  TNVSkinPanel* p = PanneauSkin(&fiche, &fiche, 300, 300, alNone);
  // The children's sizes as given, before the panel lays them out.
  p->DisableAlign();
  PanneauSkin(&fiche, p, 100, 20, alTop);
  PanneauSkin(&fiche, p, 100, 50, alClient);
  // The heights add up, 20 for the top child and 50 for the client child, while the width is the
  // 100 they share. The 300 by 300 of the panel plays no part.
  EXPECT_EQ(CalculerTailleContenu(p, false), (TSize{100, 70}));
}

TEST(NVSkinPanel, LegendeFormatEtInspecteur) {
  TForm fiche(nullptr);
  auto* p = new TNVSkinPanel(&fiche);
  // The name is set first because the caption is compared with it below.
  p->SetName(u"PanneauTitre");
  p->SetParent(&fiche);
  p->SetBounds(0, 0, 200, 40);
  // The theme's background, then the parent's colour (ParentColor).
  EXPECT_TRUE(p->ParentColor());
  EXPECT_EQ(p->Color(), fiche.Color());
  EXPECT_EQ(p->BevelOuter(), bvNone);
  EXPECT_FALSE(p->ShowCaption());
  EXPECT_EQ(p->CaptionFormat(), pcfDefault);
  // A caption equal to the control's name counts as no caption and reads back empty; any other
  // text is kept.
  p->SetCaption(u"PanneauTitre");
  EXPECT_EQ(p->Caption(), u"");
  p->SetCaption(u"Identité");
  EXPECT_EQ(p->Caption(), u"Identité");
  // The panel holds its caption itself, and the one of the base class stays empty.
  EXPECT_EQ(p->TControl::Caption(), u"");

  fiche.Show();
  p->SetShowCaption(true);
  Pomper();
  const TRect zone = p->ZoneCaption();
  EXPECT_FALSE(zone.IsEmpty());
  // Equal margins on both sides of a 200 wide panel make Left + Right equal 200: a text from 60 to
  // 140, for example.
  EXPECT_EQ(zone.Left + zone.Right, 200);  // centred

  // A font of its own: the caption keeps it.
  p->Font().SetHeight(-20);
  EXPECT_EQ(p->CaptionFormat(), pcfCustomized);
  // A format set explicitly replaces the customized state that the font change had brought.
  p->SetCaptionFormat(pcfMainInformation);
  EXPECT_EQ(p->CaptionFormat(), pcfMainInformation);

  // The caller owns the returned dictionary, and the list of commands below as well, hence the
  // unique_ptr.
  std::unique_ptr<TypeDicoDebug> infos(p->GetInfosDebug());
  // No skin service is registered in this test, so the panel has no skin data and reports it under
  // the errors.
  EXPECT_NE((*infos)[dgErreur].find(u"NVSkinData NIL"), String::npos);
  EXPECT_NE((*infos)[dgInfos].find(u"LabelRect: "), String::npos);
  std::unique_ptr<TDbgCommandList> commandes(p->GetCommandesDebug());
  // Command 0 shows the caption and command 1 hides it. The caption is visible at this point, so
  // hiding comes first and each command has an effect to check.
  ASSERT_EQ(commandes->size(), 2u);
  (*commandes)[1].Execute((*commandes)[1]);
  EXPECT_FALSE(p->ShowCaption());
  (*commandes)[0].Execute((*commandes)[0]);
  EXPECT_TRUE(p->ShowCaption());
}

TEST(NVSkinPanel, GestionActivationTransmiseAuxEnfants) {
  TForm fiche(nullptr);
  TNVSkinPanel* p = PanneauSkin(&fiche, &fiche, 300, 200, alNone);
  auto* saisie = new TEdit(&fiche);
  saisie->SetParent(p);
  TNVSkinPanel* imbrique = PanneauSkin(&fiche, p, 100, 100, alNone);
  auto* dansImbrique = new TEdit(&fiche);
  dansImbrique->SetParent(imbrique);

  // Without the flag the children keep their state.
  p->SetEnabled(false);
  EXPECT_TRUE(saisie->Enabled());
  // Enabled again so that the next SetEnabled(false), this time with the flag, is a real change.
  p->SetEnabled(true);

  TemoinPanneau temoin;
  int& activations = temoin.activations;
  p->SetSurActivation(TNotifyEvent(&temoin, &TemoinPanneau::Activation));
  p->GestionActivation = true;
  p->SetEnabled(false);
  EXPECT_FALSE(saisie->Enabled());
  // A transmitter inside is disabled, its children are its own business.
  EXPECT_FALSE(imbrique->Enabled());
  // The flag was never set on the nested panel, so disabling it leaves its own edit enabled.
  EXPECT_TRUE(dansImbrique->Enabled());
  // SurActivation is not raised by disabling; the count reaches 1 only when the panel is enabled
  // again.
  EXPECT_EQ(activations, 0);
  p->SetEnabled(true);
  EXPECT_TRUE(saisie->Enabled());
  EXPECT_EQ(activations, 1);
  EXPECT_EQ(temoin.emetteur, p);

  // Controls to leave alone are neither changed nor walked into.
  TControl* ignores[] = {saisie};
  // Called directly, this acts on the children of p while p itself stays enabled. Both children
  // were enabled just before, so the ignored edit shows no change and the nested panel does.
  TNVTransmetteurActivation::TransmettreActivation(p, false, ignores);
  EXPECT_TRUE(saisie->Enabled());
  EXPECT_FALSE(imbrique->Enabled());
}

TEST(NVSkinPanel, DonneesDeSkinDuServiceEtDuParent) {
  // Declared before the forms, so it is destroyed after them and the service stays registered
  // throughout their lives.
  ServiceSkinRecense service;
  TNVSkinForm fiche(nullptr);
  ASSERT_TRUE(fiche.IsInitialized());
  // A form created without an index takes skin data 1; the next one asks for 0 and gets the other
  // set.
  EXPECT_EQ(fiche.GetNVSkinData(), service.service->GetSkinData(1));
  TNVSkinForm principale(nullptr, 0);
  EXPECT_EQ(principale.GetNVSkinData(), service.service->GetSkinData(0));

  TemoinPanneau temoin;
  auto* p = new TNVSkinPanel(&fiche);
  // Bound before the panel gets its parent, so that the arrival of the skin data is not missed.
  p->OnPostInitSkinData = TNotifyEvent(&temoin, &TemoinPanneau::Recue);
  p->SetParent(&fiche);
  EXPECT_EQ(p->GetNVSkinData(), service.service->GetSkinData(1));
  EXPECT_EQ(temoin.emetteur, service.service->GetSkinData(1));
  std::unique_ptr<TypeDicoDebug> infos(p->GetInfosDebug());
  EXPECT_EQ((*infos)[dgInfos], u"<div>JeuCouleur: NEUTRE</div>");

  // The service can replace the data a panel already has: from set 1, received with its parent, to
  // set 0.
  service.service->AppliquerSkinData(p, 0);
  EXPECT_EQ(p->GetNVSkinData(), service.service->GetSkinData(0));

  auto* form = TNVSkinForm::CreateNewSkin(nullptr, u"Sans ressource", 0);
  EXPECT_EQ(form->Caption(), u"Sans ressource");
  EXPECT_EQ(form->GetNVSkinData(), service.service->GetSkinData(0));
  // Created without an owner, so nothing else would free it.
  delete form;
}

TEST(NVSkinPanel, RedimensionnementAnnonceAvantEtApres) {
  TForm fiche(nullptr);
  fiche.SetBounds(0, 0, 400, 300);
  TNVSkinPanel* p = PanneauSkin(&fiche, &fiche, 200, 100, alNone);
  TemoinPanneau temoin;
  int &avant = temoin.avant, &apres = temoin.apres;
  p->OnPreResize = TNotifyEvent(&temoin, &TemoinPanneau::Avant);
  p->OnPostResize = TNotifyEvent(&temoin, &TemoinPanneau::Apres);
  fiche.Show();
  Pomper();
  // Lets the resizes caused by showing the form settle, so that their late notification does not
  // count after the reset.
  essai_forms::Avancer(20);
  avant = apres = 0;
  // Five widths, 210 to 250, sent without letting time pass between them.
  for (int w = 210; w <= 250; w += 10) p->SetBounds(0, 0, w, 100);
  Pomper();
  // OnPreResize comes for every change of size, hence 5. OnPostResize waits until the sizes have
  // settled: running the messages is not enough, and once the clock moves on it comes a single
  // time for the whole series.
  EXPECT_EQ(avant, 5);
  EXPECT_EQ(apres, 0);
  essai_forms::Avancer(20);
  EXPECT_EQ(apres, 1);
}

TEST(NVSplitter, EpaisseursForceesEtSurvol) {
  TForm fiche(nullptr);
  fiche.SetBounds(0, 0, 400, 300);
  TNVSkinPanel* gauche = PanneauSkin(&fiche, &fiche, 120, 300, alLeft);
  auto* separateur = new TNVSplitter(&fiche);
  separateur->SetParent(&fiche);
  separateur->SetBounds(120, 0, 20, 300);
  separateur->SetAlign(alLeft);
  TNVSkinPanel* client = PanneauSkin(&fiche, &fiche, 100, 100, alClient);
  // The width of 20 given above is replaced by the forced 8. An alignment to the left also selects
  // the horizontal-split cursor.
  EXPECT_EQ(separateur->Width(), 8);
  EXPECT_EQ(separateur->Cursor(), crHSplit);
  EXPECT_EQ(separateur->ResizeStyle(), rsUpdate);

  auto* haut = new TNVSplitter(&fiche);
  haut->SetParent(client);
  haut->SetAlign(alTop);
  // Here the bounds come after the alignment, and the height of 30 is still brought back to 8.
  haut->SetBounds(0, 0, 100, 30);
  EXPECT_EQ(haut->Height(), 8);
  EXPECT_EQ(haut->Cursor(), crVSplit);

  auto* ligne = new TNVLineSep(&fiche);
  ligne->SetParent(client);
  ligne->SetBounds(10, 40, 200, 9);
  EXPECT_EQ(ligne->Height(), 2);
  EXPECT_EQ(ligne->Shape(), bsTopLine);
  // Turning the line makes its width the forced dimension instead of its height, and moves the
  // drawn side from top to left.
  ligne->SetVertical(true);
  ligne->SetAlign(alRight);
  EXPECT_EQ(ligne->Width(), 2);
  EXPECT_EQ(ligne->Shape(), bsLeftLine);

  fiche.Show();
  Pomper();
  // Resizing the form lays everything out again; the thicknesses must survive that pass.
  fiche.SetBounds(0, 0, 500, 350);
  Pomper();
  EXPECT_EQ(ligne->Width(), 2);
  EXPECT_EQ(separateur->Width(), 8);
  // The line fills the height of the client panel except for the 8 taken by the splitter aligned
  // to its top.
  EXPECT_EQ(ligne->Height(), client->ClientHeight() - 8);

  // The groove darkens under the mouse; dragging resizes the left panel at once.
  const TRect r = separateur->BoundsRect();
  EXPECT_FALSE(separateur->Survole());
  QImage image = qt::Capture(&fiche);
  // The groove is two pixels wide in the middle of the 8: the border colour at offset 3 and white
  // at offset 4. The mask drops the alpha byte, so only the colours are compared.
  EXPECT_EQ(image.pixel(r.Left + 3, 100) & 0xFFFFFF, qt::MapColor(CouleurBordure()).rgb() & 0xFFFFFF);
  EXPECT_EQ(image.pixel(r.Left + 4, 100) & 0xFFFFFF, 0xFFFFFFu);
  // From 4 to 44 is a move of 40, so the left panel goes from 120 to 160.
  essai_forms::Glisser(separateur, 4, 100, 44, 100);
  EXPECT_EQ(gauche->Width(), 160);
  // The drag leaves the pointer on the splitter. It is taken away first, so that the hover below
  // starts from a known state.
  SurvolerPanneau(client, 50, 50);
  EXPECT_FALSE(separateur->Survole());
  SurvolerPanneau(separateur, 4, 100);
  EXPECT_TRUE(separateur->Survole());
  image = qt::Capture(&fiche);
  // Read again because the drag moved the splitter; the rectangle r still holds its former place.
  const int x = separateur->Left() + 3;
  EXPECT_EQ(image.pixel(x, 100) & 0xFFFFFF, 0x4B4B4Bu);
}

TEST(NVFrame, DeuxCadresEtBarresDeDefilement) {
  TForm fiche(nullptr);
  fiche.SetBounds(0, 0, 500, 400);
  auto* a = new TNVSkinFrame(&fiche);
  auto* b = new TNVSkinFrame(&fiche);
  // Two components with the same owner cannot share a name. Both frames stay unnamed, so several
  // of one class fit on a form.
  EXPECT_EQ(a->Name(), u"");
  EXPECT_EQ(b->Name(), u"");
  a->SetParent(&fiche);
  a->SetBounds(0, 0, 200, 150);
  b->SetParent(&fiche);
  b->SetBounds(220, 0, 200, 150);
  fiche.Show();
  Pomper();

  // Ranges of our own, not the children's extent.
  a->SetAutoScroll(false);
  // A range of 300 in a frame 200 wide needs the scroll bar. At 320 the range fits and the bar
  // disappears.
  a->HorzScrollBar().SetRange(300);
  a->Realign();
  EXPECT_TRUE(a->HorzScrollBar().IsScrollBarVisible());
  a->SetBounds(0, 0, 320, 150);
  Pomper();
  EXPECT_FALSE(a->HorzScrollBar().Visible());
  EXPECT_FALSE(a->HorzScrollBar().IsScrollBarVisible());

  TemoinPanneau temoin;
  int& reglages = temoin.apres;
  b->OnPostResize = TNotifyEvent(&temoin, &TemoinPanneau::Apres);
  b->SetShowCaption(u"Aucun élément");
  // Five heights, 160 to 200, in a row. As for the panel, they end in one OnPostResize once the
  // clock has moved on.
  for (int h = 160; h <= 200; h += 10) b->SetBounds(220, 0, 200, h);
  essai_forms::Avancer(20);
  EXPECT_EQ(reglages, 1);
  EXPECT_FALSE(b->ZoneCaption().IsEmpty());

  TNVSkinData donnees(nullptr);
  auto* c = new TNVSkinFrame(&fiche, &donnees);
  EXPECT_EQ(c->GetNVSkinData(), &donnees);
  c->OnLoaded = TFrameEvent(&temoin, &TemoinPanneau::Charge);
  // Called by hand, since this frame is built in code and no resource loading would do it.
  c->Loaded();
  EXPECT_EQ(temoin.chargements, 1);
}

namespace {

// The life of a frame, as its events and its class's own creation end write it.
struct JournalCadre {
  std::vector<std::string> lignes;
  // The frame whose showing OnShowingChanged notes ("shown" or "hidden" beside it) once it is known.
  TNVSkinFrame* cadre = nullptr;
  void Cree() { lignes.push_back("OnCreate"); }
  void Montre() {
    // Without a known frame the line carries no state, which is what the first frame test expects.
    // With one, the state is read at the moment of the event, so the journal also proves that
    // Showing is already up to date by then.
    lignes.push_back(cadre ? (cadre->Showing() ? "OnShowingChanged shown" : "OnShowingChanged hidden")
                           : "OnShowingChanged");
  }
  void Detruit() { lignes.push_back("OnDestroy"); }
};

// A frame class of a screen: its layout sets its events, its class ends its creation.
class TCadreJournalise : public TNVSkinFrame {
 public:
  // Binds the events in the constructor, so they are in place when Creer ends the creation. That
  // end has to come after construction: a virtual call made from the base constructor would not
  // reach the ApresCreationFrame of this class.
  TCadreJournalise(TComponent* AOwner, JournalCadre* AJournal, TNVSkinData* ASkinData = nullptr)
      : TNVSkinFrame(AOwner, ASkinData), FJournal(AJournal) {
    OnCreate = TFrameEvent(AJournal, &JournalCadre::Cree);
    OnShowingChanged = TFrameEvent(AJournal, &JournalCadre::Montre);
    OnDestroy = TFrameEvent(AJournal, &JournalCadre::Detruit);
  }
  void ApresCreationFrame() override { FJournal->lignes.push_back("ApresCreationFrame"); }

 private:
  // Borrowed, not owned. It must outlive the frame, which still writes to it through OnDestroy.
  JournalCadre* FJournal;
};

}  // namespace

TEST(NVFrame, LaClasseDuCadreTermineSaCreationPuisOnCreate) {
  TNVSkinData donnees(nullptr);
  // The cast gives both elements of the list the same type; a bare nullptr beside a pointer would
  // not let it be deduced.
  for (TNVSkinData* d : {static_cast<TNVSkinData*>(nullptr), &donnees}) {
    SCOPED_TRACE(d ? "avec les données de skin" : "sans");
    JournalCadre journal;
    TForm fiche(nullptr);
    fiche.SetBounds(0, 0, 300, 200);
    auto* cadre = TNVSkinFrame::Creer<TCadreJournalise>(&fiche, &journal, d);
    EXPECT_EQ(cadre->GetNVSkinData(), d);
    // Once: a second call changes nothing.
    cadre->TerminerCreation();
    cadre->SetParent(&fiche);
    fiche.Show();
    Pomper();
    // Hidden: its showing changes.
    cadre->SetVisible(false);
    Pomper();
    // Deleted here rather than left to the form, so that OnDestroy is in the journal before the
    // comparison.
    delete cadre;
    // Shown with its form, then hidden itself.
    EXPECT_EQ(journal.lignes, (std::vector<std::string>{"ApresCreationFrame", "OnCreate", "OnShowingChanged",
                                                        "OnShowingChanged", "OnDestroy"}));
  }
}

// OnShowingChanged comes whenever the frame comes to show or shows no more:
// parented to a shown form or taken from it, its form shown or hidden, the
// panel it is in shown, itself hidden or shown; never when nothing changed
// for it (a hidden panel's frame as its form shows), nor once it is freed.
TEST(NVFrame, OnShowingChangedSuitCeQuiLeMontreOuLeCache) {
  struct Cas {
    const char* nom;
    // Runs the case on a form and its hidden panel; the frame is parented
    // by the case.
    std::function<void(TForm&, TNVSkinPanel&, TNVSkinFrame&)> jouer;
    // Only the lines about showing. The loop puts the two creation lines before them and OnDestroy
    // after them.
    std::vector<std::string> attendu;
  };
  const Cas cas[] = {
      {"parented to a shown form, then freed",
       [](TForm& f, TNVSkinPanel&, TNVSkinFrame& c) {
         f.Show();
         // The frame is freed while still shown, yet no "hidden" line is expected: its destruction
         // is told by OnDestroy alone.
         c.SetParent(&f);
       },
       {"OnShowingChanged shown"}},
      {"its form shown, then hidden",
       [](TForm& f, TNVSkinPanel&, TNVSkinFrame& c) {
         c.SetParent(&f);
         f.Show();
         f.Hide();
       },
       {"OnShowingChanged shown", "OnShowingChanged hidden"}},
      {"taken from its shown form",
       [](TForm& f, TNVSkinPanel&, TNVSkinFrame& c) {
         f.Show();
         c.SetParent(&f);
         c.SetParent(nullptr);
       },
       {"OnShowingChanged shown", "OnShowingChanged hidden"}},
      {"in a hidden panel as its form shows, then the panel shown",
       [](TForm& f, TNVSkinPanel& p, TNVSkinFrame& c) {
         c.SetParent(&p);
         // The form appears, but the frame sits in a hidden panel and still does not show, so
         // nothing is noted until the panel becomes visible.
         f.Show();
         p.SetVisible(true);
       },
       {"OnShowingChanged shown"}},
      {"hidden itself, then shown, on a shown form",
       [](TForm& f, TNVSkinPanel&, TNVSkinFrame& c) {
         f.Show();
         c.SetParent(&f);
         c.SetVisible(false);
         c.SetVisible(true);
       },
       {"OnShowingChanged shown", "OnShowingChanged hidden", "OnShowingChanged shown"}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    JournalCadre journal;
    TForm fiche(nullptr);
    fiche.SetBounds(0, 0, 300, 200);
    auto* panneau = new TNVSkinPanel(&fiche);
    // Hidden before it gets its parent, so the panel does not show for a moment and the cases
    // start from the same state.
    panneau->SetVisible(false);
    panneau->SetParent(&fiche);
    auto* cadre = TNVSkinFrame::Creer<TCadreJournalise>(&fiche, &journal);
    // Known only once Creer has returned. The two creation lines written before that do not need
    // it.
    journal.cadre = cadre;
    c.jouer(fiche, *panneau, *cadre);
    Pomper();
    delete cadre;
    std::vector<std::string> attendu{"ApresCreationFrame", "OnCreate"};
    attendu.insert(attendu.end(), c.attendu.begin(), c.attendu.end());
    attendu.push_back("OnDestroy");
    EXPECT_EQ(journal.lignes, attendu);
  }
}

TEST(NVGridPanel, UneCelluleSurDeuxColonnesEstEncadreeSurLesDeux) {
  TForm fiche(nullptr);
  fiche.SetBounds(0, 0, 400, 300);
  auto* grille = new TNVGridPanel(&fiche);
  grille->SetParent(&fiche);
  grille->SetBounds(0, 0, 300, 100);
  grille->ColumnCollection() = {{ssAbsolute, 100}, {ssAbsolute, 100}, {ssAbsolute, 100}};
  grille->RowCollection() = {{ssAbsolute, 50}, {ssAbsolute, 50}};
  auto* large = new TNVSkinPanel(&fiche);
  large->SetParent(grille);
  // From column 0, row 0, over two columns and one row: 200 by 50.
  grille->SetControlCell(large, 0, 0, 2, 1);
  auto* voisin = new TNVSkinPanel(&fiche);
  voisin->SetParent(grille);
  grille->SetControlCell(voisin, 2, 0);
  auto* dessous = new TNVSkinPanel(&fiche);
  dessous->SetParent(grille);
  grille->SetControlCell(dessous, 0, 1);
  grille->SetDrawBorders(true);
  grille->UpdateGrid();
  fiche.Show();
  Pomper();
  const auto& items = grille->ControlCollection();
  // Looks up the grid's item for a control and asks for its frame as the columns and rows stand
  // now. An unknown control would give an empty rectangle; the full frames compared first show
  // that each control is found, so the empty one further down comes from the column.
  auto cadre = [&](TControl* c) {
    for (const TControlItem& it : items)
      if (it.Control == c) return grille->RectangleCadre(it);
    return TRect{};
  };
  EXPECT_EQ(cadre(large), (TRect{0, 0, 200, 50}));
  // One pixel wider to the left: its left line is its neighbour's right line.
  EXPECT_EQ(cadre(voisin), (TRect{199, 0, 300, 50}));
  // The same rule upwards: row 1 starts at 50 and its frame at 49, on the bottom line of the row
  // above. Its left side stays at 0, having no neighbour.
  EXPECT_EQ(cadre(dessous), (TRect{0, 49, 100, 100}));
  // A column of size 0 is not framed.
  grille->ColumnCollection()[2].Value = 0;
  EXPECT_TRUE(cadre(voisin).IsEmpty());
  // Put back before the capture, so that the picture shows the three columns again.
  grille->ColumnCollection()[2].Value = 100;
  const QImage image = qt::Capture(&fiche);
  const QRgb bordure = qt::MapColor(CouleurBordure()).rgb() & 0xFFFFFF;
  // Column 199 is the line shared by the wide cell and its neighbour, and row 49 below is the one
  // shared by the two rows.
  EXPECT_EQ(image.pixel(grille->Left() + 199, grille->Top() + 20) & 0xFFFFFF, bordure);
  EXPECT_EQ(image.pixel(grille->Left() + 20, grille->Top() + 49) & 0xFFFFFF, bordure);
}

TEST(NVGridPanel, PanneauxDeMiseEnPageSkinnes) {
  ServiceSkinRecense service;
  TNVSkinForm fiche(nullptr);
  auto* flot = new TNVFlowPanel(&fiche);
  flot->SetParent(&fiche);
  EXPECT_EQ(flot->GetNVSkinData(), service.service->GetSkinData(1));
  EXPECT_EQ(flot->BevelOuter(), bvNone);
  EXPECT_TRUE(flot->ParentColor());
  auto* grille = new TNVGridPanel(&fiche);
  // The grid sits in the flow panel and not directly on the form, yet it ends up with the same
  // skin data.
  grille->SetParent(flot);
  EXPECT_EQ(grille->GetNVSkinData(), service.service->GetSkinData(1));
  EXPECT_FALSE(grille->DrawBorders());
}

namespace {
// Answers the file-drag events as told, with the link cursor.
struct TemoinGlisserFichiers {
  bool reponse = false;
  int appels = 0;
  // One method serves entering, moving over and dropping: the handler of OnFileDragOver is not
  // given the extra flag that SurFileDragOver takes.
  bool Action(TObject*, const TShiftState&, const TPoint&, TDragCursor& curseur) {
    ++appels;
    curseur = dcLink;
    return reponse;
  }
  bool Quitter(TObject*) {
    ++appels;
    return reponse;
  }
};
}  // namespace

TEST(NVSkinPanel, CrochetsDeGlisserDeFichiers) {
  // Neither owner nor parent is needed, since the hooks are called directly without a real drag.
  TNVSkinPanel p(nullptr);
  TDragCursor curseur = dcMove;
  bool zone = true;
  // Without handlers: accepted, with the copy cursor.
  EXPECT_TRUE(p.SurFileDragEnter({}, TPoint{1, 2}, curseur));
  EXPECT_EQ(curseur, dcCopy);
  // Reset so that the copy cursor found after the next call can only come from that call.
  curseur = dcMove;
  EXPECT_TRUE(p.SurFileDragOver({}, TPoint{1, 2}, curseur, zone));
  EXPECT_EQ(curseur, dcCopy);
  EXPECT_TRUE(zone);
  EXPECT_TRUE(p.SurFileDrop({}, TPoint{1, 2}, curseur));
  EXPECT_TRUE(p.SurFileDragLeave());
  // With handlers: their answer and their cursor.
  TemoinGlisserFichiers temoin;
  p.OnFileDragEnter = TFileDragAction(&temoin, &TemoinGlisserFichiers::Action);
  p.OnFileDragOver = TFileDragOver(&temoin, &TemoinGlisserFichiers::Action);
  p.OnFileDrop = TFileDragAction(&temoin, &TemoinGlisserFichiers::Action);
  p.OnFileDragLeave = TFileDragLeave(&temoin, &TemoinGlisserFichiers::Quitter);
  // The witness answers false where the hooks answered true without handlers, so the change shows
  // that its answer is used.
  EXPECT_FALSE(p.SurFileDragEnter({}, TPoint{1, 2}, curseur));
  EXPECT_EQ(curseur, dcLink);
  EXPECT_FALSE(p.SurFileDragOver({}, TPoint{1, 2}, curseur, zone));
  EXPECT_FALSE(p.SurFileDrop({}, TPoint{1, 2}, curseur));
  EXPECT_FALSE(p.SurFileDragLeave());
  // One call for each of the four hooks: none skipped its handler or called it twice.
  EXPECT_EQ(temoin.appels, 4);
}
