#pragma once

#include <functional>

#include "engine/core/input.h"
#include "engine/ui/event_data.h"
#include "engine/ui/image.h"
#include "tests/support/ui_test_scene.h"

namespace testsupport {

// A hover effect on an image of a canvas, fed pointer enters and exits at screen points; the
// mouse follows each of them, so what the effect remembers of the pointer is that point.
template <class Effect>
class HoverTest : public testing_support::UiTest {
 protected:
  // Set up before the effect wakes.
  Effect& Make(const std::function<void(Effect&)>& configure = {}) {
    auto& canvas = testing_support::UiBuilder::Canvas();
    image = &testing_support::UiBuilder::Image("Target", canvas.Owner());
    image->Owner().SetActive(false);
    effect = image->Owner().template AddComponent<Effect>();
    if (configure) configure(*effect);
    image->Owner().SetActive(true);
    Frames(1);
    return *effect;
  }
  void MouseAt(engine::Vector2 at) {
    engine::Input::SetMousePosition(at);
    Frames(1);
  }
  void Enter(engine::Vector2 at = {400, 300}) {
    MouseAt(at);
    data.position = at;
    effect->OnPointerEnter(data);
  }
  void Exit(engine::Vector2 at) {
    MouseAt(at);
    data.position = at;
    effect->OnPointerExit(data);
  }

  engine::ui::Image* image = nullptr;
  Effect* effect = nullptr;
  engine::ui::PointerEventData data;
};

}  // namespace testsupport
