/*
 * Tests fault switches on a bare FaultInjector first and then through HTTP requests to a running
 * platform. A platform test sets a switch by a /_test/ request or a call on platform_, sends the
 * requests that should meet it, and compares the client's result with what the platform stored.
 * The stored state matters because a connection cut before handling and an answer lost after it
 * look the same to the client. Counts are used up by requests, so the order of the requests
 * matters.
 */
#include "devplatform/fault_injector.h"

#include <thread>

#include "devplatform/dev_platform_test_fixture.h"

namespace devplatform {
namespace {

using FaultSwitchTest = DevPlatformTest;

TEST(FaultInjector, CountsDownPerSwitchAndHonoursPrefixes) {
  FaultInjector faults;
  faults.FailNext(2, 503, "/api/v1/playthroughs");
  faults.DropNext(1, "/sim/");
  // No switch has a prefix of this path, so neither count goes down; if one did, the later
  // expectations would be off by one.
  EXPECT_EQ(faults.Next("/api/v1/users/me").action, FaultInjector::Action::None);
  EXPECT_EQ(faults.Next("/sim/stop").action, FaultInjector::Action::Drop);
  EXPECT_EQ(faults.Next("/sim/stop").action, FaultInjector::Action::None);
  // With true as its last argument the drop is reported as DropAfterHandling. The next request
  // uses up its count of one, so the playthrough requests after it meet just the fail switch.
  faults.DropNext(1, "", true);
  EXPECT_EQ(faults.Next("/sim/stop").action, FaultInjector::Action::DropAfterHandling);
  // The fail count starts at 2: this longer path matches by prefix and leaves 1, the next request
  // leaves 0, and the third goes through.
  const auto first = faults.Next("/api/v1/playthroughs/3");
  EXPECT_EQ(first.action, FaultInjector::Action::Fail);
  EXPECT_EQ(first.status, 503);
  EXPECT_EQ(faults.Next("/api/v1/playthroughs").action, FaultInjector::Action::Fail);
  EXPECT_EQ(faults.Next("/api/v1/playthroughs").action, FaultInjector::Action::None);

  faults.SetDelay(std::chrono::milliseconds(250), "/data-");
  EXPECT_EQ(faults.Next("/data-test/x").delay.count(), 250);
  EXPECT_EQ(faults.Next("/api/v1/users/me").delay.count(), 0);
  // An hour is cut down to kMaxDelay here, whereas the HTTP switch answers 400 to ms=999999.
  faults.SetDelay(std::chrono::hours(1));
  EXPECT_EQ(faults.Next("/x").delay, FaultInjector::kMaxDelay);
  faults.Clear();
  EXPECT_EQ(faults.Next("/x").delay.count(), 0);
}

TEST(FaultInjector, InterruptWakesASleepingRequest) {
  FaultInjector faults;
  // The 50 ms pause lets the main thread get into Sleep before the wake-up comes. The thread
  // refers to the local injector, so it must be joined before that goes out of scope.
  std::thread waker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    faults.Interrupt();
  });
  // False means the wait was cut short, true that it ran to its end. Without the wake-up this line
  // would take 30 seconds and then fail.
  EXPECT_FALSE(faults.Sleep(std::chrono::seconds(30)));
  waker.join();
  faults.Resume();
  EXPECT_TRUE(faults.Sleep(std::chrono::milliseconds(1)));
}

TEST_F(FaultSwitchTest, FailSwitchAnswersTheStatusForTheNextRequests) {
  const auto set = Http().Post("/_test/fail?count=2&status=503", "", "text/plain");
  ASSERT_TRUE(set);
  ASSERT_EQ(set->status, 200);
  for (int i = 0; i < 2; ++i) {
    const auto failed = Http().Get("/api/v1/users/me", Auth());
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->status, 503);
    EXPECT_EQ(Json(failed)["success"], false);
  }
  const auto ok = Http().Get("/api/v1/users/me", Auth());
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->status, 200);

  // A failed create leaves nothing behind, so the client's retry creates exactly one.
  platform_->FailNextRequests(1, 500, "/api/v1/playthroughs");
  const std::string body = R"({"playthrough":{"scenario":"a1b2c3"}})";
  const auto refused = Http().Post("/api/v1/playthroughs", Auth(), body, "application/json");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 500);
  EXPECT_TRUE(platform_->Playthroughs().empty());
  const auto created = Http().Post("/api/v1/playthroughs", Auth(), body, "application/json");
  ASSERT_TRUE(created);
  EXPECT_EQ(created->status, 201);
  EXPECT_EQ(platform_->Playthroughs().size(), 1u);
}

TEST_F(FaultSwitchTest, DropSwitchClosesTheConnectionWithoutAnswer) {
  const auto set = Http().Post("/_test/drop?count=1&path=/sim/", "", "text/plain");
  ASSERT_TRUE(set);
  ASSERT_EQ(set->status, 200);
  // A result that converts to false means that no HTTP answer arrived, unlike an injected 503,
  // which is still a full answer.
  const auto dropped = Http().Get("/sim/track?playthroughId=1&context=c&tag=t&value=v");
  EXPECT_FALSE(dropped);
  // Dropped before handling: nothing of the request happened.
  EXPECT_TRUE(platform_->Events("sim.track").empty());
  const auto again = Http().Get("/sim/track?playthroughId=1&context=c&tag=t&value=v");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->body, "success");
  EXPECT_EQ(platform_->Events("sim.track").size(), 1u);
}

