/*
 * Checks three independent helpers: sprite selection by index and offset, font sizes and paddings
 * by screen width, and two message providers that exist side by side. The first two walk through
 * tables of cases and label each failure with its inputs, while the third compares instance
 * addresses before and after a frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "foundation/user_message_provider.h"
#include "tests/support/cursor_doubles.h"
#include "tests/support/engine_fixture.h"
#include "ui/widgets/gui_helper.h"
#include "ui/widgets/multi_image.h"
#include "ui/widgets/user_prompt_provider.h"

namespace Core::Gui {
namespace {

class SmallWidgetsTest : public testsupport::EngineTest {};

TEST_F(SmallWidgetsTest, MultiImageShowsTheOffsetSpriteClampedIntoTheList) {
  engine::SceneObject* object = engine::SceneObject::Create("Picture");
  auto* image = object->AddComponent<engine::ui::Image>();
  auto* multi = object->AddComponent<MultiImage>();
  // With an empty list there is no valid index to clamp to, so the call has to leave the override
  // unset.
  multi->SetActiveImage(0);
  EXPECT_EQ(image->overrideSprite(), nullptr) << "no sprites: nothing changes";
  multi->sprites = {testsupport::NamedSprite("a"), testsupport::NamedSprite("b"),
                    testsupport::NamedSprite("c")};
  struct Case {
    int index;
    int offset;
    const char* shown;
  };
  // The sum of index and offset is clamped, not the index alone: 5 + 1 = 6 becomes 2 and shows
  // "c", -4 + 1 = -3 becomes 0 and shows "a".
  for (const Case& c :
       {Case{0, 1, "b"}, Case{5, 1, "c"}, Case{1, 1, "c"}, Case{-4, 1, "a"}, Case{0, 0, "a"}}) {
    multi->indexOffset = c.offset;
    multi->SetActiveImage(c.index);
    // An assertion that ends the test, because the next line dereferences the sprite.
    ASSERT_NE(image->overrideSprite(), nullptr);
    EXPECT_EQ(image->overrideSprite()->name, c.shown) << c.index << " + " << c.offset;
  }
}

TEST_F(SmallWidgetsTest, GuiSizesFollowTheScreenWidth) {
  struct Case {
    int width;
    bool high;
    float multiplier;
    int small, normal, large;
    engine::ui::RectOffset smallPad, normalPad, largePad;
  };
  // The widths 2000 and 2048 fall on different sides of the high resolution switch, and every size
  // is expected to change with it.
  const Case cases[] = {
      {2000, false, 1, 14, 18, 24, {10, 10, 10, 10}, {20, 20, 20, 20}, {35, 35, 30, 30}},
      {2048, true, 1.5f, 20, 35, 50, {20, 20, 10, 10}, {40, 40, 35, 35}, {50, 50, 40, 40}},
  };
  auto same = [](const engine::ui::RectOffset& a, const engine::ui::RectOffset& b) {
    return a.left == b.left && a.right == b.right && a.top == b.top && a.bottom == b.bottom;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    // The size is set before the helper is asked, since its answers depend on the current screen.
    engine::Screen::SetSize(c.width, 1000);
    EXPECT_EQ(GUIHelper::IsHighRes(), c.high);
    EXPECT_FLOAT_EQ(GUIHelper::GenericGUIMultiplier(), c.multiplier);
    EXPECT_EQ(GUIHelper::GetSmallFontSize(), c.small);
    EXPECT_EQ(GUIHelper::GetNormalFontSize(), c.normal);
    EXPECT_EQ(GUIHelper::GetLargeFontSize(), c.large);
    EXPECT_TRUE(same(GUIHelper::GetSmallPadding(), c.smallPad));
    EXPECT_TRUE(same(GUIHelper::GetNormalPadding(), c.normalPad));
    EXPECT_TRUE(same(GUIHelper::GetLargePadding(), c.largePad));
  }
}

TEST_F(SmallWidgetsTest, ThePromptProviderDoesNotTakeTheMessageProvidersPlace) {
  auto* messages =
      engine::SceneObject::Create("Messages")->AddComponent<Utilities::UserMessageProvider>();
  auto* prompts = engine::SceneObject::Create("Prompts")->AddComponent<UserPromptProvider>();
  // Both providers are alive here, and each Instance has to return its own object, not the one
  // created last.
  EXPECT_EQ(&Utilities::UserMessageProvider::Instance(), messages);
  EXPECT_EQ(&UserPromptProvider::Instance(), prompts);
  EXPECT_TRUE(messages->Owner().activeSelf());
  // The frame gives start and update work a chance to run, after which the message provider must
  // still hold its place.
  Frames(1);
  EXPECT_EQ(&Utilities::UserMessageProvider::Instance(), messages);
}

}  // namespace
}  // namespace Core::Gui
