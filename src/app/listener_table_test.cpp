/*
 * Checks the listener table through its public calls: which serial a walk reports, what removal by
 * serial leaves behind, and that a walk is unaffected by changes made from inside a listener.
 */
#include "app/listener_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Core::MessageSystem {
namespace {

using Type = Message::Type;

TEST(ListenerTableTest, InvokeReturnsTheLastSerialWalked) {
  ListenerTable table;
  EXPECT_EQ(table.Invoke(Type::SCORE, MessageData()), 0u);
  table.Append(Type::SCORE, [](const MessageData&) {});
  table.Append(Type::DIALOG_TAG, [](const MessageData&) {});
  table.Append(Type::SCORE, [](const MessageData&) {});
  // Serials count over the whole table: the DIALOG_TAG entry took 2, so the second SCORE entry has
  // 3.
  EXPECT_EQ(table.Invoke(Type::SCORE, MessageData()), 3u);
}

TEST(ListenerTableTest, RemoveUpToKeepsLaterEntries) {
  ListenerTable table;
  std::vector<std::string> calls;
  table.Append(Type::SCORE, [&calls](const MessageData&) { calls.push_back("1"); });
  std::uint64_t last = table.Invoke(Type::SCORE, MessageData());
  table.Append(Type::SCORE, [&calls](const MessageData&) { calls.push_back("2"); });
  table.RemoveUpTo(Type::SCORE, last);
  // Drops the "1" recorded by the first delivery, so that only calls made after the removal are
  // compared.
  calls.clear();
  table.Invoke(Type::SCORE, MessageData());
  EXPECT_EQ(calls, (std::vector<std::string>{"2"}));
  EXPECT_TRUE(table.HasList(Type::SCORE));
}

TEST(ListenerTableTest, ListenerReplacedDuringItsOwnCallStaysAliveUntilItReturns) {
  // The walk holds the list it began with, so dropping and adding entries from inside a listener
  // neither frees the running callable nor moves the walk.
  ListenerTable table;
  std::vector<std::string> calls;
  auto big = std::make_shared<std::string>("captured");
  table.Append(Type::SCORE, [&, big](const MessageData&) {
    table.RemoveFirst(Type::SCORE, MessageListener());  // no match: nothing
    // The first addition copies the shared list and the rest grow that copy, well past its initial
    // capacity.
    for (int i = 0; i < 64; ++i) table.Append(Type::SCORE, [](const MessageData&) {});
    calls.push_back(*big);
  });
  table.Invoke(Type::SCORE, MessageData());
  EXPECT_EQ(calls, (std::vector<std::string>{"captured"}));
  // The original listener plus the 64 it added.
  EXPECT_EQ(table.Count(Type::SCORE), 65u);
}

}  // namespace
}  // namespace Core::MessageSystem
