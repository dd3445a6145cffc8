#pragma once

#include "player/pointer_interaction_listener_base.h"

namespace Core {

// The listener placed in scenes; everything is the base's.
class PointerInteractionListener : public PointerInteractionListenerBase {};

// The same listener under the name used where an override target is the point.
class TargetablePointerInteractionListener : public PointerInteractionListenerBase {};

}  // namespace Core
