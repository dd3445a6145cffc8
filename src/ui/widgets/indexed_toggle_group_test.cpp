/*
 * Checks that toggles, index and events stay in agreement, whether a change comes from code, a
 * pointer click or a new list. Group builds three toggles and wakes the group with listeners
 * already attached. Both kinds of event are written into one list, so the tests can compare their
 * number and order.
 */
#include "ui/widgets/indexed_toggle_group.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "tests/support/ui_test_scene.h"

namespace Core::Gui {
namespace {

using testing_support::UiBuilder;

class IndexedToggleGroupTest : public testing_support::UiTest {
 protected:
  // A group object with three child toggles (the one at `on` switched on), woken either with its
  // toggle list set in the scene or left empty for the children to fill.
  IndexedToggleGroup& Group(int on, bool listSet) {
    engine::ui::Canvas& canvas = UiBuilder::Canvas();
    engine::ui::RectTransform& root = UiBuilder::Rect("Choices", canvas.Owner());
    // Inactive during the setup, so that Init sees the finished toggle list and the events of the
    // wake are recorded.
    root.Owner().SetActive(false);
    group = root.Owner().AddComponent<IndexedToggleGroup>();
    for (int i = 0; i < 3; ++i) {
      engine::ui::Toggle& t = UiBuilder::Toggle("T" + std::to_string(i), root.Owner(), "", i == on,
                                                {0, 40.0f * static_cast<float>(i)});
      toggles.push_back(&t);
      if (listSet) group->toggles.emplace_back(&t);
    }
    group->SelectionChanged().Add(
        [this](int index) { events.push_back("code " + std::to_string(index)); });
    group->OnSelectionChanged().AddListener([this] { events.push_back("scene"); });
    root.Owner().SetActive(true);
    return *group;
  }
  IndexedToggleGroup* group = nullptr;
  std::vector<engine::ui::Toggle*> toggles;
  std::vector<std::string> events;
};

// The index goes from -1 to 1 at the wake. The code event comes before the scene event.
TEST_F(IndexedToggleGroupTest, TheToggleOnAtTheWakeIsSelectedWithOneEventEach) {
  Group(1, true);
  EXPECT_TRUE(group->IsInitialized());
  EXPECT_EQ(group->SelectedIndex(), 1);
  EXPECT_EQ(events, (std::vector<std::string>{"code 1", "scene"}));
}

TEST_F(IndexedToggleGroupTest, AnEmptyListIsFilledWithTheChildrensToggles) {
  Group(2, false);
  ASSERT_EQ(group->Toggles().size(), 3u);
  EXPECT_EQ(group->Toggles()[2].Get(), toggles[2]);
  EXPECT_EQ(group->SelectedIndex(), 2);
}

// With three toggles, -1 and 3 lie outside the range 0 to 2, and 1 is already selected, so all
// three calls return early.
TEST_F(IndexedToggleGroupTest, SelectingTheSelectedToggleChangesNothing) {
  Group(1, true);
  events.clear();
  group->SetActiveToggle(1);
  group->SetActiveToggle(-1);
  group->SetActiveToggle(3);
  EXPECT_TRUE(events.empty());
  group->SetActiveToggle(0);
  EXPECT_TRUE(toggles[0]->isOn());
  EXPECT_FALSE(toggles[1]->isOn());
  EXPECT_FALSE(toggles[2]->isOn());
  EXPECT_EQ(group->SelectedIndex(), 0);
}

TEST_F(IndexedToggleGroupTest, AllOffThenAPointerClickSelectsWithOneEventEachTime) {
  Group(1, true);
  auto& pointer = UiBuilder::EventSystem();
  auto* toggleGroup = group->Owner().AddComponent<engine::ui::ToggleGroup>();
  for (auto* t : toggles) t->SetGroup(toggleGroup);
  Frames(1);
  events.clear();
  // Only toggle 1 changes. Its listener already sets the index to -1, so the final
  // SetSelectedIndex(-1) finds nothing new and each event appears once.
  group->TurnOffAllToggles();
  EXPECT_TRUE(toggleGroup->allowSwitchOff);
  EXPECT_EQ(group->SelectedIndex(), -1);
  EXPECT_EQ(events, (std::vector<std::string>{"code -1", "scene"}));
  events.clear();
  // The click goes through the event system, so the selection arrives by way of the toggle's own
  // listener and not through SetActiveToggle.
  ClickAt(pointer, CentreOf(*toggles[2]->Owner().GetComponent<engine::ui::RectTransform>()));
  EXPECT_TRUE(toggles[2]->isOn());
  EXPECT_EQ(group->SelectedIndex(), 2);
  EXPECT_EQ(events, (std::vector<std::string>{"code 2", "scene"}));
}

// EvaluateSelection finds no toggle on and reports -1.
TEST_F(IndexedToggleGroupTest, SwitchingTheOnlyToggleOffSelectsNone) {
  Group(0, true);
  toggles[0]->SetIsOn(false);
  EXPECT_EQ(group->SelectedIndex(), -1);
}

TEST_F(IndexedToggleGroupTest, ANewListClampsTheIndexAndListensOnlyToItsOwnToggles) {
  Group(-1, true);
  ASSERT_EQ(group->SelectedIndex(), -1);
  // The new list holds the former toggles 1 and 2 at positions 0 and 1. The index -1 is clamped
  // into the range 0 to 1 and becomes 0.
  group->SetToggles({toggles[1], toggles[2]});
  EXPECT_EQ(group->SelectedIndex(), 0) << "clamped although no toggle is on";
  toggles[0]->SetIsOn(true);
  EXPECT_EQ(group->SelectedIndex(), 0) << "the old toggle is not listened to";
  // The former toggle 2 is now at position 1, so that is the index reported.
  toggles[2]->SetIsOn(true);
  EXPECT_EQ(group->SelectedIndex(), 1);
  // An empty list has no valid position, so the index returns to -1.
  group->SetToggles({});
  EXPECT_EQ(group->SelectedIndex(), -1);
}

}  // namespace
}  // namespace Core::Gui
