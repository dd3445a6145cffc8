/*
 * Runs one table of replies through Parse, the accepted ones first; a row without an id expects a
 * refusal.
 */
#include "login/session_start_reply.h"

#include <gtest/gtest.h>

namespace Core {
namespace {

TEST(SessionStartReplyTest, ReadsIdAndRecoverFlag) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> id;
    bool recover;
  };
  // "4711,maybe" shows that an unreadable flag does not cost the id, and 99999999999 lies above
  // the 32-bit limit of 2147483647.
  const Case cases[] = {
      {"4711,True", 4711, true},
      {"4711", 4711, false},
      {"17", 17, false},
      {"4711,false", 4711, false},
      {"4711,TRUE,extra", 4711, true},
      {" 12 , true\n", 12, true},
      {"4711,maybe", 4711, false},
      // No playthrough: an error page, an empty or truncated reply, numbers out of range.
      {"<html><body>502 Bad Gateway</body></html>", std::nullopt, false},
      {"", std::nullopt, false},
      {",True", std::nullopt, false},
      {"47x1,True", std::nullopt, false},
      {"0,False", std::nullopt, false},
      {"-3", std::nullopt, false},
      {"99999999999", std::nullopt, false},
  };
  for (const Case& c : cases) {
    const auto reply = SessionStartReply::Parse(c.text);
    // An ASSERT, because going on after a mismatch could read the id of an empty optional.
    ASSERT_EQ(reply.has_value(), c.id.has_value()) << c.text;
    if (!reply) continue;
    EXPECT_EQ(reply->id, *c.id) << c.text;
    EXPECT_EQ(reply->recover, c.recover) << c.text;
  }
}

}  // namespace
}  // namespace Core
