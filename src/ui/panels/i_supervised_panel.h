#pragma once

#include <functional>
#include <optional>

#include "engine/core/scene_object.h"
#include "ui/panels/panel_transition_events.h"
#include "ui/panels/transition_state.h"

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
  virtual bool HidingItSelf() const = 0;
  virtual void SetHidingItSelf(bool value) = 0;
  virtual TraceLevel DebugLevel() const = 0;
  virtual void SetDebugLevel(TraceLevel level) = 0;

  // Puts the panel into Hidden.
  virtual void Init() = 0;
  // Animated; no duration means the panel's own transition duration.
  virtual void Show(Callback onComplete, std::optional<float> duration) = 0;
  virtual void Show(Callback onComplete, bool skipAnimation) = 0;
  virtual void Hide(Callback onComplete, std::optional<float> duration) = 0;
  virtual void Hide(Callback onComplete, bool skipAnimation) = 0;
  void Show() { Show(nullptr, std::optional<float>()); }
  void Hide() { Hide(nullptr, std::optional<float>()); }

  virtual void AssignSupervisor(IPanelSupervisor* supervisor) = 0;
};

// What a panel tells its supervisor after each change of its state.
class IPanelSupervisor {
 public:
  virtual ~IPanelSupervisor() = default;
  virtual void HandleOnTransitionStateChanged(ISupervisedPanel& panel, bool instantChange) = 0;
};

}  // namespace Core::Gui::PanelSupervision
