#pragma once

#include <string>
#include <vector>

#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "foundation/highlander.h"

namespace engine {
class Animator;
class SceneObject;
}  // namespace engine

namespace Core {
class Character;
class Expressions;
class FuseCharacterSetup;
class LipsyncManager;
}  // namespace Core

class WorldButton;

// The registry of the game scene's cast: every script, the driver and the world buttons reach a
// crew member's parts through it by the character's object name.
class CharacterGetter : public Core::Utilities::Highlander<CharacterGetter> {
 public:
  // One character's parts, taken when the registry first runs and never changed afterwards.
  struct TolvanCharacter {
    engine::Ref<Core::Character> Character;
    engine::Ref<Core::FuseCharacterSetup> FuseCharacterSetup;
    engine::Ref<engine::Animator> Animator;
    engine::Ref<Core::Expressions> Expressions;
    engine::Ref<::WorldButton> WorldButton;
    engine::Ref<Core::LipsyncManager> LipsyncManager;
    engine::Vector3 OriginalSize{1, 1, 1};
  };

  // Scene setting: the character objects, in a fixed order.
  std::vector<engine::Ref<engine::SceneObject>> characterObjects;

  // The first record whose character object is named exactly `characterName`; null, with the
  // error "Charcter <name> not found", when there is none.
  TolvanCharacter* GetC(const std::string& characterName);
  std::vector<TolvanCharacter>& GetAllTolvanCharacters();
  const std::vector<engine::Ref<engine::SceneObject>>& GetAllCharacterObjects() const {
    return characterObjects;
  }
  // Gives every character object back the local scale it had when its record was made.
  void ResetAllToOrignialSize();

  void OnStart() override;

 private:
  // The records and the cast's relation entries are made once, at the registry's first run.
  void Build();

  std::vector<TolvanCharacter> tolvanCharacters_;
  bool built_ = false;
};
