#pragma once

// The galley of the content, loaded through the scene loader as the app loads it, with the
// terminal presenter taking scripted input and printing what a person would see. Header only: it
// is used by tests that link the simulation library.

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/data_carrier.h"
#include "app/message.h"
#include "app/scene_loader.h"
#include "characters/character.h"
#include "dialogs/dialog_cache.h"
#include "engine/core/application.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/resources/resources.h"
#include "engine/ui/terminal_presenter.h"
#include "player/custom_camera_control.h"
#include "player/first_person_control.h"
#include "player/player.h"
#include "scoring/score_modificator.h"
#include "tests/support/engine_fixture.h"

namespace testsupport {

class GalleySceneTest : public EngineTest {
 protected:
  static constexpr float kDt = 1.0f / 30.0f;

  void SetUp() override {
    EngineTest::SetUp();
    engine::Application::SetContentPath(SIM_CONTENT_DIR);
    engine::Resources::SetContentRoot(SIM_CONTENT_DIR);
    ASSERT_TRUE(engine::Scenes::LoadBuildList(SIM_CONTENT_DIR "/build.json"));
    engine::SceneObject::Create("Loader")->AddComponent<Core::SceneLoader>()->Load("Galley");
    Frames(2, kDt);  // the scene starts; the mesh is baked
    player = Core::Player::Instance();
    ASSERT_NE(player, nullptr);
    control = dynamic_cast<Core::FirstPersonControl*>(player->CameraControl());
    ASSERT_NE(control, nullptr);
    body = &player->Owner();
    eyes = control->PlayerCamera();
    ASSERT_NE(eyes, nullptr);
    ASSERT_TRUE(Core::CustomCameraControl::Exists());
    cinematic = &Core::CustomCameraControl::Instance();
    cook = Find("Cook")->GetComponent<Core::Character>();
    captain = Find("Captain")->GetComponent<Core::Character>();
    ASSERT_TRUE(cook && captain);

    engine::ui::TerminalPresenter::Options options;
    options.input = &commands;
    options.output = &screen;
    options.echoCommands = false;
    options.learner = [] {
      return Core::Player::Instance() ? &Core::Player::Instance()->Owner() : nullptr;
    };
    options.sightings = [] {
      std::vector<engine::ui::TerminalPresenter::Sighting> all;
      for (auto* character : engine::Scenes::FindObjectsOfType<Core::Character>())
        all.push_back({character->Owner().Name(), character->head->GetTransform().position()});
      return all;
    };
    presenter = std::make_unique<engine::ui::TerminalPresenter>(options);
    ASSERT_TRUE(presenter->Install());
    Core::DataCarrier::Instance().MessageBus().Register(
        Core::MessageSystem::Message::Type::SCORE,
        [this](const Core::MessageSystem::MessageData& data) {
          scores.push_back(*std::any_cast<std::shared_ptr<Core::ScoreModificator>>(data));
        });
  }
  void TearDown() override {
    presenter.reset();
    Core::Dialogs::DialogCache::AllDialogs.clear();
    EngineTest::TearDown();
  }

  static engine::SceneObject* Find(const std::string& path) {
    engine::SceneObject* o = engine::Scenes::Find(path);
    EXPECT_NE(o, nullptr) << path;
    return o;
  }
  // Steps frames until `done` holds, at most `seconds` of game time; calls `each` after every
  // frame.
  static bool Until(const std::function<bool()>& done, float seconds,
                    const std::function<void()>& each = nullptr) {
    for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
      if (done()) return true;
      Frames(1, kDt);
      if (each) each();
    }
    return done();
  }
  void Run(const std::string& command) { ASSERT_TRUE(presenter->Execute(command)) << screen.str(); }
  engine::Vector3 Position() const { return body->GetTransform().position(); }
  float Yaw() const { return body->GetTransform().eulerAngles().y; }
  void Place(engine::Vector3 at, float yaw) {
    player->Teleport(at, false);
    body->GetTransform().SetEulerAngles({0, yaw, 0});
    control->HardResetToPlayer();
    Frames(1, kDt);
  }

  Core::Player* player = nullptr;
  Core::FirstPersonControl* control = nullptr;
  engine::SceneObject* body = nullptr;
  engine::Transform* eyes = nullptr;
  Core::CustomCameraControl* cinematic = nullptr;
  Core::Character* cook = nullptr;
  Core::Character* captain = nullptr;
  std::istringstream commands;
  std::ostringstream screen;
  std::unique_ptr<engine::ui::TerminalPresenter> presenter;
  std::vector<Core::ScoreModificator> scores;
};

}  // namespace testsupport
