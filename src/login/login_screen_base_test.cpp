/*
 * Checks the progress reports of the login base through a recording subclass, and its download
 * test through real requests to a loopback server. The first fixture adds the recorder to a scene
 * object, and its tests compare the recorded calls with the counters they set. The second serves a
 * good, a missing, a refused and a slow file, steps frames until a request is done and then reads
 * both the verdict and the error log.
 */
#include "login/login_screen_base.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/loopback_server.h"

namespace {

// A screen that records what the base hands to its hook.
class RecordingScreen : public Core::LoginScreenBase {
 public:
  struct Call {
    float fraction;
    std::string text;
  };
  std::vector<Call> calls;

 protected:
  void UpdateDownloadText(float downloadPercentage, const std::string& downloadText) override {
    calls.push_back({downloadPercentage, downloadText});
  }
};

class LoginScreenBaseTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    auto* object = engine::SceneObject::Create("Screen");
    screen_ = object->AddComponent<RecordingScreen>();
  }
  RecordingScreen* screen_ = nullptr;
};

TEST_F(LoginScreenBaseTest, ProgressLineAndFractionFollowTheCounters) {
  struct Case {
    int total;
    int done;
    float fraction;
    const char* line;
  };
  // The fractions are exact while the percent drops its decimals: 2 of 3 is 66.67 and shows as 66,
  // and 1 of 7 is 14.29 and shows as 14.
  const Case cases[] = {
      {3, 0, 0.0f, "0 / 3 (0 %)"},         {3, 1, 1.0f / 3.0f, "1 / 3 (33 %)"},
      {3, 2, 2.0f / 3.0f, "2 / 3 (66 %)"}, {3, 3, 1.0f, "3 / 3 (100 %)"},
      {4, 3, 0.75f, "3 / 4 (75 %)"},       {7, 1, 1.0f / 7.0f, "1 / 7 (14 %)"},
  };
  for (const Case& c : cases) {
    screen_->calls.clear();
    // The done count goes first, because setting the total reports with whatever count is stored
    // at that moment. The other way round, the second case would report "0 / 3" left from the
    // first.
    screen_->SetFilesDownloaded(c.done);
    screen_->SetFilesToDownload(c.total);  // recalculates at once
    ASSERT_EQ(screen_->calls.size(), 1u) << c.line;
    EXPECT_FLOAT_EQ(screen_->calls[0].fraction, c.fraction) << c.line;
    EXPECT_EQ(screen_->calls[0].text, c.line);
  }
}

TEST_F(LoginScreenBaseTest, DownloadedCountIsOnlyShownWhenRecalculated) {
  screen_->SetFilesToDownload(3);
  screen_->calls.clear();
  screen_->SetFilesDownloaded(2);
  EXPECT_TRUE(screen_->calls.empty());
  screen_->CalculateLoading();
  ASSERT_EQ(screen_->calls.size(), 1u);
  EXPECT_EQ(screen_->calls[0].text, "2 / 3 (66 %)");
}

TEST_F(LoginScreenBaseTest, AnEmptyOrNegativeBatchShowsNothing) {
  // The done count is 1, so a missing guard would divide by 0 or report a negative share.
  for (int total : {0, -1, -5}) {
    screen_->calls.clear();
    screen_->SetFilesDownloaded(1);
    screen_->SetFilesToDownload(total);
    screen_->CalculateLoading();
    EXPECT_TRUE(screen_->calls.empty()) << total;
  }
}

class DownloadSuccessTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    server_.Server().Get("/file", [](const httplib::Request&, httplib::Response& res) {
      // The body starts with a UTF-8 byte order mark. The literal is split because the c of
      // "content" is a hex digit and would be read as part of the last escape.
      res.set_content(
          "\xEF\xBB\xBF"
          "content",
          "text/plain");
    });
    server_.Server().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<Error><Code>BlobNotFound</Code></Error>", "application/xml");
    });
    server_.Server().Get("/denied", [](const httplib::Request&, httplib::Response& res) {
      res.status = 403;
      res.set_content("no", "text/plain");
    });
    // The delay of 300 ms leaves time to check the request while it is still running.
    server_.Server().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      res.set_content("late", "text/plain");
    });
    ASSERT_NE(server_.Start(), 0);
  }
  void TearDown() override {
    server_.Stop();
    EngineTest::TearDown();
  }
  // A failed ASSERT leaves only this helper, so the calling test goes on after it.
  static void Wait(const engine::LegacyWebRequest& request) {
    ASSERT_TRUE(RunFrames([&] { return request.IsDone(); }));
  }
  testsupport::LoopbackServer server_;
};

TEST_F(DownloadSuccessTest, OnlyAFinishedErrorFreeFoundFileSucceeds) {
  engine::LegacyWebRequest file(server_.Url("/file"));
  Wait(file);
  EXPECT_TRUE(Core::LoginScreenBase::DownloadSuccess(file));

  engine::LegacyWebRequest missing(server_.Url("/missing"));
  Wait(missing);
  EXPECT_FALSE(Core::LoginScreenBase::DownloadSuccess(missing));
  // The missing file was refused on its body alone, with no request error, so nothing was logged.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);

  EXPECT_FALSE(Core::LoginScreenBase::DownloadSuccess(Core::LoginScreenBase::Download{}));
}

TEST_F(DownloadSuccessTest, ARunningRequestIsNotYetASuccessAndIsNotLogged) {
  engine::LegacyWebRequest slow(server_.Url("/slow"));
  Frames(1);
  ASSERT_FALSE(slow.IsDone());
  EXPECT_FALSE(Core::LoginScreenBase::DownloadSuccess(slow));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  // Lets the late answer arrive before the request and the server are torn down.
  Wait(slow);
}

TEST_F(DownloadSuccessTest, AFailedRequestIsLoggedOnEveryCheck) {
  // The query stands for a value that must stay out of the log; the checks below expect the path
  // and the status 403, but not "hidden".
  engine::LegacyWebRequest denied(server_.Url("/denied?key=hidden"));
  Wait(denied);
  EXPECT_FALSE(Core::LoginScreenBase::DownloadSuccess(denied));
  EXPECT_FALSE(Core::LoginScreenBase::DownloadSuccess(denied));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "ERROR DOWNLOADING: "), 2);
  EXPECT_TRUE(log.Contains("/denied)    403"));
  EXPECT_FALSE(log.Contains("hidden"));

  // Nothing listens on this port, so the error comes from the connection and not from an HTTP
  // status. It adds one line to the two already logged.
  engine::LegacyWebRequest refused(
      "http://127.0.0.1:" + std::to_string(testsupport::UnusedLoopbackPort()) + "/x");
  Wait(refused);
  EXPECT_FALSE(Core::LoginScreenBase::DownloadSuccess(refused));
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "ERROR DOWNLOADING: "), 3);
}

}  // namespace
