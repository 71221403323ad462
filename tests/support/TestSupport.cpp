/*
 * Gives tests folders under the current settings root, runs code without root's rights, and starts
 * the test program again as a child. An unprivileged run forks, drops the rights, and sends its
 * report through a pipe that the parent empties before it waits. A child mode goes through a new
 * exec instead: ArgumentsEnfant builds the command line, LancerAvecTubes starts it, and
 * ExecuterModeEnfant, called first in the child's main, finds the function in a registry filled
 * during static initialisation. SortieModeEnfant joins these steps and collects the output and the
 * exit code.
 */
#include "tests/support/TestSupport.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <sstream>
#include <map>

namespace nvtest {

std::filesystem::path SettingsRoot() {
  // Read again at each call, since the listener points NORVANE_ROOT at another folder for each
  // test.
  const char* root = std::getenv("NORVANE_ROOT");
  return root ? std::filesystem::path(root) : std::filesystem::temp_directory_path();
}

std::filesystem::path FreshFolder(const std::string& name) {
  auto p = SettingsRoot() / name;
  // Asking twice for the same name within a test empties the folder handed out first.
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p);
  return p;
}

uid_t UidSansPrivileges() { return ::geteuid() == 0 ? 65534 : ::geteuid(); }
gid_t GidSansPrivileges() { return ::geteuid() == 0 ? 65534 : ::getegid(); }

void DonnerAUtilisateurSansPrivileges(const std::filesystem::path& chemin) {
  namespace fs = std::filesystem;
  const uid_t uid = UidSansPrivileges();
  const gid_t gid = GidSansPrivileges();
  // Only root can give files away; for another user the target is the process's own user. lchown
  // changes a symbolic link itself, not the file it points to.
  if (::geteuid() == 0) {
    ::lchown(chemin.c_str(), uid, gid);
    std::error_code ec;
    if (fs::is_directory(chemin, ec))
      for (const auto& e : fs::recursive_directory_iterator(chemin, ec)) ::lchown(e.path().c_str(), uid, gid);
  }
  // The way down from the settings root (only there: folders above it are not ours).
  const fs::path racine = fs::weakly_canonical(SettingsRoot());
  // With root /tmp/r and chemin /tmp/r/a/b, the execute bit goes to /tmp/r/a, then /tmp/r, and the
  // walk stops. Both paths are made canonical first, or a symbolic link on the way would defeat
  // the prefix comparison.
  for (fs::path p = fs::weakly_canonical(chemin).parent_path(); !p.empty(); p = p.parent_path()) {
    const std::string ps = p.string(), rs = racine.string();
    if (ps.size() < rs.size() || ps.compare(0, rs.size(), rs) != 0) break;
    struct stat st {};
    if (::stat(p.c_str(), &st) == 0) ::chmod(p.c_str(), (st.st_mode & 07777) | S_IXOTH);
    if (p == racine) break;
  }
}

std::string DansProcessusSansPrivileges(const std::function<std::string()>& corps) {
  int tube[2];
  if (::pipe(tube) != 0) return "pipe: " + std::string(std::strerror(errno));
  const pid_t pid = ::fork();
  if (pid < 0) return "fork: " + std::string(std::strerror(errno));
  if (pid == 0) {
    ::close(tube[0]);
    std::string rapport;
    if (::geteuid() == 0) {
      const gid_t gid = GidSansPrivileges();
      const uid_t uid = UidSansPrivileges();
      // The order matters: groups can only be changed while the process is still root, so the user
      // goes last. The setuid(0) that follows must fail, which proves that the rights cannot be
      // taken back.
      if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 || ::setresuid(uid, uid, uid) != 0)
        rapport = "abandon des droits de root : " + std::string(std::strerror(errno));
      else if (::setuid(0) == 0)
        rapport = "les droits de root ont pu être repris";
    }
    if (rapport.empty()) {
      try {
        // A gtest failure recorded here would stay in the child's memory; only the returned text
        // reaches the parent.
        rapport = corps();
      } catch (const std::exception& e) {
        rapport = std::string("exception : ") + e.what();
      } catch (...) {
        rapport = "exception inconnue";
      }
    }
    size_t fait = 0;
    while (fait < rapport.size()) {
      const ssize_t n = ::write(tube[1], rapport.data() + fait, rapport.size() - fait);
      if (n <= 0) break;
      fait += static_cast<size_t>(n);
    }
    ::_exit(0);
  }
  ::close(tube[1]);
  std::string rapport;
  char tampon[512];
  // Read to the end before waitpid: a report larger than the pipe holds would block the child's
  // write, and the parent would wait for it forever.
  for (;;) {
    const ssize_t n = ::read(tube[0], tampon, sizeof tampon);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    rapport.append(tampon, static_cast<size_t>(n));
  }
  ::close(tube[0]);
  int etat = 0;
  while (::waitpid(pid, &etat, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(etat)) return rapport + "(processus tué par le signal " + std::to_string(WTERMSIG(etat)) + ")";
  if (!WIFEXITED(etat) || WEXITSTATUS(etat) != 0)
    return rapport + "(processus terminé avec le code " + std::to_string(WEXITSTATUS(etat)) + ")";
  return rapport;
}

