// The request builders, the promise wrapper and the failure message, against a loopback server.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/js_mediator.h"
#include "backend/api/aws_helper.h"
#include "backend/api/http_request_helper.h"
#include "backend/api/web_request_exception.h"
#include "backend/api/web_request_promise_extensions.h"
#include "engine/web/web_request_pump.h"
#include "foundation/argument_exception.h"
#include "foundation/execute.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/loopback_server.h"

namespace Core::Networking {
namespace {

using Promise = WebRequestPromiseExtensions::RequestPromise;

// Gives a test a running loopback server and puts the session's credentials back afterwards, so a
// test may change them freely. The echo routes return the body they received, which lets a test
// compare what really travelled.
class HttpHelpersTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Core::Utilities::Execute::Instance();
    server_.Server().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such thing", "text/plain");
    });
    server_.Server().Get("/ok", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(20000, 'a'), "text/plain");
    });
    auto echo = [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.body, "text/plain");
    };
    server_.Server().Post("/echo", echo);
    server_.Server().Patch("/echo", echo);
    ASSERT_NE(server_.Start(), 0);
    // JSMediator keeps these values statically, so they outlive the test; TearDown restores them
    // from here.
    savedApiToken_ = JSMediator::APIToken();
    savedAccess_ = JSMediator::Access();
  }
  void TearDown() override {
    JSMediator::SetAPIToken(savedApiToken_);
    JSMediator::SetAccess(savedAccess_);
    // Requests still in flight are aborted while the server is up, before Stop takes away their
    // other end.
    engine::WebRequestPump::AbortAll();
    server_.Stop();
    EngineTest::TearDown();
  }

  // Steps frames (the pump and the scheduler run in them) until the promise settles.
  template <class P>
  static bool Settle(const P& promise, double seconds = 10) {
    // The condition itself steps a frame before it looks at the promise, so waiting and making
    // progress are the same act. Callers assert the result, since a promise may still be pending
    // when the time is up.
    return engine::WebRequestPump::RunUntil(
        [&] {
          Frames(1);
          return !promise.IsPending();
        },
        seconds);
  }

  // A stored exception can only be inspected by throwing it again. Another type yields a fixed
  // text, so the comparison in the test fails with a readable message instead of an exception
  // escaping.
  static std::string RejectionMessage(const Promise& promise) {
    try {
      std::rethrow_exception(promise.Exception());
    } catch (const WebRequestException& e) {
      return e.Message();
    } catch (...) {
      return "not a WebRequestException";
    }
  }

  testsupport::LoopbackServer server_;
  std::string savedApiToken_;
  std::string savedAccess_;
};

TEST_F(HttpHelpersTest, EmptyJsonObjectsTravelWithoutBody) {
  struct Case {
    std::string json;
    bool attached;
  };
  // " \r\n{}\n " trims down to "{}" and counts as empty. "{ }" keeps its inner blank and "\t{}"
  // its tab, which is not among the trimmed characters, so both travel as bodies.
  for (const Case& c : {Case{"", false}, Case{"{}", false}, Case{" \r\n{}\n ", false},
                        Case{"{ }", true}, Case{"{\"a\":1}", true}, Case{"\t{}", true}}) {
    auto request = HttpRequestHelper::Post(server_.Url("/echo"), c.json);
    const engine::UploadHandler* upload = request->GetUploadHandler();
    EXPECT_EQ(upload != nullptr, c.attached) << "[" << c.json << "]";
    if (upload != nullptr) {
      EXPECT_EQ(upload->contentType, "application/json");
      // The bytes must be the original text, with nothing trimmed: trimming serves only the
      // emptiness decision.
      EXPECT_EQ(std::string(upload->data.begin(), upload->data.end()), c.json);
    }
    EXPECT_EQ(HttpRequestHelper::IsJsonDataEmpty(c.json), !c.attached);
  }
}

