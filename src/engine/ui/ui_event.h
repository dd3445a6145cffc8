#pragma once

#include "engine/core/event.h"

namespace engine::ui {

// The event of a control. A copy (a control instantiated from a template)
// starts without listeners: those added in code belong to the original and
// would otherwise act on it from the copy.
template <class... Args>
class UiEvent : public Event<Args...> {
 public:
  UiEvent() = default;
  UiEvent(const UiEvent&) : Event<Args...>() {}
  UiEvent& operator=(const UiEvent&) { return *this; }
};

}  // namespace engine::ui
