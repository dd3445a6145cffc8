#pragma once

#include <functional>
#include <optional>

#include "engine/core/scene_object.h"
#include "ui/panels/panel_group.h"
#include "ui/panels/panel_transition_events.h"
#include "ui/panels/transition_state.h"

namespace engine::ui {
class CanvasGroup;
}

namespace Core::Gui::PanelSupervision {

class IPanelSupervisor;

// How the supervisor and the rest of the system drive a panel.
class ISupervisedPanel {
 public:
  using Callback = std::function<void()>;

  virtual ~ISupervisedPanel() = default;

  virtual TransitionState State() const = 0;
  virtual engine::SceneObject& SceneObject() const = 0;
  bool IsShownOrInShowTransision() const {
    return State() == TransitionState::Shown || State() == TransitionState::ShowTransition;
  }
  virtual PanelTransitionEvents& Events() = 0;
  virtual float TransitionDuration() const = 0;
  virtual void SetTransitionDuration(float seconds) = 0;
  virtual bool HidingItSelf() const = 0;
  virtual void SetHidingItSelf(bool value) = 0;
  virtual bool ShowOnStart() const = 0;
  virtual void SetShowOnStart(bool value) = 0;
  virtual bool InstantShowOnStart() const = 0;
  virtual void SetInstantShowOnStart(bool value) = 0;
  virtual bool DeactivateOnHide() const = 0;
  virtual void SetDeactivateOnHide(bool value) = 0;
  virtual bool BlockForWorld() const = 0;
  virtual void SetBlockForWorld(bool value) = 0;
  virtual bool FreeMouse() const = 0;
  virtual void SetFreeMouse(bool value) = 0;
  virtual bool PauseSim() const = 0;
  virtual void SetPauseSim(bool value) = 0;
  virtual PanelGroup InGroup() const = 0;
  virtual void SetInGroup(PanelGroup value) = 0;
  virtual PanelGroup GroupsToHideWhenActive() const = 0;
  virtual void SetGroupsToHideWhenActive(PanelGroup value) = 0;
  virtual TraceLevel DebugLevel() const = 0;
  virtual void SetDebugLevel(TraceLevel level) = 0;
  // The first lookup saves the group's interactable, blocks-raycasts and ignore-parent-groups
  // flags.
  virtual engine::ui::CanvasGroup* CanvasGroup() = 0;
  virtual bool IgnoreTimeScale() const = 0;

  // Puts the panel into Hidden.
  virtual void Init() = 0;
  // Animated; no duration means the panel's own transition duration.
  virtual void Show(Callback onComplete, std::optional<float> duration) = 0;
  // With `skipAnimation` the panel jumps to its shown layout at once.
  virtual void Show(Callback onComplete, bool skipAnimation) = 0;
  virtual void Hide(Callback onComplete, std::optional<float> duration) = 0;
  virtual void Hide(Callback onComplete, bool skipAnimation) = 0;
  void Show() { Show(nullptr, std::optional<float>()); }
  void Hide() { Hide(nullptr, std::optional<float>()); }
  // After `delaySeconds` of scaled time; judged by the panel's state when the delay ends.
  virtual void ShowDelayed(float delaySeconds, Callback onComplete,
                           std::optional<float> duration) = 0;
  virtual void ShowDelayed(float delaySeconds, Callback onComplete, bool skipAnimation) = 0;
  virtual void HideDelayed(float delaySeconds, Callback onComplete,
                           std::optional<float> duration) = 0;
  virtual void HideDelayed(float delaySeconds, Callback onComplete, bool skipAnimation) = 0;

  virtual void AssignSupervisor(IPanelSupervisor* supervisor) = 0;
};

// What a panel tells its supervisor after each change of its state.
class IPanelSupervisor {
 public:
  virtual ~IPanelSupervisor() = default;
  virtual void HandleOnTransitionStateChanged(ISupervisedPanel& panel, bool instantChange) = 0;
};

}  // namespace Core::Gui::PanelSupervision
