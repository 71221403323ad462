// The pop-up's placement under a real X server, where the window system
// places top-level windows: the test starts Xvfb on a display it lets the
// server pick, runs this program again on it (Qt's xcb platform) for the
// disabled case below, and reads its exit code. The child opens pop-ups next
// to controls near the screen's edges and checks the window the server
// shows against the placement computed on the work area.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "controls/buttons/NVStdCtrls.h"
#include "grid/InitialisationGrid.h"
#include "platform/forms/Forms.h"
#include "platform/forms/qt/QtAccess.h"
#include "selection/contents/ContenuSelec.h"
#include "selection/list/ListeSelec.h"
#include "selection/popup/NVSelec.h"
#include "selection/popup/PlacementSelec.h"
#include "tests/selection/popup/PopupSelecEssai.h"

// Two gtest cases make one check that spans two processes. The enabled case starts the server,
// copies the environment with its display variables replaced, and spawns its own executable
// filtered to the disabled case; the child's wait status is what it judges. In the child, a
// scripted player acts from inside each pop-up's modal wait: it records the geometry in locals,
// then closes the pop-up, and the expectations run once the wait has returned. The server is a
// local object of the enabled case, so it outlives the child and is stopped on early returns too.
extern char** environ;

namespace {

class TContenuXvfbEssai : public TContenuSelec {
  NV_CLASSE(TContenuXvfbEssai, TContenuSelec);

