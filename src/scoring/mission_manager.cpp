#include "scoring/mission_manager.h"

#include <algorithm>

#include "app/brisdal_sim.h"
#include "engine/core/debug.h"
#include "engine/core/type_registry.h"
#include "player/player.h"
#include "scoring/mission.h"
#include "scoring/mission_item.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<MissionManager>("Core.MissionManager")
      .Field("addInteractObjectivesToMap", &MissionManager::addInteractObjectivesToMap)
      .Field("addTalkToObjectivesToMap", &MissionManager::addTalkToObjectivesToMap);
  return true;
}();

}  // namespace

void MissionManager::Awake() {
  DisplayObjectives = true;
  if (BrisdalSim* hub = BrisdalSim::Instance()) hub->SetMissionManager(this);
}

const Mission* MissionManager::FindTemplate(const std::string& missionName) const {
  for (const auto& mission : Missions) {
    if (mission && mission->Name == missionName) return mission.get();
  }
  return nullptr;
}

bool MissionManager::MissionExists(const std::string& missionName) const {
  return FindTemplate(missionName) != nullptr;
}

std::shared_ptr<Mission> MissionManager::SpawnMission(const std::string& missionName) {
  engine::Debug::Log("SPAWNING MISSION " + missionName, this);
  const Mission* found = FindTemplate(missionName);
  if (!found) {
    engine::Debug::LogWarning("Could not load mission: " + missionName, this);
    return nullptr;
  }
  std::shared_ptr<Mission> mission = found->Copy();
  if (Player* player = Player::Instance()) {
    player->AddMission(mission);
  } else {
    // Nobody would update or end it; the caller still gets the copy.
    engine::Debug::LogWarning("No player to give the mission to: " + missionName, this);
  }
  return mission;
}

void MissionManager::RegisterItem(MissionItem* missionItem) {
  missionItems_.emplace_back(missionItem);
}

void MissionManager::UnregisterItem(MissionItem* missionItem) {
  engine::Debug::Log("Remove mission item: " + (missionItem ? missionItem->Name : std::string()),
                     this);
  auto found = std::find_if(missionItems_.begin(), missionItems_.end(),
                            [missionItem](const auto& ref) { return ref.Raw() == missionItem; });
  if (found != missionItems_.end()) missionItems_.erase(found);
}

MissionItem* MissionManager::GetMissionItem(const std::string& itemName) const {
  for (const auto& ref : missionItems_) {
    if (MissionItem* item = ref.Get(); item && item->Name == itemName) return item;
  }
  return nullptr;
}

std::vector<MissionItem*> MissionManager::GetMissionItems(const std::string& name) const {
  std::vector<MissionItem*> found;
  for (const auto& ref : missionItems_) {
    if (MissionItem* item = ref.Get(); item && item->Name == name) found.push_back(item);
  }
  return found;
}

}  // namespace Core
