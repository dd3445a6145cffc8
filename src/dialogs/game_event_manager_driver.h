#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace Core {

class GameEvent;
class GameEventManager;

// Spawns the session's game events: every few seconds (Settings::SpawnGameEventInterval) it asks
// its manager for the next event and announces it as GAME_EVENT on the carrier's bus, with the
// event (std::shared_ptr<GameEvent>) as payload. The hub hands it a manager when it reads the
// game description; until then it does nothing. It sits on the hub's object and registers on the
// hub when it wakes. Main thread only.
class GameEventManagerDriver : public engine::Component {
 public:
  using GameEventPtr = std::shared_ptr<GameEvent>;

  // Scene setting: the driver's own log lines.
  bool debug = true;

  // The driver that woke last while it lives, else the one on the hub's object; null when none.
  static GameEventManagerDriver* Instance();

  const std::shared_ptr<GameEventManager>& EventManager() const { return eventManager_; }
  void SetEventManager(std::shared_ptr<GameEventManager> value) {
    eventManager_ = std::move(value);
  }

  bool IsEnabled() const { return isEnabled_; }
  // Enabling restarts the wait: the next spawn comes a full interval later.
  void SetIsEnabled(bool value);

  // Spawns the manager's next event and announces it; nothing while one is still active.
  void SpawnNext();
  // Retires the active events and spawns the next one.
  void ForceNext();
  // Retires the active events and spawns the event of that name; nothing is sent when there is
  // no such event.
  void ForceEvent(const std::string& name);

  // The event spawned last; null before the first spawn.
  const GameEventPtr& LastGameEvent() const { return gameEvent_; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void Announce(const GameEventPtr& event);

  static inline engine::Ref<GameEventManagerDriver> s_instance;

  // Engine time of the last spawn try.
  double time_ = 0;
  GameEventPtr gameEvent_;
  bool isEnabled_ = true;
  std::shared_ptr<GameEventManager> eventManager_;
};

}  // namespace Core