TEST_F(FaultSwitchTest, DropAfterHandlingLosesOnlyTheAnswer) {
  const auto created = Http().Post("/api/v1/playthroughs", Auth(),
                                   R"({"playthrough":{"scenario":"a1b2c3"}})", "application/json");
  ASSERT_TRUE(created);
  // The id comes from the answer to the create, so the create has to be sent before the switch
  // that loses an answer is set.
  const std::string path = "/api/v1/playthroughs/" + std::to_string(Json(created)["id"].get<int>());
  const std::string stop = R"({"playthrough":{"state":"Stopped","scores":[]}})";

  const auto set =
      Http().Post("/_test/drop?count=1&after=true&path=/api/v1/playthroughs/", "", "text/plain");
  ASSERT_TRUE(set);
  EXPECT_FALSE(Http().Patch(path, Auth(), stop, "application/json"));
  // The stop took effect although its answer never arrived; the client's retry succeeds.
  EXPECT_EQ(platform_->Playthroughs().at(0).state, "Stopped");
  const auto retry = Http().Patch(path, Auth(), stop, "application/json");
  ASSERT_TRUE(retry);
  EXPECT_EQ(retry->status, 200);
  EXPECT_EQ(platform_->Playthroughs().at(0).patchCount, 2);
}

TEST_F(FaultSwitchTest, EveryInjectedFaultIsRecordedWithWhatItHit) {
  platform_->FailNextRequests(1, 502, "/sim/");
  ASSERT_TRUE(Http().Get("/sim/ping"));
  platform_->DropNextRequests(1, "/sim/");
  EXPECT_FALSE(Http().Get("/sim/ping"));
  platform_->DropNextRequests(1, "/api/v1/playthroughs", true);
  EXPECT_FALSE(Http().Post("/api/v1/playthroughs", Auth(),
                           R"({"playthrough":{"scenario":"a1b2c3"}})", "application/json"));
  ASSERT_TRUE(Http().Get("/sim/ping"));  // no switch left: nothing recorded

  // Kept in the store, so they outlive a restart of the platform.
  RestartPlatform();
  const auto faults = platform_->Events(DevPlatform::kFaultEvent);
  // Four requests were sent after the first switch was set and the last one met none, so three
  // events remain, in the order they happened.
  ASSERT_EQ(faults.size(), 3u);
  EXPECT_EQ(faults[0].payload,
            (nlohmann::json{
                {"fault", "status"}, {"method", "GET"}, {"path", "/sim/ping"}, {"status", 502}}));
  EXPECT_EQ(faults[1].payload,
            (nlohmann::json{{"fault", "cut"}, {"method", "GET"}, {"path", "/sim/ping"}}));
  EXPECT_EQ(faults[2].payload["fault"], "answer lost");
  EXPECT_EQ(faults[2].payload["status"], 201);
  // The lost answer names the playthrough that was created all the same.
  ASSERT_EQ(platform_->Playthroughs().size(), 1u);
  EXPECT_EQ(faults[2].payload["answer"]["id"], platform_->Playthroughs()[0].id);
  EXPECT_EQ(faults[2].payload["answer"]["scenario"], "a1b2c3");
}

TEST_F(FaultSwitchTest, SlowSwitchHoldsAnswersPastAClientsTimeout) {
  const auto set = Http().Post("/_test/slow?ms=2000", "", "text/plain");
  ASSERT_TRUE(set);
  ASSERT_EQ(set->status, 200);
  httplib::Client impatient("127.0.0.1", platform_->Port());
  // The arguments are seconds and microseconds: 300000 microseconds are 300 ms, well under the
  // 2000 ms delay.
  impatient.set_read_timeout(0, 300000);
  const auto late = impatient.Get("/sim/ping");
  ASSERT_FALSE(late);
  EXPECT_EQ(late.error(), httplib::Error::Read);

  // The switches themselves are never delayed, so a test can always turn them off.
  const auto reset = impatient.Post("/_test/reset", "", "text/plain");
  ASSERT_TRUE(reset);
  const auto ok = impatient.Get("/sim/ping");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->body, "pong");
}

TEST_F(FaultSwitchTest, SwitchesRefuseBadValues) {
  // Each path breaks one rule: a negative count, a status that is no failure, text in place of a
  // number, a missing ms, or a delay that is too long.
  for (const char* path :
       {"/_test/fail?count=-1", "/_test/fail?status=200", "/_test/fail?status=abc",
        "/_test/drop?count=x", "/_test/slow", "/_test/slow?ms=999999"}) {
    SCOPED_TRACE(path);
    const auto result = Http().Post(path, "", "text/plain");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 400);
  }
}

TEST_F(FaultSwitchTest, StoppingDoesNotWaitForDelayedRequests) {
  platform_->SetResponseDelay(std::chrono::milliseconds(FaultInjector::kMaxDelay));
  // The 120 s read timeout is longer than the 30 s bound below, so a client that merely gives up
  // cannot make the test pass.
  std::thread caller([port = platform_->Port()] {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(120, 0);
    client.Get("/sim/ping");
  });
  // Gives the request time to arrive and be held; if Stop came first, there would be no sleeping
  // request to wake.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto before = std::chrono::steady_clock::now();
  platform_->Stop();
  caller.join();
  // Far below the delay: the held request was woken instead of sleeping on.
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(30));
}

}  // namespace
}  // namespace devplatform
