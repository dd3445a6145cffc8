/*
 * Declares the handler that feeds texture events from bound values; it overrides the conversion
 * hook of its typed base class and keeps two configurable textures for the bool results.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "foundation/binding_events.h"
#include "foundation/texture.h"
#include "foundation/typed_change_event_handler.h"

namespace Core::PropertyBindingSystem {

// A texture of any kind passes; a bool picks the true or the false texture.
class TextureChangeEventHandler : public TypedChangeEventHandler<Texture*, TextureEvent> {
 public:
  TextureChangeEventHandler();

  // The names are qualified because inside this class ConversionTarget means the method, which
  // hides the type.
  PropertyBindingSystem::ConversionTarget ConversionTarget() const override {
    return PropertyBindingSystem::ConversionTarget::Texture;
  }
  Texture* TrueTexture() const { return trueTexture_.Get(); }
  void SetTrueTexture(Texture* texture) { trueTexture_ = texture; }
  Texture* FalseTexture() const { return falseTexture_.Get(); }
  void SetFalseTexture(Texture* texture) { falseTexture_ = texture; }

 protected:
  Texture* ConvertValueToTargetType(const engine::Value& value) override;
  std::string TargetTypeName() const override { return "Texture"; }
  std::vector<std::string> AdditionalSupportedConversionTypes() const override {
    return {"Boolean"};
  }

 private:
  // Both are handed to PickForBool, which picks by the flag; the getters unwrap them to raw
  // pointers.
  engine::Ref<Texture> trueTexture_;
  engine::Ref<Texture> falseTexture_;
};

}  // namespace Core::PropertyBindingSystem
