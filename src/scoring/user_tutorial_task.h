#pragma once

#include <functional>
#include <memory>

#include "app/scene_event.h"
#include "scoring/user_task_base.h"

namespace Core {

// A tutorial step like UserTask with a leaner set of notifications: an event when it becomes
// active, one when it finishes, the message's hide event, and one action when the instructions
// are shown. Completion by the test finishes it once; FinishTask finishes it on request.
class UserTutorialTask : public UserTaskBase {
 public:
  using Handler = std::function<void()>;

  UserTutorialTask(Utilities::LocalizedText name, Utilities::LocalizedText instructions,
                   Test taskInput, float requiredTime, bool isUsingTooltipArrow)
      : UserTaskBase(std::move(name), std::move(instructions), std::move(taskInput), requiredTime,
                     isUsingTooltipArrow) {}

  SceneEvent<>& OnUserTaskActive() { return *onUserTaskActive_; }
  void SetOnUserTaskActive(std::shared_ptr<SceneEvent<>> event) {
    if (event) onUserTaskActive_ = std::move(event);
  }
  SceneEvent<>& OnFinished() { return *onFinished_; }
  void SetOnFinished(std::shared_ptr<SceneEvent<>> event) {
    if (event) onFinished_ = std::move(event);
  }
  SceneEvent<>& OnHideInstructions() { return *onHideInstructions_; }
  const Handler& OnInstructionsShown() const { return onInstructionsShown_; }
  void SetOnInstructionsShown(Handler handler) { onInstructionsShown_ = std::move(handler); }

  // Once: OnUserTaskActive, then the message with OnHideInstructions as its hide event.
  void Activate();
  // Counts the frame once the instructions are shown; finishes once when the time is reached.
  void Update();
  // Hides the instructions and raises OnFinished, whether or not the test finished it before.
  void FinishTask();
  // Asks the message to hide first, then marks the instructions shown if they were not.
  void HideInstructions();
  // The message became visible: once, the OnInstructionsShown action.
  void OnInstructionsShownHandler();

 protected:
  void OnMessageVisible() override { OnInstructionsShownHandler(); }

 private:
  std::shared_ptr<SceneEvent<>> onUserTaskActive_ = std::make_shared<SceneEvent<>>();
  std::shared_ptr<SceneEvent<>> onFinished_ = std::make_shared<SceneEvent<>>();
  std::shared_ptr<SceneEvent<>> onHideInstructions_ = std::make_shared<SceneEvent<>>();
  Handler onInstructionsShown_;
  bool isEndEventTriggered_ = false;
};

}  // namespace Core
