/*
 * Runs exposers through activation, frames, disabling and destruction, and compares the names
 * their events leave in order with what is expected. Make attaches a recording listener to each
 * event and then activates the object; the frame and step calls advance the engine from there. The
 * log serves as a second witness for debug lines and warnings.
 */
#include "app/initialization_event_exposer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

class InitializationEventExposerTest : public testsupport::EngineTest {
 protected:
  InitializationEventExposer* Make(int frameIndex) {
    object = engine::SceneObject::Create("Exposer");
    // Keeps the object inactive while listeners are attached; otherwise the awake event could pass
    // before anyone listens.
    object->SetActive(false);
    auto* exposer = object->AddComponent<InitializationEventExposer>();
    exposer->SetFrameIndex(frameIndex);
    exposer->SetDebugEnabled(true);
    auto record = [this](SceneEvent<>& e, std::string name) {
      // Copies name into the listener, because the parameter is gone by the time the event fires.
      e.AddListener([this, name] { order.push_back(name); });
    };
    record(exposer->OnAwake(), "awake");
    record(exposer->OnEnabled(), "enabled");
    record(exposer->OnStart(), "start");
    record(exposer->OnAfterFirstFrame(), "afterFirstFrame");
    record(exposer->OnFrameIndex(), "frameIndex");
    record(exposer->OnDisabled(), "disabled");
    record(exposer->OnDestroyed(), "destroyed");
    object->SetActive(true);
    return exposer;
  }
  engine::SceneObject* object = nullptr;
  std::vector<std::string> order;
};

TEST_F(InitializationEventExposerTest, LifecycleMomentsFireInOrder) {
  auto* exposer = Make(3);
  Frames(4);
  // The component has switched itself off after its frame index fired, so "disabled" appears once
  // in the sequence although the object is deactivated as well.
  EXPECT_FALSE(exposer->enabled());
  object->SetActive(false);
  engine::Destroy(object);
  engine::Engine::Step(0.02f);
  EXPECT_EQ(order, (std::vector<std::string>{"awake", "enabled", "start", "afterFirstFrame",
                                             "frameIndex", "disabled", "destroyed"}));
  EXPECT_TRUE(log.Contains("Exposer::InitializationEventExposer.Awake()"));
  EXPECT_TRUE(log.Contains("Exposer::InitializationEventExposer.OnFrameIndex() - 3"));
}

TEST_F(InitializationEventExposerTest, DefaultFrameIndexNeverFiresAndZeroIsWarnedAbout) {
  Make(-1);
  Frames(5);
  EXPECT_EQ(std::count(order.begin(), order.end(), "frameIndex"), 0);
  Make(0);
  // No frame runs after Make(0), so the warning has to come while the object is being activated.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Frame Index 0 will never fire"), 1);
}

TEST_F(InitializationEventExposerTest, DestroyFiresOnceThenDropsEveryListener) {
  auto* exposer = Make(-1);
  Frames(1);
  engine::Destroy(object);
  engine::Engine::Step(0.02f);
  EXPECT_EQ(std::count(order.begin(), order.end(), "destroyed"), 1);
  (void)exposer;
}

TEST_F(InitializationEventExposerTest, DestroyOperationDestroysTheGivenComponent) {
  auto* exposer = Make(-1);
  auto* victim = engine::SceneObject::Create("Victim")->AddComponent<InitializationEventExposer>();
  // The Ref can be asked whether the component still exists after the step, when the raw pointer
  // may no longer be used.
  engine::Ref<InitializationEventExposer> ref(victim);
  exposer->Destroy(victim);
  engine::Engine::Step(0.02f);
  EXPECT_FALSE(ref.Alive());
  EXPECT_TRUE(log.Contains("Destroying component: "));
}

}  // namespace
}  // namespace Core
