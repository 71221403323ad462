// The wait forms: their title, options and stacking, the value's rules, the
// window disabler, the factory with and without deferred creation, and the
// usual entry point of local long operations.
#include "controls/waiting/NVMerePatience.h"

#include <gtest/gtest.h>

#include "controls/buttons/NVStdCtrls.h"
#include "controls/labels/NVLabel.h"
#include "controls/waiting/DesactivateurFenetres.h"
#include "controls/waiting/NVFichePatience.h"
#include "controls/waiting/NVGaugeInfinie.h"
#include "platform/forms/Forms.h"
#include "platform/forms/WinApi.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Pomper;

namespace {

constexpr GUID kIdPatience = "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}"_guid;

class MerePatienceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    principale = new TForm(nullptr);
    principale->SetBounds(100, 100, 600, 400);
    forms::Application()->SetMainForm(principale);
    principale->Show();
    autre = new TForm(nullptr);
    autre->SetBounds(150, 150, 200, 100);
    autre->Show();
    Pomper();
  }
  void TearDown() override {
    forms::Application()->SetMainForm(nullptr);
    delete autre;
    delete principale;
  }
  TNVMerePatience* Creer(const String& caption, TNVPatienceOptions options) {
    return new TNVMerePatience(principale, nullptr, nullptr, kIdPatience, caption, options);
  }
  TForm* principale = nullptr;
  TForm* autre = nullptr;
};

}  // namespace

TEST_F(MerePatienceTest, UnTitreVideDonneTraitementEnCours) {
  std::unique_ptr<TNVMerePatience> vide(Creer(u"", {}));
  EXPECT_EQ(vide->FLabelTitre->Caption(), u"Traitement en cours...");
  EXPECT_EQ(vide->FLabelPatientez->Caption(), u"Veuillez patienter.");
  EXPECT_EQ(vide->FBoutonInterrompre->Caption(), u"&Interrompre");
  EXPECT_EQ(vide->ClientWidth(), 456);
  EXPECT_EQ(vide->ClientHeight(), 104);
  std::unique_ptr<TNVMerePatience> donne(Creer(u"Sauvegarde", {}));
  EXPECT_EQ(donne->FLabelTitre->Caption(), u"Sauvegarde");
}

// Which controls each option shows, and their stacking from the top.
TEST_F(MerePatienceTest, LesOptionsChoisissentLesControlesEtLeurEmpilement) {
  std::unique_ptr<TNVMerePatience> f(Creer(u"Copie", {NVPOInfinie, NVPOAvecInterruption}));
  f->Afficher();
  Pomper();
  EXPECT_TRUE(f->FJaugeInfinie->Visible());
  EXPECT_TRUE(f->FJaugeInfinie->EnMarche());
  EXPECT_FALSE(f->FProgressBar->Visible());
  EXPECT_TRUE(f->FBoutonInterrompre->Visible());
  EXPECT_FALSE(f->FLabelTexteSecondaire->Visible());
  EXPECT_LT(f->FLabelTitre->Top(), f->FJaugeInfinie->Top());
  EXPECT_LT(f->FJaugeInfinie->Top(), f->FLabelPatientez->Top());
  EXPECT_EQ(f->FJaugeInfinie->Height(), 20);

  f->SetOptions({NVPOInfoSecondaire, NVPOChiffreProgression});
  Pomper();
  EXPECT_FALSE(f->FJaugeInfinie->Visible());
  EXPECT_FALSE(f->FJaugeInfinie->EnMarche());
  EXPECT_TRUE(f->FProgressBar->Visible());
  EXPECT_FALSE(f->FBoutonInterrompre->Visible());
  EXPECT_TRUE(f->FLabelTexteSecondaire->Visible());
  EXPECT_FALSE(f->FProgressBar->ShowPerCent());
  EXPECT_LT(f->FLabelTitre->Top(), f->FLabelTexteSecondaire->Top());
  EXPECT_LT(f->FLabelTexteSecondaire->Top(), f->FProgressBar->Top());
  EXPECT_LT(f->FProgressBar->Top(), f->FLabelPatientez->Top());
  f->SetValeur(37);
  EXPECT_EQ(f->FProgressBar->Caption(), u"37");
}

