#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

// Typed assets kept as small JSON resources (Resources): a file whose "kind" names a registered
// asset type, read by that type's loader. An asset is loaded once and shared; the assets nobody
// holds any more are released by UnloadUnusedAssets. An asset's name is the last part of its path.
//
//   { "kind": "CursorAsset", "hotspot": [0, 0], ... }
class Assets {
 public:
  // Reads the JSON body of one asset; may return null (with its own log line) when the body is
  // not usable. `name` is the asset's name.
  template <class T>
  using Loader =
      std::function<std::shared_ptr<T>(const nlohmann::json& body, const std::string& name)>;

  template <class T>
  static void RegisterKind(std::string kind, Loader<T> loader) {
    RegisterErased(
        std::type_index(typeid(T)), std::move(kind),
        [loader = std::move(loader)](const nlohmann::json& body, const std::string& name) {
          return std::static_pointer_cast<void>(loader(body, name));
        });
  }

  // The asset of that kind at the resource path; null, with a log line naming the path, when the
  // resource is malformed or of another kind, or (with `logMissing`) missing.
  template <class T>
  static std::shared_ptr<T> Load(std::string_view path, bool logMissing = true) {
    return std::static_pointer_cast<T>(LoadErased(std::type_index(typeid(T)), path, logMissing));
  }
  // Every asset of that kind in the folder and its sub-folders, sorted by path; resources of
  // other kinds are skipped without a word, unreadable ones with a log line.
  template <class T>
  static std::vector<std::shared_ptr<T>> LoadAll(std::string_view folder) {
    std::vector<std::shared_ptr<T>> out;
    for (auto& erased : LoadAllErased(std::type_index(typeid(T)), folder))
      out.push_back(std::static_pointer_cast<T>(erased));
    return out;
  }
  // Releases the loaded assets that only the cache still holds; returns how many.
  static int UnloadUnusedAssets();
  // How many times UnloadUnusedAssets was asked for since the engine's last reset, so callers that
  // must release after a scene switch can be checked.
  static int UnloadUnusedAssetsCalls();
  // Assets in the cache (loaded and not released).
  static int LoadedCount();
  // Forgets every loaded asset (engine reset).
  static void Clear();

 private:
  using ErasedLoader =
      std::function<std::shared_ptr<void>(const nlohmann::json&, const std::string&)>;
  static void RegisterErased(std::type_index type, std::string kind, ErasedLoader loader);
  static std::shared_ptr<void> LoadErased(std::type_index type, std::string_view path,
                                          bool logMissing);
  static std::vector<std::shared_ptr<void>> LoadAllErased(std::type_index type,
                                                          std::string_view folder);
};

}  // namespace engine
