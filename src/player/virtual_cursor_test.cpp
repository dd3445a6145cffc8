/*
 * Runs VirtualCursor in a small scene with simulated mouse, keys and focus, and checks the system
 * cursor, the drawn image and the Pointer front. Each test builds its cursor with Make, changes
 * input and lets frames pass, because position and window checks happen in Update; lock and
 * visibility calls act without a frame. The expected positions assume a 1920 x 1080 screen with
 * its centre at (960, 540). A second fixture points the engine at temporary content to test the
 * search for a default cursor.
 */
#include "player/virtual_cursor.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/input.h"
#include "engine/core/scene_object.h"
#include "engine/resources/assets.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/drawn_cursor.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/cursor_doubles.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

using engine::Cursor;
using engine::CursorLockMode;
using engine::Input;
using engine::Vector2;
using Mode = VirtualCursor::CursorDrawMode;
using Source = VirtualCursor::PointerDeltaSource;

// An asset given to the cursor directly ends the default search at its first check, so tests using
// this one need no resource files.
std::shared_ptr<CursorAsset> ArrowAsset() {
  auto asset = std::make_shared<CursorAsset>();
  asset->name = "Arrow";
  asset->sprite = testsupport::NamedSprite("arrow");
  asset->size = {32, 32};
  return asset;
}

// A screen-space canvas holding the cursor object (with a canvas group) and its image.
class VirtualCursorTest : public testsupport::EngineTest {
 protected:
  VirtualCursor* Make(Mode mode, Source source, std::shared_ptr<CursorAsset> asset = ArrowAsset()) {
    auto* canvasObject = engine::SceneObject::Create("Canvas");
    canvas = canvasObject->AddComponent<engine::ui::Canvas>();
    auto* object = engine::SceneObject::CreateChild("VirtualCursor", *canvasObject);
    // Kept inactive until the fields are set: initialization reads mode, source and asset once,
    // and on an active object it would run with their defaults.
    object->SetActive(false);
    // On the same object as the cursor, where the position pass looks for the group it fades; the
    // image goes on a child, where the cursor searches for it.
    group = object->AddComponent<engine::ui::CanvasGroup>();
    image = engine::SceneObject::CreateChild("Image", *object)->AddComponent<engine::ui::Image>();
    auto* cursor = object->AddComponent<VirtualCursor>();
    cursor->mode = mode;
    cursor->uiCursorInputSource = source;
    cursor->defaultCursor = std::move(asset);
    object->SetActive(true);
    return cursor;
  }
  // The frame makes Update see the move, both as a new position and as this frame's axis value.
  static void MouseAt(Vector2 p) {
    Input::SetMousePosition(p);
    Frames(1);
  }

  engine::ui::Canvas* canvas = nullptr;
  engine::ui::CanvasGroup* group = nullptr;
  engine::ui::Image* image = nullptr;
};

TEST_F(VirtualCursorTest, InitializationTakesOverThePointerFront) {
  // Done before Make, because initialization copies the mouse position as the starting point.
  MouseAt({300, 200});
  VirtualCursor* cursor = Make(Mode::UICursor, Source::RawAxis);
  EXPECT_TRUE(cursor->IsRegistered());
  EXPECT_EQ(canvas->sortingOrder, VirtualCursor::kCanvasSortingOrder);
  EXPECT_FALSE(image->raycastTarget);
  EXPECT_EQ(image->sprite()->name, "arrow");
  EXPECT_EQ(Pointer::Virtual::Transform(), cursor->CursorTransform());
  EXPECT_TRUE(Pointer::Virtual::IsMovable());
  // Confined because the source is not Direct; in direct mode the lock state would be left alone.
  EXPECT_EQ(Cursor::lockState(), CursorLockMode::Confined);
  EXPECT_FALSE(Cursor::visible());
  EXPECT_EQ(cursor->UiCursorPosition(), Vector2(300, 200));
  // The front's lock requests and position go to the drawn cursor now.
  Pointer::Virtual::SetPosition({50, 60});
  EXPECT_EQ(Pointer::Position(), Vector2(50, 60));
  // Shown, it tells the platform where it is drawn and with which image; gone, it withdraws.
  Frames(1);
  // Asserted, since the next two lines dereference the result.
  ASSERT_TRUE(engine::ui::DrawnCursor::Current());
  EXPECT_EQ(engine::ui::DrawnCursor::Current()->position, Vector2(50, 60));
  EXPECT_EQ(engine::ui::DrawnCursor::Current()->image, "arrow");
  engine::Engine::DestroyImmediate(&cursor->Owner());
  EXPECT_FALSE(engine::ui::DrawnCursor::Current());
}

