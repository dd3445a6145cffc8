/*
 * Tries to spawn a game event at intervals and passes each spawned one on. Update compares engine
 * time with time_ and calls SpawnNext, which takes an event from the manager, keeps it as the last
 * one and sends it on the bus. The two force calls retire the active events first, because the
 * manager refuses to spawn while one is active. They leave time_ alone, so the regular tries keep
 * their rhythm.
 */
#include "dialogs/game_event_manager_driver.h"

#include "app/brisdal_sim.h"
#include "app/data_carrier.h"
#include "app/settings.h"
#include "dialogs/game_event.h"
#include "dialogs/game_event_manager.h"
#include "engine/core/debug.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"

namespace Core {

namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<GameEventManagerDriver>("Core.GameEventManagerDriver")
      .Field("debug", &GameEventManagerDriver::debug)
      .Field("isEnabled", std::function<void(GameEventManagerDriver&, const nlohmann::json&)>(
                              [](GameEventManagerDriver& driver, const nlohmann::json& value) {
                                driver.SetIsEnabled(value.get<bool>());
                              }));
  return true;
}();

// The first try comes on the first frame, whatever the interval.
constexpr double kLongAgo = -1000;

}  // namespace

GameEventManagerDriver* GameEventManagerDriver::Instance() {
  // The reference tests false once its driver is destroyed, so the lookup then falls through to
  // the hub's object.
  if (s_instance) return s_instance.Get();
  if (engine::SceneObject* hubObject = engine::Scenes::Find(BrisdalSim::kObjectName)) {
    s_instance = hubObject->GetComponent<GameEventManagerDriver>();
  }
  return s_instance.Get();
}

void GameEventManagerDriver::Awake() {
  s_instance = this;
  if (BrisdalSim* hub = BrisdalSim::Instance()) hub->SetGameEventManager(this);
}

// With time_ at -1000 and an interval of 1, a first frame at 0.1 gives 1000.1 > 1, so it tries at
// once.
void GameEventManagerDriver::Start() { time_ = kLongAgo; }

void GameEventManagerDriver::Update() {
  if (!isEnabled_ || !eventManager_) return;
  const double now = engine::Time::time();
  // Limits how often a spawn is tried; a refused try waits another interval.
  if (now - time_ > Settings::Instance().SpawnGameEventInterval) {
    SpawnNext();
    time_ = now;
  }
}

void GameEventManagerDriver::SetIsEnabled(bool value) {
  isEnabled_ = value;
  if (value) time_ = engine::Time::time();
}

void GameEventManagerDriver::SpawnNext() {
  if (!eventManager_) return;
  GameEventPtr event = eventManager_->SpawnGameEvent();
  // Returning here keeps gameEvent_ on the previous event after a refused try.
  if (!event) return;
  gameEvent_ = event;
  event->Active = true;
  event->Spawn();
  Announce(event);
}

void GameEventManagerDriver::ForceNext() {
  if (debug) engine::Debug::Log("FORCE NEXT", this);
  if (!eventManager_) return;
  eventManager_->DeactivateActive();
  SpawnNext();
}

void GameEventManagerDriver::ForceEvent(const std::string& name) {
  if (!eventManager_) return;
  // Retiring comes before the name lookup, so an unknown name still ends the running event.
  eventManager_->DeactivateActive();
  GameEventPtr event = eventManager_->SpawnForName(name);
  if (!event) return;
  gameEvent_ = event;
  event->Spawn();
  Announce(event);
}

void GameEventManagerDriver::Announce(const GameEventPtr& event) {
  // Receivers must cast the payload to exactly std::shared_ptr<GameEvent>.
  DataCarrier::Instance().MessageBus().SendMessage(MessageSystem::Message::Type::GAME_EVENT, event);
}

}  // namespace Core
