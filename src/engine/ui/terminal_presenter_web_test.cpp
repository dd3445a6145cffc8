// The presenter and a shown web view: the page as a person sees it, filled in and posted.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/scene.h"
#include "engine/ui/terminal_presenter.h"
#include "engine/web/web_request_pump.h"
#include "engine/web/web_view_component.h"
#include "tests/support/loopback_server.h"
#include "tests/support/ui_test_scene.h"

namespace {

using namespace engine;
using namespace engine::ui;

// Each element tests a rule of its own: the hidden input is posted but not shown, the select has
// no label and is listed by its name, "Aurora" has no value attribute, and the last link holds a
// script instead of an address.
constexpr const char* kLoginPage = R"html(<!DOCTYPE html>
<html><head><title>Sign in</title></head><body>
<h1>Sign in</h1>
<form method="post" action="/login">
<input type="hidden" name="redirect" value="simapp://done?x=1&amp;y=2">
<label>E-mail <input name="user" placeholder="you@ship"></label>
<label>Password <input name="password" type="password"></label>
<label><input name="remember_me" type="checkbox" value="true"> Remember me</label>
<select name="ship"><option>Aurora</option><option value="b">Borealis</option></select>
<button type="submit">Sign in</button>
</form>
<p><a href="/help">Help</a> <a href="javascript:go()">Script</a></p>
</body></html>)html";

class TerminalPresenterWebTest : public testing_support::UiTest {
 protected:
  // The routes are registered before the server starts, so the first request already finds them.
  void SetUp() override {
    UiTest::SetUp();
    auto& s = server_.Server();
    s.Get("/login", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(kLoginPage, "text/html");
    });
    s.Post("/login", [](const httplib::Request& req, httplib::Response& res) {
      // The comparison is on UTF-8 bytes, so the accented letter has to survive both the typing
      // and the form encoding for the login to pass.
      if (req.get_param_value("password") != "s3cr\xC3\xA9t") {
        res.status = 401;
        res.set_content("<title>Refused</title><p>Wrong password", "text/html");
        return;
      }
      // Puts the posted values into the address it redirects to, which lets a test read from the
      // final address what the server received.
      res.set_redirect("/landing?accessToken=a%2Bb%3D&company_name_key=blue%20line&who=" +
                           req.get_param_value("user") + "-" + req.get_param_value("ship") + "-" +
                           req.get_param_value("remember_me"),
                       302);
    });
    s.Get("/landing", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<title>Signed in</title><p>Welcome aboard</p>", "text/html");
    });
    s.Get("/help", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<title>Help</title><p>Ask the bosun</div>", "text/html");
    });
    ASSERT_GT(server_.Start(), 0);
    view = &SceneObject::Create("Login")->AddComponent<WebViewComponent>()->View();
    view->AddPageFinishedListener([this](WebView&, int status, const std::string& url) {
      loads.push_back({status, url});
    });
  }
  void TearDown() override {
    // Drops requests still under way before the base class tears down the scene, so that none
    // reports to a view that is gone.
    WebRequestPump::AbortAll();
    UiTest::TearDown();
  }
  // The token in the query is there to be looked for in the output, where it must not appear. The
  // view also has to be shown, as a hidden one is left out of the snapshot.
  void LoadLogin() {
    view->Load(server_.Url("/login?token=hush"));
    view->Show();
    ASSERT_TRUE(RunFrames([&] { return !view->IsLoading(); }));
  }
  void Run(TerminalPresenter& presenter, const std::vector<std::string>& commands) {
    // Expects each command to be accepted, and goes on after a failure so that the message names
    // the command at fault.
    for (const std::string& c : commands) EXPECT_TRUE(presenter.Execute(c)) << c;
  }

  testsupport::LoopbackServer server_;
  WebView* view = nullptr;
  std::vector<std::pair<int, std::string>> loads;
  std::ostringstream out;
  // Keeps a pointer to the stream, so the stream has to be declared before it.
  TerminalPresenter presenter{{"", nullptr, &out, false}};
};

