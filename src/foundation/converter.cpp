/*
 * Converts bound values to the configured target kind and raises that kind's event.
 * ConvertPropertyChanged picks one private conversion, which either raises its event or logs why
 * it refused the value. Static registration lets scene data fill in the settings and wire the
 * events, including a wire from the colour event back to SetMaterialColor. Waking drops the
 * code-added listeners of the other events, so the target should be set before that.
 */
#include "foundation/converter.h"

#include "app/persistent_call.h"
#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/render/renderer.h"
#include "foundation/binding_conversions.h"
#include "foundation/binding_types.h"

namespace Core::PropertyBindingSystem {
namespace {

using Kind = engine::Value::Kind;

bool IsOneOf(const engine::Value& value, std::initializer_list<Kind> kinds) {
  for (Kind kind : kinds) {
    if (value.kind() == kind) return true;
  }
  return false;
}

// Null stands for no value, for a value of another kind and for a reference to something other
// than a texture; callers tell the first apart with IsNone.
Texture* AsTexture(const engine::Value& value) {
  const auto* ref = value.TryGet<engine::Ref<engine::Object>>();
  return ref ? dynamic_cast<Texture*>(ref->Get()) : nullptr;
}

// Runs during static initialization, so the type is known by name before a scene asks for it. The
// events helper takes a member pointer, so one lambda serves events of different types; its label
// reads, for an object called Beacon, "Beacon.Converter.OnColorPropertyChanged".
const bool kRegistered = [] {
  auto events = [](auto member, const char* name) {
    return [member, name](Converter& c, const nlohmann::json& j) {
      (c.*member).SetPersistentListeners(j, c.Owner().Name() + ".Converter." + name);
    };
  };
  engine::TypeRegistry::Register<Converter>("Core.PropertyBindingSystem.Converter")
      .BaseType<ConverterBase>()
      .Field("useFormatting",
             [](Converter& c, const nlohmann::json& j) { c.SetUseFormatting(j.get<bool>()); })
      .Field("formatString",
             [](Converter& c, const nlohmann::json& j) { c.SetFormatString(j.get<std::string>()); })
      .Field("invertValue",
             [](Converter& c, const nlohmann::json& j) { c.SetInvertValue(j.get<bool>()); })
      .Field("convertToType",
             [](Converter& c, const nlohmann::json& j) {
               // The number is cast unchecked: 5 becomes Color, while one outside the enumeration
               // is only reported when a value arrives.
               c.SetConvertToType(static_cast<Converter::BindingTypeName>(j.get<int>()));
             })
      .Field("OnBooleanPropertyChanged",
             events(&Converter::OnBooleanPropertyChanged, "OnBooleanPropertyChanged"))
      .Field("OnIntPropertyChanged",
             events(&Converter::OnIntPropertyChanged, "OnIntPropertyChanged"))
      .Field("OnFloatPropertyChanged",
             events(&Converter::OnFloatPropertyChanged, "OnFloatPropertyChanged"))
      .Field("OnStringPropertyChanged",
             events(&Converter::OnStringPropertyChanged, "OnStringPropertyChanged"))
      .Field("OnSpritePropertyChanged",
             events(&Converter::OnSpritePropertyChanged, "OnSpritePropertyChanged"))
      .Field("OnTexturePropertyChanged",
             events(&Converter::OnTexturePropertyChanged, "OnTexturePropertyChanged"))
      .Field("OnColorPropertyChanged",
             events(&Converter::OnColorPropertyChanged, "OnColorPropertyChanged"));
  // The scene wires the colour event to it.
  Core::PersistentCall::RegisterMethod<Converter>(
      "SetMaterialColor", [](Converter& c, const engine::Value& value) {
        // A wired call can carry any kind of value, so the kind is tested before the colour is
        // used.
        if (const auto* color = value.TryGet<engine::Color>()) {
          c.SetMaterialColor(*color);
        } else {
          engine::Debug::LogError("SetMaterialColor needs a colour, not " + value.ToString(), &c);
        }
      });
  return true;
}();

}  // namespace

// Looks up the renderer on each call, so one that is added later is found too.
void Converter::SetMaterialColor(const engine::Color& color) {
  auto* renderer = Owner().GetComponent<engine::Renderer>();
  if (!renderer) {
    engine::Debug::LogError("No renderer found", this);
    return;
  }
  // The app always runs (there is no editor), so it is the renderer's own copy that changes.
  engine::MaterialPtr material = renderer->material();
  if (!material) {
    engine::Debug::LogError("Renderer found, but no material to set color for", this);
    return;
  }
  material->SetColor(color);
}

std::string Converter::NameOf(BindingTypeName target) {
  switch (target) {
    case BindingTypeName::Boolean:
      return "Boolean";
    case BindingTypeName::Int:
      return "Int";
    case BindingTypeName::Float:
      return "Float";
    case BindingTypeName::String:
      return "String";
    case BindingTypeName::Sprite:
      return "Sprite";
    case BindingTypeName::Color:
      return "Color";
    case BindingTypeName::Texture:
      return "Texture";
  }
  // A number outside the enumeration is printed as it is, so 9 gives "9" in the log.
  return std::to_string(static_cast<std::int32_t>(target));
}

// Goes by the target at the time of the call. Listeners removed here do not come back when the
// target changes later, and those added afterwards stay until the next call.
void Converter::ClearEventListenersOfUnusedConverters() {
  if (convertToType_ != BindingTypeName::Boolean) OnBooleanPropertyChanged.RemoveAllListeners();
  if (convertToType_ != BindingTypeName::Int) OnIntPropertyChanged.RemoveAllListeners();
  if (convertToType_ != BindingTypeName::Float) OnFloatPropertyChanged.RemoveAllListeners();
  if (convertToType_ != BindingTypeName::String) OnStringPropertyChanged.RemoveAllListeners();
  if (convertToType_ != BindingTypeName::Sprite) OnSpritePropertyChanged.RemoveAllListeners();
  if (convertToType_ != BindingTypeName::Texture) OnTexturePropertyChanged.RemoveAllListeners();
  if (convertToType_ != BindingTypeName::Color) OnColorPropertyChanged.RemoveAllListeners();
}

// Shared by the refusals, so the text has one form, such as "Could not convert value to Int (12)
// from type String".
void Converter::CouldNotConvert(const engine::Value& value, const std::string& targetName) const {
  engine::Debug::LogError(
      engine::FormatArgs("Could not convert value to {0} ({1}) from type {2}", targetName,
                         value.ToString(), BindingTypes::TypeOf(value)),
      this);
}

void Converter::ConvertPropertyChanged(const engine::Value& value) {
  // Comes before any check of the value, so a switched-off converter does not log a missing value
  // either.
  if (!enabled()) return;
  // Every case returns, so the code behind the switch runs only for a target outside the
  // enumeration.
  switch (convertToType_) {
    case BindingTypeName::Boolean:
      return ConvertToBoolean(value);
    case BindingTypeName::Int:
      return ConvertToInt(value);
    case BindingTypeName::Float:
      return ConvertToFloat(value);
    case BindingTypeName::String:
      return ConvertToString(value);
    case BindingTypeName::Sprite:
      return ConvertToSprite(value);
    case BindingTypeName::Color:
      return ConvertToColor(value);
    case BindingTypeName::Texture:
      return ConvertToTexture(value);
  }
  // A missing value ends with this single error; any other value gets the two errors below.
  if (value.IsNone()) {
    engine::Debug::LogError("Value null?", this);
    return;
  }
  engine::Debug::LogError(
      engine::FormatArgs("Could not convert value to bool, int or float : ({0}) from type {1}",
                         value.ToString(), BindingTypes::TypeOf(value)),
      this);
  // Names the target by its number, which the general message above leaves out.
  CouldNotConvert(value, NameOf(convertToType_));
}

void Converter::ConvertToBoolean(const engine::Value& value) {
  if (value.IsNone()) {
    engine::Debug::LogError("Value null?", this);
    return;
  }
  // An empty result means a kind that cannot be read as a boolean. An exception from the
  // conversion is not caught here and reaches the caller.
  std::optional<bool> result = BindingConversions::ToBoolean(value);
  if (!result) {
    CouldNotConvert(value, NameOf(BindingTypeName::Boolean));
    return;
  }
  // Inversion applies to the converted result, so with it on both 0 and an empty text raise true.
  OnBooleanPropertyChanged.Invoke(invertValue_ ? !*result : *result);
}

void Converter::ConvertToInt(const engine::Value& value) {
  if (value.IsNone()) {
    engine::Debug::LogError("Value null?", this);
    return;
  }
  // Only these kinds get through, so the text "12" is refused and not parsed.
  if (!IsOneOf(value, {Kind::Int32, Kind::Float, Kind::Bool})) {
    CouldNotConvert(value, NameOf(BindingTypeName::Int));
    return;
  }
  // Halves round to the even neighbour: 2.5 raises 2 and 3.5 raises 4.
  OnIntPropertyChanged.Invoke(value.ToInt32());
}

void Converter::ConvertToFloat(const engine::Value& value) {
  if (value.IsNone()) {
    engine::Debug::LogError("Value null?", this);
    return;
  }
  // The same three kinds as for Int, so the text "1.5" is refused here as well.
  if (!IsOneOf(value, {Kind::Float, Kind::Int32, Kind::Bool})) {
    CouldNotConvert(value, NameOf(BindingTypeName::Float));
    return;
  }
  OnFloatPropertyChanged.Invoke(value.ToFloat());
}

// Does not refuse a missing value: unformatted, it raises an empty text, so a label can be
// cleared.
void Converter::ConvertToString(const engine::Value& value) {
  if (!useFormatting_) {
    OnStringPropertyChanged.Invoke(value.ToString());
    return;
  }
  // The value itself is the argument, so number formats in the placeholder apply.
  const std::string format = formatString_.empty() ? "{0}" : formatString_;
  std::string text;
  try {
    // With "{0:F2} kn" the value 1.5 becomes "1.50 kn" under en-US and "1,50 kn" under nb-NO. A
    // format without a placeholder comes out alone, without the value.
    text = engine::Format(format, {value});
  } catch (const engine::FormatError& error) {
    engine::Debug::LogException(error, this);
    // A broken format still raises the event, with the plain text of the value.
    text = value.ToString();
  }
  OnStringPropertyChanged.Invoke(text);
}

void Converter::ConvertToSprite(const engine::Value& value) {
  // A missing value is valid here and raises a null sprite, which listeners must accept.
  if (value.IsNone() || value.Is<engine::SpritePtr>()) {
    // Set before the event is raised, so that a listener asking ConvertFromBool gets the answer
    // for this value.
    convertFromBool_ = false;
    OnSpritePropertyChanged.Invoke(value.IsNone() ? nullptr : value.Get<engine::SpritePtr>());
    return;
  }
  if (const bool* flag = value.TryGet<bool>()) {
    convertFromBool_ = true;
    // Both sprites are passed along because the picker may use the other one when the wanted one
    // is missing, and then it logs the warning.
    OnSpritePropertyChanged.Invoke(BindingConversions::PickForBool(
        *flag, trueSprite_, falseSprite_, BindingConversions::kSpriteMissingWarning, this));
    return;
  }
  CouldNotConvert(value, NameOf(BindingTypeName::Sprite));
}

void Converter::ConvertToColor(const engine::Value& value) {
  // Unlike a sprite or a texture, a colour has no empty form to raise, so a missing value is an
  // error.
  if (value.IsNone()) {
    engine::Debug::LogError("Value null?", this);
    return;
  }
  if (const auto* color = value.TryGet<engine::Color>()) {
    OnColorPropertyChanged.Invoke(*color);
    return;
  }
  if (const bool* flag = value.TryGet<bool>()) {
    convertFromBool_ = true;
    // Unless set otherwise, true gives opaque green and false opaque red.
    OnColorPropertyChanged.Invoke(*flag ? trueColor_ : falseColor_);
    return;
  }
  CouldNotConvert(value, NameOf(BindingTypeName::Color));
}

void Converter::ConvertToTexture(const engine::Value& value) {
  Texture* texture = AsTexture(value);
  // A null texture is an error only when there was a value; a missing value goes on and raises
  // null.
  if (!value.IsNone() && !texture) {
    CouldNotConvert(value, NameOf(BindingTypeName::Texture));
    return;
  }
  convertFromBool_ = false;
  OnTexturePropertyChanged.Invoke(texture);
}

}  // namespace Core::PropertyBindingSystem
