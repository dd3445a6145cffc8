#pragma once

#include <string>

#include "engine/core/component.h"

namespace Core {

// A character that works through scenario activities. Only its portrait caption is here so far:
// dialogs given to the character set it when they spawn.
class ActivityCharacterSetup : public engine::Component {
 public:
  std::string infoText;

  const std::string& InfoText() const { return infoText; }
  void SetPortraitText(const std::string& text) { infoText = text; }
};

}  // namespace Core
