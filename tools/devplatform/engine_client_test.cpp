// The platform as the app's own web layer meets it: the headless web view signs in through the
// login page, and engine web requests use the resulting token.
#include "devplatform/dev_platform_test_fixture.h"
#include "engine/web/html_page.h"
#include "engine/web/web_form.h"
#include "engine/web/web_request.h"
#include "engine/web/web_request_pump.h"
#include "engine/web/web_utility.h"
#include "engine/web/web_view.h"

namespace devplatform {
namespace {

// Runs the fixture's platform against the engine's web classes instead of the plain HTTP client.
// Requests and page loads advance through the engine's request pump, so a test has to wait on the
// pump before it looks at a result.
class EngineClientTest : public DevPlatformTest {
 protected:
  void TearDown() override {
    // The pump is reached through static functions and not owned by a test, so requests in flight
    // and kept connections are ended before the base class takes the server away.
    engine::WebRequestPump::AbortAll();
    engine::WebRequestPump::CloseIdleConnections();
    DevPlatformTest::TearDown();
  }

  std::string Url(const std::string& path) const { return platform_->BaseUrl() + path; }

  // Returns once the request is done or 20 seconds have passed. A timeout is recorded as a failure
  // but does not end the test, so callers check Result() themselves. The "API-Token" header is
  // sent even when `signedIn` is false.
  engine::WebRequest::Ptr Send(engine::WebRequest::Ptr request, bool signedIn = true,
                               const std::string& token = kAccessToken) {
    request->SetRequestHeader("API-Token", kApiToken);
    if (signedIn) request->SetRequestHeader("Authorization", "Bearer " + token);
    request->Send();
    EXPECT_TRUE(engine::WebRequestPump::WaitFor(*request, 20.0));
    return request;
  }

  // The first "&"-separated part of the redirect's query that contains `key`, after its "=",
  // as the sign-in scene reads it.
  static std::string Part(const std::string& url, const std::string& key) {
    // Without a "?" the search gives npos, and npos + 1 wraps to 0, so the whole text is searched.
    const std::string query = url.substr(url.rfind('?') + 1);
    std::size_t start = 0;
    while (start <= query.size()) {
      // For "a=1&token=x" and the key "token", the first part is "a=1" and the next start is 4,
      // where "token=x" matches and "x" is returned. The last part has no "&" behind it, so its
      // end is capped at the query's size; the next start then lies past the size and ends the
      // loop.
      const std::size_t end = std::min(query.find('&', start), query.size());
      const std::string part = query.substr(start, end - start);
      // The key may stand anywhere in the part, even in its value, so an earlier part that merely
      // contains it wins.
      if (part.find(key) != std::string::npos) return part.substr(part.find('=') + 1);
      start = end + 1;
    }
    return {};
  }
};

TEST_F(EngineClientTest, WebViewSignInHandsATokenThatUsersMeAccepts) {
  // The redirect leads back to this platform, so the whole sign-in stays on the loopback server.
  const std::string successUrl = Url("/api/redirect");
  engine::WebView view;
  std::vector<std::pair<int, std::string>> loads;
  view.AddPageFinishedListener([&](engine::WebView&, int status, const std::string& url) {
    loads.emplace_back(status, url);
  });
  view.Load(Url("/?&redirect=" + successUrl +
                "&access_token_name=accessToken&environment=Production&pick_company=true"
                "&platform=shipcrew"));
  ASSERT_TRUE(engine::WebRequestPump::RunUntil([&] { return !view.IsLoading(); }, 20.0));
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0].first, 200);
  EXPECT_NE(view.PageText().find("<form"), std::string::npos);

  engine::WebForm form;
  // Posts the login fields directly, without reading them from the loaded page; the next test goes
  // through the page itself.
  form.AddField("redirect", successUrl)
      .AddField("access_token_name", "accessToken")
      .AddField("environment", "Production")
      .AddField("pick_company", "true")
      .AddField("platform", "shipcrew")
      .AddField("user", kEmail)
      .AddField("password", kPassword)
      .AddField("remember_me", "true");
  view.Post(Url("/login"), form);
  ASSERT_TRUE(engine::WebRequestPump::RunUntil([&] { return !view.IsLoading(); }, 20.0));
  // The list runs over the whole test: entry 0 is the login page, entry 1 the 302 answer to the
  // post and entry 2 the page it leads to.
  ASSERT_EQ(loads.size(), 3u);
  EXPECT_EQ(loads[1].first, 302);
  const std::string landed = loads[2].second;
  ASSERT_EQ(landed.rfind(successUrl, 0), 0u) << landed;
  EXPECT_EQ(Part(landed, "company_name_key"), "dovek");
  EXPECT_EQ(Part(landed, "remember_me"), "true");

