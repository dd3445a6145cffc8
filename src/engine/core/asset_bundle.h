#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class SceneObject;

// A downloaded bundle of assets. Headless, a bundle is a JSON document:
//   {"name": "characters", "mainAsset": "Crew",
//    "objects": {"Crew": {<object description as in scene files>}},
//    "texts": {"GameDescription": "..."},
//    "scenes": {"Corridor": {<scene document as in scene files>}}}
// Object assets are templates: instantiating one builds a copy in the active
// scene (or under a parent), named like any copy ("Crew(Clone)"). Scenes become
// loadable by name (Scenes::LoadScene) once the bundle is opened.
class AssetBundle {
 public:
  // Null (and a log line naming the source) when the bytes are not a bundle.
  static std::shared_ptr<AssetBundle> LoadFromMemory(const std::vector<std::uint8_t>& bytes,
                                                     const std::string& sourceName);
  static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path);

  const std::string& name() const { return name_; }
  const std::string& mainAssetName() const { return mainAsset_; }
  std::vector<std::string> GetAllAssetNames() const;
  bool Contains(const std::string& assetName) const;

  SceneObject* InstantiateMainAsset(SceneObject* parent = nullptr) const;
  SceneObject* InstantiateAsset(const std::string& assetName, SceneObject* parent = nullptr) const;
  std::optional<std::string> LoadText(const std::string& assetName) const;

  // The names of the scenes the bundle carries.
  std::vector<std::string> GetAllScenePaths() const;
  bool isStreamedSceneAssetBundle() const { return !scenes_.empty(); }
  // Makes every scene of the bundle loadable by its name (a scene of the same name elsewhere is
  // shadowed while the bundle is open). Opening twice changes nothing.
  void OpenScenes();
  bool isOpen() const { return open_; }

  // Forgets the assets and closes the scenes; objects and scenes already made from them stay.
  void Unload();
  bool isUnloaded() const { return unloaded_; }

 private:
  std::string name_;
  std::string source_;
  std::string mainAsset_;
  std::map<std::string, nlohmann::json> objects_;
  std::map<std::string, std::string> texts_;
  std::map<std::string, nlohmann::json> scenes_;
  bool unloaded_ = false;
  bool open_ = false;
};

}  // namespace engine