TEST_F(VirtualCursorTest, AxisMovementMovesTheCursorByTwentyPixelsPerUnitClampedToTheScreen) {
  struct Case {
    const char* name;
    Vector2 start;
    Vector2 mouseMove;  // pixels; the raw axis reads 0.1 per pixel
    Vector2 expected;
  };
  // Five pixels to the right read as 0.5 on the axis, times gain 20 gives 10, so 500 becomes 510.
  // From 1915 the same move would reach 1925 and is clamped to 1920; from 3 downwards it would
  // reach -7 and is clamped to 0.
  const Case cases[] = {
      {"right", {500, 500}, {5, 0}, {510, 500}},
      {"down-left", {500, 500}, {-2.5f, -5}, {495, 490}},
      {"past the right edge", {1915, 500}, {5, 0}, {1920, 500}},
      {"past the bottom", {500, 3}, {0, -5}, {500, 0}},
  };
  VirtualCursor* cursor = Make(Mode::UICursor, Source::RawAxis);
  Cursor::SetLockState(CursorLockMode::None);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The mouse goes back to the centre before the start position is set. In the other order this
    // travel would itself move the cursor away from c.start.
    MouseAt({960, 540});
    VirtualCursor::SetPosition(c.start);
    MouseAt(Vector2(960, 540) + c.mouseMove);
    EXPECT_EQ(VirtualCursor::Position(), c.expected);
    EXPECT_EQ(cursor->UiCursorPosition(), c.expected);
    // Holds because exactly one position pass has run since SetPosition.
    EXPECT_EQ(VirtualCursor::PreviousPosition(), c.start);
  }
}

TEST_F(VirtualCursorTest, LockedCursorSitsAtTheCentrePlusTheUnlockOffset) {
  VirtualCursor* cursor = Make(Mode::UICursor, Source::RawAxis);
  // Set after Make, since OnAwake resets the X offset to 0. The result is (960 + 12, 540 - 4), and
  // the mouse at (100, 100) plays no part while locked.
  cursor->SetXUnlockOffset(12);
  cursor->SetYUnlockOffset(-4);
  Pointer::SetLockMode(Pointer::kLocked);
  MouseAt({100, 100});
  EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);
  EXPECT_EQ(VirtualCursor::Position(), Vector2(972, 536));
  EXPECT_EQ(cursor->UiCursorPosition(), Vector2(972, 536));
}

TEST_F(VirtualCursorTest, HardwareModeVisibilityFollowsLockAndRequest) {
  struct Case {
    int lock;
    bool requested;
    bool systemVisible;
    bool imageShown;
  };
  // The image is expected exactly when lock and request agree, and the system cursor in the other
  // two rows. No frame is run between the calls and the checks, so the change has to be immediate.
  const Case cases[] = {
      {Pointer::kLocked, true, false, true},
      {Pointer::kLocked, false, true, false},
      {Pointer::kFree, true, true, false},
      {Pointer::kFree, false, false, true},
  };
  VirtualCursor* cursor = Make(Mode::Hardware, Source::Direct);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lock) + (c.requested ? " shown" : " hidden"));
    Pointer::SetLockMode(c.lock);
    Pointer::SetIsVisible(c.requested);
    EXPECT_EQ(Cursor::visible(), c.systemVisible);
    EXPECT_EQ(cursor->UICursorVisible(), c.imageShown);
  }
}

