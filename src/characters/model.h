#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Transform;
}

namespace Core {

// Every person in the world, player or NPC: the tags that steer the story and the gender that
// dialogs match against. Tags are compared exactly (ordinal, case-sensitive).
class Model : public engine::Component {
 public:
  static constexpr const char* MALE = "Male";
  static constexpr const char* FEMALE = "Female";

  // The person's head, set in the scene; places look-ats and score pop-ups.
  engine::Ref<engine::Transform> head;
  // Public on purpose: scenario code clears and edits the list directly.
  std::vector<std::string> Tags;
  std::string Gender;

  // Appends the tag unless it is already there, so this never adds a duplicate.
  virtual void AddOverwritingTag(const std::string& tag);
  // Removes the first occurrence; false when there was none.
  virtual bool RemoveTag(const std::string& tag);
  bool HasTag(const std::string& tag) const;
};

}  // namespace Core
