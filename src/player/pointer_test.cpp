/*
 * Tests the static pointer facade, the cursor stacks and the cursor image types. Lock mode,
 * visibility and position go to a registered source if there is one and otherwise to the system
 * cursor or mouse. Cursor images go through a stack to the handlers, which a journal double writes
 * down as text such as set A or reset. Registrations are static, so fixtures must undo them before
 * their doubles are destroyed.
 */
#include "player/pointer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/scene_object.h"
#include "engine/render/texture_2d.h"
#include "engine/ui/base_input_module.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "player/cursor_asset.h"
#include "player/cursor_stack.h"
#include "tests/support/cursor_doubles.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

// One double fills all three roles, so a single object can be registered as state source, position
// source or movable pointer. It starts confined and visible, and its public fields let a test see
// exactly what the facade passed on.
class DrawnCursor : public Pointer::ICursorState,
                    public Pointer::IPointerPositionSource,
                    public Pointer::ISettablePointerPosition {
 public:
  explicit DrawnCursor(engine::Vector2 at = {0, 0}) : position(at) {}
  int LockMode() const override { return lockMode; }
  void SetLockMode(int mode) override { lockMode = mode; }
  bool IsVisible() const override { return visible; }
  void SetIsVisible(bool value) override { visible = value; }
  engine::Vector2 Position() const override { return position; }
  void SetPosition(const engine::Vector2& at) override { position = at; }
  int lockMode = Pointer::kConfined;
  bool visible = true;
  engine::Vector2 position;
};

class PointerTest : public testsupport::EngineTest {
 protected:
  // The facade is given addresses of fixture members, so they are taken out before the members go.
  // Only the first double needs this: wherever the second is offered, the first already holds the
  // place and the second is refused.
  void TearDown() override {
    Pointer::Config::StateSource::Unset(&first);
    Pointer::Config::PositionSource::Unset(&first);
    Pointer::Virtual::Config::UnregisterMovable(&first);
    Pointer::SetIsDebugModeEnabled(false);
    EngineTest::TearDown();
  }
  DrawnCursor first{{10, 20}}, second{{30, 40}};
};

TEST_F(PointerTest, PositionIsTheMouseUntilASourceRegistersFirstComeFirstServed) {
  engine::Input::SetMousePosition({100, 50});
  Frames(1);
  EXPECT_EQ(Pointer::Position(), engine::Vector2(100, 50));
  Pointer::Config::PositionSource::Set(&first);
  // The refused source stands at (30, 40), so reading (10, 20) below proves that the first one
  // stayed.
  Pointer::Config::PositionSource::Set(&second);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "a source is already assigned"), 1);
  EXPECT_EQ(Pointer::Position(), engine::Vector2(10, 20));
  // Removal works only for the current holder; a refused source cannot clear the place for
  // another.
  Pointer::Config::PositionSource::Unset(&second);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "not the current source"), 1);
  EXPECT_EQ(Pointer::Position(), engine::Vector2(10, 20));
  Pointer::Config::PositionSource::Unset(&first);
  EXPECT_EQ(Pointer::Position(), engine::Vector2(100, 50));
}

TEST_F(PointerTest, VisibilityGoesToTheStateSourceWhenOneIsRegistered) {
  // With no source registered, the call hides the system cursor, and it stays hidden for the rest
  // of the test.
  Pointer::SetIsVisible(false);
  EXPECT_FALSE(engine::Cursor::visible());
  EXPECT_FALSE(Pointer::IsVisible());
  Pointer::Config::StateSource::Set(&first);
  Pointer::SetIsDebugModeEnabled(true);
  Pointer::SetIsVisible(false);
  EXPECT_FALSE(first.visible);
  EXPECT_TRUE(log.Contains("IsVisible"));
  EXPECT_TRUE(log.Contains("Facade"));
  // This is the step that tells the two cursors apart. Both were hidden until now; the source
  // turns visible while the system cursor stays hidden.
  Pointer::SetIsVisible(true);
  EXPECT_TRUE(Pointer::IsVisible());
  EXPECT_FALSE(engine::Cursor::visible()) << "untouched";
}

