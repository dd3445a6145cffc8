/*
 * Releases the timetable's events group by group and starts them one at a time. Synchronize moves
 * events from gameEvents_, at currentIndex_, into the pool availableGameEvents_; the spawn methods
 * take one from the pool, mark it Active and record it in activeGameEvents_. While an event in
 * that record is still Active, spawning returns null. The Force methods ignore this and jump to
 * another place in the timetable. The lists share the event objects, so a changed flag or counter
 * shows in all of them.
 */
#include "dialogs/game_event_manager.h"

#include <algorithm>

#include "dialogs/game_event.h"
#include "engine/core/random.h"

namespace Core {

namespace {

using GameEventPtr = GameEventManager::GameEventPtr;
using GameEventList = GameEventManager::GameEventList;

bool HasName(const GameEventPtr& event, const std::string& name) { return event->Name == name; }

// The first event equal (by name) to `event`.
GameEventList::iterator FindEqual(GameEventList& list, const GameEvent& event) {
  return std::find_if(list.begin(), list.end(),
                      [&](const GameEventPtr& each) { return each->Equals(event); });
}

// Erases at most one entry, the first of that name, and does nothing when there is none.
void RemoveEqual(GameEventList& list, const GameEvent& event) {
  if (auto at = FindEqual(list, event); at != list.end()) list.erase(at);
}

GameEventPtr LastNamed(const GameEventList& list, const std::string& name) {
  auto at = std::find_if(list.rbegin(), list.rend(),
                         [&](const GameEventPtr& each) { return HasName(each, name); });
  return at == list.rend() ? nullptr : *at;
}

}  // namespace

GameEventManager::GameEventManager(const GameEventList& events) { Assign(events); }

// Starts over with a new timetable. Null entries are dropped here, which lets the other methods
// dereference list entries unchecked. The pool stays empty until the next Synchronize.
void GameEventManager::Assign(const GameEventList& events) {
  availableGameEvents_.clear();
  gameEvents_.clear();
  activeGameEvents_.clear();
  currentIndex_ = 0;
  for (const GameEventPtr& event : events) {
    if (event) gameEvents_.push_back(event);
  }
}

// Releases the next run of neighbouring events with equal Index, once no event of a nonzero group
// is left in the pool. With indexes 0, 1, 1, 2 the first call releases the 0 and the first 1. When
// that 1 has been taken, the next call releases the second 1, and the 2 has to wait for it.
void GameEventManager::Synchronize() {
  if (!ContainsNoIndexedEvents()) return;  // the current group is still open
  if (currentIndex_ >= gameEvents_.size()) return;
  const int group = gameEvents_[currentIndex_]->Index;
  while (currentIndex_ < gameEvents_.size() && gameEvents_[currentIndex_]->Index == group) {
    availableGameEvents_.push_back(gameEvents_[currentIndex_++]);
  }
  // A group of index 0 holds nothing back, so the next event comes with it.
  if (group == 0 && currentIndex_ < gameEvents_.size()) {
    availableGameEvents_.push_back(gameEvents_[currentIndex_++]);
  }
}

bool GameEventManager::HasActiveEvent() const {
  return std::any_of(activeGameEvents_.begin(), activeGameEvents_.end(),
                     [](const GameEventPtr& event) { return event->Active; });
}

GameEventPtr GameEventManager::SpawnGameEvent() {
  Synchronize();
  if (HasActiveEvent()) return nullptr;  // one event at a time
  if (availableGameEvents_.empty()) return nullptr;

  const int pick = engine::Random::Range(0, static_cast<int>(availableGameEvents_.size()));
  GameEventPtr event = availableGameEvents_[static_cast<std::size_t>(pick)];
  // Entries stay in this record after their event has ended; HasActiveEvent therefore tests the
  // flag, not whether the list is empty.
  activeGameEvents_.push_back(event);
  RemoveEqual(availableGameEvents_, *event);
  // The driver counts Iterations down after this test, so n repeats make n + 1 spawns, and an
  // event with a time window stays in the pool for good.
  if (event->IsIterable()) availableGameEvents_.push_back(event);

  event->Active = true;
  // Taking the last indexed event opens the next group at once. This must follow the reinsertion
  // above, so that a repeatable indexed event still holds its group open.
  Synchronize();
  return event;
}

// Looks in the pool first and then in the whole timetable, so an event already used or not yet
// released can be started too. currentIndex_ does not move for this, and a repeatable event is not
// put back into the pool. Returns null for an unknown name or while another event is active.
GameEventPtr GameEventManager::SpawnForName(const std::string& name) {
  Synchronize();
  if (HasActiveEvent()) return nullptr;
  GameEventPtr event = LastNamed(availableGameEvents_, name);
  if (!event) {
    for (const GameEventPtr& listed : gameEvents_) {
      if (HasName(listed, name)) availableGameEvents_.push_back(listed);
    }
    event = LastNamed(availableGameEvents_, name);
  }
  if (!event) return nullptr;

  activeGameEvents_.push_back(event);
  RemoveEqual(availableGameEvents_, *event);
  event->Active = true;
  Synchronize();
  return event;
}

GameEventPtr GameEventManager::ForceForName(const std::string& name) {
  return Force(LastNamed(gameEvents_, name));
}

GameEventPtr GameEventManager::ForceForIndex(int index) {
  auto at = std::find_if(gameEvents_.begin(), gameEvents_.end(),
                         [&](const GameEventPtr& each) { return each->Index == index; });
  return Force(at == gameEvents_.end() ? nullptr : *at);
}

// Starts the event even while another is active, after ending that one. Synchronize then refills
// the pool from the event's position: with groups 1, 2, 2, 3, forcing the first 2 releases both
// 2s, the forced event included. A null event changes no position and only lets Synchronize run.
GameEventPtr GameEventManager::Force(const GameEventPtr& event) {
  if (event) {
    // An unknown event leaves the position alone: there is no list position to jump to.
    currentIndex_ = static_cast<std::size_t>(FindEqual(gameEvents_, *event) - gameEvents_.begin());
    // An indexed event left in the pool would keep Synchronize from releasing the forced event's
    // group.
    availableGameEvents_.clear();
    DeactivateActive();
    activeGameEvents_.push_back(event);
    event->Active = true;
  }
  Synchronize();
  return event;
}

void GameEventManager::DeactivateActive() {
  for (const GameEventPtr& event : activeGameEvents_) event->Active = false;
  activeGameEvents_.clear();
}

// Adds one repeat to the first recorded event of that name, even if it has ended. Only without
// such an entry do the pool's events of that name get it, all of them. Events not yet released are
// left alone.
void GameEventManager::IncreaseCounterFor(const std::string& name) {
  auto active = std::find_if(activeGameEvents_.begin(), activeGameEvents_.end(),
                             [&](const GameEventPtr& each) { return HasName(each, name); });
  if (active != activeGameEvents_.end()) {
    ++(*active)->Iterations;
    return;
  }
  for (const GameEventPtr& event : availableGameEvents_) {
    if (HasName(event, name)) ++event->Iterations;
  }
}

// Compares names, so an earlier event that shares the last one's name also counts as last. Null or
// an empty timetable gives false.
bool GameEventManager::IsLastEvent(const GameEvent* event) const {
  return event && !gameEvents_.empty() && gameEvents_.back()->Equals(*event);
}

// Also true for an empty pool, which is how the first group gets released.
bool GameEventManager::ContainsNoIndexedEvents() const {
  return std::all_of(availableGameEvents_.begin(), availableGameEvents_.end(),
                     [](const GameEventPtr& event) { return event->Index == 0; });
}

}  // namespace Core
