/*
 * Watches one directory through inotify on Linux and passes on changes to the entry whose name
 * equals the filter. The constructor opens the descriptors and adds the watch, but the thread
 * starts only when events are first enabled. Run then waits in poll, matches each event against
 * the current target under the mutex and calls the handler outside it. Dispose wakes and joins
 * that thread before it closes the descriptors. On other platforms the same methods only store
 * their settings.
 */
#include "engine/resources/file_system_watcher.h"

#include <utility>

#include "engine/core/debug.h"

#if defined(__linux__)
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace engine {

#if defined(__linux__)

struct FileSystemWatcher::Native {
  int inotifyFd = -1;
  // An eventfd that Dispose writes to, so that a poll with no timeout returns at once.
  int wakeFd = -1;
  int watch = -1;
};

namespace {

// File and directory names map to the same inotify bits; Run tells them apart later by IN_ISDIR.
// For example, a filter of 17 (file name and last write) asks for create, delete, move and modify.
std::uint32_t MaskOf(int notifyFilter) {
  std::uint32_t mask = IN_DELETE_SELF | IN_MOVE_SELF;
  if (notifyFilter & (kNotifyFileName | kNotifyDirectoryName)) {
    mask |= IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
  }
  if (notifyFilter & kNotifyLastWrite) mask |= IN_MODIFY;
  if (notifyFilter & kNotifyLastAccess) mask |= IN_ATTRIB;
  return mask;
}

}  // namespace

FileSystemWatcher::FileSystemWatcher(std::string directory, std::string filter, int notifyFilter,
                                     Handler handler)
    : directory_(std::move(directory)),
      filter_(std::move(filter)),
      notifyFilter_(notifyFilter),
      handler_(std::move(handler)),
      native_(std::make_unique<Native>()) {
  native_->inotifyFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  native_->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (native_->inotifyFd < 0 || native_->wakeFd < 0) {
    Debug::LogError(std::string("FileSystemWatcher: can't watch files: ") + std::strerror(errno));
    return;
  }
  std::lock_guard lock(mutex_);
  Watch();
}

FileSystemWatcher::~FileSystemWatcher() { Dispose(); }

// The caller must hold the mutex. Events still queued from the removed watch carry its old
// descriptor, so Run drops them. IN_ONLYDIR makes the call fail when the path is not a directory.
void FileSystemWatcher::Watch() {
  if (native_->inotifyFd < 0) return;
  if (native_->watch >= 0) inotify_rm_watch(native_->inotifyFd, native_->watch);
  native_->watch =
      inotify_add_watch(native_->inotifyFd, directory_.c_str(), MaskOf(notifyFilter_) | IN_ONLYDIR);
  if (native_->watch < 0) {
    Debug::LogError("FileSystemWatcher: can't watch " + directory_ + ": " + std::strerror(errno));
  }
}

bool FileSystemWatcher::IsWatching() const {
  std::lock_guard lock(mutex_);
  return native_ && native_->watch >= 0;
}

void FileSystemWatcher::Retarget(std::string directory, std::string filter) {
  std::lock_guard lock(mutex_);
  if (!native_) return;
  // Compared before the move below overwrites directory_. If only the filter changes, the watch
  // stays, and events already queued are matched against the new name.
  const bool sameDirectory = directory == directory_;
  directory_ = std::move(directory);
  filter_ = std::move(filter);
  if (!sameDirectory) Watch();
}

void FileSystemWatcher::SetEnableRaisingEvents(bool enabled) {
  raising_.store(enabled);
  // The thread is started once and keeps running when events are switched off. It goes on draining
  // the queue, so changes made meanwhile are dropped rather than delivered later.
  if (enabled && !thread_.joinable() && native_ && native_->inotifyFd >= 0) {
    thread_ = std::thread([this] { Run(); });
  }
}

// The stop flag is set before the wake-up so that the thread sees it. The join happens without the
// mutex, which Run needs to finish its current event, and before the descriptors close, since Run
// is using them. Must not be called from the handler, because a thread cannot join itself. A
// second call finds native_ empty and returns.
void FileSystemWatcher::Dispose() {
  raising_.store(false);
  stop_.store(true);
  if (native_ && native_->wakeFd >= 0) {
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t written = write(native_->wakeFd, &one, sizeof one);
  }
  if (thread_.joinable()) thread_.join();
  std::lock_guard lock(mutex_);
  if (!native_) return;
  if (native_->inotifyFd >= 0) close(native_->inotifyFd);
  if (native_->wakeFd >= 0) close(native_->wakeFd);
  native_.reset();
}

void FileSystemWatcher::Run() {
  // Events are read in place, so the buffer needs their alignment. One event takes at most 16 +
  // 256 bytes, so at least 30 fit.
  alignas(inotify_event) char buffer[8192];
  while (!stop_.load()) {
    pollfd fds[2] = {{native_->inotifyFd, POLLIN, 0}, {native_->wakeFd, POLLIN, 0}};
    const int ready = poll(fds, 2, -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      Debug::LogError(std::string("FileSystemWatcher: poll failed: ") + std::strerror(errno));
      return;
    }
    if (stop_.load() || (fds[1].revents & POLLIN)) return;
    if (!(fds[0].revents & POLLIN)) continue;
    const ssize_t length = read(native_->inotifyFd, buffer, sizeof buffer);
    if (length <= 0) continue;
    for (ssize_t offset = 0; offset < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
      // Advanced before any `continue`, or a skipped event would be read forever. The length
      // includes the name's padding: a len of 16 moves 32 bytes on.
      offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      FileSystemEventArgs args;
      {
        // The lock ends with this block, so the handler may call Retarget without a deadlock.
        std::lock_guard lock(mutex_);
        // Events about the directory itself have no name and are dropped here, as are those from
        // an earlier watch.
        if (event->wd != native_->watch || event->len == 0) continue;
        const std::string name = event->name;
        if (name != filter_) continue;
        args.directory = directory_;
        args.name = name;
        args.fullPath = directory_ + "/" + name;
      }
      // A save that renames a temporary file onto the watched name arrives as IN_MOVED_TO and is
      // reported as Renamed, not Changed.
      if (event->mask & IN_CREATE || event->mask & IN_MOVED_TO) {
        args.changeType =
            (event->mask & IN_CREATE) ? WatcherChangeTypes::Created : WatcherChangeTypes::Renamed;
      } else if (event->mask & IN_DELETE) {
        args.changeType = WatcherChangeTypes::Deleted;
      } else if (event->mask & IN_MOVED_FROM) {
        args.changeType = WatcherChangeTypes::Renamed;
      } else {
        args.changeType = WatcherChangeTypes::Changed;
      }
      const bool isDirectory = (event->mask & IN_ISDIR) != 0;
      // Changed needs no test, since the mask asked for those events only if the filter did. With
      // a filter of 1, a new directory of the right name gives 1 & 2 = 0 and is dropped.
      const bool wanted = isDirectory ? (notifyFilter_ & kNotifyDirectoryName) != 0 ||
                                            args.changeType == WatcherChangeTypes::Changed
                                      : args.changeType == WatcherChangeTypes::Changed ||
                                            (notifyFilter_ & kNotifyFileName) != 0;
      if (wanted && raising_.load() && handler_) handler_(args);
    }
  }
}

#else

// Empty but complete, because the unique_ptr member needs a full type to destroy.
struct FileSystemWatcher::Native {};

FileSystemWatcher::FileSystemWatcher(std::string directory, std::string filter, int notifyFilter,
                                     Handler handler)
    : directory_(std::move(directory)),
      filter_(std::move(filter)),
      notifyFilter_(notifyFilter),
      handler_(std::move(handler)) {
  Debug::LogWarning("FileSystemWatcher: file watching is not available on this platform");
}
FileSystemWatcher::~FileSystemWatcher() = default;
void FileSystemWatcher::Watch() {}
bool FileSystemWatcher::IsWatching() const { return false; }
void FileSystemWatcher::Retarget(std::string directory, std::string filter) {
  std::lock_guard lock(mutex_);
  directory_ = std::move(directory);
  filter_ = std::move(filter);
}
// Only the flag is kept; no thread starts, so the handler is never called.
void FileSystemWatcher::SetEnableRaisingEvents(bool enabled) { raising_.store(enabled); }
void FileSystemWatcher::Dispose() { raising_.store(false); }
void FileSystemWatcher::Run() {}

#endif

}  // namespace engine
