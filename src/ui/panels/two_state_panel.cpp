/*
 * Moves a panel between its hidden and its shown layout, either at once or as a tween sequence. A
 * show or hide cuts off an opposite transition, sets the new state, converts the layout's anchors
 * into the panel's parent and starts tweens that all sit in sequence_. The sequence's end, or the
 * instant path, leads to OnShowComplete or OnHideComplete, which empty the handle, set the resting
 * state, raise the event and run the caller's callback. While the panel rests, LateUpdate follows
 * a reference rectangle that moves, using the same layout getters as the transitions.
 */
#include "ui/panels/two_state_panel.h"

#include <utility>

#include "app/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "foundation/rect_transform_extensions.h"
#include "ui/panels/animation_enum_converter.h"

namespace Core::Gui::PanelSupervision {

namespace {

using Core::Gui::Animation::AnimationEnumConverter;

const bool kRegistered = [] {
  auto builder =
      engine::TypeRegistry::Register<TwoStatePanel>("Core.Gui.PanelSupervision.TwoStatePanel");
  SupervisedPanelBase::RegisterFields(builder);
  using J = nlohmann::json;
  using Data = Core::Gui::Animation::RectTransformData;
  builder
      .Field("easeType",
             [](TwoStatePanel& p, const J& v) {
               p.easeType = static_cast<Animation::Easing>(v.get<int>());
             })
      .Field("useMaterialEasing", &TwoStatePanel::useMaterialEasing)
      .Field("showMaterialEase",
             [](TwoStatePanel& p, const J& v) {
               p.showMaterialEase = static_cast<Animation::MaterialEasing>(v.get<int>());
             })
      .Field("hideMaterialEase",
             [](TwoStatePanel& p, const J& v) {
               p.hideMaterialEase = static_cast<Animation::MaterialEasing>(v.get<int>());
             })
      .Field("useSyncStart", &TwoStatePanel::useSyncStart)
      .Field("useSyncEnd", &TwoStatePanel::useSyncEnd)
      .Field("startRectData",
             [](TwoStatePanel& p, const J& v) { p.startRectData = Data::FromJson(v); })
      .Field("endRectData",
             [](TwoStatePanel& p, const J& v) { p.endRectData = Data::FromJson(v); });
  return true;
}();

}  // namespace

// A copy takes the settings but not sequence_ or the last seen snapshots, so it holds no handle to
// the original's transition and its first look at a reference counts as a change. The stored
// layouts are shared pointers, so both panels point at the same layout objects until one is given
// another.
TwoStatePanel::TwoStatePanel(const TwoStatePanel& other)
    : SupervisedPanelBase(other),
      easeType(other.easeType),
      useMaterialEasing(other.useMaterialEasing),
      showMaterialEase(other.showMaterialEase),
      hideMaterialEase(other.hideMaterialEase),
      useSyncStart(other.useSyncStart),
      startRectData(other.startRectData),
      useSyncEnd(other.useSyncEnd),
      endRectData(other.endRectData),
      startRectTransformReference(other.startRectTransformReference),
      endRectTransformReference(other.endRectTransformReference) {}

std::shared_ptr<TwoStatePanel::RectTransformData> TwoStatePanel::StartRectData() const {
  if (useSyncStart && startRectTransformReference) {
    return RectTransformData::Create(*startRectTransformReference.Get());
  }
  // This can be null when no layout was ever stored, so callers test the result.
  return startRectData;
}

std::shared_ptr<TwoStatePanel::RectTransformData> TwoStatePanel::EndRectData() const {
  if (useSyncEnd && endRectTransformReference) {
    return RectTransformData::Create(*endRectTransformReference.Get());
  }
  return endRectData;
}

engine::ui::RectTransform* TwoStatePanel::ParentRectTransform() {
  return RectTransform().ParentRect();
}

void TwoStatePanel::Init() {
  LogVerbose(Core::Extension::Log::Method(this, "Init"));
  // A missing reference is only logged, since the getters then fall back to the stored layout.
  // With both missing, just the start one is reported.
  if (useSyncStart && !startRectTransformReference) {
    LogError("Start Rect reference is null!");
  } else if (useSyncEnd && !endRectTransformReference) {
    LogError("End Rect reference is null!");
  }
  InstantHide();
  UpdateTransitionState(TransitionState::Hidden, true);
}

// Picks the rectangle that a layout's anchors are fractions of: the reference's parent for a
// synced layout, otherwise the panel's own parent. A reference whose parent is no UI rectangle
// falls back the same way.
engine::ui::RectTransform* TwoStatePanel::GetTargetParent(bool isShowTween) {
  const bool sync = isShowTween ? useSyncEnd : useSyncStart;
  engine::ui::RectTransform* reference =
      isShowTween ? endRectTransformReference.Get() : startRectTransformReference.Get();
  if (sync && reference) {
    if (engine::ui::RectTransform* parent = reference->ParentRect()) return parent;
  }
  return ParentRectTransform();
}

void TwoStatePanel::ReAnchor(const RectTransformData& data, bool isShowTween) {
  engine::ui::RectTransform* parent = ParentRectTransform();
  engine::ui::RectTransform* targetParent = GetTargetParent(isShowTween);
  if (!parent || !targetParent) return;
  engine::Vector2 min, max;
  data.TransformAnchors(*targetParent, *parent, min, max);
  Core::Extension::RectTransformExtensions::SetAnchorsWithoutMoving(RectTransform(), min, max,
                                                                    true);
}

void TwoStatePanel::InstantHide() {
  if (std::shared_ptr<RectTransformData> data = StartRectData()) {
    RectTransformData::Apply(*data, RectTransform(), true);
  }
  if (tweenFadeSettings.useTransitionFade) CanvasGroup()->alpha = 0;
  if (deactivateOnHide) Owner().SetActive(false);
}

void TwoStatePanel::InstantShow() {
  if (std::shared_ptr<RectTransformData> data = EndRectData()) {
    ReAnchor(*data, true);
    RectTransformData::Apply(*data, RectTransform(), false);
  }
  if (tweenFadeSettings.useTransitionFade) CanvasGroup()->alpha = 1;
}

float TwoStatePanel::Interrupt(bool showInterruptsHide, float duration) {
  LogVerbose(InterruptLine(showInterruptsHide));
  if (sequence_.IsActive()) {
    // The share already played scales the new duration. A show of 0.4 s that cuts off a hide at 25
    // percent runs 0.4 * 0.25 = 0.1 s, as only a quarter of the way has to be undone. With no
    // active sequence the duration passes through unchanged.
    duration *= sequence_.ElapsedPercentage();
    sequence_.Kill();
  }
  sequence_ = {};
  return duration;
}

void TwoStatePanel::ShowImpl(Callback onComplete, bool skipAnimation,
                             std::optional<float> duration) {
  LogVerbose(Core::Extension::Log::Method(this, "Show"));
  // A repeated show runs its callback at once, even when the earlier show is still moving, and
  // leaves that transition as it is.
  if (IsShownOrInShowTransision()) {
    if (onComplete) onComplete();
    return;
  }
  // The last hide may have deactivated the owner, so it is activated before anything is animated.
  Owner().SetActive(true);
  float d = duration.value_or(transitionDuration);
  // The old state is needed here, so this test comes before the state changes to ShowTransition.
  if (State() == TransitionState::HideTransition) d = Interrupt(true, d);
  UpdateTransitionState(TransitionState::ShowTransition, skipAnimation);
  if (skipAnimation) {
    Events().OnShowStart().Invoke();
    InstantShow();
    OnShowComplete(onComplete, true);
    return;
  }
  std::shared_ptr<RectTransformData> target = EndRectData();
  // With no layout the panel's present one becomes the goal: it stays put, but the sequence, any
  // fade and the completion still run.
  if (!target) target = RectTransformData::Create(RectTransform());
  if (target) ReAnchor(*target, true);
  sequence_ = CreateTween(target ? *target : RectTransformData(), d, true, std::move(onComplete));
  // AddFade inserts into sequence_, so it has to follow the assignment.
  if (tweenFadeSettings.useTransitionFade) AddFade(1, d, true);
}

void TwoStatePanel::HideImpl(Callback onComplete, bool skipAnimation,
                             std::optional<float> duration) {
  LogVerbose(Core::Extension::Log::Method(this, "Hide"));
  if (State() == TransitionState::Hidden || State() == TransitionState::HideTransition) {
    if (onComplete) onComplete();
    return;
  }
  engine::ui::CanvasGroup* group = CanvasGroup();
  // Input is cut as soon as the hide begins, not at its end, so a panel on its way out cannot be
  // clicked.
  group->interactable = false;
  group->blocksRaycasts = false;
  group->ignoreParentGroups = false;
  float d = duration.value_or(transitionDuration);
  if (State() == TransitionState::ShowTransition) d = Interrupt(false, d);
  UpdateTransitionState(TransitionState::HideTransition, skipAnimation);
  if (skipAnimation) {
    Events().OnHideStart().Invoke();
    InstantHide();
    OnHideComplete(onComplete, true);
    return;
  }
  std::shared_ptr<RectTransformData> target = StartRectData();
  if (!target) target = RectTransformData::Create(RectTransform());
  // The anchors are set before the tweens are built because CreateTween animates position,
  // rotation, pivot, size and scale but not anchors.
  if (target) ReAnchor(*target, false);
  sequence_ = CreateTween(target ? *target : RectTransformData(), d, false, std::move(onComplete));
  if (tweenFadeSettings.useTransitionFade) AddFade(0, d, false);
}

template <class Handle>
void TwoStatePanel::SetEasing(Handle& tween, bool isShowTween) const {
  if (useMaterialEasing) {
    tween.SetEase(
        AnimationEnumConverter::AsEaseFunction(isShowTween ? showMaterialEase : hideMaterialEase));
  } else {
    tween.SetEase(AnimationEnumConverter::AsTweenEase(easeType));
  }
}

engine::SequenceHandle TwoStatePanel::CreateTween(const RectTransformData& targetData,
                                                  float duration, bool isShowTween,
                                                  Callback onComplete) {
  engine::ui::RectTransform* rect = &RectTransform();
  // The tweens hold a reference that they test on each call, so once the rectangle is gone they
  // read a default and write nothing.
  engine::Ref<engine::ui::RectTransform> r(rect);
  // The sequence runs the completion only while the panel lives, so `this` is safe there.
  engine::SequenceHandle sequence =
      NewTransitionSequence(isShowTween, [this, isShowTween, onComplete = std::move(onComplete)] {
        if (isShowTween) {
          OnShowComplete(onComplete, false);
        } else {
          OnHideComplete(onComplete, false);
        }
      });
  auto join = [&](auto tween) {
    tween.SetTarget(rect).SetUpdate(ignoreTimeScale);
    SetEasing(tween, isShowTween);
    sequence.Insert(0, tween);
  };
  join(engine::Tweens::To<engine::Vector3>(
      [r] { return r ? r->anchoredPosition3D() : engine::Vector3(); },
      [r](engine::Vector3 v) {
        if (r) r->SetAnchoredPosition3D(v);
      },
      targetData.anchoredPosition3D, duration));
  // The goal angle is chosen relative to the present one: plain interpolation from 350 to 10
  // degrees would turn back through 340 degrees instead of going on by 20.
  const engine::Vector3 from = rect->GetTransform().localEulerAngles();
  join(engine::Tweens::To<engine::Vector3>(
      [r] { return r ? r->GetTransform().localEulerAngles() : engine::Vector3(); },
      [r](engine::Vector3 v) {
        if (r) r->GetTransform().SetLocalEulerAngles(v);
      },
      engine::Tweens::ShortestEulerTarget(from,
                                          engine::EulerFromQuaternion(targetData.localRotation)),
      duration));
  join(engine::Tweens::To<engine::Vector2>([r] { return r ? r->pivot() : engine::Vector2(); },
                                           [r](engine::Vector2 v) {
                                             if (r) r->SetPivot(v);
                                           },
                                           targetData.pivot, duration));
  join(engine::Tweens::To<engine::Vector2>([r] { return r ? r->sizeDelta() : engine::Vector2(); },
                                           [r](engine::Vector2 v) {
                                             if (r) r->SetSizeDelta(v);
                                           },
                                           targetData.sizeDelta, duration));
  join(engine::Tweens::To<engine::Vector3>(
      [r] { return r ? r->GetTransform().localScale() : engine::Vector3(1, 1, 1); },
      [r](engine::Vector3 v) {
        if (r) r->GetTransform().SetLocalScale(v);
      },
      targetData.scale2, duration));
  return sequence;
}

// Length and delay are shares of the transition's duration. With a duration of 0.4 s, a scale
// factor of 0.5 and a delay factor of 0.5, the fade begins at 0.2 s and lasts 0.2 s. A hide uses
// the out factors only while separateDelayFactors is set; otherwise both directions share the in
// factors.
void TwoStatePanel::AddFade(float to, float duration, bool isShowTween) {
  const TweenFadeSettings& f = tweenFadeSettings;
  const bool out = !isShowTween && f.separateDelayFactors;
  const float length =
      duration * (out ? f.fadeDurationScaleFactorOut : f.fadeDurationScaleFactorIn);
  const float delay = duration * (out ? f.fadeDelayFactorOut : f.fadeDelayFactorIn);
  engine::Ref<engine::ui::CanvasGroup> group(CanvasGroup());
  auto tween = engine::Tweens::To<float>([group] { return group ? group->alpha : 0.0f; },
                                         [group](float a) {
                                           if (group) group.Get()->alpha = a;
                                         },
                                         to, length);
  tween.SetTarget(group.Get()).SetUpdate(ignoreTimeScale);
  SetEasing(tween, isShowTween);
  // Part of the sequence, so the transition completes only when the fade has ended too.
  sequence_.Insert(delay, tween);
}

void TwoStatePanel::OnShowComplete(const Callback& onComplete, bool wasInstant) {
  // The handle is emptied and the state set before the event and callback run, so either of them
  // may call Hide: it then sees a shown panel, and the handle it stores is not overwritten here
  // afterwards.
  sequence_ = {};
  LogVerbose(Core::Extension::Log::Method(this, "OnShowComplete"));
  UpdateTransitionState(TransitionState::Shown, wasInstant);
  ResetCanvasGroup();
  Events().OnShowComplete().Invoke();
  if (onComplete) onComplete();
}

void TwoStatePanel::OnHideComplete(const Callback& onComplete, bool wasInstant) {
  sequence_ = {};
  LogVerbose(Core::Extension::Log::Method(this, "OnHideComplete"));
  if (deactivateOnHide) Owner().SetActive(false);
  UpdateTransitionState(TransitionState::Hidden, wasInstant);
  // The canvas-group flags stay off while hidden; the next show's completion restores them.
  Events().OnHideComplete().Invoke();
  if (onComplete) onComplete();
}

void TwoStatePanel::Toggle() {
  if (IsShownOrInShowTransision()) {
    // The typed empty optional picks the animated overload rather than the one taking a bool, and
    // HideImpl then uses transitionDuration.
    Hide(nullptr, std::optional<float>());
  } else {
    Show(nullptr, std::optional<float>());
  }
}

void TwoStatePanel::SyncToStartRect() { SyncTo(true); }
void TwoStatePanel::SyncToEndRect() { SyncTo(false); }

void TwoStatePanel::SyncTo(bool start) {
  const bool sync = start ? useSyncStart : useSyncEnd;
  engine::ui::RectTransform* reference =
      start ? startRectTransformReference.Get() : endRectTransformReference.Get();
  engine::ui::RectTransform* syncParent = nullptr;
  if (sync && reference && reference->Owner().Parent()) {
    syncParent = reference->ParentRect();
  } else {
    syncParent = ParentRectTransform();
  }
  if (!syncParent) {
    LogError(start ? "startRectTransformReference parent is not a RectTransform!"
                   : "endRectTransformReference parent is not a RectTransform!");
    return;
  }
  std::shared_ptr<RectTransformData> data = start ? StartRectData() : EndRectData();
  if (data) SyncToRectData(*data, *syncParent);
}

// Anchored position is the offset of the pivot from the anchors, so anchors and pivot are written
// before it. Without a parent the anchors keep their values and the rest is still applied.
void TwoStatePanel::SyncToRectData(const RectTransformData& data,
                                   engine::ui::RectTransform& syncParent) {
  engine::ui::RectTransform& rect = RectTransform();
  if (engine::ui::RectTransform* parent = ParentRectTransform()) {
    engine::Vector2 min, max;
    data.TransformAnchors(syncParent, *parent, min, max);
    rect.SetAnchorMin(min);
    rect.SetAnchorMax(max);
  }
  rect.SetPivot(data.pivot);
  rect.GetTransform().SetLocalRotation(data.localRotation);
  rect.SetSizeDelta(data.sizeDelta);
  rect.SetAnchoredPosition3D(data.anchoredPosition3D);
}

// The first look has nothing to compare with and counts as a change. When no snapshot can be made
// the previous one is kept, so the next look compares with that.
bool TwoStatePanel::ReferenceChanged(engine::ui::RectTransform* reference,
                                     std::shared_ptr<RectTransformData>& lastSeen) {
  std::shared_ptr<RectTransformData> now = RectTransformData::Create(*reference);
  if (!now) return false;
  const bool changed = !lastSeen || !now->SameLayout(*lastSeen);
  lastSeen = std::move(now);
  return changed;
}

// Only a resting panel follows its reference; during a transition the sequence owns the layout.
// ReferenceChanged comes last in each condition because it stores what it sees: a start reference
// that moves while the panel is shown is still noticed at the first look after it is hidden again.
void TwoStatePanel::LateUpdate() {
  if (useSyncStart && State() == TransitionState::Hidden && startRectTransformReference &&
      ReferenceChanged(startRectTransformReference.Get(), lastStartSeen_)) {
    SyncToStartRect();
  }
  if (useSyncEnd && State() == TransitionState::Shown && endRectTransformReference &&
      ReferenceChanged(endRectTransformReference.Get(), lastEndSeen_)) {
    SyncToEndRect();
  }
}

void TwoStatePanel::OnOnDestroy() { sequence_.Kill(); }

}  // namespace Core::Gui::PanelSupervision
