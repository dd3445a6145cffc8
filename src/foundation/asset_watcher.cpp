/*
 * Turns callbacks from a file watcher's thread into onFileUpdated events on the main thread.
 * Initialize starts or retargets the watcher, whose callback ends in HandleChange; that records
 * the change and posts a step, and RunMainThreadStep later collects what was recorded and raises
 * the events through ReportOnMainThread. Both threads meet only in the mutex-guarded shared state,
 * which the callback and the posted step hold by shared_ptr instead of holding the component.
 * Retargeting skips the queue and reports directly.
 */
#include "foundation/asset_watcher.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <utility>

#include "app/log.h"
#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/core/type_registry.h"
#include "foundation/execute.h"

namespace {

using Core::Extension::Log;
using engine::WatcherChangeTypes;

// Initialising this constant performs the registration, so no other code has to call it.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<AssetWatcher>("AssetWatcher")
      .Field("debugLevel",
             [](AssetWatcher& w, const nlohmann::json& v) {
               // The value is the level's number, for example 3 for Info; a JSON string would make
               // get<int> throw.
               w.debugLevel = static_cast<AssetWatcher::TraceLevel>(v.get<int>());
             })
      .Field("streamingAssetsFolderRelativeAssetPath",
             [](AssetWatcher& w, const nlohmann::json& v) {
               w.SetStreamingAssetsFolderRelativeAssetPath(v.get<std::string>());
             })
      .Field("watchInEditMode", &AssetWatcher::watchInEditMode);
  return true;
}();

const char* KindName(WatcherChangeTypes kind) {
  switch (kind) {
    case WatcherChangeTypes::Created:
      return "Created";
    case WatcherChangeTypes::Deleted:
      return "Deleted";
    case WatcherChangeTypes::Changed:
      return "Changed";
    case WatcherChangeTypes::Renamed:
      return "Renamed";
    case WatcherChangeTypes::All:
      return "All";
  }
  return "Unknown";
}

}  // namespace

AssetWatcher::AssetWatcher() : shared_(std::make_shared<SharedState>()) {}

// A copy watches nothing until it is enabled; it shares nothing with the original.
AssetWatcher::AssetWatcher(const AssetWatcher& other)
    : engine::Component(other),
      onFileUpdated(other.onFileUpdated),
      debugLevel(other.debugLevel),
      watchInEditMode(other.watchInEditMode),
      streamingAssetsFolderRelativeAssetPath_(other.streamingAssetsFolderRelativeAssetPath_),
      editorAssetPathCache_(other.editorAssetPathCache_),
      isAssetStreamedAsset_(other.isAssetStreamedAsset_),
      shared_(std::make_shared<SharedState>()) {}

// OnDestroy leaves the pointer null, so this acts only when the component goes away with a watcher
// still in place.
AssetWatcher::~AssetWatcher() {
  if (assetFileWatcher_) assetFileWatcher_->Dispose();
}

void AssetWatcher::SetEditorAssetPath(const std::string& projectPath) {
  editorAssetPathCache_ = projectPath;
  const std::string_view prefix = C_projectRelativeStreamingAssetsPath;
  // The prefix is 23 characters long, so "Assets/StreamingAssets/config/settings.xml" yields
  // "config/settings.xml". A path shorter than the prefix just compares unequal, and a path
  // outside the folder leaves the earlier relative path as it was.
  isAssetStreamedAsset_ = std::string_view(projectPath).substr(0, prefix.size()) == prefix;
  if (isAssetStreamedAsset_) {
    streamingAssetsFolderRelativeAssetPath_ = projectPath.substr(prefix.size());
  }
}

// With no relative path set the result ends in a slash, which is not a regular file, so Initialize
// then keeps no watcher.
std::string AssetWatcher::GetAssetPath() const {
  return engine::Application::streamingAssetsPath() + "/" + streamingAssetsFolderRelativeAssetPath_;
}

void AssetWatcher::OnEnable() {
  if (At(TraceLevel::Verbose)) engine::Debug::Log(Log::Method(this, "OnEnable"));
  Initialize();
}

void AssetWatcher::OnDisable() {
  if (At(TraceLevel::Verbose)) engine::Debug::Log(Log::Method(this, "OnDisable"));
  DisposeFileWatcherIfInUse();
}

void AssetWatcher::OnDestroy() {
  if (assetFileWatcher_) assetFileWatcher_->Dispose();
  assetFileWatcher_.reset();
}

