/*
 * Checks the session carrier by loading scenes that hold one, queueing messages on its bus and
 * advancing frames to have them pumped. Deliveries are counted or stored with their frame number,
 * which shows when the pump ran and in which order. The tests also cover what outlives a carrier:
 * its static fields stay when a new scene brings another one, while listeners, queued messages and
 * instance values do not.
 */
#include "app/data_carrier.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

using MessageSystem::Message;
using MessageSystem::MessageData;

class DataCarrierTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    DataCarrier::playerId = 0;
    DataCarrier::playthroughId = 0;
  }
  // The Exists check is needed because Instance() would make a carrier in a test that had none.
  void TearDown() override {
    // The statics outlive scenes by design; leave none behind for other tests.
    if (DataCarrier::Exists()) DataCarrier::Instance().ClearData();
    EngineTest::TearDown();
  }

  // A game scene as the build would hold it: a carrier beside other objects.
  static DataCarrier& LoadSceneWithCarrier(
      const std::string& name, engine::LoadSceneMode mode = engine::LoadSceneMode::Single) {
    engine::Scenes::RegisterBuilder(name, [](engine::Scene& scene) {
      engine::SceneObject::Create("Props", &scene);
      engine::SceneObject::Create("Carrier", &scene)->AddComponent<DataCarrier>();
    });
    engine::Scenes::LoadScene(name, mode);
    DataCarrier* carrier = nullptr;
    // The carrier is looked up among the roots of this very scene, since Instance() alone would
    // not show that it is the scene's own.
    for (engine::SceneObject* root : engine::Scenes::GetSceneByName(name)->GetRootObjects())
      if (auto* c = root->GetComponent<DataCarrier>()) carrier = c;
    EXPECT_NE(carrier, nullptr);
    return *carrier;
  }

  // Looks the bus up on each call, so after a takeover or ClearData the message goes to the
  // current bus.
  static void Send(Message::Type type, MessageData data = {}) {
    DataCarrier::Instance().MessageBus().SendMessage(Message(type, std::move(data)));
  }

  std::vector<std::pair<std::int64_t, int>> deliveries;  // frame, payload
};

TEST_F(DataCarrierTest, PumpsItsBusOncePerFrameWhateverIsQueued) {
  DataCarrier& carrier = LoadSceneWithCarrier("Game");
  ASSERT_EQ(&DataCarrier::Instance(), &carrier);
  auto& bus = carrier.MessageBus();
  // Payloads 1 and 2 are below 3 and send 11 and 12; those are not, so the chain ends there. Five
  // messages in the first frame and two in the next make seven.
  bus.Register(Message::Type::DIALOG_TAG, [&](const MessageData& data) {
    const int n = std::any_cast<int>(data);
    deliveries.emplace_back(engine::Time::frameCount(), n);
    // A message sent during a pump waits for the next pump, that is the next frame.
    if (n < 3) Send(Message::Type::DIALOG_TAG, n + 10);
  });
  for (int n = 1; n <= 5; ++n) Send(Message::Type::DIALOG_TAG, n);
  EXPECT_TRUE(deliveries.empty()) << "sending never delivers";

  Frames(1);
  const std::int64_t first = engine::Time::frameCount();
  ASSERT_EQ(deliveries.size(), 5u);
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(deliveries[n - 1], std::make_pair(first, n));

  Frames(1);
  ASSERT_EQ(deliveries.size(), 7u);
  EXPECT_EQ(deliveries[5], std::make_pair(first + 1, 11));
  EXPECT_EQ(deliveries[6], std::make_pair(first + 1, 12));
  EXPECT_FALSE(bus.HasMessages());
}

TEST_F(DataCarrierTest, DisabledCarrierLeavesMessagesWaiting) {
  DataCarrier& carrier = LoadSceneWithCarrier("Game");
  int received = 0;
  carrier.MessageBus().Register(Message::Type::SCORE, [&](const MessageData&) { ++received; });
  carrier.SetEnabled(false);
  Send(Message::Type::SCORE);
  Send(Message::Type::SCORE);
  Frames(3);
  EXPECT_EQ(received, 0);
  // Frames that pass while the carrier is disabled lose nothing; the single frame after enabling
  // delivers the whole backlog of two.
  EXPECT_EQ(carrier.MessageBus().QueuedCount(), 2u);
  carrier.SetEnabled(true);
  Frames(1);
  EXPECT_EQ(received, 2);
}

