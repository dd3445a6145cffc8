#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "app/scene_event.h"
#include "engine/audio/audio_clip.h"
#include "foundation/highlander.h"
#include "foundation/localized_text.h"
#include "scoring/tutorial_task_registration.h"

namespace Core {

class UserTask;

// Runs a first-time tutorial as a queue of user tasks: shows each task's message, updates it every
// frame until it has finished, then moves on, and ends when the queue is empty. The default tasks
// teach walking forward, walking backward and looking around; components under the coordinator
// add tasks of their own around them (see ITutorialTaskRegistrant). Nothing starts the tutorial by
// itself: a scene script or a host calls StartTutorial. Main thread only.
class TutorialCoordinator : public Utilities::Highlander<TutorialCoordinator> {
 public:
  using Callback = std::function<void()>;
  using TaskQueue = std::deque<std::shared_ptr<UserTask>>;

  static constexpr const char* kMovementTitleToken = "tutorial_movement_title";
  static constexpr float kDefaultWalkTime = 0.15f;
  static constexpr float kDefaultLookAngle = 60.0f;
  // After an activation, so the sound follows the message coming up.
  static constexpr float kTaskSoundDelay = 0.8f;

  TutorialCoordinator() = default;
  // A copy has the scene settings and wired listeners, none of the run-time state.
  TutorialCoordinator(const TutorialCoordinator& other);

  // Scene settings.
  bool useDefaultStart = true;
  bool playAudio = false;
  engine::AudioClipPtr onTaskFinishedSound;
  float audioVolume = 0.5f;
  bool debugVerbose = false;

  SceneEvent<>& OnTutorialStarted() { return *onTutorialStarted_; }
  void SetOnTutorialStarted(std::shared_ptr<SceneEvent<>> event) {
    if (event) onTutorialStarted_ = std::move(event);
  }
  SceneEvent<>& OnTutorialFinished() { return *onTutorialFinished_; }
  SceneEvent<>& OnTutorialSkipped() { return *onTutorialSkipped_; }
  SceneEvent<>& OnTutorialEndedOrSkipped() { return *onTutorialEndedOrSkipped_; }

  // Builds the queue (added to what is queued already) and starts its first task. With nothing
  // to run it logs an error and stays idle, keeping the callback.
  void StartTutorial(Callback onCompletedCallback);
  // Ends the tutorial as finished and stops all user messages, then calls back the starter.
  void EndTutorial();
  // Ends the tutorial as skipped, calls back the starter and the current task's completion
  // handler; the finished flag keeps its value.
  void SkipTutorial();
  void SetNewTutorialTasks(TaskQueue queue) { tutorialTasks_ = std::move(queue); }
  const TaskQueue& TutorialTasks() const { return tutorialTasks_; }
  const std::shared_ptr<UserTask>& CurrentUserTask() const { return currentUserTask_; }

  bool IsRunning() const { return isRunning_; }
  // Raises OnTutorialStarted on a change to true and OnTutorialEndedOrSkipped on one to false.
  void SetIsRunning(bool value);
  bool IsFinished() const { return isFinished_; }
  // On a change to true raises OnTutorialFinished, then OnTutorialEndedOrSkipped.
  void SetIsFinished(bool value);
  bool IsSkipped() const { return isSkipped_; }
  void SetIsSkipped(bool value) { isSkipped_ = value; }

  void PlayTutorialSound();

  // The texts of the default tasks' instructions.
  virtual Utilities::LocalizedText LocalizedMovementForwardText() const;
  virtual Utilities::LocalizedText LocalizedMovementBackwardText() const;
  virtual Utilities::LocalizedText LocalizedMovementLookText() const;
  // Hooks for tutorials built on this one: control hand-back at each walk task's activation, and
  // tasks of their own before and after the default ones. The coordinator itself adds none.
  virtual void GiveBackControl() {}
  virtual void SetupPreDefaultTutorials() {}
  virtual void SetupPostDefaultTutorials() {}
  // Appends the walk-forward, walk-backward and look-around tasks.
  virtual void SetupDefaultTutorials();

  static bool IsOnMobile() { return true; }

  void OnStart() override;

 protected:
  void Update() override;
  TaskQueue& Tasks() { return tutorialTasks_; }

 private:
  void SetupTutorials();
  void QueueExtraTasks(TutorialPhase phase);
  std::shared_ptr<UserTask> MakeWalkTask(Utilities::LocalizedText instructions, bool forward);
  void Verbose(const char* step, const std::string& name = {}) const;

  std::shared_ptr<SceneEvent<>> onTutorialStarted_ = std::make_shared<SceneEvent<>>();
  std::shared_ptr<SceneEvent<>> onTutorialFinished_ = std::make_shared<SceneEvent<>>();
  std::shared_ptr<SceneEvent<>> onTutorialSkipped_ = std::make_shared<SceneEvent<>>();
  std::shared_ptr<SceneEvent<>> onTutorialEndedOrSkipped_ = std::make_shared<SceneEvent<>>();

  TaskQueue tutorialTasks_;
  std::vector<TutorialTaskRegistration> extraTaskRegistrations_;
  std::shared_ptr<UserTask> currentUserTask_;
  Callback onTutorialCompletedCallback_;
  bool isFinished_ = false;
  bool isRunning_ = false;
  bool isSkipped_ = false;
};

}  // namespace Core
