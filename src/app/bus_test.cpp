/*
 * Drives the bus with a hand-set clock to check ordering by due time, first-come order among ties,
 * and release of due messages only.
 */
#include "app/bus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Core::MessageSystem {
namespace {

struct Timed {
  Ticks at;
  std::string name;
  Ticks ArriveAt() const { return at; }
};

// Reduces messages to their names so that a failed comparison prints readable text.
std::vector<std::string> Names(const std::vector<Timed>& items) {
  std::vector<std::string> names;
  for (const Timed& item : items) names.push_back(item.name);
  return names;
}

TEST(BusTest, EnqueueSortsByTimeAndKeepsOrderAmongEqualTimes) {
  Ticks now(100);
  // The lambda reads `now` by reference, so assigning it later moves the bus's time.
  Bus<Timed> bus(MessageClock([&now] { return now; }));
  bus.Enqueue({Ticks(50), "b1"});
  bus.Enqueue({Ticks(10), "a"});
  bus.Enqueue({Ticks(50), "b2"});
  bus.Enqueue({Ticks(200), "later"});
  bus.Enqueue({Ticks(50), "b3"});
  EXPECT_EQ(Names(bus.OutboundMessages()), (std::vector<std::string>{"a", "b1", "b2", "b3"}));
  EXPECT_TRUE(bus.HasMessages());
  EXPECT_TRUE(bus.OutboundMessages().empty());
  now = Ticks(200);
  // A message due exactly now is released.
  EXPECT_EQ(Names(bus.OutboundMessages()), (std::vector<std::string>{"later"}));
  EXPECT_FALSE(bus.HasMessages());
}

}  // namespace
}  // namespace Core::MessageSystem
