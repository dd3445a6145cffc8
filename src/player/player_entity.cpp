/*
 * Finds the learner through the single PlayerEntity instance and derives a transform, a position
 * or a controller from the object it refers to. The getters look the reference up again on each
 * call, so a replaced reference takes effect with the next one. The reference is filled by the
 * scene file's playerReference field or by ChooseReference.
 */
#include "player/player_entity.h"

#include "engine/core/debug.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "player/i_player_controller.h"

namespace Core {
namespace {

// The initialiser runs at program start, so the type is registered before main; the constant
// exists just to trigger it.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<PlayerEntity>("Core.PlayerEntity")
      .Field("playerReference", [](PlayerEntity& entity, const nlohmann::json& j) {
        entity.playerReference = engine::SceneFile::ResolveRef(j);
      });
  return true;
}();

}  // namespace

engine::Transform* PlayerEntity::Reference() {
  engine::SceneObject* object = Instance().playerReference.Get();
  return object ? &object->GetTransform() : nullptr;
}

engine::Vector3 PlayerEntity::Position() {
  PlayerEntity& entity = Instance();
  s_playerReference = entity.playerReference;
  engine::SceneObject* object = s_playerReference.Get();
  if (!object) {
    engine::Debug::LogError("No player reference assigned", &entity);
    return {0, 0, 0};
  }
  return object->GetTransform().position();
}

IPlayerController* PlayerEntity::Controller() {
  engine::SceneObject* object = Instance().playerReference.Get();
  return object ? object->GetComponent<IPlayerController>() : nullptr;
}

void PlayerEntity::ChooseReference() {
  if (Owner().GetComponent<IPlayerController>()) {
    playerReference = &Owner();
    return;
  }
  engine::SceneObject* withController = nullptr;
  engine::Scenes::ForEachObject(
      [&withController](engine::SceneObject& object) {
        // The walk visits further objects after a hit, so the null check keeps the first match.
        if (!withController && object.GetComponent<IPlayerController>()) withController = &object;
      },
      false);
  if (withController) {
    playerReference = withController;
    return;
  }
  if (engine::SceneObject* named = engine::Scenes::Find("Player")) playerReference = named;
}

}  // namespace Core
