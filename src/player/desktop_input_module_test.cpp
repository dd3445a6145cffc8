/*
 * Runs a small UI scene frame by frame and checks which events the input modules deliver, to which
 * object and when. The fixture builds the event system with a module and places probes on a
 * canvas; a test then sets input, advances frames and reads what the probes recorded. Input takes
 * effect only when a frame runs, so the frame lengths are part of each test's timing. The drawn
 * cursors are covered too, through the virtual module that follows them.
 */
#include "player/desktop_input_module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/input_devices.h"
#include "engine/core/time.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "player/pointer.h"
#include "player/virtual_cursor.h"
#include "player/virtual_desktop_input_module.h"
#include "player/virtual_pointer.h"
#include "tests/support/cursor_doubles.h"
#include "tests/support/ui_test_scene.h"

namespace Core {
namespace {

using engine::Input;
using engine::KeyCode;
using engine::Vector2;
using namespace engine::ui;
using testing_support::UiBuilder;

// Writes "<object>:<event>" for what reaches it; clicks also note their click count and moves
// their time.
class Probe : public engine::Component,
              public IPointerEnterHandler,
              public IPointerDownHandler,
              public IPointerUpHandler,
              public IPointerClickHandler,
              public IBeginDragHandler,
              public IDragHandler,
              public IEndDragHandler,
              public IMoveHandler,
              public ISubmitHandler,
              public ICancelHandler {
 public:
  // All probes write to the fixture's one event list, so the order of events across objects can be
  // checked; the vectors below belong to a single probe.
  static std::vector<std::string>& Log() { return testing_support::UiTest::Events(); }
  void Note(const std::string& what) { Log().push_back(Owner().Name() + ":" + what); }
  void OnPointerEnter(PointerEventData&) override { Note("enter"); }
  void OnPointerDown(PointerEventData&) override { Note("down"); }
  void OnPointerUp(PointerEventData&) override { Note("up"); }
  void OnPointerClick(PointerEventData& d) override {
    Note("click");
    clickCounts.push_back(d.clickCount);
  }
  void OnBeginDrag(PointerEventData&) override { Note("beginDrag"); }
  // Drag steps leave no entry, so the log shows only where a drag begins and ends.
  void OnDrag(PointerEventData&) override {}
  void OnEndDrag(PointerEventData&) override { Note("endDrag"); }
  // Moves stay out of the log as well; their times and directions are kept pairwise, one of each
  // per move.
  void OnMove(AxisEventData& d) override {
    moveTimes.push_back(engine::Time::unscaledTime());
    moveDirections.push_back(d.moveDir);
  }
  void OnSubmit(BaseEventData&) override { Note("submit"); }
  void OnCancel(BaseEventData&) override { Note("cancel"); }

  std::vector<int> clickCounts;
  std::vector<double> moveTimes;
  std::vector<MoveDirection> moveDirections;
};

class DesktopInputModuleTest : public testing_support::UiTest {
 protected:
  template <class Module = DesktopInputModule>
  Module& System() {
    // The event system and the module sit on the same object. Tests that use `system` must call
    // this first, as it is null until then.
    auto* object = engine::SceneObject::Create("EventSystem");
    system = object->AddComponent<EventSystem>();
    return *object->AddComponent<Module>();
  }
  Probe& Target(Vector2 at = {0, 0}) {
    // The canvas is made on first use and shared by later targets. An offset of (0, 0) from it
    // lies at screen (400, 300), which is where the tests put the mouse.
    if (!canvas) canvas = &UiBuilder::Canvas();
    auto& image = UiBuilder::Image("Target", canvas->Owner(), at);
    return *image.Owner().AddComponent<Probe>();
  }
  // The position is seen by the module only once a frame has run, so this always advances time by
  // dt.
  static void MouseAt(Vector2 p, float dt = 1.0f / 60.0f) {
    Input::SetMousePosition(p);
    Frames(1, dt);
  }

