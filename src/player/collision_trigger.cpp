/*
 * Registers the trigger under its scene type name and fires it when the entering collider sits on
 * the very object that carries the current player.
 */
#include "player/collision_trigger.h"

#include "engine/core/type_registry.h"
#include "engine/physics/collider.h"
#include "player/player.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<CollisionTrigger>("Core.CollisionTrigger").BaseType<Reaction>();
  return true;
}();

}  // namespace

void CollisionTrigger::OnTriggerEnter(engine::Collider& other) {
  Player* player = Player::Instance();
  // Listen() is asked last, so it runs just for the player's own object; a collider on a child
  // object does not match.
  if (player && &other.Owner() == &player->Owner() && Listen()) Trigged("");
}

}  // namespace Core