TEST_F(TerminalPresenterWebTest, ShowsTheVisiblePageFillsItInAndPostsIt) {
  view->Load(server_.Url("/login"));
  ASSERT_TRUE(RunFrames([&] { return !view->IsLoading(); }));
  EXPECT_EQ(presenter.Snapshot().find("[web:"), std::string::npos) << "a hidden view shows nothing";
  LoadLogin();
  const std::string page = presenter.Snapshot();
  EXPECT_EQ(page, "[web: Sign in | " + server_.Url("/login") +
                      "]\n"
                      "  Sign in\n"
                      "  [1] E-mail: [] (you@ship)\n"
                      "  [2] Password: [] password\n"
                      "  [3] [ ] Remember me\n"
                      "  [4] ship: <Aurora> options: 1 Aurora | 2 Borealis\n"
                      "  [5] Sign in\n"
                      "  [6] Help (link)\n"
                      "  [7] Script (link)\n");
  EXPECT_EQ(page.find("hush"), std::string::npos) << "the query's token is not printed";

  // Typing adds to the field: "anna" and "@ship" make one address. Choosing 2 moves the typing to
  // the password, where plain text works without "type" and Backspace removes the extra "t".
  Run(presenter, {"1", "type anna", "type @ship", "2", "s3cr\xC3\xA9tt", "key Backspace"});
  const std::string typing = presenter.Snapshot();
  // Six asterisks for seven bytes: the mask counts characters, and the accented letter takes two
  // bytes in UTF-8.
  EXPECT_NE(typing.find("[2] Password: [******] password <typing>\n"), std::string::npos) << typing;
  Run(presenter, {"3", "4 2"});
  const std::string filled = presenter.Snapshot();
  EXPECT_NE(filled.find("[1] E-mail: [anna@ship]\n"), std::string::npos) << filled;
  EXPECT_NE(filled.find("[2] Password: [******] password\n"), std::string::npos) << filled;
  EXPECT_NE(filled.find("[3] [x] Remember me\n"), std::string::npos) << filled;
  EXPECT_NE(filled.find("[4] ship: <Borealis>"), std::string::npos) << filled;

  loads.clear();
  Run(presenter, {"5"});
  ASSERT_TRUE(RunFrames([&] { return !view->IsLoading(); }));
  // The post ends in two loads: the redirect, reported with status 302 under the form's address,
  // and then the page it leads to.
  ASSERT_EQ(loads.size(), 2u);
  EXPECT_EQ(loads[0], (std::pair<int, std::string>{302, server_.Url("/login")}));
  EXPECT_EQ(loads[1].second,
            server_.Url("/landing?accessToken=a%2Bb%3D&company_name_key=blue%20line&who=anna@ship-"
                        "b-true"));
  // The last request is the one for the landing page, so the post is the one before it.
  const auto posted = server_.Requests().at(server_.RequestCount() - 2);
  EXPECT_EQ(posted.method, "POST");
  // The fields follow the order of the page. "&amp;" in the hidden value was decoded to "&" and is
  // sent as %26, and Borealis is sent as its value "b".
  EXPECT_EQ(posted.body,
            "redirect=simapp%3A%2F%2Fdone%3Fx%3D1%26y%3D2&user=anna%40ship&password=s3cr%C3%A9t&"
            "remember_me=true&ship=b");
  EXPECT_EQ(presenter.Snapshot(),
            "[web: Signed in | " + server_.Url("/landing") + "]\n  Welcome aboard\n");
}

TEST_F(TerminalPresenterWebTest, ReturnSubmitsLinksLoadAndWhatCannotRunSaysSo) {
  LoadLogin();
  presenter.Snapshot();
  // Typing into the page needs a field with the typing.
  EXPECT_FALSE(presenter.Execute("just words"));
  // Return in a field submits the form without its button being chosen. The password is wrong on
  // purpose, and the page that comes with status 401 is shown like any other.
  Run(presenter, {"2", "wrong", "key Return"});
  ASSERT_TRUE(RunFrames([&] { return !view->IsLoading(); }));
  EXPECT_EQ(loads.back(), (std::pair<int, std::string>{401, server_.Url("/login")}));
  EXPECT_EQ(presenter.Snapshot(),
            "[web: Refused | " + server_.Url("/login") + "]\n  Wrong password\n");

  LoadLogin();
  presenter.Snapshot();
  // Both commands are accepted although neither changes the page: a select without an option
  // number asks for one, and the script link says that it is not run.
  Run(presenter, {"4", "7"});
  EXPECT_NE(out.str().find("? choose an option by its number"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("(the link runs a script of the page, which is not run here)"),
            std::string::npos)
      << out.str();
  // The select has two options, so a third is refused.
  EXPECT_FALSE(presenter.Execute("4 3"));
  EXPECT_FALSE(view->IsLoading());

  // Begins after the login page has loaded, so what it catches comes from following the help link,
  // whose page closes a "div" that was not opened.
  testsupport::LogCapture log;
  Run(presenter, {"6"});
  ASSERT_TRUE(RunFrames([&] { return !view->IsLoading(); }));
  // A broken page still shows, and the log says what was wrong with it.
  EXPECT_EQ(presenter.Snapshot(), "[web: Help | " + server_.Url("/help") + "]\n  Ask the bosun\n");
  EXPECT_TRUE(log.Contains("Web page " + server_.Url("/help") + ": malformed HTML"));
}

}  // namespace
