#pragma once

#include <string>

#include "app/interfaced_event.h"

namespace Core {

// A wireable event with one string argument.
class StringEvent : public InterfacedEvent<std::string> {};

}  // namespace Core
