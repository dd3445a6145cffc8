/*
 * Keeps panels by the name of their scene object, shows and hides them on request, and reacts to
 * their transitions by blocking the world, pausing camera control and the sim, and hiding other
 * groups. A request only asks the panel to change; the side effects follow when the panel reports
 * its transition to HandleOnTransitionStateChanged. Holds are counted across panels, so a shared
 * effect ends with its last holder. Each group record lists the panels that hide it, and the group
 * returns when that list runs empty. On waking, panels are registered first, then sub scripts and
 * finally panels are initialised.
 */
#include "ui/panels/panel_supervisor.h"

#include <algorithm>
#include <utility>

#include "app/brisdal_sim.h"
#include "app/c.h"
#include "app/string_extensions.h"
#include "engine/core/debug.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "foundation/camera_extensions.h"
#include "foundation/execute.h"
#include "player/custom_camera_control.h"
#include "player/player.h"
#include "player/player_control.h"
#include "ui/panels/i_supervised_panel_sub_script.h"

namespace Core::Gui::PanelSupervision {

namespace {

using SE = Core::Extension::StringExtensions;
using Core::Extension::C;

// The debug level arrives as a number and has to be cast to its enum, hence a setter of its own;
// the other field is bound directly.
const bool kRegistered = [] {
  engine::TypeRegistry::Register<PanelSupervisor>("Core.Gui.PanelSupervision.PanelSupervisor")
      .Field("debugLevel",
             [](PanelSupervisor& s, const nlohmann::json& v) {
               s.debugLevel = static_cast<TraceLevel>(v.get<int>());
             })
      .Field("overrideDebugInPanels", &PanelSupervisor::overrideDebugInPanels);
  return true;
}();

// Compares addresses and does not dereference the panel.
bool Contains(const std::vector<ISupervisedPanel*>& list, const ISupervisedPanel* panel) {
  return std::find(list.begin(), list.end(), panel) != list.end();
}

}  // namespace

std::string PanelSupervisor::DebugName() { return SE::B(SE::C("PanelSupervisor", C::HotPink)); }

void PanelSupervisor::OnAwake() {
  const std::vector<engine::ui::Canvas*> canvases =
      engine::Scenes::FindObjectsOfType<engine::ui::Canvas>(false);
  for (engine::ui::Canvas* canvas : canvases) {
    // Passing true includes inactive panels, so one that starts switched off can still be found by
    // name.
    for (ISupervisedPanel* panel :
         canvas->Owner().GetComponentsInChildren<ISupervisedPanel>(true)) {
      AddPanel(*panel);
    }
  }
  for (engine::ui::Canvas* canvas : canvases) {
    for (ISupervisedPanelSubScript* script :
         canvas->Owner().GetComponentsInChildren<ISupervisedPanelSubScript>(true)) {
      script->Init();
    }
  }
  // Panels of nested canvases are met more than once but initialised once, from the registry.
  for (ISupervisedPanel* panel : PanelsInOrder()) {
    const PanelGroup group = panel->InGroup();
    // Hiders are entered in HandleGroupsToHideOnShow, so a list that is not empty here means some
    // panel has already begun to show.
    auto record = std::find_if(allGroupHiders_.begin(), allGroupHiders_.end(),
                               [group](const GroupHider& g) { return HasAllBits(g.group, group); });
    if (record != allGroupHiders_.end() && panel->ShowOnStart() && !record->hiderPanels.empty() &&
        Traces(TraceLevel::Error)) {
      engine::Debug::LogError(
          DebugName() + " => " + SE::B(panel->SceneObject().Name()) +
              " is marked for \"ShowOnStart\", but another panel with \"ShowOnStart\" is hiding "
              "its guiGroup \"" +
              PanelGroupName(group) +
              "\". Consider deactivating \"ShowOnStart\" if hiding was intended.",
          &panel->SceneObject());
    }
    // Runs whether or not the conflict above was logged. A duplicate that AddPanel rejected is not
    // in the registry and is not reached here.
    panel->Init();
  }
}

void PanelSupervisor::OnStart() {
  // The supervisor may be destroyed before the frame ends, so the callback holds a Ref and checks
  // it.
  engine::Ref<PanelSupervisor> self(this);
  Core::Utilities::Execute::OnEndOfFrame([self] {
    PanelSupervisor* supervisor = self.Get();
    if (!supervisor) return;
    for (ISupervisedPanel* panel : supervisor->PanelsInOrder()) {
      if (!panel->ShowOnStart()) continue;
      // Goes by name, so a registered mobile version is shown in place of the panel. Neither this
      // loop nor ShowPanelImpl looks at the hiders of a group.
      supervisor->ShowPanelImpl(panel->SceneObject().Name(), nullptr, panel->InstantShowOnStart(),
                                std::nullopt);
    }
  });
}

// Returns a copy, so callers can go on iterating while showing, hiding or initialising a panel
// changes the registry.
std::vector<ISupervisedPanel*> PanelSupervisor::PanelsInOrder() const { return registrationOrder_; }

// The plain name must be registered even where a mobile version exists: with only "MenuMobile"
// present, asking for "Menu" gives null.
ISupervisedPanel* PanelSupervisor::GetPanel(const std::string& panelName) {
  auto found = allPanels_.find(panelName);
  if (found == allPanels_.end()) {
    if (Traces(TraceLevel::Error)) {
      engine::Debug::LogError(DebugName() + " => Panel with name: " + SE::B(panelName) +
                              " not found");
    }
    return nullptr;
  }
  // With "Menu" and "MenuMobile" both registered, asking for "Menu" returns "MenuMobile".
  auto mobile = allPanels_.find(panelName + "Mobile");
  if (mobile != allPanels_.end()) {
    if (Traces(TraceLevel::Info)) {
      engine::Debug::Log(DebugName() +
                         " => Returning mobile version of panel: " + SE::B(mobile->first));
    }
    return mobile->second;
  }
  return found->second;
}

// Uses GetPanel, so it answers for the mobile version where there is one, and an unknown name
// gives false and may log an error.
bool PanelSupervisor::IsPanelShowing(const std::string& panelName) {
  ISupervisedPanel* panel = GetPanel(panelName);
  return panel != nullptr && panel->IsShownOrInShowTransision();
}

// A panel that is hidden or still hiding is told to show; the other two states are settled early.
// If the name is unknown, onComplete is not called.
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
  // Cleared before the state is looked at, so that even a panel already on screen counts as wanted
  // and can come back after a group hid it.
  panel->SetHidingItSelf(false);
  if (panel->State() == TransitionState::ShowTransition) {
    // Joins the transition already running; the duration and skipAnimation of this call have no
    // effect on it.
    if (onComplete) panel->Events().OnShowComplete().AddOneTimeListener(onComplete);
    return;
  }
  if (panel->State() == TransitionState::Shown) {
    // Nothing is left to wait for, so the callback runs before this call returns.
    if (onComplete) onComplete();
    return;
  }
  if (Traces(TraceLevel::Info)) {
    engine::Debug::Log(DebugName() + " => Showing panel: " + SE::C(SE::B(panelName), C::Green),
                       &panel->SceneObject());
  }
  // skipAnimation wins over a duration, which is then dropped.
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
  // Set even if the panel is already hidden. A panel hidden through its group and then by request
  // stays hidden when the group is released, because the release passes over panels with this
  // mark.
  panel->SetHidingItSelf(true);
  if (panel->IsShownOrInShowTransision()) {
    if (Traces(TraceLevel::Info)) {
      engine::Debug::Log(
          DebugName() + " => Hiding panel: " + SE::C(SE::B(panelName), C::ForestGreen),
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
    // Already on its way out, so the callback waits for the end of that transition.
    if (onComplete) panel->Events().OnHideComplete().AddOneTimeListener(onComplete);
    return;
  }
  // The panel is already hidden, so the callback runs at once.
  if (onComplete) onComplete();
}

// The name is looked up when the delay ends, so the panel may be registered in the meantime. If
// the supervisor is gone by then, nothing is shown and onComplete is not called.
void PanelSupervisor::ShowPanelDelayed(const std::string& panelName, float delay,
                                       Callback onComplete, std::optional<float> duration) {
  engine::Ref<PanelSupervisor> self(this);
  Core::Utilities::Execute::Delayed(delay, [self, panelName, onComplete, duration] {
    if (self) self.Get()->ShowPanelImpl(panelName, onComplete, false, duration);
  });
}

void PanelSupervisor::ShowPanelDelayed(const std::string& panelName, float delay,
                                       Callback onComplete, bool skipAnimation) {
  engine::Ref<PanelSupervisor> self(this);
  Core::Utilities::Execute::Delayed(delay, [self, panelName, onComplete, skipAnimation] {
    // This overload has no duration to pass on, even when skipAnimation is false.
    if (self) self.Get()->ShowPanelImpl(panelName, onComplete, skipAnimation, std::nullopt);
  });
}

// The panel is not marked as hiding itself until the delay is over, so until then a group release
// can still show it.
void PanelSupervisor::HidePanelDelayed(const std::string& panelName, float delay,
                                       Callback onComplete, std::optional<float> duration) {
  engine::Ref<PanelSupervisor> self(this);
  Core::Utilities::Execute::Delayed(delay, [self, panelName, onComplete, duration] {
    if (self) self.Get()->HidePanelImpl(panelName, onComplete, false, duration);
  });
}

void PanelSupervisor::HidePanelDelayed(const std::string& panelName, float delay,
                                       Callback onComplete, bool skipAnimation) {
  engine::Ref<PanelSupervisor> self(this);
  Core::Utilities::Execute::Delayed(delay, [self, panelName, onComplete, skipAnimation] {
    if (self) self.Get()->HidePanelImpl(panelName, onComplete, skipAnimation, std::nullopt);
  });
}

// Returns true only if the panel brought a new group record. False covers a rejected duplicate,
// but also a registered panel with no group or with one already known, so it is no sign of
// failure.
bool PanelSupervisor::AddPanel(ISupervisedPanel& panel) {
  // Comes before the duplicate check, so a rejected panel gets the level as well.
  if (overrideDebugInPanels) panel.SetDebugLevel(debugLevel);
  const std::string& name = panel.SceneObject().Name();
  if (allPanels_.count(name) > 0) {
    if (Traces(TraceLevel::Error)) {
      engine::Debug::LogError("Already have panel with name: " + name, &panel.SceneObject());
    }
    return false;
  }
  panel.AssignSupervisor(this);
  allPanels_[name] = &panel;
  registrationOrder_.push_back(&panel);
  if (Traces(TraceLevel::Verbose)) {
    engine::Debug::Log(DebugName() + " => HASFLAG: " + SE::B(name) + " " +
                       PanelGroupName(panel.InGroup()));
  }
  const PanelGroup group = panel.InGroup();
  // No record may have group 0: HasAllBits is true for zero bits, so nearly every request to hide
  // groups would select it.
  if (static_cast<int>(group) == 0) return false;
  // Panels of the same group share one record, so there is a single list of who hides that group.
  const bool known =
      std::any_of(allGroupHiders_.begin(), allGroupHiders_.end(),
                  [group](const GroupHider& g) { return HasAllBits(g.group, group); });
  if (known) return false;
  allGroupHiders_.push_back(GroupHider{group, {}});
  return true;
}

void PanelSupervisor::RemovePanel(ISupervisedPanel& panel) {
  const std::string& name = panel.SceneObject().Name();
  auto found = allPanels_.find(name);
  // A rejected duplicate that goes away must not take the registered panel's entry with it.
  if (found != allPanels_.end() && found->second == &panel) allPanels_.erase(found);
  // Must come before Release, which shows panels of freed groups from this list and could
  // otherwise show the one being removed.
  std::erase(registrationOrder_, &panel);
  // What the panel still holds would otherwise stay taken for good.
  Release(panel, name, true, false);
  // Release still reads the holds, so the entry goes last. The key is an address, which a later
  // panel may reuse.
  holds_.erase(&panel);
}

// Acts at the start of a transition; a report in the Shown or Hidden state changes nothing. The
// effects therefore cover the whole show animation and end as soon as hiding begins.
void PanelSupervisor::HandleOnTransitionStateChanged(ISupervisedPanel& panel,
                                                     bool skippedAnimation) {
  if (panel.State() == TransitionState::ShowTransition) {
    OnPanelGoingToBeShown(panel, skippedAnimation);
  } else if (panel.State() == TransitionState::HideTransition) {
    OnPanelGoingToBeHidden(panel, skippedAnimation);
  }
}

void PanelSupervisor::OnPanelGoingToBeShown(ISupervisedPanel& panel, bool skippedAnimation) {
  const std::string& name = panel.SceneObject().Name();
  if (Traces(TraceLevel::Verbose)) {
    engine::Debug::Log(DebugName() + " => Showing: " + SE::C(SE::B(name), C::Gray));
  }
  // Creates an empty entry on the first show. Its flags make a repeated report count only once per
  // panel.
  Holds& holds = holds_[&panel];
  if (panel.BlockForWorld()) {
    if (Traces(TraceLevel::Info)) {
      engine::Debug::Log(DebugName() + " =>" +
                         SE::C(SE::B(name) + " is blocking raycasts", C::Yellow));
    }
    if (!holds.world) {
      holds.world = true;
      ++worldBlockers_;
    }
    // Placed anew for every blocking panel, so the blockers follow the current cameras.
    BlockForWorld(true);
  }
  // Only the step from 0 to 1 pauses the camera. With two such panels open, the second just raises
  // the count to 2, and control returns when both have let go.
  if (panel.FreeMouse() && !holds.mouse) {
    holds.mouse = true;
    if (++mouseFreers_ == 1) PauseCameraControl(true);
  }
  if (panel.PauseSim()) {
    if (!holds.sim) {
      holds.sim = true;
      ++simPausers_;
    }
    // Sent on every report from a pausing panel, not only the first, so a sim set running in
    // between is stopped again.
    SetSimRunning(false);
  }
  // Comes last so that this panel's own holds are already counted. If it replaces another pausing
  // panel, the count goes 1, 2, 1 and the sim is not resumed in between.
  HandleGroupsToHideOnShow(panel, skippedAnimation);
}

void PanelSupervisor::OnPanelGoingToBeHidden(ISupervisedPanel& panel, bool skippedAnimation) {
  const std::string& name = panel.SceneObject().Name();
  if (Traces(TraceLevel::Verbose)) {
    engine::Debug::Log(DebugName() + " => Hiding: " + SE::B(name));
  }
  Release(panel, name, skippedAnimation, true);
}

// Gives back what a panel holds, for one that hides (touchPanels true) and for one that is removed
// (false). In the second case the panel's flags are not asked.
void PanelSupervisor::Release(ISupervisedPanel& panel, const std::string& name,
                              bool skippedAnimation, bool touchPanels) {
  auto found = holds_.find(&panel);
  // Copied and cleared before any effect is undone, so a nested report from the same panel finds
  // nothing left to release twice.
  Holds holds = found != holds_.end() ? found->second : Holds{};
  if (found != holds_.end()) found->second = Holds{};
  // The flags are read from the panel while it reports; a removed panel is judged by its holds
  // alone, since its flags may have changed since it showed.
  if ((touchPanels && panel.BlockForWorld()) || holds.world) {
    if (Traces(TraceLevel::Info)) {
      engine::Debug::Log(DebugName() + " =>" +
                         SE::C(SE::B(name) + " is un-blocking raycasts", C::Green));
    }
    // Only a panel that was counted lowers the count. One that hides without a recorded hold can
    // still switch the blockers off, but only when the count is 0.
    if (holds.world) worldBlockers_ = std::max(0, worldBlockers_ - 1);
    if (worldBlockers_ == 0) BlockForWorld(false);
  }
  if ((touchPanels && panel.FreeMouse()) || holds.mouse) {
    // Unlike the world and the sim, camera control resumes only if this panel really held the
    // mouse.
    if (holds.mouse) {
      mouseFreers_ = std::max(0, mouseFreers_ - 1);
      if (mouseFreers_ == 0) PauseCameraControl(false);
    }
  }
  if ((touchPanels && panel.PauseSim()) || holds.sim) {
    if (holds.sim) simPausers_ = std::max(0, simPausers_ - 1);
    // The second argument selects the quiet lookup for a panel being removed.
    if (simPausers_ == 0) SetSimRunning(true, !touchPanels);
  }
  if (touchPanels) {
    HandleGroupsToShowOnHide(panel, skippedAnimation);
    return;
  }
  // A removed panel leaves every group record it hid; the groups come back when nobody else
  // hides them.
  for (GroupHider& record : allGroupHiders_) {
    // Goes by the lists themselves rather than by the groups the panel names now, which may differ
    // from those it hid.
    if (!Contains(record.hiderPanels, &panel)) continue;
    std::erase(record.hiderPanels, &panel);
    if (!record.hiderPanels.empty()) continue;
    for (ISupervisedPanel* other : PanelsInOrder()) {
      if (HasAllBits(other->InGroup(), record.group) && other->State() == TransitionState::Hidden &&
          !other->HidingItSelf()) {
        // Calls the panel directly instead of ShowPanelImpl, so no mobile version is substituted.
        other->Show(nullptr, skippedAnimation);
      }
    }
  }
}

// A missing player and a player without camera control end the same way, in a log message.
void PanelSupervisor::PauseCameraControl(bool pause) {
  PlayerControl* control = Player::Exists() ? Player::Instance()->CameraControl() : nullptr;
  if (control) {
    control->Pause(pause, false);
    return;
  }
  if (Traces(TraceLevel::Info)) {
    engine::Debug::Log(DebugName() + (pause ? " => Tried to set "
                                              "[Player.Instance.CameraControl.Pause(true, false)] "
                                              "but it doesn't exist."
                                            : " => Tried to set "
                                              "[Player.Instance.CameraControl.Pause(false, false)] "
                                              "but it doesn't exist."));
  }
}

void PanelSupervisor::SetSimRunning(bool running, bool quietLookup) {
  // Stays null when the hub does not exist or the quiet lookup fails; both lead to the message
  // below instead of a call.
  BrisdalSim* hub = nullptr;
  if (BrisdalSim::Exists()) {
    if (quietLookup) {
      // A panel going with its scene may outlive the hub; asking the hub's accessor then would
      // report a missing hub as an error.
      engine::SceneObject* object = engine::Scenes::Find(BrisdalSim::kObjectName);
      hub = object ? object->GetComponent<BrisdalSim>() : nullptr;
    } else {
      hub = BrisdalSim::Instance();
    }
  }
  std::string text;
  if (hub) {
    hub->SetIsRunning(running);
    text = running ? " => SIM unpaused by PanelSupervisor" : " => SIM paused by PanelSupervisor";
  } else {
    text = running ? " => PanelSupervisor tried to set [BrisdalSim.Instance.IsRunning = true] "
                     "but it doesn't exist."
                   : " => Tried to set [BrisdalSim.Instance.IsRunning = false] but it doesn't "
                     "exist.";
  }
  if (Traces(TraceLevel::Info)) engine::Debug::Log(DebugName() + text);
}

// Returns pointers into allGroupHiders_, so what callers do to hiderPanels changes the registry
// itself.
std::vector<GroupHider*> PanelSupervisor::SelectRecords(PanelGroup groups) {
  std::vector<GroupHider*> selected;
  const int g = static_cast<int>(groups);
  // The None bit cancels the whole request, whatever else is set. Since -1 contains that bit too,
  // it has to be excepted here.
  if (g != -1 && (g & static_cast<int>(PanelGroup::None)) != 0) return selected;
  for (GroupHider& record : allGroupHiders_) {
    // A record is selected only if all its bits are requested. A request of 6 (Time and
    // Objectives) takes the records 2 and 4, but not 66 (Time and Hint).
    if (g == -1 || HasAllBits(groups, record.group)) selected.push_back(&record);
  }
  return selected;
}

void PanelSupervisor::HandleGroupsToHideOnShow(ISupervisedPanel& panel, bool skippedAnimation) {
  for (GroupHider* record : SelectRecords(panel.GroupsToHideWhenActive())) {
    // Entered once however often the panel reports, so a single removal frees the group. It is
    // entered before the panels are hidden, so the group already counts as taken while they react.
    if (!Contains(record->hiderPanels, &panel)) record->hiderPanels.push_back(&panel);
    const PanelGroup group = record->group;
    if (Traces(TraceLevel::Info)) {
      engine::Debug::Log(DebugName() + " => Hiding group " + PanelGroupName(group) +
                         ". Panel count: " + std::to_string(record->hiderPanels.size()));
    }
    for (ISupervisedPanel* other : PanelsInOrder()) {
      // A panel with group 0 never matches, because a record has at least one bit.
      if (HasAllBits(other->InGroup(), group) && other->IsShownOrInShowTransision()) {
        // Hidden directly, not through HidePanelImpl, so the panel is not marked as hiding itself.
        // That is how the release later knows it may show it again.
        other->Hide(nullptr, skippedAnimation);
      }
    }
  }
}

void PanelSupervisor::HandleGroupsToShowOnHide(ISupervisedPanel& panel, bool skippedAnimation) {
  for (GroupHider* record : SelectRecords(panel.GroupsToHideWhenActive())) {
    const PanelGroup group = record->group;
    // Logged before the removal, so the count still includes this panel if it was listed.
    if (Traces(TraceLevel::Info)) {
      engine::Debug::Log(DebugName() + " => Unhiding group " + PanelGroupName(group) +
                         ". Panel count: " + std::to_string(record->hiderPanels.size()));
    }
    std::erase(record->hiderPanels, &panel);
    // If two panels hide the minimap, closing the first leaves one entry and the minimap stays
    // hidden; closing the second empties the list and brings it back.
    if (!record->hiderPanels.empty()) continue;
    for (ISupervisedPanel* other : PanelsInOrder()) {
      if (HasAllBits(other->InGroup(), group) && other->State() == TransitionState::Hidden &&
          !other->HidingItSelf()) {
        other->Show(nullptr, skippedAnimation);
      }
    }
  }
}

// Puts a thin box across the camera's view, creating it only if the Ref holds no object. As a
// child of the camera it moves and turns with it, so position and size are set in local terms.
void PanelSupervisor::PlaceBlocker(engine::Ref<engine::SceneObject>& blocker, const char* name,
                                   engine::Transform& camera) {
  if (!blocker) {
    engine::SceneObject* created = engine::SceneObject::CreateChild(name, camera.Owner());
    created->GetTransform().SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
    created->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
    blocker = created;
  }
  // A camera object without a lens of its own is taken to have a new camera's lens.
  static const engine::Camera kDefaultLens;
  const engine::Camera* lens = camera.Owner().GetComponent<engine::Camera>();
  if (!lens) lens = &kDefaultLens;
  using Core::Utilities::CameraExtensions;
  // Just beyond the near plane: a near distance of 0.3 gives 0.303 + 0.05 = 0.353. With a unit box
  // scaled to a depth of 0.05, the front face is at 0.328, still in front of the camera's near
  // limit.
  const float d = lens->nearClipPlane() * 1.01f + 0.05f;
  engine::Transform& t = blocker.Get()->GetTransform();
  t.SetLocalPosition({0, 0, d});
  // Width and height are those of the view at distance d, so the box fills the view whatever the
  // lens.
  t.SetLocalScale({CameraExtensions::CalculateFrustumWidthAtDistance(*lens, d),
                   CameraExtensions::CalculateFrustrumHeightAtDistance(*lens, d), 0.05f});
}

// Places the blockers for the cameras it finds and then switches them on or off. Placement also
// happens when unblocking, so a blocker may be created only to be switched off. Without a player
// nothing is touched.
void PanelSupervisor::BlockForWorld(bool block) {
  if (!Player::Exists()) {
    if (Traces(TraceLevel::Info)) {
      engine::Debug::LogWarning(DebugName() +
                                " => Tried to call [BlockForWorld(bool)] but it's requirement "
                                "Player.Exists == true wasn't met.");
    }
    return;
  }
  if (PlayerControl* control = Player::Instance()->CameraControl()) {
    if (engine::Transform* camera = control->PlayerCamera()) {
      PlaceBlocker(mainCameraRaycastBlocker_, "MainCameraWorldRaycastBlocker", *camera);
    }
  }
  if (CustomCameraControl::Exists()) {
    if (engine::Transform* camera = CustomCameraControl::Instance().GetCustomCamera()) {
      PlaceBlocker(customCameraRaycastBlocker_, "CustomCameraWorldRaycastBlocker", *camera);
    }
  }
  // Covers both blockers, even one whose camera was not found this time, so an older blocker is
  // switched too; one that was never created is skipped.
  for (engine::Ref<engine::SceneObject>* blocker :
       {&mainCameraRaycastBlocker_, &customCameraRaycastBlocker_}) {
    if (engine::SceneObject* object = blocker->Get()) object->SetActive(block);
  }
}

}  // namespace Core::Gui::PanelSupervision
