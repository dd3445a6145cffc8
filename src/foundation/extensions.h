#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/graph_node.h"
#include "app/scene_action.h"
#include "app/scene_event.h"
#include "engine/core/component.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/core/value.h"
#include "engine/text/enum_names.h"
#include "engine/web/legacy_web_request.h"
#include "engine/web/web_form.h"
#include "foundation/argument_exception.h"

namespace Core::Extension {

// The small operations the whole system leans on. Each is a function of its
// first argument; none keeps state, none locks, all run on the main thread.
//
// Liveness: a reference to an engine object is absent when it is null or the
// object behind it has been destroyed. Raw pointers stand for objects that are
// known to exist this frame (absent = null or no longer alive); Ref<T> handles
// also tell "never set" from "destroyed".
class Extensions {
 private:
  template <class R>
  struct IsRef : std::false_type {};
  template <class T>
  struct IsRef<engine::Ref<T>> : std::true_type {};

 public:
  // ---- Raising callbacks and events: a null test, then the call. Nothing is caught.

  // A plain function or callback: the result, or the result type's default when empty.
  template <class R, class... P, class... A>
  static R SafeInvoke(const std::function<R(P...)>& function, A&&... arguments) {
    if (!function) {
      if constexpr (std::is_void_v<R>) {
        return;
      } else {
        return R{};
      }
    }
    return function(std::forward<A>(arguments)...);
  }
  // A scene-event listener.
  template <class... P, class... A>
  static void SafeInvoke(const SceneAction<P...>& listener, A&&... arguments) {
    if (listener) listener(std::forward<A>(arguments)...);
  }
  // A scene event (null: nothing).
  template <class... P, class... A>
  static void SafeInvoke(const SceneEvent<P...>* event, A&&... arguments) {
    if (event) event->Invoke(std::forward<A>(arguments)...);
  }

  // ---- Listeners.

  // Both present: remove, then add, so the listener is subscribed exactly once.
  static void SingleSubcribe(SceneEvent<>* event, const SceneAction<>& listener) {
    if (!event || !listener) return;
    event->RemoveListener(listener);
    event->AddListener(listener);
  }
  // The listener is not tested (a null listener is inert in the event).
  template <class T>
  static void SingleSubcribe(SceneEvent<T>* event, const SceneAction<T>& listener) {
    if (!event) return;
    event->RemoveListener(listener);
    event->AddListener(listener);
  }
  // Runs `action` on the next firing, then removes its wrapper. If the action
  // throws, the wrapper stays subscribed.
  static void AddOneTimeListener(SceneEvent<>* event, SceneAction<> action) {
    if (event) event->AddOneTimeListener(std::move(action));
  }

  // ---- Liveness and emptiness.

  // Scene-object form: only a set reference to a destroyed object.
  static bool IsDestroyed(const engine::Ref<engine::SceneObject>& object) {
    return object.IsDestroyed();
  }
  static bool IsDestroyed(const engine::SceneObject* object) {
    return object != nullptr && !object->IsAlive();
  }
  // Object form: null counts as destroyed too.
  static bool IsDestroyed(const engine::Ref<engine::Object>& object) { return !object.Alive(); }
  static bool IsDestroyed(const engine::Object* object) { return engine::IsAbsent(object); }

  // Plain identity with the type's default: a destroyed object is not null here.
  template <class T>
  static bool IsNull(const engine::Ref<T>& reference) {
    return reference.IsNull();
  }
  template <class T>
  static bool IsNull(const T& value) {
    if constexpr (std::is_pointer_v<T> || std::is_null_pointer_v<T>) {
      return value == nullptr;
    } else {
      return value == T{};
    }
  }

