/*
 * Makes an inotify watch on one folder behave as a waitable kernel object. The first-notification
 * call checks its arguments, opens the watch and registers the object under a handle. Waits poll
 * the descriptor without reading it, so the handle stays signalled until the next-notification
 * call drains the events. Draining is also where the loss of the folder is noticed; from then on
 * the object stays signalled and each further drain fails.
 */
#include "platform/loop/ChangeNotification.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr DWORD kKnownFilters = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                                FILE_NOTIFY_CHANGE_ATTRIBUTES | FILE_NOTIFY_CHANGE_SIZE |
                                FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_LAST_ACCESS |
                                FILE_NOTIFY_CHANGE_CREATION | FILE_NOTIFY_CHANGE_SECURITY;

constexpr uint32_t kNames = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;

uint32_t InotifyMask(DWORD filter) {
  // These bits are asked for whatever the filter: a path that is not a folder is refused, and the
  // folder's own deletion or move wakes the waiters. Filter 0x010 adds modification, close after
  // writing, attributes and the four name events.
  uint32_t mask = IN_ONLYDIR | IN_DELETE_SELF | IN_MOVE_SELF;
  if (filter & (FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME)) mask |= kNames;
  if (filter & (FILE_NOTIFY_CHANGE_ATTRIBUTES | FILE_NOTIFY_CHANGE_SECURITY)) mask |= IN_ATTRIB;
  if (filter & FILE_NOTIFY_CHANGE_SIZE) mask |= IN_MODIFY | IN_CLOSE_WRITE;
  if (filter & FILE_NOTIFY_CHANGE_LAST_WRITE) mask |= IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | kNames;
  if (filter & FILE_NOTIFY_CHANGE_LAST_ACCESS) mask |= IN_ACCESS;
  if (filter & FILE_NOTIFY_CHANGE_CREATION) mask |= IN_CREATE | IN_MOVED_TO;
  return mask;
}

class ChangeNotificationObject : public KernelObject {
 public:
  ~ChangeNotificationObject() override {
    if (fd_ >= 0) ::close(fd_);
  }

  bool Open(const std::string& folder, DWORD filter) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) {
      SetLastErrorFromErrno();
      return false;
    }
    // On failure the descriptor stays in fd_, and the destructor closes it.
    if (::inotify_add_watch(fd_, folder.c_str(), InotifyMask(filter)) < 0) {
      SetLastErrorFromErrno();
      return false;
    }
    return true;
  }

  bool Waitable() const override { return true; }
  // Signalled while changes wait to be taken; a wait does not take them.
  WaitOutcome TryAcquire() override {
    // The events that told of the loss have been read by now, so the descriptor alone could look
    // quiet; the flag keeps waiters from sleeping on a dead watch.
    if (folderGone_) return WaitOutcome::Acquired;
    pollfd p{fd_, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN) ? WaitOutcome::Acquired : WaitOutcome::NotSignalled;
  }
  WaitSource Source() const override { return WaitSource{fd_, 0}; }

  bool TakeChanges() {
    alignas(inotify_event) char buffer[4096];
    // Reads until the non-blocking descriptor answers EAGAIN, since one buffer may not hold all
    // the events and a single one left over would keep the handle signalled.
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n < 0) {
        if (errno == EINTR) continue;
        if (errno == EAGAIN) break;
        SetLastErrorFromErrno();
        return false;
      }
      if (n == 0) break;
      for (ssize_t at = 0; at < n;) {
        inotify_event event;
        // Records vary in length: event.len bytes of name follow each header, so the step is
        // header plus name.
        std::memcpy(&event, buffer + at, sizeof event);
        if (event.mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) folderGone_ = true;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
      }
    }
    if (folderGone_) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return false;
    }
    return true;
  }

 private:
  int fd_ = -1;
  bool folderGone_ = false;
};

}  // namespace

HANDLE FindFirstChangeNotification(const std::string& nativeFolder, DWORD filter) {
  // A single unknown bit refuses the whole filter: 0x080 is not among the known ones, so 0x081
  // fails too.
  if (nativeFolder.empty() || filter == 0 || (filter & ~kKnownFilters) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  auto object = std::make_shared<ChangeNotificationObject>();
  if (!object->Open(nativeFolder, filter)) return INVALID_HANDLE_VALUE;
  const HANDLE handle = RegisterKernelObject(std::move(object));
  return handle != 0 ? handle : INVALID_HANDLE_VALUE;
}

bool FindNextChangeNotification(HANDLE handle) {
  auto object = LookupKernelObjectAs<ChangeNotificationObject>(handle);
  if (!object) return false;
  AcquisitionGuard guard;
  return object->TakeChanges();
}

bool FindCloseChangeNotification(HANDLE handle) {
  // The typed lookup keeps this call from closing a handle of another kind.
  if (!LookupKernelObjectAs<ChangeNotificationObject>(handle)) return false;
  return CloseHandle(handle);
}
