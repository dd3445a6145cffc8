#pragma once

#include "engine/core/component.h"

namespace Core::Tweening {

// A component that works on things it finds itself (renderers, graphics...).
template <class T>
class TargetedBehavior : public engine::Component {
 public:
  virtual T Targets() = 0;
};

// A targeted behaviour whose targets are a collection of components.
template <class TComponentMulti>
class MultiComponentTargetedBehavior : public TargetedBehavior<TComponentMulti> {};

}  // namespace Core::Tweening
