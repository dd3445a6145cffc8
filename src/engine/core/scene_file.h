#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/math_types.h"

namespace engine {

class Scene;
class SceneObject;

// Builds a scene from its JSON description:
//   {"objects": [{"name": "Hub", "tag": "Untagged", "active": true,
//                 "position": [0,0,0], "rotation": [0,90,0], "scale": [1,1,1],
//                 "components": [{"type": "Core.Settings", "enabled": true,
//                                 "fields": {"speed": 2.5, "target": {"ref": "Hub/Child"}}}],
//                 "children": [...]}]}
// Fields are applied after the whole hierarchy exists, so {"ref": path}
// values can be resolved with SceneFile::ResolveRef while they are set.
class SceneFile {
 public:
  // Returns false (and logs the file and the reason) when the text is not a scene.
  static bool Build(Scene& scene, const nlohmann::json& document, const std::string& sourceName);
  static bool BuildFromFile(Scene& scene, const std::string& path);
  // Builds one object description under `parent` (or as a root of `scene`).
  static SceneObject* BuildObject(Scene& scene, SceneObject* parent, const nlohmann::json& object,
                                  const std::string& sourceName);

  // During field setting: the object a {"ref": "Root/Child"} value names, in
  // the scene being built first, then in every loaded scene. Null if none.
  static SceneObject* ResolveRef(const nlohmann::json& value);

  // A vector written as [x, y, z]; throws std::invalid_argument for anything else
  // (field setters' errors are logged with the field's name).
  static Vector3 ReadVector3(const nlohmann::json& value);
};

}  // namespace engine
