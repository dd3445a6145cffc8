#pragma once

#include "app/interfaced_event.h"

namespace Core {

// A wireable event with one int argument.
class IntEvent : public InterfacedEvent<int> {};

}  // namespace Core
