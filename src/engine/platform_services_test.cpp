/*
 * Runs real frames to check that web requests and tweens advance with no explicit poll or update
 * call from the test. One test awaits a loopback reply in a routine; the other runs a tween at
 * half speed, then resets the engine.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/tween/tweens.h"
#include "engine/web/web_request.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/loopback_server.h"

namespace {

class PlatformServicesTest : public testsupport::EngineTest {};

class Fetcher : public engine::Component {
 public:
  std::string url;
  std::string reply;
  std::int64_t doneFrame = -1;
  void Start() override { StartRoutine(Fetch()); }

 private:
  engine::Routine Fetch() {
    auto request = engine::WebRequest::Get(url);
    request->Send();
    co_await engine::WaitUntilDone(request);
    reply = request->Text();
    // Set last, after the reply is stored, because the test stops running frames once this is no
    // longer negative.
    doneFrame = engine::Time::frameCount();
  }
};

TEST_F(PlatformServicesTest, FrameLoopPollsWebRequestsForRoutines) {
  testsupport::LoopbackServer server;
  server.Server().Get("/status", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("engine room ready", "text/plain");
  });
  ASSERT_NE(server.Start(), 0);
  auto* fetcher = engine::SceneObject::Create("Fetcher")->AddComponent<Fetcher>();
  // Start reads the url, so it must be set before Start runs.
  fetcher->url = server.Url("/status");
  // Frames alone may outrun the loopback reply: between frames, wait on the request (15 s at most).
  ASSERT_TRUE(RunFrames([&] { return fetcher->doneFrame >= 0; }, 15, 0.01f))
      << "no reply within the time-out";
  EXPECT_EQ(fetcher->reply, "engine room ready");
  EXPECT_GT(fetcher->doneFrame, 1);
}

TEST_F(PlatformServicesTest, FrameLoopAdvancesTweensWithScaledTime) {
  float value = 0;
  engine::Tweens::To([&] { return value; }, [&](float v) { value = v; }, 10.0f, 1.0f)
      .SetEase(engine::Ease::Linear);
  engine::Time::SetTimeScale(0.5f);
  Frames(10, 0.1f);
  // Ten frames of 0.1 s at half speed make 0.5 s of a 1 s tween, so 5 of 10; one frame is worth
  // 0.5, within the tolerance.
  EXPECT_NEAR(value, 5.0f, 0.6f);
  engine::Engine::Reset();
  EXPECT_EQ(engine::Tweens::TotalActiveTweens(), 0) << "a reset kills the tweens";
}

}  // namespace
