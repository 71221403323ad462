/*
 * Starts, opens, watches and ends processes through handles, and converts between command lines
 * and argument lists. CreateProcess and OpenProcess wrap a pid, and a pidfd where the kernel gives
 * one, in a ProcessObject; the handle functions look that object up and ask it for its state.
 * Ended is the centre: waits, exit codes and termination go through it, and for a child it is also
 * what collects the zombie. Codes given to Terminate are shared between handles through a
 * process-wide map keyed by pid, with its own mutex. The command-line functions at the end share
 * no state with the rest.
 */
#include "platform/system/Processes.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

extern char** environ;

namespace {

// Answers -1 with errno set to ENOSYS when the headers lack the call, the same as an old kernel
// would, so callers need one fallback path.
int PidfdOpen(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
  errno = ENOSYS;
  return -1;
#endif
}

// Signals the process behind the descriptor, which stays the right one even if its pid has since
// been given to another process.
int PidfdSendSignal(int pidfd, int sig) {
#ifdef SYS_pidfd_send_signal
  return static_cast<int>(::syscall(SYS_pidfd_send_signal, pidfd, sig, nullptr, 0));
#else
  (void)pidfd;
  (void)sig;
  errno = ENOSYS;
  return -1;
#endif
}

// The codes given to TerminateProcess, by process: a child terminated through
// any handle of this process ends with that code, as on Windows, where the
// code belongs to the process.
std::mutex& VerrouTerminaisons() {
  // Allocated and not freed, so that detached reaper threads can still use the mutex while static
  // objects are destroyed at exit.
  static std::mutex* verrou = new std::mutex;
  return *verrou;
}
std::map<pid_t, DWORD>& Terminaisons() {
  static auto* codes = new std::map<pid_t, DWORD>;
  return *codes;
}

// emplace keeps an entry that is already there, so the first code recorded for a pid wins over
// later ones.
void NoterTerminaison(pid_t pid, DWORD code) {
  std::lock_guard garde(VerrouTerminaisons());
  Terminaisons().emplace(pid, code);
}

// Takes the code out of the map as it reads it: a pid can be reused after its process is
// collected, and a code left behind would be given to the newcomer.
bool PrendreTerminaison(pid_t pid, DWORD& code) {
  std::lock_guard garde(VerrouTerminaisons());
  auto it = Terminaisons().find(pid);
  if (it == Terminaisons().end()) return false;
  code = it->second;
  Terminaisons().erase(it);
  return true;
}

// Collects the end of a child that nobody waits for any more.
void ReapInBackground(pid_t pid) {
  // The thread blocks in waitpid until the child ends, however long that takes, and is detached
  // because nobody joins it.
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    DWORD code = 0;
    // The code itself is not wanted here; the call clears the entry for this pid.
    PrendreTerminaison(pid, code);
  }).detach();
}

// One process as seen through its handles. The end is recorded once in ended_ and exitCode_ and
// does not change afterwards; lock_ guards those fields together with the termination code.
class ProcessObject : public KernelObject {
 public:
  ProcessObject(pid_t pid, int pidfd, bool child) : pid_(pid), pidfd_(pidfd), child_(child) {}
  ~ProcessObject() override {
    // Only a child needs collecting, and only if Ended has not done it already: a second waitpid
    // on a collected pid would fail or meet another child.
    if (child_ && !ended_) ReapInBackground(pid_);
    if (pidfd_ >= 0) ::close(pidfd_);
  }

  bool Waitable() const override { return true; }
  // Signalled for good once ended: a wait takes nothing.
  WaitOutcome TryAcquire() override { return Ended() ? WaitOutcome::Acquired : WaitOutcome::NotSignalled; }
  // A pidfd becomes readable when the process ends, so the wait can poll it. Without one there is
  // no descriptor to give.
  WaitSource Source() const override {
    if (pidfd_ >= 0) return {pidfd_, 0};
    return {-1, 20};
  }

  pid_t Pid() const { return pid_; }

  // Looks whether the process has ended, and collects a child's exit status.
  bool Ended() {
    // lock_ is not recursive: ExitCode and Terminate call this method before they take the lock
    // themselves.
    std::lock_guard guard(lock_);
    if (ended_) return true;
    if (child_) {
      int status = 0;
      pid_t r;
      do r = ::waitpid(pid_, &status, WNOHANG);
      while (r < 0 && errno == EINTR);
      // With WNOHANG, 0 means that the child exists and is still running.
      if (r == 0) return false;
      ended_ = true;
      DWORD termine = 0;
      // Fetches the code left by a Terminate made through another handle on the same pid, such as
      // one from OpenProcess. A code this object was given itself takes precedence.
      const bool parTerminaison = PrendreTerminaison(pid_, termine);
      if (parTerminaison && !terminated_) {
        terminated_ = true;
        terminateCode_ = termine;
      }
      if (r < 0) {
        exitCode_ = terminated_ ? terminateCode_ : 0;  // collected elsewhere
      } else if (WIFEXITED(status)) {
        // A child that managed to exit before the kill arrived keeps its own status, even if
        // Terminate was called.
        exitCode_ = static_cast<DWORD>(WEXITSTATUS(status));
      } else if (WIFSIGNALED(status)) {
        // The terminate code applies only to a death by SIGKILL. With no code recorded, SIGKILL
        // (9) gives 137; SIGTERM (15) gives 143 in either case.
        exitCode_ = terminated_ && WTERMSIG(status) == SIGKILL ? terminateCode_
                                                              : static_cast<DWORD>(128 + WTERMSIG(status));
      }
      return true;
    }
    // waitpid works for children only, so another process is just probed, and its real exit status
    // stays unknown.
    bool gone;
    if (pidfd_ >= 0) {
      pollfd p{pidfd_, POLLIN, 0};
      gone = ::poll(&p, 1, 0) > 0;
    } else {
      // Signal 0 checks for existence without sending anything. EPERM means that the process
      // exists, so only ESRCH counts as gone.
      gone = ::kill(pid_, 0) < 0 && errno == ESRCH;
    }
    if (!gone) return false;
    ended_ = true;
    exitCode_ = terminated_ ? terminateCode_ : 0;
    return true;
  }

