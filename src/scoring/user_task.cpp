/*
 * Moves a task from activation through its visible message to completion, running each stage's
 * handler before raising the matching event.
 */
#include "scoring/user_task.h"

namespace Core {

void UserTask::Activate() {
  if (IsActivated()) return;
  SetIsActivated(true);
  if (activationHandler_) activationHandler_();
  events_.OnActivated().Invoke();
  ShowInstructions(events_.onHideInstructions);
}

void UserTask::OnInstructionsShownHandler() {
  if (IsInstructionsShown()) return;
  SetIsInstructionsShown(true);
  if (startHandler_) startHandler_();
  events_.OnStarted().Invoke();
  events_.OnInstructionsShown().Invoke();
}

void UserTask::Update() {
  if (!IsInstructionsShown()) return;
  if (CountFrame() && !isCompletedInternal_) {
    // Set before completing, so a handler that calls Update again cannot complete the task twice.
    isCompletedInternal_ = true;
    CompleteTask();
  }
}

void UserTask::CompleteTask() {
  HideInstructions();
  if (completionHandler_) completionHandler_();
  events_.OnCompleted().Invoke();
}

void UserTask::HideInstructions() {
  if (!IsInstructionsShown()) {
    // Marking it shown keeps a late message from running the start handler.
    SetIsInstructionsShown(true);
    events_.OnInstructionsShown().Invoke();
  }
  events_.OnHideInstructions().Invoke();
}

}  // namespace Core
