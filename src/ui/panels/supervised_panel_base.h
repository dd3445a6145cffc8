#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/tween/sequence_handle.h"
#include "ui/panels/i_supervised_panel.h"
#include "ui/panels/tween_fade_settings.h"

namespace engine::ui {
class RectTransform;
}

namespace Core::Utilities {
class IDeferredExecution;
}

namespace Core::Gui::PanelSupervision {

// The state, flags, events and supervisor link that every panel kind shares. A kind implements
// Init, Show and Hide; it changes its state only through UpdateTransitionState and ends a
// transition with CompleteTransition.
class SupervisedPanelBase : public engine::Component, public ISupervisedPanel {
 public:
  // Scene settings.
  bool showOnStart = false;         // the supervisor shows the panel after the first frame
  bool instantShowOnStart = false;  // ...skipping the animation
  bool deactivateOnHide = true;     // the object is deactivated while hidden
  bool blockForWorld = false;       // while shown, pointer ray casts into the world are blocked
  bool freeMouse = false;           // while shown, the camera control pauses and frees the pointer
  bool pauseSim = false;            // while shown, the simulation hub stops running
  PanelGroup inGroup = PanelGroup::None;
  PanelGroup groupsToHideWhenActive = static_cast<PanelGroup>(0);
  bool ignoreTimeScale = false;  // the panel's tweens run on unscaled time
  float transitionDuration = 0.375f;
  TraceLevel debugLevel = TraceLevel::Info;
  TweenFadeSettings tweenFadeSettings;

  SupervisedPanelBase() = default;
  // A copy keeps the scene settings, not the run-time state, supervisor or pending requests.
  SupervisedPanelBase(const SupervisedPanelBase& other);

  TransitionState State() const override { return transitionState_; }
  engine::SceneObject& SceneObject() const override { return Owner(); }
  PanelTransitionEvents& Events() override { return transitionEvents_; }
  float TransitionDuration() const override { return transitionDuration; }
  void SetTransitionDuration(float seconds) override { transitionDuration = seconds; }
  bool HidingItSelf() const override { return hidingItSelf_; }
  void SetHidingItSelf(bool value) override { hidingItSelf_ = value; }
  bool ShowOnStart() const override { return showOnStart; }
  void SetShowOnStart(bool value) override { showOnStart = value; }
  bool InstantShowOnStart() const override { return instantShowOnStart; }
  void SetInstantShowOnStart(bool value) override { instantShowOnStart = value; }
  bool DeactivateOnHide() const override { return deactivateOnHide; }
  void SetDeactivateOnHide(bool value) override { deactivateOnHide = value; }
  bool BlockForWorld() const override { return blockForWorld; }
  void SetBlockForWorld(bool value) override { blockForWorld = value; }
  bool FreeMouse() const override { return freeMouse; }
  void SetFreeMouse(bool value) override { freeMouse = value; }
  bool PauseSim() const override { return pauseSim; }
  void SetPauseSim(bool value) override { pauseSim = value; }
  PanelGroup InGroup() const override { return inGroup; }
  void SetInGroup(PanelGroup value) override { inGroup = value; }
  PanelGroup GroupsToHideWhenActive() const override { return groupsToHideWhenActive; }
  void SetGroupsToHideWhenActive(PanelGroup value) override { groupsToHideWhenActive = value; }
  TraceLevel DebugLevel() const override { return debugLevel; }
  void SetDebugLevel(TraceLevel level) override { debugLevel = level; }
  engine::ui::CanvasGroup* CanvasGroup() override;
  bool IgnoreTimeScale() const override { return ignoreTimeScale; }
  void SetIgnoreTimeScale(bool value) { ignoreTimeScale = value; }
  TweenFadeSettings& FadeSettings() { return tweenFadeSettings; }

  // The panel's own UI rectangle, looked up again once the cached one is gone.
  engine::ui::RectTransform& RectTransform();

  using ISupervisedPanel::Hide;
  using ISupervisedPanel::Show;

  void ShowDelayed(float delaySeconds, Callback onComplete, std::optional<float> duration) override;
  void ShowDelayed(float delaySeconds, Callback onComplete, bool skipAnimation) override;
  void HideDelayed(float delaySeconds, Callback onComplete, std::optional<float> duration) override;
  void HideDelayed(float delaySeconds, Callback onComplete, bool skipAnimation) override;
  // Drops every delayed show and hide not yet run; destroying the panel does this too, so a
  // delayed request never reaches a destroyed panel.
  void CancelDelayedRequests();
  // Delayed requests still waiting for their time.
  int PendingDelayedRequests() const;

  void AssignSupervisor(IPanelSupervisor* supervisor) override;
  // The supervisor while it is alive; null for a panel that none registered.
  IPanelSupervisor* Supervisor() const;

  // The one way the state changes: an equal state changes nothing; a new one is logged (at
  // Verbose), stored and reported to the supervisor (when one registered the panel).
  void UpdateTransitionState(TransitionState newState, bool skippedAnimation);

