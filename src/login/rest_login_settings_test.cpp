/*
 * Checks how a parsed document is laid over the built-in settings; the fallbacks are compared with
 * BuiltIn() instead of written-out numbers, so changing a default does not break them.
 */
#include "login/rest_login_settings.h"

#include <gtest/gtest.h>

#include "tests/support/engine_fixture.h"

namespace {

using Core::RestLoginSettings;

class RestLoginSettingsTest : public testsupport::EngineTest {};

TEST_F(RestLoginSettingsTest, ADocumentReplacesWhatItNamesAndKeepsTheRest) {
  // The root comes without its slash and the token list holds a number, so this one document also
  // covers the slash being added and the 7 being dropped between its neighbours.
  const auto settings = RestLoginSettings::Parse(
      R"({"portalWebRoot": "http://portal.test", "requestTimeoutSeconds": 5,
          "sendFakeData": true, "fakeDataTokens": ["abc123", 7, "def456"]})",
      "restlogin.json");
  const auto builtIn = RestLoginSettings::BuiltIn();
  EXPECT_EQ(settings.portalWebRoot, "http://portal.test/");
  EXPECT_EQ(settings.requestTimeoutSeconds, 5);
  EXPECT_TRUE(settings.sendFakeData);
  EXPECT_EQ(settings.fakeDataTokens, (std::vector<std::string>{"abc123", "def456"}));
  EXPECT_EQ(settings.connectionProbeUrl, builtIn.connectionProbeUrl);
  EXPECT_FLOAT_EQ(settings.contentWaitSeconds, builtIn.contentWaitSeconds);
  // The sender stays off unless a document switches it on.
  EXPECT_FALSE(builtIn.sendFakeData);
}

TEST_F(RestLoginSettingsTest, UnusableLimitsFallBackToTheBuiltInOnes) {
  const auto builtIn = RestLoginSettings::BuiltIn();
  // Three kinds of failure: numbers below the minimum, members of the wrong type, and text that is
  // no JSON.
  for (const char* json : {R"({"requestTimeoutSeconds": 0, "contentWaitSeconds": -3})",
                           R"({"requestTimeoutSeconds": "ten", "contentWaitSeconds": null})",
                           "not json at all"}) {
    // Without this, a warning from an earlier document would satisfy the count below.
    log.Clear();
    const auto settings = RestLoginSettings::Parse(json, "restlogin.json");
    EXPECT_EQ(settings.requestTimeoutSeconds, builtIn.requestTimeoutSeconds) << json;
    EXPECT_FLOAT_EQ(settings.contentWaitSeconds, builtIn.contentWaitSeconds) << json;
    EXPECT_GT(log.Count(engine::LogLevel::Warning), 0) << json;
  }
}

}  // namespace
