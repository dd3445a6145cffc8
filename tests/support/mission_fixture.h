#pragma once

#include <any>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/data_carrier.h"
#include "app/message.h"
#include "scoring/mission.h"
#include "scoring/mission_objective.h"
#include "tests/support/engine_fixture.h"

namespace testsupport {

// Records the mission messages of the session bus in arrival order ("MISSION_START", ...).
class MissionMessageJournal {
 public:
  MissionMessageJournal() {
    using Type = Core::MessageSystem::Message::Type;
    const std::pair<Type, const char*> kinds[] = {
        {Type::MISSION_END, "MISSION_END"},
        {Type::MISSION_START, "MISSION_START"},
        {Type::MISSION_PHASE_BEGIN, "MISSION_PHASE_BEGIN"},
        {Type::MISSION_PHASE_END, "MISSION_PHASE_END"},
        {Type::MISSION_OBJECTIVE_BEGIN, "MISSION_OBJECTIVE_BEGIN"},
        {Type::MISSION_OBJECTIVE_UPDATE, "MISSION_OBJECTIVE_UPDATE"},
        {Type::MISSION_OBJECTIVE_END, "MISSION_OBJECTIVE_END"}};
    for (const auto& [type, name] : kinds) {
      Core::DataCarrier::Instance().MessageBus().Register(
          type, [this, label = std::string(name)](const Core::MessageSystem::MessageData&) {
            entries.push_back(label);
          });
    }
  }
  std::vector<std::string> entries;
};

// Sends a message and pumps the bus once so listeners see it now.
inline void Deliver(Core::MessageSystem::Message::Type type,
                    Core::MessageSystem::MessageData data) {
  auto& bus = Core::DataCarrier::Instance().MessageBus();
  bus.SendMessage(type, std::move(data));
  bus.Update();
}

template <class T>
std::shared_ptr<T> AddObjective(Core::MissionPhase& phase, int withinSeconds = 0) {
  auto objective = std::make_shared<T>();
  objective->mission = phase.mission;
  objective->WithinSeconds = withinSeconds;
  phase.Objectives.push_back(objective);
  return objective;
}

// A mission template with one phase whose pick-up objective stays in progress, so a spawned copy
// runs until it is removed (a mission without phases is done as soon as it begins).
inline std::shared_ptr<Core::Mission> OpenMission(const std::string& name) {
  auto mission = std::make_shared<Core::Mission>(name);
  mission->AddPhase().Objectives.push_back(std::make_shared<Core::PickupObjective>());
  return mission;
}

}  // namespace testsupport
