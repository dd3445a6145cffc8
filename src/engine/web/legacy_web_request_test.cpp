/*
 * Runs LegacyWebRequest against a loopback HTTP server whose routes return fixed replies or echo
 * the request. A test constructs the request, which sends it at once, then drives the pump through
 * Wait() until IsDone() holds, and checks the outcome. Silent ports provide transfers that stay
 * pending. The last test needs no server and checks the priority weights and the rule that a sent
 * request refuses changes.
 */
#include "engine/web/legacy_web_request.h"

#include <gtest/gtest.h>

#include "engine/core/asset_bundle.h"
#include "engine/web/web_request_pump.h"
#include "tests/support/loopback_server.h"
#include "tests/support/web_test_png.h"

namespace engine {
namespace {

class LegacyWebRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& s = server_.Server();
    s.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("success", "text/plain");
    });
    // The number in the path becomes the reply's status, so /status/404 answers 404 with the body
    // "denied".
    s.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.status = std::stoi(req.matches[1]);
      res.set_content("denied", "text/plain");
    });
    // Echoes the received content type and body joined by "|", so one comparison of the reply text
    // checks both.
    s.Post("/save", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
    });
    s.Get("/bundle", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"name": "characters", "mainAsset": "Crew", "objects": {"Crew": {}}})",
                      "application/octet-stream");
    });
    s.Get("/png", [](const httplib::Request&, httplib::Response& res) {
      auto png = testsupport::MakeTestPng(3, 2);
      res.set_content(std::string(png.begin(), png.end()), "image/png");
    });
    ASSERT_GT(server_.Start(), 0);
  }
  // The pump is shared by the whole process, so a test must not leave transfers in it for the next
  // one.
  void TearDown() override { WebRequestPump::AbortAll(); }

  // A failed ASSERT_TRUE returns from this helper only, so after a timeout the calling test
  // records the failure and continues.
  static void Wait(const LegacyWebRequest& legacy) {
    ASSERT_TRUE(WebRequestPump::RunUntil([&] { return legacy.IsDone(); }, 20.0));
  }

  testsupport::LoopbackServer server_;
};

TEST_F(LegacyWebRequestTest, GetsTextBytesAndStatusHeader) {
  LegacyWebRequest legacy(server_.Url("/ok"));
  // No pump call has run since the constructor sent the request, so it is still unfinished.
  EXPECT_FALSE(legacy.IsDone());
  Wait(legacy);
  EXPECT_EQ(legacy.Error(), "");
  EXPECT_EQ(legacy.Text(), "success");
  EXPECT_EQ(std::string(legacy.Bytes().begin(), legacy.Bytes().end()), "success");
  auto headers = legacy.ResponseHeaders();
  ASSERT_EQ(headers.count("STATUS"), 1u);
  EXPECT_NE(headers["STATUS"].find("200"), std::string::npos);
  // The lower-case name checks that the lookup does not depend on the server's spelling.
  EXPECT_EQ(headers["content-type"], "text/plain");
}

TEST_F(LegacyWebRequestTest, ErrorTextCarriesTheStatus) {
  for (auto [code, text] : {std::pair{401, "401 Unauthorized"}, std::pair{404, "404 Not Found"},
                            std::pair{500, "500 Internal Server Error"}}) {
    LegacyWebRequest legacy(server_.Url("/status/" + std::to_string(code)));
    Wait(legacy);
    EXPECT_EQ(legacy.Error(), text);
    // Body bytes reach the download handler before the status is judged at the end of the
    // transfer, so an error reply keeps its text.
    EXPECT_EQ(legacy.Text(), "denied");
    EXPECT_NE(legacy.ResponseHeaders()["STATUS"].find(std::to_string(code)), std::string::npos);
  }
  LegacyWebRequest refused("http://127.0.0.1:" + std::to_string(testsupport::UnusedLoopbackPort()) +
                           "/");
  Wait(refused);
  EXPECT_FALSE(refused.Error().empty());
  // A refused connection delivers no reply head, so there is no status line to copy.
  EXPECT_EQ(refused.ResponseHeaders().count("STATUS"), 0u);
}

