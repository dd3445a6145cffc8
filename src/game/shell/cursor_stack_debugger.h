#pragma once

#include "engine/core/component.h"

namespace Sandvoll::Brattefjell {

// A marker that scenes may carry where the cursor stack was once inspected; it has no behaviour.
class CursorStackDebugger : public engine::Component {};

}  // namespace Sandvoll::Brattefjell
