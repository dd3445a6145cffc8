#include "dialogs/timeline_player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/timeline.h"
#include "dialogs/timeline_item_callback.h"
#include "dialogs/timeline_item_set_camera_preset.h"
#include "dialogs/timeline_item_set_look_at.h"
#include "dialogs/timeline_operations.h"
#include "tests/support/dialog_runner_fixture.h"

namespace Core::Dialogs {
namespace {

class TimelinePlayerTest : public testsupport::DialogRunnerTest {
 protected:
  void TearDown() override {
    TimelineOperations::Clear();
    TimelinePlayer::SetCustomCamera = nullptr;
    DialogRunnerTest::TearDown();
  }
  template <class T>
  T& Add(float start, float duration) {
    auto item = std::make_unique<T>();
    item->Start = start;
    item->Duration = duration;
    T& ref = *item;
    timeline.TimelineItems.push_back(std::move(item));
    return ref;
  }
  void Tick(float time) { TimelinePlayer::Update(timeline, time, *manager->Parser(), owner); }

  Timeline timeline;
  std::shared_ptr<int> owner = std::make_shared<int>(0);
};

TEST_F(TimelinePlayerTest, AnItemStartsInTheFirstTickPastItsStartAndStopsAfterItsDuration) {
  auto& item = Add<TimelineItemCallback>(0.0f, 0.5f);
  item.Method = "Nothing";
  TimelinePlayer::Initialize(timeline, *manager->Parser());
  Tick(0.0f);
  EXPECT_FALSE(item.Running);
  Tick(0.01f);
  EXPECT_TRUE(item.Running);
  Seconds(0.7f);
  EXPECT_FALSE(item.Running);
  EXPECT_TRUE(item.Finished);
  // Initializing again starts the item afresh.
  TimelinePlayer::Initialize(timeline, *manager->Parser());
  EXPECT_FALSE(item.Finished);
}

TEST_F(TimelinePlayerTest, AnItemWithoutDurationRunsUntilInitializedAgain) {
  auto& item = Add<TimelineItemCallback>(0.0f, 0.0f);
  TimelinePlayer::Initialize(timeline, *manager->Parser());
  Tick(1.0f);
  Seconds(5.0f);
  EXPECT_TRUE(item.Running);
  EXPECT_FALSE(item.Finished);
}

TEST_F(TimelinePlayerTest, CallbacksReachOnlyRegisteredOperations) {
  int calls = 0;
  TimelineOperations::Register("OpenGalleyDoor", [&calls] { ++calls; });
  Add<TimelineItemCallback>(0.0f, 0.0f).Method = "OpenGalleyDoor";
  Add<TimelineItemCallback>(0.0f, 0.0f).Method = "Quit";
  TimelinePlayer::Initialize(timeline, *manager->Parser());
  Tick(0.1f);
  Tick(0.2f);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "'Quit' is not a registered operation"), 1);
}

TEST_F(TimelinePlayerTest, CameraPresetsBlendForTheirTimeOrTheDefault) {
  std::vector<float> blends;
  TimelinePlayer::SetCustomCamera = [&blends](const std::string&, Character*, float blend,
                                              bool smooth) {
    EXPECT_TRUE(smooth);
    blends.push_back(blend);
  };
  Add<TimelineItemSetCameraPreset>(0.0f, 0.0f).BlendTime = -1.0f;
  auto& cut = Add<TimelineItemSetCameraPreset>(0.0f, 0.0f);
  cut.BlendTime = 0.0f;
  TimelinePlayer::Initialize(timeline, *manager->Parser());
  Tick(0.1f);
  EXPECT_EQ(blends, (std::vector<float>{TimelinePlayer::kDefaultBlendTime, 0.0f}));
  EXPECT_TRUE(cut.SmoothFollow);
}

TEST_F(TimelinePlayerTest, NpcItemsBindTheNamedCharacterOrTheCurrentOne) {
  Character* captain = Npc("Captain");
  Character* cook = Npc("Cook");
  auto& named = Add<TimelineItemSetLookAt>(0.0f, 0.0f);
  named.NPCName = "Cook";
  named.Target = "PlayerCamera";
  auto& current = Add<TimelineItemSetLookAt>(0.0f, 0.0f);
  manager->Parser()->SetCharacter(captain);
  TimelinePlayer::Initialize(timeline, *manager->Parser());
  EXPECT_EQ(named.NPC.Get(), cook);
  EXPECT_EQ(current.NPC.Get(), captain);
  Tick(0.1f);
  EXPECT_EQ(named.Target, "CustomCamera");
}

}  // namespace
}  // namespace Core::Dialogs