  // Uses the token taken from the redirect, not the seeded one, so success shows that the sign-in
  // handed out a working token.
  const auto me =
      Send(engine::WebRequest::Get(Url("/api/v1/users/me")), true, Part(landed, "accessToken"));
  ASSERT_EQ(me->Result(), engine::WebRequestResult::Success) << me->Error();
  const auto user = nlohmann::json::parse(me->Text());
  EXPECT_EQ(user["id"], userId_);
  EXPECT_EQ(user["email"], kEmail);
}

TEST_F(EngineClientTest, LoginPageFilledInAsAPersonSeesItRedirectsWithEncodedValues) {
  // The password and company contain "&" and spaces, which would break up a form body or a query
  // if they were sent unencoded.
  config_.users.push_back(
      Seed("crew@example.com", "deck & hull", "crew-token", "Crew", "blue & line"));
  RestartPlatform();
  // Built after the restart, because the new server may listen on another port.
  const std::string successUrl = Url("/api/redirect");
  engine::WebView view;
  std::vector<std::string> loads;
  view.AddPageFinishedListener(
      [&](engine::WebView&, int, const std::string& url) { loads.push_back(url); });
  view.Load(Url("/?&redirect=" + successUrl +
                "&access_token_name=accessToken&environment=Production&pick_company=true"
                "&platform=shipcrew"));
  ASSERT_TRUE(engine::WebRequestPump::RunUntil([&] { return !view.IsLoading(); }, 20.0));

  engine::HtmlPage page = engine::HtmlPage::Parse(view.PageText(), view.Url());
  EXPECT_FALSE(page.Malformed());
  EXPECT_EQ(page.Title(), "Sign in");
  std::vector<std::string> seen;
  // Compares only the visible elements, in page order; the fields that carry the redirect settings
  // do not appear among them.
  for (const auto& e : page.Elements())
    if (engine::HtmlPage::Visible(e)) seen.push_back(e.text);
  EXPECT_EQ(seen, (std::vector<std::string>{"Sign in", "E-mail or user name", "Password", "Company",
                                            "Remember me", "Sign in", "Forgot your password?"}));
  // Finds a field's index by name. A missing field is recorded as a failure and gives the element
  // count, an index past the end.
  auto field = [&](const std::string& name) {
    for (std::size_t i = 0; i < page.Elements().size(); ++i)
      if (page.Elements()[i].name == name) return i;
    ADD_FAILURE() << "no field " << name;
    return page.Elements().size();
  };
  EXPECT_TRUE(page.SetValue(field("user"), "crew@example.com"));
  EXPECT_TRUE(page.SetValue(field("password"), "deck & hull"));
  EXPECT_TRUE(page.SetValue(field("company"), "blue & line"));
  EXPECT_TRUE(page.Toggle(field("remember_me")));
  auto submission = page.Submit(field("password"));
  // The submission may be empty, so it is checked before it is dereferenced below.
  ASSERT_TRUE(submission);
  engine::HtmlPage::Send(view, *submission);
  ASSERT_TRUE(engine::WebRequestPump::RunUntil([&] { return !view.IsLoading(); }, 20.0));

  const std::string landed = loads.back();
  ASSERT_EQ(landed.rfind(successUrl + "?", 0), 0u) << landed;
  // The platform percent-encodes the values it puts into the redirect; decoded they are what
  // the learner's record holds.
  EXPECT_EQ(Part(landed, "company_name_key"), "blue%20%26%20line");
  // An unencoded "&" would have ended the part early, and Part() would have returned only "blue "
  // for the company.
  EXPECT_EQ(engine::WebUtility::UnescapeUrl(Part(landed, "company_name_key")), "blue & line");
  EXPECT_EQ(Part(landed, "remember_me"), "true");
  // The header needs the token itself, so the encoding of the redirect is undone first.
  const std::string token = engine::WebUtility::UnescapeUrl(Part(landed, "accessToken"));
  const auto me = Send(engine::WebRequest::Get(Url("/api/v1/users/me")), true, token);
  ASSERT_EQ(me->Result(), engine::WebRequestResult::Success) << me->Error();
  EXPECT_EQ(nlohmann::json::parse(me->Text())["email"], "crew@example.com");
}

