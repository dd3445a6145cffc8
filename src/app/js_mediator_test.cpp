/*
 * Checks how session values are chosen from a settings file, launch arguments and a deep link, and
 * how the page's receivers change them. The values are static and outlive each test, so the
 * fixture points the engine at a temporary content folder and restores everything at the end. A
 * test prepares its file or link first and then calls Start, which resets the session and makes it
 * read those inputs. Receiver tests add a live component on top and read results back through the
 * static getters.
 */
#include "app/js_mediator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "app/command_line_utility.h"
#include "app/session_settings.h"
#include "engine/core/application.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

using engine::LogLevel;

// Every root is different, so an address shows which entry was chosen. The configured key has 14
// characters: the 64-character rule applies to launch keys alone.
constexpr const char* kSettings = R"({
  "apiRoot": "https://default.test/",
  "environments": {"production": "https://prod.test/", "staging": "https://staging.test/",
                   "rc": "https://rc.test/"},
  "apiKey": "configured-key",
  "logServiceUrl": "https://prod.test/api/log.jsonp"
})";

// Runs the session context's set-up against a settings file and launch arguments of the test's
// own, and puts the shipped ones back afterwards.
class JSMediatorTest : public testsupport::EngineTest {
 protected:
  // Only prepares the inputs; the session picks them up when a test calls Start.
  void SetUp() override {
    EngineTest::SetUp();
    std::filesystem::create_directories(content.path() / "config");
    WriteSettings(kSettings);
    engine::Application::SetContentPath(content.path().string());
  }
  void TearDown() override {
    engine::Application::SetContentPath(SIM_CONTENT_DIR);
    engine::Application::SetLaunchArguments({});
    engine::Application::SetAbsoluteURL("");
    CommandLineUtility::UpdateCurrentDeeplink(std::nullopt);
    // Comes after the path, arguments, URL and deep link are restored, because the reset reads its
    // inputs again; done earlier, it would carry this test's values into the next one.
    JSMediator::ResetToDefaults();
    EngineTest::TearDown();
  }

  void WriteSettings(const std::string& json) {
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // anything reads it.
    std::ofstream(content.path() / SessionSettings::kRelativePath) << json;
  }
  // The arguments must be in place before the reset, which reads them during set-up. Files and
  // links that a test changes have to be ready before this call too.
  void Start(std::vector<std::string> arguments) {
    engine::Application::SetLaunchArguments(std::move(arguments));
    JSMediator::ResetToDefaults();
  }

  testsupport::TempDir content;
};

TEST_F(JSMediatorTest, FreshValuesAreTheProductDefaults) {
  Start({});
  EXPECT_EQ(JSMediator::ScheduleId(), 7813);
  EXPECT_EQ(JSMediator::ModuleName(), "dovek_marlowgrove");
  EXPECT_EQ(JSMediator::Language(), "english");
  EXPECT_EQ(JSMediator::UserDataId(), 0);
  EXPECT_EQ(JSMediator::CompanyId(), 0);
  EXPECT_EQ(JSMediator::Store(), "");
  EXPECT_EQ(JSMediator::Region(), "");
  EXPECT_EQ(JSMediator::Access(), "");
  EXPECT_EQ(JSMediator::Minigames(), "");
  EXPECT_EQ(JSMediator::EmployeeId(), std::nullopt);
  EXPECT_EQ(JSMediator::CompanyName(), std::nullopt);
  // The getters return references into the static state, so their addresses stay valid for the
  // loop.
  for (const auto* text : {&JSMediator::Dialogs(), &JSMediator::Kernels(),
                           &JSMediator::Achievements(), &JSMediator::Texts(), &JSMediator::Config(),
                           &JSMediator::GameDescription(), &JSMediator::DataCompany()})
    EXPECT_EQ(*text, std::nullopt);
  EXPECT_EQ(JSMediator::ExtraBundles(), std::nullopt);
  EXPECT_EQ(JSMediator::AudioBundle(), nullptr);
  EXPECT_FALSE(JSMediator::IsOffline());
  EXPECT_FALSE(JSMediator::HasSurveyBeenOpenedOnQuit());
  EXPECT_EQ(JSMediator::APIToken(), "configured-key");
  EXPECT_EQ(JSMediator::APIUrl(), "https://default.test/");
  EXPECT_EQ(JSMediator::URLData(), "https://default.test/");
  EXPECT_EQ(JSMediator::URLScoreDB(), "https://default.test/");
}

