// Components of the layer: references cleared when their target is freed,
// handles that never come back, form resources and class references.
#include <gtest/gtest.h>

#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/WinApi.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "tests/support/TestSupport.h"

using namespace forms;
using essai_forms::Pomper;

TEST(Composant, LibererUneFicheVideSaReferenceEtSonHandle) {
  auto* fiche = new TForm(nullptr);
  fiche->Show();
  Pomper();
  TComponentRef<TCustomForm> ref(fiche);
  // The handle is copied out now because the form can't be asked for it once deleted; every later
  // check works on this bare value.
  const HWND h = fiche->Handle();
  // Posted but not pumped, so the message is still queued when the form is deleted just below.
  ASSERT_TRUE(PostMessage(h, WM_USER + 1, 0, 0));
  delete fiche;
  EXPECT_FALSE(ref);
  EXPECT_EQ(ref.Get(), nullptr);
  EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(PostMessage(h, WM_USER + 2, 0, 0)) << "un message posté à une fenêtre libérée est refusé";
  // Read straight after the refused post, before another call can replace the error code.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  Pomper();  // the message posted before the destruction is gone with the window
  EXPECT_EQ(FindControl(h), nullptr);
  EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 0);
}

TEST(Composant, ReleaseLibereLaFicheHorsDeSesGestionnaires) {
  auto* fiche = new TForm(nullptr);
  auto* bouton = new TButton(fiche);
  bouton->SetParent(fiche);
  // The handler touches the form again after Release, which holds only if Release puts off the
  // destruction until the handler has returned.
  struct Ferme {
    TForm* f;
    void OnClick(TObject*) {
      f->Release();
      EXPECT_TRUE(f->Visible()) << "la fiche existe encore pendant son gestionnaire";
    }
  } ferme{fiche};
  bouton->OnClick = TNotifyEvent(&ferme, &Ferme::OnClick);
  fiche->Show();
  Pomper();
  // Taken before the click, since the raw pointer dangles afterwards. The test never deletes the
  // form itself: Release does, and the emptied reference proves it.
  TComponentRef<TForm> ref(fiche);
  essai_forms::Cliquer(bouton, 5, 5);
  EXPECT_FALSE(ref);
}

TEST(Composant, NomsUniquesParProprietaireEtNotifications) {
  TForm fiche(nullptr);
  auto* a = new TButton(&fiche);
  a->SetName(u"Bouton");
  auto* b = new TButton(&fiche);
  // Names are compared without regard to case within one owner, so "BOUTON" collides with
  // "Bouton".
  EXPECT_THROW(b->SetName(u"BOUTON"), EComponentError);
  EXPECT_EQ(fiche.FindComponent(u"bouton"), a);
  a->SetTag(42);
  EXPECT_EQ(a->Tag(), 42);
  TComponentRef<TButton> ref(b);
  // Deleting an owned component also takes it off its owner's list, so only the first button is
  // left for the form to free.
  delete b;
  EXPECT_FALSE(ref);
  EXPECT_EQ(fiche.ComponentCount(), 1);
}

TEST(Composant, ReferencesDeClasse) {
  TForm fiche(nullptr);
  auto* edit = new TEdit(&fiche);
  EXPECT_EQ(edit->ClassName(), u"TEdit");
  EXPECT_EQ(edit->ClassParent()->Nom(), u"TCustomEdit");
  EXPECT_EQ(edit->ClassParent()->Parent()->Nom(), u"TWinControl");
  EXPECT_TRUE(edit->InheritsFrom(u"TControl"));
  EXPECT_TRUE(edit->InheritsFrom(ClasseDe<TWinControl>()));
  EXPECT_FALSE(edit->InheritsFrom(u"TCustomForm"));
  EXPECT_EQ(fiche.ClassName(), u"TForm");
  // The chain up to the root.
  String chaine;
  // Each name is followed by a space, hence the trailing one in the expected text; the walk ends
  // at the root, whose parent is null.
  for (const TClasse* c = fiche.ClassType(); c; c = c->Parent()) chaine += c->Nom() + u" ";
  EXPECT_EQ(chaine, u"TForm TCustomForm TScrollingWinControl TWinControl TControl TComponent TObject ");
}

