/*
 * Drives the message bus through its public interface and compares what the listeners saw with an
 * exact sequence. A typical test registers listeners, sends messages, pumps with Update and then
 * reads seen_ or a call counter. Time comes from now_, which a test moves by hand, so due times
 * are exact and nothing sleeps; one test uses the default clock instead. The first tests cover
 * order, timing and registration during a pump, and the later ones cover listeners whose owner or
 * target has gone.
 */
#include "app/message_bus.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/engine_fixture.h"

namespace Core::MessageSystem {
namespace {

using Type = Message::Type;
using namespace std::chrono_literals;

// A bus on a clock the test moves by hand, and a log of what listeners saw.
class MessageBusTest : public ::testing::Test {
 protected:
  // The clock reads now_ at each call, so changing the field moves the bus's time. now_ is
  // declared before bus_ and is therefore initialised first, which keeps the callback valid even
  // while the bus is being constructed.
  MessageBusTest() : bus_([this] { return now_; }) {}

  // A listener that records "<name>:<payload>" for string payloads.
  MessageListener Recorder(const std::string& name) {
    return MessageListener([this, name](const MessageData& data) {
      // The pointer form of any_cast returns null for another payload type, so a mismatch is
      // recorded as "?" and does not throw.
      const std::string* text = std::any_cast<std::string>(&data);
      seen_.push_back(name + ":" + (text ? *text : "?"));
    });
  }

  void Send(Type type, const std::string& text) { bus_.SendMessage(type, std::string(text)); }

