#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/scene_event.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/resources/file_system_watcher.h"

// Watches one file of the streaming-assets folder and raises `onFileUpdated` on the main thread
// whenever its content changes, so content can be reloaded while the application runs. The file
// watcher's thread only records the event and posts to the scheduler's main-thread queue.
class AssetWatcher : public engine::Component {
 public:
  enum class TraceLevel { Off = 0, Error = 1, Warning = 2, Info = 3, Verbose = 4 };

  static constexpr const char* C_projectRelativeStreamingAssetsPath = "Assets/StreamingAssets/";
  // Notification filter: file name, directory name, last write and last access.
  static constexpr int kNotifyFilter = 51;

  AssetWatcher();
  AssetWatcher(const AssetWatcher& other);
  ~AssetWatcher() override;

  Core::SceneEvent<> onFileUpdated;

  TraceLevel debugLevel = TraceLevel::Info;
  bool watchInEditMode = false;

  const std::string& StreamingAssetsFolderRelativeAssetPath() const {
    return streamingAssetsFolderRelativeAssetPath_;
  }
  void SetStreamingAssetsFolderRelativeAssetPath(std::string path) {
    streamingAssetsFolderRelativeAssetPath_ = std::move(path);
  }
  // The editor's project path of the asset; a path inside the streaming-assets folder also sets
  // the relative path.
  void SetEditorAssetPath(const std::string& projectPath);
  bool IsAssetStreamedAsset() const { return isAssetStreamedAsset_; }
  bool FileExists() const { return fileExists_; }
  bool HasWatcher() const { return assetFileWatcher_ != nullptr; }

  std::string GetAssetPath() const;
  // Starts watching, or points the running watcher at the current path.
  void Initialize();
  void DisposeFileWatcherIfInUse();

  // The watcher thread's entry (public for the watcher's callback and tests): records the latest
  // accepted event and posts the main-thread step.
  void OnFileChanged(const engine::FileSystemEventArgs& args);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // What the watcher thread and the main thread share; outlives the component while a posted
  // step is still queued.
  struct SharedState {
    std::mutex mutex;
    engine::FileSystemEventArgs latest;
    int pendingRaises = 0;                                 // accepted events not yet raised
    std::vector<engine::WatcherChangeTypes> verboseKinds;  // "Change Event" lines to write
    bool stepPosted = false;
    bool verbose = false;
    engine::Ref<AssetWatcher> owner;  // read on the main thread only
  };

  static void HandleChange(const std::shared_ptr<SharedState>& state,
                           const engine::FileSystemEventArgs& args);
  static void RunMainThreadStep(const std::shared_ptr<SharedState>& state);
  void ReportOnMainThread(const engine::FileSystemEventArgs& args);
  bool At(TraceLevel level) const { return debugLevel != TraceLevel::Off && debugLevel >= level; }

  bool fileExists_ = false;
  std::string streamingAssetsFolderRelativeAssetPath_;
  std::string editorAssetPathCache_;
  bool isAssetStreamedAsset_ = false;
  std::string fileName_;
  std::string fileDirectory_;
  std::unique_ptr<engine::FileSystemWatcher> assetFileWatcher_;
  std::shared_ptr<SharedState> shared_;
};
