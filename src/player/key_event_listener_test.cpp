/*
 * Drives key listeners with simulated input and whole frames, and counts the firings in `fired`.
 * MakeListener wires the counter to a listener of the wanted condition, and HoldAndRelease splits
 * the count into the held frames and the frames after release. Other tests set the fake press, the
 * developer gate or the registry's setters and look at the count, the fields or the log.
 */
#include "player/key_event_listener.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "app/brisdal_sim.h"
#include "app/string_extensions.h"
#include "dialogs/storyline.h"
#include "engine/core/input.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

using engine::Input;
using engine::KeyCode;
using Type = KeyEventListener::EKeyEventType;

class KeyEventListenerTest : public testsupport::EngineTest {
 protected:
  KeyEventListener* MakeListener(Type type = Type::OnPressed, KeyCode key = KeyCode::Space) {
    auto* listener = engine::SceneObject::Create("Keys")->AddComponent<KeyEventListener>();
    listener->SetKey(key);
    listener->SetKeyEventType(type);
    listener->OnKeyEvent().AddListener(SceneAction<>(this, "count", [this] { ++fired; }));
    return listener;
  }
  // Holds the key for `heldFrames` frames, then lets go; returns the firings per phase.
  struct Counts {
    int whileHeld;
    int onRelease;
  };
  // Starts from zero, so firings from earlier steps do not leak in. The count is noted before the
  // release and subtracted afterwards: a release listener has 0 while held and 1 in total, giving
  // {0, 1}. The second frame after the release would reveal a repeated firing.
  Counts HoldAndRelease(KeyCode key, int heldFrames) {
    fired = 0;
    Input::SetKey(key, true);
    Frames(heldFrames);
    const int held = fired;
    Input::SetKey(key, false);
    Frames(2);
    return {held, fired - held};
  }

  int fired = 0;
};

TEST_F(KeyEventListenerTest, EachConditionFiresInItsOwnFrames) {
  struct Case {
    Type type;
    int whileHeld;
    int onRelease;
  };
  const Case cases[] = {
      {Type::OnPressed, 1, 0},   // once per press, holding does not repeat
      {Type::WhileDown, 4, 0},   // every held frame
      {Type::OnReleased, 0, 1},  // the frame it comes up
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    KeyEventListener* listener = MakeListener(c.type);
    const Counts counts = HoldAndRelease(KeyCode::Space, 4);
    EXPECT_EQ(counts.whileHeld, c.whileHeld);
    EXPECT_EQ(counts.onRelease, c.onRelease);
    // Without this the listener of the previous case would also answer Space and add to the next
    // count.
    engine::DestroyImmediate(&listener->Owner());
  }
}

TEST_F(KeyEventListenerTest, DefaultListenerFiresOncePerPressOfSpaceOnly) {
  auto* listener = engine::SceneObject::Create("Keys")->AddComponent<KeyEventListener>();
  listener->OnKeyEvent().AddListener(SceneAction<>(this, "count", [this] { ++fired; }));
  // A is not the default key, so its press must leave the count at zero; the two Space presses
  // below account for the 2.
  Input::PressKey(KeyCode::A);
  Frames(2);
  EXPECT_EQ(fired, 0);
  Input::PressKey(KeyCode::Space);
  Frames(2);
  Input::PressKey(KeyCode::Space);
  Frames(2);
  EXPECT_EQ(fired, 2);
}

TEST_F(KeyEventListenerTest, FakeKeyPressFlagFiresOnceOnTheNextFrame) {
  // No key is touched here, so the release condition can be met by the flag alone.
  KeyEventListener* listener = MakeListener(Type::OnReleased);
  listener->fakeKeyPress = true;
  Frames(3);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(listener->fakeKeyPress);
}

