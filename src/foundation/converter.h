#pragma once

#include <cstdint>
#include <string>

#include "app/bool_event.h"
#include "app/color_event.h"
#include "app/float_event.h"
#include "app/int_event.h"
#include "app/sprite_event.h"
#include "app/string_event.h"
#include "engine/core/math_types.h"
#include "engine/core/sprite.h"
#include "engine/core/value.h"
#include "foundation/binding_events.h"
#include "foundation/converter_base.h"

namespace Core::PropertyBindingSystem {

// Turns each incoming value into one target kind and raises that kind's
// wireable event (the older binding's converter).
class Converter : public ConverterBase {
 public:
  enum class BindingTypeName : std::int32_t {
    Boolean = 0,
    Int = 1,
    Float = 2,
    String = 3,
    Sprite = 4,
    Color = 5,
    Texture = 6,
  };
  static std::string NameOf(BindingTypeName target);

  Converter() = default;
  // A copy keeps the settings and the wired listeners.
  Converter(const Converter& other) = default;

  // Does nothing while the converter is switched off. A value the target does
  // not take is logged and nothing is raised.
  void ConvertPropertyChanged(const engine::Value& value) override;

  // A target for the colour event: colours the material of the renderer on the converter's own
  // object (the renderer's own copy, so the shared material of other objects stays as it is).
  // Without a renderer, or with one that has no material, it logs an error and colours nothing.
  void SetMaterialColor(const engine::Color& color);

  // Removes the code-added listeners of every event but the target's.
  void ClearEventListenersOfUnusedConverters();
  void Awake() override { ClearEventListenersOfUnusedConverters(); }

  BindingTypeName ConvertToType() const { return convertToType_; }
  void SetConvertToType(BindingTypeName target) { convertToType_ = target; }
  bool UseFormatting() const { return useFormatting_; }
  void SetUseFormatting(bool value) { useFormatting_ = value; }
  const std::string& FormatString() const { return formatString_; }
  void SetFormatString(std::string format) { formatString_ = std::move(format); }
  bool InvertValue() const { return invertValue_; }
  void SetInvertValue(bool value) { invertValue_ = value; }
  bool ConvertFromBool() const { return convertFromBool_; }
  const engine::SpritePtr& TrueSprite() const { return trueSprite_; }
  void SetTrueSprite(engine::SpritePtr sprite) { trueSprite_ = std::move(sprite); }
  const engine::SpritePtr& FalseSprite() const { return falseSprite_; }
  void SetFalseSprite(engine::SpritePtr sprite) { falseSprite_ = std::move(sprite); }
  const engine::Color& TrueColor() const { return trueColor_; }
  void SetTrueColor(const engine::Color& color) { trueColor_ = color; }
  const engine::Color& FalseColor() const { return falseColor_; }
  void SetFalseColor(const engine::Color& color) { falseColor_ = color; }

  Core::BoolEvent OnBooleanPropertyChanged;
  Core::IntEvent OnIntPropertyChanged;
  Core::FloatEvent OnFloatPropertyChanged;
  Core::StringEvent OnStringPropertyChanged;
  Core::SpriteEvent OnSpritePropertyChanged;
  TextureEvent OnTexturePropertyChanged;
  Core::ColorEvent OnColorPropertyChanged;

 private:
  void CouldNotConvert(const engine::Value& value, const std::string& targetName) const;
  void ConvertToBoolean(const engine::Value& value);
  void ConvertToInt(const engine::Value& value);
  void ConvertToFloat(const engine::Value& value);
  void ConvertToString(const engine::Value& value);
  void ConvertToSprite(const engine::Value& value);
  void ConvertToColor(const engine::Value& value);
  void ConvertToTexture(const engine::Value& value);

  bool useFormatting_ = false;
  std::string formatString_;
  bool invertValue_ = false;
  bool convertFromBool_ = false;
  engine::SpritePtr trueSprite_;
  engine::SpritePtr falseSprite_;
  engine::Color trueColor_{0, 1, 0, 1};
  engine::Color falseColor_{1, 0, 0, 1};
  BindingTypeName convertToType_ = BindingTypeName::String;
};

}  // namespace Core::PropertyBindingSystem
