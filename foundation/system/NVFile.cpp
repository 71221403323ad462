#include "foundation/system/NVFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "foundation/system/EcritureFichierSure.h"
#include "foundation/system/NVDirectory.h"
#include "foundation/system/NVPath.h"
#include "foundation/objects/MetaInfo.h"
#include "foundation/texts/Flux.h"

namespace {

bool AJokers(StringView s) { return s.find_first_of(u"*?") != StringView::npos; }

// The facts of the first entry the name matches, as the system's directory
// search finds it: wildcards only in the last component.
bool PremiereCorrespondance(StringView nom, struct stat& st) {
  if (nom.empty()) return false;
  String dossier = ExtraireDossier(nom), dernier = ExtraireNomFichier(nom);
  if (AJokers(dossier) || dernier.empty()) return false;
  std::string natifDossier;
  if (!EssayerCheminNatif(dossier, natifDossier)) return false;
  if (!AJokers(dernier)) {
    std::string n;
    return EssayerCheminNatif(nom, n) && stat(n.c_str(), &st) == 0;
  }
  std::vector<TypeEntreeDossier> entrees;
  if (!ListerEntreesDossier(natifDossier, dernier, entrees) || entrees.empty()) return false;
  std::string premier = (natifDossier.empty() ? std::string(".") : natifDossier) + "/" + ToUtf8(entrees.front().Nom);
  return stat(premier.c_str(), &st) == 0;
}

}  // namespace

TDateTime TFile::LastWriteTime(StringView fichier) {
  struct stat st {};
  if (!PremiereCorrespondance(fichier, st)) return 0;
  // Seconds since 1970 to milliseconds since 1601, the clock of the date-time conversions.
  constexpr int64_t kSecondes1601a1970 = 11644473600;
  int64_t ms = (static_cast<int64_t>(st.st_mtim.tv_sec) + kSecondes1601a1970) * 1000 + st.st_mtim.tv_nsec / 1000000;
  return UtcMsEnDateTime(ms, false);
}

int64_t TFile::GetSize(StringView fichier) {
  struct stat st {};
  if (!PremiereCorrespondance(fichier, st) || S_ISDIR(st.st_mode)) return 0;
  return static_cast<int64_t>(st.st_size);
}

String TFile::ExpandName(StringView chemin) {
  if (!ExtraireDossier(chemin).empty()) return String(chemin);
  return CheminComplet(chemin);
}

bool TFile::DroitReelDEcrireDansRepertoire(StringView dossier) {
  String sonde = TPath::Make(dossier, TNVFactoryGUID::CreateGUID());
  std::string n;
  if (!EssayerCheminNatif(sonde, n)) return false;
  int fd = open(n.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  bool ferme = close(fd) == 0;
  // The probe goes in every case; an interrupted removal is tried once more.
  bool supprime = unlink(n.c_str()) == 0 || (errno == EINTR && unlink(n.c_str()) == 0);
  return ferme && supprime;
}

bool TFile::DoCopy(StringView source, StringView destination, bool ecraser) {
  namespace fs = std::filesystem;
  std::string de, vers;
  DWORD erreur = ERROR_SUCCESS;
  if (!EssayerCheminNatif(source, de, &erreur) || !EssayerCheminNatif(destination, vers, &erreur)) {
    SetLastError(erreur ? erreur : ERROR_PATH_NOT_FOUND);
    return false;
  }
  struct stat st {};
  if (::stat(de.c_str(), &st) != 0) {
    SetLastErrorFromErrno();
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  if (!ecraser && ::access(vers.c_str(), F_OK) == 0) {
    SetLastError(ERROR_FILE_EXISTS);
    return false;
  }
  if (ecraser) {
    // Replacing goes through the atomic writer: the copy is flushed before it
    // takes the name, leftovers of killed copies are cleared, and a target
    // this process may not write is refused, not replaced.
    SetLastError(ERROR_SUCCESS);
    try {
      EcrireFichierRemplacement(destination, [&](TStream& flux) {
        TFileStream depuis(source, fmOpenRead);
        flux.CopyFrom(depuis, 0);
        // A copy keeps its source's permission bits and time, as a copy by the system does.
        const int fd = dynamic_cast<TFileStream&>(flux).Handle();
        const timespec temps[2] = {st.st_atim, st.st_mtim};
        if (::fchmod(fd, st.st_mode & 07777) != 0 || ::futimens(fd, temps) != 0) {
          SetLastErrorFromErrno();
          throw EWriteError(SysErrorMessage(GetLastError()));
        }
      });
    } catch (const Exception&) {
      if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_DISK_FULL);  // a short write without a reason
      return false;
    }
    SetLastError(ERROR_SUCCESS);
    return true;
  }
  std::string temporaire = vers + "." + ToUtf8(TNVFactoryGUID::CreateGUID().substr(1, 8)) + ".tmp";
  std::error_code ec;
  fs::copy_file(de, temporaire, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::last_write_time(temporaire, fs::last_write_time(de, ec), ec);
  if (!ec) {
    // Without overwriting, a file that appeared meanwhile must not be replaced:
    // link() refuses an existing name where rename() would not.
    if (::link(temporaire.c_str(), vers.c_str()) != 0) ec = std::error_code(errno, std::generic_category());
    ::unlink(temporaire.c_str());
  }
  if (ec) {
    ::unlink(temporaire.c_str());
    SetLastError(ec.value() == EEXIST ? ERROR_FILE_EXISTS : ErrnoToWinError(ec.value()));
    return false;
  }
  SetLastError(ERROR_SUCCESS);
  return true;
}