TEST_F(VirtualCursorTest, EscapeReleasesThePointerUntilALeftClick) {
  VirtualCursor* cursor = Make(Mode::UICursor, Source::RawAxis);
  // Locking first gives Escape something to release.
  Pointer::SetLockMode(Pointer::kLocked);
  Input::PressKey(engine::KeyCode::Escape);
  Frames(1);
  EXPECT_EQ(Cursor::lockState(), CursorLockMode::None);
  EXPECT_TRUE(Cursor::visible());
  EXPECT_FALSE(cursor->UICursorVisible());
  // Stored, not applied, while released.
  Pointer::SetLockMode(Pointer::kConfined);
  EXPECT_EQ(Cursor::lockState(), CursorLockMode::None);
  // Moved in a frame of its own, so the click frame has no axis movement to add and the cursor
  // lands exactly on the mouse.
  MouseAt({400, 300});
  Input::ClickMouseButton(0);
  Frames(1);
  // The mode stored during the release is applied, not the one that was active when Escape was
  // pressed.
  EXPECT_EQ(Cursor::lockState(), CursorLockMode::Confined);
  EXPECT_TRUE(cursor->UICursorVisible());
  EXPECT_EQ(VirtualCursor::Position(), Vector2(400, 300));
}

TEST_F(VirtualCursorTest, EscapeInFullScreenKeepsThePointer) {
  Make(Mode::UICursor, Source::RawAxis);
  // Escape counts as a release only in a window, so the lock must survive the key press here.
  engine::Screen::SetFullScreen(true);
  Pointer::SetLockMode(Pointer::kLocked);
  Input::PressKey(engine::KeyCode::Escape);
  Frames(1);
  EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);
}

TEST_F(VirtualCursorTest, MouseLeavingTheWindowFadesTheCursorAndComingBackPlacesItAtTheMouse) {
  VirtualCursor* cursor = Make(Mode::UICursor, Source::Axis);
  // Make leaves the system cursor confined for an axis source; here the mouse has to be able to
  // leave the window.
  Cursor::SetLockState(CursorLockMode::None);
  MouseAt({1915, 500});
  MouseAt({1925, 500});  // beyond the right edge
  EXPECT_TRUE(cursor->IsHwPointerOutsideWindow());
  EXPECT_EQ(group->alpha, 0);
  EXPECT_EQ(cursor->UiCursorPosition(), Vector2(1920, 500));  // clamped to the screen
  // This frame alone does not end the outside state: the position differs from the last one seen
  // inside, so the helper keeps its flag. The resting frame that follows clears it and places the
  // cursor at the mouse, whatever the smoothed axis still reads.
  MouseAt({800, 400});
  Frames(1);  // the mouse rests inside
  EXPECT_FALSE(cursor->IsHwPointerOutsideWindow());
  EXPECT_EQ(group->alpha, 1);
  EXPECT_EQ(cursor->UiCursorPosition(), Vector2(800, 400));
}

TEST_F(VirtualCursorTest, AMouseAtRestAfterALongMoveStaysInTheWindow) {
  VirtualCursor* cursor = Make(Mode::UICursor, Source::RawAxis);
  MouseAt({100, 500});
  // From 1900 only 21 more pixels would count as outside. Leftover axis movement from the 1800
  // pixel move would add up to that while the mouse rests, which is why several frames are checked
  // and not just one.
  MouseAt({1900, 500});  // a long move, then still
  for (int frame = 0; frame < 10; ++frame) {
    Frames(1);
    EXPECT_FALSE(cursor->IsHwPointerOutsideWindow()) << frame;
  }
  EXPECT_EQ(group->alpha, 1);
}

TEST_F(VirtualCursorTest, MouseOutsideTheWindowInDirectModeShowsTheSystemCursor) {
  VirtualCursor* cursor = Make(Mode::Hardware, Source::Direct);
  Pointer::SetIsVisible(false);  // image shown, system cursor hidden
  // A negative x is outside the area. The hidden state requested above is overridden because the
  // image cannot follow the mouse out of the window.
  MouseAt({-5, 300});
  EXPECT_TRUE(Cursor::visible());
  EXPECT_FALSE(cursor->UICursorVisible());
  EXPECT_TRUE(cursor->IsHwPointerOutsideWindow());
}

