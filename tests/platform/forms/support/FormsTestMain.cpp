// The main of the form library's test programs: the offscreen platform with
// the program's screen file, high-DPI scaling off, a fresh settings root and home (one
// for the process, one for each test: a suite's tests share a process), one
// QApplication and one application object for the whole program, and the
// queue's manual clock (tests move time; they never sleep).
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QLibraryInfo>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/forms/Forms.h"
#include "platform/forms/qt/QtAccess.h"
#include "platform/loop/MessageQueue.h"
#include "tests/support/RacineParEssai.h"

int main(int argc, char** argv) {
  // The program's screen file also when the offscreen platform is asked for
  // by name alone (a program run by hand): pictures compare only on it.
  const std::string platform = std::string("offscreen:configfile=") + NV_SCREEN_FILE;
  const char* demande = std::getenv("QT_QPA_PLATFORM");
  setenv("QT_QPA_PLATFORM", platform.c_str(), !demande || std::string(demande) == "offscreen");
  setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
  // As the test entries set them: dates and times are drawn in Paris time.
  setenv("QT_NO_GLIB", "1", 1);
  setenv("TZ", "Europe/Paris", 1);
  testing::InitGoogleTest(&argc, argv);
  // Before Qt starts: it takes its configuration folder once.
  const std::string root = nvtest::NouvelleRacine();
  if (root.empty()) return 2;
  nvtest::FixerRacine(root);
  nvtest::RacineParEssai(root);
  int rc = 0;
  {
    QApplication qapp(argc, argv);
    // Images made on another set-up would not compare: say so loudly.
    if (QLibraryInfo::version().majorVersion() != 6 || QLibraryInfo::version().minorVersion() != 4) {
      std::fprintf(stderr, "Qt 6.4 attendu, trouvé %s\n", qVersion());
      return 3;
    }
    forms::TApplication application;
    forms::TFont arial;
    arial.SetName(u"Arial");
    if (QFontInfo(forms::qt::MapFont(arial)).family() != QStringLiteral("Liberation Sans")) {
      std::fprintf(stderr, "« Arial » ne donne pas Liberation Sans : installer fonts-liberation2\n");
      return 3;
    }
    MainThreadMessageQueue().UseManualClock();
    rc = RUN_ALL_TESTS();
  }
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  return rc;
}
