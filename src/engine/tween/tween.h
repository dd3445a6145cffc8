#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/math/animation_curve.h"
#include "engine/tween/ease.h"

namespace engine {

enum class LoopType { Restart = 0, Yoyo = 1, Incremental = 2 };

class Sequence;

using TweenCallback = std::function<void()>;

// Common state and timing of every tween: delay, duration, loops, ease,
// direction, callbacks. The value work is done by the subclasses (a tweener
// writes one value, a sequence drives other tweens).
//
// Timing rules, which the callers rely on:
// - The position runs from 0 to Duration() * loops (delay excluded); the delay
//   is waited once, before the first forward run.
// - OnStart runs the first time the tween moves after its delay; Rewind and
//   Restart arm it again.
// - OnStepComplete runs at the end of every pass, the last included, and also
//   when a pass is run through backwards to its beginning (so a tween played
//   back to its start reports the end of that step).
// - OnComplete runs after the last pass, never for endless loops; with
//   auto-kill (the default) the tween is then killed, which runs OnKill.
// - A top-level tween played backwards that reaches its start pauses there and
//   runs OnRewind; it is not killed.
// - OnPlay and OnPause run when a created tween is later played or paused;
//   Rewind pauses without OnPause.
// - Callbacks may kill, rewind or restart the tween (or any other); the
//   current move stops at once when they do. What a callback throws is
//   logged and the tween goes on.
// - An unset ease means Tweens::Defaults().defaultEase (OutQuad); Back eases
//   overshoot 1.70158 and Elastic eases use amplitude 1 unless given.
class Tween : public std::enable_shared_from_this<Tween> {
 public:
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;
  virtual ~Tween();

  // Settings. They take effect at once; changing timing of a running tween
  // keeps its position.
  void SetTarget(const void* target) { target_ = target; }
  const void* target() const { return target_; }
  // Whether the tween is of `target`: its own target, or for a sequence that
  // of any tween inside it.
  virtual bool HasTarget(const void* target) const { return target_ == target; }
  void SetId(std::string id) { id_ = std::move(id); }
  const std::string& id() const { return id_; }
  void SetDelay(float seconds);
  float delay() const { return delay_; }
  void SetDuration(float seconds);
  // Duration of one pass.
  float duration() const { return duration_; }
  // loops < 0: endless; 0 and 1: one pass.
  void SetLoops(int loops, LoopType type = LoopType::Restart);
  int loops() const { return loops_; }
  LoopType loopType() const { return loopType_; }
  void SetEase(Ease ease);
  void SetEase(Ease ease, float overshootOrAmplitude);
  void SetEase(Ease ease, float amplitude, float period);
  void SetEase(EaseFunction function);
  void SetEase(const AnimationCurve& curve);
  Ease ease() const { return ease_; }
  void SetAutoKill(bool autoKill) { autoKill_ = autoKill; }
  bool autoKill() const { return autoKill_; }
  void SetUpdate(bool ignoreTimeScale) { ignoreTimeScale_ = ignoreTimeScale; }
  bool ignoreTimeScale() const { return ignoreTimeScale_; }

  void OnStart(TweenCallback callback) { onStart_ = Wrap(std::move(callback)); }
  void OnPlay(TweenCallback callback) { onPlay_ = Wrap(std::move(callback)); }
  void OnPause(TweenCallback callback) { onPause_ = Wrap(std::move(callback)); }
  void OnRewind(TweenCallback callback) { onRewind_ = Wrap(std::move(callback)); }
  void OnUpdate(TweenCallback callback) { onUpdate_ = Wrap(std::move(callback)); }
  void OnStepComplete(TweenCallback callback) { onStepComplete_ = Wrap(std::move(callback)); }
  void OnComplete(TweenCallback callback) { onComplete_ = Wrap(std::move(callback)); }
  void OnKill(TweenCallback callback) { onKill_ = Wrap(std::move(callback)); }

  // Control. On a tween nested in a sequence these log a warning and do
  // nothing: the sequence drives it.
  void Play();
  void Pause();
  void TogglePause();
  void PlayForward();
  void PlayBackwards();
  // Reverses the playing direction in place.
  void Flip();
  // Goes to the start, paused; with `includeDelay` the delay is waited again.
  void Rewind(bool includeDelay = true);
  // Goes to the start and plays forwards.
  void Restart(bool includeDelay = true);
  // Jumps to the end, running the callbacks met on the way; endless tweens
  // ignore it.
  void Complete();
  // Goes to `position` (seconds, loops included, delay excluded), running
  // the callbacks met on the way; the tween is then paused unless `andPlay`.
  void Goto(float position, bool andPlay = false);
  // Ends the tween; with `complete` it completes first (its callbacks run
  // before OnKill).
  void Kill(bool complete = false);

