// The integer field and the editing state: keys refused with a beep by the
// bounds' width and the sign rule, a paste that leaves something else put
// back, the leaving that rewrites the value; the state of an edit, leaving
// it on request, and the mouse hook that ends it on a click elsewhere and
// swallows that click. All typed, pasted and clicked through the form library.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>

#include "controls/edits/I_Saisies.h"
#include "controls/edits/NVEditEntier.h"
#include "platform/forms/Clipbrd.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/WinApi.h"
#include "tests/controls/edits/JournalSaisies.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Pomper;

namespace {

struct FicheEntier {
  TForm* fiche = new TForm(nullptr);
  TNVEditEntier* champ = new TNVEditEntier(fiche);
  FicheEntier() {
    fiche->SetBounds(100, 100, 300, 160);
    champ->SetParent(fiche);
    champ->SetBounds(10, 10, 100, 22);
    fiche->Show();
    fiche->SetActiveControl(champ);
    Pomper();
  }
  ~FicheEntier() {
    TSingletonGestionSaisies::AffecterControleDynamiqueSaisie(nullptr);
    delete fiche;
  }
  // The beeps the keys gave.
  uint64_t Taper(const std::u16string& texte) {
    const uint64_t avant = MessageBeepCount();
    essai_forms::Taper(texte);
    return MessageBeepCount() - avant;
  }
};

// An editor over the field, as the list companions' are.
class TEditeurEssai : public IControleDynamiqueSaisie {
 public:
  explicit TEditeurEssai(TWinControl* AControle) : FControle(AControle) {}
  // Still registered when its test ends (an assertion returned early, or the
  // form's fixture clears the registration after this editor is gone): the
  // registration lets it go while it is alive.
  ~TEditeurEssai() {
    if (TSingletonGestionSaisies::ControleDynamiqueSaisie() == this)
      TSingletonGestionSaisies::AffecterControleDynamiqueSaisie(nullptr);
  }
  HRESULT QueryInterface(const GUID&, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  bool EstVisible() override { return FControle->Visible(); }
  HWND GetHandle() override { return FControle->Handle(); }
  bool EstVide() override { return FControle->Text().empty(); }

 private:
  TWinControl* FControle;
};

}  // namespace

TEST(NVEditEntier, LesBornesRefusentLaLongueurEtLeSigne) {
  struct Cas {
    int min, max;
    std::u16string frappe, texte;
    uint64_t bips;
  };
  const Cas cas[] = {
      {0, 100, u"1000", u"100", 1},    // the fourth digit
      {0, 100, u"-5", u"5", 1},        // no negatives from 0
      {-50, 100, u"-500", u"-50", 1},  // the minimum's width for a negative
      {-50, 100, u"5-", u"5", 1},      // "-" first only
      {-50, 100, u"--5", u"-5", 1},    // one "-"
      {-50, 100, u"100", u"100", 0},
      {-50, 100, u"a1", u"1", 1},      // digits only
      {0, 0, u"-123456", u"-123456", 0},  // no range: no width
  };
  for (const Cas& c : cas) {
    FicheEntier f;
    f.champ->SetLimites(true, c.min, c.max);
    f.champ->SetText(u"");
    EXPECT_EQ(f.Taper(c.frappe), c.bips) << c.min << ".." << c.max;
    EXPECT_EQ(f.champ->Text(), c.texte) << c.min << ".." << c.max;
  }
}

TEST(NVEditEntier, LaValeurSuitLaFrappeEtLaSortieLaReecrit) {
  FicheEntier f;
  f.champ->SetLimites(true, 0, 100);
  f.champ->SetValeur(5);
  EXPECT_EQ(f.champ->Text(), u"5");
  f.champ->SelectAll();
  f.Taper(u"007");
  EXPECT_EQ(f.champ->Valeur(), 7);
  EXPECT_EQ(f.champ->Text(), u"007");
  EXPECT_TRUE(f.champ->EstDansLimites());
  // Leaving rewrites the text from the value.
  auto* autre = new TEdit(f.fiche);
  autre->SetParent(f.fiche);
  autre->SetBounds(10, 60, 100, 22);
  f.fiche->SetActiveControl(autre);
  Pomper();
  EXPECT_EQ(f.champ->Text(), u"7");
  // The special text stays when leaving.
  f.champ->AfficherTexteSpecial();
  EXPECT_EQ(f.champ->Text(), u"XXX");
  EXPECT_TRUE(f.champ->EstTexteSpecial());
  EXPECT_EQ(f.champ->Valeur(), 0);
  f.fiche->SetActiveControl(f.champ);
  Pomper();
  f.fiche->SetActiveControl(autre);
  Pomper();
  EXPECT_EQ(f.champ->Text(), u"XXX");
}

TEST(NVEditEntier, UnCollageQuiNEstPasUnEntierRemetLaValeur) {
  FicheEntier f;
  f.champ->SetLimites(true, 0, 100);
  f.champ->SetValeur(42);
  f.champ->SelectAll();
  Clipboard()->SetAsText(u"12a");
  essai_forms::Touche(Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(f.champ->Text(), u"42");
  EXPECT_EQ(f.champ->Valeur(), 42);
  // A paste too wide for the bounds too.
  f.champ->SelectAll();
  Clipboard()->SetAsText(u"1234");
  essai_forms::Touche(Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(f.champ->Text(), u"42");
  // A good one is taken.
  f.champ->SelectAll();
  Clipboard()->SetAsText(u"99");
  essai_forms::Touche(Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(f.champ->Valeur(), 99);
}

TEST(NVEditEntier, LeChampDemandeLesTouchesDeLEditeur) {
  FicheEntier f;
  auto* defaut = new TButton(f.fiche);
  defaut->SetParent(f.fiche);
  defaut->SetBounds(10, 100, 80, 24);
  defaut->SetDefault(true);
  essai_saisies::Journal j;
  defaut->OnClick = TNotifyEvent(&j, &essai_saisies::Journal::Clic);
  f.champ->OnKeyDown = TKeyEvent(&j, &essai_saisies::Journal::ToucheBas);
  essai_forms::Touche(Qt::Key_Return);
  essai_forms::Touche(Qt::Key_Tab);
  essai_forms::Touche(Qt::Key_Up);
  EXPECT_EQ(j.Nombre("clic"), 0);
  EXPECT_TRUE(f.champ->Focused());
  EXPECT_EQ(j.touches, (std::vector<uint16_t>{VK_RETURN, VK_TAB, VK_UP}));
  EXPECT_EQ(f.champ->Alignment(), taRightJustify);
}

TEST(GestionSaisies, SortirSansEditeurNeChangeRien) {
  TSingletonGestionSaisies::AffecterControleDynamiqueSaisie(nullptr);
  TSingletonGestionSaisies::SetEtatSaisie(esValidationParClavier);
  EXPECT_FALSE(TSingletonGestionSaisies::EstEnSaisie());
  EXPECT_FALSE(TSingletonGestionSaisies::SortirSiEnSaisie(true));
  EXPECT_FALSE(TSingletonGestionSaisies::SortirSiEnSaisie(false));
  EXPECT_EQ(TSingletonGestionSaisies::EtatSaisie(), esValidationParClavier);
}

TEST(GestionSaisies, SortirAvecEditeurDonneLEtatDemande) {
  FicheEntier f;
  TEditeurEssai editeur(f.champ);
  TSingletonGestionSaisies::SetEtatSaisie(esError);
  TSingletonGestionSaisies::AffecterControleDynamiqueSaisie(&editeur);
  EXPECT_EQ(TSingletonGestionSaisies::EtatSaisie(), esInit);
  EXPECT_NE(TSingletonGestionSaisies::GestionSaisieEnCours().Hook, 0u);
  EXPECT_TRUE(TSingletonGestionSaisies::EstEnSaisie());
  EXPECT_TRUE(TSingletonGestionSaisies::SortirSiEnSaisie(false));
  EXPECT_EQ(TSingletonGestionSaisies::EtatSaisie(), esValidationParSortirSiEnSaisie);
  TSingletonGestionSaisies::SetEtatSaisie(esInit);
  EXPECT_TRUE(TSingletonGestionSaisies::SortirSiEnSaisie(true));
  EXPECT_EQ(TSingletonGestionSaisies::EtatSaisie(), esAnnulation);
  // A hidden editor is no edit under way.
  f.champ->SetVisible(false);
  EXPECT_FALSE(TSingletonGestionSaisies::EstEnSaisie());
  TSingletonGestionSaisies::AffecterControleDynamiqueSaisie(nullptr);
  EXPECT_EQ(TSingletonGestionSaisies::GestionSaisieEnCours().Hook, 0u);
  // The state keeps its last value.
  EXPECT_EQ(TSingletonGestionSaisies::EtatSaisie(), esAnnulation);
}

TEST(GestionSaisies, UnClicAilleursTermineLaSaisieSansEtreLivre) {
  FicheEntier f;
  auto* bouton = new TButton(f.fiche);
  bouton->SetParent(f.fiche);
  bouton->SetBounds(150, 10, 80, 24);
  essai_saisies::Journal j, jDedans;
  bouton->OnClick = TNotifyEvent(&j, &essai_saisies::Journal::Clic);
  auto* cadre = new TPanel(f.fiche);
  cadre->SetParent(f.fiche);
  cadre->SetBounds(10, 60, 200, 60);
  auto* dedans = new TButton(cadre);
  dedans->SetParent(cadre);
  dedans->SetBounds(5, 5, 80, 24);
  dedans->OnClick = TNotifyEvent(&jDedans, &essai_saisies::Journal::Clic);
  Pomper();
  // An editor over the panel: a click on the button inside it goes through.
  TEditeurEssai editeurCadre(cadre);
  TSingletonGestionSaisies::AffecterControleDynamiqueSaisie(&editeurCadre);
  essai_forms::Cliquer(dedans, 10, 10);
  EXPECT_EQ(jDedans.Nombre("clic"), 1);
  EXPECT_EQ(TSingletonGestionSaisies::EtatSaisie(), esInit);
  TSingletonGestionSaisies::AffecterControleDynamiqueSaisie(nullptr);
  // An editor over the field: a click into it goes through, a click on the button ends the edit only.
  TEditeurEssai editeur(f.champ);
  TSingletonGestionSaisies::AffecterControleDynamiqueSaisie(&editeur);
  essai_forms::Cliquer(f.champ, 5, 5);
  EXPECT_EQ(TSingletonGestionSaisies::EtatSaisie(), esInit);
  essai_forms::Cliquer(bouton, 10, 10);
  EXPECT_EQ(TSingletonGestionSaisies::EtatSaisie(), esValidationParClickAilleurs);
  EXPECT_EQ(j.Nombre("clic"), 0);
  EXPECT_TRUE(f.champ->Focused());
  // Once the registration is cleared, clicks are delivered again.
  TSingletonGestionSaisies::AffecterControleDynamiqueSaisie(nullptr);
  essai_forms::Cliquer(bouton, 10, 10);
  EXPECT_EQ(j.Nombre("clic"), 1);
}

TEST(GestionSaisies, UnClicSousUneFenetreModaleNeTerminePasLaSaisie) {
  FicheEntier f;
  auto* autre = new TForm(nullptr);
  autre->SetBounds(500, 100, 200, 100);
  auto* bouton = new TButton(autre);
  bouton->SetParent(autre);
  bouton->SetBounds(10, 10, 80, 24);
  autre->Show();
  Pomper();
  TEditeurEssai editeur(f.champ);
  TSingletonGestionSaisies::AffecterControleDynamiqueSaisie(&editeur);
  // The editor's form disabled, as a modal window does it.
  EnableWindow(f.fiche->Handle(), false);
  essai_saisies::Journal j;
  bouton->OnClick = TNotifyEvent(&j, &essai_saisies::Journal::Clic);
  essai_forms::Cliquer(bouton, 10, 10);
  EXPECT_EQ(j.Nombre("clic"), 1);
  EXPECT_EQ(TSingletonGestionSaisies::EtatSaisie(), esInit);
  EnableWindow(f.fiche->Handle(), true);
  essai_forms::Cliquer(bouton, 10, 10);
  EXPECT_EQ(j.Nombre("clic"), 1);
  EXPECT_EQ(TSingletonGestionSaisies::EtatSaisie(), esValidationParClickAilleurs);
  TSingletonGestionSaisies::AffecterControleDynamiqueSaisie(nullptr);
  delete autre;
}

TEST(GestionSaisies, UnClicDansLaListeDeroulanteDUnComboPasse) {
  FicheEntier f;
  auto* combo = new TComboBox(f.fiche);
  combo->SetParent(f.fiche);
  combo->SetBounds(150, 10, 100, 24);
  combo->Items().Add(u"un");
  combo->Items().Add(u"deux");
  combo->Items().Add(u"trois");
  Pomper();
  // The in-place combo editor is the combo itself.
  TEditeurEssai editeur(combo);
  TSingletonGestionSaisies::AffecterControleDynamiqueSaisie(&editeur);
  combo->SetDroppedDown(true);
  Pomper();
  ASSERT_TRUE(combo->DroppedDown());
  QAbstractItemView* vue = combo->ComboBox()->view();
  const QRect deuxieme = vue->visualRect(vue->model()->index(1, 0));
  QTest::mouseClick(vue->viewport(), Qt::LeftButton, Qt::NoModifier, deuxieme.center());
  Pomper();
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_EQ(TSingletonGestionSaisies::EtatSaisie(), esInit);
}
