/*
 * Advances a tween through its delay and passes and fires its callbacks. Update and the control
 * methods work out a position, EnsureStarted prepares the start values, and MoveTo walks there
 * pass by pass, handing eased fractions to the subclass's Apply. Top-level tweens are driven by
 * Update; nested ones ignore it and are moved by their sequence through GotoNested. Callbacks may
 * kill or move the tween at any point, so moves carry an epoch and stop once interrupted.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/debug.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tweens.h"

namespace engine {
namespace {
// Passes crossed in one move before the rest are skipped: only a tiny pass
// duration against a long frame gets there.
constexpr int kMaxPassesPerMove = 1000;
}  // namespace

// Both defaults are copied now; the default ease is instead looked up on evaluation while ease_ is
// Unset.
Tween::Tween()
    : autoKill_(Tweens::Defaults().defaultAutoKill), playing_(Tweens::Defaults().defaultAutoPlay) {}

Tween::~Tween() = default;

std::shared_ptr<const TweenCallback> Tween::Wrap(TweenCallback callback) {
  if (!callback) return nullptr;
  return std::make_shared<const TweenCallback>(std::move(callback));
}

// Exceptions are logged and go no further, so a failing callback cannot leave a move half done.
void Tween::Invoke(const std::shared_ptr<const TweenCallback>& callback) {
  if (!callback) return;
  // Keep the function alive even when it replaces itself while running.
  std::shared_ptr<const TweenCallback> keep = callback;
  try {
    (*keep)();
  } catch (...) {
    Debug::LogCurrentException("tween callback");
  }
}

// std::max returns its first argument when the comparison fails, so NaN becomes 0 as well.
void Tween::SetDelay(float seconds) { delay_ = std::max(0.0f, seconds); }

void Tween::SetDuration(float seconds) { duration_ = std::max(0.0f, seconds); }

void Tween::SetLoops(int loops, LoopType type) {
  loops_ = loops < 0 ? -1 : loops;
  loopType_ = type;
}

// Clears every other ease setting, so the last call wins. The overloads must call it before
// storing their own values.
void Tween::SetEase(Ease ease) {
  ease_ = ease;
  overshoot_.reset();
  period_ = 0;
  easeFunction_ = nullptr;
  easeCurve_.reset();
}

void Tween::SetEase(Ease ease, float overshootOrAmplitude) {
  SetEase(ease);
  overshoot_ = overshootOrAmplitude;
}

void Tween::SetEase(Ease ease, float amplitude, float period) {
  SetEase(ease);
  overshoot_ = amplitude;
  period_ = period;
}

void Tween::SetEase(EaseFunction function) {
  SetEase(Ease::Unset);
  easeFunction_ = std::move(function);
}

void Tween::SetEase(const AnimationCurve& curve) {
  SetEase(Ease::Unset);
  easeCurve_ = std::make_shared<const AnimationCurve>(curve);
}

// Endless tweens report infinity, which leaves the clamp in MoveTo without an upper bound.
double Tween::TotalDuration() const {
  double d = PassDuration();
  if (loops_ < 0) return std::numeric_limits<double>::infinity();
  return d * PassCount();
}

bool Tween::IsActive() const { return !killed_ && (parent_ == nullptr || parent_->IsActive()); }

bool Tween::IsComplete() const {
  if (loops_ < 0) return false;
  // The position of a zero-length tween cannot show whether it ran, so zeroDone_ does.
  if (PassDuration() <= 0) return zeroDone_;
  return position_ >= TotalDuration();
}

int Tween::CompletedLoops() const {
  double d = PassDuration();
  if (d <= 0) return zeroDone_ ? std::max(1, PassCount()) : 0;
  int done = static_cast<int>(std::floor(position_ / d));
  return PassCount() > 0 ? std::min(done, PassCount()) : done;
}

float Tween::Duration(bool includeLoops) const {
  return includeLoops ? static_cast<float>(TotalDuration()) : PassDuration();
}

float Tween::Elapsed(bool includeLoops) const {
  if (includeLoops) return static_cast<float>(position_);
  double d = PassDuration();
  if (d <= 0) return 0;
  // The remainder below would be 0 at the very end. Two 1 s passes at position 2 report 1, while
  // position 1, between them, reports 0.
  if (IsComplete()) return static_cast<float>(d);
  return static_cast<float>(position_ - std::floor(position_ / d) * d);
}

float Tween::ElapsedPercentage(bool includeLoops) const {
  double d = PassDuration();
  if (d <= 0) return zeroDone_ ? 1.0f : 0.0f;
  if (includeLoops && loops_ >= 0) return static_cast<float>(position_ / TotalDuration());
  return static_cast<float>(Elapsed(false) / d);
}

float Tween::ElapsedDirectionalPercentage() const {
  float f = ElapsedPercentage(false);
  // At the end the completed count equals the pass count, so it is capped to the index of the last
  // pass.
  int pass = std::min(CompletedLoops(), PassCount() > 0 ? PassCount() - 1 : CompletedLoops());
  if (IsComplete()) pass = PassCount() - 1;
  return (loopType_ == LoopType::Yoyo && pass % 2 == 1) ? 1 - f : f;
}

float Tween::EaseFraction(int pass, float fraction) const {
  float f = fraction;
  // Mirrored before easing, so odd yoyo passes retrace the same curve: 0.25 into pass 1 evaluates
  // at 0.75.
  if (loopType_ == LoopType::Yoyo && pass % 2 == 1) f = 1 - f;
  float d = PassDuration();
  float time = d > 0 ? f * d : f;
  // A length of 1 avoids dividing by zero, and time then equals the fraction.
  if (d <= 0) d = 1;
  if (easeFunction_) {
    try {
      return easeFunction_(time, d, overshoot_.value_or(Eases::kDefaultOvershoot), period_);
    } catch (...) {
      Debug::LogCurrentException("custom ease function");
      return f;
    }
  }
  if (easeCurve_) {
    float start = easeCurve_->StartTime();
    float end = easeCurve_->EndTime();
    // The curve's own time range is stretched over the pass: keys from 0 to 2 are sampled at 0.5
    // for a fraction of 0.25.
    return easeCurve_->Evaluate(start + (end - start) * f);
  }
  Ease e = ease_ == Ease::Unset ? Tweens::Defaults().defaultEase : ease_;
  return Eases::Evaluate(e, time, d, overshoot_.value_or(Eases::DefaultOvershootOrAmplitude(e)),
                         period_);
}

// `position` counts from the start of the pass. The clamp absorbs rounding at the pass edges.
void Tween::ApplyPosition(int pass, double position, bool forward, MoveMode mode) {
  double d = PassDuration();
  float fraction = d > 0 ? static_cast<float>(std::clamp(position / d, 0.0, 1.0)) : 1.0f;
  Apply(pass, EaseFraction(pass, fraction), forward, mode);
}

// startedUp_ is set once, while Rewind and Restart clear started_. A replay therefore runs
// onStart_ again but keeps the start values first read. False means the tween is dead and the
// caller must stop.
bool Tween::EnsureStarted() {
  if (!startedUp_) {
    if (!Startup()) {
      Debug::LogWarning("Tween killed: its start values could not be read");
      if (!killed_) {
        MarkKilled();
        Invoke(onKill_);
      }
      return false;
    }
    startedUp_ = true;
  }
  if (!started_) {
    started_ = true;
    Invoke(onStart_);
    if (killed_) return false;
  }
  return true;
}

void Tween::FinishCompletion(MoveMode mode) {
  uint64_t epoch = moveEpoch_;
  if (mode != MoveMode::Silent) {
    Invoke(onComplete_);
    // onComplete_ may have restarted the tween; killing it now would undo that.
    if (Interrupted(epoch)) return;
  }
  // A nested tween stays alive, since its sequence may still move it back.
  if (parent_ != nullptr) return;
  if (autoKill_) {
    MarkKilled();
    Invoke(onKill_);
  } else {
    playing_ = false;
  }
}

bool Tween::MoveZeroDuration(bool forward, MoveMode mode) {
  const uint64_t epoch = moveEpoch_;
  const int passes = PassCount();
  if (forward) {
    // Endless tweens do not set zeroDone_, so they apply again on each forward move.
    if (zeroDone_ && passes > 0) return true;
    // The last pass decides the final value: with two yoyo passes it is pass 1, which ends back at
    // the start.
    int last = passes > 0 ? passes - 1 : 0;
    Apply(last, EaseFraction(last, 1.0f), true, mode);
    if (Interrupted(epoch)) return false;
    if (mode != MoveMode::Silent) {
      Invoke(onUpdate_);
      if (Interrupted(epoch)) return false;
      for (int i = 0; i < std::max(1, passes); ++i) {
        Invoke(onStepComplete_);
        if (Interrupted(epoch)) return false;
      }
    }
    if (passes > 0) {
      zeroDone_ = true;
      FinishCompletion(mode);
    }
    return !Interrupted(epoch);
  }
  bool wasDone = zeroDone_;
  zeroDone_ = false;
  Apply(0, EaseFraction(0, 0.0f), false, mode);
  if (Interrupted(epoch)) return false;
  if (wasDone && mode != MoveMode::Silent) {
    Invoke(onStepComplete_);
    if (Interrupted(epoch)) return false;
    if (parent_ == nullptr && mode == MoveMode::Update) {
      playing_ = false;
      Invoke(onRewind_);
    }
  }
  return !Interrupted(epoch);
}

// Moves to an absolute position across all passes, stopping at each pass end so that its value is
// applied and onStepComplete_ runs. `forwardHint` only decides when the position does not change.
// Returns false when interrupted; the caller must then leave the state alone.
bool Tween::MoveTo(double to, bool forwardHint, MoveMode mode) {
  // A new epoch lets an outer move notice that a callback started this one.
  const uint64_t epoch = ++moveEpoch_;
  const bool firstMove = !moved_;
  moved_ = true;
  const double d = PassDuration();
  if (d <= 0) return MoveZeroDuration(to > position_ || (to == position_ && forwardHint), mode);

  const double total = TotalDuration();
  to = std::clamp(to, 0.0, total);
  const double from = position_;
  const bool forward = to > from || (to == from && forwardHint);
  const int passes = PassCount();
  auto clampPass = [&](int pass) {
    pass = std::max(pass, 0);
    return passes > 0 ? std::min(pass, passes - 1) : pass;
  };
  // Puts the position at `at` within `pass` and applies it; false when a
  // callback interrupted the move.
  auto place = [&](int pass, double passStart, double at, bool towardsEnd) {
    position_ = at;
    ApplyPosition(pass, at - passStart, towardsEnd, mode);
    if (Interrupted(epoch)) return false;
    if (mode != MoveMode::Silent) Invoke(onUpdate_);
    return !Interrupted(epoch);
  };
  auto endStep = [&]() {
    if (mode != MoveMode::Silent) Invoke(onStepComplete_);
    return !Interrupted(epoch);
  };

  int crossed = 0;
  if (forward) {
    while (true) {
      // Forward takes the pass that begins at the position. With 1 s passes, 0.5 to 2.25 stops at
      // 1 and 2, then lands in pass 2.
      int pass = clampPass(static_cast<int>(std::floor(position_ / d)));
      double passStart = pass * d;
      double passEnd = passStart + d;
      if (to < passEnd) {
        // A first move, or one that goes nowhere, is still applied so that the value gets written.
        if ((to > position_ || firstMove || to == from) && !place(pass, passStart, to, true)) {
          return false;
        }
        break;
      }
      if (!place(pass, passStart, passEnd, true) || !endStep()) return false;
      if (passes > 0 && pass + 1 >= passes) {
        FinishCompletion(mode);
        return !Interrupted(epoch);
      }
      // Landing exactly on a pass end keeps the end value; the next pass begins with the next
      // move.
      if (to == passEnd) break;
      if (++crossed >= kMaxPassesPerMove) {
        // Skipped passes run no callbacks.
        position_ += PassesToSkip(to - position_) * d;
        crossed = 0;
      }
    }
  } else {
    while (true) {
      // Backward takes the pass that ends at the position: at 2 with 1 s passes that is pass 1,
      // not pass 2.
      int pass = clampPass(static_cast<int>(std::ceil(position_ / d)) - 1);
      double passStart = pass * d;
      double before = position_;
      if (to > passStart) {
        if (!place(pass, passStart, to, false)) return false;
        break;
      }
      if (!place(pass, passStart, passStart, false)) return false;
      // No step completes if the position was already at the start of the pass.
      if (before > passStart && !endStep()) return false;
      if (pass == 0) {
        // Only backward playback reports a rewind here; Rewind invokes onRewind_ itself.
        if (parent_ == nullptr && mode == MoveMode::Update) {
          playing_ = false;
          Invoke(onRewind_);
        }
        break;
      }
      if (to == passStart) break;
      if (++crossed >= kMaxPassesPerMove) {
        position_ -= PassesToSkip(position_ - to) * d;
        crossed = 0;
      }
    }
  }
  return !Interrupted(epoch);
}

double Tween::PassesToSkip(double distance) const {
  // Keep one pass to run normally, and the parity that yoyo loops depend on.
  double skip = std::floor(distance / PassDuration()) - 1;
  // A distance of 10.5 passes skips 9, or 8 for yoyo.
  if (skip <= 0) return 0;
  if (loopType_ == LoopType::Yoyo && std::fmod(skip, 2.0) != 0) skip -= 1;
  return skip;
}

void Tween::Update(float deltaTime) {
  if (killed_ || !playing_ || parent_ != nullptr) return;
  if (deltaTime < 0 || !std::isfinite(deltaTime)) deltaTime = 0;
  if (backwards_) {
    // Backward playback ignores the delay and stops at the start.
    if (position_ <= 0 && !zeroDone_) {
      playing_ = false;
      return;
    }
    MoveTo(position_ - deltaTime, false, MoveMode::Update);
    return;
  }
  if (elapsedDelay_ < delay_) {
    elapsedDelay_ += deltaTime;
    if (elapsedDelay_ < delay_) return;
    // Time beyond the delay is not lost: a 0.5 s delay with 0.4 elapsed and a 0.2 s frame moves
    // the tween by 0.1.
    deltaTime = elapsedDelay_ - delay_;
    elapsedDelay_ = delay_;
  }
  if (!EnsureStarted()) return;
  if (IsComplete()) {
    playing_ = false;
    return;
  }
  MoveTo(position_ + deltaTime, true, MoveMode::Update);
}

bool Tween::ControlAllowed(const char* operation) const {
  if (parent_ == nullptr) return !killed_;
  Debug::LogWarning(std::string("Tween ") + operation +
                    " ignored: the tween is nested in a sequence, control the sequence instead");
  return false;
}

// onPlay_ and onPause_ run only on a real change of state.
void Tween::SetPlaying(bool playing) {
  if (playing_ == playing) return;
  playing_ = playing;
  Invoke(playing ? onPlay_ : onPause_);
}

void Tween::Play() {
  if (!ControlAllowed("Play")) return;
  // Nothing is left to play in the current direction, so the tween stays as it is.
  if (!backwards_ && IsComplete()) return;
  if (backwards_ && position_ <= 0 && !zeroDone_) return;
  SetPlaying(true);
}

void Tween::Pause() {
  if (!ControlAllowed("Pause")) return;
  SetPlaying(false);
}

void Tween::TogglePause() {
  if (!ControlAllowed("TogglePause")) return;
  if (playing_) {
    SetPlaying(false);
  } else {
    Play();
  }
}

void Tween::PlayForward() {
  if (!ControlAllowed("PlayForward")) return;
  backwards_ = false;
  Play();
}

void Tween::PlayBackwards() {
  if (!ControlAllowed("PlayBackwards")) return;
  backwards_ = true;
  Play();
}

void Tween::Flip() {
  if (!ControlAllowed("Flip")) return;
  backwards_ = !backwards_;
}

void Tween::Rewind(bool includeDelay) {
  if (!ControlAllowed("Rewind")) return;
  // Worked out before the move, which resets the position.
  bool away = position_ > 0 || zeroDone_ || (includeDelay && elapsedDelay_ > 0);
  playing_ = false;
  if (moved_) {
    // Silent, so putting the value back runs no step callbacks.
    MoveTo(0, false, MoveMode::Silent);
    if (killed_) return;
  }
  if (includeDelay) elapsedDelay_ = 0;
  started_ = false;
  if (away) Invoke(onRewind_);
}

void Tween::Restart(bool includeDelay) {
  if (!ControlAllowed("Restart")) return;
  if (moved_) {
    MoveTo(0, false, MoveMode::Silent);
    if (killed_) return;
  }
  if (includeDelay) elapsedDelay_ = 0;
  started_ = false;
  backwards_ = false;
  SetPlaying(true);
}

void Tween::Complete() {
  if (!ControlAllowed("Complete")) return;
  if (loops_ < 0) return;
  // Completing skips whatever is left of the delay.
  elapsedDelay_ = delay_;
  if (!EnsureStarted()) return;
  if (IsComplete()) return;
  MoveTo(TotalDuration(), true, MoveMode::Jump);
}

// `position` counts from the end of the delay and spans all passes.
void Tween::Goto(float position, bool andPlay) {
  if (!ControlAllowed("Goto")) return;
  elapsedDelay_ = delay_;
  if (!EnsureStarted()) return;
  double to = std::max(0.0, static_cast<double>(position));
  MoveTo(to, to >= position_, MoveMode::Jump);
  // Reaching the end can auto-kill the tween.
  if (killed_) return;
  if (andPlay) {
    Play();
  } else {
    SetPlaying(false);
  }
}

void Tween::Kill(bool complete) {
  if (!ControlAllowed("Kill")) return;
  if (complete && loops_ >= 0) {
    Complete();
    // Complete may have killed it and run onKill_ already.
    if (killed_) return;
  }
  MarkKilled();
  Invoke(onKill_);
}

// Leaves onKill_ to the callers, which invoke it afterwards; a Kill from inside that callback then
// finds the tween dead and returns.
void Tween::MarkKilled() {
  Tweens::MarkListChanged();
  killed_ = true;
  playing_ = false;
  OnKilled();
}

void Tween::ResetToStartAndApply() {
  position_ = 0;
  zeroDone_ = false;
  elapsedDelay_ = 0;
  started_ = false;
  moved_ = true;
  // Ends any move still running further up the stack.
  ++moveEpoch_;
  Apply(0, EaseFraction(0, 0.0f), false, MoveMode::Silent);
}

// The length a sequence reserves: a 0.5 s delay and two 1 s passes take 2.5 s.
float Tween::NestedSpan() const {
  double d = PassDuration();
  double passes = loops_ < 0 ? 1 : PassCount();
  return delay_ + static_cast<float>(d * passes);
}

void Tween::GotoNested(float localTime, bool forward, MoveMode mode) {
  // Stored even while in the delay, because MoveChildren compares it to skip children already in
  // place.
  nestedLocal_ = localTime;
  float t = localTime - delay_;
  // At exactly the end of the delay, forward starts the tween and backward puts it back to its
  // start.
  if (t < 0 || (t == 0 && !forward)) {
    if (moved_) MoveTo(0, false, mode);
    return;
  }
  // A silent move must not start a tween, which would read its start value and run onStart_.
  if (mode == MoveMode::Silent && !moved_) return;
  if (!EnsureStarted()) return;
  MoveTo(t, forward, mode);
}

}  // namespace engine
