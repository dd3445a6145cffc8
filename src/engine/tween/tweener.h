#pragma once

#include <functional>
#include <type_traits>

#include "engine/core/debug.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_value_traits.h"

namespace engine {

// Components a vector tween may be limited to; the others keep whatever the
// target holds.
enum class AxisConstraint : unsigned { None = 0, X = 1, Y = 2, Z = 4, W = 8 };

constexpr AxisConstraint operator|(AxisConstraint a, AxisConstraint b) {
  return static_cast<AxisConstraint>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

// A tween of one value reached through a getter and a setter. The start value
// is read through the getter when the tween first moves (after its delay)
// unless it was set explicitly.
template <typename T>
class Tweener final : public Tween {
 public:
  using Traits = TweenValueTraits<T>;
  using Getter = std::function<T()>;
  using Setter = std::function<void(T)>;
  // Maps the eased fraction to a value between start and end; replaces plain
  // interpolation (paths and other curved moves plug in here).
  using Interpolator = std::function<T(const T& start, const T& end, float easedFraction)>;

  Tweener(Getter getter, Setter setter, const T& endValue, float duration)
      : setter_(std::move(setter)), getter_(std::move(getter)), endInput_(endValue) {
    SetDuration(duration);
  }

  // The end value is an offset from the start value.
  void SetRelative(bool relative) { relative_ = relative; }
  // Runs from the end value (an offset from the current value when
  // `relative`) to the current value; the target takes the from-value at once.
  void From(bool relative = false) {
    if (Killed()) return;
    T current{};
    if (!Read(current)) return;
    end_ = current;
    start_ = relative ? Traits::Add(current, endInput_) : endInput_;
    contributed_ = current;
    MarkStartedUp();
    ResetToStartAndApply();
  }
  // Runs from `fromValue` to the end value; the target takes it at once.
  void From(const T& fromValue) { ChangeStartValue(fromValue); }
  // Sets the start value explicitly. This rewinds the tween: the target takes
  // the value at once, before any delay has passed.
  void ChangeStartValue(const T& value, float newDuration = -1) {
    if (Killed()) return;
    if (!StartedUp()) end_ = relative_ ? Traits::Add(value, endInput_) : endInput_;
    start_ = value;
    if (newDuration >= 0) SetDuration(newDuration);
    MarkStartedUp();
    if (blendable_ && !Read(contributed_)) return;
    ResetToStartAndApply();
  }
  // Changes the end value (and the duration when given) keeping the start
  // value; with `snapStartValue` the start is read again from the target.
  // The position is kept: call Restart to run from the beginning.
  void ChangeEndValue(const T& value, float newDuration = -1, bool snapStartValue = false) {
    if (Killed()) return;
    endInput_ = value;
    if (newDuration >= 0) SetDuration(newDuration);
    if (snapStartValue) {
      T current{};
      if (!Read(current)) return;
      start_ = current;
      MarkStartedUp();
    }
    if (StartedUp()) end_ = relative_ ? Traits::Add(start_, value) : value;
  }
  void ChangeValues(const T& startValue, const T& endValue, float newDuration = -1) {
    if (Killed()) return;
    start_ = startValue;
    end_ = endInput_ = endValue;
    if (newDuration >= 0) SetDuration(newDuration);
    MarkStartedUp();
    if (blendable_ && !Read(contributed_)) return;
    ResetToStartAndApply();
  }
  void SetSnapping(bool snapping) { snapping_ = snapping; }
  // Several blendable tweens can drive one value at once: each adds the
  // change it made since its last step to what the target holds, instead of
  // writing its own value over the others'. The start value is read at once,
  // so tweens made together share it whichever moves first.
  void SetBlendable(bool blendable) {
    blendable_ = blendable;
    if (!blendable || StartedUp() || Killed()) return;
    if (!Startup()) return;
    MarkStartedUp();
  }
  void SetAxisConstraint(AxisConstraint axes) { axes_ = static_cast<unsigned>(axes); }
  void SetInterpolator(Interpolator interpolator) { interpolator_ = std::move(interpolator); }

  const T& startValue() const { return start_; }
  const T& endValue() const { return StartedUp() ? end_ : endInput_; }

 protected:
  bool Startup() override {
    T current{};
    if (!Read(current)) return false;
    start_ = current;
    end_ = relative_ ? Traits::Add(current, endInput_) : endInput_;
    contributed_ = current;
    return true;
  }

  void Apply(int pass, float easedFraction, bool, MoveMode) override {
    T value = interpolator_ ? interpolator_(start_, end_, easedFraction)
                            : Traits::Lerp(start_, end_, easedFraction);
    if (loopType() == LoopType::Incremental && pass > 0) {
      value =
          Traits::Add(value, Traits::Scale(Traits::Diff(start_, end_), static_cast<float>(pass)));
    }
    if (blendable_) {
      T current{};
      if (!Read(current)) return;
      T change = Traits::Diff(contributed_, value);
      contributed_ = value;
      value = Traits::Add(current, change);
    }
    if (snapping_) value = Traits::Snap(value);
    Write(value);
  }

 private:
  bool Read(T& out) {
    try {
      out = getter_();
      return true;
    } catch (...) {
      Debug::LogCurrentException("tween getter");
      return false;
    }
  }

  void Write(T value) {
    try {
      if constexpr (requires {
                      value.length();
                      value[0];
                    }) {
        if (axes_ != 0 && !std::is_same_v<T, Quaternion>) {
          T current = getter_();
          for (int i = 0; i < static_cast<int>(value.length()); ++i) {
            if ((axes_ & (1u << i)) != 0) current[i] = value[i];
          }
          value = current;
        }
      }
      setter_(value);
    } catch (...) {
      Debug::LogCurrentException("tween setter");
    }
  }

  // What each frame step reads first.
  T start_{};
  T end_{};
  bool relative_ = false;
  bool snapping_ = false;
  bool blendable_ = false;
  unsigned axes_ = 0;
  Setter setter_;
  Interpolator interpolator_;
  Getter getter_;
  T endInput_;
  T contributed_{};  // the value a blendable tween has added up to so far
};

extern template class Tweener<float>;
extern template class Tweener<int>;
extern template class Tweener<Vector2>;
extern template class Tweener<Vector3>;
extern template class Tweener<Vector4>;
extern template class Tweener<Quaternion>;
extern template class Tweener<Color>;
extern template class Tweener<Rect>;

}  // namespace engine