// Steps are clamped; a decreasing form counts down and shows its value even
// with NVPOAfficherRestant; otherwise that option shows what remains.
TEST_F(MerePatienceTest, LaValeurEstBorneeEtAfficheeSelonLesOptions) {
  std::unique_ptr<TNVMerePatience> f(Creer(u"Calcul", {}));
  f->Afficher();
  f->SetValeurMax(50);
  f->Progresser(30, 0);
  EXPECT_EQ(f->GetValeur(), 30);
  f->Progresser(30, 0);
  EXPECT_EQ(f->GetValeur(), 50);
  f->Progresser(10, 20);  // the maximum grows first
  EXPECT_EQ(f->ValeurMax(), 70);
  EXPECT_EQ(f->GetValeur(), 60);
  f->Suspendre(true);
  f->Progresser(5, 0);
  EXPECT_EQ(f->GetValeur(), 60);
  EXPECT_EQ(Screen()->Cursor(), crHourGlass);
  f->Suspendre(false);
  EXPECT_EQ(Screen()->Cursor(), crDefault);

  f->SetOptions({NVPOAfficherRestant});
  f->SetValeur(20);
  EXPECT_EQ(f->FProgressBar->Position(), 50);  // 70 - 20

  std::unique_ptr<TNVMerePatience> d(Creer(u"Compte", {NVPODecroissant, NVPOAfficherRestant}));
  d->Afficher();
  d->SetValeurMax(10);
  EXPECT_EQ(d->GetValeur(), 10);
  d->Progresser(4, 0);
  EXPECT_EQ(d->GetValeur(), 6);
  EXPECT_EQ(d->FProgressBar->Position(), 6);
  d->Progresser(40, 0);
  EXPECT_EQ(d->GetValeur(), 0);
}

// While a wait form shows, the other forms take no input; it stays enabled
// itself, refuses to close, and gives everything back when hidden.
TEST_F(MerePatienceTest, LesAutresFenetresSontDesactiveesPendantLAffichage) {
  std::unique_ptr<TNVMerePatience> f(Creer(u"Envoi", {NVPOInfinie}));
  EXPECT_TRUE(IsWindowEnabled(principale->Handle()));
  f->Afficher();
  Pomper();
  EXPECT_FALSE(IsWindowEnabled(principale->Handle()));
  EXPECT_FALSE(IsWindowEnabled(autre->Handle()));
  EXPECT_TRUE(IsWindowEnabled(f->Handle()));
  EXPECT_FALSE(f->CloseQuery());
  f->Masquer();
  Pomper();
  EXPECT_TRUE(IsWindowEnabled(principale->Handle()));
  EXPECT_TRUE(IsWindowEnabled(autre->Handle()));
  EXPECT_TRUE(f->CloseQuery());
  // Shown again, and freed while it shows.
  f->Afficher();
  EXPECT_FALSE(IsWindowEnabled(autre->Handle()));
  f.reset();
  EXPECT_TRUE(IsWindowEnabled(principale->Handle()));
  EXPECT_TRUE(IsWindowEnabled(autre->Handle()));
}

// The interruption: the button's press, seen by the factory; cleared by
// Afficher and NettoyerInterruption.
TEST_F(MerePatienceTest, LeBoutonInterrompreLeveLInterruption) {
  RefPtr<TFabriqueMerePatience> fabrique = New<TFabriqueMerePatience>(false);
  fabrique->Instancier(kIdPatience, {NVPOAvecInterruption, NVPOInfinie}, u"Téléchargement");
  TNVMerePatience* f = fabrique->Fiche(kIdPatience);
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(f->Visible());  // created hidden
  fabrique->Afficher(kIdPatience);
  Pomper();
  EXPECT_FALSE(fabrique->Interruption(kIdPatience));
  essai_forms::Cliquer(f->FBoutonInterrompre, 10, 10);
  EXPECT_TRUE(fabrique->Interruption(kIdPatience));
  fabrique->NettoyerInterruption(kIdPatience);
  EXPECT_FALSE(fabrique->Interruption(kIdPatience));
  // An identifier the factory does not know: ignored, and interrupted.
  const GUID inconnu = NewGUID();
  fabrique->SetValeur(inconnu, 3);
  fabrique->Afficher(inconnu);
  EXPECT_TRUE(fabrique->Interruption(inconnu));
  EXPECT_EQ(fabrique->GetScreenRect(inconnu), TRectEcran{});
  const TRectEcran r = fabrique->GetScreenRect(kIdPatience);
  EXPECT_EQ(r.Right - r.Left, f->Width());
  fabrique->Liberer(kIdPatience);
  EXPECT_EQ(fabrique->Fiche(kIdPatience), nullptr);
  EXPECT_TRUE(IsWindowEnabled(principale->Handle()));
}

