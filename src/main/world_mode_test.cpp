#include "main/world_mode.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/brisdal_sim.h"
#include "engine/core/scene_object.h"
#include "player/pointer.h"
#include "tests/support/cursor_doubles.h"
#include "tests/support/engine_fixture.h"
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
  static std::string Notices() {
    std::string all;
    for (const auto& notice : WorldMode::Notices()) all += notice.kind + "=" + notice.text + ";";
    return all;
  }
};

// A person at the terminal sees what the crew ask for: the talk cursor and the info bubbles.
TEST_F(WorldModeNoticesTest, NameTheCursorImageAndTheInfoBubbleOnShow) {
  EXPECT_EQ(Notices(), "cursor=default;info=;") << "no hub, nothing pushed";
  Core::Pointer::PushCursor(testsupport::NamedCursor("talk_bubble"));
  EXPECT_EQ(Notices(), "cursor=talk_bubble;info=;");

  engine::SceneObject::Create(Core::BrisdalSim::kObjectName)->AddComponent<Core::BrisdalSim>();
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

}  // namespace
