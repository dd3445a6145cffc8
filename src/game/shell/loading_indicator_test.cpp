/*
 * Places the indicator in a scenario world and follows its canvas group's alpha through two
 * switches of location: 0 at rest, 1 during the change, 0 again afterwards. A second case leaves
 * the canvas group out and counts the log lines.
 */
#include "game/shell/loading_indicator.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/ui/canvas_group.h"
#include "tests/support/scenario_world.h"

namespace {

using LoadingIndicatorTest = testsupport::ScenarioWorld;

TEST_F(LoadingIndicatorTest, ItShowsWhileASwitchLoadsTheLocationAndHidesAfter) {
  engine::SceneObject* object = engine::SceneObject::Create("LoadingIndicator", game);
  auto* group = object->AddComponent<engine::ui::CanvasGroup>();
  // Half is a value the indicator does not write, so the 0 read after the first frame must come
  // from its Update.
  group->alpha = 0.5f;
  auto* indicator = object->AddComponent<LoadingIndicator>();
  ASSERT_EQ(indicator->Group(), group);
  AddScenario(ScenarioType::Mess, SceneNames::Mess);
  AddScenario(ScenarioType::CaptainsOffice, SceneNames::Office);
  master->InitializeNow();
  Frames(1);
  EXPECT_EQ(group->alpha, 0.0f) << "nothing loads before the first switch";

  // The second pass starts with a scenario already running, so it covers leaving one location for
  // another as well as the first load.
  for (ScenarioType type : {ScenarioType::Mess, ScenarioType::CaptainsOffice}) {
    master->StartScenarioByType(type);
    float shown = 0;
    ASSERT_TRUE(Until([&] {
      // The highest alpha is kept across the polls, because the indicator may already be back at 0
      // when the scenario becomes current.
      shown = std::max(shown, group->alpha);
      ScenarioBase* running = master->GetCurrentScenario();
      return running && running->GetScenarioType() == type;
    }));
    EXPECT_EQ(shown, 1.0f) << ScenarioMaster::NameOf(type) << ": shown while the scenes change";
    Frames(2);
    EXPECT_EQ(group->alpha, 0.0f) << ScenarioMaster::NameOf(type);
  }
}

TEST_F(LoadingIndicatorTest, WithoutACanvasGroupItSaysSoAndStaysQuiet) {
  engine::SceneObject::Create("LoadingIndicator", game)->AddComponent<LoadingIndicator>();
  Frames(2);
  // Exactly one line after two frames: Awake reports the missing group and Update stays silent.
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "no canvas group"), 1);
}

}  // namespace
