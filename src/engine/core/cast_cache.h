#pragma once

#include <array>
#include <atomic>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <typeinfo>

#include "engine/core/component.h"

namespace engine {

// The component as a T, or null: what dynamic_cast<T*> gives, with the answer remembered per
// concrete class. Scene walks ask every component of every object about a type, and a failing
// dynamic_cast compares class names all the way up a component's hierarchy; asking about the
// object's concrete class once is enough where T derives from Component without virtual
// inheritance, because the pointer is then a plain static_cast once the class is known to be a
// T. Any other T (an interface beside Component, a virtual base) is a dynamic_cast each time.
template <class T>
T* CachedComponentCast(Component* component) {
  if (!component) return nullptr;
  if constexpr (!std::derived_from<T, Component> ||
                !requires(Component * c) { static_cast<T*>(c); }) {
    return dynamic_cast<T*>(component);
  } else {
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
}

}  // namespace engine
