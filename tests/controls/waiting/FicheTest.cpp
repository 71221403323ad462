// The application's window list and the closing of secondary windows: only
// this program's windows, forms first; modal forms end with mrCancel;
// skinned forms close without their confirmation; the kept form and the
// main form stay.
#include "controls/edits/I_Saisies.h"
#include "controls/waiting/Fiche.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "controls/forms/NVSkinForm.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/forms/WinApi.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Pomper;

namespace {

// A window of another program's class, attached to ours.
class NviewButtonWnd : public THintWindow {
  NV_OBJET(NviewButtonWnd, THintWindow);

 public:
  using THintWindow::THintWindow;
};

// A skinned form that asks before it closes (and always refuses).
class TFicheQuiDemande : public TNVSkinForm {
  NV_OBJET(TFicheQuiDemande, TNVSkinForm);

 public:
  explicit TFicheQuiDemande(TComponent* AOwner) : TNVSkinForm(AOwner) {
    SetBounds(250, 250, 200, 120);
    OnCloseQuery = TCloseQueryEvent(this, &TFicheQuiDemande::Demander);
  }
  void Demander(TObject*, bool& APeutFermer) {
    ++Questions;
    APeutFermer = false;
  }
  int Questions = 0;
};

class FicheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    principale = new TForm(nullptr);
    principale->SetBounds(100, 100, 600, 400);
    forms::Application()->SetMainForm(principale);
    principale->Show();
    Pomper();
  }
  void TearDown() override {
    if (acteur) DeallocateHWnd(acteur);
    forms::Application()->SetMainForm(nullptr);
    delete principale;
  }
  // Runs `action` from the queue, inside whatever loop runs then.
  void Plus(std::function<void()> action) {
    if (!acteur) acteur = AllocateHWnd([this](TMessage& m) {
      if (m.Msg == WM_USER + 55 && actionDifferee) actionDifferee();
    });
    actionDifferee = std::move(action);
    PostMessage(acteur, WM_USER + 55, 0, 0);
  }
  TForm* principale = nullptr;
  HWND acteur = 0;
  std::function<void()> actionDifferee;
};

}  // namespace

TEST_F(FicheTest, LaFichePrincipaleSeuleNeDonneRien) {
  EXPECT_TRUE(ListerFenetresApplication(nullptr).empty());
  EXPECT_FALSE(FermerFenetresSecondaires(nullptr));
  EXPECT_FALSE(FermerPopupsEtSortirSaisie(nullptr));
  EXPECT_TRUE(principale->Visible());
}

TEST_F(FicheTest, UnDialogueModalFinitParMrCancel) {
  auto* dialogue = new TFicheQuiDemande(principale);
  std::vector<TypeInfosFenetre> vues;
  bool ferme = false;
  Plus([&] {
    vues = ListerFenetresApplication(nullptr);
    ferme = FermerFenetresSecondaires(nullptr);
  });
  EXPECT_EQ(dialogue->ShowModal(), mrCancel);
  EXPECT_TRUE(ferme);
  ASSERT_EQ(vues.size(), 1u);
  EXPECT_EQ(vues[0].CustomForm, dialogue);
  EXPECT_EQ(vues[0].Handle, dialogue->Handle());
  EXPECT_EQ(vues[0].NomClasse, u"TFicheQuiDemande");
  delete dialogue;
}

