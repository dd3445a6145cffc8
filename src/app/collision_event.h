#pragma once

#include "app/interfaced_event.h"
#include "engine/physics/contact_listener.h"

namespace Core {

// A wireable event with one collision argument. The collision is passed by value: the contact
// record is small, and a listener that keeps it holds no reference into the physics step.
class CollisionEvent : public InterfacedEvent<engine::Collision> {};

}  // namespace Core