TEST_F(PointerTest, TheDrawnCursorsPositionNeedsAMovablePointer) {
  EXPECT_FALSE(Pointer::Virtual::IsMovable());
  // Without a movable pointer the write is dropped and the position reads as zero, not as (5, 5).
  Pointer::Virtual::SetPosition({5, 5});
  EXPECT_EQ(Pointer::Virtual::Position(), engine::Vector2(0, 0));

  Pointer::Virtual::Config::RegisterMovable(&first);
  Pointer::Virtual::Config::RegisterMovable(&second);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "a source is already assigned"), 1);
  Pointer::Virtual::SetPosition({5, 6});
  EXPECT_EQ(first.position, engine::Vector2(5, 6));
  EXPECT_EQ(Pointer::Virtual::Position(), engine::Vector2(5, 6));
  Pointer::Virtual::Config::UnregisterMovable(&second);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "not the current source"), 1);
  EXPECT_TRUE(Pointer::Virtual::IsMovable());
  Pointer::Virtual::Config::UnregisterMovable(&first);
  EXPECT_FALSE(Pointer::Virtual::IsMovable());
}

TEST_F(PointerTest, TheFirstCursorRectangleStaysAndALaterOneIsDroppedQuietly) {
  auto* one = engine::SceneObject::Create("One")->AddComponent<engine::ui::RectTransform>();
  auto* two = engine::SceneObject::Create("Two")->AddComponent<engine::ui::RectTransform>();
  Pointer::Virtual::Config::RegisterTransform(one);
  // Unlike the other registrations, a second rectangle is refused without an error. Removing one
  // that is not held is still logged, as the check further down shows.
  Pointer::Virtual::Config::RegisterTransform(two);
  EXPECT_EQ(Pointer::Virtual::Transform(), one);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
  Pointer::Virtual::Config::UnregisterTransform(two);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "not the current source"), 1);
  Pointer::Virtual::Config::UnregisterTransform(one);
  EXPECT_EQ(Pointer::Virtual::Transform(), nullptr);
}

class PlainModule : public engine::ui::BaseInputModule {
 public:
  void Process() override {}
};

// Adds the interface that a simulated click looks for and counts the clicks that arrive.
class ClickingModule : public PlainModule, public IVirtualInputModule {
 public:
  void SimulateLeftClick() override { ++clicks; }
  int clicks = 0;
};

// Walks through the conditions of a click in order: an active event system, a module set on it,
// and a module that is virtual. Each missing one has its own error text, so a count of 1 shows
// which check stopped the click.
TEST_F(PointerTest, ASimulatedClickReachesOnlyAVirtualInputModule) {
  Pointer::Virtual::SimulateClick();
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "No EventSystem active"), 1);

  engine::SceneObject* events = engine::SceneObject::Create("EventSystem");
  events->AddComponent<engine::ui::EventSystem>();
  Frames(1);
  Pointer::Virtual::SimulateClick();
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "No InputModule is set"), 1);

  auto* plain = events->AddComponent<PlainModule>();
  Frames(1);
  Pointer::Virtual::SimulateClick();
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "not a virtual input module"), 1);

  // The plain module was the current one; disabling it lets the event system take the clicking
  // module.
  plain->SetEnabled(false);
  auto* clicking = events->AddComponent<ClickingModule>();
  Frames(1);
  Pointer::Virtual::SimulateClick();
  EXPECT_EQ(clicking->clicks, 1);
}

TEST_F(PointerTest, LockModePassesToTheSystemCursorWithoutAStateSource) {
  Pointer::SetLockMode(Pointer::kLocked);
  EXPECT_EQ(engine::Cursor::lockState(), engine::CursorLockMode::Locked);
  EXPECT_EQ(Pointer::LockMode(), Pointer::kLocked);
  Pointer::SetLockMode(Pointer::kFree);
  EXPECT_EQ(Pointer::LockMode(), Pointer::kFree);
}

