#pragma once

#include <string>

namespace Core {

class Character;

// Anything in the world the learner can talk to, as the dialog layer addresses it: a character,
// or a character's rig answering for it.
class IInteractable {
 public:
  virtual ~IInteractable() = default;

  // The name of the scene object.
  virtual std::string GetName() const = 0;
  // The archetype name, which dialogs name their participants by.
  virtual std::string GetTypeName() const = 0;
  // Null when there is no character behind it.
  virtual Character* GetCharacter() = 0;
};

}  // namespace Core
