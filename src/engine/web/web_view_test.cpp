/*
 * Runs a WebView against an HTTP server on the loopback interface and compares what its listeners
 * were told with the routes it was sent through. The fixture's listeners append finished loads and
 * errors to two vectors; a test starts a load, drives the request pump until the view is idle and
 * then compares. Nothing clears the vectors, so a test that loads twice finds the records of both
 * loads.
 */
#include "engine/web/web_view.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/web/web_request_pump.h"
#include "tests/support/loopback_server.h"

namespace engine {
namespace {

// The defaulted comparison lets a test compare a whole vector of loads at once, order included.
struct Load {
  int status;
  std::string url;
  bool operator==(const Load&) const = default;
};

class WebViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& s = server_.Server();
    // The three routes from here on use the forms a Location can take: an absolute path, a
    // relative name and a full address with another scheme. Resolving "next" against "/step?x=1"
    // must drop the query and give "/next".
    s.Get("/login", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("/step?x=1", 302);
    });
    s.Get("/step", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("next", 303);  // relative to /step
    });
    s.Get("/next", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("simapp://signed-in?accessToken=abc%3D&remember_me=true", 302);
    });
    s.Get("/page", [](const httplib::Request& req, httplib::Response& res) {
      // The body begins with a UTF-8 byte order mark, which PageText() must not show. Echoing the
      // header shows which user agent was really sent.
      res.set_content("\xEF\xBB\xBF<html>Sign in " + req.get_header_value("User-Agent") + "</html>",
                      "text/html");
    });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("gone", "text/plain");
    });
    s.Post("/sign-in", [](const httplib::Request& req, httplib::Response& res) {
      // The blank and the "&" match only if the form body was escaped; a bare "&" would end the
      // field after "pa ss".
      if (req.get_param_value("password") != "pa ss&word") {
        res.status = 401;
        res.set_content("wrong password", "text/plain");
        return;
      }
      res.set_redirect("/landing?user=" + req.get_param_value("user"), 302);
    });
    s.Get("/landing", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content("welcome " + req.get_param_value("user"), "text/plain");
    });
    // Redirects to itself, so nothing but the view's redirect limit ends the chain.
    s.Get("/loop",
          [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    ASSERT_GT(server_.Start(), 0);
    view_.AddPageFinishedListener([this](WebView&, int status, const std::string& url) {
      loads_.push_back({status, url});
    });
    view_.AddLoadErrorListener([this](WebView&, const std::string& url, const std::string& error) {
      errors_.push_back(url + " | " + error);
    });
  }
  // The pump is reached through static calls and shared by the tests, so requests still running
  // are aborted before the fixture's members go.
  void TearDown() override { WebRequestPump::AbortAll(); }

  // The view has no request for a moment inside a hop's callback, but the next one is set before
  // that callback returns, so waiting for idle means waiting for the end of the chain.
  void WaitIdle() {
    ASSERT_TRUE(WebRequestPump::RunUntil([&] { return !view_.IsLoading(); }, 20.0));
  }

  // Destruction runs in reverse order: the vectors go before view_, which is fine because its
  // destructor calls no listener, and the server goes last.
  testsupport::LoopbackServer server_;
  WebView view_;
  std::vector<Load> loads_;
  std::vector<std::string> errors_;
};

TEST_F(WebViewTest, ReportsEveryHopOfARedirectChainEndingAtACustomScheme) {
  view_.Load(server_.Url("/login"));
  EXPECT_TRUE(view_.IsLoading());
  WaitIdle();
  const std::string callback = "simapp://signed-in?accessToken=abc%3D&remember_me=true";
  // Each redirect is listed under the address that sent it and with its own status; the callback
  // has status 0, since no reply exists for it.
  EXPECT_EQ(loads_, (std::vector<Load>{{302, server_.Url("/login")},
                                       {303, server_.Url("/step?x=1")},
                                       {302, server_.Url("/next")},
                                       {0, callback}}));
  EXPECT_TRUE(errors_.empty());
  EXPECT_EQ(view_.Url(), callback);
  // The custom-scheme address is reported, never fetched.
  EXPECT_EQ(server_.RequestCount(), 3u);
}

TEST_F(WebViewTest, LoadsAPageWithTheUserAgentSuffix) {
  std::string agent = view_.UserAgent();
  // Has to come before Load, because StartHop reads the user agent when it builds the request.
  view_.AppendUserAgent("/CrewSim");
  EXPECT_EQ(view_.UserAgent(), agent + "/CrewSim");
  view_.Load(server_.Url("/page"));
  WaitIdle();
  ASSERT_EQ(loads_.size(), 1u);
  EXPECT_EQ(loads_[0], (Load{200, server_.Url("/page")}));
  EXPECT_EQ(view_.PageText(), "<html>Sign in " + agent + "/CrewSim</html>");
  EXPECT_EQ(view_.LastStatusCode(), 200);
  // An error page is still a finished page.
  view_.Load(server_.Url("/missing"));
  WaitIdle();
  EXPECT_EQ(loads_.back(), (Load{404, server_.Url("/missing")}));
  EXPECT_EQ(view_.PageText(), "gone");
}

