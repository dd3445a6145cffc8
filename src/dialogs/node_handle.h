#pragma once

#include <cstdint>

namespace Core::Dialogs {

// A listener's answer when a node frame is made.
enum class NODE_HANDLE : std::int32_t { NO_OPERATION = 0, HANDLED_PROCEED = 1, HANDLED_STOP = 2 };

}  // namespace Core::Dialogs
