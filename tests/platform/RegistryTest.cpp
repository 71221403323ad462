/*
 * Checks a registry kept in files at two levels: the Reg* calls on the two roots, and
 * `RegistryStore` objects opened directly on a path. Values are written, then read back by the
 * same process, by a new store on the same file and across forked processes, so that the file's
 * content is tested and not just memory. The file-level tests interrupt, block or damage a save
 * and compare the bytes on disk before and after. Children report through their exit status and
 * are reaped before the parent looks at what they changed.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/system/Registry.h"
#include "platform/system/SettingsRoot.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes exact for before-and-after comparisons. A missing file reads as
// empty, just like an empty one.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Overwrites the file in place, with no temporary file or rename. The stream closes on return, so
// the bytes are there for the next store that reads the path.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Each test works under a key of its own, so that tests sharing the process's
// registry files do not see each other.
class Registry : public testing::Test {
 protected:
  // Clears before the test rather than after it, so leftovers of an interrupted run do no harm.
  // The results are ignored because the key is normally absent.
  void SetUp() override {
    base_ = u"Software\\Norvane\\Tests\\" + FromUtf8(testing::UnitTest::GetInstance()->current_test_info()->name());
    RegDeleteTree(HKEY_CURRENT_USER, base_);
    RegDeleteTree(HKEY_LOCAL_MACHINE, base_);
  }
  // Path without a root, so the same key can be used under both HKEY roots.
  String base_;
};

// Holds a zero, a byte that is invalid in UTF-8 (0xFF), a line feed, a tab and a percent sign:
// bytes that a text file format would lose or misread without escaping.
const std::vector<uint8_t> kBinary = {0x00, 0xFF, 0x10, 0x0A, 0x09, 0x25};

// Writes one value of each kind, the names chosen to need escaping in the file.
void WriteSample(HKEY root, const String& key, const String& tag) {
  // `tag` differs from one root to the other, so a value that landed in the wrong root's file is
  // noticed.
  ASSERT_EQ(RegWriteString(root, key, u"Texte", u"Été\tà % \"quoi\"\r\n" + tag), ERROR_SUCCESS);
  ASSERT_EQ(RegWriteString(root, key, u"Chemin", u"%TEMP%\\x", REG_EXPAND_SZ), ERROR_SUCCESS);
  // The top bit is set, so a passage through a signed 32-bit number would show.
  ASSERT_EQ(RegWriteDword(root, key, u"Niveau", 0xDEADBEEF), ERROR_SUCCESS);
  ASSERT_EQ(RegWriteQword(root, key, u"Grand", 0x0123456789ABCDEFull), ERROR_SUCCESS);
  ASSERT_EQ(RegWriteBinary(root, key, u"Octets\t%", kBinary), ERROR_SUCCESS);
  ASSERT_EQ(RegWriteMultiString(root, key, u"Lignes", {u"un", u"deux " + tag, u"trois"}), ERROR_SUCCESS);
  // The empty name is the key's default value, and must be stored like a named one.
  ASSERT_EQ(RegWriteString(root, key, u"", u"défaut"), ERROR_SUCCESS);
  // Bytes that no text form gives back: an odd-sized REG_SZ and a lone surrogate.
  const uint8_t odd[] = {0x41, 0x00, 0x42};
  // `RegWriteString` takes whole 16-bit units, so three bytes, one and a half units, go in through
  // the raw `RegWriteValue`.
  ASSERT_EQ(RegWriteValue(root, key, u"Impair", RegistryValue{REG_SZ, {odd, odd + 3}}), ERROR_SUCCESS);
  ASSERT_EQ(RegWriteValue(root, key, u"Surrogat", RegistryValue{REG_SZ, RegistryStringData(u"a\xD800z")}),
            ERROR_SUCCESS);
}

// Counterpart of `WriteSample`: the two lists change together. Integers, text and binary go
// through their typed readers, while the expandable string and the two malformed ones are read raw
// to see their type or exact bytes.
void CheckSample(HKEY root, const String& key, const String& tag) {
  String s;
  EXPECT_EQ(RegReadString(root, key, u"texte", s), ERROR_SUCCESS);  // names ignore case
  EXPECT_EQ(s, u"Été\tà % \"quoi\"\r\n" + tag);
  RegistryValue v;
  ASSERT_EQ(RegReadValue(root, key, u"Chemin", v), ERROR_SUCCESS);
  EXPECT_EQ(v.Type, REG_EXPAND_SZ);
  EXPECT_EQ(RegistryStringFromData(v.Data), u"%TEMP%\\x");
  DWORD d = 0;
  EXPECT_EQ(RegReadDword(root, key, u"NIVEAU", d), ERROR_SUCCESS);
  EXPECT_EQ(d, 0xDEADBEEFu);
  uint64_t q = 0;
  EXPECT_EQ(RegReadQword(root, key, u"Grand", q), ERROR_SUCCESS);
  EXPECT_EQ(q, 0x0123456789ABCDEFull);
  std::vector<uint8_t> b;
  EXPECT_EQ(RegReadBinary(root, key, u"Octets\t%", b), ERROR_SUCCESS);
  EXPECT_EQ(b, kBinary);
  std::vector<String> lines;
  EXPECT_EQ(RegReadMultiString(root, key, u"Lignes", lines), ERROR_SUCCESS);
  EXPECT_EQ(lines, (std::vector<String>{u"un", u"deux " + tag, u"trois"}));
  EXPECT_EQ(RegReadString(root, key, u"", s), ERROR_SUCCESS);
  EXPECT_EQ(s, u"défaut");
  ASSERT_EQ(RegReadValue(root, key, u"Impair", v), ERROR_SUCCESS);
  // Exactly three bytes come back: no padding to a whole unit and no terminator added.
  EXPECT_EQ(v.Data, (std::vector<uint8_t>{0x41, 0x00, 0x42}));
  ASSERT_EQ(RegReadValue(root, key, u"Surrogat", v), ERROR_SUCCESS);
  // Compared as raw data, because a lone surrogate has no valid UTF-8 form and a conversion on the
  // way to the file could replace it.
  EXPECT_EQ(v.Data, RegistryStringData(u"a\xD800z"));
  // A value read with another type's reader is refused, not reinterpreted.
  EXPECT_EQ(RegReadDword(root, key, u"Texte", d), ERROR_INVALID_DATA);
  EXPECT_EQ(RegReadString(root, key, u"Niveau", s), ERROR_INVALID_DATA);
}

}  // namespace

TEST_F(Registry, KeepsEveryTypeUnderBothRootsAcrossARestart) {
  String key = base_ + u"\\Types";
  WriteSample(HKEY_LOCAL_MACHINE, key, u"machine");
  WriteSample(HKEY_CURRENT_USER, key, u"user");
  // Both roots are written before either is read: if they shared one file, the second write would
  // have replaced "machine" with "user" by now.
  CheckSample(HKEY_LOCAL_MACHINE, key, u"machine");
  CheckSample(HKEY_CURRENT_USER, key, u"user");

  // The files live under the settings root, one per root.
  std::string machineFile = RegistryFile(HKEY_LOCAL_MACHINE), userFile = RegistryFile(HKEY_CURRENT_USER);
  EXPECT_EQ(fs::path(machineFile).parent_path(), nvtest::SettingsRoot() / "registry");
  EXPECT_NE(machineFile, userFile);

  // A new store object on each file reads the same values back.
  for (auto [file, tag] : {std::pair{machineFile, u"machine"}, std::pair{userFile, u"user"}}) {
    // Plays the restart: this object took no part in the writes, so its answers come from the
    // file. The key is given without a root, since each file holds one root.
    RegistryStore fresh(file);
    RegistryValue v;
    ASSERT_EQ(fresh.QueryValue(key, u"Lignes", v), ERROR_SUCCESS);
    EXPECT_EQ(v.Type, REG_MULTI_SZ);
    EXPECT_EQ(RegistryMultiStringFromData(v.Data), (std::vector<String>{u"un", u"deux " + String(tag), u"trois"}));
    ASSERT_EQ(fresh.QueryValue(key, u"Octets\t%", v), ERROR_SUCCESS);
    EXPECT_EQ(v.Type, REG_BINARY);
    EXPECT_EQ(v.Data, kBinary);
    ASSERT_EQ(fresh.QueryValue(key, u"Surrogat", v), ERROR_SUCCESS);
    EXPECT_EQ(v.Data, RegistryStringData(u"a\xD800z"));
  }
}

TEST_F(Registry, AnotherProcessReadsAndChangesTheSameFiles) {
  String key = base_ + u"\\Partage";
  ASSERT_EQ(RegWriteDword(HKEY_CURRENT_USER, key, u"Parent", 1), ERROR_SUCCESS);
  // A second view of the same file inside this process, beside the one the Reg* calls use. Both
  // must notice what another process writes.
  RegistryStore mine(RegistryFile(HKEY_CURRENT_USER));
  RegistryValue v;
  ASSERT_EQ(mine.QueryValue(key, u"Parent", v), ERROR_SUCCESS);  // loaded before the child writes

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    DWORD d = 0;
    // The steps run in order and stop at the first failure: read the parent's value, add one,
    // delete the parent's. The result leaves as an exit code because a test failure recorded in
    // the child would not reach the parent.
    bool ok = RegReadDword(HKEY_CURRENT_USER, key, u"Parent", d) == ERROR_SUCCESS && d == 1 &&
              RegWriteString(HKEY_CURRENT_USER, key, u"Enfant", u"écrit") == ERROR_SUCCESS &&
              RegDeleteKeyValue(HKEY_CURRENT_USER, key, u"Parent") == ERROR_SUCCESS;
    // `_exit` keeps the child from running on into the remaining tests and from flushing output
    // buffers copied from the parent.
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  // Both the object loaded before and the process's own handles see the change.
  ASSERT_EQ(mine.QueryValue(key, u"Enfant", v), ERROR_SUCCESS);
  EXPECT_EQ(RegistryStringFromData(v.Data), u"écrit");
  // The deletion must be seen as well as the addition: merging the file into what was already
  // loaded would keep "Parent" alive.
  EXPECT_EQ(mine.QueryValue(key, u"Parent", v), ERROR_FILE_NOT_FOUND);
  String s;
  EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, key, u"Enfant", s), ERROR_SUCCESS);
}

TEST_F(Registry, ConcurrentWritersInTwoProcessesLoseNothing) {
  String key = base_ + u"\\Concurrence";
  ASSERT_EQ(RegWriteDword(HKEY_LOCAL_MACHINE, key, u"Depart", 0), ERROR_SUCCESS);
  constexpr int kPerWriter = 40;
  pid_t child = fork();
  ASSERT_GE(child, 0);
  // From here both processes run the same loop, and the prefix keeps their value names apart:
  // "enfant0" to "enfant39" and "parent0" to "parent39".
  const char16_t* who = child == 0 ? u"enfant" : u"parent";
  // The child inherits the process's registry objects, opened before the fork:
  // it must not share its parent's lock with them.
  bool ok = true;
  for (int i = 0; i < kPerWriter; ++i)
    ok = ok && RegWriteString(HKEY_LOCAL_MACHINE, key, String(who) + IntToStr(i), IntToStr(i)) == ERROR_SUCCESS;
  // The child leaves here, and the parent waits for it before any assertion on its own result, so
  // that a failure does not leave the child unreaped.
  if (child == 0) _exit(ok ? 0 : 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(ok);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  DWORD values = 0;
  HKEY k = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &k), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryInfoKey(k, nullptr, &values), ERROR_SUCCESS);
  // "Depart" plus 40 values from each writer makes 81. A writer saving from content read before
  // the other's last save would erase that value and lower the count.
  EXPECT_EQ(values, 1u + 2 * kPerWriter);
  RegCloseKey(k);
}

TEST_F(Registry, WindowsStyleCallsAnswerWindowsCodes) {
  HKEY k = nullptr;
  DWORD disposition = 0;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, base_ + u"\\Absente", 0, KEY_READ, &k), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(k, nullptr);
  // One trailing backslash is accepted, unlike the leading or doubled ones refused further down.
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, base_ + u"\\Api\\", 0, KEY_ALL_ACCESS, &k, &disposition), ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);

  // Sub-keys enumerate alphabetically (whatever the case), values in creation order.
  HKEY sub = nullptr;
  // Created out of alphabetical order and in mixed case, so the sorted enumeration below cannot be
  // creation order or plain code order, where "Alpha" would sort first but so would any capital.
  for (const char16_t* n : {u"beta", u"Alpha", u"gamma"}) {
    ASSERT_EQ(RegCreateKeyEx(k, n, 0, KEY_READ, &sub), ERROR_SUCCESS);
    RegCloseKey(sub);
  }
  // Another case opens the existing key. The enumeration that follows still shows "Alpha", the
  // spelling given at creation.
  ASSERT_EQ(RegCreateKeyEx(k, u"ALPHA", 0, KEY_READ, &sub, &disposition), ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  RegCloseKey(sub);
  String name;
  std::vector<String> names;
  for (DWORD i = 0; RegEnumKeyEx(k, i, &name) == ERROR_SUCCESS; ++i) names.push_back(name);
  EXPECT_EQ(names, (std::vector<String>{u"Alpha", u"beta", u"gamma"}));
  // Three sub-keys occupy indices 0 to 2, so index 3 is the first one past the end.
  EXPECT_EQ(RegEnumKeyEx(k, 3, &name), ERROR_NO_MORE_ITEMS);

  DWORD one = 1, two = 2;
  // "Z" goes in before "A", so finding "Z" at index 0 tells creation order from alphabetical
  // order.
  ASSERT_EQ(RegSetValueEx(k, u"Z", REG_DWORD, &one, 4), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(k, u"A", REG_DWORD, &two, 4), ERROR_SUCCESS);
  DWORD type = 0, size = sizeof(DWORD), data = 0;
  ASSERT_EQ(RegEnumValue(k, 0, &name, &type, &data, &size), ERROR_SUCCESS);
  EXPECT_EQ(name, u"Z");
  EXPECT_EQ(data, 1u);
  EXPECT_EQ(RegEnumValue(k, 2, &name, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

  // Sizes: asked without a buffer, and a buffer too small.
  auto text = RegistryStringData(u"bonjour");
  ASSERT_EQ(RegSetValueEx(k, u"T", REG_SZ, text.data(), static_cast<DWORD>(text.size())), ERROR_SUCCESS);
  size = 0;
  EXPECT_EQ(RegQueryValueEx(k, u"T", &type, nullptr, &size), ERROR_SUCCESS);
  // "bonjour" is 7 characters, 8 with the terminator, at 2 bytes each: 16 bytes. Sizes count
  // bytes, not characters.
  EXPECT_EQ(size, 16u);
  EXPECT_EQ(type, REG_SZ);
  char small[4];
  // `size` goes in as the buffer's capacity and comes out as the size needed. With 4 bytes
  // offered, the answer is still 16, so a caller can allocate and ask again.
  size = sizeof small;
  EXPECT_EQ(RegQueryValueEx(k, u"T", &type, small, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 16u);
  EXPECT_EQ(RegQueryValueEx(k, u"Absente", &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteValue(k, u"Absente"), ERROR_FILE_NOT_FOUND);

  // Rights of the handle, malformed paths, unknown handles.
  ASSERT_EQ(RegOpenKeyEx(k, u"Alpha", 0, KEY_READ, &sub), ERROR_SUCCESS);
  // The refusal comes from the rights asked for at opening: the same user has just written to this
  // registry through `k`.
  EXPECT_EQ(RegSetValueEx(sub, u"X", REG_DWORD, &one, 4), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegCloseKey(sub), ERROR_SUCCESS);
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"\\Software", 0, KEY_READ, &sub), ERROR_BAD_PATHNAME);
  // The path is `a\\b` once the literal is read: an empty name between two separators.
  EXPECT_EQ(RegOpenKeyEx(k, u"a\\\\b", 0, KEY_READ, &sub), ERROR_BAD_PATHNAME);
  // Windows limits a key name to 255 characters, and this one is just past it.
  EXPECT_EQ(RegCreateKeyEx(k, String(256, u'x'), 0, KEY_READ, &sub), ERROR_BAD_PATHNAME);
  // A valid address that no open or create call gave out: the handle must be recognised as
  // unknown.
  HKEY__ bogus{0};
  EXPECT_EQ(RegQueryValueEx(&bogus, u"T", nullptr, nullptr, nullptr), ERROR_INVALID_HANDLE);

  // Deleting: a key with sub-keys only as a tree; a handle on a deleted key.
  HKEY alpha = nullptr;
  // Opened with full rights, so that the write after the deletion fails because the key is gone
  // and not for lack of access.
  ASSERT_EQ(RegOpenKeyEx(k, u"alpha", 0, KEY_ALL_ACCESS, &alpha), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, base_ + u"\\Api"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKey(k, u"Alpha"), ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueEx(alpha, u"X", REG_DWORD, &one, 4), ERROR_KEY_DELETED);
  // An empty path empties the key behind the handle but keeps the key itself, so `k` can still be
  // queried below.
  EXPECT_EQ(RegDeleteTree(k, u""), ERROR_SUCCESS);
  // Start at 9 so that the zeros checked below must have been written by the call.
  DWORD subKeys = 9, values = 9;
  EXPECT_EQ(RegQueryInfoKey(k, &subKeys, &values), ERROR_SUCCESS);
  EXPECT_EQ(subKeys + values, 0u);
  EXPECT_EQ(RegDeleteTree(HKEY_CURRENT_USER, base_ + u"\\Api"), ERROR_SUCCESS);
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, base_ + u"\\Api", 0, KEY_READ, &sub), ERROR_FILE_NOT_FOUND);
  // Both keys are deleted by now, yet their handles still have to be closed, and closing succeeds.
  for (HKEY h : {k, alpha}) EXPECT_EQ(RegCloseKey(h), ERROR_SUCCESS);
  // A second close of the same handle is reported as an error rather than accepted silently.
  EXPECT_EQ(RegCloseKey(k), ERROR_INVALID_HANDLE);
}

// A file of its own, so that damaging it leaves the process's roots alone.
class RegistryFileTest : public testing::Test {
 protected:
  // The file is not created here: each test starts with a path where nothing exists, and the first
  // successful write creates it.
  void SetUp() override {
    folder_ = nvtest::FreshFolder(testing::UnitTest::GetInstance()->current_test_info()->name());
    file_ = (folder_ / "test.nvreg").string();
  }
  fs::path folder_;
  std::string file_;
};

TEST_F(RegistryFileTest, AStrayTemporaryFileFromACrashIsIgnoredAndReplaced) {
  {
    // The inner scope destroys the store before the file is read, so the later stores start from
    // disk alone.
    RegistryStore s(file_);
    ASSERT_EQ(s.CreateKey(u"K"), ERROR_SUCCESS);
    // Data is raw bytes, low byte first: {7, 0, 0, 0} is the DWORD 7.
    ASSERT_EQ(s.SetValue(u"K", u"V", REG_DWORD, std::vector<uint8_t>{7, 0, 0, 0}), ERROR_SUCCESS);
  }
  std::string before = ReadFile(file_);
  // What a writer killed mid-write leaves: half a file under the temporary name.
  WriteFile(file_ + ".tmp", before.substr(0, before.size() / 2));

  RegistryStore s(file_);
  RegistryValue v;
  ASSERT_EQ(s.QueryValue(u"K", u"V", v), ERROR_SUCCESS);
  EXPECT_EQ(v.Data, (std::vector<uint8_t>{7, 0, 0, 0}));
  // The leftover must not count as damage, since the real file beside it is whole.
  EXPECT_EQ(s.Problem(), u"");
  // This save needs the temporary name that the leftover occupies. It must replace the leftover
  // and then leave nothing under that name.
  ASSERT_EQ(s.SetValue(u"K", u"W", REG_DWORD, std::vector<uint8_t>{8, 0, 0, 0}), ERROR_SUCCESS);
  EXPECT_FALSE(fs::exists(file_ + ".tmp"));
  RegistryStore again(file_);
  EXPECT_EQ(again.QueryValue(u"K", u"W", v), ERROR_SUCCESS);
}

TEST_F(RegistryFileTest, AProcessKilledWhileWritingLeavesTheOldFile) {
  {
    RegistryStore s(file_);
    // The empty key path is the root of the file, which takes values without any `CreateKey`.
    ASSERT_EQ(s.SetValue(u"", u"Ancienne", REG_SZ, RegistryStringData(u"intacte")), ERROR_SUCCESS);
  }
  std::string before = ReadFile(file_);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The kernel kills the writer (SIGXFSZ) once its temporary file passes 4 KiB:
    // a real crash in the middle of a save.
    signal(SIGXFSZ, SIG_DFL);
    // Set in the child because the limit lasts for the life of a process: in the parent it would
    // cut every later file at 4096 bytes.
    rlimit lim{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &lim);
    RegistryStore s(file_);
    // The value alone is 64 KiB, sixteen times the limit, so the save cannot fit however it is
    // encoded as whole bytes.
    s.SetValue(u"", u"Grosse", REG_BINARY, std::vector<uint8_t>(64 * 1024, 0xAB));
    // Reached only if the save was not interrupted. The parent then sees a normal exit, and its
    // WIFSIGNALED assertion fails.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  EXPECT_TRUE(fs::exists(file_ + ".tmp"));  // the half-written save
  // The interrupted bytes went under the temporary name, so the real file is still the previous
  // one, byte for byte.
  EXPECT_EQ(ReadFile(file_), before);

  RegistryStore s(file_);
  RegistryValue v;
  EXPECT_EQ(s.QueryValue(u"", u"Grosse", v), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(s.QueryValue(u"", u"Ancienne", v), ERROR_SUCCESS);
  EXPECT_EQ(RegistryStringFromData(v.Data), u"intacte");
  // The half-written file is still there, and must not block the next save.
  EXPECT_EQ(s.SetValue(u"", u"Suite", REG_DWORD, std::vector<uint8_t>{1, 0, 0, 0}), ERROR_SUCCESS);
}

TEST_F(RegistryFileTest, AFailedSaveReportsItsErrorAndForgetsTheChange) {
  RegistryStore s(file_);
  ASSERT_EQ(s.SetValue(u"", u"A", REG_DWORD, std::vector<uint8_t>{1, 0, 0, 0}), ERROR_SUCCESS);
  std::string before = ReadFile(file_);
  fs::create_directory(file_ + ".tmp");  // the temporary file cannot be created
  // Only the failure is required, not a precise code.
  EXPECT_NE(s.SetValue(u"", u"B", REG_DWORD, std::vector<uint8_t>{2, 0, 0, 0}), ERROR_SUCCESS);
  EXPECT_EQ(ReadFile(file_), before);
  RegistryValue v;
  // The same object is asked: after a failed save its memory must agree with the disk, or it would
  // show a value that a restart loses.
  EXPECT_EQ(s.QueryValue(u"", u"B", v), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(s.QueryValue(u"", u"A", v), ERROR_SUCCESS);
  fs::remove(file_ + ".tmp");
  // The object is not left in a failed state: once the obstacle is removed, the same call
  // succeeds.
  EXPECT_EQ(s.SetValue(u"", u"B", REG_DWORD, std::vector<uint8_t>{2, 0, 0, 0}), ERROR_SUCCESS);
}

// A registry file its user may not write, in a folder that user may write:
// a change is refused with ERROR_ACCESS_DENIED and the file stays as it was
// (a rename would have replaced it). Run by an unprivileged user, whom
// permissions bind even when the tests run as root.
TEST_F(RegistryFileTest, AFileThisProcessMayNotWriteIsRefusedNotReplaced) {
  {
    RegistryStore s(file_);
    ASSERT_EQ(s.SetValue(u"", u"A", REG_DWORD, std::vector<uint8_t>{1, 0, 0, 0}), ERROR_SUCCESS);
  }
  const std::string before = ReadFile(file_);
  // Ownership goes to the other user before the modes are set. Owning a 0755 folder, that user
  // could create and rename files there, so the refusal has to come from the file's own 0400 mode.
  nvtest::DonnerAUtilisateurSansPrivileges(folder_);
  ::chmod(folder_.c_str(), 0755);
  ::chmod(file_.c_str(), 0400);
  // The lambda answers an empty string on success, otherwise a short text naming the step that
  // failed, which the comparison then prints.
  EXPECT_EQ(nvtest::DansProcessusSansPrivileges([&]() -> std::string {
              RegistryStore s(file_);
              RegistryValue v;
              // Read access is checked first: otherwise a file that could not even be read would
              // make the refused write prove nothing.
              if (s.QueryValue(u"", u"A", v) != ERROR_SUCCESS) return "illisible";
              const DWORD e = s.SetValue(u"", u"B", REG_DWORD, std::vector<uint8_t>{2, 0, 0, 0});
              if (e != ERROR_ACCESS_DENIED) return "écriture : " + std::to_string(e);
              if (s.QueryValue(u"", u"B", v) != ERROR_FILE_NOT_FOUND) return "changement gardé";
              if (fs::exists(file_ + ".tmp")) return "fichier temporaire laissé";
              return "";
            }),
            "");
  EXPECT_EQ(ReadFile(file_), before);
  struct stat st {};
  ASSERT_EQ(::stat(file_.c_str(), &st), 0);
  // The mask drops the file-type bits and keeps the permissions. A mode still at 0400 is a further
  // sign that no new file took the place of the old one.
  EXPECT_EQ(st.st_mode & 07777, 0400u);
}

TEST_F(RegistryFileTest, DamagedFilesAreReportedInFrenchAndNeverOverwritten) {
  {
    RegistryStore s(file_);
    ASSERT_EQ(s.CreateKey(u"Cle"), ERROR_SUCCESS);
    ASSERT_EQ(s.SetValue(u"Cle", u"Valeur", REG_SZ, RegistryStringData(u"précieux")), ERROR_SUCCESS);
  }
  std::string good = ReadFile(file_);
  std::string flipped = good;
  // Changes one letter and keeps the length and layout, so the checksum is what has to catch it.
  // This relies on the value's name being stored as plain text in the file.
  flipped[flipped.find("Valeur")] = 'W';
  struct Case {
    const char* what;
    std::string bytes;
    const char16_t* detail;
  };
  // `detail` is a piece of the message expected for that kind of damage, so each case must be told
  // apart and not merely refused.
  const Case cases[] = {
      {"truncated", good.substr(0, good.size() - 10), u"tronqué"},
      {"one byte changed", flipped, u"somme de contrôle"},
      {"not a registry file", "[HKEY_CURRENT_USER]\n", u"en-tête"},
      {"empty", "", u"fichier vide"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(file_, c.bytes);
    // A new store for each case, so that no state from the previous damage carries over.
    RegistryStore s(file_);
    RegistryValue v;
    EXPECT_EQ(s.QueryValue(u"Cle", u"Valeur", v), ERROR_REGISTRY_CORRUPT);
    // Writing is refused as well as reading: a save from an empty or partial load would replace
    // data that might still be recovered.
    EXPECT_EQ(s.SetValue(u"Cle", u"Autre", REG_DWORD, std::vector<uint8_t>{1, 0, 0, 0}), ERROR_REGISTRY_CORRUPT);
    EXPECT_EQ(s.CreateKey(u"Nouvelle"), ERROR_REGISTRY_CORRUPT);
    String problem = s.Problem();
    EXPECT_NE(problem.find(u"est endommagé"), String::npos) << ToUtf8(problem);
    EXPECT_NE(problem.find(FromUtf8(file_)), String::npos);
    EXPECT_NE(problem.find(c.detail), String::npos) << ToUtf8(problem);
    EXPECT_EQ(ReadFile(file_), c.bytes);
  }

  // Repaired by hand: the store that saw the damage reads the file again.
  RegistryStore s(file_);
  RegistryValue v;
  // This read makes the store record the damage, so the success after the repair shows that it
  // does not hold on to the error.
  EXPECT_EQ(s.QueryValue(u"Cle", u"Valeur", v), ERROR_REGISTRY_CORRUPT);
  WriteFile(file_, good);
  ASSERT_EQ(s.QueryValue(u"Cle", u"Valeur", v), ERROR_SUCCESS);
  EXPECT_EQ(RegistryStringFromData(v.Data), u"précieux");

  // Set aside on request: the root starts empty, the damaged file is kept.
  WriteFile(file_, "garbage");
  // No read comes between the damage and this call: the store last loaded good content, and must
  // find the new damage by itself.
  EXPECT_EQ(s.SetAsideDamaged(), ERROR_SUCCESS);
  EXPECT_EQ(s.Problem(), u"");
  EXPECT_EQ(s.SetValue(u"", u"Neuf", REG_DWORD, std::vector<uint8_t>{1, 0, 0, 0}), ERROR_SUCCESS);
  int aside = 0;
  // The name set aside has a varying end, so the folder is searched by prefix. Exactly one match
  // is expected, with its bytes unchanged.
  for (const auto& e : fs::directory_iterator(folder_))
    if (e.path().filename().string().starts_with("test.nvreg.endommage-")) {
      ++aside;
      EXPECT_EQ(ReadFile(e.path().string()), "garbage");
    }
  EXPECT_EQ(aside, 1);
}

TEST(RegistryRoots, DamageOfARootIsVisibleThroughTheWindowsCalls) {
  // A root of its own: a separate settings root for this test.
  fs::path root = nvtest::FreshFolder("racine-endommagee");
  // Copied into a string at once, because `setenv` may overwrite or free the text that `getenv`
  // points to.
  std::string saved = getenv("NORVANE_ROOT");
  setenv("NORVANE_ROOT", root.c_str(), 1);
  // `WriteFile` does not create folders, so the registry folder must exist before the damaged file
  // is written.
  fs::create_directories(root / "registry");
  WriteFile(RegistryFile(HKEY_CURRENT_USER), "NORVANE-REGISTRE\t1\tzz\n");
  String s;
  EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, u"Software", u"X", s), ERROR_REGISTRY_CORRUPT);
  EXPECT_EQ(RegWriteString(HKEY_CURRENT_USER, u"Software", u"X", u"y"), ERROR_REGISTRY_CORRUPT);
  EXPECT_NE(RegistryProblem(HKEY_CURRENT_USER).find(u"endommagé"), String::npos);
  // Damage stays with its own root: the other one, which has no file here, reports no problem.
  EXPECT_EQ(RegistryProblem(HKEY_LOCAL_MACHINE), u"");
  EXPECT_EQ(RegistryErrorText(ERROR_REGISTRY_CORRUPT), u"Le Registre est endommagé.");
  EXPECT_EQ(RegistrySetAsideDamaged(HKEY_CURRENT_USER), ERROR_SUCCESS);
  EXPECT_EQ(RegWriteString(HKEY_CURRENT_USER, u"Software", u"X", u"y"), ERROR_SUCCESS);
  // Later tests in this process need the former root back. The checks above are EXPECT and not
  // ASSERT, so a failed one does not return before this line.
  setenv("NORVANE_ROOT", saved.c_str(), 1);
}