TEST_F(VirtualCursorTest, FocusChangesByMode) {
  MouseAt({640, 320});
  VirtualCursor* ui = Make(Mode::UICursor, Source::RawAxis);
  // Away from the mouse, so that the jump to (640, 320) after the return of focus can be told from
  // a cursor that simply stayed.
  VirtualCursor::SetPosition({10, 10});
  engine::Engine::SendApplicationFocus(false);
  EXPECT_TRUE(Cursor::visible());
  engine::Engine::SendApplicationFocus(true);
  EXPECT_FALSE(Cursor::visible());
  EXPECT_TRUE(log.Contains("OnApplicationFocus"));
  // Focus regained: the cursor starts again from the mouse.
  Frames(1);
  EXPECT_EQ(ui->UiCursorPosition(), Vector2(640, 320));

  // The first cursor has to go before the second Make, since a later duplicate removes itself.
  engine::Engine::DestroyImmediate(&ui->Owner());
  Make(Mode::Hardware, Source::Direct);
  engine::Engine::SendApplicationFocus(false);
  EXPECT_FALSE(Pointer::IsVisible());
  engine::Engine::SendApplicationFocus(true);
  EXPECT_TRUE(Pointer::IsVisible());
}

TEST_F(VirtualCursorTest, PositionWritesInDirectModeAreRefused) {
  MouseAt({100, 100});
  // The UI-cursor mode matters here: Position() then returns the stored position, so the check
  // below proves that (5, 5) was not written. The hardware mode would return the mouse in either
  // case.
  Make(Mode::UICursor, Source::Direct);
  VirtualCursor::SetPosition({5, 5});
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Cannot set cursor position in direct mode"), 1);
  EXPECT_EQ(VirtualCursor::Position(), Vector2(100, 100));
  EXPECT_FALSE(Pointer::Virtual::IsMovable());
}

TEST_F(VirtualCursorTest, CursorImagesFromTheStackAreDrawnAndResetToTheDefault) {
  VirtualCursor* cursor = Make(Mode::UICursor, Source::RawAxis);
  // Colour and width differ from the arrow's, so a reset that restored only the sprite would fail
  // the checks at the end.
  auto hand = std::make_shared<CursorData>(testsupport::NamedSprite("hand"), nullptr, Vector2(0, 0),
                                           engine::Color(1, 0, 0, 1), Vector2(64, 40));
  Pointer::PushCursor(hand);
  EXPECT_EQ(image->activeSprite()->name, "hand");
  EXPECT_EQ(image->color(), engine::Color(1, 0, 0, 1));
  EXPECT_EQ(cursor->CursorTransform()->rect().width, 64);
  Pointer::PopCursor();
  EXPECT_EQ(image->activeSprite()->name, "arrow");
  // No override left means the arrow seen above is the image's own sprite, not a second override.
  EXPECT_EQ(image->overrideSprite(), nullptr);
  EXPECT_EQ(cursor->CursorTransform()->rect().width, 32);
}

TEST_F(VirtualCursorTest, DestroyingItUnregistersWithoutFalseErrors) {
  struct Case {
    Mode mode;
    Source source;
  };
  // The two direct rows never register a movable position, and unregistering one anyway would log
  // an error. The last row covers the cursor that did register.
  const Case cases[] = {{Mode::Hardware, Source::Direct},
                        {Mode::UICursor, Source::Direct},
                        {Mode::UICursor, Source::Axis}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.source));
    VirtualCursor* cursor = Make(c.mode, c.source);
    // Cleared after Make, so the count covers the destruction only.
    log.Clear();
    engine::Engine::DestroyImmediate(&cursor->Owner());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    EXPECT_EQ(Pointer::Virtual::Transform(), nullptr);
    EXPECT_FALSE(Pointer::Virtual::IsMovable());
    // With the cursor gone the front has to read the system mouse again.
    Input::SetMousePosition({7, 8});
    Frames(1);
    EXPECT_EQ(Pointer::Position(), Vector2(7, 8));
  }
}

