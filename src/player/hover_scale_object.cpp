/*
 * Scales an object up on hover and back afterwards, without flickering when the growing object
 * itself causes enters and exits. The hover callbacks start a tween, or pause the running one and
 * remember the pointer's position; Update then waits for the pointer to move away and resumes or
 * reverses according to isInside_. animationDirection_ says which way the current tween goes, even
 * while it is paused, and returns to 0 on completion. An exit with no tween left to pause is kept
 * in heldExit_ instead.
 */
#include "player/hover_scale_object.h"

#include <glm/geometric.hpp>

#include "engine/core/debug.h"
#include "engine/core/type_registry.h"
#include "engine/tween/tweens.h"
#include "foundation/extensions.h"
#include "player/pointer.h"
#include "ui/panels/animation_enum_converter.h"

namespace Core {
namespace {

using Gui::Animation::AnimationEnumConverter;

// The engine's vector tolerance: a squared distance below 1e-10 is the same point.
bool SamePosition(const engine::Vector3& a, const engine::Vector3& b) {
  const engine::Vector3 d = a - b;
  // Squared, so no root is needed: the limit corresponds to a distance of 0.00001, and points one
  // pixel apart give 1 and count as different.
  return glm::dot(d, d) < 1e-10f;
}

const bool kRegistered = [] {
  using H = HoverScaleObject;
  engine::TypeRegistry::Register<HoverScaleObject>("Core.HoverScaleObject")
      .Field("hoverScale", &H::hoverScale)
      .Field("inDelay", &H::inDelay)
      .Field("inDuration", &H::inDuration)
      .Field("inOvershoot", &H::inOvershoot)
      .Field("outDelay", &H::outDelay)
      .Field("outDuration", &H::outDuration)
      .Field("outOvershoot", &H::outOvershoot)
      .Field("debug", &H::debug);
  return true;
}();

}  // namespace

void HoverScaleObject::OnAwake() {
  if (engine::Transform* t = Target()) defaultScale_ = t->localScale();
}

void HoverScaleObject::Trace(const std::string& line) const {
  if (debug) engine::Debug::Log(line, this);
}

bool HoverScaleObject::PointerMovedAway() const {
  // Strictly greater: with a limit of 2, a move from (500, 300) to (502, 300) does not count, but
  // one to (503, 300) does.
  return glm::distance(Pointer::Position(), pausedPos_) > kResumeDistance;
}

void HoverScaleObject::RememberPointer() { pausedPos_ = Pointer::Position(); }

engine::TweenerHandle<engine::Vector3> HoverScaleObject::ScaleTween(const engine::Vector3& to,
                                                                    float duration) {
  // The target object may go before the tween ends.
  engine::Ref<engine::SceneObject> object(target ? target.Get() : &Owner());
  return engine::Tweens::To<engine::Vector3>(
      [object] { return object ? object->GetTransform().localScale() : engine::Vector3(1); },
      [object](engine::Vector3 v) {
        if (object) object->GetTransform().SetLocalScale(v);
      },
      to, duration);
}

// The completion callbacks capture this, so the tween must not outlive the component.
void HoverScaleObject::OnDestroy() { tween_.Kill(); }

void HoverScaleObject::CreateGrowTween() {
  engine::Transform* t = Target();
  tween_ = ScaleTween(HoverScale(), inDuration);
  tween_.SetEase(AnimationEnumConverter::AsTweenEase(inEase), inOvershoot - 1)
      .SetDelay(inDelay)
      .SetTarget(t)
      .OnComplete([this] {
        Extension::Extensions::SafeInvoke(&events.OnAnimateInCompleted());
        // Reset after the event, so its listeners still read a direction of 1.
        animationDirection_ = 0;
      });
  Extension::Extensions::SafeInvoke(&events.OnAnimate());
  Extension::Extensions::SafeInvoke(&events.OnAnimateIn());
  animationDirection_ = 1;
}

void HoverScaleObject::CreateShrinkTween() {
  engine::Transform* t = Target();
  tween_ = ScaleTween(defaultScale_, outDuration);
  tween_.SetEase(AnimationEnumConverter::AsTweenEase(outEase), outOvershoot - 1)
      .SetDelay(outDelay)
      .SetTarget(t)
      .OnComplete([this] {
        Extension::Extensions::SafeInvoke(&events.OnAnimateOutCompleted());
        animationDirection_ = 0;
      });
  // Set before the events, so listeners of OnAnimate and OnAnimateOut already read -1.
  animationDirection_ = -1;
  Extension::Extensions::SafeInvoke(&events.OnAnimate());
  Extension::Extensions::SafeInvoke(&events.OnAnimateOut());
}

void HoverScaleObject::OnHoverStart() {
  Trace("OnHover.Start");
  isInside_ = true;
  heldExit_ = false;
  // Entered while shrinking: the object may only have slipped from under the pointer, so the
  // shrink is paused and Update decides once the pointer moves.
  if (animationDirection_ < 0) {
    RememberPointer();
    tween_.Pause();
    return;
  }
  if (tween_.IsActive()) {
    // Growth paused by an earlier exit carries on from where it stopped, without a new tween or a
    // second round of start events.
    if (!tween_.IsPlaying() && animationDirection_ == 1) {
      tween_.Play();
      return;
    }
    tween_.Kill();
  }
  Trace("Create Enter Tween");
  CreateGrowTween();
}

void HoverScaleObject::OnHoverEnd() {
  Trace("OnHover.End");
  isInside_ = false;
  // Mirror of the enter case: growth is paused, not reversed, until the pointer has really moved.
  if (animationDirection_ > 0) {
    RememberPointer();
    tween_.Pause();
    return;
  }
  // A different exit position means the pointer itself moved, so the shrink starts at once. The
  // same position again suggests a resting pointer, and the exit is held back below.
  if (!SamePosition(PreviousPointerExitPosition(), CurrentPointerExitPosition())) {
    if (tween_.IsActive()) tween_.Kill();
    Trace("Create Exit Tween");
    CreateShrinkTween();
    return;
  }
  Trace("Aborted: Exit");
  tween_.Pause();
  RememberPointer();
  // Idle and grown, nothing is left to resume: shrink once the pointer has gone.
  heldExit_ = !tween_.IsActive();
}

void HoverScaleObject::Update() {
  if (heldExit_) {
    if (isInside_) {
      heldExit_ = false;
    } else if (PointerMovedAway()) {
      heldExit_ = false;
      Trace("Create Exit Tween");
      CreateShrinkTween();
    }
    return;
  }
  // Only a paused tween gets past this line, and only once the pointer has left the remembered
  // spot.
  if (!tween_.IsActive() || tween_.IsPlaying() || !PointerMovedAway()) return;
  if (isInside_ && animationDirection_ < 0) {
    tween_.Kill();
    CreateGrowTween();
  } else if (!isInside_ && animationDirection_ > 0) {
    tween_.Kill();
    CreateShrinkTween();
  } else {
    // The paused direction already suits the pointer, for example a shrink paused by an enter that
    // was followed by an exit, so it simply continues.
    tween_.Play();
  }
}

}  // namespace Core
