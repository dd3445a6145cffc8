/*
 * Drives the login page over HTTP against the fixture's running platform, then checks the redirect
 * builder directly. The page tests open the form, post it or sign in by query, and take the
 * Location header apart to reach the token. A token counts as good only when the users API accepts
 * it and names the seeded user, which ties the page to the store behind it.
 */
#include "devplatform/login_page.h"

#include "devplatform/dev_platform_test_fixture.h"
#include "devplatform/url_coding.h"

namespace devplatform {
namespace {

class LoginPageTest : public DevPlatformTest {
 protected:
  // The query the app's web view opens: "?" then "&redirect=..." with the success address
  // inserted unescaped.
  std::string PageQuery(const std::string& extra = "") const {
    // The leading "?&" leaves an empty first pair that the server has to skip. The redirect's
    // colon and slashes stay raw, which also checks that the address survives without
    // percent-encoding.
    return "/?&redirect=" + SuccessUrl() +
           "&access_token_name=accessToken&environment=Production&pick_company=true"
           "&platform=shipcrew" +
           extra;
  }
  std::string SuccessUrl() const { return platform_->BaseUrl() + "/api/redirect"; }

  // An address without a query gives an empty map, and a repeated key keeps its last value.
  // Callers read with at(), so a missing key throws and fails the test instead of passing as an
  // empty string.
  static std::map<std::string, std::string> QueryOf(const std::string& location) {
    std::map<std::string, std::string> values;
    const auto question = location.find('?');
    if (question == std::string::npos) return values;
    for (const auto& [key, value] : UrlCoding::ParseForm(location.substr(question + 1))) {
      values[key] = value;
    }
    return values;
  }

