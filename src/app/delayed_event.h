#pragma once

#include <vector>

#include "app/one_time_handler_set.h"
#include "app/scene_event.h"
#include "engine/core/component.h"

namespace Core {

// Fires its event once a countdown of scaled game time has run out. The
// component is enabled while it counts and disabled while it is stopped.
class DelayedEvent : public engine::Component {
 public:
  bool IsCountingDown() const { return isCountingDown_; }
  void SetIsCountingDown(bool counting);

  float DelaySeconds() const { return delaySeconds_; }
  float CurrentTime() const { return currentTime_; }
  // False, without change, for a negative delay or while a countdown runs.
  bool SetDelay(float delaySeconds);
  void StartCountDown();
  // The elapsed time stays until the next start.
  void StopCountDown();
  // A positive amount brings the event that much sooner.
  void IncreaseDelayBy(float timeout);

  void AddEventHandler(SceneAction<> listener);
  void RemoveEventHandler(const SceneAction<>& listener);
  // Runs the listener on the next firing only.
  void AddOneTimeEventHandler(SceneAction<> listener);
  // Every listener added by code; the wired ones stay.
  void ClearEventHandlers();

  SceneEvent<>& OnDelayedEvent() { return onDelayedEvent_; }

  void Update() override;

 private:
  void FinishCountDown();

  OneTimeHandlerSet oneTimeEvents_;
  float delaySeconds_ = 10;
  SceneEvent<> onDelayedEvent_;
  bool isCountingDown_ = false;
  float currentTime_ = 0;
};

}  // namespace Core
