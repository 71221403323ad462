#include "foundation/system/EcritureFichierSure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "foundation/system/NVPath.h"
#include "foundation/texts/Flux.h"
#include "platform/core/WinError.h"
#include "platform/system/AtomicFile.h"

namespace {

[[noreturn]] void EchecCreation(StringView nomFichier, int err) {
  SetLastError(ErrnoToWinError(err));
  throw EFCreateError(SFCreateErrorEx, String(nomFichier), SysErrorMessage(ErrnoToWinError(err)));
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
  // The platform's writer does the work; the stream over its temporary file
  // is closed before the file is flushed and put in place.
  const int err = ReplaceFileAtomically(
      cible,
      [&](int fd) {
        const int copie = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (copie < 0) return errno;
        TFileStream flux(copie, nomFichier);
        ecrire(flux);
        return 0;
      },
      prive, ecrit);
  if (err != 0) EchecCreation(nomFichier, err);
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
