#pragma once

#include "app/interfaced_event.h"
#include "engine/core/math_types.h"

namespace Core {

// A wireable event with one color argument.
class ColorEvent : public InterfacedEvent<engine::Color> {};

}  // namespace Core