  Ticks now_ = Ticks(1000s);
  MessageBus bus_;
  std::vector<std::string> seen_;
};

TEST_F(MessageBusTest, SendingOnlyQueuesAndThePumpDeliversInSendingOrder) {
  bus_.Register(Type::DIALOG_TAG, Recorder("a"));
  bus_.Register(Type::SCORE, Recorder("b"));
  Send(Type::DIALOG_TAG, "1");
  Send(Type::SCORE, "2");
  Send(Type::DIALOG_TAG, "3");
  EXPECT_TRUE(seen_.empty());
  EXPECT_TRUE(bus_.HasMessages());

  bus_.Update();
  EXPECT_EQ(seen_, (std::vector<std::string>{"a:1", "b:2", "a:3"}));
  EXPECT_FALSE(bus_.HasMessages());
}

TEST_F(MessageBusTest, QueueKeepsTimeOrderAndHoldsMessagesUntilDue) {
  bus_.Register(Type::DIALOG_TAG, Recorder("a"));
  // The stamps are 1005, 999, 1000 and 1000 seconds against a clock at 1000. The first pump
  // therefore takes early, now1 and now2, where the two equal stamps keep their sending order, and
  // leaves late queued. The payloads are made std::string explicitly: a bare literal would be
  // stored as const char* and recorded as "?".
  bus_.SendMessage(Message(Type::DIALOG_TAG, std::string("late"), now_ + Ticks(5s)));
  bus_.SendMessage(Message(Type::DIALOG_TAG, std::string("early"), now_ - Ticks(1s)));
  bus_.SendMessage(Message(Type::DIALOG_TAG, std::string("now1"), now_));
  bus_.SendMessage(Message(Type::DIALOG_TAG, std::string("now2"), now_));

  bus_.Update();
  EXPECT_EQ(seen_, (std::vector<std::string>{"a:early", "a:now1", "a:now2"}));
  EXPECT_TRUE(bus_.HasMessages()) << "a message not yet due still counts";

  // The clock now reads 1005, exactly the stamp of the late message: a message is due when its
  // time is reached, not one tick later.
  now_ += Ticks(5s);
  bus_.Update();
  EXPECT_EQ(seen_.back(), "a:late");
  EXPECT_FALSE(bus_.HasMessages());
}

TEST_F(MessageBusTest, MessagesWithoutListenersAreDropped) {
  Send(Type::GAME_END, "x");
  // The pump takes the message off the queue although nobody listens, so a listener registered
  // afterwards cannot receive it.
  bus_.Update();
  EXPECT_FALSE(bus_.HasMessages());
  bus_.Register(Type::GAME_END, Recorder("late"));
  bus_.Update();
  EXPECT_TRUE(seen_.empty());
}

TEST_F(MessageBusTest, PayloadReachesListenersAsSent) {
  ObjectArray received;
  bus_.Register(Type::DIALOG_END, [&received](const MessageData& data) {
    // Copies the array out, because the payload belongs to the message and the reference is good
    // only during the call.
    received = std::any_cast<ObjectArray>(data);
  });
  // The braces in the middle make an empty std::any, which stands for a null element and must
  // arrive still empty and in its place.
  bus_.SendMessage(Type::DIALOG_END, ObjectArray{std::string("69_InTheMess"), {}, 7});
  bus_.Update();
  ASSERT_EQ(received.size(), 3u);
  EXPECT_EQ(std::any_cast<std::string>(received[0]), "69_InTheMess");
  EXPECT_FALSE(received[1].has_value());
  EXPECT_EQ(std::any_cast<int>(received[2]), 7);
}

TEST_F(MessageBusTest, DefaultBusDeliversMessagesStampedNowAtTheNextPump) {
  MessageBus bus;
  int calls = 0;
  bus.Register(Type::SCORE, [&calls](const MessageData&) { ++calls; });
  // This constructor stamps with the steady clock, the one a default bus reads too. The stamp is
  // taken before the pump's reading, so the message is already due.
  bus.SendMessage(Message(Type::SCORE, 5));
  bus.Update();
  EXPECT_EQ(calls, 1);
}

// Register (R), UnRegister (U) of one listener object before a pump, and what the pump does.
struct RegistrationCase {
  const char* name;
  std::string operations;
  int callsInFirstPump;
  int callsInSecondPump;
};

class RegistrationSequenceTest : public MessageBusTest,
                                 public ::testing::WithParamInterface<RegistrationCase> {};

TEST_P(RegistrationSequenceTest, DeferredRemovalAndDuplicates) {
  int calls = 0;
  MessageListener listener([&calls](const MessageData&) { ++calls; });
  // Registrations act at once while removals wait for the start of Update, so the order of the
  // letters does not matter, just their number. RRU leaves 2 - 1 = 1 call, RUR also leaves one,
  // and UR leaves none, as RU does.
  for (char op : GetParam().operations) {
    if (op == 'R') bus_.Register(Type::DIALOG_TAG, listener);
    if (op == 'U') bus_.UnRegister(Type::DIALOG_TAG, listener);
  }
  Send(Type::DIALOG_TAG, "1");
  bus_.Update();
  EXPECT_EQ(calls, GetParam().callsInFirstPump);
  // Cleared so that the second pump is counted alone; the same count again shows that a removal is
  // applied once and not repeated.
  calls = 0;
  Send(Type::DIALOG_TAG, "2");
  bus_.Update();
  EXPECT_EQ(calls, GetParam().callsInSecondPump);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, RegistrationSequenceTest,
    ::testing::Values(RegistrationCase{"TwiceIsCalledTwice", "RR", 2, 2},
                      RegistrationCase{"OneRemovalOfTwo", "RRU", 1, 1},
                      RegistrationCase{"RemovedBeforeThePump", "RU", 0, 0},
                      RegistrationCase{"RemovedThenAddedStaysOnce", "RUR", 1, 1},
                      // The queued removal meets the registration made after it.
                      RegistrationCase{"RemovalQueuedBeforeRegistering", "UR", 0, 0},
                      RegistrationCase{"NeverRegistered", "U", 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessageBusTest, RemovalDuringAPumpTakesEffectAtTheNextPump) {
  MessageListener b = Recorder("b");
  // Runs before b for each message and queues a removal both times. Since removals wait for the
  // next pump, b still hears 1 and 2. The next Update applies both entries, the second finding
  // nothing left to remove, before it delivers 3.
  bus_.Register(Type::DIALOG_TAG,
                [this, &b](const MessageData&) { bus_.UnRegister(Type::DIALOG_TAG, b); });
  bus_.Register(Type::DIALOG_TAG, b);
  Send(Type::DIALOG_TAG, "1");
  Send(Type::DIALOG_TAG, "2");
  bus_.Update();
  EXPECT_EQ(seen_, (std::vector<std::string>{"b:1", "b:2"}));

  Send(Type::DIALOG_TAG, "3");
  bus_.Update();
  EXPECT_EQ(seen_.size(), 2u);
}

TEST_F(MessageBusTest, MessagesSentDuringAPumpGoToTheNextPump) {
  // Update takes the due messages out of the queue before it calls a listener. The echo is queued
  // behind that step, so it waits for the second pump even though its time has already come.
  bus_.Register(Type::DIALOG_START, [this](const MessageData&) { Send(Type::DIALOG_TAG, "echo"); });
  bus_.Register(Type::DIALOG_TAG, Recorder("tag"));
  Send(Type::DIALOG_START, "go");
  Send(Type::DIALOG_TAG, "queued");
  bus_.Update();
  EXPECT_EQ(seen_, (std::vector<std::string>{"tag:queued"}));
  EXPECT_TRUE(bus_.HasMessages());
  bus_.Update();
  EXPECT_EQ(seen_, (std::vector<std::string>{"tag:queued", "tag:echo"}));
}

TEST_F(MessageBusTest, ListenerRegisteredDuringAPumpForAnotherKindGetsTheRestOfThatPump) {
  bool added = false;
  bus_.Register(Type::DIALOG_START, [this, &added](const MessageData&) {
    // Listeners are looked up message by message, not when the batch is taken, so a registration
    // made while the start message is handled is in place for the end message.
    if (!added) bus_.Register(Type::DIALOG_END, Recorder("end"));
    added = true;
  });
  Send(Type::DIALOG_START, "s");
  Send(Type::DIALOG_END, "e");
  bus_.Update();
  EXPECT_EQ(seen_, (std::vector<std::string>{"end:e"}));
}

TEST_F(MessageBusTest, ListenerRegisteredForTheKindBeingDeliveredStartsWithItsNextMessage) {
  bool added = false;
  bus_.Register(Type::DIALOG_TAG, [this, &added](const MessageData&) {
    // The outer listener also runs for the second message; without the flag it would add another
    // recorder then. The new one misses 1, during which it was added, and hears 2.
    if (!added) bus_.Register(Type::DIALOG_TAG, Recorder("new"));
    added = true;
  });
  Send(Type::DIALOG_TAG, "1");
  Send(Type::DIALOG_TAG, "2");
  bus_.Update();
  EXPECT_EQ(seen_, (std::vector<std::string>{"new:2"}));
}

TEST_F(MessageBusTest, OneOffListenerHearsEveryMessageOfItsFirstPumpThenIsForgotten) {
  bus_.RegisterOneOff(Type::DIALOG_END, Recorder("once"));
  bus_.Update();  // nothing due: the one-off list stays as it is
  EXPECT_EQ(bus_.OneOffCount(Type::DIALOG_END), 1u);

  Send(Type::DIALOG_END, "1");
  // Both messages reach the one-off listener because Update removes called one-offs after its loop
  // over the messages, not after each call.
  Send(Type::DIALOG_END, "2");
  bus_.Update();
  EXPECT_EQ(seen_, (std::vector<std::string>{"once:1", "once:2"}));
  EXPECT_EQ(bus_.OneOffCount(Type::DIALOG_END), 0u);

  Send(Type::DIALOG_END, "3");
  bus_.Update();
  EXPECT_EQ(seen_.size(), 2u);
}

TEST_F(MessageBusTest, OneOffListenersRunAfterTheOrdinaryOnes) {
  // Registered first yet called last: for each message Update serves the ordinary listeners and
  // then reads the one-off list, whatever the order of registration.
  bus_.RegisterOneOff(Type::DIALOG_END, Recorder("once"));
  bus_.Register(Type::DIALOG_END, Recorder("always"));
  Send(Type::DIALOG_END, "1");
  bus_.Update();
  EXPECT_EQ(seen_, (std::vector<std::string>{"always:1", "once:1"}));
}

TEST_F(MessageBusTest, OneOffRegisteredByAListenerOfItsKindHearsTheSameMessage) {
  bus_.Register(Type::DIALOG_END, [this](const MessageData&) {
    // The one-off list is read after the ordinary listeners have run, so an entry they add is
    // already there for the message in hand. It counts as called and is removed at the end of the
    // pump.
    bus_.RegisterOneOff(Type::DIALOG_END, Recorder("once"));
  });
  Send(Type::DIALOG_END, "1");
  bus_.Update();
  EXPECT_EQ(seen_, (std::vector<std::string>{"once:1"}));
}

TEST_F(MessageBusTest, OneOffRegisteredAfterItsKindWasDeliveredWaitsForTheNextPump) {
  // The end of one dialog and the start of the next arrive in the same pump; the start's listener
  // waits for the next end. It must not be cleared with the one-offs that already heard this pump.
  bus_.RegisterOneOff(Type::DIALOG_END, Recorder("first"));
  bus_.Register(Type::DIALOG_START, [this](const MessageData&) {
    bus_.RegisterOneOff(Type::DIALOG_END, Recorder("second"));
  });
  Send(Type::DIALOG_END, "a");
  Send(Type::DIALOG_START, "b");
  bus_.Update();
  EXPECT_EQ(seen_, (std::vector<std::string>{"first:a"}));
  // The one left is second. When the end message was delivered, Update noted first as the last
  // one-off on the list, and it removes entries up to that one; second was added later, while the
  // start message was handled.
  EXPECT_EQ(bus_.OneOffCount(Type::DIALOG_END), 1u);

  Send(Type::DIALOG_END, "c");
  bus_.Update();
  EXPECT_EQ(seen_, (std::vector<std::string>{"first:a", "second:c"}));
}

TEST_F(MessageBusTest, ThrowingListenerIsLoggedAndCostsNoOtherDelivery) {
  testsupport::LogCapture log;
  bus_.Register(Type::DIALOG_TAG, [](const MessageData& data) {
    if (std::any_cast<std::string>(data) == "boom") throw std::runtime_error("listener failed");
  });
  bus_.Register(Type::DIALOG_TAG, Recorder("after"));
  bus_.RegisterOneOff(Type::DIALOG_TAG, Recorder("once"));
  Send(Type::DIALOG_TAG, "1");
  Send(Type::DIALOG_TAG, "boom");
  Send(Type::DIALOG_TAG, "3");

  EXPECT_NO_THROW(bus_.Update());
  // One-off listeners hear every message of their kind in the pump that empties them.
  EXPECT_EQ(seen_, (std::vector<std::string>{"after:1", "once:1", "after:boom", "once:boom",
                                             "after:3", "once:3"}));
  EXPECT_FALSE(bus_.HasMessages());
  EXPECT_EQ(bus_.OneOffCount(Type::DIALOG_TAG), 0u);
  EXPECT_EQ(log.Count(engine::LogLevel::Exception, "listener failed"), 1);
}

TEST_F(MessageBusTest, ClockSetBackHoldsNothingBackAndKeepsSendingOrder) {
  bus_.Register(Type::DIALOG_TAG, Recorder("a"));
  Send(Type::DIALOG_TAG, "before");
  bus_.SendMessage(Type::DIALOG_TAG, std::string("before2"));
  // Due five seconds after the last reading of the clock.
  bus_.SendMessage(Message(Type::DIALOG_TAG, std::string("due"), now_ + Ticks(5s)));
  now_ -= Ticks(1h);  // the wall clock is set back
  // The raw clock is now an hour behind, but the bus never sees time run backwards. The message is
  // stamped no earlier than the ones before it, so it sorts after before2 and is due at once.
  Send(Type::DIALOG_TAG, "after");

  bus_.Update();
  EXPECT_EQ(seen_, (std::vector<std::string>{"a:before", "a:before2", "a:after"}));

  // Four seconds of progress on the set-back clock count as four seconds of waiting. The timed
  // message needs five, so it stays queued here and goes out after the next second.
  now_ += Ticks(4s);
  bus_.Update();
  EXPECT_EQ(seen_.size(), 3u) << "the timed message keeps its remaining wait";
  now_ += Ticks(1s);
  bus_.Update();
  EXPECT_EQ(seen_.back(), "a:due");
}

TEST_F(MessageBusTest, NullListenersAreSkipped) {
  // Both ways of making a null listener are accepted by Register, and neither keeps the real
  // listener behind them from being called.
  bus_.Register(Type::SCORE, MessageListener());
  bus_.Register(Type::SCORE, nullptr);
  bus_.Register(Type::SCORE, Recorder("a"));
  Send(Type::SCORE, "1");
  bus_.Update();
  EXPECT_EQ(seen_, (std::vector<std::string>{"a:1"}));
}

TEST_F(MessageBusTest, ListenersOfAGoneOwnerAreSkippedAndDropped) {
  auto owner = std::make_shared<int>(0);
  bus_.Register(Type::DIALOG_NODE, Recorder("first"));
  // The first listener ends the second's owner; the second must not run for the same message.
  bus_.Register(Type::DIALOG_NODE, [&owner](const MessageData&) { owner.reset(); });
  // The weak pointer does not keep the owner alive. Ownership is checked just before the call, so
  // a reset made by the previous listener for the same message already counts.
  bus_.Register(Type::DIALOG_NODE, Recorder("owned").WithOwner(std::weak_ptr<int>(owner)));
  Send(Type::DIALOG_NODE, "1");
  bus_.Update();
  EXPECT_EQ(seen_, (std::vector<std::string>{"first:1"}));
  // The two remaining are first and the one that resets the owner; the lapsed listener was dropped
  // during the pump without being unregistered.
  EXPECT_EQ(bus_.Listeners().ListenerCount(Type::DIALOG_NODE), 2u);
}

struct Counter {
  void OnMessage(const MessageData&) { ++calls; }
  int calls = 0;
};

TEST_F(MessageBusTest, MemberListenerOfASharedObjectLapsesWithIt) {
  auto counter = std::make_shared<Counter>();
  bus_.Register(Type::SCORE, MessageListener::Member(counter, &Counter::OnMessage));
  Send(Type::SCORE, "1");
  bus_.Update();
  EXPECT_EQ(counter->calls, 1);

  // This is the last strong reference: the listener holds none of its own, so the object dies
  // here. The next delivery finds it gone and drops the entry, bringing the count to zero.
  counter.reset();
  Send(Type::SCORE, "2");
  bus_.Update();
  EXPECT_EQ(bus_.Listeners().ListenerCount(Type::SCORE), 0u);
}

// Derives from engine::Object so that an engine::Ref can tell when it has been destroyed; the
// listeners below are built from raw pointers.
struct ListeningObject : engine::Object {
  void OnMessage(const MessageData&) { ++calls; }
  int calls = 0;
};

TEST_F(MessageBusTest, MemberListenerOfADestroyedEngineObjectIsSkipped) {
  auto object = std::make_unique<ListeningObject>();
  bus_.Register(Type::SCORE, MessageListener::Member(object.get(), &ListeningObject::OnMessage));
  auto other = std::make_unique<ListeningObject>();
  // The owner need not be the object the callback uses: here it guards a recorder that never
  // touches it, and the recorder lapses when that owner is destroyed.
  bus_.Register(Type::SCORE,
                Recorder("guarded").WithOwner(engine::Ref<ListeningObject>(other.get())));
  Send(Type::SCORE, "1");
  bus_.Update();
  EXPECT_EQ(object->calls, 1);

  object.reset();  // the component is destroyed without unregistering
  other.reset();
  Send(Type::SCORE, "2");
  bus_.Update();
  EXPECT_EQ(seen_, (std::vector<std::string>{"guarded:1"}));
  EXPECT_EQ(bus_.Listeners().ListenerCount(Type::SCORE), 0u);
}

// Counts in a static, so that a call on a destroyed object would show without touching it.
struct CountingObject : engine::Object {
  void OnMessage(const MessageData&) { ++s_calls; }
  static inline int s_calls = 0;
};

TEST_F(MessageBusTest, AnOwnerGivenToAMemberListenerKeepsTheObjectsOwnCheck) {
  // The counter is static and outlives a run of the test, so a repeat in the same process would
  // start from the old total.
  CountingObject::s_calls = 0;
  auto first = std::make_unique<CountingObject>();
  auto second = std::make_unique<CountingObject>();
  auto sharedOwner = std::make_shared<int>(0);
  auto engineOwner = std::make_unique<CountingObject>();
  // An added owner is a second condition, not a replacement: the call needs both the target and
  // the owner alive. The first pump makes two calls, one per target. Then the targets are
  // destroyed while both owners live on, and the total must stay at two.
  bus_.Register(Type::SCORE, MessageListener::Member(first.get(), &CountingObject::OnMessage)
                                 .WithOwner(std::weak_ptr<int>(sharedOwner)));
  bus_.Register(Type::SCORE, MessageListener::Member(second.get(), &CountingObject::OnMessage)
                                 .WithOwner(engine::Ref<CountingObject>(engineOwner.get())));
  bus_.Register(Type::SCORE, Recorder("never").WithOwner(engine::Ref<CountingObject>()));
  Send(Type::SCORE, "1");
  bus_.Update();
  EXPECT_EQ(CountingObject::s_calls, 2);
  EXPECT_TRUE(seen_.empty()) << "an owner never set is never alive";

  first.reset();
  second.reset();
  Send(Type::SCORE, "2");
  bus_.Update();
  EXPECT_EQ(CountingObject::s_calls, 2) << "destroyed targets are not called, owners alive or not";
  EXPECT_EQ(bus_.Listeners().ListenerCount(Type::SCORE), 0u);
}

TEST_F(MessageBusTest, MemberListenerUnregistersByObjectAndMethod) {
  Counter counter;
  bus_.Register(Type::SCORE, MessageListener::Member(&counter, &Counter::OnMessage));
  // This listener is built separately from the registered one and still matches it, because member
  // listeners compare by object and method. A caller need not keep the original to unregister.
  bus_.UnRegister(Type::SCORE, MessageListener::Member(&counter, &Counter::OnMessage));
  Send(Type::SCORE, "1");
  bus_.Update();
  EXPECT_EQ(counter.calls, 0);
}

TEST_F(MessageBusTest, KindsOutsideTheDeclaredRangeStillWork) {
  // The cast is well defined because the enumeration has a fixed underlying type, so 500 is a
  // valid value although no kind has it. Listener storage must not assume an index below
  // kTypeCount.
  auto odd = static_cast<Type>(500);
  bus_.Register(odd, Recorder("odd"));
  Send(odd, "1");
  bus_.Update();
  EXPECT_EQ(seen_, (std::vector<std::string>{"odd:1"}));
}

TEST_F(MessageBusTest, ListenerMayPumpTheBusFromInside) {
  // Not done by the system, but it must stay memory-safe: the nested pump delivers what was sent
  // meanwhile, and the outer one goes on with the messages it had taken.
  bool nested = false;
  bus_.Register(Type::DIALOG_START, [this, &nested](const MessageData&) {
    if (nested) return;
    nested = true;
    // By now the outer pump has taken both s and outer, so the nested one finds just inner in the
    // queue and delivers it. Control then returns to the outer loop, which goes on with outer;
    // hence inner comes first.
    Send(Type::DIALOG_TAG, "inner");
    bus_.Update();
  });
  bus_.Register(Type::DIALOG_TAG, Recorder("tag"));
  Send(Type::DIALOG_START, "s");
  Send(Type::DIALOG_TAG, "outer");
  bus_.Update();
  EXPECT_EQ(seen_, (std::vector<std::string>{"tag:inner", "tag:outer"}));
}

}  // namespace
}  // namespace Core::MessageSystem
