/*
 * Sends the older services the requests a client would and then looks at what was kept, through
 * the recorded events or the store itself. Many answers are compared as exact texts, because in
 * this protocol the plain text, such as "success" or "<id>,True", is the whole result. Later steps
 * of a test often build on earlier ones: a session id or a token is cut out of one answer and used
 * in the next request. Refused requests are sent alongside accepted ones to pin down the status of
 * each.
 */
#include "devplatform/legacy_service.h"

#include "devplatform/dev_platform_test_fixture.h"
#include "devplatform/url_coding.h"

namespace devplatform {
namespace {

using LegacyServiceTest = DevPlatformTest;

TEST_F(LegacyServiceTest, SessionProtocolSavesRecoversAndCloses) {
  const auto start = Http().Get("/sim/start?id=" + std::to_string(userId_) +
                                "&scheduleId=7813&language=english&recover=False");
  ASSERT_TRUE(start);
  ASSERT_EQ(start->status, 200);
  const std::string reply = start->body;
  // The answer is "<id>,False". Checking the text from the comma on leaves the id open, which the
  // next line cuts out for all later requests.
  ASSERT_EQ(reply.substr(reply.find(',')), ",False");
  const std::string id = reply.substr(0, reply.find(','));

  // Passed is sent here but is absent from the recovery text below, because Recover leaves it out.
  const auto save =
      Http().Post("/sim/save", "PlaythroughId=" + id + "&Safety=12&Communication=7&Passed=True",
                  "application/x-www-form-urlencoded");
  ASSERT_TRUE(save);
  EXPECT_EQ(save->body, "success");
  ASSERT_TRUE(Http().Post("/sim/savemoods", "PlaythroughId=" + id + "&mood0=1&mood1=2&mood2=3",
                          "application/x-www-form-urlencoded"));
  ASSERT_TRUE(Http().Post("/sim/saveachievement", "PlaythroughId=" + id + "&listener=2",
                          "application/x-www-form-urlencoded"));
  // A second score save replaces values in place.
  ASSERT_TRUE(Http().Post("/sim/save", "PlaythroughId=" + id + "&Safety=15",
                          "application/x-www-form-urlencoded"));

  // Safety now has 15 and is still in first place, and Communication kept 7 although the second
  // save did not name it. So a save merges into the stored scores and does not replace the whole
  // set.
  const auto recover = Http().Get("/sim/recover?id=" + id);
  ASSERT_TRUE(recover);
  EXPECT_EQ(recover->body, "Safety:15,Communication:7;1,2,3;listener:2");

  // An interrupted session is picked up again when the client asks for recovery.
  const auto resumed = Http().Get("/sim/start.json?id=" + std::to_string(userId_) +
                                  "&scheduleId=7813&language=english&recover=True");
  ASSERT_TRUE(resumed);
  EXPECT_EQ(resumed->body, id + ",True");

  // An open session does not count as played; the same question after the stop answers true.
  const auto played =
      Http().Get("/api/users/" + std::string(kEmail) + "/schedule/7813/has_played.json");
  ASSERT_TRUE(played);
  EXPECT_EQ(Json(played)["has_played"], false);
  const auto stop = Http().Get("/sim/stop?playthroughId=" + id + "&score=88");
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->body, "success");
  const auto session = platform_->Store().LegacySession(std::stoll(id));
  ASSERT_TRUE(session);
  EXPECT_TRUE(session->closed);
  EXPECT_EQ(session->score, 88);
  const auto playedNow =
      Http().Get("/api/users/" + std::string(kEmail) + "/schedule/7813/has_played.json");
  ASSERT_TRUE(playedNow);
  EXPECT_EQ(Json(playedNow)["has_played"], true);
}

TEST_F(LegacyServiceTest, UnknownSessionsAndBadNumbersAreRefused) {
  struct Case {
    const char* what;
    std::string method;
    std::string path;
    std::string body;
    int status;
  };
  // The cases with an unknown session use 999, a number no session has here. A save without an id
  // is answered like one with an unknown id, by 404, whereas a start without a usable number gets
  // 400.
  const std::vector<Case> cases = {
      {"start without user", "GET", "/sim/start?scheduleId=1", "", 400},
      {"start with text id", "GET", "/sim/start?id=abc&scheduleId=1", "", 400},
      {"recover unknown", "GET", "/sim/recover?id=999", "", 404},
      {"stop unknown", "GET", "/sim/stop?playthroughId=999&score=1", "", 404},
      {"save unknown", "POST", "/sim/save", "PlaythroughId=999&a=1", 404},
      {"save without id", "POST", "/sim/savemoods", "mood0=1", 404},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto result = c.method == "GET"
                            ? Http().Get(c.path)
                            : Http().Post(c.path, c.body, "application/x-www-form-urlencoded");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, c.status);
    // The text is checked too, since "success" is how the protocol reports a saved or closed
    // session and a refusal must not contain it.
    EXPECT_EQ(result->body.find("success"), std::string::npos);
  }
}

