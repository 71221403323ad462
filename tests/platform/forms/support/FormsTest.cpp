/*
 * Drives forms in tests as a user would and reads back what they show. Mouse helpers turn a
 * control's point into a point of its native window, keyboard helpers take the window that has the
 * keyboard, and nearly all of them then drain the message queue, so handlers have run before the
 * test looks. Menus run a loop of their own, so the action meant for one is armed before it opens
 * and is delivered from inside it. Other helpers query the X server through shell commands, decode
 * a screen dump, or compare an image with a stored reference.
 */
#include <gtest/gtest.h>

#include "tests/platform/forms/support/FormsTest.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QTest>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <thread>

#include "platform/forms/Menus.h"
#include "platform/forms/WinApi.h"
#include "platform/forms/qt/QtAccess.h"
#include "platform/loop/MessageQueue.h"

namespace essai_forms {

using namespace forms;

// Handles messages until ProcessMessage returns false. The bound turns a handler that keeps
// posting to itself into a test failure instead of a hang.
void Pomper() {
  forms::TApplication* app = forms::Application();
  TMsg msg;
  for (int i = 0; i < 100000; ++i)
    if (!app->ProcessMessage(msg)) return;
  ADD_FAILURE() << "la file de messages ne se vide pas";
}

// The arguments pass through a shell, so a word with spaces needs its own quotes. True only for a
// zero exit status; the output is dropped.
bool Xdotool(const std::string& arguments) {
  return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

// An empty result may mean a silent command or one that failed: neither the exit status nor the
// error output is reported.
std::string SortieCommande(const std::string& commande) {
  std::string r;
  if (FILE* f = popen((commande + " 2>/dev/null").c_str(), "r")) {
    char tampon[256];
    while (fgets(tampon, sizeof tampon, f)) r += tampon;
    pclose(f);
  }
  return r;
}

std::ostream& operator<<(std::ostream& o, const GeometrieX& g) {
  return o << "(" << g.X << "," << g.Y << " " << g.Largeur << "x" << g.Hauteur << ")";
}

// Reads KEY=value lines: "WIDTH=800" splits at index 5 and stores 800. A key not printed reads as
// 0, so a failed command gives an all-zero geometry.
GeometrieX LireGeometrieX(unsigned long fenetre) {
  std::map<std::string, int> v;
  std::istringstream lignes(SortieCommande("xdotool getwindowgeometry --shell " + std::to_string(fenetre)));
  for (std::string l; std::getline(lignes, l);) {
    const auto egal = l.find('=');
    if (egal != std::string::npos) v[l.substr(0, egal)] = std::atoi(l.c_str() + egal + 1);
  }
  return {v["X"], v["Y"], v["WIDTH"], v["HEIGHT"]};
}

// Polls every 20 ms: 100 ms gives five checks, each followed by a sleep, then a last one. Below 20
// ms there is a single check. No messages are handled here, so a condition that depends on them
// must pump them itself.
bool AttendreQue(const std::function<bool()>& fini, int ms) {
  for (int i = 0; i < ms / 20; ++i) {
    if (fini()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return fini();
}

// A ZPixmap XWD picture of 32 bits a pixel.
QImage CaptureEcranX(const char* ANom) {
  // Every refusal below (no file named, short file, other pixel layout) returns a null image.
  const char* fichier = std::getenv("NV_ECRAN_XVFB");
  if (!fichier) return {};
  std::ifstream f(fichier, std::ios::binary);
  const std::string octets((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (octets.size() < 100) return {};
  // Header words are big-endian whatever the machine: bytes 00 00 00 64 give 100. The highest
  // index used is 19, bytes 76 to 79, within the 100 bytes checked above.
  auto mot = [&](size_t i) {
    const auto* o = reinterpret_cast<const unsigned char*>(octets.data()) + 4 * i;
    return uint32_t{o[0]} << 24 | uint32_t{o[1]} << 16 | uint32_t{o[2]} << 8 | uint32_t{o[3]};
  };
  const uint32_t entete = mot(0), format = mot(2), largeur = mot(4), hauteur = mot(5), ordre = mot(7),
                 bits = mot(11), parLigne = mot(12), couleurs = mot(19);
  // Pixels follow the header and a colour map of 12 bytes an entry: a header of 160 bytes and 256
  // colours put them at 3232.
  const size_t debut = size_t{entete} + 12 * size_t{couleurs};
  // Only least-significant-byte-first pixels with red on top and blue at the bottom are accepted:
  // on a little-endian machine that is Format_RGB32's own layout, so rows can be copied
  // unconverted.
  if (format != 2 || bits != 32 || ordre != 0 || mot(14) != 0xFF0000 || mot(16) != 0xFF ||
      octets.size() < debut + size_t{parLigne} * hauteur)
    return {};
  QImage image(static_cast<int>(largeur), static_cast<int>(hauteur), QImage::Format_RGB32);
  // Source rows are parLigne bytes apart, which may include padding; the image has its own stride,
  // hence a copy per row.
  for (uint32_t y = 0; y < hauteur; ++y)
    std::memcpy(image.scanLine(static_cast<int>(y)), octets.data() + debut + size_t{y} * parLigne, 4 * size_t{largeur});
  if (const char* dossier = std::getenv("NV_CAPTURES")) {
    std::filesystem::create_directories(dossier);
    image.save(QString::fromStdString((std::filesystem::path(dossier) / (std::string(ANom) + ".png")).string()));
  }
  return image;
}

// Moves the queue's clock instead of sleeping, then handles what has become due.
void Avancer(unsigned milliseconds) {
  MainThreadMessageQueue().AdvanceClock(milliseconds);
  Pomper();
}

namespace {
struct Cible {
  QWindow* window = nullptr;
  QPoint point;
};

// A control without a window of its own is reached through its parent's. The point goes by way of
// the screen because its coordinates are the control's, not the window's.
Cible CibleDe(TControl* control, int x, int y) {
  TWinControl* win = control->IsWindowed() ? static_cast<TWinControl*>(control) : control->Parent();
  Cible c;
  c.window = qt::WindowOf(win);
  const TPoint screen = control->ClientToScreen({x, y});
  if (c.window) c.point = c.window->mapFromGlobal(QPoint(screen.X, screen.Y));
  return c;
}

QWindow* FenetreClavier() {
  if (QWindow* w = QGuiApplication::focusWindow()) return w;
  if (TCustomForm* f = Screen()->ActiveForm()) return qt::WindowOf(f);
  return nullptr;
}
}  // namespace

// A failed ASSERT leaves only this helper: the calling test goes on unless it checks for the
// failure.
void Cliquer(TControl* control, int x, int y, Qt::MouseButton button) {
  Cible c = CibleDe(control, x, y);
  ASSERT_NE(c.window, nullptr) << "le contrôle n'a pas de fenêtre";
  QTest::mouseClick(c.window, button, Qt::NoModifier, c.point);
  Pomper();
}

void DoubleCliquer(TControl* control, int x, int y) {
  Cible c = CibleDe(control, x, y);
  ASSERT_NE(c.window, nullptr);
  QTest::mouseDClick(c.window, Qt::LeftButton, Qt::NoModifier, c.point);
  Pomper();
}

// The end point is the start plus the distance, so the control is located once, even if it moves
// during the drag.
void Glisser(TControl* control, int x0, int y0, int x1, int y1, int steps) {
  Cible debut = CibleDe(control, x0, y0);
  ASSERT_NE(debut.window, nullptr);
  GlisserDansFenetre(debut.window, debut.point, debut.point + QPoint(x1 - x0, y1 - y0), steps);
}

void GlisserDansFenetre(QWindow* window, QPoint a, QPoint b, int steps) {
  QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, a);
  Pomper();
  // From 0 to 100 in 4 steps the moves fall at 25, 50, 75 and 100. Pumping after each lets the
  // drag be handled step by step.
  for (int i = 1; i <= steps; ++i) {
    QTest::mouseMove(window, a + (b - a) * i / steps);
    Pomper();
  }
  QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, b);
  Pomper();
}

void Molette(TControl* control, int x, int y, int delta) {
  Cible c = CibleDe(control, x, y);
  ASSERT_NE(c.window, nullptr);
  const QPoint global = c.window->mapToGlobal(c.point);
  // The delta is a vertical angle in Qt's eighths of a degree: 120 is one notch of a usual wheel.
  QWheelEvent e(QPointF(c.point), QPointF(global), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                Qt::NoScrollPhase, false);
  QGuiApplication::sendEvent(c.window, &e);
  Pomper();
}

void Taper(const std::u16string& text) {
  // Looked up once: the whole text goes to this window even if a character moves the focus.
  QWindow* w = FenetreClavier();
  ASSERT_NE(w, nullptr) << "aucune fenêtre n'a le clavier";
  for (char16_t ch : text) {
    const QChar qc(ch);
    // Qt's letter keys carry the capital's code: 'c' and 'C' both give Key_C, told apart by Shift
    // and the text sent. Other characters use their own code, '5' giving Key_5.
    const int key = qc.isLetter() ? Qt::Key_A + (qc.toUpper().unicode() - 'A') : qc.unicode();
    const Qt::KeyboardModifiers mods = qc.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
    QTest::sendKeyEvent(QTest::KeyAction::Click, w, static_cast<Qt::Key>(key), QString(qc), mods);
    Pomper();
  }
}

void Touche(int qtKey, Qt::KeyboardModifiers modifiers) {
  QWindow* w = FenetreClavier();
  ASSERT_NE(w, nullptr) << "aucune fenêtre n'a le clavier";
  QTest::keyClick(w, static_cast<Qt::Key>(qtKey), modifiers);
  Pomper();
}

namespace {

// Waits for the next menu to show, then posts the message that acts: the
// queue delivers it inside the menu's own loop. Posting at once would let a
// loop run before the menu opens (QTest pumps after a modifier key) deliver
// it too early.
class AttenteMenu : public QObject {
 public:
  explicit AttenteMenu(std::function<void()> action) : action_(std::move(action)) {
    window_ = AllocateHWnd([this](TMessage& m) {
      if (m.Msg == WM_USER + 77) Agir();
    });
    QApplication::instance()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    // Only a menu shown as a window of its own counts, and only the first: the filter is then
    // removed.
    if (e->type() == QEvent::Show && !posted_ && qobject_cast<QMenu*>(watched) &&
        static_cast<QWidget*>(watched)->isWindow()) {
      posted_ = true;
      QApplication::instance()->removeEventFilter(this);
      PostMessage(window_, WM_USER + 77, 0, 0);
    }
    return false;
  }

 private:
  // With an action given, closing the menu is up to that action. Deletion is deferred because this
  // runs inside the handler of the object's own window.
  void Agir() {
    if (action_)
      action_();
    else
      EndMenu();
    DeallocateHWnd(window_);
    deleteLater();
  }
  std::function<void()> action_;
  HWND window_ = 0;
  bool posted_ = false;
};

}  // namespace

// To be called before the menu is opened. The object frees itself once it has acted, and stays
// armed until a menu shows.
void PendantLeProchainMenu(std::function<void()> action) { new AttenteMenu(std::move(action)); }

// Empty when no menu is open. Texts keep their '&' marks, which ChoisirDansLeMenuOuvert strips
// before comparing.
std::vector<ElementMenuOuvert> MenuOuvert() {
  std::vector<ElementMenuOuvert> items;
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (!menu) return items;
  for (QAction* a : menu->actions()) {
    if (a->isSeparator())
      items.push_back({u"-", false});
    else
      items.push_back({a->text().toStdU16String(), a->isEnabled()});
  }
  return items;
}

void ChoisirDansLeMenuOuvert(const std::u16string& debut) {
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr) << "aucun menu ouvert";
  for (QAction* a : menu->actions()) {
    QString text = a->text();
    text.remove(QLatin1Char('&'));
    if (!a->isSeparator() && text.startsWith(QString::fromStdU16String(debut))) {
      // The popup is a window itself, so the entry's rectangle is already in the coordinates the
      // click needs.
      const QRect r = menu->actionGeometry(a);
      QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier, r.center());
      return;
    }
  }
  ADD_FAILURE() << "aucun élément du menu ne commence ainsi";
}

::testing::AssertionResult ConformeALaReference(const QImage& actualImage, const std::string& name) {
  const std::filesystem::path reference = std::filesystem::path(NV_FIXTURES_DIR) / "ecrans" / (name + ".png");
  const QImage actual = actualImage.convertToFormat(QImage::Format_RGB32);
  // In this mode nothing is compared: the image becomes the reference and the check succeeds.
  const char* maj = std::getenv("NORVANE_MAJ_REFERENCES");
  if (maj && std::string(maj) == "1") {
    std::filesystem::create_directories(reference.parent_path());
    actual.save(QString::fromStdString(reference.string()), "PNG");
    return ::testing::AssertionSuccess() << "référence réécrite";
  }
  QImage expected(QString::fromStdString(reference.string()));
  const auto written = std::filesystem::current_path() / (name + "-obtenu.png");
  if (expected.isNull()) {
    actual.save(QString::fromStdString(written.string()), "PNG");
    return ::testing::AssertionFailure() << "référence absente : " << reference << " (obtenu : " << written << ")";
  }
  expected = expected.convertToFormat(QImage::Format_RGB32);
  if (expected.size() != actual.size()) {
    actual.save(QString::fromStdString(written.string()), "PNG");
    return ::testing::AssertionFailure() << "taille " << actual.width() << "x" << actual.height() << " au lieu de "
                                         << expected.width() << "x" << expected.height();
  }
  QImage diff(actual.size(), QImage::Format_RGB32);
  diff.fill(Qt::white);
  long differing = 0;
  for (int y = 0; y < actual.height(); ++y)
    for (int x = 0; x < actual.width(); ++x) {
      const QRgb a = actual.pixel(x, y), e = expected.pixel(x, y);
      // The channel that differs most decides: 200 against 202 is tolerated, 200 against 203
      // counts.
      const int d = std::max({std::abs(qRed(a) - qRed(e)), std::abs(qGreen(a) - qGreen(e)), std::abs(qBlue(a) - qBlue(e))});
      if (d > 2) {
        ++differing;
        diff.setPixel(x, y, qRgb(255, 0, 0));
      }
    }
  // Five pixels in ten thousand may differ: 240 for 800x600, none for an image under 2000 pixels.
  const long allowed = static_cast<long>(actual.width()) * actual.height() * 5 / 10000;
  if (differing > allowed) {
    actual.save(QString::fromStdString(written.string()), "PNG");
    diff.save(QString::fromStdString((std::filesystem::current_path() / (name + "-diff.png")).string()), "PNG");
    return ::testing::AssertionFailure() << differing << " pixels diffèrent (permis : " << allowed << "), voir "
                                         << written;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace essai_forms
