#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "foundation/highlander.h"
#include "ui/panels/i_supervised_panel.h"

namespace engine {
class Transform;
}

namespace Core::Gui::PanelSupervision {

// One panel group met at registration and the shown panels that hide it now.
class GroupHider {
 public:
  PanelGroup group = PanelGroup::None;
  std::vector<ISupervisedPanel*> hiderPanels;

  PanelGroup GetPanelGroup() const { return group; }
  void SetPanelGroup(PanelGroup value) { group = value; }
  std::vector<ISupervisedPanel*>& HiderPanels() { return hiderPanels; }
  void SetHiderPanels(std::vector<ISupervisedPanel*> value) { hiderPanels = std::move(value); }
};

// Shows and hides the scene's panels by the names of their scene objects. A panel registered
// under a name followed by "Mobile" stands in for the one of the plain name when both are
// registered. While panels with the matching flags are open it blocks pointer ray casts into the
// world, frees the mouse by pausing the player's camera control, stops the simulation hub and
// hides groups of other panels, restoring each as the last such panel closes.
//
// Each of the three side effects is held by panels, not by transitions: a panel takes its hold
// when it starts showing and gives it back when it starts hiding, and a panel that is destroyed
// or removed gives back what it holds. A panel that reports a second show without a hide in
// between (a move between positions) or a hide it never showed for therefore cannot leave the
// world blocked or the simulation paused.
class PanelSupervisor : public Core::Utilities::Highlander<PanelSupervisor>,
                        public IPanelSupervisor {
 public:
  using Callback = ISupervisedPanel::Callback;

  // Scene settings.
  TraceLevel debugLevel = TraceLevel::Info;
  // Every panel offered for registration takes the supervisor's trace level.
  bool overrideDebugInPanels = false;

  static std::string DebugName();

  // Registers and initialises every panel below the scene's active canvases.
  void OnAwake() override;
  // At the end of the first frame shows the panels marked to show on start.
  void OnStart() override;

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
  // The panel is looked up when the delay (scaled time) ends.
  void ShowPanelDelayed(const std::string& panelName, float delay, Callback onComplete,
                        std::optional<float> duration);
  void ShowPanelDelayed(const std::string& panelName, float delay, Callback onComplete,
                        bool skipAnimation);
  void HidePanelDelayed(const std::string& panelName, float delay, Callback onComplete,
                        std::optional<float> duration);
  void HidePanelDelayed(const std::string& panelName, float delay, Callback onComplete,
                        bool skipAnimation);

  ISupervisedPanel* GetPanel(const std::string& panelName);
  bool PanelExists(const std::string& panelName) const { return allPanels_.count(panelName) > 0; }
  bool IsPanelShowing(const std::string& panelName);

  // Registers the panel under its object's name. False, with an error, for a name already
  // registered (the newcomer then gets no supervisor); otherwise true only when the panel's group
  // got a new record.
  bool AddPanel(ISupervisedPanel& panel);
  // Removes the panel's entry (only when this panel is the one registered under its name) and
  // gives back whatever it holds: world block, mouse, simulation pause and hidden groups.
  void RemovePanel(ISupervisedPanel& panel);

  void HandleOnTransitionStateChanged(ISupervisedPanel& panel, bool skippedAnimation) override;

  int WorldBlockers() const { return worldBlockers_; }
  int MouseFreers() const { return mouseFreers_; }
  int SimPausers() const { return simPausers_; }
  const std::vector<GroupHider>& AllGroupHiders() const { return allGroupHiders_; }
  engine::SceneObject* MainCameraRaycastBlocker() const { return mainCameraRaycastBlocker_.Get(); }
  engine::SceneObject* CustomCameraRaycastBlocker() const {
    return customCameraRaycastBlocker_.Get();
  }
  // Places the ray-cast blockers in front of the player's and the cinematic camera and switches
  // them on or off.
  void BlockForWorld(bool block);

 private:
  // What one panel holds now.
  struct Holds {
    bool world = false;
    bool mouse = false;
    bool sim = false;
  };

  bool Traces(TraceLevel level) const { return debugLevel >= level; }
  void OnPanelGoingToBeShown(ISupervisedPanel& panel, bool skippedAnimation);
  void OnPanelGoingToBeHidden(ISupervisedPanel& panel, bool skippedAnimation);
  // Gives back the panel's holds; `name` is the panel's for the log lines.
  void Release(ISupervisedPanel& panel, const std::string& name, bool skippedAnimation,
               bool touchPanels);
  std::vector<GroupHider*> SelectRecords(PanelGroup groups);
  void HandleGroupsToHideOnShow(ISupervisedPanel& panel, bool skippedAnimation);
  void HandleGroupsToShowOnHide(ISupervisedPanel& panel, bool skippedAnimation);
  void PauseCameraControl(bool pause);
  void SetSimRunning(bool running, bool quietLookup = false);
  void PlaceBlocker(engine::Ref<engine::SceneObject>& blocker, const char* name,
                    engine::Transform& camera);
  // The registered panels in registration order (the registry's keys do not keep it).
  std::vector<ISupervisedPanel*> PanelsInOrder() const;

  std::vector<GroupHider> allGroupHiders_;
  std::map<std::string, ISupervisedPanel*> allPanels_;
  std::vector<ISupervisedPanel*> registrationOrder_;
  std::map<const ISupervisedPanel*, Holds> holds_;
  int worldBlockers_ = 0;
  int mouseFreers_ = 0;
  int simPausers_ = 0;
  engine::Ref<engine::SceneObject> mainCameraRaycastBlocker_;
  engine::Ref<engine::SceneObject> customCameraRaycastBlocker_;
};

}  // namespace Core::Gui::PanelSupervision
