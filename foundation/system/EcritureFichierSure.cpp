#include "foundation/system/EcritureFichierSure.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "foundation/texts/Flux.h"
#include "foundation/system/NVPath.h"
#include "platform/core/Guid.h"
#include "platform/core/WinError.h"

namespace {

[[noreturn]] void EchecCreation(StringView nomFichier, int err) {
  SetLastError(ErrnoToWinError(err));
  throw EFCreateError(SFCreateErrorEx, String(nomFichier), SysErrorMessage(ErrnoToWinError(err)));
}

// Removes the temporary file unless it was put in place, and releases the
// writer's lock on it only then: until its end, a live writer's temporary
// file is never taken for an abandoned one.
struct TGardeTemporaire {
  std::string Chemin;
  int Verrou = -1;
  bool EnPlace = false;
  ~TGardeTemporaire() {
    if (!EnPlace && !Chemin.empty()) ::unlink(Chemin.c_str());
    if (Verrou >= 0) ::close(Verrou);
  }
};

// The number of hexadecimal digits of a temporary file's suffix.
constexpr size_t kChiffresSuffixe = 8;

bool EstTemporaireDe(const std::string& nom, const std::string& base) {
  // "<base>.XXXXXXXX.tmp", X hexadecimal.
  if (nom.size() != base.size() + 1 + kChiffresSuffixe + 4) return false;
  if (nom.compare(0, base.size(), base) != 0 || nom[base.size()] != '.') return false;
  for (size_t i = 0; i < kChiffresSuffixe; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(nom[base.size() + 1 + i]))) return false;
  return nom.compare(nom.size() - 4, 4, ".tmp") == 0;
}

