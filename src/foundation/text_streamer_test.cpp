/*
 * Runs TextStreamer against a local HTTP server and checks what its callbacks receive, what is
 * logged and which requests arrive. The fixture serves two small files and puts the streamer in a
 * scene; each test starts a load and then steps frames, since the download is a routine that
 * advances with the engine.
 */
#include "foundation/text_streamer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/scene.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/loopback_server.h"

namespace Core::Utilities {
namespace {

using engine::LogLevel;

class TextStreamerTest : public testsupport::EngineTest {
 protected:
  // The engine fixture comes first because the scene and component need it. The routes are in
  // place before the server starts.
  void SetUp() override {
    EngineTest::SetUp();
    server_.Server().Get("/a.xml", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<a/>", "text/xml");
    });
    server_.Server().Get("/c.xml", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<c/>", "text/xml");
    });
    ASSERT_NE(server_.Start(), 0);
    engine::Scene& scene = engine::Scenes::CreateScene("Streaming");
    streamer_ = engine::SceneObject::Create("Streamer", &scene)->AddComponent<TextStreamer>();
  }
  void TearDown() override {
    server_.Stop();
    EngineTest::TearDown();
  }
  // Steps frames until `done` holds or a generous limit of real time has passed.
  static void StepUntil(const std::function<bool()>& done) {
    // The sleeps add up to at least 4 seconds (2000 rounds of 2 ms). Running out of rounds is not
    // reported here, so callers assert the condition afterwards.
    for (int i = 0; i < 2000 && !done(); ++i) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  testsupport::LoopbackServer server_;
  TextStreamer* streamer_ = nullptr;
};

TEST_F(TextStreamerTest, DownloadsEveryAddressInOrder) {
  bool done = false;
  TextStreamer::Texts received;
  streamer_->OnLoaded = [&](const TextStreamer::Texts& texts) {
    received = texts;
    done = true;
  };
  bool failed = false;
  streamer_->DoLoad({server_.Url("/a.xml"), server_.Url("/c.xml")}, [&] { failed = true; });
  StepUntil([&] { return done; });
  ASSERT_TRUE(done);
  EXPECT_FALSE(failed);
  EXPECT_EQ(received, (TextStreamer::Texts{{server_.Url("/a.xml"), "<a/>"},
                                           {server_.Url("/c.xml"), "<c/>"}}));
  // The received map is sorted by key and cannot show download order, so the server's own request
  // list is checked.
  ASSERT_EQ(server_.RequestCount(), 2u);
  EXPECT_EQ(server_.Requests()[0].path, "/a.xml");
}

// The middle address has no route and answers 404. The shared call list proves that OnFail runs
// before OnLoaded.
TEST_F(TextStreamerTest, FailureStopsTheRestAndHandsOverWhatArrivedBefore) {
  std::vector<std::string> calls;
  bool done = false;
  TextStreamer::Texts received;
  streamer_->OnLoaded = [&](const TextStreamer::Texts& texts) {
    calls.push_back("OnLoaded");
    received = texts;
    done = true;
  };
  streamer_->DoLoad({server_.Url("/a.xml"), server_.Url("/missing.xml"), server_.Url("/c.xml")},
                    [&] { calls.push_back("OnFail"); });
  StepUntil([&] { return done; });
  ASSERT_TRUE(done);
  EXPECT_EQ(calls, (std::vector<std::string>{"OnFail", "OnLoaded"}));
  EXPECT_EQ(received, (TextStreamer::Texts{{server_.Url("/a.xml"), "<a/>"}}));
  EXPECT_EQ(server_.RequestCount(), 2u);  // the third was never requested
  EXPECT_EQ(log.Count(LogLevel::Error, "TextStreamer: 404"), 1);
}

TEST_F(TextStreamerTest, MissingLoadedHandlerIsReportedAndDownloadStillRuns) {
  int fails = 0;
  streamer_->DoLoad({server_.Url("/a.xml")}, [&] { ++fails; });
  // Holds before a frame is stepped: DoLoad calls OnFail itself when no OnLoaded is attached.
  EXPECT_EQ(fails, 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "DialogStreamer had no OnLoaded handler attached"), 1);
  // The second report comes from the end of the download, so it serves as the signal that the
  // routine has finished.
  StepUntil([&] {
    return log.Count(LogLevel::Error, "DialogStreamer had no OnLoaded handler attached") == 2;
  });
  EXPECT_EQ(server_.RequestCount(), 1u);
  EXPECT_EQ(log.Count(LogLevel::Error, "DialogStreamer had no OnLoaded handler attached"), 2);
}

}  // namespace
}  // namespace Core::Utilities
