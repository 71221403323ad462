// The window of the temporary support accesses: the token manager's visible
// accesses listed by end of validity; rows marked deleted vanish at once and
// enable "Annuler"; the manager applies the marks only after "Valider"; the
// sort by name either way; dates with four-digit years; the window at 96 and
// 144 PPI.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "assistance/requests/FicheListeTokenZIR.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/forms/RegistrePositionFiches.h"
#include "foundation/system/ObjRegistre.h"
#include "grid/InitialisationGrid.h"
#include "grid/core/NorvaneListe.h"
#include "grid/panel/NVSkinListe.h"
#include "platform/forms/qt/QtAccess.h"
#include "platform/loop/ActnList.h"
#include "tests/controls/ApparenceCapture.h"
#include "tests/controls/CaptureFicheEssai.h"
#include "tests/dialogs/ActeurModalImbrique.h"
#include "tests/drawing/glyphs/EssaiPolice.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;

namespace {

// One access as a test describes it. Visible defaults to true, so a row need only spell out the
// fifth value when it must stay hidden. It carries no number: the manager gives that out by
// position.
struct AccesEssai {
  const char16_t* genre;
  const char16_t* nom;
  const char16_t* prenom;
  TDateTime fin;
  bool visible = true;
};

// A token manager over a fixed list; remembers what it was told to apply.
class GestionnaireEssai : public TAvecInterfaces<TObjetInterfacable, IGestionnaireListeTokenZIR> {
 public:
  explicit GestionnaireEssai(std::vector<AccesEssai> acces) : TAvecInterfaces(true), Acces(std::move(acces)) {}
  // Hidden accesses are handed over as well, with Visible false, so leaving them out is up to the
  // table under test. Numbering restarts on each call and increments before use: TroisAcces gives
  // Martin 101, Zola 102, Aubert 103 and the hidden Caché 104, the same in every window opened on
  // this manager.
  void Remplir(TTableAffTokenZIR* ATable) override {
    uint32_t numero = 100;
    for (const AccesEssai& a : Acces) {
      TypeTokenZIR t;
      t.Statut = TypeTokenZIR::intact;
      t.Visible = a.visible;
      t.Numero = ++numero;
      t.GenreRessource = a.genre;
      t.Nom = a.nom;
      t.Prenom = a.prenom;
      t.DateFinValidite = a.fin;
      ATable->AjouterLigne(t);
    }
  }
  // Finds the deletions by reading each row back by number and keeping those whose status is
  // supprime. Applications adds up over the manager's life, while Supprimes is cleared first and
  // so describes the last call only.
  void Appliquer(TTableAffTokenZIR* ATable) override {
    ++Applications;
    Supprimes.clear();
    for (uint32_t n : ATable->GetNumeros()) {
      TypeTokenZIR t;
      if (ATable->LireLigne(n, t) && t.Statut == TypeTokenZIR::supprime) Supprimes.push_back(t.Numero);
    }
  }
  bool PermetRevocation() override { return true; }
  std::vector<AccesEssai> Acces;
  int Applications = 0;
  std::vector<uint32_t> Supprimes;
};

// Serial days: 31/12/2026, 20/12/2026, 05/01/2027, 25/12/2026.
std::vector<AccesEssai> TroisAcces() {
  return {{u"Professeur", u"Martin", u"Claire", TDateTime(46387)},
          {u"Personnel", u"Zola", u"Émile", TDateTime(46376)},
          {u"Professeur", u"Aubert", u"Luc", TDateTime(46392)},
          {u"Élève", u"Caché", u"Non", TDateTime(46381), false}};
}

// The noms of the rows, in display order.
std::vector<String> Noms(TFicheListeTokenZIR* f) {
  std::vector<String> r;
  TTableAffTokenZIR* t = f->TableAff();
  for (int32_t i = 1; i <= t->NombreLignes(); ++i) {
    TypeTokenZIR token;
    t->LireLigne(t->NumeroALaLigne(i), token);
    r.push_back(token.Nom);
  }
  return r;
}

// Clicks the middle of the button, so the tests go through its mouse handling rather than calling
// a handler directly.
void Cliquer(TNVButton* b) { essai_forms::Cliquer(b, b->Width() / 2, b->Height() / 2); }

// The grid library is set up before each test and torn down once the test body has returned, by
// which time the forms and managers local to that body are already destroyed.
class FicheListeTokenZIR : public ::testing::Test {
 protected:
  void SetUp() override { InitialiserGrid(); }
  void TearDown() override { FinaliserGrid(); }
};

}  // namespace

