/*
 * Tests the byte-order mark and reply word checks on literal data, and the request checks against
 * a local HTTP server. The server fixture registers its routes, starts listening and stops again
 * for each test. A request finishes while WebRequestPump runs, so the tests pump until IsDone
 * before they read a result.
 */
#include "foundation/web_request_extensions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/web/web_request_pump.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/loopback_server.h"

namespace {

using Core::Extension::WebRequestExtensions;

TEST(WebRequestExtensionsBomTest, RecognisesTheMarkOnlyAtTheStart) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    bool expected;
  };
  // Covers input shorter than the mark, the mark alone, the mark in a later position and a last
  // byte that differs by one.
  const Case cases[] = {
      {{}, false},
      {{0xEF, 0xBB}, false},
      {{0xEF, 0xBB, 0xBF}, true},
      {{0xEF, 0xBB, 0xBF, 'a'}, true},
      {{'a', 0xEF, 0xBB, 0xBF}, false},
      {{0xEF, 0xBB, 0xBE}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WebRequestExtensions::HasByteOrderMark(c.bytes), c.expected) << c.bytes.size();
  }
}

TEST(WebRequestExtensionsReplyTest, OnlyTheWholeWordSuccessCounts) {
  struct Case {
    const char* reply;
    bool expected;
  };
  // Punctuation and quotes end a word, but letters and the underscore do not. The last case needs
  // the search to go on after its first hit, inside "unsuccessful", fails.
  const Case cases[] = {
      {"success", true},
      {"Success", true},
      {"{\"status\":\"success\"}", true},
      {"result: success.", true},
      {"unsuccessful", false},
      {"successive failures", false},
      {"success_rate=0", false},
      {"no", false},
      {"", false},
      {"unsuccessful, then success", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WebRequestExtensions::ReplyReportsSuccess(c.reply), c.expected) << c.reply;
  }
}

class WebRequestExtensionsServerTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The status to answer with comes from the path, so /status/404 replies with 404 and one route
    // serves all the status cases.
    server_.Server().Get(R"(/status/(\d+))",
                         [](const httplib::Request& req, httplib::Response& res) {
                           res.status = std::stoi(req.matches[1]);
                           // A 204 carries no body; one would spoil the next reply on the
                           // connection.
                           if (res.status != 204) res.set_content("body", "text/plain");
                         });
    server_.Server().Get("/bom", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("\xEF\xBB\xBFhello", "text/plain");
    });
    server_.Server().Get("/bomonly", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("\xEF\xBB\xBF", "text/plain");
    });
    server_.Server().Get("/latebom", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hi\xEF\xBB\xBFthere", "text/plain");
    });
    // Start returns the port, and 0 means that the server did not come up; the test then stops
    // here instead of waiting on requests.
    ASSERT_NE(server_.Start(), 0);
  }
  void TearDown() override {
    server_.Stop();
    EngineTest::TearDown();
  }

  // Pumps for at most 20 seconds. The check is an EXPECT because ASSERT returns without a value
  // and cannot be used in a function that returns a string.
  std::string GetText(const std::string& path) {
    engine::LegacyWebRequest request(server_.Url(path));
    EXPECT_TRUE(engine::WebRequestPump::RunUntil([&] { return request.IsDone(); }, 20.0));
    return WebRequestExtensions::GetText(request);
  }

  testsupport::LoopbackServer server_;
};

TEST_F(WebRequestExtensionsServerTest, OnlyTwoHundredsSucceed) {
  struct Case {
    int status;
    bool expected;
  };
  // 302 without a location is an unfollowed redirect: it has delivered nothing, so it fails.
  const Case cases[] = {{200, true},  {204, true},  {299, true},
                        {302, false}, {404, false}, {500, false}};
  for (const Case& c : cases) {
    auto request = engine::WebRequest::Get(server_.Url("/status/" + std::to_string(c.status)));
    request->Send();
    ASSERT_TRUE(engine::WebRequestPump::RunUntil([&] { return request->IsDone(); }, 20.0));
    // Confirms that the intended status really arrived, so a false from IsSuccess is due to the
    // status and not to a failed connection.
    EXPECT_EQ(request->ResponseCode(), c.status) << request->Error();
    EXPECT_EQ(WebRequestExtensions::IsSuccess(*request), c.expected) << c.status;
  }
}

TEST_F(WebRequestExtensionsServerTest, NetworkErrorIsNoSuccess) {
  testsupport::LoopbackServer closed;
  // Starting and stopping a server yields a port that was just free, so the connection is refused
  // and no status code comes into play.
  const int port = closed.Start();
  closed.Stop();  // nothing listens there any more
  auto request = engine::WebRequest::Get("http://127.0.0.1:" + std::to_string(port) + "/");
  request->Send();
  ASSERT_TRUE(engine::WebRequestPump::RunUntil([&] { return request->IsDone(); }, 20.0));
  EXPECT_TRUE(request->IsNetworkError());
  EXPECT_FALSE(WebRequestExtensions::IsSuccess(*request));
}

TEST_F(WebRequestExtensionsServerTest, GetTextDropsOnlyALeadingMark) {
  EXPECT_EQ(GetText("/bom"), "hello");
  EXPECT_EQ(GetText("/bomonly"), "");
  // A mark after "hi" is content and must survive, whereas the same bytes at the start are
  // dropped.
  EXPECT_EQ(GetText("/latebom"), "hi\xEF\xBB\xBFthere");
  EXPECT_EQ(GetText("/status/200"), "body");
}

}  // namespace
