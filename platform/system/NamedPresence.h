// Named objects that processes hold only to be seen: the stand-in of a named
// kernel object (a semaphore nobody waits on) that a program creates to tell
// the others that it runs. Each name is a lock file that every holder keeps
// share-locked (flock): the system releases it when a holder dies, as Windows
// closes a dead process's handles, and the file goes when its last holder
// closes it, so a name nobody holds leaves nothing behind.
//
// Namespaces:
// - "Global\name": the whole machine, every user, in one machine-wide folder
//   (`MachineLocksFolder`). A holder's file is private to its user (mode 0600):
//   another user's name cannot be opened (ERROR_ACCESS_DENIED) and so counts
//   as taken;
// - "Local\name" (or no prefix): the user's current login session, in a folder
//   of that session under the user's settings root.
// Joining a name and leaving it are serialised between processes by a guard
// file in the namespace's folder, so that "does anybody hold it?" and taking
// one's share are one step.
#pragma once

#include <filesystem>

#include "platform/core/Strings.h"
#include "platform/system/KernelObject.h"

// A handle on the name (not waitable). The last error is ERROR_ALREADY_EXISTS
// when another handle (of any process) held the name, else ERROR_SUCCESS. On
// failure 0: ERROR_ACCESS_DENIED (another user's), ERROR_INVALID_NAME...
HANDLE CreateNamedPresence(StringView name);

// The machine-wide folder of "Global\" names: "$NORVANE_ROOT/machine-locks" when
// NORVANE_ROOT is set (tests), else "/run/lock/norvane" (or "/tmp/norvane-locks"
// without /run/lock). Created shared and sticky (mode 1777) when missing.
std::filesystem::path MachineLocksFolder();
