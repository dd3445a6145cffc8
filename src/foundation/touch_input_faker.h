#pragma once

#include "foundation/highlander.h"

namespace Core::Utilities {

// A marker: while one is active in the scene, pointer input is treated as touch.
class TouchInputFaker : public Highlander<TouchInputFaker> {
 public:
  // True exactly when an instance exists (asked without creating one) and is active.
  static bool IsInUse();
};

}  // namespace Core::Utilities
