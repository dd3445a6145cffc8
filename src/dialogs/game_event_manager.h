#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Core {

class GameEvent;

// The session's timetable of game events. Events move from the full list (not yet released) to
// the pool of released events, from which one at a time is spawned into the active list; a
// repeatable event goes back into the pool. Groups of equal Index are released together, the next
// group only once the pool holds no indexed event any more. Events are matched by name
// (GameEvent::Equals). Main thread only.
class GameEventManager {
 public:
  using GameEventPtr = std::shared_ptr<GameEvent>;
  using GameEventList = std::vector<GameEventPtr>;

  GameEventManager() = default;
  explicit GameEventManager(const GameEventList& events);

  // Starts over on these events (null entries are left out): empty pool and active list, nothing
  // released yet.
  void Assign(const GameEventList& events);

  // Releases the next group into the pool once the current one is used up.
  void Synchronize();
  // A random pool event, now active; null while an event is still active or nothing is released.
  GameEventPtr SpawnGameEvent();
  // The event of that name, released first when the pool has none; null while an event is still
  // active or when no event has that name.
  GameEventPtr SpawnForName(const std::string& name);
  // Jumps the timetable to the event (the last listed of that name, or the first listed of that
  // group) and makes it the one active event; null when there is none.
  GameEventPtr ForceForName(const std::string& name);
  GameEventPtr ForceForIndex(int index);
  // Clears Active on every active event and empties the active list.
  void DeactivateActive();
  // One more repeat for the active event of that name, else for every pool event of that name.
  void IncreaseCounterFor(const std::string& name);
  // Whether the event is (by name) the last of the timetable.
  bool IsLastEvent(const GameEvent* event) const;
  bool IsLastEvent(const GameEventPtr& event) const { return IsLastEvent(event.get()); }
  // True when no pool event holds back the next group (also for an empty pool).
  bool ContainsNoIndexedEvents() const;

  const GameEventList& AvailableGameEvents() const { return availableGameEvents_; }
  const GameEventList& ActivatedGameEvents() const { return activeGameEvents_; }
  const GameEventList& AllGameEvents() const { return gameEvents_; }
  // Position in the full list of the next event to release.
  std::size_t CurrentIndex() const { return currentIndex_; }

 private:
  bool HasActiveEvent() const;
  GameEventPtr Force(const GameEventPtr& event);

  GameEventList gameEvents_;
  GameEventList availableGameEvents_;
  GameEventList activeGameEvents_;
  std::size_t currentIndex_ = 0;
};

}  // namespace Core
