#pragma once

#include <string>
#include <vector>

#include "engine/core/math_types.h"
#include "engine/core/scene_object.h"
#include "foundation/highlander.h"

namespace Core {

// Makes generic characters from the scene's templates at its spawn points and announces each
// announced spawn on the bus (CHARACTER_SPAWNED, payload the new Character*). The spawn points are
// the objects below the factory's own object; they are found and switched off when it wakes.
// Templates are usually kept switched off in the scene; a copy is switched on once placed.
class CharacterFactory : public Utilities::Highlander<CharacterFactory> {
 public:
  // Scene setting: the character templates, by index and by name.
  std::vector<engine::Ref<engine::SceneObject>> templates;
  std::vector<engine::Ref<engine::SceneObject>> spawnPoints;
  // The spawn point used last; -1 before the first.
  int previousRandomIndex = -1;

  const std::vector<engine::Ref<engine::SceneObject>>& Templates() const { return templates; }

  // Template `character` at a random spawn point with no rotation, announced. Null, with an
  // error, for an index that names no template or when there is no spawn point.
  engine::SceneObject* CreateCharacter(int character);
  engine::SceneObject* CreateRandomCharacter();
  // The first template of that name at the spawn point's position and rotation (a random one when
  // none is given), announced. Null, with a warning, for an unknown name or no spawn point.
  engine::SceneObject* CreateCharacter(const std::string& character,
                                       engine::SceneObject* spawnPoint = nullptr);
  // Template `character` at that place with no rotation, not announced. Null, with an error, for
  // an index that names no template.
  engine::SceneObject* CreateCharacter(int character, engine::SceneObject* position);
  engine::SceneObject* CreateCharacter(int character, const engine::Vector3& position);

  // A random spawn index, a different one from the last when there are more than two points;
  // -1, with a warning, when there is none (nothing to draw from).
  int RandomizeSpawn();

  void OnAwake() override;

 private:
  // The template at that index, null (with an error) when the index is out of range or the
  // template is gone.
  engine::SceneObject* TemplateAt(int character);
  engine::SceneObject* Place(const engine::SceneObject& original, const engine::Vector3& position,
                             const engine::Quaternion& rotation);
  void Announce(engine::SceneObject& spawned);
};

}  // namespace Core
