/*
 * Drives the event system with simulated pointer and mouse input and checks which object receives
 * which event, and in what order. Probe components write each event to the fixture's shared log
 * and keep the address of its data; the tests move the pointer, run frames and compare the log.
 * Pointer positions are screen pixels while image offsets count from the canvas centre, which lies
 * at (400, 300) here: an image at offset -200 is pressed at x 200.
 */
#include "engine/ui/event_system.h"

#include <gtest/gtest.h>

#include "engine/core/input.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/execute_events.h"
#include "engine/ui/standalone_input_module.h"
#include "tests/support/ui_test_scene.h"

namespace {

using namespace engine;
using namespace engine::ui;
using testing_support::UiBuilder;

// Records every pointer event it receives as "<object>:<event>".
class Probe : public Component,
              public IPointerEnterHandler,
              public IPointerExitHandler,
              public IPointerDownHandler,
              public IPointerUpHandler,
              public IPointerClickHandler,
              public IBeginDragHandler,
              public IDragHandler,
              public IEndDragHandler,
              public IDropHandler,
              public IScrollHandler {
 public:
  // Shares the fixture's event list, so what a probe notes is what Only filters.
  static std::vector<std::string>& Log() { return testing_support::UiTest::Events(); }
  // The addresses are only compared with each other, never followed, so they may outlive the data
  // they point to.
  static std::vector<const PointerEventData*>& Data() {
    static std::vector<const PointerEventData*> data;
    return data;
  }
  void Note(const char* what, PointerEventData& d) {
    Log().push_back(Owner().Name() + ":" + what);
    Data().push_back(&d);
  }
  void OnPointerEnter(PointerEventData& d) override { Note("enter", d); }
  void OnPointerExit(PointerEventData& d) override { Note("exit", d); }
  void OnPointerDown(PointerEventData& d) override { Note("down", d); }
  void OnPointerUp(PointerEventData& d) override { Note("up", d); }
  void OnPointerClick(PointerEventData& d) override { Note("click", d); }
  void OnBeginDrag(PointerEventData& d) override { Note("beginDrag", d); }
  void OnDrag(PointerEventData& d) override { Note("drag", d); }
  void OnEndDrag(PointerEventData& d) override { Note("endDrag", d); }
  void OnDrop(PointerEventData& d) override { Note("drop", d); }
  void OnScroll(PointerEventData& d) override { Note("scroll", d); }
};

class EventSystemTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The list is static and would otherwise carry addresses over from the previous test.
    Probe::Data().clear();
    pointer = &UiBuilder::EventSystem();
  }
  void ClickAt(Vector2 p) { UiTest::ClickAt(*pointer, p); }
  std::vector<std::string> Only(const std::string& suffix) const {
    std::vector<std::string> out;
    // The size check keeps the subtraction from wrapping below zero for entries shorter than the
    // suffix.
    for (auto& e : Events())
      if (e.size() >= suffix.size() &&
          e.compare(e.size() - suffix.size(), suffix.size(), suffix) == 0)
        out.push_back(e);
    return out;
  }
  VirtualPointerInputModule* pointer = nullptr;
};

using Log = std::vector<std::string>;

TEST_F(EventSystemTest, ClickGoesToTheTopMostTargetAndUpToItsHandler) {
  Canvas& canvas = UiBuilder::Canvas();
  Image& below = UiBuilder::Image("Below", canvas.Owner(), {0, 0}, {200, 200});
  below.Owner().AddComponent<Probe>();
  RectTransform& group = UiBuilder::Rect("Group", canvas.Owner(), {0, 0}, {100, 100});
  group.Owner().AddComponent<Probe>();
  UiBuilder::Image("Above", group.Owner(), {0, 0}, {100, 100});  // no handler of its own

  // The centre lies in both squares. Above is drawn last and is hit first, but it has no handler,
  // so the events climb to Group and Below gets none.
  ClickAt({400, 300});
  EXPECT_EQ(Only(":click"), Log{"Group:click"});
  EXPECT_EQ(Only(":down"), Log{"Group:down"});

  Events().clear();
  // This is 80 pixels left of the centre: the upper square reaches 50, the lower one 100.
  ClickAt({320, 300});  // outside the upper square, inside the lower one
  EXPECT_EQ(Only(":click"), Log{"Below:click"});
  // The pointer was still over Group after the first click, so moving away sends the exit.
  EXPECT_EQ(Only(":exit"), Log{"Group:exit"});
}

