/*
 * Drives the page bridge through its static functions with pages parsed from inline JSON. The
 * fixture's receiver stores each answer in received_, which the tests compare with what the page
 * should have sent, while CallsMade shows what the app asked for.
 */
#include "engine/host/host_page.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

class HostPageTest : public ::testing::Test {
 protected:
  // The bridge is static and outlives each test, so the log is emptied before the test starts.
  void SetUp() override {
    HostPage::ClearCallsMade();
    HostPage::SetReceiver([this](std::string_view receiver, std::string_view text) {
      received_.emplace_back(receiver, text);
      // The answer is recorded before it is judged, so a refused one still appears in received_.
      return receiver != "unknown";
    });
  }
  // The receiver captures this fixture, so it must be dropped before the fixture is destroyed.
  void TearDown() override {
    HostPage::Uninstall();
    HostPage::SetReceiver({});
    HostPage::ClearCallsMade();
  }
  std::vector<std::pair<std::string, std::string>> received_;
};

TEST_F(HostPageTest, FilePageAnswersThroughTheReceiversInOrder) {
  auto page = HostPageFile::Parse(
      R"({"GetPlayerId": [["userid", "12"], ["companyid", "1"], ["scheduleid", "7813"]],
          "RemoveLeavePageWarning": []})",
      "page.json");
  ASSERT_NE(page, nullptr);
  HostPage::Install(std::move(page));
  EXPECT_TRUE(HostPage::CallFunction("GetPlayerId"));
  EXPECT_TRUE(HostPage::CallFunction("RemoveLeavePageWarning"));
  // The page lacks this function, so the call fails, yet its name still enters the log checked
  // below.
  EXPECT_FALSE(HostPage::CallFunction("OpenChat"));
  const std::vector<std::pair<std::string, std::string>> expected{
      {"userid", "12"}, {"companyid", "1"}, {"scheduleid", "7813"}};
  EXPECT_EQ(received_, expected);
  const std::vector<std::string> calls{"GetPlayerId", "RemoveLeavePageWarning", "OpenChat"};
  EXPECT_EQ(HostPage::CallsMade(), calls);
}

TEST_F(HostPageTest, PageStillLoadingAnswersFromItsNthCall) {
  HostPage::Install(HostPageFile::Parse(R"({"answerAfterCalls": 3, "GetPlayerId": [["userid", "5"]]})",
                                        "slow.json"));
  HostPage::CallFunction("GetPlayerId");
  HostPage::CallFunction("GetPlayerId");
  // Two calls stay below the threshold of 3, so nothing has been delivered yet.
  EXPECT_TRUE(received_.empty());
  HostPage::CallFunction("GetPlayerId");
  ASSERT_EQ(received_.size(), 1u);
  EXPECT_EQ(received_[0].second, "5");
}

TEST_F(HostPageTest, WithoutPageOrWithBadFileNothingIsCalled) {
  EXPECT_FALSE(HostPage::CallFunction("GetPlayerId"));
  EXPECT_EQ(HostPage::CallsMade().size(), 1u);
  // These cover a root that is no object, a function without a list, an answer of the wrong size,
  // a threshold below 1, a text that is no string, and cut-off JSON.
  for (const char* bad : {"", "[1]", "{\"GetPlayerId\": 3}", "{\"GetPlayerId\": [[\"userid\"]]}",
                          "{\"answerAfterCalls\": 0}", "{\"GetPlayerId\": [[\"userid\", 12]]}",
                          "{\"GetPlayerId\": [[\"user"}) {
    EXPECT_EQ(HostPageFile::Parse(bad, "bad.json"), nullptr) << bad;
  }
  EXPECT_EQ(HostPageFile::Load("/nonexistent/page.json"), nullptr);
}

TEST_F(HostPageTest, AnswerNoReceiverTakesIsPassedOverWithAWarning) {
  HostPage::Install(
      HostPageFile::Parse(R"({"GetPlayerId": [["unknown", "x"], ["userid", "3"]]})", "p.json"));
  EXPECT_TRUE(HostPage::CallFunction("GetPlayerId"));
  // Both answers were offered: the refusal of the first did not stop the second.
  ASSERT_EQ(received_.size(), 2u);
  EXPECT_EQ(received_[1].first, "userid");
}

}  // namespace
}  // namespace engine
