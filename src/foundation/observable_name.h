#pragma once

#include <string>

namespace Core::PropertyBindingSystem {

// The property names observables carry.
class ObservableName {
 public:
  // " title " -> "Title", "_isRunning" -> "IsRunning" (one underscore only).
  // An empty name, or "_" alone, is refused with an ArgumentException.
  static std::string Normalise(const std::string& propertyName);
  static std::string Trim(const std::string& text);
};

}  // namespace Core::PropertyBindingSystem