TEST_F(HttpHelpersTest, BuildersUseTheirVerbsAndCredentialHeaders) {
  // The host "h" is never contacted, because building a request does not send it.
  EXPECT_EQ(HttpRequestHelper::Create("http://h/x", "{}")->Method(), "CREATE");
  EXPECT_EQ(HttpRequestHelper::Put("http://h/x", "{}")->Method(), "PUT");
  EXPECT_EQ(HttpRequestHelper::Patch("http://h/x", "{}")->Method(), "PATCH");
  auto del = HttpRequestHelper::Delete("http://h/x");
  EXPECT_EQ(del->Method(), "DELETE");
  EXPECT_EQ(del->GetUploadHandler(), nullptr);
  EXPECT_NE(del->GetDownloadHandler(), nullptr);

  auto request = HttpRequestHelper::WithAuthToken(
      HttpRequestHelper::WithApiToken(HttpRequestHelper::Get("http://h/x"), "key"), "token");
  EXPECT_EQ(request->GetRequestHeader("API-Token"), "key");
  EXPECT_EQ(request->GetRequestHeader("Authorization"), "Bearer token");
  // A null request passes through, so the With... calls can be chained on a builder's result
  // without a check between them.
  EXPECT_EQ(HttpRequestHelper::WithApiToken(nullptr, "key"), nullptr);
  HttpRequestHelper::WithRequestHeaders(request, {{"X-One", "1"}, {"X-Two", "2"}});
  EXPECT_EQ(request->GetRequestHeader("X-Two"), "2");
}

TEST_F(HttpHelpersTest, PromiseResolvesWithTheFinishedRequestAndReportsProgress) {
  auto request = HttpRequestHelper::Get(server_.Url("/ok"));
  std::vector<float> progress;
  Promise promise = WebRequestPromiseExtensions::Promise(request);
  // The handler is attached after the request was wrapped but before any frame is stepped in
  // Settle.
  promise.Progress([&](float p) { progress.push_back(p); });
  ASSERT_TRUE(Settle(promise));
  ASSERT_TRUE(promise.IsResolved());
  EXPECT_EQ(request->Text().size(), 20000u);
  // Neighbouring reports must differ, so an unchanged value may not be reported twice in a row.
  // With no report or a single one the loop has nothing to compare.
  for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_NE(progress[i], progress[i - 1]);
  // A done request is not sent again.
  const std::size_t sent = server_.RequestCount();
  // No frame is stepped between wrapping and checking, so the promise has to be settled on return.
  EXPECT_TRUE(WebRequestPromiseExtensions::Promise(request).IsResolved());
  EXPECT_EQ(server_.RequestCount(), sent);
}

TEST_F(HttpHelpersTest, AnHttpErrorNamesStatusVerbUrlAndAnswer) {
  auto request = HttpRequestHelper::Get(server_.Url("/missing"));
  Promise promise = WebRequestPromiseExtensions::Promise(request);
  ASSERT_TRUE(Settle(promise));
  ASSERT_TRUE(promise.IsRejected());
  // The parts are status number and name, verb, URL, then the text the server answered with.
  EXPECT_EQ(RejectionMessage(promise),
            "[404 NotFound, (GET)] ~> " + server_.Url("/missing") + " |=> no such thing");
  try {
    std::rethrow_exception(promise.Exception());
  } catch (const WebRequestException& e) {
    EXPECT_EQ(e.StatusCode(), 404);
    // Compares pointers: the exception holds the very request that failed, so a handler can still
    // read its answer.
    EXPECT_EQ(e.Request(), request);
  }

  // Wrapping the failed request again rejects at once without sending it.
  const std::size_t sent = server_.RequestCount();
  // The failure is read from the finished request, and the unchanged request count shows that no
  // second attempt went out.
  Promise again = WebRequestPromiseExtensions::Promise(request);
  EXPECT_TRUE(again.IsRejected());
  EXPECT_EQ(server_.RequestCount(), sent);
}

TEST_F(HttpHelpersTest, ARefusedConnectionNamesTheTransportErrorAndTheBodyType) {
  // Nothing listens on this port, so the connection fails before there is any HTTP answer.
  const std::string url =
      "http://127.0.0.1:" + std::to_string(testsupport::UnusedLoopbackPort()) + "/echo";
  auto request = HttpRequestHelper::Post(url, "{\"a\":1}");
  Promise promise = WebRequestPromiseExtensions::Promise(request);
  ASSERT_TRUE(Settle(promise));
  ASSERT_TRUE(promise.IsRejected());
  const std::string message = RejectionMessage(promise);
  // rfind with position 0 tests for a prefix. The transport's error text is taken from the
  // request, not spelled out, as its wording is not fixed by this code.
  EXPECT_EQ(message.rfind("[" + request->Error() + ", (POST)] ~> " + url + " ", 0), 0u) << message;
  // There is no answer text to quote, and the message shows the content type of the request body
  // in its place.
  EXPECT_NE(message.find("|=> application/json"), std::string::npos) << message;
  try {
    std::rethrow_exception(promise.Exception());
  } catch (const WebRequestException& e) {
    // -1 stands for "no HTTP status", which tells a transport failure from an answer such as 404.
    EXPECT_EQ(e.StatusCode(), -1);
  }
  EXPECT_FALSE(WebRequestPromiseExtensions::IsTimedOut(*request));
}

