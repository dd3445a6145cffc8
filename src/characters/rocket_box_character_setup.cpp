/*
 * Settles a character's walk style when the rig wakes, then passes it to the animator as a number
 * and to the navigation agent as a speed.
 */
#include "characters/rocket_box_character_setup.h"

#include "engine/anim/animator.h"
#include "engine/core/random.h"
#include "engine/core/type_registry.h"
#include "engine/nav/nav_mesh_agent.h"

namespace Core {
namespace {

constexpr float kStrollSpeed = 0.7f;
constexpr float kWalkSpeed = 1.0f;

// Initialising this constant runs the registration; its value carries no information.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<RocketBoxCharacterSetup>("Core.RocketBoxCharacterSetup")
      .BaseType<CharacterSetup>()
      .Field("walkType", [](RocketBoxCharacterSetup& rig, const nlohmann::json& j) {
        // The scene stores the enum's number, so -1 asks for a random style.
        rig.walkType = static_cast<RocketBoxCharacterSetup::WalkType>(j.get<int>());
      });
  return true;
}();

}  // namespace

void RocketBoxCharacterSetup::OnAwake() {
  // The draw leaves out the last stroll: that one is only ever chosen in the scene.
  if (walkType == WalkType::WalkRandom)
    walkType = static_cast<WalkType>(engine::Random::Range(0, 6));
  // Comes after the draw, so the animator never receives -1 and the speed below matches the style.
  // A character without an animator or agent skips that part.
  if (engine::Animator* animator = Animator()) {
    animator->SetInteger("WalkType", static_cast<int>(walkType));
  }
  if (engine::NavMeshAgent* agent = NavMeshAgent()) {
    const bool strolls = walkType == WalkType::WalkStroll1 || walkType == WalkType::WalkStroll2;
    agent->speed = strolls ? kStrollSpeed : kWalkSpeed;
  }
}

}  // namespace Core
