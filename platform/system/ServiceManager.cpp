/*
 * Keeps a database of services in one text file, runs each started service under a detached
 * supervisor process, and tracks its state in a small binary run record. Manager calls open the
 * database under an exclusive file lock held until the call ends, then find the service by name.
 * The run record has its own lock, since the manager, the supervisor and the service all write it;
 * where both are needed, the database lock comes first. A third file per service is locked by the
 * supervisor for as long as it lives, which tells a running service from a stale record.
 */
#include "platform/system/ServiceManager.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <thread>

#include "platform/system/AtomicFile.h"
#include "platform/system/NamedMutex.h"
#include "platform/system/Processes.h"
#include "platform/system/SettingsRoot.h"
#include "platform/system/UniqueFd.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// The first line of the database must equal this text exactly, otherwise the decoder refuses the
// whole file.
constexpr char kEnteteBase[] = "NVSCM 1";
constexpr uint32_t kMarqueEtat = 0x5353564E;  // "NVSS"
// Counted in UTF-16 units, so a character outside the basic plane takes two of them.
constexpr size_t kLongueurNomMax = 256;
// How long a started program has to tell its state (steps of 10 ms): 3 s.
constexpr int kEssaisAttenteRapport = 300;

// ---------------------------------------------------------------------------
// Text of the database

void EchapperValeur(std::string& out, const std::string& utf8) {
  // Escapes bytes, not characters: those from 0x80 up pass unchanged, so UTF-8 sequences stay
  // readable in the file. Since a newline is written as two characters, a value cannot end its
  // line early, and the decoder may split the text at newlines before unescaping.
  static const char* hex = "0123456789ABCDEF";
  for (unsigned char c : utf8) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        // The remaining control bytes become two upper-case hex digits: 0x1B gives hex[1] and
        // hex[11], written \x1B.
        if (c < 0x20 || c == 0x7F) {
          out += "\\x";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
}

// Takes lower-case digits too, though the writer produces upper-case ones. The answer -1 marks a
// character that is not a hex digit.
int ValeurHex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The reverse of EchapperValeur, and strict: a raw control byte, an unknown escape or a backslash
// at the very end gives no value, which makes the database decoder refuse the file.
std::optional<std::string> DesechapperValeur(std::string_view in) {
  std::string out;
  for (size_t i = 0; i < in.size(); ++i) {
    char c = in[i];
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return std::nullopt;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i >= in.size()) return std::nullopt;
    switch (in[i]) {
      case '\\': out += '\\'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'x': {
        // Here i stands on the 'x', so both i + 1 and i + 2 must lie inside the text. With "\x4"
        // the size is 3 and i is 1, and 3 >= 3 refuses it; "\x41" has size 4 and gives 4 * 16 + 1
        // = 65, the letter A.
        if (i + 2 >= in.size()) return std::nullopt;
        int h = ValeurHex(in[i + 1]), l = ValeurHex(in[i + 2]);
        if (h < 0 || l < 0) return std::nullopt;
        out += static_cast<char>(h * 16 + l);
        i += 2;
        break;
      }
      default: return std::nullopt;
    }
  }
  return out;
}

