/*
 * Checks that a SubvertiblePointerModule takes its pointer position from the subclass.
 * SteeredModule returns a position set by the test and feeds the resulting mouse records into the
 * event processing from Process(), and a probe on a canvas image counts the clicks that arrive.
 */
#include "player/subvertible_pointer_module.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/input.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/event_system.h"
#include "tests/support/ui_test_scene.h"

namespace Core {
namespace {

using engine::Vector2;
using testing_support::UiBuilder;

// A module whose mouse is wherever the test says, whatever the system mouse does.
class SteeredModule : public SubvertiblePointerModule {
 public:
  Vector2 GetMousePosition() const override { return at; }
  void Process() override { ProcessMouseEvents(GetMousePointerEventData()); }
  Vector2 at{0, 0};
};

class ClickProbe : public engine::Component, public engine::ui::IPointerClickHandler {
 public:
  void OnPointerClick(engine::ui::PointerEventData&) override { ++clicks; }
  int clicks = 0;
};

using SubvertiblePointerModuleTest = testing_support::UiTest;

TEST_F(SubvertiblePointerModuleTest, ThePointerIsWhereTheSubclassSaysNotAtTheSystemMouse) {
  auto* object = engine::SceneObject::Create("EventSystem");
  object->AddComponent<engine::ui::EventSystem>();
  auto* module = object->AddComponent<SteeredModule>();
  auto& canvas = UiBuilder::Canvas();
  auto* probe = UiBuilder::Image("Target", canvas.Owner()).Owner().AddComponent<ClickProbe>();
  module->at = {400, 300};
  // The two positions differ on purpose: a click that followed the system mouse would land at (10,
  // 10) instead of (400, 300).
  engine::Input::SetMousePosition({10, 10});
  Frames(1);
  engine::Input::ClickMouseButton(0);
  Frames(2);
  EXPECT_EQ(probe->clicks, 1);
  const std::string text = module->ToString();
  // With a start position of 0, rfind can match only at index 0, so this is a starts-with check.
  EXPECT_EQ(text.rfind("<b>Pointer Input Scenario of type: </b>", 0), 0u) << text;
  EXPECT_NE(text.find("<B>Pointer:</b> -1"), std::string::npos);
}

}  // namespace
}  // namespace Core
