#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/event_data.h"
#include "foundation/localized_text.h"
#include "scoring/tutorial_task_registration.h"

namespace Core {

namespace Gui {
class TooltipStem;
}
class PointerInteractionListenerBase;
class UserTask;

// A tutorial step placed under the tutorial coordinator: it asks the learner to click its object,
// runs after the default tasks, shows the object only while its task runs, points a tooltip stem
// from the message panel at it, and completes when the learner clicks it. The object hides itself
// when it wakes, so its listener must sit on it or below it (a collider alone is not found then).
class TutorialInteractionSimple : public engine::Component, public ITutorialTaskRegistrant {
 public:
  static constexpr const char* kMissingListener = "Missing pointer interaction listener";

  // Scene settings.
  Utilities::LocalizedText title{"interacting_with_objects"};
  Utilities::LocalizedText instructions{"click_on_object_to_interact"};
  engine::Ref<Gui::TooltipStem> toolTipStem;
  // Set when the learner clicked the object; it stays set.
  bool isComplete = false;

  TutorialInteractionSimple() = default;
  // A copy has the settings, not the task or the listener found.
  TutorialInteractionSimple(const TutorialInteractionSimple& other);

  // A new task in the last phase, sub-order 0; no task when no listener could be found.
  TutorialTaskRegistration TaskRegistration() override;
  // Makes and stores the task; without a listener it warns and returns the task made before.
  std::shared_ptr<UserTask> CreateTask();
  // Counts only once the task is active and its message visible: hides the object, marks it
  // complete and updates the task at once.
  void HandlePointerClick(engine::ui::PointerEventData* data);

  const std::shared_ptr<UserTask>& Task() const { return task_; }
  PointerInteractionListenerBase* Listener() const { return pointerInteractionListener_.Get(); }

 protected:
  void Awake() override;

 private:
  // The listener on the object, else the first below it (inactive ones too), else a plain
  // listener added here that targets the first active collider found on or below the object.
  PointerInteractionListenerBase* GetAssignInteractionListener();

  engine::Ref<PointerInteractionListenerBase> pointerInteractionListener_;
  std::shared_ptr<UserTask> task_;
};

}  // namespace Core