  // The ASSERT inside leaves only this helper; the calling test runs on after it, with the failure
  // recorded.
  void ExpectWorkingToken(const std::string& token) {
    const auto me = Http().Get("/api/v1/users/me", Auth(token));
    ASSERT_TRUE(me);
    EXPECT_EQ(me->status, 200);
    EXPECT_EQ(Json(me)["id"], userId_);
  }
};

TEST_F(LoginPageTest, PageShowsAFormCarryingTheQueryKeys) {
  const auto result = Http().Get(PageQuery());
  ASSERT_TRUE(result);
  ASSERT_EQ(result->status, 200);
  EXPECT_NE(result->body.find("<form method=\"post\" action=\"/login\">"), std::string::npos);
  EXPECT_NE(result->body.find("name=\"redirect\" value=\"" + SuccessUrl() + "\""),
            std::string::npos);
  EXPECT_NE(result->body.find("name=\"platform\" value=\"shipcrew\""), std::string::npos);
  // The company field is expected because PageQuery sends pick_company=true.
  EXPECT_NE(result->body.find("name=\"company\""), std::string::npos);
}

TEST_F(LoginPageTest, PageEscapesHostileQueryValues) {
  const auto result =
      Http().Get("/?redirect=" + UrlCoding::PercentEncode("\"><script>alert(1)</script>"));
  ASSERT_TRUE(result);
  // The page has no script element of its own, so a single "<script>" anywhere would mean the
  // value got out of its attribute.
  EXPECT_EQ(result->body.find("<script>"), std::string::npos);
  EXPECT_NE(result->body.find("&quot;&gt;&lt;script&gt;"), std::string::npos);
}

// The post sets pick_company but sends no company, which covers the case where the user's own
// company is taken.
TEST_F(LoginPageTest, PostedFormRedirectsWithTokenCompanyAndRememberMe) {
  const auto result = Http().Post("/login", httplib::Params{{"redirect", SuccessUrl()},
                                                            {"access_token_name", "accessToken"},
                                                            {"environment", "Production"},
                                                            {"pick_company", "true"},
                                                            {"platform", "shipcrew"},
                                                            {"user", kEmail},
                                                            {"password", kPassword},
                                                            {"remember_me", "true"}});
  ASSERT_TRUE(result);
  ASSERT_EQ(result->status, 302);
  const std::string location = result->get_header_value("Location");
  // rfind with position 0 can match only at the start, so this is a prefix test; the "?" shows
  // that the added values open the query.
  EXPECT_EQ(location.rfind(SuccessUrl() + "?", 0), 0u) << location;
  const auto query = QueryOf(location);
  EXPECT_EQ(query.at("company_name_key"), "dovek");
  EXPECT_EQ(query.at("remember_me"), "true");
  ExpectWorkingToken(query.at("accessToken"));
}

TEST_F(LoginPageTest, HeadlessSignInUsesQueryCredentialsAndTheGivenTokenName) {
  const auto result = Http().Get(PageQuery("&user=" + UrlCoding::PercentEncode(kEmail) +
                                           "&password=" + UrlCoding::PercentEncode(kPassword)));
  ASSERT_TRUE(result);
  ASSERT_EQ(result->status, 302);
  const auto query = QueryOf(result->get_header_value("Location"));
  // No remember_me was sent, and the redirect must still say "false" rather than drop the key.
  EXPECT_EQ(query.at("remember_me"), "false");
  ExpectWorkingToken(query.at("accessToken"));

  const auto named = Http().Get("/?redirect=app%3A%2F%2Fsignin&access_token_name=token&user=" +
                                UrlCoding::PercentEncode(kEmail) +
                                "&password=" + UrlCoding::PercentEncode(kPassword));
  ASSERT_TRUE(named);
  ASSERT_EQ(named->status, 302);
  const std::string location = named->get_header_value("Location");
  EXPECT_EQ(location.rfind("app://signin?token=", 0), 0u) << location;
}

// Each case breaks one condition. The last two carry the right password, so their status can come
// only from the redirect check (400) and the company check (401).
TEST_F(LoginPageTest, RefusedSignInsDoNotRedirect) {
  struct Case {
    const char* what;
    std::string query;
    int status;
  };
  const std::vector<Case> cases = {
      {"wrong password", PageQuery("&user=" + UrlCoding::PercentEncode(kEmail) + "&password=x"),
       401},
      {"unknown user", PageQuery("&user=nobody&password=x"), 401},
      {"no redirect",
       "/?user=" + UrlCoding::PercentEncode(kEmail) +
           "&password=" + UrlCoding::PercentEncode(kPassword),
       400},
      {"another company",
       PageQuery("&company=other&user=" + UrlCoding::PercentEncode(kEmail) +
                 "&password=" + UrlCoding::PercentEncode(kPassword)),
       401},
  };
  for (const auto& c : cases) {
    // Adds the case's name to a failure message, since all cases share the same expectations.
    SCOPED_TRACE(c.what);
    const auto result = Http().Get(c.query);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, c.status);
    EXPECT_FALSE(result->has_header("Location"));
  }
}

TEST_F(LoginPageTest, LandingAndRecoveryPagesAnswer) {
  // The landing page has to accept the query a real sign-in adds, though it shows none of it.
  const auto landing = Http().Get("/api/redirect?accessToken=abc&company_name_key=dovek");
  ASSERT_TRUE(landing);
  EXPECT_EQ(landing->status, 200);
  const auto send = Http().Post("/reset/send", httplib::Params{{"email", kEmail}});
  ASSERT_TRUE(send);
  EXPECT_EQ(send->status, 302);
  EXPECT_EQ(send->get_header_value("Location"), "/reset/sent");
  const auto sent = Http().Get("/reset/sent");
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->status, 200);
}

// RedirectTarget is static, so no server is started. The new values must go between "x=1" and
// "#top", since text after the "#" belongs to the fragment; the space becomes %20 and the "&" in
// the value %26, or it would start another key.
TEST(LoginPageRedirect, AppendsPercentEncodedValuesAfterAnExistingQuery) {
  EXPECT_EQ(
      LoginPage::RedirectTarget("http://h/api/redirect?x=1#top", "accessToken", "t0k", "a b&c",
                                true),
      "http://h/api/redirect?x=1&accessToken=t0k&company_name_key=a%20b%26c&remember_me=true#top");
  EXPECT_EQ(LoginPage::RedirectTarget("http://h/r", "", "t", "k", false),
            "http://h/r?accessToken=t&company_name_key=k&remember_me=false");
}

}  // namespace
}  // namespace devplatform
