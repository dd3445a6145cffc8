#pragma once

#include "app/scene_event.h"

namespace Core::Gui::PanelSupervision {

// The four transition events of one panel; listeners run in the order they
// were added, and an event without listeners does nothing.
class PanelTransitionEvents {
 public:
  SceneEvent<>& OnShowStart() { return onShowStart_; }
  SceneEvent<>& OnShowComplete() { return onShowComplete_; }
  SceneEvent<>& OnHideStart() { return onHideStart_; }
  SceneEvent<>& OnHideComplete() { return onHideComplete_; }

 private:
  SceneEvent<> onShowStart_;
  SceneEvent<> onShowComplete_;
  SceneEvent<> onHideStart_;
  SceneEvent<> onHideComplete_;
};

}  // namespace Core::Gui::PanelSupervision
