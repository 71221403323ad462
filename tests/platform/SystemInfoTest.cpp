/*
 * Compares the platform layer's answers with what the system itself reports through getpwuid,
 * uname, stat and realpath, and with paths fixed by environment variables. Tests that change the
 * environment do so through a local EnvScope, so the old values come back even when an ASSERT
 * leaves the test early. The environment is shared by the whole process, so a change lasts for
 * everything called until that scope ends. Calls that return an error code fill an out parameter,
 * which is read after the code is checked.
 */
#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/SettingsRoot.h"
#include "platform/system/SystemInfo.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Sets environment variables for one scope and puts the old values back.
class EnvScope {
 public:
  // Undone in reverse: when one name was set twice, the value saved first, the one from before the
  // scope, is written last and wins.
  ~EnvScope() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
      else unsetenv(it->first.c_str());
    }
  }
  // A null value removes the variable. The old value is copied before the change, because setenv
  // may invalidate the pointer getenv returned.
  void Set(const std::string& name, const char* value) {
    const char* old = getenv(name.c_str());
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value) setenv(name.c_str(), value, 1);
    else unsetenv(name.c_str());
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace

TEST(SettingsRoot, FollowsNorvaneRootThenTheXdgFolders) {
  struct Case {
    const char* root;
    const char* xdgData;
    const char* xdgRuntime;
    const char* home;
    const char* expectedRoot;
    const char* expectedPipes;
  };
  // Row 1: the root variable wins over both XDG folders. Row 2: without it, data and pipes go to
  // separate XDG folders. Row 3: an empty root and a relative data folder are both passed over for
  // HOME, and with no runtime folder the pipes fall back under the root.
  const Case cases[] = {
      {"/srv/nv", "/x/data", "/run/user/7", "/home/u", "/srv/nv", "/srv/nv/pipes"},
      {nullptr, "/x/data", "/run/user/7", "/home/u", "/x/data/norvane", "/run/user/7/norvane"},
      {"", "relative/data", nullptr, "/home/u", "/home/u/.local/share/norvane", "/home/u/.local/share/norvane/pipes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expectedRoot);
    EnvScope env;
    env.Set("NORVANE_ROOT", c.root);
    env.Set("XDG_DATA_HOME", c.xdgData);
    env.Set("XDG_RUNTIME_DIR", c.xdgRuntime);
    env.Set("HOME", c.home);
    EXPECT_EQ(SettingsRoot(), fs::path(c.expectedRoot));
    EXPECT_EQ(PipesFolder(), fs::path(c.expectedPipes));
    EXPECT_EQ(SettingsAreaFolder(SettingsArea::Registry), fs::path(c.expectedRoot) / "registry");
    EXPECT_EQ(SpecialFolder("CommonAppData"), fs::path(c.expectedRoot) / "folders" / "CommonAppData");
  }
}

TEST(SettingsRoot, CreatesPrivateFoldersOnlyUnderTheRoot) {
  fs::path root = nvtest::SettingsRoot();
  fs::path made = EnsureSettingsAreaFolder(SettingsArea::EventLog);
  ASSERT_FALSE(made.empty());
  EXPECT_EQ(made, root / "eventlog");
  struct stat st {};
  ASSERT_EQ(stat(made.c_str(), &st), 0);
  // The mask keeps the permission bits and drops the file type that st_mode also carries.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(EnsureFolder(root / "a" / "b" / "c"), ERROR_SUCCESS);
  EXPECT_TRUE(fs::is_directory(root / "a" / "b" / "c"));
  // The temporary stream is destroyed at the end of the statement, so the file is written and
  // closed before EnsureFolder meets it.
  std::ofstream(root / "fichier") << "x";
  EXPECT_EQ(EnsureFolder(root / "fichier"), ERROR_DIRECTORY);
  EXPECT_NE(EnsureFolder(root / "fichier" / "sous"), ERROR_SUCCESS);
}

TEST(SystemInfo, UserComputerAndSystem) {
  passwd* pw = getpwuid(geteuid());
  ASSERT_NE(pw, nullptr);
  EXPECT_EQ(CurrentUserName(), FromUtf8(pw->pw_name));
  String computer = ComputerName();
  EXPECT_FALSE(computer.empty());
  EXPECT_EQ(computer.find(u'.'), String::npos);

  OsVersion v;
  ASSERT_EQ(QueryOsVersion(v), ERROR_SUCCESS);
  utsname u{};
  uname(&u);
  EXPECT_EQ(v.Release, u.release);
  // The closing dot keeps a shorter number from matching: 6 and 1 give "6.1.", which does not
  // begin "6.10.2". rfind from position 0 tests the beginning only.
  std::string majorMinor = std::to_string(v.Major) + "." + std::to_string(v.Minor) + ".";
  EXPECT_EQ(std::string(u.release).rfind(majorMinor, 0), 0u);
  EXPECT_GT(v.Major, 0u);
  EXPECT_EQ(OsVersionText(), FromUtf8(std::string(u.sysname) + " " + u.release + " " + u.machine));

  DWORD session = 12345;
  EXPECT_EQ(CurrentSessionId(session), ERROR_SUCCESS);
  EXPECT_NE(session, 0xFFFFFFFFu);
}

TEST(SystemInfo, AdministratorsAndGroups) {
  bool member = false;
  EXPECT_EQ(ProcessHasGroup(getegid(), member), ERROR_SUCCESS);
  EXPECT_TRUE(member);
  // A group number nobody carries.
  EXPECT_EQ(ProcessHasGroup(0x7FFFFFF0u, member), ERROR_SUCCESS);
  // member was still true from the first call, so the second must have written false itself.
  EXPECT_FALSE(member);

  EnvScope env;
  group* own = getgrgid(getegid());
  ASSERT_NE(own, nullptr);
  // Copied because getgrgid returns static storage that a later group lookup may overwrite.
  std::string ownName = own->gr_name;
  env.Set("NORVANE_ADMIN_GROUP", ownName.c_str());
  EXPECT_EQ(AdministratorGroupName(), ownName);
  bool admin = false;
  ASSERT_EQ(IsAdministrator(admin), ERROR_SUCCESS);
  EXPECT_TRUE(admin);  // root, or carrying the configured group

  env.Set("NORVANE_ADMIN_GROUP", "groupe-qui-n-existe-pas");
  EXPECT_EQ(AdministratorGroupName(), "");
  ASSERT_EQ(IsAdministrator(admin), ERROR_SUCCESS);
  // With no such group, only root counts as administrator. admin held true before the call, so any
  // other user needs it cleared.
  EXPECT_EQ(admin, geteuid() == 0);
}

TEST(SystemInfo, DrivesOfPaths) {
  std::string here = nvtest::FreshFolder("drives").string();
  DriveSpace space;
  ASSERT_EQ(QueryDriveSpace(here, space), ERROR_SUCCESS);
  EXPECT_GT(space.TotalBytes, 0u);
  EXPECT_LE(space.AvailableBytes, space.FreeBytes);
  EXPECT_LE(space.FreeBytes, space.TotalBytes);
  EXPECT_EQ(QueryDriveSpace(here + "/absent", space), ERROR_FILE_NOT_FOUND);

  EXPECT_EQ(QueryDriveKind(here + "/absent/x"), DriveKind::NoRootDir);
  EXPECT_NE(QueryDriveKind(here), DriveKind::Remote);

  std::string mount;
  ASSERT_EQ(MountPointOf(here, mount), ERROR_SUCCESS);
  char resolved[4096];
  // Links are resolved first, since the mount point is compared as a prefix of the real path.
  // realpath may write up to PATH_MAX bytes, 4096 on Linux.
  ASSERT_NE(realpath(here.c_str(), resolved), nullptr);
  EXPECT_EQ(std::string(resolved).rfind(mount, 0), 0u) << mount;
  std::string mountOfMissing;
  ASSERT_EQ(MountPointOf(here + "/absent/x", mountOfMissing), ERROR_SUCCESS);
  // Unlike QueryDriveSpace, MountPointOf accepts a missing path and answers as for the existing
  // folder above it.
  EXPECT_EQ(mountOfMissing, mount);
  ASSERT_EQ(MountPointOf("/", mount), ERROR_SUCCESS);
  EXPECT_EQ(mount, "/");
}

TEST(SystemInfo, MemoryOfMachineAndProcess) {
  MemoryFacts m;
  ASSERT_EQ(QueryMemory(m), ERROR_SUCCESS);
  EXPECT_GT(m.TotalBytes, 0u);
  EXPECT_LE(m.AvailableBytes, m.TotalBytes);

  uint64_t before = 0, after = 0;
  ASSERT_EQ(ProcessPrivateBytes(before), ERROR_SUCCESS);
  std::vector<char> block(64 << 20, 1);  // touched: resident and private
  ASSERT_EQ(ProcessPrivateBytes(after), ERROR_SUCCESS);
  // The block is 64 MiB; asking for a growth of 32 MiB leaves room for other memory given back
  // between the two measurements.
  EXPECT_GE(after, before + (32u << 20));
  EXPECT_EQ(block[block.size() - 1], 1);
}
