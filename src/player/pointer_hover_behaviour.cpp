/*
 * Logs what a hover effect's object lacks for receiving pointer events; it reports only and
 * changes nothing.
 */
#include "player/pointer_hover_behaviour.h"

#include "engine/core/debug.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_raycaster.h"
#include "engine/ui/canvas.h"

namespace Core {

void CheckHoverRequirements(const engine::SceneObject& object, const engine::Object* context) {
  // Tested first, so a UI element without a collider is not reported.
  if (object.GetComponentInParent<engine::ui::Canvas>(true)) return;
  if (object.GetComponentInChildren<engine::Collider>(true)) {
    if (!engine::Scenes::FindObjectOfType<engine::PhysicsRaycaster>(true))
      engine::Debug::LogError(
          "A PhysicsRaycaster was not found. One must be attached to a camera for this "
          "interaction effect to function.",
          context);
    // Returns whether or not the ray caster was found, so one call logs at most one error.
    return;
  }
  engine::Debug::LogError(
      "A collider is needed on this object or its children to receive pointer events", context);
}

}  // namespace Core
