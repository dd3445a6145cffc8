/*
 * Fits sprites to the typed change handler by overriding its conversion, its type names and its
 * reset, and stores the two sprites that a bool chooses between.
 */
#pragma once

#include <string>
#include <vector>

#include "app/sprite_event.h"
#include "engine/core/sprite.h"
#include "foundation/typed_change_event_handler.h"

namespace Core::PropertyBindingSystem {

// A sprite passes; a bool picks the true or the false sprite.
class SpriteChangeEventHandler
    : public TypedChangeEventHandler<engine::SpritePtr, Core::SpriteEvent> {
 public:
  SpriteChangeEventHandler();

  // The enum needs its namespace here, because inside the class the plain name means this method.
  PropertyBindingSystem::ConversionTarget ConversionTarget() const override {
    return PropertyBindingSystem::ConversionTarget::Sprite;
  }
  void OnReset() override;
  const engine::SpritePtr& TrueSprite() const { return trueSprite_; }
  void SetTrueSprite(engine::SpritePtr sprite) { trueSprite_ = std::move(sprite); }
  const engine::SpritePtr& FalseSprite() const { return falseSprite_; }
  void SetFalseSprite(engine::SpritePtr sprite) { falseSprite_ = std::move(sprite); }

 protected:
  engine::SpritePtr ConvertValueToTargetType(const engine::Value& value) override;
  std::string TargetTypeName() const override { return "Sprite"; }
  // Must match the extra types that ConvertValueToTargetType accepts; a type named here but not
  // handled there would throw.
  std::vector<std::string> AdditionalSupportedConversionTypes() const override {
    return {"Boolean"};
  }

 private:
  engine::SpritePtr trueSprite_;
  engine::SpritePtr falseSprite_;
};

}  // namespace Core::PropertyBindingSystem
