/*
 * Specializes the typed change handler for std::string and Core::StringEvent: it names String as
 * its conversion target and keeps a format string beside the conversion and transform overrides.
 */
#pragma once

#include <string>
#include <vector>

#include "app/string_event.h"
#include "foundation/typed_change_event_handler.h"

namespace Core::PropertyBindingSystem {

// A value as text in the current culture, optionally formatted.
class StringChangeEventHandler : public TypedChangeEventHandler<std::string, Core::StringEvent> {
 public:
  StringChangeEventHandler();

  PropertyBindingSystem::ConversionTarget ConversionTarget() const override {
    return PropertyBindingSystem::ConversionTarget::String;
  }
  // The reference points at the member, so a later SetFormatString changes what it shows.
  const std::string& FormatString() const { return formatString_; }
  void SetFormatString(std::string format) { formatString_ = std::move(format); }

 protected:
  std::string ConvertValueToTargetType(const engine::Value& value) override;
  std::string TargetTypeName() const override { return "String"; }
  std::string TransformValue(std::string value) override;

 private:
  std::string formatString_;
};

}  // namespace Core::PropertyBindingSystem