TEST_F(DataCarrierTest, NewSceneCarrierTakesOverWithAnEmptyBusAndTheStaticsStay) {
  DataCarrier& old = LoadSceneWithCarrier("Menu");
  int oldReceived = 0;
  old.MessageBus().Register(Message::Type::DIALOG_END, [&](const MessageData&) { ++oldReceived; });
  old.SetHighScore(40);
  Send(Message::Type::DIALOG_END);  // queued on the old bus, never pumped
  DataCarrier::playthroughId = 77;
  // Needs more than 32 bits, so a narrowed field would not give it back.
  DataCarrier::playerId = std::int64_t{1} << 35;
  DataCarrier::employeeId = "E-1";

  // An additive load leaves the old scene in place, so both carriers exist side by side and their
  // buses can be compared.
  DataCarrier& next = LoadSceneWithCarrier("Game", engine::LoadSceneMode::Additive);
  EXPECT_EQ(&DataCarrier::Instance(), &next) << "the newcomer takes the singleton's place";
  EXPECT_NE(&next.MessageBus(), &old.MessageBus());
  EXPECT_FALSE(next.MessageBus().HasMessages());
  EXPECT_FALSE(next.MessageBus().Listeners().ContainsDelegateType(Message::Type::DIALOG_END));
  EXPECT_EQ(next.HighScore(), 0);

  // The old carrier goes at the end of this frame; until then it still answers.
  engine::Ref<DataCarrier> oldRef(&old);
  Frames(1);
  EXPECT_FALSE(oldRef);
  // Starts the count afresh, so that anything the old bus handed out in its last frame does not
  // affect the check.
  oldReceived = 0;
  Send(Message::Type::DIALOG_END);
  Frames(2);
  EXPECT_EQ(oldReceived, 0) << "listeners of the replaced bus are not carried over";
  EXPECT_EQ(DataCarrier::playthroughId, 77);
  EXPECT_EQ(DataCarrier::playerId, std::int64_t{1} << 35);
  EXPECT_EQ(DataCarrier::employeeId, "E-1");
}

TEST_F(DataCarrierTest, CarrierMadeOnDemandPumpsToo) {
  int received = 0;
  // No scene is loaded here: Instance() makes the carrier, and the frame loop has to update it
  // like one from a scene.
  DataCarrier::Instance().MessageBus().Register(Message::Type::GAME_END,
                                                [&](const MessageData&) { ++received; });
  Send(Message::Type::GAME_END);
  Frames(1);
  EXPECT_EQ(received, 1);
}

TEST_F(DataCarrierTest, ClearDataFromAListenerResetsEverythingAndEndsThePumpSafely) {
  DataCarrier& carrier = LoadSceneWithCarrier("Game");
  carrier.SetHasPlayed(true);
  carrier.SetScore(3.5f);
  carrier.SettimedOut(true);
  DataCarrier::playthroughId = 9;
  DataCarrier::recover = true;
  DataCarrier::userName = "learner";
  int received = 0;
  carrier.MessageBus().Register(Message::Type::GAME_END, [&](const MessageData&) {
    // Only the first message clears the data. The second was already taken by the running pump,
    // which still calls the listener, hence two deliveries.
    if (++received == 1) carrier.ClearData();
  });
  Send(Message::Type::GAME_END);
  Send(Message::Type::GAME_END);
  Frames(1);
  EXPECT_EQ(received, 2) << "the pump that was running finishes the messages it took";
  EXPECT_FALSE(carrier.HasPlayed());
  EXPECT_EQ(carrier.Score(), 0);
  EXPECT_FALSE(carrier.timedOut());
  EXPECT_TRUE(carrier.Scores().empty());
  EXPECT_EQ(DataCarrier::playthroughId, 0);
  EXPECT_FALSE(DataCarrier::recover);
  EXPECT_EQ(DataCarrier::userName, std::nullopt);
  // Asks the carrier for its bus again, because ClearData has replaced the one the listener was
  // registered on.
  EXPECT_FALSE(carrier.MessageBus().Listeners().ContainsDelegateType(Message::Type::GAME_END));

  Send(Message::Type::GAME_END);
  Frames(1);
  EXPECT_EQ(received, 2) << "the new bus has no listeners";
}

TEST_F(DataCarrierTest, ListenerFailureIsLoggedAndTheNextFramePumps) {
  DataCarrier& carrier = LoadSceneWithCarrier("Game");
  int received = 0;
  carrier.MessageBus().Register(Message::Type::TRIGGER, [&](const MessageData& data) {
    ++received;
    // Payload 1 throws and payload 2 does not, so the second frame shows that the bus still works
    // and keeps its listener.
    if (std::any_cast<int>(data) == 1) throw std::runtime_error("listener broke");
  });
  Send(Message::Type::TRIGGER, 1);
  Frames(1);
  EXPECT_GE(log.Count(engine::LogLevel::Error, "listener broke"), 1);
  Send(Message::Type::TRIGGER, 2);
  Frames(1);
  EXPECT_EQ(received, 2);
}

}  // namespace
}  // namespace Core
