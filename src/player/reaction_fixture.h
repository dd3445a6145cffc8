#pragma once

#include <any>
#include <string>
#include <vector>

#include "app/brisdal_sim.h"
#include "app/data_carrier.h"
#include "app/message.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "player/player.h"
#include "player/player_control.h"
#include "tests/support/engine_fixture.h"

namespace Core {

// A scene with the session bus, and every TRIGGER written down as it is delivered.
class ReactionTest : public testsupport::EngineTest {
 protected:
  struct Fired {
    std::any key;  // empty for a reaction without a key
    engine::Transform* transform = nullptr;
  };

  void SetUp() override {
    EngineTest::SetUp();
    fired.clear();
    scene_ = &engine::Scenes::CreateScene("Galley");
    DataCarrier::Instance().MessageBus().Register(
        MessageSystem::Message::Type::TRIGGER, [this](const MessageSystem::MessageData& data) {
          const auto& payload = std::any_cast<const MessageSystem::ObjectArray&>(data);
          fired.push_back({payload.at(0), std::any_cast<engine::Transform*>(payload.at(1))});
        });
  }
  // The keys delivered since the last call; "<none>" for an empty element 0.
  std::vector<std::string> Delivered() {
    DataCarrier::Instance().MessageBus().Update();
    std::vector<std::string> keys;
    for (const Fired& f : fired)
      keys.push_back(f.key.has_value() ? std::any_cast<std::string>(f.key) : "<none>");
    fired.clear();
    return keys;
  }

  // The learner with its control in a scene with a hub, at the position; woken.
  Player* MakeLearner(const engine::Vector3& position) {
    if (!engine::Scenes::Find(BrisdalSim::kObjectName))
      engine::SceneObject::Create(BrisdalSim::kObjectName, scene_)->AddComponent<BrisdalSim>();
    engine::SceneObject* body = engine::SceneObject::Create("Player", scene_);
    body->GetTransform().SetPosition(position);
    control_ = body->AddComponent<PlayerControl>();
    control_->debug = false;
    return body->AddComponent<Player>();
  }

  engine::Scene* scene_ = nullptr;
  PlayerControl* control_ = nullptr;
  std::vector<Fired> fired;
};

}  // namespace Core
