// The pop-up selection form on real offscreen windows, driven by synthetic
// clicks and keys from inside the wait that shows it: the modal results of
// its buttons, Escape and a validation that raises; its placement next to a
// control near the work area's edges; the custom button's refills; a list
// that asks for less height once shown; its look at 96 and 144 PPI.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/buttons/NVStdCtrls.h"
#include "controls/panels/NVSkinPanel.h"
#include "grid/InitialisationGrid.h"
#include "grid/core/NorvaneListe.h"
#include "platform/core/Format.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/qt/QtAccess.h"
#include <QtGui/QWindow>
#include "selection/contents/ContenuSelec.h"
#include "selection/list/ListeSelec.h"
#include "selection/popup/NVSelec.h"
#include "selection/popup/PlacementSelec.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/selection/popup/PopupSelecEssai.h"

using essai_forms::Pomper;
using essai_selection::CliquerAuMilieu;
using essai_selection::JoueurSelec;

namespace {

// Rows of text; it may refuse to fill, raise when validating, and counts its validations.
class TContenuLignesPopupEssai : public TContenuSelec {
  NV_CLASSE(TContenuLignesPopupEssai, TContenuSelec);

 public:
  TContenuLignesPopupEssai() : TContenuSelec(false) {}
  std::vector<String> textes{u"Lyon", u"Marseille", u"Nantes", u"Rennes", u"Toulouse"};
  // When false, Remplir reports a refusal. A test can switch it between two fills, so the first
  // one succeeds and a later refill fails.
  bool remplit = true;
  bool leverDansValider = false;
  // Set when the content goes.
  bool* detruit = nullptr;
  // Writes through the pointer when set, so the flag must outlive the content, or the pointer must
  // be put back to null first.
  ~TContenuLignesPopupEssai() override {
    if (detruit) *detruit = true;
  }
  int validations = 0;
  int remplissages = 0;

  bool Valider(TListeSelec*, const std::vector<int32_t>&, const std::vector<int32_t>&) override {
    // Counted before the throw, so a validation that raises still counts as one.
    ++validations;
    if (leverDansValider) throw Exception(u"Le choix n'a pas pu être enregistré");
    return true;
  }
  bool Remplir(TListeSelec*, std::vector<int32_t>& ACochees, std::vector<int32_t>& ADecochees, int32_t& ANbLignes,
               bool AConserverSelection) override {
    ++remplissages;
    // The return value reads backwards: true means the fill is refused and the pop-up aborts,
    // false means the rows are ready. The counter above has already moved, so a refused fill is
    // counted too.
    if (!remplit) return true;
    // The two lists belong to the caller and hold the ticked and unticked rows. Leaving them alone
    // is how a refill keeps the selection: with row 3 ticked, a keeping refill still has {3}, a
    // forgetting one ends with {}.
    if (!AConserverSelection) {
      ACochees.clear();
      ADecochees.clear();
    }
    // Read afresh at each fill, so a text added to textes shows up as a row only after the next
    // Remplir: five towns plus one pushed give 6 then, and the list stays at 5 until that point.
    ANbLignes = static_cast<int32_t>(textes.size());
    return false;
  }
  String GetTexteCellule(TListeSelec*, int32_t, int32_t ARang) override {
    // The rank is checked at both ends before the cast to size_t, since a negative rank would
    // become a huge index. A rank outside the texts gives an empty string.
    return ARang >= 0 && ARang < static_cast<int32_t>(textes.size()) ? textes[static_cast<size_t>(ARang)]
                                                                      : String();
  }
};

// Holds what one showing of the pop-up needs: the content, the form and the player of queued
// steps. A test calls Creer, queues its steps on joueur, then calls Executer, which comes back
// once the form has closed. The form is owned here while the content is a plain member, so the
// form, deleted in the destructor's body, goes before the content it was shown with.
struct PopupEssai {
  TContenuLignesPopupEssai contenu;
  TNVSelec* fiche = nullptr;
  // The form does not exist yet when the player is built, so the player gets a function that reads
  // fiche at the time of the call rather than a copy of the null pointer.
  JoueurSelec joueur{[this] { return fiche; }};