  Canvas* canvas = nullptr;
  EventSystem* system = nullptr;
};

TEST_F(DesktopInputModuleTest, SimulatedClickLandsOnTheObjectUnderThePointerNextFrame) {
  auto& module = System<VirtualDesktopInputModule>();
  Target();
  MouseAt({400, 300});
  // Moving onto the target has already logged an enter; clearing it leaves just the click's events
  // to compare.
  Probe::Log().clear();
  Pointer::Virtual::SimulateClick();
  EXPECT_TRUE(module.SimulateLeftClickOnNextUpdate);
  Frames(1);
  // One frame must deliver the whole click, and the request must be used up by it.
  EXPECT_EQ(Probe::Log(), (std::vector<std::string>{"Target:down", "Target:up", "Target:click"}));
  EXPECT_FALSE(module.SimulateLeftClickOnNextUpdate);
}

TEST_F(DesktopInputModuleTest, TwoPressesOnTheSameObjectCountAsADoubleClickWithin300ms) {
  struct Case {
    float gap;
    int secondCount;
  };
  // One gap on each side of the 0.3 second limit; only the shorter one may raise the second count
  // to 2.
  const Case cases[] = {{0.25f, 2}, {0.35f, 1}};
  System();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gap);
    Probe& target = Target();
    MouseAt({400, 300});
    Input::ClickMouseButton(0);
    Frames(1, 0.01f);  // down
    Frames(1, 0.01f);  // up
    Input::ClickMouseButton(0);
    // The frame for the release already took 0.01 s, so the presses lie exactly one gap apart:
    // 0.01 + 0.24 = 0.25.
    Frames(1, c.gap - 0.01f);
    Frames(1, 0.01f);
    EXPECT_EQ(target.clickCounts, (std::vector<int>{1, c.secondCount}));
    // The next case gets a fresh probe with empty counts, and the one-second frame puts this
    // case's last press well outside the double-click limit.
    engine::Engine::DestroyImmediate(&target.Owner());
    Frames(1, 1.0f);
  }
}

TEST_F(DesktopInputModuleTest, HeldNavigationMovesAtOnceThenAfterTheDelayThenAtTheActionRate) {
  System();
  Probe& target = Target();
  system->SetSelectedGameObject(&target.Owner());
  Input::SetKey(KeyCode::DownArrow, true);
  for (int i = 0; i < 100; ++i) Frames(1, 0.01f);  // one second held
  Input::SetKey(KeyCode::DownArrow, false);
  // Even at the slowest intervals allowed below, the moves come at about 0.01, 0.53, 0.65, 0.77
  // and 0.89 s, which makes five within the second.
  ASSERT_GE(target.moveTimes.size(), 5u);
  EXPECT_EQ(target.moveDirections.front(), MoveDirection::Down);
  const double first = target.moveTimes[1] - target.moveTimes[0];
  // The repeat can only come on a frame, so the upper bounds here and in the loop leave room for
  // 0.01 s steps past 0.5 and 0.1.
  EXPECT_GT(first, 0.5);
  EXPECT_LE(first, 0.52);
  for (std::size_t i = 2; i < target.moveTimes.size(); ++i) {
    const double interval = target.moveTimes[i] - target.moveTimes[i - 1];
    EXPECT_GT(interval, 0.1) << i;
    EXPECT_LE(interval, 0.12) << i;
  }
  // A fresh press always moves at once.
  Frames(1, 0.01f);
  // Counted after the frame that sees the key released, so exactly one more move can be put down
  // to the new press.
  const std::size_t before = target.moveTimes.size();
  Input::PressKey(KeyCode::UpArrow);
  Frames(1, 0.01f);
  ASSERT_EQ(target.moveTimes.size(), before + 1);
  EXPECT_EQ(target.moveDirections.back(), MoveDirection::Up);
}

TEST_F(DesktopInputModuleTest, SubmitAloneActivatesTheModuleAndReachesTheSelection) {
  auto& module = System();
  Probe& target = Target();
  system->SetSelectedGameObject(&target.Owner());
  // Idle frames bring the current and previous pointer positions together, so movement cannot be
  // what activates the module.
  Frames(2);
  EXPECT_FALSE(module.ShouldActivateModule());
  Input::PressKey(KeyCode::Return);
  Frames(1);
  // The press still reads as down after its frame has run, which lets the test ask the module
  // directly.
  EXPECT_TRUE(module.ShouldActivateModule());
  EXPECT_EQ(Probe::Log().back(), "Target:submit");
  Input::PressKey(KeyCode::Escape);
  Frames(1);
  EXPECT_EQ(Probe::Log().back(), "Target:cancel");
}

