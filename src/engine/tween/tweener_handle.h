/*
 * Forwards chained calls to a Tweener held through a weak reference. Setters hand Do a small
 * lambda and return this handle type, so value calls and common ones mix in one chain. The two
 * readers lock the tween themselves and fall back to a default value.
 */
#pragma once

#include "engine/tween/tween_handle.h"
#include "engine/tween/tweener.h"

namespace engine {

// Handle of a value tween: the common operations plus the value ones.
template <typename T>
class TweenerHandle : public TweenHandleBase<TweenerHandle<T>, Tweener<T>> {
  using Base = TweenHandleBase<TweenerHandle<T>, Tweener<T>>;

 public:
  TweenerHandle() = default;
  explicit TweenerHandle(std::weak_ptr<Tweener<T>> tween) : Base(std::move(tween)) {}

  // Call this before From(value), ChangeStartValue or SetBlendable: they fix the end value at
  // once, and changing the flag later does not move it.
  TweenerHandle& SetRelative(bool relative = true) {
    return this->Do([&](Tweener<T>& t) { t.SetRelative(relative); });
  }
  TweenerHandle& From(bool relative = false) {
    return this->Do([&](Tweener<T>& t) { t.From(relative); });
  }
  TweenerHandle& From(const T& fromValue) {
    return this->Do([&](Tweener<T>& t) { t.From(fromValue); });
  }
  TweenerHandle& ChangeStartValue(const T& value, float newDuration = -1) {
    return this->Do([&](Tweener<T>& t) { t.ChangeStartValue(value, newDuration); });
  }
  TweenerHandle& ChangeEndValue(const T& value, float newDuration = -1,
                                bool snapStartValue = false) {
    return this->Do([&](Tweener<T>& t) { t.ChangeEndValue(value, newDuration, snapStartValue); });
  }
  TweenerHandle& ChangeValues(const T& startValue, const T& endValue, float newDuration = -1) {
    return this->Do([&](Tweener<T>& t) { t.ChangeValues(startValue, endValue, newDuration); });
  }
  TweenerHandle& SetSnapping(bool snapping = true) {
    return this->Do([&](Tweener<T>& t) { t.SetSnapping(snapping); });
  }
  TweenerHandle& SetBlendable(bool blendable = true) {
    return this->Do([&](Tweener<T>& t) { t.SetBlendable(blendable); });
  }
  TweenerHandle& SetAxisConstraint(AxisConstraint axes) {
    return this->Do([&](Tweener<T>& t) { t.SetAxisConstraint(axes); });
  }
  TweenerHandle& SetInterpolator(typename Tweener<T>::Interpolator interpolator) {
    return this->Do([&](Tweener<T>& t) { t.SetInterpolator(std::move(interpolator)); });
  }

  // Returned by value, since a reference into the tween could outlive the lock.
  T StartValue() const {
    auto t = this->Lock();
    return t ? t->startValue() : T{};
  }
  // Before start-up this is the value as given: an offset of 5 from a start of 10 reads 5, then
  // 15.
  T EndValue() const {
    auto t = this->Lock();
    return t ? t->endValue() : T{};
  }
};

}  // namespace engine