TEST_F(LegacyServiceTest, TrackedTagsAreRecordedWithTheirValues) {
  // No session is opened first, as tracking answers 200 for an unknown playthrough too. The value
  // holds an ampersand, which unencoded would end the parameter and leave just "a".
  const auto result = Http().Get(
      "/sim/track?playthroughId=5&context=D3N7&tag=" + UrlCoding::PercentEncode("helped crew") +
      "&value=" + UrlCoding::PercentEncode("a&b"));
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
  const auto events = platform_->Events("sim.track");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].payload["context"], "D3N7");
  EXPECT_EQ(events[0].payload["tag"], "helped crew");
  EXPECT_EQ(events[0].payload["value"], "a&b");
}

TEST_F(LegacyServiceTest, AnalyticsGatewayChecksItsKeyAndTheEventShape) {
  // PlaythroughId is -1 and passes: the check asks for a 32-bit integer, not for a session that
  // exists.
  const nlohmann::json event = {{"ScenarioId", "na"},
                                {"ScheduleId", 7813},
                                {"PlaythroughId", -1},
                                {"UserId", userId_},
                                {"EventName", "DialogNodeSelection"},
                                {"EventData", {{"NodeId", "D1N2"}}}};
  const auto noKey = Http().Post("/prod/scheduleevent", event.dump(), "application/json");
  ASSERT_TRUE(noKey);
  EXPECT_EQ(noKey->status, 403);

  const httplib::Headers key{{"x-api-key", config_.analyticsApiKey}};
  // Three malformed events, each stopped by a different check: no EventName, a UserId that is the
  // text "7", and valid JSON that is an array instead of an object.
  auto missingName = event;
  missingName.erase("EventName");
  auto textId = event;
  textId["UserId"] = "7";
  for (const auto& bad : {missingName, textId, nlohmann::json::array()}) {
    const auto result = Http().Post("/prod/scheduleevent", key, bad.dump(), "application/json");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 400);
  }
  const auto good = Http().Post("/prod/scheduleevent", key, event.dump(), "application/json");
  ASSERT_TRUE(good);
  EXPECT_EQ(good->status, 200);
  const auto events = platform_->Events("analytics");
  // Five requests were sent and one event is stored, so neither the missing key nor the wrong
  // shapes left an event behind.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].userId, userId_);
  EXPECT_EQ(events[0].payload["EventData"]["NodeId"], "D1N2");
}

TEST_F(LegacyServiceTest, BugReportMailIsRecordedWithItsParts) {
  // Bytes of 0xff are not valid UTF-8, so this content could not be written out as JSON text. The
  // record is expected to give its size, 3000.
  const std::string jpeg(3000, '\xff');
  const httplib::MultipartFormDataItems form = {
      {"Screenshot", jpeg, "Screenshot.jpg", "image/jpeg"},
      {"Log", "line one\nline two\n", "Log.txt", "text/plain"},
      {"toAddress", "support@example.com", "", ""},
      {"mailTitle", "Bugreport: dovek - module", "", ""},
      {"mailContent", "me (1)<br><br>it broke", "", ""},
  };
  const auto result = Http().Post("/api/mails", form);
  ASSERT_TRUE(result);
  ASSERT_EQ(result->status, 200);
  EXPECT_EQ(Json(result)["success"], true);
  const auto mails = platform_->Events("mail");
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].payload["mailTitle"], "Bugreport: dovek - module");
  EXPECT_EQ(mails[0].payload["log"], "line one\nline two\n");
  EXPECT_EQ(mails[0].payload["screenshot_bytes"], 3000);
  EXPECT_EQ(mails[0].payload["multipart"], true);

  const auto incomplete =
      Http().Post("/api/mails", httplib::MultipartFormDataItems{{"toAddress", "x", "", ""}});
  ASSERT_TRUE(incomplete);
  EXPECT_EQ(incomplete->status, 400);
}