  // Gated by the panel's trace level; the context is the panel unless another is given.
  void LogError(const std::string& message, const engine::Object* context = nullptr) const;
  void LogWarning(const std::string& message, const engine::Object* context = nullptr) const;
  void LogInfo(const std::string& message, const engine::Object* context = nullptr) const;
  void LogVerbose(const std::string& message, const engine::Object* context = nullptr) const;

  // Writes back the canvas-group flags found at the first lookup.
  void ResetCanvasGroup();
  // Looks the canvas group up (adding one when the object has none) and saves its flags.
  engine::ui::CanvasGroup* InitializeCanvasGroup();

  void OnDestroy() override;
  // Hook of the kinds, run when the component is destroyed.
  virtual void OnOnDestroy() {}

  // The scene fields every kind shares, for the kind's own type registration.
  template <class T>
  static void RegisterFields(engine::TypeRegistry::Builder<T>& builder);

 protected:
  // Steps 4 and 5 of a transition: the state becomes the transition state and its start event
  // is raised.
  void BeginTransition(bool show, bool skippedAnimation);
  // The final state, then the complete event, then the request's callback.
  void CompleteTransition(bool show, bool skippedAnimation, const Callback& onComplete);
  // A tween sequence on the panel's rectangle (on unscaled time when the panel asks): it raises the
  // start event of its direction when it starts and runs `complete` when it completes, each only
  // while the panel lives. The kinds add their tweens to it.
  engine::SequenceHandle NewTransitionSequence(bool show, std::function<void()> complete);
  // The line a kind logs when a request interrupts the opposite transition.
  std::string InterruptLine(bool showInterruptsHide) const;
  // Logs the method at Verbose and runs `request` after the delay (scaled time), unless the
  // panel is destroyed or the request cancelled first.
  void Schedule(const char* method, float delaySeconds, std::function<void()> request);

 private:
  PanelTransitionEvents transitionEvents_;
  TransitionState transitionState_ = TransitionState::Shown;
  IPanelSupervisor* panelSupervisor_ = nullptr;
  // The supervisor as a scene component: a panel that outlives it (one kept across a scene
  // load) must not report to a destroyed supervisor.
  engine::Ref<engine::Object> supervisorObject_;
  engine::Ref<engine::ui::RectTransform> rectTransform_;
  engine::Ref<engine::ui::CanvasGroup> canvasGroup_;
  bool canvasGroupSaved_ = false;
  bool interactable_ = true;
  bool blocksRayCasts_ = true;
  bool ignoreParentGroups_ = false;
  bool hidingItSelf_ = false;
  std::vector<std::shared_ptr<Core::Utilities::IDeferredExecution>> delayedRequests_;
};

template <class T>
void SupervisedPanelBase::RegisterFields(engine::TypeRegistry::Builder<T>& builder) {
  using J = nlohmann::json;
  builder.Field("showOnStart", [](T& p, const J& v) { p.showOnStart = v.get<bool>(); })
      .Field("instantShowOnStart", [](T& p, const J& v) { p.instantShowOnStart = v.get<bool>(); })
      .Field("deactivateOnHide", [](T& p, const J& v) { p.deactivateOnHide = v.get<bool>(); })
      .Field("blockForWorld", [](T& p, const J& v) { p.blockForWorld = v.get<bool>(); })
      .Field("freeMouse", [](T& p, const J& v) { p.freeMouse = v.get<bool>(); })
      .Field("pauseSim", [](T& p, const J& v) { p.pauseSim = v.get<bool>(); })
      .Field("inGroup", [](T& p, const J& v) { p.inGroup = static_cast<PanelGroup>(v.get<int>()); })
      .Field("groupsToHideWhenActive",
             [](T& p, const J& v) {
               p.groupsToHideWhenActive = static_cast<PanelGroup>(v.get<int>());
             })
      .Field("ignoreTimeScale", [](T& p, const J& v) { p.ignoreTimeScale = v.get<bool>(); })
      .Field("transitionDuration", [](T& p, const J& v) { p.transitionDuration = v.get<float>(); })
      .Field("debugLevel",
             [](T& p, const J& v) { p.debugLevel = static_cast<TraceLevel>(v.get<int>()); })
      .Field("tweenFadeSettings", [](T& p, const J& v) {
        TweenFadeSettings& f = p.tweenFadeSettings;
        f.useTransitionFade = v.value("useTransitionFade", f.useTransitionFade);
        f.separateDelayFactors = v.value("separateDelayFactors", f.separateDelayFactors);
        f.fadeDurationScaleFactorIn =
            v.value("fadeDurationScaleFactorIn", f.fadeDurationScaleFactorIn);
        f.fadeDelayFactorIn = v.value("fadeDelayFactorIn", f.fadeDelayFactorIn);
        f.fadeDurationScaleFactorOut =
            v.value("fadeDurationScaleFactorOut", f.fadeDurationScaleFactorOut);
        f.fadeDelayFactorOut = v.value("fadeDelayFactorOut", f.fadeDelayFactorOut);
      });
}

}  // namespace Core::Gui::PanelSupervision