bool Avant(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Removes the temporary files that writers of `cible` killed mid-way left
// behind: named as this scheme names them, ours (same owner), last written
// before `debut` (this write's start), and not locked by a live writer. A
// file is removed while we hold its lock, so a writer that created it just
// now and locks it after us sees it gone and takes another name. Best effort:
// nothing here makes the write fail.
void BalayerTemporairesAbandonnes(const std::string& cible, const timespec& debut) {
  const size_t barre = cible.rfind('/');
  const std::string dossier = barre == std::string::npos ? std::string(".") : cible.substr(0, barre == 0 ? 1 : barre);
  const std::string base = barre == std::string::npos ? cible : cible.substr(barre + 1);
  const int fdDossier = ::open(dossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fdDossier < 0) return;
  DIR* d = ::fdopendir(fdDossier);
  if (!d) {
    ::close(fdDossier);
    return;
  }
  const uid_t nous = ::geteuid();
  while (dirent* e = ::readdir(d)) {
    const std::string nom = e->d_name;
    if (!EstTemporaireDe(nom, base)) continue;
    const int fd = ::openat(fdDossier, nom.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == nous && Avant(st.st_mtim, debut) &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      // Still the same file under that name (not replaced meanwhile).
      struct stat lien {};
      if (::fstatat(fdDossier, nom.c_str(), &lien, AT_SYMLINK_NOFOLLOW) == 0 && lien.st_dev == st.st_dev &&
          lien.st_ino == st.st_ino)
        ::unlinkat(fdDossier, nom.c_str(), 0);
    }
    ::close(fd);
  }
  ::closedir(d);
}

// The file that the name finally designates, links followed.
std::string Destination(const std::string& chemin) {
  struct stat st;
  if (::lstat(chemin.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    std::error_code ec;
    std::filesystem::path cible = std::filesystem::weakly_canonical(chemin, ec);
    if (!ec) return cible.string();
  }
  return chemin;
}

}  // namespace

void EcrireFichierRemplacement(StringView nomFichier, const std::function<void(TStream&)>& ecrire, bool prive,
                               struct stat* ecrit) {
  std::string cible;
  DWORD erreur = 0;
  if (!EssayerCheminNatif(nomFichier, cible, &erreur) || cible.empty()) {
    SetLastError(erreur ? erreur : ErrnoToWinError(ENOENT));
    throw EFCreateError(SFCreateErrorEx, String(nomFichier), SysErrorMessage(GetLastError()));
  }
  cible = Destination(cible);
  // Renaming over a file needs only the folder's rights: an existing file
  // this process may not write (read-only, another user's, immutable, on a
  // read-only mount) would be replaced although writing into it is refused.
  // It is refused as the system refuses the write, and stays as it was.
  if (::faccessat(AT_FDCWD, cible.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT)
    EchecCreation(nomFichier, errno);

  timespec debut {};
  ::clock_gettime(CLOCK_REALTIME, &debut);
  BalayerTemporairesAbandonnes(cible, debut);

  TGardeTemporaire garde;
  {
    std::unique_ptr<TFileStream> flux;
    for (int essai = 1;; ++essai) {
      // A name no other writer picks: the GUID keeps concurrent writers apart.
      String suffixe = GUIDToString(NewGUID());
      garde.Chemin = cible + "." + ToUtf8(suffixe.substr(1, kChiffresSuffixe)) + ".tmp";
      try {
        flux = std::make_unique<TFileStream>(CheminDepuisNatif(garde.Chemin), fmCreate);
      } catch (const EFCreateError&) {
        garde.Chemin.clear();
        // The error names the file the caller asked for, not the temporary one.
        DWORD code = GetLastError() ? GetLastError() : ERROR_PATH_NOT_FOUND;
        throw EFCreateError(SFCreateErrorEx, String(nomFichier), SysErrorMessage(code));
      }
      // Our lock marks the file as a live writer's until the guard ends.
      garde.Verrou = ::fcntl(flux->Handle(), F_DUPFD_CLOEXEC, 0);
      if (garde.Verrou < 0) EchecCreation(nomFichier, errno);
      while (::flock(garde.Verrou, LOCK_EX) != 0)
        if (errno != EINTR) EchecCreation(nomFichier, errno);
      struct stat etat {};
      if (::fstat(garde.Verrou, &etat) != 0) EchecCreation(nomFichier, errno);
      if (etat.st_nlink > 0) break;
      // Taken for abandoned by another writer's sweep before we locked it.
      flux.reset();
      ::close(garde.Verrou);
      garde.Verrou = -1;
      garde.Chemin.clear();
      if (essai >= 5) EchecCreation(nomFichier, ENOENT);
    }
    struct stat ancien;
    if (prive)
      ::fchmod(flux->Handle(), S_IRUSR | S_IWUSR);
    else if (::stat(cible.c_str(), &ancien) == 0)
      ::fchmod(flux->Handle(), ancien.st_mode & 07777);
    ecrire(*flux);
    if (::fsync(flux->Handle()) != 0) EchecCreation(nomFichier, errno);
  }  // the stream is closed before the rename; our lock stays until the end
  if (ecrit && ::fstat(garde.Verrou, ecrit) != 0) EchecCreation(nomFichier, errno);
  if (::rename(garde.Chemin.c_str(), cible.c_str()) != 0) EchecCreation(nomFichier, errno);
  garde.EnPlace = true;

  // The rename itself survives a crash only once the folder is flushed too.
  std::string dossier = cible;
  size_t p = dossier.rfind('/');
  dossier = p == std::string::npos ? std::string(".") : (p == 0 ? std::string("/") : dossier.substr(0, p));
  int fd = ::open(dossier.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

void EcrireFichierAtomique(StringView nomFichier, const void* octets, size_t nombre, bool prive,
                           struct stat* ecrit) {
  EcrireFichierRemplacement(
      nomFichier,
      [&](TStream& flux) {
        // A short write (disk full, size limit) is a failure to create the file, with the system's reason.
        if (flux.Write(octets, static_cast<int64_t>(nombre)) != static_cast<int64_t>(nombre)) {
          DWORD code = GetLastError() ? GetLastError() : ERROR_DISK_FULL;
          throw EFCreateError(SFCreateErrorEx, String(nomFichier), SysErrorMessage(code));
        }
      },
      prive, ecrit);
}