TEST_F(WebViewTest, PostsAFormAndFollowsItsRedirectWithGet) {
  WebForm form;
  form.AddField("user", "crew").AddField("password", "pa ss&word");
  view_.Post(server_.Url("/sign-in"), form);
  WaitIdle();
  EXPECT_EQ(loads_, (std::vector<Load>{{302, server_.Url("/sign-in")},
                                       {200, server_.Url("/landing?user=crew")}}));
  EXPECT_EQ(view_.PageText(), "welcome crew");
  // The listeners are not told the method, so it is taken from the server's record.
  auto seen = server_.Requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[1].method, "GET");

  form = WebForm();
  form.AddField("user", "crew").AddField("password", "wrong");
  view_.Post(server_.Url("/sign-in"), form);
  WaitIdle();
  // A 401 carries no Location here and counts as a finished page, not as a load error.
  EXPECT_EQ(loads_.back(), (Load{401, server_.Url("/sign-in")}));
  EXPECT_EQ(view_.PageText(), "wrong password");
}

TEST_F(WebViewTest, ReportsLoadErrorsWithTheAddress) {
  // Nothing listens on this port, so the connection fails and no status is ever received.
  std::string refused =
      "http://127.0.0.1:" + std::to_string(testsupport::UnusedLoopbackPort()) + "/login";
  view_.Load(refused);
  WaitIdle();
  ASSERT_EQ(errors_.size(), 1u);
  // Searching backwards from position 0 tests for a prefix; the error text behind the bar is left
  // open.
  EXPECT_EQ(errors_[0].rfind(refused + " | ", 0), 0u) << errors_[0];
  EXPECT_TRUE(loads_.empty());

  view_.SetRedirectLimit(3);
  view_.Load(server_.Url("/loop"));
  WaitIdle();
  ASSERT_EQ(errors_.size(), 2u);
  EXPECT_NE(errors_[1].find("Too many redirects"), std::string::npos);
  // With a limit of 3 the first load and three followed redirects make four reports; the fourth
  // redirect raises the error instead of a fifth.
  EXPECT_EQ(loads_.size(), 4u);  // the hops it did follow
}

TEST_F(WebViewTest, ShowHideAndDestroyFromInsideAListener) {
  EXPECT_FALSE(view_.IsVisible());
  view_.Show();
  EXPECT_TRUE(view_.IsVisible());
  view_.Hide();
  EXPECT_FALSE(view_.IsVisible());

  // As a sign-in does: on the callback address, hide and destroy the view mid-chain.
  int calls = 0;
  // Added after the fixture's own listener, which has therefore recorded "/step" before this one
  // destroys the view.
  view_.AddPageFinishedListener([&](WebView& v, int, const std::string& url) {
    ++calls;
    if (url.find("/step") != std::string::npos) {
      v.Hide();
      v.Destroy();
    }
  });
  view_.Show();
  view_.Load(server_.Url("/login"));
  WaitIdle();
  EXPECT_TRUE(view_.IsDestroyed());
  EXPECT_FALSE(view_.IsVisible());
  // "/login" and "/step" were reported; Destroy changed the navigation number, so the hop to
  // "/next" was never started.
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(loads_.size(), 2u);
  view_.Show();
  // Navigate only logs a warning for a destroyed view, so there is nothing to wait for.
  view_.Load(server_.Url("/page"));
  EXPECT_FALSE(view_.IsVisible());
  EXPECT_FALSE(view_.IsLoading());
}

TEST_F(WebViewTest, AViewDeletedInsideAListenerStopsCleanly) {
  auto view = std::make_unique<WebView>();
  int calls = 0;
  view->AddPageFinishedListener([&](WebView&, int, const std::string&) {
    ++calls;
    // Deletes the view while Dispatch is still looping. The running handler belongs to the copy
    // made there, so it outlives the view's own list.
    view.reset();
  });
  view->AddPageFinishedListener([&](WebView&, int, const std::string&) { ++calls; });
  view->Load(server_.Url("/login"));
  ASSERT_TRUE(WebRequestPump::RunUntil([&] { return view == nullptr; }, 20.0));
  // Gives a wrongly continued chain the chance to show itself before the counts are checked.
  for (int i = 0; i < 5; ++i) WebRequestPump::Poll();
  // The second listener must not run: owner is null by then and Dispatch returns before calling
  // it.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(WebRequestPump::InFlightCount(), 0u);
}

TEST_F(WebViewTest, ANewLoadReplacesTheRunningOne) {
  testsupport::SilentLoopbackPort silent;
  view_.Load(silent.Url("/hangs"));
  WebRequestPump::Poll();
  view_.Load(server_.Url("/page"));
  WaitIdle();
  // Replacing a load is no error to the listeners, as the old completion carries an outdated
  // navigation number and is dropped.
  EXPECT_TRUE(errors_.empty());
  ASSERT_EQ(loads_.size(), 1u);
  EXPECT_EQ(loads_[0].url, server_.Url("/page"));
}

}  // namespace
}  // namespace engine
