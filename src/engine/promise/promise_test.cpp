/*
 * Tests promises through their public calls: settling, chaining, recovery, combining, progress and
 * the report of rejections nobody handled. Handlers run inside the call that settles a promise, or
 * inside Then when it is already settled, so expectations can follow directly without a loop or a
 * wait. The fixture swaps the process-wide rejection listeners for one that records into
 * unhandled_, and handlers write to events_ where order or absence matters. Handlers capture
 * locals by reference, so a promise must not settle after the test body has returned.
 */
#include "engine/promise/promise.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/debug.h"
#include "engine/promise/promise_cancelled_exception.h"

namespace engine {
namespace {

class PromiseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetConsoleSinkEnabled(false);
    // The listener list is static and outlives a test, so it is emptied first; a leftover listener
    // would also be called for this test's rejections.
    Promises::ClearUnhandledRejectionListeners();
    Promises::AddUnhandledRejectionListener(
        [this](const UnhandledRejection& event) { unhandled_.push_back(event); });
  }
  void TearDown() override {
    // The recording listener captures this fixture, so it has to go before the fixture is
    // destroyed; a later rejection would otherwise write through a dangling pointer.
    Promises::ClearUnhandledRejectionListeners();
    Debug::SetConsoleSinkEnabled(true);
  }

  std::vector<UnhandledRejection> unhandled_;
  std::vector<std::string> events_;
};

TEST_F(PromiseTest, ChainRunsSynchronouslyWhenTheRootResolves) {
  Promise<int> root;
  std::string result;
  // Each Then gives a promise of its handler's return type: 21 is doubled to the int 42, becomes
  // the string "42", and the last handler stores it.
  root.Then([&](int v) {
        events_.push_back("first");
        return v * 2;
      })
      .Then([](int v) { return std::to_string(v); })
      .Then([&](const std::string& s) { result = s; });
  EXPECT_TRUE(events_.empty());
  root.Resolve(21);
  // Everything ran inside Resolve.
  EXPECT_EQ(events_, std::vector<std::string>{"first"});
  EXPECT_EQ(result, "42");
}

TEST_F(PromiseTest, HandlersAddedToASettledPromiseRunAtOnce) {
  auto resolved = Promise<int>::Resolved(5);
  int seen = 0;
  // The promise is already settled, so the handler runs before Then returns and seen can be
  // checked on the next line.
  resolved.Then([&](int v) { seen = v; });
  EXPECT_EQ(seen, 5);

  auto rejected = Promise<void>::Rejected(std::runtime_error("late"));
  std::string message;
  rejected.Catch([&](const std::exception_ptr& e) { message = Promises::Message(e); });
  EXPECT_EQ(message, "late");
}

