/*
 * Runs folder and file operations on real trees built under fresh folders, then inspects the disk
 * through std::filesystem rather than through the code under test. Small helpers write files,
 * convert native paths to the text form the operations take, and count entries to reveal
 * leftovers. Some tests alter state that outlives a call, such as the time zone, folder
 * permissions or an append-only attribute, and put it back before they end. Failures are expected
 * as false, zero or a last error code.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "foundation/system/NVDirectory.h"
#include "foundation/system/NVFile.h"
#include "foundation/system/NVPath.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Parent folders are created first, so one call can build a nested tree. The temporary stream
// closes before the function returns, which puts the content on disk for the next step, and an
// existing file is replaced.
void EcrireFichier(const fs::path& p, const std::string& contenu) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << contenu;
}

String Texte(const fs::path& p) { return CheminDepuisNatif(p.string()); }

// Counts direct children only: a subfolder counts as one whatever it holds. The iterator throws if
// the folder is missing.
size_t NombreEntrees(const fs::path& p) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(p)) ++n;
  return n;
}

}  // namespace

TEST(NVDirectory, CreateAndExists) {
  fs::path base = nvtest::FreshFolder("creer");
  String profond = Texte(base) + u"\\a\\b\\c";  // either separator
  EXPECT_TRUE(TDirectory::CreateDirectory(profond));
  EXPECT_TRUE(fs::is_directory(base / "a" / "b" / "c"));
  EXPECT_TRUE(TDirectory::CreateDirectory(profond));  // already there
  EXPECT_TRUE(TDirectory::Exists(profond));
  EcrireFichier(base / "fichier", "x");
  EXPECT_FALSE(TDirectory::Exists(Texte(base / "fichier")));
  // A path component that is a regular file cannot hold a folder, so creation has to fail.
  EXPECT_FALSE(TDirectory::CreateDirectory(Texte(base / "fichier" / "sous")));
  EXPECT_FALSE(TDirectory::CreateDirectory(u""));
  EXPECT_FALSE(TDirectory::CreateDirectory(u"Z:\\dossier"));
  EXPECT_FALSE(TDirectory::Exists(u"C:\\"));
}

TEST(NVDirectory, DeleteContentByFilter) {
  fs::path d = nvtest::FreshFolder("contenu");
  EcrireFichier(d / "un.log", "1");
  EcrireFichier(d / "DEUX.LOG", "2");
  EcrireFichier(d / "garder.txt", "3");
  EcrireFichier(d / "archive.log" / "dedans.txt", "4");  // a folder matching the filter
  EcrireFichier(d / "archive.log" / "sous" / "profond.txt", "5");
  // Without write permission on this folder, an ordinary user cannot remove what it contains, so
  // deleting the tree must cope with the permission itself.
  fs::permissions(d / "archive.log" / "sous", fs::perms::owner_read | fs::perms::owner_exec);  // read-only
  // The filter ignores case, which takes DEUX.LOG, and applies to the direct children: archive.log
  // goes with its whole content although dedans.txt does not match. Only garder.txt remains.
  EXPECT_TRUE(TDirectory::DeleteContent(Texte(d), u"*.log"));
  EXPECT_EQ(NombreEntrees(d), 1u);
  EXPECT_TRUE(fs::exists(d / "garder.txt"));

  EXPECT_TRUE(TDirectory::DeleteContent(Texte(d), u"*.absent"));  // nothing matches
  // A missing folder has nothing to delete and counts as success, but an empty name is refused.
  EXPECT_TRUE(TDirectory::DeleteContent(Texte(d / "absent"), u"*.*"));
  EXPECT_FALSE(TDirectory::DeleteContent(u"", u"*.*"));  // not the current folder
  EcrireFichier(d / "a1.txt", "");
  EcrireFichier(d / "a22.txt", "");
  // The question mark stands for exactly one character, so a1.txt matches and a22.txt does not.
  EXPECT_TRUE(TDirectory::DeleteContent(Texte(d), u"a?.txt"));
  EXPECT_FALSE(fs::exists(d / "a1.txt"));
  EXPECT_TRUE(fs::exists(d / "a22.txt"));
}

TEST(NVDirectory, DeleteFoldersAndNeverFollowLinks) {
  fs::path d = nvtest::FreshFolder("supprimer");
  EcrireFichier(d / "plein" / "f.txt", "x");
  // Without the recursive flag a folder that holds something is refused and its content left
  // intact.
  EXPECT_FALSE(TDirectory::Delete(Texte(d / "plein"), false));
  EXPECT_TRUE(fs::exists(d / "plein" / "f.txt"));
  fs::create_directory(d / "vide");
  EXPECT_TRUE(TDirectory::Delete(Texte(d / "vide"), false));
  EXPECT_FALSE(fs::exists(d / "vide"));

  // Links to a folder outside: the links go, the folder they name stays whole.
  EcrireFichier(d / "dehors" / "precieux.txt", "x");
  fs::create_directory_symlink(d / "dehors", d / "plein" / "lien");
  fs::create_directory_symlink(d / "dehors", d / "lienDirect");
  EXPECT_TRUE(TDirectory::Delete(Texte(d / "plein"), true));
  EXPECT_FALSE(fs::exists(d / "plein"));
  EXPECT_TRUE(TDirectory::Delete(Texte(d / "lienDirect"), true));
  // is_symlink looks at the link itself, whereas exists would follow it to its target.
  EXPECT_FALSE(fs::is_symlink(d / "lienDirect"));
  EXPECT_TRUE(fs::exists(d / "dehors" / "precieux.txt"));

  // Deleting a missing folder is a failure, unlike emptying one with DeleteContent.
  EXPECT_FALSE(TDirectory::Delete(Texte(d / "absent"), true));
  EXPECT_FALSE(TDirectory::Delete(u"", true));
}

TEST(NVFile, SizeAndLastWriteTimeOfTheFirstMatch) {
  fs::path d = nvtest::FreshFolder("fichiers");
  // b.dat is created before a.dat and has another size, so a result of 10 for *.dat proves that
  // the match is chosen by name and not by creation order.
  EcrireFichier(d / "b.dat", std::string(20, 'x'));
  EcrireFichier(d / "a.dat", std::string(10, 'x'));
  EcrireFichier(d / "c.txt", std::string(5, 'x'));
  EXPECT_EQ(TFile::GetSize(Texte(d / "c.txt")), 5);
  EXPECT_EQ(TFile::GetSize(Texte(d) + u"\\*.dat"), 10);  // the first match by name
  EXPECT_EQ(TFile::GetSize(Texte(d) + u"/?.txt"), 5);
  // A missing file, a pattern without a match and a drive letter path give zero, not an exception.
  EXPECT_EQ(TFile::GetSize(Texte(d / "absent.txt")), 0);
  EXPECT_EQ(TFile::GetSize(Texte(d) + u"/*.zip"), 0);
  EXPECT_EQ(TFile::GetSize(u"C:\\pagefile.sys"), 0);

  // 2024-03-05 14:07:09.120 UTC, read in the UTC zone.
  const char* oldTz = getenv("TZ");
  // The text is copied because setenv may invalidate the pointer; afterwards oldTz serves only to
  // tell whether the variable existed.
  std::string savedTz = oldTz ? oldTz : "";
  setenv("TZ", "UTC", 1);
  // The C library must reread TZ here, and again after it is restored, or it could go on using the
  // previous zone.
  tzset();
  timespec times[2] = {{1709647629, 120000000}, {1709647629, 120000000}};
  ASSERT_EQ(utimensat(AT_FDCWD, (d / "a.dat").c_str(), times, 0), 0);
  // Dates are days since 30 December 1899 with the time as a fraction: 2024-03-05 is day 45356,
  // and 14:07:09.12 is 50829.12 seconds, about 0.58831 of a day. The tolerance of 1e-8 day is
  // under one millisecond, so the 120 ms must survive the conversion.
  const double attendu = 45356.0 + (14 * 3600 + 7 * 60 + 9.12) / 86400.0;
  EXPECT_NEAR(TFile::LastWriteTime(Texte(d / "a.dat")), attendu, 1e-8);
  EXPECT_NEAR(TFile::LastWriteTime(Texte(d) + u"/*.dat"), attendu, 1e-8);
  EXPECT_EQ(TFile::LastWriteTime(Texte(d / "absent.dat")), 0.0);
  if (oldTz) setenv("TZ", savedTz.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

TEST(NVFile, ExpandName) {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(TFile::ExpandName(u"f.txt"), FromUtf8(cwd) + u"/f.txt");
  // A name that already has a folder part is returned untouched: neither the current folder is
  // added nor the ".." resolved.
  EXPECT_EQ(TFile::ExpandName(u"a\\..\\f.txt"), u"a\\..\\f.txt");
  EXPECT_EQ(TFile::ExpandName(u"/x/f.txt"), u"/x/f.txt");
  EXPECT_EQ(TFile::ExpandName(u"C:\\f.txt"), u"C:\\f.txt");
}

TEST(NVFile, RealRightToWriteLeavesNoProbe) {
  fs::path d = nvtest::FreshFolder("droit");
  EXPECT_TRUE(TFile::DroitReelDEcrireDansRepertoire(Texte(d)));
  // The right is tested by really creating a file, so the folder must be empty again afterwards.
  EXPECT_EQ(NombreEntrees(d), 0u);
  EXPECT_FALSE(TFile::DroitReelDEcrireDansRepertoire(Texte(d / "absent")));
  EcrireFichier(d / "fichier", "x");
  EXPECT_FALSE(TFile::DroitReelDEcrireDansRepertoire(Texte(d / "fichier")));
  EXPECT_FALSE(TFile::DroitReelDEcrireDansRepertoire(u"C:\\Windows"));
  // A read-only folder, for a user whom permissions bind (even when the tests
  // run as root).
  const size_t entrees = NombreEntrees(d);
  fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec);
  nvtest::DonnerAUtilisateurSansPrivileges(d);
  // The outcome comes back as text, empty for success, because a test failure recorded in another
  // process would not reach this one.
  EXPECT_EQ(nvtest::DansProcessusSansPrivileges([&]() -> std::string {
              if (TFile::DroitReelDEcrireDansRepertoire(Texte(d))) return "droit d'écrire dans un dossier en lecture seule";
              if (NombreEntrees(d) != entrees) return "sonde laissée";
              return "";
            }),
            "");
  fs::permissions(d, fs::perms::owner_all);
  EXPECT_TRUE(TFile::DroitReelDEcrireDansRepertoire(Texte(d)));
}

TEST(NVFile, RealRightToWriteIsFalseWhenTheProbeCannotBeDeleted) {
  // An append-only folder lets files be created but not removed.
  fs::path d = nvtest::FreshFolder("ajout-seul");
  int fd = open(d.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  int flags = 0;
  if (ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
    close(fd);
    GTEST_SKIP() << "file attributes not supported here";
  }
  // The new attribute is added to those already set, so that the later restore changes nothing
  // else.
  int appendOnly = flags | FS_APPEND_FL;
  if (ioctl(fd, FS_IOC_SETFLAGS, &appendOnly) != 0) {
    close(fd);
    GTEST_SKIP() << "cannot mark a folder append-only (needs CAP_LINUX_IMMUTABLE)";
  }
  bool droit = TFile::DroitReelDEcrireDansRepertoire(Texte(d));
  // The attributes are restored before the result is checked: as long as the folder is
  // append-only, nothing in it can be removed, including a leftover probe.
  ioctl(fd, FS_IOC_SETFLAGS, &flags);
  close(fd);
  EXPECT_FALSE(droit);
}

TEST(NVFile, DoCopyCopiesRefusesOrOverwritesAndNeverLeavesAHalfFile) {
  namespace fs = std::filesystem;
  fs::path dossier = nvtest::FreshFolder("copie");
  {
    std::ofstream(dossier / "a.txt") << "contenu A";
    std::ofstream(dossier / "b.txt") << "contenu B";
  }
  auto nom = [&](const char* f) { return CheminDepuisNatif((dossier / f).string()); };
  auto lire = [&](const char* f) {
    std::ifstream in(dossier / f);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  EXPECT_TRUE(TFile::DoCopy(nom("a.txt"), nom("c.txt"), false));
  EXPECT_EQ(lire("c.txt"), "contenu A");
  // The copy carries over the modification time of its source.
  EXPECT_EQ(fs::last_write_time(dossier / "c.txt"), fs::last_write_time(dossier / "a.txt"));
  // With overwriting refused, an existing target keeps its content and the cause is left in the
  // last error.
  EXPECT_FALSE(TFile::DoCopy(nom("a.txt"), nom("b.txt"), false));
  EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
  EXPECT_EQ(lire("b.txt"), "contenu B");
  EXPECT_TRUE(TFile::DoCopy(nom("a.txt"), nom("b.txt"), true));
  EXPECT_EQ(lire("b.txt"), "contenu A");
  EXPECT_FALSE(TFile::DoCopy(nom("absent.txt"), nom("d.txt"), true));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // Covers the four copies above, two of which fail: neither outcome may leave a temporary file
  // behind.
  for (auto& e : fs::directory_iterator(dossier)) EXPECT_NE(e.path().extension(), ".tmp");
}