TEST_F(LegacyWebRequestTest, PostsFormsAndRawBytes) {
  WebForm form;
  form.AddField("playthroughId", "p 1").AddField("tag", 7);
  LegacyWebRequest posted(server_.Url("/save"), form);
  Wait(posted);
  EXPECT_EQ(posted.Text(), "application/x-www-form-urlencoded|playthroughId=p+1&tag=7");

  std::string raw = "test=test";
  // The Content-Type passed here must displace the constructor's URL-encoded default.
  LegacyWebRequest rawPost(server_.Url("/save"), std::vector<std::uint8_t>(raw.begin(), raw.end()),
                           {{"Content-Type", "text/plain"}});
  Wait(rawPost);
  EXPECT_EQ(rawPost.Text(), "text/plain|test=test");
}

TEST_F(LegacyWebRequestTest, ReadsTextureSizeAndStopsWhenDropped) {
  LegacyWebRequest picture(server_.Url("/png"));
  Wait(picture);
  auto size = picture.TextureSize();
  ASSERT_TRUE(size.has_value());
  EXPECT_EQ(size->width, 3);
  EXPECT_EQ(size->height, 2);

  testsupport::SilentLoopbackPort silent;
  {
    // The inner scope destroys the request while its transfer is pending. The count must fall to 0
    // without another Poll(), so the destructor itself has to take it out of the pump.
    LegacyWebRequest pending(silent.Url("/never"));
    WebRequestPump::Poll();
    EXPECT_EQ(WebRequestPump::InFlightCount(), 1u);
  }
  EXPECT_EQ(WebRequestPump::InFlightCount(), 0u);
  LegacyWebRequest disposed(silent.Url("/never"));
  disposed.Dispose();
  // Dispose() finishes the request synchronously, with no pump call in between.
  EXPECT_TRUE(disposed.IsDone());
  EXPECT_EQ(disposed.Error(), "Request aborted");
}

TEST_F(LegacyWebRequestTest, HighPriorityRequestsArriveAndReadAsBundles) {
  LegacyWebRequest bundle(server_.Url("/bundle?version=3"), WebRequestPriority::High);
  EXPECT_EQ(bundle.Request().Priority(), WebRequestPriority::High);
  Wait(bundle);
  auto loaded = bundle.LoadAssetBundle();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->mainAssetName(), "Crew");

  // Not a bundle, an error reply, an unfinished request: no bundle, no crash.
  LegacyWebRequest text(server_.Url("/ok"));
  Wait(text);
  EXPECT_EQ(text.LoadAssetBundle(), nullptr);
  LegacyWebRequest denied(server_.Url("/status/503"));
  Wait(denied);
  EXPECT_EQ(denied.LoadAssetBundle(), nullptr);
  testsupport::SilentLoopbackPort silent;
  LegacyWebRequest pending(silent.Url("/never"));
  // Nothing waited for this request, so LoadAssetBundle() takes its "still loading" branch.
  EXPECT_EQ(pending.LoadAssetBundle(), nullptr);
}

TEST(WebRequestPriorityTest, WeightsRiseWithPriority) {
  EXPECT_LT(WebRequestPriorityWeight(WebRequestPriority::Low),
            WebRequestPriorityWeight(WebRequestPriority::BelowNormal));
  EXPECT_LT(WebRequestPriorityWeight(WebRequestPriority::BelowNormal),
            WebRequestPriorityWeight(WebRequestPriority::Normal));
  EXPECT_EQ(WebRequestPriorityWeight(WebRequestPriority::Normal), 16);
  EXPECT_EQ(WebRequestPriorityWeight(WebRequestPriority::High), 256);
  auto sent = WebRequest::Get("http://127.0.0.1:1/");
  sent->Send();
  // Send() marks the request as sent before any network result is known, so the setter throws
  // whether or not anything answers.
  EXPECT_THROW(sent->SetPriority(WebRequestPriority::High), std::logic_error);
  sent->Abort();
}

}  // namespace
}  // namespace engine
