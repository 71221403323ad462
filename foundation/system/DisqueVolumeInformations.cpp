/*
 * Judges a drive by trying to list it. GetStatutDisque settles which drive is meant,
 * ChercherUneEntree looks for one entry there and answers with a Windows error code, and
 * StatutDepuisCode maps that code to a status, which LeDisqueEstPret reduces to yes or no.
 * EstDisqueDistant stands apart: it asks for the kind of file system and lists nothing. No state
 * is kept between calls.
 */
#include "foundation/system/DisqueVolumeInformations.h"

#include <dirent.h>

#include <cerrno>
#include <string>

#include "foundation/system/NVPath.h"
#include "platform/core/Format.h"
#include "platform/system/SystemInfo.h"

namespace {

constexpr DWORD kNoMoreFiles = 18;
constexpr DWORD kNotDosDisk = 26;
constexpr DWORD kHandleDiskFull = 39;
constexpr DWORD kNetworkUnreachable = 1231;
constexpr DWORD kDiskCorrupt = 1393;
constexpr DWORD kUnrecognizedMedia = 1785;
constexpr DWORD kStgDiskWriteProtected = 0x80030013u;  // -2147287021

// The texts of the statuses; only DS_UnKnown has one of its own.
const ResString* TexteStatut(EDiskStatus s) { return s == DS_UnKnown ? &SDisqueInaccessible : nullptr; }

// Picks out the errno values that need a particular code for StatutDepuisCode and leaves the
// others to the general conversion. EHOSTDOWN, for example, becomes kNetworkUnreachable, hence
// DS_NetworkUnReachable.
DWORD CodeDepuisErrno(int e) {
  switch (e) {
    case ENOENT: return ERROR_PATH_NOT_FOUND;
    case ENOMEDIUM: return ERROR_NOT_READY;
    case EMEDIUMTYPE: return kUnrecognizedMedia;
    case EUCLEAN: return kDiskCorrupt;
    case EHOSTUNREACH:
    case ENETUNREACH:
    case EHOSTDOWN: return kNetworkUnreachable;
    case ECONNABORTED: return ERROR_CONNECTION_ABORTED;
    case ENOTDIR: return ERROR_DIRECTORY;
    default: return ErrnoToWinError(e);
  }
}

}  // namespace

EDiskStatus TDisqueInfos::StatutDepuisCode(DWORD code) {
  switch (code) {
    // A search succeeds only by finding an entry, so success means the drive has files.
    case ERROR_SUCCESS: return DS_DiskHasFiles;
    case ERROR_FILE_NOT_FOUND: return DS_FileNotFound;
    case ERROR_PATH_NOT_FOUND: return DS_PathNotFound;
    case kNoMoreFiles: return DS_DiskIsEmpty;
    case ERROR_NOT_READY: return DS_NoDiskInDrive;
    case kNotDosDisk: return DS_DiskIsUnAccessible;
    case kHandleDiskFull:
    case ERROR_DISK_FULL: return DS_DiskIsFull;
    case kNetworkUnreachable:
    case ERROR_CONNECTION_ABORTED: return DS_NetworkUnReachable;
    case kDiskCorrupt: return DS_DiskIsCorrupted;
    case kUnrecognizedMedia: return DS_DiskIsUnFormatted;
    case kStgDiskWriteProtected: return DS_DiskIsWriteProtected;
    default: return DS_UnKnown;
  }
}

String TDisqueInfos::LecteurDuChemin(StringView chemin) {
  String lecteur = ExtraireLecteur(chemin);
  if (!lecteur.empty() || chemin.empty()) return lecteur;
  // With no drive letter or UNC root, the path is completed first, then its mount point is looked
  // up; if either step fails the answer is an empty string.
  std::string natif, montage;
  if (!EssayerCheminNatif(CheminComplet(chemin), natif) || MountPointOf(natif, montage) != ERROR_SUCCESS) return String();
  return CheminDepuisNatif(montage);
}

DWORD TDisqueInfos::ChercherUneEntree(StringView dossier) {
  std::string natif;
  DWORD code = ERROR_PATH_NOT_FOUND;
  if (!EssayerCheminNatif(dossier, natif, &code)) return code;
  DIR* d = opendir(natif.empty() ? "." : natif.c_str());
  if (!d) return CodeDepuisErrno(errno);
  code = ERROR_FILE_NOT_FOUND;  // an empty drive: nothing matches
  while (dirent* e = readdir(d)) {
    std::string_view n(e->d_name);
    // These two names are listed even in an empty folder, so counting them would make an empty
    // drive look filled.
    if (n != "." && n != "..") {
      code = ERROR_SUCCESS;
      break;
    }
  }
  closedir(d);
  return code;
}

EDiskStatus TDisqueInfos::GetStatutDisque(StringView lecteur, String* message, bool estLecteur) {
  String d = estLecteur ? String(lecteur) : LecteurDuChemin(lecteur);
  // One character is a drive letter: "X" searches "X:\*.*". The Linux root "/" is a path.
  bool lettre = d.size() < 2 && !(d.size() == 1 && EstSeparateurChemin(d[0]));
  String dossier = lettre ? d + u":\\" : d;
  DWORD code = ChercherUneEntree(dossier);
  EDiskStatus statut = StatutDepuisCode(code);
  // An empty drive gives ERROR_FILE_NOT_FOUND, so the message is filled even though
  // LeDisqueEstPret answers true; on success it is left untouched.
  if (message && code != ERROR_SUCCESS) {
    const ResString* texte = TexteStatut(statut);
    *message = (texte ? LoadResString(*texte) : SysErrorMessage(code)) + Format(u" (%s)", AvecSeparateurFinal(d));
  }
  return statut;
}

bool TDisqueInfos::LeDisqueEstPret(StringView lecteur, String* message, bool estLecteur) {
  switch (GetStatutDisque(lecteur, message, estLecteur)) {
    case DS_Success:
    case DS_FileNotFound:
    case DS_DiskHasFiles:
    case DS_DiskIsEmpty:
    case DS_DiskIsFull:
      return true;
    default:
      return false;
  }
}

bool TNVPartition::EstDisqueDistant(StringView nom) {
  if (nom.empty()) return false;
  String racine(nom);
  while (!racine.empty() && EstSeparateurChemin(racine.back())) racine.pop_back();
  // Trailing separators are cut to a single one, so "/mnt//" becomes "/mnt/"; a name made only of
  // separators, such as "/", is cut to nothing and gets its first character back.
  racine = AvecSeparateurFinal(racine.empty() ? String(nom.substr(0, 1)) : racine);
  std::string natif;
  if (!EssayerCheminNatif(racine, natif)) return true;
  DriveKind genre = QueryDriveKind(natif);
  return genre != DriveKind::Fixed && genre != DriveKind::RamDisk;
}