TEST_F(HttpHelpersTest, StatusNamesFallBackToTheNumber) {
  EXPECT_EQ(WebRequestException::StatusCodeToString(401), "401 Unauthorized");
  EXPECT_EQ(WebRequestException::StatusCodeToString(503), "503 ServiceUnavailable");
  // 599 has no name in the table, so the number takes the name's place and appears twice.
  EXPECT_EQ(WebRequestException::StatusCodeToString(599), "599 599");
}

TEST_F(HttpHelpersTest, UrlParametersAreUnescapedAndMayLackValues) {
  std::optional<HttpRequestHelper::Table> params;
  // "a%2Bb%3D" becomes "a+b=", "remember_me" has no "=" and gets an empty value, and the empty
  // piece between the two "&" is skipped.
  ASSERT_TRUE(HttpRequestHelper::TryGetUrlParams(
      "app://done?accessToken=a%2Bb%3D&remember_me&&company_name_key=dovek", params));
  ASSERT_TRUE(params);
  EXPECT_EQ(params->at("accessToken"), "a+b=");
  EXPECT_EQ(params->at("remember_me"), "");
  EXPECT_EQ(params->at("company_name_key"), "dovek");

  // The table filled above must be gone after this call: without "?" the optional is reset. With a
  // bare "?" the result is also false, but the optional then holds an empty table.
  EXPECT_FALSE(HttpRequestHelper::TryGetUrlParams("app://done", params));
  EXPECT_FALSE(params);
  EXPECT_FALSE(HttpRequestHelper::TryGetUrlParams("app://done?", params));
  EXPECT_TRUE(params && params->empty());
  EXPECT_THROW(HttpRequestHelper::TryGetUrlParams("", params), ArgumentNullException);
  EXPECT_THROW(HttpRequestHelper::TryGetUrlParams("x?a=1&a=2", params), ArgumentException);
}

TEST_F(HttpHelpersTest, OlderBuildersSendTheBearerOnlyWhenSignedIn) {
  JSMediator::SetAPIToken("the-api-key");
  JSMediator::SetAccess("");
  auto anonymous = Core::Network::AWSHelper::Get(server_.Url("/ok"));
  EXPECT_EQ(anonymous->GetRequestHeader("API-Token"), "the-api-key");
  // An absent header reads as empty text, so this shows that no "Bearer " prefix was set.
  EXPECT_EQ(anonymous->GetRequestHeader("Authorization"), "");

  JSMediator::SetAccess("learner-token");
  // The std::string argument selects the JSON overload of Post, not the one taking a form.
  auto post = Core::Network::AWSHelper::Post(server_.Url("/echo"), std::string());
  EXPECT_EQ(post->GetRequestHeader("Authorization"), "Bearer learner-token");
  EXPECT_EQ(post->GetRequestHeader("Content-Type"), "application/json");
  ASSERT_NE(post->GetUploadHandler(), nullptr);  // attached even when empty
  auto patch = Core::Network::AWSHelper::Patch(server_.Url("/echo"), "{\"x\":2}");
  Promise promise = WebRequestPromiseExtensions::Promise(patch);
  ASSERT_TRUE(Settle(promise));
  ASSERT_TRUE(promise.IsResolved());
  EXPECT_EQ(patch->Text(), "{\"x\":2}");
  // Checks what the server received, so the verb and the bearer header are proven on the wire and
  // not just on the request object.
  const auto last = server_.LastRequest();
  EXPECT_EQ(last.method, "PATCH");
  EXPECT_EQ(last.headers.find("Authorization")->second, "Bearer learner-token");
}

}  // namespace
}  // namespace Core::Networking