  // A callback (returns nothing) is skipped for a null callback and for a
  // null or absent subject. A function (returns a value) gives the default for
  // a null function or a null subject; a destroyed engine object is passed on,
  // which is why the Ref form hands the function the handle, not the object.
  template <class T, class F>
  static auto IfNotNull(T* subject, F&& method) {
    using R = std::invoke_result_t<F&, T*>;
    if constexpr (std::is_void_v<R>) {
      if (IsMissing(method) || subject == nullptr) return;
      if constexpr (std::is_base_of_v<engine::Object, T>) {
        if (!subject->IsAlive()) return;
      }
      method(subject);
    } else {
      if (IsMissing(method) || subject == nullptr) return R{};
      return method(subject);
    }
  }
  // A function taking the handle gets it even for a destroyed object; one
  // taking a plain pointer gets null for it (the object itself is gone).
  template <class T, class F>
  static auto IfNotNull(const engine::Ref<T>& subject, F&& method) {
    if constexpr (std::is_invocable_v<F&, const engine::Ref<T>&>) {
      using R = std::invoke_result_t<F&, const engine::Ref<T>&>;
      if constexpr (std::is_void_v<R>) {
        if (IsMissing(method) || !subject.Alive()) return;
        method(subject);
      } else {
        if (IsMissing(method) || subject.IsNull()) return R{};
        return method(subject);
      }
    } else {
      using R = std::invoke_result_t<F&, T*>;
      if constexpr (std::is_void_v<R>) {
        if (IsMissing(method) || !subject.Alive()) return;
        method(subject.Get());
      } else {
        if (IsMissing(method) || subject.IsNull()) return R{};
        return method(subject.Get());
      }
    }
  }

  // Touches a value, for instance a singleton's Instance, to bring it into existence.
  template <class T>
  static void NoOp(const T& /*value*/) {}

  static bool IsNullOrEmpty(const char* text) { return text == nullptr || *text == '\0'; }
  template <class C>
  static bool IsNullOrEmpty(const C* sequence) {
    return sequence == nullptr || std::empty(*sequence);
  }
  template <class C>
  requires requires(const C& c) { std::empty(c); }
  static bool IsNullOrEmpty(const C& sequence) { return std::empty(sequence); }

  template <class C>
  static int LastIndex(const C& sequence) {
    return static_cast<int>(std::size(sequence)) - 1;
  }

  // ---- Component lookup.

  template <class T>
  static T* GetComponentSafe(const engine::SceneObject* object) {
    if (engine::IsAbsent(object)) {
      engine::Debug::LogError("GameObject is null");
      return nullptr;
    }
    return object->GetComponent<T>();
  }

  // The component of the type on the object, added when there is none.
  template <class T>
  static T* GetOrAddComponent(engine::SceneObject& object) {
    if (T* existing = object.GetComponent<T>()) return existing;
    return object.AddComponent<T>();
  }
  template <class T>
  static T* GetOrAddComponent(engine::Component& component) {
    return GetOrAddComponent<T>(component.Owner());
  }
  // With the type given at run time; it must be a component type (not the
  // component base itself), else ArgumentOutOfRangeException("componentType").
  static engine::Component* GetOrAddComponent(engine::Component& component,
                                              const engine::TypeInfo* componentType);

  // Adds T together with the components its type requires, deepest
  // requirements first; an existing T is returned as it is.
  template <class T>
  static T* GetOrAddComponentWithDependencies(engine::SceneObject& object) {
    if (T* existing = object.GetComponent<T>()) return existing;
    const engine::TypeInfo* info = engine::TypeRegistry::Find(typeid(T));
    if (!info) return object.AddComponent<T>();
    AddDependencies(object, *info);
    return object.AddComponent<T>();
  }
  // The tree of the types a component type requires (see AddDependencies).
  static GraphNode<const engine::TypeInfo*>::Ptr BuildTypeDependencyGraph(
      const engine::TypeInfo& type);

  // The components of T below the component's object, child by child in
  // child order, each child's subtree depth-first; never the object itself.
  // None for an absent component.
  template <class T>
  static std::optional<std::vector<T*>> GetChildComponents(const engine::Component* component,
                                                           bool includeInactive = false) {
    if (engine::IsAbsent(component)) return std::nullopt;
    return ChildComponents<T>(component->Owner(), component, includeInactive);
  }
  template <class T>
  static std::optional<std::vector<T*>> GetChildComponents(const engine::SceneObject* object,
                                                           bool includeInactive = false) {
    if (engine::IsAbsent(object)) return std::nullopt;
    return ChildComponents<T>(*object, object, includeInactive);
  }
  template <class T, class O>
  static T* GetChildComponent(const O* origin, bool includeInactive = false) {
    auto found = GetChildComponents<T>(origin, includeInactive);
    return found && !found->empty() ? found->front() : nullptr;
  }