TEST_F(EventSystemTest, CanvasSortOrderBeatsHierarchyOrder) {
  // Front is created before Back, so creation order alone would put Back on top; the sort order 5
  // against 0 has to decide.
  Canvas& front = UiBuilder::Canvas("Front", 5);
  Canvas& back = UiBuilder::Canvas("Back", 0);
  UiBuilder::Image("FrontImage", front.Owner()).Owner().AddComponent<Probe>();
  UiBuilder::Image("BackImage", back.Owner()).Owner().AddComponent<Probe>();
  ClickAt({400, 300});
  EXPECT_EQ(Only(":click"), Log{"FrontImage:click"});
  // A raycast also returns the covered image, after the one in front.
  auto hits = EventSystem::RaycastAll(Vector2(400, 300));
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[1].gameObject->Name(), "BackImage");
}

TEST_F(EventSystemTest, CanvasGroupThatDoesNotBlockLetsThePointerThrough) {
  Canvas& canvas = UiBuilder::Canvas();
  UiBuilder::Image("Below", canvas.Owner()).Owner().AddComponent<Probe>();
  Image& above = UiBuilder::Image("Above", canvas.Owner());
  above.Owner().AddComponent<Probe>();
  auto* group = above.Owner().AddComponent<CanvasGroup>();
  // Above is still drawn on top but drops out of the hits, so the click reaches Below.
  group->blocksRaycasts = false;
  ClickAt({400, 300});
  EXPECT_EQ(Only(":click"), Log{"Below:click"});

  // A child group that ignores its parents decides for itself.
  Events().clear();
  // Inner sits under Above, whose group lets the pointer through, and would be skipped too if it
  // did not ignore its parents.
  Image& inner = UiBuilder::Image("Inner", above.Owner());
  inner.Owner().AddComponent<Probe>();
  inner.Owner().AddComponent<CanvasGroup>()->ignoreParentGroups = true;
  ClickAt({400, 300});
  EXPECT_EQ(Only(":click"), Log{"Inner:click"});
}

TEST_F(EventSystemTest, NonInteractableControlsRefuseClicksButStillCoverWhatIsBelow) {
  Canvas& canvas = UiBuilder::Canvas();
  Button& below = UiBuilder::Button("Below", canvas.Owner(), "Below");
  Button& above = UiBuilder::Button("Above", canvas.Owner(), "Above");
  int belowClicks = 0, aboveClicks = 0;
  below.onClick.Add([&] { ++belowClicks; });
  above.onClick.Add([&] { ++aboveClicks; });

  ClickAt({400, 300});
  EXPECT_EQ(aboveClicks, 1);
  // The button stays a raycast target, so it takes the press without clicking and Below still gets
  // nothing.
  above.SetInteractable(false);
  ClickAt({400, 300});
  EXPECT_EQ(aboveClicks, 1);
  EXPECT_EQ(belowClicks, 0);

  // The button's own flag is restored first, so the refusal that follows can come only from the
  // group.
  above.SetInteractable(true);
  auto* group = canvas.Owner().AddComponent<CanvasGroup>();
  group->interactable = false;
  EXPECT_FALSE(above.IsInteractable());
  ClickAt({400, 300});
  EXPECT_EQ(aboveClicks, 1);
  group->interactable = true;
  ClickAt({400, 300});
  EXPECT_EQ(aboveClicks, 2);
}

