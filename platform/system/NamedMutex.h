// Named mutexes shared between processes, as lock files under the settings
// root ("locks/mutex/<Global|Local>/<name>.lock"), held with flock so that the
// system releases them when a process dies, as it closes a dead process's
// handles on Windows.
//
// Within a process a name always gives the same object (several handles on
// it), with the ownership rules of every mutex (Synchro.h): one owning thread,
// recursive takings, release by the owner, abandonment when the owner ends.
// Across processes:
// - one process at a time owns the mutex; a waiting process looks again every
//   few milliseconds (a lock file cannot announce its release);
// - a process that dies owning it leaves it abandoned: the next taker, in any
//   process, gets WAIT_ABANDONED_0 + i;
// - CreateMutex reports ERROR_ALREADY_EXISTS when any process (this one
//   included) holds a handle on the name, and then ignores `initialOwner`.
// Names are case-sensitive; "Global\" and "Local\" choose the namespace (no
// prefix means "Local\"), and both live under the user's settings root.
#pragma once

#include <string>

#include "platform/core/Strings.h"
#include "platform/system/KernelObject.h"

// With an empty name, an unnamed mutex. Sets the last error to
// ERROR_ALREADY_EXISTS or ERROR_SUCCESS on success.
HANDLE CreateMutex(bool initialOwner, StringView name);
// A handle on an existing named mutex; ERROR_FILE_NOT_FOUND when no process
// holds one.
HANDLE OpenMutex(StringView name);

// The file name of a kernel object's name: readable characters kept, the
// others escaped; long names end with a hash of the whole name.
std::string EscapeObjectName(const std::string& utf8);
