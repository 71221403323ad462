// Files: last-write time and size of the first file a name (possibly with
// wildcards in its last component) matches, the full form of a bare name, and the
// real right to create files in a folder, copies. Paths follow the grammar of
// NVPath.h. Nothing here raises: absence answers 0 or false.
#pragma once

#include <cstdint>

#include "foundation/texts/Horloges.h"
#include "foundation/objects/ObjetInterfacable.h"
#include "platform/core/Strings.h"

class TFile : public TClasseNonInstanciable {
 public:
  // The local last-write time of the first match as a date-time; 0 when none.
  static TDateTime LastWriteTime(StringView fichier);
  // The size in bytes of the first match; 0 when none.
  static int64_t GetSize(StringView fichier);
  // The path unchanged when it has a folder part; a bare name made absolute
  // against the current folder.
  static String ExpandName(StringView chemin);
  // Creates a file named by a new braced GUID in the folder, closes it and
  // deletes it: true only when all three succeeded. A probe created is always
  // deleted, also when closing it failed.
  static bool DroitReelDEcrireDansRepertoire(StringView dossier);
  // Copies a file, content, permission bits and last-write time, as the
  // system's copy does. Without `ecraser` an existing destination makes it
  // fail (ERROR_FILE_EXISTS). The copy is written beside the destination and
  // renamed into place, so a failed copy never leaves a half-written file;
  // with `ecraser` through the atomic writer (EcritureFichierSure.h), which
  // refuses a destination this process may not write (ERROR_ACCESS_DENIED).
  // False, with the thread's last error, on failure.
  static bool DoCopy(StringView source, StringView destination, bool ecraser);
};
