// Folder-change notifications over inotify, waited on as kernel objects.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/loop/ChangeNotification.h"
#include "platform/loop/MessageQueue.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;

namespace {
// The stream is a temporary, closed at the end of the statement, so the text has reached the file
// before Write returns and a wait that follows cannot run ahead of it. An existing file is
// truncated first.
void Write(const fs::path& p, const char* text) { std::ofstream(p) << text; }
}  // namespace

TEST(ChangeNotification, SignalledByAChangeOfTheKindAskedUntilTakenAndFailsOnceTheFolderIsGone) {
  const fs::path folder = nvtest::FreshFolder("notif");
  const fs::path file = folder / "f.xcfg";
  Write(file, "a");
  HANDLE h = FindFirstChangeNotification(folder.string(), FILE_NOTIFY_CHANGE_LAST_WRITE);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // The file written before the handle was opened does not count: only later changes signal it.
  EXPECT_EQ(WaitForSingleObject(h, 30), WAIT_TIMEOUT);

  Write(file, "b");
  EXPECT_EQ(WaitForSingleObject(h, 2000), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_OBJECT_0);  // a wait does not take the changes
  ASSERT_TRUE(FindNextChangeNotification(h));
  EXPECT_EQ(WaitForSingleObject(h, 30), WAIT_TIMEOUT);

  // A replacement by rename and a deletion count as last-write changes.
  Write(folder / "tmp", "c");
  // Writing tmp is itself a last-write change. It is taken here, or the wait below could succeed
  // without the rename having been noticed.
  FindNextChangeNotification(h);
  fs::rename(folder / "tmp", file);
  EXPECT_EQ(WaitForSingleObject(h, 2000), WAIT_OBJECT_0);
  ASSERT_TRUE(FindNextChangeNotification(h));
  fs::remove(file);
  // The same handle is waited on through the main thread's queue, as a list of one.
  EXPECT_EQ(MainThreadMessageQueue().MsgWaitForMultipleObjects(std::span<const HANDLE>(&h, 1), 2000), WAIT_OBJECT_0);
  ASSERT_TRUE(FindNextChangeNotification(h));

  // Both files are gone by now, so what signals here is the removal of the folder itself.
  fs::remove_all(folder);
  EXPECT_EQ(WaitForSingleObject(h, 2000), WAIT_OBJECT_0);
  // Cleared so that the code read below can only come from the failing call.
  SetLastError(0);
  EXPECT_FALSE(FindNextChangeNotification(h));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_OBJECT_0);  // stays signalled
  EXPECT_TRUE(FindCloseChangeNotification(h));
  EXPECT_FALSE(FindCloseChangeNotification(h));
}

TEST(ChangeNotification, AttributeFilterIgnoresContentAndBadRequestsFail) {
  const fs::path folder = nvtest::FreshFolder("attr");
  HANDLE h = FindFirstChangeNotification(folder.string(), FILE_NOTIFY_CHANGE_ATTRIBUTES);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  Write(folder / "x", "contenu");
  // Creating and filling x must not signal; only the change of permissions below does.
  EXPECT_EQ(WaitForSingleObject(h, 100), WAIT_TIMEOUT);
  fs::permissions(folder / "x", fs::perms::owner_read);
  EXPECT_EQ(WaitForSingleObject(h, 2000), WAIT_OBJECT_0);
  FindCloseChangeNotification(h);

  // The two rows with a bad filter name a folder that exists, so the filter alone makes them fail.
  struct Case {
    std::string folder;
    DWORD filter;
    DWORD error;
  } cases[] = {
      {(folder / "absent").string(), FILE_NOTIFY_CHANGE_LAST_WRITE, ERROR_FILE_NOT_FOUND},
      {folder.string(), 0, ERROR_INVALID_PARAMETER},
      {folder.string(), 0x1000, ERROR_INVALID_PARAMETER},
      {"", FILE_NOTIFY_CHANGE_LAST_WRITE, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(FindFirstChangeNotification(c.folder, c.filter), INVALID_HANDLE_VALUE) << c.folder;
    EXPECT_EQ(GetLastError(), c.error) << c.folder << " " << c.filter;
  }
}
