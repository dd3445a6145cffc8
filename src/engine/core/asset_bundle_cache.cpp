/*
 * Serves bundle loads over several frames and keeps one copy of each bundle file on disk.
 * LoadFromCacheOrDownload only queues a load; Advance counts it down and, on its last frame,
 * Finish reads the file, parses it and stores the copy. The caller and the queue share the load
 * object, through which the result is reported, so a load completes even when the caller has
 * dropped its pointer.
 */
#include "engine/core/asset_bundle_cache.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "engine/resources/files.h"

namespace engine {
namespace {

constexpr std::string_view kFileScheme = "file://";

struct CacheState {
  std::vector<std::shared_ptr<AssetBundleLoad>> loads;
  int loadFrames = 3;
  std::optional<std::string> injectedError;
};

CacheState& S() {
  static CacheState s;
  return s;
}

}  // namespace

// With 4 frames in total and 2 left this gives 0.5. The cap matters while a load is finishing: no
// frames are left, yet it is not done and must stay below 1.
float AssetBundleLoad::progress() const {
  if (done_) return 1.0f;
  const float passed = static_cast<float>(framesTotal_ - framesLeft_);
  return std::min(0.99f, passed / static_cast<float>(framesTotal_));
}

std::shared_ptr<AssetBundleLoad> AssetBundleCache::LoadFromCacheOrDownload(
    const std::string& url, std::uint32_t version, ThreadPriority priority) {
  auto load = std::shared_ptr<AssetBundleLoad>(new AssetBundleLoad());
  load->url_ = url;
  load->version_ = version;
  load->priority_ = priority;
  load->framesLeft_ = load->framesTotal_ = S().loadFrames;
  S().loads.push_back(load);
  return load;
}

std::string AssetBundleCache::CacheFolder() {
  return (std::filesystem::path(Application::persistentDataPath()) / "BundleCache").string();
}

// At least 1, because progress divides by the frame count. Loads already queued keep the count
// they started with.
void AssetBundleCache::SetLoadFrames(int frames) { S().loadFrames = std::max(1, frames); }

void AssetBundleCache::InjectError(std::optional<std::string> error) {
  S().injectedError = std::move(error);
}

namespace {

// Needs an address that starts with the scheme, as it merely cuts off that many characters; Finish
// checks this first.
std::filesystem::path SourceOf(const std::string& url) { return url.substr(kFileScheme.size()); }

// Version 2 of corridor.bundle is stored as <cache folder>/corridor.bundle/2.
std::filesystem::path CachedCopy(const std::string& url, std::uint32_t version) {
  return std::filesystem::path(AssetBundleCache::CacheFolder()) / SourceOf(url).filename() /
         std::to_string(version);
}

// Only one version of a name is kept; a failed copy costs a re-read next time, nothing more.
void Keep(const std::filesystem::path& cached, const Bytes& bytes) {
  std::error_code ignored;
  // On the first copy of a name the folder does not exist yet; the error is swallowed and the loop
  // has nothing to visit.
  for (const auto& entry : std::filesystem::directory_iterator(cached.parent_path(), ignored))
    std::filesystem::remove(entry.path(), ignored);
  if (auto written = Files::WriteAllBytesAtomic(cached, bytes); !written)
    Debug::LogWarning("Bundle cache: could not keep " + cached.string() + ": " + written.Error());
}

// Fills either the error or the bundle. Every failure returns before the bundle is set or while it
// is null.
void Finish(AssetBundleLoad& load, std::string& error, std::shared_ptr<AssetBundle>& bundle) {
  if (S().injectedError) {
    error = *S().injectedError;
    return;
  }
  const std::string& url = load.url();
  if (url.compare(0, kFileScheme.size(), kFileScheme) != 0) {
    error = "only local file addresses can be cached: " + url;
    return;
  }
  const std::filesystem::path cached = CachedCopy(url, load.version());
  const bool fromCache = Files::Exists(cached);
  auto bytes = Files::ReadAllBytes(fromCache ? cached : SourceOf(url));
  if (!bytes) {
    error = bytes.Error();
    return;
  }
  bundle = AssetBundle::LoadFromMemory(*bytes, url);
  if (!bundle) {
    error = "not a bundle: " + url;
    return;
  }
  // Kept only once it reads as a bundle, so a broken file is never served from the cache.
  if (!fromCache) Keep(cached, *bytes);
}

}  // namespace

void AssetBundleCache::Advance() {
  auto& loads = S().loads;
  // Taken out first: a finishing load's reader may start another.
  std::vector<std::shared_ptr<AssetBundleLoad>> finished;
  for (auto it = loads.begin(); it != loads.end();) {
    AssetBundleLoad& load = **it;
    // With the default of 3 frames, the third Advance after the request finishes the load.
    if (--load.framesLeft_ > 0) {
      ++it;
      continue;
    }
    finished.push_back(*it);
    it = loads.erase(it);
  }
  for (const auto& load : finished) {
    Finish(*load, load->error_, load->bundle_);
    // Set last, so a load that reads as done already has its bundle or error.
    load->done_ = true;
  }
}

void AssetBundleCache::Reset() {
  S().loads.clear();
  S().loadFrames = 3;
  S().injectedError.reset();
}

}  // namespace engine
