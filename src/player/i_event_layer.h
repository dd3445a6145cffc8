#pragma once

#include <string>

namespace Core {

// A named layer that pairs draggable elements with the drop targets that take them.
class IEventLayer {
 public:
  virtual ~IEventLayer() = default;
  virtual const std::string& EventLayerId() const = 0;

  // Layer ids are set in the scene with surrounding blanks at times; they are trimmed once.
  static std::string TrimLayerId(const std::string& id);
  // Equal ignoring ASCII letter case.
  static bool SameLayer(const std::string& a, const std::string& b);
};

}  // namespace Core