  // The components of T on the parent and each further ancestor, the
  // parent's first. A root logs an error and gives none.
  template <class T>
  static std::optional<std::vector<T*>> GetParentComponents(const engine::Component* component,
                                                            bool includeInactive = false) {
    if (engine::IsAbsent(component)) return std::nullopt;
    return ParentComponents<T>(component->Owner(), component, includeInactive);
  }
  template <class T>
  static std::optional<std::vector<T*>> GetParentComponents(const engine::SceneObject* object,
                                                            bool includeInactive = false) {
    if (engine::IsAbsent(object)) return std::nullopt;
    return ParentComponents<T>(*object, object, includeInactive);
  }
  template <class T, class O>
  static T* GetParentComponent(const O* origin, bool includeInactive = false) {
    auto found = GetParentComponents<T>(origin, includeInactive);
    return found && !found->empty() ? found->front() : nullptr;
  }

  // The component when alive; otherwise one of the wanted type found on the
  // source (a component's object or a scene object), or a function's result.
  template <class T>
  static T* NullCoalesce(T* component, const engine::Component* componentSource) {
    if (!engine::IsAbsent(component)) return component;
    return engine::IsAbsent(componentSource) ? nullptr : componentSource->GetComponent<T>();
  }
  template <class T>
  static T* NullCoalesce(T* component, const engine::SceneObject* componentSource) {
    if (!engine::IsAbsent(component)) return component;
    return engine::IsAbsent(componentSource) ? nullptr : componentSource->GetComponent<T>();
  }
  template <class T>
  static T* NullCoalesce(T* component, const std::function<T*()>& componentSource) {
    if (!engine::IsAbsent(component)) return component;
    return SafeInvoke(componentSource);
  }

  // For lazy properties: `field = NullCoalesceAssign(field, source)` looks
  // the component up once and afterwards only tests liveness. A component
  // source of the wanted type is taken itself.
  template <class T, class S>
  requires std::is_base_of_v<engine::Component, S>
  static T* NullCoalesceAssign(T* component, S* componentSource) {
    if (!engine::IsAbsent(component)) return component;
    if (engine::IsAbsent(componentSource)) return nullptr;
    if (T* itself = dynamic_cast<T*>(componentSource)) return itself;
    return componentSource->template GetComponent<T>();
  }
  template <class T>
  static T* NullCoalesceAssign(T* component, const engine::SceneObject* componentSource) {
    if (!engine::IsAbsent(component)) return component;
    return engine::IsAbsent(componentSource) ? nullptr : componentSource->GetComponent<T>();
  }
  template <class T>
  static T* NullCoalesceAssign(T* component, const std::function<T*()>& componentSource) {
    if (!engine::IsAbsent(component)) return component;
    return SafeInvoke(componentSource);
  }
  template <class R, class S>
  requires IsRef<R>::value static auto* NullCoalesceAssign(const R& component,
                                                           S&& componentSource) {
    return NullCoalesceAssign(component.Get(), std::forward<S>(componentSource));
  }

  static int GetHierarchyDepth(const engine::Transform& transform) {
    return transform.Owner().Depth();
  }
  // Activates the object and every inactive ancestor on the way up.
  static void SetActiveInHierarchy(engine::SceneObject& object);
  // A copy of the template under the parent, keeping the template's local placement.
  static engine::SceneObject* Instantiate(const engine::Component& behaviour,
                                          const engine::SceneObject& templateObject,
                                          engine::SceneObject* parent);

  // ---- Deferred calls on a behaviour: a routine on it, which ends unrun when
  // the behaviour is destroyed or deactivated first. A null action fails
  // inside the routine.