TEST_F(DesktopInputModuleTest, ADragStartsAtTheThresholdDistanceNotBefore) {
  struct Case {
    float distance;
    bool starts;
  };
  // With a threshold of 10 a distance of 9 is too short, while exactly 10 is enough.
  const Case cases[] = {{9, false}, {10, true}};
  System();
  system->pixelDragThreshold = 10;
  Target();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    // Back to the starting point for each case, before the log is cleared, so earlier events do
    // not count.
    MouseAt({400, 300});
    Probe::Log().clear();
    // The press gets a frame of its own before the mouse moves, which fixes the point the distance
    // is measured from.
    Input::SetMouseButton(0, true);
    Frames(1);
    MouseAt({400 + c.distance, 300});
    const bool started = std::find(Probe::Log().begin(), Probe::Log().end(), "Target:beginDrag") !=
                         Probe::Log().end();
    EXPECT_EQ(started, c.starts);
    // The release ends this press, so the next case measures from a new one.
    Input::SetMouseButton(0, false);
    Frames(1);
  }
}

TEST_F(DesktopInputModuleTest, WithoutAMouseOnlyAForcedModuleIsSupported) {
  struct Case {
    bool mouse;
    bool force;
    bool supported;
  };
  // A present mouse is enough by itself, and forcing makes up for a missing one.
  const Case cases[] = {{true, false, true}, {false, false, false}, {false, true, true}};
  auto& module = System();
  for (const Case& c : cases) {
    engine::InputDevices::SetMousePresent(c.mouse);
    module.forceModuleActive = c.force;
    EXPECT_EQ(module.IsModuleSupported(), c.supported) << c.mouse << c.force;
  }
}

TEST_F(DesktopInputModuleTest, ClicksLandWhereTheDrawnCursorIsNotAtTheHiddenMouse) {
  // Each drawn cursor is moved by the mouse's axes while the system mouse rests elsewhere.
  struct Case {
    // The name labels failures, make builds the cursor under the given canvas and place moves it
    // to a screen point.
    const char* name;
    std::function<void(Canvas&)> make;
    std::function<void(Vector2)> place;
  };
  const Case cases[] = {
      {"virtual cursor",
       [](Canvas& canvas) {
         auto* object = engine::SceneObject::CreateChild("VirtualCursor", canvas.Owner());
         // The object stays inactive while its fields are set, so what runs on activation finds
         // the input source and the cursor in place.
         object->SetActive(false);
         engine::SceneObject::CreateChild("Image", *object)->AddComponent<Image>();
         auto* cursor = object->AddComponent<VirtualCursor>();
         cursor->mode = VirtualCursor::CursorDrawMode::UICursor;
         cursor->uiCursorInputSource = VirtualCursor::PointerDeltaSource::RawAxis;
         cursor->defaultCursor = std::make_shared<CursorAsset>();
         object->SetActive(true);
       },
       [](Vector2 at) { VirtualCursor::SetPosition(at); }},
      {"virtual pointer",
       [](Canvas& canvas) {
         auto& rect = UiBuilder::Rect("Pointer", canvas.Owner(), {0, 0}, {16, 16});
         rect.Owner().SetActive(false);
         rect.Owner().AddComponent<Image>();
         auto* pointer = rect.Owner().AddComponent<VirtualPointer>();
         pointer->inputSource = VirtualPointer::DeltaSource::RawAxis;
         pointer->defaultCursor = std::make_shared<CursorAsset>();
         rect.Owner().SetActive(true);
       },
       [](Vector2 at) { VirtualPointer::SetPosition(at); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each cursor gets a newly built scene, so the one from the case before cannot move the
    // pointer.
    engine::Engine::Reset();
    UiTest::SetUp();
    // Target() builds a canvas only when this is null; otherwise it would use the one from before
    // the reset.
    canvas = nullptr;
    System<VirtualDesktopInputModule>();
    Target({-200, 0});  // at screen (200, 300)
    c.make(*canvas);
    // The system mouse rests 400 units to the right of the target, so an event on the target can
    // only come from the drawn cursor.
    MouseAt({600, 300});
    c.place({200, 300});
    Frames(1);
    // A single enter shows that the pointer has followed the cursor, which the click below relies
    // on.
    ASSERT_EQ(Probe::Log(), (std::vector<std::string>{"Target:enter"}));
    Probe::Log().clear();
    Pointer::Virtual::SimulateClick();
    Frames(1);
    EXPECT_EQ(Probe::Log(), (std::vector<std::string>{"Target:down", "Target:up", "Target:click"}));
  }
}

}  // namespace
}  // namespace Core
