// A game scene read from its file, with the hub, its managers, the session carrier and the
// scheduler, stepped through engine frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/brisdal_sim.h"
#include "app/data_carrier.h"
#include "app/scene_loader.h"
#include "app/settings.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "foundation/execute.h"
#include "tests/support/engine_fixture.h"
#include "ui/widgets/gui_managed_panel.h"
#include "ui/widgets/gui_manager.h"
#include "ui/widgets/info_box_manager.h"
#include "ui/widgets/map_base.h"

namespace Core {
namespace {

using engine::LogLevel;
using MessageSystem::Message;

// Each test begins in a freshly loaded HubFrame scene. hub_ does not own the hub: the object
// belongs to the scene, so the pointer must not be used once a test has left it.
class HubSceneTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Builders are registered under their scene names before LoadScene() asks for one. A failed
    // assertion inside a builder leaves only that builder.
    engine::Scenes::RegisterBuilder("HubFrame", [](engine::Scene& scene) {
      ASSERT_TRUE(
          engine::SceneFile::BuildFromFile(scene, SIM_CONTENT_DIR "/scenes/tests/HubFrame.json"));
    });
    engine::Scenes::RegisterBuilder("Empty", [](engine::Scene&) {});
    ASSERT_TRUE(engine::Scenes::LoadScene("HubFrame"));
    hub_ = BrisdalSim::Instance();
    ASSERT_NE(hub_, nullptr);
  }
  BrisdalSim* hub_ = nullptr;
};

TEST_F(HubSceneTest, ManagersOfTheSceneRegisterOnTheHubWhenTheyWake) {
  // No frame has been stepped yet, so the managers must have registered while the scene was
  // loading.
  ASSERT_TRUE(hub_->GUIManager());
  ASSERT_TRUE(hub_->InfoBoxManager());
  ASSERT_TRUE(hub_->MiniMap());
  EXPECT_EQ(hub_->MiniMap()->defaultIcon, "map_default");
  EXPECT_EQ(hub_->MiniMap()->minimapRedShopper, "map_red");
  // The panel is looked up by "DialogPanel" while its object is called DialogPanelMobile: the
  // lookup name and the object name are separate.
  EXPECT_EQ(hub_->GUIManager()->GetPanel("DialogPanel")->Name(), "DialogPanelMobile");

  const Settings& settings = BrisdalSim::Settings();
  EXPECT_EQ(&settings.Owner(), &hub_->Owner());
  EXPECT_EQ(settings.DurationSeconds, 600);
  EXPECT_FALSE(settings.NpcsHaveVoices);
  EXPECT_EQ(settings.dialogLanguageOverride, "norwegian");
  EXPECT_TRUE(settings.autoProgessPlayerDialog);  // not in the file: the default

  // A manager that goes leaves a reference that reads as absent.
  engine::DestroyImmediate(&hub_->MiniMap()->Owner());
  // The hub itself is still there; only its reference to the destroyed map turns false.
  EXPECT_FALSE(hub_->MiniMap());
}

TEST_F(HubSceneTest, CarrierPumpsOncePerFrameAndSchedulerRunsInTheFrames) {
  MessageSystem::MessageBus& bus = DataCarrier::Instance().MessageBus();
  std::vector<std::string> events;
  // This handler sets the running state that the scheduled condition below waits for, which links
  // the bus to the scheduler.
  bus.Register(Message::Type::GAME_EVENT, [&](const MessageSystem::MessageData&) {
    events.push_back("GAME_EVENT");
    hub_->SetIsRunning(true);
  });
  bus.Register(Message::Type::DIALOG_START,
               [&](const MessageSystem::MessageData&) { events.push_back("DIALOG_START"); });
  // The scheduler waits for the running state, then answers over the bus.
  Utilities::Execute::OnCondition([&] { return hub_->IsRunning(); },
                                  [&] {
                                    events.push_back("scheduled");
                                    DataCarrier::Instance().MessageBus().SendMessage(
                                        Message::Type::DIALOG_START, {});
                                  });
  int delayedRuns = 0;
  Utilities::Execute::Delayed(0.1f, [&] { ++delayedRuns; });

  bus.SendMessage(Message::Type::GAME_EVENT, {});
  EXPECT_TRUE(events.empty());  // sending only queues
  Frames(1, 0.02f);
  // After one frame only the first entry is checked, since the scheduled step may or may not have
  // run in that same frame.
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), "GAME_EVENT");
  Frames(3, 0.02f);
  EXPECT_EQ(events, (std::vector<std::string>{"GAME_EVENT", "scheduled", "DIALOG_START"}));
  // Four frames of 0.02 s make 0.08 s, still short of the 0.1 s delay.
  EXPECT_EQ(delayedRuns, 0);
  Frames(4, 0.02f);
  // Eight frames make 0.16 s, so the delay has passed, and the action has run once and not once
  // per frame.
  EXPECT_EQ(delayedRuns, 1);
  EXPECT_EQ(events.size(), 3u);  // every message delivered once
}

TEST_F(HubSceneTest, DisabledCarrierHoldsMessagesUntilEnabled) {
  DataCarrier& carrier = DataCarrier::Instance();
  int delivered = 0;
  carrier.MessageBus().Register(Message::Type::GAME_EVENT,
                                [&](const MessageSystem::MessageData&) { ++delivered; });
  // Sending still works while the carrier is disabled; delivery stops because the queue is emptied
  // by the carrier's frame update.
  carrier.SetEnabled(false);
  carrier.MessageBus().SendMessage(Message::Type::GAME_EVENT, {});
  Frames(3);
  EXPECT_EQ(delivered, 0);
  carrier.SetEnabled(true);
  Frames(1);
  // The message sent earlier arrives once in the first enabled frame; the three idle frames
  // neither lost nor repeated it.
  EXPECT_EQ(delivered, 1);
}

TEST_F(HubSceneTest, LeavingTheSceneDropsTheHubButNotTheScheduler) {
  // Load triggers reach the loader through the hub once a scene sets it there.
  hub_->SetSceneLoader(hub_->Owner().GetComponent<SceneLoader>());
  hub_->SceneLoader()->Load("Empty");
  // Checked before any frame runs, so the message boxes are cleared within the Load() call itself.
  EXPECT_EQ(log.Count(LogLevel::Message, "Clearing message boxes!"), 1);
  Frames(1);
  // A lookup that finds no hub logs an error, and the next check expects exactly one, so
  // Instance() is called only once here.
  EXPECT_EQ(BrisdalSim::Instance(), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, "Could not find BrisdalSim GameObject"), 1);
  // Exists() still answers true although Instance() has just given null, so it does not tell
  // whether a hub can be used.
  EXPECT_TRUE(BrisdalSim::Exists());
  EXPECT_TRUE(Utilities::Execute::Exists());  // survives scene loads
  int runs = 0;
  // Scheduled after the scene change to show that the scheduler still runs work, beyond merely
  // existing.
  Utilities::Execute::Delayed(0, [&] { ++runs; });
  Frames(1);
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace Core
