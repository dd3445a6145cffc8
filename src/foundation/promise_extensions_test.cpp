/*
 * Tests the promise helpers: logging of unhandled rejections, joining, prepending, dropping a
 * result and breaking a chain. The fixture starts the rejection listener before each test and
 * stops it afterwards, since its registration is global state that would otherwise carry over from
 * one test to the next.
 */
#include "foundation/promise_extensions.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/engine_fixture.h"

namespace Core::Utilities {
namespace {

using engine::Promise;

class PromiseExtensionsTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    PromiseExtensions::AutoListenToUnhandledExceptions();
    PromiseExtensions::AutoListenToUnhandledExceptions();  // a second call adds nothing
  }
  void TearDown() override {
    // Without this the stored id would stay non-zero, and the next SetUp would register nothing.
    PromiseExtensions::StopListeningToUnhandledExceptions();
    EngineTest::TearDown();
  }
};

// The rejection passes through Then to Done(), yet the warning names the promise that was
// rejected. A count of exactly 1 also shows that the second call in SetUp added no listener.
TEST_F(PromiseExtensionsTest, UnhandledRejectionNamesTypeAndPromise) {
  Promise<void> named;
  named.WithName("Download");
  named.Then([] {}).Done();
  named.Reject(std::runtime_error("boom"));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                      "Uncaught exception of type runtime_error within promise 'Download', "
                      "exception log follows."),
            1);
  EXPECT_TRUE(log.Contains("boom"));

  Promise<int> unnamed;
  unnamed.Done();
  unnamed.Reject(std::invalid_argument("bad"));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning,
                      "Uncaught exception of type invalid_argument within an unnamed promise."),
            1);
}

TEST_F(PromiseExtensionsTest, AndWaitsForBothAndFailsFast) {
  Promise<void> a, b;
  auto both = PromiseExtensions::And(a, b);
  a.Resolve();
  EXPECT_TRUE(both.IsPending());
  b.Resolve();
  EXPECT_TRUE(both.IsResolved());

  Promise<void> c, d, e;
  auto all = PromiseExtensions::And(c, std::vector<Promise<void>>{d, e});
  // c and e are still pending here, so the joined promise does not wait for them before it fails.
  d.Reject(std::runtime_error("first failure"));
  EXPECT_TRUE(all.IsRejected());
}

// Each walk starts a new cursor at index 0, which is why the second ToVector gives the same list.
// For {2, 3} the cursor yields the head, then tail[0] and tail[1], and ends at index 3.
TEST_F(PromiseExtensionsTest, PrependPutsHeadFirstAndIsLazy) {
  EXPECT_EQ(PromiseExtensions::Prepend(1, std::vector<int>{}).ToVector(), (std::vector<int>{1}));
  auto sequence = PromiseExtensions::Prepend(1, std::vector<int>{2, 3});
  EXPECT_EQ(sequence.ToVector(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(sequence.ToVector(), (std::vector<int>{1, 2, 3}));
}

TEST_F(PromiseExtensionsTest, AsNonValueKeepsTheOutcome) {
  Promise<int> value;
  auto plain = PromiseExtensions::AsNonValue(value);
  value.Resolve(4);
  EXPECT_TRUE(plain.IsResolved());

  Promise<std::string> failing;
  auto failed = PromiseExtensions::AsNonValue(failing);
  failing.Reject(std::runtime_error("no"));
  EXPECT_TRUE(failed.IsRejected());
  EXPECT_EQ(engine::Promises::Message(failed.Exception()), "no");

  EXPECT_TRUE(PromiseExtensions::ThenThrowError(value, true) == value);
}

// Both checks are inserted before start resolves, but each reads the flag only when the chain
// reaches it. The first passes; the Break() in step one makes the second reject, so "two" is
// skipped and Catch receives the FlowBrokenException.
TEST_F(PromiseExtensionsTest, FlowControlBreaksTheChainAtTheNextCheck) {
  PromiseExtensions::PromiseFlowControl control;
  std::vector<std::string> steps;
  bool brokenSeen = false;
  Promise<void> start;
  // The function keeps a pointer to control, not a copy, so a later Break() is seen through it.
  std::function<Promise<void>()> check = control;
  start.Then(check)
      .Then([&] {
        steps.push_back("one");
        control.Break();
      })
      .Then(control.CheckState())
      .Then([&] { steps.push_back("two"); })
      .Catch([&](const std::exception_ptr& e) {
        try {
          std::rethrow_exception(e);
        } catch (const PromiseExtensions::PromiseFlowControl::FlowBrokenException&) {
          brokenSeen = true;
        } catch (...) {
        }
      });
  start.Resolve();
  EXPECT_EQ(steps, (std::vector<std::string>{"one"}));
  EXPECT_TRUE(brokenSeen);
  EXPECT_TRUE(control.IsBreakSet());

  PromiseExtensions::PromiseFlowControl open;
  auto passed = open.GetState<int>(5);
  ASSERT_TRUE(passed.IsResolved());
  open.Break();
  EXPECT_TRUE(open.CheckState<int>(5).IsRejected());
  // Clearing the flag reopens the control for later checks.
  open.SetIsBreakSet(false);
  EXPECT_TRUE(open.GetState().IsResolved());
}

}  // namespace
}  // namespace Core::Utilities
