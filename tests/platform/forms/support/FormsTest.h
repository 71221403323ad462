// Helpers of the form library's tests: the one application object of the
// test program, synthetic input through QTest's QWindow functions (real
// delivery: implicit grab, focus, our event filter), each followed by the
// handling of every waiting message, the queue's manual clock, message
// journals and screenshots compared with references.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <QWindow>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/forms/Controls.h"
#include "platform/forms/Forms.h"

namespace forms {
// Readable rectangles and points in assertion messages.
inline void PrintTo(const TRect& r, std::ostream* os) {
  *os << "(" << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom << ")";
}
inline void PrintTo(const TPoint& p, std::ostream* os) { *os << "(" << p.X << "," << p.Y << ")"; }
}  // namespace forms

namespace essai_forms {

// Handles every message waiting now (bounded: a loop that never empties fails the test).
void Pomper();
// Moves the queue's manual clock (timers) forward, then pumps.
void Avancer(unsigned milliseconds);

// A left click (or another button) at a point of the control's client area.
void Cliquer(forms::TControl* control, int x, int y, Qt::MouseButton button = Qt::LeftButton);
void DoubleCliquer(forms::TControl* control, int x, int y);
// Presses at (x0, y0), moves in `steps` steps to (x1, y1), releases there;
// points in the control's client coordinates at the press.
void Glisser(forms::TControl* control, int x0, int y0, int x1, int y1, int steps = 4);
// The same between two points of a window (for Qt's own widgets).
void GlisserDansFenetre(QWindow* window, QPoint a, QPoint b, int steps = 4);
void Molette(forms::TControl* control, int x, int y, int delta);
// Types the text into the window that has the focus.
void Taper(const std::u16string& text);
// One key (a Qt key) with modifiers, into the window that has the focus.
void Touche(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Runs `action` once the next menu is open (posted when it shows, delivered
// by the main loop's queue while the menu's own loop runs); without an
// action, the menu is closed (EndMenu).
void PendantLeProchainMenu(std::function<void()> action = nullptr);
// The items of the menu open now: their texts ("&" marks and shortcuts as
// shown) and whether each is enabled; separators are "-".
struct ElementMenuOuvert {
  std::u16string texte;
  bool actif = false;
};
std::vector<ElementMenuOuvert> MenuOuvert();
// Clicks the item of the open menu whose text (without "&") starts with `debut`.
void ChoisirDansLeMenuOuvert(const std::u16string& debut);

// The screenshot compared with tests/fixtures/ecrans/<name>.png: at most 0.05 %
// of the pixels may differ, by at most 2 per channel. A mismatch writes the
// actual image and a difference image in the working folder; with
// NORVANE_MAJ_REFERENCES=1 the reference is rewritten instead.
::testing::AssertionResult ConformeALaReference(const QImage& actual, const std::string& name);

// A form made the application's main form for a test's span, the former one back afterwards.
struct FichePrincipaleDuTest {
  forms::TCustomForm* avant = forms::Application()->MainForm();
  explicit FichePrincipaleDuTest(forms::TCustomForm* fiche) { forms::Application()->SetMainForm(fiche); }
  ~FichePrincipaleDuTest() { forms::Application()->SetMainForm(avant); }
  FichePrincipaleDuTest(const FichePrincipaleDuTest&) = delete;
  FichePrincipaleDuTest& operator=(const FichePrincipaleDuTest&) = delete;
};

// A main form of the test's own at those bounds (as designed), made the
// application's main form for the test's span, shown.
struct FichePrincipaleMontree {
  FichePrincipaleMontree(int ALeft, int ATop, int AWidth, int AHeight) {
    fiche.SetPosition(forms::poDesigned);
    fiche.SetBounds(ALeft, ATop, AWidth, AHeight);
    principale.emplace(&fiche);
    fiche.Show();
    Pomper();
  }
  forms::TForm fiche{nullptr};
  std::optional<FichePrincipaleDuTest> principale;
};

// ---- At a real X server (Xvfb, as the CTest entries run by the scenarios' runner give it)

// Runs xdotool with those arguments, its output dropped; true when it succeeded.
bool Xdotool(const std::string& arguments);
// The standard output of a shell command (its errors dropped).
std::string SortieCommande(const std::string& commande);
// Where the X server shows a window (its client area), as (x, y, width, height).
struct GeometrieX {
  int X = 0, Y = 0, Largeur = 0, Hauteur = 0;
  bool operator==(const GeometrieX&) const = default;
};
std::ostream& operator<<(std::ostream& o, const GeometrieX& g);
GeometrieX LireGeometrieX(unsigned long fenetre);
// Polls `fini` every 20 ms for up to `ms` (a thread standing for the person,
// while the program's loop runs elsewhere); its last answer.
bool AttendreQue(const std::function<bool()>& fini, int ms = 10000);

// The whole screen as a person sees it at a real X server: its framebuffer
// (the file Xvfb keeps up to date, named by the runner in NV_ECRAN_XVFB).
// Kept as NV_CAPTURES/<nom>.png when the runner names a folder; a null
// picture without a framebuffer.
QImage CaptureEcranX(const char* ANom);

// A journal of message numbers, in arrival order.
using Journal = std::vector<UINT>;

}  // namespace essai_forms