void AssetWatcher::Initialize() {
  const std::string path = GetAssetPath();
  if (path.empty()) return;
  const std::filesystem::path file(path);
  std::error_code error;
  // The error_code overload reports a missing or unreadable path as false instead of throwing.
  fileExists_ = std::filesystem::is_regular_file(file, error);
  if (!fileExists_ || !file.has_parent_path()) {
    // A watcher still running on the former target is stopped too, so it can't go on reporting a
    // file that is no longer selected.
    DisposeFileWatcherIfInUse();
    return;
  }
  std::string directory = file.parent_path().string();
  std::replace(directory.begin(), directory.end(), '\\', '/');
  fileDirectory_ = directory;
  fileName_ = file.filename().string();
  {
    // A running watcher may be reading this state on its own thread. The verbose flag is a copy: a
    // later change of debugLevel reaches that thread only at the next Initialize.
    std::lock_guard lock(shared_->mutex);
    shared_->owner = engine::Ref<AssetWatcher>(this);
    shared_->verbose = At(TraceLevel::Verbose);
  }

  if (assetFileWatcher_) {
    if (At(TraceLevel::Info)) {
      engine::Debug::Log(Log::Message(
          this, "Retargeting FileWatcher => Directory: " + directory + "\nFile : " + fileName_,
          engine::LogLevel::Message));
    }
    assetFileWatcher_->Retarget(directory, fileName_);
    // Already on the main thread: report the new target now rather than through the queue.
    engine::FileSystemEventArgs args;
    args.changeType = WatcherChangeTypes::All;
    args.directory = directory;
    args.name = fileName_;
    args.fullPath = directory + "/" + fileName_;
    {
      std::lock_guard lock(shared_->mutex);
      // A step still queued for the old target reads this value when it runs, so it reports the
      // new file.
      shared_->latest = args;
    }
    ReportOnMainThread(args);
    return;
  }

  if (At(TraceLevel::Info)) {
    engine::Debug::Log(Log::Message(
        this, "Initializing FileWatcher => Directory: " + directory + "\nFile : " + fileName_,
        engine::LogLevel::Message));
  }
  // The scheduler must exist before another thread posts to it; it can only be made here.
  Core::Utilities::Execute::Instance();
  // The callback captures the state and not this, so a late call can't touch a destroyed
  // component.
  std::shared_ptr<SharedState> state = shared_;
  assetFileWatcher_ = std::make_unique<engine::FileSystemWatcher>(
      directory, fileName_, kNotifyFilter,
      [state](const engine::FileSystemEventArgs& args) { HandleChange(state, args); });
  // Events are enabled last, once the owner, the verbose flag and the scheduler are in place.
  assetFileWatcher_->SetEnableRaisingEvents(true);
}

void AssetWatcher::DisposeFileWatcherIfInUse() {
  if (!assetFileWatcher_) return;
  if (At(TraceLevel::Info)) {
    engine::Debug::Log(Log::Message(this, "Disposing FileWatcher", engine::LogLevel::Message));
  }
  assetFileWatcher_->Dispose();
  assetFileWatcher_.reset();
}

void AssetWatcher::OnFileChanged(const engine::FileSystemEventArgs& args) {
  HandleChange(shared_, args);
}

// Watcher thread. Changes that arrive before the posted step runs join it: the step raises the
// event once per accepted change (each reporting the latest), and the thread never holds more
// than one slot of the main-thread queue, so disposing the watcher can't wait on a full queue.
void AssetWatcher::HandleChange(const std::shared_ptr<SharedState>& state,
                                const engine::FileSystemEventArgs& args) {
  // Created, Deleted and Renamed raise no event; they are kept only for the verbose log lines.
  const bool accepted =
      args.changeType == WatcherChangeTypes::Changed || args.changeType == WatcherChangeTypes::All;
  bool post = false;
  {
    std::lock_guard lock(state->mutex);
    if (state->verbose) state->verboseKinds.push_back(args.changeType);
    if (accepted) {
      state->latest = args;
      ++state->pendingRaises;
    }
    // Two Changed and one Deleted before a frame give pendingRaises 2 and a single post. A Deleted
    // alone posts nothing unless verbose is on.
    if ((accepted || state->verbose) && !state->stepPosted) {
      state->stepPosted = true;
      post = true;
    }
  }
  if (post) {
    // Posted with the mutex released: if the post had to wait for room in the queue, the main
    // thread could still take the mutex in its step.
    Core::Utilities::Execute::OnMainThread([state] { RunMainThreadStep(state); });
  }
}

void AssetWatcher::RunMainThreadStep(const std::shared_ptr<SharedState>& state) {
  int raises = 0;
  std::vector<WatcherChangeTypes> kinds;
  engine::FileSystemEventArgs latest;
  engine::Ref<AssetWatcher> owner;
  {
    std::lock_guard lock(state->mutex);
    raises = std::exchange(state->pendingRaises, 0);
    kinds.swap(state->verboseKinds);
    latest = state->latest;
    owner = state->owner;
    // Cleared under the same lock that takes the counts, so a change arriving afterwards posts a
    // new step instead of being counted with no step to raise it.
    state->stepPosted = false;
  }
  AssetWatcher* self = owner.Get();
  if (!self) return;  // destroyed meanwhile
  for (WatcherChangeTypes kind : kinds) {
    engine::Debug::Log(Log::Message(self, std::string("Change Event: ") + KindName(kind),
                                    engine::LogLevel::Message));
  }
  for (int i = 0; i < raises; ++i) {
    {
      std::lock_guard lock(state->mutex);
      latest = state->latest;
    }
    // Called without the lock, because a listener may call Initialize, which takes the same mutex.
    self->ReportOnMainThread(latest);
    // A listener may have destroyed the component, so self must be checked again before the next
    // round.
    if (!owner.Get()) return;
  }
}

void AssetWatcher::ReportOnMainThread(const engine::FileSystemEventArgs& args) {
  if (At(TraceLevel::Info)) {
    const char* lead = args.changeType == WatcherChangeTypes::All ? "New file target "
                                                                  : "Change detected in file ";
    engine::Debug::Log(
        Log::Message(this, lead + fileName_ + "\n" + args.fullPath, engine::LogLevel::Message));
  }
  // The trace level governs only the log line; the event goes out at any level.
  onFileUpdated.Invoke();
}
