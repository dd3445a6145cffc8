/*
 * Carries a tutorial step from activation through its shown message to completion, which passes
 * through FinishTask whether the test or a caller triggers it.
 */
#include "scoring/user_tutorial_task.h"

namespace Core {

void UserTutorialTask::Activate() {
  if (IsActivated()) return;
  SetIsActivated(true);
  onUserTaskActive_->Invoke();
  ShowInstructions(onHideInstructions_);
}

void UserTutorialTask::OnInstructionsShownHandler() {
  if (IsInstructionsShown()) return;
  SetIsInstructionsShown(true);
  if (onInstructionsShown_) onInstructionsShown_();
}

void UserTutorialTask::Update() {
  if (!IsInstructionsShown()) return;
  if (CountFrame() && !isEndEventTriggered_) {
    // Set before the call, so a listener that updates the task again cannot trigger a second
    // finish.
    isEndEventTriggered_ = true;
    FinishTask();
  }
}

void UserTutorialTask::FinishTask() {
  HideInstructions();
  onFinished_->Invoke();
}

void UserTutorialTask::HideInstructions() {
  onHideInstructions_->Invoke();
  OnInstructionsShownHandler();
}

}  // namespace Core