TEST_F(LegacyServiceTest, AccountResourcesSignInRegisterAndChangePasswords) {
  const std::string login =
      "/account/GetSessionInfo.json?username=" + UrlCoding::PercentEncode(kEmail) +
      "&company=dovek&module=m";
  const auto wrong = Http().Get(login + "&password=nope");
  ASSERT_TRUE(wrong);
  EXPECT_EQ(wrong->status, 401);
  const auto right = Http().Get(login + "&password=" + UrlCoding::PercentEncode(kPassword));
  ASSERT_TRUE(right);
  ASSERT_EQ(right->status, 200);
  EXPECT_EQ(Json(right)["userId"], std::to_string(userId_));
  const std::string token = Json(right)["accessToken"];
  // The user id is a string in the account answer but a number in this one. The request also shows
  // that a token from the older sign-in is accepted by the newer API.
  EXPECT_EQ(Json(Http().Get("/api/v1/users/me", Auth(token)))["id"], userId_);

  // oldPassword stands last and empty so that each request can append its own. The new password
  // holds & and #, which must be encoded: the first would end the parameter and the second would
  // start a fragment.
  const std::string change = "/account/" + std::to_string(userId_) +
                             "/password?newPassword=" + UrlCoding::PercentEncode("n&w#1") +
                             "&sms=true&oldPassword=";
  const auto refused =
      Http().Post(change + "bad", "test=test", "application/x-www-form-urlencoded");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 401);
  const auto changed = Http().Post(change + UrlCoding::PercentEncode(kPassword), "test=test",
                                   "application/x-www-form-urlencoded");
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->body, "success");
  EXPECT_TRUE(platform_->Store().CheckPassword(userId_, "n&w#1"));

  // The login comes from employeeId, so sending the same path a second time meets an existing user
  // and gets 409.
  const std::string registerPath =
      "/api/users/register?company=dovek&employeeId=new@example.com"
      "&name=New%20Person&lang=english&email=contact@example.com";
  const auto created = Http().Post(registerPath, "test=test", "application/x-www-form-urlencoded");
  ASSERT_TRUE(created);
  ASSERT_EQ(created->status, 200);
  const auto newId = Json(created)["userId"].get<std::int64_t>();
  EXPECT_EQ(platform_->Store().UserById(newId)->lastName, "Person");
  const auto again = Http().Post(registerPath, "test=test", "application/x-www-form-urlencoded");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 409);
  // With employeeId and name missing the answer is 406, not the 400 that the session requests use.
  const auto missing = Http().Post("/api/users/register?company=dovek", "test=test",
                                   "application/x-www-form-urlencoded");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status, 406);
}

TEST_F(LegacyServiceTest, PasswordResetAnswersThePlatformsMessages) {
  // An unknown contact is answered with 200 as well, so the text alone tells the outcomes apart.
  // Both form fields are sent each time, with the unused one left empty; the path decides which is
  // read.
  const auto unknown = Http().Post("/reset/dovek/password/email",
                                   "phoneNumberInput=&emailInput=nobody%40example.com",
                                   "application/x-www-form-urlencoded");
  ASSERT_TRUE(unknown);
  EXPECT_NE(unknown->body.find("Fant ingen bruker med"), std::string::npos);
  const auto phone =
      Http().Post("/reset/dovek/password/phone",
                  "phoneNumberInput=12345678&emailInput=", "application/x-www-form-urlencoded");
  ASSERT_TRUE(phone);
  EXPECT_NE(phone->body.find("Fant ingen bruker med det telefonnummeret"), std::string::npos);
  const auto known = Http().Post("/reset/dovek/password/email",
                                 "phoneNumberInput=&emailInput=" + UrlCoding::PercentEncode(kEmail),
                                 "application/x-www-form-urlencoded");
  ASSERT_TRUE(known);
  EXPECT_EQ(known->body.find("Fant ingen"), std::string::npos);
}

TEST_F(LegacyServiceTest, SurveyStateAndRemoteLogAndUserData) {
  const std::string survey = "/api/users/has_survey/" + std::to_string(userId_) + "/7813";
  EXPECT_EQ(Http().Get(survey)->body, "false");
  // None of the routes of LegacyService sets the survey state, so the test sets it on the platform
  // directly.
  platform_->SetSurveyCompleted(userId_, 7813, true);
  EXPECT_EQ(Http().Get(survey)->body, "true");

  // userId goes out as text in the form and comes back as the numeric user of the event.
  const auto log =
      Http().Post("/api/log.jsonp", httplib::Params{{"level", "1"},
                                                    {"userId", std::to_string(userId_)},
                                                    {"message", "could not create"}});
  ASSERT_TRUE(log);
  EXPECT_EQ(log->body, "success");
  ASSERT_EQ(platform_->Events("log").size(), 1u);
  EXPECT_EQ(platform_->Events("log")[0].userId, userId_);

  // The JSON is a single form value and is stored as that very text, quotes and braces included.
  const auto data = Http().Post("/api/users/" + std::to_string(userId_) + "/schedule/7813/data",
                                httplib::Params{{"data", R"({"HighScore":3})"}});
  ASSERT_TRUE(data);
  EXPECT_EQ(data->body, "success");
  EXPECT_EQ(platform_->Events("user.data")[0].payload["data"], R"({"HighScore":3})");
}

}  // namespace
}  // namespace devplatform