  static engine::RoutineHandle WaitSecondsThenInvoke(engine::Component& behaviour,
                                                     float delaySeconds,
                                                     std::function<void()> action);
  static engine::RoutineHandle ExecuteOnEndOfFrame(engine::Component& behaviour,
                                                   std::function<void()> action);
  // In the first frame whose count is at least the current one plus
  // |frameFuture|; tested at once, so 0 runs inside the call.
  static engine::RoutineHandle ExecuteAfterFrames(engine::Component& behaviour,
                                                  std::function<void()> action, int frameFuture);

  static engine::Routine WaitSecondsThen(float waitTime, std::function<void()> action);
  static engine::Routine WaitForEndOfFrameThen(std::function<void()> action);
  static engine::Routine ExecuteOnFrameIndex(std::function<void()> action, std::int64_t frameIndex);

  // ---- Numbers and geometry (degrees unless stated).

  static constexpr float kRad2Deg = 57.29578f;
  static constexpr float kDeg2Rad = 0.017453292f;

  static engine::Vector2 Clamp01(const engine::Vector2& v) { return Clamp(v, 0.0f, 1.0f); }
  static engine::Vector3 Clamp01(const engine::Vector3& v) { return Clamp(v, 0.0f, 1.0f); }
  static engine::Vector2 Clamp(const engine::Vector2& v, float min, float max) {
    return {std::clamp(v.x, min, max), std::clamp(v.y, min, max)};
  }
  static engine::Vector3 Clamp(const engine::Vector3& v, float min, float max) {
    return {std::clamp(v.x, min, max), std::clamp(v.y, min, max), std::clamp(v.z, min, max)};
  }
  static engine::Vector2 Clamp(const engine::Vector2& v, const engine::Rect& rect) {
    return {std::clamp(v.x, rect.xMin(), rect.xMax()), std::clamp(v.y, rect.yMin(), rect.yMax())};
  }

  static bool IsEven(std::int64_t value) { return (value & 1) == 0; }
  static bool IsOdd(std::int64_t value) { return (value & 1) != 0; }

  static bool Equals(float value, float other) { return NearlyEqual(value, other, 1e-07f); }
  static bool Equals(double value, double other) { return NearlyEqual(value, other, 1e-07); }
  static bool NearlyEqual(float a, float b, float epsilon) { return Nearly(a, b, epsilon); }
  static bool NearlyEqual(double a, double b, double epsilon) { return Nearly(a, b, epsilon); }

  // atan2(up . (a x b), a . b), in -180..180.
  static float AngleSigned(const engine::Vector3& value, const engine::Vector3& other,
                           const engine::Vector3& up);
  // Keeps the pitch of a look rotation within +-angleLimit (see the .cpp).
  static engine::Quaternion ClampPitch(const engine::Quaternion& lookAngle, float angleLimit);

  template <class T>
  static bool IsInRange(const T& value, const T& minInclusive, const T& maxInclusive) {
    return minInclusive <= value && value <= maxInclusive;
  }
  // Both bounds count as inside, whatever the parameter names say.
  template <class T>
  static int IsInRangeCompare(const T& value, const T& minExclusive, const T& maxExclusive) {
    if (value < minExclusive) return -1;
    if (value > maxExclusive) return 1;
    return 0;
  }
  // Strictly between bounds given in either order; equal bounds give false.
  template <class T>
  static bool IsBetween(const T& value, const T& minExclusive, const T& maxExclusive) {
    const T& lo = std::min(minExclusive, maxExclusive);
    const T& hi = std::max(minExclusive, maxExclusive);
    return lo < value && value < hi;
  }
  // 0 strictly between; -1 below the lower bound; 1 at either bound or above;
  // INT_MAX for equal bounds.
  template <class T>
  static int IsBetweenCompare(const T& value, const T& a, const T& b) {
    if (a == b) return INT_MAX;
    const T& lo = std::min(a, b);
    const T& hi = std::max(a, b);
    if (lo < value && value < hi) return 0;
    if (value < lo) return -1;
    return 1;
  }

