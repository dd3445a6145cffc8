/*
 * Fits the typed change handler to colours and holds the two colours that stand for true and
 * false. The setters only store, so a new colour takes effect at the next conversion.
 */
#pragma once

#include <string>
#include <vector>

#include "app/color_event.h"
#include "engine/core/math_types.h"
#include "foundation/typed_change_event_handler.h"

namespace Core::PropertyBindingSystem {

// A colour passes; a bool gives the true or the false colour.
class ColorChangeEventHandler : public TypedChangeEventHandler<engine::Color, Core::ColorEvent> {
 public:
  ColorChangeEventHandler();

  PropertyBindingSystem::ConversionTarget ConversionTarget() const override {
    return PropertyBindingSystem::ConversionTarget::Color;
  }
  const engine::Color& TrueColor() const { return trueColor_; }
  void SetTrueColor(const engine::Color& color) { trueColor_ = color; }
  const engine::Color& FalseColor() const { return falseColor_; }
  void SetFalseColor(const engine::Color& color) { falseColor_ = color; }

 protected:
  engine::Color ConvertValueToTargetType(const engine::Value& value) override;
  std::string TargetTypeName() const override { return "Color"; }
  // Names the type accepted beside the target type; keep it in step with the branches of
  // ConvertValueToTargetType.
  std::vector<std::string> AdditionalSupportedConversionTypes() const override {
    return {"Boolean"};
  }

 private:
  // Opaque green for true and opaque red for false until set otherwise.
  engine::Color trueColor_{0, 1, 0, 1};
  engine::Color falseColor_{1, 0, 0, 1};
};

}  // namespace Core::PropertyBindingSystem
