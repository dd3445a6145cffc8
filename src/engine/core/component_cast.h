#pragma once

#include <concepts>

#include "engine/core/cast_cache.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace engine {

// The component as a T, or null, with the answer remembered per concrete class (see
// CachedComponentCast); for the component classes only.
template <class T>
T* ComponentAs(Component* component) {
  static_assert(std::derived_from<T, Component>, "only components are looked up");
  static_assert(
      requires(Component * c) { static_cast<T*>(c); },
      "a virtual base cannot be reached by static_cast");
  return CachedComponentCast<T>(component);
}

// The object's first component that is a T, as SceneObject::GetComponent<T> finds it.
template <class T>
T* FirstComponentOf(const SceneObject& object) {
  for (const auto& c : object.Components())
    if (T* t = ComponentAs<T>(c.get())) return t;
  return nullptr;
}

// Calls visit(T&) for each of the object's components that is a T, in order.
template <class T, class F>
void ForEachComponentOf(const SceneObject& object, F&& visit) {
  for (const auto& c : object.Components())
    if (T* t = ComponentAs<T>(c.get())) visit(*t);
}

}  // namespace engine
