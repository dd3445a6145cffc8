#pragma once

#include "engine/core/component.h"
#include "engine/core/value.h"

namespace Core::PropertyBindingSystem {

// A scene component that turns the values of a bound property into something
// the interface shows.
class ConverterBase : public engine::Component {
 public:
  virtual void ConvertPropertyChanged(const engine::Value& value) = 0;
};

}  // namespace Core::PropertyBindingSystem
