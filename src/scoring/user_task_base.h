#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/scene_event.h"
#include "engine/core/math_types.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "foundation/localized_text.h"

namespace Core {

// What both kinds of tutorial task share: the message texts, the test the learner must fulfil and
// the time it must hold in total, the activation and instruction flags, and where the message
// panel's tooltip arrow points. The kinds differ only in how they announce their steps.
class UserTaskBase {
 public:
  using Test = std::function<bool()>;

  UserTaskBase(Utilities::LocalizedText name, Utilities::LocalizedText instructions, Test taskInput,
               float requiredTime, bool isUsingTooltipArrow);
  virtual ~UserTaskBase();
  UserTaskBase(const UserTaskBase&) = delete;
  UserTaskBase& operator=(const UserTaskBase&) = delete;

  // The texts in the current language; a token the table lacks reads as itself.
  std::string Name() const;
  std::string Instructions() const;

  const Test& TaskInput() const { return taskInput_; }
  void SetTaskInput(Test test) { taskInput_ = std::move(test); }
  float RequiredTime() const { return requiredTime_; }
  void SetRequiredTime(float seconds) { requiredTime_ = seconds; }
  bool IsActivated() const { return isActivated_; }
  void SetIsActivated(bool value) { isActivated_ = value; }
  bool IsInstructionsShown() const { return isInstructionsShown_; }
  void SetIsInstructionsShown(bool value) { isInstructionsShown_ = value; }
  // The summed frame time during which the test held.
  float ConditionSatisfiedTime() const { return conditionSatisfiedTime_; }
  bool IsFinished() const { return conditionSatisfiedTime_ > requiredTime_; }

  bool IsUsingTooltipArrow() const { return isUsingTooltipArrow_; }
  engine::Vector2 TooltipArrowLocation2D() const { return tooltipArrowLocation2D_; }
  engine::SceneObject* WorldObjectBinding() const { return worldObjectBinding_.Get(); }
  // Uses the tooltip arrow and points it at the object.
  void SetWorldObjectBinding(engine::SceneObject* object);
  // Uses the tooltip arrow at the screen point, with no world object.
  void SetTooltipArrowLocation(const engine::Vector2& point);

 protected:
  // Puts the instructions up as a user message (shown at once or queued). Nothing for empty
  // instructions: such a task waits until something marks its instructions shown.
  void ShowInstructions(std::shared_ptr<SceneEvent<>> hideEvent);
  // Called once the message has become visible; only while the task lives.
  virtual void OnMessageVisible() = 0;
  // Evaluates the test (on every call, also after completion) and counts this frame's time when
  // it holds; true when the counted time is past the required time.
  bool CountFrame();

 private:
  Utilities::LocalizedText name_;
  Utilities::LocalizedText instructions_;
  Test taskInput_;
  float requiredTime_ = 0;
  bool isActivated_ = false;
  bool isInstructionsShown_ = false;
  float conditionSatisfiedTime_ = 0;
  bool isUsingTooltipArrow_ = false;
  engine::Vector2 tooltipArrowLocation2D_{0, 0};
  engine::Ref<engine::SceneObject> worldObjectBinding_;
  // A queued message may outlive the task; its callback checks this first.
  std::shared_ptr<UserTaskBase*> self_;
};

}  // namespace Core