struct EnvironmentCase {
  const char* label;
  std::vector<std::string> arguments;
  const char* expectedRoot;
};

class JSMediatorEnvironmentTest : public JSMediatorTest,
                                  public ::testing::WithParamInterface<EnvironmentCase> {};

// Compares all three addresses, since a single chosen root is copied to each of them.
TEST_P(JSMediatorEnvironmentTest, LaunchArgumentPicksTheRootOfEveryBaseAddress) {
  Start(GetParam().arguments);
  EXPECT_EQ(JSMediator::APIUrl(), GetParam().expectedRoot);
  EXPECT_EQ(JSMediator::URLData(), GetParam().expectedRoot);
  EXPECT_EQ(JSMediator::URLScoreDB(), GetParam().expectedRoot);
}

// The cases fix the matching rules: "ENV=RC" shows that case is ignored in both name and value,
// "x=1&env=Production" that one argument may hold several pairs, and "myenv=rc" that the whole
// name must match. An empty or unknown value keeps the default root. The labels become part of the
// test names, so they must be unique and use only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, JSMediatorEnvironmentTest,
    ::testing::Values(EnvironmentCase{"None", {}, "https://default.test/"},
                      EnvironmentCase{"Staging", {"env=staging"}, "https://staging.test/"},
                      EnvironmentCase{"RcUpperCase", {"ENV=RC"}, "https://rc.test/"},
                      EnvironmentCase{"Production", {"x=1&env=Production"}, "https://prod.test/"},
                      EnvironmentCase{"Empty", {"env="}, "https://default.test/"},
                      EnvironmentCase{"Unknown", {"env=moon"}, "https://default.test/"},
                      EnvironmentCase{"NameInsideAnother", {"myenv=rc"}, "https://default.test/"},
                      EnvironmentCase{
                          "FirstArgumentWins", {"env=staging", "env=rc"}, "https://staging.test/"}),
    [](const auto& info) { return std::string(info.param.label); });

// Both sources name an environment, and the link's "rc" has to win over the argument's "staging".
// The link is set before Start so that the set-up sees it.
TEST_F(JSMediatorTest, DeepLinkChoosesTheEnvironmentOverProcessArguments) {
  engine::Application::SetAbsoluteURL("sim://launch?env=rc");
  Start({"env=staging"});
  EXPECT_EQ(JSMediator::APIUrl(), "https://rc.test/");
}

TEST_F(JSMediatorTest, UnknownEnvironmentIsReported) {
  Start({"env=moon"});
  EXPECT_EQ(log.Count(LogLevel::Warning, "'moon'"), 1);
}

TEST_F(JSMediatorTest, LaunchKeyOfSixtyFourCharactersReplacesTheConfiguredOne) {
  // Base64 keys end in "=" padding; the whole value must come through.
  const std::string key = std::string(62, 'A') + "==";
  Start({"env=rc&apiToken=" + key});
  EXPECT_EQ(JSMediator::APIToken(), key);
  // Searches every captured line, so the key may not appear at any log level.
  for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find(key), std::string::npos);
}

TEST_F(JSMediatorTest, LaunchKeyOfAnotherLengthIsIgnoredAndItsLengthReported) {
  // One character short of the required 64, the nearest length that must be refused.
  const std::string key(63, 'B');
  Start({"apiToken=" + key});
  EXPECT_EQ(JSMediator::APIToken(), "configured-key");
  EXPECT_EQ(log.Count(LogLevel::Warning, "63 characters"), 1);
  for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find(key), std::string::npos);
}

