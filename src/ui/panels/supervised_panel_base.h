#pragma once

#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "ui/panels/i_supervised_panel.h"

namespace Core::Gui::PanelSupervision {

// The state, events and supervisor link that every panel kind shares. A
// kind implements Init, Show and Hide; it changes its state only through
// UpdateTransitionState and ends a transition with CompleteTransition.
class SupervisedPanelBase : public engine::Component, public ISupervisedPanel {
 public:
  SupervisedPanelBase() = default;
  // A copy keeps the scene settings, not the run-time state or supervisor.
  SupervisedPanelBase(const SupervisedPanelBase& other);

  TransitionState State() const override { return transitionState_; }
  engine::SceneObject& SceneObject() const override { return Owner(); }
  PanelTransitionEvents& Events() override { return transitionEvents_; }
  bool HidingItSelf() const override { return hidingItSelf_; }
  void SetHidingItSelf(bool value) override { hidingItSelf_ = value; }
  TraceLevel DebugLevel() const override { return debugLevel_; }
  void SetDebugLevel(TraceLevel level) override { debugLevel_ = level; }
  float TransitionDuration() const { return transitionDuration_; }
  void SetTransitionDuration(float seconds) { transitionDuration_ = seconds; }

  using ISupervisedPanel::Hide;
  using ISupervisedPanel::Show;

  void AssignSupervisor(IPanelSupervisor* supervisor) override;

  // The one way the state changes: an equal state changes nothing; a new
  // one is stored and reported to the supervisor (when one registered us).
  void UpdateTransitionState(TransitionState newState, bool skippedAnimation);

  void LogError(const std::string& message) const;
  void LogWarning(const std::string& message) const;
  void LogInfo(const std::string& message) const;
  void LogVerbose(const std::string& message) const;

  void OnDestroy() override;
  virtual void OnOnDestroy() {}

 protected:
  // Steps 4 and 5 of a transition: the state becomes the transition state
  // and its start event is raised.
  void BeginTransition(bool show, bool skippedAnimation);
  // The final state, then the complete event, then the request's callback.
  void CompleteTransition(bool show, bool skippedAnimation, const Callback& onComplete);

 private:
  float transitionDuration_ = 0.375f;
  PanelTransitionEvents transitionEvents_;
  TraceLevel debugLevel_ = TraceLevel::Info;
  TransitionState transitionState_ = TransitionState::Shown;
  IPanelSupervisor* panelSupervisor_ = nullptr;
  // The supervisor as a scene component: a panel that outlives it (one kept
  // across a scene load) must not report to a destroyed supervisor.
  engine::Ref<engine::Object> supervisorObject_;
  bool hidingItSelf_ = false;
};

}  // namespace Core::Gui::PanelSupervision
