/*
 * Exercises the handler through what a caller can observe: which listeners run on Invoke, with
 * what values, and who is left in Subcribers() in what order. Tests subscribe small components to
 * the fixture's handler, send notifications and compare the results. Lifetimes are covered by
 * destroying components, disposing a handle twice and letting a handle outlive its handler.
 */
#include "foundation/property_changed_event_handler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "foundation/int_observable.h"
#include "foundation/observable_behaviour.h"
#include "tests/support/engine_fixture.h"

namespace Core::PropertyBindingSystem {
namespace {

using Listener = PropertyChangedEventHandler::Listener;

// Adds no behaviour; it gives the tests an engine object with an identity to subscribe and
// destroy.
class Listening : public engine::Component {};

class PropertyChangedEventHandlerTest : public testsupport::EngineTest {
 protected:
  // Each listener sits on a scene object of its own, so destroying one Owner() leaves the other
  // listeners alone.
  Listening* MakeListener(const std::string& name) {
    return engine::SceneObject::Create(name)->AddComponent<Listening>();
  }
  // Keeps list order, so comparing the result checks positions as well as membership.
  static std::vector<engine::Object*> Subscribers(const PropertyChangedEventHandler& h) {
    std::vector<engine::Object*> out;
    for (const auto& s : h.Subcribers()) out.push_back(s.Raw());
    return out;
  }
  PropertyChangedEventHandler handler;
};

TEST_F(PropertyChangedEventHandlerTest, SubscribeMovesSubscriberToTheEndAndRegistersOnce) {
  auto* a = MakeListener("A");
  auto* b = MakeListener("B");
  int calls = 0;
  Listener action(a, "OnChange",
                  [&](engine::Object*, const PropertyChangedEventArgs&) { ++calls; });
  // The list goes [a], then [a, b], then [b, a]. The action is removed before it is added again,
  // so one Invoke counts 1 and not 2.
  handler.Subscribe(a, action);
  handler.Subscribe(b, Listener(b, "OnChange", nullptr));
  handler.Subscribe(a, action);
  EXPECT_EQ(Subscribers(handler), (std::vector<engine::Object*>{b, a}));
  handler.Invoke(nullptr, PropertyChangedEventArgs("X"));
  EXPECT_EQ(calls, 1);
}

TEST_F(PropertyChangedEventHandlerTest, UnsubcribePurgesDestroyedSubscribersEvenForAStranger) {
  auto* gone = MakeListener("Gone");
  auto* kept = MakeListener("Kept");
  auto* stranger = MakeListener("Stranger");
  handler.Subscribe(gone, Listener(gone, "OnChange", nullptr));
  handler.Subscribe(kept, Listener(kept, "OnChange", nullptr));
  engine::Destroy(&gone->Owner());
  engine::Engine::Step(0.02f);

  // The stranger never subscribed, so RemoveSubscriber finds no match for it; the purge alone
  // takes the list from [gone, kept] to [kept].
  handler.Unsubcribe(stranger, Listener(stranger, "OnChange", nullptr));
  EXPECT_EQ(Subscribers(handler), std::vector<engine::Object*>{kept});
}

TEST_F(PropertyChangedEventHandlerTest, OperatorsAddWithoutDuplicateCheckAndRemove) {
  int calls = 0;
  Listener action(&handler, "Count",
                  [&](engine::Object*, const PropertyChangedEventArgs&) { ++calls; });
  handler += action;
  handler += action;
  handler.Invoke(nullptr, PropertyChangedEventArgs("X"));
  EXPECT_EQ(calls, 2);
  // One removal takes out both copies: a copy left behind would raise the count from 2 to 3 on the
  // next Invoke.
  handler -= action;
  handler.Invoke(nullptr, PropertyChangedEventArgs("X"));
  EXPECT_EQ(calls, 2);
}

TEST_F(PropertyChangedEventHandlerTest, CreateListenerPipesMatchingNotificationsUntilDisposed) {
  auto* owner = MakeListener("Owner");
  std::vector<int> received;
  // Creating the handle also records the owner, so no separate Subscribe call is needed.
  auto handle = handler.CreateListener<int>(owner, "Count", [&](int v) { received.push_back(v); });
  EXPECT_EQ(Subscribers(handler), std::vector<engine::Object*>{owner});

  handler.Invoke(nullptr, PropertyChangedEventArgs("Count", 3));
  handler.Invoke(nullptr, PropertyChangedEventArgs("count", 4));  // case-sensitive
  handler.Invoke(nullptr, PropertyChangedEventArgs("Count"));     // no value: the default
  EXPECT_EQ(received, (std::vector<int>{3, 0}));

  // Disposing twice must do no more than disposing once. The checks below show that it clears both
  // records, the subscriber entry and the runtime listener.
  handle->Dispose();
  handle->Dispose();
  handler.Invoke(nullptr, PropertyChangedEventArgs("Count", 5));
  EXPECT_EQ(received, (std::vector<int>{3, 0}));
  EXPECT_TRUE(handler.Subcribers().empty());
  EXPECT_EQ(handler.RuntimeListenerCount(), 0);
}

TEST_F(PropertyChangedEventHandlerTest, CreateListenerOfDynamicValuesPassesNoneWithoutValue) {
  std::vector<engine::Value> received;
  // A null listener object does not silence the pipe: both notifications arrive, unlike those for
  // a listener object that has been destroyed.
  auto handle = handler.CreateListener<engine::Value>(
      nullptr, "Name", [&](engine::Value v) { received.push_back(std::move(v)); });
  handler.Invoke(nullptr, PropertyChangedEventArgs("Name", "Bridge"));
  handler.Invoke(nullptr, PropertyChangedEventArgs("Name"));
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].ToString(), "Bridge");
  EXPECT_TRUE(received[1].IsNone());
}