TEST_F(FicheListeTokenZIR, WithNoAccessTheListIsEmptyAndCancelDisabled) {
  RefPtr<GestionnaireEssai> gestionnaire = New<GestionnaireEssai>(std::vector<AccesEssai>{});
  essai_dialogues::ActeurModalImbrique modal;
  // An ASSERT inside the callback leaves only the callback, not the test. This flag, checked after
  // the window closes, also shows that the callback ran at all.
  bool vu = false;
  modal.Pendant([&](TCustomForm* f) {
    auto* fiche = dynamic_cast<TFicheListeTokenZIR*>(f);
    ASSERT_NE(fiche, nullptr);
    vu = true;
    EXPECT_EQ(fiche->Caption(), u"Accès temporaires en cours donnés au services d'assistance d'Norvane");
    EXPECT_EQ(fiche->TableAff()->NombreLignes(), 0);
    EXPECT_FALSE(fiche->BtnAnnuler->Enabled());
    EXPECT_EQ(fiche->BtnValider->Caption(), u"&Valider");
    EXPECT_EQ(fiche->BtnAnnuler->Caption(), u"&Annuler");
    // The action is asked to work out its state now, so that the next check doesn't depend on when
    // the application would next refresh it.
    fiche->ActionSupprimerSelection->Update();
    EXPECT_FALSE(fiche->ActionSupprimerSelection->Enabled()) << "nothing selected";
    Cliquer(fiche->BtnValider);
  });
  EXPECT_TRUE(AfficherListeTokenZIR(gestionnaire.get()));
  EXPECT_TRUE(vu);
  // Validating calls the manager even when there is nothing to delete: one application, with an
  // empty list of deletions.
  EXPECT_EQ(gestionnaire->Applications, 1);
  EXPECT_TRUE(gestionnaire->Supprimes.empty());
}

TEST_F(FicheListeTokenZIR, DeletedRowsVanishAndAreAppliedOnlyAfterValidating) {
  RefPtr<GestionnaireEssai> gestionnaire = New<GestionnaireEssai>(TroisAcces());
  // Both passes share one manager, cancelling first. The second window must list all three rows
  // again, which shows that the marks of the cancelled one didn't survive, and the final count of
  // 1 can then only come from validating.
  for (const bool valider : {false, true}) {
    essai_dialogues::ActeurModalImbrique modal;
    modal.Pendant([&](TCustomForm* f) {
      auto* fiche = dynamic_cast<TFicheListeTokenZIR*>(f);
      ASSERT_NE(fiche, nullptr);
      // By end of validity; the hidden access is not listed.
      EXPECT_EQ(Noms(fiche), (std::vector<String>{u"Zola", u"Martin", u"Aubert"}));
      // The grid counts its fixed rows in RowCount, so they are taken off to compare with the
      // three accesses.
      EXPECT_EQ(fiche->ListeTokenZIR->Liste()->RowCount() - fiche->ListeTokenZIR->Liste()->FixedRows(), 3);
      EXPECT_FALSE(fiche->BtnAnnuler->Enabled());
      TNorvaneListe* grille = fiche->ListeTokenZIR->Liste();
      grille->SelectionnerLigne(1);
      grille->SelectionnerLigne(3);
      fiche->ActionSupprimerSelection->Update();
      EXPECT_TRUE(fiche->ActionSupprimerSelection->Visible());
      EXPECT_TRUE(fiche->ActionSupprimerSelection->Enabled());
      EXPECT_EQ(fiche->ActionSupprimerSelection->Caption(), u"Supprimer la sélection");
      fiche->ActionSupprimerSelection->Execute();
      EXPECT_EQ(Noms(fiche), (std::vector<String>{u"Martin"}));
      EXPECT_EQ(grille->RowCount() - grille->FixedRows(), 1);
      EXPECT_EQ(fiche->TableAff()->NbSupprimes(), 2);
      EXPECT_TRUE(fiche->BtnAnnuler->Enabled());
      EXPECT_EQ(gestionnaire->Applications, 0) << "nothing applied while the window is open";
      Cliquer(valider ? fiche->BtnValider : fiche->BtnAnnuler);
    });
    EXPECT_EQ(AfficherListeTokenZIR(gestionnaire.get()), valider);
    if (!valider) {
      EXPECT_EQ(gestionnaire->Applications, 0) << "cancelled: the marks are discarded";
    }
  }
  EXPECT_EQ(gestionnaire->Applications, 1);
  EXPECT_EQ(gestionnaire->Supprimes, (std::vector<uint32_t>{102, 103}));
}

