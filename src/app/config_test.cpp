/*
 * Feeds small documents to the process-wide configuration and reads the results back through its
 * getters and the captured log. Since a text is parsed over the current values, each test has to
 * begin from the defaults, and some reset again midway to get a fresh start. The cases cover full
 * and partial documents, exact switch texts, nested text, a byte order mark, missing input and
 * malformed input.
 */
#include "app/config.h"

#include <gtest/gtest.h>

#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

using engine::LogLevel;

// The one instance outlives a test, so it is reset on both sides: before, to drop what other
// suites left, and after, so these values do not reach them.
class ConfigTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Config::Reset();
  }
  void TearDown() override {
    Config::Reset();
    EngineTest::TearDown();
  }
};

// Each of the seven settings gets a value other than its default, so one that was not read shows
// up. The links sit a level deeper than the rest, one of them holds an escaped ampersand, and the
// last element is no setting.
constexpr const char* kFull = R"(<?xml version="1.0"?>
<Configuration>
  <SceneName>InitialMenu</SceneName>
  <RequiredFinishedSchedule>7700</RequiredFinishedSchedule>
  <Links>
    <SurveyLink>https://survey.example/a?x=1&amp;y=2</SurveyLink>
    <AlternativeSurveyLink>https://survey.example/b</AlternativeSurveyLink>
  </Links>
  <SupportsFullscreen>false</SupportsFullscreen>
  <ForceFullscreen>true</ForceFullscreen>
  <SupportsRecovery>false</SupportsRecovery>
  <Unknown>ignored</Unknown>
</Configuration>)";

TEST_F(ConfigTest, DefaultsBeforeAnyText) {
  Config& config = Config::Instance();
  EXPECT_EQ(config.ConfigResource(), std::nullopt);
  EXPECT_EQ(config.SceneName(), std::nullopt);
  EXPECT_EQ(config.RequiredFinishedSchedule(), std::nullopt);
  EXPECT_EQ(config.SurveyLink(), std::nullopt);
  EXPECT_EQ(config.AlternativeSurveyLink(), std::nullopt);
  EXPECT_TRUE(config.SupportsRecovery());
  EXPECT_TRUE(config.SupportsFullscreen());
  EXPECT_FALSE(config.ForceFullscreen());
  EXPECT_FALSE(config.Loaded());
}

TEST_F(ConfigTest, ParsesEveryElementAtAnyDepth) {
  Config& config = Config::Instance();
  config.SetConfigResource(kFull);
  EXPECT_TRUE(config.Loaded());
  EXPECT_EQ(config.SceneName(), "InitialMenu");
  EXPECT_EQ(config.RequiredFinishedSchedule(), "7700");
  EXPECT_EQ(config.SurveyLink(), "https://survey.example/a?x=1&y=2");
  EXPECT_EQ(config.AlternativeSurveyLink(), "https://survey.example/b");
  EXPECT_FALSE(config.SupportsFullscreen());
  EXPECT_TRUE(config.ForceFullscreen());
  EXPECT_FALSE(config.SupportsRecovery());
  // No diagnostic line on an ordinary parse.
  EXPECT_FALSE(log.Contains("AAA"));
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(ConfigTest, SwitchesAreTrueOnlyForExactText) {
  struct Case {
    const char* text;
    bool expected;
  };
  // The comparison is exact, so a different case or a leading blank gives false. ForceFullscreen
  // is off by default, which means the one true result must come from the text.
  const Case cases[] = {{"true", true},   {"True", false}, {"TRUE", false},
                        {" true", false}, {"1", false},    {"yes", false}};
  for (const Case& c : cases) {
    // Without this, the true left by the first case would hide whether the later ones start from
    // the default.
    Config::Reset();
    Config::Instance().SetConfigResource(std::string("<c><ForceFullscreen>") + c.text +
                                         "</ForceFullscreen></c>");
    EXPECT_EQ(Config::Instance().ForceFullscreen(), c.expected) << c.text;
  }
}

TEST_F(ConfigTest, UnmentionedValuesStayAndSecondTextParsesOverTheFirst) {
  Config& config = Config::Instance();
  config.SetConfigResource(
      "<c><SceneName>First</SceneName><SupportsRecovery>false</SupportsRecovery></c>");
  config.SetConfigResource("<c><SurveyLink>s</SurveyLink></c>");
  EXPECT_EQ(config.SceneName(), "First");
  EXPECT_FALSE(config.SupportsRecovery());
  EXPECT_EQ(config.SurveyLink(), "s");

  // Shows that the false stored above came from the first document and does not survive a reset.
  Config::Reset();
  Config::Instance().SetConfigResource("<c><SceneName>Only</SceneName></c>");
  EXPECT_TRUE(Config::Instance().SupportsRecovery());  // not mentioned: the default stays
}

TEST_F(ConfigTest, TextAfterAChildElementBelongsToTheChild) {
  Config& config = Config::Instance();
  // The walk yields Menu under SceneName, then x and Tail both under b, because the end of b does
  // not bring the parent's name back. Only Menu is assigned.
  config.SetConfigResource("<c><SceneName>Menu<b>x</b>Tail</SceneName></c>");
  EXPECT_EQ(config.SceneName(), "Menu");
}

TEST_F(ConfigTest, ByteOrderMarkIsSkipped) {
  Config::Instance().SetConfigResource("\xEF\xBB\xBF<c><SceneName>Menu</SceneName></c>");
  EXPECT_EQ(Config::Instance().SceneName(), "Menu");
}

TEST_F(ConfigTest, EmptyOrMissingTextDoesNothing) {
  Config& config = Config::Instance();
  config.SetConfigResource("");
  config.SetConfigResource(std::nullopt);
  EXPECT_FALSE(config.Loaded());
}

TEST_F(ConfigTest, MalformedTextIsLoggedAndChangesNothing) {
  Config& config = Config::Instance();
  config.SetConfigResource("<c><SceneName>Menu</SceneName></c>");
  // The unclosed SupportsRecovery element breaks the document after the SceneName text has been
  // read, so this fails if values are assigned during the walk.
  config.SetConfigResource("<c><SceneName>Broken</SceneName><SupportsRecovery>false</c>");
  EXPECT_EQ(log.Count(LogLevel::Error, "configuration"), 1);
  EXPECT_EQ(config.SceneName(), "Menu");
  EXPECT_TRUE(config.SupportsRecovery());
  // Already true from the first, well-formed text.
  EXPECT_TRUE(config.Loaded());
}

}  // namespace
}  // namespace Core
