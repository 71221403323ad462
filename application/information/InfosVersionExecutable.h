// The version and the platform of the running executable.
//
// The version is read, like any file's, from the executable's own version stamp
// (`VersionFichier`, Version.h): a block embedded at build time from the
// project's version (CMake writes it into VersionCompilation.h). It is read on
// first demand and kept for the process; a reading that failed is not kept, so
// a later call reads again and fails the same way rather than answer a wrong
// version. Both platform answers are fixed by the build.
#pragma once

#include "application/information/Version.h"
#include "platform/core/TypeInfo.h"

// The platform an executable was built for.
NV_ENUM(TypePlateforme, win32, win64, osx64);

// The running executable's full file name.
String NomFichierExecutable();

// The running executable's version (four numbers); raises "Impossible de lire
// les informations de version du fichier ..." when its stamp cannot be read.
TypeVersion VersionExecutable();
// The platform of the running executable: win64 for this program.
TypePlateforme PlateformeExecutable();
// The platform under which the update packages of this executable are named.
TypePlateforme PlateformePaquets();