TEST_F(JSMediatorTest, WithoutSettingsFileTheKeyIsEmptyAndTheRootBuiltIn) {
  // Removed before Start, so the reload finds no file and falls back to the built-in root with an
  // empty key.
  std::filesystem::remove(content.path() / SessionSettings::kRelativePath);
  Start({});
  EXPECT_EQ(JSMediator::APIToken(), "");
  EXPECT_EQ(JSMediator::APIUrl(), SessionSettings::BuiltIn().apiRoot);
  EXPECT_EQ(log.Count(LogLevel::Error, "no API key"), 1);
}

// Each log line written during set-up makes the listener read the session again from inside that
// set-up. This must return the values as they stand instead of starting over, which would recurse.
// The missing file and the unknown environment are there to provoke log lines.
TEST_F(JSMediatorTest, LogListenerMayReadTheContextWhileItIsSetUp) {
  std::filesystem::remove(content.path() / SessionSettings::kRelativePath);
  int reads = 0;
  const int id =
      engine::Debug::AddListener([&](const std::string&, const engine::CallStack&, LogLevel) {
        ++reads;
        (void)JSMediator::APIUrl();
        (void)SessionSettings::Current().apiRoot;
      });
  Start({"env=moon"});
  // The listener holds a reference to the local counter, so it must be removed before the test
  // returns.
  engine::Debug::RemoveListener(id);
  EXPECT_GE(reads, 3);
  EXPECT_EQ(JSMediator::APIUrl(), SessionSettings::BuiltIn().apiRoot);
}