TEST_F(PointerTest, RegisteredStateSourceTakesTheLockModeFirstComeFirstServed) {
  // Puts the system cursor in a known free state, so that the later check for None proves the lock
  // request did not reach it.
  Pointer::SetLockMode(Pointer::kFree);
  Pointer::Config::StateSource::Set(&first);
  Pointer::Config::StateSource::Set(&second);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "a source is already assigned"), 1);
  // Confined is the double's starting mode, while the system cursor is free, so this value can
  // only come from the source.
  EXPECT_EQ(Pointer::LockMode(), Pointer::kConfined);
  Pointer::SetIsDebugModeEnabled(true);
  Pointer::SetLockMode(Pointer::kLocked);
  EXPECT_EQ(first.lockMode, Pointer::kLocked);
  EXPECT_EQ(engine::Cursor::lockState(), engine::CursorLockMode::None);  // untouched
  EXPECT_TRUE(log.Contains("Facade"));

  Pointer::Config::StateSource::Unset(&second);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "not the current state source"), 1);
  Pointer::Config::StateSource::Unset(&first);
  // Debug mode is still on, so the log names the route taken: Built-in now, where it was Facade
  // while the source was registered.
  Pointer::SetLockMode(Pointer::kLocked);
  EXPECT_TRUE(log.Contains("Built-in"));
  EXPECT_EQ(engine::Cursor::lockState(), engine::CursorLockMode::Locked);
}

using Journal = std::vector<std::string>;

using testsupport::CursorJournal;

// Sprite and texture both carry the name, so a test can recognise the image by name whichever of
// the two is drawn.
CursorDataPtr Image(const std::string& name, engine::Vector2 hotspot = {0, 0}) {
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = name;
  sprite->rect = engine::Rect(0, 0, 32, 24);
  auto texture = std::make_shared<engine::Texture2D>(32, 24);
  texture->SetName(name);
  return std::make_shared<CursorData>(sprite, texture, hotspot, engine::Color::White(),
                                      engine::Vector2(32, 24));
}

// A fresh engine brings a fresh stack with only the default handler.
class PointerCursorStackTest : public testsupport::EngineTest {
 protected:
  CursorJournal drawn;
};

TEST_F(PointerCursorStackTest, APopShowsTheImageBelowAndPoppingTheLastOrNoneIsAReset) {
  Pointer::Config::CursorChangeHandlers::Add(&drawn);
  Pointer::PushCursor(Image("A"));
  Pointer::PushCursor(Image("B"));
  Pointer::PopCursor();
  Pointer::PopCursor();
  Pointer::PopCursor();
  // Two pushes give set A and set B. The first pop uncovers A, the second removes the last image,
  // and the third finds the stack empty; the last two each give a reset.
  EXPECT_EQ(drawn.calls, (Journal{"set A", "set B", "set A", "reset", "reset"}));
  EXPECT_TRUE(Pointer::CursorImages().empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0) << "an empty stack is no error";

  Pointer::PushCursor(Image("A"));
  Pointer::PushCursor(Image("B"));
  drawn.calls.clear();
  Pointer::SetIsDebugModeEnabled(true);
  // The pointer's reset empties the stack and tells the handler once, not once for each of the two
  // images.
  Pointer::ResetCursor();
  // Switched off by hand because this fixture adds no teardown of its own to do it.
  Pointer::SetIsDebugModeEnabled(false);
  EXPECT_EQ(drawn.calls, Journal{"reset"});
  EXPECT_TRUE(Pointer::CursorImages().empty());
  EXPECT_TRUE(log.Contains("ResetCursor"));
}