TEST_F(PromiseTest, HandlersRunInTheOrderTheyWereAdded) {
  Promise<void> p;
  p.Then([&] { events_.push_back("a"); });
  p.Then([&] { events_.push_back("b"); });
  p.Resolve();
  // The first two handlers are queued and run in order inside Resolve, while this one finds the
  // promise settled and runs at once, which puts it last.
  p.Then([&] { events_.push_back("c"); });
  EXPECT_EQ(events_, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(PromiseTest, HandlersReturningReferencesGiveValues) {
  const std::string kept = "kept";
  Promise<std::string> inner;
  std::string seen;
  // The explicit reference return types are the point here: the next promise must hold a plain
  // std::string, and a Promise returned by reference must still be followed rather than stored as
  // a value.
  Promise<int>::Resolved(1)
      .Then([&](int) -> const std::string& { return kept; })
      .Then([&](const std::string& s) { seen = s; });
  EXPECT_EQ(seen, "kept");
  Promise<int>::Resolved(1)
      .Then([&](int) -> Promise<std::string>& { return inner; })
      .Then([&](const std::string& s) { seen = s; });
  inner.Resolve("followed");
  EXPECT_EQ(seen, "followed");
}

TEST_F(PromiseTest, PromiseReturningHandlersAreFollowed) {
  Promise<int> root;
  Promise<std::string> inner;
  std::string result;
  // The handler returns a promise, so the derived promise takes on the outcome of inner. Resolving
  // root alone leaves it pending, and result stays empty until inner resolves.
  root.Then([&](int) { return inner; }).Then([&](const std::string& s) { result = s; });
  root.Resolve(1);
  EXPECT_TRUE(result.empty());
  inner.Resolve("inner");
  EXPECT_EQ(result, "inner");
}

TEST_F(PromiseTest, RejectionPassesThroughThensToTheNextCatch) {
  Promise<int> root;
  std::string caught;
  root.Then([&](int v) {
        events_.push_back("then1");
        return v;
      })
      .Then([&](int) { events_.push_back("then2"); })
      .Catch([&](const std::exception_ptr& e) { caught = Promises::Message(e); })
      .Then([&] { events_.push_back("after-catch"); });
  // The rejection skips both Then handlers and reaches the Catch. That handler returns normally,
  // so its own promise resolves and the Then after it runs.
  root.Reject(std::runtime_error("boom"));
  EXPECT_EQ(caught, "boom");
  EXPECT_EQ(events_, std::vector<std::string>{"after-catch"});
}

TEST_F(PromiseTest, ExceptionInAThenHandlerRejectsItsPromise) {
  Promise<void> root;
  std::string caught;
  // The return type is spelled out because a lambda that only throws would be deduced as void, and
  // the next handler needs an int.
  root.Then([]() -> int { throw std::logic_error("handler failed"); })
      .Then([&](int) { events_.push_back("skipped"); })
      .Catch([&](const std::exception_ptr& e) { caught = Promises::Message(e); });
  root.Resolve();
  EXPECT_EQ(caught, "handler failed");
  EXPECT_TRUE(events_.empty());
}

TEST_F(PromiseTest, RejectionHandlerOfThenRecovers) {
  Promise<int> root;
  int value = 0;
  // The second argument handles the rejection, and the -1 it returns becomes the value of the
  // derived promise, which therefore resolves.
  root.Then([](int v) { return v; }, [](const std::exception_ptr&) { return -1; }).Then([&](int v) {
    value = v;
  });
  root.Reject(std::runtime_error("x"));
  EXPECT_EQ(value, -1);
}

TEST_F(PromiseTest, CatchReturningAValueRecoversTheChain) {
  // The Catch runs at once on the rejected promise and its 7 becomes the value of recovered, so
  // the later Then sees a normal resolution.
  auto recovered =
      Promise<int>::Rejected(std::runtime_error("x")).Catch([](const std::exception_ptr&) {
        return 7;
      });
  int value = 0;
  recovered.Then([&](int v) { value = v; });
  EXPECT_EQ(value, 7);
  // A resolved promise passes its value through a catch.
  Promise<int>::Resolved(3).Catch([](const std::exception_ptr&) { return 0; }).Then([&](int v) {
    value = v;
  });
  EXPECT_EQ(value, 3);
}

TEST_F(PromiseTest, FinallyRunsEitherWayAndKeepsTheOutcome) {
  int value = 0;
  bool rejected = false;
  Promise<int>::Resolved(4).Finally([&] { events_.push_back("f1"); }).Then([&](int v) {
    value = v;
  });
  // Finally handles nothing: its promise is rejected with the same reason, so the Catch behind it
  // still runs.
  Promise<int>::Rejected(std::runtime_error("x"))
      .Finally([&] { events_.push_back("f2"); })
      .Catch([&](const std::exception_ptr&) { rejected = true; });
  EXPECT_EQ(value, 4);
  EXPECT_TRUE(rejected);
  EXPECT_EQ(events_, (std::vector<std::string>{"f1", "f2"}));
}

TEST_F(PromiseTest, ResolvingOrRejectingTwiceThrows) {
  Promise<int> p;
  p.WithName("twice");
  p.Resolve(1);
  // A plain try block is used because the message is checked as well: it must contain the
  // promise's name, so that a double settlement can be traced.
  try {
    p.Resolve(2);
    FAIL() << "second resolve accepted";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("twice"), std::string::npos);
  }
  EXPECT_THROW(p.Reject(std::runtime_error("x")), std::logic_error);
  int value = 0;
  // The refused second settlements must leave the first outcome in place, so the value is still 1.
  p.Then([&](int v) { value = v; });
  EXPECT_EQ(value, 1);
}

TEST_F(PromiseTest, DoneReportsAnUnhandledRejectionWithTheSender) {
  Promise<int> named;
  named.WithName("DefinitionRequest");
  // Done ends the chain on the promise made by Then, not on named itself. The name must be set
  // before Then, as the derived promise takes it over when it is made and the report shows it as
  // the sender.
  named.Then([](int v) { return v + 1; }).Done();
  named.Reject(std::runtime_error("offline"));
  // An assertion that stops the test, since the lines below index the first element.
  ASSERT_EQ(unhandled_.size(), 1u);
  EXPECT_EQ(Promises::Message(unhandled_[0].exception), "offline");
  ASSERT_TRUE(unhandled_[0].sender.has_value());
  EXPECT_EQ(unhandled_[0].sender->name, "DefinitionRequest");

  // Handled rejections and plain resolutions raise nothing.
  Promise<void>::Rejected(std::runtime_error("x")).Catch([](const std::exception_ptr&) {}).Done();
  Promise<void>::Resolved().Done([] {});
  EXPECT_EQ(unhandled_.size(), 1u);

  // A Done resolve handler that throws is reported too.
  Promise<void>::Resolved().Done([] { throw std::runtime_error("in done"); });
  ASSERT_EQ(unhandled_.size(), 2u);
  // The promise was never named, so the report still has a sender but its name is empty.
  EXPECT_TRUE(unhandled_[1].sender->name.empty());
}

TEST_F(PromiseTest, ExceptionTextAndTypeName) {
  auto e = std::make_exception_ptr(PromiseCancelledException("stop"));
  EXPECT_EQ(Promises::Message(e), "stop");
  // The name comes from the dynamic type and includes the namespace. The int thrown below has no
  // std::exception base, so it gives an empty type name and a fixed message.
  EXPECT_EQ(Promises::TypeName(e), "engine::PromiseCancelledException");
  EXPECT_EQ(Promises::TypeName(std::make_exception_ptr(42)), "");
  EXPECT_EQ(Promises::Message(std::make_exception_ptr(42)), "non-standard exception");
  EXPECT_EQ(Promises::TypeName(nullptr), "");
}

TEST_F(PromiseTest, UnhandledRejectionWithoutListenersIsLogged) {
  // Removes the listener added by SetUp, as the log is used only when the list is empty.
  Promises::ClearUnhandledRejectionListeners();
  std::vector<std::string> lines;
  int id = Debug::AddListener(
      [&](const std::string& text, const CallStack&, LogLevel) { lines.push_back(text); });
  Promise<void>::Rejected(std::runtime_error("nobody listens")).Done();
  // The log listener captures the local lines, so it is removed before the assertions, one of
  // which can leave the test early.
  Debug::RemoveListener(id);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("nobody listens"), std::string::npos);
}

