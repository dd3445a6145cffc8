/*
 * Drives the main and emission colours of the collected materials between a start and an end look,
 * as a small state machine over one tween sequence. Requests pass through the private Animate,
 * which ignores, refuses, reverses, applies at once or builds a new sequence with CreateTween. The
 * sequence's callbacks come back into OnAnimationStepComplete, which moves the state on, counts
 * loops and fires the events. Colour writes made by a run go through the channel setting, blended
 * with the colours remembered at wake-up, so Initialize must have filled those maps first. Forget
 * is the common way to drop the current sequence.
 */
#include "ui/panels/standard_shader_tween.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "app/log.h"
#include "engine/core/debug.h"
#include "engine/tween/tweens.h"
#include "ui/panels/animation_enum_converter.h"

namespace Core::Tweening {
namespace {

using T = StandardShaderTween;
using Log = Core::Extension::Log;

// Falls through to "?" for a number outside the enum, which a cast handed to SetState can produce.
const char* StateName(T::TransitionState state) {
  switch (state) {
    case T::TransitionState::IsAtEnd:
      return "IsAtEnd";
    case T::TransitionState::IsAtStart:
      return "IsAtStart";
    case T::TransitionState::IsAnimatingToEnd:
      return "IsAnimatingToEnd";
    case T::TransitionState::IsAnimatingToStart:
      return "IsAnimatingToStart";
  }
  return "?";
}

// Unknown states are shown as their number, so a state of 7 logs as "7" rather than as "?".
std::string StateText(T::TransitionState state) {
  const char* name = StateName(state);
  return name[0] == '?' ? std::to_string(static_cast<int>(state)) : name;
}

// Anything but an array of at least three entries gives opaque black, and a missing fourth entry
// means alpha 1: [1, 0.5, 0] becomes (1, 0.5, 0, 1). Entries that are not numbers make get throw.
engine::Color ColorOf(const nlohmann::json& v) {
  if (!v.is_array() || v.size() < 3) return engine::Color(0, 0, 0, 1);
  return engine::Color(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
                       v.size() > 3 ? v[3].get<float>() : 1.0f);
}

// The range is checked at load because MixChannels throws for any other value, which would
// otherwise surface only when a colour is first written.
T::TweenColorSettings SettingOf(const nlohmann::json& v) {
  const int value = v.get<int>();
  if (value < 0 || value > 3) throw std::out_of_range("colour setting " + std::to_string(value));
  return static_cast<T::TweenColorSettings>(value);
}

// Each colour is optional: a missing key keeps the struct's default, white for the main colour and
// opaque black for emission.
T::StandardShaderMaterialColorTweenData DataOf(const nlohmann::json& v) {
  T::StandardShaderMaterialColorTweenData data;
  if (auto it = v.find("MaterialColor"); it != v.end()) data.MaterialColor = ColorOf(*it);
  if (auto it = v.find("MaterialEmissionColor"); it != v.end())
    data.MaterialEmissionColor = ColorOf(*it);
  return data;
}

// The constant exists for the side effect of its initialiser, which registers the type and its
// scene fields during static initialisation.
const bool kRegistered = [] {
  auto builder = engine::TypeRegistry::Register<T>("Core.Tweening.StandardShaderTween");
  T::RegisterBaseFields(builder);
  using J = nlohmann::json;
  builder
      .Field("debugLevel",
             [](T& t, const J& v) { t.debugLevel = static_cast<T::TraceLevel>(v.get<int>()); })
      .Field("duration", &T::duration)
      .Field(
          "easeType",
          [](T& t, const J& v) { t.easeType = static_cast<Gui::Animation::Easing>(v.get<int>()); })
      .Field("loopCount", &T::loopCount)
      .Field(
          "loopType",
          [](T& t, const J& v) { t.loopType = static_cast<Gui::Animation::Looping>(v.get<int>()); })
      .Field("colorTweenSetting", [](T& t, const J& v) { t.colorTweenSetting = SettingOf(v); })
      .Field("emissionColorTweenSetting",
             [](T& t, const J& v) { t.emissionColorTweenSetting = SettingOf(v); })
      .Field("overrideStartValues", &T::overrideStartValues)
      .Field("startValues", [](T& t, const J& v) { t.startValues = DataOf(v); })
      .Field("endValues", [](T& t, const J& v) { t.endValues = DataOf(v); });
  return true;
}();

}  // namespace

// The channels that are not chosen come from the remembered original, not from the material's
// present colour, so writing every frame does not build up drift. With ColorOnly, an original of
// (1, 0, 0, 0.5) and a new value of (0, 1, 0, 1) give (0, 1, 0, 0.5). A material with no
// remembered colour blends against opaque black.
engine::Color StandardShaderTween::GetColorBasedOnSetting(
    const engine::Material& currentMaterial, const engine::Color& newValue,
    TweenColorSettings tweenColorSettings, const std::map<int, engine::Color>& originalColors) {
  const engine::Color* o = Remembered(originalColors, currentMaterial);
  return MixChannels(static_cast<int>(tweenColorSettings), o ? *o : engine::Color(0, 0, 0, 1),
                     newValue);
}

// The setter decides which property is written, so the same blend serves main and emission
// colours; the map passed in must belong to the same property.
void StandardShaderTween::SetMaterialColorBasedOnSetting(
    engine::Material& currentMaterial, const engine::Color& newValue,
    TweenColorSettings tweenColorSettings,
    const std::function<void(engine::Material&, const engine::Color&)>& colorSetter,
    const std::map<int, engine::Color>& originalColors) {
  colorSetter(currentMaterial, GetColorBasedOnSetting(currentMaterial, newValue, tweenColorSettings,
                                                      originalColors));
}

// A counted run holds until its last step brings loopsLeft to 0; an endless one holds as long as
// its sequence is active. With loopCount 0 this is false, which is what lets a single run be
// reversed midway.
bool StandardShaderTween::LoopingRunContinues() const {
  return (loopCount > 0 && loopsLeft >= 1) || (loopCount < 0 && sequence.IsActive());
}

void StandardShaderTween::AnimateIn(bool instant, Callback onComplete) {
  Animate(true, instant, std::move(onComplete));
}

void StandardShaderTween::AnimateOut(bool instant, Callback onComplete) {
  Animate(false, instant, std::move(onComplete));
}

// Both directions share this path. The state is tested first, then looping, so a repeated request
// towards the same side returns without a warning even while a looping run is under way.
void StandardShaderTween::Animate(bool towardsEnd, bool instant, Callback onComplete) {
  const TransitionState restingThere =
      towardsEnd ? TransitionState::IsAtEnd : TransitionState::IsAtStart;
  const TransitionState goingThere =
      towardsEnd ? TransitionState::IsAnimatingToEnd : TransitionState::IsAnimatingToStart;
  const TransitionState goingBack =
      towardsEnd ? TransitionState::IsAnimatingToStart : TransitionState::IsAnimatingToEnd;
  if (state == restingThere || state == goingThere) return;
  if (LoopingRunContinues()) {
    engine::Debug::LogWarning(
        Log::MethodWarning(this, towardsEnd ? "AnimateIn" : "AnimateOut",
                           "Tween is looping, cannot interupt unless you stop it."),
        this);
    return;
  }
  if (Verbose()) {
    engine::Debug::Log(towardsEnd
                           ? Log::Method(this, "AnimateToEnd")
                           : Log::Method(this, "AnimateToStart", "State = " + StateText(state)),
                       this);
  }
  // Reversal needs a live sequence as well as the opposite state. If the state says animating but
  // no sequence is active, a new one is built below.
  const bool reversing = state == goingBack && sequence.IsActive();
  if (reversing) {
    sequence.Pause();
    sequence.Flip();
  }
  // Set before the start event and before any step completes, because OnAnimationStepComplete
  // reads the state to know which end was reached.
  state = goingThere;
  SceneEvent<>& startEvent = towardsEnd ? events.OnAnimateIn() : events.OnAnimateOut();
  if (instant) {
    startEvent.Invoke();
    // The colours go to that end at once; a reversed run has nothing left to do.
    Forget();
    // The old run was dropped just before, so it cannot write over the colours set here.
    for (const engine::MaterialPtr& m : tweenedMaterials_) {
      if (towardsEnd) {
        SetMaterialColorBasedOnSetting(*m, endValues.MaterialColor, colorTweenSetting,
                                       SetMaterialColor, originalColors_);
        if (HasEmissionProperty(*m))
          SetMaterialColorBasedOnSetting(*m, endValues.MaterialEmissionColor,
                                         emissionColorTweenSetting, SetMaterialEmissionColor,
                                         originalEmissionColors_);
      } else if (overrideStartValues) {
        SetMaterialColorBasedOnSetting(*m, startValues.MaterialColor, colorTweenSetting,
                                       SetMaterialColor, originalColors_);
        if (HasEmissionProperty(*m))
          SetMaterialColorBasedOnSetting(*m, startValues.MaterialEmissionColor,
                                         emissionColorTweenSetting, SetMaterialEmissionColor,
                                         originalEmissionColors_);
      } else {
        // Without override values the start look is the remembered original itself, written whole
        // and without the channel setting.
        if (const engine::Color* c = Remembered(originalEmissionColors_, *m))
          SetMaterialEmissionColor(*m, *c);
        if (const engine::Color* c = Remembered(originalColors_, *m)) SetMaterialColor(*m, *c);
      }
    }
    // The instant path reports arrival through the same method as a played run, so the resting
    // state and the completed event come from one place.
    OnAnimationStepComplete(onComplete);
    return;
  }
  if (reversing) {
    sequence.Play();
    return;
  }
  // The sequence is always built from start to end, whichever way it will be played; only the play
  // direction differs below.
  sequence = CreateTween(endValues, duration, &startEvent, std::move(onComplete));
  if (towardsEnd) {
    sequence.PlayForward();
    return;
  }
  // Backwards from the end, so the colours go from the end values back to the start values.
  const float passes = loopCount > 0 ? static_cast<float>(loopCount) : 1.0f;
  // Jumping to the end may pass step boundaries, and the flag makes the step and completion
  // handlers ignore them. The target time covers all passes: duration 0.75 with loopCount 3 goes
  // to 2.25, while a zero or negative count uses one pass, 0.75.
  positioning_ = true;
  sequence.Goto(duration * passes);
  positioning_ = false;
  sequence.PlayBackwards();
}

// Builds the sequence and returns it without starting it; the caller stores it and picks the
// direction. The previous sequence is dropped and loopsLeft restarts from loopCount.
engine::SequenceHandle StandardShaderTween::CreateTween(
    const StandardShaderMaterialColorTweenData& targetData, float seconds, SceneEvent<>* onStart,
    Callback onComplete) {
  if (Verbose()) {
    engine::Debug::Log(Log::Message(this, "Create Tween", engine::LogLevel::Message), this);
  }
  Forget();
  // The callbacks hold this reference instead of a bare pointer and test it before use, since the
  // sequence may call them after the component has gone.
  engine::Ref<StandardShaderTween> self(this);
  engine::SequenceHandle s = engine::Tweens::Sequence();
  // Auto-kill is off, so a finished sequence stays until Forget kills it.
  s.SetTarget(this).SetAutoKill(false);
  s.OnStart([self, onStart] {
    if (self && onStart) onStart->Invoke();
  });
  s.OnStepComplete([self, onComplete] {
    if (self) self.Get()->OnAnimationStepComplete(onComplete);
  });
  s.OnComplete([self] {
    if (self) self.Get()->OnSequenceComplete();
  });
  // A run whose renderers have all gone would write on for nobody (and a deferred stop would
  // wait for an arrival that no one sees): it ends at once.
  s.OnUpdate([self] {
    if (self && !self.Get()->AnyTargetAlive()) self.Get()->Abandon();
  });
  s.SetLoops(loopCount, Gui::Animation::AnimationEnumConverter::AsTweenLoopType(loopType));
  loopsLeft = loopCount;
  const engine::Ease ease = Gui::Animation::AnimationEnumConverter::AsTweenEase(easeType);
  for (const engine::MaterialPtr& material : tweenedMaterials_) {
    // Held weakly so that a run does not keep a material alive; the getter and setter lock it on
    // each call and cope with its absence.
    std::weak_ptr<engine::Material> weak = material;
    // One helper adds the tween for either colour. The setting and the remembered map are passed
    // as member pointers and read through the component on each write, so a changed channel
    // setting shows during a run already under way.
    const auto add = [&](const char* property, const engine::Color& target,
                         const engine::Color& start, TweenColorSettings T::*setting,
                         void (*write)(engine::Material&, const engine::Color&),
                         std::map<int, engine::Color> T::*remembered) {
      const std::string name = property;
      // The start is fixed now when a colour is remembered, else read when the run begins.
      const bool fixedStart = Remembered(this->*remembered, *material) != nullptr;
      auto tween = engine::Tweens::To<engine::Color>(
          [weak, name, fixedStart, start] {
            // The start argument counts only for a material whose colour is remembered; otherwise
            // the material's current colour is used.
            if (fixedStart) return start;
            auto m = weak.lock();
            return m ? TryGetMaterialColor(*m, name, false) : engine::Color(0, 0, 0, 1);
          },
          [self, weak, setting, write, remembered](engine::Color v) {
            auto m = weak.lock();
            if (!self || !m) return;
            T& t = *self.Get();
            SetMaterialColorBasedOnSetting(*m, v, t.*setting, write, t.*remembered);
          },
          target, seconds);
      tween.SetEase(ease).SetTarget(material.get());
      // Inserting every tween at time 0 makes them run side by side, so one pass lasts as long as
      // a single tween.
      s.Insert(0, tween);
    };
    const engine::Color* colour = Remembered(originalColors_, *material);
    add(c_colorPropertyName, targetData.MaterialColor,
        overrideStartValues || !colour ? startValues.MaterialColor : *colour, &T::colorTweenSetting,
        &SetMaterialColor, &T::originalColors_);
    if (HasEmissionProperty(*material)) {
      // The emission colour needs this shader keyword to be visible. It is left on when the run
      // ends.
      if (!material->IsKeywordEnabled("_EMISSION")) material->EnableKeyword("_EMISSION");
      const engine::Color* emission = Remembered(originalEmissionColors_, *material);
      add(c_emissionColorPropertyName, targetData.MaterialEmissionColor,
          overrideStartValues || !emission ? startValues.MaterialEmissionColor : *emission,
          &T::emissionColorTweenSetting, &SetMaterialEmissionColor, &T::originalEmissionColors_);
    }
  }
  return s;
}

// Handles arrival at either end, once per pass. The callback is taken by value so that it stays
// usable after Forget drops the sequence that holds another copy.
void StandardShaderTween::OnAnimationStepComplete(Callback onComplete) {
  if (positioning_) return;
  if (Verbose()) engine::Debug::Log(Log::Method(this, "OnAnimationStepComplete"), this);
  // A single run is over after its first step. For loopCount 3, loopsLeft goes 3, 2, 1, 0 and
  // runOver turns true on the third step, when it is still 1 before the decrement. A negative
  // count leaves both untouched, so an endless run never ends here.
  bool runOver = loopCount == 0;
  if (loopCount > 0) {
    runOver = loopsLeft == 1;
    --loopsLeft;
  }
  if (runOver) Forget();
  if (state == TransitionState::IsAnimatingToStart) {
    if (Verbose()) engine::Debug::Log("OnAnimateToStartCompleted", this);
    // The resting state is in place before the completed event fires, so a listener that asks for
    // State sees the arrival.
    state = TransitionState::IsAtStart;
    events.OnAnimateOutCompleted().Invoke();
    if (loopCount == 0 || resetOnNextStart) {
      if (onComplete) onComplete();
      if (resetOnNextStart) {
        // Cleared before Reset so that the deferred stop is used up once. The caller's callback
        // has already run by then, and Reset puts the original colours back.
        resetOnNextStart = false;
        Reset();
      }
      return;
    }
    // After the last counted pass the state stays at rest; otherwise it turns to the opposite side
    // and announces the next pass.
    if (loopCount > 0 && loopsLeft <= 0) return;
    state = TransitionState::IsAnimatingToEnd;
    if (Verbose()) engine::Debug::Log("AnimateToEnd***", this);
    events.OnAnimateIn().Invoke();
  } else if (state == TransitionState::IsAnimatingToEnd) {
    if (Verbose()) engine::Debug::Log("OnAnimateToEndCompleted", this);
    state = TransitionState::IsAtEnd;
    events.OnAnimateInCompleted().Invoke();
    if (loopCount == 0) {
      if (onComplete) onComplete();
      return;
    }
    if (loopCount > 0 && loopsLeft <= 0) return;
    state = TransitionState::IsAnimatingToStart;
    if (Verbose()) engine::Debug::Log("AnimateToStart***", this);
    events.OnAnimateOut().Invoke();
  } else {
    engine::Debug::LogError("Unexpected state: " + StateText(state), this);
  }
}

void StandardShaderTween::OnSequenceComplete() {
  if (positioning_) return;
  if (Verbose())
    engine::Debug::Log(Log::Method(this, "OnSequenceComplete", "State = " + StateText(state)),
                       this);
  if (loopCount > 0) Forget();
}

// Toggles: from the end, or on the way there, it goes out, and otherwise in. A single run under
// way is therefore reversed, while a looping one is refused with a warning.
void StandardShaderTween::Animate() {
  switch (state) {
    case TransitionState::IsAtEnd:
    case TransitionState::IsAnimatingToEnd:
      AnimateOut();
      return;
    case TransitionState::IsAtStart:
    case TransitionState::IsAnimatingToStart:
      AnimateIn();
      return;
  }
  engine::Debug::LogWarning("Unknown state: " + StateText(state), this);
}

// At rest the reset happens at once. During a run only the flag is set, and arriving at the end
// does not use it up; it waits for the next arrival at the start.
void StandardShaderTween::Stop() {
  if (state == TransitionState::IsAnimatingToEnd || state == TransitionState::IsAnimatingToStart) {
    resetOnNextStart = true;
    return;
  }
  Reset();
}

void StandardShaderTween::Reset() {
  if (sequence.IsActive()) {
    // Killed through a local copy because Forget, which a callback may reach, empties the member.
    engine::SequenceHandle running = sequence;
    running.Kill(true);
  }
  Forget();
  ResetAllMaterialColorsToOriginalValues();
  state = TransitionState::IsAtStart;
}

// Writes the remembered colours directly, past the channel settings, so all channels return
// whatever was tweened.
void StandardShaderTween::ResetAllMaterialColorsToOriginalValues() {
  for (const engine::MaterialPtr& m : tweenedMaterials_) {
    if (const engine::Color* c = Remembered(originalEmissionColors_, *m))
      SetMaterialEmissionColor(*m, *c);
    if (const engine::Color* c = Remembered(originalColors_, *m)) SetMaterialColor(*m, *c);
  }
}

// Rebuilds an active run so that changed durations, easings or end values apply, then puts it back
// at its old position and direction.
void StandardShaderTween::ReconfigureTweens() {
  if (!sequence.IsActive()) {
    engine::Debug::LogWarning("Cannot reconfigure before the tween has been initialized", this);
    return;
  }
  // These must be read before CreateTween, which kills the old sequence. A sequence that was not
  // playing is replaced but left unstarted.
  const bool wasPlaying = sequence.IsPlaying();
  const float position = sequence.Elapsed(true);
  const bool backwards = sequence.IsBackwards();
  sequence = CreateTween(endValues, duration, &events.OnAnimateOut(), nullptr);
  if (!wasPlaying) return;
  positioning_ = true;
  sequence.Goto(position);
  positioning_ = false;
  if (backwards) {
    sequence.PlayBackwards();
  } else {
    sequence.PlayForward();
  }
}

// Kills without asking for completion, then empties the handle. It does no harm when nothing is
// active, so callers need not check first.
void StandardShaderTween::Forget() {
  if (sequence.IsActive()) sequence.Kill();
  sequence = {};
}

// Clearing the pending stop and the loop count matters as much as the kill: a leftover loopsLeft
// would make LoopingRunContinues refuse later requests. No events fire and no colours are
// restored.
void StandardShaderTween::Abandon() {
  Forget();
  resetOnNextStart = false;
  loopsLeft = 0;
  state = TransitionState::IsAtStart;
}

void StandardShaderTween::OnDestroy() { Forget(); }

}  // namespace Core::Tweening
