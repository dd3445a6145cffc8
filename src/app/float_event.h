#pragma once

#include "app/interfaced_event.h"

namespace Core {

// A wireable event with one float argument.
class FloatEvent : public InterfacedEvent<float> {};

}  // namespace Core
