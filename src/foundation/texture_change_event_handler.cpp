/*
 * Turns a bound value into a texture pointer for the typed change handler, trying no value, then
 * an object reference, then a bool, and throwing when none of them fits.
 */
#include "foundation/texture_change_event_handler.h"

#include "foundation/binding_conversions.h"

namespace Core::PropertyBindingSystem {

TextureChangeEventHandler::TextureChangeEventHandler() { Register(); }

Texture* TextureChangeEventHandler::ConvertValueToTargetType(const engine::Value& value) {
  if (value.IsNone()) return nullptr;
  if (const auto* ref = value.TryGet<engine::Ref<engine::Object>>()) {
    if (ref->IsNull() || ref->IsDestroyed()) return nullptr;
    // An object of another kind falls through to the throw at the end instead of reading as null.
    if (auto* texture = dynamic_cast<Texture*>(ref->Get())) return texture;
  }
  if (const bool* flag = value.TryGet<bool>()) {
    return BindingConversions::PickForBool(*flag, trueTexture_, falseTexture_,
                                           BindingConversions::kTextureMissingWarning, nullptr)
        .Get();
  }
  throw ValueConversionNotSupportedException();
}

}  // namespace Core::PropertyBindingSystem