namespace {
// A local static is built on first use, so modes can register from other sources whatever the
// order of static initialisation.
std::map<std::string, ModeEnfant>& ModesEnfants() {
  static std::map<std::string, ModeEnfant> modes;
  return modes;
}
}  // namespace

bool EnregistrerModeEnfant(const char* nom, ModeEnfant mode) {
  ModesEnfants()[nom] = mode;
  return true;
}

int ExecuterModeEnfant(int argc, char** argv, bool& estEnfant) {
  estEnfant = false;
  const std::string prefixe = "--nv-enfant=";
  if (argc < 2 || std::strncmp(argv[1], prefixe.c_str(), prefixe.size()) != 0) return -1;
  estEnfant = true;
  // For "--nv-enfant=Nom" the prefix is 12 characters long, so the key looked up is "Nom"; an
  // unknown name answers 125 with estEnfant true, and no test runs.
  auto it = ModesEnfants().find(argv[1] + prefixe.size());
  if (it == ModesEnfants().end()) return 125;
  std::vector<std::string> arguments(argv + 2, argv + argc);
  return it->second(arguments);
}

std::string CheminProgrammeEssai() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

std::vector<std::string> ArgumentsEnfant(const std::string& mode, const std::vector<std::string>& arguments) {
  std::vector<std::string> resultat{CheminProgrammeEssai(), "--nv-enfant=" + mode};
  resultat.insert(resultat.end(), arguments.begin(), arguments.end());
  return resultat;
}

String ProgramName() {
  std::error_code ec;
  return FromUtf8(std::filesystem::read_symlink("/proc/self/exe", ec).filename().string());
}

std::string SortieModeEnfant(const std::string& mode, int& code) {
  code = -1;
  int sortie = -1, entree = -1;
  const pid_t pid = LancerAvecTubes(ArgumentsEnfant(mode), sortie, entree);
  if (pid < 0) return "(enfant impossible à lancer)";
  ::close(entree);
  std::string lu;
  char tampon[512];
  for (;;) {
    const ssize_t n = ::read(sortie, tampon, sizeof tampon);
    if (n > 0) {
      lu.append(tampon, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(sortie);
  int etat = 0;
  while (::waitpid(pid, &etat, 0) < 0 && errno == EINTR) {
  }
  // A child killed by a signal leaves the -1 set at the start.
  if (WIFEXITED(etat)) code = WEXITSTATUS(etat);
  return lu;
}

pid_t LancerAvecTubes(const std::vector<std::string>& arguments, int& sortie, int& entree) {
  sortie = entree = -1;
  int versParent[2], versEnfant[2];
  // Close-on-exec keeps these ends out of other programs started meanwhile, where a spare write
  // end would delay end of file. The copies dup2 makes on 0 and 1 do not carry the flag and
  // survive the exec.
  if (::pipe2(versParent, O_CLOEXEC) != 0) return -1;
  if (::pipe2(versEnfant, O_CLOEXEC) != 0) {
    ::close(versParent[0]);
    ::close(versParent[1]);
    return -1;
  }
  std::vector<char*> argv;
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // The child's temporary files go under the test's settings root, removed
  // with it: a server killed by the test (or one that dies) cannot clean up
  // after itself. Made before fork: the child only makes system calls.
  const std::string temporaire = "TMPDIR=" + SettingsRoot().string();
  std::vector<char*> envp;
  // An inherited TMPDIR is left out so that the child's environment holds just the one added
  // below.
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "TMPDIR=", 7) != 0) envp.push_back(*e);
  envp.push_back(const_cast<char*>(temporaire.c_str()));
  envp.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    // A process group of its own: a test may stop the child (SIGSTOP), and a
    // stopped member of a group that becomes orphaned (the shell that started
    // the tests leaves) is sent SIGHUP and dies. Alone in its group, with its
    // parent in another group of the session, the child's group is not
    // orphaned while the test lives; it still ends with the test, on its
    // standard input.
    ::setpgid(0, 0);
    ::dup2(versParent[1], 1);
    ::dup2(versEnfant[0], 0);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(versParent[1]);
  ::close(versEnfant[0]);
  if (pid < 0) {
    ::close(versParent[0]);
    ::close(versEnfant[1]);
    return -1;
  }
  sortie = versParent[0];
  entree = versEnfant[1];
  return pid;
}

std::string ContenuFichier(const std::filesystem::path& chemin) {
  std::ifstream f(chemin, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace nvtest

void PrintTo(const String& s, std::ostream* os) { *os << "u\"" << ToUtf8(s) << "\""; }
