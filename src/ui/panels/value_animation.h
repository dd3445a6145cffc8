#pragma once

#include <stdexcept>
#include <string>
#include <type_traits>

#include "app/string_event_wrapper.h"
#include "engine/core/application.h"
#include "engine/core/component.h"
#include "engine/core/culture.h"
#include "engine/core/debug.h"
#include "engine/core/type_registry.h"
#include "engine/core/value.h"
#include "engine/tween/tweener_handle.h"
#include "engine/tween/tweens.h"

namespace Core::Gui {

// The error of a text given where a number was expected.
class ValueFormatException : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Animates a number towards a target and raises an event with the value after every change
// (optionally also as text), for whatever a scene wires to it: a counter, a bar, a scale.
template <class T, class TEvent>
class ValueAnimation : public engine::Component {
 public:
  // Scene settings.
  TEvent _onAnimate;
  bool _useStringConverter = false;
  StringEventWrapper _stringConverter;
  float _duration = 0.5f;
  int _easingType = 1;  // the tween library's ease number (1: linear)
  int _loopType = 0;    // restart 0, yoyo 1, incremental 2
  int _loopCount = 0;   // 0 and 1 one pass, n passes, -1 endless
  bool _debug = false;

  TEvent& OnAnimate() { return _onAnimate; }
  float Duration() const { return _duration; }
  void SetDuration(float seconds) { _duration = seconds; }
  int EasingType() const { return _easingType; }
  void SetEasingType(int ease) { _easingType = ease; }
  bool DebugEnabled() const { return _debug; }
  void SetDebugEnabled(bool value) { _debug = value; }
  const engine::TweenerHandle<T>& ActiveTween() const { return activeTween_; }
  T TargetValue() const { return targetValue_; }

  T CurrentValue() const { return value_; }
  // An equal value raises nothing.
  void SetCurrentValue(T value) {
    if (value == value_) return;
    value_ = value;
    InvokeEvents();
  }

  virtual T InitialValue() = 0;
  virtual void SetInitialValue(T value) = 0;

  // Starts a tween to `target`, or retargets the running one: it restarts from where it began
  // and travels to the new target over the full duration.
  virtual void SetTargetValue(T target) {
    if (!engine::Application::isPlaying()) {
      SetCurrentValue(target);
      return;
    }
    targetValue_ = target;
    Trace("Current Value: " + Text(value_) + " Anim Target: " + Text(targetValue_) +
          " Duration: " + Text(_duration));
    if (activeTween_.IsActive()) {
      Trace("Restarting tween.");
      activeTween_.ChangeEndValue(targetValue_, _duration);
      activeTween_.Restart();
      return;
    }
    Trace("Playing new tween.");
    engine::Ref<ValueAnimation> self(this);
    activeTween_ = engine::Tweens::To<T>([self] { return self ? self.Get()->value_ : T{}; },
                                         [self](T v) {
                                           if (self) self.Get()->SetCurrentValue(v);
                                         },
                                         targetValue_, _duration);
    activeTween_.SetTarget(this)
        .SetLoops(_loopCount, static_cast<engine::LoopType>(_loopType))
        .SetEase(static_cast<engine::Ease>(_easingType))
        .OnKill([self] {
          if (self) self.Get()->activeTween_ = {};
        });
  }

  // For events that pass an untyped value: a number (or a text holding one, read in the
  // invariant culture) goes to SetTargetValue; anything else is logged and changes nothing.
  void SetTargetValue(const engine::Value& boxedValue) {
    if (boxedValue.IsNumber()) {
      SetTargetValue(Convert(boxedValue.ToDouble()));
      return;
    }
    if (boxedValue.kind() == engine::Value::Kind::Text) {
      std::optional<double> number =
          engine::Culture::Invariant().ParseNumber(boxedValue.Get<std::string>());
      if (!number) throw ValueFormatException("Input string was not in a correct format.");
      SetTargetValue(Convert(*number));
      return;
    }
    engine::Debug::LogWarning("Value (type:" + boxedValue.TypeName() + ") is not a boxed " +
                                  (std::is_same_v<T, float> ? "Single" : "Int32"),
                              this);
    engine::Debug::Log("Boxed Info: UnderlyingSystemType" + boxedValue.TypeName(), this);
  }

  // Stops where the value stands.
  void StopAnimation() {
    if (activeTween_.IsActive()) activeTween_.Kill();
    activeTween_ = {};
  }
  // Jumps to the end of a running pass (an endless tween ignores it).
  void SkipAnimation() {
    Trace("Skip Animation");
    if (activeTween_.IsActive()) activeTween_.Complete();
  }

  void OnDestroy() override { StopAnimation(); }

  // The scene fields every number animation shares.
  template <class M>
  static void RegisterFields(engine::TypeRegistry::Builder<M>& builder) {
    using J = nlohmann::json;
    builder
        .Field("_useStringConverter",
               [](M& a, const J& v) { a._useStringConverter = v.get<bool>(); })
        .Field("_duration", [](M& a, const J& v) { a._duration = v.get<float>(); })
        .Field("_easingType", [](M& a, const J& v) { a._easingType = v.get<int>(); })
        .Field("_loopType", [](M& a, const J& v) { a._loopType = v.get<int>(); })
        .Field("_loopCount", [](M& a, const J& v) { a._loopCount = v.get<int>(); })
        .Field("_debug", [](M& a, const J& v) { a._debug = v.get<bool>(); });
  }

 protected:
  void SetValue(T value) { value_ = value; }
  T Value() const { return value_; }

  void InvokeEvents() {
    _onAnimate.Invoke(value_);
    if (_useStringConverter) _stringConverter.Event().Invoke(engine::Value(value_).ToString());
  }
  void Trace(const std::string& line) const {
    if (_debug) engine::Debug::Log(line, this);
  }
  static std::string Text(T value) { return engine::Value(value).ToString(); }

 private:
  static T Convert(double number) {
    if constexpr (std::is_same_v<T, int>) {
      return engine::Value(number).ToInt32();
    } else {
      return static_cast<T>(number);
    }
  }

  engine::TweenerHandle<T> activeTween_;
  T value_{};
  T targetValue_{};
};

}  // namespace Core::Gui
