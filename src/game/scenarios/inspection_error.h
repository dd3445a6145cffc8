#pragma once

#include <string>
#include <vector>

#include "app/message.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/physics/collider_press.h"
#include "game/scenarios/examination_view.h"

namespace engine {
class SceneObject;
}

class InspectionGroup;

// A possible fault of a camera-zone inspection, clicked where it is seen. The first click opens
// the action wheel ("Pry", "Ignore"), moves the camera to the fault and explains it on
// "InspectText"; the panel "NavigationButtons" is hidden meanwhile. Prying turns the camera to
// the group's first crew member until the next conversation ends; ignoring goes back to the
// zone. Either choice is worth 100 inspection points. A decided fault only says "Already
// decided".
class InspectionError : public engine::Component, public engine::ColliderPressHandler {
 public:
  static constexpr const char* kPry = "Pry";
  static constexpr const char* kIgnore = "Ignore";
  static constexpr const char* kInspectPanel = ExaminationView::kInspectPanel;
  static constexpr const char* kNavigationPanel = "NavigationButtons";
  static constexpr const char* kInspectChild = "InspectTrans";
  static constexpr const char* kAlreadyDecided = ExaminationView::kAlreadyDecided;
  static constexpr float kBlendSeconds = 0.5f;
  static constexpr int kPoints = 100;

  // --- scene settings
  std::string actionTitle;
  std::string inspectString;
  std::vector<engine::Ref<engine::SceneObject>> wheelItems;
  // Where the camera goes to examine the fault; unset: the direct child "InspectTrans".
  engine::Ref<engine::SceneObject> inspectTransform;

  // --- state
  bool isDone = false;
  bool isRunning = false;
  engine::Ref<InspectionGroup> myInspectionGroup;

  bool IsDone() const { return isDone; }
  void SetIsDone(bool value) { isDone = value; }
  bool IsRunning() const { return isRunning; }
  void SetIsRunning(bool value) { isRunning = value; }
  InspectionGroup* MyInspectionGroup() const { return myInspectionGroup.Get(); }
  void SetMyInspectionGroup(InspectionGroup* group) { myInspectionGroup = group; }

  // A press on the fault's collider. Nothing happens while a fault of its group runs.
  void DoClickAction();
  // The wheel's callback.
  void AnOptionHasBeenClicked(const std::string& actionName);
  // DIALOG_END: ends a pry's view.
  void DialogEndHandler(const Core::MessageSystem::MessageData& payload);

  void OnMouseDown() override { DoClickAction(); }
  // Listed as pressable unless another fault of its group has its options open.
  bool PressArmed() const override;

  void Start() override;
  void OnDestroy() override;

 private:
  void Pry();
  // The examination is over: the navigation shows again and the camera is back in the zone.
  void EndRun();
  void RegisterDialogEnd();
  void UnregisterDialogEnd();

  bool listening_ = false;
};
