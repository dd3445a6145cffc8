#include "ui/panels/panel_supervisor.h"

#include "app/c.h"
#include "app/string_extensions.h"
#include "engine/core/debug.h"
#include "engine/core/scene.h"
#include "engine/core/type_registry.h"
#include "engine/ui/canvas.h"
#include "ui/panels/supervised_panel_base.h"

namespace Core::Gui::PanelSupervision {

namespace {

using SE = Core::Extension::StringExtensions;

const bool kRegistered = [] {
  engine::TypeRegistry::Register<PanelSupervisor>("Core.Gui.PanelSupervision.PanelSupervisor")
      .Field("debugLevel", [](PanelSupervisor& s, const nlohmann::json& v) {
        s.debugLevel = static_cast<TraceLevel>(v.get<int>());
      });
  return true;
}();

}  // namespace

std::string PanelSupervisor::DebugName() {
  return SE::B(SE::C("PanelSupervisor", Core::Extension::C::HotPink));
}

void PanelSupervisor::OnAwake() {
  for (engine::ui::Canvas* canvas : engine::Scenes::FindObjectsOfType<engine::ui::Canvas>(false)) {
    for (SupervisedPanelBase* panel :
         canvas->Owner().GetComponentsInChildren<SupervisedPanelBase>(true)) {
      AddPanel(*panel);
    }
  }
  // Panels of nested canvases are met more than once but initialised once.
  for (auto& [name, panel] : allPanels_) panel->Init();
}

ISupervisedPanel* PanelSupervisor::GetPanel(const std::string& panelName) {
  auto found = allPanels_.find(panelName);
  if (found == allPanels_.end()) {
    if (Traces(TraceLevel::Error)) {
      engine::Debug::LogError(DebugName() + " => Panel with name: " + panelName + " not found");
    }
    return nullptr;
  }
  auto mobile = allPanels_.find(panelName + "Mobile");
  if (mobile != allPanels_.end()) {
    if (Traces(TraceLevel::Info)) {
      engine::Debug::Log(DebugName() + " => Returning mobile version of panel: " + mobile->first);
    }
    return mobile->second;
  }
  return found->second;
}

bool PanelSupervisor::IsPanelShowing(const std::string& panelName) {
  ISupervisedPanel* panel = GetPanel(panelName);
  return panel != nullptr && panel->IsShownOrInShowTransision();
}

void PanelSupervisor::ShowPanelImpl(const std::string& panelName, Callback onComplete,
                                    bool skipAnimation, std::optional<float> duration) {
  ISupervisedPanel* panel = GetPanel(panelName);
  if (!panel) {
    if (Traces(TraceLevel::Warning)) {
      engine::Debug::LogWarning(DebugName() + " => Can't show " + SE::B(panelName) +
                                " panel, because it can't be found!");
    }
    return;
  }
  panel->SetHidingItSelf(false);
  if (panel->State() == TransitionState::ShowTransition) {
    if (onComplete) panel->Events().OnShowComplete().AddOneTimeListener(onComplete);
    return;
  }
  if (panel->State() == TransitionState::Shown) {
    if (onComplete) onComplete();
    return;
  }
  if (Traces(TraceLevel::Info)) {
    engine::Debug::Log(
        DebugName() + " => Showing panel: " + SE::C(SE::B(panelName), Core::Extension::C::Green),
        &panel->SceneObject());
  }
  if (skipAnimation) {
    panel->Show(std::move(onComplete), true);
  } else {
    panel->Show(std::move(onComplete), duration);
  }
}

void PanelSupervisor::HidePanelImpl(const std::string& panelName, Callback onComplete,
                                    bool skipAnimation, std::optional<float> duration) {
  ISupervisedPanel* panel = GetPanel(panelName);
  if (!panel) {
    if (Traces(TraceLevel::Warning)) {
      engine::Debug::LogWarning(DebugName() + " => Can't hide " + SE::B(panelName) +
                                " panel, because it can't be found!");
    }
    return;
  }
  panel->SetHidingItSelf(true);
  if (panel->IsShownOrInShowTransision()) {
    if (Traces(TraceLevel::Info)) {
      engine::Debug::Log(DebugName() + " => Hiding panel: " +
                             SE::C(SE::B(panelName), Core::Extension::C::ForestGreen),
                         &panel->SceneObject());
    }
    if (skipAnimation) {
      panel->Hide(std::move(onComplete), true);
    } else {
      panel->Hide(std::move(onComplete), duration);
    }
    return;
  }
  if (panel->State() == TransitionState::HideTransition) {
    if (onComplete) panel->Events().OnHideComplete().AddOneTimeListener(onComplete);
    return;
  }
  if (onComplete) onComplete();
}

bool PanelSupervisor::AddPanel(ISupervisedPanel& panel) {
  const std::string& name = panel.SceneObject().Name();
  if (allPanels_.count(name) > 0) {
    if (Traces(TraceLevel::Error)) {
      engine::Debug::LogError("Already have panel with name: " + name, &panel.SceneObject());
    }
    return false;
  }
  panel.AssignSupervisor(this);
  allPanels_[name] = &panel;
  return true;
}

void PanelSupervisor::RemovePanel(ISupervisedPanel& panel) {
  allPanels_.erase(panel.SceneObject().Name());
}

void PanelSupervisor::HandleOnTransitionStateChanged(ISupervisedPanel& panel, bool /*instant*/) {
  if (Traces(TraceLevel::Verbose) && (panel.State() == TransitionState::ShowTransition ||
                                      panel.State() == TransitionState::HideTransition)) {
    const bool showing = panel.State() == TransitionState::ShowTransition;
    engine::Debug::Log(DebugName() + (showing ? " => Showing: " : " => Hiding: ") +
                       SE::B(panel.SceneObject().Name()));
  }
}

}  // namespace Core::Gui::PanelSupervision