TEST_F(FicheListeTokenZIR, SortsByTheChosenColumnEitherWayAndShowsFourDigitYears) {
  RefPtr<GestionnaireEssai> gestionnaire = New<GestionnaireEssai>(TroisAcces());
  // Declared after the manager, so the form is destroyed before the test gives up its reference to
  // it.
  auto fiche = std::make_unique<TFicheListeTokenZIR>(nullptr);
  fiche->SetGestionnaire(gestionnaire.get());
  fiche->Show();
  TNVSkinListe* l = fiche->ListeTokenZIR;
  // Before any sort is chosen, the first sort key is the end of validity.
  EXPECT_EQ(l->GetNomColonneTri(1), u"colValidite");
  struct Cas {
    const char16_t* colonne;
    int8_t sens;
    std::vector<String> noms;
  };
  // A direction of 1 sorts ascending and -1 descending. In the colPrenom case the order is Claire,
  // Luc, Émile: É is expected after the unaccented letters, where a sort treating it as E would
  // give Martin, Zola, Aubert. The last case matters beyond the loop, since the cell checks below
  // rely on the order it leaves.
  for (const Cas& c : {Cas{u"colNom", -1, {u"Zola", u"Martin", u"Aubert"}},
                       Cas{u"colNom", 1, {u"Aubert", u"Martin", u"Zola"}},
                       Cas{u"colPrenom", 1, {u"Martin", u"Aubert", u"Zola"}},
                       Cas{u"colValidite", -1, {u"Aubert", u"Martin", u"Zola"}}}) {
    // The column has to become the first sort key before its cursor is fetched, because the cursor
    // supplies the column number passed to the sort.
    l->SetNomColonneTri(1, c.colonne);
    l->AppliquerTri(l->GetCurseurTri(1), l->GetCurseurTri(1)->NumeroColonne(), c.sens);
    EXPECT_EQ(Noms(fiche.get()), c.noms) << ToUtf8(c.colonne) << " " << int(c.sens);
  }
  // The validity column: the date with its four-digit year; shading alternates.
  TTableAffTokenZIR* t = fiche->TableAff();
  TAbstractInfoColonneBase* colonne = l->Liste()->ColonneOrdonneeParNom(u"colValidite");
  ASSERT_NE(colonne, nullptr);
  TypeInfosCell infos;
  TListOstraDrawState etat;
  ASSERT_TRUE(colonne->GetInfosCell(t->NumeroALaLigne(1), etat, infos));
  EXPECT_NE(infos.ToString(iceDefault).find(u"2027"), String::npos) << ToUtf8(infos.ToString(iceDefault));
  EXPECT_TRUE(etat.Contains(gdAlternate1));
  TListOstraDrawState etat2;
  ASSERT_TRUE(colonne->GetInfosCell(t->NumeroALaLigne(2), etat2, infos));
  EXPECT_TRUE(etat2.Contains(gdAlternate2));
  // No row has this number, the visible ones being 101 to 103, so the column must report failure.
  EXPECT_FALSE(colonne->GetInfosCell(9999, etat, infos));
  fiche->Close();
}

// Moved by the window system and closed, the window opens again where it
// was left, each time: the placement it restores as it shows is neither
// centred again by the form library (it is set to open centred) nor moved
// by the skinned form's first placement. With nothing kept, the first
// opening is centred on the screen.
TEST_F(FicheListeTokenZIR, ReopensWhereItWasLeft) {
  DefinirCleRacineRegistre(u"Console", TypeVersion::Create({2024, 0, 5}));
  // Run by its destructor, the cleanup also happens when an ASSERT ends the test early, and it
  // comes after the main form declared below has been destroyed.
  struct Oubli {
    ~Oubli() { FinaliserRegistreFiches(); }
  } oubli;
  essai_forms::FichePrincipaleMontree principale(40, 30, 1300, 820);
  RefPtr<GestionnaireEssai> gestionnaire = New<GestionnaireEssai>(TroisAcces());
  const TPoint laisses[] = {{836, 450}, {120, 610}, {836, 450}};
  std::vector<TRect> ouvertes;
  for (const TPoint& laisse : laisses) {
    essai_dialogues::ActeurModalImbrique modal;
    modal.Pendant([&](TCustomForm* f) {
      auto* fiche = dynamic_cast<TFicheListeTokenZIR*>(f);
      ASSERT_NE(fiche, nullptr);
      // Pending events are processed before the bounds are read, so a late move during opening
      // would be caught.
      essai_forms::Pomper();
      ouvertes.push_back(fiche->BoundsRect());
      // Moves the native window, not the form, as a user dragging it would. The events must then
      // be processed for the form to learn its new position.
      qt::WindowOf(fiche)->setPosition(laisse.X, laisse.Y);
      essai_forms::Pomper();
      EXPECT_EQ(fiche->BoundsRect().TopLeft(), laisse) << "the form follows its window";
      Cliquer(fiche->BtnValider);
    });
    EXPECT_TRUE(AfficherListeTokenZIR(gestionnaire.get()));
  }
  ASSERT_EQ(ouvertes.size(), 3u);
  const TRect zone = Screen()->PrimaryMonitor()->WorkareaRect();
  // Each width is halved on its own, which matters for odd sizes: in an area 1920 wide starting at
  // 0, a form 701 wide is expected at 960 - 350 = 610, while halving the difference would give
  // 609.
  EXPECT_EQ(ouvertes[0].Left, zone.Left + zone.Width() / 2 - ouvertes[0].Width() / 2) << "first opening centred";
  EXPECT_EQ(ouvertes[0].Top, zone.Top + zone.Height() / 2 - ouvertes[0].Height() / 2);
  for (size_t i = 1; i < ouvertes.size(); ++i) {
    // Opening i is compared with where the previous window was left, so the second must be at
    // (836, 450) and the third at (120, 610).
    EXPECT_EQ(ouvertes[i].TopLeft(), laisses[i - 1]) << "opening " << i + 1;
    EXPECT_EQ(ouvertes[i].Width(), ouvertes[0].Width());
    EXPECT_EQ(ouvertes[i].Height(), ouvertes[0].Height());
  }
}