namespace {
class TFicheDecrite : public TForm {
  NV_OBJET(TFicheDecrite, TForm);

 public:
  using TForm::TForm;
  bool charge = false;

 protected:
  void Loaded() override {
    TForm::Loaded();
    // Read after the inherited Loaded, so it records that the loading state is already over by
    // then.
    charge = !IsLoading();
  }
};
}  // namespace

TEST(Composant, RessourcesDeFiches) {
  // Has to come before the registration below, while the class name still has no resource.
  EXPECT_EQ(nvtest::MessageLeve([] { NewForm<TFicheDecrite>(nullptr); }), u"Ressource TFicheDecrite introuvable");
  bool pendantChargement = false;
  // The builder captures a local by reference, so it must be unregistered before the test returns.
  RegisterFormResource(u"TFicheDecrite", [&](TWinControl& racine) {
    pendantChargement = racine.IsLoading();
    auto* ok = new TButton(&racine);
    ok->SetName(u"Ok");
    ok->SetParent(&racine);
    ok->SetCaption(u"OK");
  });
  auto* fiche = NewForm<TFicheDecrite>(nullptr);
  EXPECT_TRUE(pendantChargement);
  EXPECT_TRUE(fiche->charge);
  ASSERT_NE(fiche->FindComponent(u"Ok"), nullptr);
  EXPECT_FALSE(fiche->FindComponent(u"Ok")->IsLoading());
  delete fiche;
  UnregisterFormResource(u"TFicheDecrite");
}

TEST(Composant, LeTexteDUneSaisieSurvitASaFenetre) {
  TForm fiche(nullptr);
  auto* saisie = new TEdit(&fiche);
  saisie->SetParent(&fiche);
  // Typed text goes after the text there (not over it, selected on entry).
  saisie->SetAutoSelect(false);
  // Expected count: "avant" set by code makes 1, the typed X 2, "après" 3; showing the form and
  // recreating the window add nothing.
  int changements = 0;
  struct Compte {
    int& n;
    void OnChange(TObject*) { ++n; }
  } compte{changements};
  saisie->OnChange = TNotifyEvent(&compte, &Compte::OnChange);
  saisie->SetText(u"avant");
  EXPECT_EQ(changements, 1) << "OnChange aussi pour un texte donné par le code";
  fiche.Show();
  Pomper();
  EXPECT_EQ(saisie->Text(), u"avant");
  // Puts the caret after the five characters of "avant".
  saisie->SetSelStart(5);
  essai_forms::Taper(u"X");
  EXPECT_EQ(saisie->Text(), u"avantX");
  saisie->RecreateWnd();
  EXPECT_EQ(saisie->Text(), u"avantX");
  saisie->SetText(u"après");
  EXPECT_EQ(saisie->Text(), u"après");
  EXPECT_EQ(changements, 3);
}

TEST(Composant, RegistreDesClasses) {
  RegisterClass<TButton>();
  EXPECT_EQ(GetClass(u"tbutton"), ClasseDe<TButton>());
  EXPECT_EQ(GetClass(u"TInconnue"), nullptr);
  EXPECT_EQ(nvtest::MessageLeve([] { FindClass(u"TInconnue"); }), u"Classe TInconnue introuvable");
  TForm fiche(nullptr);
  TComponent* c = CreateComponent(u"TButton", &fiche);
  EXPECT_EQ(c->ClassName(), u"TButton");
  EXPECT_EQ(c->Owner(), &fiche);
  // Undoes the registration made at the top, and the same creation that worked above now throws.
  UnRegisterClass(ClasseDe<TButton>());
  EXPECT_THROW(CreateComponent(u"TButton", &fiche), EClassNotFound);
}