// Non-modal forms close without their confirmation; the kept form stays.
TEST_F(FicheTest, LesFichesSecondairesFermentSansDemanderSaufCelleAGarder) {
  auto* a = new TFicheQuiDemande(principale);
  a->SetCaption(u"Première");
  auto* b = new TFicheQuiDemande(principale);
  b->SetBounds(500, 300, 200, 120);
  auto* garder = new TForm(nullptr);
  garder->SetBounds(50, 50, 100, 100);
  a->Show();
  Pomper();
  b->Show();
  Pomper();
  garder->Show();
  Pomper();
  const std::vector<TypeInfosFenetre> liste = ListerFenetresApplication(garder);
  ASSERT_EQ(liste.size(), 2u);
  const auto premiere = std::find_if(liste.begin(), liste.end(), [&](const TypeInfosFenetre& f) { return f.CustomForm == a; });
  ASSERT_NE(premiere, liste.end());
  EXPECT_EQ(premiere->Titre, u"Première");
  EXPECT_TRUE(FermerFenetresSecondaires(garder));
  Pomper();
  EXPECT_FALSE(a->Visible());
  EXPECT_FALSE(b->Visible());
  EXPECT_EQ(a->Questions, 0);
  EXPECT_TRUE(garder->Visible());
  EXPECT_TRUE(principale->Visible());
  EXPECT_FALSE(FermerFenetresSecondaires(garder));
  delete garder;
  // Either order: a before its owner, b with it (after its owner's window).
  delete a;
}

TEST_F(FicheTest, LesClassesAuxiliairesSontExclues) {
  for (const char16_t* c : {u"Internet Explorer_Hidden", u"NviewButtonWnd", u"UltraMonWndExtInproc",
                            u"CaptionButton_Floating_Window", u"TeamViewer_TitleBarButtonClass", u"TeamViewer_"})
    EXPECT_TRUE(ClasseFenetreExclue(c)) << ToUtf8(c);
  for (const char16_t* c : {u"TeamViewer", u"internet explorer_hidden", u"TNVSkinForm", u"#32768", u""})
    EXPECT_FALSE(ClasseFenetreExclue(c)) << ToUtf8(c);
}

// The edit in progress is left through the editing state's registration.
TEST_F(FicheTest, FermerPopupsEtSortirSaisieQuitteLaSaisie) {
  static int sorties = 0;
  DefinirSortieSaisie([] { return ++sorties == 1; });
  EXPECT_TRUE(FermerPopupsEtSortirSaisie(nullptr));
  EXPECT_FALSE(FermerPopupsEtSortirSaisie(nullptr));
  EXPECT_EQ(sorties, 2);
  DefinirSortieSaisie(nullptr);
}

// Without a replacement, the in-place editing state's own exit is asked: an
// edit under way is left validated, and nothing is left once none is.
TEST_F(FicheTest, FermerPopupsEtSortirSaisieDemandeALEtatDeSaisie) {
  bool enSaisie = true;
  TSingletonGestionSaisies::SetFonctionTestEnSaisie([&] { return enSaisie; });
  TSingletonGestionSaisies::SetEtatSaisie(esInit);
  EXPECT_TRUE(FermerPopupsEtSortirSaisie(nullptr));
  EXPECT_EQ(TSingletonGestionSaisies::EtatSaisie(), esValidationParSortirSiEnSaisie);
  enSaisie = false;
  EXPECT_FALSE(FermerPopupsEtSortirSaisie(nullptr));
  TSingletonGestionSaisies::SetFonctionTestEnSaisie(nullptr);
  TSingletonGestionSaisies::SetEtatSaisie(esInit);
}

// Only windows of ours are listed and closed: every window the enumeration
// yields belongs to a control of this program, and each entry of the list is
// one of them.
TEST_F(FicheTest, SeulesNosFenetresSontListees) {
  auto* seconde = new TForm(nullptr);
  seconde->SetBounds(400, 300, 200, 100);
  seconde->Show();
  Pomper();
  const std::vector<HWND> nos = EnumThreadWindows();
  for (HWND h : nos) EXPECT_NE(FindControl(h), nullptr) << "une fenêtre qui n'est pas à nous";
  const std::vector<TypeInfosFenetre> liste = ListerFenetresApplication(nullptr);
  ASSERT_EQ(liste.size(), 1u);
  EXPECT_NE(std::find(nos.begin(), nos.end(), liste[0].Handle), nos.end());
  EXPECT_EQ(liste[0].CustomForm, seconde);
  EXPECT_TRUE(FermerFenetresSecondaires(nullptr));
  Pomper();
  EXPECT_FALSE(seconde->Visible());
  delete seconde;
}

