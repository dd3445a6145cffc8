#pragma once

#include <string>
#include <vector>

#include "engine/core/value.h"
#include "foundation/bool_change_event_handler.h"
#include "foundation/color_change_event_handler.h"
#include "foundation/conversion_target.h"
#include "foundation/float_change_event_handler.h"
#include "foundation/int_change_event_handler.h"
#include "foundation/object_change_event_handler.h"
#include "foundation/sprite_change_event_handler.h"
#include "foundation/string_change_event_handler.h"
#include "foundation/texture_change_event_handler.h"

namespace Core::PropertyBindingSystem {

// Hands the values of a bound property to one of eight typed outputs, the one
// of the chosen conversion target, whose wireable event shows the value.
class ValueChangeEventMapper {
 public:
  ValueChangeEventMapper() = default;
  // A copy (a copied binder) keeps the settings and the wired listeners.
  ValueChangeEventMapper(const ValueChangeEventMapper& other);
  ValueChangeEventMapper& operator=(const ValueChangeEventMapper&) = delete;

  // Converts the value for the current target and raises that output's event.
  // A target not chosen yet is chosen from the type of the first value that
  // arrives (a missing first value chooses nothing and shows nothing). A value
  // the output cannot convert throws.
  void MapChange(const engine::Value& value);

  // The type of value that arrives, by name; empty when none is set or the
  // stored name does not resolve.
  std::string IncomingType() const;
  void SetIncomingType(const std::string& typeName) { incomingTypeName_ = typeName; }

  PropertyBindingSystem::ConversionTarget ConversionTarget() const { return conversionTarget_; }
  void SetConversionTarget(PropertyBindingSystem::ConversionTarget target) {
    conversionTarget_ = target;
  }
  // Object without an incoming type, else the target of the incoming type's handler.
  PropertyBindingSystem::ConversionTarget CurrentDefaultConversionTarget();

  TypedChangeEventHandlerBase* GetHandlerForType(const std::string& typeName);
  TypedChangeEventHandlerBase* GetHandlerForConversionTarget(
      PropertyBindingSystem::ConversionTarget target);
  // Resets every output but the current target's.
  void ClearUnusedPersistentListeners();

  // For choice lists: see the definition.
  std::vector<PropertyBindingSystem::ConversionTarget> GetCurrentSupportedConversionTargets();
  void SetTargetTypeToDefault() { conversionTarget_ = CurrentDefaultConversionTarget(); }
  TypedChangeEventHandlerBase* GetCurrentHandler() {
    return GetHandlerForConversionTarget(conversionTarget_);
  }

  // The outputs in their search order: object, string, boolean, integer,
  // single, colour, texture, sprite.
  const std::vector<TypedChangeEventHandlerBase*>& Handlers();

  ObjectChangeEventHandler& ObjectHandler() { return objectChangeEventHandler_; }
  StringChangeEventHandler& StringHandler() { return stringChangeEventHandler_; }
  BoolChangeEventHandler& BooleanHandler() { return booleanChangeEventHandler_; }
  IntChangeEventHandler& IntegerHandler() { return integerChangeEventHandler_; }
  FloatChangeEventHandler& SingleHandler() { return singleChangeEventHandler_; }
  ColorChangeEventHandler& ColorHandler() { return colorChangeEventHandler_; }
  TextureChangeEventHandler& TextureHandler() { return textureChangeEventHandler_; }
  SpriteChangeEventHandler& SpriteHandler() { return spriteChangeEventHandler_; }

 private:
  std::vector<TypedChangeEventHandlerBase*> typedPropertyChangedEventHandlers_;
  std::string incomingTypeName_;
  PropertyBindingSystem::ConversionTarget conversionTarget_ = kNoConversionTarget;
  ObjectChangeEventHandler objectChangeEventHandler_;
  StringChangeEventHandler stringChangeEventHandler_;
  BoolChangeEventHandler booleanChangeEventHandler_;
  IntChangeEventHandler integerChangeEventHandler_;
  FloatChangeEventHandler singleChangeEventHandler_;
  ColorChangeEventHandler colorChangeEventHandler_;
  TextureChangeEventHandler textureChangeEventHandler_;
  SpriteChangeEventHandler spriteChangeEventHandler_;
};

}  // namespace Core::PropertyBindingSystem
