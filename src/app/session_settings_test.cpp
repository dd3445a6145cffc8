/*
 * Checks how SessionSettings reads the shipped file, small inline documents and broken input. Most
 * tests parse a literal, then compare the fields with the expected or built-in values and count
 * the log lines, because falling back silently would hide a wrong deployment. The parameterized
 * suite runs one set of expectations over several kinds of bad document.
 */
#include "app/session_settings.h"

#include <gtest/gtest.h>

#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

using engine::LogLevel;

class SessionSettingsTest : public testsupport::EngineTest {};

// Ties three things together: the shipped file, the environment names the app knows and the
// built-in fallbacks. Changing a root or the log address in one place only makes it fail.
TEST_F(SessionSettingsTest, ShippedFileNamesEveryEnvironmentAndAKey) {
  SessionSettings settings = SessionSettings::LoadFrom(std::string(SIM_CONTENT_DIR) + "/" +
                                                       SessionSettings::kRelativePath);
  // No warning means that each value whose absence is logged was present and of the right kind.
  EXPECT_EQ(log.Count(LogLevel::Warning), 0);
  EXPECT_FALSE(settings.apiKey.empty());
  EXPECT_EQ(settings.apiRoot.back(), '/');
  for (const char* name : {"production", "staging", "rc"}) {
    auto root = settings.RootOf(name);
    ASSERT_TRUE(root) << name;
    EXPECT_EQ(root->back(), '/') << name;
  }
  EXPECT_TRUE(settings.logServiceUrl.ends_with("log.jsonp"));
  // The built-in fallbacks are the shipped values, apart from the key.
  SessionSettings builtIn = SessionSettings::BuiltIn();
  EXPECT_EQ(builtIn.apiRoot, settings.apiRoot);
  EXPECT_EQ(builtIn.environments, settings.environments);
  EXPECT_EQ(builtIn.logServiceUrl, settings.logServiceUrl);
  EXPECT_EQ(builtIn.apiKey, "");
}

// The name is mixed case in the document and in the query, so both sides have to be lowered. "rc"
// is unknown although it has a built-in root, because the document's list replaces the built-in
// one.
TEST_F(SessionSettingsTest, EnvironmentNamesMatchWithoutCase) {
  SessionSettings settings = SessionSettings::Parse(
      R"({"apiRoot": "https://a/", "apiKey": "k", "logServiceUrl": "https://a/log.jsonp",
          "environments": {"Staging": "https://s"}})",
      "test");
  EXPECT_EQ(settings.RootOf("STAGING"), "https://s/") << "a root gets its closing slash";
  EXPECT_EQ(settings.RootOf("staging"), "https://s/");
  EXPECT_EQ(settings.RootOf("rc"), std::nullopt);
}

TEST_F(SessionSettingsTest, TheScoreServiceRootIsOptionalAndEndsWithASlash) {
  const std::string common = R"("apiRoot": "https://a/", "apiKey": "k", "logServiceUrl": "u")";
  SessionSettings named =
      SessionSettings::Parse("{" + common + R"(, "scoreServiceRoot": "http://127.0.0.1:9"})", "t");
  EXPECT_EQ(named.scoreServiceRoot, "http://127.0.0.1:9/");
  SessionSettings unnamed = SessionSettings::Parse("{" + common + "}", "t");
  EXPECT_EQ(unnamed.scoreServiceRoot, "") << "the menu scene's own address stands";
  // Leaving this root out is allowed, so it must not be reported like a missing apiRoot.
  EXPECT_EQ(log.Count(LogLevel::Warning, "scoreServiceRoot"), 0);
}

struct BadSettingsCase {
  const char* label;
  const char* json;
  // Counts the values that are each reported on their own; a document refused as a whole has 0
  // here.
  int warnings;  // besides the error about the missing key
};

// A document nested far beyond any settings file, refused whole.
const char* DeepDocument() {
  // Static because the case keeps only a char pointer, which the test reads after this function
  // has returned.
  static const std::string text =
      R"({"apiRoot": )" + std::string(1000, '[') + std::string(1000, ']') + "}";
  return text.c_str();
}

class BadSessionSettingsTest : public SessionSettingsTest,
                               public ::testing::WithParamInterface<BadSettingsCase> {};

// Each document lacks a usable key, so the key must stay empty and be reported once, while roots,
// environments and log address take their built-in values.
TEST_P(BadSessionSettingsTest, FallsBackForPlainValuesButNeverForTheKey) {
  const BadSettingsCase& c = GetParam();
  SessionSettings settings = SessionSettings::Parse(c.json, "session.json");
  SessionSettings builtIn = SessionSettings::BuiltIn();
  EXPECT_EQ(settings.apiKey, "");
  EXPECT_EQ(settings.apiRoot, builtIn.apiRoot);
  EXPECT_EQ(settings.environments, builtIn.environments);
  EXPECT_EQ(settings.logServiceUrl, builtIn.logServiceUrl);
  EXPECT_EQ(log.Count(LogLevel::Error, "gives no API key"), 1);
  // The extra one stands for the report about the key, which names the source too: "Empty" has
  // three missing values and so needs at least 4 lines. It is a lower bound, so further reports do
  // not fail the test.
  EXPECT_GE(log.Count(LogLevel::Warning, "session.json"), c.warnings + 1);
}

// "WrongKinds" gives apiRoot, environments and logServiceUrl a value of the wrong type, hence 3,
// and its numeric key counts as no key. The labels become part of the test names, so they must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, BadSessionSettingsTest,
                         ::testing::Values(BadSettingsCase{"Malformed", R"({"apiRoot": )", 0},
                                           BadSettingsCase{"NotAnObject", R"(["https://a/"])", 0},
                                           BadSettingsCase{"Empty", "{}", 3},
                                           BadSettingsCase{
                                               "WrongKinds",
                                               R"({"apiRoot": 5, "environments": [], "apiKey": 12,
                                          "logServiceUrl": null})",
                                               3},
                                           BadSettingsCase{"NestedWithoutEnd", DeepDocument(), 0}),
                         [](const auto& info) { return std::string(info.param.label); });

// A missing file is reported as unreadable, once, and the absent key separately, so two different
// problems show in the log.
TEST_F(SessionSettingsTest, MissingFileIsLoggedAndGivesNoKey) {
  SessionSettings settings = SessionSettings::LoadFrom(dataDir / "nowhere" / "session.json");
  EXPECT_EQ(settings.apiKey, "");
  EXPECT_EQ(settings.apiRoot, SessionSettings::BuiltIn().apiRoot);
  EXPECT_EQ(log.Count(LogLevel::Warning, "cannot read"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "gives no API key"), 1);
}

// One bad entry is dropped with a warning that names it, and the good one beside it is kept. The
// built-in "rc" root does not step in for the dropped one.
TEST_F(SessionSettingsTest, AnEnvironmentWithoutTextRootIsLeftOut) {
  SessionSettings settings = SessionSettings::Parse(
      R"({"apiRoot": "https://a/", "apiKey": "k", "logServiceUrl": "u",
          "environments": {"rc": 3, "staging": "https://s/"}})",
      "test");
  EXPECT_EQ(settings.RootOf("rc"), std::nullopt);
  EXPECT_EQ(settings.RootOf("staging"), "https://s/");
  EXPECT_EQ(log.Count(LogLevel::Warning, "\"rc\""), 1);
}

}  // namespace
}  // namespace Core
