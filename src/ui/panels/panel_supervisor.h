#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "foundation/highlander.h"
#include "ui/panels/i_supervised_panel.h"

namespace Core::Gui::PanelSupervision {

// Shows and hides the scene's panels by the names of their scene objects.
// A panel registered under a name followed by "Mobile" stands in for the
// one of the plain name when both are registered.
class PanelSupervisor : public Core::Utilities::Highlander<PanelSupervisor>,
                        public IPanelSupervisor {
 public:
  using Callback = ISupervisedPanel::Callback;

  static std::string DebugName();

  // Registers and initialises every panel below the scene's active canvases.
  void OnAwake() override;

  void ShowPanel(const std::string& panelName) { ShowPanelImpl(panelName, nullptr, false, {}); }
  void ShowPanel(const std::string& panelName, Callback onComplete, std::optional<float> duration) {
    ShowPanelImpl(panelName, std::move(onComplete), false, duration);
  }
  void ShowPanel(const std::string& panelName, Callback onComplete, bool skipAnimation) {
    ShowPanelImpl(panelName, std::move(onComplete), skipAnimation, {});
  }
  void HidePanel(const std::string& panelName) { HidePanelImpl(panelName, nullptr, false, {}); }
  void HidePanel(const std::string& panelName, Callback onComplete, std::optional<float> duration) {
    HidePanelImpl(panelName, std::move(onComplete), false, duration);
  }
  void HidePanel(const std::string& panelName, Callback onComplete, bool skipAnimation) {
    HidePanelImpl(panelName, std::move(onComplete), skipAnimation, {});
  }
  void ShowPanelImpl(const std::string& panelName, Callback onComplete, bool skipAnimation,
                     std::optional<float> duration);
  void HidePanelImpl(const std::string& panelName, Callback onComplete, bool skipAnimation,
                     std::optional<float> duration);

  ISupervisedPanel* GetPanel(const std::string& panelName);
  bool PanelExists(const std::string& panelName) const { return allPanels_.count(panelName) > 0; }
  bool IsPanelShowing(const std::string& panelName);

  // False, with an error, for a name already registered; the newcomer then
  // gets no supervisor.
  bool AddPanel(ISupervisedPanel& panel);
  void RemovePanel(ISupervisedPanel& panel);

  void HandleOnTransitionStateChanged(ISupervisedPanel& panel, bool instantChange) override;

  TraceLevel debugLevel = TraceLevel::Info;

 private:
  bool Traces(TraceLevel level) const { return debugLevel >= level; }

  std::map<std::string, ISupervisedPanel*> allPanels_;
};

}  // namespace Core::Gui::PanelSupervision