TEST_F(KeyEventListenerTest, DeveloperKeyFiresOnlyWhileTheHubStorylineIsUnderTest) {
  KeyEventListener* listener = MakeListener();
  listener->isDeveloperKey = true;

  // No hub at all: neither the key nor the flag fires it.
  listener->fakeKeyPress = true;
  Input::PressKey(KeyCode::Space);
  Frames(2);
  // The closed gate leaves fakeKeyPress set, which the test relies on further down.
  EXPECT_EQ(fired, 0);

  auto* hub = engine::SceneObject::Create(BrisdalSim::kObjectName)->AddComponent<BrisdalSim>();
  auto* storyline = engine::SceneObject::Create("Story")->AddComponent<Storyline>();
  hub->SetStoryline(engine::Ref<Storyline>(storyline));
  ASSERT_EQ(Storyline::HubStoryline(), storyline);
  // With a hub present, this flag alone now keeps the gate shut.
  storyline->UnderTest = false;
  Input::PressKey(KeyCode::Space);
  Frames(2);
  EXPECT_EQ(fired, 0);

  // The direct call skips every check.
  listener->FakeKeyPress();
  EXPECT_EQ(fired, 1);

  storyline->UnderTest = true;
  Frames(1);  // the pending flag is honoured now
  // The second firing comes from the flag set at the top of the test, not from the earlier Space
  // presses, which passed unheard.
  EXPECT_EQ(fired, 2);
  Input::PressKey(KeyCode::Space);
  Frames(2);
  EXPECT_EQ(fired, 3);
}

TEST_F(KeyEventListenerTest, DebugLineNamesTheKeyInBoldAndTheState) {
  struct Case {
    Type type;
    const char* state;
  };
  const Case cases[] = {
      {Type::OnPressed, "pressed"}, {Type::WhileDown, "held down"}, {Type::OnReleased, "released"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    // Drops the lines of the previous case, so the count of one belongs to this state.
    log.Clear();
    KeyEventListener* listener = MakeListener(c.type);
    listener->debug = true;
    // Makes each condition hold without input, so the same steps serve the three states.
    listener->fakeKeyPress = true;
    Frames(1);
    const std::string expected = std::string("InputKeyEventListener: ") +
                                 Extension::StringExtensions::B("Space") + " " + c.state;
    EXPECT_EQ(log.Count(engine::LogLevel::Message, expected), 1);
    engine::DestroyImmediate(&listener->Owner());
  }
}

TEST_F(KeyEventListenerTest, EventIsMadeOnFirstUseAndFakePressWithoutListenersIsHarmless) {
  auto* listener = engine::SceneObject::Create("Keys")->AddComponent<KeyEventListener>();
  listener->FakeKeyPress();  // no event yet
  listener->fakeKeyPress = true;
  // Takes the path through Update while the event still does not exist.
  Frames(1);
  // This call creates the event, hence no listeners.
  EXPECT_EQ(listener->OnKeyEvent().RuntimeListenerCount(), 0);
  EXPECT_EQ(&listener->OnKeyEvent(), &listener->OnKeyEvent());
}

TEST_F(KeyEventListenerTest, SceneFieldsRejectUnknownKeysAndConditions) {
  const engine::TypeInfo* info = engine::TypeRegistry::FindByName("Core.KeyEventListener");
  ASSERT_NE(info, nullptr);
  auto* listener = engine::SceneObject::Create("Keys")->AddComponent<KeyEventListener>();
  // Goes through the registered setters rather than the C++ ones, because the checks sit there. F8
  // and 2 differ from the defaults, so the later expectations show that a rejected value keeps the
  // previous setting and does not fall back to Space or OnPressed.
  info->FindField("key")->setter(listener, "F8");
  info->FindField("keyEvent")->setter(listener, 2);
  EXPECT_EQ(listener->Key(), KeyCode::F8);
  EXPECT_EQ(listener->KeyEventType(), Type::OnReleased);

  info->FindField("key")->setter(listener, "NoSuchKey");
  info->FindField("keyEvent")->setter(listener, 7);
  EXPECT_EQ(listener->Key(), KeyCode::F8);
  EXPECT_EQ(listener->KeyEventType(), Type::OnReleased);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "KeyEventListener"), 2);
}

TEST_F(KeyEventListenerTest, ConditionOutsideTheKnownValuesIsAnError) {
  KeyEventListener* listener = MakeListener();
  // The cast gets round the range check of the scene setter. ConditionHolds then throws before the
  // event is raised, so the count stays at zero and the exception is found in the log.
  listener->keyEvent = static_cast<Type>(9);
  Frames(1);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Exception, "keyEvent"), 1);
}

}  // namespace
}  // namespace Core
