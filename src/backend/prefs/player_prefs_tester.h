#pragma once

#include <string>

#include "engine/core/component.h"

namespace Core::Utilities {

// Developer tool: setting `test` prints the device backup of a user's server-synced preferences
// ("OnlinePrefsBackup" followed by `userId`) once, and clears `test`.
class PlayerPrefsTester : public engine::Component {
 public:
  bool test = false;
  std::string KeyToTest;  // not used
  std::string userId;

 protected:
  void Update() override;
};

}  // namespace Core::Utilities
