#include "app/command_line_utility.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

struct ArgumentCase {
  const char* arguments;
  const char* name;
  std::optional<std::string> expected;
};

class GetArgumentValueTest : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(GetArgumentValueTest, FindsTheWholeNameAndKeepsTheWholeValue) {
  const ArgumentCase& c = GetParam();
  EXPECT_EQ(CommandLineUtility::GetArgumentValue(c.arguments, c.name), c.expected)
      << "arguments: " << c.arguments << ", name: " << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GetArgumentValueTest,
    ::testing::Values(
        ArgumentCase{"a=1&env=rc", "ENV", "rc"},        // names match without regard to case
        ArgumentCase{"ENV=Staging", "env", "Staging"},  // the value keeps its case
        ArgumentCase{"myenv=x", "env", std::nullopt},   // a name is matched whole
        ArgumentCase{"env2=x&env=y", "env", "y"},       // ... also when a longer one comes first
        ArgumentCase{"key=abc==", "key", "abc=="},      // base64 padding stays with the value
        ArgumentCase{"apiToken=a=b=c&env=rc", "apiToken", "a=b=c"},
        ArgumentCase{"env=", "env", ""},           // present but empty
        ArgumentCase{"env", "env", std::nullopt},  // no "=": not a pair
        ArgumentCase{"", "env", std::nullopt},
        ArgumentCase{"env=a&env=b", "env", "a"},        // the first pair wins
        ArgumentCase{"x=1&&env=rc&", "env", "rc"},      // empty pieces are skipped
        ArgumentCase{"x=env=rc", "env", std::nullopt},  // a value is no name
        ArgumentCase{"sim://open?env=staging&apiToken=QUJD", "env", "staging"},  // deep link
        ArgumentCase{"sim://open?env=staging&apiToken=QUJD", "apiToken", "QUJD"},
        ArgumentCase{"https://host/page?x=1", "x", "1"},  // page address
        ArgumentCase{"q=what?&env=rc", "q", "what?"},     // "?" after a pair is part of a value
        ArgumentCase{"=x", "", std::nullopt}));           // no name asked for

class CommandLineUtilityTest : public testsupport::EngineTest {
 protected:
  void TearDown() override {
    CommandLineUtility::UpdateCurrentDeeplink(std::nullopt);
    engine::Application::SetAbsoluteURL("");
    engine::Application::SetLaunchArguments({});
    EngineTest::TearDown();
  }

  static std::optional<std::string> Arg(const char* name) {
    std::string value = "stale";
    if (!CommandLineUtility::TryGetArg(name, value)) {
      EXPECT_EQ(value, "") << "a missing argument gives an empty value";
      return std::nullopt;
    }
    return value;
  }
};

TEST_F(CommandLineUtilityTest, ProcessArgumentsAreSearchedInTurnAndTheFirstMatchWins) {
  engine::Application::SetLaunchArguments({"--verbose", "env=staging&apiToken=one", "env=rc"});
  EXPECT_EQ(Arg("env"), "staging");
  EXPECT_EQ(Arg("apiToken"), "one");
  EXPECT_EQ(Arg("missing"), std::nullopt);
}

TEST_F(CommandLineUtilityTest, EmptyValueIsFoundAsEmpty) {
  engine::Application::SetLaunchArguments({"env="});
  EXPECT_EQ(Arg("env"), "");
}

TEST_F(CommandLineUtilityTest, DeepLinkIsTheOnlySourceWhileOneIsPresent) {
  engine::Application::SetLaunchArguments({"env=staging&user=7"});
  engine::Application::SetAbsoluteURL("sim://launch?env=rc");
  EXPECT_EQ(CommandLineUtility::GetCurrentDeeplink(), "sim://launch?env=rc");
  EXPECT_EQ(Arg("env"), "rc");
  EXPECT_EQ(Arg("user"), std::nullopt) << "process arguments are not consulted";

  // A link handed over while running replaces the launch link.
  CommandLineUtility::UpdateCurrentDeeplink("sim://launch?env=production");
  EXPECT_EQ(Arg("env"), "production");

  // An empty link counts as none.
  CommandLineUtility::UpdateCurrentDeeplink("");
  engine::Application::SetAbsoluteURL("");
  EXPECT_EQ(Arg("env"), "staging");
}

TEST_F(CommandLineUtilityTest, WaitForDeeplinkGivesUpAfterTheFifthCheck) {
  auto promise = CommandLineUtility::WaitForDeeplink();
  Frames(27, 0.05f);  // 1.35 s: four checks done
  EXPECT_TRUE(promise.IsPending());
  Frames(8, 0.05f);  // 1.75 s
  EXPECT_TRUE(promise.IsResolved());
}

TEST_F(CommandLineUtilityTest, WaitForDeeplinkResolvesAtTheFirstCheckThatSeesOne) {
  auto promise = CommandLineUtility::WaitForDeeplink();
  Frames(10, 0.05f);  // 0.5 s: one check saw nothing
  EXPECT_TRUE(promise.IsPending());
  CommandLineUtility::UpdateCurrentDeeplink("sim://launch?env=rc");
  Frames(1, 0.05f);
  EXPECT_TRUE(promise.IsPending()) << "nothing looks before the next check";
  Frames(4, 0.05f);  // 0.75 s: the check near 0.6 s saw it
  EXPECT_TRUE(promise.IsResolved());
}

TEST_F(CommandLineUtilityTest, TwoWaitsEachResolve) {
  auto first = CommandLineUtility::WaitForDeeplink();
  Frames(4, 0.05f);
  auto second = CommandLineUtility::WaitForDeeplink();
  Frames(40, 0.05f);
  EXPECT_TRUE(first.IsResolved());
  EXPECT_TRUE(second.IsResolved());
}

TEST_F(CommandLineUtilityTest, NoAndroidExtrasOnThisPlatform) {
  EXPECT_EQ(CommandLineUtility::GetAndroidExtra("env"), "");
}

}  // namespace
}  // namespace Core
