#include "serialisation/documents/EcritureFichierSure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Removes the temporary file unless it was put in place.
struct TGardeTemporaire {
  std::string Chemin;
  bool EnPlace = false;
  ~TGardeTemporaire() {
    if (!EnPlace && !Chemin.empty()) ::unlink(Chemin.c_str());
  }
};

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

void EcrireFichierRemplacement(StringView nomFichier, const std::function<void(TStream&)>& ecrire, bool prive) {
  std::string cible;
  DWORD erreur = 0;
  if (!EssayerCheminNatif(nomFichier, cible, &erreur) || cible.empty()) {
    SetLastError(erreur ? erreur : ErrnoToWinError(ENOENT));
    throw EFCreateError(SFCreateErrorEx, String(nomFichier), SysErrorMessage(GetLastError()));
  }
  cible = Destination(cible);

  // A name no other writer picks: the GUID keeps concurrent writers apart.
  String suffixe = GUIDToString(NewGUID());
  TGardeTemporaire garde;
  garde.Chemin = cible + "." + ToUtf8(suffixe.substr(1, 8)) + ".tmp";
  String nomTemporaire = CheminDepuisNatif(garde.Chemin);

  {
    std::unique_ptr<TFileStream> flux;
    try {
      flux = std::make_unique<TFileStream>(nomTemporaire, fmCreate);
    } catch (const EFCreateError&) {
      // The error names the file the caller asked for, not the temporary one.
      DWORD code = GetLastError() ? GetLastError() : ERROR_PATH_NOT_FOUND;
      throw EFCreateError(SFCreateErrorEx, String(nomFichier), SysErrorMessage(code));
    }
    struct stat ancien;
    if (prive)
      ::fchmod(flux->Handle(), S_IRUSR | S_IWUSR);
    else if (::stat(cible.c_str(), &ancien) == 0)
      ::fchmod(flux->Handle(), ancien.st_mode & 07777);
    ecrire(*flux);
    if (::fsync(flux->Handle()) != 0) EchecCreation(nomFichier, errno);
  }  // closed before the rename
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

void EcrireFichierAtomique(StringView nomFichier, const void* octets, size_t nombre, bool prive) {
  EcrireFichierRemplacement(
      nomFichier,
      [&](TStream& flux) {
        // A short write (disk full, size limit) is a failure to create the file, with the system's reason.
        if (flux.Write(octets, static_cast<int64_t>(nombre)) != static_cast<int64_t>(nombre)) {
          DWORD code = GetLastError() ? GetLastError() : ERROR_DISK_FULL;
          throw EFCreateError(SFCreateErrorEx, String(nomFichier), SysErrorMessage(code));
        }
      },
      prive);
}