// Deferred creation: the windows are disabled at once with nothing on the
// screen; what was set while pending applies when the form shows; a pending
// creation dropped gives the windows back.
TEST_F(MerePatienceTest, LaCreationDiffereeAppliqueCeQuiAEteDemande) {
  RefPtr<TFabriqueMerePatience> fabrique = New<TFabriqueMerePatience>(true);
  fabrique->Instancier(kIdPatience, {}, u"Import");
  EXPECT_TRUE(fabrique->EnAttenteDeCreation(kIdPatience));
  EXPECT_EQ(fabrique->Fiche(kIdPatience), nullptr);
  EXPECT_FALSE(IsWindowEnabled(principale->Handle()));
  EXPECT_FALSE(fabrique->Interruption(kIdPatience) == false);  // no form: true
  fabrique->SetChangeTitre(kIdPatience, u"Import des comptes");
  fabrique->SetValeurMax(kIdPatience, 200);
  fabrique->SetValeur(kIdPatience, 80);
  fabrique->Afficher(kIdPatience);
  TNVMerePatience* f = fabrique->Fiche(kIdPatience);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->Visible());
  EXPECT_EQ(f->FLabelTitre->Caption(), u"Import des comptes");
  EXPECT_EQ(f->ValeurMax(), 200);
  EXPECT_EQ(f->GetValeur(), 80);
  EXPECT_EQ(f->Owner(), principale);
  EXPECT_FALSE(IsWindowEnabled(principale->Handle()));
  fabrique->Liberer(kIdPatience);
  EXPECT_TRUE(IsWindowEnabled(principale->Handle()));

  // Dropped before showing.
  fabrique->Instancier(kIdPatience, {}, u"");
  EXPECT_FALSE(IsWindowEnabled(autre->Handle()));
  fabrique->Liberer(kIdPatience);
  EXPECT_FALSE(fabrique->EnAttenteDeCreation(kIdPatience));
  EXPECT_TRUE(IsWindowEnabled(autre->Handle()));
}

// The form on top at Instancier is gone at Afficher: the form on top then
// owns the wait form.
TEST_F(MerePatienceTest, LeProprietaireDisparuEstRemplaceParLaFicheDuDessus) {
  auto* dialogue = new TForm(principale);
  dialogue->SetBounds(200, 200, 200, 100);
  RefPtr<TFabriqueMerePatience> fabrique = New<TFabriqueMerePatience>(true);
  dialogue->Show();
  Pomper();
  // The recorded owner is what the lookup of the top-most form answers.
  fabrique->Instancier(kIdPatience, {NVPOInfinie}, u"Recherche");
  dialogue->Hide();
  Pomper();
  fabrique->Afficher(kIdPatience);
  TNVMerePatience* f = fabrique->Fiche(kIdPatience);
  ASSERT_NE(f, nullptr);
  EXPECT_NE(f->Owner(), dialogue);
  fabrique->Liberer(kIdPatience);
}

// The local entry point: a progression shown as a wait form at once.
TEST_F(MerePatienceTest, CreerProgressionPatienceAfficheUneFiche) {
  RefPtr<IProgression> p = CreerProgressionPatience({NVPOInfoSecondaire}, u"Test du proxy");
  p->Afficher();
  TNVMerePatience* vue = nullptr;
  for (int i = 0; i < Screen()->FormCount(); ++i)
    if (auto* f = dynamic_cast<TNVMerePatience*>(Screen()->Forms(i))) vue = f;
  ASSERT_NE(vue, nullptr);
  EXPECT_TRUE(vue->Visible());
  EXPECT_EQ(vue->FLabelTitre->Caption(), u"Test du proxy");
  p->SetTexteInfo(u"Connexion...");
  EXPECT_EQ(vue->FLabelTexteSecondaire->Caption(), u"Connexion...");
  EXPECT_FALSE(IsWindowEnabled(principale->Handle()));
  p = nullptr;  // released: the form goes
  for (int i = 0; i < Screen()->FormCount(); ++i) EXPECT_EQ(dynamic_cast<TNVMerePatience*>(Screen()->Forms(i)), nullptr);
  EXPECT_TRUE(IsWindowEnabled(principale->Handle()));
}

// A form that asks to stay active is left alone; the active form gets the
// activation back.
TEST_F(MerePatienceTest, LeDesactivateurRendLActivation) {
  principale->BringToFrontAndActivate();
  Pomper();
  RefPtr<IDesactivateurFenetres> d = CreerDesactivateurFenetres();
  d->Desactiver();
  EXPECT_FALSE(IsWindowEnabled(principale->Handle()));
  d->Desactiver();  // already disabled: nothing more remembered
  EXPECT_EQ(static_cast<TDesactivateurFenetres*>(d.get())->Fenetres().size(), 2u);
  autre->BringToFrontAndActivate();
  d->Reactiver();
  Pomper();
  EXPECT_TRUE(IsWindowEnabled(principale->Handle()));
  EXPECT_TRUE(IsWindowEnabled(autre->Handle()));
  EXPECT_EQ(Screen()->ActiveForm(), principale);
}

// A wait form freed with the form that owns it (after that form's window):
// the windows it disabled come back.
TEST_F(MerePatienceTest, UneFicheLibereeAvecSonProprietaire) {
  auto* dialogue = new TForm(principale);
  dialogue->SetBounds(200, 200, 200, 100);
  dialogue->Show();
  Pomper();
  auto* f = new TNVMerePatience(dialogue, nullptr, nullptr, kIdPatience, u"Analyse", {NVPOInfinie});
  f->Afficher();
  Pomper();
  EXPECT_FALSE(IsWindowEnabled(principale->Handle()));
  delete dialogue;
  Pomper();
  EXPECT_TRUE(IsWindowEnabled(principale->Handle()));
}