TEST_F(PointerCursorStackTest, AHandlerIsBroughtUpToDateAndCountedOnce) {
  Pointer::PushCursor(Image("A"));
  Pointer::PushCursor(Image("B"));
  Pointer::Config::CursorChangeHandlers::Add(&drawn);
  // A late handler gets only the top image, not a replay of the whole stack.
  EXPECT_EQ(drawn.calls, Journal{"set B"});
  Pointer::Config::CursorChangeHandlers::Add(&drawn);
  EXPECT_EQ(drawn.calls, (Journal{"set B", "set B"})) << "every Add brings it up to date";
  // The default handler that draws the system cursor is left out of this count, which is why it
  // reads 0 after the removal below although that cursor is drawn again.
  EXPECT_EQ(Pointer::CursorChangeHandlersRegistered(), 1);
  drawn.calls.clear();
  Pointer::PopCursor();
  EXPECT_EQ(drawn.calls, Journal{"set A"}) << "subscribed once";

  // One removal of a handler added twice takes it out, and the system cursor is drawn again.
  Pointer::Config::CursorChangeHandlers::Remove(&drawn);
  EXPECT_EQ(Pointer::CursorChangeHandlersRegistered(), 0);
  drawn.calls.clear();
  Pointer::PushCursor(Image("C", {4, 2}));
  EXPECT_TRUE(drawn.calls.empty()) << "no longer subscribed";
  ASSERT_NE(engine::Cursor::image(), nullptr);
  EXPECT_EQ(engine::Cursor::image()->Name(), "C");
}

TEST_F(PointerCursorStackTest, RemovingAHandlerThatWasNeverAddedLeavesTheSystemCursorDrawn) {
  Pointer::Config::CursorChangeHandlers::Remove(&drawn);
  // The count must stay at 0 and not drop below it, since the push that follows still has to reach
  // the system cursor.
  EXPECT_EQ(Pointer::CursorChangeHandlersRegistered(), 0);
  Pointer::PushCursor(Image("hand"));
  ASSERT_NE(engine::Cursor::image(), nullptr);
  EXPECT_EQ(engine::Cursor::image()->Name(), "hand");
}

TEST_F(PointerCursorStackTest, ANullImageStaysOnTheStackSoItsPopShowsTheImageBelow) {
  Pointer::Config::CursorChangeHandlers::Add(&drawn);
  Pointer::PushCursor(Image("A"));
  Pointer::PushCursor(nullptr);
  Pointer::PopCursor();
  // The null image is passed on as set none and takes a place of its own, so the pop removes it
  // and not A.
  EXPECT_EQ(drawn.calls, (Journal{"set A", "set none", "set A"}));
  EXPECT_EQ(Pointer::CursorImages().size(), 1u);
}

TEST_F(PointerCursorStackTest, WithoutADrawingHandlerTheSystemCursorShowsTheTopImage) {
  Pointer::PushCursor(Image("hand", {4, 2}));
  ASSERT_NE(engine::Cursor::image(), nullptr);
  EXPECT_EQ(engine::Cursor::image()->Name(), "hand");
  EXPECT_EQ(engine::Cursor::hotspot(), engine::Vector2(4, 2));
  Pointer::PushCursor(nullptr);
  // The default handler cannot draw a null image: it logs an error and keeps the previous one,
  // where the journal above accepted it.
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "No cursor!"), 1);
  EXPECT_EQ(engine::Cursor::image()->Name(), "hand") << "left as it was";
  Pointer::ResetCursor();
  EXPECT_EQ(engine::Cursor::image(), nullptr) << "the system's own arrow";
  EXPECT_EQ(engine::Cursor::hotspot(), engine::Vector2(0, 0));

  // A drawing handler takes over; the system cursor is no longer touched.
  Pointer::Config::CursorChangeHandlers::Add(&drawn);
  Pointer::PushCursor(Image("talk"));
  EXPECT_EQ(engine::Cursor::image(), nullptr);
  EXPECT_EQ(drawn.calls, Journal{"set talk"});
}

TEST(CursorDataTest, ASpriteImageTakesTheSpritesSizeAndAMissingSpriteIsLoggedNotThrown) {
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->rect = engine::Rect(0, 0, 40, 20);
  sprite->pivot = {0.25f, 1.0f};
  const CursorData image(sprite);
  EXPECT_EQ(image.Size(), engine::Vector2(40, 20));
  EXPECT_EQ(image.Pivot(), engine::Vector2(0.25f, 1.0f));
  EXPECT_EQ(image.CursorTexture(), nullptr);
  // The two ways of making an image differ on a null sprite: FromSprite returns null, while the
  // constructor below logs an error and yields an image with zero size and pivot.
  EXPECT_EQ(CursorData::FromSprite(nullptr), nullptr);

  // A plain TEST has no fixture log, so it captures its own, starting just before the error is
  // expected.
  testsupport::LogCapture log;
  const CursorData empty{engine::SpritePtr()};
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "without a sprite"), 1);
  EXPECT_EQ(empty.Size(), engine::Vector2(0, 0));
  EXPECT_EQ(empty.Pivot(), engine::Vector2(0, 0));
}

