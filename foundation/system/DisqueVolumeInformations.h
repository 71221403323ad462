// The state of a drive (is it ready, full, unreachable...) and whether a drive is
// remote. Nothing here raises.
//
// On Linux a "drive" is the mounted file system holding a path: the drive of a
// path without a drive letter is its mount point. Drive letters and UNC roots have
// no Linux counterpart: their search fails as a missing path.
#pragma once

#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"
#include "platform/core/WinError.h"

enum EDiskStatus {
  DS_UnKnown,
  DS_Success,
  DS_FileNotFound,
  DS_PathNotFound,
  DS_DriveIsInvalid,
  DS_DiskHasFiles,
  DS_DiskIsEmpty,
  DS_NoDiskInDrive,
  DS_DiskIsUnAccessible,
  DS_DiskIsFull,
  DS_DiskIsCorrupted,
  DS_DiskIsUnFormatted,
  DS_DiskIsWriteProtected,
  DS_NetworkUnReachable,
};

NV_RESOURCESTRING(SDisqueInaccessible, u"Le disque est inaccessible.");

class TDisqueInfos : public TClasseNonInstanciable {
 public:
  // Searches any entry of the drive (of the path's drive without `estLecteur`) and
  // maps the search's result. With `message`, a failure is described there: the
  // status's own text when it has one, else the system's message, then " (D\)".
  static EDiskStatus GetStatutDisque(StringView lecteur, String* message = nullptr, bool estLecteur = false);
  // True for DS_Success, DS_FileNotFound, DS_DiskHasFiles, DS_DiskIsEmpty and DS_DiskIsFull.
  static bool LeDisqueEstPret(StringView lecteur, String* message = nullptr, bool estLecteur = false);
  // The status of a search's Windows error code.
  static EDiskStatus StatutDepuisCode(DWORD code);
  // The drive of a path: its drive letter or UNC root, else its mount point.
  static String LecteurDuChemin(StringView chemin);
  // The Windows code of a search of any entry in a drive or folder.
  static DWORD ChercherUneEntree(StringView dossier);
};

class TNVPartition : public TClasseNonInstanciable {
 public:
  // False for an empty name; else true unless the name's file system is a local
  // disk (network file systems, removable and optical media, and names without a
  // Linux counterpart are remote; memory file systems count as local).
  static bool EstDisqueDistant(StringView nom);
};