TEST_F(JSMediatorTest, ReadingTheLanguageWritesNoLogLine) {
  Start({});
  log.Clear();
  EXPECT_EQ(JSMediator::Language(), "english");
  EXPECT_EQ(JSMediator::Language(), "english");
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(JSMediatorTest, UserIdBeyondThirtyTwoBitsReadsBackUnchanged) {
  Start({});
  // The one is widened before the shift, because shifting a 32-bit int by 40 is undefined.
  JSMediator::SetUserDataId(std::int64_t{1} << 40);
  EXPECT_EQ(JSMediator::UserDataId(), std::int64_t{1} << 40);
}

class JSMediatorReceiverTest : public JSMediatorTest {
 protected:
  // Resets the session before creating the component. No frame runs here, so these tests call the
  // receivers directly and do not depend on the component's Start.
  void SetUp() override {
    JSMediatorTest::SetUp();
    Start({});
    mediator = engine::SceneObject::Create("JSMediator")->AddComponent<JSMediator>();
  }
  JSMediator* mediator = nullptr;
};

TEST_F(JSMediatorReceiverTest, TextReceiversStoreTheirArgument) {
  struct Case {
    const char* receiver;
    std::string (*read)();
  };
  const Case cases[] = {
      {"employeeid", [] { return JSMediator::EmployeeId().value_or("<none>"); }},
      {"language", [] { return JSMediator::Language(); }},
      {"store", [] { return JSMediator::Store(); }},
      {"region", [] { return JSMediator::Region(); }},
      {"access", [] { return JSMediator::Access(); }},
      {"minigames", [] { return JSMediator::Minigames(); }},
      {"companyname", [] { return JSMediator::CompanyName().value_or("<none>"); }},
      {"urldata", [] { return JSMediator::URLData(); }},
      {"urlscoresdb", [] { return JSMediator::URLScoreDB(); }},
  };
  for (const Case& c : cases) {
    const std::string value = std::string("value of ") + c.receiver;
    EXPECT_TRUE(mediator->Receive(c.receiver, value)) << c.receiver;
    EXPECT_EQ(c.read(), value) << c.receiver;
  }
  // The direct forms are the same receivers.
  mediator->language("norwegian");
  EXPECT_EQ(JSMediator::Language(), "norwegian");
  mediator->companyname("");
  // Empty text from the page leaves the optional set but empty, not std::nullopt.
  EXPECT_EQ(JSMediator::CompanyName(), "");
}

TEST_F(JSMediatorReceiverTest, UserIdIsParsedAsSixtyFourBits) {
  EXPECT_TRUE(mediator->userid("8589934592"));  // 2^33
  EXPECT_EQ(JSMediator::UserDataId(), 8589934592);
  EXPECT_EQ(log.Count(LogLevel::Message, "SETTING USER ID: 8589934592"), 1);
  // Spaces around the number and a leading minus are accepted.
  EXPECT_TRUE(mediator->Receive("userid", " -42 "));
  EXPECT_EQ(JSMediator::UserDataId(), -42);
  EXPECT_TRUE(mediator->userid("9223372036854775807"));
  EXPECT_EQ(JSMediator::UserDataId(), std::numeric_limits<std::int64_t>::max());
}

struct NumberCase {
  const char* receiver;
  const char* text;
  bool accepted;
  std::int64_t expected;  // the value afterwards
};

class JSMediatorNumberReceiverTest : public JSMediatorReceiverTest,
                                     public ::testing::WithParamInterface<NumberCase> {};

TEST_P(JSMediatorNumberReceiverTest, BadNumbersLeaveTheValueAsItWas) {
  const NumberCase& c = GetParam();
  // Three different starting values, so a refused number is recognised by its own field's value:
  // "12abc" for companyid must leave 6.
  JSMediator::SetUserDataId(5);
  JSMediator::SetCompanyId(6);
  JSMediator::SetScheduleId(7);
  EXPECT_EQ(mediator->Receive(c.receiver, c.text), c.accepted);
  // Held as std::string so that the comparisons below compare text, not pointers.
  const std::string name = c.receiver;
  const std::int64_t actual = name == "userid"      ? JSMediator::UserDataId()
                              : name == "companyid" ? JSMediator::CompanyId()
                                                    : JSMediator::ScheduleId();
  EXPECT_EQ(actual, c.expected);
  // A refusal logs exactly one error and an accepted number logs none.
  EXPECT_EQ(log.Count(LogLevel::Error, "is not a whole number"), c.accepted ? 0 : 1);
}

// The accepted numbers differ from the starting values, so a missing store would show. The refused
// ones include the first value past each limit: 2147483648 is one above the 32-bit maximum and
// 9223372036854775808 one above the 64-bit maximum. A single plus sign is allowed, two are not.
INSTANTIATE_TEST_SUITE_P(
    Cases, JSMediatorNumberReceiverTest,
    ::testing::Values(
        NumberCase{"companyid", "12", true, 12}, NumberCase{"companyid", "+12", true, 12},
        NumberCase{"companyid", "2147483648", false, 6},  // beyond 32 bits
        NumberCase{"companyid", "12abc", false, 6}, NumberCase{"scheduleid", "7814", true, 7814},
        NumberCase{"scheduleid", "", false, 7}, NumberCase{"scheduleid", "1.5", false, 7},
        NumberCase{"userid", "abc", false, 5}, NumberCase{"userid", "++1", false, 5},
        NumberCase{"userid", "9223372036854775808", false, 5}));

TEST_F(JSMediatorReceiverTest, UnknownReceiverIsReported) {
  EXPECT_FALSE(mediator->Receive("UserId", "1"));  // names are exact
  EXPECT_EQ(log.Count(LogLevel::Warning, "no receiver named 'UserId'"), 1);
}

TEST_F(JSMediatorReceiverTest, StartedComponentSurvivesSceneLoadsAndMakesAnEmptyBundleList) {
  // The other scene is built empty, so a mediator found after the load can only be the one carried
  // over.
  engine::Scenes::RegisterBuilder("Other", [](engine::Scene&) {});
  // One frame lets the component's Start run, which creates the empty list and marks the object to
  // survive loads.
  Frames(1);
  ASSERT_TRUE(JSMediator::ExtraBundles().has_value());
  EXPECT_TRUE(JSMediator::ExtraBundles()->empty());
  engine::Scenes::LoadScene("Other");
  Frames(1);
  EXPECT_EQ(engine::Scenes::FindObjectOfType<JSMediator>(), mediator);
}

}  // namespace
}  // namespace Core
