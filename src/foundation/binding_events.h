#pragma once

#include "app/interfaced_event.h"
#include "engine/core/value.h"
#include "foundation/texture.h"

namespace Core::PropertyBindingSystem {

// A wireable event with one value of any kind (numbers, texts, objects...).
class ValueEvent : public InterfacedEvent<engine::Value> {};

// A wireable event with one texture argument; null for none.
class TextureEvent : public InterfacedEvent<Texture*> {};

}  // namespace Core::PropertyBindingSystem