  DWORD ExitCode() {
    if (!Ended()) return STILL_ACTIVE;
    std::lock_guard guard(lock_);
    return exitCode_;
  }

  bool Terminate(DWORD code) {
    // Besides answering early, this collects a child that has just ended, so its pid is not
    // signalled afterwards.
    if (Ended()) return true;  // as Windows, ending an ended process is no failure
    std::lock_guard guard(lock_);
    // The first code is kept: a second Terminate sends the signal again but does not change the
    // exit code to come. It is noted before the signal, so it is in place when the end is seen.
    if (!terminated_) {
      terminated_ = true;
      terminateCode_ = code;
      NoterTerminaison(pid_, code);
    }
    int r = pidfd_ >= 0 ? PidfdSendSignal(pidfd_, SIGKILL) : -1;
    // Falls back to the pid when there is no pidfd or the kernel lacks the call. Any other pidfd
    // failure stands, as retrying by pid could reach another process.
    if (r < 0 && (pidfd_ < 0 || errno == ENOSYS)) r = ::kill(pid_, SIGKILL);
    // ESRCH means that the process ended in the meantime, which is the result asked for.
    if (r < 0 && errno != ESRCH) {
      SetLastErrorFromErrno();
      return false;
    }
    return true;
  }

 private:
  const pid_t pid_;
  const int pidfd_;
  const bool child_;
  std::mutex lock_;
  bool ended_ = false;
  DWORD exitCode_ = STILL_ACTIVE;
  bool terminated_ = false;
  DWORD terminateCode_ = 0;
};

std::shared_ptr<ProcessObject> LookupProcess(HANDLE h) { return LookupKernelObjectAs<ProcessObject>(h); }

// Picks the process folders out of /proc: "1234" passes, "self" and an empty name do not.
bool IsDigits(const char* s) {
  if (!*s) return false;
  for (; *s; ++s)
    if (*s < '0' || *s > '9') return false;
  return true;
}

}  // namespace

HANDLE CreateProcess(const ProcessStart& start, DWORD* processId) {
  if (start.program.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  const std::string program = ToUtf8(start.program);
  std::vector<std::string> texts;
  texts.reserve(start.arguments.size() + 1);
  texts.push_back(program);
  for (const String& a : start.arguments) texts.push_back(ToUtf8(a));
  // argv points into the strings of texts, so it is filled only once texts has stopped growing,
  // and texts must live until the spawn returns. envp relies on variables in the same way.
  std::vector<char*> argv;
  for (std::string& t : texts) argv.push_back(t.data());
  argv.push_back(nullptr);

  // The caller's environment, with the given variables set.
  std::vector<std::string> variables;
  for (char** e = environ; e && *e; ++e) {
    std::string_view v(*e);
    bool replaced = false;
    // The '=' right after the name makes the match exact: setting PATH replaces "PATH=..." but
    // leaves "PATHEXT=..." alone. The size test comes first, so that the index stays inside the
    // text.
    for (const auto& [name, value] : start.environment)
      if (v.size() > name.size() && v.substr(0, name.size()) == name && v[name.size()] == '=') replaced = true;
    if (!replaced) variables.emplace_back(v);
  }
  for (const auto& [name, value] : start.environment) variables.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  const std::string directory = ToUtf8(start.directory);
  if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  // The child starts with default signal handling and nothing blocked.
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  if (start.newSession) flags |= POSIX_SPAWN_SETSID;
  posix_spawnattr_setflags(&attributes, flags);

  pid_t pid = 0;
  // A name without '/' is searched for in PATH; anything with one is taken as a path.
  const bool path = program.find('/') == std::string::npos;
  int rc = path ? posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data())
                : posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // posix_spawn returns the error code itself instead of setting errno.
  if (rc != 0) {
    SetLastError(rc == ENOEXEC ? ERROR_ACCESS_DENIED : ErrnoToWinError(rc));
    return 0;
  }
  // May be -1; the object then works from the pid alone.
  const int pidfd = PidfdOpen(pid);
  if (processId) *processId = static_cast<DWORD>(pid);
  HANDLE h = RegisterKernelObject(std::make_shared<ProcessObject>(pid, pidfd, true));
  SetLastError(ERROR_SUCCESS);
  return h;
}

