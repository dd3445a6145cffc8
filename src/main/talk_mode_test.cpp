/*
 * Runs a table of launch argument lists through TalkMode::Requested: the first "talk:" argument
 * with a name wins, an empty name is passed over, and a capital "Talk:" does not match.
 */
#include "main/talk_mode.h"

#include <gtest/gtest.h>

namespace {

TEST(TalkModeTest, TheFirstNamedTalkArgumentChoosesTheConversation) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> dialog;
  } cases[] = {
      {{}, std::nullopt},
      {{"env=staging"}, std::nullopt},
      {{"talk:"}, std::nullopt},
      {{"talk:9_MorningMeeting"}, "9_MorningMeeting"},
      {{"talk:", "x", "talk:GalleyCheck", "talk:Other"}, "GalleyCheck"},
      {{"Talk:GalleyCheck"}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TalkMode::Requested(c.args), c.dialog) << (c.args.empty() ? "" : c.args.back());
  }
}

}  // namespace
