/*
 * Moves a full-size panel between hidden and shown by sliding, flipping and fading it, or by
 * snapping it straight to the end pose. Show and hide requests meet in ShowImpl and HideImpl,
 * which settle any opposite transition, set the new state and build one sequence of parallel
 * tweens. The end of that sequence, or the instant path, leads to OnShowComplete or
 * OnHideComplete, which settle the state before telling listeners. Init has to run first, because
 * it records the anchors and offsets that a finished show restores.
 */
#include "ui/panels/fullscreen_panel.h"

#include <string>
#include <utility>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "foundation/argument_exception.h"
#include "ui/panels/animation_enum_converter.h"

namespace Core::Gui::PanelSupervision {

namespace {

using Core::Gui::Animation::AnimationEnumConverter;

// Enum settings arrive from scene data as plain integers and are cast, so the enumerators' numbers
// are part of the stored format: renumbering them changes what existing scenes mean.
const bool kRegistered = [] {
  using P = FullscreenPanel;
  using J = nlohmann::json;
  auto builder = engine::TypeRegistry::Register<P>("Core.Gui.PanelSupervision.FullscreenPanel");
  SupervisedPanelBase::RegisterFields(builder);
  builder.Field("useTransitionFade", &P::useTransitionFade)
      .Field("useMaterialEasing", &P::useMaterialEasing)
      .Field("offScreenOrigin",
             [](P& p, const J& v) {
               p.offScreenOrigin = static_cast<OffscreenPosition>(v.get<int>());
             })
      .Field("offScreenTarget",
             [](P& p, const J& v) {
               p.offScreenTarget = static_cast<OffscreenPosition>(v.get<int>());
             })
      .Field("flipDirection",
             [](P& p, const J& v) { p.flipDirection = static_cast<FlipDirection>(v.get<int>()); })
      .Field("easeType",
             [](P& p, const J& v) { p.easeType = static_cast<Animation::Easing>(v.get<int>()); });
  return true;
}();

// Turned a quarter about its axis, the panel is edge-on. Callers rule out FlipDirection::None
// first, because it would take the y branch here.
engine::Vector3 Folded(FlipDirection flip) {
  return flip == FlipDirection::Horizontal ? engine::Vector3(90, 0, 0) : engine::Vector3(0, 90, 0);
}

}  // namespace

OffscreenPosition SupervisedPanelExtensions::Opposite(OffscreenPosition origin) {
  switch (origin) {
    case OffscreenPosition::None:
      return OffscreenPosition::None;
    case OffscreenPosition::Right:
      return OffscreenPosition::Left;
    case OffscreenPosition::Left:
      return OffscreenPosition::Right;
    case OffscreenPosition::Bottom:
      return OffscreenPosition::Top;
    case OffscreenPosition::Top:
      return OffscreenPosition::Bottom;
  }
  // Reached only by a number outside the enumerators, which the integer casts at registration let
  // through.
  throw Core::ArgumentOutOfRangeException(
      "origin", "Specified argument was out of the range of valid values. Actual value was " +
                    std::to_string(static_cast<int>(origin)) + ".");
}

// Copies the settings but leaves the sequence, the first-show flag and the saved rectangle at
// their defaults. The copy therefore has no hold on the original's running transition, and its own
// first show starts by taking the hidden pose.
FullscreenPanel::FullscreenPanel(const FullscreenPanel& other)
    : SupervisedPanelBase(other),
      useTransitionFade(other.useTransitionFade),
      offScreenOrigin(other.offScreenOrigin),
      offScreenTarget(other.offScreenTarget),
      flipDirection(other.flipDirection),
      easeType(other.easeType),
      useMaterialEasing(other.useMaterialEasing),
      showMaterialEase(other.showMaterialEase),
      hideMaterialEase(other.hideMaterialEase) {}

// The on-screen position is (0, 0), so a shift by the panel's own size puts it just outside. At
// 1920 by 1080, Right gives (1920, 0) and Bottom gives (0, -1080). None gives the present
// position, which amounts to no move.
engine::Vector2 FullscreenPanel::OffscreenAnchoredPosition(OffscreenPosition side) {
  const engine::Rect own = RectTransform().rect();
  switch (side) {
    case OffscreenPosition::Right:
      return {own.width, 0};
    case OffscreenPosition::Left:
      return {-own.width, 0};
    case OffscreenPosition::Bottom:
      return {0, -own.height};
    case OffscreenPosition::Top:
      return {0, own.height};
    case OffscreenPosition::None:
      break;
  }
  return RectTransform().anchoredPosition();
}

// Zero offsets stretch the panel to exactly fill its anchor rectangle. The values are read back
// and kept so that OnShowComplete can undo what sliding did to them.
void FullscreenPanel::InitializeRectTransform() {
  engine::ui::RectTransform& rect = RectTransform();
  anchorMax_ = rect.anchorMax();
  anchorMin_ = rect.anchorMin();
  rect.SetOffsetMax({0, 0});
  rect.SetOffsetMin({0, 0});
  offsetMax_ = rect.offsetMax();
  offsetMin_ = rect.offsetMin();
}

// Leaves the panel hidden and deaf to input, but not yet moved or folded: the first ShowImpl does
// that.
void FullscreenPanel::Init() {
  InitializeRectTransform();
  if (useTransitionFade) CanvasGroup()->alpha = 0;
  UpdateTransitionState(TransitionState::Hidden, true);
  if (deactivateOnHide) Owner().SetActive(false);
  engine::ui::CanvasGroup* group = CanvasGroup();
  group->interactable = false;
  group->blocksRaycasts = false;
}

// Takes the pose from which the next show starts, which is why it uses the origin side even when
// hides leave towards another one. Settings left at None keep their part of the pose untouched.
void FullscreenPanel::InstantHide() {
  if (offScreenOrigin != OffscreenPosition::None) {
    RectTransform().SetAnchoredPosition(OffscreenAnchoredPosition(offScreenOrigin));
  }
  if (flipDirection != FlipDirection::None) {
    RectTransform().GetTransform().SetLocalEulerAngles(Folded(flipDirection));
  }
  if (useTransitionFade) CanvasGroup()->alpha = 0;
}

void FullscreenPanel::InstantShow() {
  if (offScreenOrigin != OffscreenPosition::None) RectTransform().SetAnchoredPosition({0, 0});
  // The rotation is cleared whatever the flip setting, so a panel whose flip was switched off
  // while it was folded still opens flat.
  RectTransform().GetTransform().SetLocalEulerAngles({0, 0, 0});
  if (useTransitionFade) CanvasGroup()->alpha = 1;
}

// Applied to each tween that goes into a transition, so the slide, turn and fade share one curve.
// The direction matters only for material easing; the plain ease is the same both ways.
template <class Handle>
void FullscreenPanel::Ease(Handle& tween, bool show) const {
  if (useMaterialEasing) {
    tween.SetEase(
        AnimationEnumConverter::AsEaseFunction(show ? showMaterialEase : hideMaterialEase));
  } else {
    tween.SetEase(AnimationEnumConverter::AsTweenEase(easeType));
  }
  tween.SetUpdate(ignoreTimeScale);
}

// The direction is captured when the sequence is built, so its end reports a show or a hide
// without consulting the state at that time.
engine::SequenceHandle FullscreenPanel::NewSequence(bool show, Callback onComplete) {
  // The sequence runs the completion only while the panel lives, so `this` is safe there.
  return NewTransitionSequence(show, [this, show, onComplete = std::move(onComplete)] {
    if (show) {
      OnShowComplete(onComplete, false);
    } else {
      OnHideComplete(onComplete, false);
    }
  });
}

// A move of one anchored axis towards `to`.
engine::TweenHandle FullscreenPanel::GetHideMoveTween(OffscreenPosition offscreenPosition,
                                                      float duration) {
  // The accessors hold a reference that tests false once the transform is gone: the getter then
  // gives 0 and the setter does nothing, so a late tween step is harmless.
  engine::Ref<engine::ui::RectTransform> r(&RectTransform());
  const bool horizontal =
      offscreenPosition == OffscreenPosition::Right || offscreenPosition == OffscreenPosition::Left;
  // The goal is worked out once, here. A panel resized during the move still heads for the old
  // distance.
  const engine::Vector2 to = OffscreenAnchoredPosition(offscreenPosition);
  auto tween = engine::Tweens::To<float>(
      [r, horizontal] { return r ? r->anchoredPosition()[horizontal ? 0 : 1] : 0.0f; },
      [r, horizontal](float v) {
        if (!r) return;
        // The position is read afresh and only one axis replaced, which leaves the other free for
        // someone else to change.
        engine::Vector2 p = r->anchoredPosition();
        p[horizontal ? 0 : 1] = v;
        r.Get()->SetAnchoredPosition(p);
      },
      horizontal ? to.x : to.y, duration);
  tween.SetTarget(r.Get());
  Ease(tween, false);
  return tween;
}

// Euler angles can name one turn in several ways: from 350, a goal of 0 is a sweep of 350 degrees
// while 360 is one of 10. That is why the goal is chosen relative to the current angles.
void FullscreenPanel::JoinRotation(const engine::Vector3& to, float duration, bool show) {
  engine::Ref<engine::ui::RectTransform> r(&RectTransform());
  auto tween = engine::Tweens::To<engine::Vector3>(
      [r] { return r ? r->GetTransform().localEulerAngles() : engine::Vector3(); },
      [r](engine::Vector3 v) {
        if (r) r.Get()->GetTransform().SetLocalEulerAngles(v);
      },
      engine::Tweens::ShortestEulerTarget(RectTransform().GetTransform().localEulerAngles(), to),
      duration);
  tween.SetTarget(r.Get());
  Ease(tween, show);
  // Inserting at time 0 makes the turn run alongside the slide and the fade instead of after them.
  sequence_.Insert(0, tween);
}

// The fade starts from the group's present alpha, so one that reverses an unfinished transition
// carries on without a jump.
void FullscreenPanel::JoinFade(float to, float duration, bool show) {
  engine::Ref<engine::ui::CanvasGroup> group(CanvasGroup());
  auto tween = engine::Tweens::To<float>([group] { return group ? group->alpha : 0.0f; },
                                         [group](float a) {
                                           if (group) group.Get()->alpha = a;
                                         },
                                         to, duration);
  tween.SetTarget(group.Get());
  Ease(tween, show);
  sequence_.Insert(0, tween);
}

void FullscreenPanel::ShowImpl(Callback onComplete, bool skipAnimation,
                               std::optional<float> duration) {
  // A show through the supervisor has dealt with the callback of a panel already showing.
  if (IsShownOrInShowTransision()) return;
  // Init leaves the panel where the scene put it, so the first show takes the hidden pose before
  // the object becomes active.
  if (isFirstShow_) {
    isFirstShow_ = false;
    InstantHide();
  }
  Owner().SetActive(true);
  float d = duration.value_or(transitionDuration);
  if (State() == TransitionState::HideTransition) {
    LogVerbose(InterruptLine(true));
    if (sequence_.IsActive()) {
      // Undoing an unfinished hide takes only the share of time it had used: a show of 0.4 s that
      // interrupts a hide at 25% lasts 0.1 s. The share must be read before the sequence is
      // killed.
      d *= sequence_.ElapsedPercentage();
      sequence_.Kill();
    }
    sequence_ = {};
  }
  // The state changes before any listener runs or tween starts, so code called from there already
  // sees the show under way.
  UpdateTransitionState(TransitionState::ShowTransition, skipAnimation);
  if (skipAnimation) {
    Events().OnShowStart().Invoke();
    InstantShow();
    OnShowComplete(onComplete, true);
    return;
  }
  // The callback now belongs to the sequence and must not be used below this point.
  sequence_ = NewSequence(true, std::move(onComplete));
  if (offScreenOrigin != OffscreenPosition::None) {
    // From the origin side, also when a hide towards another side was cut short.
    RectTransform().SetAnchoredPosition(OffscreenAnchoredPosition(offScreenOrigin));
    const bool horizontal =
        offScreenOrigin == OffscreenPosition::Right || offScreenOrigin == OffscreenPosition::Left;
    engine::Ref<engine::ui::RectTransform> r(&RectTransform());
    auto slide = engine::Tweens::To<float>(
        [r, horizontal] { return r ? r->anchoredPosition()[horizontal ? 0 : 1] : 0.0f; },
        [r, horizontal](float v) {
          if (!r) return;
          engine::Vector2 p = r->anchoredPosition();
          p[horizontal ? 0 : 1] = v;
          r.Get()->SetAnchoredPosition(p);
        },
        0.0f, d);
    slide.SetTarget(r.Get());
    Ease(slide, true);
    sequence_.Insert(0, slide);
  }
  if (flipDirection != FlipDirection::None) JoinRotation({0, 0, 0}, d, true);
  if (useTransitionFade) JoinFade(1, d, true);
  // Nothing to move: the sequence still completes the show after the duration.
  if (sequence_.Duration() <= 0) sequence_.AppendInterval(d);
}

// A panel already hidden or on its way out ignores the request, and the callback passed with it is
// not run.
void FullscreenPanel::HideImpl(Callback onComplete, bool skipAnimation,
                               std::optional<float> duration) {
  if (State() == TransitionState::Hidden || State() == TransitionState::HideTransition) return;
  engine::ui::CanvasGroup* group = CanvasGroup();
  // Input is cut off at the start of the hide, so a panel that is sliding away cannot be clicked.
  group->interactable = false;
  group->blocksRaycasts = false;
  group->ignoreParentGroups = false;
  float d = duration.value_or(transitionDuration);
  if (State() == TransitionState::ShowTransition) {
    LogVerbose(InterruptLine(false));
    if (sequence_.IsActive()) {
      // Mirrors ShowImpl: a show cut short at 25% is undone in a quarter of the hide's duration.
      d *= sequence_.ElapsedPercentage();
      sequence_.Kill();
    }
    sequence_ = {};
  }
  UpdateTransitionState(TransitionState::HideTransition, skipAnimation);
  if (skipAnimation) {
    Events().OnHideStart().Invoke();
    InstantHide();
    OnHideComplete(onComplete, true);
    return;
  }
  // With a target side of its own, the hide starts from the on-screen position even if a show was
  // still sliding in. Without one, it turns back from wherever the panel is.
  if (offScreenTarget != OffscreenPosition::None) RectTransform().SetAnchoredPosition({0, 0});
  sequence_ = NewSequence(false, std::move(onComplete));
  // With origin Right and no target the panel leaves to the right again; with target Left it
  // crosses the screen.
  const OffscreenPosition side =
      offScreenTarget != OffscreenPosition::None ? offScreenTarget : offScreenOrigin;
  if (side != OffscreenPosition::None) sequence_.Insert(0, GetHideMoveTween(side, d));
  if (flipDirection != FlipDirection::None) JoinRotation(Folded(flipDirection), d, false);
  if (useTransitionFade) JoinFade(0, d, false);
  // With no slide, flip or fade the sequence would be empty, so a plain wait keeps the hide
  // lasting its full duration.
  if (sequence_.Duration() <= 0) sequence_.AppendInterval(d);
}

// The handle is dropped and the state set to Shown before the event, so a listener may hide the
// panel at once and start a new sequence. Listeners run before the caller's own callback.
void FullscreenPanel::OnShowComplete(const Callback& onComplete, bool wasInstant) {
  sequence_ = {};
  UpdateTransitionState(TransitionState::Shown, wasInstant);
  ResetCanvasGroup();
  Owner().SetActive(true);
  // Only a slide disturbs the rectangle, so only then are the anchors and offsets from
  // InitializeRectTransform put back.
  if (offScreenOrigin != OffscreenPosition::None) {
    engine::ui::RectTransform& rect = RectTransform();
    rect.SetAnchorMax(anchorMax_);
    rect.SetAnchorMin(anchorMin_);
    rect.SetOffsetMax(offsetMax_);
    rect.SetOffsetMin(offsetMin_);
  }
  Events().OnShowComplete().Invoke();
  if (onComplete) onComplete();
}

void FullscreenPanel::OnHideComplete(const Callback& onComplete, bool wasInstant) {
  sequence_ = {};
  UpdateTransitionState(TransitionState::Hidden, wasInstant);
  Events().OnHideComplete().Invoke();
  if (onComplete) onComplete();
  // After the listeners: one that shows the panel again from here sees it deactivated after.
  if (deactivateOnHide) Owner().SetActive(false);
}

// A panel halfway through hiding counts as not shown, so toggling turns it round. The typed empty
// optional selects the overload that takes a duration, not the one that takes a bool.
void FullscreenPanel::Toggle() {
  if (IsShownOrInShowTransision()) {
    Hide(nullptr, std::optional<float>());
  } else {
    Show(nullptr, std::optional<float>());
  }
}

}  // namespace Core::Gui::PanelSupervision
