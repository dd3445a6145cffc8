#pragma once

#include "engine/core/component.h"

namespace engine {

// Marks an object as one that code moves (a door, a carried item, a walking
// character's trigger). Contacts are only reported for pairs where at least
// one side moves: a collider on or below a kinematic body, or a character
// controller. Two fixed colliders that touch (a trigger volume standing on
// the floor) stay silent. There are no dynamics: nothing pushes the body.
class KinematicBody : public Component {};

}  // namespace engine
