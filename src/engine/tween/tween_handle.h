/*
 * Gives callers a chainable handle that refers to a tween without owning it. Queries and
 * operations first go through Lock, which yields the tween only while it is active; Get then reads
 * a value or returns a fallback, and Do runs an operation or skips it. The base takes the concrete
 * handle as Derived so that a chain keeps its own type, and TweenHandle is the untyped form that
 * other handles convert to.
 */
#pragma once

#include <memory>
#include <utility>

#include "engine/tween/tween.h"

namespace engine {

// Weak handle of a tween. Once the tween is killed (or dropped by a reset)
// the handle reads as inactive, its queries return neutral values and its
// operations do nothing. The setters return the handle for chaining.
template <typename Derived, typename TweenType = Tween>
class TweenHandleBase {
 public:
  // A default handle refers to no tween and behaves like one whose tween has been killed.
  TweenHandleBase() = default;
  explicit TweenHandleBase(std::weak_ptr<TweenType> tween) : tween_(std::move(tween)) {}

  // The tween while it is alive and not killed, else null.
  std::shared_ptr<TweenType> Lock() const {
    // Both checks are needed: a killed tween can still be held by a shared pointer elsewhere, for
    // example while its own callback runs.
    auto t = tween_.lock();
    return t && t->IsActive() ? t : nullptr;
  }
  // Skips the active check, so comparison and conversion still know which tween was meant after it
  // is killed.
  std::weak_ptr<Tween> Weak() const { return tween_; }

  bool IsActive() const { return Lock() != nullptr; }
  explicit operator bool() const { return IsActive(); }
  bool IsPlaying() const { return Get(&Tween::IsPlaying, false); }
  bool IsBackwards() const { return Get(&Tween::IsBackwards, false); }
  bool IsComplete() const { return Get(&Tween::IsComplete, false); }
  bool HasStarted() const { return Get(&Tween::HasStarted, false); }
  int CompletedLoops() const { return Get(&Tween::CompletedLoops, 0); }
  int Loops() const { return Get(&Tween::loops, 0); }
  float Delay() const { return Get(&Tween::delay, 0.0f); }
  float ElapsedDelay() const { return Get(&Tween::ElapsedDelay, 0.0f); }
  // Takes an argument, so it cannot go through Get, which accepts only getters without parameters.
  // The same holds for the two Elapsed queries below.
  float Duration(bool includeLoops = true) const {
    auto t = Lock();
    return t ? t->Duration(includeLoops) : 0.0f;
  }
  float Elapsed(bool includeLoops = true) const {
    auto t = Lock();
    return t ? t->Elapsed(includeLoops) : 0.0f;
  }
  float ElapsedPercentage(bool includeLoops = true) const {
    auto t = Lock();
    return t ? t->ElapsedPercentage(includeLoops) : 0.0f;
  }
  float ElapsedDirectionalPercentage() const {
    return Get(&Tween::ElapsedDirectionalPercentage, 0.0f);
  }
  // Get deduces R from both the getter and the fallback, so the null must have the exact pointer
  // type; a bare nullptr would not compile.
  const void* Target() const { return Get(&Tween::target, static_cast<const void*>(nullptr)); }

  Derived& SetTarget(const void* target) {
    return Do([&](TweenType& t) { t.SetTarget(target); });
  }
  Derived& SetId(std::string id) {
    // Capturing the parameter by reference works because Do calls the lambda before it returns. On
    // an inactive handle the lambda is not run and the id is simply dropped.
    return Do([&](TweenType& t) { t.SetId(std::move(id)); });
  }
  Derived& SetDelay(float seconds) {
    return Do([&](TweenType& t) { t.SetDelay(seconds); });
  }
  Derived& SetLoops(int loops, LoopType type = LoopType::Restart) {
    return Do([&](TweenType& t) { t.SetLoops(loops, type); });
  }
  Derived& SetEase(Ease ease) {
    return Do([&](TweenType& t) { t.SetEase(ease); });
  }
  Derived& SetEase(Ease ease, float overshootOrAmplitude) {
    return Do([&](TweenType& t) { t.SetEase(ease, overshootOrAmplitude); });
  }
  Derived& SetEase(Ease ease, float amplitude, float period) {
    return Do([&](TweenType& t) { t.SetEase(ease, amplitude, period); });
  }
  Derived& SetEase(EaseFunction function) {
    return Do([&](TweenType& t) { t.SetEase(std::move(function)); });
  }
  Derived& SetEase(const AnimationCurve& curve) {
    return Do([&](TweenType& t) { t.SetEase(curve); });
  }
  Derived& SetAutoKill(bool autoKill = true) {
    return Do([&](TweenType& t) { t.SetAutoKill(autoKill); });
  }
  Derived& SetUpdate(bool ignoreTimeScale) {
    return Do([&](TweenType& t) { t.SetUpdate(ignoreTimeScale); });
  }

