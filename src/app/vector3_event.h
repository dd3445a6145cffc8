#pragma once

#include "app/interfaced_event.h"
#include "engine/core/math_types.h"

namespace Core {

// A wireable event with one vector3 argument.
class Vector3Event : public InterfacedEvent<engine::Vector3> {};

}  // namespace Core
