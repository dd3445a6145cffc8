/*
 * Turns an engine::Value into a bool, an integer or a float, and applies a binding's format to its
 * text. The numeric conversions answer none first, then let RequireNumeric reject unsuitable
 * kinds, then leave the work to the value itself. ToBoolean reports an unsuitable kind by an empty
 * result instead of an exception.
 */
#include "foundation/binding_conversions.h"

#include "engine/core/format.h"
#include "foundation/invalid_cast_exception.h"

namespace Core::PropertyBindingSystem::BindingConversions {
namespace {

void RequireNumeric(const engine::Value& value, const char* targetName) {
  switch (value.kind()) {
    case engine::Value::Kind::Bool:
    case engine::Value::Kind::Int32:
    case engine::Value::Kind::Int64:
    case engine::Value::Kind::Float:
    case engine::Value::Kind::Double:
    case engine::Value::Kind::Text:
      return;
    default:
      throw InvalidCastException("Invalid cast from '" + value.TypeName() + "' to '" + targetName +
                                 "'.");
  }
}

}  // namespace

// Narrower than the numeric conversions: Int64 and Double pass RequireNumeric but give no result
// here.
std::optional<bool> ToBoolean(const engine::Value& value) {
  switch (value.kind()) {
    case engine::Value::Kind::Bool:
    case engine::Value::Kind::Int32:
    case engine::Value::Kind::Float:
      return value.ToBool();
    case engine::Value::Kind::Text:
      // Answered here because the value's own conversion accepts only texts that read true or
      // false.
      if (value.Get<std::string>().empty()) return false;
      return value.ToBool();
    default:
      return std::nullopt;
  }
}

std::int32_t ToInt32(const engine::Value& value) {
  if (value.IsNone()) return 0;
  RequireNumeric(value, "Int32");
  return value.ToInt32();
}

float ToSingle(const engine::Value& value) {
  if (value.IsNone()) return 0;
  RequireNumeric(value, "Single");
  return value.ToFloat();
}

std::string FormatText(const std::string& text, const std::string& format,
                       const engine::Object* context) {
  if (format.empty()) return text;
  // With the text "5", the format " pts" becomes "{0} pts" and gives "5 pts", while "[{0}]" is
  // used as it stands and gives "[5]".
  const std::string composite = format.find('{') != std::string::npos ? format : "{0}" + format;
  try {
    return engine::Format(composite, {engine::Value(text)});
  } catch (const engine::FormatError& error) {
    engine::Debug::LogException(error, context);
    return text;
  }
}

}  // namespace Core::PropertyBindingSystem::BindingConversions
