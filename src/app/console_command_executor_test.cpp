/*
 * Checks when an executor ties its stored command to a key listener on its own object, and which
 * console line a key then runs. Each test builds an object, fires its listeners and counts the
 * resulting lines in the captured log. Waking is the moment that matters: settings and listeners
 * have to be in place before it, so two of the tests keep the object inactive while they set the
 * executor up.
 */
#include "app/console_command_executor.h"

#include <gtest/gtest.h>

#include "engine/core/input.h"
#include "engine/core/scene_object.h"
#include "player/key_event_listener.h"
#include "tests/support/engine_fixture.h"

namespace Core::ConsoleSystem {
namespace {

class ConsoleCommandExecutorTest : public testsupport::EngineTest {
 protected:
  int Runs() const { return log.Count(engine::LogLevel::Message, "Trying to execute command"); }
};

TEST_F(ConsoleCommandExecutorTest, WakingExecutorWiresItselfOnlyToASingleKeyListener) {
  struct Case {
    const char* name;
    int listeners;
    bool autoAssign;
    int runsPerListenerFiring;
  };
  // The expected total is runs per firing times listeners, so two listeners give 0 * 2 = 0 even
  // though both are fired.
  const Case cases[] = {
      {"one listener", 1, true, 1},
      {"two listeners", 2, true, 0},
      {"switched off", 1, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    engine::SceneObject* object = engine::SceneObject::Create("help");
    std::vector<KeyEventListener*> listeners;
    for (int i = 0; i < c.listeners; ++i)
      listeners.push_back(object->AddComponent<KeyEventListener>());
    // The setting is read when the executor wakes, so an inactive object lets the case set it.
    object->SetActive(false);
    auto* executor = object->AddComponent<ConsoleCommandExecutor>();
    executor->autoAssignToSingleKeyListener = c.autoAssign;
    object->SetActive(true);

    for (KeyEventListener* listener : listeners) listener->FakeKeyPress();
    EXPECT_EQ(Runs(), c.runsPerListenerFiring * c.listeners);
    // The object's name is the command by default, so "help" has to be logged once per run and not
    // at all when nothing is wired.
    EXPECT_EQ(log.Count(engine::LogLevel::Message, "help"), Runs());
    engine::DestroyImmediate(object);
  }
}

TEST_F(ConsoleCommandExecutorTest, WiredKeyRunsTheStoredCommandOnEachPress) {
  engine::SceneObject* object = engine::SceneObject::Create("ignored");
  object->AddComponent<KeyEventListener>()->SetKey(engine::KeyCode::F5);
  object->SetActive(false);
  auto* executor = object->AddComponent<ConsoleCommandExecutor>();
  executor->useObjectNameAsCommand = false;
  executor->commandName = "score";
  executor->arguments = {"safety", "2"};
  object->SetActive(true);

  engine::Input::PressKey(engine::KeyCode::F5);
  Frames(2);
  engine::Input::PressKey(engine::KeyCode::F5);
  Frames(2);
  // The name, a colon and each argument closed by a semicolon give "score:safety;2;", and the
  // object's name "ignored" plays no part.
  EXPECT_EQ(log.Count(engine::LogLevel::Message, "score:safety;2;"), 2);
}

TEST_F(ConsoleCommandExecutorTest, ExecutorWithoutKeyListenerStaysUnwired) {
  engine::SceneObject* object = engine::SceneObject::Create("help");
  // The object is already active, so the executor wakes inside this call, before any listener
  // exists.
  object->AddComponent<ConsoleCommandExecutor>();
  // A listener added after waking is the scene's to wire.
  object->AddComponent<KeyEventListener>()->FakeKeyPress();
  EXPECT_EQ(Runs(), 0);
}

}  // namespace
}  // namespace Core::ConsoleSystem
