/*
 * Drives the clock through a variable that its source lambda captures by reference, so each
 * assignment to raw moves time for the next Now.
 */
#include "app/message_clock.h"

#include <gtest/gtest.h>

namespace Core::MessageSystem {
namespace {

TEST(MessageClockTest, FollowsItsSourceWhileItRunsForward) {
  Ticks raw(100);
  MessageClock clock([&raw] { return raw; });
  EXPECT_EQ(clock.Now(), Ticks(100));
  raw = Ticks(150);
  EXPECT_EQ(clock.Now(), Ticks(150));
}

TEST(MessageClockTest, AbsorbsASetBackAndRunsOnAtTheSourceRate) {
  Ticks raw(1000);
  MessageClock clock([&raw] { return raw; });
  EXPECT_EQ(clock.Now(), Ticks(1000));
  raw = Ticks(400);
  EXPECT_EQ(clock.Now(), Ticks(1000));
  raw = Ticks(430);
  EXPECT_EQ(clock.Now(), Ticks(1030));
  // With offset_ at 600 this reads 600, which is 430 short of 1030; offset_ becomes 1030 and the
  // next raw 5 gives 1035.
  raw = Ticks(0);  // a second step back adds to the first
  EXPECT_EQ(clock.Now(), Ticks(1030));
  raw = Ticks(5);
  EXPECT_EQ(clock.Now(), Ticks(1035));
}

TEST(MessageClockTest, DefaultAndEmptySourcesReadTheMonotonicClock) {
  MessageClock byDefault;
  MessageClock empty{MessageClock::Source()};
  Ticks first = byDefault.Now();
  EXPECT_GE(empty.Now(), first);
  EXPECT_GE(byDefault.Now(), first);
}

}  // namespace
}  // namespace Core::MessageSystem