// The placement is kept under the console's "Windows" key itself. One kept
// by an earlier version a key lower ("Windows\TFicheListeTokenZIR") is
// where the window first opens, then moves: written under "Windows" at the
// closing, gone from the old key, never read from there again.
TEST_F(FicheListeTokenZIR, TakesThePlacementEarlierVersionsKeptOnce) {
  DefinirCleRacineRegistre(u"ConsoleAnterieure", TypeVersion::Create({2023, 1}));
  struct Oubli {
    ~Oubli() { FinaliserRegistreFiches(); }
  } oubli;
  const String ancienneCle = CleRegistrePositionFiche(std::vector<String>{u"TFicheListeTokenZIR"});
  const String cle = CleRegistrePositionFiche({});
  TRegistre registre;
  // Plants a placement in the old key, not maximised: left 60, top 50, 500 wide and 350 high. The
  // value name is the same under both keys; only the key differs.
  registre.EcrireUserClef(ancienneCle, u"TFicheListeTokenZIR", TextePositionFiche(TRect{60, 50, 560, 400}, false));
  ASSERT_FALSE(registre.WasError());
  essai_forms::FichePrincipaleMontree principale(40, 30, 1300, 820);
  RefPtr<GestionnaireEssai> gestionnaire = New<GestionnaireEssai>(TroisAcces());
  // Both points differ from the planted (60, 50), so a second opening that still read the old key
  // would show.
  const TPoint laisses[] = {{100, 80}, {130, 90}};
  std::vector<TRect> ouvertes;
  for (const TPoint& laisse : laisses) {
    essai_dialogues::ActeurModalImbrique modal;
    modal.Pendant([&](TCustomForm* f) {
      essai_forms::Pomper();
      ouvertes.push_back(f->BoundsRect());
      qt::WindowOf(f)->setPosition(laisse.X, laisse.Y);
      essai_forms::Pomper();
      Cliquer(dynamic_cast<TFicheListeTokenZIR*>(f)->BtnValider);
    });
    EXPECT_TRUE(AfficherListeTokenZIR(gestionnaire.get()));
    TRect lu;
    // Starts at true so that the check for false below proves the value was really read from the
    // text.
    bool maximisee = true;
    ASSERT_TRUE(AnalyserPositionFiche(registre.LireUserClef(cle, u"TFicheListeTokenZIR"), lu, maximisee))
        << "the placement is not kept under " << ToUtf8(cle);
    EXPECT_EQ(lu.TopLeft(), laisse);
    EXPECT_FALSE(maximisee);
    // The text returned is ignored; the read is made for the error state it leaves, which must say
    // that the value is gone.
    registre.LireUserClef(ancienneCle, u"TFicheListeTokenZIR");
    EXPECT_TRUE(registre.WasError()) << "the earlier version's placement is still there";
  }
  ASSERT_EQ(ouvertes.size(), 2u);
  EXPECT_EQ(ouvertes[0], (TRect{60, 50, 560, 400})) << "the earlier version's placement";
  EXPECT_EQ(ouvertes[1].TopLeft(), laisses[0]) << "where it was left, not the old key's";
}

TEST(CapturesAssistance, ListeTokenZIR) {
  essai_controls::ApparenceCapture claire(false);
  essai_police::ChargerPoliceArdelFontEssai();
  InitialiserGrid();
  RefPtr<GestionnaireEssai> gestionnaire = New<GestionnaireEssai>(TroisAcces());
  {
    auto fiche = std::make_unique<TFicheListeTokenZIR>(nullptr);
    fiche->SetGestionnaire(gestionnaire.get());
    essai_controls::CapturerFiche(fiche.get(), "liste-token-zir");
  }
  FinaliserGrid();
}
