// Named mutexes between threads and between processes (real child processes).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "platform/system/NamedMutex.h"
#include "platform/system/Synchro.h"
#include "platform/system/Threads.h"

namespace {

// A child process driven through two pipes: it runs `body` with a reader of
// the parent's orders and a writer of its own reports, then ends with _exit.
// The child must not open the names the parent already has open (it would
// share the parent's descriptors).
class Enfant {
 public:
  template <class F>
  explicit Enfant(F body) {
    int toChild[2], toParent[2];
    if (pipe(toChild) != 0 || pipe(toParent) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
      close(toChild[1]);
      close(toParent[0]);
      body(toChild[0], toParent[1]);
      _exit(0);
    }
    close(toChild[0]);
    close(toParent[1]);
    order_ = toChild[1];
    report_ = toParent[0];
  }
  ~Enfant() {
    close(order_);
    close(report_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  void Ordonner(char c) { ASSERT_EQ(write(order_, &c, 1), 1); }
  char Rapport() {
    char c = 0;
    return read(report_, &c, 1) == 1 ? c : '?';
  }
  void AttendreFin() {
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int order_ = -1, report_ = -1;
};

char Lire(int fd) {
  char c = 0;
  return read(fd, &c, 1) == 1 ? c : '?';
}
void Ecrire(int fd, char c) { [[maybe_unused]] ssize_t n = write(fd, &c, 1); }

}  // namespace

TEST(MutexNommes, SameNameIsOneObjectAndExistenceIsReported) {
  HANDLE a = CreateMutex(false, u"Local\\essai-existence");
  ASSERT_NE(a, 0u);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  HANDLE b = CreateMutex(true, u"essai-existence");  // no prefix is "Local\"
  ASSERT_NE(b, 0u);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // initialOwner was ignored for an existing name: another thread takes it.
  DWORD other = 0;
  std::thread([&] {
    other = WaitForSingleObject(a, 0);
    ReleaseMutex(a);
  }).join();
  EXPECT_EQ(other, WAIT_OBJECT_0);

  HANDLE global = CreateMutex(false, u"Global\\essai-existence");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);  // another namespace
  HANDLE opened = OpenMutex(u"Local\\essai-existence");
  EXPECT_NE(opened, 0u);
  for (HANDLE h : {a, b, global, opened}) CloseHandle(h);

  EXPECT_EQ(OpenMutex(u"Local\\essai-existence"), 0u);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  HANDLE again = CreateMutex(false, u"Local\\essai-existence");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);  // nobody held it any more
  CloseHandle(again);

  EXPECT_EQ(CreateMutex(false, u"Global\\"), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
}

TEST(MutexNommes, NamesThatLookAlikeStayDistinct) {
  const String longName(300, u'x');
  const String names[] = {u"Global\\a/b", u"Global\\a%2Fb", u"Global\\a\\b", u"Global\\é", u"Global\\.",
                          longName + u"1", longName + u"2"};
  std::vector<HANDLE> handles;
  for (const String& name : names) {
    handles.push_back(CreateMutex(false, name));
    ASSERT_NE(handles.back(), 0u);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << ToUtf8(name);
  }
  for (HANDLE h : handles) CloseHandle(h);
}

TEST(MutexNommes, ThreadsOfTheProcessShareOwnershipRules) {
  HANDLE m = CreateMutex(true, u"Global\\essai-threads");
  DWORD other = 0;
  std::thread([&] { other = WaitForSingleObject(m, 0); }).join();
  EXPECT_EQ(other, WAIT_TIMEOUT);
  ASSERT_TRUE(ReleaseMutex(m));
  std::thread([&] { other = WaitForSingleObject(m, 0); }).join();  // ends owning it
  EXPECT_EQ(other, WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_ABANDONED_0);
  ASSERT_TRUE(ReleaseMutex(m));
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);
  ASSERT_TRUE(ReleaseMutex(m));
  CloseHandle(m);
}

TEST(MutexNommes, AnotherProcessHoldsThenReleases) {
  Enfant enfant([](int ordres, int rapports) {
    HANDLE m = CreateMutex(false, u"Global\\essai-processus");
    Ecrire(rapports, WaitForSingleObject(m, INFINITE) == WAIT_OBJECT_0 ? 'P' : 'E');
    Lire(ordres);
    ReleaseMutex(m);
    Ecrire(rapports, 'L');
    Lire(ordres);  // keeps its handle open until told
    CloseHandle(m);
  });
  ASSERT_EQ(enfant.Rapport(), 'P');
  HANDLE m = CreateMutex(false, u"Global\\essai-processus");
  ASSERT_NE(m, 0u);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_TIMEOUT);
  enfant.Ordonner('r');
  ASSERT_EQ(enfant.Rapport(), 'L');
  EXPECT_EQ(WaitForSingleObject(m, INFINITE), WAIT_OBJECT_0);
  ASSERT_TRUE(ReleaseMutex(m));
  enfant.Ordonner('q');
  enfant.AttendreFin();
  CloseHandle(m);
  HANDLE fresh = CreateMutex(false, u"Global\\essai-processus");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);  // the child's handle died with it
  CloseHandle(fresh);
}

TEST(MutexNommes, AProcessDyingWhileOwningItLeavesItAbandoned) {
  Enfant enfant([](int ordres, int rapports) {
    HANDLE m = CreateMutex(true, u"Global\\essai-abandon");
    Ecrire(rapports, m != 0 && GetLastError() == ERROR_SUCCESS ? 'P' : 'E');
    Lire(ordres);
    _exit(0);  // dies owning it, without any clean-up
  });
  ASSERT_EQ(enfant.Rapport(), 'P');
  HANDLE m = CreateMutex(false, u"Global\\essai-abandon");
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_TIMEOUT);
  // The wait starts while the child still owns the mutex.
  std::thread killer([&] { enfant.Ordonner('q'); });
  EXPECT_EQ(WaitForSingleObject(m, INFINITE), WAIT_ABANDONED_0);
  killer.join();
  ASSERT_TRUE(ReleaseMutex(m));
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);
  ASSERT_TRUE(ReleaseMutex(m));
  CloseHandle(m);
}