TEST_F(PromiseTest, AllWaitsForEveryPromiseInOrder) {
  Promise<int> a, b, c;
  std::vector<int> values;
  auto all = Promise<int>::All({a, b, c});
  all.Then([&](const std::vector<int>& v) { values = v; });
  // The promises settle in the order c, a, b, yet the values come out as 1, 2, 3: each is stored
  // by its place in the input, not by its time of arrival.
  c.Resolve(3);
  a.Resolve(1);
  EXPECT_TRUE(all.IsPending());
  b.Resolve(2);
  EXPECT_EQ(values, (std::vector<int>{1, 2, 3}));

  // With nothing to wait for, All resolves immediately instead of staying pending for ever.
  EXPECT_TRUE(Promise<void>::All({}).IsResolved());
  Promise<void> x, y;
  auto both = Promise<void>::All({x, y});
  x.Reject(std::runtime_error("first failure"));
  EXPECT_TRUE(both.IsRejected());
  EXPECT_EQ(Promises::Message(both.Exception()), "first failure");
  y.Resolve();  // later settlements change nothing
  EXPECT_TRUE(both.IsRejected());
}

TEST_F(PromiseTest, RaceSettlesWithTheFirst) {
  Promise<std::string> slow, fast;
  auto race = Promise<std::string>::Race({slow, fast});
  fast.Resolve("fast");
  // The race is already settled, so this later rejection must neither change it nor throw for a
  // second settlement.
  slow.Reject(std::runtime_error("slow failed"));
  ASSERT_TRUE(race.IsResolved());
  std::string winner;
  race.Then([&](const std::string& s) { winner = s; });
  EXPECT_EQ(winner, "fast");
  // An empty race has no entrant that could settle it, so it is rejected at once.
  EXPECT_TRUE(Promise<int>::Race({}).IsRejected());
}

