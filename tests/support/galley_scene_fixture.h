#pragma once

// The galley of the content, loaded through the scene loader as the app loads it, with the
// terminal presenter taking scripted input and printing what a person would see. Header only: it
// is used by tests that link the simulation library.

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/data_carrier.h"
#include "app/js_mediator.h"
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
    // The galley as the local learner's company plays it (its mission script is compiled at the
    // start), unless the test chose a company of its own.
    savedCompany_ = Core::JSMediator::CompanyName();
    if (!savedCompany_ || savedCompany_->empty()) Core::JSMediator::SetCompanyName("dovek");
    engine::Application::SetContentPath(SIM_CONTENT_DIR);
    engine::Resources::SetContentRoot(SIM_CONTENT_DIR);
    ASSERT_TRUE(engine::Scenes::LoadBuildList(SIM_CONTENT_DIR "/build.json"));
    engine::SceneObject::Create("Loader")->AddComponent<Core::SceneLoader>()->Load("Galley");
    // Heard from the first frame on: the crew's kernels start with the scene.
    for (auto type : kHeard) {
      Core::DataCarrier::Instance().MessageBus().Register(
          type, [this, type](const Core::MessageSystem::MessageData& data) {
            heard[type].push_back(Named(data));
          });
    }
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
    Core::JSMediator::SetCompanyName(savedCompany_);
    EngineTest::TearDown();
  }

  // What a message is about: the character or object it carries, or the key of a reaction.
  static std::string Named(const Core::MessageSystem::MessageData& data) {
    if (const auto* character = std::any_cast<Core::Character*>(&data))
      return *character ? (*character)->Owner().Name() : "none";
    if (const auto* object = std::any_cast<engine::SceneObject*>(&data))
      return *object ? (*object)->Name() : "none";
    if (const auto* array = std::any_cast<Core::MessageSystem::ObjectArray>(&data)) {
      const auto* key = array->empty() ? nullptr : std::any_cast<std::string>(&(*array)[0]);
      return key ? *key : "?";
    }
    return "?";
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
  // The messages of these kinds since the scene was loaded, by what they are about.
  static constexpr Core::MessageSystem::Message::Type kHeard[] = {
      Core::MessageSystem::Message::Type::NPC_CHECKOUTQUEUE_ENTERED,
      Core::MessageSystem::Message::Type::NPC_CHECKOUTQUEUE_EXITED,
      Core::MessageSystem::Message::Type::NPC_EYE_CONTACT,
      Core::MessageSystem::Message::Type::TRIGGER,
      Core::MessageSystem::Message::Type::DISORDER_SHOW,
      Core::MessageSystem::Message::Type::DISORDER_HIDE,
      Core::MessageSystem::Message::Type::DISORDER_FIX_FAST,
      Core::MessageSystem::Message::Type::DISORDER_FIX_SLOW};
  std::map<Core::MessageSystem::Message::Type, std::vector<std::string>> heard;

 private:
  std::optional<std::string> savedCompany_;
};

}  // namespace testsupport
