#pragma once

#include <string>
#include <vector>

#include "engine/core/math_types.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/virtual_pointer_input_module.h"
#include "tests/support/engine_fixture.h"

namespace testing_support {

// Builds small UI trees in code. Positions are anchored positions of a
// centre-anchored, centre-pivoted rectangle on an 800 x 600 screen, so a
// control at (0, 0) sits at screen point (400, 300).
class UiBuilder {
 public:
  static engine::ui::Canvas& Canvas(const std::string& name = "Canvas", int sortingOrder = 0);
  static engine::ui::RectTransform& Rect(const std::string& name, engine::SceneObject& parent,
                                         engine::Vector2 position = {0, 0},
                                         engine::Vector2 size = {100, 100});
  static engine::ui::Image& Image(const std::string& name, engine::SceneObject& parent,
                                  engine::Vector2 position = {0, 0},
                                  engine::Vector2 size = {100, 100});
  static engine::ui::Text& Label(const std::string& name, engine::SceneObject& parent,
                                 const std::string& text, engine::Vector2 position = {0, 0},
                                 engine::Vector2 size = {200, 30});
  // A button: an image with a button and a child label "Text".
  static engine::ui::Button& Button(const std::string& name, engine::SceneObject& parent,
                                    const std::string& label, engine::Vector2 position = {0, 0},
                                    engine::Vector2 size = {160, 30});
  static engine::ui::Toggle& Toggle(const std::string& name, engine::SceneObject& parent,
                                    const std::string& label, bool isOn,
                                    engine::Vector2 position = {0, 0});
  // An input field with a child text and a child placeholder.
  static engine::ui::InputField& Field(const std::string& name, engine::SceneObject& parent,
                                       const std::string& placeholder,
                                       engine::Vector2 position = {0, 0},
                                       engine::Vector2 size = {200, 30});
  // An event system driven by a virtual pointer.
  static engine::ui::VirtualPointerInputModule& EventSystem();
};

// A fresh engine with an 800 x 600 screen and an empty active scene.
class UiTest : public testsupport::EngineTest {
 public:
  // Records the names of the events a probe component receives.
  static std::vector<std::string>& Events();

 protected:
  void SetUp() override;
  // Moves the pointer to `p` for a frame, then clicks there (two more frames).
  static void ClickAt(engine::ui::VirtualPointerInputModule& pointer, engine::Vector2 p);
  // The screen point at the centre of a rectangle.
  static engine::Vector2 CentreOf(const engine::ui::RectTransform& rect);
};

}  // namespace testing_support
