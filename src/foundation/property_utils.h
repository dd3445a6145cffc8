#pragma once

#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>

namespace Core::Utilities {

class PropertyUtils {
 public:
  using Action = std::function<void()>;

  // Stores `value` when it differs from `member`, then raises each action in
  // order (missing ones are skipped). True when the value changed.
  template <class T, class U>
  static bool SetProperty(T& member, U&& value,
                          std::initializer_list<Action> onChangedActions = {}) {
    if (Same(member, value)) return false;
    member = std::forward<U>(value);
    for (const Action& action : onChangedActions) {
      if (action) action();
    }
    return true;
  }

  // "_speed" and "speed" give "Speed"; a name starting otherwise is kept.
  // Throws an argument error for "" and "_".
  static std::string PropertyNameForBackingField(const std::string& backingFieldName);

 private:
  template <class T, class U>
  static bool Same(const T& a, const U& b) {
    if constexpr (std::is_floating_point_v<T>) {
      // Two NaNs count as the same value, so a NaN is not "changed" forever.
      if (std::isnan(a) && std::isnan(static_cast<T>(b))) return true;
    }
    return a == b;
  }
};

}  // namespace Core::Utilities