// A hint window of ours is listed after the forms, by its class and text,
// with no form; one of an excluded class is not; closing hides it.
TEST_F(FicheTest, UneBulleVisibleEstListeeApresLesFiches) {
  auto* f = new TForm(principale);
  f->SetBounds(300, 200, 150, 100);
  auto* e = new TForm(principale);
  e->SetBounds(320, 220, 150, 100);
  f->Show();
  Pomper();
  e->Show();
  Pomper();
  auto* bulle = new THintWindow(nullptr);
  auto* etrangere = new NviewButtonWnd(nullptr);
  bulle->ActivateHint(TRect{400, 400, 480, 420}, u"Une bulle");
  etrangere->ActivateHint(TRect{400, 430, 480, 450}, u"Bouton d'un autre programme");
  Pomper();
  const std::vector<TypeInfosFenetre> liste = ListerFenetresApplication(nullptr);
  ASSERT_EQ(liste.size(), 3u);
  EXPECT_NE(liste[0].CustomForm, nullptr);
  EXPECT_NE(liste[1].CustomForm, nullptr);
  EXPECT_EQ(liste[2].Handle, bulle->Handle());
  EXPECT_EQ(liste[2].NomClasse, u"THintWindow");
  EXPECT_EQ(liste[2].Titre, u"Une bulle");
  EXPECT_EQ(liste[2].CustomForm, nullptr);
  EXPECT_TRUE(FermerFenetresSecondaires(nullptr));
  Pomper();
  EXPECT_FALSE(f->Visible());
  EXPECT_FALSE(e->Visible());
  EXPECT_FALSE(bulle->Active());
  EXPECT_TRUE(etrangere->Active()) << "a window of an excluded class is never touched";
  EXPECT_FALSE(FermerFenetresSecondaires(nullptr));
  delete etrangere;
  delete bulle;
  delete e;
  delete f;
}

// An open pop-up menu is a window of ours ("#32768"): listed, closed by
// WM_CLOSE, and closing it is closing something.
TEST_F(FicheTest, UnMenuOuvertEstListeEtFerme) {
  auto* menu = new TPopupMenu(principale);
  auto* item = new TMenuItem(principale);
  item->SetCaption(u"&Copier");
  menu->Items()->Add(item);
  std::vector<TypeInfosFenetre> vues;
  bool visibleApresWmClose = true;
  essai_forms::PendantLeProchainMenu([&] {
    vues = ListerFenetresApplication(nullptr);
    if (vues.size() == 1) {
      SendMessage(vues[0].Handle, WM_CLOSE, 0, 0);
      visibleApresWmClose = IsWindowVisible(vues[0].Handle);
    }
    EndMenu();
  });
  menu->Popup(300, 300);
  ASSERT_EQ(vues.size(), 1u);
  EXPECT_EQ(vues[0].NomClasse, u"#32768");
  EXPECT_EQ(vues[0].CustomForm, nullptr);
  EXPECT_FALSE(visibleApresWmClose);
  EXPECT_FALSE(IsWindow(vues[0].Handle)) << "the menu's window goes with the menu";

  bool ferme = false, fermeEtSortie = false;
  essai_forms::PendantLeProchainMenu([&] { ferme = FermerFenetresSecondaires(nullptr); });
  menu->Popup(300, 300);
  EXPECT_TRUE(ferme);
  EXPECT_FALSE(menu->IsOpen());
  essai_forms::PendantLeProchainMenu([&] { fermeEtSortie = FermerPopupsEtSortirSaisie(nullptr); });
  menu->Popup(300, 300);
  EXPECT_TRUE(fermeEtSortie);
  EXPECT_FALSE(FermerPopupsEtSortirSaisie(nullptr));
}