TEST_F(EngineClientTest, PlaythroughAndPrefsTravelThroughEngineRequests) {
  const auto created = Send(engine::WebRequest::Post(Url("/api/v1/playthroughs"),
                                                     R"({"playthrough": {"scenario": "a1b2c3"}})",
                                                     "application/json"));
  ASSERT_EQ(created->Result(), engine::WebRequestResult::Success) << created->Error();
  // The id from the creation answer addresses the playthrough in the patch that follows.
  const auto id = nlohmann::json::parse(created->Text())["id"].get<std::int64_t>();
  const auto stopped = Send(engine::WebRequest::Patch(
      Url("/api/v1/playthroughs/" + std::to_string(id)),
      R"({"playthrough": {"state": "Stopped", "scores": [{"token": "TotalScore", "affects_high_score": true,
          "affects_percentage": false, "affects_none": false, "max": 100, "total": 55,
          "sub_values": {}}]}})",
      "application/json"));
  ASSERT_EQ(stopped->Result(), engine::WebRequestResult::Success) << stopped->Error();
  // Reads the stored record from the platform directly, so the score is checked apart from the
  // HTTP answer. With a fresh database the playthrough is entry 0, and at() throws if it is
  // absent.
  EXPECT_EQ(platform_->Playthroughs().at(0).scores.at(0)["total"], 55);

  // Preferences travel as one form field, "data", whose value is JSON text, whereas the
  // playthrough requests above send JSON as the body.
  engine::WebForm prefs;
  prefs.AddField("data",
                 R"({"timeStamp":"26/12/2026 08:00:00.000","names":["7"],"values":["{}"]})");
  const auto saved = Send(engine::WebRequest::Post(Url("/api/v1/users/me/prefs"), prefs));
  ASSERT_EQ(saved->Result(), engine::WebRequestResult::Success) << saved->Error();
  const auto loaded = Send(engine::WebRequest::Get(Url("/api/v1/users/me/prefs")));
  EXPECT_EQ(nlohmann::json::parse(loaded->Text())["names"][0], "7");
}

TEST_F(EngineClientTest, MissingContentIsAnErrorWhoseBodyNamesTheMissingBlob) {
  // The file lies below the data root, and the server offers the same relative path under
  // "/data-prod/".
  WriteFile("dovek/module/Versions.xml", "<Versions />");
  const auto versions =
      Send(engine::WebRequest::Get(Url("/data-prod/dovek/module/Versions.xml")), false);
  ASSERT_EQ(versions->Result(), engine::WebRequestResult::Success);
  EXPECT_EQ(versions->Text(), "<Versions />");
  const auto missing = Send(
      engine::WebRequest::Get(Url("/data-prod/dovek/module/Texts/Texts.xml?version=3")), false);
  // A 404 counts as a protocol error, yet its body stays readable, which the check for the blob
  // error relies on.
  EXPECT_EQ(missing->Result(), engine::WebRequestResult::ProtocolError);
  EXPECT_EQ(missing->ResponseCode(), 404);
  EXPECT_NE(missing->Text().find("BlobNotFound"), std::string::npos);
}

TEST_F(EngineClientTest, SwitchesLookLikeServerAndNetworkFailures) {
  // A count of one is used up by the next request, so the drop armed below is not mixed with this
  // failure.
  platform_->FailNextRequests(1, 503);
  const auto failed = Send(engine::WebRequest::Get(Url("/api/v1/users/me")));
  EXPECT_EQ(failed->Result(), engine::WebRequestResult::ProtocolError);
  EXPECT_EQ(failed->ResponseCode(), 503);

  // The connection is kept between requests, so this also shows that a client which re-sends
  // on a dead reused connection still sees the drop.
  platform_->DropNextRequests(1);
  const auto dropped = Send(engine::WebRequest::Get(Url("/api/v1/users/me")));
  EXPECT_EQ(dropped->Result(), engine::WebRequestResult::ConnectionError);
  EXPECT_TRUE(dropped->IsNetworkError());

  // Both switches are spent by now, so the same request succeeds without ClearFaults().
  const auto ok = Send(engine::WebRequest::Get(Url("/api/v1/users/me")));
  EXPECT_EQ(ok->Result(), engine::WebRequestResult::Success);
}

}  // namespace
}  // namespace devplatform
