/*
 * Checks on real files how DonnerControleTotalUtilisateurs opens a folder tree to the group named
 * by the NORVANE_GROUP variable. Each test sets the variable, calls the function and compares its
 * result code; the first also compares the group and mode bits found on disk. The variable belongs
 * to the whole process, so each test removes it at the end.
 */
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "foundation/system/DroitsUtilisateurs.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Uses lstat so that a link is described itself, not its target. If the call fails the structure
// stays zeroed.
struct stat Etat(const fs::path& p) {
  struct stat st {};
  lstat(p.c_str(), &st);
  return st;
}

// A group the process may give its files: its own, or for root another one, so
// that the change of group shows.
bool ChoisirGroupe(std::string& nom, gid_t& gid) {
  // Root may give a file to any group, so the first one other than group 0 is taken. Any other
  // user falls back on the effective group of the process.
  if (geteuid() == 0) {
    setgrent();
    while (group* g = getgrent()) {
      if (g->gr_gid != 0) {
        // Copied at once, because the record belongs to the C library and the next group call may
        // overwrite it.
        nom = g->gr_name;
        gid = g->gr_gid;
        endgrent();
        return true;
      }
    }
    endgrent();
  }
  group* g = getgrgid(getegid());
  if (!g) return false;
  nom = g->gr_name;
  gid = g->gr_gid;
  return true;
}

}  // namespace

TEST(DroitsUtilisateurs, GivesTheProductGroupFullControlOnceUnlessForced) {
  std::string nom;
  gid_t gid;
  ASSERT_TRUE(ChoisirGroupe(nom, gid));
  setenv("NORVANE_GROUP", nom.c_str(), 1);
  EXPECT_EQ(GroupeProduit(), FromUtf8(nom));

  fs::path d = nvtest::FreshFolder("config");
  // Lies outside the tree and is reachable only through the link created below.
  fs::path dehors = nvtest::FreshFolder("dehors") / "secret.txt";
  std::ofstream(d / "Config.xcfg") << "<ROOT/>";
  fs::create_directory(d / "Journaux");
  std::ofstream(d / "Journaux" / "j.traces") << "x";
  std::ofstream(dehors) << "x";
  fs::create_symlink(dehors, d / "lien");
  // Starting modes are set explicitly so that they do not depend on the umask.
  chmod(d.c_str(), 0700);
  chmod((d / "Config.xcfg").c_str(), 0600);
  chmod((d / "Journaux").c_str(), 0700);
  chmod((d / "Journaux" / "j.traces").c_str(), 0644);
  chmod(dehors.c_str(), 0600);
  const gid_t gidDehors = Etat(dehors).st_gid;

  ASSERT_EQ(DonnerControleTotalUtilisateurs(FromUtf8(d.string()), false), ERROR_SUCCESS);
  for (const fs::path& dossier : {d, d / "Journaux"}) {
    EXPECT_EQ(Etat(dossier).st_gid, gid);
    // Folders go from 0700 to 02770: the group gets full access, and the setgid bit makes new
    // entries inherit the group.
    EXPECT_EQ(Etat(dossier).st_mode & 07777, 02770u) << dossier;
  }
  EXPECT_EQ(Etat(d / "Config.xcfg").st_gid, gid);
  EXPECT_EQ(Etat(d / "Config.xcfg").st_mode & 07777, 0660u);
  // From 0644 to 0664: the group gains writing, and others keep the reading they already had.
  EXPECT_EQ(Etat(d / "Journaux" / "j.traces").st_mode & 07777, 0664u);
  // Only the product's group: others gain nothing, and a link is not followed.
  EXPECT_EQ(Etat(d / "Config.xcfg").st_mode & 07, 0u);
  EXPECT_EQ(Etat(dehors).st_mode & 07777, 0600u);
  EXPECT_EQ(Etat(dehors).st_gid, gidDehors);

  // Already given: nothing changes without the force flag, everything with it.
  chmod((d / "Config.xcfg").c_str(), 0600);
  EXPECT_EQ(DonnerControleTotalUtilisateurs(FromUtf8(d.string()), false), ERROR_SUCCESS);
  EXPECT_EQ(Etat(d / "Config.xcfg").st_mode & 07777, 0600u);
  // The trailing backslash must not prevent the folder from being found.
  EXPECT_EQ(DonnerControleTotalUtilisateurs(FromUtf8(d.string()) + u"\\", true), ERROR_SUCCESS);
  EXPECT_EQ(Etat(d / "Config.xcfg").st_mode & 07777, 0660u);
  unsetenv("NORVANE_GROUP");
}

TEST(DroitsUtilisateurs, Failures) {
  fs::path d = nvtest::FreshFolder("echecs");
  setenv("NORVANE_GROUP", "groupe-absent-de-ce-systeme", 1);
  // The folder exists, so the unknown group alone causes this failure.
  EXPECT_EQ(DonnerControleTotalUtilisateurs(FromUtf8(d.string()), false), 1332u);
  std::string nom;
  gid_t gid;
  ASSERT_TRUE(ChoisirGroupe(nom, gid));
  setenv("NORVANE_GROUP", nom.c_str(), 1);
  // A missing folder under an existing parent gives a different code from a Windows path or an
  // empty one, below.
  EXPECT_EQ(DonnerControleTotalUtilisateurs(FromUtf8((d / "absent").string()), false), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(DonnerControleTotalUtilisateurs(u"C:\\ProgramData\\Norvane", false), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(DonnerControleTotalUtilisateurs(u"", true), ERROR_PATH_NOT_FOUND);
  unsetenv("NORVANE_GROUP");
}
