// Replacing a file without ever leaving it half-written.
//
// The new content is written to a temporary file beside the target (same
// folder, so the final rename stays on one file system), flushed to disk, and
// renamed over the target in one step. Until the rename the old file is
// untouched; after it the new one is whole. When writing fails, the temporary
// file is removed and the error passes on; the target is as it was.
#pragma once

#include <functional>

#include "platform/core/Strings.h"

class TStream;

// Runs `ecrire` on a stream over a new temporary file beside `nomFichier`, then
// puts that file in place of `nomFichier`. Keeps the permissions of a file
// that is replaced. Raises EFCreateError with the system's reason when the
// temporary file cannot be created, flushed or renamed.
void EcrireFichierRemplacement(StringView nomFichier, const std::function<void(TStream&)>& ecrire);
