/*
 * Builds a sequence through chained calls. Each method hands Do a lambda that forwards to the
 * Sequence method of the same name, then returns the handle. The bool result is dropped, so a
 * refused item does not break the chain.
 */
#pragma once

#include "engine/tween/sequence.h"
#include "engine/tween/tween_handle.h"

namespace engine {

// Handle of a sequence: the common operations plus building the timeline.
class SequenceHandle : public TweenHandleBase<SequenceHandle, Sequence> {
 public:
  SequenceHandle() = default;
  // Takes a weak pointer, so the handle does not keep the sequence alive.
  explicit SequenceHandle(std::weak_ptr<Sequence> sequence)
      : TweenHandleBase(std::move(sequence)) {}

  SequenceHandle& Append(const TweenHandle& tween) {
    // If Lock yields null, Accept refuses it with a warning.
    return Do([&](Sequence& s) { s.Append(tween.Lock()); });
  }
  SequenceHandle& Join(const TweenHandle& tween) {
    return Do([&](Sequence& s) { s.Join(tween.Lock()); });
  }
  SequenceHandle& Insert(float atPosition, const TweenHandle& tween) {
    return Do([&](Sequence& s) { s.Insert(atPosition, tween.Lock()); });
  }
  SequenceHandle& Prepend(const TweenHandle& tween) {
    return Do([&](Sequence& s) { s.Prepend(tween.Lock()); });
  }
  SequenceHandle& AppendInterval(float seconds) {
    return Do([&](Sequence& s) { s.AppendInterval(seconds); });
  }
  SequenceHandle& PrependInterval(float seconds) {
    return Do([&](Sequence& s) { s.PrependInterval(seconds); });
  }
  SequenceHandle& AppendCallback(TweenCallback callback) {
    // The lambda refers to the parameter of this call, so Do must run it before returning.
    return Do([&](Sequence& s) { s.AppendCallback(std::move(callback)); });
  }
  SequenceHandle& InsertCallback(float atPosition, TweenCallback callback) {
    return Do([&](Sequence& s) { s.InsertCallback(atPosition, std::move(callback)); });
  }
  SequenceHandle& PrependCallback(TweenCallback callback) {
    return Do([&](Sequence& s) { s.PrependCallback(std::move(callback)); });
  }
};

}  // namespace engine
