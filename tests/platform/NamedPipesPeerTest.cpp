// The executable of a pipe's peer is that very process's: a real server
// process at the other end of a pipe, then the same pipe once that process
// has gone and, where this process may choose a child's id, another program
// started under the id the server had.
#include <gtest/gtest.h>
#include <linux/sched.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/io/NamedPipes.h"
#include "platform/system/Processes.h"
#include "tests/support/TestSupport.h"

namespace {

// A pipe server of its own: writes "pret" once it listens, then serves until
// its standard input closes.
NV_MODE_ENFANT(ServeurTubeExecutable) {
  if (arguments.empty()) return 2;
  HANDLE serveur = CreateNamedPipe(FromUtf8(arguments[0]), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED, PIPE_TYPE_BYTE,
                                   1, 4096, 4096, 0, nullptr);
  if (serveur == INVALID_HANDLE_VALUE) return 3;
  if (::write(STDOUT_FILENO, "pret", 4) != 4) return 4;
  char c;
  while (::read(STDIN_FILENO, &c, 1) > 0) {
  }
  CloseHandle(serveur);
  return 0;
}

std::string CheminReel(const std::string& chemin) {
  char tampon[PATH_MAX];
  return ::realpath(chemin.c_str(), tampon) ? std::string(tampon) : chemin;
}

// A child running `programme` under the process id `pid` (clone3 with
// set_tid: root only); -1 with errno set when the id cannot be chosen.
pid_t LancerSousId(pid_t pid, const char* programme) {
  clone_args args{};
  args.exit_signal = SIGCHLD;
  args.set_tid = reinterpret_cast<uintptr_t>(&pid);
  args.set_tid_size = 1;
  const long enfant = ::syscall(SYS_clone3, &args, sizeof args);
  if (enfant == 0) {
    ::execl(programme, programme, "30", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return enfant > 0 ? static_cast<pid_t>(enfant) : -1;
}

class NamedPipesPeerTest : public ::testing::TestWithParam<bool> {
 protected:
  void TearDown() override { detail::SetPeerPidfdFromSocket(true); }
};

TEST_P(NamedPipesPeerTest, TheExecutableReadIsThePeersEvenWhenItsIdIsTakenByAnother) {
  const bool pidfdDuNoyau = GetParam();
  detail::SetPeerPidfdFromSocket(pidfdDuNoyau);
  const std::string nom = std::string("essai-executable-pair-") + (pidfdDuNoyau ? "noyau" : "pid");
  int sortie = -1, entree = -1;
  const pid_t serveur = nvtest::LancerAvecTubes(nvtest::ArgumentsEnfant("ServeurTubeExecutable", {nom}), sortie, entree);
  ASSERT_GT(serveur, 0);
  char pret[4] = {};
  ASSERT_EQ(::read(sortie, pret, 4), 4);
  HANDLE client = OpenNamedPipe(FromUtf8(nom), 0xC0000000u);
  ASSERT_NE(client, INVALID_HANDLE_VALUE);

  // The live server: its own program, this test program.
  String chemin;
  ASSERT_TRUE(GetNamedPipePeerImageName(client, chemin)) << GetLastError();
  EXPECT_EQ(ToUtf8(chemin), CheminReel(nvtest::CheminProgrammeEssai()));

  // The server gone (and reaped): nothing is read for it.
  ::close(entree);
  int statut = 0;
  ASSERT_EQ(::waitpid(serveur, &statut, 0), serveur);
  ::close(sortie);
  chemin.clear();
  EXPECT_FALSE(GetNamedPipePeerImageName(client, chemin));
  EXPECT_TRUE(chemin.empty());

  // Another program under the server's id: reading by the id finds it; the
  // peer's pidfd from the kernel does not take it for the peer. (Without
  // that pidfd, an id taken over before it is read cannot be told apart.)
  const pid_t imposteur = LancerSousId(serveur, "/bin/sleep");
  if (imposteur > 0) {
    // Once it runs its own program (the exec ends the copy of this one).
    const std::string sleep = CheminReel("/bin/sleep");
    String parId;
    const auto limite = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (ToUtf8(parId) != sleep && std::chrono::steady_clock::now() < limite) {
      ASSERT_TRUE(QueryFullProcessImageName(static_cast<DWORD>(serveur), parId));
      if (ToUtf8(parId) != sleep) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(ToUtf8(parId), sleep);
    if (pidfdDuNoyau) {
      chemin.clear();
      EXPECT_FALSE(GetNamedPipePeerImageName(client, chemin)) << ToUtf8(chemin);
    }
    ::kill(imposteur, SIGKILL);
    ::waitpid(imposteur, &statut, 0);
  } else if (errno != EEXIST) {  // the id taken by some other process meanwhile
    EXPECT_NE(::geteuid(), 0u) << "clone3 set_tid refused to root: " << errno;
  }
  CloseHandle(client);
}

INSTANTIATE_TEST_SUITE_P(PidfdDuNoyauOuPid, NamedPipesPeerTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "PidfdDuNoyau" : "PidfdDuPid";
                         });

}  // namespace
