#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/brisdal_sim.h"
#include "app/data_carrier.h"
#include "characters/ai_agent.h"
#include "characters/ai_kernel.h"
#include "characters/character.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "player/player.h"
#include "player/player_control.h"
#include "tests/support/engine_fixture.h"

namespace testsupport {

// A small world for the kernel's conditions and events: a running hub, the learner with a
// control, and a cook at the origin with a character and an agent that runs no kernel.
class BehaviourWorldTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::SceneObject::Create("Carrier")->AddComponent<Core::DataCarrier>();
    hub = engine::SceneObject::Create(Core::BrisdalSim::kObjectName)
              ->AddComponent<Core::BrisdalSim>();
    hub->SetIsRunning(true);
    body = engine::SceneObject::Create("Player");
    control = body->AddComponent<Core::PlayerControl>();
    control->debug = false;
    player = body->AddComponent<Core::Player>();
    MakeCook();
  }

  // A new cook at the origin, with a bag of his own, in place of the old one.
  void MakeCook() {
    cook = engine::SceneObject::Create("Cook");
    character = cook->AddComponent<Core::Character>();
    agent = cook->AddComponent<Core::AIAgent>();
    agent->brainName = "";
  }

  void PlacePlayer(const engine::Vector3& position) { body->GetTransform().SetPosition(position); }

  // A state that only records that it was reached, named after the exit that leads to it.
  Core::AIState& Target(const std::string& name) {
    targets_.push_back(std::make_unique<Core::AIState>());
    targets_.back()->Name = name;
    return *targets_.back();
  }
  // Adds an exit of class E named `name` that leads to a target state of the same name.
  template <class E = Core::AIStateExitCondition>
  void AddExit(Core::AIState& state, const std::string& name) {
    auto exit = std::make_unique<E>();
    exit->Name = name;
    exit->NextStates.push_back(&Target(name));
    exit->OwnerState = &state;
    state.Exits.push_back(std::move(exit));
  }
  // The names of the states a state asked to go to.
  static std::vector<std::string> Chosen(const Core::AIState& state) {
    std::vector<std::string> names;
    for (const Core::AIState* next : state.NextStates) names.push_back(next->Name);
    return names;
  }

  Core::BrisdalSim* hub = nullptr;
  engine::SceneObject* body = nullptr;
  Core::PlayerControl* control = nullptr;
  Core::Player* player = nullptr;
  engine::SceneObject* cook = nullptr;
  Core::Character* character = nullptr;
  Core::AIAgent* agent = nullptr;

 private:
  std::vector<std::unique_ptr<Core::AIState>> targets_;
};

}  // namespace testsupport
