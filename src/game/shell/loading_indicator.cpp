/*
 * Polls the scenario driver's static loading state in Update and writes it to the canvas group as
 * full or zero alpha, so the driver needs no knowledge of the indicator. Awake must find the group
 * first.
 */
#include "game/shell/loading_indicator.h"

#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/canvas_group.h"
#include "game/scenarios/scenario_master.h"

namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<LoadingIndicator>("LoadingIndicator");
  return true;
}();

}  // namespace

void LoadingIndicator::Awake() {
  group_ = engine::Ref<engine::ui::CanvasGroup>(Owner().GetComponent<engine::ui::CanvasGroup>());
  if (!group_) engine::Debug::LogError("LoadingIndicator: its object has no canvas group", this);
}

// Without a group this does nothing, so the error from Awake is not repeated each frame.
void LoadingIndicator::Update() {
  if (engine::ui::CanvasGroup* group = group_.Get())
    group->alpha = ScenarioMaster::IsLoading() ? 1.0f : 0.0f;
}
