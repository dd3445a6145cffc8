#pragma once

#include <string>

#include "engine/core/value.h"

namespace Core::PropertyBindingSystem {

// One change notification. A notification may carry a value (HasValue, even
// when the value given is null) or none, telling listeners to read the
// property themselves.
class PropertyChangedEventArgs {
 public:
  explicit PropertyChangedEventArgs(std::string propertyName);
  PropertyChangedEventArgs(std::string propertyName, engine::Value value);

  const engine::Value& Value() const { return value_; }
  const std::string& PropertyName() const { return propertyName_; }
  bool HasValue() const { return hasValue_; }

  std::string ToString() const { return "EventArgs :" + propertyName_; }

 private:
  engine::Value value_;
  std::string propertyName_;
  bool hasValue_ = false;
};

}  // namespace Core::PropertyBindingSystem
