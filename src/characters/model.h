#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"

namespace Core {

// Every person in the world, player or NPC: the tags that steer the story and the gender that
// dialogs match against. Tags are compared exactly (ordinal, case-sensitive).
class Model : public engine::Component {
 public:
  static constexpr const char* MALE = "Male";
  static constexpr const char* FEMALE = "Female";

  // The person's head, set in the scene; places look-ats and score pop-ups.
  engine::Ref<engine::SceneObject> head;
  // Public on purpose: scenario code clears and edits the list directly.
  std::vector<std::string> Tags;
  std::string Gender;

  // Appends the tag unless it is already there, so this never adds a duplicate.
  virtual void AddOverwritingTag(const std::string& tag);
  // Removes the first occurrence; false when there was none.
  virtual bool RemoveTag(const std::string& tag);
  bool HasTag(const std::string& tag) const;

  // The scene fields every person has. Each kind of person registers them itself: when its
  // registration runs before this class's, it would not find them through its base.
  template <class T>
  static engine::TypeRegistry::Builder<T>& SceneFields(engine::TypeRegistry::Builder<T>& builder) {
    return builder
        .Field("head",
               [](T& m, const nlohmann::json& j) { m.head = engine::SceneFile::ResolveRef(j); })
        .Field("Tags",
               [](T& m, const nlohmann::json& j) { m.Tags = j.get<std::vector<std::string>>(); })
        .Field("Gender", [](T& m, const nlohmann::json& j) { m.Gender = j.get<std::string>(); });
  }
};

}  // namespace Core
