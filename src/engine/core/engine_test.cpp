/*
 * Runs frames through the engine and compares what happened with what was expected. Hooks and a
 * small component append words to one list, `seen`, so its contents after a few frames give both
 * the order of calls and how often each ran. The failing-hook test also counts log entries, and
 * the last test works on the list and version of updating components instead. Hooks are added
 * through the fixture, which keeps their ids for removal.
 */
#include "engine/core/engine.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "tests/support/engine_fixture.h"

namespace {

using namespace engine;

// Hooks outlive Engine::Reset, so every test removes the ones it added.
class FrameHookTest : public testsupport::EngineTest {
 protected:
  void TearDown() override {
    // The hooks capture the fixture or a test's locals, so they must be gone before those can be
    // called again from another test's frame.
    for (int id : hooks_) Engine::RemoveHook(id);
    EngineTest::TearDown();
  }
  int Hook(FramePhase phase, std::function<void()> hook) {
    hooks_.push_back(Engine::AddHook(phase, std::move(hook)));
    return hooks_.back();
  }
  std::vector<std::string> seen;

 private:
  std::vector<int> hooks_;
};

class Stepper : public Component {
 public:
  std::vector<std::string>* seen = nullptr;
  // There is no null check, so `seen` has to be set before the first frame runs.
  void Update() override { seen->push_back("Update"); }
  void LateUpdate() override { seen->push_back("LateUpdate"); }
};

TEST_F(FrameHookTest, HooksRunInTheirPlaceInTheFrameInTheOrderTheyCame) {
  SceneObject::Create("Stepper")->AddComponent<Stepper>()->seen = &seen;
  // The latest phase is registered first and the earliest last, so the expected order can only
  // come from the phases.
  Hook(FramePhase::EndOfFrame, [this] { seen.push_back("end of frame"); });
  Hook(FramePhase::Update, [this] { seen.push_back("update hook 1"); });
  Hook(FramePhase::Update, [this] { seen.push_back("update hook 2"); });
  Hook(FramePhase::Input, [this] { seen.push_back("input"); });
  Frames(2);
  const std::vector<std::string> frame = {"input",         "Update",     "update hook 1",
                                          "update hook 2", "LateUpdate", "end of frame"};
  std::vector<std::string> twice = frame;
  twice.insert(twice.end(), frame.begin(), frame.end());
  EXPECT_EQ(seen, twice);
}

TEST_F(FrameHookTest, AHookRemovedByAnEarlierOneInTheSamePhaseDoesNotRun) {
  int later = -1;
  // Captured by reference, because `later` gets its real id after this hook is added. The second
  // frame and the teardown remove the same id again, so the test also relies on that being
  // harmless.
  Hook(FramePhase::Update, [&] {
    seen.push_back("first");
    Engine::RemoveHook(later);
  });
  later = Hook(FramePhase::Update, [this] { seen.push_back("removed"); });
  Frames(2);
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "first"}));
}

TEST_F(FrameHookTest, AHookAddedDuringAPhaseRunsFromTheNextFrame) {
  bool added = false;
  Hook(FramePhase::Gui, [&] {
    seen.push_back("adder");
    if (!added) {
      added = true;
      // Going through Hook records the new id for teardown as well. Frame one gives "adder", frame
      // two "adder" and "added".
      Hook(FramePhase::Gui, [this] { seen.push_back("added"); });
    }
  });
  Frames(2);
  EXPECT_EQ(seen, (std::vector<std::string>{"adder", "adder", "added"}));
}

TEST_F(FrameHookTest, AFailingHookIsLoggedAndTheOthersRun) {
  Hook(FramePhase::EarlyUpdate, [] { throw std::runtime_error("pump seized"); });
  Hook(FramePhase::EarlyUpdate, [this] { seen.push_back("next"); });
  Frames(2);
  EXPECT_EQ(seen, (std::vector<std::string>{"next", "next"}));
  // Two entries for two frames: a hook that throws stays installed and runs again.
  EXPECT_EQ(log.Count(LogLevel::Exception, "pump seized"), 2);
}

// What the immediate-mode GUI keeps between frames follows the components' comings and goings.
TEST_F(FrameHookTest, TheVersionOfTheUpdatingComponentsMovesWithThem) {
  auto* object = SceneObject::Create("Stepper");
  auto* stepper = object->AddComponent<Stepper>();
  stepper->seen = &seen;
  // The component must have been started by a frame before the query lists it.
  Frames(1);
  std::vector<Component*> updating;
  Engine::ComponentsWithStep(kStepUpdate, updating);
  EXPECT_EQ(updating, std::vector<Component*>{stepper});
  const std::uint64_t started = Engine::UpdatingComponentsVersion();
  Frames(1);
  EXPECT_EQ(Engine::UpdatingComponentsVersion(), started) << "a steady frame changes nothing";
  stepper->SetEnabled(false);
  const std::uint64_t disabled = Engine::UpdatingComponentsVersion();
  EXPECT_NE(disabled, started);
  Engine::ComponentsWithStep(kStepUpdate, updating);
  EXPECT_TRUE(updating.empty());
  stepper->SetEnabled(true);
  EXPECT_NE(Engine::UpdatingComponentsVersion(), disabled);
  Engine::ComponentsWithStep(kStepUpdate, updating);
  EXPECT_EQ(updating, std::vector<Component*>{stepper});
}

}  // namespace