TEST_F(EventSystemTest, DragAndDropDeliversTheDropBeforeTheDragEnds) {
  Canvas& canvas = UiBuilder::Canvas();
  UiBuilder::Image("Source", canvas.Owner(), {-200, 0}, {100, 100}).Owner().AddComponent<Probe>();
  UiBuilder::Image("Target", canvas.Owner(), {200, 0}, {100, 100}).Owner().AddComponent<Probe>();

  // A frame with the pointer at rest comes before the press, so the enter is logged ahead of the
  // down.
  pointer->SetPointerPosition({200, 300});
  Frames(1);
  pointer->SetButton(true);
  Frames(1);
  // A move of 5 pixels from the press stays within the default threshold of 10.
  pointer->SetPointerPosition({205, 300});  // under the drag threshold
  Frames(1);
  EXPECT_TRUE(Only(":beginDrag").empty());
  // The pointer stops at 300, 400, 500 and 600, which gives the four drag events. Source spans 150
  // to 250, so it is left at the first stop; Target spans 550 to 650, so it is entered only at the
  // last.
  for (float x = 300; x <= 600; x += 100) {
    pointer->SetPointerPosition({x, 300});
    Frames(1);
  }
  pointer->SetButton(false);
  Frames(1);

  // The pointer leaves the source before it moves far enough to start the drag;
  // the press and the drag belong to the same object, so its up comes on release.
  Log expected = {"Source:enter", "Source:down", "Source:exit", "Source:beginDrag",
                  "Source:drag",  "Source:drag", "Source:drag", "Target:enter",
                  "Source:drag",  "Source:up",   "Target:drop", "Source:endDrag"};
  EXPECT_EQ(Events(), expected);
  // One record for the whole press, shared by every event.
  for (auto* d : Probe::Data()) EXPECT_EQ(d, Probe::Data().front());
}

TEST_F(EventSystemTest, ClickNeedsReleaseOnThePressedObject) {
  Canvas& canvas = UiBuilder::Canvas();
  Button& a = UiBuilder::Button("A", canvas.Owner(), "A", {-200, 0});
  Button& b = UiBuilder::Button("B", canvas.Owner(), "B", {200, 0});
  int clicks = 0;
  a.onClick.Add([&] { ++clicks; });
  b.onClick.Add([&] { ++clicks; });
  pointer->SetPointerPosition({200, 300});
  Frames(1);
  pointer->SetButton(true);
  Frames(1);
  // Pressed on A and released on B, so neither button may count a click.
  pointer->SetPointerPosition({600, 300});
  Frames(1);
  pointer->SetButton(false);
  Frames(1);
  EXPECT_EQ(clicks, 0);
}

TEST_F(EventSystemTest, MouseModuleReadsEngineInputAndScrolls) {
  SceneObject* o = SceneObject::Create("MouseSystem");
  // The fixture has already made an event system. This one is enabled later and so becomes the
  // current one, which leaves the fixture's virtual pointer idle.
  o->AddComponent<EventSystem>();
  o->AddComponent<StandaloneInputModule>();
  Canvas& canvas = UiBuilder::Canvas();
  UiBuilder::Image("Target", canvas.Owner()).Owner().AddComponent<Probe>();
  Input::SetMousePosition({400, 300});
  Frames(1);
  Input::ClickMouseButton(0);
  // By the end of these two frames the press, the release and the click have all been logged, so
  // the scroll comes last.
  Frames(2);
  Input::AddScroll({0, 1});
  Frames(1);
  // Comparing the whole log also shows that no exit, drag or second enter slipped in.
  EXPECT_EQ(Events(),
            (Log{"Target:enter", "Target:down", "Target:up", "Target:click", "Target:scroll"}));
  EXPECT_EQ(EventSystem::current(), o->GetComponent<EventSystem>());
}

TEST_F(EventSystemTest, SelectionFollowsPressesOnSelectables) {
  Canvas& canvas = UiBuilder::Canvas();
  Button& button = UiBuilder::Button("B", canvas.Owner(), "B");
  ClickAt({400, 300});
  EventSystem* system = EventSystem::current();
  ASSERT_NE(system, nullptr);
  // The press itself selected the button; the test never calls SetSelectedGameObject.
  EXPECT_EQ(system->currentSelectedGameObject(), &button.Owner());
  EXPECT_EQ(button.currentSelectionState(), Selectable::SelectionState::Selected);
  // This point lies outside the button, and pressing empty space clears the selection instead of
  // keeping the old one.
  ClickAt({10, 10});  // on nothing
  EXPECT_EQ(system->currentSelectedGameObject(), nullptr);
}

}  // namespace