TEST_F(PromiseTest, ProgressFlowsDownTheChainAndIntoAll) {
  Promise<void> a, b;
  std::vector<float> chain, combined;
  a.Then([] {}).Progress([&](float p) { chain.push_back(p); });
  Promise<void>::All({a, b}).Progress([&](float p) { combined.push_back(p); });
  // All reports the mean of its inputs: (0.5 + 0) / 2 = 0.25, then (0.5 + 1) / 2 = 0.75 after b
  // reports, and 1.0 once a resolves and counts as complete. The chain sees only the 0.5, as
  // resolving adds no progress report there.
  a.ReportProgress(0.5f);
  b.ReportProgress(1.0f);
  a.Resolve();
  a.ReportProgress(0.9f);  // settled: ignored
  EXPECT_EQ(chain, std::vector<float>{0.5f});
  EXPECT_EQ(combined, (std::vector<float>{0.25f, 0.75f, 1.0f}));
}

TEST_F(PromiseTest, ResolverConstructorAndThrowingResolver) {
  // The resolver runs inside the constructor, so the promise is settled as soon as it exists. An
  // exception leaving the resolver becomes the rejection reason with its type kept.
  Promise<int> immediate([](auto resolve, auto) { resolve(9); });
  EXPECT_TRUE(immediate.IsResolved());
  Promise<void> failing([](auto, auto) { throw PromiseCancelledException("stopped"); });
  ASSERT_TRUE(failing.IsRejected());
  EXPECT_THROW(std::rethrow_exception(failing.Exception()), PromiseCancelledException);
}

TEST_F(PromiseTest, DerivedPromisesCarryTheName) {
  Promise<int> p;
  p.WithName("Versions");
  auto derived = p.Then([](int) {});
  EXPECT_EQ(derived.Name(), "Versions");
  // The name is inherited but the id is not, so promises in one chain can still be told apart.
  EXPECT_NE(derived.Id(), p.Id());
  // A copy is another handle on the same state: it compares equal, and resolving it settles p.
  Promise<int> copy = p;
  EXPECT_TRUE(copy == p);
  copy.Resolve(1);
  EXPECT_TRUE(p.IsResolved());
}

TEST_F(PromiseTest, HandlerDroppingTheLastReferenceIsSafe) {
  auto holder = std::make_unique<Promise<int>>();
  Promise<int>* raw = holder.get();
  // The handler destroys the only outside handle while Resolve is still running on it. The state
  // has to outlive that, or the next link would never run. The raw pointer is not used again after
  // Resolve.
  raw->Then([&](int) { holder.reset(); }).Then([&] { events_.push_back("after"); });
  raw->Resolve(1);
  EXPECT_EQ(events_, std::vector<std::string>{"after"});
}

}  // namespace
}  // namespace engine
