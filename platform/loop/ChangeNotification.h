// Folder-change notifications as kernel objects, over inotify: a handle that
// is signalled once something of the kinds asked for changed in one folder
// (its sub-folders are not watched), waitable with WaitForMultipleObjects or
// MsgWaitForMultipleObjects like any other object.
//
// The handle stays signalled until FindNextChangeNotification takes the
// changes seen so far and re-arms it. When the folder itself goes away
// (deleted, moved, unmounted), the handle is signalled and the next
// FindNextChangeNotification fails with ERROR_FILE_NOT_FOUND.
//
// Filters: a change of the last-write time also covers a file that appears,
// disappears or is replaced by a rename, since a reader by name sees a new
// last-write time then (settings files are saved by replacement).
#pragma once

#include <string>

#include "platform/system/KernelObject.h"

inline constexpr DWORD FILE_NOTIFY_CHANGE_FILE_NAME = 0x001;
inline constexpr DWORD FILE_NOTIFY_CHANGE_DIR_NAME = 0x002;
inline constexpr DWORD FILE_NOTIFY_CHANGE_ATTRIBUTES = 0x004;
inline constexpr DWORD FILE_NOTIFY_CHANGE_SIZE = 0x008;
inline constexpr DWORD FILE_NOTIFY_CHANGE_LAST_WRITE = 0x010;
inline constexpr DWORD FILE_NOTIFY_CHANGE_LAST_ACCESS = 0x020;
inline constexpr DWORD FILE_NOTIFY_CHANGE_CREATION = 0x040;
inline constexpr DWORD FILE_NOTIFY_CHANGE_SECURITY = 0x100;

// `nativeFolder`: the folder's Linux path (UTF-8). INVALID_HANDLE_VALUE with
// the last error set on failure: ERROR_INVALID_PARAMETER for an empty or
// unknown filter, the system's error otherwise (ERROR_FILE_NOT_FOUND for a
// missing folder).
HANDLE FindFirstChangeNotification(const std::string& nativeFolder, DWORD filter);
// Takes the changes seen so far; the handle is signalled again at the next one.
bool FindNextChangeNotification(HANDLE handle);
bool FindCloseChangeNotification(HANDLE handle);