HANDLE OpenProcess(DWORD processId) {
  const pid_t pid = static_cast<pid_t>(processId);
  // Values above INT_MAX would turn negative, and kill reads 0 and negative numbers as process
  // groups, not as one process.
  if (pid <= 0 || processId > static_cast<DWORD>(INT_MAX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (::kill(pid, 0) < 0) {
    SetLastError(errno == EPERM ? ERROR_ACCESS_DENIED : ERROR_INVALID_PARAMETER);
    return 0;
  }
  const int pidfd = PidfdOpen(pid);
  // The process ended between the probe and the open. Other failures, such as ENOSYS, are accepted
  // and leave the handle without a pidfd.
  if (pidfd < 0 && errno == ESRCH) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return RegisterKernelObject(std::make_shared<ProcessObject>(pid, pidfd, false));
}

bool GetExitCodeProcess(HANDLE process, DWORD* exitCode) {
  auto object = LookupProcess(process);
  if (!object) return false;
  *exitCode = object->ExitCode();
  return true;
}

bool TerminateProcess(HANDLE process, DWORD exitCode) {
  auto object = LookupProcess(process);
  return object && object->Terminate(exitCode);
}

DWORD GetProcessId(HANDLE process) {
  auto object = LookupProcess(process);
  return object ? static_cast<DWORD>(object->Pid()) : 0;
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(::getpid()); }

// A snapshot: a process listed here may have ended by the time the caller opens it. The list is
// empty when /proc cannot be opened.
std::vector<DWORD> EnumProcesses() {
  std::vector<DWORD> ids;
  if (DIR* proc = ::opendir("/proc")) {
    while (dirent* entry = ::readdir(proc))
      if (IsDigits(entry->d_name)) ids.push_back(static_cast<DWORD>(std::strtoul(entry->d_name, nullptr, 10)));
    ::closedir(proc);
  }
  return ids;
}

bool QueryFullProcessImageName(DWORD processId, String& path) {
  const std::string link = "/proc/" + std::to_string(processId) + "/exe";
  char buffer[PATH_MAX + 1];
  // readlink writes no terminating null, so the string is built from the returned length.
  const ssize_t n = ::readlink(link.c_str(), buffer, PATH_MAX);
  if (n < 0) {
    SetLastError(errno == EACCES || errno == EPERM ? ERROR_ACCESS_DENIED : ERROR_INVALID_PARAMETER);
    return false;
  }
  std::string target(buffer, static_cast<size_t>(n));
  // A program replaced on disk since it started still names its old path.
  static constexpr std::string_view deleted = " (deleted)";
  if (target.size() > deleted.size() && target.compare(target.size() - deleted.size(), deleted.size(), deleted) == 0)
    target.resize(target.size() - deleted.size());
  path = FromUtf8(target);
  return true;
}

// Empty when the link cannot be read, since the query leaves path untouched on failure.
String CurrentProcessImageName() {
  String path;
  QueryFullProcessImageName(GetCurrentProcessId(), path);
  return path;
}

std::vector<String> CommandLineToArgv(StringView line) {
  std::vector<String> arguments;
  size_t i = 0;
  const size_t n = line.size();
  auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
  for (;;) {
    while (i < n && blank(line[i])) ++i;
    if (i >= n) break;
    String argument;
    // Set per argument: an opening quote without a closing one runs to the end of the line.
    bool quoted = false;
    while (i < n && (quoted || !blank(line[i]))) {
      if (line[i] == u'\\') {
        size_t count = 0;
        while (i < n && line[i] == u'\\') {
          ++count;
          ++i;
        }
        // Backslashes matter only before a quote. Three and a quote give one backslash and a
        // literal quote; two and a quote give one backslash, and the quote is left for the next
        // turn, where it groups.
        if (i < n && line[i] == u'"') {
          argument.append(count / 2, u'\\');
          if (count % 2) {
            argument += u'"';
            ++i;
          }
        } else {
          argument.append(count, u'\\');
        }
      } else if (line[i] == u'"') {
        // Inside quotes a doubled quote is one literal quote and the group stays open: "a""b"
        // gives a"b.
        if (quoted && i + 1 < n && line[i + 1] == u'"') {
          argument += u'"';
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        argument += line[i++];
      }
    }
    // Pushed even when empty, so a bare "" on the line gives one empty argument.
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

String QuoteCommandLineArgument(StringView argument) {
  String quoted = u"\"";
  size_t backslashes = 0;
  for (char16_t c : argument) {
    if (c == u'\\') {
      ++backslashes;
      continue;
    }
    // For a\"b the single pending backslash becomes three before the quote, which the splitter
    // reads back as one backslash and a literal quote. Before any other character the pending ones
    // are written unchanged.
    quoted.append(c == u'"' ? backslashes * 2 + 1 : backslashes, u'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, u'\\');
  quoted += u'"';
  return quoted;
}
