// Replacing a file without ever leaving it half-written, for the layers above
// the platform (copies over a file, resource bundles, downloaded language
// modules, settings and state files): the platform's one atomic writer
// (platform/system/AtomicFile.h), over a stream and with the system's errors
// raised. In short: the content goes to a temporary file beside the target,
// flushed, then renamed over it (the folder flushed too), so the target is
// always the old or the new file, whole; temporary files left by killed
// writers are swept by the next write; an existing file this process may not
// write is refused with the system's reason, not replaced; the new file keeps
// the old one's permission bits, or is readable by its owner only when
// `prive` is set (files holding keys); a symbolic link stays and its target
// is replaced.
#pragma once

#include <cstddef>
#include <functional>

#include "platform/core/Strings.h"

class TStream;
struct stat;

// Runs `ecrire` on a stream over a new temporary file beside `nomFichier`, then
// puts that file in place of `nomFichier`. Raises EFCreateError with the
// system's reason when `nomFichier` exists and may not be written, or when
// the temporary file cannot be created, flushed or renamed. `ecrit`, when given, receives the state of the file this call
// wrote (identity, size, modification time), taken before the rename: a
// stat of the name afterwards could already see another process's file.
void EcrireFichierRemplacement(StringView nomFichier, const std::function<void(TStream&)>& ecrire,
                               bool prive = false, struct stat* ecrit = nullptr);
// The same with the whole content given at once; a short write raises
// EFCreateError too.
void EcrireFichierAtomique(StringView nomFichier, const void* octets, size_t nombre, bool prive = false,
                           struct stat* ecrit = nullptr);
