/*
 * Ties the generic event wrapper to StringEvent and its std::string argument.
 */
#pragma once

#include <string>

#include "app/event_wrapper.h"
#include "app/string_event.h"

namespace Core {

class StringEventWrapper : public EventWrapper<StringEvent, std::string> {};

}  // namespace Core
