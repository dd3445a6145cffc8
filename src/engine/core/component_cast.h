#pragma once

#include <array>
#include <atomic>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <typeinfo>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"

namespace engine {

// The component as a T, or null: what dynamic_cast<T*> gives, with the answer remembered per
// concrete class. The UI visits every canvas object several times a frame, and a failing
// dynamic_cast compares class names all the way up a component's hierarchy; asking about the
// object's concrete class once is enough, because T derives from Component without virtual
// inheritance and so the pointer is a plain static_cast once the class is known to be a T.
template <class T>
T* ComponentAs(Component* component) {
  static_assert(std::derived_from<T, Component>, "only components are looked up");
  static_assert(
      requires(Component * c) { static_cast<T*>(c); },
      "a virtual base cannot be reached by static_cast");
  if (!component) return nullptr;
  // A direct-mapped table of concrete classes: each slot holds the address of a class's type
  // information with the answer in its lowest bit (type information is never at an odd
  // address), in one word, so concurrent readers and writers see whole entries only. Two
  // classes sharing a slot take turns, each turn costing one dynamic_cast.
  constexpr std::size_t kSlots = 512;
  static std::array<std::atomic<std::uintptr_t>, kSlots> answers{};
  // Bound first: taken inside the cast, GCC gives the static type's information.
  const std::type_info& type = typeid(*component);
  const auto key = reinterpret_cast<std::uintptr_t>(&type);
  std::atomic<std::uintptr_t>& slot = answers[((key >> 4) ^ (key >> 13)) % kSlots];
  std::uintptr_t entry = slot.load(std::memory_order_relaxed);
  if ((entry & ~std::uintptr_t{1}) != key) {
    entry = key | (dynamic_cast<T*>(component) ? 1u : 0u);
    slot.store(entry, std::memory_order_relaxed);
  }
  return (entry & 1u) ? static_cast<T*>(component) : nullptr;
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
