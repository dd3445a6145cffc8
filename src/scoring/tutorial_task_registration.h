#pragma once

#include <memory>

namespace Core {

class UserTask;

// Where an added task goes in the tutorial's queue, relative to the default tasks.
enum class TutorialPhase : int {
  BeforePreDefaultTasks = 0,
  AfterPreDefaultTasks = 1,
  BeforePostDefaultTasks = 2,
  AfterPostDefaultTasks = 3,
};

// One task offered to the tutorial coordinator, with its place in the queue. Tasks of one phase
// run in ascending sub-order; equal sub-orders keep the order in which they were collected.
struct TutorialTaskRegistration {
  TutorialTaskRegistration() = default;
  TutorialTaskRegistration(std::shared_ptr<UserTask> task, TutorialPhase phase, int desiredSubOrder)
      : Task(std::move(task)), TutorialPhase(phase), DesiredSubOrder(desiredSubOrder) {}

  std::shared_ptr<UserTask> Task;
  Core::TutorialPhase TutorialPhase = Core::TutorialPhase::BeforePreDefaultTasks;
  int DesiredSubOrder = 0;
};

// A component under the coordinator that adds a task of its own; asked once each time the
// coordinator builds its queue.
class ITutorialTaskRegistrant {
 public:
  virtual ~ITutorialTaskRegistrant() = default;
  virtual TutorialTaskRegistration TaskRegistration() = 0;
};

}  // namespace Core
