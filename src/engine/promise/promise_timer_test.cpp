/*
 * Drives a PromiseTimer by hand with chosen deltas, so time is exact and no test sleeps. Handlers
 * set flags inside Update or Cancel, which lets each step be checked straight after the call. The
 * later tests cover handlers that change the timer while it is updating: adding, cancelling and
 * destroying.
 */
#include "engine/promise/promise_timer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/debug.h"
#include "engine/promise/promise_cancelled_exception.h"

namespace engine {
namespace {

TEST(PromiseTimerTest, WaitForResolvesOnceTheTimeHasPassedNeverInsideTheCall) {
  PromiseTimer timer;
  bool zero = false, two = false;
  timer.WaitFor(0).Then([&] { zero = true; });
  timer.WaitFor(2).Then([&] { two = true; });
  EXPECT_FALSE(zero);
  // The clock goes 0.5, 1.5, 2.0, so the 2 second wait resolves exactly on the third update. These
  // steps have exact binary values, so no rounding blurs the limit.
  timer.Update(0.5f);
  EXPECT_TRUE(zero);
  timer.Update(1.0f);
  EXPECT_FALSE(two);
  timer.Update(0.5f);
  EXPECT_TRUE(two);
  EXPECT_EQ(timer.PendingCount(), 0);
}

TEST(PromiseTimerTest, WaitsCountFromWhenTheyWereMade) {
  PromiseTimer timer;
  // Moves the clock to 5 before the wait is made; measured from zero, the 1 second wait would be
  // due at the first update.
  timer.Update(5);
  bool done = false;
  timer.WaitFor(1).Then([&] { done = true; });
  timer.Update(0.5f);
  EXPECT_FALSE(done);
  timer.Update(0.5f);
  EXPECT_TRUE(done);
}

TEST(PromiseTimerTest, PredicateWaitsAndTheirTimeData) {
  PromiseTimer timer;
  int counter = 0;
  std::vector<int> updatesSeen;
  bool until = false, whileDone = false;
  timer
      .WaitUntil([&](const PromiseTimeData& t) {
        updatesSeen.push_back(t.elapsedUpdates);
        return counter >= 2;
      })
      .Then([&] { until = true; });
  timer.WaitWhile([&] { return counter < 3; }).Then([&] { whileDone = true; });
  for (int i = 0; i < 4; ++i) {
    ++counter;
    timer.Update(0.1f);
  }
  EXPECT_TRUE(until);
  EXPECT_TRUE(whileDone);
  // The counter reaches 2 in the second update, where the wait resolves and is dropped, so its
  // predicate is not called in updates 3 and 4.
  EXPECT_EQ(updatesSeen, (std::vector<int>{1, 2}));
  // The type is named because an untyped empty argument would fit both overloads.
  EXPECT_THROW(timer.WaitUntil(PromiseTimer::Predicate()), std::invalid_argument);
}

TEST(PromiseTimerTest, ThrowingPredicateRejectsOnlyItsWait) {
  PromiseTimer timer;
  std::string error;
  bool other = false;
  // The explicit bool is needed: a lambda that only throws returns void and would not convert to
  // either predicate type.
  timer.WaitUntil([]() -> bool { throw std::runtime_error("broken condition"); })
      .Catch([&](const std::exception_ptr& e) { error = Promises::Message(e); });
  timer.WaitFor(0).Then([&] { other = true; });
  timer.Update(0.1f);
  EXPECT_EQ(error, "broken condition");
  EXPECT_TRUE(other);
  EXPECT_EQ(timer.PendingCount(), 0);
}

TEST(PromiseTimerTest, CancelRejectsWithTheCancellationException) {
  PromiseTimer timer;
  auto wait = timer.WaitFor(1);
  bool cancelled = false;
  wait.Catch([&](const std::exception_ptr& e) {
    try {
      std::rethrow_exception(e);
    } catch (const PromiseCancelledException&) {
      cancelled = true;
    }
  });
  EXPECT_TRUE(timer.Cancel(wait));
  EXPECT_TRUE(cancelled);
  EXPECT_FALSE(timer.Cancel(wait));
  // A fresh promise was not made by this timer, so it is not found.
  EXPECT_FALSE(timer.Cancel(Promise<void>()));
  timer.Update(2);  // nothing left to settle
  EXPECT_EQ(timer.PendingCount(), 0);
}

TEST(PromiseTimerTest, WaitsMadeOrCancelledByHandlersTakeEffectNextUpdate) {
  PromiseTimer timer;
  bool chained = false;
  // Declared before the first wait so its handler can capture it by reference; by the time the
  // handler runs it holds the wait assigned below.
  Promise<void> victim;
  timer.WaitFor(0)
      .Then([&] {
        timer.Cancel(victim);  // due in this same update, but tested after this wait
        return timer.WaitFor(0);
      })
      .Then([&] { chained = true; });
  victim = timer.WaitFor(0.5f);
  bool victimRan = false;
  victim.Then([&] { victimRan = true; }).Catch([](const std::exception_ptr&) {});
  // Both waits are due at time 1. The first handler cancels the victim before its turn, and the
  // wait it adds is missing from the copy being walked, so chained needs another update.
  timer.Update(1);
  EXPECT_FALSE(victimRan);
  EXPECT_FALSE(chained);
  timer.Update(0.01f);
  EXPECT_TRUE(chained);
}

TEST(PromiseTimerTest, HandlerDestroyingTheTimerStopsTheUpdate) {
  auto timer = std::make_unique<PromiseTimer>();
  bool second = false;
  timer->WaitFor(0).Then([&] { timer.reset(); });
  timer->WaitFor(0).Then([&] { second = true; });
  // The first handler destroys the timer while this call is running. Update must then return
  // without settling the second wait, although it is due too.
  timer->Update(1);
  EXPECT_EQ(timer, nullptr);
  EXPECT_FALSE(second);
}

}  // namespace
}  // namespace engine
