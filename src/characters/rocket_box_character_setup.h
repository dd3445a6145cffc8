#pragma once

#include "characters/character_setup.h"

namespace Core {

// The rig of the stock crew characters: it picks the character's walk style for the animator and
// the walking speed that goes with it.
class RocketBoxCharacterSetup : public CharacterSetup {
 public:
  enum class WalkType : int {
    WalkRandom = -1,
    WalkNeutral1 = 0,
    WalkNeutral2 = 1,
    WalkNeutral3 = 2,
    WalkCool1 = 3,
    WalkCool2 = 4,
    WalkStroll1 = 5,
    WalkStroll2 = 6,
  };

  // Scene setting; WalkRandom draws one of the first six when the rig wakes.
  WalkType walkType = WalkType::WalkNeutral1;

 protected:
  void OnAwake() override;
};

}  // namespace Core
