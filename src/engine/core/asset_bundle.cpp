/*
 * Turns a JSON document into named object, text and scene assets, and builds live objects or
 * scenes from them on request. Loading checks only the outer shape and keeps object and scene
 * descriptions as JSON; SceneFile reads them when a copy is made or a scene is loaded. A bundle
 * moves from loaded to optionally open to unloaded, and does not come back from the last state.
 */
#include "engine/core/asset_bundle.h"

#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/resources/files.h"
#include "engine/text/json.h"

namespace engine {
namespace {

// A text member, else the fallback; one of another kind is logged.
std::string TextOr(const nlohmann::json& doc, const char* key, std::string fallback,
                   const std::string& source) {
  const nlohmann::json* member = Json::Find(doc, key);
  if (member == nullptr) return fallback;
  if (member->is_string()) return member->get<std::string>();
  Debug::LogError("Asset bundle '" + source + "': \"" + key + "\" is not a text; ignored");
  return fallback;
}

}  // namespace

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(const std::vector<std::uint8_t>& bytes,
                                                         const std::string& sourceName) {
  // The view reads the caller's bytes in place, without copying them into a string first.
  auto parsed = Json::Parse(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), sourceName);
  if (!parsed || !parsed->is_object()) {
    // A parse error has a reason to add. Valid JSON of another kind, such as an array, has none,
    // so Error() is asked only when parsing failed.
    Debug::LogError("Asset bundle '" + sourceName + "' is not a bundle document" +
                    (parsed ? std::string() : ": " + parsed.Error()));
    return nullptr;
  }
  const nlohmann::json& doc = *parsed;
  auto bundle = std::make_shared<AssetBundle>();
  bundle->source_ = sourceName;
  bundle->name_ = TextOr(doc, "name", sourceName, sourceName);
  bundle->mainAsset_ = TextOr(doc, "mainAsset", std::string(), sourceName);
  // A missing section, or one that is not an object, counts as empty. Inside it a malformed entry
  // costs only itself.
  if (auto it = doc.find("objects"); it != doc.end() && it->is_object()) {
    for (auto& [key, value] : it->items()) {
      if (value.is_object())
        bundle->objects_[key] = value;
      else
        Debug::LogWarning("Asset bundle '" + sourceName + "': object asset '" + key +
                          "' is malformed");
    }
  }
  if (auto it = doc.find("texts"); it != doc.end() && it->is_object()) {
    for (auto& [key, value] : it->items())
      if (value.is_string()) bundle->texts_[key] = value.get<std::string>();
  }
  if (auto it = doc.find("scenes"); it != doc.end() && it->is_object()) {
    for (auto& [key, value] : it->items()) {
      if (value.is_object())
        bundle->scenes_[key] = value;
      else
        Debug::LogWarning("Asset bundle '" + sourceName + "': scene '" + key + "' is malformed");
    }
  }
  // Only a warning, since the other assets remain usable; instantiating the main asset then
  // returns null.
  if (!bundle->mainAsset_.empty() && !bundle->Contains(bundle->mainAsset_)) {
    Debug::LogWarning("Asset bundle '" + sourceName +
                      "' names a main asset it does not hold: " + bundle->mainAsset_);
  }
  return bundle;
}

// The path doubles as the source name, and so as the bundle's name when the document gives none.
std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path) {
  auto bytes = Files::ReadAllBytes(path);
  if (!bytes) {
    Debug::LogError("Asset bundle '" + path + "' could not be read: " + bytes.Error());
    return nullptr;
  }
  return LoadFromMemory(*bytes, path);
}

// Objects come first, then texts, each group in key order because the maps are sorted. Scenes are
// listed by GetAllScenePaths instead.
std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> names;
  for (auto& [key, value] : objects_) names.push_back(key);
  for (auto& [key, value] : texts_) names.push_back(key);
  return names;
}

bool AssetBundle::Contains(const std::string& assetName) const {
  return objects_.count(assetName) || texts_.count(assetName);
}

SceneObject* AssetBundle::InstantiateMainAsset(SceneObject* parent) const {
  return InstantiateAsset(mainAsset_, parent);
}

SceneObject* AssetBundle::InstantiateAsset(const std::string& assetName,
                                           SceneObject* parent) const {
  auto it = objects_.find(assetName);
  if (unloaded_ || it == objects_.end()) {
    Debug::LogError("Asset bundle '" + name_ + "' has no object asset '" + assetName + "'");
    return nullptr;
  }
  // The parent decides the scene. Without one the active scene is used, and an empty "Untitled"
  // scene is created when there is none.
  Scene* scene = parent ? parent->GetScene() : Scenes::GetActiveScene();
  if (!scene) scene = &Scenes::CreateScene("Untitled");
  SceneObject* object =
      SceneFile::BuildObject(*scene, parent, it->second, source_ + ":" + assetName);
  if (!object) return nullptr;
  // The description's own name wins over the asset's key: a key "A" without a "name" member gives
  // "A(Clone)". The rename comes before activation, so whatever activation runs finds the final
  // name.
  object->SetName(Json::GetString(it->second, "name", assetName) + "(Clone)");
  if (object->activeInHierarchy()) Engine::OnActivated(*object);
  return object;
}

// nullopt tells a missing text from one that is present but empty.
std::optional<std::string> AssetBundle::LoadText(const std::string& assetName) const {
  auto it = texts_.find(assetName);
  if (unloaded_ || it == texts_.end()) return std::nullopt;
  return it->second;
}

std::vector<std::string> AssetBundle::GetAllScenePaths() const {
  std::vector<std::string> names;
  for (auto& [key, value] : scenes_) names.push_back(key);
  return names;
}

void AssetBundle::OpenScenes() {
  if (open_ || unloaded_) return;
  open_ = true;
  for (auto& [sceneName, document] : scenes_) {
    // The builder keeps its own copy: the scene stays loadable only while the bundle is open, but
    // a load already queued must not read a forgotten document.
    Scenes::RegisterBuilder(
        sceneName, [document = document, source = source_ + ":" + sceneName](Scene& scene) {
          SceneFile::Build(scene, document, source);
        });
  }
}

// The scene names are the only record of what was registered, so the builders must go before the
// maps are cleared. The name and source stay, which lets later error lines still identify the
// bundle.
void AssetBundle::Unload() {
  if (open_) {
    for (auto& [sceneName, document] : scenes_) Scenes::RemoveBuilder(sceneName);
  }
  open_ = false;
  unloaded_ = true;
  objects_.clear();
  texts_.clear();
  scenes_.clear();
}

}  // namespace engine