// Decimal digits alone, without sign or blanks. The limit of ten digits keeps the sum below
// 10,000,000,000, so the 64-bit total cannot overflow before the range test: 4294967295 is
// accepted, 4294967296 is not.
std::optional<DWORD> LireNombre(std::string_view s) {
  if (s.empty() || s.size() > 10) return std::nullopt;
  uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  if (v > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<DWORD>(v);
}

// Applied when a service is created, to each dependency, and again when the database is read, so
// that a name refused at creation cannot come in through the file either. An empty name is
// invalid.
bool NomServiceValide(StringView nom) {
  if (nom.empty() || nom.size() > kLongueurNomMax) return false;
  for (char16_t c : nom)
    if (c < 0x20 || c == 0x7F || c == u'/' || c == u'\\') return false;
  return true;
}

// An empty text passes; callers that need a text test for that themselves.
bool SansControle(StringView s) {
  for (char16_t c : s)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

// Names compare as the manager compares them: ASCII letters without regard to case.
String CleNom(StringView nom) {
  // Accented letters are left as they are, so names that differ in the case of an accented letter
  // are two services. The same key serves for look-ups, for the duplicate test and for the state
  // file names; these must agree, or two spellings of one service would get separate run records.
  String cle(nom);
  for (char16_t& c : cle)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return cle;
}

// ---------------------------------------------------------------------------
// Run records: little-endian fields at fixed places.

void PoserMot(unsigned char* p, uint32_t v) {
  // Shifts rather than a memory copy, so the layout does not depend on the byte order of the
  // machine: 0x5353564E is stored as 4E 56 53 53.
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}

uint32_t LireMot(const unsigned char* p) {
  // Each byte is widened to 32 bits unsigned before its shift; as a plain int, a high byte of 0x80
  // or more would be shifted into the sign bit.
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// ---------------------------------------------------------------------------
// Files

struct Chemins {
  // The lock has a file of its own because services.db does not exist before the first save, and
  // the lock must be held even then.
  fs::path dossier, base, verrou, run;
};

bool CheminsBase(Chemins& c) {
  fs::path dossier = EnsureSettingsAreaFolder(SettingsArea::Services);
  if (dossier.empty()) return false;
  c.dossier = dossier;
  c.base = dossier / "services.db";
  c.verrou = dossier / ".lock";
  c.run = dossier / "run";
  // EnsureFolder answers an error code, zero when the folder is there, so the code has to be
  // passed on as the last error.
  if (DWORD e = EnsureFolder(c.run)) {
    SetLastError(e);
    return false;
  }
  return true;
}

// Built from the comparison key, so every spelling of the name leads to the same file.
fs::path CheminEtat(const Chemins& c, StringView nom) { return c.run / (EscapeObjectName(ToUtf8(CleNom(nom))) + ".state"); }
fs::path CheminVivant(const Chemins& c, StringView nom) {
  return c.run / (EscapeObjectName(ToUtf8(CleNom(nom))) + ".alive");
}

// A signal that interrupts the wait does not count as a failure. Other errors leave errno as flock
// set it, which SuperviseurVivant relies on to recognise a lock held elsewhere.
int FlockServices(int fd, int operation) {
  int r;
  do r = ::flock(fd, operation);
  while (r < 0 && errno == EINTR);
  return r;
}

// A record lock on the whole run record (open-file-description locks: they
// do not mix with the flock of the liveness file, and are safe between threads).
bool VerrouillerEnregistrement(int fd, bool ecriture) {
  // The structure must start zeroed: open-file-description locks require l_pid to be 0, and the
  // call fails otherwise.
  struct flock fl {};
  fl.l_type = static_cast<short>(ecriture ? F_WRLCK : F_RDLCK);
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  // A length of 0 reaches to the end of the file however far it grows, so a record just created
  // and still empty is covered as well.
  fl.l_len = 0;
  int r;
  do r = ::fcntl(fd, F_OFD_SETLKW, &fl);
  while (r < 0 && errno == EINTR);
  return r == 0;
}

void DeverrouillerEnregistrement(int fd) {
  // An explicit release is needed because these locks belong to the open file description: closing
  // one descriptor does not free them while a forked process still has a copy.
  struct flock fl {};
  fl.l_type = F_UNLCK;
  fl.l_whence = SEEK_SET;
  ::fcntl(fd, F_OFD_SETLK, &fl);
}

// Stands in for a record that is missing, short or not valid; callers can then treat a service
// that has never run like one that has stopped.
ServiceRunRecord EnregistrementArrete() {
  ServiceRunRecord r;
  r.status.dwCurrentState = SERVICE_STOPPED;
  return r;
}

// Reads at offset 0 without moving the file position, since the descriptor may be shared with a
// forked process. A newly created file yields 0 bytes and so reads as stopped. The caller holds
// the record lock.
ServiceRunRecord LireEnregistrementFd(int fd) {
  unsigned char octets[kServiceRunRecordSize];
  ssize_t n = ::pread(fd, octets, sizeof octets, 0);
  if (n == static_cast<ssize_t>(sizeof octets))
    if (auto r = DecodeServiceRunRecord(octets, sizeof octets)) return *r;
  return EnregistrementArrete();
}

// The record goes out in one call at offset 0 and always has the same size, so it replaces the
// former one without any truncation. A short write counts as a failure.
bool EcrireEnregistrementFd(int fd, const ServiceRunRecord& r) {
  unsigned char octets[kServiceRunRecordSize];
  EncodeServiceRunRecord(r, octets);
  return ::pwrite(fd, octets, sizeof octets, 0) == static_cast<ssize_t>(sizeof octets);
}

// Whether a supervisor holds the service's liveness file.
bool SuperviseurVivant(const Chemins& c, StringView nom) {
  // Probes the lock instead of asking for a process: the supervisor's exclusive lock makes the
  // shared request fail with EWOULDBLOCK. The probe is shared so that two callers probing at once
  // do not take each other for a supervisor, and a lock it does obtain goes away when fd closes on
  // return. A missing file means no supervisor.
  UniqueFd fd(::open(CheminVivant(c, nom).c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return false;
  if (FlockServices(fd.get(), LOCK_SH | LOCK_NB) == 0) return false;
  return errno == EWOULDBLOCK;
}

// The state as it stands: a record that says "running" without a supervisor
// alive, nor the process that reported it, belongs to processes that died;
// the service is stopped.
ServiceRunRecord EtatEffectif(const Chemins& c, StringView nom, int fd) {
  // The caller must hold the record lock for writing, because a stale record is corrected in the
  // file here and not just in the answer.
  ServiceRunRecord r = LireEnregistrementFd(fd);
  // A process that reports its own state runs as the service as long as it lives.
  const bool processusVivant = r.reportedByService && r.status.dwProcessId != 0 &&
                               (::kill(static_cast<pid_t>(r.status.dwProcessId), 0) == 0 || errno == EPERM);
  // The supervisor test also covers the moment just after a start, when the record says pending
  // and no process is known yet: StartService already holds the liveness lock then.
  if (r.status.dwCurrentState != SERVICE_STOPPED && !processusVivant && !SuperviseurVivant(c, nom)) {
    const bool demande = r.stopRequested;
    r = EnregistrementArrete();
    // A run that died after a stop request counts as a normal stop, code 0; without a request it
    // is reported as ERROR_PROCESS_ABORTED.
    r.status.dwWin32ExitCode = demande ? 0 : ERROR_PROCESS_ABORTED;
    EcrireEnregistrementFd(fd, r);
  }
  return r;
}

// Opens the run record of a service (created when missing).
UniqueFd OuvrirEtat(const Chemins& c, StringView nom) {
  // Asking for the state of a service that never ran creates its empty file. That lets the caller
  // lock the record before anything has been written to it.
  UniqueFd fd(::open(CheminEtat(c, nom).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (fd.get() < 0) SetLastErrorFromErrno();
  return fd;
}

// Takes the write lock even to read, because EtatEffectif may correct the record. Do not call it
// while this process holds the same record through another descriptor: the two locks would
// conflict and the call would wait for itself. Code that already has the lock calls EtatEffectif
// directly.
ServiceRunRecord LireEtat(const Chemins& c, StringView nom) {
  UniqueFd fd = OuvrirEtat(c, nom);
  if (fd.get() < 0 || !VerrouillerEnregistrement(fd.get(), true)) return EnregistrementArrete();
  ServiceRunRecord r = EtatEffectif(c, nom, fd.get());
  DeverrouillerEnregistrement(fd.get());
  return r;
}

// The database, locked for the time of an operation.
class Base {
 public:
  // False with the last error set when the folder cannot be reached or the
  // file does not read.
  bool Ouvrir() {
    if (!CheminsBase(c_)) return false;
    // The lock is taken before the database is read and stays with verrou_ until the object is
    // destroyed, so reading, changing and saving form one step for other processes.
    verrou_.Reset(::open(c_.verrou.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (verrou_.get() < 0 || FlockServices(verrou_.get(), LOCK_EX) < 0) {
      SetLastErrorFromErrno();
      return false;
    }
    std::string texte;
    UniqueFd fd(::open(c_.base.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
      // No file yet means an empty database, which is a success, and the lock stays held. Other
      // errors must not be taken for empty, or the next save would replace the existing services.
      if (errno != ENOENT) {
        SetLastErrorFromErrno();
        return false;
      }
      return true;
    }
    char tampon[8192];
    for (ssize_t n; (n = ::read(fd.get(), tampon, sizeof tampon)) != 0;) {
      if (n < 0) {
        if (errno == EINTR) continue;
        SetLastErrorFromErrno();
        return false;
      }
      texte.append(tampon, static_cast<size_t>(n));
    }
    // A text that does not decode is refused as a whole, and the operation ends before any save
    // could overwrite the file.
    auto services = DecodeServiceDatabase(texte);
    if (!services) {
      SetLastError(ERROR_INVALID_DATA);
      return false;
    }
    services_ = std::move(*services);
    // Services marked for deletion go once stopped.
    bool retires = false;
    // The index stays put after an erase because the next record has moved into that place. The
    // state files go first, since their paths are built from the name in the record about to be
    // erased.
    for (size_t i = 0; i < services_.size();) {
      if (services_[i].markedForDelete && LireEtat(c_, services_[i].name).status.dwCurrentState == SERVICE_STOPPED) {
        RetirerFichiersEtat(services_[i].name);
        services_.erase(services_.begin() + static_cast<ptrdiff_t>(i));
        retires = true;
      } else {
        ++i;
      }
    }
    // One save serves for all the services removed in this pass; without any removal, opening does
    // not write the database.
    if (retires && !Enregistrer()) return false;
    return true;
  }

  // Rewrites the file whole, through the atomic writer: a crash leaves the
  // old database or the new one, never a part of it.
  bool Enregistrer() {
    // Call it after a successful Ouvrir, otherwise the list in memory is empty and would replace
    // the file. The writer answers an errno value, 0 for success, which is put back in errno to be
    // translated into the last error.
    if (const int err = WriteFileAtomically(c_.base.string(), EncodeServiceDatabase(services_), true)) {
      errno = err;
      SetLastErrorFromErrno();
      return false;
    }
    return true;
  }

  // The pointer leads into the vector, so adding or erasing a service makes it invalid. When
  // nothing is found the last error is left for the caller to set.
  ServiceRecord* Trouver(StringView nom) {
    const String cle = CleNom(nom);
    for (ServiceRecord& s : services_)
      if (CleNom(s.name) == cle) return &s;
    return nullptr;
  }

  // A supervisor that still has these files open goes on with the unlinked ones, so its last write
  // does not reach the files of a later service with the same name.
  void RetirerFichiersEtat(StringView nom) {
    ::unlink(CheminEtat(c_, nom).c_str());
    ::unlink(CheminVivant(c_, nom).c_str());
  }

  // Changes made through this reference stay in memory until Enregistrer is called.
  std::vector<ServiceRecord>& Services() { return services_; }
  const Chemins& C() const { return c_; }

 private:
  Chemins c_;
  UniqueFd verrou_;
  std::vector<ServiceRecord> services_;
};

// ---------------------------------------------------------------------------
// Handles

class ManagerObject : public KernelObject {
 public:
  explicit ManagerObject(DWORD access) : access_(access) {}
  DWORD access_;
};

// Holds the name and not a pointer to the record, since the records live no longer than one call.
// Each use looks the service up again, so a handle to a service deleted meanwhile gives
// ERROR_SERVICE_DOES_NOT_EXIST.
class ServiceObject : public KernelObject {
 public:
  ServiceObject(String name, DWORD access) : name_(std::move(name)), access_(access) {}
  String name_;
  DWORD access_;
};

class StatusObject : public KernelObject {
 public:
  explicit StatusObject(String name) : name_(std::move(name)) {}
  String name_;
};

// Applied once, when a handle is made, so later checks compare plain rights. Manager and service
// handles share it, which is why the rights of both kinds are added together.
DWORD DroitsEffectifs(DWORD access) {
  // The generic read right is the right to read the configuration and the state.
  if (access & GENERIC_READ_ACCESS) access |= SERVICE_QUERY_CONFIG | SERVICE_QUERY_STATUS | SC_MANAGER_CONNECT |
                                               SC_MANAGER_ENUMERATE_SERVICE;
  return access;
}

// Every bit of the right asked must be present, not just one of them. The shared pointer keeps the
// object alive for the rest of the call even if another thread closes the handle.
std::shared_ptr<ServiceObject> ServiceAvecDroit(SC_HANDLE h, DWORD droit) {
  auto s = LookupKernelObjectAs<ServiceObject>(h);
  if (!s) return nullptr;
  if ((s->access_ & droit) != droit) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  return s;
}

// Opens the database and finds the handle's service; false with the last error set.
bool BaseEtService(Base& base, const ServiceObject& s, ServiceRecord*& service) {
  // The record found points into `base` and is valid as long as that object lives and its list is
  // not changed.
  if (!base.Ouvrir()) return false;
  service = base.Trouver(s.name_);
  if (!service) {
    SetLastError(ERROR_SERVICE_DOES_NOT_EXIST);
    return false;
  }
  return true;
}

// Runs `f` on the service's record in the opened base, once the handle has
// `droit`; false (the error set) when either fails.
template <class F>
bool SurService(SC_HANDLE service, DWORD droit, F f) {
  // The handle is checked before the database is opened, so a call without the right does not wait
  // for the lock. The function passed in runs under the lock, sets its own error on failure, and
  // must call Enregistrer itself if it changes the record.
  auto h = ServiceAvecDroit(service, droit);
  if (!h) return false;
  Base base;
  ServiceRecord* s = nullptr;
  if (!BaseEtService(base, *h, s)) return false;
  return f(base, s);
}


// ---------------------------------------------------------------------------
// The supervisor (runs in forked processes: system calls only, nothing that
// allocates or locks)

void MettreAJourFin(int fdEtat, pid_t pid, int statut, bool echecLancement, int erreurLancement) {
  // The whole read, change and write happens under the record lock, so that a state reported by
  // the service or a stop request written at the same moment is not lost.
  VerrouillerEnregistrement(fdEtat, true);
  ServiceRunRecord r;
  unsigned char octets[kServiceRunRecordSize];
  if (::pread(fdEtat, octets, sizeof octets, 0) == static_cast<ssize_t>(sizeof octets)) {
    if (auto lu = DecodeServiceRunRecord(octets, sizeof octets)) r = *lu;
  }
  (void)pid;
  // A service that reported its own stop has also given its exit codes, and these are kept; the
  // way its process ended counts for the others.
  const bool arretSignale = r.reportedByService && r.status.dwCurrentState == SERVICE_STOPPED;
  r.status.dwCurrentState = SERVICE_STOPPED;
  r.status.dwControlsAccepted = 0;
  r.status.dwCheckPoint = 0;
  r.status.dwWaitHint = 0;
  r.status.dwProcessId = 0;
  if (echecLancement) {
    // The launch error is an errno from the supervisor's side: ENOENT becomes file not found, all
    // the rest access denied.
    r.status.dwWin32ExitCode = erreurLancement == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED;
    r.status.dwServiceSpecificExitCode = 0;
  } else if (!arretSignale) {
    const bool normal = WIFEXITED(statut) && WEXITSTATUS(statut) == 0;
    // An exit status of 0 gives code 0, and an exit status of 3 gives ERROR_PROCESS_ABORTED. A
    // process ended by the SIGTERM of a stop request gives 0, because stopRequested is set in the
    // record.
    r.status.dwWin32ExitCode = r.stopRequested || normal ? 0 : ERROR_PROCESS_ABORTED;
    r.status.dwServiceSpecificExitCode = 0;
  }
  EcrireEnregistrementFd(fdEtat, r);
  DeverrouillerEnregistrement(fdEtat);
}

// Runs in a process of its own and does not return. The arguments and environment come ready-made
// from before the fork, because nothing may be allocated here. It launches the program, gives it
// time to report, then waits for its end; fdVivant stays open all along, since closing it would
// make the service look dead.
[[noreturn]] void Superviser(int fdEtat, int fdVivant, int fdNul, char* const* argv, char* const* envp) {
  ::setsid();
  // No terminal and no pipe of the starter: a service has no console.
  if (fdNul >= 0) {
    ::dup2(fdNul, 0);
    ::dup2(fdNul, 1);
    ::dup2(fdNul, 2);
  }
  // Nothing else of the starter is kept (its locks above all): the run
  // record as 3, the liveness lock as 4, neither given to the service.
  const int etat = ::fcntl(fdEtat, F_DUPFD_CLOEXEC, 10);
  const int vivant = ::fcntl(fdVivant, F_DUPFD_CLOEXEC, 10);
  ::dup3(etat, 3, O_CLOEXEC);
  ::dup3(vivant, 4, O_CLOEXEC);
  ::close_range(5, ~0U, 0);
  fdEtat = 3;
  // The signal mask and ignored signals pass through execve, so both are reset for the service's
  // sake. SIGCHLD matters to the supervisor too: if it were ignored, the child would be reaped by
  // the system and waitpid could not tell how it ended.
  sigset_t aucun;
  sigemptyset(&aucun);
  ::sigprocmask(SIG_SETMASK, &aucun, nullptr);
  for (int s : {SIGTERM, SIGINT, SIGHUP, SIGCHLD, SIGPIPE}) ::signal(s, SIG_DFL);

  // The pipe tells whether execve worked. Both ends close on exec, so a successful launch closes
  // the child's end and the reader sees the end of the file; a failed one sends the errno as one
  // int.
  int tube[2];
  if (::pipe2(tube, O_CLOEXEC) != 0) {
    MettreAJourFin(fdEtat, 0, 0, true, errno);
    ::_exit(1);
  }
  const pid_t service = ::fork();
  if (service == 0) {
    ::close(tube[0]);
    ::execve(argv[0], argv, envp);
    // Saved at once, before the write can change errno.
    int e = errno;
    [[maybe_unused]] ssize_t n = ::write(tube[1], &e, sizeof e);
    ::_exit(127);
  }
  ::close(tube[1]);
  if (service < 0) {
    MettreAJourFin(fdEtat, 0, 0, true, errno);
    ::_exit(1);
  }
  // This read ends only because the supervisor has closed its own copy of the writing end. A full
  // int means the launch failed, and 0 bytes mean the program is running.
  int erreur = 0;
  ssize_t lus;
  do lus = ::read(tube[0], &erreur, sizeof erreur);
  while (lus < 0 && errno == EINTR);
  ::close(tube[0]);
  if (lus == static_cast<ssize_t>(sizeof erreur)) {
    // The failed child is collected first, then the failure goes into the record for whoever asks
    // for the state.
    int statut;
    while (::waitpid(service, &statut, 0) < 0 && errno == EINTR) {
    }
    MettreAJourFin(fdEtat, service, 0, true, erreur);
    ::_exit(0);
  }
  // Started: a service program tells its own state soon; one that has not
  // within the grace period (or has ended) is taken as running by itself.
  int statut = 0;
  bool fini = false;
  for (int essai = 0; essai < kEssaisAttenteRapport && !fini; ++essai) {
    unsigned char octets[kServiceRunRecordSize];
    if (::pread(fdEtat, octets, sizeof octets, 0) == static_cast<ssize_t>(sizeof octets)) {
      auto lu = DecodeServiceRunRecord(octets, sizeof octets);
      if (lu && lu->reportedByService) break;
    }
    pid_t r;
    // With WNOHANG the answer is 0 while the program runs and its process number once it has
    // ended; `statut` is filled in that case and used after the loop.
    do r = ::waitpid(service, &statut, WNOHANG);
    while (r < 0 && errno == EINTR);
    fini = r == service;
    if (!fini) {
      timespec pause{0, 10 * 1000 * 1000};
      ::nanosleep(&pause, nullptr);
    }
  }
  if (fini) {
    MettreAJourFin(fdEtat, service, statut, false, 0);
    ::_exit(0);
  }
  // The record is read again under the lock because the service may have reported between the last
  // look in the loop and this point.
  VerrouillerEnregistrement(fdEtat, true);
  {
    unsigned char octets[kServiceRunRecordSize];
    ServiceRunRecord r;
    if (::pread(fdEtat, octets, sizeof octets, 0) == static_cast<ssize_t>(sizeof octets))
      if (auto lu = DecodeServiceRunRecord(octets, sizeof octets)) r = *lu;
    // A service that reports its own state has written its process, or 0 once
    // stopped: a supervisor scheduled late must not bring a stopped one's back.
    if (!r.reportedByService) {
      r.status.dwProcessId = static_cast<DWORD>(service);
      r.status.dwCurrentState = r.stopRequested ? SERVICE_STOP_PENDING : SERVICE_RUNNING;
      // A program that reports nothing can still be stopped, as SIGTERM needs no cooperation from
      // it; pausing is not offered.
      r.status.dwControlsAccepted = SERVICE_ACCEPT_STOP;
      r.status.dwCheckPoint = 0;
      r.status.dwWaitHint = 0;
    }
    EcrireEnregistrementFd(fdEtat, r);
  }
  DeverrouillerEnregistrement(fdEtat);
  while (::waitpid(service, &statut, 0) < 0 && errno == EINTR) {
  }
  // The final state is written before the process exits and drops the liveness lock, so whoever
  // finds the lock free also finds a finished record.
  MettreAJourFin(fdEtat, service, statut, false, 0);
  ::_exit(0);
}

}  // namespace

// ---------------------------------------------------------------------------
// Encoding

std::string EncodeServiceDatabase(const std::vector<ServiceRecord>& services) {
  std::string out = std::string(kEnteteBase) + "\n";
  // One entry is one line, whatever the value holds: a description made of a, a newline and b is
  // written as Description=a\nb, with a backslash and an n.
  auto ligne = [&out](const char* cle, const std::string& valeur) {
    out += cle;
    out += '=';
    EchapperValeur(out, valeur);
    out += '\n';
  };
  auto nombre = [&ligne](const char* cle, DWORD v) { ligne(cle, std::to_string(v)); };
  for (const ServiceRecord& s : services) {
    out += "[Service]\n";
    ligne("Name", ToUtf8(s.name));
    ligne("DisplayName", ToUtf8(s.config.displayName));
    nombre("Type", s.config.serviceType);
    nombre("Start", s.config.startType);
    nombre("ErrorControl", s.config.errorControl);
    ligne("BinaryPath", ToUtf8(s.config.binaryPath));
    ligne("Group", ToUtf8(s.config.loadOrderGroup));
    // A list is written as one line per item under the same key, in order; an empty list writes no
    // line at all.
    for (const String& d : s.config.dependencies) ligne("Dependency", ToUtf8(d));
    ligne("Account", ToUtf8(s.config.account));
    ligne("Description", ToUtf8(s.description));
    nombre("DelayedAutoStart", s.delayedAutoStart ? 1 : 0);
    nombre("ResetPeriod", s.failureActions.resetPeriodSeconds);
    ligne("RebootMessage", ToUtf8(s.failureActions.rebootMessage));
    ligne("Command", ToUtf8(s.failureActions.command));
    // An action of type 1 after 60000 ms is written as Action=1,60000.
    for (const ServiceFailureAction& a : s.failureActions.actions)
      ligne("Action", std::to_string(a.type) + "," + std::to_string(a.delayMs));
    nombre("MarkedForDelete", s.markedForDelete ? 1 : 0);
  }
  return out;
}

// All or nothing: an unknown key, a key repeated in its section, a value out of range or an entry
// before the first section refuses the whole text, so a damaged file is not taken in part. A new
// key therefore has to be added both here and in the encoder.
std::optional<std::vector<ServiceRecord>> DecodeServiceDatabase(std::string_view texte) {
  std::vector<ServiceRecord> services;
  std::vector<std::string> vues;  // keys seen in the current section
  size_t pos = 0;
  bool entete = false;
  std::map<String, bool> noms;
  // Closes the section read so far, both at the next section line and at the end of the text. A
  // section without a Name fails here because its name is still empty, and a name already seen, in
  // whatever ASCII case, fails because emplace does not insert it.
  auto finSection = [&]() -> bool {
    if (services.empty()) return true;
    const ServiceRecord& s = services.back();
    if (!NomServiceValide(s.name)) return false;
    return noms.emplace(CleNom(s.name), true).second;
  };
  while (pos < texte.size()) {
    size_t fin = texte.find('\n', pos);
    // The last line may lack its newline; pos then lies past the size and the loop ends.
    if (fin == std::string_view::npos) fin = texte.size();
    std::string_view ligne = texte.substr(pos, fin - pos);
    pos = fin + 1;
    if (!entete) {
      if (ligne != kEnteteBase) return std::nullopt;
      entete = true;
      continue;
    }
    if (ligne.empty()) continue;
    if (ligne == "[Service]") {
      if (!finSection()) return std::nullopt;
      services.emplace_back();
      vues.clear();
      continue;
    }
    if (services.empty()) return std::nullopt;
    // The first '=' separates, so a value may contain others: BinaryPath=/opt/a --mode=b gives the
    // key BinaryPath and the value "/opt/a --mode=b".
    const size_t egal = ligne.find('=');
    if (egal == std::string_view::npos) return std::nullopt;
    const std::string cle(ligne.substr(0, egal));
    auto valeur = DesechapperValeur(ligne.substr(egal + 1));
    if (!valeur) return std::nullopt;
    const bool repetable = cle == "Dependency" || cle == "Action";
    if (!repetable) {
      if (std::find(vues.begin(), vues.end(), cle) != vues.end()) return std::nullopt;
      vues.push_back(cle);
    }
    ServiceRecord& s = services.back();
    const String texteValeur = FromUtf8(*valeur);
    // Stores the number when it is decimal and at most `max`; the target keeps its former value
    // otherwise.
    auto numero = [&](DWORD& cible, DWORD max) {
      auto n = LireNombre(*valeur);
      if (!n || *n > max) return false;
      cible = *n;
      return true;
    };
    DWORD drapeau = 0;
    if (cle == "Name") {
      s.name = texteValeur;
    } else if (cle == "DisplayName") {
      s.config.displayName = texteValeur;
    } else if (cle == "Type") {
      if (!numero(s.config.serviceType, SERVICE_TYPE_ALL)) return std::nullopt;
    } else if (cle == "Start") {
      if (!numero(s.config.startType, SERVICE_DISABLED)) return std::nullopt;
    } else if (cle == "ErrorControl") {
      if (!numero(s.config.errorControl, 3)) return std::nullopt;
    } else if (cle == "BinaryPath") {
      s.config.binaryPath = texteValeur;
    } else if (cle == "Group") {
      s.config.loadOrderGroup = texteValeur;
    } else if (cle == "Dependency") {
      if (!NomServiceValide(texteValeur)) return std::nullopt;
      s.config.dependencies.push_back(texteValeur);
    } else if (cle == "Account") {
      s.config.account = texteValeur;
    } else if (cle == "Description") {
      s.description = texteValeur;
    } else if (cle == "DelayedAutoStart") {
      if (!numero(drapeau, 1)) return std::nullopt;
      s.delayedAutoStart = drapeau == 1;
    } else if (cle == "ResetPeriod") {
      if (!numero(s.failureActions.resetPeriodSeconds, 0xFFFFFFFFu)) return std::nullopt;
    } else if (cle == "RebootMessage") {
      s.failureActions.rebootMessage = texteValeur;
    } else if (cle == "Command") {
      s.failureActions.command = texteValeur;
    } else if (cle == "Action") {
      // The type ends at the first comma and the rest must be a number by itself, so "1,60000" is
      // read as type 1 and delay 60000, while "1,2,3" is refused.
      const size_t virgule = valeur->find(',');
      if (virgule == std::string::npos) return std::nullopt;
      auto type = LireNombre(std::string_view(*valeur).substr(0, virgule));
      auto delai = LireNombre(std::string_view(*valeur).substr(virgule + 1));
      if (!type || !delai || *type > SC_ACTION_RUN_COMMAND) return std::nullopt;
      s.failureActions.actions.push_back({*type, *delai});
    } else if (cle == "MarkedForDelete") {
      if (!numero(drapeau, 1)) return std::nullopt;
      s.markedForDelete = drapeau == 1;
    } else {
      return std::nullopt;
    }
  }
  // The last section has no successor to close it, so it is checked here. A header alone gives an
  // empty list, but an empty file is refused for want of a header.
  if (!entete || !finSection()) return std::nullopt;
  // The text must be what the writer writes: UTF-8 that comes back the same.
  return services;
}

void EncodeServiceRunRecord(const ServiceRunRecord& r, unsigned char (&o)[kServiceRunRecordSize]) {
  // Clears the words at 40 and 44 as well, which hold no field but must be 0 for the decoder to
  // accept the record.
  for (unsigned char& b : o) b = 0;
  PoserMot(o + 0, kMarqueEtat);
  PoserMot(o + 4, r.status.dwServiceType);
  PoserMot(o + 8, r.status.dwCurrentState);
  PoserMot(o + 12, r.status.dwControlsAccepted);
  PoserMot(o + 16, r.status.dwWin32ExitCode);
  PoserMot(o + 20, r.status.dwServiceSpecificExitCode);
  PoserMot(o + 24, r.status.dwCheckPoint);
  PoserMot(o + 28, r.status.dwWaitHint);
  PoserMot(o + 32, r.status.dwProcessId);
  // Bit 0 is the stop request and bit 1 the service's own report, so a service that reports and
  // was asked to stop has the value 3.
  PoserMot(o + 36, (r.stopRequested ? 1u : 0u) | (r.reportedByService ? 2u : 0u));
}

std::optional<ServiceRunRecord> DecodeServiceRunRecord(const unsigned char* o, size_t taille) {
  if (taille != kServiceRunRecordSize || LireMot(o) != kMarqueEtat) return std::nullopt;
  ServiceRunRecord r;
  r.status.dwServiceType = LireMot(o + 4);
  r.status.dwCurrentState = LireMot(o + 8);
  r.status.dwControlsAccepted = LireMot(o + 12);
  r.status.dwWin32ExitCode = LireMot(o + 16);
  r.status.dwServiceSpecificExitCode = LireMot(o + 20);
  r.status.dwCheckPoint = LireMot(o + 24);
  r.status.dwWaitHint = LireMot(o + 28);
  r.status.dwProcessId = LireMot(o + 32);
  const uint32_t drapeaux = LireMot(o + 36);
  // Values the encoder's callers do not produce make the record invalid, and readers then take the
  // service as stopped. A process number above 0x7FFFFFFF would turn negative as a pid_t, and kill
  // would address a whole process group.
  if (r.status.dwCurrentState < SERVICE_STOPPED || r.status.dwCurrentState > SERVICE_PAUSED || drapeaux > 3 ||
      r.status.dwProcessId > 0x7FFFFFFFu || LireMot(o + 40) != 0 || LireMot(o + 44) != 0)
    return std::nullopt;
  r.stopRequested = drapeaux & 1;
  r.reportedByService = drapeaux & 2;
  return r;
}

// ---------------------------------------------------------------------------
// The manager's side

SC_HANDLE OpenSCManager(DWORD access) {
  // Opened just to learn whether the database can be read, so that a failure shows here and not at
  // the first use. The lock is released on return; the handle itself holds none.
  Base base;
  if (!base.Ouvrir()) return 0;
  return RegisterKernelObject(std::make_shared<ManagerObject>(DroitsEffectifs(access)));
}

SC_HANDLE CreateService(SC_HANDLE manager, StringView name, StringView displayName, DWORD access, DWORD serviceType,
                        StringView binaryPath, StringView dependencies, StringView account, StringView password,
                        DWORD startType, DWORD errorControl) {
  (void)password;  // never kept: services run as the caller
  auto m = LookupKernelObjectAs<ManagerObject>(manager);
  if (!m) return 0;
  if (!(m->access_ & SC_MANAGER_CREATE_SERVICE)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  if (!NomServiceValide(name) || !SansControle(displayName) || displayName.size() > kLongueurNomMax) {
    SetLastError(ERROR_INVALID_NAME);
    return 0;
  }
  // The type needs at least one known bit. The values startType and errorControl are held to the
  // same limits as in the decoder, otherwise a save could produce a file that no longer loads.
  if (binaryPath.empty() || !SansControle(binaryPath) || startType > SERVICE_DISABLED || errorControl > 3 ||
      !(serviceType & SERVICE_TYPE_ALL) || !SansControle(account)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Names each ended by a NUL, the list by one more.
  std::vector<String> deps;
  // For "RpcSs\0Tcpip\0\0" the names are found at 0 to 4 and 6 to 10; at 12 the next NUL is right
  // at the start, which is the empty name that ends the list. A list without its final NULs is
  // also read to its end.
  size_t debut = 0;
  while (debut < dependencies.size()) {
    size_t fin = dependencies.find(u'\0', debut);
    if (fin == StringView::npos) fin = dependencies.size();
    if (fin == debut) break;
    StringView d = dependencies.substr(debut, fin - debut);
    if (!NomServiceValide(d)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    deps.emplace_back(d);
    debut = fin + 1;
  }
  Base base;
  if (!base.Ouvrir()) return 0;
  if (base.Trouver(name)) {
    SetLastError(ERROR_SERVICE_EXISTS);
    return 0;
  }
  const String titre = displayName.empty() ? String(name) : String(displayName);
  // The displayed name must differ from both names of every other service, so that a title cannot
  // be mistaken for another service.
  for (const ServiceRecord& s : base.Services())
    if (CleNom(s.config.displayName) == CleNom(titre) || CleNom(s.name) == CleNom(titre)) {
      SetLastError(ERROR_DUPLICATE_SERVICE_NAME);
      return 0;
    }
  ServiceRecord s;
  s.name = String(name);
  s.config.displayName = titre;
  s.config.serviceType = serviceType;
  s.config.startType = startType;
  s.config.errorControl = errorControl;
  s.config.binaryPath = String(binaryPath);
  s.config.dependencies = deps;
  s.config.account = String(account);
  base.Services().push_back(s);
  base.RetirerFichiersEtat(name);  // a run record left by an earlier service of that name
  if (!base.Enregistrer()) return 0;
  SetLastError(ERROR_SUCCESS);
  return RegisterKernelObject(std::make_shared<ServiceObject>(String(name), DroitsEffectifs(access)));
}

SC_HANDLE OpenService(SC_HANDLE manager, StringView name, DWORD access) {
  if (!LookupKernelObjectAs<ManagerObject>(manager)) return 0;
  Base base;
  if (!base.Ouvrir()) return 0;
  const ServiceRecord* s = base.Trouver(name);
  if (!s) {
    SetLastError(ERROR_SERVICE_DOES_NOT_EXIST);
    return 0;
  }
  // The handle takes the name as the database spells it, not as the caller typed it.
  return RegisterKernelObject(std::make_shared<ServiceObject>(s->name, DroitsEffectifs(access)));
}

bool CloseServiceHandle(SC_HANDLE handle) {
  if (!LookupKernelObject(handle)) return false;
  return CloseHandle(handle);
}

bool DeleteService(SC_HANDLE service) {
  return SurService(service, SERVICE_DELETE, [&]([[maybe_unused]] Base& base, ServiceRecord* s) {
    if (s->markedForDelete) {
      SetLastError(ERROR_SERVICE_MARKED_FOR_DELETE);
      return false;
    }
    if (LireEtat(base.C(), s->name).status.dwCurrentState == SERVICE_STOPPED) {
      // The name is copied because `s` no longer designates this service once the vector has been
      // erased at that place.
      const String nom = s->name;
      base.Services().erase(base.Services().begin() + (s - base.Services().data()));
      if (!base.Enregistrer()) return false;
      // The state files go after the save, so a service whose removal could not be saved keeps
      // them.
      base.RetirerFichiersEtat(nom);
    } else {
      // A service that still runs stays in the database with its mark, which refuses further
      // starts; Ouvrir removes it the first time it is opened after the stop.
      s->markedForDelete = true;
      if (!base.Enregistrer()) return false;
    }
    return true;
  });
}

bool StartService(SC_HANDLE service) {
  return SurService(service, SERVICE_START, [&]([[maybe_unused]] Base& base, ServiceRecord* s) {
    if (s->markedForDelete) {
      SetLastError(ERROR_SERVICE_MARKED_FOR_DELETE);
      return false;
    }
    if (s->config.startType == SERVICE_DISABLED) {
      SetLastError(ERROR_SERVICE_DISABLED);
      return false;
    }
    // The first argument is the program. It is launched by path, with no search through PATH.
    std::vector<String> arguments = CommandLineToArgv(s->config.binaryPath);
    if (arguments.empty()) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return false;
    }
    std::vector<std::string> textes;
    for (const String& a : arguments) textes.push_back(ToUtf8(a));
    // Checked here so that the caller gets the error at once; a launch that fails later, in the
    // supervisor, shows only in the run record.
    if (::access(textes[0].c_str(), X_OK) != 0) {
      SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
      return false;
    }
    // Any service name inherited from this process is left out first, since a service may itself
    // start another one and the child must see its own name alone.
    std::vector<std::string> variables;
    const std::string prefixe = "NORVANE_SERVICE=";
    for (char** e = environ; e && *e; ++e)
      if (std::strncmp(*e, prefixe.c_str(), prefixe.size()) != 0) variables.emplace_back(*e);
    variables.push_back(prefixe + ToUtf8(s->name));
    // These arrays point into `textes` and `variables`, which must not change from here on. They
    // are built before the fork because the supervisor may not allocate.
    std::vector<char*> argv, envp;
    for (std::string& t : textes) argv.push_back(t.data());
    argv.push_back(nullptr);
    for (std::string& v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);

    UniqueFd etat = OuvrirEtat(base.C(), s->name);
    if (etat.get() < 0) return false;
    UniqueFd vivant(::open(CheminVivant(base.C(), s->name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (vivant.get() < 0) {
      SetLastErrorFromErrno();
      return false;
    }
    // A service that has reported its stop may still be on its way out (its
    // supervisor holds the liveness lock until its process has ended): that
    // run is over, so its end is waited for a moment rather than taken for
    // a running instance.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
      if (!VerrouillerEnregistrement(etat.get(), true)) {
        SetLastErrorFromErrno();
        return false;
      }
      const ServiceRunRecord actuel = EtatEffectif(base.C(), s->name, etat.get());
      const bool arrete = actuel.status.dwCurrentState == SERVICE_STOPPED;
      // The liveness lock is taken while the record is locked, and the loop is left with both
      // held, so two starts cannot both succeed. On the other path the record is unlocked before
      // the pause, otherwise the previous supervisor could not write its end.
      if (arrete && FlockServices(vivant.get(), LOCK_EX | LOCK_NB) == 0) break;
      DeverrouillerEnregistrement(etat.get());
      if (!arrete || std::chrono::steady_clock::now() >= limite) {
        SetLastError(ERROR_SERVICE_ALREADY_RUNNING);
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A fresh record rather than the old one changed: the stop request, the report mark and the
    // exit codes of the previous run must not carry over, or the supervisor would take the new
    // program as having already reported.
    ServiceRunRecord depart;
    depart.status.dwServiceType = s->config.serviceType;
    depart.status.dwCurrentState = SERVICE_START_PENDING;
    depart.status.dwWaitHint = 5000;  // beyond the grace period of a program that tells nothing
    EcrireEnregistrementFd(etat.get(), depart);
    // Must be released before the fork: the supervisor inherits the same open file description, so
    // a lock still held here would count as its own and keep neither out.
    DeverrouillerEnregistrement(etat.get());

    UniqueFd nul(::open("/dev/null", O_RDWR | O_CLOEXEC));
    // An intermediate process that ends at once, so that the supervisor belongs
    // to no process of ours; the supervisor keeps the liveness lock (inherited).
    const pid_t intermediaire = ::fork();
    if (intermediaire == 0) {
      // The exit code of the intermediate process is the one sign the starter gets of whether the
      // supervisor could be created.
      const pid_t superviseur = ::fork();
      if (superviseur == 0) Superviser(etat.get(), vivant.get(), nul.get(), argv.data(), envp.data());
      ::_exit(superviseur < 0 ? 1 : 0);
    }
    if (intermediaire < 0) {
      // The error is kept aside because putting the record back to stopped makes system calls that
      // may change it. Without that step the record would still say that the service is starting.
      const DWORD e = SetLastErrorFromErrno();
      VerrouillerEnregistrement(etat.get(), true);
      EcrireEnregistrementFd(etat.get(), EnregistrementArrete());
      DeverrouillerEnregistrement(etat.get());
      SetLastError(e);
      return false;
    }
    int statut = 0;
    while (::waitpid(intermediaire, &statut, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(statut) || WEXITSTATUS(statut) != 0) {
      VerrouillerEnregistrement(etat.get(), true);
      EcrireEnregistrementFd(etat.get(), EnregistrementArrete());
      DeverrouillerEnregistrement(etat.get());
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return false;
    }
    // Success means that the supervisor exists, not that the program runs; the outcome is read
    // from the state. Closing our descriptors does not free the liveness lock, which the
    // supervisor's copy keeps.
    SetLastError(ERROR_SUCCESS);
    return true;
  });
}

namespace {

// A control under the service's record lock: `refus` answers why the state
// refuses it (ERROR_SUCCESS: accepted); `appliquer` marks the record, which
// is written back, and signals the process, still the service's under the
// lock (the supervisor clears the identifier under it when the process ends).
template <class Refus, class Appliquer>
bool ControlerSousVerrou(SC_HANDLE service, DWORD droit, SERVICE_STATUS_PROCESS* status, Refus refus,
                         Appliquer appliquer) {
  auto h = ServiceAvecDroit(service, droit);
  if (!h) return false;
  Base base;
  ServiceRecord* s = nullptr;
  if (!BaseEtService(base, *h, s)) return false;
  UniqueFd etat = OuvrirEtat(base.C(), s->name);
  if (etat.get() < 0 || !VerrouillerEnregistrement(etat.get(), true)) return false;
  ServiceRunRecord r = EtatEffectif(base.C(), s->name, etat.get());
  // The refusal must cover a process number of 0, as kill would then signal the caller's own
  // process group; both users of this function test for it.
  const DWORD erreur = refus(r.status);
  if (erreur == ERROR_SUCCESS) {
    r.status.dwCheckPoint = 0;
    appliquer(r);
    // Written before the signal goes out, so that a service which reacts by reporting its state
    // finds the stop request in its record.
    EcrireEnregistrementFd(etat.get(), r);
    ::kill(static_cast<pid_t>(r.status.dwProcessId), r.status.dwCurrentState == SERVICE_STOP_PENDING ? SIGTERM : SIGCONT);
  }
  DeverrouillerEnregistrement(etat.get());
  // Filled in after a refusal too, so the caller can see the state that caused it.
  if (status) *status = r.status;
  if (erreur != ERROR_SUCCESS) {
    SetLastError(erreur);
    return false;
  }
  return true;
}

// ---- console/services: resuming a paused service
bool ReprendreServiceSuspendu(SC_HANDLE service, SERVICE_STATUS_PROCESS* status) {
  // Leaves the service in the pending state; it is the service that reports itself running again
  // once the signal has woken it.
  return ControlerSousVerrou(
      service, SERVICE_PAUSE_CONTINUE, status,
      [](const SERVICE_STATUS_PROCESS& e) -> DWORD {
        if (e.dwCurrentState == SERVICE_STOPPED) return ERROR_SERVICE_NOT_ACTIVE;
        if (e.dwCurrentState != SERVICE_PAUSED) return ERROR_SERVICE_CANNOT_ACCEPT_CTRL;
        if (!(e.dwControlsAccepted & SERVICE_ACCEPT_PAUSE_CONTINUE)) return ERROR_INVALID_SERVICE_CONTROL;
        if (e.dwProcessId == 0) return ERROR_SERVICE_CANNOT_ACCEPT_CTRL;
        return ERROR_SUCCESS;
      },
      [](ServiceRunRecord& r) { r.status.dwCurrentState = SERVICE_CONTINUE_PENDING; });
}
// ---- end of console/services

}  // namespace

bool ControlService(SC_HANDLE service, DWORD control, SERVICE_STATUS_PROCESS* status) {
  if (control == SERVICE_CONTROL_CONTINUE) return ReprendreServiceSuspendu(service, status);  // console/services
  if (control != SERVICE_CONTROL_STOP) {
    // The right is checked first, as the system does.
    if (ServiceAvecDroit(service, SERVICE_STOP)) SetLastError(ERROR_INVALID_SERVICE_CONTROL);
    return false;
  }
  return ControlerSousVerrou(
      service, SERVICE_STOP, status,
      [](const SERVICE_STATUS_PROCESS& e) -> DWORD {
        switch (e.dwCurrentState) {
          // A service still starting has no process number in its record yet, and one already
          // stopping has had its signal. The other states, paused included, go on to the tests
          // below.
          case SERVICE_STOPPED: return ERROR_SERVICE_NOT_ACTIVE;
          case SERVICE_START_PENDING:
          case SERVICE_STOP_PENDING: return ERROR_SERVICE_CANNOT_ACCEPT_CTRL;
          default:
            if (!(e.dwControlsAccepted & SERVICE_ACCEPT_STOP)) return ERROR_INVALID_SERVICE_CONTROL;
            if (e.dwProcessId == 0) return ERROR_SERVICE_CANNOT_ACCEPT_CTRL;
            return ERROR_SUCCESS;
        }
      },
      [](ServiceRunRecord& r) {
        r.status.dwCurrentState = SERVICE_STOP_PENDING;
        // Kept in the record to the end of the run: it makes the exit count as normal even when
        // the signal itself ends the process.
        r.stopRequested = true;
      });
}

bool QueryServiceStatusEx(SC_HANDLE service, SERVICE_STATUS_PROCESS* status) {
  return SurService(service, SERVICE_QUERY_STATUS, [&]([[maybe_unused]] Base& base, ServiceRecord* s) {
    *status = LireEtat(base.C(), s->name).status;
    return true;
  });
}

bool QueryServiceConfig(SC_HANDLE service, ServiceConfig* config) {
  return SurService(service, SERVICE_QUERY_CONFIG, [&]([[maybe_unused]] Base& base, ServiceRecord* s) {
    *config = s->config;
    return true;
  });
}

bool QueryServiceDescription(SC_HANDLE service, String* description) {
  return SurService(service, SERVICE_QUERY_CONFIG, [&]([[maybe_unused]] Base& base, ServiceRecord* s) {
    *description = s->description;
    return true;
  });
}

bool ChangeServiceDescription(SC_HANDLE service, StringView description) {
  return SurService(service, SERVICE_CHANGE_CONFIG, [&]([[maybe_unused]] Base& base, ServiceRecord* s) {
    s->description = String(description);
    return base.Enregistrer();
  });
}

bool QueryServiceDelayedAutoStart(SC_HANDLE service, bool* delayed) {
  return SurService(service, SERVICE_QUERY_CONFIG, [&]([[maybe_unused]] Base& base, ServiceRecord* s) {
    *delayed = s->delayedAutoStart;
    return true;
  });
}

bool ChangeServiceDelayedAutoStart(SC_HANDLE service, bool delayed) {
  return SurService(service, SERVICE_CHANGE_CONFIG, [&]([[maybe_unused]] Base& base, ServiceRecord* s) {
    // Only an automatic start can be delayed, but the setting may be switched off whatever the
    // start type.
    if (delayed && s->config.startType != SERVICE_AUTO_START) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
    s->delayedAutoStart = delayed;
    return base.Enregistrer();
  });
}

bool QueryServiceFailureActions(SC_HANDLE service, ServiceFailureActions* actions) {
  return SurService(service, SERVICE_QUERY_CONFIG, [&]([[maybe_unused]] Base& base, ServiceRecord* s) {
    *actions = s->failureActions;
    return true;
  });
}

bool ChangeServiceFailureActions(SC_HANDLE service, const ServiceFailureActions& actions) {
  auto h = ServiceAvecDroit(service, SERVICE_CHANGE_CONFIG);
  if (!h) return false;
  // Checked before the database is opened, against the same limit as the decoder; a higher type,
  // once saved, would make the file unreadable.
  for (const ServiceFailureAction& a : actions.actions)
    if (a.type > SC_ACTION_RUN_COMMAND) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
  Base base;
  ServiceRecord* s = nullptr;
  if (!BaseEtService(base, *h, s)) return false;
  s->failureActions = actions;
  return base.Enregistrer();
}

bool EnumServicesStatus(SC_HANDLE manager, DWORD serviceType, DWORD serviceState,
                        std::vector<ServiceEnumEntry>* services) {
  auto m = LookupKernelObjectAs<ManagerObject>(manager);
  if (!m) return false;
  if (!(m->access_ & SC_MANAGER_ENUMERATE_SERVICE)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  Base base;
  if (!base.Ouvrir()) return false;
  // Emptied only once the database is open, so after a failure the caller's list is as it was.
  services->clear();
  for (const ServiceRecord& s : base.Services()) {
    if (!(s.config.serviceType & serviceType)) continue;
    ServiceEnumEntry e{s.name, s.config.displayName, LireEtat(base.C(), s.name).status};
    // Every state except stopped counts as active, pending ones included. Bit 1 of the filter asks
    // for active services and bit 2 for stopped ones: with 1 a stopped service is skipped, with 3
    // both kinds are listed.
    const bool actif = e.status.dwCurrentState != SERVICE_STOPPED;
    if ((actif && !(serviceState & 1)) || (!actif && !(serviceState & 2))) continue;
    services->push_back(std::move(e));
  }
  std::sort(services->begin(), services->end(),
            [](const ServiceEnumEntry& a, const ServiceEnumEntry& b) { return CleNom(a.name) < CleNom(b.name); });
  return true;
}

// ---------------------------------------------------------------------------
// The service's side

String CurrentServiceName() {
  // StartService puts this variable in the environment; a process started in another way normally
  // gets an empty name.
  const char* nom = std::getenv("NORVANE_SERVICE");
  return nom ? FromUtf8(nom) : String();
}

SERVICE_STATUS_HANDLE RegisterServiceStatusHandle(StringView name) {
  // A process may report only for the service it was started as. The empty name is refused apart,
  // because it would match the empty name of an ordinary process.
  if (name.empty() || CleNom(name) != CleNom(CurrentServiceName())) {
    SetLastError(ERROR_SERVICE_DOES_NOT_EXIST);
    return 0;
  }
  Base base;
  // Waits for the starter if it is still inside StartService, which holds the database lock until
  // it returns.
  if (!base.Ouvrir()) return 0;
  const ServiceRecord* s = base.Trouver(name);
  if (!s) {
    SetLastError(ERROR_SERVICE_DOES_NOT_EXIST);
    return 0;
  }
  return RegisterKernelObject(std::make_shared<StatusObject>(s->name));
}

bool SetServiceStatus(SERVICE_STATUS_HANDLE handle, const SERVICE_STATUS_PROCESS& status) {
  auto h = LookupKernelObjectAs<StatusObject>(handle);
  if (!h) return false;
  if (status.dwCurrentState < SERVICE_STOPPED || status.dwCurrentState > SERVICE_PAUSED) {
    SetLastError(ERROR_INVALID_DATA);
    return false;
  }
  // Works without the database lock, so a service can report its state while a manager call holds
  // the database.
  Chemins c;
  if (!CheminsBase(c)) return false;
  UniqueFd etat = OuvrirEtat(c, h->name_);
  if (etat.get() < 0 || !VerrouillerEnregistrement(etat.get(), true)) return false;
  // Read as stored, without the correction EtatEffectif would make: the caller is the live
  // process, and the stop request is the one field to carry over.
  ServiceRunRecord r = LireEnregistrementFd(etat.get());
  const bool arretDemande = r.stopRequested;
  r.status = status;
  // A stopped service has no process any more, whatever is left to it to do.
  r.status.dwProcessId = status.dwCurrentState == SERVICE_STOPPED ? 0 : static_cast<DWORD>(::getpid());
  // Ends the supervisor's wait for a first report, and from then on tells it to leave the state
  // and, after a reported stop, the exit codes to the service.
  r.reportedByService = true;
  r.stopRequested = arretDemande;
  const bool ok = EcrireEnregistrementFd(etat.get(), r);
  DeverrouillerEnregistrement(etat.get());
  if (!ok) SetLastErrorFromErrno();
  return ok;
}
