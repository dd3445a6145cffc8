#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/asset_bundle.h"

namespace engine {

enum class ThreadPriority { Low, BelowNormal, Normal, High };

// One bundle load through the cache: it takes a few frames (headless, the priority is kept but
// changes nothing), then is done with its bundle or with an error text.
class AssetBundleLoad {
 public:
  const std::string& url() const { return url_; }
  std::uint32_t version() const { return version_; }
  ThreadPriority priority() const { return priority_; }
  bool isDone() const { return done_; }
  // 0..1; below 1 until done.
  float progress() const;
  // Empty unless the load failed.
  const std::string& error() const { return error_; }
  // Null until done, and after a failure.
  const std::shared_ptr<AssetBundle>& assetBundle() const { return bundle_; }

 private:
  friend class AssetBundleCache;
  std::string url_;
  std::uint32_t version_ = 0;
  ThreadPriority priority_ = ThreadPriority::Normal;
  int framesLeft_ = 0;
  int framesTotal_ = 1;
  bool done_ = false;
  std::string error_;
  std::shared_ptr<AssetBundle> bundle_;
};

// The versioned bundle cache. A load of a "file://" address reads the cached copy of that file
// name and version when there is one; otherwise it reads the file, keeps a copy under the version
// (written atomically, older versions of the name removed) and opens that. Other addresses fail.
// The frame loop advances loads once a frame.
class AssetBundleCache {
 public:
  static constexpr const char* kBundleExtension = ".bundle";

  static std::shared_ptr<AssetBundleLoad> LoadFromCacheOrDownload(
      const std::string& url, std::uint32_t version,
      ThreadPriority priority = ThreadPriority::Normal);

  // <persistent data>/BundleCache
  static std::string CacheFolder();
  // Frames a load takes (at least 1).
  static void SetLoadFrames(int frames);
  // Tests: every load that finishes while set fails with this text; nullopt clears it.
  static void InjectError(std::optional<std::string> error);

  // Engine internals.
  static void Advance();
  static void Reset();
};

}  // namespace engine
