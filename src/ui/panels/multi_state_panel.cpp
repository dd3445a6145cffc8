/*
 * Shows, hides and moves a UI panel between the entries of a position list, with or without
 * animation. The public request forms, delayed ones included, end in ShowImpl, HideImpl or
 * MoveImpl, which set the target index, raise the start events and then either apply the layout at
 * once or start tweens whose completion calls the matching On...Complete method. currentPosition_
 * is where the panel rests, movingToPosition_ where it is heading, and -1 in either stands for
 * hidden; hiddenFromIndex_ remembers where a later Show without an index goes. While the panel
 * rests, LateUpdate makes it follow a position target whose layout changes.
 */
#include "ui/panels/multi_state_panel.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "app/log.h"
#include "engine/core/input.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "foundation/argument_exception.h"
#include "foundation/rect_transform_extensions.h"
#include "ui/panels/animation_enum_converter.h"

namespace Core::Gui::PanelSupervision {

namespace {

using Core::Extension::Log;
using Core::Gui::Animation::AnimationEnumConverter;
// Gap between the panel and the screen edge when it is parked outside, in canvas units; it is
// multiplied by the canvas scale factor before use.
constexpr float kEdgePadding = 10;

engine::Color Rgb(int r, int g, int b) {
  return engine::Color(r / 255.0f, g / 255.0f, b / 255.0f, 1);
}

const bool kRegistered = [] {
  using P = MultiStatePanel;
  using J = nlohmann::json;
  auto builder = engine::TypeRegistry::Register<P>("Core.Gui.PanelSupervision.MultiStatePanel");
  SupervisedPanelBase::RegisterFields(builder);
  builder.Field("useMaterialEasing", &P::useMaterialEasing)
      .Field("disableMoveOnShowAndHide", &P::disableMoveOnShowAndHide)
      .Field("startShowIndex", &P::startShowIndex)
      .Field("arcingMoves", &P::arcingMoves)
      .Field("defualtShowEdge",
             [](P& p, const J& v) { p.defualtShowEdge = static_cast<ScreenEdge>(v.get<int>()); })
      .Field("defualtHideEdge",
             [](P& p, const J& v) { p.defualtHideEdge = static_cast<ScreenEdge>(v.get<int>()); })
      .Field("positions", [](P& p, const J& v) {
        // The list is emptied before the type test, so a value that is not an array leaves the
        // panel without positions.
        p.positions.clear();
        if (!v.is_array()) return;
        for (const J& entry : v) {
          // Only the layout is read from an entry; one without "positionData" is built from an
          // empty JSON object.
          p.positions.emplace_back(
              P::RectTransformData::FromJson(entry.value("positionData", J::object())));
        }
      });
  return true;
}();

}  // namespace

// SetRandomColor draws from this set until the colour differs from the present one, so the set
// must keep at least two distinct colours or that loop would not end.
const std::array<engine::Color, 9> PanelPosition::s_defaultColors = {
    Rgb(51, 34, 136),   Rgb(136, 204, 238), Rgb(68, 170, 153), Rgb(17, 119, 51), Rgb(153, 153, 51),
    Rgb(221, 204, 119), Rgb(204, 102, 119), Rgb(136, 34, 85),  Rgb(170, 68, 153)};

// Either keeps a reference to the rect, so later changes to it are picked up, or takes a snapshot
// of its layout now and forgets the rect.
PanelPosition::PanelPosition(engine::ui::RectTransform& rect, bool useAsTarget) {
  if (useAsTarget) {
    positionTarget = &rect;
    useSyncTarget = true;
  } else {
    positionData = RectTransformData::Create(rect);
  }
  handleColor = GetColorFromDefaultSet();
}

// A live target is read afresh on each call, while stored data is handed out as the shared object
// itself, so a change made through the result would change the position. A target that has been
// destroyed falls back to the stored data. The result can be null, and callers test for that.
std::shared_ptr<PanelPosition::RectTransformData> PanelPosition::GetRectData() const {
  if (useSyncTarget && positionTarget) return RectTransformData::Create(*positionTarget.Get());
  return positionData;
}

engine::Color PanelPosition::GetColorFromDefaultSet() {
  return s_defaultColors[engine::Random::Range(0, static_cast<int>(s_defaultColors.size()))];
}

void PanelPosition::SetRandomColor() {
  engine::Color next = GetColorFromDefaultSet();
  while (next == handleColor) next = GetColorFromDefaultSet();
  handleColor = next;
}

// Quadratic Bezier: the weights of start, control and end are (1-t)², 2t(1-t) and t², which add up
// to 1. At t = 0.5 they are 0.25, 0.5 and 0.25, so the path is pulled towards the control point
// without reaching it.
engine::Vector3 ArcedMovePlugin::GetPoint(const engine::Vector3& start,
                                          const engine::Vector3& control,
                                          const engine::Vector3& end, float t) {
  // An ease that overshoots can pass values outside 0 to 1; an input of 1.2 is held at 1, so the
  // panel stops at the end point instead of running past it.
  t = std::clamp(t, 0.0f, 1.0f);
  const float u = 1 - t;
  return u * u * start + 2 * t * u * control + t * t * end;
}

std::function<engine::Vector3(const engine::Vector3&, const engine::Vector3&, float)>
ArcedMovePlugin::Interpolator(const ArcOptions& options) const {
  // The control point is copied into the returned function, which therefore stays valid after the
  // options object is gone.
  const engine::Vector3 control = options.ControlPoint;
  return [control](const engine::Vector3& start, const engine::Vector3& end, float e) {
    return GetPoint(start, control, end, e);
  };
}

// One instance serves all panels, because what a move needs is captured in the function
// Interpolator returns.
ArcedMovePlugin MultiStatePanel::s_arcedMovePlugin;

// Copies the configuration only. Running tweens, the position indices, the cached canvas and the
// last seen target are left at their defaults, so a copy does not share a tween handle with the
// panel it came from.
MultiStatePanel::MultiStatePanel(const MultiStatePanel& other)
    : SupervisedPanelBase(other),
      useMaterialEasing(other.useMaterialEasing),
      showEasing(other.showEasing),
      hideEasing(other.hideEasing),
      moveEasing(other.moveEasing),
      showMaterialEasing(other.showMaterialEasing),
      hideMaterialEasing(other.hideMaterialEasing),
      moveMaterialEasing(other.moveMaterialEasing),
      positions(other.positions),
      defualtShowEdge(other.defualtShowEdge),
      defualtHideEdge(other.defualtHideEdge),
      disableMoveOnShowAndHide(other.disableMoveOnShowAndHide),
      startShowIndex(other.startShowIndex),
      arcingMoves(other.arcingMoves) {}

engine::ui::RectTransform* MultiStatePanel::ParentRectTransform() {
  return RectTransform().ParentRect();
}

// Accepts 0 to size - 1, so an empty list rejects any index. ShowImpl and MoveImpl call it before
// they change state, which leaves the panel as it was when this throws.
void MultiStatePanel::CheckIndex(int positionIndex) const {
  if (positionIndex < 0 || positionIndex >= static_cast<int>(positions.size())) {
    throw Core::ArgumentOutOfRangeException(
        "positionIndex",
        "Specified argument was out of the range of valid values. Actual value was " +
            std::to_string(positionIndex) + ".");
  }
}

// Puts the panel into its hidden resting state: inactive, or still active but parked beyond the
// default show edge. The canvas is looked up first because the parking position uses its scale
// factor.
void MultiStatePanel::Init() {
  LogVerbose(Log::Method(this, "Init"));
  canvas_ = engine::ui::Canvas::FindFor(Owner());
  if (deactivateOnHide) {
    Owner().SetActive(false);
  } else {
    RectTransform().GetTransform().SetPosition(
        GetWorldPositionBeyondScreenEdge(defualtShowEdge, kEdgePadding));
  }
  if (tweenFadeSettings.useTransitionFade) CanvasGroup()->alpha = 0;
  if (showOnStart && !positions.empty()) {
    // Makes the first Show without an index go to the configured start position. With three
    // positions a startShowIndex of 7 becomes 2; the test for an empty list keeps the upper clamp
    // bound from being -1.
    hiddenFromIndex_ = std::clamp(startShowIndex, 0, static_cast<int>(positions.size()) - 1);
  }
  UpdateTransitionState(TransitionState::Hidden, true);
}

// --- the request forms

void MultiStatePanel::Show(int positionIndex) {
  ShowImpl(positionIndex, defualtShowEdge, nullptr, false, std::nullopt);
}
void MultiStatePanel::Show(Callback onComplete, std::optional<float> duration) {
  // Without an index the panel returns to the position it held or was heading for when it was last
  // hidden.
  ShowImpl(hiddenFromIndex_, defualtShowEdge, std::move(onComplete), false, duration);
}
void MultiStatePanel::Show(Callback onComplete, bool skipAnimation) {
  ShowImpl(hiddenFromIndex_, defualtShowEdge, std::move(onComplete), skipAnimation, std::nullopt);
}
void MultiStatePanel::Show(int positionIndex, ScreenEdge fromEdge, Callback onComplete,
                           std::optional<float> duration) {
  ShowImpl(positionIndex, fromEdge, std::move(onComplete), false, duration);
}
void MultiStatePanel::Show(int positionIndex, ScreenEdge fromEdge, Callback onComplete,
                           bool skipAnimation) {
  ShowImpl(positionIndex, fromEdge, std::move(onComplete), skipAnimation, std::nullopt);
}
void MultiStatePanel::ShowDelayed(float delaySeconds, int positionIndex, ScreenEdge fromEdge,
                                  Callback onComplete, std::optional<float> duration) {
  // The arguments are stored and go through the ordinary Show when the delay is over, so the index
  // check and the test of the panel's state apply to that later moment, not to the time of this
  // call.
  Schedule("ShowDelayed", delaySeconds, [this, positionIndex, fromEdge, onComplete, duration] {
    Show(positionIndex, fromEdge, onComplete, duration);
  });
}
void MultiStatePanel::ShowDelayed(float delaySeconds, int positionIndex, ScreenEdge fromEdge,
                                  Callback onComplete, bool skipAnimation) {
  Schedule("ShowDelayed", delaySeconds, [this, positionIndex, fromEdge, onComplete, skipAnimation] {
    Show(positionIndex, fromEdge, onComplete, skipAnimation);
  });
}
void MultiStatePanel::Hide(Callback onComplete, std::optional<float> duration) {
  HideImpl(defualtHideEdge, std::move(onComplete), false, duration);
}
void MultiStatePanel::Hide(Callback onComplete, bool skipAnimation) {
  HideImpl(defualtHideEdge, std::move(onComplete), skipAnimation, std::nullopt);
}
void MultiStatePanel::Hide(ScreenEdge beyondEdge, Callback onComplete,
                           std::optional<float> duration) {
  HideImpl(beyondEdge, std::move(onComplete), false, duration);
}
void MultiStatePanel::Hide(ScreenEdge beyondEdge, Callback onComplete, bool skipAnimation) {
  HideImpl(beyondEdge, std::move(onComplete), skipAnimation, std::nullopt);
}
void MultiStatePanel::HideDelayed(float delaySeconds, ScreenEdge beyondEdge, Callback onComplete,
                                  std::optional<float> duration) {
  Schedule("HideDelayed", delaySeconds,
           [this, beyondEdge, onComplete, duration] { Hide(beyondEdge, onComplete, duration); });
}
void MultiStatePanel::HideDelayed(float delaySeconds, ScreenEdge beyondEdge, Callback onComplete,
                                  bool skipAnimation) {
  Schedule("HideDelayed", delaySeconds, [this, beyondEdge, onComplete, skipAnimation] {
    Hide(beyondEdge, onComplete, skipAnimation);
  });
}
void MultiStatePanel::Move(int positionIndex, Callback onComplete, std::optional<float> duration) {
  MoveImpl(positionIndex, std::move(onComplete), false, duration);
}
void MultiStatePanel::Move(int positionIndex, Callback onComplete, bool skipAnimation) {
  MoveImpl(positionIndex, std::move(onComplete), skipAnimation, std::nullopt);
}
void MultiStatePanel::MoveDelayed(float delaySeconds, int positionIndex, Callback onComplete,
                                  std::optional<float> duration) {
  Schedule("MoveDelayed", delaySeconds, [this, positionIndex, onComplete, duration] {
    Move(positionIndex, onComplete, duration);
  });
}
void MultiStatePanel::MoveDelayed(float delaySeconds, int positionIndex, Callback onComplete,
                                  bool skipAnimation) {
  Schedule("MoveDelayed", delaySeconds, [this, positionIndex, onComplete, skipAnimation] {
    Move(positionIndex, onComplete, skipAnimation);
  });
}

// --- geometry

engine::ui::RectTransform* MultiStatePanel::GetPositionParent(int positionIndex) {
  CheckIndex(positionIndex);
  const PanelPosition& position = positions[positionIndex];
  if (position.positionTarget) {
    // A position's layout is relative to its own target's parent. A position without a target, or
    // whose target has no parent, is taken as relative to the panel's parent, and that may be null
    // too.
    if (engine::ui::RectTransform* parent = position.positionTarget->ParentRect()) return parent;
  }
  return ParentRectTransform();
}

// Converts the anchors from the position's parent to the panel's parent, since the two may differ,
// and sets them while the panel stays where it is on screen. It has to run before an anchored
// position is applied or tweened, because that value is measured from the anchors. If either
// parent is missing the anchors stay unchanged.
void MultiStatePanel::ApplyAnchors(int positionIndex, const RectTransformData& data) {
  engine::ui::RectTransform* parent = ParentRectTransform();
  engine::ui::RectTransform* from = GetPositionParent(positionIndex);
  if (!parent || !from) return;
  engine::Vector2 min, max;
  data.TransformAnchors(*from, *parent, min, max);
  Core::Extension::RectTransformExtensions::SetAnchorsWithoutMoving(RectTransform(), min, max,
                                                                    true);
}

// Applies the position's layout at once, without events, tweens or a change of state; LateUpdate
// uses it to follow a moving target.
void MultiStatePanel::SyncToPosition(int positionIndex) {
  CheckIndex(positionIndex);
  std::shared_ptr<RectTransformData> data = positions[positionIndex].GetRectData();
  if (!data) return;
  ApplyAnchors(positionIndex, *data);
  RectTransformData::Apply(*data, RectTransform(), false);
}

// Axis-aligned box around the four world corners, so a rotated panel is covered too. It starts
// from the first corner rather than from zero, which would wrongly stretch the box to the origin
// for a panel lying away from it.
engine::Rect MultiStatePanel::GetBounds() {
  const std::array<engine::Vector3, 4> corners = RectTransform().GetWorldCorners();
  float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  for (const engine::Vector3& c : corners) {
    minX = std::min(minX, c.x);
    maxX = std::max(maxX, c.x);
    minY = std::min(minY, c.y);
    maxY = std::max(maxY, c.y);
  }
  return engine::Rect::MinMax(minX, minY, maxX, maxY);
}

// Turns Closest into a concrete edge by comparing distances to the middle of each screen edge, not
// to the edge lines. On a 1920 x 1080 screen a panel at (1600, 1000) is about 560 from the right
// middle and 645 from the top middle, so Right is chosen although the top line is nearer.
ScreenEdge MultiStatePanel::ResolveEdge(ScreenEdge edge) {
  if (edge != ScreenEdge::Closest) return edge;
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  const engine::Vector3 p = RectTransform().GetTransform().position();
  const engine::Vector2 q(p.x, h - p.y);  // y measured from the top
  const float dL = glm::distance(q, engine::Vector2(0, h / 2));
  const float dT = glm::distance(q, engine::Vector2(w / 2, 0));
  const float dR = glm::distance(q, engine::Vector2(w, h / 2));
  const float dB = glm::distance(q, engine::Vector2(w / 2, h));
  // The comparisons are strict, so ties fall through to a later test. At the exact centre of a
  // 1920 x 1080 screen top and bottom tie at 540 and the result is Top.
  if (dL < dT && dL < dR && dL < dB) return ScreenEdge::Left;
  if (dR < dT && dR < dB) return ScreenEdge::Right;
  if (dB < dT) return ScreenEdge::Bottom;
  return ScreenEdge::Top;
}

// Returns the pivot position that puts the whole panel outside the screen, changing one axis and
// keeping the other. World coordinates are compared directly with the screen size in pixels.
engine::Vector3 MultiStatePanel::GetWorldPositionBeyondScreenEdge(ScreenEdge edge, float padding) {
  if (static_cast<int>(edge) < 0 || static_cast<int>(edge) > 4) {
    throw Core::ArgumentOutOfRangeException(
        "edge", "Specified argument was out of the range of valid values. Actual value was " +
                    std::to_string(static_cast<int>(edge)) + ".");
  }
  edge = ResolveEdge(edge);
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  engine::Vector3 p = RectTransform().GetTransform().position();
  const engine::Rect bounds = GetBounds();
  const engine::ui::Canvas* canvas = canvas_ ? canvas_.Get() : engine::ui::Canvas::FindFor(Owner());
  // With a scale factor of 2 a padding of 10 becomes 20; without a canvas the padding is used as
  // it is.
  const float pad = padding * (canvas ? canvas->scaleFactor : 1.0f);
  switch (edge) {
    case ScreenEdge::Left:
      // Shifts the pivot by the distance that brings the panel's right side to -pad. With the
      // pivot at 960, xMax at 1160 and a pad of 10 the result is -210, and the right side lands at
      // -10. The other edges work the same way with the opposite side of the box.
      p.x = p.x - bounds.xMax() - pad;
      break;
    case ScreenEdge::Right:
      p.x = p.x + (w - bounds.xMin()) + pad;
      break;
    case ScreenEdge::Top:
      p.y = p.y + (h - bounds.yMin()) + pad;
      break;
    case ScreenEdge::Bottom:
      p.y = p.y - bounds.yMax() - pad;
      break;
    // ResolveEdge has already replaced this value, so the case only completes the switch.
    case ScreenEdge::Closest:
      break;
  }
  return p;
}

// Picks a corner of the rectangle spanned by start and end, which makes upward moves leave
// sideways and downward moves leave vertically. From (0, 0) to (100, 50) the control is (100, 0)
// and the halfway point (75, 12.5). At equal heights the control falls on the start in x and y, so
// the path is straight there.
engine::Vector3 MultiStatePanel::GetBezierControlPoint(const engine::Vector3& endPoint) {
  const engine::Vector3 s = RectTransform().GetTransform().position();
  const float z = (s.z + endPoint.z) / 2;
  if (endPoint.y > s.y) return {endPoint.x, s.y, z};
  return {s.x, endPoint.y, z};
}

// --- tweens

template <class Handle>
void MultiStatePanel::Ease(Handle& tween, Easing easing, MaterialEasing material) const {
  // The two easing settings exist side by side, and this flag decides which one counts for show,
  // hide and move alike.
  if (useMaterialEasing) {
    tween.SetEase(AnimationEnumConverter::AsEaseFunction(material));
  } else {
    tween.SetEase(AnimationEnumConverter::AsTweenEase(easing));
  }
  tween.SetUpdate(ignoreTimeScale);
}

// Adds size, rotation, pivot and scale to a sequence that already carries the position tween.
// Inserting them at time 0 with the same duration and ease keeps the whole layout change in step.
void MultiStatePanel::JoinShapeTweens(engine::SequenceHandle& sequence,
                                      const RectTransformData& data, float duration, Easing easing,
                                      MaterialEasing material) {
  engine::ui::RectTransform* rect = &RectTransform();
  // The getters and setters test this reference on each call, because the rect may be destroyed
  // while the tween still runs.
  engine::Ref<engine::ui::RectTransform> r(rect);
  auto join = [&](auto tween) {
    tween.SetTarget(rect);
    Ease(tween, easing, material);
    sequence.Insert(0, tween);
  };
  join(engine::Tweens::To<engine::Vector2>([r] { return r ? r->sizeDelta() : engine::Vector2(); },
                                           [r](engine::Vector2 v) {
                                             if (r) r.Get()->SetSizeDelta(v);
                                           },
                                           data.sizeDelta, duration));
  // Euler angles wrap at 360, so the target is worked out relative to the present angles; plain
  // interpolation from 350 to 10 would turn back through 340 degrees.
  const engine::Vector3 from = rect->GetTransform().localEulerAngles();
  join(engine::Tweens::To<engine::Vector3>(
      [r] { return r ? r->GetTransform().localEulerAngles() : engine::Vector3(); },
      [r](engine::Vector3 v) {
        if (r) r.Get()->GetTransform().SetLocalEulerAngles(v);
      },
      engine::Tweens::ShortestEulerTarget(from, engine::EulerFromQuaternion(data.localRotation)),
      duration));
  join(engine::Tweens::To<engine::Vector2>([r] { return r ? r->pivot() : engine::Vector2(); },
                                           [r](engine::Vector2 v) {
                                             if (r) r.Get()->SetPivot(v);
                                           },
                                           data.pivot, duration));
  join(engine::Tweens::To<engine::Vector3>(
      [r] { return r ? r->GetTransform().localScale() : engine::Vector3(1, 1, 1); },
      [r](engine::Vector3 v) {
        if (r) r.Get()->GetTransform().SetLocalScale(v);
      },
      data.scale2, duration));
}

// Fades from whatever alpha the group has when the tween reads it, so a fade that replaces another
// continues without a jump. onDone may be empty; it is filled when the fade, not a movement, has
// to finish the transition.
void MultiStatePanel::StartFade(float to, float duration, float delay, Easing easing,
                                MaterialEasing material, Callback onDone) {
  // Two fades at once would both write the same alpha.
  fadeTween_.Kill();
  engine::Ref<engine::ui::CanvasGroup> group(CanvasGroup());
  engine::Ref<MultiStatePanel> self(this);
  auto tween = engine::Tweens::To<float>([group] { return group ? group->alpha : 0.0f; },
                                         [group](float a) {
                                           if (group) group.Get()->alpha = a;
                                         },
                                         to, duration);
  tween.SetTarget(group.Get()).SetDelay(delay);
  Ease(tween, easing, material);
  tween.OnComplete([self, onDone = std::move(onDone)] {
    if (!self) return;
    // Cleared before onDone runs: the callback may start a new fade, and clearing afterwards would
    // drop the handle of that new one.
    self.Get()->fadeTween_ = {};
    if (onDone) onDone();
  });
  fadeTween_ = tween;
}

void MultiStatePanel::KillSequence() {
  sequence_.Kill();
  sequence_ = {};
}

// Show and hide call this before they animate, and their completion methods call ResetCanvasGroup
// afterwards. A move does not call it.
void MultiStatePanel::MakeNonInteractable() { CanvasGroup()->interactable = false; }

// --- show, hide, move

void MultiStatePanel::ShowImpl(int positionIndex, ScreenEdge fromEdge, Callback onComplete,
                               bool skipAnimation, std::optional<float> duration) {
  LogVerbose(Log::Method(this, "Show"));
  CheckIndex(positionIndex);
  // A panel that is visible or on its way in keeps its position whatever index was asked for;
  // going to another position is the job of Move. The callback still runs, so callers waiting for
  // it are not left hanging.
  if (IsShownOrInShowTransision()) {
    if (onComplete) onComplete();
    return;
  }
  float d = duration.value_or(transitionDuration);
  // Has to be read before the state changes below, as it later decides where the animation starts
  // and whether the shape is tweened too.
  const bool wasHiding = State() == TransitionState::HideTransition;
  if (wasHiding) {
    LogVerbose(InterruptLine(true));
    // With a duration of 0.5 and a hide that has run for 0.2, the show gets 0.3; a hide that ran
    // longer than that duration gives 0. The elapsed time must be read before the sequence is
    // killed.
    if (sequence_.IsActive()) {
      // The show takes what is left once the time the hide has run is taken off.
      d = std::max(0.0f, d - sequence_.Elapsed());
      KillSequence();
    }
  }
  movingToPosition_ = positionIndex;
  UpdateTransitionState(TransitionState::ShowTransition, skipAnimation);
  moveStart_.Invoke(-1, positionIndex);
  Events().OnShowStart().Invoke();
  // Undoes the deactivation that Init and OnHideComplete perform under deactivateOnHide.
  Owner().SetActive(true);
  std::shared_ptr<RectTransformData> data = positions[positionIndex].GetRectData();
  // A position without data falls back to the panel's present layout, which makes it appear where
  // it is, and then to default data, so the code below can rely on a non-null pointer.
  if (!data) data = RectTransformData::Create(RectTransform());
  if (!data) data = std::make_shared<RectTransformData>();
  ApplyAnchors(positionIndex, *data);
  if (skipAnimation) {
    RectTransformData::Apply(*data, RectTransform(), false);
    if (tweenFadeSettings.useTransitionFade) CanvasGroup()->alpha = 1;
    OnShowComplete(onComplete, true);
    return;
  }
  isAnimating_ = true;
  MakeNonInteractable();
  // A fresh show takes on the final size, rotation, pivot and scale at once and then jumps beyond
  // the edge, leaving only the position to animate. An interrupted hide skips this and continues
  // from where the panel is now, which avoids a visible jump.
  if (!wasHiding) {
    RectTransformData::Apply(*data, RectTransform(), false);
    if (!disableMoveOnShowAndHide) {
      RectTransform().GetTransform().SetPosition(
          GetWorldPositionBeyondScreenEdge(fromEdge, kEdgePadding));
    }
  }
  engine::Ref<MultiStatePanel> self(this);
  auto complete = [self, onComplete] {
    if (self) self.Get()->OnShowComplete(onComplete, false);
  };
  const TweenFadeSettings& f = tweenFadeSettings;
  if (f.useTransitionFade) {
    // Duration and delay are fractions of the show's duration: 0.5 with factors 0.5 and 0.2 gives
    // a fade of 0.25 that starts after 0.1. The fade completes the show only when there is no
    // movement; otherwise the sequence does, so completion runs once.
    StartFade(1, d * f.fadeDurationScaleFactorIn, d * f.fadeDelayFactorIn, showEasing,
              showMaterialEasing, disableMoveOnShowAndHide ? Callback(complete) : Callback());
  }
  if (disableMoveOnShowAndHide) {
    // With neither a movement nor a fade there is no tween to wait for, so the show completes
    // within this call.
    if (!f.useTransitionFade) OnShowComplete(onComplete, false);
    return;
  }
  sequence_ = engine::Tweens::Sequence();
  sequence_.SetTarget(&RectTransform()).SetUpdate(ignoreTimeScale);
  sequence_.OnComplete(complete);
  engine::Ref<engine::ui::RectTransform> r(&RectTransform());
  // Tweens the anchored position because the target data is given in that form and ApplyAnchors
  // has already set the matching anchors.
  auto position = engine::Tweens::To<engine::Vector3>(
      [r] { return r ? r->anchoredPosition3D() : engine::Vector3(); },
      [r](engine::Vector3 v) {
        if (r) r.Get()->SetAnchoredPosition3D(v);
      },
      data->anchoredPosition3D, d);
  position.SetTarget(r.Get());
  Ease(position, showEasing, showMaterialEasing);
  sequence_.Insert(0, position);
  // Only an interrupted hide needs these, since a fresh show has applied the full layout above.
  if (wasHiding) JoinShapeTweens(sequence_, *data, d, showEasing, showMaterialEasing);
}

void MultiStatePanel::OnShowComplete(const Callback& onComplete, bool skippedAnimation) {
  LogVerbose(Log::Method(this, "OnShowComplete"));
  // Handle, flag, index and state are settled before the events and the callback run, so a
  // listener that starts another transition finds a finished show and its new sequence is not
  // wiped here.
  sequence_ = {};
  isAnimating_ = false;
  ResetCanvasGroup();
  currentPosition_ = movingToPosition_;
  UpdateTransitionState(TransitionState::Shown, skippedAnimation);
  moveComplete_.Invoke(-1, movingToPosition_);
  Events().OnShowComplete().Invoke();
  if (onComplete) onComplete();
}

void MultiStatePanel::HideImpl(ScreenEdge beyondEdge, Callback onComplete, bool skipAnimation,
                               std::optional<float> duration) {
  LogVerbose(Log::Method(this, "Hide"));
  if (State() == TransitionState::Hidden || State() == TransitionState::HideTransition) {
    if (onComplete) onComplete();
    return;
  }
  // Takes the destination rather than the resting place: hiding during a move from 0 to 2 makes
  // the next plain Show go to 2. It must be read before the line below resets it, and the lower
  // bound of 0 keeps a -1 out of the remembered index.
  hiddenFromIndex_ = std::max(movingToPosition_, 0);
  movingToPosition_ = -1;
  UpdateTransitionState(TransitionState::HideTransition, skipAnimation);
  moveStart_.Invoke(currentPosition_, -1);
  Events().OnHideStart().Invoke();
  // A show or move still running would go on writing the position against the hide.
  if (!disableMoveOnShowAndHide) KillSequence();
  if (skipAnimation) {
    if (!disableMoveOnShowAndHide) {
      RectTransform().GetTransform().SetPosition(
          GetWorldPositionBeyondScreenEdge(beyondEdge, kEdgePadding));
    }
    if (tweenFadeSettings.useTransitionFade) CanvasGroup()->alpha = 0;
    OnHideComplete(onComplete, true);
    return;
  }
  isAnimating_ = true;
  MakeNonInteractable();
  const float d = duration.value_or(transitionDuration);
  // Computed from the panel's present place and bounds, so a hide that interrupts another movement
  // leaves from wherever the panel is.
  const engine::Vector3 target = GetWorldPositionBeyondScreenEdge(beyondEdge, kEdgePadding);
  engine::Ref<MultiStatePanel> self(this);
  auto complete = [self, onComplete] {
    if (self) self.Get()->OnHideComplete(onComplete, false);
  };
  const TweenFadeSettings& f = tweenFadeSettings;
  if (f.useTransitionFade) {
    // Without separate factors the hide reuses both the duration and the delay factor of the show.
    const bool out = f.separateDelayFactors;
    StartFade(0, d * (out ? f.fadeDurationScaleFactorOut : f.fadeDurationScaleFactorIn),
              d * (out ? f.fadeDelayFactorOut : f.fadeDelayFactorIn), hideEasing,
              hideMaterialEasing, disableMoveOnShowAndHide ? Callback(complete) : Callback());
  }
  if (disableMoveOnShowAndHide) {
    if (!f.useTransitionFade) OnHideComplete(onComplete, false);
    return;
  }
  engine::Ref<engine::ui::RectTransform> r(&RectTransform());
  // Works on the world position, unlike the show, because the target beyond the screen edge is a
  // world position and no anchors are changed.
  auto move = engine::Tweens::To<engine::Vector3>(
      [r] { return r ? r->GetTransform().position() : engine::Vector3(); },
      [r](engine::Vector3 v) {
        if (r) r.Get()->GetTransform().SetPosition(v);
      },
      target, d);
  move.SetTarget(r.Get());
  Ease(move, hideEasing, hideMaterialEasing);
  sequence_ = engine::Tweens::Sequence();
  sequence_.SetTarget(r.Get()).SetUpdate(ignoreTimeScale);
  sequence_.OnComplete(complete);
  sequence_.Insert(0, move);
}

void MultiStatePanel::OnHideComplete(const Callback& onComplete, bool skippedAnimation) {
  LogVerbose(Log::Method(this, "OnHideComplete"));
  // Saved because currentPosition_ is reset below, while the completion event has to report the
  // position that was left.
  const int left = currentPosition_;
  sequence_ = {};
  isAnimating_ = false;
  currentPosition_ = -1;
  ResetCanvasGroup();
  if (deactivateOnHide) Owner().SetActive(false);
  UpdateTransitionState(TransitionState::Hidden, skippedAnimation);
  moveComplete_.Invoke(left, -1);
  Events().OnHideComplete().Invoke();
  if (onComplete) onComplete();
}

void MultiStatePanel::MoveImpl(int positionIndex, Callback onComplete, bool skipAnimation,
                               std::optional<float> duration) {
  LogVerbose(Log::Method(this, "Move"));
  CheckIndex(positionIndex);
  // A hidden or leaving panel has no place to move from, so the request becomes a show from the
  // default edge, with the show's events.
  if (State() == TransitionState::Hidden || State() == TransitionState::HideTransition) {
    ShowImpl(positionIndex, defualtShowEdge, std::move(onComplete), skipAnimation, std::nullopt);
    return;
  }
  if (positionIndex == currentPosition_) {
    LogInfo("Ignoring move, panel is already at position " + std::to_string(positionIndex) + ".");
    if (onComplete) onComplete();
    return;
  }
  // The old sequence would otherwise write the same rect as the new one.
  KillSequence();
  movingToPosition_ = positionIndex;
  moveStart_.Invoke(currentPosition_, positionIndex);
  std::shared_ptr<RectTransformData> data = positions[positionIndex].GetRectData();
  if (!data) data = RectTransformData::Create(RectTransform());
  if (!data) data = std::make_shared<RectTransformData>();
  // Changing the anchors while the panel stays in place lets the tweens below start from what the
  // user sees.
  ApplyAnchors(positionIndex, *data);
  if (skipAnimation) {
    RectTransformData::Apply(*data, RectTransform(), false);
    OnMoveComplete(onComplete, true);
    return;
  }
  isAnimating_ = true;
  const float d = duration.value_or(transitionDuration);
  engine::Ref<MultiStatePanel> self(this);
  sequence_ = engine::Tweens::Sequence();
  sequence_.SetTarget(&RectTransform()).SetUpdate(ignoreTimeScale);
  sequence_.OnComplete([self, onComplete] {
    if (self) self.Get()->OnMoveComplete(onComplete, false);
  });
  engine::Ref<engine::ui::RectTransform> r(&RectTransform());
  if (arcingMoves) {
    // The end point is needed in world space, because the control point is built from world
    // positions; the data is converted through the parent it is relative to. Without a parent the
    // panel's present position serves as the end.
    engine::ui::RectTransform* parent = GetPositionParent(positionIndex);
    const engine::Vector3 end =
        parent ? data->GetWorldPosition(*parent) : RectTransform().GetTransform().position();
    ArcOptions options;
    options.ControlPoint = GetBezierControlPoint(end);
    auto arc = engine::Tweens::To<engine::Vector3>(
        [r] { return r ? r->GetTransform().position() : engine::Vector3(); },
        [r](engine::Vector3 v) {
          if (r) r.Get()->GetTransform().SetPosition(v);
        },
        end, d);
    // Replaces the straight line between start and end with the curve; the ease still decides how
    // fast it is travelled.
    arc.SetInterpolator(s_arcedMovePlugin.Interpolator(options));
    arc.SetTarget(r.Get());
    Ease(arc, moveEasing, moveMaterialEasing);
    sequence_.Insert(0, arc);
  } else {
    auto position = engine::Tweens::To<engine::Vector3>(
        [r] { return r ? r->anchoredPosition3D() : engine::Vector3(); },
        [r](engine::Vector3 v) {
          if (r) r.Get()->SetAnchoredPosition3D(v);
        },
        data->anchoredPosition3D, d);
    position.SetTarget(r.Get());
    Ease(position, moveEasing, moveMaterialEasing);
    sequence_.Insert(0, position);
  }
  // Both paths animate only the position, so the rest of the layout joins here.
  JoinShapeTweens(sequence_, *data, d, moveEasing, moveMaterialEasing);
}

void MultiStatePanel::OnMoveComplete(const Callback& onComplete, bool skippedAnimation) {
  LogVerbose(Log::Method(this, "OnMoveComplete"));
  // Kept for the event below, since currentPosition_ is overwritten with the destination first.
  const int from = currentPosition_;
  sequence_ = {};
  isAnimating_ = false;
  currentPosition_ = movingToPosition_;
  ResetCanvasGroup();
  UpdateTransitionState(TransitionState::Shown, skippedAnimation);
  moveComplete_.Invoke(from, movingToPosition_);
  if (onComplete) onComplete();
}

void MultiStatePanel::NextPosition(Callback onComplete, bool hideAfterLastPosition,
                                   bool skipAnimation) {
  LogVerbose(Log::Method(this, "NextPosition"));
  // During an animation stepping counts from the destination: a second call while moving from 0 to
  // 1 goes to 2 instead of asking for 1 again. During a hide the destination is -1 and is not
  // taken over.
  if (isAnimating_ && movingToPosition_ != -1) currentPosition_ = movingToPosition_;
  int next = currentPosition_ + 1;
  const int count = static_cast<int>(positions.size());
  if (next >= count && hideAfterLastPosition) {
    Hide(defualtHideEdge, std::move(onComplete), skipAnimation);
    return;
  }
  // Wraps around: with three positions, 2 is followed by 0. A hidden panel has -1 and so starts at
  // 0. With an empty list, Move rejects the index by throwing.
  if (next >= count) next = 0;
  Move(next, std::move(onComplete), skipAnimation);
}

void MultiStatePanel::PreviousPosition(Callback onComplete, bool hideAfterFirstPosition,
                                       bool skipAnimation) {
  LogVerbose(Log::Method(this, "PreviousPosition"));
  if (isAnimating_ && movingToPosition_ != -1) currentPosition_ = movingToPosition_;
  int previous = currentPosition_ - 1;
  if (previous < 0 && hideAfterFirstPosition) {
    Hide(defualtHideEdge, std::move(onComplete), skipAnimation);
    return;
  }
  // Wraps to the last entry, also from the hidden value -1, where previous is -2. An empty list
  // gives -1, which Move rejects.
  if (previous < 0) previous = static_cast<int>(positions.size()) - 1;
  Move(previous, std::move(onComplete), skipAnimation);
}

void MultiStatePanel::LateUpdate() {
  // The list can shrink while the panel rests on a late entry; the index is pulled back to the
  // last one, or to -1 for an empty list, before it is used below.
  currentPosition_ = std::min(currentPosition_, static_cast<int>(positions.size()) - 1);
  // A hidden panel has nothing to follow, and during an animation the tweens own the layout.
  if (currentPosition_ == -1 || isAnimating_) return;
  const PanelPosition& position = positions[currentPosition_];
  if (!position.positionTarget) return;
  // The toolkit keeps no change marks: a target counts as changed when its layout differs
  // from the one seen last.
  std::shared_ptr<RectTransformData> now =
      RectTransformData::Create(*position.positionTarget.Get());
  if (!now) return;
  // The first sight of a target counts as a change, so the panel is aligned with it once. The
  // comparison has to come before the new layout is stored.
  const bool changed = !lastTargetSeen_ || !now->SameLayout(*lastTargetSeen_);
  lastTargetSeen_ = std::move(now);
  if (changed) SyncToPosition(currentPosition_);
}

// Stops both tweens, so none of them goes on after the panel is gone.
void MultiStatePanel::OnOnDestroy() {
  sequence_.Kill();
  fadeTween_.Kill();
}

}  // namespace Core::Gui::PanelSupervision
