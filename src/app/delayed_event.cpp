/*
 * Counts game time up from zero in Update and invokes the event once the elapsed time exceeds the
 * delay. StartCountDown resets the time and enables the component, and firing ends by removing the
 * one-time handlers and disabling it again. Scenes can set the fields and wire the methods by name
 * through the registration at the top.
 */
#include "app/delayed_event.h"

#include <algorithm>

#include "engine/core/debug.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"

namespace Core {
namespace {

const bool kRegistered = [] {
  // SetDelay refuses while counting, so the delay has to be applied before isCountingDown is set
  // to true.
  engine::TypeRegistry::Register<DelayedEvent>("Core.DelayedEvent")
      .Field("_delaySeconds",
             [](DelayedEvent& d, const nlohmann::json& j) { d.SetDelay(j.get<float>()); })
      .Field("isCountingDown",
             [](DelayedEvent& d, const nlohmann::json& j) { d.SetIsCountingDown(j.get<bool>()); })
      .Field("OnDelayedEvent", [](DelayedEvent& d, const nlohmann::json& j) {
        d.OnDelayedEvent().SetPersistentListeners(j, d.Owner().Name() + ".OnDelayedEvent");
      });
  PersistentCall::RegisterMethod<DelayedEvent>(
      "StartCountDown", [](DelayedEvent& d, const engine::Value&) { d.StartCountDown(); });
  PersistentCall::RegisterMethod<DelayedEvent>(
      "StopCountDown", [](DelayedEvent& d, const engine::Value&) { d.StopCountDown(); });
  PersistentCall::RegisterMethod<DelayedEvent>(
      "SetDelay", [](DelayedEvent& d, const engine::Value& v) { d.SetDelay(v.ToFloat()); });
  PersistentCall::RegisterMethod<DelayedEvent>(
      "IncreaseDelayBy",
      [](DelayedEvent& d, const engine::Value& v) { d.IncreaseDelayBy(v.ToFloat()); });
  return true;
}();

}  // namespace

// Keeps flag and enabled state in step. It does not reset the elapsed time; only StartCountDown
// does.
void DelayedEvent::SetIsCountingDown(bool counting) {
  isCountingDown_ = counting;
  SetEnabled(counting);
}

bool DelayedEvent::SetDelay(float delaySeconds) {
  if (delaySeconds < 0 || isCountingDown_) return false;
  delaySeconds_ = delaySeconds;
  return true;
}

void DelayedEvent::StartCountDown() {
  if (isCountingDown_) {
    engine::Debug::LogWarning("Countdown already started!", this);
    return;
  }
  currentTime_ = 0;
  SetIsCountingDown(true);
}

void DelayedEvent::StopCountDown() { SetIsCountingDown(false); }

// Adds to the elapsed time, not to the delay: with 5 of 10 seconds gone, 3 more leave 2.
void DelayedEvent::IncreaseDelayBy(float timeout) {
  if (timeout > 0) currentTime_ += timeout;
}

void DelayedEvent::AddEventHandler(SceneAction<> listener) {
  onDelayedEvent_.AddListener(std::move(listener));
}

void DelayedEvent::RemoveEventHandler(const SceneAction<>& listener) {
  onDelayedEvent_.RemoveListener(listener);
}

void DelayedEvent::AddOneTimeEventHandler(SceneAction<> listener) {
  oneTimeEvents_.Add(onDelayedEvent_, std::move(listener), this);
}

void DelayedEvent::ClearEventHandlers() {
  onDelayedEvent_.RemoveAllListeners();
  // Without this the set would still hold handlers that the event no longer has.
  oneTimeEvents_.Clear();
}

void DelayedEvent::Update() {
  if (!isCountingDown_) return;
  currentTime_ += engine::Time::deltaTime();
  if (currentTime_ <= delaySeconds_) return;
  // A failing listener must not leave the countdown running: it would fire
  // again, with the one-time handlers, in every later frame.
  try {
    // The countdown still counts as running during the call, so a listener that calls
    // StartCountDown only gets the warning.
    onDelayedEvent_.Invoke();
  } catch (...) {
    FinishCountDown();
    throw;
  }
  FinishCountDown();
}

void DelayedEvent::FinishCountDown() {
  oneTimeEvents_.RemoveFrom(onDelayedEvent_);
  StopCountDown();
}

}  // namespace Core
