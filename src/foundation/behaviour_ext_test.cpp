/*
 * Steps the engine by hand to check how BehaviourExt::StartRoutine picks a typed result out of
 * what a routine yields. The tests start small routines on a component that SetUp creates anew,
 * advance frames with Engine::Step and then compare ReturnValue(). The last one starts the routine
 * from inside another routine and waits on it there.
 */
#include "foundation/behaviour_ext.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

class Owner : public engine::Component {};

struct Base {
  int value = 0;
};
// Adds nothing to Base, so only its type can tell the two yields of YieldsDerivedThenBase apart.
struct Derived : Base {};

engine::Routine WaitThenYieldText(int* frames) {
  co_await engine::NextFrame();
  ++*frames;
  co_yield std::string("x");
  ++*frames;  // never reached: the result ends the routine
}

engine::Routine YieldsDerivedThenBase() {
  co_yield Derived{{1}};
  co_yield Base{2};
}

engine::Routine YieldsNothingOfTheType() {
  co_yield 5;
  co_await engine::NextFrame();
}

class BehaviourExtTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    owner = engine::SceneObject::Create("Owner")->AddComponent<Owner>();
  }
  Owner* owner = nullptr;
};

TEST_F(BehaviourExtTest, FirstValueOfTheTypeIsTheResultAndEndsTheRoutine) {
  int frames = 0;
  auto routine = BehaviourExt::StartRoutine<std::string>(*owner, WaitThenYieldText(&frames));
  EXPECT_TRUE(routine->EngineRoutine().IsRunning());
  engine::Engine::Step(0.1f);
  EXPECT_EQ(routine->ReturnValue(), "x");
  EXPECT_TRUE(routine->EngineRoutine().IsDone());  // without a further frame
  // Had the routine gone on past its co_yield, this step would have raised frames to 2.
  engine::Engine::Step(0.1f);
  EXPECT_EQ(frames, 1);
}

// A match by base class would stop at Derived{{1}} and give 1; the 2 shows that value was passed
// over.
TEST_F(BehaviourExtTest, OnlyTheExactTypeCounts) {
  auto routine = BehaviourExt::StartRoutine<Base>(*owner, YieldsDerivedThenBase());
  engine::Engine::Step(0.1f);
  EXPECT_EQ(routine->ReturnValue().value, 2);
}

TEST_F(BehaviourExtTest, RoutineWithoutAValueOfTheTypeLeavesTheDefault) {
  auto routine = BehaviourExt::StartRoutine<std::string>(*owner, YieldsNothingOfTheType());
  engine::Engine::Step(0.1f);
  engine::Engine::Step(0.1f);
  EXPECT_TRUE(routine->EngineRoutine().IsDone());
  EXPECT_EQ(routine->ReturnValue(), "");
}

TEST_F(BehaviourExtTest, CallerCanWaitOnTheRoutineAndReadTheResult) {
  std::string seen;
  // The closure must outlive the routine: a coroutine lambda reaches its captures through the
  // closure object, so it is kept in a local, not called as a temporary.
  auto reader = [&]() -> engine::Routine {
    int frames = 0;
    auto routine = BehaviourExt::StartRoutine<std::string>(*owner, WaitThenYieldText(&frames));
    co_await routine->EngineRoutine();
    seen = routine->ReturnValue();
  };
  owner->StartRoutine(reader());
  for (int i = 0; i < 3; ++i) engine::Engine::Step(0.1f);
  EXPECT_EQ(seen, "x");
}

}  // namespace
}  // namespace Core