TEST_F(PropertyChangedEventHandlerTest, AHandleOutlivingItsHandlerLeavesEveryOtherHandlerAlone) {
  auto* owner = MakeListener("Owner");
  auto gone = std::make_unique<PropertyChangedEventHandler>();
  // The pipe fails the test if it ever runs, since the notification further down belongs to
  // another handler.
  auto stale = gone->CreateListener<int>(owner, "Count", [](int) { ADD_FAILURE(); });
  gone.reset();
  // A handler made after it (perhaps where the first one was) with the same subscriber.
  auto next = std::make_unique<PropertyChangedEventHandler>();
  std::vector<int> received;
  auto live = next->CreateListener<int>(owner, "Count", [&](int v) { received.push_back(v); });

  // The first handler has gone, so this handle must not act on its old pointer. If the new handler
  // sat at the same address, doing so could strip the owner's live subscription there, which is
  // why the list and the listener count are checked afterwards.
  stale->Dispose();
  stale.reset();  // and its destructor disposes again
  next->Invoke(nullptr, PropertyChangedEventArgs("Count", 7));
  EXPECT_EQ(received, std::vector<int>{7}) << "the live listener still hears";
  EXPECT_EQ(Subscribers(*next), std::vector<engine::Object*>{owner});
  EXPECT_EQ(next->RuntimeListenerCount(), 1);
}

TEST_F(PropertyChangedEventHandlerTest, ListenerOfDestroyedListenerObjectIsNotCalled) {
  auto* owner = MakeListener("Owner");
  int calls = 0;
  auto handle = handler.CreateListener<int>(owner, "Count", [&](int) { ++calls; });
  // The handle stays undisposed, so the silence that follows comes from the owner's destruction
  // alone.
  engine::Destroy(&owner->Owner());
  engine::Engine::Step(0.02f);
  handler.Invoke(nullptr, PropertyChangedEventArgs("Count", 1));
  EXPECT_EQ(calls, 0);
}

TEST_F(PropertyChangedEventHandlerTest, CreateListenerOnObservableCallsAtOnceAndOnChange) {
  auto* vm = engine::SceneObject::Create("Vm")->AddComponent<ObservableBehaviour>();
  auto* owner = MakeListener("Owner");
  IntObservable count("Count");
  // Set before anyone listens, so this 2 can reach `seen` only through the immediate call made on
  // adding the listener.
  count.Set(vm, 2, vm->PropertyChanged(), {});
  std::vector<int> seen;
  // This overload returns no handle. The values come from the observable, while the handler under
  // test only records the owner as a subscriber.
  handler.CreateListener(owner, count,
                         SceneAction<int>(owner, "OnCount", [&](int v) { seen.push_back(v); }));
  count.Set(vm, 3, vm->PropertyChanged(), {});
  EXPECT_EQ(seen, (std::vector<int>{2, 3}));
  EXPECT_EQ(Subscribers(handler), std::vector<engine::Object*>{owner});
}

}  // namespace
}  // namespace Core::PropertyBindingSystem