  // Callbacks are moved into the tween, and only if it is active; a callback given to a dead
  // handle is destroyed without being called.
  Derived& OnStart(TweenCallback f) {
    return Do([&](TweenType& t) { t.OnStart(std::move(f)); });
  }
  Derived& OnPlay(TweenCallback f) {
    return Do([&](TweenType& t) { t.OnPlay(std::move(f)); });
  }
  Derived& OnPause(TweenCallback f) {
    return Do([&](TweenType& t) { t.OnPause(std::move(f)); });
  }
  Derived& OnRewind(TweenCallback f) {
    return Do([&](TweenType& t) { t.OnRewind(std::move(f)); });
  }
  Derived& OnUpdate(TweenCallback f) {
    return Do([&](TweenType& t) { t.OnUpdate(std::move(f)); });
  }
  Derived& OnStepComplete(TweenCallback f) {
    return Do([&](TweenType& t) { t.OnStepComplete(std::move(f)); });
  }
  Derived& OnComplete(TweenCallback f) {
    return Do([&](TweenType& t) { t.OnComplete(std::move(f)); });
  }
  Derived& OnKill(TweenCallback f) {
    return Do([&](TweenType& t) { t.OnKill(std::move(f)); });
  }

  Derived& Play() {
    return Do([](TweenType& t) { t.Play(); });
  }
  Derived& Pause() {
    return Do([](TweenType& t) { t.Pause(); });
  }
  Derived& TogglePause() {
    return Do([](TweenType& t) { t.TogglePause(); });
  }
  Derived& PlayForward() {
    return Do([](TweenType& t) { t.PlayForward(); });
  }
  Derived& PlayBackwards() {
    return Do([](TweenType& t) { t.PlayBackwards(); });
  }
  Derived& Flip() {
    return Do([](TweenType& t) { t.Flip(); });
  }
  Derived& Rewind(bool includeDelay = true) {
    return Do([&](TweenType& t) { t.Rewind(includeDelay); });
  }
  Derived& Restart(bool includeDelay = true) {
    return Do([&](TweenType& t) { t.Restart(includeDelay); });
  }
  Derived& Complete() {
    return Do([](TweenType& t) { t.Complete(); });
  }
  Derived& Goto(float position, bool andPlay = false) {
    return Do([&](TweenType& t) { t.Goto(position, andPlay); });
  }
  // Returns nothing, so it can only end a chain, as in h.Restart().Kill().
  void Kill(bool complete = false) {
    Do([&](TweenType& t) { t.Kill(complete); });
  }

  // Handles compare equal when they refer to the same tween.
  template <typename D, typename T>
  bool operator==(const TweenHandleBase<D, T>& other) const {
    // Compares ownership rather than locked pointers. Two handles of one killed tween therefore
    // stay equal and handles of different killed tweens stay different, where locking would give
    // null for both. Two empty handles compare equal.
    std::weak_ptr<Tween> a = tween_, b = other.Weak();
    return !a.owner_before(b) && !b.owner_before(a);
  }

 protected:
  template <typename F>
  Derived& Do(F&& f) {
    // The lock keeps the tween alive while it runs callbacks that may kill it.
    if (auto t = Lock()) f(*t);
    // Valid only if Derived really inherits from this base, as TweenHandle does by naming itself
    // as the argument.
    return static_cast<Derived&>(*this);
  }
  // The getter is a member of Tween, so TweenType must be Tween or derive from it.
  template <typename R>
  R Get(R (Tween::*getter)() const, R fallback) const {
    auto t = Lock();
    return t ? ((*t).*getter)() : fallback;
  }

  // Weak, so that keeping a handle does not keep a finished tween alive.
  std::weak_ptr<TweenType> tween_;
};

// Drops the concrete tween type, so handles of different kinds can be stored or passed as one
// type.
class TweenHandle : public TweenHandleBase<TweenHandle> {
 public:
  TweenHandle() = default;
  explicit TweenHandle(std::weak_ptr<Tween> tween) : TweenHandleBase(std::move(tween)) {}
  // Any typed handle converts to the plain one.
  template <typename D, typename T>
  TweenHandle(const TweenHandleBase<D, T>& other)  // NOLINT(google-explicit-constructor)
      : TweenHandleBase(other.Weak()) {}
};

}  // namespace engine
