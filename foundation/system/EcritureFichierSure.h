// Replacing a file without ever leaving it half-written: the one writer of
// settings, resource and state files above the platform layer (copies over a
// file, resource bundles and downloaded language modules included).
//
// The new content is written to a temporary file beside the target (same
// folder, so the final rename stays on one file system), flushed to disk, and
// renamed over the target in one step; the folder is flushed too, so the
// rename survives a crash. Until the rename the old file is untouched; after
// it the new one is whole. When writing fails, the temporary file is removed
// and the error passes on; the target is as it was.
//
// A writer killed mid-way (SIGKILL, power cut) leaves its temporary file,
// "<target>.<8 hexadecimal digits>.tmp": the next write of the same target
// removes such files when they are ours (same owner), older than that write,
// and held by no live writer (each writer locks its temporary file until it
// is renamed or removed).
//
// An existing file that this process may not write is not replaced: the
// write is refused with the system's reason (as writing into it would be),
// although the folder's rights would let a rename through.
//
// The new file keeps the old one's permission bits, or is readable by its
// owner only when `prive` is set (files holding keys). A file reached through
// a symbolic link is replaced where the link points, and the link stays.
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
