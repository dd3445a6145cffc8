/*
 * Turns a bound value into a sprite: none gives null, a sprite passes through, a bool picks one of
 * two stored sprites, and anything else throws.
 */
#include "foundation/sprite_change_event_handler.h"

#include "foundation/binding_conversions.h"

namespace Core::PropertyBindingSystem {

SpriteChangeEventHandler::SpriteChangeEventHandler() { Register(); }

// Drops both stored sprites, so a later bool has none to pick until they are set again.
void SpriteChangeEventHandler::OnReset() {
  trueSprite_.reset();
  falseSprite_.reset();
}

engine::SpritePtr SpriteChangeEventHandler::ConvertValueToTargetType(const engine::Value& value) {
  if (value.IsNone()) return nullptr;
  if (const auto* sprite = value.TryGet<engine::SpritePtr>()) return *sprite;
  if (const bool* flag = value.TryGet<bool>()) {
    return BindingConversions::PickForBool(*flag, trueSprite_, falseSprite_,
                                           BindingConversions::kSpriteMissingWarning, nullptr);
  }
  throw ValueConversionNotSupportedException();
}

}  // namespace Core::PropertyBindingSystem
