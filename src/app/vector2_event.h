#pragma once

#include "app/interfaced_event.h"
#include "engine/core/math_types.h"

namespace Core {

// A wireable event with one vector2 argument.
class Vector2Event : public InterfacedEvent<engine::Vector2> {};

}  // namespace Core
