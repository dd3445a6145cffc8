#pragma once

#include <string>
#include <vector>

#include "engine/ui/canvas_group.h"
#include "player/drag_drop_target_ui.h"
#include "player/draggable_ui_element.h"
#include "tests/support/ui_test_scene.h"

namespace Core {

// A canvas with a shelf of draggable items and drop targets, and a pointer that drags from one
// screen point to another over several frames. The events of the elements and targets are
// recorded in order as "Owner:event".
class DragDropTest : public testing_support::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    pointer_ = &testing_support::UiBuilder::EventSystem();
    canvas_ = &testing_support::UiBuilder::Canvas();
    shelf_ =
        &testing_support::UiBuilder::Rect("Shelf", canvas_->Owner(), {-250, 0}, {200, 400}).Owner();
  }

  // An item on the shelf (or under `parent`) with its canvas group.
  DraggableUIElement& Item(const std::string& name, engine::Vector2 position = {-250, 0},
                           const std::string& layer = {}, engine::SceneObject* parent = nullptr) {
    engine::SceneObject* home = parent ? parent : shelf_;
    engine::ui::Image& image =
        testing_support::UiBuilder::Image(name, *home, position - Anchor(*home), {60, 60});
    image.Owner().AddComponent<engine::ui::CanvasGroup>();
    // Set up asleep, as a scene file would, so that the layer id is there when it wakes.
    image.Owner().SetActive(false);
    auto* item = image.Owner().AddComponent<DraggableUIElement>();
    item->eventLayerId = layer;
    image.Owner().SetActive(true);
    Record(item->pointerDragEvents.onBeginDrag, name + ":begin");
    Record(item->pointerDragEvents.onEndDrag, name + ":end");
    Record(item->pointerDragEvents.onCancelDrag, name + ":cancel");
    return *item;
  }

  DragDropTargetUI& Target(const std::string& name, engine::Vector2 position,
                           const std::string& layer = {}, int allowedDrops = -1) {
    engine::ui::Image& image =
        testing_support::UiBuilder::Image(name, canvas_->Owner(), position, {120, 120});
    image.Owner().SetActive(false);
    auto* target = image.Owner().AddComponent<DragDropTargetUI>();
    target->eventLayerId = layer;
    target->allowedDropCount = allowedDrops;
    image.Owner().SetActive(true);
    Record(target->dragDropEvents.onDragEnter, name + ":enter");
    Record(target->dragDropEvents.onDragExit, name + ":exit");
    Record(target->dragDropEvents.onDrop, name + ":drop");
    Record(target->dragDropEvents.onDropSuccess, name + ":success");
    Record(target->dragDropEvents.onDropFail, name + ":fail");
    return *target;
  }

  // Presses at `from`, moves to `to` in four steps and, unless told to hold, releases there.
  void Drag(engine::Vector2 from, engine::Vector2 to, bool release = true) {
    pointer_->SetPointerPosition(from);
    Frames(1);
    pointer_->SetButton(true);
    Frames(1);
    for (int step = 1; step <= 4; ++step) {
      pointer_->SetPointerPosition(from + (to - from) * (static_cast<float>(step) / 4));
      Frames(1);
    }
    if (release) Release();
  }
  void Release() {
    pointer_->SetButton(false);
    Frames(1);
  }

  // Screen point of a rectangle's centre.
  static engine::Vector2 At(const engine::Component& c) {
    return CentreOf(*c.Owner().GetComponent<engine::ui::RectTransform>());
  }

  // The recorded events that start with `prefix`.
  std::vector<std::string> EventsOf(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& e : events_)
      if (e.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
  }

  engine::ui::VirtualPointerInputModule* pointer_ = nullptr;
  engine::ui::Canvas* canvas_ = nullptr;
  engine::SceneObject* shelf_ = nullptr;
  std::vector<std::string> events_;
  std::vector<engine::ui::PointerEventData*> data_;

 private:
  void Record(PointerEvent& event, const std::string& name) {
    event.AddListener(PointerEvent::DataAction([this, name](engine::ui::PointerEventData* data) {
      events_.push_back(name);
      data_.push_back(data);
    }));
  }
  // The screen offset of a parent's centre from the canvas centre.
  engine::Vector2 Anchor(engine::SceneObject& parent) const {
    if (&parent == &canvas_->Owner()) return {0, 0};
    return CentreOf(*parent.GetComponent<engine::ui::RectTransform>()) - engine::Vector2(400, 300);
  }
};

}  // namespace Core
