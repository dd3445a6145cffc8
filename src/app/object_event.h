#pragma once

#include "app/interfaced_event.h"
#include "engine/core/object.h"

namespace Core {

// A wireable event with one object argument.
class ObjectEvent : public InterfacedEvent<engine::Object*> {};

}  // namespace Core
