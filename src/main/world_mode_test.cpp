#include "main/world_mode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/brisdal_sim.h"
#include "app/data_carrier.h"
#include "app/js_mediator.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/renderer.h"
#include "player/player.h"
#include "player/player_control.h"
#include "player/pointer.h"
#include "scoring/arrow_nav.h"
#include "scoring/mission.h"
#include "scoring/mission_objective.h"
#include "tests/support/cursor_doubles.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/mission_fixture.h"
#include "ui/widgets/award_box.h"
#include "ui/widgets/info_box_manager.h"
#include "ui/widgets/mouse_drawing.h"

namespace {

// Each mode takes its own prefix only, so a conversation and a scene can be asked for together.
TEST(WorldModeTest, SceneArgumentsNameTheSceneAndNothingElseDoes) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> scene;
  } cases[] = {
      {{"talk:9_MorningMeeting"}, std::nullopt},
      {{"scene:"}, std::nullopt},
      {{"talk:9_MorningMeeting", "scene:", "scene:Galley", "scene:Bridge"}, "Galley"},
      {{"Scene:Galley"}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WorldMode::Requested(c.args), c.scene) << c.args.back();
  }
}

class WorldModeNoticesTest : public testsupport::EngineTest {
 protected:
  void TearDown() override {
    Core::Pointer::ResetCursor();
    EngineTest::TearDown();
  }
  // The notices of the kinds asked for, "kind=text;" each.
  static std::string Notices(const std::vector<std::string>& kinds = {"cursor", "info"}) {
    std::string all;
    for (const auto& notice : WorldMode::Notices()) {
      if (std::find(kinds.begin(), kinds.end(), notice.kind) == kinds.end()) continue;
      all += notice.kind + "=" + notice.text + ";";
    }
    return all;
  }
};

