/*
 * Holds a task's texts, test and tooltip settings, hands its instructions to the message panel and
 * adds up the time in which the test holds. The panel's callback reports back when the message is
 * visible.
 */
#include "scoring/user_task_base.h"

#include "engine/core/time.h"
#include "foundation/message_data.h"
#include "foundation/user_message_provider.h"

namespace Core {

UserTaskBase::UserTaskBase(Utilities::LocalizedText name, Utilities::LocalizedText instructions,
                           Test taskInput, float requiredTime, bool isUsingTooltipArrow)
    : name_(std::move(name)),
      instructions_(std::move(instructions)),
      taskInput_(std::move(taskInput)),
      requiredTime_(requiredTime),
      isUsingTooltipArrow_(isUsingTooltipArrow),
      self_(std::make_shared<UserTaskBase*>(this)) {}

UserTaskBase::~UserTaskBase() = default;

std::string UserTaskBase::Name() const { return Utilities::LocalizedText::ToText(&name_); }

std::string UserTaskBase::Instructions() const {
  return Utilities::LocalizedText::ToText(&instructions_);
}

void UserTaskBase::SetWorldObjectBinding(engine::SceneObject* object) {
  isUsingTooltipArrow_ = true;
  worldObjectBinding_ = object;
}

void UserTaskBase::SetTooltipArrowLocation(const engine::Vector2& point) {
  isUsingTooltipArrow_ = true;
  tooltipArrowLocation2D_ = point;
  worldObjectBinding_ = nullptr;
}

void UserTaskBase::ShowInstructions(std::shared_ptr<SceneEvent<>> hideEvent) {
  const std::string body = Instructions();
  // Without a body no message is made, so no visibility callback will follow.
  if (body.empty()) return;
  auto message = std::make_shared<Utilities::MessageData>(Name(), body);
  message->SetOnHideMessageEvent(std::move(hideEvent));
  // The message may outlive the task; once the task is destroyed the lock fails and the callback
  // does nothing.
  std::weak_ptr<UserTaskBase*> weak = self_;
  message->SetOnMessageBecameVisible([weak] {
    if (auto alive = weak.lock()) (*alive)->OnMessageVisible();
  });
  message->SetUseTooltipArrow(isUsingTooltipArrow_);
  message->SetWorldObject(worldObjectBinding_.Get());
  message->SetPinLocation2D(tooltipArrowLocation2D_);
  Utilities::UserMessageProvider::Instance().ShowMessage(std::move(message));
}

bool UserTaskBase::CountFrame() {
  // Time is kept when the test fails in between: with 0.15 s required, two separate frames of 0.1
  // s are enough. With zero required, a positive delta time is still needed.
  if (taskInput_ && taskInput_()) conditionSatisfiedTime_ += engine::Time::deltaTime();
  return conditionSatisfiedTime_ > requiredTime_;
}

}  // namespace Core
