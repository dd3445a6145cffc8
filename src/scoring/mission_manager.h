#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace Core {

class Mission;
class MissionItem;

// The scene's store of mission templates. The storyline spawns a fresh copy of a template for
// the learner when a game event or a dialog tag names it. It registers itself as the hub's
// mission manager when it wakes. Main thread only.
class MissionManager : public engine::Component {
 public:
  // Scene settings: whether objectives put their items and characters on the minimap.
  bool addInteractObjectivesToMap = true;
  bool addTalkToObjectivesToMap = false;

  // The templates, in script order; they are never begun.
  std::vector<std::shared_ptr<Mission>> Missions;
  // Data for a view that lists objectives; true from the moment the manager wakes.
  bool DisplayObjectives = false;

  // Appends the missions of a script to the templates. An empty text takes the text resource
  // "<company name in lower case>/Missions"; with none either, logs "Missions must be set!".
  // Scene wiring calls it by the name "Compile" (a text argument, or none for the resource).
  void Compile(const std::string& missions = {});
  // Compiles one objective line and appends it, unbegun, to the phase at that index of the
  // player's first active mission of that name. Nothing for a mission the player does not have;
  // a line that does not compile or a phase out of range is logged and adds nothing.
  void AddObjectiveToMission(const std::string& missionName, int phase,
                             const std::string& objective);

  // True when a template of exactly that name (case-sensitive) exists.
  bool MissionExists(const std::string& missionName) const;
  // A fresh copy of the first template of that name, put first in the player's missions and
  // begun; null, with a warning, when there is no such template. Without a player record the
  // copy is returned unbegun, with a warning.
  std::shared_ptr<Mission> SpawnMission(const std::string& missionName);

  // The item registry, in registration order; an item may be registered twice.
  void RegisterItem(MissionItem* missionItem);
  // Removes the first occurrence.
  void UnregisterItem(MissionItem* missionItem);
  // The first registered item of that name, or null.
  MissionItem* GetMissionItem(const std::string& itemName) const;
  // Every registered item of that name, in registration order.
  std::vector<MissionItem*> GetMissionItems(const std::string& name) const;
  const std::vector<engine::Ref<MissionItem>>& MissionItems() const { return missionItems_; }

 protected:
  void Awake() override;

 private:
  const Mission* FindTemplate(const std::string& missionName) const;

  std::vector<engine::Ref<MissionItem>> missionItems_;
};

}  // namespace Core
