#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine::ui {

// Lets a copied component (an object instantiated from a template) point its
// references at its own copies. A reference of the original to a component on
// its own object or below it is followed by the same path from the copy's
// object; references to anything else are kept.
//
// Hold one as a member initialised with `this`; the copy constructor leaves the
// copy a handle to the original, which the copy takes once in its wake step.
class CopyTracker {
 public:
  explicit CopyTracker(Component* self) : self_(self) {}
  CopyTracker(const CopyTracker& other) : source_(other.self_) {}
  CopyTracker& operator=(const CopyTracker&) { return *this; }

  // The original this component was copied from (first call in the wake step only).
  const Component* TakeSource(Component* self) {
    self_ = self;
    const Component* source = source_.Get();
    source_.Reset();
    return source;
  }

  template <class T>
  static void Remap(Ref<T>& slot, const Component& original, const Component& copy) {
    if (Component* c = RemapComponent(dynamic_cast<Component*>(slot.Get()), original, copy))
      slot = dynamic_cast<T*>(c);
  }

 private:
  // The copy's counterpart of `target`, or null when it lies outside the original's subtree.
  static Component* RemapComponent(const Component* target, const Component& original,
                                   const Component& copy);
  Component* self_ = nullptr;
  Ref<Component> source_;
};

}  // namespace engine::ui
