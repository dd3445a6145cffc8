#pragma once

#include <memory>
#include <vector>

#include "engine/tween/tween.h"

namespace engine {

// A tween that drives other tweens and callbacks on one timeline. Tweens
// placed in a sequence belong to it: they leave the engine's list and are
// controlled only through the sequence. Items are placed before the sequence
// first moves; later additions are refused with a warning.
//
// Items run in the order of their start times (insertion order among equal
// times). A tween placed in a sequence reads its start value when the
// timeline first reaches it, so tweens appended one after another on the
// same value continue from each other. Callbacks fire when the timeline
// passes their time in either direction; a callback at time 0 fires when a
// pass starts. An endless tween counts as one pass in a sequence.
class Sequence final : public Tween {
 public:
  Sequence();
  ~Sequence() override;

  // Each returns false (with a warning) when the item is refused.
  bool Append(const std::shared_ptr<Tween>& tween);
  // Starts with the item appended, joined or inserted last.
  bool Join(const std::shared_ptr<Tween>& tween);
  bool Insert(float atPosition, const std::shared_ptr<Tween>& tween);
  // Puts the tween at the start, moving everything else back by its length.
  bool Prepend(const std::shared_ptr<Tween>& tween);
  bool AppendInterval(float seconds);
  bool PrependInterval(float seconds);
  bool AppendCallback(TweenCallback callback);
  bool InsertCallback(float atPosition, TweenCallback callback);
  bool PrependCallback(TweenCallback callback);

  size_t ItemCount() const { return items_.size(); }
  bool HasTarget(const void* target) const override;

 protected:
  bool Startup() override;
  void Apply(int pass, float easedFraction, bool forward, MoveMode mode) override;

 private:
  struct Item {
    float start = 0;
    std::shared_ptr<Tween> tween;
    std::shared_ptr<const TweenCallback> callback;
  };

  bool CanChange(const char* operation) const;
  bool Accept(const std::shared_ptr<Tween>& tween, const char* operation);
  void Place(float start, const std::shared_ptr<Tween>& tween);
  void Shift(float seconds);
  bool MoveChildren(float from, float to, bool forward, MoveMode mode);

  std::vector<Item> items_;
  float lastStart_ = 0;
  int lastPass_ = -1;
  float lastTime_ = 0;
  bool zeroPending_ = true;
  bool locked_ = false;
};

}  // namespace engine
