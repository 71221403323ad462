// Replacing a file without ever leaving it half-written: the one writer of
// settings, resource and state files (the platform's stores write through it
// directly, the layers above through foundation/system/EcritureFichierSure).
//
// The new content is written to a temporary file beside the target (same
// folder, so the final rename stays on one file system), flushed to disk, and
// renamed over the target in one step; the folder is flushed too, so the
// rename survives a crash. Until the rename the old file is untouched; after
// it the new one is whole. When writing fails, the temporary file is removed
// and the target is as it was.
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
// owner only when `privateFile` is set (files holding keys, the stores'
// files). A file reached through a symbolic link is replaced where the link
// points, and the link stays.
#pragma once

#include <sys/stat.h>

#include <functional>
#include <string>
#include <string_view>

// Runs `write` on a new temporary file beside `target` (a native path), then
// puts that file in place of `target`. `write` answers 0, or an errno that
// ends the replacement; it may also raise, which removes the temporary file
// and passes on. Answers 0 or the errno of the failure (the target is then as
// it was). `written`, when given, receives the state of the file this call
// wrote (identity, size, modification time), taken before the rename.
int ReplaceFileAtomically(const std::string& target, const std::function<int(int fd)>& write,
                          bool privateFile = false, struct stat* written = nullptr);
// The same with the whole content given at once.
int WriteFileAtomically(const std::string& target, std::string_view bytes, bool privateFile = false);