  // Strictly inside a box collider (a point on a face is outside). Works
  // with any component offering the box's local centre and size.
  template <class Box>
  requires requires(const Box& box) {
    { box.center() } -> std::convertible_to<engine::Vector3>;
    { box.size() } -> std::convertible_to<engine::Vector3>;
    box.GetTransform();
  }
  static bool IsPointInBox(const engine::Vector3& point, const Box& box) {
    engine::Vector3 local = box.GetTransform().InverseTransformPoint(point) -
                            static_cast<engine::Vector3>(box.center());
    engine::Vector3 half = static_cast<engine::Vector3>(box.size()) * 0.5f;
    return std::abs(local.x) < half.x && std::abs(local.y) < half.y && std::abs(local.z) < half.z;
  }

  static engine::Vector2 NormalizedToPositionUnclamped(const engine::Rect& rect,
                                                       const engine::Vector2& normalized);
  static engine::Vector2 PointToNormalizedUnclamped(const engine::Rect& rect,
                                                    const engine::Vector2& point);
  static float InverseLerpUnclamped(float a, float b, float value);
  // Counter-clockwise about the pivot.
  static engine::Vector2 RotatePoint(const engine::Vector2& point, const engine::Vector2& pivot,
                                     float angleDegrees);
  // (x, y), (x, y + h), (x + w, y + h), (x + w, y), z 0.
  static std::array<engine::Vector3, 4> ToPoints(const engine::Rect& rect);
  static engine::Color WithAlpha(const engine::Color& color, float alpha) {
    return {color.r, color.g, color.b, alpha};
  }

  // ---- Enumerations, time spans and type names.

  // Exact, case-sensitive member names only; numbers are not accepted.
  template <engine::NamedEnum E>
  static bool TryParseToEnum(const std::string& strEnumValue, E& enumValue, E defaultValue) {
    if (auto parsed = engine::EnumFromName<E>(strEnumValue)) {
      enumValue = *parsed;
      return true;
    }
    enumValue = defaultValue;
    return false;
  }

  // Whether every bit of `value` is set in `self`; -1 means every flag, 0 none.
  // `value` must be a named member of the same enumeration.
  template <class E, class F>
  static bool HasFlag(const std::optional<E>& self, const std::optional<F>& value) {
    static_assert(std::is_enum_v<E> && std::is_enum_v<F>, "HasFlag takes enumeration values");
    if (!self) return false;
    if (!value) throw ArgumentNullException("value");
    if constexpr (!std::is_same_v<E, F>) {
      throw ArgumentException("The flag is of another enumeration type", "value");
    } else {
      if constexpr (engine::NamedEnum<E>) {
        if (!engine::EnumToName(*value)) {
          throw ArgumentException(
              engine::FormatArgs(
                  "Enumeration type mismatch.  The flag is of type '{0}', was expecting '{1}'.",
                  engine::TypeRegistry::FullName(typeid(F)),
                  engine::TypeRegistry::FullName(typeid(E))),
              "value");
        }
      }
      using U = std::underlying_type_t<E>;
      if constexpr (std::is_signed_v<U> && (sizeof(U) == 2 || sizeof(U) == 4 || sizeof(U) == 8)) {
        const U f = static_cast<U>(*value);
        const U v = static_cast<U>(*self);
        if (f == static_cast<U>(-1)) return true;
        if (f == 0) return false;
        return (v & f) == f;
      } else {
        throw ArgumentOutOfRangeException(
            "this", "Type " + engine::TypeRegistry::ShortName(typeid(E)) + " is not supported.");
      }
    }
  }
  template <class E>
  requires std::is_enum_v<E>
  static bool HasFlag(E self, E value) {
    return HasFlag(std::optional<E>(self), std::optional<E>(value));
  }