  PopupEssai() { InitialiserGrid(); }
  ~PopupEssai() {
    // The form must go while the grid is still initialised, hence before FinaliserGrid. A test
    // that has deleted the form itself must set fiche to null, which makes this delete do nothing.
    delete fiche;
    FinaliserGrid();
  }
  // A copy would delete the same form twice, and its player would still read the fiche of the
  // object it was copied from, through the captured this.
  PopupEssai(const PopupEssai&) = delete;
  PopupEssai& operator=(const PopupEssai&) = delete;

  // Meant to be called once per object, before Executer: a second call would replace the only
  // pointer to the first form. The default empty rectangle stands for no control to open beside.
  TNVSelec* Creer(const forms::TRect& ARect = forms::TRect{}) {
    fiche = TNVSelec::CreateSurRect(u"Villes", ARect);
    return fiche;
  }
  int32_t Executer(TypeOptionsSelec AOptions = {}, TypeOptionsListeSelec AOptionsListe = {}) {
    // The player has to be started first, because the next call does not return while the form is
    // waiting for an answer. The last step that a test queues must therefore lead to the form
    // closing.
    joueur.Demarrer();
    return fiche->Executer(&contenu, AOptions, AOptionsListe);
  }
};

// Clicks the middle of a content row's first cell.
void CliquerLigne(TNVSelec* AFiche, int32_t ALigne) {
  TListeSelec* liste = AFiche->ListeSelec();
  // The row and column are those of the content, and the grid numbers its own differently, so both
  // are converted before asking for the cell. The rectangle is in the grid's coordinates, which is
  // why the click goes to the grid and not to the form.
  const forms::TRect r = liste->Grille()->CellRect(liste->ColonneContenuVersColonneListe(0),
                                                   liste->LigneContenuVersLigneListe(ALigne), true);
  essai_forms::Cliquer(liste->Grille(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

TEST(NVSelec, ContenuQuiNeRemplitPasRepondAbandonSansRienMontrer) {
  PopupEssai e;
  e.contenu.remplit = false;
  e.Creer();
  // No action queued: nothing may show, the call returns at once.
  EXPECT_EQ(e.fiche->Executer(&e.contenu, {}, {}), kResultatSelecAbandon);
  EXPECT_FALSE(e.fiche->Visible());
  // One fill was tried and its refusal ended the call, before any validation.
  EXPECT_EQ(e.contenu.remplissages, 1);
  EXPECT_EQ(e.contenu.validations, 0);
}

TEST(NVSelec, ResultatsDesBoutonsEtDeLEchap) {
  struct Cas {
    const char* nom;
    TypeOptionsSelec options;
    // Whether content row 2 is clicked in a step of its own before the gesture, so that there is a
    // selection to validate or to cancel.
    bool choisirLigne;
    // 0 Valider, 1 Annuler/Fermer, 2 Escape
    int geste;
    int32_t attendu;
    int validations;
    bool validerVisible;
  };
  const Cas cas[] = {
      {"valider", {}, true, 0, kResultatSelecOk, 1, true},
      {"valider, modale", {cSelecModale}, true, 0, kResultatSelecOk, 1, true},
      {"annuler", {}, true, 1, kResultatSelecAnnule, 0, true},
      {"annuler, modale", {cSelecModale}, false, 1, kResultatSelecAnnule, 0, true},
      {"échap", {}, true, 2, kResultatSelecAnnule, 0, true},
      {"échap, modale", {cSelecModale}, true, 2, kResultatSelecAnnule, 0, true},
      // A single "Fermer" validates the list and answers cancel.
      {"fermer", {cSelecAvecBoutonFermer}, true, 1, kResultatSelecAnnule, 1, false},
      {"fermer, modale", TypeOptionsSelec{cSelecAvecBoutonFermer, cSelecModale}, true, 1, kResultatSelecAnnule, 1,
       false},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    PopupEssai e;
    e.Creer(forms::TRect{300, 200, 400, 220});
    String libelleFermer;
    bool validerVisible = true;
    bool validerActif = false;
    if (c.choisirLigne) e.joueur.Puis([](TNVSelec* f) { CliquerLigne(f, 2); });
    // The buttons are read while the form is still up, just before the gesture that closes it; the
    // checks run after Executer has returned.
    e.joueur.Puis([&](TNVSelec* f) {
      libelleFermer = f->BoutonFermer()->Caption();
      validerVisible = f->BoutonValider()->Visible();
      validerActif = f->BoutonValider()->Enabled();
      if (c.geste == 0)
        CliquerAuMilieu(f->BoutonValider());
      else if (c.geste == 1)
        CliquerAuMilieu(f->BoutonFermer());
      else
        essai_forms::Touche(Qt::Key_Escape);
    });
    EXPECT_EQ(e.Executer(c.options), c.attendu);
    EXPECT_EQ(e.contenu.validations, c.validations);
    EXPECT_EQ(validerVisible, c.validerVisible);
    // The same button carries both labels: "Annuler" when it stands beside a visible Valider,
    // "Fermer" when Valider is hidden.
    EXPECT_EQ(std::u16string(libelleFermer), c.validerVisible ? u"Annuler" : u"Fermer");
    // Valider's enabled state is checked just where it is clicked, and those cases have all ticked
    // a row first.
    if (c.geste == 0) {
      EXPECT_TRUE(validerActif);
    }
    if (c.choisirLigne) {
      // The list is read after the form has closed: the ticks outlive the closing, and cancelling
      // or pressing Escape does not take them back. The answer of Executer, not the list, tells
      // whether the choice holds.
      EXPECT_EQ(e.fiche->ListeSelec()->GetLignesCocheesParUtilisateur(), std::vector<int32_t>{2});
    }
    EXPECT_FALSE(e.fiche->Visible());
  }
}

TEST(NVSelec, ValidationQuiLeveNeRepondJamaisValide) {
  forms::TApplication* app = forms::Application();
  std::vector<String> messages;
  struct Recueil {
    std::vector<String>& m;
    void OnException(TObject*, const Exception& ex) { m.push_back(ex.Message()); }
  } recueil{messages};
  // The handler is set on the application object, which outlives this test, and points at a local.
  // It must be put back to null before recueil goes out of scope.
  app->OnException = ::TApplication::TExceptionEvent(&recueil, &Recueil::OnException);
  {
    PopupEssai e;
    e.contenu.leverDansValider = true;
    e.Creer(forms::TRect{300, 200, 400, 220});
    e.joueur.Puis([](TNVSelec* f) { CliquerLigne(f, 1); });
    e.joueur.Puis([](TNVSelec* f) { CliquerAuMilieu(f->BoutonValider()); });
    // The exception does not come out of Executer. It reaches the application's handler, and the
    // pop-up closes with the aborted answer, distinct from both OK and cancel.
    EXPECT_EQ(e.Executer(), kResultatSelecAbandon);
    EXPECT_EQ(e.contenu.validations, 1);
    EXPECT_FALSE(e.fiche->Visible());
  }
  app->OnException = nullptr;
  // An ASSERT, because the next line indexes the first message and would read past an empty
  // vector.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(std::u16string(messages[0]), u"Le choix n'a pas pu être enregistré");
}

TEST(NVSelec, PlaceeAcoteDuControleDansLaZoneDeTravail) {
  struct Cas {
    const char* nom;
    forms::TRect controle;
    // Which edges the form must touch: right, bottom; or near both, beside the control.
    bool droite, bas, coin;
  };
  // The free control ends at (400, 220), so the form opens 5 pixels further each way, at (405,
  // 225). For the control ending at 1910 the same rule would give a left of 1915, leaving no room,
  // so the form is held against the right edge instead.
  const Cas cas[] = {
      {"libre", {300, 200, 400, 220}, false, false, false},
      {"bord droit", {1880, 200, 1910, 220}, true, false, false},
      {"bord bas", {300, 1050, 400, 1070}, false, true, false},
      {"coin", {1880, 1050, 1910, 1070}, false, false, true},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    PopupEssai e;
    e.Creer(c.controle);
    forms::TRect vu{}, zone{};
    e.joueur.Puis([&](TNVSelec* f) {
      vu = f->BoundsRect();
      zone = f->ZoneDeTravailSelec();
      CliquerAuMilieu(f->BoutonFermer());
    });
    EXPECT_EQ(e.Executer(), kResultatSelecAnnule);
    // Both rectangles start at zero. Were the step not to run, the comparisons with the zone would
    // pass on zeros, so an empty zone stops the test here.
    ASSERT_FALSE(zone.IsEmpty());
    // The placement is recomputed from the size the form really took. The checks that follow
    // restate its rules on the edges, so they do not depend on that function being right.
    EXPECT_EQ(vu, CalculerPlacementSelec(c.controle, zone, vu.Width(), vu.Height()));
    EXPECT_GE(vu.Left, zone.Left);
    EXPECT_GE(vu.Top, zone.Top);
    EXPECT_LE(vu.Right, zone.Right);
    EXPECT_LE(vu.Bottom, zone.Bottom);
    // The gap of 5 is kept on the side away from the corner: the form ends at 1050 - 5 = 1045 when
    // placed above, or at 1880 - 5 = 1875 when placed to the left. The one-edge checks below do
    // not apply to this case.
    if (c.coin) {
      // Near both edges: above the control when at least as high as wide, else left of it.
      if (vu.Height() >= vu.Width())
        EXPECT_EQ(vu.Bottom, c.controle.Top - 5);
      else
        EXPECT_EQ(vu.Right, c.controle.Left - 5);
      continue;
    }
    if (c.droite)
      EXPECT_EQ(vu.Right, zone.Right);
    else
      EXPECT_EQ(vu.Left, c.controle.Right + 5);
    if (c.bas) {
      EXPECT_EQ(vu.Bottom, zone.Bottom);
    }
    // Just the free case pins the top. Beside the right edge, it is covered by the comparison with
    // CalculerPlacementSelec.
    if (!c.droite && !c.bas) {
      EXPECT_EQ(vu.Top, c.controle.Bottom + 5);
    }
  }
}

TEST(NVSelec, LongueListeRedimensionnableResteDansLaZoneDeTravail) {
  struct Cas {
    const char* nom;
    TypeOptionsSelec options;
    forms::TRect controle;
  };
  const Cas cas[] = {
      {"fixe, en bas", {}, {300, 1000, 400, 1020}},
      {"redimensionnable, en bas", {cSelecResizeable}, {300, 1000, 400, 1020}},
      {"redimensionnable, coin", {cSelecResizeable}, {1850, 1000, 1900, 1020}},
      {"redimensionnable, en haut", {cSelecResizeable}, {300, 10, 400, 30}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    PopupEssai e;
    // The texts are replaced before Executer, whose first fill reads their number: 60 rows, from
    // "Commune 0" to "Commune 59".
    e.contenu.textes.clear();
    for (int i = 0; i < 60; ++i) e.contenu.textes.push_back(Format(u"Commune %d", {i}));
    e.Creer(c.controle);
    forms::TRect vu{}, zone{}, liste{}, panneau{};
    bool redimensionnable = false;
    e.joueur.Puis([&](TNVSelec* f) {
      vu = f->BoundsRect();
      zone = f->ZoneDeTravailSelec();
      liste = f->ListeSelec()->BoundsRect();
      panneau = f->PanelPrincipal()->BoundsRect();
      redimensionnable = f->Resizeable();
      CliquerAuMilieu(f->BoutonFermer());
    });
    EXPECT_EQ(e.Executer(c.options), kResultatSelecAnnule);
    EXPECT_EQ(redimensionnable, c.options.Contains(cSelecResizeable));
    EXPECT_GE(vu.Top, zone.Top);
    EXPECT_LE(vu.Bottom, zone.Bottom);
    EXPECT_LE(vu.Right, zone.Right);
    // At most the list's limit of visible rows: far less than the 60 rows.
    EXPECT_LT(liste.Height(), 60 * 18);
    EXPECT_GE(liste.Height(), 2 * 18);
    // Holding the form inside the work area must not leave the list taller than the panel that
    // contains it.
    EXPECT_LE(liste.Height(), panneau.Height());
  }
}

// Made with no control to open beside, the form opens as a skinned form
// does, not at its designed place (the screen's corner): shown modally over
// the main window, one cursor width right of the pointer that opened it,
// moved back inside the work area near its edges. Its bounds kept on
// demand (GarderSesBornes), it opens at them.
TEST(NVSelec, SansControleSOuvreCommeUneFicheSkinnee) {
  forms::TForm principale(nullptr);
  principale.SetPosition(forms::poDesigned);
  principale.SetBounds(100, 80, 1200, 800);
  // Declared after principale, so it is destroyed first and does not outlive the form it points
  // to.
  essai_forms::FichePrincipaleDuTest principaleDuTest(&principale);
  const int curseur = forms::GetSystemMetrics(forms::SM_CXCURSOR, 96);
  principale.Show();
  principale.BringToFrontAndActivate();
  Pomper();
  struct Cas {
    const char* nom;
    bool gardee;
    forms::TPoint pointeur;
  };
  for (const Cas& c : {Cas{"au pointeur", false, {700, 500}}, Cas{"au coin de l'écran", false, {1900, 1070}},
                       Cas{"bornes gardées", true, {700, 500}}}) {
    SCOPED_TRACE(c.nom);
    forms::SetCursorPos(c.pointeur.X, c.pointeur.Y);
    PopupEssai e;
    e.Creer();
    // A place that neither the pointer nor the work area's edges would give. Finding the form at
    // (123, 234) proves its bounds were kept, and finding it elsewhere proves they were ignored.
    e.fiche->SetBounds(123, 234, e.fiche->Width(), e.fiche->Height());
    if (c.gardee) e.fiche->GarderSesBornes();
    forms::TRect vu{}, zone{};
    e.joueur.Puis([&](TNVSelec* f) {
      vu = f->BoundsRect();
      zone = f->ZoneDeTravailSelec();
      CliquerAuMilieu(f->BoutonFermer());
    });
    EXPECT_EQ(e.Executer(TypeOptionsSelec{cSelecModale}), kResultatSelecAnnule);
    ASSERT_FALSE(zone.IsEmpty());
    EXPECT_GE(vu.Left, zone.Left);
    EXPECT_GE(vu.Top, zone.Top);
    EXPECT_LE(vu.Right, zone.Right);
    EXPECT_LE(vu.Bottom, zone.Bottom);
    if (c.gardee) {
      EXPECT_EQ(vu.TopLeft(), (forms::TPoint{123, 234}));
    } else if (c.pointeur.X < 1000) {
      // With a cursor 32 pixels wide, for example, the pointer at (700, 500) gives a form at (732,
      // 500): the shift is horizontal only.
      EXPECT_EQ(vu.TopLeft(), (forms::TPoint{c.pointeur.X + curseur, c.pointeur.Y}));
    } else {
      // From (1900, 1070) the form would overrun on both axes, so it is moved back on both and
      // ends exactly in the zone's corner.
      EXPECT_EQ(vu.Right, zone.Right);
      EXPECT_EQ(vu.Bottom, zone.Bottom);
    }
  }
}

TEST(NVSelec, BoutonPersonnaliseRecoitLaCelluleEtRemplitANouveau) {
  struct Cas {
    const char* nom;
    TypeResultatActionCustom reponse;
    bool remplitEncore;
    int remplissagesEnPlus;
    int32_t attendu;
    std::vector<int32_t> cocheesApres;
  };
  const Cas cas[] = {
      {"neutre", cActionNeutre, true, 0, kResultatSelecAnnule, {3}},
      {"garder", cActionMajGarderSelection, true, 1, kResultatSelecAnnule, {3}},
      {"oublier", cActionMajOublierSelection, true, 1, kResultatSelecAnnule, {}},
      // A refill that fails closes the pop-up as aborted.
      {"échec", cActionMajGarderSelection, false, 1, kResultatSelecAbandon, {3}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    PopupEssai e;
    e.Creer(forms::TRect{300, 200, 400, 220});
    // A cell that no click can give, so the checks on the row and column fail if the callback was
    // not called.
    TypeCoordListeSelec recue{-9, -9};
    e.fiche->SetBoutonCustom(u"Nouvelle ville", [&](const TypeCoordListeSelec& ACellule) {
      recue = ACellule;
      // The row is added whatever the answer, but the list learns of it through a refill. With the
      // neutral answer the content has six texts and no fill follows.
      e.contenu.textes.push_back(u"Vannes");
      e.contenu.remplit = c.remplitEncore;
      return c.reponse;
    });
    int remplissagesAvant = 0;
    bool customVisible = false;
    std::vector<int32_t> cochees;
    e.joueur.Puis([](TNVSelec* f) { CliquerLigne(f, 3); });
    e.joueur.Puis([&](TNVSelec* f) {
      customVisible = f->BoutonCustom()->Visible();
      // Taken just before the click, so that only the fills caused by the button are counted,
      // however many the opening needed.
      remplissagesAvant = e.contenu.remplissages;
      CliquerAuMilieu(f->BoutonCustom());
      // Read in the same step as the click: the refill asked for by the callback's answer is done
      // by the time the click returns.
      cochees = f->ListeSelec()->GetLignesCocheesParUtilisateur();
    });
    // Needed by the cases where the custom button leaves the pop-up open; the failing refill
    // closes it by itself.
    e.joueur.Puis([](TNVSelec* f) { CliquerAuMilieu(f->BoutonFermer()); });
    EXPECT_EQ(e.Executer(), c.attendu);
    EXPECT_TRUE(customVisible);
    EXPECT_EQ(recue.Rang, 3);
    EXPECT_EQ(recue.Colonne, 0);
    EXPECT_EQ(e.contenu.remplissages - remplissagesAvant, c.remplissagesEnPlus);
    // After an aborted refill the ticks are not checked, so the {3} given for that case in the
    // table has no effect.
    if (c.attendu != kResultatSelecAbandon) {
      EXPECT_EQ(cochees, c.cocheesApres);
      if (c.remplissagesEnPlus) {
        EXPECT_EQ(e.fiche->ListeSelec()->NbLignes(), 6);
      }
    }
  }
}

TEST(NVSelec, ListeMontreeNeRetrecitPasSurDemande) {
  PopupEssai e;
  e.Creer(forms::TRect{300, 200, 400, 220});
  int32_t hauteurAvant = 0, hauteurApres = 0, hauteurFicheAvant = 0, hauteurFicheApres = 0;
  e.joueur.Puis([&](TNVSelec* f) {
    hauteurAvant = f->ListeSelec()->Height();
    hauteurFicheAvant = f->Height();
    // The list asks for a much smaller height.
    f->ListeSelec()->Rafraichir(30);
    // Lets a resize that waits in the event queue take place before the heights are read again.
    Pomper();
    hauteurApres = f->ListeSelec()->Height();
    hauteurFicheApres = f->Height();
    CliquerAuMilieu(f->BoutonFermer());
  });
  EXPECT_EQ(e.Executer(), kResultatSelecAnnule);
  // Without a starting height above 30 the request would not be one to shrink, and the equalities
  // below would prove nothing.
  EXPECT_GT(hauteurAvant, 30);
  EXPECT_EQ(hauteurApres, hauteurAvant);
  EXPECT_EQ(hauteurFicheApres, hauteurFicheAvant);
}

TEST(NVSelec, TailleSuitLaListeEtLesBoutons) {
  PopupEssai e;
  e.Creer(forms::TRect{300, 200, 400, 220});
  int32_t largeurBoutons = 0;
  forms::TRect liste{}, panneau{}, boutons{};
  int32_t clientLargeur = 0, clientHauteur = 0;
  e.joueur.Puis([&](TNVSelec* f) {
    largeurBoutons = f->GetLargeurBoutons();
    liste = f->ListeSelec()->BoundsRect();
    panneau = f->PanelPrincipal()->BoundsRect();
    boutons = f->PanelBoutons()->BoundsRect();
    clientLargeur = f->ClientWidth();
    clientHauteur = f->ClientHeight();
    CliquerAuMilieu(f->BoutonFermer());
  });
  EXPECT_EQ(e.Executer(), kResultatSelecAnnule);
  // Valider 69 + Annuler 69 + the margin between them.
  EXPECT_EQ(largeurBoutons, 69 + 69 + 3);
  EXPECT_GE(liste.Width(), largeurBoutons);
  // The list fills the main panel, the panel and the buttons' band share the client area.
  EXPECT_EQ(liste.Width(), panneau.Width());
  EXPECT_EQ(liste.Height(), panneau.Height());
  EXPECT_EQ(clientLargeur, liste.Width() + 6);
  // Besides the list, the client height holds the 22 of the buttons' band and 6 twice, 34 in all:
  // a list 100 high gives a client area of 134. These are the sizes of the form as opened, with no
  // call to ScaleForPPI.
  EXPECT_EQ(clientHauteur, liste.Height() + 6 + 22 + 6);
  EXPECT_EQ(boutons.Height(), 22);
  EXPECT_LE(panneau.Bottom, boutons.Top);
}

TEST(NVSelec, NonModaleSeFermeQuandUneAutreFichePrendLaMain) {
  PopupEssai e;
  auto* autre = new forms::TForm(nullptr);
  // Placed well away from the pop-up, which opens at (405, 225), so that a click in the middle of
  // this form, at (150, 100) of its 300 by 200, lands on it.
  autre->SetBounds(900, 600, 300, 200);
  autre->Show();
  Pomper();
  e.Creer(forms::TRect{300, 200, 400, 220});
  // The window system gives the other form the activation, as on a click in it.
  auto activerAutre = [autre] {
    forms::qt::WindowOf(autre)->requestActivate();
    Pomper();
    essai_forms::Cliquer(autre, 150, 100);
  };
  bool actifAvant = false;
  e.joueur.Puis([&](TNVSelec* p) {
    // The pop-up must have been the active form first, otherwise it would have no activation to
    // lose. No step clicks a button here: losing the activation is what gives the cancel answer.
    actifAvant = forms::Screen()->ActiveForm() == p;
    activerAutre();
  });
  EXPECT_EQ(e.Executer(), kResultatSelecAnnule);
  EXPECT_TRUE(actifAvant);
  EXPECT_FALSE(e.fiche->Visible());
  // Staying open on a lost focus: the user's click elsewhere leaves it open.
  PopupEssai f;
  f.Creer(forms::TRect{300, 200, 400, 220});
  bool resteOuverte = false;
  f.joueur.Puis([&](TNVSelec*) { activerAutre(); });
  // Looked at in a separate step, after the other form has been activated and clicked, so that a
  // closing caused by it would have shown. The click on the button then ends the wait.
  f.joueur.Puis([&](TNVSelec* p) {
    resteOuverte = p->Visible();
    CliquerAuMilieu(p->BoutonFermer());
  });
  EXPECT_EQ(f.Executer({cSelecResterSurPerteFocus}), kResultatSelecAnnule);
  EXPECT_TRUE(resteOuverte);
  delete autre;
}

TEST(NVSelec, AutodestructionRendZeroPuisLibereLaFicheEtLeContenu) {
  // The PopupEssai object is not used here: its destructor would delete a form that has already
  // freed itself, and its content is a member, which the form must not delete.
  InitialiserGrid();
  {
    bool contenuDetruit = false;
    auto* contenu = new TContenuLignesPopupEssai;
    contenu->detruit = &contenuDetruit;
    // A reference that becomes null when the form is destroyed; a plain pointer would dangle after
    // the validation and could not be tested.
    forms::TComponentRef<TNVSelec> fiche(TNVSelec::CreateSurRect(u"Villes", forms::TRect{300, 200, 400, 220}));
    // The call returns at once with the form shown.
    EXPECT_EQ(fiche->Executer(contenu, TypeOptionsSelec{cSelecAutodetruire, cSelecDetruireContenu}, {}), 0);
    ASSERT_TRUE(fiche.Get());
    EXPECT_TRUE(fiche->Visible());
    // Executer has already returned, so no player is needed and the clicks are made directly.
    CliquerLigne(fiche.Get(), 1);
    CliquerAuMilieu(fiche->BoutonValider());
    // The checks wait for the pending events, since the form need not be gone as soon as the click
    // returns.
    Pomper();
    // Validated and closed: the form and the content it was given are gone.
    EXPECT_EQ(fiche.Get(), nullptr);
    EXPECT_TRUE(contenuDetruit);
    if (!contenuDetruit) delete contenu;
  }
  FinaliserGrid();
}

TEST(NVSelec, SansDestructionDuContenuLeContenuResteAuDemandeur) {
  bool contenuDetruit = false;
  {
    PopupEssai e;
    e.contenu.detruit = &contenuDetruit;
    e.Creer(forms::TRect{300, 200, 400, 220});
    e.joueur.Puis([](TNVSelec* f) { CliquerAuMilieu(f->BoutonFermer()); });
    EXPECT_EQ(e.Executer(), kResultatSelecAnnule);
    // The form is deleted by hand so that the flag can be read between its end and that of the
    // content. The pointer is then set to null for the destructor of e.
    delete e.fiche;
    e.fiche = nullptr;
    EXPECT_FALSE(contenuDetruit);
    // The content is about to be destroyed with e, which is expected and must no longer be
    // recorded in the flag.
    e.contenu.detruit = nullptr;
  }
}

TEST(NVSelec, CapturesAuxDeuxDensites) {
  // The icon font, as the console registers it at start-up: the list's search button.
  essai_police::ChargerPoliceArdelFontEssai();
  PopupEssai e;
  e.Creer(forms::TRect{300, 200, 400, 220});
  e.joueur.Puis([](TNVSelec* f) { CliquerLigne(f, 1); });
  e.joueur.Puis([](TNVSelec* f) {
    Pomper();
    // An EXPECT rather than an ASSERT: a failed ASSERT would leave this step at once, skipping the
    // click that closes the form and ends the wait.
    EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(f), "selection/popup-selec-96"));
    // The form already shown is rescaled in place by 144 / 96 = 1.5, so the second capture has the
    // same ticked row as the first.
    f->ScaleForPPI(144);
    essai_forms::Avancer(200);
    f->Invalidate();
    Pomper();
    essai_forms::Avancer(200);
    EXPECT_TRUE(essai_forms::ConformeALaReference(forms::qt::Capture(f), "selection/popup-selec-144"));
    CliquerAuMilieu(f->BoutonFermer());
  });
  EXPECT_EQ(e.Executer(), kResultatSelecAnnule);
}

}  // namespace