 public:
  TContenuXvfbEssai() : TContenuSelec(false) {}
  bool Valider(TListeSelec*, const std::vector<int32_t>&, const std::vector<int32_t>&) override { return true; }
  // Sets the row count and leaves both vectors as they came. The count must match the table in
  // GetTexteCellule, which answers an empty text for a rank outside 0 to 3.
  bool Remplir(TListeSelec*, std::vector<int32_t>&, std::vector<int32_t>&, int32_t& ANbLignes, bool) override {
    ANbLignes = 4;
    return false;
  }
  String GetTexteCellule(TListeSelec*, int32_t, int32_t ARang) override {
    static const char16_t* const kTextes[] = {u"Lyon", u"Nantes", u"Rennes", u"Toulouse"};
    return ARang >= 0 && ARang < 4 ? String(kTextes[ARang]) : String();
  }
};

// Runs in the child, on the X server.
TEST(NVSelecXvfb, DISABLED_PlacementSousX) {
  // Checked before InitialiserGrid, so that a run on another platform returns with nothing to
  // finalise.
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  InitialiserGrid();
  {
    const forms::TRect ecran = forms::Screen()->PrimaryMonitor()->BoundsRect();
    struct Cas {
      const char* nom;
      forms::TRect controle;
    };
    // The edge controls leave too little room on purpose: on a 1280x800 screen the corner one
    // spans 1220 to 1260 by 770 to 790, with 20 pixels to its right and 10 below.
    const Cas cas[] = {
        {"libre", forms::TRect::Bounds(200, 150, 100, 20)},
        {"bord droit", forms::TRect::Bounds(ecran.Right - 60, 150, 40, 20)},
        {"bord bas", forms::TRect::Bounds(200, ecran.Bottom - 30, 100, 20)},
        {"coin", forms::TRect::Bounds(ecran.Right - 60, ecran.Bottom - 30, 40, 20)},
    };
    for (const Cas& c : cas) {
      SCOPED_TRACE(c.nom);
      TContenuXvfbEssai contenu;
      TNVSelec* fiche = TNVSelec::CreateSurRect(u"Villes", c.controle);
      essai_selection::JoueurSelec joueur([fiche] { return fiche; });
      forms::TRect attendu{}, bornes{};
      QRect fenetre;
      joueur.Puis([&](TNVSelec* f) {
        attendu = CalculerPlacementSelec(c.controle, f->ZoneDeTravailSelec(), f->Width(), f->Height());
        // Let the server map and place the window.
        for (int i = 0; i < 50; ++i) {
          essai_forms::Pomper();
          QWindow* w = forms::qt::WindowOf(f);
          if (w && w->isExposed() && w->framePosition() == QPoint(attendu.Left, attendu.Top)) break;
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        bornes = f->BoundsRect();
        if (QWindow* w = forms::qt::WindowOf(f)) fenetre = w->frameGeometry();
        essai_selection::CliquerAuMilieu(f->BoutonFermer());
      });
      joueur.Demarrer();
      EXPECT_EQ(fiche->Executer(&contenu, {}, {}), kResultatSelecAnnule);
      EXPECT_EQ(bornes, attendu);
      EXPECT_EQ(fenetre.left(), attendu.Left);
      EXPECT_EQ(fenetre.top(), attendu.Top);
      // QRect::right() is left + width - 1, while TRect.Right lies one past the last pixel. A
      // window at 1030 that is 250 wide has right() 1279, and the added 1 gives the 1280 to
      // compare.
      EXPECT_LE(fenetre.right() + 1, ecran.Right);
      EXPECT_LE(fenetre.bottom() + 1, ecran.Bottom);
      delete fiche;
    }
  }
  FinaliserGrid();
}

// Xvfb on a display it picks and tells through a pipe; stopped when the case ends.
class ServeurXvfb {
 public:
  ServeurXvfb() {
    int tube[2];
    if (pipe(tube) != 0) return;
    // The pipe's write end is inherited under the same number, which is why it can be passed as
    // text.
    const std::string fd = std::to_string(tube[1]);
    std::vector<std::string> args{"/usr/bin/Xvfb", "-displayfd", fd, "-screen", "0", "1280x800x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, tube[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must go before the read: while it stays open, a server
    // that dies without writing would never produce an end of file, and the loop would block.
    close(tube[1]);
    if (rc != 0) {
      pid_ = -1;
      close(tube[0]);
      return;
    }
    std::string lu;
    char c;
    while (read(tube[0], &c, 1) == 1 && c != '\n') lu += c;
    close(tube[0]);
    if (!lu.empty()) display_ = ":" + lu;
  }
  ~ServeurXvfb() {
    // The guard matters because kill(-1) signals every process the user may signal. waitpid then
    // reaps the server.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int statut = 0;
      waitpid(pid_, &statut, 0);
    }
  }
  ServeurXvfb(const ServeurXvfb&) = delete;
  ServeurXvfb& operator=(const ServeurXvfb&) = delete;
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

TEST(NVSelecXvfb, PlacementParLeServeurX) {
  ASSERT_EQ(access("/usr/bin/Xvfb", X_OK), 0) << "Xvfb manque (paquet xvfb)";
  ServeurXvfb serveur;
  ASSERT_FALSE(serveur.Display().empty()) << "Xvfb n'a pas démarré";
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    // rfind at position 0 tests a prefix, so "DISPLAY=" does not match "WAYLAND_DISPLAY=", which
    // needs its own test. Dropping the old values first keeps the two added below from being
    // duplicates.
    if (v.rfind("QT_QPA_PLATFORM=", 0) == 0 || v.rfind("DISPLAY=", 0) == 0 || v.rfind("WAYLAND_DISPLAY=", 0) == 0)
      continue;
    env.push_back(v);
  }
  env.push_back("QT_QPA_PLATFORM=xcb");
  env.push_back("DISPLAY=" + serveur.Display());
  std::vector<char*> envp;
  // Pointers are taken only after the last push_back, since growing the vector moves the strings.
  for (auto& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::string programme = "/proc/self/exe";
  // The filter names the child case as text, so renaming that case means changing this string too.
  std::string filtre = "--gtest_filter=NVSelecXvfb.DISABLED_PlacementSousX";
  std::string desactives = "--gtest_also_run_disabled_tests";
  char* argv[] = {programme.data(), filtre.data(), desactives.data(), nullptr};
  pid_t enfant = -1;
  ASSERT_EQ(posix_spawn(&enfant, "/proc/self/exe", nullptr, nullptr, argv, envp.data()), 0);
  int statut = 0;
  ASSERT_EQ(waitpid(enfant, &statut, 0), enfant);
  ASSERT_TRUE(WIFEXITED(statut)) << "l'enfant sous X s'est arrêté sur un signal";
  EXPECT_EQ(WEXITSTATUS(statut), 0);
}

}  // namespace
