// Top-level windows: showing, activation and the z-order of our forms, a
// resize made by the window system, the cursor a control asks for.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/WinApi.h"
#include "platform/forms/core/TypeAhead.h"
#include "platform/forms/qt/QtAccess.h"
#include "tests/platform/forms/support/FormsTest.h"

using namespace forms;
using essai_forms::Pomper;

namespace {
class FicheJournal : public TForm {
 public:
  explicit FicheJournal(TComponent* owner) : TForm(owner) {}
  void WndProc(TMessage& m) override {
    if (m.Msg == WM_SHOWWINDOW || m.Msg == WM_ACTIVATE) journal.emplace_back(m.Msg, m.WParam);
    TForm::WndProc(m);
  }
  std::vector<std::pair<UINT, WPARAM>> journal;
};
using Entrees = std::vector<std::pair<UINT, WPARAM>>;

// ---- Real X input (xdotool on Xvfb: the CTest entry fenetres-sans-gestionnaire);
// the offscreen platform has none.
bool SurX() { return QGuiApplication::platformName() == u"xcb"; }

// The form library's loop, as the console's waits run it.
void PomperPendant(int ms, const std::function<bool()>& fini = nullptr) {
  for (int i = 0; i < ms / 10 && !(fini && fini()); ++i) {
    Pomper();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Until what the test waits for has come: ends on it, bounded by a minute
// (a loaded 2-core machine, a sanitizer's slowness), so that only a lost
// event fails.
constexpr int kUneMinute = 60000;
void PomperJusqua(const std::function<bool()>& fini) { PomperPendant(kUneMinute, fini); }

using essai_forms::Xdotool;

// Clicks of the left button at a point of the screen, 80 ms apart. (The
// server takes the move before the clicks; "mousemove --sync" would wait for
// ever for a move to where the pointer already is.)
bool ClicX(TPoint p, int fois = 1) {
  return Xdotool("mousemove " + std::to_string(p.X) + " " + std::to_string(p.Y) + " click --repeat " +
                 std::to_string(fois) + " --delay 80 1");
}

TPoint MilieuALEcran(TControl* c) { return c->ClientToScreen({c->Width() / 2, c->Height() / 2}); }

struct SurClic {
  std::function<void()> action;
  void OnClick(TObject*) { action(); }
};

// A person at the X server, on a thread of its own while the form library's
// loop runs: `gestes` waits for what it needs (a window shown) and acts;
// then, should the loop still wait when `fini` stays false, a posted
// message ends it (`secours`) so that the test fails instead of hanging.
class Personne {
 public:
  Personne(std::function<void()> gestes, std::function<void()> secours)
      : secours_(std::move(secours)), fenetre_(AllocateHWnd([this](TMessage& m) {
          if (m.Msg == WM_USER + 1 && !fini) secours_();
        })) {
    fil_ = std::thread([this, gestes = std::move(gestes)] {
      gestes();
      for (int i = 0; i < kUneMinute / 10 && !fini; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (!fini) PostMessage(fenetre_, WM_USER + 1, 0, 0);
    });
  }
  ~Personne() {
    fini = true;
    fil_.join();
    DeallocateHWnd(fenetre_);
  }
  std::atomic<bool> fini{false};

 private:
  std::function<void()> secours_;
  HWND fenetre_;
  std::thread fil_;
};

// A form with one edit field, where a person types.
struct FicheAUnChamp {
  TForm fiche{nullptr};
  TEdit* champ = new TEdit(&fiche);
  FicheAUnChamp() {
    fiche.SetPosition(poDesigned);
    fiche.SetBounds(40, 40, 300, 120);
    champ->SetParent(&fiche);
    champ->SetBounds(10, 10, 200, 24);
  }
  // Shown, the field active, its window asked for the keyboard.
  bool MontrerActive() {
    fiche.Show();
    fiche.SetActiveControl(champ);
    QWindow* w = qt::WindowOf(&fiche);
    if (!w) return false;
    w->requestActivate();
    return true;
  }
};

// A field that takes Return itself (its KeyDown gets it), as the editors do.
struct TChampPrenantRetour : TEdit {
  using TEdit::TEdit;
  void Dispatch(TMessage& m) override {
    if (m.Msg == CM_WANTSPECIALKEY && m.WParam == VK_RETURN) {
      m.Result = 1;
      return;
    }
    TEdit::Dispatch(m);
  }
};

// Waits until a window of that title shows on the X server.
void AttendreFenetreX(const std::string& titre) {
  Xdotool("search --sync --onlyvisible --name '^" + titre + "$' >/dev/null");
  // What a person needs to see it painted.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

// The X server's stacking of the windows at its root, the topmost first (as
// xwininfo lists them: without a window manager, our forms' windows).
std::vector<WId> PileX() {
  std::vector<WId> pile;
  FILE* sortie = popen("xwininfo -root -children", "r");
  if (!sortie) return pile;
  char ligne[1024];
  while (std::fgets(ligne, sizeof ligne, sortie)) {
    const char* p = ligne;
    while (*p == ' ') ++p;
    if (p[0] == '0' && p[1] == 'x') pile.push_back(static_cast<WId>(std::strtoull(p, nullptr, 16)));
  }
  pclose(sortie);
  return pile;
}

WId FenetreX(TCustomForm& fiche) {
  QWindow* w = qt::WindowOf(&fiche);
  return w ? w->winId() : 0;
}

// Whether the first form's window is above the second's on the X server.
bool AuDessusX(TCustomForm& dessus, TCustomForm& dessous) {
  const std::vector<WId> pile = PileX();
  const auto haut = std::find(pile.begin(), pile.end(), FenetreX(dessus));
  const auto bas = std::find(pile.begin(), pile.end(), FenetreX(dessous));
  return haut != pile.end() && bas != pile.end() && haut < bas;
}

class CibleJournal : public TPanel {
 public:
  explicit CibleJournal(TComponent* owner) : TPanel(owner) {
    TControlStyle style = ControlStyle();
    style.Include(csDoubleClicks);
    SetControlStyle(style);
  }
  void WndProc(TMessage& m) override {
    if (m.Msg == WM_LBUTTONDOWN || m.Msg == WM_LBUTTONDBLCLK) ++appuis;
    TPanel::WndProc(m);
  }
  int appuis = 0;
};
}  // namespace

TEST(Fenetre, AffichageActivationEtOrdreDesFenetres) {
  auto* premiere = new FicheJournal(nullptr);
  premiere->SetBounds(10, 10, 200, 100);
  auto* seconde = new FicheJournal(nullptr);
  seconde->SetBounds(50, 50, 200, 100);
  premiere->Show();
  Pomper();
  EXPECT_EQ(premiere->journal, (Entrees{{WM_SHOWWINDOW, 1}, {WM_ACTIVATE, WA_ACTIVE}}));
  seconde->Show();
  Pomper();
  EXPECT_EQ(premiere->journal.back(), (std::pair<UINT, WPARAM>{WM_ACTIVATE, WA_INACTIVE}));
  EXPECT_EQ(Screen()->ActiveForm(), seconde);
  EXPECT_EQ(GetActiveWindow(), seconde->Handle());
  EXPECT_EQ(GetWindow(premiere->Handle(), GW_HWNDPREV), seconde->Handle()) << "la seconde est au-dessus";
  EXPECT_EQ(GetWindow(seconde->Handle(), GW_HWNDPREV), 0u);
  // A stay-on-top form stays above a form shown after it.
  auto* dessus = new TForm(nullptr);
  dessus->SetFormStyle(fsStayOnTop);
  dessus->Show();
  premiere->BringToFrontAndActivate();
  Pomper();
  EXPECT_EQ(Screen()->Forms(0), dessus);
  EXPECT_EQ(Screen()->Forms(1), premiere);
  // Hiding the active form activates the next one in the z-order.
  premiere->journal.clear();
  premiere->Hide();
  EXPECT_EQ(premiere->journal, (Entrees{{WM_SHOWWINDOW, 0}, {WM_ACTIVATE, WA_INACTIVE}}));
  EXPECT_EQ(Screen()->ActiveForm(), dessus);
  delete dessus;
  delete seconde;
  delete premiere;
}

// The main form for a test, the former one back afterwards.
using essai_forms::FichePrincipaleDuTest;

// The shown forms among `fiches` in the z-order, the topmost first, by caption.
std::vector<std::string> OrdreDesFiches(std::initializer_list<TCustomForm*> fiches) {
  std::vector<std::string> ordre;
  for (int i = 0; i < Screen()->FormCount(); ++i)
    if (TCustomForm* f = Screen()->Forms(i); f->Visible() && std::find(fiches.begin(), fiches.end(), f) != fiches.end())
      ordre.push_back(ToUtf8(f->Caption()));
  return ordre;
}

// The main form's window owns every other form's, and a popup parent's
// those it parents: a form brought to the front keeps above it the shown
// forms it owns, in their order (the stay-on-top ones at the top), and
// takes the activation alone.
TEST(Fenetre, UneFicheAmeneeDevantGardeAuDessusLesFichesQuEllePossede) {
  TForm principale(nullptr), dialogue(nullptr), sousDialogue(nullptr), dessus(nullptr), autre(nullptr);
  const std::initializer_list<TCustomForm*> toutes{&principale, &dialogue, &sousDialogue, &dessus, &autre};
  for (auto [f, nom] : {std::pair<TForm*, const char16_t*>{&principale, u"principale"}, {&dialogue, u"dialogue"},
                        {&sousDialogue, u"sous-dialogue"}, {&dessus, u"dessus"}, {&autre, u"autre"}})
    f->SetCaption(nom);
  FichePrincipaleDuTest principaleDuTest(&principale);
  sousDialogue.SetPopupParent(&dialogue);
  dessus.SetFormStyle(fsStayOnTop);
  for (TForm* f : {&principale, &dialogue, &sousDialogue, &dessus}) f->Show();
  Pomper();
  using Ordre = std::vector<std::string>;
  principale.BringToFrontAndActivate();
  Pomper();
  EXPECT_EQ(OrdreDesFiches(toutes), (Ordre{"dessus", "sous-dialogue", "dialogue", "principale"}));
  EXPECT_EQ(Screen()->ActiveForm(), &principale);
  EXPECT_EQ(GetActiveWindow(), principale.Handle());
  // Any other form: only those it is the popup parent of come above it.
  autre.Show();
  dialogue.BringToFrontAndActivate();
  Pomper();
  EXPECT_EQ(OrdreDesFiches(toutes), (Ordre{"dessus", "sous-dialogue", "dialogue", "autre", "principale"}));
  EXPECT_EQ(Screen()->ActiveForm(), &dialogue);
}

TEST(Fenetre, UnRedimensionnementParLeSystemeDeFenetresSuitLaFiche) {
  TForm fiche(nullptr);
  fiche.SetBounds(100, 100, 300, 200);
  auto* bandeau = new TPanel(&fiche);
  bandeau->SetParent(&fiche);
  bandeau->SetAlign(alTop);
  fiche.Show();
  Pomper();
  QWindow* w = qt::WindowOf(&fiche);
  ASSERT_NE(w, nullptr);
  w->resize(360, 240);
  Pomper();
  EXPECT_EQ(fiche.Width(), 360);
  EXPECT_EQ(fiche.Height(), 240);
  EXPECT_EQ(bandeau->Width(), 360);
}

// A shown form keeps the size it was given, its window that size less the
// frame the window system draws. On an X display without a window manager
// (the scenarios' Xvfb, where tests/scripts runs this test) there is no
// frame: the first form of a border style took a guessed one on top.
TEST(Fenetre, UneFicheMontreeGardeLaTailleDonnee) {
  for (TFormBorderStyle bord : {bsSizeable, bsDialog}) {
    TForm fiche(nullptr);
    fiche.SetBorderStyle(bord);
    fiche.SetPosition(poDesigned);
    fiche.SetBounds(30, 40, 700, 520);
    fiche.Show();
    Pomper();
    QWindow* w = qt::WindowOf(&fiche);
    ASSERT_NE(w, nullptr);
    const TRect cadre = fiche.FrameMargins();
    EXPECT_EQ(fiche.Width(), 700) << static_cast<int>(bord);
    EXPECT_EQ(fiche.Height(), 520) << static_cast<int>(bord);
    EXPECT_EQ(w->width() + cadre.Left + cadre.Right, 700) << static_cast<int>(bord);
    EXPECT_EQ(w->height() + cadre.Top + cadre.Bottom, 520) << static_cast<int>(bord);
  }
}

// A wait disables the forms while a person types (a call to the server): the
// keys typed meanwhile reach the field once its form is enabled again, in
// order. Real X input (xdotool on Xvfb: the CTest entry
// fenetres-sans-gestionnaire); the offscreen platform has none.
TEST(Fenetre, LesTouchesTapeesPendantQueLaFicheEstDesactiveeArriventApres) {
  if (!SurX()) GTEST_SKIP() << "needs an X display";
  FicheAUnChamp f;
  TForm& fiche = f.fiche;
  TEdit* champ = f.champ;
  ASSERT_TRUE(f.MontrerActive());
  auto pomperPendant = [](int ms) { PomperPendant(ms); };
  pomperPendant(300);
  ASSERT_EQ(std::system("xdotool type --delay 5 ab"), 0);
  pomperPendant(500);
  ASSERT_EQ(champ->Text(), u"ab") << "the field does not take X input here";
  EnableWindow(fiche.Handle(), false);
  ASSERT_EQ(std::system("xdotool type --delay 5 cde"), 0);
  pomperPendant(500);
  EXPECT_EQ(champ->Text(), u"ab") << "a disabled form took the keys";
  EnableWindow(fiche.Handle(), true);
  pomperPendant(500);
  EXPECT_EQ(champ->Text(), u"abcde");
}

// An in-place editor's loop ends on the Return its field takes, and the next
// field's loop starts once it has returned. A slow console gets the keys a
// person typed after that Return in the same batch from the window system:
// they are for the next field, as the person typed them, not for the field
// whose loop is ending (the login cell took "zoe.essaiEssaiZoe"). Real X
// input: the keys are all typed before the loop runs.
TEST(Fenetre, LesTouchesTapeesApresLeRetourQuiFinitUneBoucleVontAuChampSuivant) {
  if (!SurX()) GTEST_SKIP() << "needs an X display";
  // A field that ends its loop on Return, as the editors do.
  struct TChampFinSurRetour : TChampPrenantRetour {
    using TChampPrenantRetour::TChampPrenantRetour;
    int* fins = nullptr;
    void KeyDown(uint16_t& key, TShiftState shift) override {
      if (key != VK_RETURN) return TEdit::KeyDown(key, shift);
      key = 0;
      ++*fins;
      HoldKeysForNextLoopPass();
    }
  };
  TForm fiche(nullptr);
  fiche.SetPosition(poDesigned);
  fiche.SetBounds(40, 40, 300, 120);
  int fins = 0;
  TChampFinSurRetour* champs[2];
  for (int i = 0; i < 2; ++i) {
    champs[i] = new TChampFinSurRetour(&fiche);
    champs[i]->SetParent(&fiche);
    champs[i]->SetBounds(10, 10 + 40 * i, 200, 24);
    champs[i]->fins = &fins;
  }
  fiche.Show();
  fiche.SetActiveControl(champs[0]);
  QWindow* w = qt::WindowOf(&fiche);
  ASSERT_NE(w, nullptr);
  w->requestActivate();
  PomperPendant(300);
  ASSERT_EQ(std::system("xdotool type --delay 5 ab"), 0);
  PomperJusqua([&] { return champs[0]->Text() == u"ab"; });
  ASSERT_EQ(champs[0]->Text(), u"ab") << "the field does not take X input here";
  // The rest typed at once, the loop not running: one batch.
  for (const char* geste : {"type --delay 5 c", "key Return", "type --delay 5 de", "key Return"})
    ASSERT_TRUE(Xdotool(geste));
  // Each field's loop, as an in-place editor runs it: until its Return.
  for (int i = 0; i < 2; ++i) {
    champs[i]->SetFocus();
    TMsg msg;
    const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(kUneMinute);
    while (fins == i && std::chrono::steady_clock::now() < limite)
      if (!forms::Application()->ProcessMessage(msg)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(fins, i + 1) << "field " << i << " took " << fins << " Returns (" << ToUtf8(champs[0]->Text()) << ", "
                           << ToUtf8(champs[1]->Text()) << ")";
  }
  EXPECT_EQ(champs[0]->Text(), u"abc");
  EXPECT_EQ(champs[1]->Text(), u"de");
}

// A box a button's click opens runs its loop inside that click: the next
// click, on the box's own button, reaches it (it went to the button that
// opened the box, whose window the box disables, and was lost).
TEST(Fenetre, LeClicSurUneBoiteOuverteParUnBoutonYArrive) {
  if (!SurX()) GTEST_SKIP() << "needs an X display";
  TForm fiche(nullptr);
  fiche.SetPosition(poDesigned);
  fiche.SetBounds(40, 40, 320, 160);
  auto* ouvrir = new TButton(&fiche);
  ouvrir->SetParent(&fiche);
  ouvrir->SetBounds(20, 20, 120, 30);
  TForm boite(nullptr);
  boite.SetPosition(poDesigned);
  boite.SetCaption(u"Boite ouverte par un clic");
  boite.SetBounds(420, 60, 240, 120);
  auto* ok = new TButton(&boite);
  ok->SetParent(&boite);
  ok->SetBounds(60, 40, 100, 30);
  ok->SetModalResult(mrOk);
  int resultat = -1;
  SurClic ouverture{[&] { resultat = boite.ShowModal(); }};
  ouvrir->OnClick = TNotifyEvent(&ouverture, &SurClic::OnClick);
  fiche.Show();
  PomperPendant(300);
  const TPoint pOuvrir = MilieuALEcran(ouvrir), pOk = MilieuALEcran(ok);
  Personne personne(
      [&] {
        ClicX(pOuvrir);
        AttendreFenetreX("Boite ouverte par un clic");
        ClicX(pOk);
      },
      [&] { boite.SetModalResult(mrCancel); });
  PomperJusqua([&] { return resultat != -1; });
  personne.fini = true;
  EXPECT_EQ(resultat, mrOk) << "the click on the box's button was lost";
}

// A double click on the button that closes a modal box: its second click
// lands where the box was, on the window beneath, which must not take it
// (a list would start an edit on the row under the pointer).
TEST(Fenetre, LeDoubleClicQuiFermeUneBoiteNAtteintPasLaFicheDessous) {
  if (!SurX()) GTEST_SKIP() << "needs an X display";
  TForm fiche(nullptr);
  fiche.SetPosition(poDesigned);
  fiche.SetBounds(40, 40, 400, 300);
  auto* cible = new CibleJournal(&fiche);
  cible->SetParent(&fiche);
  cible->SetAlign(alClient);
  TForm boite(nullptr);
  boite.SetPosition(poDesigned);
  boite.SetCaption(u"Boite fermee par un double clic");
  boite.SetBounds(100, 100, 240, 120);
  auto* oui = new TButton(&boite);
  oui->SetParent(&boite);
  oui->SetBounds(60, 40, 100, 30);
  oui->SetModalResult(mrYes);
  fiche.Show();
  PomperPendant(300);
  const TPoint pOui = MilieuALEcran(oui);
  int resultat = -1;
  {
    Personne personne(
        [&] {
          AttendreFenetreX("Boite fermee par un double clic");
          ClicX(pOui, 2);
        },
        [&] { boite.SetModalResult(mrCancel); });
    resultat = boite.ShowModal();
    PomperPendant(800);
  }
  EXPECT_EQ(resultat, mrYes);
  EXPECT_EQ(cible->appuis, 0) << "the second click reached the form beneath the box";
  // A click of its own, later, reaches it.
  ClicX(pOui);
  PomperJusqua([&] { return cible->appuis > 0; });
  EXPECT_EQ(cible->appuis, 1);
}

// A form with two buttons: one counts its clicks, the other is the test's.
struct FicheADeuxBoutons {
  TForm fiche{nullptr};
  int clics = 0;
  SurClic compter{[this] { ++clics; }};
  TButton* compteur = new TButton(&fiche);
  TButton* autre = new TButton(&fiche);
  FicheADeuxBoutons() {
    fiche.SetPosition(poDesigned);
    fiche.SetBounds(40, 40, 320, 160);
    compteur->SetParent(&fiche);
    compteur->SetBounds(20, 20, 120, 30);
    compteur->OnClick = TNotifyEvent(&compter, &SurClic::OnClick);
    autre->SetParent(&fiche);
    autre->SetBounds(160, 20, 120, 30);
  }
};

// A call the program makes on its own (a refresh on a timer) disables every
// window: a click made meanwhile reaches its button once the call ends. A
// call the person's click started drops the clicks made during it, as the
// disabled windows mean.
TEST(Fenetre, UnClicPendantUnAppelDuProgrammeArriveApresPasPendantUnAppelDeLaPersonne) {
  if (!SurX()) GTEST_SKIP() << "needs an X display";
  FicheADeuxBoutons f;
  TForm& fiche = f.fiche;
  TButton* compteur = f.compteur;
  TButton* appel = f.autre;
  int& clics = f.clics;
  fiche.Show();
  PomperPendant(300);
  const TPoint pCompteur = MilieuALEcran(compteur);
  // The person's call: their click disables the windows, the loop waits.
  bool appelFait = false;
  SurClic appelDeLaPersonne{[&] {
    EnableWindow(fiche.Handle(), false);
    ClicX(pCompteur);
    PomperPendant(500);
    EnableWindow(fiche.Handle(), true);
    appelFait = true;
  }};
  appel->OnClick = TNotifyEvent(&appelDeLaPersonne, &SurClic::OnClick);

  // The program's own call.
  EnableWindow(fiche.Handle(), false);
  ASSERT_TRUE(ClicX(pCompteur));
  PomperPendant(500);
  EXPECT_EQ(clics, 0) << "a disabled window took a click";
  EnableWindow(fiche.Handle(), true);
  PomperJusqua([&] { return clics > 0; });
  EXPECT_EQ(clics, 1) << "the click made during the program's call was lost";

  ASSERT_TRUE(ClicX(MilieuALEcran(appel)));
  PomperJusqua([&] { return appelFait; });
  ASSERT_TRUE(appelFait);
  PomperPendant(500);
  EXPECT_EQ(clics, 1) << "a click made during the person's own call was taken";
}

// The program's own call (a refresh on a timer) may disable the windows
// between the two halves of a click: the button took the press, and the
// release made during the call finishes the click once the call ends; a
// click made during the call reaches its button even when the pointer has
// moved on before the call ends. The same holds on a modal box (the call
// disables it too): no modal form covers it, so the click on its own button
// is the person's.
TEST(Fenetre, UnClicCoupeParUnAppelDuProgrammeSAcheveApres) {
  if (!SurX()) GTEST_SKIP() << "needs an X display";
  FicheADeuxBoutons f;
  TForm& fiche = f.fiche;
  TButton* bouton = f.compteur;
  TButton* ouvrir = f.autre;
  int& clics = f.clics;
  SurClic& compter = f.compter;
  TForm boite(nullptr);
  boite.SetPosition(poDesigned);
  boite.SetCaption(u"Boite pendant un appel");
  boite.SetBounds(420, 60, 240, 120);
  auto* ok = new TButton(&boite);
  ok->SetParent(&boite);
  ok->SetBounds(60, 40, 100, 30);
  ok->SetModalResult(mrOk);
  fiche.Show();
  PomperPendant(300);

  struct Cas {
    const char* quoi;
    bool pressionPendantLAppel;  // else the press before it, the release during it
    bool pointeurParti;          // the pointer moved onto the other button before the call ends
  };
  const TPoint ailleurs = MilieuALEcran(ouvrir);
  for (const Cas& c : {Cas{"press before the call, release during it", false, false},
                       Cas{"press and release during the call", true, false},
                       Cas{"press and release during the call, the pointer gone before it ends", true, true}}) {
    SCOPED_TRACE(c.quoi);
    clics = 0;
    const TPoint p = MilieuALEcran(bouton);
    ASSERT_TRUE(Xdotool("mousemove " + std::to_string(p.X) + " " + std::to_string(p.Y)));
    PomperPendant(200);
    if (!c.pressionPendantLAppel) {
      ASSERT_TRUE(Xdotool("mousedown 1"));
      PomperPendant(300);
    }
    EnableWindow(fiche.Handle(), false);
    if (c.pressionPendantLAppel) ASSERT_TRUE(Xdotool("mousedown 1"));
    ASSERT_TRUE(Xdotool("mouseup 1"));
    PomperPendant(400);
    if (c.pointeurParti) {
      ASSERT_TRUE(Xdotool("mousemove " + std::to_string(ailleurs.X) + " " + std::to_string(ailleurs.Y)));
      PomperPendant(300);
    }
    EXPECT_EQ(clics, 0) << "a disabled window took the click";
    EnableWindow(fiche.Handle(), true);
    PomperJusqua([&] { return clics > 0; });
    EXPECT_EQ(clics, 1) << "the click cut by the program's call was lost";
  }

  // The modal box, disabled by the program's call (a message the person's
  // thread posts) between the press and the release, then before the press.
  auto* compte = new TButton(&boite);
  compte->SetParent(&boite);
  compte->SetBounds(60, 5, 100, 30);
  compte->OnClick = TNotifyEvent(&compter, &SurClic::OnClick);
  clics = 0;
  int resultat = -1;
  SurClic ouverture{[&] { resultat = boite.ShowModal(); }};
  ouvrir->OnClick = TNotifyEvent(&ouverture, &SurClic::OnClick);
  const TPoint pOuvrir = MilieuALEcran(ouvrir), pOk = MilieuALEcran(ok), pCompte = MilieuALEcran(compte);
  HWND appel = AllocateHWnd([&](TMessage& m) {
    if (m.Msg != WM_USER + 2) return;
    EnableWindow(boite.Handle(), false);
    PomperPendant(500);
    EnableWindow(boite.Handle(), true);
  });
  auto appelDuProgramme = [&] {
    PostMessage(appel, WM_USER + 2, 0, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  };
  const std::string surCompte = "mousemove " + std::to_string(pCompte.X) + " " + std::to_string(pCompte.Y);
  Personne personne(
      [&] {
        ClicX(pOuvrir);
        AttendreFenetreX("Boite pendant un appel");
        Xdotool(surCompte + " mousedown 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        appelDuProgramme();
        Xdotool("mouseup 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        appelDuProgramme();
        Xdotool("mousedown 1 mouseup 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        ClicX(pOk);
      },
      [&] { boite.SetModalResult(mrCancel); });
  PomperJusqua([&] { return resultat != -1; });
  personne.fini = true;
  DeallocateHWnd(appel);
  EXPECT_EQ(clics, 2) << "a click on the box's button, during or cut by the program's call, was lost";
  EXPECT_EQ(resultat, mrOk);
}

// Two quick clicks on a button are two clicks, made during a call of the
// program's own as well: the second is a double click for the window system
// (Qt hands it without its press), and its release, kept with it, still
// reaches the button. (The console's padlock, clicked again as soon as the
// lock showed during a refresh, asked no login.)
TEST(Fenetre, DeuxClicsRapidesPendantUnAppelDuProgrammeSontDeuxClics) {
  if (!SurX()) GTEST_SKIP() << "needs an X display";
  FicheADeuxBoutons f;
  TForm& fiche = f.fiche;
  int& clics = f.clics;
  fiche.Show();
  PomperPendant(300);
  const TPoint p = MilieuALEcran(f.compteur);
  ASSERT_TRUE(Xdotool("mousemove " + std::to_string(p.X) + " " + std::to_string(p.Y)));
  PomperPendant(200);
  struct Cas {
    const char* quoi;
    bool premierPendantLAppel;  // else the first click taken before the call
  };
  for (const Cas& c : {Cas{"both clicks during the call", true}, Cas{"the second one during the call", false}}) {
    SCOPED_TRACE(c.quoi);
    clics = 0;
    if (c.premierPendantLAppel) {
      EnableWindow(fiche.Handle(), false);
      ASSERT_TRUE(Xdotool("click --repeat 2 --delay 80 1"));
    } else {
      ASSERT_TRUE(Xdotool("click 1"));
      PomperJusqua([&] { return clics > 0; });
      ASSERT_EQ(clics, 1);
      EnableWindow(fiche.Handle(), false);
      ASSERT_TRUE(Xdotool("click 1"));
    }
    PomperPendant(300);
    EnableWindow(fiche.Handle(), true);
    PomperJusqua([&] { return clics >= 2; });
    PomperPendant(100);
    EXPECT_EQ(clics, 2) << "a click of two quick ones made during the program's call was lost";
    // Far enough from the next case's first click for no double click.
    PomperPendant(600);
  }
}

// Moved by the window system (here xdotool with no window manager; the
// CTest entry runs it again under one), a form follows: what it places on
// the screen from its controls' places (its menus) shows where it is.
TEST(Fenetre, UneFicheDeplaceeParLeSystemeDeFenetresSuitSaFenetre) {
  if (!SurX()) GTEST_SKIP() << "needs an X display";
  TForm fiche(nullptr);
  fiche.SetPosition(poDesigned);
  fiche.SetBounds(40, 40, 320, 160);
  auto* bouton = new TButton(&fiche);
  bouton->SetParent(&fiche);
  bouton->SetBounds(20, 20, 120, 30);
  fiche.Show();
  PomperPendant(500);
  QWindow* w = qt::WindowOf(&fiche);
  ASSERT_NE(w, nullptr);
  const QPoint avant = qt::WidgetOf(bouton)->mapToGlobal(QPoint(0, 0));
  ASSERT_TRUE(Xdotool("windowmove " + std::to_string(w->winId()) + " 300 200"));
  PomperJusqua([&] { return qt::WidgetOf(bouton)->mapToGlobal(QPoint(0, 0)) != avant; });
  const QPoint vu = qt::WidgetOf(bouton)->mapToGlobal(QPoint(0, 0));
  ASSERT_NE(vu, avant) << "the window did not move";
  EXPECT_EQ(bouton->ClientToScreen({0, 0}), (TPoint{vu.x(), vu.y()}));
  EXPECT_EQ(fiche.ClientToScreen({0, 0}).X - fiche.Left(), fiche.FrameMargins().Left);
}

// Under a window manager (the CTest entry runs it under openbox, alone in
// its program: the first window of its border style), a form's window is
// framed a moment after it shows, with a frame the library learns only then
// (it placed the window with the usual frame of its style). Once that frame
// is known the window stands inside the form's bounds with it, the bounds
// asked kept (a place and size kept from a former run come back the same),
// and the client area is the window's: a panel along the bottom shows
// whole. Nothing else happens to the form meanwhile.
TEST(Fenetre, SousUnGestionnaireLaFenetreSePlaceDansSonCadreUneFoisConnu) {
  if (!SurX()) GTEST_SKIP() << "needs an X display";
  TForm fiche(nullptr);
  fiche.SetPosition(poDesigned);
  fiche.SetBounds(60, 80, 700, 520);
  auto* bas = new TPanel(&fiche);
  bas->SetParent(&fiche);
  bas->SetHeight(40);
  bas->SetAlign(alBottom);
  fiche.Show();
  const TRect suppose = fiche.FrameMargins();
  QWindow* w = qt::WindowOf(&fiche);
  ASSERT_NE(w, nullptr);
  PomperJusqua([&] { return !w->frameMargins().isNull(); });
  const QMargins m = w->frameMargins();
  ASSERT_FALSE(m.isNull()) << "the window manager never framed the window";
  const TRect cadre{m.left(), m.top(), m.right(), m.bottom()};
  ASSERT_NE(suppose, cadre) << "the window manager's frame is the one the library reckoned with: nothing to see";
  const TRect attendu =
      TRect::Bounds(60 + cadre.Left, 80 + cadre.Top, 700 - cadre.Left - cadre.Right, 520 - cadre.Top - cadre.Bottom);
  auto fenetre = [w] { return TRect::Bounds(w->x(), w->y(), w->width(), w->height()); };
  PomperJusqua([&] { return fenetre() == attendu; });
  EXPECT_EQ(fenetre(), attendu) << "the window kept the place and size reckoned with the usual frame";
  EXPECT_EQ(fiche.FrameMargins(), cadre);
  EXPECT_EQ(fiche.BoundsRect(), TRect::Bounds(60, 80, 700, 520));
  EXPECT_EQ(fiche.ClientWidth(), w->width());
  EXPECT_EQ(fiche.ClientHeight(), w->height());
  QWidget* panneau = qt::WidgetOf(bas);
  ASSERT_NE(panneau, nullptr);
  EXPECT_EQ(panneau->geometry().bottom() + 1, w->height()) << "the bottom panel is cut or off its edge";
  EXPECT_EQ(bas->Top() + bas->Height(), fiche.ClientHeight());
}

// The system keeps every form above the main form, whose window owns
// theirs: a double click on the main form activates it and leaves a form
// shown over it (a modeless dialog, whether the main form is its popup
// parent or not) above it, its button within reach of the person's next
// click. Without a window manager nothing else keeps it there.
TEST(Fenetre, UnDoubleClicSurLaFichePrincipaleLaisseDessusLaFicheOuverteSurElle) {
  if (!SurX()) GTEST_SKIP() << "needs an X display";
  for (const bool parentDeSurgissement : {false, true}) {
    SCOPED_TRACE(parentDeSurgissement ? "popup parent: the main form" : "no popup parent");
    TForm principale(nullptr);
    principale.SetPosition(poDesigned);
    principale.SetBounds(40, 40, 500, 360);
    auto* fond = new CibleJournal(&principale);
    fond->SetParent(&principale);
    fond->SetAlign(alClient);
    FichePrincipaleDuTest principaleDuTest(&principale);
    TForm dialogue(nullptr);
    if (parentDeSurgissement) dialogue.SetPopupParent(&principale);
    dialogue.SetPosition(poDesigned);
    dialogue.SetCaption(u"Dialogue sans mode");
    dialogue.SetBounds(200, 120, 240, 120);
    auto* valider = new TButton(&dialogue);
    valider->SetParent(&dialogue);
    valider->SetBounds(60, 40, 100, 30);
    int clics = 0;
    SurClic compter{[&] { ++clics; }};
    valider->OnClick = TNotifyEvent(&compter, &SurClic::OnClick);
    principale.Show();
    PomperPendant(300);
    dialogue.Show();
    PomperPendant(500);
    ASSERT_TRUE(AuDessusX(dialogue, principale));
    ASSERT_TRUE(ClicX(principale.ClientToScreen({40, 300}), 2));
    PomperJusqua([&] { return fond->appuis >= 2 && Screen()->ActiveForm() == &principale; });
    EXPECT_EQ(fond->appuis, 2);
    EXPECT_EQ(Screen()->ActiveForm(), &principale) << "the click on the main form activates it";
    PomperPendant(300);
    EXPECT_EQ(GetWindow(principale.Handle(), GW_HWNDPREV), dialogue.Handle());
    // (Beneath, the dialog would not get the click below: no need to wait a minute to see it.)
    ASSERT_TRUE(AuDessusX(dialogue, principale)) << "the main form went over the dialog shown on it";
    ASSERT_TRUE(ClicX(MilieuALEcran(valider)));
    PomperJusqua([&] { return clics > 0; });
    EXPECT_EQ(clics, 1) << "the click on the dialog's button was lost";
    // Far enough from the next case's first click for no double click.
    PomperPendant(600);
  }
}

// The main form brought to the front by the program (another launch asks
// the console to come forward) while a modal box is up stays beneath the
// box, whose button the person then clicks.
TEST(Fenetre, LaFichePrincipaleAmeneeDevantResteSousLaBoiteModale) {
  if (!SurX()) GTEST_SKIP() << "needs an X display";
  TForm principale(nullptr);
  principale.SetPosition(poDesigned);
  principale.SetBounds(40, 40, 500, 360);
  FichePrincipaleDuTest principaleDuTest(&principale);
  TForm boite(nullptr);
  boite.SetPosition(poDesigned);
  boite.SetCaption(u"Boite sur la fiche principale");
  boite.SetBounds(200, 120, 240, 120);
  auto* ok = new TButton(&boite);
  ok->SetParent(&boite);
  ok->SetBounds(60, 40, 100, 30);
  ok->SetModalResult(mrOk);
  principale.Show();
  PomperPendant(300);
  const TPoint pOk = MilieuALEcran(ok);
  std::atomic<bool> boiteAuDessus{false}, ramenee{false};
  HWND boiteAuDessusDansLOrdre = 0;
  const HWND programme = AllocateHWnd([&](TMessage& m) {
    if (m.Msg != WM_USER + 2) return;
    principale.BringToFrontAndActivate();
    PomperPendant(300);
    boiteAuDessus = AuDessusX(boite, principale);
    boiteAuDessusDansLOrdre = GetWindow(principale.Handle(), GW_HWNDPREV);
    ramenee = true;
    // Beneath, the box would not get the person's click: no need to wait a minute to see it.
    if (!boiteAuDessus) boite.SetModalResult(mrCancel);
  });
  int resultat = -1;
  {
    Personne personne(
        [&] {
          AttendreFenetreX("Boite sur la fiche principale");
          PostMessage(programme, WM_USER + 2, 0, 0);
          for (int i = 0; i < kUneMinute / 10 && !ramenee; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
          if (boiteAuDessus) ClicX(pOk);
        },
        [&] { boite.SetModalResult(mrCancel); });
    resultat = boite.ShowModal();
    personne.fini = true;
  }
  DeallocateHWnd(programme);
  EXPECT_TRUE(ramenee);
  EXPECT_TRUE(boiteAuDessus) << "the main form went over the modal box";
  EXPECT_EQ(boiteAuDessusDansLOrdre, boite.Handle());
  EXPECT_EQ(resultat, mrOk) << "the click on the box's button was lost";
}

TEST(Fenetre, LeCurseurDuControleSousLaSouris) {
  TForm fiche(nullptr);
  fiche.SetBounds(100, 100, 300, 200);
  auto* lien = new TPanel(&fiche);
  lien->SetParent(&fiche);
  lien->SetBounds(10, 10, 100, 30);
  lien->SetCursor(crHandPoint);
  fiche.Show();
  Pomper();
  QWindow* w = qt::WindowOf(&fiche);
  QTest::mouseMove(w, QPoint(20, 20));
  Pomper();
  EXPECT_EQ(qt::WidgetOf(lien)->cursor().shape(), Qt::PointingHandCursor);
  QTest::mouseMove(w, QPoint(200, 150));
  Pomper();
  EXPECT_EQ(qt::WidgetOf(&fiche)->cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(GetCursorPos(), (TPoint{300, 250}));
}

TEST(Fenetre, UneFicheMaximiseeOccupeLaZoneDeTravail) {
  TForm fiche(nullptr);
  fiche.SetBounds(100, 100, 300, 200);
  fiche.SetWindowState(wsMaximized);
  fiche.Show();
  Pomper();
  EXPECT_EQ(fiche.BoundsRect().Width(), Screen()->WorkAreaRect().Width());
  EXPECT_EQ(fiche.Height(), Screen()->WorkAreaRect().Height());
}

// A form with a popup parent has its window owned by its owner's. Freeing
// either first is safe: the owner's window takes the owned windows down
// through their forms, never behind their backs.
TEST(Fenetre, UneFichePossedeeSurvitASaFicheProprietaireDansTousLesOrdres) {
  enum class Ordre { PossedeeDAbord, ProprietaireDAbord, PossedeeParLeComposant };
  for (const Ordre ordre : {Ordre::PossedeeDAbord, Ordre::ProprietaireDAbord, Ordre::PossedeeParLeComposant}) {
    SCOPED_TRACE(static_cast<int>(ordre));
    auto* proprietaire = new TForm(nullptr);
    proprietaire->SetBounds(20, 20, 300, 200);
    proprietaire->Show();
    Pomper();
    TComponentRef<TForm> possedee(new TForm(ordre == Ordre::PossedeeParLeComposant ? proprietaire : nullptr));
    possedee->SetPopupParent(proprietaire);
    possedee->SetBorderStyle(bsNone);
    possedee->SetBounds(60, 60, 120, 80);
    auto* bouton = new TPanel(possedee.Get());
    bouton->SetParent(possedee.Get());
    possedee->Show();
    Pomper();
    ASSERT_TRUE(possedee->HandleAllocated());
    EXPECT_EQ(qt::WidgetOf(possedee.Get())->parentWidget(), qt::WidgetOf(proprietaire)) << "fenêtre possédée";
    switch (ordre) {
      case Ordre::PossedeeDAbord:
        delete possedee.Get();
        Pomper();
        EXPECT_TRUE(proprietaire->HandleAllocated());
        delete proprietaire;
        break;
      case Ordre::ProprietaireDAbord:
        delete proprietaire;
        ASSERT_TRUE(possedee.Get());
        EXPECT_FALSE(possedee->HandleAllocated());
        EXPECT_FALSE(bouton->HandleAllocated());
        EXPECT_EQ(possedee->PopupParent(), nullptr);
        Pomper();
        delete possedee.Get();
        break;
      case Ordre::PossedeeParLeComposant:
        // The owner frees its window, then the components it owns.
        delete proprietaire;
        EXPECT_EQ(possedee.Get(), nullptr);
        break;
    }
    Pomper();
  }
}

// A new window for the owner (its border changes) takes the owned windows
// down; the owned form still showing gets a window again, owned by the new one.
TEST(Fenetre, UneFichePossedeeReprendUneFenetreQuandSaProprietaireEnChange) {
  auto* proprietaire = new TForm(nullptr);
  proprietaire->Show();
  auto* possedee = new TForm(proprietaire);
  possedee->SetPopupParent(proprietaire);
  possedee->Show();
  auto* cachee = new TForm(proprietaire);
  cachee->SetPopupParent(proprietaire);
  cachee->HandleNeeded();
  Pomper();
  proprietaire->SetBorderStyle(bsToolWindow);
  Pomper();
  ASSERT_TRUE(possedee->HandleAllocated());
  EXPECT_TRUE(qt::WidgetOf(possedee)->isVisible());
  EXPECT_EQ(qt::WidgetOf(possedee)->parentWidget(), qt::WidgetOf(proprietaire));
  EXPECT_FALSE(cachee->HandleAllocated()) << "une fiche cachée attend d'être montrée";
  cachee->Show();
  Pomper();
  EXPECT_EQ(qt::WidgetOf(cachee)->parentWidget(), qt::WidgetOf(proprietaire));
  delete proprietaire;
  Pomper();
}

namespace {
// A list's stand-in: it takes the focus on a click and counts the End keys
// it gets, and those that come while its context menu is still being handled
// (the command that opened the menu is not done with it: a list keeps its
// selection for its menu).
class ListeClavier : public TCustomControl {
 public:
  explicit ListeClavier(TComponent* owner) : TCustomControl(owner) { SetTabStop(true); }
  void WndProc(TMessage& m) override {
    if (m.Msg == WM_KEYDOWN && m.WParam == VK_END) {
      ++fins;
      if (dansSonMenu) ++finsPendantLeMenu;
    }
    if (m.Msg == WM_LBUTTONDOWN) SetFocus();
    dansSonMenu += m.Msg == WM_CONTEXTMENU;
    TCustomControl::WndProc(m);
    dansSonMenu -= m.Msg == WM_CONTEXTMENU;
  }
  std::atomic<int> fins{0};
  int finsPendantLeMenu = 0;
  int dansSonMenu = 0;
};

// The windows shown on the X server (xdotool search), as ids.
std::set<std::string> FenetresVisibles() {
  std::set<std::string> ids;
  if (FILE* f = popen("xdotool search --onlyvisible --name '.*' 2>/dev/null", "r")) {
    char id[64];
    while (std::fscanf(f, "%63s", id) == 1) ids.insert(id);
    pclose(f);
  }
  return ids;
}
}  // namespace

// A context menu closed with Escape: the key typed right after it reaches
// the list beneath. The menu grabs the keyboard, so a key typed before the
// program has read the Escape goes to the menu's window, which the program
// hides, then destroys (the key was dropped there, in the hidden menu or
// unread). Typed at once (no wait between the two keys), and as soon as the
// menu's window is gone from the screen, as a person and the scenarios do;
// several times each, since it depends on when the program reads the keys.
// The key comes once the command that opened the menu has returned, as the
// system's queue orders it, never inside it.
TEST(Fenetre, LaToucheTapeeQuandLeMenuContextuelSeFermeArriveALaListe) {
  if (!SurX()) GTEST_SKIP() << "needs an X display";
  TForm fiche(nullptr);
  fiche.SetPosition(poDesigned);
  fiche.SetBounds(40, 40, 400, 300);
  auto* liste = new ListeClavier(&fiche);
  liste->SetParent(&fiche);
  liste->SetBounds(10, 10, 300, 200);
  auto* menu = new TPopupMenu(&fiche);
  for (const char16_t* libelle : {u"Modifier", u"Supprimer la sélection"}) {
    auto* element = new TMenuItem(&fiche);
    element->SetCaption(libelle);
    menu->Items()->Add(element);
  }
  liste->SetPopupMenu(menu);
  fiche.Show();
  qt::WindowOf(&fiche)->requestActivate();
  PomperPendant(300);
  ASSERT_TRUE(ClicX(MilieuALEcran(liste)));
  PomperJusqua([&] { return liste->Focused(); });
  ASSERT_TRUE(liste->Focused());

  struct Cas {
    const char* quoi;
    bool apresLaFermeture;  // else Escape and End in one go
  };
  constexpr int kEssais = 8;
  for (const Cas& c : {Cas{"Escape and End at once", false}, Cas{"End as soon as the menu's window is gone", true}}) {
    SCOPED_TRACE(c.quoi);
    int perdues = 0;
    for (int i = 0; i < kEssais; ++i) {
      const int avant = liste->fins;
      std::atomic<bool> tapees{false};
      {
        Personne personne(
            [&] {
              const std::set<std::string> sansMenu = FenetresVisibles();
              Xdotool("click 3");  // where the pointer is, over the list
              std::set<std::string> fenetresDuMenu;
              for (int k = 0; k < 1000 && fenetresDuMenu.empty(); ++k) {
                for (const std::string& id : FenetresVisibles())
                  if (!sansMenu.contains(id)) fenetresDuMenu.insert(id);
                if (fenetresDuMenu.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
              }
              // What a person needs to see it.
              std::this_thread::sleep_for(std::chrono::milliseconds(100));
              if (!c.apresLaFermeture) {
                Xdotool("key --delay 0 Escape End");
              } else {
                Xdotool("key Escape");
                for (int k = 0; k < 2000; ++k) {
                  const std::set<std::string> vues = FenetresVisibles();
                  if (std::none_of(fenetresDuMenu.begin(), fenetresDuMenu.end(),
                                   [&](const std::string& id) { return vues.contains(id); }))
                    break;
                }
                Xdotool("key End");
              }
              tapees = true;
            },
            [] { EndMenu(); });
        PomperJusqua([&] { return tapees.load(); });
        PomperJusqua([&] { return liste->fins > avant; });
        personne.fini = true;
      }
      if (MenuIsOpen()) EndMenu();
      if (liste->fins == avant) ++perdues;
      EXPECT_LE(liste->fins, avant + 1) << "End reached the list twice";
    }
    EXPECT_EQ(perdues, 0) << "End keys lost out of " << kEssais;
    EXPECT_EQ(liste->finsPendantLeMenu, 0) << "End handled while the list's menu command still ran";
  }
}

// A person who asks to save and types the file's path at once: the keys
// typed as the save dialog opens, before it has the keyboard, are its name
// (they came for the form it covers, which Qt dropped, and the name field
// took only the path's end). Real X input, the path and its Return typed in
// one batch as the dialog shows, before its window is even mapped.
TEST(Fenetre, LeCheminTapeDesQueLeDialogueDEnregistrementSOuvreArriveEntier) {
  if (!SurX()) GTEST_SKIP() << "needs an X display";
  const std::filesystem::path dossier = std::filesystem::path(std::getenv("NORVANE_ROOT")) / "impressions";
  std::filesystem::create_directories(dossier);
  FicheAUnChamp f;
  ASSERT_TRUE(f.MontrerActive());
  PomperPendant(300);
  TFileSaveDialog dialogue(&f.fiche);
  dialogue.SetDefaultFolder(dossier.u16string());
  dialogue.SetFileName(u"proposition");
  const std::string chemin = (dossier / "lettre-code-pin").string();
  // The dialog's showing waits for the person's typing: all of it reaches
  // the X server before the dialog's window.
  struct AuMontre : QObject {
    std::atomic<bool> montre{false}, tape{false};
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::Show && o->inherits("QFileDialog") && !montre.exchange(true))
        for (int i = 0; i < kUneMinute / 10 && !tape; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      return false;
    }
  } auMontre;
  QApplication::instance()->installEventFilter(&auMontre);
  Personne personne(
      [&] {
        while (!auMontre.montre) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Xdotool("type --delay 2 '" + chemin + "'");
        Xdotool("key Return");
        auMontre.tape = true;
      },
      [] {
        if (QWidget* d = QApplication::activeModalWidget()) d->close();
      });
  const bool choisi = dialogue.Execute();
  personne.fini = true;
  QApplication::instance()->removeEventFilter(&auMontre);
  EXPECT_TRUE(choisi) << "the dialog did not take the Return";
  EXPECT_EQ(ToUtf8(dialogue.FileName()), chemin);
}

// A credential dialog open while the program keeps calling its server: each
// call disables every form, the dialog too, runs a wait of its own (a nested
// loop), then enables them again and gives the activation back to the form
// that had it. The calls go on until the person has typed, then the dialog
// ends with OK.
struct DialogueSousAppels {
  TForm dialogue{nullptr};
  TEdit* login = new TEdit(&dialogue);
  TEdit* motDePasse = new TEdit(&dialogue);
  std::atomic<bool> tape{false};
  int appels = 0;
  HWND appelant = 0;
  DialogueSousAppels() {
    dialogue.SetCaption(u"Demande d'essai");
    dialogue.SetPosition(poDesigned);
    dialogue.SetBounds(80, 80, 320, 140);
    login->SetParent(&dialogue);
    login->SetBounds(10, 10, 200, 24);
    motDePasse->SetParent(&dialogue);
    motDePasse->SetBounds(10, 50, 200, 24);
    motDePasse->SetPasswordChar(u'*');
    dialogue.SetActiveControl(login);
    appelant = AllocateHWnd([this](TMessage& m) {
      if (m.Msg != WM_USER + 2) return;
      if (tape) {
        PomperPendant(300);
        dialogue.SetModalResult(mrOk);
        return;
      }
      ++appels;
      std::vector<TCustomForm*> desactivees;
      TCustomForm* active = Screen()->ActiveForm();
      for (int i = 0; i < Screen()->FormCount(); ++i) {
        TCustomForm* fiche = Screen()->Forms(i);
        if (fiche->Visible() && IsWindowEnabled(fiche->Handle())) desactivees.push_back(fiche);
      }
      for (TCustomForm* fiche : desactivees) EnableWindow(fiche->Handle(), false);
      PomperPendant(60);  // the call's wait
      for (auto it = desactivees.rbegin(); it != desactivees.rend(); ++it) EnableWindow((*it)->Handle(), true);
      if (active && active->Visible()) active->BringToFrontAndActivate();
      PostMessage(appelant, WM_USER + 2, 0, 0);
    });
  }
  ~DialogueSousAppels() { DeallocateHWnd(appelant); }
  DialogueSousAppels(const DialogueSousAppels&) = delete;
  DialogueSousAppels& operator=(const DialogueSousAppels&) = delete;
  void Demarrer() { PostMessage(appelant, WM_USER + 2, 0, 0); }
  // Ended with OK after several calls, every key typed in its field.
  void VerifierFin(int resultat) const {
    EXPECT_EQ(resultat, mrOk);
    EXPECT_GT(appels, 1);
    EXPECT_EQ(ToUtf8(login->Text()), "essai-proxy");
    EXPECT_EQ(ToUtf8(motDePasse->Text()), "Passe-Proxy-81");
  }
  // The person, once the dialog shows: the login, Tab, the password.
  void Taper() {
    AttendreFenetreX("Demande d'essai");
    Xdotool("search --sync --onlyvisible --name '^Demande d.essai$' windowactivate --sync >/dev/null");
    Xdotool("type --delay 15 essai-proxy");
    Xdotool("key Tab");
    Xdotool("type --delay 15 Passe-Proxy-81");
    tape = true;
  }
};

// A person types into that dialog; a slow console (a sanitizer, a loaded
// machine) gets many of those keys during the calls. All of them reach the
// fields, in order.
TEST(Fenetre, LaFrappeDansUnDialogueModalPendantDesAppelsDuProgrammeArriveEntiere) {
  if (!SurX()) GTEST_SKIP() << "needs an X display";
  FicheAUnChamp f;
  ASSERT_TRUE(f.MontrerActive());
  PomperPendant(300);
  DialogueSousAppels d;
  Personne personne([&] { d.Taper(); }, [&] { d.dialogue.SetModalResult(mrCancel); });
  d.Demarrer();
  const int resultat = d.dialogue.ShowModal();
  personne.fini = true;
  d.VerifierFin(resultat);
}

// The same dialog opened by a click the person made during one of the
// program's calls: the click was kept and handed on once the call ended, and
// the dialog runs inside that hand-over. The keys typed while the next calls
// disable it reach its fields too (they were dropped, or kept until the
// dialog had gone).
TEST(Fenetre, LaFrappeDansUnDialogueOuvertParUnClicGardeArriveEntiere) {
  if (!SurX()) GTEST_SKIP() << "needs an X display";
  FicheADeuxBoutons f;
  DialogueSousAppels d;
  int resultat = -1;
  SurClic ouvrir{[&] {
    d.Demarrer();
    resultat = d.dialogue.ShowModal();
  }};
  f.autre->OnClick = TNotifyEvent(&ouvrir, &SurClic::OnClick);
  f.fiche.Show();
  PomperPendant(300);
  // The program's own call: the click that opens the dialog is kept.
  EnableWindow(f.fiche.Handle(), false);
  ASSERT_TRUE(ClicX(MilieuALEcran(f.autre)));
  PomperPendant(500);
  ASSERT_EQ(resultat, -1) << "a disabled window took a click";
  Personne personne([&] { d.Taper(); }, [&] { d.dialogue.SetModalResult(mrCancel); });
  EnableWindow(f.fiche.Handle(), true);
  PomperJusqua([&] { return resultat != -1; });
  personne.fini = true;
  d.VerifierFin(resultat);
}

// Keys kept while the program's own call disabled the form are handed on
// once it ends; one of them (Return) starts a call of the person's own,
// which disables the form again and waits. What the person types during
// that call is kept too and follows once it ends, as it would had the
// Return not been kept (it was dropped: the field lost "de").
TEST(Fenetre, LaFrappePendantUnAppelQuUneToucheGardeeLanceArriveEntiere) {
  if (!SurX()) GTEST_SKIP() << "needs an X display";
  std::atomic<int> etape{0};  // 1: the program's call; 2: the Return's call
  std::atomic<bool> tapeesAvantRetour{false}, tapeesPendantAppel{false};
  // A field whose Return runs a call: every form disabled during its wait.
  struct TChampAppelSurRetour : TChampPrenantRetour {
    using TChampPrenantRetour::TChampPrenantRetour;
    std::atomic<int>* etape = nullptr;
    std::atomic<bool>* tapees = nullptr;
    int appels = 0;
    void KeyDown(uint16_t& key, TShiftState shift) override {
      if (key != VK_RETURN) return TEdit::KeyDown(key, shift);
      key = 0;
      ++appels;
      TCustomForm* fiche = ::GetParentForm(this);
      EnableWindow(fiche->Handle(), false);
      *etape = 2;
      PomperJusqua([&] { return tapees->load(); });
      PomperPendant(300);  // the keys reach the disabled form
      EnableWindow(fiche->Handle(), true);
    }
  };
  TForm fiche(nullptr);
  fiche.SetCaption(u"Appel sur retour");
  fiche.SetPosition(poDesigned);
  fiche.SetBounds(40, 40, 300, 120);
  auto* champ = new TChampAppelSurRetour(&fiche);
  champ->SetParent(&fiche);
  champ->SetBounds(10, 10, 200, 24);
  champ->etape = &etape;
  champ->tapees = &tapeesPendantAppel;
  fiche.Show();
  fiche.SetActiveControl(champ);
  QWindow* w = qt::WindowOf(&fiche);
  ASSERT_NE(w, nullptr);
  w->requestActivate();
  PomperPendant(300);
  ASSERT_TRUE(Xdotool("type --delay 5 ab"));
  PomperJusqua([&] { return champ->Text() == u"ab"; });
  ASSERT_EQ(champ->Text(), u"ab") << "the field does not take X input here";
  Personne personne(
      [&] {
        while (etape != 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Xdotool("type --delay 5 c");
        Xdotool("key Return");
        tapeesAvantRetour = true;
        for (int i = 0; i < kUneMinute && etape != 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Xdotool("type --delay 5 de");
        tapeesPendantAppel = true;
      },
      [&] { tapeesPendantAppel = true; });
  // The program's call (a refresh on a timer): the form disabled while "c"
  // and Return come.
  EnableWindow(fiche.Handle(), false);
  etape = 1;
  PomperJusqua([&] { return tapeesAvantRetour.load(); });
  PomperPendant(300);
  EnableWindow(fiche.Handle(), true);
  PomperJusqua([&] { return champ->appels > 0 && champ->Text() == u"abcde"; });
  personne.fini = true;
  EXPECT_EQ(champ->appels, 1);
  EXPECT_EQ(ToUtf8(champ->Text()), "abcde");
}

// What changes while a form is hidden shows once it is shown again: its
// window keeps the pixels it was left with, and a button enabled meanwhile
// (a label's caption changed, a check box ticked) was drawn in its old
// state until something painted it again. Each is compared with the same
// form painted afresh.
TEST(Fenetre, CeQuiChangePendantQueLaFicheEstCacheeSePeintASonRetour) {
  TForm fiche(nullptr);
  fiche.SetPosition(poDesigned);
  fiche.SetBounds(60, 60, 320, 140);
  auto* bouton = new TButton(&fiche);
  bouton->SetParent(&fiche);
  bouton->SetBounds(10, 10, 100, 28);
  bouton->SetCaption(u"Valider");
  auto* libelle = new TLabel(&fiche);
  libelle->SetParent(&fiche);
  libelle->SetBounds(10, 50, 200, 20);
  libelle->SetCaption(u"Avant");
  auto* coche = new TCheckBox(&fiche);
  coche->SetParent(&fiche);
  coche->SetBounds(10, 80, 200, 22);
  coche->SetCaption(u"Cochée");
  bouton->SetEnabled(false);
  fiche.Show();
  Pomper();
  (void)qt::Capture(&fiche);  // drawn: the button greyed, the label, the box empty
  fiche.Hide();
  Pomper();
  bouton->SetEnabled(true);
  libelle->SetCaption(u"Après, plus long");
  coche->SetChecked(true);
  fiche.Show();
  Pomper();
  const QImage aSonRetour = qt::Capture(&fiche);
  fiche.Invalidate();
  bouton->Invalidate();
  coche->Invalidate();
  Pomper();
  const QImage repeinte = qt::Capture(&fiche);
  ASSERT_FALSE(repeinte.isNull());
  EXPECT_TRUE(aSonRetour == repeinte) << "the form shows what it was left with";
}
