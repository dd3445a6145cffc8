/*
 * Turns JSON resources into shared, type-erased objects and remembers them by path. A load looks
 * in the cache first, then finds the loader registered for the requested type, reads the text and
 * passes it through Read, which checks the "kind" field before the loader runs. Only successful
 * results are cached, so a path that failed is read again on the next request. All of this shares
 * one state object without a lock, so calls must not overlap across threads.
 */
#include "engine/resources/assets.h"

#include <map>

#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/resources/resources.h"

namespace engine {
namespace {

struct Kind {
  std::string name;
  std::function<std::shared_ptr<void>(const nlohmann::json&, const std::string&)> loader;
};

// The type recorded here is what makes the cast back from void valid: an entry is handed out only
// to a request for that same type.
struct Loaded {
  std::type_index type;
  std::shared_ptr<void> asset;
};

struct AssetState {
  std::map<std::type_index, Kind> kinds;
  std::map<std::string, Loaded> cache;  // by resource path
  int unloadCalls = 0;
};

// The state lives inside the function so that a kind registered from another file's static
// initialiser finds the maps already built. The first call also installs the reset hook, exactly
// once.
AssetState& State() {
  static AssetState state;
  static const bool kResetHooked = [] {
    Engine::AddResetHook([] { Assets::Clear(); });
    return true;
  }();
  (void)kResetHooked;
  return state;
}

std::string LastPart(std::string_view path) {
  const auto slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Reads one resource's text as an asset of `kind`; null with a line naming the path when it is
// not one. Quiet for a resource of another kind when `quietOnOtherKind`.
std::shared_ptr<void> Read(const Kind& kind, const std::string& path, const std::string& text,
                           bool quietOnOtherKind) {
  // With exceptions turned off, bad JSON comes back as a discarded value instead of being thrown.
  nlohmann::json body = nlohmann::json::parse(text, nullptr, false);
  if (body.is_discarded() || !body.is_object()) {
    Debug::LogError("Assets: the resource '" + path + "' is no JSON object");
    return nullptr;
  }
  const auto found = body.find("kind");
  // The string test must come before get, which would throw on a number, outside the try block
  // below.
  if (found == body.end() || !found->is_string() || found->get<std::string>() != kind.name) {
    if (!quietOnOtherKind)
      Debug::LogError("Assets: the resource '" + path + "' is no " + kind.name);
    return nullptr;
  }
  // A missing or wrongly typed field throws in the loader and becomes a log line and null.
  // Exceptions that are not from the JSON library pass through to the caller.
  try {
    return kind.loader(body, LastPart(path));
  } catch (const nlohmann::json::exception& e) {
    Debug::LogError("Assets: the " + kind.name + " '" + path + "' could not be read: " + e.what());
    return nullptr;
  }
}

}  // namespace

void Assets::RegisterErased(std::type_index type, std::string kind, ErasedLoader loader) {
  State().kinds.insert_or_assign(type, Kind{std::move(kind), std::move(loader)});
}

std::shared_ptr<void> Assets::LoadErased(std::type_index type, std::string_view path,
                                         bool logMissing) {
  AssetState& s = State();
  const std::string key(path);
  if (auto hit = s.cache.find(key); hit != s.cache.end())
    return hit->second.type == type ? hit->second.asset : nullptr;
  const auto kind = s.kinds.find(type);
  if (kind == s.kinds.end()) {
    Debug::LogError("Assets: no asset kind is registered for the resource '" + key + "'");
    return nullptr;
  }
  auto text = Resources::LoadText(path);
  if (!text) {
    if (logMissing) Debug::LogWarning("Assets: no resource '" + key + "'");
    return nullptr;
  }
  auto asset = Read(kind->second, key, *text, false);
  if (asset) s.cache.insert_or_assign(key, Loaded{type, asset});
  return asset;
}

std::vector<std::shared_ptr<void>> Assets::LoadAllErased(std::type_index type,
                                                         std::string_view folder) {
  std::vector<std::shared_ptr<void>> out;
  AssetState& s = State();
  const auto kind = s.kinds.find(type);
  if (kind == s.kinds.end()) {
    Debug::LogError("Assets: no asset kind is registered for the folder '" + std::string(folder) +
                    "'");
    return out;
  }
  for (auto& resource : Resources::LoadAllTexts(folder)) {
    // Cached assets are reused, so a folder load and a single load of the same path give the same
    // object.
    if (auto hit = s.cache.find(resource.path); hit != s.cache.end()) {
      if (hit->second.type == type) out.push_back(hit->second.asset);
      continue;
    }
    if (auto asset = Read(kind->second, resource.path, resource.text, true)) {
      s.cache.insert_or_assign(resource.path, Loaded{type, asset});
      out.push_back(std::move(asset));
    }
  }
  return out;
}

int Assets::UnloadUnusedAssets() {
  ++State().unloadCalls;
  int released = 0;
  std::erase_if(State().cache, [&](const auto& entry) {
    // A count of one is the cache's own reference. An asset held by another cached asset counts as
    // used; it can go in the same pass only if its holder is erased first, which follows path
    // order.
    const bool unused = entry.second.asset.use_count() == 1;
    released += unused ? 1 : 0;
    return unused;
  });
  return released;
}

int Assets::LoadedCount() { return static_cast<int>(State().cache.size()); }

int Assets::UnloadUnusedAssetsCalls() { return State().unloadCalls; }

// The registered kinds stay, because registration may have run just once at startup. Assets that
// callers still hold live on outside the cache.
void Assets::Clear() {
  State().cache.clear();
  State().unloadCalls = 0;
}

}  // namespace engine
