#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

// What happened to a watched file.
enum class WatcherChangeTypes : int {
  Created = 1,
  Deleted = 2,
  Changed = 4,
  Renamed = 8,
  All = 15
};

// Which changes a watcher reports (bits).
enum NotifyFilters : int {
  kNotifyFileName = 1,       // files created, deleted, renamed
  kNotifyDirectoryName = 2,  // directories created, deleted, renamed
  kNotifyLastWrite = 16,     // content written
  kNotifyLastAccess = 32,    // metadata changed (times set explicitly, permissions)
};

struct FileSystemEventArgs {
  WatcherChangeTypes changeType = WatcherChangeTypes::Changed;
  std::string directory;
  std::string name;
  std::string fullPath;
};

// Watches the entries of one directory whose name equals a filter, on a thread of its own
// (inotify on Linux; elsewhere nothing is reported). The handler runs on that thread and must only
// hand work over. Reading a file is no change: a listener that reloads the file would otherwise
// trigger itself. Destroying the watcher (or Dispose) stops the thread; no handler call runs after
// that returns.
class FileSystemWatcher {
 public:
  using Handler = std::function<void(const FileSystemEventArgs&)>;

  FileSystemWatcher(std::string directory, std::string filter, int notifyFilter, Handler handler);
  FileSystemWatcher(const FileSystemWatcher&) = delete;
  FileSystemWatcher& operator=(const FileSystemWatcher&) = delete;
  ~FileSystemWatcher();

  // Points the watcher at another directory and file name (takes effect at once).
  void Retarget(std::string directory, std::string filter);
  // Off: changes are dropped; on: they reach the handler. Starts the thread on first use.
  void SetEnableRaisingEvents(bool enabled);
  bool EnableRaisingEvents() const { return raising_.load(); }
  // False when the platform offers no watching or the directory can't be watched.
  bool IsWatching() const;
  void Dispose();

  const std::string& Directory() const { return directory_; }
  const std::string& Filter() const { return filter_; }

 private:
  struct Native;
  void Run();
  void Watch();  // (re)adds the directory watch; native lock held

  std::string directory_;
  std::string filter_;
  int notifyFilter_;
  Handler handler_;
  std::atomic<bool> raising_{false};
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;  // guards directory_, filter_ and the native watch
  std::unique_ptr<Native> native_;
  std::thread thread_;
};

}  // namespace engine