// A person at the terminal sees what the crew ask for: the talk cursor and the info bubbles.
TEST_F(WorldModeNoticesTest, NameTheCursorImageAndTheInfoBubbleOnShow) {
  EXPECT_EQ(Notices(), "cursor=default;info=;") << "no hub, nothing pushed";
  Core::Pointer::PushCursor(testsupport::NamedCursor("talk_bubble"));
  EXPECT_EQ(Notices(), "cursor=talk_bubble;info=;");

  engine::SceneObject* hub = engine::SceneObject::Create(Core::BrisdalSim::kObjectName);
  hub->AddComponent<Core::BrisdalSim>();
  auto* info = engine::SceneObject::Create("Info")->AddComponent<Core::InfoBoxManager>();
  info->CreateInfoBubble("Wipe up the spill");
  EXPECT_EQ(Notices(), "cursor=talk_bubble;info=Wipe up the spill;")
      << "shown even without a conversation view";
  Frames(11, 1.0f);
  EXPECT_EQ(Notices(), "cursor=talk_bubble;info=;") << "the bubble's time is over";
  info->CreateInfoBubble("Talk to the cook");
  info->Clear();
  Core::Pointer::ResetCursor();
  EXPECT_EQ(Notices(), "cursor=default;info=;");

  // The hub's scene is gone (the menu scene loaded alone): nothing shown, nothing logged.
  engine::Destroy(hub);
  Frames(1);
  log.Clear();
  EXPECT_EQ(Notices(), "cursor=default;info=;");
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// The software cursor in the scene draws nothing of its own: the system cursor shows the pointer's
// image, and the notice names it; an image the software cursor draws wins.
TEST_F(WorldModeNoticesTest, NameThePointersImageWhileTheSoftwareCursorDrawsNone) {
  auto* drawing = engine::SceneObject::Create("Mouse")->AddComponent<Core::MouseDrawing>();
  Frames(1);
  Core::Pointer::PushCursor(testsupport::NamedCursor("talk_bubble"));
  EXPECT_EQ(Notices(), "cursor=talk_bubble;info=;");
  auto own = std::make_shared<engine::Sprite>();
  own->name = "hand";
  drawing->ChangeToNewCursor(own);
  EXPECT_EQ(Notices(), "cursor=hand;info=;");
}

// An award box reads as one line while it counts its life down, its paragraph break folded in;
// a box that has not started (the manager's template) or whose time is over says nothing.
TEST_F(WorldModeNoticesTest, NameTheAwardBoxWhileItShows) {
  auto* box = engine::SceneObject::Create("Award")->AddComponent<Core::AwardBox>();
  box->SetText("Well done! Fire Chief!\n\nKeep it up");
  box->SetLevel(2);
  EXPECT_EQ(Notices({"award"}), "award=;") << "not started yet";
  Frames(1, 0.5f);
  EXPECT_EQ(Notices({"award"}), "award=Well done! Fire Chief! Keep it up (medal 2);");
  Frames(10, 0.5f);
  EXPECT_EQ(Notices({"award"}), "award=;") << "its five seconds are over";
}

// The objectives of the learner's visible missions, with their counts and time, as a view would
// list them; hidden objectives and missions the view does not list leave them out.
TEST_F(WorldModeNoticesTest, NameTheObjectivesOfTheLearnersVisibleMissions) {
  engine::SceneObject::Create("Carrier")->AddComponent<Core::DataCarrier>();
  engine::SceneObject::Create(Core::BrisdalSim::kObjectName)->AddComponent<Core::BrisdalSim>();
  engine::SceneObject* body = engine::SceneObject::Create("Learner");
  body->AddComponent<Core::PlayerControl>()->debug = false;
  auto* player = body->AddComponent<Core::Player>();
  EXPECT_EQ(Notices({"objectives"}), "objectives=;");

  auto mission = std::make_shared<Core::Mission>("Galley round");
  Core::MissionPhase& phase = mission->AddPhase();
  auto doors = testsupport::AddObjective<Core::TriggerObjective>(phase, 90);
  doors->TriggerName = "door";
  doors->Count = 2;
  doors->DescriptionFromData = "Check the doors";
  auto hidden = testsupport::AddObjective<Core::PickupObjective>(phase);
  hidden->DescriptionFromData = Core::Mission::HIDE_MISSION_OBJECTIVE;
  auto blanket = testsupport::AddObjective<Core::PickupObjective>(phase);
  blanket->DescriptionFromData = "Take the fire blanket";
  auto unlisted = std::make_shared<Core::Mission>("Unlisted");
  testsupport::AddObjective<Core::PickupObjective>(unlisted->AddPhase())->DescriptionFromData =
      "Not for the view";
  unlisted->ShowInGUI = false;
  player->AddMission(unlisted);
  player->AddMission(mission);
  Frames(2, 0.1f);
  ASSERT_TRUE(mission->IsStarted());
  ASSERT_EQ(doors->Status, Core::ObjectiveStatus::InProgress);
  // "- mm:ss" of the time the objective has left now.
  auto left = [&doors] {
    const int s = doors->RemainingSeconds();
    const auto two = [](int v) { return std::string(v < 10 ? "0" : "") + std::to_string(v); };
    return " - " + two(s / 60) + ":" + two(s % 60);
  };
  const int before = doors->RemainingSeconds();
  EXPECT_GE(before, 89);
  EXPECT_EQ(Notices({"objectives"}), "objectives=\u2610 Check the doors (0 / 2)" + left() +
                                         " | \u2610 Take the fire blanket;");
  testsupport::Deliver(Core::MessageSystem::Message::Type::MISSION_OBJECTIVE_TRIGGER,
                       std::string("door"));
  Frames(10, 1.0f);
  EXPECT_EQ(doors->RemainingSeconds(), before - 10);
  EXPECT_EQ(Notices({"objectives"}), "objectives=\u2610 Check the doors (1 / 2)" + left() +
                                         " | \u2610 Take the fire blanket;");
}

// The mission arrow while it shows, at the point it was sent to; nothing while it is hidden.
TEST_F(WorldModeNoticesTest, NameWhereTheMissionArrowPointsWhileItShows) {
  EXPECT_EQ(Notices({"arrow"}), "arrow=;") << "no hub";
  engine::SceneObject::Create(Core::BrisdalSim::kObjectName)->AddComponent<Core::BrisdalSim>();
  auto* navigator = engine::SceneObject::Create("Arrow")->AddComponent<Core::ArrowNav>();
  for (auto* part : {&navigator->arrowHead, &navigator->arrowBody}) {
    engine::SceneObject* model = engine::SceneObject::Create("ArrowModel");
    model->AddComponent<engine::Renderer>();
    model->SetActive(false);
    *part = model;
  }
  Frames(1);
  ASSERT_NE(navigator->mainArrow.Get(), nullptr);
  navigator->SetPoint({3.95f, 0.2f, -1.5f});
  EXPECT_EQ(Notices({"arrow"}), "arrow=at (3.95, 0.20, -1.50);");
  navigator->Hide();
  EXPECT_EQ(Notices({"arrow"}), "arrow=;");
}

// Without the sign-in, the company key comes in as a launch argument before the scene loads.
TEST(WorldModeTest, ACompanyArgumentReachesTheSessionContext) {
  const std::optional<std::string> saved = Core::JSMediator::CompanyName();
  const std::vector<std::string> savedArguments = engine::Application::launchArguments();
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> company;
  } cases[] = {
      {{"scene:Nowhere", "companyname=dovek"}, "dovek"},
      {{"scene:Nowhere", "companyname="}, std::nullopt},
      {{"scene:Nowhere"}, std::nullopt},
  };
  for (const Case& c : cases) {
    Core::JSMediator::SetCompanyName(std::nullopt);
    engine::Application::SetLaunchArguments(c.args);
    WorldMode("Nowhere").Begin();  // no such scene: it only reads the context
    EXPECT_EQ(Core::JSMediator::CompanyName(), c.company) << c.args.back();
  }
  engine::Application::SetLaunchArguments(savedArguments);
  Core::JSMediator::SetCompanyName(saved);
}

}  // namespace
