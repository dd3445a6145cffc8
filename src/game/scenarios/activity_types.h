#pragma once

namespace ActivitySystem {

// The kinds of activity a crew member can be in; scene files give them by value.
enum class ActivityType : int {
  Start = 0,
  CustExpMode1 = 1,
  CustExpMode2 = 2,
  KasseSone = 3,
  Quiz1 = 4,
  Quiz2 = 5,
  KasseTrening = 6,
  Minigames = 7,
  Custom1 = 8,
};

// The modes of play an activity may be asked to start for.
enum class GameplayMode : int {
  NotSet = 0,
  CustExpMode1 = 1,
  CustExpMode2 = 2,
  KasseSone = 3,
  ApplicationTraining = 4,
  Quiz1 = 5,
  Quiz2 = 6,
  MiniGames = 7,
  End = 8,
  Video = 9,
};

}  // namespace ActivitySystem