  // State.
  // False once killed, or once the sequence holding it is.
  bool IsActive() const;
  bool IsPlaying() const { return !killed_ && playing_; }
  bool IsBackwards() const { return backwards_; }
  bool IsComplete() const;
  bool IsNested() const { return parent_ != nullptr; }
  bool HasStarted() const { return started_; }
  int CompletedLoops() const;
  // Full duration: one pass, or all passes (infinity for endless loops).
  float Duration(bool includeLoops = true) const;
  // Position: within the current pass, or from the start across passes.
  float Elapsed(bool includeLoops = true) const;
  // Elapsed fraction 0..1 of the current pass or of all passes, delay excluded.
  float ElapsedPercentage(bool includeLoops = true) const;
  // Like ElapsedPercentage for the current pass, but mirrored in the
  // backward passes of yoyo loops, so it follows the value.
  float ElapsedDirectionalPercentage() const;
  float ElapsedDelay() const { return elapsedDelay_; }

  // Advances a top-level tween by `deltaTime` (called by Tweens::Update).
  void Update(float deltaTime);

 protected:
  enum class MoveMode {
    Update,  // regular play: all callbacks
    Jump,    // Goto / Complete: callbacks, but a backward arrival does not pause
    Silent,  // Rewind: values only
  };

  Tween();

  // Reads start values and prepares the tween; false when that failed (the
  // tween is then killed). Called once, the first time the tween moves.
  virtual bool Startup() = 0;
  // Applies the tween at `easedFraction` of pass `pass`. `forward` tells the
  // direction of the motion that led here.
  virtual void Apply(int pass, float easedFraction, bool forward, MoveMode mode) = 0;
  // The duration of one pass as the subclass knows it (a sequence computes it).
  virtual float PassDuration() const { return duration_; }
  virtual void OnKilled() {}

  // Moves a nested tween to `localTime` of its span in the parent (delay
  // included); used by Sequence.
  void GotoNested(float localTime, bool forward, MoveMode mode);
  // Span of a nested tween in its parent: delay plus all passes (one pass
  // for endless loops).
  float NestedSpan() const;
  float NestedLocal() const { return nestedLocal_; }
  bool HasMoved() const { return moved_; }
  bool Killed() const { return killed_; }
  uint64_t MoveEpoch() const { return moveEpoch_; }
  // Whether a callback run since `epoch` killed or moved the tween, so the
  // running move must stop.
  bool Interrupted(uint64_t epoch) const { return killed_ || moveEpoch_ != epoch; }

  // Runs a user callback, logging what it throws.
  static void Invoke(const std::shared_ptr<const TweenCallback>& callback);

  const void* target_ = nullptr;
  Sequence* parent_ = nullptr;

 private:
  friend class Sequence;
  friend class Tweens;

  static std::shared_ptr<const TweenCallback> Wrap(TweenCallback callback);
  bool ControlAllowed(const char* operation) const;
  bool EnsureStarted();
  // Moves to full position `to`; false when a callback interrupted the move.
  bool MoveTo(double to, bool forwardHint, MoveMode mode);
  bool MoveZeroDuration(bool forward, MoveMode mode);
  // Whole passes a move of `distance` may jump over when it crosses too many.
  double PassesToSkip(double distance) const;
  void ApplyPosition(int pass, double position, bool forward, MoveMode mode);
  float EaseFraction(int pass, float fraction) const;
  void FinishCompletion(MoveMode mode);
  void MarkKilled();
  void SetPlaying(bool playing);
  double TotalDuration() const;
  int PassCount() const { return loops_ < 0 ? -1 : (loops_ == 0 ? 1 : loops_); }

  // Per-frame state first, so a frame step touches few cache lines.
  double position_ = 0;  // full position, loops included, delay excluded
  float delay_ = 0;
  float duration_ = 0;
  float elapsedDelay_ = 0;
  float period_ = 0;
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  Ease ease_ = Ease::Unset;
  std::optional<float> overshoot_;
  bool autoKill_ = true;
  bool ignoreTimeScale_ = false;
  bool zeroDone_ = false;  // a zero-length tween has run to its end
  bool playing_ = true;
  bool backwards_ = false;
  bool killed_ = false;
  bool startedUp_ = false;
  bool started_ = false;  // OnStart has run since the last rewind
  bool moved_ = false;
  float nestedLocal_ = 0;
  uint64_t moveEpoch_ = 0;
  std::shared_ptr<const TweenCallback> onUpdate_, onStepComplete_;
  EaseFunction easeFunction_;
  std::shared_ptr<const AnimationCurve> easeCurve_;

  std::shared_ptr<const TweenCallback> onStart_, onPlay_, onPause_, onRewind_, onComplete_, onKill_;
  std::string id_;

 protected:
  // Set by subclasses whose startup reads or writes the target at creation
  // (a From tween, an explicit start value).
  void MarkStartedUp() { startedUp_ = true; }
  bool StartedUp() const { return startedUp_; }
  // Puts the tween back to position 0 of pass 0 and applies it (used when a
  // start value is set explicitly).
  void ResetToStartAndApply();
};

}  // namespace engine
