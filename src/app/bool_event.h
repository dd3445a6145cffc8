#pragma once

#include "app/interfaced_event.h"

namespace Core {

// A wireable event with one bool argument.
class BoolEvent : public InterfacedEvent<bool> {};

}  // namespace Core
