#pragma once

#include <string>
#include <utility>

namespace Core {

// One beat of the session's timetable, read from a line of the game description. The manager's
// lists, the driver, the storyline and bus payloads share the same object, so it is held by
// std::shared_ptr. Two events are the same event when their names are equal: every list lookup
// goes through Equals, and therefore finds the first event of a name.
class GameEvent {
 public:
  // Engine time (scaled seconds since start) of the last spawn; 0 until spawned.
  double lastSpawn = 0;
  // Group number: events of one group are released together. 0 marks an event that does not
  // hold back the next group.
  int Index = 0;
  // Also the name of the mission the event starts.
  std::string Name;
  // A value above 0 makes the event repeatable (see IsTimeToSpawn).
  int TimeConstraintInSeconds = 0;
  // Remaining repeats; a value above 0 makes the event repeatable. Each spawn counts it down.
  int Iterations = 0;
  // The event is running: its mission has not ended yet.
  bool Active = false;

  GameEvent() = default;
  GameEvent(int index, std::string name, int timeConstraintInSeconds, int iterations)
      : Index(index),
        Name(std::move(name)),
        TimeConstraintInSeconds(timeConstraintInSeconds),
        Iterations(iterations) {}

  bool IsIterable() const { return Iterations > 0 || TimeConstraintInSeconds > 0; }
  // True while the current engine time is within the time window after the last spawn.
  bool IsTimeToSpawn() const;
  // Stamps the spawn time and uses up one repeat.
  void Spawn();

  // Ordinal comparison of the names.
  bool Equals(const GameEvent& other) const { return Name == other.Name; }
};

}  // namespace Core
