#pragma once

#include <memory>
#include <string>

namespace Core {

class UserTask;

// Makes the look-around task: it completes once the learner has turned through a total angle
// about the vertical axis, summed over every frame in both directions.
class MouseLookTutorial {
 public:
  // The target is kept as an absolute angle in degrees.
  explicit MouseLookTutorial(float targetRotation);

  // A task with the texts as its name and instructions, counting from its activation; the task
  // keeps what it counts with, so this object need not outlive it.
  std::shared_ptr<UserTask> CreateTask(const std::string& title, const std::string& instructions);

  // On activation: starts counting from the current heading and resets the pointer's cursor.
  void Configure();
  // Adds the turn since the last call and answers whether the total is past the target.
  bool UpdateCheckTargetReached();
  // The learner's heading in degrees (0..360): the player entity's, else the player record's;
  // without either an error and 0.
  static float PlayerYAxisRotation();

  float TotalRotation() const;

 private:
  struct State {
    float targetRotation = 0;
    float lastYRotation = 0;
    float currentYRotation = 0;
    float totalRotation = 0;
  };
  static void Configure(State& state);
  static bool UpdateCheckTargetReached(State& state);

  std::shared_ptr<State> state_;
};

}  // namespace Core
