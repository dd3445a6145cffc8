#pragma once

#include <vector>

#include "app/scene_event.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace engine::ui {
class Toggle;
class ToggleGroup;
}  // namespace engine::ui

namespace Core::Gui {

// Turns a set of toggles into a single choice that reports the index of the toggle that is on
// (-1 for none). It listens to its toggles; other components listen to its selection events.
class IndexedToggleGroup : public engine::Component {
 public:
  IndexedToggleGroup() = default;
  // A copy carries the scene settings and subscribes when it wakes.
  IndexedToggleGroup(const IndexedToggleGroup& other);

  // Scene settings: the choices in index order (the children's toggles when empty at the wake),
  // and the toggle group (else the one on this object).
  std::vector<engine::Ref<engine::ui::Toggle>> toggles;
  engine::Ref<engine::ui::ToggleGroup> toggleGroup;

  const std::vector<engine::Ref<engine::ui::Toggle>>& Toggles() const { return toggles; }
  // Moves the listener from the old toggles to the new ones and clamps the selection into the
  // new list (switching no toggle).
  void SetToggles(std::vector<engine::Ref<engine::ui::Toggle>> value);

  int SelectedIndex() const { return selectedIndex_; }
  // A different value raises SelectionChanged, then onSelectionChanged.
  void SetSelectedIndex(int value);

  engine::ui::ToggleGroup* ToggleGroup() const;

  // Out of range or already selected: ignored. Otherwise exactly that toggle is switched on.
  void SetActiveToggle(int index);
  void TurnOffAllToggles();

  virtual void Init();
  bool IsInitialized() const { return isInitialized_; }

  SceneEvent<>& OnSelectionChanged() { return onSelectionChanged_; }
  engine::Event<int>& SelectionChanged() { return selectionChanged_; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Subscribe();
  void Unsubscribe();
  // The position of the first toggle that is on, or -1.
  void EvaluateSelection();

  struct Subscription {
    engine::Ref<engine::ui::Toggle> toggle;
    int id;
  };
  std::vector<Subscription> subscriptions_;
  SceneEvent<> onSelectionChanged_;
  engine::Event<int> selectionChanged_;
  bool isInitialized_ = false;
  int selectedIndex_ = -1;
};

}  // namespace Core::Gui