  // "{0:D2}:{1:D2}" of the minutes (0..59) and seconds components: 1 h 5 min 3 s is "05:03".
  template <class Rep, class Period>
  static std::string ToMinutesSecondsString(std::chrono::duration<Rep, Period> timeSpan) {
    const std::int64_t total = std::chrono::duration_cast<std::chrono::seconds>(timeSpan).count();
    return engine::FormatArgs("{0:D2}:{1:D2}", (total / 60) % 60, total % 60);
  }
  // Hours 0..23; whole days are dropped.
  template <class Rep, class Period>
  static std::string ToHoursMinutesSecondsString(std::chrono::duration<Rep, Period> timeSpan) {
    const std::int64_t total = std::chrono::duration_cast<std::chrono::seconds>(timeSpan).count();
    return engine::FormatArgs("{0:D2}:{1:D2}:{2:D2}", (total / 3600) % 24, (total / 60) % 60,
                              total % 60);
  }

  // The type registered under exactly that full name, or null.
  static const engine::TypeInfo* GetType(const std::string& typeName);

  // ---- Web requests.

  // Finished without an error text and with "success" in the reply.
  static bool Successful(const engine::LegacyWebRequest& request);

  // One field per entry, in the container's order; values in their text form.
  template <class Map>
  static void AddFields(engine::WebForm& form, const Map& keyValuePairs) {
    for (const auto& [key, value] : keyValuePairs) form.AddField(TextOf(key), TextOf(value));
  }
  // One field per element; a selector giving an int adds an integer field.
  template <class Range, class NameSelector, class ValueSelector>
  static void AddFields(engine::WebForm& form, const Range& elements,
                        NameSelector fieldNameSelector, ValueSelector fieldValueSelector) {
    for (const auto& element : elements) {
      auto value = fieldValueSelector(element);
      if constexpr (std::is_same_v<decltype(value), int>) {
        form.AddField(TextOf(fieldNameSelector(element)), value);
      } else {
        form.AddField(TextOf(fieldNameSelector(element)), TextOf(value));
      }
    }
  }

 private:
  template <class F>
  struct IsStdFunction : std::false_type {};
  template <class R, class... A>
  struct IsStdFunction<std::function<R(A...)>> : std::true_type {};

  template <class F>
  static bool IsMissing(const F& f) {
    if constexpr (std::is_pointer_v<F> || std::is_member_pointer_v<F>) {
      return f == nullptr;
    } else if constexpr (IsStdFunction<F>::value) {
      return !f;
    } else if constexpr (requires { f.IsNull(); }) {
      return f.IsNull();
    } else {
      return false;
    }
  }

  template <class F>
  static bool Nearly(F a, F b, F epsilon) {
    if (a == b) return true;
    const F d = std::abs(a - b);
    const F smallest = std::numeric_limits<F>::denorm_min();
    if (a == 0 || b == 0 || d < smallest) return d < epsilon * smallest;
    return d / (std::abs(a) + std::abs(b)) < epsilon;
  }

  template <class T>
  static std::vector<T*> ChildComponents(const engine::SceneObject& object,
                                         const engine::Object* context, bool includeInactive) {
    std::vector<T*> found;
    if (object.ChildCount() == 0) {
      engine::Debug::LogWarning("No children to get components from", context);
      return found;
    }
    for (const auto& child : object.Children()) {
      for (T* t : child->GetComponentsInChildren<T>(includeInactive)) found.push_back(t);
    }
    return found;
  }

  template <class T>
  static std::optional<std::vector<T*>> ParentComponents(const engine::SceneObject& object,
                                                         const engine::Object* context,
                                                         bool includeInactive) {
    if (object.IsRoot()) {
      engine::Debug::LogError("Object is root object and has no parents to get components from",
                              context);
      return std::nullopt;
    }
    return object.Parent()->GetComponentsInParent<T>(includeInactive);
  }

  static void AddDependencies(engine::SceneObject& object, const engine::TypeInfo& type);

  template <class V>
  static std::string TextOf(const V& value) {
    if constexpr (std::is_convertible_v<const V&, std::string>) {
      return std::string(value);
    } else if constexpr (std::is_integral_v<V> && !std::is_same_v<V, bool>) {
      return std::to_string(value);
    } else if constexpr (std::is_constructible_v<engine::Value, const V&>) {
      return engine::Value(value).ToString();
    } else {
      return value.ToString();
    }
  }
};

}  // namespace Core::Extension
