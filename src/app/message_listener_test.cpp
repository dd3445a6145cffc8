/*
 * Checks listener identity, dispatch, null forms and owner checks without a bus, by comparing and
 * calling listeners directly. Target counts its calls, so a test can tell which method ran.
 */
#include "app/message_listener.h"

#include <gtest/gtest.h>

#include <memory>

namespace Core::MessageSystem {
namespace {

struct Target {
  void A(const MessageData&) { ++a; }
  void B(const MessageData&) { ++b; }
  void ConstA(const MessageData&) const {}
  int a = 0;
  int b = 0;
};

void FreeA(const MessageData&) {}
void FreeB(const MessageData&) {}

TEST(MessageListenerTest, IdentityFollowsWhatTheListenerWasMadeFrom) {
  Target one, two;
  EXPECT_EQ(MessageListener::Member(&one, &Target::A), MessageListener::Member(&one, &Target::A));
  EXPECT_NE(MessageListener::Member(&one, &Target::A), MessageListener::Member(&one, &Target::B));
  EXPECT_NE(MessageListener::Member(&one, &Target::A), MessageListener::Member(&two, &Target::A));
  // The const method has another pointer type, so the identities differ in methodType whatever
  // their method bytes hold.
  EXPECT_NE(MessageListener::Member(&one, &Target::ConstA),
            MessageListener::Member(&one, &Target::A));

  EXPECT_EQ(MessageListener(&FreeA), MessageListener(&FreeA));
  EXPECT_NE(MessageListener(&FreeA), MessageListener(&FreeB));

  auto lambda = [](const MessageData&) {};
  MessageListener first(lambda);
  MessageListener copy = first;
  EXPECT_EQ(first, copy);
  // The same lambda object is wrapped twice, yet each construction draws a new serial; the copy
  // above kept the serial of first.
  EXPECT_NE(first, MessageListener(lambda)) << "each construction is a listener of its own";
  EXPECT_EQ(first, first.WithOwner([] { return true; })) << "an owner check keeps the identity";
}

TEST(MessageListenerTest, MemberCallsTheMethodOnItsTarget) {
  Target target;
  MessageListener listener = MessageListener::Member(&target, &Target::B);
  listener(MessageData());
  EXPECT_EQ(target.b, 1);
  EXPECT_EQ(target.a, 0);
}

TEST(MessageListenerTest, NullFormsAreNull) {
  EXPECT_TRUE(MessageListener().IsNull());
  EXPECT_TRUE(MessageListener(nullptr).IsNull());
  // The cast selects the function pointer constructor; a bare nullptr would take the nullptr_t one
  // tested above.
  EXPECT_TRUE(MessageListener(static_cast<void (*)(const MessageData&)>(nullptr)).IsNull());
  EXPECT_TRUE(MessageListener::Member(static_cast<Target*>(nullptr), &Target::A).IsNull());
  // An empty std::function goes through the template constructor, which leaves callback_ empty and
  // draws no serial.
  EXPECT_TRUE(MessageListener(MessageListener::Callback()).IsNull());
}

TEST(MessageListenerTest, OwnerCheckFollowsTheOwner) {
  auto owner = std::make_shared<int>(1);
  MessageListener plain([](const MessageData&) {});
  MessageListener guarded = plain.WithOwner(std::weak_ptr<int>(owner));
  EXPECT_TRUE(plain.IsOwnerAlive());
  EXPECT_TRUE(guarded.IsOwnerAlive());
  // The guard holds only a weak_ptr, so this drops the last strong reference and the check turns
  // false.
  owner.reset();
  EXPECT_FALSE(guarded.IsOwnerAlive());
  EXPECT_TRUE(plain.IsOwnerAlive());
}

}  // namespace
}  // namespace Core::MessageSystem
