#pragma once

#include <functional>
#include <memory>

#include "app/scene_event.h"
#include "scoring/user_task_base.h"

namespace Core {

// The five notifications of a user task, made with it.
class UserTaskEvents {
 public:
  SceneEvent<>& OnActivated() { return *onActivated; }
  SceneEvent<>& OnStarted() { return *onStarted; }
  SceneEvent<>& OnCompleted() { return *onCompleted; }
  SceneEvent<>& OnInstructionsShown() { return *onInstructionsShown; }
  // Also the hide event of the task's message: raising it asks the message panel to hide.
  SceneEvent<>& OnHideInstructions() { return *onHideInstructions; }

  std::shared_ptr<SceneEvent<>> onActivated = std::make_shared<SceneEvent<>>();
  std::shared_ptr<SceneEvent<>> onStarted = std::make_shared<SceneEvent<>>();
  std::shared_ptr<SceneEvent<>> onCompleted = std::make_shared<SceneEvent<>>();
  std::shared_ptr<SceneEvent<>> onInstructionsShown = std::make_shared<SceneEvent<>>();
  std::shared_ptr<SceneEvent<>> onHideInstructions = std::make_shared<SceneEvent<>>();
};

// One step of a tutorial: shows its title and instructions as a user message, then counts the
// frames in which its test holds and completes once their summed time passes the required time.
// Counting starts only when the message has become visible.
class UserTask : public UserTaskBase {
 public:
  using Handler = std::function<void()>;

  UserTask(Utilities::LocalizedText name, Utilities::LocalizedText instructions, Test taskInput,
           float requiredTime, bool isUsingTooltipArrow)
      : UserTaskBase(std::move(name), std::move(instructions), std::move(taskInput), requiredTime,
                     isUsingTooltipArrow) {}

  const Handler& ActivationHandler() const { return activationHandler_; }
  void SetActivationHandler(Handler handler) { activationHandler_ = std::move(handler); }
  const Handler& StartHandler() const { return startHandler_; }
  void SetStartHandler(Handler handler) { startHandler_ = std::move(handler); }
  const Handler& CompletionHandler() const { return completionHandler_; }
  void SetCompletionHandler(Handler handler) { completionHandler_ = std::move(handler); }
  UserTaskEvents& Events() { return events_; }

  // Once: the activation handler, onActivated, then the message (none for empty instructions).
  void Activate();
  // Counts the frame once the instructions are shown; completes once when the time is reached.
  void Update();
  // Hides the instructions, then the completion handler and onCompleted.
  void CompleteTask();
  // Marks the instructions shown (raising onInstructionsShown) if they were not, then asks the
  // message to hide.
  void HideInstructions();
  // The message became visible: once, the start handler, onStarted, onInstructionsShown.
  void OnInstructionsShownHandler();

 protected:
  void OnMessageVisible() override { OnInstructionsShownHandler(); }

 private:
  Handler activationHandler_;
  Handler startHandler_;
  Handler completionHandler_;
  UserTaskEvents events_;
  bool isCompletedInternal_ = false;
};

}  // namespace Core
