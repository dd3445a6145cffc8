#pragma once

#include "app/interfaced_event.h"
#include "engine/physics/collider.h"

namespace Core {

// A wireable event with one collider argument: the other party of a trigger contact. A wired
// listener without a fixed argument receives the collider as an object.
class ColliderEvent : public InterfacedEvent<engine::Collider*> {};

}  // namespace Core