TEST(CursorAssetTest, AnImageMadeFromTheAssetKeepsItsValuesWhenTheAssetChanges) {
  EXPECT_EQ(CursorAsset::ToCursorData(nullptr), nullptr);
  CursorAsset asset;
  // An asset without a sprite still gives an image, with the default size of 48 by 48.
  EXPECT_EQ(CursorAsset::ToCursorData(&asset)->Size(), engine::Vector2(48, 48));
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->rect = engine::Rect(0, 0, 16, 8);
  asset.sprite = sprite;
  asset.cursorHotspot = {3, 4};
  const CursorDataPtr image = CursorAsset::ToCursorData(&asset);
  // Changes the asset from 48 by 48 to the sprite's 16 by 8. The image made just before keeps the
  // old size and hotspot, but shares the same sprite object.
  asset.SetSizeToNative();
  asset.cursorHotspot = {0, 0};
  EXPECT_EQ(asset.size, engine::Vector2(16, 8));
  EXPECT_EQ(image->Size(), engine::Vector2(48, 48));
  EXPECT_EQ(image->CursorHotspot(), engine::Vector2(3, 4));
  EXPECT_EQ(image->Sprite(), sprite);

  CursorAsset withoutSprite;
  withoutSprite.size = {7, 7};
  // With no sprite there is no native size to take, so the size already set is kept.
  withoutSprite.SetSizeToNative();
  EXPECT_EQ(withoutSprite.size, engine::Vector2(7, 7));
}

class CursorStackTest : public testsupport::EngineTest {
 protected:
  // The handler list is static and was given the address of a member. This also runs after a test
  // that has already unregistered it, so a repeated removal has to be tolerated.
  void TearDown() override {
    CursorStack::ChangeEvents::Unregister(&drawn);
    EngineTest::TearDown();
  }
  CursorJournal drawn;
};

TEST_F(CursorStackTest, AResetKeepsTheStackButPoppingTheLastImageEmptiesIt) {
  CursorStack::ChangeEvents::Register(&drawn);
  CursorStack::PushCursor(testsupport::NamedCursor("A"));
  CursorStack::PushCursor(testsupport::NamedCursor("B"));
  // Here a reset draws the default cursor but keeps both images, unlike Pointer::ResetCursor,
  // which empties its stack. The next pop therefore removes B and shows A.
  CursorStack::ResetCursor();
  EXPECT_EQ(CursorStack::CursorImages().size(), 2u);
  CursorStack::PopCursor();
  CursorStack::PopCursor();
  CursorStack::PopCursor();
  EXPECT_EQ(drawn.calls, (Journal{"set A", "set B", "reset", "set A", "reset", "reset"}));
  EXPECT_TRUE(CursorStack::CursorImages().empty());
}

TEST_F(CursorStackTest, AHandlerRegisteredLateIsBroughtUpToDateAndSubscribedOnce) {
  CursorStack::PushCursor(testsupport::NamedCursor("A"));
  CursorStack::ChangeEvents::Register(&drawn);
  CursorStack::ChangeEvents::Register(&drawn);
  // Each registration replays the top image, but the single set B below shows that the second one
  // added no further subscription.
  EXPECT_EQ(drawn.calls, (Journal{"set A", "set A"}));
  drawn.calls.clear();
  CursorStack::PushCursor(testsupport::NamedCursor("B"));
  EXPECT_EQ(drawn.calls, Journal{"set B"});
  CursorStack::ChangeEvents::Unregister(&drawn);
  // Uncovers A, which a subscribed handler would record as set A. A is left on this stack, so the
  // last check shows that the pointer's stack does not share it.
  CursorStack::PopCursor();
  EXPECT_EQ(drawn.calls, Journal{"set B"});
  EXPECT_TRUE(Pointer::CursorImages().empty()) << "the pointer's stack is another one";
}

}  // namespace
}  // namespace Core
