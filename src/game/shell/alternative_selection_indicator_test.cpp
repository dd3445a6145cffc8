/*
 * Checks the indicator's opacity after selections and pointer events on a real button and image.
 * The fixture wires the three together, Enter and Leave call the handlers directly, and frames are
 * stepped by hand so that a fade can be examined midway or after it has ended.
 */
#include "game/shell/alternative_selection_indicator.h"

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/ui/event_data.h"
#include "engine/ui/image.h"
#include "tests/support/ui_test_scene.h"

namespace Tolvan::Pilot {
namespace {

using testing_support::UiBuilder;

// An answer button with its indicator image, half visible before the indicator wakes.
class AlternativeSelectionIndicatorTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    button = &UiBuilder::Button("Answer0", UiBuilder::Canvas().Owner(), "Aye");
    image = &UiBuilder::Image("Indicator", button->Owner());
    image->SetColor(engine::Color(0.1f, 0.6f, 0.9f, 0.5f));
    engine::SceneObject& object = button->Owner();
    // The object is inactive while the component is added, so Awake waits until the image is
    // assigned. Otherwise it would find no image and leave the opacity at 0.5.
    object.SetActive(false);
    indicator = object.AddComponent<AlternativeSelectionIndicator>();
    indicator->selectionIndicatorImage = image;
    object.SetActive(true);
  }

  void Enter() {
    engine::ui::PointerEventData data;
    indicator->OnPointerEnter(data);
  }
  void Leave() {
    engine::ui::PointerEventData data;
    indicator->OnPointerExit(data);
  }
  static void Settle() { Frames(50, 0.02f); }  // a second: every fade is over
  float Alpha() const { return image->color().a; }

  engine::ui::Button* button = nullptr;
  engine::ui::Image* image = nullptr;
  AlternativeSelectionIndicator* indicator = nullptr;
};

TEST_F(AlternativeSelectionIndicatorTest, StartsClearAndKeepsItsColour) {
  EXPECT_FLOAT_EQ(Alpha(), 0.0f);
  EXPECT_FALSE(indicator->stickyColor);
  // Clearing may touch only the alpha, so the blue set in SetUp must survive.
  EXPECT_FLOAT_EQ(image->color().b, 0.9f);
}

TEST_F(AlternativeSelectionIndicatorTest, HoverFadesInAndOutOverSixTenths) {
  Enter();
  Frames(15, 0.02f);  // 0.3 s: on its way, eased out
  // Halfway through the 0.6 s, OutQuint has reached 1 - 0.5^5, about 0.97, where a linear fade
  // would be at about 0.5.
  EXPECT_GT(Alpha(), 0.5f);
  EXPECT_LT(Alpha(), 1.0f);
  Settle();
  EXPECT_FLOAT_EQ(Alpha(), 1.0f);
  Leave();
  Settle();
  EXPECT_FLOAT_EQ(Alpha(), 0.0f);
}

TEST_F(AlternativeSelectionIndicatorTest, PointerRules) {
  struct Case {
    const char* name;
    bool interactable;
    bool selected;
    bool sticky;
    bool enter;  // else: leave
    float alpha;
  };
  const Case cases[] = {
      {"enter on a disabled button", false, false, false, true, 0.0f},
      {"enter on a sticky one", true, false, true, true, 0.0f},
      {"leave a sticky selection: it stays", true, true, true, false, 1.0f},
      {"leave a plain selection: it goes", true, true, false, false, 0.0f},
      {"leave a disabled button: it goes", false, true, false, false, 0.0f},
  };
  // The cases share one indicator. SetSelected kills any running fade and sets the alpha to 0 or
  // 1, so no case depends on the one before it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    button->SetInteractable(c.interactable);
    indicator->SetSelected(c.selected, c.sticky);
    if (c.enter) {
      Enter();
    } else {
      Leave();
    }
    Settle();
    EXPECT_FLOAT_EQ(Alpha(), c.alpha);
  }
}

TEST_F(AlternativeSelectionIndicatorTest, ASelectionDuringAHoverFadeIsNotUndone) {
  Enter();
  // After 0.1 s of fading in and 0.04 s of fading out, the fade-out is still running when the
  // selection arrives. The alpha is checked at once and again after a second, since a surviving
  // fade would show only later.
  Frames(5, 0.02f);
  Leave();
  Frames(2, 0.02f);
  indicator->SetSelected(true, true);
  EXPECT_FLOAT_EQ(Alpha(), 1.0f);
  Settle();
  EXPECT_FLOAT_EQ(Alpha(), 1.0f);
}

TEST_F(AlternativeSelectionIndicatorTest, WithoutAnImageOnlyTheStickinessChanges) {
  indicator->selectionIndicatorImage = nullptr;
  indicator->SetSelected(true, true);
  EXPECT_TRUE(indicator->stickyColor);
  Enter();
  Leave();
  Settle();
  // The image still exists but is detached, so it must keep the 0 that Awake gave it.
  EXPECT_FLOAT_EQ(Alpha(), 0.0f);
}

}  // namespace
}  // namespace Tolvan::Pilot
