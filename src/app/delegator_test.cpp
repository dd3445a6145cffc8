/*
 * Checks how listeners are kept and called per message kind: each kind has its own list,
 * registering appends to it, unregistering takes one entry out, and forcing a message walks the
 * list before it returns. The tests that fire messages record the calls in a vector, so one
 * comparison covers which listeners ran, in what order and how often.
 */
#include "app/delegator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Core::MessageSystem {
namespace {

using Type = Message::Type;

TEST(DelegatorTest, ForceCallsTheKindsListenersInRegistrationOrder) {
  Delegator delegator;
  std::vector<std::string> calls;
  delegator.Register(Type::SCORE, [&calls](const MessageData&) { calls.push_back("a"); });
  delegator.Register(Type::SCORE, [&calls](const MessageData&) { calls.push_back("b"); });
  delegator.Register(Type::DIALOG_TAG, [&calls](const MessageData&) { calls.push_back("other"); });
  delegator.Force(Type::SCORE, MessageData());
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
  delegator.Force(Type::GAME_END, MessageData());  // no list: nothing
  EXPECT_EQ(calls.size(), 2u);
}

TEST(DelegatorTest, UnRegisterRemovesTheFirstEqualListenerOnly) {
  Delegator delegator;
  std::vector<std::string> calls;
  MessageListener a([&calls](const MessageData&) { calls.push_back("a"); });
  MessageListener b([&calls](const MessageData&) { calls.push_back("b"); });
  delegator.Register(Type::SCORE, a);
  delegator.Register(Type::SCORE, b);
  delegator.Register(Type::SCORE, a);
  // The list is a, b, a. Removing the first a leaves b, a; removing the last would leave a, b, and
  // removing both only b.
  delegator.UnRegister(Type::SCORE, a);
  delegator.UnRegister(Type::DIALOG_TAG, a);  // a kind without a list
  delegator.Force(Type::SCORE, MessageData());
  EXPECT_EQ(calls, (std::vector<std::string>{"b", "a"}));
}

TEST(DelegatorTest, AKindsListOutlivesItsLastListener) {
  Delegator delegator;
  MessageListener a([](const MessageData&) {});
  EXPECT_FALSE(delegator.ContainsDelegateType(Type::SCORE));
  delegator.Register(Type::SCORE, a);
  EXPECT_TRUE(delegator.ContainsDelegate(a));
  delegator.UnRegister(Type::SCORE, a);
  // Removing the last listener empties the list but keeps the kind known, so this is no test for
  // whether somebody still listens; ListenerCount is.
  EXPECT_TRUE(delegator.ContainsDelegateType(Type::SCORE));
  EXPECT_FALSE(delegator.ContainsDelegate(a));
  EXPECT_EQ(delegator.ListenerCount(Type::SCORE), 0u);
}

TEST(DelegatorTest, ListenerUnregisteringItselfDuringForceIsStillCalledOnceAndKeepsTheWalk) {
  Delegator delegator;
  std::vector<std::string> calls;
  MessageListener self;
  // self is captured by reference because it gets its value only after the lambda is made.
  self = MessageListener([&](const MessageData&) {
    calls.push_back("self");
    delegator.UnRegister(Type::SCORE, self);
  });
  delegator.Register(Type::SCORE, self);
  delegator.Register(Type::SCORE, [&calls](const MessageData&) { calls.push_back("next"); });
  delegator.Force(Type::SCORE, MessageData());
  // "next" would be missing if the removal made the walk skip the entry that follows.
  EXPECT_EQ(calls, (std::vector<std::string>{"self", "next"}));
  EXPECT_EQ(delegator.ListenerCount(Type::SCORE), 1u);
}

}  // namespace
}  // namespace Core::MessageSystem
