/*
 * Checks that a pointer record is made only on request, starts at the mouse position and is handed
 * back on later requests. The steps run on one module and build on each other, from no record to a
 * new one to the same one again.
 */
#include "player/pointer_module_base.h"

#include <gtest/gtest.h>

#include "engine/core/input.h"
#include "tests/support/engine_fixture.h"

namespace Core {
namespace {

// The base with nothing of its own to process.
class BareModule : public PointerModuleBase {
 public:
  void Process() override { GetMousePointerEventData(); }
};

using PointerModuleBaseTest = testsupport::EngineTest;

TEST_F(PointerModuleBaseTest, RecordsAreMadeOnlyWhenAskedToAndStartAtThePointer) {
  auto* module = engine::SceneObject::Create("Module")->AddComponent<BareModule>();
  engine::Input::SetMousePosition({30, 40});
  Frames(1);
  EXPECT_EQ(module->GetPointerPosition(), engine::Vector3(30, 40, 0));
  engine::ui::PointerEventData* data = nullptr;
  // Starts as true so that the check below proves the failed lookup wrote false.
  bool created = true;
  EXPECT_FALSE(module->GetPointerData(7, data, false, &created));
  EXPECT_EQ(data, nullptr);
  EXPECT_FALSE(created);
  EXPECT_TRUE(module->GetPointerData(7, data, true, &created));
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(created);
  EXPECT_EQ(data->pointerId, 7);
  EXPECT_EQ(data->position, engine::Vector2(30, 40));
  engine::ui::PointerEventData* again = nullptr;
  // Creation is still allowed here, yet the existing record must come back: same address, and
  // created turns from true to false.
  EXPECT_TRUE(module->GetPointerData(7, again, true, &created));
  EXPECT_EQ(again, data);
  EXPECT_FALSE(created);
  // The mouse's three records share the left one's place.
  auto& mouse = module->GetMousePointerEventData(-2);
  for (auto button : {engine::ui::InputButton::Left, engine::ui::InputButton::Right,
                      engine::ui::InputButton::Middle}) {
    const auto& state = mouse.GetButtonState(button).eventData;
    ASSERT_NE(state.buttonData, nullptr);
    EXPECT_EQ(state.buttonData->position, engine::Vector2(30, 40));
    EXPECT_EQ(state.buttonState, PointerModuleBase::FramePressState::NotChanged);
  }
}

}  // namespace
}  // namespace Core
