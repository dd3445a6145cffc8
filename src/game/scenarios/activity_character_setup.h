#pragma once

#include <string>

#include "characters/character_setup.h"

namespace Core {

// The rig of a character that works through scenario activities: a character rig, so the crew's
// walking, looking and dialog matching work on it as on any other. Only its portrait caption is
// its own so far: dialogs given to the character set it when they spawn.
class ActivityCharacterSetup : public CharacterSetup {
 public:
  std::string infoText;

  const std::string& InfoText() const { return infoText; }
  void SetPortraitText(const std::string& text) { infoText = text; }
};

}  // namespace Core
