#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine::ui {
class CanvasGroup;
}

// The game scene's loading indicator: its canvas group shows while the scenario driver has
// location scenes loading or unloading, and is invisible otherwise.
class LoadingIndicator : public engine::Component {
 public:
  engine::ui::CanvasGroup* Group() const { return group_.Get(); }

  void Awake() override;
  void Update() override;

 private:
  engine::Ref<engine::ui::CanvasGroup> group_;
};
