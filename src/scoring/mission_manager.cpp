/*
 * Keeps the mission templates and the registry of mission items, and offers the calls that scenes
 * wire to them. Compile turns a script into templates, SpawnMission copies one of them and gives
 * the copy to the learner, and AddObjectiveToMission extends a mission the learner already has.
 * Items enter and leave the registry themselves, and objectives look them up by name. Awake must
 * have run before the hub can lead anyone to this manager.
 */
#include "scoring/mission_manager.h"

#include <algorithm>

#include "app/brisdal_sim.h"
#include "app/data_carrier.h"
#include "app/js_mediator.h"
#include "app/message.h"
#include "app/message_bus.h"
#include "app/persistent_call.h"
#include "engine/core/debug.h"
#include "engine/core/type_registry.h"
#include "engine/core/value.h"
#include "engine/resources/resources.h"
#include "engine/text/ascii_case.h"
#include "player/player.h"
#include "scoring/mission.h"
#include "scoring/mission_compiler.h"
#include "scoring/mission_item.h"
#include "scoring/mission_objective.h"
#include "scoring/objective_compiler.h"

namespace Core {
namespace {

// Every running objective of that name in the current phases of the learner's missions; a name
// that no running objective has (its phase is over, or not yet begun) changes nothing.
void SucceedRunningObjectives(const std::string& objectiveName) {
  Player* player = Player::Instance();
  if (!player || objectiveName.empty()) return;
  // Copied: a succeeded objective ends, and its end may change the learner's missions.
  const std::vector<std::shared_ptr<Mission>> missions = player->Missions();
  for (const auto& mission : missions) {
    if (!mission || !mission->CurrentPhase) continue;
    // Copied for the same reason as the missions: Succeed may move the mission on to another phase
    // while this loop runs.
    const auto objectives = mission->CurrentPhase->Objectives;
    for (const auto& objective : objectives) {
      // The status is read just before each call, so an objective that an earlier success has
      // already ended is passed over.
      if (objective && objective->Status == ObjectiveStatus::InProgress &&
          objective->Name == objectiveName)
        objective->Succeed();
    }
  }
}

const bool kRegistered = [] {
  engine::TypeRegistry::Register<MissionManager>("Core.MissionManager")
      .Field("addInteractObjectivesToMap", &MissionManager::addInteractObjectivesToMap)
      .Field("addTalkToObjectivesToMap", &MissionManager::addTalkToObjectivesToMap);
  PersistentCall::RegisterMethod<MissionManager>("Compile", [](MissionManager& manager,
                                                               const engine::Value& script) {
    // A value that is not text becomes an empty script, which makes Compile load the company's
    // resource instead.
    manager.Compile(script.kind() == engine::Value::Kind::Text ? script.ToString() : std::string());
  });
  // Trigger objectives wait for a message that nothing of the system sends, and pick-up and
  // place objectives for a caller to complete them: the scene wires its objects to these.
  PersistentCall::RegisterMethod<MissionManager>(
      "MissionObjectiveTrigger", [](MissionManager& manager, const engine::Value& name) {
        if (name.kind() != engine::Value::Kind::Text || name.ToString().empty()) {
          engine::Debug::LogError("MissionObjectiveTrigger needs a trigger name", &manager);
          return;
        }
        DataCarrier::Instance().MessageBus().SendMessage(
            MessageSystem::Message::Type::MISSION_OBJECTIVE_TRIGGER, name.ToString());
      });
  PersistentCall::RegisterMethod<MissionManager>(
      "SucceedObjective", [](MissionManager&, const engine::Value& name) {
        // A value that is not text becomes an empty name, which the helper ignores without
        // logging.
        SucceedRunningObjectives(name.kind() == engine::Value::Kind::Text ? name.ToString()
                                                                          : std::string());
      });
  return true;
}();

}  // namespace

void MissionManager::Awake() {
  DisplayObjectives = true;
  if (BrisdalSim* hub = BrisdalSim::Instance()) hub->SetMissionManager(this);
}

// The first template of the name wins. The result points into Missions and belongs to it, so it
// must not be kept beyond a change to that list.
const Mission* MissionManager::FindTemplate(const std::string& missionName) const {
  for (const auto& mission : Missions) {
    if (mission && mission->Name == missionName) return mission.get();
  }
  return nullptr;
}

void MissionManager::Compile(const std::string& missions) {
  std::string script = missions;
  if (script.empty()) {
    const std::optional<std::string>& company = JSMediator::CompanyName();
    // The folder is the company name in lower case; with no company set, the path is just
    // "/Missions".
    const std::string path = engine::ToLowerAscii(company.value_or("")) + "/Missions";
    if (std::optional<std::string> resource = engine::Resources::LoadText(path)) {
      script = std::move(*resource);
    }
    // The size only: the script is the company's content, not a diagnostic.
    engine::Debug::Log(
        "Missions from resource " + path + ": " + std::to_string(script.size()) + " bytes", this);
  }
  // Reached with an empty script when the resource is missing or is itself empty; the existing
  // templates stay as they are.
  if (script.empty()) {
    engine::Debug::LogError("Missions must be set!", this);
    return;
  }
  // Appends to what is there. Compiling the same script twice therefore doubles the list, and
  // lookups keep finding the earlier template.
  for (auto& mission : MissionCompiler::Compile(script)) Missions.push_back(std::move(mission));
}

void MissionManager::AddObjectiveToMission(const std::string& missionName, int phase,
                                           const std::string& objective) {
  engine::Debug::Log("Adding objective to mission " + missionName, this);
  Player* player = Player::Instance();
  if (!player) return;
  std::shared_ptr<Mission> mission;
  // Searches the learner's own missions, not the templates, so a mission that was never spawned is
  // left alone without an error.
  for (const auto& active : player->Missions()) {
    if (active && active->Name == missionName) {
      mission = active;
      break;
    }
  }
  if (!mission) return;
  const std::string line = TrimMissionText(objective);
  ObjectiveData data;
  engine::Debug::Log("Compiling supplied mission data...", this);
  // The line is compiled and the phase checked before anything is appended, so a failure of either
  // leaves the mission unchanged.
  if (!ObjectiveCompiler(line).TryCompile(data)) {
    engine::Debug::LogError("Compile failed!", this);
    return;
  }
  engine::Debug::Log("Compile succeeded!", this);
  const auto& phases = mission->Phases();
  // Phases count from zero: a mission with two accepts 0 and 1. The size is cast to int so that
  // the comparison stays signed.
  if (phase < 0 || phase >= static_cast<int>(phases.size())) {
    engine::Debug::LogError("Mission " + missionName + " has no phase " + std::to_string(phase) +
                                " for the objective: " + line,
                            this);
    return;
  }
  // Appended only, not begun, even when that phase runs: a caller that wants it running now
  // goes through the player record, which begins it.
  phases[phase]->Objectives.push_back(MissionObjective::Factory(mission.get(), data));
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
  // The learner gets a copy, so the template remains in the list and the same mission can be
  // spawned again.
  std::shared_ptr<Mission> mission = found->Copy();
  if (Player* player = Player::Instance()) {
    player->AddMission(mission);
  } else {
    // Nobody would update or end it; the caller still gets the copy.
    engine::Debug::LogWarning("No player to give the mission to: " + missionName, this);
  }
  return mission;
}

// Does not check for duplicates: an item registered twice has two entries and needs two calls to
// UnregisterItem.
void MissionManager::RegisterItem(MissionItem* missionItem) {
  missionItems_.emplace_back(missionItem);
}

void MissionManager::UnregisterItem(MissionItem* missionItem) {
  engine::Debug::Log("Remove mission item: " + (missionItem ? missionItem->Name : std::string()),
                     this);
  // Matches on the raw address, because Get can yield null, as the lookups below allow for. Erases
  // one entry at most; an unknown item changes nothing.
  auto found = std::find_if(missionItems_.begin(), missionItems_.end(),
                            [missionItem](const auto& ref) { return ref.Raw() == missionItem; });
  if (found != missionItems_.end()) missionItems_.erase(found);
}

// Returns the earliest registered item of the name, skipping references that no longer yield an
// item.
MissionItem* MissionManager::GetMissionItem(const std::string& itemName) const {
  for (const auto& ref : missionItems_) {
    if (MissionItem* item = ref.Get(); item && item->Name == itemName) return item;
  }
  return nullptr;
}

// Keeps registration order and repeats an item that is registered more than once; an unknown name
// gives an empty list.
std::vector<MissionItem*> MissionManager::GetMissionItems(const std::string& name) const {
  std::vector<MissionItem*> found;
  for (const auto& ref : missionItems_) {
    if (MissionItem* item = ref.Get(); item && item->Name == name) found.push_back(item);
  }
  return found;
}

}  // namespace Core