// A temporary content folder with the cursor assets each case names.
class VirtualCursorAssetTest : public VirtualCursorTest {
 protected:
  // The base fixture is set up before the content path is changed, and TearDown goes the other way
  // round, so the old path is back before the base cleans up.
  void SetUp() override {
    VirtualCursorTest::SetUp();
    previousContent = engine::Application::contentPath();
    engine::Application::SetContentPath(content.path().string());
  }
  void TearDown() override {
    engine::Application::SetContentPath(previousContent);
    VirtualCursorTest::TearDown();
  }
  void Write(const std::string& resource, const std::string& body) {
    auto file = content.path() / "resources" / (resource + ".json");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << body;
  }
  // The body contains no asset name, so the case that finds "Default" in the folder relies on the
  // name coming from the resource file.
  static std::string Asset(const std::string& sprite) {
    return R"({"kind": "CursorAsset", "sprite": {"name": ")" + sprite +
           R"(", "width": 16, "height": 16}, "size": [16, 16]})";
  }
  testsupport::TempDir content;
  std::string previousContent;
};

TEST_F(VirtualCursorAssetTest, DefaultCursorIsFoundInTheResources) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    const char* expectedSprite;  // null: none found
    const char* expectedLog;
  };
  // In order of preference: the root resource wins over the folder, the name "Default" wins over
  // other entries in the folder, and the first entry is the last resort with a warning. A file
  // that cannot be parsed counts as no asset and ends in the error.
  const Case cases[] = {
      {"root Default",
       {{"Default", Asset("root")}, {"CursorAssets/Default", Asset("folder")}},
       "root",
       nullptr},
      {"Default in the folder",
       {{"CursorAssets/Arrow", Asset("a")}, {"CursorAssets/Default", Asset("d")}},
       "d",
       nullptr},
      {"first in the folder",
       {{"CursorAssets/B", Asset("b")}, {"CursorAssets/C", Asset("c")}},
       "b",
       "Using potentially non-default cursor asset as default"},
      {"malformed and none",
       {{"CursorAssets/Broken", "{ not json"}},
       nullptr,
       "Couldn't load a default cursor asset"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(content.path() / "resources");
    // The loop does not destroy its cursors, so the previous one must be cleared before the next
    // Make, or the new one would be a duplicate. The files of the earlier case are removed first
    // for the same separation.
    engine::Engine::Reset();
    log.Clear();
    for (auto& [resource, body] : c.files) Write(resource, body);
    // A null asset is what makes the cursor search the resources.
    VirtualCursor* cursor = Make(Mode::UICursor, Source::RawAxis, nullptr);
    if (c.expectedLog) {
      EXPECT_TRUE(log.Contains(c.expectedLog));
    }
    if (!c.expectedSprite) {
      EXPECT_FALSE(cursor->IsRegistered());
      continue;
    }
    ASSERT_TRUE(cursor->defaultCursor);
    EXPECT_EQ(cursor->defaultCursor->sprite->name, c.expectedSprite);
    // Assets the search loaded and did not keep are released.
    EXPECT_EQ(engine::Assets::LoadedCount(), 1);
  }
}

TEST_F(VirtualCursorAssetTest, WithoutAnyAssetTheFrontKeepsTheSystemCursorAndResetsAreHarmless) {
  Input::SetMousePosition({30, 40});
  // Initialization stops before anything is registered, and the content folder has no files that
  // could supply a default.
  VirtualCursor* cursor = Make(Mode::Hardware, Source::Direct, nullptr);
  EXPECT_TRUE(log.Contains("Couldn't load a default cursor asset"));
  EXPECT_EQ(Pointer::CursorChangeHandlersRegistered(), 0);
  // A reset reads no default it does not have.
  cursor->ResetCursor();
  // Drawing still works because OnEnable finds the image independently of the failed
  // initialization.
  cursor->SetCursor(testsupport::NamedCursor("hand"));
  EXPECT_EQ(image->activeSprite()->name, "hand");
  cursor->ResetCursor();
  EXPECT_EQ(image->overrideSprite(), nullptr);
  Frames(1);
  EXPECT_EQ(Pointer::Position(), Vector2(30, 40));
  log.Clear();
  engine::Engine::DestroyImmediate(&cursor->Owner());
  // An unregistered cursor must skip the unregistration calls when it is destroyed.
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
}  // namespace Core
