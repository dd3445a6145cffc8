#pragma once

#include "app/interfaced_event.h"
#include "engine/core/sprite.h"

namespace Core {

// A wireable event with one sprite argument.
class SpriteEvent : public InterfacedEvent<engine::SpritePtr> {};

}  // namespace Core
