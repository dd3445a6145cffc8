#pragma once

#include "engine/core/component.h"

namespace Brisdal {

// A marker that scenes may carry on selectable controls; it has no behaviour.
class SelectableEventExposer : public engine::Component {};

}  // namespace Brisdal
